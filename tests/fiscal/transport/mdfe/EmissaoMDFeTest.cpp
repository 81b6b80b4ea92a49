// The MDF-e issued from stored records against the fake tax authority of São Paulo: the authorised
// manifest stored with its protocol (valid and verified) and printed, a send with no answer, the
// contingency path, and the events: closing (a duplicate counts as registered), cancellation and the
// inclusion of drivers.
#include "tests/fiscal/transport/mdfe/BaseEmissaoMDFe.h"

#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/fiscal/ImpressaoComoAssinado.h"
#include "tests/support/fiscal/RecuperacaoEmissao.h"
#include "tests/support/sefaz/RespostasAutoridade.h"
#include "tests/support/sefaz/RespostasEvento.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <functional>

using namespace testemdfe;
using namespace testsupport;

namespace {

class EmissaoMDFe : public BaseEmissaoMDFe {};

TEST_F(EmissaoMDFe, AuthorisedManifestIsStoredWithItsProtocol) {
    const int id = registro();
    TMDF m;
    m.Transmitir(id, 0);
    EXPECT_EQ(inteiro("SELECT CSTAT" + onde(id)), 100) << texto("SELECT XMOTIVO" + onde(id)).toStdString();
    EXPECT_FALSE(texto("SELECT NPROT" + onde(id)).isEmpty());
    const QString chave = texto("SELECT CHAVE" + onde(id));
    EXPECT_TRUE(chave.startsWith(QStringLiteral("3526")) && chave.size() == 44) << chave.toStdString();
    QByteArray xml;
    TMDF l;
    l.ID_MDF = id;
    ASSERT_TRUE(l.CarregarXML(xml));
    EXPECT_TRUE(xml.contains("<mdfeProc")) << xml.left(200).toStdString();
    const QString arquivo = artifactsDir(QStringLiteral("mdfe-emissao")) + "/" + chave + "-mdfeProc.xml";
    writeFile(arquivo, xml);
    EXPECT_TRUE(SchemaConfere(arquivo, schemasDir() + QStringLiteral("/mdfe/procMDFe_v3.00.xsd")));
    EXPECT_TRUE(AssinaturaConfere(arquivo, {QStringLiteral("infMDFe")}, kNs));
    // The DAMDFE printed once, after the answer was stored; and again on request.
    EXPECT_EQ(impressos, QStringList{chave});
    TMDF i;
    i.ID_MDF = id;
    i.Imprimir();
    EXPECT_EQ(impressos, QStringList({chave, chave}));

    // Exported under its key.
    QTemporaryDir destino;
    l.Local = destino.path() + u'/';
    EXPECT_EQ(l.Exportar(), l.Local + chave + QStringLiteral(".xml"));
    EXPECT_TRUE(SchemaConfere(l.Local + chave + QStringLiteral(".xml"),
                              schemasDir() + QStringLiteral("/mdfe/procMDFe_v3.00.xsd")));
}

// What the operator reads: the authority's boxes name the manifest's key and the event's layout version.
TEST_F(EmissaoMDFe, BoxesNameTheKeyAndTheEventLayout) {
    banco.dialogos().avisos.clear();
    const int id = autorizado();
    const QString chave = texto("SELECT CHAVE" + onde(id));
    const QStringList& avisos = banco.dialogos().avisos;
    EXPECT_EQ(avisos.filter(QStringLiteral("chMDFe: ") + chave).size(), 1) << avisos.join(u'|').toStdString();
    // The event box's layout version is the one the answer's reader gives: an answer root gives its
    // answers and no version (only a stored procEventoMDFe names one), and the request's version is not
    // put in its place; an answer that names none is not as its layout writes it and is discarded.
    for (const auto& [versaoDaResposta, dito] :
         {std::pair{QByteArray("<retEventoMDFe versao=\"3.00\""),
                    QStringLiteral("Versão Layout:  \r\nAmbiente: 2")},
          std::pair{QByteArray("<retEventoMDFe"),
                    QStringLiteral("A resposta da SEFAZ não segue o leiaute e foi descartada")}}) {
        autoridade->reescrever(QStringLiteral("MDFeRecepcaoEvento"),
                               [v = versaoDaResposta](const sefaz::Pedido&, QByteArray r) {
                                   return r.replace("<retEventoMDFe versao=\"3.00\"", v);
                               });
        const int outro = autorizado();
        banco.dialogos().avisos.clear();
        TMDF e;
        e.ID_MDF = outro;
        e.Encerrar();
        EXPECT_FALSE(avisos.filter(dito).isEmpty()) << avisos.join(u'|').toStdString();
    }
}

// A send whose answer is refused says why, in the authority's own terms: a protocol of the other
// environment or of another digest, or an answer over the size allowed. Nothing is stored as answered.
TEST_F(EmissaoMDFe, RefusedSendAnswerSaysWhy) {
    struct Caso {
        const char* nome;
        std::function<void(sefaz::AutoridadeFalsa&)> preparar;
        QString dito;
    };
    const QString servico = QStringLiteral("MDFeRecepcaoSinc");
    const Caso casos[] = {
        {"protocolo de produção",
         [&](sefaz::AutoridadeFalsa& a) {
             a.reescrever(servico, [](const sefaz::Pedido&, const QByteArray& r) {
                 return sefaz::xml::DentroDe(r, "infProt", [](const QByteArray& prot) {
                     return sefaz::xml::TrocarTexto(prot, QStringLiteral("tpAmb"), QStringLiteral("1"));
                 });
             });
         },
         QStringLiteral("difere do ambiente do documento")},
        {"outro digest",
         [&](sefaz::AutoridadeFalsa& a) {
             a.reescrever(servico, [](const sefaz::Pedido&, const QByteArray& r) {
                 return sefaz::xml::TrocarTexto(r, QStringLiteral("digVal"),
                                                QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAA="));
             });
         },
         QStringLiteral("não confere")},
        {"corpo de 11 MB",
         [&](sefaz::AutoridadeFalsa& a) {
             a.roteiro(servico, [&a](const sefaz::Pedido& p) {
                 sefaz::Resposta r = a.padrao(p);
                 r.enchimento = 11 * 1024 * 1024;
                 return r;
             });
         },
         QStringLiteral("a resposta passou do tamanho permitido")},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        autoridade = std::make_unique<sefaz::AutoridadeMDFe>();
        tabela = sefaz::TabelaMDFe(*autoridade);
        caso.preparar(*autoridade);
        banco.dialogos().avisos.clear();
        const int id = registro();
        TMDF m;
        m.Transmitir(id, 0);
        EXPECT_NE(inteiro("SELECT CSTAT" + onde(id)), 100);
        const QStringList& avisos = banco.dialogos().avisos;
        EXPECT_FALSE(avisos.filter(caso.dito).isEmpty()) << avisos.join(u'|').toStdString();
        EXPECT_TRUE(avisos.filter(QStringLiteral("Protocolo da chave \"\"")).isEmpty())
            << avisos.join(u'|').toStdString();
    }
}

TEST_F(EmissaoMDFe, SendWithoutAnswerIsFalhaNaTransmissao) {
    autoridade.reset(); // nobody answers at the table's address any more
    const int id = registro();
    TMDF m;
    m.Transmitir(id, 0);
    EXPECT_EQ(inteiro("SELECT CSTAT" + onde(id)), 0);
    EXPECT_EQ(texto("SELECT XMOTIVO" + onde(id)), QStringLiteral("Falha na Transmissão"));
    // The signed manifest was kept before the send.
    EXPECT_EQ(texto("SELECT CHAVE" + onde(id)).size(), 44);
    EXPECT_FALSE(texto("SELECT CAST(SUBSTRING(XML FROM 1 FOR 10) AS VARCHAR(10))" + onde(id)).isEmpty());
    EXPECT_TRUE(impressos.isEmpty());
}

// The manifest's texts go without accents, the component's own filtering; the shop's set-up turns it off
// only for the NF-e and the NFC-e.
TEST_F(EmissaoMDFe, SetUpKeepsTheAccentFilterOn) {
    TMDF m;
    mdfe::TMcMDFe mc;
    m.ConfigurarMc(mc);
    EXPECT_TRUE(mc.Configuracoes().Geral().RetirarAcentos());
}

// The authority's answers show in production as in homologation (the CT-e's and the CT-e OS's each by
// their own rule).
TEST_F(EmissaoMDFe, SetUpShowsTheAnswersInBothEnvironments) {
    TMDF::AjustarComponente = nullptr; // the tests' own link hides the answers
    for (const bool producao : {false, true}) {
        config.SetNFAmbienteProducao(producao);
        TMDF m;
        mdfe::TMcMDFe mc;
        m.ConfigurarMc(mc);
        EXPECT_TRUE(mc.Configuracoes().WebServices().Visualizar()) << producao;
    }
}

// The answered manifests are filed by month and model; the events are kept in MDF_EVENTOS, not as files.
TEST_F(EmissaoMDFe, SetUpFilesTheManifestsButNotTheEvents) {
    TMDF m;
    mdfe::TMcMDFe mc;
    m.ConfigurarMc(mc);
    const auto& arq = mc.Configuracoes().Arquivos();
    EXPECT_TRUE(arq.Salvar());
    EXPECT_TRUE(arq.SepararPorMes());
    EXPECT_TRUE(arq.SepararPorModelo());
    EXPECT_FALSE(arq.SalvarEvento());
}

TEST_F(EmissaoMDFe, ContingencyKeepsTheManifestUntilItIsSentLater) {
    const int id = registro();
    config.SetNFContigencia(true);
    TMDF m;
    m.Transmitir(id, 0);
    EXPECT_EQ(inteiro("SELECT CSTAT" + onde(id)), 99);
    EXPECT_EQ(texto("SELECT XMOTIVO" + onde(id)),
              QStringLiteral("Gerada em contigência, transmitir o mais rápido possível!"));
    const QString chave = texto("SELECT CHAVE" + onde(id));
    // Printed at once, nothing sent.
    EXPECT_EQ(impressos, QStringList{chave});
    EXPECT_TRUE(autoridade->pedidos().isEmpty());

    // Still in contingency: only the warning.
    TMDF a;
    a.Transmitir(id, 99);
    EXPECT_EQ(banco.dialogos().avisos.size(), 1);
    EXPECT_EQ(inteiro("SELECT CSTAT" + onde(id)), 99);

    config.SetNFContigencia(false);
    TMDF b;
    b.Transmitir(id, 99);
    EXPECT_EQ(inteiro("SELECT CSTAT" + onde(id)), 100) << texto("SELECT XMOTIVO" + onde(id)).toStdString();
    EXPECT_EQ(texto("SELECT CHAVE" + onde(id)), chave);
    EXPECT_EQ(impressos, QStringList({chave, chave}));
}

TEST_F(EmissaoMDFe, ClosingGoesToTheFirstUnloadingMunicipalityAndIsStored) {
    const int id = registro();
    TMDF extra;
    extra.ID_MDF = id;
    extra.InserirDescarga(id, 3106200, QStringLiteral("BELO HORIZONTE"));
    TMDF m;
    m.Transmitir(id, 0);
    ASSERT_EQ(inteiro("SELECT CSTAT" + onde(id)), 100);
    autoridade->limpar();
    TMDF e;
    e.ID_MDF = id;
    e.Encerrar();
    ASSERT_EQ(autoridade->pedidos().size(), 1);
    const sefaz::Pedido p = autoridade->pedidos().first();
    EXPECT_EQ(p.Campo(QStringLiteral("cUF")), QStringLiteral("33"));
    EXPECT_EQ(p.Campo(QStringLiteral("cMun")), QStringLiteral("3304557"));
    EXPECT_EQ(inteiro("SELECT CSTAT" + onde(id)), 132);
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM MDF_EVENTOS WHERE ID_MDF = " + QString::number(id)), 1);
    banco.dm().AbrirSQL("SELECT XML FROM MDF_EVENTOS");
    const QByteArray evento = banco.dm().Consulta->Fields(0).AsBytes();
    banco.dm().Consulta->Close();
    banco.dm().Transacao->Commit();
    const QString arquivo = artifactsDir(QStringLiteral("mdfe-emissao")) + "/encerramento-procEventoMDFe.xml";
    writeFile(arquivo, evento);
    EXPECT_TRUE(SchemaConfere(arquivo, schemasDir() + QStringLiteral("/mdfe/procEventoMDFe_v3.00.xsd")));
    EXPECT_TRUE(AssinaturaConfere(arquivo, {QStringLiteral("infEvento")}, kNs));
    EXPECT_EQ(eventosImpressos, QList{TMcTipoEvento::teEncerramento});
}

TEST_F(EmissaoMDFe, CancellationSendsTheJustificationAndTheConsultationStores101) {
    const int id = registro();
    TMDF m;
    m.Transmitir(id, 0);
    ASSERT_EQ(inteiro("SELECT CSTAT" + onde(id)), 100);
    autoridade->limpar();
    banco.dialogos().respostasEntrada << QStringLiteral("MDF Cancelada devido a erro nos dados.");
    TMDF c;
    c.ID_MDF = id;
    c.Cancelar();
    ASSERT_EQ(banco.dialogos().entradas.size(), 1);
    EXPECT_EQ(banco.dialogos().entradas.first().titulo, QStringLiteral("Cancelamento de MDF"));
    ASSERT_EQ(autoridade->pedidos().size(), 1);
    EXPECT_EQ(autoridade->pedidos().first().Campo(QStringLiteral("xJust")),
              QStringLiteral("MDF Cancelada devido a erro nos dados."));
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM MDF_EVENTOS WHERE ID_MDF = " + QString::number(id)), 1);
    c.Consultar();
    EXPECT_EQ(inteiro("SELECT CSTAT" + onde(id)), 101) << texto("SELECT XMOTIVO" + onde(id)).toStdString();

    // Closing the box sends nothing.
    autoridade->limpar();
    TMDF d;
    d.ID_MDF = id;
    d.Cancelar();
    EXPECT_TRUE(autoridade->pedidos().isEmpty());
}

// A row without a stored manifest sends no event that names none: cancelling, closing and including a
// driver each say so, and nothing reaches the authority.
TEST_F(EmissaoMDFe, RowWithoutAManifestSendsNoEvent) {
    const int id = registro();
    ASSERT_EQ(texto("SELECT COALESCE(CAST(XML AS VARCHAR(10)), '')" + onde(id)), QString());
    autoridade->limpar();
    banco.dialogos().respostasEntrada << QStringLiteral("MDF Cancelada devido a erro nos dados.");
    const std::function<void(TMDF&)> operacoes[] = {
        [](TMDF& m) { m.Cancelar(); },
        [](TMDF& m) { m.Encerrar(); },
        [](TMDF& m) { m.IncluirCondutor(QStringLiteral("JOAO DA SILVA"), QStringLiteral("52998224725")); },
    };
    for (const auto& operacao : operacoes) {
        TMDF m;
        m.ID_MDF = id;
        EXPECT_EQ(falha([&] { operacao(m); }).toStdString(), "XML do MDF-e não encontrado!");
    }
    EXPECT_TRUE(autoridade->pedidos().isEmpty());
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM MDF_EVENTOS WHERE ID_MDF = " + QString::number(id)), 0);
}

// An event the authority took for another manifest (its return names another key) leaves no row, for
// the cancellation and the driver's inclusion alike, and the user is told.
TEST_F(EmissaoMDFe, EventRowOnlyFromAnEventOfThisManifest) {
    const int id = autorizado();
    autoridade->reescrever(QStringLiteral("MDFeRecepcaoEvento"),
                           [](const sefaz::Pedido& p, const QByteArray& r) {
                               return sefaz::xml::TrocarTexto(
                                   r, QStringLiteral("chMDFe"),
                                   p.Campo(QStringLiteral("chMDFe")).replace(20, 2, QStringLiteral("99")));
                           });
    banco.dialogos().respostasEntrada << QStringLiteral("MDF Cancelada devido a erro nos dados.");
    TMDF c;
    c.ID_MDF = id;
    EXPECT_FALSE(falha([&] { c.Cancelar(); }).isEmpty());
    TMDF i;
    i.ID_MDF = id;
    EXPECT_FALSE(falha([&] {
                     i.IncluirCondutor(QStringLiteral("JOAO DA SILVA"), QStringLiteral("52998224725"));
                 }).isEmpty());
    EXPECT_EQ(inteiro("SELECT COUNT(*) FROM MDF_EVENTOS WHERE ID_MDF = " + QString::number(id)), 0);
}

// What the authority answers a closing decides what is stored; the event report prints whenever the answer
// holds an event, and an answer without one leaves nothing to print.
TEST_F(EmissaoMDFe, ClosingAnswerDecidesWhatIsStored) {
    struct Caso {
        int cStat;
        const char* xMotivo;
        int cstatGravado;
        QString xMotivoGravado;
        int eventos;
    };
    // A duplicate is no registration of this send: without its protocol and processed event nothing is
    // stored, and the consultation settles the manifest's status.
    const QList<Caso> casos = {
        {631, "Rejeição: Duplicidade de evento", 100, QString(), 0},
        {218, "Rejeição: MDF-e já está cancelado na base de dados da SEFAZ", 100, QString(), 0},
        {0, "", 100, QString(), 0}, // the service is down: no answer at all
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.cStat);
        const int id = autorizado();
        const QString xMotivoAntes = texto("SELECT XMOTIVO" + onde(id));
        const QString chave = texto("SELECT CHAVE" + onde(id));
        sefaz::PerfilTransporte::Evento e;
        e.chave = chave;
        e.tpEvento = QStringLiteral("110112");
        e.cStat = caso.cStat;
        e.xMotivo = QString::fromUtf8(caso.xMotivo);
        sefaz::Resposta resposta;
        resposta.retorno = sefaz::PerfilMDFe::instancia().RetEvento(e, autoridade->contexto());
        if (caso.cStat == 0)
            resposta = sefaz::Resposta::Falha();
        autoridade->enfileirar(QStringLiteral("MDFeRecepcaoEvento"), resposta);
        banco.dialogos().avisos.clear();
        eventosImpressos.clear();
        TMDF m;
        m.ID_MDF = id;
        m.Encerrar();
        EXPECT_EQ(inteiro("SELECT CSTAT" + onde(id)), caso.cstatGravado);
        EXPECT_EQ(texto("SELECT XMOTIVO" + onde(id)),
                  caso.xMotivoGravado.isEmpty() ? xMotivoAntes : caso.xMotivoGravado);
        const QList<QByteArray> guardados = eventos(id);
        ASSERT_EQ(guardados.size(), caso.eventos);
        if (caso.eventos > 0) {
            EXPECT_TRUE(guardados.first().contains(QByteArray("<cStat>") + QByteArray::number(caso.cStat)))
                << guardados.first().toStdString();
        }
        EXPECT_EQ(eventosImpressos,
                  caso.cStat == 0 ? QList<TMcTipoEvento>{} : QList{TMcTipoEvento::teEncerramento});
        const QStringList& avisos = banco.dialogos().avisos;
        if (caso.cStat == 0) {
            EXPECT_FALSE(avisos.isEmpty());
            continue;
        }
        // The refusal is shown to the operator with its code and reason.
        ASSERT_FALSE(avisos.isEmpty());
        EXPECT_EQ(avisos.last(),
                  QStringLiteral("Ocorreu o seguinte erro ao enviar o encerramento:\rCódigo: %1\r"
                                 "Motivo: %2")
                      .arg(caso.cStat)
                      .arg(QString::fromUtf8(caso.xMotivo)));
    }
}

// A driver joins an authorised manifest: each inclusion numbered after the last, sent against the
// official detail schema, stored schema-valid and signed.
TEST_F(EmissaoMDFe, DriverInclusionIsSentAndStoredInSequence) {
    const int id = autorizado();
    autoridade->limpar();
    TMDF m;
    m.ID_MDF = id;
    struct Invalido {
        const char* nome;
        const char* cpf;
    };
    for (const Invalido& c : {Invalido{"MARIA DE SOUZA", "123.456.789-00"}, Invalido{"  ", "111.444.777-35"},
                              Invalido{"MARIA DE SOUZA", "1114447773"}}) {
        SCOPED_TRACE(c.cpf);
        banco.dialogos().avisos.clear();
        EXPECT_FALSE(m.IncluirCondutor(QString::fromUtf8(c.nome), QString::fromUtf8(c.cpf)));
        EXPECT_EQ(banco.dialogos().avisos.size(), 1);
    }
    EXPECT_TRUE(autoridade->pedidos().isEmpty());

    ASSERT_TRUE(m.IncluirCondutor(QStringLiteral("MARIA DE SOUZA"), QStringLiteral("111.444.777-35")));
    ASSERT_TRUE(m.IncluirCondutor(QStringLiteral("PEDRO ALVES"), QStringLiteral("52998224725")));
    EXPECT_TRUE(autoridade->erros().isEmpty()) << autoridade->erros().join('\n').toStdString();
    const QList<sefaz::Pedido> pedidos = autoridade->pedidos();
    ASSERT_EQ(pedidos.size(), 2);
    const QStringList nomes{QStringLiteral("MARIA DE SOUZA"), QStringLiteral("PEDRO ALVES")};
    const QStringList cpfs{QStringLiteral("11144477735"), QStringLiteral("52998224725")};
    const QList<QByteArray> guardados = eventos(id);
    ASSERT_EQ(guardados.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pedidos[i].Campo(QStringLiteral("tpEvento")), QStringLiteral("110114"));
        EXPECT_EQ(pedidos[i].Campo(QStringLiteral("nSeqEvento")), QString::number(i + 1));
        EXPECT_EQ(pedidos[i].Campo(QStringLiteral("xNome")), nomes[i]);
        EXPECT_EQ(pedidos[i].Campo(QStringLiteral("CPF")), cpfs[i]);
        const QString arquivo = artifactsDir(QStringLiteral("events")) +
                                QStringLiteral("/mdfe-inclusao-condutor-%1-procEventoMDFe.xml").arg(i + 1);
        writeFile(arquivo, guardados[i]);
        EXPECT_TRUE(SchemaConfere(arquivo, schemasDir() + QStringLiteral("/mdfe/procEventoMDFe_v3.00.xsd")));
        EXPECT_TRUE(AssinaturaConfere(arquivo, {QStringLiteral("infEvento")}, kNs));
    }
    // The manifest itself stays as authorised.
    EXPECT_EQ(inteiro("SELECT CSTAT" + onde(id)), 100);
}

