// The rules of the auxiliary registers beyond their mapping: users updated with their credentials, a
// missing rate member failing the users register, credentials that are not Base64, passwords kept out of
// every log file, and tabs and notes saved whatever their "status". Against the simulator, on SQLite and
// PostgreSQL.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "Importacao.Ambiente.h"
#include "Importacao.Valores.h"
#include "Log.Texto.h"
#include "Teste.Impressao.h"
#include "Util.Ini.h"

namespace {

// The parameter is the database kind, so each test runs once per kind with a fresh store and
// simulator.
class TAuxiliaresTeste : public testing::TestWithParam<int> {
 protected:
  TAmbienteImportacao FAmb{GetParam(), QStringLiteral("pedidos")};

  // The last memo line, as UTF-8 (readable in failure messages).
  std::string Ultima() const { return FAmb.Linhas().value(FAmb.Linhas().size() - 1).toStdString(); }

  // The fixture's user with some members replaced and some removed.
  static QJsonObject Usuario(const QJsonObject& aAlteracoes, const QStringList& aSem = {}) {
    QFile f(QStringLiteral(ZELPO_SOURCE_DIR "/tests/import/fixtures/pedidos/pedidos/usuarios.json"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QJsonObject usuario = QJsonDocument::fromJson(f.readAll()).object().value("registros").toArray().at(0).toObject();
    // insert replaces a member that exists and adds one that does not. Removal comes afterwards,
    // so a name given in both arguments ends up absent.
    for (auto it = aAlteracoes.begin(); it != aAlteracoes.end(); ++it) usuario.insert(it.key(), it.value());
    for (const QString& membro : aSem) usuario.remove(membro);
    return usuario;
  }
  void DefinirUsuarios(const QJsonArray& aUsuarios) {
    FAmb.DefinirRegistros("usuarios", QJsonDocument(aUsuarios).toJson(QJsonDocument::Compact));
  }
  static QString Base64(const QString& aTexto) { return QString::fromLatin1(aTexto.toUtf8().toBase64()); }
};

// The stored row and the incoming user share uuid usu-9 and code 9, so the import must change that
// row: a single row with the new login, password and flags proves that nothing was inserted beside
// it.
TEST_P(TAuxiliaresTeste, UsuarioExistenteAtualizadoComASenha) {
  FAmb.Executar(
      "INSERT INTO usuarios (usu_001, usu_002, usu_003, usu_004, b_acesso_caixa, uuid, sit_001) "
      "VALUES (9, 'Maria', 'maria', 'antiga', FALSE, 'usu-9', 4)");
  DefinirUsuarios({Usuario({{"uuid", "usu-9"},
                            {"sistema_codigo", "9"},
                            {"login", Base64("maria.nova")},
                            {"senha_local", Base64("Nov@ senha ç")},
                            {"status", "INATIVO"}})});
  FAmb.Importador().DoReceiveUsuarios();
  const auto linhas = FAmb.Consultar("SELECT usu_001, usu_003, usu_004, b_acesso_caixa, sit_001 FROM usuarios");
  ASSERT_EQ(linhas.size(), 1u) << FAmb.Linhas().join('\n').toStdString();
  EXPECT_VALOR(linhas[0].value("usu_001"), I(9));
  EXPECT_VALOR(linhas[0].value("usu_003"), T("maria.nova"));
  EXPECT_VALOR(linhas[0].value("usu_004"), T("Nov@ senha ç"));
  EXPECT_VALOR(linhas[0].value("b_acesso_caixa"), B(true));
  EXPECT_VALOR(linhas[0].value("sit_001"), I(3));  // saved inactive, not deleted
  // The confirmation is compared as exact text, so the order of the members matters, and the code
  // goes back as a string.
  EXPECT_EQ(FAmb.Confirmacao("/usuarios-confirmation"), R"({"registros":[{"uuid":"usu-9","sistema_codigo":"9"}]})");
}

TEST_P(TAuxiliaresTeste, UsuarioSemUmaDasDiariasFalhaORegistro) {
  // One member of each of the three name prefixes, each on a different day.
  for (const char* membro : {"f_diaria_segunda", "f_estabelecimento_quarta", "f_saida_domingo"}) {
    SCOPED_TRACE(membro);
    // Each round starts without users or recorded requests, because the count of 1 and the empty
    // confirmation list below describe a single round.
    FAmb.Executar("DELETE FROM usuarios");
    FAmb.Sim().LimparDiario();
    // The first user is written before the second fails; neither is confirmed.
    DefinirUsuarios({Usuario({{"uuid", "u1"}}), Usuario({{"uuid", "u2"}}, {QString::fromLatin1(membro)})});
    FAmb.Importador().DoReceiveUsuarios();
    EXPECT_EQ(Ultima(), "*** ERRO *** [SAVE USUÁRIOS] Membro \"" + std::string(membro) + "\" não encontrado");
    // The row of u1 stays in the table although the register failed: the failure stops the
    // confirmation but does not undo the earlier save.
    EXPECT_EQ(FAmb.Valor("SELECT COUNT(*) FROM usuarios").toInt(), 1);
    EXPECT_TRUE(FAmb.Confirmacoes("/usuarios-confirmation").isEmpty());
  }
}

TEST_P(TAuxiliaresTeste, CredencialQueNaoEBase64FalhaSemMostrarOValor) {
  // The three cases fail at different points: characters outside the Base64 alphabet, valid Base64
  // whose bytes are not UTF-8, and a stray character after the padding, which a lenient decoder
  // would let through.
  const std::vector<std::pair<const char*, QString>> casos = {
      {"senha_local", QStringLiteral("não é base64!")},
      {"senha_local", QString::fromLatin1(QByteArray("\xff\xfe", 2).toBase64())},  // not UTF-8 once decoded
      {"login", QStringLiteral("bWFyaWE=x")},
  };
  for (const auto& [membro, valor] : casos) {
    SCOPED_TRACE(valor.toStdString());
    FAmb.LimparLinhas();
    DefinirUsuarios({Usuario({{membro, valor}})});
    FAmb.Importador().DoReceiveUsuarios();
    // The message names the member but not its content, since that may be a password.
    EXPECT_EQ(Ultima(),
              "*** ERRO *** [SAVE USUÁRIOS] Membro \"" + std::string(membro) + "\" não é um texto em Base64 válido");
    // The table is not emptied between cases, so the count of 0 also shows that no earlier case
    // saved a row.
    EXPECT_EQ(FAmb.Valor("SELECT COUNT(*) FROM usuarios").toInt(), 0);
  }
}

TEST_P(TAuxiliaresTeste, SenhaNuncaChegaAosArquivosDeLog) {
  // Turns the SQL trace on before the import; without it the search below would have no statements
  // to look through.
  TUtilIni::doGravaString(QStringLiteral("PARAMETROS"), QStringLiteral("GRAVAR_LOG_SQL"), QStringLiteral("1"));
  const QString senhaNova = QStringLiteral("Segred0-Nov0");
  const QString senhaAtualizada = QStringLiteral("Outr0-Segred0");
  // With user 9 already stored, the import goes through both paths that write a password: an
  // insert for usu-1 and an update for usu-9.
  FAmb.Executar("INSERT INTO usuarios (usu_001, usu_004, uuid) VALUES (9, 'x', 'usu-9')");
  DefinirUsuarios({Usuario({{"uuid", "usu-1"}, {"senha_local", Base64(senhaNova)}}),
                   Usuario({{"uuid", "usu-9"}, {"sistema_codigo", "9"}, {"senha_local", Base64(senhaAtualizada)}})});
  FAmb.Importador().DoReceiveUsuarios();
  // Confirms that the new password really reached the database; otherwise its absence from the
  // logs would prove nothing.
  ASSERT_EQ(FAmb.Valor("SELECT usu_004 FROM usuarios WHERE usu_001 = 9").toString(), senhaAtualizada);

  // The request-log block shows the password members as asterisks.
  const QString recebidas = FAmb.LogRecebidas();
  // Accepts the member with or without a space after the colon, so the check does not depend on
  // how the JSON is laid out.
  EXPECT_TRUE(recebidas.contains(R"("senha_local": "********")") || recebidas.contains(R"("senha_local":"********")"))
      << recebidas.left(2000).toStdString();

  int arquivos = 0;
  bool traceSql = false;
  QDirIterator it(TLogTexto::ToPastaLog(QString()), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString caminho = it.next();
    QFile f(caminho);
    // A file that cannot be opened ends the test, as skipping it could hide a password.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << caminho.toStdString();
    const QByteArray conteudo = f.readAll();
    ++arquivos;
    traceSql = traceSql || conteudo.contains("usuarios");
    // Each password is searched for both as plain text, the form saved in the table, and in
    // Base64, the form in which it arrives.
    for (const QString& segredo : {senhaNova, senhaAtualizada, Base64(senhaNova), Base64(senhaAtualizada)}) {
      EXPECT_FALSE(conteudo.contains(segredo.toUtf8())) << segredo.toStdString() << " em " << caminho.toStdString();
      // Searched again after decoding as local 8-bit text, so a match does not hinge on the bytes
      // being UTF-8.
      EXPECT_FALSE(QString::fromLocal8Bit(conteudo).contains(segredo)) << caminho.toStdString();
    }
  }
  // Guards against an empty or half-filled log folder, where the loop above would pass without
  // having checked much.
  EXPECT_GE(arquivos, 2);  // the request log and the SQL trace
  EXPECT_TRUE(traceSql) << "the SQL trace did not record the users' statements";
}

TEST_P(TAuxiliaresTeste, ComandasEObservacoesIgnoramOStatus) {
  struct TCaso {
    const char* Registro;
    // A pointer to the importer's method lets one loop run the same checks on both registers.
    TResultadoRegistro (TImportacaoPratix::*Receber)();
    const char* Tabela;
    const char* CaminhoConfirmacao;
    const char* Membros;
  };
  const TCaso casos[] = {
      {"comandas-catraca", &TImportacaoPratix::DoReceiveComandasCatracas, "comanda", "/comandas-confirmation",
       R"("codigo":"C1","numero":1)"},
      {"observacoes", &TImportacaoPratix::DoReceiveObservacoes, "observacoes", "/observacoes-confirmation",
       R"("categoria_id":1,"observacao":"Sem sal")"},
  };
  for (const TCaso& caso : casos) {
    SCOPED_TRACE(caso.Registro);
    // Builds two rows that differ in uuid and status: "a" has no status at all and "b" is INATIVO.
    // Both arrive with code 0, meaning that the codes 1 and 2 expected in the confirmation were
    // assigned when the rows were saved.
    FAmb.DefinirRegistros(caso.Registro, QByteArray(R"([{"uuid":"a","sistema_codigo":0,)") + caso.Membros +
                                             R"(},{"uuid":"b","sistema_codigo":0,)" + caso.Membros +
                                             R"(,"status":"INATIVO"}])");
    (FAmb.Importador().*caso.Receber)();
    EXPECT_EQ(FAmb.Valor(QStringLiteral("SELECT COUNT(*) FROM %1").arg(caso.Tabela)).toInt(), 2);
    EXPECT_EQ(FAmb.Confirmacao(caso.CaminhoConfirmacao),
              R"({"registros":[{"uuid":"a","sistema_codigo":"1"},{"uuid":"b","sistema_codigo":"2"}]})");
  }
}

// The name function ends each test name with the database kind, such as SQLite, instead of an
// index, so a failure shows which database it came from.
INSTANTIATE_TEST_SUITE_P(Bancos, TAuxiliaresTeste, testing::ValuesIn(TiposBancoImportacao()),
                         [](const testing::TestParamInfo<int>& aInfo) { return NomeTipoBanco(aInfo.param); });

}  // namespace
