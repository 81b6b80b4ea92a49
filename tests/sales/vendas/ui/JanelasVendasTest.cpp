// The stored-sale windows offscreen over a real embedded database, driven through their buttons with the
// dialogs and pickers answered by the test.
#include "app/relatorios/ApoioRelatorios.h"
#include "app/ui/ApoioJanelas.h"
#include "app/ui/Calculadora.h"
#include "devices/posprinter/KdImpTerm.h"
#include "platform/dfeutil/McException.h"
#include "platform/report/Relatorio.h"
#include "sales/RegrasCaixa.h"
#include "sales/financeiro/ui/ApoioFinanceiroUI.h"
#include "sales/vendas/ui/ApoioVendasUI.h"
#include "sales/vendas/ui/UnitPagamentos.h"
#include "sales/vendas/ui/UnitParcelas.h"
#include "sales/vendas/ui/UnitParcelasVencidas.h"
#include "sales/vendas/ui/UnitVendas.h"
#include "sales/vendas/ui/UnitVendasItens.h"
#include "shell/Nucleo.h"
#include "shell/ServicosPrincipal.h"
#include "tests/platform/report/FerramentasPdf.h"
#include "tests/sales/BancoVendas.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextoCabe.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

using namespace testsupport;

class JanelasVendas : public BancoVendas {
  protected:
    JanelasVendas() {
        definirItens(itens);
        definirPagamentos(pagamentos);
        definirParcelas(parcelas);
        abrirCaixa();
        cliente = novoCliente(QStringLiteral("MARIA"));
        produto = novoProduto(QStringLiteral("7"), C("10"), false, QString(), C("100"));
        vendasui::MostrarModal = [](QDialog&) {};
    }
    // The doors as the windows left them, put back after each test.
    const decltype(vendasui::EscolherProduto) m_produto = vendasui::EscolherProduto;
    const decltype(vendasui::PedirDescAcres) m_descAcres = vendasui::PedirDescAcres;
    const decltype(TFormVendas::ReimprimirNF) m_reimprimir = TFormVendas::ReimprimirNF;
    ~JanelasVendas() override {
        vendasui::MostrarModal = [](QDialog& j) { j.exec(); };
        vendasui::EscolherProduto = m_produto;
        vendasui::PedirDescAcres = m_descAcres;
        TFormVendas::ReimprimirNF = m_reimprimir;
        kdrel::Visualizar = [](relatorio::Relatorio& r, QWidget* pai) { r.visualizar(pai); };
    }
    TDateTime hoje() const { return std::floor(QDateTimeToDateTime(relogio.agora())); }
    // A sale of qtd units at 10,00 paid with `pago` (card when forma 3), or in instalments of the given
    // values due from `dias` days on, one a month.
    int venda(int idCliente, const char* qtd, const char* pago, std::vector<const char*> parc = {},
              int dias = 30, int forma = 1) {
        itens.Clear();
        pagamentos.Clear();
        parcelas.Clear();
        item(itens, produto, QStringLiteral("PRODUTO"), C("10"), C(qtd));
        if (*pago)
            pagamento(pagamentos, forma, C(pago));
        int n = 0;
        for (const char* v : parc) {
            parcela(parcelas, QStringLiteral("%1").arg(n + 1), C(v), hoje() + dias + 30 * n);
            ++n;
        }
        TVenda v;
        v.ID_Cliente = idCliente;
        EXPECT_TRUE(v.Inserir(itens, pagamentos, parcelas, false));
        return v.ID_Venda;
    }
    // The next preview goes to a PDF file instead.
    static void capturarPdf(const QString& arquivo) {
        QFile::remove(arquivo);
        kdrel::Visualizar = [arquivo](relatorio::Relatorio& r, QWidget*) { r.salvarPdf(arquivo); };
    }
    static QString pdf(const QString& nome) { return artifactsDir(QStringLiteral("pdf")) + u'/' + nome; }
    static void guardarRecibo(const QString& nome, const QByteArray& bytes) {
        QFile f(artifactsDir(QStringLiteral("escpos")) + u'/' + nome + QStringLiteral(".bin"));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(bytes);
    }
    TMemDataset itens, pagamentos, parcelas;
    int cliente = 0, produto = 0;
};

