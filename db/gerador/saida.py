"""Writes generated files, or with --verificar checks that the committed ones are up to date."""

import argparse
import os
import sys


class Saida:
    def __init__(self, descricao):
        p = argparse.ArgumentParser(description=descricao)
        p.add_argument("--verificar", action="store_true",
                       help="do not write; fail when a generated file differs from what would be written")
        self.verificar = p.parse_args().verificar
        self.diferentes = []
        self.escritos = 0

    def arquivo(self, caminho, conteudo):
        dados = conteudo.encode("utf-8") if isinstance(conteudo, str) else conteudo
        atual = None
        if os.path.exists(caminho):
            with open(caminho, "rb") as f:
                atual = f.read()
        if atual == dados:
            return
        if self.verificar:
            self.diferentes.append(caminho)
            return
        os.makedirs(os.path.dirname(caminho), exist_ok=True)
        with open(caminho, "wb") as f:
            f.write(dados)
        self.escritos += 1

    def esperados(self, pasta, nomes):
        """Files in `pasta` that the generator no longer writes are stale too."""
        if not os.path.isdir(pasta):
            return
        for n in sorted(os.listdir(pasta)):
            caminho = os.path.join(pasta, n)
            if os.path.isfile(caminho) and n not in nomes:
                if self.verificar:
                    self.diferentes.append(caminho + " (no longer generated)")
                else:
                    os.remove(caminho)
                    self.escritos += 1

    def terminar(self):
        if self.verificar:
            if self.diferentes:
                print("out of date (run the generator and commit its output):", file=sys.stderr)
                for d in self.diferentes:
                    print("  " + d, file=sys.stderr)
                return 1
            print("generated files are up to date")
            return 0
        print(f"{self.escritos} file(s) written")
        return 0
