/*
 * Sends CT-e documents to the authority, one at a time or as a batch, polls the receipt a batch
 * returns, and attaches the protocols that come back to the loaded documents. A run fixes VersaoDF
 * first, then the address, which also yields VersaoServico, then the message written with that
 * version; the answer is copied from a reader object into the service's fields. Synchronous
 * answers carry the protocol at once, while a batch gives a Recibo that the receipt services query
 * later. Both paths meet in GravarProtocolo, which builds, stores and saves the processed
 * document. The services work on a shared list of documents, whose first item decides version,
 * model and state.
 */
#include "cte/services/McCTeRecepcao.h"

#include "cte/model/McCTeClasses.h"
#include "cte/model/pcteProcCTe.h"
#include "cte/services/McCTeConhecimentos.h"
#include "cte/services/eventos/McCTeRetConsSit.h"
#include "dfe/conversao/mcnConversao.h"
#include "dfe/distribuicao/McDFeDistribuicao.h"
#include "dfe/mensagens/McDFeAnexarProtocolo.h"
#include "dfe/util/DFeUtil.h"
#include "platform/core/Relogio.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/util/ChaveAcesso.h"

#include <QFile>

#include <algorithm>

namespace cte {

namespace {

const QString kNs = QString::fromLatin1(kCTeNamespace);

// Two fixed decimals with a point whatever the locale: 4.0 becomes 4.00, the form written into
// versao attributes.
QString versaoTexto(double v) {
    return QString::number(v, 'f', 2);
}

// The model number is tested before tpCTe, so a document of model 64 or 67 keeps its own service
// whatever its type; the simplified types count only for the remaining models.
TModeloCTe modeloDoDocumento(const TCTe& c) {
    if (c.ide.mod == 64)
        return TModeloCTe::moGTVe;
    if (c.ide.mod == 67)
        return TModeloCTe::moCTeOS;
    if (c.ide.tpCTe == TpcteTipoCTe::tcCTeSimp || c.ide.tpCTe == TpcteTipoCTe::tcSubstCTeSimpl)
        return TModeloCTe::moCTeSimp;
    return TModeloCTe::moCTe;
}

} // namespace

// ---------------------------------------------------------------------------- shared by the services

QString LugarDoServico(const TConfiguracoesCTe& c, int cUF) {
    // A contingency form of emission replaces the state: under teSVCRS a document of state 35 is
    // looked up as SVC-RS, and otherwise as SP.
    switch (c.Geral().FormaEmissao()) {
    case TMcTipoEmissao::teSVCRS:
        return QStringLiteral("SVC-RS");
    case TMcTipoEmissao::teSVCSP:
        return QStringLiteral("SVC-SP");
    default:
        return CUFtoUF(cUF);
    }
}

QString LinhaLog(const QString& rotulo, const QString& valor) {
    return rotulo + QStringLiteral(": ") + valor + QStringLiteral(" \r\n");
}

// Returns an empty text when the generator fails or produces only blanks; the storing step in
// GravarProtocolo then leaves the document untouched.
QString MontarProcessado(const Conhecimento& doc, const QString& xmlProt, const QString& versao) {
    TProcCTe montador;
    // Around the very document that was validated and sent; one no validation stands for (a receipt
    // polled later) as it stands.
    QString original = dfe::ElementoValidado(doc.DocumentoValidado());
    if (original.isEmpty())
        original = dfe::ElementoValidado(doc.XMLOriginal());
    montador.XMLCTe = original;
    montador.XMLProt = xmlProt;
    montador.Versao = versao;
    if (!montador.GerarXML() || montador.Gerador.ArquivoFormatoXML.trimmed().isEmpty())
        return {};
    return montador.Gerador.ArquivoFormatoXML;
}

// The presence of a signed text picks the slot: without one the processed text takes the place of
// the original, otherwise it is stored as the processed XML.
void GuardarProcessado(Conhecimento& doc, const QString& processado) {
    // Built around the document as it stands: signed when the document was.
    if (doc.XMLAssinado().isEmpty())
        doc.SetXMLOriginal(processado);
    else
        doc.SetXMLProcessado(processado);
}

// Overwrites the file named by NomeArq if it still exists, then writes the document at its
// computed path unless that is the same file. One document can therefore end up in two places.
void SalvarProcessado(TMcCTe& cte, Conhecimento& doc) {
    QString salvo;
    if (!doc.NomeArq.isEmpty() && QFile::exists(doc.NomeArq)) {
        cte.SalvarArquivoXml(doc.NomeArq, doc.XMLOriginal().toUtf8(), {}, true);
        salvo = doc.NomeArq;
    }
    // When nothing was overwritten salvo is empty and differs from a computed path, so the
    // document still gets written; equal paths avoid a second write.
    if (salvo != doc.CalcularNomeArquivoCompleto())
        doc.GravarXML();
}

// The Id is reduced to its key before comparing. The first match wins, null means no loaded
// document has the key, and the list keeps ownership of the returned pointer.
Conhecimento* TCTeServicoDocumentos::DocumentoDaChave(const QString& chave) const {
    for (const auto& d : m_conhecimentos)
        if (util::MesmaChave(util::ChaveDoId(d->CTe().infCTe.Id), chave))
            return d.get();
    return nullptr;
}

// The first document speaks for the whole run, and the configured version counts only when the
// list is empty. A versao that is neither 3.00 nor 4.00, an unset 0 included, is taken as 2.00.
TVersaoCTe TCTeServicoDocumentos::VersaoDaExecucao(const TConfiguracoesCTe& c) const {
    if (m_conhecimentos.Count() == 0)
        return c.Geral().VersaoDF();
    const double v = m_conhecimentos.Items(0).CTe().infCTe.versao;
    if (qFuzzyCompare(v, 3.0))
        return TVersaoCTe::ve300;
    if (qFuzzyCompare(v, 4.0))
        return TVersaoCTe::ve400;
    return TVersaoCTe::ve200;
}

// Hands AnexarProtocolo the steps to run as callbacks. They capture locals and parameters by
// reference, so they are valid only during this call and must not be kept beyond it.
void TCTeServicoDocumentos::GravarProtocolo(TCTeWebService& servico, Conhecimento& doc, const TProcDFe& prot,
                                            const QString& xmlProt, TMcTipoAmbiente tpAmb,
                                            const QString& verAplic) {
    TMcCTe& owner = static_cast<TMcCTe&>(servico.Owner());
    TConfiguracoesCTe& c = owner.Configuracoes();
    TDFePassosAnexo passos;
    passos.componente = &owner;
    passos.documentoValidado = doc.DocumentoValidado();
    // For a status that does not count as processed, this step and the saving one stay unset, so
    // no processed document is built or written to disk.
    if (TMcCTe::CStatProcessado(prot.cStat))
        passos.montarProcessado = [&] { return MontarProcessado(doc, xmlProt, servico.VersaoServico); };
    // The validated document is released only after the processed text has been stored, because
    // MontarProcessado builds from it. An empty text changes nothing and keeps it available.
    passos.gravar = [&](const QString& processado) {
        if (!processado.isEmpty()) {
            GuardarProcessado(doc, processado);
            doc.LiberarDocumentoValidado();
        }
    };
    if (TMcCTe::CStatProcessado(prot.cStat))
        passos.salvar = [&] {
            // Evaluated when the step runs, not when it is defined, so doc.Processado() sees the
            // document as the earlier steps left it.
            if (c.Arquivos().Salvar() && (!c.Arquivos().SalvarApenasCTeProcessados() || doc.Processado()))
                SalvarProcessado(owner, doc);
        };
    // The environment checked is the protocol's own, which is the one stored.
    dfe::TCamposProtocolo campos = prot;
    // Changed on a copy, since prot is const. The caller chooses the source: the synchronous path
    // passes the verAplic of the answer, the polling path that of the protocol.
    campos.tpAmb = tpAmb;
    campos.verAplic = verAplic;
    // Turning ValidarDigest off skips the digest comparison; the protocol still goes through
    // AnexarProtocolo.
    AnexarProtocolo(doc, campos, doc.CTe().procCTe, &TProcCTe::chCTe, TMcCTe::CodigosStatus(),
                    c.Geral().ValidarDigest() ? TDFeDigest::Exato : TDFeDigest::NaoConferir, passos);
}

// The address of a reception or receipt run: the model and state of the first document (or the
// configured ones), the SVC contingencies by name.
static void definirEnderecoDoEnvio(TCTeWebService& servico, TConhecimentos& docs, TLayOutCTe layout,
                                   TVersaoCTe versaoDF, QString& url, QString& versaoServico) {
    // The cast relies on the owner being a TMcCTe, which the constructors of the services here
    // require.
    TMcCTe& cte = static_cast<TMcCTe&>(servico.Owner());
    const TConfiguracoesCTe& c = cte.Configuracoes();
    TModeloCTe modelo = c.Geral().ModeloDF();
    int cUF = c.WebServices().UFCodigo();
    // With no document loaded, as when a receipt is queried on its own, the configured model and
    // state stand. Otherwise the first document overrides both, and its environment is checked
    // before the address is looked up.
    if (docs.Count() > 0) {
        const TCTe& d = docs.Items(0).CTe();
        modelo = modeloDoDocumento(d);
        cUF = d.ide.cUF;
        servico.ConferirAmbiente(d.ide.tpAmb);
    }
    double versao = VersaoCTeToDbl(versaoDF);
    // Emptied first, so that a lookup that throws does not leave the address of an earlier run
    // behind.
    url.clear();
    cte.ObterURLDoIni(ModeloCTeToPrefixo(modelo), LugarDoServico(c, cUF), c.WebServices().Ambiente(),
                      LayOutCTeToServico(layout), versao, url);
    // Taken from versao after the lookup, not from versaoDF, so that the version sent is the one
    // the lookup ended with.
    versaoServico = versaoTexto(versao);
}

// ----------------------------------------------------------------------------------------- reception

TCTeRecepcao::TCTeRecepcao(TMcCTe& owner, TConhecimentos& conhecimentos)
    : TCTeRecepcaoLote(owner), TCTeServicoDocumentos(conhecimentos) {
    TCTeRecepcao::Clear();
}

// Defined here, where the types held by the unique_ptr members are complete, so the header can do
// with forward declarations.
TCTeRecepcao::~TCTeRecepcao() = default;

void TCTeRecepcao::Clear() {
    TCTeWebService::Clear();
    Status = TStatusCTe::stcRecepcao;
    Layout = TLayOutCTe::LayCTeRecepcao;
    ArqEnv = QStringLiteral("env-lot");
    ArqResp = QStringLiteral("rec");
    Recibo.clear();
    Protocolo.clear();
    versao.clear();
    verAplic.clear();
    xMotivo.clear();
    cStat = 0;
    dhRecbto = 0;
    TMed = 0;
    // Until an answer is read, environment and state show the configured values, not those of the
    // previous run.
    tpAmb = ConfiguracoesCTe().WebServices().Ambiente();
    cUF = ConfiguracoesCTe().WebServices().UFCodigo();
    // Fresh readers, so no field of an earlier answer survives. The version given to m_retSinc is
    // provisional: TratarResposta rebuilds it with the version actually used.
    m_retLote = std::make_unique<TretEnvDFe>();
    m_retSinc = std::make_unique<TRetConsSitCTe>(QStringLiteral("4.00"));
}

// The configured model, not that of the documents. It selects layout, operation, message form and
// answer reader, while definirEnderecoDoEnvio takes the address from the model of the first
// document, so the two need to agree.
TModeloCTe TCTeRecepcao::modeloDaExecucao() const {
    return ConfiguracoesCTe().Geral().ModeloDF();
}

void TCTeRecepcao::InicializarServico() {
    const TConfiguracoesCTe& c = ConfiguracoesCTe();
    // Set before the base initialisation, because DefinirURL looks the address up with it. The
    // test below goes by the configured version instead, and it only turns Sincrono on: for 3.00
    // and earlier the caller's choice stands.
    VersaoDF = VersaoDaExecucao(c);
    // Layout 4.00 has no batch: every document goes alone and is answered at once.
    if (c.Geral().VersaoDF() > TVersaoCTe::ve300)
        Sincrono = true;
    TCTeWebService::InicializarServico();
}

void TCTeRecepcao::DefinirURL() {
    // Besides the layout, each case settles the SOAP header: chosen by version for the batch and
    // for CT-e OS, none for the rest. It has to be cleared explicitly, since the same object may
    // have sent a batch before.
    switch (modeloDaExecucao()) {
    case TModeloCTe::moCTe:
        if (Sincrono) {
            Layout = TLayOutCTe::LayCTeRecepcaoSinc;
            ElementoCabecalho.clear();
        } else {
            Layout = TLayOutCTe::LayCTeRecepcao;
            DefinirCabecalhoPorVersao();
        }
        break;
    case TModeloCTe::moCTeOS:
        Layout = TLayOutCTe::LayCTeRecepcaoOS;
        DefinirCabecalhoPorVersao();
        break;
    case TModeloCTe::moCTeSimp:
        Layout = TLayOutCTe::LayCTeRecepcaoSimp;
        ElementoCabecalho.clear();
        break;
    case TModeloCTe::moGTVe:
        Layout = TLayOutCTe::LayCTeRecepcaoGTVe;
        ElementoCabecalho.clear();
        break;
    }
    // Must follow the switch, because Layout names the service to look up: a synchronous CT-e
    // searches under LayCTeRecepcaoSinc, a batch under LayCTeRecepcao.
    definirEnderecoDoEnvio(*this, m_conhecimentos, Layout, VersaoDF, URL, VersaoServico);
}

void TCTeRecepcao::DefinirServicoEAction() {
    // The version changes the names as well as the address: a synchronous CT-e calls
    // CTeRecepcaoSincV4/cteRecepcao at 4.00 and CteRecepcaoSinc/cteRecepcaoSinc before it. XML
    // names are case-sensitive, so Cte and CTe are not interchangeable here.
    const bool v4 = ConfiguracoesCTe().Geral().VersaoDF() > TVersaoCTe::ve300;
    QString nome;
    QString operacao;
    switch (modeloDaExecucao()) {
    case TModeloCTe::moCTe:
        if (!Sincrono) {
            nome = QStringLiteral("CteRecepcao");
            operacao = QStringLiteral("/cteRecepcaoLote");
        } else if (v4) {
            nome = QStringLiteral("CTeRecepcaoSincV4");
            operacao = QStringLiteral("/cteRecepcao");
        } else {
            nome = QStringLiteral("CteRecepcaoSinc");
            operacao = QStringLiteral("/cteRecepcaoSinc");
        }
        break;
    case TModeloCTe::moCTeOS:
        // The operation is not the old one with a suffix: its words change order, from
        // cteOSRecepcao to cteRecepcaoOS.
        nome = v4 ? QStringLiteral("CTeRecepcaoOSV4") : QStringLiteral("CteRecepcaoOS");
        operacao = v4 ? QStringLiteral("/cteRecepcaoOS") : QStringLiteral("/cteOSRecepcao");
        break;
    case TModeloCTe::moCTeSimp:
        // The simplified CT-e has a single name, whatever version is configured.
        nome = QStringLiteral("CTeRecepcaoSimpV4");
        operacao = QStringLiteral("/cteRecepcaoSimp");
        break;
    case TModeloCTe::moGTVe:
        nome = v4 ? QStringLiteral("CTeRecepcaoGTVeV4") : QStringLiteral("CTeRecepcaoGTVe");
        operacao = QStringLiteral("/cteRecepcaoGTVe");
        break;
    }
    Servico = ObterUrlWsdl() + nome;
    SoapAction = Servico + operacao;
}

// Needs VersaoServico from DefinirURL and Sincrono as InicializarServico left it. Only the plain
// asynchronous CT-e travels in an enviCTe envelope; the other forms send the bare document.
void TCTeRecepcao::DefinirDadosMsg() {
    const TConfiguracoesCTe& c = ConfiguracoesCTe();
    const TModeloCTe modelo = modeloDaExecucao();
    const int quantos = m_conhecimentos.Count();
    const bool lote = modelo == TModeloCTe::moCTe && !Sincrono;
    if (!lote && quantos > 1) {
        // Indexed by the numeric value of the model, so the entries must keep the order of the
        // TModeloCTe enumerators.
        static const char* const nomes[] = {"CT-e", "GTV-e", "CT-e OS", "CT-e Simplificado"};
        const QString nome = QString::fromLatin1(nomes[int(modelo)]);
        // The first arg fills both places of %1 and the second fills %2: three CT-e give a maximum
        // of 1 CT-e and a current quantity of 3.
        LancarErro(QStringLiteral(
                       "ERRO: Conjunto de %1 transmitidos (máximo de 1 %1) excedido. Quantidade atual: %2")
                       .arg(nome)
                       .arg(quantos));
    }
    QString documentos;
    for (const auto& d : m_conhecimentos) {
        documentos += dfe::DocumentoEnviado(*d);
        if (!lote)
            break;
    }
    if (lote) {
        // The envelope is joined as text around the documents, without parsing and writing them
        // again, since a change inside signed content would invalidate its signature.
        DadosMsg = (QStringLiteral("<enviCTe xmlns=\"") + kNs + QStringLiteral("\" versao=\"") +
                    VersaoServico + QStringLiteral("\"><idLote>") + Lote.trimmed() +
                    QStringLiteral("</idLote>") + documentos + QStringLiteral("</enviCTe>"))
                       .toUtf8();
    } else {
        // A synchronous CT-e and a GTV-e go as gzip in Base64 at any version, CT-e OS and the
        // simplified one from 4.00 on. A CT-e OS at 3.00 is therefore sent as plain XML.
        const bool compactar = modelo == TModeloCTe::moCTe || modelo == TModeloCTe::moGTVe ||
                               c.Geral().VersaoDF() >= TVersaoCTe::ve400;
        DadosMsg = compactar ? CompactarGzip(documentos.toUtf8()).toBase64() : documentos.toUtf8();
    }
    // Checked after compression, so the size measured is that of the data as it will be sent.
    ConferirTamanhoDadosMsg();
    // A receipt left from an earlier sending would otherwise name the files of this one, as
    // GerarPrefixoArquivo prefers Recibo to Lote.
    Recibo.clear();
}

QByteArray TCTeRecepcao::ExtrairResposta() {
    // One list of result elements serves the various operations of DefinirServicoEAction; an
    // operation answering under another name needs an entry here.
    return ConteudoDecodificado(
               RetornoWS, {QStringLiteral("cteRecepcaoLoteResult"), QStringLiteral("cteRecepcaoOSResult"),
                           QStringLiteral("cteOSRecepcaoResult"), QStringLiteral("cteRecepcaoOSCTResult"),
                           QStringLiteral("cteRecepcaoSincResult"), QStringLiteral("CTeRecepcaoGTVeResult"),
                           QStringLiteral("cteRecepcaoSimpResult"), QStringLiteral("cteRecepcaoResult"),
                           QStringLiteral("cteResultMsg")})
        .trimmed();
}

bool TCTeRecepcao::TratarResposta() {
    const TModeloCTe modelo = modeloDaExecucao();
    // The batch answer is only an acknowledgement: 103 means it was received, and the fate of its
    // documents is learnt later by querying Recibo.
    if (modelo == TModeloCTe::moCTe && !Sincrono) {
        if (const TMcXmlNode* lida = RespostaLida())
            m_retLote->Ler(*lida);
        versao = m_retLote->versao;
        tpAmb = m_retLote->tpAmb;
        verAplic = m_retLote->verAplic;
        cStat = m_retLote->cStat;
        cUF = m_retLote->cUF;
        xMotivo = m_retLote->xMotivo;
        Msg = xMotivo;
        dhRecbto = m_retLote->infRec.dhRecbto;
        TMed = m_retLote->infRec.tMed;
        Recibo = m_retLote->infRec.nRec.trimmed();
        return cStat == 103;
    }

    // Rebuilt for each answer, with the version settled by DefinirURL, so that an unreadable
    // answer does not show the protocol of the previous one.
    m_retSinc = std::make_unique<TRetConsSitCTe>(VersaoServico);
    // One reader takes every synchronous answer, whatever its root, from the tree its schema checked.
    if (const TMcXmlNode* lida = RespostaLida())
        m_retSinc->Ler(*lida);
    const TRetConsSitCTe& r = *m_retSinc;
    versao = r.versao;
    tpAmb = r.tpAmb;
    verAplic = r.verAplic;
    cUF = r.cUF;
    if (modelo == TModeloCTe::moCTe)
        dhRecbto = r.protCTe.dhRecbto;
    // The protocol speaks before the answer around it: an outer 104 with a protocol of 100 gives
    // 100, while a rejection without a protocol (0) keeps the outer code. The reason below follows
    // the same preference, decided by its own text being empty.
    cStat = r.protCTe.cStat > 0 ? r.protCTe.cStat : r.cStat;
    xMotivo = !r.protCTe.xMotivo.isEmpty() ? r.protCTe.xMotivo : r.xMotivo;
    Msg = xMotivo;
    // Judged on the protocol's status, not on cStat, which may have fallen back to the outer code.
    // With no documents loaded a processed status still returns true, but nothing is attached.
    const bool ok = TMcCTe::CStatProcessado(r.protCTe.cStat);
    if (ok && m_conhecimentos.Count() > 0) {
        // One document goes alone: a protocol of another key is refused against it, never dropped.
        Conhecimento* doc = DocumentoDaChave(r.protCTe.chDFe);
        GravarProtocolo(*this, doc ? *doc : m_conhecimentos.Items(0), r.protCTe, r.XMLprotCTe,
                        r.protCTe.tpAmb, r.verAplic);
        // Reached only when GravarProtocolo did not throw, so a protocol refused by an exception
        // is not reported as this service's own.
        Protocolo = r.protCTe.nProt;
    }
    return ok;
}

QString TCTeRecepcao::GerarMsgLog() {
    const QString ambiente = TpAmbToStr(tpAmb);
    // Must use the same condition as TratarResposta, which fills m_retLote for a batch and
    // m_retSinc otherwise; the wrong reader would log empty values.
    if (modeloDaExecucao() == TModeloCTe::moCTe && !Sincrono)
        return LinhaLog(QStringLiteral("Versão Layout"), m_retLote->versao) +
               LinhaLog(QStringLiteral("Ambiente"), ambiente) +
               LinhaLog(QStringLiteral("Versão Aplicativo"), m_retLote->verAplic) +
               LinhaLog(QStringLiteral("Status Código"), QString::number(m_retLote->cStat)) +
               LinhaLog(QStringLiteral("Status Descrição"), m_retLote->xMotivo) +
               LinhaLog(QStringLiteral("UF"), CUFtoUF(m_retLote->cUF)) +
               LinhaLog(QStringLiteral("Recibo"), m_retLote->infRec.nRec) +
               LinhaLog(QStringLiteral("Recebimento"),
                        DataHoraDaResposta(m_retLote->infRec.dhRecbto, "dhRecbto")) +
               LinhaLog(QStringLiteral("Tempo Médio"), QString::number(m_retLote->infRec.tMed));
    return LinhaLog(QStringLiteral("Versão Layout"), versao) +
           LinhaLog(QStringLiteral("Ambiente"), ambiente) +
           LinhaLog(QStringLiteral("Versão Aplicativo"), verAplic) +
           // The protocol's status is the CT-e's; the other models log the answer's own.
           LinhaLog(QStringLiteral("Status Código"),
                    QString::number(modeloDaExecucao() == TModeloCTe::moCTe ? cStat : m_retSinc->cStat)) +
           LinhaLog(QStringLiteral("Status Descrição"),
                    modeloDaExecucao() == TModeloCTe::moCTe ? xMotivo : m_retSinc->xMotivo) +
           LinhaLog(QStringLiteral("UF"), CUFtoUF(cUF)) +
           LinhaLog(QStringLiteral("dhRecbto"), DataHoraDaResposta(m_retSinc->protCTe.dhRecbto, "dhRecbto")) +
           // The synchronous answer carries the key in its protocol.
           LinhaLog(QStringLiteral("chCTe"),
                    m_retSinc->chCTe.isEmpty() ? m_retSinc->protCTe.chDFe : m_retSinc->chCTe);
}

QString TCTeRecepcao::GerarPrefixoArquivo() {
    // A batch is filed under its lot number and ArqResp keeps the value given by Clear.
    if (modeloDaExecucao() != TModeloCTe::moCTeOS && !Sincrono)
        return Lote.trimmed();
    if (!Recibo.isEmpty()) {
        // The method also changes ArqResp, so calling it is not free of effects. A synchronous
        // sending has an empty Recibo after DefinirDadosMsg and ends up with the lot number and
        // pro-lot.
        ArqResp = QStringLiteral("pro-rec");
        return Recibo;
    }
    ArqResp = QStringLiteral("pro-lot");
    return Lote.trimmed();
}

// ------------------------------------------------------------------------------------ receipt queries

TCTeReciboBase::TCTeReciboBase(TMcCTe& owner, TConhecimentos& conhecimentos)
    : TCTeRetRecepcaoLote(owner), TCTeServicoDocumentos(conhecimentos),
      m_ret(std::make_unique<TRetConsReciDFe>(QStringLiteral("CTe"))) {}

TCTeReciboBase::~TCTeReciboBase() = default;

// Recibo is not reset here, being what the query asks about. The constructors of both derived
// services reach this through their own Clear.
void TCTeReciboBase::Clear() {
    TCTeWebService::Clear();
    Layout = TLayOutCTe::LayCTeRetRecepcao;
    ArqEnv = QStringLiteral("ped-rec");
    ArqResp = QStringLiteral("pro-rec");
    versao.clear();
    verAplic.clear();
    xMotivo.clear();
    xMsg.clear();
    cStat = 0;
    cMsg = 0;
    tpAmb = ConfiguracoesCTe().WebServices().Ambiente();
    cUF = ConfiguracoesCTe().WebServices().UFCodigo();
    m_ret = std::make_unique<TRetConsReciDFe>(QStringLiteral("CTe"));
}

void TCTeReciboBase::InicializarServico() {
    // The same rule as for the sending, so that the receipt is queried at the layout version of
    // the loaded documents.
    VersaoDF = VersaoDaExecucao(ConfiguracoesCTe());
    TCTeWebService::InicializarServico();
}

void TCTeReciboBase::DefinirServicoEAction() {
    Servico = ObterUrlWsdl() + QStringLiteral("CteRetRecepcao");
    SoapAction = Servico + QStringLiteral("/cteRetRecepcao");
}

void TCTeReciboBase::DefinirURL() {
    Layout = TLayOutCTe::LayCTeRetRecepcao;
    DefinirCabecalhoPorVersao();
    // Shares the lookup of the sending: with the same documents and settings, the query goes to
    // the state or contingency that took the batch.
    definirEnderecoDoEnvio(*this, m_conhecimentos, Layout, VersaoDF, URL, VersaoServico);
}

void TCTeReciboBase::DefinirDadosMsg() {
    // VersaoServico has to be filled by DefinirURL before this runs.
    TConsReciDFe cons(VersaoServico, QStringLiteral("xmlns=\"") + kNs + u'"', QStringLiteral("CTe"));
    cons.tpAmb = AmbienteDoPedido();
    cons.nRec = Recibo;
    ConfigurarOpcoesGerador(cons.Gerador.Opcoes);
    cons.GerarXML();
    DadosMsg = cons.Gerador.ArquivoFormatoXML.toUtf8();
}

QByteArray TCTeReciboBase::ExtrairResposta() {
    return ConteudoDecodificado(RetornoWS,
                                {QStringLiteral("cteRetRecepcaoResult"), QStringLiteral("cteResultMsg")});
}

// Copies only what concerns the batch as a whole and returns its status. The protocols of the
// documents stay in m_ret, where TratarRespostaFinal picks them up.
int TCTeReciboBase::LerResposta() {
    if (const TMcXmlNode* lida = RespostaLida())
        m_ret->Ler(*lida);
    versao = m_ret->versao;
    tpAmb = m_ret->tpAmb;
    verAplic = m_ret->verAplic;
    cStat = m_ret->cStat;
    xMotivo = m_ret->xMotivo;
    cUF = m_ret->cUF;
    cMsg = m_ret->cMsg;
    xMsg = m_ret->xMsg;
    Msg = xMotivo;
    return cStat;
}

QString TCTeReciboBase::GerarMsgLog() {
    return LinhaLog(QStringLiteral("Versão Layout"), versao) +
           LinhaLog(QStringLiteral("Ambiente"), TpAmbToStr(tpAmb)) +
           LinhaLog(QStringLiteral("Versão Aplicativo"), verAplic) +
           LinhaLog(QStringLiteral("Recibo"), Recibo) +
           LinhaLog(QStringLiteral("Status Código"), QString::number(cStat)) +
           LinhaLog(QStringLiteral("Status Descrição"), xMotivo) +
           LinhaLog(QStringLiteral("UF"), CUFtoUF(cUF));
}

// ------------------------------------------------------------------------------------ receipt polling

TCTeRetRecepcao::TCTeRetRecepcao(TMcCTe& owner, TConhecimentos& conhecimentos)
    : TCTeReciboBase(owner, conhecimentos) {
    TCTeRetRecepcao::Clear();
}

void TCTeRetRecepcao::Clear() {
    // The protocols of the previous answer are forgotten by every loaded document of their key.
    for (int i = 0; i < m_ret->ProtDFe.Count(); ++i) {
        const QString& chave = m_ret->ProtDFe.GetItem(i)->chDFe;
        for (const auto& doc : m_conhecimentos) {
            // The search goes on after a match, so two loaded documents with the same key are both
            // reset.
            if (!util::MesmaChave(util::ChaveDoId(doc->CTe().infCTe.Id), chave))
                continue;
            TProcCTe& proc = doc->CTe().procCTe;
            proc.verAplic.clear();
            proc.chCTe.clear();
            proc.dhRecbto = 0;
            proc.nProt.clear();
            proc.digVal.clear();
            proc.cStat = 0;
            proc.xMotivo.clear();
        }
    }
    TCTeReciboBase::Clear();
    Status = TStatusCTe::stcRetRecepcao;
    Protocolo.clear();
    ChaveCTe.clear();
}

bool TCTeRetRecepcao::Executar() {
    const TConfiguracoesCTe& c = ConfiguracoesCTe();
    CTe().SetStatus(TStatusCTe::stcRetRecepcao);
    try {
        int consultas = 0;
        // The interval has a floor of 1000: a configured 200 becomes 1000, while 5000 stays.
        ExecutarConsultas(c.WebServices().AguardarConsultaRet(), c.WebServices().Tentativas(),
                          std::max(1000, c.WebServices().IntervaloTentativas()), consultas);
    } catch (...) {
        // The component goes back to idle on failure too, before the exception moves on to the
        // caller.
        CTe().SetStatus(TStatusCTe::stcOcioso);
        throw;
    }
    CTe().SetStatus(TStatusCTe::stcOcioso);
    // 104 says the batch was processed. Another status, such as 105 for a batch still in process,
    // returns false and leaves the documents as they are.
    return cStat == 104 ? TratarRespostaFinal() : false;
}

bool TCTeRetRecepcao::TratarRespostaFinal() {
    if (m_ret->ProtDFe.Count() > 0) {
        // The reason of the first protocol replaces that of the batch, which would only say that
        // processing ended.
        xMotivo = m_ret->ProtDFe.GetItem(0)->xMotivo;
        Msg = xMotivo;
    }
    // Pairs the protocols with the loaded documents by key and attaches them, collecting refusals
    // instead of stopping at the first, so one bad protocol does not keep the others from being
    // attached.
    const QStringList recusas = AnexarProtocolosDoLote(
        m_ret->ProtDFe, [](const TProtDFeCollectionItem& p) { return p.chDFe; },
        [this](const QString& chave) { return DocumentoDaChave(chave); },
        [this](Conhecimento& doc, const TProtDFeCollectionItem& p) {
            // GravarProtocolo takes a TProcDFe, so the batch item is copied field by field; a
            // field added to the protocol has to be copied here as well.
            TProcDFe prot(VersaoServico, {}, QStringLiteral("cteProc"), QStringLiteral("CTe"));
            prot.chDFe = p.chDFe;
            prot.tpAmb = p.tpAmb;
            prot.dhRecbto = p.dhRecbto;
            prot.dhRecbtoOffset = p.dhRecbtoOffset;
            prot.nProt = p.nProt;
            prot.digVal = p.digVal;
            prot.cStat = p.cStat;
            prot.xMotivo = p.xMotivo;
            GravarProtocolo(*this, doc, prot, p.XMLprotDFe, p.tpAmb, p.verAplic);
        },
        QStringLiteral("nenhum documento"));
    // The documents whose protocols were taken keep them; the others are reported.
    if (!recusas.isEmpty())
        throw EMcCTeException(recusas.join(QStringLiteral("\r\n")));
    // Looks at the whole list, including documents this answer said nothing about. One confirmed
    // document is enough for true, so a caller must read Msg to learn of the others.
    bool algum = false;
    QString naoConfirmados;
    for (const auto& d : m_conhecimentos) {
        if (d->Confirmado())
            algum = true;
        else
            naoConfirmados += QString::number(d->CTe().ide.nCT) + QStringLiteral("->") +
                              QString::number(d->cStat()) + u'-' + d->Msg() + QStringLiteral("\r\n");
    }
    // Replaces the reason set above with one line per unconfirmed document: number 15 with status
    // 204 and message X reads 15->204-X.
    if (!naoConfirmados.isEmpty())
        Msg = QStringLiteral("Conhecimento(s) não confirmados:\r\n") + naoConfirmados;
    if (m_ret->ProtDFe.Count() > 0) {
        const TProtDFeCollectionItem& p = *m_ret->ProtDFe.GetItem(0);
        ChaveCTe = p.chDFe;
        Protocolo = p.nProt;
        // Overwrites the 104 of the batch, which Executar has already tested by now. With several
        // documents, key, protocol and status describe the first protocol only.
        cStat = p.cStat;
    }
    return algum;
}

QString TCTeRetRecepcao::GerarMsgLog() {
    return TCTeReciboBase::GerarMsgLog() + LinhaLog(QStringLiteral("cMsg"), QString::number(cMsg)) +
           LinhaLog(QStringLiteral("xMsg"), xMsg);
}

// ------------------------------------------------------------------------------------- receipt query

TCTeRecibo::TCTeRecibo(TMcCTe& owner, TConhecimentos& conhecimentos) : TCTeReciboBase(owner, conhecimentos) {
    TCTeRecibo::Clear();
}

void TCTeRecibo::Clear() {
    TCTeReciboBase::Clear();
    // Set after the base Clear, so nothing done there can override it. Unlike
    // TCTeRetRecepcao::Clear, this one leaves the protocols of the loaded documents alone.
    Status = TStatusCTe::stcRecibo;
}

} // namespace cte
