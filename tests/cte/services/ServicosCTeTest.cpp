// The CT-e service base and set against the fake authority's CT-e profile: the envelope by state, the
// reception's checks, the two send sequences over the reception seam, the voiding of numbers (layout
// 3.00, signed, checked by the authority and by xmlsec1, the processed voiding kept) and the register
// lookup (the NF-e consCad schema, Mato Grosso's doubled message element). Every request is kept under
// test-artifacts/soap/<service>/ by the authority.
#include "cte/services/McCTeWebServices.h"
#include "cte/services/pcteInutCTe.h"
#include "dfe/webservices/McDFeServicos.h"
#include "tests/cte/services/ComponenteNaAutoridade.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/sefaz/RespostasCadastro.h"
#include "tests/support/sefaz/RespostasInutilizacao.h"

#include <QDir>
#include <QFileInfo>

using namespace cte;
using namespace testsupport;
using namespace testsupport::sefaz;

namespace {

// The voiding tests compare this value with the CNPJ found in the Id, in the request and in the
// folder name, so it has to stay equal to the one Inutilizacao() puts on the service. Its 14
// digits also count towards the Id length of 41.
const QString kCNPJ = QStringLiteral("11222333000181");

// The protected helpers of the base, opened for the tests.
class TServicoAberto : public TCTeWebService {
  public:
    using TCTeWebService::ConferirAmbiente;
    using TCTeWebService::ConferirTamanhoDadosMsg;
    using TCTeWebService::DefinirEnvelopeSemCabecalho;
    using TCTeWebService::PrefixoSoapDoEstado;
    using TCTeWebService::TCTeWebService;
};

// Receptions that answer as told, so the sequences are tested without the document modules.
class TRecepcaoRoteirizada : public TCTeRecepcaoLote {
  public:
    using TCTeRecepcaoLote::TCTeRecepcaoLote;
    // Takes the place of a real send: notes the batch number it was called with, then fills the
    // fields that the send sequence reads afterwards. Nothing reaches the authority from here.
    bool Executar() override {
        ++execucoes;
        loteVisto = Lote;
        Recibo = reciboDado;
        cStat = cStatDado;
        Msg = msgDada;
        // Sincrono is only raised here, never lowered, so without forcaSincrono the mode chosen by
        // the sequence before the call stays as it was.
        if (forcaSincrono)
            Sincrono = true;
        // False makes Envia raise an exception with Msg as its text, as
        // LoteRecusadoParaNaRecepcaoComSuaMensagem expects.
        return resultado;
    }
    // The defaults describe a send that succeeds without a receipt; a test changes just the fields
    // its case is about, before calling the sequence.
    bool resultado = true;
    bool forcaSincrono = false;
    int cStatDado = 100;
    QString reciboDado;
    QString msgDada;
    QString loteVisto;
    int execucoes = 0;
};

class TRetRecepcaoRoteirizada : public TCTeRetRecepcaoLote {
  public:
    using TCTeRetRecepcaoLote::TCTeRetRecepcaoLote;
    // Always succeeds, so a failed sequence in these tests can't come from the polling. What
    // matters is whether it ran and with which receipt.
    bool Executar() override {
        ++execucoes;
        // Copied at the moment of the call: the sequence must have handed the receipt over before
        // polling, not after.
        reciboVisto = Recibo;
        return true;
    }
    QString reciboVisto;
    int execucoes = 0;
};

class ServicosCTe : public ctetestes::ComponenteNaAutoridade {
  protected:
    // Puts the two scripted receptions in place of the component's own and returns plain pointers
    // to them. The service set owns the objects, so the pointers may be used only while that pair
    // stays installed; a test that installs again must take the new pair.
    std::pair<TRecepcaoRoteirizada*, TRetRecepcaoRoteirizada*> InstalarRecepcao() {
        auto enviar = std::make_unique<TRecepcaoRoteirizada>(m_cte);
        auto retorno = std::make_unique<TRetRecepcaoRoteirizada>(m_cte);
        // The addresses must be taken before the moves below, since ownership leaves both local
        // pointers there.
        auto par = std::make_pair(enviar.get(), retorno.get());
        m_cte.WebServices().InstalarRecepcao(std::move(enviar), std::move(retorno));
        return par;
    }
};

// ------------------------------------------------------------------------------------- the base

TEST_F(ServicosCTe, EnvelopeSemCabecalhoTomaOPrefixoDoEstado) {
    struct Caso {
        int cUF;
        const char* prefixo;
    };
    // State 51 takes the prefix soap, while 35 and 50 take soap12. The neighbouring codes 50 and
    // 51 differ, so a choice made by a range of codes would fail here.
    for (const Caso& caso : {Caso{51, "soap"}, Caso{35, "soap12"}, Caso{50, "soap12"}}) {
        Config().WebServices().SetUF(CUFtoUF(caso.cUF));
        // A new service for each state, created after the state is configured, so that nothing set
        // by the previous turn can explain the parts checked at the end of the loop.
        TServicoAberto s(m_cte);
        s.Servico = QStringLiteral("http://www.portalfiscal.inf.br/cte/wsdl/CTeRecepcaoEventoV4");
        s.DadosMsg = "<eventoCTe/>";
        s.DefinirEnvelopeSemCabecalho(QStringLiteral("cteDadosMsg"), s.PrefixoSoapDoEstado());
        // As a QByteArray the prefix can be joined to the literals with +, which two plain C
        // strings can't do.
        const QByteArray p = caso.prefixo;
        EXPECT_EQ(s.PrefixoSoapDoEstado(), QString::fromLatin1(caso.prefixo)) << caso.cUF;
        EXPECT_TRUE(s.EnvelopeSoap.contains("<" + p + ":Envelope ")) << s.EnvelopeSoap.constData();
        // Both prefixes are bound to the same SOAP 1.2 namespace; the state changes the spelling
        // of the envelope and not its protocol version.
        EXPECT_TRUE(s.EnvelopeSoap.contains("xmlns:" + p + "=\"http://www.w3.org/2003/05/soap-envelope\""));
        // The payload sits directly inside the message element, whose namespace is the service's
        // own address.
        EXPECT_TRUE(s.EnvelopeSoap.contains("<" + p + ":Body><cteDadosMsg xmlns=\"" + s.Servico.toUtf8() +
                                            "\"><eventoCTe/></cteDadosMsg>"));
        EXPECT_FALSE(s.EnvelopeSoap.contains("Header"));
        // The service's own parts are left as they were for the template's envelope.
        EXPECT_EQ(s.PrefixoSoap, QStringLiteral("soap12"));
        EXPECT_EQ(s.ElementoCabecalho, QStringLiteral("cteCabecMsg"));
    }
}

TEST_F(ServicosCTe, ConferenciasDaRecepcao) {
    TServicoAberto s(m_cte);
    // The fixture is configured for homologação, so that environment passes and produção is
    // refused. The helper falha gives back the text of the exception raised, or "sem exceção" when
    // the call ends normally.
    EXPECT_EQ(falha([&] { s.ConferirAmbiente(TMcTipoAmbiente::taHomologacao); }),
              QStringLiteral("sem exceção"));
    EXPECT_EQ(falha([&] { s.ConferirAmbiente(TMcTipoAmbiente::taProducao); }),
              QStringLiteral("Ambiente do XML (tpAmb) é diferente do configurado no Componente "
                             "(Configuracoes.WebServices.Ambiente)"));
    // The limit itself is accepted and one byte more is refused. The message gives the size in
    // whole Kbytes, which is why data just over the limit still reads as 500 there.
    s.DadosMsg = QByteArray(TCTeWebService::kTamanhoMaximoDadosMsg, 'A');
    EXPECT_EQ(falha([&] { s.ConferirTamanhoDadosMsg(); }), QStringLiteral("sem exceção"));
    s.DadosMsg += 'A';
    EXPECT_EQ(falha([&] { s.ConferirTamanhoDadosMsg(); }),
              QStringLiteral("Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: 500 Kbytes"));
    // Bytes as sent, not characters: 256001 accented letters are 512002 bytes of UTF-8.
    s.DadosMsg = QString(256001, QChar(0xE7)).toUtf8();
    // Counted as characters, the same data would be about half the limit and would pass.
    EXPECT_EQ(falha([&] { s.ConferirTamanhoDadosMsg(); }),
              QStringLiteral("Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: 500 Kbytes"));
}

TEST(RespostaDecodificada, UmaVezSo) {
    // Each row gives a whole answer and the content expected from its cteResultMsg element.
    struct Caso {
        const char* nome;
        QByteArray resposta;
        QByteArray esperado;
    };
    // Child elements come back untouched, with their own escapes, while escaped text loses exactly
    // one level: "A &amp;amp; B" becomes "A &amp; B", which is still well-formed XML. A second
    // pass would leave a bare "&" and the result could no longer be parsed. An answer without the
    // element gives empty content, not an exception.
    const QList<Caso> casos = {
        {"elementos ficam como vieram", "<r><cteResultMsg><ret><x>A &amp;amp; B</x></ret></cteResultMsg></r>",
         "<ret><x>A &amp;amp; B</x></ret>"},
        {"texto escapado se resolve uma vez",
         "<r><cteResultMsg>&lt;ret&gt;&lt;x&gt;A &amp;amp; B&lt;/x&gt;&lt;/ret&gt;</cteResultMsg></r>",
         "<ret><x>A &amp; B</x></ret>"},
        {"CDATA", "<r><cteResultMsg><![CDATA[<ret><x>1</x></ret>]]></cteResultMsg></r>",
         "<ret><x>1</x></ret>"},
        {"referências numéricas", "<r><cteResultMsg>&#60;x&#x3E;&#231;&lt;/x&gt;</cteResultMsg></r>",
         "<x>\xc3\xa7</x>"},
        {"ausente", "<r/>", ""},
    };
    // The element is looked up by name, so the rows need no SOAP envelope around it.
    for (const Caso& c : casos)
        EXPECT_EQ(ConteudoDecodificado(c.resposta, {QStringLiteral("cteResultMsg")}), c.esperado) << c.nome;
}

// ----------------------------------------------------------------------------------- send sequences

TEST_F(ServicosCTe, SequenciasDeEnvio) {
    // The first flags choose the call and the rest script the reception. For a CT-e OS row
    // sincrono has no effect, since EnviaOS takes only the batch number.
    struct Caso {
        const char* nome;
        bool os;
        bool sincrono;
        bool forcaSincrono; // the reception turns the batch synchronous (layout 4.00)
        int cStat;
        const char* recibo;
        bool consulta; // the receipt is polled
    };
    // The receipt is polled when the batch stays asynchronous, and also when a synchronous send is
    // answered with 103 and a receipt. In the third row the caller asks for an asynchronous send,
    // but the reception raises Sincrono and answers 100, so the sequence must look at the mode
    // again after the reception has run. The last row has the same 103 and a receipt, yet EnviaOS
    // leaves it alone.
    const QList<Caso> casos = {
        {"síncrono com protocolo", false, true, false, 100, "", false},
        {"síncrono que virou lote", false, true, false, 103, "351000000000001", true},
        {"lote forçado síncrono pelo leiaute", false, false, true, 100, "", false},
        {"lote aceito", false, false, false, 103, "351000000000002", true},
        {"CT-e OS nunca consulta o recibo", true, true, false, 103, "351000000000003", false},
    };
    for (const Caso& c : casos) {
        // A fresh pair for each case starts both counters at zero, so the exact counts below
        // belong to this case alone.
        auto [enviar, retorno] = InstalarRecepcao();
        enviar->cStatDado = c.cStat;
        enviar->reciboDado = QString::fromLatin1(c.recibo);
        enviar->forcaSincrono = c.forcaSincrono;
        const bool ok = c.os ? m_cte.WebServices().EnviaOS(QStringLiteral("7"))
                             : m_cte.WebServices().Envia(QStringLiteral("7"), c.sincrono);
        EXPECT_TRUE(ok) << c.nome;
        EXPECT_EQ(enviar->execucoes, 1) << c.nome;
        EXPECT_EQ(enviar->loteVisto, QStringLiteral("7")) << c.nome;
        EXPECT_EQ(retorno->execucoes, c.consulta ? 1 : 0) << c.nome;
        // Without polling reciboVisto was never filled, so it is compared only in the rows that
        // expect a poll.
        if (c.consulta) {
            EXPECT_EQ(retorno->reciboVisto, QString::fromLatin1(c.recibo)) << c.nome;
        }
    }
}

TEST_F(ServicosCTe, LoteRecusadoParaNaRecepcaoComSuaMensagem) {
    auto [enviar, retorno] = InstalarRecepcao();
    // The reception reports failure itself, so the sequence has to stop there: the caller gets the
    // reception's own message as an exception, and the receipt is never polled.
    enviar->resultado = false;
    enviar->cStatDado = 225;
    enviar->msgDada = QStringLiteral("Rejeição: Falha no Schema XML do lote de CT-e");
    EXPECT_EQ(falha([&] { m_cte.WebServices().Envia(QStringLiteral("1"), false); }), enviar->msgDada);
    EXPECT_EQ(retorno->execucoes, 0);
}

TEST_F(ServicosCTe, SemRecepcaoInstaladaNadaSeEnvia) {
    // The component installs its own reception; taken out, the set refuses to send.
    m_cte.WebServices().InstalarRecepcao(nullptr, nullptr);
    EXPECT_EQ(falha([&] { m_cte.WebServices().Envia(QStringLiteral("1"), true); }),
              QStringLiteral("Serviço de recepção de CT-e não disponível"));
    // The refusal comes before any request leaves, not after a failed exchange.
    EXPECT_TRUE(m_sefaz.pedidos().isEmpty());
}

// ----------------------------------------------------------------------------------------- voiding

TEST_F(ServicosCTe, InutilizacaoAssinadaEConcedida) {
    QList<TStatusCTe> estados;
    // Records the status the component holds at each notification, in order. The list is compared
    // whole further down, so an extra or a repeated change would fail as well.
    m_cte.OnStatusChange = [&](TMcDFe&) { estados << m_cte.Status(); };
    // Set before the call because the folder is chosen while the voiding runs; the check for the
    // CNPJ in NomeArquivo depends on it.
    Config().Arquivos().SetSepararPorCNPJ(true);
    TCTeInutilizacao& s = Inutilizacao();
    // Fatal on failure, since the checks that follow read the request, the answer and the file of
    // a voiding that went through.
    ASSERT_TRUE(s.Executar()) << s.Msg.toStdString();
    EXPECT_TRUE(m_sefaz.erros().isEmpty()) << m_sefaz.erros().join('\n').toStdString();
    EXPECT_EQ(s.cStat, 102);
    EXPECT_EQ(s.Msg, QStringLiteral("Inutilização de número homologado"));
    EXPECT_EQ(s.Protocolo, QStringLiteral("135260000000777"));
    EXPECT_EQ(s.versao, QStringLiteral("3.00"));
    EXPECT_EQ(s.cUF, 35);
    EXPECT_NE(s.dhRecbto, 0);
    EXPECT_EQ(estados, (QList<TStatusCTe>{TStatusCTe::stcInutilizacao, TStatusCTe::stcOcioso}));
    // The Id is "ID", state 35, the CNPJ, model 57, series 001 and the range 000000010 to
    // 000000012, each number padded with zeros: 2 + 2 + 14 + 2 + 3 + 9 + 9 = 41 characters. The
    // year is not part of it.
    EXPECT_EQ(s.Id, QStringLiteral("ID35") + kCNPJ + QStringLiteral("57001000000010000000012"));
    EXPECT_EQ(s.Id.size(), 41);

    // One request exactly, and fatal otherwise, because first() on an empty list is not allowed.
    ASSERT_EQ(m_sefaz.pedidos().size(), 1);
    const Pedido p = m_sefaz.pedidos().first();
    EXPECT_EQ(p.servico, QStringLiteral("CteInutilizacao"));
    EXPECT_EQ(p.raiz, QStringLiteral("inutCTe"));
    EXPECT_EQ(p.acao,
              QByteArray("http://www.portalfiscal.inf.br/cte/wsdl/CteInutilizacao/cteInutilizacaoCT"));
    // Layout 3.00 still sends the header, with the state and the data version.
    EXPECT_EQ(p.cabecalho, QByteArray("<cUF>35</cUF><versaoDados>3.00</versaoDados>"));
    EXPECT_EQ(p.Campo(QStringLiteral("ano")), QStringLiteral("26")) << "two digits";
    EXPECT_EQ(p.Campo(QStringLiteral("CNPJ")), kCNPJ);
    EXPECT_EQ(p.Campo(QStringLiteral("xJust")), QStringLiteral("Numeracao pulada;por falha do sistema"));
    EXPECT_TRUE(p.arquivo.contains(QStringLiteral("/soap/CteInutilizacao/"))) << p.arquivo.toStdString();
    // Verified on the request as the authority kept it, so on what was really sent and not on the
    // service's own copy. The signed element is infInut.
    EXPECT_TRUE(
        AssinaturaConfere(p.arquivo, {QStringLiteral("infInut")}, QString::fromLatin1(kCTeNamespace)));

    // The processed voiding: the signed request and the answer, verbatim, under the CNPJ's folder,
    // named after the Id's digits; its signature still verifies there.
    EXPECT_TRUE(s.XMLProcInut.startsWith(
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ProcInutCTe "
                       "versao=\"3.00\" xmlns=\"http://www.portalfiscal.inf.br/cte\">")));
    // Both parts must appear unchanged: white space added inside infInut would alter the signed
    // content, and the signature could no longer be verified in the saved file.
    EXPECT_TRUE(s.XMLProcInut.contains(QString::fromUtf8(s.DadosMsg)));
    EXPECT_TRUE(s.XMLProcInut.contains(QString::fromUtf8(s.RetWS)));
    // Dropping the two letters "ID" leaves the 39 digits that name the file.
    EXPECT_EQ(QFileInfo(s.NomeArquivo).fileName(), s.Id.mid(2) + QStringLiteral("-procInutCTe.xml"));
    EXPECT_TRUE(s.NomeArquivo.startsWith(m_pasta.path())) << s.NomeArquivo.toStdString();
    EXPECT_TRUE(s.NomeArquivo.contains(kCNPJ)) << s.NomeArquivo.toStdString();
    ASSERT_TRUE(QFileInfo::exists(s.NomeArquivo));
    EXPECT_TRUE(
        AssinaturaConfere(s.NomeArquivo, {QStringLiteral("infInut")}, QString::fromLatin1(kCTeNamespace)));
}

