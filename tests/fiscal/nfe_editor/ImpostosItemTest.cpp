// The item's tax, other-data and new-vehicle windows offscreen over a real embedded database: each ICMS
// window writes the columns it shows and the rest as a fresh engine holds them, the calculate buttons
// against values worked by hand, the fuel origins, the other data and the vehicle codes, and a note
// whose new vehicle was typed in the window, signed and checked by the official schema and xmlsec1.
// Screenshots under test-artifacts/ui.
#include "app/base/KdBase.h"
#include "database/schema/Esquema.h"
#include "fiscal/nfe_editor/ui/ApoioEditorNF.h"
#include "fiscal/nfe_editor/ui/UnitNF_COMBUSTIVEL.h"
#include "fiscal/nfe_editor/ui/UnitNF_ICMS.h"
#include "fiscal/nfe_editor/ui/UnitNF_ICMS_Interestadual.h"
#include "fiscal/nfe_editor/ui/UnitNF_Outros.h"
#include "fiscal/nfe_editor/ui/UnitNF_PIS_COFINS.h"
#include "fiscal/nfe_editor/ui/UnitNF_VeiculoNovo.h"
#include "tests/fiscal/nfe/BaseEmissao.h"
#include "tests/support/RegistroErros.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <functional>
#include <iostream>
#include <memory>
#include <tuple>

using namespace testenota;

