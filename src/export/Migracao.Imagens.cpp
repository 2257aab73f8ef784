// Product pictures: every picture stored in materiais.mat_010 is written to the folder "upload" beside the
// executable as <product code>.jpg (the name the product's "imagem" key gives), read a page of products at
// a time in the order of their key; the pictures this send wrote are packed into "imagens.zip" there
// (Deflate entries under their bare names) and the archive is posted as one multipart upload. The bytes
// are written as stored: a picture that is not JPEG data is sent unchanged. A step that fails raises the
// whole text of its box (its own tag first); the send returns it for the migration to show.
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

#include "Migracao.Paginas.h"
#include "Migracao.Pratix.h"
#include "Migracao.Registro.h"
#include "Plataforma.Cliente.h"
#include "Util.ArquivoPrivado.h"
#include "Util.Caminhos.h"
#include "Util.Constantes.h"
#include "Util.Excecao.h"
#include "Util.System.h"
#include "Util.Zip.h"

namespace {

const QString kPastaUpload = QStringLiteral("upload");
const QString kTagSend = QStringLiteral("[SEND ENVIO DE IMAGENS] ");
// The upload carries every picture at once, so it waits longer than a register's request.
constexpr int kTempoLimiteUpload = 60000;

const TRegistroExportacao& Imagens() {
  static const TRegistroExportacao r{
      .Sufixo = "Imagens",
      .Tabela = "materiais",
      .Colunas = "mat_010, mat_001, mat_004",
      .Filtro = "mat_010 IS NOT NULL",
      .Ordem = "mat_001",
      .Caminho = Constantes::PATH_PRODUTOS_IMAGENS,
      .ChavePrimaria = "mat_001",
      .TagLoad = "[LOAD IMAGENS] ",
  };
  return r;
}

struct TFechaZip {
  void operator()(zip_t* a) const { zip_discard(a); }  // only reached when the archive was not closed
};

void DoGravarArquivo(const QString& aCaminho, const QByteArray& aBytes) {
  QFile arquivo(aCaminho);
  if (!TArquivoPrivado::DoAbrir(arquivo, QIODevice::WriteOnly | QIODevice::Truncate) ||
      arquivo.write(aBytes) != aBytes.size())
    throw EZelpo(QStringLiteral("Não foi possível gravar %1: %2").arg(aCaminho, arquivo.errorString()));
}

// A failed picture step: the text is its whole box, the step's tag included.
class EPassoImagens : public EZelpo {
 public:
  using EZelpo::EZelpo;
};

// Packs the files aNomes of aPasta into aCaminhoZip. An old archive that cannot be deleted ends the step:
// only an archive this send wrote may be posted.
void DoCompactar(const QString& aCaminhoZip, const QDir& aPasta, const QStringList& aNomes) {
  try {
    if (QFileInfo::exists(aCaminhoZip) && !QFile::remove(aCaminhoZip))
      throw EZelpo(QStringLiteral("Não foi possível apagar ") + aCaminhoZip);
    // libzip gives an archive it creates the process's default mode; one it replaces keeps its mode.
    TArquivoPrivado::DoGarantirArquivo(aCaminhoZip);

    int codigo = 0;
    std::unique_ptr<zip_t, TFechaZip> zip(
        zip_open(QFile::encodeName(aCaminhoZip).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo));
    if (!zip) throw EZelpo(QStringLiteral("Não foi possível criar o arquivo ZIP: ") + ToErroZip(codigo));

    for (const QString& nome : aNomes) {
      zip_source_t* fonte = zip_source_file(zip.get(), QFile::encodeName(aPasta.filePath(nome)).constData(), 0, -1);
      if (!fonte) throw EZelpo(QStringLiteral("%1: %2").arg(nome, QString::fromUtf8(zip_strerror(zip.get()))));
      const zip_int64_t indice = zip_file_add(zip.get(), nome.toUtf8().constData(), fonte, ZIP_FL_ENC_UTF_8);
      if (indice < 0) {
        zip_source_free(fonte);
        throw EZelpo(QStringLiteral("%1: %2").arg(nome, QString::fromUtf8(zip_strerror(zip.get()))));
      }
      if (zip_set_file_compression(zip.get(), static_cast<zip_uint64_t>(indice), ZIP_CM_DEFLATE, 0) != 0)
        throw EZelpo(QStringLiteral("%1: %2").arg(nome, QString::fromUtf8(zip_strerror(zip.get()))));
    }
    if (zip_close(zip.get()) != 0) throw EZelpo(QString::fromUtf8(zip_strerror(zip.get())));
    zip.release();  // closed: the archive is written and freed
    if (!QFileInfo(aCaminhoZip).isFile()) throw EZelpo(QStringLiteral("Arquivo ZIP não encontrado !"));
  } catch (const std::exception& e) {
    throw EPassoImagens(QStringLiteral("[ERRO AO COMPACTAR IMAGENS] ") + ToMensagem(e));
  }
}

}  // namespace

