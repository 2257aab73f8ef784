/*
 * Builds the platform state from a folder of fixtures and gives lookups and JSON summaries over
 * it. Carregar reads plataforma.json, creates the companies with their catalogues, then the
 * devices that refer to them, then the update files. Register rows pass through ToLinhas, which
 * checks them before they are stored. Errors in loading are raised through Falhar, so Carregar
 * returns either a complete state or none. Rows cache their JSON text, and the lookups return
 * pointers into the state's own vectors.
 */
#include "Sim.Estado.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <cmath>
#include <set>
#include <stdexcept>

#include "Sim.Registros.h"

namespace {
[[noreturn]] void Falhar(const QString& aMensagem) {
  throw std::runtime_error(aMensagem.toStdString());
}

QJsonDocument LerJson(const QString& aArquivo) {
  QFile f(aArquivo);
  if (!f.open(QIODevice::ReadOnly))
    Falhar(QStringLiteral("%1: não foi possível abrir (%2)").arg(aArquivo, f.errorString()));
  QJsonParseError erro;
  const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &erro);
  if (erro.error != QJsonParseError::NoError)
    Falhar(
        QStringLiteral("%1: JSON inválido na posição %2: %3").arg(aArquivo).arg(erro.offset).arg(erro.errorString()));
  return doc;
}

QByteArray LerArquivo(const QString& aArquivo) {
  QFile f(aArquivo);
  if (!f.open(QIODevice::ReadOnly))
    Falhar(QStringLiteral("%1: não foi possível abrir (%2)").arg(aArquivo, f.errorString()));
  return f.readAll();
}

// Trimming serves only the emptiness test: " 12 " is accepted and returned with its spaces, and
// later lookups compare it exactly.
QString TextoObrigatorio(const QJsonObject& aObj, const QString& aNome, const QString& aOrigem) {
  const QJsonValue v = aObj.value(aNome);
  if (!v.isString() || v.toString().trimmed().isEmpty())
    Falhar(QStringLiteral("%1: \"%2\" ausente ou vazio").arg(aOrigem, aNome));
  return v.toString();
}
}  // namespace

QString ToTextoJson(const QJsonValue& aValor) {
  if (aValor.isString()) return aValor.toString();
  if (aValor.isDouble()) {
    const double d = aValor.toDouble();
    // Below 2^53 a double holds whole numbers exactly, so 7.0 gives "7". Other values use up to 15
    // significant digits: 2.5 gives "2.5" and 1e16 gives "1e+16".
    if (std::floor(d) == d && std::fabs(d) < 9.007199254740992e15) return QString::number(static_cast<qint64>(d));
    return QString::number(d, 'g', 15);
  }
  // Booleans, null, arrays and objects end here, so a row whose uuid is true counts as having
  // none.
  return {};
}

QString TLinha::Uuid() const {
  return ToTextoJson(FDados.value("uuid"));
}

const QByteArray& TLinha::Compacto() const {
  // Empty marks a stale cache; even an empty object serialises to "{}", so real text is never
  // mistaken for it. This const method may write, so concurrent readers need the lock too.
  if (FCompacto.isEmpty()) FCompacto = QJsonDocument(FDados).toJson(QJsonDocument::Compact);
  return FCompacto;
}

void TLinha::DefinirDados(QJsonObject aDados) {
  FDados = std::move(aDados);
  FCompacto = QJsonDocument(FDados).toJson(QJsonDocument::Compact);
}

void TLinha::DefinirMembro(const QString& aNome, const QJsonValue& aValor) {
  FDados.insert(aNome, aValor);
  // Only marks the text as stale, so several members changed in a row cost one serialisation, at
  // the next Compacto. A reference obtained from Compacto earlier sees its text emptied here.
  FCompacto.clear();
}

QString TImagem::Codigo() const {
  // The store names a picture by the entry's name up to its last "."; a name marked "_sem_imagem"
  // (any case) is confirmed with the marker removed, the removal itself being case-sensitive.
  const int ponto = Nome.lastIndexOf('.');
  // "123.jpg" gives "123", "12.3.png" gives "12.3" and "45_sem_imagem.jpg" gives "45", while
  // "45_SEM_IMAGEM.jpg" passes the test below but keeps its marker.
  QString codigo = ponto < 0 ? Nome : Nome.left(ponto);
  if (codigo.toLower().contains("_sem_imagem")) codigo.remove("_sem_imagem");
  return codigo;
}

