#pragma once
// How one received register is described as data: where it is fetched and confirmed, the lines it logs,
// its table and key, when a row is confirmed, what an inactive element does, and one line per parameter
// (column, parameter type, how the value is read from the element). TMotorImportacao runs a description;
// the register group files (Importacao.Catalogo.cpp, ...) hold the descriptions next to their small rules.
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

#include "Util.Json.h"
#include "Util.Params.h"

class TImportacaoPratix;

// How a parameter's value is obtained.
enum class TLeitura {
  Texto,         // member as text
  TextoInteiro,  // member as text, then integer; not a whole number gives Valor (default 0)
  Inteiro,       // member as an integer
  Decimal,       // member as a floating-point number
  Booleano,      // member as a JSON boolean
  Flag,          // member as an integer, 0 false and anything else true
  DataHora,      // member as text, converted to a date and time
  Hora,          // member as text, converted to a time of day (on the zero date for date-time columns)
  Constante,     // Valor, whatever the element holds
  Situacao,      // "status": 4 when exactly "ATIVO", 3 otherwise
  Ativo,         // "status": 1 when exactly "ATIVO", 0 otherwise
  Regra,         // the column's own rule (TColunaImportacao::Regra)
};

// What a received element sees while its parameters are being built.
struct TLinhaImportacao {
  TImportacaoPratix& Importador;  // for log lines (DoEnviaLog)
  const TJsonValor& Elemento;
};

struct TColunaImportacao;
// A column rule returns the parameter's value, or no value to leave the parameter out of the list.
using TRegraColuna = std::optional<QVariant> (*)(const TLinhaImportacao& aLinha, const TColunaImportacao& aColuna);

struct TColunaImportacao {
  QString Coluna;       // local column = parameter name
  TFieldType Tipo;      // parameter type
  TLeitura Leitura;     // reading kind
  QString Membro = {};  // JSON member read (none for Chave/Constante/Situacao/Ativo)
  QVariant Valor = {};  // constant value, or the default of TextoInteiro
  TRegraColuna Regra = nullptr;
  int Fase = 0;  // members are read in ascending phase, then table order (parameters stay in table order)
};

// The key tested before a row is confirmed.
enum class TConfirmacao {
  ChavePositiva,  // key >= 1
  ChaveNaoZero,   // key != 0 (a -1 is confirmed as "-1")
};

// What an element whose "status" is not exactly "ATIVO" does.
enum class TInativo {
  Salva,                        // saved like any other (the status, when read at all, goes into a column)
  ApagaConfirmaMenosUm,         // rows with its uuid deleted; confirmed with key -1
  ApagaConfirmaChave,           // rows with its uuid deleted; key = "sistema_codigo" as text->integer, default 0
  ApagaConfirmaChaveOuMenosUm,  // the same with default -1
};

struct TRegistroImportacao;
class TConfirmacoes;
class TMapaUuid;
// Replaces the per-element loop for registers that are not one row per element (the size names):
// writes what it must (TMotorImportacao::ToSalvar with aMapa) and appends the confirmations.
using TGravacaoRegistro = void (*)(TImportacaoPratix& aImportador, const TRegistroImportacao& aRegistro,
                                   const TJsonArray& aRegistros, TMapaUuid& aMapa, TConfirmacoes& aConfirmacoes);

struct TRegistroImportacao {
  QString Caminho;             // receive path, e.g. "/unidades"
  QString LinhaConsulta;       // e.g. "Consultando Unidades Online ..."
  QString Tabela;
  QString ChavePrimaria;
  bool AutoIncremento = false;
  TConfirmacao Confirmacao = TConfirmacao::ChavePositiva;
  bool ConfirmaComStatus = false;  // third member "status" in each confirmation object
  TInativo Inativo = TInativo::Salva;
  QString LinhaVazia;  // e.g. "Nenhuma unidade recebida ..."
  QString TagSave;     // e.g. "[SAVE UNIDADES] "
  QString PrefixoErro = QStringLiteral("*** ERRO *** ");
  std::vector<TColunaImportacao> Colunas;
  TGravacaoRegistro Gravacao = nullptr;  // set only where the per-element loop does not apply
};

// The confirmation array being built for one register, written out as its rows are saved: a first load
// confirms every row of an answer of hundreds of megabytes, and one UTF-8 text of the array's members
// costs far less than a JSON object per row.
class TConfirmacoes {
 public:
  void DoAdicionar(const QString& aUuid, int aChave);
  void DoAdicionar(const QString& aUuid, int aChave, const QString& aStatus);
  void DoAdicionarCodigo(const QString& aCodigo);  // product pictures: {"codigo": ...}
  bool IsVazio() const { return FCount == 0; }
  int Count() const { return FCount; }
  // {"registros":[...]} as compact JSON.
  QString ToJson() const;

 private:
  // One object of the array is written into FObjeto, then appended to FItens.
  void DoAbrir();
  void DoFechar();

  QString FObjeto;
  QByteArray FItens;  // the array's objects, comma-separated, in UTF-8
  int FCount = 0;
};
