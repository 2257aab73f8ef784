/*
 * Collects the check box names of steps that carry an error text, so Produtos counts once for both
 * its entries, and formats the summary line.
 */
#include "Migracao.Resultado.h"

QStringList TResultadoMigracao::ToCadastrosComErro() const {
  QStringList nomes;
  for (const TPassoMigracao& passo : Passos)
    if (!passo.Resultado.Erro.isEmpty() && !nomes.contains(passo.Caixa)) nomes << passo.Caixa;
  return nomes;
}

QString TResultadoMigracao::ToLinhaErros() const {
  const QStringList nomes = ToCadastrosComErro();
  if (nomes.isEmpty()) return QString();
  return QStringLiteral("%1 cadastro(s) com erro: %2").arg(nomes.size()).arg(nomes.join(QStringLiteral(", ")));
}
