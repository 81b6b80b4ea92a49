// The CT-e document built from stored records: written by the CT-e writer, signed with the test A1 and
// checked by xmllint against the official schema and by xmlsec1; then the groups the record selects.
#include "tests/fiscal/transport/cte/BaseCTe.h"

#include "cte/model/McCTeXmlWriter.h"
#include "cte/services/McCTe.h"
#include "tests/cte/escrita/EscritaCTeTeste.h"
#include "tests/support/RelogioFalso.h"
#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/fiscal/FacadeTeste.h"
#include "tests/support/fiscal/FusoFixo.h"

using documentoscte::consultar;
using documentoscte::contar;
using testecte::BaseCTe;

namespace {

Currency reais(const char* v) {
    return Currency::fromDouble(QString::fromLatin1(v).toDouble());
}

class GerarCTe : public BaseCTe {
  protected:
    testsupport::FusoFixo fuso;
    testsupport::RelogioFalso relogio;
    int remetente = 0, destinatario = 0, tomador = 0, expedidor = 0;

    void SetUp() override {
        BaseCTe::SetUp();
        remetente = cliente("REMETENTE LTDA", "11222333000181");
        destinatario = cliente("DESTINATARIO", "", "52998224725");
        tomador = cliente("TOMADOR SA", "11444777000161");
        // The previous carrier has its state inscription (the writer always writes its state).
        sql(QStringLiteral("UPDATE CLIENTES SET IE = '81234567' WHERE ID = %1").arg(tomador));
        expedidor = cliente("EXPEDIDOR", "", "11144477735", "", "21999990000");
    }

    // A saved CT-e with the parties, TOMA and CST given; returns its id.
    int registro(int toma, int cst) {
        TCTE e;
        e.Inserir();
        e.TOMA = toma;
        e.CST = cst;
        e.ID_TOMADOR = toma == 4 ? tomador : destinatario;
        e.ID_REMETENTE = remetente;
        e.ID_DESTINATARIO = destinatario;
        e.ID_EXPEDIDOR = expedidor;
        e.VTPREST = reais("1500.50");
        e.VREC = reais("1500.50");
        e.VCARGA = reais("25000");
        e.CMUNINI = 3550308;
        e.XMUNINI = QStringLiteral("SAO PAULO");
        e.UFINI = QStringLiteral("SP");
        e.CMUNFIM = 3304557;
        e.XMUNFIM = QStringLiteral("RIO DE JANEIRO");
        e.UFFIM = QStringLiteral("RJ");
        e.PROPRED = QStringLiteral("MOVEIS");
        e.RNTRC = QStringLiteral("12345678");
        e.XOBS = QStringLiteral("ENTREGA AGENDADA");
        e.Salvar();
        e.VBC = reais("1500.50");
        e.PICMS = reais("12");
        e.VICMS = reais("180.06");
        e.PREDBC = reais("10");
        e.VCRED = reais("1");
        e.VBCOUTRAUF = reais("1500.50");
        e.PICMSOUTRAUF = reais("7");
        e.VICMSOUTRAUF = reais("105.04");
        e.SalvarICMS();
        return e.ID_CTE;
    }

