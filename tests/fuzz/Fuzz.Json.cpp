// The JSON reader over arbitrary bytes, as the platform's answers arrive. A text is either refused with
// EZelpo or read into a value whose compact text reads again into the same compact text.
#include "Fuzz.Comum.h"
#include "Util.Excecao.h"
#include "Util.Json.h"

namespace {

// Walks the value as the importer does: members looked up by name, scalars read as every kind.
void DoPercorrer(const TJsonValor& aValor) {
  if (aValor.IsObjeto()) {
    for (const auto& [nome, membro] : aValor.Membros()) {
      if (aValor.Find(nome) == nullptr) TFuzz::DoFalhar(QStringLiteral("membro não encontrado: ") + nome);
      DoPercorrer(membro);
    }
    return;
  }
  if (aValor.IsArray()) {
    for (const auto& item : aValor.Itens()) DoPercorrer(item);
    return;
  }
  aValor.ToValorTexto();
  for (auto leitura : {+[](const TJsonValor& v) { v.ToInteiro(); }, +[](const TJsonValor& v) { v.ToFracao(); },
                       +[](const TJsonValor& v) { v.ToBool(); }, +[](const TJsonValor& v) { v.ToTexto(); }}) {
    try {
      leitura(aValor);
    } catch (const EZelpo&) {
      // another kind
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* aDados, size_t aTamanho) {
  const QString texto = QString::fromUtf8(TFuzz::ToBytes(aDados, aTamanho));
  TJsonValor valor;
  try {
    valor = TJsonValor::Parse(texto);
  } catch (const EZelpo&) {
    return 0;
  }
  DoPercorrer(valor);
  const QString escrito = valor.ToJson();
  QString reescrito;
  try {
    reescrito = TJsonValor::Parse(escrito).ToJson();
  } catch (const EZelpo& e) {
    TFuzz::DoFalhar(QStringLiteral("o texto escrito não é lido de volta (%1): %2").arg(e.Mensagem(), escrito));
  }
  if (reescrito != escrito)
    TFuzz::DoFalhar(QStringLiteral("o texto muda ao ser lido e escrito de novo: %1 -> %2").arg(escrito, reescrito));
  return 0;
}
