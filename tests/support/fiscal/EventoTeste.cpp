/*
 * Signs events with test certificates, remakes an existing event as if another holder had written
 * it, and cuts out an event's detail group for its own schema. The variants for another company,
 * for the person and for the company of the CPF's root go through one function and differ only in
 * author, certificate name and certificate options. Those options come from small helpers, so that
 * making a certificate ahead and signing with it later use the same name and the same data.
 */
#include "tests/support/fiscal/EventoTeste.h"

#include "dfe/xml/McXmlDocument.h"
#include "dfe/xml/McXmlLeitura.h"
#include "tests/support/ChavesAlfanumericas.h"
#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/FacadeTeste.h"

#include <QRegularExpression>

namespace testsupport {

QString SemDeclaracao(QString xml) {
    if (xml.startsWith(QStringLiteral("<?xml")))
        xml = xml.mid(xml.indexOf(QStringLiteral("?>")) + 2);
    return xml.trimmed();
}

QString AssinarEvento(const QString& xml, const QString& raiz, bool alfanumerico) {
    // The certificate's name and its options change together, as the facade takes the password
    // from the options.
    auto ssl = alfanumerico ? FacadeTeste(kCertificadoAlfa, OpcoesA1Alfanumerico()) : FacadeTeste();
    return SemDeclaracao(QString::fromUtf8(ssl->Assinar(xml.toUtf8(), raiz, QStringLiteral("infEvento"))));
}

namespace {

OpcoesA1 opcoesOutroTitular() {
    OpcoesA1 o;
    o.nome = QStringLiteral("OUTRO TITULAR LTDA");
    o.cnpj = QString::fromLatin1(kCnpjOutroTitular);
    return o;
}

OpcoesA1 opcoesPessoaDoCpf() {
    OpcoesA1 o;
    o.nome = QStringLiteral("PESSOA DO CPF");
    o.cpf = chaves::CpfComoCnpj;
    return o;
}

OpcoesA1 opcoesEmpresaDaRaizDoCpf() {
    OpcoesA1 o;
    o.nome = QStringLiteral("EMPRESA DA RAIZ DO CPF LTDA");
    o.cnpj = chaves::CnpjDaRaizDoCpf;
    return o;
}

} // namespace

void CertificadosDoCpfComoCnpj() {
    // The returned paths are dropped: the calls matter only for having both certificates made
    // before the events they sign.
    certificadoA1(QStringLiteral("pessoa-do-cpf"), opcoesPessoaDoCpf());
    certificadoA1(QStringLiteral("empresa-da-raiz-do-cpf"), opcoesEmpresaDaRaizDoCpf());
}

QString CertificadoDaPessoaDoCpf() {
    return certificadoA1(QStringLiteral("pessoa-do-cpf"), opcoesPessoaDoCpf());
}

QByteArray EventoDaPessoaDoCpf(const QByteArray& evento, const QString& ns) {
    return EventoAssinadoPor(evento, chaves::CpfComoCnpj, QStringLiteral("pessoa-do-cpf"),
                             opcoesPessoaDoCpf(), ns);
}

QByteArray EventoDaEmpresaDaRaizDoCpf(const QByteArray& evento, const QString& ns) {
    return EventoAssinadoPor(evento, chaves::CnpjDaRaizDoCpf, QStringLiteral("empresa-da-raiz-do-cpf"),
                             opcoesEmpresaDaRaizDoCpf(), ns);
}

QString CertificadoOutroTitular() {
    return certificadoA1(QStringLiteral("outro-titular"), opcoesOutroTitular());
}

QByteArray EventoAssinadoPor(const QByteArray& evento, const QString& autor, const QString& certificado,
                             const OpcoesA1& opcoes, const QString& ns) {
    QString texto = QString::fromUtf8(evento);
    // The root's name and the event without its signature.
    const qsizetype fimNome = texto.indexOf(QRegularExpression(QStringLiteral("[\\s>]")), 1);
    // For an event opening with <eventoCTe and a space, fimNome is 10 and the name is the 9
    // characters from position 1.
    const QString raiz = texto.mid(1, fimNome - 1);
    const qsizetype assinatura = texto.indexOf(QStringLiteral("<Signature"));
    // The cut drops everything from the signature on, the root's closing tag included, so that tag
    // is written again. An unsigned event stays as it is.
    if (assinatura >= 0)
        texto = texto.left(assinatura) + QStringLiteral("</") + raiz + u'>';
    // An event taken out of a larger document may have inherited its namespace. It is declared
    // only when the opening tag has none, since a second declaration would be malformed, and
    // before signing, because it is part of the canonical form that gets digested.
    const qsizetype fimAbertura = texto.indexOf(u'>');
    if (!texto.left(fimAbertura).contains(QStringLiteral("xmlns=")))
        texto.insert(fimNome, QStringLiteral(" xmlns=\"") + ns + u'"');
    // The author, CNPJ or CPF, as the layout writes it.
    static const QRegularExpression documento(QStringLiteral("<(CNPJ|CPF)>[^<]*</(CNPJ|CPF)>"));
    // 14 characters mean a CNPJ; any other length is written as a CPF.
    const QString elemento = autor.size() == 14 ? QStringLiteral("CNPJ") : QStringLiteral("CPF");
    // Only the first CNPJ or CPF in the text is replaced, tag and value together, so a CNPJ author
    // can become a CPF one. It happens before signing, so the new signature covers the new author.
    if (const QRegularExpressionMatch m = documento.match(texto); m.hasMatch())
        texto.replace(m.capturedStart(), m.capturedLength(),
                      u'<' + elemento + u'>' + autor + QStringLiteral("</") + elemento + u'>');
    auto ssl = FacadeTeste(certificado, opcoes);
    return SemDeclaracao(QString::fromUtf8(ssl->Assinar(texto.toUtf8(), raiz, QStringLiteral("infEvento"))))
        .toUtf8();
}

QByteArray EventoDeOutroTitular(const QByteArray& evento, const QString& ns) {
    return EventoAssinadoPor(evento, QString::fromLatin1(kCnpjOutroTitular), QStringLiteral("outro-titular"),
                             opcoesOutroTitular(), ns);
}

QString DetalheDoEvento(const QString& evento, const QString& grupo, const QString& ns) {
    TMcXmlDocument doc;
    doc.LoadFromXml(evento);
    // Walks infEvento, detEvento and the group from the root; the node belongs to doc, which must
    // outlive its use.
    const TMcXmlNode* g =
        dfe::xml::Filho(dfe::xml::Filho(dfe::xml::Filho(doc.Root(), "infEvento"), "detEvento"), grupo);
    if (!g)
        return {};
    // Cut out, the group keeps the namespace it inherited: declared on it, as its own schema expects.
    const QString texto = g->OuterXml();
    // The declaration has to stand directly after the group's name; any other form yields an empty
    // string, which a caller can tell from a good cut.
    return texto.startsWith(u'<' + grupo + QStringLiteral(" xmlns=\"") + ns + u'"') ? texto : QString();
}

QString ArtefatoDeEvento(const QString& nome, const QString& texto) {
    const QString caminho = artifactsDir(QStringLiteral("events")) + u'/' + nome;
    writeFile(caminho, texto.toUtf8());
    return caminho;
}

} // namespace testsupport
