#include "dfe/mensagens/McDFeConsCad.h"

#include "dfe/xml/McXmlLeitura.h"
#include "dfe/xml/McXmlMensagem.h"
#include "platform/dfeutil/McStrUtil.h"

using dfe::xml::DataHora;
using dfe::xml::LerCabecalho;
using dfe::xml::Status;
using dfe::xml::TMensagemXml;
using dfe::xml::Token;
using dfe::xml::Unico;
using dfe::xml::Valor;

namespace {

// Zero-filled to the size when not empty and shorter.
QString completar(const QString& doc, int tamanho) {
    return doc.isEmpty() || doc.size() >= tamanho ? doc : PadLeft(doc, tamanho);
}
// A date or date-time of the layout (xs:date, xs:dateTime: blanks around allowed); 0 when absent.
TDateTime data(const TMcXmlNode* pai, const char* nome) {
    return DataHora(Valor(pai, nome));
}
// The number of an xs:token element (its digits, checked by the schema); 0 when absent.
int numero(const TMcXmlNode* pai, const char* nome) {
    return Token(pai, nome).toInt();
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

// Every value is read where the layout puts it, from the tree its schema checked: the only element of
// that name in its parent's namespace, as written (the schema's xs:token values as the schema reads them).
bool TRetConsCad::Ler(const TMcXmlNode& raiz) {
    versao = LerCabecalho(&raiz).versao;
    const TMcXmlNode* inf = Unico(&raiz, "infCons");
    if (!inf)
        return true;
    const dfe::xml::TCabecalhoResposta c = LerCabecalho(inf);
    verAplic = c.verAplic;
    cStat = c.cStat;
    xMotivo = c.xMotivo;
    cUF = c.cUF;
    CNPJ = completar(Valor(inf, "CNPJ"), 14);
    CPF = completar(Valor(inf, "CPF"), 11);
    UF = Token(inf, "UF");
    IE = Valor(inf, "IE");
    dhCons = data(inf, "dhCons");
    InfCad.Clear();
    for (const TMcXmlNode* cad : inf->Children().FindAllByLocalName(QStringLiteral("infCad"))) {
        TInfCadCollectionItem& i = *InfCad.New();
        i.IE = Valor(cad, "IE");
        i.CNPJ = completar(Valor(cad, "CNPJ"), 14);
        i.CPF = completar(Valor(cad, "CPF"), 11);
        i.UF = Valor(cad, "UF");
        i.cSit = numero(cad, "cSit");
        i.indCredNFe = Status(cad, "indCredNFe");
        i.indCredCTe = Status(cad, "indCredCTe");
        i.xNome = Valor(cad, "xNome");
        i.xFant = Valor(cad, "xFant");
        i.xRegApur = Token(cad, "xRegApur");
        i.CNAE = numero(cad, "CNAE");
        i.dIniAtiv = data(cad, "dIniAtiv");
        i.dUltSit = data(cad, "dUltSit");
        i.dBaixa = data(cad, "dBaixa");
        i.IEUnica = Valor(cad, "IEUnica");
        i.IEAtual = Valor(cad, "IEAtual");
        if (const TMcXmlNode* e = Unico(cad, "ender")) {
            i.xLgr = Valor(e, "xLgr");
            i.nro = Valor(e, "nro");
            i.xCpl = Valor(e, "xCpl");
            i.xBairro = Valor(e, "xBairro");
            i.cMun = Status(e, "cMun");
            i.xMun = Valor(e, "xMun");
            i.CEP = Token(e, "CEP");
        }
    }
    return true;
}
