// One run in process, as the tray application drives it: the memo, the progress and what the run asks
// of the countdown and the commands, against the simulator and a SQLite store.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QLockFile>
#include <QThread>
#include <mutex>
#include <thread>

#include "Atividade.Vaga.h"
#include "Conexao.Factory.h"
#include "Conexao.Interfaces.h"
#include "Conta.Configuracao.h"
#include "FrontEnd.Gravador.h"
#include "Saude.Estado.h"
#include "Sincronizacao.Execucao.h"
#include "Sincronizacao.Guarda.h"
#include "Sincronizacao.Observador.h"
#include "Teste.Impressao.h"
#include "Teste.Loja.h"
#include "Teste.Produtos.h"
#include "Util.Caminhos.h"
#include "Util.Constantes.h"
#include "Util.Ini.h"

namespace {
class TObservadorGravador : public iSincronizacaoObservador {
 public:
  void DoReiniciarContagem() override { Gravar("ReiniciarContagem"); }
  void DoDesativarAutomatico() override { Gravar("DesativarAutomatico"); }
  void DoPararTimer() override { Gravar("PararTimer"); }
  void DoRetomarTimer() override { Gravar("RetomarTimer"); }
  void DoDesativarComandos() override { Gravar("DesativarComandos"); }
  void DoAtivarComandos() override { Gravar("AtivarComandos"); }
  QStringList Chamadas() const {
    std::lock_guard<std::mutex> t(FMutex);
    return FChamadas;
  }

 private:
  void Gravar(const char* aNome) {
    std::lock_guard<std::mutex> t(FMutex);
    FChamadas << QString::fromLatin1(aNome);
  }
  mutable std::mutex FMutex;
  QStringList FChamadas;
};

// One run of a store, in this process, with a recording front end and observer.
struct TRodada {
  TLojaTeste Loja;
  std::shared_ptr<TFrontEndGravador> Tela = std::make_shared<TFrontEndGravador>();
  std::shared_ptr<TObservadorGravador> Observador = std::make_shared<TObservadorGravador>();

  TRodada() { TFrontEnd::Definir(Tela); }
  ~TRodada() { TFrontEnd::Definir(nullptr); }

  TSincronizacao Nova() {
    auto conexao = TFactoryConexao::New();
    return TSincronizacao(conexao, TContaConfiguracaoIni::New(), Observador);
  }
};

const QStringList kFimDeRodada = {"ReiniciarContagem", "AtivarComandos", "RetomarTimer"};
}  // namespace

TEST(Sincronizacao, FinsAntecipadosEOQuePedemAContagem) {
  struct Caso {
    const char* Nome;
    std::function<void(TRodada&)> Preparar;
    TFimSincronizacao Fim;
    QStringList Chamadas;
    QString UltimaLinha;  // empty: not checked
  };
  // A paired device whose validation the platform answers with aStatus and aCorpo.
  const auto validacao = [](int aStatus, QJsonObject aCorpo) {
    return [=](TRodada& r) {
      r.Loja.DoParearDispositivo();
      r.Loja.Simulador().AdicionarFalha(
          QJsonObject{{"caminho", "/api/empresa/validacao"}, {"status", aStatus}, {"corpo", aCorpo}});
    };
  };
  const std::vector<Caso> casos = {
      {"sem hash",
       [](TRodada&) {},
       TFimSincronizacao::SemParametros,
       {"ReiniciarContagem", "DesativarAutomatico"},
       QString::fromUtf8("Os parâmetros obrigatórios não foram configurados ! (HASH)")},
      {"sem internet",
       [](TRodada& r) {
         r.Loja.DoParearDispositivo();
         r.Loja.Gravar("URL_INTERNET", "http://127.0.0.1:1/");
       },
       TFimSincronizacao::SemInternet,
       {"ReiniciarContagem"},
       QString::fromUtf8("Sem conexão com a Internet !")},
      {"empresa recusada",
       validacao(401, QJsonObject{{"mensagem", "Empresa bloqueada"}}),
       TFimSincronizacao::EmpresaInvalida,
       {"ReiniciarContagem", "DesativarAutomatico"},
       "Empresa bloqueada"},
      // The platform failing is no refusal: nothing switches automatic synchronization off.
      {"validação 503",
       validacao(503, QJsonObject{{"mensagem", "Em manutenção"}}),
       TFimSincronizacao::ErroValidacao,
       {},
       QString::fromUtf8("A plataforma ZELPO Online não atendeu à validação da empresa (status 503)")},
      {"validação 429",
       validacao(429, QJsonObject{{"mensagem", "Devagar"}}),
       TFimSincronizacao::ErroValidacao,
       {},
       QString::fromUtf8("A plataforma ZELPO Online não atendeu à validação da empresa (status 429)")},
      {"validação sem mensagem", validacao(200, QJsonObject{}), TFimSincronizacao::ErroValidacao, {}, QString()},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Nome);
    TRodada rodada;
    c.Preparar(rodada);
    const auto resultado = rodada.Nova().DoExecutarSincronizacao(tdsAmbos);
    EXPECT_EQ(resultado.Fim, c.Fim);
    EXPECT_EQ(rodada.Observador->Chamadas(), c.Chamadas);
    if (!c.UltimaLinha.isEmpty()) {
      EXPECT_EQ(rodada.Tela->Memo().last(), c.UltimaLinha);
    }
    EXPECT_TRUE(rodada.Tela->ProgressoLinhas().isEmpty());
    EXPECT_FALSE(TSincronizacao::IsEmAndamento());
  }
}

