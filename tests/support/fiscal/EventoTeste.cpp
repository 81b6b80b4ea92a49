#include "tests/support/fiscal/EventoTeste.h"

#include "dfe/xml/McXmlDocument.h"
#include "dfe/xml/McXmlLeitura.h"
#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/FacadeTeste.h"

namespace testsupport {

QString SemDeclaracao(QString xml) {
    if (xml.startsWith(QStringLiteral("<?xml")))
        xml = xml.mid(xml.indexOf(QStringLiteral("?>")) + 2);
    return xml.trimmed();
}

QString AssinarEvento(const QString& xml, const QString& raiz, bool alfanumerico) {
    auto ssl = alfanumerico ? FacadeTeste(kCertificadoAlfa, OpcoesA1Alfanumerico()) : FacadeTeste();
    return SemDeclaracao(QString::fromUtf8(ssl->Assinar(xml.toUtf8(), raiz, QStringLiteral("infEvento"))));
}

QString DetalheDoEvento(const QString& evento, const QString& grupo, const QString& ns) {
    TMcXmlDocument doc;
    doc.LoadFromXml(evento);
    const TMcXmlNode* g =
        dfe::xml::Filho(dfe::xml::Filho(dfe::xml::Filho(doc.Root(), "infEvento"), "detEvento"), grupo);
    if (!g)
        return {};
    // Cut out, the group keeps the namespace it inherited: declared on it, as its own schema expects.
    const QString texto = g->OuterXml();
    return texto.startsWith(u'<' + grupo + QStringLiteral(" xmlns=\"") + ns + u'"') ? texto : QString();
}

QString ArtefatoDeEvento(const QString& nome, const QString& texto) {
    const QString caminho = artifactsDir(QStringLiteral("events")) + u'/' + nome;
    writeFile(caminho, texto.toUtf8());
    return caminho;
}

} // namespace testsupport
