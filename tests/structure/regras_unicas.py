#!/usr/bin/env python3
"""Rules written once, found from the code: every member of each is enumerated from the source tree and
must go through the one place that holds the rule.

- dinheiro: every call of a rounding routine where amounts are computed, stored or written (the fiscal
  builders and writers, the sales, the registers, the window kit) goes through the one money rounding
  (platform/core/ArredondamentoEscrito.h), unless it is listed below with why it is no amount.
- dinheiro_produto: every product or quotient of the money type (Currency's `*` and `/`, which round half to
  even at four places) on an amount is written by the one rule (ProdutoComoEscrito, TotalComoEscrito,
  QuocienteComoEscrito), unless one factor is a whole number (the product is exact) or it is listed below
  with why it is no amount.
- dinheiro_exibido: every formatting of an amount (TKdBase::FormatarValor, the report masks and each
  file's own wrapper of them) formats a value already computed, never a product or quotient written in
  its argument; a double formatted (the base helper's own binary rounding) is listed with why.
- total_de_item: every writer of a row whose quantity times price the program totals in SQL (the tables
  found from the guarded product below) checks that product first by the one limit
  (platform/core/TotalDeItem.h), unless listed with why.
- produto_sql: every SQL text that multiplies a quantity by a price is written by the guarded product
  (database/schema/ProdutoSQL.h), never as a bare 8-place product the engine overflows on.
- cnpj_cpf: every writer that chooses between a CNPJ and a CPF element does it by one of the two length
  rules of platform/util/DocumentosBR.h (zero-filled: DocumentoDeCPF; as it stands: ElementoCNPJouCPF /
  DocumentoEscritoComoCNPJ), never by a length or state of its own.

Usage: regras_unicas.py RAIZ [--listar] | --autoteste
"""
import os
import re
import sys
import tempfile

# ---------------------------------------------------------------------------------------------------------
# Money rounding.

PASTAS_DINHEIRO = ["fiscal", "sales", "registers", "nfe", "cte", "mdfe", "dfe", "platform/dfeutil", "app/ui"]
# Rounding routines other than the one rule: the base helper's binary rounding and its divisions, the
# half-even conversion of a double, integer rounding of a scaled double.
ROTINAS = re.compile(
    r"TKdBase::(?:Arredondar|Dividir|DividirParcelas)\s*\(|Currency::fromDouble\s*\(|"
    r"\bl?lround\s*\([^;]*Escala|\bnearbyintl?\s*\("
)
# The one rule and the names that only forward to it (checked below to forward).
REGRA = re.compile(
    r"\b(?:ArredondarComoEscrito|ProdutoComoEscrito|TotalComoEscrito|QuocienteComoEscrito|"
    r"ArredondarRealComoEscrito)\s*\("
)
REPASSES = {
    # caixa::Arredondar is the checkout's name for the rule.
    ("sales/RegrasCaixa.cpp", "Currency Arredondar(int casas, Currency valor)"): "ArredondarComoEscrito",
    # An amount is shown as it is stored: the base helper's text of the money type rounds by the rule.
    ("app/base/KdBase.cpp", "QString TKdBase::FormatarValor(uint8_t casas, bool milhar, Currency valor)"):
        "ArredondarComoEscrito",
}
# Calls of a rounding routine that round no amount, each with its reason.
DECLARADOS = {
    ("app/ui/KdInput.cpp", "TKdBase::Arredondar"): "the value box shows the base helper's text and stores "
    "the value it shows (the helper's own caller)",
    ("app/ui/KdInput.cpp", "Currency::fromDouble"): "a number typed in the box, read as it was typed",
    ("nfe/model/McNFeXmlReader.cpp", "Currency::fromDouble"): "a decimal read from a document",
    ("nfe/services/eventos/McNFeRetEnvEvento.cpp", "Currency::fromDouble"): "a decimal read from an answer",
    ("dfe/xml/McXmlCampos.cpp", "Currency::fromDouble"): "a decimal read from a document",
    ("registers/importacao/ImportNFLeitura.cpp", "lround"): "a decimal read from an imported document",
    ("registers/ui/KdEtiqueta.cpp", "TKdBase::Dividir"): "a label's layout in points, no amount",
    ("nfe/danfe/McDFeDANFeReport.cpp", "Currency::fromDouble"): "the item's written discount given back as the "
    "money it was (the print's value hook hands it as a double)",
}


