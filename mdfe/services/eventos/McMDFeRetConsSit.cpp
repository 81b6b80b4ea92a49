#include "mdfe/services/eventos/McMDFeRetConsSit.h"

#include "dfe/conversao/McDFeConversao.h"
#include "dfe/eventos/McDFeEventoEscrita.h"
#include "dfe/xml/McXmlDocument.h"
#include "dfe/xml/McXmlLeitura.h"

#include <exception>

namespace mdfe {

using dfe::xml::Filho;
using dfe::xml::Texto;

TRetConsSitMDFe::TRetConsSitMDFe(const QString& versaoProtocolo)
    : protMDFe(versaoProtocolo, QStringLiteral("xmlns=\"http://www.portalfiscal.inf.br/mdfe\""),
               QStringLiteral("mdfeProc"), QStringLiteral("MDFe")) {}

bool TRetConsSitMDFe::LerXml() {
    if (XML.isEmpty())
        return false;
    try {
        TMcXmlDocument doc;
        const TMcXmlNode* raiz = dfe::xml::AbrirResposta(doc, XML);
        if (!raiz)
            return false;
        const dfe::xml::TCabecalhoResposta c = dfe::xml::LerCabecalho(raiz);
        versao = c.versao;
        verAplic = c.verAplic;
        tpAmb = StringToTipoAmbiente(c.tpAmb);
        cUF = c.cUF;
        cStat = c.cStat;
        xMotivo = c.xMotivo;
        chMDFe = dfe::xml::Chave(raiz, "chMDFe");

        if (cStat == 100 || cStat == 101 || cStat == 132) {
            if (const TMcXmlNode* prot = Filho(raiz, "protMDFe")) {
                XMLprotMDFe = prot->OuterXml();
                if (const TMcXmlNode* inf = Filho(prot, "infProt"))
                    dfe::eventos::LerInfProt(*inf, QStringLiteral("chMDFe"), protMDFe);
                // The published layout puts this protocol after the events, at the root; a protMDFe
                // that carries it is read as well.
                const TMcXmlNode* infra = Filho(prot, "procInfraSA");
                if (!infra)
                    infra = Filho(raiz, "procInfraSA");
                if (infra) {
                    procInfraSA.nProtDTe = Texto(infra, "nProtDTe");
                    procInfraSA.dhProt = dfe::xml::DataHora(Texto(infra, "dhProt"));
                }
            }
        }

        procEventoMDFe = std::make_unique<TRetEventoMDFeCollection>();
        for (const TMcXmlNode* proc : raiz->Children().FindAllByLocalName(QStringLiteral("procEventoMDFe"))) {
            TRetEventoMDFe& r = procEventoMDFe->New()->RetEventoMDFe;
            r.XML = proc->OuterXml();
            r.XMLprocEvento = r.XML;
            r.LerXml();
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace mdfe
