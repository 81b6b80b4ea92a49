#include "mdfe/services/eventos/McMDFeRetConsNaoEnc.h"

#include "dfe/conversao/McDFeConversao.h"
#include "dfe/xml/McXmlDocument.h"
#include "dfe/xml/McXmlLeitura.h"

#include <exception>

namespace mdfe {

bool TRetConsMDFeNaoEnc::LerXml() {
    return dfe::xml::LerTextoResposta(XML, [this](const TMcXmlNode& raiz) { return Ler(raiz); });
}

bool TRetConsMDFeNaoEnc::Ler(const TMcXmlNode& no) {
    try {
        const TMcXmlNode* raiz = &no;
        const dfe::xml::TCabecalhoResposta c = dfe::xml::LerCabecalho(raiz);
        versao = c.versao;
        verAplic = c.verAplic;
        tpAmb = StringToTipoAmbiente(c.tpAmb);
        cUF = c.cUF;
        cStat = c.cStat;
        xMotivo = c.xMotivo;

        InfMDFe = std::make_unique<TRetInfMDFeCollection>();
        for (const TMcXmlNode* inf : raiz->Children().FindAll(QStringLiteral("infMDFe"))) {
            TRetInfMDFeCollectionItem* item = InfMDFe->New();
            item->chMDFe = dfe::xml::Valor(inf, "chMDFe");
            item->nProt = dfe::xml::Valor(inf, "nProt");
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace mdfe