def fontes(raiz, pastas):
    for pasta in pastas:
        base = os.path.join(raiz, pasta)
        for d, _, arquivos in os.walk(base):
            for a in sorted(arquivos):
                if a.endswith((".cpp", ".h")):
                    caminho = os.path.join(d, a)
                    yield os.path.relpath(caminho, raiz), open(caminho, encoding="utf-8").read()


def sem_comentarios(texto):
    return re.sub(r"//[^\n]*", "", texto)


def checar_dinheiro(raiz, listar=False):
    erros, membros = [], []
    for rel, texto in fontes(raiz, PASTAS_DINHEIRO):
        codigo = sem_comentarios(texto)
        for n, linha in enumerate(codigo.split("\n"), 1):
            for m in ROTINAS.finditer(linha):
                nome = re.sub(r"\s*\($", "", m.group(0)).split("(")[0].strip()
                chave = next((k for k in DECLARADOS if k[0] == rel and k[1] in nome), None)
                if chave:
                    membros.append(f"{rel}:{n}: {nome} (declarado: {DECLARADOS[chave]})")
                else:
                    erros.append(f"{rel}:{n}: {nome} arredonda fora da regra única do dinheiro")
            for m in REGRA.finditer(linha):
                membros.append(f"{rel}:{n}: {m.group(0)[:-1].strip()}")
            if re.search(r"\bcaixa::Arredondar\s*\(|\bArredondar\s*\(\s*\d", linha) and "TKdBase::" not in linha:
                membros.append(f"{rel}:{n}: caixa::Arredondar")
    for (rel, assinatura), alvo in REPASSES.items():
        caminho = os.path.join(raiz, rel)
        texto = open(caminho, encoding="utf-8").read() if os.path.exists(caminho) else ""
        i = texto.find(assinatura)
        corpo = ""
        if i >= 0:
            # The whole body, up to its own closing brace.
            j, nivel = texto.find("{", i), 0
            for k in range(j, len(texto)):
                nivel += {"{": 1, "}": -1}.get(texto[k], 0)
                if nivel == 0:
                    corpo = texto[i:k]
                    break
        if alvo not in corpo:
            erros.append(f"{rel}: {assinatura} não repassa a {alvo}")
    return erros, membros


# ---------------------------------------------------------------------------------------------------------
# Products and quotients of the money type, and formatted amounts.

PASTAS_MOEDA = ["fiscal", "sales", "registers", "nfe", "cte", "mdfe", "dfe", "dfe_reports", "platform/dfeutil",
                "platform/report", "app", "shell", "devices"]
# A factor as the code writes it: a name with its calls and members, or a parenthesised expression.
_ATOMO = (r"(?:[A-Za-z_][\w:]*(?:\((?:[^()]|\([^()]*\))*\))?(?:(?:\.|->)[A-Za-z_]\w*(?:\((?:[^()]|\([^()]*\))*\))?)*|"
          r"\((?:[^()]|\([^()]*\))*\))")
OPERACAO = re.compile(r"(?<![\w)\]])(\*?" + _ATOMO + r")\s*([*/]=?)\s*(\*?" + _ATOMO + r")(\s*[=;,)]?)")
# What reads as money wherever it is written: a field read as currency, the windows' money readers.
MOEDA_SEMPRE = re.compile(r"\.AsCurrency\(\)$|^\*?(?:LerMoeda|Moeda|moeda|lerValor)\(|^Currency::from|^Currency\(")
# A whole-number factor keeps the product exact.
INTEIRO = re.compile(r"^Currency\(\s*-?\d+\s*\)$|^\d+$")
TIPOS_DECLARACAO = re.compile(r"^(?:auto|char|int|bool|void|const|double|float|Currency|(?:\w+::)*[A-Z]\w*|\w+::)$")
# Products and quotients of money that are no amount, each with its reason.
PRODUTOS_DECLARADOS = {
    ("app/ui/Calculadora.cpp", "m_visor / Currency(100)"): "the calculator's own percent key, its arithmetic "
    "shown as the user's own (nothing stored, printed or sent)",
}


def _sem_textos(texto):
    texto = re.sub(r"//[^\n]*", "", texto)
    return re.sub(r'"(?:[^"\\\n]|\\.)*"', '""', texto)


def _membros_moeda(raiz):
    """Names of members and variables the code declares as Currency, over the whole tree."""
    nomes = set()
    for _, texto in fontes(raiz, PASTAS_MOEDA + ["platform/core", "database"]):
        for decl in re.finditer(r"\bCurrency\s+([^;(){}]*);", _sem_textos(texto)):
            for parte in _virgulas(decl.group(1)):
                m = re.match(r"\s*&?\s*([A-Za-z_]\w*)", parte)
                if m:
                    nomes.add(m.group(1))
    return nomes


