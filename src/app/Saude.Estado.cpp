/*
 * Keeps a JSON file about the last synchronization, send and update, and derives from it a verdict
 * and a readable report. The three DoRegistrar methods pass a lambda to DoAtualizar, which reads
 * the file, lets the lambda change its keys, stamps the object and writes it back whole. The run's
 * keys lie at the root, the send and the update each have their own object, and ultimo_erro is
 * shared by all three. ToDiagnostico and ToTexto work on an object the caller has already read.
 * Writers and readers are tied only by the key names and the text "concluida", so both sides must
 * change together.
 */
#include "Saude.Estado.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStringList>
#include <algorithm>
#include <mutex>

#include "Atualizacao.Resultado.h"
#include "Configuracao.Online.h"
#include "Migracao.Resultado.h"
#include "Sincronizacao.Resultado.h"
#include "Util.Caminhos.h"
#include "Util.Constantes.h"
#include "Util.Ini.h"
#include "Util.Relogio.h"
#include "Util.System.h"

namespace {
// Held in DoAtualizar from the read to the write, so two threads cannot start from the same old
// state and lose one of the changes.
std::mutex gMutex;

const QString kFormatoPessoa = QStringLiteral("dd/MM/yyyy hh:mm:ss");

// Qt::ISODate writes no zone for a plain local time. Converting to a fixed offset first puts it in
// the text, as in 2026-12-17T14:32:00-03:00, so the moment stays exact if the machine's zone
// changes.
QString ToTextoMomento(const QDateTime& aMomento) {
  return aMomento.toOffsetFromUtc(aMomento.offsetFromUtc()).toString(Qt::ISODate);
}

// A missing key or a value that is not a string gives an empty text and so an invalid QDateTime,
// which callers test with isValid() where it matters.
QDateTime ToMomento(const QJsonValue& aValor) {
  return QDateTime::fromString(aValor.toString(), Qt::ISODate);
}

// The switch has no default: tdsNone, and a value added later without its own case, come out as
// "nenhuma".
QString ToTextoDirecao(TDirecaoSincronizacao aDirecao) {
  switch (aDirecao) {
    case tdsAmbos:
      return QStringLiteral("ambos");
    case tdsLojaToOnline:
      return QStringLiteral("loja-servidor");
    case tdsOnlineToLoja:
      return QStringLiteral("servidor-loja");
    case tdsNone:
      break;
  }
  return QStringLiteral("nenhuma");
}

// ToDiagnostico compares the stored text with "concluida", so changing that word would turn good
// runs into failures. EmAndamento, GuardaRecusou and Cancelada have texts here, but
// DoRegistrarSincronizacao returns before storing them.
QString ToTextoFim(TFimSincronizacao aFim) {
  switch (aFim) {
    case TFimSincronizacao::Concluida:
      return QStringLiteral("concluida");
    case TFimSincronizacao::SemParametros:
      return QStringLiteral("sem-parametros");
    case TFimSincronizacao::SemInternet:
      return QStringLiteral("sem-internet");
    case TFimSincronizacao::EmpresaInvalida:
      return QStringLiteral("empresa-invalida");
    case TFimSincronizacao::ErroValidacao:
      return QStringLiteral("erro-validacao");
    case TFimSincronizacao::Interrompida:
      return QStringLiteral("interrompida");
    case TFimSincronizacao::Cancelada:
      return QStringLiteral("cancelada");
    case TFimSincronizacao::GuardaRecusou:
      return QStringLiteral("guarda-recusou");
    case TFimSincronizacao::EmAndamento:
      break;
  }
  return QStringLiteral("em-andamento");
}

// "concluida" must stay the same word as for runs, because the verdict on a send compares with it
// too.
QString ToTextoFim(TFimMigracao aFim) {
  switch (aFim) {
    case TFimMigracao::Concluida:
      return QStringLiteral("concluida");
    case TFimMigracao::Interrompida:
      return QStringLiteral("interrompida");
    case TFimMigracao::Cancelada:
      return QStringLiteral("cancelada");
    case TFimMigracao::EmAndamento:
      break;
  }
  return QStringLiteral("em-andamento");
}

// Here the final return stands for a real outcome, Atualizada, and an update is recorded whatever
// its ending.
QString ToTextoFim(TFimAtualizacao aFim) {
  switch (aFim) {
    case TFimAtualizacao::PeloPacote:
      return QStringLiteral("pelo-pacote");
    case TFimAtualizacao::Indisponivel:
      return QStringLiteral("indisponivel");
    case TFimAtualizacao::Ocupado:
      return QStringLiteral("ocupado");
    case TFimAtualizacao::Recusada:
      return QStringLiteral("recusada");
    case TFimAtualizacao::SemAtualizacao:
      return QStringLiteral("sem-atualizacao");
    case TFimAtualizacao::Falhou:
      return QStringLiteral("falhou");
    case TFimAtualizacao::Atualizada:
      break;
  }
  return QStringLiteral("atualizada");
}

// A failed register without a text of its own is stored as "interrompido", so an empty "erro"
// means that it did not fail.
QJsonObject ToJson(const TResultadoRegistro& aRegistro) {
  return QJsonObject{{QStringLiteral("cadastro"), aRegistro.Tag},
                     {QStringLiteral("lidos"), aRegistro.Lidos},
                     {QStringLiteral("gravados"), aRegistro.Gravados},
                     {QStringLiteral("apagados"), aRegistro.Apagados},
                     {QStringLiteral("confirmado"), aRegistro.Confirmado},
                     {QStringLiteral("retido"), aRegistro.Retido},
                     {QStringLiteral("erro"), aRegistro.IsFalha() && aRegistro.Erro.isEmpty()
                                                  ? QStringLiteral("interrompido")
                                                  : aRegistro.Erro}};
}

QJsonArray ToJson(const QStringList& aTextos) {
  return QJsonArray::fromStringList(aTextos);
}

// The first failure a list of registers shows, "TAG: message".
QString ToPrimeiroErro(const std::vector<TResultadoRegistro>& aRegistros) {
  // The earliest failure in list order wins, and one without text gets the same word as in ToJson.
  for (const TResultadoRegistro& r : aRegistros)
    if (r.IsFalha()) return QStringLiteral("%1: %2").arg(r.Tag, r.Erro.isEmpty() ? QStringLiteral("interrompido") : r.Erro);
  return QString();
}

// QSaveFile writes to a temporary file that replaces the real one at commit, so each early return
// leaves the previous state in place. The caller is not told of a failure.
void DoGravar(const QJsonObject& aEstado) {
  QSaveFile arquivo(TEstadoSaude::ToCaminho());
  if (!arquivo.open(QIODevice::WriteOnly)) return;
  // Owner-only before a byte is written; the rename keeps these permissions.
  if (!arquivo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
    arquivo.cancelWriting();
    return;
  }
  const QByteArray texto = QJsonDocument(aEstado).toJson(QJsonDocument::Indented);
  // A short write or an error (-1) cancels the file, so cut-off JSON cannot replace a complete
  // state.
  if (arquivo.write(texto) != texto.size()) {
    arquivo.cancelWriting();
    return;
  }
  arquivo.commit();
}

// Reads the stored state, lets aAlterar change it, stamps it and writes it back. The state describes
// the program's health: it must never be the reason a run, a send or an update fails.
template <typename F>
void DoAtualizar(F aAlterar) {
  try {
    std::lock_guard<std::mutex> trava(gMutex);
    // With no readable state the object starts empty; otherwise the keys that aAlterar leaves
    // alone are carried over, which is how a send keeps the data of the last run.
    QJsonObject estado = TEstadoSaude::Ler().value_or(QJsonObject());
    // Taken once, so all times stored by one update are the same text.
    const QString agora = ToTextoMomento(TRelogio::Agora());
    aAlterar(estado, agora);
    estado[QStringLiteral("versao")] = TUtilSystem::ToVersaoCompilada();
    estado[QStringLiteral("atualizado_em")] = agora;
    DoGravar(estado);
  } catch (...) {
  }
}

// An empty error leaves the earlier one in place: ultimo_erro outlives later good runs, and its
// time shows how old it is. ToDiagnostico does not read it.
void DoRegistrarErro(QJsonObject& aEstado, const QString& aErro, const QString& aAgora) {
  if (aErro.isEmpty()) return;
  aEstado[QStringLiteral("ultimo_erro")] = aErro;
  aEstado[QStringLiteral("ultimo_erro_em")] = aAgora;
}

// Printed with the offset stored in the text, whereas ToHoraCurta converts to the machine's
// present zone.
QString ToHoraPessoa(const QJsonValue& aValor) {
  const QDateTime momento = ToMomento(aValor);
  return momento.isValid() ? momento.toString(kFormatoPessoa) : QStringLiteral("nunca");
}

// The time in a one-line verdict: "14:32" today, "17/12/2026 14:32" before (a tray tooltip is short).
QString ToHoraCurta(const QJsonValue& aValor, const QDateTime& aAgora) {
  // Both sides are brought to local time, because the dates compared below must belong to the same
  // zone.
  const QDateTime momento = ToMomento(aValor).toLocalTime();
  if (!momento.isValid()) return QStringLiteral("nunca");
  // The calendar day decides, not the hours elapsed: a run at 23:50 looked at by 00:10 already
  // shows its full date.
  return momento.toString(momento.date() == aAgora.toLocalTime().date() ? QStringLiteral("hh:mm")
                                                                         : QStringLiteral("dd/MM/yyyy hh:mm"));
}
}  // namespace

