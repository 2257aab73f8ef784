#!/usr/bin/env python3
"""Generates the store database scripts and the demo store data from db/gerador/.

    db/schema/<kind>.sql          tables, keys, key generation and indexes
    db/schema/<kind>-remover.sql  drops what <kind>.sql creates (scripts/criar-banco --substituir)
    db/demo/<kind>.sql            the demo store data (a pizzeria)

Kinds: sqlite, postgresql, mariadb, firebird, sqlserver. Run after editing db/gerador/ and commit the output;
`db/gerar.py --verificar` fails when the committed files are out of date.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from gerador import demo  # noqa: E402
from gerador.dialetos import DIALETOS  # noqa: E402
from gerador.saida import Saida  # noqa: E402


def main():
    saida = Saida(__doc__)
    raiz = os.path.dirname(os.path.abspath(__file__))
    linhas = demo.linhas()
    esquemas, dados = [], []
    for nome, d in DIALETOS.items():
        esquemas += [f"{nome}.sql", f"{nome}-remover.sql"]
        dados.append(f"{nome}.sql")
        saida.arquivo(os.path.join(raiz, "schema", f"{nome}.sql"), d.schema("MonitorZELPO store database"))
        saida.arquivo(os.path.join(raiz, "schema", f"{nome}-remover.sql"),
                      d.remover("Drops the MonitorZELPO store database tables"))
        saida.arquivo(os.path.join(raiz, "demo", f"{nome}.sql"), d.dados("MonitorZELPO demo store data", linhas))
    saida.esperados(os.path.join(raiz, "schema"), esquemas)
    saida.esperados(os.path.join(raiz, "demo"), dados)
    return saida.terminar()


if __name__ == "__main__":
    sys.exit(main())
