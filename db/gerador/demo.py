"""The demo store: a pizzeria's back-office data before its first load from the platform.

Keys are written explicitly and densely (1..n), so the rows that the demo platform catalogue creates get
predictable keys (the table's highest key + 1, in the order received). Only a few rows are already known to
the platform (they carry a uuid); the catalogue updates some of them.

Some rows are there to exercise the program's edge cases: customers with unusable names, a customer whose
name holds quotes, a step product whose product code matches no product, a coupon without an end date, a
product with an invalid GTIN, pictures stored as small JPEG files, inactive rows.
"""

import functools

from . import jpeg
from .comum import DIAS_SEMANA, gtin13, hora_no_zero, uuid_de
from .tabelas import DIAS

CNPJ = "12345678000199"

# Pictures stored in materiais.mat_010 (by product code).
IMAGENS = {
    "1001": jpeg.prato(32, (196, 140, 60), (230, 190, 80), (200, 40, 30)),    # mussarela
    "1003": jpeg.prato(32, (196, 140, 60), (220, 60, 40), (90, 140, 60)),     # portuguesa
    "1035": jpeg.garrafa(24, 40, (70, 25, 15), (200, 20, 30)),                # refrigerante cola
}


def _empresas():
    return [dict(emp_001=1, emp_002="Pizzaria Demo Ltda", emp_003="Pizzaria Demo", emp_004=CNPJ, sit_001=4)]


UNIDADES = [  # key, abbreviation, description, situation
    (1, "UN", "Unidade", 4), (2, "KG", "Quilograma", 4), (3, "LT", "Litro", 4), (4, "G", "Grama", 4),
    (5, "ML", "Mililitro", 4), (6, "CX", "Caixa", 3),
]


def _unidades():
    return [dict(uni_001=k, uni_002=d, uni_003=s, emp_001=1, uuid=uuid_de(f"unidades/{k}"), sit_001=sit)
            for k, s, d, sit in UNIDADES]


CATEGORIAS = [  # key, description, colour, picture, situation
    (1, "Pizzas Salgadas", "$000000C0", "C:\\ZELPO\\Imagens\\categoria\\pizzas-salgadas.png", 4),
    (2, "Pizzas Doces", "clMaroon", "C:\\ZELPO\\Imagens\\categoria\\pizzas-doces.png", 4),
    (3, "Esfihas", "$0000A5FF", "", 4),
    (4, "Bebidas", "clBlue", "", 4),
    (5, "Sobremesas", "", "", 4),
    (6, "Porções", "$0000C000", "", 4),
    (7, "Lanches", "clYellow", "", 3),
]


def _categorias():
    linhas = []
    for k, d, cor, img, sit in CATEGORIAS:
        linhas.append(dict(
            cat_001=k, cat_002=d, cat_003=1, nao_totaliza_cupom=0, maximo_opcionais=3 if k in (1, 2) else 0,
            minimo_opcionais=0, exporta_integracao=1, ordem_online=k, exibe_touch=1, exibe_comanda=1,
            nao_fraciona_outra_categoria=1 if k == 2 else 0, favorito=1 if k == 1 else 0, emp_001=1,
            uuid=uuid_de(f"categorias/{k}") if k <= 6 else None, arquivo_img=img, b_exibir_icone=1 if img else 0,
            cor=cor, sit_001=sit))
    return linhas


INGREDIENTES = [  # key, description, unit, cost, stock, minimum
    (1, "Mussarela", 2, 38.9, 12.5, 5), (2, "Calabresa", 2, 29.9, 8, 3), (3, "Presunto", 2, 32.5, 6, 2),
    (4, "Tomate", 2, 7.99, 10, 3), (5, "Cebola", 2, 5.49, 9.75, 2), (6, "Azeitona preta", 2, 42, 2.3, 1),
    (7, "Orégano", 4, 0.06, 500, 100), (8, "Molho de tomate", 2, 12, 15, 5), (9, "Disco de massa", 1, 3.2, 120, 40),
    (10, "Catupiry", 2, 45, 4, 2), (11, "Frango desfiado", 2, 24.9, 5, 2), (12, "Bacon", 2, 39.9, 3.5, 1),
    (13, "Chocolate ao leite", 2, 48, 4, 1), (14, "Banana", 2, 6.5, 6, 2), (15, "Ovo", 1, 0.8, 90, 30),
    (16, "Palmito", 2, 55, 2, 1), (17, "Milho", 2, 12, 3, 1), (18, "Manjericão", 2, 80, 0.4, 0.2),
    (19, "Massa de esfiha", 1, 0.9, 200, 50), (20, "Carne moída", 2, 36, 7, 2),
]


