// The auxiliary registers and the people as sent to the platform: tables, turnstile tabs, justification
// types, item notes, customers (in lots), suppliers and users. Document numbers, postcodes and phones go
// without punctuation; a customer whose name cannot be shown online is left out and noted in the
// customers' log; users' logins and passwords travel in Base64 (the request log blanks the passwords).
#include "Log.Texto.h"
#include "Migracao.Pratix.h"
#include "Migracao.Registro.h"
#include "Util.Base64.h"
#include "Util.Constantes.h"
#include "Util.Relogio.h"
#include "Util.System.h"

namespace {

using enum TValorExportacao;

// ---- Rules ----------------------------------------------------------------------------------------------

// A CNPJ has 14 digits, a CPF 11: what the document leaves once its punctuation is gone decides.
std::optional<TJsonValor> RegraTipoPessoaCliente(const TLinhaExportacao& aLinha) {
  // The length is measured after cleaning because the punctuated forms mislead: a CPF laid out as
  // 000.000.000-00 is already 14 characters long and would count as a company, yet it cleans down
  // to 11 and gives FISICA. A CNPJ laid out as 00.000.000/0000-00 has 18 characters, cleans down
  // to 14 and gives JURIDICA. An empty document has length 0 and so also comes out as FISICA.
  const bool juridica = TUtilSystem::ToClearString(aLinha.Campo().AsString()).size() >= 14;
  // Both outcomes carry a value, so the optional returned here is never empty and the key always
  // has one of the two words.
  return TJsonValor(juridica ? QStringLiteral("JURIDICA") : QStringLiteral("FISICA"));
}

// Unlike the customers' rule, this one reads a type code from its own column and ignores the
// document number. The comparison is exact and case-sensitive: only "J" gives JURIDICA, while "F",
// an empty text or any other code gives FISICA.
std::optional<TJsonValor> RegraTipoPessoaFornecedor(const TLinhaExportacao& aLinha) {
  const bool juridica = aLinha.Campo().AsString() == QLatin1String("J");
  return TJsonValor(juridica ? QStringLiteral("JURIDICA") : QStringLiteral("FISICA"));
}

// Login and password travel as the Base64 of their cleaned text (UTF-8, CR LF every 76 characters).
std::optional<TJsonValor> RegraBase64(const TLinhaExportacao& aLinha) {
  // Cleaning has to come before encoding, because it looks for characters in the readable text and
  // the Base64 form no longer shows them. The rule takes whichever column its row names, so the
  // same function serves both "login" and "senha". By the width above, 76 characters carry 57
  // bytes, so a line break concerns only long values.
  return TJsonValor(TUtilBase64::ToBase64(TUtilSystem::ToClearStringJson(aLinha.Campo().AsString())));
}

// A customer whose name does not start with a letter, a digit or one of "-_@.,|" is not sent; the
// customers' log keeps one block for it so the store can correct the name.
bool AceitaCliente(const TRegistroExportacao&, const TRecordSet& aDados) {
  // The name is read straight from the record, before the cleaning that the "razao_social" row
  // applies to the same column, so the check judges what the store typed. The register definition
  // is not needed for this, hence the unnamed first parameter.
  const QString nome = aDados.FieldByName(QStringLiteral("cli_002")).AsString();
  // An accepted customer leaves no trace here; everything below runs only for a refused one.
  if (TUtilSystem::IsPossuiCaracteresValidos(nome)) return true;
  const QString crLf = QStringLiteral("\r\n");
  // The block is written on each call that refuses a customer, so one whose name stays uncorrected
  // is logged again whenever it comes through here. Code and name are joined so the record can be
  // found: code 57 with the name "#Mercado" ends the "Cliente:" line with "57 - #Mercado". The
  // name is logged uncleaned, showing the character that caused the refusal.
  TLogTexto::New()
      ->Diretorio(QStringLiteral("enviadas"))
      ->NomeArquivo(QStringLiteral("log_CLIENTES_") + TLogTexto::ToCarimboHora() + QStringLiteral(".txt"))
      ->GravarLog(QStringLiteral("Data/Hora: ") + TRelogio::Agora().toString(QStringLiteral("dd/MM/yyyy hh:mm")) +
                  crLf + QStringLiteral("Ação: Exportação Dados") + crLf + QStringLiteral("Cliente:              ") +
                  aDados.FieldByName(QStringLiteral("cli_001")).AsString() + QStringLiteral(" - ") + nome + crLf);
  return false;
}

// ---- Registers ------------------------------------------------------------------------------------------

const TRegistroExportacao& Mesas() {
  // The definition is built on the first call and the same object is returned from then on, so the
  // reference stays valid while the program runs. Designated initialisers must follow the order in
  // which TRegistroExportacao declares its members, and a member left out keeps its default; here
  // that means no filter, no lots, no acceptance check and no extra return fields. Each row of
  // Chaves gives the JSON key, the kind of value and the source column, then, where needed, a
  // fixed value and a rule function.
  static const TRegistroExportacao r{
      .Sufixo = "Mesas",
      .Tabela = "mesa",
      .Ordem = "mes_001",
      .Caminho = Constantes::PATH_MESAS,
      .ChavePrimaria = "mes_001",
      .TagLoad = "[LOAD MESAS] ",
      .TagExport = "[EXPORT JSON MESAS] ",
      .TagSend = "[SEND MESAS] ",
      .TagSave = "[SAVE UUID MESAS] ",
      .Chaves =
          {
              {"sistema_codigo", Texto, "mes_001"},
              {"descricao", TextoLimpo, "mes_002"},
              {"numero", Inteiro, "mes_003"},
              {"praca", TextoLimpo, "praca"},
              {"status", Situacao, "sit_001"},
          },
  };
  return r;
}

const TRegistroExportacao& ComandaCatraca() {
  // "numero" goes as an integer but "codigo" as text, since a code such as "0012" would become 12
  // if handled as a number. The status row names no column: each tab exported is sent as ATIVO,
  // whatever its record holds.
  static const TRegistroExportacao r{
      .Sufixo = "ComandaCatraca",
      .Tabela = "comanda",
      .Ordem = "id",
      .Caminho = Constantes::PATH_COMANDAS_CATRACA,
      .ChavePrimaria = "id",
      .TagLoad = "[LOAD COMANDA CATRACA] ",
      .TagExport = "[EXPORT JSON COMANDA] ",
      .TagSend = "[SEND COMANDA CATRACA] ",
      .TagSave = "[SAVE UUID COMANDA CATRACA] ",
      .Chaves =
          {
              {"sistema_codigo", Texto, "id"},
              {"numero", Inteiro, "numero"},
              {"codigo", Texto, "codigo"},
              {"status", Constante, {}, "ATIVO"},
          },
  };
  return r;
}

const TRegistroExportacao& Justificativa() {
  // The status row gives Situacao a fourth value, 1, which the other registers using that kind
  // leave out. Keep it when editing the row, and do not copy the row elsewhere without checking
  // how the conversion uses that value.
  static const TRegistroExportacao r{
      .Sufixo = "Justificativa",
      .Tabela = "tipo_justificativa",
      .Ordem = "id",
      .Caminho = Constantes::PATH_JUSTIFICATIVAS,
      .ChavePrimaria = "id",
      .TagLoad = "[LOAD JUSTIFICATIVAS] ",
      .TagExport = "[EXPORT JSON JUSTIFICATIVAS] ",
      .TagSend = "[SEND JUSTIFICATIVAS] ",
      .TagSave = "[SAVE UUID JUSTIFICATIVAS] ",
      .Chaves =
          {
              {"sistema_codigo", Texto, "id"},
              {"descricao", TextoLimpo, "nome"},
              {"tipo", TextoLimpo, "tipo"},
              {"status", Situacao, "status", 1},
          },
  };
  return r;
}

const TRegistroExportacao& Observacoes() {
  // "categoria_id" sends the category number held in the local table, as an integer, and not a
  // uuid of the platform. The status is fixed at ATIVO because the row reads no column, so editing
  // a note's record cannot change it.
  static const TRegistroExportacao r{
      .Sufixo = "Observacoes",
      .Tabela = "observacoes",
      .Ordem = "id",
      .Caminho = Constantes::PATH_OBSERVACOES,
      .ChavePrimaria = "id",
      .TagLoad = "[LOAD OBSERVAÇÕES] ",
      .TagExport = "[EXPORT JSON OBSERVAÇÕES] ",
      .TagSend = "[SEND OBSERVAÇÕES] ",
      .TagSave = "[SAVE UUID OBSERVAÇÕES] ",
      .Chaves =
          {
              {"sistema_codigo", Texto, "id"},
              {"observacao", TextoLimpo, "observacao"},
              {"categoria_id", Inteiro, "id_categoria"},
              {"status", Constante, {}, "ATIVO"},
          },
  };
  return r;
}

const TRegistroExportacao& Clientes() {
  // Names are screened twice. The SQL filter drops null and empty ones without a log, as '_'
  // demands at least one character; a name such as '   ' or '#Mercado' passes it and is then
  // refused and logged by AceitaCliente. Column cli_004 feeds both "cnpj_cpf" and "tipo_pessoa",
  // so a change to the stored document affects both keys. This is the one register here with Lotes
  // set, and LinhaLote is the text that goes with it. In Retorno, "sincronizado" names no source
  // and takes the fixed value 1.
  static const TRegistroExportacao r{
      .Sufixo = "Clientes",
      .Tabela = "clientes",
      // LIKE '_%' rather than <> '': MariaDB, Firebird and SQL Server compare '   ' equal to '' (blanks
      // padded), which would drop a blank name unlogged instead of logging it as unusable.
      .Filtro = "cli_002 IS NOT NULL AND cli_002 LIKE '_%'",
      .Ordem = "cli_001",
      .Caminho = Constantes::PATH_CLIENTES,
      .ChavePrimaria = "cli_001",
      .Lotes = true,
      .LinhaLote = "Enviando Clientes - Lote ",
      .TagLoad = "[LOAD CLIENTES] ",
      .TagExport = "[EXPORT JSON CLIENTES] ",
      .TagSend = "[SEND CLIENTES] ",
      .TagSave = "[SAVE UUID CLIENTES] ",
      .Chaves =
          {
              {"sistema_codigo", Texto, "cli_001"},
              {"razao_social", TextoLimpo, "cli_002"},
              {"nome_fantasia", TextoLimpo, "cli_003"},
              {"cnpj_cpf", SemSinais, "cli_004"},
              {"ie_rg", SemSinais, "cli_005"},
              {"contribuinte_icms", Flag, "contribuinte_icms"},
              {"cep", SemSinais, "cep_002"},
              {"rua", TextoLimpo, "cep_004"},
              {"numero", TextoLimpo, "cli_008"},
              {"bairro", TextoLimpo, "cep_003"},
              {"cidade", TextoLimpo, "cidade_desc"},
              {"uf", TextoLimpo, "uf"},
              {"complemento", TextoLimpo, "cli_009"},
              {"fone1", SemSinais, "cli_012"},
              {"fone2", SemSinais, "cli_013"},
              {"fone3", SemSinais, "celular1"},
              // Cleaned like the suppliers' e-mail: stripping would drop its dots, hyphens and underscores
              // and send an address that no longer reaches anyone.
              {"email1", TextoLimpo, "email"},
              {"limite_credito", Decimal, "limite_credito"},
              {"bloqueia_limite_credito", Flag, "b_limite_fiado"},
              {"observacoes", TextoLimpo, "observacao"},
              {"bloqueia_delivery", Inteiro, "bloqueio_delivery"},
              {"motivo_bloqueio_delivery", TextoLimpo, "obs_bloqueio"},
              {"consumidor_final", Constante, {}, 1},
              {"saldo", Decimal, "saldo_atual"},
              {"data_nascimento", Data, "data_nascimento"},
              {"data_cadastro", Data, "dat_001_1"},
              {"tipo_pessoa", Regra, "cli_004", {}, RegraTipoPessoaCliente},
              {"status", Situacao, "sit_001"},
          },
      .Aceita = AceitaCliente,
      // The platform's own number for the customer comes back with its uuid.
      .Retorno = {{"id_online", "id_online"}, {"sincronizado", {}, 1}},
  };
  return r;
}

const TRegistroExportacao& Fornecedores() {
  // "sistema_codigo" goes as an integer here, while the other registers in this group send it as
  // text, so the two forms must not be swapped when rows are copied. "email_contato" is of kind
  // Vazio and names no column. "tipo_pessoa" comes from its own column, so it can differ from what
  // the length of the document would suggest. With neither Filtro nor Aceita set, this definition
  // leaves no supplier out because of the name.
  static const TRegistroExportacao r{
      .Sufixo = "Fornecedores",
      .Tabela = "fornecedor",
      .Ordem = "id_fornecedor",
      .Caminho = Constantes::PATH_FORNECEDORES,
      .ChavePrimaria = "id_fornecedor",
      .TagLoad = "[LOAD FORNECEDORES] ",
      .TagExport = "[EXPORT JSON FORNECEDORES] ",
      .TagSend = "[SEND FORNECEDORES] ",
      .TagSave = "[SAVE UUID FORNECEDORES] ",
      .Chaves =
          {
              {"sistema_codigo", Inteiro, "id_fornecedor"},
              {"razao_social", TextoLimpo, "razao_social"},
              {"nome_fantasia", TextoLimpo, "nome_fantasia"},
              {"cnpj_cpf", SemSinais, "cnpj"},
              {"ie_rg", SemSinais, "inscricao_estadual"},
              {"cep", SemSinais, "endereco_cep"},
              {"rua", TextoLimpo, "endereco_logradouro"},
              {"numero", TextoLimpo, "endereco_numero"},
              {"bairro", TextoLimpo, "endereco_bairro"},
              {"cidade", TextoLimpo, "endereco_cidade"},
              {"uf", TextoLimpo, "endereco_uf"},
              {"codigo_ibge", TextoLimpo, "codigo_ibge"},
              {"email", TextoLimpo, "email"},
              {"fone", TextoLimpo, "telefone1"},
              {"nome_contato", TextoLimpo, "nome_contato1"},
              {"fone_contato", TextoLimpo, "celular1"},
              {"site", TextoLimpo, "site"},
              {"observacao", TextoLimpo, "observacoes"},
              {"complemento", TextoLimpo, "endereco_complemento"},
              {"email_contato", Vazio},
              {"status", Situacao, "id_situacao"},
              {"tipo_pessoa", Regra, "tipo_pessoa", {}, RegraTipoPessoaFornecedor},
          },
  };
  return r;
}

const TRegistroExportacao& Usuarios() {
  // "perfil" and "permissao_acesso_online" are constants, so each user exported goes as
  // FUNCIONARIO with online access NAO, whatever the local record says. Column names are matched
  // as text and must stay letter for letter as in the database, "b_alteracao_precou_venda"
  // included. "login" and "senha" must keep RegraBase64: with a plain text kind they would travel
  // readable.
  static const TRegistroExportacao r{
      .Sufixo = "Usuarios",
      .Tabela = "usuarios",
      .Ordem = "usu_001",
      .Caminho = Constantes::PATH_USUARIOS,
      .ChavePrimaria = "usu_001",
      .TagLoad = "[LOAD USUÁRIOS] ",
      .TagExport = "[EXPORT JSON USUÁRIOS] ",
      .TagSend = "[SEND USUÁRIOS] ",
      .TagSave = "[SAVE UUID USUARIOS] ",
      .Chaves =
          {
              {"sistema_codigo", Texto, "usu_001"},
              {"nome", TextoLimpo, "usu_002"},
              {"login", Regra, "usu_003", {}, RegraBase64},
              {"email", Vazio},
              {"perfil", Constante, {}, "FUNCIONARIO"},
              {"senha", Regra, "usu_004", {}, RegraBase64},
              {"f_garcom", Flag, "b_funcao_garcom"},
              {"f_entregador", Flag, "b_funcao_entregador"},
              {"f_permissao_caixa", Flag, "b_acesso_caixa"},
              {"f_permissao_abertura_fechamento", Flag, "b_acesso_abertura_caixa"},
              {"f_permissao_sangria_suprimento", Flag, "b_acesso_mov_caixa"},
              {"f_venda_balcao", Flag, "b_acesso_venda_balcao"},
              {"f_venda_comanda", Flag, "b_acesso_venda_comanda"},
              {"f_venda_delivery", Flag, "b_acesso_venda_delivery"},
              {"f_venda_mesa", Flag, "b_acesso_venda_mesa"},
              {"f_venda_pdv", Flag, "b_acesso_venda_pdv"},
              {"f_venda_touch", Flag, "b_acesso_venda_touch"},
              {"f_permissao_cancelamento_delivery", Flag, "b_cancelamento_delivery"},
              {"f_permissao_cancelamento_pdv", Flag, "b_cancelamento_pdv"},
              {"f_permissao_cancelamento_balcao", Flag, "b_cancelamento_balcao"},
              {"f_permissao_cancelamento_mesa_comanda", Flag, "b_cancelamento_mesa"},
              {"f_permissao_acesso_configuracoes", Flag, "b_acesso_configuracao"},
              {"f_permissao_alterar_valor_unitario_mesa_comanda", Flag, "b_alteracao_precou_venda"},
              {"f_permissao_cadastrar_cliente", Flag, "b_acesso_clientes"},
              {"f_aba_vendas", Flag, "b_acesso_vendas"},
              {"f_aba_cadastros", Flag, "b_acesso_cadastros"},
              {"f_aba_estoque", Flag, "b_acesso_estoque"},
              {"f_aba_caixa_atual", Flag, "b_acesso_caixa_atual"},
              {"f_aba_relatorios", Flag, "b_acesso_relatorios"},
              {"f_aba_financeiro", Flag, "b_acesso_financeiro"},
              {"f_aba_graficos", Flag, "b_acesso_graficos"},
              // The same column as "f_permissao_acesso_configuracoes": the back-office has one switch.
              {"f_aba_configuracoes", Flag, "b_acesso_configuracao"},
              {"f_aba_suporte_tecnico", Flag, "b_acesso_suporte"},
              {"f_permissao_agrupar_mesa_comanda", Flag, "b_agrupar_mesa"},
              // Daily wage, exit fee and house fee, each Monday to Sunday.
              {"f_diaria_segunda", Decimal, "diaria_segunda"},
              {"f_diaria_terca", Decimal, "diaria_terca"},
              {"f_diaria_quarta", Decimal, "diaria_quarta"},
              {"f_diaria_quinta", Decimal, "diaria_quinta"},
              {"f_diaria_sexta", Decimal, "diaria_sexta"},
              {"f_diaria_sabado", Decimal, "diaria_sabado"},
              {"f_diaria_domingo", Decimal, "diaria_domingo"},
              {"f_saida_segunda", Decimal, "valor_saida_segunda"},
              {"f_saida_terca", Decimal, "valor_saida_terca"},
              {"f_saida_quarta", Decimal, "valor_saida_quarta"},
              {"f_saida_quinta", Decimal, "valor_saida_quinta"},
              {"f_saida_sexta", Decimal, "valor_saida_sexta"},
              {"f_saida_sabado", Decimal, "valor_saida_sabado"},
              {"f_saida_domingo", Decimal, "valor_saida_domingo"},
              {"f_estabelecimento_segunda", Decimal, "taxa_casa_segunda"},
              {"f_estabelecimento_terca", Decimal, "taxa_casa_terca"},
              {"f_estabelecimento_quarta", Decimal, "taxa_casa_quarta"},
              {"f_estabelecimento_quinta", Decimal, "taxa_casa_quinta"},
              {"f_estabelecimento_sexta", Decimal, "taxa_casa_sexta"},
              {"f_estabelecimento_sabado", Decimal, "taxa_casa_sabado"},
              {"f_estabelecimento_domingo", Decimal, "taxa_casa_domingo"},
              {"permite_desconto", Flag, "b_permite_desconto"},
              {"f_permite_excluir_pagamento_antecipado", Flag, "b_permite_excluir_pagamento"},
              {"permissao_acesso_online", Constante, {}, "NAO"},
              {"status", Situacao, "sit_001"},
          },
  };
  return r;
}

}  // namespace

