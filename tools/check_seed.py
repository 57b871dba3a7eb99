#!/usr/bin/env python3
"""Sanity checks of db/seed/*.csv: counts, keys, known rows, Latin-1 texts."""
import csv
import pathlib
import sys

SEED = pathlib.Path(__file__).resolve().parent.parent / "db" / "seed"
errors = []


def rows(name):
    with open(SEED / name, encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f))


def check(cond, msg):
    if not cond:
        errors.append(msg)


def unique(data, key, name):
    keys = [r[key] for r in data]
    check(len(keys) == len(set(keys)), f"{name}: duplicate {key}")


def lookup(data, key, value, col):
    for r in data:
        if r[key] == value:
            return r[col]
    return None


# The data file stores ISO8859_1 text; a character outside it cannot be written.
for path in sorted(SEED.glob("*.csv")):
    text = path.read_text(encoding="utf-8")
    try:
        text.encode("latin-1")
    except UnicodeEncodeError as e:
        errors.append(f"{path.name}: not Latin-1: {e}")

paises = rows("paises.csv")
unique(paises, "CODIGO", "paises")
check(all(len(r["NOME"]) <= 50 for r in paises), "paises: NOME over 50")
check(lookup(paises, "CODIGO", "1058", "NOME") == "Brasil", "paises: 1058")
check(lookup(paises, "CODIGO", "132", "NOME") == "Afeganistão", "paises: 132")
check(lookup(paises, "CODIGO", "2496", "NOME") == "Estados unidos", "paises: 2496")

bancos = rows("bancos.csv")
unique(bancos, "COD_COMP", "bancos")
check(all(len(r["COD_COMP"]) == 3 and r["COD_COMP"].isdigit() for r in bancos), "bancos: code")
check(all(r["PART_COMP"] in ("0", "1") for r in bancos), "bancos: PART_COMP")
check(all(len(r["NOME"]) <= 100 for r in bancos), "bancos: NOME over 100")
for code, name in (("001", "Banco do Brasil S.A."), ("237", "Banco Bradesco S.A."),
                   ("341", "ITAÚ UNIBANCO S.A."), ("104", "Caixa Econômica Federal")):
    check(lookup(bancos, "COD_COMP", code, "NOME") == name, f"bancos: {code}")

estados = rows("estados.csv")
check(len(estados) == 27, "estados: count")
unique(estados, "SIGLA", "estados")
check(all(r["ID"] == r["CODIGO_IBGE"] for r in estados), "estados: ID != CODIGO_IBGE")

cidades = rows("cidades.csv")
check(len(cidades) == 5570, "cidades: count")
unique(cidades, "ID", "cidades")
ufs = {r["ID"] for r in estados}
check(all(r["ESTADO_ID"] in ufs for r in cidades), "cidades: unknown ESTADO_ID")
check(all(r["CODIGO_IBGE"][:2] == r["ESTADO_ID"] and len(r["CODIGO_IBGE"]) == 7
          for r in cidades), "cidades: code does not start with the state code")
for code, name in (("3550308", "São Paulo"), ("3304557", "Rio de Janeiro"),
                   ("5300108", "Brasília")):
    check(lookup(cidades, "CODIGO_IBGE", code, "NOME") == name, f"cidades: {code}")

check(len(rows("tipotitulo.csv")) == 13, "tipotitulo: count")
dre = rows("dre_base.csv")
check(len(dre) == 12 and all(len(r["DESCRICAO"]) <= 300 for r in dre), "dre_base")
check(len(rows("frequencias.csv")) == 12, "frequencias: count")

for name in ("instrucoes_cobranca.csv", "instrucoes_cobranca_004.csv", "carteiras_cobranca.csv"):
    if (SEED / name).exists():
        data = rows(name)
        codes = {r["COD_COMP"] for r in bancos}
        check(all(r["BANCO_COD_COMP"] in codes for r in data), f"{name}: unknown bank")
        keys = [(r["BANCO_COD_COMP"], r["CODIGO"]) for r in data]
        check(len(keys) == len(set(keys)), f"{name}: duplicate bank and code")
        check(all(len(r["DESCRICAO"]) <= 100 for r in data), f"{name}: DESCRICAO over 100")

if errors:
    print("\n".join(errors))
    sys.exit(1)
print("seed data ok")
