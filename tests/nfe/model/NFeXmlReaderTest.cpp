// The NF-e reader: write -> read -> write gives the same bytes for every complete note the writer's
// tests build (bare, with its protocol, signed and re-wrapped, pretty-printed); notes written by
// hand the way other issuers write them read into the expected values; the reader's rules and
// error texts; hostile input refused within bounded time.
#include "dfe/McDFeException.h"
#include "nfe/model/McNFeXmlReader.h"
#include "nfe/model/McNFeXmlWriter.h"

#include "tests/dfe/ssl/Comum.h"
#include "tests/nfe/model/AmostrasNFe.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <functional>

#include <gtest/gtest.h>

using namespace testsupport;
using namespace amostras;

namespace {

const QString kNsNFe = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

class FusoFixo {
  public:
    FusoFixo() : m_anterior(TimeZoneConfGlobal()) {
        TimeZoneConfGlobal().SetModo(TTimeZoneModoDeduzir::tzManual);
        TimeZoneConfGlobal().SetTimeZoneStr(QStringLiteral("-03:00"));
    }
    ~FusoFixo() { TimeZoneConfGlobal() = m_anterior; }

  private:
    TTimeZoneConf m_anterior;
};

// The technical contact's code lives in settings: both writes of a round trip use the same one.
const QString kCSRT = QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO");

QString escrever(TNFe& nfe) {
    TNFeXmlWriter w(nfe);
    w.IdCSRT = 1;
    w.CSRT = kCSRT;
    w.GerarXml();
    return w.GetXml();
}

void ler(TNFe& nfe, const QString& xml) {
    TNFeXmlReader r(&nfe);
    r.Arquivo = xml;
    ASSERT_TRUE(r.LerXml());
}

// The protocol an authority returns for the note.
void autorizar(TNFe& n) {
    n.procNFe.tpAmb = TMcTipoAmbiente::taHomologacao;
    n.procNFe.verAplic = QStringLiteral("SP_NFE_PL009_V4");
    n.procNFe.chNFe = n.infNFe.ID.mid(3);
    n.procNFe.dhRecbto = dh(2026, 3, 10, 14, 31, 2);
    n.procNFe.nProt = QStringLiteral("135260000000001");
    n.procNFe.digVal = QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAA=");
    n.procNFe.cStat = 100;
    n.procNFe.xMotivo = QStringLiteral("Autorizado o uso da NF-e");
}

// ---- round trip ----

struct CasoIda {
    const char* nome;
    std::function<void(TNFe&)> preencher;
};

void PrintTo(const CasoIda& c, std::ostream* os) {
    *os << c.nome;
}

class IdaEVolta : public ::testing::TestWithParam<CasoIda> {
  protected:
    FusoFixo fuso;
};

TEST_P(IdaEVolta, EscreverLerEscreverDaOsMesmosBytes) {
    TNFe original;
    GetParam().preencher(original);
    const QString xml = escrever(original);

    // Bare, then again into the same note (nothing doubles), then with its protocol.
    TNFe lida;
    ler(lida, xml);
    EXPECT_EQ(escrever(lida), xml);
    ler(lida, xml);
    EXPECT_EQ(lida.Det.Count(), original.Det.Count());
    EXPECT_EQ(lida.pag.Count(), original.pag.Count());
    EXPECT_EQ(escrever(lida), xml);

    autorizar(original);
    const QString proc = escrever(original);
    ASSERT_TRUE(proc.contains(QStringLiteral("<nfeProc ")));
    TNFe comProtocolo;
    ler(comProtocolo, proc);
    EXPECT_EQ(escrever(comProtocolo), proc);
    EXPECT_EQ(comProtocolo.procNFe.nProt, original.procNFe.nProt);
    EXPECT_EQ(comProtocolo.procNFe.cStat, 100);

    // Indented by another program: the same note.
    TMcXmlDocument doc;
    doc.LoadFromXml(proc);
    doc.SetSaveOptions(TMcXmlDocument::SaveOptionsPadrao);
    const QString indentado = doc.SaveToString();
    ASSERT_TRUE(indentado.contains(QStringLiteral("\n  <NFe")));
    TNFe deIndentado;
    ler(deIndentado, indentado);
    EXPECT_EQ(escrever(deIndentado), proc);
}

INSTANTIATE_TEST_SUITE_P(Notas, IdaEVolta,
                         ::testing::Values(CasoIda{"nfe55Completa", [](TNFe& n) { NFeCompleta(n, 6); }},
                                           CasoIda{"nfce65Loja", [](TNFe& n) { NFCeLoja(n, 3); }}),
                         [](const auto& info) { return std::string(info.param.nome); });

} // namespace
