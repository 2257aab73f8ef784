#pragma once
// The platform's state as the simulator keeps it: companies with their catalogue (register rows,
// pending until the store confirms them, and pictures), devices with their issued hashes, what the
// store sent, and the update downloads with the key that signs them. Plain data; TSimulador guards it with its mutex.
#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

struct TLinha {
  bool Pendente = true;
  QString Uuid() const;
  // The row exactly as GET delivers it, and its compact JSON text, written when the row is loaded and
  // again when first asked for after a change (callers hold the simulator's lock): a list of ten
  // thousand rows is answered by joining texts instead of serialising the objects again.
  const QJsonObject& Dados() const { return FDados; }
  const QByteArray& Compacto() const;
  void DefinirDados(QJsonObject aDados);
  void DefinirMembro(const QString& aNome, const QJsonValue& aValor);

 private:
  QJsonObject FDados;
  mutable QByteArray FCompacto;
};

struct TImagem {
  QString Nome;  // entry name in the archive, e.g. "123.jpg"
  QByteArray Bytes;
  bool Pendente = true;
  QString Codigo() const;  // the product code the store confirms for this entry
};

struct TEnviado {
  QString Uuid;  // issued by us
  QString IdLocal;
  qint64 IdOnline = 0;  // customers only
  QJsonObject Dados;
  QDateTime Hora;
};

struct TUpload {
  QDateTime Hora;
  QString NomeArquivo;
  QByteArray Bytes;
  QStringList Entradas;
};

struct TEmpresa {
  QString Cnpj;
  QString Nome;
  QString Catalogo;
  QString CargaAgendada = QStringLiteral("SIM");
  QString Mensagem = QStringLiteral("Empresa validada com sucesso");
  std::map<QString, std::vector<TLinha>> Registros;  // by register name
  std::vector<TImagem> Imagens;
  std::optional<QByteArray> ArquivoImagens;  // served instead of the generated picture archive
  std::map<QString, std::vector<TEnviado>> Enviados;
  std::vector<TUpload> Uploads;
  qint64 ProximoIdOnline = 1;

  TLinha* Linha(const QString& aRegistro, const QString& aUuid);
  QJsonObject ToJson() const;  // summary for the control API
};

struct TDispositivo {
  QString Cnpj;
  QString Device;
  QString Tipo;
  QString Hash;
  bool Pareado = false;
  QJsonObject ToJson() const;
};

struct TEstado {
  std::vector<TEmpresa> Empresas;
  std::vector<TDispositivo> Dispositivos;
  std::map<QString, QByteArray> Atualizacoes;  // update downloads by file name
  // The version each download's manifest announces (PUT ...?versao=); none given: a version newer than
  // any program's (SimAssinatura::kVersaoPadrao).
  std::map<QString, QString> VersoesAtualizacao;
  QByteArray ChaveAssinatura;  // Ed25519 private key (PEM) that signs them; empty: no "<name>.sig" published

  TEmpresa* Empresa(const QString& aCnpj);
  TDispositivo* Dispositivo(const QString& aCnpj, const QString& aDevice);

  // Loads a fixture folder; raises std::runtime_error naming the file and the fault.
  static TEstado Carregar(const QString& aPasta);
  // Loads one company's catalogue folder (register files and imagens/) into aEmpresa.
  static void CarregarCatalogo(const QString& aPastaCatalogo, TEmpresa& aEmpresa);
  // Checks one register body {"registros": [...]} and returns its rows; raises on a fault.
  static std::vector<TLinha> ToLinhas(const QJsonValue& aRegistros, const QString& aOrigem);
};

// Reads a JSON member the way the platform would show it as text: strings as they are, whole numbers
// without a fraction, anything else empty.
QString ToTextoJson(const QJsonValue& aValor);