def _composicao():
    return [dict(id_composicao=k, descricao=d, valor_custo=c, estoque=e, estoque_minimo=m, id_empresa=1,
                 id_unidade=u, id_situacao=4) for k, d, u, c, e, m in INGREDIENTES]


def _tamanhos():
    return [dict(id_empresa=1, tamanho_p="Broto", tamanho_m="Média", tamanho_g="Grande", tamanho_gg="Gigante",
                 tamanho_extra="Família")]


def _gtin_errado(dados12):
    """A 13-digit code whose check digit is wrong (the export must leave it out)."""
    return dados12 + str((int(gtin13(dados12)[-1]) + 1) % 10)


def _pontuado(gtin):
    """The code as some stores type it, with dots and a dash."""
    return f"{gtin[:3]}.{gtin[3:7]}.{gtin[7:12]}-{gtin[12:]}"


# Products: code, name, category, base price (large size for pizzas), extra fields.
_PIZZAS_SALGADAS = [
    "Mussarela", "Calabresa", "Portuguesa", "Frango com Catupiry", "Marguerita", "Quatro Queijos", "Bacon",
    "Napolitana", "Palmito", "Atum", "Baiana", "Milho", "Toscana", "Vegetariana", "Lombo Canadense",
    "Peperoni", "Strogonoff", "Caipira", "Alho e Óleo", "da Casa",
]
_PIZZAS_DOCES = ["Chocolate", "Banana com Canela", "Romeu e Julieta", "Prestígio", "Brigadeiro",
                 "Morango com Chocolate", "Doce de Leite", "Confete"]
_ESFIHAS = [("Esfiha de Carne", 5.5), ("Esfiha de Queijo", 5.5), ("Esfiha de Calabresa", 5.5),
            ("Esfiha de Frango", 5.5), ("Esfiha de Escarola", 6), ("Esfiha de Chocolate", 7)]
_BEBIDAS = [  # name, price, GTIN (None: empty), unit
    ("Refrigerante Cola 2L", 14, gtin13("789100000001"), 1),
    ("Refrigerante Guaraná 2L", 12, gtin13("789100000002"), 1),
    ("Refrigerante Cola Lata 350ml", 6, gtin13("789100000003"), 1),
    ("Refrigerante Guaraná Lata 350ml", 6, gtin13("789100000004"), 1),
    ("Suco de Laranja 500ml", 9, gtin13("789100000005"), 1),
    ("Água Mineral 500ml", 4, gtin13("789100000006"), 1),
    ("Água com Gás 500ml", 4.5, gtin13("789100000007"), 1),
    ("Cerveja Pilsen Long Neck 355ml", 9.9, _gtin_errado("789100000008"), 1),
    ("Cerveja Puro Malte Lata 350ml", 7.5, _pontuado(gtin13("789100000009")), 1),
    ("Chá Gelado Limão 450ml", 7, None, 1),
]
_SOBREMESAS = [("Pudim de Leite", 9), ("Mousse de Maracujá", 8), ("Petit Gâteau", 18)]
_PORCOES = [("Batata Frita", 29.9, 1, 0), ("Calabresa Acebolada", 34.9, 1, 0), ("Frango a Passarinho", 59.9, 2, 1)]