QString TEstadoSaude::ToCaminho() {
  return TUtilCaminhos::ArquivoEstado();
}

// Replaces the run's keys at the root and leaves envio and atualizacao alone. The endings filtered
// out below write nothing, so they neither raise nor reset falhas_seguidas.
void TEstadoSaude::DoRegistrarSincronizacao(TDirecaoSincronizacao aDirecao,
                                            const TResultadoSincronizacao& aResultado) {
  // A run the owner stopped (the exit, zelpo-sync's SIGINT) says nothing about the program's health: the
  // state before it stays.
  if (aResultado.Fim == TFimSincronizacao::EmAndamento || aResultado.Fim == TFimSincronizacao::GuardaRecusou ||
      aResultado.Fim == TFimSincronizacao::Cancelada)
    return;
  // DoAtualizar calls the lambda before it returns, so capturing the parameters by reference is
  // sound.
  DoAtualizar([&](QJsonObject& aEstado, const QString& aAgora) {
    QJsonArray cadastros;
    int gravados = 0;
    for (const TResultadoRegistro& r : aResultado.Registros) {
      cadastros.append(ToJson(r));
      gravados += r.Gravados;
    }
    aEstado[QStringLiteral("momento")] = aAgora;
    aEstado[QStringLiteral("direcao")] = ToTextoDirecao(aDirecao);
    aEstado[QStringLiteral("fim")] = ToTextoFim(aResultado.Fim);
    aEstado[QStringLiteral("mensagem")] = aResultado.Mensagem;
    aEstado[QStringLiteral("cadastros")] = cadastros;
    aEstado[QStringLiteral("cadastros_com_erro")] = ToJson(aResultado.ToRegistrosComFalha());
    aEstado[QStringLiteral("cadastros_retidos")] = ToJson(aResultado.ToRegistrosRetidos());
    aEstado[QStringLiteral("linhas_gravadas")] = gravados;
    // The load counts as confirmed only if one was scheduled and the status is 202. The status is
    // stored beside it so that the verdict and the report can show the number received.
    aEstado[QStringLiteral("carga")] =
        QJsonObject{{QStringLiteral("agendada"), aResultado.CargaAgendada},
                    {QStringLiteral("status_finalizacao"), aResultado.StatusFinalizacao},
                    {QStringLiteral("confirmada"), aResultado.CargaAgendada && aResultado.StatusFinalizacao == 202}};
    // A concluded run resets the streak even when some of its registers failed; those are listed
    // in cadastros_com_erro and give Degradada instead of Falhando.
    if (aResultado.IsConcluida()) {
      aEstado[QStringLiteral("falhas_seguidas")] = 0;
      aEstado[QStringLiteral("ultima_sincronizacao_ok")] = aAgora;
      // One error is kept per run: a failed register comes first, and an unconfirmed load is named
      // only when no register failed.
      QString erro = ToPrimeiroErro(aResultado.Registros);
      if (erro.isEmpty() && aResultado.CargaAgendada && aResultado.StatusFinalizacao != 202)
        erro = QStringLiteral("finalização da carga não confirmada (status %1)").arg(aResultado.StatusFinalizacao);
      DoRegistrarErro(aEstado, erro, aAgora);
    } else {
      // A missing count reads as 0, so the first failure stores 1 and the next 2.
      // ultima_sincronizacao_ok is left untouched, since the verdict needs it to say when the last
      // good run was.
      aEstado[QStringLiteral("falhas_seguidas")] = aEstado.value(QStringLiteral("falhas_seguidas")).toInt() + 1;
      // Without a message the ending's own text, such as "sem-internet", is used, so a failed run
      // does not pass an empty error.
      DoRegistrarErro(aEstado, aResultado.Mensagem.isEmpty() ? ToTextoFim(aResultado.Fim) : aResultado.Mensagem,
                      aAgora);
    }
  });
}