TEST_F(JanelasVendas, ListaDoMesFiltrosETotais) {
    venda(1, "1", "10");
    venda(cliente, "3", "", {"30"});
    TFormVendas j;
    ASSERT_TRUE(j.Permitido());
    EXPECT_EQ(j.dtpInicio->date(), QDate(2026, 3, 1));
    EXPECT_EQ(j.dtpFim->date(), QDate(2026, 3, 31));
    EXPECT_EQ(j.QtdVendas(), 2);
    EXPECT_EQ(j.LabelTotalVendas->text(), QStringLiteral("R$ 40,00"));
    EXPECT_EQ(j.LabelPago->text(), QStringLiteral("R$ 10,00"));
    EXPECT_EQ(j.LabelRestante->text(), QStringLiteral("R$ 30,00"));
    EXPECT_EQ(j.LabelQTDVendas->text(), QStringLiteral("2 vendas encontradas"));
    j.RadioGroupSituacao->button(1)->click();
    EXPECT_EQ(j.QtdVendas(), 1);
    // Choosing a client switches to "Pendente" from the client's oldest unpaid sale.
    j.RadioGroupSituacao->button(0)->click();
    j.DefinirCliente(cliente);
    EXPECT_TRUE(j.RadioGroupSituacao->button(2)->isChecked());
    EXPECT_EQ(j.QtdVendas(), 1);
    EXPECT_TRUE(j.LabelCliente->text().startsWith(QStringLiteral("Cliente Nº: %1 - MARIA").arg(cliente)));
    // An unknown client falls back to all clients.
    j.DefinirCliente(999);
    EXPECT_EQ(j.LabelCliente->text(), QStringLiteral("Todos Clientes"));
    // A later start than end lists nothing.
    j.btnLimpaCliente->click();
    j.dtpInicio->setDate(QDate(2026, 4, 2));
    j.btnFiltroPeriodo->click();
    EXPECT_EQ(j.QtdVendas(), 0);
    EXPECT_EQ(j.LabelTotalVendas->text(), QStringLiteral("R$ 0,00"));
    EXPECT_FALSE(j.btnItens->isEnabled());
    EXPECT_FALSE(j.btnExcluirVenda->isEnabled());
}

TEST_F(JanelasVendas, ExcluirComMotivoENotas) {
    const int id = venda(1, "2", "20");
    TFormVendas j;
    ASSERT_EQ(j.QtdVendas(), 1);
    ASSERT_TRUE(j.btnExcluirVenda->isEnabled());
    dialogos().respostasEntrada = {QStringLiteral("ERRO DO OPERADOR")};
    j.btnExcluirVenda->click();
    EXPECT_EQ(dialogos().entradas.value(0).titulo, QStringLiteral("Exclusão de Venda"));
    EXPECT_EQ(dialogos().avisos.value(0), QStringLiteral("Venda excluída com sucesso!"));
    EXPECT_EQ(moeda(QStringLiteral("SELECT ESTOQUE FROM PRODUTOS WHERE ID = %1").arg(produto)), C("100"));
    EXPECT_EQ(j.QtdVendas(), 0);
    j.CheckBoxAtivas->setChecked(false);
    EXPECT_EQ(j.btnExcluirVenda->text(), QStringLiteral("Restaurar Venda"));
    EXPECT_EQ(j.QtdVendas(), 1);
    dialogos().respostasEntrada = {QStringLiteral("VOLTOU")};
    j.btnExcluirVenda->click();
    EXPECT_EQ(dialogos().avisos.value(1), QStringLiteral("Venda restaurada com sucesso!"));
    EXPECT_EQ(moeda(QStringLiteral("SELECT ESTOQUE FROM PRODUTOS WHERE ID = %1").arg(produto)), C("98"));

    // A sale of type 4 is refused for an NFC-e; a sale with a note reprints it instead of building one.
    j.CheckBoxAtivas->setChecked(true);
    executar(QStringLiteral("UPDATE VENDAS SET ID_TIPO_VENDA = 4 WHERE ID = %1").arg(id));
    j.CarregarDados(id);
    int criadas = 0, reimpressas = 0;
    const auto antes = TFormVendas::CriarNFdaVenda;
    TFormVendas::CriarNFdaVenda = [&](int, int, bool) { return ++criadas; };
    TFormVendas::ReimprimirNF = [&](int, int) { ++reimpressas; };
    j.btnGerarNFC65->click();
    EXPECT_EQ(dialogos().avisos.last(), QStringLiteral("Reveja o pagamento da venda!"));
    EXPECT_EQ(criadas, 0);
    executar(QStringLiteral("UPDATE VENDAS SET ID_TIPO_VENDA = 1 WHERE ID = %1").arg(id));
    j.CarregarDados(id);
    j.btnGerarNFC65->click();
    EXPECT_EQ(criadas, 1);
    executar(QStringLiteral("INSERT INTO NF (ID_VENDA) VALUES (%1)").arg(id));
    j.btnGerarNFC65->click();
    EXPECT_EQ(criadas, 1);
    EXPECT_EQ(reimpressas, 1);
    TFormVendas::CriarNFdaVenda = antes;

    // Search mode: a double click returns the sale.
    TFormVendas busca;
    busca.Busca = true;
    busca.DBGridDadosDblClick();
    EXPECT_EQ(busca.ID_Venda, id);
}

