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
#include "tests/support/fiscal/CamposXml.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/fiscal/FacadeTeste.h"
#include "tests/support/fiscal/FusoFixo.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QTemporaryDir>

using testemdfe::BaseMDFe;
using namespace mdfe;

namespace {

// The default namespace of the MDF-e documents. The signature check takes it to find infMDFe, and
// the road fragment needs it written in by hand.
const QString kNs = QStringLiteral("http://www.portalfiscal.inf.br/mdfe");
// The keys follow the 44-digit access key layout: state, year and month, CNPJ, model, series,
// number, emission type, code and check digit. Here that reads 35, 2603, 11222333000181, 55, 001,
// 000000123, 1, 00000369 and 0. The second NF-e key differs in state and month, and the CT-e key
// carries model 57.
const QString kChaveNFe = QStringLiteral("35260311222333000181550010000001231000003690");
const QString kChaveNFe2 = QStringLiteral("41250111222333000181550010000001201000001200");
const QString kChaveCTe = QStringLiteral("35260311222333000181570010000000771000007779");

QString schema(const QString& nome) {
    return testsupport::schemasDir() + "/mdfe/" + nome;
}
// Text of the first element with this tag, or an empty string when there is none. The pattern
// wants the tag closed straight after its name, so an element with attributes is not found, nor is
// an empty one.
QString valor(const QString& xml, const char* tag) {
    return QRegularExpression(QStringLiteral("<%1>([^<]+)<").arg(QLatin1String(tag))).match(xml).captured(1);
}
// The first whole element with its own tags, attributes allowed, whether self-closed or with
// content; empty when absent. The match is lazy and ends at the first closing tag of that name, so
// it does not suit an element nested in another of the same name. The dot has to match line breaks
// for content spread over lines.
QString grupo(const QString& xml, const QString& tag) {
    const QRegularExpression re(QStringLiteral("<%1(?: [^>]*)?(?:/>|>.*?</%1>)").arg(tag),
                                QRegularExpression::DotMatchesEverythingOption);
    return re.match(xml).captured(0);
}

class GerarMDFe : public BaseMDFe {
  protected:
    // Members are built before SetUp runs, so the time zone and the clock are already in place
    // when the base fixture prepares its data. The field test below expects dates written with the
    // offset -03:00.
    testsupport::FusoFixo fuso;
    testsupport::RelogioFalso relogio;
    QTemporaryDir pasta;

    // The technician and its CSRT (enciphered) in the installation settings.
    void SetUp() override {
        // The base fixture comes first here and last in TearDown, so the settings file of this
        // class lives inside the base environment.
        BaseMDFe::SetUp();
        const QString ini = pasta.filePath(QStringLiteral("Instalacao.ini"));
        testsupport::writeFile(
            ini, QStringLiteral("[MERCANTA]\nRESP TEC CNPJ=11444777000161\nRESP TEC CONTATO=SUPORTE\n"
                                "RESP TEC EMAIL=suporte@exemplo.com.br\nRESP TEC FONE=1133335555\n"
                                "RESP TEC ID CSRT=2\nRESP TEC CSRT=%1\n")
                     .arg(Encripta(kCSRT))
                     .toUtf8());
        // The variable has to point to the new file before the reload, or the reload would read
        // the settings from somewhere else.
        qputenv("MERCANTA_INSTALACAO", ini.toLocal8Bit());
        Instalacao::recarregar();
    }
    void TearDown() override {
        // The temporary folder goes away with the fixture, so the path is dropped and the settings
        // are read again; otherwise later tests in the same process would keep this technician.
        qunsetenv("MERCANTA_INSTALACAO");
        Instalacao::recarregar();
        BaseMDFe::TearDown();
    }
    // Initialised with the object, hence ready when SetUp enciphers it. The tests use the plain
    // text twice: to recompute the expected hash and to check that the text itself stays out of
    // the XML.
    const QString kCSRT = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");

