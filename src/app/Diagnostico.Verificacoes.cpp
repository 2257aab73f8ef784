/*
 * Runs one fixed sequence of checks over the saved settings, this machine and the platform, and
 * gathers a line for each outcome. TDiagnostico::Executar builds a TExecucao that lives for one
 * run and walks through its steps, which share their findings through its fields: the address, the
 * proxy, the CNPJ read from the database and whether TCP worked. A later step reads what an
 * earlier one left there and reports itself skipped, or falls back, when the value is missing.
 * Each line goes through Registrar, which stores it and hands it to the caller's callback at once.
 * The functions at the end turn the collected lines into text and into a single verdict.
 */
#include "Diagnostico.Verificacoes.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHostInfo>
#include <QLocale>
#include <QNetworkProxy>
#include <QSslCertificate>
#include <QSslSocket>
#include <QStorageInfo>
#include <QTimeZone>
#include <QTimer>
#include <QUrl>

#include "Conexao.Factory.h"
#include "Conta.Configuracao.h"
#include "Dataset.Factory.h"
#include "Dataset.RecordSet.h"
#include "Log.Texto.h"
#include "Plataforma.Cliente.h"
#include "Sql.DML.h"
#include "Util.Cancelamento.h"
#include "Util.Constantes.h"
#include "Util.Criptografia.h"
#include "Util.Http.h"
#include "Util.Ini.h"
#include "Util.Json.h"
#include "Util.Plataforma.h"
#include "Util.Proxy.h"
#include "Util.Relogio.h"
#include "Util.System.h"

