/*
 * Routes each request to a handler that reads or changes the shared TEstado and builds the answer.
 * Atender picks the handler from path and method. Except for registration, pairing and the update
 * download, handlers first call Identificar, then read headers or body; each of these helpers
 * supplies a ready refusal, which the handler returns before changing anything. A device must be
 * registered, then paired with its hash, before Identificar accepts it. Downloads leave rows and
 * pictures pending; only the confirmation handlers clear that mark.
 */
#include "Sim.Plataforma.h"

#include <QCryptographicHash>
#include <QHash>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QUuid>
#include <optional>

#include "Sim.Assinatura.h"
#include "Sim.Multipart.h"
#include "Sim.Registros.h"
#include "Sim.Zip.h"

namespace {
const QString KApi = QStringLiteral("/api/");

TResposta MetodoNaoPermitido() {
  return TResposta::Mensagem(405, QStringLiteral("Método não permitido"));
}

QByteArray ToJsonCompacto(const QJsonObject& aObj) {
  return QJsonDocument(aObj).toJson(QJsonDocument::Compact);
}

// Parses a JSON object body; false with the 400 answer in aErro.
bool LerObjeto(const TRequisicao& aReq, QJsonObject& aObj, TResposta& aErro) {
  QJsonParseError erro;
  const QJsonDocument doc = QJsonDocument::fromJson(aReq.Corpo, &erro);
  // An empty body is a parse error too, and a valid document whose top level is an array is
  // refused the same way.
  if (erro.error != QJsonParseError::NoError || !doc.isObject()) {
    aErro = TResposta::Mensagem(400, QStringLiteral("JSON inválido"));
    return false;
  }
  aObj = doc.object();
  return true;
}

// Parses a {"registros":[...]} body; false with the 400 answer in aErro.
bool LerRegistros(const TRequisicao& aReq, QJsonArray& aRegistros, TResposta& aErro) {
  QJsonObject corpo;
  if (!LerObjeto(aReq, corpo, aErro)) return false;
  // A missing key reads as undefined and fails here like a wrong type; an empty array passes and
  // simply gives the caller no rows.
  if (!corpo.value("registros").isArray()) {
    aErro = TResposta::Mensagem(400, QStringLiteral("\"registros\" deve ser um array"));
    return false;
  }
  aRegistros = corpo.value("registros").toArray();
  return true;
}

// The device token travels as Base64, possibly wrapped with CR LF every 76 characters.
bool DecodificarToken(const QByteArray& aToken, QString& aHash) {
  QByteArray limpo;
  // LerRequisicao keeps the line breaks of a folded header, and the decoder below aborts on any
  // character outside the alphabet, so blanks and breaks must go first.
  for (char c : aToken)
    if (c != '\r' && c != '\n' && c != ' ' && c != '\t') limpo += c;
  const auto r = QByteArray::fromBase64Encoding(limpo, QByteArray::AbortOnBase64DecodingErrors);
  if (!r) return false;
  aHash = QString::fromUtf8(*r);
  return true;
}

// Keeps the kind the row had: a numeric "sistema_codigo" stays a number, a text one stays text.
QJsonValue ToSistemaCodigo(const QJsonValue& aOriginal, const QJsonValue& aConfirmado) {
  const QString texto = ToTextoJson(aConfirmado);
  // With a numeric original, a confirmed text of 42 is stored as the number 42, while "A1" does
  // not convert and stays text. A row that had no value yet takes the text form.
  if (aOriginal.isDouble()) {
    bool ok = false;
    const qint64 n = texto.toLongLong(&ok);
    if (ok) return QJsonValue(static_cast<double>(n));
  }
  return QJsonValue(texto);
}

// Accepts a single path component only. Refusing a leading dot covers "." and ".." as well as
// hidden names; both slash kinds are refused whatever the host system.
bool IsNomeArquivoSeguro(const QString& aNome) {
  return !aNome.isEmpty() && !aNome.startsWith('.') && !aNome.contains('/') && !aNome.contains('\\') &&
         !aNome.contains(QChar(0));
}
}  // namespace

