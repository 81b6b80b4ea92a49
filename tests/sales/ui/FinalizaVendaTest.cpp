// The sale finishing window offscreen and the whole sale from the checkout: payment forms per sale
// type, the overpayment cut, instalments, F12 only at exactly zero, the emission choice and its
// settings, a failed store that keeps the sale, the printed receipt and the booklet PDF.
#include "app/base/KdBase.h"
#include "app/ui/ApoioJanelas.h"
#include "fiscal/nfe/libFiscal.h"
#include "platform/core/Excecao.h"
#include "sales/ui/UnitCaixa.h"
#include "sales/ui/UnitReportCarne.h"
#include "sales/ui/unitDescAcres.h"
#include "sales/ui/unitFinalizaVenda.h"
#include "shell/LigacoesJanelas.h"
#include "tests/devices/posprinter/ImpressoraTeste.h"
#include "tests/sales/BancoVendas.h"
#include "tests/support/RegistroErros.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextoCabe.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

namespace {

using namespace testsupport;

// Shared fixture for the tests below. The windows reach permissions, modal execution, customer
// search and the fiscal engine through static function hooks, so a hook set by one test outlives
// its window. The fixture installs defaults for each test and clears the common hooks afterwards.
// `janela()` gives a window directly over a sale, while the checkout tests build a `TFormCaixa`
// and drive the finishing window from inside `ExecutarModal`.
class FinalizaVenda : public BancoVendas {
  protected:
    // Every access is granted so that no permission question interrupts a sale, and the program's
    // own fiscal engine is connected. Tests that need a controlled answer overwrite
    // `MotorNFdaVenda` afterwards.
    FinalizaVenda() {
        TFormCaixa::Permissao = [](TLocalAcesso) { return true; };
        ligacoes::InstalarMotorFiscal();
    }
    // Several hooks are lambdas holding references to locals of the test body, so they must be
    // dropped before another test can call them. `AbrirEditorNF` is not among those cleared here:
    // a test that replaces it has to put the old one back itself.
    ~FinalizaVenda() override {
        TFormCaixa::Permissao = nullptr;
        TFormCaixa::ExecutarModal = nullptr;
        TFormFinalizaVenda::BuscarCliente = nullptr;
        TFiscal::MotorNFdaVenda = nullptr;
    }
    // A finishing window over a sale of one line of `total`, shown.
    std::unique_ptr<TFormFinalizaVenda> janela(const char* total) {
        // The register is opened once per test, however many windows the test asks for. A test
        // that calls `abrirCaixa()` itself sets `aberto` too, so that a later `janela()` would not
        // open a second one.
        if (!aberto) {
            abrirCaixa();
            aberto = true;
        }
        // The counter gives each call its own product code, "1", "2" and so on, so tests that call
        // this in a loop do not register the same code twice.
        const int p = novoProduto(QString::number(++produtos), C(total));
        auto f = std::make_unique<TFormFinalizaVenda>();
        definirItens(f->BufItensVenda);
        // Quantity 1 at a price of `total` makes the sale worth exactly `total`. The line goes in
        // before `show()`; the tests then find the amount still owed already proposed in
        // `EditValor`.
        item(f->BufItensVenda, p, QStringLiteral("ITEM"), C(total), C("1"));
        f->show();
        return f;
    }
    // Returns the texts in list order, so a comparison with an expected list checks the contents,
    // the order and that nothing extra is offered.
    static QStringList itens(QComboBox* c) {
        QStringList r;
        for (int i = 0; i < c->count(); ++i)
            r << c->itemText(i);
        return r;
    }
    // A text that is not in the list gives index -1, which clears the selection instead of failing
    // here. Tests call the matching `...Change()` handler themselves when they need the window to
    // react to the new choice.
    static void escolher(QComboBox* c, const QString& texto) { c->setCurrentIndex(c->findText(texto)); }
    // True once this test has an open register; see `janela()`.
    bool aberto = false;
    int produtos = 0;
};

// Goes from the consumer to a registered customer and back, checking at each step which sale types
// and payment forms are offered. The forms depend on the type, and the types on the customer.
TEST_F(FinalizaVenda, TiposEFormasDePagamentoPorCliente) {
    auto f = janela("30");
    EXPECT_EQ(itens(f->ComboBoxTipoVenda), QStringList{QStringLiteral("A VISTA")})
        << "the consumer buys cash only";
    EXPECT_FALSE(itens(f->ComboBoxFormaPagamento).contains(QStringLiteral("CRÉDITO LOJA")));
    EXPECT_FALSE(itens(f->ComboBoxFormaPagamento).contains(QStringLiteral("SEM PAGAMENTO")));
    const int cliente = novoCliente(QStringLiteral("MARIA"));
    // Stands in for the customer search window: it answers at once with the new customer's number,
    // and `BuscaClienteExecute(false)` takes that as the operator's pick.
    TFormFinalizaVenda::BuscarCliente = [cliente](QWidget*) { return cliente; };
    f->BuscaClienteExecute(false);
    EXPECT_EQ(
        itens(f->ComboBoxTipoVenda),
        (QStringList{QStringLiteral("A VISTA"), QStringLiteral("PARCELADA"), QStringLiteral("CONSIGNADA")}));
    EXPECT_TRUE(f->LabelCliente->text().startsWith(QStringLiteral("Cliente Nº: %1 - MARIA").arg(cliente)));
    escolher(f->ComboBoxTipoVenda, QStringLiteral("PARCELADA"));
    f->ComboBoxTipoVendaChange();
    EXPECT_EQ(itens(f->ComboBoxFormaPagamento),
              (QStringList{QStringLiteral("CRÉDITO LOJA"), QStringLiteral("PIX ESTÁTICO"),
                           QStringLiteral("CRÉDITO EM LOJA"), QStringLiteral("FALHA PAGAMENTO ELETRÔNICO")}));
    EXPECT_EQ(f->ComboBoxNParcelas->currentText(), QStringLiteral("01"));
    EXPECT_TRUE(f->ComboBoxNParcelas->isEnabled());
    EXPECT_FALSE(f->EditIdentificacao->isEnabled());
    escolher(f->ComboBoxTipoVenda, QStringLiteral("CONSIGNADA"));
    f->ComboBoxTipoVendaChange();
    EXPECT_EQ(itens(f->ComboBoxFormaPagamento), QStringList{QStringLiteral("SEM PAGAMENTO")});
    // Back to a cash sale first, because the consignment just tested offers no card form to
    // choose.
    escolher(f->ComboBoxTipoVenda, QStringLiteral("A VISTA"));
    f->ComboBoxTipoVendaChange();
    escolher(f->ComboBoxFormaPagamento, QStringLiteral("CARTÃO DE DÉBITO"));
    f->ComboBoxFormaPagamentoChange();
    EXPECT_TRUE(f->ComboBoxCartoes->isEnabled());
    EXPECT_EQ(f->ComboBoxCartoes->currentIndex(), 0);
    // With `true` no search is made: the sale returns to customer 1, the consumer, and the types
    // shrink to cash again.
    f->BuscaClienteExecute(true);
    EXPECT_EQ(f->Cliente, 1);
    EXPECT_EQ(itens(f->ComboBoxTipoVenda), QStringList{QStringLiteral("A VISTA")});
}

// The payments' forms are read whole as the grid paints them after a split payment ("CARTÃO DE ..." was
// cut), the identification taking the room left; run under a real X server too.
TEST_F(FinalizaVenda, FormaDoPagamentoInteiraNaGrade) {
    // The three payments below, 100 + 50 + 150, add up to exactly 300, so none is cut and each
    // keeps its own row.
    auto f = janela("300");
    QApplication::setActiveWindow(f.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
    const struct {
        const char* forma;
        const char* valor;
        const char* identificacao;
    } pagamentos[] = {{"CARTÃO DE DÉBITO", "100,00", "AUT 123456 NSU 987654"},
                      {"DINHEIRO", "50,00", ""},
                      {"CARTÃO DE CRÉDITO", "150,00", "AUT 654321"}};
    for (const auto& p : pagamentos) {
        escolher(f->ComboBoxFormaPagamento, QString::fromUtf8(p.forma));
        f->ComboBoxFormaPagamentoChange();
        f->EditValor->setText(QString::fromLatin1(p.valor));
        // The identification is filled only when the chosen form enables it, as an operator could
        // not type into a disabled field.
        if (f->EditIdentificacao->isEnabled())
            f->EditIdentificacao->setText(QString::fromLatin1(p.identificacao));
        f->RegistrarPagamentoExecute();
        // Lets the grid lay itself out and repaint after each payment, so widths settle step by
        // step as they would on screen.
        QApplication::processEvents();
    }
    ASSERT_EQ(f->BufPagamentos.RecordCount(), 3);
    // Gives pending paint events time to run before the image is taken and the cells are measured.
    QTest::qWait(50);
    f->grab().save(artifactsDir("ui") + "/finaliza_venda_pagamentos.png");
    for (int linha = 0; linha < 3; ++linha) {
        // The model holds the full text even when the column is too narrow to show it, so this
        // only proves the right form is in the row. The painted check below is what catches a cut
        // text.
        EXPECT_EQ(f->DBGridPagamentos->model()->index(linha, 2).data().toString(),
                  QString::fromUtf8(pagamentos[linha].forma));
        for (int c : {2, 4, 5})
            EXPECT_TRUE(testsupport::CelulaPintadaInteira(f->DBGridPagamentos, linha, c))
                << "row " << linha << " column " << c << " width " << f->DBGridPagamentos->columnWidth(c);
    }
}

// Follows one sale of 30,00 through refused amounts, a part payment, an overpayment and a
// deletion. Closing is enabled only while the remaining amount is exactly zero.
TEST_F(FinalizaVenda, TrocoCorteEF12SoNoZero) {
    auto f = janela("30");
    EXPECT_FALSE(f->Acao(QStringLiteral("FecharVenda"))->isEnabled());
    EXPECT_EQ(f->EditValor->text(), QStringLiteral("30,00"));
    // Zero and negative amounts are refused with separate messages. Neither adds a row, which the
    // count of two payments further down confirms.
    f->EditValor->setText(QStringLiteral("0"));
    f->RegistrarPagamentoExecute();
    EXPECT_EQ(dialogos().avisos.last(), QStringLiteral("Valor do pagamento ou parcela não pode ser zerado!"));
    f->EditValor->setText(QStringLiteral("-5"));
    f->RegistrarPagamentoExecute();
    EXPECT_EQ(dialogos().avisos.last(),
              QStringLiteral("Valor do pagamento ou parcela não pode ser negativo!"));
    f->EditValor->setText(QStringLiteral("10"));
    f->RegistrarPagamentoExecute();
    EXPECT_EQ(f->LabelRestante->text(), QStringLiteral("R$ 20,00"));
    EXPECT_FALSE(f->Acao(QStringLiteral("FecharVenda"))->isEnabled()) << "20,00 still missing";
    // 50,00 is offered against the 20,00 still owed, so 30,00 is change. `EditValorExit()` plays
    // the part of leaving the field, which updates the change label before anything is registered.
    f->EditValor->setText(QStringLiteral("50,00"));
    f->EditValorExit();
    EXPECT_EQ(f->LabelTroco->text(), QStringLiteral("R$ 30,00"));
    f->RegistrarPagamentoExecute();
    EXPECT_EQ(f->LabelTroco->text(), QStringLiteral("R$ 30,00")) << "the change to hand over stays in sight";
    ASSERT_EQ(f->BufPagamentos.RecordCount(), 2);
    // Moves to the payment just registered. The stored value is cut to the 20,00 owed and the
    // other 30,00 goes to `TROCO`, so the payments add up to the sale (10 + 20 = 30) and not to
    // the cash handed over.
    f->BufPagamentos.Last();
    EXPECT_EQ(f->BufPagamentos.FieldByName(QStringLiteral("VALOR")).AsCurrency(), C("20"));
    EXPECT_EQ(f->BufPagamentos.FieldByName(QStringLiteral("TROCO")).AsCurrency(), C("30"));
    EXPECT_EQ(f->BufPagamentos.FieldByName(QStringLiteral("FORMA_PAGAMENTO")).AsString(),
              QStringLiteral("DINHEIRO"));
    // A payment without a card carries -1 as its brand, not 0 or an empty field.
    EXPECT_EQ(f->BufPagamentos.FieldByName(QStringLiteral("ID_BANDEIRA")).AsInteger(), -1);
    EXPECT_EQ(f->LabelRestante->text(), QStringLiteral("R$ 0,00"));
    EXPECT_TRUE(f->Acao(QStringLiteral("FecharVenda"))->isEnabled());
    // At zero the two actions swap: closing becomes possible and registering is switched off, so
    // no payment can go beyond the total.
    EXPECT_FALSE(f->Acao(QStringLiteral("RegistrarPagamento"))->isEnabled());
    // Removing a payment leaves an amount owed again, so closing must be disabled at once.
    f->ExcluirPagamentoExecute();
    EXPECT_FALSE(f->Acao(QStringLiteral("FecharVenda"))->isEnabled());
}

// Splits 100,00 into three instalments, checks their dates and cents, then closes the sale and
// reads the booklet back from its PDF.
TEST_F(FinalizaVenda, ParcelasDoCrediarioComCarne) {
    auto f = janela("100");
    const int cliente = novoCliente(QStringLiteral("JOÃO"));
    TFormFinalizaVenda::BuscarCliente = [cliente](QWidget*) { return cliente; };
    f->BuscaClienteExecute(false);
    escolher(f->ComboBoxTipoVenda, QStringLiteral("PARCELADA"));
    f->ComboBoxTipoVendaChange();
    // The list starts at "01", so index 2 means three instalments.
    f->ComboBoxNParcelas->setCurrentIndex(2);
    // The answer must be queued before registering, because `RegistrarPagamentoExecute()` asks for
    // the first due date while it runs.
    dialogos().respostasEntrada << QVariant(QDateToDateTime(QDate(2026, 1, 10)));
    f->RegistrarPagamentoExecute();
    EXPECT_EQ(dialogos().entradas.last().titulo, QStringLiteral("Vencimento"));
    // Checks the date the prompt proposed, not the answer given. The expected date is a constant,
    // so the test relies on the fixture's day being fixed.
    EXPECT_EQ(DateToQDate(dialogos().entradas.last().inicial.toDouble()), QDate(2026, 4, 7))
        << "a month from today";
    ASSERT_EQ(f->BufParcelas.RecordCount(), 3);
    QStringList vistas;
    // Joins due date, number and amount of each instalment into one text. 100 / 3 is 33,33 with
    // one cent over, and the last instalment takes it: 33,33 + 33,33 + 33,34 = 100,00. The dates
    // advance by calendar month from the answered 10/01.
    for (f->BufParcelas.First(); !f->BufParcelas.Eof(); f->BufParcelas.Next())
        vistas << DateToQDate(f->BufParcelas.FieldByName(QStringLiteral("VENCIMENTO")).AsDateTime())
                          .toString(u"dd/MM") +
                      u' ' + f->BufParcelas.FieldByName(QStringLiteral("PARCELA")).AsString() + u' ' +
                      f->BufParcelas.FieldByName(QStringLiteral("VALOR")).AsString();
    EXPECT_EQ(vistas, (QStringList{QStringLiteral("10/01 01/03 33,33"), QStringLiteral("10/02 02/03 33,33"),
                                   QStringLiteral("10/03 03/03 33,34")}));
    EXPECT_TRUE(f->Acao(QStringLiteral("FecharVenda"))->isEnabled());
    // The booklet has to be requested before closing, since it is `FecharVendaExecute()` that
    // hands the instalments to `MostrarCarne`.
    f->GerarCarneExecute();
    // -1 tells a booklet that was never shown from one shown with no instalments, which would give
    // 0.
    int carne = -1;
    // Takes the place of showing the booklet: it loads the same dataset into the report, saves a
    // PDF and extracts its text with the external `pdftotext`. Without that tool the text stays
    // empty and every expected fragment is reported.
    TVenda::MostrarCarne = [&](TMemDataset& d) {
        carne = d.RecordCount();
        TFormReportCarne r;
        r.Carregar(d);
        const QString pdf = artifactsDir(QStringLiteral("pdf")) + QStringLiteral("/carne_venda.pdf");
        r.RLReportCarne.salvarPdf(pdf);
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        // The output is read only after the process ends, so the text is complete.
        p.waitForFinished();
        const QString texto = QString::fromUtf8(p.readAllStandardOutput());
        for (const char* t : {"01/03", "02/03", "03/03", "33,33", "33,34", "10/01/2026", "Cliente: JOÃO",
                              "Cliente nº: ", "Venda nº: "})
            EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t;
    };
    f->FecharVendaExecute();
    EXPECT_TRUE(f->VendaFinalizada);
    EXPECT_EQ(carne, 3);
    // Type 2 is the instalment sale; the cash sale from the checkout below is stored as 1.
    EXPECT_EQ(inteiro(QStringLiteral("SELECT ID_TIPO_VENDA FROM VENDAS")), 2);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM PARCELAS")), 3);
}

// One row of the emission table: the operator's choice and three settings go in, and the stored
// choice, the printing and the messages come out.
struct CasoEmissao {
    const char* nome;
    // 0 is no emission, 1 the non-fiscal receipt, 2 the NFC-e (model 65) and 3 the NF-e (model
    // 55).
    int escolha;
    // In this order: NFC-e switched on, go back to "no emission" after a sale, go back to the
    // NFC-e after a sale.
    bool nfc, semEmissao, emissao65;
    int proxima;   // the stored choice afterwards
    bool impresso; // a receipt went to the printer
    // The warnings expected in order, joined with '|'; an empty text means that none may appear.
    const char* aviso;
};

// Each parameter gets a fixture of its own, so the count of one sale and the "venda nº 1" in the
// messages hold for each row whatever order the cases run in.
class Emissao : public FinalizaVenda, public ::testing::WithParamInterface<CasoEmissao> {};

TEST_P(Emissao, EscolhaEConfiguracoes) {
    const CasoEmissao& c = GetParam();
    config().SetAtivaNFC65(c.nfc);
    config().SetManterPadraoSemEmissao(c.semEmissao);
    config().SetManterPadraoEmissao65(c.emissao65);
    // Starts from a known stored choice, so that for a choice other than 0 the next check proves
    // `EmitirExecute()` wrote it.
    config().SetFinalizaVendaTipoEmissao(0);
    auto f = janela("5");
    f->EmitirExecute(c.escolha);
    EXPECT_EQ(config().FinalizaVendaTipoEmissao(), c.escolha) << "written at once";
    f->RegistrarPagamentoExecute();
    // Only what closing the sale prints may count for `impresso`.
    spooler.jobs.clear();
    f->FecharVendaExecute();
    EXPECT_TRUE(f->VendaFinalizada) << "stored whatever the emission does";
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM VENDAS")), 1);
    // Closing may replace the stored choice. With `manter_65` the operator picks 1 and 2 is stored
    // for the next sale; with `manter_sem_emissao` the pick of 3 becomes 0.
    EXPECT_EQ(config().FinalizaVendaTipoEmissao(), c.proxima);
    EXPECT_EQ(!spooler.jobs.isEmpty(), c.impresso);
    EXPECT_EQ(dialogos().avisos.join(u'|').toStdString(), c.aviso);
    // A new window must take up the stored choice, which is how the default reaches the next sale.
    TFormFinalizaVenda seguinte;
    EXPECT_EQ(seguinte.Emissao(), c.proxima);
}

// The rows worth knowing: an NFC-e chosen while switched off stores the sale silently and keeps
// the choice. With it switched on but the issuer not registered, the engine's own message comes
// first and the notice about the stored sale second. When both keep settings are on, "no emission"
// wins over the NFC-e. Only choice 1 prints a receipt in this table.
INSTANTIATE_TEST_SUITE_P(
    FinalizaVenda, Emissao,
    ::testing::Values(CasoEmissao{"nenhum", 0, false, false, false, 0, false, ""},
                      CasoEmissao{"nao_fiscal", 1, false, false, false, 1, true, ""},
                      CasoEmissao{"nfc_desligada", 2, false, false, false, 2, false, ""},
                      CasoEmissao{
                          "nfc_emissor_sem_cadastro", 2, true, false, false, 2, false,
                          "CRT do Emissor inválido para emissãop fiscal!|A venda nº 1 foi registrada, mas a "
                          "NFC-e não foi autorizada: a venda está sem documento fiscal. A nota pode ser "
                          "conferida na lista de notas."},
                      CasoEmissao{"manter_65", 1, false, false, true, 2, true, ""},
                      CasoEmissao{"manter_sem_emissao", 3, false, true, true, 0, false, ""}),
    [](const auto& i) { return std::string(i.param.nome); });

// Checks what the window hands to the fiscal engine for an NFC-e: the stored sale's number, model
// 65, the request for the customer's document and the order to issue.
TEST_F(FinalizaVenda, MotorFiscalRecebeAVenda) {
    config().SetAtivaNFC65(true);
    int venda = 0, modelo = 0;
    bool pedir = false, emitir = false;
    // The values are copied out to locals because they are checked after closing. Setting `ID_NF`
    // and returning true is how an engine reports that a note was built.
    TFiscal::MotorNFdaVenda = [&](TFiscal& fiscal, bool e) {
        venda = fiscal.ID_VENDA;
        modelo = fiscal.Modelo;
        pedir = fiscal.PedirDocumento;
        emitir = e;
        fiscal.ID_NF = 7;
        return true;
    };
    auto f = janela("5");
    f->EmitirExecute(2);
    f->RegistrarPagamentoExecute();
    f->FecharVendaExecute();
    EXPECT_EQ(venda, inteiro(QStringLiteral("SELECT ID FROM VENDAS")));
    EXPECT_EQ(modelo, 65);
    EXPECT_TRUE(pedir);
    EXPECT_TRUE(emitir);
}

// The whole sale from the checkout: rung up, paid with change, stored, printed, and the open sale gone.
TEST_F(FinalizaVenda, VendaCompletaPeloCaixa) {
    config().SetMsgInicioTermicaPadrao(QStringLiteral("<ce>MERCADO TESTE</ce>"));
    config().SetFinalizaVendaTipoEmissao(1);
    abrirCaixa();
    aberto = true;
    // The last argument is the opening stock of 10; selling 0,5 of product 2 must leave 9,5,
    // checked below.
    novoProduto(QStringLiteral("1"), C("10"), false, QString(), C("10"));
    novoProduto(QStringLiteral("2"), C("2,25"), false, QString(), C("10"));
    TFormCaixa c;
    c.show();
    c.LabelQTD->setText(QStringLiteral("2,0000"));
    c.EditCBarras->setText(QStringLiteral("1"));
    c.InsereItemExecute();
    c.LabelQTD->setText(QStringLiteral("0,5000"));
    c.EditCBarras->setText(QStringLiteral("2"));
    c.InsereItemExecute();
    // 2 × 10,00 = 20,00 and the second line rounds from 1,125 up to 1,13, giving 21,13.
    EXPECT_EQ(c.LabelTotalVenda->text(), QStringLiteral("R$ 21,13"))
        << "0,5 × 2,25 = 1,125 as the sale stores it";
    // Runs in place of the modal loop, so the finishing window is operated while the checkout is
    // still inside its own `FecharVendaExecute()`. The return value takes the place of the
    // dialog's result, here 1 for a finished sale.
    TFormCaixa::ExecutarModal = [](QDialog* d) {
        auto* f = qobject_cast<TFormFinalizaVenda*>(d);
        f->show();
        f->EditValor->setText(QStringLiteral("50"));
        f->EditValorExit();
        f->RegistrarPagamentoExecute();
        f->FecharVendaExecute();
        return 1;
    };
    spooler.jobs.clear();
    c.FecharVendaExecute();
    EXPECT_EQ(c.BufCaixa().RecordCount(), 0) << "cleared without a question";
    // Clearing the two sold lines leaves one deletion record for each.
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM RELATORIO_ALTERACOES WHERE CAMPO = 'EXCLUSÃO'")),
              2);
    // The open sale is also kept in a file. Reading it into a new buffer proves the file was
    // emptied too; otherwise a restarted checkout could bring back a sale already stored.
    TBufCaixa arquivo;
    arquivo.CarregarArquivo();
    EXPECT_EQ(arquivo.RecordCount(), 0);
    EXPECT_EQ(arquivo.VendaPendente(), 0);
    EXPECT_EQ(c.PainelVendas->text(), QStringLiteral("1 vendas registradas"));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT ID_TIPO_VENDA FROM VENDAS")), 1);
    // 50,00 was handed over for 21,13: the payment stores the sale's amount and the change is
    // 50,00 - 21,13 = 28,87.
    EXPECT_EQ(moeda(QStringLiteral("SELECT VALOR FROM PAGAMENTOS")), C("21,13"));
    EXPECT_EQ(moeda(QStringLiteral("SELECT TROCO FROM PAGAMENTOS")), C("28,87"));
    EXPECT_EQ(moeda(QStringLiteral("SELECT ESTOQUE FROM PRODUTOS WHERE CPROD = '2'")), C("9,5"));
    // Must stop the test if nothing was printed, because the first job is read next.
    ASSERT_EQ(spooler.jobs.size(), 1);
    const QByteArray bytes = spooler.jobs[0].dados;
    GuardarRecibo(QStringLiteral("caixa_venda_nao_fiscal"), bytes);
    // The texts searched for are plain ASCII, so the encoding of accented letters on the receipt
    // cannot affect the result.
    for (const char* t :
         {"MERCADO TESTE", "PRODUTO 1", "PRODUTO 2", "Total Item: R$ 20,00", "Total Item: R$ 1,13",
          "10,00 Vun x 2,0000 Qtd", "Valor: 21,13 + Juros: 0,00 = Total: 21,13", "Troco: R$ 28,87"})
        EXPECT_TRUE(bytes.contains(t)) << t;
}

// A whole sale by keyboard alone: quantity times code, a second code, Space to finish, the paid amount
// typed, F3 to register it and F12 to close; run under a real X server too.
TEST_F(FinalizaVenda, VendaInteiraPeloTeclado) {
    abrirCaixa();
    aberto = true;
    novoProduto(QStringLiteral("1"), C("10"), false, QString(), C("10"));
    novoProduto(QStringLiteral("2"), C("2,50"), false, QString(), C("10"));
    TFormCaixa c;
    c.show();
    QApplication::setActiveWindow(&c);
    c.EditCBarras->setFocus();
    // "2", asterisk, "1", Enter sells two of product 1. The next "2" with Enter is a product code,
    // sold once because the quantity has gone back to one: 20,00 + 2,50 = 22,50.
    QTest::keyClicks(c.EditCBarras, QStringLiteral("2"));
    QTest::keyClick(c.EditCBarras, Qt::Key_Asterisk, Qt::KeypadModifier);
    QTest::keyClicks(c.EditCBarras, QStringLiteral("1"));
    QTest::keyClick(c.EditCBarras, Qt::Key_Return);
    QTest::keyClicks(c.EditCBarras, QStringLiteral("2"));
    QTest::keyClick(c.EditCBarras, Qt::Key_Return);
    ASSERT_EQ(c.BufCaixa().RecordCount(), 2);
    EXPECT_EQ(c.LabelTotalVenda->text(), QStringLiteral("R$ 22,50"));
    bool aberta = false;
    // `aberta` records that the dialog asked for really was the finishing window. Any other dialog
    // is answered with 0, as if cancelled.
    TFormCaixa::ExecutarModal = [&](QDialog* d) {
        auto* f = qobject_cast<TFormFinalizaVenda*>(d);
        aberta = f != nullptr;
        if (!f)
            return 0;
        f->show();
        QApplication::setActiveWindow(f);
        f->EditValor->setFocus();
        // Selecting all makes the typed 50 replace the amount already proposed instead of being
        // added to its digits.
        f->EditValor->selectAll();
        QTest::keyClicks(f->EditValor, QStringLiteral("50"));
        // F3 is pressed with the cursor still in the amount field, so the typed value must be
        // taken up without leaving the field first. F12 then goes to the window itself.
        QTest::keyClick(f->EditValor, Qt::Key_F3);
        QTest::keyClick(f, Qt::Key_F12);
        return 1;
    };
    // Space finishes the sale from the code box, which the last Enter left ready. The call returns
    // only after the hook above has run.
    QTest::keyClick(c.EditCBarras, Qt::Key_Space);
    EXPECT_TRUE(aberta);
    EXPECT_EQ(c.BufCaixa().RecordCount(), 0);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM VENDAS")), 1);
    EXPECT_EQ(moeda(QStringLiteral("SELECT VALOR FROM PAGAMENTOS")), C("22,50"));
    EXPECT_EQ(moeda(QStringLiteral("SELECT TROCO FROM PAGAMENTOS")), C("27,50"));
    EXPECT_EQ(moeda(QStringLiteral("SELECT ESTOQUE FROM PRODUTOS WHERE CPROD = '1'")), C("8"));
}

// A store that fails goes to the error log as any unhandled failure, and the sale stays to try again.
TEST_F(FinalizaVenda, FalhaAoGravarMantemAVenda) {
    TempDir pasta;
    // The log is read by a relative name, so the working directory is moved to a temporary folder
    // for this test.
    DirGuard guarda(pasta.path());
    TKdBase base;
    // `Base` is a global pointer to a local object here, so it is set back to null below before
    // the object goes out of scope.
    Base = &base;
    abrirCaixa();
    aberto = true;
    novoProduto(QStringLiteral("1"), C("10"));
    TFormCaixa c;
    c.show();
    c.EditCBarras->setText(QStringLiteral("1"));
    c.InsereItemExecute();
    // Another station closed this register meanwhile: the sale has no opening to belong to.
    executar(QStringLiteral("UPDATE ABERTURAS_CAIXAS SET ABERTO = FALSE"));
    // Starts true so that the false checked later can only come from the window.
    bool finalizada = true;
    TFormCaixa::ExecutarModal = [&](QDialog* d) {
        auto* f = qobject_cast<TFormFinalizaVenda*>(d);
        f->show();
        // Pays with the amount the window proposes, which covers the whole sale, so closing is
        // refused by the store and not by a missing payment.
        f->RegistrarPagamentoExecute();
        f->FecharVendaExecute();
        finalizada = f->VendaFinalizada;
        return 0;
    };
    c.FecharVendaExecute();
    EXPECT_FALSE(finalizada);
    EXPECT_FALSE(dialogos().avisos.isEmpty());
    const QString log = QString::fromUtf8(readFile(QStringLiteral("Log_Erros.txt")));
    // The message shown and the one logged must be the same failure; only the first line, up to
    // the carriage return, is compared.
    EXPECT_TRUE(log.contains(dialogos().avisos.last().section(u'\r', 0, 0))) << log.toStdString();
    Base = nullptr;
    // Nothing of the failed store may remain in the database, while the line stays both on screen
    // and in the checkout's file.
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM VENDAS")), 0);
    EXPECT_EQ(c.BufCaixa().RecordCount(), 1) << "the sale stays to try again";
    TBufCaixa arquivo;
    arquivo.CarregarArquivo();
    EXPECT_EQ(arquivo.RecordCount(), 1);
    EXPECT_EQ(arquivo.VendaPendente(), 0);
}

// A sale the database refuses, and an emission that fails after the sale was stored, go to the program's
// error handler (logged and shown): the first keeps the window open with finishing off, the second closes
// it on the stored sale.
TEST_F(FinalizaVenda, FalhasVaoAoRegistroDeErros) {
    // "F10 - NFE 55": the note is made, and opening it in the editor fails.
    config().SetAtivaNFE55(true);
    TFiscal::MotorNFdaVenda = [](TFiscal& fiscal, bool) {
        fiscal.ID_NF = 9;
        return true;
    };
    // The fixture does not reset this hook, so the previous one is kept and put back at the end.
    const auto editor = TFormFinalizaVenda::AbrirEditorNF;
    TFormFinalizaVenda::AbrirEditorNF = [](QWidget*, int) {
        throw Exception(QStringLiteral("Editor indisponivel"));
    };
    // The windows here sell to the consumer, customer 1, so this constraint makes the database
    // refuse their sales while it exists.
    executar(QStringLiteral("ALTER TABLE VENDAS ADD CONSTRAINT CK_VENDA_TESTE CHECK (ID_CLIENTE <> 1)"));
    // The order of the cases matters: the first runs with the constraint in place and the second
    // removes it before selling.
    const struct {
        const char* nome;
        const char* registrado;
        bool gravada;
    } casos[] = {{"venda_recusada", "CK_VENDA_TESTE", false},
                 {"emissao_que_falha", "Editor indisponivel", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.gravada)
            executar(QStringLiteral("ALTER TABLE VENDAS DROP CONSTRAINT CK_VENDA_TESTE"));
        // A new recorder for each case, so the log searched belongs to that case alone.
        testsupport::RegistroErros registro;
        auto f = janela("5");
        f->EmitirExecute(3);
        f->RegistrarPagamentoExecute();
        // Leaves only the warnings from closing, of which there must be exactly one: the failure
        // is shown once, not repeated.
        dialogos().avisos.clear();
        f->FecharVendaExecute();
        EXPECT_TRUE(registro.log().contains(QString::fromLatin1(c.registrado)))
            << registro.log().toStdString();
        EXPECT_EQ(dialogos().avisos.size(), 1);
        EXPECT_EQ(f->VendaFinalizada, c.gravada);
        // A refused sale keeps its window, while a stored one closes it even though the editor
        // failed. Closing is disabled in both, so the same window cannot store the sale a second
        // time.
        EXPECT_EQ(f->isVisible(), !c.gravada);
        EXPECT_FALSE(f->Acao(QStringLiteral("FecharVenda"))->isEnabled());
        EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM VENDAS")), c.gravada ? 1 : 0);
    }
    TFormFinalizaVenda::AbrirEditorNF = editor;
}

// "F10 - NFE 55": the sale is stored, its NF-e built without issuing, and the editor opened on that note.
TEST_F(FinalizaVenda, Nfe55AbreOEditorNaNotaCriada) {
    config().SetAtivaNFE55(true);
    int modelo = 0;
    // Starts true, so the false expected below proves that the engine was called with it.
    bool emitir = true;
    TFiscal::MotorNFdaVenda = [&](TFiscal& fiscal, bool e) {
        modelo = fiscal.Modelo;
        emitir = e;
        fiscal.ID_NF = 9;
        return true;
    };
    QList<int> editadas;
    const auto antes = TFormFinalizaVenda::AbrirEditorNF;
    TFormFinalizaVenda::AbrirEditorNF = [&](QWidget* dono, int idNF) {
        EXPECT_NE(dono, nullptr);
        editadas << idNF;
    };
    auto f = janela("5");
    QApplication::setActiveWindow(f.get());
    // The key goes to the window, not to the choice button, so it also tests the shortcut; choice
    // 3 is the NF-e.
    QTest::keyClick(f.get(), Qt::Key_F10);
    EXPECT_EQ(f->Emissao(), 3);
    f->RegistrarPagamentoExecute();
    f->FecharVendaExecute();
    // The lambda refers to `editadas`, a local of this test, so the earlier hook has to return
    // before the test ends.
    TFormFinalizaVenda::AbrirEditorNF = antes;
    EXPECT_TRUE(f->VendaFinalizada);
    EXPECT_EQ(modelo, 55);
    EXPECT_FALSE(emitir) << "built, not issued: the editor comes first";
    // The editor must open once only, on the number the engine put in `ID_NF`.
    EXPECT_EQ(editadas, QList<int>{9});
}

// A sale stored whose document the engine did not build, or built without authorisation, is not left
// silent: after whatever the engine said, the operator hears that the sale is stored without it. An
// authorised note or one issued offline needs no word.
TEST_F(FinalizaVenda, VendaSemDocumentoDizOQueFoiDela) {
    // Each case pairs the engine's outcome with the operator's last message. `%1` becomes the
    // number of the stored sale, and an empty text means no notice about the sale may appear.
    const struct {
        const char* nome;
        int escolha;
        int cstat; // the stored note's status; -1: no note built
        const char* aviso;
    } casos[] = {
        {"nfce_nao_criada", 2, -1,
         "A venda nº %1 foi registrada sem NFC-e: a nota não foi criada. A venda fica na lista de vendas, de "
         "onde a nota pode ser emitida depois."},
        {"nfce_recusada", 2, 0,
         "A venda nº %1 foi registrada, mas a NFC-e não foi autorizada: a venda está sem documento fiscal. A "
         "nota pode ser conferida na lista de notas."},
        {"nfce_denegada", 2, 302,
         "A venda nº %1 foi registrada, mas a NFC-e não foi autorizada: a venda está sem documento fiscal. A "
         "nota pode ser conferida na lista de notas."},
        {"nfce_autorizada", 2, 100, ""},
        {"nfce_em_contingencia", 2, 99, ""},
        {"nfe_nao_criada", 3, -1,
         "A venda nº %1 foi registrada sem NF-e: a nota não foi criada. A venda fica na lista de vendas, de "
         "onde a nota pode ser emitida depois."},
    };
    config().SetAtivaNFC65(true);
    config().SetAtivaNFE55(true);
    const auto antes = TFormFinalizaVenda::AbrirEditorNF;
    TFormFinalizaVenda::AbrirEditorNF = [](QWidget*, int) {};
    int notas = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Set again for each case because it reads the current `c`. Returning false stands for a
        // note that was not built.
        TFiscal::MotorNFdaVenda = [&](TFiscal& fiscal, bool) {
            if (c.cstat < 0)
                return false;
            // The note has to exist as a row, because the cases with a built note differ only in
            // its `CSTAT`: 100 and 99 pass in silence, 0 and 302 bring the notice. The counter
            // gives each note its own number.
            executar(QStringLiteral("INSERT INTO NF (MOD, SERIE, NNF, CSTAT) VALUES (65, '1', '%1', %2)")
                         .arg(++notas)
                         .arg(c.cstat));
            fiscal.ID_NF = inteiro(QStringLiteral("SELECT MAX(ID) FROM NF"));
            return true;
        };
        dialogos().avisos.clear();
        auto f = janela("5");
        f->EmitirExecute(c.escolha);
        f->RegistrarPagamentoExecute();
        f->FecharVendaExecute();
        EXPECT_TRUE(f->VendaFinalizada);
        const QStringList ditos = dialogos().avisos;
        // Only the last message is compared, since the engine may have spoken before it. `value()`
        // gives an empty text when there were no messages, so the check fails without reading
        // outside the list. In the silent cases other messages are allowed, but none saying "foi
        // registrada".
        if (*c.aviso)
            EXPECT_EQ(ditos.value(ditos.size() - 1).toStdString(),
                      QString::fromUtf8(c.aviso)
                          .arg(inteiro(QStringLiteral("SELECT MAX(ID) FROM VENDAS")))
                          .toStdString());
        else
            EXPECT_TRUE(ditos.filter(QStringLiteral("foi registrada")).isEmpty())
                << ditos.join(u'|').toStdString();
    }
    TFormFinalizaVenda::AbrirEditorNF = antes;
}

