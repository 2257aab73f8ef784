#pragma once
// What a migration send hands back to whoever started it: its entries, the steps that ran and how it
// ended. The send (Migracao.Execucao), the health state that records it (Saude.Estado) and the front
// ends read it; it depends on none of them.
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

#include "Plataforma.Resultado.h"

// The 23 entries of the send, in sending order. Products and their pictures are two entries of one
// choice (the group box "Produtos", zelpo-sync's "produtos").
enum class TEntradaMigracao : int {
  Clientes = 1,
  Fornecedores,
  Usuarios,
  Impressoras,
  Unidades,
  Categorias,
  Ingredientes,
  Tamanhos,
  Produtos,
  Imagens,
  FichaTecnica,
  DisponibilidadeDia,
  Tickets,
  Opcionais,
  EtapasPedido,
  Promocoes,
  CuponsDesconto,
  FormasPagamento,
  CondicoesPagamento,
  Mesas,
  ComandasCatraca,
  Justificativas,
  Observacoes,
};

inline size_t qHash(TEntradaMigracao aEntrada, size_t aSemente = 0) noexcept {
  return ::qHash(static_cast<int>(aEntrada), aSemente);
}

// One step that ran (or was under way when the list ended).
struct TPassoMigracao {
  TEntradaMigracao Entrada;
  QString Caixa;                 // its check box's name ("Produtos" for both product entries)
  QString Status;                // the step's status text
  TResultadoRegistro Resultado;  // Tag = the send tag; Lidos = rows read; Gravados = identifiers written back;
                                 // Erro = what its error box said (empty: no box)
};

enum class TFimMigracao {
  Concluida,     // went through the list ("Finalizado !" shown); a failed register does not end it
  Interrompida,  // an error escaped a step or the exporter could not be created: "ERRO: ..." shown, later entries not
                 // sent
  Cancelada,     // stopped through the activity's cancellation
  EmAndamento,   // a synchronization run or another send holds the slot: nothing was sent, nothing shown
};

struct TResultadoMigracao {
  TFimMigracao Fim = TFimMigracao::Concluida;
  QString Mensagem;                    // why the list ended early (empty when Concluida)
  std::vector<TPassoMigracao> Passos;  // the steps that ran, in order
  int ErrosMostrados = 0;              // error boxes shown (failed registers and the ending error)

  bool IsErroMostrado() const { return ErrosMostrados > 0; }
  bool IsTerminadaAntes() const { return Fim != TFimMigracao::Concluida; }
  // The registers (their check boxes' names) whose send failed with an error box, in sending order, each
  // once. A register stopped by the cancellation is not one of them.
  QStringList ToCadastrosComErro() const;
  // "N cadastro(s) com erro: ..." for the line under "Finalizado !"; empty when none failed.
  QString ToLinhaErros() const;
};
