// The shop's main road from the checkout window: a sale rung up and finished with F12 (NFC-e chosen with
// F9) becomes an NFC-e issued against the fake tax authority, stored in NF with its nfeProc and printed;
// the printed receipt is kept under test-artifacts/danfe/ as <key>-nfe.pdf beside <key>.xml, checked
// with xmllint, xmlsec1 and zbarimg. Then the offline contingency while the authority is down, a denial
// and the voiding of a refused number, all started from the checkout.
#include "dfe/util/DFeUtil.h"
#include "fiscal/nfe/libFiscal.h"
#include "sales/ui/UnitCaixa.h"
#include "sales/ui/unitFinalizaVenda.h"
#include "sales/vendas/libVendas.h"
#include "sales/vendas/ui/UnitPagamentos.h"
#include "shell/LigacoesJanelas.h"
#include "tests/fiscal/nfe/Emissor.h"
#include "tests/fiscal/nfe/LigacaoSefaz.h"
#include "tests/platform/report/FerramentasPdf.h"
#include "tests/sales/BancoVendas.h"
#include "tests/support/ChavesAlfanumericas.h"
#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/tls/KitTls.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace {

using namespace testsupport;
using namespace testsupport::sefaz;
using namespace testenota;

const QString kNsNFe = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

class EmissaoCaixa : public BancoVendas {
  protected:
    EmissaoCaixa() {
        TFormCaixa::Permissao = [](TLocalAcesso) { return true; };
        ligacoes::InstalarMotorFiscal();
        configurarEmissor(config());
        config().SetAtivaNFC65(true);
        config().SetNFSerie65(1);
        config().SetNFNumero65(41);
        lig = std::make_unique<LigacaoSefaz>(config());
        EXPECT_TRUE(lig->pasta.isValid());
        abrirCaixa();
        novoProduto(QStringLiteral("1"), C("5,50"), false, QString(), C("100"));
        novoProduto(QStringLiteral("2"), C("10"), false, QString(), C("100"));
        // The taxable unit as the register keeps it; the classification: Simples Nacional without ICMS
        // credit, PIS/COFINS 49.
        executar(QStringLiteral("UPDATE PRODUTOS SET UTRIB = 'UN', QTRIB = 1, CEAN = 'SEM GTIN', "
                                "CEANTRIB = 'SEM GTIN'"));
        executar(QStringLiteral("UPDATE PRODUTOS_TRIB SET CFOP = '5102', ICMS_CST = 102, PIS_CST = 49, "
                                "COFINS_CST = 49 WHERE NCM = '22021000'"));
        lig->sefaz.roteiro(QStringLiteral("NFeAutorizacao4"), [this](const Pedido& p) {
            return roteiroAutorizacao ? roteiroAutorizacao(p) : lig->sefaz.padrao(p);
        });
    }
    ~EmissaoCaixa() override {
        TFormCaixa::Permissao = nullptr;
        TFormCaixa::ExecutarModal = nullptr;
        lig.reset();
    }