// The authority's reason of the sale's note, at the 255 characters its column holds, is read whole.
TEST_F(JanelasVendas, StatusDaNotaInteiro) {
    const int id = venda(1, "1", "10");
    const QString motivo =
        QString::fromUtf8("Rejeição: Duplicidade de NF-e, com diferença na Chave de Acesso "
                          "[chNFe: 35260312345678000195650010000000011000000011][nRec: 351000000000001] "
                          "Informe o motivo da emissão em contingência e a data e hora de entrada nela")
            .repeated(2)
            .left(255);
    executar(QStringLiteral("INSERT INTO NF (ID_VENDA, XMOTIVO) VALUES (%1, '%2')").arg(id).arg(motivo));
    TFormVendas j;
    j.show();
    ASSERT_EQ(j.QtdVendas(), 1);
    EXPECT_EQ(j.LabelStatus->text(), QStringLiteral("Status: ") + motivo);
    EXPECT_TRUE(RotuloMostraTudo(j.LabelStatus));
    EXPECT_TRUE(RotuloMostraTudo(j.LabelQTDVendas));
}

TEST_F(JanelasVendas, ImprimirListadasEDetalhada) {
    venda(cliente, "2", "20");
    executar(
        QStringLiteral("UPDATE CLIENTES SET LOGRADOURO = 'RUA DAS FLORES', NUMERO = '12', BAIRRO = 'CENTRO' "
                       "WHERE ID = %1")
            .arg(cliente));
    config().SetFantasiaEmissor(QStringLiteral("LOJA TESTE"));
    TFormVendas j;
    struct Caso {
        int opcao;
        const char* arquivo;
        QStringList textos;
    };
    const Caso casos[] = {
        {0, "vendas-listadas.pdf", {QStringLiteral("MARIA"), QStringLiteral("20,00")}},
        {1, "vendas-listadas-detalhadas.pdf", {QStringLiteral("PRODUTO"), QStringLiteral("MARIA")}},
        {2, "venda-detalhada.pdf", {QStringLiteral("LOJA TESTE"), QStringLiteral("DINHEIRO")}},
        {4, "venda-detalhada-02.pdf", {QStringLiteral("RUA DAS FLORES"), QStringLiteral("LOJA TESTE")}}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.arquivo);
        const QString arquivo = pdf(QString::fromLatin1(c.arquivo));
        capturarPdf(arquivo);
        dialogos().respostasEntrada = {c.opcao};
        j.btnImprimir->click();
        const QString texto = testerelatorio::TextoPdf(arquivo);
        for (const QString& t : c.textos)
            EXPECT_TRUE(texto.contains(t)) << t.toStdString() << "\n" << texto.toStdString();
    }
    // Cancelled: nothing printed.
    const QString nada = pdf(QStringLiteral("vendas-cancelado.pdf"));
    capturarPdf(nada);
    dialogos().respostasEntrada = {DialogosGravados::Fechar()};
    j.btnImprimir->click();
    EXPECT_FALSE(QFile::exists(nada));
}

TEST_F(JanelasVendas, ItensQuantidadeEAcrescimo) {
    const int id = venda(1, "4", "40");
    TFormVendasItens j;
    j.ID_Venda = id;
    j.IDCliente = 1;
    j.show();
    EXPECT_EQ(j.LabelTotalVendas->text(), QStringLiteral("R$ 40,00"));
    int escolhas = 0;
    vendasui::EscolherProduto = [&](QWidget*) {
        ++escolhas;
        return vendasui::TProdutoEscolhido{};
    };
    struct Caso {
        const char* qtd;
        int escolhas;
        QString aviso;
    };
    const Caso casos[] = {
        {"abc", 0, QStringLiteral("QTD inválido!")},
        {"600", 1, QStringLiteral("Atenção!\rQuantidade acima de 500 selecionada!")},
        {"7000", 2, QStringLiteral("Atenção!\rQuantidade acima de 500 selecionada!")},
        {"7000,0001", 2,
         QStringLiteral("Por motivo de segurança, não é permitido inserir quandidade acima de 7.000 "
                        "(sete mil)!")}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.qtd);
        dialogos().avisos.clear();
        j.EditQTD->setText(QString::fromLatin1(c.qtd));
        j.btnAcrescentarItem->click();
        EXPECT_EQ(escolhas, c.escolhas);
        EXPECT_EQ(dialogos().avisos.value(dialogos().avisos.size() - 1), c.aviso);
    }
    // Returning more than the item holds is refused before any question.
    dialogos().avisos.clear();
    j.EditQTD->setText(QStringLiteral("5"));
    j.btnDevolverItem->click();
    EXPECT_EQ(dialogos().avisos.value(0),
              QStringLiteral("Não é possivel se devolmer mais do que a quantidade atual!"));
    EXPECT_TRUE(dialogos().perguntas.isEmpty());

    // Surcharge of 10,00 on the total of 4 units of a product now sold at 5,00: unit value 7,50.
    executar(QStringLiteral("UPDATE PRODUTOS SET VENDA = 5 WHERE ID = %1").arg(produto));
    vendasui::PedirDescAcres = [](QWidget*, bool) {
        return vendasui::TDescAcresEscolhido{true, caixa::TForma::tfTotal, C("10")};
    };
    j.EditQTD->setText(QStringLiteral("3"));
    j.btnAcrescimo->click();
    EXPECT_EQ(moeda(QStringLiteral("SELECT VALOR FROM VENDA_ITENS WHERE ID_VENDA = %1").arg(id)), C("7,5"));
    EXPECT_EQ(j.LabelTotalVendas->text(), QStringLiteral("R$ 30,00"));
    // A surcharge or a discount leaves the quantity typed; the quantity column shows four decimals.
    EXPECT_EQ(j.EditQTD->text(), QStringLiteral("3"));
    j.btnDesconto->click();
    EXPECT_EQ(j.EditQTD->text(), QStringLiteral("3"));
    EXPECT_EQ(j.DBGridDados->model()->index(0, ColunaDe(j.BufDados, QStringLiteral("QTD"))).data().toString(),
              QStringLiteral("4,0000"));
}