namespace {

// "1,65" as money.
Currency br(const char* texto) {
    return Currency::fromDouble(QString::fromLatin1(texto).replace(u',', u'.').toDouble());
}

// A tax window made by `criar` and loaded on the item, set through `idItem`.
template <class J>
std::function<TKdPadrao*(int)> aberta(
    int J::*idItem, std::function<J*()> criar = [] { return new J; }) {
    // The id goes in before CarregarDados, which loads the item it names. It comes as a pointer to
    // member because the fuel window spells the member ID_ITEM and the others ID_Item. The window
    // is returned as a raw pointer that the caller owns; the tests put it straight into a
    // unique_ptr.
    return [idItem, criar](int id) {
        J* j = criar();
        j->*idItem = id;
        j->CarregarDados();
        return j;
    };
}

// Every column of NF_ITEM_ICMS the windows may show, lists first.
const QStringList kListas = {"MODBC", "MODBCST", "MOTDESICMS", "MOTDESICMSST"};
// These are reached by name through CampoValorICMS, the lists above through CampoInteiroICMS. The
// ICMS tests walk both lists, so a column missing from them is neither filled beforehand nor
// compared afterwards: a new column of a window has to be added here too.
const QStringList kValores = {
    "VBC",          "PICMS",           "VICMS",        "PFCP",        "VFCP",       "VBCFCP",
    "PMVAST",       "PREDBCST",        "VBCST",        "PICMSST",     "VICMSST",    "VBCFCPST",
    "PFCPST",       "VFCPST",          "VICMSSTDESON", "PREDBC",      "VICMSDESON", "VICMSOP",
    "PDIF",         "VICMSDIF",        "PFCPDIF",      "VFCPDIF",     "VFCPEFET",   "VBCSTRET",
    "PST",          "VICMSSUBSTITUTO", "VICMSSTRET",   "VBCFCPSTRET", "PFCPSTRET",  "VFCPSTRET",
    "VBCEFET",      "PREDBCEFET",      "PICMSEFET",    "VICMSEFET",   "QBCMONORET", "ADREMICMSRET",
    "VICMSMONORET", "PCREDSN",         "VCREDICMSSN"};

// Prepares the rows the windows are opened on. The item is inserted through TFiscal and the tax
// rule through plain SQL, so a test starts from stored data and reads the result back from the
// database, not from the window.
class ImpostosItem : public BaseEmissao {
  protected:
    // Returns the id of the new item, which the tests put in the windows and in their SQL.
    // Quantity and price are texts with a decimal point for moeda; the defaults make an item of 2
    // x 50 = 100. The taxable unit and quantity start equal to the commercial ones.
    int item(int nota, const char* qcom = "2", const char* vuncom = "50", int cst = 0) {
        TFiscal f;
        f.ID_NF = nota;
        f.CPROD = QStringLiteral("1");
        f.XPROD = QStringLiteral("AUTOMOVEL");
        f.NCM = QStringLiteral("87032310");
        f.CFOP = QStringLiteral("5102");
        f.UCOM = f.UTRIB = QStringLiteral("UN");
        f.CEAN = f.CEANTRIB = QStringLiteral("SEM GTIN");
        f.QCOM = f.QTRIB = moeda(qcom);
        f.VUNCOM = moeda(vuncom);
        f.CSOSN_CST = cst;
        f.INDTOT = 1;
        return f.InserirItem();
    }
    // A tax rule for NCM 87032310 without CEST.
    void regra(const char* icms, const char* icmsRed, int pisCst, const char* pis, const char* cofins,
               const char* pred, const char* adRem = "0") {
        // The old rule goes first, so one rule is left for the NCM however often a test calls this
        // with other rates, as the PIS and COFINS loop does.
        sql(QStringLiteral("DELETE FROM PRODUTOS_TRIB WHERE NCM = '87032310'"));
        // The order of the arg calls matters: the first fills %1 and %2 together, the integer then
        // takes the lowest marker left, %3, in both of its places, and the last call fills %4 to
        // %7. PIS and COFINS therefore share one CST while each has its own rate.
        sql(QStringLiteral("INSERT INTO PRODUTOS_TRIB (NCM, CEST, CFOP, ICMS_CST, ICMS_PORCENT, ICMS_PRED, "
                           "PIS_CST, PIS_PORCENT, COFINS_CST, COFINS_PORCENT, PIS_COFINS_PRED, ADREMICMSRET) "
                           "VALUES ('87032310', '', '5102', 0, %1, %2, %3, %4, %3, %5, %6, %7)")
                .arg(QLatin1String(icms), QLatin1String(icmsRed))
                .arg(pisCst)
                .arg(QLatin1String(pis), QLatin1String(cofins), QLatin1String(pred), QLatin1String(adRem)));
    }
    // Client 1 as a registered person with an address (an NF-e recipient).
    void clienteComEndereco() {
        // Called just by the test that builds and signs a whole note, and before that note is
        // created; the other tests stop at the item's rows and need no recipient.
        sql(QStringLiteral(
            "UPDATE CLIENTES SET CPF = '12345678909', RAZAO = 'JOSE DA SILVA', LOGRADOURO = 'AV "
            "PAULISTA', NUMERO = '1000', BAIRRO = 'BELA VISTA', COD_MUNIC = 3550308, MUNICIPIO = 'SAO "
            "PAULO', UF = 'SP', CEP = '01310100' WHERE ID = 1"));
    }
    // grab renders a widget that was not shown, so a picture can be taken before accept closes the
    // window. A second picture with the same name replaces the first.
    static void foto(QWidget& w, const QString& nome) {
        w.grab().save(testsupport::artifactsDir(QStringLiteral("ui")) + u'/' + nome + QStringLiteral(".png"));
    }
    // setText emits textChanged but neither editingFinished nor a focus change. A calculation tied
    // to the text runs at once; what a window does on leaving a field has to be triggered by the
    // test itself.
    static void definir(QLineEdit* e, const char* v) { e->setText(QString::fromLatin1(v)); }
    // Every column of the item's ICMS row holds something: the lists 1, the values 7.
    static void preencherICMS(int id) {
        // Both fillers differ from the 0 expected of a column that is dropped, so a column left
        // over from this row cannot pass for a cleared one.
        TFiscal f;
        f.ID_Item = id;
        for (const QString& c : kListas)
            *f.CampoInteiroICMS(c) = 1;
        for (const QString& c : kValores)
            *f.CampoValorICMS(c) = moeda("7");
        f.SalvarICMS();
    }
};

// ---------------------------------------------------------------- ICMS: columns written per code

TEST_F(ImpostosItem, CadaJanelaICMSGravaSuasColunasEORestoComoMotorNovo) {
    const int nota = novaNota(55);
    const int id = item(nota);
    // CST and CSOSN codes share one list. Of the 22 codes below, seven have no window: 40, 41, 50,
    // 102, 103, 300 and 400. TemJanela has to say so for each of them.
    const QList<int> comJanela = {0, 10, 20, 30, 51, 60, 61, 70, 90, 101, 201, 202, 203, 500, 900};
    for (int codigo :
         {0, 10, 20, 30, 40, 41, 50, 51, 60, 61, 70, 90, 101, 102, 103, 201, 202, 203, 300, 400, 500, 900})
        EXPECT_EQ(TFormNF_ICMS::TemJanela(codigo), comJanela.contains(codigo)) << codigo;

    // One item serves all the codes: the window is chosen by the argument of Criar, while the
    // item's own code stays 0. The row is filled again on each turn because the window before has
    // just rewritten it.
    for (int codigo : comJanela) {
        SCOPED_TRACE(codigo);
        // Every column holds something before the window opens.
        preencherICMS(id);
        std::unique_ptr<TFormNF_ICMS> j(TFormNF_ICMS::Criar(codigo));
        ASSERT_TRUE(j);
        j->ID_Item = id;
        j->CarregarDados();
        // The window itself names its columns, and the test then demands a widget for each of
        // them, called ComboBox or Edit plus the column's name. The order of this list decides
        // which number each box gets below.
        const QStringList mostradas = j->Colunas();
        ASSERT_FALSE(mostradas.isEmpty());
        // Each shown value gets its own number; lists their first code.
        QHash<QString, Currency> esperado;
        QHash<QString, int> esperadoLista;
        int n = 0;
        for (const QString& c : mostradas) {
            // ComboBox gives null for a column that is shown as an edit; that tells the two kinds
            // apart.
            if (QComboBox* l = j->ComboBox(c)) {
                EXPECT_EQ(l->objectName(), QStringLiteral("ComboBox") + c);
                ASSERT_GT(l->count(), 0) << c.toStdString();
                l->setCurrentIndex(0);
                // What is stored is the entry's data, which holds the code, and not its position
                // in the list.
                esperadoLista.insert(c, l->itemData(0).toInt());
            } else {
                QLineEdit* e = j->Edit(c);
                ASSERT_TRUE(e) << c.toStdString();
                EXPECT_EQ(e->objectName(), QStringLiteral("Edit") + c);
                // The row holds 7 everywhere. Under code 61 the quantity and the rate per unit
                // show it with four places, "7,0000"; the remaining boxes, the value of that same
                // group included, show "7,00".
                const bool quatro = codigo == 61 && (c == "QBCMONORET" || c == "ADREMICMSRET");
                EXPECT_EQ(e->text(), quatro ? QStringLiteral("7,0000") : QStringLiteral("7,00"))
                    << c.toStdString();
                ++n;
                // The first box gets 1,25, the second 2,25 and so on, so two boxes saved into each
                // other's columns would be noticed. A quarter is exact in binary and fits in two
                // places, so no rounding disturbs the comparison.
                e->setText(QStringLiteral("%1,25").arg(n));
                esperado.insert(c, Currency::fromDouble(n + 0.25));
            }
        }
        foto(*j, j->objectName());
        // accept is what writes the row. It is read back through a new TFiscal, so nothing the
        // window still holds can reach the checks.
        j->accept();
        TFiscal lido;
        lido.ID_Item = id;
        lido.CarregarICMS();
        TFiscal novo;
        // A shown column must hold what was set in the window. For a hidden one the expected value
        // falls back to that of an untouched TFiscal, so the 1 or 7 put there before must be gone.
        for (const QString& c : kListas)
            EXPECT_EQ(*lido.CampoInteiroICMS(c), esperadoLista.value(c, *novo.CampoInteiroICMS(c)))
                << c.toStdString();
        for (const QString& c : kValores)
            EXPECT_EQ(*lido.CampoValorICMS(c), esperado.value(c, *novo.CampoValorICMS(c))) << c.toStdString();
    }
}

// An item whose code is changed and saved keeps, of a row that held every column, only the columns the
// ICMS window of its new code shows (the fields its group writes); a code without a window keeps none.
TEST_F(ImpostosItem, CodigoTrocadoGuardaSoAsColunasDaJanelaDoNovoCodigo) {
    // The same row is refilled and the same item recoded on every turn of the loop, so each code
    // starts from a row in which all the listed columns hold something.
    const int id = item(novaNota(55));
    for (int codigo :
         {0, 10, 20, 30, 40, 41, 50, 51, 60, 61, 70, 90, 101, 102, 103, 201, 202, 203, 300, 400, 500, 900}) {
        SCOPED_TRACE(codigo);
        preencherICMS(id);
        TFiscal f;
        f.ID_Item = id;
        // The item is loaded whole before its code is replaced, so AlterarItem writes the other
        // fields back as they were and the code is the one change.
        f.CarregarItem();
        f.CSOSN_CST = codigo;
        f.AlterarItem(false);
        // No window is opened here; it is made just to ask for its columns. Criar returns null for
        // a code without a window, and the empty list then makes the checks below expect 0 in
        // every column.
        std::unique_ptr<TFormNF_ICMS> j(TFormNF_ICMS::Criar(codigo));
        const QStringList mostradas = j ? j->Colunas() : QStringList();
        TFiscal lido;
        lido.ID_Item = id;
        lido.CarregarICMS();
        for (const QString& c : kListas)
            EXPECT_EQ(*lido.CampoInteiroICMS(c), mostradas.contains(c) ? 1 : 0) << c.toStdString();
        // The single-phase values are worked again from the item's quantity.
        const QStringList refeitas = {"QBCMONORET", "ADREMICMSRET", "VICMSMONORET"};
        for (const QString& c : kValores) {
            // The exception holds for code 61 alone; under the other codes these three columns are
            // compared like the rest.
            if (codigo != 61 || !refeitas.contains(c)) {
                EXPECT_EQ(lido.CampoValorICMS(c)->toDouble(), mostradas.contains(c) ? 7 : 0)
                    << c.toStdString();
            }
        }
    }
    // 900 is the last code of the loop, so finding it in the item's row shows that AlterarItem
    // stored the code itself and not just the ICMS group.
    EXPECT_EQ(inteiro(QStringLiteral("SELECT CSOSN_CST FROM NF_ITENS WHERE ID = %1").arg(id)), 900);
}

// Walks three windows: 101 for clearing and storing the cleared fields, 10 for the hints of its
// buttons, and 202 for the list's selection and for a save that fails and is then tried again on
// the same window.
TEST_F(ImpostosItem, LimparDeixaZerosEListaSemSelecao) {
    const int id = item(novaNota(55));
    std::unique_ptr<TFormNF_ICMS> j(TFormNF_ICMS::Criar(101));
    j->ID_Item = id;
    j->CarregarDados();
    definir(j->Edit("PCREDSN"), "3,5");
    definir(j->Edit("VCREDICMSSN"), "1,75");
    // The button empties the boxes and stores nothing by itself. The 3,5 and 1,75 typed above
    // never reach the database, since accept comes after the clearing.
    j->Botao("btnLimpar")->click();
    EXPECT_EQ(j->Edit("PCREDSN")->text(), QStringLiteral("0,00"));
    EXPECT_EQ(j->Edit("VCREDICMSSN")->text(), QStringLiteral("0,00"));
    j->accept();
    TFiscal f;
    f.ID_Item = id;
    f.CarregarICMS();
    EXPECT_EQ(f.PCREDSN, Currency());
    EXPECT_EQ(f.MODBC, 0);

    // A group's clear button is hinted "Limpa" and the group's name.
    std::unique_ptr<TFormNF_ICMS> dez(TFormNF_ICMS::Criar(10));
    for (const auto& [botao, dica] :
         std::vector<std::pair<const char*, const char*>>{{"btnLimpaICMS", "Limpa ICMS"},
                                                          {"btnLimpaFCP", "Limpa FCP"},
                                                          {"btnLimparICMSST", "Limpa ICMS ST"},
                                                          {"btnLimparFCP", "Limpa ICMS FCP ST"}})
        EXPECT_EQ(dez->Botao(botao)->toolTip(), QString::fromUtf8(dica)) << botao;

    // The 101 window has closed and saved, so this one loads the row it left. Clearing must also
    // drop the choice in the list, index -1, and not fall back to its first entry.
    std::unique_ptr<TFormNF_ICMS> st(TFormNF_ICMS::Criar(202));
    st->ID_Item = id;
    st->CarregarDados();
    definir(st->Edit("VBCST"), "10,00");
    st->Botao("btnLimpar")->click();
    EXPECT_EQ(st->Edit("VBCST")->text(), QStringLiteral("0,00"));
    EXPECT_EQ(st->ComboBox("MODBCST")->currentIndex(), -1);
    // Closing with an unreadable field keeps the window open and the row as it was; the failure goes to
    // the error log as any unhandled one.
    {
        // The log is read below by a bare file name, so the test works inside a temporary folder.
        // The guard is declared after the folder and is therefore destroyed before it.
        testsupport::TempDir pasta;
        testsupport::DirGuard guarda(pasta.path());
        TKdBase base;
        // The global points at a local object for as long as the failing save needs it. It must be
        // put back to null before the block ends, or it would point at a destroyed object.
        Base = &base;
        definir(st->Edit("VBCST"), "X");
        // A dialog that was never shown is not visible either way, so without this call the
        // isVisible check after accept would say nothing about the window staying open.
        st->show();
        st->accept();
        Base = nullptr;
        EXPECT_TRUE(st->isVisible());
        EXPECT_EQ(banco.dialogos().avisos.size(), 1);
        EXPECT_FALSE(testsupport::readFile(QStringLiteral("Log_Erros.txt")).isEmpty());
    }
    // A readable value in the same box lets the same window close: the failed save has not left it
    // stuck.
    definir(st->Edit("VBCST"), "0");
    st->accept();
    EXPECT_FALSE(st->isVisible());
}

// ---------------------------------------------------------------- ICMS: the calculate buttons

TEST_F(ImpostosItem, BotoesDeCalculoDoICMS) {
    // The rule has an ICMS rate of 12, a base reduction of 20 and 1.2345 per unit. The cases of
    // the table take these figures unless they type their own.
    const int id = item(novaNota(55));
    regra("12", "20", 1, "1.65", "7.6", "0", "1.2345");
    // base is what the caller of the window would hand over, written with a decimal point for
    // moeda; the typed and expected texts use the comma of the boxes. A base of "0" marks the
    // cases whose calculation starts from typed fields.
    struct Caso {
        int codigo;
        const char* botao;
        const char* base;
        std::vector<std::pair<const char*, const char*>> digitado;
        std::vector<std::pair<const char*, const char*>> esperado;
    };
    // Code 20: 200 less 20% is 160, and 12% of it 19,20. Code 0 keeps its base of 100 whole
    // although the rule has a reduction, and the typed 18 replaces the rule's 12. Deferral: 18% of
    // 100 is 18,00, of which 33,33% is 5,9994, rounded to 6,00, leaving 12,00. Code 900: 300 less
    // 20% is 240, and 12% of it 28,80.
    const std::vector<Caso> casos = {
        // Rate and reduction from the rule on the item's base.
        {20,
         "btnCalcularICMS",
         "200",
         {},
         {{"PREDBC", "20,00"}, {"VBC", "160,00"}, {"PICMS", "12,00"}, {"VICMS", "19,20"}}},
        // A typed rate wins over the rule's; the 00 FCP stands on the ICMS base.
        {0,
         "btnCalculaICMS",
         "100",
         {{"PICMS", "18"}},
         {{"VBC", "100,00"}, {"PICMS", "18,00"}, {"VICMS", "18,00"}}},
        {0, "btnCalculaFCP", "0", {{"VBC", "100"}, {"PFCP", "2"}}, {{"VFCP", "2,00"}}},
        // Deferral.
        {51,
         "btnCalculaICMS",
         "0",
         {{"VBC", "100"}, {"PICMS", "18"}, {"PDIF", "33,33"}},
         {{"VICMSOP", "18,00"}, {"VICMSDIF", "6,00"}, {"VICMS", "12,00"}}},
        // A typed FCP base is kept; a zero one becomes the ICMS base.
        {20,
         "btnCalcularFCP",
         "0",
         {{"VBC", "100"}, {"VBCFCP", "50"}, {"PFCP", "2"}},
         {{"VBCFCP", "50,00"}, {"VFCP", "1,00"}}},
        {51, "btnCalculaFCP", "0", {{"VBC", "100"}, {"PFCP", "2"}}, {{"VBCFCP", "100,00"}, {"VFCP", "2,00"}}},
        {900,
         "btnCalcularFCP",
         "0",
         {{"VBC", "80"}, {"PFCPST", "2"}},
         {{"VBCFCPST", "80,00"}, {"VFCPST", "1,60"}}},
        {900, "btnCalcularICMS", "300", {}, {{"VBC", "240,00"}, {"VICMS", "28,80"}}},
        // Retained and effective ICMS of 60.
        {60, "btnCalcularICMSSTRET", "100", {}, {{"VBCSTRET", "100,00"}}},
        {60,
         "btnCalcularFCPSTRet",
         "0",
         {{"VBCSTRET", "100"}, {"PFCPSTRET", "2"}},
         {{"VBCFCPSTRET", "100,00"}, {"VFCPSTRET", "2,00"}}},
        {60,
         "btnCalcularICMSEfetivo",
         "100",
         {{"PREDBCEFET", "10"}, {"PICMSEFET", "18"}},
         {{"VBCEFET", "90,00"}, {"VICMSEFET", "16,20"}}},
    };
    // Each case gets a window of its own, so no typed value passes to the next. For the last one,
    // 100 less 10% gives an effective base of 90,00, and 18% of that is 16,20.
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.botao) + " " + std::to_string(c.codigo));
        std::unique_ptr<TFormNF_ICMS> j(TFormNF_ICMS::Criar(c.codigo));
        // No item is loaded: the base, the NCM that finds the rule, and the typed boxes are all
        // the button has to work with.
        j->Base = moeda(c.base);
        j->NCM = QStringLiteral("87032310");
        for (const auto& [campo, v] : c.digitado)
            definir(j->Edit(QString::fromLatin1(campo)), v);
        ASSERT_TRUE(j->Botao(QString::fromLatin1(c.botao)));
        j->Botao(QString::fromLatin1(c.botao))->click();
        for (const auto& [campo, v] : c.esperado)
            EXPECT_EQ(j->Edit(QString::fromLatin1(campo))->text(), QString::fromLatin1(v)) << campo;
        // Calculating from the item's base also picks code 3 in the base-type list. The check is
        // skipped for windows without that list and for cases whose base text starts with 0, so a
        // new case with a base such as "0.5" would be skipped as well.
        if (QComboBox* m = j->ComboBox(QStringLiteral("MODBC")); m && c.base[0] != '0') {
            EXPECT_EQ(editornfui::Codigo(m), 3);
        }
    }
    // The single phase: the item's taxable quantity and the rule's rate per unit.
    std::unique_ptr<TFormNF_ICMS> m(TFormNF_ICMS::Criar(61));
    // The quantity used is the member set here, 10,5, and not the 2 the stored item has. 10,5 x
    // 1,2345 = 12,96225, shown as 12,96.
    m->ID_Item = id;
    m->NCM = QStringLiteral("87032310");
    m->QBCMONORET = moeda("10.5");
    m->Botao("btnCarregarRegras")->click();
    EXPECT_EQ(m->Edit("QBCMONORET")->text(), QStringLiteral("10,5000"));
    EXPECT_EQ(m->Edit("ADREMICMSRET")->text(), QStringLiteral("1,2345"));
    EXPECT_EQ(m->Edit("VICMSMONORET")->text(), QStringLiteral("12,96"));
    // Leaving the fields: the rate per unit and the quantity keep the four places their columns hold (the
    // quantity is not cut to two); the value shows its column's places beyond its two.
    for (const auto& [campo, digitado, mostrado] :
         {std::tuple{"ADREMICMSRET", "2,3456", "2,3456"}, std::tuple{"QBCMONORET", "3,4567", "3,4567"},
          std::tuple{"VICMSMONORET", "1,5", "1,50"}, std::tuple{"VICMSMONORET", "1,25678", "1,2568"}}) {
        QLineEdit* e = m->Edit(QString::fromLatin1(campo));
        e->setText(QString::fromLatin1(digitado));
        // setText alone does not count as leaving the box, so the focus event is sent by hand.
        // sendEvent delivers it before returning, and the text can be checked right after. "1,5"
        // is filled up to "1,50", while "1,25678" is rounded to four places, "1,2568".
        QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(e, &saida);
        EXPECT_EQ(e->text(), QString::fromLatin1(mostrado)) << campo;
    }
}

