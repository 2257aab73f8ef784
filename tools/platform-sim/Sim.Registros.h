#pragma once
// The platform's register paths (without "/api" and without the leading slash).
#include <QString>
#include <QStringList>

namespace SimRegistros {

// Registers the store receives (GET) and confirms (PUT "-confirmation"), in the program's order.
// "produtos-imagens" is the picture archive, not a JSON register.
inline const QStringList& Recebidos() {
  static const QStringList lista = {"unidades",
                                    "usuarios",
                                    "categorias",
                                    "ingredientes",
                                    "tamanhos",
                                    "produtos",
                                    "produtos-imagens",
                                    "disponibilidade-dia",
                                    "ficha-tecnica",
                                    "tickets-impressao",
                                    "opcionais",
                                    "opcionais-categorias",
                                    "opcionais-ficha-tecnica",
                                    "etapas",
                                    "etapas-opcao",
                                    "etapas-produto",
                                    "promocoes",
                                    "promocoes-agenda",
                                    "promocoes-produto",
                                    "cupons",
                                    "cupons-agenda",
                                    "formas-pagamento",
                                    "condicoes-pagamento",
                                    "mesas",
                                    "comandas-catraca",
                                    "justificativas",
                                    "observacoes"};
  return lista;
}

// Registers that travel only from the store to the platform.
inline const QStringList& SomenteEnvio() {
  static const QStringList lista = {"clientes", "fornecedores", "impressoras"};
  return lista;
}

inline bool IsRecebido(const QString& aRegistro) {
  return Recebidos().contains(aRegistro);
}
inline bool IsJson(const QString& aRegistro) {
  return IsRecebido(aRegistro) && aRegistro != "produtos-imagens";
}
inline bool IsEnviavel(const QString& aRegistro) {
  return IsJson(aRegistro) || SomenteEnvio().contains(aRegistro);
}

// The confirmation path of a received register ("comandas-catraca" confirms at "comandas-confirmation").
inline QString ToConfirmacao(const QString& aRegistro) {
  return aRegistro == "comandas-catraca" ? QStringLiteral("comandas-confirmation") : aRegistro + "-confirmation";
}

// The register whose confirmation path this is; empty when none.
inline QString DeConfirmacao(const QString& aCaminho) {
  for (const QString& r : Recebidos())
    if (ToConfirmacao(r) == aCaminho) return r;
  return {};
}

}  // namespace SimRegistros