TEST_F(ServicosCTe, Inutilizacao682GuardaOProcessadoEDevolveFalso) {
    // Replaces the authority's usual answer. It is built from the request p, so that the fields it
    // carries agree with what was asked; an answer that disagreed would be refused and never kept.
    m_sefaz.roteiro(QStringLiteral("CteInutilizacao"), [this](const Pedido& p) {
        Resposta r;
        r.retorno = PerfilCTe::instancia().RetInutCTe(
            682,
            QStringLiteral("Rejeição: Já existe pedido de inutilização com a mesma faixa de inutilização"), p,
            m_sefaz.contexto());
        return r;
    });
    TCTeInutilizacao& s = Inutilizacao();
    // 682 is a rejection, so the result is false and there is no protocol, yet the processed
    // document is still assembled and saved.
    EXPECT_FALSE(s.Executar());
    EXPECT_EQ(s.cStat, 682);
    EXPECT_TRUE(s.Protocolo.isEmpty());
    EXPECT_TRUE(s.XMLProcInut.contains(QStringLiteral("<cStat>682</cStat>")));
    EXPECT_TRUE(QFileInfo::exists(s.NomeArquivo)) << s.NomeArquivo.toStdString();
    EXPECT_EQ(m_cte.Status(), TStatusCTe::stcOcioso);

    // With the files off the name is still given, and nothing is written.
    Config().Arquivos().SetSalvar(false);
    // The first run left its file under this name. It has to go before the second run, or the last
    // check would find the old file and fail.
    QFile::remove(s.NomeArquivo);
    EXPECT_FALSE(s.Executar());
    EXPECT_FALSE(s.NomeArquivo.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(s.NomeArquivo));
}

