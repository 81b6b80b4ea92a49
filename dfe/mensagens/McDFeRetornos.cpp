/*
 * Reads the authority's answers about batches and receipts, writes the receipt request, and joins
 * a signed document with its protocol into one processed XML. Each LerXml hands its text to the
 * shared reader, whose parsed root goes to Ler, and Ler fills the object's fields. The proc part
 * works on raw text instead: GerarXML finds the document's key, gets a protocol from plain fields,
 * a receipt answer or a situation answer, and gives both texts to MontarProc. Pieces cut from an
 * answer are already XML and are inserted as they are; ProtocoloDosCampos starts from plain
 * values, which still need escaping.
 */
#include "dfe/mensagens/McDFeRetornos.h"

#include "dfe/conversao/mcnConversao.h"
#include "dfe/xml/McXmlCampos.h"
#include "dfe/xml/McXmlDocument.h"
#include "dfe/xml/McXmlLeitura.h"
#include "dfe/xml/McXmlMensagem.h"
#include "platform/core/Excecao.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McStrUtil.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace {

using G = TTipoCampoGerador;

using dfe::xml::AbrirResposta;
using dfe::xml::Atributo;
using dfe::xml::DataHora;
using dfe::xml::Filho;
using dfe::xml::Inteiro;
using dfe::xml::LerCabecalho;
using dfe::xml::Texto;
using dfe::xml::TMensagemXml;

QString lerArquivo(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Arquivo não encontrado"));
    // The bytes are decoded as UTF-8, whatever encoding the file's declaration names.
    return QString::fromUtf8(f.readAll());
}

// The first element of that local name, the node itself included, in document order; null when none.
const TMcXmlNode* primeiroElemento(const TMcXmlNode* no, const QString& nome) {
    if (!no)
        return nullptr;
    if (no->GetLocalName() == nome)
        return no;
    // Each child's whole subtree is searched before the next sibling, which is what gives document
    // order.
    for (const auto& filho : no->Children())
        if (const TMcXmlNode* achado = primeiroElemento(filho.get(), nome))
            return achado;
    return nullptr;
}

} // namespace

// ---- retEnvi ----

bool TretEnvDFe::LerXml() {
    return dfe::xml::LerTextoResposta(TextoXml, [this](const TMcXmlNode& raiz) { return Ler(raiz); });
}