// Rebuilds the envio object whole and leaves the run's keys alone, so a failed send does not add
// to falhas_seguidas. An interrupted send is recorded, with the steps it reached.
void TEstadoSaude::DoRegistrarMigracao(const TResultadoMigracao& aResultado) {
  if (aResultado.Fim == TFimMigracao::EmAndamento || aResultado.Fim == TFimMigracao::Cancelada) return;
  DoAtualizar([&](QJsonObject& aEstado, const QString& aAgora) {
    QJsonArray cadastros;
    // The steps wrap their results, while ToPrimeiroErro takes plain registers, hence this second
    // list.
    std::vector<TResultadoRegistro> registros;
    int gravados = 0;
    for (const TPassoMigracao& passo : aResultado.Passos) {
      cadastros.append(ToJson(passo.Resultado));
      registros.push_back(passo.Resultado);
      gravados += passo.Resultado.Gravados;
    }
    aEstado[QStringLiteral("envio")] = QJsonObject{
        {QStringLiteral("momento"), aAgora},
        {QStringLiteral("fim"), ToTextoFim(aResultado.Fim)},
        {QStringLiteral("mensagem"), aResultado.Mensagem},
        {QStringLiteral("cadastros"), cadastros},
        {QStringLiteral("cadastros_com_erro"), ToJson(aResultado.ToCadastrosComErro())},
        {QStringLiteral("linhas_gravadas"), gravados},
    };
    // The failure of a step is preferred to the message that ended the list. When both are empty
    // the earlier ultimo_erro stays.
    const QString erro = ToPrimeiroErro(registros);
    DoRegistrarErro(aEstado, erro.isEmpty() ? aResultado.Mensagem : erro, aAgora);
  });
}

