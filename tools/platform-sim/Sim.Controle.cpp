/*
 * Answers the control calls under /__sim/, which inspect and change the simulator's state while it
 * runs. Atender strips the prefix, picks a handler by the rest of the path, and the handler checks
 * the method itself. The handlers share FEstado, FDiario and FFalhas, and those that work on one
 * company's data first find it through ToEmpresa. The helpers report failure by filling in a ready
 * error response, which the handler returns as it is.
 */
#include "Sim.Controle.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <stdexcept>

#include "Sim.Assinatura.h"
#include "Sim.Plataforma.h"
#include "Sim.Registros.h"
#include "Sim.Zip.h"

namespace {
const QString KPrefixo = QStringLiteral("/__sim/");

TResposta Ok(const QJsonObject& aObj) {
  return TResposta::Json(200, QJsonDocument(aObj).toJson(QJsonDocument::Compact));
}
TResposta Erro(int aStatus, const QString& aMensagem) {
  return TResposta::Mensagem(aStatus, aMensagem);
}
TResposta MetodoNaoPermitido() {
  return Erro(405, QStringLiteral("Método não permitido"));
}

// An empty body is a parse error too, so handlers with an optional body test for emptiness before
// they get here.
bool LerJson(const TRequisicao& aReq, QJsonDocument& aDoc, TResposta& aErro) {
  QJsonParseError erro;
  aDoc = QJsonDocument::fromJson(aReq.Corpo, &erro);
  if (erro.error != QJsonParseError::NoError) {
    aErro = Erro(400, QStringLiteral("JSON inválido: %1").arg(erro.errorString()));
    return false;
  }
  return true;
}

// aObj is assigned only on success, so on false the caller's object is unchanged and aErro holds
// the 400 response to return.
bool LerObjeto(const TRequisicao& aReq, QJsonObject& aObj, TResposta& aErro) {
  QJsonDocument doc;
  if (!LerJson(aReq, doc, aErro)) return false;
  if (!doc.isObject()) {
    aErro = Erro(400, QStringLiteral("esperado um objeto JSON"));
    return false;
  }
  aObj = doc.object();
  return true;
}

QString Sha256(const QByteArray& aDados) {
  return QString::fromLatin1(QCryptographicHash::hash(aDados, QCryptographicHash::Sha256).toHex());
}

QJsonArray ToTextos(const QStringList& aLista) {
  QJsonArray a;
  for (const QString& s : aLista) a.append(s);
  return a;
}
}  // namespace

