// Costs of the support units on the paths that run most often: the settings read before every
// statement, a log line in an hourly folder holding ten days of files, a register body written and
// parsed, and the encryption of a device hash. Each figure is printed beside a baseline measured in
// the same run on the same data.
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include "Bench.Medida.h"
#include "Log.Texto.h"
#include "Util.Caminhos.h"
#include "Util.Criptografia.h"
#include "Util.Ini.h"
#include "Util.Json.h"
#include "Util.Relogio.h"

namespace {

QString ChaveAleatoria() {
  const QString alfabeto = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ");
  QString k;
  for (int i = 0; i < 94; ++i) k += alfabeto.at(QRandomGenerator::global()->bounded(alfabeto.size()));
  return k;
}

}  // namespace

int main() {
  QTemporaryDir pasta;
  QDir::setCurrent(pasta.path());
  TUtilCaminhos::DefinirDiretorioExecutavel(pasta.path());
  qputenv("MONITORZELPO_CHAVE", ChaveAleatoria().toLatin1());

  // A settings file of the usual size: three sections, about thirty keys.
  {
    QFile f(pasta.path() + "/Config.ini");
    f.open(QIODevice::WriteOnly);
    f.write("[ZELPO_ONLINE]\r\n");
    for (int i = 0; i < 14; ++i) f.write(QByteArray("CHAVE_") + QByteArray::number(i) + "=valor qualquer\r\n");
    f.write("[CONEXAO]\r\nTIPO_BANCO=1\r\nSERVIDOR=127.0.0.1\r\nBANCO=loja\r\nUSUARIO=postgres\r\n");
    for (int i = 0; i < 10; ++i) f.write(QByteArray("X_") + QByteArray::number(i) + "=1\r\n");
    f.write("[PARAMETROS]\r\nGRAVAR_LOG_SQL=0\r\n");
  }
  const QString config = pasta.path() + "/Config.ini";
  Mostrar("TUtilIni::doLeBoolean (last section)",
          MicrosPorVez(20000, [] { TUtilIni::doLeBoolean("PARAMETROS", "GRAVAR_LOG_SQL", false); }),
          "open + readAll + close", MicrosPorVez(20000, [&] {
            QFile f(config);
            f.open(QIODevice::ReadOnly);
            f.readAll();
          }));
  Mostrar("TUtilIni::doGravaString (replace in place)",
          MicrosPorVez(2000, [] { TUtilIni::doGravaString("ZELPO_ONLINE", "RECEBIDO_EM", "13/12/2024 21:30:05"); }),
          "open + write whole file + close", MicrosPorVez(2000, [&] {
            QFile f(pasta.path() + "/copia.ini");
            f.open(QIODevice::WriteOnly);
            f.write(QByteArray(900, 'x'));
          }));

  // Ten days of hourly files in the folder, all recent enough to stay.
  TRelogio::Fixar(QDateTime(QDate(2024, 12, 13), QTime(21, 0)));
  QDir().mkpath(TLogTexto::ToPastaLog("enviadas"));
  for (int h = 0; h < 240; ++h) {
    QFile f(TLogTexto::ToPastaLog("enviadas") + QStringLiteral("log_EXPORT_%1.txt").arg(h));
    f.open(QIODevice::WriteOnly);
    f.write("x");
  }
  const QString linha = QStringLiteral("Data/Hora: 13/12/2024 21:30 - uma linha de log de tamanho comum");
  Mostrar(
      "TLogTexto::GravarLog (240 files in folder)",
      MicrosPorVez(
          2000,
          [&] { TLogTexto::New()->Diretorio("enviadas")->NomeArquivo("log_EXPORT_1312202421.txt")->GravarLog(linha); }),
      "stat each file + append + close", MicrosPorVez(2000, [&] {
        // The least the rule asks: look at every file's date, then append the line.
        QDirIterator it(TLogTexto::ToPastaLog("enviadas"), QDir::Files);
        while (it.hasNext()) (void)it.nextFileInfo().lastModified();
        QFile f(pasta.path() + "/plano.txt");
        f.open(QIODevice::WriteOnly | QIODevice::Append);
        f.write(linha.toLocal8Bit() + "\r\n");
      }));

  // A register body of 100 rows with ten members each.
  TJsonValor corpo;
  QJsonObject corpoQt;
  {
    TJsonArray registros;
    QJsonArray registrosQt;
    for (int i = 0; i < 100; ++i) {
      TJsonValor r;
      QJsonObject rq;
      r.Add("sistema_codigo", i).Add("uuid", "7f1c1e0e-4b7a-4d0e-9a55-0c2f3e4d5a6b").Add("status", "ATIVO");
      r.Add("descricao", "Pizza média / 8 fatias \"especial\"").Add("preco", 49.9).Add("ativo", true);
      r.Add("codigo_barras", "7891234567895").Add("unidade", "UN").Add("categoria", 12).Add("peso", 0.35);
      rq["sistema_codigo"] = i;
      rq["uuid"] = "7f1c1e0e-4b7a-4d0e-9a55-0c2f3e4d5a6b";
      rq["status"] = "ATIVO";
      rq["descricao"] = "Pizza média / 8 fatias \"especial\"";
      rq["preco"] = 49.9;
      rq["ativo"] = true;
      rq["codigo_barras"] = "7891234567895";
      rq["unidade"] = "UN";
      rq["categoria"] = 12;
      rq["peso"] = 0.35;
      registros.push_back(r);
      registrosQt.append(rq);
    }
    corpo.Add("registros", registros);
    corpoQt["registros"] = registrosQt;
  }
  const QString texto = corpo.ToJson();
  const QByteArray textoQt = QJsonDocument(corpoQt).toJson(QJsonDocument::Compact);
  Mostrar("TJsonValor::ToJson (100 rows)", MicrosPorVez(500, [&] { corpo.ToJson(); }), "QJsonDocument::toJson(Compact)",
          MicrosPorVez(500, [&] { QJsonDocument(corpoQt).toJson(QJsonDocument::Compact); }));
  Mostrar("TJsonValor::Parse (100 rows)", MicrosPorVez(500, [&] { TJsonValor::Parse(texto); }),
          "QJsonDocument::fromJson", MicrosPorVez(500, [&] { QJsonDocument::fromJson(textoQt); }));

  const QString hash = QStringLiteral("A1B2C3D4E5F6G7H8I9J0");
  const QString cifrado = TUtilCriptografia::doCriptografar(hash);
  Mostrar("TUtilCriptografia::doDescriptografar (20)",
          MicrosPorVez(20000, [&] { TUtilCriptografia::doDescriptografar(cifrado); }),
          "QString::toUtf8 of the same text", MicrosPorVez(20000, [&] { (void)hash.toUtf8(); }));
  std::printf("body size: %lld characters\n", static_cast<long long>(texto.size()));
  return 0;
}