// Quantities are positive in the window and in the record; a database error in the middle of a change
// leaves the window enabled and showing what is stored.
TEST_F(JanelasVendas, ItensSemQuantidadeNegativaEUsaveisAposErroDoBanco) {
    const int id = venda(1, "4", "40");
    TFormVendasItens j;
    j.ID_Venda = id;
    j.IDCliente = 1;
    j.show();
    int escolhas = 0;
    vendasui::EscolherProduto = [&](QWidget*) {
        ++escolhas;
        return vendasui::TProdutoEscolhido{produto, QStringLiteral("PRODUTO"), C("10")};
    };
    // The minus key does not reach the box.
    j.EditQTD->clear();
    QTest::keyClicks(j.EditQTD, QStringLiteral("-2"));
    EXPECT_EQ(j.EditQTD->text(), QStringLiteral("2"));
    for (const char* q : {"-2", "0"}) {
        SCOPED_TRACE(q);
        dialogos().avisos.clear();
        j.EditQTD->setText(QString::fromLatin1(q));
        j.btnAcrescentarItem->click();
        j.EditQTD->setText(QString::fromLatin1(q));
        j.btnDevolverItem->click();
        EXPECT_EQ(escolhas, 0);
        EXPECT_EQ(dialogos().avisos, QStringList(2, caixa::MensagemQuantidadeInvalida()));
        EXPECT_TRUE(dialogos().perguntas.isEmpty());
    }
    // The record refuses too, whoever calls it: no item grows and no stock falls.
    const int item = inteiro(QStringLiteral("SELECT ID FROM VENDA_ITENS WHERE ID_VENDA = %1").arg(id));
    dialogos().avisos.clear();
    EXPECT_FALSE(TVenda().DevolverItem(id, item, produto, QStringLiteral("PRODUTO"), C("-3")));
    EXPECT_EQ(dialogos().avisos.value(0), caixa::MensagemQuantidadeInvalida());
    EXPECT_THROW(
        TVenda().InserirItem(id, produto, QStringLiteral("PRODUTO"), C("10"), C("-3"), Currency(), true),
        std::exception);
    EXPECT_EQ(moeda(QStringLiteral("SELECT SUM(QTD) FROM VENDA_ITENS WHERE ID_VENDA = %1").arg(id)), C("4"));
    EXPECT_EQ(moeda(QStringLiteral("SELECT ESTOQUE FROM PRODUTOS WHERE ID = %1").arg(produto)), C("96"));

    // Forced database errors: a discount that cannot be stored, an item that cannot be inserted.
    executar(QStringLiteral("CREATE EXCEPTION E_TESTE_ITENS 'itens travados'"));
    executar(QStringLiteral("CREATE TRIGGER T_TESTE_ITENS FOR VENDA_ITENS BEFORE INSERT OR UPDATE AS BEGIN "
                            "EXCEPTION E_TESTE_ITENS; "
                            "END"));
    vendasui::PedirDescAcres = [](QWidget*, bool) {
        return vendasui::TDescAcresEscolhido{true, caixa::TForma::tfTotal, C("5")};
    };
    EXPECT_ANY_THROW(j.btnDescontoClick());
    EXPECT_TRUE(j.isEnabled());
    EXPECT_EQ(j.LabelTotalVendas->text(), QStringLiteral("R$ 40,00"));
    EXPECT_EQ(j.LabelQTDItens->text(), QStringLiteral("QTD Itens: 1"));
    j.EditQTD->setText(QStringLiteral("2"));
    dialogos().respostas << true;
    EXPECT_ANY_THROW(j.btnAcrescentarItemClick());
    EXPECT_TRUE(j.isEnabled());
    EXPECT_EQ(j.EditQTD->text(), QStringLiteral("1"));
    EXPECT_EQ(j.LabelQTDItens->text(), QStringLiteral("QTD Itens: 1"));
    // Once the database takes changes again the same window goes on working.
    executar(QStringLiteral("DROP TRIGGER T_TESTE_ITENS"));
    dialogos().respostas << true;
    j.EditQTD->setText(QStringLiteral("2"));
    j.btnAcrescentarItemClick();
    EXPECT_EQ(j.LabelQTDItens->text(), QStringLiteral("QTD Itens: 2"));
}

