#!/usr/bin/env python3
"""Checks the layer rules of the source tree: which folder may include which, and no cycles between
the libraries below the windows. Prints every offending include and exits 1 when there is one.

The rules: the layers (platform < app/base < database < app's services < subsystems' logic < windows <
shell); nothing includes the shell and app/ includes no subsystem; the fiscal stacks in their order
(dfe < nfe, cte, mdfe < dfe_reports < fiscal < shell), the document families never including each
other; a window includes the window kit (app/ui) and its own subsystem's windows, never another
subsystem's (those are reached through the shell's wiring); the fiscal windows share their own kit
(fiscal/comum/ui), which knows no family nor its printer, one family's windows never include another
family's, and the transport windows include no NF-e editor window.

The check fails closed: a top folder holding sources, an include's first folder, a folder of fiscal/ or
a transport window folder that it does not know is itself an error, so a new folder (a new family's
nfcom/, fiscal/nfcom/) is placed in these tables before anything in it passes."""
import os
import re
import sys

# Includes allowed to break a rule while a move is under way, as (file, included header); an entry that
# no longer occurs is reported, so the list cannot outlive its reason. None today.
EXCECOES_PILHA = set()

RAIZES = ("platform", "resources", "app", "database", "registers", "devices", "sales", "dfe", "nfe",
          "fiscal", "cte", "mdfe", "dfe_reports", "shell")
# The fiscal stacks: never the database, the program's settings or a window.
PILHAS_FISCAIS = ("dfe", "nfe", "cte", "mdfe", "dfe_reports")
# The stack order, lowest first; the document families share a rank and never include each other.
ORDEM_PILHA = {"dfe": 1, "nfe": 2, "cte": 2, "mdfe": 2, "dfe_reports": 3, "fiscal": 4, "shell": 5}
FAMILIAS = ("nfe", "cte", "mdfe")
# Top folders outside the program: tests and benchmarks, the build's helpers. A build tree (it holds a
# CMakeCache.txt) and hidden folders are skipped too; any other folder with sources is unknown.
FORA_DO_PROGRAMA = ("tests", "bench", "cmake", "scripts")
# The folders of fiscal/ and the family whose windows each holds (None: no family's own windows).
PASTAS_FISCAIS = {"comum": None, "nfe": "nfe", "nfe_editor": "nfe", "transport": None}
# The transport windows' folders and their family (the CT-e OS is a document of the CT-e family).
JANELAS_TRANSPORTE = {"cte": "cte", "cte_editor": "cte", "cteos": "cte", "mdfe": "mdfe"}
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
            para.startswith("fiscal/") or topo(para) in FAMILIAS + ("dfe_reports",)):
        return "%s serve a todas as famílias: não inclui nenhuma" % de
    if de.startswith("fiscal/transport") and janela(de) and para.startswith("fiscal/nfe_editor"):
        return "janelas de transporte não incluem janelas do editor de NF-e (use o kit %s)" % KIT_FISCAL
    return None


def desconhecida(caminho):
    """Why the folder of a file or include is unknown to these rules; None when it is known."""
    partes = caminho.split("/")[:-1]
    if not partes or partes[0] not in RAIZES:
        return "pasta de topo desconhecida (%s): acrescente-a a RAIZES e às regras" % (partes or ["."])[0]
    if partes[0] == "fiscal" and len(partes) > 1 and partes[1] not in PASTAS_FISCAIS:
        return "pasta fiscal/%s desconhecida: diga em PASTAS_FISCAIS a que família pertence" % partes[1]
    if partes[:3] == ["fiscal", "transport", "ui"] and (len(partes) < 4 or partes[3] not in JANELAS_TRANSPORTE):
        return "janelas de transporte fora de uma pasta conhecida: diga em JANELAS_TRANSPORTE a família"
    return None


def familia_janelas(caminho):
    """The family whose windows a file or include is (nfe, cte, mdfe), or None."""
    partes = caminho.split("/")[:-1]
    if len(partes) < 3 or partes[0] != "fiscal" or "ui" not in partes[2:]:
        return None
    if partes[1] == "transport":
        return JANELAS_TRANSPORTE.get(partes[3]) if len(partes) > 3 else None
    return PASTAS_FISCAIS.get(partes[1])


def entre_familias(de, para):
    """The rule a window breaks by including another family's windows, or None."""
    fd, fp = familia_janelas(de), familia_janelas(para)
    if fd and fp and fd != fp:
        return ("as janelas de uma família (%s) não incluem as de outra (%s): use o kit %s ou a ligação "
                "do shell" % (fd, fp, KIT_FISCAL))
    return None


def fontes(raiz):
    for topo in sorted(os.listdir(raiz)):
        inicio = os.path.join(raiz, topo)
        if (topo.startswith(".") or topo in FORA_DO_PROGRAMA or not os.path.isdir(inicio)
                or os.path.exists(os.path.join(inicio, "CMakeCache.txt"))):
            continue
        for pasta, _, arquivos in os.walk(inicio):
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
        fora = desconhecida(arq)
        if fora:
            erros.append("%s: %s" % (arq, fora))
            continue
        de = modulo(arq)
        with open(os.path.join(raiz, arq), encoding="utf-8", errors="replace") as f:
            texto = f.read()
        for inc in INCLUDE.findall(texto):
            if "/" not in inc:
                continue  # a file beside it or a generated one
            fora = desconhecida(inc)
            if fora:
                erros.append("%s: #include \"%s\": %s" % (arq, inc, fora))
                continue
            para = modulo(inc)
            if de != para:
                grafo.setdefault(de, set()).add(para)
            regra = permitido(de, para) or entre_familias(arq, inc)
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
