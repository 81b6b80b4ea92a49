// The DACTE printer base (link with the CT-e component, folder rule, line-break marker, the operations a
// concrete printer must override) and the base form's texts.
#include "cte/dacte/McCTeDACTEClass.h"
#include "cte/services/McCTe.h"
#include "dfe_reports/cte/McCTeDACTeRL.h"
#include "dfe_reports/cte/McCTeDACTeRLClass.h"
#include "dfe_reports/transporte/TransporteRL.h"
#include "platform/core/Excecao.h"
#include "platform/util/ChaveAcesso.h"
#include "tests/cte/escrita/DocumentosCTeTeste.h"
#include "tests/support/ChavesAlfanumericas.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace cte;

namespace {

// A printer whose component holds these documents.
class DACTeComDocumentos : public TMcCTeDACTEClass {
  public:
    // Borrowed pointers: the test puts the address of a local CT-e here, so that CT-e must still
    // exist whenever the printer reads the list.
    std::vector<TCTe*> documentos;
    // Takes the place of the base's lookup in the linked component, so a test chooses the loaded
    // documents without adding them to a component.
    std::vector<TCTe*> CTesCarregados() const override { return documentos; }
};

// The link is made and undone from the printer's side alone; each check reads both ends, because
// setting or clearing one must update the other.
TEST(DACTeBase, VinculoNosDoisSentidos) {
    TMcCTe componente;
    TMcCTeDACTEClass dacte;
    dacte.SetMcCTE(&componente);
    EXPECT_EQ(dacte.McCTE(), &componente);
    EXPECT_EQ(componente.DACTE(), &dacte);
    dacte.SetMcCTE(&componente); // the same again: nothing changes
    EXPECT_EQ(componente.DACTE(), &dacte);
    dacte.SetMcCTE(nullptr);
    EXPECT_EQ(dacte.McCTE(), nullptr);
    EXPECT_EQ(componente.DACTE(), nullptr);

    // The setter's parameter admits other component types, so this wrong one compiles and is
    // refused only at run time, by an exception.
    TMcDFe outro;
    try {
        dacte.SetMcCTE(&outro);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("DACTE deve ser do tipo TMcCTE"));
    }
    {
        // Goes out of scope while still linked: its destruction must clear the component's
        // pointer, or the check after the block would find a dangling address.
        TMcCTeDACTEClass temporario;
        temporario.SetMcCTE(&componente);
    }
    EXPECT_EQ(componente.DACTE(), nullptr);
}

TEST(DACTeBase, OperacoesNaoImplementadasLevantamSeuNome) {
    TMcCTeDACTEClass dacte;
    QBuffer buffer;
    // The lambdas hide the different arguments, so both overloads of a PDF operation fit in one
    // table under the same expected name. They capture the printer and the buffer by reference, so
    // both are declared first.
    const std::vector<std::pair<const char*, std::function<void()>>> casos = {
        {"ImprimirDACTE", [&] { dacte.ImprimirDACTE(); }},
        {"ImprimirDACTEPDF", [&] { dacte.ImprimirDACTEPDF(); }},
        {"ImprimirDACTEPDF", [&] { dacte.ImprimirDACTEPDF(&buffer, nullptr); }},
        {"ImprimirEVENTO", [&] { dacte.ImprimirEVENTO(); }},
        {"ImprimirEVENTOPDF", [&] { dacte.ImprimirEVENTOPDF(); }},
        {"ImprimirEVENTOPDF", [&] { dacte.ImprimirEVENTOPDF(&buffer, nullptr); }},
        {"ImprimirINUTILIZACAO", [&] { dacte.ImprimirINUTILIZACAO(); }},
        {"ImprimirINUTILIZACAOPDF", [&] { dacte.ImprimirINUTILIZACAOPDF(); }},
    };
    for (const auto& [nome, chamada] : casos) {
        try {
            chamada();
            // Unlike FAIL, this does not leave the test, so the remaining operations are still
            // tried after one that raises nothing.
            ADD_FAILURE() << nome;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(nome));
        }
    }
}