    // Two lines rung up by code in the checkout, finished with F9 (NFC-e) and F12 after `pagar` filled the
    // payment boxes (the remaining value in cash when none); the sale's id.
    int venderPeloCaixa(const std::function<void(TFormFinalizaVenda&)>& pagar = {}) {
        TFormCaixa c;
        c.show();
        c.LabelQTD->setText(QStringLiteral("2,0000"));
        c.EditCBarras->setText(QStringLiteral("1"));
        c.InsereItemExecute();
        c.LabelQTD->setText(QStringLiteral("1,0000"));
        c.EditCBarras->setText(QStringLiteral("2"));
        c.InsereItemExecute();
        EXPECT_EQ(c.LabelTotalVenda->text(), QStringLiteral("R$ 21,00"));
        bool finalizada = false;
        TFormCaixa::ExecutarModal = [&](QDialog* d) {
            auto* f = qobject_cast<TFormFinalizaVenda*>(d);
            f->show();
            tecla(*f, QStringLiteral("Emitir2"), Qt::Key_F9);
            if (pagar)
                pagar(*f);
            f->RegistrarPagamentoExecute();
            tecla(*f, QStringLiteral("FecharVenda"), Qt::Key_F12);
            finalizada = f->VendaFinalizada;
            return 1;
        };
        c.FecharVendaExecute();
        EXPECT_TRUE(finalizada);
        EXPECT_EQ(c.BufCaixa().RecordCount(), 0);
        return inteiro(QStringLiteral("SELECT MAX(ID) FROM VENDAS"));
    }
    // The window's action bound to the key, triggered as the key does.
    static void tecla(QWidget& janela, const QString& acao, Qt::Key k) {
        auto* a = janela.findChild<QAction*>(acao);
        ASSERT_NE(a, nullptr) << acao.toStdString();
        EXPECT_EQ(a->shortcut(), QKeySequence(k)) << acao.toStdString();
        a->trigger();
    }
    int notaDaVenda(int idVenda) {
        return inteiro(QStringLiteral("SELECT ID FROM NF WHERE ID_VENDA = %1").arg(idVenda));
    }
    QString campo(const char* coluna, int idNF) {
        return valor(QStringLiteral("SELECT %1 FROM NF WHERE ID = %2").arg(QLatin1String(coluna)).arg(idNF));
    }
    int cstat(int idNF) { return campo("CSTAT", idNF).toInt(); }
    // The stored XML as the engine reads it back (UTF-8 bytes).
    static QByteArray xmlGuardado(int idNF) {
        QBuffer b;
        b.open(QIODevice::ReadWrite);
        TFiscal f;
        f.ID_NF = idNF;
        f.CarregarXML(b);
        return b.data();
    }
    // The program's own warnings, without the answers the component shows in homologation.
    QStringList avisos() {
        QStringList r;
        for (const QString& a : dialogos().avisos)
            if (!a.startsWith(QStringLiteral("Versão Layout:")))
                r << a;
        return r;
    }
    static void conferirXml(const QString& arquivo) {
        EXPECT_TRUE(SchemaConfere(arquivo, schemasDir() + QStringLiteral("/nfe/procNFe_v4.00.xsd")));
        EXPECT_TRUE(AssinaturaConfere(arquivo));
    }

    std::unique_ptr<LigacaoSefaz> lig;
    // The authority down (every issuing service answers 500) or back.
    void foraDoAr(bool fora) {
        lig->sefaz.foraDoAr(fora, {QStringLiteral("NFeAutorizacao4"), QStringLiteral("NFeConsultaProtocolo4"),
                                   QStringLiteral("NFeInutilizacao4")});
    }
    std::function<Resposta(const Pedido&)> roteiroAutorizacao;
};

// An issuer whose CNPJ has letters: the carried NFC-e layout takes none, so F12 stores the sale and
// refuses the note before its number, its row or a signature, saying so in Portuguese; nothing reaches
// the authority and no schema text is shown.
TEST_F(EmissaoCaixa, EmitenteComLetrasNoCnpjGuardaAVendaERecusaANFCeAntesDeAssinar) {
    config().SetCNPJEmissor(chaves::CnpjAlfa);
    const int numero = config().NumeroNotaFiscal65();
    const int idVenda = venderPeloCaixa();
    EXPECT_GT(idVenda, 0);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF")), 0);
    EXPECT_EQ(config().NumeroNotaFiscal65(), numero);
    EXPECT_TRUE(lig->sefaz.pedidos(QStringLiteral("NFeAutorizacao4")).isEmpty());
    const QString ditos = avisos().join(u'\n');
    EXPECT_TRUE(ditos.contains(QStringLiteral(
        "A NFC-e ainda não pode ser emitida para o CNPJ 12ABC34501DE35: o leiaute da NFC-e que "
        "o sistema usa ainda não aceita CNPJ com letras.")))
        << ditos.toStdString();
    EXPECT_FALSE(ditos.contains(QStringLiteral("pattern"))) << ditos.toStdString();
    // After the refusal the operator hears what became of the sale.
    EXPECT_EQ(
        avisos().value(avisos().size() - 1),
        QStringLiteral("A venda nº %1 foi registrada sem NFC-e: a nota não foi criada. A venda fica na lista "
                       "de vendas, de onde a nota pode ser emitida depois.")
            .arg(idVenda));
}

