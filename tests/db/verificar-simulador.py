#!/usr/bin/env python3
"""Starts zelpo-platform-sim on the demo catalogue and checks that it loads every register and picture.

The simulator refuses a malformed fixture at start-up, so this keeps the generated catalogue and the
simulator's fixture reader in step. Usage: verificar-simulador.py <simulator> <fixture folder>
"""

import json
import os
import re
import signal
import subprocess
import sys
import urllib.request


def main():
    simulador, pasta = sys.argv[1], sys.argv[2]
    processo = subprocess.Popen([simulador, "--fixtures", pasta, "--porta", "0"], stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True)
    try:
        linha = processo.stdout.readline()
        m = re.search(r"http://127\.0\.0\.1:(\d+)", linha)
        if not m:
            print(f"FAIL: simulator did not start: {linha.strip()} {processo.stderr.read()}", file=sys.stderr)
            return 1
        with urllib.request.urlopen(f"http://127.0.0.1:{m.group(1)}/__sim/estado", timeout=30) as r:
            estado = json.load(r)
    finally:
        processo.send_signal(signal.SIGTERM)
        try:
            processo.wait(timeout=30)
        except subprocess.TimeoutExpired:
            processo.kill()

    with open(os.path.join(pasta, "plataforma.json"), encoding="utf-8") as f:
        plataforma = json.load(f)
    falhas = []
    empresa = next((e for e in estado["empresas"] if e["cnpj"] == plataforma["empresas"][0]["cnpj"]), None)
    if empresa is None:
        falhas.append("the demo company is missing")
    else:
        catalogo = os.path.join(pasta, plataforma["empresas"][0]["catalogo"])
        arquivos = sorted(n[:-5] for n in os.listdir(catalogo) if n.endswith(".json"))
        if len(arquivos) != 26:
            falhas.append(f"expected 26 register files (the pictures come from imagens/), found {len(arquivos)}")
        for registro in arquivos:
            with open(os.path.join(catalogo, registro + ".json"), encoding="utf-8") as f:
                esperado = len(json.load(f)["registros"])
            carregado = empresa["registros"].get(registro, {})
            if carregado.get("pendentes") != esperado:
                falhas.append(f"{registro}: {esperado} rows in the file, simulator has {carregado}")
        imagens = len(os.listdir(os.path.join(catalogo, "imagens")))
        if empresa.get("imagens_pendentes") != imagens:
            falhas.append(f"pictures: {imagens} files, simulator has {empresa.get('imagens_pendentes')} pending")
    for f in falhas:
        print("FAIL: " + f, file=sys.stderr)
    if not falhas:
        print("simulator loaded the demo catalogue")
    return 1 if falhas else 0


if __name__ == "__main__":
    sys.exit(main())
