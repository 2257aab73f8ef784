/*
 * Launches the simulator as a child process, learns its port from what it prints, and talks to it
 * over blocking sockets. DoIniciar has to succeed before any request, since it sets the port and
 * TLS mode that the URLs and Requisitar read. Requisitar writes one HTTP/1.1 request by hand,
 * collects bytes until the peer closes or the deadline passes, and lets ToResposta split them up.
 * The control calls build a path under /__sim/ and go through Controle, which turns any status but
 * 200 into an exception. Upload alone calls Requisitar itself, because its answer is raw bytes and
 * not JSON.
 */
#include "Teste.Simulador.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <stdexcept>

#ifndef ZELPO_SIM_EXE
#error "ZELPO_SIM_EXE must name the zelpo-platform-sim executable"
#endif

namespace {
[[noreturn]] void Falhar(const QString& aMensagem) {
  throw std::runtime_error(("simulador: " + aMensagem).toStdString());
}

// Parses what was collected even when the exchange was cut short. aFechou tells whether the peer
// closed, which matters only for an answer without Content-Length. Without the blank line that
// ends the headers, Status stays 0 and only Erro is filled in.
TRespostaHttp ToResposta(const QByteArray& aDados, bool aFechou) {
  TRespostaHttp r;
  const int fim = aDados.indexOf("\r\n\r\n");
  if (fim < 0) {
    r.Erro =
        aDados.isEmpty() ? QStringLiteral("conexão encerrada sem resposta") : QStringLiteral("resposta incompleta");
    return r;
  }
  // Splitting at the line feed leaves a carriage return on each line, which trimmed() removes.
  // "HTTP/1.1 200 OK" then gives Versao "HTTP/1.1" and Status 200; a missing or non-numeric status
  // gives 0.
  const QList<QByteArray> linhas = aDados.left(fim).split('\n');
  const QList<QByteArray> statusLinha = linhas.value(0).trimmed().split(' ');
  r.Versao = statusLinha.value(0);
  r.Status = statusLinha.value(1).toInt();
  for (int i = 1; i < linhas.size(); ++i) {
    const QByteArray l = linhas[i].trimmed();
    const int p = l.indexOf(':');
    if (p > 0) r.Cabecalhos.emplace_back(l.left(p).trimmed(), l.mid(p + 1).trimmed());
  }
  r.Corpo = aDados.mid(fim + 4);
  bool temTamanho = false;
  const qint64 tamanho = r.Cabecalho("Content-Length").toLongLong(&temTamanho);
  // With "Content-Length: 10", 7 body bytes give an incomplete answer and the error "7 de 10",
  // while 12 bytes are cut to 10 and count as complete.
  if (temTamanho) {
    r.Completa = r.Corpo.size() >= tamanho;
    r.Corpo.truncate(tamanho);
    if (!r.Completa) r.Erro = QStringLiteral("resposta truncada: %1 de %2 bytes").arg(r.Corpo.size()).arg(tamanho);
  } else {
    // With no announced length, the close of the connection is the only sign that the body has
    // ended.
    r.Completa = aFechou;
  }
  return r;
}
}  // namespace

// The first match wins when a header is repeated; read Cabecalhos directly to see the others.
QByteArray TRespostaHttp::Cabecalho(const QByteArray& aNome) const {
  for (const auto& [nome, valor] : Cabecalhos)
    if (nome.compare(aNome, Qt::CaseInsensitive) == 0) return valor;
  return {};
}

QJsonObject TRespostaHttp::Json() const {
  return QJsonDocument::fromJson(Corpo).object();
}

TSimuladorPlataforma::TSimuladorPlataforma(const QString& aFixtures) {
  // PrazoInicioMs is left out of the list and so keeps its default of 30000.
  DoIniciar({aFixtures, false, {}});
}

TSimuladorPlataforma::TSimuladorPlataforma(const TOpcoes& aOpcoes) {
  DoIniciar(aOpcoes);
}

