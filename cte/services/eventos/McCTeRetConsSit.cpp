#include "cte/services/eventos/McCTeRetConsSit.h"

#include "dfe/conversao/mcnConversao.h"
#include "dfe/eventos/McDFeEventoEscrita.h"
#include "dfe/xml/McXmlDocument.h"
#include "dfe/xml/McXmlLeitura.h"

#include <exception>

namespace cte {

namespace {

using dfe::xml::Filho;
using dfe::xml::Texto;

bool entre(int cStat, std::initializer_list<int> valores) {
    for (int v : valores)
        if (cStat == v)
            return true;
    return false;
}

} // namespace

TRetConsSitCTe::TRetConsSitCTe(const QString& versaoProtocolo)
    : protCTe(versaoProtocolo, QStringLiteral("xmlns=\"http://www.portalfiscal.inf.br/cte\""),
              QStringLiteral("cteProc"), QStringLiteral("CTe")) {}

bool TRetConsSitCTe::LerXml() {
    if (XML.isEmpty())
        return false;
    try {
        TMcXmlDocument doc;
        const TMcXmlNode* raiz = dfe::xml::AbrirResposta(doc, XML);
        if (!raiz)
            return false;
        bool ok = false;
        versao = dfe::xml::Atributo(raiz, "versao");
        verAplic = Texto(raiz, "verAplic");
        tpAmb = StrToTpAmb(ok, Texto(raiz, "tpAmb"));
        cUF = dfe::xml::Inteiro(raiz, "cUF");
        nRec = Texto(raiz, "nRec");
        cStat = dfe::xml::Inteiro(raiz, "cStat");
        xMotivo = Texto(raiz, "xMotivo");
        dhRecbto = dfe::xml::DataHora(Texto(raiz, "dhRecbto"));
        chCTe = dfe::xml::Chave(raiz, "chCTe");

        if (entre(cStat, {100, 101, 104, 150, 151, 155})) {
            if (const TMcXmlNode* prot = Filho(raiz, "protCTe")) {
                XMLprotCTe = prot->OuterXml();
                if (const TMcXmlNode* inf = Filho(prot, "infProt"))
                    dfe::eventos::LerInfProt(*inf, QStringLiteral("chCTe"), protCTe);
            }
        }

        RetCancCTe.cStat = 0;
        if (entre(cStat, {101, 151, 155})) {
            if (const TMcXmlNode* canc = Filho(raiz, "infCanc")) {
                RetCancCTe.tpAmb = StrToTpAmb(ok, Texto(canc, "tpAmb"));
                RetCancCTe.verAplic = Texto(canc, "verAplic");
                RetCancCTe.cStat = dfe::xml::Inteiro(canc, "cStat");
                RetCancCTe.xMotivo = Texto(canc, "xMotivo");
                RetCancCTe.cUF = dfe::xml::Inteiro(canc, "cUF");
                RetCancCTe.chCTe = dfe::xml::Chave(canc, "chCTe");
                RetCancCTe.dhRecbto = dfe::xml::DataHora(Texto(canc, "dhRecbto"));
                RetCancCTe.nProt = Texto(canc, "nProt");
            }
        }

        procEventoCTe = std::make_unique<TRetEventoCTeCollection>();
        for (const TMcXmlNode* proc : raiz->Children().FindAllByLocalName(QStringLiteral("procEventoCTe"))) {
            TRetEventoCTe& r = procEventoCTe->New()->RetEventoCTe;
            r.XML = proc->OuterXml();
            r.XMLprocEvento = r.XML;
            r.LerXml();
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace cte