// An answer that speaks of another request (environment, state, year, CNPJ, model, series, range) is
// refused whole: no protocol, no ProcInutCTe, no file, nothing on the component; a 682 is held to the
// fields it carries.
TEST_F(ServicosCTe, InutilizacaoDeOutroPedidoRecusada) {
    // Each case rewrites the authority's answer in its own way. An empty campos marks an answer
    // that still agrees with the request in the fields it carries: the voiding fails with 682 but
    // is kept. A filled campos names the fields that differ, and then nothing may be kept.
    for (const CasoInutilizacaoDivergente& caso :
         CasosInutilizacaoDivergente(QStringLiteral("CT"), 682, QStringLiteral("67"))) {
        const std::string nome = caso.nome.toStdString();
        m_sefaz.reescrever(QStringLiteral("CteInutilizacao"),
                           [&](const Pedido&, const QByteArray& r) { return caso.reescrever(r); });
        TCTeInutilizacao& s = Inutilizacao();
        EXPECT_FALSE(s.Executar()) << nome;
        // A name may be given without a file being written, as happens with saving turned off, so
        // only a file present on disk counts as saved.
        const bool salvo = !s.NomeArquivo.isEmpty() && QFileInfo::exists(s.NomeArquivo);
        if (caso.campos.isEmpty()) {
            EXPECT_EQ(s.cStat, 682) << nome;
            EXPECT_FALSE(s.XMLProcInut.isEmpty()) << nome;
            EXPECT_TRUE(salvo) << nome;
            continue;
        }
        // The message ends with the differing fields, so the test also proves that the right ones
        // were noticed and not merely that something differed.
        EXPECT_EQ(s.Msg, QStringLiteral("Resposta da inutilização não corresponde ao pedido: ") + caso.campos)
            << nome;
        EXPECT_TRUE(s.Protocolo.isEmpty()) << nome;
        EXPECT_TRUE(s.XMLProcInut.isEmpty()) << nome;
        EXPECT_FALSE(salvo) << nome;
        // The component's own copy of the answer is checked too, since a protocol left there would
        // look like a granted voiding to its readers.
        EXPECT_TRUE(m_cte.InutCTe().RetInutCTe().nProt.isEmpty()) << nome;
    }
    // The installed function holds a reference to the loop's caso, which no longer exists here, so
    // it must be removed before the service could be called again.
    m_sefaz.reescrever(QStringLiteral("CteInutilizacao"), nullptr);
}