TEST(DACTeBase, PastaDoPDFELiteralDoModelo) {
    TMcCTe componente;
    DACTeComDocumentos dacte;
    // With no component linked there are no folder settings to apply, and the path comes back
    // unchanged.
    EXPECT_EQ(dacte.GetSeparadorPathPDF(QStringLiteral("/tmp/pdf/")), QStringLiteral("/tmp/pdf/"));
    EXPECT_EQ(dacte.GetQuebradeLinha(), QStringLiteral("|"));
    dacte.SetMcCTE(&componente);
    // Linked, but the document list is still empty: the path stays as given.
    EXPECT_EQ(dacte.GetSeparadorPathPDF(QStringLiteral("/tmp/pdf/")), QStringLiteral("/tmp/pdf/"));

    TCTe os;
    documentoscte::preencherCTeOS(os);
    dacte.documentos = {&os};
    // Stays on for both calls below, so the literal setting is the only difference between the two
    // folders compared.
    componente.Configuracoes().Arquivos().SetEmissaoPathCTe(true);
    componente.Configuracoes().Arquivos().SetAdicionarLiteral(false);
    const QString sem = dacte.GetSeparadorPathPDF(QStringLiteral("/tmp/pdf/"));
    EXPECT_FALSE(sem.contains(QStringLiteral("CTeOS"))) << sem.toStdString();
    componente.Configuracoes().Arquivos().SetAdicionarLiteral(true);
    const QString com = dacte.GetSeparadorPathPDF(QStringLiteral("/tmp/pdf/"));
    EXPECT_TRUE(com.contains(QStringLiteral("CTeOS"))) << com.toStdString();
    EXPECT_EQ(dacte.LiteralModelo(57), QStringLiteral("CTe"));
    EXPECT_EQ(dacte.LiteralModelo(64), QStringLiteral("GTVe"));
    // An unknown model gives an empty text, not an exception.
    EXPECT_EQ(dacte.LiteralModelo(99), QString());
}

TEST(DACTeBase, ResumoDoCanhotoETomador) {
    TCTe c;
    documentoscte::preencherCTe(c);
    TMcCTeDACTeRL dacte;
    TfrmDACTeRL form(dacte, c);
    EXPECT_EQ(form.ResumoCanhoto(),
              QStringLiteral(
                  "EMIT: TRANSPORTES TESTE LTDA - EMISSÃO: 10/12/2026  -  TOMADOR: INDUSTRIA REMETENTE SA - "
                  "VALOR A RECEBER: R$ 150,00"));
    // The role in toma03 is left as it was: a name in toma4 wins over the party that role points
    // to.
    c.ide.toma4.xNome = QStringLiteral("OUTRO TOMADOR");
    EXPECT_EQ(TfrmDACTeRL::NomeTomador(c), QStringLiteral("OUTRO TOMADOR"));
    c.ide.toma4.xNome.clear();
    // With toma4 cleared, the role "others" points to no party of the CT-e, so the name is empty.
    c.ide.toma03.toma = TpcteTomador::tmOutros;
    EXPECT_EQ(TfrmDACTeRL::NomeTomador(c), QString());
}

TEST(TransporteRL, NumeroChavesEPares) {
    // Padded with zeros to nine digits, then grouped by three: 58 becomes 000000058 and prints as
    // 000.000.058.
    EXPECT_EQ(transporte::NumeroFormatado(58), QStringLiteral("000.000.058"));
    EXPECT_EQ(transporte::NumeroFormatado(123456789), QStringLiteral("123.456.789"));
    const auto chave = [](int i) { return QString::fromLatin1(chaves::Casos[i].chave); };
    // An Id names its key after the prefix; a key element with the prefix names none.
    EXPECT_TRUE(transporte::MesmaChave(util::ChaveDoId(QStringLiteral("CTe") + chave(1)), chave(1)));
    EXPECT_FALSE(transporte::MesmaChave(QStringLiteral("CTe") + chave(1), chave(1)));
    // Equal but empty texts do not match; otherwise an event without a key would pair with a
    // document without one.
    EXPECT_FALSE(transporte::MesmaChave(QString(), QString()));
    EXPECT_FALSE(transporte::MesmaChave(QStringLiteral("CTe3526"), QStringLiteral("3526"))); // no keys
    struct Ev {
        QString chave;
    };
    // The pairing template reads keys only through the two functions passed to it, so bare structs
    // can stand for events and documents.
    struct Doc {
        QString id;
    };
    Ev e1{chave(0)}, e2{chave(1)}, e3{chave(2)};
    // Of the three events only e2 shares d2's key; dado carries a fourth key that belongs to none
    // of them.
    Doc d2{QStringLiteral("CTe") + chave(1)}, dado{QStringLiteral("CTe") + chave(3)};
    const auto id = [](const Doc& d) { return d.id; };
    const auto ch = [](const Ev& e) { return e.chave; };
    // Loaded documents: each event with the one of its key, or none.
    auto r = transporte::EventosComDocumentos<Ev, Doc>({&e1, &e2, &e3}, {&d2}, nullptr, id, ch);
    // Events without a document stay in the result, in their order, with a null second; callers
    // must test it before use.
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].second, nullptr);
    EXPECT_EQ(r[1].second, &d2);
    EXPECT_EQ(r[2].second, nullptr);
    // A given document goes with every event.
    r = transporte::EventosComDocumentos<Ev, Doc>({&e1, &e2}, {}, &dado, id, ch);
    // The keys differ here, so a given document skips the key comparison altogether.
    EXPECT_EQ(r[0].second, &dado);
    EXPECT_EQ(r[1].second, &dado);
    // Chaining needs at least one report: an empty list raises.
    EXPECT_THROW(transporte::Encadear({}), Exception);
}

} // namespace
