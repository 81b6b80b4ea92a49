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

# Every top folder and its one role; the rules below derive from this table alone, so a new top folder
# (a new family's nfcom/) is placed once, by its role, and every rule of that role holds for it.
PLATAFORMA, APP, DADOS, SUBSISTEMA, ARCABOUCO, FAMILIA, IMPRESSOS, FISCAL, SHELL, FORA = (
    "plataforma", "app", "dados", "subsistema", "arcabouço fiscal", "família de documentos",
    "impressos fiscais", "motor fiscal", "shell", "fora do programa")
PAPEIS = {
    "platform": PLATAFORMA, "resources": PLATAFORMA,
    "app": APP,
    "database": DADOS,
    "registers": SUBSISTEMA, "devices": SUBSISTEMA, "sales": SUBSISTEMA,
    "dfe": ARCABOUCO,
    "nfe": FAMILIA, "cte": FAMILIA, "mdfe": FAMILIA,
    "dfe_reports": IMPRESSOS,
    "fiscal": FISCAL,
    "shell": SHELL,
    # Tests and benchmarks, the build's helpers. A build tree (it holds a CMakeCache.txt) and hidden
    # folders are skipped too.
    "tests": FORA, "bench": FORA, "cmake": FORA, "scripts": FORA,
}
# The fiscal stack order of the roles, lowest first; the families share a rank and never include each
# other. The stacks below the engine never include the database, the settings or a window.
ORDEM_PAPEIS = {ARCABOUCO: 1, FAMILIA: 2, IMPRESSOS: 3, FISCAL: 4, SHELL: 5}
PAPEIS_PILHA = (ARCABOUCO, FAMILIA, IMPRESSOS)


def com_papel(*papeis):
    return tuple(t for t, p in PAPEIS.items() if p in papeis)


def _derivar():
    global RAIZES, PILHAS_FISCAIS, ORDEM_PILHA, FAMILIAS, FORA_DO_PROGRAMA, FISCAL_FORA_DE_CADASTROS_E_VENDAS
    RAIZES = tuple(t for t, p in PAPEIS.items() if p != FORA)
    PILHAS_FISCAIS = com_papel(*PAPEIS_PILHA)
    ORDEM_PILHA = {t: ORDEM_PAPEIS[p] for t, p in PAPEIS.items() if p in ORDEM_PAPEIS}
    FAMILIAS = com_papel(FAMILIA)
    FORA_DO_PROGRAMA = com_papel(FORA)
    # The subsystems reach the fiscal engine through the shell's wiring; the purchase import reads the
    # supplier's file with the framework and the NF-e model only.
    FISCAL_FORA_DE_CADASTROS_E_VENDAS = com_papel(FISCAL, IMPRESSOS, FAMILIA)


_derivar()
# The subsystems above others: the sales ring up the registers' products, never the reverse.
ACIMA_DE = {"sales": ("registers",)}
# What a subsystem may read of a family: the purchase import reads the supplier's NF-e.
LIDO_PELOS_SUBSISTEMAS = ("nfe/model",)
# The folders of fiscal/ and the family whose windows each holds (None: no family's own windows).
PASTAS_FISCAIS = {"comum": None, "nfe": "nfe", "nfe_editor": "nfe", "transport": None}
# The transport windows' folders and their family (the CT-e OS is a document of the CT-e family).
JANELAS_TRANSPORTE = {"cte": "cte", "cte_editor": "cte", "cteos": "cte", "mdfe": "mdfe"}
# What app/ may include: the base library knows no subsystem.
BASE_DO_APP = com_papel(APP, PLATAFORMA, DADOS)
# The window kit every subsystem's windows share.
KIT_JANELAS = "app/ui"
# The fiscal windows' kit (NF-e, CT-e, CT-e OS, MDF-e): above app/ui, below every family's windows.
KIT_FISCAL = "fiscal/comum/ui"
CAMADA_4 = ("app/config", "app/usuarios", "app/mail", "app/api", "app/backup")
JANELAS = ("app/ui", "fiscal/nfe_editor")
# Quoted and angle-bracket includes alike: the source root is on every library's include path, so
# <shell/x.h> reaches the shell as "shell/x.h" does. An angle include is the tree's own when its first
# folder is a top folder of the tree (known or not); any other is a system or library header.
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def papel(mod):
    return PAPEIS.get(topo(mod))


def modulo(caminho):
    """The library a file belongs to: its first two folders, windows kept apart from their logic."""
    partes = caminho.split("/")[:-1]
    if PAPEIS.get(partes[0]) in (DADOS, SHELL) or partes[0] == "resources":
        return partes[0]
    base = "/".join(partes[:2])
    if "ui" in partes[2:]:
        return base + "/ui"
    return base


