/*
 * Turns the fields of each consultation into the request text sent to the authority, through a
 * chained XML builder. The calls of the chain give the order of the elements, so they are not free
 * to be rearranged. Nothing is stored: each call builds the text anew from the current fields.
 */
#include "mdfe/services/McMDFeConsultas.h"

#include "dfe/conversao/mcnConversao.h"
#include "dfe/xml/McXmlMensagem.h"
#include "mdfe/model/McMDFeClasses.h"
#include "mdfe/services/McMDFeException.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/util/DocumentosBR.h"

#include <QRegularExpression>

namespace mdfe {

QString TConsSitMDFe::GerarXML() const {
    // The issuer's alphanumeric CNPJ may put letters in positions 7-18.
    static const QRegularExpression kChave(QStringLiteral("^[0-9]{6}[A-Z0-9]{12}[0-9]{26}$"));
    // The three groups add up to 6 + 12 + 26 = 44 characters. Lower-case letters, blanks between
    // groups or an "MDFe" prefix make the match fail.
    if (!kChave.match(chMDFe).hasMatch())
        throw EMcMDFeException(
            QStringLiteral("Chave do MDF-e inválida para a consulta: \"%1\" (são 44 dígitos).").arg(chMDFe));
    return dfe::xml::TMensagemXml()
        .Abrir("consSitMDFe")
        .Namespace(QString::fromLatin1(kMDFeNamespace))
        .Atributo("versao", Versao)
        .Elemento("tpAmb", TipoAmbienteToString(tpAmb))
        .Elemento("xServ", QStringLiteral("CONSULTAR"))
        .Elemento("chMDFe", chMDFe)
        .Texto();
}

QString TConsMDFeNaoEnc::GerarXML() const {
    // The mask is removed first because the element's name is chosen from the bare text: a masked
    // CPF has 14 characters, as many as a bare CNPJ, and only 11 without its punctuation.
    const QString digitos = util::CNPJouCPFCompacto(CNPJCPF);
    return dfe::xml::TMensagemXml()
        .Abrir("consMDFeNaoEnc")
        .Namespace(QString::fromLatin1(kMDFeNamespace))
        .Atributo("versao", Versao)
        .Elemento("tpAmb", TpAmbToStr(tpAmb))
        .Elemento("xServ", QStringLiteral("CONSULTAR NÃO ENCERRADOS"))
        .Elemento(util::ElementoCNPJouCPF(digitos), digitos)
        .Texto();
}

} // namespace mdfe
