/*
 * Reads the service replies for a sent batch and for a receipt query, writes the receipt query
 * itself, and joins a document with its protocol into one processed XML. The readers report a
 * failed parse by returning false, while TProcDFe throws when a file can't be opened or the key is
 * missing. TProcDFe::GerarXML extracts the access key first, then takes the protocol from its own
 * fields, a receipt reply or a status reply. The helpers at the top are shared, and the protocol
 * blocks assembled from text follow one element order.
 */
#include "nfe/model/McDFeRetornos.h"

#include "dfe/xml/McXmlDocument.h"
#include "nfe/model/McProcNFe.h"
#include "nfe/model/conversao/mcnConversao.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McException.h"
#include "platform/dfeutil/McStrUtil.h"

#include <QFile>
#include <QRegularExpression>

namespace {

using G = TTipoCampoGerador;

// Text that doesn't parse as year-month-day gives 0, the "no date" value of the model, instead of
// an error.
TDateTime dataHora(const QString& texto) {
    TDateTime d = 0;
    return ParseDataHora(texto.trimmed(), OrdemData::AMD, d) == ResultadoData::Ok ? d : 0;
}

// Accepts a null parent, so callers can chain it after a failed search. An absent child reads as
// empty text, which toInt then turns into 0.
QString filho(const TMcXmlNode* no, const char* nome) {
    const TMcXmlNode* f = no ? no->Children().FindByLocalName(QString::fromLatin1(nome)) : nullptr;
    return f ? f->GetContent().trimmed() : QString();
}

QString elemento(const QString& tag, const QString& valor) {
    return u'<' + tag + u'>' + valor + QStringLiteral("</") + tag + u'>';
}

// Any failure to open is reported as a file not found. The exception leaves GerarXML too, because
// its callers here read the file outside any try block.
QString lerArquivo(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw EMcException(QStringLiteral("Arquivo não encontrado"));
    return QString::fromUtf8(f.readAll());
}

// The pair is optional in a protocol, so nothing is written when there is no text and the code is
// empty or "0", which is how an unset integer arrives from protocoloDosCampos. A code of 0 with a
// text still writes both elements.
QString mensagem(const QString& cMsg, const QString& xMsg) {
    if (xMsg.isEmpty() && (cMsg.isEmpty() || cMsg == u"0"))
        return {};
    return elemento(QStringLiteral("cMsg"), cMsg) + elemento(QStringLiteral("xMsg"), xMsg);
}

} // namespace

// ---- retEnvi ----

