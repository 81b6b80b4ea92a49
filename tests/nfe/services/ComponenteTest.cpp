// The NF-e component without the network: its configuration, the printer link, the status, the
// layout and schema choices, and the event codes it registers at creation.
#include "dfe/conversao/mcnConversao.h"
#include "nfe/danfe/McDFeDANFeReport.h"
#include "nfe/services/McNFe.h"
#include "nfe/services/McNFeWebServices.h"
#include "nfe/services/eventos/McNFeEnvEvento.h"
#include "platform/ini/KdIni.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace nfe;
using namespace testsupport;

namespace {

// Each test builds its own TMcNFe, changes it through its setters or calls and compares what comes
// back, so the tests share no state and can run in any order. Where a call has to fail, falha runs
// it and hands back the error text to compare. ImpressoraTeste takes the printer's place and
// records the notes it is given. The last test walks a table of failing calls and checks for each
// one the error, the log line and that no signed text was produced.
TEST(NFeConfiguracao, CSCEIdCSC) {
    TMcNFe nfe;
    TGeralConfNFe& g = nfe.Configuracoes().Geral();
    // The identifier is trimmed, read as a number and padded with zeros to six digits: " 7 "
    // becomes "000007". Text that is no number, or is empty, counts as zero and gives "000000"
    // instead of an error.
    const struct {
        const char* entrada;
        const char* esperado;
    } casos[] = {
        {"12", "000012"}, {"abc", "000000"}, {"", "000000"}, {" 7 ", "000007"}, {"123456", "123456"}};
    for (const auto& c : casos) {
        g.SetIdCSC(QString::fromLatin1(c.entrada));
        EXPECT_EQ(g.IdCSC(), QString::fromLatin1(c.esperado)) << c.entrada;
    }
    // The code itself loses the outer spaces but is not padded or converted as its identifier is.
    g.SetCSC(QStringLiteral("  SEGREDO123  "));
    EXPECT_EQ(g.CSC(), "SEGREDO123");
}

TEST(NFeConfiguracao, ModeloEPastas) {
    TempDir dir;
    TMcNFe nfe;
    TConfiguracoesNFe& c = nfe.Configuracoes();
    EXPECT_EQ(c.SessaoIni(), "NFe");
    EXPECT_EQ(c.WebServices().NomeRecurso(), "McNFeServicos");
    EXPECT_EQ(c.Geral().ModeloDFCodigo(), 55);
    EXPECT_EQ(nfe.ObterNomeModelo(), "NFe");
    // Changing the model here moves both answers together: the code goes from 55 to 65 and the
    // name from NFe to NFCe.
    c.Geral().SetModeloDF(TpcnModeloDF::moNFCe);
    EXPECT_EQ(c.Geral().ModeloDFCodigo(), 65);
    EXPECT_EQ(nfe.ObterNomeModelo(), "NFCe");

    c.Arquivos().SetPathSalvar(dir.path());
    c.Arquivos().SetSepararPorModelo(true);
    c.Arquivos().SetAdicionarLiteral(true);
    // Code 0 takes the component's model (the literal is not repeated after the model level); 57 is
    // no NF-e model: no literal.
    EXPECT_EQ(c.Arquivos().PastaNFe({}, {}, 0), dir.path() + "/NFCe");
    EXPECT_EQ(c.Arquivos().PastaNFe({}, {}, 55), dir.path() + "/NFe");
    c.Arquivos().SetSepararPorModelo(false);
    // With the separation off and the order list emptied, the folder is the root plus the literal.
    // So 57 leaves the bare root with its slash, and the NFCe level for 65 now comes from the
    // literal, no longer from the model level.
    c.Arquivos().OrdenacaoPath().clear();
    EXPECT_EQ(c.Arquivos().PastaNFe({}, {}, 57), dir.path() + "/");
    EXPECT_EQ(c.Arquivos().PastaNFe({}, {}, 65), dir.path() + "/NFCe");
    // The event folder gains a level named after the event type, as the CT-e's and MDF-e's do.
    EXPECT_TRUE(
        c.Arquivos().PastaEvento(TMcTipoEvento::teCancelamento, {}, {}).endsWith("/Evento/Cancelamento"));
    EXPECT_TRUE(c.Arquivos().PastaEvento(TMcTipoEvento::teCCe, {}, {}).endsWith("/Evento/CCe"));
}

// The CSC is a secret that saving leaves out, while loading still accepts it.
TEST(NFeConfiguracao, IniSemCSC) {
    TMcNFe nfe;
    TGeralConfNFe& g = nfe.Configuracoes().Geral();
    g.SetCSC(QStringLiteral("SEGREDO123"));
    g.SetIdCSC(QStringLiteral("2"));
    g.SetModeloDF(TpcnModeloDF::moNFCe);
    g.SetVersaoQRCode(TpcnVersaoQrCode::veqr300);
    nfe.Configuracoes().Arquivos().SetPathNFe(QStringLiteral("/tmp/notas"));
    TIniFile ini;
    nfe.Configuracoes().SalvarEmIni(ini);
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("NFe"), QStringLiteral("CSC")));
    // The whole text is searched too, since the check above would miss the secret written under
    // another key or section.
    EXPECT_FALSE(ini.Texto().contains("SEGREDO123"));
    // The identifier was set as "2"; the file gets the padded form.
    EXPECT_EQ(ini.ReadString(QStringLiteral("NFe"), QStringLiteral("IdCSC"), {}), "000002");

    // A settings text that holds the CSC is read, the rest comes back as written.
    ini.WriteString(QStringLiteral("NFe"), QStringLiteral("CSC"), QStringLiteral(" OUTRO "));
    // A fresh component, so the values checked below can come from the settings text and not from
    // the setters called above. The CSC " OUTRO " is trimmed on the way in.
    TMcNFe outra;
    outra.Configuracoes().CarregarDeIni(ini);
    const TGeralConfNFe& o = outra.Configuracoes().Geral();
    EXPECT_EQ(o.CSC(), "OUTRO");
    EXPECT_EQ(o.IdCSC(), "000002");
    EXPECT_EQ(o.ModeloDF(), TpcnModeloDF::moNFCe);
    EXPECT_EQ(o.VersaoQRCode(), TpcnVersaoQrCode::veqr300);
    EXPECT_EQ(outra.Configuracoes().Arquivos().PathNFe(), "/tmp/notas");

    // Copying takes the shared settings only.
    TMcNFe copia;
    // The source is set to NFC-e and holds a CSC, yet the copy stays at NF-e with an empty CSC.
    // Whoever copies settings must set these two separately.
    copia.Configuracoes().CopiarDe(nfe.Configuracoes());
    EXPECT_EQ(copia.Configuracoes().Geral().ModeloDF(), TpcnModeloDF::moNFe);
    EXPECT_TRUE(copia.Configuracoes().Geral().CSC().isEmpty());
}