def _produto(k, nome, cat, preco, **extra):
    fiscal_bebida = cat == 4
    p = dict(
        mat_001=k, mat_004=str(1000 + k), gtin="", cat_001=cat, mat_003=nome, uni_001=1, und_estoque=1,
        conversao=1, sem_taxa_servico=0, fracionado=0, b_peso_balanca=0, b_exporta_peso_balanca=0,
        mtp_001=1 if fiscal_bebida else 0, mat_016=48 if fiscal_bebida else 0,
        mat_006=round(preco * 0.25, 2), mat_012=round(preco * 0.35, 2), mat_018=185.7, mat_008=preco,
        valor_tabela2=preco, b_venda_tamanho=0, tamanho_padrao="",
        ncm="22021000" if fiscal_bebida else "19059090", cest="0300700" if fiscal_bebida else "",
        orm_codigo=0, cfop_consumidor="5405" if fiscal_bebida else "5102",
        cst_consumidor=60 if fiscal_bebida else None, cso_codigo=500 if fiscal_bebida else 102,
        csosn_nfe="500" if fiscal_bebida else "102", pis_codigo_saida=4 if fiscal_bebida else 49,
        cof_codigo_saida=4 if fiscal_bebida else 49, icms=0 if fiscal_bebida else 3.2, cofins=0 if fiscal_bebida else 3,
        pis=0 if fiscal_bebida else 0.65, codigo_anp="", descricao_anp="", icms_partida=0, porcentagem_glp=0,
        porcentagem_gnn=0, porcentagem_gni=0, quantidade_tributavel=1, und_tributavel=1,
        mat_021=2 if cat in (4, 5) else 1, imprime_delivery=1, imprime_vale_produto=0, imprime_revisao=0,
        descricao="", modo_preparo="", disponibilidade_por_dia=0, exporta_integracao=1, status_integracao=1,
        id_produto_vinculado=0, qtde_conversao_vinculado=0, tempo_producao=5 if fiscal_bebida else 25,
        emp_001=1, destaque=0, novidade=0, tipo_producao="T" if fiscal_bebida else "P", sit_001=4)
    p.update(extra)
    codigo = p["mat_004"]
    if codigo in IMAGENS:
        p["mat_010"] = IMAGENS[codigo]
    return p


def _tamanhos_pizza(g):
    """Prices per size, the large size being g; delivery costs a little more."""
    precos = dict(valor_tam_p=round(g * 0.55, 2), valor_tam_m=round(g * 0.8, 2), valor_tam_g=g,
                  valor_tam_gg=round(g * 1.25, 2), valor_tam_extra=round(g * 1.5, 2))
    precos.update({k + "_delivery": round(v + 3, 2) for k, v in list(precos.items())})
    return dict(b_venda_tamanho=1, tamanho_padrao="G", **precos)


def _materiais():
    linhas = []
    k = 0
    for i, sabor in enumerate(_PIZZAS_SALGADAS):
        k += 1
        preco = 44.9 + (i % 5) * 3
        extra = _tamanhos_pizza(preco)
        extra.update(descricao="Molho de tomate, mussarela e orégano" if i == 0 else f"Pizza de {sabor.lower()}",
                     modo_preparo="Abrir o disco, espalhar o molho, rechear e assar a 300 °C por 8 minutos.",
                     destaque=1 if i < 3 else 0)
        if sabor == "da Casa":
            extra.update(disponibilidade_por_dia=1, novidade=1,
                         descricao='Receita "da casa": calabresa, bacon, catupiry e cebola roxa')
        if k <= 10:
            extra["uuid"] = uuid_de(f"produtos/{k}")
        linhas.append(_produto(k, f"Pizza {sabor}", 1, preco, **extra))
    for i, sabor in enumerate(_PIZZAS_DOCES):
        k += 1
        preco = 42.9 + (i % 3) * 4
        linhas.append(_produto(k, f"Pizza {sabor}", 2, preco, **_tamanhos_pizza(preco)))
    for nome, preco in _ESFIHAS:
        k += 1
        linhas.append(_produto(k, nome, 3, preco, tempo_producao=12))
    for nome, preco, gtin, uni in _BEBIDAS:
        k += 1
        linhas.append(_produto(k, nome, 4, preco, gtin=gtin or "", uni_001=uni,
                               uuid=uuid_de(f"produtos/{k}") if k == 35 else None))
    for nome, preco in _SOBREMESAS:
        k += 1
        linhas.append(_produto(k, nome, 5, preco, tempo_producao=10))
    for nome, preco, uni, peso in _PORCOES:
        k += 1
        linhas.append(_produto(k, nome, 6, preco, uni_001=uni, und_estoque=uni, fracionado=peso,
                               b_peso_balanca=peso, b_exporta_peso_balanca=peso))
    # A very long name: the export cuts the short description at 39 characters.
    linhas[49]["mat_003"] = "Frango a Passarinho com Alho Crocante e Molho da Casa (porção grande)"
    assert len(linhas) == 50
    return linhas


