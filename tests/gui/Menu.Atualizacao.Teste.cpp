// " Atualizar Monitor" from the window: the question, the countdown stopped for good, the wait window,
// the boxes, and the program asked to end once the new executable is in place. The program's folder is a
// scratch folder, so the test binary is never replaced.
//
// AtualizacaoReal performs a real update of a built MonitorZELPO: the executable in the folder is the
// real program, the one downloaded is the same program built with another version number
// (scripts/verificar-atualizacao builds it and runs this test under Xvfb); the new version is started
// and watched as the program does after an update, and its window's caption, read from the X server,
// shows the new version. Without that build it is skipped.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QToolButton>

#include "Atualizacao.Arquivos.h"
#include "Atualizacao.Monitor.h"
#include "Atualizacao.Vigia.h"
#include "Instancia.Unica.h"
#include "Menu.Contagem.h"
#include "Sistema.Formulario.Aguarde.h"
#include "Teste.Assinatura.h"
#include "Teste.Loja.h"
#include "Teste.Tela.h"
#include "Util.Caminhos.h"
#include "Util.PastaPrivada.h"
#include "Util.System.h"

namespace {

const QFile::Permissions kExecutavel = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                       QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

QByteArray Ler(const QString& aArquivo) {
  QFile f(aArquivo);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

void Gravar(const QString& aArquivo, const QByteArray& aBytes) {
  QFile arquivo(aArquivo);
  EXPECT_TRUE(arquivo.open(QIODevice::WriteOnly));
  arquivo.write(aBytes);
  arquivo.close();
  arquivo.setPermissions(kExecutavel);
}

// A store whose program folder holds aInstalado as "MonitorZELPO" (and aSincronizador as zelpo-sync) and
// whose update server offers aNovo with aSincronizadorNovo, signed with the publisher's key the build
// trusts (given as a release build carries it compiled in).
struct TLojaComAtualizacao {
  TLojaTeste Loja;
  TChaveTeste Chave = TChaveTeste::Gerar();
  TArquivosAtualizacao Arquivos = TArquivosAtualizacao::Atuais();

  TLojaComAtualizacao(const QByteArray& aInstalado, const QByteArray& aNovo,
                      const QByteArray& aSincronizador = "#!/bin/sh\necho sync-v1\n",
                      const QByteArray& aSincronizadorNovo = "#!/bin/sh\necho sync-v2\n") {
    Gravar(Arquivos.Executavel, aInstalado);
    Gravar(Arquivos.Sincronizador, aSincronizador);
    Loja.Gravar("URL_ATUALIZACAO", Loja.Simulador().UrlAtualizacao());
    Loja.Simulador().DefinirChaveAssinatura(Chave.PemPrivada);
    TAtualizacaoMonitor::DoDefinirChavesCompiladas({Chave.PublicaBase64()}, false);
    Loja.Simulador().DefinirAtualizacao(TArquivosAtualizacao::NomeExecutavel(), aNovo);
    Loja.Simulador().DefinirAtualizacao(TArquivosAtualizacao::NomeSincronizador(), aSincronizadorNovo);
  }
  ~TLojaComAtualizacao() { TAtualizacaoMonitor::DoRestaurarChavesCompiladas(); }
};

}  // namespace

namespace {
const QByteArray kV1 = "#!/bin/sh\necho v1\n";
const QByteArray kV2 = "#!/bin/sh\necho v2\n";

// The window open on such a store with the countdown running, " Atualizar Monitor" clicked once with
// the question answered aResposta.
struct TCliqueAtualizar {
  TLojaComAtualizacao Loja{kV1, kV2};
  TTelaTeste Tela;
  TfrmMenu& Janela = Tela.Abrir();
  QSignalSpy Fim{&Janela, &TfrmMenu::EncerramentoSolicitado};