// ---------------------------------------------------------------- PIS, COFINS, interstate

TEST_F(ImpostosItem, PISECOFINSPelaRegra) {
    const int id = item(novaNota(55));
    // The rule's reduction comes off the base before the rate is applied: 200 less 10% is 180, of
    // which 1,65% is 2,97 for PIS and 7,6% is 13,68 for COFINS.
    const struct {
        bool cofins;
        const char* base;
        const char* pred;
        const char* vbc;
        const char* aliquota;
        const char* valor;
    } casos[] = {{false, "100", "0", "100,00", "1,65", "1,65"},
                 {false, "200", "10", "180,00", "1,65", "2,97"},
                 {true, "100", "0", "100,00", "7,60", "7,60"},
                 {true, "200", "10", "180,00", "7,60", "13,68"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.cofins ? "COFINS " : "PIS ") + c.base + " " + c.pred);
        // The rule is written again for each case because the reduction is part of it and not of
        // the window.
        regra("0", "0", 1, "1.65", "7.6", c.pred);
        // One arm is cast to the common base class because the conditional operator cannot join
        // two pointers to sibling classes; the other arm then converts by itself. The rest of the
        // loop handles both taxes through the base's widgets.
        std::unique_ptr<TFormNF_PIS_COFINS> j(c.cofins ? static_cast<TFormNF_PIS_COFINS*>(new TFormNF_COFINS)
                                                       : new TFormNF_PIS);
        j->ID_Item = id;
        j->Base = moeda(c.base);
        j->NCM = QStringLiteral("87032310");
        j->CarregarDados();
        // The item is shared by the cases, so the second case of each tax opens with the values
        // the first one saved. Clearing them first makes sure that what is checked comes from the
        // rule.
        j->btnLimpar->click();
        j->btnCarregarRegras->click();
        EXPECT_EQ(editornfui::Codigo(j->ComboBoxCST), 1);
        EXPECT_EQ(j->EditVBC->text(), QString::fromLatin1(c.vbc));
        EXPECT_EQ(j->EditAliquota->text(), QString::fromLatin1(c.aliquota));
        EXPECT_EQ(j->EditValor->text(), QString::fromLatin1(c.valor));
        // One check box serves both taxes; which column it ends in, INDSOMAPISST or
        // INDSOMACOFINSST, depends on the window's class, as the two branches below check.
        j->CheckBoxINDSOMA->setChecked(true);
        foto(*j, j->objectName());
        j->accept();
        TFiscal f;
        f.ID_Item = id;
        if (c.cofins) {
            f.CarregarCOFINS();
            EXPECT_EQ(f.COFINS, 1);
            EXPECT_EQ(f.VCOFINS, br(c.valor));
            EXPECT_EQ(f.INDSOMACOFINSST, 1);
        } else {
            f.CarregarPIS();
            EXPECT_EQ(f.PIS, 1);
            EXPECT_EQ(f.VPIS, br(c.valor));
            EXPECT_EQ(f.INDSOMAPISST, 1);
        }
        EXPECT_EQ(c.cofins ? f.COFINS_VBC : f.PIS_VBC, br(c.vbc));
    }
}

