#include "Importacao.Motor.h"

#include <algorithm>
#include <exception>
#include <numeric>
#include <optional>

#include "Conexao.Interfaces.h"
#include "Conexao.Tipos.h"
#include "Dataset.Base.h"
#include "Dataset.Factory.h"
#include "Helper.Json.h"
#include "Helper.Params.h"
#include "Importacao.Disjuntor.h"
#include "Importacao.MapaUuid.h"
#include "Importacao.Pratix.h"
#include "Util.Excecao.h"
#include "Util.JsonFluxo.h"
#include "Util.Plataforma.h"

namespace {

const QString kUuid = QStringLiteral("uuid");
const QString kStatus = QStringLiteral("status");
const QString kSistemaCodigo = QStringLiteral("sistema_codigo");
const QString kRegistros = QStringLiteral("registros");

// The column's value; no value when a rule leaves the parameter out.
std::optional<QVariant> ToValor(TImportacaoPratix& aImportador, const TColunaImportacao& aColuna,
                                const TJsonValor& aElemento) {
  switch (aColuna.Leitura) {
    case TLeitura::Texto:
      return THelperJson::ToTexto(aElemento, aColuna.Membro);
    case TLeitura::TextoInteiro:
      return THelperJson::ToTextoInteiro(aElemento, aColuna.Membro,
                                         aColuna.Valor.isValid() ? aColuna.Valor.toInt() : 0);
    case TLeitura::Inteiro:
      return THelperJson::ToInteiro(aElemento, aColuna.Membro);
    case TLeitura::Decimal:
      return THelperJson::ToDecimal(aElemento, aColuna.Membro);
    case TLeitura::Booleano:
      return THelperJson::ToBooleano(aElemento, aColuna.Membro);
    case TLeitura::Flag:
      return THelperJson::ToFlag(aElemento, aColuna.Membro);
    case TLeitura::DataHora:
      return THelperJson::ToDataHora(aElemento, aColuna.Membro);
    case TLeitura::Hora:
      return THelperJson::ToHora(aElemento, aColuna.Membro);
    case TLeitura::Constante:
      return aColuna.Valor;
    case TLeitura::Situacao:
      return THelperParams::ToSituacao(THelperJson::ToTexto(aElemento, kStatus));
    case TLeitura::Ativo:
      return THelperParams::ToFlagAtivo(THelperJson::ToTexto(aElemento, kStatus));
    case TLeitura::Regra: {
      if (!aColuna.Regra) throw EZelpo(QStringLiteral("Coluna \"%1\" sem regra").arg(aColuna.Coluna));
      return aColuna.Regra(TLinhaImportacao{aImportador, aElemento}, aColuna);
    }
  }
  throw EZelpo(QStringLiteral("Coluna \"%1\": tipo de leitura desconhecido").arg(aColuna.Coluna));
}

bool IsConfirmavel(const TRegistroImportacao& aRegistro, int aChave) {
  return aRegistro.Confirmacao == TConfirmacao::ChaveNaoZero ? aChave != 0 : aChave >= 1;
}

bool IsLeStatus(const TRegistroImportacao& aRegistro) {
  return aRegistro.Inativo != TInativo::Salva || aRegistro.ConfirmaComStatus;
}

// The key an inactive element is confirmed with, when the register deletes instead of saving.
int ToChaveExclusao(const TRegistroImportacao& aRegistro, const TJsonValor& aElemento) {
  switch (aRegistro.Inativo) {
    case TInativo::ApagaConfirmaChave:
      return THelperJson::ToTextoInteiro(aElemento, kSistemaCodigo, 0);
    case TInativo::ApagaConfirmaChaveOuMenosUm:
      return THelperJson::ToTextoInteiro(aElemento, kSistemaCodigo, -1);
    default:
      return -1;
  }
}

void DoGravaElemento(TImportacaoPratix& aImportador, const TRegistroImportacao& aRegistro, const TJsonValor& aElemento,
                     TParams& aParams, TMapaUuid& aMapa, TConfirmacoes& aConfirmacoes, TResultadoRegistro& aResultado) {
  TMotorImportacao::DoMontarParametros(aImportador, aRegistro, aElemento, aParams);
  const QString status = IsLeStatus(aRegistro) ? THelperJson::ToTexto(aElemento, kStatus) : QString();
  const QString uuid = THelperJson::ToTexto(aElemento, kUuid);

  int chave;
  if (aRegistro.Inativo != TInativo::Salva && !THelperParams::IsAtivo(status)) {
    TMotorImportacao::DoApagarPorUuid(aMapa, uuid);
    ++aResultado.Apagados;
    chave = ToChaveExclusao(aRegistro, aElemento);
  } else {
    chave = TMotorImportacao::ToSalvar(aImportador, aRegistro, aParams, aMapa);
    ++aResultado.Gravados;
  }

  if (!IsConfirmavel(aRegistro, chave)) return;
  if (aRegistro.ConfirmaComStatus)
    aConfirmacoes.DoAdicionar(uuid, chave, status);
  else
    aConfirmacoes.DoAdicionar(uuid, chave);
}

// What the mass-change breaker needs of an answer, gathered while it is first read: the inactive elements,
// each reduced to the members the breaker reads, and the first failure to read an element's "status".
// Nothing is gathered when the breaker does not guard the register.
class TInativosResposta {
 public:
  TInativosResposta(TImportacaoPratix& aImportador, const TRegistroImportacao& aRegistro)
      : FLimite(aImportador.ToLimiteAlteracao()), FGuarda(TDisjuntorImportacao::IsGuardado(aRegistro, FLimite)) {}

