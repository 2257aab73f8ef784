/*
 * Sets up a store in a scratch folder and runs programs against it as child processes. The
 * constructor copies a model database and writes the settings that lead the child to that copy and
 * to the simulator. Tests then change settings or pair the device, run the executable, and look at
 * the result through SQL or the simulator's journal. SQL helpers open a short-lived connection per
 * call, so no handle on the file stays open between runs. Two process runners exist: one on
 * QProcess, and one on posix_spawn and wait4 for the peak memory.
 */
#include "Teste.Loja.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUuid>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "Conexao.Tipos.h"
#include "Teste.CriarBanco.h"
#include "Util.Criptografia.h"
#include "Util.Ini.h"
#include "Util.System.h"

#ifndef ZELPO_SYNC_EXE
#error "ZELPO_SYNC_EXE must name the zelpo-sync executable"
#endif

const QString TLojaTeste::Cnpj = QStringLiteral("12345678000199");
const QString TLojaTeste::Hash = QStringLiteral("HASHLOJA42");

namespace {
// The empty store is made once per test process with the project's own tool, then copied.
QString ToBancoModelo() {
  // The folder is static so that the model lives until the process ends, when it is removed. If
  // creating the store throws, modelo stays uninitialised and the next call tries again.
  static QTemporaryDir pasta;
  static const QString modelo = [] {
    const QString arquivo = pasta.filePath(QStringLiteral("modelo.db"));
    TCriarBancoTeste::DoCriarLoja(tbSQLite, arquivo);
    return arquivo;
  }();
  return modelo;
}
}  // namespace

TLojaTeste::TLojaTeste(const QString& aFixture) : TLojaTeste(TSimuladorPlataforma::TOpcoes{aFixture, false, {}}) {}

// FAmbiente is declared before FSimulador, so the scratch folder is set up before the simulator
// starts and is removed after it is gone.
TLojaTeste::TLojaTeste(const TSimuladorPlataforma::TOpcoes& aOpcoes) : FSimulador(aOpcoes) {
  if (FSimulador.IsTls()) Gravar("CERTIFICADO_CA", FSimulador.Certificado());
  // QFile::copy does not overwrite, so a loja.db that already exists makes this throw too.
  if (!QFile::copy(ToBancoModelo(), Banco())) throw std::runtime_error("não copiou o banco modelo");
  QFile::setPermissions(Banco(), QFile::ReadOwner | QFile::WriteOwner);
  Gravar("AMBIENTE", "L");
  Gravar("URL_LOCAL", FSimulador.UrlApi());
  Gravar("URL_INTERNET", FSimulador.Url() + "/");
  Gravar("IDENTIFICACAO", Cnpj);
  Gravar("TIPO_BANCO", "2", "CONEXAO");
  Gravar("TIPO_ENGINE", "0", "CONEXAO");
  Gravar("BANCO", Banco(), "CONEXAO");
}

QString TLojaTeste::Banco() const {
  return FAmbiente.Caminho(QStringLiteral("loja.db"));
}

// Latin-1 turns each stored byte into one character, so the bytes can be checked whatever their
// encoding. A file that cannot be opened gives an empty string.
QString TLojaTeste::ConfigIni() const {
  QFile f(FAmbiente.Caminho(QStringLiteral("Config.ini")));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromLatin1(f.readAll());
}

// Both sides must hold the same hash: the simulator gets it in plain form, the store's settings
// get it encrypted.
void TLojaTeste::DoParearDispositivo() {
  FSimulador.DefinirDispositivo(Cnpj, TUtilSystem::ToNomeComputador(), Hash, true);
  Gravar("HASH", TUtilCriptografia::doCriptografar(Hash));
}

void TLojaTeste::Gravar(const QString& aChave, const QString& aValor, const QString& aSecao) {
  TUtilIni::doGravaString(aSecao, aChave, aValor);
}

QString TLojaTeste::Ler(const QString& aChave, const QString& aSecao) const {
  return TUtilIni::doLeString(aSecao, aChave, QString());
}

TSaidaProcesso TLojaTeste::Executar(const QStringList& aArgumentos, const QByteArray& aEntrada) const {
  return ToExecutarZelpoSync(FAmbiente.Pasta(), aArgumentos, aEntrada);
}

namespace {
// Runs aUsar on a connection of its own to the store's file.
template <typename F>
void DoComBanco(const QString& aBanco, F aUsar) {
  // Qt keeps connections in a registry by name; a fresh UUID keeps this one apart from others open
  // in the process.
  const QString nome = QUuid::createUuid().toString();
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
    db.setDatabaseName(aBanco);
    // When the file does not open, aUsar is not called, so callers must start with the value that
    // means failure.
    if (db.open()) aUsar(db);
  }
  // The connection may be removed only after db and the queries on it are destroyed, hence the
  // inner block. aUsar must not keep a query beyond its call.
  QSqlDatabase::removeDatabase(nome);
}
}  // namespace

int TLojaTeste::ContarLinhas(const QString& aTabela) const {
  // The table name becomes part of the SQL text, since a bound parameter cannot stand for a table.
  // A failed query gives -1, which tells it from an empty table's 0.
  const QVariant total = ValorSql(QStringLiteral("SELECT count(*) FROM %1").arg(aTabela));
  return total.isNull() ? -1 : total.toInt();
}

