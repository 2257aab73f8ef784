// Product pictures: the platform delivers the pending pictures as one ZIP archive whose entries are named
// after the product code ("123.jpg"); an entry marked "_sem_imagem" clears the product's picture. The
// archive is saved as "imagens.zip", unpacked flat into "imagem_temp" (both in the working directory) and
// each picture is stored in materiais.mat_010; the codes handled are confirmed.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "Conexao.Interfaces.h"
#include "Dataset.Factory.h"
#include "Importacao.Motor.h"
#include "Importacao.Pratix.h"
#include "Importacao.Registro.h"
#include "Importacao.Zip.h"
#include "Util.ArquivoPrivado.h"
#include "Util.Caminhos.h"
#include "Util.Excecao.h"
#include "Util.Plataforma.h"
#include "Util.System.h"

namespace {

const QString kMarcador = QStringLiteral("_sem_imagem");

}  // namespace

TResultadoRegistro TImportacaoPratix::DoReceiveProdutoImagens() {
  TResultadoRegistro resultado;
  try {
    DoVerificarCancelamento();
    DoEnviaLog(QStringLiteral("Consultando Imagens Online ..."));
    const int status = DoEnviaRequestImage(QStringLiteral("/produtos-imagens"), TUtilPlataforma::CargaParcial);
    if (status == 200) {
      DoDescompactarImagens();
      const QString corpo = DoProcessaProdutoImagens();
      DoEnviaConfirmation(QStringLiteral("/produtos-imagens-confirmation"), corpo);
      resultado.Confirmado = !corpo.isEmpty();
    } else {
      DoEnviaLog(QStringLiteral("Não existem imagens Online pendentes ..."));
    }
  } catch (const std::exception& e) {
    resultado.Erro = ToMensagem(e);
    resultado.Cancelado = IsCancelado();
    DoEnviaLog(QStringLiteral("*** ERRO ***") + resultado.Erro);
  }
  return resultado;
}

int TImportacaoPratix::DoEnviaRequestImage(const QString& aEndPoint, const QString& aCarga) {
  TPedidoPlataforma pedido;
  pedido.Acao = QStringLiteral("Importação de Imagens");
  pedido.Caminho = aEndPoint;
  pedido.Carga = aCarga;
  pedido.ContentType = QStringLiteral("application/octet-stream");
  pedido.Enviado = aCarga;
  pedido.Tag = QStringLiteral("[ENVIA REQUEST IMAGE] ");
  return DoEnviar(pedido, [](const THttpResposta& aResposta, TLogRequisicao& aLog) {
           if (aResposta.StatusCode == 200) {
             // The archive is binary: the log records its size, not its bytes.
             aLog.Recebido = QStringLiteral("[arquivo ZIP de %1 bytes]").arg(aResposta.Bytes.size());
             const QString zip = TUtilCaminhos::ArquivoZipImportacao();
             TArquivoPrivado::DoGarantirArquivo(zip);
             QSaveFile arquivo(zip);
             if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(aResposta.Bytes) != aResposta.Bytes.size() ||
                 !arquivo.commit())
               throw EZelpo(QStringLiteral("Não foi possível gravar %1: %2").arg(zip, arquivo.errorString()));
           } else if (aResposta.StatusCode != 404) {
             throw EZelpo(QStringLiteral("Error ao baixar o zip de imagens"));
           }
         }).StatusCode;
}

void TImportacaoPratix::DoDescompactarImagens() {
  try {
    const QString zip = TUtilCaminhos::ArquivoZipImportacao();
    if (!QFileInfo::exists(zip)) throw EZelpo(QStringLiteral("Arquivo ZIP não encontrado !"));
    const QString pasta = TUtilCaminhos::PastaImagemTemp();
    if (QFileInfo(pasta).isDir()) TUtilSystem::DoLimparPasta(pasta);
    TDescompactadorZip::DoExtrair(zip, pasta, [this](const QString& aLinha) { DoEnviaLog(aLinha); });
  } catch (const std::exception& e) {
    DoRelancar(QStringLiteral("[DESCOMPACTAR IMAGENS] "), e);
  }
}

QString TImportacaoPratix::DoProcessaProdutoImagens() {
  try {
    DoEnviaLog(QStringLiteral("Lendo imagens ..."));
    const QDir pasta(TUtilCaminhos::PastaImagemTemp());
    // Files only (sub-folders are not pictures), by name so that a run is repeatable.
    const QStringList nomes =
        pasta.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);

    TConfirmacoes confirmacoes;
    if (!nomes.isEmpty()) {
      TTransacaoRegistro transacao(FConexao);
      for (const QString& nome : nomes) {
        DoVerificarCancelamento();
        const int ponto = nome.lastIndexOf(QLatin1Char('.'));
        QString codigo = ponto < 0 ? nome : nome.left(ponto);
        const bool semImagem = codigo.toLower().contains(kMarcador);
        if (semImagem) codigo.remove(kMarcador);  // case-sensitive: "789_SEM_IMAGEM" stays as it is
        if (codigo.isEmpty()) {
          // No product code: saving would insert a new product under the next key instead of updating one.
          DoEnviaLog(QStringLiteral("Imagem ignorada (sem código de produto): ") + nome);
          continue;
        }
        DoEnviaLog(QStringLiteral("Processando imagem %1 (%2) ...").arg(nome, codigo));

        QByteArray bytes("");  // empty, not null: the picture is cleared
        if (!semImagem) {
          QFile arquivo(pasta.filePath(nome));
          if (!arquivo.open(QIODevice::ReadOnly))
            throw EZelpo(QStringLiteral("Não foi possível ler %1: %2").arg(nome, arquivo.errorString()));
          bytes = arquivo.readAll();
        }
        TParams params;
        params.AddBlob(QStringLiteral("mat_010"), bytes);
        params.AddString(QStringLiteral("mat_004"), codigo);
        transacao.DoElemento([&] {
          TFactoryDataset::New(FConexao)
              ->Table(QStringLiteral("materiais"))
              ->PKField(QStringLiteral("mat_004"), false)
              ->Save(params);
        });
        confirmacoes.DoAdicionarCodigo(codigo);
      }
      transacao.Commit();
    }

    if (confirmacoes.IsVazio()) {
      DoEnviaLog(QStringLiteral("Nenhuma imagem recebida ..."));
      return QString();
    }
    return confirmacoes.ToJson();
  } catch (const std::exception& e) {
    DoRelancar(QStringLiteral("[SAVE IMAGENS] "), e);
  }
}