// The store's database file is gone and the CNPJ is read from it: the validation is not sent (the
// platform could only answer "Empresa não informada"), the run ends with the real reason, in status.json
// too; the countdown's run shows no box (its line goes to the memo), a manual run keeps its box.
TEST(Sincronizacao, CnpjIlegivelEncerraAValidacaoComACausaReal) {
  for (const bool semCaixas : {false, true}) {
    SCOPED_TRACE(semCaixas ? "rodada agendada" : "rodada manual");
    TRodada rodada;
    rodada.Loja.DoParearDispositivo();
    rodada.Loja.Gravar("IDENTIFICACAO", "");
    ASSERT_TRUE(QFile::remove(rodada.Loja.Banco()));
    TSincronizacao sincronizacao = rodada.Nova();
    sincronizacao.DoSetSemCaixas(semCaixas);
    const auto resultado = sincronizacao.DoExecutarSincronizacao(tdsAmbos);

    // The box's text (the data layer's tag inside it) is the run's reason everywhere.
    const QString causa = resultado.Mensagem;
    EXPECT_TRUE(causa.startsWith("ERRO AO LER CNPJ: ")) << causa.toStdString();
    EXPECT_TRUE(causa.endsWith(QString::fromUtf8("Arquivo do banco de dados não encontrado: ") +
                               QFileInfo(rodada.Loja.Banco()).absoluteFilePath()))
        << causa.toStdString();
    EXPECT_EQ(resultado.Fim, TFimSincronizacao::ErroValidacao);
    EXPECT_TRUE(rodada.Loja.Simulador().Requisicoes("GET", "/api/empresa/validacao").isEmpty());
    EXPECT_TRUE(rodada.Observador->Chamadas().isEmpty());  // no refusal: automatic synchronization stays on
    if (semCaixas) {
      EXPECT_TRUE(rodada.Tela->Caixas().empty());
      EXPECT_EQ(rodada.Tela->Memo().last(), causa);
    } else {
      ASSERT_EQ(rodada.Tela->Caixas().size(), 1u);
      EXPECT_EQ(rodada.Tela->Caixas().front().Mensagem, causa);
    }
    const auto estado = TEstadoSaude::Ler();
    ASSERT_TRUE(estado);
    EXPECT_EQ(estado->value("mensagem").toString(), causa);
  }
}

TEST(Sincronizacao, RodadaComCargaAvancaAsVinteESeteEtapas) {
  TRodada rodada;
  rodada.Loja.DoParearDispositivo();
  const auto resultado = rodada.Nova().DoExecutarSincronizacao(tdsOnlineToLoja);
  EXPECT_TRUE(resultado.IsSemFalhas()) << resultado.ToRegistrosComFalha().join(',').toStdString();
  EXPECT_EQ(rodada.Observador->Chamadas(), QStringList({"DesativarComandos", "PararTimer"}) + kFimDeRodada);

  const QStringList progresso = rodada.Tela->ProgressoLinhas();
  const auto& tipos = TSincronizacao::TiposRecebimento();
  ASSERT_EQ(progresso.size(), 28);
  for (int i = 0; i < 27; ++i) EXPECT_EQ(progresso.at(i), QStringLiteral("%1|%2|27").arg(tipos[i].Caption).arg(i + 1));
  EXPECT_EQ(progresso.last(), QString::fromUtf8("Finalizado !|27|27"));

  const QStringList memo = rodada.Tela->Memo();
  ASSERT_GE(memo.size(), 5);
  EXPECT_EQ(memo.at(0), QString());
  EXPECT_TRUE(memo.at(1).endsWith("] - Validando Empresa Online ...")) << memo.at(1).toStdString();
  EXPECT_EQ(memo.at(2), "--------------------------");
  EXPECT_EQ(memo.at(3), QString());
  EXPECT_EQ(memo.at(4), "[UNIDADES] Iniciando ...");
  EXPECT_TRUE(memo.contains(QString::fromUtf8("Finalização confirmada ...")));
  EXPECT_FALSE(memo.contains("Enviando Dados ..."));
  EXPECT_TRUE(memo.last().endsWith("] - Finalizado ..."));
  EXPECT_EQ(memo.at(memo.size() - 2), "--------------------------");
  EXPECT_FALSE(rodada.Loja.Ler(Constantes::CHAVE_RECEBIDO_EM).isEmpty());
  EXPECT_TRUE(rodada.Loja.Ler(Constantes::CHAVE_ENVIADO_EM).isEmpty());
}