// A printer that prints nothing and keeps what it was asked to print.
class ImpressoraTeste : public TMcDFeDANFeReport {
  public:
    const char* ClassName() const override { return "ImpressoraTeste"; }
    void ImprimirDANFE(TNFe* nfe) override { impressas << nfe; }
    // Notes in the order they were handed over. They are not owned here, so the pointers hold only
    // while the component's notes live.
    QList<TNFe*> impressas;
};

// The link can be made from the printer with SetMcNFe or from the component with SetDANFE, and
// either way both ends must agree. Whichever object dies first has to clear the pointer held by
// the other.
TEST(NFeDANFE, VinculoNosDoisSentidos) {
    // Held by pointer so the test can destroy the component before the printer further down.
    auto nfe = std::make_unique<TMcNFe>();
    {
        TMcDFeDANFeReport danfe;
        danfe.SetMcNFe(nfe.get());
        EXPECT_EQ(nfe->DANFE(), &danfe);
        EXPECT_EQ(danfe.McNFe(), nfe.get());
        // The base prints nothing.
        EXPECT_EQ(falha([&] { danfe.ImprimirDANFE(); }),
                  "ImprimirDANFE não implementado em: TMcDFeDANFeReport");
        EXPECT_EQ(falha([&] { danfe.ImprimirEVENTOPDF(); }),
                  "ImprimirEVENTOPDF não implementado em: TMcDFeDANFeReport");
        // Another printer takes the place and unlinks the first.
        ImpressoraTeste outra;
        nfe->SetDANFE(&outra);
        EXPECT_EQ(danfe.McNFe(), nullptr);
        EXPECT_EQ(outra.McNFe(), nfe.get());
        // Taking the place back from the printer's side must unlink outra as well. At the end of
        // the block outra is destroyed first, already unlinked, and danfe after it, so the null
        // checked next comes from danfe going away.
        danfe.SetMcNFe(nfe.get());
        EXPECT_EQ(outra.McNFe(), nullptr);
        EXPECT_EQ(nfe->DANFE(), &danfe);
    }
    // The printer went away: the component forgets it.
    EXPECT_EQ(nfe->DANFE(), nullptr);

    TMcDFeDANFeReport danfe;
    danfe.SetMcNFe(nfe.get());
    // The opposite order of destruction: without the reset of its link, danfe would keep a pointer
    // to a destroyed component.
    nfe.reset();
    EXPECT_EQ(danfe.McNFe(), nullptr);

    // Only an NF-e component.
    TMcDFe outro;
    // The call compiles with a plain TMcDFe, so the type has to be refused at run time.
    EXPECT_EQ(falha([&] { danfe.SetMcNFe(&outro); }), "McDANFE.NFE deve ser do tipo TMcNFe");
}

