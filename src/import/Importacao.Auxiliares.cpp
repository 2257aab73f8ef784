// Auxiliary registers as received from the platform: dining tables, turnstile tabs, justification types,
// item notes and the users of the store's systems with their permissions and daily rates. Each register is
// one description; the users' credentials, which arrive in Base64, are the one rule beyond a plain mapping.
#include <QStringDecoder>

#include "Helper.Json.h"
#include "Importacao.Pratix.h"
#include "Importacao.Registro.h"
#include "Util.Excecao.h"

namespace {

using enum TFieldType;
using enum TLeitura;

// ---- Rules ----------------------------------------------------------------------------------------------

// "login" and "senha_local" arrive as the Base64 of their UTF-8 bytes and are stored decoded, unchanged
// (the store's systems compare them as typed). Text that is not Base64 of UTF-8 text does not convert, like
// any other member: it ends the register rather than leaving a user with a mangled password. The value
// itself never goes into the message, since it may be a password.
std::optional<QVariant> RegraBase64(const TLinhaImportacao& aLinha, const TColunaImportacao& aColuna) {
  QByteArray codificado = THelperJson::ToTexto(aLinha.Elemento, aColuna.Membro).toLatin1();
  codificado.replace('\r', QByteArray()).replace('\n', QByteArray());
  const auto bytes = QByteArray::fromBase64Encoding(codificado, QByteArray::AbortOnBase64DecodingErrors);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString texto = bytes ? utf8.decode(*bytes) : QString();
  if (!bytes || utf8.hasError())
    throw EZelpo(QStringLiteral("Membro \"%1\" não é um texto em Base64 válido").arg(aColuna.Membro));
  return texto;
}

// The users' daily rates: one column per weekday for each of the three rates. They are read before every
// other member (Fase -1).
void DoAdicionarDiarias(std::vector<TColunaImportacao>& aColunas) {
  static const char* const kDias[] = {"segunda", "terca", "quarta", "quinta", "sexta", "sabado", "domingo"};
  static const std::pair<const char*, const char*> kTaxas[] = {
      {"diaria_", "f_diaria_"}, {"taxa_casa_", "f_estabelecimento_"}, {"valor_saida_", "f_saida_"}};
  for (const auto& [coluna, membro] : kTaxas)
    for (const char* dia : kDias)
      aColunas.push_back({QLatin1String(coluna) + QLatin1String(dia),
                          ftFloat,
                          Decimal,
                          QLatin1String(membro) + QLatin1String(dia),
                          {},
                          nullptr,
                          -1});
}

// ---- Registers ------------------------------------------------------------------------------------------

const TRegistroImportacao& Mesas() {
  static const TRegistroImportacao r{.Caminho = "/mesas",
                                     .LinhaConsulta = "Consultando Mesas cadastradas Online ...",
                                     .Tabela = "mesa",
                                     .ChavePrimaria = "mes_001",
                                     .AutoIncremento = false,
                                     .Confirmacao = TConfirmacao::ChavePositiva,
                                     .Inativo = TInativo::Salva,
                                     .LinhaVazia = "Nenhuma mesa recebida ...",
                                     .TagSave = "[SAVE MESAS] ",
                                     .Colunas = {
                                         {"mes_001", ftInteger, TextoInteiro, "sistema_codigo"},
                                         {"mes_002", ftString, Texto, "descricao"},
                                         {"mes_003", ftInteger, Inteiro, "numero"},  // the table's number
                                         {"praca", ftInteger, TextoInteiro, "praca"},
                                         {"emp_001", ftInteger, Constante, {}, 1},
                                         {"uuid", ftString, Texto, "uuid"},
                                         {"sit_001", ftInteger, Situacao},
                                     }};
  return r;
}

// Tabs and notes have no situation: "status" is not read, so it need not be sent.
const TRegistroImportacao& ComandasCatracas() {
  static const TRegistroImportacao r{
      .Caminho = "/comandas-catraca",
      .LinhaConsulta = "Consultando Comandas Catraca Online ...",
      .Tabela = "comanda",
      .ChavePrimaria = "id",
      .AutoIncremento = true,
      .Confirmacao = TConfirmacao::ChavePositiva,
      .Inativo = TInativo::Salva,
      .LinhaVazia = "Nenhuma comanda de catraca recebida ...",
      .TagSave = "[SAVE COMANDAS CATRACAS] ",
      .Colunas = {
          {"id", ftInteger, TextoInteiro, "sistema_codigo"},
          {"codigo", ftString, Texto, "codigo"},
          {"numero", ftInteger, Inteiro, "numero"},
          {"uuid", ftString, Texto, "uuid"},
      }};
  return r;
}

const TRegistroImportacao& Justificativa() {
  static const TRegistroImportacao r{.Caminho = "/justificativas",
                                     .LinhaConsulta = "Consultando Justificativas Online ...",
                                     .Tabela = "tipo_justificativa",
                                     .ChavePrimaria = "id",
                                     .AutoIncremento = true,
                                     .Confirmacao = TConfirmacao::ChavePositiva,
                                     .Inativo = TInativo::Salva,
                                     .LinhaVazia = "Nenhuma justificativa recebida ...",
                                     .TagSave = "[SAVE JUSTIFICATIVAS] ",
                                     .Colunas = {
                                         {"id", ftInteger, TextoInteiro, "sistema_codigo"},
                                         {"nome", ftString, Texto, "descricao"},
                                         {"tipo", ftString, Texto, "tipo"},
                                         {"uuid", ftString, Texto, "uuid"},
                                         {"status", ftInteger, Ativo},
                                     }};
  return r;
}

const TRegistroImportacao& Observacoes() {
  static const TRegistroImportacao r{.Caminho = "/observacoes",
                                     .LinhaConsulta = "Consultando Observações Online ...",
                                     .Tabela = "observacoes",
                                     .ChavePrimaria = "id",
                                     .AutoIncremento = false,
                                     .Confirmacao = TConfirmacao::ChavePositiva,
                                     .Inativo = TInativo::Salva,
                                     .LinhaVazia = "Nenhuma observação recebida ...",
                                     .TagSave = "[SAVE OBSERVACOES] ",
                                     .Colunas = {
                                         {"id", ftInteger, TextoInteiro, "sistema_codigo"},
                                         {"id_categoria", ftInteger, Inteiro, "categoria_id"},
                                         {"observacao", ftString, Texto, "observacao"},
                                         {"uuid", ftString, Texto, "uuid"},
                                     }};
  return r;
}

// The users record has no member of its own for b_acesso_configuracao_sistema (access to the system
// settings). It is fed from "f_permissao_acesso_configuracoes", the member that also feeds
// b_acesso_configuracao: whoever may open the settings may open the system's settings. Requiring a member
// the platform does not send would fail the whole register.
std::vector<TColunaImportacao> ColunasUsuarios() {
  std::vector<TColunaImportacao> c = {
      {"usu_001", ftInteger, TextoInteiro, "sistema_codigo"},
      {"usu_002", ftString, Texto, "nome"},
      {"usu_003", ftString, Regra, "login", {}, RegraBase64},
      {"usu_004", ftString, Regra, "senha_local", {}, RegraBase64},
      {"b_acesso_caixa", ftBoolean, Flag, "f_permissao_caixa"},
      {"b_cancelamento_mesa", ftBoolean, Flag, "f_permissao_cancelamento_mesa_comanda"},
      {"b_transferencia_mesa", ftBoolean, Flag, "f_permissao_transferencia_mesa_comanda"},
      {"b_acesso_clientes", ftBoolean, Flag, "f_permissao_cadastrar_cliente"},
      {"b_acesso_mov_caixa", ftBoolean, Flag, "f_permissao_sangria_suprimento"},
      {"b_acesso_abertura_caixa", ftBoolean, Flag, "f_permissao_abertura_fechamento"},
      {"b_alteracao_precou_venda", ftBoolean, Flag, "f_permissao_alterar_valor_unitario_mesa_comanda"},
      {"b_acesso_venda_balcao", ftBoolean, Flag, "f_venda_balcao"},
      {"b_acesso_venda_mesa", ftBoolean, Flag, "f_venda_mesa"},
      {"b_acesso_venda_comanda", ftBoolean, Flag, "f_venda_comanda"},
      {"b_acesso_venda_delivery", ftBoolean, Flag, "f_venda_delivery"},
      {"b_acesso_venda_touch", ftBoolean, Flag, "f_venda_touch"},
      {"b_funcao_entregador", ftBoolean, Flag, "f_entregador"},
      {"b_funcao_garcom", ftBoolean, Flag, "f_garcom"},
      {"b_acesso_configuracao", ftBoolean, Flag, "f_permissao_acesso_configuracoes"},
      {"b_cancelamento_delivery", ftBoolean, Flag, "f_permissao_cancelamento_delivery"},
      {"b_acesso_venda_pdv", ftBoolean, Flag, "f_venda_pdv"},
      {"b_cancelamento_pdv", ftBoolean, Flag, "f_permissao_cancelamento_pdv"},
      {"b_cancelamento_balcao", ftBoolean, Flag, "f_permissao_cancelamento_balcao"},
      {"b_reabrir_mesa_comanda", ftBoolean, Flag, "f_permissao_reabrir_mesa_comanda"},
      {"b_acesso_graficos", ftBoolean, Flag, "f_aba_graficos"},
      {"b_acesso_relatorios", ftBoolean, Flag, "f_aba_relatorios"},
      {"b_acesso_vendas", ftBoolean, Flag, "f_aba_vendas"},
      {"b_acesso_cadastros", ftBoolean, Flag, "f_aba_cadastros"},
      {"b_acesso_caixa_atual", ftBoolean, Flag, "f_aba_caixa_atual"},
      {"b_acesso_financeiro", ftBoolean, Flag, "f_aba_financeiro"},
      {"b_acesso_configuracao_sistema", ftBoolean, Flag, "f_permissao_acesso_configuracoes"},  // see above
      {"b_acesso_suporte", ftBoolean, Flag, "f_aba_suporte_tecnico"},
      {"b_acesso_estoque", ftBoolean, Flag, "f_aba_estoque"},
  };
  DoAdicionarDiarias(c);  // diaria_*, taxa_casa_*, valor_saida_*: segunda .. domingo
  c.insert(c.end(), {
                        {"b_agrupar_mesa", ftBoolean, Flag, "f_permissao_agrupar_mesa_comanda"},
                        {"b_permite_desconto", ftBoolean, Flag, "f_permissao_desconto"},
                        {"b_permite_excluir_pagamento", ftBoolean, Flag, "f_permissao_excluir_pagamento"},
                        {"uuid", ftString, Texto, "uuid"},
                        {"sit_001", ftInteger, Situacao},
                    });
  return c;
}

const TRegistroImportacao& Usuarios() {
  static const TRegistroImportacao r{
      .Caminho = "/usuarios",
      .LinhaConsulta = "Consultando Usuários ...",
      .Tabela = "usuarios",
      .ChavePrimaria = "usu_001",
      .AutoIncremento = false,
      .Confirmacao = TConfirmacao::ChaveNaoZero,
      .Inativo = TInativo::Salva,
      .LinhaVazia = "Nenhum usuário recebido ...",
      .TagSave = "[SAVE USUÁRIOS] ",
      .Colunas = ColunasUsuarios(),
  };
  return r;
}

}  // namespace

TResultadoRegistro TImportacaoPratix::DoReceiveUsuarios() {
  return DoReceive(Usuarios());
}
TResultadoRegistro TImportacaoPratix::DoReceiveMesas() {
  return DoReceive(Mesas());
}
TResultadoRegistro TImportacaoPratix::DoReceiveComandasCatracas() {
  return DoReceive(ComandasCatracas());
}
TResultadoRegistro TImportacaoPratix::DoReceiveJustificativa() {
  return DoReceive(Justificativa());
}
TResultadoRegistro TImportacaoPratix::DoReceiveObservacoes() {
  return DoReceive(Observacoes());
}

QString TImportacaoPratix::DoGravaUsuarios(const QString& a) {
  return DoGrava(Usuarios(), a);
}
QString TImportacaoPratix::DoGravaMesas(const QString& a) {
  return DoGrava(Mesas(), a);
}
QString TImportacaoPratix::DoGravaComandasCatracas(const QString& a) {
  return DoGrava(ComandasCatracas(), a);
}
QString TImportacaoPratix::DoGravaJustificativa(const QString& a) {
  return DoGrava(Justificativa(), a);
}
QString TImportacaoPratix::DoGravaObservacoes(const QString& a) {
  return DoGrava(Observacoes(), a);
}
