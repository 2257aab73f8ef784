"""A minimal baseline JPEG encoder (standard library only) for the small demo pictures.

Baseline sequential DCT, 8-bit, three components (YCbCr, no subsampling), one quantisation table and one
pair of Huffman tables built from the symbols the picture actually uses (canonical codes of equal length,
which every decoder accepts). Pictures are tiny (tens of pixels), so the plain DCT formula is fast enough.
The output is deterministic: the same picture always gives the same bytes.
"""

import math
import struct

# Zig-zag order of the 64 coefficients of a block, as (column, row).
ZIGZAG = sorted(((x, y) for x in range(8) for y in range(8)),
                key=lambda p: (p[0] + p[1], p[0] if (p[0] + p[1]) % 2 == 0 else p[1]))

_COS = [[math.cos((2 * x + 1) * u * math.pi / 16) for x in range(8)] for u in range(8)]
_C = [1 / math.sqrt(2)] + [1.0] * 7


def _quantizacao(qualidade=85):
    # A smooth table: fine steps for low frequencies, coarser ones for high frequencies.
    escala = (100 - qualidade) / 50.0
    return [max(1, min(255, int(round((2 + 3 * (x + y)) * escala)) or 1)) for (x, y) in ZIGZAG]


def _fdct(bloco):
    saida = [[0.0] * 8 for _ in range(8)]
    for v in range(8):
        for u in range(8):
            s = 0.0
            for y in range(8):
                linha = bloco[y]
                cy = _COS[v][y]
                for x in range(8):
                    s += linha[x] * _COS[u][x] * cy
            saida[v][u] = 0.25 * _C[u] * _C[v] * s
    return saida


def _categoria(v):
    return 0 if v == 0 else abs(v).bit_length()


def _bits_extra(v, n):
    return v if v >= 0 else v + (1 << n) - 1


class _Bits:
    def __init__(self):
        self.saida = bytearray()
        self.acumulado = 0
        self.n = 0

    def escrever(self, valor, n):
        for i in range(n - 1, -1, -1):
            self.acumulado = (self.acumulado << 1) | ((valor >> i) & 1)
            self.n += 1
            if self.n == 8:
                self.saida.append(self.acumulado)
                if self.acumulado == 0xFF:
                    self.saida.append(0)  # byte stuffing
                self.acumulado = 0
                self.n = 0

    def terminar(self):
        if self.n:
            self.escrever((1 << (8 - self.n)) - 1, 8 - self.n)
        return bytes(self.saida)


def _tabela_huffman(simbolos):
    """Canonical code where every symbol has the same length; the all-ones code is never used."""
    simbolos = sorted(set(simbolos))
    comprimento = max(1, (len(simbolos)).bit_length())
    assert comprimento <= 16
    codigos = {s: (i, comprimento) for i, s in enumerate(simbolos)}
    contagens = [0] * 16
    contagens[comprimento - 1] = len(simbolos)
    return codigos, contagens, simbolos


def _segmento(marcador, dados):
    return struct.pack(">BBH", 0xFF, marcador, len(dados) + 2) + dados