  QStringList Membros() const { return FGuarda ? QStringList{kStatus, kUuid, kSistemaCodigo} : QStringList(); }
  TArrayJsonFluxo::TEvResumo Resumo() {
    if (!FGuarda) return {};
    return [this](TJsonValor aResumo) {
      if (FFalha) return;
      try {
        if (!THelperParams::IsAtivo(THelperJson::ToTexto(aResumo, kStatus))) FInativos.push_back(std::move(aResumo));
      } catch (const std::exception&) {
        FFalha = std::current_exception();
      }
    };
  }

  // The breaker: a held register writes and confirms nothing; the memo says how much it would have changed
  // and which elements. An element whose "status" could not be read fails the register here, as the
  // breaker reads every element's before any row is written.
  bool IsRetido(TImportacaoPratix& aImportador, const TRegistroImportacao& aRegistro) const {
    if (FFalha) std::rethrow_exception(FFalha);
    const auto retencao = TDisjuntorImportacao::ToRetencao(aImportador.Conexao(), aRegistro, FInativos, FLimite);
    if (!retencao) return false;
    aImportador.DoEnviaLog(TDisjuntorImportacao::ToLinhaMemo(aImportador.TagAtual(), *retencao, FLimite));
    aImportador.DoEnviaLog(QStringLiteral("[%1] Elementos retidos: %2")
                               .arg(aImportador.TagAtual(), retencao->Uuids.join(QStringLiteral(", "))));
    return true;
  }