// Enter passing through the emission choice after the last payment reaches "F12 - Fechar Venda", never
// "F4 - Excluir Pagamento" (a second Enter deleted the payment). The keyboard's road goes type, form,
// brand, count, value, identification, F3, the grids, the booklet, the choice and F12; the buttons that
// throw typing away (F2, F4, F5) answer their keys and clicks only. Run under a real X server too.
TEST_F(FinalizaVenda, EnterNaEmissaoChegaAoF12SemExcluirPagamento) {
    auto f = janela("30");
    QApplication::setActiveWindow(f.get());
    // Without an active window there is no focus widget, and the focus checks below would have
    // nothing to look at.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    EXPECT_EQ(QApplication::focusWidget(), f->ComboBoxTipoVenda) << "the keyboard starts at the sale type";
    auto* excluir = f->findChild<QPushButton*>(QStringLiteral("btnExcluirPagamento"));
    auto* limpar = f->findChild<QPushButton*>(QStringLiteral("btnLimparParcelas"));
    auto* limpaCliente = f->findChild<QPushButton*>(QStringLiteral("btnLimpaCliente"));
    auto* registrar = f->findChild<QPushButton*>(QStringLiteral("btnRegistrarPagamento"));
    auto* busca = f->findChild<QPushButton*>(QStringLiteral("btnBuscaCliente"));
    ASSERT_TRUE(excluir && limpar && limpaCliente && registrar && busca);
    // Follows the focus chain from the sale type until it comes round again, keeping only the
    // widgets Tab can reach inside this window.
    QList<QWidget*> caminho;
    for (QWidget* w = f->ComboBoxTipoVenda->nextInFocusChain(); w != f->ComboBoxTipoVenda;
         w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->window() == f.get())
            caminho << w;
    for (QWidget* destrutivo :
         {static_cast<QWidget*>(excluir), static_cast<QWidget*>(limpar), static_cast<QWidget*>(limpaCliente)})
        EXPECT_FALSE(caminho.contains(destrutivo)) << destrutivo->objectName().toStdString();
    // The expected road after the sale type. The customer search comes last because the chain is
    // circular and it stands just before the starting point.
    QList<QWidget*> ordem = {
        f->ComboBoxFormaPagamento, f->ComboBoxCartoes, f->ComboBoxNParcelas, f->EditValor,
        f->EditIdentificacao,      registrar,          f->DBGridPagamentos,  f->DBGridParcelas,
        f->CheckBoxGerarCarne};
    for (QAbstractButton* r : f->RadioGroupEmitir->buttons())
        ordem << r;
    ordem << f->btnFecharVenda << busca;
    // Reduces the road to the listed widgets, so others in between are tolerated, but a listed one
    // that is missing or out of place makes the comparison fail.
    QList<QWidget*> vistos;
    for (QWidget* w : caminho)
        if (ordem.contains(w))
            vistos << w;
    EXPECT_EQ(vistos, ordem);

    f->RegistrarPagamentoExecute();
    ASSERT_EQ(f->BufPagamentos.RecordCount(), 1);
    // The delete button has to be usable at this point; disabled, it could not take Enter and the
    // test would prove nothing.
    ASSERT_TRUE(excluir->isEnabled());
    // The group's button numbers are the emission choices, so button 2 is the NFC-e.
    QAbstractButton* nfc = f->RadioGroupEmitir->button(2);
    nfc->setFocus(Qt::TabFocusReason);
    QTest::keyClick(nfc, Qt::Key_Space);
    EXPECT_EQ(f->Emissao(), 2);
    // Enter moves on field by field (through the last choice, when F9 is not it) up to F12.
    for (int i = 0; i < 3 && qobject_cast<QRadioButton*>(QApplication::focusWidget()); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f->btnFecharVenda);
    // Enter must move the focus without changing the choice or touching the payment already
    // registered.
    EXPECT_EQ(f->Emissao(), 2);
    EXPECT_EQ(f->BufPagamentos.RecordCount(), 1);
}

