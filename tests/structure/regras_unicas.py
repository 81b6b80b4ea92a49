#!/usr/bin/env python3
"""Rules written once, found from the code: every member of each is enumerated from the source tree and
must go through the one place that holds the rule.

- dinheiro: every call of a rounding routine where amounts are computed, stored or written (the fiscal
  builders and writers, the sales, the registers, the window kit) goes through the one money rounding
  (platform/core/ArredondamentoEscrito.h), unless it is listed below with why it is no amount.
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
        texto = open(os.path.join(raiz, rel), encoding="utf-8").read()
        i = texto.find(assinatura)
        corpo = texto[i : texto.find("}", i)] if i >= 0 else ""
        if alvo not in corpo:
            erros.append(f"{rel}: {assinatura} não repassa a {alvo}")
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


CHECAGENS = {"dinheiro": checar_dinheiro, "produto_sql": checar_produto_sql, "cnpj_cpf": checar_cnpj_cpf}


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
            erros, _ = CHECAGENS[qual](raiz)
            if not erros:
                print(f"autoteste: {qual} não pegou {rel}")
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
