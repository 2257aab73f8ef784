// The self-update against the simulator's update server. The program lives in a scratch folder whose
// "MonitorZELPO" is a small script that starts the stand-in zelpo-monitor-falso, so no test ever replaces
// or restarts a real program.
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSysInfo>
#include <csignal>
#include <cstring>
#include <QThread>
#include <functional>

#include "Atividade.Vaga.h"
#include "Atualizacao.Arquivos.h"
#include "Atualizacao.Monitor.h"
#include "Atualizacao.Vigia.h"
#include "FrontEnd.Gravador.h"
#include "Log.Texto.h"
#include "Sincronizacao.Observador.h"
#include "Teste.Ambiente.h"
#include "Teste.Assinatura.h"
#include "Teste.Proxy.h"
#include "Teste.Simulador.h"
#include "Util.Caminhos.h"
#include "Util.Constantes.h"
#include "Util.Ini.h"
#include "Util.System.h"
#include "Util.PastaPrivada.h"

namespace {

const QString kNome = TArquivosAtualizacao::NomeExecutavel();
const QString kSync = TArquivosAtualizacao::NomeSincronizador();
const QString kCaminhoDownload = QStringLiteral("/atualizacao/global/download.php");
const QString kConfirmacao = QStringLiteral("CONFIRMACAO|Deseja atualizar seu Monitor ?");
const QString kErroBaixar = QStringLiteral("ERRO|Erro ao Atualizar: Error ao baixar atualização");
const QString kSucesso = QStringLiteral("INFORMACAO|Atualizado com sucesso !\r\n\r\nSeu Monitor será reiniciado.");
const QString kBaixando = QStringLiteral("Baixando Atualização ...");
const QString kSemVersaoNova = QStringLiteral("INFORMACAO|Nenhuma versão mais nova disponível");
const QString kIndisponivel = QStringLiteral("INFORMACAO|Atualização automática indisponível nesta versão.");

// A manifest as the release process writes it beside the executables (the simulator signs a stored one):
// each of aArquivos by name, size and SHA-256.
QByteArray Manifesto(const std::vector<std::pair<QString, QByteArray>>& aArquivos, const QString& aVersao = "999.0.0.0",
                     const QString& aPlataforma = QString()) {
  const QString plataforma =
      aPlataforma.isEmpty() ? QSysInfo::kernelType() + '-' + QSysInfo::currentCpuArchitecture() : aPlataforma;
  QStringList arquivos;
  for (const auto& [nome, bytes] : aArquivos)
    arquivos << QStringLiteral("{\"arquivo\":\"%1\",\"tamanho\":%2,\"sha256\":\"%3\"}")
                    .arg(nome)
                    .arg(bytes.size())
                    .arg(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
  return QStringLiteral("{\"plataforma\":\"%1\",\"versao\":\"%2\",\"arquivos\":[%3]}")
      .arg(plataforma, aVersao, arquivos.join(','))
      .toUtf8();
}
const QString kProcessando = QStringLiteral("Processando Atualização ...");
const QString kRevertida = QStringLiteral(
    "A atualização do Monitor foi desfeita: a nova versão não iniciou e a versão anterior foi restaurada.");

class TObservadorContagem : public iSincronizacaoObservador {
 public:
  void DoDesativarAutomatico() override { ++Desativacoes; }
  int Desativacoes = 0;
};

QByteArray Ler(const QString& aArquivo) {
  QFile f(aArquivo);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

void Gravar(const QString& aArquivo, const QByteArray& aBytes, QFile::Permissions aPermissoes) {
  QFile f(aArquivo);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << aArquivo.toStdString();
  f.write(aBytes);
  f.close();
  ASSERT_TRUE(QFile::setPermissions(aArquivo, aPermissoes));
}

const QFile::Permissions kExecutavel = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                       QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
const QFile::Permissions kTodos = kExecutavel | QFile::WriteGroup | QFile::WriteOther;

void DefinirConfig(const QString& aChave, const QString& aValor) {
  TUtilIni::doGravaString(Constantes::SECAO_ZELPO_ONLINE, aChave, aValor);
}

// One store with its program in a folder of its own ("programa", beside the working directory), an
// update server that offers version 2, signed with the key that the settings trust.
struct TCenario {
  TAmbienteTeste Ambiente;
  TSimuladorPlataforma Simulador;
  TChaveTeste Chave = TChaveTeste::Gerar();
  std::shared_ptr<TFrontEndGravador> Tela = std::make_shared<TFrontEndGravador>();
  std::shared_ptr<TObservadorContagem> Observador = std::make_shared<TObservadorContagem>();
  QString Programa = Ambiente.Caminho("programa");
  TArquivosAtualizacao Arquivos = TArquivosAtualizacao::Em(Programa);
  QString Instancia = QStringLiteral("zelpo-teste-%1").arg(QRandomGenerator::global()->generate64(), 0, 16);
  QString Registro = Ambiente.Caminho("versoes.txt");  // which stand-in versions started, in order
  int Encerramentos = 0;

  TCenario() {
    QDir().mkpath(Programa);
    TUtilCaminhos::DefinirDiretorioExecutavel(Programa);
    Gravar(Arquivos.Executavel, Script("v1"), kExecutavel);
    Gravar(Arquivos.Sincronizador, Sincronizador("v1"), kExecutavel);
    DefinirConfig(Constantes::CHAVE_URL_ATUALIZACAO, Simulador.UrlAtualizacao());
    // The publisher's key as a release build carries it compiled in.
    Simulador.DefinirChaveAssinatura(Chave.PemPrivada);
    TAtualizacaoMonitor::DoDefinirChavesCompiladas({Chave.PublicaBase64()}, false);
    Publicar(Script("v2"));
    TFrontEnd::Definir(Tela);
  }
  ~TCenario() {
    TFrontEnd::Definir(nullptr);
    TAtualizacaoMonitor::DoRestaurarChavesCompiladas();
  }

  // A program that starts the stand-in as this version.
  QByteArray Script(const QString& aVersao) const {
    return QStringLiteral("#!/bin/sh\nexec '%1' '%2' '%3' '%4'\n")
        .arg(QStringLiteral(ZELPO_MONITOR_FALSO_EXE), TPastaPrivada::ToEndereco(Instancia), Registro, aVersao)
        .toUtf8();
  }
  // zelpo-sync as this version.
  static QByteArray Sincronizador(const QString& aVersao) { return "#!/bin/sh\necho sync-" + aVersao.toUtf8() + "\n"; }
  // A release: the tray program and zelpo-sync.
  void Publicar(const QByteArray& aExecutavel, const QByteArray& aSincronizador = Sincronizador("v2")) const {
    Simulador.DefinirAtualizacao(kNome, aExecutavel);
    Simulador.DefinirAtualizacao(kSync, aSincronizador);
  }

  TFimAtualizacao Atualizar() {
    return TAtualizacaoMonitor(Observador, [this] { ++Encerramentos; }).DoAtualizar();
  }

  QStringList Caixas() const {
    QStringList lista;
    for (const auto& c : Tela->Caixas()) lista << c.Tipo + QLatin1Char('|') + c.Mensagem;
    return lista;
  }
  QStringList Versoes() const { return QString::fromUtf8(Ler(Registro)).split('\n', Qt::SkipEmptyParts); }

  // Every request-log block written under Log/atualizacao, as lines.
  QStringList LinhasLog() const {
    QStringList linhas;
    const QDir pasta(TLogTexto::ToPastaLog(QStringLiteral("atualizacao")));
    for (const QString& nome : pasta.entryList({"log_ATUALIZACAO_*.txt"}, QDir::Files))
      linhas << QString::fromUtf8(Ler(pasta.filePath(nome))).split(QStringLiteral("\r\n"));
    return linhas;
  }
  // The value of each line of the blocks that starts with aRotulo, in order.
  QStringList Log(const QString& aRotulo) const {
    QStringList valores;
    for (const QString& l : LinhasLog())
      if (l.startsWith(aRotulo)) valores << l.mid(aRotulo.size());
    return valores;
  }
};

// Both programs in place are the old ones, whole and runnable, and nothing else of the update is left.
void EsperarIntacto(const TCenario& c) {
  EXPECT_EQ(Ler(c.Arquivos.Executavel), c.Script("v1"));
  EXPECT_TRUE(QFileInfo(c.Arquivos.Executavel).isExecutable());
  EXPECT_EQ(Ler(c.Arquivos.Sincronizador), TCenario::Sincronizador("v1"));
  EXPECT_TRUE(QFileInfo(c.Arquivos.Sincronizador).isExecutable());
  for (const QString& resto :
       {c.Arquivos.Temporario, c.Arquivos.Backup, c.Arquivos.SincronizadorTemporario, c.Arquivos.SincronizadorBackup})
    EXPECT_FALSE(QFileInfo::exists(resto)) << resto.toStdString();
}

}  // namespace

TEST(Atualizacao, RespostaNaoNaoMudaNada) {
  TCenario c;
  c.Tela->DefinirRespostaConfirmacao(false);
  EXPECT_EQ(c.Atualizar(), TFimAtualizacao::Recusada);
  EXPECT_EQ(c.Caixas(), QStringList{kConfirmacao});
  EXPECT_TRUE(c.Tela->AguardeLinhas().isEmpty());
  EXPECT_EQ(c.Observador->Desativacoes, 0);  // the countdown stays as it was
  EXPECT_TRUE(c.Simulador.Requisicoes("GET", kCaminhoDownload).isEmpty());
  EXPECT_TRUE(c.LinhasLog().isEmpty());
  EsperarIntacto(c);
}

// An installed package: the package manager updates it. One box says so; nothing is asked, downloaded,
// written or stopped, and nothing appears in the data folder.
TEST(Atualizacao, InstalacaoPorPacoteNaoMudaNada) {
  TCenario c;
  const QString marca = TUtilCaminhos::ToMarcaInstalacao(c.Programa + "/");
  ASSERT_TRUE(QDir().mkpath(QFileInfo(marca).path()));
  ASSERT_TRUE(QFile(marca).open(QIODevice::WriteOnly));
  TUtilCaminhos::DefinirDiretorioExecutavel(c.Programa);
  const QString dados = c.Ambiente.Caminho("dados");
  qputenv("MONITORZELPO_PASTA", dados.toUtf8());
  const auto fim = c.Atualizar();
  qunsetenv("MONITORZELPO_PASTA");
  EXPECT_EQ(fim, TFimAtualizacao::PeloPacote);
  EXPECT_EQ(c.Caixas(), QStringList{"INFORMACAO|Esta instalação é atualizada pelo gerenciador de pacotes do sistema."});
  EXPECT_TRUE(c.Tela->AguardeLinhas().isEmpty());
  EXPECT_EQ(c.Observador->Desativacoes, 0);
  EXPECT_TRUE(c.Simulador.Requisicoes("GET", kCaminhoDownload).isEmpty());
  EXPECT_EQ(QDir(c.Programa).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden, QDir::Name),
            (QStringList{QFileInfo(c.Arquivos.Executavel).fileName(), kSync}));
  EXPECT_TRUE(QDir(dados).isEmpty());
  EsperarIntacto(c);
}

TEST(Atualizacao, NadaMudaQuandoADescargaNaoSeProva) {
  struct Caso {
    const char* Nome;
    std::function<void(TCenario&)> Preparar;
    TFimAtualizacao Fim;
    QString Erro;    // the error box; empty: none
    bool Processou;  // the download arrived and the wait window said so
    int Status;      // the block's status line
    QString Motivo;  // the start of the block's failure line; empty: an empty line
  };
  const QString semAssinatura =
      QStringLiteral("Error ao baixar atualização: arquivo %1.manifesto.sig não publicado").arg(kNome);
  const QString naoConfere =
      QStringLiteral("Error ao baixar atualização: a assinatura não confere com a chave do publicador");
  const QString naoConfereManifesto =
      QStringLiteral("Error ao baixar atualização: o arquivo %1 baixado não confere com o manifesto").arg(kNome);
  const QString syncNaoConfere =
      QStringLiteral("Error ao baixar atualização: o arquivo %1 baixado não confere com o manifesto").arg(kSync);
  const QString versaoRecusada = QStringLiteral("Error ao baixar atualização: versão \"%1\" do manifesto recusada");
  // The manifest of a release as the test publishes it by hand.
  const auto publicarManifesto = [](TCenario& c, const QByteArray& aExecutavel, const QByteArray& aSincronizador,
                                    const QString& aVersao = "999.0.0.0", const QString& aPlataforma = QString()) {
    c.Simulador.DefinirAtualizacao(kNome + ".manifesto",
                                   Manifesto({{kNome, aExecutavel}, {kSync, aSincronizador}}, aVersao, aPlataforma));
  };
  const std::vector<Caso> casos = {
      {"404: nenhuma atualização oferecida",
       [](TCenario& c) { c.Simulador.RemoverAtualizacao(kNome); },
       TFimAtualizacao::SemAtualizacao,
       {},
       false,
       404,
       {}},
      {"500",
       [](TCenario& c) {
         c.Simulador.AdicionarFalha({{"caminho", kCaminhoDownload}, {"status", 500}, {"corpo", "erro interno"}});
       },
       TFimAtualizacao::Falhou, kErroBaixar, false, 500, "Error ao baixar atualização"},
      {"assinada com outra chave",
       [](TCenario&) { TAtualizacaoMonitor::DoDefinirChavesCompiladas({TChaveTeste::Gerar().PublicaBase64()}, false); },
       TFimAtualizacao::Falhou, kErroBaixar, true, 200, naoConfere},
      {"manifesto assinado com outra chave",
       [](TCenario& c) {
         c.Simulador.DefinirAtualizacao(kNome + ".manifesto.sig",
                                        TChaveTeste::Gerar().Assinar(Manifesto(
                                            {{kNome, c.Script("v2")}, {kSync, TCenario::Sincronizador("v2")}})));
       },
       TFimAtualizacao::Falhou, kErroBaixar, true, 200, naoConfere},
      {"SHA-256 errado: arquivo alterado depois de assinado",
       [=](TCenario& c) { publicarManifesto(c, c.Script("v10"), TCenario::Sincronizador("v2")); },
       TFimAtualizacao::Falhou, kErroBaixar, true, 200, naoConfereManifesto + " (tamanho"},
      {"SHA-256 errado, mesmo tamanho",
       [=](TCenario& c) {
         QByteArray outro = c.Script("v2");
         outro[outro.size() - 2] = 'X';
         publicarManifesto(c, outro, TCenario::Sincronizador("v2"));
       },
       TFimAtualizacao::Falhou, kErroBaixar, true, 200, naoConfereManifesto + " (sha256"},
      {"zelpo-sync alterado depois de assinado",
       [=](TCenario& c) { publicarManifesto(c, c.Script("v2"), TCenario::Sincronizador("v9")); },
       TFimAtualizacao::Falhou, kErroBaixar, true, 200, syncNaoConfere + " (sha256"},
      {"zelpo-sync que não chega",
       [](TCenario& c) {
         c.Simulador.AdicionarFalha({{"caminho", kCaminhoDownload}, {"consulta", "file=" + kSync}, {"status", 503}});
       },
       TFimAtualizacao::Falhou, kErroBaixar, true, 200,
       QStringLiteral("Error ao baixar atualização: arquivo %1 não publicado (status 503)").arg(kSync)},
      {"manifesto sem zelpo-sync", [](TCenario& c) { c.Simulador.RemoverAtualizacao(kSync); }, TFimAtualizacao::Falhou,
       kErroBaixar, true, 200,
       QStringLiteral("Error ao baixar atualização: o manifesto não traz o arquivo %1").arg(kSync)},
      {"manifesto com um arquivo a mais",
       [](TCenario& c) {
         c.Simulador.DefinirAtualizacao(
             kNome + ".manifesto",
             Manifesto({{kNome, c.Script("v2")}, {kSync, TCenario::Sincronizador("v2")}, {"outro", "x"}}));
       },
       TFimAtualizacao::Falhou, kErroBaixar, true, 200,
       "Error ao baixar atualização: o manifesto traz o arquivo \"outro\" inesperado ou repetido"},
      {"outra plataforma",
       [=](TCenario& c) {
         publicarManifesto(c, c.Script("v2"), TCenario::Sincronizador("v2"), "999.0.0.0", "winnt-arm64");
       },
       TFimAtualizacao::Falhou, kErroBaixar, true, 200,
       "Error ao baixar atualização: o manifesto é de outra plataforma (winnt-arm64"},
      // Versions are four numbers: a fifth would make any release look newer than every four-number one.
      {"versão com cinco números",
       [](TCenario& c) { c.Simulador.DefinirAtualizacao(kNome, c.Script("v2"), "1.0.0.0.0"); }, TFimAtualizacao::Falhou,
       kErroBaixar, true, 200, versaoRecusada.arg("1.0.0.0.0")},
      {"versão com dois números", [](TCenario& c) { c.Simulador.DefinirAtualizacao(kNome, c.Script("v2"), "999.0"); },
       TFimAtualizacao::Falhou, kErroBaixar, true, 200, versaoRecusada.arg("999.0")},
      {"versão com texto", [](TCenario& c) { c.Simulador.DefinirAtualizacao(kNome, c.Script("v2"), "2.0.0.0-beta"); },
       TFimAtualizacao::Falhou, kErroBaixar, true, 200, versaoRecusada.arg("2.0.0.0-beta")},
      {"versão mais antiga", [](TCenario& c) { c.Simulador.DefinirAtualizacao(kNome, c.Script("v2"), "0.9.0.0"); },
       TFimAtualizacao::SemAtualizacao, kSemVersaoNova, true, 200,
       "Nenhuma versão mais nova disponível (oferecida 0.9.0.0"},
      {"mesma versão",
       [](TCenario& c) { c.Simulador.DefinirAtualizacao(kNome, c.Script("v2"), TUtilSystem::ToVersaoCompilada()); },
       TFimAtualizacao::SemAtualizacao, kSemVersaoNova, true, 200, "Nenhuma versão mais nova disponível (oferecida"},
      {"sem assinatura publicada", [](TCenario& c) { c.Simulador.RemoverChaveAssinatura(); }, TFimAtualizacao::Falhou,
       kErroBaixar, true, 200, semAssinatura + " (status 404)"},
      {"assinatura que não chega",
       [](TCenario& c) {
         c.Simulador.AdicionarFalha(
             {{"caminho", kCaminhoDownload}, {"consulta", "file=" + kNome + ".manifesto.sig"}, {"status", 503}});
       },
       TFimAtualizacao::Falhou, kErroBaixar, true, 200, semAssinatura + " (status 503)"},
      {"assinatura que não é Ed25519",
       [](TCenario& c) { c.Simulador.DefinirAtualizacao(kNome + ".manifesto.sig", "curta"); }, TFimAtualizacao::Falhou,
       kErroBaixar, true, 200, "Error ao baixar atualização: a assinatura publicada não tem 64 bytes"},
      // A demo build configured to honour CHAVE_ATUALIZACAO of Config.ini.
      {"sem CHAVE_ATUALIZACAO numa versão que a aceita",
       [](TCenario&) { TAtualizacaoMonitor::DoDefinirChavesCompiladas({}, true); }, TFimAtualizacao::Falhou,
       kErroBaixar, true, 200,
       "Error ao baixar atualização: CHAVE_ATUALIZACAO não configurada na seção [ZELPO_ONLINE] do Config.ini"},
      {"chave privada no lugar da pública",
       [](TCenario& c) {
         TAtualizacaoMonitor::DoDefinirChavesCompiladas({}, true);
         DefinirConfig(Constantes::CHAVE_CHAVE_ATUALIZACAO,
                       QString::fromLatin1(c.Chave.PemPrivada).replace('\n', "\\n"));
       },
       TFimAtualizacao::Falhou, kErroBaixar, true, 200,
       "Error ao baixar atualização: CHAVE_ATUALIZACAO inválida: foi informada uma chave privada"},
      {"descarga truncada",
       [](TCenario& c) {
         c.Simulador.AdicionarFalha({{"caminho", kCaminhoDownload}, {"tipo", "truncado"}});
       },
       TFimAtualizacao::Falhou, "ERRO|Erro ao Atualizar: ", false, 0, "?"},
      {"http para outro computador",
       [](TCenario&) { DefinirConfig(Constantes::CHAVE_URL_ATUALIZACAO, "http://atualizacao.exemplo/global/"); },
       TFimAtualizacao::Falhou,
       "ERRO|Erro ao Atualizar: Endereço de atualização recusado: URL_ATUALIZACAO deve usar https", false, 0,
       "Endereço de atualização recusado"},
      {"ftp", [](TCenario&) { DefinirConfig(Constantes::CHAVE_URL_ATUALIZACAO, "ftp://127.0.0.1/global/"); },
       TFimAtualizacao::Falhou,
       "ERRO|Erro ao Atualizar: Endereço de atualização recusado: URL_ATUALIZACAO deve usar https", false, 0,
       "Endereço de atualização recusado"},
      {"sem URL_ATUALIZACAO", [](TCenario&) { DefinirConfig(Constantes::CHAVE_URL_ATUALIZACAO, ""); },
       TFimAtualizacao::Falhou,
       "ERRO|Erro ao Atualizar: Endereço de atualização não configurado: informe URL_ATUALIZACAO na seção "
       "[ZELPO_ONLINE] do Config.ini",
       false, 0, "Endereço de atualização não configurado"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.Nome);
    TCenario c;
    caso.Preparar(c);
    EXPECT_EQ(c.Atualizar(), caso.Fim);

    const QStringList caixas = c.Caixas();
    ASSERT_EQ(caixas.size(), caso.Erro.isEmpty() ? 1 : 2) << caixas.join(" / ").toStdString();
    EXPECT_EQ(caixas.at(0), kConfirmacao);
    if (!caso.Erro.isEmpty()) {
      EXPECT_TRUE(caixas.at(1).startsWith(caso.Erro)) << caixas.at(1).toStdString();
    }
    const QStringList aguarde =
        caso.Processou ? QStringList{kBaixando, kProcessando, "FECHAR"} : QStringList{kBaixando, "FECHAR"};
    EXPECT_EQ(c.Tela->AguardeLinhas(), aguarde);
    EXPECT_EQ(c.Observador->Desativacoes, 1);  // stopped, and it stays stopped
    EXPECT_EQ(c.Encerramentos, 0);
    EsperarIntacto(c);

    // One block, whatever the outcome.
    EXPECT_EQ(c.Log("Ação:        "), QStringList{"Baixar Atualização"});
    const bool semUrl = caso.Motivo.startsWith("Endereço");
    EXPECT_EQ(c.Log("URL:        "), QStringList{semUrl ? QString() : c.Simulador.UrlAtualizacao() + kNome});
    EXPECT_EQ(c.Log("StatusCode: "), QStringList{QString::number(caso.Status)});
    const QStringList excecao = c.Log("Exception:  ");
    ASSERT_EQ(excecao.size(), 1);
    if (caso.Motivo.isEmpty()) {
      EXPECT_EQ(excecao.at(0), QString());
    } else if (caso.Motivo != "?") {
      EXPECT_TRUE(excecao.at(0).startsWith(caso.Motivo)) << excecao.at(0).toStdString();
    } else {
      EXPECT_FALSE(excecao.at(0).isEmpty());
    }
    // A key in the wrong place is named, never copied into the log.
    EXPECT_FALSE(c.LinhasLog().join('\n').contains(QString::fromLatin1(c.Chave.PemPrivada).section('\n', 1, 1)));
  }
}

TEST(Atualizacao, DuasAtualizacoesSeguidasGuardamSoOBackupDaUltima) {
  TCenario c;
  EXPECT_EQ(c.Atualizar(), TFimAtualizacao::Atualizada);
  EXPECT_EQ(c.Caixas(), (QStringList{kConfirmacao, kSucesso}));
  EXPECT_EQ(c.Tela->AguardeLinhas(), (QStringList{kBaixando, kProcessando, "FECHAR"}));
  EXPECT_EQ(c.Observador->Desativacoes, 1);
  EXPECT_EQ(c.Encerramentos, 1);
  EXPECT_TRUE(TAtualizacaoMonitor::IsReinicioPendente());
  EXPECT_EQ(Ler(c.Arquivos.Executavel), c.Script("v2"));
  EXPECT_EQ(Ler(c.Arquivos.Backup), c.Script("v1"));
  EXPECT_FALSE(QFileInfo::exists(c.Arquivos.Temporario));
  EXPECT_EQ(QFile::permissions(c.Arquivos.Executavel), QFile::permissions(c.Arquivos.Backup));

  c.Publicar(c.Script("v3"));
  EXPECT_EQ(c.Atualizar(), TFimAtualizacao::Atualizada);
  EXPECT_EQ(Ler(c.Arquivos.Executavel), c.Script("v3"));
  EXPECT_EQ(Ler(c.Arquivos.Backup), c.Script("v2"));  // the first update's backup is gone
  EXPECT_EQ(Ler(c.Arquivos.SincronizadorBackup), TCenario::Sincronizador("v2"));
  EXPECT_EQ(c.Encerramentos, 2);

  EXPECT_EQ(c.Log("StatusCode: "), (QStringList{"200", "200"}));
  EXPECT_EQ(c.Log("Exception:  "), (QStringList{"", ""}));
  EXPECT_EQ(c.Log("Enviado:    "), (QStringList{"", ""}));
  // The download as its size and digest, not the program's bytes as text.
  const auto resumo = [](const QByteArray& aBytes) {
    return QStringLiteral("%1 bytes, SHA-256 %2")
        .arg(aBytes.size())
        .arg(QString::fromLatin1(QCryptographicHash::hash(aBytes, QCryptographicHash::Sha256).toHex()));
  };
  EXPECT_EQ(c.Log("Recebido:   "), (QStringList{resumo(c.Script("v2")), resumo(c.Script("v3"))}));
  // Only the executable, its manifest, the manifest's signature and zelpo-sync were asked for, each once
  // per update, without identification.
  const QJsonArray pedidos = c.Simulador.Requisicoes("GET", kCaminhoDownload);
  ASSERT_EQ(pedidos.size(), 8);
  const QStringList arquivos = {kNome, kNome + ".manifesto", kNome + ".manifesto.sig", kSync};
  for (int i = 0; i < 8; ++i) {
    const QJsonObject p = pedidos.at(i).toObject();
    EXPECT_TRUE(p.value("alvo").toString().endsWith("download.php?file=" + arquivos.at(i % 4)));
    for (const auto& [nome, valor] : TSimuladorPlataforma::CabecalhosDe(p))
      EXPECT_FALSE(nome.startsWith("X-")) << nome.toStdString();
  }
}

TEST(Atualizacao, NovaVersaoQueRespondeFica) {
  TCenario c;
  ASSERT_EQ(c.Atualizar(), TFimAtualizacao::Atualizada);
  const TResultadoReinicio r = TVigiaAtualizacao::DoReiniciar(c.Instancia);
  EXPECT_TRUE(r.Respondeu) << r.Motivo.toStdString();
  EXPECT_FALSE(r.Revertida);
  EXPECT_EQ(c.Versoes(), QStringList{"v2"});
  EXPECT_EQ(Ler(c.Arquivos.Executavel), c.Script("v2"));
  EXPECT_EQ(Ler(c.Arquivos.Backup), c.Script("v1"));
  // zelpo-sync of the same release beside it, never an old one sharing its settings and status.
  EXPECT_EQ(Ler(c.Arquivos.Sincronizador), TCenario::Sincronizador("v2"));
  EXPECT_TRUE(QFileInfo(c.Arquivos.Sincronizador).isExecutable());
  EXPECT_EQ(Ler(c.Arquivos.SincronizadorBackup), TCenario::Sincronizador("v1"));
  EXPECT_FALSE(QFileInfo::exists(c.Arquivos.MarcaReversao));
  TAtualizacaoMonitor::DoAvisarReversao();
  EXPECT_EQ(c.Caixas(), (QStringList{kConfirmacao, kSucesso}));
}

TEST(Atualizacao, NovaVersaoQueNaoSobeEDesfeita) {
  struct Caso {
    const char* Nome;
    QByteArray Programa;
    int PrazoMs;
    QString Motivo;
  };
  const std::vector<Caso> casos = {
      {"termina na hora com erro", "#!/bin/sh\nexit 3\n", TVigiaAtualizacao::PrazoPadraoMs,
       "a nova versão terminou (código 3) antes de responder"},
      {"não responde no prazo", "#!/bin/sh\nexec sleep 60\n", 1500, "a nova versão não respondeu em 1.5 segundos"},
      {"não é um programa", "isto não é um executável\n", TVigiaAtualizacao::PrazoPadraoMs,
       "a nova versão não pôde ser iniciada"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.Nome);
    TCenario c;
    c.Publicar(caso.Programa);
    ASSERT_EQ(c.Atualizar(), TFimAtualizacao::Atualizada);
    ASSERT_EQ(Ler(c.Arquivos.Executavel), caso.Programa);
    ASSERT_EQ(Ler(c.Arquivos.Sincronizador), TCenario::Sincronizador("v2"));

    const TResultadoReinicio r = TVigiaAtualizacao::DoReiniciar(c.Instancia, caso.PrazoMs);
    EXPECT_FALSE(r.Respondeu);
    EXPECT_TRUE(r.Revertida);
    EXPECT_TRUE(r.Motivo.startsWith(caso.Motivo)) << r.Motivo.toStdString();
    EXPECT_EQ(Ler(c.Arquivos.Executavel), c.Script("v1"));
    EXPECT_TRUE(QFileInfo(c.Arquivos.Executavel).isExecutable());
    EXPECT_FALSE(QFileInfo::exists(c.Arquivos.Backup));
    // zelpo-sync goes back with it.
    EXPECT_EQ(Ler(c.Arquivos.Sincronizador), TCenario::Sincronizador("v1"));
    EXPECT_FALSE(QFileInfo::exists(c.Arquivos.SincronizadorBackup));

    // The previous version was started again and is the one that answers.
    EXPECT_TRUE(TVigiaAtualizacao::IsRespondendo(c.Instancia, 15000));
    EXPECT_EQ(c.Versoes(), QStringList{"v1"});

    // Its start tells that the update was rolled back, once.
    TAtualizacaoMonitor::DoAvisarReversao();
    TAtualizacaoMonitor::DoAvisarReversao();
    const QStringList caixas = c.Caixas();
    ASSERT_EQ(caixas.size(), 3);
    EXPECT_EQ(caixas.at(2), "AVISO|" + kRevertida + "\r\n\r\nMotivo: " + r.Motivo);
    EXPECT_FALSE(QFileInfo::exists(c.Arquivos.MarcaReversao));
  }
}

namespace {
// File access of this thread as an unprivileged user while it lives, when the tests run as root (whom a
// folder's permissions do not stop).
class TAcessoComum {
 public:
  static constexpr uid_t Ninguem = 65534;
  static bool IsRoot() { return geteuid() == 0; }
  TAcessoComum() {
    if (!IsRoot()) return;
    setfsgid(Ninguem);
    setfsuid(Ninguem);
  }
  ~TAcessoComum() {
    if (!IsRoot()) return;
    setfsuid(0);
    setfsgid(0);
  }
};

void DoDono(const QString& aArquivo, uid_t aUsuario) {
  if (TAcessoComum::IsRoot()) {
    ASSERT_EQ(chown(QFile::encodeName(aArquivo).constData(), aUsuario, aUsuario), 0);
  }
}
}  // namespace

TEST(Atualizacao, MovimentoQueFalhaDeixaOExecutavelAntigo) {
  struct Caso {
    const char* Nome;
    bool SoRoot;
    std::function<void(TCenario&)> Preparar;
    QString Erro;
  };
  const std::vector<Caso> casos = {
      // A download left from an earlier attempt, in a folder where nothing can be created, deleted or
      // renamed.
      {"pasta somente leitura", false,
       [](TCenario& c) {
         Gravar(c.Arquivos.Temporario, "sobra", kTodos);
         DoDono(c.Arquivos.Temporario, TAcessoComum::Ninguem);
         ASSERT_TRUE(QFile::setPermissions(c.Programa, kExecutavel & ~QFile::WriteOwner));
       },
       "ERRO|Erro ao Atualizar: não foi possível gravar " + kNome + "_temp"},
      // A leftover download of another user in a folder with the sticky bit can be neither deleted nor
      // written through: the new one is never written over it, and the executable stays.
      {"nova versão que não entra no lugar", true,
       [](TCenario& c) {
         Gravar(c.Arquivos.Executavel, c.Script("v1"), kTodos);
         DoDono(c.Arquivos.Executavel, TAcessoComum::Ninguem);
         Gravar(c.Arquivos.Temporario, "sobra", kTodos);
         ASSERT_EQ(chmod(QFile::encodeName(c.Programa).constData(), 01777), 0);
       },
       "ERRO|Erro ao Atualizar: não foi possível gravar " + kNome + "_temp"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.Nome);
    if (caso.SoRoot && !TAcessoComum::IsRoot()) continue;
    TCenario c;
    // The working directory (settings, the activity's lock file) and the log stay writable.
    ASSERT_TRUE(QDir(TLogTexto::ToPastaLog(QString())).mkpath("atualizacao"));
    for (const QString& p :
         {c.Ambiente.Pasta(), TLogTexto::ToPastaLog(QString()), TLogTexto::ToPastaLog("atualizacao")})
      ASSERT_TRUE(QFile::setPermissions(p, kTodos));
    // Config.ini is created owner-only (root's here): opened to the common user, it keeps that mode.
    ASSERT_TRUE(QFile::setPermissions(c.Ambiente.Caminho("Config.ini"), kTodos));
    caso.Preparar(c);

    TFimAtualizacao fim;
    {
      TAcessoComum comum;
      fim = c.Atualizar();
    }
    QFile::setPermissions(c.Programa, kTodos);
    EXPECT_EQ(fim, TFimAtualizacao::Falhou);
    const QStringList caixas = c.Caixas();
    ASSERT_EQ(caixas.size(), 2);
    EXPECT_TRUE(caixas.at(1).startsWith(caso.Erro)) << caixas.at(1).toStdString();
    EXPECT_EQ(Ler(c.Arquivos.Executavel), c.Script("v1"));
    EXPECT_TRUE(QFileInfo(c.Arquivos.Executavel).isExecutable());
    EXPECT_FALSE(QFileInfo::exists(c.Arquivos.Backup));
    EXPECT_EQ(c.Encerramentos, 0);
  }
}

TEST(Atualizacao, NaoAtualizaDuranteUmaRodada) {
  TCenario c;
  TVagaAtividade rodada;  // what a synchronization run or a migration send holds while under way
  ASSERT_TRUE(rodada.IsObtida());
  EXPECT_EQ(c.Atualizar(), TFimAtualizacao::Ocupado);
  EXPECT_EQ(c.Caixas(), QStringList{"AVISO|Aguarde o fim da sincronização ou do envio em andamento para atualizar o "
                                    "Monitor."});
  EXPECT_EQ(c.Observador->Desativacoes, 0);
  EXPECT_TRUE(c.Simulador.Requisicoes("GET", kCaminhoDownload).isEmpty());
  EsperarIntacto(c);
}

namespace {
// Runs aTroca in a child process that is killed (SIGKILL) when it reaches aPasso; true when it was.
bool MorreNoPasso(TArquivosAtualizacao aArquivos, const char* aPasso,
                  const std::function<void(const TArquivosAtualizacao&)>& aTroca) {
  const pid_t filho = fork();
  if (filho == 0) {
    aArquivos.AoPassar = [aPasso](const char* aAtual) {
      if (std::strcmp(aAtual, aPasso) == 0) raise(SIGKILL);
    };
    try {
      aTroca(aArquivos);
    } catch (...) {
    }
    _exit(0);
  }
  int estado = 0;
  waitpid(filho, &estado, 0);
  return WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL;
}

// What the program at aCaminho prints when started ("" when it does not start).
QString Iniciar(const QString& aCaminho) {
  QProcess p;
  p.start(aCaminho, {});
  if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return QString();
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}
}  // namespace

// A power cut or a kill at any step of the swap, replayed step by step: there is always an executable at
// each program's path, whole, that starts (the old one or the new one), and a restore killed midway leaves
// one too.
TEST(Atualizacao, MorteEmCadaPassoDaTrocaDeixaUmProgramaQueInicia) {
  const QByteArray v1 = "#!/bin/sh\necho v1\n";
  const QByteArray v2 = "#!/bin/sh\necho v2\n";
  const QByteArray s1 = "#!/bin/sh\necho s1\n";
  const QByteArray s2 = "#!/bin/sh\necho s2\n";
  const auto instalar = [&](const TArquivosAtualizacao& a) {
    a.DoGravarTemporarios(v2, s2);
    a.DoInstalar();
  };
  QStringList passos;
  for (const char* passo : {"temporario-apagado", "temporario-criado", "temporario-escrito", "temporario-gravado",
                            "temporario-executavel", "backup-guardado", "executavel-substituido"})
    passos << passo << QStringLiteral("sincronizador-") + passo;
  passos << "instalado";
  for (const QString& passo : passos) {
    SCOPED_TRACE(passo.toStdString());
    TAmbienteTeste amb;
    const TArquivosAtualizacao arquivos = TArquivosAtualizacao::Em(amb.Pasta());
    Gravar(arquivos.Executavel, v1, kExecutavel);
    Gravar(arquivos.Sincronizador, s1, kExecutavel);
    // A link planted at a download's name is replaced, never written through.
    const QString alvo = amb.Caminho("alvo");
    ASSERT_TRUE(QFile::link(alvo, arquivos.Temporario));
    ASSERT_TRUE(QFile::link(alvo, arquivos.SincronizadorTemporario));

    ASSERT_TRUE(MorreNoPasso(arquivos, passo.toUtf8().constData(), instalar));
    const QString versao = Iniciar(arquivos.Executavel);
    EXPECT_TRUE(versao == "v1" || versao == "v2") << versao.toStdString();
    const QString sincronizador = Iniciar(arquivos.Sincronizador);
    EXPECT_TRUE(sincronizador == "s1" || sincronizador == "s2") << sincronizador.toStdString();
    EXPECT_FALSE(QFileInfo::exists(alvo));
    if (versao == "v2") {
      EXPECT_EQ(Iniciar(arquivos.Backup), "v1");
      EXPECT_EQ(sincronizador, "s2");  // the tray program's rename comes last
    }
  }
  for (const char* passo : {"backup-restaurado", "sincronizador-backup-restaurado"}) {
    SCOPED_TRACE(passo);
    TAmbienteTeste amb;
    const TArquivosAtualizacao arquivos = TArquivosAtualizacao::Em(amb.Pasta());
    Gravar(arquivos.Executavel, v1, kExecutavel);
    Gravar(arquivos.Sincronizador, s1, kExecutavel);
    instalar(arquivos);
    ASSERT_EQ(Iniciar(arquivos.Executavel), "v2");
    ASSERT_EQ(Iniciar(arquivos.Sincronizador), "s2");
    ASSERT_TRUE(MorreNoPasso(arquivos, passo, [](const TArquivosAtualizacao& a) { a.DoRestaurarBackup(); }));
    EXPECT_EQ(Iniciar(arquivos.Executavel), "v1");
  }
}

// When the tray program cannot take its place, zelpo-sync, already replaced, goes back too: the two are
// always of one release. One the update would have brought where there was none is taken away again.
TEST(Atualizacao, TrocaQueFalhaNoMonitorDevolveOZelpoSync) {
  for (const bool haviaSincronizador : {true, false}) {
    SCOPED_TRACE(haviaSincronizador ? "com zelpo-sync" : "sem zelpo-sync");
    TAmbienteTeste amb;
    TArquivosAtualizacao arquivos = TArquivosAtualizacao::Em(amb.Pasta());
    Gravar(arquivos.Executavel, "#!/bin/sh\necho v1\n", kExecutavel);
    if (haviaSincronizador) Gravar(arquivos.Sincronizador, "#!/bin/sh\necho s1\n", kExecutavel);
    arquivos.DoGravarTemporarios("#!/bin/sh\necho v2\n", "#!/bin/sh\necho s2\n");
    // The tray program's download vanishes after zelpo-sync took its place: its rename fails.
    arquivos.AoPassar = [&](const char* aPasso) {
      if (std::strcmp(aPasso, "sincronizador-executavel-substituido") == 0) QFile::remove(arquivos.Temporario);
    };
    EXPECT_THROW(arquivos.DoInstalar(), std::exception);
    EXPECT_EQ(Iniciar(arquivos.Executavel), "v1");
    if (haviaSincronizador)
      EXPECT_EQ(Iniciar(arquivos.Sincronizador), "s1");
    else
      EXPECT_FALSE(QFileInfo::exists(arquivos.Sincronizador));
  }
}

// Each download is written for its owner only until it is whole, then given its program's permissions.
TEST(Atualizacao, TemporarioSoDoDonoAteFicarInteiro) {
  TAmbienteTeste amb;
  TArquivosAtualizacao arquivos = TArquivosAtualizacao::Em(amb.Pasta());
  Gravar(arquivos.Executavel, "#!/bin/sh\necho v1\n", kExecutavel);
  Gravar(arquivos.Sincronizador, "#!/bin/sh\necho s1\n", kExecutavel);
  QFile::Permissions durante, duranteSincronizador;
  arquivos.AoPassar = [&](const char* aPasso) {
    if (std::strcmp(aPasso, "temporario-escrito") == 0) durante = QFile::permissions(arquivos.Temporario);
    if (std::strcmp(aPasso, "sincronizador-temporario-escrito") == 0)
      duranteSincronizador = QFile::permissions(arquivos.SincronizadorTemporario);
  };
  arquivos.DoGravarTemporarios("#!/bin/sh\necho v2\n", "#!/bin/sh\necho s2\n");
  const auto outros =
      QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
  EXPECT_EQ(durante & outros, QFile::Permissions());
  EXPECT_EQ(duranteSincronizador & outros, QFile::Permissions());
  EXPECT_EQ(QFile::permissions(arquivos.Temporario), QFile::permissions(arquivos.Executavel));
  EXPECT_EQ(QFile::permissions(arquivos.SincronizadorTemporario), QFile::permissions(arquivos.Sincronizador));
}

// When the old executable cannot be put back, the watcher still leaves one version running (the backup,
// started where it is) and the next start says so.
TEST(Atualizacao, SemComoRestaurarIniciaOBackupEAvisa) {
  TCenario c;
  ASSERT_EQ(c.Atualizar(), TFimAtualizacao::Atualizada);
  // Something that is neither a program nor replaceable took the executable's name.
  ASSERT_TRUE(QFile::remove(c.Arquivos.Executavel));
  ASSERT_TRUE(QDir().mkpath(c.Arquivos.Executavel + "/preso"));

  const TResultadoReinicio r = TVigiaAtualizacao::DoReiniciar(c.Instancia);

  EXPECT_FALSE(r.Respondeu);
  EXPECT_FALSE(r.Revertida);
  EXPECT_TRUE(TVigiaAtualizacao::IsRespondendo(c.Instancia, 15000));
  EXPECT_EQ(c.Versoes(), QStringList{"v1"});
  TAtualizacaoMonitor::DoAvisarReversao();
  const QStringList caixas = c.Caixas();
  ASSERT_EQ(caixas.size(), 3);
  EXPECT_TRUE(caixas.at(2).contains("a versão anterior não foi restaurada")) << caixas.at(2).toStdString();
  EXPECT_TRUE(caixas.at(2).endsWith("iniciada: " + kNome + "_bkp")) << caixas.at(2).toStdString();
}

// Whoever can edit Config.ini must not choose the code the program runs: a build trusts only the
// publisher's keys compiled in, and logs that it ignored CHAVE_ATUALIZACAO. This build, configured by
// default, has none: it does not update itself, whatever Config.ini holds.
TEST(Atualizacao, ChaveDoConfigIniSoNumaVersaoQueAPermite) {
  {
    SCOPED_TRACE("a versão padrão, com a chave que assinou no Config.ini");
    TCenario c;
    TAtualizacaoMonitor::DoRestaurarChavesCompiladas();
    DefinirConfig(Constantes::CHAVE_CHAVE_ATUALIZACAO, c.Chave.PublicaBase64());
    EXPECT_EQ(c.Atualizar(), TFimAtualizacao::Indisponivel);
    EXPECT_EQ(c.Caixas(), QStringList{kIndisponivel});
    EXPECT_TRUE(c.Tela->AguardeLinhas().isEmpty());
    EXPECT_EQ(c.Observador->Desativacoes, 0);
    EXPECT_TRUE(c.Simulador.Requisicoes("GET", kCaminhoDownload).isEmpty());
    EsperarIntacto(c);
  }
  {
    SCOPED_TRACE("Config.ini com outra chave, com a chave do publicador fixada");
    TCenario c;
    const TChaveTeste outra = TChaveTeste::Gerar();
    TAtualizacaoMonitor::DoDefinirChavesCompiladas({outra.PublicaBase64(), c.Chave.PublicaBase64()}, false);
    DefinirConfig(Constantes::CHAVE_CHAVE_ATUALIZACAO, outra.PublicaBase64());
    EXPECT_EQ(c.Atualizar(), TFimAtualizacao::Atualizada);
    EXPECT_EQ(Ler(c.Arquivos.Executavel), c.Script("v2"));
    EXPECT_TRUE(c.LinhasLog().join('\n').contains("CHAVE_ATUALIZACAO do Config.ini ignorada"));
  }
  {
    SCOPED_TRACE("Config.ini com a chave que assinou, fixada outra");
    TCenario c;
    TAtualizacaoMonitor::DoDefinirChavesCompiladas({TChaveTeste::Gerar().PublicaBase64()}, false);
    DefinirConfig(Constantes::CHAVE_CHAVE_ATUALIZACAO, c.Chave.PublicaBase64());
    EXPECT_EQ(c.Atualizar(), TFimAtualizacao::Falhou);
    EsperarIntacto(c);
  }
}

// Another program on the watcher's socket is not the new version answering: the watcher asks the socket
// who is at the other end, sees a process it did not start, and goes back to the previous version.
TEST(Atualizacao, OutroProcessoNoSocketNaoContaComoResposta) {
  TCenario c;
  c.Publicar("#!/bin/sh\nexec sleep 60\n");  // the new version never takes the socket
  ASSERT_EQ(c.Atualizar(), TFimAtualizacao::Atualizada);
  QProcess intruso;
  intruso.start(QStringLiteral(ZELPO_MONITOR_FALSO_EXE),
                {TPastaPrivada::ToEndereco(c.Instancia), c.Ambiente.Caminho("intruso.txt"), "intruso"});
  ASSERT_TRUE(intruso.waitForStarted());
  // Listening once it has written its line.
  for (int i = 0; i < 500 && !QFileInfo::exists(c.Ambiente.Caminho("intruso.txt")); ++i) QThread::msleep(10);

  const TResultadoReinicio r = TVigiaAtualizacao::DoReiniciar(c.Instancia, 2000);
  EXPECT_FALSE(r.Respondeu);
  EXPECT_TRUE(r.Revertida);
  EXPECT_TRUE(r.Motivo.startsWith("a nova versão não respondeu")) << r.Motivo.toStdString();
  intruso.kill();
  intruso.waitForFinished();
  EXPECT_TRUE(TVigiaAtualizacao::IsRespondendo(c.Instancia, 15000));  // the restored one
}

// The download goes through the proxy of the settings like every other request.
TEST(Atualizacao, DescargaPeloProxy) {
  TProxyTeste proxy;
  TCenario c;
  DefinirConfig(Constantes::CHAVE_PROXY, proxy.Endereco());
  ASSERT_EQ(c.Atualizar(), TFimAtualizacao::Atualizada) << c.Caixas().join('\n').toStdString();
  EXPECT_EQ(Ler(c.Arquivos.Executavel), c.Script("v2"));
  const QStringList descargas = proxy.Pedidos().filter(
      QStringLiteral("GET http://127.0.0.1:%1%2").arg(c.Simulador.Porta()).arg(kCaminhoDownload));
  // the executable, its manifest, the signature and zelpo-sync
  EXPECT_EQ(descargas.size(), 4) << proxy.Log().toStdString();
}
