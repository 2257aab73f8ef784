// TArrayJsonFluxo: one array member of a document read element by element must give what parsing the
// whole document gives, and refuse what the parse refuses, whatever the array's neighbours hold.
#include <gtest/gtest.h>

#include <optional>

#include "Teste.Impressao.h"  // before gtest: QString in failure messages
#include "Util.Excecao.h"
#include "Util.Http.h"
#include "Util.JsonFluxo.h"

namespace {

// What the reader saw: the document's shape and its elements written back as JSON.
struct TVisto {
  bool Objeto = false;
  bool Array = false;
  QStringList Elementos;
  bool operator==(const TVisto&) const = default;
};

void PrintTo(const TVisto& v, std::ostream* os) {
  *os << "objeto=" << v.Objeto << " array=" << v.Array << " [" << v.Elementos.join(" | ").toStdString() << "]";
}

// The same from the whole document's parse.
TVisto ToVistoDoParse(const TJsonValor& aDocumento, const QString& aMembro) {
  TVisto v;
  v.Objeto = aDocumento.IsObjeto();
  const TJsonValor* array = v.Objeto ? aDocumento.Find(aMembro) : nullptr;
  v.Array = array && array->IsArray();
  if (v.Array)
    for (const TJsonValor& e : array->Itens()) v.Elementos << e.ToJson();
  return v;
}

TVisto ToVisto(TArrayJsonFluxo& aFluxo) {
  TVisto v{aFluxo.IsObjeto(), aFluxo.IsArray(), {}};
  TJsonValor elemento;
  while (aFluxo.Proximo(elemento)) v.Elementos << elemento.ToJson();
  EXPECT_EQ(aFluxo.Count(), v.Elementos.size());
  EXPECT_FALSE(aFluxo.Proximo(elemento));
  return v;
}

// What aVer sees, or no value when the reader refused the document.
template <class TVer>
std::optional<TVisto> OuRecusa(TVer aVer) {
  try {
    return aVer();
  } catch (const EZelpo&) {
    return std::nullopt;
  }
}

// The reader's view from bytes and from text, and the whole-document parse's.
std::optional<TVisto> ToVistoBytes(const QByteArray& aBytes) {
  return OuRecusa([&] {
    TArrayJsonFluxo fluxo(aBytes, QStringLiteral("registros"));
    return ToVisto(fluxo);
  });
}

std::optional<TVisto> ToVistoTexto(const QString& aTexto) {
  return OuRecusa([&] {
    TArrayJsonFluxo fluxo(aTexto, QStringLiteral("registros"));
    return ToVisto(fluxo);
  });
}

std::optional<TVisto> ToVistoParse(const QByteArray& aBytes) {
  return OuRecusa([&] { return ToVistoDoParse(TJsonValor::ParseUtf8(aBytes), QStringLiteral("registros")); });
}

QByteArray Aninhado(int aNiveis) {
  return QByteArray(R"({"registros":[)") + QByteArray(aNiveis, '[') + QByteArray(aNiveis, ']') + "]}";
}

}  // namespace

TEST(TArrayJsonFluxo, ElementosERecusasComoOParse) {
  const std::vector<QByteArray> casos = {
      R"({"registros":[{"id":1,"nome":"ação","v":12.50,"a":true,"x":null},{"id":2,"nome":"pão 😀","v":-0.5e2}]})",
      " \t\r\n{ \"antes\" : {\"a\\\"b\":[1,\"c\\\\d\\u00e7\"]} , \"registros\" : [ 1 , \"dois\" , [ ] , { } ] , "
      "\"depois\":\"\\/\" } ",
      R"({"registros":[{"a":1}],"registros":[{"b":2}]})",  // the first member of the name counts
      R"({"\u0072egistros":[{"a":"escapado"}]})",          // the name is compared decoded
      R"({"registros":[]})",
      R"({"registros":{}})",
      R"({"outros":[1]})",
      R"([{"registros":[1]}])",
      R"("registros")",
      "\xEF\xBB\xBF{\"registros\":[{\"bom\":\"antes\"}]}",
      "{\"registros\":[{\"invalido\":\"\xC3\x28 \xFF\"}]}",
      R"({"registros":[{"uuid":"a","v":"x"},{"uuid":"b","w":"y"},{"uuid":"c","v\n":"z"}]})",
      // Refused, also where the fault lies after the array or in a member passed over.
      "",
      R"({"registros":[1,2],"x":})",
      R"({"registros":[1,2]} 3)",
      R"({"x":"\q","registros":[1]})",
      R"({"x":"\u12","registros":[1]})",
      R"({"registros":[{"a":1},{"a":)",
      R"({"registros":[{"a":"sem fim}]})",
      R"({"registros":[1,]})",
      R"({"registros":[tru]})",
      R"({"x":[nul],"registros":[]})",
      R"({"x":1e999,"registros":[]})",
      R"({"registros":[01]})",
      Aninhado(198),  // the deepest array Parse takes
      Aninhado(199),
  };
  for (const QByteArray& bytes : casos) {
    SCOPED_TRACE(bytes.left(120).toStdString());
    const std::optional<TVisto> esperado = ToVistoParse(bytes);
    EXPECT_EQ(ToVistoBytes(bytes), esperado);
    EXPECT_EQ(ToVistoTexto(ToTextoResposta(bytes)), esperado);
  }
  EXPECT_TRUE(ToVistoParse(Aninhado(198)).has_value());
  EXPECT_FALSE(ToVistoParse(Aninhado(199)).has_value());
}

// The first pass hands each element over reduced to the members asked for, the first of each name; an
// element that is not an object comes whole.
TEST(TArrayJsonFluxo, ResumoDeCadaElemento) {
  const QByteArray bytes =
      R"({"registros":[{"uuid":"a","nome":{"x":[1]},"status":"ATIVO","uuid":"dup"},{"nome":"b"},7,)"
      R"({"st\u0061tus":null,"sistema_codigo":"3"}],"status":"fora"})";
  QStringList resumos;
  TArrayJsonFluxo fluxo(bytes, QStringLiteral("registros"), {"uuid", "status", "sistema_codigo"},
                        [&](TJsonValor aResumo) { resumos << aResumo.ToJson(); });
  EXPECT_EQ(resumos,
            QStringList({R"({"uuid":"a","status":"ATIVO"})", "{}", "7", R"({"status":null,"sistema_codigo":"3"})"}));
  TJsonValor elemento;
  ASSERT_TRUE(fluxo.Proximo(elemento));
  EXPECT_EQ(elemento.ToJson(), R"({"uuid":"a","nome":{"x":[1]},"status":"ATIVO","uuid":"dup"})");
}
