/*
 * Brings a Firebird database up to the schema definitions by comparing them with the system
 * tables. lerCatalogo reads what exists into a TCatalogo; garantir then takes one object, builds
 * the statements it lacks, commits them, records them in the catalogue and passes on to the
 * default rows. The CREATE text is the source for the rest: constraints, computed columns, view
 * SELECTs and column sizes are parsed out of it, so its exact spelling matters. Database work here
 * goes through the single dm.Consulta, so a result must be read before the next statement is
 * opened.
 */
#include "database/schema/Esquema.h"

#include "database/GuardaTransacao.h"
#include "database/KdDB.h"

#include <QMetaType>
#include <QRegularExpression>
#include <QSet>

#include <stdexcept>

namespace esquema {

namespace {

// Being noreturn lets abrir leave its catch block without a return value. The rollback comes
// before the raise, so the caller gets the error with the transaction already undone.
[[noreturn]] void falhar(TDataModulo& dm, const QString& sql, const std::exception& e) {
    dm.Desfazer();
    throw EDatabaseError(QStringLiteral("Erro ao Executar comando SQL!\rComando: ") + sql +
                         QStringLiteral("\r") + MensagemDe(e));
}

// Opens the main query on a statement with one text parameter :P.
TSQLQuery& abrir(TDataModulo& dm, const QString& sql, const QString& parametro = {}) {
    // The reference returned is the shared query itself, not a new one: a second call to abrir
    // replaces the rows of the first.
    TSQLQuery& q = *dm.Consulta;
    try {
        q.Close();
        q.SetSQL(sql);
        // Null and empty differ here: the default argument is a null string and binds nothing,
        // while an empty but non-null text is still bound to :P.
        if (!parametro.isNull())
            q.ParamByName(QStringLiteral("P")).SetAsString(parametro);
        q.Open();
    } catch (const std::exception& e) {
        falhar(dm, sql, e);
    }
    return q;
}

// Joins the key values with the control character 0x1F, so that ("A", "BC") and ("AB", "C") give
// different keys, which plain joining would not.
QString chaveDe(const QStringList& valores) {
    return valores.join(QChar(0x1f));
}

// Both integer widths are bound as 64 bits. A default-constructed QVariant has no type, reaches
// the default branch and becomes SQL NULL; other types, a double for instance, are sent as their
// text.
void vincular(TParam& p, const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Bool:
        p.SetAsBoolean(v.toBool());
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
        p.SetAsLargeInt(v.toLongLong());
        break;
    default:
        if (v.isNull())
            p.Clear();
        else
            p.SetAsString(v.toString());
    }
}

// Inserts the default rows the table lacks, in three steps: decide by the rule whether rows are
// wanted, gather the missing ones, then insert them together. criada tells that this run made the
// table, so there is nothing in it to read.
void inserirLinhas(TDataModulo& dm, const TObjeto& o, bool criada) {
    const TLinhasPadrao& l = o.linhas;
    if (l.regra == TRegraLinhas::Nenhuma || (l.linhas.empty() && !l.gerar))
        return;
    // exige is a SELECT whose first column is a count; at 0 or below the rows are left for a later
    // run, when the condition may hold.
    if (!l.exige.isEmpty() && abrir(dm, l.exige).Fields(0).AsInteger() <= 0)
        return;

    // Stays empty for a table just created and under TabelaVazia, and the loop below then takes
    // each row without building its key.
    QSet<QString> presentes;
    if (!criada) {
        // One fetched row is enough to prove the table is not empty, hence FIRST 1 instead of a
        // count over the whole table.
        if (l.regra == TRegraLinhas::TabelaVazia) {
            if (!abrir(dm, QStringLiteral("SELECT FIRST 1 1 AS X FROM ") + o.nome).Eof())
                return;
        } else {
            // Key values are compared as text: the database side through AsString, the definition
            // side through toString. The two forms must agree for a row to be recognised as
            // present.
            TSQLQuery& q = abrir(dm, QStringLiteral("SELECT ") + l.chave.join(QStringLiteral(", ")) +
                                         QStringLiteral(" FROM ") + o.nome);
            for (; !q.Eof(); q.Next()) {
                QStringList k;
                for (const QString& c : l.chave)
                    k << q.FieldByName(c).AsString();
                presentes.insert(chaveDe(k));
            }
        }
    }

    // Called this late so that a filled table under TabelaVazia never pays for generating rows.
    // Under PorChave the generator does run, since its keys are needed for the comparison.
    const std::vector<QVariantList> linhas = l.gerar ? l.gerar() : l.linhas;
    // Holds pointers into linhas, which must stay alive and unchanged until the last insert.
    std::vector<const QVariantList*> faltam;
    for (const QVariantList& linha : linhas) {
        if (l.regra == TRegraLinhas::PorChave && !presentes.isEmpty()) {
            QStringList k;
            // Each key column must also appear in colunas: indexOf would give -1 otherwise, which
            // is no valid position for at.
            for (const QString& c : l.chave)
                k << linha.at(l.colunas.indexOf(c)).toString();
            if (presentes.contains(chaveDe(k)))
                continue;
        }
        faltam.push_back(&linha);
    }
    // Leaves without opening a transaction or touching the identity, the usual end of a start that
    // finds its rows in place.
    if (faltam.empty())
        return;

    // Parameters are numbered by column position, so columns A and B give VALUES (:P0, :P1) and P1
    // takes the second value of each row.
    QStringList marcas;
    for (int i = 0; i < l.colunas.size(); ++i)
        marcas << QStringLiteral(":P%1").arg(i);
    const QString sql = QStringLiteral("INSERT INTO ") + o.nome + QStringLiteral(" (") +
                        l.colunas.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                        marcas.join(QStringLiteral(", ")) + QStringLiteral(")");
    // One transaction for the table's rows: an interrupted start leaves none of them, and the next
    // start inserts them all.
    TSQLQuery& q = *dm.Consulta;
    try {
        TGuardaTransacao guarda(*dm.Transacao);
        q.Close();
        // The statement is set once and executed again for each row; only the parameter values
        // change between runs.
        q.SetSQL(sql);
        for (const QVariantList* linha : faltam) {
            for (int i = 0; i < l.colunas.size(); ++i)
                vincular(q.ParamByName(QStringLiteral("P%1").arg(i)), linha->at(i));
            q.ExecSQL();
        }
        guarda.Commit();
    } catch (const std::exception& e) {
        falhar(dm, sql, e);
    }
    // Rows given with their IDs leave the identity behind: the next ID must follow the highest.
    if (l.identidade)
        dm.AjustarIdentidade(o.nome);
}

} // namespace

