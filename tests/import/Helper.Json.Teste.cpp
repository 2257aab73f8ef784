// The member readers: each reading kind on the JSON kinds the platform may send, and the conversion
// errors that end a register.
#include <gtest/gtest.h>

#include "Helper.Json.h"
#include "Helper.Params.h"
#include "Util.Excecao.h"

namespace {

// Parses the literal as UTF-8, so accented text in a case reaches the readers intact.
TJsonValor Elemento(const char* aJson) {
  return TJsonValor::Parse(QString::fromUtf8(aJson));
}

struct TCasoInteiro {
  const char* Json;            // the element, with member "v"
  std::optional<int> Inteiro;  // THelperJson::ToInteiro; no value: raises
  int TextoInteiro;            // THelperJson::ToTextoInteiro with default 0
};

class TLeituraInteiro : public testing::TestWithParam<TCasoInteiro> {};

// Runs two readers on the same element: where ToInteiro raises, ToTextoInteiro falls back to its
// default, so "abc" raises in the first and gives 0 in the second.
TEST_P(TLeituraInteiro, ConverteOuFalha) {
  const auto& caso = GetParam();
  const TJsonValor e = Elemento(caso.Json);
  if (caso.Inteiro)
    EXPECT_EQ(THelperJson::ToInteiro(e, "v"), *caso.Inteiro);
  else
    EXPECT_THROW(THelperJson::ToInteiro(e, "v"), EZelpo);
  EXPECT_EQ(THelperJson::ToTextoInteiro(e, "v"), caso.TextoInteiro);
}

// "060" must give 60, so a leading zero does not mean octal (which would be 48). 5.0 passes
// because its fraction is zero, while 5.5 is refused rather than cut to 5. 99999999999 is above
// the 32-bit limit of 2147483647 and must be refused both as text and as a number, not wrapped
// around.
INSTANTIATE_TEST_SUITE_P(
    Casos, TLeituraInteiro,
    testing::Values(TCasoInteiro{R"({"v":17})", 17, 17}, TCasoInteiro{R"({"v":"17"})", 17, 17},
                    TCasoInteiro{R"({"v":"060"})", 60, 60}, TCasoInteiro{R"({"v":"-3"})", -3, -3},
                    TCasoInteiro{R"({"v":""})", std::nullopt, 0}, TCasoInteiro{R"({"v":"abc"})", std::nullopt, 0},
                    TCasoInteiro{R"({"v":"1.5"})", std::nullopt, 0}, TCasoInteiro{R"({"v":5.0})", 5, 5},
                    TCasoInteiro{R"({"v":5.5})", std::nullopt, 0}, TCasoInteiro{R"({"v":null})", std::nullopt, 0},
                    TCasoInteiro{R"({"v":true})", std::nullopt, 0},
                    TCasoInteiro{R"({"v":"99999999999"})", std::nullopt, 0},
                    TCasoInteiro{R"({"v":99999999999})", std::nullopt, 0}));

TEST(HelperJson, TextoDeCadaTipoJson) {
  // The raw string keeps the backslash for the JSON parser, where \/ is an escape for a plain
  // slash.
  EXPECT_EQ(THelperJson::ToTexto(Elemento(R"({"v":"Pizza \/ Grande"})"), "v"), "Pizza / Grande");
  EXPECT_EQ(THelperJson::ToTexto(Elemento(R"({"v":12})"), "v"), "12");
  EXPECT_EQ(THelperJson::ToTexto(Elemento(R"({"v":1.25})"), "v"), "1.25");
  EXPECT_EQ(THelperJson::ToTexto(Elemento(R"({"v":null})"), "v"), "");
  EXPECT_EQ(THelperJson::ToTexto(Elemento(R"({"v":"ação"})"), "v"), QString::fromUtf8("ação"));
}

TEST(HelperJson, TextoInteiroComPadrao) {
  // The default of -1 replaces an empty text but not a zero that was really sent: "0" stays 0.
  EXPECT_EQ(THelperJson::ToTextoInteiro(Elemento(R"({"v":""})"), "v", -1), -1);
  EXPECT_EQ(THelperJson::ToTextoInteiro(Elemento(R"({"v":"0"})"), "v", -1), 0);
}

TEST(HelperJson, MembroAusenteFalhaComONome) {
  // Caught by hand instead of with EXPECT_THROW because the message has to name the absent member;
  // FAIL covers the case where nothing is raised.
  try {
    THelperJson::ToTexto(Elemento(R"({"descricao":"x"})"), "sigla");
    FAIL() << "sem erro";
  } catch (const EZelpo& e) {
    EXPECT_EQ(e.Mensagem(), QString::fromUtf8("Membro \"sigla\" não encontrado"));
  }
  // An element that is an array has no members at all, and raises the same exception type.
  EXPECT_THROW(THelperJson::ToTexto(Elemento("[1]"), "v"), EZelpo);
}

TEST(HelperJson, DecimalBooleanoEFlag) {
  EXPECT_DOUBLE_EQ(THelperJson::ToDecimal(Elemento(R"({"v":12.5})"), "v"), 12.5);
  EXPECT_DOUBLE_EQ(THelperJson::ToDecimal(Elemento(R"({"v":3})"), "v"), 3.0);
  EXPECT_DOUBLE_EQ(THelperJson::ToDecimal(Elemento(R"({"v":"7.25"})"), "v"), 7.25);
  // Decimal text takes a point, not a comma: "7.25" is read and "7,25" raises. Empty text and null
  // raise too, whereas ToTexto turns null into an empty text.
  EXPECT_THROW(THelperJson::ToDecimal(Elemento(R"({"v":"7,25"})"), "v"), EZelpo);
  EXPECT_THROW(THelperJson::ToDecimal(Elemento(R"({"v":""})"), "v"), EZelpo);
  EXPECT_THROW(THelperJson::ToDecimal(Elemento(R"({"v":null})"), "v"), EZelpo);

  EXPECT_TRUE(THelperJson::ToBooleano(Elemento(R"({"v":true})"), "v"));
  EXPECT_FALSE(THelperJson::ToBooleano(Elemento(R"({"v":false})"), "v"));
  // The two readers do not stand in for each other: ToBooleano refuses the number 1 and the text
  // "true", and ToFlag below refuses a JSON true.
  EXPECT_THROW(THelperJson::ToBooleano(Elemento(R"({"v":1})"), "v"), EZelpo);
  EXPECT_THROW(THelperJson::ToBooleano(Elemento(R"({"v":"true"})"), "v"), EZelpo);

  EXPECT_FALSE(THelperJson::ToFlag(Elemento(R"({"v":0})"), "v"));
  EXPECT_TRUE(THelperJson::ToFlag(Elemento(R"({"v":1})"), "v"));
  EXPECT_TRUE(THelperJson::ToFlag(Elemento(R"({"v":"1"})"), "v"));
  // A flag is set by 2 as well, not just by 1.
  EXPECT_TRUE(THelperJson::ToFlag(Elemento(R"({"v":2})"), "v"));
  EXPECT_THROW(THelperJson::ToFlag(Elemento(R"({"v":true})"), "v"), EZelpo);
}

struct TCasoData {
  const char* Texto;
  QDateTime Esperado;  // invalid: raises
};

class TLeituraDataHora : public testing::TestWithParam<TCasoData> {};

TEST_P(TLeituraDataHora, FormatosAceitos) {
  const auto& caso = GetParam();
  // The object is built member by member, so the case's text needs no JSON escaping.
  TJsonValor e = TJsonValor::NovoObjeto();
  e.Add("v", QString::fromUtf8(caso.Texto));
  if (caso.Esperado.isValid())
    EXPECT_EQ(THelperJson::ToDataHora(e, "v"), caso.Esperado);
  else
    EXPECT_THROW(THelperJson::ToDataHora(e, "v"), EZelpo) << caso.Texto;
}

// Day 31 cannot be a month, so a reader that swapped day and month could not produce this value.
const QDateTime kMomento(QDate(2026, 1, 31), QTime(10, 5, 9));

// Three layouts give the same moment. Refused are a date without a time, a trailing Z, days and
// hours that do not exist (31 February, 25:00) and the month-first order, where 31 would have to
// be a month.
INSTANTIATE_TEST_SUITE_P(Casos, TLeituraDataHora,
                         testing::Values(TCasoData{"31/01/2026 10:05:09", kMomento},
                                         TCasoData{"2026-01-31 10:05:09", kMomento},
                                         TCasoData{"2026-01-31T10:05:09", kMomento}, TCasoData{"31/01/2026", {}},
                                         TCasoData{"2026-01-31T10:05:09Z", {}}, TCasoData{"31/02/2026 10:00:00", {}},
                                         TCasoData{"2026-01-31 25:00:00", {}}, TCasoData{"01/31/2026 10:00:00", {}},
                                         TCasoData{"", {}}, TCasoData{"amanhã", {}}));

TEST(HelperJson, Hora) {
  // Returns the reader's result directly, so the same lambda serves the comparisons and, in the
  // loop below, the exceptions.
  auto hora = [](const char* aTexto) {
    TJsonValor e = TJsonValor::NovoObjeto();
    e.Add("v", QString::fromUtf8(aTexto));
    return THelperJson::ToHora(e, "v");
  };
  EXPECT_EQ(hora("18:30"), QTime(18, 30));
  EXPECT_EQ(hora("23:59:59"), QTime(23, 59, 59));
  EXPECT_EQ(hora("00:00:00"), QTime(0, 0));
  // "24:00" is past the last valid hour, "8:30" lacks the second hour digit, and milliseconds or a
  // leading date are not accepted either.
  for (const char* invalida : {"24:00", "18h30", "8:30", "18:30:00.000", "", "31/01/2026 18:30:00"})
    EXPECT_THROW(hora(invalida), EZelpo) << invalida;
}

TEST(HelperParams, ConversaoPeloTipoDoParametro) {
  EXPECT_EQ(THelperParams::ToValorDoTipo(TFieldType::ftBoolean, 1), QVariant(true));
  EXPECT_EQ(THelperParams::ToValorDoTipo(TFieldType::ftBoolean, 0), QVariant(false));
  // Converting to a boolean parameter takes 2 as true, in line with ToFlag.
  EXPECT_EQ(THelperParams::ToValorDoTipo(TFieldType::ftBoolean, 2), QVariant(true));
  // A bare time bound to a date-time parameter needs a date, and gets 30 December 1899; a time
  // parameter keeps the time alone.
  EXPECT_EQ(THelperParams::ToValorDoTipo(TFieldType::ftDateTime, QTime(18, 30)),
            QVariant(QDateTime(QDate(1899, 12, 30), QTime(18, 30))));
  EXPECT_EQ(THelperParams::ToValorDoTipo(TFieldType::ftTime, QTime(18, 30)), QVariant(QTime(18, 30)));
  EXPECT_EQ(THelperParams::ToValorDoTipo(TFieldType::ftInteger, true), QVariant(1));
  // A null value stays null instead of becoming an empty text.
  EXPECT_FALSE(THelperParams::ToValorDoTipo(TFieldType::ftString, QVariant()).isValid());
  // The comparison is case-sensitive: "ATIVO" gives 4, but "ativo" gives 3 like an inactive
  // record.
  EXPECT_EQ(THelperParams::ToSituacao("ATIVO"), 4);
  EXPECT_EQ(THelperParams::ToSituacao("ativo"), 3);
  EXPECT_EQ(THelperParams::ToFlagAtivo("ATIVO"), 1);
  EXPECT_EQ(THelperParams::ToFlagAtivo("INATIVO"), 0);
}

}  // namespace
