// The file from outside, read safely: its size checked before it is read, the hardened parse (no
// network, no entities, no DOCTYPE), then the note's signature and its signer, with the user's choice to
// go on when they cannot be confirmed.
#include "dfe/McDFeException.h"
#include "dfe/base/McDFeDocumentos.h"
#include "dfe/xml/McXmlLimites.h"
#include "dfe/xml/McXmlRecorte.h"
#include "nfe/model/McNFeClasses.h"
#include "nfe/model/McNFeXmlReader.h"
#include "platform/core/Dialogos.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/util/ChaveAcesso.h"
#include "registers/importacao/libImportNF.h"

#include <QFile>

void TImportNF::ImportarXML() {
    if (TipoImportacao == 0) {
        Dialogos::atual().MostrarAviso(QStringLiteral("Escolha um tipo de importação!"));
        return;
    }
    QByteArray xml;
    nfe::TNFe nfe;
    // Before the file is read: the shop and what every note carries.
    if (cloneRecusado(nfe))
        return;
    if (!carregar(xml, nfe))
        return;
    ImportarNFe(nfe, xml);
}

bool TImportNF::carregar(QByteArray& xml, nfe::TNFe& nfe) {
    QFile arquivo(Arquivo);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw EMcDFeException(QStringLiteral("Arquivo não encontrado: ") + Arquivo);
    // Refused before it is read into memory: a file from outside may be of any size.
    VerificarTamanhoXml(arquivo.size(), TTipoXmlExterno::DocumentoFiscal);
    xml = arquivo.readAll();
    // The reader applies the limits of outside XML and the hardened parse (no network, no entities, no
    // DOCTYPE) before it reads a value.
    nfe::TNFeXmlReader leitor(&nfe);
    leitor.Arquivo = QString::fromUtf8(xml);
    leitor.LerXml();
    return !semChave(nfe) && conferirAssinatura(xml, nfe);
}

bool TImportNF::conferirAssinatura(const QByteArray& xml, const nfe::TNFe& nfe) {
    // Who signed must be the issuer, under a certificate the trust store knows, valid at the emission;
    // the note read must be the one signed.
    const QString caminho = dfe::xml::NomeLocalDaRaiz(QString::fromUtf8(xml)) == u"nfeProc"
                                ? QStringLiteral("nfeProc/NFe/infNFe")
                                : QStringLiteral("NFe/infNFe");
    TAssinadoRecebido assinado;
    if (!dfe::ConferirOuPerguntar(
            xml,
            {caminho, {QStringLiteral("ide/dhEmi"), QStringLiteral("ide/dEmi")}, QStringLiteral("emit"), {}},
            ArquivoCA, assinado))
        return false;
    return dfe::ConfirmarLido(util::ChaveDoId(nfe.infNFe.ID), assinado);
}
