// status.json as the in-process run leaves it (the tray application's way, the same core as zelpo-sync),
// owner-only, and what the state means as the clock moves on.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include "Atualizacao.Monitor.h"
#include "Conexao.Factory.h"
#include "Conta.Configuracao.h"
#include "Migracao.Resultado.h"
#include "FrontEnd.Gravador.h"
#include "Saude.Estado.h"
#include "Sincronizacao.Execucao.h"
#include "Teste.Assinatura.h"
#include "Teste.Loja.h"
#include "Util.Relogio.h"

namespace {
struct TRelogioFixo {
  explicit TRelogioFixo(const QDateTime& aMomento) { TRelogio::Fixar(aMomento); }
  ~TRelogioFixo() { TRelogio::Liberar(); }
};
}  // namespace

TEST(SaudeEstado, ARodadaEmProcessoGravaOArquivoSoParaODono) {
  TLojaTeste loja;
  loja.DoParearDispositivo();
  auto tela = std::make_shared<TFrontEndGravador>();
  TFrontEnd::Definir(tela);
  const QDateTime momento = QDateTime::currentDateTime().addSecs(-3600);
  {
    TRelogioFixo relogio(momento);
    TSincronizacao(TFactoryConexao::New(), TContaConfiguracaoIni::New()).DoExecutarSincronizacao(tdsOnlineToLoja);
  }
  TFrontEnd::Definir(nullptr);

  const QString caminho = loja.Ambiente().Caminho("status.json");
  EXPECT_EQ(QFile::permissions(caminho) & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
            QFileDevice::Permissions());
  const auto estado = TEstadoSaude::Ler();
  ASSERT_TRUE(estado);
  EXPECT_EQ(estado->value("direcao").toString(), "servidor-loja");
  EXPECT_EQ(estado->value("fim").toString(), "concluida");
  EXPECT_EQ(QDateTime::fromString(estado->value("momento").toString(), Qt::ISODate).toSecsSinceEpoch(),
            momento.toSecsSinceEpoch());
  EXPECT_EQ(estado->value("cadastros").toArray().size(), 27);
  EXPECT_EQ(estado->value("carga").toObject().value("status_finalizacao").toInt(), 202);

  // Healthy within three intervals of the run, failing after, on the clock the rules read.
  struct TCaso {
    qint64 SegundosDepois;
    int Intervalo;
    TSituacaoSaude Situacao;
  };
  for (const TCaso& caso : {TCaso{9 * 60, 3, TSituacaoSaude::Saudavel}, TCaso{9 * 60 + 1, 3, TSituacaoSaude::Falhando},
                            TCaso{30 * 60, 10, TSituacaoSaude::Saudavel}, TCaso{31 * 60, 10, TSituacaoSaude::Falhando}}) {
    SCOPED_TRACE(caso.SegundosDepois);
    EXPECT_EQ(TEstadoSaude::ToDiagnostico(estado, caso.Intervalo, momento.addSecs(caso.SegundosDepois)).Situacao,
              caso.Situacao);
  }
  EXPECT_EQ(TEstadoSaude::ToDiagnostico(std::nullopt, 3, momento).Situacao, TSituacaoSaude::Desconhecida);
}

// Refused before starting, or stopped by the owner (the exit, "Cancelar envio"): the state before stays,
// so the next start shows no failure for work nobody let finish.
TEST(SaudeEstado, UmaRodadaRecusadaOuInterrompidaPeloDonoNaoEGravada) {
  TLojaTeste loja;
  TResultadoSincronizacao recusada;
  for (const TFimSincronizacao fim :
       {TFimSincronizacao::EmAndamento, TFimSincronizacao::GuardaRecusou, TFimSincronizacao::Cancelada}) {
    recusada.Fim = fim;
    TEstadoSaude::DoRegistrarSincronizacao(tdsAmbos, recusada);
  }
  TResultadoMigracao envio;
  envio.Fim = TFimMigracao::Cancelada;
  TEstadoSaude::DoRegistrarMigracao(envio);
  EXPECT_FALSE(QFile::exists(loja.Ambiente().Caminho("status.json")));
}

TEST(SaudeEstado, UmaAtualizacaoQueFalhaFicaRegistradaSemMudarARodada) {
  TLojaTeste loja;
  auto tela = std::make_shared<TFrontEndGravador>();
  TFrontEnd::Definir(tela);
  // A build that can update itself (the publisher's key compiled in), without an update address: the
  // update fails before anything is downloaded.
  TAtualizacaoMonitor::DoDefinirChavesCompiladas({TChaveTeste::Gerar().PublicaBase64()}, false);
  EXPECT_EQ(TAtualizacaoMonitor().DoAtualizar(), TFimAtualizacao::Falhou);
  TAtualizacaoMonitor::DoRestaurarChavesCompiladas();
  TFrontEnd::Definir(nullptr);
  const auto estado = TEstadoSaude::Ler();
  ASSERT_TRUE(estado);
  const QJsonObject atualizacao = estado->value("atualizacao").toObject();
  EXPECT_EQ(atualizacao.value("fim").toString(), "falhou");
  EXPECT_TRUE(atualizacao.value("mensagem").toString().contains("URL_ATUALIZACAO"))
      << atualizacao.value("mensagem").toString().toStdString();
  EXPECT_EQ(estado->value("ultimo_erro").toString(), atualizacao.value("mensagem").toString());
  EXPECT_FALSE(estado->contains("momento"));
  EXPECT_EQ(TEstadoSaude::ToDiagnostico(estado, 3, QDateTime::currentDateTime()).Situacao,
            TSituacaoSaude::Desconhecida);
}
