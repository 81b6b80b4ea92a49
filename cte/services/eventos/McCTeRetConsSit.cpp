#include "cte/services/eventos/McCTeRetConsSit.h"

#include "dfe/conversao/mcnConversao.h"
#include "dfe/eventos/McDFeEventoEscrita.h"
#include "dfe/xml/McXmlDocument.h"
#include "dfe/xml/McXmlLeitura.h"

#include <exception>

namespace cte {

namespace {

using dfe::xml::Unico;
using dfe::xml::Valor;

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
    return dfe::xml::LerTextoResposta(XML, [this](const TMcXmlNode& raiz) { return Ler(raiz); });
}

bool TRetConsSitCTe::Ler(const TMcXmlNode& resposta) {
    try {
        const TMcXmlNode* raiz = &resposta;
        bool ok = false;
        const dfe::xml::TCabecalhoResposta c = dfe::xml::LerCabecalho(raiz);
        versao = c.versao;
        verAplic = c.verAplic;
        tpAmb = StrToTpAmb(ok, c.tpAmb);
        cUF = c.cUF;
        cStat = c.cStat;
        xMotivo = c.xMotivo;
        nRec = Valor(raiz, "nRec");
        dhRecbto = dfe::xml::DataHora(Valor(raiz, "dhRecbto"));
        chCTe = dfe::xml::Chave(raiz, "chCTe");

        if (entre(cStat, {100, 101, 104, 150, 151, 155})) {
            if (const TMcXmlNode* prot = Unico(raiz, "protCTe")) {
                XMLprotCTe = prot->OuterXml();
                if (const TMcXmlNode* inf = Unico(prot, "infProt"))
                    dfe::eventos::LerInfProt(*inf, QStringLiteral("chCTe"), protCTe);
            }
        }

        RetCancCTe.cStat = 0;
        if (entre(cStat, {101, 151, 155})) {
            if (const TMcXmlNode* canc = Unico(raiz, "infCanc")) {
                RetCancCTe.tpAmb = StrToTpAmb(ok, Valor(canc, "tpAmb"));
                RetCancCTe.verAplic = Valor(canc, "verAplic");
                RetCancCTe.cStat = dfe::xml::Status(canc, "cStat");
                RetCancCTe.xMotivo = Valor(canc, "xMotivo");
                RetCancCTe.cUF = dfe::xml::Status(canc, "cUF");
                RetCancCTe.chCTe = dfe::xml::Chave(canc, "chCTe");
                RetCancCTe.dhRecbto = dfe::xml::DataHora(Valor(canc, "dhRecbto"));
                RetCancCTe.nProt = Valor(canc, "nProt");
            }
        }

        procEventoCTe = std::make_unique<TRetEventoCTeCollection>();
        for (const TMcXmlNode* proc : raiz->Children().FindAllByLocalName(QStringLiteral("procEventoCTe"))) {
            TRetEventoCTe& r = procEventoCTe->New()->RetEventoCTe;
            r.XML = proc->OuterXml();
            r.XMLprocEvento = r.XML;
            r.Ler(*proc);
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace cte