// The instalments window reads again whenever it becomes active, and with nothing selected the payment
// form goes back to the first one with no card brand left behind.
TEST_F(JanelasVendas, ParcelasRecarregamAoAtivarEFormaSemCartao) {
    const int id = venda(cliente, "10", "", {"60"});
    TFormParcelas j;
    j.ID_Venda = id;
    j.ID_Cliente = cliente;
    j.show();
    EXPECT_EQ(j.QtdParcelas(), 1);
    EXPECT_EQ(j.ValorSemParcelas(), C("40"));
    // Another window stores an instalment meanwhile.
    TVenda().InserirParcela(id, cliente, QStringLiteral("02/02"), C("40"), hoje() + 60, true);
    QEvent ativar(QEvent::WindowActivate);
    QApplication::sendEvent(&j, &ativar);
    EXPECT_EQ(j.QtdParcelas(), 2);
    EXPECT_EQ(j.ValorSemParcelas(), Currency());
    EXPECT_EQ(j.LabelValorSemParcelas->text(), QStringLiteral("R$ 0,00"));

    // A card form chosen while rows were marked; the marks go with a reload.
    j.MarcarLinha(0);
    const int cartao = j.ComboBoxFormaPagamento->findData(TVenda::kFormaCartaoCredito);
    ASSERT_GT(cartao, 0);
    j.ComboBoxFormaPagamento->setCurrentIndex(cartao);
    EXPECT_TRUE(j.ComboBoxCartoes->isEnabled());
    j.CarregarDados(0);
    EXPECT_EQ(j.ComboBoxFormaPagamento->currentIndex(), 0);
    EXPECT_FALSE(j.ComboBoxCartoes->isEnabled());
    EXPECT_EQ(j.ComboBoxCartoes->currentIndex(), -1);
}

TEST_F(JanelasVendas, ParcelasCriarEReceber) {
    const int id = venda(cliente, "10", "");
    config().SetImprimeRecebimento(true);
    TFormParcelas j;
    j.ID_Venda = id;
    j.ID_Cliente = cliente;
    j.show();
    EXPECT_EQ(j.ValorSemParcelas(), C("100"));
    EXPECT_TRUE(j.btnCriarParcelas->isEnabled());
    // 61 is refused and nothing more is asked.
    dialogos().respostasEntrada = {61};
    j.btnCriarParcelas->click();
    EXPECT_EQ(dialogos().avisos.value(0), QStringLiteral("O número de parcelas não pode ser maior que 60!"));
    EXPECT_EQ(dialogos().entradas.size(), 1);
    dialogos().respostasEntrada = {3, QVariant::fromValue(TDateTime(hoje() + 10))};
    j.btnCriarParcelas->click();
    EXPECT_EQ(j.QtdParcelas(), 3);
    EXPECT_EQ(coluna(QStringLiteral("SELECT DESCR || '=' || CAST(VALOR AS NUMERIC(15,2)) FROM PARCELAS WHERE "
                                    "ID_VENDA = %1 ORDER BY VENCIMENTO")
                         .arg(id)),
              (QStringList{QStringLiteral("01/03=33.33"), QStringLiteral("02/03=33.33"),
                           QStringLiteral("03/03=33.34")}));
    EXPECT_FALSE(j.btnReceberParcelasSelecionadas->isEnabled());
    j.MarcarLinha(0);
    EXPECT_TRUE(j.btnReceberParcelasSelecionadas->isEnabled());
    EXPECT_EQ(j.EditRecebido->text(), QStringLiteral("33,33"));
    j.EditRecebido->setText(QStringLiteral("40,00"));
    EXPECT_EQ(j.Troco(), C("6,67"));
    EXPECT_EQ(j.LabelTroco->text(), QStringLiteral("R$ 6,67"));
    // The identification is stored as typed, its blanks too.
    j.EditIdentificacao->setText(QStringLiteral(" PIX 123 "));
    j.btnReceberParcelasSelecionadas->click();
    EXPECT_EQ(
        valor(QStringLiteral("SELECT CAST(VALOR AS NUMERIC(15,2)) || ';' || CAST(TROCO AS NUMERIC(15,2)) "
                             "|| ';[' || DESCR || ']' FROM PAGAMENTOS WHERE ID_VENDA = %1")
                  .arg(id)),
        QStringLiteral("33.33;6.67;[ PIX 123 ]"));
    EXPECT_EQ(j.QtdParcelas(), 3);
    // The total column: the settled instalment (the current row) in green with white letters, one still
    // owed in light red with black letters.
    auto cor = [&](int linha, int papel) {
        return j.DBGridDados->model()
            ->index(linha, ColunaDe(j.BufDados, QStringLiteral("TOTAL")))
            .data(papel)
            .value<QColor>();
    };
    ASSERT_EQ(j.DBGridDados->currentIndex().row(), 0);
    EXPECT_EQ(cor(0, Qt::BackgroundRole), QColor(0, 128, 0));
    EXPECT_EQ(cor(0, Qt::ForegroundRole), QColor(Qt::white));
    EXPECT_EQ(cor(1, Qt::BackgroundRole), QColor(245, 169, 169));
    EXPECT_EQ(cor(1, Qt::ForegroundRole), QColor(Qt::black));
    // What the grid paints on the selected row is the model's colour, not the style's highlight.
    const QModelIndex totalAtual =
        j.DBGridDados->model()->index(0, ColunaDe(j.BufDados, QStringLiteral("TOTAL")));
    ASSERT_TRUE(j.DBGridDados->selectionModel()->isSelected(totalAtual));
    j.DBGridDados->scrollTo(totalAtual);
    const QRect celula = j.DBGridDados->visualRect(totalAtual);
    const QImage pintado = j.DBGridDados->viewport()->grab().toImage();
    EXPECT_EQ(pintado.pixelColor(celula.left() + 3, celula.center().y()), QColor(0, 128, 0));
    guardarRecibo(QStringLiteral("recebimento-janela-parcelas"), impresso());
    EXPECT_TRUE(impresso().contains("Troco: R$ 6,67"));
    // Clicking the "X" title clears every mark.
    j.MarcarLinha(1);
    j.CarregarDados(0);
    EXPECT_FALSE(j.btnReceberParcelasSelecionadas->isEnabled());
}