// Drops the prefix by length without comparing it, so the caller must pass only paths that start
// with it: "/__sim/falhas" becomes "falhas". Routes are case-sensitive, while methods are compared
// in upper case.
TResposta TControle::Atender(const TRequisicao& aReq) {
  const QString rota = aReq.Caminho().mid(KPrefixo.size());
  const QByteArray metodo = aReq.Metodo.toUpper();
  // Matches a section by itself or followed by a slash, and puts what follows in aResto. For
  // "uploads", the route "uploads/3" gives "3", "uploads" gives an empty text and "uploadsx" does
  // not match.
  const auto secao = [&rota](const QString& aNome, QString& aResto) {
    if (rota == aNome) {
      aResto.clear();
      return true;
    }
    if (!rota.startsWith(aNome + QLatin1Char('/'))) return false;
    aResto = rota.mid(aNome.size() + 1);
    return true;
  };
  QString resto;

  if (rota == QLatin1String("saude")) return Ok({{"ok", true}});
  if (rota == QLatin1String("reset")) {
    if (metodo != "POST") return MetodoNaoPermitido();
    // FInicial is copied, not moved, so a later reset starts from the same state. The update files
    // and the signing key are part of FEstado and go back with it.
    FEstado = FInicial;
    FDiario.Limpar();
    FFalhas.Limpar();
    return Ok({{"mensagem", QStringLiteral("Estado inicial restaurado")}});
  }
  if (rota == QLatin1String("estado")) {
    if (metodo != "GET") return MetodoNaoPermitido();
    QJsonArray empresas, dispositivos, atualizacoes;
    for (const TEmpresa& e : FEstado.Empresas) empresas.append(e.ToJson());
    for (const TDispositivo& d : FEstado.Dispositivos) dispositivos.append(d.ToJson());
    for (const auto& [nome, dados] : FEstado.Atualizacoes) atualizacoes.append(nome);
    // The summary gives the names of the update files without their bytes, and tells only whether
    // a signing key is set.
    return Ok({{"empresas", empresas},
               {"dispositivos", dispositivos},
               {"atualizacoes", atualizacoes},
               {"chave_assinatura", !FEstado.ChaveAssinatura.isEmpty()},
               {"falhas", FFalhas.ToJson()}});
  }
  if (rota == QLatin1String("diario")) {
    // A "desde" that is not a number converts to 0.
    if (metodo == "GET") return Ok({{"requisicoes", FDiario.ToJson(aReq.Consulta("desde").toLongLong())}});
    if (metodo == "DELETE") {
      FDiario.Limpar();
      return Ok({{"mensagem", QStringLiteral("Diário limpo")}});
    }
    return MetodoNaoPermitido();
  }
  if (rota == QLatin1String("falhas")) return DoFalhas(aReq);
  // Routes in this chain are compared whole, so "falhas" above does not catch this one.
  if (rota == QLatin1String("falhas/liberar")) {
    if (metodo != "POST") return MetodoNaoPermitido();
    FFalhas.DoLiberarAtrasos();
    return Ok({{"mensagem", QStringLiteral("Atrasos em andamento liberados")}});
  }
  if (rota == QLatin1String("empresas")) return DoEmpresas(aReq);
  if (rota == QLatin1String("dispositivos")) return DoDispositivos(aReq);
  if (secao(QStringLiteral("registros"), resto)) return DoRegistros(aReq, resto);
  if (secao(QStringLiteral("enviados"), resto)) return DoEnviados(aReq, resto);
  if (secao(QStringLiteral("uploads"), resto)) return DoUploads(aReq, resto);
  if (rota == QLatin1String("arquivo-imagens")) return DoArquivoImagens(aReq);
  if (secao(QStringLiteral("imagens"), resto)) return DoImagens(aReq, resto);
  if (secao(QStringLiteral("atualizacao"), resto)) return DoAtualizacao(aReq, resto);
  if (rota == QLatin1String("chave-assinatura")) return DoChaveAssinatura(aReq);
  return Erro(404, QStringLiteral("Chamada de controle desconhecida"));
}

// Finds the company a request is about: the one in "cnpj", or the first in the list when the
// parameter is empty. On nullptr, aErro holds the 404. The pointer leads into FEstado, so it must
// not be kept past the request, as a reset or a new company may invalidate it.
TEmpresa* TControle::ToEmpresa(const TRequisicao& aReq, TResposta& aErro) {
  const QString cnpj = aReq.Consulta("cnpj");
  if (cnpj.isEmpty()) {
    if (FEstado.Empresas.empty()) {
      aErro = Erro(404, QStringLiteral("Nenhuma empresa cadastrada"));
      return nullptr;
    }
    return &FEstado.Empresas.front();
  }
  TEmpresa* e = FEstado.Empresa(cnpj);
  if (!e) aErro = Erro(404, QStringLiteral("Empresa não encontrada"));
  return e;
}

