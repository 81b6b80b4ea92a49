// The note store on a real embedded database: header, items, payments, references, places, transport,
// code tables and item tax groups.
#include "tests/fiscal/nfe/BaseNota.h"

#include "database/KdDB.h"
#include "fiscal/nfe/NotaImportada.h"
#include "platform/dfeutil/McException.h"
#include "registers/importacao/libImportNF.h"
#include "tests/support/RelogioFalso.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

#include <functional>
#include <utility>

using testenota::BaseNota;
using testenota::moeda;

namespace {

// The tests drive TFiscal's storage of notes against an embedded database. The usual path is to
// set the key field (ID_NF, ID_Item or ID) and the values, call a store, and read the result by
// SQL or through a second TFiscal, so that a value merely left in the first engine can't pass for
// a stored one. The engine keeps its fields between calls, and many tests reuse or dirty them on
// purpose. Notes made by novaNota advance the number setting, from 120 for model 55 and 7 for
// model 65. The fixture adds a helper that registers a product with its tax rules.
class NotaStore : public BaseNota {
  protected:
    // A registered product with its tax rule (and the fuel rule the register keys on the same codes).
    void produto(int id, const char* cprod, const char* utrib, const char* qtrib, const char* ncm = nullptr,
                 const char* cest = nullptr, const char* adRem = "0") {
        // Written so that a second call in the same test finds the group and the supplier in place
        // instead of failing on a repeated ID.
        sql("UPDATE OR INSERT INTO PRODUTOS_GRUPOS (ID, DESCR) VALUES (1, 'GERAL') MATCHING (ID)");
        sql("UPDATE OR INSERT INTO FORNECEDORES (ID, RAZAO) VALUES (1, 'F') MATCHING (ID)");
        // Holds the values for both code columns at once, ready to be placed in an insert. A
        // product without an NCM gets two NULLs and no tax rule; when an NCM is given, the CEST
        // must be given too.
        QString codigos = QStringLiteral("NULL, NULL");
        if (ncm) {
            codigos = QStringLiteral("'%1', '%2'").arg(QLatin1String(ncm), QLatin1String(cest));
            sql(QStringLiteral("INSERT INTO PRODUTOS_TRIB (NCM, CEST, ADREMICMSRET) VALUES (%1, %2)")
                    .arg(codigos, QLatin1String(adRem)));
            sql(QStringLiteral("INSERT INTO PRODUTOS_COMB (NCM, CEST) VALUES (%1)").arg(codigos));
        }
        // qtrib goes in as a bare number and codigos with its own quotes, so neither is quoted in
        // the statement.
        sql(QStringLiteral(
                "INSERT INTO PRODUTOS (ID, ID_GRUPO, ID_FORNECEDOR, CPROD, UTRIB, QTRIB, NCM, CEST) "
                "VALUES (%1, 1, 1, '%2', '%3', %4, %5)")
                .arg(id)
                .arg(QLatin1String(cprod), QLatin1String(utrib), QLatin1String(qtrib), codigos));
    }
};

// ------------------------------------------------------------------ header

TEST_F(NotaStore, NewNoteTakesTheNextNumberAndAdvancesTheSetting) {
    TFiscal f;
    f.Modelo = 55;
    // Zero means that the note has no sale.
    f.ID_VENDA = 0;
    // Blanks and the tab at both ends must be gone from the stored text.
    f.NATOP = QStringLiteral("  VENDA DE MERCADORIA \t");
    f.SetCNPJIntermed(QStringLiteral("0"));
    ASSERT_TRUE(f.InserirNF());
    EXPECT_GT(f.ID_NF, 0);
    const QString onde = QStringLiteral(" FROM NF WHERE ID = ") + QString::number(f.ID_NF);
    EXPECT_EQ(texto("SELECT NNF" + onde), "120");
    EXPECT_EQ(texto("SELECT SERIE" + onde), "1");
    EXPECT_EQ(texto("SELECT NATOP" + onde), "VENDA DE MERCADORIA");
    EXPECT_EQ(inteiro("SELECT CRT" + onde), 3);
    EXPECT_EQ(inteiro("SELECT MODFRETE" + onde), 9);
    EXPECT_EQ(inteiro("SELECT LEI_TRANSP_FISCAL" + onde), 1);
    EXPECT_EQ(inteiro("SELECT CSTAT" + onde), 0);
    // The missing sale is stored as NULL: a zero would collide with the zero of the next note
    // under the unique sale link.
    EXPECT_EQ(valor("SELECT ID_VENDA" + onde).tipo, TValorSQL::Tipo::Nulo);
    // The note took 120 and the setting moved to 121, both where it is stored and in the config
    // object, while the counter of model 65 stays.
    EXPECT_EQ(configNumero("NF_NUMERO_55"), 121);
    EXPECT_EQ(config.NumeroNotaFiscal55(), 121);
    EXPECT_EQ(configNumero("NF_NUMERO_65"), 7);

    // Notes without a sale coexist despite the unique sale link.
    novaNota();
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM NF WHERE ID_VENDA IS NULL"), 2);
    EXPECT_EQ(configNumero("NF_NUMERO_55"), 122);
}

TEST_F(NotaStore, NumberAlreadyUsedRaisesAndLeavesTheSetting) {
    // Takes the number the setting is about to hand out, so the insert of the engine runs into it.
    sql("INSERT INTO NF (MOD, SERIE, NNF, CSTAT) VALUES (55, '1', '120', 100)");
    TFiscal f;
    f.Modelo = 55;
    try {
        f.InserirNF();
        FAIL() << "the duplicate number was accepted";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().startsWith("Erro ao criar nota fiscai!\r")) << e.Message().toStdString();
        // The text of the engine comes first and the cause follows, so the message must be longer
        // than the prefix.
        EXPECT_GT(e.Message().size(), QStringLiteral("Erro ao criar nota fiscai!\r").size());
    }
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM NF"), 1);
    // The failed note gives its number back: the setting and the config still say 120.
    EXPECT_EQ(configNumero("NF_NUMERO_55"), 120);
    EXPECT_EQ(config.NumeroNotaFiscal55(), 120);
}

// The model is refused before anything is written. The message is compared whole, unlike those of
// a failed statement, which carry the database's cause at the end.
TEST_F(NotaStore, InvalidModelWritesNothing) {
    for (int modelo : {57, 0, 58}) {
        TFiscal f;
        f.Modelo = modelo;
        try {
            f.InserirNF();
            FAIL() << modelo;
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("O Modelo %1 para NF é inválido!").arg(modelo));
        }
    }
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM NF"), 0);
    EXPECT_EQ(configNumero("NF_NUMERO_55"), 120);
}

TEST_F(NotaStore, ModelSixtyFiveUsesItsOwnSeries) {
    const int id = novaNota(65);
    // Series 2 and number 7 come from the settings of model 65, and that counter alone moves.
    EXPECT_EQ(texto("SELECT SERIE || '-' || NNF FROM NF WHERE ID = " + QString::number(id)), "2-7");
    EXPECT_EQ(configNumero("NF_NUMERO_65"), 8);
    EXPECT_EQ(configNumero("NF_NUMERO_55"), 120);
}

TEST_F(NotaStore, HeaderRoundTripAndSavingMovesTheEmissionDate) {
    // The test controls the date from here on, which the emission date further down is compared
    // with.
    testsupport::RelogioFalso relogio;
    const int id = novaNota();
    TFiscal f;
    f.ID_NF = id;
    f.CarregarNF();
    EXPECT_EQ(f.NNF, 120);
    EXPECT_EQ(f.SERIE, 1);
    EXPECT_EQ(f.Modelo, 55);
    EXPECT_TRUE(f.LEI_TRANSP_FISCAL);
    f.NATOP = QStringLiteral(" DEVOLUCAO ");
    f.FINNFE = 4;
    f.LEI_TRANSP_FISCAL = false;
    // Line breaks at both ends are trimmed as blanks are.
    f.INFCPL = QStringLiteral("\r\nobs\n");
    // Three days, 259 200 000 ms. The note now lies in the past, so a date left as it was would
    // differ from the expected one.
    relogio.avancar(qint64(3) * 24 * 3600 * 1000);
    ASSERT_TRUE(f.AlterarNF());
    TFiscal g;
    g.ID_NF = id;
    g.CarregarNF();
    EXPECT_EQ(g.NATOP, "DEVOLUCAO");
    EXPECT_EQ(g.FINNFE, 4);
    EXPECT_FALSE(g.LEI_TRANSP_FISCAL);
    EXPECT_EQ(g.INFCPL, "obs");
    // Saving the header sets the emission date to the current day. The expected value is a date
    // without time, as the column holds it.
    EXPECT_EQ(valor("SELECT DATA_EMISSAO FROM NF WHERE ID = " + QString::number(id)).real,
              QDateToDateTime(relogio.agora().date()));

    g.ID_Cliente = 1;
    g.AlterarClienteNF();
    g.INDINTERMED = 1;
    // The mask is dropped by the setter, so the 14 digits are what is stored and loaded again.
    g.SetCNPJIntermed(QStringLiteral("11.222.333/0001-81"));
    g.IDCADINTTRAN = QStringLiteral(" loja1 ");
    g.SalvarIntermediador();
    // A third engine with nothing but the ID: what it shows can only come from the row.
    TFiscal h;
    h.ID_NF = id;
    h.CarregarIntermediador();
    EXPECT_EQ(h.INDINTERMED, 1);
    EXPECT_EQ(h.CNPJ_INTERMED(), "11222333000181");
    EXPECT_EQ(h.IDCADINTTRAN, "loja1");
}