TLinha* TEmpresa::Linha(const QString& aRegistro, const QString& aUuid) {
  // find, unlike operator[], does not create an empty register that would then appear in ToJson.
  // The pointer returned below lasts only until that register's vector is replaced or reallocated.
  auto r = Registros.find(aRegistro);
  if (r == Registros.end()) return nullptr;
  for (TLinha& l : r->second)
    if (l.Uuid() == aUuid) return &l;
  return nullptr;
}

QJsonObject TEmpresa::ToJson() const {
  QJsonObject registros;
  for (const auto& [nome, linhas] : Registros) {
    // Counts are taken from the rows at each call, so changing Pendente needs no counter kept in
    // step.
    int pendentes = 0;
    for (const TLinha& l : linhas) pendentes += l.Pendente ? 1 : 0;
    registros.insert(nome, QJsonObject{{"linhas", static_cast<int>(linhas.size())}, {"pendentes", pendentes}});
  }
  int imagensPendentes = 0;
  for (const TImagem& i : Imagens) imagensPendentes += i.Pendente ? 1 : 0;
  QJsonObject enviados;
  for (const auto& [nome, linhas] : Enviados) enviados.insert(nome, static_cast<int>(linhas.size()));
  return QJsonObject{{"cnpj", Cnpj},
                     {"nome", Nome},
                     {"catalogo", Catalogo},
                     {"carga_agendada", CargaAgendada},
                     {"mensagem", Mensagem},
                     {"registros", registros},
                     {"imagens", static_cast<int>(Imagens.size())},
                     {"imagens_pendentes", imagensPendentes},
                     {"arquivo_imagens_definido", ArquivoImagens.has_value()},
                     {"enviados", enviados},
                     {"uploads", static_cast<int>(Uploads.size())}};
}

QJsonObject TDispositivo::ToJson() const {
  return QJsonObject{{"cnpj", Cnpj}, {"device", Device}, {"tipo", Tipo}, {"hash", Hash}, {"pareado", Pareado}};
}

// The pointer goes into Empresas, so adding or removing companies can invalidate it.
TEmpresa* TEstado::Empresa(const QString& aCnpj) {
  for (TEmpresa& e : Empresas)
    if (e.Cnpj == aCnpj) return &e;
  return nullptr;
}

TDispositivo* TEstado::Dispositivo(const QString& aCnpj, const QString& aDevice) {
  for (TDispositivo& d : Dispositivos)
    if (d.Cnpj == aCnpj && d.Device == aDevice) return &d;
  return nullptr;
}

// Rows are returned only when every one has passed, so a caller that assigns the result never
// replaces a register with half a list.
std::vector<TLinha> TEstado::ToLinhas(const QJsonValue& aRegistros, const QString& aOrigem) {
  if (!aRegistros.isArray()) Falhar(QStringLiteral("%1: \"registros\" deve ser um array").arg(aOrigem));
  std::vector<TLinha> linhas;
  std::set<QString> uuids;
  int i = 0;
  for (const QJsonValue& v : aRegistros.toArray()) {
    // The position is zero-based and is built before the checks, so each message can name the
    // failing row.
    const QString onde = QStringLiteral("%1: registro %2").arg(aOrigem).arg(i++);
    if (!v.isObject()) Falhar(onde + QStringLiteral(" não é um objeto"));
    TLinha l;
    l.DefinirDados(v.toObject());
    const QString uuid = l.Uuid();
    if (uuid.isEmpty()) Falhar(onde + QStringLiteral(" sem \"uuid\""));
    // Uuids are compared as text, so the number 7 and the string "7" count as duplicates.
    if (!uuids.insert(uuid).second) Falhar(onde + QStringLiteral(" repete o uuid %1").arg(uuid));
    // Only presence is required; a null value passes.
    if (!l.Dados().contains("sistema_codigo")) Falhar(onde + QStringLiteral(" sem \"sistema_codigo\""));
    linhas.push_back(std::move(l));
  }
  return linhas;
}

