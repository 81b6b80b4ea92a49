#include "nfe/services/eventos/McNFeMensagens.h"

#include "dfe/xml/McXmlHelpers.h"
#include "nfe/model/McNFeXmlWriter.h"
#include "nfe/model/conversao/mcnConversao.h"
#include "platform/dfeutil/McStrUtil.h"

#include <exception>

namespace {

using T = TTipoCampoXml;

const TMcXmlNode* filho(const TMcXmlNode* pai, const char* nome) {
    return pai ? pai->Children().FindByLocalName(QString::fromLatin1(nome)) : nullptr;
}
QString texto(const TMcXmlNode* pai, const char* nome) {
    return TrimMc(LerConteudoNo(filho(pai, nome), T::tcxTexto).texto());
}
int inteiro(const TMcXmlNode* pai, const char* nome) {
    return static_cast<int>(LerConteudoNo(filho(pai, nome), T::tcxInteiro).toInt64());
}
TDateTime data(const TMcXmlNode* pai, const char* nome, T tipo) {
    return LerConteudoNo(filho(pai, nome), tipo).toDateTime();
}
QString versaoDe(const TMcXmlNode& no) {
    return ObterValorAtributo(no.Attributes().Find(QStringLiteral("versao")));
}
QString tag(const char* nome, const QString& valor) {
    const QString n = QString::fromLatin1(nome);
    return u'<' + n + u'>' + valor.toHtmlEscaped() + QStringLiteral("</") + n + u'>';
}
QString raiz(const char* nome, const QString& versao) {
    return QStringLiteral("<%1 xmlns=\"%2\" versao=\"%3\">")
        .arg(QString::fromLatin1(nome), QString::fromLatin1(kNFeNamespace), versao.toHtmlEscaped());
}
// Zero-filled to the size when not empty and shorter.
QString completar(const QString& doc, int tamanho) {
    return doc.isEmpty() || doc.size() >= tamanho ? doc : PadLeft(doc, tamanho);
}
TMcTipoAmbiente ambiente(const QString& codigo) {
    bool ok = false;
    return StrToTpAmb(ok, codigo);
}

} // namespace

// ---- voiding ----

TinutNFe::TinutNFe()
    : m_retInutNFe(std::make_unique<TRetInutNFe>()), m_signature(std::make_unique<TSignature>()) {}
TinutNFe::~TinutNFe() = default;

QString TinutNFe::GerarXML() {
    const QString doc = OnlyNumber(CNPJ);
    // Mato Grosso lets a person void numbers: the CPF goes zero-padded into the identifier.
    const bool cpfMT = cUF == 51 && doc.size() == 11;
    ID = QStringLiteral("ID") + PadLeft(QString::number(cUF), 2) + PadLeft(QString::number(ano), 4).right(2) +
         (cpfMT ? QStringLiteral("000") + doc : doc) + PadLeft(QString::number(Modelo), 2) +
         PadLeft(QString::number(Serie), 3) + PadLeft(QString::number(nNFIni), 9) +
         PadLeft(QString::number(nNFFin), 9);
    if (ano > 2000)
        ano -= 2000;
    return raiz("inutNFe", Versao) + QStringLiteral("<infInut Id=\"") + ID + QStringLiteral("\">") +
           tag("tpAmb", TpAmbToStr(tpAmb)) + tag("xServ", QStringLiteral("INUTILIZAR")) +
           tag("cUF", QString::number(cUF)) + tag("ano", QString::number(ano)) +
           tag(cpfMT ? "CPF" : "CNPJ", doc) + tag("mod", QString::number(Modelo)) +
           tag("serie", QString::number(Serie)) + tag("nNFIni", QString::number(nNFIni)) +
           tag("nNFFin", QString::number(nNFFin)) + tag("xJust", xJust) +
           QStringLiteral("</infInut></inutNFe>");
}

