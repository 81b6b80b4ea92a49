#!/usr/bin/env python3
"""Two classes of one name in one program are undefined behaviour that no compiler reports. Reads the
built static libraries of the tree and prints every global (non-namespaced) class that two different
libraries define; exits 1 when there is one.

A class counts as defined by a library when that library holds a strong symbol of it (a member
function, a static member, its vtable or type information); inline members and template copies are
weak and belong to no library. A name counts as a class when some library holds its type
information or a constructor of it, so namespaces and free functions are left alone.

A family library (built in a family's folder, or named after it: nfe/, cte/, mdfe/ or nfe*, cte*,
mdfe*, the NF-e, CT-e and MDF-e stacks, which use the same class names) must also define its classes
inside the family's namespace: a class of libnfe_model.a outside `nfe::` is reported even while no other
library defines it, as the next family would clash with it. The families and the top folders are read
from the include rules' one table of folder roles (regras_include.py's PAPEIS).

The check fails closed: a library in a build folder it does not know, or whose name starts with no
prefix it knows (a family's or one of the other libraries'), is an error, so a new family's library
cannot pass as a library of no family.

With --autoteste the check runs over a table of small symbol lists and over two small libraries it
compiles, to show it catches what it must."""
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from regras_include import FAMILIA, FAMILIAS, RAIZES as RAIZES_DO_PROGRAMA, PAPEIS  # noqa: E402

# The program's top folders and the tests' libraries, checked alike.
RAIZES = RAIZES_DO_PROGRAMA + ("tests",)
FORTES = set("TDRBGS")
# Build folders whose libraries never go into the program: the benchmarks' own mains and helpers.
FORA_DO_PROGRAMA = ("bench",)
# The prefixes of every other library's name (libdfe_soap.a, libkdbase.a, libmercanta_core.a ...).
OUTRAS_BIBLIOTECAS = ("config_", "database", "devices_", "dfe_", "fiscal_", "kd", "mercanta_", "sales_", "shell",
                      "splash_", "testmain_", "testsupport", "usuarios")
PREFIXOS = ("typeinfo name for ", "typeinfo for ", "vtable for ", "VTT for ", "construction vtable for ",
            "guard variable for ", "non-virtual thunk to ", "virtual thunk to ",
            "covariant return thunk to ")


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


def componentes(nome):
    """The components of a qualified name at the outer level (template arguments kept inside theirs)."""
    partes, nivel, inicio, i = [], 0, 0, 0
    while i < len(nome):
        c = nome[i]
        if c == "<":
            nivel += 1
        elif c == ">":
            nivel -= 1
        elif nivel == 0 and nome.startswith("::", i):
            partes.append(nome[inicio:i])
            inicio = i + 2
            i += 1
        i += 1
    partes.append(nome[inicio:])
    return partes


def nome_qualificado(simbolo):
    """The qualified name a symbol belongs to (without parameters), or None for anything else."""
    for p in PREFIXOS:
        if simbolo.startswith(p):
            simbolo = simbolo[len(p):]
            break
    if not simbolo or not (simbolo[0].isalpha() or simbolo[0] == "_"):
        return None
    nivel = 0
    for i, c in enumerate(simbolo):
        if c == "<":
            nivel += 1
        elif c == ">":
            nivel -= 1
        elif nivel == 0 and c in "( ":
            return simbolo[:i]
    return simbolo


def familia(nome_bib):
    """The family namespace of a library file, by the top folder it is built in (nfe/model/libx.a: nfe)
    or by its name (libnfe_model.a: nfe), or None."""
    pasta, _, nome_bib = nome_bib.rpartition("/")
    if pasta and PAPEIS.get(pasta.split("/")[0]) == FAMILIA:
        return pasta.split("/")[0]
    nome = nome_bib[3:] if nome_bib.startswith("lib") else nome_bib
    nome = nome.rsplit(".", 1)[0]
    for f in FAMILIAS:
        if nome == f or nome.startswith(f + "_"):
            return f
    return None


def simbolos(bibliotecas_):
    """{library path: [(nm type, demangled symbol)]} of every library, read by one nm for all of them:
    nm's own start costs more than reading a library, so one call per library took most of the check."""
    tabela = {b: [] for b in bibliotecas_}
    if not tabela:
        return tabela
    saida = subprocess.run(["nm", "-A", "-C", "--defined-only"] + sorted(tabela), capture_output=True,
                           text=True, check=False).stdout
    for linha in saida.splitlines():
        # "library.a:member.o:value type symbol"
        fim = linha.find(".a:")
        if fim < 0:
            continue
        lista = tabela.get(linha[:fim + 2])
        _, separador, resto = linha[fim + 3:].partition(":")
        if lista is None or not separador:
            continue
        partes = resto.split(" ", 2)
        if len(partes) == 3 and len(partes[1]) == 1:
            lista.append((partes[1], partes[2]))
    return tabela


