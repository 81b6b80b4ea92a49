// The DAMDFE printer base: its defaults, the link with the MDF-e component from either side, the print
// operations that raise until a report overrides them, the PDF sub-folder of the first manifest and the
// line-break marker.
#include "mdfe/damdfe/McMDFeDAMDFeClass.h"
#include "mdfe/services/McMDFeManifestos.h"
#include "tests/mdfe/escrita/DocumentosMDFeTeste.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDate>

#include <functional>

using namespace mdfe;
using namespace testsupport;

namespace {

TEST(DAMDFEClass, Padroes) {
    TMcMDFeDAMDFeClass d;
    EXPECT_FALSE(d.ImprimeHoraSaida);
    EXPECT_TRUE(d.ImprimeHoraSaida_Hora.isEmpty());
    EXPECT_EQ(d.TipoDAMDFe, TMcTipoImpressao::tiSemGeracao);
    EXPECT_TRUE(d.Protocolo.isEmpty());
    // The three flags are joined in one check, so a failure here means that at least one of them
    // starts as true without saying which.
    EXPECT_FALSE(d.Cancelada || d.Encerrado || d.ExibirMunicipioDescarregamento);
    EXPECT_TRUE(d.ImprimeDadosExtras.testFlag(TDadosExtrasMDFe::deValorTotal));
    EXPECT_TRUE(d.ImprimeDadosExtras.testFlag(TDadosExtrasMDFe::deRelacaoDFe));
    EXPECT_EQ(d.McMDFe(), nullptr);
    // No component is linked yet, so this marker is the printer's own fallback. Once linked, the
    // component's web service setting takes its place, as the last test checks with "#".
    EXPECT_EQ(d.GetQuebradeLinha(), QStringLiteral("|"));
}

TEST(DAMDFEClass, OperacoesDeImpressaoLevantamComSeuNome) {
    TMcMDFeDAMDFeClass d;
    // Each row pairs a call with the exact message its exception must carry. The overloads that
    // take two pointers raise the same name as those without, so the name identifies the operation
    // and not the overload.
    const std::pair<const char*, std::function<void()>> operacoes[] = {
        {"ImprimirDAMDFe", [&] { d.ImprimirDAMDFe(); }},
        {"ImprimirDAMDFePDF", [&] { d.ImprimirDAMDFePDF(); }},
        {"ImprimirDAMDFePDF", [&] { d.ImprimirDAMDFePDF(nullptr, nullptr); }},
        {"ImprimirEVENTO", [&] { d.ImprimirEVENTO(); }},
        {"ImprimirEVENTOPDF", [&] { d.ImprimirEVENTOPDF(); }},
        {"ImprimirEVENTOPDF", [&] { d.ImprimirEVENTOPDF(nullptr, nullptr); }},
    };
    for (const auto& [nome, operacao] : operacoes) {
        try {
            operacao();
            // Reached only when the operation returns without raising, which would otherwise let
            // the row pass unnoticed.
            ADD_FAILURE() << nome;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(nome));
        }
    }
}

TEST(DAMDFEClass, LigacaoComOComponente) {
    TMcMDFe c;
    // Held by a smart pointer so that the test can destroy the printer while the component is
    // still alive.
    auto d = std::make_unique<TMcMDFeDAMDFeClass>();
    d->SetMcMDFe(&c);
    EXPECT_EQ(c.DAMDFE(), d.get());
    EXPECT_EQ(d->McMDFe(), &c);
    d->SetMcMDFe(&c); // the same again changes nothing
    EXPECT_EQ(c.DAMDFE(), d.get());

    // Another kind of component is refused and the link stays.
    TMcDFe outro;
    try {
        d->SetMcMDFe(&outro);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("DAMDFe deve ser do tipo TMcMDFe"));
    }
    EXPECT_EQ(d->McMDFe(), &c);

    // Moving to another component leaves the first without a printer.
    TMcMDFe segundo;
    d->SetMcMDFe(&segundo);
    // The old component must be released by the move itself, because nothing in the test unlinks
    // it.
    EXPECT_EQ(c.DAMDFE(), nullptr);
    EXPECT_EQ(segundo.DAMDFE(), d.get());
    d->SetMcMDFe(nullptr);
    EXPECT_EQ(segundo.DAMDFE(), nullptr);
    EXPECT_EQ(d->McMDFe(), nullptr);

    // Either side going away clears the other.
    c.SetDAMDFE(d.get());
    EXPECT_EQ(d->McMDFe(), &c);
    // Destroying the printer must clear the pointer the component holds, or the next check would
    // read a dangling one.
    d.reset();
    EXPECT_EQ(c.DAMDFE(), nullptr);
    TMcMDFeDAMDFeClass fica;
    {
        // The inner block ends the component's life before the printer's, the reverse of the case
        // above.
        TMcMDFe breve;
        breve.SetDAMDFE(&fica);
        EXPECT_EQ(fica.McMDFe(), &breve);
    }
    EXPECT_EQ(fica.McMDFe(), nullptr);
}

TEST(DAMDFEClass, PastaDoPDFEQuebraDeLinha) {
    TempDir pasta;
    TMcMDFe c;
    TMcMDFeDAMDFeClass d;
    c.SetDAMDFE(&d);
    c.Configuracoes().WebServices().SetQuebradeLinha(QStringLiteral("#"));
    EXPECT_EQ(d.GetQuebradeLinha(), QStringLiteral("#"));
    EXPECT_EQ(d.GetSeparadorPathPDF(pasta.path()), pasta.path()) << "no manifest: unchanged";

    TArquivosConfMDFe& a = c.Configuracoes().Arquivos();
    a.SetSepararPorCNPJ(true);
    a.SetSepararPorMes(true);
    // With this flag on, the month folder comes from the manifest's dhEmi: 4 July 2025 gives
    // 202507.
    a.SetEmissaoPathMDFe(true);
    TMDFe& m = c.Manifestos().Add().MDFe();
    m.Emit.CNPJCPF = QStringLiteral("11222333000181");
    m.Ide.dhEmi = amostrasmdfe::dh(2025, 7, 4, 10);
    const QString separada = d.GetSeparadorPathPDF(pasta.path());
    EXPECT_TRUE(separada.startsWith(pasta.path())) << separada.toStdString();
    EXPECT_TRUE(separada.contains(QStringLiteral("11222333000181"))) << separada.toStdString();
    EXPECT_TRUE(separada.contains(QStringLiteral("202507"))) << "the emission month";
    a.SetEmissaoPathMDFe(false);
    // With the flag off the July 2025 emission date no longer counts, so the expected month is
    // read from the clock.
    EXPECT_TRUE(
        d.GetSeparadorPathPDF(pasta.path()).contains(QDate::currentDate().toString(QStringLiteral("yyyyMM"))))
        << "today's month otherwise";
}

} // namespace
