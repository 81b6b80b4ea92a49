// The edges of the content groups: groups left out when empty, the order of mixed lists, the registration
// checks, the GTV-e places, the items of the simplified CT-e and the CT-e OS still on layout 2.00.
#include "cte/model/McCTeXmlWriter.h"

#include "tests/cte/conteudo/DocumentosConteudo.h"
#include "tests/support/fiscal/FusoFixo.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace cte;
using namespace testsupport;

namespace {

// Fills CT-e documents through the conteudo helpers, changes a detail and checks what
// TCTeXmlWriter then writes or warns about. escrever runs the writer and returns the XML with its
// alerts in an Escrito; grupo cuts one element out of that text and filhos lists its direct
// children, so tests can check presence and order without a full parser. Separate tests cover
// mixed lists, limits and layout versions, while GrupoDepoisDaMudanca runs the rows of kGrupos,
// each a filler, a change and the expected text. Alerts are compared with the %TAGNIVEL% mark
// still in them.
struct Escrito {
    QString xml;
    QStringList alertas;
};

// Writes the document with a new writer each time, so a test can change the same TCTe and write it
// again without alerts piling up. The registration checks are off unless asked for.
Escrito escrever(TCTe& cte, bool conferirInscricoes = false) {
    // Declared before the writer so that the fixed time zone is in force during the whole run.
    FusoFixo fuso;
    TCTeXmlWriter w(cte);
    w.Options().ConferirInscricoes = conferirInscricoes;
    w.GerarXml();
    return {w.GetXml(), w.ListaDeAlertas};
}

// Returns the first element of that name, or an empty text if there is none. After the name the
// pattern wants a space, "/>" or ">", so asking for infNF does not catch infNFe. The match ends at
// the first closing tag of that name, so it suits elements that do not contain themselves.
QString grupo(const QString& xml, const QString& tag) {
    const QRegularExpression re(QStringLiteral("<%1(?: [^>]*)?(?:/>|>.*?</%1>)").arg(tag),
                                QRegularExpression::DotMatchesEverythingOption);
    return re.match(xml).captured(0);
}

// The element names of a group's children, in order (one level).
QStringList filhos(const QString& grupoXml) {
    QStringList nomes;
    // Counts the open elements. The group's own tag is met at 0 and so is not listed; its children
    // are met at 1. For <a><b><c/></b><d/></a> the result is b and d, because c is met at 2.
    int nivel = 0;
    // The first capture marks a closing tag and the third a self-closed one, which opens no level
    // because no closing tag will follow to take it back.
    const QRegularExpression tag(QStringLiteral("<(/?)([A-Za-z0-9]+)[^>]*?(/?)>"));
    for (auto it = tag.globalMatch(grupoXml); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(1) == u"/") {
            --nivel;
            continue;
        }
        // The name is noted before the level rises, so a child is judged by the level it stands on
        // and not by the one it opens.
        if (nivel == 1)
            nomes << m.captured(2);
        if (m.captured(3) != u"/")
            ++nivel;
    }
    return nomes;
}