TEST_F(EmissaoCaixa, VendaDoCaixaViraNFCeAutorizadaGuardadaEImpressa) {
    const int idVenda = venderPeloCaixa();
    const int idNF = notaDaVenda(idVenda);
    ASSERT_GT(idNF, 0) << avisos().join(u'\n').toStdString();
    EXPECT_TRUE(lig->sefaz.erros().isEmpty()) << lig->sefaz.erros().join('\n').toStdString();
    ASSERT_EQ(lig->sefaz.pedidos(QStringLiteral("NFeAutorizacao4")).size(), 1)
        << campo("XMOTIVO", idNF).toStdString() << avisos().join(u'\n').toStdString();
    EXPECT_EQ(cstat(idNF), 100) << campo("XMOTIVO", idNF).toStdString();
    const QString chave = campo("CHAVE", idNF);
    ASSERT_TRUE(ValidarChaveAcesso(chave)) << chave.toStdString();
    EXPECT_EQ(chave.mid(20, 2), QStringLiteral("65"));
    EXPECT_EQ(chave.mid(25, 9).toInt(), campo("NNF", idNF).toInt());
    EXPECT_EQ(chave.mid(34, 1), QStringLiteral("1"));
    const QByteArray xml = xmlGuardado(idNF);
    EXPECT_TRUE(xml.contains("<nfeProc")) << xml.left(300).toStdString();
    EXPECT_TRUE(xml.contains("<tpEmis>1</tpEmis>"));
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join(u'\n').toStdString();
    // The authority's answer shown in homologation names the note it authorised.
    EXPECT_EQ(dialogos().avisos.filter(QStringLiteral("chNFe: ") + chave).size(), 1)
        << dialogos().avisos.join(u'\n').toStdString();

    // Printed once, as the receipt of the authorised note; kept beside the stored XML.
    ASSERT_EQ(lig->impressoras, QStringList{QStringLiteral("TMcNFeDANFCeFortes")});
    ASSERT_EQ(QFileInfo(lig->impressos.first()).fileName(), chave + QStringLiteral("-nfe.pdf"));
    const QDir danfe(artifactsDir(QStringLiteral("danfe")));
    const QString pdf = danfe.filePath(chave + QStringLiteral("-nfe.pdf"));
    const QString arquivoXml = danfe.filePath(chave + QStringLiteral(".xml"));
    QFile::remove(pdf);
    ASSERT_TRUE(QFile::copy(lig->impressos.first(), pdf));
    writeFile(arquivoXml, xml);
    conferirXml(arquivoXml);
    const QString qr = QRegularExpression(QStringLiteral("<qrCode>(?:<!\\[CDATA\\[)?([^<\\]]*)"))
                           .match(QString::fromUtf8(xml))
                           .captured(1);
    ASSERT_FALSE(qr.isEmpty());
    EXPECT_TRUE(qr.contains(chave));
    EXPECT_EQ(testerelatorio::CodigosNaPagina(pdf, 1), QStringList{qr});
}