// Lists, clears or extends the fault plan. POST takes one fault or an array of them and answers
// with the ids in the order they were posted.
TResposta TControle::DoFalhas(const TRequisicao& aReq) {
  const QByteArray metodo = aReq.Metodo.toUpper();
  if (metodo == "GET") return Ok({{"falhas", FFalhas.ToJson()}});
  if (metodo == "DELETE") {
    FFalhas.Limpar();
    return Ok({{"mensagem", QStringLiteral("Plano de falhas limpo")}});
  }
  if (metodo != "POST") return MetodoNaoPermitido();
  QJsonDocument doc;
  TResposta erro;
  if (!LerJson(aReq, doc, erro)) return erro;
  // A single object is wrapped as a list of one, so both forms take the same path below.
  const QJsonArray lista = doc.isArray() ? doc.array() : QJsonArray{doc.object()};
  // Validate all before adding any, so a bad entry leaves the plan as it was.
  std::vector<TFalha> falhas;
  // An entry that is not an object arrives at DeJson as an empty object, and DeJson decides
  // whether that is an error.
  for (const QJsonValue& v : lista) {
    TFalha f;
    QString mensagem;
    if (!TFalha::DeJson(v.toObject(), f, mensagem)) return Erro(400, mensagem);
    falhas.push_back(f);
  }
  QJsonArray ids;
  for (TFalha& f : falhas) ids.append(FFalhas.Adicionar(std::move(f)));
  return Ok({{"ids", ids}});
}

// PUT creates the company or updates it in part. After {"cnpj":"1","nome":"A"}, a second PUT of
// {"cnpj":"1","mensagem":"x"} sets the message and keeps the name A.
TResposta TControle::DoEmpresas(const TRequisicao& aReq) {
  const QByteArray metodo = aReq.Metodo.toUpper();
  if (metodo == "GET") {
    QJsonArray lista;
    for (const TEmpresa& e : FEstado.Empresas) lista.append(e.ToJson());
    return Ok({{"empresas", lista}});
  }
  if (metodo != "PUT") return MetodoNaoPermitido();
  QJsonObject o;
  TResposta erro;
  if (!LerObjeto(aReq, o, erro)) return erro;
  const QString cnpj = o.value("cnpj").toString().trimmed();
  if (cnpj.isEmpty()) return Erro(400, QStringLiteral("\"cnpj\" obrigatório"));
  TEmpresa* e = FEstado.Empresa(cnpj);
  if (!e) {
    FEstado.Empresas.push_back({});
    // Taken after the insertion, because the pointer has to lead to the stored element and not to
    // a temporary one.
    e = &FEstado.Empresas.back();
    e->Cnpj = cnpj;
  }
  // contains() separates a member left out, which keeps the old value, from one sent as null,
  // which toString() turns into an empty text that clears the field.
  if (o.contains("nome")) e->Nome = o.value("nome").toString();
  if (o.contains("catalogo")) e->Catalogo = o.value("catalogo").toString();
  if (o.contains("carga_agendada")) e->CargaAgendada = o.value("carga_agendada").toString();
  if (o.contains("mensagem")) e->Mensagem = o.value("mensagem").toString();
  return Ok(e->ToJson());
}

// GET filters by "cnpj" and "device", where an empty filter matches every device. PUT creates or
// partly updates one device, identified by both values together.
TResposta TControle::DoDispositivos(const TRequisicao& aReq) {
  const QByteArray metodo = aReq.Metodo.toUpper();
  if (metodo == "GET") {
    const QString cnpj = aReq.Consulta("cnpj");
    const QString device = aReq.Consulta("device");
    QJsonArray lista;
    for (const TDispositivo& d : FEstado.Dispositivos)
      if ((cnpj.isEmpty() || d.Cnpj == cnpj) && (device.isEmpty() || d.Device == device)) lista.append(d.ToJson());
    return Ok({{"dispositivos", lista}});
  }
  if (metodo != "PUT") return MetodoNaoPermitido();
  QJsonObject o;
  TResposta erro;
  if (!LerObjeto(aReq, o, erro)) return erro;
  const QString cnpj = o.value("cnpj").toString().trimmed();
  const QString device = o.value("device").toString().trimmed();
  if (cnpj.isEmpty() || device.isEmpty()) return Erro(400, QStringLiteral("\"cnpj\" e \"device\" obrigatórios"));
  // A device needs an existing company, so the company has to be created before its devices.
  if (!FEstado.Empresa(cnpj)) return Erro(404, QStringLiteral("Empresa não encontrada"));
  TDispositivo* d = FEstado.Dispositivo(cnpj, device);
  if (!d) {
    // Starting values for a new device; the members sent in the same body then replace them, so
    // one PUT can both create a device and fix its hash.
    FEstado.Dispositivos.push_back({cnpj, device, QStringLiteral("COMPUTADOR"), TPlataforma::ToNovoHash(), false});
    d = &FEstado.Dispositivos.back();
  }
  if (o.contains("hash")) d->Hash = o.value("hash").toString();
  if (o.contains("tipo")) d->Tipo = o.value("tipo").toString();
  // toBool() accepts only a JSON boolean: "true" as text or the number 1 gives false.
  if (o.contains("pareado")) d->Pareado = o.value("pareado").toBool();
  return Ok(d->ToJson());
}