TEST_F(ServicosCTe, RespostaLidaComEntidadesDecodificadasUmaVez) {
    // The same answer as elements and escaped as text: "&" in a text must come out as "&" both ways.
    const QString motivo = QStringLiteral("Inutilização A & B <homologada>");
    for (const bool escapada : {false, true}) {
        m_sefaz.roteiro(QStringLiteral("CteInutilizacao"), [&](const Pedido& p) {
            // The reason holds "&" and "<", so the answer already carries them escaped once, as
            // any XML text must.
            const QByteArray ret = PerfilCTe::instancia().RetInutCTe(102, motivo, p, m_sefaz.contexto());
            Resposta r;
            if (!escapada) {
                r.retorno = ret;
                return r;
            }
            QByteArray texto = ret;
            // "&" has to be replaced first. Done last, it would also escape the "&" of the new
            // "&lt;", giving "&amp;lt;", and the tags would come out one level too deep.
            texto.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;");
            // The body is given raw, so the envelope and the result element have to be written out
            // around the escaped text.
            r.corpoBruto =
                "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
                "xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
                "<cteInutilizacaoCTResponse><cteInutilizacaoCTResult>" +
                texto + "</cteInutilizacaoCTResult></cteInutilizacaoCTResponse></soap:Body></soap:Envelope>";
            return r;
        });
        TCTeInutilizacao& s = Inutilizacao();
        EXPECT_TRUE(s.Executar()) << escapada;
        EXPECT_EQ(s.cStat, 102) << escapada;
        // Too few decodings would leave "&amp;" in the reason, while one too many would turn
        // "<homologada>" into markup.
        EXPECT_EQ(s.xMotivo, motivo) << escapada;
        // Shows that the outer escaping is already gone from RetWS, whichever way the answer came.
        EXPECT_TRUE(s.RetWS.startsWith("<retInutCTe ")) << escapada << s.RetWS.constData();
    }
}

