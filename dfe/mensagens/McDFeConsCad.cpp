#include "dfe/mensagens/McDFeConsCad.h"

#include "dfe/xml/McXmlHelpers.h"
#include "dfe/xml/McXmlLeitura.h"
#include "dfe/xml/McXmlMensagem.h"
#include "platform/dfeutil/McStrUtil.h"

#include <exception>

using dfe::xml::Filho;
using dfe::xml::Inteiro;
using dfe::xml::LerCabecalho;
using dfe::xml::Texto;
using dfe::xml::TMensagemXml;

namespace {

using T = TTipoCampoXml;

TDateTime data(const TMcXmlNode* pai, const char* nome, T tipo) {
    return LerConteudoNo(Filho(pai, nome), tipo).toDateTime();
}
// Zero-filled to the size when not empty and shorter.
QString completar(const QString& doc, int tamanho) {
    return doc.isEmpty() || doc.size() >= tamanho ? doc : PadLeft(doc, tamanho);
}

} // namespace

QString TConsCad::GerarXML() const {
    TMensagemXml m;
    m.Abrir("ConsCad")
        .Namespace(QString::fromLatin1(kConsCadNamespace))
        .Atributo("versao", Versao)
        .Abrir("infCons");
    m.Elemento("xServ", QStringLiteral("CONS-CAD")).Elemento("UF", UF);
    if (!IE.isEmpty())
        m.Elemento("IE", IE);
    else if (!CNPJ.isEmpty())
        m.Elemento("CNPJ", CNPJ);
    else
        m.Elemento("CPF", CPF);
    return m.Texto();
}

bool TRetConsCad::LerXml() {
    return dfe::xml::LerTextoResposta(XmlRetorno, [this](const TMcXmlNode& raiz) { return Ler(raiz); });
}

bool TRetConsCad::Ler(const TMcXmlNode& no) {
    try {
        const TMcXmlNode* r = &no;
        versao = LerCabecalho(r).versao;
        const TMcXmlNode* inf = Filho(r, "infCons");
        if (!inf)
            return true;
        CNPJ = completar(Texto(inf, "CNPJ"), 14);
        CPF = completar(Texto(inf, "CPF"), 11);
        verAplic = Texto(inf, "verAplic");
        cStat = Inteiro(inf, "cStat");
        xMotivo = Texto(inf, "xMotivo");
        UF = Texto(inf, "UF");
        IE = Texto(inf, "IE");
        dhCons = data(inf, "dhCons", T::tcxDataHora);
        cUF = Inteiro(inf, "cUF");
        InfCad.Clear();
        for (const TMcXmlNode* cad : inf->Children().FindAllByLocalName(QStringLiteral("infCad"))) {
            TInfCadCollectionItem& i = *InfCad.New();
            i.IE = Texto(cad, "IE");
            i.CNPJ = completar(Texto(cad, "CNPJ"), 14);
            i.CPF = completar(Texto(cad, "CPF"), 11);
            i.UF = Texto(cad, "UF");
            i.cSit = Inteiro(cad, "cSit");
            i.indCredNFe = Inteiro(cad, "indCredNFe");
            i.indCredCTe = Inteiro(cad, "indCredCTe");
            i.xNome = Texto(cad, "xNome");
            i.xFant = Texto(cad, "xFant");
            i.xRegApur = Texto(cad, "xRegApur");
            i.CNAE = Inteiro(cad, "CNAE");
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
                i.cMun = Inteiro(e, "cMun");
                i.xMun = Texto(e, "xMun");
                i.CEP = Texto(e, "CEP");
            }
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