TEST(Sincronizacao, SemCargaAContagemVoltaDuasVezes) {
  TRodada rodada;
  rodada.Loja.DoParearDispositivo();
  rodada.Loja.Simulador().DefinirEmpresa(QJsonObject{{"cnpj", TLojaTeste::Cnpj}, {"carga_agendada", "NAO"}});
  const auto resultado = rodada.Nova().DoExecutarSincronizacao(tdsAmbos);
  EXPECT_TRUE(resultado.IsSemFalhas());
  EXPECT_EQ(rodada.Observador->Chamadas(),
            QStringList({"DesativarComandos", "PararTimer", "ReiniciarContagem"}) + kFimDeRodada);
  EXPECT_EQ(rodada.Tela->ProgressoLinhas(), QStringList{QString::fromUtf8("Finalizado !|27|27")});
}

// A second start while a run is under way starts nothing: no stamp, no box, no request.
TEST(Sincronizacao, UmaRodadaDeCadaVez) {
  TRodada rodada;
  rodada.Loja.DoParearDispositivo();
  // The first run is held at the validation until released below.
  rodada.Loja.Simulador().AdicionarFalha(
      QJsonObject{{"caminho", "/api/empresa/validacao"}, {"tipo", "atraso"}, {"atraso_ms", 60000}});

  TResultadoSincronizacao primeira;
  std::thread trabalhador([&] {
    auto conexao = TFactoryConexao::New();
    primeira = TSincronizacao(conexao, TContaConfiguracaoIni::New(), rodada.Observador)
                   .DoExecutarSincronizacao(tdsLojaToOnline);
  });
  for (int i = 0; i < 400 && !TSincronizacao::IsEmAndamento(); ++i) QThread::msleep(10);
  EXPECT_TRUE(TSincronizacao::IsEmAndamento());

  const auto segunda = rodada.Nova().DoExecutarComando(TComandoSincronizacao::ServidorToLoja);
  EXPECT_EQ(segunda.Fim, TFimSincronizacao::EmAndamento);
  EXPECT_TRUE(rodada.Loja.Ler(Constantes::CHAVE_RECEBIDO_EM).isEmpty());
  EXPECT_TRUE(rodada.Tela->Caixas().empty());

  // Released once the validation is held, not before: a release ends only the delays under way.
  EXPECT_TRUE(rodada.Loja.Simulador().EsperarRequisicao("GET", "/api/empresa/validacao"));
  rodada.Loja.Simulador().LiberarAtrasos();
  trabalhador.join();
  EXPECT_EQ(primeira.Fim, TFimSincronizacao::Concluida);
  EXPECT_FALSE(TSincronizacao::IsEmAndamento());
  EXPECT_EQ(ToRequisicoes(rodada.Loja.Simulador()), QStringList{"GET /api/empresa/validacao"});
}

namespace {
// A screen whose memo shows nothing: the run must know its failures without reading memo lines.
class TTelaSemMemo : public TFrontEndGravador {
 public:
  void RegistrarLog(const QString&) override {}
};
}  // namespace