// The definitions above are visible only inside this source file, so these methods are the way in
// from outside: each one picks a register and hands it to the shared routine. A new register needs
// its definition plus one method in each of the four groups: load, export, send and save.
void TMigracaoPratix::DoLoadMesas(TRecordSet& aCDs) {
  DoLoad(Mesas(), aCDs);
}
void TMigracaoPratix::DoLoadComandaCatraca(TRecordSet& aCDs) {
  DoLoad(ComandaCatraca(), aCDs);
}
void TMigracaoPratix::DoLoadJustificativa(TRecordSet& aCDs) {
  DoLoad(Justificativa(), aCDs);
}
void TMigracaoPratix::DoLoadObservacoes(TRecordSet& aCDs) {
  DoLoad(Observacoes(), aCDs);
}
// The call looks like the others, but this definition carries a filter, so customers with a null
// or empty name do not reach the caller's record set.
void TMigracaoPratix::DoLoadClientes(TRecordSet& aCDs) {
  DoLoad(Clientes(), aCDs);
}
void TMigracaoPratix::DoLoadFornecedores(TRecordSet& aCDs) {
  DoLoad(Fornecedores(), aCDs);
}
void TMigracaoPratix::DoLoadUsuarios(TRecordSet& aCDs) {
  DoLoad(Usuarios(), aCDs);
}