def bibliotecas(construcao):
    """The libraries of the build and an error line for each one in a folder the check does not know."""
    achadas, erros = [], []
    for pasta, _, arquivos in os.walk(construcao):
        rel = os.path.relpath(pasta, construcao).replace(os.sep, "/")
        for nome in sorted(arquivos):
            if not nome.endswith(".a"):
                continue
            if rel.split("/")[0] in FORA_DO_PROGRAMA:
                continue
            if rel.split("/")[0] not in RAIZES:
                erros.append("biblioteca %s em pasta desconhecida (%s): acrescente a pasta a RAIZES" % (nome, rel))
            else:
                achadas.append(os.path.join(pasta, nome))
    return achadas, erros


def prefixo_desconhecido(nome_bib):
    """An error line when the library's name is neither a family's nor another known library's."""
    nome = nome_bib.rpartition("/")[2]
    nome = nome[3:] if nome.startswith("lib") else nome
    if familia(nome_bib) or nome.startswith(OUTRAS_BIBLIOTECAS):
        return None
    return ("biblioteca %s de prefixo desconhecido: uma família nova vai em PAPEIS de regras_include.py "
            "(com o seu namespace), outra biblioteca em OUTRAS_BIBLIOTECAS" % nome_bib.rpartition("/")[2])


def nomes(bibliotecas_):
    return ", ".join(sorted(b.rpartition("/")[2] for b in bibliotecas_))


def verificar(tabela):
    """tabela: {library file, with the folder it was built in when known: [(nm type, demangled symbol)]}.
    Returns the error lines."""
    classes, qualificadas, definidas, fora = set(), set(), {}, {}
    for nome_bib, lista in tabela.items():
        for tipo, simbolo in lista:
            nome, qualificado = primeiro_nome(simbolo)
            if not nome:
                continue
            if simbolo.startswith("typeinfo for ") and "::" not in simbolo:
                classes.add(nome)
            elif qualificado and simbolo.startswith(nome + "::" + nome + "("):
                classes.add(nome)
            completo = nome_qualificado(simbolo)
            if simbolo.startswith("typeinfo for "):
                qualificadas.add(re.sub(r"<.*", "", completo))
            elif qualificado and completo:
                partes = componentes(completo)
                if len(partes) >= 2 and re.sub(r"<.*", "", partes[-1]) == re.sub(r"<.*", "", partes[-2]):
                    qualificadas.add("::".join(re.sub(r"<.*", "", p) for p in partes[:-1]))
            if tipo in FORTES and (qualificado or simbolo.startswith(PREFIXOS)):
                definidas.setdefault(nome, set()).add(nome_bib)
    for nome_bib, lista in tabela.items():
        fam = familia(nome_bib)
        if not fam:
            continue
        for tipo, simbolo in lista:
            completo = nome_qualificado(simbolo)
            if tipo not in FORTES or not completo:
                continue
            partes = [re.sub(r"<.*", "", p) for p in componentes(completo)]
            if partes[0] == fam:
                continue
            # The outermost class this symbol belongs to; a free function outside a class is no class.
            for n in range(1, len(partes) + 1):
                candidata = "::".join(partes[:n])
                if candidata in qualificadas or (n == 1 and candidata in classes):
                    fora.setdefault(candidata, set()).add(nome_bib)
                    break
    erros = [e for e in map(prefixo_desconhecido, sorted(tabela)) if e]
    erros += ["classe global %s definida em %s" % (nome, nomes(bibs))
             for nome, bibs in sorted(definidas.items()) if nome in classes and len(bibs) > 1]
    erros += ["classe %s fora do namespace da família em %s" % (nome, nomes(bibs))
              for nome, bibs in sorted(fora.items())]
    return erros


