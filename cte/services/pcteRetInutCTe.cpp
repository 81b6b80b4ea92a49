#include "cte/services/pcteRetInutCTe.h"

#include "dfe/conversao/mcnConversao.h"
#include "dfe/xml/McXmlLeitura.h"

#include <exception>

namespace cte {

using dfe::xml::Atributo;
using dfe::xml::DataHora;
using dfe::xml::Filho;
using dfe::xml::Inteiro;
using dfe::xml::LerCabecalho;
using dfe::xml::Texto;

namespace {

// The element of that local name: the root itself or its child.
const TMcXmlNode* raizOuFilho(const TMcXmlNode* raiz, const char* nome) {
    if (raiz && raiz->GetLocalName() == QLatin1String(nome))
        return raiz;
    return dfe::xml::Unico(raiz, nome);
}

} // namespace

bool TRetInutCTe::LerXml() {
    return dfe::xml::LerTextoResposta(XmlRetorno, [this](const TMcXmlNode& raiz) { return Ler(raiz); });
}

bool TRetInutCTe::Ler(const TMcXmlNode& no) {
    try {
        const TMcXmlNode* raiz = &no;
        const TMcXmlNode* pedido = dfe::xml::Unico(raizOuFilho(raiz, "inutCTe"), "infInut");
        if (pedido)
            Id = Atributo(pedido, "Id");
        const TMcXmlNode* ret = raizOuFilho(raiz, "retInutCTe");
        const TMcXmlNode* grupo = ret ? dfe::xml::Unico(ret, "infInut") : raizOuFilho(raiz, "infInut");
        if (!grupo)
            grupo = ret;
        if (!grupo)
            return false;
        const dfe::xml::TCabecalhoResposta c = LerCabecalho(grupo);
        versao = ret ? Atributo(ret, "versao") : QString();
        bool ok = false;
        tpAmb = StrToTpAmb(ok, c.tpAmb);
        verAplic = c.verAplic;
        cStat = c.cStat;
        xMotivo = c.xMotivo;
        cUF = c.cUF;
        if (cStat == 102) {
            ano = dfe::xml::Status(grupo, "ano");
            CNPJ = dfe::xml::Valor(grupo, "CNPJ");
            modelo = dfe::xml::Status(grupo, "mod");
            serie = dfe::xml::Status(grupo, "serie");
            nCTIni = dfe::xml::Status(grupo, "nCTIni");
            nCTFin = dfe::xml::Status(grupo, "nCTFin");
            dhRecbto = DataHora(dfe::xml::Valor(grupo, "dhRecbto"));
            nProt = dfe::xml::Valor(grupo, "nProt");
        }
        xJust = dfe::xml::Valor(pedido ? pedido : grupo, "xJust");
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace cte