// The recovery suite every family runs, with the MDF-e's profile.
class FamiliaMDFe : public BaseEmissaoMDFe {
  protected:
    sefaz::AutoridadeFalsa& autoridade() { return *BaseEmissaoMDFe::autoridade; }
    QString servicoEnvio() const { return QStringLiteral("MDFeRecepcaoSinc"); }
    static QString servicoConsulta() { return QStringLiteral("MDFeConsulta"); }
    static QString tagProtocolo() { return QStringLiteral("protMDFe"); }
    QString chaveDoPedido(const sefaz::Pedido& p) const {
        return sefaz::PerfilMDFe::instancia().ChaveDoDocumento(p.dados);
    }
    sefaz::Resposta duplicidade(const sefaz::Pedido& p, int cStat) {
        const sefaz::PerfilMDFe& perfil = sefaz::PerfilMDFe::instancia();
        const auto contexto = autoridade().contexto();
        const QString motivo = QStringLiteral("Rejeição: Duplicidade de MDF-e");
        const QByteArray prot = perfil.Prot(chaveDoPedido(p), cStat, motivo, {}, {}, contexto);
        sefaz::Resposta r;
        r.retorno = perfil.RetRecepcao(QStringLiteral("retMDFe"), cStat, motivo, prot, contexto);
        return r;
    }
    int novoDocumento() { return registro(); }
    void alterar(int id) {
        sql(QStringLiteral("UPDATE MDF SET INFCPL = 'CARGA CONFERIDA ' || ID WHERE ID = %1").arg(id));
    }
    int status(int id) { return inteiro("SELECT CSTAT" + onde(id)); }
    QString chave(int id) { return texto("SELECT CHAVE" + onde(id)); }
    QByteArray xml(int id) {
        QByteArray x;
        TMDF l;
        l.ID_MDF = id;
        l.CarregarXML(x);
        return x;
    }
    QString pastaArquivos() const { return pasta.path(); }
    static QString tabela() { return QStringLiteral("MDF"); }
    void transmitir(int id) {
        TMDF m;
        m.Transmitir(id, status(id));
    }
    void reenviar(int id) { transmitir(id); }
    void mostrarRespostas() { testsupport::recuperacao::MostrarRespostas(TMDF::AjustarComponente); }
    QStringList caixas() { return banco.dialogos().avisos; }
};