// Asks the process to end and gives it 10 s, then kills it and waits up to 5 s more. This runs
// before the members are destroyed, so the certificate folder outlives the process that uses it.
TSimuladorPlataforma::~TSimuladorPlataforma() {
  if (!FProcesso || FProcesso->state() == QProcess::NotRunning) return;
  FProcesso->terminate();
  if (!FProcesso->waitForFinished(10000)) {
    FProcesso->kill();
    FProcesso->waitForFinished(5000);
  }
}

QString TSimuladorPlataforma::FixtureMinima() {
  return QStringLiteral(ZELPO_SOURCE_DIR "/tests/platform/fixtures/minima");
}

QString TSimuladorPlataforma::FixtureDemo() {
  return QStringLiteral(ZELPO_SOURCE_DIR "/tools/platform-sim/fixtures/demo");
}

void TSimuladorPlataforma::DoIniciar(const TOpcoes& aOpcoes) {
  // Port 0 lets the system pick a free port, so simulators running side by side do not collide.
  // The number is known only once the process announces it below.
  QStringList argumentos{"--porta", "0", "--host", "127.0.0.1"};
  if (!aOpcoes.Fixtures.isEmpty()) argumentos << "--fixtures" << aOpcoes.Fixtures;
  FTls = aOpcoes.Tls;
  if (FTls) {
    // QTemporaryDir deletes the folder when it is destroyed, hence a member and not a local:
    // Requisitar loads the certificate from it on each TLS request.
    FPastaCertificado = std::make_unique<QTemporaryDir>();
    if (!FPastaCertificado->isValid()) Falhar(QStringLiteral("pasta temporária para o certificado"));
    argumentos << "--gerar-certificado" << FPastaCertificado->path() << "--tls";
  }
  argumentos << aOpcoes.ArgumentosExtras;

  FProcesso = std::make_unique<QProcess>();
  FProcesso->setProgram(QStringLiteral(ZELPO_SIM_EXE));
  FProcesso->setArguments(argumentos);
  // Only standard error is forwarded; standard output must stay readable here, as the port is
  // announced there.
  FProcesso->setProcessChannelMode(QProcess::ForwardedErrorChannel);  // its complaints reach the test log
  FProcesso->start();
  if (!FProcesso->waitForStarted(15000)) Falhar(QStringLiteral("não iniciou: %1").arg(FProcesso->errorString()));

  static const QRegularExpression linha(QStringLiteral("zelpo-platform-sim escutando em https?://[^:]+:(\\d+)"));
  QByteArray saida;
  const QDeadlineTimer prazo(aOpcoes.PrazoInicioMs);
  // Output is accumulated because the announcement may arrive in several pieces, and the whole
  // text is matched again after each one. Waits are capped at 1000 ms, so the deadline and an
  // early exit of the process are looked at regularly.
  while (!prazo.hasExpired()) {
    const QRegularExpressionMatch m = linha.match(QString::fromUtf8(saida));
    if (m.hasMatch()) {
      FPorta = static_cast<quint16>(m.captured(1).toUInt());
      return;
    }
    if (FProcesso->state() == QProcess::NotRunning) break;
    FProcesso->waitForReadyRead(static_cast<int>(qMin<qint64>(prazo.remainingTime(), 1000)));
    saida += FProcesso->readAllStandardOutput();
  }
  saida += FProcesso->readAllStandardOutput();  // it may have ended before we read what it said
  const QString motivo = FProcesso->state() == QProcess::NotRunning
                             ? QStringLiteral("terminou com código %1").arg(FProcesso->exitCode())
                             : QStringLiteral("não anunciou a porta");
  // The destructor does not run when a constructor throws, so the process has to be ended here
  // before Falhar.
  FProcesso->kill();
  FProcesso->waitForFinished(5000);
  Falhar(QStringLiteral("%1; saída: %2").arg(motivo, QString::fromUtf8(saida)));
}

