#include "dfe/xml/McXmlLimites.h"
#include "dfe/McDFeException.h"
#include "dfe/xml/McXmlDocument.h"

#include "tests/dfe/xml/ImprimirQt.h"

#include <chrono>
#include <gtest/gtest.h>

namespace {

QByteArray elementoCom(int atributos) {
    QByteArray xml("<r");
    for (int i = 0; i < atributos; ++i)
        xml += " a" + QByteArray::number(i) + "=\"1\"";
    return xml + "/>";
}

double segundos(const std::function<void()>& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// One element with 200 000 attributes kept every parser busy for minutes (duplicates are checked
// pairwise); now it is refused by the linear pre-scan, in a small fraction of a second.
TEST(DfeXmlLimites, MuitosAtributosRecusadosDepressa) {
    const QByteArray xml = elementoCom(200000);
    TMcXmlDocument d(QStringLiteral("anterior"));
    const double t = segundos([&] {
        try {
            d.LoadFromXml(xml);
            ADD_FAILURE() << "aceito";
        } catch (const EMcDFeException& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("atributos"))) << e.Message().toStdString();
        }
    });
    EXPECT_LT(t, 0.5);
    EXPECT_EQ(d.Root()->GetName(), QStringLiteral("anterior")); // the previous document stays
    d.LoadFromXml(elementoCom(LimitesXml::AtributosPorElemento));
    EXPECT_EQ(d.Root()->Attributes().GetCount(), LimitesXml::AtributosPorElemento);
}

// '=' inside quoted values, comments, CDATA and processing instructions is not an attribute.
TEST(DfeXmlLimites, ContagemIgnoraOQueNaoEAtributo) {
    const QByteArray muitos(200, '=');
    const std::vector<QByteArray> aceitos = {
        "<r a=\"" + muitos + "\" b='" + muitos + ">'/>",
        "<r><!-- " + muitos + " --><![CDATA[" + muitos + "]]><?pi " + muitos + "?>x " + muitos + "</r>",
    };
    for (const QByteArray& xml : aceitos) {
        TMcXmlDocument d;
        EXPECT_NO_THROW(d.LoadFromXml(xml)) << xml.left(60).constData();
    }
    EXPECT_THROW(VerificarXmlExterno("<r><s " + QByteArray(65 * 4, ' ').replace("    ", "a=1 ") + "/></r>",
                                     TTipoXmlExterno::DocumentoFiscal),
                 EMcDFeException);
}

// A text over the limit of its kind is refused before any parsing: even broken markup gets the
// size message, not a parser error.
TEST(DfeXmlLimites, TamanhoPorTipo) {
    struct Caso {
        TTipoXmlExterno tipo;
        qsizetype limite;
        const char* descricao;
    };
    const std::vector<Caso> casos = {
        {TTipoXmlExterno::DocumentoFiscal, LimitesXml::DocumentoFiscal, "documento fiscal"},
        {TTipoXmlExterno::RespostaServico, LimitesXml::RespostaServico, "resposta de serviço"},
        {TTipoXmlExterno::LoteDistribuicao, LimitesXml::LoteDistribuicao, "lote de distribuição"},
    };
    for (const Caso& c : casos) {
        QByteArray grande("<r>");
        grande += QByteArray(c.limite, 'x'); // never closed: a parser would complain
        TMcXmlDocument d;
        try {
            d.LoadFromXml(grande, c.tipo);
            ADD_FAILURE() << c.descricao;
        } catch (const EMcDFeException& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("XML recusado:"))) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.descricao))) << e.Message().toStdString();
        }
        EXPECT_THROW(d.LoadFromXml(QString::fromLatin1(grande), c.tipo), EMcDFeException);
        EXPECT_NO_THROW(VerificarTamanhoXml(c.limite, c.tipo));
    }
    // A 990-item document (about 1 MB) is well inside the fiscal document limit.
    EXPECT_GE(LimitesXml::DocumentoFiscal, 8 * 1024 * 1024);
    EXPECT_GT(LimitesXml::LoteDistribuicao, LimitesXml::DocumentoFiscal);
}

} // namespace

namespace {

// Refused before any parser runs, on every path that reads outside XML (this pre-scan is the one the
// document reader and the signer both call): a DOCTYPE however small or large, and any encoding but
// UTF-8, so that the text verified and the text read are one.
TEST(DfeXmlLimites, DoctypeECodificacaoRecusadosAntesDoParser) {
    QByteArray grande = "<!DOCTYPE r [<!ATTLIST r";
    for (int i = 0; i < 200000; ++i)
        grande += " a" + QByteArray::number(i) + " CDATA \"1\"";
    grande += ">]><r/>";
    const struct {
        const char* nome;
        QByteArray xml;
        const char* motivo; // empty: accepted
    } casos[] = {
        {"doctype_pequeno", "<?xml version=\"1.0\"?><!DOCTYPE r><r/>", "DOCTYPE"},
        {"doctype_200000_padroes", grande, "DOCTYPE"},
        {"utf7", "<?xml version=\"1.0\" encoding=\"UTF-7\"?><r>+ADw-x+AD4-</r>", "UTF-7"},
        {"latin1", "<?xml version='1.0' encoding='ISO-8859-1'?><r/>", "iso-8859-1"},
        {"utf16_bom", QByteArray("\xFF\xFE<\0r\0/\0>\0", 10), "UTF-8"},
        {"utf8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r/>", ""},
        {"utf8_minusculo", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding = 'utf-8' ?><r/>", ""},
        {"sem_declaracao", "<r a=\"encoding='UTF-7'\"/>", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        QString erro;
        const double t = segundos([&] {
            try {
                VerificarXmlExterno(c.xml, TTipoXmlExterno::DocumentoFiscal);
            } catch (const EMcDFeException& e) {
                erro = e.Message();
            }
        });
        EXPECT_LT(t, 0.5);
        if (*c.motivo)
            EXPECT_TRUE(erro.contains(QString::fromLatin1(c.motivo), Qt::CaseInsensitive))
                << erro.toStdString();
        else
            EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
    }
}

} // namespace