// A PIS or COFINS ST amount (CST 05) without its base and rate, or its quantity and amount per unit, is
// refused when the window closes, with the note's build's words: the window stays open and the stored
// group keeps its values. The same amount with either base, or under another code, is stored.
TEST_F(ImpostosItem, STSoComValorRecusadoAoFechar) {
    const int id = item(novaNota(55));
    // A null aviso means the window must close and store the 8,02. The order matters because the
    // item is shared: the refused cases come first for each tax, since after an accepted one the
    // row would already hold 8,02 and the check that a refused amount was not stored would fail.
    const struct {
        bool cofins;
        int cst;
        const char *vbc, *aliquota, *qbcprod, *valiqprod;
        const char* aviso;
    } casos[] = {
        {false, 5, "0,00", "0,00", "0,0000", "0,0000",
         "O PIS ST tem valor sem base de cálculo. Informe a base de cálculo e a alíquota, ou a quantidade e "
         "a "
         "alíquota em reais."},
        {true, 5, "0,00", "0,00", "0,0000", "0,0000",
         "A COFINS ST tem valor sem base de cálculo. Informe a base de cálculo e a alíquota, ou a quantidade "
         "e "
         "a alíquota em reais."},
        {false, 5, "1234,56", "0,65", "0,0000", "0,0000", nullptr},
        {true, 5, "0,00", "0,00", "12,3456", "0,2500", nullptr},
        {false, 1, "0,00", "0,00", "0,0000", "0,0000", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.cofins ? "COFINS " : "PIS ") + std::to_string(c.cst) + " " + c.vbc + " " +
                     c.qbcprod);
        std::unique_ptr<TFormNF_PIS_COFINS> j(c.cofins ? static_cast<TFormNF_PIS_COFINS*>(new TFormNF_COFINS)
                                                       : new TFormNF_PIS);
        j->ID_Item = id;
        j->CarregarDados();
        // The code is chosen after loading, so it replaces whatever an earlier case stored for the
        // same item.
        editornfui::SelecionarCodigo(j->ComboBoxCST, c.cst);
        definir(j->EditVBC, c.vbc);
        definir(j->EditAliquota, c.aliquota);
        definir(j->EditQBCPROD, c.qbcprod);
        definir(j->EditVALIQPROD, c.valiqprod);
        definir(j->EditValor, "8,02");
        // The messages pile up in the list, so it is emptied to leave just those of this case.
        banco.dialogos().avisos.clear();
        int fechamentos = 0;
        // These windows are never shown, so visibility cannot tell whether they closed. The
        // finished signal can: QDialog sends it on closing even when hidden, and a refused accept
        // leaves the count at 0.
        QObject::connect(j.get(), &QDialog::finished, [&] { ++fechamentos; });
        j->accept();
        // Read straight after the first accept and before the clearing further down, so a refused
        // case is judged on what the refusal left in the database.
        TFiscal f;
        f.ID_Item = id;
        c.cofins ? f.CarregarCOFINS() : f.CarregarPIS();
        const Currency valor = c.cofins ? f.VCOFINS : f.VPIS;
        if (c.aviso) {
            EXPECT_EQ(fechamentos, 0);
            EXPECT_EQ(banco.dialogos().avisos, QStringList{QString::fromUtf8(c.aviso)});
            EXPECT_NE(valor, br("8,02"));
            // Cleared, the window closes (the group goes).
            j->btnLimpar->click();
            // The second accept on the refused window, now without an amount, brings the count
            // from 0 to 1.
            j->accept();
            EXPECT_EQ(fechamentos, 1);
        } else {
            EXPECT_EQ(fechamentos, 1);
            EXPECT_TRUE(banco.dialogos().avisos.isEmpty())
                << banco.dialogos().avisos.join(u'|').toStdString();
            EXPECT_EQ(valor, br("8,02"));
            // The amount alone would prove little in the last case, because the row already held
            // 8,02 under code 5; the code shows that the row was written again.
            EXPECT_EQ(c.cofins ? f.COFINS : f.PIS, c.cst);
        }
    }
}

