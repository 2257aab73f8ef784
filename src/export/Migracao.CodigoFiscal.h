#pragma once
// The payment methods of the NFC-e and SAT fiscal documents. The store keeps, per payment method, an
// index of its own (0 to 15) for each document; the platform wants the document's two-digit payment code
// (field tPag). TMigracaoPratix::ToEnumFormaPagamento and ToCodigoFiscal go from one to the other.

enum class TpcnCodigoMP : int {
  mpDinheiro,               // "01"
  mpCheque,                 // "02"
  mpCartaoCredito,          // "03"
  mpCartaoDebito,           // "04"
  mpCreditoLoja,            // "05"
  mpValeAlimentacao,        // "10"
  mpValeRefeicao,           // "11"
  mpValePresente,           // "12"
  mpValeCombustivel,        // "13"
  mpBoletoBancario,         // "15"
  mpDepositoBancario,       // "16"
  mpPagamentoInstantaneo,   // "17"
  mpTransferenciaBancaria,  // "18"
  mpProgramaFidelidade,     // "19"
  mpSemPagamento,           // "90" (no local index gives it)
  mpOutros,                 // "99"
};
