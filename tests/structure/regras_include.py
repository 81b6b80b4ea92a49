#!/usr/bin/env python3
"""Checks the layer rules of the source tree: which folder may include which, and no cycles between
the libraries below the windows. Prints every offending include and exits 1 when there is one."""
import os
import re
import sys

RAIZES = ("platform", "resources", "app", "database", "registers", "devices", "sales", "dfe", "nfe",
          "fiscal", "cte", "mdfe", "dfe_reports")
# The fiscal stacks: never the database, the program's settings or a window.
PILHAS_FISCAIS = ("dfe", "nfe", "cte", "mdfe", "dfe_reports")
CAMADA_4 = ("app/config", "app/usuarios", "app/mail", "app/api", "app/backup")
JANELAS = ("app/ui", "app/splash", "fiscal/nfe_editor")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def modulo(caminho):
    """The library a file belongs to: its first two folders, windows kept apart from their logic."""
    partes = caminho.split("/")[:-1]
    if partes[0] == "database":
        return "database"
    if partes[0] == "resources":
        return "resources"
    base = "/".join(partes[:2])
    if "ui" in partes[2:]:
        return base + "/ui"
    return base


def camada(mod):
    if mod.startswith("platform/") or mod == "resources":
        return 1
    if mod == "app/base":
        return 2
    if mod == "database":
        return 3
    if mod == "app/shell":
        return 7
    if mod.endswith("/ui") or mod in JANELAS:
        return 6
    if mod in CAMADA_4:
        return 4
    return 5


def pilha_fiscal(mod):
    return mod.split("/")[0] in PILHAS_FISCAIS


def permitido(de, para):
    """None when `de` may include `para`, else the rule it breaks."""
    if de == para:
        return None
    cd, cp = camada(de), camada(para)
    if cd == 1 and cp != 1:
        return "platform/ conhece apenas platform/"
    if pilha_fiscal(de) and not (cp == 1 or pilha_fiscal(para)):
        return "as pilhas fiscais incluem apenas platform/ e as próprias pilhas"
    if cp > cd:
        return "camada %d não inclui a camada %d" % (cd, cp)
    if de == "fiscal/comum" and (para.startswith("fiscal/") or para.split("/")[0] in ("nfe", "cte", "mdfe")):
        return "fiscal/comum serve a todas as famílias: não inclui nenhuma"
    return None


def fontes(raiz):
    for topo in RAIZES:
        for pasta, _, arquivos in os.walk(os.path.join(raiz, topo)):
            for nome in arquivos:
                if nome.endswith((".h", ".hpp", ".cpp", ".c")):
                    yield os.path.relpath(os.path.join(pasta, nome), raiz).replace(os.sep, "/")


def ciclos(grafo):
    """Cycles among the modules below the windows (windows may open each other's windows)."""
    achados, estado = [], {}

    def visitar(no, pilha):
        estado[no] = 1
        pilha.append(no)
        for prox in sorted(grafo.get(no, ())):
            if camada(prox) >= 6:
                continue
            if estado.get(prox) == 1:
                achados.append(pilha[pilha.index(prox):] + [prox])
            elif prox not in estado:
                visitar(prox, pilha)
        pilha.pop()
        estado[no] = 2

    for no in sorted(grafo):
        if camada(no) < 6 and no not in estado:
            visitar(no, [])
    return achados


def main():
    raiz = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else ".")
    erros, grafo = [], {}
    for arq in fontes(raiz):
        de = modulo(arq)
        with open(os.path.join(raiz, arq), encoding="utf-8", errors="replace") as f:
            texto = f.read()
        for inc in INCLUDE.findall(texto):
            if "/" not in inc or inc.split("/")[0] not in RAIZES:
                continue  # a file beside it, generated, or a library header
            para = modulo(inc)
            if de != para:
                grafo.setdefault(de, set()).add(para)
            regra = permitido(de, para)
            if regra:
                erros.append("%s: #include \"%s\": %s" % (arq, inc, regra))
    for c in ciclos(grafo):
        erros.append("ciclo entre bibliotecas: " + " -> ".join(c))
    for e in erros:
        print(e)
    if not erros:
        print("regras de include: nenhuma violação")
    return 1 if erros else 0


if __name__ == "__main__":
    sys.exit(main())