// Serves one record type of one company: GET lists its rows, PUT adds or replaces them, and POST
// on the "/alterados" suffix marks rows pending again.
TResposta TControle::DoRegistros(const TRequisicao& aReq, const QString& aResto) {
  const QByteArray metodo = aReq.Metodo.toUpper();
  const bool alterados = aResto.endsWith(QLatin1String("/alterados"));
  // "/alterados" has 10 characters, so "x/alterados" leaves "x" as the record name.
  const QString registro = alterados ? aResto.chopped(10) : aResto;
  if (!SimRegistros::IsJson(registro)) return Erro(404, QStringLiteral("Registro desconhecido: %1").arg(registro));
  TResposta erro;
  TEmpresa* empresa = ToEmpresa(aReq, erro);
  if (!empresa) return erro;
  // Indexing creates an empty list on first use, which is why the name is checked before this
  // line. It is a reference, so the changes below reach the company's own rows.
  std::vector<TLinha>& linhas = empresa->Registros[registro];

  if (alterados) {
    // Marks rows pending again, as when they change on the platform; no list means every row.
    if (metodo != "POST") return MetodoNaoPermitido();
    QJsonObject o;
    // Without a body, o stays empty and the request counts as having no list. A body that is
    // present but malformed is still refused.
    if (!aReq.Corpo.trimmed().isEmpty() && !LerObjeto(aReq, o, erro)) return erro;
    QJsonArray desconhecidos;
    int marcados = 0;
    // The test is for the member's presence, not its content: {"uuids":[]} marks nothing, while {}
    // marks every row.
    if (!o.contains("uuids")) {
      for (TLinha& l : linhas) l.Pendente = true;
      marcados = static_cast<int>(linhas.size());
    } else {
      for (const QJsonValue& v : o.value("uuids").toArray()) {
        TLinha* l = empresa->Linha(registro, ToTextoJson(v));
        if (l) {
          l->Pendente = true;
          // Counts list entries, not distinct rows: a uuid given twice adds 2.
          ++marcados;
        } else {
          desconhecidos.append(v);
        }
      }
    }
    return Ok({{"marcados", marcados}, {"desconhecidos", desconhecidos}});
  }

  if (metodo == "GET") {
    QJsonArray lista;
    for (const TLinha& l : linhas)
      lista.append(QJsonObject{{"uuid", l.Uuid()},
                               {"pendente", l.Pendente},
                               {"sistema_codigo", l.Dados().value("sistema_codigo")},
                               {"dados", l.Dados()}});
    return Ok({{"registros", lista}});
  }
  if (metodo != "PUT") return MetodoNaoPermitido();
  QJsonObject o;
  if (!LerObjeto(aReq, o, erro)) return erro;
  std::vector<TLinha> novas;
  try {
    // All rows are converted before the list is cleared or changed, so an exception here leaves
    // the existing rows in place.
    novas = TEstado::ToLinhas(o.value("registros"), registro);
  } catch (const std::exception& e) {
    return Erro(400, QString::fromUtf8(e.what()));
  }
  if (o.value("substituir").toBool(false)) linhas.clear();
  int adicionadas = 0, substituidas = 0;
  for (TLinha& nova : novas) {
    // The search runs again for each row and so sees those just added. Starting from an empty
    // list, uuids a, b, a give 2 added, 1 replaced and a total of 2.
    if (TLinha* existente = empresa->Linha(registro, nova.Uuid())) {
      *existente = std::move(nova);
      ++substituidas;
    } else {
      linhas.push_back(std::move(nova));
      ++adicionadas;
    }
  }
  return Ok({{"adicionadas", adicionadas}, {"substituidas", substituidas}, {"total", static_cast<int>(linhas.size())}});
}