// Stores every ending, with no filter. aErro serves both as the update's message and, when not
// empty, as the shared last error.
void TEstadoSaude::DoRegistrarAtualizacao(TFimAtualizacao aFim, const QString& aErro) {
  DoAtualizar([&](QJsonObject& aEstado, const QString& aAgora) {
    aEstado[QStringLiteral("atualizacao")] = QJsonObject{{QStringLiteral("momento"), aAgora},
                                                         {QStringLiteral("fim"), ToTextoFim(aFim)},
                                                         {QStringLiteral("mensagem"), aErro}};
    DoRegistrarErro(aEstado, aErro, aAgora);
  });
}

// A file that is missing, cannot be opened, does not parse or holds something other than an object
// gives nullopt. It must not lock gMutex: DoAtualizar calls it with that mutex held, and
// std::mutex cannot be locked twice by one thread.
std::optional<QJsonObject> TEstadoSaude::Ler() {
  QFile arquivo(ToCaminho());
  if (!arquivo.open(QIODevice::ReadOnly)) return std::nullopt;
  const QJsonDocument documento = QJsonDocument::fromJson(arquivo.readAll());
  if (!documento.isObject()) return std::nullopt;
  return documento.object();
}

// Supplies the configured interval and the present time; ToDiagnostico takes both as arguments, so
// it can also judge a state for another interval or moment.
TDiagnosticoSaude TEstadoSaude::ToDiagnosticoAtual(const std::optional<QJsonObject>& aEstado) {
  return ToDiagnostico(aEstado, ToIntervaloConfigurado(), TRelogio::Agora());
}

