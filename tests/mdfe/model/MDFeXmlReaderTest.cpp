// The MDF-e reader: every sample manifest of the writer's tests (one per modal, bare, signed with its QR
// code, and inside mdfeProc) read back and written again byte for byte; then the reader's own rules on
// small hand-made documents: roots, prefixes, versions, indicators, the modal chosen by ide, the
// payer's CPF, the insurer's CPF, trimmed numbers, and the failures with their texts.
#include "dfe/ssl/McDFeSSL.h"
#include "mdfe/model/McMDFeXmlReader.h"
#include "mdfe/model/McMDFeXmlWriter.h"
#include "platform/dfeutil/McException.h"
#include "tests/mdfe/escrita/DocumentosMDFeTeste.h"
#include "tests/support/fiscal/FacadeTeste.h"
#include "tests/support/fiscal/FusoFixo.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace mdfe;
using namespace testsupport;
using namespace amostrasmdfe;

namespace {

const QString kNs = QStringLiteral("http://www.portalfiscal.inf.br/mdfe");

QString escrever(TMDFe& m) {
    TMDFeXmlWriter w(m);
    w.GerarXml();
    return w.GetXml();
}

void ler(TMDFe& m, const QString& xml) {
    TMDFeXmlReader r(&m);
    r.Arquivo = xml;
    ASSERT_TRUE(r.LerXml());
}

QString valor(const QString& xml, const char* tag) {
    return QRegularExpression(QStringLiteral("<%1>([^<]+)<").arg(QLatin1String(tag))).match(xml).captured(1);
}

class IdaEVolta : public ::testing::TestWithParam<TAmostraMDFe> {
  protected:
    // Reads `xml` into a new manifest and writes it again.
    static QString releitura(const QString& xml) {
        TMDFe lido;
        ler(lido, xml);
        return escrever(lido);
    }
    FusoFixo fuso;
};

TEST_P(IdaEVolta, EscritoLidoEEscritoIgual) {
    TMDFe m;
    GetParam().preencher(m);
    const QString puro = escrever(m);
    ASSERT_FALSE(puro.isEmpty());
    EXPECT_EQ(releitura(puro), puro);

    // Signed, with its QR code, as the document holder leaves it.
    auto ssl = FacadeTeste();
    const QString s =
        QString::fromUtf8(ssl->Assinar(puro.toUtf8(), QStringLiteral("MDFe"), QStringLiteral("infMDFe")));
    m.signature.DigestValue = valor(s, "DigestValue");
    m.signature.SignatureValue = valor(s, "SignatureValue");
    m.signature.X509Certificate = valor(s, "X509Certificate");
    m.infMDFeSupl.qrCodMDFe =
        QStringLiteral("https://dfe-portal.svrs.rs.gov.br/mdfe/qrCode?chMDFe=%1&tpAmb=2")
            .arg(m.infMDFe.Id.mid(4));
    const QString assinado = escrever(m);
    ASSERT_TRUE(assinado.contains(QStringLiteral("<DigestValue>")));
    EXPECT_EQ(releitura(assinado), assinado);

    // Inside mdfeProc, with a protocol from another zone: its offset comes back as read.
    TProcDFe& p = m.procMDFe;
    p.tpAmb = TMcTipoAmbiente::taHomologacao;
    p.verAplic = QStringLiteral("RS20260301");
    p.chDFe = m.infMDFe.Id.mid(4);
    p.dhRecbto = dh(2026, 3, 10, 14, 6, 12);
    p.nProt = QStringLiteral("935260000012345");
    p.digVal = m.signature.DigestValue;
    p.cStat = 100;
    p.xMotivo = QStringLiteral("Autorizado o uso do MDF-e");
    QString proc = escrever(m);
    ASSERT_TRUE(proc.startsWith(QStringLiteral("<mdfeProc")));
    EXPECT_EQ(releitura(proc), proc);
    proc.replace(QStringLiteral("T14:06:12-03:00"), QStringLiteral("T13:06:12-04:00"));
    proc.replace(QStringLiteral("T14:05:00-03:00"), QStringLiteral("T13:05:00-04:00"));
    EXPECT_EQ(releitura(proc), proc);

    TMDFe lido;
    ler(lido, proc);
    EXPECT_EQ(lido.procMDFe.nProt, p.nProt);
    EXPECT_EQ(lido.procMDFe.cStat, 100);
    EXPECT_EQ(lido.signature.DigestValue, m.signature.DigestValue);
    EXPECT_EQ(lido.infMDFeSupl.qrCodMDFe, m.infMDFeSupl.qrCodMDFe) << "read without its CDATA markers";
}

INSTANTIATE_TEST_SUITE_P(Modais, IdaEVolta, ::testing::ValuesIn(Amostras()),
                         [](const ::testing::TestParamInfo<TAmostraMDFe>& i) {
                             return std::string(i.param.nome);
                         });

// A small manifest: `ide` and `resto` go inside infMDFe.
QString manifesto(const QString& ide, const QString& resto = {},
                  const QString& versao = QStringLiteral("3.00")) {
    return QStringLiteral(
               "<MDFe xmlns=\"%1\"><infMDFe Id=\"MDFe35260311222333000181580010000043211123456780\" "
               "versao=\"%2\"><ide>%3</ide>%4</infMDFe></MDFe>")
        .arg(kNs, versao, ide, resto);
}

TEST(LeitorMDFe, RaizesEPrefixos) {
    struct Caso {
        const char* nome;
        QString xml;
        const char* erro; // empty: read
    };
    const QString inf =
        QStringLiteral("<infMDFe Id=\"MDFe1\" versao=\"3.00\"><ide><nMDF>7</nMDF></ide></infMDFe>");
    const QString prot = QStringLiteral("<protMDFe versao=\"3.00\"><infProt><tpAmb>2</tpAmb><nProt>9</nProt>"
                                        "<cStat> 100 </cStat></infProt></protMDFe>");
    const Caso casos[] = {
        {"MDFe", QStringLiteral("<MDFe xmlns=\"%1\">%2</MDFe>").arg(kNs, inf), ""},
        {"declaracao e BOM",
         QStringLiteral("\uFEFF <?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<MDFe>%1</MDFe>").arg(inf),
         ""},
        {"mdfeProc", QStringLiteral("<mdfeProc><MDFe>%1</MDFe>%2</mdfeProc>").arg(inf, prot), ""},
        {"MDFeProc", QStringLiteral("<MDFeProc><MDFe>%1</MDFe>%2</MDFeProc>").arg(inf, prot), ""},
        {"procMDFe", QStringLiteral("<procMDFe><MDFe>%1</MDFe></procMDFe>").arg(inf),
         "Arquivo xml incorreto."},
        {"prefixo",
         QStringLiteral("<m:MDFe xmlns:m=\"%1\"><m:infMDFe Id=\"MDFe1\" versao=\"3.00\"/></m:MDFe>").arg(kNs),
         "Arquivo xml incorreto."},
        {"sem Id", QStringLiteral("<MDFe><infMDFe versao=\"3.00\"/></MDFe>"), "Não encontrei o atributo: Id"},
        {"sem versao", QStringLiteral("<MDFe><infMDFe Id=\"MDFe1\"/></MDFe>"),
         "Não encontrei o atributo: versao"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TMDFe m;
        TMDFeXmlReader r(&m);
        r.Arquivo = c.xml;
        if (*c.erro) {
            try {
                r.LerXml();
                ADD_FAILURE() << "no exception";
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), QString::fromUtf8(c.erro));
            }
            continue;
        }
        EXPECT_TRUE(r.LerXml());
        EXPECT_EQ(m.Ide.nMDF, 7);
        EXPECT_EQ(m.infMDFe.Id, QStringLiteral("MDFe1"));
        const bool comProtocolo = c.xml.contains(QStringLiteral("protMDFe"));
        EXPECT_EQ(m.procMDFe.nProt, comProtocolo ? QStringLiteral("9") : QString());
        EXPECT_EQ(m.procMDFe.cStat, comProtocolo ? 100 : 0) << "trimmed, digits only";
    }

