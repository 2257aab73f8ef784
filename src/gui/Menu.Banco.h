#pragma once
// The settings page's group "Banco de dados da loja" (gbBanco): the [CONEXAO] settings as fields (kind,
// engine, server, port, database, user, password) with "Testar conexão", and the platform environment
// (AMBIENTE) with the address of the chosen environment (URL_PRODUCAO, URL_LOCAL ...). It reads them from Config.ini,
// gives them back in the forms zelpo-sync configurar stores (the password encrypted for engine 0), and builds a
// connection from what is typed so that it can be tried before it is saved. The window acts on them; the group holds no
// connection of its own.
#include <QGroupBox>
#include <memory>
#include <utility>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class iConexao;

class TGrupoBanco : public QGroupBox {
  Q_OBJECT
 public:
  explicit TGrupoBanco(QWidget* aPai = nullptr);

  // Whether Config.ini names the store's database at all (TIPO_BANCO or BANCO in [CONEXAO]).
  static bool IsConfigurado();
  // The database kind as the group lists it ("PostgreSQL", "SQL Server" ...), for the sentences of the boxes.
  static QString ToNomeBanco(int aTipoBanco);

  // The fields from Config.ini (a password that does not decrypt leaves its field empty); not modified.
  void DoLer();
  // Whether a field was changed by the person since DoLer.
  bool IsModificado() const { return FModificado; }
  // The [CONEXAO] pairs as typed, for TConfiguracaoChaves (empty port, driver: the defaults).
  std::vector<std::pair<QString, QString>> ToParesConexao() const;
  QString ToAmbiente() const;
  // The platform's address as typed, for the chosen environment.
  QString ToEnderecoPlataforma() const;
  // AMBIENTE and the chosen environment's address key, for TConfiguracaoChaves. The address is left out
  // while it is the build's default and Config.ini has none, so a later package's default still applies.
  std::vector<std::pair<QString, QString>> ToParesPlataforma() const;
  // A closed connection made from what is typed; raises EZelpo for an engine that is not implemented.
  std::shared_ptr<iConexao> ToConexao() const;

  QComboBox* cbTipoBanco;
  QComboBox* cbTipoEngine;
  QLineEdit* edtServidor;
  QLineEdit* edtPorta;
  QLineEdit* edtBanco;
  QLineEdit* edtUsuario;
  QLineEdit* edtSenha;
  QComboBox* cbAmbiente;
  QLineEdit* edtUrlPlataforma;  // the address of the environment cbAmbiente shows
  QPushButton* btnTestarConexao;

 private:
  void DoMostrarEnderecoPlataforma();

  bool FModificado = false;
};
