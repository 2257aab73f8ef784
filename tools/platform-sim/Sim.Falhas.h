#pragma once
// The fault plan: per method and path, how the next request(s) should go wrong.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <atomic>
#include <optional>
#include <vector>

struct TFalha {
  enum class Tipo { Status, Atraso, NaoJson, Queda, Truncado, Gotejamento };

  qint64 Id = 0;
  QString Metodo = QStringLiteral("*");  // "*" matches any method
  QString Caminho;                       // exact path, without the query
  QString Consulta;                      // exact query as sent (after "?"); empty matches any
  Tipo Tipo = Tipo::Status;
  int Status = 500;
  QByteArray Corpo;
  bool TemCorpo = false;
  QByteArray ContentType;
  qint64 AtrasoMs = 0;
  qint64 IntervaloMs = 100;  // "gotejamento": between two bytes
  int Vezes = 1;             // remaining applications; 0 = always

  static QString ToNome(enum Tipo aTipo);
  // Reads one entry of the control API; false with a message when it is not valid.
  static bool DeJson(const QJsonObject& aObj, TFalha& aFalha, QString& aErro);
  QJsonObject ToJson() const;
};

class TPlanoFalhas {
 public:
  qint64 Adicionar(TFalha aFalha);
  // The first fault that matches, counted as applied (removed once used up).
  std::optional<TFalha> Tomar(const QString& aMetodo, const QString& aCaminho, const QString& aConsulta);
  void Limpar() { FFalhas.clear(); }
  QJsonArray ToJson() const;

  // Delays under way end when the count of releases moves past the one they started with: a test holds
  // a request with a long "atraso" and lets it go the moment it has seen what it waited for. Read
  // without the simulator's lock by the waiting connection.
  quint64 ToLiberacoes() const { return FLiberacoes.load(); }
  void DoLiberarAtrasos() { ++FLiberacoes; }

 private:
  std::vector<TFalha> FFalhas;
  qint64 FProximoId = 1;
  std::atomic<quint64> FLiberacoes{0};
};
