#include "dfe/mensagens/McDFeRetornos.h"

#include "dfe/conversao/mcnConversao.h"
#include "dfe/xml/McXmlCampos.h"
#include "dfe/xml/McXmlDocument.h"
#include "dfe/xml/McXmlLeitura.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McException.h"
#include "platform/dfeutil/McStrUtil.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace {

using G = TTipoCampoGerador;

using dfe::xml::Atributo;
using dfe::xml::DataHora;
using dfe::xml::Filho;
using dfe::xml::Texto;

// Digits of the element read as an integer, as the typed reader does; 0 when absent.
int inteiro(const TMcXmlNode* no, const char* nome) {
    return int(LerInteiroCampo(Texto(no, nome), false));
}

QString elemento(const QString& tag, const QString& valor) {
    return u'<' + tag + u'>' + valor + QStringLiteral("</") + tag + u'>';
}

QString lerArquivo(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        throw EMcException(QStringLiteral("Arquivo não encontrado"));
    return QString::fromUtf8(f.readAll());
}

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
    try {
        TMcXmlDocument doc;
        doc.LoadFromXml(TextoXml, TTipoXmlExterno::RespostaServico);
        const TMcXmlNode* raiz = doc.Root();
        if (!raiz)
            return false;
        const TMcXmlAttribute* v = raiz->Attributes().Find(QStringLiteral("versao"));
        versao = v ? v->GetContent() : QString();
        tpAmb = StringToTipoAmbiente(Texto(raiz, "tpAmb"));
        cUF = Texto(raiz, "cUF").toInt();
        verAplic = Texto(raiz, "verAplic");
        cStat = Texto(raiz, "cStat").toInt();
        xMotivo = Texto(raiz, "xMotivo");
        if (const TMcXmlNode* rec = raiz->Children().FindByLocalName(QStringLiteral("infRec"))) {
            infRec.nRec = Texto(rec, "nRec");
            infRec.dhRecbto = DataHora(Texto(rec, "dhRecbto"));
            infRec.tMed = Texto(rec, "tMed").toInt();
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// ---- consReci ----

bool TConsReciDFe::GerarXML() {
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
    return a >= 0 && xml[a] == u'<' ? a : -1;
}

// The text of each element `tag` (any prefix) in document order, as received: one pass over the text,
// each search starting where the last one stopped.
QStringList elementosComoRecebidos(const QString& xml, const QString& tag) {
    QStringList r;
    qsizetype abertura = -1;
    for (qsizetype p = xml.indexOf(tag); p >= 0; p = xml.indexOf(tag, p + tag.size())) {
        qsizetype depois = p + tag.size();
        if (depois >= xml.size())
            break;
        const QChar c = xml[depois];
        if (!(c.isSpace() || c == u'>' || c == u'/'))
            continue;
        bool fechamento = false;
        const qsizetype inicio = inicioDaMarca(xml, p, fechamento);
        if (inicio < 0)
            continue;
        if (!fechamento) {
            abertura = inicio;
            continue;
        }
        const qsizetype fim = xml.indexOf(u'>', depois);
        if (abertura < 0 || fim < 0)
            continue;
        r << xml.mid(abertura, fim + 1 - abertura);
        abertura = -1;
    }
    return r;
}

} // namespace

bool TRetConsReciDFe::LerXml() {
    ProtDFe.Clear();
    if (TextoXml.isEmpty())
        return false;
    try {
        // One parse, under the answer's size cap; the protocols' own texts are then cut from the
        // answer in one pass, so thousands of protocols read in linear time.
        TMcXmlDocument doc;
        doc.LoadFromXml(TextoXml, TTipoXmlExterno::RespostaServico);
        const TMcXmlNode* raiz = doc.Root();
        if (!raiz || raiz->GetLocalName() != QStringLiteral("retConsReci") + Tag)
            return false;
        versao = Atributo(raiz, "versao");
        bool ok = false;
        tpAmb = StrToTpAmb(ok, Texto(raiz, "tpAmb"));
        verAplic = Texto(raiz, "verAplic");
        nRec = Texto(raiz, "nRec");
        cStat = inteiro(raiz, "cStat");
        xMotivo = Texto(raiz, "xMotivo");
        cUF = inteiro(raiz, "cUF");
        cMsg = inteiro(raiz, "cMsg");
        xMsg = Texto(raiz, "xMsg");
        if (cStat != 104)
            return true;
        const QString tagProt = QStringLiteral("prot") + Tag;
        const TMcXmlNodeArray prots = raiz->Children().FindAllByLocalName(tagProt);
        const QStringList textos = elementosComoRecebidos(TextoXml, tagProt);
        for (size_t n = 0; n < prots.size(); ++n) {
            TProtDFeCollectionItem& item = *ProtDFe.New();
            item.XMLprotDFe = qsizetype(n) < textos.size() ? textos[qsizetype(n)] : prots[n]->OuterXml();
            const TMcXmlNode* inf = Filho(prots[n], "infProt");
            if (!inf)
                continue;
            item.Id = Atributo(inf, "Id");
            bool okAmb = false;
            item.tpAmb = StrToTpAmb(okAmb, Texto(inf, "tpAmb"));
            item.verAplic = Texto(inf, "verAplic");
            item.chDFe = Texto(inf, QStringLiteral("ch") + Tag);
            item.dhRecbto = DataHora(Texto(inf, "dhRecbto"));
            item.nProt = Texto(inf, "nProt");
            item.digVal = Texto(inf, "digVal");
            item.cStat = inteiro(inf, "cStat");
            item.xMotivo = Texto(inf, "xMotivo");
            item.cMsg = inteiro(inf, "cMsg");
            item.xMsg = Texto(inf, "xMsg");
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// ---- proc ----

QString TProcDFe::GerarXML() {
    if (XML_DFe.isEmpty() || XML_Prot.isEmpty()) {
        if (!QFile::exists(PathDFe))
            throw EMcException(QStringLiteral("Arquivo não encontrado"));
        const QString documento = lerArquivo(PathDFe);
        const QString marca = QStringLiteral("Id=\"") + TagDFe;
        const qsizetype i = documento.indexOf(marca);
        const qsizetype f = i < 0 ? -1 : documento.indexOf(u'"', i + marca.size());
        chDFe = f < 0 ? QString() : documento.mid(i + marca.size(), f - i - marca.size());
        if (chDFe.isEmpty())
            throw EMcException(QStringLiteral("Numero da chave da DFe:Nenhum valor informado"));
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
            if (Texto(inf, QStringLiteral("ch") + TagDFe) == chDFe)
                nProt = Texto(inf, "nProt");
            if (nProt.isEmpty())
                continue;
            XML_Prot = no->OuterXml();
            if (!XML_Prot.contains(QStringLiteral("infProt Id")))
                XML_Prot.replace(QRegularExpression(QStringLiteral("<infProt>"),
                                                    QRegularExpression::CaseInsensitiveOption),
                                 QStringLiteral("<infProt Id=\"ID") + nProt + QStringLiteral("\">"));
            break;
        }
    } catch (const std::exception&) {
        XML_Prot.clear();
    }
}

void TProcDFe::protocoloDaSituacao() {
    const QString retorno = lerArquivo(PathRetConsSitDFe);
    const int situacao = TextoDoElemento(retorno, QStringLiteral("cStat")).trimmed().toInt();
    const bool cancelada = situacao == 101 || situacao == 151 || situacao == 155;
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
