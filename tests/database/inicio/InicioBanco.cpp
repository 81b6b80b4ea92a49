// Runs what a start on a local embedded database runs for its data, in the folder given: the data
// module (creating the database when missing), the main table run, the states, the municipalities and the
// fiscal codes.
// The fixed pauses are skipped and the database is a throw-away one (no synchronous writes). Prints the
// database's description (catalogue and rows) on success; warnings go to the error stream, exit 2.
// With "--base" it only creates a database with the base tables, as an older version left it.
#include "database/KdDB.h"
#include "database/schema/libTabelas.h"
#include "platform/core/BuscaICU.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Memoria.h"
#include "platform/core/Relogio.h"
#include "platform/kdcrypt/KdCrypt.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>

#include <cstdio>

namespace {

class SemEspera : public Relogio {
  public:
    void esperar(int) override {}
};

QStringList linhas(TDataModulo& dm, const QString& sql) {
    QStringList r;
    dm.AbrirSQL(sql);
    for (; !dm.Consulta->Eof(); dm.Consulta->Next()) {
        QStringList campos;
        for (int i = 0; i < dm.Consulta->FieldCount(); ++i)
            campos << dm.Consulta->Fields(i).AsString().trimmed();
        r << campos.join(u'|');
    }
    return r;
}

// Catalogue and contents, in an order that does not depend on how the objects came to be.
QString descrever(TDataModulo& dm) {
    QStringList d;
    d << linhas(dm, "SELECT RDB$RELATION_NAME, IIF(RDB$VIEW_BLR IS NULL, 'T', 'V') FROM RDB$RELATIONS "
                    "WHERE RDB$SYSTEM_FLAG = 0 ORDER BY 1");
    d << linhas(dm,
                "SELECT RF.RDB$RELATION_NAME, RF.RDB$FIELD_NAME, RF.RDB$FIELD_POSITION, F.RDB$FIELD_TYPE, "
                "F.RDB$FIELD_LENGTH, F.RDB$FIELD_SCALE, COALESCE(RF.RDB$NULL_FLAG, 0), "
                "COALESCE(RF.RDB$COLLATION_ID, F.RDB$COLLATION_ID, 0), COALESCE(RF.RDB$IDENTITY_TYPE, -1) "
                "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
                "WHERE R.RDB$SYSTEM_FLAG = 0 ORDER BY 1, 2");
    d << linhas(
        dm, "SELECT I.RDB$INDEX_NAME, I.RDB$RELATION_NAME, COALESCE(I.RDB$UNIQUE_FLAG, 0), "
            "COALESCE(I.RDB$INDEX_INACTIVE, 0), COALESCE(I.RDB$INDEX_TYPE, 0), I.RDB$FOREIGN_KEY, "
            // LIST keeps no order of its own: the segments are listed by position.
            "(SELECT LIST(N) FROM (SELECT TRIM(S.RDB$FIELD_NAME) || '@' || S.RDB$FIELD_POSITION AS N "
            "FROM RDB$INDEX_SEGMENTS S WHERE S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
            "ORDER BY S.RDB$FIELD_POSITION)) FROM RDB$INDICES I WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 AND "
            "I.RDB$INDEX_NAME NOT STARTING WITH 'RDB$' ORDER BY 1");
    d << linhas(
        dm, "SELECT RDB$CONSTRAINT_NAME, RDB$CONSTRAINT_TYPE, RDB$RELATION_NAME, RDB$INDEX_NAME "
            "FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_NAME NOT STARTING WITH 'INTEG_' ORDER BY 1");
    // Every row found again through its primary key: a start killed while it inserted may leave an index
    // page split half-way (gfix warns of it), and the index must still lead to every row.
    const QStringList chaves =
        linhas(dm, "SELECT TRIM(RC.RDB$RELATION_NAME), TRIM(RC.RDB$INDEX_NAME), "
                   "(SELECT LIST(TRIM(S.RDB$FIELD_NAME)) FROM RDB$INDEX_SEGMENTS S "
                   "WHERE S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME) FROM RDB$RELATION_CONSTRAINTS RC "
                   "WHERE RC.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' ORDER BY 1");
    for (const QString& chave : chaves) {
        const QStringList partes = chave.split(u'|');
        QStringList iguais;
        for (const QString& campo : partes.value(2).split(u','))
            iguais << QStringLiteral("B.%1 = A.%1").arg(campo);
        d << partes.value(0) + QStringLiteral(" by key: ") +
                 linhas(dm,
                        QStringLiteral("SELECT COUNT(*) FROM %1 A WHERE EXISTS (SELECT 1 FROM %1 B WHERE %2 "
                                       "PLAN (B INDEX (%3)))")
                            .arg(partes.value(0), iguais.join(QStringLiteral(" AND ")), partes.value(1)))
                     .value(0);
    }
    QStringList tabelas =
        linhas(dm, "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 "
                   "AND RDB$VIEW_BLR IS NULL ORDER BY 1");
    for (const QString& t : tabelas) {
        // The first user's password is enciphered with a fresh nonce each time: its other columns count.
        const QString colunas =
            t == QStringLiteral("USUARIOS") ? QStringLiteral("ID, NOME, ATIVO") : QStringLiteral("*");
        QStringList rows = linhas(dm, QStringLiteral("SELECT ") + colunas + QStringLiteral(" FROM ") + t);
        rows.sort();
        d << t + QStringLiteral(": ") + QString::number(rows.size()) + QStringLiteral(" ") +
                 QString::fromLatin1(
                     QCryptographicHash::hash(rows.join(u'\n').toUtf8(), QCryptographicHash::Sha1).toHex());
    }
    return d.join(u'\n');
}

} // namespace

int main(int argc, char** argv) {
    // The program's allocator settings and its answer to the engine's search for ICU, as a start has them.
    Memoria::ManterHeap();
    buscaicu::Instalar();
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 64;
    QDir::setCurrent(QString::fromLocal8Bit(argv[1]));
    SemEspera relogio;
    Relogio::definir(&relogio);
    DialogosGravados dialogos;
    Dialogos::definir(&dialogos);
    TIBConnection::EscritaForcadaAoCriar = false;
    const bool soBase = argc > 2 && qstrcmp(argv[2], "--base") == 0;
    TDataModulo::PreencherBancoNovo = soBase ? nullptr : &TTabelas::PreencherBancoNovo;
    int r = 0;
    try {
        TParametrosBanco p;
        p.LocalBanco = QDir::current().filePath(QStringLiteral("db.fdb"));
        p.SenhaCifrada = Encripta(QStringLiteral("masterkey"));
        TDataModulo dm(p);
        DataModulo = &dm;
        if (soBase) {
            DataModulo = nullptr;
            return dm.EncerramentoPedido() || !dialogos.avisos.isEmpty() ? 2 : 0;
        }
        TTabelas::CriarTabelas();
        dm.CriarUFs();
        dm.CriarMunicipios();
        dm.CriarCodigosFiscais();
        if (!dialogos.avisos.isEmpty() || dm.EncerramentoPedido()) {
            r = 2;
        } else {
            std::printf("%s\n", descrever(dm).toUtf8().constData());
        }
        DataModulo = nullptr;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        r = 3;
    }
    for (const QString& a : dialogos.avisos)
        std::fprintf(stderr, "%s\n", a.toUtf8().constData());
    Dialogos::definir(nullptr);
    Relogio::definir(nullptr);
    return r;
}