TEST_F(JanelasVendas, PagamentosRegistrarEEstornar) {
    const int id = venda(1, "10", "60");
    TFormPagamentos j;
    j.ID_Venda = id;
    j.ID_Cliente = 1;
    j.show();
    EXPECT_EQ(j.LabelRestante->text(), QStringLiteral("R$ 40,00"));
    EXPECT_EQ(j.EditValor->text(), QStringLiteral("40,00"));
    EXPECT_TRUE(j.btnRegistrar->isEnabled());
    EXPECT_FALSE(j.btnEstornar->isEnabled());
    j.EditValor->setText(QStringLiteral("50,00"));
    j.btnRegistrar->click();
    EXPECT_EQ(j.LabelRestante->text(), QStringLiteral("R$ -10,00"));
    EXPECT_EQ(j.EditValor->text(), QStringLiteral("10,00"));
    EXPECT_FALSE(j.btnRegistrar->isEnabled());
    EXPECT_TRUE(j.btnEstornar->isEnabled());
    j.btnEstornar->click();
    EXPECT_EQ(j.LabelRestante->text(), QStringLiteral("R$ 0,00"));
    EXPECT_FALSE(j.btnRegistrar->isEnabled());
    EXPECT_FALSE(j.btnEstornar->isEnabled());
    EXPECT_EQ(moeda(QStringLiteral("SELECT MIN(VALOR) FROM PAGAMENTOS WHERE ID_VENDA = %1").arg(id)),
              C("-10"));
    // "Imprimir Cupom" asked for without a receipt printer says why nothing printed.
    config().SetImpressoraTermicaPadrao(QString());
    j.btnImprimirCupom->click();
    EXPECT_EQ(dialogos().avisos, QStringList{TKdImpTerm::AvisoSemImpressora});
    config().SetImpressoraTermicaPadrao(QStringLiteral("TERMICA"));

    // A sale with an open instalment is paid through the instalments window.
    const int p = venda(cliente, "10", "", {"100"});
    TFormPagamentos k;
    k.ID_Venda = p;
    k.ID_Cliente = cliente;
    k.show();
    k.btnRegistrar->click();
    EXPECT_EQ(dialogos().avisos.last(),
              QStringLiteral(
                  "Existem parcelas pendentes para essa venda!\rPara Efetuar o pagamento vá em parcelas!"));
}