TEST_F(NotaStore, MonthListingTotalsAndClientFilter) {
    sql("INSERT INTO CLIENTES (ID, RAZAO, CPF) VALUES (2, 'FULANO', '12345678909')");
    // (client, TPNF, FINNFE, CSTAT, date, VPROD, VDESC, payment)
    struct Nota {
        int cliente, tpnf, finnfe, cstat;
        const char* data;
        int vprod, vdesc, vpag;
    };
    const Nota notas[] = {
        {1, 1, 1, 100, "2025-03-05", 100, 10, 90},   // exit: 90
        {2, 1, 1, 100, "2025-03-31", 50, 0, 50},     // exit of client 2: 50
        {1, 0, 1, 100, "2025-03-10", 30, 0, 0},      // entry: 30
        {1, 1, 4, 100, "2025-03-11", 20, 0, 0},      // return: 20
        {1, 1, 1, 0, "2025-03-12", 1000, 0, 1000},   // not authorised
        {1, 1, 1, 100, "2025-04-01", 1000, 0, 1000}, // next month
    };
    // The counter serves as both ID and number of the note, so the expected lists of IDs refer to
    // the position in the table above.
    int n = 0;
    for (const Nota& x : notas) {
        ++n;
        // The marker %1 appears twice and one arg fills both.
        sql(QStringLiteral(
                "INSERT INTO NF (ID, ID_CLIENTE, MOD, SERIE, NNF, TPNF, FINNFE, CSTAT, DATA_EMISSAO, "
                "HORA_EMISSAO, VPROD, VDESC, VSEG, VFRETE, VOUTRO, VST) VALUES (%1, %2, 55, '1', '%1', "
                "%3, %4, %5, '%6', '10:00', %7, %8, 0, 0, 0, 0)")
                .arg(n)
                .arg(x.cliente)
                .arg(x.tpnf)
                .arg(x.finnfe)
                .arg(x.cstat)
                .arg(QLatin1String(x.data))
                .arg(x.vprod)
                .arg(x.vdesc));
        // A note with a payment of zero gets no payment row at all.
        if (x.vpag)
            sql(QStringLiteral("INSERT INTO NF_PAG (ID_NF, TPAG, VPAG) VALUES (%1, 1, %2)")
                    .arg(n)
                    .arg(x.vpag));
    }
    struct Caso {
        int cliente;
        QStringList ids;
        int total, entradas, saidas, devolvidas, pagamentos;
    };
    // Client 0 stands for all clients: exits 90 + 50 = 140, entry 30 and return 20 make 190. The
    // return has TPNF 1 but doesn't count among the exits. Note 5 isn't authorised and is listed
    // without adding to any total. The order is by descending note and not by date, since note 2
    // has the latest date of the month.
    const Caso casos[] = {
        {0, {"5", "4", "3", "2", "1"}, 190, 30, 140, 20, 140},
        {1, {"5", "4", "3", "1"}, 140, 30, 90, 20, 90},
        {2, {"2"}, 50, 0, 50, 0, 50},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.cliente);
        TFiscal f;
        f.Modelo = 55;
        f.ID_Cliente = k.cliente;
        // A day in the middle of the month: the listing takes the whole month around it, the 31st
        // included and 1 April not.
        f.Periodo = QDateToDateTime(QDate(2025, 3, 17));
        TMemDataset d;
        f.ListarNotas(d);
        EXPECT_EQ(coluna(d, "ID"), k.ids);
        EXPECT_EQ(f.TotalNFs(), Currency(k.total));
        EXPECT_EQ(f.TotalNFsEntradas, Currency(k.entradas));
        EXPECT_EQ(f.TotalNFsSaidas, Currency(k.saidas));
        EXPECT_EQ(f.TotalNFsDevolvidas, Currency(k.devolvidas));
        EXPECT_EQ(f.TotalPagamentos, Currency(k.pagamentos));
    }
    // A month without notes gives an empty listing and zero totals, not an error.
    TFiscal vazio;
    vazio.Modelo = 55;
    vazio.ID_Cliente = 0;
    vazio.Periodo = QDateToDateTime(QDate(2024, 1, 1));
    TMemDataset d;
    vazio.ListarNotas(d);
    EXPECT_EQ(d.RecordCount(), 0);
    EXPECT_EQ(vazio.TotalNFs(), Currency(0));
    EXPECT_EQ(vazio.TotalPagamentos, Currency(0));
}

TEST_F(NotaStore, TotalsAndStoredXml) {
    const int id = novaNota();
    // The header alone gives 100 + 5 + 7 + 3 + 2.5 - 10.25 = 107.25.
    sql(QStringLiteral(
            "UPDATE NF SET VPROD = 100, VOUTRO = 5, VFRETE = 7, VSEG = 3, VST = 2.5, VDESC = 10.25 "
            "WHERE ID = %1")
            .arg(id));
    // The FCP-ST that an item writes counts in the note's total: only the groups of 10, 30, 70, 90, 201,
    // 202, 203 and 900 write one, whatever the row of another code keeps; an item outside the total adds
    // its own too, as vFCPST sums every item. Each code's row holds its own cents.
    const int codigos[] = {0,  10,  20,  30,  40,  41,  50,  51,  60,  61,  70,
                           90, 101, 102, 103, 201, 202, 203, 300, 400, 500, 900};
    // The row at position i holds i + 1 cents, from 0.01 for code 0 to 0.22 for code 900. A code
    // wrongly counted or left out therefore changes the total.
    for (size_t i = 0; i < std::size(codigos); ++i) {
        sql(QStringLiteral("INSERT INTO NF_ITENS (ID_NF, INDTOT, CSOSN_CST) VALUES (%1, 1, %2)")
                .arg(id)
                .arg(codigos[i]));
        // The highest ID is the item inserted just before, so the tax row hangs on it.
        sql(QStringLiteral("INSERT INTO NF_ITEM_ICMS (ID_ITEM, VFCPST) SELECT MAX(ID), %1 FROM NF_ITENS")
                .arg(0.01 * double(i + 1), 0, 'f', 2));
    }
    // An item with INDTOT 0: its product isn't part of the total but its 9.99 of FCP-ST is.
    sql(QStringLiteral("INSERT INTO NF_ITENS (ID_NF, INDTOT, CSOSN_CST) VALUES (%1, 0, 10)").arg(id));
    sql(QStringLiteral("INSERT INTO NF_ITEM_ICMS (ID_ITEM, VFCPST) SELECT MAX(ID), 9.99 FROM NF_ITENS"));
    TFiscal f;
    f.ID_NF = id;
    f.CarregarTotais();
    // 107.25, the cents of 10, 30, 70, 90, 201, 202, 203 and 900 (0.02 + 0.04 + 0.11 + 0.12 + 0.16 +
    // 0.17 + 0.18 + 0.22) and the 9.99 of the item outside the total.
    EXPECT_EQ(f.TotalNF, moeda("118.26"));
    // The engine's total and the view's must agree, so a change to the rule has to be made in
    // both.
    EXPECT_EQ(f.TotalNF, dinheiro("SELECT VNF FROM VWNF WHERE ID = " + QString::number(id)));

    QBuffer b;
    b.open(QIODevice::ReadWrite);
    // Wrong values on purpose: the call must replace them from the row even when it answers false
    // for lack of an XML.
    f.CHAVE = QStringLiteral("X");
    f.ID_Cliente = 0;
    EXPECT_FALSE(f.CarregarXML(b));
    // Without a stored XML nothing is written to the device.
    EXPECT_EQ(b.size(), 0);
    EXPECT_EQ(f.CHAVE, "");
    EXPECT_EQ(f.ID_Cliente, 1);

    sql(QStringLiteral("UPDATE NF SET XML = '<NFe/>', CHAVE = '4125' WHERE ID = %1").arg(id));
    QBuffer c;
    c.open(QIODevice::ReadWrite);
    EXPECT_TRUE(f.CarregarXML(c));
    // The device is left at its start, so the caller can read it without a seek.
    EXPECT_EQ(c.pos(), 0);
    EXPECT_EQ(c.readAll(), "<NFe/>");
    EXPECT_EQ(f.CHAVE, "4125");
}

