#pragma once
// Fixed names shared across the program: the settings file, its sections and keys, and the platform's
// paths. Addresses of servers are never fixed here: they are settings.
#include <QString>

namespace Constantes {

// Settings file in the working directory.
inline const QString ARQUIVO_CONFIG = QStringLiteral("Config.ini");

// Settings sections.
inline const QString SECAO_ZELPO_ONLINE = QStringLiteral("ZELPO_ONLINE");
inline const QString SECAO_CONEXAO = QStringLiteral("CONEXAO");
inline const QString SECAO_PARAMETROS = QStringLiteral("PARAMETROS");

// Keys of "ZELPO_ONLINE".
inline const QString CHAVE_ENVIAR_DADOS = QStringLiteral("ENVIAR_DADOS");
inline const QString CHAVE_RECEBER_DADOS = QStringLiteral("RECEBER_DADOS");
inline const QString CHAVE_INICIAR_AUTOMATICAMENTE = QStringLiteral("INICIAR_AUTOMATICAMENTE");
inline const QString CHAVE_INTERVALO_SINCRONIZACAO = QStringLiteral("INTERVALO_SINCRONIZACAO");
inline const QString CHAVE_QTDE_LOTE = QStringLiteral("QTDE_LOTE");
inline const QString CHAVE_HASH = QStringLiteral("HASH");
inline const QString CHAVE_IDENTIFICACAO = QStringLiteral("IDENTIFICACAO");
inline const QString CHAVE_ENVIADO_EM = QStringLiteral("ENVIADO_EM");
inline const QString CHAVE_RECEBIDO_EM = QStringLiteral("RECEBIDO_EM");
inline const QString CHAVE_AMBIENTE = QStringLiteral("AMBIENTE");
// The platform's base address of each environment, and the internet-check address.
inline const QString CHAVE_URL_LOCAL = QStringLiteral("URL_LOCAL");
inline const QString CHAVE_URL_PRODUCAO = QStringLiteral("URL_PRODUCAO");
inline const QString CHAVE_URL_BETA = QStringLiteral("URL_BETA");
inline const QString CHAVE_URL_DESENVOLVIMENTO = QStringLiteral("URL_DESENVOLVIMENTO");
inline const QString CHAVE_URL_INTERNET = QStringLiteral("URL_INTERNET");
// The update server's base address (ending with "/") and the public key that signs its executables.
inline const QString CHAVE_URL_ATUALIZACAO = QStringLiteral("URL_ATUALIZACAO");
inline const QString CHAVE_CHAVE_ATUALIZACAO = QStringLiteral("CHAVE_ATUALIZACAO");
// The proxy of every request: "host:porta", "DIRETO" (none) or empty (the system's); its user and password
// (the password stored encrypted like HASH).
inline const QString CHAVE_PROXY = QStringLiteral("PROXY");
inline const QString CHAVE_PROXY_USUARIO = QStringLiteral("PROXY_USUARIO");
inline const QString CHAVE_PROXY_SENHA = QStringLiteral("PROXY_SENHA");
// The share (%) of a table's rows a received register may deactivate or delete before it is held; 0 off.
inline const QString CHAVE_LIMITE_ALTERACAO_EM_MASSA = QStringLiteral("LIMITE_ALTERACAO_EM_MASSA");

// Defaults of those keys. The local development server is the only address with a built-in value.
inline const QString PADRAO_AMBIENTE = QStringLiteral("P");
inline const QString PADRAO_URL_LOCAL = QStringLiteral("http://localhost:8888/api");
inline const QString PADRAO_URL_INTERNET = QStringLiteral("https://www.google.com");

// Keys of "PARAMETROS".
inline const QString CHAVE_GRAVAR_LOG_SQL = QStringLiteral("GRAVAR_LOG_SQL");
// The ceiling of the whole "Log" folder in megabytes (0: none): the request logs hold whole answers and
// must not fill the store's disk within their ten days.
inline const QString CHAVE_LIMITE_LOG_MB = QStringLiteral("LIMITE_LOG_MB");
inline constexpr int PADRAO_LIMITE_LOG_MB = 200;

// Where the encryption key of stored values is supplied at deployment.
inline const char* const VARIAVEL_CHAVE_CRIPTOGRAFIA = "MONITORZELPO_CHAVE";
inline const QString ARQUIVO_CHAVE_CRIPTOGRAFIA = QStringLiteral("MonitorZELPO.chave");

// Platform account paths.
inline const QString PATH_EMPRESA_VALIDACAO = QStringLiteral("/empresa/validacao");
inline const QString PATH_DISPOSITIVOS_ADD = QStringLiteral("/dispositivos/add");
inline const QString PATH_DISPOSITIVOS_PAREAMENTO = QStringLiteral("/dispositivos/pareamento");
inline const QString PATH_CARGA_ALTERAR_STATUS = QStringLiteral("/carga/alterar-status");

// Register paths: GET receives, PUT path + "-confirmation" confirms, POST sends.
inline const QString PATH_UNIDADES = QStringLiteral("/unidades");
inline const QString PATH_CATEGORIAS = QStringLiteral("/categorias");
inline const QString PATH_PRODUTOS = QStringLiteral("/produtos");
inline const QString PATH_PRODUTOS_IMAGENS = QStringLiteral("/produtos-imagens");
inline const QString PATH_OPCIONAIS = QStringLiteral("/opcionais");
inline const QString PATH_OPCIONAIS_CATEGORIAS = QStringLiteral("/opcionais-categorias");
inline const QString PATH_OPCIONAIS_FICHA_TECNICA = QStringLiteral("/opcionais-ficha-tecnica");
inline const QString PATH_INGREDIENTES = QStringLiteral("/ingredientes");
inline const QString PATH_FICHA_TECNICA = QStringLiteral("/ficha-tecnica");
inline const QString PATH_DISPONIBILIDADE_DIA = QStringLiteral("/disponibilidade-dia");
inline const QString PATH_TICKETS_IMPRESSAO = QStringLiteral("/tickets-impressao");
inline const QString PATH_TAMANHOS = QStringLiteral("/tamanhos");
inline const QString PATH_MESAS = QStringLiteral("/mesas");
inline const QString PATH_JUSTIFICATIVAS = QStringLiteral("/justificativas");
inline const QString PATH_OBSERVACOES = QStringLiteral("/observacoes");
inline const QString PATH_FORMAS_PAGAMENTO = QStringLiteral("/formas-pagamento");
inline const QString PATH_CONDICOES_PAGAMENTO = QStringLiteral("/condicoes-pagamento");
inline const QString PATH_USUARIOS = QStringLiteral("/usuarios");
inline const QString PATH_CUPONS = QStringLiteral("/cupons");
inline const QString PATH_CUPONS_AGENDA = QStringLiteral("/cupons-agenda");
inline const QString PATH_ETAPAS = QStringLiteral("/etapas");
inline const QString PATH_ETAPAS_OPCAO = QStringLiteral("/etapas-opcao");
inline const QString PATH_ETAPAS_PRODUTO = QStringLiteral("/etapas-produto");
inline const QString PATH_PROMOCOES = QStringLiteral("/promocoes");
inline const QString PATH_PROMOCOES_AGENDA = QStringLiteral("/promocoes-agenda");
inline const QString PATH_PROMOCOES_PRODUTO = QStringLiteral("/promocoes-produto");
inline const QString PATH_COMANDAS_CATRACA = QStringLiteral("/comandas-catraca");
// The one register whose confirmation path is not its path + "-confirmation".
inline const QString PATH_COMANDAS_CONFIRMATION = QStringLiteral("/comandas-confirmation");
inline const QString SUFIXO_CONFIRMATION = QStringLiteral("-confirmation");

// Send-only paths.
inline const QString PATH_CLIENTES = QStringLiteral("/clientes");
inline const QString PATH_FORNECEDORES = QStringLiteral("/fornecedores");
inline const QString PATH_IMPRESSORAS = QStringLiteral("/impressoras");

}  // namespace Constantes
