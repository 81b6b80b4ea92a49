#include "mdfe/services/McMDFeConsultas.h"

#include "dfe/conversao/mcnConversao.h"
#include "dfe/xml/McXmlMensagem.h"
#include "mdfe/model/McMDFeClasses.h"
#include "mdfe/services/McMDFeException.h"
#include "platform/dfeutil/McStrUtil.h"

#include <QRegularExpression>

namespace mdfe {

QString TConsSitMDFe::GerarXML() const {
    static const QRegularExpression kChave(QStringLiteral("^\\d{44}$"));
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
    const QString digitos = OnlyNumber(CNPJCPF);
    return dfe::xml::TMensagemXml()
        .Abrir("consMDFeNaoEnc")
        .Namespace(QString::fromLatin1(kMDFeNamespace))
        .Atributo("versao", Versao)
        .Elemento("tpAmb", TpAmbToStr(tpAmb))
        .Elemento("xServ", QStringLiteral("CONSULTAR NÃO ENCERRADOS"))
        .Elemento(digitos.size() == 14 ? "CNPJ" : "CPF", digitos)
        .Texto();
}

} // namespace mdfe