// A stored XML that holds no note is not printed, sent to the receipt or exported in silence: the model
// is read from the loaded note, and the empty note list answers with its index error.
TEST_F(NotaStore, StoredXmlWithoutANoteRaisesTheListIndexError) {
    const int id = novaNota();
    sql(QStringLiteral("UPDATE NF SET XML = '<nota>sem documento</nota>' WHERE ID = %1").arg(id));
    int impressas = 0;
    // The hook is static and stands in for the printer. It counts the calls here, and the count
    // must stay at zero.
    TFiscal::ImprimirNota = [&](nfe::TMcNFe&, nfe::TMcDFeDANFeReport&) { ++impressas; };
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    // Three of the operations read the XML stored in the note; ImprimirDANFEXML gets it as an
    // argument. They must end alike.
    const std::pair<const char*, std::function<void(TFiscal&)>> casos[] = {
        {"ImprimirA4", [](TFiscal& f) { f.ImprimirA4(); }},
        {"ImprimirCupom", [](TFiscal& f) { f.ImprimirCupom(); }},
        {"ExportarNF", [](TFiscal& f) { f.ExportarNF(); }},
        {"ImprimirDANFEXML", [](TFiscal& f) { f.ImprimirDANFEXML("<nota>sem documento</nota>"); }},
    };
    for (const auto& [nome, operacao] : casos) {
        SCOPED_TRACE(nome);
        TFiscal f;
        f.ID_NF = id;
        // The folder for the export; it is checked at the end to be still empty.
        f.Local = pasta.path() + u'/';
        try {
            operacao(f);
            // Records the failure and goes on, so that the other cases run and the hook is taken
            // down below.
            ADD_FAILURE() << "nothing was said";
        } catch (const EMcException& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Índice da lista fora dos limites (0)"));
        }
    }
    // The hook refers to a local counter, so it must not outlive this test.
    TFiscal::ImprimirNota = nullptr;
    EXPECT_EQ(impressas, 0);
    // The error reaches the caller as an exception alone: no warning was shown and no file was
    // left.
    EXPECT_TRUE(banco.dialogos().avisos.isEmpty()) << banco.dialogos().avisos.join('|').toStdString();
    EXPECT_TRUE(QDir(pasta.path()).isEmpty());
}

TEST_F(NotaStore, DeletingANoteRemovesEveryChildRow) {
    const int id = novaNota();
    const int item = novoItem(id, "1", "1");
    TFiscal f;
    f.ID_NF = id;
    f.ID_Item = item;
    // Several of the stores below remove the row instead of writing it when their main field is
    // empty. That is why the fuel code, the interstate base and the chassis are filled and the
    // freight mode is not 9.
    f.SalvarICMS();
    f.PIS = 1;
    f.SalvarPIS();
    f.COFINS = 1;
    f.SalvarCOFINS();
    f.CPRODANP = 210203001;
    f.SalvarCombustivel();
    f.InserirOrigemCombustivel();
    f.VBCUFDEST = Currency(10);
    f.SalvarICMSInterestadual();
    f.CHASSI = QStringLiteral("9BWZZZ377VT004251");
    f.SalvarVeiculoNovo();
    f.TPag = 1;
    f.InserirPagamento();
    f.CHAVE = QString(44, QLatin1Char('1'));
    f.InserirNFReferenciada();
    f.InserirNFProdutorReferenciada();
    f.SalvarEndereco();
    f.MODFRETE = 0;
    f.SalvarTransporte();
    f.InserirReboque();
    f.InserirVolume();
    f.InserirDuplicata(id, QStringLiteral("001"), QDateToDateTime(QDate(2025, 1, 1)), Currency(5));
    // These two tables get their rows by SQL, since what matters here is just that the rows belong
    // to the note.
    sql(QStringLiteral("INSERT INTO NF_EVENTOS (ID_NF) VALUES (%1)").arg(id));
    sql(QStringLiteral("INSERT INTO NF_CARTA_CORRECAO (ID_NF) VALUES (%1)").arg(id));
    const char* tabelas[] = {
        "NF_ITENS",          "NF_ITEM_ICMS",       "NF_ITEM_PIS",       "NF_ITEM_COFINS", "NF_ITEM_COMB",
        "NF_ITEM_COMB_ORIG", "NF_ITEM_ICMS_INTER", "NF_ITEM_VEIC_NOVO", "NF_PAG",         "NF_REF",
        "NF_REF_PROD",       "NF_ENDERECOS",       "NF_FRETE",          "NF_REBOQUE",     "NF_VOLUMES",
        "NF_DUPLICATAS",     "NF_EVENTOS",         "NF_CARTA_CORRECAO"};
    // Each table must hold its one row before the deletion, or finding none afterwards would prove
    // nothing.
    for (const char* t : tabelas)
        EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(t)), 1) << t;
    // Needs no more than ID_NF. The rows that hang on the item, fuel origins included, must go
    // along with those that hang on the note.
    f.ExcluirNF();
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM NF"), 0);
    for (const char* t : tabelas)
        EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(t)), 0) << t;
}

TEST_F(NotaStore, DocumentSettersKeepDigitsOnly) {
    // The IE keeps its digits; a CNPJ or CPF loses its mask, never a letter, to be refused as typed.
    const struct {
        const char *entrada, *documento, *ie;
    } casos[] = {{"11.222.333/0001-81", "11222333000181", "11222333000181"},
                 {"0", "", ""},
                 {"ISENTO", "ISENTO", ""},
                 {"", "", ""},
                 {" 123.456 ", "123456", "123456"}};
    for (const auto& [entrada, documento, ie] : casos) {
        // The same input goes through the three setters. A lone zero counts as no document, and
        // ISENTO stays as typed in a CNPJ or CPF field but leaves the IE empty.
        TFiscal f;
        f.SetCNPJCPF(QString::fromUtf8(entrada));
        f.SetIE(QString::fromUtf8(entrada));
        f.SetCNPJIntermed(QString::fromUtf8(entrada));
        EXPECT_EQ(f.CNPJCPF(), documento) << entrada;
        EXPECT_EQ(f.IE(), ie) << entrada;
        EXPECT_EQ(f.CNPJ_INTERMED(), documento) << entrada;
    }
    TFiscal f;
    // A new engine starts with client 1, freight mode 9 and VENDA as the nature of the operation.
    // Other tests rely on these defaults.
    EXPECT_EQ(f.ID_Cliente, 1);
    EXPECT_EQ(f.MODFRETE, 9);
    EXPECT_EQ(f.NATOP, "VENDA");
    // The one value set here that must survive LimparDados, as the check after the call shows.
    f.PedirDocumento = true;
    f.ID_NF = 5;
    // Every field is reset, the export folder, the certificate read and the pending counts too.
    f.Local = QStringLiteral("/tmp/");
    f.VencimentoCertificado = 46000;
    f.CNPJ_CERT = QStringLiteral("11222333000181");
    f.RazaoCert = QStringLiteral("LOJA");
    f.PendentesNFE55 = f.PendentesNFC65 = f.PendentesCTE57 = f.PendentesCTEOS67 = 2;
    f.LimparDados();
    EXPECT_TRUE(f.PedirDocumento);
    // Zero again, so an engine that was cleared no longer points at a note and needs its ID set
    // before the next call.
    EXPECT_EQ(f.ID_NF, 0);
    EXPECT_TRUE(f.Local.isEmpty());
    EXPECT_EQ(f.VencimentoCertificado, 0);
    EXPECT_TRUE(f.CNPJ_CERT.isEmpty());
    EXPECT_TRUE(f.RazaoCert.isEmpty());
    EXPECT_EQ(f.PendentesNFE55 + f.PendentesNFC65 + f.PendentesCTE57 + f.PendentesCTEOS67, 0);
}

// ------------------------------------------------------------------ items

TEST_F(NotaStore, ItemListingNumbersTotalsAndCurrentRow) {
    const int nota = novaNota();
    // The lines are worth 4.005, 2 and 1, so the first is listed as 4.01 and the sum is 7.01.
    const int a = novoItem(nota, "3", "1.335");
    const int b = novoItem(nota, "1", "2");
    const int c = novoItem(nota, "2", "0.5");
    TFiscal f;
    f.ID_NF = nota;
    // The listing uses ID to choose the current row: it stops on this item although it is the last
    // of the three.
    f.ID = c;
    TMemDataset d;
    f.ListarItens(d);
    // The numbers follow the position in the listing. The current row must still be the third one
    // after the column has been read through.
    EXPECT_EQ(coluna(d, "NITEM"), QStringList({"1", "2", "3"}));
    EXPECT_EQ(d.FieldByName("ID").AsInteger(), c);
    d.First();
    EXPECT_EQ(d.FieldByName("TOTAL").AsCurrency(), moeda("4.01")); // 4.005 rounded away from zero
    EXPECT_EQ(f.TotalVPROD, moeda("7.01"));

    f.ID_Item = b;
    EXPECT_TRUE(f.ExcluirItem());
    f.ID = 99; // not in the note: the first row
    f.ListarItens(d);
    EXPECT_EQ(d.RecNo(), 1);
    // After the middle item is gone the third one becomes number 2, so NITEM must not be used as a
    // lasting key.
    EXPECT_EQ(coluna(d, "NITEM"), QStringList({"1", "2"}));
    EXPECT_EQ(coluna(d, "ID"), QStringList({QString::number(a), QString::number(c)}));
    // 4.01 + 1.00, without the 2.00 of the deleted item.
    EXPECT_EQ(f.TotalVPROD, moeda("5.01"));
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM NF_ITENS"), 2);
}

// An item of 1000 x 99 999 999 is listed with its totals (the engine's 8-place product would overflow
// with "Integer overflow"), and a half cent goes up as the sale rounds it: 0.5 x 1.25 is 0.63.
TEST_F(NotaStore, LargeItemsAreListedAndHalfCentsGoUp) {
    const int nota = novaNota();
    // The largest line an item takes (9.999.999.999,00 before its discount).
    novoItem(nota, "1000", "9999999.999");
    novoItem(nota, "0.5", "1.25");
    sql(QStringLiteral("UPDATE NF_ITENS SET VFRETE = 1, VSEG = 2, VOUTRO = 3, VDESC = 0.5 WHERE ID_NF = %1")
            .arg(nota));
    TFiscal f;
    f.ID_NF = nota;
    TMemDataset d;
    f.ListarItens(d);
    d.First();
    // TOTAL is the product less the discount, 9 999 999 999 - 0.5, and BASE adds freight,
    // insurance and other costs to it, 1 + 2 + 3.
    EXPECT_EQ(d.FieldByName("TOTAL").AsCurrency(), moeda("9999999998.5"));
    EXPECT_EQ(d.FieldByName("BASE").AsCurrency(), moeda("10000000004.5"));
    d.Next();
    // 0.5 x 1.25 = 0.625 goes up to 0.63, and less 0.50 gives 0.13; with the 6 of the other costs
    // the base is 6.13.
    EXPECT_EQ(d.FieldByName("TOTAL").AsCurrency(), moeda("0.13"));
    EXPECT_EQ(d.FieldByName("BASE").AsCurrency(), moeda("6.13"));
    // The sum is taken over the products before the discount: 9 999 999 999.00 + 0.63.
    EXPECT_EQ(f.TotalVPROD, moeda("9999999999.63"));
}