// One money rounding from the checkout to the note: a half-cent line (0,5 x 1,25 = 0,625) and a weighed
// line read from a scale label (1,010 at 201,00 the kilo gives 0,0050 kg, whose product is 1,005) total
// in the note's vProd and vNF what the sale totals and was paid; no change is made up, and the note
// passes its schema.
TEST_F(EmissaoCaixa, NotaDaVendaTotalizaOQueAVendaTotalizouEmMeioCentavo) {
    novoProduto(QStringLiteral("3"), C("1,25"), false, QString(), C("100"));
    novoProduto(QStringLiteral("0004"), C("201"), true, QString(), C("100"));
    // Saving a product writes its NCM's rule again: the classification of the fixture is put back.
    executar(QStringLiteral("UPDATE PRODUTOS SET UTRIB = 'UN', QTRIB = 1, CEAN = 'SEM GTIN', "
                            "CEANTRIB = 'SEM GTIN'"));
    executar(QStringLiteral("UPDATE PRODUTOS_TRIB SET CFOP = '5102', ICMS_CST = 102, PIS_CST = 49, "
                            "COFINS_CST = 49 WHERE NCM = '22021000'"));
    const struct {
        const char *nome, *qtd, *codigo, *total;
    } casos[] = {{"meio-centavo", "0,5000", "3", "0.63"}, {"pesado", "1,0000", "2000400001010", "1.01"}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        bool finalizada = false;
        {
            TFormCaixa c;
            c.show();
            c.LabelQTD->setText(QString::fromLatin1(caso.qtd));
            c.EditCBarras->setText(QString::fromLatin1(caso.codigo));
            c.InsereItemExecute();
            const QString total = QString::fromLatin1(caso.total).replace(u'.', u',');
            EXPECT_EQ(c.LabelTotalVenda->text(), QStringLiteral("R$ ") + total);
            TFormCaixa::ExecutarModal = [&](QDialog* d) {
                auto* f = qobject_cast<TFormFinalizaVenda*>(d);
                f->show();
                tecla(*f, QStringLiteral("Emitir2"), Qt::Key_F9);
                f->EditValor->setText(total);
                f->RegistrarPagamentoExecute();
                tecla(*f, QStringLiteral("FecharVenda"), Qt::Key_F12);
                finalizada = f->VendaFinalizada;
                return 1;
            };
            c.FecharVendaExecute();
        }
        ASSERT_TRUE(finalizada);
        const int idVenda = inteiro(QStringLiteral("SELECT MAX(ID) FROM VENDAS"));
        const QString totalVenda = QString::fromLatin1(caso.total);
        EXPECT_EQ(
            moeda(QStringLiteral("SELECT SUM(TOTAL) FROM VENDA_ITENS WHERE ID_VENDA = %1").arg(idVenda)),
            moeda(QStringLiteral("SELECT CAST(%1 AS NUMERIC(15,4)) FROM RDB$DATABASE").arg(totalVenda)));
        EXPECT_EQ(valor(QStringLiteral("SELECT SUM(TROCO) FROM PAGAMENTOS WHERE ID_VENDA = %1").arg(idVenda))
                      .toDouble(),
                  0.0);
        const int idNF = notaDaVenda(idVenda);
        ASSERT_GT(idNF, 0) << avisos().join(u'\n').toStdString();
        EXPECT_EQ(cstat(idNF), 100) << campo("XMOTIVO", idNF).toStdString()
                                    << avisos().join(u'\n').toStdString();
        const QString xml = QString::fromUtf8(xmlGuardado(idNF));
        for (const char* tag : {"vProd", "vNF", "vPag"})
            EXPECT_EQ(xml.count(QStringLiteral("<%1>%2</%1>").arg(QLatin1String(tag), totalVenda)),
                      QLatin1String(tag) == QLatin1String("vProd") ? 2 : 1)
                << tag << "\n"
                << xml.toStdString();
        EXPECT_FALSE(QRegularExpression(QStringLiteral("<vTroco>0*\\.0*[1-9]")).match(xml).hasMatch())
            << xml.toStdString();
        const QString arquivo = artifactsDir(QStringLiteral("nfe")) +
                                QStringLiteral("/caixa-%1.xml").arg(QLatin1String(caso.nome));
        writeFile(arquivo, xml.toUtf8());
        conferirXml(arquivo);
        dialogos().avisos.clear();
    }
}

