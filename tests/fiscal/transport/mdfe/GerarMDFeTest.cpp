// The MDF-e built from stored records: written by the MDF-e writer, signed with the test A1 and checked
// by xmllint against the official schemas (manifest and road modal) and by xmlsec1; then the codes the
// rows select and the warnings of bad codes.
#include "tests/fiscal/transport/mdfe/BaseMDFe.h"

#include "app/base/Instalacao.h"
#include "dfe/util/DFeUtil.h"
#include "fiscal/comum/RespTecnico.h"
#include "mdfe/model/McMDFeClasses.h"
#include "mdfe/model/McMDFeXmlWriter.h"
#include "mdfe/services/McMDFe.h"
#include "mdfe/services/McMDFeManifestos.h"
#include "platform/kdcrypt/KdCrypt.h"
#include "tests/support/ChavesAlfanumericas.h"
#include "tests/support/RelogioFalso.h"
#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/fiscal/FacadeTeste.h"
#include "tests/support/fiscal/FusoFixo.h"

#include <QRegularExpression>
#include <QTemporaryDir>

using testemdfe::BaseMDFe;
using namespace mdfe;

namespace {

const QString kNs = QStringLiteral("http://www.portalfiscal.inf.br/mdfe");
const QString kChaveNFe = QStringLiteral("35260311222333000181550010000001231000003690");
const QString kChaveNFe2 = QStringLiteral("41250111222333000181550010000001201000001200");
const QString kChaveCTe = QStringLiteral("35260311222333000181570010000000771000007779");

QString schema(const QString& nome) {
    return testsupport::schemasDir() + "/mdfe/" + nome;
}
QString valor(const QString& xml, const char* tag) {
    return QRegularExpression(QStringLiteral("<%1>([^<]+)<").arg(QLatin1String(tag))).match(xml).captured(1);
}
QString grupo(const QString& xml, const QString& tag) {
    const QRegularExpression re(QStringLiteral("<%1(?: [^>]*)?(?:/>|>.*?</%1>)").arg(tag),
                                QRegularExpression::DotMatchesEverythingOption);
    return re.match(xml).captured(0);
}

class GerarMDFe : public BaseMDFe {
  protected:
    testsupport::FusoFixo fuso;
    testsupport::RelogioFalso relogio;
    QTemporaryDir pasta;

    // The technician and its CSRT (enciphered) in the installation settings.
    void SetUp() override {
        BaseMDFe::SetUp();
        const QString ini = pasta.filePath(QStringLiteral("Instalacao.ini"));
        testsupport::writeFile(
            ini, QStringLiteral("[MERCANTA]\nRESP TEC CNPJ=11444777000161\nRESP TEC CONTATO=SUPORTE\n"
                                "RESP TEC EMAIL=suporte@exemplo.com.br\nRESP TEC FONE=1133335555\n"
                                "RESP TEC ID CSRT=2\nRESP TEC CSRT=%1\n")
                     .arg(Encripta(kCSRT))
                     .toUtf8());
        qputenv("MERCANTA_INSTALACAO", ini.toLocal8Bit());
        Instalacao::recarregar();
    }
    void TearDown() override {
        qunsetenv("MERCANTA_INSTALACAO");
        Instalacao::recarregar();
        BaseMDFe::TearDown();
    }
    const QString kCSRT = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");

