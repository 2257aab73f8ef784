/*
 * Saves the CHAVE=VALOR pairs in three steps: fill in a value read from standard input, convert
 * all pairs, then write them. Mistakes in the first two steps raise EUso before anything is
 * written, while a failed write is shown and returns 1.
 */
#include <iostream>
#include <string>

#include "Cli.Comandos.h"
#include "Cli.Sinais.h"
#include "Cli.Terminal.h"
#include "Configuracao.Chaves.h"
#include "Util.Cancelamento.h"

namespace {
// A "-" value comes from one line of standard input, so a secret need not sit in the shell's history
// or in the process list.
QString ToValorEntrada() {
  std::string linha;
  if (!TFrontEndTerminal::DoLerLinha(linha)) {
    // A signal may be what ended the read, so it is reported as a cancellation and not as a
    // missing value.
    if (TCliSinais::ToSinalRecebido() != 0) throw ECancelado();
    throw EUso(QStringLiteral("nenhum valor na entrada padrão"));
  }
  return QString::fromStdString(linha);
}
}  // namespace

int DoComandoConfigurar(const TArgumentos& aArgs, TFrontEndTerminal& aTerminal) {
  std::vector<std::pair<QString, QString>> pares;
  bool leuEntrada = false;
  for (const auto& [chave, valor] : aArgs.Pares) {
    if (valor == QLatin1String("-")) {
      // ToValorEntrada reads one line, and a single "-" leaves no doubt about which key it belongs
      // to.
      if (leuEntrada) throw EUso(QStringLiteral("só um valor pode vir da entrada padrão"));
      leuEntrada = true;
      pares.emplace_back(chave, ToValorEntrada());
    } else {
      pares.emplace_back(chave, valor);
    }
  }

  std::vector<TValorConfig> valores;
  try {
    valores = TConfiguracaoChaves::ToValores(aArgs.Secao, pares);
  } catch (const EZelpo& e) {
    // Rethrown as EUso so that a bad key or value counts as a usage mistake.
    throw EUso(e.Mensagem());
  }

  try {
    TConfiguracaoChaves::DoGravar(valores);
  } catch (const std::exception& e) {
    aTerminal.MostrarErro(ToMensagem(e));
    return tsFalhaParcial;
  }
  // Reached only after the save succeeded, so each line printed confirms a stored value.
  for (const auto& v : valores) {
    const bool secreto = v.Chave->Tipo == TTipoChave::Segredo;
    // A secret is never written back, not even masked.
    const QString linha = secreto ? QStringLiteral("%1/%2 gravado%3\n")
                                        .arg(v.Chave->Secao, v.Chave->Nome,
                                             v.Criptografado ? QStringLiteral(" (criptografado)") : QString())
                                  : QStringLiteral("%1/%2=%3\n").arg(v.Chave->Secao, v.Chave->Nome, v.Gravado);
    std::cout << linha.toStdString();
  }
  std::cout.flush();
  return tsSucesso;
}
