#!/usr/bin/env bash
# Creates SQLite stores with scripts/criar-banco and checks them with the sqlite3 client:
# every table of db/README.md exists with its key (and no table is missing from the README), the demo data is
# there, keys assigned by the database continue after the demo's, and an existing store is never overwritten
# without --substituir; --sem-indices keeps the primary keys and nothing else.
set -euo pipefail
raiz="$1"
pasta="$2"
rm -rf "$pasta"
mkdir -p "$pasta"
criar="$raiz/scripts/criar-banco"
falhas=0
erro() { echo "FAIL: $*" >&2; falhas=$((falhas + 1)); }
consulta() { sqlite3 -batch -noheader "$1" "$2"; }
confere() {  # description, expected, actual
  [ "$2" = "$3" ] || erro "$1: expected '$2', got '$3'"
}

# --- schema only: tables and keys as the README lists them
vazio="$pasta/vazio.db"
"$criar" sqlite "$vazio" >/dev/null
readme_tabelas="$(sed -n 's/^| `\([a-z_]*\)` | `\([a-z_0-9]*\)` | \(MAX+1\|database\) |.*/\1 \2 \3/p' "$raiz/db/README.md")"
[ -n "$readme_tabelas" ] || erro "no table list found in db/README.md"
while read -r tabela chave geracao; do
  existe="$(consulta "$vazio" "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = '$tabela'")"
  confere "table $tabela exists" 1 "$existe"
  pk="$(consulta "$vazio" "SELECT name FROM pragma_table_info('$tabela') WHERE pk = 1")"
  confere "key of $tabela" "$chave" "$pk"
  auto="$(consulta "$vazio" "SELECT COUNT(*) FROM sqlite_master WHERE name = '$tabela' AND sql LIKE '%AUTOINCREMENT%'")"
  confere "key generation of $tabela" "$([ "$geracao" = database ] && echo 1 || echo 0)" "$auto"
  if [ "$tabela" != empresas ]; then
    uuid="$(consulta "$vazio" "SELECT COUNT(*) FROM pragma_table_info('$tabela') WHERE name = 'uuid'")"
    confere "$tabela.uuid" 1 "$uuid"
  fi
done <<<"$readme_tabelas"
for t in $(consulta "$vazio" "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"); do
  grep -q "^$t " <<<"$readme_tabelas" || erro "table $t is not listed in db/README.md"
done
confere "empty store has no products" 0 "$(consulta "$vazio" "SELECT COUNT(*) FROM materiais")"
for c in id_online sincronizado; do
  confere "clientes.$c" 1 "$(consulta "$vazio" "SELECT COUNT(*) FROM pragma_table_info('clientes') WHERE name = '$c'")"
done

# --- keys only: the indexes the schema creates are left out, the keys stay
indices_do_esquema="$(grep -c '^CREATE INDEX ' "$raiz/db/schema/sqlite.sql")"
confere "indexes of the schema" "$indices_do_esquema" \
  "$(consulta "$vazio" "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL")"
semindices="$pasta/sem-indices.db"
"$criar" sqlite "$semindices" --sem-indices >/dev/null
confere "indexes with --sem-indices" 0 \
  "$(consulta "$semindices" "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL")"
confere "keys with --sem-indices" "$(consulta "$vazio" "SELECT COUNT(*) FROM pragma_table_list p, pragma_table_info(p.name) i
    WHERE i.pk > 0")" "$(consulta "$semindices" "SELECT COUNT(*) FROM pragma_table_list p, pragma_table_info(p.name) i
    WHERE i.pk > 0")"

# --- an existing store is not overwritten without --substituir
if "$criar" sqlite "$vazio" --demo >/dev/null 2>&1; then erro "existing file overwritten without --substituir"; fi
confere "store left as it was" 0 "$(consulta "$vazio" "SELECT COUNT(*) FROM materiais")"
"$criar" sqlite "$vazio" --demo --substituir >/dev/null
confere "store replaced with --substituir" 50 "$(consulta "$vazio" "SELECT COUNT(*) FROM materiais")"
if "$criar" sqlite "$pasta/nao-existe/loja.db" >/dev/null 2>&1; then erro "created in a missing folder"; fi
if "$criar" sqlite >/dev/null 2>&1; then erro "ran without a file name"; fi
[ -z "$(find "$pasta" -name '*.db.*')" ] || erro "temporary files left behind"

