#!/usr/bin/env python3
"""Two classes of one name in one program are undefined behaviour that no compiler reports. Reads the
built static libraries of the tree and prints every global (non-namespaced) class that two different
libraries define; exits 1 when there is one.

A class counts as defined by a library when that library holds a strong symbol of it (a member
function, a static member, its vtable or type information); inline members and template copies are
weak and belong to no library. A name counts as a class when some library holds its type
information or a constructor of it, so namespaces and free functions are left alone."""
import os
import re
import subprocess
import sys

RAIZES = ("platform", "resources", "app", "database", "registers", "devices", "sales", "dfe", "nfe",
          "fiscal", "cte", "mdfe", "dfe_reports", "shell", "tests")
FORTES = set("TDRBGS")
PREFIXOS = ("typeinfo name for ", "typeinfo for ", "vtable for ", "VTT for ", "construction vtable for ",
            "guard variable for ")


def primeiro_nome(simbolo):
    """The first component of a qualified name with its template arguments dropped, and whether more
    follow; None for anything that is no qualified name."""
    for p in PREFIXOS:
        if simbolo.startswith(p):
            simbolo = simbolo[len(p):]
            break
    if not simbolo or not (simbolo[0].isalpha() or simbolo[0] == "_"):
        return None, False
    nivel, i = 0, 0
    while i < len(simbolo):
        c = simbolo[i]
        if c == "<":
            nivel += 1
        elif c == ">":
            nivel -= 1
        elif nivel == 0 and c in "( ":
            return re.sub(r"<.*", "", simbolo[:i]), False
        elif nivel == 0 and simbolo.startswith("::", i):
            return re.sub(r"<.*", "", simbolo[:i]), True
        i += 1
    return re.sub(r"<.*", "", simbolo), False


def simbolos(biblioteca):
    saida = subprocess.run(["nm", "-C", "--defined-only", biblioteca], capture_output=True, text=True,
                           check=False).stdout
    for linha in saida.splitlines():
        partes = linha.split(" ", 2)
        if len(partes) == 3 and len(partes[1]) == 1:
            yield partes[1], partes[2]


def bibliotecas(construcao):
    for pasta, _, arquivos in os.walk(construcao):
        rel = os.path.relpath(pasta, construcao).replace(os.sep, "/")
        if rel.split("/")[0] not in RAIZES:
            continue
        for nome in arquivos:
            if nome.endswith(".a"):
                yield os.path.join(pasta, nome)


def main():
    construcao = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    classes, definidas = set(), {}
    for biblioteca in sorted(bibliotecas(construcao)):
        nome_bib = os.path.basename(biblioteca)
        for tipo, simbolo in simbolos(biblioteca):
            nome, qualificado = primeiro_nome(simbolo)
            if not nome:
                continue
            if simbolo.startswith("typeinfo for ") and "::" not in simbolo:
                classes.add(nome)
            elif qualificado and simbolo.startswith(nome + "::" + nome + "("):
                classes.add(nome)
            if tipo in FORTES and (qualificado or simbolo.startswith(PREFIXOS)):
                definidas.setdefault(nome, set()).add(nome_bib)
    erros = sorted((nome, sorted(bibs)) for nome, bibs in definidas.items() if nome in classes and len(bibs) > 1)
    for nome, bibs in erros:
        print("classe global %s definida em %s" % (nome, ", ".join(bibs)))
    if not erros:
        print("classes globais: nenhuma definida em duas bibliotecas")
    return 1 if erros else 0


if __name__ == "__main__":
    sys.exit(main())