// Without a printer, a single note words its error by its own model, while printing the whole list
// has a wording of its own, DANFE, even though its one note is a 65.
TEST(NFeDANFE, ImprimirNota) {
    TMcNFe nfe;
    NotaFiscal& n = nfe.NotasFiscais().Add();
    EXPECT_EQ(falha([&] { n.ImprimirNota(); }), "Componente DANFe não associado.");
    n.NFe().Ide.mod = 65;
    EXPECT_EQ(falha([&] { n.ImprimirNota(); }), "Componente DANFCe não associado.");
    EXPECT_EQ(falha([&] { nfe.NotasFiscais().ImprimirTodas(); }), "Componente DANFE não associado.");
    ImpressoraTeste danfe;
    // The print type is set before the link, and the note added at the end must pick it up.
    danfe.SetTipoDANFE(TMcTipoImpressao::tiNFCe);
    danfe.SetMcNFe(&nfe);
    n.ImprimirNota();
    // Comparing addresses shows that the printer receives the list's own note and not a copy.
    EXPECT_EQ(danfe.impressas, QList<TNFe*>{&n.NFe()});
    // New notes take the printer's print type.
    EXPECT_EQ(nfe.NotasFiscais().Add().NFe().Ide.tpImp, TMcTipoImpressao::tiNFCe);
}

TEST(NFeComponente, StatusAvisaSoNaMudanca) {
    TMcNFe nfe;
    QList<TStatusNFe> vistos;
    // The hook gets the base type; the cast holds because this hook belongs to a TMcNFe. Reading
    // the status inside it shows that the new value is already in place when the hook runs.
    nfe.OnStatusChange = [&](TMcDFe& d) { vistos << static_cast<TMcNFe&>(d).Status(); };
    nfe.SetStatus(TStatusNFe::stNFeConsulta);
    // Setting the same status again must not call the hook: three calls leave two entries.
    nfe.SetStatus(TStatusNFe::stNFeConsulta);
    nfe.SetStatus(TStatusNFe::stNFeOcioso);
    EXPECT_EQ(vistos, (QList<TStatusNFe>{TStatusNFe::stNFeConsulta, TStatusNFe::stNFeOcioso}));
    // Mail without a mail component: the status still goes back to idle.
    EXPECT_NE(falha([&] { nfe.EnviarEmail(QStringLiteral("a@b.c"), QStringLiteral("x")); }), "sem exceção");
    EXPECT_EQ(nfe.Status(), TStatusNFe::stNFeOcioso);
    // Two entries from before, plus one for entering the mail status and one for returning to
    // idle.
    EXPECT_EQ(vistos.size(), 4);
}

