// The engine every sent register runs: load the table, write the body (all rows, or lot by lot, each lot
// read from the table on its own), post it, check the status and write the returned identifiers back.
// Errors nest their tags outermost first: "[SEND X] " (shown in the box), then "[EXPORT JSON X] " or
// "[SAVE UUID X] ", then "[LOAD X] ", then the data layer's own words.
#include <QEventLoop>
#include <QThreadPool>
#include <vector>

#include "Conexao.Interfaces.h"
#include "Conexao.Transacao.h"
#include "Dataset.Factory.h"
#include "Migracao.Corpo.h"
#include "Migracao.Paginas.h"
#include "Migracao.Pratix.h"
#include "Migracao.Registro.h"
#include "Plataforma.Cliente.h"
#include "Sql.DML.h"
#include "Util.Excecao.h"
#include "Util.FrontEnd.h"
#include "Util.Json.h"
#include "Util.Params.h"
#include "Util.Plataforma.h"

namespace {

const QString kRegistros = QStringLiteral("registros");

// A member of an answer's element; a missing member ends the write-back.
const TJsonValor& ToMembro(const TJsonValor& aElemento, const QString& aNome) {
  const TJsonValor* valor = aElemento.IsObjeto() ? aElemento.Find(aNome) : nullptr;
  if (!valor) throw EZelpo(QStringLiteral("Membro \"%1\" não encontrado").arg(aNome));
  return *valor;
}

// A member of an answer's element as text (numbers as written).
QString ToMembroTexto(const TJsonValor& aElemento, const QString& aNome) {
  return ToMembro(aElemento, aNome).ToValorTexto();
}

// A member that is written into the store's row: a null, an object or an array would be written as the
// text "null" or as JSON over a good value, so it ends the write-back like a missing member.
QString ToMembroGravavel(const TJsonValor& aElemento, const QString& aNome, bool aSoTexto) {
  const TJsonValor& valor = ToMembro(aElemento, aNome);
  const bool legivel = aSoTexto ? valor.IsTexto() && !valor.ToTexto().isEmpty() : valor.IsTexto() || valor.IsNumero();
  if (!legivel) throw EZelpo(QStringLiteral("\"%1\" inválido: %2").arg(aNome, valor.ToJson()));
  return valor.ToValorTexto();
}

struct TIdentificador {
  QString Uuid;
  qint64 IdLocal;
  std::vector<QVariant> Retorno;  // the values of the register's Retorno columns, in order
};

// The envelope {"registros":[...]} around the objects that aConteudo writes.
template <typename TConteudo>
QString ToCorpo(TConteudo aConteudo) {
  QString corpo;
  TEscritorJson escritor(corpo);
  escritor.InicioObjeto();
  escritor.Chave(kRegistros);
  escritor.InicioArray();
  aConteudo(escritor);
  escritor.FimArray();
  escritor.FimObjeto();
  return corpo;
}

// The key of the record set's current row, into the keys a body carries (a key that is not a whole
// number can never match an "id_local").
void DoGuardarChave(const TRegistroExportacao& aRegistro, const TRecordSet& aDados, TChavesEnviadas& aChaves) {
  bool ok = false;
  const qint64 chave = aDados.FieldByName(aRegistro.ChavePrimaria).Value().toLongLong(&ok);
  if (ok) aChaves.insert(chave);
}

// Writes the objects of the rows from the cursor of aDados, moving it on, until aLimite rows were taken
// or the record set ends. Rows the register refuses are passed over without counting. Returns the rows
// taken; their keys go into aChaves.
int DoEscreverLinhas(const TMigracaoPratix& aExportador, const TRegistroExportacao& aRegistro, TRecordSet& aDados,
                     TEscritorJson& aEscritor, int aLimite, TChavesEnviadas& aChaves) {
  if (aDados.Eof()) return 0;
  const TPlanoCorpo plano(aRegistro, aDados);
  int aceitas = 0;
  while (!aDados.Eof() && aceitas < aLimite) {
    aExportador.DoVerificarCancelamento();
    if (!aRegistro.Aceita || aRegistro.Aceita(aRegistro, aDados)) {
      plano.DoEscreverLinha(aEscritor);
      DoGuardarChave(aRegistro, aDados, aChaves);
      ++aceitas;
    }
    aDados.Next();
  }
  return aceitas;
}

// A row that cannot be written ends the register with the export tag in front (or, for a register
// without one, with the send tag alone). Use inside a catch block.
[[noreturn]] void DoRelancarEscrita(const TRegistroExportacao& aRegistro, const std::exception& e) {
  if (aRegistro.TagExport.isEmpty()) throw;
  DoRelancar(aRegistro.TagExport, e);
}

// The body of the next lot: pages are asked for the rows the lot still lacks, so a lot is one page unless
// the register skipped some of its rows; then it asks again, until the lot is full or no row is left.
// aAceitas gets the rows in the body, aLidas the rows read, aChaves the keys of the rows in the body.
QString ToCorpoLote(const TMigracaoPratix& aExportador, const TRegistroExportacao& aRegistro,
                    TPaginasRegistro& aPaginas, int& aAceitas, int& aLidas, TChavesEnviadas& aChaves) {
  aAceitas = 0;
  aLidas = 0;
  const int limite = aExportador.LimiteLote();
  return ToCorpo([&](TEscritorJson& aEscritor) {
    while (aAceitas < limite && !aPaginas.IsFim()) {
      TRecordSet pagina;
      if (!aPaginas.DoLer(pagina, limite - aAceitas)) break;
      aLidas += pagina.RecordCount();
      try {
        aAceitas += DoEscreverLinhas(aExportador, aRegistro, pagina, aEscritor, limite - aAceitas, aChaves);
      } catch (const std::exception& e) {
        DoRelancarEscrita(aRegistro, e);
      }
    }
  });
}

// One lot read ahead: its body, the rows it took and read, and their keys.
struct TLote {
  QString Corpo;
  int Aceitas = 0;
  int Lidas = 0;
  TChavesEnviadas Chaves;
};

// The lots' requests, posted one at a time and in order by one worker thread, so that the sending thread
// reads the next lot and writes its body while a lot is on the wire. The worker hands the answer over as
// soon as it has it and writes the request's block after that, holding the send's log while it does, so
// notes of the answer's handling still come after its block. Nothing is left running once it is gone.
class TPostagemAdiante {
 public:
  explicit TPostagemAdiante(TClientePlataforma& aCliente) : FCliente(aCliente) { FTrabalhador.setMaxThreadCount(1); }
  ~TPostagemAdiante() { FTrabalhador.waitForDone(); }

