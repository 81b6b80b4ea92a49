// The month's authorised exits that every issue compares with the plan: kept by the database, they equal
// the sum over the month's items after every kind of write (issue, cancellation, denial, item edit, date,
// exit flag, deletion, a transaction rolled back), on a database upgraded from a version without them,
// and while two connections to one server issue notes of the same month at once.
#include "database/GuardaTransacao.h"
#include "database/schema/libTabelas.h"
#include "fiscal/nfe/EmissaoNF.h"
#include "tests/fiscal/nfe/BaseNota.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/RelogioFalso.h"

#include <QElapsedTimer>

#include <string>

namespace {

using Emitido = fiscal::TEmissaoNF::TEmitidoMes;

// The month of the clock, summed here item by item in exact integers (8 places), rounded half away from
// zero to cents: nothing of the program's SQL takes part.
Emitido recalcular(TDataModulo& dm, int idNF) {
    const QDate hoje = testsupport::RelogioFalso::InicioPadrao().date();
    const QDate inicio(hoje.year(), hoje.month(), 1);
    dm.AbrirSQL(
        QStringLiteral("SELECT N.ID, N.CSTAT, I.QCOM, I.VUNCOM, I.VFRETE, I.VSEG, I.VDESC, I.VOUTRO "
                       "FROM NF_ITENS I JOIN NF N ON N.ID = I.ID_NF WHERE N.TPNF = 1 AND I.CFOP IN "
                       "('5656', '6656', '6102', '6404', '5405', '5102', '5101', '6101') AND "
                       "N.DATA_EMISSAO BETWEEN '%1' AND '%2'")
            .arg(inicio.toString(Qt::ISODate), inicio.addMonths(1).addDays(-1).toString(Qt::ISODate)));
    __int128 sem = 0, com = 0;
    bool algumSem = false;
    const auto raw = [&](int i) -> __int128 {
        return dm.Consulta->Fields(i).IsNull() ? 0 : dm.Consulta->Fields(i).AsCurrency().raw();
    };
    for (; !dm.Consulta->Eof(); dm.Consulta->Next()) {
        const bool autorizada = !dm.Consulta->Fields(1).IsNull() && dm.Consulta->Fields(1).AsInteger() == 100;
        const __int128 v = raw(2) * raw(3) + (raw(4) + raw(5) - raw(6) + raw(7)) * 10000;
        if (autorizada) {
            sem += v;
            algumSem = true;
        }
        if (autorizada || dm.Consulta->Fields(0).AsInteger() == idNF)
            com += v;
    }
    dm.Consulta->Close();
    dm.Transacao->Commit();
    const auto centavos = [](__int128 v) {
        const __int128 a = v < 0 ? -v : v;
        const __int128 c = (a + 500000) / 1000000;
        return Currency::fromRaw(static_cast<int64_t>((v < 0 ? -c : c) * 100));
    };
    return Emitido{algumSem ? centavos(sem) : Currency(), centavos(com)};
}

std::string valores(const Emitido& e) {
    return std::to_string(e.semNota.raw()) + " / " + std::to_string(e.comNota.raw());
}

// Both values the issue reads, for the month alone and with each note in hand, against the recount.
void conferir(TDataModulo& dm, const QList<int>& notas, const std::string& passo) {
    TFiscal f;
    for (int id : QList<int>{0} + notas) {
        const Emitido lido = fiscal::TEmissaoNF(f).emitidoNoMes(id);
        const Emitido esperado = recalcular(dm, id);
        EXPECT_EQ(valores(lido), valores(esperado)) << passo << " (nota " << id << ")";
    }
}

// Notes of the clock's month (03/2026) and of the month before, with items whose products carry half
// cents, a product beyond what the engine multiplies at 8 places and items of CFOPs that do not count.
struct Notas {
    int a, b, c, d;
};

class EmitidoNoMes : public BaseNota {
  protected:
    int nota(int modelo, const char* data, const char* cstat = "NULL", int tpnf = 1) {
        const int id = novaNota(modelo);
        sql(QStringLiteral("UPDATE NF SET TPNF = %1, DATA_EMISSAO = '%2', CSTAT = %3 WHERE ID = %4")
                .arg(tpnf)
                .arg(QLatin1String(data), QLatin1String(cstat))
                .arg(id));
        return id;
    }
    void item(int n, const char* cfop, const char* qcom, const char* vuncom,
              const char* resto = "0, 0, 0, 0") {
        sql(QStringLiteral("INSERT INTO NF_ITENS (ID_NF, CFOP, QCOM, VUNCOM, VFRETE, VSEG, VDESC, VOUTRO) "
                           "VALUES (%1, '%2', %3, %4, %5)")
                .arg(n)
                .arg(QLatin1String(cfop), QLatin1String(qcom), QLatin1String(vuncom), QLatin1String(resto)));
    }
    Notas semear() {
        Notas n{};
        n.a = nota(65, "2026-03-02");
        n.b = nota(55, "2026-03-07");
        n.c = nota(65, "2026-02-27", "100");
        n.d = nota(55, "2026-03-31", "100");
        item(n.a, "5102", "0.3333", "0.015");                // 0.0049995
        item(n.a, "5102", "3", "0.0015", "0, 0, 0.0005, 0"); // 0.0045 - 0.0005
        item(n.a, "5949", "10", "100");                      // not counted
        item(n.a, "5405", "1000", "99999999.9999", "1.5, 0.25, 3.3333, 0.0001");
        item(n.b, "6102", "2.5", "1.2345");
        item(n.b, "5656", "0.0001", "0.0001");
        item(n.c, "5102", "7", "13.3333");
        item(n.d, "6101", "1", "0.005");
        item(n.d, "5101", "0.5", "0.0099");
        return n;
    }

