// States and municipalities with their IBGE codes, created and filled on a local database.
#include "database/AlteracaoEmCopia.h"
#include "database/GuardaTransacao.h"
#include "database/KdDB.h"
#include "platform/core/Relogio.h"
#include "resources/Recursos.h"

#include <QFile>

namespace {

// Code, name and abbreviation, in the column order of the INSERT in criarUFs. They are pasted into
// the statement as text, so a name must not contain an apostrophe. The number of rows is part of
// the fixed total that criarUFs reports.
const char* const kUFs[][3] = {
    {"11", "RONDONIA", "RO"},
    {"12", "ACRE", "AC"},
    {"13", "AMAZONAS", "AM"},
    {"14", "RORAIMA", "RR"},
    {"15", "PARA", "PA"},
    {"16", "AMAPA", "AP"},
    {"17", "TOCANTINS", "TO"},
    {"21", "MARANHAO", "MA"},
    {"22", "PIAUI", "PI"},
    {"23", "CEARA", "CE"},
    {"24", "RIO GRANDE DO NORTE", "RN"},
    {"25", "PARAIBA", "PB"},
    {"26", "PERNAMBUCO", "PE"},
    {"27", "ALAGOAS", "AL"},
    {"28", "SERGIPE", "SE"},
    {"29", "BAHIA", "BA"},
    {"31", "MINAS GERAIS", "MG"},
    {"32", "ESPIRITO SANTO", "ES"},
    {"33", "RIO DE JANEIRO", "RJ"},
    {"35", "SAO PAULO", "SP"},
    {"41", "PARANA", "PR"},
    {"42", "SANTA CATARINA", "SC"},
    {"43", "RIO GRANDE DO SUL", "RS"},
    {"50", "MATO GROSSO DO SUL", "MS"},
    {"51", "MATO GROSSO", "MT"},
    {"52", "GOIAS", "GO"},
    {"53", "DISTRITO FEDERAL", "DF"},
};

void progresso(TDataModulo& dm, int max, int posicao, const QString& titulo, const QString& texto) {
    if (dm.OnProgresso)
        dm.OnProgresso(max, posicao, titulo, texto);
}

// The comparison is exact, so the name must be given in upper case, as Firebird stores unquoted
// identifiers. COUNT always returns one row, which is why the field is read without testing for
// the end.
bool existeConstraint(TDataModulo& dm, const QString& nome) {
    TSQLQuery& q = *dm.Consulta;
    q.Close();
    q.SetSQL(
        QStringLiteral("SELECT COUNT(*) AS N FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_NAME = :N"));
    q.ParamByName(QStringLiteral("N")).SetAsString(nome);
    q.Open();
    return q.FieldByName(QStringLiteral("N")).AsInteger() > 0;
}

// Asks for one row at most, so a full table is not counted. The table must exist, otherwise the
// query itself fails.
bool vazia(TDataModulo& dm, const QString& tabela) {
    dm.AbrirSQL(QStringLiteral("SELECT FIRST 1 1 AS X FROM ") + tabela);
    return dm.Consulta->Eof();
}

// The table and its key are committed one by one; the rows then go in one transaction, so a seed that
// stops halfway leaves an empty table that the next start fills. Returns false when the rows are there.
bool prepararTabela(TDataModulo& dm, const QString& tabela, const QString& criar, const QString& pk,
                    const QString& criarPk, const std::function<void(int, const QString&)>& feito) {
    // A table created here has no rows, so the answer is true without a query. Position 0 stands
    // for the table and 1 for the key, which leaves the rows to start at 2.
    if (!dm.ExisteTabela(tabela)) {
        dm.ExecutarSQL(criar);
        feito(0, criar);
        dm.ExecutarSQL(criarPk);
        feito(1, criarPk);
        return true;
    }
    // Reached when the table exists without its key, for example after a run that stopped between
    // the two statements above. The key is added even when the rows are already there.
    if (!existeConstraint(dm, pk)) {
        dm.ExecutarSQL(criarPk);
        feito(1, criarPk);
    }
    return vazia(dm, tabela);
}

// Runs the statements in the shared transaction and commits them together.
void executarEmUmaTransacao(TDataModulo& dm, const QStringList& comandos,
                            const std::function<void(int, const QString&)>& feito) {
    // Declared outside the try so that the handler can name the statement that was running.
    QString atual;
    try {
        TGuardaTransacao guarda(*dm.Transacao);
        for (int i = 0; i < comandos.size(); ++i) {
            atual = comandos.at(i);
            dm.Consulta->Close();
            dm.Consulta->SetSQL(atual);
            dm.Consulta->ExecSQL();
            // Reported before the commit: after a later failure, rows already shown are undone
            // with the rest.
            feito(i, atual);
        }
        guarda.Commit();
    } catch (const std::exception& e) {
        dm.Desfazer();
        throw EDatabaseError(QStringLiteral("Erro ao Executar comando SQL!\rComando: ") + atual +
                             QStringLiteral("\r") + MensagemDe(e));
    }
}

} // namespace