// What an older database may hold beside what the writers store now: a line beyond the writers' limit
// (99 999 999 999,9999 x 2), ties on both sides of zero, four-place adjustments and rows without a
// discount, a price or a quantity. Each listed TOTAL and BASE, and each of the note's sums, is the exact
// value rounded half away from zero; a row without a quantity or a price has neither and adds no product.
TEST_F(NotaStore, ListingTotalsEveryRowTheColumnsHold) {
    const int nota = novaNota();
    // TOTAL and BASE are rounded once, at the end, from the exact value. In the fourth row 4.005 -
    // 0.015 = 3.99 exactly, whereas rounding first would give 4.01 - 0.02 too; the fifth tells
    // more: 0.0049 shows 0.00, but with 0.0001 of other costs the base reaches 0.005 and shows
    // 0.01.
    const struct {
        const char *qcom, *vuncom, *vdesc, *vfrete, *vseg, *voutro;
        const char *total, *base; // empty: NULL
    } linhas[] = {
        {"99999999999.9999", "2", "0.0050", "0.0050", "0.0049", "0", "199999999999.99", "200000000000.00"},
        {"0.5", "1.25", nullptr, nullptr, nullptr, nullptr, "0.63", "0.63"},
        {"0.5", "-1.25", "0", "0", "0", "0", "-0.63", "-0.63"},
        {"3", "1.335", "0.0150", "0.0001", "0", "-0.0001", "3.99", "3.99"},
        {"1", "0.0049", "0", "0", "0", "0.0001", "0.00", "0.01"},
        {nullptr, "7", "1", "1", "1", "1", "", ""},
        {"7", nullptr, "0", "0", "0", "0", "", ""},
    };
    // Turns a missing value into the SQL word NULL. It hides the fixture's function of the same
    // name within this test.
    const auto valor = [](const char* v) { return v ? QString::fromLatin1(v) : QStringLiteral("NULL"); };
    for (const auto& l : linhas) {
        // The item is made with plain values and then overwritten by SQL, which lets the row hold
        // what the usual path would not store.
        const int id = novoItem(nota, "1", "1");
        sql(QStringLiteral("UPDATE NF_ITENS SET QCOM = %1, VUNCOM = %2, VDESC = %3, VFRETE = %4, VSEG = %5, "
                           "VOUTRO = %6 WHERE ID = %7")
                .arg(valor(l.qcom), valor(l.vuncom), valor(l.vdesc), valor(l.vfrete), valor(l.vseg),
                     valor(l.voutro))
                .arg(id));
    }
    TFiscal f;
    f.ID_NF = nota;
    TMemDataset d;
    f.ListarItens(d);
    ASSERT_EQ(d.RecordCount(), int(std::size(linhas)));
    d.First();
    // The listing follows the order of insertion, so the dataset is walked side by side with the
    // table of cases.
    for (const auto& l : linhas) {
        const QString caso = valor(l.qcom) + u'x' + valor(l.vuncom);
        // The row lacks a quantity or a price, so both fields must be NULL and not zero.
        if (*l.total == 0) {
            EXPECT_TRUE(d.FieldByName("TOTAL").IsNull()) << caso.toStdString();
            EXPECT_TRUE(d.FieldByName("BASE").IsNull()) << caso.toStdString();
        } else {
            EXPECT_EQ(d.FieldByName("TOTAL").AsCurrency(), moeda(l.total)) << caso.toStdString();
            EXPECT_EQ(d.FieldByName("BASE").AsCurrency(), moeda(l.base)) << caso.toStdString();
        }
        d.Next();
    }
    // Each row's product rounded on its own: 199 999 999 999,9998 -> ,00; 0,625; -0,625; 4,005; 0,0049.
    EXPECT_EQ(f.TotalVPROD, moeda("200000000000.00") + moeda("0.63") - moeda("0.63") + moeda("4.01"));
    // The amounts are rounded row by row before adding: discounts 0.0050 and 0.0150 count as 0.01
    // and 0.02. The row without a quantity has no product, yet its 1.00 counts in each of these
    // sums.
    EXPECT_EQ(f.TotalVDESC, moeda("0.01") + moeda("1") + moeda("0.02"));
    EXPECT_EQ(f.TotalVFRETE, moeda("0.01") + moeda("1"));
    // The 0.0049 of the first row rounds to nothing, which leaves the 1.00 of the row without a
    // quantity.
    EXPECT_EQ(f.TotalVSEG, moeda("1"));
    EXPECT_EQ(f.TotalVOUTRO, moeda("1"));
}

TEST_F(NotaStore, ItemUpdateGtinRules) {
    const int nota = novaNota();
    struct Caso {
        const char* cean;
        const char* ceantrib;
        const char* esperadoCEAN;
        const char* esperadoTrib;
    };
    // A valid CEAN also fills an empty CEANTRIB; a refused one leaves SEM GTIN in both. A valid
    // CEANTRIB stands without a CEAN. The check digit of 7891000315507 comes from weights 1 and 3
    // in turn: the first twelve digits give 73, and 7 is missing to 80, so the same code ending in
    // 8 is refused.
    const Caso casos[] = {
        {"7891000315507", "", "7891000315507", "7891000315507"},
        {" 7891000315507 ", "7894900011517", "7891000315507", "7894900011517"},
        {"78912345", "", "SEM GTIN", "SEM GTIN"},      // 8 digits
        {"7891000315508", "", "SEM GTIN", "SEM GTIN"}, // wrong check digit
        {"", "7894900011517", "SEM GTIN", "7894900011517"},
        {"", "", "SEM GTIN", "SEM GTIN"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.cean);
        const int item = novoItem(nota, "1", "1");
        TFiscal f;
        f.ID_Item = item;
        // Loading first fills the other fields from the row, so that the update changes the codes
        // alone.
        f.CarregarItem();
        f.CEAN = QString::fromLatin1(k.cean);
        f.CEANTRIB = QString::fromLatin1(k.ceantrib);
        f.AlterarItem(true);
        const QString onde = QStringLiteral(" FROM NF_ITENS WHERE ID = ") + QString::number(item);
        EXPECT_EQ(texto("SELECT CEAN" + onde), k.esperadoCEAN);
        EXPECT_EQ(texto("SELECT CEANTRIB" + onde), k.esperadoTrib);
        // Without the codes flag the codes stay as they were.
        f.CEAN = QStringLiteral("7894900011517");
        // The engine holds a valid code here, yet with false the update must not write it.
        f.AlterarItem(false);
        EXPECT_EQ(texto("SELECT CEAN" + onde), k.esperadoCEAN);
    }
}

TEST_F(NotaStore, TaxableQuantityFromTheProductRegister) {
    // The first product is taxed in LT at 12 per unit sold; the second has a factor of 1 and gets
    // no tax rule.
    produto(1, "CX12", "LT", "12", "22021000", "0300700");
    produto(2, "UN1", "KG", "1");
    const int nota = novaNota();
    struct Caso {
        const char* cprod;
        const char* qcom;
        const char* qtrib;
        const char* utrib;
    };
    // The taxable quantity is QCOM times the factor of the product: 2.5 x 12 = 30 LT. With factor
    // 1, or with a code that isn't registered, quantity and unit are those of the sale, so UN1
    // shows CX and not its registered KG.
    const Caso casos[] = {
        {"CX12", "2.5", "30", "LT"}, // factor 12
        {"UN1", "2.5", "2.5", "CX"}, // factor exactly 1 keeps the commercial unit
        {"NAOEXISTE", "3.3333", "3.3333", "CX"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.cprod);
        // The item is tied to the register by its product code alone.
        const int item = novoItem(nota, "1", "10", QString::fromLatin1(k.cprod));
        TFiscal f;
        f.ID_Item = item;
        f.CarregarItem();
        f.UCOM = QStringLiteral("CX");
        // The caller's unit has no effect: the update works it out again from the register.
        f.UTRIB = QStringLiteral("IGNORADA");
        f.QCOM = moeda(k.qcom);
        f.AlterarItem(false);
        f.CarregarItem();
        EXPECT_EQ(f.QTRIB, moeda(k.qtrib));
        EXPECT_EQ(f.UTRIB, k.utrib);
    }
}