 private:
  const int FLimite;
  const bool FGuarda;
  TJsonArray FInativos;
  std::exception_ptr FFalha;
};

// The answer read through once (its JSON checked whole, its elements counted, the breaker's share
// gathered); no reader when it is not JSON.
template <typename TTexto>
std::unique_ptr<TArrayJsonFluxo> ToFluxo(TTexto aTexto, TInativosResposta& aInativos) {
  try {
    return std::make_unique<TArrayJsonFluxo>(std::move(aTexto), kRegistros, aInativos.Membros(), aInativos.Resumo());
  } catch (const std::exception&) {
    return nullptr;
  }
}

// Writes the rows of the answer aFluxo reads, one element at a time: each is decoded, written and
// forgotten before the next; the answer's text is let go once the last is written.
QString DoGravaFluxo(TImportacaoPratix& aImportador, const TRegistroImportacao& aRegistro,
                     TResultadoRegistro* aResultado, std::unique_ptr<TArrayJsonFluxo> aFluxo,
                     const TInativosResposta& aInativos) {
  TResultadoRegistro local;
  TResultadoRegistro& resultado = aResultado ? *aResultado : local;
  try {
    if (!aFluxo) throw EZelpo(QStringLiteral("Não foi possível processar o retorno"));
    if (!aFluxo->IsObjeto()) throw EZelpo(QStringLiteral("O retorno não é um objeto JSON"));
    if (!aFluxo->IsArray()) throw EZelpo(QStringLiteral("O retorno não possui a lista \"registros\""));
    const qsizetype elementos = aFluxo->Count();
    aImportador.DoEnviaLog(QStringLiteral("Lendo (%1) registros ...").arg(elementos));
    resultado.Lidos = static_cast<int>(elementos);
    if (aInativos.IsRetido(aImportador, aRegistro)) {
      resultado.Retido = true;
      return QString();
    }

    TConfirmacoes confirmacoes;
    if (elementos > 0) {
      TTransacaoRegistro transacao(aImportador.Conexao());
      TMapaUuid mapa(aImportador.Conexao(), aRegistro.Tabela, aRegistro.ChavePrimaria);
      TJsonValor elemento;
      if (aRegistro.Gravacao) {
        // A register written as a whole (the five size names) gets its elements together.
        TJsonArray todos;
        while (aFluxo->Proximo(elemento)) todos.push_back(std::move(elemento));
        aFluxo.reset();
        aImportador.DoVerificarCancelamento();
        transacao.DoElemento([&] { aRegistro.Gravacao(aImportador, aRegistro, todos, mapa, confirmacoes); });
        resultado.Gravados = confirmacoes.Count();
      } else {
        TParams params;
        while (aFluxo->Proximo(elemento)) {
          // A stop asked for while the rows are written ends the register as a failing element would.
          aImportador.DoVerificarCancelamento();
          transacao.DoElemento(
              [&] { DoGravaElemento(aImportador, aRegistro, elemento, params, mapa, confirmacoes, resultado); });
        }
        aFluxo.reset();
      }
      transacao.Commit();
    }

    if (confirmacoes.IsVazio()) {
      aImportador.DoEnviaLog(aRegistro.LinhaVazia);
      return QString();
    }
    return confirmacoes.ToJson();
  } catch (const std::exception& e) {
    DoRelancar(aRegistro.TagSave, e);
  }
}

}  // namespace

TResultadoRegistro TMotorImportacao::DoReceive(TImportacaoPratix& aImportador, const TRegistroImportacao& aRegistro) {
  TResultadoRegistro resultado;
  try {
    aImportador.DoVerificarCancelamento();
    aImportador.DoEnviaLog(aRegistro.LinhaConsulta);
    QByteArray resposta;
    TBlocoLogAdiante bloco;
    const int status = aImportador.DoEnviaRequest(aRegistro.Caminho, TUtilPlataforma::CargaParcial, resposta, bloco);
    if (status != 200) {
      bloco.Esperar();
      throw EZelpo(QString::number(status) + QStringLiteral(" - ") +
                   aImportador.ToTextoExibivel(ToTextoResposta(resposta)));
    }
    const QString corpo = DoGravaBytes(aImportador, aRegistro, std::move(resposta), &resultado, &bloco);
    aImportador.DoEnviaConfirmation(TUtilPlataforma::ToPathConfirmacao(aRegistro.Caminho), corpo);
    resultado.Confirmado = !corpo.isEmpty();
  } catch (const std::exception& e) {
    resultado.Erro = ToMensagem(e);
    resultado.Cancelado = aImportador.IsCancelado();
    aImportador.DoEnviaLog(aRegistro.PrefixoErro + resultado.Erro);
  }
  return resultado;
}