// An answer without the service's element is refused as every family refuses it, the answer in the text.
TEST_F(ServicosCTe, RespostaSemOElementoDoServicoERecusada) {
    Resposta r;
    r.corpoBruto =
        "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
        "<soap:Body><outro/></soap:Body></soap:Envelope>";
    m_sefaz.enfileirar(QStringLiteral("CteInutilizacao"), r);
    TCTeInutilizacao& s = Inutilizacao();
    // An answer that can't be read ends in an exception, not in a false result.
    const QString erro = falha([&] { s.Executar(); });
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Erro ao obter resposta do webservice.\r\n")))
        << erro.toStdString();
    EXPECT_TRUE(erro.contains(QStringLiteral("<outro/>"))) << erro.toStdString();
    // The status goes back to idle even when the call ends with an exception, so the component
    // isn't left looking busy.
    EXPECT_EQ(m_cte.Status(), TStatusCTe::stcOcioso);
}

TEST_F(ServicosCTe, InutilizacaoRecusadaAntesDeEnviar) {
    TCTeInutilizacao& s = Inutilizacao();
    Config().Geral().SetVersaoDF(TVersaoCTe::ve400);
    EXPECT_EQ(falha([&] { s.Executar(); }),
              QStringLiteral("A partir da versão 4.00 o serviço de Inutilizadação foi descontinuado."));
    // The layout has to return to 3.00 first, otherwise the layout refusal would hide the one for
    // the model.
    Config().Geral().SetVersaoDF(TVersaoCTe::ve300);
    s.Modelo = 99;
    EXPECT_EQ(falha([&] { s.Executar(); }), QStringLiteral("Modelo Inválido: 99"));
    // Both refusals happen before anything is sent, and the component is idle again after them.
    EXPECT_TRUE(m_sefaz.pedidos().isEmpty());
    EXPECT_EQ(m_cte.Status(), TStatusCTe::stcOcioso);
}