bool TretEnvDFe::Ler(const TMcXmlNode& resposta) {
    // Whatever the reading raises becomes false. Fields assigned before the failure keep their new
    // values, so the object is complete only after true.
    try {
        const TMcXmlNode* raiz = &resposta;
        const dfe::xml::TCabecalhoResposta c = LerCabecalho(raiz);
        versao = c.versao;
        tpAmb = StringToTipoAmbiente(c.tpAmb);
        cUF = c.cUF;
        verAplic = c.verAplic;
        cStat = c.cStat;
        xMotivo = c.xMotivo;
        // An answer without infRec is no failure: the status fields are filled and the reading
        // still returns true.
        if (const TMcXmlNode* rec = dfe::xml::Unico(raiz, "infRec")) {
            infRec.nRec = dfe::xml::Valor(rec, "nRec");
            infRec.dhRecbto = DataHora(dfe::xml::Valor(rec, "dhRecbto"));
            infRec.tMed = dfe::xml::Valor(rec, "tMed").toInt();
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// ---- consReci ----

bool TConsReciDFe::GerarXML() {
    // The text and the alerts of an earlier call go first, since the result is judged by
    // ListaDeAlertas being empty at the end.
    Gerador.ArquivoFormatoXML.clear();
    Gerador.ListaDeAlertas.clear();
    Gerador.EscreverGrupo(QStringLiteral("consReci") + Tag + u' ' + AtributoNamespace +
                              QStringLiteral(" versao=\"") + Versao + u'"',
                          QString());
    Gerador.EscreverCampo(G::tcgTexto, QStringLiteral("BP03"), QStringLiteral("tpAmb"), 1, 1, 1,
                          TpAmbToStr(tpAmb), QStringLiteral("Identificação do Ambiente"));
    Gerador.EscreverCampo(G::tcgTexto, QStringLiteral("BP04"), QStringLiteral("nRec"), 15, 15, 1,
                          OnlyNumber(nRec), QStringLiteral("Numero do recibo"));
    Gerador.EscreverGrupo(QStringLiteral("/consReci") + Tag, QString());
    return Gerador.ListaDeAlertas.isEmpty();
}

// ---- retConsReci ----

namespace {

// Where the name `tag` at `p` starts its tag: the position of "<" (opening) or "</" (closing), any
// namespace prefix between; -1 when the name stands elsewhere.
qsizetype inicioDaMarca(const QString& xml, qsizetype p, bool& fechamento) {
    // Walks back from the name over an optional prefix. For a closing tag at the start of the text
    // with prefix ns, the name is at 5 and the colon at 4; the walk stops at the slash at 1, and 0
    // is returned with fechamento true.
    qsizetype a = p - 1;
    if (a >= 0 && xml[a] == u':') {
        --a;
        while (a >= 0 && (xml[a].isLetterOrNumber() || xml[a] == u'_' || xml[a] == u'.' || xml[a] == u'-'))
            --a;
    }
    if (a >= 0 && xml[a] == u'/' && a >= 1 && xml[a - 1] == u'<') {
        fechamento = true;
        return a - 1;
    }
    fechamento = false;
    // A letter, a quote or a blank before the name, or the start of the text, means this is no
    // tag.
    return a >= 0 && xml[a] == u'<' ? a : -1;
}

} // namespace

// One pass over the text, each search starting where the last one stopped.
QStringList dfe::ElementosComoRecebidos(const QString& xml, const QString& tag) {
    QStringList r;
    qsizetype abertura = -1;
    // Every occurrence of the name is visited, in tags or in plain text; the checks below sort out
    // which ones count.
    for (qsizetype p = xml.indexOf(tag); p >= 0; p = xml.indexOf(tag, p + tag.size())) {
        qsizetype depois = p + tag.size();
        if (depois >= xml.size())
            break;
        const QChar c = xml[depois];
        // The name must end here, so a search for prot passes over protNFe.
        if (!(c.isSpace() || c == u'>' || c == u'/'))
            continue;
        bool fechamento = false;
        const qsizetype inicio = inicioDaMarca(xml, p, fechamento);
        if (inicio < 0)
            continue;
        if (!fechamento) {
            // A later opening replaces one that was never closed, so a cut starts at the opening
            // nearest to its closing tag.
            abertura = inicio;
            continue;
        }
        const qsizetype fim = xml.indexOf(u'>', depois);
        // A closing tag with no opening before it is skipped, as is one whose end bracket is
        // missing.
        if (abertura < 0 || fim < 0)
            continue;
        r << xml.mid(abertura, fim + 1 - abertura);
        // Forgetting the opening keeps a second closing tag from yielding an element that starts
        // at the same place.
        abertura = -1;
    }
    return r;
}

bool TRetConsReciDFe::LerXml() {
    // Cleared here as well as in Ler, so that a text that cannot be parsed does not leave the
    // protocols of an earlier answer behind.
    ProtDFe.Clear();
    return dfe::xml::LerTextoResposta(TextoXml, [this](const TMcXmlNode& raiz) { return Ler(raiz); });
}

bool TRetConsReciDFe::Ler(const TMcXmlNode& resposta) {
    ProtDFe.Clear();
    // The answer's group is read wherever it stands (the root itself, or inside a wrapper).
    const TMcXmlNode* raiz = primeiroElemento(&resposta, QStringLiteral("retConsReci") + Tag);
    if (!raiz)
        return false;
    const dfe::xml::TCabecalhoResposta c = LerCabecalho(raiz);
    versao = c.versao;
    bool ok = false;
    tpAmb = StrToTpAmb(ok, c.tpAmb);
    verAplic = c.verAplic;
    nRec = dfe::xml::Valor(raiz, "nRec");
    cStat = c.cStat;
    xMotivo = c.xMotivo;
    cUF = c.cUF;
    cMsg = dfe::xml::Status(raiz, "cMsg");
    xMsg = dfe::xml::Valor(raiz, "xMsg");
    // Protocols are read only from a processed batch (104). Another status, such as 105 while it
    // is still being processed, is a good reading with an empty ProtDFe.
    if (cStat != 104)
        return true;
    for (const TMcXmlNode* prot : raiz->Children().FindAllByLocalName(QStringLiteral("prot") + Tag)) {
        // The item is added before infProt is looked for, so a protocol without that group still
        // counts in the list, with only its XML filled.
        TProtDFeCollectionItem& item = *ProtDFe.New();
        item.XMLprotDFe = prot->OuterXml();
        const TMcXmlNode* inf = dfe::xml::Unico(prot, "infProt");
        if (!inf)
            continue;
        item.Id = Atributo(inf, "Id");
        bool okAmb = false;
        // What the protocol is compared and stored by is read as written, where the layout puts it.
        item.tpAmb = StrToTpAmb(okAmb, dfe::xml::Valor(inf, "tpAmb"));
        item.verAplic = dfe::xml::Valor(inf, "verAplic");
        item.chDFe = dfe::xml::Chave(inf, QStringLiteral("ch") + Tag);
        item.dhRecbto = dfe::xml::DataHoraComFuso(inf, "dhRecbto", item.dhRecbtoOffset);
        item.nProt = dfe::xml::Valor(inf, "nProt");
        item.digVal = dfe::xml::Valor(inf, "digVal");
        item.cStat = dfe::xml::Status(inf, "cStat");
        item.xMotivo = dfe::xml::Valor(inf, "xMotivo");
        item.cMsg = dfe::xml::Status(inf, "cMsg");
        item.xMsg = dfe::xml::Valor(inf, "xMsg");
    }
    return true;
}

// ---- proc ----

namespace dfe {

QString ChaveDoDocumento(const QString& xml, const QString& tagDFe) {
    // The tag is part of the mark, so the key is returned without its prefix: for NFe, an Id of
    // NFe plus 44 digits gives the 44 digits. Without such an Id, or without its closing quote,
    // the result is empty.
    const QString marca = QStringLiteral("Id=\"") + tagDFe;
    const qsizetype i = xml.indexOf(marca);
    if (i < 0)
        return {};
    const qsizetype inicio = i + marca.size();
    const qsizetype fim = xml.indexOf(u'"', inicio);
    return fim < 0 ? QString() : xml.mid(inicio, fim - inicio);
}

namespace {

// The authority's message goes along only when it sent one: the protocol layout refuses an empty
// xMsg, so a protocol without message carries neither element. Both texts are already XML.
void mensagemXml(TMensagemXml& m, const QString& cMsg, const QString& xMsg) {
    // A "0" counts as no code because ProtocoloDosCampos turns its number into text, and an unset
    // cMsg arrives as "0". Any message text is enough to write both elements.
    if (xMsg.isEmpty() && (cMsg.isEmpty() || cMsg == u"0"))
        return;
    m.ElementoXml(QStringLiteral("cMsg"), cMsg).ElementoXml(QStringLiteral("xMsg"), xMsg);
}

} // namespace

QString ProtocoloDosCampos(const TFormatoProc& f, const TCamposProtocolo& p) {
    QString uf = p.verAplic.left(2);
    // An application version that starts with SV gives no state, so the state comes from the first
    // two digits of the key: 35 gives SP.
    if (uf == u"SV")
        uf = CUFtoUF(p.chDFe.left(2).toInt());
    QString recebido = DateTimeTodh(p.dhRecbto);
    // The offset is added when the format sets no minimum version or has reached it. The
    // protocol's own offset wins; the one worked out from state and date only fills its absence.
    if (f.versaoMinimaFuso.isEmpty() || f.versao >= f.versaoMinimaFuso)
        recebido += p.dhRecbtoOffset.isEmpty() ? OffsetUTC(uf, p.dhRecbto) : p.dhRecbtoOffset;
    TMensagemXml m;
    m.Abrir(QStringLiteral("prot") + f.tagDFe).Atributo("versao", f.versao);
    m.Abrir("infProt");
    // Without infFisco the Id is made from the number: 135 gives ID135, and a number that already
    // contains ID stays as it is unless idSempreComPrefixo is set. With infFisco only the
    // protocol's own Id is written, and no attribute when it is empty.
    if (!f.infFisco)
        m.Atributo("Id", p.nProt.contains(QStringLiteral("ID")) && !f.idSempreComPrefixo
                             ? p.nProt
                             : QStringLiteral("ID") + p.nProt);
    else if (!p.Id.isEmpty())
        m.Atributo("Id", p.Id);
    m.Elemento("tpAmb", TpAmbToStr(p.tpAmb))
        .Elemento("verAplic", p.verAplic)
        .Elemento(QStringLiteral("ch") + f.tagDFe, p.chDFe)
        .Elemento("dhRecbto", recebido)
        .Elemento("nProt", p.nProt)
        .Elemento("digVal", p.digVal)
        .Inteiro("cStat", p.cStat)
        .Elemento("xMotivo", p.xMotivo);
    if (f.infFisco) {
        // Closing infProt first makes infFisco its sibling inside the protocol; the other layouts
        // carry the message inside infProt.
        m.Fechar();
        if (p.cMsg > 0 || !p.xMsg.isEmpty())
            m.Abrir("infFisco").Inteiro("cMsg", p.cMsg).Elemento("xMsg", p.xMsg);
        return m.Texto();
    }
    // Only xMsg is escaped here, because mensagemXml writes both texts as ready XML and the number
    // has nothing to escape.
    mensagemXml(m, QString::number(p.cMsg), dfe::xml::EscaparTexto(p.xMsg));
    return m.Texto();
}

// nProt is set only when a protocol is found; on an empty result the caller's value stays.
QString ProtocoloDoRecibo(const TFormatoProc& f, const QString& retorno, const QString& chave,
                          QString& nProt) {
    const QString tag = QStringLiteral("prot") + f.tagDFe;
    const QString tagChave = QStringLiteral("ch") + f.tagDFe;
    static const QRegularExpression infProtSemId(QStringLiteral("<infProt>"),
                                                 QRegularExpression::CaseInsensitiveOption);
    // Only the protocol that names the document's key: another note's protocol in the same batch
    // answer must never be attached to this one.
    for (const QString& grupo : ElementosComoRecebidos(retorno, tag)) {
        if (TextoDoElemento(grupo, tagChave) != chave)
            continue;
        const QString numero = TextoDoElemento(grupo, QStringLiteral("nProt"));
        // A group without a number cannot serve as the protocol, so the search goes on to later
        // groups of the same key.
        if (numero.isEmpty())
            continue;
        nProt = numero;
        // Works on a copy, which may gain an Id: a bare infProt with nProt 135 gets Id ID135.
        QString protocolo = grupo;
        // With infFisco the layout keeps the protocol's own Id, none when it has none: the group as received.
        if (!f.infFisco && !protocolo.contains(QStringLiteral("infProt Id")))
            protocolo.replace(infProtSemId,
                              QStringLiteral("<infProt Id=\"ID") + numero + QStringLiteral("\">"));
        return protocolo;
    }
    return {};
}

namespace {

// The text from the first `abre` up to the next `fecha` (left out); empty when either is missing.
QString trecho(const QString& texto, const QString& abre, const QString& fecha) {
    // Callers give `abre` without its end bracket, so an opening tag with attributes is found too.
    // The search for `fecha` starts at that opening, so an earlier closing tag cannot match.
    const qsizetype i = texto.indexOf(abre);
    const qsizetype fim = i < 0 ? -1 : texto.indexOf(fecha, i);
    return fim < 0 ? QString() : texto.mid(i, fim - i);
}

// The protocol of a situation answer with every field from one group: the cancellation's (infCanc of
// a layout that cancels by message) for status 101, else, and when the answer has none (a 4.00 answer,
// which cancels by event), the authorisation's. A 4.00 cancelled document so keeps its authorisation.
QString protocoloDaParte(const TFormatoProc& f, const QString& retorno) {
    const QString status = TextoDoElemento(retorno, QStringLiteral("cStat")).trimmed();
    QString parte;
    if (status == u"101")
        parte = trecho(retorno, QStringLiteral("<infCanc"), QStringLiteral("</infCanc>"));
    if (parte.isEmpty())
        parte = trecho(retorno, QStringLiteral("<infProt"), QStringLiteral("</infProt>"));
    // The group's own Id, as written in its opening tag (so already escaped).
    QString id;
    // The Id is searched only up to the first end bracket, so one on an inner element is never
    // taken. An empty group gives an empty search text and no Id.
    const qsizetype fimAbertura = parte.indexOf(u'>');
    static const QRegularExpression reId(QStringLiteral("\\sId=\"([^\"]*)\""));
    const QRegularExpressionMatch achado = reId.match(parte.left(fimAbertura < 0 ? 0 : fimAbertura));
    if (achado.hasMatch())
        id = achado.captured(1);
    TMensagemXml m;
    m.Abrir(QStringLiteral("prot") + f.tagDFe).Atributo("versao", f.versao);
    m.Abrir("infProt");
    if (!id.isEmpty())
        m.AtributosProntos(QStringLiteral("Id=\"") + id + u'"');
    // Cut from the answer as received: they go in as XML, never escaped again.
    for (const QString& t :
         {QStringLiteral("tpAmb"), QStringLiteral("verAplic"), QStringLiteral("ch") + f.tagDFe,
          QStringLiteral("dhRecbto"), QStringLiteral("nProt"), QStringLiteral("digVal"),
          QStringLiteral("cStat"), QStringLiteral("xMotivo")})
        m.ElementoXml(t, TextoDoElemento(parte, t));
    m.Fechar();
    const QString cMsg = TextoDoElemento(parte, QStringLiteral("cMsg"));
    if (!cMsg.isEmpty())
        m.Abrir("infFisco")
            .ElementoXml(QStringLiteral("cMsg"), cMsg)
            .ElementoXml(QStringLiteral("xMsg"), TextoDoElemento(parte, QStringLiteral("xMsg")));
    return m.Texto();
}

} // namespace

QString ProtocoloDaSituacao(const TFormatoProc& f, const QString& retorno) {
    // Layouts with infFisco need all fields from one group; the code below mixes the group with
    // the whole answer.
    if (f.infFisco)
        return protocoloDaParte(f, retorno);
    const int situacao = TextoDoElemento(retorno, QStringLiteral("cStat")).trimmed().toInt();
    // Any of these statuses selects the cancellation group, here without falling back to infProt
    // when infCanc is absent.
    const bool cancelada = situacao == 101 || situacao == 151 || situacao == 155;
    const QString abre = cancelada ? QStringLiteral("<infCanc") : QStringLiteral("<infProt");
    const QString fecha = cancelada ? QStringLiteral("</infCanc>") : QStringLiteral("</infProt>");
    const qsizetype i = retorno.indexOf(abre);
    const qsizetype fim = i < 0 ? -1 : retorno.indexOf(fecha, i);
    const QString bloco = fim < 0 ? QString() : retorno.mid(i, fim - i) + fecha;
    // The texts are cut from the answer as received, so they go in as XML, never escaped again.
    TMensagemXml m;
    // doArquivo searches the whole answer and doBloco only the chosen group. For status 101 the
    // date and number are therefore the cancellation's, while cStat and digVal are looked up in
    // the answer as a whole.
    auto doArquivo = [&](const QString& t) { m.ElementoXml(t, TextoDoElemento(retorno, t)); };
    auto doBloco = [&](const QString& t) { m.ElementoXml(t, TextoDoElemento(bloco, t)); };
    m.Abrir(QStringLiteral("prot") + f.tagDFe).Atributo("versao", f.versao);
    // AtributosProntos takes the attribute as ready text, so a quote in the number would end the
    // Id early if it were not replaced.
    const QString numero =
        TextoDoElemento(bloco, QStringLiteral("nProt")).replace(u'"', QStringLiteral("&quot;"));
    m.Abrir("infProt").AtributosProntos(QStringLiteral("Id=\"ID") + numero + u'"');
    doArquivo(QStringLiteral("tpAmb"));
    doArquivo(QStringLiteral("verAplic"));
    doArquivo(QStringLiteral("ch") + f.tagDFe);
    doBloco(QStringLiteral("dhRecbto"));
    doBloco(QStringLiteral("nProt"));
    doArquivo(QStringLiteral("digVal"));
    doArquivo(QStringLiteral("cStat"));
    doArquivo(QStringLiteral("xMotivo"));
    mensagemXml(m, TextoDoElemento(retorno, QStringLiteral("cMsg")),
                TextoDoElemento(retorno, QStringLiteral("xMsg")));
    return m.Texto();
}

QString MontarProc(const TFormatoProc& f, const QString& documento, const QString& protocolo) {
    // The document is found only when xmlns directly follows the element's name after one space.
    // Otherwise the result is the empty text, not an exception.
    const QString abre = u'<' + f.tagDFe + QStringLiteral(" xmlns");
    const QString fecha = QStringLiteral("</") + f.tagDFe + u'>';
    const qsizetype i = documento.indexOf(abre);
    const qsizetype fim = i < 0 ? -1 : documento.indexOf(fecha, i);
    if (fim < 0 || protocolo.isEmpty())
        return {};
    TMensagemXml m;
    if (f.declaracao)
        m.Declaracao();
    m.Abrir(f.tagProc);
    // Both branches write the same two attributes; only their order differs.
    if (f.versaoAntesDoNamespace)
        m.Atributo("versao", f.versao).AtributosProntos(f.atributoNamespace);
    else
        m.AtributosProntos(f.atributoNamespace).Atributo("versao", f.versao);
    // The signed document and the protocol as they stand: rewriting either would break a signature.
    return m.Fragmento(documento.mid(i, fim + fecha.size() - i)).Fragmento(protocolo).Texto();
}

} // namespace dfe

dfe::TFormatoProc TProcDFe::formato() const {
    dfe::TFormatoProc f;
    f.tagDFe = TagDFe;
    f.tagProc = TagProc;
    f.versao = Versao;
    f.atributoNamespace = AtributoNamespace;
    // Makes ProtocoloDosCampos put ID before the number without looking at what nProt contains.
    f.idSempreComPrefixo = true;
    return f;
}

QString TProcDFe::GerarXML() {
    const dfe::TFormatoProc f = formato();
    // One missing text is enough to take both from the files: a given XML_DFe is then replaced by
    // the content of PathDFe, and a given XML_Prot by the protocol obtained below.
    if (XML_DFe.isEmpty() || XML_Prot.isEmpty()) {
        if (!QFile::exists(PathDFe))
            throw Exception(QStringLiteral("Arquivo não encontrado"));
        const QString documento = lerArquivo(PathDFe);
        // The key must be known before the protocol is sought: ProtocoloDoRecibo picks the group
        // by it, and ProtocoloDosCampos writes it.
        chDFe = dfe::ChaveDoDocumento(documento, TagDFe);
        if (chDFe.isEmpty())
            throw Exception(QStringLiteral("Numero da chave da DFe:Nenhum valor informado"));
        // With neither path the protocol comes from this object's fields. When both are given the
        // receipt answer wins and the situation answer is not read.
        if (PathRetConsReciDFe.isEmpty() && PathRetConsSitDFe.isEmpty())
            XML_Prot = dfe::ProtocoloDosCampos(f, *this);
        else if (!PathRetConsReciDFe.isEmpty())
            XML_Prot = dfe::ProtocoloDoRecibo(f, lerArquivo(PathRetConsReciDFe), chDFe, nProt);
        else
            XML_Prot = dfe::ProtocoloDaSituacao(f, lerArquivo(PathRetConsSitDFe));
        // Both texts stay in the object, so a later call that finds them filled reads no file.
        XML_DFe = documento;
    }
    // A receipt answer with no usable protocol for this key ends here with an empty text, whereas
    // a missing file or key has already raised.
    if (XML_DFe.isEmpty() || XML_Prot.isEmpty())
        return {};
    return dfe::MontarProc(f, XML_DFe, XML_Prot);
}
