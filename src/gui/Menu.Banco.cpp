/*
 * Builds the settings group for the store's database and the platform environment, and moves
 * values between its fields and Config.ini. The constructor creates the widgets, connects the
 * change tracking and then calls DoLer, which fills the fields and ends with FModificado false.
 * From there the fields are the source: ToParesConexao and ToParesPlataforma turn them into
 * key/value pairs, and ToConexao turns them into a connection object. Nothing here writes to
 * Config.ini.
 */
#include "Menu.Banco.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "Conexao.DBExpress.h"
#include "Conexao.Firedac.h"
#include "Conexao.Tipos.h"
#include "Conexao.Zeos.h"
#include "Util.Constantes.h"
#include "Util.Criptografia.h"
#include "Util.Excecao.h"
#include "Util.Ini.h"
#include "Util.System.h"

namespace {
// Passed as the default when reading a key: getting it back is taken to mean the key is absent,
// which an empty default could not tell from a key present with an empty value.
const QString kSemValor = QStringLiteral("\x01");

QString ToLer(const char* aChave, const QString& aPadrao = QString()) {
  return TUtilIni::doLeString(Constantes::SECAO_CONEXAO, QLatin1String(aChave), aPadrao);
}

// Returns the same pointer with its own type, so a widget can be created, named and assigned in
// one expression.
template <typename T>
T* Nomeado(T* aWidget, const char* aNome) {
  aWidget->setObjectName(QString::fromLatin1(aNome));
  return aWidget;
}

// The database kinds a store can name, in the order the group lists them.
const std::vector<std::pair<QString, int>>& ToTiposBanco() {
  // The first entry is also the fallback: DoLer selects index 0 when the stored number matches no
  // entry.
  static const std::vector<std::pair<QString, int>> tipos{{QStringLiteral("Firebird"), tbFirebird},
                                                          {QStringLiteral("PostgreSQL"), tbPostgreSQL},
                                                          {QStringLiteral("SQLite"), tbSQLite},
                                                          {QStringLiteral("SQL Server"), tbSQLServer},
                                                          {QStringLiteral("MySQL"), tbMySQL}};
  return tipos;
}
}  // namespace

// A number outside the list still gives a readable text, such as "tipo 42" if no entry has 42.
QString TGrupoBanco::ToNomeBanco(int aTipoBanco) {
  for (const auto& [nome, tipo] : ToTiposBanco())
    if (tipo == aTipoBanco) return nome;
  return QStringLiteral("tipo %1").arg(aTipoBanco);
}