TEST_F(ImpostosItem, PartilhaInterestadual) {
    const int id = item(novaNota(55));
    TFormNF_ICMS_Interestadual j;
    j.ID_Item = id;
    j.Base = moeda("1000");
    j.CarregarDados();
    // With the interstate rate at 12 and the destination's also at 12 there is nothing to share:
    // 1000 x (12 - 12)% = 0,00. The FCP does not depend on that difference: 2% of 1000 is 20,00.
    j.btnCarregarRegras->click();
    EXPECT_EQ(editornfui::Codigo(j.ComboBoxPICMSINTER), 12);
    EXPECT_EQ(j.EditVBCUFDEST->text(), QStringLiteral("1000,00"));
    EXPECT_EQ(j.EditVBCFCPUFDEST->text(), QStringLiteral("1000,00"));
    EXPECT_EQ(j.EditPFCPUFDEST->text(), QStringLiteral("2,00"));
    EXPECT_EQ(j.EditPICMSUFDEST->text(), QStringLiteral("12,00"));
    EXPECT_EQ(j.EditVFCPUFDEST->text(), QStringLiteral("20,00"));
    EXPECT_EQ(j.EditVICMSUFDEST->text(), QStringLiteral("0,00"));
    // Loading the rules a second time must respect the rate just chosen instead of going back to
    // 12: 1000 x (12 - 4)% = 80,00. The 4 read back after saving confirms it.
    editornfui::SelecionarCodigo(j.ComboBoxPICMSINTER, 4);
    j.btnCarregarRegras->click();
    EXPECT_EQ(j.EditVICMSUFDEST->text(), QStringLiteral("80,00"));
    foto(j, j.objectName());
    j.accept();
    TFiscal f;
    f.ID_Item = id;
    f.CarregarICMSInterestadual();
    EXPECT_EQ(f.PICMSINTER, moeda("4"));
    EXPECT_EQ(f.VICMSUFDEST, moeda("80"));
    EXPECT_EQ(f.VFCPUFDEST, moeda("20"));
    // A second window checks the way back: the stored 4 has to find its entry in the list.
    TFormNF_ICMS_Interestadual relido;
    relido.ID_Item = id;
    relido.CarregarDados();
    EXPECT_EQ(relido.ComboBoxPICMSINTER->currentText(), QStringLiteral("4%"));
}

// ---------------------------------------------------------------- fuel

TEST_F(ImpostosItem, CombustivelEOrigens) {
    const int id = item(novaNota(55));
    TFormNF_COMBUSTIVEL j;
    j.ID_ITEM = id;
    j.CarregarDados();
    // With no origins yet there is nothing to delete, and the box proposes the whole 100. After
    // each addition it proposes what is still missing: 60 leaves 40, and adding that 40 leaves 0
    // with a total of 100.
    j.CarregaOrigens(0);
    EXPECT_FALSE(j.btnExcluir->isEnabled());
    EXPECT_EQ(j.EditPORIG->text(), QStringLiteral("100,0000"));
    definir(j.EditPORIG, "60");
    j.btnADD->click();
    EXPECT_EQ(j.EditPORIG->text(), QStringLiteral("40,0000"));
    j.btnADD->click();
    EXPECT_EQ(j.EditPORIG->text(), QStringLiteral("0,0000"));
    EXPECT_EQ(j.LabelTotalPORIG->text(), QStringLiteral("100,00"));
    EXPECT_TRUE(j.btnExcluir->isEnabled());
    // The unreadable share is refused with a message and no row is added; the count stays at the
    // two origins already there.
    definir(j.EditPORIG, "abc");
    j.btnADD->click();
    EXPECT_EQ(banco.dialogos().avisos, QStringList{QStringLiteral("Porcentagem da origem inválida!")});
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF_ITEM_COMB_ORIG WHERE ID_ITEM = %1").arg(id)),
              2);
    // The grid shows the share with four decimals.
    const auto porig = [&](int linha) {
        // data() without a role returns the display text, so this reads what the user sees and not
        // the stored number. The column is looked up by field name and does not depend on the
        // grid's order.
        return j.DBGridOrigem->model()->index(linha, ColunaDe(j.BufOrigem, QStringLiteral("PORIG"))).data();
    };
    EXPECT_EQ(porig(0).toString(), QStringLiteral("60,0000"));
    // Deleting a middle row selects the one that took its place, not the one above.
    definir(j.EditPORIG, "0");
    // A third origin, with share 0, gives the list a middle row to delete. After the addition the
    // buffer stands on the new row, whose id is kept.
    j.btnADD->click();
    const int ultima = j.BufOrigem.FieldByName(QStringLiteral("ID")).AsInteger();
    // First and Next reach the second origin, the one of 40. Reloading with its id makes it the
    // selected row, so the delete button acts on it and the selection must then land on the third.
    j.BufOrigem.First();
    j.BufOrigem.Next();
    j.CarregaOrigens(j.BufOrigem.FieldByName(QStringLiteral("ID")).AsInteger());
    j.btnExcluir->click();
    EXPECT_EQ(j.BufOrigem.FieldByName(QStringLiteral("ID")).AsInteger(), ultima);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF_ITEM_COMB_ORIG WHERE ID_ITEM = %1").arg(id)),
              2);
    // No row is chosen again before this click: it deletes the one the selection moved to, which
    // leaves just the first origin.
    j.btnExcluir->click();
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF_ITEM_COMB_ORIG WHERE ID_ITEM = %1").arg(id)),
              1);
    foto(j, j.objectName());

    // No ANP code selected stores -1; the empty entry removes the group.
    editornfui::Desselecionar(j.ComboBoxANP);
    // A box is filled so that the second window has something to read back besides the code.
    definir(j.EditCODIF, "123");
    j.accept();
    EXPECT_EQ(inteiro(QStringLiteral("SELECT CPRODANP FROM NF_ITEM_COMB WHERE ID_ITEM = %1").arg(id)), -1);
    TFormNF_COMBUSTIVEL k;
    k.ID_ITEM = id;
    k.CarregarDados();
    EXPECT_EQ(k.EditCODIF->text(), QStringLiteral("123"));
    // Clearing selects the list's entry with code 0, which is not the same as having no selection.
    // The difference decides what accept does: no selection keeps the row with -1, code 0 deletes
    // it.
    k.btnLimpar->click();
    EXPECT_EQ(editornfui::Codigo(k.ComboBoxANP), 0);
    EXPECT_TRUE(k.EditCODIF->text().isEmpty());
    k.accept();
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF_ITEM_COMB WHERE ID_ITEM = %1").arg(id)), 0);
}

