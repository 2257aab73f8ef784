/*
 * Cuts a multipart body into headers and data by walking from one delimiter to the next.
 * ToPartesMultipart takes the boundary from the content type through ToParametro, which also reads
 * each part's names. A false return can leave the parts read so far in aPartes.
 */
#include "Sim.Multipart.h"

#include <QRegularExpression>

namespace {
// The name must follow the start or a semicolon, so asking for "name" does not match inside
// "filename=".
QByteArray ToParametro(const QByteArray& aCabecalho, const QByteArray& aNome) {
  // name="value" or name=value, case-insensitive name.
  const QRegularExpression re(QStringLiteral("(?:^|;)\\s*%1\\s*=\\s*(?:\"([^\"]*)\"|([^;\\s]*))")
                                  .arg(QRegularExpression::escape(QString::fromLatin1(aNome))),
                              QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = re.match(QString::fromUtf8(aCabecalho));
  if (!m.hasMatch()) return {};
  // A quoted empty value still captures group 1 at a position, while an unquoted one leaves its
  // start at -1.
  return (m.capturedStart(1) >= 0 ? m.captured(1) : m.captured(2)).toUtf8();
}
}  // namespace

bool ToPartesMultipart(const QByteArray& aCorpo, const QByteArray& aContentType,
                       std::vector<TParteMultipart>& aPartes) {
  aPartes.clear();
  if (!aContentType.trimmed().toLower().startsWith("multipart/")) return false;
  const QByteArray limite = ToParametro(aContentType, "boundary");
  if (limite.isEmpty()) return false;
  const QByteArray delimitador = "--" + limite;

  qsizetype pos = aCorpo.indexOf(delimitador);
  if (pos < 0) return false;
  for (;;) {
    pos += delimitador.size();
    if (aCorpo.mid(pos, 2) == "--") return true;  // closing delimiter
    if (aCorpo.mid(pos, 2) != "\r\n") return false;
    pos += 2;
    const qsizetype fimCabecalhos = aCorpo.indexOf("\r\n\r\n", pos);
    if (fimCabecalhos < 0) return false;
    TParteMultipart parte;
    for (const QByteArray& linha : aCorpo.mid(pos, fimCabecalhos - pos).split('\n')) {
      const QByteArray l = linha.trimmed();
      const int doisPontos = l.indexOf(':');
      if (doisPontos <= 0) continue;
      const QByteArray nome = l.left(doisPontos).trimmed().toLower();
      const QByteArray valor = l.mid(doisPontos + 1).trimmed();
      if (nome == "content-disposition") {
        parte.Nome = QString::fromUtf8(ToParametro(valor, "name"));
        parte.NomeArquivo = QString::fromUtf8(ToParametro(valor, "filename"));
      } else if (nome == "content-type") {
        parte.ContentType = valor;
      }
    }
    const qsizetype inicioDados = fimCabecalhos + 4;
    // The CR LF before a delimiter belongs to the delimiter, so it stays out of Dados.
    const qsizetype proximo = aCorpo.indexOf("\r\n" + delimitador, inicioDados);
    if (proximo < 0) return false;
    parte.Dados = aCorpo.mid(inicioDados, proximo - inicioDados);
    aPartes.push_back(std::move(parte));
    // Skips that CR LF, leaving pos on the dashes as the loop's first step expects.
    pos = proximo + 2;
  }
}
