// Every content document, in each layout version, written, read back by the CT-e reader and written again:
// the two texts are the same, so the reader reads every content group as the writer writes it.
#include "cte/model/McCTeXmlReader.h"
#include "cte/model/McCTeXmlWriter.h"

#include "tests/cte/conteudo/DocumentosConteudo.h"
#include "tests/support/fiscal/FusoFixo.h"

#include <gtest/gtest.h>

using namespace cte;
using namespace testsupport;

namespace {

// Puts a filled document through writer, reader and writer again and compares the two texts, not
// the two objects. A field the writer leaves out in some version is therefore missing from both
// texts and goes unnoticed here. The documents come from the table of fillers, and escrever makes
// a new writer for each writing. The FusoFixo object stands over both writings and the reading of
// a document.
QString escrever(TCTe& cte) {
    TCTeXmlWriter w(cte);
    w.GerarXml();
    return w.GetXml();
}

struct CasoIda {
    const char* nome;
    void (*preencher)(TCTe&);
};

class IdaEVolta : public ::testing::TestWithParam<CasoIda> {};

TEST_P(IdaEVolta, LidoEReescritoIgual) {
    FusoFixo fuso;
    for (double versao : {2.00, 3.00, 4.00}) {
        TCTe original;
        GetParam().preencher(original);
        // Set after the filler has run, since the filler builds a 4.00 frame and the version
        // wanted here has to be the last one given.
        original.infCTe.versao = versao;
        const QString xml = escrever(original);
        TCTe lido;
        TCTeXmlReader leitor(&lido);
        leitor.Arquivo = xml;
        ASSERT_TRUE(leitor.LerXml());
        EXPECT_EQ(escrever(lido), xml) << GetParam().nome << " " << versao;
    }
}

const CasoIda kCasos[] = {
    {"rodoviario", conteudo::PreencherRodoviario},
    {"aereo", conteudo::PreencherAereo},
    {"aquaviario", conteudo::PreencherAquaviario},
    {"ferroviario", conteudo::PreencherFerroviario},
    {"dutoviario", conteudo::PreencherDutoviario},
    {"multimodal", conteudo::PreencherMultimodal},
    {"complemento", conteudo::PreencherComplemento},
    {"substituto", conteudo::PreencherSubstituto},
    {"documentos_anteriores", conteudo::PreencherDocumentosAnteriores},
    {"os_passageiros", conteudo::PreencherCTeOSPassageiros},
    {"os_valores", conteudo::PreencherCTeOSValores},
    {"gtve", conteudo::PreencherGTVeCompleta},
    {"simplificado", conteudo::PreencherCTeSimpCompleto},
};

INSTANTIATE_TEST_SUITE_P(Conteudo, IdaEVolta, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<CasoIda>& i) {
                             return std::string(i.param.nome);
                         });

} // namespace
