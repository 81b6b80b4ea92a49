// The CT-e distribution service and the generic sending against the fake authority's CT-e profile. The
// distribution answer carries a docZip of every kind the CT-e family receives (CT-e, CT-e OS, GTV-e,
// simplified CT-e, event, summary) plus a broken docZip and an item whose key would make an unsafe file
// name: each document is listed and stored under the download root, the summary is not, the bad items
// are named, and the next NSU loses nothing. The requests are checked by the authority against the
// official distDFeInt schema and kept under test-artifacts/soap/<service>/.
#include "cte/services/McCTeConhecimentos.h"
#include "cte/services/McCTeEnvioWebService.h"
#include "cte/services/McCTeRecepcao.h"
#include "cte/services/distribuicao/McCTeDistribuicao.h"
#include "cte/services/eventos/McCTeEnvEvento.h"
#include "dfe/util/DFeUtil.h"
#include "platform/dfeutil/McDateTime.h"
#include "tests/cte/escrita/DocumentosCTeTeste.h"
#include "tests/cte/services/ComponenteNaAutoridade.h"
#include "tests/support/ChavesAlfanumericas.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/fiscal/EventoTeste.h"
#include "tests/support/sefaz/DistribuicaoRecebida.h"
#include "tests/support/sefaz/DistribuicaoTeste.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

using namespace cte;
using namespace testsupport;
using namespace testsupport::sefaz;

namespace {

const QByteArray kNs = "http://www.portalfiscal.inf.br/cte";
const QString kChaveCTe = QStringLiteral("35260311222333000181570010000001231123456780");

// The registration the authority writes beside a cancellation of `chave` (every field the reader takes).
QString RegistroCancelamento(const QString& chave) {
    return QStringLiteral(
               "<infEvento Id=\"ID135260000000002\"><tpAmb>2</tpAmb><verAplic>SP_CTE_PL_400"
               "</verAplic><cOrgao>35</cOrgao><cStat>135</cStat><xMotivo>Evento registrado e vinculado"
               " a CT-e</xMotivo><chCTe>%1</chCTe><tpEvento>110111</tpEvento><xEvento>Cancelamento"
               "</xEvento><nSeqEvento>1</nSeqEvento><dhRegEvento>2026-03-11T08:00:05-03:00"
               "</dhRegEvento><nProt>135260000000002</nProt></infEvento>")
        .arg(chave);
}

// The cancellation of the CT-e `chave` as the authority hands it out: written by the component's event
// batch (its author's CNPJ the key's, letters included), signed by that issuer, wrapped by the component
// beside the registration.
QString CancelamentoCTe(const QString& chave) {
    TEventoCTe lote;
    lote.Versao = QStringLiteral("4.00");
    TInfEvento& ev = lote.Evento.New()->InfEvento;
    ev.tpAmb = TMcTipoAmbiente::taHomologacao;
    ev.chCTe = chave;
    ev.dhEvento = QDateTimeToDateTime(QDateTime(QDate(2026, 3, 11), QTime(8, 0)));
    ev.tpEvento = TMcTipoEvento::teCancelamento;
    ev.nSeqEvento = 1;
    ev.detEvento.nProt = QStringLiteral("135260000000001");
    ev.detEvento.xJust = QStringLiteral("Erro de digitacao no valor do frete");
    lote.GerarXml();
    return lote.XML;
}
QByteArray EventoProcessado(const QString& chave) {
    const bool alfanumerico = chave.mid(6, 14) == chaves::CnpjAlfa;
    const QString assinado = AssinarEvento(CancelamentoCTe(chave), QStringLiteral("eventoCTe"), alfanumerico);
    return MontarProcEventoCTe(QStringLiteral("4.00"), assinado, RegistroCancelamento(chave)).toUtf8();
}
// The same cancellation authored and validly signed by another company, with its own certificate.
QByteArray EventoProcessadoDeOutroTitular(const QString& chave) {
    const QByteArray assinado =
        EventoDeOutroTitular(CancelamentoCTe(chave).toUtf8(), QString::fromLatin1(kNs));
    return MontarProcEventoCTe(QStringLiteral("4.00"), QString::fromUtf8(assinado),
                               RegistroCancelamento(chave))
        .toUtf8();
}

QByteArray Resumo() {
    return "<resCTe xmlns=\"" + kNs + "\"><chCTe>" + kChaveCTe.toUtf8() +
           "</chCTe><CNPJ>11222333000181</CNPJ><xNome>TRANSPORTES ALFA</xNome></resCTe>";
}

class DistribuicaoEEnvioCTe : public ctetestes::ComponenteNaAutoridade {
  protected:
    void SetUp() override {
        ComponenteNaAutoridade::SetUp();
        TArquivosConfCTe& a = Config().Arquivos();
        a.SetSalvar(true);
        a.SetAdicionarLiteral(true);
        a.SetSepararPorMes(true);
        a.SetEmissaoPathCTe(true);
        a.DownloadDFe().PathDownload = m_pasta.file(QStringLiteral("down"));
    }

