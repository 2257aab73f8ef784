#pragma once
// The platform of the export benchmarks: the simulator started in the scratch folder with one company
// (CNPJ 12345678000199) and this computer paired to it, and Config.ini pointing the exporter at the
// simulator and at a SQLite store.
#include <QDir>
#include <QFile>
#include <memory>

#include "Teste.Ambiente.h"
#include "Teste.Simulador.h"
#include "Util.Criptografia.h"
#include "Util.Ini.h"
#include "Util.System.h"

class TPlataformaBench {
 public:
  static inline const QString Cnpj = QStringLiteral("12345678000199");
  static inline const QString Hash = QStringLiteral("HASHBENCH123");

  TPlataformaBench(const TAmbienteTeste& aAmbiente, const QString& aBancoSqlite) {
    const QString fixtures = aAmbiente.Caminho("fixtures");
    QDir().mkpath(fixtures);
    QFile plataforma(fixtures + "/plataforma.json");
    plataforma.open(QIODevice::WriteOnly);
    plataforma.write(R"({"empresas":[{"cnpj":"12345678000199","nome":"Bench"}],"dispositivos":[]})");
    plataforma.close();
    FSim = std::make_unique<TSimuladorPlataforma>(fixtures);
    DoReiniciar();
    TUtilIni::doGravaString("ZELPO_ONLINE", "AMBIENTE", "L");
    TUtilIni::doGravaString("ZELPO_ONLINE", "URL_LOCAL", FSim->UrlApi());
    TUtilIni::doGravaString("ZELPO_ONLINE", "TEMPO_LIMITE", "600");
    TUtilIni::doGravaString("ZELPO_ONLINE", "HASH", TUtilCriptografia::doCriptografar(Hash));
    TUtilIni::doGravaString("CONEXAO", "TIPO_BANCO", "2");
    TUtilIni::doGravaString("CONEXAO", "TIPO_ENGINE", "0");
    TUtilIni::doGravaString("CONEXAO", "BANCO", aBancoSqlite);
  }

  TSimuladorPlataforma& Sim() { return *FSim; }

  // The fixture's state again (what earlier sends stored is dropped), this computer paired again.
  void DoReiniciar() {
    FSim->Reset();
    FSim->DefinirDispositivo(Cnpj, TUtilSystem::ToNomeComputador(), Hash, true);
  }

 private:
  std::unique_ptr<TSimuladorPlataforma> FSim;
};
