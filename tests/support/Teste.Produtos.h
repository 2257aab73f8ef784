#pragma once
// Stores with many products received from the platform, for the mass-change breaker's tests.
#include <QJsonArray>

class TLojaTeste;

// aQuantidade products made from the simulator's first one, with their own uuids ("00000000-0000-4000-8000-
// <i, 12 digits>") and codes; the first aInativos marked inactive.
QJsonArray ToProdutosTeste(TLojaTeste& aLoja, int aQuantidade, int aInativos);
// The store paired, aQuantidade products received (aInativosAntes of them inactive) and confirmed by a
// zelpo-sync run; then aInativos of them inactive on the platform, pending, with a load scheduled again
// and the journal emptied. Returns false (with a test failure) when the first run does not succeed.
bool DoPrepararLojaProdutos(TLojaTeste& aLoja, int aQuantidade, int aInativosAntes, int aInativos);
// Rows of the register the simulator still offers (not confirmed).
int ContarPendentes(TLojaTeste& aLoja, const QString& aRegistro);
