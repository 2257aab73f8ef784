#pragma once
// An HTTP proxy (Debian's tinyproxy) for one test, started like the database servers: on a free loopback
// port, with its own configuration and log in a scratch folder, stopped in the destructor. With a user,
// it asks for Basic authentication (407 without the right password).
#include <QString>
#include <memory>

class QProcess;
class QTemporaryDir;

class TProxyTeste {
 public:
  explicit TProxyTeste(const QString& aUsuario = QString(), const QString& aSenha = QString());
  ~TProxyTeste();
  TProxyTeste(const TProxyTeste&) = delete;
  TProxyTeste& operator=(const TProxyTeste&) = delete;

  quint16 Porta() const { return FPorta; }
  QString Endereco() const;  // "127.0.0.1:<porta>", as the PROXY setting takes it
  // The proxy's own log as written so far.
  QString Log() const;
  // The CONNECT requests of the log ("CONNECT 127.0.0.1:443 HTTP/1.1" -> "127.0.0.1:443").
  QStringList Connects() const;
  // Every request of the log, as its request line without the version ("GET http://...", "CONNECT h:p").
  QStringList Pedidos() const;

 private:
  std::unique_ptr<QTemporaryDir> FPasta;
  std::unique_ptr<QProcess> FProcesso;
  quint16 FPorta = 0;
};

// Sets (or, with an empty value, unsets) an environment variable for its lifetime; the old value comes back.
class TVariavelAmbiente {
 public:
  TVariavelAmbiente(const char* aNome, const QByteArray& aValor);
  ~TVariavelAmbiente();

 private:
  const char* FNome;
  QByteArray FAntigo;
  bool FExistia;
};