// With the table the program carries (every address on the fake), which holds no voiding address since
// the authorities no longer publish one: the voiding is refused naming its service, never as a key
// missing from the table, on either layout, and nothing is sent.
TEST_F(ServicosCTe, InutilizacaoSemEnderecoPublicadoDitaPeloNome) {
    TCTeInutilizacao& s = Inutilizacao();
    Config().WebServices().Params() =
        TabelaCarregadaNaFalsa(m_sefaz, McDFeServicos::TextoRecurso(QStringLiteral("McCTeServicos")));
    // The same table serves both rows. On 4.00 the message speaks of the layout although the
    // address is absent as well, so the layout is checked before the address is looked up.
    const struct {
        TVersaoCTe versao;
        QString dito;
    } casos[] = {
        {TVersaoCTe::ve400,
         QStringLiteral("A partir da versão 4.00 o serviço de Inutilizadação foi descontinuado.")},
        {TVersaoCTe::ve300,
         QStringLiteral(
             "O serviço de inutilização de numeração do CT-e (CTeInutilizacao) não é mais oferecido "
             "pela SEFAZ: não há endereço publicado para ele (sessão \"CTe_SP_H\" da tabela "
             "\"McCTeServicos\").")},
    };
    for (const auto& c : casos) {
        Config().Geral().SetVersaoDF(c.versao);
        EXPECT_EQ(falha([&] { s.Executar(); }), c.dito);
    }
    EXPECT_TRUE(m_sefaz.pedidos().isEmpty());
}

// The reason follows the component's text options, as every other text it sends; its line breaks
// always become ";".
TEST_F(ServicosCTe, InutilizacaoJustificativaPelasOpcoes) {
    struct Caso {
        bool retirar;
        const char* esperado;
    };
    // With the options on, the accents go and the double space becomes one. With them off, both
    // stay as typed. The line break turns into ";" in either case.
    for (const Caso& c : {Caso{true, "Numeracao pulada;por falha do sistema"},
                          Caso{false, "Numeração  pulada;por falha do sistema"}}) {
        // Forgets the previous turn's request, so that the count of one and first() refer to this
        // turn.
        m_sefaz.limpar();
        Config().Geral().SetRetirarAcentos(c.retirar);
        Config().Geral().SetRetirarEspacos(c.retirar);
        TCTeInutilizacao& s = Inutilizacao();
        // Assigned after Inutilizacao() has prepared the service, so that this is the text sent.
        s.Justificativa = QStringLiteral("Numeração  pulada\npor falha do sistema");
        ASSERT_TRUE(s.Executar()) << s.Msg.toStdString();
        ASSERT_EQ(m_sefaz.pedidos().size(), 1);
        EXPECT_EQ(m_sefaz.pedidos().first().Campo(QStringLiteral("xJust")), QString::fromUtf8(c.esperado))
            << c.retirar;
    }
}