TEST(Documentos, InfDocSoComDocumentosNaOrdemDosTipos) {
    TCTe cte;
    conteudo::PreencherCTe(cte);
    // With no document in any list the whole infDoc group is left out, not written empty.
    EXPECT_FALSE(escrever(cte).xml.contains(QStringLiteral("<infDoc>")));

    TInfDoc& doc = cte.infCTeNorm.infDoc;
    // The lists are filled in the reverse of the expected order, so the order in the XML can't
    // come from the order of these calls.
    doc.infDCe.New()->chave = conteudo::ChaveTeste(99, 1);
    doc.infOutros.New()->tpDoc = TpcteTipoDocumento::tdOutros;
    doc.infNFe.New()->chave = conteudo::ChaveNFeTeste(1);
    TInfNFCollectionItem* nf = doc.infNF.New();
    nf->serie = QStringLiteral("1");
    // Only the digits of the number reach the XML: "NF 12" is written as 12.
    nf->nDoc = QStringLiteral("NF 12");
    nf->nCFOP = 5102;
    // Filled with the transport unit first, while the cargo unit is expected first in the XML.
    nf->infUnidTransp.New()->idUnidTransp = QStringLiteral("T1");
    nf->infUnidCarga.New()->idUnidCarga = QStringLiteral("C1");
    const QString xml = escrever(cte).xml;
    EXPECT_EQ(filhos(grupo(xml, QStringLiteral("infDoc"))),
              (QStringList{"infNF", "infNFe", "infOutros", "infDCe"}));
    // Only the last two children matter here: the units close the infNF group, whatever fields
    // come before them.
    const QStringList doNF = filhos(grupo(xml, QStringLiteral("infNF")));
    EXPECT_EQ(doNF.mid(doNF.size() - 2), (QStringList{"infUnidCarga", "infUnidTransp"}));
    EXPECT_TRUE(xml.contains(QStringLiteral("<nDoc>12</nDoc>")));
}

TEST(Documentos, SuframaEInscricoesConferidasSoQuandoPedido) {
    TCTe cte;
    conteudo::PreencherRodoviario(cte);
    cte.infCTeNorm.infDoc.infNFe.GetItem(0)->PIN = QStringLiteral("12345");
    cte.infCTeNorm.rodo.occ.GetItem(0)->emiOcc.IE = QStringLiteral("123");
    // The same document is written twice: silent with the checks off, alerting on the PIN and the
    // IE with them on. This shows that the option makes the difference, not the data.
    EXPECT_TRUE(escrever(cte).alertas.isEmpty());
    const QStringList alertas = escrever(cte, true).alertas;
    EXPECT_TRUE(alertas.contains(
        QStringLiteral("TAG:%TAGNIVEL% ID:#299/PIN(Inscrição na SUFRAMA) - Conteúdo inválido.")))
        << alertas.join(u'\n').toStdString();
    EXPECT_TRUE(
        alertas.contains(QStringLiteral("TAG:%TAGNIVEL% ID:#13/IE(Inscrição Estadual) - Conteúdo inválido.")))
        << alertas.join(u'\n').toStdString();
}

TEST(GTVe, LocalSemLogradouroNaoEEscrito) {
    TCTe cte;
    conteudo::PreencherGTVeCompleta(cte);
    // The street alone decides: once it is empty the whole destino goes, though its other fields
    // are still filled.
    cte.destino.xLgr.clear();
    // A phone without a single digit leaves out only its own tag; the origem group stays.
    cte.origem.fone = QStringLiteral("sem numero");
    const Escrito e = escrever(cte);
    EXPECT_FALSE(e.xml.contains(QStringLiteral("<destino>")));
    const QString origem = grupo(e.xml, QStringLiteral("origem"));
    EXPECT_FALSE(origem.isEmpty());
    EXPECT_FALSE(origem.contains(QStringLiteral("<fone>")));
    // This one has digits but too few, so it is reported as too short, with the value in brackets,
    // where the text above was just dropped.
    cte.origem.fone = QStringLiteral("123");
    EXPECT_TRUE(escrever(cte).alertas.contains(QStringLiteral(
        "TAG:%TAGNIVEL% ID:126/fone(Telefone) - Tamanho menor que o mínimo permitido [123].")));
}