// The MDF-e's profile of the print suite: the manifest sent and authorised, or, in contingency, stored and
// printed at once without sending; its driver and its remarks carry accents.
template <bool Contingencia> class ImpressaoMDFeFamilia : public FamiliaMDFe {
  protected:
    void aoImprimir(std::function<void(const QString& pdf, const QByteArray& xml)> impresso) {
        TMDF::ImprimirDAMDFE = [this, impresso](mdfe::TMcMDFe& mc, mdfe::TMcMDFeDAMDFeRL& damdfe) {
            const QString destino = pasta.filePath(QStringLiteral("impresso%1/").arg(++m_impressos));
            QDir().mkpath(destino);
            damdfe.MostraPreview = false;
            damdfe.SetPathPDF(destino);
            mc.Manifestos().ImprimirPDF();
            impresso(damdfe.ArquivoPDF(), mc.Manifestos()[0].XMLOriginal().toUtf8());
        };
    }
    int documentoComTextos() {
        const int id = registro();
        sql(QStringLiteral("UPDATE MDF SET INFCPL = '%1' WHERE ID = %2").arg(kObservacao).arg(id));
        sql(QStringLiteral("UPDATE MDF_CONDUTORES SET XNOME = '%1' WHERE ID_MDF = %2")
                .arg(kCondutor)
                .arg(id));
        return id;
    }
    QStringList textosGuardados() const { return {kObservacao, kCondutor}; }
    void emitir(int id) {
        config.SetNFContigencia(Contingencia);
        transmitir(id);
        config.SetNFContigencia(false);
    }
    static int statusEmitido() { return Contingencia ? 99 : 100; }
    void imprimir(int id) {
        TMDF l;
        l.ID_MDF = id;
        l.Imprimir();
    }
    static QString pastaArtefatos() { return QStringLiteral("damdfe"); }
    static QString tabela() { return QStringLiteral("MDF"); }
    static QString marcaCancelada() { return QStringLiteral("MDF-e CANCELADO"); }

  private:
    static inline const QString kObservacao = QStringLiteral("CARGA FRÁGIL, NÃO EMPILHAR");
    static inline const QString kCondutor = QStringLiteral("JOSÉ DA CONCEIÇÃO");
    int m_impressos = 0;
};
using ImpressaoMDFeFamilias = ::testing::Types<ImpressaoMDFeFamilia<false>, ImpressaoMDFeFamilia<true>>;

