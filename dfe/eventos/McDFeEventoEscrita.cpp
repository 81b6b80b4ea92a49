/*
 * Builds the XML of an event from the parts the families share and reads stored events back. On
 * the writing side, AbrirEvento starts a fresh document, fills the common header and returns the
 * detEvento node; the caller adds its own detail and the signature, then takes the result from
 * TextoGerado. Doubtful values are still written, with an alert registered beside them. On the
 * reading side, LerEventoArmazenado picks the relevant nodes by root name and namespace and hands
 * them to the callbacks of a TLeitorEvento, while the small helpers turn child elements into dates
 * and numbers.
 */
#include "dfe/eventos/McDFeEventoEscrita.h"

#include "dfe/conversao/mcnConversao.h"
#include "dfe/util/DFeUtil.h"
#include "dfe/xml/McXmlDocument.h"
#include "dfe/xml/McXmlHelpers.h"
#include "dfe/xml/McXmlLeitura.h"
#include "dfe/xml/mcnSignature.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McException.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/util/DocumentosBR.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>
#include <exception>

namespace dfe::eventos {

namespace {

// Meant for plain ASCII tags and ids: an accented letter in a UTF-8 literal would be split into
// two characters by fromLatin1, which is why accented texts here use QStringLiteral.
QString s(const char* texto) {
    return QString::fromLatin1(texto);
}

} // namespace

// Fills only part of the header. The documento, dhEvento, tamanhoDhEvento and alertaChave that
// AbrirEvento also reads keep their defaults, so the caller sets them afterwards. The organ comes
// from the parameter, not from ev.cOrgao.
TCabecalhoEscrita CabecalhoDe(const TIdentificacaoEvento& ev, const QString& tipoEvento, const QString& chave,
                              int cOrgao) {
    TCabecalhoEscrita c;
    c.tipoEvento = tipoEvento;
    c.chave = chave;
    c.nSeqEvento = ev.nSeqEvento;
    c.cOrgao = cOrgao;
    c.tpAmb = ev.tpAmb;
    return c;
}

// Environment and event type come from the caller, and the rest is copied from the answer read,
// overwriting what r held. A new field of the answer has to be added here as well, or r keeps its
// old value for it.
void PreencherResposta(TRespostaEvento& r, const TRetornoEvento& lido, TMcTipoAmbiente tpAmb,
                       TMcTipoEvento tpEvento) {
    r.XML = lido.XML;
    r.Id = lido.Id;
    r.tpAmb = tpAmb;
    r.verAplic = lido.verAplic;
    r.cOrgao = lido.cOrgao;
    r.cStat = lido.cStat;
    r.xMotivo = lido.xMotivo;
    r.tpEvento = tpEvento;
    r.xEvento = lido.xEvento;
    r.nSeqEvento = lido.nSeqEvento;
    r.CNPJDest = lido.CNPJDest;
    r.dhRegEvento = lido.dhRegEvento;
    r.dhRegEventoOffset = lido.dhRegEventoOffset;
    r.nProt = lido.nProt;
}

// The environment is not read here: ev.tpAmb, which CabecalhoDe later passes on, keeps the value
// it had before the call.
void LerIdentificacao(const TMcXmlNode& inf, TIdentificacaoEvento& ev) {
    ev.Id = xml::Atributo(&inf, "Id");
    ev.cOrgao = xml::Status(&inf, "cOrgao");
    ev.CNPJ = LerCNPJouCPFNo(&inf);
    // The same element is read twice, once converted to a date and time and once as written,
    // because the UTC offset at the end of the text is kept in a field of its own. Both reads must
    // name the same tag.
    ev.dhEvento = LerConteudoNo(xml::Unico(&inf, "dhEvento"), TTipoCampoXml::tcxDataHora).toDateTime();
    ev.dhEventoOffset = OffsetUTCDoTexto(xml::Valor(&inf, "dhEvento"));
    ev.nSeqEvento = xml::Status(&inf, "nSeqEvento");
}

TEscritorEvento::TEscritorEvento() {
    Opcoes();
}

std::unique_ptr<TMcXmlWriterOptions> TEscritorEvento::CreateOptions() {
    return std::make_unique<TMcXmlWriterOptions>();
}

// Appends the field at once, so the order of the calls is the order of the elements in the XML.
// The limits are narrowed to 16 bits and must fit in that range.
void TEscritorEvento::Campo(TMcXmlNode& pai, T tipo, const char* id, const char* tag, int minimo, int maximo,
                            int ocorrencia, const TMcVariant& valor, const QString& descricao) {
    pai.AppendChild(AdicionarCampo(tipo, s(id), s(tag), static_cast<int16_t>(minimo),
                                   static_cast<int16_t>(maximo), static_cast<int16_t>(ocorrencia), valor,
                                   descricao));
}

// Only the upper limit is tested, and reaching it is allowed: with a maximum of 10, ten items pass
// and eleven register the alert.
void TEscritorEvento::ConferirOcorrencias(const char* tag, int quantidade, int maximo) {
    if (quantidade > maximo)
        RegistrarAlerta(QStringLiteral("#1"), s(tag), {},
                        QStringLiteral("Número de ocorrências maior que o máximo permitido - Máximo ") +
                            QString::number(maximo));
}

void TEscritorEvento::AlertaConteudo(const char* id, const char* tag, const QString& descricao) {
    RegistrarAlerta(s(id), s(tag), descricao, QStringLiteral("Conteúdo inválido"));
}

// The way the digits are written picks the tag, CNPJ with 14 characters or CPF with 11. The field
// is written before its check digits are tested, so an invalid number stays in the XML and the
// alert comes on top of it.
void TEscritorEvento::Documento(TMcXmlNode& pai, const QString& digitos, const char* idCNPJ,
                                const char* idCPF) {
    if (util::DocumentoEscritoComoCNPJ(digitos)) {
        const QString d = QStringLiteral("CNPJ(MF)");
        Campo(pai, T::tcxTexto, idCNPJ, "CNPJ", 14, 14, 1, digitos, d);
        if (!CNPJEhValido(digitos))
            AlertaConteudo(idCNPJ, "CNPJ", d);
        return;
    }
    const QString d = QStringLiteral("CPF");
    Campo(pai, T::tcxTexto, idCPF, "CPF", 11, 11, 1, digitos, d);
    if (!CPFEhValido(digitos))
        AlertaConteudo(idCPF, "CPF", d);
}

void TEscritorEvento::DocumentoParte(TMcXmlNode& pai, const char* idCNPJ, const char* idCPF,
                                     const QString& documento) {
    pai.AppendChild(AddNodeCNPJCPF(s(idCNPJ), s(idCPF), documento, true, true));
}

// An empty registration writes no element and raises no alert. Otherwise the value that is written
// is also the one that is validated, so the alert speaks of what the XML holds.
void TEscritorEvento::IE(TMcXmlNode& pai, const char* id, const QString& ie, const QString& uf) {
    if (ie.isEmpty())
        return;
    const QString d = QStringLiteral("Inscrição Estadual");
    const bool isento = ie.trimmed() == QStringLiteral("ISENTO");
    const QString valor = isento ? ie : OnlyNumber(ie);
    Campo(pai, T::tcxTexto, id, "IE", 0, 14, 0, valor, d);
    // "ISENTO" is what the layout asks of a party without registration: nothing to check.
    if (!isento && !IEEhValida(valor, uf))
        AlertaConteudo(id, "IE", d);
}

// An empty URI means the event carries no Signature element. The node goes in as the last child of
// pai, so this is called after the content that must precede it.
void TEscritorEvento::Assinatura(TMcXmlNode& pai, const TSignature& assinatura) {
    if (!assinatura.URI.isEmpty())
        pai.AppendChild(GerarAssinaturaVazia(assinatura));
}

// Each call discards the alerts and the document of the previous event, so its text and alerts
// must be taken before the writer is used again. The node returned belongs to that document and
// must not be used after the next call.
TMcXmlNode& TEscritorEvento::AbrirEvento(const TFamiliaEvento& familia, const QString& versao,
                                         const TCabecalhoEscrita& c, QString& Id) {
    ListaDeAlertas.clear();
    Document().Clear();
    auto raiz = CreateElement(familia.tagEvento, familia.ns);
    raiz->SetAttribute(QStringLiteral("versao"), versao);
    // The plain pointer is taken before the move, because raiz is empty once the document owns the
    // root.
    TMcXmlNode* evento = raiz.get();
    Document().SetRoot(std::move(raiz));

    // The shortest complete Id is "ID", a six-digit type, a 44-character key and a two-digit
    // sequence: 2 + 6 + 44 + 2 = 54. The Id is also handed back through the parameter so that the
    // caller has the same text the attribute carries.
    Id = IdEvento(c.tipoEvento, c.chave, c.nSeqEvento, familia.digitosSequencia);
    if (Id.size() < 54)
        RegistrarAlerta(QStringLiteral("HP07"), QStringLiteral("ID"), {},
                        QStringLiteral("ID de Evento inválido"));
    TMcXmlNode* inf = evento->AddChild(QStringLiteral("infEvento"));
    inf->SetAttribute(QStringLiteral("Id"), Id);

    Campo(*inf, T::tcxInteiro, "HP08", "cOrgao", 1, 2, 1, c.cOrgao);
    Campo(*inf, T::tcxTexto, "HP09", "tpAmb", 1, 1, 1, TpAmbToStr(c.tpAmb),
          QStringLiteral("Identificação do Ambiente"));
    Documento(*inf, c.documento, "HP10", "HP11");
    // The bytes are held in a named variable because constData() points into them while Campo
    // reads the tag.
    const QByteArray tagChave = familia.tagChave.toLatin1();
    Campo(*inf, T::tcxTexto, "HP12", tagChave.constData(), 44, 44, 1, c.chave,
          QStringLiteral("Chave do DFe"));
    // The key is already in the XML at this point; a failed check only adds an alert, with the
    // wording the header brings in alertaChave.
    if (!ValidarChaveAcesso(c.chave))
        RegistrarAlerta(QStringLiteral("HP12"), familia.tagChave, {}, c.alertaChave);
    Campo(*inf, T::tcxTexto, "HP13", "dhEvento", 1, c.tamanhoDhEvento, 1, c.dhEvento);
    // The element takes the type as a number while the Id above uses it as text, so tipoEvento
    // must hold digits alone; toInt() gives 0 for anything else.
    Campo(*inf, T::tcxInteiro, "HP14", "tpEvento", 6, 6, 1, c.tipoEvento.toInt());
    Campo(*inf, T::tcxInteiro, "HP15", "nSeqEvento", 1, 2, 1, c.nSeqEvento);

    TMcXmlNode* det = inf->AddChild(QStringLiteral("detEvento"));
    det->SetAttribute(QStringLiteral("versaoEvento"), versao);
    return *det;
}

// Removes every line break, including those inside values, so the event comes out as one line. The
// copy is changed, not the document.
QString TEscritorEvento::TextoGerado() const {
    QString texto = GetXml();
    texto.remove(u'\r');
    texto.remove(u'\n');
    return texto;
}

// ------------------------------------------------------------------------------ stored events

bool LerEventoArmazenado(const QString& xml, const TFamiliaEvento& familia, const TLeitorEvento& leitor,
                         QString& versao, bool assinaturaDoPedido) {
    // Empty text and text that fails to parse both give false.
    if (xml.isEmpty())
        return false;
    try {
        TMcXmlDocument doc;
        doc.LoadFromXml(xml);
        // The document lives only inside this call, so the callbacks must copy what they need from
        // the nodes and keep no pointer to them. A document without a root counts as read, with no
        // callback made.
        return !doc.Root() || LerEventoArmazenado(*doc.Root(), familia, leitor, versao, assinaturaDoPedido);
    } catch (const std::exception&) {
        return false;
    }
}

// The root's local name decides what is read. True means that nothing failed, not that an event
// was found: a root of another name gives true without a callback. False comes from a processed
// event without an event of this family, or from an exception, which may arrive after some
// callbacks have already run.
bool LerEventoArmazenado(const TMcXmlNode& raizEvento, const TFamiliaEvento& familia,
                         const TLeitorEvento& leitor, QString& versao, bool assinaturaDoPedido) {
    try {
        const TMcXmlNode* raiz = &raizEvento;
        // Another family's event (an NF-e's evento, say) is none of this family's: nothing is read, so
        // the print refuses it as it refuses a file without an event. An event or answer without a
        // namespace is no family's either: an NF-e's evento with its namespace stripped would otherwise
        // print here. What decides is the event's (and the answer's) own namespace, never the wrapper's:
        // files are read by local name, and a processed event may stand in a root without one.
        const auto daFamilia = [&](const TMcXmlNode* no) {
            // The namespace is null for an element that has none, so it is tested before its href
            // is read. The library keeps the text as unsigned UTF-8 bytes, hence the cast.
            const xmlNs* ns = no->Handle()->ns;
            return ns && ns->href && QString::fromUtf8(reinterpret_cast<const char*>(ns->href)) == familia.ns;
        };
        const QString nome = raiz->GetLocalName();
        // One answer may hold several infEvento groups, and each goes to the callback. A missing
        // answer is skipped, so a processed event without one still has its event read.
        auto respostas = [&](const TMcXmlNode* ret) {
            if (!ret || !daFamilia(ret))
                return;
            for (const TMcXmlNode* inf : ret->Children().FindAllByLocalName(QStringLiteral("infEvento")))
                leitor.resposta(*inf);
        };
        // The signature callback runs before the event's and also when there is no Signature, so
        // it must accept a null node. The event callback runs only for an infEvento that exists.
        auto evento = [&](const TMcXmlNode* ev, bool assinatura) {
            if (assinatura)
                leitor.assinatura(xml::Filho(ev, "Signature"));
            if (const TMcXmlNode* inf = xml::Filho(ev, "infEvento"))
                leitor.evento(*inf);
        };
        if (nome == familia.tagProc) {
            versao = xml::Atributo(raiz, "versao");
            const TMcXmlNode* ev = xml::Filho(raiz, familia.tagEvento);
            // The plain name is tried only when the family's own tag is absent; a child found
            // under that tag but in another namespace is dropped, with no second search. By then
            // versao has been set, so it may have changed even when the result is false.
            if (!ev)
                ev = xml::Filho(raiz, "evento");
            if (ev && !daFamilia(ev))
                ev = nullptr;
            if (!ev)
                return false;
            evento(ev, true);
            respostas(xml::Filho(raiz, familia.tagRetorno));
        } else if (nome == familia.tagRetorno) {
            // Only a stored processed event names its version; an answer alone gives its answers.
            respostas(raiz);
        } else if ((nome == familia.tagEvento || nome == QStringLiteral("evento")) && daFamilia(raiz)) {
            // The flag matters only for an event standing alone; inside a processed event the
            // signature is always handed over.
            evento(raiz, assinaturaDoPedido);
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// This helper and the two after it differ in the field type given to LerConteudoNo. A value that
// carries a time needs DataHoraFilho.
TDateTime DataFilho(const TMcXmlNode* no, const char* nome) {
    return LerConteudoNo(xml::Filho(no, nome), TTipoCampoXml::tcxData).toDateTime();
}

TDateTime DataHoraFilho(const TMcXmlNode* no, const char* nome) {
    return LerConteudoNo(xml::Filho(no, nome), TTipoCampoXml::tcxDataHora).toDateTime();
}

double DecimalFilho(const TMcXmlNode* no, const char* nome) {
    return LerConteudoNo(xml::Filho(no, nome), TTipoCampoXml::tcxDecimal6).toDouble();
}

// A file that cannot be opened throws, unlike the readers above, which return false, so the caller
// must be ready for EMcException.
QString LerArquivoDeEvento(const QString& caminho) {
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly | QIODevice::Text))
        throw EMcException(QStringLiteral("Não foi possível abrir o arquivo: ") + caminho);
    QTextStream in(&arquivo);
    QStringList linhas;
    while (!in.atEnd())
        linhas << in.readLine();
    // The lines are joined with nothing between them: an element ending one line and another
    // starting the next come out side by side in a single line.
    return linhas.join(QString());
}

// The texts are written without accents. Some types share one, as both EPEC values do, so a
// description cannot be turned back into its type.
QString DescricaoEventoTransporte(TMcTipoEvento tipo) {
    using E = TMcTipoEvento;
    switch (tipo) {
    case E::teCCe:
        return QStringLiteral("Carta de Correcao");
    case E::teCancelamento:
        return QStringLiteral("Cancelamento");
    case E::teManifDestConfirmacao:
        return QStringLiteral("Confirmacao da Operacao");
    case E::teManifDestCiencia:
        return QStringLiteral("Ciencia da Operacao");
    case E::teManifDestDesconhecimento:
        return QStringLiteral("Desconhecimento da Operacao");
    case E::teManifDestOperNaoRealizada:
        return QStringLiteral("Operacao nao Realizada");
    case E::teEncerramento:
        return QStringLiteral("Encerramento");
    case E::teEPEC:
    case E::teEPECNFe:
        return QStringLiteral("EPEC");
    case E::teInclusaoCondutor:
        return QStringLiteral("Inclusao Condutor");
    case E::teMultiModal:
        return QStringLiteral("Registro Multimodal");
    case E::teRegistroPassagem:
        return QStringLiteral("Registro de Passagem");
    case E::teRegistroPassagemBRId:
        return QStringLiteral("Registro de Passagem BRId");
    case E::teRegistroCTe:
        return QStringLiteral("CT-e Autorizado para NF-e");
    case E::teRegistroPassagemNFeCancelado:
        return QStringLiteral("Registro de Passagem para NF-e Cancelado");
    case E::teRegistroPassagemNFeRFID:
        return QStringLiteral("Registro de Passagem para NF-e RFID");
    case E::teCTeCancelado:
        return QStringLiteral("CT-e Cancelado");
    case E::teMDFeCancelado:
    case E::teMDFeCancelado2:
        return QStringLiteral("MDF-e Cancelado");
    case E::teVistoriaSuframa:
        return QStringLiteral("Vistoria SUFRAMA");
    case E::teConfInternalizacao:
        return QStringLiteral("Confirmacao de Internalizacao da Mercadoria na SUFRAMA");
    case E::teCTeAutorizado:
        return QStringLiteral("CT-e Autorizado");
    case E::teMDFeAutorizado:
    case E::teMDFeAutorizado2:
        return QStringLiteral("MDF-e Autorizado");
    // A type not listed gives an empty text, which the caller can test for.
    default:
        return {};
    }
}

void LerInfProt(const TMcXmlNode& infProt, const QString& tagChave, dfe::TCamposProtocolo& p) {
    // What the protocol is compared and stored by is read as written, where the layout puts it.
    p.tpAmb = StringToTipoAmbiente(xml::Valor(&infProt, "tpAmb"));
    p.verAplic = xml::Valor(&infProt, "verAplic");
    p.chDFe = xml::Chave(&infProt, tagChave);
    // One call gives both the moment and its offset, so the two come from the same element.
    p.dhRecbto = xml::DataHoraComFuso(&infProt, "dhRecbto", p.dhRecbtoOffset);
    p.nProt = xml::Valor(&infProt, "nProt");
    p.digVal = xml::Valor(&infProt, "digVal");
    p.cStat = xml::Status(&infProt, "cStat");
    p.xMotivo = xml::Valor(&infProt, "xMotivo");
    // The group is optional. Without it cMsg and xMsg keep what p held before, so p should be
    // fresh for each protocol.
    if (const TMcXmlNode* fisco = xml::Unico(&infProt, "infFisco")) {
        p.cMsg = xml::Status(fisco, "cMsg");
        p.xMsg = xml::Valor(fisco, "xMsg");
    }
}

} // namespace dfe::eventos