RECEITAS = {  # product key -> [(ingredient, quantity)]
    1: [(9, 1), (8, 0.12), (1, 0.3), (7, 2)],
    2: [(9, 1), (8, 0.12), (1, 0.15), (2, 0.2), (5, 0.05)],
    3: [(9, 1), (8, 0.12), (1, 0.2), (3, 0.12), (15, 2), (5, 0.05), (6, 0.03)],
    4: [(9, 1), (8, 0.12), (11, 0.2), (10, 0.1)],
    5: [(9, 1), (8, 0.12), (1, 0.25), (4, 0.1), (18, 0.01)],
    21: [(9, 1), (13, 0.2)],
    22: [(9, 1), (14, 0.25), (1, 0.1)],
    29: [(19, 1), (20, 0.06)],
}


def _materiais_composicao():
    linhas = []
    for produto, itens in RECEITAS.items():
        for comp, qtde in itens:
            linhas.append(dict(id=len(linhas) + 1, id_material=produto, id_empresa=1, quantidade=qtde,
                               id_composicao=comp, tipo="I"))
    return linhas


def _materiais_agenda():
    # "Pizza da Casa" (key 20) only on Friday, Saturday and Sunday evenings.
    return [dict(id=i + 1, id_produto=20, dia_semana=d, dia_semana_extenso=DIAS_SEMANA[d], hora_inicio="18:00:00",
                 hora_fim="23:30:00") for i, d in enumerate((6, 7, 1))]


def _materiais_ticket():
    return [dict(id=1, id_produto=20, texto="Enviar guardanapos extras e sachês de orégano", codigo_impressora=1),
            dict(id=2, id_produto=42, texto="Servir gelada com copo", codigo_impressora=2)]


def _impressoras():
    return [dict(id=1, nome="Cozinha", impressora="\\\\COZINHA01\\EPSON TM-T20", codigo=1, computador="COZINHA01",
                 ip="192.168.0.21"),
            dict(id=2, nome="Bar", impressora="ELGIN i9", codigo=2, computador="CAIXA01", ip="192.168.0.22"),
            dict(id=3, nome="Caixa", impressora="BEMATECH MP-4200 TH", codigo=3, computador="CAIXA01", ip="")]


def _mesa():
    return [dict(mes_001=k, mes_002=f"Mesa {k:02d}", mes_003=k, praca=1 if k <= 8 else 2, emp_001=1,
                 sit_001=3 if k == 12 else 4) for k in range(1, 13)]


def _comanda():
    return [dict(id=k, codigo=f"C{k:04d}", numero=k) for k in range(1, 6)]


def _tipo_justificativa():
    return [dict(id=1, nome="Cancelamento a pedido do cliente", tipo="CANCELAMENTO", status=1),
            dict(id=2, nome="Produto com defeito", tipo="CANCELAMENTO", status=1),
            dict(id=3, nome="Desconto para funcionário", tipo="DESCONTO", status=1),
            dict(id=4, nome="Cortesia da casa", tipo="DESCONTO", status=0)]


def _observacoes():
    notas = [(1, "Bem assada"), (1, "Sem cebola"), (1, "Cortar em 12 pedaços"), (4, "Bem gelado"),
             (4, "Com gelo e limão"), (6, "Sem sal")]
    return [dict(id=i + 1, id_categoria=c, observacao=o) for i, (c, o) in enumerate(notas)]


def _cliente(k, nome, **extra):
    c = dict(cli_001=k, cli_002=nome, cli_003="", cli_004="", cli_005="", contribuinte_icms=0, cep_002="13560-000",
             cep_004="Rua Episcopal", cli_008=str(100 + k), cep_003="Centro", cidade_desc="São Carlos", uf="SP",
             cli_009="", cli_012="(16) 3372-0000", cli_013="", celular1=f"(16) 99123-{4500 + k:04d}",
             email=f"cliente{k}@example.com", limite_credito=0, b_limite_fiado=0, observacao="",
             bloqueio_delivery=0, obs_bloqueio="", saldo_atual=0, data_nascimento=None,
             dat_001_1=f"2024-{(k % 12) + 1:02d}-15", emp_001=1, sincronizado=0, sit_001=4)
    c.update(extra)
    return c