    // A wrapper without the manifest: only the protocol.
    TMDFe m;
    TMDFeXmlReader r(&m);
    r.Arquivo = QStringLiteral("<mdfeProc>%1</mdfeProc>").arg(prot);
    EXPECT_TRUE(r.LerXml());
    EXPECT_EQ(m.procMDFe.nProt, QStringLiteral("9"));
    EXPECT_TRUE(m.infMDFe.Id.isEmpty());
    // An environment of the protocol other than 1 or 2 raises.
    r.Arquivo =
        QStringLiteral("<mdfeProc><protMDFe><infProt><tpAmb>3</tpAmb></infProt></protMDFe></mdfeProc>");
    EXPECT_THROW(r.LerXml(), EMcException);
    // Empty text, no destination.
    r.Arquivo.clear();
    try {
        r.LerXml();
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Arquivo xml da MDFe não carregado."));
    }
    TMDFeXmlReader semDestino(nullptr);
    semDestino.Arquivo = casos[0].xml;
    try {
        semDestino.LerXml();
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Destino não informado, informe a classe [TMDFe] de destino."));
    }
    // A DOCTYPE is refused before anything is read.
    semDestino.MDFe = &m;
    semDestino.Arquivo = QStringLiteral("<!DOCTYPE MDFe [<!ENTITY x \"y\">]><MDFe>&x;</MDFe>");
    EXPECT_ANY_THROW(semDestino.LerXml());
}

