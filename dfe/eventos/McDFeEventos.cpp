/*
 * Builds and reads the XML of events: their Ids, the authority's answer, the stored procEvento
 * and, through TEventoUnico, the whole request of a family that sends one event at a time. What
 * differs between families comes from TFamiliaEvento (tags, namespace, sequence width, further
 * registration codes) and from GerarDetalhe. GerarXml makes the request; once it is signed and
 * answered, LerRetorno reads the answer, and MontarProc joins the signed event with the answer's
 * infEvento.
 */
#include "dfe/eventos/McDFeEventos.h"

#include "dfe/McDFeException.h"
#include "dfe/conversao/mcnConversao.h"
#include "dfe/xml/McXmlDocument.h"
#include "dfe/xml/McXmlHelpers.h"
#include "dfe/xml/McXmlLeitura.h"
#include "dfe/xml/mcnSignature.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/util/ChaveAcesso.h"
#include "platform/util/DocumentosBR.h"

namespace dfe::eventos {

namespace {

using dfe::xml::Filho;
using dfe::xml::TMensagemXml;

} // namespace

// With a six-digit type, a 44-character key and digitos 2, the Id has 2 + 6 + 44 + 2 = 54
// characters. The width of the sequence is the family's, so the same event would have 55 with
// digitos 3.
QString IdEvento(const QString& tipoEvento, const QString& chave, int nSeqEvento, int digitos) {
    return QStringLiteral("ID") + tipoEvento + util::TextoChave(chave) +
           PadLeft(QString::number(nSeqEvento), digitos);
}

// A value already set wins. Otherwise the first two digits of the key give it: a key starting with
// 35 yields 35. A key that is too short or does not start with two digits yields 0.
int COrgaoDoEvento(int cOrgao, const QString& chave) {
    if (cOrgao != 0)
        return cOrgao;
    if (chave.size() < 2 || !chave[0].isDigit() || !chave[1].isDigit())
        return 0;
    return chave.left(2).toInt();
}

TRetornoEvento LerRetornoEvento(const TMcXmlNode& inf, const TFamiliaEvento& familia) {
    TRetornoEvento r;
    // The element is kept whole, tags included, which is the form MontarProcEvento expects for the
    // registration.
    r.XML = inf.OuterXml();
    r.Id = ObterValorAtributo(inf.Attributes().Find(QStringLiteral("Id")));
    // What the event is checked by is read as written, where the layout puts it.
    r.tpAmb = dfe::xml::Valor(&inf, "tpAmb");
    r.verAplic = dfe::xml::Valor(&inf, "verAplic");
    r.cOrgao = dfe::xml::Status(&inf, "cOrgao");
    r.cStat = dfe::xml::Status(&inf, "cStat");
    r.xMotivo = dfe::xml::Valor(&inf, "xMotivo");
    r.chDFe = dfe::xml::Chave(&inf, familia.tagChave);
    r.tpEvento = dfe::xml::Valor(&inf, "tpEvento");
    r.xEvento = dfe::xml::Valor(&inf, "xEvento");
    r.nSeqEvento = dfe::xml::Status(&inf, "nSeqEvento");
    r.CNPJDest = dfe::xml::Valor(&inf, "CNPJDest");
    // The recipient may be a person, so one field serves both documents and the CPF is read only
    // when there is no CNPJ.
    if (r.CNPJDest.isEmpty())
        r.CNPJDest = dfe::xml::Valor(&inf, "CPFDest");
    r.emailDest = dfe::xml::Valor(&inf, "emailDest");
    r.cOrgaoAutor = dfe::xml::Status(&inf, "cOrgaoAutor");
    // The text is read apart from the converted moment because the offset is taken from the text
    // and kept in a field of its own.
    const QString registro = dfe::xml::Valor(&inf, "dhRegEvento");
    r.dhRegEvento =
        LerConteudoNo(dfe::xml::Unico(&inf, "dhRegEvento"), TTipoCampoXml::tcxDataHora).toDateTime();
    r.dhRegEventoOffset = OffsetUTCDoTexto(registro);
    r.nProt = dfe::xml::Valor(&inf, "nProt");
    return r;
}

// 135 and 136 count for every family; any other code counts only if the family lists it in
// outrosRegistros.
bool TFamiliaEvento::Registrou(int cStat) const {
    if (cStat == 135 || cStat == 136)
        return true;
    for (int c : outrosRegistros)
        if (c == cStat)
            return true;
    return false;
}

// Needs no family, so 155 is accepted for any document, whereas Registrou(155) is true only where
// the family lists that code.
bool EventoRegistrado(int cStat) {
    return cStat == 135 || cStat == 136 || cStat == 155;
}

// infEventoRetorno must be the complete infEvento element, as it goes straight under tagRetorno.
// The Signature tag is opened here with its own namespace, so only its content is taken from the
// signed text. The two closings end Signature and tagEvento, which makes the registration a
// sibling of the event.
QString MontarProcEvento(const TFamiliaEvento& familia, const QString& versao, const QString& eventoAssinado,
                         const QString& infEventoRetorno) {
    // The signed parts go in as they stand: rewriting them would break the signature.
    return TMensagemXml()
        .Abrir(familia.tagProc)
        .Atributo("versao", versao)
        .Namespace(familia.ns)
        .Abrir(familia.tagEvento)
        .Atributo("versao", versao)
        .Fragmento(ElementoDoTexto(eventoAssinado, QStringLiteral("infEvento")))
        .Abrir("Signature")
        .Namespace(QString::fromLatin1(kXmlDSigNamespace))
        .Fragmento(TextoDoElemento(eventoAssinado, QStringLiteral("Signature")))
        .Fechar()
        .Fechar()
        .Abrir(familia.tagRetorno)
        .Atributo("versao", versao)
        .Fragmento(infEventoRetorno)
        .Texto();
}

// ------------------------------------------------------------------------------ one event per request

QString TEventoUnico::Id() const {
    return IdEvento(Evento.tpEvento, Evento.chDFe, Evento.nSeqEvento, Familia().digitosSequencia);
}

QString TEventoUnico::GerarXml() const {
    const TFamiliaEvento f = Familia();
    // Resolved once, because it is both written as cOrgao and used to choose the state whose time
    // zone dhEvento is written in.
    const int cOrgao = COrgaoDoEvento(Evento.cOrgao, Evento.chDFe);
    // Reduced before use, since the same value also decides whether the element is named CNPJ or
    // CPF.
    const QString documento = util::CNPJouCPFCompacto(Evento.CNPJCPF);
    TMensagemXml m;
    m.Abrir(f.tagEvento).Namespace(f.ns).Atributo("versao", Versao());
    m.Abrir("infEvento").Atributo("Id", Id());
    m.Inteiro("cOrgao", cOrgao)
        .Elemento("tpAmb", TpAmbToStr(Evento.tpAmb))
        .Elemento(util::ElementoCNPJouCPF(documento), documento)
        .Elemento(f.tagChave, Evento.chDFe)
        .Elemento("dhEvento", DateTimeWithTimeZone(Evento.dhEvento, CUFtoUF(cOrgao)))
        .Elemento("tpEvento", Evento.tpEvento)
        .Inteiro("nSeqEvento", Evento.nSeqEvento);
    m.Abrir("detEvento").Atributo("versaoEvento", Versao());
    // The family writes its fields while detEvento is the open element, so they land inside it and
    // after the common header.
    GerarDetalhe(m);
    return m.Texto();
}

TRetornoEvento TEventoUnico::LerRetorno(const QString& resposta) const {
    const TFamiliaEvento f = Familia();
    TMcXmlDocument doc;
    const TMcXmlNode* raiz = dfe::xml::AbrirResposta(doc, resposta);
    const TMcXmlNode* inf =
        raiz && raiz->GetLocalName() == f.tagRetorno ? dfe::xml::Unico(raiz, "infEvento") : nullptr;
    // An answer with another root or without infEvento raises. A rejection that brings the group
    // is returned normally, and its cStat is left for the caller to judge.
    if (!inf)
        throw EMcDFeException(QStringLiteral("Resposta do evento sem o grupo ") + f.tagRetorno +
                              QStringLiteral("/infEvento."));
    return LerRetornoEvento(*inf, f);
}

QString TEventoUnico::MontarProc(const QString& eventoAssinado, const QString& infEventoRetorno) const {
    return MontarProcEvento(Familia(), Versao(), eventoAssinado, infEventoRetorno);
}

// Only a quantity of 1 passes: 0 raises the empty-batch message, and 3 raises the one that names
// the 3 events.
void TEventoUnico::ConferirQuantidade(int quantidade) {
    if (quantidade <= 0)
        throw EMcDFeException(QStringLiteral("Nenhum Evento adicionado ao Lote"));
    if (quantidade > 1)
        throw EMcDFeException(
            QStringLiteral(
                "Este documento aceita um evento por envio; o lote tem %1 eventos. Envie um de cada vez.")
                .arg(quantidade));
}

} // namespace dfe::eventos