// "UF de Consumo" typed: a state of the list is stored as the list writes it; a text that names no state
// is refused by name at closing, the window keeps it and nothing is stored.
TEST_F(ImpostosItem, UFDeConsumoDigitada) {
    // "sp" must be raised to the list's capitals and " PR " stripped of its spaces, while "XX"
    // matches no state.
    const struct {
        const char* digitado;
        const char* guardado; // nullptr: refused
    } casos[] = {{"sp", "SP"}, {" PR ", "PR"}, {"XX", nullptr}, {"", ""}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        // Each case has an item of its own, so the check that a refusal stored nothing cannot meet
        // a row saved by an earlier case.
        const int id = item(novaNota(55));
        banco.dialogos().avisos.clear();
        TFormNF_COMBUSTIVEL j;
        j.ID_ITEM = id;
        j.CarregarDados();
        // No ANP code chosen still keeps the row (code -1).
        editornfui::Desselecionar(j.ComboBoxANP);
        // This types into the editable list without choosing an entry, so the matching is left to
        // the window.
        j.ComboBoxUFCONS->setEditText(QString::fromLatin1(c.digitado));
        definir(j.EditCODIF, "998877");
        j.accept();
        const QString guardado = QStringLiteral("SELECT UFCONS FROM NF_ITEM_COMB WHERE ID_ITEM = %1").arg(id);
        if (c.guardado) {
            EXPECT_TRUE(banco.dialogos().avisos.isEmpty())
                << banco.dialogos().avisos.join(u'|').toStdString();
            EXPECT_EQ(texto(guardado), QLatin1String(c.guardado));
        } else {
            // The expected message is built by the same function the library class offers for
            // refusals, from the box's label and the trimmed text. The box itself must keep the
            // text exactly as typed.
            EXPECT_EQ(banco.dialogos().avisos,
                      QStringList{TKdPadrao::RecusaDaLista(QStringLiteral("UF de Consumo"),
                                                           QString::fromLatin1(c.digitado).trimmed())});
            EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF_ITEM_COMB WHERE ID_ITEM = %1").arg(id)),
                      0);
            EXPECT_EQ(j.ComboBoxUFCONS->currentText(), QLatin1String(c.digitado));
        }
    }
}

// ---------------------------------------------------------------- other data

TEST_F(ImpostosItem, OutrosDados) {
    // 10 x 3 makes a total of 30, the figure behind the unit prices expected below.
    const int id = item(novaNota(55), "10", "3");
    TFormNF_Outros j;
    j.ID_Item = id;
    j.CarregarDados();
    EXPECT_EQ(j.windowTitle(), QStringLiteral("Outros dados"));
    // The taxable unit price is the item's total divided by the typed quantity: 30 / 2,5 = 12 and
    // 30 / 3 = 10. A zero or unreadable quantity gives 0 instead of a division.
    const struct {
        const char* qtrib;
        const char* vuntrib;
    } casos[] = {
        {"2,5", "12,0000000000"}, {"0", "0,0000000000"}, {"X", "0,0000000000"}, {"3", "10,0000000000"}};
    for (const auto& c : casos) {
        // The price follows the text as it changes, with no button and without leaving the box.
        definir(j.EditQTRIB, c.qtrib);
        EXPECT_EQ(j.EditVUNTRIB->text(), QString::fromLatin1(c.vuntrib)) << c.qtrib;
    }
    // The loop ended on 3; the quantity is set back to the one expected in the row after saving.
    definir(j.EditQTRIB, "2,5");
    // A valid GTIN as barcode fills the codes still without one.
    definir(j.EditCBARRA, "7891000315507");
    // Called directly, since filling the box by code does not leave it. The item was created with
    // "SEM GTIN" in both codes, which counts as having none, so both are filled.
    j.EditCBARRAExit();
    EXPECT_EQ(j.EditCEAN->text(), QStringLiteral("7891000315507"));
    EXPECT_EQ(j.EditCEANTRIB->text(), QStringLiteral("7891000315507"));
    EXPECT_EQ(j.EditCBARRATRIB->text(), QStringLiteral("7891000315507"));
    // Now the item has a code of its own, different from the barcode; leaving the barcode box
    // again must not replace it.
    definir(j.EditCEAN, "7894900011517");
    definir(j.EditCBARRA, "7891000315507");
    j.EditCBARRAExit();
    EXPECT_EQ(j.EditCEAN->text(), QStringLiteral("7894900011517"));
    definir(j.EditCEANTRIB, "  ");
    // The handler is told which box was left. One holding nothing but spaces goes back to "SEM
    // GTIN".
    j.EditCEANExit(j.EditCEANTRIB);
    EXPECT_EQ(j.EditCEANTRIB->text(), QStringLiteral("SEM GTIN"));
    editornfui::SelecionarCodigo(j.ComboBoxORIGEM, 2);
    definir(j.EditVFRETE, "5,00");
    j.CheckBoxINDESCALA->setChecked(true);
    // The item was created with INDTOT 1, so the 0 read back later shows that the unchecked box
    // was really saved.
    j.CheckBoxINDTOT->setChecked(false);
    definir(j.EditINFADPROD, "LOTE 1");
    foto(j, j.objectName());
    j.accept();
    TFiscal f;
    f.ID_Item = id;
    f.CarregarItem();
    EXPECT_EQ(f.QTRIB, moeda("2.5"));
    EXPECT_EQ(f.CEAN, QStringLiteral("7894900011517"));
    EXPECT_EQ(f.CEANTRIB, QStringLiteral("SEM GTIN"));
    EXPECT_EQ(f.ORIG, 2);
    EXPECT_EQ(f.VFRETE, moeda("5"));
    EXPECT_EQ(f.INDESCALA, 1);
    EXPECT_EQ(f.INDTOT, 0);
    EXPECT_EQ(f.INFADPROD, QStringLiteral("LOTE 1"));
}

// ---------------------------------------------------------------- new vehicle

TEST_F(ImpostosItem, VeiculoNovoCodigosELimpeza) {
    const int id = item(novaNota(55));
    {
        // The row is written without the window, which allows a code no list has: "X" must leave
        // its list unselected. "R" is a letter in the column and code 1 in the list.
        TFiscal f;
        f.ID_Item = id;
        f.CHASSI = QStringLiteral("9BWZZZ377VT004251");
        f.TPCOMB = QStringLiteral("17");
        f.CCORDENATRAN = QStringLiteral("X");
        f.VIN = QStringLiteral("R");
        f.SalvarVeiculoNovo();
    }
    TFormNF_VeiculoNovo j;
    j.ID_Item = id;
    j.CarregarDados();
    EXPECT_EQ(editornfui::Codigo(j.ComboBoxTPCOMB), 17);
    EXPECT_EQ(j.ComboBoxCCORDENATRAN->currentIndex(), -1);
    EXPECT_EQ(editornfui::Codigo(j.ComboBoxVIN), 1);
    // Closed untouched, the window must write the fuel code back as it was loaded.
    j.accept();
    EXPECT_EQ(texto(QStringLiteral("SELECT TPCOMB FROM NF_ITEM_VEIC_NOVO WHERE ID_ITEM = %1").arg(id)),
              QStringLiteral("17"));
    // The lists work with numbers, the columns with two-digit texts: 1 is stored as "01" and 4 as
    // "04". VIN is not touched and must remain the letter R.
    TFormNF_VeiculoNovo k;
    k.ID_Item = id;
    k.CarregarDados();
    editornfui::SelecionarCodigo(k.ComboBoxTPCOMB, 1);
    editornfui::SelecionarCodigo(k.ComboBoxCCORDENATRAN, 4);
    k.accept();
    EXPECT_EQ(
        texto(QStringLiteral("SELECT TPCOMB || '|' || CCORDENATRAN || '|' || VIN FROM NF_ITEM_VEIC_NOVO "
                             "WHERE ID_ITEM = %1")
                  .arg(id)),
        QStringLiteral("01|04|R"));
    TFormNF_VeiculoNovo l;
    l.ID_Item = id;
    l.CarregarDados();
    // Shown first because this button closes the window by itself, and the check that it is no
    // longer visible needs it to have been visible.
    l.show();
    l.btnLimpaVeiculoNovo->click();
    EXPECT_EQ(banco.dialogos().avisos, QStringList{QStringLiteral("Dados limpos!")});
    EXPECT_FALSE(l.isVisible());
    // An empty chassis takes the vehicle out of the note.
    EXPECT_EQ(
        texto(QStringLiteral("SELECT COALESCE(MAX(CHASSI), '') FROM NF_ITEM_VEIC_NOVO WHERE ID_ITEM = %1")
                  .arg(id)),
        QString());
}