// Only the definition is passed, so the caller supplies no rows; the customers' version further
// down differs in this.
QString TMigracaoPratix::ToExportJsonMesas() {
  return ToExportJson(Mesas());
}
QString TMigracaoPratix::ToExportJsonComandaCatraca() {
  return ToExportJson(ComandaCatraca());
}
QString TMigracaoPratix::ToExportJsonJustificativa() {
  return ToExportJson(Justificativa());
}
QString TMigracaoPratix::ToExportJsonObservacoes() {
  return ToExportJson(Observacoes());
}
// The caller supplies the records, which suits a register sent in lots, where one text covers only
// part of the table. The set must offer the columns named in Clientes(), including cli_001 and
// cli_002, which AceitaCliente reads. It is passed by non-const reference, so do not count on its
// position being the same afterwards.
QString TMigracaoPratix::ToExportJsonClientes(TRecordSet& aCds) {
  return ToExportJson(Clientes(), aCds);
}
QString TMigracaoPratix::ToExportJsonFornecedores() {
  return ToExportJson(Fornecedores());
}
// The text returned holds logins and passwords in Base64, which anyone can decode without a key,
// so treat it as confidential and do not write it whole to a log.
QString TMigracaoPratix::ToExportJsonUsuarios() {
  return ToExportJson(Usuarios());
}