TEST_F(NotaStore, SinglePhaseIcmsRowForCst61) {
    // The rate of 1.0515 per unit is kept in the tax rule of the codes, and the item finds it
    // through its product.
    produto(1, "DIESEL", "L", "1", "27101921", "0600600", "1.0515");
    const int nota = novaNota();
    const int item = novoItem(nota, "1", "6", QStringLiteral("DIESEL"));
    TFiscal f;
    f.ID_Item = item;
    f.CarregarItem();
    f.CSOSN_CST = 61;
    f.QCOM = moeda("10.5");
    f.PICMS = Currency(7); // held by the engine, but no field of the single-phase group
    // The ICMS row is written by the item update itself; SalvarICMS isn't called in this test.
    f.AlterarItem(false);
    TFiscal g;
    g.ID_Item = item;
    g.CarregarICMS();
    EXPECT_EQ(g.QBCMONORET, moeda("10.5"));
    EXPECT_EQ(g.ADREMICMSRET, moeda("1.0515"));
    // 10.5 x 1.0515 = 11.04075, rounded to 11.04.
    EXPECT_EQ(g.VICMSMONORET, moeda("11.04"));
    EXPECT_EQ(g.PICMS, Currency());
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM NF_ITEM_ICMS"), 1);
}

TEST_F(NotaStore, OtherDataAndLastCodes) {
    TFiscal vazio;
    // Filled beforehand, so that empty texts afterwards show that the calls clear them when no
    // item has a code.
    QString ncm = QStringLiteral("x"), cest = QStringLiteral("y");
    vazio.UltimoNCM(ncm);
    vazio.UltimoCEST(cest);
    EXPECT_EQ(ncm, "");
    EXPECT_EQ(cest, "");

    const int nota = novaNota();
    const int item = novoItem(nota, "1", "1");
    sql(QStringLiteral("UPDATE NF_ITENS SET NCM = '22021000', CEST = '0300700' WHERE ID = %1").arg(item));
    // The rates are found by the NCM of the item when it is loaded; they are not columns set on
    // the item here.
    sql("INSERT INTO IBPT (NCM, FED, EST) VALUES ('22021000', 13.45, 18)");
    TFiscal f;
    f.ID_Item = item;
    f.CarregarItem();
    EXPECT_EQ(f.IBPT_FED, moeda("13.45"));
    EXPECT_EQ(f.IBPT_EST, Currency(18));
    EXPECT_EQ(f.INDESCALA, 0);
    f.INDESCALA = 1;
    f.VFRETE = moeda("2.5");
    f.INFADPROD = QStringLiteral(" lote 5 ");
    // Stores the secondary fields of the item, among them the scale indicator, the freight and the
    // trimmed extra text.
    f.AlterarItemOutros();
    TFiscal g;
    g.ID_Item = item;
    g.CarregarItem();
    EXPECT_EQ(g.INDESCALA, 1);
    EXPECT_EQ(g.VFRETE, moeda("2.5"));
    EXPECT_EQ(g.INFADPROD, "lote 5");
    // With one item stored, its codes are now the last ones, and this engine needs no key to find
    // them for the whole store.
    g.UltimoNCM(ncm);
    g.UltimoCEST(cest);
    EXPECT_EQ(ncm, "22021000");
    EXPECT_EQ(cest, "0300700");
}

// ------------------------------------------------------------------ payments and bills

TEST_F(NotaStore, FormNinetyReplacesThePayments) {
    struct Caso {
        std::vector<int> antes;
        int nova;
        std::vector<int> depois;
    };
    // Form 90 clears what the note had before and then stands alone. The rule works in one
    // direction: a form added after 90 joins it and doesn't remove it.
    const Caso casos[] = {
        {{1, 3}, 90, {90}},
        {{90}, 1, {90, 1}},
        {{}, 90, {90}},
        {{1}, 17, {1, 17}},
    };
    for (const Caso& k : casos) {
        const int nota = novaNota();
        TFiscal f;
        f.ID_NF = nota;
        // The earlier payments go through the same call, so the starting state is one the engine
        // itself can produce.
        for (int t : k.antes) {
            f.TPag = t;
            f.VPag = Currency(10);
            f.InserirPagamento();
        }
        f.TPag = k.nova;
        f.InserirPagamento();
        TMemDataset d;
        f.ListarPagamentos(d);
        QStringList esperado;
        for (int t : k.depois)
            esperado << QString::number(t);
        EXPECT_EQ(coluna(d, "TPAG"), esperado) << k.nova;
    }
}

// Form 90 deletes the old payments and inserts the new one. Both must be one unit, or a refused
// insert would leave the note without any payment.
TEST_F(NotaStore, FailedFormNinetyInsertKeepsTheOldPayments) {
    const int nota = novaNota();
    TFiscal f;
    f.ID_NF = nota;
    f.TPag = 1;
    f.VPag = Currency(30);
    f.InserirPagamento();
    f.TPag = 90;
    f.CAut = QString(129, QLatin1Char('9')); // longer than the column (the layout's 128)
    try {
        f.InserirPagamento();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().startsWith("Erro ao inserir pagamento!\r")) << e.Message().toStdString();
    }
    // The deletion was undone along with the insert.
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM NF_PAG WHERE TPAG = 1"), 1);
}

TEST_F(NotaStore, PaymentListingDescriptionsAndTotal) {
    const int nota = novaNota();
    TFiscal f;
    f.ID_NF = nota;
    TMemDataset d;
    f.ListarPagamentos(d);
    EXPECT_EQ(f.TotalPagamentos, Currency(0));
    f.TPag = 3;
    f.VPag = moeda("12.5");
    // An unknown brand must give an empty description and still list the payment.
    f.TBand = 77; // not a brand of the table
    f.CAut = QStringLiteral(" 123 ");
    f.InserirPagamento();
    f.TPag = 1;
    f.VPag = moeda("7.5");
    // CAut isn't set again, so the second payment is written with the same authorisation as the
    // first, which the check of the column below expects.
    f.TBand = 1;
    f.InserirPagamento();
    f.ListarPagamentos(d);
    EXPECT_EQ(f.TotalPagamentos, Currency(20));
    EXPECT_EQ(coluna(d, "XPAG"), QStringList({"CARTÃO DE CRÉDITO", "DINHEIRO"}));
    EXPECT_EQ(coluna(d, "XBAND"), QStringList({"", "VISA"}));
    EXPECT_EQ(coluna(d, "CAUT"), QStringList({"123", "123"}));
    d.First();
    // Deletion goes by ID_Pagamento. The first row is the one of 12.50, so 7.50 is left for the
    // sum further down.
    f.ID_Pagamento = d.FieldByName("ID").AsInteger();
    const int logAntes = inteiro("SELECT COUNT(*) FROM RELATORIO_ALTERACOES");
    EXPECT_TRUE(f.ExcluirPagamento());
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM NF_PAG"), 1);
    // Removing a payment leaves no trace in the action log, unlike removing a bill.
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM RELATORIO_ALTERACOES"), logAntes);
    // Values kept with four places count as the note writes them: 7.50 + 0.01 + 0.01.
    f.TPag = 1;
    f.VPag = moeda("0.005");
    f.InserirPagamento();
    f.InserirPagamento();
    f.ListarPagamentos(d);
    // Rounding the sum instead of the rows would give 7.51.
    EXPECT_EQ(f.TotalPagamentos, moeda("7.52"));
}

// The log keeps the deletion of a bill as a change of its ID from the old value to 0.
TEST_F(NotaStore, BillsAndTheActionLog) {
    const int nota = novaNota();
    TFiscal f;
    const int id =
        f.InserirDuplicata(nota, QStringLiteral("001"), QDateToDateTime(QDate(2025, 2, 10)), Currency(50));
    f.InserirDuplicata(nota, QStringLiteral("002"), QDateToDateTime(QDate(2025, 3, 10)), Currency(50));
    // Changes the bill found by the returned ID; the other one must stay as it was.
    f.AlterarDuplicata(id, QStringLiteral("001A"), QDateToDateTime(QDate(2025, 2, 11)), Currency(40));
    TMemDataset d;
    // The insert takes the note as an argument, but the listing reads it from the engine, so it is
    // set here.
    f.ID_NF = nota;
    f.ListarDuplicatas(d);
    EXPECT_EQ(d.FieldByName("VDUP").AsCurrency(), Currency(40));
    EXPECT_EQ(coluna(d, "NDUP"), QStringList({"001A", "002"}));
    f.ExcluirDuplicata(id);
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM NF_DUPLICATAS"), 1);
    EXPECT_EQ(
        inteiro("SELECT COUNT(*) FROM RELATORIO_ALTERACOES WHERE TABELA = 'NF_DUPLICATAS' AND CAMPO = 'ID' "
                "AND VAL_ANTIGO = '" +
                QString::number(id) + "' AND VAL_NOVO = '0'"),
        1);
}

// ------------------------------------------------------------------ references, places, transport