    // The model written as the component writes it (the technician's CSRT from the settings), signed with
    // the test A1 and given its QR code; the file passes xmllint (manifest and road modal) and xmlsec1.
    QString assinado(TMDFe& doc, QString& chave) {
        // The writer works on doc itself: what is set on doc between the two GerarXml calls below
        // appears in the second XML.
        TMDFeXmlWriter w(doc);
        const fiscal::TRespTecnico rt = fiscal::RespTecnico();
        // The CSRT goes to the writer and not to the model, because its hash also takes in the
        // access key, which the writer works out while writing.
        w.IdCSRT = rt.idCSRT;
        w.CSRT = rt.CSRT;
        // First pass: it yields the XML to sign and the key that the QR code needs. An alert
        // counts as a failure even when the XML was written.
        EXPECT_TRUE(w.GerarXml());
        EXPECT_TRUE(w.ListaDeAlertas.isEmpty()) << w.ListaDeAlertas.join(u'\n').toStdString();
        auto ssl = testsupport::FacadeTeste();
        // The signed text serves only as a source: its digest, signature value and certificate are
        // copied into the model, and the writer then produces the final file. The signature
        // therefore holds only if the second pass writes infMDFe exactly as the first did.
        const QString s = QString::fromUtf8(
            ssl->Assinar(w.GetXml().toUtf8(), QStringLiteral("MDFe"), QStringLiteral("infMDFe")));
        doc.signature.DigestValue = valor(s, "DigestValue");
        doc.signature.SignatureValue = valor(s, "SignatureValue");
        doc.signature.X509Certificate = valor(s, "X509Certificate");
        // The QR code can be added after signing because infMDFeSupl stands beside infMDFe,
        // outside the signed element. The tpAmb in the address has to agree with the one in the
        // manifest, which is 2 in these tests.
        doc.infMDFeSupl.qrCodMDFe =
            QStringLiteral("https://dfe-portal.svrs.rs.gov.br/mdfe/qrCode?chMDFe=%1&tpAmb=2").arg(w.Chave);
        // Second pass, now with the signature and the QR code in the model.
        EXPECT_TRUE(w.GerarXml());
        const QString final = w.GetXml();
        chave = w.Chave;

        // Files are named by access key, so manifests with different keys do not overwrite each
        // other in the folder.
        const QString base = testsupport::artifactsDir(QStringLiteral("mdfe-emissao")) + "/" + chave;
        testsupport::writeFile(base + "-mdfe.xml", final.toUtf8());
        // The checkers read files, so the text is saved first.
        EXPECT_TRUE(testsupport::SchemaConfere(base + "-mdfe.xml", schema(QStringLiteral("mdfe_v3.00.xsd"))));
        EXPECT_TRUE(testsupport::AssinaturaConfere(base + "-mdfe.xml", {QStringLiteral("infMDFe")}, kNs));
        // The modal has a schema of its own and is checked apart from the manifest, as a separate
        // document cut out of the final XML.
        QString rodo = grupo(final, QStringLiteral("rodo"));
        EXPECT_FALSE(rodo.isEmpty());
        // Inside the manifest, rodo inherits the namespace from the root; cut out, it would have
        // none and the schema would not know it. Position 5 is just after "<rodo", which is five
        // characters long.
        rodo.insert(5, QStringLiteral(" xmlns=\"%1\"").arg(kNs));
        testsupport::writeFile(base + "-rodo.xml", rodo.toUtf8());
        EXPECT_TRUE(testsupport::SchemaConfere(base + "-rodo.xml",
                                               schema(QStringLiteral("mdfeModalRodoviario_v3.00.xsd"))));
        return final;
    }

