#include "Sincronizacao.Guarda.h"

#include "Util.Constantes.h"
#include "Util.Ini.h"
#include "Util.Relogio.h"

namespace {
const QString& kSecao = Constantes::SECAO_ZELPO_ONLINE;
const QString kFormato = QStringLiteral("dd/MM/yyyy hh:mm:ss");
constexpr qint64 kSegundosGuarda = 30;
}  // namespace

bool TSincronizacaoGuarda::IsPodeExecutarManual(const QString& aChave) {
  if (TUtilIni::doLeString(kSecao, Constantes::CHAVE_AMBIENTE, Constantes::PADRAO_AMBIENTE) != QLatin1String("P"))
    return true;
  const QString carimbo = TUtilIni::doLeString(kSecao, aChave, QString());
  if (carimbo.isEmpty()) return true;
  const QDateTime momento = QDateTime::fromString(carimbo, kFormato);
  // A stamp that does not read as a date cannot say when the last command ran: it must not lock the
  // command out for good, and the command writes a fresh one.
  if (!momento.isValid()) return true;
  return qAbs(momento.secsTo(TRelogio::Agora())) > kSegundosGuarda;
}

void TSincronizacaoGuarda::DoGravaCarimbo(const QString& aChave) {
  TUtilIni::doGravaString(kSecao, aChave, ToAgora());
}

QString TSincronizacaoGuarda::ToAgora() {
  return TRelogio::Agora().toString(kFormato);
}