// Turns "NOME VARCHAR(60) WIN_PTBR" into "NOME VARCHAR(60) CHARACTER SET WIN1252 COLLATE
// WIN_PTBR". In the result the collation no longer follows the size directly, so expanding twice
// changes nothing more.
QString expandir(const QString& sql) {
    static const QRegularExpression ptbr(QStringLiteral("(VARCHAR\\(\\d+\\)) WIN_PTBR"));
    QString r = sql;
    r.replace(ptbr, QStringLiteral("\\1 CHARACTER SET WIN1252 COLLATE WIN_PTBR"));
    return r;
}

// The table of sizes is built on the first call and kept. Both names are upper-cased to match the
// stored keys, and a lookup that finds nothing yields 0, the default int.
int TamanhoTexto(const QString& tabela, const QString& coluna) {
    static const QHash<QString, int> tamanhos = [] {
        QHash<QString, int> r;
        for (const TColunaTabela& c : ColunasTabelas())
            if (c.tipo == u"VARCHAR" || c.tipo == u"CHAR")
                r.insert(c.tabela + u'.' + c.nome, c.tamanho);
        return r;
    }();
    return tamanhos.value(tabela.toUpper() + u'.' + coluna.toUpper());
}

// Parses the CREATE TABLE texts once, without asking the database. The definition functions it
// calls must not call back into it, as re-entering the initialisation of a static is undefined
// behaviour in C++.
const std::vector<TColunaTabela>& ColunasTabelas() {
    static const std::vector<TColunaTabela> colunas = [] {
        // For "(ID INTEGER, NOME VARCHAR(60), VALOR NUMERIC(15,2))" this yields ID with 0 and 0,
        // NOME with 60 and 0, and VALOR with 15 and 2; a group that did not match converts to 0. A
        // column written directly as "X COMPUTED BY" has no type word and is not listed.
        std::vector<TColunaTabela> r;
        // "NOME TIPO" or "NOME TIPO(n)" or "NOME TIPO(n,m)" after the opening parenthesis or a comma.
        static const QRegularExpression definicao(QStringLiteral(
            "[(,]\\s*(\\w+)\\s+(VARCHAR|CHAR|NUMERIC|DECIMAL|BIGINT|SMALLINT|INTEGER|DATE|"
            "TIMESTAMP|TIME|BOOLEAN|BLOB|DOUBLE PRECISION|FLOAT)\\b(?:\\((\\d+)(?:\\s*,\\s*(\\d+))?\\))?"));
        for (const auto& grupo :
             {tabelasBase(), tabelasRegistros(), tabelasVendas(), tabelasOrcamentosMesas(), tabelasNFe(),
              tabelasTransporte(), std::vector<TObjeto>{tabelaRelatorioXML()}})
            for (const TObjeto& o : grupo) {
                // Views share the TObjeto type but declare no column types, so they are passed
                // over.
                if (!o.sql.startsWith(QStringLiteral("CREATE TABLE")))
                    continue;
                for (auto m = definicao.globalMatch(o.sql); m.hasNext();) {
                    const auto c = m.next();
                    r.push_back({o.nome.toUpper(), c.captured(1).toUpper(), c.captured(2),
                                 c.captured(3).toInt(), c.captured(4).toInt()});
                }
            }
        return r;
    }();
    return colunas;
}