    // Every file under the download folder.
    QStringList baixados() {
        QStringList guardados;
        for (QDirIterator it(Config().Arquivos().DownloadDFe().PathDownload, QDir::Files,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            guardados << it.next();
        return guardados;
    }
    // The batch the authority hands out next.
    void responder(const QList<retorno::DocumentoDistribuido>& lote) {
        Resposta r;
        r.retorno =
            PerfilCTe::instancia().RetDistDFeInt(138, QStringLiteral("Documento(s) localizado(s)"),
                                                 lote.last().nsu, lote.last().nsu, lote, m_sefaz.contexto());
        m_sefaz.enfileirar(QStringLiteral("CTeDistribuicaoDFe"), r);
    }
    // That batch read by the distribution asked by `cnpj`.
    TDistribuicaoDFe& distribuir(const QList<retorno::DocumentoDistribuido>& lote, const QString& cnpj) {
        responder(lote);
        TDistribuicaoDFe& d = *m_cte.WebServices().DistribuicaoDFe;
        d.CNPJCPF = cnpj;
        EXPECT_TRUE(d.Executar()) << d.Msg.toStdString();
        return d;
    }

    struct Processado {
        QString chave;
        QByteArray xml;
    };
    // A processed document of the family as the authority hands it out: the writer's document of that
    // kind (issued in December 2026), signed and validated as the send makes it, wrapped by the component
    // beside the authority's protocol. `alfanumerico`: issued and signed by the issuer whose CNPJ has
    // letters.
    Processado processado(void (*preencher)(TCTe&), bool alfanumerico = false, int numero = 0) {
        const QString certificado = Config().Certificados().ArquivoPFX();
        if (alfanumerico)
            Config().Certificados().SetArquivoPFX(certificadoA1(kCertificadoAlfa, OpcoesA1Alfanumerico()));
        Conhecimento& d = m_cte.Conhecimentos().Add();
        preencher(d.CTe());
        d.CTe().ide.tpAmb = TMcTipoAmbiente::taHomologacao;
        if (alfanumerico)
            d.CTe().Emit.CNPJ = chaves::CnpjAlfa;
        if (numero > 0)
            d.CTe().ide.nCT = numero;
        d.Assinar();
        d.Validar();
        const QByteArray prot = PerfilCTe::instancia().Prot(
            d.NumID(), 100, QStringLiteral("Autorizado o uso do CT-e"), QStringLiteral("135260000000001"),
            d.CTe().signature.DigestValue, m_sefaz.contexto());
        Processado p{d.NumID(),
                     MontarProcessado(d, QString::fromUtf8(prot), QStringLiteral("4.00")).toUtf8()};
        Config().Certificados().SetArquivoPFX(certificado);
        m_cte.Conhecimentos().Clear();
        return p;
    }
};

TEST_F(DistribuicaoEEnvioCTe, TodoDocZipDaFamiliaViraArquivo) {
    // The CT-e's issuer has letters in its CNPJ.
    const Processado cte = processado(documentoscte::preencherCTe, true);
    const Processado os = processado(documentoscte::preencherCTeOS);
    const Processado gtve = processado(documentoscte::preencherGTVe);
    const Processado simp = processado(documentoscte::preencherCTeSimp);
    QByteArray hostil = cte.xml;
    hostil.replace("Id=\"CTe" + cte.chave.toUtf8(), "Id=\"CTe../../../../tmp/x");
    const QString idEvento = QStringLiteral("ID110111") + cte.chave + QStringLiteral("001");
    using Doc = retorno::DocumentoDistribuido;
    const QList<Doc> docs = {
        {QStringLiteral("000000000000021"), QStringLiteral("procCTe_v4.00.xsd"), cte.xml, {}},
        {QStringLiteral("000000000000022"),
         QStringLiteral("procEventoCTe_v4.00.xsd"),
         EventoProcessado(cte.chave),
         {}},
        {QStringLiteral("000000000000023"), QStringLiteral("resCTe_v1.00.xsd"), Resumo(), {}},
        {QStringLiteral("000000000000024"),
         QStringLiteral("procCTe_v4.00.xsd"),
         {},
         QByteArray("isto nao e gzip").toBase64()},
        {QStringLiteral("000000000000025"), QStringLiteral("procCTeOS_v4.00.xsd"), os.xml, {}},
        {QStringLiteral("000000000000026"), QStringLiteral("procGTVe_v4.00.xsd"), gtve.xml, {}},
        {QStringLiteral("000000000000027"), QStringLiteral("procCTeSimp_v4.00.xsd"), simp.xml, {}},
        // A key that would climb out of the folder.
        {QStringLiteral("000000000000028"), QStringLiteral("procCTe_v4.00.xsd"), hostil, {}},
    };
    Resposta r;
    r.retorno = PerfilCTe::instancia().RetDistDFeInt(
        138, QStringLiteral("Documento(s) localizado(s)"), QStringLiteral("000000000000028"),
        QStringLiteral("000000000000040"), docs, m_sefaz.contexto());
    m_sefaz.enfileirar(QStringLiteral("CTeDistribuicaoDFe"), r);

    TDistribuicaoDFe& d = *m_cte.WebServices().DistribuicaoDFe;
    d.cUFAutor = 35;
    d.CNPJCPF = QStringLiteral("99.888.777/0001-66");
    d.ultNSU = QStringLiteral("20");
    ASSERT_TRUE(d.Executar()) << d.Msg.toStdString();
    EXPECT_TRUE(m_sefaz.erros().isEmpty()) << m_sefaz.erros().join('\n').toStdString();
    EXPECT_EQ(d.Msg, QStringLiteral("Documento(s) localizado(s)"));

    const QStringList esperados = {
        cte.chave + QStringLiteral("-cte.xml"), idEvento.mid(2) + QStringLiteral("-procEventoCTe.xml"),
        os.chave + QStringLiteral("-cte.xml"), gtve.chave + QStringLiteral("-cte.xml"),
        simp.chave + QStringLiteral("-cte.xml")};
    EXPECT_EQ(d.ListaArqs, esperados);
    // NomeArq names the last item handled: the hostile key, which makes no file.
    EXPECT_EQ(d.NomeArq, QString());

    const QString raiz = QDir::cleanPath(Config().Arquivos().DownloadDFe().PathDownload) + u'/';
    const TRetDistDFeInt& ret = *d.retDistDFeInt;
    ASSERT_EQ(ret.docZip.size(), docs.size());
    QStringList guardados;
    for (const TdocZipCollectionItem& item : ret.docZip) {
        if (item.NomeArq.isEmpty())
            continue;
        guardados << QFileInfo(item.NomeArq).fileName();
        EXPECT_TRUE(QDir::cleanPath(item.NomeArq).startsWith(raiz)) << item.NomeArq.toStdString();
        // Stored as received (the same canonical form, as xmllint writes it), dated by the emission (the
        // documents in December 2026, the event in March), events apart from documents.
        const QString original = m_pasta.file(QStringLiteral("original.xml"));
        writeFile(original, docs.at(&item - ret.docZip.data()).xml);
        QByteArray canonicoGuardado, canonicoOriginal;
        ASSERT_EQ(rodarPrograma(QStringLiteral("xmllint"), {QStringLiteral("--c14n"), item.NomeArq},
                                &canonicoGuardado),
                  0);
        ASSERT_EQ(
            rodarPrograma(QStringLiteral("xmllint"), {QStringLiteral("--c14n"), original}, &canonicoOriginal),
            0);
        EXPECT_EQ(canonicoGuardado, canonicoOriginal) << item.NomeArq.toStdString();
        const bool evento = item.schema == TSchemaDFe::schprocEventoCTe;
        EXPECT_TRUE(item.NomeArq.contains(evento ? QStringLiteral("/202603/") : QStringLiteral("/202612/")))
            << item.NomeArq.toStdString();
        EXPECT_EQ(item.NomeArq.contains(QStringLiteral("/Evento")), evento) << item.NomeArq.toStdString();
        EXPECT_EQ(item.NomeArq.contains(QStringLiteral("/Down")), !evento) << item.NomeArq.toStdString();
    }
    EXPECT_EQ(guardados, esperados);

    // Nothing lost: every NSU is a file, the summary (no file by design), or a named failure; and the
    // next query starts after the last one.
    const QString falhas = ret.Falhas.join('\n');
    EXPECT_EQ(ret.Falhas.size(), 2) << falhas.toStdString();
    EXPECT_TRUE(falhas.contains(QStringLiteral("NSU 000000000000024"))) << falhas.toStdString();
    EXPECT_TRUE(falhas.contains(QStringLiteral("NSU 000000000000028"))) << falhas.toStdString();
    EXPECT_EQ(ret.ultNSU, QStringLiteral("000000000000028"));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/x-cte.xml")));
    EXPECT_EQ(ret.docZip.at(2).schema, TSchemaDFe::schresCTe);
    EXPECT_TRUE(ret.docZip.at(2).NomeArq.isEmpty());

    // The answer the authority gave is the official layout's (checked by xmllint).
    const QString resposta =
        artifactsDir(QStringLiteral("cte")) + QStringLiteral("/retDistDFeInt-servico.xml");
    writeFile(resposta, d.RetWS);
    EXPECT_TRUE(SchemaConfere(resposta, schemasDir() + QStringLiteral("/cte/retDistDFeInt_v1.00.xsd")));

    const Pedido p = m_sefaz.pedidos().first();
    EXPECT_EQ(p.servico, QStringLiteral("CTeDistribuicaoDFe"));
    EXPECT_EQ(p.operacao, QStringLiteral("cteDistDFeInteresse"));
    EXPECT_EQ(p.elementoCorpo, QStringLiteral("cteDadosMsg"));
    EXPECT_TRUE(p.cabecalho.isEmpty()) << "layout 4.00 sends no header";
    EXPECT_EQ(p.acao,
              QByteArray("http://www.portalfiscal.inf.br/cte/wsdl/CTeDistribuicaoDFe/cteDistDFeInteresse"));
    EXPECT_EQ(p.Campo(QStringLiteral("ultNSU")), QStringLiteral("000000000000020"));
    EXPECT_EQ(p.Campo(QStringLiteral("CNPJ")), QStringLiteral("99888777000166"));
    EXPECT_TRUE(p.arquivo.contains(QStringLiteral("/soap/CTeDistribuicaoDFe/")));
}

// Items are stored one by one: when the second cannot be saved, the first is stored and both stay listed
// (a caller that reads the list finds what reached the disk).
TEST_F(DistribuicaoEEnvioCTe, ErroAoGuardarDeixaOsAnterioresListados) {
    using Doc = retorno::DocumentoDistribuido;
    const Processado procOS = processado(documentoscte::preencherCTeOS);
    const Processado procCTe = processado(documentoscte::preencherCTe);
    const Doc os{QStringLiteral("000000000000031"), QStringLiteral("procCTeOS_v4.00.xsd"), procOS.xml, {}};
    const Doc cte{QStringLiteral("000000000000032"), QStringLiteral("procCTe_v4.00.xsd"), procCTe.xml, {}};
    TDistribuicaoDFe& d = *m_cte.WebServices().DistribuicaoDFe;
    d.CNPJCPF = QStringLiteral("99888777000166");

    // Where the CT-e goes, then a folder in the way of its file.
    responder({cte});
    ASSERT_TRUE(d.Executar()) << d.Msg.toStdString();
    const QString caminho = d.retDistDFeInt->docZip.at(0).NomeArq;
    ASSERT_TRUE(QFile::remove(caminho)) << caminho.toStdString();
    ASSERT_TRUE(QDir().mkpath(caminho + QStringLiteral("/ocupado")));

    responder({os, cte});
    EXPECT_ANY_THROW(d.Executar());
    EXPECT_EQ(d.ListaArqs, (QStringList{procOS.chave + QStringLiteral("-cte.xml"),
                                        procCTe.chave + QStringLiteral("-cte.xml")}));
    EXPECT_TRUE(QFileInfo(d.retDistDFeInt->docZip.at(0).NomeArq).isFile());
}

// A processed document that fails its layout is a failed item with the reason: it is neither listed nor
// stored; the valid one of the same answer is.
TEST_F(DistribuicaoEEnvioCTe, ProcessadoForaDoLeiauteNaoViraArquivo) {
    using Doc = retorno::DocumentoDistribuido;
    const Processado cte = processado(documentoscte::preencherCTe, true);
    const Processado os = processado(documentoscte::preencherCTeOS);
    struct Caso {
        const char* nsu;
        const char* schema;
        const char* raiz;
        QByteArray xml;
    };
    QByteArray segundoProtocolo = os.xml;
    const qsizetype prot = segundoProtocolo.indexOf("<protCTe");
    segundoProtocolo.insert(prot,
                            segundoProtocolo.mid(prot, segundoProtocolo.indexOf("</protCTe>") + 10 - prot));
    const Caso casos[] = {
        {"000000000000042", "procCTe_v4.00.xsd", "cteProc",
         QByteArray(cte.xml).replace("<nProt>", "<nProt> ")},
        {"000000000000043", "procCTeOS_v4.00.xsd", "cteOSProc", segundoProtocolo},
    };
    QList<Doc> docs = {{QStringLiteral("000000000000041"), QStringLiteral("procCTe_v4.00.xsd"), cte.xml, {}}};
    for (const Caso& c : casos)
        docs << Doc{QString::fromLatin1(c.nsu), QString::fromLatin1(c.schema), c.xml, {}};
    TDistribuicaoDFe& d = distribuir(docs, QStringLiteral("99888777000166"));
    EXPECT_EQ(d.ListaArqs, QStringList({cte.chave + QStringLiteral("-cte.xml")}));
    const TRetDistDFeInt& ret = *d.retDistDFeInt;
    ASSERT_EQ(ret.docZip.size(), docs.size());
    EXPECT_TRUE(QFileInfo(ret.docZip.at(0).NomeArq).isFile());
    ASSERT_EQ(ret.Falhas.size(), std::size(casos)) << ret.Falhas.join('\n').toStdString();
    for (const Caso& c : casos) {
        const qsizetype i = &c - casos;
        EXPECT_TRUE(ret.Falhas.at(i).startsWith(QStringLiteral("NSU %1: documento fora do leiaute: %2 ")
                                                    .arg(QLatin1String(c.nsu), QLatin1String(c.raiz))))
            << ret.Falhas.at(i).toStdString();
        EXPECT_TRUE(ret.docZip.at(i + 1).XML.isEmpty()) << c.nsu;
        EXPECT_TRUE(ret.docZip.at(i + 1).NomeArq.isEmpty()) << c.nsu;
    }
    QStringList guardados;
    for (QDirIterator it(Config().Arquivos().DownloadDFe().PathDownload, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        guardados << QFileInfo(it.next()).fileName();
    EXPECT_EQ(guardados, QStringList({cte.chave + QStringLiteral("-cte.xml")}));
}

// A downloaded event is read only as its layout writes it: one that fails its schema, or that its docZip
// announces as another document, is a failed item with the reason, neither listed nor stored; the valid
// event of the same answer is, with every field the reader takes as the element holds it.
TEST_F(DistribuicaoEEnvioCTe, EventoForaDoLeiauteNaoViraArquivo) {
    const QString chave = processado(documentoscte::preencherCTe, true).chave;
    const QByteArray valido = EventoProcessado(chave);
    const QByteArray registro = valido.mid(valido.indexOf("<retEventoCTe"));
    const std::vector<DocumentoRecusado> casos = {
        {"branco no nProt do registro", "procEventoCTe_v4.00.xsd",
         QByteArray(valido).replace("<nProt>135260000000002", "<nProt> 135260000000002"),
         "documento fora do leiaute: procEventoCTe "},
        {"segundo registro", "procEventoCTe_v4.00.xsd",
         QByteArray(valido).replace("</procEventoCTe>", registro),
         "documento fora do leiaute: procEventoCTe "},
        {"registro em outro namespace", "procEventoCTe_v4.00.xsd",
         QByteArray(valido).replace("<retEventoCTe ", "<retEventoCTe xmlns=\"urn:outro\" "),
         "documento fora do leiaute: procEventoCTe "},
        {"evento anunciado como CT-e", "procCTe_v4.00.xsd", valido,
         "o documento procEventoCTe não é do esquema que o docZip anuncia"},
        // The detail, which the processed-event schema leaves unread, against its type's own.
        {"branco no nProt do detalhe", "procEventoCTe_v4.00.xsd",
         QByteArray(valido).replace("<nProt>135260000000001", "<nProt> 135260000000001"),
         "documento fora do leiaute: detalhe do evento 110111: evCancCTe "},
        {"xJust do detalhe abaixo do tamanho", "procEventoCTe_v4.00.xsd",
         QByteArray(valido).replace("<xJust>Erro de digitacao no valor do frete</xJust>",
                                    "<xJust>curta</xJust>"),
         "documento fora do leiaute: detalhe do evento 110111: evCancCTe "},
        {"grupo do detalhe em outro namespace", "procEventoCTe_v4.00.xsd",
         QByteArray(valido).replace("<evCancCTe>", "<evCancCTe xmlns=\"urn:outro\">"),
         "documento fora do leiaute: detalhe do evento 110111: evCancCTe "},
        {"detalhe sem descEvento", "procEventoCTe_v4.00.xsd",
         QByteArray(valido).replace("<descEvento>Cancelamento</descEvento>", ""),
         "documento fora do leiaute: detalhe do evento 110111: evCancCTe "},
    };
    const QList<retorno::DocumentoDistribuido> lote = LoteComRecusados(
        {{QStringLiteral("000000000000051"), QStringLiteral("procEventoCTe_v4.00.xsd"), valido, {}}}, casos);
    TDistribuicaoDFe& d = distribuir(lote, chaves::CnpjAlfa);
    ConferirRecusados(*d.retDistDFeInt, lote, casos);

    // The valid event: listed, stored as received (its signature whole), each field as its element.
    const QString id = QStringLiteral("110111") + chave + QStringLiteral("001");
    EXPECT_EQ(d.ListaArqs, QStringList({id + QStringLiteral("-procEventoCTe.xml")}));
    const QStringList guardados = baixados();
    ASSERT_EQ(guardados.size(), 1);
    EXPECT_TRUE(
        SchemaConfere(guardados.first(), schemasDir() + QStringLiteral("/cte/procEventoCTe_v4.00.xsd")));
    EXPECT_TRUE(
        AssinaturaConfere(guardados.first(), {QStringLiteral("infEvento")}, QString::fromLatin1(kNs)));
    EXPECT_TRUE(DetalheDoEventoConfere(valido, schemasDir() + QStringLiteral("/cte"),
                                       artifactsDir(QStringLiteral("distribuicao")) +
                                           QStringLiteral("/evCancCTe-baixado.xml")));
    TprocEvento e;
    e.Id = QStringLiteral("ID") + id;
    e.CNPJCPF = chaves::CnpjAlfa;
    e.chDFe = chave;
    e.dhEvento = QDateTimeToDateTime(QDateTime(QDate(2026, 3, 11), QTime(8, 0)));
    e.tpEvento = TMcTipoEvento::teCancelamento;
    e.nSeqEvento = 1;
    e.detEvento.descEvento = QStringLiteral("Cancelamento");
    e.detEvento.nProt = QStringLiteral("135260000000001");
    e.detEvento.xJust = QStringLiteral("Erro de digitacao no valor do frete");
    TprocEvento_RetInfEvento& reg = e.RetInfEvento;
    reg.Id = QStringLiteral("ID135260000000002");
    reg.verAplic = QStringLiteral("SP_CTE_PL_400");
    reg.cOrgao = 35;
    reg.cStat = 135;
    reg.xMotivo = QStringLiteral("Evento registrado e vinculado a CT-e");
    reg.chDFe = chave;
    reg.tpEvento = TMcTipoEvento::teCancelamento;
    reg.xEvento = QStringLiteral("Cancelamento");
    reg.nSeqEvento = 1;
    reg.dhRegEvento = QDateTimeToDateTime(QDateTime(QDate(2026, 3, 11), QTime(8, 0, 5)));
    reg.nProt = QStringLiteral("135260000000002");
    ConferirEvento(d.retDistDFeInt->docZip.at(0).procEvento, e);
}

TEST_F(DistribuicaoEEnvioCTe, PedidoPorNSUChaveOuUltimoNSU) {
    // The official CT-e distribution schema (1.00) knows neither the query by key nor a request without
    // cUFAutor: those two are written as the component has them, and the authority refuses them.
    struct Caso {
        const char* nome;
        int cUFAutor;
        const char* nsu;
        const char* chave;
        const char* grupo; // the group the request asks by
        bool aceito;
    };
    const QList<Caso> casos = {
        {"NSU vence a chave", 35, "7", "35260311222333000181570010000001231123456780", "consNSU", true},
        {"último NSU", 35, "", "", "distNSU", true},
        {"chave", 35, "", "35260311222333000181570010000001231123456780", "consChCTe", false},
        {"sem cUFAutor", 0, "", "", "distNSU", false},
    };
    TDistribuicaoDFe& d = *m_cte.WebServices().DistribuicaoDFe;
    for (const Caso& c : casos) {
        m_sefaz.limpar();
        d.cUFAutor = c.cUFAutor;
        d.CNPJCPF = QStringLiteral("12345678909");
        d.NSU = QString::fromLatin1(c.nsu);
        d.chCTe = QString::fromLatin1(c.chave);
        d.ultNSU = QStringLiteral("0");
        EXPECT_EQ(d.Executar(), c.aceito) << c.nome;
        EXPECT_EQ(d.retDistDFeInt->cStat, c.aceito ? 137 : 0) << c.nome;
        EXPECT_TRUE(d.ListaArqs.isEmpty()) << c.nome;
        ASSERT_EQ(m_sefaz.pedidos().size(), 1) << c.nome;
        const Pedido p = m_sefaz.pedidos().first();
        EXPECT_EQ(p.erros.isEmpty(), c.aceito) << c.nome << p.erros.join('\n').toStdString();
        EXPECT_TRUE(p.dados.contains("<" + QByteArray(c.grupo) + ">")) << c.nome << p.dados.constData();
        EXPECT_EQ(p.dados.contains("<cUFAutor>"), c.cUFAutor > 0) << c.nome;
        EXPECT_EQ(p.Campo(QStringLiteral("CPF")), QStringLiteral("12345678909")) << c.nome;
    }
}

// ---------------------------------------------------------------------------------- generic sending

TEST_F(DistribuicaoEEnvioCTe, EnvioGenericoSoPorHttps) {
    TCTeEnvioWebService& e = *m_cte.WebServices().EnvioWebService;
    e.XMLEnvio =
        QStringLiteral("<consStatServCTe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/cte\">"
                       "<tpAmb>2</tpAmb><cUF>35</cUF><xServ>STATUS</xServ></consStatServCTe>");
    e.SoapAction = QStringLiteral("http://www.portalfiscal.inf.br/cte/wsdl/CTeStatusServicoV4");
    const QString https = m_sefaz.url(QStringLiteral("CTeStatusServicoV4"));
    QString http = https;
    http.replace(QStringLiteral("https://"), QStringLiteral("http://"));
    for (const QString& url : {http, QStringLiteral("ftp://127.0.0.1/x"), QStringLiteral("127.0.0.1/ws")}) {
        e.URLEnvio = url;
        EXPECT_EQ(falha([&] { e.Executar(); }),
                  QStringLiteral("Endereço do WebService deve usar https: ") + url);
    }
    e.URLEnvio.clear();
    EXPECT_EQ(falha([&] { e.Executar(); }), QStringLiteral("URL não definida para: TCTeEnvioWebService"));
    EXPECT_TRUE(m_sefaz.pedidos().isEmpty()) << "nothing left the machine";

    e.URLEnvio = https;
    ASSERT_TRUE(e.Executar()) << e.Msg.toStdString();
    EXPECT_TRUE(m_sefaz.erros().isEmpty()) << m_sefaz.erros().join('\n').toStdString();
    EXPECT_EQ(e.Versao, QStringLiteral("4.00"));
    EXPECT_TRUE(e.RetWS.contains("<retConsStatServCTe")) << e.RetWS.constData();
    const Pedido p = m_sefaz.pedidos().first();
    EXPECT_EQ(p.cabecalho, QByteArray("<cUF>35</cUF><versaoDados>4.00</versaoDados>"));
    EXPECT_EQ(p.raiz, QStringLiteral("consStatServCTe"));
    EXPECT_EQ(m_cte.Status(), TStatusCTe::stcOcioso);
}

// A downloaded event is stored only as its author's, the party its type allows, signed by that author's
// certificate: the CT-e's cancellation authored and validly signed by another company is a failed item
// naming the author found and the issuer expected, neither listed nor stored (the issuer's own file of the
// same name stays as it was); the issuer's own is stored.
TEST_F(DistribuicaoEEnvioCTe, EventoSoDoAutorQueOTipoPermiteViraArquivo) {
    certificadoA1(QStringLiteral("cliente")); // before the events they sign exist
    CertificadoOutroTitular();
    const QByteArray proprio = EventoProcessado(kChaveCTe);
    const QByteArray deOutro = EventoProcessadoDeOutroTitular(kChaveCTe);
    EXPECT_TRUE(AssinaturaConfere(
        ArtefatoDeEvento(QStringLiteral("outro-autor-baixado-cte.xml"), QString::fromUtf8(deOutro)),
        {QStringLiteral("infEvento")}, QString::fromLatin1(kNs)));
    const std::vector<DocumentoRecusado> casos = {
        {"cancelamento de outra empresa", "procEventoCTe_v4.00.xsd", deOutro,
         "evento recusado: o evento 110111 foi registrado por CNPJ 11444777000161, e só o emitente do "
         "documento (CNPJ 11222333000181) pode registrá-lo."}};
    const QList<retorno::DocumentoDistribuido> lote = LoteComRecusados(
        {{QStringLiteral("000000000000061"), QStringLiteral("procEventoCTe_v4.00.xsd"), proprio, {}}}, casos);
    TDistribuicaoDFe& d = distribuir(lote, QStringLiteral("99888777000166"));
    ConferirRecusados(*d.retDistDFeInt, lote, casos);
    const QString nome = QStringLiteral("110111") + kChaveCTe + QStringLiteral("001-procEventoCTe.xml");
    ASSERT_EQ(d.ListaArqs.size(), 1) << d.ListaArqs.join('\n').toStdString();
    EXPECT_EQ(QFileInfo(d.ListaArqs.first()).fileName(), nome);
    const QStringList guardados = baixados();
    ASSERT_EQ(guardados.size(), 1);
    EXPECT_EQ(QFileInfo(guardados.first()).fileName(), nome);
    const QByteArray guardado = readFile(guardados.first());
    EXPECT_TRUE(guardado.contains("<CNPJ>11222333000181</CNPJ>")) << guardado.constData();
    EXPECT_FALSE(guardado.contains(kCnpjOutroTitular)) << guardado.constData();
}

// The CT-e's and the CT-e OS's profiles for what a download may do to the disk (the CT-e's issuer with
// letters in its CNPJ).
template <bool OS> class PerfilDistribuicaoCTe : public DistribuicaoEEnvioCTe {
  protected:
    std::pair<QString, QByteArray> genuino(int numero) {
        const Processado p = OS ? processado(documentoscte::preencherCTeOS, false, numero)
                                : processado(documentoscte::preencherCTe, true, numero);
        return {p.chave, p.xml};
    }
    QString esquemaDistribuido() {
        return OS ? QStringLiteral("procCTeOS_v4.00.xsd") : QStringLiteral("procCTe_v4.00.xsd");
    }
    QString campoValor() { return QStringLiteral("vTPrest"); }
    QString elementoDocumento() { return OS ? QStringLiteral("CTeOS") : QStringLiteral("CTe"); }
    QString elementoAssinado() { return QStringLiteral("infCte"); }
    QString namespaceFamilia() { return QString::fromLatin1(kNs); }
    const TRetDistDFeInt& baixar(const QList<retorno::DocumentoDistribuido>& lote) {
        return *distribuir(lote, QStringLiteral("99888777000166")).retDistDFeInt;
    }
    QStringList listados() { return m_cte.WebServices().DistribuicaoDFe->ListaArqs; }
    QString raizDownload() { return Config().Arquivos().DownloadDFe().PathDownload; }
    // The CT-e OS layout takes a CNPJ issuer only.
    static QString chaveDoCpf() {
        return OS ? QString()
                  : MontarChaveAcesso(35, chaves::CpfComoCnpj, 1, QDate(2026, 3, 10), 85, 1, 12345678, 57);
    }
    static QString esquemaEvento() { return QStringLiteral("procEventoCTe_v4.00.xsd"); }
    static QByteArray eventoDoEmitente(const QString& chave, const Assinar& assinar) {
        return MontarProcEventoCTe(QStringLiteral("4.00"),
                                   QString::fromUtf8(assinar(CancelamentoCTe(chave).toUtf8())),
                                   RegistroCancelamento(chave))
            .toUtf8();
    }
    void emitenteGuardado(const std::function<QString(const QString&)>& f) {
        m_cte.WebServices().DistribuicaoDFe->EmitenteGuardado = f;
    }
};
using PerfilDistribuicaoCTeNormal = PerfilDistribuicaoCTe<false>;
using PerfilDistribuicaoCTeOS = PerfilDistribuicaoCTe<true>;

} // namespace

namespace testsupport::sefaz {
INSTANTIATE_TYPED_TEST_SUITE_P(CTe, DistribuicaoRecebida, PerfilDistribuicaoCTeNormal);
INSTANTIATE_TYPED_TEST_SUITE_P(CTeOS, DistribuicaoRecebida, PerfilDistribuicaoCTeOS);
} // namespace testsupport::sefaz