TGrupoBanco::TGrupoBanco(QWidget* aPai) : QGroupBox(QStringLiteral("Banco de dados da loja"), aPai) {
  setObjectName(QStringLiteral("gbBanco"));
  auto* form = new QFormLayout(this);
  cbTipoBanco = Nomeado(new QComboBox(this), "cbTipoBanco");
  // The kind's number travels as item data, so reading and selecting do not depend on the position
  // in the list.
  for (const auto& [nome, tipo] : ToTiposBanco()) cbTipoBanco->addItem(nome, tipo);
  cbTipoEngine = Nomeado(new QComboBox(this), "cbTipoEngine");
  cbTipoEngine->addItem(QStringLiteral("0 - FireDAC"), teFireDAC);
  cbTipoEngine->addItem(QStringLiteral("1 - Zeos"), teZeos);
  cbTipoEngine->addItem(QStringLiteral("2 - DBExpress"), teDBExpress);
  auto* tipos = new QHBoxLayout;
  tipos->addWidget(cbTipoBanco);
  tipos->addWidget(cbTipoEngine);
  tipos->addStretch();
  form->addRow(QStringLiteral("Banco / componente"), tipos);

  edtServidor = Nomeado(new QLineEdit(this), "edtServidor");
  edtServidor->setPlaceholderText(QStringLiteral("localhost"));
  edtPorta = Nomeado(new QLineEdit(this), "edtPorta");
  edtPorta->setPlaceholderText(QStringLiteral("padrão"));
  // Room for about eight digits in the current font, so a five-digit port fits with space to
  // spare.
  edtPorta->setMaximumWidth(edtPorta->fontMetrics().horizontalAdvance(QLatin1Char('9')) * 8);
  auto* servidor = new QHBoxLayout;
  servidor->addWidget(edtServidor, 1);
  servidor->addWidget(edtPorta);
  form->addRow(QStringLiteral("Servidor / porta"), servidor);
  edtBanco = Nomeado(new QLineEdit(this), "edtBanco");
  edtBanco->setPlaceholderText(QStringLiteral("nome do banco, ou o arquivo do SQLite"));
  form->addRow(QStringLiteral("Banco de dados"), edtBanco);
  edtUsuario = Nomeado(new QLineEdit(this), "edtUsuario");
  form->addRow(QStringLiteral("Usuário"), edtUsuario);
  edtSenha = Nomeado(new QLineEdit(this), "edtSenha");
  edtSenha->setEchoMode(QLineEdit::Password);
  form->addRow(QStringLiteral("Senha"), edtSenha);

  cbAmbiente = Nomeado(new QComboBox(this), "cbAmbiente");
  cbAmbiente->addItem(QStringLiteral("P - Produção"), QStringLiteral("P"));
  cbAmbiente->addItem(QStringLiteral("B - Beta"), QStringLiteral("B"));
  cbAmbiente->addItem(QStringLiteral("D - Desenvolvimento"), QStringLiteral("D"));
  cbAmbiente->addItem(QStringLiteral("L - Local"), QStringLiteral("L"));
  btnTestarConexao = Nomeado(new QPushButton(QStringLiteral("Testar conexão"), this), "btnTestarConexao");
  auto* linha = new QHBoxLayout;
  linha->addWidget(cbAmbiente);
  linha->addStretch();
  linha->addWidget(btnTestarConexao);
  form->addRow(QStringLiteral("Ambiente da plataforma"), linha);
  edtUrlPlataforma = Nomeado(new QLineEdit(this), "edtUrlPlataforma");
  edtUrlPlataforma->setPlaceholderText(QStringLiteral("https://<endereço da plataforma>/api"));
  edtUrlPlataforma->setToolTip(
      QStringLiteral("Endereço da plataforma ZELPO Online no ambiente escolhido (https://; http só para esta "
                     "máquina)"));
  form->addRow(QStringLiteral("Endereço da plataforma"), edtUrlPlataforma);
  // Another environment shows its own address: what was typed for the previous one is not carried over.
  connect(cbAmbiente, &QComboBox::currentIndexChanged, this, &TGrupoBanco::DoMostrarEnderecoPlataforma);

  // textEdited fires for typing but not for setText, so filling the fields from code does not mark
  // the group as modified.
  for (QLineEdit* campo : {edtServidor, edtPorta, edtBanco, edtUsuario, edtSenha, edtUrlPlataforma})
    connect(campo, &QLineEdit::textEdited, this, [this] { FModificado = true; });
  // currentIndexChanged has no such distinction: it also fires when code changes the selection,
  // which is why DoLer must reset the flag after setting the lists.
  for (QComboBox* lista : {cbTipoBanco, cbTipoEngine, cbAmbiente})
    connect(lista, &QComboBox::currentIndexChanged, this, [this] { FModificado = true; });
  // Must stay last: it writes to the fields created above.
  DoLer();
}

// Either key is enough, and one that is present but empty counts too, because only the marker
// value means absent.
bool TGrupoBanco::IsConfigurado() {
  return ToLer("TIPO_BANCO", kSemValor) != kSemValor || ToLer("BANCO", kSemValor) != kSemValor;
}

void TGrupoBanco::DoLer() {
  const int tipoBanco = TUtilIni::doLeInteger(Constantes::SECAO_CONEXAO, QStringLiteral("TIPO_BANCO"), tbPostgreSQL);
  const int tipoEngine = TUtilIni::doLeInteger(Constantes::SECAO_CONEXAO, QStringLiteral("TIPO_ENGINE"), teFireDAC);
  // findData gives -1 for a number not in the list; qMax turns that into 0, so the first entry is
  // shown instead of a blank selection.
  cbTipoBanco->setCurrentIndex(qMax(0, cbTipoBanco->findData(tipoBanco)));
  cbTipoEngine->setCurrentIndex(qMax(0, cbTipoEngine->findData(tipoEngine)));
  edtServidor->setText(ToLer("SERVIDOR"));
  edtPorta->setText(ToLer("PORTA"));
  edtBanco->setText(ToLer("BANCO"));
  // The suggested user depends on the engine alone, not on the kind of database.
  edtUsuario->setText(ToLer("USUARIO", tipoEngine == teFireDAC ? QStringLiteral("postgres") : QString()));
  QString senha = ToLer("SENHA");
  // Only the FireDAC engine's password is decrypted; for the other engines the stored text goes to
  // the field unchanged. An empty one skips decryption.
  if (tipoEngine == teFireDAC && !senha.isEmpty()) {
    try {
      senha = TUtilCriptografia::doDescriptografar(senha);
    } catch (const std::exception&) {
      senha.clear();  // another key's: typed again, or left as stored while the group is not changed
    }
  }
  edtSenha->setText(senha);
  const QString ambiente =
      TUtilIni::doLeString(Constantes::SECAO_ZELPO_ONLINE, Constantes::CHAVE_AMBIENTE, QStringLiteral("P"));
  // Upper-casing lets a stored "b" select Beta; an unknown letter falls back to index 0, Produção.
  cbAmbiente->setCurrentIndex(qMax(0, cbAmbiente->findData(ambiente.toUpper())));
  // Called explicitly because the list signals only a real change: with "P" stored and index 0
  // already selected, no signal comes and the address would not be refreshed.
  DoMostrarEnderecoPlataforma();
  // Cleared last, since the selections set above may have raised it through the connected
  // handlers.
  FModificado = false;
}

