/*
 * Sends a batch of notes for authorisation and fetches the outcome, either from the answer itself
 * or by querying its receipt, once or repeatedly until the batch leaves processing. The batch base
 * takes version, model and state from the first note, picks the service address by them, and
 * matches protocols to notes by access key. A synchronous send attaches the protocol at once; an
 * asynchronous one yields only a receipt number, which the receipt services need in Recibo before
 * they run. Attaching joins the signed note and its protocol into the processed document, stores
 * it in the note and saves it as the settings ask.
 */
#include "nfe/services/McNFeRecepcao.h"

#include "dfe/conversao/mcnConversao.h"
#include "dfe/distribuicao/McDFeDistribuicao.h"
#include "dfe/integrador/McIntegrador.h"
#include "dfe/mensagens/McDFeAnexarProtocolo.h"
#include "dfe/xml/McXmlMensagem.h"
#include "nfe/model/McNFeXmlWriter.h"
#include "nfe/services/McNFeServicosComum.h"
#include "platform/core/DateTime.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/util/ChaveAcesso.h"

#include <QFile>

namespace nfe {

using dfe::xml::TMensagemXml;
using servicos::kAtributoNs;
using servicos::kQuebra;
using servicos::ufDe;
using servicos::versaoTexto;

// ------------------------------------------------------------------------------------ batch services

void TNFeLoteWebService::InicializarServico() {
    // A batch goes out under one layout version, that of its first note; the configured version
    // serves only when there are no notes. VersaoDF is set before the base initialisation and
    // decides the header element after it.
    if (m_notas.Count() > 0) {
        bool ok = false;
        VersaoDF = DoubleToVersaoDF(ok, m_notas[0].NFe().infNFe.versao);
    } else {
        VersaoDF = ConfiguracoesNFe().Geral().VersaoDF();
    }
    TNFeWebService::InicializarServico();
    // Messages of 4.00 have no header element, so it is blanked; other versions take back the name
    // kept in CabecalhoAnterior.
    ElementoCabecalho = VersaoDF == TpcnVersaoDF::ve400 ? QString() : CabecalhoAnterior;
}

void TNFeLoteWebService::DefinirURL() {
    TConfiguracoesNFe& c = ConfiguracoesNFe();
    // The settings are the fallback for an empty list, as when a receipt is queried without its
    // notes; with notes present, the first one's own model and state choose the service.
    TpcnModeloDF modelo = c.Geral().ModeloDF();
    int cUF = c.WebServices().UFCodigo();
    if (m_notas.Count() > 0) {
        const TNFe& n = m_notas[0].NFe();
        modelo = n.Ide.mod == 65 ? TpcnModeloDF::moNFCe : TpcnModeloDF::moNFe;
        cUF = n.Ide.cUF;
        // Stops before the address is looked up: a test note must not reach the production
        // service, nor the reverse.
        if (n.Ide.tpAmb != c.WebServices().Ambiente())
            throw EMcNFeException(
                QStringLiteral("Ambiente do XML (tpAmb) é diferente do configurado no Componente "
                               "(Configuracoes.WebServices.Ambiente)"));
    }
    // Needed before the lookup below, which finds the service by this layout.
    Layout = LayoutDoLote(NFe().UsaLayoutAutorizacao(VersaoDF, modelo, cUF));
    VersaoServico.clear();
    double versao = 0;
    // The version, address, service and action are filled in by the call. The version belongs to
    // the service and may differ from the note's; it becomes VersaoServico, which the messages are
    // written with.
    NFe().ObterServicoDoLayout(Layout, modelo, ufDe(cUF), versao, URL, Servico, SoapAction);
    VersaoServico = versaoTexto(versao);
}

// Gives the first note with the key, or null when there is none. The pointer still belongs to the
// list.
NotaFiscal* TNFeLoteWebService::NotaDaChave(const QString& chave) const {
    for (const auto& n : m_notas)
        if (util::MesmaChave(util::ChaveDoId(n->NFe().infNFe.ID), chave))
            return n.get();
    return nullptr;
}

// Hands the shared ::AnexarProtocolo three steps as callbacks: build the processed document, store
// it in the note, save it to disk. They capture this call's arguments by reference, so passos must
// not be kept beyond it.
void TNFeLoteWebService::AnexarProtocolo(NotaFiscal& nota, const TProtocoloNota& p) {
    TConfiguracoesNFe& c = ConfiguracoesNFe();
    TDFePassosAnexo passos;
    passos.componente = &NFe();
    passos.documentoValidado = nota.DocumentoValidado();
    // Set only for an authorised status: a refused note gets its protocol fields but no processed
    // document.
    if (TMcNFe::StatusAutorizado(p.cStat))
        passos.montarProcessado = [&] {
            TProcNFe montador;
            // Around the very note that was validated and sent; a note no validation stands for (a
            // receipt polled later) as it stands.
            QString assinado = dfe::ElementoValidado(nota.DocumentoValidado());
            if (assinado.isEmpty())
                assinado = dfe::ElementoValidado(nota.XMLAssinado());
            montador.XML_NFe = assinado;
            montador.XML_Prot = p.XMLprot;
            montador.Versao = VersaoServico;
            // An empty text reports that the document could not be built; the storing step then
            // leaves the note's texts as they are.
            return montador.GerarXML() ? montador.Gerador.ArquivoFormatoXML : QString();
        };
    passos.gravar = [&](const QString& processado) {
        // Kept even when no processed document was built, so the protocol's XML is not lost with
        // it.
        nota.NFe().procNFe.XML_Prot = p.XMLprot;
        // Built around XMLAssinado, which is signed (it signs an unsigned note first).
        if (!processado.isEmpty()) {
            nota.SetXMLProcessado(processado);
            // Comes after the processed document was built around the validated text; released any
            // earlier, that text would have to be taken from XMLAssinado instead.
            nota.LiberarDocumentoValidado();
        }
    };
    passos.salvar = [&] {
        // With SalvarApenasNFeProcessadas on, a note whose protocol does not authorise it is not
        // written.
        if (!c.Arquivos().Salvar() || (c.Arquivos().SalvarApenasNFeProcessadas() && !nota.Processada()))
            return;
        // A file the note already has is updated in place. If its path is not the standard one, a
        // second copy goes to the standard place: a note loaded from another folder ends up in
        // both, and NomeArq then points to the standard one.
        if (!nota.NomeArq.isEmpty() && QFile::exists(nota.NomeArq))
            NFe().SalvarArquivoXml(nota.NomeArq, nota.XMLOriginal().toUtf8(), {}, true);
        if (nota.NomeArquivoCompleto() != nota.NomeArq)
            nota.SalvarXml();
    };
    // Copied into the fields the shared step takes for its document types. The leading :: below
    // picks the free function, which this method's own name would otherwise hide. ValidarDigest
    // decides whether the protocol's digest is checked or left alone.
    dfe::TCamposProtocolo campos;
    campos.tpAmb = p.tpAmb;
    campos.verAplic = p.verAplic;
    campos.chDFe = p.chNFe;
    campos.dhRecbto = p.dhRecbto;
    campos.dhRecbtoOffset = p.dhRecbtoOffset;
    campos.nProt = p.nProt;
    campos.digVal = p.digVal;
    campos.cStat = p.cStat;
    campos.xMotivo = p.xMotivo;
    campos.cMsg = p.cMsg;
    campos.xMsg = p.xMsg;
    ::AnexarProtocolo(nota, campos, nota.NFe().procNFe, &TProcNFe::chNFe, TMcNFe::CodigosStatus(),
                      c.Geral().ValidarDigest() ? TDFeDigest::Exato : TDFeDigest::NaoConferir, passos);
}

// Protocols are matched to notes through NotaDaChave. The refusals come back as one list and are
// thrown together, one per line, after the batch has been gone through, so the caller sees them
// all at once.
void TNFeLoteWebService::AnexarProtocolos(const std::vector<TProtocoloNota>& protocolos) {
    const QStringList recusas = AnexarProtocolosDoLote(
        protocolos, [](const TProtocoloNota& p) { return p.chNFe; },
        [this](const QString& chave) { return NotaDaChave(chave); },
        [this](NotaFiscal& nota, const TProtocoloNota& p) { AnexarProtocolo(nota, p); },
        QStringLiteral("nenhuma nota"));
    if (!recusas.isEmpty())
        throw EMcNFeException(recusas.join(kQuebra));
}

// -------------------------------------------------------------------------------------------- sending

TNFeRecepcao::TNFeRecepcao(TMcNFe& owner, TNotasFiscais& notas) : TNFeLoteWebService(owner, notas) {
    // Named with its class because a constructor does not dispatch to a derived class's override.
    TNFeRecepcao::Clear();
}

TNFeRecepcao::~TNFeRecepcao() = default;

void TNFeRecepcao::Clear() {
    // Runs first, so that the status, layout and file names set below are the ones that remain.
    TNFeWebService::Clear();
    Status = TStatusNFe::stNFeRecepcao;
    Layout = TLayOut::LayNfeRecepcao;
    ArqEnv = QStringLiteral("env-lot");
    ArqResp = QStringLiteral("rec");
    versao.clear();
    verAplic.clear();
    cStat = 0;
    xMotivo.clear();
    dhRecbto = 0;
    tMed = 0;
    Recibo.clear();
    Protocolo.clear();
    tpAmb = ConfiguracoesNFe().WebServices().Ambiente();
    cUF = ConfiguracoesNFe().WebServices().UFCodigo();
    // Recreated, not just emptied, so nothing of an earlier answer can be read from it;
    // GerarMsgLog and chaveSincrona do read it.
    RetornoSincrono = std::make_unique<TRetConsSitNFe>(VersaoServico);
    Retorno = std::make_unique<TretEnvDFe>();
}

// The limits are checked before the rest of the initialisation. An NFC-e is forced to synchronous
// and goes alone; for NF-e, 50 notes pass and 51 are refused. The model tested is the configured
// one, not the notes' own.
void TNFeRecepcao::InicializarServico() {
    if (ConfiguracoesNFe().Geral().ModeloDF() == TpcnModeloDF::moNFCe) {
        Sincrono = true;
        if (m_notas.Count() > 1)
            NFe().LancarErro(
                QStringLiteral("ERRO: Conjunto de NFC-e transmitidas (máximo de 1 NFC-e) excedido. "
                               "Quantidade atual: ") +
                QString::number(m_notas.Count()));
    } else if (m_notas.Count() > 50) {
        NFe().LancarErro(
            QStringLiteral(
                "ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: ") +
            QString::number(m_notas.Count()));
    }
    TNFeLoteWebService::InicializarServico();
}

// Older layouts have fixed names that overwrite what the address lookup gave. From 4.00 the
// looked-up names are kept and only blank ones are filled in.
void TNFeRecepcao::DefinirServicoEAction() {
    if (Layout == TLayOut::LayNfeRecepcao) {
        Servico = ObterUrlWsdl() + QStringLiteral("NfeRecepcao2");
        SoapAction = Servico;
    } else if (VersaoDF < TpcnVersaoDF::ve400) {
        Servico = ObterUrlWsdl() + QStringLiteral("NfeAutorizacao");
        SoapAction = Servico;
    } else {
        if (Servico.isEmpty())
            Servico = ObterUrlWsdl() + QStringLiteral("NFeAutorizacao4");
        if (SoapAction.isEmpty())
            SoapAction = Servico + QStringLiteral("/nfeAutorizacaoLote");
    }
    // Must follow the choice of action, since it extends it. Before 4.00 "NfeAutorizacao" becomes
    // "NfeAutorizacaoLoteZip"; in 4.00 "nfeAutorizacaoLote" becomes "nfeAutorizacaoLoteZIP". The
    // body element changes name too, which tells the service to decompress.
    if (Zipado) {
        SoapAction += VersaoDF == TpcnVersaoDF::ve400 ? QStringLiteral("ZIP") : QStringLiteral("LoteZip");
        ElementoCorpo = QStringLiteral("nfeDadosMsgZip");
    } else {
        ElementoCorpo = QStringLiteral("nfeDadosMsg");
    }
}

void TNFeRecepcao::DefinirDadosIntegrador() {
    TNFeWebService::DefinirDadosIntegrador();
    TMcIntegrador* integrador = NFe().Integrador();
    // Without an integrator, or without a note to describe, the parameters set by the base are
    // enough.
    if (!integrador || m_notas.Count() == 0)
        return;
    const TNFe& n = m_notas[0].NFe();
    integrador->SetParametro(QStringLiteral("versaoDados"), versaoTexto(n.infNFe.versao));
    integrador->SetParametro(QStringLiteral("NumeroNFCe"), util::TextoId(n.infNFe.ID));
    // Digits alone, from year to second: 5 March 2024 at 14:07:09 is "20240305140709".
    integrador->SetParametro(QStringLiteral("DataHoraNFCeGerado"),
                             DateTimeToQDateTime(n.Ide.dEmi).toString(QStringLiteral("yyyyMMddhhmmss")));
    integrador->SetParametro(QStringLiteral("ValorNFCe"),
                             QString::number(n.Total.ICMSTot.vNF.toDouble(), 'f', 2));
    // The second argument is true when the configured environment code is 2.
    integrador->SetNomeMetodo(QStringLiteral("NfeAutorizacaoLote12"),
                              ConfiguracoesNFe().WebServices().AmbienteCodigo() == 2);
}

void TNFeRecepcao::DefinirDadosMsg() {
    // Stays empty when neither layout, model nor version calls for indSinc, and the element is
    // then left out instead of being sent as 0.
    QString indSinc;
    if (Layout == TLayOut::LayNfeAutorizacao ||
        ConfiguracoesNFe().Geral().ModeloDF() == TpcnModeloDF::moNFCe || VersaoDF >= TpcnVersaoDF::ve310)
        indSinc = Sincrono ? QStringLiteral("1") : QStringLiteral("0");
    TMensagemXml m;
    // The schema fixes the order: idLote, then indSinc, then the notes.
    m.Abrir("enviNFe")
        .AtributosProntos(kAtributoNs)
        .Atributo("versao", VersaoServico)
        .Elemento("idLote", Lote);
    if (!indSinc.isEmpty())
        m.Elemento("indSinc", indSinc);
    // Each note goes in as its validation passed it.
    for (const auto& n : m_notas)
        m.Fragmento(dfe::DocumentoEnviado(*n));
    QByteArray dados = m.Texto().toUtf8();
    // The compressed batch is a document by itself, so it gets its own XML declaration. Gzip
    // output is binary, hence base64 before it can travel as text inside the envelope.
    if (Zipado)
        dados = CompactarGzip("<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + dados).toBase64();
    DadosMsg = dados;
    // Measured after compression, so the limit applies to the bytes that are really sent.
    ConferirTamanhoDadosMsg(512000);
    // A receipt left from an earlier batch would otherwise be taken for this one's, for instance
    // by whoever polls it next.
    Recibo.clear();
}

// Sincrono is only a wish: an NF-e below 3.10 is answered with a receipt whatever it says. The
// handling of the answer, the file prefix and the log ask here, so they agree on which kind of
// answer they hold.
bool TNFeRecepcao::sincronoDeFato() const {
    return Sincrono &&
           (ConfiguracoesNFe().Geral().ModeloDF() == TpcnModeloDF::moNFCe || VersaoDF >= TpcnVersaoDF::ve310);
}

// The result element is named differently by service version and by plain or zipped call; the
// listed names cover these forms.
QByteArray TNFeRecepcao::ExtrairResposta() {
    return ConteudoDecodificado(
        RetornoWS, {QStringLiteral("nfeAutorizacaoLoteResult"), QStringLiteral("nfeAutorizacaoResult"),
                    QStringLiteral("nfeAutorizacaoLoteZipResult"), QStringLiteral("nfeResultMsg"),
                    QStringLiteral("nfeResultMsgZip"), QStringLiteral("nfeRecepcaoLote2Result")});
}

bool TNFeRecepcao::TratarResposta() {
    // An asynchronous answer only acknowledges the batch: 103 means received, and the receipt
    // number is what matters. No note is authorised yet and no protocol is attached on this path.
    if (!sincronoDeFato()) {
        // A new object for each answer: if there is nothing to read, the fields below take its
        // initial values and not those of the previous batch.
        Retorno = std::make_unique<TretEnvDFe>();
        if (const TMcXmlNode* lida = RespostaLida())
            Retorno->Ler(*lida);
        versao = Retorno->versao;
        tpAmb = Retorno->tpAmb;
        verAplic = Retorno->verAplic;
        cStat = Retorno->cStat;
        xMotivo = Retorno->xMotivo;
        cUF = Retorno->cUF;
        dhRecbto = Retorno->infRec.dhRecbto;
        tMed = Retorno->infRec.tMed;
        Recibo = Retorno->infRec.nRec;
        Msg = xMotivo;
        return cStat == 103;
    }

    RetornoSincrono = std::make_unique<TRetConsSitNFe>(VersaoServico);
    // One reader takes every synchronous answer, whatever its root, from the tree its schema checked.
    if (const TMcXmlNode* lida = RespostaLida())
        RetornoSincrono->Ler(*lida);
    const TRetConsSitNFe& r = *RetornoSincrono;
    versao = r.versao;
    tpAmb = r.tpAmb;
    verAplic = r.verAplic;
    dhRecbto = r.dhRecbto;
    cUF = r.cUF;
    Recibo = r.nRec;
    // The note's own status outranks the batch's. A batch processed (104) with an authorised note
    // (100) shows 100; an answer without a protocol shows the batch's code.
    cStat = r.protNFe.cStat > 0 ? r.protNFe.cStat : r.cStat;
    xMotivo = r.protNFe.xMotivo.isEmpty() ? r.xMotivo : r.protNFe.xMotivo;
    Msg = xMotivo;
    // Tells apart the stored answers: one that carried a receipt is filed as "pro-rec", one
    // without as "pro-lot".
    ArqResp = Recibo.trimmed().isEmpty() ? QStringLiteral("pro-lot") : QStringLiteral("pro-rec");
    // Answered "received, in processing" with a receipt: the note may yet be authorised, so this is no
    // failure; the front door goes on to poll the receipt.
    if (r.cStat == 103 && !Recibo.trimmed().isEmpty())
        return true;
    // Two levels must hold: the batch processed and the note's protocol of an accepted status. A
    // processed batch whose note was refused returns false, with the reason already in cStat and
    // xMotivo.
    const bool resultado = r.cStat == 104 && TMcNFe::StatusProtocoloValido(r.protNFe.cStat);
    if (!resultado)
        return false;
    Protocolo = r.protNFe.nProt;
    TProtocoloNota p;
    p.tpAmb = r.protNFe.tpAmb;
    // Taken from the answer's root; the other fields come from the protocol.
    p.verAplic = r.verAplic;
    p.chNFe = r.protNFe.chDFe;
    p.dhRecbto = r.protNFe.dhRecbto;
    p.dhRecbtoOffset = r.protNFe.dhRecbtoOffset;
    p.nProt = r.protNFe.nProt;
    p.digVal = r.protNFe.digVal;
    p.cStat = r.protNFe.cStat;
    p.xMotivo = r.protNFe.xMotivo;
    p.cMsg = r.protNFe.cMsg;
    p.xMsg = r.protNFe.xMsg;
    p.XMLprot = r.XMLprotNFe;
    // Throws when the protocol is refused or its key matches no loaded note, so true is returned
    // only after it was attached.
    AnexarProtocolos({p});
    return true;
}

// RetWS is empty until the answer arrives, so the request is filed under the batch number even in
// a synchronous send.
QString TNFeRecepcao::PrefixoArquivo() {
    // A synchronous answer is named after the receipt it carried.
    if (sincronoDeFato() && !RetWS.isEmpty() && !Recibo.trimmed().isEmpty())
        return Recibo.trimmed();
    return Lote;
}

QString TNFeRecepcao::chaveSincrona() const {
    // The synchronous answer carries the key in its protocol, not at its root.
    if (!RetornoSincrono)
        return {};
    return RetornoSincrono->chNFe.isEmpty() ? RetornoSincrono->protNFe.chDFe : RetornoSincrono->chNFe;
}

// Reports what each kind of answer is about: the protocol's status and the access key when
// synchronous, the receipt and mean time otherwise. The values go in through one arg call, so a
// percent sign in the authority's text is not taken for a placeholder.
QString TNFeRecepcao::GerarMsgLog() {
    if (sincronoDeFato()) {
        // The protocol's status: 0 and no text when the answer holds none (the batch's is in cStat).
        const int cStatProtocolo = RetornoSincrono ? RetornoSincrono->protNFe.cStat : 0;
        const QString xMotivoProtocolo = RetornoSincrono ? RetornoSincrono->protNFe.xMotivo : QString();
        return QStringLiteral(
                   "Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
                   "Status Descrição: %5 \r\nUF: %6 \r\ndhRecbto: %7 \r\nchNFe: %8 \r\n")
            .arg(versao, TpAmbToStr(tpAmb), verAplic, QString::number(cStatProtocolo), xMotivoProtocolo,
                 ufDe(cUF), DataHoraDaResposta(dhRecbto, "dhRecbto"), chaveSincrona());
    }
    return QStringLiteral(
               "Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
               "Status Descrição: %5 \r\nUF: %6 \r\nRecibo: %7 \r\nRecebimento: %8 \r\nTempo Médio: %9 \r\n")
        .arg(versao, TpAmbToStr(tpAmb), verAplic, QString::number(cStat), xMotivo, ufDe(cUF), Recibo,
             DataHoraDaResposta(dhRecbto, "dhRecbto"), QString::number(tMed));
}

// ---------------------------------------------------------------------------------------- receipt query

namespace {

QByteArray consultaRecibo(const QString& versao, TMcTipoAmbiente tpAmb, const QString& recibo) {
    TConsReciDFe cons(versao, kAtributoNs, QStringLiteral("NFe"));
    cons.tpAmb = tpAmb;
    cons.nRec = recibo;
    cons.GerarXML();
    return cons.Gerador.ArquivoFormatoXML.toUtf8();
}

// The polled counterpart of the copy made in TNFeRecepcao::TratarResposta, so both paths feed the
// same AnexarProtocolos. Here verAplic comes from the protocol itself.
TProtocoloNota protocoloDoItem(const TProtDFeCollectionItem& it) {
    TProtocoloNota p;
    p.tpAmb = it.tpAmb;
    p.verAplic = it.verAplic;
    p.chNFe = it.chDFe;
    p.dhRecbto = it.dhRecbto;
    p.dhRecbtoOffset = it.dhRecbtoOffset;
    p.nProt = it.nProt;
    p.digVal = it.digVal;
    p.cStat = it.cStat;
    p.xMotivo = it.xMotivo;
    p.cMsg = it.cMsg;
    p.xMsg = it.xMsg;
    p.XMLprot = it.XMLprotDFe;
    return p;
}

} // namespace

TNFeRecibo::TNFeRecibo(TMcNFe& owner, TNotasFiscais& notas) : TNFeLoteWebService(owner, notas) {
    TNFeRecibo::Clear();
}

TNFeRecibo::~TNFeRecibo() = default;

// The part of Clear both receipt services share. It leaves Retorno alone because
// TNFeRetRecepcao::Clear must still read the previous answer, and does not reset Recibo, which the
// caller provides.
void TNFeRecibo::Limpar(TStatusNFe status) {
    TNFeWebService::Clear();
    Status = status;
    Layout = TLayOut::LayNfeRetRecepcao;
    ArqEnv = QStringLiteral("ped-rec");
    ArqResp = QStringLiteral("pro-rec");
    versao.clear();
    verAplic.clear();
    cStat = 0;
    xMotivo.clear();
    xMsg.clear();
    cMsg = 0;
    tpAmb = ConfiguracoesNFe().WebServices().Ambiente();
    cUF = ConfiguracoesNFe().WebServices().UFCodigo();
}

void TNFeRecibo::Clear() {
    Limpar(TStatusNFe::stNFeRecibo);
    Retorno = std::make_unique<TRetConsReciDFe>(QStringLiteral("NFe"));
}

// Chosen as in TNFeRecepcao: fixed names before 4.00, looked-up names from then on, with only the
// blanks filled in.
void TNFeRecibo::DefinirServicoEAction() {
    if (Layout == TLayOut::LayNfeRetRecepcao) {
        Servico = ObterUrlWsdl() + QStringLiteral("NfeRetRecepcao2");
        SoapAction = Servico;
    } else if (VersaoDF < TpcnVersaoDF::ve400) {
        Servico = ObterUrlWsdl() + QStringLiteral("NfeRetAutorizacao");
        SoapAction = Servico;
    } else {
        if (Servico.isEmpty())
            Servico = ObterUrlWsdl() + QStringLiteral("NFeRetAutorizacao4");
        if (SoapAction.isEmpty())
            SoapAction = Servico + QStringLiteral("/nfeRetAutorizacaoLote");
    }
}

void TNFeRecibo::DefinirDadosIntegrador() {
    TNFeWebService::DefinirDadosIntegrador();
    if (TMcIntegrador* integrador = NFe().Integrador()) {
        // The version comes from the settings, so a receipt can be queried with no note loaded.
        integrador->SetParametro(QStringLiteral("versaoDados"),
                                 VersaoDFToStr(ConfiguracoesNFe().Geral().VersaoDF()));
        integrador->SetNomeMetodo(QStringLiteral("NfeRetAutorizacaoLote12"));
    }
}

void TNFeRecibo::DefinirDadosMsg() {
    // tpAmb starts as the configured environment, but LerResposta replaces it with the one each
    // answer states, and a repeated query goes out with that.
    DadosMsg = consultaRecibo(VersaoServico, tpAmb, Recibo);
}

QByteArray TNFeRecibo::ExtrairResposta() {
    return ConteudoDecodificado(
        RetornoWS, {QStringLiteral("nfeRetAutorizacaoResult"), QStringLiteral("nfeRetAutorizacaoLoteResult"),
                    QStringLiteral("nfeResultMsg"), QStringLiteral("nfeRetRecepcao2Result")});
}

// Copies the answer into the fields and returns its status without judging it: TNFeRecibo and
// TNFeRetRecepcao draw opposite conclusions from their TratarResposta. Without a readable answer
// the fields take the initial values of a new TRetConsReciDFe.
int TNFeRecibo::LerResposta() {
    Retorno = std::make_unique<TRetConsReciDFe>(QStringLiteral("NFe"));
    if (const TMcXmlNode* lida = RespostaLida())
        Retorno->Ler(*lida);
    versao = Retorno->versao;
    tpAmb = Retorno->tpAmb;
    verAplic = Retorno->verAplic;
    cStat = Retorno->cStat;
    cUF = Retorno->cUF;
    xMotivo = Retorno->xMotivo;
    cMsg = Retorno->cMsg;
    xMsg = Retorno->xMsg;
    Msg = xMotivo;
    return cStat;
}

// One query, successful only if the batch has been processed. It does not attach protocols to the
// notes; TNFeRetRecepcao does that.
bool TNFeRecibo::TratarResposta() {
    return LerResposta() == TMcNFe::CodigosStatus().LoteProcessado;
}

QString TNFeRecibo::GerarMsgLog() {
    return QStringLiteral(
               "Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nRecibo: %4 \r\nStatus "
               "Código: %5 \r\nStatus Descrição: %6 \r\nUF: %7 \r\n")
        .arg(versao, TpAmbToStr(tpAmb), verAplic, Recibo, QString::number(cStat), xMotivo, ufDe(cUF));
}

// ------------------------------------------------------------------------------------ receipt polling

TNFeRetRecepcao::TNFeRetRecepcao(TMcNFe& owner, TNotasFiscais& notas) : TNFeRecibo(owner, notas) {
    TNFeRetRecepcao::Clear();
}

TNFeRetRecepcao::~TNFeRetRecepcao() = default;

void TNFeRetRecepcao::Clear() {
    Limpar(TStatusNFe::stNFeRetRecepcao);
    // The protocol data the previous answer attached goes with it, from every note loaded with the
    // protocol's key (the same note may be loaded twice).
    if (Retorno)
        for (int i = 0; i < Retorno->ProtDFe.Count(); ++i) {
            const QString& chave = Retorno->ProtDFe.GetItem(i)->chDFe;
            for (const auto& n : m_notas) {
                if (!util::MesmaChave(util::ChaveDoId(n->NFe().infNFe.ID), chave))
                    continue;
                // Emptied so that a note does not still count as confirmed through an earlier
                // answer. The note's XML texts are left as they are.
                TProcNFe& p = n->NFe().procNFe;
                p.verAplic.clear();
                p.chNFe.clear();
                p.dhRecbto = 0;
                p.nProt.clear();
                p.digVal.clear();
                p.cStat = 0;
                p.xMotivo.clear();
                p.cMsg = 0;
                p.xMsg.clear();
            }
        }
    Retorno = std::make_unique<TRetConsReciDFe>(QStringLiteral("NFe"));
}

// Polls until the batch leaves processing or the attempts run out, then attaches the protocols.
// True needs a processed batch with at least one authorised note.
bool TNFeRetRecepcao::Executar() {
    TConfiguracoesNFe& c = ConfiguracoesNFe();
    NFe().SetStatus(TStatusNFe::stNFeRetRecepcao);
    Consultas = 0;
    bool resultado = false;
    try {
        // Zero or a negative setting means 5 attempts. The interval below is raised to at least
        // 1000, so a setting of 200 still waits 1000.
        const int tentativas = c.WebServices().Tentativas() <= 0 ? 5 : c.WebServices().Tentativas();
        ExecutarConsultas(c.WebServices().AguardarConsultaRet(), tentativas,
                          std::max(1000, c.WebServices().IntervaloTentativas()), Consultas);
        // The order matters: cStat is still the batch's status here, and conferirProtocolos
        // overwrites it with a note's. Protocols are not looked at while the batch is unprocessed.
        resultado = cStat == TMcNFe::CodigosStatus().LoteProcessado && conferirProtocolos();
    } catch (...) {
        // The component must not stay marked as busy after a failed query; the exception then goes
        // on unchanged.
        NFe().SetStatus(TStatusNFe::stNFeOcioso);
        throw;
    }
    NFe().SetStatus(TStatusNFe::stNFeOcioso);
    return resultado;
}

bool TNFeRetRecepcao::TratarResposta() {
    // True keeps polling: the batch is still being processed.
    return LerResposta() == TMcNFe::CodigosStatus().LoteEmProcessamento;
}

// Attaches the protocols and sums up the result. The single-value fields can show only one note,
// so they take the first protocol's data; the other notes are told through Msg.
bool TNFeRetRecepcao::conferirProtocolos() {
    const TProtDFeCollection& prots = Retorno->ProtDFe;
    if (prots.Count() > 0) {
        Msg = prots.GetItem(0)->xMotivo;
        xMotivo = Msg;
        ChaveNFe = prots.GetItem(0)->chDFe;
        Protocolo = prots.GetItem(0)->nProt;
    }
    std::vector<TProtocoloNota> protocolos;
    protocolos.reserve(size_t(prots.Count()));
    for (int i = 0; i < prots.Count(); ++i)
        protocolos.push_back(protocoloDoItem(*prots.GetItem(i)));
    // Refusals are thrown from here, in which case the summary below is not made and cStat keeps
    // the batch's status.
    AnexarProtocolos(protocolos);
    bool algumaConfirmada = false;
    QString naoConfirmadas;
    // Goes over the loaded notes, not the protocols, so a note the answer left out is reported
    // too. A note numbered 123 with status 539 is listed as "123->539-" and its reason.
    for (const auto& n : m_notas) {
        if (n->Confirmada())
            algumaConfirmada = true;
        else
            naoConfirmadas += QString::number(n->NFe().Ide.nNF) + QStringLiteral("->") +
                              QString::number(n->cStat()) + u'-' + n->xMotivo() + kQuebra;
    }
    if (!naoConfirmadas.isEmpty())
        Msg = QStringLiteral("Nota(s) não confirmadas:") + kQuebra + naoConfirmadas;
    // Left for last: from here cStat no longer tells that the batch was processed but what became
    // of its first note, 104 giving way to 100, for example.
    if (prots.Count() > 0)
        cStat = prots.GetItem(0)->cStat;
    // One authorised note is enough for true; the caller finds those that failed in Msg.
    return algumaConfirmada;
}

// Puts back the SSL type kept from before the call and the header name that initialisation blanks
// for 4.00, so the next service starts from the usual values. An empty saved name is not put back.
void TNFeRetRecepcao::FinalizarServico() {
    NFe().SSL().SetSSLType(SSLTypeAnterior);
    if (!CabecalhoAnterior.isEmpty())
        ElementoCabecalho = CabecalhoAnterior;
}

// The receipt shown is the one the answer states, not the one asked for in Recibo, and is blank
// when there is no answer object.
QString TNFeRetRecepcao::GerarMsgLog() {
    return QStringLiteral(
               "Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nRecibo: %4 \r\nStatus "
               "Código: %5 \r\nStatus Descrição: %6 \r\nUF: %7 \r\ncMsg: %8 \r\nxMsg: %9 \r\n")
        .arg(versao, TpAmbToStr(tpAmb), verAplic, Retorno ? Retorno->nRec : QString(), QString::number(cStat),
             xMotivo, ufDe(cUF), QString::number(cMsg), xMsg);
}

} // namespace nfe