TEST(LeitorMDFe, VersaoEIndicadores) {
    struct Caso {
        const char* versao;
        const char* canalVerde; // nullptr: element absent
        TIndicador esperado;
    };
    const Caso casos[] = {
        {"3.00", "1", TIndicador::tiSim},
        {"3,00", "1", TIndicador::tiSim},
        {"3.00", "0", TIndicador::tiNao},
        {"3.00", "true", TIndicador::tiNao},
        {"3.00", nullptr, TIndicador::tiNao},
        {"1.00", "1", TIndicador::tiSim}, // 1.00: the model keeps what it held (set to tiSim below)
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.versao) + " " + (c.canalVerde ? c.canalVerde : "ausente"));
        TMDFe m;
        m.Ide.indCanalVerde = TIndicador::tiSim;
        const QString ide =
            c.canalVerde ? QStringLiteral("<indCanalVerde>%1</indCanalVerde>").arg(c.canalVerde) : QString();
        ler(m, manifesto(ide, {}, QString::fromLatin1(c.versao)));
        EXPECT_EQ(m.infMDFe.versao, QString::fromLatin1(c.versao).startsWith(u'3') ? 3.0 : 1.0);
        EXPECT_EQ(m.Ide.indCanalVerde, c.esperado);
    }
    TMDFe m;
    TMDFeXmlReader r(&m);
    r.Arquivo = manifesto({}, {}, QStringLiteral("x"));
    EXPECT_THROW(r.LerXml(), EConvertError) << "a versao that is no number";
}

TEST(LeitorMDFe, ModalEscolhidoPeloIde) {
    const QString modais =
        QStringLiteral("<infModal versaoModal=\"3.00\"><aereo><nac>PT</nac><matr>ABC</matr>"
                       "<nVoo>1</nVoo></aereo><rodo><codAgPorto>X</codAgPorto></rodo></infModal>");
    TMDFe m;
    ler(m, manifesto(QStringLiteral("<modal>1</modal>"), modais));
    EXPECT_EQ(m.Ide.modal, TModalMDFe::moRodoviario);
    EXPECT_TRUE(m.aereo.nac.isEmpty()) << "an air group beside a road ide is not read";
    EXPECT_EQ(m.rodo.codAgPorto, QStringLiteral("X"));
    TMDFe a;
    ler(a, manifesto(QStringLiteral("<modal>2</modal>"), modais));
    EXPECT_EQ(a.aereo.nac, QStringLiteral("PT"));
    EXPECT_TRUE(a.rodo.codAgPorto.isEmpty());
}