bool TretEnvDFe::LerXml() {
    if (TextoXml.isEmpty())
        return false;
    // Fields are filled one by one, so a missing element leaves empty text or 0 and still returns
    // true. Without infRec the receipt data keeps its previous values.
    try {
        TMcXmlDocument doc;
        doc.LoadFromXml(TextoXml, TTipoXmlExterno::RespostaServico);
        const TMcXmlNode* raiz = doc.Root();
        if (!raiz)
            return false;
        const TMcXmlAttribute* v = raiz->Attributes().Find(QStringLiteral("versao"));
        versao = v ? v->GetContent() : QString();
        tpAmb = StringToTipoAmbiente(filho(raiz, "tpAmb"));
        cUF = filho(raiz, "cUF").toInt();
        verAplic = filho(raiz, "verAplic");
        cStat = filho(raiz, "cStat").toInt();
        xMotivo = filho(raiz, "xMotivo");
        if (const TMcXmlNode* rec = raiz->Children().FindByLocalName(QStringLiteral("infRec"))) {
            infRec.nRec = filho(rec, "nRec");
            infRec.dhRecbto = dataHora(filho(rec, "dhRecbto"));
            infRec.tMed = filho(rec, "tMed").toInt();
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// ---- consReci ----

bool TConsReciDFe::GerarXML() {
    // Both the text and the alerts are cleared first, so the object can generate again and the
    // result reflects this run only. Any alert raised by a field, such as a receipt number that
    // isn't 15 digits long, makes the method return false although the text has been built.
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

bool TRetConsReciDFe::LerXml() {
    try {
        // The search starts from the whole reply. The header fields must be read before the loop
        // below moves the reader into the protocol groups, where names such as tpAmb and cStat
        // occur again.
        Leitor.Grupo = Leitor.Arquivo;
        const QString raiz = QStringLiteral("retConsReci") + Tag;
        if (Leitor.ExtrairGrupo(1, raiz).isEmpty())
            return false;
        versao = Leitor.LerAtributo(QStringLiteral("versao"), raiz);
        auto texto = [&](const char* tag) {
            return Leitor.LerCampoTipado(G::tcgTexto, QString::fromLatin1(tag)).toString();
        };
        auto inteiro = [&](const char* tag) {
            return int(Leitor.LerCampoTipado(G::tcgInteiro, QString::fromLatin1(tag)).toInt64());
        };
        bool ok = false;
        tpAmb = StrToTpAmb(ok, texto("tpAmb"));
        verAplic = texto("verAplic");
        nRec = texto("nRec");
        cStat = inteiro("cStat");
        xMotivo = texto("xMotivo");
        cUF = inteiro("cUF");
        cMsg = inteiro("cMsg");
        xMsg = texto("xMsg");
        // The condition tests the cStat of the reply, not that of an item, so it doesn't change
        // inside the loop: any value other than 104 reads no protocols, and with 104 the first
        // missing occurrence ends it.
        for (int n = 1; cStat == 104; ++n) {
            const QString prot = Leitor.ExtrairGrupo(2, QStringLiteral("prot") + Tag, n);
            if (prot.isEmpty())
                break;
            TProtDFeCollectionItem& item = *ProtDFe.New();
            // Stored before infProt is looked for, so a protocol without that group stays in the
            // list with its raw XML and default fields.
            item.XMLprotDFe = prot;
            if (Leitor.ExtrairGrupo(3, QStringLiteral("infProt")).isEmpty())
                continue;
            item.Id = Leitor.LerAtributo(QStringLiteral("Id"), QStringLiteral("infProt"));
            bool okAmb = false;
            item.tpAmb = StrToTpAmb(okAmb, texto("tpAmb"));
            item.verAplic = texto("verAplic");
            item.chDFe = Leitor.LerCampoTipado(G::tcgTexto, QStringLiteral("ch") + Tag).toString();
            item.dhRecbto = Leitor.LerCampoTipado(G::tcgDataHora, QStringLiteral("dhRecbto")).toDateTime();
            item.nProt = texto("nProt");
            item.digVal = texto("digVal");
            item.cStat = inteiro("cStat");
            item.xMotivo = texto("xMotivo");
            item.cMsg = inteiro("cMsg");
            item.xMsg = texto("xMsg");
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// ---- proc ----

QString TProcDFe::GerarXML() {
    // The files are used only when one of the two texts is missing. If both are already set, they
    // are joined as they stand and chDFe isn't touched.
    if (XML_DFe.isEmpty() || XML_Prot.isEmpty()) {
        if (!QFile::exists(PathDFe))
            throw EMcException(QStringLiteral("Arquivo não encontrado"));
        const QString documento = lerArquivo(PathDFe);
        const QString marca = QStringLiteral("Id=\"") + TagDFe;
        const qsizetype i = documento.indexOf(marca);
        const qsizetype f = i < 0 ? -1 : documento.indexOf(u'"', i + marca.size());
        // With TagDFe "NFe" the marker is 7 characters long: found at 100, it puts the start of
        // the key at 107, and a closing quote at 151 gives the 44 characters between. This must
        // come before the protocol is built, since two of the three sources use chDFe.
        chDFe = f < 0 ? QString() : documento.mid(i + marca.size(), f - i - marca.size());
        if (chDFe.isEmpty())
            throw EMcException(QStringLiteral("Numero da chave da DFe:Nenhum valor informado"));
        // With both paths filled in, the receipt reply wins and the status reply isn't read.
        if (PathRetConsReciDFe.isEmpty() && PathRetConsSitDFe.isEmpty())
            protocoloDosCampos();
        else if (!PathRetConsReciDFe.isEmpty())
            protocoloDoRecibo();
        else
            protocoloDaSituacao();
        XML_DFe = documento;
    }
    if (XML_DFe.isEmpty() || XML_Prot.isEmpty())
        return {};
    // Cutting from the opening tag drops an XML declaration or an outer wrapper, neither of which
    // may be nested in the result. The match needs xmlns as the first attribute; otherwise the
    // result is empty.
    const QString abre = u'<' + TagDFe + QStringLiteral(" xmlns");
    const QString fecha = QStringLiteral("</") + TagDFe + u'>';
    const qsizetype i = XML_DFe.indexOf(abre);
    const qsizetype f = i < 0 ? -1 : XML_DFe.indexOf(fecha, i);
    if (f < 0)
        return {};
    return u'<' + TagProc + u' ' + AtributoNamespace + QStringLiteral(" versao=\"") + Versao +
           QStringLiteral("\">") + XML_DFe.mid(i, f - i) + fecha + XML_Prot + QStringLiteral("</") + TagProc +
           u'>';
}

void TProcDFe::protocoloDosCampos() {
    // The state serves only to pick the UTC offset of dhRecbto. It is normally the first two
    // letters of verAplic, but a text starting with "SV" names no state, so the first two digits
    // of the key decide: 35 gives SP.
    QString uf = verAplic.left(2);
    if (uf == u"SV")
        uf = CUFtoUF(chDFe.left(2).toInt());
    const QString tag = QStringLiteral("prot") + TagDFe;
    XML_Prot = u'<' + tag + QStringLiteral(" versao=\"") + Versao + QStringLiteral("\"><infProt Id=\"ID") +
               nProt + QStringLiteral("\">") + elemento(QStringLiteral("tpAmb"), TpAmbToStr(tpAmb)) +
               elemento(QStringLiteral("verAplic"), verAplic) +
               elemento(QStringLiteral("ch") + TagDFe, chDFe) +
               elemento(QStringLiteral("dhRecbto"), DateTimeTodh(dhRecbto) + OffsetUTC(uf, dhRecbto)) +
               elemento(QStringLiteral("nProt"), nProt) + elemento(QStringLiteral("digVal"), digVal) +
               elemento(QStringLiteral("cStat"), QString::number(cStat)) +
               elemento(QStringLiteral("xMotivo"), xMotivo) + mensagem(QString::number(cMsg), xMsg) +
               QStringLiteral("</infProt></") + tag + u'>';
}

void TProcDFe::protocoloDoRecibo() {
    const QString retorno = lerArquivo(PathRetConsReciDFe);
    try {
        TMcXmlDocument doc;
        doc.LoadFromXml(retorno, TTipoXmlExterno::RespostaServico);
        const QString tag = QStringLiteral("prot") + TagDFe;
        for (const TMcXmlNode* no : doc.Root()->Children().FindAllByLocalName(tag)) {
            const TMcXmlNode* inf = no->Children().FindByLocalName(QStringLiteral("infProt"));
            if (filho(inf, ("ch" + TagDFe).toLatin1().constData()) == chDFe)
                nProt = filho(inf, "nProt");
            if (nProt.isEmpty())
                continue;
            XML_Prot = no->OuterXml();
            // A protocol that came without an Id gets one made from its number, in the same "ID"
            // plus nProt form the other two sources write.
            if (!XML_Prot.contains(QStringLiteral("infProt Id")))
                XML_Prot.replace(QRegularExpression(QStringLiteral("<infProt>"),
                                                    QRegularExpression::CaseInsensitiveOption),
                                 QStringLiteral("<infProt Id=\"ID") + nProt + QStringLiteral("\">"));
            break;
        }
    } catch (const std::exception&) {
        // An unreadable reply leaves no protocol, and GerarXML then returns an empty string
        // instead of throwing.
        XML_Prot.clear();
    }
}

void TProcDFe::protocoloDaSituacao() {
    const QString retorno = lerArquivo(PathRetConsSitDFe);
    const int situacao = TextoDoElemento(retorno, QStringLiteral("cStat")).trimmed().toInt();
    const bool cancelada = situacao == 101 || situacao == 151 || situacao == 155;
    // For status 101, 151 or 155 the date and protocol number come from the cancellation block;
    // for any other, such as 100, from infProt. The remaining fields are looked up in the whole
    // reply, and the result is written as infProt either way. The opening names lack the closing
    // bracket so that tags with attributes match too.
    const QString abre = cancelada ? QStringLiteral("<infCanc") : QStringLiteral("<infProt");
    const QString fecha = cancelada ? QStringLiteral("</infCanc>") : QStringLiteral("</infProt>");
    const qsizetype i = retorno.indexOf(abre);
    const qsizetype f = i < 0 ? -1 : retorno.indexOf(fecha, i);
    const QString bloco = f < 0 ? QString() : retorno.mid(i, f - i) + fecha;
    auto doArquivo = [&](const QString& t) { return elemento(t, TextoDoElemento(retorno, t)); };
    auto doBloco = [&](const QString& t) { return elemento(t, TextoDoElemento(bloco, t)); };
    const QString tag = QStringLiteral("prot") + TagDFe;
    XML_Prot = u'<' + tag + QStringLiteral(" versao=\"") + Versao + QStringLiteral("\"><infProt Id=\"ID") +
               TextoDoElemento(bloco, QStringLiteral("nProt")) + QStringLiteral("\">") +
               doArquivo(QStringLiteral("tpAmb")) + doArquivo(QStringLiteral("verAplic")) +
               doArquivo(QStringLiteral("ch") + TagDFe) + doBloco(QStringLiteral("dhRecbto")) +
               doBloco(QStringLiteral("nProt")) + doArquivo(QStringLiteral("digVal")) +
               doArquivo(QStringLiteral("cStat")) + doArquivo(QStringLiteral("xMotivo")) +
               mensagem(TextoDoElemento(retorno, QStringLiteral("cMsg")),
                        TextoDoElemento(retorno, QStringLiteral("xMsg"))) +
               QStringLiteral("</infProt></") + tag + u'>';
}