TEST_F(NotaStore, ProducerReferenceMonthAndYear) {
    const int nota = novaNota();
    struct Caso {
        QDate data;
        const char* aamm;
        const char* exibido;
    };
    const Caso casos[] = {{QDate(2025, 1, 5), "2501", "01/25"},
                          {QDate(2024, 3, 31), "2403", "03/24"},
                          {QDate(2009, 12, 1), "0912", "12/09"}};
    TFiscal f;
    f.ID_NF = nota;
    for (const Caso& k : casos) {
        f.AAMM = QDateToDateTime(k.data);
        // The state is stored as its code; the listing shows the letters, PR for 41.
        f.CUF = 41;
        f.SetCNPJCPF(QStringLiteral("123.456.789-09"));
        // Letters are dropped from an IE, so nothing is left and the listing shows an empty text.
        f.SetIE(QStringLiteral("ISENTO"));
        f.SERIE = 1;
        f.NNF = 55;
        f.InserirNFProdutorReferenciada();
        // The insert leaves the ID of the new row in the engine.
        EXPECT_EQ(texto("SELECT AAMM FROM NF_REF_PROD WHERE ID = " + QString::number(f.ID)), k.aamm);
    }
    TMemDataset d;
    f.ListarNFProdutorReferenciadas(d);
    EXPECT_EQ(coluna(d, "DATA"), QStringList({"01/25", "03/24", "12/09"}));
    EXPECT_EQ(coluna(d, "UF"), QStringList({"PR", "PR", "PR"}));
    EXPECT_EQ(coluna(d, "CNPJCPF"), QStringList({"12345678909", "12345678909", "12345678909"}));
    EXPECT_EQ(coluna(d, "IE"), QStringList({"", "", ""}));
    d.First();
    // Of the three references just the first is removed, by its ID.
    f.ID = d.FieldByName("ID").AsInteger();
    EXPECT_TRUE(f.ExcluirNFProdutorReferenciada());
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM NF_REF_PROD"), 2);

    // The blanks around the key are cut before it is stored.
    f.CHAVE = QStringLiteral(" 41250111222333000181550010000001201000001209 ");
    f.InserirNFReferenciada();
    f.ListarNFReferenciadas(d);
    EXPECT_EQ(coluna(d, "CHAVE"), QStringList({"41250111222333000181550010000001201000001209"}));
    EXPECT_TRUE(f.ExcluirNFReferenciada());
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM NF_REF"), 0);
}

TEST_F(NotaStore, TransportModeNineRemovesTheCarrier) {
    const int nota = novaNota();
    TFiscal f;
    f.ID_NF = nota;
    f.MODFRETE = 0;
    f.SetCNPJCPF(QStringLiteral("11.222.333/0001-81"));
    f.XNOME = QStringLiteral(" TRANSPORTES A ");
    f.VEIC_PLACA = QStringLiteral("ABC1D23");
    f.SalvarTransporte();
    // Saving again replaces the carrier: a note has at most one row, and the second name is the
    // one kept.
    f.XNOME = QStringLiteral("TRANSPORTES B");
    f.SalvarTransporte();
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM NF_FRETE"), 1);
    EXPECT_EQ(texto("SELECT XNOME FROM NF_FRETE"), "TRANSPORTES B");
    // The mode is written to the header as well, where it can be read without a carrier row.
    EXPECT_EQ(inteiro("SELECT MODFRETE FROM NF WHERE ID = " + QString::number(nota)), 0);
    TFiscal g;
    g.ID_NF = nota;
    // The result is the number of carriers found, 1 or 0.
    EXPECT_EQ(g.CarregarTransporte(), 1);
    EXPECT_EQ(g.MODFRETE, 0);
    EXPECT_EQ(g.CNPJCPF(), "11222333000181");
    EXPECT_EQ(g.VEIC_PLACA, "ABC1D23");

    // Mode 9 removes the carrier although the engine still holds its name and document from the
    // load.
    g.MODFRETE = 9;
    g.SalvarTransporte();
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM NF_FRETE"), 0);
    EXPECT_EQ(inteiro("SELECT MODFRETE FROM NF WHERE ID = " + QString::number(nota)), 9);
    TFiscal h;
    h.ID_NF = nota;
    // Leftovers that the load must clear when there is no carrier; the mode then comes from the
    // header, which says 9.
    h.MODFRETE = 3;
    h.XNOME = QStringLiteral("resto");
    EXPECT_EQ(h.CarregarTransporte(), 0);
    EXPECT_EQ(h.MODFRETE, 9);
    EXPECT_EQ(h.XNOME, "");
    EXPECT_EQ(h.CNPJCPF(), "");
}

TEST_F(NotaStore, CarriersUsedBeforeAreDistinct) {
    // Three notes with two different carriers, the first of them twice.
    for (const char* placa : {"AAA1111", "AAA1111", "BBB2222"}) {
        TFiscal f;
        f.ID_NF = novaNota();
        f.MODFRETE = 1;
        f.XNOME = QStringLiteral("TRANSP");
        f.VEIC_PLACA = QString::fromLatin1(placa);
        f.SalvarTransporte();
    }
    // No note is set: the listing gathers the carriers of all notes.
    TFiscal f;
    TMemDataset d;
    f.ListarTransportadoras(d);
    // Nothing that belongs to a single note may join these fields, since it would set equal
    // carriers apart and the repeated one would be listed twice.
    EXPECT_EQ(d.FieldNames().size(), 9);
    EXPECT_EQ(coluna(d, "VEIC_PLACA"), QStringList({"AAA1111", "BBB2222"}));
}

TEST_F(NotaStore, PlacesOnePerKind) {
    const int nota = novaNota();
    TFiscal f;
    f.ID_NF = nota;
    // A note holds one place for each value of Tipo. Saving with the same value replaces the row,
    // and another value adds its own.
    f.Tipo = 0;
    f.XNOME = QStringLiteral("ENTREGA 1");
    f.FONE = QStringLiteral(" 41 ");
    f.CMUN = 4106902;
    f.SalvarEndereco();
    f.XNOME = QStringLiteral("ENTREGA 2");
    f.SalvarEndereco();
    f.Tipo = 1;
    f.XNOME = QStringLiteral("RETIRADA");
    f.SalvarEndereco();
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM NF_ENDERECOS WHERE TIPO = 0"), 1);
    TFiscal g;
    g.ID_NF = nota;
    g.Tipo = 0;
    EXPECT_EQ(g.CarregarEndereco(), 1);
    EXPECT_EQ(g.XNOME, "ENTREGA 2");
    EXPECT_EQ(g.FONE, " 41 "); // the phone is written as held
    EXPECT_EQ(g.CMUN, 4106902);
    // Deletes the place of the current kind and leaves the other one alone.
    g.ExcluirEndereco();
    EXPECT_EQ(g.CarregarEndereco(), 0);
    // A load that finds nothing clears the fields, so the name of the deleted place is gone.
    EXPECT_EQ(g.XNOME, "");
    g.Tipo = 1;
    EXPECT_EQ(g.CarregarEndereco(), 1);
    EXPECT_EQ(g.XNOME, "RETIRADA");
}

TEST_F(NotaStore, TrailersVolumesAndTextPickers) {
    const int nota = novaNota();
    TFiscal f;
    f.ID_NF = nota;
    f.VEIC_UF = QStringLiteral("PR");
    f.VEIC_PLACA = QStringLiteral(" REB1234 ");
    f.InserirReboque();
    f.QVOL = 3;
    f.ESP = QStringLiteral(" CAIXA ");
    f.PESOL = moeda("10.5");
    f.InserirVolume();
    TMemDataset d;
    f.ListarReboques(d);
    EXPECT_EQ(coluna(d, "PLACA"), QStringList({"REB1234"}));
    f.ListarVolumes(d);
    EXPECT_EQ(coluna(d, "ESP"), QStringList({"CAIXA"}));
    EXPECT_EQ(d.FieldByName("PESOL").AsCurrency(), moeda("10.5"));
    f.ID = 99999; // no such row: nothing happens
    f.ExcluirReboque();
    f.ExcluirVolume();
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM NF_REBOQUE"), 1);
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM NF_VOLUMES"), 1);

    // The picker offers earlier texts once each and leaves out blank ones and those with the tax
    // notice. Any mention of trib aprox or fonte ibpt rules out the whole text, in capitals or
    // not, so the two orders in front of the notice don't appear either.
    const char* cpls[] = {"Entrega pela manha",
                          "Entrega pela manha",
                          "   ",
                          "|Trib aprox R$ 1,00 Federal, R$ 2,00 Estadual, fonte IBPT/exemplo.com.br",
                          "Pedido 5 |trib APROX r$ 3,00",
                          "Pedido 9 fonte ibpt/outro.site"};
    // Here blank texts and the notice about a producer's note are left out. The two texts that
    // remain are listed in alphabetical order, not in that of their entry.
    const char* fiscos[] = {"Regime especial",
                            "Regime especial",
                            "",
                            "NOTA FISCAL DE PRODUTOR REFERENCIADA NUMERO 55",
                            "Outro",
                            "Outro"};
    // The two arrays go in pairs, one note for each position.
    for (int i = 0; i < 6; ++i) {
        TFiscal n;
        n.ID_NF = novaNota();
        n.CarregarNF();
        n.INFCPL = QString::fromLatin1(cpls[i]);
        n.INFADFISCO = QString::fromLatin1(fiscos[i]);
        n.AlterarNF();
    }
    f.ListarInfCpl(d);
    EXPECT_EQ(coluna(d, "INFCPL"), QStringList({"Entrega pela manha"}));
    f.ListarInfAdFisco(d);
    // The cursor must be back on the first row, ready for display.
    EXPECT_EQ(d.RecNo(), 1);
    EXPECT_EQ(coluna(d, "INFADFISCO"), QStringList({"Outro", "Regime especial"}));
}

// ------------------------------------------------------------------ code tables

