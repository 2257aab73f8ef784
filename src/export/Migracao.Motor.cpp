// The engine every sent register runs: load the table, write the body (all rows, or lot by lot), post it,
// check the status and write the returned identifiers back. Errors nest their tags outermost first:
// "[SEND X] " (shown in the box), then "[EXPORT JSON X] " or "[SAVE UUID X] ", then "[LOAD X] ", then the
// data layer's own words.
#include <vector>

#include "Conexao.Interfaces.h"
#include "Conexao.Transacao.h"
#include "Dataset.Factory.h"
#include "Migracao.Corpo.h"
#include "Migracao.Pratix.h"
#include "Migracao.Registro.h"
#include "Sql.DML.h"
#include "Util.Excecao.h"
#include "Util.FrontEnd.h"
#include "Util.Json.h"
#include "Util.Params.h"

namespace {

const QString kRegistros = QStringLiteral("registros");

// A member of an answer's element as text (numbers as written); a missing member ends the write-back.
QString ToMembroTexto(const TJsonValor& aElemento, const QString& aNome) {
  const TJsonValor* valor = aElemento.IsObjeto() ? aElemento.Find(aNome) : nullptr;
  if (!valor) throw EZelpo(QStringLiteral("Membro \"%1\" não encontrado").arg(aNome));
  return valor->ToValorTexto();
}

struct TIdentificador {
  QString Uuid;
  qint64 IdLocal;
};

}  // namespace

void TMigracaoPratix::DoLoad(const TRegistroExportacao& aRegistro, TRecordSet& aCDs) {
  try {
    auto sql = TSql::New(FConexao->ToTipoBanco())->Select(aRegistro.Colunas)->From(aRegistro.Tabela);
    if (!aRegistro.Filtro.isEmpty()) sql->Where(aRegistro.Filtro);
    if (!aRegistro.Ordem.isEmpty()) sql->OrderAsc(aRegistro.Ordem);
    TFactoryDataset::New(FConexao)->BuildSql(sql->SQL())->Open(nullptr, &aCDs);
  } catch (const std::exception& e) {
    DoRelancar(aRegistro.TagLoad, e);
  }
}

QString TMigracaoPratix::DoMontarCorpo(const TRegistroExportacao& aRegistro, TRecordSet& aDados, int aLimite,
                                       int& aLidos) {
  aLidos = 0;
  QString corpo;
  TEscritorJson escritor(corpo);
  escritor.InicioObjeto();
  escritor.Chave(kRegistros);
  escritor.InicioArray();
  if (aRegistro.Corpo) {
    aRegistro.Corpo(aRegistro, aDados, escritor);
    aLidos = aDados.RecordCount();
  } else if (!aDados.Eof()) {
    const TPlanoCorpo plano(aRegistro, aDados);
    while (!aDados.Eof() && aLidos < aLimite) {
      DoVerificarCancelamento();
      plano.DoEscreverLinha(escritor);
      aDados.Next();
      ++aLidos;
    }
  }
  escritor.FimArray();
  escritor.FimObjeto();
  return corpo;
}

QString TMigracaoPratix::ToCorpoCompleto(const TRegistroExportacao& aRegistro, int& aLidos) {
  aLidos = 0;
  try {
    TRecordSet dados;
    DoLoad(aRegistro, dados);
    if (dados.IsEmpty()) return QString();
    dados.First();
    return DoMontarCorpo(aRegistro, dados, dados.RecordCount(), aLidos);
  } catch (const std::exception& e) {
    DoRelancar(aRegistro.TagExport, e);
  }
}

QString TMigracaoPratix::ToExportJson(const TRegistroExportacao& aRegistro) {
  int lidos = 0;
  return ToCorpoCompleto(aRegistro, lidos);
}

QString TMigracaoPratix::ToExportJson(const TRegistroExportacao& aRegistro, TRecordSet& aCds) {
  try {
    int lidos = 0;
    return DoMontarCorpo(aRegistro, aCds, FLimiteLote, lidos);
  } catch (const std::exception& e) {
    DoRelancar(aRegistro.TagExport, e);
  }
}

void TMigracaoPratix::DoFalhar(const QString& aTag, const std::exception& e, TResultadoRegistro& aResultado) const {
  // A stopped send is not a failure to show: the activity ends and says so itself.
  if (IsCancelado()) {
    aResultado.Cancelado = true;
    return;
  }
  aResultado.Erro = aTag + ToMensagem(e);
  TFrontEnd::Atual()->MostrarErro(aResultado.Erro);
}

TResultadoRegistro TMigracaoPratix::DoSend(const TRegistroExportacao& aRegistro) {
  TResultadoRegistro resultado;
  resultado.Tag = aRegistro.TagSend;
  try {
    DoVerificarCancelamento();
    if (aRegistro.Lotes) {
      DoEnviarLotes(aRegistro, resultado);
    } else {
      // A table without rows is still posted, without a body.
      DoEnviarCorpo(aRegistro, ToCorpoCompleto(aRegistro, resultado.Lidos), resultado);
    }
  } catch (const std::exception& e) {
    DoFalhar(aRegistro.TagSend, e, resultado);
  }
  return resultado;
}

