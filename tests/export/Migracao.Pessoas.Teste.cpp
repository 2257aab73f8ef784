// The auxiliary registers and the people sent from a small fixture store (fixtures/pessoas.sql) through
// the simulator: each body byte for byte against the file written by hand under fixtures/esperado and the
// identifiers written back; customers whose name cannot be sent skipped and logged; customers' lots that
// end empty; lots read page by page over keys with gaps on SQLite and two servers; rows added or removed
// while a register is under way; and users' passwords kept out of every log file and error box.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <functional>

#include "Conexao.Tipos.h"
#include "Dataset.RecordSet.h"
#include "Exportacao.Ambiente.h"
#include "Teste.Bancos.h"
#include "Teste.Impressao.h"
#include "Util.Ini.h"
#include "Util.Relogio.h"

namespace {

struct TCasoPessoas {
  const char* Nome;
  TResultadoRegistro (TMigracaoPratix::*Enviar)();
  QString (TMigracaoPratix::*Exportar)();  // null for customers (lots)
  const char* Registro;                    // the platform path without the slash; the expected file is <Registro>.json
  const char* Tabela;
  const char* Chave;
  int Linhas;   // rows sent
  int SemUuid;  // rows left without an identifier (customers not sent)
  // The load, export, send and write-back tags, as the box shows them.
  const char* Tags[4];
};

const TCasoPessoas kCasos[] = {
    {"Mesas",
     &TMigracaoPratix::DoSendMesas,
     &TMigracaoPratix::ToExportJsonMesas,
     "mesas",
     "mesa",
     "mes_001",
     3,
     0,
     {"[LOAD MESAS] ", "[EXPORT JSON MESAS] ", "[SEND MESAS] ", "[SAVE UUID MESAS] "}},
    {"ComandaCatraca",
     &TMigracaoPratix::DoSendComandaCatraca,
     &TMigracaoPratix::ToExportJsonComandaCatraca,
     "comandas-catraca",
     "comanda",
     "id",
     2,
     0,
     {"[LOAD COMANDA CATRACA] ", "[EXPORT JSON COMANDA] ", "[SEND COMANDA CATRACA] ", "[SAVE UUID COMANDA CATRACA] "}},
    {"Justificativa",
     &TMigracaoPratix::DoSendJustificativa,
     &TMigracaoPratix::ToExportJsonJustificativa,
     "justificativas",
     "tipo_justificativa",
     "id",
     3,
     0,
     {"[LOAD JUSTIFICATIVAS] ", "[EXPORT JSON JUSTIFICATIVAS] ", "[SEND JUSTIFICATIVAS] ",
      "[SAVE UUID JUSTIFICATIVAS] "}},
    {"Observacoes",
     &TMigracaoPratix::DoSendObservacoes,
     &TMigracaoPratix::ToExportJsonObservacoes,
     "observacoes",
     "observacoes",
     "id",
     2,
     0,
     {"[LOAD OBSERVAÇÕES] ", "[EXPORT JSON OBSERVAÇÕES] ", "[SEND OBSERVAÇÕES] ", "[SAVE UUID OBSERVAÇÕES] "}},
    {"Clientes",
     &TMigracaoPratix::DoSendClientes,
     nullptr,
     "clientes",
     "clientes",
     "cli_001",
     5,
     4,
     {"[LOAD CLIENTES] ", "[EXPORT JSON CLIENTES] ", "[SEND CLIENTES] ", "[SAVE UUID CLIENTES] "}},
    {"Fornecedores",
     &TMigracaoPratix::DoSendFornecedores,
     &TMigracaoPratix::ToExportJsonFornecedores,
     "fornecedores",
     "fornecedor",
     "id_fornecedor",
     3,
     0,
     {"[LOAD FORNECEDORES] ", "[EXPORT JSON FORNECEDORES] ", "[SEND FORNECEDORES] ", "[SAVE UUID FORNECEDORES] "}},
    {"Usuarios",
     &TMigracaoPratix::DoSendUsuarios,
     &TMigracaoPratix::ToExportJsonUsuarios,
     "usuarios",
     "usuarios",
     "usu_001",
     2,
     0,
     {"[LOAD USUÁRIOS] ", "[EXPORT JSON USUÁRIOS] ", "[SEND USUÁRIOS] ", "[SAVE UUID USUARIOS] "}},
};

class TPessoasExportacaoTeste : public testing::TestWithParam<TCasoPessoas> {
 protected:
  void SetUp() override { FAmb.DoCarregar(QStringLiteral("pessoas.sql")); }