# --- demo data
demo="$pasta/demo.db"
"$criar" sqlite "$demo" --demo >/dev/null
confere "CNPJ" 12345678000199 "$(consulta "$demo" "SELECT emp_004 FROM empresas LIMIT 1")"
confere "products" 50 "$(consulta "$demo" "SELECT COUNT(*) FROM materiais")"
confere "pictures (JPEG)" "1001 FFD8FF,1003 FFD8FF,1035 FFD8FF" \
  "$(consulta "$demo" "SELECT group_concat(mat_004 || ' ' || hex(substr(mat_010, 1, 3)), ',') FROM
      (SELECT mat_004, mat_010 FROM materiais WHERE mat_010 IS NOT NULL ORDER BY mat_001)")"
confere "size names row" "1 Broto Família" \
  "$(consulta "$demo" "SELECT id_empresa || ' ' || tamanho_p || ' ' || tamanho_extra FROM desc_tamanho_material")"
confere "unusable customer names" 4 \
  "$(consulta "$demo" "SELECT COUNT(*) FROM clientes WHERE trim(cli_002) = '' OR cli_002 LIKE '#%' OR cli_002 LIKE '*%'")"
confere "customer with quotes" "José D'Ávila" "$(consulta "$demo" "SELECT cli_002 FROM clientes WHERE cli_001 = 14")"
confere "Windows path kept" 'C:\ZELPO\Imagens\categoria\pizzas-salgadas.png' \
  "$(consulta "$demo" "SELECT arquivo_img FROM categoria WHERE cat_001 = 1")"
confere "every register has rows" 0 "$(consulta "$demo" "SELECT
    (SELECT COUNT(*) = 0 FROM unidades) + (SELECT COUNT(*) = 0 FROM categoria) + (SELECT COUNT(*) = 0 FROM composicao)
  + (SELECT COUNT(*) = 0 FROM materiais_composicao) + (SELECT COUNT(*) = 0 FROM materiais_agenda)
  + (SELECT COUNT(*) = 0 FROM materiais_ticket) + (SELECT COUNT(*) = 0 FROM impressoras) + (SELECT COUNT(*) = 0 FROM mesa)
  + (SELECT COUNT(*) = 0 FROM comanda) + (SELECT COUNT(*) = 0 FROM tipo_justificativa)
  + (SELECT COUNT(*) = 0 FROM observacoes) + (SELECT COUNT(*) = 0 FROM clientes) + (SELECT COUNT(*) = 0 FROM fornecedor)
  + (SELECT COUNT(*) = 0 FROM usuarios) + (SELECT COUNT(*) = 0 FROM formapgto)
  + (SELECT COUNT(*) = 0 FROM condicaopagamento) + (SELECT COUNT(*) = 0 FROM opcional)
  + (SELECT COUNT(*) = 0 FROM opcional_categoria) + (SELECT COUNT(*) = 0 FROM opcionais_composicao)
  + (SELECT COUNT(*) = 0 FROM etapa) + (SELECT COUNT(*) = 0 FROM etapa_opcoes) + (SELECT COUNT(*) = 0 FROM etapa_produtos)
  + (SELECT COUNT(*) = 0 FROM promocao) + (SELECT COUNT(*) = 0 FROM promocao_agenda)
  + (SELECT COUNT(*) = 0 FROM promocao_produto) + (SELECT COUNT(*) = 0 FROM cupom) + (SELECT COUNT(*) = 0 FROM cupom_agenda)")"
# Keys assigned by the database continue after the demo's explicit keys.
confere "next turnstile tab key" 6 "$(consulta "$demo" "INSERT INTO comanda (codigo, numero) VALUES ('X', 99);
  SELECT MAX(id) FROM comanda")"
# A new promotion gets its registration date by default.
confere "promotion date default" 1 "$(consulta "$demo" "INSERT INTO promocao (nome) VALUES ('X');
  SELECT data_hora LIKE '____-__-__T__:__:__' FROM promocao WHERE nome = 'X'")"

if [ $falhas -gt 0 ]; then
  echo "$falhas check(s) failed" >&2
  exit 1
fi
echo "SQLite store checks passed"