    testsupport::RelogioFalso relogio;
};

TEST_F(EmitidoNoMes, TotalGuardadoIgualAoRecontadoEmCadaEscrita) {
    TDataModulo& dm = banco.dm();
    const Notas n = semear();
    const QList<int> notas{n.a, n.b, n.c, n.d};
    conferir(dm, notas, "notas gravadas");
    const auto um = [&](QString s) {
        const int ids[] = {n.a, n.b, n.c, n.d};
        for (int i = 0; i < 4; ++i)
            s.replace(QStringLiteral("%") + QString::number(i + 1), QString::number(ids[i]));
        return s;
    };
    const QString passos[] = {
        um("UPDATE NF SET CSTAT = 100 WHERE ID = %1"), // authorised
        um("UPDATE NF SET CSTAT = 110 WHERE ID = %2"), // denied
        um("UPDATE NF SET CSTAT = 100 WHERE ID = %2"), // authorised after all
        um("UPDATE NF_ITENS SET QCOM = 0.6667 WHERE ID_NF = %1 AND CFOP = '5102' AND VDESC = 0"),
        um("UPDATE NF_ITENS SET VDESC = 0.0049, VFRETE = 0.0001 WHERE ID_NF = %2"),
        um("UPDATE NF_ITENS SET CFOP = '5949' WHERE ID_NF = %2 AND CFOP = '6102'"), // out of the list
        um("UPDATE NF_ITENS SET CFOP = '6404' WHERE ID_NF = %1 AND CFOP = '5949'"), // into it
        um("UPDATE NF_ITENS SET QCOM = NULL WHERE ID_NF = %4 AND CFOP = '6101'"),
        um("UPDATE NF_ITENS SET ID_NF = %3 WHERE ID_NF = %1 AND CFOP = '6404'"), // to another note
        um("UPDATE NF_ITENS SET ID_NF = %1 WHERE ID_NF = %3 AND CFOP = '6404'"),
        um("UPDATE NF SET DATA_EMISSAO = '2026-02-28' WHERE ID = %2"), // to the month before
        um("UPDATE NF SET DATA_EMISSAO = '2026-03-01' WHERE ID = %3"), // into this month
        um("UPDATE NF SET DATA_EMISSAO = NULL WHERE ID = %4"),
        um("UPDATE NF SET DATA_EMISSAO = '2026-03-31' WHERE ID = %4"),
        um("UPDATE NF SET TPNF = 0 WHERE ID = %1"),              // an entry
        um("UPDATE NF SET TPNF = 1, CSTAT = 101 WHERE ID = %1"), // cancelled
        um("UPDATE NF SET CSTAT = 135 WHERE ID = %1"),
        um("UPDATE NF SET CSTAT = 100, DATA_EMISSAO = '2026-03-15', TPNF = 1 WHERE ID = %1"),
        um("UPDATE NF SET CSTAT = 102 WHERE ID = %4"), // voided
        um("UPDATE NF SET CSTAT = 99 WHERE ID = %4"),  // contingency, not answered yet
        um("UPDATE NF SET CSTAT = 100 WHERE ID = %4"),
        um("UPDATE NF SET XMOTIVO = 'Autorizado o uso da NF-e', VNF = 1 WHERE ID IN (%1, %2, %3, %4)"),
        um("DELETE FROM NF_ITENS WHERE ID_NF = %1 AND CFOP = '5405'"),
        um("DELETE FROM NF WHERE ID = %2"), // its items go with it
        um("INSERT INTO NF_ITENS (ID_NF, CFOP, QCOM, VUNCOM) VALUES (%4, '5102', 3, 7.7777)"),
        um("DELETE FROM NF WHERE ID = %4"), // authorised in this month
        um("UPDATE NF SET CSTAT = NULL WHERE ID = %3"),
    };
    for (const QString& p : passos) {
        sql(p);
        conferir(dm, notas, p.toStdString());
    }

    // Through the store, into an authorised note; a note stored already authorised, as an import does.
    novoItem(n.a, "3.3333", "0.0015");
    conferir(dm, notas, "item pela loja");
    sql(QStringLiteral(
        "INSERT INTO NF (MOD, SERIE, NNF, CSTAT, TPNF, DATA_EMISSAO) VALUES (55, '9', '77', 100, 1, "
        "'2026-03-20')"));
    const int importada = inteiro(QStringLiteral("SELECT MAX(ID) FROM NF"));
    item(importada, "5102", "4", "0.3333");
    conferir(dm, notas + QList<int>{importada}, "nota importada");

    // Work rolled back leaves the total as it was; inside its transaction it is seen.
    const Emitido antes = recalcular(dm, 0);
    {
        TGuardaTransacao guarda(*dm.Transacao);
        dm.Consulta->Close();
        dm.Consulta->SetSQL(
            QStringLiteral("UPDATE NF_ITENS SET VUNCOM = VUNCOM + 1 WHERE ID_NF = %1").arg(n.a));
        dm.Consulta->ExecSQL();
        TFiscal f;
        EXPECT_NE(fiscal::TEmissaoNF(f).emitidoNoMes(0).semNota, antes.semNota);
    }
    conferir(dm, notas, "desfeito");
}

// The sum each issue reads costs the same on a busy month's last day as on its first: the records the
// engine reads for it do not grow with the month's items.
TEST_F(EmitidoNoMes, LeiturasNaoCrescemComOsItensDoMes) {
    TDataModulo& dm = banco.dm();
    int numero = 0;
    const auto autorizarNotas = [&](int notas, int itens) {
        sql(QStringLiteral(
                "EXECUTE BLOCK AS DECLARE N INTEGER = 0; DECLARE I INTEGER; DECLARE ID INTEGER; "
                "BEGIN WHILE (N < %1) DO BEGIN INSERT INTO NF (MOD, SERIE, NNF, TPNF, DATA_EMISSAO) "
                "VALUES (65, '8', %3 + :N, 1, '2026-03-05') RETURNING ID INTO :ID; I = 0; WHILE (I < %2) DO "
                "BEGIN INSERT INTO "
                "NF_ITENS (ID_NF, CFOP, QCOM, VUNCOM) VALUES (:ID, '5102', 1.5, 0.3333 + :I); "
                "I = I + 1; END UPDATE NF SET CSTAT = 100 WHERE ID = :ID; N = N + 1; END END")
                .arg(notas)
                .arg(itens)
                .arg(numero));
        numero += notas;
    };
    const int emMaos = nota(65, "2026-03-07");
    item(emMaos, "5102", "2", "0.015");
    // Records read by this connection so far (the monitoring tables are read in a transaction of their own).
    const auto lidos = [&] {
        return texto(QStringLiteral(
                         "SELECT R.MON$RECORD_SEQ_READS + R.MON$RECORD_IDX_READS FROM MON$ATTACHMENTS "
                         "A JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = A.MON$STAT_ID WHERE "
                         "A.MON$ATTACHMENT_ID = CURRENT_CONNECTION"))
            .toLongLong();
    };
    const auto leiturasDaSoma = [&] {
        TFiscal f;
        fiscal::TEmissaoNF(f).emitidoNoMes(emMaos); // prepared once
        dm.Transacao->Commit();
        const qint64 antes = lidos();
        const Emitido e = fiscal::TEmissaoNF(f).emitidoNoMes(emMaos);
        dm.Transacao->Commit();
        const qint64 depois = lidos();
        EXPECT_EQ(valores(e), valores(recalcular(dm, emMaos)));
        return depois - antes;
    };
    autorizarNotas(2, 50);
    const qint64 comCem = leiturasDaSoma();
    autorizarNotas(60, 50);
    const qint64 comTresMil = leiturasDaSoma();
    EXPECT_EQ(comTresMil, comCem) << "100 itens: " << comCem << ", 3.100 itens: " << comTresMil;
}

// A database of a version without the kept total (no columns, no triggers, no table) holding a month of
// notes is filled on the next start; so is one whose start was cut short before the triggers.
TEST_F(EmitidoNoMes, BancoAntigoComNotasDoMesPreenchidoAoIniciar) {
    TDataModulo& dm = banco.dm();
    const Notas n = semear();
    sql(QStringLiteral("UPDATE NF SET CSTAT = 100 WHERE ID IN (%1, %2)").arg(n.a).arg(n.b));
    const QList<int> notas{n.a, n.b, n.c, n.d};
    for (const char* c : {"DROP TRIGGER TRG_NF_ITENS_EMITIDO", "DROP TRIGGER TRG_NF_EMITIDO",
                          "ALTER TABLE NF DROP EMITIDO_PARTE", "ALTER TABLE NF DROP EMITIDO_FRACAO",
                          "DROP TABLE NF_EMITIDO_MES"})
        sql(QLatin1String(c));
    // Written by the older version.
    item(n.b, "5102", "1.1111", "9.9999");
    sql(QStringLiteral("UPDATE NF SET CSTAT = 101 WHERE ID = %1").arg(n.d));
    ASSERT_TRUE(TTabelas::FaltaEstrutura(dm));
    TTabelas::CriarTabelas();
    EXPECT_TRUE(banco.dialogos().avisos.isEmpty()) << banco.dialogos().avisos.join('|').toStdString();
    EXPECT_FALSE(TTabelas::FaltaEstrutura(dm));
    conferir(dm, notas, "atualizado");
    sql(QStringLiteral("UPDATE NF SET CSTAT = 100 WHERE ID = %1").arg(n.d));
    item(n.a, "6101", "2", "0.0025");
    conferir(dm, notas, "depois de atualizado");

    // Cut short after the columns and the table: the next start fills the sums again.
    for (const char* c : {"DROP TRIGGER TRG_NF_ITENS_EMITIDO", "UPDATE NF SET EMITIDO_PARTE = 0",
                          "DELETE FROM NF_EMITIDO_MES"})
        sql(QLatin1String(c));
    item(n.a, "5102", "1", "0.0051");
    TTabelas::CriarTabelas();
    EXPECT_TRUE(banco.dialogos().avisos.isEmpty()) << banco.dialogos().avisos.join('|').toStdString();
    conferir(dm, notas, "segunda partida");
}

// Two terminals on one server, each in its own transaction, authorising notes of the same month at once:
// neither waits for the other nor fails, and the total is exact from either side.
class EmitidoNoMesRede : public testsupport::TesteComServidor {};

TEST_F(EmitidoNoMesRede, DuasConexoesEmitindoAoMesmoTempoSemEsperaNemErro) {
    if (HasFatalFailure())
        return;
    testsupport::RelogioFalso relogio;
    DialogosFalsos dialogos;
    const TParametrosBanco p = parametros(TTipoConexao::tcWindowsLocalInstalado, QStringLiteral("mes.fdb"));
    TDataModulo a(p);
    DataModulo = &a;
    TTabelas::CriarTabelasOuFalhar(a);
    TConfig config;
    Config = &config;
    TDataModulo b(parametros(TTipoConexao::tcRedeLocal, QStringLiteral("mes.fdb")));
    TDataModulo* terminais[] = {&a, &b};
    int numero = 0;
    // One note with two items, authorised, in the terminal's open transaction.
    const auto emitir = [&](TDataModulo& dm, const char* valor) {
        dm.Consulta->Close();
        dm.Consulta->SetSQL(QStringLiteral("INSERT INTO NF (MOD, SERIE, NNF, TPNF, DATA_EMISSAO) VALUES (65, "
                                           "'1', '%1', 1, '2026-03-07') RETURNING ID")
                                .arg(++numero));
        dm.Consulta->Open();
        const int id = dm.Consulta->Fields(0).AsInteger();
        dm.Consulta->Close();
        for (const char* cfop : {"5102", "5405"}) {
            dm.Consulta->SetSQL(
                QStringLiteral("INSERT INTO NF_ITENS (ID_NF, CFOP, QCOM, VUNCOM, VDESC) VALUES "
                               "(%1, '%2', 0.3333, %3, 0.0001)")
                    .arg(id)
                    .arg(QLatin1String(cfop), QLatin1String(valor)));
            dm.Consulta->ExecSQL();
        }
        dm.Consulta->SetSQL(QStringLiteral("UPDATE NF SET CSTAT = 100 WHERE ID = %1").arg(id));
        dm.Consulta->ExecSQL();
        return id;
    };
    QList<int> notas;
    for (int rodada = 0; rodada < 6; ++rodada) {
        QElapsedTimer t;
        t.start();
        auto ga = std::make_unique<TGuardaTransacao>(*a.Transacao);
        notas << emitir(a, "0.015");
        auto gb = std::make_unique<TGuardaTransacao>(*b.Transacao);
        notas << emitir(b, "1.0049"); // while a's note is not committed
        notas << emitir(a, "2.5");    // and again on a's side
        // Committed in either order, or one rolled back.
        if (rodada % 3 == 2) {
            notas.removeLast();
            notas.removeLast();
            ga.reset();
            gb->Commit();
        } else if (rodada % 2 == 0) {
            ga->Commit();
            gb->Commit();
        } else {
            gb->Commit();
            ga->Commit();
        }
        EXPECT_LT(t.elapsed(), 3000) << "rodada " << rodada;
    }
    EXPECT_TRUE(dialogos.avisos.isEmpty()) << dialogos.avisos.join('|').toStdString();
    for (TDataModulo* dm : terminais) {
        DataModulo = dm;
        conferir(*dm, notas, "rede");
    }
    // 4 x 2 x (0.3333 x 0.015 - 0.0001 + 0.3333 x 2.5 - 0.0001) + 6 x 2 x (0.3333 x 1.0049 - 0.0001)
    EXPECT_EQ(recalcular(a, 0).semNota.raw(), Currency::fromRaw(107200).raw());
    Config = nullptr;
    DataModulo = nullptr;
}

} // namespace