// The MDF-e's profile of the suite every family runs on the authority's answers.
class PerfilRespostasMDFe : public BaseEmissaoMDFe {
  protected:
    void consultar(int id) {
        TMDF m;
        m.ID_MDF = id;
        m.Consultar();
    }
    void cancelar(int id) {
        banco.dialogos().respostasEntrada = {QStringLiteral("MDF Cancelada devido a erro nos dados.")};
        TMDF m;
        m.ID_MDF = id;
        m.Cancelar();
    }
    bool encerrar(int id) {
        TMDF m;
        m.ID_MDF = id;
        m.Encerrar();
        return true;
    }
    QString emissorCpf() {
        config.SetCNPJEmissor(chaves::CpfComoCnpj);
        config.SetNF_LocalCertA1(testsupport::CertificadoDaPessoaDoCpf());
        return {};
    }
    sefaz::LinhaGuardada linha(int id) {
        return {inteiro("SELECT CSTAT" + onde(id)), texto("SELECT NPROT" + onde(id)),
                valorComo("SELECT XML" + onde(id), [](const TField& f) { return f.AsBytes(); })};
    }
    QStringList& avisos() { return banco.dialogos().avisos; }
    sefaz::AutoridadeFalsa& autoridade() { return *BaseEmissaoMDFe::autoridade; }
    static QString servicoConsulta() { return QStringLiteral("MDFeConsulta"); }
    static QString tagChave() { return QStringLiteral("chMDFe"); }
    static QString outraChave() { return QStringLiteral("35260311222333000181580010000001231000003690"); }
    static QString servicoEnvio() { return QStringLiteral("MDFeRecepcaoSinc"); }
    int enviado() {
        const int id = registro();
        TMDF m;
        m.Transmitir(id, 0);
        return id;
    }
    static QString esquema(bool processado) {
        return processado ? QStringLiteral("mdfe/procMDFe_v3.00.xsd") : QStringLiteral("mdfe/mdfe_v3.00.xsd");
    }
};