// The payment's identification typed in the checkout goes whole into the authorised NFC-e's cAut: a card's
// "AUT 1234567890 NSU 98765" (24 characters, beyond the 20 the note's column once held) and the layout's
// longest, 128.
TEST_F(EmissaoCaixa, IdentificacaoDoPagamentoInteiraNaNFCeAutorizada) {
    for (const QString& aut : {QStringLiteral("AUT 1234567890 NSU 98765"),
                               QStringLiteral("AUT 1234567890 NSU 98765 ") + QString(103, u'Z')}) {
        SCOPED_TRACE(aut.size());
        const int idVenda = venderPeloCaixa([&](TFormFinalizaVenda& f) {
            f.ComboBoxFormaPagamento->setCurrentIndex(
                f.ComboBoxFormaPagamento->findText(QStringLiteral("CARTÃO DE CRÉDITO")));
            f.ComboBoxFormaPagamentoChange();
            ASSERT_TRUE(f.EditIdentificacao->isEnabled());
            f.EditIdentificacao->setText(aut);
            EXPECT_EQ(f.EditIdentificacao->text(), aut);
        });
        const int idNF = notaDaVenda(idVenda);
        ASSERT_GT(idNF, 0) << avisos().join(u'\n').toStdString();
        EXPECT_EQ(cstat(idNF), 100) << campo("XMOTIVO", idNF).toStdString()
                                    << avisos().join(u'\n').toStdString();
        EXPECT_TRUE(avisos().isEmpty()) << avisos().join(u'\n').toStdString();
        EXPECT_EQ(valor(QStringLiteral("SELECT CAUT FROM NF_PAG WHERE ID_NF = %1").arg(idNF)), aut);
        const QByteArray xml = xmlGuardado(idNF);
        EXPECT_TRUE(xml.contains(("<cAut>" + aut + "</cAut>").toUtf8())) << xml.toStdString();
        const QString arquivo =
            artifactsDir(QStringLiteral("nfe")) + QStringLiteral("/caixa-cAut-%1.xml").arg(aut.size());
        writeFile(arquivo, xml);
        conferirXml(arquivo);
        dialogos().avisos.clear();
    }
}

// A sale paid in the payments window by card with the layout's longest identification, the excess
// reversed with "Estornar Valor Excedente": its NFC-e, made from the sales list, is authorised with one
// payment of what the sale costs, the identification whole, and no negative vPag.
TEST_F(EmissaoCaixa, PagamentoEstornadoNaJanelaViraNFCeDoQueFoiPago) {
    TMemDataset itens, pagamentos, parcelas;
    definirItens(itens);
    definirPagamentos(pagamentos);
    definirParcelas(parcelas);
    item(itens, inteiro(QStringLiteral("SELECT ID FROM PRODUTOS WHERE CPROD = '1'")),
         QStringLiteral("PRODUTO"), C("5,50"), C("2"));
    TVenda v;
    v.ID_Cliente = 1;
    ASSERT_TRUE(v.Inserir(itens, pagamentos, parcelas, false));
    const QString aut = QStringLiteral("AUT 1234567890 NSU 98765 ") + QString(103, u'Q');
    {
        TFormPagamentos j;
        j.ID_Venda = v.ID_Venda;
        j.ID_Cliente = 1;
        j.show();
        j.ComboBoxFormaPagamento->setCurrentIndex(
            j.ComboBoxFormaPagamento->findText(QStringLiteral("CARTÃO DE CRÉDITO")));
        j.EditValor->setText(QStringLiteral("13,00"));
        j.EditIdentificacao->setText(aut);
        EXPECT_EQ(j.EditIdentificacao->text(), aut);
        j.btnRegistrar->click();
        ASSERT_TRUE(j.btnEstornar->isEnabled());
        j.btnEstornar->click();
    }
    ASSERT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM PAGAMENTOS WHERE ID_VENDA = %1 AND VALOR < 0")
                          .arg(v.ID_Venda)),
              1);
    TFiscal f;
    f.ID_VENDA = v.ID_Venda;
    f.Modelo = 65;
    ASSERT_TRUE(f.CriarNFdaVenda(true)) << avisos().join(u'\n').toStdString();
    const int idNF = notaDaVenda(v.ID_Venda);
    EXPECT_EQ(cstat(idNF), 100) << campo("XMOTIVO", idNF).toStdString() << avisos().join(u'\n').toStdString();
    const QString xml = QString::fromUtf8(xmlGuardado(idNF));
    EXPECT_EQ(xml.count(u"<detPag>"_qs), 1) << xml.toStdString();
    EXPECT_TRUE(xml.contains(u"<tPag>03</tPag><vPag>11.00</vPag>"_qs)) << xml.toStdString();
    EXPECT_TRUE(xml.contains(u"<cAut>"_qs + aut + u"</cAut>"_qs)) << xml.toStdString();
    EXPECT_FALSE(xml.contains(u"<vPag>-"_qs));
    const QString arquivo =
        artifactsDir(QStringLiteral("nfe")) + QStringLiteral("/estorno-janela-pagamentos.xml");
    writeFile(arquivo, xml.toUtf8());
    conferirXml(arquivo);
}