// A closing save that fails (a value that cannot be read) goes to the program's error handler, logged and
// shown; the window stays open with what was typed, and the stored group keeps its values.
TEST_F(ImpostosItem, GravarAoFecharQueFalhaVaiAoRegistroDeErros) {
    const int id = item(novaNota(55));
    // Each case names the box to spoil and how to open its window. The ICMS entry passes its own
    // maker because that window is created by code through Criar; the others use the default
    // constructor.
    const struct {
        const char* edit;
        std::function<TKdPadrao*(int)> criar;
    } casos[] = {
        {"EditVBC", aberta<TFormNF_ICMS>(&TFormNF_ICMS::ID_Item, [] { return TFormNF_ICMS::Criar(0); })},
        {"EditVBCUFDEST", aberta<TFormNF_ICMS_Interestadual>(&TFormNF_ICMS_Interestadual::ID_Item)},
        {"EditVBC", aberta<TFormNF_PIS>(&TFormNF_PIS::ID_Item)},
        {"EditVBC", aberta<TFormNF_COFINS>(&TFormNF_COFINS::ID_Item)},
        {"EditQTRIB", aberta<TFormNF_Outros>(&TFormNF_Outros::ID_Item)},
        {"EditANOMOD", aberta<TFormNF_VeiculoNovo>(&TFormNF_VeiculoNovo::ID_Item)},
        {"EditQTEMP", aberta<TFormNF_COMBUSTIVEL>(&TFormNF_COMBUSTIVEL::ID_ITEM)}};
    // The log and the list of messages are kept for the whole loop, so both grow by one with each
    // window and are compared with the running count n.
    testsupport::RegistroErros registro;
    int n = 0;
    for (const auto& c : casos) {
        std::unique_ptr<TKdPadrao> j(c.criar(id));
        SCOPED_TRACE(j->objectName().toStdString());
        // The windows have no common member for these boxes, so the box is found by its object
        // name inside the window.
        auto* e = j->findChild<QLineEdit*>(QString::fromLatin1(c.edit));
        ASSERT_TRUE(e);
        // Two commas make a text that cannot be read as a number, whatever kind of number the box
        // holds.
        e->setText(QStringLiteral("1,2,3"));
        int fechamentos = 0;
        QObject::connect(j.get(), &QDialog::finished, [&] { ++fechamentos; });
        j->accept();
        EXPECT_EQ(fechamentos, 0);
        EXPECT_EQ(e->text(), QStringLiteral("1,2,3"));
        // n rises inside the comparison, so each window must add exactly one entry to the log. The
        // same n is then checked against the messages shown.
        EXPECT_EQ(registro.log().count(QStringLiteral("\"1,2,3\" não é um")), ++n)
            << registro.log().toStdString();
        EXPECT_EQ(banco.dialogos().avisos.size(), n);
    }
}

TEST_F(ImpostosItem, NotaComVeiculoNovoDigitadoPassaNoSchema) {
    clienteComEndereco();
    const int nota = novaNota(55);
    // One unit at 85000, the same amount as the payment added below. Code 102 has no ICMS window,
    // so the item goes into the note with no tax window opened for it.
    const int id = item(nota, "1", "85000", 102);
    {
        TFormNF_VeiculoNovo j;
        j.ID_Item = id;
        j.CarregarDados();
        const std::pair<QLineEdit*, const char*> campos[] = {{j.EditCHASSI, "9BWZZZ377VT004251"},
                                                             {j.EditCCOR, "1"},
                                                             {j.EditXCOR, "BRANCO"},
                                                             {j.EditPOT, "110"},
                                                             {j.EditCILIN, "1600"},
                                                             {j.EditPESOL, "1100"},
                                                             {j.EditPESOB, "1250"},
                                                             {j.EditNSERIE, "123456789"},
                                                             {j.EditNMOTOR, "MOTOR123"},
                                                             {j.EditCMT, "1.5000"},
                                                             {j.EditDIST, "2500"},
                                                             {j.EditANOMOD, "2025"},
                                                             {j.EditANOFAB, "2024"},
                                                             {j.EditTPPINT, "S"},
                                                             {j.EditCMOD, "123456"},
                                                             {j.EditLOTA, "5"}};
        for (const auto& [e, v] : campos)
            definir(e, v);
        // The lists hold numbers and the note holds texts, as the checks at the end show: 16 stays
        // "16", 4 becomes "04" and VIN 0 becomes "N".
        editornfui::SelecionarCodigo(j.ComboBoxTPOP, 1);
        editornfui::SelecionarCodigo(j.ComboBoxTPCOMB, 16);
        editornfui::SelecionarCodigo(j.ComboBoxTPVEIC, 6);
        editornfui::SelecionarCodigo(j.ComboBoxESPVEIC, 1);
        editornfui::SelecionarCodigo(j.ComboBoxVIN, 0);
        editornfui::SelecionarCodigo(j.ComboBoxCONDVEIC, 1);
        editornfui::SelecionarCodigo(j.ComboBoxCCORDENATRAN, 4);
        editornfui::SelecionarCodigo(j.ComboBoxTPREST, 0);
        foto(j, j.objectName());
        j.accept();
    }
    TFiscal p;
    p.ID_NF = nota;
    p.TPag = 1;
    p.TBand = -1;
    p.VPag = moeda("85000");
    p.InserirPagamento();
    nfe::TNFe nfe;
    // A new TFiscal that knows just the note's id builds the note, so the vehicle must come from
    // what the window saved. The window itself was destroyed at the end of its block.
    TFiscal f;
    f.ID_NF = nota;
    f.MontarNFe(nfe);
    QString chave;
    const QString xml = QString::fromUtf8(assinarEConferir(nfe, QStringLiteral("veiculo-novo"), chave));
    // The values are looked up inside the vehicle's group, so an element of the same name
    // elsewhere in the note cannot answer for it.
    const QString veic = grupo(xml, QStringLiteral("veicProd"));
    EXPECT_EQ(valor(veic, QStringLiteral("chassi")), QStringLiteral("9BWZZZ377VT004251"));
    EXPECT_EQ(valor(veic, QStringLiteral("tpComb")), QStringLiteral("16"));
    EXPECT_EQ(valor(veic, QStringLiteral("cCorDENATRAN")), QStringLiteral("04"));
    EXPECT_EQ(valor(veic, QStringLiteral("anoMod")), QStringLiteral("2025"));
    EXPECT_EQ(valor(veic, QStringLiteral("VIN")), QStringLiteral("N"));
}