namespace {

// The table, its key or its rows are missing: the seed has something to write.
bool faltaSemente(TDataModulo& dm, const QString& tabela, const QString& pk) {
    // The order matters: the emptiness query runs only once the table is known to exist.
    return !dm.ExisteTabela(tabela) || !existeConstraint(dm, pk) || vazia(dm, tabela);
}

void criarUFs(TDataModulo& dm) {
    const QString titulo = QStringLiteral("Criando UFs...");
    // Two structure steps plus the 27 rows of kUFs; a change in that table must be carried over
    // here.
    const int total = 29;
    auto feito = [&](int posicao, const QString& comando) {
        progresso(dm, total, posicao, titulo, comando);
        // The wait applies to every reported step, and for the rows it passes while their
        // transaction is still open.
        Relogio::atual().esperar(100);
    };
    if (!prepararTabela(
            dm, QStringLiteral("UFS"),
            QStringLiteral("CREATE TABLE UFS (CODIGO INTEGER NOT NULL, ESTADO VARCHAR(30), UF VARCHAR(2))"),
            QStringLiteral("PK_UFS"),
            QStringLiteral("ALTER TABLE UFS ADD CONSTRAINT PK_UFS PRIMARY KEY (CODIGO)"), feito))
        return;
    QStringList comandos;
    for (const auto& uf : kUFs)
        comandos << QStringLiteral("INSERT INTO UFS (CODIGO, ESTADO, UF) VALUES (%1, '%2', '%3')")
                        .arg(QLatin1String(uf[0]), QLatin1String(uf[1]), QLatin1String(uf[2]));
    // The row index is shifted past the two structure steps: the first row reports 2 and the last,
    // index 26, reports 28.
    executarEmUmaTransacao(dm, comandos, [&](int i, const QString& c) { feito(i + 2, c); });
}

} // namespace

// The check looks at this module, but the seed works on the module it receives as its parameter.
// criarUFs must therefore reach the database through that parameter alone.
void TDataModulo::CriarUFs() {
    banco::GarantirEmCopia(*this, faltaSemente(*this, QStringLiteral("UFS"), QStringLiteral("PK_UFS")),
                           criarUFs);
}

namespace {

// Kept as the bytes of the resource; the text is decoded as Latin-1 where it is used, and the code
// becomes a number only when it is bound.
struct TMunicipio {
    QByteArray codigo, nome, uf;
};

// The IBGE table carried in the program's resources: code;name;state per line.
std::vector<TMunicipio> lerMunicipios() {
    QFile f(Recursos::Municipios);
    if (!f.open(QIODevice::ReadOnly))
        throw EDatabaseError(QStringLiteral("Tabela de municípios não encontrada nos recursos do programa!"));
    std::vector<TMunicipio> r;
    r.reserve(5570);
    while (!f.atEnd()) {
        // Trimming first keeps the line break out of the state field. A line that does not split
        // into exactly three parts, such as a blank one, is passed over without an error.
        const QList<QByteArray> campos = f.readLine().trimmed().split(';');
        if (campos.size() == 3)
            r.push_back({campos[0], campos[1], campos[2]});
    }
    return r;
}

QString comandoMunicipio(const TMunicipio& m) {
    return QStringLiteral("INSERT INTO MUNICIPIOS (CODIGO, NOME, UF) VALUES (%1, '%2', '%3')")
        .arg(QLatin1String(m.codigo), QLatin1String(m.nome), QLatin1String(m.uf));
}

} // namespace