def _clientes():
    return [
        _cliente(1, "Maria da Silva", cli_004="123.456.789-09", cli_005="12.345.678-9", data_nascimento="1990-09-07"),
        _cliente(2, "João Pereira Santos", cli_004="987.654.321-00", data_nascimento="1985-02-28"),
        _cliente(3, "Restaurante Bom Sabor Ltda", cli_003="Bom Sabor", cli_004="11.222.333/0001-81",
                 cli_005="123.456.789.110", contribuinte_icms=1, limite_credito=1500, b_limite_fiado=1),
        _cliente(4, "Érica Souza", cli_009="Apto 42, bloco B"),
        _cliente(5, "3 Irmãos Comércio de Alimentos", cli_004="44.555.666/0001-10"),
        _cliente(6, "-Cliente balcão", celular1=""),
        _cliente(7, ""),                       # unusable names: not sent
        _cliente(8, "   "),
        _cliente(9, "#Cliente teste"),
        _cliente(10, "*APAGAR*"),
        _cliente(11, None),                    # no name at all: not even selected
        _cliente(12, "Ana Beatriz Oliveira", bloqueio_delivery=1, obs_bloqueio="Endereço não localizado duas vezes"),
        _cliente(13, "Carlos Eduardo Lima", limite_credito=200, saldo_atual=-35.5, b_limite_fiado=1,
                 observacao="Paga o fiado todo dia 10.\nPrefere entrega pelo portão lateral."),
        _cliente(14, "José D'Ávila", cep_004="Av. São Carlos/Trecho B"),
        _cliente(15, 'Cantina "Sabor & Cia"', cli_004="55.666.777/0001-99", sit_001=3),
    ]


def _fornecedor():
    base = dict(endereco_cep="13560-000", endereco_logradouro="Rodovia SP-310, km 230", endereco_numero="s/n",
                endereco_bairro="Distrito Industrial", endereco_cidade="São Carlos", endereco_uf="SP",
                codigo_ibge="3548906", site="", observacoes="", endereco_complemento="", id_situacao=4)
    return [
        dict(base, id_fornecedor=1, razao_social="Laticínios Serra Azul Ltda", nome_fantasia="Serra Azul",
             cnpj="22.333.444/0001-05", inscricao_estadual="637.123.456.111", email="vendas@serraazul.example.com",
             telefone1="(16) 3361-1000", nome_contato1="Roberta", celular1="(16) 99700-1000", tipo_pessoa="J"),
        dict(base, id_fornecedor=2, razao_social="Distribuidora de Bebidas Rio Claro Ltda", nome_fantasia="DBRC",
             cnpj="33.444.555/0001-60", inscricao_estadual="587.654.321.000", email="pedidos@dbrc.example.com",
             telefone1="(19) 3533-2000", nome_contato1="Marcos", celular1="(19) 99800-2000", tipo_pessoa="J",
             site="www.dbrc.example.com"),
        dict(base, id_fornecedor=3, razao_social="Hortifruti do Zé", nome_fantasia="Zé da Horta",
             cnpj="321.654.987-00", inscricao_estadual="", email="", telefone1="", nome_contato1="José",
             celular1="(16) 99100-3000", tipo_pessoa="F", observacoes="Entrega às terças e sextas"),
        dict(base, id_fornecedor=4, razao_social="Embalagens Ponto Certo", nome_fantasia="", cnpj="",
             inscricao_estadual="", email="", telefone1="", nome_contato1="", celular1="", tipo_pessoa="",
             id_situacao=3),
    ]


_PERMISSOES = [
    "b_acesso_caixa", "b_cancelamento_mesa", "b_transferencia_mesa", "b_acesso_clientes", "b_acesso_mov_caixa",
    "b_acesso_abertura_caixa", "b_alteracao_precou_venda", "b_acesso_venda_balcao", "b_acesso_venda_mesa",
    "b_acesso_venda_comanda", "b_acesso_venda_delivery", "b_acesso_venda_touch", "b_acesso_configuracao",
    "b_cancelamento_delivery", "b_acesso_venda_pdv", "b_cancelamento_pdv", "b_cancelamento_balcao",
    "b_reabrir_mesa_comanda", "b_acesso_graficos", "b_acesso_relatorios", "b_acesso_vendas", "b_acesso_cadastros",
    "b_acesso_caixa_atual", "b_acesso_financeiro", "b_acesso_configuracao_sistema", "b_acesso_suporte",
    "b_acesso_estoque", "b_agrupar_mesa", "b_permite_desconto", "b_permite_excluir_pagamento",
]