def _virgulas(texto):
    partes, nivel, atual = [], 0, ""
    for ch in texto:
        if ch in "([{":
            nivel += 1
        elif ch in ")]}":
            nivel -= 1
        if ch == "," and nivel == 0:
            partes.append(atual)
            atual = ""
        else:
            atual += ch
    partes.append(atual)
    return partes


def _locais_moeda(codigo):
    nomes = set(re.findall(r"\bCurrency\s*&?\s+([A-Za-z_]\w*)", codigo))
    for decl in re.finditer(r"\bCurrency\s+([^;(){}]*);", codigo):
        for parte in _virgulas(decl.group(1)):
            m = re.match(r"\s*&?\s*([A-Za-z_]\w*)", parte)
            if m:
                nomes.add(m.group(1))
    for decl in re.finditer(r"\bconst\s+Currency\s+([^;]*);", codigo):
        for parte in _virgulas(decl.group(1)):
            m = re.match(r"\s*([A-Za-z_]\w*)\s*=", parte)
            if m:
                nomes.add(m.group(1))
    return nomes


def _moeda(atomo, locais, membros):
    a = atomo.strip().lstrip("*")
    if MOEDA_SEMPRE.search(a):
        return True
    if re.fullmatch(r"[A-Za-z_]\w*", a):
        return a in locais
    m = re.search(r"(?:\.|->)([A-Za-z_]\w*)$", a)
    return bool(m) and m.group(1) in membros


def checar_dinheiro_produto(raiz, listar=False):
    erros, membros = [], []
    nomes = _membros_moeda(raiz)
    for rel, texto in fontes(raiz, PASTAS_MOEDA):
        codigo = _sem_textos(texto)
        locais = _locais_moeda(codigo)
        for n, linha in enumerate(codigo.split("\n"), 1):
            if re.match(r"\s*#", linha):
                continue
            for m in OPERACAO.finditer(linha):
                a, op, b, depois = m.group(1), m.group(2), m.group(3), m.group(4)
                # A pointer declared ("TQuery* q;", "Currency* v)") is no product.
                if op == "*" and TIPOS_DECLARACAO.match(a.strip()) and re.fullmatch(r"\w+", b) and depois.strip():
                    continue
                if not (_moeda(a, locais, nomes) or _moeda(b, locais, nomes)):
                    continue
                expr = f"{a.strip()} {op} {b.strip()}"
                if op.startswith("*") and (INTEIRO.match(a.strip()) or INTEIRO.match(b.strip())):
                    membros.append(f"{rel}:{n}: {expr} (exato: fator inteiro)")
                elif (rel, expr) in PRODUTOS_DECLARADOS:
                    membros.append(f"{rel}:{n}: {expr} (declarado: {PRODUTOS_DECLARADOS[(rel, expr)]})")
                else:
                    erros.append(f"{rel}:{n}: {expr} multiplica ou divide dinheiro fora da regra única")
    return erros, membros


# The amount formatters and their argument that carries the value (0-based).
FORMATADORES = {"TKdBase::FormatarValor": 2, "FormatarMascara": 0, "relatorio::FormatarMascara": 0}
# A formatted double: the base helper's binary half-to-even text, for numbers that are not an amount
# compared with a stored one. Each with its reason.
REAIS_DECLARADOS = {
    ("sales/ui/UnitCaixa.cpp", "peso"): "the scale's weight put in the code box, a quantity read from a device",
    ("fiscal/nfe_editor/ui/UnitNF_Outros.cpp", "static_cast<double>(v)"): "the taxable unit value at ten "
    "places, already rounded once by QuocienteComoEscrito",
    ("platform/report/Formatacao.cpp", "static_cast<long double>(valor.toDouble())"): "a report field the "
    "engine hands as a double (a computed column), shown by its mask",
    ("nfe/danfe/DANFeLayout.h", "static_cast<long double>(v)"): "a document's written amount the print's "
    "field hands as a double, already at its places",
    ("nfe/danfe/McDFeDANFeReport.cpp", "static_cast<long double>(valor)"): "a document's written amount the "
    "print's field hands as a double, already at its places",
    ("nfe/danfe/McNFeDANFCeFortesFr.cpp", "static_cast<long double>(desconto)"): "the item's written discount "
    "the print's hook hands as a double, already at its places",
    ("dfe_reports/mdfe/DAMDFeLayout.cpp", "static_cast<long double>(valor)"): "a document's written number "
    "the print's field hands as a double, already at its places",
    ("dfe_reports/cte/McCTeDAEventoRLRetrato.cpp", "static_cast<long double>(valor)"): "an event's written "
    "number the print's field hands as a double, already at its places",
    ("dfe_reports/cte/McCTeDACTeRLRetratoA5.cpp", "static_cast<long double>(n)"): "a whole number (a count, "
    "a code) written with leading zeros",
    ("dfe_reports/cte/McCTeDACTeRLRetratoA5.cpp", "static_cast<long double>(ide.CFOP)"): "the CFOP, a whole "
    "number",
    ("dfe_reports/cte/McCTeDACTeRLRetratoA5.cpp", "static_cast<long double>(a.nMinu)"): "the waybill "
    "number, a whole number",
    ("registers/ui/UnitReportProdutos.cpp", "soma"): "the stock's worth, a sum of products beyond money's "
    "range for the largest stocks, summed in the widest real type so that no row stops the print",
}


