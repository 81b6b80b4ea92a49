// The reader against the writer: every document the writer's tests build, written, read back and written
// again gives the same bytes; and the processed document of each model, signed with the test certificate,
// is valid for its official schema, verifies in xmlsec1, and still does once read and written again.
#include "cte/model/McCTeXmlReader.h"
#include "cte/model/McCTeXmlWriter.h"
#include "cte/model/pcteProcCTe.h"
#include "dfe/xml/McXmlLeitura.h"

#include "tests/cte/conteudo/DocumentosConteudo.h"
#include "tests/cte/escrita/DocumentosCTeTeste.h"
#include "tests/dfe/xml/ImprimirQt.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/fiscal/FacadeTeste.h"
#include "tests/support/fiscal/FusoFixo.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace cte;
using namespace testsupport;

namespace {

const QString kNsCTe = QStringLiteral("http://www.portalfiscal.inf.br/cte");

QString escrever(TCTe& c) {
    TCTeXmlWriter w(c);
    w.GerarXml();
    return w.GetXml();
}

void ler(TCTe& c, const QString& xml) {
    TCTeXmlReader r(&c);
    r.Arquivo = xml;
    ASSERT_TRUE(r.LerXml());
}

struct CasoIda {
    const char* nome;
    void (*preencher)(TCTe&);
    double versao; // 0: the builder's own
};

void PrintTo(const CasoIda& c, std::ostream* os) {
    *os << c.nome;
}

class IdaEVolta : public ::testing::TestWithParam<CasoIda> {};

TEST_P(IdaEVolta, EscritoLidoEEscritoDeNovoIgual) {
    const CasoIda& caso = GetParam();
    FusoFixo fuso;
    TCTe original;
    caso.preencher(original);
    if (caso.versao > 0)
        original.infCTe.versao = caso.versao;
    const QString xml = escrever(original);
    ASSERT_FALSE(xml.isEmpty());

    TCTe lido;
    ler(lido, xml);
    EXPECT_EQ(escrever(lido), xml);
}

// The writer tests' documents with every optional group of identification, parties and taxes.
void cteCompleto(TCTe& c) {
    documentoscte::preencherCTe(c);
    documentoscte::acrescentarGruposOpcionais(c);
}
void cteOSCompleto(TCTe& c) {
    documentoscte::preencherCTeOS(c);
    documentoscte::acrescentarGruposOpcionais(c);
}
void gtveCompleta(TCTe& c) {
    documentoscte::preencherGTVe(c);
    documentoscte::acrescentarGruposOpcionais(c);
}
void cteSimpCompleto(TCTe& c) {
    documentoscte::preencherCTeSimp(c);
    documentoscte::acrescentarGruposOpcionais(c);
}

// Each document of the writer's tests in each layout the writer writes (2.00 has no CT-e OS, GTV-e nor
// simplified CT-e: the writer then writes what that layout has).
const CasoIda kDocumentos[] = {
    {"cte", documentoscte::preencherCTe, 0},
    {"cteOS", documentoscte::preencherCTeOS, 0},
    {"gtve", documentoscte::preencherGTVe, 0},
    {"cteSimp", documentoscte::preencherCTeSimp, 0},
    {"cte300", documentoscte::preencherCTe, 3.00},
    {"cteOS300", documentoscte::preencherCTeOS, 3.00},
    {"cte200", documentoscte::preencherCTe, 2.00},
    {"cteOpcionais", cteCompleto, 0},
    {"cteOSOpcionais", cteOSCompleto, 0},
    {"gtveOpcionais", gtveCompleta, 0},
    {"cteSimpOpcionais", cteSimpCompleto, 0},
    {"cteOpcionais300", cteCompleto, 3.00},
    {"cteOSOpcionais300", cteOSCompleto, 3.00},
    {"cteOpcionais200", cteCompleto, 2.00},
    {"rodoviario", conteudo::PreencherRodoviario, 0},
    {"aereo", conteudo::PreencherAereo, 0},
    {"aquaviario", conteudo::PreencherAquaviario, 0},
    {"ferroviario", conteudo::PreencherFerroviario, 0},
    {"dutoviario", conteudo::PreencherDutoviario, 0},
    {"multimodal", conteudo::PreencherMultimodal, 0},
    {"complemento", conteudo::PreencherComplemento, 0},
    {"substituto", conteudo::PreencherSubstituto, 0},
    {"documentosAnteriores", conteudo::PreencherDocumentosAnteriores, 0},
    {"osPassageiros", conteudo::PreencherCTeOSPassageiros, 0},
    {"osValores", conteudo::PreencherCTeOSValores, 0},
    {"gtveCompleta", conteudo::PreencherGTVeCompleta, 0},
    {"simplificadoCompleto", conteudo::PreencherCTeSimpCompleto, 0},
    {"rodoviario300", conteudo::PreencherRodoviario, 3.00},
    {"aereo300", conteudo::PreencherAereo, 3.00},
    {"aquaviario300", conteudo::PreencherAquaviario, 3.00},
    {"ferroviario300", conteudo::PreencherFerroviario, 3.00},
    {"dutoviario300", conteudo::PreencherDutoviario, 3.00},
    {"multimodal300", conteudo::PreencherMultimodal, 3.00},
    {"complemento300", conteudo::PreencherComplemento, 3.00},
    {"substituto300", conteudo::PreencherSubstituto, 3.00},
    {"documentosAnteriores300", conteudo::PreencherDocumentosAnteriores, 3.00},
    {"osPassageiros300", conteudo::PreencherCTeOSPassageiros, 3.00},
    {"osValores300", conteudo::PreencherCTeOSValores, 3.00},
    {"rodoviario200", conteudo::PreencherRodoviario, 2.00},
    {"aereo200", conteudo::PreencherAereo, 2.00},
    {"aquaviario200", conteudo::PreencherAquaviario, 2.00},
    {"ferroviario200", conteudo::PreencherFerroviario, 2.00},
    {"dutoviario200", conteudo::PreencherDutoviario, 2.00},
    {"multimodal200", conteudo::PreencherMultimodal, 2.00},
    {"complemento200", conteudo::PreencherComplemento, 2.00},
    {"substituto200", conteudo::PreencherSubstituto, 2.00},
    {"documentosAnteriores200", conteudo::PreencherDocumentosAnteriores, 2.00},
    {"osPassageiros200", conteudo::PreencherCTeOSPassageiros, 2.00},
};

INSTANTIATE_TEST_SUITE_P(Escrita, IdaEVolta, ::testing::ValuesIn(kDocumentos),
                         [](const auto& info) { return std::string(info.param.nome); });

// ---- the processed document of each model ----

// The processed document as the reception stores it: the signed text and the authority's protocol, its
// receipt moment written with `fusoRecebimento`.
QString processado(const QByteArray& assinado, const QString& chave,
                   const QString& fusoRecebimento = QStringLiteral("-03:00")) {
    const QString digVal = QRegularExpression(QStringLiteral("<DigestValue>([^<]+)<"))
                               .match(QString::fromUtf8(assinado))
                               .captured(1);
    TProcCTe proc;
    proc.Versao = QStringLiteral("4.00");
    proc.XMLCTe =
        QString::fromUtf8(assinado).remove(QRegularExpression(QStringLiteral("^<\\?xml[^>]*>\\s*")));
    proc.XMLProt =
        QStringLiteral("<protCTe versao=\"4.00\"><infProt Id=\"CTe135260000000077\"><tpAmb>2</tpAmb>"
                       "<verAplic>SP-CTe-2026</verAplic><chCTe>%1</chCTe>"
                       "<dhRecbto>2026-12-10T10:31:02%3</dhRecbto><nProt>135260000000077</nProt>"
                       "<digVal>%2</digVal><cStat>100</cStat><xMotivo>Autorizado o uso do CT-e</xMotivo>"
                       "</infProt></protCTe>")
            .arg(chave, digVal, fusoRecebimento);
    EXPECT_TRUE(proc.GerarXML()) << proc.Gerador.ListaDeAlertas.join(u'\n').toStdString();
    return proc.Gerador.ArquivoFormatoXML;
}

struct CasoProc {
    const char* nome;
    void (*preencher)(TCTe&);
    const char* raiz;
    const char* raizProc;
    const char* schema;
};

void PrintTo(const CasoProc& c, std::ostream* os) {
    *os << c.nome;
}

class ProcPorModelo : public ::testing::TestWithParam<CasoProc> {};

TEST_P(ProcPorModelo, ValidoAssinadoERelido) {
    const CasoProc& caso = GetParam();
    FusoFixo fuso;
    TCTe original;
    caso.preencher(original);
    const QString xml = escrever(original);
    auto ssl = FacadeTeste();
    const QByteArray assinado =
        ssl->Assinar(xml.toUtf8(), QString::fromLatin1(caso.raiz), QStringLiteral("infCte"));
    const QString chave = original.infCTe.Id.mid(3);
    const QString base =
        artifactsDir(QStringLiteral("cte")) + "/" + chave + "-" + QString::fromLatin1(caso.nome);
    writeFile(base + ".xml", assinado);

    const QString digVal = QRegularExpression(QStringLiteral("<DigestValue>([^<]+)<"))
                               .match(QString::fromUtf8(assinado))
                               .captured(1);
    const QString proc = processado(assinado, chave);
    ASSERT_FALSE(proc.isEmpty());
    const QString arquivoProc = base + "-proc.xml";
    writeFile(arquivoProc, proc.toUtf8());
    EXPECT_TRUE(proc.contains(QStringLiteral("<%1 versao=\"4.00\"").arg(caso.raizProc)));
    EXPECT_TRUE(SchemaConfere(arquivoProc, schemasDir() + "/cte/" + QString::fromLatin1(caso.schema)));
    EXPECT_TRUE(AssinaturaConfere(arquivoProc, {QStringLiteral("infCte")}, kNsCTe));

    TCTe lido;
    ler(lido, proc);
    EXPECT_EQ(lido.procCTe.nProt, QStringLiteral("135260000000077"));
    EXPECT_EQ(lido.procCTe.chCTe, chave);
    EXPECT_EQ(lido.procCTe.dhRecbto, documentoscte::dh(2026, 12, 10, 10, 31, 2));
    EXPECT_EQ(lido.signature.DigestValue, digVal);
    EXPECT_EQ(lido.procCTe.digVal, digVal);
    EXPECT_EQ(lido.signature.URI, QStringLiteral("#CTe") + chave);
    EXPECT_FALSE(lido.signature.X509Certificate.isEmpty());

    // Written again from what was read, with its protocol: the same bytes the next time round, and the
    // signature of the document still holds.
    const QString reescrito = escrever(lido);
    TCTe relido;
    ler(relido, reescrito);
    EXPECT_EQ(escrever(relido), reescrito);
    writeFile(base + "-reescrito.xml", reescrito.toUtf8());
    EXPECT_TRUE(AssinaturaConfere(base + "-reescrito.xml", {QStringLiteral("infCte")}, kNsCTe));
}

const CasoProc kProcs[] = {
    {"cte", documentoscte::preencherCTe, "CTe", "cteProc", "procCTe_v4.00.xsd"},
    {"cteOS", documentoscte::preencherCTeOS, "CTeOS", "cteOSProc", "procCTeOS_v4.00.xsd"},
    {"gtve", documentoscte::preencherGTVe, "GTVe", "GTVeProc", "procGTVe_v4.00.xsd"},
    {"cteOpcionais", cteCompleto, "CTe", "cteProc", "procCTe_v4.00.xsd"},
    {"cteOSOpcionais", cteOSCompleto, "CTeOS", "cteOSProc", "procCTeOS_v4.00.xsd"},
    {"gtveOpcionais", gtveCompleta, "GTVe", "GTVeProc", "procGTVe_v4.00.xsd"},
    {"rodoviario", conteudo::PreencherRodoviario, "CTe", "cteProc", "procCTe_v4.00.xsd"},
    {"aereo", conteudo::PreencherAereo, "CTe", "cteProc", "procCTe_v4.00.xsd"},
    {"osPassageiros", conteudo::PreencherCTeOSPassageiros, "CTeOS", "cteOSProc", "procCTeOS_v4.00.xsd"},
    {"gtveCompleta", conteudo::PreencherGTVeCompleta, "GTVe", "GTVeProc", "procGTVe_v4.00.xsd"},
    {"simplificadoCompleto", conteudo::PreencherCTeSimpCompleto, "CTeSimp", "cteSimpProc",
     "procCTeSimp_v4.00.xsd"},
};

INSTANTIATE_TEST_SUITE_P(Modelos, ProcPorModelo, ::testing::ValuesIn(kProcs),
                         [](const auto& info) { return std::string(info.param.nome); });

// ---- documents from other systems ----

// A processed CT-e as another issuer's system wrote it, read and written again on this machine (whose
// zone is -03:00): the document keeps every byte of infCte, so its signature still holds and the official
// schema still accepts it, and the protocol keeps its receipt moment as written.
struct CasoOutroSistema {
    const char* nome;
    void (*alterar)(QString& xml); // the other system's text, before it is signed
    const char* fusoRecebimento;
};

void PrintTo(const CasoOutroSistema& c, std::ostream* os) {
    *os << c.nome;
}

class DeOutroSistema : public ::testing::TestWithParam<CasoOutroSistema> {};

TEST_P(DeOutroSistema, RelidoEReescritoComoVeio) {
    const CasoOutroSistema& caso = GetParam();
    FusoFixo fuso;
    TCTe original;
    cteCompleto(original);
    QString xml = escrever(original);
    caso.alterar(xml);
    auto ssl = FacadeTeste();
    const QByteArray assinado = ssl->Assinar(xml.toUtf8(), QStringLiteral("CTe"), QStringLiteral("infCte"));
    const QString entrada =
        processado(assinado, original.infCTe.Id.mid(3), QString::fromLatin1(caso.fusoRecebimento));
    const QString base =
        artifactsDir(QStringLiteral("cte")) + "/outro-sistema-" + QString::fromLatin1(caso.nome);
    const QString xsd = schemasDir() + QStringLiteral("/cte/procCTe_v4.00.xsd");
    writeFile(base + ".xml", entrada.toUtf8());
    ASSERT_TRUE(SchemaConfere(base + ".xml", xsd)) << "the other system's document must be valid";

    TCTe lido;
    ler(lido, entrada);
    const QString reescrito = escrever(lido);
    writeFile(base + "-reescrito.xml", reescrito.toUtf8());
    EXPECT_EQ(ElementoDoTexto(reescrito, QStringLiteral("infCte")),
              ElementoDoTexto(entrada, QStringLiteral("infCte")));
    EXPECT_EQ(TextoDoElemento(reescrito, QStringLiteral("dhRecbto")),
              TextoDoElemento(entrada, QStringLiteral("dhRecbto")));
    EXPECT_TRUE(SchemaConfere(base + "-reescrito.xml", xsd));
    EXPECT_TRUE(AssinaturaConfere(base + "-reescrito.xml", {QStringLiteral("infCte")}, kNsCTe));
}

void trocar(QString& xml, const char* de, const char* para) {
    ASSERT_TRUE(xml.contains(QLatin1String(de))) << de;
    xml.replace(QLatin1String(de), QLatin1String(para));
}

const CasoOutroSistema kOutrosSistemas[] = {
    // Issued in a state four hours behind UTC, authorised by an authority three hours behind.
    {"fusoDoEmitente", [](QString& x) { trocar(x, "-03:00</dhEmi>", "-04:00</dhEmi>"); }, "-03:00"},
    {"fusoDaAutoridade", [](QString&) {}, "-04:00"},
    // No delivery schedule at all: none is invented.
    {"semEntrega",
     [](QString& x) {
         const QString entrega = ElementoDoTexto(x, QStringLiteral("Entrega"));
         ASSERT_FALSE(entrega.isEmpty());
         x.remove(entrega);
     },
     "-03:00"},
    // IBS/CBS situations the layout allows (three digits) and the program's table does not name.
    {"situacaoIBSCBSForaDaTabela",
     [](QString& x) {
         trocar(x, "<CST>200</CST>", "<CST>100</CST>");
         trocar(x, "<CSTReg>000</CSTReg>", "<CSTReg>999</CSTReg>");
     },
     "-03:00"},
};

INSTANTIATE_TEST_SUITE_P(Leitura, DeOutroSistema, ::testing::ValuesIn(kOutrosSistemas),
                         [](const auto& info) { return std::string(info.param.nome); });

// A group or list the document does not have is empty once read, whatever the model held before: the
// previous document's downloaders, complemented CT-e or simplified items do not survive into this one.
TEST(LeituraSobreModeloUsado, ListasAusentesFicamVazias) {
    FusoFixo fuso;
    TCTe vazio;
    documentoscte::preencherCTe(vazio);
    vazio.autXML.Clear();
    vazio.infCteCompLista.Clear();
    const QString semListas = escrever(vazio);
    ASSERT_FALSE(semListas.contains(QStringLiteral("<autXML>")));

    TCTe usado;
    cteCompleto(usado);
    usado.infCteCompLista.New()->chCTe = QStringLiteral("35261212345678000190570010000000581000000580");
    usado.det.New()->xMunIni = QStringLiteral("SAO PAULO");
    ASSERT_GT(usado.autXML.Count(), 0);
    ler(usado, semListas);
    EXPECT_EQ(usado.autXML.Count(), 0);
    EXPECT_EQ(usado.infCteCompLista.Count(), 0);

    TCTe simplificado;
    conteudo::PreencherCTeSimpCompleto(simplificado);
    const QString simp = escrever(simplificado);
    TCTe semItens;
    documentoscte::preencherCTeSimp(semItens);
    semItens.det.Clear();
    const QString semDet = escrever(semItens);
    TCTe reaproveitado;
    ler(reaproveitado, simp);
    ASSERT_GT(reaproveitado.det.Count(), 0);
    ler(reaproveitado, semDet);
    EXPECT_EQ(reaproveitado.det.Count(), 0);
}

} // namespace