void TMigracaoPratix::DoLoadImagens(TRecordSet& aCDs) {
  DoLoad(Imagens(), aCDs);
}

QString TMigracaoPratix::DoGeraImagens() {
  int gravadas = 0;
  return DoGerarImagens(gravadas);
}

QString TMigracaoPratix::DoGerarImagens(int& aGravadas) {
  aGravadas = 0;
  try {
    const QString pasta = QDir::toNativeSeparators(QDir::cleanPath(TUtilCaminhos::PastaUpload()));
    TPaginasRegistro paginas(FConexao, Imagens());
    // Only the files written now go into the archive: one an earlier send left locked in the folder
    // would otherwise be sent again.
    QStringList nomes;
    for (bool primeira = true; !paginas.IsFim(); primeira = false) {
      TRecordSet pagina;  // one page of pictures in memory at a time
      if (!paginas.DoLer(pagina, FLimiteLote)) break;
      if (primeira) {
        if (QFileInfo(pasta).isDir())
          TUtilSystem::DoLimparPasta(pasta);
        else if (!TArquivoPrivado::DoCriarPasta(pasta))
          throw EZelpo(QStringLiteral("Não foi possível criar a pasta ") + pasta);
      }
      const int colunaImagem = pagina.FieldByName(QStringLiteral("mat_010")).Index();
      const int colunaCodigo = pagina.FieldByName(QStringLiteral("mat_004")).Index();
      for (; !pagina.Eof(); pagina.Next()) {
        DoVerificarCancelamento();
        const QString codigo = pagina.Fields(colunaCodigo).AsString();
        // The code names a file: one with a folder part, "..", a drive, a control character or a name
        // Windows keeps for itself could write outside "upload" or not be written at all, and an empty
        // one would name no picture.
        if (!TUtilCaminhos::IsNomeArquivoPortavel(codigo)) {
          DoRegistrarLog(QStringLiteral("Imagem do produto %1 ignorada: o código \"%2\" não pode ser nome de arquivo.")
                             .arg(pagina.FieldByName(QStringLiteral("mat_001")).AsString(), codigo));
          continue;
        }
        const QString nome = codigo + QStringLiteral(".jpg");
        DoGravarArquivo(TUtilCaminhos::Juntar(pasta, nome), pagina.Fields(colunaImagem).Value().toByteArray());
        nomes << nome;
        ++aGravadas;
      }
    }
    if (aGravadas == 0) return QString();

    const QString zip = TUtilCaminhos::ArquivoZipExportacao();
    nomes.sort();
    nomes.removeDuplicates();
    DoCompactar(zip, QDir(pasta), nomes);
    return zip;
  } catch (const EPassoImagens&) {
    throw;
  } catch (const std::exception& e) {
    if (IsCancelado()) throw;
    throw EPassoImagens(QStringLiteral("[ERRO GERAR IMAGENS] ") + ToMensagem(e));
  }
}

void TMigracaoPratix::DoCompactaImagens(const QString& aCaminhoZip) {
  const QDir pasta(TUtilCaminhos::Juntar(QFileInfo(aCaminhoZip).absolutePath(), kPastaUpload));
  DoCompactar(aCaminhoZip, pasta, pasta.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name));
}

TResultadoRegistro TMigracaoPratix::DoSendImagens() {
  TResultadoRegistro resultado;
  resultado.Tag = kTagSend;
  DoIniciarEnvio();
  try {
    DoVerificarCancelamento();
    const QString zip = DoGerarImagens(resultado.Lidos);
    if (zip.isEmpty()) return resultado;

    TPedidoPlataforma pedido;
    pedido.Acao = QStringLiteral("Exportação de Imagens");
    pedido.Metodo = QByteArrayLiteral("POST");
    pedido.Caminho = Constantes::PATH_PRODUTOS_IMAGENS;
    pedido.Carga = TUtilPlataforma::CargaCompleta;
    pedido.ArquivoCampo = QStringLiteral("imagens");
    pedido.ArquivoCaminho = zip;
    pedido.ArquivoTipo = QStringLiteral("multipart/form-data");
    pedido.TempoLimite = kTempoLimiteUpload;
    pedido.Enviado = zip;
    FCliente->DoEnviar(pedido, [](const THttpResposta& aResposta, TLogRequisicao&) {
      if (aResposta.StatusCode != 200)
        throw EZelpo(QStringLiteral("Erro ao enviar imagens para o Servidor.\r\nStatus Code: ") +
                     QString::number(aResposta.StatusCode));
    });
    resultado.Confirmado = true;
  } catch (const EPassoImagens& e) {
    // Its box already names the step that failed.
    if (IsCancelado())
      resultado.Cancelado = true;
    else
      resultado.Erro = e.Mensagem();
  } catch (const std::exception& e) {
    DoFalhar(kTagSend, e, resultado);
  }
  DoConferirLog(kTagSend, resultado);
  return resultado;
}
