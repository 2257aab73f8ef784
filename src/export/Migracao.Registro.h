#pragma once
// How one sent register is described as data: its table and query, its endpoint, its four message tags,
// the key column its identifiers are written back to, whether it goes in lots, and one line per JSON key
// of a row's object (key, value kind, source column). TMotorExportacao runs a description; the register
// group files (Migracao.Catalogo.cpp, ...) hold the descriptions next to their small rules.
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

#include "Dataset.RecordSet.h"
#include "Util.Json.h"

// How a key's value is obtained from the row.
enum class TValorExportacao {
  Texto,       // the column as text, a JSON string
  TextoLimpo,  // the column's text through TUtilSystem::ToClearStringJson, a JSON string
  Inteiro,     // the column read as an integer, a JSON integer
  Flag,        // the column read as a boolean, the JSON number 1 or 0
  Decimal,     // the column read as a floating-point number, general format with up to 15 digits
  Constante,   // Valor as it is (a QString gives a JSON string, a number a JSON number)
  Vazio,       // the JSON string ""
  Nulo,        // JSON null
  Situacao,    // "ATIVO" when the column read as an integer equals Valor (default 4), otherwise "INATIVO"
  DataHora,    // the column read as a date and time, "yyyy-MM-dd hh:mm:ss" (null: 1899-12-30 00:00:00)
  Hora,        // the column read as a date and time, its time only, "hh:mm:ss" (null: 00:00:00)
  Regra,       // the key's own rule (TChaveExportacao::Regra)
  SemSinais,   // the column's text through TUtilSystem::ToClearString (documents, postcodes, phones)
  Data,        // null for a null or blank column, otherwise the column read as a date, "yyyy-MM-dd"
};

struct TChaveExportacao;

// What a rule sees: the record set at the current row and the key's two columns, already looked up.
struct TLinhaExportacao {
  const TRecordSet& Dados;
  int Coluna = -1;
  int Coluna2 = -1;

  TCampo Campo() const { return Dados.Fields(Coluna); }
  TCampo Campo2() const { return Dados.Fields(Coluna2); }
};

// A key rule returns the key's value, or no value to leave the key out of the object.
using TRegraChave = std::optional<TJsonValor> (*)(const TLinhaExportacao& aLinha);

struct TChaveExportacao {
  QString Chave;            // JSON key
  TValorExportacao Valor;   // value kind
  QString Coluna = {};      // source column (none for Constante, Vazio, Nulo)
  QVariant Constante = {};  // Constante's value; Situacao's active value (default 4)
  TRegraChave Regra = nullptr;
  QString Coluna2 = {};  // a rule's second column
};

// A column the write-back sets besides "uuid" in the confirmed row: the answer element's member, read as
// text, or a constant when no member is named. Always a bound parameter.
struct TColunaRetorno {
  QString Coluna;
  QString Membro = {};
  QVariant Constante = {};
};

struct TRegistroExportacao;
class TMigracaoPratix;
class TEscritorJson;
// Decides whether the record set's current row goes into the body; a row it refuses is skipped and not
// counted in its lot (the rule logs why, when it must).
using TAceitaLinha = bool (*)(const TRegistroExportacao& aRegistro, const TRecordSet& aDados);
// Replaces the one-object-per-row loop for registers that are not sent that way (the size names, five
// objects from the first row): writes the objects of the "registros" array itself and returns how many
// rows, from the first, it wrote them from.
using TCorpoRegistro = int (*)(const TRegistroExportacao& aRegistro, TRecordSet& aDados, TEscritorJson& aEscritor);

struct TRegistroExportacao {
  QString Sufixo = {};                    // e.g. "Unidades": DoSendUnidades, ...
  QString Tabela = {};                    // the table read and written back
  QString Origem = {};                    // FROM clause when the rows are read from more than Tabela (a join)
  QString Colunas = QStringLiteral("*");  // selected columns
  QString Filtro = {};                    // WHERE condition (none when empty)
  QString Ordem = {};                     // ORDER BY column, ascending (none when empty); lots: the integer key
  QString Caminho = {};                   // endpoint, e.g. "/unidades"
  QString ChavePrimaria = {};             // key column matched with the answer's "id_local"
  bool Lotes = false;                     // sent in lots of QTDE_LOTE rows
  QString LinhaLote = {};                 // status line prefix of a lot: "Enviando Produtos - Lote "
  QString TagLoad = {};                   // "[LOAD UNIDADES] "
  QString TagExport = {};                 // "[EXPORT JSON UNIDADES] "; empty: building errors carry the send tag alone
  QString TagSend = {};                   // "[SEND UNIDADES] "
  QString TagSave = {};                   // "[SAVE UUID UNIDADES] "
  std::vector<TChaveExportacao> Chaves = {};
  TCorpoRegistro Corpo = nullptr;  // set only where one object per row does not apply
  // Set only where some rows are skipped.
  TAceitaLinha Aceita = nullptr;
  // Columns written back besides "uuid".
  std::vector<TColunaRetorno> Retorno = {};
};
