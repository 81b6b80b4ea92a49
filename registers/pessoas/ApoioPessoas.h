#pragma once
// What the client and supplier records share: the setters' text rules and the queries that differ only
// by their table, which is always one of two fixed names.
#include "database/ConsultaPrincipal.h"
#include "database/KdDB.h"
#include "database/Operacao.h"
#include "platform/core/Excecao.h"

#include <QString>

#include <utility>
#include <vector>

class TComboItens;
class TMemDataset;
class TSQLQuery;
class TDataModulo;

namespace pessoas {

enum class TTabela { Clientes, Fornecedores };
// "CLIENTES" or "FORNECEDORES": the only table names these queries are ever built with.
QString NomeTabela(TTabela tabela);
// True for a column the duplicate check may name (documents and names).
bool ColunaVerificavel(const QString& campo);

// The data module's helpers (database/ConsultaPrincipal.h), under the names the records use.
using banco::CopiarConsulta;
using banco::dm;
using banco::Preparar;

// Digits only; a text without digits, or "0", becomes empty; then cut to n characters.
QString Digitos(const QString& texto, int n);
// The CNPJ column's form: its mask gone and its letters kept, as typed ("0" becomes empty), cut to 14;
// a mistyped CNPJ stays what was typed, for the fiscal paths to refuse by name.
QString CNPJCompacto(const QString& texto);
// Without the leading and trailing characters up to the blank, then cut to n bytes of UTF-8 without
// splitting a character.
QString AparaCorta(const QString& texto, int n);

// The states and a state's municipalities for the address fields, each read as one operation that ends
// the transaction it opened.
void CarregarUFs(TComboItens& combo);
void CarregarMunicipios(TComboItens& combo, const QString& uf);

// The search of the list windows: ID, DOC, RAZAO, FANTASIA ordered by RAZAO; returns the row count.
int Buscar(TTabela tabela, TMemDataset& destino, const QString& texto, bool ativos, const QString& mensagem);
// The parameters and alternatives the search adds for a text (for the tests).
struct TAlternativas {
    bool id = false, cpf = false, cnpjFone = false;
    int valorId = 0;
    QString digitos;
};
TAlternativas AlternativasBusca(const QString& texto);

int ObterIDPorDocumento(TTabela tabela, const QString& documento, const QString& ie);
// UF or MUNICIPIO of the row with the highest ID holding the CEP.
QString ObterPorCEP(TTabela tabela, const QString& coluna, const QString& cep, const QString& mensagem);
bool Existe(TTabela tabela, const QString& campo, const QString& valor, int id, int modo);

} // namespace pessoas