  void DoPostar(TPedidoPlataforma aPedido) {
    FPronta = false;
    FTrabalhador.start([this, pedido = std::move(aPedido)] {
      std::lock_guard log(TMigracaoPratix::MutexLog());
      FCliente.DoEnviarEntregando(pedido, [this](THttpResposta aResposta, std::exception_ptr aFalha) {
        {
          std::lock_guard trava(FMutex);
          FResposta = std::move(aResposta);
          FFalha = aFalha;
          FPronta = true;
        }
        QMetaObject::invokeMethod(&FAviso, [this] { if (FEspera) FEspera->quit(); }, Qt::QueuedConnection);
      });
    });
  }

  // The answer to the body posted last; raises what the request raised. Waits in an event loop, as the
  // request itself would have on this thread.
  THttpResposta ToResposta() {
    QEventLoop espera;
    FEspera = &espera;
    // A word left over from an earlier answer (handled without waiting) may end a wait early: the flag,
    // not the wake-up, says the answer is there.
    const auto pronta = [this] {
      std::lock_guard trava(FMutex);
      return FPronta;
    };
    while (!pronta()) espera.exec();
    FEspera = nullptr;
    std::lock_guard trava(FMutex);
    if (FFalha) std::rethrow_exception(FFalha);
    return std::move(FResposta);
  }