TEST(CTeSimp, ItensNumeradosEListasPorItem) {
    TCTe cte;
    conteudo::PreencherCTeSimpCompleto(cte);
    // The filler already holds two items, so this one must be written with nItem 3.
    TdetCollectionItem* terceiro = cte.det.New();
    terceiro->cMunIni = 1234567; // no such municipality
    // 991 is one more than the maximum of 990, the smallest number that sets off the alert.
    for (int i = 0; i < 991; ++i)
        terceiro->infDocAnt.New()->chCTe = conteudo::ChaveTeste(57, i + 1);
    const Escrito e = escrever(cte);
    EXPECT_TRUE(e.xml.contains(QStringLiteral("<det nItem=\"3\">")));
    // Counts the alert and expects 1: the limit is reported once for the list, not once for each
    // item too many.
    EXPECT_EQ(
        e.alertas.count(QStringLiteral(
            "TAG:%TAGNIVEL% ID:#345/infDocAnt(Emissor do documento anterior) - Número de ocorrências maior "
            "que o máximo permitido - Máximo 990.")),
        1);
    EXPECT_TRUE(e.alertas.contains(QStringLiteral("TAG:%TAGNIVEL% ID:#027/cMunIni(Código do Município onde o "
                                                  "CT-e está sendo emitido) - Conteúdo inválido.")))
        << e.alertas.join(u'\n').toStdString();
}

TEST(CTeSimp, ModalSemGrupoProprio) {
    for (TModal modal : {TModal::mdFerroviario, TModal::mdDutoviario, TModal::mdMultimodal}) {
        TCTe cte;
        conteudo::PreencherCTeSimpCompleto(cte);
        cte.ide.modal = modal;
        // These modes have no group of their own here, so infModal carries just its version. The
        // text is compared whole, which also fixes the form with separate opening and closing
        // tags.
        EXPECT_EQ(grupo(escrever(cte).xml, QStringLiteral("infModal")),
                  QStringLiteral("<infModal versaoModal=\"4.00\"></infModal>"));
    }
}

TEST(CTeOS, Leiaute200ComecaPelaCarga) {
    TCTe cte;
    conteudo::PreencherCTeOSPassageiros(cte);
    cte.infCTe.versao = 2.00;
    cte.infCTeNorm.infCarga.vCarga = Currency(10);
    cte.infCTeNorm.infCarga.proPred = QStringLiteral("BAGAGEM");
    cte.infCTeNorm.infDoc.infNFe.New()->chave = conteudo::ChaveNFeTeste(3);
    const QStringList norm = filhos(grupo(escrever(cte).xml, QStringLiteral("infCTeNorm")));
    // The full list is compared, so an extra group would fail the test as surely as a wrong order.
    // infCarga and infDoc were filled above for this purpose.
    EXPECT_EQ(norm, (QStringList{"infCarga", "infDoc", "seg", "infModal"}));
}

TEST(Complemento, SoParaOTipoComplemento) {
    TCTe cte;
    conteudo::PreencherComplemento(cte);
    // The complement data stay filled and an annulment key is added, but the type says normal: the
    // type decides what is written, not the data present.
    cte.ide.tpCTe = TpcteTipoCTe::tcNormal;
    cte.infCteAnu.chCte = conteudo::ChaveTeste(57, 3);
    // The same document goes through three layouts, since the element for the complement differs
    // among them.
    for (double versao : {2.00, 3.00, 4.00}) {
        cte.infCTe.versao = versao;
        const QString xml = escrever(cte).xml;
        EXPECT_FALSE(xml.contains(QStringLiteral("<infCteComp>"))) << versao;
        EXPECT_FALSE(xml.contains(QStringLiteral("<infCteAnu>"))) << versao;
    }
}

TEST(Peri, PrecisaDeTodosOsItensDoAereo) {
    TCTe cte;
    conteudo::PreencherAereo(cte);
    // The filler supplies one item and 990 copies are added, which makes 991.
    for (int i = 0; i < 990; ++i)
        *cte.infCTeNorm.aereo.peri.New() = *cte.infCTeNorm.aereo.peri.GetItem(0);
    const Escrito e = escrever(cte);
    // Going over the limit does not cut the list: all 991 items are written and the excess is only
    // reported, in a single alert.
    EXPECT_EQ(e.xml.count(QStringLiteral("<peri>")), 991);
    EXPECT_EQ(e.alertas,
              QStringList{QStringLiteral("TAG:%TAGNIVEL% ID:#369/peri(Produtos Perigosos) - Número de "
                                         "ocorrências maior que o máximo permitido - Máximo 990.")});
}

} // namespace

