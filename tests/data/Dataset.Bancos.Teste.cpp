// The dataset and connection rules on every database kind: the same table of cases runs on a SQLite
// file and on the PostgreSQL, MariaDB and Firebird test servers.
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <thread>

#include "Conexao.Factory.h"
#include "Conexao.Pool.h"
#include "Conexao.Tipos.h"
#include "Dataset.Factory.h"
#include "Teste.Ambiente.h"
#include "Teste.Bancos.h"
#include "Teste.Esquema.h"
#include "Teste.Impressao.h"
#include "Util.Excecao.h"

namespace {

// The parameter is the database kind, so each test runs once per kind with a fixture of its own.
// The helpers are public because the lambdas in the table of error cases reach them through a
// TBancoTeste reference.
class TBancoTeste : public ::testing::TestWithParam<int> {
 public:
  // The order matters: the environment comes first, then the settings, then the factory that reads
  // them. The connection is closed at the end because tests such as the one on closing after
  // ExecSQL expect to start disconnected.
  void SetUp() override {
    FAmbiente = std::make_unique<TAmbienteTeste>();
    FBanco = TBancosTeste::DoGravarConexao(GetParam());
    FConexao = TFactoryConexao::New();
    for (const QString& ddl : ToEsquemaTeste(GetParam())) FConexao->ExecuteSQLDireto(ddl);
    FConexao->Desconectar();
  }
  // Undoes SetUp backwards. The connection is let go first, so that the session it used can count
  // as idle when the pool closes this thread's idle ones; the environment goes last, after its
  // users.
  void TearDown() override {
    FConexao.reset();
    TPoolConexoes::Instancia().DoFecharOciosasDaThread();
    FAmbiente.reset();
  }

  // Each call gives a fresh dataset over the one shared connection, so an open transaction or a
  // closed connection is seen by all of them.
  std::shared_ptr<iDataset> Novo() { return TFactoryDataset::New(FConexao); }

  // The key comes first in the list and carries its own type, so a test can pass a null, a number
  // or a text as key.
  TParams ToItem(const QVariant& aId, TFieldType aTipoId, const QString& aNome) {
    TParams p;
    p.Add(QStringLiteral("id"), aTipoId, aId);
    p.AddString(QStringLiteral("nome"), aNome);
    return p;
  }

  // aWhere is appended as it is and must bring the word WHERE itself; without it the whole table
  // is counted.
  int Contar(const QString& aWhere = QString()) {
    return Novo()->ToSelectInteger(nullptr, QStringLiteral("SELECT COUNT(*) FROM itens ") + aWhere);
  }

  // A missing row reads as an empty text, so comparing with a non-empty name also proves that the
  // row exists.
  QString NomeDoItem(int aId) {
    TParams p;
    p.AddInteger(QStringLiteral("id"), aId);
    return Novo()->ToSelectString(&p, QStringLiteral("SELECT nome FROM itens WHERE id = :id"));
  }

  // An empty text stands for success. Only EZelpo is caught; another exception ends the test as a
  // failure.
  static QString ToErro(const std::function<void()>& aAcao) {
    try {
      aAcao();
    } catch (const EZelpo& e) {
      return e.Mensagem();
    }
    return QString();
  }

  // Held by pointer so that SetUp and TearDown decide when it begins and ends, relative to the
  // connection.
  std::unique_ptr<TAmbienteTeste> FAmbiente;
  QString FBanco;
  std::shared_ptr<iConexao> FConexao;
};

// Save inserts under MAX+1 whenever the key entry stands for "no row yet".
struct TChaveVazia {
  // Serves both as the trace label and as the name stored in the row, so the row read back can be
  // tied to its case.
  const char* Nome;
  QVariant Valor;
  TFieldType Tipo;
};

TEST_P(TBancoTeste, SaveComChaveVaziaInsereComMaxMaisUm) {
  // A null text and an empty but non-null one are separate rows because QString tells them apart,
  // and zero is tried with two integer types.
  const std::vector<TChaveVazia> casos = {
      {"nula", QVariant(), TFieldType::ftInteger},
      {"zero", 0, TFieldType::ftInteger},
      {"negativa", -5, TFieldType::ftInteger},
      {"texto vazio", QString(), TFieldType::ftString},
      {"texto vazio nao nulo", QStringLiteral(""), TFieldType::ftString},
      {"inteiro grande zero", 0, TFieldType::ftLargeint},
  };
  int esperado = 1;  // MAX over the empty table gives 0
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Nome);
    // The second argument of PKField chooses how a new key is made: false takes MAX+1, while the
    // auto_itens tests pass true to let the database number the row.
    auto ds = Novo()->Table(QStringLiteral("itens"))->PKField(QStringLiteral("id"), false);
    TParams p = ToItem(c.Valor, c.Tipo, QString::fromLatin1(c.Nome));
    EXPECT_EQ(ds->Save(p), esperado);
    EXPECT_EQ(p.ParamByName(QStringLiteral("id")).AsInteger(), esperado);  // the list carries the new key
    EXPECT_EQ(NomeDoItem(esperado), QString::fromLatin1(c.Nome));
    ++esperado;
  }
  // Six cases must leave six rows with keys 1 to 6; a case wrongly taken as an update would leave
  // fewer.
  EXPECT_EQ(Contar(), static_cast<int>(casos.size()));
}