def _usuario(k, nome, login, senha, permissoes, diaria=0, taxa=0, saida=0, **extra):
    u = dict(usu_001=k, usu_002=nome, usu_003=login, usu_004=senha, b_funcao_garcom=0, b_funcao_entregador=0)
    u.update({p: 1 if (permissoes == "todas" or p in permissoes) else 0 for p in _PERMISSOES})
    for i, d in enumerate(DIAS):
        fim_de_semana = d in ("sabado", "domingo")
        u[f"diaria_{d}"] = round(diaria * (1.5 if fim_de_semana else 1), 2)
        u[f"taxa_casa_{d}"] = taxa
        u[f"valor_saida_{d}"] = round(saida + (1 if fim_de_semana else 0), 2) if saida else 0
    u.update(emp_001=1, sit_001=4)
    u.update(extra)
    return u


def _usuarios():
    venda = ["b_acesso_venda_balcao", "b_acesso_venda_mesa", "b_acesso_venda_comanda", "b_acesso_venda_touch"]
    return [
        _usuario(1, "Administrador", "admin", "demo1234", "todas"),
        _usuario(2, "Carla Mendes", "carla", "carla2024", venda + ["b_agrupar_mesa", "b_acesso_clientes"],
                 diaria=80, taxa=10, b_funcao_garcom=1),
        _usuario(3, "Pedro Alves", "pedro.caixa", "pedro#77", venda + [
            "b_acesso_caixa", "b_acesso_abertura_caixa", "b_acesso_mov_caixa", "b_acesso_venda_pdv",
            "b_acesso_venda_delivery", "b_cancelamento_pdv", "b_cancelamento_balcao", "b_permite_desconto",
            "b_acesso_caixa_atual", "b_acesso_vendas"], diaria=95),
        _usuario(4, "Lucas Rocha", "lucas", "entrega1", ["b_acesso_venda_delivery"], diaria=50, saida=5,
                 b_funcao_entregador=1),
        _usuario(5, "Antigo Funcionário", "antigo", "antigo", venda, sit_001=3),
    ]


FORMAS_PAGAMENTO = [  # key, description, SAT index, NFC-e index, extra
    (1, "Dinheiro", 1, 1, dict(forma_padrao=1)),
    (2, "Cartão de Crédito", 3, 3, dict(taxa_cartao=3.49, bandeira_cartao="VISA/MASTER", prazo_credito=30, tef=1,
                                        indice_tef=0, gera_fiscal=1)),
    (3, "Cartão de Débito", 4, 4, dict(taxa_cartao=1.39, bandeira_cartao="ELO", prazo_credito=1, tef=1,
                                       indice_tef=1, gera_fiscal=1)),
    (4, "PIX", 13, 13, dict(pix_anotaai=1, ifood="PIX", gera_fiscal=1)),
    (5, "Vale Refeição", 7, 7, dict(taxa_cartao=5.5, bandeira_cartao="VR")),
    (6, "Crediário", 5, 5, dict(b_fiado=1, id_conta=12)),
    (7, "Outros", 10, 0, dict(sit_001=3)),
]


def _formapgto():
    linhas = []
    for k, d, sat, nfce, extra in FORMAS_PAGAMENTO:
        f = dict(for_001=k, emp_001=1, for_002=d, taxa_cartao=0, b_fiado=0, gera_fiscal=0, bandeira_cartao="",
                 prazo_credito=0, tef=0, indice_tef=-1, deliverymuch="", ifood="", exporta_integracao=1,
                 pix_anotaai=0, sfi_codigo=sat, nfi_codigo=nfce, forma_padrao=0, id_conta=None, sit_001=4)
        f.update(extra)
        linhas.append(f)
    return linhas


def _condicaopagamento():
    return [dict(id_condicaopagamento=1, descricao="À vista", numero_parcelas=1, periodicidade=0,
                 periodicidade_inicio=0, id_empresa=1, possui_entrada=1, id_situacao=4),
            dict(id_condicaopagamento=2, descricao="30/60 dias", numero_parcelas=2, periodicidade=30,
                 periodicidade_inicio=30, id_empresa=1, possui_entrada=0, id_situacao=4),
            dict(id_condicaopagamento=3, descricao="Entrada + 2x", numero_parcelas=3, periodicidade=30,
                 periodicidade_inicio=0, id_empresa=1, possui_entrada=1, id_situacao=3)]