TEST(LeitorMDFe, DocumentosDePessoaEValores) {
    const QString rodo = QStringLiteral(
        "<infModal><rodo><infANTT><valePed><disp><CNPJForn>04252011000110</CNPJForn><CPFPg>52998224725</"
        "CPFPg>"
        "<vValePed>12,50</vValePed></disp></valePed><infPag><CPF>52998224725</CPF><vContrato>1.234,56</"
        "vContrato>"
        "<indPag>0</indPag><tpAntecip>1</tpAntecip></infPag></infANTT>"
        "<veicTracao><placa>ABC1234</placa><tara>5000</tara><tpRod>02</tpRod><tpCar>02</tpCar><UF>SP</UF>"
        "</veicTracao><veicPrincipal><placa>OLD0001</placa></veicPrincipal></rodo></infModal>");
    const QString seg = QStringLiteral(
        "<seg><infResp><respSeg>2</respSeg><CPF>52998224725</CPF></infResp><infSeg><xSeg>S</xSeg>"
        "<CPF>52998224725</CPF></infSeg><nApol>1</nApol><nAver> A1 </nAver></seg>");
    const QString infDoc = QStringLiteral(
        "<infDoc><infMunDescarga><cMunDescarga>3550308</cMunDescarga><infNF><CNPJ>1</CNPJ><nNF>%1</nNF>"
        "</infNF></infMunDescarga></infDoc>");
    TMDFe m;
    ler(m, manifesto(QStringLiteral("<modal>1</modal><cMDF>1a0</cMDF>"), rodo + infDoc.arg(12) + seg));
    EXPECT_EQ(m.Ide.cMDF, 10) << "digits only";
    const TinfANTT& antt = m.rodo.infANTT;
    ASSERT_EQ(antt.valePed.disp.Count(), 1);
    EXPECT_EQ(antt.valePed.disp[0]->CNPJPg, QStringLiteral("52998224725")) << "the payer's CPF";
    EXPECT_DOUBLE_EQ(antt.valePed.disp[0]->vValePed, 12.5);
    ASSERT_EQ(antt.infPag.Count(), 1);
    EXPECT_EQ(antt.infPag[0]->CNPJCPF, QStringLiteral("52998224725"));
    EXPECT_DOUBLE_EQ(antt.infPag[0]->vContrato, 1234.56);
    EXPECT_EQ(antt.infPag[0]->tpAntecip, TtpAntecip::taPermiteAntecipar);
    EXPECT_EQ(antt.infPag[0]->indAntecipaAdiant, TIndicador::tiNao) << "absent: left at its default";
    EXPECT_EQ(m.rodo.veicTracao.placa, QStringLiteral("OLD0001")) << "layout 1.00's vehicle overwrites";
    EXPECT_EQ(m.rodo.veicTracao.tara, 0);
    ASSERT_EQ(m.infDoc.infMunDescarga.Count(), 1);
    EXPECT_EQ(m.infDoc.infMunDescarga[0]->infNF[0]->nNF, 12);
    ASSERT_EQ(m.seg.Count(), 1);
    EXPECT_EQ(m.seg[0]->respSeg, TRspSegMDFe::rsTomadorServico);
    EXPECT_EQ(m.seg[0]->CNPJCPF, QStringLiteral("52998224725"));
    EXPECT_EQ(m.seg[0]->CNPJ, QStringLiteral("52998224725")) << "an insurer written with its CPF reads back";
    EXPECT_EQ(m.seg[0]->aver[0]->nAver, QStringLiteral(" A1 ")) << "as stored";

    // Reading again replaces the lists instead of adding to them.
    ler(m, manifesto(QStringLiteral("<modal>1</modal>"), rodo + infDoc.arg(12) + seg));
    EXPECT_EQ(m.seg.Count(), 1);
    EXPECT_EQ(m.infDoc.infMunDescarga.Count(), 1);
    EXPECT_EQ(m.rodo.infANTT.valePed.disp.Count(), 1);

    for (const char* nNF : {"", "12a"}) {
        TMDFe x;
        TMDFeXmlReader r(&x);
        r.Arquivo = manifesto({}, infDoc.arg(QLatin1String(nNF)));
        EXPECT_THROW(r.LerXml(), EConvertError) << nNF;
    }
}

TEST(LeitorMDFe, AquaviarioGuardaAViagem) {
    TMDFe m;
    ler(m, manifesto(QStringLiteral("<modal>3</modal>"),
                     QStringLiteral(
                         "<infModal><aquav><irin>X1</irin><nViag>77</nViag><tpNav>1</tpNav>"
                         "<infUnidCargaVazia><idUnidCargaVazia>C1</idUnidCargaVazia>"
                         "<tpUnidCargaVazia>2</tpUnidCargaVazia></infUnidCargaVazia></aquav></infModal>")));
    EXPECT_EQ(m.aquav.nViagem, QStringLiteral("77"));
    EXPECT_EQ(m.aquav.tpNav, TTipoNavegacao::tnCabotagem);
    ASSERT_EQ(m.aquav.infUnidCargaVazia.Count(), 1);
    EXPECT_EQ(m.aquav.infUnidCargaVazia[0]->tpUnidCargaVazia, TUnidCarga::ucULD);
}

} // namespace
