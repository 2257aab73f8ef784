/*
 * Turns JSON fault entries into TFalha values and hands them out to matching requests. DeJson
 * validates an entry, Adicionar numbers and queues it, and Tomar picks the first match and uses up
 * one application. KTipos maps type names both ways, so a new type needs a row there to be read
 * and listed.
 */
#include "Sim.Falhas.h"

#include <QJsonDocument>

namespace {
struct TNomeTipo {
  const char* Nome;
  enum TFalha::Tipo Tipo;
};
const TNomeTipo KTipos[] = {{"status", TFalha::Tipo::Status},     {"atraso", TFalha::Tipo::Atraso},
                            {"nao_json", TFalha::Tipo::NaoJson},  {"queda", TFalha::Tipo::Queda},
                            {"truncado", TFalha::Tipo::Truncado}, {"gotejamento", TFalha::Tipo::Gotejamento}};
}  // namespace

QString TFalha::ToNome(enum Tipo aTipo) {
  for (const auto& t : KTipos)
    if (t.Tipo == aTipo) return QString::fromLatin1(t.Nome);
  return {};
}

bool TFalha::DeJson(const QJsonObject& aObj, TFalha& aFalha, QString& aErro) {
  // The output is reset first and filled as parsing goes, so after a false return it holds a
  // partial entry that must not be queued.
  aFalha = TFalha();
  aFalha.Caminho = aObj.value("caminho").toString();
  if (!aFalha.Caminho.startsWith('/')) {
    aErro = QStringLiteral("\"caminho\" deve começar com /");
    return false;
  }
  aFalha.Consulta = aObj.value("consulta").toString();
  aFalha.Metodo = aObj.value("metodo").toString("*").toUpper();
  const QString tipo = aObj.value("tipo").toString("status");
  bool achou = false;
  for (const auto& t : KTipos)
    if (tipo == QLatin1String(t.Nome)) {
      aFalha.Tipo = t.Tipo;
      achou = true;
    }
  if (!achou) {
    aErro = QStringLiteral("\"tipo\" desconhecido: %1").arg(tipo);
    return false;
  }
  // The default depends on the type, so the type must be read first: "status" gives 500, the
  // others 200. toInt also falls back to the default for a fractional number.
  aFalha.Status = aObj.value("status").toInt(aFalha.Tipo == Tipo::Status ? 500 : 200);
  if (aFalha.Status < 100 || aFalha.Status > 999) {
    aErro = QStringLiteral("\"status\" inválido");
    return false;
  }
  // "corpo_base64" wins when both are given. TemCorpo is set even for empty bytes, which tells an
  // explicit empty body from none.
  if (aObj.contains("corpo_base64")) {
    aFalha.Corpo = QByteArray::fromBase64(aObj.value("corpo_base64").toString().toLatin1());
    aFalha.TemCorpo = true;
  } else if (aObj.contains("corpo")) {
    // QJsonDocument holds only an array or object, so a scalar is wrapped and unwrapped: 5 becomes
    // [5], then loses its first and last character.
    const QJsonValue corpo = aObj.value("corpo");
    // A JSON value other than a string is sent as compact JSON text.
    aFalha.Corpo = corpo.isString()   ? corpo.toString().toUtf8()
                   : corpo.isObject() ? QJsonDocument(corpo.toObject()).toJson(QJsonDocument::Compact)
                   : corpo.isArray()
                       ? QJsonDocument(corpo.toArray()).toJson(QJsonDocument::Compact)
                       : QJsonDocument(QJsonArray{corpo}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
    aFalha.TemCorpo = true;
  }
  aFalha.ContentType = aObj.value("content_type").toString().toUtf8();
  // The cast drops fractions, so 0.5 becomes 0 and an "atraso" fault with it is refused below.
  aFalha.AtrasoMs = static_cast<qint64>(aObj.value("atraso_ms").toDouble(0));
  if (aFalha.AtrasoMs < 0) {
    aErro = QStringLiteral("\"atraso_ms\" inválido");
    return false;
  }
  if (aFalha.Tipo == Tipo::Atraso && aFalha.AtrasoMs == 0) {
    aErro = QStringLiteral("\"atraso\" precisa de \"atraso_ms\"");
    return false;
  }
  aFalha.IntervaloMs = static_cast<qint64>(aObj.value("intervalo_ms").toDouble(100));
  if (aFalha.IntervaloMs < 1) {
    aErro = QStringLiteral("\"intervalo_ms\" inválido");
    return false;
  }
  aFalha.Vezes = aObj.value("vezes").toInt(1);
  if (aFalha.Vezes < 0) {
    aErro = QStringLiteral("\"vezes\" inválido");
    return false;
  }
  return true;
}

QJsonObject TFalha::ToJson() const {
  QJsonObject o{{"id", Id},         {"metodo", Metodo},      {"caminho", Caminho}, {"tipo", ToNome(Tipo)},
                {"status", Status}, {"atraso_ms", AtrasoMs}, {"vezes", Vezes}};
  if (Tipo == Tipo::Gotejamento) o.insert("intervalo_ms", IntervaloMs);
  if (!Consulta.isEmpty()) o.insert("consulta", Consulta);
  // The body is listed as base64 even if it came in as "corpo", so binary bytes survive.
  if (TemCorpo) o.insert("corpo_base64", QString::fromLatin1(Corpo.toBase64()));
  if (!ContentType.isEmpty()) o.insert("content_type", QString::fromUtf8(ContentType));
  return o;
}

qint64 TPlanoFalhas::Adicionar(TFalha aFalha) {
  // Replaces any Id the caller set. Numbering continues after Limpar, so an id is not reused.
  aFalha.Id = FProximoId++;
  FFalhas.push_back(std::move(aFalha));
  return FFalhas.back().Id;
}

std::optional<TFalha> TPlanoFalhas::Tomar(const QString& aMetodo, const QString& aCaminho, const QString& aConsulta) {
  for (auto i = FFalhas.begin(); i != FFalhas.end(); ++i) {
    if (i->Caminho != aCaminho) continue;
    // The text must match exactly: "a=1&b=2" does not match "b=2&a=1".
    if (!i->Consulta.isEmpty() && i->Consulta != aConsulta) continue;
    if (i->Metodo != QLatin1String("*") && i->Metodo.compare(aMetodo, Qt::CaseInsensitive) != 0) continue;
    // Copied before the count drops, because erase destroys the entry. With Vezes 2, the first
    // call leaves 1 and the second removes it; with 0 it stays until Limpar and hides later faults
    // for the same requests.
    TFalha falha = *i;
    if (i->Vezes > 0 && --i->Vezes == 0) FFalhas.erase(i);
    return falha;
  }
  return std::nullopt;
}

QJsonArray TPlanoFalhas::ToJson() const {
  QJsonArray lista;
  for (const TFalha& f : FFalhas) lista.append(f.ToJson());
  return lista;
}