    // A complete road manifest: two loading places, a state crossed, a driver, two trailers, an unloading
    // place with two NF-e, a CT-e and an NFC-e, two policies (the second with three endorsements).
    int registro() {
        TMDF m;
        m.Inserir();
        m.TPEMIT = 1;
        m.UFINI = QStringLiteral("SP");
        m.UFFIM = QStringLiteral("RJ");
        m.DHINIVIAGEM = m.DHEMI + 0.5;
        m.RNTRC = QStringLiteral("12345678");
        m.CIOT = QStringLiteral("123456789012");
        m.VEIC_CINT = QStringLiteral("T1");
        m.VEIC_PLACA = QStringLiteral("ABC1D23");
        m.VEIC_RENAVAM = QStringLiteral("12345678901");
        m.VEIC_TARA = 8000;
        m.VEIC_CAP_KG = 20000;
        m.VEIC_CAP_M3 = 60;
        m.VEIC_TPROD = 3;
        m.VEIC_TPCAR = 0;
        m.VEIC_UF = QStringLiteral("SP");
        m.CUNID = 1;
        m.QCARGA = Currency::fromDouble(1500.1234L);
        m.VCARGA = Currency::fromDouble(25000.5L);
        m.INFCPL = QStringLiteral("ENTREGA AGENDADA");
        m.Alterar();
        m.SalvarCarregamentos(
            {{QStringLiteral("SAO PAULO"), 3550308}, {QStringLiteral("CAMPINAS"), 3509502}});
        m.SalvarPercursos({QStringLiteral("MG")});
        m.InserirCondutor(m.ID_MDF, QStringLiteral("JOSE DA SILVA"), QStringLiteral("529.982.247-25"),
                          QStringLiteral("jose@exemplo.com.br"));
        TMDF::TReboque r;
        r.PLACA = QStringLiteral("XYZ9A87");
        r.TARA = 5000;
        r.CAP_KG = 30000;
        r.UF = QStringLiteral("PR");
        m.InserirReboque(r);
        r.PLACA = QStringLiteral("XYZ9A88");
        r.TPCAR = 5;
        m.InserirReboque(r);
        const int desc = m.InserirDescarga(m.ID_MDF, 3304557, QStringLiteral("RIO DE JANEIRO"));
        m.InserirDocumentoDescarga(desc, 55, kChaveNFe);
        m.InserirDocumentoDescarga(desc, 55, kChaveNFe2);
        m.InserirDocumentoDescarga(desc, 57, kChaveCTe);
        m.InserirDocumentoDescarga(desc, 65, kChaveNFe);
        m.SEGURADORA_RAZAO = QStringLiteral("SEGURADORA UM");
        m.SEGURADORA_CNPJ = QStringLiteral("11444777000161");
        m.SEGURO_NAPOLICE = QStringLiteral("AP1");
        m.SEGURADORA_RESPONSAVEL_TIPO = 1;
        m.SEGURADORA_RESPONSAVEL_CNPJ_CPF = QStringLiteral("11222333000181");
        m.InserirSeguro();
        m.SEGURO_NAPOLICE = QStringLiteral("AP2");
        m.SEGURADORA_RESPONSAVEL_TIPO = 2;
        const int seg = m.InserirSeguro();
        for (const char* n : {"AV1", "AV2", "AV3"})
            m.InserirAverbacao(seg, QString::fromLatin1(n));
        return m.ID_MDF;
    }
};

// An issuer whose CNPJ has letters: the carried MDF-e 3.00 layout takes none in the manifest's Id, so a
// new manifest or a clone is refused before its number or row, and a draft kept from before the CNPJ
// changed is refused before it is signed; each in Portuguese, naming the document.
TEST_F(GerarMDFe, EmitenteComLetrasNoCnpjRecusadoAntesDeNumerarOuAssinar) {
    const int rascunho = registro();
    const int linhas = inteiro(QStringLiteral("SELECT COUNT(*) FROM MDF"));
    config.SetCNPJEmissor(chaves::CnpjAlfa);
    const QString motivo =
        QStringLiteral("O MDF-e ainda não pode ser emitido para o CNPJ 12ABC34501DE35: o "
                       "leiaute do MDF-e que o sistema usa ainda não aceita CNPJ com letras.");
    TMDF novo;
    EXPECT_EQ(testsupport::falha([&] { novo.Inserir(); }), motivo);
    TMDF clone;
    clone.ID_MDF = rascunho;
    EXPECT_EQ(testsupport::falha([&] { clone.Clonar(); }), motivo);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM MDF")), linhas);

    TMDF e;
    e.ID_MDF = rascunho;
    TMcMDFe mc;
    EXPECT_EQ(testsupport::falha([&] { e.GerarMDFe(mc, true); }), motivo);
    EXPECT_EQ(mc.Manifestos().Count(), 0);
}

TEST_F(GerarMDFe, DocumentFromStoredRecordsIsSchemaValidAndSigned) {
    TMDF e;
    e.ID_MDF = registro();
    TMDFe doc;
    e.MontarMDFe(doc);
    EXPECT_TRUE(banco.dialogos().avisos.isEmpty()) << banco.dialogos().avisos.join(u'\n').toStdString();
    // A drawn code, never the number's multiple the key once carried.
    EXPECT_TRUE(CodigoNumericoValido(doc.Ide.cMDF, 150, 8)) << doc.Ide.cMDF;
    EXPECT_NE(doc.Ide.cMDF, 450);
    EXPECT_EQ(e.SEGURO_NAPOLICE, "AP2");

    EXPECT_TRUE(doc.infRespTec.hashCSRT.isEmpty());
    TMDFeXmlWriter w(doc);
    const fiscal::TRespTecnico rt = fiscal::RespTecnico();
    w.IdCSRT = rt.idCSRT;
    w.CSRT = rt.CSRT;
    ASSERT_TRUE(w.GerarXml());
    EXPECT_TRUE(w.ListaDeAlertas.isEmpty()) << w.ListaDeAlertas.join(u'\n').toStdString();
    const QString xml = w.GetXml();
    auto ssl = testsupport::FacadeTeste();
    const QString s =
        QString::fromUtf8(ssl->Assinar(xml.toUtf8(), QStringLiteral("MDFe"), QStringLiteral("infMDFe")));
    doc.signature.DigestValue = valor(s, "DigestValue");
    doc.signature.SignatureValue = valor(s, "SignatureValue");
    doc.signature.X509Certificate = valor(s, "X509Certificate");
    doc.infMDFeSupl.qrCodMDFe =
        QStringLiteral("https://dfe-portal.svrs.rs.gov.br/mdfe/qrCode?chMDFe=%1&tpAmb=2").arg(w.Chave);
    ASSERT_TRUE(w.GerarXml());
    const QString final = w.GetXml();

    const QString base = testsupport::artifactsDir(QStringLiteral("mdfe-emissao")) + "/" + w.Chave;
    testsupport::writeFile(base + "-mdfe.xml", final.toUtf8());
    EXPECT_TRUE(testsupport::SchemaConfere(base + "-mdfe.xml", schema(QStringLiteral("mdfe_v3.00.xsd"))));
    EXPECT_TRUE(testsupport::AssinaturaConfere(base + "-mdfe.xml", {QStringLiteral("infMDFe")}, kNs));
    QString rodo = grupo(final, QStringLiteral("rodo"));
    ASSERT_FALSE(rodo.isEmpty());
    rodo.insert(5, QStringLiteral(" xmlns=\"%1\"").arg(kNs));
    testsupport::writeFile(base + "-rodo.xml", rodo.toUtf8());
    EXPECT_TRUE(testsupport::SchemaConfere(base + "-rodo.xml",
                                           schema(QStringLiteral("mdfeModalRodoviario_v3.00.xsd"))));

    // What the rows chose.
    EXPECT_EQ(valor(final, "cMDF"), QStringLiteral("%1").arg(doc.Ide.cMDF, 8, 10, QLatin1Char('0')));
    EXPECT_TRUE(
        final.contains(QStringLiteral("<infANTT><RNTRC>12345678</RNTRC><infCIOT><CIOT>123456789012</CIOT>"
                                      "<CNPJ>11222333000181</CNPJ></infCIOT>")))
        << rodo.toStdString();
    EXPECT_TRUE(rodo.contains(QStringLiteral("<tpRod>03</tpRod><tpCar>00</tpCar>")));
    EXPECT_EQ(rodo.count(QStringLiteral("<tpCar>02</tpCar>")), 1); // a trailer stored as 0
    EXPECT_EQ(rodo.count(QStringLiteral("<tpCar>05</tpCar>")), 1);
    EXPECT_TRUE(
        rodo.contains(QStringLiteral("<condutor><xNome>JOSE DA SILVA</xNome><CPF>52998224725</CPF>")));
    // The NFC-e key is dropped; a service provider's manifest lists its CT-e.
    ASSERT_EQ(doc.infDoc.infMunDescarga.Count(), 1);
    EXPECT_EQ(doc.infDoc.infMunDescarga.GetItem(0)->infNFe.Count(), 2);
    EXPECT_EQ(doc.infDoc.infMunDescarga.GetItem(0)->infCTe.Count(), 1);
    EXPECT_EQ(final.count(QStringLiteral("<infCTe><chCTe>")), 1);
    EXPECT_TRUE(final.contains(QStringLiteral("<qCTe>1</qCTe><qNFe>2</qNFe>")));
    EXPECT_TRUE(final.contains(QStringLiteral("<cUnid>01</cUnid><qCarga>1500.1234</qCarga>")));
    EXPECT_EQ(final.count(QStringLiteral("<seg>")), 2);
    EXPECT_EQ(grupo(final.section(QStringLiteral("<seg>"), 2), QStringLiteral("nApol")),
              "<nApol>AP2</nApol>");
    EXPECT_EQ(final.count(QStringLiteral("<nAver>")), 3);
    EXPECT_FALSE(final.contains(QStringLiteral("jose@exemplo")));
    EXPECT_FALSE(final.contains(kCSRT));
    EXPECT_EQ(valor(final, "idCSRT"), "002");
    EXPECT_EQ(valor(final, "hashCSRT").size(), 28);
    EXPECT_EQ(valor(final, "xContato"), "SUPORTE");

    // Kept while the row holds the manifest's key: a rebuild gives the same key.
    sql(QStringLiteral("UPDATE MDF SET CHAVE = '%1' WHERE ID = %2").arg(w.Chave).arg(e.ID_MDF));
    TMDF outra;
    outra.ID_MDF = e.ID_MDF;
    TMDFe refeito;
    outra.MontarMDFe(refeito);
    EXPECT_EQ(refeito.Ide.cMDF, doc.Ide.cMDF);
}

TEST_F(GerarMDFe, BadCodesWarnAndEmptyListsCountZero) {
    TMDF m;
    m.Inserir();
    m.TPEMIT = 7;
    m.VEIC_TPROD = 0;
    m.VEIC_TPCAR = -1;
    m.CUNID = 3;
    m.Alterar();
    TMDF::TReboque r;
    r.TPCAR = 6;
    m.InserirReboque(r);
    config.SetNFContigencia(true);
    TMDFe doc;
    m.MontarMDFe(doc);
    EXPECT_EQ(banco.dialogos().avisos,
              (QStringList{QStringLiteral("TEMIT inválido!"), QStringLiteral("VEIC_TROD inválido!"),
                           QStringLiteral("VEIC_TPCAR inválido!"), QStringLiteral("TPCAR inválido!"),
                           QStringLiteral("CUNID inválido!")}));
    EXPECT_EQ(doc.Ide.tpEmis, TMcTipoEmissao::teContingencia);
    EXPECT_EQ(doc.tot.qNFe + doc.tot.qCTe, 0);
    EXPECT_EQ(doc.infDoc.infMunDescarga.Count(), 0);
    EXPECT_EQ(doc.seg.Count(), 0);
    EXPECT_EQ(doc.rodo.infANTT.infCIOT.Count(), 0);
}

} // namespace
