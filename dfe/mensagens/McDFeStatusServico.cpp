#include "dfe/mensagens/McDFeStatusServico.h"

#include "dfe/conversao/mcnConversao.h"
#include "dfe/xml/McXmlDocument.h"
#include "dfe/xml/McXmlLeitura.h"

using dfe::xml::Atributo;
using dfe::xml::DataHora;
using dfe::xml::Texto;

QString TConsStatServ::GerarXML() const {
    QString x = QStringLiteral("<consStatServ") + SufixoTag + u' ' + AtributoNamespace +
                QStringLiteral(" versao=\"") + Versao + QStringLiteral("\"><tpAmb>") + TpAmbToStr(tpAmb) +
                QStringLiteral("</tpAmb>");
    if (IncluirCUF)
        x += QStringLiteral("<cUF>") + QString::number(cUF) + QStringLiteral("</cUF>");
    return x + QStringLiteral("<xServ>STATUS</xServ></consStatServ") + SufixoTag + u'>';
}

bool TRetConsStatServ::LerXml() {
    if (TextoXml.isEmpty())
        return false;
    try {
        TMcXmlDocument doc;
        doc.LoadFromXml(TextoXml, TTipoXmlExterno::RespostaServico);
        const TMcXmlNode* raiz = doc.Root();
        if (!raiz)
            return false;
        versao = Atributo(raiz, "versao");
        tpAmb = StringToTipoAmbiente(Texto(raiz, "tpAmb"));
        verAplic = Texto(raiz, "verAplic");
        cStat = Texto(raiz, "cStat").toInt();
        xMotivo = Texto(raiz, "xMotivo");
        cUF = Texto(raiz, "cUF").toInt();
        dhRecbto = DataHora(Texto(raiz, "dhRecbto"));
        tMed = Texto(raiz, "tMed").toInt();
        dhRetorno = DataHora(Texto(raiz, "dhRetorno"));
        xObs = Texto(raiz, "xObs");
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
