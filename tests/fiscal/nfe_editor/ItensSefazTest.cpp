// A note written by hand in the editor, header and items, saved by the header's own build, then issued
// and cancelled through the note list's buttons against the fake tax authority: the stored procNFe passes
// the official schema and xmlsec1, a refused cancellation leaves the note authorised, a registered one
// shows the note cancelled with its status colour.
#include "app/ui/ApoioJanelas.h"
#include "fiscal/nfe_editor/ui/UnitNF.h"
#include "fiscal/nfe_editor/ui/UnitNF_2.h"
#include "fiscal/nfe_editor/ui/UnitNF_ICMS.h"
#include "fiscal/nfe_editor/ui/UnitNF_Itens.h"
#include "tests/fiscal/nfe/BaseSefaz.h"
#include "tests/support/RelogioFalso.h"

#include <QAbstractItemModel>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace testenota;
using namespace testsupport::sefaz;

namespace {

class NotaDoEditor : public BaseSefaz {
  protected:
    void TearDown() override {
        janelas::MostrarModal = [](QDialog& j) { j.exec(); };
        TFormNF_Itens::Janelas = TJanelasItemNF();
        BaseSefaz::TearDown();
    }
    // Client 2 with an address in São Paulo, the sale CFOP, and products "1", "2" … of the rules at the
    // price, their NCM known; the item window without automation.
    void prepararEditor(const std::vector<Regra>& regras, const char* venda) {
        sql(QStringLiteral(
            "INSERT INTO CLIENTES (ID, RAZAO, CPF, LOGRADOURO, NUMERO, BAIRRO, COD_MUNIC, MUNICIPIO, "
            "UF, CEP) VALUES (2, 'JOSE DA SILVA', '12345678909', 'AV PAULISTA', '1000', 'BELA VISTA', "
            "3550308, 'SAO PAULO', 'SP', '01310100')"));
        sql(QStringLiteral("UPDATE OR INSERT INTO CFOP (COD, DESCR) VALUES (5102, 'VENDA') MATCHING (COD)"));
        for (size_t i = 0; i < regras.size(); ++i)
            produto(QString::number(i + 1), regras[i]);
        sql(QStringLiteral("UPDATE PRODUTOS SET VENDA = %1").arg(QLatin1String(venda)));
        sql(QStringLiteral("INSERT INTO NCM (COD, DESCR) SELECT DISTINCT NCM, 'NCM' FROM PRODUTOS"));
        config.SetCFOP_CST_Auto(false);
        config.SetPegarTribPorNCMCESTNFItens(false);
    }
    // A new NF-e of client 2 in the header editor, its item window opened (MostrarModal plays it).
    void abrirItens(TFormNF_2& nota) {
        banco.dialogos().respostas = {true};
        nota.Acao = 1;
        nota.Modelo = 55;
        ASSERT_TRUE(nota.Iniciar());
        nota.ID_Cliente = 2;
        nota.SalvarCliente();
        nota.MostrarCliente();
        nota.btnItensDaNota->click();
    }
};

// The colour painted on the status cell of the list's selected note.
QColor corDoStatus(TFormNF& l) {
    QTableView& g = *l.DBGridDados;
    int coluna = -1;
    for (int c = 0; c < g.model()->columnCount(); ++c)
        if (g.model()->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Status"))
            coluna = c;
    const QRect celula = g.visualRect(g.model()->index(g.currentIndex().row(), coluna));
    return g.viewport()->grab().toImage().pixelColor(celula.topLeft() + QPoint(2, 2));
}

// A refused cancellation: the reason, with no event document.
Resposta cancelamentoRecusado(const Pedido& p) {
    retorno::Evento e;
    e.chave = p.Campo(QStringLiteral("chNFe"));
    e.tpEvento = 110111;
    e.cStat = 501;
    e.xMotivo = QStringLiteral("Rejeição: Prazo de cancelamento superior ao previsto");
    Resposta r;
    r.retorno =
        retorno::RetEnvEvento(p.Campo(QStringLiteral("idLote")), 128,
                              QStringLiteral("Lote de Evento Processado"), 35, {retorno::RetEvento(e)});
    return r;
}

} // namespace

TEST_F(NotaDoEditor, NotaEscritaNoEditorEmitidaECanceladaPelaLista) {
    Regra r;
    r.icmsCst = 102;
    prepararEditor({r, r}, "12.5");

    // The item editor opened by the header gets two items: one product at 2 units, another with a
    // discount typed after the load.
    int itensAbertos = 0;
    janelas::MostrarModal = [&](QDialog& d) {
        auto* i = qobject_cast<TFormNF_Itens*>(&d);
        if (!i)
            return;
        ++itensAbertos;
        EXPECT_EQ(i->Modelo, 55);
        i->CarregaItens(0);
        auto novo = [&](const char* cprod, const char* qtd, const char* desconto) {
            i->btnNovo->click();
            i->EditCPROD->setText(QString::fromLatin1(cprod));
            i->EditQCOM->setText(QString::fromLatin1(qtd));
            i->EditCPRODExit();
            i->EditVDESC->setText(QString::fromLatin1(desconto));
            i->btnSalvar->click();
        };
        novo("1", "2", "0");
        novo("2", "1", "2,5");
        EXPECT_EQ(i->QtdItens(), 2);
    };

    TFormNF_2 nota;
    ASSERT_NO_FATAL_FAILURE(abrirItens(nota));
    ASSERT_EQ(itensAbertos, 1);
    // 25,00 + 12,50 - 2,50 paid in cash.
    EXPECT_EQ(nota.TotalNota, moeda("35"));
    nota.ComboBoxTipoPagamento->setCurrentIndex(nota.ComboBoxTipoPagamento->findData(1));
    nota.EditValor->setText(QStringLiteral("35,00"));
    nota.btnAdicionarPagamento->click();
    ASSERT_TRUE(nota.Salvar(true)) << banco.dialogos().avisos.join('\n').toStdString();
    const int idNF = nota.ID_NF;
    // The header's save built and stored the note without sending it.
    EXPECT_EQ(texto(QStringLiteral("SELECT CHAVE FROM NF WHERE ID = %1").arg(idNF)).size(), 44);
    EXPECT_TRUE(sefaz().pedidos(QStringLiteral("NFeAutorizacao4")).isEmpty());

    // Issued from the list.
    TFormNF l;
    l.resize(1200, 600);
    l.show();
    l.Listar(idNF);
    ASSERT_EQ(l.IdAtual(), idNF);
    l.btnTransmitir->click();
    EXPECT_TRUE(sefaz().erros().isEmpty()) << sefaz().erros().join('\n').toStdString();
    ASSERT_EQ(inteiro(QStringLiteral("SELECT CSTAT FROM NF WHERE ID = %1").arg(idNF)), 100)
        << texto(QStringLiteral("SELECT XMOTIVO FROM NF WHERE ID = %1").arg(idNF)).toStdString();
    EXPECT_EQ(l.IdAtual(), idNF);
    EXPECT_EQ(l.CStatAtual(), 100);
    const QString protocolo = texto(QStringLiteral("SELECT NPROT FROM NF WHERE ID = %1").arg(idNF));
    EXPECT_FALSE(protocolo.isEmpty());

    TFiscal e;
    e.ID_NF = idNF;
    e.Local = testsupport::artifactsDir(QStringLiteral("danfe"));
    e.ExportarNF();
    const QString arquivo = QDir(e.Local).filePath(e.CHAVE + QStringLiteral(".xml"));
    ASSERT_TRUE(QFile::exists(arquivo));
    const QString xml = QString::fromUtf8(testsupport::readFile(arquivo));
    EXPECT_EQ(xml.count(QStringLiteral("<det nItem=")), 2);
    const QString total = grupo(xml, QStringLiteral("ICMSTot"));
    EXPECT_EQ(valor(total, QStringLiteral("vProd")), QStringLiteral("37.50"));
    EXPECT_EQ(valor(total, QStringLiteral("vDesc")), QStringLiteral("2.50"));
    EXPECT_EQ(valor(total, QStringLiteral("vNF")), QStringLiteral("35.00"));
    conferirProcNFe(arquivo);

    // Cancelled from the list: the pause before reading the note back goes by a clock that does not
    // wait. A refused cancellation leaves the note authorised, green, with no event stored.
    const QString evento = QStringLiteral("NFeRecepcaoEvento4");
    const QString justificativa = QStringLiteral("Cliente desistiu da compra na loja");
    testsupport::RelogioFalso relogio(QDateTime::currentDateTime());
    sefaz().roteiro(evento, cancelamentoRecusado);
    banco.dialogos().respostasEntrada = {justificativa};
    l.btnCancelarNF->click();
    ASSERT_EQ(sefaz().pedidos(evento).size(), 1);
    EXPECT_EQ(relogio.esperas(), QList<int>({4000}));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT CSTAT FROM NF WHERE ID = %1").arg(idNF)), 100);
    EXPECT_EQ(texto(QStringLiteral("SELECT NPROT FROM NF WHERE ID = %1").arg(idNF)), protocolo);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF_EVENTOS WHERE ID_NF = %1").arg(idNF)), 0);
    EXPECT_EQ(l.CStatAtual(), 100);
    const QColor verde = corDoStatus(l);
    EXPECT_TRUE(verde == CoresStatusNF(100, false).first || verde == CoresStatusNF(100, true).first)
        << verde.name().toStdString();

    // Registered (135): the list reads the note back as cancelled and paints it red.
    sefaz().roteiro(evento, [this](const Pedido& p) { return sefaz().padrao(p); });
    banco.dialogos().respostasEntrada = {justificativa};
    l.btnCancelarNF->click();
    EXPECT_TRUE(sefaz().erros().isEmpty()) << sefaz().erros().join('\n').toStdString();
    ASSERT_EQ(sefaz().pedidos(evento).size(), 2);
    const Pedido pedido = sefaz().pedidos(evento).last();
    EXPECT_EQ(pedido.Campo(QStringLiteral("tpEvento")), QStringLiteral("110111"));
    EXPECT_EQ(pedido.Campo(QStringLiteral("nProt")), protocolo);
    EXPECT_EQ(pedido.Campo(QStringLiteral("xJust")), justificativa);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF_EVENTOS WHERE ID_NF = %1").arg(idNF)), 1);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT CSTAT FROM NF WHERE ID = %1").arg(idNF)), 101);
    EXPECT_EQ(l.IdAtual(), idNF);
    EXPECT_EQ(l.CStatAtual(), 101);
    EXPECT_EQ(l.LabelStatus->text(),
              QStringLiteral("Status: ") +
                  texto(QStringLiteral("SELECT XMOTIVO FROM NF WHERE ID = %1").arg(idNF)));
    const QColor vermelho = corDoStatus(l);
    EXPECT_TRUE(vermelho == CoresStatusNF(101, false).first || vermelho == CoresStatusNF(101, true).first)
        << vermelho.name().toStdString();
    l.grab().save(testsupport::artifactsDir(QStringLiteral("ui")) + QStringLiteral("/FormNF_Cancelada.png"));
    // A cancelled note is not cancelled again.
    banco.dialogos().avisos.clear();
    l.btnCancelarNF->click();
    EXPECT_EQ(sefaz().pedidos(evento).size(), 2);
    EXPECT_EQ(banco.dialogos().avisos, QStringList({QStringLiteral("NF já Cancelada!")}));
}

