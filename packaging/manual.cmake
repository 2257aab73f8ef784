# Writes the manual page of zelpo-sync from its own help: the general text, then each command's.
# cmake -DEXE=<zelpo-sync> -DVERSAO=<version> -DSAIDA=<zelpo-sync.1.gz> -P manual.cmake
function(ajuda saida)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LANG=C.UTF-8 ${EXE} ${ARGN} --help
                  OUTPUT_VARIABLE texto RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${EXE} ${ARGN} --help: ${rc}")
  endif()
  # roff: a backslash is written \e; a line starting with . or ' is protected by \&.
  string(REPLACE "\\" "\\e" texto "${texto}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" texto "${texto}")
  set(${saida} "${texto}" PARENT_SCOPE)
endfunction()

ajuda(geral)
string(REGEX MATCH "Comandos:\n(([ ]+[a-z-]+[ ]+[^\n]*\n)+)" bloco "${geral}")
string(REGEX MATCHALL "\n  [a-z-]+" nomes "\n${CMAKE_MATCH_1}")

set(roff ".TH ZELPO-SYNC 1 \"\" \"MonitorZELPO ${VERSAO}\" \"Comandos do usuário\"\n")
string(APPEND roff ".SH NOME\nzelpo-sync \\- sincroniza o banco da loja com a plataforma ZELPO Online\n")
string(APPEND roff ".SH DESCRIÇÃO\n.nf\n${geral}.fi\n")
foreach(nome IN LISTS nomes)
  string(STRIP "${nome}" nome)
  ajuda(texto ${nome})
  string(APPEND roff ".SS ${nome}\n.nf\n${texto}.fi\n")
endforeach()
string(APPEND roff ".SH ARQUIVOS\n.TP\n.I /var/lib/zelpo\npasta de dados do serviço zelpo-sync.service (MONITORZELPO_PASTA).\n"
                   ".TP\n.I ~/.local/share/MonitorZELPO\npasta de dados quando zelpo-sync é executado por uma pessoa.\n")
string(APPEND roff ".SH VEJA TAMBÉM\n.BR MonitorZELPO (1)\n")

get_filename_component(pasta "${SAIDA}" DIRECTORY)
file(MAKE_DIRECTORY "${pasta}")
string(REGEX REPLACE "\\.gz$" "" texto_plano "${SAIDA}")
file(WRITE "${texto_plano}" "${roff}")
execute_process(COMMAND gzip -9nf "${texto_plano}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "gzip ${texto_plano}: ${rc}")
endif()
