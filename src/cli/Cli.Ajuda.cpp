/*
 * Returns the help text for a command name. The wording sits in UTF-8 literals, and ToAjuda picks
 * one by exact comparison, falling back to the general help. For "migrar" and "configurar" it
 * joins literals around lists built on each call from the migration entries and the configuration
 * keys, so those lists follow their tables. The other texts are typed by hand and have to be
 * edited whenever a command, option or exit status changes.
 */
#include "Cli.Ajuda.h"

#include "Configuracao.Chaves.h"
#include "Migracao.Execucao.h"

namespace {
// Gives one line per key of the section, in the order Chaves returns them. The width of -24 pads
// the name on the right so that descriptions line up; a longer name is not cut, it only pushes its
// own description further right.
QString ToListaChaves(const QString& aSecao) {
  QString texto;
  for (const auto& chave : TConfiguracaoChaves::Chaves(aSecao))
    texto += QStringLiteral("  %1 %2\n").arg(chave.Nome, -24).arg(chave.Descricao);
  // Each line ends in a newline, so the caller can append the next literal directly. A section
  // with no keys gives an empty string.
  return texto;
}

// The eight commands named here are the ones TCliArgumentos::Comandos() accepts. Nothing links the
// two lists, so a command added there stays out of this help until it is typed in here. The exit
// statuses repeat the values of TSaida, and 130 and 143 are 128 plus SIGINT (2) and SIGTERM (15).
const char* const kGeral =
    "Uso: zelpo-sync <comando> [opções]\n"
    "\n"
    "Sincroniza o banco da loja com a plataforma ZELPO Online sem interface gráfica.\n"
    "Trabalha na pasta atual, onde fica o Config.ini. Instalado por pacote, usa a pasta de\n"
    "dados: MONITORZELPO_PASTA ou, sem ela, ~/.local/share/MonitorZELPO ($XDG_DATA_HOME).\n"
    "\n"
    "Comandos:\n"
    "  sincronizar             executa uma sincronização\n"
    "  validar                 valida a empresa e o dispositivo online\n"
    "  cadastrar-dispositivo   cadastra este computador como dispositivo da empresa\n"
    "  parear                  executa o pareamento com o hash configurado\n"
    "  configurar              grava configurações (CHAVE=VALOR ...)\n"
    "  migrar                  envia os cadastros da loja para a plataforma\n"
    "  status                  mostra a situação da última sincronização (monitoração)\n"
    "  diagnostico             verifica configurações, banco, plataforma e relógio; gera\n"
    "                          o pacote de suporte\n"
    "\n"
    "Opções gerais:\n"
    "  -h, --help              mostra esta ajuda; com um comando, a ajuda do comando\n"
    "  -V, --version           mostra a versão\n"
    "\n"
    "A chave de criptografia vem da variável MONITORZELPO_CHAVE ou do arquivo\n"
    "MonitorZELPO.chave na pasta do executável (instalado por pacote: na pasta de dados).\n"
    "\n"
    "Saída: 0 sucesso; 1 terminou com falhas; 2 interrompida; 64 uso incorreto;\n"
    "69 comando indisponível; 130/143 interrompida por SIGINT/SIGTERM.\n";

// The three direction words have to match the strings compared in ToDirecao, which accepts no
// other spelling. The count of 27 is plain text too, not taken from the list of receive kinds,
// whereas the names --liberar accepts do come from that list.
const char* const kSincronizar =
    "Uso: zelpo-sync sincronizar [--direcao ambos|loja-servidor|servidor-loja] [--manual] [--progresso]\n"
    "                            [--liberar CADASTRO[,CADASTRO...]]\n"
    "\n"
    "Executa uma sincronização: valida a empresa online, recebe os 27 cadastros quando\n"
    "há carga agendada, confirma a carga e grava RECEBIDO_EM/ENVIADO_EM.\n"
    "\n"
    "  --direcao D   ambos, loja-servidor ou servidor-loja; sem ela, a direção vem de\n"
    "                ENVIAR_DADOS e RECEBER_DADOS do Config.ini\n"
    "  --manual      como os comandos manuais: respeita o intervalo de 30 segundos\n"
    "                (AMBIENTE P) e grava ENVIADO_EM/RECEBIDO_EM antes de executar\n"
    "  --progresso   mostra o progresso em stderr mesmo quando não é um terminal\n"
    "  --liberar C   grava nesta execução o cadastro C (etiqueta do log, ex.: PRODUTOS)\n"
    "                mesmo que desative ou apague mais que LIMITE_ALTERACAO_EM_MASSA %\n"
    "                das linhas da tabela\n"
    "\n"
    "As linhas do log saem em stdout; o progresso e as mensagens, em stderr.\n"
    "Saída: 0 chegou ao fim sem erros; 1 chegou ao fim com cadastro(s) com erro ou\n"
    "retido(s), ou carga não finalizada; 2 terminou antes (parâmetros, internet, empresa, validação,\n"
    "banco, intervalo de 30 segundos ou outra sincronização em andamento).\n";

// The statuses follow DoComandoValidar: 2 is returned when the validation call throws, 1 when it
// answers that the company is not valid. A failure while asking about the scheduled load comes
// after that and is only a warning, so the status stays 0.
const char* const kValidar =
    "Uso: zelpo-sync validar\n"
    "\n"
    "Valida a empresa e o dispositivo online e mostra a mensagem da plataforma e se há\n"
    "carga agendada.\n"
    "Saída: 0 empresa válida; 1 recusada; 2 falha da requisição.\n";

// The HASH=- shown here depends on DoComandoConfigurar reading a lone "-" from standard input.
// Status 0 means that the operation showed an information box; any other ending gives 1.
const char* const kCadastrar =
    "Uso: zelpo-sync cadastrar-dispositivo\n"
    "\n"
    "Cadastra este computador como dispositivo da empresa. O hash gerado não é mostrado\n"
    "aqui: copie-o em \"ZELPO Online >> Dispositivos\" e grave-o com\n"
    "  zelpo-sync configurar HASH=-      (lê o hash da entrada padrão)\n"
    "Saída: 0 cadastrado; 1 aviso ou erro da plataforma.\n";

// Pairing runs through the same helper as the device registration, which is why both texts list
// the same two statuses.
const char* const kParear =
    "Uso: zelpo-sync parear\n"
    "\n"
    "Executa o pareamento do dispositivo com o HASH gravado no Config.ini.\n"
    "Saída: 0 pareado; 1 aviso ou erro da plataforma.\n";

// Ends with a section heading because ToAjuda appends the key list right after it. The promise
// that an invalid pair writes nothing holds because DoComandoConfigurar converts all pairs before
// it saves the first one.
const char* const kConfigurar =
    "Uso: zelpo-sync configurar [--secao ZELPO_ONLINE|CONEXAO] CHAVE=VALOR ...\n"
    "\n"
    "Grava configurações no Config.ini da pasta atual, nas formas do programa: lógicos\n"
    "como 1/0, números nos limites da tela, HASH criptografado, IDENTIFICACAO sem\n"
    "espaços nas pontas. Todas as chaves são conferidas antes de gravar; uma chave ou\n"
    "valor inválido não grava nada (saída 64). Os valores secretos nunca são mostrados.\n"
    "Um VALOR \"-\" é lido da entrada padrão (uma linha), para que um segredo não\n"
    "apareça na linha de comando: echo \"$HASH\" | zelpo-sync configurar HASH=-\n"
    "\n"
    "Seção ZELPO_ONLINE (padrão):\n";

// The leading newline leaves a blank line after the list of the previous section, and the text
// again stops where its own key list begins.
const char* const kConexao =
    "\n"
    "Seção CONEXAO (--secao CONEXAO); SENHA é gravada criptografada quando TIPO_ENGINE\n"
    "(informado junto ou já gravado; padrão 0) é 0:\n";

// Stops after a blank line, where ToAjuda inserts the register names. The order of that list is
// the order of TMigracao::Itens(), not the order in which names are typed.
const char* const kMigrar =
    "Uso: zelpo-sync migrar [--todos | CADASTRO ...]\n"
    "\n"
    "Envia os cadastros da loja para a plataforma ZELPO Online (a migração dos dados),\n"
    "sempre na ordem da lista abaixo, qualquer que seja a ordem dos nomes, e grava no\n"
    "banco da loja os identificadores que a plataforma devolve. Cada envio manda todas\n"
    "as linhas da tabela de novo.\n"
    "\n"
    "  --todos       todos os cadastros\n"
    "  CADASTRO      um ou mais destes nomes:\n"
    "\n";

// Second half of the "migrar" help, placed after the generated list. Status 2 also covers a
// missing HASH or platform address and a busy folder, which DoComandoMigrar checks before it opens
// the database.
const char* const kMigrarSaida =
    "\n"
    "As linhas de situação (\"Enviando Unidades ..\", os lotes de produtos, \"Finalizado !\")\n"
    "saem em stdout; as mensagens de erro, em stderr (\"ERRO: ...\"), e por último, quando\n"
    "algum cadastro falhou, \"N cadastro(s) com erro: ...\" com os nomes deles.\n"
    "Saída: 0 sem mensagem de erro; 1 algum cadastro com erro; 2 terminou antes (erro\n"
    "inesperado, configurações, banco, outra sincronização ou envio nesta pasta);\n"
    "64 uso incorreto; 130/143 interrompida por SIGINT/SIGTERM.\n";

// The statuses here follow the monitoring plugin convention: 0 OK, 1 WARNING, 2 CRITICAL, 3
// UNKNOWN. They therefore do not read like those of the other commands, and 3 has no counterpart
// in TSaida.
const char* const kStatus =
    "Uso: zelpo-sync status [--json]\n"
    "\n"
    "Mostra a situação gravada em status.json (na pasta atual) pela última sincronização,\n"
    "pelo último envio e pela última atualização, do programa ou do zelpo-sync. Não acessa\n"
    "a plataforma nem o banco. A primeira linha segue a convenção dos plugins de\n"
    "monitoração (OK, WARNING, CRITICAL, UNKNOWN) e diz o motivo.\n"
    "\n"
    "  --json        mostra o conteúdo de status.json, sem alterações\n"
    "\n"
    "Saída: 0 saudável (a última sincronização chegou ao fim sem cadastro com erro e com\n"
    "a carga confirmada ou sem carga); 1 degradada (cadastro(s) com erro, carga não\n"
    "confirmada ou último envio com erro); 2 falhando (a última sincronização terminou\n"
    "antes, ou nenhuma chegou ao fim há mais de três intervalos de\n"
    "INTERVALO_SINCRONIZACAO); 3 desconhecida (ainda não há status.json).\n";

// Status 2 wins over 1: DoComandoDiagnostico writes the bundle before it looks at the result of
// the checks, so a bundle that cannot be written gives 2 whether the checks passed or not.
const char* const kDiagnostico =
    "Uso: zelpo-sync diagnostico [--pacote ARQUIVO.zip]\n"
    "\n"
    "Verifica, uma linha por item, o que a sincronização precisa e diz o motivo de cada\n"
    "falha: o Config.ini (legível e completo); a chave de criptografia e os valores\n"
    "gravados com ela; o banco da loja e a linha da tabela empresas; o nome do servidor\n"
    "da plataforma, a conexão TCP e a conexão segura (TLS: cadeia válida e dias até o\n"
    "certificado vencer); o relógio deste computador comparado ao da plataforma (aviso\n"
    "acima de 5 minutos); a validação do dispositivo; o proxy em uso, quando há um; e o\n"
    "espaço livre em disco para os logs. Cada espera é limitada por TEMPO_LIMITE.\n"
    "Nenhum segredo (hash, senhas, chave) é mostrado.\n"
    "\n"
    "  --pacote A    grava também o pacote de suporte A (zip legível só pelo dono): o\n"
    "                diagnóstico, status.json, o Config.ini com HASH, senhas e chaves\n"
    "                mascarados e os logs dos últimos 2 dias, sem a chave de\n"
    "                criptografia e sem nenhum segredo\n"
    "\n"
    "As linhas saem em stdout, cada uma começando por [OK], [AVISO], [FALHA] ou [--]\n"
    "(não verificado).\n"
    "Saída: 0 todas as verificações passaram; 1 alguma falhou ou deu aviso; 2 o pacote\n"
    "de suporte não pôde ser gravado; 64 uso incorreto.\n";

// Lists each command-line name once, although several entries may share one. Showing it once is
// enough, since ToMarcados in the "migrar" command selects every entry that carries a given name.
QString ToListaCadastros() {
  QString texto;
  QStringList vistos;
  for (const TItemMigracao& item : TMigracao::Itens()) {
    // The first entry with a name supplies the description, and later ones are dropped.
    if (vistos.contains(item.NomeCli)) continue;
    vistos << item.NomeCli;
    // Products get a text that mentions their images, while the other entries show their own
    // caption. The special text appears only if the Produtos entry comes first among those sharing
    // its name.
    QString descricao = item.Id == TEntradaMigracao::Produtos ? QStringLiteral("Produtos e suas imagens") : item.Caixa;
    // Four spaces, a name padded to 25 and one space put the descriptions after 30 characters.
    texto += QStringLiteral("    %1 %2\n").arg(item.NomeCli, -25).arg(descricao);
  }
  return texto;
}
}  // namespace

