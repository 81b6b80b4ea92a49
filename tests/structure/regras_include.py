#!/usr/bin/env python3
"""Checks the layer rules of the source tree: which folder may include which, and no cycles between
the libraries below the windows. Prints every offending include and exits 1 when there is one.

The rules: the layers (platform < app/base < database < app's services < subsystems' logic < windows <
shell); nothing includes the shell and app/ includes no subsystem; the fiscal stacks in their order
(dfe < nfe, cte, mdfe < dfe_reports < fiscal < shell), the document families never including each
other; a window includes the window kit (app/ui) and its own subsystem's windows, never another
subsystem's (those are reached through the shell's wiring); the fiscal windows share their own kit
(fiscal/comum/ui), which knows no family, and the transport windows include no NF-e editor window."""
import os
import re
import sys

# Includes allowed to break the stack order while a move is under way, as (file, included header). Empty
# now; an entry that no longer occurs is reported, so the list cannot outlive its reason.
EXCECOES_PILHA = set()

RAIZES = ("platform", "resources", "app", "database", "registers", "devices", "sales", "dfe", "nfe",
          "fiscal", "cte", "mdfe", "dfe_reports", "shell")
# The fiscal stacks: never the database, the program's settings or a window.
PILHAS_FISCAIS = ("dfe", "nfe", "cte", "mdfe", "dfe_reports")
# The stack order, lowest first; the document families share a rank and never include each other.
ORDEM_PILHA = {"dfe": 1, "nfe": 2, "cte": 2, "mdfe": 2, "dfe_reports": 3, "fiscal": 4, "shell": 5}
FAMILIAS = ("nfe", "cte", "mdfe")
# What app/ may include: the base library knows no subsystem.
BASE_DO_APP = ("app", "platform", "database", "resources")
# The window kit every subsystem's windows share.
KIT_JANELAS = "app/ui"
# The fiscal windows' kit (NF-e, CT-e, CT-e OS, MDF-e): above app/ui, below every family's windows.
KIT_FISCAL = "fiscal/comum/ui"
CAMADA_4 = ("app/config", "app/usuarios", "app/mail", "app/api", "app/backup")
JANELAS = ("app/ui", "fiscal/nfe_editor")
# Registers and sales reach the fiscal engine through the shell's wiring; the purchase import reads the
# supplier's file with the framework (dfe) and the NF-e model only.
FISCAL_FORA_DE_CADASTROS_E_VENDAS = ("fiscal", "cte", "mdfe", "dfe_reports", "nfe/services", "nfe/danfe")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def modulo(caminho):
    """The library a file belongs to: its first two folders, windows kept apart from their logic."""
    partes = caminho.split("/")[:-1]
    if partes[0] in ("database", "resources", "shell"):
        return partes[0]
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
    if mod == "shell":
        return 7
    if mod.endswith("/ui") or mod in JANELAS:
        return 6
    if mod in CAMADA_4:
        return 4
    return 5


def topo(mod):
    return mod.split("/")[0]


def pilha_fiscal(mod):
    return topo(mod) in PILHAS_FISCAIS


def ordem_pilha(mod):
    """The module's rank in the fiscal stack order (None outside it)."""
    return ORDEM_PILHA.get(topo(mod))


def janela(mod):
    return camada(mod) == 6


def permitido(de, para):
    """None when `de` may include `para`, else the rule it breaks."""
    if de == para:
        return None
    cd, cp = camada(de), camada(para)
    if topo(para) == "shell" and topo(de) != "shell":
        return "nada inclui shell/: o shell fica no topo"
    if cd == 1 and cp != 1:
        return "platform/ conhece apenas platform/"
    if topo(de) == "app" and topo(para) not in BASE_DO_APP:
        return "app/ não inclui nenhum subsistema"
    if pilha_fiscal(de) and not (cp == 1 or pilha_fiscal(para)):
        return "as pilhas fiscais incluem apenas platform/ e as próprias pilhas"
    od, op = ordem_pilha(de), ordem_pilha(para)
    if od is not None and op is not None:
        if op > od:
            return "ordem das pilhas: %s não inclui %s" % (topo(de), topo(para))
        if topo(de) != topo(para) and topo(de) in FAMILIAS and topo(para) in FAMILIAS:
            return "as famílias de documentos (nfe, cte, mdfe) não se incluem"
    if topo(de) in ("registers", "sales") and any(para == p or para.startswith(p + "/")
                                                  for p in FISCAL_FORA_DE_CADASTROS_E_VENDAS):
        return "registers/ e sales/ chegam ao motor fiscal pela ligação do shell"
    if cp > cd:
        return "camada %d não inclui a camada %d" % (cd, cp)
    if janela(de) and janela(para) and topo(de) != topo(para) and para != KIT_JANELAS:
        return "janelas não incluem janelas de outro subsistema (use o kit app/ui ou a ligação do shell)"
    if de in ("fiscal/comum", KIT_FISCAL) and para not in ("fiscal/comum", KIT_FISCAL) and (
            para.startswith("fiscal/") or topo(para) in FAMILIAS):
        return "%s serve a todas as famílias: não inclui nenhuma" % de
    if de.startswith("fiscal/transport") and janela(de) and para.startswith("fiscal/nfe_editor"):
        return "janelas de transporte não incluem janelas do editor de NF-e (use o kit %s)" % KIT_FISCAL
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
    erros, grafo, excecoes_vistas = [], {}, set()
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
            if regra and (arq, inc) in EXCECOES_PILHA:
                excecoes_vistas.add((arq, inc))
                continue
            if regra:
                erros.append("%s: #include \"%s\": %s" % (arq, inc, regra))
    for c in ciclos(grafo):
        erros.append("ciclo entre bibliotecas: " + " -> ".join(c))
    for arq, inc in sorted(EXCECOES_PILHA - excecoes_vistas):
        erros.append("%s: #include \"%s\": exceção de EXCECOES_PILHA que não ocorre mais; "
                     "retire-a da lista" % (arq, inc))
    for e in erros:
        print(e)
    if not erros:
        print("regras de include: nenhuma violação")
    return 1 if erros else 0


if __name__ == "__main__":
    sys.exit(main())