// F11 takes the keyboard to the sale type; the payments show Brazilian money.
TEST_F(FinalizaVenda, F11TipoDeVendaEValoresEmReais) {
    auto f = janela("100,91");
    QApplication::setActiveWindow(f.get());
    f->EditIdentificacao->setFocus();
    QTest::keyClick(f.get(), Qt::Key_F11);
    EXPECT_EQ(QApplication::focusWidget(), f->ComboBoxTipoVenda);
    // 50,91 of 100,91 leaves exactly 50,00, so both labels show cents handled without drift.
    f->EditValor->setText(QStringLiteral("50,91"));
    f->EditValorExit();
    f->RegistrarPagamentoExecute();
    const QModelIndex valor = f->DBGridPagamentos->model()->index(0, 4);
    EXPECT_EQ(valor.data().toString(), QStringLiteral("R$ 50,91"));
    EXPECT_EQ(f->LabelRestante->text(), QStringLiteral("R$ 50,00"));
}

// 0,750 kg at 45,50 less 10 %: the checkout, the finishing window, the stored sale and the instalments all
// see the same total, and no cent is left without an instalment.
TEST_F(FinalizaVenda, UmCentavoSoDaLinha) {
    // 0,750 × 45,50 is 34,125, and 10 % off the unrounded amount gives 30,7125, or 30,71. The
    // expected 30,72 is what comes out when the line is rounded to 34,13 first and a discount of
    // 3,41 is taken off. One cent of difference between any two places would show up here.
    abrirCaixa();
    aberto = true;
    novoProduto(QStringLiteral("1"), C("45,5"), false, QString(), C("10"));
    const int cliente = novoCliente(QStringLiteral("JOANA"));
    TFormCaixa c;
    c.show();
    c.LabelQTD->setText(QStringLiteral("0,7500"));
    c.EditCBarras->setText(QStringLiteral("1"));
    c.InsereItemExecute();
    // The discount applies to the selected line, so the line is selected before the dialog is
    // opened.
    c.SelecionarLinha(0);
    // The discount dialog and the finishing window go through the same hook. This version serves
    // the discount and is replaced before the sale is closed.
    TFormCaixa::ExecutarModal = [](QDialog* d) {
        auto* f = qobject_cast<TFormDescAcres*>(d);
        if (!f)
            return 0;
        f->Forma = caixa::TForma::tfPorcentagem;
        f->EditValor->setText(QStringLiteral("10"));
        f->btnAdicionarClick();
        return 1;
    };
    c.DescontoExecute();
    EXPECT_EQ(c.LabelTotalVenda->text(), QStringLiteral("R$ 30,72"));
    TFormFinalizaVenda::BuscarCliente = [cliente](QWidget*) { return cliente; };
    Currency totalDaJanela;
    TFormCaixa::ExecutarModal = [&](QDialog* d) {
        auto* f = qobject_cast<TFormFinalizaVenda*>(d);
        f->show();
        f->BuscaClienteExecute(false);
        escolher(f->ComboBoxTipoVenda, QStringLiteral("PARCELADA"));
        f->ComboBoxTipoVendaChange();
        f->ComboBoxNParcelas->setCurrentIndex(2);
        // Copied while the window is open, to be compared with the checkout's total after it has
        // closed.
        totalDaJanela = f->Total;
        dialogos().respostasEntrada << QVariant::fromValue(TDateTime(QDateToDateTime(QDate(2026, 2, 10))));
        f->RegistrarPagamentoExecute();
        f->FecharVendaExecute();
        return 1;
    };
    c.FecharVendaExecute();
    EXPECT_EQ(totalDaJanela, C("30,72"));
    const int venda = inteiro(QStringLiteral("SELECT ID FROM VENDAS"));
    EXPECT_EQ(moeda(QStringLiteral("SELECT SUM(TOTAL) FROM VENDA_ITENS")), C("30,72"));
    EXPECT_EQ(moeda(QStringLiteral("SELECT SUM(VALOR) FROM PARCELAS")), C("30,72"));
    TVenda v;
    TMemDataset parcelas;
    v.ListarParcelas(parcelas, venda, QDateTimeToDateTime(relogio.agora()), Currency(), Currency(), true, 0);
    // `ListarParcelas` also fills the sale's totals. A remainder of zero means the three
    // instalments, 10,24 each, cover the whole 30,72.
    EXPECT_EQ(v.TotalVenda - v.TotalPago - v.TotalParcelas, Currency()) << "no \"Valor Sem Parcela\"";
    EXPECT_EQ(inteiro(QStringLiteral("SELECT ID_TIPO_VENDA FROM VENDAS")), 2);
    // After the sale the code box is empty and the next scan works.
    EXPECT_EQ(c.EditCBarras->text(), QString());
    c.EditCBarras->setText(QStringLiteral("1"));
    c.InsereItemExecute();
    EXPECT_EQ(c.BufCaixa().RecordCount(), 1);
}

} // namespace