using PerfisMDFe = ::testing::Types<PerfilRespostasMDFe>;
using namespace testsupport::sefaz;
INSTANTIATE_TYPED_TEST_SUITE_P(MDFe, RespostasAutoridade, PerfisMDFe);

// The MDF-e's profile of the event answers' suite: the cancellation, the closing and the inclusion of a
// driver of an authorised manifest.
class PerfilEventosMDFe : public PerfilRespostasMDFe {
  protected:
    static QString servicoEvento() { return QStringLiteral("MDFeRecepcaoEvento"); }
    void conferirProcessado(const QByteArray& xml, const QString& nome) {
        const QString arquivo = artifactsDir(QStringLiteral("mdfe-emissao")) + u'/' + nome;
        writeFile(arquivo, xml);
        EXPECT_TRUE(xml.contains("<procEventoMDFe")) << nome.toStdString();
        EXPECT_TRUE(SchemaConfere(arquivo, schemasDir() + QStringLiteral("/mdfe/procEventoMDFe_v3.00.xsd")));
        EXPECT_TRUE(AssinaturaConfere(arquivo, {QStringLiteral("infEvento")}, kNs));
    }
    std::vector<TipoEvento> tiposEvento() {
        const auto estado = [this](int id) {
            return banco.linhas(
                       QStringLiteral("SELECT CSTAT, NPROT, XMOTIVO, XML FROM MDF WHERE ID = %1").arg(id)) +
                   banco.linhas(
                       QStringLiteral("SELECT ID, DATA, XML FROM MDF_EVENTOS WHERE ID_MDF = %1 ORDER BY ID")
                           .arg(id));
        };
        const auto ultimo = [this](int id) { return eventos(id).value(eventos(id).size() - 1); };
        const auto autorizar = [this] { return autorizado(); };
        return {
            {"cancelamento", QStringLiteral("110111"), autorizar, [this](int id) { cancelar(id); }, estado,
             ultimo},
            {"encerramento", QStringLiteral("110112"), autorizar,
             [](int id) {
                 TMDF m;
                 m.ID_MDF = id;
                 m.Encerrar();
             },
             estado, ultimo},
            {"inclusao de condutor", QStringLiteral("110114"), autorizar,
             [](int id) {
                 TMDF m;
                 m.ID_MDF = id;
                 m.IncluirCondutor(QStringLiteral("MARIA DE SOUZA"), QStringLiteral("111.444.777-35"));
             },
             estado, ultimo},
        };
    }
};