// An empty or unknown name is not an error here and gets the general help. The match is
// case-sensitive, as it is in the argument parser.
QString TCliAjuda::ToAjuda(const QString& aComando) {
  if (aComando == QLatin1String("sincronizar")) return QString::fromUtf8(kSincronizar);
  if (aComando == QLatin1String("validar")) return QString::fromUtf8(kValidar);
  if (aComando == QLatin1String("cadastrar-dispositivo")) return QString::fromUtf8(kCadastrar);
  if (aComando == QLatin1String("parear")) return QString::fromUtf8(kParear);
  if (aComando == QLatin1String("status")) return QString::fromUtf8(kStatus);
  if (aComando == QLatin1String("diagnostico")) return QString::fromUtf8(kDiagnostico);
  // The order of the pieces matters: the first literal announces the list and the last one opens
  // with the blank line that closes it.
  if (aComando == QLatin1String("migrar"))
    return QString::fromUtf8(kMigrar) + ToListaCadastros() + QString::fromUtf8(kMigrarSaida);
  // Each key list has to follow the literal that carries its section heading, or keys would appear
  // under the wrong section.
  if (aComando == QLatin1String("configurar"))
    return QString::fromUtf8(kConfigurar) + ToListaChaves(TConfiguracaoChaves::SecaoOnline) +
           QString::fromUtf8(kConexao) + ToListaChaves(TConfiguracaoChaves::SecaoConexao);
  return QString::fromUtf8(kGeral);
}