// The payments window's calculator: its tape goes to MemCalc.txt; the value box keeps what it showed.
TEST_F(JanelasVendas, PagamentosCalculadoraSoGuardaAFita) {
    const int id = venda(1, "10", "60");
    TFormPagamentos j;
    j.ID_Venda = id;
    j.ID_Cliente = 1;
    j.show();
    TempDir pasta;
    DirGuard aqui(pasta.path());
    TFormCalculadora::ExecutarModal = [](TFormCalculadora* c) {
        for (QChar t : QStringLiteral("12,5x2="))
            c->Digitar(t);
        return int(QDialog::Accepted);
    };
    j.btnCalc->click();
    TFormCalculadora::ExecutarModal = nullptr;
    // The value to register stays the remaining one: the calculator only keeps its tape.
    EXPECT_EQ(j.EditValor->text(), QStringLiteral("40,00"));
    QFile fita(pasta.path() + QStringLiteral("/MemCalc.txt"));
    ASSERT_TRUE(fita.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(fita.readAll());
    EXPECT_TRUE(texto.contains(QStringLiteral("12,5000 x\n2,0000 =\n25,0000\n-------------------")))
        << texto.toStdString();
}

TEST_F(JanelasVendas, ParcelasVencidasReceberEImprimir) {
    config().SetCobrarAcrescimo(true);
    config().SetMulta(C("2"));
    config().SetJuros(C("2"));
    const int a = venda(cliente, "10", "", {"100"}, -15);
    venda(novoCliente(QStringLiteral("JOSE")), "10", "", {"100"}, -5);
    TFormParcelasVencidas j;
    EXPECT_EQ(j.dtpInicio->date(), DateToQDate(hoje() - 15));
    EXPECT_EQ(j.Encontradas(), 2);
    EXPECT_EQ(j.EditMulta->text(), QStringLiteral("2,00"));
    EXPECT_EQ(j.LabelTotalEncontrado->text(), QStringLiteral("R$ 205,33"));
    j.MarcarLinha(0);
    EXPECT_EQ(j.EditRecebido->text(), QStringLiteral("103,00"));
    j.btnReceberParcelasSelecionadas->click();
    EXPECT_EQ(j.Encontradas(), 1);
    // Paid in full on the day of the sale: the sale is settled as paid.
    EXPECT_EQ(valor(QStringLiteral("SELECT ID_TIPO_VENDA FROM VENDAS WHERE ID = %1").arg(a)),
              QStringLiteral("1"));
    // Without fine and interest the total is what is left.
    j.CheckBoxCobrarAcrescimo->setChecked(false);
    EXPECT_FALSE(config().CobrarAcrescimo());
    EXPECT_EQ(j.LabelTotalEncontrado->text(), QStringLiteral("R$ 100,00"));
    dialogos().avisos.clear();
    j.CheckBoxCobrarAcrescimo->setChecked(true);
    j.EditJuros->setText(QStringLiteral("101,00"));
    j.btnRecalcular->click();
    EXPECT_EQ(dialogos().avisos.value(0), QStringLiteral("Juros não pode ser maior que 100%"));

    const QString arquivo = pdf(QStringLiteral("parcelas-vencidas.pdf"));
    capturarPdf(arquivo);
    j.btnImprimir->click();
    const QString texto = testerelatorio::TextoPdf(arquivo);
    EXPECT_TRUE(texto.contains(QStringLiteral("Parcelas Vencidas"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("JOSE"))) << texto.toStdString();
}

// The change of a receipt (600,00 for 500,80) stays in sight after the list reloads, in the instalments of
// a sale and in the overdue instalments alike: the reload empties the received box, which showed "R$ 0,00".
TEST_F(JanelasVendas, TrocoDoRecebimentoFicaAposRecarregar) {
    const int daParcela = venda(cliente, "50,08", "", {"500,80"}, -5);
    const int daVencida = venda(novoCliente(QStringLiteral("JOSE")), "50,08", "", {"500,80"}, -5);
    TFormParcelas parcelas;
    parcelas.ID_Venda = daParcela;
    parcelas.ID_Cliente = cliente;
    TFormParcelasVencidas vencidas;
    const struct {
        const char* nome;
        int venda;
        QWidget* janela;
        std::function<void()> receber;
        QLabel* troco;
    } casos[] = {{"parcelas", daParcela, &parcelas,
                  [&] {
                      parcelas.MarcarLinha(0);
                      parcelas.EditRecebido->setText(QStringLiteral("600,00"));
                      parcelas.btnReceberParcelasSelecionadas->click();
                  },
                  parcelas.LabelTroco},
                 {"parcelas vencidas", daVencida, &vencidas,
                  [&] {
                      vencidas.CarregarDados(0);
                      ASSERT_EQ(vencidas.Encontradas(), 1);
                      vencidas.MarcarLinha(0);
                      vencidas.EditRecebido->setText(QStringLiteral("600,00"));
                      vencidas.btnReceberParcelasSelecionadas->click();
                  },
                  vencidas.LabelTroco}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        c.janela->show();
        c.receber();
        EXPECT_EQ(moeda(QStringLiteral("SELECT TROCO FROM PAGAMENTOS WHERE ID_VENDA = %1").arg(c.venda)),
                  C("99,20"));
        EXPECT_EQ(c.troco->text(), QStringLiteral("R$ 99,20"));
        c.janela->hide();
    }
}

// With nothing overdue the oldest open instalment falls due after today: the period starts today, never
// after its end.
TEST_F(JanelasVendas, ParcelasVencidasSemAtrasoNaoComecaDepoisDoFim) {
    venda(cliente, "10", "", {"100"}, 20);
    TFormParcelasVencidas j;
    EXPECT_EQ(j.dtpInicio->date(), DateToQDate(hoje()));
    EXPECT_LE(j.dtpInicio->date(), j.dtpFim->date());
    EXPECT_EQ(j.Encontradas(), 0);
}

// The sales list and the overdue instalments close the client id box after every load: a double click on
// its group opens it with the focus, letters never reach it, and the id typed filters the list.
TEST_F(JanelasVendas, DuploCliqueNoGrupoReabreOIDDoCliente) {
    TFormVendas vendas;
    TFormParcelasVencidas vencidas;
    const struct {
        const char* nome;
        QWidget* janela;
        QGroupBox* grupo;
        QLineEdit* edit;
        std::function<int()> filtro;
    } casos[] = {{"vendas", &vendas, vendas.GroupBoxIDCliente, vendas.EditIDCliente,
                  [&] { return vendas.ClienteFiltro(); }},
                 {"parcelas vencidas", &vencidas, vencidas.GroupBoxIDCliente, vencidas.EditIDCliente,
                  [&] { return vencidas.ClienteFiltro(); }}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        c.janela->show();
        c.janela->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(c.janela));
        ASSERT_FALSE(c.edit->isEnabled());
        QTest::mouseDClick(c.grupo, Qt::LeftButton, {}, QPoint(c.grupo->width() - 6, c.grupo->height() - 8));
        ASSERT_TRUE(c.edit->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), c.edit);
        c.edit->selectAll();
        QTest::keyClicks(c.edit, QStringLiteral("a%1b").arg(cliente));
        EXPECT_EQ(c.edit->text(), QString::number(cliente));
        QTest::keyClick(c.edit, Qt::Key_Return);
        EXPECT_EQ(c.filtro(), cliente);
        EXPECT_FALSE(c.edit->isEnabled());
        c.janela->hide();
    }
}