// Shows what a company has received: one record type when a name is given, otherwise an object
// with a list for each type that has an entry.
TResposta TControle::DoEnviados(const TRequisicao& aReq, const QString& aRegistro) {
  if (aReq.Metodo.toUpper() != "GET") return MetodoNaoPermitido();
  TResposta erro;
  TEmpresa* empresa = ToEmpresa(aReq, erro);
  if (!empresa) return erro;
  const auto lista = [](const std::vector<TEnviado>& aEnviados) {
    QJsonArray a;
    for (const TEnviado& e : aEnviados) {
      QJsonObject o{
          {"uuid", e.Uuid}, {"id_local", e.IdLocal}, {"hora", e.Hora.toString(Qt::ISODateWithMs)}, {"dados", e.Dados}};
      // A zero id is left out of the answer instead of being sent as 0.
      if (e.IdOnline) o.insert("id_online", e.IdOnline);
      a.append(o);
    }
    return a;
  };
  if (!aRegistro.isEmpty()) {
    if (!SimRegistros::IsEnviavel(aRegistro))
      return Erro(404, QStringLiteral("Registro desconhecido: %1").arg(aRegistro));
    // Uses find() so that reading does not create an entry, which would then appear as an empty
    // list in the full listing. A valid type with nothing received gives an empty list, not a 404.
    const auto e = empresa->Enviados.find(aRegistro);
    return Ok({{"registros", e == empresa->Enviados.end() ? QJsonArray() : lista(e->second)}});
  }
  QJsonObject todos;
  for (const auto& [nome, enviados] : empresa->Enviados) todos.insert(nome, lista(enviados));
  return Ok({{"enviados", todos}});
}

// Without an index, lists the uploads with their position, size and hash; with one, returns that
// upload's bytes. The position is the number to ask for.
TResposta TControle::DoUploads(const TRequisicao& aReq, const QString& aIndice) {
  if (aReq.Metodo.toUpper() != "GET") return MetodoNaoPermitido();
  TResposta erro;
  TEmpresa* empresa = ToEmpresa(aReq, erro);
  if (!empresa) return erro;
  if (!aIndice.isEmpty()) {
    bool ok = false;
    const int i = aIndice.toInt(&ok);
    // ok catches text that is not a number. With two uploads stored, "0" and "1" are found, while
    // "2", "-1" and "abc" give 404.
    if (!ok || i < 0 || i >= static_cast<int>(empresa->Uploads.size()))
      return Erro(404, QStringLiteral("Envio não encontrado"));
    return TResposta::Binario(200, empresa->Uploads[i].Bytes, "application/zip");
  }
  QJsonArray lista;
  for (std::size_t i = 0; i < empresa->Uploads.size(); ++i) {
    const TUpload& u = empresa->Uploads[i];
    lista.append(QJsonObject{{"indice", static_cast<int>(i)},
                             {"hora", u.Hora.toString(Qt::ISODateWithMs)},
                             {"nome_arquivo", u.NomeArquivo},
                             {"tamanho", u.Bytes.size()},
                             {"sha256", Sha256(u.Bytes)},
                             {"entradas", ToTextos(u.Entradas)}});
  }
  return Ok({{"uploads", lista}});
}