// A new key is always the table's largest plus one at that moment, whatever others wrote or deleted
// between two saves (the back office writes the same tables).
TEST_P(TBancoTeste, SaveNovoSegueOMaiorDaTabelaEntreEscritasDeOutros) {
  struct Passo {
    const char* Nome;
    const char* OutroEscreve;  // a statement of another writer before the save; nullptr: none
    int Esperado;
  };
  // The rows build on each other. After keys 1 and 2 the other writer adds 50, so 51 follows;
  // deleting from 2 up leaves 1, so 2 follows; an empty table starts again at 1; then a foreign 2
  // leads to 3. A remembered counter would fail from the third step on.
  const std::vector<Passo> passos = {
      {"empty table", nullptr, 1},
      {"next one", nullptr, 2},
      {"another writer took a far key", "INSERT INTO itens (id, nome) VALUES (50, 'outro')", 51},
      {"the rows above deleted", "DELETE FROM itens WHERE id >= 2", 2},
      {"every row deleted", "DELETE FROM itens", 1},
      {"another writer took the next key", "INSERT INTO itens (id, nome) VALUES (2, 'outro')", 3},
  };
  for (const Passo& p : passos) {
    SCOPED_TRACE(p.Nome);
    if (p.OutroEscreve) Novo()->ExecSQL(QString::fromLatin1(p.OutroEscreve));
    TParams item = ToItem(QVariant(), TFieldType::ftInteger, QString::fromLatin1(p.Nome));
    EXPECT_EQ(Novo()->Table(QStringLiteral("itens"))->PKField(QStringLiteral("id"), false)->Save(item), p.Esperado);
  }
}

TEST_P(TBancoTeste, SaveComChavePositivaAtualizaERetornaAChave) {
  TParams p = ToItem(QVariant(), TFieldType::ftInteger, QStringLiteral("antes"));
  ASSERT_EQ(Novo()->Table("itens")->PKField("id", false)->Save(p), 1);
  TParams q = ToItem(1, TFieldType::ftInteger, QStringLiteral("depois"));
  EXPECT_EQ(Novo()->Table("itens")->PKField("id", false)->Save(q), 1);
  EXPECT_EQ(NomeDoItem(1), "depois");
  // Still one row: the second Save changed it instead of adding another.
  EXPECT_EQ(Contar(), 1);
  // A key that matches no row changes nothing and still answers the key.
  TParams r = ToItem(77, TFieldType::ftInteger, QStringLiteral("ninguem"));
  // The returned key is therefore no proof that a row was changed.
  EXPECT_EQ(Novo()->Table("itens")->PKField("id", false)->Save(r), 77);
  EXPECT_EQ(Contar(), 1);
}

TEST_P(TBancoTeste, SaveComChaveTextoAtualizaERetornaMenosUm) {
  Novo()->ExecSQL(QStringLiteral("INSERT INTO por_codigo (codigo, nome) VALUES ('A-1', 'velho')"));
  TParams p;
  p.AddString(QStringLiteral("nome"), QStringLiteral("novo"));
  p.AddString(QStringLiteral("codigo"), QStringLiteral("A-1"));
  // A filled text key means an update, and -1 is the answer because such a key has no integer to
  // return. The key is last in the list here, unlike in ToItem.
  EXPECT_EQ(Novo()->Table("por_codigo")->PKField("codigo", false)->Save(p), -1);
  EXPECT_EQ(Novo()->ToSelectString(nullptr, QStringLiteral("SELECT nome FROM por_codigo WHERE codigo = 'A-1'")),
            "novo");
}