using PerfisEventosMDFe = ::testing::Types<PerfilEventosMDFe>;
INSTANTIATE_TYPED_TEST_SUITE_P(MDFe, RespostasEvento, PerfisEventosMDFe);

// A cancellation registered elsewhere (another terminal, the authority's portal) that the consultation takes
// is kept as the other families keep theirs: the row moves to 101 and the manifest's file joined with the
// event it took (<key>-MDFeDFe.xml) is written, its event the signed cancellation of this manifest.
TEST_F(EmissaoMDFe, ConsultaGuardaOEventoQueTomou) {
    const int id = autorizado();
    const QString chave = texto("SELECT CHAVE" + onde(id));
    banco.dialogos().respostasEntrada << QStringLiteral("MDF Cancelada devido a erro nos dados.");
    TMDF c;
    c.ID_MDF = id;
    c.Cancelar();
    // As though another terminal had cancelled it: this row knows nothing of it.
    sql(QStringLiteral("DELETE FROM MDF_EVENTOS WHERE ID_MDF = %1").arg(id));
    sql(QStringLiteral("UPDATE MDF SET CSTAT = 100 WHERE ID = %1").arg(id));
    TMDF d;
    d.ID_MDF = id;
    d.Consultar();
    EXPECT_EQ(inteiro("SELECT CSTAT" + onde(id)), 101);
    QStringList arquivos;
    QDirIterator it(pasta.path(), {chave + QStringLiteral("-MDFeDFe.xml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        arquivos << it.next();
    ASSERT_EQ(arquivos.size(), 1);
    QFile f(arquivos.first());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray dfe = f.readAll();
    EXPECT_TRUE(dfe.contains("<MDFeDFe><procMDFe")) << dfe.left(200).toStdString();
    EXPECT_TRUE(dfe.contains("<tpEvento>110111</tpEvento>"));
    EXPECT_TRUE(dfe.contains(chave.toUtf8()));
}

} // namespace

namespace testsupport::recuperacao {
INSTANTIATE_TYPED_TEST_SUITE_P(MDFe, RecuperacaoEmissao, FamiliaMDFe);
} // namespace testsupport::recuperacao

namespace testsupport::impressao {
INSTANTIATE_TYPED_TEST_SUITE_P(MDFe, ImpressaoComoAssinado, ImpressaoMDFeFamilias);
} // namespace testsupport::impressao
