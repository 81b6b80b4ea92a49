#!/usr/bin/env python3
"""Builds dados/municipios.csv, the municipality rows the program seeds, from the IBGE table.

Input: the reference file referencia/municipios.csv (codigo_ibge;nome;uf_codigo;uf_sigla, names as published).
Output: one row per municipality, "CODIGO;NOME;UF", names in upper case without accents (an apostrophe
becomes a blank), grouped by state in the order of the state codes and by name within a state.

    python3 gerar_municipios.py referencia/municipios.csv > dados/municipios.csv
"""
import csv
import re
import sys
import unicodedata


def forma_semente(nome: str) -> str:
    sem_acento = "".join(c for c in unicodedata.normalize("NFD", nome) if unicodedata.category(c) != "Mn")
    texto = sem_acento.replace("'", " ").upper()
    texto = re.sub(" +", " ", texto).strip()
    if not re.fullmatch(r"[A-Z -]+", texto):
        raise SystemExit(f"nome fora do formato: {nome!r} -> {texto!r}")
    return texto


def main() -> None:
    with open(sys.argv[1], encoding="utf-8", newline="") as f:
        linhas = list(csv.DictReader(f, delimiter=";"))
    rows = []
    for l in linhas:
        codigo = l["codigo_ibge"]
        if not re.fullmatch(r"\d{7}", codigo) or codigo[:2] != l["uf_codigo"]:
            raise SystemExit(f"codigo invalido: {l}")
        rows.append((int(l["uf_codigo"]), forma_semente(l["nome"]), int(codigo), l["uf_sigla"]))
    rows.sort()
    out = sys.stdout
    for _uf, nome, codigo, sigla in rows:
        out.write(f"{codigo};{nome};{sigla}\n")


if __name__ == "__main__":
    main()