    // A complete road manifest: two loading places, a state crossed, a driver, two trailers, an unloading
    // place with two NF-e, a CT-e and an NFC-e, two policies (the second with three endorsements).
    int registro() {
        TMDF m;
        // The row has to exist first: Inserir gives ID_MDF, to which the drivers and unloading
        // places below are tied, and the issue date used for the start of the trip. The fields set
        // afterwards reach the row through Alterar.
        m.Inserir();
        m.TPEMIT = 1;
        m.UFINI = QStringLiteral("SP");
        m.UFFIM = QStringLiteral("RJ");
        m.DHINIVIAGEM = m.DHEMI + 0.5;
        m.RNTRC = QStringLiteral("12345678");
        // Stored on purpose although the manifest is expected to come out without it: the signed
        // XML is later searched for any trace of CIOT.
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
        // Four decimal places, so a rounding to two or three on the way to qCarga would show.
        m.QCARGA = Currency::fromDouble(1500.1234L);
        m.VCARGA = Currency::fromDouble(25000.5L);
        m.INFCPL = QStringLiteral("ENTREGA AGENDADA");
        m.Alterar();
        m.SalvarCarregamentos(
            {{QStringLiteral("SAO PAULO"), 3550308}, {QStringLiteral("CAMPINAS"), 3509502}});
        m.SalvarPercursos({QStringLiteral("MG")});
        // The CPF is given with its punctuation; the XML is expected to hold 52998224725. The
        // e-mail has no place in the manifest and must not appear there.
        m.InserirCondutor(m.ID_MDF, QStringLiteral("JOSE DA SILVA"), QStringLiteral("529.982.247-25"),
                          QStringLiteral("jose@exemplo.com.br"));
        // TPCAR is left as it comes, which covers the body type stored as 0. The same object then
        // serves for the second trailer, which keeps the weight, capacity and state and changes
        // only the plate and the body type, to 5.
        TMDF::TReboque r;
        r.PLACA = QStringLiteral("XYZ9A87");
        r.TARA = 5000;
        r.CAP_KG = 30000;
        r.UF = QStringLiteral("PR");
        m.InserirReboque(r);
        r.PLACA = QStringLiteral("XYZ9A88");
        r.TPCAR = 5;
        m.InserirReboque(r);
        // The returned id ties each document to its unloading place.
        const int desc = m.InserirDescarga(m.ID_MDF, 3304557, QStringLiteral("RIO DE JANEIRO"));
        m.InserirDocumentoDescarga(desc, 55, kChaveNFe);
        m.InserirDocumentoDescarga(desc, 55, kChaveNFe2);
        m.InserirDocumentoDescarga(desc, 57, kChaveCTe);
        // The key is that of the first NF-e, but the model given is 65. The builder has to go by
        // the stored model: it drops this document without naming it in the warning.
        m.InserirDocumentoDescarga(desc, 65, kChaveNFe);
        // InserirSeguro writes a policy from the current fields of the record. The second policy
        // changes only its number and the type of responsible party, and so repeats the insurer
        // and the party's CNPJ of the first.
        m.SEGURADORA_RAZAO = QStringLiteral("SEGURADORA UM");
        m.SEGURADORA_CNPJ = QStringLiteral("11444777000161");
        m.SEGURO_NAPOLICE = QStringLiteral("AP1");
        m.SEGURADORA_RESPONSAVEL_TIPO = 1;
        m.SEGURADORA_RESPONSAVEL_CNPJ_CPF = QStringLiteral("11222333000181");
        m.InserirSeguro();
        m.SEGURO_NAPOLICE = QStringLiteral("AP2");
        m.SEGURADORA_RESPONSAVEL_TIPO = 2;
        // Only this id is kept, so the three endorsements belong to AP2 and AP1 has none.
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
    // The draft is stored while the issuer still has a CNPJ of digits only; after the change
    // below, Inserir would refuse it.
    const int rascunho = registro();
    // Counted after the draft, so that the same figure later proves that neither Inserir nor
    // Clonar left a row behind.
    const int linhas = inteiro(QStringLiteral("SELECT COUNT(*) FROM MDF"));
    config.SetCNPJEmissor(chaves::CnpjAlfa);
    const QString motivo =
        QStringLiteral("O MDF-e ainda não pode ser emitido para o CNPJ 12ABC34501DE35: o "
                       "leiaute do MDF-e que o sistema usa ainda não aceita CNPJ com letras.");
    TMDF novo;
    EXPECT_EQ(testsupport::falha([&] { novo.Inserir(); }), motivo);
    TMDF clone;
    // Clonar needs only the id of the source record.
    clone.ID_MDF = rascunho;
    EXPECT_EQ(testsupport::falha([&] { clone.Clonar(); }), motivo);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM MDF")), linhas);

    TMDF e;
    e.ID_MDF = rascunho;
    TMcMDFe mc;
    EXPECT_EQ(testsupport::falha([&] { e.GerarMDFe(mc, true); }), motivo);
    // The refusal has to come before the manifest is added to the component, not just before the
    // signature.
    EXPECT_EQ(mc.Manifestos().Count(), 0);
}

// Every users' text as the insurance's responsible party: one that is no valid CNPJ nor CPF is refused by
// the party's name, as typed with its letters, before the manifest is signed; a valid one (letters
// included, which the layout takes) is written exactly, a CNPJ never as a CPF. A clone carries the
// drivers: one whose CPF is wrong is refused before the copy takes its number.
TEST_F(GerarMDFe, ParteDeDocumentoInvalidoRecusadaPeloNomeAntesDoNumeroEDaAssinatura) {
    const int id = registro();
    // Valid parties go all the way to a signed manifest, so this test needs a certificate and its
    // password.
    config.SetNFCertA1(true);
    config.SetNF_LocalCertA1(testsupport::certificadoA1(QStringLiteral("cliente")));
    config.SetNFCertSenha(QStringLiteral("1234"));
    for (const chaves::TextoDocumento& t : chaves::TextosDocumento) {
        const QString compacto = QString::fromLatin1(t.compacto);
        SCOPED_TRACE(t.texto);
        // The same record serves every text. The filter on type 2 changes the second policy only,
        // so the first keeps a valid party and the error can come from this text alone.
        sql(QStringLiteral("UPDATE MDF_SEGURO SET CNPJ_CPF_RESPONSAVEL = '%1' WHERE ID_MDF = %2 AND "
                           "TIPO_RESPONSAVEL = 2")
                .arg(compacto)
                .arg(id));
        // New objects on each pass, so the count of manifests below belongs to this text and not
        // to the ones before it.
        TMDF e;
        e.ID_MDF = id;
        TMcMDFe mc;
        const QString erro = testsupport::falha([&] { e.GerarMDFe(mc, false); });
        if (t.tipo == chaves::TextoDocumento::Invalido) {
            EXPECT_EQ(erro,
                      QStringLiteral("O CNPJ/CPF %1 informado para o responsável pelo seguro não é válido: "
                                     "confira os dígitos.")
                          .arg(compacto));
            EXPECT_EQ(mc.Manifestos().Count(), 0);
            continue;
        }
        // This is what falha returns when the call throws nothing.
        EXPECT_EQ(erro, QStringLiteral("sem exceção"));
        // A fatal check, since the first manifest is indexed just below.
        ASSERT_EQ(mc.Manifestos().Count(), 1);
        // Length alone does not settle the tag: CPF is expected only for an entry marked Valido
        // with 11 characters, and CNPJ for all the rest that gets this far.
        const QString tipo =
            t.tipo == chaves::TextoDocumento::Valido && compacto.size() == 11 ? u"CPF"_qs : u"CNPJ"_qs;
        // The lookahead stops the search at the closing infResp, so the number must stand inside
        // the responsible party's group. Without it, an equal number further on, such as the
        // insurer's CNPJ, could satisfy the pattern.
        EXPECT_TRUE(mc.Manifestos()[0].XMLOriginal().contains(
            QRegularExpression(QStringLiteral("<infResp>(?:(?!</infResp>).)*<%1>%2</%1>").arg(tipo, compacto),
                               QRegularExpression::DotMatchesEverythingOption)));
    }
    // The valid CPF ends in 25; with 26 its last check digit is wrong.
    sql(QStringLiteral("UPDATE MDF_CONDUTORES SET CPF = '52998224726' WHERE ID_MDF = %1").arg(id));
    // The number counter and the row count are both read before the attempt, as a refusal that
    // came too late could use up a number without leaving a row.
    const int numero = config.NumeroMDF();
    const int linhas = inteiro(QStringLiteral("SELECT COUNT(*) FROM MDF"));
    TMDF clone;
    clone.ID_MDF = id;
    EXPECT_EQ(testsupport::falha([&] { clone.Clonar(); }),
              QStringLiteral(
                  "O CNPJ/CPF 52998224726 informado para um condutor não é válido: confira os dígitos."));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM MDF")), linhas);
    EXPECT_EQ(config.NumeroMDF(), numero);
}

// Loading the record reads its listed columns, the key not among them; the builder reads the stored key
// itself and keeps its code, so a rebuild of a manifest that has its key gives that key again.
TEST_F(GerarMDFe, RebuildKeepsTheStoredKeysCodeWhileLoadingLeavesTheKeyAlone) {
    const int id = registro();
    const QString onde = QStringLiteral(" FROM MDF WHERE ID = ") + QString::number(id);
    // Series and number come from the row itself, so the key built below agrees with the record it
    // is stored in.
    const int serie = inteiro(QStringLiteral("SELECT SERIE") + onde);
    const int numero = inteiro(QStringLiteral("SELECT NMDF") + onde);
    // The code 31415926 is the part to follow: it is put in the key here and must come back as
    // cMDF. The final 58 is the MDF-e model.
    const QString chave = MontarChaveAcesso(35, QStringLiteral("11222333000181"), serie, QDate(2026, 3, 10),
                                            numero, 1, 31415926, 58);
    sql(QStringLiteral("UPDATE MDF SET CHAVE = '%1' WHERE ID = %2").arg(chave).arg(id));

    TMDF e;
    e.ID_MDF = id;
    // A marker that no load would produce. If Carregar touched CHAVE, the marker would be gone;
    // the check on NMDF shows that the load did take place.
    e.CHAVE = QStringLiteral("antes");
    e.Carregar();
    EXPECT_EQ(e.CHAVE, QStringLiteral("antes"));
    EXPECT_EQ(e.NMDF, numero);
    TMDFe doc;
    // CHAVE still holds the marker at this point, so the code can only come from the key in the
    // table.
    e.MontarMDFe(doc);
    EXPECT_EQ(doc.Ide.cMDF, 31415926);
}

TEST_F(GerarMDFe, DocumentFromStoredRecordsIsSchemaValidAndSigned) {
    TMDF e;
    // The id is all that the builder receives; it loads the rest of the record itself.
    e.ID_MDF = registro();
    TMDFe doc;
    e.MontarMDFe(doc);
    // A service provider's manifest lists its CT-e: the NF-e keys stay out, named in the warning.
    EXPECT_EQ(
        banco.dialogos().avisos,
        QStringList{QStringLiteral("O tipo do emitente não leva estes documentos de descarga, que ficaram "
                                   "fora do MDF-e:\r") +
                    kChaveNFe + u'\r' + kChaveNFe2});
    // A drawn code, never the number's multiple the key once carried.
    EXPECT_TRUE(CodigoNumericoValido(doc.Ide.cMDF, 150, 8)) << doc.Ide.cMDF;
    // 450 is three times the 150 passed to the check above.
    EXPECT_NE(doc.Ide.cMDF, 450);
    // The policies pass through the record's own fields while the document is built, so the last
    // one read stays there.
    EXPECT_EQ(e.SEGURO_NAPOLICE, "AP2");

    // There is no key yet at this stage, so there can be no hash; it appears when the writer runs
    // in assinado.
    EXPECT_TRUE(doc.infRespTec.hashCSRT.isEmpty());
    QString chave;
    const QString final = assinado(doc, chave);
    const QString rodo = grupo(final, QStringLiteral("rodo"));

    // What the rows chose.
    EXPECT_EQ(valor(final, "cMDF"), QStringLiteral("%1").arg(doc.Ide.cMDF, 8, 10, QLatin1Char('0')));
    // No column holds whom the CIOT was declared for: no infCIOT naming the issuer in its place.
    EXPECT_TRUE(final.contains(QStringLiteral("<infANTT><RNTRC>12345678</RNTRC></infANTT>")))
        << rodo.toStdString();
    // The whole file is searched, not just the road group, although the row does hold a CIOT.
    EXPECT_FALSE(final.contains(QStringLiteral("CIOT")));
    // Codes are written with two digits, 3 as 03. For the tractor, a body type of 0 stays 00,
    // whereas the trailer's 0 becomes 02.
    EXPECT_TRUE(rodo.contains(QStringLiteral("<tpRod>03</tpRod><tpCar>00</tpCar>")));
    EXPECT_EQ(rodo.count(QStringLiteral("<tpCar>02</tpCar>")), 1); // a trailer stored as 0
    EXPECT_EQ(rodo.count(QStringLiteral("<tpCar>05</tpCar>")), 1);
    EXPECT_TRUE(
        rodo.contains(QStringLiteral("<condutor><xNome>JOSE DA SILVA</xNome><CPF>52998224725</CPF>")));
    // The NFC-e key is dropped; a service provider's manifest lists and counts its CT-e only.
    ASSERT_EQ(doc.infDoc.infMunDescarga.Count(), 1);
    EXPECT_EQ(doc.infDoc.infMunDescarga.GetItem(0)->infNFe.Count(), 0);
    EXPECT_EQ(doc.infDoc.infMunDescarga.GetItem(0)->infCTe.Count(), 1);
    // The count is taken in the written XML as well as in the model, so an extra or a lost entry
    // in the writer would also show.
    EXPECT_EQ(final.count(QStringLiteral("<infCTe><chCTe>")), 1);
    EXPECT_TRUE(final.contains(QStringLiteral("<tot><qCTe>1</qCTe><vCarga>")));
    EXPECT_TRUE(final.contains(QStringLiteral("<cUnid>01</cUnid><qCarga>1500.1234</qCarga>")));
    EXPECT_EQ(final.count(QStringLiteral("<seg>")), 2);
    // Section 0 is the text before the first seg, section 1 holds the first policy and section 2
    // the second; the policies must keep the order in which they were stored.
    EXPECT_EQ(grupo(final.section(QStringLiteral("<seg>"), 2), QStringLiteral("nApol")),
              "<nApol>AP2</nApol>");
    EXPECT_EQ(final.count(QStringLiteral("<nAver>")), 3);
    EXPECT_FALSE(final.contains(QStringLiteral("jose@exemplo")));
    // Only the hash and the number of the CSRT may be written. The number 2 takes three digits,
    // 002, and a SHA-1 of 20 bytes gives 28 characters in Base64.
    EXPECT_FALSE(final.contains(kCSRT));
    EXPECT_EQ(valor(final, "idCSRT"), "002");
    EXPECT_EQ(valor(final, "hashCSRT").size(), 28);
    EXPECT_EQ(valor(final, "xContato"), "SUPORTE");

    // Kept while the row holds the manifest's key: a rebuild gives the same key.
    sql(QStringLiteral("UPDATE MDF SET CHAVE = '%1' WHERE ID = %2").arg(chave).arg(e.ID_MDF));
    // A new record object, so the code cannot be one remembered from the first build.
    TMDF outra;
    outra.ID_MDF = e.ID_MDF;
    TMDFe refeito;
    outra.MontarMDFe(refeito);
    EXPECT_EQ(refeito.Ide.cMDF, doc.Ide.cMDF);
}

TEST_F(GerarMDFe, BadCodesWarnAndEmptyListsCountZero) {
    TMDF m;
    m.Inserir();
    // Each code lies outside what the builder takes: body type -1 rather than 0, which is valid,
    // and trailer type 6, one past the 5 used above. A bad code gives a warning and the build goes
    // on to the end.
    m.TPEMIT = 7;
    m.VEIC_TPROD = 0;
    m.VEIC_TPCAR = -1;
    m.CUNID = 3;
    m.Alterar();
    TMDF::TReboque r;
    r.TPCAR = 6;
    m.InserirReboque(r);
    // Contingency comes from the configuration and not from the row, and is expected in tpEmis.
    config.SetNFContigencia(true);
    // What an earlier build or the insurance window left: a manifest without insurance keeps none of it.
    m.SEGURADORA_RESPONSAVEL_TIPO = 1;
    // These values stay in memory: InserirSeguro is not called, so the table has no policy for
    // this manifest.
    m.SEGURADORA_RESPONSAVEL_CNPJ_CPF = m.SEGURADORA_CNPJ = QStringLiteral("11222333000181");
    m.SEGURADORA_RAZAO = QStringLiteral("SEGURADORA ANTERIOR");
    m.SEGURO_NAPOLICE = m.SEGURO_NAVERBACAO = QStringLiteral("AP9");
    TMDFe doc;
    // Built from the same object and not from a fresh one, since the point is what happens to the
    // values left in its fields.
    m.MontarMDFe(doc);
    EXPECT_EQ(m.SEGURADORA_RESPONSAVEL_TIPO, 0);
    // A field that was not cleared prints its leftover text, which tells which one it was.
    for (const QString* t : {&m.SEGURADORA_RESPONSAVEL_CNPJ_CPF, &m.SEGURADORA_CNPJ, &m.SEGURADORA_RAZAO,
                             &m.SEGURO_NAPOLICE, &m.SEGURO_NAVERBACAO})
        EXPECT_TRUE(t->isEmpty()) << t->toStdString();
    // The order matters too: issuer, tractor, trailer and then cargo unit, one warning for each
    // bad code.
    EXPECT_EQ(banco.dialogos().avisos,
              (QStringList{QStringLiteral("TEMIT inválido!"), QStringLiteral("VEIC_TROD inválido!"),
                           QStringLiteral("VEIC_TPCAR inválido!"), QStringLiteral("TPCAR inválido!"),
                           QStringLiteral("CUNID inválido!")}));
    EXPECT_EQ(doc.Ide.tpEmis, TMcTipoEmissao::teContingencia);
    // With no unloading place there is nothing to count, and both totals must be set to zero.
    EXPECT_EQ(doc.tot.qNFe + doc.tot.qCTe, 0);
    EXPECT_EQ(doc.infDoc.infMunDescarga.Count(), 0);
    EXPECT_EQ(doc.seg.Count(), 0);
    EXPECT_EQ(doc.rodo.infANTT.infCIOT.Count(), 0);
}

// Every column the builder reads, each with its own recognisable value, against every element of the
// signed manifest, for each issuer type: a carrier lists the CT-e it carries, own cargo and a globalised
// CT-e list the NF-e; the counts are those of the lists written and the other kind is left out with a
// warning naming its keys.
struct TipoEmitente {
    // One case of the field test: nome becomes the suffix of the test's name, tpEmit goes to the
    // row, and listaCTe says which kind of document is expected in the manifest and which in the
    // warning.
    const char* nome;
    int tpEmit;
    bool listaCTe;
};

class CamposMDFe : public GerarMDFe, public ::testing::WithParamInterface<TipoEmitente> {
  protected:
    // Keys with letters, picked by their position in the shared table: entry 2 has to stay an NF-e
    // and entry 1 a CT-e.
    const QString kNFeAlfa = QString::fromLatin1(chaves::Casos[2].chave);
    const QString kCTeAlfa = QString::fromLatin1(chaves::Casos[1].chave);

