#include "nfe/services/eventos/McNFeMensagens.h"

#include "dfe/conversao/mcnConversao.h"
#include "dfe/xml/McXmlHelpers.h"
#include "dfe/xml/McXmlLeitura.h"
#include "nfe/model/McNFeXmlWriter.h"
#include "platform/dfeutil/McStrUtil.h"

#include <exception>

namespace nfe {

using dfe::xml::Filho;
using dfe::xml::Texto;

namespace {

using T = TTipoCampoXml;

int inteiro(const TMcXmlNode* pai, const char* nome) {
    return static_cast<int>(LerConteudoNo(Filho(pai, nome), T::tcxInteiro).toInt64());
}
TDateTime data(const TMcXmlNode* pai, const char* nome, T tipo) {
    return LerConteudoNo(Filho(pai, nome), tipo).toDateTime();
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
        const TMcXmlNode* base = Filho(r, "retInutNFe") ? Filho(r, "retInutNFe") : r;
        const TMcXmlNode* inf = Filho(base, "infInut");
        if (!inf)
            return true;
        Id = ObterValorAtributo(inf->Attributes().Find(QStringLiteral("Id")));
        tpAmb = ambiente(Texto(inf, "tpAmb"));
        verAplic = Texto(inf, "verAplic");
        cStat = inteiro(inf, "cStat");
        xMotivo = Texto(inf, "xMotivo");
        cUF = inteiro(inf, "cUF");
        ano = inteiro(inf, "ano");
        CNPJ = TrimMc(LerCNPJouCPFNo(inf));
        Modelo = inteiro(inf, "mod");
        Serie = inteiro(inf, "serie");
        nNFIni = inteiro(inf, "nNFIni");
        nNFFin = inteiro(inf, "nNFFin");
        dhRecbto = data(inf, "dhRecbto", T::tcxDataHora);
        nProt = Texto(inf, "nProt");
        xJust = Texto(inf, "xJust");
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
        const TMcXmlNode* inf = Filho(r, "infCons");
        if (!inf)
            return true;
        CNPJ = completar(Texto(inf, "CNPJ"), 14);
        CPF = completar(Texto(inf, "CPF"), 11);
        verAplic = Texto(inf, "verAplic");
        cStat = inteiro(inf, "cStat");
        xMotivo = Texto(inf, "xMotivo");
        UF = Texto(inf, "UF");
        IE = Texto(inf, "IE");
        dhCons = data(inf, "dhCons", T::tcxDataHora);
        cUF = inteiro(inf, "cUF");
        InfCad.Clear();
        for (const TMcXmlNode* cad : inf->Children().FindAllByLocalName(QStringLiteral("infCad"))) {
            TInfCadCollectionItem& i = *InfCad.New();
            i.IE = Texto(cad, "IE");
            i.CNPJ = completar(Texto(cad, "CNPJ"), 14);
            i.CPF = completar(Texto(cad, "CPF"), 11);
            i.UF = Texto(cad, "UF");
            i.cSit = inteiro(cad, "cSit");
            i.indCredNFe = inteiro(cad, "indCredNFe");
            i.indCredCTe = inteiro(cad, "indCredCTe");
            i.xNome = Texto(cad, "xNome");
            i.xFant = Texto(cad, "xFant");
            i.xRegApur = Texto(cad, "xRegApur");
            i.CNAE = inteiro(cad, "CNAE");
            i.dIniAtiv = data(cad, "dIniAtiv", T::tcxData);
            i.dUltSit = data(cad, "dUltSit", T::tcxData);
            i.dBaixa = data(cad, "dBaixa", T::tcxData);
            i.IEUnica = Texto(cad, "IEUnica");
            i.IEAtual = Texto(cad, "IEAtual");
            if (const TMcXmlNode* e = Filho(cad, "ender")) {
                i.xLgr = Texto(e, "xLgr");
                i.nro = Texto(e, "nro");
                i.xCpl = Texto(e, "xCpl");
                i.xBairro = Texto(e, "xBairro");
                i.cMun = inteiro(e, "cMun");
                i.xMun = Texto(e, "xMun");
                i.CEP = Texto(e, "CEP");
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
        tpAmb = ambiente(Texto(r, "tpAmb"));
        indOp = StrToIndOp(ok, Texto(r, "indOp"));
        cStat = inteiro(r, "cStat");
        xMotivo = Texto(r, "xMotivo");
        dadosCsc.Clear();
        for (const TMcXmlNode* d : r->Children().FindAllByLocalName(QStringLiteral("dadosCsc"))) {
            TRetdadosCscCollectionItem& i = *dadosCsc.New();
            i.idCsc = inteiro(d, "idCsc");
            i.codigoCsc = Texto(d, "codigoCsc");
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace nfe
