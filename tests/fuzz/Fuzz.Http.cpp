// The simulator's request reader over arbitrary bytes, as the program (or anything else on the port)
// sends them: one kept-alive connection read request after request, the bytes arriving in pieces of a
// size the input chooses, every request's path, query, headers and multipart body read as the
// simulator's handlers read them.
#include <algorithm>
#include <vector>

#include "Fuzz.Comum.h"
#include "Sim.Leitura.h"
#include "Sim.Multipart.h"

namespace {

// The connection: hands the input out in pieces and keeps what the reader writes back (100 Continue).
class TFluxoMemoria : public iFluxo {
 public:
  TFluxoMemoria(QByteArray aEntrada, int aPedaco) : FEntrada(std::move(aEntrada)), FPedaco(aPedaco) {}
  bool Ler(QByteArray& aBuffer, int) override {
    if (FPosicao >= FEntrada.size()) return false;
    const qsizetype n = std::min<qsizetype>(FPedaco, FEntrada.size() - FPosicao);
    aBuffer.append(FEntrada.constData() + FPosicao, n);
    FPosicao += n;
    return true;
  }
  bool Escrever(const QByteArray& aDados) override {
    FEscrito += aDados;
    return true;
  }

 private:
  QByteArray FEntrada;
  int FPedaco;
  qsizetype FPosicao = 0;
  QByteArray FEscrito;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aDados, size_t aTamanho) {
  if (aTamanho == 0) return 0;
  // The first byte: how many bytes each read gets (1 to 256).
  TFluxoMemoria fluxo(TFuzz::ToBytes(aDados + 1, aTamanho - 1), aDados[0] + 1);
  QByteArray buffer;
  for (int i = 0; i < 64; ++i) {
    TRequisicao req;
    if (LerRequisicao(fluxo, buffer, req) != TLeitura::Ok) break;
    req.Caminho();
    req.Consulta(QStringLiteral("cnpj"));
    req.Cabecalho("X-Token");
    std::vector<TParteMultipart> partes;
    ToPartesMultipart(req.Corpo, req.Cabecalho("Content-Type"), partes);
  }
  return 0;
}
