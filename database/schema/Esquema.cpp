#include "database/schema/Esquema.h"

#include "database/KdDB.h"

#include <QMetaType>
#include <QRegularExpression>
#include <QSet>

namespace esquema {

namespace {

[[noreturn]] void falhar(TDataModulo& dm, const QString& sql, const std::exception& e) {
    dm.Desfazer();
    throw EDatabaseError(QStringLiteral("Erro ao Executar comando SQL!\rComando: ") + sql + QStringLiteral("\r") +
                         MensagemDe(e));
}

// Opens the main query on a statement with one text parameter :P.
TSQLQuery& abrir(TDataModulo& dm, const QString& sql, const QString& parametro = {}) {
    TSQLQuery& q = *dm.Consulta;
    try {
        q.Close();
        q.SetSQL(sql);
        if (!parametro.isNull()) q.ParamByName(QStringLiteral("P")).SetAsString(parametro);
        q.Open();
    } catch (const std::exception& e) {
        falhar(dm, sql, e);
    }
    return q;
}

QSet<QString> indicesDe(TDataModulo& dm, const QString& tabela) {
    QSet<QString> nomes;
    TSQLQuery& q = abrir(dm,
                         QStringLiteral("SELECT TRIM(RDB$INDEX_NAME) AS NOME FROM RDB$INDICES WHERE "
                                        "RDB$RELATION_NAME = :P"),
                         tabela);
    for (; !q.Eof(); q.Next()) nomes.insert(q.FieldByName(QStringLiteral("NOME")).AsString());
    return nomes;
}

QString chaveDe(const QStringList& valores) { return valores.join(QChar(0x1f)); }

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

void inserirLinhas(TDataModulo& dm, const TObjeto& o, bool criada) {
    const TLinhasPadrao& l = o.linhas;
    if (l.regra == TRegraLinhas::Nenhuma || (l.linhas.empty() && !l.gerar)) return;
    if (!l.exige.isEmpty() && abrir(dm, l.exige).Fields(0).AsInteger() <= 0) return;

    QSet<QString> presentes;
    if (!criada) {
        if (l.regra == TRegraLinhas::TabelaVazia) {
            if (!abrir(dm, QStringLiteral("SELECT FIRST 1 1 AS X FROM ") + o.nome).Eof()) return;
        } else {
            TSQLQuery& q = abrir(dm, QStringLiteral("SELECT ") + l.chave.join(QStringLiteral(", ")) +
                                         QStringLiteral(" FROM ") + o.nome);
            for (; !q.Eof(); q.Next()) {
                QStringList k;
                for (const QString& c : l.chave) k << q.FieldByName(c).AsString();
                presentes.insert(chaveDe(k));
            }
        }
    }

    const std::vector<QVariantList> linhas = l.gerar ? l.gerar() : l.linhas;
    std::vector<const QVariantList*> faltam;
    for (const QVariantList& linha : linhas) {
        if (l.regra == TRegraLinhas::PorChave && !presentes.isEmpty()) {
            QStringList k;
            for (const QString& c : l.chave) k << linha.at(l.colunas.indexOf(c)).toString();
            if (presentes.contains(chaveDe(k))) continue;
        }
        faltam.push_back(&linha);
    }
    if (faltam.empty()) return;

    QStringList marcas;
    for (int i = 0; i < l.colunas.size(); ++i) marcas << QStringLiteral(":P%1").arg(i);
    const QString sql = QStringLiteral("INSERT INTO ") + o.nome + QStringLiteral(" (") +
                        l.colunas.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                        marcas.join(QStringLiteral(", ")) + QStringLiteral(")");
    // One transaction for the table's rows: an interrupted start leaves none of them, and the next
    // start inserts them all.
    TSQLQuery& q = *dm.Consulta;
    try {
        q.Close();
        q.SetSQL(sql);
        for (const QVariantList* linha : faltam) {
            for (int i = 0; i < l.colunas.size(); ++i) vincular(q.ParamByName(QStringLiteral("P%1").arg(i)), linha->at(i));
            q.ExecSQL();
        }
        dm.Transacao->Commit();
    } catch (const std::exception& e) {
        falhar(dm, sql, e);
    }
    // Rows given with their IDs leave the identity behind: the next ID must follow the highest.
    if (l.identidade) dm.AjustarIdentidade(o.nome);
}

}  // namespace

QString expandir(const QString& sql) {
    static const QRegularExpression ptbr(QStringLiteral("(VARCHAR\\(\\d+\\)) WIN_PTBR"));
    QString r = sql;
    r.replace(ptbr, QStringLiteral("\\1 CHARACTER SET WIN1252 COLLATE WIN_PTBR"));
    return r;
}

TObjeto tabela(const QString& nome, const QString& corpo) {
    TObjeto o;
    o.nome = nome;
    o.sql = expandir(QStringLiteral("CREATE TABLE ") + nome + QStringLiteral(" (") + corpo + QStringLiteral(")"));
    return o;
}

TIndice indice(const QString& nome, const QString& tabela, const QString& coluna) {
    return {nome, QStringLiteral("CREATE INDEX ") + nome + QStringLiteral(" ON ") + tabela + QStringLiteral(" (") +
                      coluna + QStringLiteral(")")};
}

std::vector<TIndice> indices(const QString& tabela, const std::vector<std::pair<const char*, const char*>>& lista) {
    std::vector<TIndice> r;
    for (const auto& [nome, coluna] : lista)
        r.push_back(indice(QString::fromLatin1(nome), tabela, QString::fromLatin1(coluna)));
    return r;
}

QString mesmoTipo(const QString& colunas, const QString& tipo) {
    QStringList r;
    for (const QString& c : colunas.split(QStringLiteral(", "))) r << c + tipo;
    return r.join(QStringLiteral(", "));
}

TObjeto filhaDe(const QString& nome, const QString& colunas, const QString& fk, const QString& coluna,
                const QString& pai, const QString& pk) {
    return tabela(nome, QStringLiteral("ID INTEGER GENERATED BY DEFAULT AS IDENTITY NOT NULL, ") + coluna +
                            QStringLiteral(" INTEGER NOT NULL, ") + colunas + QStringLiteral(", CONSTRAINT ") +
                            (pk.isEmpty() ? QStringLiteral("PK_") + nome : pk) +
                            QStringLiteral(" PRIMARY KEY (ID), CONSTRAINT ") + fk + QStringLiteral(" FOREIGN KEY (") +
                            coluna + QStringLiteral(") REFERENCES ") + pai +
                            QStringLiteral(" (ID) ON DELETE CASCADE"));
}

void garantir(TDataModulo& dm, const TObjeto& o) {
    const bool criada = !dm.ExisteTabela(o.nome);
    QStringList ddl;
    if (criada) ddl << o.sql;
    if (!o.indices.empty()) {
        // Each index is looked up in the catalogue, so one missing after an interrupted start is added.
        const QSet<QString> existentes = criada ? QSet<QString>() : indicesDe(dm, o.nome);
        for (const TIndice& i : o.indices)
            if (!existentes.contains(i.nome)) ddl << i.sql;
    }
    // A table and its indexes are committed together: one commit instead of one per statement.
    QString atual;
    try {
        for (const QString& sql : ddl) {
            atual = sql;
            dm.Consulta->Close();
            dm.Consulta->SetSQL(sql);
            dm.Consulta->ExecSQL();
        }
        if (!ddl.isEmpty()) dm.Transacao->Commit();
    } catch (const std::exception& e) {
        falhar(dm, atual, e);
    }
    inserirLinhas(dm, o, criada);
}

}  // namespace esquema