// Replaces whatever the address field holds with the address TUtilSystem gives for the selected
// environment.
void TGrupoBanco::DoMostrarEnderecoPlataforma() {
  edtUrlPlataforma->setText(TUtilSystem::ToAmbienteUrlBase(ToAmbiente()));
}

QString TGrupoBanco::ToEnderecoPlataforma() const {
  return edtUrlPlataforma->text().trimmed();
}

// Once the key exists in Config.ini the address is returned even if it equals the default, so
// going back to the default overwrites the older stored value.
std::vector<std::pair<QString, QString>> TGrupoBanco::ToParesPlataforma() const {
  std::vector<std::pair<QString, QString>> pares{{Constantes::CHAVE_AMBIENTE, ToAmbiente()}};
  const QString chave = TUtilSystem::ToNomeConfigUrl(ToAmbiente());
  const bool gravado = TUtilIni::doLeString(Constantes::SECAO_ZELPO_ONLINE, chave, kSemValor) != kSemValor;
  if (gravado || ToEnderecoPlataforma() != TUtilSystem::ToPadraoUrl(chave))
    pares.emplace_back(chave, ToEnderecoPlataforma());
  return pares;
}

// The password is the one text not trimmed, as spaces may belong to it, and it is returned as
// typed, without encryption at this point.
std::vector<std::pair<QString, QString>> TGrupoBanco::ToParesConexao() const {
  return {{QStringLiteral("TIPO_BANCO"), QString::number(cbTipoBanco->currentData().toInt())},
          {QStringLiteral("TIPO_ENGINE"), QString::number(cbTipoEngine->currentData().toInt())},
          {QStringLiteral("SERVIDOR"), edtServidor->text().trimmed()},
          {QStringLiteral("PORTA"), edtPorta->text().trimmed()},
          {QStringLiteral("BANCO"), edtBanco->text().trimmed()},
          {QStringLiteral("USUARIO"), edtUsuario->text().trimmed()},
          {QStringLiteral("SENHA"), edtSenha->text()}};
}

QString TGrupoBanco::ToAmbiente() const {
  return cbAmbiente->currentData().toString();
}

std::shared_ptr<iConexao> TGrupoBanco::ToConexao() const {
  // As TFactoryConexao builds it from Config.ini, from the fields (the password in the clear).
  const int tipoBanco = cbTipoBanco->currentData().toInt();
  std::shared_ptr<iConexao> conexao;
  switch (cbTipoEngine->currentData().toInt()) {
    case teZeos:
      conexao = TConexaoZeos::New(tipoBanco);
      break;
    case teDBExpress:
      conexao = TConexaoDBExpress::New(tipoBanco);
      break;
    // Covers FireDAC and any engine number without a case of its own, so conexao is assigned on
    // every path.
    default:
      conexao = TConexaoFiredac::New(tipoBanco);
      break;
  }
  conexao->DataBase(edtBanco->text().trimmed());
  conexao->User(edtUsuario->text().trimmed());
  conexao->Password(edtSenha->text());
  conexao->Porta(edtPorta->text().trimmed());
  conexao->Server(edtServidor->text().trimmed());
  // A driver named in Config.ini serves the kind it was named for; another kind takes its default.
  const bool mesmoTipo =
      TUtilIni::doLeInteger(Constantes::SECAO_CONEXAO, QStringLiteral("TIPO_BANCO"), tbPostgreSQL) == tipoBanco;
  // With PostgreSQL stored and SQLite selected, mesmoTipo is false and the stored DRIVER is not
  // used. A missing TIPO_BANCO counts as PostgreSQL, the same default DoLer uses.
  conexao->Driver(mesmoTipo ? ToLer("DRIVER") : QString());
  conexao->LerParametros();
  return conexao;
}