// Issued offline while the authority is down: stored in tpEmis 9, printed, with the plan warning of a
// plan of 0. A transmission that finds the authority still down keeps it offline (the receipt already
// handed out carries its key); once the authority is back the same signed document is authorised.
// A new database takes its CFOP table from the program's own copy, with no maker's service to ask; a
// product whose rule takes a code from that table is sold and its NFC-e authorised.
TEST_F(EmissaoCaixa, TabelaDeCFOPLevadaServeUmaNotaSemOServicoDoFabricante) {
    executar(QStringLiteral("DELETE FROM CFOP"));
    dm().CriarCodigosFiscais();
    dm().AbrirSQL(QStringLiteral("SELECT COUNT(*) AS V FROM CFOP WHERE COD = 5102"));
    EXPECT_EQ(dm().Consulta->FieldByName("V").AsInteger(), 1);
    dm().Transacao->Commit();
    executar(QStringLiteral("UPDATE PRODUTOS_TRIB SET CFOP = (SELECT CAST(COD AS VARCHAR(4)) FROM CFOP "
                            "WHERE COD = 5102) WHERE NCM = '22021000'"));
    const int idNF = notaDaVenda(venderPeloCaixa());
    ASSERT_GT(idNF, 0) << avisos().join(u'\n').toStdString();
    EXPECT_EQ(cstat(idNF), 100) << campo("XMOTIVO", idNF).toStdString();
    EXPECT_TRUE(xmlGuardado(idNF).contains("<CFOP>5102</CFOP>"));
}

TEST_F(EmissaoCaixa, ContingenciaComAAutoridadeForaTransmitidaQuandoVolta) {
    config().SetNFContigencia(true);
    config().SetMaxEmitidoNFMes(Currency());
    foraDoAr(true);
    const int idVenda = venderPeloCaixa();
    const int idNF = notaDaVenda(idVenda);
    ASSERT_GT(idNF, 0);
    EXPECT_EQ(cstat(idNF), 99);
    EXPECT_EQ(campo("XMOTIVO", idNF),
              QStringLiteral("Gerada em contigência, transmitir o mais rápido possível!"));
    const QByteArray xmlOffline = xmlGuardado(idNF);
    EXPECT_TRUE(xmlOffline.contains("<tpEmis>9</tpEmis>"));
    EXPECT_TRUE(lig->sefaz.pedidos(QStringLiteral("NFeAutorizacao4")).isEmpty());
    ASSERT_EQ(lig->impressos.size(), 1);
    const QString chave = campo("CHAVE", idNF);
    EXPECT_EQ(QFileInfo(lig->impressos.first()).fileName(), chave + QStringLiteral("-nfe.pdf"));
    ASSERT_EQ(avisos().size(), 1);
    EXPECT_TRUE(avisos().first().startsWith(
        QStringLiteral("O valor planejado de emissão fiscal é de R$ 0,00 mas já foram emitidos R$ ")));
    dialogos().avisos.clear();

    // Contingency off, the authority still down: nothing answered, the note stays offline as it was.
    config().SetNFContigencia(false);
    TFiscal f;
    f.EmitirNF(idNF, 65, 99);
    EXPECT_EQ(lig->sefaz.pedidos(QStringLiteral("NFeAutorizacao4")).size(), 1);
    EXPECT_EQ(cstat(idNF), 99);
    EXPECT_TRUE(campo("XMOTIVO", idNF).startsWith(QStringLiteral("Falha na Transmissão: ")))
        << campo("XMOTIVO", idNF).toStdString();
    EXPECT_EQ(campo("CHAVE", idNF), chave);
    EXPECT_EQ(xmlGuardado(idNF), xmlOffline);
    EXPECT_EQ(campo("ID_VENDA", idNF).toInt(), idVenda);

    // Back: the stored document goes unchanged and is authorised under the printed key.
    foraDoAr(false);
    TFiscal g;
    g.EmitirNF(idNF, 65, 99);
    const QList<Pedido> envios = lig->sefaz.pedidos(QStringLiteral("NFeAutorizacao4"));
    ASSERT_EQ(envios.size(), 2);
    EXPECT_EQ(envios.last().Campo(QStringLiteral("tpEmis")), QStringLiteral("9"));
    EXPECT_EQ(cstat(idNF), 100) << campo("XMOTIVO", idNF).toStdString();
    EXPECT_EQ(campo("CHAVE", idNF), chave);
    EXPECT_TRUE(lig->sefaz.autorizadas().contains(chave));
    EXPECT_EQ(lig->impressos.size(), 2);
    const QDir danfe(artifactsDir(QStringLiteral("danfe")));
    const QString arquivoXml = danfe.filePath(chave + QStringLiteral(".xml"));
    writeFile(arquivoXml, xmlGuardado(idNF));
    QFile::remove(danfe.filePath(chave + QStringLiteral("-nfe.pdf")));
    ASSERT_TRUE(QFile::copy(lig->impressos.last(), danfe.filePath(chave + QStringLiteral("-nfe.pdf"))));
    conferirXml(arquivoXml);
}

