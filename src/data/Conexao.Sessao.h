#pragma once
// One physical Qt SQL connection, usable only on the thread that opened it. It keeps the prepared
// statements it ran (so a statement repeated per row is prepared once), knows when it was last used
// and can tell whether the server still answers. Owned by the pool (TPoolConexoes); leased by the
// engine connection object (TConexaoMotor) of an iConexao.
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>
#include <functional>
#include <list>
#include <memory>
#include <vector>

#include "Conexao.Drivers.h"

class QSqlQuery;
class TGravacaoSqlite;
class TRecordSet;

class TSessaoConexao {
 public:
  TSessaoConexao(const TParametrosFisicos& aParametros, quint64 aThread);
  ~TSessaoConexao();
  TSessaoConexao(const TSessaoConexao&) = delete;
  TSessaoConexao& operator=(const TSessaoConexao&) = delete;

  quint64 Thread() const { return FThread; }
  const QString& ChavePool() const { return FChavePool; }
  TDriverQt Driver() const { return FParametros.Driver; }

  // Opens the physical connection; raises EZelpo with the database's own message.
  void Abrir();
  // Closes it and forgets its prepared statements. Must run on the session's thread.
  void Fechar();
  bool IsAberta() const;

  // Health check before reuse: an open session used a moment ago is trusted; one idle for longer is
  // asked a trivial query.
  bool IsProntaParaReuso();
  // How long "a moment" is, in milliseconds (2000; tests set 0 to check before every reuse).
  static void DefinirOciosidadeSemTeste(qint64 aMilissegundos);
  // Asks the server a trivial query now.
  bool IsViva();

  // Runs a statement. Without values it runs as it is (DDL included); with values it runs as a
  // prepared statement with the values bound to its "?" markers in order. A result set is copied
  // into aDestino when given; aUltimoId receives the driver's last inserted id when given.
  void Executar(const QString& aSql, const std::vector<QVariant>* aValores, TRecordSet* aDestino, QVariant* aUltimoId);

  void IniciarTransacao();
  void ConfirmarTransacao();
  void DesfazerTransacao();
  bool IsEmTransacao() const { return FEmTransacao; }

 private:
  // Runs aExecutar (a call to the server, with the fetching of its rows) under a deadline where the
  // server cannot be trusted to end it: on Firebird a watcher cancels it after aPrazoFirebird seconds;
  // on PostgreSQL one cuts the connection when the server has not answered in TempoResposta.
  bool DoExecutarVigiado(int aPrazoFirebird, const std::function<bool()>& aExecutar);
  // Seconds a Firebird statement may take: TempoComando for a read, TempoBloqueio for a write.
  int ToPrazoFirebird(const QString& aSql) const;
  // A failed statement's message, saying so when it was the time-out that ended it.
  QString ToMensagemFalha(const QSqlError& aErro) const;
  struct TPreparada {
    QString Sql;
    std::unique_ptr<QSqlQuery> Query;
  };
  QSqlQuery& ToPreparada(const QString& aSql);
  TGravacaoSqlite* ToGravacaoSqlite();
  void DoLimparPreparadas();
  QString ToComandoPing() const;
  bool IsResultadoUnico(const QString& aSql) const;
  static bool IsConsulta(const QString& aSql);
  // An INSERT, UPDATE or DELETE without RETURNING.
  static bool IsEscritaSemRetorno(const QString& aSql);

  TParametrosFisicos FParametros;
  QString FChavePool;
  QString FNome;
  quint64 FThread;
  QSqlDatabase FBanco;
  std::list<TPreparada> FPreparadas;                 // most recently used first
  std::unique_ptr<TGravacaoSqlite> FGravacaoSqlite;  // SQLite writes with values (see its header)
  QElapsedTimer FUltimoUso;
  bool FEmTransacao = false;
  bool FExpirou = false;  // the last statement was ended by its time-out
};