// The pointers lead into the static vector of ColunasTabelas, which does not change once built, so
// a result may be kept by the caller.
const TColunaTabela* Coluna(const QString& tabela, const QString& coluna) {
    static const QHash<QString, const TColunaTabela*> porNome = [] {
        QHash<QString, const TColunaTabela*> r;
        for (const TColunaTabela& c : ColunasTabelas())
            r.insert(c.tabela + u'.' + c.nome, &c);
        return r;
    }();
    return porNome.value(tabela.toUpper() + u'.' + coluna.toUpper());
}

// The statement starts with exactly "CREATE TABLE", the prefix by which the other functions here
// tell a table from a view.
TObjeto tabela(const QString& nome, const QString& corpo) {
    TObjeto o;
    o.nome = nome;
    o.sql =
        expandir(QStringLiteral("CREATE TABLE ") + nome + QStringLiteral(" (") + corpo + QStringLiteral(")"));
    return o;
}

// coluna goes between the parentheses as it stands, so a list such as "A, B" makes an index over
// both columns.
TIndice indice(const QString& nome, const QString& tabela, const QString& coluna) {
    return {nome, QStringLiteral("CREATE INDEX ") + nome + QStringLiteral(" ON ") + tabela +
                      QStringLiteral(" (") + coluna + QStringLiteral(")")};
}

std::vector<TIndice> indices(const QString& tabela,
                             const std::vector<std::pair<const char*, const char*>>& lista) {
    std::vector<TIndice> r;
    for (const auto& [nome, coluna] : lista)
        r.push_back(indice(QString::fromLatin1(nome), tabela, QString::fromLatin1(coluna)));
    return r;
}

