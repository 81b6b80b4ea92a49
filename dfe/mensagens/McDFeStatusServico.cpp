/*
 * Writes the service status request and turns its answer into fields. Text and an already parsed
 * tree end in the same reading, since LerXml parses TextoXml and hands the root to Ler.
 */
#include "dfe/mensagens/McDFeStatusServico.h"

#include "dfe/conversao/mcnConversao.h"
#include "dfe/xml/McXmlDocument.h"
#include "dfe/xml/McXmlLeitura.h"
#include "dfe/xml/McXmlMensagem.h"

using dfe::xml::DataHora;
using dfe::xml::LerCabecalho;
using dfe::xml::Texto;

QString TConsStatServ::GerarXML() const {
    dfe::xml::TMensagemXml m;
    m.Abrir(QStringLiteral("consStatServ") + SufixoTag)
        .AtributosProntos(AtributoNamespace)
        .Atributo("versao", Versao)
        .Elemento("tpAmb", TpAmbToStr(tpAmb));
    // The state code must stand between tpAmb and xServ, because the layout fixes the element
    // order; without IncluirCUF, cUF is ignored.
    if (IncluirCUF)
        m.Inteiro("cUF", cUF);
    return m.Elemento("xServ", QStringLiteral("STATUS")).Texto();
}

bool TRetConsStatServ::LerXml() {
    return dfe::xml::LerTextoResposta(TextoXml, [this](const TMcXmlNode& raiz) { return Ler(raiz); });
}

// Returns true whatever the status, so callers must judge cStat themselves.
bool TRetConsStatServ::Ler(const TMcXmlNode& no) {
    const TMcXmlNode* raiz = &no;
    const dfe::xml::TCabecalhoResposta c = LerCabecalho(raiz);
    versao = c.versao;
    tpAmb = StringToTipoAmbiente(c.tpAmb);
    verAplic = c.verAplic;
    cStat = c.cStat;
    xMotivo = c.xMotivo;
    cUF = c.cUF;
    dhRecbto = DataHora(dfe::xml::Valor(raiz, "dhRecbto"));
    // Text that is not a number gives 0.
    tMed = dfe::xml::Valor(raiz, "tMed").toInt();
    dhRetorno = DataHora(dfe::xml::Valor(raiz, "dhRetorno"));
    xObs = dfe::xml::Valor(raiz, "xObs");
    return true;
}