TEST(PedidoInutCTe, AlertasNaoImpedemOPedido) {
    struct Caso {
        const char* nome;
        // The year may come with four digits or two: 2024 and 24 are both written as "24".
        int ano;
        const char* anoEscrito;
        const char* cnpj;
        int cUF;
        int inicial;
        int final;
        QStringList alertas; // ids found in the alert list
    };
    // The bad rows each break one thing: a range from 9 down to 5, a CNPJ whose last check digit
    // is 2 instead of 1, and a state code 99 that doesn't exist. Each has its own alert id.
    const QList<Caso> casos = {
        {"correto, ano de quatro dígitos", 2024, "24", "11222333000181", 35, 1, 5, {}},
        {"ano de dois dígitos fica", 24, "24", "11222333000181", 35, 1, 5, {}},
        {"faixa invertida", 2024, "24", "11222333000181", 35, 9, 5, {QStringLiteral("DP13")}},
        {"CNPJ errado", 2024, "24", "11222333000182", 35, 1, 5, {QStringLiteral("DP09")}},
        {"estado inexistente", 2024, "24", "11222333000181", 99, 1, 5, {QStringLiteral("DP07")}},
    };
    for (const Caso& c : casos) {
        // A new request for each row, so that alerts from one row can't be found in the next.
        TinutCTe inut;
        inut.tpAmb = TMcTipoAmbiente::taHomologacao;
        inut.cUF = c.cUF;
        inut.ano = c.ano;
        inut.CNPJ = QString::fromLatin1(c.cnpj);
        inut.modelo = 57;
        inut.serie = 1;
        inut.nCTIni = c.inicial;
        inut.nCTFin = c.final;
        inut.xJust = QStringLiteral("Justificativa de teste");
        inut.Versao = QStringLiteral("3.00");
        // GerarXML returns false as soon as there are alerts, but the document is still written to
        // its end, as the check on the closing tag shows. Callers must not take false to mean that
        // there is no XML.
        EXPECT_EQ(inut.GerarXML(), c.alertas.isEmpty()) << c.nome;
        const QString xml = inut.Gerador().ArquivoFormatoXML;
        EXPECT_TRUE(xml.contains(QStringLiteral("<ano>%1</ano>").arg(QLatin1String(c.anoEscrito)))) << c.nome;
        EXPECT_TRUE(xml.endsWith(QStringLiteral("</inutCTe>"))) << c.nome;
        // Only the expected ids are looked for, so further alerts in a bad row would go unnoticed;
        // a correct row is held to none by the result of GerarXML above.
        for (const QString& id : c.alertas)
            EXPECT_TRUE(inut.Gerador().ListaDeAlertas.join('\n').contains(id)) << c.nome;
    }
}

// --------------------------------------------------------------------------------- register lookup

TEST_F(ServicosCTe, ConsultaCadastroNoEstadoConfigurado) {
    TCTeConsultaCadastro& s = m_cte.WebServices().ConsultaCadastro;
    // UF is deliberately not set here: the lookup then takes the configured state and leaves it in
    // the field, which is checked below.
    s.CNPJ = kCNPJ;
    ASSERT_TRUE(s.Executar()) << s.Msg.toStdString();
    EXPECT_TRUE(m_sefaz.erros().isEmpty()) << m_sefaz.erros().join('\n').toStdString();
    EXPECT_EQ(s.UF, QStringLiteral("SP")) << "the configured state, kept";
    EXPECT_EQ(s.cStat, 111);
    EXPECT_EQ(s.versao, QStringLiteral("2.00"));
    // Fatal on failure, because the next line reads item 0.
    ASSERT_EQ(s.RetConsCad->InfCad.Count(), 1);
    EXPECT_EQ(s.RetConsCad->InfCad.GetItem(0)->xNome, QStringLiteral("TRANSPORTADORA TESTE LTDA"));
    EXPECT_EQ(m_cte.Status(), TStatusCTe::stcOcioso);

    const Pedido p = m_sefaz.pedidos().first();
    EXPECT_EQ(p.servico, QStringLiteral("CadConsultaCadastro4"));
    EXPECT_EQ(p.raiz, QStringLiteral("ConsCad"));
    EXPECT_EQ(p.acao,
              QByteArray("http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro4/consultaCadastro"));
    EXPECT_TRUE(p.cabecalho.isEmpty());
    // The message element follows the body directly and appears once, with ConsCad inside it; Mato
    // Grosso's form differs exactly at this point.
    EXPECT_TRUE(
        p.envelope.contains("<soap12:Body><nfeDadosMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/"
                            "CadConsultaCadastro4\"><ConsCad "))
        << p.envelope.constData();
    EXPECT_TRUE(p.arquivo.contains(QStringLiteral("/soap/CadConsultaCadastro4/")));
}

// The answer is the NF-e layout's: checked against the NF-e folder's retConsCad (the CT-e folder carries
// none) before anything is read, and read from that tree.
TEST_F(ServicosCTe, ConsultaCadastroSoLeARespostaDoLeiaute) {
    ConferirRespostasCadastro(m_cte.WebServices().ConsultaCadastro, m_sefaz, kCNPJ);
}