namespace {

// One change to a complete document and what the written group must then be, or hold.
struct CasoGrupo {
    const char* nome;
    // A plain function pointer, which the lambdas in the table can fill as long as they capture
    // nothing.
    void (*preencher)(TCTe&);
    void (*mudar)(TCTe&);
    // The search is confined to this element, so a similar tag elsewhere in the document can't
    // satisfy or spoil a row.
    const char* grupo;
    const char* contem;
    const char* naoContem; // "" for none
};

class GrupoDepoisDaMudanca : public ::testing::TestWithParam<CasoGrupo> {};

TEST_P(GrupoDepoisDaMudanca, EscreveOEsperado) {
    const CasoGrupo& c = GetParam();
    TCTe cte;
    c.preencher(cte);
    c.mudar(cte);
    const QString g = grupo(escrever(cte).xml, QString::fromLatin1(c.grupo));
    // If the group was not written, g is empty and this check fails, so a row can't pass on a
    // missing group.
    EXPECT_TRUE(g.contains(QString::fromUtf8(c.contem))) << g.toStdString();
    // Each text contains the empty text, so a row without a forbidden part must skip this check or
    // it would fail.
    if (*c.naoContem) {
        EXPECT_FALSE(g.contains(QString::fromUtf8(c.naoContem))) << g.toStdString();
    }
}

// The expected texts often begin with the parent tag, as in "<rodoOS><TAF>", to fix the position
// as well as the presence. In the rodoOS rows an empty TAF gives way to the state registration,
// while a TAF of blanks keeps its place and is written empty.
const CasoGrupo kGrupos[] = {
    {"rodoOS so TAF", conteudo::PreencherCTeOSPassageiros, [](TCTe&) {}, "rodoOS",
     "<rodoOS><TAF>123456789012</TAF><veic>", "<rodoOS><NroRegEstadual>"},
    {"rodoOS registro sem TAF", conteudo::PreencherCTeOSPassageiros,
     [](TCTe& c) { c.infCTeNorm.rodoOS.TAF.clear(); }, "rodoOS",
     "<rodoOS><NroRegEstadual>1234567890123456789012345</NroRegEstadual>", "<rodoOS><TAF>"},
    {"rodoOS TAF em branco", conteudo::PreencherCTeOSPassageiros,
     [](TCTe& c) { c.infCTeNorm.rodoOS.TAF = QStringLiteral("  "); }, "rodoOS", "<rodoOS><TAF></TAF><veic>",
     "<rodoOS><NroRegEstadual>"},
    {"container sem documentos", conteudo::PreencherAquaviario,
     [](TCTe& c) { c.infCTeNorm.aquav.detCont.GetItem(0)->infDoc.infNFe.Clear(); }, "detCont",
     "<nLacre>LACRE2</nLacre></lacre></detCont>", "<infDoc>"},
    {"ferrovia sem IE", conteudo::PreencherFerroviario,
     [](TCTe& c) { c.infCTeNorm.ferrov.ferroEnv.GetItem(0)->IE.clear(); }, "ferroEnv",
     "<cInt>F2</cInt><xNome>FERROVIA PARCEIRA SA</xNome>", "<IE>"},
    {"multimodal sem seguradora", conteudo::PreencherMultimodal,
     [](TCTe& c) { c.infCTeNorm.multimodal.xSeg.clear(); }, "multimodal", "<indNegociavel>1</indNegociavel>",
     "<seg>"},
    {"emissor anterior isento", conteudo::PreencherDocumentosAnteriores,
     [](TCTe& c) { c.infCTeNorm.docAnt.emiDocAnt.GetItem(0)->IE = QStringLiteral(" ISENTO "); }, "emiDocAnt",
     "<IE>ISENTO</IE><UF>RJ</UF>", ""},
    {"emissor anterior sem IE", conteudo::PreencherDocumentosAnteriores,
     [](TCTe& c) { c.infCTeNorm.docAnt.emiDocAnt.GetItem(0)->IE.clear(); }, "emiDocAnt", "</CNPJ><xNome>",
     "<UF>"},
    {"servico sem quantidade", conteudo::PreencherCTeOSPassageiros,
     [](TCTe& c) { c.infCTeNorm.infServico.qCarga = Currency(); }, "infServico",
     "<infServico><xDescServ>TRANSPORTE DE PASSAGEIROS</xDescServ></infServico>", ""},
    {"substituto sem troca de tomador", conteudo::PreencherSubstituto,
     [](TCTe& c) { c.infCTeNorm.infCteSub.indAlteraToma = TIndicador::tiNao; }, "infCteSub",
     "</chCte></infCteSub>", "<indAlteraToma>"},
    // Only an empty text leaves these out: a text of blanks is written, trimmed, with what it carries.
    {"destino com logradouro em branco", conteudo::PreencherGTVeCompleta,
     [](TCTe& c) { c.destino.xLgr = QStringLiteral("   "); }, "destino",
     "<destino><xLgr></xLgr><nro>100</nro><xBairro>CENTRO</xBairro><cMun>3304557</cMun>", ""},
    {"seguradora multimodal em branco", conteudo::PreencherMultimodal,
     [](TCTe& c) { c.infCTeNorm.multimodal.xSeg = QStringLiteral("  "); }, "multimodal",
     "<seg><infSeg><CNPJ>27865757000102</CNPJ></infSeg><nApol>AP-1</nApol><nAver>AV-1</nAver></seg>",
     "<xSeg>"},
    {"chave do BPe em branco", conteudo::PreencherCTeOSPassageiros,
     [](TCTe& c) { c.infCTeNorm.infDocRef.GetItem(0)->chBPe = QStringLiteral(" "); }, "infDocRef",
     "<infDocRef><chBPe></chBPe></infDocRef>", "<nDoc>"},
};

INSTANTIATE_TEST_SUITE_P(Conteudo, GrupoDepoisDaMudanca, ::testing::ValuesIn(kGrupos),
                         [](const ::testing::TestParamInfo<CasoGrupo>& i) {
                             // GoogleTest allows only letters, digits and underscores in such
                             // names, so "rodoOS so TAF" becomes rodoOS_so_TAF. Row names must
                             // stay distinct after this change.
                             std::string n = i.param.nome;
                             for (char& ch : n)
                                 if (ch == ' ')
                                     ch = '_';
                             return n;
                         });

// The one complemented CT-e (2.00, 3.00) under its element's name; the 4.00 list under the description of
// its key.
TEST(Complemento, ChaveInvalidaAlertaComONomeDoElemento) {
    const struct {
        double versao;
        const char* alerta;
    } casos[] = {
        {2.00, "TAG:%TAGNIVEL% ID:#411/chave(Chave de acesso das NF-e referenciadas) - Conteúdo inválido."},
        {3.00, "TAG:%TAGNIVEL% ID:#411/chCTe(Chave de acesso das NF-e referenciadas) - Conteúdo inválido."},
        {4.00, "TAG:%TAGNIVEL% ID:#383/chCTe(Chave do DFe) - Conteúdo inválido."},
    };
    for (const auto& c : casos) {
        TCTe cte;
        conteudo::PreencherComplemento(cte);
        cte.infCTe.versao = c.versao;
        // 44 characters is the right length for an access key, so the alert is about the content
        // and not the size.
        cte.infCteComp.chCTe = QString(44, u'1');
        // The second item of the list is spoiled too, so each document holds both bad keys and the
        // layout decides which one is reported.
        cte.infCteCompLista.GetItem(1)->chCTe = QString(44, u'1');
        // All alerts are joined and compared as one text, which demands exactly one alert: a key
        // from the other layout's field would show up here.
        EXPECT_EQ(escrever(cte).alertas.join(u'\n').toStdString(), c.alerta) << c.versao;
    }
}

} // namespace
