"""The store database as the program relies on it: every table, column, key and index, in one place.

Each database kind's script is rendered from these definitions by dialetos.py, so the five scripts cannot
drift apart. Column types are logical:

    INT       whole number
    BOOL      yes/no flag written by the program as a Boolean parameter (0/1)
    NUM       money, quantities, rates and percentages (15 digits, 4 after the point)
    S(n)      text of at most n characters
    TEXTO     long free text (up to 4000 characters on Firebird)
    DATA      calendar date
    HORA      time of day
    DATAHORA  date and time
    BINARIO   binary data (product pictures, JPEG)

Keys are either assigned by the database (auto=True: the importer leaves the key out of the INSERT) or by the
program as the table's highest key + 1 (auto=False). Every synchronized table carries `uuid`, the platform's
identifier of the row, with an index because the importer looks rows up by it.

There are no foreign keys on purpose: the platform sends references by local key and rows arrive register by
register, so a reference may name a row that is not (yet) in this store; the back-office system owns the
integrity of its own tables.
"""

from dataclasses import dataclass, field


@dataclass(frozen=True)
class Tipo:
    nome: str
    tamanho: int = 0


INT = Tipo("INT")
BOOL = Tipo("BOOL")
NUM = Tipo("NUM")
TEXTO = Tipo("TEXTO")
DATA = Tipo("DATA")
HORA = Tipo("HORA")
DATAHORA = Tipo("DATAHORA")
BINARIO = Tipo("BINARIO")


def S(tamanho):
    return Tipo("S", tamanho)


UUID = S(64)

# Marker for a DEFAULT of "now" (date and time of the insert), rendered per database kind.
AGORA = object()


@dataclass
class Coluna:
    nome: str
    tipo: Tipo
    padrao: object = None  # DEFAULT value (None: no default); AGORA for the current date and time
    nota: str = ""


@dataclass
class Tabela:
    nome: str
    chave: str
    auto: bool  # key assigned by the database
    registro: str  # the register that uses the table (for db/README.md)
    colunas: list
    indices: list = field(default_factory=list)  # extra single-column indexes (uuid gets one automatically)

    def coluna(self, nome):
        for c in self.colunas:
            if c.nome == nome:
                return c
        raise KeyError(f"{self.nome}.{nome}")

    @property
    def sincronizada(self):
        return any(c.nome == "uuid" for c in self.colunas)


def C(nome, tipo, padrao=None, nota=""):
    # Flags and amounts get a neutral default so rows written by other programs read sensibly.
    if padrao is None and tipo in (BOOL, NUM):
        padrao = 0
    return Coluna(nome, tipo, padrao, nota)


DIAS = ["segunda", "terca", "quarta", "quinta", "sexta", "sabado", "domingo"]