QString TMotorImportacao::DoGrava(TImportacaoPratix& aImportador, const TRegistroImportacao& aRegistro,
                                  QString aJsonRegistros, TResultadoRegistro* aResultado) {
  TInativosResposta inativos(aImportador, aRegistro);
  auto fluxo = ToFluxo(std::move(aJsonRegistros), inativos);
  return DoGravaFluxo(aImportador, aRegistro, aResultado, std::move(fluxo), inativos);
}

QString TMotorImportacao::DoGravaBytes(TImportacaoPratix& aImportador, const TRegistroImportacao& aRegistro,
                                       QByteArray aBytesRegistros, TResultadoRegistro* aResultado,
                                       TBlocoLogAdiante* aBloco) {
  // Read through while the block is written from the same bytes; nothing is logged or written before
  // the block is done.
  TInativosResposta inativos(aImportador, aRegistro);
  auto fluxo = ToFluxo(std::move(aBytesRegistros), inativos);
  if (aBloco) aBloco->Esperar();
  return DoGravaFluxo(aImportador, aRegistro, aResultado, std::move(fluxo), inativos);
}

void TMotorImportacao::DoMontarParametros(TImportacaoPratix& aImportador, const TRegistroImportacao& aRegistro,
                                          const TJsonValor& aElemento, TParams& aParams) {
  const auto& colunas = aRegistro.Colunas;
  aParams.Clear();
  // Members are read in phase order (table order within a phase), then added in table order; when the
  // table is already in phase order, both orders are the same.
  const bool emOrdem =
      std::is_sorted(colunas.begin(), colunas.end(),
                     [](const TColunaImportacao& a, const TColunaImportacao& b) { return a.Fase < b.Fase; });
  if (emOrdem) {
    for (const TColunaImportacao& coluna : colunas)
      if (auto valor = ToValor(aImportador, coluna, aElemento))
        THelperParams::DoAdicionar(aParams, coluna.Coluna, coluna.Tipo, *valor);
    return;
  }
  std::vector<size_t> ordem(colunas.size());
  std::iota(ordem.begin(), ordem.end(), size_t{0});
  std::stable_sort(ordem.begin(), ordem.end(), [&](size_t a, size_t b) { return colunas[a].Fase < colunas[b].Fase; });

  std::vector<std::optional<QVariant>> valores(colunas.size());
  for (size_t i : ordem) valores[i] = ToValor(aImportador, colunas[i], aElemento);
  for (size_t i = 0; i < colunas.size(); ++i)
    if (valores[i]) THelperParams::DoAdicionar(aParams, colunas[i].Coluna, colunas[i].Tipo, *valores[i]);
}

int TMotorImportacao::ToSalvar(TImportacaoPratix& aImportador, const TRegistroImportacao& aRegistro, TParams& aParams,
                               TMapaUuid& aMapa) {
  TParam* chave = aParams.FindParam(aRegistro.ChavePrimaria);
  const TParam* uuid = aParams.FindParam(kUuid);
  const bool chaveInteira = chave && IsTipoInteiro(chave->DataType());
  if (chaveInteira && chave->AsInteger() <= 0 && uuid && !uuid->AsString().isEmpty()) {
    // Redelivered row: the platform did not learn its key (a confirmation was lost), so it comes again
    // without one. Update the row that already carries its uuid instead of inserting a second copy.
    const int existente = aMapa.ToMenorChave(uuid->AsString());
    if (existente > 0) chave->SetValue(existente);
  }
  const bool nova = chave && TDatasetBase::IsParamVazio(*chave);
  const int gravada = TFactoryDataset::New(aImportador.Conexao())
                          ->Table(aRegistro.Tabela)
                          ->PKField(aRegistro.ChavePrimaria, aRegistro.AutoIncremento)
                          ->Save(aParams);
  aMapa.DoSalva(chaveInteira || nova ? std::optional<int>(gravada) : std::nullopt, nova, aParams);
  return gravada;
}

void TMotorImportacao::DoApagarPorUuid(TMapaUuid& aMapa, const QString& aUuid) {
  aMapa.DoApagar(aUuid);
}
