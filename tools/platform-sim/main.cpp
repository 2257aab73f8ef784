// zelpo-platform-sim: plays the ZELPO Online platform on loopback for tests and the demo.
#include <openssl/ssl.h>
#include <pthread.h>
#include <signal.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <memory>

#include "Sim.Assinatura.h"
#include "Sim.Certificado.h"
#include "Sim.Estado.h"
#include "Sim.Servidor.h"
#include "Sim.Simulador.h"

namespace {
// Returns the exit code 2 so that main can report and leave in a single return statement.
int Falhar(const QString& aMensagem) {
  std::fprintf(stderr, "zelpo-platform-sim: %s\n", qPrintable(aMensagem));
  // Also where launchers wait for the start line, so that they can report why there is none.
  std::printf("zelpo-platform-sim falhou: %s\n", qPrintable(aMensagem));
  std::fflush(stdout);
  return 2;
}

QString ToUrl(bool aTls, const QString& aHost, quint16 aPorta) {
  const QString host = aHost.contains(':') ? QStringLiteral("[%1]").arg(aHost) : aHost;
  return QStringLiteral("%1://%2:%3").arg(aTls ? "https" : "http", host).arg(aPorta);
}
}  // namespace

int main(int argc, char** argv) {
  // Stop signals are taken by the main thread with sigwait: block them before any thread starts so
  // that every thread inherits the mask. A client that hangs up must not kill us with SIGPIPE.
  sigset_t sinais;
  sigemptyset(&sinais);
  sigaddset(&sinais, SIGINT);
  sigaddset(&sinais, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &sinais, nullptr);
  signal(SIGPIPE, SIG_IGN);

  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName("zelpo-platform-sim");

  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Simulador da plataforma ZELPO Online para testes e demonstração (HTTP na interface local).\n"
      "\n"
      "Exemplo: zelpo-platform-sim --fixtures tools/platform-sim/fixtures/demo --porta 8888\n"
      "  escuta em http://127.0.0.1:8888; a base da plataforma é http://127.0.0.1:8888/api.\n"
      "Com --porta 0 escolhe uma porta livre. Ao iniciar escreve na saída padrão uma linha\n"
      "  \"zelpo-platform-sim escutando em http://127.0.0.1:<porta>\".\n"
      "A API de controle para testes fica em /__sim/ (veja tools/platform-sim/README.md).\n"
      "Encerra com SIGTERM ou SIGINT (Ctrl+C).");
  parser.addHelpOption();
  const QCommandLineOption porta("porta", "Porta TCP (0 = escolher uma livre). Padrão: 8888.", "n", "8888");
  const QCommandLineOption host("host", "Endereço de escuta. Padrão: 127.0.0.1.", "endereco", "127.0.0.1");
  const QCommandLineOption fixtures("fixtures", "Pasta com plataforma.json e os catálogos.", "pasta");
  const QCommandLineOption tls("tls", "Atender em HTTPS (exige --cert e --chave, ou --gerar-certificado).");
  const QCommandLineOption cert("cert", "Certificado do servidor (PEM).", "pem");
  const QCommandLineOption chave("chave", "Chave privada do servidor (PEM).", "pem");
  const QCommandLineOption gerar("gerar-certificado",
                                 "Gera <dir>/cert.pem e <dir>/chave.pem autoassinados (127.0.0.1, ::1, localhost) "
                                 "e termina; com --tls, usa-os e inicia.",
                                 "dir");
  const QCommandLineOption assinatura("chave-assinatura",
                                      "Chave privada Ed25519 (PEM) que assina as atualizações (<arquivo>.sig).", "pem");
  const QCommandLineOption desvio("desvio-relogio",
                                  "Segundos somados ao relógio do cabeçalho Date das respostas (negativo: atrasado).",
                                  "segundos", "0");
  const QCommandLineOption verboso({"v", "verboso"}, "Escreve cada requisição recebida na saída de erros.");
  parser.addOptions({porta, host, fixtures, tls, cert, chave, gerar, assinatura, desvio, verboso});
  // Ends the process itself for --help or an unknown option, so the code below sees only options
  // that were declared.
  parser.process(app);

  QString certificado = parser.value(cert), chavePrivada = parser.value(chave);
  // Generating is the whole job unless --tls is also given; then the new files replace any paths
  // from --cert and --chave.
  if (parser.isSet(gerar)) {
    QString erro;
    if (!SimTls::GerarCertificado(parser.value(gerar), erro)) return Falhar(erro);
    const QDir pasta(parser.value(gerar));
    std::printf("certificado gerado: %s %s\n", qPrintable(pasta.filePath("cert.pem")),
                qPrintable(pasta.filePath("chave.pem")));
    std::fflush(stdout);
    if (!parser.isSet(tls)) return 0;
    certificado = pasta.filePath("cert.pem");
    chavePrivada = pasta.filePath("chave.pem");
  }

  bool ok = false;
  // Negative values are accepted and set the Date header back. The flag is shared with the port
  // conversion below, so it has to be tested before that overwrites it.
  const qint64 desvioRelogio = parser.value(desvio).toLongLong(&ok);
  if (!ok) return Falhar(QStringLiteral("desvio de relógio inválido: %1").arg(parser.value(desvio)));
  const uint numeroPorta = parser.value(porta).toUInt(&ok);
  // toUInt already refuses signs below zero and stray text. The upper bound protects the later
  // cast to quint16, where 65536 would turn into 0 and silently pick a free port.
  if (!ok || numeroPorta > 65535) return Falhar(QStringLiteral("porta inválida: %1").arg(parser.value(porta)));

  // Declared before the server so that it is destroyed after it, because the server keeps only the
  // raw pointer. Without --tls it stays null and the server speaks plain HTTP.
  std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> contexto(nullptr, &SSL_CTX_free);
  if (parser.isSet(tls)) {
    if (certificado.isEmpty() || chavePrivada.isEmpty())
      return Falhar(QStringLiteral("--tls exige --cert e --chave (ou --gerar-certificado)"));
    QString erro;
    contexto.reset(SimTls::CriarContexto(certificado, chavePrivada, erro));
    if (!contexto) return Falhar(erro);
  }

  // Without --fixtures the simulator starts from a default-constructed state.
  TEstado estado;
  if (parser.isSet(fixtures)) {
    // Loading reports problems by throwing; they are turned into the same message and exit code as
    // the other start-up errors.
    try {
      estado = TEstado::Carregar(parser.value(fixtures));
    } catch (const std::exception& e) {
      return Falhar(QString::fromUtf8(e.what()));
    }
  }

  // Must come after the fixtures, whose loading replaces the whole state and would discard a key
  // set earlier.
  if (parser.isSet(assinatura)) {
    QFile arquivo(parser.value(assinatura));
    if (!arquivo.open(QIODevice::ReadOnly))
      return Falhar(QStringLiteral("%1: %2").arg(arquivo.fileName(), arquivo.errorString()));
    estado.ChaveAssinatura = arquivo.readAll();
    QByteArray publica;
    QString erro;
    // Deriving the public key is only a test that the file holds a usable private key, so a bad
    // one stops the start instead of failing at the first signature. The result is not kept.
    if (!SimAssinatura::ToChavePublica(estado.ChaveAssinatura, publica, erro))
      return Falhar(QStringLiteral("%1: %2").arg(arquivo.fileName(), erro));
  }

  // The handler below holds a reference to this object and is called from the server's threads.
  // Declared first, it is destroyed last, after the server has joined them.
  TSimulador simulador(std::move(estado), parser.isSet(verboso));
  TServidor servidor(
      [&simulador](const TRequisicao& aReq, iEspera& aEspera) { return simulador.Atender(aReq, aEspera); });
  // Connection threads read the offset without a lock, so it is fixed before any of them can
  // exist.
  servidor.DefinirDesvioRelogio(desvioRelogio);
  QString erro;
  if (!servidor.Iniciar(parser.value(host), static_cast<quint16>(numeroPorta), contexto.get(), erro))
    return Falhar(erro);

  // Written only once the socket is listening, so a launcher that has read this line can connect.
  // The port comes from the server because --porta 0 leaves the choice to the system.
  std::printf("zelpo-platform-sim escutando em %s\n",
              qPrintable(ToUrl(parser.isSet(tls), parser.value(host), servidor.Porta())));
  // Output to a pipe is buffered, and the process now goes to sleep in sigwait; without the flush
  // the launcher would not see the line.
  std::fflush(stdout);

  int sinal = 0;
  // A stop signal that arrived during start-up has stayed pending because it is blocked, and is
  // taken here at once.
  sigwait(&sinais, &sinal);
  // Joins the server's threads, so the closing line below comes after the last request line.
  servidor.Parar();
  if (parser.isSet(verboso)) std::fprintf(stderr, "zelpo-platform-sim: encerrado (sinal %d)\n", sinal);
  return 0;
}