 private:
  TClientePlataforma& FCliente;
  QThreadPool FTrabalhador;
  QObject FAviso;                  // lives on the sending thread: the worker's word arrives there
  QEventLoop* FEspera = nullptr;   // the sending thread's wait, while it waits
  std::mutex FMutex;
  bool FPronta = false;
  THttpResposta FResposta;
  std::exception_ptr FFalha;
};

}  // namespace

void TMigracaoPratix::DoLoad(const TRegistroExportacao& aRegistro, TRecordSet& aCDs) {
  try {
    auto sql = TSql::New(FConexao->ToTipoBanco())->Select(aRegistro.Colunas)->From(ToOrigem(aRegistro));
    if (!aRegistro.Filtro.isEmpty()) sql->Where(aRegistro.Filtro);
    if (!aRegistro.Ordem.isEmpty()) sql->OrderAsc(aRegistro.Ordem);
    TFactoryDataset::New(FConexao)->BuildSql(sql->SQL())->Open(nullptr, &aCDs);
  } catch (const std::exception& e) {
    DoRelancar(aRegistro.TagLoad, e);
  }
}

QString TMigracaoPratix::DoMontarCorpo(const TRegistroExportacao& aRegistro, TRecordSet& aDados, int aLimite,
                                       int& aLidos, TChavesEnviadas& aChaves) {
  aLidos = 0;
  return ToCorpo([&](TEscritorJson& aEscritor) {
    if (aRegistro.Corpo) {
      // The rule writes its objects from the first rows; only those were sent.
      aLidos = aRegistro.Corpo(aRegistro, aDados, aEscritor);
      aDados.First();
      for (int i = 0; i < aLidos && !aDados.Eof(); ++i, aDados.Next()) DoGuardarChave(aRegistro, aDados, aChaves);
    } else {
      aLidos = DoEscreverLinhas(*this, aRegistro, aDados, aEscritor, aLimite, aChaves);
    }
  });
}

QString TMigracaoPratix::ToCorpoCompleto(const TRegistroExportacao& aRegistro, int& aLidos, TChavesEnviadas& aChaves) {
  aLidos = 0;
  try {
    TRecordSet dados;
    DoLoad(aRegistro, dados);
    if (dados.IsEmpty()) return QString();
    dados.First();
    return DoMontarCorpo(aRegistro, dados, dados.RecordCount(), aLidos, aChaves);
  } catch (const std::exception& e) {
    DoRelancar(aRegistro.TagExport, e);
  }
}

QString TMigracaoPratix::ToExportJson(const TRegistroExportacao& aRegistro) {
  int lidos = 0;
  TChavesEnviadas chaves;
  return ToCorpoCompleto(aRegistro, lidos, chaves);
}

