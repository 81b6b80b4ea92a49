#!/usr/bin/env python3
"""Only the data module commits by hand: outside database/ a transaction ends through the guard
(database/GuardaTransacao.h: `guarda.Commit()`, `TGuardaTransacao(t).Commit()`) or an operation
(database/Operacao.h). Any other Commit or CommitRetaining call in the program's sources, such as
`DataModulo->Transacao->Commit()`, is reported. Exits 1 when there is one.

With --autoteste the check is run over a small tree of its own, to show it catches what it must."""
import os
import re
import sys
import tempfile

from fonte_cpp import sem_comentarios

RAIZES = ("platform", "app", "registers", "devices", "sales", "dfe", "nfe", "fiscal", "cte", "mdfe",
          "dfe_reports", "shell")
# A call of Commit or CommitRetaining and the expression it is called on.
CHAMADA = re.compile(r"([\w\)\]]+)\s*(\.|->)\s*(Commit|CommitRetaining)\s*\(")
GUARDA = re.compile(r"\bTGuardaTransacao\s+(\w+)\s*[;\({]")
GUARDA_TEMPORARIA = re.compile(r"\bTGuardaTransacao\s*\([^;]*\)\s*\.\s*Commit\s*\(\s*\)")



def violacoes(texto):
    codigo = sem_comentarios(texto)
    guardas = set(GUARDA.findall(codigo))
    temporarias = {m.end() for m in GUARDA_TEMPORARIA.finditer(codigo)}
    achadas = []
    for m in CHAMADA.finditer(codigo):
        receptor, operador = m.group(1), m.group(2)
        if operador == "." and receptor in guardas:
            continue
        fim = codigo.find(")", m.end() - 1) + 1
        if operador == "." and receptor.endswith(")") and fim in temporarias:
            continue
        linha = codigo.count("\n", 0, m.start()) + 1
        achadas.append((linha, texto.splitlines()[linha - 1].strip()))
    return achadas


def verificar(raiz):
    erros = []
    for topo in RAIZES:
        for pasta, _, arquivos in os.walk(os.path.join(raiz, topo)):
            for nome in sorted(arquivos):
                if not nome.endswith((".cpp", ".h")):
                    continue
                caminho = os.path.join(pasta, nome)
                with open(caminho, encoding="utf-8", errors="replace") as f:
                    for linha, texto in violacoes(f.read()):
                        erros.append("%s:%d: commit fora da guarda: %s" % (os.path.relpath(caminho, raiz), linha,
                                                                            texto))
    return erros


def autoteste():
    casos = {
        "registers/ui/Ruim.cpp": ("void f() {\n    DataModulo->Transacao->Commit();\n}\n", 1),
        "app/config/Ruim2.cpp": ("void f(TDataModulo& dm) { dm.Transacao->CommitRetaining(); }\n", 1),
        "sales/Ruim3.cpp": ("void f(TSQLTransaction& t) { t.Commit(); }\n", 1),
        "sales/Boa.cpp": ("void f(TSQLTransaction& t) {\n    TGuardaTransacao guarda(t);\n    guarda.Commit();\n"
                          "    TGuardaTransacao(t).Commit();\n    // t.Commit() in a comment\n"
                          "    QString s = \"Transacao->Commit()\";\n}\n", 0),
        "database/Dentro.cpp": ("void f() { Transacao->Commit(); }\n", 0),
    }
    with tempfile.TemporaryDirectory() as raiz:
        for caminho, (texto, _) in casos.items():
            os.makedirs(os.path.dirname(os.path.join(raiz, caminho)), exist_ok=True)
            with open(os.path.join(raiz, caminho), "w") as f:
                f.write(texto)
        erros = verificar(raiz)
        falhas = []
        for caminho, (_, esperado) in casos.items():
            achados = sum(1 for e in erros if e.startswith(caminho + ":"))
            if achados != esperado:
                falhas.append("%s: %d violações, esperadas %d" % (caminho, achados, esperado))
        for f in falhas:
            print(f)
        return 1 if falhas else 0


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--autoteste":
        return autoteste()
    erros = verificar(sys.argv[1] if len(sys.argv) > 1 else ".")
    for e in erros:
        print(e)
    return 1 if erros else 0


if __name__ == "__main__":
    sys.exit(main())
