// Reading CT-e XML by hand-written documents: the frame and its failures, the group set that ide chooses,
// the groups whose reading has rules of its own, and hostile text refused before anything is filled.
#include "cte/model/McCTeXmlReader.h"
#include "dfe/McDFeException.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McException.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <functional>

using namespace cte;

namespace {

const QString kChave = QStringLiteral("35261212345678000190570010000000011123456780");

// The parts of a hand-written CT-e: what goes into ide after the fixed fields, and the groups after ide.
struct Partes {
    QString raiz = QStringLiteral("CTe");
    QString versao = QStringLiteral("4.00");
    QString mod = QStringLiteral("57");
    QString tpCTe = QStringLiteral("0");
    QString ide;
    QString grupos = QStringLiteral("<emit><CNPJ>12345678000190</CNPJ><xNome>TRANSPORTES</xNome></emit>"
                                    "<rem><CPF>12345678909</CPF><xNome>REMETENTE</xNome></rem>");
    QString depois; // after infCte, inside the document
};

QString conhecimento(const Partes& p) {
    return QStringLiteral(
               "<%1 xmlns=\"http://www.portalfiscal.inf.br/cte\"><infCte Id=\"CTe%2\" versao=\"%3\">"
               "<ide><cUF>35</cUF><cCT>12345678</cCT><CFOP>5353</CFOP><natOp>FRETE</natOp>"
               "<mod>%4</mod><serie>1</serie><nCT>1</nCT><dhEmi>2026-12-15T10:00:00-03:00</dhEmi>"
               "<tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>0</cDV><tpAmb>2</tpAmb><tpCTe>%5</tpCTe>"
               "%6</ide>%7</infCte>%8</%1>")
        .arg(p.raiz, kChave, p.versao, p.mod, p.tpCTe, p.ide, p.grupos, p.depois);
}

Partes com(const std::function<void(Partes&)>& f) {
    Partes p;
    f(p);
    return p;
}

void ler(TCTe& doc, const QString& xml) {
    TCTeXmlReader r(&doc);
    r.Arquivo = xml;
    ASSERT_TRUE(r.LerXml());
}

// The message of what reading raises; empty when nothing is raised.
QString falha(const QString& xml, std::string* classe = nullptr) {
    TCTe doc;
    TCTeXmlReader r(&doc);
    r.Arquivo = xml;
    try {
        r.LerXml();
    } catch (const Exception& e) {
        if (classe)
            *classe = e.ClassName();
        return e.Message();
    }
    return {};
}

} // namespace

