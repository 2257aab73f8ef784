/*
 * Interprets a stored request on demand and builds the common kinds of answer. The accessors parse
 * the raw target and headers at each call and leave them untouched, so the original bytes stay
 * available. The factories set status, type and body, leaving the other fields at their defaults:
 * normal delivery and no extra headers.
 */
#include "Sim.Http.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>

QString TRequisicao::Caminho() const {
  // The query is cut off before decoding, so an encoded question mark stays in the path:
  // "/a%3Fb?x=1" gives "/a?b".
  const int q = Alvo.indexOf('?');
  const QByteArray caminho = q < 0 ? Alvo : Alvo.left(q);
  return QUrl::fromPercentEncoding(caminho);
}

QString TRequisicao::Consulta(const QString& aNome) const {
  const int q = Alvo.indexOf('?');
  if (q < 0) return {};
  // A repeated item gives its first value, and "+" stays a plus sign. An absent item and an empty
  // one both give empty text.
  const QUrlQuery consulta(QString::fromUtf8(Alvo.mid(q + 1)));
  return consulta.queryItemValue(aNome, QUrl::FullyDecoded);
}

QByteArray TRequisicao::Cabecalho(const QByteArray& aNome) const {
  for (const auto& [nome, valor] : Cabecalhos)
    if (nome.compare(aNome, Qt::CaseInsensitive) == 0) return valor;
  return {};
}

// Tells an absent header from one sent with an empty value, which Cabecalho returns alike.
bool TRequisicao::TemCabecalho(const QByteArray& aNome) const {
  for (const auto& c : Cabecalhos)
    if (c.first.compare(aNome, Qt::CaseInsensitive) == 0) return true;
  return false;
}

TResposta TResposta::Json(int aStatus, const QByteArray& aJson) {
  TResposta r;
  r.Status = aStatus;
  r.ContentType = "application/json; charset=utf-8";
  r.Corpo = aJson;
  return r;
}

TResposta TResposta::Mensagem(int aStatus, const QString& aMensagem) {
  return Json(aStatus, QJsonDocument(QJsonObject{{"mensagem", aMensagem}}).toJson(QJsonDocument::Compact));
}

TResposta TResposta::Texto(int aStatus, const QString& aTexto) {
  TResposta r;
  r.Status = aStatus;
  r.ContentType = "text/plain; charset=utf-8";
  r.Corpo = aTexto.toUtf8();
  return r;
}

TResposta TResposta::Binario(int aStatus, const QByteArray& aBytes, const QByteArray& aContentType) {
  TResposta r;
  r.Status = aStatus;
  r.ContentType = aContentType;
  r.Corpo = aBytes;
  return r;
}

QByteArray ToTextoStatus(int aStatus) {
  switch (aStatus) {
    case 100:
      return "Continue";
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 202:
      return "Accepted";
    case 204:
      return "No Content";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 406:
      return "Not Acceptable";
    case 408:
      return "Request Timeout";
    case 409:
      return "Conflict";
    case 411:
      return "Length Required";
    case 413:
      return "Payload Too Large";
    case 422:
      return "Unprocessable Entity";
    case 429:
      return "Too Many Requests";
    case 431:
      return "Request Header Fields Too Large";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    case 504:
      return "Gateway Timeout";
    default:
      // Fault entries may carry any status from 100 to 999, so an unlisted one such as 299 still
      // gets a phrase.
      return "Status";
  }
}