class ComboFalso : public TComboItens {
  public:
    // Drops the selection along with the items, so the index can't point past an emptied list.
    void Limpar() override {
        itens.clear();
        indice = -1;
    }
    void Adicionar(const QString& t, int c) override { itens.push_back({t, c}); }
    // With nothing selected the text is empty.
    QString Texto() const override { return indice >= 0 ? itens[indice].first : QString(); }
    // Selects an item by its exact text. A text that isn't in the list leaves the selection as it
    // was.
    void DefinirTexto(const QString& t) override {
        for (int i = 0; i < int(itens.size()); ++i)
            if (itens[i].first == t)
                indice = i;
    }
    // On an empty list this selects nothing instead of position 0.
    void SelecionarPrimeiro() override { indice = itens.empty() ? -1 : 0; }
    void SelecionarNenhum() override { indice = -1; }
    std::vector<std::pair<QString, int>> itens;
    // Position in the list, with -1 for none. It is not the code of the item.
    int indice = -1;
};

TEST_F(NotaStore, CodeListsAndTheirSelection) {
    struct Caso {
        const char* nome;
        std::function<void(ComboFalso&)> preencher;
        size_t quantos;
        int indice;
        int codigoSelecionado;
    };
    // The index is the position and the code is what the item stands for: freight has six items
    // and selects position 5, whose code is 9. The lists for tax relief depend on the CST: none
    // for 20, three for 70. The code in the last column isn't looked at where nothing is selected.
    const Caso casos[] = {
        {"ModBC", [](ComboFalso& c) { TFiscal::PreencherModBC(c); }, 4, 3, 3},
        {"ModBCST", [](ComboFalso& c) { TFiscal::PreencherModBCST(c); }, 7, 6, 6},
        {"ModFrete", [](ComboFalso& c) { TFiscal::PreencherModFrete(c); }, 6, 5, 9},
        {"MotDes 20", [](ComboFalso& c) { TFiscal::PreencherMotDesICMS(c, 20); }, 0, -1, 0},
        {"MotDes 70", [](ComboFalso& c) { TFiscal::PreencherMotDesICMS(c, 70); }, 3, -1, 0},
        {"MotDesST 30", [](ComboFalso& c) { TFiscal::PreencherMotDesICMSST(c, 30); }, 3, -1, 0},
        {"TpVeic", [](ComboFalso& c) { TFiscal::PreencherTpVeic(c); }, 21, -1, 0},
        {"CorDENATRAN", [](ComboFalso& c) { TFiscal::PreencherCorDENATRAN(c); }, 16, -1, 0},
        {"TpComb", [](ComboFalso& c) { TFiscal::PreencherTpComb(c); }, 6, -1, 0},
        {"VIN", [](ComboFalso& c) { TFiscal::PreencherVIN(c); }, 2, -1, 0},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        ComboFalso combo;
        k.preencher(combo);
        k.preencher(combo); // twice: one copy of each item
        ASSERT_EQ(combo.itens.size(), k.quantos);
        EXPECT_EQ(combo.indice, k.indice);
        if (k.indice >= 0) {
            EXPECT_EQ(combo.itens[k.indice].second, k.codigoSelecionado);
        }
    }
    ComboFalso combo;
    TFiscal::PreencherModBCST(combo);
    // The texts are compared whole, dashes included: this list uses a long dash and the fuel list
    // below a plain hyphen.
    EXPECT_EQ(combo.itens[0].first, "0 – Preço tabelado ou máximo sugerido");
    TFiscal::PreencherTpComb(combo);
    // Position 3 has code 16, so the code must be taken from the item and can't be worked out from
    // the position.
    EXPECT_EQ(combo.itens[3], std::make_pair(QStringLiteral("16 - Álcool/Gasolina"), 16));
    TFiscal::PreencherVIN(combo);
    EXPECT_EQ(combo.itens[1], std::make_pair(QStringLiteral("R - Remarcado"), 1));
}

// ------------------------------------------------------------------ item tax groups

TEST_F(NotaStore, PisAndCofinsDefaultToFortyNine) {
    const int item = novoItem(novaNota(), "1", "1");
    TFiscal f;
    f.ID_Item = item;
    f.PIS = 1;
    f.PIS_VBC = Currency(100);
    f.PPIS = moeda("1.65");
    f.SalvarPIS();
    TFiscal g;
    g.ID_Item = item;
    g.CarregarPIS();
    EXPECT_EQ(g.PIS, 1);
    EXPECT_EQ(g.PPIS, moeda("1.65"));
    // The item has no COFINS row: the load answers with code 49 and zero values instead of
    // failing.
    g.CarregarCOFINS();
    EXPECT_EQ(g.COFINS, 49);
    EXPECT_EQ(g.COFINS_VBC, Currency(0));
    // Code -1 means no PIS group, so saving removes the row.
    g.PIS = -1;
    g.SalvarPIS();
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM NF_ITEM_PIS"), 0);
    // A leftover value, to show that loading an absent group sets its amounts to zero too.
    g.PIS_VBC = Currency(5);
    g.CarregarPIS();
    EXPECT_EQ(g.PIS, 49);
    EXPECT_EQ(g.PIS_VBC, Currency(0));
}

// An imported purchase note stores its item and every tax group from the one item value: each group
// with its own base, the fuel with its origins, the vehicle with its texts.
TEST_F(NotaStore, ImportedNoteStoresEachGroupOfItsItems) {
    const int nota = novaNota();
    TImportNFDados dados;
    TImportNFItem it;
    it.cProd = QStringLiteral("77");
    it.xProd = QStringLiteral("DIESEL");
    it.CFOP = QStringLiteral("1652");
    it.qCom = it.qTrib = Currency(2);
    it.vUnCom = Currency(5);
    it.indTot = 1;
    it.CST = 0;
    // The bases of ICMS, PIS and COFINS are 10, 11 and 12, so one stored in another's place would
    // show.
    it.vBC = Currency(10);
    it.vICMS = moeda("1.8");
    it.PIS_CST = 1;
    it.PIS_vBC = Currency(11);
    it.PIS_qBCProd = Currency(2);
    it.COFINS_CST = 1;
    it.COFINS_vBC = Currency(12);
    it.COFINS_vAliqProd = Currency(3);
    // The fuel code is filled, so the item gets a fuel row, with its origins from the list below.
    it.cProdANP = 820101001;
    it.UFCons = QStringLiteral("PR");
    it.CIDE_qBCProd = Currency(4);
    it.origComb.push_back({1, 35, Currency(100)});
    it.chassi = QStringLiteral("9BWZZZ377VT004251");
    it.pesoL = QStringLiteral("1200");
    dados.Itens.push_back(it);
    fiscal::GravarNotaImportada(nota, dados);
    // The inner query must give a single ID, so these checks hold for a note with exactly one
    // item.
    const QString item =
        QStringLiteral(" WHERE ID_ITEM = (SELECT ID FROM NF_ITENS WHERE ID_NF = %1)").arg(nota);
    EXPECT_EQ(texto(QStringLiteral("SELECT XPROD FROM NF_ITENS WHERE ID_NF = %1").arg(nota)),
              QStringLiteral("DIESEL"));
    EXPECT_EQ(dinheiro("SELECT VBC FROM NF_ITEM_ICMS" + item), Currency(10));
    EXPECT_EQ(dinheiro("SELECT VBC FROM NF_ITEM_PIS" + item), Currency(11));
    EXPECT_EQ(dinheiro("SELECT QBCPROD FROM NF_ITEM_PIS" + item), Currency(2));
    EXPECT_EQ(dinheiro("SELECT VBC FROM NF_ITEM_COFINS" + item), Currency(12));
    EXPECT_EQ(dinheiro("SELECT VALIQPROD FROM NF_ITEM_COFINS" + item), Currency(3));
    EXPECT_EQ(dinheiro("SELECT QBCPROD FROM NF_ITEM_COMB" + item), Currency(4));
    // The import brought no rate for the fuel. Zero here also shows that the 3 of COFINS, a column
    // of the same name, didn't slip in.
    EXPECT_EQ(dinheiro("SELECT VALIQPROD FROM NF_ITEM_COMB" + item), Currency());
    EXPECT_EQ(inteiro("SELECT CUFORIG FROM NF_ITEM_COMB_ORIG" + item), 35);
    EXPECT_EQ(texto("SELECT PESOL FROM NF_ITEM_VEIC_NOVO" + item), QStringLiteral("1200"));
    // No interstate values were given, so no such row is written.
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM NF_ITEM_ICMS_INTER" + item), 0);
}

// Each group keeps its own base: storing or loading one never changes another's, in either order.
TEST_F(NotaStore, EachGroupKeepsItsOwnBase) {
    const int item = novoItem(novaNota(), "1", "1");
    TFiscal f;
    f.ID_Item = item;
    // All nine values stored here differ, so a field shared by two groups would show up whichever
    // is loaded last.
    f.VBC = Currency(10);
    f.SalvarICMS();
    f.PIS = 1;
    f.PIS_VBC = Currency(20);
    f.PIS_QBCPROD = Currency(2);
    f.PIS_VALIQPROD = Currency(3);
    f.SalvarPIS();
    f.COFINS = 1;
    f.COFINS_VBC = Currency(30);
    f.COFINS_QBCPROD = Currency(4);
    f.COFINS_VALIQPROD = Currency(5);
    f.SalvarCOFINS();
    f.CPRODANP = 210203001;
    f.QBCPROD = Currency(6);
    f.VALIQPROD = Currency(7);
    f.SalvarCombustivel();
    // ICMS is loaded first in one round and last in the other: a load that overwrote a base would
    // be seen in at least one of them.
    for (const bool icmsPrimeiro : {true, false}) {
        TFiscal g;
        g.ID_Item = item;
        if (icmsPrimeiro)
            g.CarregarICMS();
        g.CarregarCombustivel();
        g.CarregarPIS();
        g.CarregarCOFINS();
        if (!icmsPrimeiro)
            g.CarregarICMS();
        EXPECT_EQ(g.VBC, Currency(10));
        EXPECT_EQ(g.PIS_VBC, Currency(20));
        EXPECT_EQ(g.PIS_QBCPROD, Currency(2));
        EXPECT_EQ(g.PIS_VALIQPROD, Currency(3));
        EXPECT_EQ(g.COFINS_VBC, Currency(30));
        EXPECT_EQ(g.COFINS_QBCPROD, Currency(4));
        EXPECT_EQ(g.COFINS_VALIQPROD, Currency(5));
        EXPECT_EQ(g.QBCPROD, Currency(6));
        EXPECT_EQ(g.VALIQPROD, Currency(7));
    }
    // Looks at the rows themselves: the stores of the later groups left the earlier ones alone.
    EXPECT_EQ(dinheiro("SELECT VBC FROM NF_ITEM_PIS"), Currency(20));
    EXPECT_EQ(dinheiro("SELECT VBC FROM NF_ITEM_COFINS"), Currency(30));
    EXPECT_EQ(dinheiro("SELECT QBCPROD FROM NF_ITEM_COMB"), Currency(6));
}

