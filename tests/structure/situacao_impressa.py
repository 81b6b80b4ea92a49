#!/usr/bin/env python3
"""Every road that prints a fiscal document marks it as its row (or its distribution) stands: cancelled,
closed. The document printers are found from the code: the classes of the printer layers that declare
`Cancelada`, and every class derived from them. A road is a function of the program's layers above the
printers that makes one of those printers (a local object, make_unique, new). A road that prints an event
report (the printer's event operations) marks nothing; every other road must hand its printer to
fiscal::MarcarSituacao. Prints every road found, then each one that does not go through the rule, and
exits 1 when there is one.

With --autoteste the check is run over a small tree of its own, to show it catches what it must."""
import os
import re
import sys
import tempfile

from fonte_cpp import fontes, funcoes, fechamento

# Where the printers live, and where the program prints with them.
CAMADAS_IMPRESSORAS = ("dfe", "nfe", "cte", "mdfe", "dfe_reports")
CAMADAS_PROGRAMA = ("app", "registers", "devices", "sales", "fiscal", "shell")
CLASSE = re.compile(r"\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?(?::\s*([^{;]+))?\{")
MARCA = re.compile(r"\bbool\s+Cancelada\b")
EVENTO = re.compile(r"\b(ImprimirEvento\w*|ImprimirRelatorioEvento|ImprimirEventos|ImprimirEVENTO\w*)\s*\(")
REGRA = re.compile(r"\bMarcarSituacao\s*\(")



def impressoras(raiz):
    """The document printer classes: those that declare Cancelada and every class derived from them."""
    bases = {}
    marcadas = set()
    for _, codigo in fontes(raiz, CAMADAS_IMPRESSORAS):
        for m in CLASSE.finditer(codigo):
            nome = m.group(1)
            lista = m.group(2) or ""
            bases.setdefault(nome, set()).update(
                b.split("::")[-1].split("<")[0]
                for b in re.findall(r"(?:public|protected|private)?\s*([\w:<>]+)", lista) if b)
            fim = fechamento(codigo, m.end() - 1)
            if MARCA.search(codigo, m.end(), fim):
                marcadas.add(nome)
    achadas = set(marcadas)
    mudou = True
    while mudou:
        mudou = False
        for nome, deles in bases.items():
            if nome not in achadas and deles & achadas:
                achadas.add(nome)
                mudou = True
    return achadas


def verificar(raiz):
    tipos = impressoras(raiz)
    if not tipos:
        return ["nenhuma impressora de documento encontrada"], []
    nomes = "|".join(sorted(tipos, key=len, reverse=True))
    criada = re.compile(r"(?:\b(?:\w+::)*(?:%s)\s+\w+\s*[;({]|(?:make_unique|make_shared)\s*<\s*(?:\w+::)*(?:%s)\s*>"
                        r"|\bnew\s+(?:\w+::)*(?:%s)\b)" % (nomes, nomes, nomes))
    erros, caminhos = [], []
    for arquivo, codigo in fontes(raiz, CAMADAS_PROGRAMA):
        for nome, linha, corpo in funcoes(codigo):
            if not criada.search(corpo):
                continue
            if EVENTO.search(corpo):
                caminhos.append("%s:%d: %s (relatório de evento)" % (arquivo, linha, nome))
            elif REGRA.search(corpo):
                caminhos.append("%s:%d: %s" % (arquivo, linha, nome))
            else:
                caminhos.append("%s:%d: %s (SEM A REGRA)" % (arquivo, linha, nome))
                erros.append("%s:%d: %s imprime um documento sem fiscal::MarcarSituacao" % (arquivo, linha, nome))
    return erros, caminhos


def autoteste():
    casos = {
        "dfe/Base.h": ("class TBase { public: bool Cancelada = false; };\n"
                       "class TDanfe : public TBase {};\nclass TOutro {};\n", 0),
        "nfe/Filha.h": ("namespace nfe {\nclass TDanfeRL final : public ::TDanfe, public TOutro {};\n}\n", 0),
        "fiscal/Ruim.cpp": ("namespace fiscal {\nvoid f() {\n    nfe::TDanfeRL d;\n    d.Cancelada = x;\n}\n}\n", 1),
        "fiscal/Ruim2.cpp": ("void g() {\n    auto d = std::make_unique<nfe::TDanfeRL>();\n"
                             "    // MarcarSituacao(*d, s) in a comment\n}\n", 1),
        "shell/Ruim3.cpp": ("struct A { void h() { TDanfe d; d.Imprimir(); } };\n", 1),
        "fiscal/Boa.cpp": ("void f() {\n    nfe::TDanfeRL d;\n    auto l = [&] { MarcarSituacao(d, s); };\n}\n"
                           "void e() {\n    TDanfe d;\n    mc.ImprimirEvento();\n}\nvoid o() { TOutro x; }\n"
                           "void r(TDanfe& d) { d.Imprimir(); }\n", 0),
    }
    with tempfile.TemporaryDirectory() as raiz:
        for caminho, (texto, _) in casos.items():
            os.makedirs(os.path.dirname(os.path.join(raiz, caminho)), exist_ok=True)
            with open(os.path.join(raiz, caminho), "w") as f:
                f.write(texto)
        erros, caminhos = verificar(raiz)
        falhas = []
        for caminho, (_, esperado) in casos.items():
            achados = sum(1 for e in erros if e.startswith(caminho + ":"))
            if achados != esperado:
                falhas.append("%s: %d violações, esperadas %d" % (caminho, achados, esperado))
        if len(caminhos) != 5:
            falhas.append("caminhos achados: %d, esperados 5: %s" % (len(caminhos), caminhos))
        for f in falhas:
            print(f)
        return 1 if falhas else 0


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--autoteste":
        return autoteste()
    raiz = sys.argv[1] if len(sys.argv) > 1 else "."
    erros, caminhos = verificar(raiz)
    print("impressoras de documento: %s" % ", ".join(sorted(impressoras(raiz))))
    for c in caminhos:
        print(c)
    for e in erros:
        print(e)
    return 1 if erros else 0


if __name__ == "__main__":
    sys.exit(main())
