#!/usr/bin/env python3
"""Checks that message boxes and file choosers are opened only behind their doors: QMessageBox and
QFileDialog appear in no source file but the doors' Qt implementation (the message door of
platform/core/Dialogos.h and the file-chooser door of platform/core/KdSistemaUI.h). Everything else asks
through the doors, so tests answer without a screen. Prints every use found and exits 1 when there is
one."""
import os
import re
import sys

RAIZES = ("platform", "resources", "app", "database", "registers", "devices", "sales", "dfe", "nfe",
          "fiscal", "cte", "mdfe", "dfe_reports", "shell")
# The Qt implementation of both doors.
PORTAS = ("app/ui/DialogosQt.cpp", "app/ui/DialogosQt.h")
CLASSES = re.compile(r"\bQ(MessageBox|FileDialog)\b")
# Comments and literals are not uses (the translation context "QFileDialog" is a text).
SEM_CODIGO = re.compile(r'//[^\n]*|/\*.*?\*/|R"([^(]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'',
                        re.S)


def fontes(raiz):
    for topo in RAIZES:
        for pasta, _, arquivos in os.walk(os.path.join(raiz, topo)):
            for nome in arquivos:
                if nome.endswith((".h", ".hpp", ".cpp", ".c")):
                    yield os.path.relpath(os.path.join(pasta, nome), raiz).replace(os.sep, "/")


def usos(texto):
    """(line, class) of every use of the classes in code."""
    achados = []
    codigo = SEM_CODIGO.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), texto)
    for m in CLASSES.finditer(codigo):
        achados.append((codigo.count("\n", 0, m.start()) + 1, m.group(0)))
    return achados


def main():
    raiz = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else ".")
    erros = []
    for arq in fontes(raiz):
        if arq in PORTAS:
            continue
        with open(os.path.join(raiz, arq), encoding="utf-8", errors="replace") as f:
            for linha, classe in usos(f.read()):
                erros.append("%s:%d: %s fora da sua porta (use Dialogos::atual() ou TKdSistemaUI::atual())"
                             % (arq, linha, classe))
    for e in erros:
        print(e)
    if not erros:
        print("portas de diálogo: nenhum uso fora das portas")
    return 1 if erros else 0


if __name__ == "__main__":
    sys.exit(main())
