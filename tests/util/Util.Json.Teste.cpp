/*
 * Fixes what TJsonValor writes, parses and refuses. Values are built with Add or read by Parse
 * (text) and ParseUtf8 (bytes), then checked through the typed readers or through ToJson, whose
 * compact output shows order, duplicates and number spelling in one comparison. Malformed text and
 * reads of the wrong type both end in EZelpo. Tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "Teste.Impressao.h"
#include "Util.Excecao.h"
#include "Util.Http.h"
#include "Util.Json.h"

TEST(TJsonValor, EscritaCompactaNaOrdemComDuplicados) {
  TJsonValor linha;
  // Add turns a default value into an object and returns it, which allows the chain. A second
  // "uuid" is appended, not merged, and a default TJsonValor is written as null.
  linha.Add("sistema_codigo", 0).Add("uuid", "a/b").Add("status", "ATIVO").Add("uuid", TJsonValor());
  linha.Add("preco", 12.5).Add("ativo", true).Add("itens", TJsonValor::NovoArray());
  TJsonValor corpo;
  corpo.Add("registros", TJsonArray{linha, TJsonValor::NovoObjeto()});
  EXPECT_EQ(corpo.ToJson(),
            R"({"registros":[{"sistema_codigo":0,"uuid":"a\/b","status":"ATIVO","uuid":null,"preco":12.5,)"
            R"("ativo":true,"itens":[]},{}]})");
}

TEST(TJsonValor, EscapesSoDosCaracteresPrevistos) {
  struct Caso {
    QString Entrada;
    QString Saida;
  };
  // The null character is added as QChar(0) because a QString built from a C string stops at the
  // first null. 0x80 and 0x9F are also added as QChar, since alone in a literal they would be
  // invalid UTF-8.
  const std::vector<Caso> casos = {
      {"aspas \" barra \\ e / ", "aspas \\\" barra \\\\ e \\/ "},
      {QString("\b\t\n\f\r"), "\\b\\t\\n\\f\\r"},
      {QString("sino\x07 nulo") + QChar(0) + "fim" + QChar(0x1F), "sino\\u0007 nulo\\u0000fim\\u001f"},
      {QString("\x7f") + QChar(0x80) + QChar(0x9F), QString("\x7f") + QChar(0x80) + QChar(0x9F)},
      {"ação ñ € 😀 \u2028", "ação ñ € 😀 \u2028"},
      {"", ""},
  };
  for (const auto& c : casos) EXPECT_EQ(ToJsonEscapado(c.Entrada), c.Saida) << c.Entrada.toStdString();
}

// A stray control character pasted into a description must not make the body invalid JSON.
TEST(TJsonValor, CaracteresDeControleLidosDeVoltaPeloQt) {
  const QString descricao = QString("pizza") + QChar(0x01) + "grande" + QChar(0x1F) + "\t fim";
  TJsonValor linha;
  linha.Add("descricao", descricao);
  TJsonValor corpo;
  corpo.Add("registros", TJsonArray{linha});
  const QString json = corpo.ToJson();
  EXPECT_EQ(json, R"({"registros":[{"descricao":"pizza\u0001grande\u001f\t fim"}]})");

  QJsonParseError erro;
  // Qt's parser serves as an independent judge: reading back only with TJsonValor could hide an
  // error that its writer and parser share.
  const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &erro);
  ASSERT_EQ(erro.error, QJsonParseError::NoError) << erro.errorString().toStdString();
  EXPECT_EQ(doc.object().value("registros").toArray().at(0).toObject().value("descricao").toString(), descricao);
  const TJsonValor lido = TJsonValor::Parse(json);
  EXPECT_EQ(lido.Find("registros")->Itens().at(0).Find("descricao")->ToTexto(), descricao);

  // The same spelling as Qt's own writer for every control character without a short escape.
  for (char16_t c = 0; c < 0x20; ++c) {
    if (QStringLiteral("\b\t\n\f\r").contains(QChar(c))) continue;
    const QByteArray qt = QJsonDocument(QJsonArray{QString(QChar(c))}).toJson(QJsonDocument::Compact);
    EXPECT_EQ(ToJsonEscapado(QString(QChar(c))).toUtf8(), qt.mid(2, qt.size() - 4)) << int(c);
  }
}

// Numbers are written with up to 15 significant digits: 0.1 + 0.2 comes out as 0.3 and 1.0 / 3
// with fifteen threes. Exponents have at least two digits, and infinity, which JSON cannot
// express, becomes null.
TEST(TJsonValor, NumerosEmFormatoGeral) {
  struct Caso {
    double Valor;
    const char* Texto;
  };
  const std::vector<Caso> casos = {
      {0.1, "0.1"},
      {12.5, "12.5"},
      {5.0, "5"},
      {-3.0, "-3"},
      {0.0, "0"},
      {-0.0, "0"},  // "-0" would read back as the integer 0 and be written "0" the next time
      {-1e-300, "-1e-300"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3, "0.333333333333333"},
      {123456789012.345, "123456789012.345"},
      {1e20, "1e+20"},
      {1.5e-7, "1.5e-07"},
      {1e308 * 10, "null"},
  };
  for (const auto& c : casos) EXPECT_EQ(ToJsonNumero(c.Valor), c.Texto) << c.Texto;
  // This is 2^53 + 1, which a double cannot hold, so integers must keep their 64 bits and not pass
  // through the fraction path.
  EXPECT_EQ(TJsonValor(qint64(9007199254740993)).ToJson(), "9007199254740993");
  // Found by the fuzz target: a negative zero read as a fraction once came out as "-0".
  EXPECT_EQ(TJsonValor::Parse("[-0,-0.0,-0e5]").ToJson(), "[0,0,0]");
}

TEST(TJsonValor, LeituraMantemOrdemDuplicadosETipos) {
  const TJsonValor v = TJsonValor::Parse(
      " { \"z\" : 1 , \"a\" : [ true , false , null , -0.5 , 2E3 , 12345678901234 ] , \"z\" : \"dois\" , \"o\":{}} ");
  ASSERT_TRUE(v.IsObjeto());
  const auto& m = v.Membros();
  // Stops the test here on a wrong size, since the lines below index m directly.
  ASSERT_EQ(m.size(), 4u);
  EXPECT_EQ(m[0].first, "z");
  EXPECT_EQ(m[1].first, "a");
  EXPECT_EQ(m[2].first, "z");
  // Find returns the first member of a name; the later "z" is reached only through Membros.
  EXPECT_EQ(v.Find("z")->ToInteiro(), 1);
  EXPECT_EQ(m[2].second.ToTexto(), "dois");
  const auto& a = v.Find("a")->Itens();
  EXPECT_EQ(a[0].ToTipo(), TJsonValor::Tipo::Booleano);
  EXPECT_TRUE(a[2].IsNull());
  EXPECT_EQ(a[3].ToTipo(), TJsonValor::Tipo::Fracao);
  // An exponent makes the number a Fracao even when its value is whole. ToInteiro still accepts
  // 2E3 as 2000, and it is written back as 2000.
  EXPECT_EQ(a[4].ToTipo(), TJsonValor::Tipo::Fracao);
  EXPECT_EQ(a[4].ToInteiro(), 2000);
  EXPECT_EQ(a[5].ToTipo(), TJsonValor::Tipo::Inteiro);
  EXPECT_EQ(a[5].ToInteiro(), 12345678901234);
  EXPECT_EQ(v.Find("o")->Count(), 0);
  EXPECT_EQ(v.Find("nada"), nullptr);
  EXPECT_EQ(v.ToJson(), R"({"z":1,"a":[true,false,null,-0.5,2000,12345678901234],"z":"dois","o":{}})");
}

TEST(TJsonValor, LeituraDeEscapesEUnicode) {
  const TJsonValor v = TJsonValor::Parse(R"(["\u00e7\u00E3o", "\ud83d\ude00", "\"\\\/\b\f\n\r\t", "ação crua"])");
  EXPECT_EQ(v.Itens()[0].ToTexto(), "ção");
  EXPECT_EQ(v.Itens()[1].ToTexto(), "😀");
  EXPECT_EQ(v.Itens()[2].ToTexto(), "\"\\/\b\f\n\r\t");
  EXPECT_EQ(v.Itens()[3].ToTexto(), "ação crua");
  EXPECT_EQ(v.Itens()[1].ToValorTexto(), "😀");
  EXPECT_EQ(TJsonValor::Parse("[1,{\"a\":\"b\"}]").ToValorTexto(), R"([1,{"a":"b"}])");
}

// Covers cut-off input, stray or missing separators, unknown escapes, extra text after the value
// and number forms JSON forbids, such as a leading zero or a bare point.
TEST(TJsonValor, TextoMalformadoFalhaComEZelpo) {
  const char* invalidos[] = {"",         "   ",     "{",         "{\"a\":1,}", "[1,]", "[1 2]",    "{\"a\" 1}", "{a:1}",
                             "\"aberta", "\"\\x\"", "\"\\u12\"", "01",         "1.",   "-",        ".5",        "1e",
                             "tru",      "nul",     "{} extra",  "[1]]",       "1e-",  "'simples'"};
  for (const char* t : invalidos) EXPECT_THROW(TJsonValor::Parse(QString::fromUtf8(t)), EZelpo) << t;
  // Hostile nesting ends in an error, not in a stack overflow.
  EXPECT_THROW(TJsonValor::Parse(QString(100000, '[')), EZelpo);
  // Balanced nesting of 150 levels must still parse, so the depth limit cannot be lowered below
  // that.
  EXPECT_NO_THROW(TJsonValor::Parse(QString(150, '[') + QString(150, ']')));
}

// A number a double cannot hold costs its own value, never the answer: too small is 0, too large stays
// the text of its literal, which a reader asking for a number refuses like any other value that is not one.
TEST(TJsonValor, NumerosForaDoIntervaloDoDouble) {
  // This is 10^400, above the double's maximum of about 1.8 * 10^308; the next one is 10^-401,
  // below its smallest value.
  const QByteArray grande = "1" + QByteArray(400, '0');
  const QByteArray pequeno = "0." + QByteArray(400, '0') + "1";
  // The value as a whole decides, not the digits or the exponent alone: "j" is 10^400 * 10^-395 =
  // 100000 and fits, while "i" is 10^396 and does not. The exponents of "k" and "l" are too long
  // for any built-in integer type.
  const QByteArray bytes = "{\"a\":1e-400,\"b\":-1E-400,\"c\":" + pequeno +
                           ",\"d\":100000e-400,\"e\":1e-310,\"f\":1e400,"
                           "\"g\":-1e+400,\"h\":" +
                           grande + ",\"i\":0.0001e400,\"j\":1" + QByteArray(400, '0') +
                           "e-395,\"k\":1e99999999999999999999999,\"l\":1e-99999999999999999999999,\"nome\":\"ok\"}";
  for (const TJsonValor& v : {TJsonValor::Parse(QString::fromLatin1(bytes)), TJsonValor::ParseUtf8(bytes)}) {
    for (const char* zero : {"a", "b", "c", "d", "l"}) {
      SCOPED_TRACE(zero);
      EXPECT_EQ(v.Find(zero)->ToTipo(), TJsonValor::Tipo::Fracao);
      EXPECT_EQ(v.Find(zero)->ToFracao(), 0.0);
    }
    // 1e-310 is below the normal range but still representable as a subnormal, so it must not be
    // flushed to 0.
    EXPECT_DOUBLE_EQ(v.Find("e")->ToFracao(), 1e-310);
    EXPECT_DOUBLE_EQ(v.Find("j")->ToFracao(), 100000.0);
    const std::vector<std::pair<const char*, QByteArray>> grandes = {
        {"f", "1e400"}, {"g", "-1e+400"}, {"h", grande}, {"i", "0.0001e400"}, {"k", "1e99999999999999999999999"}};
    for (const auto& [membro, literal] : grandes) {
      SCOPED_TRACE(membro);
      EXPECT_THROW(v.Find(membro)->ToFracao(), EZelpo);
      EXPECT_THROW(v.Find(membro)->ToInteiro(), EZelpo);
      // The literal comes back exactly as spelled, plus sign and leading zeros included.
      EXPECT_EQ(v.Find(membro)->ToValorTexto(), QString::fromLatin1(literal));
    }
    EXPECT_EQ(v.Find("nome")->ToTexto(), "ok");
  }
}

TEST(TJsonValor, LeitoresRecusamTipoErrado) {
  const TJsonValor v = TJsonValor::Parse(R"({"t":"1","f":1.5,"i":2})");
  EXPECT_THROW(v.Find("t")->ToInteiro(), EZelpo);
  EXPECT_THROW(v.Find("f")->ToInteiro(), EZelpo);
  EXPECT_DOUBLE_EQ(v.Find("i")->ToFracao(), 2.0);
  EXPECT_THROW(v.Find("i")->ToTexto(), EZelpo);
  EXPECT_THROW(v.Find("i")->Itens(), EZelpo);
  EXPECT_THROW(v.Itens(), EZelpo);
}

TEST(TJsonValor, CopiaEIndependente) {
  TJsonValor original;
  original.Add("a", 1);
  TJsonValor copia = original;
  // Adding a member and then replacing a nested value, type included, covers both ways in which a
  // copy sharing storage would change the original.
  copia.Add("b", 2);
  *copia.Find("a") = TJsonValor("mudou");
  EXPECT_EQ(original.ToJson(), R"({"a":1})");
  EXPECT_EQ(copia.ToJson(), R"({"a":"mudou","b":2})");
}

// Objects in a row reuse the names read at each place; a name with an escape must not stand for a
// later plain name equal to the part before its backslash.
TEST(TJsonValor, NomeComEscapeNaoSubstituiONomeSeguinte) {
  const QByteArray bytes = R"([{"a\u0041":1,"b":2},{"a":3,"b\n":4},{"a":5,"b":6}])";
  const QString esperado = QStringLiteral(R"([{"aA":1,"b":2},{"a":3,"b\n":4},{"a":5,"b":6}])");
  EXPECT_EQ(TJsonValor::Parse(QString::fromUtf8(bytes)).ToJson(), esperado);
  EXPECT_EQ(TJsonValor::ParseUtf8(bytes).ToJson(), esperado);
}

// An answer is parsed from its bytes as received: the same value as parsing its decoded text, whatever
// the bytes hold, and the same refusals.
TEST(TJsonValor, LidoDosBytesComoDoTexto) {
  // Besides ordinary answers this holds a byte order mark, broken UTF-8, an overlong form, an
  // encoded surrogate and an integer beyond 64 bits. The expected value is not spelled out: both
  // paths only have to agree.
  const std::vector<QByteArray> casos = {
      R"({"registros":[{"id":1,"nome":"ação","preco":12.50,"ativo":true,"x":null},{"id":2,"nome":"pão ☕ 😀","preco":-0.5e2,"ativo":false,"x":[]}]})",
      R"({"a\"b":"c\\d\/e\u00e7\ud83d\ude00","a\"b":"dup","ação":{"ação":"é"},"açao":1})",
      R"([{"uuid":"1","v":"x"},{"uuid":"2","v":"y"},{"uuid":"3","w":"z"}])",
      "\xEF\xBB\xBF{\"bom\":\"antes do objeto\"}",
      "{\"invalido\":\"\xC3\x28 e \xFF fim\"}",
      "{\"sobrelongo\":\"\xC0\xAF\",\"substituto\":\"\xED\xA0\x80\"}",
      " \t\r\n[ 123456789012345678901234567890 , 1e300 ] ",
      "\"so um texto\"",
  };
  for (const QByteArray& bytes : casos) {
    const QString texto = ToTextoResposta(bytes);  // an answer's text as the HTTP client decodes it
    SCOPED_TRACE(texto.toStdString());
    EXPECT_EQ(TJsonValor::ParseUtf8(bytes).ToJson(), TJsonValor::Parse(texto).ToJson());
  }
  const std::vector<QByteArray> invalidos = {
      "", "{\"a\":", "{\"a\" 1}", "[1,]", "\"sem fim", "{\"a\":\"\\x\"}", "[1] 2", "{\"\xC3\xA7\":\"\\u12\"}", "1e+"};
  for (const QByteArray& bytes : invalidos) EXPECT_THROW(TJsonValor::ParseUtf8(bytes), EZelpo) << bytes.toStdString();
}