    int registroCompleto(int tpEmit) {
        // The address complement and the e-mail are set here so that xCpl and email are filled
        // too.
        config.SetComplementoEmissor(QStringLiteral("SALA 3"));
        config.SetEmailEmissor(QStringLiteral("fiscal@mercadoteste.com.br"));
        TMDF m;
        m.Inserir();
        // The row is written directly, so every column has a known value, number and dates
        // included. The object m still holds the values from Inserir, so an Alterar after this
        // point would put those back.
        sql(QStringLiteral(
                "UPDATE MDF SET TPEMIT = %1, SERIE = 7, NMDF = 4321, DHEMI = '2026-03-07 10:11:12', "
                "DHINIVIAGEM = '2026-03-08 06:30:45', UFINI = 'PR', UFFIM = 'BA', RNTRC = '87654321', "
                "CIOT = '246813579024', VEIC_CINT = 'CAV07', VEIC_PLACA = 'QWE4R56', "
                "VEIC_RENAVAM = '98765432109', VEIC_TARA = 9120, VEIC_CAP_KG = 31450, "
                "VEIC_CAP_M3 = 77, VEIC_TPROD = 3, VEIC_TPCAR = 4, VEIC_UF = 'SC', CUNID = 2, "
                "QCARGA = 27.3456, VCARGA = 184523.67, INFCPL = 'CARGA PALETIZADA LOTE 9', "
                "INFADFISCO = 'REGIME ESPECIAL 4471' WHERE ID = %2")
                .arg(tpEmit)
                .arg(m.ID_MDF));
        // The order is part of the test: the first place is expected in infMunCarrega and the
        // second in infMunCarrega[2], and the same goes for the states crossed.
        m.SalvarCarregamentos({{QStringLiteral("LONDRINA"), 4113700}, {QStringLiteral("MARINGA"), 4115200}});
        m.SalvarPercursos({QStringLiteral("SP"), QStringLiteral("MG")});
        m.InserirCondutor(m.ID_MDF, QStringLiteral("ANA PEREIRA"), QStringLiteral("390.533.447-05"),
                          QStringLiteral("ana@exemplo.com.br"));
        // This CPF has no punctuation, unlike the other, and there is no e-mail; both forms must
        // give eleven digits.
        m.InserirCondutor(m.ID_MDF, QStringLiteral("CARLOS SOUZA"), QStringLiteral("27548163053"), QString());
        // The values follow the order of the struct's members: internal code, plate, RENAVAM,
        // tare, capacity in kg and in m3, body type and state. Moving a member in TReboque would
        // swap values here, in some cases without a compile error.
        TMDF::TReboque r{QStringLiteral("RB188"),
                         QStringLiteral("REB2C34"),
                         QStringLiteral("11122233344"),
                         6110,
                         28220,
                         65,
                         3,
                         QStringLiteral("GO")};
        m.InserirReboque(r);
        r = {QStringLiteral("RB299"),
             QStringLiteral("REB5F67"),
             QStringLiteral("55566677788"),
             5230,
             25330,
             54,
             1,
             QStringLiteral("MT")};
        m.InserirReboque(r);
        // Each place gets one NF-e and one CT-e, so whatever the issuer type, both places have one
        // document to list and one to leave out. The model 65 entry is expected in neither the
        // lists nor the warning.
        const int salvador = m.InserirDescarga(m.ID_MDF, 2927408, QStringLiteral("SALVADOR"));
        m.InserirDocumentoDescarga(salvador, 55, kChaveNFe);
        m.InserirDocumentoDescarga(salvador, 57, kChaveCTe);
        m.InserirDocumentoDescarga(salvador, 65, kChaveNFe2);
        const int feira = m.InserirDescarga(m.ID_MDF, 2910800, QStringLiteral("FEIRA DE SANTANA"));
        m.InserirDocumentoDescarga(feira, 57, kCTeAlfa);
        m.InserirDocumentoDescarga(feira, 55, kNFeAlfa);
        // The issuer insures one policy, the taker (a CNPJ with letters) the other; one insurer has
        // letters too.
        m.SEGURADORA_RESPONSAVEL_TIPO = 1;
        // Punctuation is expected to go and letters to stay: AB.1CD.2EF/0001-70 is written as
        // AB1CD2EF000170. For this first policy the expected fields hold only respSeg, without the
        // party's CNPJ.
        m.SEGURADORA_RESPONSAVEL_CNPJ_CPF = QStringLiteral("11.222.333/0001-81");
        m.SEGURADORA_RAZAO = QStringLiteral("SEGUROS ALFA SA");
        m.SEGURADORA_CNPJ = QStringLiteral("AB.1CD.2EF/0001-70");
        m.SEGURO_NAPOLICE = QStringLiteral("APL-5521");
        const int alfa = m.InserirSeguro();
        m.InserirAverbacao(alfa, QStringLiteral("AVB-0001"));
        m.InserirAverbacao(alfa, QStringLiteral("AVB-0002"));
        m.SEGURADORA_RESPONSAVEL_TIPO = 2;
        m.SEGURADORA_RESPONSAVEL_CNPJ_CPF = QStringLiteral("7K.3M9.P2Q/0001-98");
        m.SEGURADORA_RAZAO = QStringLiteral("SEGURADORA BETA");
        m.SEGURADORA_CNPJ = QStringLiteral("33000167000101");
        m.SEGURO_NAPOLICE = QStringLiteral("APL-7734");
        // The policy is inserted first, as the argument, and its id goes straight to its single
        // endorsement.
        m.InserirAverbacao(m.InserirSeguro(), QStringLiteral("AVB-0003"));
        return m.ID_MDF;
    }
};

TEST_P(CamposMDFe, EveryStoredFieldReachesItsElementAndNothingElse) {
    const TipoEmitente& caso = GetParam();
    TMDF e;
    e.ID_MDF = registroCompleto(caso.tpEmit);
    TMDFe doc;
    e.MontarMDFe(doc);
    QString chave;
    const QString xml = assinado(doc, chave);
    // Fatal, because the check digit and the hash below are taken from the key.
    ASSERT_EQ(chave.size(), 44);

    // Paths start below infMDFe, and [2] marks the second element of that name; the first has no
    // index. The drawn code is read from the model, and the check digit from the end of the key.
    // The hash is recomputed as the Base64 of the SHA-1 of the CSRT followed by the key, in that
    // order. The CIOT and the driver's e-mail are stored but have no entry here.
    QMap<QString, QString> esperado{
        {"ide/cUF", "35"},
        {"ide/tpAmb", "2"},
        {"ide/tpEmit", QString::number(caso.tpEmit)},
        {"ide/mod", "58"},
        {"ide/serie", "7"},
        {"ide/nMDF", "4321"},
        {"ide/cMDF", QStringLiteral("%1").arg(doc.Ide.cMDF, 8, 10, QLatin1Char('0'))},
        {"ide/cDV", chave.right(1)},
        {"ide/modal", "1"},
        {"ide/dhEmi", "2026-03-07T10:11:12-03:00"},
        {"ide/tpEmis", "1"},
        {"ide/procEmi", "0"},
        {"ide/verProc", "3.0"},
        {"ide/UFIni", "PR"},
        {"ide/UFFim", "BA"},
        {"ide/infMunCarrega/cMunCarrega", "4113700"},
        {"ide/infMunCarrega/xMunCarrega", "LONDRINA"},
        {"ide/infMunCarrega[2]/cMunCarrega", "4115200"},
        {"ide/infMunCarrega[2]/xMunCarrega", "MARINGA"},
        {"ide/infPercurso/UFPer", "SP"},
        {"ide/infPercurso[2]/UFPer", "MG"},
        {"ide/dhIniViagem", "2026-03-08T06:30:45-03:00"},
        {"emit/CNPJ", "11222333000181"},
        {"emit/IE", "110042490114"},
        {"emit/xNome", "MERCADO TESTE LTDA"},
        {"emit/xFant", "MERCADO TESTE"},
        {"emit/enderEmit/xLgr", "RUA DAS FLORES"},
        {"emit/enderEmit/nro", "100"},
        {"emit/enderEmit/xCpl", "SALA 3"},
        {"emit/enderEmit/xBairro", "CENTRO"},
        {"emit/enderEmit/cMun", "3550308"},
        {"emit/enderEmit/xMun", "SAO PAULO"},
        {"emit/enderEmit/CEP", "01001000"},
        {"emit/enderEmit/UF", "SP"},
        {"emit/enderEmit/fone", "1133334444"},
        {"emit/enderEmit/email", "fiscal@mercadoteste.com.br"},
        {"infModal/rodo/infANTT/RNTRC", "87654321"},
        {"infModal/rodo/veicTracao/cInt", "CAV07"},
        {"infModal/rodo/veicTracao/placa", "QWE4R56"},
        {"infModal/rodo/veicTracao/RENAVAM", "98765432109"},
        {"infModal/rodo/veicTracao/tara", "9120"},
        {"infModal/rodo/veicTracao/capKG", "31450"},
        {"infModal/rodo/veicTracao/capM3", "77"},
        {"infModal/rodo/veicTracao/condutor/xNome", "ANA PEREIRA"},
        {"infModal/rodo/veicTracao/condutor/CPF", "39053344705"},
        {"infModal/rodo/veicTracao/condutor[2]/xNome", "CARLOS SOUZA"},
        {"infModal/rodo/veicTracao/condutor[2]/CPF", "27548163053"},
        {"infModal/rodo/veicTracao/tpRod", "03"},
        {"infModal/rodo/veicTracao/tpCar", "04"},
        {"infModal/rodo/veicTracao/UF", "SC"},
        {"infModal/rodo/veicReboque/cInt", "RB188"},
        {"infModal/rodo/veicReboque/placa", "REB2C34"},
        {"infModal/rodo/veicReboque/RENAVAM", "11122233344"},
        {"infModal/rodo/veicReboque/tara", "6110"},
        {"infModal/rodo/veicReboque/capKG", "28220"},
        {"infModal/rodo/veicReboque/capM3", "65"},
        {"infModal/rodo/veicReboque/tpCar", "03"},
        {"infModal/rodo/veicReboque/UF", "GO"},
        {"infModal/rodo/veicReboque[2]/cInt", "RB299"},
        {"infModal/rodo/veicReboque[2]/placa", "REB5F67"},
        {"infModal/rodo/veicReboque[2]/RENAVAM", "55566677788"},
        {"infModal/rodo/veicReboque[2]/tara", "5230"},
        {"infModal/rodo/veicReboque[2]/capKG", "25330"},
        {"infModal/rodo/veicReboque[2]/capM3", "54"},
        {"infModal/rodo/veicReboque[2]/tpCar", "01"},
        {"infModal/rodo/veicReboque[2]/UF", "MT"},
        {"infDoc/infMunDescarga/cMunDescarga", "2927408"},
        {"infDoc/infMunDescarga/xMunDescarga", "SALVADOR"},
        {"infDoc/infMunDescarga[2]/cMunDescarga", "2910800"},
        {"infDoc/infMunDescarga[2]/xMunDescarga", "FEIRA DE SANTANA"},
        {"seg/infResp/respSeg", "1"},
        {"seg/infSeg/xSeg", "SEGUROS ALFA SA"},
        {"seg/infSeg/CNPJ", "AB1CD2EF000170"},
        {"seg/nApol", "APL-5521"},
        {"seg/nAver", "AVB-0001"},
        {"seg/nAver[2]", "AVB-0002"},
        {"seg[2]/infResp/respSeg", "2"},
        {"seg[2]/infResp/CNPJ", "7K3M9P2Q000198"},
        {"seg[2]/infSeg/xSeg", "SEGURADORA BETA"},
        {"seg[2]/infSeg/CNPJ", "33000167000101"},
        {"seg[2]/nApol", "APL-7734"},
        {"seg[2]/nAver", "AVB-0003"},
        {"tot/vCarga", "184523.67"},
        {"tot/cUnid", "02"},
        {"tot/qCarga", "27.3456"},
        {"infAdic/infAdFisco", "REGIME ESPECIAL 4471"},
        {"infAdic/infCpl", "CARGA PALETIZADA LOTE 9"},
        {"infRespTec/CNPJ", "11444777000161"},
        {"infRespTec/xContato", "SUPORTE"},
        {"infRespTec/email", "suporte@exemplo.com.br"},
        {"infRespTec/fone", "1133335555"},
        {"infRespTec/idCSRT", "002"},
        {"infRespTec/hashCSRT",
         QString::fromLatin1(
             QCryptographicHash::hash((kCSRT + chave).toUtf8(), QCryptographicHash::Sha1).toBase64())},
    };
    // Keys of the kind left out, in the order of the unloading places, which is how the warning
    // must list them.
    QStringList foraDoTipo;
    // Only the side that applies is added to the expected fields: two keys, one for each place,
    // and a total of 2. The NFC-e is not counted on either side.
    if (caso.listaCTe) {
        esperado.insert("infDoc/infMunDescarga/infCTe/chCTe", kChaveCTe);
        esperado.insert("infDoc/infMunDescarga[2]/infCTe/chCTe", kCTeAlfa);
        esperado.insert("tot/qCTe", "2");
        foraDoTipo << kChaveNFe << kNFeAlfa;
    } else {
        esperado.insert("infDoc/infMunDescarga/infNFe/chNFe", kChaveNFe);
        esperado.insert("infDoc/infMunDescarga[2]/infNFe/chNFe", kNFeAlfa);
        esperado.insert("tot/qNFe", "2");
        foraDoTipo << kChaveCTe << kCTeAlfa;
    }
    EXPECT_TRUE(testsupport::CamposConferem(xml, QStringLiteral("infMDFe"), esperado));
    EXPECT_EQ(banco.dialogos().avisos,
              QStringList{QStringLiteral("O tipo do emitente não leva estes documentos de descarga, que "
                                         "ficaram fora do MDF-e:\r") +
                          foraDoTipo.join(u'\r')});
}

// The names must be unique and use only letters, digits and underscores, as they become part of
// the test names.
INSTANTIATE_TEST_SUITE_P(Emitentes, CamposMDFe,
                         ::testing::Values(TipoEmitente{"transportadora", 1, true},
                                           TipoEmitente{"carga_propria", 2, false},
                                           TipoEmitente{"cte_globalizado", 3, false}),
                         [](const auto& i) { return std::string(i.param.nome); });

} // namespace