TEST_P(TBancoTeste, SaveComAutoIncrementoRetornaAChaveDaLinhaInserida) {
  for (const char* nome : {"primeiro", "segundo"}) {
    TParams p;
    // Zero counts as no key yet, so Save inserts and leaves the numbering to the database.
    p.AddInteger(QStringLiteral("id"), 0);
    p.AddString(QStringLiteral("nome"), QLatin1String(nome));
    const int chave = Novo()->Table("auto_itens")->PKField("id", true)->Save(p);
    EXPECT_EQ(p.FindParam(QStringLiteral("id")), nullptr);  // the key entry is gone
    TParams filtro;
    filtro.AddString(QStringLiteral("nome"), QLatin1String(nome));
    // The id is looked up by name, which is unique in this test, so the expected value does not
    // depend on what Save answered.
    EXPECT_EQ(chave, Novo()->ToSelectInteger(&filtro, QStringLiteral("SELECT id FROM auto_itens WHERE nome = :nome")));
  }
}

TEST_P(TBancoTeste, SaveComAutoIncrementoNaoConfundeComChaveMaiorDeOutraLinha) {
  // A row another program wrote with a larger key: the largest key of the table is not the new row's.
  Novo()->ExecSQL(QStringLiteral("INSERT INTO auto_itens (id, nome) VALUES (1000, 'de outro sistema')"));
  TParams p;
  p.AddNull(QStringLiteral("id"), TFieldType::ftInteger);
  p.AddString(QStringLiteral("nome"), QStringLiteral("nosso"));
  const int chave = Novo()->Table("auto_itens")->PKField("id", true)->Save(p);
  // Had Save answered the largest key, 1000, this would read 'de outro sistema'. The row is
  // checked and not a number, since databases differ in whether they go on counting after 1000 or
  // from their own sequence.
  EXPECT_EQ(Novo()->ToSelectString(nullptr, QStringLiteral("SELECT nome FROM auto_itens WHERE id = %1").arg(chave)),
            "nosso");
}

TEST_P(TBancoTeste, ParametrosEmOutraOrdemSeLigamPeloNome) {
  TParams p;
  p.AddString(QStringLiteral("codigo"), QStringLiteral("C9"));
  p.AddString(QStringLiteral("nome"), QStringLiteral("ordem trocada"));
  p.AddInteger(QStringLiteral("id"), 9);
  // The list runs codigo, nome, id while the markers run id, nome, codigo; binding by position
  // would send "C9" to the id.
  Novo()->ExecSQL(QStringLiteral("INSERT INTO itens (id, nome, codigo) VALUES (:id, :nome, :codigo)"), &p);
  EXPECT_EQ(Novo()->ToSelectString(nullptr, QStringLiteral("SELECT codigo FROM itens WHERE id = 9")), "C9");
  EXPECT_EQ(NomeDoItem(9), "ordem trocada");
  // A name used twice binds twice; ':' inside a literal is text.
  TParams q;
  q.AddInteger(QStringLiteral("id"), 9);
  // One entry must feed both :id and :ID, so names match without regard to case. The ':b' and
  // ':id' inside the quotes must not be taken for markers, or the statement would ask for a value
  // that is not in the list.
  EXPECT_EQ(Novo()->ToSelectInteger(&q, QStringLiteral("SELECT COUNT(*) FROM itens WHERE (id = :id OR id = :ID) "
                                                       "AND nome <> 'a:b :id'")),
            1);
}

TEST_P(TBancoTeste, CadaOrdemDosParametrosLigaCadaMarcadorAoSeu) {
  // In the markers' order, with one moved to the end (Save's UPDATE: the key first in the list, last in
  // the statement), with one moved elsewhere, and shuffled.
  const std::vector<QStringList> ordens = {
      {"nome", "codigo", "id"}, {"id", "nome", "codigo"}, {"nome", "id", "codigo"}, {"codigo", "id", "nome"}};
  Novo()->ExecSQL(QStringLiteral("INSERT INTO itens (id, nome, codigo) VALUES (7, 'antes', 'A')"));
  // A second row that must stay untouched: it shows when the key was bound to the wrong marker or
  // the WHERE took in too much.
  Novo()->ExecSQL(QStringLiteral("INSERT INTO itens (id, nome, codigo) VALUES (8, 'outro', 'B')"));
  int vez = 0;
  for (const QStringList& ordem : ordens) {
    SCOPED_TRACE(ordem.join(",").toStdString());
    // The suffix changes in each round, so an update that did nothing is noticed: the second round
    // expects "nome2", not the "nome1" left by the first.
    const QString sufixo = QString::number(++vez);
    TParams p;
    for (const QString& nome : ordem) {
      if (nome == "id")
        p.AddInteger(nome, 7);
      else
        p.AddString(nome, nome + sufixo);
    }
    Novo()->ExecSQL(QStringLiteral("UPDATE itens SET nome = :nome, codigo = :codigo WHERE id = :id"), &p);
    EXPECT_EQ(NomeDoItem(7), "nome" + sufixo);
    EXPECT_EQ(Novo()->ToSelectString(nullptr, QStringLiteral("SELECT codigo FROM itens WHERE id = 7")),
              "codigo" + sufixo);
    EXPECT_EQ(NomeDoItem(8), "outro");
  }
}