OPCIONAIS = [  # key, description, price, cost
    (1, "Borda de Catupiry", 8, 3.2), (2, "Borda de Cheddar", 8, 3), (3, "Borda de Chocolate", 9, 3.5),
    (4, "Queijo extra", 6, 2.4), (5, "Bacon extra", 7, 2.8), (6, "Sem cebola", 0, 0), (7, "Azeitona extra", 3, 1),
]


def _opcional():
    return [dict(id_opcional=k, id_empresa=1, descricao=d, valor_custo=c, valor=v, exporta_integracao=1,
                 id_situacao=4) for k, d, v, c in OPCIONAIS]


def _opcional_categoria():
    pares = [(1, 1), (2, 1), (4, 1), (5, 1), (6, 1), (7, 1), (3, 2), (4, 3)]
    return [dict(id=i + 1, id_opcional=o, id_categoria=c) for i, (o, c) in enumerate(pares)]


def _opcionais_composicao():
    itens = [(1, 10, 0.08), (2, 1, 0.08), (4, 1, 0.1), (5, 12, 0.05), (7, 6, 0.03)]
    return [dict(id=i + 1, id_opcional=o, id_empresa=1, quantidade=q, id_composicao=c, tipo="I")
            for i, (o, c, q) in enumerate(itens)]


def _etapa():
    return [dict(id=1, titulo="Escolha a borda", resposta_minima=0, resposta_maxima=1, minimo_soma_qtde_etapa=0,
                 maximo_soma_qtde_etapa=1, tipo_resposta="CHECK", exibe_delivery=1, exibe_salao=1,
                 resposta_obrigatoria=0, tipo="P", status=1),
            dict(id=2, titulo="Escolha o segundo sabor", resposta_minima=0, resposta_maxima=1,
                 minimo_soma_qtde_etapa=0, maximo_soma_qtde_etapa=1, tipo_resposta="QTDE", exibe_delivery=1,
                 exibe_salao=1, resposta_obrigatoria=0, tipo="P", status=1),
            dict(id=3, titulo="Escolha a bebida do combo", resposta_minima=1, resposta_maxima=1,
                 minimo_soma_qtde_etapa=1, maximo_soma_qtde_etapa=1, tipo_resposta="CHECK", exibe_delivery=1,
                 exibe_salao=0, resposta_obrigatoria=1, tipo="B", status=0)]


def _etapa_opcoes():
    op = [  # step, type, record, title, price in the step
        (1, "O", "1", "Borda de Catupiry", 8), (1, "O", "2", "Borda de Cheddar", 8), (1, "O", "3", "Borda de Chocolate", 9),
        (2, "P", "1", "Meia Mussarela", 0), (2, "P", "2", "Meia Calabresa", 0), (2, "P", "5", "Meia Marguerita", 2),
        (3, "P", "35", "Refrigerante Cola 2L", 0), (3, "P", "36", "Refrigerante Guaraná 2L", 0),
    ]
    return [dict(id=i + 1, tipo=t, tamanho="G" if t == "P" and e == 2 else "", titulo=ti, titulo_cozinha=ti.upper(),
                 minimo_qtde=0, maximo_qtde=1, valor_normal=v, valor_etapa=v, exporta_integracao=1, id_etapa=e,
                 id_registro=r, status=1) for i, (e, t, r, ti, v) in enumerate(op)]


def _etapa_produtos():
    pares = [(1, "1001"), (1, "1002"), (1, "1003"), (1, "1004"), (1, "1005"), (1, "1006"), (2, "1001"),
             (2, "1002"), (3, "9999")]  # 9999: no product has this code
    return [dict(id=i + 1, id_produto=p, ordem=i + 1, id_etapa=e, status=1) for i, (e, p) in enumerate(pares)]


def _promocao():
    return [dict(id=1, nome="Terça em Dobro", pdv=1, balcao=1, delivery=1, mesa=1, comanda=0, balaio=0,
                 data_hora="2025-11-03 09:15:00", status=1),
            dict(id=2, nome="Combo Família", pdv=1, balcao=1, delivery=1, mesa=0, comanda=0, balaio=1,
                 data_hora="2024-03-05 18:30:00", status=1),
            dict(id=3, nome="Promo Verão", pdv=1, balcao=0, delivery=1, mesa=0, comanda=0, balaio=0,
                 data_hora="2025-01-10 10:00:00", status=0)]


