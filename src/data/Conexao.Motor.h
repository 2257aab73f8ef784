#pragma once
// The engine's own connection object behind an iConexao: what RetornaConexao hands to a dataset of
// the same engine. It holds the parameters that LerParametros handed over, the logical state the
// program sees (connected, inside a transaction) and, per thread, the physical session leased from
// the pool. "Closing" returns the sessions to the pool; the next statement takes one again.
#include <QString>
#include <QVariant>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "Conexao.Drivers.h"

class TSessaoConexao;
class TRecordSet;

class TConexaoMotor {
 public:
  explicit TConexaoMotor(int aEngine);
  ~TConexaoMotor();
  TConexaoMotor(const TConexaoMotor&) = delete;
  TConexaoMotor& operator=(const TConexaoMotor&) = delete;

  int Engine() const { return FEngine; }

  // Parameters handed over by LerParametros; they apply from the next physical connection on.
  void DefinirParametros(const QString& aDriver, const QString& aServidor, const QString& aPorta, const QString& aBanco,
                         const QString& aUsuario, const QString& aSenha);
  // Busy mouse pointer while statements run (through the front end).
  void DefinirCursorOcupado(bool aMostrar) { FCursorOcupado = aMostrar; }

  // The Qt driver of the configured identifier; raises EZelpo for an unknown one.
  TDriverQt Driver() const;

  void Conectar();
  void Desconectar();
  bool IsConectado() const { return FConectado; }

  void AbrirTransacao();
  void FecharTransacao();
  void CancelarTransacao();
  bool IsTransacaoAberta() const { return FConectado && FTransacao; }

  // Whether statements go to the SQL log ("GRAVAR_LOG_SQL"). Read from the settings for each statement,
  // but only once per transaction: a register's thousands of writes in one transaction would otherwise
  // each read the settings file again.
  bool IsRegistrarSql();

  // Runs a statement on the calling thread's session (see TSessaoConexao::Executar). When the session
  // turns out broken it is dropped; a read (aLeitura) is then tried once more on a new session.
  void Executar(const QString& aSql, const std::vector<QVariant>* aValores, TRecordSet* aDestino, QVariant* aUltimoId,
                bool aLeitura);

  // The largest key this program last saw in a table's key column (0: none yet). Only a hint for finding
  // the largest key again quickly; it is never taken as the answer itself.
  int ToMaiorChaveVista(const QString& aTabela, const QString& aCampo) const;
  void DoGuardarMaiorChave(const QString& aTabela, const QString& aCampo, int aChave);

 private:
  std::shared_ptr<TSessaoConexao> ToSessao();
  void DoLiberarSessoes();
  void DoDescartar(const std::shared_ptr<TSessaoConexao>& aSessao);

  const int FEngine;
  mutable std::mutex FMutex;
  QString FDriver, FServidor, FPorta, FBanco, FUsuario, FSenha;
  std::map<quint64, std::shared_ptr<TSessaoConexao>> FSessoes;  // by thread
  std::atomic<bool> FConectado{false};
  std::atomic<bool> FTransacao{false};
  std::atomic<int> FRegistrarSqlTransacao{-1};  // the open transaction's reading: -1 none yet, 0 or 1
  quint64 FThreadTransacao = 0;
  bool FCursorOcupado = false;
  std::map<QString, int> FMaioresChaves;  // by "table.column"
};