TEST(LeitorCTe, FalhasDoQuadro) {
    struct Caso {
        const char* nome;
        QString xml;
        const char* mensagem;
    } casos[] = {
        {"vazio", QString(), "Arquivo Xml do CTe não carregado."},
        {"semId", conhecimento({}).replace(QStringLiteral(" Id=\"CTe") + kChave + u'"', QString()),
         "Não encontrei o atributo: Id."},
        {"semVersao", conhecimento({}).replace(QStringLiteral(" versao=\"4.00\""), QString()),
         "Não encontrei o atributo: versão."},
        {"semInfCte", QStringLiteral("<CTe><ide/></CTe>"), "Arquivo Xml incorreto."},
        // A wrapper with a prefix is no wrapper: the document is looked for in the root itself.
        {"embrulhoComPrefixo",
         QStringLiteral("<c:cteProc xmlns:c=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\">") +
             conhecimento({}) + QStringLiteral("</c:cteProc>"),
         "Arquivo Xml incorreto."},
        {"dutoForaDaTabela", conhecimento(com([](Partes& p) {
             p.grupos +=
                 QStringLiteral("<infCTeNorm><infModal><duto><classDuto>9</classDuto></duto></infModal>"
                                "</infCTeNorm>");
         })),
         "Valor string inválido para TclassDuto: 9"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(falha(c.xml), QString::fromUtf8(c.mensagem)) << c.nome;

    TCTeXmlReader semDestino(nullptr);
    semDestino.Arquivo = conhecimento({});
    try {
        semDestino.LerXml();
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Destino não informado, informe a classe [TCTe] de destino."));
    }
}

TEST(LeitorCTe, QuadroVersaoEProtocolo) {
    TCTe doc;
    const QString xml =
        QStringLiteral("<cteProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/cte\">") +
        conhecimento(com([](Partes& p) {
            p.versao = QStringLiteral("3,00");
            p.depois =
                QStringLiteral("<infCTeSupl><qrCodCTe><![CDATA[https://qr?chCTe=1&tpAmb=2]]></qrCodCTe>"
                               "</infCTeSupl><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">"
                               "<SignedInfo><Reference URI=\"#CTe1\"><DigestValue>ZGln</DigestValue>"
                               "</Reference></SignedInfo><SignatureValue>c2ln</SignatureValue>"
                               "</Signature>");
        })) +
        QStringLiteral(
            "<protCTe versao=\"4.00\"><infProt Id=\"CTe135260000000001\"><tpAmb>2</tpAmb>"
            "<verAplic>SP-4</verAplic><chCTe>%1</chCTe><dhRecbto>2026-12-15T10:01:02-03:00</dhRecbto>"
            "<nProt>135260000000001</nProt><digVal>ZGln</digVal><cStat>100</cStat>"
            "<xMotivo>Autorizado o uso do CT-e</xMotivo></infProt></protCTe></cteProc>")
            .arg(kChave);
    ler(doc, xml);
    EXPECT_EQ(doc.infCTe.Id, QStringLiteral("CTe") + kChave);
    EXPECT_EQ(doc.infCTe.versao, 3.0);
    EXPECT_EQ(doc.ide.cDV, 0);
    EXPECT_EQ(doc.ide.dhEmi, CodificarDataHora(QDate(2026, 12, 15), QTime(10, 0)));
    EXPECT_EQ(doc.ide.tpAmb, TMcTipoAmbiente::taHomologacao);
    EXPECT_EQ(doc.Emit.CNPJ, QStringLiteral("12345678000190"));
    EXPECT_EQ(doc.rem.CNPJCPF, QStringLiteral("12345678909"));
    EXPECT_EQ(doc.procCTe.nProt, QStringLiteral("135260000000001"));
    EXPECT_EQ(doc.procCTe.cStat, 100);
    EXPECT_EQ(doc.procCTe.chCTe, kChave);
    EXPECT_EQ(doc.procCTe.dhRecbto, CodificarDataHora(QDate(2026, 12, 15), QTime(10, 1, 2)));
    EXPECT_EQ(doc.infCTeSupl.qrCodCTe, QStringLiteral("https://qr?chCTe=1&tpAmb=2"));
    EXPECT_EQ(doc.signature.URI, QStringLiteral("#CTe1"));
    EXPECT_EQ(doc.signature.DigestValue, QStringLiteral("ZGln"));
    EXPECT_EQ(doc.signature.SignatureValue, QStringLiteral("c2ln"));
    EXPECT_TRUE(doc.signature.X509Certificate.isEmpty()); // no KeyInfo: nothing raised
}

// The group set follows ide, not the root: a cteOSProc whose ide says a normal CT-e reads rem.
TEST(LeitorCTe, IdeEscolheOsGrupos) {
    TCTe doc;
    ler(doc, QStringLiteral("<cteOSProc xmlns=\"http://www.portalfiscal.inf.br/cte\">") +
                 conhecimento(com([](Partes& p) {
                     p.raiz = QStringLiteral("CTeOS");
                     p.grupos += QStringLiteral("<toma><CNPJ>1</CNPJ></toma>");
                 })) +
                 QStringLiteral("</cteOSProc>"));
    EXPECT_EQ(doc.rem.xNome, QStringLiteral("REMETENTE"));
    EXPECT_TRUE(doc.toma.CNPJCPF.isEmpty());

    TCTe os;
    ler(os, conhecimento(com([](Partes& p) {
            p.mod = QStringLiteral("67");
            p.grupos += QStringLiteral("<toma><CNPJ>1</CNPJ><indIEToma>9</indIEToma></toma>");
        })));
    EXPECT_TRUE(os.rem.xNome.isEmpty());
    EXPECT_EQ(os.toma.CNPJCPF, QStringLiteral("1"));
    EXPECT_EQ(os.toma.indIEToma, TindIEDest::inNaoContribuinte);
}

TEST(LeitorCTe, IdeRetiraGlobalizadoETomador) {
    TCTe doc;
    doc.ide.retira = TpcteRetira::rtNao;
    ler(doc, conhecimento(com([](Partes& p) {
            p.ide = QStringLiteral("<indGlobalizado>0</indGlobalizado><toma3><toma>1</toma></toma3>");
        })));
    EXPECT_EQ(doc.ide.retira, TpcteRetira::rtNao); // absent: kept
    EXPECT_EQ(doc.ide.indGlobalizado, TIndicador::tiNao);
    EXPECT_EQ(doc.ide.toma03.toma, TpcteTomador::tmExpedidor);

    TCTe outro;
    ler(outro, conhecimento(com([](Partes& p) {
            p.ide = QStringLiteral("<retira>1</retira><indGlobalizado>1</indGlobalizado>"
                                   "<toma3><toma>1</toma></toma3><toma4><toma>4</toma><CPF>12345678909</CPF>"
                                   "<enderToma><cMun>3550308</cMun><CEP>01001000</CEP><cPais>1058</cPais>"
                                   "</enderToma></toma4><infPercurso><UFPer>MG</UFPer></infPercurso>"
                                   "<infPercurso><UFPer>GO</UFPer></infPercurso>");
        })));
    EXPECT_EQ(outro.ide.retira, TpcteRetira::rtNao);
    EXPECT_EQ(outro.ide.indGlobalizado, TIndicador::tiSim);
    EXPECT_EQ(outro.ide.toma03.toma, TpcteTomador::tmOutros); // toma4 decides
    EXPECT_EQ(outro.ide.toma4.CNPJCPF, QStringLiteral("12345678909"));
    EXPECT_EQ(outro.ide.toma4.enderToma.CEP, 1001000);
    ASSERT_EQ(outro.ide.infPercurso.Count(), 2);
    EXPECT_EQ(outro.ide.infPercurso.GetItem(1)->UFPer, QStringLiteral("GO"));
}

TEST(LeitorCTe, EntregaMarcaOsGruposEncontrados) {
    TCTe doc;
    ler(doc, conhecimento(com([](Partes& p) {
            p.grupos = QStringLiteral("<compl><Entrega><comData><tpPer>2</tpPer><dProg>2026-12-20</dProg>"
                                      "</comData><noInter><tpHor>4</tpHor><hIni>08:00:00</hIni>"
                                      "<hFim>12:30:00</hFim></noInter></Entrega></compl>") +
                       p.grupos;
        })));
    const TEntrega& e = doc.Compl.Entrega;
    EXPECT_EQ(e.grupoData, TpcteTipoDataPeriodo::tdNaData);
    EXPECT_EQ(e.comData.tpPer, TpcteTipoDataPeriodo::tdAteData);
    EXPECT_EQ(e.comData.dProg, CodificarDataHora(QDate(2026, 12, 20), QTime(0, 0)));
    EXPECT_EQ(e.grupoHora, TpcteTipoHorarioIntervalo::thNoIntervalo);
    EXPECT_DOUBLE_EQ(e.noInter.hIni, 8.0 / 24);
    EXPECT_DOUBLE_EQ(e.noInter.hFim, 12.5 / 24);

    TCTe vazio;
    ler(vazio, conhecimento(com(
                   [](Partes& p) { p.grupos = QStringLiteral("<compl><Entrega/></compl>") + p.grupos; })));
    EXPECT_EQ(vazio.Compl.Entrega.grupoData, TpcteTipoDataPeriodo::tdNaoInformado);
    EXPECT_EQ(vazio.Compl.Entrega.grupoHora, TpcteTipoHorarioIntervalo::thNaoInformado);
}

TEST(LeitorCTe, ICMSSituacaoPeloGrupo) {
    struct Caso {
        const char* icms;
        TCSTIcms esperado;
    } casos[] = {{"<ICMS45><CST>41</CST></ICMS45>", TCSTIcms::cst41},
                 {"<ICMS45><CST>50</CST></ICMS45>", TCSTIcms::cst90}, // left as it was
                 {"<ICMSSN><CST>90</CST><indSN>1</indSN></ICMSSN>", TCSTIcms::cstICMSSN},
                 {"<ICMS00><CST>00</CST><vBC>100.00</vBC><pICMS>12.00</pICMS><vICMS>12.00</vICMS></ICMS00>",
                  TCSTIcms::cst00}};
    for (const Caso& c : casos) {
        TCTe doc;
        doc.imp.ICMS.CSTICMS = TCSTIcms::cst90;
        ler(doc, conhecimento(com([&](Partes& p) {
                p.grupos += QStringLiteral("<vPrest><vTPrest>1234567890123.45</vTPrest><vRec>0,5</vRec>"
                                           "</vPrest><imp><ICMS>%1</ICMS><vTotTrib>1.10</vTotTrib></imp>")
                                .arg(QLatin1String(c.icms));
            })));
        EXPECT_EQ(doc.imp.ICMS.CSTICMS, c.esperado) << c.icms;
        EXPECT_EQ(doc.vPrest.vTPrest, Currency::fromRaw(12345678901234500)); // exact, no double on the way
        EXPECT_EQ(doc.vPrest.vRec, Currency::fromRaw(5000));
        EXPECT_EQ(doc.imp.vTotTrib, Currency::fromRaw(11000));
    }
}

TEST(LeitorCTe, ComplementadosPelaVersao) {
    const QString dois = QStringLiteral("<infCteComp><chCTe>A</chCTe></infCteComp>"
                                        "<infCteComp><chCTe>B</chCTe></infCteComp>");
    TCTe v4;
    ler(v4, conhecimento(com([&](Partes& p) { p.grupos += dois; })));
    ASSERT_EQ(v4.infCteCompLista.Count(), 2);
    EXPECT_EQ(v4.infCteCompLista.GetItem(1)->chCTe, QStringLiteral("B"));
    EXPECT_TRUE(v4.infCteComp.chCTe.isEmpty());

    // Layout 2.00 names the key chave.
    TCTe v2;
    ler(v2, conhecimento(com([](Partes& p) {
            p.versao = QStringLiteral("2.00");
            p.grupos += QStringLiteral("<infCteComp><chave>C</chave></infCteComp>");
        })));
    EXPECT_EQ(v2.infCteComp.chCTe, QStringLiteral("C"));

    TCTe v3;
    ler(v3, conhecimento(com([&](Partes& p) {
            p.versao = QStringLiteral("3.00");
            p.grupos += dois;
        })));
    EXPECT_EQ(v3.infCteCompLista.Count(), 0);
    EXPECT_EQ(v3.infCteComp.chCTe, QStringLiteral("A"));
}

// pass, ObsCont, ObsFisco and infGTVe add to what they hold; every other list is emptied first.
TEST(LeitorCTe, LerDuasVezes) {
    const QString xml = conhecimento(com([](Partes& p) {
        p.mod = QStringLiteral("67");
        p.grupos = QStringLiteral("<compl><fluxo><pass><xPass>A</xPass></pass></fluxo>"
                                  "<ObsCont xCampo=\"c\"><xTexto>t</xTexto></ObsCont>"
                                  "<ObsFisco><xTexto>f</xTexto></ObsFisco></compl>"
                                  "<vPrest><Comp><xNome>FRETE</xNome><vComp>1</vComp></Comp></vPrest>"
                                  "<infCTeNorm><infDocRef><nDoc>1</nDoc></infDocRef>"
                                  "<infGTVe><chCTe>G</chCTe><Comp><tpComp>2</tpComp><vComp>3.5</vComp></Comp>"
                                  "</infGTVe></infCTeNorm>"
                                  "<autXML><CNPJ>1</CNPJ></autXML>");
    }));
    TCTe doc;
    ler(doc, xml);
    ler(doc, xml);
    EXPECT_EQ(doc.Compl.fluxo.pass.Count(), 2);
    EXPECT_EQ(doc.Compl.ObsCont.Count(), 2);
    EXPECT_EQ(doc.Compl.ObsCont.GetItem(0)->xCampo, QStringLiteral("c"));
    EXPECT_EQ(doc.Compl.ObsFisco.Count(), 2);
    EXPECT_TRUE(doc.Compl.ObsFisco.GetItem(0)->xCampo.isEmpty());
    EXPECT_EQ(doc.infCTeNorm.infGTVe.Count(), 2);
    EXPECT_EQ(doc.infCTeNorm.infGTVe.GetItem(0)->Comp.GetItem(0)->tpComp, TtpComp::tcEmbarque);
    EXPECT_EQ(doc.infCTeNorm.infDocRef.Count(), 1);
    EXPECT_EQ(doc.vPrest.Comp.Count(), 1);
    EXPECT_EQ(doc.autXML.Count(), 1);
}

TEST(LeitorCTe, QrCodeSemOsMarcadores) {
    TCTe doc;
    // The inner pair is text here (escaped): the first markers of that text go, a second pair stays.
    ler(doc, conhecimento(com([](Partes& p) {
            p.depois =
                QStringLiteral("<infCTeSupl><qrCodCTe>&lt;![CDATA[a]]&gt;b&lt;![CDATA[c]]&gt;</qrCodCTe>"
                               "</infCTeSupl>");
        })));
    EXPECT_EQ(doc.infCTeSupl.qrCodCTe, QStringLiteral("ab<![CDATA[c]]>"));
}

TEST(LeitorCTe, DocumentosUnidadesELacres) {
    TCTe doc;
    ler(doc, conhecimento(com([](Partes& p) {
            p.grupos += QStringLiteral(
                "<infCTeNorm><infCarga><vCarga>10.00</vCarga><infQ><cUnid>03</cUnid><tpMed>UN</tpMed>"
                "<qCarga>2.0000</qCarga></infQ></infCarga><infDoc>"
                "<infNF><nDoc>1</nDoc><mod>01</mod><dEmi>2026-12-01</dEmi><vNF>5.00</vNF></infNF>"
                "<infNF><nDoc>2</nDoc><infUnidTransp><tpUnidTransp>1</tpUnidTransp><idUnidTransp>T</"
                "idUnidTransp>"
                "<infUnidCarga><tpUnidCarga>1</tpUnidCarga><idUnidCarga>C</idUnidCarga>"
                "<lacUnidCarga><nLacre>L1</nLacre></lacUnidCarga><lacUnidCarga><nLacre>L2</nLacre></"
                "lacUnidCarga>"
                "</infUnidCarga></infUnidTransp></infNF>"
                "<infNFe><chNFe>NFE1</chNFe></infNFe></infDoc>"
                "<docAnt><emiDocAnt><CNPJ>9</CNPJ><idDocAnt><idDocAntEle><chCTe>K</chCTe></idDocAntEle>"
                "</idDocAnt></emiDocAnt></docAnt>"
                "<infModal><rodo><RNTRC>12345678</RNTRC><lota>1</lota></rodo>"
                "<aereo><natCarga><cInfManu>02</cInfManu><cInfManu>99</cInfManu><cInfManu>2</cInfManu>"
                "</natCarga></aereo><ferrov><tpTraf>0</tpTraf></ferrov></infModal>"
                "<cobr><dup><nDup>1</nDup><vDup>5.00</vDup></dup></cobr></infCTeNorm>");
        })));
    const TInfCTeNorm& n = doc.infCTeNorm;
    EXPECT_EQ(n.infCarga.infQ.GetItem(0)->cUnid, TUnidMed::uUNIDADE);
    ASSERT_EQ(n.infDoc.infNF.Count(), 2);
    EXPECT_EQ(n.infDoc.infNF.GetItem(0)->vNF, Currency(5));
    const auto* transp = n.infDoc.infNF.GetItem(1)->infUnidTransp.GetItem(0);
    EXPECT_EQ(transp->idUnidTransp, QStringLiteral("T"));
    ASSERT_EQ(transp->infUnidCarga.GetItem(0)->lacUnidCarga.Count(), 2);
    EXPECT_EQ(transp->infUnidCarga.GetItem(0)->lacUnidCarga.GetItem(1)->nLacre, QStringLiteral("L2"));
    EXPECT_EQ(n.infDoc.infNF.GetItem(0)->infUnidTransp.Count(), 0);
    EXPECT_EQ(n.infDoc.infNFe.GetItem(0)->chave, QStringLiteral("NFE1"));
    EXPECT_EQ(n.docAnt.emiDocAnt.GetItem(0)->idDocAnt.GetItem(0)->idDocAntEle.GetItem(0)->chCTe,
              QStringLiteral("K"));
    EXPECT_EQ(n.rodo.lota, TpcteLotacao::ltSim);
    ASSERT_EQ(n.aereo.natCarga.cInfManu.Count(), 3);
    EXPECT_EQ(n.aereo.natCarga.cInfManu.GetItem(0)->cInfManu, TpInfManu::imAPCDEA);
    EXPECT_EQ(n.aereo.natCarga.cInfManu.GetItem(1)->cInfManu, TpInfManu::imOUTRO);
    EXPECT_EQ(n.aereo.natCarga.cInfManu.GetItem(2)->cInfManu, TpInfManu::imCEEAV);
    EXPECT_EQ(n.cobr.dup.Count(), 1);
    EXPECT_EQ(doc.cobr.dup.Count(), 0);
    EXPECT_EQ(doc.infModal.rodo.RNTRC, QString());
}

// Layout 2.00 has the railways involved beside trafMut, the later ones inside it.
TEST(LeitorCTe, FerroviasEnvolvidasNasDuasPosicoes) {
    const char* casos[] = {"<trafMut><respFat>1</respFat></trafMut><ferroEnv><CNPJ>1</CNPJ></ferroEnv>",
                           "<trafMut><respFat>1</respFat><ferroEnv><CNPJ>1</CNPJ></ferroEnv></trafMut>"};
    for (const char* ferrov : casos) {
        TCTe doc;
        ler(doc, conhecimento(com([&](Partes& p) {
                p.grupos +=
                    QStringLiteral("<infCTeNorm><infModal><ferrov>%1</ferrov></infModal></infCTeNorm>")
                        .arg(QLatin1String(ferrov));
            })));
        ASSERT_EQ(doc.infCTeNorm.ferrov.ferroEnv.Count(), 1) << ferrov;
        EXPECT_EQ(doc.infCTeNorm.ferrov.ferroEnv.GetItem(0)->CNPJ, QStringLiteral("1"));
    }
}

TEST(LeitorCTe, FerroviarioSemTrafegoMutuoMantemEnvolvidas) {
    TCTe doc;
    doc.infCTeNorm.ferrov.ferroEnv.New()->xNome = QStringLiteral("ANTES");
    ler(doc, conhecimento(com([](Partes& p) {
            p.grupos += QStringLiteral("<infCTeNorm><infModal><ferrov><tpTraf>1</tpTraf><fluxo>F</fluxo>"
                                       "</ferrov></infModal></infCTeNorm>");
        })));
    EXPECT_EQ(doc.infCTeNorm.ferrov.fluxo, QStringLiteral("F"));
    ASSERT_EQ(doc.infCTeNorm.ferrov.ferroEnv.Count(), 1);
    EXPECT_EQ(doc.infCTeNorm.ferrov.ferroEnv.GetItem(0)->xNome, QStringLiteral("ANTES"));
}

TEST(LeitorCTe, SimplificadoEGTVeNosGruposDoDocumento) {
    TCTe simp;
    ler(simp, conhecimento(com([](Partes& p) {
            p.raiz = QStringLiteral("CTeSimp");
            p.tpCTe = QStringLiteral("5");
            p.grupos = QStringLiteral(
                "<toma><CNPJ>1</CNPJ></toma><infCarga><vCarga>1.00</vCarga></infCarga>"
                "<det nItem=\"1\"><cMunIni>3550308</cMunIni><vPrest>2.00</vPrest>"
                "<Comp><xNome>F</xNome><vComp>2.00</vComp></Comp><infNFe><chNFe>N</chNFe></infNFe>"
                "<infDocAnt><chCTe>A</chCTe><tpPrest>2</tpPrest><infNFeTranspParcial><chNFe>P</chNFe>"
                "</infNFeTranspParcial></infDocAnt></det>"
                "<infModal versaoModal=\"4.00\"><rodo><RNTRC>1</RNTRC></rodo></infModal>"
                "<cobr><fat><nFat>9</nFat></fat></cobr><total><vTPrest>2.00</vTPrest><vTRec>2.00</vTRec></"
                "total>");
        })));
    EXPECT_EQ(simp.infCarga.vCarga, Currency(1));
    EXPECT_EQ(simp.infCTeNorm.infCarga.vCarga, Currency());
    ASSERT_EQ(simp.det.Count(), 1);
    const TdetCollectionItem* det = simp.det.GetItem(0);
    EXPECT_EQ(det->infNFe.GetItem(0)->chave, QStringLiteral("N"));
    EXPECT_EQ(det->infDocAnt.GetItem(0)->tpPrest, TtpPrest::tpParcial);
    EXPECT_EQ(det->infDocAnt.GetItem(0)->infNFeTranspParcial.GetItem(0)->chNFe, QStringLiteral("P"));
    EXPECT_EQ(simp.infModal.rodo.RNTRC, QStringLiteral("1"));
    EXPECT_TRUE(simp.infCTeNorm.rodo.RNTRC.isEmpty());
    EXPECT_EQ(simp.cobr.fat.nFat, QStringLiteral("9"));
    EXPECT_TRUE(simp.infCTeNorm.cobr.fat.nFat.isEmpty());
    EXPECT_EQ(simp.total.vTRec, Currency(2));

    TCTe gtve;
    ler(gtve, conhecimento(com([](Partes& p) {
            p.raiz = QStringLiteral("GTVe");
            p.mod = QStringLiteral("64");
            p.tpCTe = QStringLiteral("4");
            p.ide = QStringLiteral(
                "<dhSaidaOrig>2026-12-15T11:00:00-03:00</dhSaidaOrig><toma><toma>0</toma></toma>");
            p.grupos +=
                QStringLiteral("<origem><cMun>1</cMun><fone>11</fone></origem><destino><UF>SP</UF></destino>"
                               "<detGTV><qCarga>1.5</qCarga><infEspecie><tpEspecie>2</tpEspecie>"
                               "<vEspecie>100.00</vEspecie><tpNumerario>2</tpNumerario></infEspecie>"
                               "<infVeiculo><placa>ABC1234</placa></infVeiculo></detGTV>");
        })));
    EXPECT_EQ(gtve.rem.CNPJCPF, QStringLiteral("12345678909"));
    EXPECT_EQ(gtve.ide.dhSaidaOrig, CodificarDataHora(QDate(2026, 12, 15), QTime(11, 0)));
    EXPECT_EQ(gtve.origem.fone, QStringLiteral("11"));
    EXPECT_EQ(gtve.destino.UF, QStringLiteral("SP"));
    EXPECT_DOUBLE_EQ(gtve.detGTV.qCarga, 1.5);
    EXPECT_EQ(gtve.detGTV.infEspecie.GetItem(0)->tpEspecie, TEspecie::teCheque);
    EXPECT_EQ(gtve.detGTV.infEspecie.GetItem(0)->tpNumerario, TtpNumerario::tnEstrangeiro);
    EXPECT_EQ(gtve.detGTV.infVeiculo.GetItem(0)->placa, QStringLiteral("ABC1234"));
}

// ---- hostile text: refused within bounded time, nothing filled ----

namespace {

QString profundo(int niveis) {
    return conhecimento(com([&](Partes& p) {
        p.grupos += QStringLiteral("<a>").repeated(niveis) + QStringLiteral("</a>").repeated(niveis);
    }));
}

QString risadas() {
    QString d = QStringLiteral("<!DOCTYPE CTe [<!ENTITY l0 \"ha\">");
    for (int i = 1; i <= 10; ++i)
        d += QStringLiteral("<!ENTITY l%1 \"%2\">")
                 .arg(i)
                 .arg(QStringLiteral("&l%1;").arg(i - 1).repeated(10));
    return d + QStringLiteral("]>") +
           conhecimento({}).replace(QStringLiteral("REMETENTE"), QStringLiteral("&l10;"));
}

} // namespace

TEST(LeitorCTe, TextoHostilRecusadoSemPreencher) {
    struct Caso {
        const char* nome;
        std::function<QString()> xml;
        const char* classe;
    } casos[] = {
        {"doctype", [] { return QStringLiteral("<!DOCTYPE CTe [<!ELEMENT CTe ANY>]>") + conhecimento({}); },
         "EMcDFeException"},
        {"entidadeExterna",
         [] {
             return QStringLiteral("<!DOCTYPE CTe [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>") +
                    conhecimento({}).replace(QStringLiteral("REMETENTE"), QStringLiteral("&x;"));
         },
         "EMcDFeException"},
        {"bilhaoDeRisadas", risadas, "EMcDFeException"},
        {"aninhamentoProfundo", [] { return profundo(100000); }, "EMcXmlException"},
        {"documentoDe20MB",
         [] {
             return conhecimento(com([](Partes& p) {
                 p.grupos += QStringLiteral("<autXML><CNPJ>12345678000190</CNPJ></autXML>").repeated(500000);
             }));
         },
         "EMcDFeException"},
        {"atributosDemais",
         [] {
             QString a;
             for (int i = 0; i < 200000; ++i)
                 a += QStringLiteral(" a%1=\"1\"").arg(i);
             return conhecimento({}).replace(QStringLiteral("<ide>"), QStringLiteral("<ide") + a + u'>');
         },
         "EMcDFeException"},
        {"naoXml", [] { return QStringLiteral("<CTe><infCte Id=\"x\" versao=\"4.00\">"); },
         "EMcXmlException"},
    };
    for (const Caso& c : casos) {
        const QString xml = c.xml();
        TCTe doc;
        TCTeXmlReader r(&doc);
        r.Arquivo = xml;
        QElapsedTimer t;
        t.start();
        try {
            r.LerXml();
            ADD_FAILURE() << c.nome << ": lido sem erro";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.ClassName(), c.classe) << c.nome << ": " << e.Message().toStdString();
        }
        EXPECT_LT(t.elapsed(), 5000) << c.nome;
        EXPECT_TRUE(doc.infCTe.Id.isEmpty()) << c.nome;
        EXPECT_EQ(doc.ide.nCT, 0) << c.nome;
        EXPECT_TRUE(doc.rem.xNome.isEmpty()) << c.nome;
        EXPECT_EQ(doc.autXML.Count(), 0) << c.nome;
    }
}

// Nesting within what the parser allows is read, and the stray elements are ignored.
TEST(LeitorCTe, AninhamentoModeradoLidoSemEfeito) {
    TCTe doc;
    ler(doc, profundo(200));
    EXPECT_EQ(doc.ide.nCT, 1);
    EXPECT_EQ(doc.rem.xNome, QStringLiteral("REMETENTE"));
}