def _promocao_agenda():
    itens = [(1, 3, "18:00:00", "23:59:00"), (2, 6, "18:00:00", "23:30:00"), (2, 7, "18:00:00", "23:30:00"),
             (2, 1, "11:00:00", "23:30:00")]
    return [dict(id=i + 1, dia_semana_extenso=DIAS_SEMANA[d], dia_semana=d, hora_inicio=hora_no_zero(a),
                 hora_fim=hora_no_zero(b), id_promocao=p) for i, (p, d, a, b) in enumerate(itens)]


def _promocao_produto():
    itens = [(1, 1, "G", "Pizza Mussarela", 39.9), (1, 2, "G", "Pizza Calabresa", 39.9),
             (2, 20, "GG", "Pizza da Casa", 69.9)]
    return [dict(id=i + 1, id_produto=pr, tamanho=t, produto=n, id_promocao=p, valor=v)
            for i, (p, pr, t, n, v) in enumerate(itens)]


def _cupom():
    return [dict(id=1, nome="BEMVINDO10", descricao="R$ 10 de desconto na primeira compra", qtde_cliente=1,
                 qtde_geral=500, qtde_dia=50, valor_minimo=50, valor_cupom=10, validade_inicio="2025-01-01 00:00:00",
                 validade_fim="2026-12-31 23:59:59", somente_primeira_compra=1, status=4),
            dict(id=2, nome="PIZZA5", descricao="R$ 5 em qualquer pizza", qtde_cliente=3, qtde_geral=100, qtde_dia=20,
                 valor_minimo=40, valor_cupom=5, validade_inicio="2024-06-01 00:00:00",
                 validade_fim="2024-12-31 23:59:59", somente_primeira_compra=0, status=3),
            dict(id=3, nome="FRETEGRATIS", descricao="Entrega grátis acima de R$ 80", qtde_cliente=0, qtde_geral=0,
                 qtde_dia=0, valor_minimo=80, valor_cupom=7.5, validade_inicio="2025-06-01 00:00:00",
                 validade_fim=None, somente_primeira_compra=0, status=4)]


def _cupom_agenda():
    itens = [(1, d, "00:00:00", "23:59:00") for d in range(1, 8)] + [(3, 2, "18:00:00", "22:00:00")]
    return [dict(id=i + 1, id_cupom=c, dia_semana=d, dia_semana_extenso=DIAS_SEMANA[d], hora_inicio=hora_no_zero(a),
                 hora_fim=hora_no_zero(b)) for i, (c, d, a, b) in enumerate(itens)]


@functools.lru_cache(maxsize=None)
def linhas():
    """Rows of every table of the demo store, by table name."""
    return {
        "empresas": _empresas(),
        "unidades": _unidades(),
        "categoria": _categorias(),
        "composicao": _composicao(),
        "desc_tamanho_material": _tamanhos(),
        "materiais": _materiais(),
        "materiais_composicao": _materiais_composicao(),
        "materiais_agenda": _materiais_agenda(),
        "materiais_ticket": _materiais_ticket(),
        "impressoras": _impressoras(),
        "mesa": _mesa(),
        "comanda": _comanda(),
        "tipo_justificativa": _tipo_justificativa(),
        "observacoes": _observacoes(),
        "clientes": _clientes(),
        "fornecedor": _fornecedor(),
        "usuarios": _usuarios(),
        "formapgto": _formapgto(),
        "condicaopagamento": _condicaopagamento(),
        "opcional": _opcional(),
        "opcional_categoria": _opcional_categoria(),
        "opcionais_composicao": _opcionais_composicao(),
        "etapa": _etapa(),
        "etapa_opcoes": _etapa_opcoes(),
        "etapa_produtos": _etapa_produtos(),
        "promocao": _promocao(),
        "promocao_agenda": _promocao_agenda(),
        "promocao_produto": _promocao_produto(),
        "cupom": _cupom(),
        "cupom_agenda": _cupom_agenda(),
    }


def chave_maxima(nome_tabela):
    """Highest key of a table in the demo store (0 when empty): new rows continue from there."""
    from .tabelas import tabela
    t = tabela(nome_tabela)
    return max((l[t.chave] for l in linhas().get(nome_tabela, [])), default=0)