// The split is on a comma followed by one space, and tipo must bring its own leading space: "A, B"
// with " INTEGER" gives "A INTEGER, B INTEGER".
QString mesmoTipo(const QString& colunas, const QString& tipo) {
    QStringList r;
    for (const QString& c : colunas.split(QStringLiteral(", ")))
        r << c + tipo;
    return r.join(QStringLiteral(", "));
}

// Constraints are put after the columns, and tabela adds the outer parentheses. For nome ITENS
// with an empty pk the key is called PK_ITENS. Both keys are named because restricoesDe finds only
// clauses that begin with CONSTRAINT and a name.
TObjeto filhaDe(const QString& nome, const QString& colunas, const QString& fk, const QString& coluna,
                const QString& pai, const QString& pk) {
    return tabela(
        nome, QStringLiteral("ID INTEGER GENERATED BY DEFAULT AS IDENTITY NOT NULL, ") + coluna +
                  QStringLiteral(" INTEGER NOT NULL, ") + colunas + QStringLiteral(", CONSTRAINT ") +
                  (pk.isEmpty() ? QStringLiteral("PK_") + nome : pk) +
                  QStringLiteral(" PRIMARY KEY (ID), CONSTRAINT ") + fk + QStringLiteral(" FOREIGN KEY (") +
                  coluna + QStringLiteral(") REFERENCES ") + pai + QStringLiteral(" (ID) ON DELETE CASCADE"));
}

namespace {
// The column and constraint list of a CREATE TABLE, split at the commas outside parentheses.
QStringList partesDaTabela(const QString& criarTabela) {
    QStringList partes;
    // The first opening and the last closing parenthesis bound the body; a text without such a
    // pair gives an empty list.
    const qsizetype inicio = criarTabela.indexOf(u'(');
    const qsizetype fim = criarTabela.lastIndexOf(u')');
    if (inicio < 0 || fim <= inicio)
        return partes;
    QString atual;
    // Depth inside nested parentheses. In "ID INTEGER, V NUMERIC(15,2)" the comma after INTEGER is
    // at depth 0 and splits, while the one in (15,2) is at depth 1 and stays. Quotes are not
    // interpreted, so parentheses inside a quoted text count as well.
    int nivel = 0;
    for (qsizetype i = inicio + 1; i < fim; ++i) {
        const QChar c = criarTabela[i];
        if (c == u'(')
            ++nivel;
        if (c == u')')
            --nivel;
        if (c == u',' && nivel == 0) {
            partes << atual.trimmed();
            atual.clear();
        } else {
            atual += c;
        }
    }
    // No comma follows the last part, so it is still in atual when the loop ends.
    partes << atual.trimmed();
    return partes;
}
} // namespace

// "CONSTRAINT PK_X PRIMARY KEY (ID)" gives the name PK_X, its second word, paired with the whole
// clause, ready to follow ALTER TABLE ... ADD.
QList<QPair<QString, QString>> restricoesDe(const QString& criarTabela) {
    QList<QPair<QString, QString>> r;
    for (const QString& p : partesDaTabela(criarTabela)) {
        if (!p.startsWith(QLatin1String("CONSTRAINT ")))
            continue;
        r.append({p.section(u' ', 1, 1), p});
    }
    return r;
}

// In "SALDO COMPUTED BY (RECEITAS - DESPESAS)" the marker is found at 5 and is 13 characters long,
// so the expression starts at 18, with its parentheses. The name is the first word.
QList<QPair<QString, QString>> calculadasDe(const QString& criarTabela) {
    static const QString kPor = QStringLiteral(" COMPUTED BY ");
    QList<QPair<QString, QString>> r;
    for (const QString& p : partesDaTabela(criarTabela))
        if (const qsizetype i = p.indexOf(kPor); i > 0)
            r.append({p.section(u' ', 0, 0), p.mid(i + kPor.size()).trimmed()});
    return r;
}