  TAmbienteExportacao FAmb{tbSQLite};
};

TEST_P(TPessoasExportacaoTeste, CorpoExatoEIdentificadoresGravados) {
  const TCasoPessoas& caso = GetParam();
  const QString registro = QString::fromUtf8(caso.Registro);
  const QByteArray esperado = TAmbienteExportacao::Esperado(registro + QStringLiteral(".json"));
  auto exportador = FAmb.NovoExportador();

  // The body builder alone, without a request.
  if (caso.Exportar) {
    EXPECT_EQ(((*exportador).*caso.Exportar)().toUtf8(), esperado);
  } else {
    TRecordSet clientes;
    exportador->DoLoadClientes(clientes);
    EXPECT_EQ(clientes.RecordCount(), 7);  // no row without a name
    clientes.First();
    EXPECT_EQ(exportador->ToExportJsonClientes(clientes).toUtf8(), esperado);
    EXPECT_TRUE(clientes.Eof());
  }
  EXPECT_TRUE(FAmb.Sim().Diario().isEmpty());

  // The send posts exactly that body and writes each confirmed identifier into its row; customers also
  // keep the platform's own number for them and are marked synchronized.
  const TResultadoRegistro resultado = ((*exportador).*caso.Enviar)();
  FAmb.DoConferirEnvio(registro, resultado, caso.Tabela, caso.Chave, caso.Linhas, caso.SemUuid);
  if (registro != QLatin1String("clientes")) return;
  for (const QJsonValue& v : FAmb.Sim().Enviados(registro)) {
    const QJsonObject enviado = v.toObject();
    const QVariantMap linha = FAmb.Consultar("SELECT id_online, sincronizado FROM clientes WHERE cli_001 = " +
                                             enviado.value("id_local").toString())
                                  .at(0);
    EXPECT_EQ(linha.value("id_online").toString(), QString::number(enviado.value("id_online").toInt()));
    EXPECT_EQ(linha.value("sincronizado").toInt(), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Registros, TPessoasExportacaoTeste, testing::ValuesIn(kCasos),
                         [](const testing::TestParamInfo<TCasoPessoas>& aInfo) { return aInfo.param.Nome; });

// Each register's four tags as its failures show them: an answer that is not JSON (send, write-back) and a
// table that cannot be read (send, export, load; customers, read lot by lot, without the export tag).
TEST(PessoasExportacao, TagsDasFalhas) {
  TAmbienteExportacao amb(tbSQLite);
  amb.DoCarregar(QStringLiteral("pessoas.sql"));
  amb.DoConferirTags(kCasos);
}

// ---- Customers ------------------------------------------------------------------------------------------

// On every kind: MariaDB and Firebird hold a blank name equal to the empty one unless asked otherwise.
class TClientesExportacaoTeste : public testing::TestWithParam<int> {
 protected:
  void TearDown() override { TRelogio::Liberar(); }

  // Rows in each body posted to /clientes.
  std::vector<int> LinhasPorLote() {
    std::vector<int> linhas;
    for (const QByteArray& corpo : FAmb.Corpos("/clientes"))
      linhas.push_back(int(QJsonDocument::fromJson(corpo).object().value("registros").toArray().size()));
    return linhas;
  }

  TAmbienteExportacao FAmb{GetParam()};
};

TEST_P(TClientesExportacaoTeste, NomesInutilizaveisFicamForaEUmBlocoCadaNoLogDeClientes) {
  // Names of each kind the people fixture holds, in rows made here: that fixture writes its other columns
  // as SQLite's literals.
  const QStringList nomes = {"'Alfa'",
                             "'Beta'",
                             "'*Cliente Estrela'",
                             "'   '",
                             QString::fromUtf8("'Ágata Souza'"),
                             "'7 Irmãos Bar'",
                             QString::fromUtf8("'-Hífen Comércio'"),
                             "NULL",
                             "''"};
  for (int i = 0; i < nomes.size(); ++i)
    FAmb.Executar(
        QStringLiteral("INSERT INTO clientes (cli_001, cli_002, sit_001) VALUES (%1, %2, 4)").arg(i + 1).arg(nomes[i]));
  TRelogio::Fixar(QDateTime(QDate(2024, 12, 13), QTime(21, 30, 5)));

  const TResultadoRegistro resultado = FAmb.NovoExportador()->DoSendClientes();

  EXPECT_TRUE(resultado.Erro.isEmpty()) << resultado.Erro.toStdString();
  EXPECT_EQ(FAmb.FrontEnd().StatusLinhas(), QStringList{"Enviando Clientes - Lote 1 de 1 .."});
  const QString bloco =
      QStringLiteral("Data/Hora: 13/12/2024 21:30\r\nAção: Exportação Dados\r\nCliente:              ");
  QFile log(FAmb.Pasta().Caminho("Log/enviadas/log_CLIENTES_1312202421.txt"));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromLocal8Bit(log.readAll()), bloco + "3 - *Cliente Estrela\r\n\r\n" + bloco + "4 -    \r\n\r\n");
  QStringList enviados;
  for (const QJsonValue& v :
       QJsonDocument::fromJson(FAmb.Corpos("/clientes").value(0)).object().value("registros").toArray())
    enviados << v.toObject().value("sistema_codigo").toString() + "=" + v.toObject().value("razao_social").toString();
  EXPECT_EQ(enviados, (QStringList{"1=Alfa", "2=Beta", QString::fromUtf8("5=Ágata Souza"),
                                   QString::fromUtf8("6=7 Irmãos Bar"), QString::fromUtf8("7=-Hífen Comércio")}));
}

TEST_P(TClientesExportacaoTeste, UltimoLoteSemClienteSaiComRegistrosVazio) {
  // 101 customers, the 50th unusable: the first lot takes 100 rows to fill, the second finds none left.
  for (int i = 1; i <= 101; ++i)  // a statement a row: Firebird has no VALUES list
    FAmb.Executar(QStringLiteral("INSERT INTO clientes (cli_001, cli_002, sit_001) VALUES (%1, '%2', 4)")
                      .arg(i)
                      .arg(i == 50 ? QStringLiteral("#%1").arg(i) : QStringLiteral("Cliente %1").arg(i)));
  FAmb.DoGravarConfig("QTDE_LOTE", "100");

  const TResultadoRegistro resultado = FAmb.NovoExportador()->DoSendClientes();

  EXPECT_TRUE(resultado.Erro.isEmpty()) << resultado.Erro.toStdString();
  EXPECT_EQ(LinhasPorLote(), (std::vector<int>{100, 0}));
  EXPECT_EQ(FAmb.Corpos("/clientes").at(1), QByteArray("{\"registros\":[]}"));
  EXPECT_EQ(FAmb.FrontEnd().StatusLinhas(),
            (QStringList{"Enviando Clientes - Lote 1 de 2 ..", "Enviando Clientes - Lote 2 de 2 .."}));
  EXPECT_EQ(resultado.Lidos, 100);
  EXPECT_EQ(resultado.Gravados, 100);
  EXPECT_EQ(FAmb.Valor("SELECT COUNT(*) FROM clientes WHERE sincronizado = 1 AND uuid IS NOT NULL").toInt(), 100);
  EXPECT_EQ(FAmb.Valor("SELECT sincronizado FROM clientes WHERE cli_001 = 50").toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Bancos, TClientesExportacaoTeste, testing::ValuesIn(TBancosTeste::Tipos()),
                         [](const testing::TestParamInfo<int>& aInfo) {
                           return TBancosTeste::NomeTipo(aInfo.param).toStdString();
                         });

// ---- Lots read page by page -----------------------------------------------------------------------------

// Keys with gaps that widen (4, 7, 12, 19, ...): a page boundary never falls on a key that follows the one
// before it by one.
qint64 ToChaveComLacuna(int aIndice) {
  return qint64(aIndice) * aIndice + 3;
}

class TLotesPaginadosTeste : public testing::TestWithParam<int> {
 protected:
  TAmbienteExportacao FAmb{GetParam()};

  // Every "sistema_codigo" posted to aCaminho, lot by lot, in order.
  std::vector<std::vector<qint64>> ChavesPorLote(const QString& aCaminho) {
    std::vector<std::vector<qint64>> lotes;
    for (const QByteArray& corpo : FAmb.Corpos(aCaminho)) {
      lotes.emplace_back();
      for (const QJsonValue& v : QJsonDocument::fromJson(corpo).object().value("registros").toArray()) {
        const QJsonValue codigo = v.toObject().value("sistema_codigo");
        lotes.back().push_back(codigo.isString() ? codigo.toString().toLongLong() : codigo.toInteger());
      }
    }
    return lotes;
  }
};

TEST_P(TLotesPaginadosTeste, ClientesComChavesEsparsasSaemUmaVezCada) {
  // 40 customers: every 11th without a name (not read), every 7th with a name that cannot be sent; every
  // 5th born on 7 September 1990, the others on no known date (the kind's own date column).
  std::vector<qint64> aceitos;
  QStringList nascimentos;
  for (int i = 1; i <= 40; ++i) {
    const qint64 chave = ToChaveComLacuna(i);
    const QString nome = i % 11 == 0  ? QStringLiteral("NULL")
                         : i % 7 == 0 ? QStringLiteral("'*Cliente %1'").arg(i)
                                      : QStringLiteral("'Cliente %1'").arg(i);
    const QString nascimento = i % 5 == 0 ? QStringLiteral("'1990-09-07'") : QStringLiteral("NULL");
    FAmb.Executar(QStringLiteral("INSERT INTO clientes (cli_001, cli_002, data_nascimento, sit_001) VALUES (%1, %2, "
                                 "%3, 4)")
                      .arg(chave)
                      .arg(nome, nascimento));
    if (i % 11 == 0 || i % 7 == 0) continue;
    aceitos.push_back(chave);
    nascimentos << (i % 5 == 0 ? QStringLiteral("1990-09-07") : QStringLiteral("null"));
  }
  FAmb.DoGravarConfig("QTDE_LOTE", "10");

  const TResultadoRegistro resultado = FAmb.NovoExportador()->DoSendClientes();

  EXPECT_TRUE(resultado.Erro.isEmpty()) << resultado.Erro.toStdString();
  // 37 named rows: 4 lots planned; 32 accepted, so the last lot holds 2.
  const auto lotes = ChavesPorLote("/clientes");
  ASSERT_EQ(lotes.size(), 4u);
  std::vector<qint64> enviados;
  for (const auto& lote : lotes) enviados.insert(enviados.end(), lote.begin(), lote.end());
  EXPECT_EQ(enviados, aceitos);
  EXPECT_EQ(lotes.back().size(), 2u);
  QStringList status;
  for (int i = 1; i <= 4; ++i) status << QStringLiteral("Enviando Clientes - Lote %1 de 4 ..").arg(i);
  EXPECT_EQ(FAmb.FrontEnd().StatusLinhas(), status);
  EXPECT_EQ(FAmb.Valor("SELECT COUNT(*) FROM clientes WHERE sincronizado = 1 AND id_online IS NOT NULL").toInt(), 32);
  QStringList datas;
  for (const QByteArray& corpo : FAmb.Corpos("/clientes"))
    for (const QJsonValue& v : QJsonDocument::fromJson(corpo).object().value("registros").toArray()) {
      const QJsonValue data = v.toObject().value("data_nascimento");
      datas << (data.isNull() ? QStringLiteral("null") : data.toString());
    }
  EXPECT_EQ(datas, nascimentos);
}

TEST_P(TLotesPaginadosTeste, ProdutosComChavesEsparsasSaemUmaVezCada) {
  std::vector<qint64> chaves;
  for (int i = 1; i <= 25; ++i) {
    chaves.push_back(ToChaveComLacuna(i));
    FAmb.Executar(QStringLiteral("INSERT INTO materiais (mat_001, mat_004, mat_003, sit_001) VALUES (%1, '%1', "
                                 "'Produto %1', 4)")
                      .arg(chaves.back()));
  }
  FAmb.DoGravarConfig("QTDE_LOTE", "10");

  const TResultadoRegistro resultado = FAmb.NovoExportador()->DoSendProdutos();

  EXPECT_TRUE(resultado.Erro.isEmpty()) << resultado.Erro.toStdString();
  const auto lotes = ChavesPorLote("/produtos");
  ASSERT_EQ(lotes.size(), 3u);
  EXPECT_EQ(lotes[0], std::vector<qint64>(chaves.begin(), chaves.begin() + 10));
  EXPECT_EQ(lotes[1], std::vector<qint64>(chaves.begin() + 10, chaves.begin() + 20));
  EXPECT_EQ(lotes[2], std::vector<qint64>(chaves.begin() + 20, chaves.end()));
  EXPECT_EQ(FAmb.Valor("SELECT COUNT(*) FROM materiais WHERE uuid IS NULL").toInt(), 0);
}

// SQLite, PostgreSQL and MariaDB write LIMIT, Firebird FIRST: each kind's own syntax reads the pages, and
// each kind's own date column holds the birth dates.
INSTANTIATE_TEST_SUITE_P(Bancos, TLotesPaginadosTeste, testing::Values(tbSQLite, tbPostgreSQL, tbMySQL, tbFirebird),
                         [](const testing::TestParamInfo<int>& aInfo) {
                           return TBancosTeste::NomeTipo(aInfo.param).toStdString();
                         });

// Runs an action when a given status line is shown: the table changes while the register is under way.
class TFrontEndGatilho : public TFrontEndGravador {
 public:
  TFrontEndGatilho(QString aGatilho, std::function<void()> aAcao)
      : FGatilho(std::move(aGatilho)), FAcao(std::move(aAcao)) {}
  void Status(const QString& aTexto) override {
    TFrontEndGravador::Status(aTexto);
    if (aTexto == FGatilho) FAcao();
  }

 private:
  QString FGatilho;
  std::function<void()> FAcao;
};

struct TCasoMudanca {
  const char* Nome;
  const char* Sql;  // run when the first lot's status line shows
  std::vector<int> Linhas;
  QStringList Status;
};

TEST(LotesPaginados, LinhasIncluidasOuExcluidasDuranteOEnvio) {
  const TCasoMudanca casos[] = {
      {"incluidas",
       "INSERT INTO materiais (mat_001, mat_004, mat_003, sit_001) SELECT mat_001 + 1000, mat_004, mat_003, sit_001 "
       "FROM materiais WHERE mat_001 <= 30",
       {100, 100, 30},
       {"Enviando Produtos - Lote 1 de 2 ..", "Enviando Produtos - Lote 2 de 2 ..",
        "Enviando Produtos - Lote 3 de 3 .."}},
      {"excluidas",
       "DELETE FROM materiais WHERE mat_001 > 150",
       {100, 50},
       {"Enviando Produtos - Lote 1 de 2 ..", "Enviando Produtos - Lote 2 de 2 .."}},
      {"todas excluidas",
       "DELETE FROM materiais WHERE mat_001 > 100",
       {100, 0},
       {"Enviando Produtos - Lote 1 de 2 ..", "Enviando Produtos - Lote 2 de 2 .."}},
  };
  for (const TCasoMudanca& caso : casos) {
    SCOPED_TRACE(caso.Nome);
    TAmbienteExportacao amb(tbSQLite);
    amb.DoCriarProdutos(200);
    amb.DoGravarConfig("QTDE_LOTE", "100");
    auto frontEnd = std::make_shared<TFrontEndGatilho>("Enviando Produtos - Lote 1 de 2 ..",
                                                       [&] { amb.Executar(QString::fromUtf8(caso.Sql)); });
    TFrontEnd::Definir(frontEnd);

    const TResultadoRegistro resultado = amb.NovoExportador()->DoSendProdutos();

    EXPECT_TRUE(resultado.Erro.isEmpty()) << resultado.Erro.toStdString();
    std::vector<int> linhas;
    for (const QByteArray& corpo : amb.Corpos("/produtos"))
      linhas.push_back(int(QJsonDocument::fromJson(corpo).object().value("registros").toArray().size()));
    EXPECT_EQ(linhas, caso.Linhas);
    EXPECT_EQ(frontEnd->StatusLinhas(), caso.Status);
    EXPECT_EQ(amb.Valor("SELECT COUNT(*) FROM materiais WHERE uuid IS NULL").toInt(), 0);
  }
}

// ---- Users' passwords -----------------------------------------------------------------------------------

// The two users' passwords of the fixture in clear, their Base64 and the pieces of a Base64 that the
// body splits with a line break.
const QStringList kSegredos = {
    "segredo1",
    "c2VncmVkbzE=",
    QString::fromUtf8("Uma senha bem comprida, com acentuação, só para passar de 76"),
    "VW1hIHNlbmhhIGJlbSBjb21wcmlkYSwgY29tIGFjZW50dWHDp8Ojbywgc8OzIHBhcmEgcGFzc2Fy",
    "IGRlIDc2",
};

struct TCasoSenha {
  const char* Nome;
  const char* Falha;  // the simulator's fault for the POST ("" for none)
  int Status;
  const char* Corpo;
  const char* Caixa;  // the start of the error box ("" for none)
};

class TSenhasUsuariosTeste : public testing::TestWithParam<TCasoSenha> {
 protected:
  void SetUp() override {
    FAmb.DoCarregar(QStringLiteral("pessoas.sql"));
    // The SQL trace too: it must not hold a password either.
    TUtilIni::doGravaString(QStringLiteral("PARAMETROS"), QStringLiteral("GRAVAR_LOG_SQL"), QStringLiteral("1"));
  }

  // Every file under the Log folder that holds a secret, with the secret.
  QStringList ArquivosComSegredo() {
    QStringList achados;
    QDirIterator it(FAmb.Pasta().Caminho("Log"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString caminho = it.next();
      QFile arquivo(caminho);
      if (!arquivo.open(QIODevice::ReadOnly)) {
        achados << caminho + ": ilegível";
        continue;
      }
      const QByteArray bytes = arquivo.readAll();
      const QString texto = QString::fromLocal8Bit(bytes) + QString::fromUtf8(bytes);
      for (const QString& segredo : kSegredos)
        if (texto.contains(segredo)) achados << caminho + ": " + segredo;
    }
    return achados;
  }

  TAmbienteExportacao FAmb{tbSQLite};
};

TEST_P(TSenhasUsuariosTeste, NenhumaSenhaEmArquivoDeLogNemNaCaixaDeErro) {
  const TCasoSenha& caso = GetParam();
  if (QLatin1String(caso.Falha) == QLatin1String("queda")) {
    // Twice: the HTTP client resends once a request whose connection closed before any answer.
    FAmb.Sim().AdicionarFalha(
        QJsonObject{{"metodo", "POST"}, {"caminho", "/api/usuarios"}, {"tipo", "queda"}, {"vezes", 2}});
  } else if (caso.Status) {
    FAmb.DefinirResposta("POST", "/usuarios", caso.Status, caso.Corpo);
  }

  const TResultadoRegistro resultado = FAmb.NovoExportador()->DoSendUsuarios();

  // The request carried the passwords in Base64.
  const QList<QByteArray> corpos = FAmb.Corpos("/usuarios");
  ASSERT_FALSE(corpos.isEmpty());
  for (const QByteArray& corpo : corpos) EXPECT_EQ(corpo, TAmbienteExportacao::Esperado("usuarios.json"));
  // Its log block shows each "senha" sent as empty.
  const QString log = TAmbienteExportacao::LogExportacao();
  EXPECT_TRUE(log.contains("Enviado:    " +
                           QString::fromUtf8(TAmbienteExportacao::Esperado("usuarios.json"))
                               .replace("\"senha\":\"c2VncmVkbzE=\"", "\"senha\":\"\"")
                               .replace(QRegularExpression("\"senha\":\"VW1h[^\"]*\""), "\"senha\":\"\"") +
                           "\r\n"))
      << log.toStdString();
  EXPECT_FALSE(QDir(FAmb.Pasta().Caminho("Log/SQL")).entryList(QDir::Files).isEmpty());
  EXPECT_EQ(ArquivosComSegredo(), QStringList());
  // Nor does anything shown to the user hold one.
  QStringList mostrado = FAmb.FrontEnd().StatusLinhas();
  for (const auto& caixa : FAmb.FrontEnd().Caixas()) mostrado << caixa.Mensagem;
  for (const QString& segredo : kSegredos) EXPECT_FALSE(mostrado.join('\n').contains(segredo)) << caso.Nome;
  const QString caixa = QString::fromUtf8(caso.Caixa);
  EXPECT_EQ(resultado.Erro.left(caixa.size()), caixa) << resultado.Erro.toStdString();
  EXPECT_EQ(resultado.Erro.isEmpty(), caixa.isEmpty()) << resultado.Erro.toStdString();
}

const TCasoSenha kCasosSenha[] = {
    {"Aceito", "", 0, "", ""},
    {"RecusadoComEco", "", 422,
     "{\"mensagem\":\"dados inválidos\",\"registro\":{\"login\":\"YW5h\",\"senha\":\"c2VncmVkbzE=\"}}",
     "[SEND USUÁRIOS] 422 - {\"mensagem\":\"dados "
     "inválidos\",\"registro\":{\"login\":\"YW5h\",\"senha\":\"********\"}}"},
    {"ConexaoCaida", "queda", 0, "", "[SEND USUÁRIOS] [ENVIA REQUEST] "},
};

INSTANTIATE_TEST_SUITE_P(Envios, TSenhasUsuariosTeste, testing::ValuesIn(kCasosSenha),
                         [](const testing::TestParamInfo<TCasoSenha>& aInfo) { return aInfo.param.Nome; });

}  // namespace