TEST(Sincronizacao, FalhaDeCadastroVemDoResultadoNaoDoMemo) {
  TRodada rodada;
  rodada.Tela = std::make_shared<TTelaSemMemo>();
  TFrontEnd::Definir(rodada.Tela);
  rodada.Loja.DoParearDispositivo();
  rodada.Loja.Simulador().AdicionarFalha(QJsonObject{
      {"metodo", "GET"}, {"caminho", "/api/mesas"}, {"status", 500}, {"corpo", "falha interna"}, {"vezes", 0}});

  const auto resultado = rodada.Nova().DoExecutarSincronizacao(tdsOnlineToLoja);
  EXPECT_TRUE(rodada.Tela->Memo().isEmpty());
  EXPECT_TRUE(resultado.IsConcluida());
  EXPECT_FALSE(resultado.IsSemFalhas());
  EXPECT_EQ(resultado.ToRegistrosComFalha(), QStringList{"MESAS"});

  ASSERT_EQ(resultado.Registros.size(), TSincronizacao::TiposRecebimento().size());
  for (const auto& registro : resultado.Registros) {
    SCOPED_TRACE(registro.Tag.toStdString());
    if (registro.Tag == QLatin1String("MESAS")) {
      EXPECT_EQ(registro.Erro, "500 - falha interna");
      EXPECT_FALSE(registro.Confirmado);
    } else {
      EXPECT_TRUE(registro.Erro.isEmpty());
    }
  }
  // What each kind wrote is counted: the demo catalogue's units arrive and are confirmed.
  const auto& unidades = resultado.Registros.front();
  EXPECT_EQ(unidades.Tag, "UNIDADES");
  EXPECT_GT(unidades.Lidos, 0);
  EXPECT_EQ(unidades.Gravados, unidades.Lidos);
  EXPECT_TRUE(unidades.Confirmado);
  EXPECT_EQ(resultado.ToGravados("UNIDADES"), unidades.Gravados);
}

TEST(Sincronizacao, CancelarInterrompeARequisicaoEmAndamento) {
  TRodada rodada;
  rodada.Loja.DoParearDispositivo();
  rodada.Loja.Simulador().AdicionarFalha(QJsonObject{
      {"metodo", "GET"}, {"caminho", "/api/produtos"}, {"tipo", "atraso"}, {"atraso_ms", 120000}, {"vezes", 0}});

  TResultadoSincronizacao resultado;
  std::thread rodadaEmCurso([&] { resultado = rodada.Nova().DoExecutarSincronizacao(tdsOnlineToLoja); });
  bool aguardando = false;
  for (int i = 0; i < 600 && !aguardando; ++i) {
    aguardando = !rodada.Loja.Simulador().Requisicoes("GET", "/api/produtos").isEmpty();
    if (!aguardando) QThread::msleep(20);
  }
  EXPECT_TRUE(aguardando);
  EXPECT_TRUE(TSincronizacao::IsEmAndamento());
  EXPECT_TRUE(TVagaAtividade::DoCancelarEmAndamento());
  rodadaEmCurso.join();

  EXPECT_EQ(resultado.Fim, TFimSincronizacao::Cancelada);
  EXPECT_FALSE(TSincronizacao::IsEmAndamento());
  EXPECT_FALSE(TVagaAtividade::DoCancelarEmAndamento());
  // The commands and the countdown are given back as after any run.
  const QStringList chamadas = rodada.Observador->Chamadas();
  EXPECT_EQ(chamadas.mid(chamadas.size() - 3), kFimDeRodada);
  EXPECT_TRUE(rodada.Tela->Memo().last().endsWith("] - Sincronização interrompida ..."))
      << rodada.Tela->Memo().last().toStdString();
  const QStringList falhas = resultado.ToRegistrosComFalha();
  EXPECT_EQ(falhas, QStringList{"PRODUTOS"});
  EXPECT_TRUE(resultado.Registros.back().Cancelado);
  EXPECT_TRUE(rodada.Loja.Simulador().Requisicoes("PUT", "/api/carga/alterar-status").isEmpty());
}