QString TSimuladorPlataforma::Url() const {
  return QStringLiteral("%1://127.0.0.1:%2").arg(FTls ? "https" : "http").arg(FPorta);
}

QString TSimuladorPlataforma::UrlApi() const {
  return Url() + QStringLiteral("/api");
}

QString TSimuladorPlataforma::UrlAtualizacao() const {
  return Url() + QStringLiteral("/atualizacao/global/");
}

QString TSimuladorPlataforma::Certificado() const {
  return FPastaCertificado ? QDir(FPastaCertificado->path()).filePath("cert.pem") : QString();
}

// A single deadline covers connecting, the TLS handshake, writing and reading, so a slow
// connection leaves less time for the answer.
TRespostaHttp TSimuladorPlataforma::Requisitar(const QByteArray& aMetodo, const QString& aAlvo,
                                               const TCabecalhosHttp& aCabecalhos, const QByteArray& aCorpo,
                                               int aTempoLimiteMs) const {
  const QDeadlineTimer prazo(aTempoLimiteMs);
  // Never below 1, because Qt's waitFor calls take -1 as "no time limit".
  const auto restante = [&prazo] { return static_cast<int>(qMax<qint64>(prazo.remainingTime(), 1)); };
  TRespostaHttp r;

  std::unique_ptr<QTcpSocket> socket;
  if (FTls) {
    auto ssl = std::make_unique<QSslSocket>();
    QSslConfiguration config = ssl->sslConfiguration();
    // The certificate is self-signed, so no system authority vouches for it; it is added as an
    // authority for this socket alone and peer verification stays on.
    config.addCaCertificates(Certificado());
    ssl->setSslConfiguration(config);
    ssl->setPeerVerifyName(QStringLiteral("127.0.0.1"));
    ssl->connectToHostEncrypted(QStringLiteral("127.0.0.1"), FPorta);
    if (!ssl->waitForEncrypted(restante())) {
      r.Erro = QStringLiteral("TLS: %1").arg(ssl->errorString());
      return r;
    }
    socket = std::move(ssl);
  } else {
    socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QStringLiteral("127.0.0.1"), FPorta);
    if (!socket->waitForConnected(restante())) {
      r.Erro = QStringLiteral("conexão: %1").arg(socket->errorString());
      return r;
    }
  }

  // The target goes out as given (tests may send what a browser would escape).
  QByteArray pedido = aMetodo + ' ' + aAlvo.toUtf8() + " HTTP/1.1\r\n";
  pedido += "Host: 127.0.0.1:" + QByteArray::number(FPorta) + "\r\n";
  bool temTamanho = false;
  for (const auto& [nome, valor] : aCabecalhos) {
    pedido += nome + ": " + valor + "\r\n";
    temTamanho = temTamanho || nome.compare("Content-Length", Qt::CaseInsensitive) == 0;
  }
  // A length given by the caller wins, even a false one. Otherwise POST and PUT announce their
  // length even when it is 0, while an empty GET or DELETE sends none.
  if (!temTamanho && (!aCorpo.isEmpty() || aMetodo == "POST" || aMetodo == "PUT"))
    pedido += "Content-Length: " + QByteArray::number(aCorpo.size()) + "\r\n";
  // Asks the server to close after answering, which is what ends the read loop below before its
  // deadline.
  pedido += "Connection: close\r\n\r\n";
  pedido += aCorpo;
  socket->write(pedido);
  // A failed write ends the loop but not the call: a server may answer and close before taking the
  // whole body, and that answer is still read.
  while (socket->bytesToWrite() > 0 && !prazo.hasExpired())
    if (!socket->waitForBytesWritten(restante())) break;

  QByteArray dados;
  bool fechou = false;
  // Leaves only when the peer has closed or time is up, not when Content-Length is reached. A
  // complete answer on a connection kept open therefore comes back at the deadline, still with
  // Completa true and Erro empty.
  for (;;) {
    dados += socket->readAll();
    if (socket->state() != QAbstractSocket::ConnectedState) {
      fechou = true;
      break;
    }
    if (prazo.hasExpired()) break;
    if (!socket->waitForReadyRead(restante())) {
      if (socket->state() != QAbstractSocket::ConnectedState ||
          socket->error() == QAbstractSocket::RemoteHostClosedError)
        fechou = true;
      // Bytes that came in together with the close are picked up before leaving.
      dados += socket->readAll();
      if (fechou || prazo.hasExpired()) break;
    }
  }
  r = ToResposta(dados, fechou);
  // Replaces the parser's message, since here the answer is short because time ran out and not
  // because the peer hung up.
  if (!fechou && !r.Completa) r.Erro = QStringLiteral("tempo limite de %1 ms esgotado").arg(aTempoLimiteMs);
  return r;
}