def _chamadas(linha, nome):
    """The argument lists of each call of nome in the line."""
    for m in re.finditer(r"(?<![\w:.>])" + re.escape(nome) + r"\s*\(", linha):
        i, nivel, inicio = m.end(), 1, m.end()
        while i < len(linha) and nivel:
            nivel += {"(": 1, ")": -1}.get(linha[i], 0)
            i += 1
        yield _virgulas(linha[inicio : i - 1]) if nivel == 0 else None


def checar_dinheiro_exibido(raiz, listar=False):
    erros, membros = [], []
    for rel, texto in fontes(raiz, PASTAS_MOEDA + ["platform/core"]):
        codigo = _sem_textos(texto)
        reais = set(re.findall(r"\b(?:long\s+)?(?:double|float)\s+&?\s*([A-Za-z_]\w*)", codigo)) - \
            _locais_moeda(codigo)
        formatadores = dict(FORMATADORES)
        # A file's own wrapper of a formatter ("QString valor(int casas, Currency v) { return
        # TKdBase::FormatarValor(...); }") is a formatter too, its value the argument it forwards.
        for m in re.finditer(r"\n[\w:<>&* ]*\b(\w+)\s*\(([^()]*)\)\s*(?:const\s*)?\{\s*\n\s*return[^;]*"
                             r"(?:TKdBase::FormatarValor|FormatarMascara)\s*\(([^;]*);", codigo):
            nome, params = m.group(1), [p.strip().split()[-1].lstrip("&*") for p in _virgulas(m.group(2)) if p.strip()]
            for i, p in enumerate(params):
                if re.search(r"\b" + re.escape(p) + r"\b", m.group(3).split(",")[-1]):
                    formatadores.setdefault(nome, i)
        for n, linha in enumerate(codigo.split("\n"), 1):
            for nome, indice in formatadores.items():
                for args in _chamadas(linha, nome):
                    if not args or len(args) <= indice:
                        continue
                    valor = args[indice].strip()
                    if re.fullmatch(r"[\w:]+\s+[\w&*]+", valor):
                        continue  # the declaration of the wrapper itself
                    sem_regra = re.sub(r"\b(?:ProdutoComoEscrito|TotalComoEscrito|QuocienteComoEscrito|"
                                       r"ArredondarRealComoEscrito|ArredondarComoEscrito)\s*\((?:[^()]|\([^()]*\))*\)",
                                       "r", valor)
                    real = (re.search(r"static_cast<(?:long )?double>|toDouble\(", valor)
                            or valor in reais)
                    chave = next((k for k in REAIS_DECLARADOS if k[0] == rel and k[1] in (valor, nome)), None)
                    if re.search(r"[\w)\]]\s*[*/]\s*[\w(*]", sem_regra):
                        erros.append(f"{rel}:{n}: {nome}({valor}) formata um produto ou quociente não arredondado pela regra")
                    elif real and not chave:
                        erros.append(f"{rel}:{n}: {nome}({valor}) formata um double (arredondamento binário) sem razão declarada")
                    elif real:
                        membros.append(f"{rel}:{n}: {nome}({valor}) (declarado: {REAIS_DECLARADOS[chave]})")
                    else:
                        membros.append(f"{rel}:{n}: {nome}({valor})")
    return erros, membros