# (library file, its symbols as nm -C prints them, the class the check must report or None)
CASOS = [
    # One global class in two libraries: the rule of every library.
    ({"libdfe_base.a": [("T", "TMcDFe::TMcDFe()"), ("V", "typeinfo for TMcDFe")],
      "libfiscal_nfe.a": [("T", "TMcDFe::Enviar()")]}, "classe global TMcDFe"),
    # A family's classes inside its namespace; the same name in two families.
    ({"libnfe_model.a": [("T", "nfe::TIde::TIde()"), ("V", "typeinfo for nfe::TIde"),
                         ("D", "vtable for nfe::TIde")],
      "libcte_model.a": [("T", "cte::TIde::TIde()"), ("V", "typeinfo for cte::TIde")]}, None),
    # A global class of a family library, also when no other library defines it.
    ({"libnfe_model.a": [("T", "TNFe::TNFe()"), ("T", "TNFe::~TNFe()")]}, "classe TNFe fora"),
    ({"libmdfe_services.a": [("D", "vtable for TWebServices"), ("V", "typeinfo for TWebServices")]},
     "classe TWebServices fora"),
    ({"libcte_danfe.a": [("T", "non-virtual thunk to TDACTe::Imprimir()"), ("V", "typeinfo for TDACTe")]},
     "classe TDACTe fora"),
    # Another family's namespace, or a namespace of its own, is still outside.
    ({"libcte_model.a": [("T", "nfe::TIde::Ler(QString const&)"), ("V", "typeinfo for nfe::TIde")]},
     "classe nfe::TIde fora"),
    ({"libnfe_danfe.a": [("T", "danfe::FontesDoRelatorio::FontesDoRelatorio()")]},
     "classe danfe::FontesDoRelatorio fora"),
    # Template copies of outside classes are weak; free functions outside are no class; classes in an
    # anonymous namespace have no linkage; a framework library is no family.
    ({"libnfe_model.a": [("W", "TMcObjectList<nfe::TDet>::Add(std::unique_ptr<nfe::TDet>)"),
                         ("V", "typeinfo for TMcObjectList<nfe::TDet>"),
                         ("T", "relatorio::FormatarMascara(long double, QString const&)"),
                         ("t", "(anonymous namespace)::Campo::Campo()"),
                         ("T", "nfe::(anonymous namespace)::texto(char const*)")],
      "libdfe_impressao.a": [("T", "danfe::FormatarCEP(int)"), ("T", "TMcDFeReport::TMcDFeReport()")]},
     None),
    # A library built in a family's folder is the family's whatever its name: its global classes are
    # reported, another family's namespace too.
    ({"nfe/services/libdfe_nfe_servicos.a": [("T", "TWebServices::TWebServices()"),
                                             ("V", "typeinfo for TWebServices")]},
     "classe TWebServices fora"),
    ({"mdfe/model/libmodelo.a": [("T", "cte::TIde::TIde()"), ("V", "typeinfo for cte::TIde")]},
     "classe cte::TIde fora"),
    ({"cte/model/libcte_model.a": [("T", "cte::TIde::TIde()"), ("V", "typeinfo for cte::TIde")],
      "dfe/base/libdfe_base.a": [("T", "TMcDFe::TMcDFe()"), ("V", "typeinfo for TMcDFe")]}, None),
    # A library of an unknown prefix (a new family not yet named here) is an error, even with its classes
    # in a namespace of their own.
    ({"libnfcom_model.a": [("T", "nfcom::TIde::TIde()"), ("V", "typeinfo for nfcom::TIde")]},
     "biblioteca libnfcom_model.a de prefixo desconhecido"),
]

# Small libraries built for real, by folder: the family one holds one class in its namespace and one
# outside; the one in nfcom/ stands in a folder the check does not know.
FONTES = {
    "nfe/nfe_x.cpp": "namespace nfe { struct TIde { TIde(); virtual ~TIde(); }; TIde::TIde() {} TIde::~TIde() {} }\n"
                     "struct TEmit { TEmit(); virtual ~TEmit(); }; TEmit::TEmit() {} TEmit::~TEmit() {}\n",
    "nfe/dfe_x.cpp": "struct TMcDFe { TMcDFe(); virtual ~TMcDFe(); }; TMcDFe::TMcDFe() {} TMcDFe::~TMcDFe() {}\n",
    "nfcom/dfe_y.cpp": "namespace dfe { int y() { return 1; } }\n",
}


def autoteste():
    falhas = []
    for tabela, esperado in CASOS:
        erros = verificar(tabela)
        if esperado is None and erros or esperado is not None and not any(e.startswith(esperado) for e in erros):
            falhas.append("%s: esperado %s, obtido %s" % (sorted(tabela), esperado or "nada", erros))
        elif esperado is not None and len(erros) != 1:
            falhas.append("%s: só %s esperado, obtido %s" % (sorted(tabela), esperado, erros))
    with tempfile.TemporaryDirectory() as raiz:
        for arquivo, texto in FONTES.items():
            fonte = os.path.join(raiz, arquivo)
            pasta, nome = os.path.split(fonte)
            os.makedirs(pasta, exist_ok=True)
            with open(fonte, "w") as f:
                f.write(texto)
            objeto = fonte[:-4] + ".o"
            subprocess.run(["c++", "-c", fonte, "-o", objeto], check=True)
            subprocess.run(["ar", "rcs", os.path.join(pasta, "lib" + nome[:-4] + ".a"), objeto], check=True)
        erros = principal(raiz)
        # libdfe_x.a is built in nfe/: a family library by its folder, whatever its name says.
        esperados = ["biblioteca libdfe_y.a em pasta desconhecida (nfcom): acrescente a pasta a RAIZES",
                     "classe TEmit fora do namespace da família em libnfe_x.a",
                     "classe TMcDFe fora do namespace da família em libdfe_x.a"]
        if erros != esperados:
            falhas.append("bibliotecas compiladas: esperado %s, obtido %s" % (esperados, erros))
    for f in falhas:
        print(f)
    if not falhas:
        print("casos da verificação de classes: todos como esperado")
    return 1 if falhas else 0


def principal(construcao):
    achadas, erros = bibliotecas(construcao)
    tabela = {}
    for biblioteca, lista in sorted(simbolos(achadas).items()):
        tabela.setdefault(os.path.relpath(biblioteca, construcao).replace(os.sep, "/"), []).extend(lista)
    return erros + verificar(tabela)


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--autoteste":
        return autoteste()
    erros = principal(os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build"))
    for e in erros:
        print(e)
    if not erros:
        print("classes globais: nenhuma definida em duas bibliotecas; as das famílias nos seus namespaces")
    return 1 if erros else 0


if __name__ == "__main__":
    sys.exit(main())
