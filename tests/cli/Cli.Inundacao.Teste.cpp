// zelpo-sync against a flood: a platform answer streamed without end, and a proxy whose answer line never
// ends. The bounds hold the process's memory, not only its verdict: its peak stays within three times the
// answer cap (the bytes, and their text twice as large) above what the same command takes on an ordinary
// answer, where an unbounded read grew to hundreds of megabytes before the cap was looked at.
#include <gtest/gtest.h>

#include <functional>

#include "Teste.Loja.h"
#include "Teste.ServidorBruto.h"

namespace {

constexpr long kLimiteKb = 1024;  // TAMANHO_MAXIMO_RESPOSTA=1

// AddressSanitizer keeps freed memory in its quarantine instead of reusing it, so under it the peak grows
// with every byte read, bounded or not: there the flood still runs (and is checked for memory errors and
// its verdict), and the regular build measures the peak.
#ifdef __SANITIZE_ADDRESS__
constexpr bool kPicoMedido = false;
#else
constexpr bool kPicoMedido = true;
#endif

// The same command on an ordinary answer, then on the flood: the flood's peak and the margin it may take.
struct TPicos {
  TPicoProcesso Base;
  TPicoProcesso Inundado;
};

TPicos ToPicos(TLojaTeste& aLoja, const QStringList& aComando, const QString& aChave,
               const TServidorBruto::TRoteiro& aComum, const TServidorBruto::TRoteiro& aInundacao,
               const std::function<QString(const TServidorBruto&)>& aValor, qint64* aInundados) {
  TPicos picos;
  {
    TServidorBruto comum([&](const QByteArray&) { return aComum; });
    aLoja.Gravar(aChave, aValor(comum));
    picos.Base = ToExecutarMedindoPico(QStringLiteral(ZELPO_SYNC_EXE), aComando, aLoja.Ambiente().Pasta());
  }
  TServidorBruto inundacao([&](const QByteArray&) { return aInundacao; });
  aLoja.Gravar(aChave, aValor(inundacao));
  picos.Inundado = ToExecutarMedindoPico(QStringLiteral(ZELPO_SYNC_EXE), aComando, aLoja.Ambiente().Pasta());
  *aInundados = inundacao.BytesInundados();
  return picos;
}

// Both peaks recorded in the test's report; the flood's within three times the cap above the base.
void DoConferirPico(const TPicos& aPicos, qint64 aInundados) {
  EXPECT_GT(aPicos.Base.PicoKb, 0);
  ::testing::Test::RecordProperty("pico_base_kb", std::to_string(aPicos.Base.PicoKb));
  ::testing::Test::RecordProperty("pico_inundado_kb", std::to_string(aPicos.Inundado.PicoKb));
  if (kPicoMedido)
    EXPECT_LT(aPicos.Inundado.PicoKb, aPicos.Base.PicoKb + 3 * kLimiteKb)
        << "base " << aPicos.Base.PicoKb << " kB, flood " << aPicos.Inundado.PicoKb << " kB, " << aInundados / 1024
        << " kB sent";
}

}  // namespace

TEST(CliInundacao, RespostaSemFimNaoEncheAMemoria) {
  TLojaTeste loja;
  loja.DoParearDispositivo();
  loja.Gravar("TAMANHO_MAXIMO_RESPOSTA", "1");
  // A chunked answer that never ends, in chunks of 64 KB.
  const QByteArray pedaco(64 * 1024, 'x');
  const TServidorBruto::TRoteiro inundacao{
      "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n",
      false,
      false,
      {},
      QByteArray::number(pedaco.size(), 16) + "\r\n" + pedaco + "\r\n"};
  const TServidorBruto::TRoteiro comum{TServidorBruto::Resposta(401, R"({"mensagem":"Dispositivo recusado"})")};
  qint64 inundados = 0;
  const TPicos picos = ToPicos(
      loja, {QStringLiteral("validar")}, QStringLiteral("URL_LOCAL"), comum, inundacao,
      [](const TServidorBruto& aServidor) { return aServidor.Url(QStringLiteral("/api")); }, &inundados);

  EXPECT_TRUE(picos.Base.Saida.contains("Dispositivo recusado")) << picos.Base.Saida.toStdString();
  EXPECT_NE(picos.Inundado.Codigo, 0);
  EXPECT_TRUE(picos.Inundado.Saida.contains("maior que o limite de 1 MB")) << picos.Inundado.Saida.toStdString();
  DoConferirPico(picos, inundados);
}

TEST(CliInundacao, ProxySemFimDeLinhaNaoEncheAMemoria) {
  TLojaTeste loja;
  loja.DoParearDispositivo();
  loja.Gravar("TAMANHO_MAXIMO_RESPOSTA", "1");
  loja.Gravar("TEMPO_LIMITE", "3");
  // Bytes without a line end, forever; the ordinary proxy refuses the CONNECT in a line.
  const TServidorBruto::TRoteiro inundacao{{}, false, false, {}, QByteArray(64 * 1024, 'x')};
  const TServidorBruto::TRoteiro comum{"HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n"};
  qint64 inundados = 0;
  const TPicos picos = ToPicos(
      loja, {QStringLiteral("diagnostico")}, QStringLiteral("PROXY"), comum, inundacao,
      [](const TServidorBruto& aServidor) { return QStringLiteral("127.0.0.1:%1").arg(aServidor.Porta()); },
      &inundados);

  EXPECT_TRUE(picos.Base.Saida.contains("403 Forbidden")) << picos.Base.Saida.toStdString();
  EXPECT_TRUE(picos.Inundado.Saida.contains("resposta que não é HTTP")) << picos.Inundado.Saida.toStdString();
  DoConferirPico(picos, inundados);
}