namespace {
// The SELECT of a view's definition, as the engine keeps it; empty for a table.
QString selectDaVisao(const TObjeto& o) {
    if (!o.sql.startsWith(QLatin1String("CREATE VIEW ")))
        return {};
    // Takes what follows the first " AS ", which must therefore be the one after the view's name,
    // written between plain spaces; aliases later in the SELECT do not interfere.
    return o.sql.mid(o.sql.indexOf(QLatin1String(" AS ")) + 4).trimmed();
}

// False for a view the catalogue does not hold, as creating it is a separate case in garantir. The
// texts are compared exactly, so a mere change of spacing in the definition also counts.
bool visaoMudou(const TObjeto& o, const TCatalogo& catalogo) {
    const auto guardada = catalogo.visoes.constFind(o.nome);
    return guardada != catalogo.visoes.cend() && guardada.value() != selectDaVisao(o);
}

// The computed columns of an existing table whose stored expression is not the one defined here.
QList<QPair<QString, QString>> calculadasMudadas(const TObjeto& o, const TCatalogo& catalogo) {
    QList<QPair<QString, QString>> r;
    if (!o.sql.startsWith(QLatin1String("CREATE TABLE")) || !catalogo.relacoes.contains(o.nome))
        return r;
    // Only a column stored with another expression is reported; one absent from the catalogue is
    // passed over.
    for (const auto& c : calculadasDe(o.sql)) {
        const auto guardada = catalogo.calculadas.constFind(o.nome + u'.' + c.first);
        if (guardada != catalogo.calculadas.cend() && guardada.value() != c.second)
            r.append(c);
    }
    return r;
}
} // namespace

// Each object is taken out of the hash as its name comes up, so what remains was left out of the
// order, and a name listed twice finds nothing the second time. Of two objects with the same name,
// the later one replaces the earlier.
std::vector<TObjeto> emOrdem(std::vector<TObjeto> objetos, const QStringList& ordem) {
    QHash<QString, TObjeto> porNome;
    for (TObjeto& o : objetos)
        porNome.insert(o.nome, std::move(o));
    std::vector<TObjeto> r;
    QStringList semDefinicao;
    for (const QString& nome : ordem) {
        if (porNome.contains(nome))
            r.push_back(porNome.take(nome));
        else
            semDefinicao << nome;
    }
    QStringList foraDaOrdem = porNome.keys();
    // A hash gives its keys in no fixed order; sorting keeps the message the same from run to run.
    foraDaOrdem.sort();
    if (!foraDaOrdem.isEmpty() || !semDefinicao.isEmpty())
        throw std::logic_error((QStringLiteral("Ordem de criação das tabelas incompleta. Fora da ordem: ") +
                                foraDaOrdem.join(u',') + QStringLiteral("; sem definição: ") +
                                semDefinicao.join(u','))
                                   .toStdString());
    return r;
}