// An answer too large, or one that trickles in a byte at a time, ends its register with the reason and
// the run goes on to its end: the folder's lock is free again afterwards.
TEST(Sincronizacao, RespostaGrandeOuSemFimEncerraOCadastroELiberaATrava) {
  struct Caso {
    const char* Nome;
    const char* Chave;  // the bound lowered for the case
    QJsonObject Falha;
    const char* TrechoErro;
  };
  const std::vector<Caso> casos{
      {"grande demais", "TAMANHO_MAXIMO_RESPOSTA",
       QJsonObject{{"metodo", "GET"},
                   {"caminho", "/api/produtos"},
                   {"status", 200},
                   {"corpo", QString(2 * 1024 * 1024, QLatin1Char('x'))},
                   {"content_type", "application/json"}},
       "maior que o limite de 1 MB"},
      {"gota a gota", "PRAZO_REQUISICAO",
       QJsonObject{{"metodo", "GET"},
                   {"caminho", "/api/produtos"},
                   {"tipo", "gotejamento"},
                   {"intervalo_ms", 50},
                   {"status", 200},
                   {"corpo", QString(200, QLatin1Char('x'))},
                   {"content_type", "application/json"}},
       "Prazo de 1 segundos esgotado"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Nome);
    TRodada rodada;
    rodada.Loja.DoParearDispositivo();
    TUtilIni::doGravaInteger(Constantes::SECAO_ZELPO_ONLINE, QString::fromLatin1(c.Chave), 1);
    rodada.Loja.Simulador().AdicionarFalha(c.Falha);

    const auto resultado = rodada.Nova().DoExecutarSincronizacao(tdsOnlineToLoja);
    EXPECT_TRUE(resultado.IsConcluida());
    EXPECT_EQ(resultado.ToRegistrosComFalha(), QStringList{"PRODUTOS"});
    for (const auto& registro : resultado.Registros) {
      if (registro.Tag != QLatin1String("PRODUTOS")) continue;
      EXPECT_TRUE(registro.Erro.contains(QString::fromLatin1(c.TrechoErro))) << registro.Erro.toStdString();
    }
    QLockFile trava(TUtilCaminhos::Juntar(TUtilCaminhos::DiretorioTrabalho(), QStringLiteral(".zelpo-sync.lock")));
    EXPECT_TRUE(trava.tryLock(0));
  }
}

// The window's warning after a run that held a kind: "Liberar" lets it through on the next run only.
TEST(Sincronizacao, LiberarNaJanelaValeSoParaAProximaRodada) {
  TRodada rodada;
  ASSERT_TRUE(DoPrepararLojaProdutos(rodada.Loja, 40, 0, 30));
  const auto agendar = [&](int aInativos) {
    rodada.Loja.Simulador().DefinirRegistros("produtos", ToProdutosTeste(rodada.Loja, 40, aInativos));
    rodada.Loja.Simulador().DefinirEmpresa(QJsonObject{{"cnpj", TLojaTeste::Cnpj}, {"carga_agendada", "SIM"}});
  };
  const auto ativos = [&] { return rodada.Loja.ValorSql("SELECT COUNT(*) FROM materiais WHERE sit_001 = 4").toInt(); };

  const auto retida = rodada.Nova().DoExecutarSincronizacao(tdsOnlineToLoja);
  EXPECT_EQ(retida.ToRegistrosRetidos(), QStringList{"PRODUTOS"});
  EXPECT_FALSE(retida.IsSemFalhas());
  EXPECT_TRUE(
      rodada.Tela->Memo().contains("[PRODUTOS] Retido: 30 de 40 registros ativos seriam desativados (limite 50%)"))
      << rodada.Tela->Memo().join('\n').toStdString();
  EXPECT_EQ(ativos(), 40);

  // Not let through: the next run holds it again.
  rodada.Tela->DefinirRespostaConfirmacao(false);
  EXPECT_FALSE(TSincronizacao::DoOferecerLiberacao(retida));
  agendar(30);
  EXPECT_EQ(rodada.Nova().DoExecutarSincronizacao(tdsOnlineToLoja).ToRegistrosRetidos(), QStringList{"PRODUTOS"});

  rodada.Tela->DefinirRespostaConfirmacao(true);
  rodada.Tela->LimparCaixas();
  EXPECT_TRUE(TSincronizacao::DoOferecerLiberacao(retida));
  ASSERT_EQ(rodada.Tela->Caixas().size(), 1u);
  EXPECT_TRUE(rodada.Tela->Caixas().front().Mensagem.contains("PRODUTOS"));
  agendar(30);
  const auto liberada = rodada.Nova().DoExecutarSincronizacao(tdsOnlineToLoja);
  EXPECT_TRUE(liberada.IsSemFalhas()) << rodada.Tela->Memo().join('\n').toStdString();
  EXPECT_EQ(ativos(), 10);

  // The run after that is guarded again.
  agendar(0);
  EXPECT_TRUE(rodada.Nova().DoExecutarSincronizacao(tdsOnlineToLoja).IsSemFalhas());
  EXPECT_EQ(ativos(), 40);
  agendar(30);
  EXPECT_EQ(rodada.Nova().DoExecutarSincronizacao(tdsOnlineToLoja).ToRegistrosRetidos(), QStringList{"PRODUTOS"});
  EXPECT_EQ(ativos(), 40);
}