TCabecalhosHttp TSimuladorPlataforma::CabecalhosIdentificacao(const QString& aCnpj, const QString& aDevice,
                                                              const QString& aHash, const QString& aCarga) {
  // X-Token carries the hash in Base64, so "abc" goes out as "YWJj"; the other values go as plain
  // UTF-8.
  TCabecalhosHttp c{{"X-Token", aHash.toUtf8().toBase64()}, {"X-Device", aDevice.toUtf8()}, {"X-Cnpj", aCnpj.toUtf8()}};
  if (!aCarga.isEmpty()) c.emplace_back("X-Carga", aCarga.toUtf8());
  return c;
}

// A connection failure has Status 0 and so raises as well, with r.Erro in the message. A 200 whose
// body is not a JSON object yields an empty object, which callers then see as empty lists or
// strings.
QJsonObject TSimuladorPlataforma::Controle(const QByteArray& aMetodo, const QString& aCaminho, const QByteArray& aCorpo,
                                           const QByteArray& aContentType) const {
  TCabecalhosHttp cabecalhos;
  if (!aCorpo.isEmpty()) cabecalhos.emplace_back("Content-Type", aContentType);
  const TRespostaHttp r = Requisitar(aMetodo, "/__sim/" + aCaminho, cabecalhos, aCorpo);
  if (r.Status != 200)
    Falhar(QStringLiteral("%1 /__sim/%2: %3 %4 %5")
               .arg(QString::fromLatin1(aMetodo), aCaminho)
               .arg(r.Status)
               .arg(r.Erro, QString::fromUtf8(r.Corpo)));
  return r.Json();
}

namespace {
QByteArray ToJson(const QJsonObject& aObj) {
  return QJsonDocument(aObj).toJson(QJsonDocument::Compact);
}
// Makes a value fit for one path segment or query value: "a b/c" becomes "a%20b%2Fc". The result
// is pure ASCII, so the Latin-1 conversion loses nothing.
QString Codificar(const QString& aParte) {
  return QString::fromLatin1(QUrl::toPercentEncoding(aParte));
}
}  // namespace

// Appends "?cnpj=", so aCaminho must not have a query yet. With an empty CNPJ the parameter is
// left out and the choice of company is up to the simulator.
QString TSimuladorPlataforma::ComEmpresa(const QString& aCaminho, const QString& aCnpj) const {
  return aCnpj.isEmpty() ? aCaminho : aCaminho + QStringLiteral("?cnpj=") + Codificar(aCnpj);
}

void TSimuladorPlataforma::Reset() const {
  Controle("POST", "reset");
}

qint64 TSimuladorPlataforma::AdicionarFalha(const QJsonObject& aFalha) const {
  // Returns the first id of the answer, or 0 when there is none. JSON numbers are read as doubles,
  // which hold integers exactly up to 2^53.
  return static_cast<qint64>(Controle("POST", "falhas", ToJson(aFalha)).value("ids").toArray().at(0).toDouble());
}

void TSimuladorPlataforma::LimparFalhas() const {
  Controle("DELETE", "falhas");
}

void TSimuladorPlataforma::LiberarAtrasos() const {
  Controle("POST", "falhas/liberar");
}