// An empty name lists the images, "alteradas" marks them pending, and other names address a single
// image. An image called "alteradas" therefore cannot be reached through this route.
TResposta TControle::DoImagens(const TRequisicao& aReq, const QString& aNome) {
  const QByteArray metodo = aReq.Metodo.toUpper();
  TResposta erro;
  TEmpresa* empresa = ToEmpresa(aReq, erro);
  if (!empresa) return erro;
  if (aNome.isEmpty()) {
    if (metodo != "GET") return MetodoNaoPermitido();
    QJsonArray lista;
    for (const TImagem& i : empresa->Imagens)
      lista.append(
          QJsonObject{{"nome", i.Nome}, {"codigo", i.Codigo()}, {"tamanho", i.Bytes.size()}, {"pendente", i.Pendente}});
    return Ok({{"imagens", lista}});
  }
  if (aNome == QLatin1String("alteradas")) {
    if (metodo != "POST") return MetodoNaoPermitido();
    QJsonObject o;
    if (!aReq.Corpo.trimmed().isEmpty() && !LerObjeto(aReq, o, erro)) return erro;
    QStringList nomes;
    for (const QJsonValue& v : o.value("nomes").toArray()) nomes << v.toString();
    int marcadas = 0;
    // No "nomes" member marks every image. With images a, b and c, the list ["a","x"] marks one,
    // and the unknown x is passed over without being reported.
    for (TImagem& i : empresa->Imagens)
      if (!o.contains("nomes") || nomes.contains(i.Nome)) {
        i.Pendente = true;
        ++marcadas;
      }
    return Ok({{"marcadas", marcadas}});
  }
  // The name must match exactly, including case; end() stands for an image that does not exist,
  // which PUT creates and the other methods answer with 404.
  auto imagem = std::find_if(empresa->Imagens.begin(), empresa->Imagens.end(),
                             [&aNome](const TImagem& i) { return i.Nome == aNome; });
  if (metodo == "PUT") {
    if (imagem != empresa->Imagens.end()) {
      imagem->Bytes = aReq.Corpo;
      // Replacing the bytes makes the image pending again, the same state a new one starts in.
      imagem->Pendente = true;
    } else {
      empresa->Imagens.push_back({aNome, aReq.Corpo, true});
    }
    return Ok({{"nome", aNome}, {"tamanho", aReq.Corpo.size()}});
  }
  if (metodo == "DELETE") {
    if (imagem == empresa->Imagens.end()) return Erro(404, QStringLiteral("Imagem não encontrada"));
    empresa->Imagens.erase(imagem);
    return Ok({{"mensagem", QStringLiteral("Imagem removida")}});
  }
  if (metodo == "GET") {
    if (imagem == empresa->Imagens.end()) return Erro(404, QStringLiteral("Imagem não encontrada"));
    return TResposta::Binario(200, imagem->Bytes, "image/jpeg");
  }
  return MetodoNaoPermitido();
}

// Sets or removes the company's image archive. DELETE leaves no archive at all, which differs from
// an empty PUT body that stores one of zero bytes.
TResposta TControle::DoArquivoImagens(const TRequisicao& aReq) {
  const QByteArray metodo = aReq.Metodo.toUpper();
  TResposta erro;
  TEmpresa* empresa = ToEmpresa(aReq, erro);
  if (!empresa) return erro;
  if (metodo == "DELETE") {
    empresa->ArquivoImagens.reset();
    return Ok({{"mensagem", QStringLiteral("Arquivo de imagens removido")}});
  }
  if (metodo != "PUT") return MetodoNaoPermitido();
  // Either the archive's bytes as they are, or {"entradas": [{"nome", "base64"}]} to have one built
  // under exactly those names (e.g. "../evil.jpg").
  if (aReq.Cabecalho("Content-Type").toLower().startsWith("application/json")) {
    QJsonObject o;
    if (!LerObjeto(aReq, o, erro)) return erro;
    SimZip::TEntradas entradas;
    for (const QJsonValue& v : o.value("entradas").toArray()) {
      const QJsonObject e = v.toObject();
      // fromBase64 skips characters outside the base64 alphabet by default, so a malformed text
      // gives other bytes and not an error.
      entradas.emplace_back(e.value("nome").toString(),
                            QByteArray::fromBase64(e.value("base64").toString().toLatin1()));
    }
    try {
      // If ToZip throws, the assignment does not happen and the previous archive stays.
      empresa->ArquivoImagens = SimZip::ToZip(entradas);
    } catch (const std::exception& e) {
      return Erro(400, QString::fromUtf8(e.what()));
    }
  } else {
    // The body is stored without checking that it is a zip, so a damaged archive can be set as
    // well.
    empresa->ArquivoImagens = aReq.Corpo;
  }
  return Ok({{"tamanho", empresa->ArquivoImagens->size()}, {"sha256", Sha256(*empresa->ArquivoImagens)}});
}