namespace {

using TSituacao = TSituacaoVerificacao;
const QString& kOnline = Constantes::SECAO_ZELPO_ONLINE;
const QString& kConexao = Constantes::SECAO_CONEXAO;
// A default no stored value can equal: tells a key that is absent from one stored empty.
const QString kAusente = QStringLiteral("\x01");
constexpr int kTamanhoRotulo = 7;  // "[AVISO]"
constexpr qint64 kMegabyte = 1024LL * 1024;

// A key stored with an empty value counts as present, because the text read back is then "" and
// not kAusente.
bool IsPresente(const QString& aSecao, const QString& aChave) {
  return TUtilIni::doLeString(aSecao, aChave, kAusente) != kAusente;
}

// Either key is enough, even with an empty value; whether the settings really lead to a database
// is left to DoBanco, which connects.
bool IsConexaoConfigurada() {
  return IsPresente(kConexao, QStringLiteral("TIPO_BANCO")) || IsPresente(kConexao, QStringLiteral("BANCO"));
}

// A value decrypted with another key than the one it was written with comes out as arbitrary codes. The
// device hash is printable ASCII; a password may hold accented letters, never control characters.
bool IsLegivel(const QString& aTexto, bool aSoAscii) {
  // The codes 0x7F to 0x9F (DEL and the second control block) are refused in both modes. "ã"
  // (0xE3) passes in a password but not in the hash, where the limit is 0x7E. An empty text is
  // legible, so callers sort out empty values first.
  for (const QChar c : aTexto) {
    const char16_t u = c.unicode();
    if (u < 0x20 || (u >= 0x7F && u <= 0x9F)) return false;
    if (aSoAscii && u > 0x7E) return false;
  }
  return true;
}

// The platform's Date header (RFC 7231: "Fri, 18 Dec 2026 02:18:20 GMT"); invalid when absent or malformed.
QDateTime ToDataHttp(const QString& aValor) {
  // The C locale keeps the day and month names English whatever the system's language. 'GMT' is
  // quoted, so it is matched as plain letters and sets no zone: the result still counts as local
  // time here.
  QDateTime data = QLocale::c().toDateTime(aValor.trimmed(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
  if (!data.isValid()) return {};
  // Puts the zone on without moving the clock digits: 02:18:20 read as local becomes 02:18:20 UTC.
  // Converting with toUTC() instead would shift it by the local offset, and the clock check would
  // report that offset as a deviation.
  data.setTimeZone(QTimeZone::utc());
  return data;
}

// The sign is dropped, so the caller must say which way the clock is off. 119 gives "119 s", 150
// gives (150 + 30) / 60 = "3 min", and 7260 gives "2 h 1 min"; from two hours on the leftover
// seconds are cut, not rounded.
QString ToTextoDuracao(qint64 aSegundos) {
  aSegundos = qAbs(aSegundos);
  if (aSegundos < 120) return QStringLiteral("%1 s").arg(aSegundos);
  // The platform's clock has whole seconds and the request takes some: minutes are rounded.
  if (aSegundos < 2 * 3600) return QStringLiteral("%1 min").arg((aSegundos + 30) / 60);
  return QStringLiteral("%1 h %2 min").arg(aSegundos / 3600).arg((aSegundos % 3600) / 60);
}

class TExecucao {
 public:
  TExecucao(const TDiagnostico::TEvVerificacao& aAoVerificar, std::shared_ptr<TCancelamento> aCancelamento)
      : FAoVerificar(aAoVerificar), FCancelamento(std::move(aCancelamento)) {}

  // The order of the steps is also their data flow. DoConfiguracoes sets FUrlBase, DoBanco sets
  // FCnpjBanco, DoEnderecoEProxy sets the host, the port and the proxy, and DoTcp sets FTcpOk. A
  // step moved ahead of the one that feeds it would skip itself or work with an empty value.
  TResultadoDiagnostico Executar() {
    FResultado.Momento = TRelogio::Agora();
    FTempoLimite = THttpCliente::ToTempoLimitePadrao();
    // Each step in the order of its line; the proxy is worked out first (the network steps go through it)
    // but its line comes after the platform's.
    const std::vector<void (TExecucao::*)()> passos = {
        &TExecucao::DoConfiguracoes, &TExecucao::DoChave, &TExecucao::DoBanco, &TExecucao::DoEnderecoEProxy,
        &TExecucao::DoNomeServidor,  &TExecucao::DoTcp,   &TExecucao::DoTls,   &TExecucao::DoValidacaoERelogio,
        &TExecucao::DoLinhaProxy,    &TExecucao::DoDisco};
    for (const auto passo : passos) {
      // A null token means the run cannot be cancelled. The token is looked at between steps; of
      // the steps, only the validation passes it on to its own request.
      if (FCancelamento && FCancelamento->IsCancelado()) break;
      try {
        (this->*passo)();
      } catch (const std::exception& e) {
        // Each step catches what it expects; anything else still ends as that step's failure.
        Registrar(FPassoAtual, TSituacao::Falha, ToMensagem(e));
      }
    }
    return FResultado;
  }

 private:
  // The line is stored before the callback sees it, so the callback receives the lines in the
  // order of the result. It returns void, which lets a step record its line and leave in one
  // "return Registrar(...)".
  void Registrar(const QString& aNome, TSituacao aSituacao, const QString& aMotivo) {
    TVerificacao v{aNome, aSituacao, aMotivo};
    FResultado.Verificacoes.push_back(v);
    if (FAoVerificar) FAoVerificar(v);
  }

  // The proxy of the platform's connections (NoProxy when none or when PROXY is invalid).
  QNetworkProxy ProxyDasConexoes() const { return FProxyValido ? FProxy : QNetworkProxy(QNetworkProxy::NoProxy); }
  bool IsComProxy() const { return ProxyDasConexoes().type() != QNetworkProxy::NoProxy; }
  QString ToServidor() const { return QStringLiteral("%1:%2").arg(FHost).arg(FPorta); }
  // Starts with a blank and is empty for a direct connection, so the messages append it straight
  // after the server with no separator of their own.
  QString ToSufixoProxy() const {
    return IsComProxy() ? QStringLiteral(" (pelo proxy %1)").arg(TUtilProxy::ToDescricao(ProxyDasConexoes()))
                        : QString();
  }

  // Leaving early here keeps FUrlBase empty, and the name, TCP, TLS, clock and validation steps
  // then report themselves skipped for lack of an address.
  void DoConfiguracoes() {
    FPassoAtual = TDiagnostico::Configuracoes;
    const QString caminho = QDir::toNativeSeparators(TUtilIni::ToCaminhoArquivo());
    if (!QFileInfo::exists(TUtilIni::ToCaminhoArquivo()))
      return Registrar(FPassoAtual, TSituacao::Falha, QStringLiteral("nenhum Config.ini em %1").arg(caminho));
    // A file that exists may still be closed to this user; opening it brings out the system's own
    // reason.
    QFile arquivo(TUtilIni::ToCaminhoArquivo());
    if (!arquivo.open(QIODevice::ReadOnly))
      return Registrar(FPassoAtual, TSituacao::Falha,
                       QStringLiteral("%1 não pôde ser lido: %2").arg(caminho, arquivo.errorString()));
    // What is missing is collected rather than reported at the first hit, so one line names all of
    // it and the user can mend the settings in one go.
    QStringList faltas;
    if (TUtilIni::doLeString(kOnline, Constantes::CHAVE_HASH, QString()).trimmed().isEmpty())
      faltas << QStringLiteral("falta o HASH do dispositivo ([ZELPO_ONLINE])");
    if (!IsConexaoConfigurada()) faltas << QStringLiteral("falta a seção [CONEXAO] (banco de dados da loja)");
    // An address that cannot be worked out is one more item in the list. The reverse matters too:
    // a missing HASH or [CONEXAO] leaves FUrlBase set, so the line fails but the network steps
    // still run.
    try {
      FUrlBase = TUtilPlataforma::ToUrlBase();
    } catch (const std::exception& e) {
      faltas << ToMensagem(e);
    }
    if (!faltas.isEmpty())
      return Registrar(FPassoAtual, TSituacao::Falha, QStringLiteral("%1: %2").arg(caminho, faltas.join("; ")));
    Registrar(FPassoAtual, TSituacao::Ok,
              QStringLiteral("%1 lido e completo (ambiente %2)")
                  .arg(caminho, TUtilIni::doLeString(kOnline, Constantes::CHAVE_AMBIENTE, Constantes::PADRAO_AMBIENTE)
                                    .trimmed()
                                    .toUpper()));
  }

  void DoChave() {
    FPassoAtual = TDiagnostico::Chave;
    try {
      // The key itself is not kept; the call is made only to see whether it raises.
      TUtilCriptografia::ToChave();
    } catch (const std::exception& e) {
      return Registrar(FPassoAtual, TSituacao::Falha, ToMensagem(e));
    }
    struct TSegredo {
      // A reference will do because kOnline and kConexao last as long as the program. A temporary
      // given here would dangle once the list below is built.
      const QString& Secao;
      QString Chave;
      bool SoAscii;
    };
    // The hash is held to printable ASCII, the passwords only to having no control characters. The
    // database password joins the list when TIPO_ENGINE is 0, which is also the default passed for
    // a missing key.
    std::vector<TSegredo> segredos = {{kOnline, Constantes::CHAVE_HASH, true},
                                      {kOnline, Constantes::CHAVE_PROXY_SENHA, false}};
    // Only the first engine stores the database password encrypted.
    if (TUtilIni::doLeInteger(kConexao, QStringLiteral("TIPO_ENGINE"), 0) == 0)
      segredos.push_back({kConexao, QStringLiteral("SENHA"), false});
    QStringList decifrados, problemas;
    for (const TSegredo& s : segredos) {
      const QString gravado = TUtilIni::doLeString(s.Secao, s.Chave, QString()).trimmed();
      // A value that is not stored is neither deciphered nor a problem. With nothing stored at
      // all, the step still passes on the key alone.
      if (gravado.isEmpty()) continue;
      QString valor;
      try {
        valor = TUtilCriptografia::doDescriptografar(gravado);
      } catch (const std::exception&) {
        // The conversion error would quote the stored digits: the key's name says enough.
        problemas << QStringLiteral("%1 não é um valor criptografado válido").arg(s.Chave);
        continue;
      }
      // Decrypting without an error does not prove the key right, so the text is judged as well.
      // Only the key's name goes into either list, never the value.
      if (IsLegivel(valor, s.SoAscii))
        decifrados << s.Chave;
      else
        problemas << QStringLiteral("%1 não decifra em texto legível (gravado com outra chave?)").arg(s.Chave);
    }
    // One bad value fails the whole line, and the message then lists just the problems, not the
    // values that did decipher.
    if (!problemas.isEmpty())
      return Registrar(FPassoAtual, TSituacao::Falha,
                       QStringLiteral("chave configurada, mas %1").arg(problemas.join("; ")));
    Registrar(FPassoAtual, TSituacao::Ok,
              decifrados.isEmpty() ? QStringLiteral("chave configurada; nenhum valor criptografado gravado")
                                   : QStringLiteral("chave configurada; %1 decifrado(s)").arg(decifrados.join(", ")));
  }

  void DoBanco() {
    FPassoAtual = TDiagnostico::Banco;
    // Checked first so that a store with no database settings gets this plain reason and not a
    // connection error.
    if (!IsConexaoConfigurada())
      return Registrar(FPassoAtual, TSituacao::Falha, QStringLiteral("o Config.ini não tem a seção [CONEXAO]"));
    try {
      const std::shared_ptr<iConexao> conexao = TFactoryConexao::New();
      conexao->Conectar();
      const QString sql = TSql::New(conexao->ToTipoBanco())
                              ->Select(QStringLiteral("emp_004"))
                              ->From(QStringLiteral("empresas"))
                              ->Limit(1)
                              ->SQL();
      // The rows are read after Desconectar, so this step relies on the record set holding its
      // data without the connection. A data set that fetched on demand would break it.
      const std::unique_ptr<TRecordSet> linhas = TFactoryDataset::New(conexao)->OpenSQLToCDS(sql);
      conexao->Desconectar();
      if (linhas->IsEmpty())
        return Registrar(FPassoAtual, TSituacao::Falha,
                         QStringLiteral("conectado, mas a tabela empresas não tem nenhuma linha (o CNPJ da loja vem "
                                        "dela)"));
      // Besides proving that the database answers, this keeps the CNPJ for DoValidacaoERelogio. If
      // the step fails before this line the field stays empty, and the validation has only the
      // identification in the settings to go by.
      FCnpjBanco = TUtilSystem::ToClearString(linhas->Fields(0).AsString());
      if (FCnpjBanco.isEmpty())
        return Registrar(FPassoAtual, TSituacao::Falha,
                         QStringLiteral("conectado, mas a linha de empresas não tem CNPJ (emp_004)"));
      Registrar(FPassoAtual, TSituacao::Ok, QStringLiteral("conectado; empresa de CNPJ %1").arg(FCnpjBanco));
    } catch (const std::exception& e) {
      Registrar(FPassoAtual, TSituacao::Falha, ToMensagem(e));
    }
  }

  // The platform's address and the proxy its connections take; the proxy's own line comes later.
  void DoEnderecoEProxy() {
    // Set although no line is recorded here: if something unexpected is raised, Executar files the
    // failure under this name.
    FPassoAtual = TDiagnostico::Proxy;
    if (FUrlBase.isEmpty()) return;
    const QUrl url(FUrlBase);
    FHttps = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    FHost = url.host();
    FPorta = static_cast<quint16>(url.port(FHttps ? 443 : 80));
    try {
      FProxy = TUtilProxy::ToProxy(url);
    } catch (const std::exception& e) {
      // The reason waits in FLinhaProxy for DoLinhaProxy. Meanwhile the connection steps go on
      // without a proxy, so they still tell whether the platform can be reached directly.
      FProxyValido = false;
      FLinhaProxy = TVerificacao{TDiagnostico::Proxy, TSituacao::Falha, ToMensagem(e)};
      return;
    }
    // FLinhaProxy keeps its empty Nome, which DoLinhaProxy reads as "no line".
    if (FProxy.type() == QNetworkProxy::NoProxy) return;
    // Only an HTTP proxy is probed by ToDiagnostico. One of another type is just named here, and
    // how it behaves shows in the TCP and TLS steps, which go through it.
    if (FProxy.type() != QNetworkProxy::HttpProxy) {
      FLinhaProxy = TVerificacao{TDiagnostico::Proxy, TSituacao::Ok,
                                 QStringLiteral("%1, o proxy do sistema").arg(TUtilProxy::ToDescricao(FProxy))};
      return;
    }
    // An empty text means the proxy let the connection through; anything else is the reason it did
    // not.
    const QString motivo = TUtilProxy::ToDiagnostico(FProxy, FHost, FPorta, FTempoLimite);
    FLinhaProxy = motivo.isEmpty() ? TVerificacao{TDiagnostico::Proxy, TSituacao::Ok,
                                                  QStringLiteral("%1 deixa passar a conexão com %2")
                                                      .arg(TUtilProxy::ToDescricao(FProxy), ToServidor())}
                                   : TVerificacao{TDiagnostico::Proxy, TSituacao::Falha, motivo};
  }

  void DoNomeServidor() {
    FPassoAtual = TDiagnostico::NomeServidor;
    if (FUrlBase.isEmpty())
      return Registrar(FPassoAtual, TSituacao::Pulada, QStringLiteral("sem o endereço da plataforma"));
    if (!QHostAddress(FHost).isNull())
      return Registrar(FPassoAtual, TSituacao::Ok, QStringLiteral("%1 é um endereço IP").arg(FHost));
    QHostInfo resposta;
    bool respondeu = false;
    // The lookup is asynchronous; this local loop turns it into a wait that ends with the answer
    // or with the timer, whichever comes first.
    QEventLoop espera;
    QTimer prazo;
    prazo.setSingleShot(true);
    QObject::connect(&prazo, &QTimer::timeout, &espera, &QEventLoop::quit);
    // espera is the context object: once it is destroyed the callback can no longer run, which
    // matters because the callback writes to locals of this method by reference.
    const int id = QHostInfo::lookupHost(FHost, &espera, [&](const QHostInfo& aInfo) {
      resposta = aInfo;
      respondeu = true;
      espera.quit();
    });
    prazo.start(FTempoLimite);
    // If the callback has already run, its quit() came before the loop began and had no effect;
    // exec() would then sit idle until the timer fired.
    if (!respondeu) espera.exec();
    // Both the answer and the timer end the loop, so only this flag tells them apart.
    if (!respondeu) {
      QHostInfo::abortHostLookup(id);
      return Registrar(FPassoAtual, TSituacao::Falha,
                       QStringLiteral("%1 não respondeu em %2 s ao procurar %3")
                           .arg(QStringLiteral("o servidor de nomes (DNS)"))
                           .arg(FTempoLimite / 1000)
                           .arg(FHost));
    }
    if (resposta.error() != QHostInfo::NoError || resposta.addresses().isEmpty()) {
      // Behind a proxy the name is the proxy's to resolve; not finding it here is no fault.
      if (IsComProxy())
        return Registrar(FPassoAtual, TSituacao::Pulada,
                         QStringLiteral("%1 não é resolvido aqui; o proxy %2 o resolve")
                             .arg(FHost, TUtilProxy::ToDescricao(ProxyDasConexoes())));
      return Registrar(FPassoAtual, TSituacao::Falha,
                       QStringLiteral("servidor não encontrado: %1 (%2)").arg(FHost, resposta.errorString()));
    }
    QStringList enderecos;
    // Three addresses at most, to keep the line short for hosts that publish many.
    for (const QHostAddress& a : resposta.addresses().mid(0, 3)) enderecos << a.toString();
    Registrar(FPassoAtual, TSituacao::Ok, QStringLiteral("%1 -> %2").arg(FHost, enderecos.join(", ")));
  }

  void DoTcp() {
    FPassoAtual = TDiagnostico::ConexaoTcp;
    if (FUrlBase.isEmpty())
      return Registrar(FPassoAtual, TSituacao::Pulada, QStringLiteral("sem o endereço da plataforma"));
    QTcpSocket socket;
    // Set even when there is no proxy: a socket left at its default would follow the
    // application-wide proxy, and the check would test another route than the one it reports.
    socket.setProxy(ProxyDasConexoes());
    socket.connectToHost(FHost, FPorta);
    if (!socket.waitForConnected(FTempoLimite)) {
      // Refusal and timeout get wording of their own because they point to different causes; any
      // other error shows Qt's text. The limit is in milliseconds and is shown in whole seconds.
      const QString motivo = socket.error() == QAbstractSocket::ConnectionRefusedError
                                 ? QStringLiteral("conexão recusada por %1%2").arg(ToServidor(), ToSufixoProxy())
                             : socket.error() == QAbstractSocket::SocketTimeoutError
                                 ? QStringLiteral("%1 não respondeu em %2 s%3")
                                       .arg(ToServidor())
                                       .arg(FTempoLimite / 1000)
                                       .arg(ToSufixoProxy())
                                 : QStringLiteral("%1%2: %3").arg(ToServidor(), ToSufixoProxy(), socket.errorString());
      return Registrar(FPassoAtual, TSituacao::Falha, motivo);
    }
    // Only the opening of the connection is tested, so it is dropped at once with nothing sent.
    // FTcpOk then lets DoTls run; without it TLS would wait out the same limit again and repeat
    // the same failure.
    socket.abort();
    FTcpOk = true;
    Registrar(FPassoAtual, TSituacao::Ok, QStringLiteral("%1 aceitou a conexão%2").arg(ToServidor(), ToSufixoProxy()));
  }

  void DoTls() {
    FPassoAtual = TDiagnostico::ConexaoTls;
    if (FUrlBase.isEmpty())
      return Registrar(FPassoAtual, TSituacao::Pulada, QStringLiteral("sem o endereço da plataforma"));
    if (!FHttps)
      return Registrar(FPassoAtual, TSituacao::Pulada,
                       QStringLiteral("não se aplica: o endereço da plataforma é http (%1)").arg(ToServidor()));
    if (!FTcpOk) return Registrar(FPassoAtual, TSituacao::Pulada, QStringLiteral("sem conexão TCP"));
    QSslSocket socket;
    socket.setProxy(ProxyDasConexoes());
    try {
      // Building the configuration may raise, and that is reported as a TLS failure before any
      // connection is tried.
      socket.setSslConfiguration(THttpCliente::ToConfiguracaoTls());
    } catch (const std::exception& e) {
      return Registrar(FPassoAtual, TSituacao::Falha, ToMensagem(e));
    }
    socket.connectToHostEncrypted(FHost, FPorta);
    if (!socket.waitForEncrypted(FTempoLimite)) {
      // The handshake's certificate errors say more than the socket's general text, which is used
      // when there are none, as after a timeout.
      QStringList erros;
      for (const QSslError& e : socket.sslHandshakeErrors()) erros << e.errorString();
      return Registrar(FPassoAtual, TSituacao::Falha,
                       QStringLiteral("cadeia de certificados não aceita por %1: %2")
                           .arg(ToServidor(), erros.isEmpty() ? socket.errorString() : erros.join("; ")));
    }
    // This is a copy, so it stays usable after the connection is aborted on the next line.
    const QSslCertificate certificado = socket.peerCertificate();
    socket.abort();
    const QDateTime vence = certificado.expiryDate().toLocalTime();
    // daysTo counts midnights, not spans of 24 hours: from 23:00 to 01:00 the next day is 1. An
    // expiry date already past gives a negative number.
    const qint64 dias = TRelogio::Agora().daysTo(vence);
    const QString emissor = certificado.issuerDisplayName();
    const QString texto = QStringLiteral("cadeia válida%1; o certificado vence em %2 dia(s) (%3)")
                              .arg(emissor.isEmpty() ? QString() : QStringLiteral(", emitida por %1").arg(emissor))
                              .arg(dias)
                              .arg(vence.toString(QStringLiteral("dd/MM/yyyy")));
    // The limit itself passes: 29 days left is a warning, 30 is not.
    Registrar(FPassoAtual, dias < TDiagnostico::DiasAvisoCertificado ? TSituacao::Aviso : TSituacao::Ok, texto);
  }

  // One validation request serves two lines: its Date header is the platform's clock.
  void DoValidacaoERelogio() {
    FPassoAtual = TDiagnostico::Relogio;
    // Each return in this method records both lines, the clock before the validation, so the list
    // keeps its order and neither line goes missing.
    if (FUrlBase.isEmpty()) {
      Registrar(TDiagnostico::Relogio, TSituacao::Pulada, QStringLiteral("sem o endereço da plataforma"));
      return Registrar(TDiagnostico::Validacao, TSituacao::Pulada, QStringLiteral("sem o endereço da plataforma"));
    }
    QString hash;
    try {
      hash = TContaConfiguracaoIni::New()->ToHash();
    } catch (const std::exception& e) {
      Registrar(TDiagnostico::Relogio, TSituacao::Pulada, QStringLiteral("a validação não foi enviada"));
      return Registrar(TDiagnostico::Validacao, TSituacao::Falha,
                       QStringLiteral("o HASH não pôde ser decifrado: %1").arg(ToMensagem(e)));
    }
    const QString identificacao = TContaConfiguracaoIni::New()->ToIdentificacao();
    // The identification in the settings wins over the CNPJ from the database. With neither, the
    // request still goes out and a refusal says "sem CNPJ".
    const QString cnpj = TUtilSystem::ToClearString(identificacao.isEmpty() ? FCnpjBanco : identificacao);

    TClientePlataforma cliente(hash, cnpj, QStringLiteral("enviadas"), QStringLiteral("log_VALIDA_EMPRESA_"));
    cliente.DoSetCancelamento(FCancelamento);
    cliente.DoSetFalhaLog([](const QString&) {});  // the disk's line tells when the logs cannot be written
    TPedidoPlataforma pedido;
    pedido.Acao = QStringLiteral("Validação de Empresa");
    pedido.Caminho = Constantes::PATH_EMPRESA_VALIDACAO;
    // With a blank hash there is nothing to name as a secret, so the list stays empty; the request
    // is sent all the same and the platform's answer becomes the reason.
    if (!hash.trimmed().isEmpty()) pedido.Segredos = QStringList{hash.trimmed(), cliente.Token()};
    THttpResposta resposta;
    try {
      resposta = cliente.DoEnviar(pedido);
    } catch (const EFalhaPlataforma& e) {
      Registrar(TDiagnostico::Relogio, TSituacao::Pulada, QStringLiteral("sem resposta da plataforma"));
      return Registrar(TDiagnostico::Validacao, TSituacao::Falha, e.Motivo());
    }

    // Read before the status is looked at, because a refusal can carry the platform's time just as
    // well as an acceptance.
    const QDateTime plataforma = ToDataHttp(resposta.Cabecalho(QStringLiteral("Date")));
    if (!plataforma.isValid()) {
      Registrar(TDiagnostico::Relogio, TSituacao::Aviso, QStringLiteral("a plataforma não informou a hora (Date)"));
    } else {
      // Positive means this computer is ahead. With the platform at 12:00:00 and the local clock
      // at 12:06:00 the result is 360, shown as "adiantado 6 min" and above the limit of 300;
      // exactly 300 still passes.
      const qint64 desvio = plataforma.secsTo(TRelogio::Agora());
      const QString sentido = desvio >= 0 ? QStringLiteral("adiantado") : QStringLiteral("atrasado");
      if (qAbs(desvio) > TDiagnostico::DesvioMaximoSegundos)
        Registrar(TDiagnostico::Relogio, TSituacao::Aviso,
                  QStringLiteral("o relógio deste computador está %1 %2 em relação à plataforma (mais de %3 min): "
                                 "acerte a data e a hora")
                      .arg(sentido, ToTextoDuracao(desvio))
                      .arg(TDiagnostico::DesvioMaximoSegundos / 60));
      else
        Registrar(TDiagnostico::Relogio, TSituacao::Ok,
                  QStringLiteral("diferença de %1 em relação à plataforma").arg(ToTextoDuracao(desvio)));
    }

    QString mensagem;
    const TJsonValor json = TJsonValor::Parse(resposta.Texto);
    // m is null both when the body is not a JSON object and when it has no "mensagem"; the whole
    // body is then shown instead. Both texts pass through the client's ToTextoExibivel before they
    // reach a line.
    if (const TJsonValor* m = json.IsObjeto() ? json.Find(QStringLiteral("mensagem")) : nullptr)
      mensagem = cliente.ToTextoExibivel(m->ToValorTexto());
    else
      mensagem = cliente.ToTextoExibivel(resposta.Texto);
    // Only 200 counts as accepted; any other status, even another 2xx, is reported as refused. The
    // texts are filled in by a single arg() call, so a "%1" inside the platform's message is not
    // taken for a placeholder.
    if (resposta.StatusCode == 200)
      Registrar(TDiagnostico::Validacao, TSituacao::Ok,
                QStringLiteral("empresa %1 e dispositivo %2 aceitos: %3")
                    .arg(cnpj, TUtilSystem::ToNomeComputador(), mensagem));
    else
      Registrar(
          TDiagnostico::Validacao, TSituacao::Falha,
          QStringLiteral("recusada pela plataforma (%1) para a empresa %2 e o dispositivo %3: %4")
              .arg(resposta.StatusCode)
              .arg(cnpj.isEmpty() ? QStringLiteral("sem CNPJ") : cnpj, TUtilSystem::ToNomeComputador(), mensagem));
  }

  // Replays the line that DoEnderecoEProxy prepared. If the run is cancelled before this step, the
  // proxy's result is not reported even though it was worked out.
  void DoLinhaProxy() {
    if (FLinhaProxy.Nome.isEmpty()) return;  // no proxy: no line
    Registrar(FLinhaProxy.Nome, FLinhaProxy.Situacao, FLinhaProxy.Motivo);
  }

  void DoDisco() {
    FPassoAtual = TDiagnostico::Disco;
    const QString pastaLog = TLogTexto::ToPastaLog(QString());
    // The folder is made by the first log written; until then its nearest existing parent holds the room.
    QDir pasta(pastaLog);
    while (!pasta.exists() && pasta.cdUp()) {
    }
    const QStorageInfo volume(pasta.absolutePath());
    const QString onde = QDir::toNativeSeparators(pastaLog);
    if (!volume.isValid())
      return Registrar(FPassoAtual, TSituacao::Falha, QStringLiteral("não foi possível ler o volume de %1").arg(onde));
    if (!QFileInfo(pasta.absolutePath()).isWritable())
      return Registrar(FPassoAtual, TSituacao::Falha, QStringLiteral("sem permissão de escrita em %1").arg(onde));
    // This is the room the current user may use, which can be less than what the volume has free.
    const qint64 livres = volume.bytesAvailable();
    const QString texto = QStringLiteral("%1 MB livres para os logs em %2").arg(livres / kMegabyte).arg(onde);
    // Tested from the lowest limit up: 40 MB fails, 50 and 120 MB warn, 200 MB passes. The
    // comparison uses the exact bytes; only the text rounds down to whole MB.
    const TSituacao situacao = livres < TDiagnostico::EspacoMinimoBytes  ? TSituacao::Falha
                               : livres < TDiagnostico::EspacoAvisoBytes ? TSituacao::Aviso
                                                                         : TSituacao::Ok;
    Registrar(FPassoAtual, situacao, texto);
  }

  // A reference, not a copy: the callback passed to TDiagnostico::Executar must outlive this
  // object. It does, since the object is a temporary that ends within that call.
  const TDiagnostico::TEvVerificacao& FAoVerificar;
  std::shared_ptr<TCancelamento> FCancelamento;
  TResultadoDiagnostico FResultado;
  QString FPassoAtual;
  int FTempoLimite = 0;

  QString FUrlBase;  // empty: the settings give none
  QString FHost;
  quint16 FPorta = 0;
  bool FHttps = false;
  // The type is spelled out because a default-built QNetworkProxy means "the application's proxy"
  // rather than none, and IsComProxy would then be true before any proxy was found.
  QNetworkProxy FProxy{QNetworkProxy::NoProxy};
  bool FProxyValido = true;
  TVerificacao FLinhaProxy;  // empty Nome: no proxy in use
  QString FCnpjBanco;
  bool FTcpOk = false;
};

}  // namespace

// Without a default case the compiler can point out a new situation that has no label here; until
// it has one, it shows as "--", like a skipped check.
QString TVerificacao::ToRotulo(TSituacaoVerificacao aSituacao) {
  switch (aSituacao) {
    case TSituacaoVerificacao::Ok:
      return QStringLiteral("OK");
    case TSituacaoVerificacao::Aviso:
      return QStringLiteral("AVISO");
    case TSituacaoVerificacao::Falha:
      return QStringLiteral("FALHA");
    case TSituacaoVerificacao::Pulada:
      break;
  }
  return QStringLiteral("--");
}

QString TVerificacao::ToLinha() const {
  // The negative width aligns to the left: "[OK]" gets three blanks and takes the same seven
  // columns as "[AVISO]".
  return QStringLiteral("%1 %2: %3")
      .arg(QStringLiteral("[%1]").arg(ToRotulo(Situacao)), -kTamanhoRotulo)
      .arg(Nome, Motivo);
}

// A warning denies approval just as a failure does, while a skipped check does not. An empty list,
// as when the run is cancelled before its first step, is not approved either.
bool TResultadoDiagnostico::IsAprovado() const {
  for (const TVerificacao& v : Verificacoes)
    if (v.Situacao == TSituacaoVerificacao::Falha || v.Situacao == TSituacaoVerificacao::Aviso) return false;
  return !Verificacoes.empty();
}

QString TResultadoDiagnostico::ToTexto() const {
  QString texto = QStringLiteral("Diagnóstico do MonitorZELPO %1 em %2, %3\n")
                      .arg(TUtilSystem::ToVersaoCompilada(), TUtilSystem::ToNomeComputador(),
                           Momento.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
  for (const TVerificacao& v : Verificacoes) texto += v.ToLinha() + QLatin1Char('\n');
  return texto;
}

TResultadoDiagnostico TDiagnostico::Executar(const TEvVerificacao& aAoVerificar,
                                             std::shared_ptr<TCancelamento> aCancelamento) {
  return TExecucao(aAoVerificar, std::move(aCancelamento)).Executar();
}