# ---------------------------------------------------------------------------------------------------------
# Quantity times price in SQL.

PASTAS_SQL = ["app", "database", "fiscal", "registers", "sales", "shell"]
QUANTIDADES = r"(?:QTD|QCOM|QTRIB|QUANTIDADE|ESTOQUE)"
PRECOS = r"(?:VALOR|VUNCOM|VUNTRIB|VENDA|CUSTO|PRECO)"
PRODUTO_NU = re.compile(
    rf"\b(?:\w+\.)?{QUANTIDADES}\b\)?\s*\*\s*\(?(?:\w+\.)?{PRECOS}\b|"
    rf"\b(?:\w+\.)?{PRECOS}\b\)?\s*\*\s*\(?(?:\w+\.)?{QUANTIDADES}\b"
)
LITERAL = re.compile(r'"(?:[^"\\\n]|\\.)*"')
GUARDA = re.compile(r"\besquema::(?:ProdutoArredondado|SomaDeProdutosArredondada|ProdutoSemEstouro)\s*\(|"
                    r"\b(?:ProdutoArredondado|SomaDeProdutosArredondada)\s*\(")


def checar_produto_sql(raiz, listar=False):
    erros, membros = [], []
    for rel, texto in fontes(raiz, PASTAS_SQL):
        codigo = sem_comentarios(texto)
        for n, linha in enumerate(codigo.split("\n"), 1):
            for lit in LITERAL.findall(linha):
                if PRODUTO_NU.search(lit):
                    erros.append(f"{rel}:{n}: {lit} multiplica quantidade por preço sem a guarda")
            if GUARDA.search(linha) and not rel.startswith("database/schema/ProdutoSQL"):
                membros.append(f"{rel}:{n}: {GUARDA.search(linha).group(0)[:-1].strip()}")
    return erros, membros


# ---------------------------------------------------------------------------------------------------------
# Writers of a quantity and a price.

PASTAS_ESCRITORES = ["app", "database", "fiscal", "registers", "sales", "shell", "devices"]
FATORES = re.compile(rf"\b(?:{QUANTIDADES}|{PRECOS}|DESCONTO|VDESC)\b")
LIMITE = re.compile(r"\b(?:ConferirTotalDeItem|ExigirTotalDeItem|TotalDeItemAceito)\s*\(")
ESCRITA = re.compile(r"\b(?:INSERT INTO|UPDATE OR INSERT INTO|UPDATE)\s+(\w+)\s*(.*)$", re.S)
# Writers of such a row that cannot raise its product, each with its reason.
ESCRITORES_DECLARADOS = {
    ("sales/vendas/VendasLista.cpp", "DevolverItem"): "a return lowers a stored quantity by what it "
    "returns, never past it, so the stored product only shrinks",
    ("fiscal/nfe/NotaItens.cpp", "AlterarItemOutros"): "writes the taxable quantity (QTRIB) and the charges; "
    "no list multiplies QTRIB by a price, and quantity and price stay",
    ("fiscal/nfe/RateioItens.cpp", "zerar"): "clears a spread discount or charge of every item",
    ("fiscal/nfe/RateioItens.cpp", "gravarPorItem"): "spreads a note's discount or charges over its items in "
    "proportion to each item's value; quantity and price stay",
}


def _apagar_textos(texto):
    """The text with comments gone and every literal's contents blanked, positions kept."""
    texto = re.sub(r"//[^\n]*", lambda m: " " * len(m.group(0)), texto)
    return re.sub(r'"(?:[^"\\\n]|\\.)*"', lambda m: '"' + " " * (len(m.group(0)) - 2) + '"', texto)


def _instrucoes(texto):
    """Each statement as (first line, its literals joined, start, end), split at ';' outside literals."""
    apagado = _apagar_textos(texto)
    inicio = 0
    for m in re.finditer(r";", apagado):
        trecho = texto[inicio : m.start()]
        literais = LITERAL.findall(_so_codigo(trecho, apagado[inicio : m.start()]))
        if literais:
            linha = texto.count("\n", 0, inicio + apagado[inicio : m.start()].find('"')) + 1
            yield linha, " ".join(l[1:-1] for l in literais), inicio, m.start()
        inicio = m.end()


def _so_codigo(trecho, apagado):
    # Literals of the code only (not of comments): kept where the blanked text still has its quotes.
    return "".join(c if a != " " or c == " " or c == "\n" else (c if _dentro(apagado, i) else " ")
                   for i, (c, a) in enumerate(zip(trecho, apagado)))