// Manages the update files by name. GET works only on the whole list; with a name it ends in the
// 405 at the bottom.
TResposta TControle::DoAtualizacao(const TRequisicao& aReq, const QString& aNome) {
  const QByteArray metodo = aReq.Metodo.toUpper();
  if (aNome.isEmpty()) {
    if (metodo != "GET") return MetodoNaoPermitido();
    QJsonArray lista;
    for (const auto& [nome, dados] : FEstado.Atualizacoes)
      lista.append(QJsonObject{{"nome", nome}, {"tamanho", dados.size()}, {"sha256", Sha256(dados)}});
    return Ok({{"arquivos", lista}});
  }
  // The route keeps everything after its first slash, so "atualizacao/a/b" arrives here as "a/b"
  // and is refused. The leading dot rule also covers "..".
  if (aNome.contains('/') || aNome.contains('\\') || aNome.startsWith('.'))
    return Erro(400, QStringLiteral("Nome de arquivo inválido"));
  if (metodo == "PUT") {
    FEstado.Atualizacoes[aNome] = aReq.Corpo;
    // The version belongs to the bytes just stored: a PUT without "versao" erases the one left by
    // an earlier upload under the same name.
    if (const QString versao = aReq.Consulta("versao"); !versao.isEmpty())
      FEstado.VersoesAtualizacao[aNome] = versao;
    else
      FEstado.VersoesAtualizacao.erase(aNome);
    return Ok({{"nome", aNome}, {"tamanho", aReq.Corpo.size()}, {"sha256", Sha256(aReq.Corpo)}});
  }
  if (metodo == "DELETE") {
    FEstado.VersoesAtualizacao.erase(aNome);
    // erase() returns how many entries it removed, so 0 means there was no such file.
    if (FEstado.Atualizacoes.erase(aNome) == 0) return Erro(404, QStringLiteral("Arquivo não encontrado"));
    return Ok({{"mensagem", QStringLiteral("Arquivo removido")}});
  }
  return MetodoNaoPermitido();
}

// The three methods share the ending, which reports the key's state after the change: "definida"
// false without a key, otherwise true with the public half.
TResposta TControle::DoChaveAssinatura(const TRequisicao& aReq) {
  const QByteArray metodo = aReq.Metodo.toUpper();
  QByteArray publica;
  QString erro;
  if (metodo == "PUT") {
    // Extracting the public key doubles as the check of the body, and it runs before the
    // assignment so that a rejected key leaves the current one in use.
    if (!SimAssinatura::ToChavePublica(aReq.Corpo, publica, erro)) return Erro(400, erro);
    FEstado.ChaveAssinatura = aReq.Corpo;
  } else if (metodo == "DELETE") {
    FEstado.ChaveAssinatura.clear();
  } else if (metodo != "GET") {
    return MetodoNaoPermitido();
  }
  if (FEstado.ChaveAssinatura.isEmpty()) return Ok({{"definida", false}});
  // Derived from the stored key because GET arrives here with publica still empty. Only the public
  // part is sent: 32 bytes, or 44 characters in base64.
  SimAssinatura::ToChavePublica(FEstado.ChaveAssinatura, publica, erro);
  return Ok({{"definida", true}, {"publica", QString::fromLatin1(publica.toBase64())}});
}