// ---------------------------------------------------------------- boxes as their columns hold them

// Each window of the item that stores its fields as it closes, opened over four-place values and the
// columns' longest and closed untouched, leaves every row of the item byte for byte; each box bound to a
// column shows its stored value whole (the ICMS reduction 33,3333, the MVA 41,5678, the ST reduction
// 61,1111, the fuel's PGLP 60,1234, four-place PIS/COFINS and interstate rates).
TEST_F(ImpostosItem, JanelaFechadaSemMudancaDeixaALinhaComoEstava) {
    const int id = item(novaNota(55));
    // All have four decimal places, so a box that rounds to two would change the row on saving.
    // The negative ones and the one with eleven whole digits also test the sign and the width of
    // the boxes.
    const char* const valores[] = {"33.3333", "41.5678", "61.1111", "12345678901.2345",
                                   "60.1234", "-0.0001", "1.6543",  "-1234567890.9876"};
    // Every numeric column of the item's tables holds one of them, each its own.
    const QStringList tabelas = {"NF_ITEM_ICMS", "NF_ITEM_ICMS_INTER", "NF_ITEM_PIS", "NF_ITEM_COFINS",
                                 "NF_ITEM_COMB"};
    QHash<QString, QString> guardado; // TABELA.COLUNA -> value
    int n = 0;
    for (const QString& t : tabelas) {
        // A table may have no row for the new item yet; without one the UPDATE below would change
        // nothing and the test would compare empty results.
        if (inteiro(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID_ITEM = %2").arg(t).arg(id)) == 0)
            sql(QStringLiteral("INSERT INTO %1 (ID_ITEM) VALUES (%2)").arg(t).arg(id));
        QStringList atribuicoes;
        // The columns come from the program's own schema, so a numeric column added to one of
        // these tables is filled and checked without a change here.
        for (const esquema::TColunaTabela& c : esquema::ColunasTabelas())
            if (c.tabela == t && c.tipo == u"NUMERIC") {
                // n runs on across the tables, so neighbouring columns get different values and a
                // mix-up between them would show. The ninth column starts again at 33.3333.
                const QString v = QString::fromLatin1(valores[n++ % std::size(valores)]);
                atribuicoes << c.nome + QStringLiteral(" = ") + v;
                guardado.insert(c.tabela + u'.' + c.nome, v);
            }
        sql(QStringLiteral("UPDATE %1 SET %2 WHERE ID_ITEM = %3").arg(t, atribuicoes.join(u',')).arg(id));
    }
    // The loop above fills just the NUMERIC columns, so the two lists get a code of their own
    // here.
    sql(QStringLiteral("UPDATE NF_ITEM_ICMS SET MODBC = 1, MODBCST = 2 WHERE ID_ITEM = %1").arg(id));
    const QStringList outros = {"QTRIB", "VFRETE", "VSEG", "VOUTRO"};
    {
        QStringList atribuicoes;
        for (const QString& c : outros) {
            const QString v = QString::fromLatin1(valores[n++ % std::size(valores)]);
            atribuicoes << c + QStringLiteral(" = ") + v;
            guardado.insert(QStringLiteral("NF_ITENS.") + c, v);
        }
        sql(QStringLiteral("UPDATE NF_ITENS SET %1 WHERE ID = %2").arg(atribuicoes.join(u',')).arg(id));
    }
    // Takes every column of the rows and not just the filled ones, so a side effect of closing on
    // any other column of these tables is seen as well.
    auto linhas = [&] {
        QByteArray r;
        for (const QString& t : tabelas)
            r += banco.linhas(QStringLiteral("SELECT * FROM %1 WHERE ID_ITEM = %2").arg(t).arg(id));
        return r + banco.linhas(QStringLiteral("SELECT * FROM NF_ITENS WHERE ID = %1").arg(id));
    };
    const QByteArray antes = linhas();

    // These are makers and not windows: each window is created when its turn comes, loads the row
    // as it then is, and is destroyed before the next.
    std::vector<std::pair<QString, std::function<TKdPadrao*()>>> janelas;
    for (int codigo : {0, 10, 20, 30, 51, 60, 61, 70, 90, 101, 201, 202, 203, 500, 900})
        janelas.emplace_back(QStringLiteral("ICMS %1").arg(codigo), [codigo, id] {
            TFormNF_ICMS* j = TFormNF_ICMS::Criar(codigo);
            j->ID_Item = id;
            j->CarregarDados();
            return static_cast<TKdPadrao*>(j);
        });
    janelas.emplace_back(QStringLiteral("PIS"),
                         [id] { return aberta<TFormNF_PIS>(&TFormNF_PIS::ID_Item)(id); });
    janelas.emplace_back(QStringLiteral("COFINS"),
                         [id] { return aberta<TFormNF_COFINS>(&TFormNF_COFINS::ID_Item)(id); });
    janelas.emplace_back(QStringLiteral("ICMS Interestadual"), [id] {
        return aberta<TFormNF_ICMS_Interestadual>(&TFormNF_ICMS_Interestadual::ID_Item)(id);
    });
    janelas.emplace_back(QStringLiteral("Combustível"),
                         [id] { return aberta<TFormNF_COMBUSTIVEL>(&TFormNF_COMBUSTIVEL::ID_ITEM)(id); });
    janelas.emplace_back(QStringLiteral("Outros"),
                         [id] { return aberta<TFormNF_Outros>(&TFormNF_Outros::ID_Item)(id); });
    QStringList caixas;
    // The row is not restored between windows, and each is compared with the first snapshot. If
    // one of them changes the row, those after it fail too, so the first name reported is the one
    // to look at.
    for (const auto& [nome, abrir] : janelas) {
        SCOPED_TRACE(nome.toStdString());
        std::unique_ptr<TKdPadrao> j(abrir());
        int ligadas = 0;
        for (QLineEdit* e : j->findChildren<QLineEdit*>()) {
            // A box bound to a column answers with TABELA.COLUNA, the same form as the keys of
            // guardado. Boxes without a column, or whose column was not filled above, are passed
            // over.
            const QString coluna = TKdPadrao::ColunaDaCaixa(e);
            if (coluna.isEmpty() || !guardado.contains(coluna))
                continue;
            ++ligadas;
            caixas << nome + QStringLiteral(": ") + e->objectName();
            const esquema::TColunaTabela* c =
                esquema::Coluna(coluna.section(u'.', 0, 0), coluna.section(u'.', 1));
            ASSERT_TRUE(c);
            // Room for the sign, the whole digits, the comma and the decimals. For a column of 15
            // digits with 4 decimals that is 1 + 11 + 1 + 4 = 17, the length of
            // "-12345678901,2345".
            EXPECT_EQ(e->maxLength(), 1 + c->tamanho - c->escala + 1 + c->escala) << coluna.toStdString();
            // Shown whole: its text is the stored value.
            EXPECT_EQ(moeda(qPrintable(e->text().replace(u',', u'.'))),
                      moeda(qPrintable(guardado.value(coluna))))
                << coluna.toStdString() << " " << e->text().toStdString();
        }
        // Without this a window whose boxes lost their binding would pass with nothing checked.
        EXPECT_GT(ligadas, 0);
        // Shown first, so that being invisible after accept means the window closed.
        j->show();
        j->accept();
        EXPECT_FALSE(j->isVisible());
        EXPECT_EQ(linhas(), antes);
    }
    // Lists the boxes that were really compared, to see at a glance which ones the test covers.
    std::cout << caixas.size() << " caixas:\n" << caixas.join(u'\n').toStdString() << std::endl;
}

} // namespace