QString TPlataforma::ToNovoHash() {
  static const char alfabeto[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  QString hash;
  // The alphabet has 26 letters and 10 digits, so bounded(36) gives indexes 0 to 35 and never
  // reaches the terminating null. Keep the bound in step with the string.
  for (int i = 0; i < 16; ++i) hash += QLatin1Char(alfabeto[QRandomGenerator::system()->bounded(36)]);
  return hash;
}

// Compares exact routes first and register names last. A known path with an unsupported method
// gets 405, an unknown path 404.
TResposta TPlataforma::Atender(const TRequisicao& aReq) {
  const QString caminho = aReq.Caminho();
  const QByteArray metodo = aReq.Metodo.toUpper();

  if (!caminho.startsWith(KApi)) {
    // Any directory may precede the file name, but a path under "/api/" never gets here, so
    // "/api/download.php" ends in a 404.
    if (caminho.endsWith(QLatin1String("/download.php")))
      return metodo == "GET" ? DoBaixarAtualizacao(aReq) : MetodoNaoPermitido();
    return TResposta::Mensagem(404, QStringLiteral("Caminho não encontrado"));
  }
  const QString rota = caminho.mid(KApi.size());

  if (rota == QLatin1String("empresa/validacao")) return metodo == "GET" ? DoValidacao(aReq) : MetodoNaoPermitido();
  if (rota == QLatin1String("dispositivos/add"))
    return metodo == "POST" ? DoCadastroDispositivo(aReq) : MetodoNaoPermitido();
  if (rota == QLatin1String("dispositivos/pareamento"))
    return metodo == "POST" ? DoPareamento(aReq) : MetodoNaoPermitido();
  if (rota == QLatin1String("carga/alterar-status"))
    return metodo == "PUT" ? DoAlterarStatusCarga(aReq) : MetodoNaoPermitido();
  if (rota == QLatin1String("produtos-imagens")) {
    if (metodo == "GET") return DoBaixarImagens(aReq);
    if (metodo == "POST") return DoReceberImagens(aReq);
    return MetodoNaoPermitido();
  }
  // Must stay ahead of DeConfirmacao, which also recognises this path because "produtos-imagens"
  // is in Recebidos; the request would otherwise go to DoConfirmarRegistro, which works on rows
  // instead of pictures.
  if (rota == QLatin1String("produtos-imagens-confirmation"))
    return metodo == "PUT" ? DoConfirmarImagens(aReq) : MetodoNaoPermitido();
  if (const QString registro = SimRegistros::DeConfirmacao(rota); !registro.isEmpty())
    return metodo == "PUT" ? DoConfirmarRegistro(aReq, registro) : MetodoNaoPermitido();
  if (SimRegistros::IsEnviavel(rota)) {
    // A register that is only sent, such as "clientes", passes IsEnviavel but not IsJson, so its
    // GET falls through to the 405.
    if (metodo == "GET" && SimRegistros::IsJson(rota)) return DoListarRegistro(aReq, rota);
    if (metodo == "POST") return DoReceberEnvio(aReq, rota);
    return MetodoNaoPermitido();
  }
  return TResposta::Mensagem(404, QStringLiteral("Caminho não encontrado"));
}

// The checks run from company to device to token to pairing, and the first failure decides the
// message. The pairing state is therefore revealed only to a caller that already sent the right
// hash. The pointer returned refers to the shared state, so handlers change the company through
// it.
TEmpresa* TPlataforma::Identificar(const TRequisicao& aReq, TResposta& aRecusa) {
  const QString cnpj = QString::fromUtf8(aReq.Cabecalho("X-Cnpj")).trimmed();
  const QString device = QString::fromUtf8(aReq.Cabecalho("X-Device")).trimmed();
  const QByteArray token = aReq.Cabecalho("X-Token");
  // Fills the refusal and yields nullptr, so that each check below can do both in one return
  // statement.
  const auto recusar = [&aRecusa](const QString& aMotivo) {
    aRecusa = TResposta::Mensagem(401, aMotivo);
    return nullptr;
  };
  if (cnpj.isEmpty()) return recusar(QStringLiteral("Empresa não informada"));
  TEmpresa* empresa = FEstado.Empresa(cnpj);
  if (!empresa) return recusar(QStringLiteral("Empresa não encontrada"));
  if (device.isEmpty()) return recusar(QStringLiteral("Dispositivo não informado"));
  if (token.trimmed().isEmpty()) return recusar(QStringLiteral("Token não informado"));
  const TDispositivo* dispositivo = FEstado.Dispositivo(cnpj, device);
  if (!dispositivo) return recusar(QStringLiteral("Dispositivo não cadastrado"));
  QString hash;
  if (!DecodificarToken(token, hash) || hash != dispositivo->Hash) return recusar(QStringLiteral("Token inválido"));
  if (!dispositivo->Pareado) return recusar(QStringLiteral("Dispositivo não pareado"));
  return empresa;
}

// The "carga_agendada" sent here is the value DoAlterarStatusCarga stores, so a change made there
// shows in the next validation.
TResposta TPlataforma::DoValidacao(const TRequisicao& aReq) {
  TResposta recusa;
  const TEmpresa* empresa = Identificar(aReq, recusa);
  if (!empresa) return recusa;
  return TResposta::Json(200,
                         ToJsonCompacto({{"mensagem", empresa->Mensagem}, {"carga_agendada", empresa->CargaAgendada}}));
}

// Cannot go through Identificar, since the device has no hash before this call; company and device
// name come from the JSON body instead. The pair of both must be new, so registering again gives
// 406 and leaves the existing hash as it is.
TResposta TPlataforma::DoCadastroDispositivo(const TRequisicao& aReq) {
  QJsonObject corpo;
  TResposta erro;
  if (!LerObjeto(aReq, corpo, erro)) return erro;
  const QString cnpj = corpo.value("cnpj").toString().trimmed();
  const QString device = corpo.value("device").toString().trimmed();
  if (cnpj.isEmpty() || device.isEmpty())
    return TResposta::Texto(406, QStringLiteral("CNPJ e nome do dispositivo são obrigatórios"));
  if (!FEstado.Empresa(cnpj)) return TResposta::Texto(406, QStringLiteral("Empresa não encontrada"));
  if (FEstado.Dispositivo(cnpj, device))
    return TResposta::Texto(406, QStringLiteral("Dispositivo já cadastrado para esta empresa"));
  TDispositivo d;
  d.Cnpj = cnpj;
  d.Device = device;
  d.Tipo = corpo.value("tipo").toString();
  d.Hash = ToNovoHash();
  FEstado.Dispositivos.push_back(d);
  // The hash is not part of the answer: the store owner copies it from the platform's pages (tests
  // read it through the control API), and the program logs every answer.
  return TResposta::Mensagem(201, QStringLiteral("Dispositivo cadastrado com sucesso"));
}

// Identificar would refuse a device that is not paired yet, so this handler makes its own checks
// from the body. The token has the same Base64 form as the X-Token header. Pairing again with the
// right hash gives the same 202.
TResposta TPlataforma::DoPareamento(const TRequisicao& aReq) {
  QJsonObject corpo;
  TResposta erro;
  if (!LerObjeto(aReq, corpo, erro)) return erro;
  const QString cnpj = corpo.value("cnpj").toString().trimmed();
  const QString device = corpo.value("device").toString().trimmed();
  if (!FEstado.Empresa(cnpj)) return TResposta::Texto(404, QStringLiteral("Empresa não encontrada"));
  TDispositivo* dispositivo = FEstado.Dispositivo(cnpj, device);
  if (!dispositivo) return TResposta::Texto(404, QStringLiteral("Dispositivo não encontrado"));
  QString hash;
  if (!DecodificarToken(corpo.value("token").toString().toUtf8(), hash) || hash != dispositivo->Hash)
    return TResposta::Texto(401, QStringLiteral("Hash do dispositivo inválido"));
  dispositivo->Pareado = true;
  return TResposta::Texto(202, QStringLiteral("Dispositivo pareado com sucesso"));
}

TResposta TPlataforma::DoAlterarStatusCarga(const TRequisicao& aReq) {
  TResposta recusa;
  TEmpresa* empresa = Identificar(aReq, recusa);
  if (!empresa) return recusa;
  QJsonObject corpo;
  if (!LerObjeto(aReq, corpo, recusa)) return recusa;
  const QString agendamento = corpo.value("agendamento").toString();
  // The comparison is exact: "sim" in lower case, a missing field or a value that is not a string
  // all end in the 400.
  if (agendamento != QLatin1String("NAO") && agendamento != QLatin1String("SIM"))
    return TResposta::Mensagem(400, QStringLiteral("\"agendamento\" deve ser SIM ou NAO"));
  empresa->CargaAgendada = agendamento;
  return TResposta::Mensagem(202, QStringLiteral("Status da carga alterado"));
}

namespace {
// "PARCIAL" asks for the pending rows, "COMPLETA" for every row; anything else is refused.
bool LerCarga(const TRequisicao& aReq, bool& aSomentePendentes, TResposta& aErro) {
  // A missing header reads like an unknown value and is refused, so a client must state which load
  // it wants; case matters, surrounding blanks do not.
  const QByteArray carga = aReq.Cabecalho("X-Carga").trimmed();
  if (carga == "PARCIAL" || carga == "COMPLETA") {
    aSomentePendentes = carga == "PARCIAL";
    return true;
  }
  aErro = TResposta::Mensagem(400, QStringLiteral("Cabeçalho X-Carga inválido"));
  return false;
}
}  // namespace

// Sending a row does not clear Pendente. Until DoConfirmarRegistro does, the row comes back in
// every "PARCIAL" request, so a load that broke off midway can be repeated.
TResposta TPlataforma::DoListarRegistro(const TRequisicao& aReq, const QString& aRegistro) {
  TResposta recusa;
  TEmpresa* empresa = Identificar(aReq, recusa);
  if (!empresa) return recusa;
  bool somentePendentes = true;
  if (!LerCarga(aReq, somentePendentes, recusa)) return recusa;
  // The same text QJsonDocument writes for {"registros":[...]}, joined from the rows' own texts.
  QByteArray corpo = "{\"registros\":[";
  // The comma depends on whether a row was written, not on its position: if the first row is
  // skipped, the second must still go out without a comma before it.
  bool primeira = true;
  for (const TLinha& l : empresa->Registros[aRegistro]) {
    if (!l.Pendente && somentePendentes) continue;
    if (!primeira) corpo += ',';
    corpo += l.Compacto();
    primeira = false;
  }
  corpo += "]}";
  return TResposta::Json(200, corpo);
}

TResposta TPlataforma::DoConfirmarRegistro(const TRequisicao& aReq, const QString& aRegistro) {
  TResposta recusa;
  TEmpresa* empresa = Identificar(aReq, recusa);
  if (!empresa) return recusa;
  QJsonArray registros;
  if (!LerRegistros(aReq, registros, recusa)) return recusa;
  // One index per request: a load confirms thousands of rows at once.
  QHash<QString, TLinha*> porUuid;
  // The index holds pointers to the stored rows, so no row may be added or removed while it is in
  // use. If two rows share a uuid, the later one replaces the earlier in the index.
  for (TLinha& l : empresa->Registros[aRegistro]) porUuid.insert(l.Uuid(), &l);
  int confirmados = 0;
  QJsonArray desconhecidos;
  for (const QJsonValue& v : registros) {
    const QJsonObject elemento = v.toObject();
    const QString uuid = ToTextoJson(elemento.value("uuid"));
    // An empty uuid is never looked up, so it cannot confirm a stored row whose uuid is empty too.
    // An element that is not an object reads as an empty one and ends here as well.
    TLinha* linha = uuid.isEmpty() ? nullptr : porUuid.value(uuid, nullptr);
    if (!linha || !elemento.contains("sistema_codigo")) {
      desconhecidos.append(uuid);
      continue;
    }
    // The row's present value is read before it is overwritten, because its kind decides how the
    // confirmed code is stored.
    linha->DefinirMembro("sistema_codigo",
                         ToSistemaCodigo(linha->Dados().value("sistema_codigo"), elemento.value("sistema_codigo")));
    linha->Pendente = false;
    // Counts elements, not distinct rows: a uuid sent twice adds two. Confirmed and unknown
    // together equal the number of elements received.
    ++confirmados;
  }
  return TResposta::Json(202, ToJsonCompacto({{"mensagem", QStringLiteral("Sincronização confirmada")},
                                              {"confirmados", confirmados},
                                              {"desconhecidos", desconhecidos}}));
}

// Answers one entry per row, in the order received. A bad row gets status "ERRO" and the rest are
// still stored, so the HTTP status stays 200 and the client has to look at each entry.
TResposta TPlataforma::DoReceberEnvio(const TRequisicao& aReq, const QString& aRegistro) {
  TResposta recusa;
  TEmpresa* empresa = Identificar(aReq, recusa);
  if (!empresa) return recusa;
  QJsonArray mensagem;
  // A register without rows is posted without a body: nothing to store.
  if (aReq.Corpo.trimmed().isEmpty()) return TResposta::Json(200, ToJsonCompacto({{"mensagem", mensagem}}));
  QJsonArray registros;
  if (!LerRegistros(aReq, registros, recusa)) return recusa;

  const bool clientes = aRegistro == QLatin1String("clientes");
  std::vector<TEnviado>& enviados = empresa->Enviados[aRegistro];
  for (const QJsonValue& v : registros) {
    const QJsonObject linha = v.toObject();
    if (!v.isObject() || !linha.contains("sistema_codigo")) {
      mensagem.append(QJsonObject{{"uuid", ""},
                                  {"id_local", ToTextoJson(linha.value("sistema_codigo"))},
                                  {"status", "ERRO"},
                                  {"erro", QStringLiteral("registro sem \"sistema_codigo\"")}});
      continue;
    }
    // A row sent again under the uuid we issued replaces what we had; any other row is new.
    const QString uuidEnviado = ToTextoJson(linha.value("uuid"));
    // Points into the vector, where a later push_back may move the elements, so it is looked up
    // afresh for each row and must not be kept across rows.
    TEnviado* existente = nullptr;
    if (!uuidEnviado.isEmpty())
      for (TEnviado& e : enviados)
        if (e.Uuid == uuidEnviado) existente = &e;
    if (!existente) {
      enviados.push_back({});
      existente = &enviados.back();
      // A uuid we do not know is not adopted: the row gets a new one, and the client learns it
      // from the answer.
      existente->Uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
      // Taken once, when the row is created: with the counter at 5 the row gets 5 and the next new
      // one 6. A resend keeps its number.
      if (clientes) existente->IdOnline = empresa->ProximoIdOnline++;
    }
    existente->IdLocal = ToTextoJson(linha.value("sistema_codigo"));
    existente->Dados = linha;
    existente->Hora = aReq.Hora;
    QJsonObject resposta{{"uuid", existente->Uuid}, {"id_local", existente->IdLocal}, {"status", "OK"}};
    if (clientes) resposta.insert("id_online", existente->IdOnline);
    mensagem.append(resposta);
  }
  return TResposta::Json(200, ToJsonCompacto({{"mensagem", mensagem}}));
}

TResposta TPlataforma::DoBaixarImagens(const TRequisicao& aReq) {
  TResposta recusa;
  TEmpresa* empresa = Identificar(aReq, recusa);
  if (!empresa) return recusa;
  bool somentePendentes = true;
  if (!LerCarga(aReq, somentePendentes, recusa)) return recusa;
  // A ready archive, when set, goes out as it is, whatever the pictures' pending marks say.
  // X-Carga must still have been valid to get here.
  if (empresa->ArquivoImagens) return TResposta::Binario(200, *empresa->ArquivoImagens, "application/zip");
  SimZip::TEntradas entradas;
  for (const TImagem& i : empresa->Imagens)
    if (i.Pendente || !somentePendentes) entradas.emplace_back(i.Nome, i.Bytes);
  // Unlike a JSON register, which answers an empty array, having nothing to send is a 404 here.
  if (entradas.empty()) return TResposta::Mensagem(404, QStringLiteral("Não existem imagens pendentes"));
  return TResposta::Binario(200, SimZip::ToZip(entradas), "application/zip");
}

TResposta TPlataforma::DoConfirmarImagens(const TRequisicao& aReq) {
  TResposta recusa;
  TEmpresa* empresa = Identificar(aReq, recusa);
  if (!empresa) return recusa;
  QJsonArray registros;
  if (!LerRegistros(aReq, registros, recusa)) return recusa;
  int confirmados = 0;
  QJsonArray desconhecidos;
  for (const QJsonValue& v : registros) {
    const QString codigo = ToTextoJson(v.toObject().value("codigo"));
    bool achou = false;
    // Runs through all pictures without stopping, since several may share a code. Two pictures
    // with code 10 are both cleared by one element, which counts as one confirmation.
    for (TImagem& i : empresa->Imagens)
      if (!codigo.isEmpty() && i.Codigo() == codigo) {
        i.Pendente = false;
        achou = true;
      }
    if (achou)
      ++confirmados;
    else
      desconhecidos.append(codigo);
  }
  return TResposta::Json(202, ToJsonCompacto({{"mensagem", QStringLiteral("Sincronização confirmada")},
                                              {"confirmados", confirmados},
                                              {"desconhecidos", desconhecidos}}));
}

TResposta TPlataforma::DoReceberImagens(const TRequisicao& aReq) {
  TResposta recusa;
  TEmpresa* empresa = Identificar(aReq, recusa);
  if (!empresa) return recusa;
  std::vector<TParteMultipart> partes;
  if (!ToPartesMultipart(aReq.Corpo, aReq.Cabecalho("Content-Type"), partes))
    return TResposta::Mensagem(400, QStringLiteral("Envio multipart inválido"));
  const TParteMultipart* arquivo = nullptr;
  // If several parts carry this name, the last one is used. The pointer stays valid because partes
  // is not changed afterwards.
  for (const TParteMultipart& p : partes)
    if (p.Nome == QLatin1String("imagens")) arquivo = &p;
  if (!arquivo) return TResposta::Mensagem(400, QStringLiteral("Arquivo \"imagens\" não enviado"));
  TUpload upload;
  QString erro;
  // Listing the entries also checks the archive: if that fails, the reason goes into the 400 and
  // nothing is added to Uploads.
  if (!SimZip::ToNomes(arquivo->Dados, upload.Entradas, erro))
    return TResposta::Mensagem(400, QStringLiteral("Arquivo de imagens inválido: %1").arg(erro));
  upload.Hora = aReq.Hora;
  upload.NomeArquivo = arquivo->NomeArquivo;
  upload.Bytes = arquivo->Dados;
  // Must be read before the move below, which may leave upload.Entradas empty.
  const int quantidade = upload.Entradas.size();
  empresa->Uploads.push_back(std::move(upload));
  return TResposta::Json(
      200, ToJsonCompacto({{"mensagem", QStringLiteral("Imagens recebidas com sucesso")}, {"imagens", quantidade}}));
}

// Works without Identificar, so no device headers are needed. A stored file always wins; only when
// the exact name is absent are a manifest, a signature or a digest generated from the stored
// files, in that order.
TResposta TPlataforma::DoBaixarAtualizacao(const TRequisicao& aReq) {
  // Only a bare file name: the update folder must not be left through the "file" parameter.
  const QString nome = aReq.Consulta("file");
  if (!IsNomeArquivoSeguro(nome)) return TResposta::Texto(400, QStringLiteral("Arquivo inválido"));
  const auto arquivo = FEstado.Atualizacoes.find(nome);
  if (arquivo != FEstado.Atualizacoes.end()) {
    TResposta r = TResposta::Binario(200, arquivo->second, "application/octet-stream");
    r.Cabecalhos.emplace_back("X-Sha256",
                              QCryptographicHash::hash(arquivo->second, QCryptographicHash::Sha256).toHex());
    return r;
  }
  // "<file>.manifesto" (what the program checks the downloads against: platform, version, and each
  // program's name, size and SHA-256) is published for every file that has no such companion of its own.
  // It lists that file first, then every other program the server offers (any file that is not a
  // companion: a signature, a digest or a manifest), as one release.
  const auto manifesto = [this](const QString& aNome) -> std::optional<QByteArray> {
    if (!aNome.endsWith(QLatin1String(".manifesto"))) return std::nullopt;
    // Ten is the length of ".manifesto": "loja.exe.manifesto" gives "loja.exe". The 4 and 7 cut
    // off further down match ".sig" and ".sha256" in the same way.
    const QString base = aNome.chopped(10);
    const auto original = FEstado.Atualizacoes.find(base);
    if (original == FEstado.Atualizacoes.end()) return std::nullopt;
    std::vector<std::pair<QString, QByteArray>> arquivos{{base, original->second}};
    for (const auto& [nome, dados] : FEstado.Atualizacoes)
      if (nome != base && !nome.endsWith(QLatin1String(".sig")) && !nome.endsWith(QLatin1String(".sha256")) &&
          !nome.endsWith(QLatin1String(".manifesto")))
        arquivos.emplace_back(nome, dados);
    // The version belongs to the base file alone; without an entry for it, the default version is
    // used.
    const auto versao = FEstado.VersoesAtualizacao.find(base);
    return SimAssinatura::ToManifesto(arquivos, versao != FEstado.VersoesAtualizacao.end()
                                                    ? versao->second
                                                    : QString::fromLatin1(SimAssinatura::kVersaoPadrao));
  };
  if (const auto texto = manifesto(nome)) return TResposta::Binario(200, *texto, "application/json");
  // "<file>.sig", the Ed25519 signature, is published for every file (a published manifest included)
  // that has no such companion of its own, while a signing key is set.
  if (nome.endsWith(QLatin1String(".sig")) && !FEstado.ChaveAssinatura.isEmpty()) {
    const auto original = FEstado.Atualizacoes.find(nome.chopped(4));
    std::optional<QByteArray> assinado;
    if (original != FEstado.Atualizacoes.end())
      assinado = original->second;
    else
      assinado = manifesto(nome.chopped(4));
    if (assinado) {
      QByteArray assinatura;
      QString erro;
      if (!SimAssinatura::Assinar(FEstado.ChaveAssinatura, *assinado, assinatura, erro))
        return TResposta::Texto(500, erro);
      return TResposta::Binario(200, assinatura, "application/octet-stream");
    }
  }
  // "<file>.sha256" is published for every file that has no such companion of its own.
  if (nome.endsWith(QLatin1String(".sha256"))) {
    const QString base = nome.chopped(7);
    // Looks only among stored files, so a generated manifest has a signature but no digest, and
    // that request ends in the 404.
    const auto original = FEstado.Atualizacoes.find(base);
    if (original != FEstado.Atualizacoes.end()) {
      const QByteArray hex = QCryptographicHash::hash(original->second, QCryptographicHash::Sha256).toHex();
      // Digest, two spaces, file name and newline form the line that "sha256sum -c" reads.
      return TResposta::Texto(200, QString::fromLatin1(hex) + QStringLiteral("  ") + base + QLatin1Char('\n'));
    }
  }
  return TResposta::Texto(404, QStringLiteral("Arquivo não encontrado"));
}