TEST_P(TBancoTeste, ParametroAMaisOuFaltandoFalha) {
  TParams p = ToItem(5, TFieldType::ftInteger, QStringLiteral("x"));
  p.AddString(QStringLiteral("sobra"), QStringLiteral("y"));
  const QString erro =
      ToErro([&] { Novo()->ExecSQL(QStringLiteral("INSERT INTO itens (id, nome) VALUES (:id, :nome)"), &p); });
  EXPECT_TRUE(erro.startsWith("Erro [EXECUTAR SQL]: ")) << erro.toStdString();
  // The message has to name the entry that matches no marker.
  EXPECT_TRUE(erro.contains("sobra")) << erro.toStdString();
  TParams falta;
  falta.AddInteger(QStringLiteral("id"), 5);
  EXPECT_TRUE(ToErro([&] {
                Novo()->ExecSQL(QStringLiteral("INSERT INTO itens (id, nome) VALUES (:id, :nome)"), &falta);
              }).contains("nome"));
  // Both statements were refused as a whole; a missing value must not be bound as NULL and
  // written.
  EXPECT_EQ(Contar(), 0);
}

struct TCasoErro {
  const char* Nome;
  // Takes the fixture as an argument, so the lambdas need no capture and can call its helpers.
  std::function<void(TBancoTeste&)> Acao;
  QString Prefixo;
};

TEST_P(TBancoTeste, ErrosLevamOPrefixoDeCadaCamada) {
  // Each layer puts its prefix in front of the message from the layer below, so the outermost
  // comes first. Save shows ExecSQL's prefix when the insert fails, the query's prefix when the
  // search for the largest key fails, and only its own when the list has no key.
  const std::vector<TCasoErro> casos = {
      {"ExecSQL", [](TBancoTeste& t) { t.Novo()->ExecSQL("UPDATE tabela_inexistente SET x = 1"); },
       "Erro [EXECUTAR SQL]: "},
      {"OpenSQL", [](TBancoTeste& t) { t.Novo()->OpenSQL("SELECT * FROM tabela_inexistente"); },
       "Erro [EXECUTAR CONSULTA]: "},
      {"OpenSQLToCDS", [](TBancoTeste& t) { t.Novo()->OpenSQLToCDS("SELECT * FROM tabela_inexistente"); },
       "Erro [RETORNAR CLIENTDATASET]: Erro [EXECUTAR CONSULTA]: "},
      {"Save insert",
       [](TBancoTeste& t) {
         TParams p = t.ToItem(QVariant(), TFieldType::ftInteger, QString());
         p.ParamByName("nome").Clear();  // nome is NOT NULL
         t.Novo()->Table("itens")->PKField("id", false)->Save(p);
       },
       "Erro [SAVE]: Erro [EXECUTAR SQL]: "},
      {"Save MAX",
       [](TBancoTeste& t) {
         // The null key makes Save look for the largest key first, so the missing table is met in
         // the query and not in an insert.
         TParams p = t.ToItem(QVariant(), TFieldType::ftInteger, "x");
         t.Novo()->Table("tabela_inexistente")->PKField("id", false)->Save(p);
       },
       "Erro [SAVE]: Erro [EXECUTAR CONSULTA]: "},
      {"Save sem chave",
       [](TBancoTeste& t) {
         TParams p;
         p.AddString("nome", "x");
         t.Novo()->Table("itens")->PKField("id", false)->Save(p);
       },
       "Erro [SAVE]: "},
  };
  for (const auto& c : casos) {
    const QString erro = ToErro([&] { c.Acao(*this); });
    EXPECT_TRUE(erro.startsWith(c.Prefixo)) << c.Nome << ": " << erro.toStdString();
    // A message as long as its prefix would mean that the cause was lost on the way up.
    EXPECT_GT(erro.size(), c.Prefixo.size()) << c.Nome << ": the database's message is missing";
  }
}