TEST(NFeComponente, LayoutEServico) {
    TMcNFe nfe;
    using V = TpcnVersaoDF;
    using M = TpcnModeloDF;
    // The answer depends on all three values: in 3.10, state 13 says no for NFC-e but yes for
    // NF-e, while state 41 says yes for NFC-e. In 4.00 state 13 says yes for both models, and the
    // 3.00 row says no.
    const struct {
        V versao;
        M modelo;
        int cUF;
        bool autorizacao;
    } casos[] = {{V::ve310, M::moNFCe, 13, false}, {V::ve310, M::moNFCe, 41, true},
                 {V::ve300, M::moNFe, 35, false},  {V::ve400, M::moNFe, 13, true},
                 {V::ve400, M::moNFCe, 13, true},  {V::ve310, M::moNFe, 13, true}};
    for (const auto& c : casos)
        EXPECT_EQ(nfe.UsaLayoutAutorizacao(c.versao, c.modelo, c.cUF), c.autorizacao)
            << int(c.versao) << c.cUF;

    // SVC-RS whatever the state; the offline NFC-e contingency keeps the state.
    nfe.Configuracoes().WebServices().Params() = QStringList{
        QStringLiteral("[NFe_SVC-RS_H]"), QStringLiteral("NfeStatusServico_4.00=https://svrs/status"),
        QStringLiteral("[NFe_SP_H]"), QStringLiteral("NfeStatusServico_4.00=https://sp/status")};
    // ObterServicoDoLayout answers through these arguments. The address is the one checked,
    // because it tells which section of the table was used.
    double versao = 0;
    QString url, servico, acao;
    nfe.Configuracoes().Geral().SetFormaEmissao(TMcTipoEmissao::teSVCRS);
    nfe.ObterServicoDoLayout(TLayOut::LayNfeStatusServico, versao, url, servico, acao);
    EXPECT_EQ(url, "https://svrs/status");
    // No state or environment is set in this test, so the SP and H of the section found come from
    // the component's defaults.
    nfe.Configuracoes().Geral().SetFormaEmissao(TMcTipoEmissao::teOffLine);
    nfe.ObterServicoDoLayout(TLayOut::LayNfeStatusServico, versao, url, servico, acao);
    EXPECT_EQ(url, "https://sp/status");
    EXPECT_EQ(nfe.LerVersaoDoLayout(TLayOut::LayNfeStatusServico), "4.00");
}

TEST(NFeComponente, Schemas) {
    TMcNFe nfe;
    EXPECT_EQ(nfe.SchemaDoServico(QStringLiteral("NfeStatusServico")), "consStatServ");
    // An unknown service gives an empty name and raises no error.
    EXPECT_EQ(nfe.SchemaDoServico(QStringLiteral("NaoExiste")), "");
    EXPECT_TRUE(nfe.ObterArquivoSchema(TLayOut::LayNfeAutorizacao, 4.0).endsWith("/nfe_v4.00.xsd"));
    EXPECT_TRUE(nfe.ObterArquivoSchema(TLayOut::LayNfeConsulta, 4.0).endsWith("/consSitNFe_v4.00.xsd"));
    // Version 0 means there is no schema to name, so the result is empty and not a path ending in
    // v0.00.
    EXPECT_EQ(nfe.GerarNomeArquivoSchema(TSchemaNFe::schEnvEPEC, 0), "");
    const QString pasta = nfe.Configuracoes().Arquivos().PathSchemas();
    // The folder is joined without a separator, so PathSchemas must already end in one. The EPEC
    // schema carries NFe after its code, and the CC-e schema does not.
    EXPECT_EQ(nfe.GerarNomeArquivoSchema(TSchemaNFe::schEnvEPEC, 1), pasta + "e110140NFe_v1.00.xsd");
    EXPECT_EQ(nfe.GerarNomeArquivoSchema(TSchemaNFe::schEnvCCe, 1), pasta + "e110110_v1.00.xsd");
}