QJsonArray TSimuladorPlataforma::Diario(qint64 aDesde) const {
  return Controle("GET", QStringLiteral("diario?desde=%1").arg(aDesde)).value("requisicoes").toArray();
}

QJsonArray TSimuladorPlataforma::Requisicoes(const QString& aMetodo, const QString& aCaminho) const {
  QJsonArray filtradas;
  for (const QJsonValue& v : Diario()) {
    const QJsonObject e = v.toObject();
    if (e.value("metodo").toString() == aMetodo && e.value("caminho").toString() == aCaminho) filtradas.append(e);
  }
  return filtradas;
}

// Looks at the journal before the clock, so a limit of 0 still checks once. A matching request
// from earlier satisfies it at once; call LimparDiario first to wait for a new one.
bool TSimuladorPlataforma::EsperarRequisicao(const QString& aMetodo, const QString& aCaminho,
                                             int aTempoLimiteMs) const {
  const QDeadlineTimer prazo(aTempoLimiteMs);
  while (Requisicoes(aMetodo, aCaminho).isEmpty()) {
    if (prazo.hasExpired()) return false;
    QThread::msleep(20);
  }
  return true;
}

void TSimuladorPlataforma::LimparDiario() const {
  Controle("DELETE", "diario");
}

// The journal holds bodies in Base64, as a JSON string cannot carry arbitrary bytes. An entry
// without a body gives an empty array.
QByteArray TSimuladorPlataforma::CorpoDe(const QJsonObject& aEntrada) {
  return QByteArray::fromBase64(aEntrada.value("corpo_base64").toString().toLatin1());
}

// Headers are journalled as [name, value] pairs, so their order and any repeats survive.
TCabecalhosHttp TSimuladorPlataforma::CabecalhosDe(const QJsonObject& aEntrada) {
  TCabecalhosHttp c;
  for (const QJsonValue& v : aEntrada.value("cabecalhos").toArray()) {
    const QJsonArray par = v.toArray();
    c.emplace_back(par.at(0).toString().toLatin1(), par.at(1).toString().toUtf8());
  }
  return c;
}

QString TSimuladorPlataforma::HashDispositivo(const QString& aCnpj, const QString& aDevice) const {
  const QJsonArray lista =
      Controle("GET", QStringLiteral("dispositivos?cnpj=%1&device=%2").arg(Codificar(aCnpj), Codificar(aDevice)))
          .value("dispositivos")
          .toArray();
  return lista.isEmpty() ? QString() : lista.at(0).toObject().value("hash").toString();
}

QJsonObject TSimuladorPlataforma::DefinirDispositivo(const QString& aCnpj, const QString& aDevice, const QString& aHash,
                                                     bool aPareado) const {
  return Controle("PUT", "dispositivos",
                  ToJson({{"cnpj", aCnpj}, {"device", aDevice}, {"hash", aHash}, {"pareado", aPareado}}));
}

QJsonObject TSimuladorPlataforma::DefinirEmpresa(const QJsonObject& aEmpresa) const {
  return Controle("PUT", "empresas", ToJson(aEmpresa));
}

QJsonArray TSimuladorPlataforma::Empresas() const {
  return Controle("GET", "empresas").value("empresas").toArray();
}

// aRegistro goes into the path unencoded, here and in the other register calls, so it must already
// be a valid path segment.
QJsonArray TSimuladorPlataforma::Registros(const QString& aRegistro, const QString& aCnpj) const {
  return Controle("GET", ComEmpresa("registros/" + aRegistro, aCnpj)).value("registros").toArray();
}

void TSimuladorPlataforma::DefinirRegistros(const QString& aRegistro, const QJsonArray& aLinhas, bool aSubstituir,
                                            const QString& aCnpj) const {
  Controle("PUT", ComEmpresa("registros/" + aRegistro, aCnpj),
           ToJson({{"registros", aLinhas}, {"substituir", aSubstituir}}));
}