def _dentro(apagado, i):
    return apagado[:i].count('"') % 2 == 1


def _funcao(linhas, n):
    """The header line index of the function holding line n (1-based), and its name."""
    for i in range(n - 1, -1, -1):
        l = linhas[i]
        if re.match(r"^[A-Za-z_]", l) and not re.match(r"^(?:namespace|using|#|}|template|class|struct)\b", l):
            m = re.search(r"(\w+)\s*\(", l)
            c = re.match(r"^(?:static\s+)?const\s+(?:char\s*\*\s*const|QString)\s+(k\w+)\s*=", l)
            if c:
                return i, c.group(1), True
            return i, (m.group(1) if m else l.strip()), False
    return 0, "", False


def _corpo(linhas, i):
    for j in range(i + 1, len(linhas)):
        if linhas[j].startswith("}"):
            return "\n".join(linhas[i : j + 1])
    return "\n".join(linhas[i:])


def tabelas_com_produto(raiz):
    """The tables whose quantity times price the program totals in SQL, found from the guarded product:
    a computed column written by it, or a query that applies it to the table's rows."""
    tabelas = set()
    for rel, texto in fontes(raiz, PASTAS_SQL):
        apagado = _apagar_textos(texto)
        apelidos = set()
        if rel.startswith("database/schema/"):
            # A schema helper that writes the guarded product (the TOTAL column of an item table).
            for m in re.finditer(r"(?m)^\w[\w:<>&* ]*\b(\w+)\s*\([^)]*\)\s*\{", apagado):
                fim = apagado.find("\n}", m.end())
                if GUARDA.search(apagado[m.end() : fim]):
                    apelidos.add(m.group(1))
            for m in re.finditer(r"\btabela\s*\(\s*QStringLiteral\(\s*\"(\w+)\"", texto):
                nivel, k = 0, m.start() + apagado[m.start():].find("(")
                for k in range(k, len(apagado)):
                    nivel += {"(": 1, ")": -1}.get(apagado[k], 0)
                    if nivel == 0:
                        break
                corpo = apagado[m.start() : k]
                if GUARDA.search(corpo) or any(re.search(r"\b" + a + r"\s*\(", corpo) for a in apelidos):
                    tabelas.add(m.group(1))
        for _, sql, ini, fim in _instrucoes(texto):
            if not GUARDA.search(apagado[ini:fim]):
                continue
            # The table whose rows the product reads: the one its factors' alias names, else the first.
            fatores = re.findall(r'"(\w+)\.(?:' + QUANTIDADES + "|" + PRECOS + r')"', texto[ini:fim])
            origens = re.findall(r"\b(?:FROM|JOIN)\s+(\w+)(?:\s+(?!WHERE|LEFT|JOIN|INNER|ON\b)(\w+))?", sql)
            por_apelido = [t for t, a in origens if a and a in fatores]
            tabelas.update(por_apelido or [t for t, _ in origens[:1]])
    return tabelas


def checar_total_de_item(raiz, listar=False):
    erros, membros = [], []
    tabelas = tabelas_com_produto(raiz)
    membros.append("tabelas: " + ", ".join(sorted(tabelas)))
    for rel, texto in fontes(raiz, PASTAS_ESCRITORES):
        if rel.startswith("database/schema/"):
            continue
        codigo = re.sub(r"//[^\n]*", "", texto)
        linhas = codigo.split("\n")
        for n, sql, _, _ in _instrucoes(codigo):
            m = ESCRITA.search(sql)
            if not m or m.group(1) not in tabelas:
                continue
            resto = m.group(2)
            colunas = resto.split(" WHERE ")[0]
            # A SET whose column the code names ("SET " + campo + " = :V") may be any of them.
            if not (FATORES.search(colunas) or re.search(r"\bSET\s*(?:=|$)", resto)):
                continue
            i, nome, constante = _funcao(linhas, n)
            funcoes = [(i, nome)]
            if constante:
                # A statement kept in a constant: its writers are the functions that run it.
                funcoes = [(_funcao(linhas, j + 1)[0], _funcao(linhas, j + 1)[1])
                           for j, l in enumerate(linhas) if j != i and re.search(r"\b" + nome + r"\b", l)]
            for fi, fnome in funcoes:
                corpo = _corpo(linhas, fi)
                # A file-local helper that runs the statement counts through its callers.
                if LIMITE.search(corpo):
                    membros.append(f"{rel}:{n}: {m.group(1)} em {fnome}")
                elif (rel, fnome) in ESCRITORES_DECLARADOS:
                    membros.append(f"{rel}:{n}: {m.group(1)} em {fnome} (declarado: "
                                   f"{ESCRITORES_DECLARADOS[(rel, fnome)]})")
                else:
                    erros.append(f"{rel}:{n}: {fnome} grava quantidade e preço em {m.group(1)} sem o limite "
                                 "do total de um item (TotalDeItem.h)")
    return erros, membros