void TMigracaoPratix::DoEnviarLotes(const TRegistroExportacao& aRegistro, TResultadoRegistro& aResultado) {
  TRecordSet dados;
  DoLoad(aRegistro, dados);
  if (dados.IsEmpty()) return;
  const int linhas = dados.RecordCount();
  const int lotes = linhas <= FLimiteLote ? 1 : linhas / FLimiteLote + (linhas % FLimiteLote ? 1 : 0);
  auto frontEnd = TFrontEnd::Atual();
  dados.First();
  for (int lote = 1; lote <= lotes; ++lote) {
    int lidos = 0;
    QString corpo;
    try {
      corpo = DoMontarCorpo(aRegistro, dados, FLimiteLote, lidos);
    } catch (const std::exception& e) {
      if (aRegistro.TagExport.isEmpty()) throw;
      DoRelancar(aRegistro.TagExport, e);
    }
    aResultado.Lidos += lidos;
    frontEnd->Status(aRegistro.LinhaLote + QStringLiteral("%1 de %2 ..").arg(lote).arg(lotes));
    frontEnd->ProcessarMensagens();
    DoEnviarCorpo(aRegistro, corpo, aResultado);
  }
}

void TMigracaoPratix::DoEnviarCorpo(const TRegistroExportacao& aRegistro, const QString& aCorpo,
                                    TResultadoRegistro& aResultado) {
  QString resposta;
  const int status = DoEnviaRequest(aRegistro.Caminho, aCorpo, resposta);
  if (status != 200) throw EZelpo(QString::number(status) + QStringLiteral(" - ") + resposta);
  aResultado.Confirmado = true;
  try {
    DoGravarIdentificadores(aRegistro, resposta, aResultado.Gravados);
  } catch (const std::exception& e) {
    DoRelancar(aRegistro.TagSave, e);
  }
}

int TMigracaoPratix::DoGravaGUID(const TRegistroExportacao& aRegistro, const QString& aJson) {
  int gravados = 0;
  try {
    DoGravarIdentificadores(aRegistro, aJson, gravados);
  } catch (const std::exception& e) {
    DoRelancar(aRegistro.TagSave, e);
  }
  return gravados;
}

void TMigracaoPratix::DoGravarIdentificadores(const TRegistroExportacao& aRegistro, const QString& aJson,
                                              int& aGravados) {
  TJsonValor documento;
  try {
    documento = TJsonValor::Parse(aJson);
  } catch (const std::exception&) {
    throw EZelpo(QStringLiteral("Não foi possível processar o retorno"));
  }
  if (!documento.IsObjeto()) throw EZelpo(QStringLiteral("O retorno não é um objeto JSON"));
  const TJsonValor* mensagem = documento.Find(QStringLiteral("mensagem"));
  // Without the list there is nothing to match the rows with: the platform did not say what it kept.
  if (!mensagem || !mensagem->IsArray())
    throw EZelpo(QStringLiteral("O retorno não possui a lista \"mensagem\": nenhum identificador foi gravado"));

  // The confirmed elements up to the first one that cannot be read: that one ends the write-back, the
  // ones before it are still written.
  std::vector<TIdentificador> confirmados;
  QString erro;
  for (const TJsonValor& elemento : mensagem->Itens()) {
    try {
      if (ToMembroTexto(elemento, QStringLiteral("status")) != QLatin1String("OK")) continue;
      TIdentificador id{ToMembroTexto(elemento, QStringLiteral("uuid")), 0};
      const QString idLocal = ToMembroTexto(elemento, QStringLiteral("id_local"));
      bool ok = false;
      id.IdLocal = idLocal.trimmed().toLongLong(&ok);
      if (!ok) throw EZelpo(QStringLiteral("\"id_local\" inválido: \"%1\"").arg(idLocal));
      confirmados.push_back(std::move(id));
    } catch (const std::exception& e) {
      erro = ToMensagem(e);
      break;
    }
  }

  if (!confirmados.empty()) {
    // One transaction per answer: an update per row in autocommit would cost a disk flush per row. A
    // failure before the commit leaves those rows without an identifier, and the next migration sends
    // every row again anyway.
    const QString sql = QStringLiteral("UPDATE %1 SET uuid = :uuid WHERE %2 = :id_local")
                            .arg(aRegistro.Tabela, aRegistro.ChavePrimaria);
    TParams params;
    params.AddString(QStringLiteral("uuid"), QString());
    params.AddInteger(QStringLiteral("id_local"), 0);
    TParam& uuid = params.Items(0);
    TParam& idLocal = params.Items(1);
    TTransacaoRegistro transacao(FConexao);
    for (const TIdentificador& id : confirmados) {
      uuid.SetValue(id.Uuid);
      idLocal.SetValue(id.IdLocal);
      transacao.DoElemento([&] { TFactoryDataset::New(FConexao)->ExecSQL(sql, &params); });
      ++aGravados;
    }
    transacao.Commit();
  }
  if (!erro.isEmpty()) throw EZelpo(erro);
}