TEST_F(NotaStore, GroupStoresAndTheirRemovals) {
    const int item = novoItem(novaNota(), "1", "1");
    TFiscal f;
    f.ID_Item = item;
    f.VBC = Currency(10);
    f.SalvarICMS();
    // A second save replaces the row of the item and does not add one.
    f.VBC = Currency(20);
    f.SalvarICMS();
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM NF_ITEM_ICMS"), 1);
    EXPECT_EQ(dinheiro("SELECT VBC FROM NF_ITEM_ICMS"), Currency(20));

    f.CPRODANP = 210203001;
    f.DESCANP = QStringLiteral(" GLP ");
    f.SalvarCombustivel();
    f.INDIMPORT = 1;
    f.CUFORIG = 41;
    f.PORIG = Currency(60);
    f.InserirOrigemCombustivel();
    f.INDIMPORT = 0;
    f.PORIG = Currency(40);
    f.InserirOrigemCombustivel();
    TMemDataset d;
    f.ListarOrigensCombustivel(d);
    EXPECT_EQ(coluna(d, "DESCR_IND_IMPORT"), QStringList({"IMPORTADO", "NACIONAL"}));
    // The shares of the origins, 60 and 40, are summed while listing.
    EXPECT_EQ(f.TotalPORIG, Currency(100));
    TFiscal g;
    g.ID_Item = item;
    g.CarregarCombustivel();
    EXPECT_EQ(g.DESCANP, "GLP");
    // A fuel code of zero means no fuel group, and saving removes the row.
    g.CPRODANP = 0;
    g.SalvarCombustivel();
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM NF_ITEM_COMB"), 0);
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM NF_ITEM_COMB_ORIG"), 2); // the origins stay
    // After its last insert f holds the ID of the second origin, which is the one removed.
    g.ID = f.ID;
    g.ExcluirOrigemCombustivel();
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM NF_ITEM_COMB_ORIG"), 1);

    f.VBCUFDEST = Currency(100);
    f.PICMSINTER = Currency(12);
    f.SalvarICMSInterestadual();
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM NF_ITEM_ICMS_INTER"), 1);
    // A base of zero removes the interstate row, even with the rate still filled.
    f.VBCUFDEST = Currency(0);
    f.SalvarICMSInterestadual();
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM NF_ITEM_ICMS_INTER"), 0);

    struct Chassi {
        const char* chassi;
        int linhas;
    };
    // A vehicle row needs at least seven characters in the chassis; a shorter one removes the row
    // that the case before left. The accented text has six letters but twelve bytes in UTF-8, so
    // it is the characters that count.
    const Chassi chassis[] = {
        {"9BWZZZ377VT004251", 1}, {"123456", 0}, {"1234567", 1}, {"ÁÉÍÓÚÇ", 0}, {"", 0}};
    for (const Chassi& k : chassis) {
        f.CHASSI = QString::fromUtf8(k.chassi);
        f.SalvarVeiculoNovo();
        EXPECT_EQ(inteiro("SELECT COUNT(*) FROM NF_ITEM_VEIC_NOVO"), k.linhas) << k.chassi;
    }
}

TEST_F(NotaStore, CopyingAnItemCopiesEveryGroup) {
    const int nota = novaNota();
    const int origem = novoItem(nota, "2", "3.5");
    TFiscal f;
    f.ID_Item = origem;
    f.INDESCALA = 1;
    f.CarregarItem();
    // The load has just overwritten the value set above with that of the row, so it is set again
    // before the store.
    f.INDESCALA = 1;
    f.AlterarItemOutros();
    f.VBC = Currency(7);
    f.SalvarICMS();
    f.CPRODANP = 210203001;
    f.SalvarCombustivel();
    // Two origins that differ in state and in the import mark, so that the order and the pairing
    // can be checked on the copy.
    for (int uf : {35, 41}) {
        f.INDIMPORT = uf == 35 ? 0 : 1;
        f.CUFORIG = uf;
        f.PORIG = Currency(50);
        f.InserirOrigemCombustivel();
    }
    f.CHASSI = QStringLiteral("9BWZZZ377VT004251");
    f.SalvarVeiculoNovo();

    TFiscal c;
    // The copy needs no fields set: the note and the source item come as arguments, and the new ID
    // is both returned and left in ID_Item.
    const int copia = c.CopiarItem(nota, origem);
    EXPECT_NE(copia, origem);
    EXPECT_EQ(c.ID_Item, copia);
    const QString de = QStringLiteral(" WHERE ID_ITEM = ") + QString::number(copia);
    EXPECT_EQ(texto("SELECT LIST(CUFORIG || ':' || INDIMPORT || ':' || PORIG, ',') FROM (SELECT * FROM "
                    "NF_ITEM_COMB_ORIG" +
                    de + " ORDER BY ID)"),
              "35:0:50.0000,41:1:50.0000");
    // The origins were copied and not moved: the source still has its two.
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM NF_ITEM_COMB_ORIG WHERE ID_ITEM = " + QString::number(origem)),
              2);
    EXPECT_EQ(dinheiro("SELECT VBC FROM NF_ITEM_ICMS" + de), Currency(7));
    // The source has no PIS or COFINS row, so the copy gets the default code 49 for both.
    EXPECT_EQ(inteiro("SELECT CST FROM NF_ITEM_PIS" + de), 49);
    EXPECT_EQ(inteiro("SELECT CST FROM NF_ITEM_COFINS" + de), 49);
    EXPECT_EQ(inteiro("SELECT CPRODANP FROM NF_ITEM_COMB" + de), 210203001);
    EXPECT_EQ(texto("SELECT CHASSI FROM NF_ITEM_VEIC_NOVO" + de), "9BWZZZ377VT004251");
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM NF_ITEM_ICMS_INTER" + de), 0);
    // The scale indicator is 1 on the source but isn't carried over by a copy.
    EXPECT_EQ(valor("SELECT INDESCALA FROM NF_ITENS WHERE ID = " + QString::number(copia)).tipo,
              TValorSQL::Tipo::Nulo);
    EXPECT_EQ(dinheiro("SELECT QCOM * VUNCOM FROM NF_ITENS WHERE ID = " + QString::number(copia)),
              Currency(7));

    // An item without any tax row: ICMS of zeros, PIS and COFINS of code 49.
    const int nu = novoItem(nota, "1", "1");
    // The same engine has just copied an item with fuel and a vehicle. None of that may cling to
    // this copy, as the counts of zero below check.
    const int copiaNu = c.CopiarItem(nota, nu);
    const QString deNu = QStringLiteral(" WHERE ID_ITEM = ") + QString::number(copiaNu);
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM NF_ITEM_ICMS" + deNu), 1);
    EXPECT_EQ(dinheiro("SELECT VBC FROM NF_ITEM_ICMS" + deNu), Currency(0));
    EXPECT_EQ(inteiro("SELECT CST FROM NF_ITEM_PIS" + deNu), 49);
    EXPECT_EQ(inteiro("SELECT CST FROM NF_ITEM_COFINS" + deNu), 49);
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM NF_ITEM_COMB" + deNu), 0);
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM NF_ITEM_VEIC_NOVO" + deNu), 0);
}

TEST_F(NotaStore, FailedItemCopyLeavesNothing) {
    const int nota = novaNota();
    const int origem = novoItem(nota, "1", "1");
    TFiscal f;
    f.ID_Item = origem;
    f.CPRODANP = 1;
    f.UFCONS = QStringLiteral("PR");
    f.SalvarCombustivel();
    // A value the fuel row cannot hold makes the copy fail after the item and its COFINS were written.
    sql(QStringLiteral("ALTER TABLE NF_ITEM_COMB ADD CONSTRAINT CK_COPIA CHECK (ID_ITEM = %1)").arg(origem));
    const int itensAntes = inteiro("SELECT COUNT(*) FROM NF_ITENS");
    TFiscal c;
    try {
        c.CopiarItem(nota, origem);
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().startsWith("Erro ao atualizar combustivel!\r")) << e.Message().toStdString();
    }
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM NF_ITENS"), itensAntes);
    // The source has no COFINS row, so one found here could only come from the failed copy.
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM NF_ITEM_COFINS"), 0);
}

} // namespace