TResultadoRegistro TMigracaoPratix::DoSendMesas() {
  return DoSend(Mesas());
}
TResultadoRegistro TMigracaoPratix::DoSendComandaCatraca() {
  return DoSend(ComandaCatraca());
}
TResultadoRegistro TMigracaoPratix::DoSendJustificativa() {
  return DoSend(Justificativa());
}
TResultadoRegistro TMigracaoPratix::DoSendObservacoes() {
  return DoSend(Observacoes());
}
// Nothing here asks for lots: the Lotes flag in the definition is what sets this send apart from
// the other six.
TResultadoRegistro TMigracaoPratix::DoSendClientes() {
  return DoSend(Clientes());
}
TResultadoRegistro TMigracaoPratix::DoSendFornecedores() {
  return DoSend(Fornecedores());
}
TResultadoRegistro TMigracaoPratix::DoSendUsuarios() {
  return DoSend(Usuarios());
}

// The JSON must belong to the same register as the method called. Local codes are unique only
// within their own table, so code 5 may be a table, a note and a supplier at once, and an answer
// given to the wrong method could mark an unrelated record.
int TMigracaoPratix::DoGravaGUIDMesas(const QString& aJson) {
  return DoGravaGUID(Mesas(), aJson);
}
int TMigracaoPratix::DoGravaGUIDComandaCatraca(const QString& aJson) {
  return DoGravaGUID(ComandaCatraca(), aJson);
}
int TMigracaoPratix::DoGravaGUIDJustificativa(const QString& aJson) {
  return DoGravaGUID(Justificativa(), aJson);
}
int TMigracaoPratix::DoGravaGUIDObservacoes(const QString& aJson) {
  return DoGravaGUID(Observacoes(), aJson);
}
// Besides the uuid, this register's Retorno entries apply, so the platform's number and the
// "sincronizado" mark are handled in the same call.
int TMigracaoPratix::DoGravaGUIDClientes(const QString& aJson) {
  return DoGravaGUID(Clientes(), aJson);
}
int TMigracaoPratix::DoGravaGUIDFornecedores(const QString& aJson) {
  return DoGravaGUID(Fornecedores(), aJson);
}
int TMigracaoPratix::DoGravaGUIDUsuarios(const QString& aJson) {
  return DoGravaGUID(Usuarios(), aJson);
}