// Creates the list when there is none and otherwise appends to the one present. It touches only
// memory: no statement is run here.
void TDataModulo::ListarMunicipios() {
    if (!ListaMunicipios)
        ListaMunicipios = std::make_unique<QStringList>();
    for (const TMunicipio& m : lerMunicipios())
        ListaMunicipios->append(comandoMunicipio(m));
}

namespace {

void criarMunicipios(TDataModulo& dm) {
    // Creating the table and its key is not reported for the municipalities; progress starts with
    // the rows.
    const auto nada = [](int, const QString&) {};
    if (!prepararTabela(
            dm, QStringLiteral("MUNICIPIOS"),
            QStringLiteral(
                "CREATE TABLE MUNICIPIOS(CODIGO INTEGER NOT NULL, NOME VARCHAR(50), UF VARCHAR(2))"),
            QStringLiteral("PK_MUNICIPIOS"),
            QStringLiteral("ALTER TABLE MUNICIPIOS ADD CONSTRAINT PK_MUNICIPIOS PRIMARY KEY (CODIGO)"), nada))
        return;
    // Drops the statement list on every way out from here on, including an exception. The handler
    // below can still read the list, because its message is built before the locals of this
    // function are destroyed.
    struct Liberar {
        TDataModulo& dm;
        ~Liberar() { dm.ListaMunicipios.reset(); }
    } liberar{dm};
    const std::vector<TMunicipio> municipios = lerMunicipios();
    // The list keeps the statements as text for the progress display; the rows go through one
    // prepared statement with parameters, in one transaction.
    dm.ListaMunicipios = std::make_unique<QStringList>();
    dm.ListaMunicipios->reserve(qsizetype(municipios.size()));
    // Built in the same order as the rows, so that entry i of the list describes row i in the
    // progress and in the error message.
    for (const TMunicipio& m : municipios)
        dm.ListaMunicipios->append(comandoMunicipio(m));
    const QString titulo = QStringLiteral("Criando Municípios...");
    const int total = static_cast<int>(municipios.size());
    const QString sql =
        QStringLiteral("INSERT INTO MUNICIPIOS (CODIGO, NOME, UF) VALUES (:CODIGO, :NOME, :UF)");
    // Lives outside the try because the handler needs the position reached.
    int i = 0;
    try {
        TGuardaTransacao guarda(*dm.Transacao);
        dm.Consulta->Close();
        dm.Consulta->SetSQL(sql);
        for (; i < total; ++i) {
            const TMunicipio& m = municipios[size_t(i)];
            dm.Consulta->ParamByName(QStringLiteral("CODIGO")).SetAsInteger(m.codigo.toInt());
            dm.Consulta->ParamByName(QStringLiteral("NOME")).SetAsString(QString::fromLatin1(m.nome));
            dm.Consulta->ParamByName(QStringLiteral("UF")).SetAsString(QString::fromLatin1(m.uf));
            dm.Consulta->ExecSQL();
            progresso(dm, total, i, titulo, dm.ListaMunicipios->at(i));
        }
        guarda.Commit();
    } catch (const std::exception& e) {
        dm.Desfazer();
        // With i below the total, the message shows that row's statement with its values. When the
        // loop has finished and the commit fails, i equals the total and has no entry in the list,
        // so the parameterised statement is shown instead.
        throw EDatabaseError(QStringLiteral("Erro ao Executar comando SQL!\rComando: ") +
                             (i < total ? dm.ListaMunicipios->at(i) : sql) + QStringLiteral("\r") +
                             MensagemDe(e));
    }
}

} // namespace

// As with the states, a missing table, key or set of rows is enough to call the seed, and
// prepararTabela then decides again which of those steps are still needed.
void TDataModulo::CriarMunicipios() {
    banco::GarantirEmCopia(*this,
                           faltaSemente(*this, QStringLiteral("MUNICIPIOS"), QStringLiteral("PK_MUNICIPIOS")),
                           criarMunicipios);
}
