#pragma once
// Writing the bodies that the exporter posts. TEscritorJson appends compact JSON to a text as it goes
// (members in the order written, a member written twice appears twice), so a lot of hundreds of
// products is written in one pass over the record set, without an object tree per row. TPlanoCorpo looks
// up a register's columns once per record set and writes the object of the current row.
#include <QString>
#include <vector>

#include "Migracao.Registro.h"

class TEscritorJson {
 public:
  explicit TEscritorJson(QString& aSaida) : FSaida(aSaida) {}

  void InicioObjeto();
  void FimObjeto();
  void InicioArray();
  void FimArray();
  // A member's name; the next value written is its value.
  void Chave(QStringView aNome);
  // The same with the name already written as "name": (see ToPrefixoChave).
  void ChavePronta(const QString& aPrefixo);

  void Texto(QStringView aTexto);
  void Inteiro(qint64 aValor);
  void Numero(double aValor);
  void Nulo();
  void Valor(const TJsonValor& aValor);

  // "name": as Chave writes it.
  static QString ToPrefixoChave(QStringView aNome);

 private:
  void DoSeparar();

  QString& FSaida;
  bool FPrimeiro = true;    // no element written yet in the open object or array
  bool FAposChave = false;  // a member's name was just written
};

// A register's keys bound to the columns of one record set.
class TPlanoCorpo {
 public:
  // Looks up every column the keys read; a missing column raises the record set's error.
  TPlanoCorpo(const TRegistroExportacao& aRegistro, const TRecordSet& aDados);

  // The object of the record set's current row.
  void DoEscreverLinha(TEscritorJson& aEscritor) const;

 private:
  struct TChavePlano {
    const TChaveExportacao* Chave;
    QString Prefixo;
    int Coluna = -1;
    int Coluna2 = -1;
  };

  const TRecordSet& FDados;
  std::vector<TChavePlano> FChaves;
};
