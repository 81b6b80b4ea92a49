// Whole documents of each kind, written, signed with the test A1 and checked by tools we did not write:
// xmllint against the official schemas (the envelope, and the modal part against its own schema),
// xmlsec1 for the signature, openssl for the technician's hash. Kept under test-artifacts/cte/.
#include "dfe/util/DFeUtil.h"

#include "tests/cte/escrita/EscritaCTeTeste.h"
#include "tests/support/ChavesAlfanumericas.h"
#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/fiscal/FacadeTeste.h"
#include "tests/support/tls/KitTls.h"

#include <algorithm>
#include <functional>

using namespace cte;
using namespace documentoscte;
using namespace testsupport;

namespace {

const QString kCSRT = QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO");

struct CasoDocumento {
    const char* nome;
    std::function<void(TCTe&)> preencher;
    const char* raiz;
    const char* schema;
    const char* modal;       // element of the modal part, or empty
    const char* schemaModal; // its schema
};

void PrintTo(const CasoDocumento& c, std::ostream* os) {
    *os << c.nome;
}

QString schemaCTe(const char* nome) {
    return schemasDir() + QStringLiteral("/cte/") + QString::fromLatin1(nome);
}

// Base64 of the SHA-1 of the token followed by the key, by the openssl command line.
QString hashPeloOpenssl(const QString& csrt, const QString& chave) {
    const QByteArray digest =
        openssl({QStringLiteral("dgst"), QStringLiteral("-sha1"), QStringLiteral("-binary")},
                (csrt + chave).toUtf8());
    return QString::fromLatin1(openssl({QStringLiteral("base64"), QStringLiteral("-A")}, digest).trimmed());
}

std::function<void(TCTe&)> com(void (*preencher)(TCTe&)) {
    return [preencher](TCTe& c) {
        preencher(c);
        acrescentarGruposOpcionais(c);
    };
}

class DocumentoCompleto : public EscritaCTe, public ::testing::WithParamInterface<CasoDocumento> {};

TEST_P(DocumentoCompleto, AssinadoValidoEVerificado) {
    const CasoDocumento& caso = GetParam();
    caso.preencher(c);
    c.infCTeSupl.qrCodCTe = QStringLiteral("https://dfe-portal.svrs.rs.gov.br/cte/qrCode?chCTe=%1&tpAmb=1");
    w.IdCSRT = 1;
    w.CSRT = kCSRT;
    QString xml = gerar();
    ASSERT_TRUE(w.ListaDeAlertas.isEmpty()) << alertas().toStdString();
    // The QR code names the key, known only now: the second run keeps the key and numeric code.
    const QString chave = w.ChaveCTe;
    c.infCTeSupl.qrCodCTe = c.infCTeSupl.qrCodCTe.arg(chave);
    xml = gerar();
    ASSERT_EQ(w.ChaveCTe, chave);
    EXPECT_EQ(valor(xml, "//c:infRespTec/c:hashCSRT"), hashPeloOpenssl(kCSRT, chave));

    auto ssl = FacadeTeste();
    const QByteArray assinado =
        ssl->Assinar(xml.toUtf8(), QString::fromLatin1(caso.raiz), QStringLiteral("infCte"));
    const QString arquivo = artifactsDir(QStringLiteral("cte")) + u'/' + chave + QStringLiteral("-") +
                            QString::fromLatin1(caso.nome) + QStringLiteral(".xml");
    writeFile(arquivo, assinado);
    EXPECT_TRUE(SchemaConfere(arquivo, schemaCTe(caso.schema)));
    EXPECT_TRUE(AssinaturaConfere(arquivo, {QStringLiteral("infCte")}, QString::fromLatin1(kCTeNamespace)));

    if (*caso.modal) {
        const QString modal = ExtrairElementoComNameSpace(
            QString::fromUtf8(assinado), QString::fromLatin1(caso.modal), QString::fromLatin1(kCTeNamespace));
        ASSERT_FALSE(modal.isEmpty());
        const QString arquivoModal = artifactsDir(QStringLiteral("cte/modal")) + u'/' + chave +
                                     QStringLiteral("-") + QString::fromLatin1(caso.modal) +
                                     QStringLiteral(".xml");
        writeFile(arquivoModal, modal.toUtf8());
        EXPECT_TRUE(SchemaConfere(arquivoModal, schemaCTe(caso.schemaModal)));
    }

    // The signing cycle: the signature's values back in the model, written again, give the signed
    // document byte for byte.
    const QString texto = QString::fromUtf8(assinado);
    c.signature.DigestValue = valor(texto, "//ds:DigestValue");
    c.signature.SignatureValue = valor(texto, "//ds:SignatureValue");
    c.signature.X509Certificate = valor(texto, "//ds:X509Certificate");
    QString semDeclaracao = texto.trimmed();
    if (semDeclaracao.startsWith(QStringLiteral("<?xml")))
        semDeclaracao = semDeclaracao.mid(semDeclaracao.indexOf(QStringLiteral("?>")) + 2).trimmed();
    EXPECT_TRUE(gerar().trimmed() == semDeclaracao) << "reescrito diferente do assinado";
}

INSTANTIATE_TEST_SUITE_P(
    Modelos, DocumentoCompleto,
    ::testing::Values(
        CasoDocumento{"cte", preencherCTe, "CTe", "cte_v4.00.xsd", "rodo", "cteModalRodoviario_v4.00.xsd"},
        CasoDocumento{"cteos", preencherCTeOS, "CTeOS", "cteOS_v4.00.xsd", "rodoOS",
                      "cteModalRodoviarioOS_v4.00.xsd"},
        CasoDocumento{"gtve", preencherGTVe, "GTVe", "GTVe_v4.00.xsd", "", ""},
        CasoDocumento{"ctesimp", preencherCTeSimp, "CTeSimp", "cteSimp_v4.00.xsd", "", ""},
        // The same documents with every optional group of identification, parties and taxes.
        CasoDocumento{"cte-completo", com(preencherCTe), "CTe", "cte_v4.00.xsd", "rodo",
                      "cteModalRodoviario_v4.00.xsd"},
        CasoDocumento{"cteos-completo", com(preencherCTeOS), "CTeOS", "cteOS_v4.00.xsd", "rodoOS",
                      "cteModalRodoviarioOS_v4.00.xsd"},
        CasoDocumento{"gtve-completo", com(preencherGTVe), "GTVe", "GTVe_v4.00.xsd", "", ""},
        CasoDocumento{"ctesimp-completo", com(preencherCTeSimp), "CTeSimp", "cteSimp_v4.00.xsd", "", ""}),
    [](const auto& info) {
        std::string nome = info.param.nome;
        std::replace(nome.begin(), nome.end(), '-', '_');
        return nome;
    });

// A CT-e with its protocol is written inside cteProc, which the processed-document schema accepts.
TEST_F(EscritaCTe, ProcessadoValidoNoSchema) {
    preencherCTe(c);
    gerar();
    auto ssl = FacadeTeste();
    const QByteArray assinado =
        ssl->Assinar(w.GetXml().toUtf8(), QStringLiteral("CTe"), QStringLiteral("infCte"));
    const QString texto = QString::fromUtf8(assinado);
    c.signature.DigestValue = valor(texto, "//ds:DigestValue");
    c.signature.SignatureValue = valor(texto, "//ds:SignatureValue");
    c.signature.X509Certificate = valor(texto, "//ds:X509Certificate");
    TProcCTe& p = c.procCTe;
    p.tpAmb = TMcTipoAmbiente::taProducao;
    p.verAplic = QStringLiteral("RS20261201");
    p.chCTe = w.ChaveCTe;
    p.dhRecbto = dh(2026, 12, 10, 10, 31, 5);
    p.nProt = QStringLiteral("135260000012345");
    p.digVal = c.signature.DigestValue;
    p.cStat = 100;
    p.xMotivo = QStringLiteral("Autorizado o uso do CT-e");
    const QString xml = gerar();
    const QString arquivo =
        artifactsDir(QStringLiteral("cte")) + u'/' + w.ChaveCTe + QStringLiteral("-procCTe.xml");
    writeFile(arquivo, xml.toUtf8());
    EXPECT_TRUE(SchemaConfere(arquivo, schemaCTe("procCTe_v4.00.xsd")));
    EXPECT_TRUE(AssinaturaConfere(arquivo, {QStringLiteral("infCte")}, QString::fromLatin1(kCTeNamespace)));
}

// An issuer with an alphanumeric CNPJ: its key, the Id and the QR code carry the CNPJ with its letters and
// the key's digit counts each character as its ASCII code minus 48; the document passes the CT-e 4.00
// schema (which admits such a CNPJ) and its signature, which names the Id, verifies.
TEST_F(EscritaCTe, EmitenteComCNPJAlfanumerico) {
    preencherCTe(c);
    c.Emit.CNPJ = QStringLiteral("12.ABC.345/01DE-35");
    c.rem.CNPJCPF = chaves::CnpjAlfa;
    c.infCTeSupl.qrCodCTe = QStringLiteral("https://dfe-portal.svrs.rs.gov.br/cte/qrCode?chCTe=%1&tpAmb=1");
    gerar();
    const QString chave = w.ChaveCTe;
    c.infCTeSupl.qrCodCTe = c.infCTeSupl.qrCodCTe.arg(chave);
    const QString xml = gerar();
    ASSERT_TRUE(w.ListaDeAlertas.isEmpty()) << alertas().toStdString();
    ASSERT_EQ(w.ChaveCTe, chave);
    EXPECT_EQ(chave.mid(6, 14), chaves::CnpjAlfa);
    // cUF, YYMM, CNPJ, model, series, number, emission type, code; the digit worked out by hand.
    EXPECT_EQ(chave, QStringLiteral("35261212ABC34501DE35570010000012341123456782"));
    EXPECT_TRUE(ValidarChaveAcesso(chave));
    EXPECT_EQ(c.infCTe.Id, QStringLiteral("CTe") + chave);
    EXPECT_EQ(valor(xml, "//c:ide/c:cDV"), chave.right(1));
    EXPECT_EQ(valor(xml, "//c:emit/c:CNPJ"), chaves::CnpjAlfa);

    auto ssl = FacadeTeste();
    const QByteArray assinado = ssl->Assinar(xml.toUtf8(), QStringLiteral("CTe"), QStringLiteral("infCte"));
    const QString arquivo = artifactsDir(QStringLiteral("cte")) + u'/' + chave + QStringLiteral("-alfa.xml");
    writeFile(arquivo, assinado);
    EXPECT_TRUE(SchemaConfere(arquivo, schemaCTe("cte_v4.00.xsd")));
    EXPECT_TRUE(AssinaturaConfere(arquivo, {QStringLiteral("infCte")}, QString::fromLatin1(kCTeNamespace)));
}

} // namespace