// Clamping keeps a setting outside the limits from stretching or shrinking the time ToDiagnostico
// allows without a good run.
int TEstadoSaude::ToIntervaloConfigurado() {
  const int minutos =
      TUtilIni::doLeInteger(Constantes::SECAO_ZELPO_ONLINE, Constantes::CHAVE_INTERVALO_SINCRONIZACAO, 3);
  return std::clamp(minutos, TConfiguracaoOnline::IntervaloMinimo, TConfiguracaoOnline::IntervaloMaximo);
}

// The order of the tests is the priority, and the first match is the whole verdict: no state, no
// run yet, last run failed, last good run too old, registers with error, registers held, load
// unconfirmed, send with problems. Saudavel is what remains when none applies.
TDiagnosticoSaude TEstadoSaude::ToDiagnostico(const std::optional<QJsonObject>& aEstado, int aIntervaloMinutos,
                                              const QDateTime& aAgora) {
  if (!aEstado) return {TSituacaoSaude::Desconhecida, QStringLiteral("nenhuma situação registrada ainda")};
  const QJsonObject& estado = *aEstado;
  const QJsonObject envio = estado.value(QStringLiteral("envio")).toObject();
  // An absent key converts to an empty list and so reads as no errors.
  const QStringList envioComErro = envio.value(QStringLiteral("cadastros_com_erro")).toVariant().toStringList();
  // A send counts only if it is at least as recent as the last recorded run, equal times included.
  // After a send at 14:30 and a run at 14:32, the send's errors no longer affect the verdict.
  const auto envioMaisNovo = [&] {
    return !envio.isEmpty() && (!estado.contains(QStringLiteral("momento")) ||
                                ToMomento(envio.value(QStringLiteral("momento"))) >=
                                    ToMomento(estado.value(QStringLiteral("momento"))));
  };
  // Since when: a degraded verdict names the run or send it comes from.
  const auto degradada = [&](const QString& aMotivo, const QString& aOrigem, const QJsonValue& aMomento) {
    return TDiagnosticoSaude{TSituacaoSaude::Degradada,
                             QStringLiteral("%1 (%2 das %3)").arg(aMotivo, aOrigem, ToHoraCurta(aMomento, aAgora))};
  };
  // Empty when the send is older than the run or ended well. Registers with error are named before
  // an early end, so an interrupted send with both shows the registers.
  const auto envioDegradado = [&]() -> std::optional<TDiagnosticoSaude> {
    if (!envioMaisNovo()) return std::nullopt;
    const auto doEnvio = [&](const QString& aMotivo) {
      return degradada(aMotivo, QStringLiteral("envio"), envio.value(QStringLiteral("momento")));
    };
    if (!envioComErro.isEmpty())
      return doEnvio(QStringLiteral("último envio: %1 cadastro(s) com erro: %2")
                         .arg(envioComErro.size())
                         .arg(envioComErro.join(QStringLiteral(", "))));
    if (envio.value(QStringLiteral("fim")).toString() != QLatin1String("concluida"))
      return doEnvio(
          QStringLiteral("último envio terminou antes: %1").arg(envio.value(QStringLiteral("mensagem")).toString()));
    return std::nullopt;
  };

  if (!estado.contains(QStringLiteral("momento"))) {
    // Only a send or an update so far: no run to judge.
    if (auto degradado = envioDegradado()) return *degradado;
    return {TSituacaoSaude::Desconhecida, QStringLiteral("nenhuma sincronização registrada ainda")};
  }

  // One failed run is enough for Falhando; the count only shapes the text, as in "1 falha seguida"
  // or "4 falhas seguidas".
  const int falhas = estado.value(QStringLiteral("falhas_seguidas")).toInt();
  if (estado.value(QStringLiteral("fim")).toString() != QLatin1String("concluida")) {
    // Since when: the last run that reached its end, before the streak began.
    const QJsonValue ok = estado.value(QStringLiteral("ultima_sincronizacao_ok"));
    return {TSituacaoSaude::Falhando,
            QStringLiteral("%1 %2: %3 (%4)")
                .arg(falhas)
                .arg(falhas == 1 ? QStringLiteral("falha seguida") : QStringLiteral("falhas seguidas"))
                .arg(estado.value(QStringLiteral("mensagem")).toString())
                .arg(ok.isUndefined() ? QStringLiteral("nenhuma sincronização concluída")
                                      : QStringLiteral("última concluída: ") + ToHoraCurta(ok, aAgora))};
  }

  const QDateTime ok = ToMomento(estado.value(QStringLiteral("ultima_sincronizacao_ok")));
  // Three intervals in seconds: 5 minutes give 900, so a run 900 seconds old still passes and one
  // of 901 does not. An interval of zero or less counts as 1 minute, giving 180.
  const qint64 limite = qint64(std::max(aIntervaloMinutos, 1)) * 3 * 60;
  // Reached when the last recorded run ended well, so this finds runs that have stopped happening.
  // A missing time fails as well and shows "nunca".
  if (!ok.isValid() || ok.secsTo(aAgora) > limite) {
    return {TSituacaoSaude::Falhando, QStringLiteral("nenhuma sincronização concluída desde %1 (mais de três "
                                                     "intervalos de %2 minuto(s))")
                                          .arg(ToHoraCurta(estado.value(QStringLiteral("ultima_sincronizacao_ok")),
                                                           aAgora))
                                          .arg(aIntervaloMinutos)};
  }

  const auto daRodada = [&](const QString& aMotivo) {
    return degradada(aMotivo, QStringLiteral("sincronização"), estado.value(QStringLiteral("momento")));
  };
  const QStringList comErro = estado.value(QStringLiteral("cadastros_com_erro")).toVariant().toStringList();
  // From here on the last run is recent and concluded, so a remaining problem gives Degradada at
  // worst. Only the first kind found is told: registers with error hide held ones.
  if (!comErro.isEmpty())
    return daRodada(
        QStringLiteral("%1 cadastro(s) com erro: %2").arg(comErro.size()).arg(comErro.join(QStringLiteral(", "))));
  // A kind held by the mass-change breaker waits for someone to let it through: the store is not in step.
  const QStringList retidos = estado.value(QStringLiteral("cadastros_retidos")).toVariant().toStringList();
  if (!retidos.isEmpty())
    return daRodada(
        QStringLiteral("%1 cadastro(s) retido(s): %2").arg(retidos.size()).arg(retidos.join(QStringLiteral(", "))));
  const QJsonObject carga = estado.value(QStringLiteral("carga")).toObject();
  // A run that scheduled no load has nothing to confirm; an absent carga object reads as false and
  // passes too.
  if (carga.value(QStringLiteral("agendada")).toBool() && !carga.value(QStringLiteral("confirmada")).toBool())
    return daRodada(QStringLiteral("finalização da carga não confirmada: status %1")
                        .arg(carga.value(QStringLiteral("status_finalizacao")).toInt()));
  // Tested last, so a problem of the run itself takes precedence over one of the send.
  if (auto degradado = envioDegradado()) return *degradado;
  return {TSituacaoSaude::Saudavel, QStringLiteral("Última sincronização sem erros: %1")
                                         .arg(ToHoraCurta(estado.value(QStringLiteral("momento")), aAgora))};
}