// Runs four queries on the same Consulta: r, i, f and k are names for one object, so each loop
// must finish before the next abrir. Names are trimmed because Firebird pads its system name
// columns with blanks.
TCatalogo lerCatalogo(TDataModulo& dm) {
    TCatalogo c;
    TSQLQuery& r =
        abrir(dm, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) AS NOME, RDB$VIEW_SOURCE AS FONTE FROM "
                                 "RDB$RELATIONS WHERE RDB$FLAGS = 1"));
    for (; !r.Eof(); r.Next()) {
        const QString nome = r.FieldByName(QStringLiteral("NOME")).AsString();
        c.relacoes.insert(nome);
        // The source is null for a plain table, which is thereby entered in relacoes but not in
        // visoes.
        const TField& fonte = r.FieldByName(QStringLiteral("FONTE"));
        if (!fonte.IsNull())
            c.visoes.insert(nome, fonte.AsString().trimmed());
    }
    // Index names are stored with their table, as in "T.IX", and a null inactive flag counts as
    // active. The indexes behind primary and unique keys are listed too, which garantir relies on
    // to find one left without its key.
    TSQLQuery& i =
        abrir(dm, QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) || '.' || TRIM(RDB$INDEX_NAME) AS NOME, "
                                 "COALESCE(RDB$INDEX_INACTIVE, 0) AS INATIVO FROM RDB$INDICES WHERE "
                                 "COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
    for (; !i.Eof(); i.Next())
        c.indices.insert(i.FieldByName(QStringLiteral("NOME")).AsString(),
                         i.FieldByName(QStringLiteral("INATIVO")).AsInteger() == 0);
    // The test on RDB$VIEW_BLR leaves out the columns of views, so only computed columns of tables
    // enter the comparison.
    TSQLQuery& f =
        abrir(dm, QStringLiteral(
                      "SELECT TRIM(R.RDB$RELATION_NAME) || '.' || TRIM(R.RDB$FIELD_NAME) AS NOME, "
                      "F.RDB$COMPUTED_SOURCE AS FONTE FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON "
                      "F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE JOIN RDB$RELATIONS T ON T.RDB$RELATION_NAME "
                      "= R.RDB$RELATION_NAME WHERE T.RDB$VIEW_BLR IS NULL AND F.RDB$COMPUTED_SOURCE IS "
                      "NOT NULL AND COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0"));
    for (; !f.Eof(); f.Next())
        c.calculadas.insert(f.FieldByName(QStringLiteral("NOME")).AsString(),
                            f.FieldByName(QStringLiteral("FONTE")).AsString().trimmed());
    // Constraints are stored by name alone, without the table, unlike indexes and computed
    // columns.
    TSQLQuery& k =
        abrir(dm, QStringLiteral("SELECT TRIM(RDB$CONSTRAINT_NAME) AS NOME FROM RDB$RELATION_CONSTRAINTS"));
    for (; !k.Eof(); k.Next())
        c.restricoes.insert(k.FieldByName(QStringLiteral("NOME")).AsString());
    return c;
}

void executarEmUmaTransacao(TDataModulo& dm, const QStringList& ddl) {
    if (ddl.isEmpty())
        return;
    // Declared outside the try so that the handler can name the statement that failed. If the
    // commit itself fails, the error shows the last statement, although an earlier one may be the
    // cause.
    QString atual;
    try {
        TGuardaTransacao guarda(*dm.Transacao);
        for (const QString& sql : ddl) {
            atual = sql;
            dm.Consulta->Close();
            dm.Consulta->SetSQL(sql);
            dm.Consulta->ExecSQL();
        }
        guarda.Commit();
    } catch (const std::exception& e) {
        falhar(dm, atual, e);
    }
}

// Must apply the same tests as garantir, without executing anything: a case added to one belongs
// in the other too.
bool faltaEstrutura(const TObjeto& o, const TCatalogo& catalogo) {
    if (!catalogo.relacoes.contains(o.nome) || visaoMudou(o, catalogo) ||
        !calculadasMudadas(o, catalogo).isEmpty())
        return true;
    if (o.sql.startsWith(QLatin1String("CREATE TABLE")))
        for (const auto& r : restricoesDe(o.sql))
            if (!catalogo.restricoes.contains(r.first))
                return true;
    // value gives false for an absent name, so one test covers both missing and inactive indexes.
    for (const TIndice& i : o.indices)
        if (!catalogo.indices.value(o.nome + u'.' + i.nome))
            return true; // missing or inactive
    return false;
}

// Reads the whole catalogue for a single object; to process several, read it once and use the
// overload that receives it.
void garantir(TDataModulo& dm, const TObjeto& o) {
    TCatalogo c = lerCatalogo(dm);
    garantir(dm, o, c);
}