QString TMigracaoPratix::ToExportJson(const TRegistroExportacao& aRegistro, TRecordSet& aCds) {
  try {
    int lidos = 0;
    TChavesEnviadas chaves;
    return DoMontarCorpo(aRegistro, aCds, FLimiteLote, lidos, chaves);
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
}

TResultadoRegistro TMigracaoPratix::DoSend(const TRegistroExportacao& aRegistro) {
  TResultadoRegistro resultado;
  resultado.Tag = aRegistro.TagSend;
  DoIniciarEnvio();
  try {
    DoVerificarCancelamento();
    if (aRegistro.Lotes) {
      DoEnviarLotes(aRegistro, resultado);
    } else {
      // A table without rows is still posted, without a body.
      TChavesEnviadas chaves;
      const QString corpo = ToCorpoCompleto(aRegistro, resultado.Lidos, chaves);
      DoEnviarCorpo(aRegistro, corpo, chaves, resultado);
    }
  } catch (const std::exception& e) {
    DoFalhar(aRegistro.TagSend, e, resultado);
  }
  DoConferirLog(aRegistro.TagSend, resultado);
  return resultado;
}

void TMigracaoPratix::DoEnviarLotes(const TRegistroExportacao& aRegistro, TResultadoRegistro& aResultado) {
  TPaginasRegistro paginas(FConexao, aRegistro);
  const int linhas = paginas.ToContar();
  if (linhas == 0) return;
  int lotes = linhas <= FLimiteLote ? 1 : linhas / FLimiteLote + (linhas % FLimiteLote ? 1 : 0);
  auto frontEnd = TFrontEnd::Atual();
  // Every planned lot goes, even one that finds no row left (rows skipped, or removed since the count).
  // Rows added since the count go too: while the last page came back full, a further lot is read, and
  // sent when it found rows; the status line then counts it.
  const auto lerLote = [&](int aLote, TLote& aDestino) {
    if (aLote > lotes && paginas.IsFim()) return false;
    aDestino = TLote();
    aDestino.Corpo = ToCorpoLote(*this, aRegistro, paginas, aDestino.Aceitas, aDestino.Lidas, aDestino.Chaves);
    if (aLote > lotes) {
      if (aDestino.Lidas == 0) return false;
      lotes = aLote;
    }
    return true;
  };
  const auto postar = [&](int aLote, const TLote& aConteudo, TPostagemAdiante& aPostagem) {
    aResultado.Lidos += aConteudo.Aceitas;
    frontEnd->Status(aRegistro.LinhaLote + QStringLiteral("%1 de %2 ..").arg(aLote).arg(lotes));
    frontEnd->ProcessarMensagens();
    aPostagem.DoPostar(ToPedidoEnvio(aRegistro.Caminho, aConteudo.Corpo));
  };
  TLote atual;
  if (!lerLote(1, atual)) return;
  TPostagemAdiante postagem(*FCliente);
  postar(1, atual, postagem);
  for (int lote = 1;; ++lote) {
    // The next lot is read and its body written while this one is on the wire. Reading it failed (or was
    // stopped) only counts once this lot's answer was handled, where the failure came before.
    TLote proximo;
    bool haProximo = false;
    std::exception_ptr falhaProximo;
    try {
      haProximo = lerLote(lote + 1, proximo);
    } catch (...) {
      falhaProximo = std::current_exception();
    }
    const THttpResposta resposta = postagem.ToResposta();
    const TJsonValor documento = ToRespostaAceita(aRegistro, resposta.StatusCode, resposta.Texto, aResultado);
    // The next lot goes on the wire only once this one's identifiers are committed: a write-back that
    // fails stops the send with no further lot on the platform whose identifiers were never written.
    DoGravarResposta(aRegistro, documento, atual.Chaves, aResultado);
    if (haProximo && !falhaProximo) postar(lote + 1, proximo, postagem);
    if (falhaProximo) std::rethrow_exception(falhaProximo);
    if (!haProximo) return;
    atual = std::move(proximo);
  }
}

void TMigracaoPratix::DoEnviarCorpo(const TRegistroExportacao& aRegistro, const QString& aCorpo,
                                    const TChavesEnviadas& aChaves, TResultadoRegistro& aResultado) {
  QString resposta;
  const int status = DoEnviaRequest(aRegistro.Caminho, aCorpo, resposta);
  DoGravarResposta(aRegistro, ToRespostaAceita(aRegistro, status, resposta, aResultado), aChaves, aResultado);
}

TJsonValor TMigracaoPratix::ToRespostaAceita(const TRegistroExportacao& aRegistro, int aStatus,
                                             const QString& aResposta, TResultadoRegistro& aResultado) {
  // The answer goes into the error box: a password it echoes back is masked there, as in the log.
  if (aStatus != 200)
    throw EZelpo(QString::number(aStatus) + QStringLiteral(" - ") + TUtilPlataforma::ToJsonMascarado(aResposta));
  aResultado.Confirmado = true;
  try {
    return ToDocumentoIdentificadores(aResposta);
  } catch (const std::exception& e) {
    DoRelancar(aRegistro.TagSave, e);
  }
}

void TMigracaoPratix::DoGravarResposta(const TRegistroExportacao& aRegistro, const TJsonValor& aDocumento,
                                       const TChavesEnviadas& aChaves, TResultadoRegistro& aResultado) {
  try {
    DoGravarIdentificadores(aRegistro, aDocumento, &aChaves, aResultado.Gravados);
  } catch (const std::exception& e) {
    DoRelancar(aRegistro.TagSave, e);
  }
}

int TMigracaoPratix::DoGravaGUID(const TRegistroExportacao& aRegistro, const QString& aJson) {
  int gravados = 0;
  try {
    DoGravarIdentificadores(aRegistro, aJson, nullptr, gravados);
  } catch (const std::exception& e) {
    DoRelancar(aRegistro.TagSave, e);
  }
  return gravados;
}

TJsonValor TMigracaoPratix::ToDocumentoIdentificadores(const QString& aJson) {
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
  return documento;
}

void TMigracaoPratix::DoGravarIdentificadores(const TRegistroExportacao& aRegistro, const QString& aJson,
                                              const TChavesEnviadas* aEnviadas, int& aGravados) {
  DoGravarIdentificadores(aRegistro, ToDocumentoIdentificadores(aJson), aEnviadas, aGravados);
}

void TMigracaoPratix::DoGravarIdentificadores(const TRegistroExportacao& aRegistro, const TJsonValor& aDocumento,
                                              const TChavesEnviadas* aEnviadas, int& aGravados) {
  const TJsonValor* mensagem = aDocumento.Find(QStringLiteral("mensagem"));

  // The confirmed elements up to the first one that cannot be read: that one ends the write-back, the
  // ones before it are still written.
  std::vector<TIdentificador> confirmados;
  QString erro;
  for (const TJsonValor& elemento : mensagem->Itens()) {
    try {
      if (ToMembroTexto(elemento, QStringLiteral("status")) != QLatin1String("OK")) continue;
      TIdentificador id{ToMembroGravavel(elemento, QStringLiteral("uuid"), true), 0, {}};
      const QString idLocal = ToMembroTexto(elemento, QStringLiteral("id_local"));
      bool ok = false;
      id.IdLocal = idLocal.trimmed().toLongLong(&ok);
      if (!ok) throw EZelpo(QStringLiteral("\"id_local\" inválido: \"%1\"").arg(idLocal));
      for (const TColunaRetorno& coluna : aRegistro.Retorno)
        id.Retorno.push_back(coluna.Membro.isEmpty() ? coluna.Constante
                                                     : QVariant(ToMembroGravavel(elemento, coluna.Membro, false)));
      // Only a row of the body just sent may take an identifier: another lot's row (or one never sent)
      // would be re-tagged with a record the platform made for a different row.
      if (aEnviadas && !aEnviadas->contains(id.IdLocal)) {
        DoRegistrarLog(QStringLiteral("%1\"id_local\" %2 não foi enviado neste lote: uuid \"%3\" ignorado.")
                           .arg(aRegistro.TagSave, QString::number(id.IdLocal), id.Uuid));
        continue;
      }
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
    QString colunas = QStringLiteral("uuid = :uuid");
    TParams params;
    params.AddString(QStringLiteral("uuid"), QString());
    for (size_t i = 0; i < aRegistro.Retorno.size(); ++i) {
      const TColunaRetorno& coluna = aRegistro.Retorno[i];
      const QString nome = QStringLiteral("retorno%1").arg(i);
      colunas += QStringLiteral(", %1 = :%2").arg(coluna.Coluna, nome);
      if (coluna.Membro.isEmpty() && coluna.Constante.typeId() != QMetaType::QString)
        params.AddInteger(nome, 0);
      else
        params.AddString(nome, QString());
    }
    params.AddInteger(QStringLiteral("id_local"), 0);
    const QString sql =
        QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :id_local").arg(aRegistro.Tabela, colunas, aRegistro.ChavePrimaria);
    TTransacaoRegistro transacao(FConexao);
    for (const TIdentificador& id : confirmados) {
      params.Items(0).SetValue(id.Uuid);
      for (size_t i = 0; i < id.Retorno.size(); ++i) params.Items(static_cast<int>(i) + 1).SetValue(id.Retorno[i]);
      params.Items(params.Count() - 1).SetValue(id.IdLocal);
      transacao.DoElemento([&] { TFactoryDataset::New(FConexao)->ExecSQL(sql, &params); });
      ++aGravados;
    }
    transacao.Commit();
  }
  if (!erro.isEmpty()) throw EZelpo(erro);
}