  explicit TCliqueAtualizar(bool aResposta) {
    Janela.DoAtivaTimer();
    Tela.Caixas->Resposta = aResposta;
    Tela.Caixas->Limpar();
    Tela.Achar<QToolButton>("btnMenuAtualizacao")->click();
  }
};
}  // namespace

TEST(AtualizacaoJanela, SimTrocaOExecutavelEPedeOFimDoPrograma) {
  TCliqueAtualizar c(true);
  EXPECT_EQ(c.Tela.Caixas->Mensagens("CONFIRMACAO"), QStringList{"Deseja atualizar seu Monitor ?"});
  EXPECT_EQ(c.Tela.Caixas->Mensagens("INFORMACAO"),
            QStringList{"Atualizado com sucesso !\r\n\r\nSeu Monitor será reiniciado."});
  EXPECT_TRUE(c.Tela.Caixas->Mensagens("ERRO").isEmpty());
  EXPECT_FALSE(TfrmAguarde::frmAguarde()->isVisible());
  EXPECT_FALSE(c.Janela.Contagem()->IsAtivo());  // stopped: the program ends
  EXPECT_EQ(c.Fim.count(), 1);
  EXPECT_EQ(Ler(c.Loja.Arquivos.Executavel), kV2);
  EXPECT_EQ(Ler(c.Loja.Arquivos.Backup), kV1);
  EXPECT_EQ(Ler(c.Loja.Arquivos.Sincronizador), "#!/bin/sh\necho sync-v2\n");
  EXPECT_TRUE(TAtualizacaoMonitor::IsReinicioPendente());

  // The program is ending: the command does nothing more.
  c.Tela.Caixas->Limpar();
  c.Tela.Achar<QToolButton>("btnMenuAtualizacao")->click();
  EXPECT_TRUE(c.Tela.Caixas->Caixas().empty());
}

TEST(AtualizacaoJanela, NaoDeixaTudoComoEstava) {
  TCliqueAtualizar c(false);
  EXPECT_EQ(c.Tela.Caixas->Mensagens("CONFIRMACAO"), QStringList{"Deseja atualizar seu Monitor ?"});
  EXPECT_EQ(c.Tela.Caixas->Caixas().size(), 1u);
  EXPECT_TRUE(c.Janela.Contagem()->IsAtivo());
  EXPECT_EQ(c.Janela.Contagem()->Tag(), 1);
  EXPECT_EQ(c.Fim.count(), 0);
  EXPECT_EQ(Ler(c.Loja.Arquivos.Executavel), kV1);
  EXPECT_TRUE(c.Loja.Loja.Simulador().Requisicoes("GET", "/atualizacao/global/download.php").isEmpty());
}

namespace {
// The titles of the X server's windows (xwininfo), or nothing without a display.
QString TitulosJanelas() {
  QProcess xwininfo;
  xwininfo.start("xwininfo", {"-root", "-tree"});
  if (!xwininfo.waitForFinished(10000)) return {};
  return QString::fromUtf8(xwininfo.readAllStandardOutput());
}

// Ends the program that holds the single instance (the lock file names its process).
void DoEncerrarInstancia(const QString& aNome) {
  QLockFile trava(QDir(TPastaPrivada::Pasta()).filePath(aNome + ".lock"));
  qint64 pid = 0;
  QString host, aplicacao;
  if (!trava.getLockInfo(&pid, &host, &aplicacao) || pid <= 0) return;
  kill(pid_t(pid), SIGTERM);
  // Started by this process (through the watcher), so it is reaped here.
  EsperarAte([&] { return waitpid(pid_t(pid), nullptr, WNOHANG) == pid_t(pid) || kill(pid_t(pid), 0) != 0; }, 30000);
}
}  // namespace

TEST(AtualizacaoReal, NovaVersaoSobeEMostraSuaVersaoNoTitulo) {
  const QString nova = qEnvironmentVariable("ZELPO_MONITOR_NOVO");
  const QString versaoNova = qEnvironmentVariable("ZELPO_MONITOR_NOVO_VERSAO");
  if (nova.isEmpty() || versaoNova.isEmpty() || qEnvironmentVariable("DISPLAY").isEmpty())
    GTEST_SKIP() << "needs scripts/verificar-atualizacao (a MonitorZELPO built as another version, and Xvfb)";
  const QStringList numeros = versaoNova.split('.');
  ASSERT_EQ(numeros.size(), 4);
  const QString titulo = QStringLiteral(":: Monitor ZELPO Online :: [%1]")
                             .arg(TUtilSystem::ToVersaoTexto(numeros[0].toInt(), numeros[1].toInt(), numeros[2].toInt(),
                                                             numeros[3].toInt()));
  ASSERT_NE(TUtilSystem::ToVersaoCompilada(), versaoNova) << "the new build must carry another version";

  // zelpo-sync of this build goes with the new tray program: the release lists both.
  const QByteArray sincronizador = Ler(QStringLiteral(ZELPO_SYNC_EXE));
  TLojaComAtualizacao loja(Ler(QStringLiteral(ZELPO_GUI_EXE)), Ler(nova), sincronizador, sincronizador);
  const QString instancia = TInstanciaUnica::NomePadrao();
  {
    TTelaTeste tela;
    TfrmMenu& janela = tela.Abrir();
    QSignalSpy fim(&janela, &TfrmMenu::EncerramentoSolicitado);
    tela.Achar<QToolButton>("btnMenuAtualizacao")->click();
    ASSERT_EQ(fim.count(), 1) << tela.Caixas->Mensagens("ERRO").join('|').toStdString();
  }
  ASSERT_FALSE(TitulosJanelas().contains(titulo));

  // As the program does once its window is gone.
  const TResultadoReinicio reinicio = TVigiaAtualizacao::DoReiniciar(instancia);
  EXPECT_TRUE(reinicio.Respondeu) << reinicio.Motivo.toStdString();
  EXPECT_FALSE(reinicio.Revertida);
  EXPECT_TRUE(EsperarAte([&] { return TitulosJanelas().contains(titulo); }, 30000)) << TitulosJanelas().toStdString();
  EXPECT_EQ(Ler(loja.Arquivos.Backup), Ler(QStringLiteral(ZELPO_GUI_EXE)));
  DoEncerrarInstancia(instancia);
}