def camada(mod):
    if papel(mod) == PLATAFORMA:
        return 1
    if mod == "app/base":
        return 2
    if papel(mod) == DADOS:
        return 3
    if papel(mod) == SHELL:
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
    if papel(para) == SHELL and papel(de) != SHELL:
        return "nada inclui shell/: o shell fica no topo"
    if cd == 1 and cp != 1:
        return "platform/ conhece apenas platform/"
    if papel(de) == APP and topo(para) not in BASE_DO_APP:
        return "app/ não inclui nenhum subsistema"
    if pilha_fiscal(de) and not (cp == 1 or pilha_fiscal(para)):
        return "as pilhas fiscais incluem apenas platform/ e as próprias pilhas"
    od, op = ordem_pilha(de), ordem_pilha(para)
    if od is not None and op is not None:
        if op > od:
            return "ordem das pilhas: %s não inclui %s" % (topo(de), topo(para))
        if topo(de) != topo(para) and topo(de) in FAMILIAS and topo(para) in FAMILIAS:
            return "as famílias de documentos (%s) não se incluem" % ", ".join(FAMILIAS)
    if (papel(de) == SUBSISTEMA and topo(para) in FISCAL_FORA_DE_CADASTROS_E_VENDAS
            and para not in LIDO_PELOS_SUBSISTEMAS):
        return "%s chegam ao motor fiscal pela ligação do shell" % ", ".join(
            t + "/" for t in com_papel(SUBSISTEMA))
    if topo(de) in ACIMA_DE.get(topo(para), ()):
        return "%s/ fica abaixo de %s/: não o inclui" % (topo(de), topo(para))
    if cp > cd:
        return "camada %d não inclui a camada %d" % (cd, cp)
    if janela(de) and janela(para) and topo(de) != topo(para) and para != KIT_JANELAS:
        return "janelas não incluem janelas de outro subsistema (use o kit app/ui ou a ligação do shell)"
    if de in ("fiscal/comum", KIT_FISCAL) and para not in ("fiscal/comum", KIT_FISCAL) and (
            papel(para) == FISCAL or papel(para) in (FAMILIA, IMPRESSOS)):
        return "%s serve a todas as famílias: não inclui nenhuma" % de
    if de.startswith("fiscal/transport") and janela(de) and para.startswith("fiscal/nfe_editor"):
        return "janelas de transporte não incluem janelas do editor de NF-e (use o kit %s)" % KIT_FISCAL
    return None


def desconhecida(caminho):
    """Why the folder of a file or include is unknown to these rules; None when it is known."""
    partes = caminho.split("/")[:-1]
    if not partes or partes[0] not in RAIZES:
        return ("pasta de topo desconhecida (%s): dê-lhe o seu papel em PAPEIS (%s)"
                % ((partes or ["."])[0], ", ".join(sorted(set(PAPEIS.values()) - {FORA}))))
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


def mostrar(aspa, inc):
    return ("<%s>" if aspa == "<" else '"%s"') % inc


def do_projeto(raiz, inc):
    """Whether an angle-bracket include names a header of the tree: its first folder is a top folder of
    the rules or of the tree."""
    primeira = inc.split("/")[0]
    return primeira in PAPEIS or os.path.isdir(os.path.join(raiz, primeira))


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
    argumentos = sys.argv[1:]
    # --papel pasta=papel: the table as it reads once a folder is added to it (the self-tests place a new
    # family's folder by its role alone).
    while len(argumentos) >= 2 and argumentos[0] == "--papel":
        pasta, _, nome = argumentos[1].partition("=")
        if nome not in set(PAPEIS.values()):
            print("papel desconhecido: %s" % nome)
            return 1
        PAPEIS[pasta] = nome
        argumentos = argumentos[2:]
    _derivar()
    raiz = os.path.abspath(argumentos[0] if argumentos else ".")
    erros, grafo, excecoes_vistas = [], {}, set()
    for arq in fontes(raiz):
        fora = desconhecida(arq)
        if fora:
            erros.append("%s: %s" % (arq, fora))
            continue
        de = modulo(arq)
        with open(os.path.join(raiz, arq), encoding="utf-8", errors="replace") as f:
            texto = f.read()
        for aspa, inc in INCLUDE.findall(texto):
            if "/" not in inc:
                continue  # a file beside it, a generated one or a system header
            if aspa == "<" and not do_projeto(raiz, inc):
                continue  # a system or library header
            fora = desconhecida(inc)
            if fora:
                erros.append("%s: #include %s: %s" % (arq, mostrar(aspa, inc), fora))
                continue
            para = modulo(inc)
            if de != para:
                grafo.setdefault(de, set()).add(para)
            regra = permitido(de, para) or entre_familias(arq, inc)
            if regra and (arq, inc) in EXCECOES_PILHA:
                excecoes_vistas.add((arq, inc))
                continue
            if regra:
                erros.append("%s: #include %s: %s" % (arq, mostrar(aspa, inc), regra))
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