TABELAS = [
    Tabela("empresas", "emp_001", False, "company (CNPJ read by the validation)", [
        C("emp_001", INT),
        C("emp_002", S(150), nota="company name"),
        C("emp_003", S(150), nota="trade name"),
        C("emp_004", S(20), nota="CNPJ"),
        C("sit_001", INT, 4),
    ]),
    Tabela("unidades", "uni_001", False, "units of measure", [
        C("uni_001", INT),
        C("uni_002", S(60), nota="description"),
        C("uni_003", S(10), nota="abbreviation"),
        C("emp_001", INT, 1),
        C("uuid", UUID),
        C("sit_001", INT, 4),
    ]),
    Tabela("categoria", "cat_001", False, "categories", [
        C("cat_001", INT),
        C("cat_002", S(100), nota="description"),
        C("cat_003", INT, 1),
        C("nao_totaliza_cupom", BOOL),
        C("maximo_opcionais", INT, 0),
        C("minimo_opcionais", INT, 0),
        C("exporta_integracao", BOOL),
        C("ordem_online", INT, 0),
        C("exibe_touch", INT, 1),
        C("exibe_comanda", INT, 1),
        C("nao_fraciona_outra_categoria", INT, 0),
        C("favorito", INT, 0),
        C("emp_001", INT, 1),
        C("uuid", UUID),
        C("arquivo_img", S(500), nota="path of the category picture"),
        C("b_exibir_icone", BOOL),
        C("cor", S(30), nota="colour as $00BBGGRR or a colour name such as clRed"),
        C("sit_001", INT, 4),
    ]),
    Tabela("composicao", "id_composicao", False, "ingredients", [
        C("id_composicao", INT),
        C("descricao", S(100)),
        C("valor_custo", NUM),
        C("estoque", NUM),
        C("estoque_minimo", NUM),
        C("id_empresa", INT, 1),
        C("uuid", UUID),
        C("id_unidade", INT),
        C("id_situacao", INT, 4),
    ]),
    Tabela("desc_tamanho_material", "id_empresa", False, "size names (one row per company)", [
        C("id_empresa", INT),
        C("tamanho_p", S(40)),
        C("tamanho_m", S(40)),
        C("tamanho_g", S(40)),
        C("tamanho_gg", S(40)),
        C("tamanho_extra", S(40)),
        C("uuid", UUID),
    ]),
    Tabela("materiais", "mat_001", False, "products, product pictures", [
        C("mat_001", INT),
        C("mat_004", S(60), nota="product code"),
        C("gtin", S(20)),
        C("cat_001", INT),
        C("mat_003", S(150), nota="product name"),
        C("uni_001", INT),
        C("und_estoque", INT),
        C("conversao", NUM),
        C("sem_taxa_servico", BOOL),
        C("fracionado", BOOL),
        C("b_peso_balanca", BOOL),
        C("b_exporta_peso_balanca", BOOL),
        C("mtp_001", INT, 0, nota="stock control"),
        C("mat_016", NUM, nota="current stock"),
        C("mat_006", NUM, nota="ingredient cost"),
        C("mat_012", NUM, nota="cost"),
        C("mat_018", NUM, nota="profit percentage"),
        C("mat_008", NUM, nota="sale price"),
        C("valor_tam_m_delivery", NUM),
        C("valor_tabela2", NUM),
        C("b_venda_tamanho", BOOL),
        C("valor_tam_p", NUM),
        C("valor_tam_m", NUM),
        C("valor_tam_g", NUM),
        C("valor_tam_gg", NUM),
        C("valor_tam_extra", NUM),
        C("valor_tam_p_delivery", NUM),
        C("valor_tam_g_delivery", NUM),
        C("valor_tam_gg_delivery", NUM),
        C("valor_tam_extra_delivery", NUM),
        C("tamanho_padrao", S(10)),
        C("ncm", S(10)),
        C("cest", S(10)),
        C("orm_codigo", INT, 0),
        C("cfop_consumidor", S(10)),
        C("cst_consumidor", INT),
        C("cso_codigo", INT),
        C("csosn_nfe", S(10)),
        C("pis_codigo_saida", INT),
        C("cof_codigo_saida", INT),
        C("icms", NUM),
        C("cofins", NUM),
        C("pis", NUM),
        C("codigo_anp", S(20)),
        C("descricao_anp", S(100)),
        C("icms_partida", NUM),
        C("porcentagem_glp", NUM),
        C("porcentagem_gnn", NUM),
        C("porcentagem_gni", NUM),
        C("quantidade_tributavel", NUM),
        C("und_tributavel", INT),
        C("base_icms_retido", NUM),
        C("aliquota_icms_retido", NUM),
        C("valor_icms_retido", NUM),
        C("valor_icms_substituto", NUM),
        C("mat_021", INT, nota="printer code"),
        C("imprime_delivery", BOOL),
        C("imprime_vale_produto", INT, 0),
        C("imprime_revisao", INT, 0),
        C("descricao", TEXTO, nota="list of contents"),
        C("modo_preparo", TEXTO),
        C("disponibilidade_por_dia", BOOL),
        C("exporta_integracao", BOOL),
        C("status_integracao", BOOL),
        C("id_produto_vinculado", INT),
        C("qtde_conversao_vinculado", NUM),
        C("tempo_producao", INT, 0, nota="preparation time"),
        C("emp_001", INT, 1),
        C("uuid", UUID),
        C("destaque", INT, 0),
        C("novidade", INT, 0),
        C("tipo_producao", S(1), "P", nota="T third party, P own"),
        C("mat_010", BINARIO, nota="picture (JPEG)"),
        C("sit_001", INT, 4),
    ], indices=["mat_004"]),
    Tabela("materiais_composicao", "id", True, "recipes", [
        C("id", INT),
        C("id_material", INT),
        C("id_empresa", INT, 1),
        C("quantidade", NUM),
        C("id_composicao", INT),
        C("tipo", S(10)),
        C("uuid", UUID),
    ]),
    Tabela("materiais_agenda", "id", True, "availability by day", [
        C("id", INT),
        C("id_produto", INT),
        C("dia_semana", INT),
        C("dia_semana_extenso", S(20)),
        C("hora_inicio", HORA),
        C("hora_fim", HORA),
        C("uuid", UUID),
    ]),
    Tabela("materiais_ticket", "id", True, "print tickets", [
        C("id", INT),
        C("id_produto", INT),
        C("texto", S(500)),
        C("codigo_impressora", INT),
        C("uuid", UUID),
    ]),
    Tabela("impressoras", "id", False, "printers (sent only)", [
        C("id", INT),
        C("nome", S(60)),
        C("impressora", S(200), nota="Windows printer name"),
        C("codigo", INT),
        C("computador", S(60)),
        C("ip", S(45)),
        C("uuid", UUID),
    ]),
    Tabela("mesa", "mes_001", False, "tables", [
        C("mes_001", INT),
        C("mes_002", S(60), nota="description"),
        C("mes_003", INT, nota="table number"),
        C("praca", INT),
        C("emp_001", INT, 1),
        C("uuid", UUID),
        C("sit_001", INT, 4),
    ]),
    Tabela("comanda", "id", True, "turnstile tabs", [
        C("id", INT),
        C("codigo", S(60)),
        C("numero", INT),
        C("uuid", UUID),
    ]),
    Tabela("tipo_justificativa", "id", True, "justification types", [
        C("id", INT),
        C("nome", S(100)),
        C("tipo", S(30)),
        C("uuid", UUID),
        C("status", INT, 1),
    ]),
    Tabela("observacoes", "id", False, "item notes", [
        C("id", INT),
        C("id_categoria", INT),
        C("observacao", S(200)),
        C("uuid", UUID),
    ]),
    Tabela("clientes", "cli_001", False, "customers (sent only)", [
        C("cli_001", INT),
        C("cli_002", S(150), nota="name"),
        C("cli_003", S(150), nota="trade name"),
        C("cli_004", S(20), nota="CNPJ or CPF"),
        C("cli_005", S(20), nota="state registration or RG"),
        C("contribuinte_icms", BOOL),
        C("cep_002", S(10), nota="postcode"),
        C("cep_004", S(150), nota="street"),
        C("cli_008", S(20), nota="number"),
        C("cep_003", S(100), nota="district"),
        C("cidade_desc", S(100)),
        C("uf", S(2)),
        C("cli_009", S(100), nota="address complement"),
        C("cli_012", S(20), nota="phone 1"),
        C("cli_013", S(20), nota="phone 2"),
        C("celular1", S(20)),
        C("email", S(150)),
        C("limite_credito", NUM),
        C("b_limite_fiado", BOOL),
        C("observacao", TEXTO),
        C("bloqueio_delivery", INT, 0),
        C("obs_bloqueio", S(200)),
        C("saldo_atual", NUM),
        C("data_nascimento", DATA),
        C("dat_001_1", DATA, nota="registration date"),
        C("emp_001", INT, 1),
        C("uuid", UUID),
        C("id_online", S(64), nota="the platform's id of the customer"),
        C("sincronizado", INT, 0, nota="1 once the platform accepted the customer"),
        C("sit_001", INT, 4),
    ]),
    Tabela("fornecedor", "id_fornecedor", False, "suppliers (sent only)", [
        C("id_fornecedor", INT),
        C("razao_social", S(150)),
        C("nome_fantasia", S(150)),
        C("cnpj", S(20)),
        C("inscricao_estadual", S(20)),
        C("endereco_cep", S(10)),
        C("endereco_logradouro", S(150)),
        C("endereco_numero", S(20)),
        C("endereco_bairro", S(100)),
        C("endereco_cidade", S(100)),
        C("endereco_uf", S(2)),
        C("codigo_ibge", S(10)),
        C("email", S(150)),
        C("telefone1", S(20)),
        C("nome_contato1", S(100)),
        C("celular1", S(20)),
        C("site", S(150)),
        C("observacoes", TEXTO),
        C("endereco_complemento", S(100)),
        C("tipo_pessoa", S(1), nota="J company, F person"),
        C("id_situacao", INT, 4),
        C("uuid", UUID),
    ]),
    Tabela("usuarios", "usu_001", False, "users", [
        C("usu_001", INT),
        C("usu_002", S(100), nota="name"),
        C("usu_003", S(60), nota="login"),
        C("usu_004", S(100), nota="password"),
        C("b_acesso_caixa", BOOL),
        C("b_cancelamento_mesa", BOOL),
        C("b_transferencia_mesa", BOOL),
        C("b_acesso_clientes", BOOL),
        C("b_acesso_mov_caixa", BOOL),
        C("b_acesso_abertura_caixa", BOOL),
        C("b_alteracao_precou_venda", BOOL),
        C("b_acesso_venda_balcao", BOOL),
        C("b_acesso_venda_mesa", BOOL),
        C("b_acesso_venda_comanda", BOOL),
        C("b_acesso_venda_delivery", BOOL),
        C("b_acesso_venda_touch", BOOL),
        C("b_funcao_entregador", BOOL),
        C("b_funcao_garcom", BOOL),
        C("b_acesso_configuracao", BOOL),
        C("b_cancelamento_delivery", BOOL),
        C("b_acesso_venda_pdv", BOOL),
        C("b_cancelamento_pdv", BOOL),
        C("b_cancelamento_balcao", BOOL),
        C("b_reabrir_mesa_comanda", BOOL),
        C("b_acesso_graficos", BOOL),
        C("b_acesso_relatorios", BOOL),
        C("b_acesso_vendas", BOOL),
        C("b_acesso_cadastros", BOOL),
        C("b_acesso_caixa_atual", BOOL),
        C("b_acesso_financeiro", BOOL),
        C("b_acesso_configuracao_sistema", BOOL),
        C("b_acesso_suporte", BOOL),
        C("b_acesso_estoque", BOOL),
    ] + [C(f"diaria_{d}", NUM) for d in DIAS]
      + [C(f"taxa_casa_{d}", NUM) for d in DIAS]
      + [C(f"valor_saida_{d}", NUM) for d in DIAS] + [
        C("b_agrupar_mesa", BOOL),
        C("b_permite_desconto", BOOL),
        C("b_permite_excluir_pagamento", BOOL),
        C("emp_001", INT, 1),
        C("uuid", UUID),
        C("sit_001", INT, 4),
    ]),
    Tabela("formapgto", "for_001", False, "payment methods", [
        C("for_001", INT),
        C("emp_001", INT, 1),
        C("for_002", S(60), nota="description"),
        C("taxa_cartao", NUM),
        C("b_fiado", BOOL),
        C("gera_fiscal", INT, 0),
        C("bandeira_cartao", S(60)),
        C("prazo_credito", INT, 0),
        C("tef", INT, 0),
        C("indice_tef", INT, -1),
        C("deliverymuch", S(60)),
        C("ifood", S(60)),
        C("exporta_integracao", BOOL),
        C("pix_anotaai", INT, 0),
        C("uuid", UUID),
        C("sfi_codigo", INT, 1, nota="payment kind index of the SAT document"),
        C("nfi_codigo", INT, 1, nota="payment kind index of the NFC-e document"),
        C("forma_padrao", BOOL),
        C("id_conta", INT, nota="account of the store-credit plan"),
        C("sit_001", INT, 4),
    ]),
    Tabela("condicaopagamento", "id_condicaopagamento", False, "payment terms", [
        C("id_condicaopagamento", INT),
        C("descricao", S(60)),
        C("numero_parcelas", INT, 1),
        C("periodicidade", INT, 30),
        C("periodicidade_inicio", INT, 0),
        C("id_empresa", INT, 1),
        C("possui_entrada", BOOL),
        C("uuid", UUID),
        C("id_situacao", INT, 4),
    ]),
    Tabela("opcional", "id_opcional", False, "options", [
        C("id_opcional", INT),
        C("id_empresa", INT, 1),
        C("descricao", S(100)),
        C("valor_custo", NUM),
        C("valor", NUM),
        C("exporta_integracao", BOOL),
        C("uuid", UUID),
        C("id_situacao", INT, 4),
    ]),
    Tabela("opcional_categoria", "id", True, "option categories", [
        C("id", INT),
        C("id_opcional", INT),
        C("id_categoria", INT),
        C("uuid", UUID),
    ]),
    Tabela("opcionais_composicao", "id", True, "option recipes", [
        C("id", INT),
        C("id_opcional", INT),
        C("id_empresa", INT, 1),
        C("quantidade", NUM),
        C("id_composicao", INT),
        C("tipo", S(10)),
        C("uuid", UUID),
    ]),
    Tabela("etapa", "id", False, "order steps", [
        C("id", INT),
        C("titulo", S(100)),
        C("resposta_minima", INT, 0),
        C("resposta_maxima", INT, 1),
        C("minimo_soma_qtde_etapa", INT, 0),
        C("maximo_soma_qtde_etapa", INT, 0),
        C("tipo_resposta", S(20), nota="CHECK or QTDE"),
        C("exibe_delivery", INT, 1),
        C("exibe_salao", INT, 1),
        C("resposta_obrigatoria", BOOL),
        C("uuid", UUID),
        C("tipo", S(10)),
        C("status", INT, 1),
    ]),
    Tabela("etapa_opcoes", "id", True, "step choices", [
        C("id", INT),
        C("tipo", S(10), nota="O option, P product"),
        C("tamanho", S(10)),
        C("titulo", S(100)),
        C("titulo_cozinha", S(100)),
        C("minimo_qtde", INT, 0),
        C("maximo_qtde", INT, 1),
        C("valor_normal", NUM),
        C("valor_etapa", NUM),
        C("exporta_integracao", BOOL),
        C("uuid", UUID),
        C("id_etapa", INT),
        C("id_registro", S(64), nota="key of the option or product"),
        C("status", INT, 1),
    ]),
    Tabela("etapa_produtos", "id", True, "step products", [
        C("id", INT),
        C("id_produto", S(60), nota="product code (materiais.mat_004)"),
        C("ordem", INT, 0),
        C("uuid", UUID),
        C("id_etapa", INT),
        C("status", INT, 1),
    ]),
    Tabela("promocao", "id", True, "promotions", [
        C("id", INT),
        C("nome", S(100)),
        C("pdv", INT, 0),
        C("balcao", INT, 0),
        C("mesa", INT, 0),
        C("comanda", INT, 0),
        C("delivery", INT, 0),
        C("balaio", INT, 0),
        C("data_hora", DATAHORA, AGORA, nota="registration date and time"),
        C("uuid", UUID),
        C("status", INT, 1),
    ]),
    Tabela("promocao_agenda", "id", True, "promotion schedule", [
        C("id", INT),
        C("dia_semana_extenso", S(20)),
        C("dia_semana", INT),
        C("hora_inicio", DATAHORA, nota="time of day on 1899-12-30"),
        C("hora_fim", DATAHORA, nota="time of day on 1899-12-30"),
        C("uuid", UUID),
        C("id_promocao", INT),
    ]),
    Tabela("promocao_produto", "id", True, "promotion products", [
        C("id", INT),
        C("id_produto", INT),
        C("tamanho", S(10)),
        C("produto", S(150)),
        C("uuid", UUID),
        C("id_promocao", INT),
        C("valor", NUM),
    ]),
    Tabela("cupom", "id", True, "coupons", [
        C("id", INT),
        C("nome", S(60)),
        C("descricao", S(200)),
        C("qtde_cliente", INT, 0),
        C("qtde_geral", INT, 0),
        C("qtde_dia", INT, 0),
        C("valor_minimo", NUM),
        C("valor_cupom", NUM),
        C("validade_inicio", DATAHORA),
        C("validade_fim", DATAHORA),
        C("uuid", UUID),
        C("somente_primeira_compra", BOOL),
        C("status", INT, 1),
    ]),
    Tabela("cupom_agenda", "id", True, "coupon schedule", [
        C("id", INT),
        C("id_cupom", INT),
        C("dia_semana", INT),
        C("dia_semana_extenso", S(20)),
        C("hora_inicio", DATAHORA, nota="time of day on 1899-12-30"),
        C("hora_fim", DATAHORA, nota="time of day on 1899-12-30"),
        C("uuid", UUID),
    ]),
]


def tabela(nome):
    for t in TABELAS:
        if t.nome == nome:
            return t
    raise KeyError(nome)


def _verificar():
    """Catches slips in the definitions before any script is written."""
    nomes = set()
    for t in TABELAS:
        assert t.nome not in nomes, t.nome
        nomes.add(t.nome)
        colunas = [c.nome for c in t.colunas]
        assert len(colunas) == len(set(colunas)), f"duplicate column in {t.nome}"
        assert t.chave in colunas, f"{t.nome}: key {t.chave} missing"
        assert t.coluna(t.chave).tipo == INT, f"{t.nome}: key must be an integer"
        for nome in [t.nome] + colunas:
            # Firebird 3 identifiers have at most 31 characters; keep room for prefixes of derived names.
            assert len(nome) <= 31, nome
        for i in t.indices:
            assert i in colunas, f"{t.nome}: index on unknown column {i}"


_verificar()
