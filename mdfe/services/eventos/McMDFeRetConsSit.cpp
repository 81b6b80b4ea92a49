#include "mdfe/services/eventos/McMDFeRetConsSit.h"

#include "dfe/conversao/McDFeConversao.h"
#include "dfe/eventos/McDFeEventoEscrita.h"
#include "dfe/xml/McXmlDocument.h"
#include "dfe/xml/McXmlLeitura.h"

#include <exception>

namespace mdfe {

using dfe::xml::Unico;
using dfe::xml::Valor;

TRetConsSitMDFe::TRetConsSitMDFe(const QString& versaoProtocolo)
    : protMDFe(versaoProtocolo, QStringLiteral("xmlns=\"http://www.portalfiscal.inf.br/mdfe\""),
               QStringLiteral("mdfeProc"), QStringLiteral("MDFe")) {}

bool TRetConsSitMDFe::LerXml() {
    return dfe::xml::LerTextoResposta(XML, [this](const TMcXmlNode& raiz) { return Ler(raiz); });
}

bool TRetConsSitMDFe::Ler(const TMcXmlNode& resposta) {
    try {
        const TMcXmlNode* raiz = &resposta;
        const dfe::xml::TCabecalhoResposta c = dfe::xml::LerCabecalho(raiz);
        versao = c.versao;
        verAplic = c.verAplic;
        tpAmb = StringToTipoAmbiente(c.tpAmb);
        cUF = c.cUF;
        cStat = c.cStat;
        xMotivo = c.xMotivo;
        chMDFe = dfe::xml::Chave(raiz, "chMDFe");

        if (cStat == 100 || cStat == 101 || cStat == 132) {
            if (const TMcXmlNode* prot = Unico(raiz, "protMDFe")) {
                XMLprotMDFe = prot->OuterXml();
                if (const TMcXmlNode* inf = Unico(prot, "infProt"))
                    dfe::eventos::LerInfProt(*inf, QStringLiteral("chMDFe"), protMDFe);
                // The published layout puts this protocol after the events, at the root; a protMDFe
                // that carries it is read as well.
                const TMcXmlNode* infra = Unico(prot, "procInfraSA");
                if (!infra)
                    infra = Unico(raiz, "procInfraSA");
                if (infra) {
                    procInfraSA.nProtDTe = Valor(infra, "nProtDTe");
                    procInfraSA.dhProt = dfe::xml::DataHora(Valor(infra, "dhProt"));
                }
            }
        }

        procEventoMDFe = std::make_unique<TRetEventoMDFeCollection>();
        for (const TMcXmlNode* proc : raiz->Children().FindAllByLocalName(QStringLiteral("procEventoMDFe"))) {
            TRetEventoMDFe& r = procEventoMDFe->New()->RetEventoMDFe;
            r.XML = proc->OuterXml();
            r.XMLprocEvento = r.XML;
            r.Ler(*proc);
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace mdfe