void TSimuladorPlataforma::MarcarAlterados(const QString& aRegistro, const QStringList& aUuids,
                                           const QString& aCnpj) const {
  QJsonObject corpo;
  // With no uuids the key is left out and "{}" is sent, which the simulator can tell apart from an
  // empty list.
  if (!aUuids.isEmpty()) corpo.insert("uuids", QJsonArray::fromStringList(aUuids));
  Controle("POST", ComEmpresa("registros/" + aRegistro + "/alterados", aCnpj), ToJson(corpo));
}

QJsonArray TSimuladorPlataforma::Enviados(const QString& aRegistro, const QString& aCnpj) const {
  return Controle("GET", ComEmpresa("enviados/" + aRegistro, aCnpj)).value("registros").toArray();
}

QJsonArray TSimuladorPlataforma::Uploads(const QString& aCnpj) const {
  return Controle("GET", ComEmpresa("uploads", aCnpj)).value("uploads").toArray();
}

QByteArray TSimuladorPlataforma::Upload(int aIndice, const QString& aCnpj) const {
  const TRespostaHttp r = Requisitar("GET", "/__sim/" + ComEmpresa(QStringLiteral("uploads/%1").arg(aIndice), aCnpj));
  if (r.Status != 200) Falhar(QStringLiteral("upload %1: %2 %3").arg(aIndice).arg(r.Status).arg(r.Erro));
  return r.Corpo;
}

QJsonArray TSimuladorPlataforma::Imagens(const QString& aCnpj) const {
  return Controle("GET", ComEmpresa("imagens", aCnpj)).value("imagens").toArray();
}

void TSimuladorPlataforma::DefinirImagem(const QString& aNome, const QByteArray& aBytes, const QString& aCnpj) const {
  Controle("PUT", ComEmpresa("imagens/" + Codificar(aNome), aCnpj), aBytes, "image/jpeg");
}

void TSimuladorPlataforma::DefinirArquivoImagens(const QByteArray& aBytes, const QString& aCnpj) const {
  Controle("PUT", ComEmpresa("arquivo-imagens", aCnpj), aBytes, "application/zip");
}

// Uses the same path as the overload above; the default JSON content type is what marks this body
// as a list of entries and not a finished archive.
void TSimuladorPlataforma::DefinirArquivoImagens(const std::vector<std::pair<QString, QByteArray>>& aEntradas,
                                                 const QString& aCnpj) const {
  QJsonArray entradas;
  for (const auto& [nome, bytes] : aEntradas)
    entradas.append(QJsonObject{{"nome", nome}, {"base64", QString::fromLatin1(bytes.toBase64())}});
  Controle("PUT", ComEmpresa("arquivo-imagens", aCnpj), ToJson({{"entradas", entradas}}));
}

void TSimuladorPlataforma::RemoverArquivoImagens(const QString& aCnpj) const {
  Controle("DELETE", ComEmpresa("arquivo-imagens", aCnpj));
}

void TSimuladorPlataforma::DefinirAtualizacao(const QString& aNome, const QByteArray& aBytes,
                                              const QString& aVersao) const {
  // The query is built by hand because ComEmpresa only adds a CNPJ. Without aVersao no parameter
  // is sent.
  Controle("PUT",
           "atualizacao/" + Codificar(aNome) + (aVersao.isEmpty() ? QString() : "?versao=" + Codificar(aVersao)),
           aBytes, "application/octet-stream");
}

void TSimuladorPlataforma::RemoverAtualizacao(const QString& aNome) const {
  Controle("DELETE", "atualizacao/" + Codificar(aNome));
}

QString TSimuladorPlataforma::DefinirChaveAssinatura(const QByteArray& aChavePem) const {
  return Controle("PUT", "chave-assinatura", aChavePem, "application/x-pem-file").value("publica").toString();
}

void TSimuladorPlataforma::RemoverChaveAssinatura() const {
  Controle("DELETE", "chave-assinatura");
}