# ---------------------------------------------------------------------------------------------------------
# CNPJ or CPF element.

PASTAS_CNPJ = ["nfe", "cte", "mdfe", "dfe", "fiscal", "platform/dfeutil"]
ESCOLHA_PROPRIA = re.compile(
    r'\?\s*"(?:CNPJ|CPF)\w*"\s*:\s*"(?:CPF|CNPJ)\w*"|'
    r'\?\s*QStringLiteral\("(?:CNPJ|CPF)\w*"\)\s*:\s*QStringLiteral\("(?:CPF|CNPJ)\w*"\)'
)
UMA_DAS_REGRAS = re.compile(r"\butil::(?:DocumentoDeCPF|DocumentoEscritoComoCNPJ|ElementoCNPJouCPF)\s*\(|"
                            r"\bAddNodeCNPJCPF\s*\(")
# The zero-filled rule belongs to the writers that complete the number (and to what tells a taker's kind
# the way those writers write it); a writer that writes the number as it stands takes ElementoCNPJouCPF.
ZERO_FILL = {
    "dfe/xml/McXmlWriter.cpp": "AddNodeCNPJCPF, the document writers' element",
    "dfe/distribuicao/McDFeDistribuicao.cpp": "the distribution request, zero-filled",
    "nfe/services/McNFeQRCode.cpp": "the offline QR code's recipient kind, as the note writes the recipient",
    "cte/model/McCTeXmlWriterValores.cpp": "whether the taker is a company, as the CT-e writes the taker",
    "fiscal/comum/LeiauteCNPJ.cpp": "the layout check of a party, as the document writers write it",
}
# Choices by something else than the length, each with its reason.
ESCOLHAS_DECLARADAS = {
    "nfe/services/eventos/McNFeMensagens.cpp": "voiding: a CPF only for an issuer of Mato Grosso, by state",
}


def checar_cnpj_cpf(raiz, listar=False):
    erros, membros = [], []
    for rel, texto in fontes(raiz, PASTAS_CNPJ):
        codigo = sem_comentarios(texto)
        for n, linha in enumerate(codigo.split("\n"), 1):
            if ESCOLHA_PROPRIA.search(linha):
                if rel in ESCOLHAS_DECLARADAS:
                    membros.append(f"{rel}:{n}: escolha própria (declarada: {ESCOLHAS_DECLARADAS[rel]})")
                else:
                    erros.append(f"{rel}:{n}: escolhe CNPJ ou CPF por conta própria")
            for m in UMA_DAS_REGRAS.finditer(linha):
                nome = m.group(0)[:-1].strip()
                if nome == "util::DocumentoDeCPF" and rel not in ZERO_FILL:
                    erros.append(f"{rel}:{n}: a regra de quem completa com zeros num escritor que não completa")
                else:
                    membros.append(f"{rel}:{n}: {nome}")
    return erros, membros


CHECAGENS = {"dinheiro": checar_dinheiro, "dinheiro_produto": checar_dinheiro_produto,
             "total_de_item": checar_total_de_item,
             "dinheiro_exibido": checar_dinheiro_exibido, "produto_sql": checar_produto_sql,
             "cnpj_cpf": checar_cnpj_cpf}


def rodar(raiz, qual, listar):
    erros, membros = CHECAGENS[qual](raiz, listar)
    if listar or erros:
        print(f"== {qual}: {len(membros)} membros")
        for m in membros:
            print("  " + m)
    for e in erros:
        print("ERRO " + e)
    return not erros


