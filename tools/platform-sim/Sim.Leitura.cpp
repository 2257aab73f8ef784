#include "Sim.Leitura.h"

namespace {
constexpr int KMaxCabecalho = 64 * 1024;
constexpr qint64 KMaxCorpo = 512LL * 1024 * 1024;
constexpr int KOciosoMs = 120000;  // a kept-alive connection may sit idle this long
constexpr int KLeituraMs = 30000;  // a request that started must keep arriving

bool IsBranco(char c) {
  return c == ' ' || c == '\t';
}

QByteArray Aparar(const QByteArray& s) {
  int i = 0, f = s.size();
  while (i < f && IsBranco(s[i])) ++i;
  while (f > i && IsBranco(s[f - 1])) --f;
  return s.mid(i, f - i);
}

// Reads until aBuffer holds at least aTamanho bytes.
bool LerAte(iFluxo& aFluxo, QByteArray& aBuffer, qint64 aTamanho) {
  while (aBuffer.size() < aTamanho)
    if (!aFluxo.Ler(aBuffer, KLeituraMs)) return false;
  return true;
}

// Reads one line ending in CR LF from aBuffer (reading more as needed); the line excludes CR LF.
bool LerLinha(iFluxo& aFluxo, QByteArray& aBuffer, QByteArray& aLinha) {
  for (;;) {
    const int fim = aBuffer.indexOf("\r\n");
    if (fim >= 0) {
      aLinha = aBuffer.left(fim);
      aBuffer.remove(0, fim + 2);
      return true;
    }
    if (aBuffer.size() > KMaxCabecalho) return false;
    if (!aFluxo.Ler(aBuffer, KLeituraMs)) return false;
  }
}

TLeitura LerCorpoChunked(iFluxo& aFluxo, QByteArray& aBuffer, QByteArray& aCorpo) {
  for (;;) {
    QByteArray linha;
    if (!LerLinha(aFluxo, aBuffer, linha)) return TLeitura::Invalida;
    const int ext = linha.indexOf(';');
    bool ok = false;
    const qint64 tamanho = Aparar(ext < 0 ? linha : linha.left(ext)).toLongLong(&ok, 16);
    if (!ok || tamanho < 0) return TLeitura::Invalida;
    // Compared without adding: a chunk size near 2^63 would overflow the sum and pass the limit.
    if (tamanho > KMaxCorpo - aCorpo.size()) return TLeitura::GrandeDemais;
    if (tamanho == 0) {
      // Trailer section up to the empty line.
      for (;;) {
        if (!LerLinha(aFluxo, aBuffer, linha)) return TLeitura::Invalida;
        if (linha.isEmpty()) return TLeitura::Ok;
      }
    }
    if (!LerAte(aFluxo, aBuffer, tamanho + 2)) return TLeitura::Invalida;
    aCorpo.append(aBuffer.constData(), tamanho);
    aBuffer.remove(0, tamanho + 2);
  }
}
}  // namespace

// Header lines that do not start a new field (no colon, or a leading blank as in the old line folding)
// continue the previous field's value, joined with CR LF exactly as they came: the program's X-Token is
// Base64 with a line break every 76 characters.
TLeitura LerRequisicao(iFluxo& aFluxo, QByteArray& aBuffer, TRequisicao& aReq) {
  int fimCabecalho;
  bool primeiro = true;
  while ((fimCabecalho = aBuffer.indexOf("\r\n\r\n")) < 0) {
    if (aBuffer.size() > KMaxCabecalho) return TLeitura::CabecalhoGrande;
    const bool vazio = aBuffer.isEmpty();
    if (!aFluxo.Ler(aBuffer, vazio && primeiro ? KOciosoMs : KLeituraMs))
      return vazio ? TLeitura::Fim : TLeitura::Invalida;
    primeiro = false;
    // Tolerate stray empty lines between kept-alive requests.
    while (aBuffer.startsWith("\r\n")) aBuffer.remove(0, 2);
  }
  aReq.Hora = QDateTime::currentDateTime();
  const QByteArray cabecalho = aBuffer.left(fimCabecalho);
  aBuffer.remove(0, fimCabecalho + 4);

  const QList<QByteArray> linhas = cabecalho.split('\n');
  QList<QByteArray> limpas;
  for (QByteArray l : linhas) {
    if (l.endsWith('\r')) l.chop(1);
    limpas << l;
  }
  const QList<QByteArray> partes = limpas.value(0).split(' ');
  if (partes.size() != 3 || partes[0].isEmpty() || partes[1].isEmpty() || !partes[2].startsWith("HTTP/1."))
    return TLeitura::Invalida;
  aReq.Metodo = partes[0];
  aReq.Alvo = partes[1];
  aReq.Versao = partes[2];
  for (int i = 1; i < limpas.size(); ++i) {
    const QByteArray& l = limpas[i];
    const int doisPontos = l.indexOf(':');
    if (doisPontos <= 0 || IsBranco(l[0])) {
      if (aReq.Cabecalhos.empty()) return TLeitura::Invalida;
      aReq.Cabecalhos.back().second += "\r\n" + l;
      continue;
    }
    aReq.Cabecalhos.emplace_back(l.left(doisPontos), Aparar(l.mid(doisPontos + 1)));
  }

  if (aReq.Cabecalho("Expect").compare("100-continue", Qt::CaseInsensitive) == 0)
    aFluxo.Escrever(QByteArray("HTTP/1.1 100 Continue\r\n\r\n"));

  if (aReq.Cabecalho("Transfer-Encoding").toLower().contains("chunked"))
    return LerCorpoChunked(aFluxo, aBuffer, aReq.Corpo);
  if (aReq.TemCabecalho("Content-Length")) {
    bool ok = false;
    const qint64 tamanho = Aparar(aReq.Cabecalho("Content-Length")).toLongLong(&ok);
    if (!ok || tamanho < 0) return TLeitura::Invalida;
    if (tamanho > KMaxCorpo) return TLeitura::GrandeDemais;
    if (!LerAte(aFluxo, aBuffer, tamanho)) return TLeitura::Invalida;
    aReq.Corpo = aBuffer.left(tamanho);
    aBuffer.remove(0, tamanho);
  }
  return TLeitura::Ok;
}
