#!/usr/bin/env bash
# Creates demo stores with scripts/criar-banco on the test PostgreSQL, MariaDB and Firebird servers (the
# "dbservers" fixture) and checks them with each database's own client: the demo data is there, keys that
# the database assigns continue after the demo's explicit keys, an existing store is refused without
# --substituir and replaced with it, and --sem-indices keeps the primary keys and nothing else.
set -euo pipefail
raiz="$1"
env_arquivo="$2"
[ -f "$env_arquivo" ] || { echo "FAIL: $env_arquivo not found (dbservers fixture not started?)" >&2; exit 1; }
# shellcheck disable=SC1090
source "$env_arquivo"
criar="$raiz/scripts/criar-banco"
falhas=0
erro() { echo "FAIL: $*" >&2; falhas=$((falhas + 1)); }
confere() { [ "$2" = "$3" ] || erro "$1: expected '$2', got '$3'"; }

# Runs one SQL statement and prints the first value (server kinds).
consulta_postgresql() {
  PGPASSWORD="$PG_PASSWORD" psql -X -q -tA -h "$PG_HOST" -p "$PG_PORT" -U "$PG_USER" -d zelpo_h3_loja -c "$1"
}
consulta_mariadb() {
  MYSQL_PWD="$MYSQL_PASSWORD" mariadb --no-defaults --protocol=TCP -h "$MYSQL_HOST" -P "$MYSQL_PORT" \
    -u "$MYSQL_USER" --batch --raw --skip-column-names zelpo_h3_loja -e "$1"
}
consulta_firebird() {
  printf 'SET HEADING OFF;\n%s;\nCOMMIT;\n' "$1" |
    ISC_USER="$FB_USER" ISC_PASSWORD="$FB_PASSWORD" isql-fb -q -b -ch UTF8 "$FB_HOST/$FB_PORT:$FB_DIR/zelpo_h3_loja.fdb" |
    sed '/^[[:space:]]*$/d; s/^[[:space:]]*//; s/[[:space:]]*$//'
}

criar_postgresql() {
  ZELPO_BANCO_SENHA="$PG_PASSWORD" "$criar" postgresql --banco zelpo_h3_loja --host "$PG_HOST" --porta "$PG_PORT" \
    --usuario "$PG_USER" "$@"
}
criar_mariadb() {
  ZELPO_BANCO_SENHA="$MYSQL_PASSWORD" "$criar" mariadb --banco zelpo_h3_loja --host "$MYSQL_HOST" \
    --porta "$MYSQL_PORT" --usuario "$MYSQL_USER" "$@"
}
criar_firebird() {
  ZELPO_BANCO_SENHA="$FB_PASSWORD" "$criar" firebird --banco "$FB_DIR/zelpo_h3_loja.fdb" --host "$FB_HOST" \
    --porta "$FB_PORT" --usuario "$FB_USER" "$@"
}

# The store's indexes as "<primary keys> <other indexes>".
indices_postgresql() {
  consulta_postgresql "SELECT SUM(CASE WHEN i.indisprimary THEN 1 ELSE 0 END) || ' ' ||
    SUM(CASE WHEN i.indisprimary THEN 0 ELSE 1 END) FROM pg_index i JOIN pg_class c ON c.oid = i.indrelid
    WHERE c.relnamespace = current_schema()::regnamespace"
}
indices_mariadb() {
  consulta_mariadb "SELECT CONCAT(SUM(index_name = 'PRIMARY'), ' ', SUM(index_name <> 'PRIMARY')) FROM
    (SELECT DISTINCT table_name, index_name FROM information_schema.statistics WHERE table_schema = DATABASE()) i"
}
indices_firebird() {
  consulta_firebird "SELECT SUM(IIF(c.RDB\$CONSTRAINT_TYPE = 'PRIMARY KEY', 1, 0)) || ' ' ||
    SUM(IIF(c.RDB\$CONSTRAINT_TYPE IS NULL, 1, 0)) FROM RDB\$INDICES i LEFT JOIN RDB\$RELATION_CONSTRAINTS c
    ON c.RDB\$INDEX_NAME = i.RDB\$INDEX_NAME WHERE COALESCE(i.RDB\$SYSTEM_FLAG, 0) = 0"
}
tabelas="$(grep -c '^CREATE TABLE ' "$raiz/db/schema/postgresql.sql")"
indices="$(grep -c '^CREATE INDEX ' "$raiz/db/schema/postgresql.sql")"

for tipo in postgresql mariadb firebird; do
  echo "== $tipo"
  # --substituir: the fixture's servers may hold a store from an earlier run of this test.
  "criar_$tipo" --demo --substituir || { erro "$tipo: creating the demo store failed"; continue; }
  confere "$tipo products" 50 "$("consulta_$tipo" "SELECT COUNT(*) FROM materiais")"
  confere "$tipo CNPJ" 12345678000199 "$("consulta_$tipo" "SELECT emp_004 FROM empresas")"
  confere "$tipo pictures" 3 "$("consulta_$tipo" "SELECT COUNT(*) FROM materiais WHERE mat_010 IS NOT NULL")"
  confere "$tipo accents and quotes" "José D'Ávila" "$("consulta_$tipo" "SELECT cli_002 FROM clientes WHERE cli_001 = 14")"
  confere "$tipo Windows path" 'C:\ZELPO\Imagens\categoria\pizzas-salgadas.png' \
    "$("consulta_$tipo" "SELECT arquivo_img FROM categoria WHERE cat_001 = 1")"
  # Keys assigned by the database continue after the demo's explicit keys (5 turnstile tabs, 8 recipes links...).
  "consulta_$tipo" "INSERT INTO comanda (codigo, numero) VALUES ('X', 99)" >/dev/null
  confere "$tipo next turnstile tab key" 6 "$("consulta_$tipo" "SELECT MAX(id) FROM comanda")"
  "consulta_$tipo" "INSERT INTO opcional_categoria (id, id_opcional, id_categoria) VALUES (40, 1, 1)" >/dev/null
  "consulta_$tipo" "INSERT INTO opcional_categoria (id_opcional, id_categoria) VALUES (2, 2)" >/dev/null
  confere "$tipo key after an explicit one" 41 "$("consulta_$tipo" "SELECT MAX(id) FROM opcional_categoria")"
  if "criar_$tipo" >/dev/null 2>&1; then erro "$tipo: existing store replaced without --substituir"; fi
  confere "$tipo store kept" 50 "$("consulta_$tipo" "SELECT COUNT(*) FROM materiais")"
  "criar_$tipo" --substituir >/dev/null || erro "$tipo: replacing the store failed"
  confere "$tipo replaced by an empty store" 0 "$("consulta_$tipo" "SELECT COUNT(*) FROM materiais")"
  confere "$tipo keys and indexes" "$tabelas $indices" "$("indices_$tipo")"
  "criar_$tipo" --substituir --sem-indices >/dev/null || erro "$tipo: creating a store without indexes failed"
  confere "$tipo keys only" "$tabelas 0" "$("indices_$tipo")"
  confere "$tipo keys start again" 1 "$("consulta_$tipo" "INSERT INTO comanda (codigo, numero) VALUES ('Y', 1);
    SELECT MAX(id) FROM comanda")"
done

if [ $falhas -gt 0 ]; then
  echo "$falhas check(s) failed" >&2
  exit 1
fi
echo "server store checks passed"
