#pragma once
// The schema as data: each table or view with its CREATE statement, its indexes and its default rows,
// and the one routine that creates whatever of it is missing. Completion goes object by object, so a
// start interrupted between a table and its indexes or rows is completed by the next start.
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <utility>
#include <vector>

class TDataModulo;

namespace esquema {

struct TIndice {
    QString nome;
    QString sql;
};

// How a table's default rows are recognised as present.
enum class TRegraLinhas {
    Nenhuma,
    PorChave,    // each row is inserted when no row holds its key columns' values
    TabelaVazia, // the rows are inserted only into an empty table
};

struct TLinhasPadrao {
    TRegraLinhas regra = TRegraLinhas::Nenhuma;
    QStringList colunas;              // columns inserted, in order
    QStringList chave;                // key columns (PorChave), a subset of colunas
    std::vector<QVariantList> linhas; // values in the order of colunas
    bool identidade = false;          // IDs given explicitly into an identity column
    QString exige;                    // optional SELECT of one count; rows only when it is above 0
    // Rows made only when they are to be inserted (a password to hash), in place of linhas.
    std::function<std::vector<QVariantList>()> gerar;
};

struct TObjeto {
    QString nome;
    QString sql; // CREATE TABLE or CREATE VIEW
    std::vector<TIndice> indices;
    TLinhasPadrao linhas;
};

// "VARCHAR(n) WIN_PTBR" stands for the Brazilian collation of the database's character set.
QString expandir(const QString& sql);

// What the catalogue holds, read once per run, so that a start finding everything in place asks three
// queries instead of several per object.
struct TCatalogo {
    QSet<QString> relacoes;             // tables and views
    QHash<QString, QString> visoes;     // a view's stored SELECT, by name
    QHash<QString, bool> indices;       // "TABLE.NAME": active
    QSet<QString> restricoes;           // named keys and unique constraints
    QHash<QString, QString> calculadas; // "TABLE.COLUMN": a computed column's stored expression
};
TCatalogo lerCatalogo(TDataModulo& dm);

// Creates the object when missing; completes one whose creation was cut short: its missing keys and
// unique constraints, missing or inactive indexes, then each missing default row. A view whose stored
// SELECT is not the one defined here is redefined in place.
void garantir(TDataModulo& dm, const TObjeto& objeto, TCatalogo& catalogo);
void garantir(TDataModulo& dm, const TObjeto& objeto);
// True when garantir would change the object's structure (not only insert default rows).
bool faltaEstrutura(const TObjeto& objeto, const TCatalogo& catalogo);

// Runs the statements in one transaction, committed at the end; the first failure rolls all of them back
// and raises "Erro ao Executar comando SQL!" with the statement.
void executarEmUmaTransacao(TDataModulo& dm, const QStringList& comandos);

// The constraint clauses of a CREATE TABLE ("CONSTRAINT PK_X PRIMARY KEY (ID)"), by name.
QList<QPair<QString, QString>> restricoesDe(const QString& criarTabela);
// The computed columns of a CREATE TABLE, by name, each with its expression in its parentheses
// ("(RECEITAS - DESPESAS)"), as the engine keeps it.
QList<QPair<QString, QString>> calculadasDe(const QString& criarTabela);

// How many characters a text column (CHAR or VARCHAR) of a table holds, as the definitions here create it;
// 0 when the table has no text column of that name.
int TamanhoTexto(const QString& tabela, const QString& coluna);

// A column of a table as the definitions here create it: its type ("VARCHAR", "NUMERIC", "INTEGER",
// "DATE" ...), its size (characters of a text, digits of a number) and its decimals.
struct TColunaTabela {
    QString tabela;
    QString nome;
    QString tipo;
    int tamanho = 0;
    int escala = 0;
};
// Every column of every table, table by table in the order of the definitions.
const std::vector<TColunaTabela>& ColunasTabelas();
// One column of a table (names in any case); null when the table has no column of that name.
const TColunaTabela* Coluna(const QString& tabela, const QString& coluna);

// Builders used by the definition files.
TObjeto tabela(const QString& nome, const QString& corpo);
TIndice indice(const QString& nome, const QString& tabela, const QString& coluna);
// Indexes of one table, as (name, column) pairs.
std::vector<TIndice> indices(const QString& tabela,
                             const std::vector<std::pair<const char*, const char*>>& lista);
// "A, B, C" of one type T: "A T, B T, C T".
QString mesmoTipo(const QString& colunas, const QString& tipo);
// A child table: identity ID, the parent column, the given columns, its primary key (PK_ and the name,
// unless pk names it) and the foreign key to the parent, deleted with it.
TObjeto filhaDe(const QString& nome, const QString& colunas, const QString& fk, const QString& coluna,
                const QString& pai, const QString& pk = QString());
TLinhasPadrao linhasPorChave(const QStringList& colunas, const QStringList& chave,
                             std::vector<QVariantList> linhas, bool identidade = false);
// One row, inserted into an empty table only; a leading ID column is given explicitly.
TLinhasPadrao linhaUnica(const QStringList& colunas, const QVariantList& valores);

// The objects in the order `ordem` names them. A table defined and left out of the order would never be
// created, and a name of the order with no definition creates nothing: either raises, naming them.
std::vector<TObjeto> emOrdem(std::vector<TObjeto> objetos, const QStringList& ordem);

// Definitions, in the order of the main run within each group.
std::vector<TObjeto> tabelasBase();
std::vector<TObjeto> tabelasRegistros();       // access, registers, purchase XML, labels
std::vector<TObjeto> tabelasVendas();          // sales, cash and finance
std::vector<TObjeto> tabelasOrcamentosMesas(); // budgets and restaurant-table items
std::vector<TObjeto> tabelasNFe();
TObjeto tabelaRelatorioXML();
std::vector<TObjeto> tabelasTransporte(); // MDF-e, CT-e, CT-e OS
std::vector<TObjeto> visoes();

} // namespace esquema