TEST_P(TBancoTeste, SelecoesSemLinhasDaoZeroEVazio) {
  auto ds = Novo();
  const QString sql = QStringLiteral("SELECT id, nome, preco, cadastro FROM itens WHERE id < 0");
  EXPECT_EQ(ds->ToSelectInteger(nullptr, sql), 0);
  EXPECT_EQ(ds->ToSelectDouble(nullptr, QStringLiteral("SELECT preco FROM itens WHERE id < 0")), 0.0);
  // QString's comparison treats null and empty as equal, so either result passes.
  EXPECT_EQ(ds->ToSelectString(nullptr, QStringLiteral("SELECT nome FROM itens WHERE id < 0")), QString());
  // With no row the date is 30 December 1899, day zero of Delphi's TDateTime, and not an invalid
  // QDateTime.
  EXPECT_EQ(ds->ToSelectDate(nullptr, QStringLiteral("SELECT cadastro FROM itens WHERE id < 0")),
            QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
  EXPECT_EQ(ds->RecordCount(nullptr, sql), 0);
}

TEST_P(TBancoTeste, ConexaoFechaDepoisDeExecSQLForaDeTransacao) {
  EXPECT_FALSE(FConexao->isConectado());
  Novo()->ExecSQL(QString());  // an empty statement only connects
  EXPECT_TRUE(FConexao->isConectado());
  Novo()->ExecSQL(QStringLiteral("INSERT INTO itens (id, nome) VALUES (1, 'a')"));
  // Outside a transaction a successful ExecSQL closes the connection behind it.
  EXPECT_FALSE(FConexao->isConectado());
  Novo()->ToSelectInteger(nullptr, QStringLiteral("SELECT COUNT(*) FROM itens"));
  EXPECT_TRUE(FConexao->isConectado());  // queries leave it open

  FConexao->AbrirTransacao();
  EXPECT_TRUE(FConexao->isTransacaoAberta());
  Novo()->ExecSQL(QStringLiteral("INSERT INTO itens (id, nome) VALUES (2, 'b')"));
  // Inside a transaction the same call must leave it open, since closing would end the transaction
  // before its owner decides.
  EXPECT_TRUE(FConexao->isConectado());
  FConexao->CancelarTransacao();
  // Cancelling closes the connection as well, just as FecharTransacao does further down.
  EXPECT_FALSE(FConexao->isConectado());
  EXPECT_FALSE(FConexao->isTransacaoAberta());
  // Row 2 was undone and only row 1 is left. The count itself opens the connection again.
  EXPECT_EQ(Contar(), 1);

  FConexao->AbrirTransacao();
  Novo()->ExecSQL(QStringLiteral("INSERT INTO itens (id, nome) VALUES (3, 'c')"));
  FConexao->FecharTransacao();
  EXPECT_FALSE(FConexao->isConectado());
  // Rows 1 and 3: the confirmed transaction kept its insert.
  EXPECT_EQ(Contar(), 2);

  FConexao->Conectar();
  FConexao->FecharTransacao();  // no transaction: nothing happens, the connection stays open
  EXPECT_TRUE(FConexao->isConectado());

  // Closed first, so that the open state seen after the failure comes from ExecSQL alone.
  FConexao->Desconectar();
  EXPECT_THROW(Novo()->ExecSQL(QStringLiteral("INSERT INTO itens (id, nome) VALUES (1, 'repetido')")), EZelpo);
  EXPECT_TRUE(FConexao->isConectado());  // a failed statement leaves it open
}

TEST_P(TBancoTeste, OpenRodaOComandoGuardadoUmaVez) {
  Novo()->ExecSQL(QStringLiteral("INSERT INTO itens (id, nome) VALUES (1, 'a')"));
  // BuildSql only stores the text; Open runs it and uses it up.
  auto ds = Novo()->BuildSql(QStringLiteral("SELECT nome FROM itens"));
  TRecordSet r;
  ds->Open(nullptr, &r);
  ASSERT_EQ(r.RecordCount(), 1);
  EXPECT_EQ(r.FieldByName("nome").AsString(), "a");
  // The second Open finds no stored statement and must report an error instead of silently
  // repeating the query.
  EXPECT_TRUE(ToErro([&] { ds->Open(nullptr, &r); }).startsWith("Erro [EXECUTAR CONSULTA]: "));
  // Without a record set the result stays in the dataset.
  Novo()->OpenSQL(QStringLiteral("SELECT nome FROM itens"));
  auto ds2 = Novo();
  ds2->OpenSQL(QStringLiteral("SELECT id, nome FROM itens"));
  // The rows are read from ds2 itself; the discarded dataset above has its own result and does not
  // mix with it.
  EXPECT_EQ(ds2->Dataset().RecordCount(), 1);
  EXPECT_EQ(ds2->Dataset().FieldByName("id").AsInteger(), 1);
}

TEST_P(TBancoTeste, OpenCDSArrayPreencheCadaRecordSet) {
  Novo()->ExecSQL(QStringLiteral("INSERT INTO itens (id, nome) VALUES (1, 'a')"));
  Novo()->ExecSQL(QStringLiteral("INSERT INTO por_codigo (codigo, nome) VALUES ('x', 'b')"));
  TRecordSet a, b;
  // Queries and record sets are paired by position: the first statement fills a, the second fills
  // b.
  Novo()->OpenCDS_Array({QStringLiteral("SELECT nome FROM itens"), QStringLiteral("SELECT nome FROM por_codigo")},
                        {&a, &b});
  EXPECT_EQ(a.FieldByName("nome").AsString(), "a");
  EXPECT_EQ(b.FieldByName("nome").AsString(), "b");
  auto c = Novo()->OpenSQLToCDS(QStringLiteral("SELECT codigo FROM por_codigo"));
  EXPECT_EQ(c->FieldByName("codigo").AsString(), "x");
}

TEST_P(TBancoTeste, TiposIdaEVolta) {
  // Whole seconds on purpose: a fraction might not survive in every database, and the comparison
  // below is exact.
  const QDateTime cadastro(QDate(2024, 3, 5), QTime(18, 30, 15));
  // The length is given because the data starts with a zero byte, where a constructor without it
  // would stop: three escaped bytes and five letters make 8.
  const QByteArray dados("\x00\x01\xFFzelpo", 8);
  TParams p;
  p.AddNull(QStringLiteral("id"), TFieldType::ftInteger);
  // Accents, quotes, a backslash and an SQL comment mark: the text must travel as a bound value,
  // untouched by the statement around it.
  p.AddString(QStringLiteral("nome"), QStringLiteral("Pão de queijo ção O'Brien \\ \"x\" ;--"));
  p.AddNull(QStringLiteral("codigo"), TFieldType::ftString);
  p.AddFloat(QStringLiteral("preco"), 12.5);
  p.AddBoolean(QStringLiteral("ativo"), true);
  p.AddDateTime(QStringLiteral("cadastro"), cadastro);
  p.AddBlob(QStringLiteral("dados"), dados);
  const int id = Novo()->Table("itens")->PKField("id", false)->Save(p);

  TParams f;
  f.AddInteger(QStringLiteral("id"), id);
  auto r = Novo()->OpenSQLToCDS(QStringLiteral("SELECT id, nome, codigo, preco, ativo, cadastro, dados FROM itens "
                                               "WHERE id = :id"),
                                &f);
  ASSERT_EQ(r->RecordCount(), 1);
  EXPECT_EQ(r->FieldByName("nome").AsString(), "Pão de queijo ção O'Brien \\ \"x\" ;--");
  EXPECT_TRUE(r->FieldByName("codigo").IsNull());
  // A NULL reads as empty text, so only IsNull tells it apart from a stored empty string.
  EXPECT_EQ(r->FieldByName("codigo").AsString(), QString());
  EXPECT_DOUBLE_EQ(r->FieldByName("preco").AsFloat(), 12.5);
  EXPECT_TRUE(r->FieldByName("ativo").AsBoolean());
  EXPECT_EQ(r->FieldByName("ativo").AsInteger(), 1);
  EXPECT_EQ(r->FieldByName("cadastro").AsDateTime(), cadastro);
  EXPECT_EQ(r->FieldByName("dados").Value().toByteArray(), dados);
  // Checks the family and not the exact type, because drivers may report the same column with
  // different integer or text types.
  EXPECT_TRUE(IsTipoInteiro(r->FieldByName("id").DataType()));
  EXPECT_TRUE(IsTipoTexto(r->FieldByName("nome").DataType()));

  // false binds as 0; an update with a null text stores NULL.
  TParams u;
  u.AddInteger(QStringLiteral("id"), id);
  u.AddBoolean(QStringLiteral("ativo"), false);
  u.AddNull(QStringLiteral("codigo"), TFieldType::ftString);
  Novo()->Table("itens")->PKField("id", false)->Save(u);
  // f still holds only the id, so it serves again to find the updated row.
  EXPECT_EQ(Novo()->ToSelectInteger(&f, QStringLiteral("SELECT ativo FROM itens WHERE id = :id")), 0);
}

TEST_P(TBancoTeste, ConexaoFisicaEReaproveitadaEntreComandos) {
  for (int i = 1; i <= 20; ++i) {
    TParams p = ToItem(QVariant(), TFieldType::ftInteger, QStringLiteral("linha %1").arg(i));
    Novo()->Table("itens")->PKField("id", false)->Save(p);
    // The logical connection is closed after each Save, yet the physical one stays in the pool.
    // That is what the last check of this test counts.
    EXPECT_FALSE(FConexao->isConectado());
  }
  EXPECT_EQ(Contar(), 20);
  // One physical connection served all forty statements.
  EXPECT_EQ(TPoolConexoes::Instancia().QuantidadeDaThread(), 1);
}

TEST_P(TBancoTeste, OutraThreadUsaAMesmaConexaoComSuaPropriaSessao) {
  Novo()->ExecSQL(QStringLiteral("INSERT INTO itens (id, nome) VALUES (1, 'da principal')"));
  QString erro;
  int chave = 0, total = 0;
  // The results go into outer variables and are checked after join, so the two threads do not
  // touch them at the same time. The catch is needed inside the thread, since an exception leaving
  // its function ends the whole program.
  std::thread worker([&] {
    try {
      TParams p = ToItem(QVariant(), TFieldType::ftInteger, QStringLiteral("do worker"));
      chave = Novo()->Table("itens")->PKField("id", false)->Save(p);
      total = Contar();
    } catch (const EZelpo& e) {
      erro = e.Mensagem();
    }
  });
  worker.join();
  EXPECT_EQ(erro, QString());
  // Key 2 shows that the worker's session already sees the row that the main thread wrote.
  EXPECT_EQ(chave, 2);
  EXPECT_EQ(total, 2);
  EXPECT_EQ(NomeDoItem(2), "do worker");  // and the main thread goes on with its own session
}

TEST_P(TBancoTeste, TransacaoNaoAtravessaParaOPool) {
  // A connection dropped in the middle of a transaction rolls it back; the next user starts clean.
  {
    // A connection of its own that leaves the block with its transaction still open, neither
    // confirmed nor cancelled.
    auto outra = TFactoryConexao::New();
    outra->AbrirTransacao();
    TFactoryDataset::New(outra)->ExecSQL(QStringLiteral("INSERT INTO itens (id, nome) VALUES (1, 'pendente')"));
  }
  EXPECT_EQ(Contar(), 0);
  Novo()->ExecSQL(QStringLiteral("INSERT INTO itens (id, nome) VALUES (2, 'confirmado')"));
  // This insert must be kept by itself; if it had joined a left-over transaction, the row could
  // vanish later.
  EXPECT_EQ(Contar(), 1);
}

// A register's writing: the same statements run again and again in one transaction, each with its own
// values (a null among them changes the text Firebird gets). Every row keeps its own values, and once the
// transaction ends nothing of ours holds the table: the back office may still drop or change it.
TEST_P(TBancoTeste, EscritasRepetidasNaTransacaoGravamCadaLinhaENaoPrendemATabela) {
  // Gives a null text for multiples of 3 and "c5" for 5, so NULL and filled values alternate over
  // the same statement.
  const auto codigo = [](int i) { return i % 3 == 0 ? QString() : QStringLiteral("c%1").arg(i); };
  FConexao->AbrirTransacao();
  for (int i = 1; i <= 30; ++i) {
    TParams p = ToItem(QVariant(), TFieldType::ftInteger, QStringLiteral("nova %1").arg(i));
    // Each key follows the previous one although nothing is confirmed yet: the search for the
    // largest key runs in the same transaction and sees its own inserts.
    EXPECT_EQ(Novo()->Table("itens")->PKField("id", false)->Save(p), i);
  }
  // Only the odd rows are changed, so the even ones show whether an update touched a row that was
  // not its own.
  for (int i = 1; i <= 30; i += 2) {
    TParams p = ToItem(i, TFieldType::ftInteger, QStringLiteral("alterada %1").arg(i));
    p.AddString(QStringLiteral("codigo"), codigo(i));
    // Clear makes the entry a real NULL, so the test does not depend on how a null QString would
    // be bound.
    if (codigo(i).isNull()) p.ParamByName(QStringLiteral("codigo")).Clear();
    Novo()->Table("itens")->PKField("id", false)->Save(p);
  }
  FConexao->FecharTransacao();
  EXPECT_EQ(Contar(), 30);
  // 15 even rows that never got a codigo, plus the odd multiples of 3 (3, 9, 15, 21 and 27), make
  // 20.
  EXPECT_EQ(Contar(QStringLiteral("WHERE codigo IS NULL")), 20);  // the even rows, and every third odd one
  for (int i = 1; i <= 30; ++i) {
    EXPECT_EQ(NomeDoItem(i), (i % 2 ? QStringLiteral("alterada %1") : QStringLiteral("nova %1")).arg(i)) << i;
    TParams p;
    p.AddInteger(QStringLiteral("id"), i);
    const QString lido = Novo()->ToSelectString(&p, QStringLiteral("SELECT codigo FROM itens WHERE id = :id"));
    EXPECT_EQ(lido, i % 2 ? codigo(i) : QString()) << i;
  }
  TParams fora = ToItem(31, TFieldType::ftInteger, QStringLiteral("fora de transação"));
  // Adds a write outside the transaction, so the check below also covers a statement run that way.
  Novo()->ExecSQL(QStringLiteral("INSERT INTO itens (id, nome) VALUES (:id, :nome)"), &fora);
  // Seen from a session of its own (another thread's), as the back office's: no statement of ours is left
  // prepared on the table (Firebird lists them; a table held so waits its changes and drops), and it drops.
  QString erro;
  int preparadas = 0;
  std::thread outra([&] {
    auto conexao = TFactoryConexao::New();
    // Only Firebird has this monitoring table; on the other kinds the count stays 0 and the drop
    // alone decides. CURRENT_CONNECTION is excluded because the text of this very query contains
    // 'itens' and would be counted.
    if (GetParam() == tbFirebird)
      preparadas = TFactoryDataset::New(conexao)->ToSelectInteger(
          nullptr, QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
                                  "AND MON$SQL_TEXT CONTAINING 'itens'"));
    // Skipped when a statement still holds the table, since the drop could then wait instead of
    // failing.
    if (preparadas == 0) erro = ToErro([&] { conexao->ExecuteSQLDireto(QStringLiteral("DROP TABLE itens")); });
    TPoolConexoes::Instancia().DoFecharOciosasDaThread();
  });
  outra.join();
  EXPECT_EQ(preparadas, 0);
  EXPECT_EQ(erro, QString());
}