// The item window's road: an item of a CST 00 product and two of CST 10 whose own ICMS, ST and FCP-ST the
// ICMS window took; the first two changed to 40 and 41 and saved keep nothing their new groups leave out,
// so the totals window, the note's stored totals and the built note say what the items write.
TEST_F(NotaDoEditor, CodigoTrocadoNoItemLevaSoOQueONovoGrupoEscreve) {
    Regra r00;
    r00.icmsCst = 0;
    r00.icms = "18";
    Regra r10 = r00;
    r10.icmsCst = 10;
    prepararEditor({r00, r10, r10}, "50");
    config.SetCRT_Emissor(3);

    TFormNF_Itens::Janelas.ICMS = [](QWidget* dono, const TItemJanelaNF& i) {
        std::unique_ptr<TFormNF_ICMS> w(TFormNF_ICMS::Criar(i.csosnCst, dono));
        w->ID_Item = i.idItem;
        w->Base = i.base;
        w->CarregarDados();
        for (const auto& [lista, codigo] : {std::pair{"MODBC", 3}, {"MODBCST", 4}})
            w->ComboBox(QLatin1String(lista))
                ->setCurrentIndex(w->ComboBox(QLatin1String(lista))->findData(codigo));
        for (const auto& [coluna, v] : {std::pair{"VBC", "50,00"},
                                        {"PICMS", "18,00"},
                                        {"VICMS", "9,00"},
                                        {"VBCST", "60,00"},
                                        {"PICMSST", "18,00"},
                                        {"VICMSST", "1,80"},
                                        {"VBCFCPST", "60,00"},
                                        {"PFCPST", "2,00"},
                                        {"VFCPST", "1,20"}})
            w->Edit(QLatin1String(coluna))->setText(QLatin1String(v));
        w->Salvar();
        return true;
    };
    std::vector<int> itens;
    janelas::MostrarModal = [&](QDialog& d) {
        auto* i = qobject_cast<TFormNF_Itens*>(&d);
        if (!i)
            return;
        i->CarregaItens(0);
        for (const char* cprod : {"1", "2", "3"}) {
            i->btnNovo->click();
            i->EditCPROD->setText(QString::fromLatin1(cprod));
            i->EditCPRODExit();
            i->btnSalvar->click();
            itens.push_back(i->BufDados.FieldByName(QStringLiteral("ID")).AsInteger());
            if (itens.size() > 1)
                i->btnICMS->click();
        }
        for (const auto& [item, cst] : {std::pair{itens[0], 40}, {itens[1], 41}}) {
            i->CarregaItens(item);
            i->btnEditar->click();
            i->ComboBoxCSOSN_CST->setCurrentIndex(i->ComboBoxCSOSN_CST->findData(cst));
            i->btnSalvar->click();
        }
        EXPECT_EQ(i->QtdItens(), 3);
    };

    TFormNF_2 nota;
    ASSERT_NO_FATAL_FAILURE(abrirItens(nota));
    ASSERT_EQ(itens.size(), 3u);
    const int idNF = nota.ID_NF;

    // The changed items keep no value of the old code; the one left at 10 keeps its own.
    auto icms = [&](const char* coluna, int item) {
        return dinheiro(QStringLiteral("SELECT %1 FROM NF_ITEM_ICMS WHERE ID_ITEM = %2")
                            .arg(QLatin1String(coluna))
                            .arg(item));
    };
    const char* const colunas[] = {"MODBC",   "VBC",     "PICMS",    "VICMS",  "MODBCST", "VBCST",
                                   "PICMSST", "VICMSST", "VBCFCPST", "PFCPST", "VFCPST"};
    for (const int item : {itens[0], itens[1]})
        for (const char* coluna : colunas)
            EXPECT_EQ(icms(coluna, item).toDouble(), 0) << coluna << " of item " << item;
    EXPECT_EQ(icms("VICMSST", itens[2]).toDouble(), 1.8);
    EXPECT_EQ(icms("VFCPST", itens[2]).toDouble(), 1.2);

    // The totals window: three items of 50,00, the ST and FCP-ST of the third.
    EXPECT_EQ(nota.TotalNota.toDouble(), 153);
    EXPECT_EQ(nota.LabelTotalNota->text().toStdString(), "R$ 153,00");
    nota.ComboBoxTipoPagamento->setCurrentIndex(nota.ComboBoxTipoPagamento->findData(1));
    nota.EditValor->setText(QStringLiteral("153,00"));
    nota.btnAdicionarPagamento->click();
    ASSERT_TRUE(nota.Salvar(true)) << banco.dialogos().avisos.join('\n').toStdString();

    // The built note: 40 and 41 with their codes only, and ICMSTot the sums of what the items write.
    TFiscal f;
    f.ID_NF = idNF;
    QBuffer xml;
    xml.open(QIODevice::ReadWrite);
    ASSERT_TRUE(f.CarregarXML(xml));
    const QString documento = QString::fromUtf8(xml.data());
    for (const char* cst : {"40", "41"})
        EXPECT_TRUE(
            documento.contains(QStringLiteral("<ICMS><ICMS40><orig>0</orig><CST>%1</CST></ICMS40></ICMS>")
                                   .arg(QLatin1String(cst))))
            << cst;
    conferirICMSTotDosItens(xml.data());
    const QString total = grupo(documento, QStringLiteral("ICMSTot"));
    for (const auto& [t, v] : {std::pair{"vBC", "50.00"},
                               {"vICMS", "9.00"},
                               {"vBCST", "60.00"},
                               {"vST", "1.80"},
                               {"vFCPST", "1.20"},
                               {"vNF", "153.00"}})
        EXPECT_EQ(valor(total, QLatin1String(t)).toStdString(), v) << t;
    // The stored totals and the list say the same.
    EXPECT_EQ(dinheiro(QStringLiteral("SELECT VBC FROM NF WHERE ID = %1").arg(idNF)).toDouble(), 50);
    EXPECT_EQ(dinheiro(QStringLiteral("SELECT VICMS_ST FROM NF WHERE ID = %1").arg(idNF)).toDouble(), 1.8);
    EXPECT_EQ(dinheiro(QStringLiteral("SELECT VNF FROM VWNF WHERE ID = %1").arg(idNF)).toDouble(), 153);
}