TEST_F(ServicosCTe, ConsultaCadastroDeMatoGrossoDobraAMensagem) {
    Config().WebServices().Params() =
        TabelaCTe(m_sefaz)
            .servico(QStringLiteral("CTe_MT_H"), QStringLiteral("CTeConsultaCadastro_2.00"),
                     QStringLiteral("CadConsultaCadastro4"))
            .linhas();
    TCTeConsultaCadastro& s = m_cte.WebServices().ConsultaCadastro;
    // Lower case on purpose: the address is still found under CTe_MT_H and the request carries
    // "MT", while the field keeps what the caller wrote.
    s.UF = QStringLiteral("mt");
    s.CNPJ = kCNPJ;
    ASSERT_TRUE(s.Executar()) << s.Msg.toStdString();
    EXPECT_TRUE(m_sefaz.erros().isEmpty()) << m_sefaz.erros().join('\n').toStdString();
    EXPECT_EQ(s.UF, QStringLiteral("mt"));
    const Pedido p = m_sefaz.pedidos().first();
    EXPECT_EQ(p.raiz, QStringLiteral("ConsCad"));
    EXPECT_EQ(p.Campo(QStringLiteral("UF")), QStringLiteral("MT"));
    // The outer element carries the namespace and the inner one is bare, so this text can match
    // only when the message is doubled.
    EXPECT_TRUE(p.envelope.contains("CadConsultaCadastro4\"><nfeDadosMsg><ConsCad "))
        << p.envelope.constData();
    // Every other state gets the message once.
    s.UF = QStringLiteral("SP");
    ASSERT_TRUE(s.Executar());
    EXPECT_FALSE(m_sefaz.pedidos().last().envelope.contains("<nfeDadosMsg><nfeDadosMsg>"));
    // In the single form the element before ConsCad carries its namespace, so a bare one there
    // would be the inner half of a doubled message.
    EXPECT_FALSE(m_sefaz.pedidos().last().envelope.contains("<nfeDadosMsg><ConsCad"));
}

TEST_F(ServicosCTe, ConsultaCadastroNoLeiaute200) {
    // Layout 2.00: the older register service and action, and Mato Grosso without the doubled message.
    // The table names its own namespace and action for both states: from 3.00 on they are taken, on
    // 2.00 the older service replaces them.
    const QString daTabela =
        QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastroDaTabela");
    // The names are reached in two steps: the state's section gives WSDL the value WSDL_CAD, and
    // the section WSDL_CAD then holds the namespace under the service's key. SoapAction goes
    // through ACAO_CAD in the same way.
    Config().WebServices().Params() =
        TabelaCTe(m_sefaz)
            .servico(QStringLiteral("CTe_MT_H"), QStringLiteral("CTeConsultaCadastro_2.00"),
                     QStringLiteral("CadConsultaCadastro4"))
            .valor(QStringLiteral("CTe_SP_H"), QStringLiteral("WSDL"), QStringLiteral("WSDL_CAD"))
            .valor(QStringLiteral("CTe_MT_H"), QStringLiteral("WSDL"), QStringLiteral("WSDL_CAD"))
            .valor(QStringLiteral("CTe_SP_H"), QStringLiteral("SoapAction"), QStringLiteral("ACAO_CAD"))
            .valor(QStringLiteral("CTe_MT_H"), QStringLiteral("SoapAction"), QStringLiteral("ACAO_CAD"))
            .valor(QStringLiteral("WSDL_CAD"), QStringLiteral("CTeConsultaCadastro_2.00"), daTabela)
            .valor(QStringLiteral("ACAO_CAD"), QStringLiteral("CTeConsultaCadastro_2.00"),
                   daTabela + QStringLiteral("/consultaCadastroDaTabela"))
            .linhas();
    TCTeConsultaCadastro& s = m_cte.WebServices().ConsultaCadastro;
    s.CNPJ = kCNPJ;
    s.UF = QStringLiteral("SP");
    ASSERT_TRUE(s.Executar()) << s.Msg.toStdString();
    // Shows that the table's entries really are in force, without which the 2.00 checks below
    // would prove nothing about their being replaced.
    EXPECT_EQ(m_sefaz.pedidos().first().acao,
              (daTabela + QStringLiteral("/consultaCadastroDaTabela")).toUtf8())
        << "3.00 takes the table's";

    Config().Geral().SetVersaoDF(TVersaoCTe::ve200);
    for (const char* uf : {"SP", "MT"}) {
        // Leaves first() pointing at this state's request and not at an earlier one.
        m_sefaz.limpar();
        s.UF = QString::fromLatin1(uf);
        EXPECT_TRUE(s.Executar()) << uf << s.Msg.toStdString();
        const Pedido p = m_sefaz.pedidos().first();
        EXPECT_TRUE(p.erros.isEmpty()) << uf << p.erros.join('\n').toStdString();
        EXPECT_EQ(p.servico, QStringLiteral("CadConsultaCadastro2")) << uf;
        // On this layout the action is the service's namespace alone, with no method name after
        // it.
        EXPECT_EQ(p.acao, QByteArray("http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro2")) << uf;
        // ConsCad follows the namespaced element directly for MT as well as SP, so the message is
        // not doubled here.
        EXPECT_TRUE(p.envelope.contains("CadConsultaCadastro2\"><ConsCad ")) << uf << p.envelope.constData();
        EXPECT_EQ(s.Servico, QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro2"))
            << uf;
    }
}

} // namespace