// Names are looked up exactly as written in the definition, and Firebird stores unquoted names in
// upper case, so definitions must use upper case or the object would seem missing at every run.
// The catalogue is updated along the way so that the next object can use it without another
// reading.
void garantir(TDataModulo& dm, const TObjeto& o, TCatalogo& catalogo) {
    const bool criada = !catalogo.relacoes.contains(o.nome);
    QStringList ddl;
    QStringList orfaos;
    // At most one of the three branches applies. For a changed view, mid(6) drops the word CREATE,
    // so "CREATE VIEW V AS ..." becomes "CREATE OR ALTER VIEW V AS ...".
    if (criada) {
        ddl << o.sql;
    } else if (visaoMudou(o, catalogo)) {
        // A database made before the definition changed keeps the old one, as views are only created
        // when missing; ALTER keeps the view's grants and whatever depends on it.
        ddl << QStringLiteral("CREATE OR ALTER") + o.sql.mid(6);
    } else if (o.sql.startsWith(QLatin1String("CREATE TABLE"))) {
        // A table left without a key of its definition (made by hand or by an older start) gets it back.
        for (const auto& [nome, clausula] : restricoesDe(o.sql)) {
            if (catalogo.restricoes.contains(nome))
                continue;
            // A start killed while committing the table can leave the key's index without the key:
            // that index goes first, or the key could not take its name.
            if (catalogo.indices.contains(o.nome + u'.' + nome))
                orfaos << QStringLiteral("DROP INDEX ") + nome;
            ddl << QStringLiteral("ALTER TABLE ") + o.nome + QStringLiteral(" ADD ") + clausula;
        }
        // A computed column made before its expression changed keeps the old one, as tables are only
        // created when missing: the new expression replaces it, the column's type and place kept.
        for (const auto& [coluna, expressao] : calculadasMudadas(o, catalogo))
            ddl << QStringLiteral("ALTER TABLE ") + o.nome + QStringLiteral(" ALTER ") + coluna +
                       QStringLiteral(" COMPUTED BY ") + expressao;
    }
    // The drops are committed in a transaction of their own, so the index names are free before
    // the keys are added.
    executarEmUmaTransacao(dm, orfaos);
    // The third word of "DROP INDEX PK_X" is the name to remove from the catalogue.
    for (const QString& sql : orfaos)
        catalogo.indices.remove(o.nome + u'.' + sql.section(u' ', 2, 2));
    // Index statements are appended after the table's own, so the table and its columns are in
    // place when they run.
    for (const TIndice& i : o.indices) {
        // Looked up with its table: a name taken by another table's index still fails, as it must.
        const auto existente = catalogo.indices.constFind(o.nome + u'.' + i.nome);
        if (criada || existente == catalogo.indices.cend())
            ddl << i.sql;
        else if (!existente.value()) // an index left inactive is rebuilt
            ddl << QStringLiteral("ALTER INDEX ") + i.nome + QStringLiteral(" ACTIVE");
    }
    // A table and its indexes are committed together: one commit instead of one per statement, and an
    // interrupted start leaves either all of them or none.
    executarEmUmaTransacao(dm, ddl);
    // Reached only when the commit succeeded: a failure raises above and leaves the catalogue
    // without claims about things that were not created. With no statements there is nothing to
    // record.
    if (!ddl.isEmpty()) {
        catalogo.relacoes.insert(o.nome);
        if (const QString fonte = selectDaVisao(o); !fonte.isEmpty())
            catalogo.visoes.insert(o.nome, fonte);
        for (const TIndice& i : o.indices)
            catalogo.indices.insert(o.nome + u'.' + i.nome, true);
        for (const auto& r : restricoesDe(o.sql))
            catalogo.restricoes.insert(r.first);
        for (const auto& c : calculadasDe(o.sql))
            catalogo.calculadas.insert(o.nome + u'.' + c.first, c.second);
    }
    // Runs even when the structure needed nothing, since an earlier start may have committed the
    // table and stopped before its rows. It comes last because the rows need the committed table.
    inserirLinhas(dm, o, criada);
}

} // namespace esquema