QVariant TLojaTeste::ValorSql(const QString& aSql) const {
  QVariant valor;
  DoComBanco(Banco(), [&](QSqlDatabase& aDb) {
    QSqlQuery q(aDb);
    if (q.exec(aSql) && q.next()) valor = q.value(0);
  });
  return valor;
}

bool TLojaTeste::ExecutarSql(const QStringList& aComandos) const {
  bool ok = false;
  DoComBanco(Banco(), [&](QSqlDatabase& aDb) {
    ok = true;
    // After the first failure the remaining statements are skipped. There is no transaction here,
    // so the earlier ones keep their effect.
    for (const QString& comando : aComandos) ok = ok && QSqlQuery(aDb).exec(comando);
  });
  return ok;
}

QString ToUrlFechada() {
  QTcpServer servidor;
  servidor.listen(QHostAddress::LocalHost, 0);
  // The port the system picked has to be read before close(), because serverPort() gives 0 once
  // the server stops listening.
  const quint16 porta = servidor.serverPort();
  servidor.close();
  return QStringLiteral("http://127.0.0.1:%1/").arg(porta);
}

QStringList ToRequisicoes(const TSimuladorPlataforma& aSimulador) {
  QStringList linhas;
  for (const auto& v : aSimulador.Diario()) {
    const QJsonObject e = v.toObject();
    linhas << e.value("metodo").toString() + " " + e.value("caminho").toString();
  }
  return linhas;
}

TSaidaProcesso ToExecutarProcesso(const QString& aPrograma, const QStringList& aArgumentos, const QString& aPasta,
                                  const QByteArray& aEntrada, const std::optional<QProcessEnvironment>& aAmbiente) {
  QProcess processo;
  processo.setWorkingDirectory(aPasta);
  if (aAmbiente) processo.setProcessEnvironment(*aAmbiente);
  processo.start(aPrograma, aArgumentos);
  TSaidaProcesso saida;
  // A program that does not start leaves Codigo at -1 and both texts empty.
  if (!processo.waitForStarted(30000)) return saida;
  if (!aEntrada.isEmpty()) processo.write(aEntrada);
  // Closing the channel gives the child an end of input once the pending bytes are written; a
  // program that reads to the end would otherwise wait until the time limit.
  processo.closeWriteChannel();
  if (!processo.waitForFinished(300000)) {
    processo.kill();
    processo.waitForFinished();
    saida.Erro = QFileInfo(aPrograma).fileName() + QStringLiteral(" não terminou");
    return saida;
  }
  saida.Codigo = processo.exitStatus() == QProcess::NormalExit ? processo.exitCode() : -1;
  saida.Saida = QString::fromUtf8(processo.readAllStandardOutput());
  saida.Erro = QString::fromUtf8(processo.readAllStandardError());
  return saida;
}

// Output goes to a file rather than a pipe, so the child cannot block on a full pipe while the
// loop below just polls for its end.
TPicoProcesso ToExecutarMedindoPico(const QString& aPrograma, const QStringList& aArgumentos, const QString& aPasta) {
  TPicoProcesso r;
  QTemporaryDir pasta;
  const QByteArray saida = QFile::encodeName(pasta.filePath(QStringLiteral("saida.txt")));
  std::vector<QByteArray> argumentos{QFile::encodeName(aPrograma)};
  for (const QString& a : aArgumentos) argumentos.push_back(a.toLocal8Bit());
  std::vector<char*> argv;
  // These pointers lead into the buffers of argumentos, so that vector must stay unchanged until
  // the spawn.
  for (QByteArray& a : argumentos) argv.push_back(a.data());
  argv.push_back(nullptr);
  const QByteArray diretorio = QFile::encodeName(aPasta);

  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  posix_spawn_file_actions_addopen(&acoes, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&acoes, 1, saida.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // File actions run in the order they were added: stdout must already be the file when stderr is
  // duplicated from it. Both then share one write position and do not overwrite each other.
  posix_spawn_file_actions_adddup2(&acoes, 1, 2);
  posix_spawn_file_actions_addchdir_np(&acoes, diretorio.constData());
  pid_t pid = 0;
  // posix_spawn does not search PATH, and the program is loaded after the change of directory, so
  // a relative aPrograma would be looked up from aPasta.
  const int erro = posix_spawn(&pid, argv[0], &acoes, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&acoes);
  if (erro != 0) return r;

  int estado = 0;
  rusage uso{};
  QElapsedTimer relogio;
  relogio.start();
  pid_t fim = 0;
  // With WNOHANG, 0 means the child still runs. The call that reaps it also fills uso, so the peak
  // comes from the same wait that ends the loop.
  while ((fim = ::wait4(pid, &estado, WNOHANG, &uso)) == 0) {
    if (relogio.elapsed() > 300000) {
      ::kill(pid, SIGKILL);
      fim = ::wait4(pid, &estado, 0, &uso);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (fim != pid) return r;
  // A child ended by a signal, such as the SIGKILL at the time limit, reports -1 but still gives
  // its peak and the output written so far.
  r.Codigo = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
  r.PicoKb = uso.ru_maxrss;
  QFile arquivo(QString::fromLocal8Bit(saida));
  if (arquivo.open(QIODevice::ReadOnly)) r.Saida = QString::fromUtf8(arquivo.readAll());
  return r;
}

TSaidaProcesso ToExecutarZelpoSync(const QString& aPasta, const QStringList& aArgumentos, const QByteArray& aEntrada) {
  return ToExecutarProcesso(QStringLiteral(ZELPO_SYNC_EXE), aArgumentos, aPasta, aEntrada);
}