    // The built document written as the component writes it, with its QR code naming the key.
    QString escrever(cte::TCTe& doc, QString& chave, bool semAlertas = true) {
        cte::TCTeXmlWriter w{doc};
        w.VersaoDF = cte::TVersaoCTe::ve400;
        w.GerarXml();
        if (semAlertas) {
            EXPECT_TRUE(w.ListaDeAlertas.isEmpty()) << w.ListaDeAlertas.join(u'\n').toStdString();
        }
        chave = w.ChaveCTe;
        doc.infCTeSupl.qrCodCTe =
            QStringLiteral("https://dfe-portal.svrs.rs.gov.br/cte/qrCode?chCTe=%1&tpAmb=2").arg(chave);
        w.GerarXml();
        return w.GetXml();
    }
};

TEST_F(GerarCTe, DocumentFromStoredRecordsIsSchemaValidAndSigned) {
    const int id = registro(4, 0);
    config.SetVersaoAplicativo(QStringLiteral("Mercanta 9.1"));
    TCTE e;
    e.ID_CTE = id;
    for (int unidade : {1, 2, 3}) {
        e.CUNID = unidade;
        e.TPMED = QStringLiteral("MEDIDA %1").arg(unidade);
        e.QCARGA = reais("10.5");
        e.InserirInfCarga();
    }
    e.CHAVE = testecte::kChaveNFe;
    e.InserirChave();
    e.CHAVE = testecte::kChaveNFe2;
    e.InserirChave();
    e.ID_EMISSOR_CTE_ANT = tomador;
    e.CHAVE = QStringLiteral("35260311222333000181570010000000771000007779");
    e.InserirChaveAnterior();

    cte::TCTe doc;
    e.MontarCTe(doc);
    EXPECT_EQ(e.ID_CTE, id);
    EXPECT_EQ(e.NCT, 0);
    EXPECT_EQ(e.VTPREST, Currency());
    EXPECT_TRUE(e.XOBS.isEmpty());

    QString chave;
    const QString xml = escrever(doc, chave);
    ASSERT_EQ(chave.size(), 44);
    auto ssl = testsupport::FacadeTeste();
    const QByteArray assinado = ssl->Assinar(xml.toUtf8(), QStringLiteral("CTe"), QStringLiteral("infCte"));
    const QString arquivo =
        testsupport::artifactsDir(QStringLiteral("cte")) + u'/' + chave + QStringLiteral("-registro.xml");
    testsupport::writeFile(arquivo, assinado);
    EXPECT_TRUE(testsupport::SchemaConfere(arquivo,
                                           testsupport::schemasDir() + QStringLiteral("/cte/cte_v4.00.xsd")));
    EXPECT_TRUE(testsupport::AssinaturaConfere(arquivo, {QStringLiteral("infCte")},
                                               QString::fromLatin1(cte::kCTeNamespace)));

    const QString s = QString::fromUtf8(assinado);
    EXPECT_EQ(documentoscte::valor(s, "//c:ide/c:nCT"), "1250");
    EXPECT_EQ(documentoscte::valor(s, "//c:ide/c:mod"), "57");
    EXPECT_EQ(documentoscte::valor(s, "//c:ide/c:verProc"), "Mercanta 9.1");
    EXPECT_EQ(documentoscte::valor(s, "//c:ide/c:tpAmb"), "2");
    EXPECT_EQ(documentoscte::valor(s, "//c:ide/c:UFEnv"), "SP");
    EXPECT_EQ(documentoscte::valor(s, "//c:ide/c:toma4/c:toma"), "4");
    EXPECT_EQ(documentoscte::valor(s, "//c:ide/c:toma4/c:CNPJ"), "11444777000161");
    EXPECT_EQ(documentoscte::valor(s, "//c:ide/c:toma4/c:email"),
              "CLIENTE@EXEMPLO.COM.BR"); // as the register keeps it
    EXPECT_EQ(contar(s, "//c:ide/c:toma3"), 0);
    EXPECT_EQ(contar(s, "//c:ide/c:indGlobalizado"), 0);
    // The numeric code is random, eight digits and never the number itself.
    const QString cct = documentoscte::valor(s, "//c:ide/c:cCT");
    EXPECT_EQ(cct.size(), 8);
    EXPECT_NE(cct.toInt(), 1250);
    EXPECT_EQ(documentoscte::valor(s, "//c:compl/c:xObs"), "ENTREGA AGENDADA");
    EXPECT_EQ(documentoscte::valor(s, "//c:emit/c:CRT"), "3");
    EXPECT_EQ(documentoscte::valor(s, "//c:rem/c:CNPJ"), "11222333000181");
    EXPECT_EQ(documentoscte::valor(s, "//c:rem/c:xFant"), "FANT REMETENTE LTDA");
    EXPECT_EQ(documentoscte::valor(s, "//c:dest/c:CPF"), "52998224725");
    EXPECT_EQ(documentoscte::valor(s, "//c:exped/c:fone"), "21999990000"); // only Fone2
    EXPECT_EQ(contar(s, "//c:receb"), 0);
    EXPECT_EQ(documentoscte::valor(s, "//c:vPrest/c:vTPrest"), "1500.50");
    EXPECT_EQ(contar(s, "//c:vPrest/c:Comp"), 0);
    EXPECT_EQ(documentoscte::valor(s, "//c:ICMS00/c:vICMS"), "180.06");
    EXPECT_EQ(documentoscte::valor(s, "//c:infCarga/c:vCargaAverb"), "25000.00");
    EXPECT_EQ(consultar(s, "//c:infCarga/c:infQ/c:cUnid"), (QStringList{"01", "02", "03"}));
    EXPECT_EQ(consultar(s, "//c:infDoc/c:infNFe/c:chave"),
              (QStringList{testecte::kChaveNFe, testecte::kChaveNFe2}));
    EXPECT_EQ(documentoscte::valor(s, "//c:docAnt/c:emiDocAnt/c:xNome"), "TOMADOR SA");
    EXPECT_EQ(documentoscte::valor(s, "//c:docAnt//c:idDocAntEle/c:chCTe"),
              "35260311222333000181570010000000771000007779");
    EXPECT_EQ(documentoscte::valor(s, "//c:rodo/c:RNTRC"), "12345678");

    // A second build of the same row keeps its numeric code once the key is stored.
    sql(QStringLiteral("UPDATE CTE SET CHAVE = '%1' WHERE ID = %2").arg(chave).arg(id));
    cte::TCTe outra;
    e.MontarCTe(outra);
    EXPECT_EQ(outra.ide.cCT, cct.toInt());
}

TEST_F(GerarCTe, TakerAndTaxGroupsFollowTheRecord) {
    struct Caso {
        int toma, cst;
        const char* grupo;
        const char* cstEscrito;
    };
    const Caso casos[] = {
        {3, 0, "ICMS00", "00"},    {0, 40, "ICMS45", "40"}, {1, 41, "ICMS45", "41"},
        {2, 51, "ICMS45", "51"},   {3, 90, "ICMS90", "90"}, {3, 1000, "ICMSOutraUF", "90"},
        {3, 1001, "ICMSSN", "90"},
    };
    for (const Caso& caso : casos) {
        const int id = registro(caso.toma, caso.cst);
        TCTE e;
        e.ID_CTE = id;
        cte::TCTe doc;
        e.MontarCTe(doc);
        QString chave;
        const QString s = escrever(doc, chave);
        const QString onde = QStringLiteral("TOMA %1 CST %2").arg(caso.toma).arg(caso.cst);
        EXPECT_EQ(documentoscte::valor(s, "//c:ide/c:toma3/c:toma"), QString::number(caso.toma))
            << onde.toStdString();
        EXPECT_EQ(contar(s, "//c:ide/c:toma4"), 0);
        EXPECT_EQ(documentoscte::valor(s, "local-name(//c:imp/c:ICMS/*)"), caso.grupo) << onde.toStdString();
        EXPECT_EQ(documentoscte::valor(s, "//c:imp/c:ICMS/*/c:CST"), caso.cstEscrito) << onde.toStdString();
        EXPECT_EQ(contar(s, "//c:infNFe"), 0);
        if (caso.cst == 1001) {
            EXPECT_EQ(documentoscte::valor(s, "//c:ICMSSN/c:indSN"), "1");
        }
        if (caso.cst == 41) {
            EXPECT_EQ(contar(s, "//c:ICMS45/c:vICMS"), 0);
        }
        if (caso.cst == 1000) {
            EXPECT_EQ(documentoscte::valor(s, "//c:ICMSOutraUF/c:vICMSOutraUF"), "105.04");
        }
    }
}

TEST_F(GerarCTe, InvalidIssuerRegimeWarnsOnceAndStillBuilds) {
    const int id = registro(3, 1001);
    config.SetCRT_Emissor(0);
    banco.dialogos().avisos.clear();
    TCTE e;
    e.ID_CTE = id;
    cte::TCTe doc;
    e.MontarCTe(doc);
    EXPECT_EQ(banco.dialogos().avisos, QStringList{QStringLiteral("CRT Inválido!")});
    QString chave;
    const QString s = escrever(doc, chave, false);
    EXPECT_EQ(chave.size(), 44);
    // The regime is mandatory in layout 4.00: with none it is written empty, with the writer's alert.
    EXPECT_EQ(contar(s, "//c:emit/c:CRT"), 1);
    EXPECT_EQ(documentoscte::valor(s, "//c:emit/c:CRT"), QString());
}

// A shop set to sign with an A1 file that is missing is left without a certificate (signing then fails
// with the component's error), never with the store's certificate of another serial number.
TEST_F(GerarCTe, MissingA1FileLoadsNoOtherCertificate) {
    config.SetNFCertA1(true);
    config.SetNF_LocalCertA1(QStringLiteral("/nao/existe/certificado.pfx"));
    config.SetCertSerialWindows(QStringLiteral("7F00"));
    TCTE e;
    cte::TMcCTe mc;
    EXPECT_FALSE(e.ConfigurarMc(mc));
    EXPECT_TRUE(mc.Configuracoes().Certificados().NumeroSerie().isEmpty());
    EXPECT_TRUE(mc.Configuracoes().Certificados().ArquivoPFX().isEmpty());
}

} // namespace