bool TRetInutNFe::LerXml() {
    if (XmlRetorno.isEmpty())
        return false;
    try {
        TMcXmlDocument doc;
        doc.LoadFromXml(XmlRetorno);
        const TMcXmlNode* r = doc.Root();
        if (!r)
            return true;
        versao = versaoDe(*r);
        const TMcXmlNode* base = filho(r, "retInutNFe") ? filho(r, "retInutNFe") : r;
        const TMcXmlNode* inf = filho(base, "infInut");
        if (!inf)
            return true;
        Id = ObterValorAtributo(inf->Attributes().Find(QStringLiteral("Id")));
        tpAmb = ambiente(texto(inf, "tpAmb"));
        verAplic = texto(inf, "verAplic");
        cStat = inteiro(inf, "cStat");
        xMotivo = texto(inf, "xMotivo");
        cUF = inteiro(inf, "cUF");
        ano = inteiro(inf, "ano");
        CNPJ = TrimMc(LerCNPJouCPFNo(inf));
        Modelo = inteiro(inf, "mod");
        Serie = inteiro(inf, "serie");
        nNFIni = inteiro(inf, "nNFIni");
        nNFFin = inteiro(inf, "nNFFin");
        dhRecbto = data(inf, "dhRecbto", T::tcxDataHora);
        nProt = texto(inf, "nProt");
        xJust = texto(inf, "xJust");
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// ---- register lookup ----

QString TConsCad::GerarXML() const {
    QString id;
    if (!IE.isEmpty())
        id = tag("IE", IE);
    else if (!CNPJ.isEmpty())
        id = tag("CNPJ", CNPJ);
    else
        id = tag("CPF", CPF);
    return raiz("ConsCad", Versao) + QStringLiteral("<infCons>") + tag("xServ", QStringLiteral("CONS-CAD")) +
           tag("UF", UF) + id + QStringLiteral("</infCons></ConsCad>");
}

bool TRetConsCad::LerXml() {
    if (XmlRetorno.isEmpty())
        return false;
    try {
        TMcXmlDocument doc;
        doc.LoadFromXml(XmlRetorno);
        const TMcXmlNode* r = doc.Root();
        if (!r)
            return true;
        versao = versaoDe(*r);
        const TMcXmlNode* inf = filho(r, "infCons");
        if (!inf)
            return true;
        CNPJ = completar(texto(inf, "CNPJ"), 14);
        CPF = completar(texto(inf, "CPF"), 11);
        verAplic = texto(inf, "verAplic");
        cStat = inteiro(inf, "cStat");
        xMotivo = texto(inf, "xMotivo");
        UF = texto(inf, "UF");
        IE = texto(inf, "IE");
        dhCons = data(inf, "dhCons", T::tcxDataHora);
        cUF = inteiro(inf, "cUF");
        InfCad.Clear();
        for (const TMcXmlNode* cad : inf->Children().FindAllByLocalName(QStringLiteral("infCad"))) {
            TInfCadCollectionItem& i = *InfCad.New();
            i.IE = texto(cad, "IE");
            i.CNPJ = completar(texto(cad, "CNPJ"), 14);
            i.CPF = completar(texto(cad, "CPF"), 11);
            i.UF = texto(cad, "UF");
            i.cSit = inteiro(cad, "cSit");
            i.indCredNFe = inteiro(cad, "indCredNFe");
            i.indCredCTe = inteiro(cad, "indCredCTe");
            i.xNome = texto(cad, "xNome");
            i.xFant = texto(cad, "xFant");
            i.xRegApur = texto(cad, "xRegApur");
            i.CNAE = inteiro(cad, "CNAE");
            i.dIniAtiv = data(cad, "dIniAtiv", T::tcxData);
            i.dUltSit = data(cad, "dUltSit", T::tcxData);
            i.dBaixa = data(cad, "dBaixa", T::tcxData);
            i.IEUnica = texto(cad, "IEUnica");
            i.IEAtual = texto(cad, "IEAtual");
            if (const TMcXmlNode* e = filho(cad, "ender")) {
                i.xLgr = texto(e, "xLgr");
                i.nro = texto(e, "nro");
                i.xCpl = texto(e, "xCpl");
                i.xBairro = texto(e, "xBairro");
                i.cMun = inteiro(e, "cMun");
                i.xMun = texto(e, "xMun");
                i.CEP = texto(e, "CEP");
            }
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// ---- NFC-e CSC administration ----

QString TAdmCSCNFCe::GerarXML() const {
    QString xml = raiz("admCscNFCe", Versao) + tag("tpAmb", TpAmbToStr(tpAmb)) +
                  tag("indOp", IndOpToStr(indOp)) + tag("raizCNPJ", raizCNPJ);
    if (indOp == TpcnIndOp::indOp3)
        xml += QStringLiteral("<dadosCsc>") + tag("idCsc", PadLeft(QString::number(idCsc), 6)) +
               tag("codigoCsc", codigoCsc) + QStringLiteral("</dadosCsc>");
    return xml + QStringLiteral("</admCscNFCe>");
}

bool TRetAdmCSCNFCe::LerXml() {
    if (XmlRetorno.isEmpty())
        return false;
    try {
        TMcXmlDocument doc;
        doc.LoadFromXml(XmlRetorno);
        const TMcXmlNode* r = doc.Root();
        if (!r)
            return true;
        bool ok = false;
        versao = versaoDe(*r);
        tpAmb = ambiente(texto(r, "tpAmb"));
        indOp = StrToIndOp(ok, texto(r, "indOp"));
        cStat = inteiro(r, "cStat");
        xMotivo = texto(r, "xMotivo");
        dadosCsc.Clear();
        for (const TMcXmlNode* d : r->Children().FindAllByLocalName(QStringLiteral("dadosCsc"))) {
            TRetdadosCscCollectionItem& i = *dadosCsc.New();
            i.idCsc = inteiro(d, "idCsc");
            i.codigoCsc = texto(d, "codigoCsc");
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