def codificar(largura, altura, pixel):
    """pixel(x, y) -> (r, g, b) with 0..255 components. Returns the JPEG file's bytes."""
    quant = _quantizacao()
    blocos_x = (largura + 7) // 8
    blocos_y = (altura + 7) // 8

    def ycbcr(x, y):
        r, g, b = pixel(min(x, largura - 1), min(y, altura - 1))
        return (0.299 * r + 0.587 * g + 0.114 * b,
                128 - 0.168736 * r - 0.331264 * g + 0.5 * b,
                128 + 0.5 * r - 0.418688 * g - 0.081312 * b)

    # First pass: quantised coefficients as (DC symbol, bits) and (AC symbol, bits) lists per block.
    unidades = []  # per MCU, per component: list of (tabela, simbolo, valor_extra, n_extra)
    anteriores = [0, 0, 0]
    for by in range(blocos_y):
        for bx in range(blocos_x):
            amostras = [[ycbcr(bx * 8 + x, by * 8 + y) for x in range(8)] for y in range(8)]
            mcu = []
            for comp in range(3):
                bloco = [[amostras[y][x][comp] - 128 for x in range(8)] for y in range(8)]
                coef = _fdct(bloco)
                zz = [int(round(coef[y][x] / quant[i])) for i, (x, y) in enumerate(ZIGZAG)]
                codigos = []
                dif = zz[0] - anteriores[comp]
                anteriores[comp] = zz[0]
                n = _categoria(dif)
                codigos.append(("dc", n, _bits_extra(dif, n), n))
                zeros = 0
                ultimo = max([i for i in range(1, 64) if zz[i] != 0], default=0)
                for i in range(1, ultimo + 1):
                    if zz[i] == 0:
                        zeros += 1
                        continue
                    while zeros > 15:
                        codigos.append(("ac", 0xF0, 0, 0))
                        zeros -= 16
                    n = _categoria(zz[i])
                    codigos.append(("ac", (zeros << 4) | n, _bits_extra(zz[i], n), n))
                    zeros = 0
                if ultimo < 63:
                    codigos.append(("ac", 0x00, 0, 0))
                mcu.append(codigos)
            unidades.append(mcu)

    dc, dc_contagens, dc_simbolos = _tabela_huffman(
        s for mcu in unidades for comp in mcu for (t, s, _, _) in comp if t == "dc")
    ac, ac_contagens, ac_simbolos = _tabela_huffman(
        s for mcu in unidades for comp in mcu for (t, s, _, _) in comp if t == "ac")

    bits = _Bits()
    for mcu in unidades:
        for comp in mcu:
            for (t, s, extra, n) in comp:
                codigo, comprimento = (dc if t == "dc" else ac)[s]
                bits.escrever(codigo, comprimento)
                if n:
                    bits.escrever(extra, n)
    dados = bits.terminar()

    saida = bytearray(b"\xFF\xD8")
    saida += _segmento(0xE0, b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00")
    saida += _segmento(0xDB, bytes([0]) + bytes(quant))
    saida += _segmento(0xC0, struct.pack(">BHHB", 8, altura, largura, 3) +
                       bytes([1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0]))
    saida += _segmento(0xC4, bytes([0x00]) + bytes(dc_contagens) + bytes(dc_simbolos) +
                       bytes([0x10]) + bytes(ac_contagens) + bytes(ac_simbolos))
    saida += _segmento(0xDA, bytes([3, 1, 0x00, 2, 0x00, 3, 0x00, 0, 63, 0]))
    saida += dados
    saida += b"\xFF\xD9"
    return bytes(saida)


def prato(largura, cor_borda, cor_recheio, cor_detalhe, fundo=(250, 250, 245)):
    """A round dish seen from above: a rim, a filling and a few dots (pizza, cake, ...)."""
    c = (largura - 1) / 2.0
    raio = largura * 0.45

    def pixel(x, y):
        d = math.hypot(x - c, y - c)
        if d > raio:
            return fundo
        if d > raio * 0.8:
            return cor_borda
        if (int(x * 7 + y * 3) % 11 == 0) and d < raio * 0.7:
            return cor_detalhe
        return cor_recheio

    return codificar(largura, largura, pixel)


def garrafa(largura, altura, cor_liquido, cor_rotulo, fundo=(245, 248, 250)):
    """A bottle seen from the side."""
    meio = (largura - 1) / 2.0

    def pixel(x, y):
        topo = altura * 0.25
        if y < altura * 0.08:
            return fundo
        meia_largura = largura * (0.1 if y < topo else 0.3)
        if abs(x - meio) > meia_largura or y > altura * 0.95:
            return fundo
        if altura * 0.45 < y < altura * 0.7:
            return cor_rotulo
        return cor_liquido

    return codificar(largura, altura, pixel)