// The caption of a client at its longest (60 characters, a lettered CNPJ, the state) is read whole and covers
// no other control, in every window that names the client of a sale or of a filter.
TEST_F(JanelasVendas, ClienteMaisLongoInteiro) {
    const int longo =
        novoCliente(QStringLiteral("COMERCIO ATACADISTA DE GENEROS ALIMENTICIOS DO VALE LTDA ME"));
    executar(
        QStringLiteral("UPDATE CLIENTES SET CNPJ = '12ABC34501DE35', UF = 'SP' WHERE ID = %1").arg(longo));
    const int id = venda(longo, "3", "", {"30"});
    TFormVendas vendas;
    TFormParcelasVencidas vencidas;
    TFormParcelas parcelas;
    TFormPagamentos pagamentos;
    TFormVendasItens itens;
    parcelas.ID_Venda = pagamentos.ID_Venda = itens.ID_Venda = id;
    parcelas.ID_Cliente = pagamentos.ID_Cliente = itens.IDCliente = longo;
    // The filters take the client typed in their box.
    auto filtrar = [&](QLineEdit* edit) {
        return [edit, longo] {
            edit->setEnabled(true);
            edit->setText(QString::number(longo));
            QTest::keyClick(edit, Qt::Key_Return);
        };
    };
    const struct {
        const char* nome;
        QWidget* janela;
        QLabel* rotulo;
        std::function<void()> escolher;
    } casos[] = {{"vendas", &vendas, vendas.LabelCliente, filtrar(vendas.EditIDCliente)},
                 {"parcelas vencidas", &vencidas, vencidas.LabelCliente, filtrar(vencidas.EditIDCliente)},
                 {"parcelas", &parcelas, parcelas.LabelCliente, [] {}},
                 {"pagamentos", &pagamentos, pagamentos.LabelCliente, [] {}},
                 {"itens", &itens, itens.LabelCliente, [] {}}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        c.janela->show();
        c.escolher();
        EXPECT_TRUE(c.rotulo->text().endsWith(QStringLiteral("CNPJ: 12.ABC.345/01DE-35, UF: SP")))
            << c.rotulo->text().toStdString();
        EXPECT_TRUE(RotuloMostraTudo(c.rotulo));
        EXPECT_TRUE(c.janela->rect().contains(c.rotulo->geometry()));
        for (QWidget* w : c.janela->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w == c.rotulo || !w->isVisible())
                continue;
            EXPECT_FALSE(w->geometry().intersects(c.rotulo->geometry())) << w->objectName().toStdString();
        }
        c.janela->hide();
    }
}

// A fine or an interest rate that is no number is not read as 0: the reading raises.
TEST_F(JanelasVendas, MultaOuJurosQueNaoENumeroLevanta) {
    TFormParcelasVencidas j;
    for (QLineEdit* e : {j.EditMulta, j.EditJuros}) {
        SCOPED_TRACE(e->objectName().toStdString());
        const QString antes = e->text();
        e->setText(QStringLiteral("DOIS"));
        EXPECT_THROW(j.btnRecalcularClick(), EConvertError);
        EXPECT_THROW(j.CarregarDados(0), EConvertError);
        e->setText(antes);
    }
}

TEST_F(JanelasVendas, EntradasDaJanelaPrincipal) {
    TNucleo nucleo;
    TServicosPrincipal s = TServicosPrincipal::Padrao(nucleo);
    for (const char* classe : {"TFormVendas", "TFormParcelasVencidas"}) {
        ASSERT_TRUE(s.Janelas.contains(QString::fromLatin1(classe))) << classe;
        std::unique_ptr<QDialog> j(s.Janelas.value(QString::fromLatin1(classe))());
        EXPECT_EQ(QString::fromLatin1(j->metaObject()->className()), QString::fromLatin1(classe));
    }
    EXPECT_TRUE(bool(AbrirVendaFinanceiro));
}

} // namespace