// A denial (302) leaves the sale free to be issued again; a refused number (539) voided at the authority
// whose answer is "already requested" (563) becomes 102 with the quoted protocol, the sale unlinked.
TEST_F(EmissaoCaixa, DenegadaEInutilizadaDesvinculamAVenda) {
    int resposta = 302;
    roteiroAutorizacao = [&](const Pedido& p) {
        const QList<QByteArray> notas = retorno::NotasDoLote(p.dados);
        const QString chave = notas.isEmpty() ? QString() : retorno::ChaveDaNota(notas.first());
        Resposta r;
        r.retorno = retorno::RetEnviNFe(
            104, QStringLiteral("Lote processado"),
            retorno::ProtNFe(chave, resposta,
                             resposta == 302 ? QStringLiteral("Rejeição: Uso Denegado")
                                             : QStringLiteral("Rejeição: Duplicidade de NF-e, com diferença "
                                                              "na Chave de Acesso"),
                             {}, {}),
            {});
        return r;
    };
    venderPeloCaixa();
    // The denied note no longer names its sale.
    const int denegada = inteiro(QStringLiteral("SELECT MAX(ID) FROM NF"));
    ASSERT_GT(denegada, 0);
    EXPECT_EQ(cstat(denegada), 302);
    EXPECT_TRUE(campo("ID_VENDA", denegada).isEmpty());
    EXPECT_TRUE(lig->impressos.isEmpty());

    resposta = 539;
    const int idVenda = venderPeloCaixa();
    const int recusada = notaDaVenda(idVenda);
    ASSERT_GT(recusada, 0);
    EXPECT_EQ(cstat(recusada), 539);
    lig->sefaz.roteiro(QStringLiteral("NFeInutilizacao4"), [](const Pedido& p) {
        Resposta r;
        r.retorno = retorno::RetInutNFe(
            563,
            QStringLiteral("Rejeição: Já existe pedido de Inutilização com a mesma faixa de inutilização "
                           "[nProt:135260000000456]"),
            p.Campo(QStringLiteral("ano")).toInt(), p.Campo(QStringLiteral("CNPJ")),
            p.Campo(QStringLiteral("mod")).toInt(), p.Campo(QStringLiteral("serie")).toInt(),
            p.Campo(QStringLiteral("nNFIni")).toInt(), p.Campo(QStringLiteral("nNFFin")).toInt(), {});
        return r;
    });
    TFiscal f;
    f.ID_NF = recusada;
    f.InutilizarNumeracao();
    EXPECT_EQ(cstat(recusada), 102);
    EXPECT_EQ(campo("NPROT", recusada), QStringLiteral("135260000000456"));
    EXPECT_EQ(campo("XMOTIVO", recusada), QStringLiteral("Numeração Inutilizada!"));
    EXPECT_TRUE(campo("ID_VENDA", recusada).isEmpty());
    EXPECT_TRUE(lig->sefaz.erros().isEmpty()) << lig->sefaz.erros().join('\n').toStdString();
}

} // namespace
