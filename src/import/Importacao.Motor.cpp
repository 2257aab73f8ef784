#include "Importacao.Motor.h"

#include <algorithm>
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
#include "Util.Plataforma.h"

namespace {

const QString kUuid = QStringLiteral("uuid");
const QString kStatus = QStringLiteral("status");
const QString kSistemaCodigo = QStringLiteral("sistema_codigo");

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

// The mass-change breaker: a held register writes and confirms nothing; the memo says how much it would
// have changed and which elements.
bool IsRetido(TImportacaoPratix& aImportador, const TRegistroImportacao& aRegistro, const TJsonArray& aElementos) {
  const int limite = aImportador.ToLimiteAlteracao();
  const auto retencao = TDisjuntorImportacao::ToRetencao(aImportador.Conexao(), aRegistro, aElementos, limite);
  if (!retencao) return false;
  aImportador.DoEnviaLog(TDisjuntorImportacao::ToLinhaMemo(aImportador.TagAtual(), *retencao, limite));
  aImportador.DoEnviaLog(QStringLiteral("[%1] Elementos retidos: %2")
                             .arg(aImportador.TagAtual(), retencao->Uuids.join(QStringLiteral(", "))));
  return true;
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
  return DoGravaDocumento(aImportador, aRegistro, aResultado, [&] {
    TJsonValor documento = TJsonValor::Parse(aJsonRegistros);
    aJsonRegistros = QString();
    return documento;
  });
}

QString TMotorImportacao::DoGravaBytes(TImportacaoPratix& aImportador, const TRegistroImportacao& aRegistro,
                                       QByteArray aBytesRegistros, TResultadoRegistro* aResultado,
                                       TBlocoLogAdiante* aBloco) {
  // Parsed while the block is written from the same bytes (on a 21 MB answer each takes about as long as
  // the other); nothing is logged or written before the block is done.
  std::optional<TJsonValor> documento;
  std::exception_ptr falhaLeitura;
  try {
    documento = TJsonValor::ParseUtf8(aBytesRegistros);
  } catch (const std::exception&) {
    falhaLeitura = std::current_exception();
  }
  aBytesRegistros = QByteArray();
  if (aBloco) aBloco->Esperar();
  return DoGravaDocumento(aImportador, aRegistro, aResultado, [&] {
    if (falhaLeitura) std::rethrow_exception(falhaLeitura);
    return std::move(*documento);
  });
}

QString TMotorImportacao::DoGravaDocumento(TImportacaoPratix& aImportador, const TRegistroImportacao& aRegistro,
                                           TResultadoRegistro* aResultado,
                                           const std::function<TJsonValor()>& aLerDocumento) {
  TResultadoRegistro local;
  TResultadoRegistro& resultado = aResultado ? *aResultado : local;
  try {
    TJsonValor documento;
    try {
      documento = aLerDocumento();
    } catch (const std::exception&) {
      throw EZelpo(QStringLiteral("Não foi possível processar o retorno"));
    }
    if (!documento.IsObjeto()) throw EZelpo(QStringLiteral("O retorno não é um objeto JSON"));
    const TJsonValor* registros = documento.Find(QStringLiteral("registros"));
    if (!registros || !registros->IsArray()) throw EZelpo(QStringLiteral("O retorno não possui a lista \"registros\""));
    const TJsonArray& elementos = registros->Itens();
    aImportador.DoEnviaLog(QStringLiteral("Lendo (%1) registros ...").arg(elementos.size()));
    resultado.Lidos = static_cast<int>(elementos.size());
    if (IsRetido(aImportador, aRegistro, elementos)) {
      resultado.Retido = true;
      return QString();
    }

    TConfirmacoes confirmacoes;
    if (!elementos.empty()) {
      TTransacaoRegistro transacao(aImportador.Conexao());
      TMapaUuid mapa(aImportador.Conexao(), aRegistro.Tabela, aRegistro.ChavePrimaria);
      if (aRegistro.Gravacao) {
        aImportador.DoVerificarCancelamento();
        transacao.DoElemento([&] { aRegistro.Gravacao(aImportador, aRegistro, elementos, mapa, confirmacoes); });
        resultado.Gravados = confirmacoes.Count();
      } else {
        TParams params;
        for (const TJsonValor& elemento : elementos) {
          // A stop asked for while the rows are written ends the register as a failing element would.
          aImportador.DoVerificarCancelamento();
          transacao.DoElemento(
              [&] { DoGravaElemento(aImportador, aRegistro, elemento, params, mapa, confirmacoes, resultado); });
        }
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