// Builds one line per fact and leaves out the sections the state does not hold, so a state with
// only a send prints no synchronization lines.
QString TEstadoSaude::ToTexto(const QJsonObject& aEstado) {
  QString texto;
  const auto linha = [&](const QString& aRotulo, const QString& aValor) {
    // The negative width pads on the right: "Versão:" has 7 characters and gets 25 spaces, so the
    // values line up in one column. A label longer than 32 would not be cut, only push its value
    // to the right.
    texto += QStringLiteral("%1 %2\n").arg(aRotulo + QLatin1Char(':'), -32).arg(aValor);
  };
  if (aEstado.contains(QStringLiteral("momento"))) {
    linha(QStringLiteral("Última sincronização"),
          QStringLiteral("%1 (%2, %3)")
              .arg(ToHoraPessoa(aEstado.value(QStringLiteral("momento"))),
                   aEstado.value(QStringLiteral("direcao")).toString(), aEstado.value(QStringLiteral("fim")).toString()));
    linha(QStringLiteral("Última sincronização concluída"),
          ToHoraPessoa(aEstado.value(QStringLiteral("ultima_sincronizacao_ok"))));
    linha(QStringLiteral("Falhas seguidas"), QString::number(aEstado.value(QStringLiteral("falhas_seguidas")).toInt()));
    const QStringList comErro = aEstado.value(QStringLiteral("cadastros_com_erro")).toVariant().toStringList();
    linha(QStringLiteral("Cadastros com erro"),
          comErro.isEmpty() ? QStringLiteral("nenhum") : comErro.join(QStringLiteral(", ")));
    linha(QStringLiteral("Linhas gravadas"), QString::number(aEstado.value(QStringLiteral("linhas_gravadas")).toInt()));
    const QJsonObject carga = aEstado.value(QStringLiteral("carga")).toObject();
    // Gives "sem carga", "status 202 (confirmada)" or, for another number, a text such as "status
    // 500 (não confirmada)".
    linha(QStringLiteral("Finalização da carga"),
          !carga.value(QStringLiteral("agendada")).toBool()
              ? QStringLiteral("sem carga")
              : QStringLiteral("status %1%2")
                    .arg(carga.value(QStringLiteral("status_finalizacao")).toInt())
                    .arg(carga.value(QStringLiteral("confirmada")).toBool() ? QStringLiteral(" (confirmada)")
                                                                              : QStringLiteral(" (não confirmada)")));
  }
  // A missing key gives an empty object, which skips the section; the update below works the same
  // way.
  const QJsonObject envio = aEstado.value(QStringLiteral("envio")).toObject();
  if (!envio.isEmpty()) {
    const QStringList comErro = envio.value(QStringLiteral("cadastros_com_erro")).toVariant().toStringList();
    // The list of failed registers follows the ending, because a send can be "concluida" and still
    // have errors: "17/12/2026 14:32:00 (concluida), com erro: Produtos".
    linha(QStringLiteral("Último envio"),
          QStringLiteral("%1 (%2)%3")
              .arg(ToHoraPessoa(envio.value(QStringLiteral("momento"))), envio.value(QStringLiteral("fim")).toString(),
                   comErro.isEmpty() ? QString() : QStringLiteral(", com erro: ") + comErro.join(QStringLiteral(", "))));
  }
  const QJsonObject atualizacao = aEstado.value(QStringLiteral("atualizacao")).toObject();
  if (!atualizacao.isEmpty()) {
    // The update's message is not printed here; it can appear as the last error below.
    linha(QStringLiteral("Última atualização"), QStringLiteral("%1 (%2)").arg(
                                                    ToHoraPessoa(atualizacao.value(QStringLiteral("momento"))),
                                                    atualizacao.value(QStringLiteral("fim")).toString()));
  }
  // Shown with its own time because a good run does not clear it, so it may be older than the last
  // synchronization above.
  if (aEstado.contains(QStringLiteral("ultimo_erro"))) {
    linha(QStringLiteral("Último erro"), QStringLiteral("%1 (%2)").arg(
                                             aEstado.value(QStringLiteral("ultimo_erro")).toString(),
                                             ToHoraPessoa(aEstado.value(QStringLiteral("ultimo_erro_em")))));
  }
  // The version that last wrote the state, which may differ from the program now printing it.
  linha(QStringLiteral("Versão"), aEstado.value(QStringLiteral("versao")).toString());
  return texto;
}