def autoteste():
    casos = [
        ("dinheiro", "fiscal/x/A.cpp", "Currency f(){ return Currency::fromDouble(TKdBase::Arredondar(2, v)); }\n"),
        ("dinheiro", "sales/B.cpp", "double t = TKdBase::Dividir(4, a, b);\n"),
        ("produto_sql", "fiscal/C.cpp", 'q("SELECT ROUND(QCOM * VUNCOM, 2) FROM NF_ITENS");\n'),
        ("produto_sql", "sales/D.cpp", 'q("SELECT SUM(I.VALOR * I.QTD) FROM VENDA_ITENS I");\n'),
        ("dinheiro_produto", "sales/G.cpp", "Currency a, b;\nCurrency t = a * b;\n"),
        ("dinheiro_produto", "fiscal/H.cpp", "Currency v = item.VUNCOM * item.QCOM - item.VDESC;\nCurrency VUNCOM;\n"),
        ("dinheiro_exibido", "sales/I.cpp", "QString t = TKdBase::FormatarValor(2, false, LerMoeda(a) * q);\n"),
        ("dinheiro_exibido", "app/J.cpp", "double d = 1;\nQString t = TKdBase::FormatarValor(2, false, d);\n"),
        ("cnpj_cpf", "mdfe/E.cpp", 'm.Elemento(d.size() == 14 ? "CNPJ" : "CPF", d);\n'),
        ("cnpj_cpf", "mdfe/F.cpp", 'bool cpf = util::DocumentoDeCPF(d);\n'),
    ]
    ok = True
    for qual, rel, texto in casos:
        with tempfile.TemporaryDirectory() as raiz:
            os.makedirs(os.path.dirname(os.path.join(raiz, rel)), exist_ok=True)
            open(os.path.join(raiz, rel), "w").write(texto)
            # The forwarding names must exist for the money check to read them.
            os.makedirs(os.path.join(raiz, "sales"), exist_ok=True)
            caixa = os.path.join(raiz, "sales/RegrasCaixa.cpp")
            if not os.path.exists(caixa):
                open(caixa, "w").write(
                    "Currency Arredondar(int casas, Currency valor) {\n return ArredondarComoEscrito(valor, casas);\n}\n")
            os.makedirs(os.path.join(raiz, "app/base"), exist_ok=True)
            open(os.path.join(raiz, "app/base/KdBase.cpp"), "w").write(
                "QString TKdBase::FormatarValor(uint8_t casas, bool milhar, Currency valor) {\n"
                "    if (casas) {\n    }\n    return f(ArredondarComoEscrito(valor, casas));\n}\n")
            erros, _ = CHECAGENS[qual](raiz)
            if not erros:
                print(f"autoteste: {qual} não pegou {rel}")
                ok = False
    # A writer of an item table's quantity and price without the limit; the same writer with it passes.
    for escritor, esperado in (("", True), ("    if (!ConferirTotalDeItem(d, v, q))\n        return;\n", False)):
        with tempfile.TemporaryDirectory() as raiz:
            os.makedirs(os.path.join(raiz, "database/schema"))
            os.makedirs(os.path.join(raiz, "sales"))
            open(os.path.join(raiz, "database/schema/T.cpp"), "w").write(
                'QString coluna() {\n    return ProdutoArredondado(a, b);\n}\n'
                'void f() {\n    r.push_back(tabela(QStringLiteral("X_ITENS"), QStringLiteral("QTD NUMERIC(15,4)") + '
                'coluna()));\n}\n')
            open(os.path.join(raiz, "sales/K.cpp"), "w").write(
                "void TX::Gravar() {\n" + escritor +
                '    q.SetSQL(QStringLiteral("UPDATE X_ITENS SET QTD = :QTD WHERE ID = :ID"));\n}\n')
            erros, _ = checar_total_de_item(raiz)
            if bool(erros) != esperado:
                print(f"autoteste: total_de_item {'não pegou' if esperado else 'recusou'} o escritor")
                ok = False
    # A forwarding name that stops forwarding is caught too.
    with tempfile.TemporaryDirectory() as raiz:
        os.makedirs(os.path.join(raiz, "sales"))
        open(os.path.join(raiz, "sales/RegrasCaixa.cpp"), "w").write(
            "Currency Arredondar(int casas, Currency valor) {\n return c(TKdBase::Arredondar(casas, d(valor)));\n}\n")
        erros, _ = checar_dinheiro(raiz)
        if len(erros) < 2:
            print("autoteste: o repasse de caixa::Arredondar não foi conferido")
            ok = False
    return ok


def main():
    if sys.argv[1:] == ["--autoteste"]:
        sys.exit(0 if autoteste() else 1)
    raiz = sys.argv[1]
    listar = "--listar" in sys.argv
    qual = next((a for a in sys.argv[2:] if a in CHECAGENS), None)
    ok = all([rodar(raiz, q, listar) for q in ([qual] if qual else CHECAGENS)])
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
