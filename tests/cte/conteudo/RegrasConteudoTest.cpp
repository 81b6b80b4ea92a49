// The rules of the content groups as tables: what each layout version writes and in which order, the
// apportioned quantities, the BP-e references, the handling codes, the keys, the list limits and their
// alerts, and that the same document always comes out the same.
#include "cte/model/McCTeXmlWriter.h"
#include "dfe/util/DFeUtil.h"

#include "tests/cte/conteudo/DocumentosConteudo.h"
#include "tests/support/fiscal/FusoFixo.h"

#include <QRegularExpression>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

using namespace cte;
using namespace testsupport;

namespace {

// Fills a document with one of the shared fillers, alters a few fields, writes it and looks for
// pieces of text in the XML and in the list of alerts. The two always come from the same writing,
// which is why they travel together here. The searches are plain text searches, so a tag is
// recognised by its name and not by its place in the tree. Changes go in after the filler, which
// lays the 4.00 frame, and before the writing. Most rules are rows of a table run by one
// parameterised test; the others alter a document step by step.
struct Escrito {
    QString xml;
    QStringList alertas;
};

// The writer is new on each call, so the alerts are those of this writing alone and a test can
// write one document several times. GerarXml has to run before the text and the alerts are read.
// The FusoFixo object lasts until the return, so callers need none of their own.
Escrito escrever(TCTe& cte) {
    FusoFixo fuso;
    TCTeXmlWriter w(cte);
    w.GerarXml();
    return {w.GetXml(), w.ListaDeAlertas};
}

// The first element `tag` with its content, as written (no nesting of the same name assumed).
QString grupo(const QString& xml, const QString& tag) {
    // After the name comes a space, a slash or the closing bracket, so asking for infNF does not
    // stop at infNFe. The lazy match ends at the first closing tag, and the dot option lets the
    // content run over line breaks.
    const QRegularExpression re(QStringLiteral("<%1(?: [^>]*)?(?:/>|>.*?</%1>)").arg(tag),
                                QRegularExpression::DotMatchesEverythingOption);
    // A tag that is not found gives an empty string, so a test that expects content fails on the
    // comparison itself.
    return re.match(xml).captured(0);
}

// Counts opening tags over the whole text, with or without attributes. The bracket or space after
// the name keeps infNFe out of a count of infNF; an element closed in its own tag, with no space
// before the slash, is not counted.
int contar(const QString& xml, const QString& tag) {
    return int(xml.count(QStringLiteral("<%1>").arg(tag)) + xml.count(QStringLiteral("<%1 ").arg(tag)));
}

// Whatever is neither ve200 nor ve300 becomes 4.00, so a new enum value needs a branch here before
// a table can use it.
double versaoDe(TVersaoCTe v) {
    return v == TVersaoCTe::ve200 ? 2.00 : v == TVersaoCTe::ve300 ? 3.00 : 4.00;
}

// ---- apportioned quantity: two places up to 3.00, three from 4.00; zero is left out ----

struct CasoQtdRat {
    TVersaoCTe versao;
    double qtdRat;
    const char* escrito; // "" when not written
};

class QtdRat : public ::testing::TestWithParam<CasoQtdRat> {};

TEST_P(QtdRat, CasasPelaVersao) {
    const CasoQtdRat& c = GetParam();
    TCTe cte;
    conteudo::PreencherRodoviario(cte);
    cte.infCTe.versao = versaoDe(c.versao);
    // The filler has to supply one NF-e with a unit of transport and a unit of cargo inside it, as
    // GetItem(0) is used at each level without a check.
    TInfNFeCollectionItem* nfe = cte.infCTeNorm.infDoc.infNFe.GetItem(0);
    nfe->infUnidTransp.GetItem(0)->qtdRat = c.qtdRat;
    nfe->infUnidTransp.GetItem(0)->infUnidCarga.GetItem(0)->qtdRat = c.qtdRat;
    const QString xml = escrever(cte).xml;
    if (*c.escrito) {
        const QString esperado = QStringLiteral("<qtdRat>%1</qtdRat>").arg(QLatin1String(c.escrito));
        // Two, because the same quantity was given to the unit of transport and to the unit of
        // cargo. Another unit with that quantity in the filler would upset the count.
        EXPECT_EQ(xml.count(esperado), 2) << xml.toStdString();
    } else {
        EXPECT_EQ(contar(xml, QStringLiteral("qtdRat")), 0);
    }
}

// The 1.5 rows differ by version alone, which ties the number of places to it. With 12.3456 the
// third place also has to round up, from 12.345 to 12.346.
INSTANTIATE_TEST_SUITE_P(Conteudo, QtdRat,
                         ::testing::Values(CasoQtdRat{TVersaoCTe::ve200, 1.5, "1.50"},
                                           CasoQtdRat{TVersaoCTe::ve300, 1.5, "1.50"},
                                           CasoQtdRat{TVersaoCTe::ve400, 1.5, "1.500"},
                                           CasoQtdRat{TVersaoCTe::ve400, 12.3456, "12.346"},
                                           CasoQtdRat{TVersaoCTe::ve300, 0, ""},
                                           CasoQtdRat{TVersaoCTe::ve400, 0, ""}));

// ---- documents referred to by the CT-e OS: a BP-e key alone, else the paper document ----

enum class FormaBPe { Nenhuma, Valida, ComEspacos, DigitoErrado };

struct CasoBPe {
    const char* nome;
    FormaBPe forma;
};

class ChBPe : public ::testing::TestWithParam<CasoBPe> {};

TEST_P(ChBPe, SoAChaveQuandoHaChave) {
    const CasoBPe& c = GetParam();
    TCTe cte;
    conteudo::PreencherCTeOSPassageiros(cte);
    TinfDocRefCollectionItem* ref = cte.infCTeNorm.infDocRef.GetItem(0);
    QString chave = conteudo::ChaveTeste(63, 500);
    // The first 43 digits stay and the last one moves on by one, with 9 going round to 0. The key
    // keeps its 44 places, so the check digit is the one thing wrong with it.
    if (c.forma == FormaBPe::DigitoErrado)
        chave = chave.left(43) + QString::number((chave.right(1).toInt() + 1) % 10);
    switch (c.forma) {
    case FormaBPe::Nenhuma:
        break;
    case FormaBPe::ComEspacos:
        // Only the field gets the formatted key. The variable keeps the bare digits, so the
        // expected text below shows that the formatting is taken off in writing.
        ref->chBPe = FormatarChaveAcesso(chave);
        break;
    // Covers the good key and the one with the wrong digit, which was already altered above.
    default:
        ref->chBPe = chave;
    }
    const Escrito e = escrever(cte);
    // With a key given, the number, series, date and value the filler put in the same item must
    // not appear. That holds for the wrong digit too: the key is still written, and the fault
    // shows in the alerts.
    const QString esperado =
        c.forma == FormaBPe::Nenhuma
            ? QStringLiteral(
                  "<infDocRef><nDoc>321</nDoc><serie>1</serie><dEmi>2026-12-08</dEmi><vDoc>300.00</vDoc>"
                  "</infDocRef>")
            : QStringLiteral("<infDocRef><chBPe>%1</chBPe></infDocRef>").arg(chave);
    EXPECT_EQ(grupo(e.xml, QStringLiteral("infDocRef")), esperado);
    const bool alertou =
        e.alertas.join(u'\n').contains(QStringLiteral("ID:#137/chBPe(Chave do BP-e) - Conteúdo inválido"));
    // Checked in both directions: the wrong digit must raise the alert, and the other three forms,
    // the formatted key among them, must not.
    EXPECT_EQ(alertou, c.forma == FormaBPe::DigitoErrado) << e.alertas.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Conteudo, ChBPe,
                         ::testing::Values(CasoBPe{"sem_chave", FormaBPe::Nenhuma},
                                           CasoBPe{"chave_valida", FormaBPe::Valida},
                                           CasoBPe{"chave_formatada", FormaBPe::ComEspacos},
                                           CasoBPe{"digito_errado", FormaBPe::DigitoErrado}),
                         [](const ::testing::TestParamInfo<CasoBPe>& i) {
                             return std::string(i.param.nome);
                         });

// ---- what each layout version writes ----

struct CasoVersao {
    // Also becomes the name of the test once spaces and dots are replaced, so two rows must still
    // differ after that.
    const char* nome;
    std::function<void(TCTe&)> preencher;
    TVersaoCTe versao;
    std::vector<const char*> contem; // texts that must appear, in this order
    // Looked for in the whole document and in no order, so a tag listed here must not turn up in
    // another group either.
    std::vector<const char*> naoContem;
};

// GoogleTest finds this overload through the namespace of the type and prints the row's name in a
// failure, where it would otherwise dump the bytes of the struct.
void PrintTo(const CasoVersao& c, std::ostream* os) {
    *os << c.nome;
}

class RegrasDeVersao : public ::testing::TestWithParam<CasoVersao> {};

TEST_P(RegrasDeVersao, EscreveOQueOLeiauteTem) {
    const CasoVersao& c = GetParam();
    TCTe cte;
    c.preencher(cte);
    cte.infCTe.versao = versaoDe(c.versao);
    const QString xml = escrever(cte).xml;
    // Each search starts where the last text was found, at its beginning and not its end. Two
    // equal texts in a row would thus match one place; the 4.00 complement row puts a key between
    // its two group openings, which forces the second search on to the second group.
    qsizetype desde = 0;
    for (const char* t : c.contem) {
        const qsizetype onde = xml.indexOf(QString::fromUtf8(t), desde);
        EXPECT_GE(onde, 0) << t << " (na ordem) em\n" << xml.toStdString();
        // A text that is missing leaves the starting point alone, so the later ones are still
        // checked and each failure is reported by itself.
        if (onde >= 0)
            desde = onde;
    }
    for (const char* t : c.naoContem)
        EXPECT_FALSE(xml.contains(QString::fromUtf8(t))) << t << " em\n" << xml.toStdString();
}

// Starts from the bare frame and adds the key and date of the annulled CT-e. The table writes it
// in 3.00, where the group appears, and in 4.00, where neither this group nor infCTeNorm may.
void complementoAnulacao(TCTe& c) {
    conteudo::PreencherCTe(c);
    c.ide.tpCTe = TpcteTipoCTe::tcAnulacao;
    c.infCteAnu.chCte = conteudo::ChaveTeste(57, 70);
    c.infCteAnu.dEmi = QDateToDateTime(QDate(2026, 12, 1));
}

void rodoviario200SemLotacao(TCTe& c) {
    conteudo::PreencherRodoviario(c);
    TRodo& r = c.infCTeNorm.rodo;
    r.dPrev = QDateToDateTime(QDate(2026, 12, 12));
    r.lota = TpcteLotacao::ltNao;
    TValePedCollectionItem* v = r.valePed.New();
    v->CNPJForn = QStringLiteral("45997418000153");
    v->nCompra = QStringLiteral("77");
    v->vValePed = Currency(30);
    r.veic.New()->placa = QStringLiteral("ABC1234");
    r.lacRodo.New()->nLacre = QStringLiteral("L1");
    r.moto.New()->xNome = QStringLiteral("MOTORISTA");
}

// The shared traffic data of the filler stays in the document, so the row shows that tpTraf by
// itself keeps trafMut and ferroEnv out.
void ferroviarioProprio(TCTe& c) {
    conteudo::PreencherFerroviario(c);
    c.infCTeNorm.ferrov.tpTraf = TpcteTipoTrafego::ttProprio;
}

// Puts the annulment key in tomaNaoICMS as well, since 2.00 is expected to write the reference
// inside that group, while 3.00 writes refCteAnu directly under infCteSub.
void substitutoComAnulacao(TCTe& c) {
    conteudo::PreencherSubstituto(c);
    c.infCTeNorm.infCteSub.tomaNaoICMS.refCteAnu = conteudo::ChaveTeste(57, 82);
}

// Both fields belong to the 2.00 text and are expected to be missing in 3.00, so one filling
// serves the two rows.
void aereoComCIMP(TCTe& c) {
    conteudo::PreencherAereo(c);
    c.infCTeNorm.aereo.natCarga.cIMP = QStringLiteral("ABC");
    c.infCTeNorm.aereo.xLAgEmi = QStringLiteral("AGENCIA");
}

// Leaves cIMP as what remains in natCarga. In 2.00 the group is then written with that child
// alone; in 3.00, which does not write cIMP, the group itself must go.
void aereoSemNatureza(TCTe& c) {
    aereoComCIMP(c);
    c.infCTeNorm.aereo.natCarga.xDime.clear();
    c.infCTeNorm.aereo.natCarga.cInfManu.Clear();
}

// The dangerous goods go into the list of infCTeNorm, not the one of the air modal. The policy
// number is set on the first insurance item, which the filler has to have created.
void seguroEPerigo(TCTe& c) {
    conteudo::PreencherRodoviario(c);
    TPeriCollectionItem* p = c.infCTeNorm.peri.New();
    p->nONU = QStringLiteral("1203");
    p->xNomeAE = QStringLiteral("GASOLINA");
    p->xClaRisco = QStringLiteral("3");
    p->qTotProd = QStringLiteral("200");
    c.infCTeNorm.seg.GetItem(0)->nAver = QStringLiteral("AV9");
}

// The digit runs are the middle of access keys: 570010000000921 is model 57, series 001, number
// 000000092 and then a 1. So 2.00 and 3.00 must refer to CT-e 92, and 4.00 to 90 and 91 of the
// list, from the same filled document. An opening without its bracket, such as the one of
// infModal, is cut short because an attribute follows the name.
const CasoVersao kVersoes[] = {
    {"complemento 2.00 com chave",
     conteudo::PreencherComplemento,
     TVersaoCTe::ve200,
     {"<infCteComp><chave>", "570010000000921"},
     {"<infCteComp><chCTe>", "<infCTeNorm>"}},
    {"complemento 3.00 um so",
     conteudo::PreencherComplemento,
     TVersaoCTe::ve300,
     {"<infCteComp><chCTe>", "570010000000921"},
     {"570010000000901", "570010000000911"}},
    {"complemento 4.00 lista",
     conteudo::PreencherComplemento,
     TVersaoCTe::ve400,
     {"<infCteComp><chCTe>", "570010000000901", "<infCteComp><chCTe>", "570010000000911"},
     {"570010000000921"}},
    {"normal sem complemento",
     conteudo::PreencherRodoviario,
     TVersaoCTe::ve300,
     {"<infCTeNorm>"},
     {"<infCteComp>", "<infCteAnu>"}},
    {"anulacao 3.00",
     complementoAnulacao,
     TVersaoCTe::ve300,
     {"<infCteAnu><chCte>", "</chCte><dEmi>2026-12-01</dEmi></infCteAnu>"},
     {"<infCTeNorm>"}},
    {"anulacao 4.00 sem grupo", complementoAnulacao, TVersaoCTe::ve400, {}, {"<infCteAnu>", "<infCTeNorm>"}},
    {"rodo 4.00 so RNTRC e occ",
     rodoviario200SemLotacao,
     TVersaoCTe::ve400,
     {"<rodo><RNTRC>12345678</RNTRC><occ>", "</occ></rodo>"},
     {"<lota>", "<valePed>", "<lacRodo>", "<veic>", "<moto>"}},
    {"rodo 2.00 sem lotacao",
     rodoviario200SemLotacao,
     TVersaoCTe::ve200,
     {"<RNTRC>12345678</RNTRC><dPrev>2026-12-12</dPrev><lota>0</lota><occ>", "<valePed>", "<lacRodo>"},
     {"<veic>", "<moto>"}},
    {"aereo 3.00 natureza antes da tarifa",
     aereoComCIMP,
     TVersaoCTe::ve300,
     {"<natCarga><xDime>120X080X100</xDime><cInfManu>02</cInfManu>", "</natCarga><tarifa>", "<peri>"},
     {"<cIMP>", "<xLAgEmi>"}},
    {"aereo 2.00 tarifa antes da natureza",
     aereoComCIMP,
     TVersaoCTe::ve200,
     {"<xLAgEmi>AGENCIA</xLAgEmi>", "</tarifa><natCarga>", "<cIMP>ABC</cIMP></natCarga>"},
     {"<peri>"}},
    {"aereo 3.00 sem natureza", aereoSemNatureza, TVersaoCTe::ve300, {"<tarifa>"}, {"<natCarga>"}},
    {"aereo 2.00 so cIMP",
     aereoSemNatureza,
     TVersaoCTe::ve200,
     {"<natCarga><cIMP>ABC</cIMP></natCarga>"},
     {}},
    {"ferrov 3.00 ferroEnv no trafMut",
     conteudo::PreencherFerroviario,
     TVersaoCTe::ve300,
     {"<trafMut><respFat>1</respFat><ferrEmi>2</ferrEmi><vFrete>900.00</vFrete><chCTeFerroOrigem>",
      "<ferroEnv><CNPJ>27865757000102</CNPJ>", "</ferroEnv></trafMut><fluxo>FLX-01</fluxo></ferrov>"},
     {"<idTrem>", "SOBRA"}},
    {"ferrov 2.00 ferroEnv depois do fluxo",
     conteudo::PreencherFerroviario,
     TVersaoCTe::ve200,
     {"<trafMut><respFat>1</respFat><ferrEmi>2</ferrEmi></trafMut><fluxo>FLX-01</fluxo><idTrem>TREM1</"
      "idTrem>",
      "<ferroEnv>"},
     {"<chCTeFerroOrigem>"}},
    {"ferrov 3.00 proprio",
     ferroviarioProprio,
     TVersaoCTe::ve300,
     {"<ferrov><tpTraf>0</tpTraf><fluxo>FLX-01</fluxo></ferrov>"},
     {"<ferroEnv>", "<trafMut>"}},
    {"seguro e perigo 2.00",
     seguroEPerigo,
     TVersaoCTe::ve200,
     {"<infDoc>", "<seg><respSeg>0</respSeg><xSeg>SEGURADORA</xSeg><nAver>AV9</nAver></seg><infModal",
      "</infModal><peri><nONU>1203</nONU><xNomeAE>GASOLINA</xNomeAE>"},
     {"<infTotAP>"}},
    {"seguro e perigo 4.00", seguroEPerigo, TVersaoCTe::ve400, {"<infModal"}, {"<seg>", "<peri>"}},
    {"substituto 3.00 com anulacao",
     conteudo::PreencherSubstituto,
     TVersaoCTe::ve300,
     {"<infCteSub><chCte>", "</chCte><refCteAnu>",
      "</refCteAnu><indAlteraToma>1</indAlteraToma></infCteSub>"},
     {"<tomaICMS>"}},
    {"substituto 2.00 nao contribuinte",
     substitutoComAnulacao,
     TVersaoCTe::ve200,
     {"<infCteSub><chCte>", "<tomaNaoICMS><refCteAnu>"},
     {"<tomaICMS>", "<indAlteraToma>"}},
    {"substituto 4.00 so chave",
     conteudo::PreencherSubstituto,
     TVersaoCTe::ve400,
     {"</chCte><indAlteraToma>1</indAlteraToma></infCteSub>"},
     {"<tomaICMS>", "<refCteAnu>"}},
    {"multimodal 2.00 sem seguro",
     conteudo::PreencherMultimodal,
     TVersaoCTe::ve200,
     {"<multimodal><COTM>COTM-123</COTM><indNegociavel>1</indNegociavel></multimodal>"},
     {"<infSeg>", "<infServVinc>"}},
    {"aquav 2.00",
     conteudo::PreencherAquaviario,
     TVersaoCTe::ve200,
     {"<direc>S</direc><tpNav>1</tpNav><irin>PPXX</irin><detCont>"},
     {"</detCont><tpNav>"}},
    {"aquav 3.00",
     conteudo::PreencherAquaviario,
     TVersaoCTe::ve300,
     {"<direc>S</direc><irin>PPXX</irin><detCont>", "</detCont><tpNav>1</tpNav></aquav>"},
     {}},
    {"documentos anteriores 2.00",
     conteudo::PreencherDocumentosAnteriores,
     TVersaoCTe::ve200,
     {"<idDocAntEle><chave>"},
     {"<infGlobalizado>"}},
    {"documentos anteriores 3.00",
     conteudo::PreencherDocumentosAnteriores,
     TVersaoCTe::ve300,
     {"<emiDocAnt><CNPJ>27865757000102</CNPJ><IE>87654321</IE><UF>RJ</UF>", "<idDocAntEle><chCTe>",
      "<veicNovos>", "<infGlobalizado><xObs>"},
     {}},
    {"multimodal sem documentos",
     conteudo::PreencherMultimodal,
     TVersaoCTe::ve400,
     {"<infCarga>"},
     {"<infDoc>"}},
    {"versaoModal 3.00",
     conteudo::PreencherDutoviario,
     TVersaoCTe::ve300,
     {"<infModal versaoModal=\"3.00\"><duto><vTar>0.123500</vTar>"},
     {}},
};

INSTANTIATE_TEST_SUITE_P(Conteudo, RegrasDeVersao, ::testing::ValuesIn(kVersoes),
                         [](const ::testing::TestParamInfo<CasoVersao>& i) {
                             std::string n = i.param.nome;
                             // GoogleTest does not accept spaces or dots in the name of a
                             // parameterised test: "aereo 2.00 so cIMP" becomes
                             // "aereo_2_00_so_cIMP". Another kind of punctuation in a row's name
                             // would need its own replacement.
                             for (char& ch : n)
                                 if (ch == ' ' || ch == '.')
                                     ch = '_';
                             return n;
                         });

// ---- the order of infCTeNorm of the CT-e OS ----

TEST(OrdemCTeOS, GruposNaOrdemDoLeiaute) {
    TCTe cte;
    conteudo::PreencherCTeOSPassageiros(cte);
    cte.ide.tpCTe = TpcteTipoCTe::tcSubstituto;
    cte.infCTeNorm.infCteSub.chCte = conteudo::ChaveTeste(67, 9);
    cte.infCTeNorm.cobr.dup.New()->nDup = QStringLiteral("1");
    // Not a key at all: the text is expected back letter for letter, unlike an NF-e key, which is
    // reduced to its digits.
    cte.infCTeNorm.infGTVe.New()->chCTe = QStringLiteral("CHAVE-COMO-ESTA");
    // Cutting the group out first keeps a tag of the same name elsewhere in the document from
    // satisfying the order.
    const QString norm = grupo(escrever(cte).xml, QStringLiteral("infCTeNorm"));
    const QStringList ordem = {"<infServico>",
                               "<infDocRef>",
                               "<seg>",
                               "<infModal",
                               "<infCteSub>",
                               "<cobr>",
                               "<infGTVe><chCTe>CHAVE-COMO-ESTA</chCTe></infGTVe>"};
    qsizetype desde = 0;
    for (const QString& t : ordem) {
        const qsizetype onde = norm.indexOf(t, desde);
        EXPECT_GE(onde, desde) << t.toStdString() << " em\n" << norm.toStdString();
        // A group that is missing or too early gives -1, and the maximum keeps that from sending
        // the later searches back to the start.
        desde = std::max(desde, onde);
    }
}

TEST(OrdemCTeOS, ValoresSemModalComCancelado) {
    TCTe cte;
    conteudo::PreencherCTeOSValores(cte);
    const QString norm = grupo(escrever(cte).xml, QStringLiteral("infCTeNorm"));
    EXPECT_FALSE(norm.contains(QStringLiteral("<infModal")));
    // The two tags must touch, so no other group may come between the service and the reference to
    // the cancelled document.
    EXPECT_TRUE(norm.contains(QStringLiteral("</infServico><refCTeCanc>")));
    // A component of value 0 is not written, not even its type.
    EXPECT_EQ(grupo(norm, QStringLiteral("infGTVe")).count(QStringLiteral("<Comp>")), 2);
}

TEST(OrdemCTeOS, FretamentoSoDePassageiros) {
    TCTe cte;
    conteudo::PreencherCTeOSPassageiros(cte);
    cte.infCTeNorm.rodoOS.infFretamento.tpFretamento = TtpFretamento::tpContinuo;
    // The whole group is compared, so a continuous charter may carry nothing but its type.
    EXPECT_EQ(grupo(escrever(cte).xml, QStringLiteral("infFretamento")),
              QStringLiteral("<infFretamento><tpFretamento>2</tpFretamento></infFretamento>"));
    // The charter data is still in the document; changing the service to excess baggage must be
    // enough to leave the group out.
    cte.ide.tpServ = TpcteTipoServico::tsExcessoBagagem;
    EXPECT_FALSE(escrever(cte).xml.contains(QStringLiteral("<infFretamento>")));
}

// ---- handling codes of the air modal: the two digits of the schema, read back by the reader's table ----

TEST(CodigoManuseio, DoisDigitosQueALeituraReconhece) {
    // Counts on the enum running without gaps from zero to imOUTRO. A value declared after imOUTRO
    // would not be tried.
    for (int i = 0; i <= int(TpInfManu::imOUTRO); ++i) {
        const auto v = static_cast<TpInfManu>(i);
        TCTe cte;
        conteudo::PreencherAereo(cte);
        // The filler's own codes are removed so that the one element cut out below is the code
        // under test.
        cte.infCTeNorm.aereo.natCarga.cInfManu.Clear();
        cte.infCTeNorm.aereo.natCarga.cInfManu.New()->cInfManu = v;
        const QString nat = grupo(escrever(cte).xml, QStringLiteral("cInfManu"));
        // The opening tag takes 10 characters and the closing one 11, 21 together. An element with
        // a code such as 02 is 23 long, which leaves the 2 digits.
        const QString codigo = nat.mid(10, nat.size() - 21);
        EXPECT_EQ(codigo.size(), 2) << nat.toStdString();
        // Starts false, so the reader's table itself has to say that it knows the code; the
        // returned value alone would not show that.
        bool ok = false;
        EXPECT_EQ(StrToTpInfManu(ok, codigo), v) << codigo.toStdString();
        EXPECT_TRUE(ok);
    }
}

// ---- keys: written as digits, checked ----

TEST(Chaves, DigitosEConferencia) {
    TCTe cte;
    conteudo::PreencherRodoviario(cte);
    TInfNFeCollectionItem* nfe = cte.infCTeNorm.infDoc.infNFe.GetItem(0);
    const QString chave = nfe->chave;
    // The prefix must vanish in writing without an alert, and the document must raise none for
    // other reasons.
    nfe->chave = QStringLiteral("NFe") + chave;
    Escrito e = escrever(cte);
    EXPECT_TRUE(e.xml.contains(QStringLiteral("<chave>%1</chave>").arg(chave)));
    EXPECT_TRUE(e.alertas.isEmpty()) << e.alertas.join(u'\n').toStdString();

    // Built from the bare key saved above, because the field now begins with three letters and its
    // first 43 characters would be others.
    nfe->chave = chave.left(43) + QString::number((chave.right(1).toInt() + 1) % 10);
    e = escrever(cte);
    EXPECT_TRUE(e.xml.contains(QStringLiteral("<chave>%1</chave>").arg(nfe->chave)));
    // Equality of the whole list: the bad key is written unchanged and raises one alert, with
    // nothing beside it. The level mark is still unreplaced in the list, so it is part of the
    // expected text.
    EXPECT_EQ(e.alertas, QStringList{QStringLiteral(
                             "TAG:%TAGNIVEL% ID:#298/chave(Chave de acesso das NF-e referenciadas) - "
                             "Conteúdo inválido.")});
}

// ---- RNTRC: only the exact word "ISENTO" is written as a word ----

TEST(RNTRC, IsentoSoExato) {
    // Neither case nor spaces are forgiven: "isento" and " ISENTO" are reduced to their digits, of
    // which there are none. A number loses its hyphen the same way, 1234-5678 becoming 12345678.
    struct {
        const char* rntrc;
        const char* escrito; // "" when its digits are none: written empty, with its alert
    } casos[] = {{"ISENTO", "ISENTO"}, {"isento", ""}, {" ISENTO", ""}, {"1234-5678", "12345678"}};
    for (const auto& c : casos) {
        TCTe cte;
        conteudo::PreencherCTeSimpCompleto(cte);
        // The simplified CT-e keeps its modal directly in the document, not under infCTeNorm as
        // the normal one does.
        cte.infModal.rodo.RNTRC = QString::fromLatin1(c.rntrc);
        const Escrito e = escrever(cte);
        const QString rodo = grupo(e.xml, QStringLiteral("rodo"));
        EXPECT_EQ(rodo, QStringLiteral("<rodo><RNTRC>%1</RNTRC></rodo>").arg(QLatin1String(c.escrito)))
            << c.rntrc;
        if (!*c.escrito) {
            EXPECT_TRUE(e.alertas.join(u'\n').contains(QStringLiteral("/RNTRC(") +
                                                       "Registro Nacional de "
                                                       "Transportadores Rodoviários de "
                                                       "Carga) - Nenhum valor informado"))
                << c.rntrc << e.alertas.join(u'\n').toStdString();
        }
    }
}

// ---- billing ----

TEST(Cobranca, FaturaEDuplicatas) {
    // One document is changed from step to step, so each expectation rests on what the earlier
    // steps left and the order of the steps matters.
    TCTe cte;
    conteudo::PreencherCTe(cte);
    EXPECT_FALSE(escrever(cte).xml.contains(QStringLiteral("<cobr>")));
    // A negative amount counts as no invoice and must not open the group.
    cte.infCTeNorm.cobr.fat.vOrig = Currency(-5);
    EXPECT_FALSE(escrever(cte).xml.contains(QStringLiteral("<cobr>")));
    TDupCollectionItem* dup = cte.infCTeNorm.cobr.dup.New();
    dup->nDup = QStringLiteral("7");
    // The amount is still -5 here. The duplicate opens the group, and the invoice stays out of it.
    EXPECT_EQ(grupo(escrever(cte).xml, QStringLiteral("cobr")),
              QStringLiteral("<cobr><dup><nDup>7</nDup></dup></cobr>"));
    // Back to zero, so that the number alone is what brings the invoice in, ahead of the
    // duplicate.
    cte.infCTeNorm.cobr.fat.vOrig = Currency();
    cte.infCTeNorm.cobr.fat.nFat = QStringLiteral("F1");
    EXPECT_TRUE(escrever(cte).xml.contains(QStringLiteral("<cobr><fat><nFat>F1</nFat></fat><dup>")));
}

// ---- tomaICMS: exactly one reference ----

TEST(TomaICMS, UmaReferenciaSo) {
    // With both given the NF-e key wins and the paper note is dropped; with the note alone, the
    // note is written.
    struct {
        bool refNFe, refNF;
        const char* filho;
    } casos[] = {
        {true, true, "<tomaICMS><refNFe>"}, {false, true, "<tomaICMS><refNF><CNPJ>"}, {false, false, ""}};
    for (const auto& c : casos) {
        TCTe cte;
        conteudo::PreencherSubstituto(cte);
        // In 4.00 the group is not written at all, so its choice of reference has to be tested in
        // an earlier layout.
        cte.infCTe.versao = 3.00;
        TInfCteSub& sub = cte.infCTeNorm.infCteSub;
        // The filler gives an annulment key, and with it 3.00 writes that reference in place of
        // tomaICMS.
        sub.refCteAnu.clear();
        sub.tomaICMS.refNFe = c.refNFe ? conteudo::ChaveNFeTeste(1) : QString();
        if (c.refNF) {
            sub.tomaICMS.refNF.CNPJCPF = QStringLiteral("45997418000153");
            sub.tomaICMS.refNF.mod = QStringLiteral("01");
            sub.tomaICMS.refNF.serie = 1;
            sub.tomaICMS.refNF.nro = 99;
            sub.tomaICMS.refNF.valor = Currency(10);
            sub.tomaICMS.refNF.dEmi = QDateToDateTime(QDate(2026, 12, 1));
        }
        const Escrito e = escrever(cte);
        const QString toma = grupo(e.xml, QStringLiteral("tomaICMS"));
        if (*c.filho) {
            EXPECT_TRUE(toma.startsWith(QLatin1String(c.filho))) << toma.toStdString();
            // The prefix catches refNFe, refNF and refCte alike, so a second reference of another
            // kind would be counted too.
            EXPECT_EQ(toma.count(QStringLiteral("<ref")), 1) << toma.toStdString();
        } else {
            // None given: the CT-e reference is the one asked for, and its absence is an alert.
            EXPECT_TRUE(
                e.alertas.join(u'\n').contains(QStringLiteral("ID:#407/refCte(Chave do DFe) - Nenhum valor "
                                                              "informado")))
                << e.alertas.join(u'\n').toStdString();
        }
    }
}

// ---- list limits: every item written, one alert past the limit ----

struct CasoLimite {
    const char* nome;
    // Must leave the list with exactly n items, those of the filler included, so it adds only the
    // difference.
    std::function<void(TCTe&, int)> encher; // adds n items to the list under test
    int limite;
    const char* tag;
    const char* alerta; // the alert past the limit
};

void PrintTo(const CasoLimite& c, std::ostream* os) {
    *os << c.nome;
}

class LimitesDeLista : public ::testing::TestWithParam<CasoLimite> {};

TEST_P(LimitesDeLista, TodosEscritosEUmAlerta) {
    const CasoLimite& c = GetParam();
    // At the limit and one past it: 10 occ give no alert, while 11 give one and are still all
    // written.
    for (int n : {c.limite, c.limite + 1}) {
        TCTe cte;
        c.encher(cte, n);
        const Escrito e = escrever(cte);
        // The count covers the whole document, so the tag must not occur in a group outside the
        // list under test.
        EXPECT_EQ(contar(e.xml, QString::fromLatin1(c.tag)), n);
        const QString alerta = QString::fromUtf8(c.alerta);
        // Counts entries equal to the full text, so other alerts do no harm and a repeated one
        // fails.
        EXPECT_EQ(e.alertas.count(alerta), n > c.limite ? 1 : 0) << e.alertas.join(u'\n').toStdString();
    }
}

void occs(TCTe& c, int n) {
    conteudo::PreencherRodoviario(c);
    // From 1, as the filler already holds one order; for n of 11 the loop adds ten.
    for (int i = 1; i < n; ++i) {
        TOccCollectionItem* o = c.infCTeNorm.rodo.occ.New();
        o->nOcc = i;
        o->dEmi = QDateToDateTime(QDate(2026, 12, 1));
        o->emiOcc.CNPJ = QStringLiteral("45997418000153");
        o->emiOcc.IE = QStringLiteral("12345678");
        o->emiOcc.UF = QStringLiteral("SP");
    }
}

void idDocAnts(TCTe& c, int n) {
    conteudo::PreencherDocumentosAnteriores(c);
    TEmiDocAntCollectionItem* emi = c.infCTeNorm.docAnt.emiDocAnt.GetItem(0);
    // From 2, as the filler's first issuer already has two; for n of 3 one more is added, with the
    // key of number 42.
    for (int i = 2; i < n; ++i)
        emi->idDocAnt.New()->idDocAntEle.New()->chCTe = conteudo::ChaveTeste(57, 40 + i);
}

void balsas(TCTe& c, int n) {
    conteudo::PreencherAquaviario(c);
    for (int i = 1; i < n; ++i)
        c.infCTeNorm.aquav.balsa.New()->xBalsa = QStringLiteral("B%1").arg(i);
}

void lacresDoContainer(TCTe& c, int n) {
    conteudo::PreencherAquaviario(c);
    // The container already has two seals, so n of 3 adds X2 alone.
    for (int i = 2; i < n; ++i)
        c.infCTeNorm.aquav.detCont.GetItem(0)->lacre.New()->nLacre = QStringLiteral("X%1").arg(i);
}

void complementados(TCTe& c, int n) {
    conteudo::PreencherComplemento(c);
    // The first two are the filler's own complemented CT-e; the added ones take numbers from 102
    // on and so repeat neither.
    for (int i = 2; i < n; ++i)
        c.infCteCompLista.New()->chCTe = conteudo::ChaveTeste(57, 100 + i);
}

// The version and the full load are both needed: 4.00 writes no vehicles, and 2.00 leaves them out
// when the load is not full. The filler gives none, so the loop starts at zero.
void veiculos200(TCTe& c, int n) {
    conteudo::PreencherRodoviario(c);
    c.infCTe.versao = 2.00;
    c.infCTeNorm.rodo.dPrev = QDateToDateTime(QDate(2026, 12, 12));
    c.infCTeNorm.rodo.lota = TpcteLotacao::ltSim;
    for (int i = 0; i < n; ++i) {
        TVeicCollectionItem* v = c.infCTeNorm.rodo.veic.New();
        v->RENAVAM = QStringLiteral("123456789");
        // The remainder keeps the last part of the plate at one digit, and the plate at seven
        // characters, however many vehicles are asked for.
        v->placa = QStringLiteral("ABC123%1").arg(i % 10);
        v->tara = 1000;
        v->capKG = 2000;
        v->capM3 = 30;
        v->UF = QStringLiteral("SP");
    }
}

void notasFiscais(TCTe& c, int n) {
    // The bare frame is used, so the notes added here are the ones counted and the loop runs from
    // zero.
    conteudo::PreencherCTe(c);
    for (int i = 0; i < n; ++i) {
        TInfNFCollectionItem* nf = c.infCTeNorm.infDoc.infNF.New();
        nf->serie = QStringLiteral("1");
        nf->nDoc = QString::number(i + 1);
        nf->dEmi = QDateToDateTime(QDate(2026, 12, 1));
        nf->nCFOP = 5102;
    }
}

void multimodais(TCTe& c, int n) {
    conteudo::PreencherMultimodal(c);
    // One linked CT-e comes from the filler; at 1000 items the loop gives the others numbers 1 to
    // 999.
    for (int i = 1; i < n; ++i)
        c.infCTeNorm.infServVinc.infCTeMultimodal.New()->chCTeMultimodal = conteudo::ChaveTeste(57, i);
}

void gtves(TCTe& c, int n) {
    conteudo::PreencherCTeOSValores(c);
    for (int i = 1; i < n; ++i)
        c.infCTeNorm.infGTVe.New()->chCTe = conteudo::ChaveTeste(64, i);
}

// The alerts are matched whole and so must be copied as the writer gives them, uneven parts
// included: "Máximo 02" beside "Máximo 3", the empty brackets of infCteComp and the missing number
// before infGTVe.
const CasoLimite kLimites[] = {
    {"occ", occs, 10, "occ",
     "TAG:%TAGNIVEL% ID:#06/occ(Ordens de Coleta associados) - Número de ocorrências maior que "
     "o máximo permitido - Máximo 10."},
    {"idDocAnt", idDocAnts, 2, "idDocAnt",
     "TAG:%TAGNIVEL% ID:#351/idDocAnt(Documentos de transporte anterior) - Número de ocorrências maior que o "
     "máximo "
     "permitido - Máximo 02."},
    {"balsa", balsas, 3, "balsa",
     "TAG:%TAGNIVEL% ID:#07/balsa(Identificador da Balsa) - Número de ocorrências maior que o máximo "
     "permitido - "
     "Máximo 3."},
    {"lacre", lacresDoContainer, 3, "lacre",
     "TAG:%TAGNIVEL% ID:#18/lacre(Número dos Lacres) - Número de ocorrências maior que o máximo permitido - "
     "Máximo 3."},
    {"infCteComp", complementados, 10, "infCteComp",
     "TAG:%TAGNIVEL% ID:#382/infCteComp() - Número de ocorrências maior que o máximo permitido - Máximo 10."},
    {"veic", veiculos200, 4, "veic",
     "TAG:%TAGNIVEL% ID:#21/veic(Veiculos) - Número de ocorrências maior que o máximo permitido - Máximo 4."},
    {"infNF", notasFiscais, 990, "infNF",
     "TAG:%TAGNIVEL% ID:#262/infNF(Informações da Nota Fiscal) - Número de ocorrências maior que o máximo "
     "permitido - "
     "Máximo 990."},
    {"infCTeMultimodal", multimodais, 999, "infCTeMultimodal",
     "TAG:%TAGNIVEL% ID:#389/infCTeMultimodal(Informações do CT-e Multimodal) - Número de ocorrências "
     "maior "
     "que o máximo permitido - Máximo 999."},
    {"infGTVe", gtves, 999, "infGTVe",
     "TAG:%TAGNIVEL% ID:#/infGTVe(Informações do GTVe) - Número de ocorrências maior que o máximo permitido "
     "- "
     "Máximo "
     "999."},
};

INSTANTIATE_TEST_SUITE_P(Conteudo, LimitesDeLista, ::testing::ValuesIn(kLimites),
                         [](const ::testing::TestParamInfo<CasoLimite>& i) {
                             return std::string(i.param.nome);
                         });

// ---- the same document always comes out the same ----

TEST(Determinismo, MesmoDocumentoMesmoTexto) {
    for (auto preencher : {conteudo::PreencherAereo, conteudo::PreencherCTeOSPassageiros,
                           conteudo::PreencherGTVeCompleta, conteudo::PreencherCTeSimpCompleto}) {
        TCTe cte;
        preencher(cte);
        const QString primeiro = escrever(cte).xml;
        // Writing the same object again shows that the first writing changed nothing that reaches
        // the text.
        EXPECT_EQ(escrever(cte).xml, primeiro);
        TCTe outro;
        preencher(outro);
        // A second document filled from scratch must give the same text too, so the result hangs
        // on the content and not on the object that holds it.
        EXPECT_EQ(escrever(outro).xml, primeiro);
    }
}

} // namespace