// Global because Qt's message handler is a plain function pointer and cannot capture a local list.
QStringList gAvisosQt;
// Keeps warnings and worse; debug and info messages do not count against the driver.
void DoGuardarAviso(QtMsgType aTipo, const QMessageLogContext&, const QString& aMensagem) {
  if (aTipo != QtDebugMsg && aTipo != QtInfoMsg) gAvisosQt << aMensagem;
}

TEST_P(TBancoTeste, ErroDentroDeTransacaoDesfazSemAvisosDoDriver) {
  // The importer's pattern: one transaction per register; an element fails, the register rolls back.
  gAvisosQt.clear();
  // The previous handler is kept and put back at the end, since the installed one is shared by the
  // whole process.
  const QtMessageHandler anterior = qInstallMessageHandler(DoGuardarAviso);
  FConexao->AbrirTransacao();
  TParams p = ToItem(QVariant(), TFieldType::ftInteger, QStringLiteral("a"));
  Novo()->Table("itens")->PKField("id", false)->Save(p);
  TParams repetido = ToItem(1, TFieldType::ftInteger, QStringLiteral("b"));
  // Save gave the first row key 1, so this second 1 breaks the key in the middle of the
  // transaction. PostgreSQL then refuses further commands until the rollback below.
  EXPECT_THROW(Novo()->ExecSQL(QStringLiteral("INSERT INTO itens (id, nome) VALUES (:id, :nome)"), &repetido), EZelpo);
  FConexao->CancelarTransacao();
  // The same statements work again on the same session afterwards.
  TParams q = ToItem(QVariant(), TFieldType::ftInteger, QStringLiteral("c"));
  // The answer is 1 again because the rollback also removed the first row.
  EXPECT_EQ(Novo()->Table("itens")->PKField("id", false)->Save(q), 1);
  TParams outro = ToItem(2, TFieldType::ftInteger, QStringLiteral("d"));
  // The same text that failed above must work now with id 2: the earlier error may not leave a
  // broken statement behind.
  Novo()->ExecSQL(QStringLiteral("INSERT INTO itens (id, nome) VALUES (:id, :nome)"), &outro);
  qInstallMessageHandler(anterior);
  // A rollback or clean-up in the wrong order can make a Qt driver print warnings without any call
  // failing, so silence is checked separately.
  EXPECT_EQ(gAvisosQt, QStringList());
  EXPECT_EQ(Contar(), 2);
}

// Runs every TEST_P above once for each kind returned by Tipos.
INSTANTIATE_TEST_SUITE_P(Bancos, TBancoTeste, ::testing::ValuesIn(TBancosTeste::Tipos()),
                         [](const ::testing::TestParamInfo<int>& i) {
                           // The text becomes the end of the test's name, where googletest accepts
                           // only letters, digits and underscores and needs each name to be
                           // unique.
                           return TBancosTeste::NomeTipo(i.param).toStdString();
                         });

}  // namespace
