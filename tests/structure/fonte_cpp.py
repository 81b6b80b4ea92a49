"""What the structure checks read of a C++ source: its code alone, comments and literals blanked."""
import os
import re

_COMENTARIOS_E_LITERAIS = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)


def sem_comentarios(texto):
    """The text with comments, string and character literals blanked, line breaks and columns kept."""
    return _COMENTARIOS_E_LITERAIS.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), texto)


ESCOPO = re.compile(r"\b(namespace|class|struct|union|enum|extern)\b")


def fontes(raiz, camadas):
    """(path from the root, code alone) of every C++ source under the given top folders, in order."""
    for topo in camadas:
        for pasta, _, arquivos in os.walk(os.path.join(raiz, topo)):
            for nome in sorted(arquivos):
                if nome.endswith((".cpp", ".h")):
                    caminho = os.path.join(pasta, nome)
                    with open(caminho, encoding="utf-8", errors="replace") as f:
                        yield os.path.relpath(caminho, raiz).replace(os.sep, "/"), sem_comentarios(f.read())


def fechamento(codigo, abre):
    """Where the brace opened at `abre` closes."""
    nivel = 0
    for i in range(abre, len(codigo)):
        if codigo[i] == "{":
            nivel += 1
        elif codigo[i] == "}":
            nivel -= 1
            if nivel == 0:
                return i
    return len(codigo)


def funcoes(codigo):
    """(name, first line, body) of every function body outside any other function."""
    pilha = []
    inicio_cabecalho = 0
    achadas = []
    i = 0
    while i < len(codigo):
        ch = codigo[i]
        if ch in ";":
            if all(k == "escopo" for k in pilha):
                inicio_cabecalho = i + 1
        elif ch == "{":
            cabecalho = codigo[inicio_cabecalho:i]
            if all(k == "escopo" for k in pilha):
                if ESCOPO.search(cabecalho) and "(" not in cabecalho.split("{")[-1].split(":")[0]:
                    pilha.append("escopo")
                    inicio_cabecalho = i + 1
                else:
                    fim = fechamento(codigo, i)
                    nomes = re.findall(r"([\w:~]+)\s*\(", cabecalho)
                    nome = nomes[0] if nomes else cabecalho.strip().split("\n")[-1].strip()
                    achadas.append((nome, codigo.count("\n", 0, i) + 1, codigo[i:fim + 1]))
                    i = fim
                    inicio_cabecalho = i + 1
            else:
                pilha.append("outro")
        elif ch == "}":
            if pilha:
                pilha.pop()
            inicio_cabecalho = i + 1
        i += 1
    return achadas