// Creating a component registers the NF-e event codes, so answers that carry events can be read.
TEST(NFeComponente, RegistraEventosAoCriar) {
    TMcNFe nfe;
    // Starts false, so the conversion itself has to report success.
    bool ok = false;
    EXPECT_EQ(StrToTpEventoDFe(ok, QStringLiteral("110110"), QStringLiteral("NFe")), TMcTipoEvento::teCCe);
    EXPECT_TRUE(ok);
}

// The component's own argument errors, and the sending service's batch limits, say "ERRO: " first and go
// through the log hook, which puts its own "ERRO: " before them, before any note is signed.
TEST(NFeComponente, ErrosDeArgumento) {
    // One failing call: how many blank notes and events to add first, the model, the call, and the
    // error without the prefix that the log hook adds.
    struct Caso {
        const char* nome;
        int notas;
        int eventos;
        TpcnModeloDF modelo;
        std::function<void(TMcNFe&)> chamar;
        const char* mensagem;
    };
    // The same limit is checked by two routes, through the component's Enviar and straight at the
    // sending service, since a caller may use either. 51 notes exceed the 50 allowed for NF-e, and
    // 2 already exceed the single NFC-e.
    const auto enviar = [](TMcNFe& n) { n.Enviar(QStringLiteral("1")); };
    const auto servico = [](TMcNFe& n) { n.WebServices().EnviaNFe(QStringLiteral("1")); };
    const Caso casos[] = {
        {"lote vazio", 0, 0, TpcnModeloDF::moNFe, enviar, "ERRO: Nenhuma NF-e adicionada ao Lote"},
        {"consulta sem nota nem chave", 0, 0, TpcnModeloDF::moNFe, [](TMcNFe& n) { n.Consultar(); },
         "ERRO: Nenhuma Nota Fiscal Eletrônica ou Chave Informada!"},
        {"51 NF-e", 51, 0, TpcnModeloDF::moNFe, enviar,
         "ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: 51"},
        {"51 NF-e no servico", 51, 0, TpcnModeloDF::moNFe, servico,
         "ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: 51"},
        {"2 NFC-e no servico", 2, 0, TpcnModeloDF::moNFCe, servico,
         "ERRO: Conjunto de NFC-e transmitidas (máximo de 1 NFC-e) excedido. Quantidade atual: 2"},
        {"sem evento", 0, 0, TpcnModeloDF::moNFe, [](TMcNFe& n) { n.EnviarEvento(1); },
         "ERRO: Nenhum Evento adicionado ao Lote"},
        {"21 eventos", 0, 21, TpcnModeloDF::moNFe, [](TMcNFe& n) { n.EnviarEvento(1); },
         "ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. Quantidade atual: 21"},
    };
    for (const Caso& c : casos) {
        // A new component for each case, so notes, events and model do not carry over to the next.
        TMcNFe nfe;
        nfe.Configuracoes().Geral().SetModeloDF(c.modelo);
        for (int i = 0; i < c.notas; ++i)
            nfe.NotasFiscais().Add();
        for (int i = 0; i < c.eventos; ++i)
            nfe.EventoNFe().Evento.New();
        QStringList log;
        nfe.OnGerarLog = [&](const QString& linha, bool&) { log << linha; };
        EXPECT_EQ(falha([&] { c.chamar(nfe); }).toStdString(), c.mensagem) << c.nome;
        // The list must hold this exact line, not just a part of it, so the prefix appears twice:
        // "ERRO: ERRO: Nenhum Evento adicionado ao Lote".
        EXPECT_TRUE(log.contains(QStringLiteral("ERRO: ") + QString::fromUtf8(c.mensagem))) << c.nome;
        if (c.notas > 0) {
            // Uses XMLAssinadoAtual because XMLAssinado would sign the note on reading and hide
            // what is being checked.
            EXPECT_TRUE(nfe.NotasFiscais()[0].XMLAssinadoAtual().isEmpty()) << c.nome;
        }
    }
}

} // namespace