// Fills aEmpresa as it reads, so a raise midway leaves the earlier registers in place. Loading
// again replaces registers of the same name but appends the pictures a second time.
void TEstado::CarregarCatalogo(const QString& aPastaCatalogo, TEmpresa& aEmpresa) {
  const QDir pasta(aPastaCatalogo);
  if (!pasta.exists()) return;  // a company without a catalogue has nothing pending
  for (const QFileInfo& arquivo : pasta.entryInfoList({"*.json"}, QDir::Files, QDir::Name)) {
    // Only the last suffix is removed, and the remaining file name becomes the key in Registros,
    // so it must be a name that SimRegistros::IsJson accepts.
    const QString registro = arquivo.completeBaseName();
    if (!SimRegistros::IsJson(registro))
      Falhar(QStringLiteral("%1: não é um registro recebido pela loja").arg(arquivo.filePath()));
    const QJsonDocument doc = LerJson(arquivo.filePath());
    if (!doc.isObject())
      Falhar(QStringLiteral("%1: deve ser um objeto {\"registros\": [...]}").arg(arquivo.filePath()));
    aEmpresa.Registros[registro] = ToLinhas(doc.object().value("registros"), arquivo.filePath());
  }
  const QDir imagens(pasta.filePath("imagens"));
  if (imagens.exists())
    for (const QFileInfo& arquivo : imagens.entryInfoList(QDir::Files, QDir::Name))
      aEmpresa.Imagens.push_back({arquivo.fileName(), LerArquivo(arquivo.filePath()), true});
}

TEstado TEstado::Carregar(const QString& aPasta) {
  TEstado estado;
  const QDir pasta(aPasta);
  if (!pasta.exists()) Falhar(QStringLiteral("%1: pasta de fixtures não encontrada").arg(aPasta));
  const QString arquivoPlataforma = pasta.filePath("plataforma.json");
  const QJsonDocument doc = LerJson(arquivoPlataforma);
  if (!doc.isObject()) Falhar(arquivoPlataforma + QStringLiteral(": deve ser um objeto"));
  const QJsonObject raiz = doc.object();

  int i = 0;
  // A missing or non-array "empresas" yields no companies and no error. An entry that is not an
  // object becomes an empty one and fails at "cnpj".
  for (const QJsonValue& v : raiz.value("empresas").toArray()) {
    const QString onde = QStringLiteral("%1: empresas[%2]").arg(arquivoPlataforma).arg(i++);
    const QJsonObject o = v.toObject();
    TEmpresa e;
    e.Cnpj = TextoObrigatorio(o, "cnpj", onde);
    if (estado.Empresa(e.Cnpj)) Falhar(onde + QStringLiteral(": cnpj repetido"));
    e.Nome = o.value("nome").toString();
    e.Catalogo = o.value("catalogo").toString();
    // Testing for the key keeps the TEmpresa default when it is absent, while an explicit ""
    // replaces that default with empty text.
    if (o.contains("carga_agendada")) e.CargaAgendada = o.value("carga_agendada").toString();
    if (o.contains("mensagem")) e.Mensagem = o.value("mensagem").toString();
    if (!e.Catalogo.isEmpty()) {
      // The catalogue must be a single folder name directly under the fixtures, so "a/b" and ".."
      // are both refused.
      if (e.Catalogo.contains('/') || e.Catalogo.contains('\\') || e.Catalogo.startsWith('.'))
        Falhar(onde + QStringLiteral(": \"catalogo\" deve ser o nome de uma pasta"));
      // Must come before the push_back below, which moves the company out of e.
      CarregarCatalogo(pasta.filePath(e.Catalogo), e);
    }
    estado.Empresas.push_back(std::move(e));
  }

  i = 0;
  for (const QJsonValue& v : raiz.value("dispositivos").toArray()) {
    const QString onde = QStringLiteral("%1: dispositivos[%2]").arg(arquivoPlataforma).arg(i++);
    const QJsonObject o = v.toObject();
    TDispositivo d;
    d.Cnpj = TextoObrigatorio(o, "cnpj", onde);
    d.Device = TextoObrigatorio(o, "device", onde);
    d.Hash = TextoObrigatorio(o, "hash", onde);
    d.Tipo = o.value("tipo").toString("COMPUTADOR");
    d.Pareado = o.value("pareado").toBool(false);
    // Needs the companies loop to have finished, since devices are checked against the companies
    // already stored.
    if (!estado.Empresa(d.Cnpj)) Falhar(onde + QStringLiteral(": empresa %1 não declarada").arg(d.Cnpj));
    // The pair identifies a device, so the same "device" may appear under two companies.
    if (estado.Dispositivo(d.Cnpj, d.Device)) Falhar(onde + QStringLiteral(": dispositivo repetido"));
    estado.Dispositivos.push_back(d);
  }

  const QDir atualizacao(pasta.filePath("atualizacao"));
  // Files are keyed by full name, extension included. Announced versions and the signing key are
  // not read from the folder and start empty.
  if (atualizacao.exists())
    for (const QFileInfo& arquivo : atualizacao.entryInfoList(QDir::Files, QDir::Name))
      estado.Atualizacoes[arquivo.fileName()] = LerArquivo(arquivo.filePath());
  return estado;
}
