/*
 * Takes a signed document apart by searching its bytes and puts the pieces together again as nine
 * altered files for tests to load. The constructor of the parts finds the tags, the signed
 * element, the signature and the Id. The final function combines them with changed content,
 * another Id, another encoding or another signer. Each result passes through the caller's
 * envolver, so it has the shape of a file of that family.
 */
#include "tests/support/fiscal/Falsificacoes.h"

#include "tests/support/fiscal/FacadeTeste.h"

#include <QRegularExpression>

namespace testsupport {

namespace {

QByteArray Trecho(const QByteArray& xml, const QByteArray& inicio, const QByteArray& fim) {
    const qsizetype i = xml.indexOf(inicio);
    if (i < 0)
        return {};
    // The end is searched from the start found, so an earlier closing tag is not taken. The result
    // includes both markers, and is empty when the start is absent.
    return xml.mid(i, xml.indexOf(fim, i) + fim.size() - i);
}

QByteArray SemDeclaracao(QByteArray xml) {
    xml = xml.trimmed();
    if (xml.startsWith("<?xml"))
        xml = xml.mid(xml.indexOf("?>") + 2).trimmed();
    return xml;
}

QByteArray Utf16(const QByteArray& utf8) {
    const QString texto =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>") + QString::fromUtf8(utf8);
    // FF FE is the little-endian byte order mark, so the low byte of each unit goes first: the
    // bracket 0x3C becomes 3C 00.
    QByteArray r("\xFF\xFE", 2);
    for (QChar c : texto) {
        r.append(char(c.unicode() & 0xFF));
        r.append(char(c.unicode() >> 8));
    }
    return r;
}

// Signed by a certificate from a CA nobody trusts, made out to the issuer's name and CNPJ.
std::unique_ptr<TDFeSSL> Forjador() {
    OpcoesA1 estranho;
    estranho.autoAssinado = true;
    auto ssl = FacadeTeste(QStringLiteral("forjador-falsificacoes"), estranho);
    ssl->CarregarCertificado();
    return ssl;
}

} // namespace

TPartesAssinadas::TPartesAssinadas(const QByteArray& assinado, const QByteArray& elemento) {
    documento = SemDeclaracao(assinado);
    abertura = documento.left(documento.indexOf('>') + 1);
    qsizetype fim = 1;
    while (fim < abertura.size() && abertura[fim] != ' ' && abertura[fim] != '>')
        ++fim;
    raiz = abertura.mid(1, fim - 1);
    fecho = "</" + raiz + ">";
    // The space after the name keeps a longer element name with the same beginning from matching,
    // and means the element must have attributes.
    inf = Trecho(documento, "<" + elemento + " ", "</" + elemento + ">");
    assinatura = Trecho(documento, "<Signature", "</Signature>");
    // The 4 steps over the attribute's name, equals sign and opening quote, leaving p on the Id's
    // first character.
    const qsizetype p = inf.indexOf("Id=\"") + 4;
    id = inf.mid(p, inf.indexOf('"', p) - p);
}

QByteArray TPartesAssinadas::InfComNs(const QByteArray& ns) const {
    QByteArray r = inf;
    return r.insert(inf.indexOf(' '), " xmlns=\"" + ns + "\"");
}

QByteArray TPartesAssinadas::Falso(const QByteArray& de, const QByteArray& para, const QByteArray& novoId,
                                   const QByteArray& atributo) const {
    // The text is replaced before the Id is looked up, so `de` must not occur inside the Id, or
    // the Id would no longer be found.
    return QByteArray(inf).replace(de, para).replace("Id=\"" + id + "\"", atributo + "=\"" + novoId + "\"");
}

QByteArray TPartesAssinadas::OutroId() const {
    // Six digits are swapped and the length stays: an Id ending in 123456 ends in 999999, and one
    // already ending so gets 888888, so the result always differs.
    return id.left(id.size() - 6) + (id.endsWith("999999") ? "888888" : "999999");
}

std::vector<TFalsificacao> Falsificacoes(const TDocumentoGenuino& g) {
    const TPartesAssinadas p(g.assinado, g.elemento);
    // The signature is kept while the content changes, so the digest it holds no longer fits.
    const QByteArray alterado = QByteArray(p.documento).replace(g.de, g.para);
    const QByteArray semAssinatura = QByteArray(p.documento).replace(p.assinatura, "");
    const QByteArray forjadoSemAssinatura = p.abertura + p.Falso(g.de, g.para, p.OutroId()) + p.fecho;
    // Both documents go to envolver in one call and so share one file, the forged one in front.
    const QByteArray forjadoPrimeiro = g.envolver(forjadoSemAssinatura + p.documento);
    QByteArray emUtf7 = forjadoSemAssinatura;
    // These are the UTF-7 escapes of the two angle brackets; a reader that ignores the declared
    // encoding sees plain text instead of tags.
    emUtf7.replace("<", "+ADw-").replace(">", "+AD4-");

    auto forjador = Forjador();
    // The content is changed first and signed afterwards, so this signature fits its content and
    // only the signer is wrong.
    const QByteArray assinadoPeloForjado =
        SemDeclaracao(forjador->Assinar(QByteArray(semAssinatura).replace(g.de, g.para),
                                        QString::fromUtf8(p.raiz), QString::fromUtf8(g.elemento)));
    const QRegularExpression certificado(QStringLiteral("<X509Certificate>([^<]*)</X509Certificate>"));
    const QByteArray doEmitente = certificado.match(QString::fromLatin1(p.assinatura)).captured(1).toLatin1();
    const QByteArray doForjador =
        certificado.match(QString::fromLatin1(assinadoPeloForjado)).captured(1).toLatin1();
    // The issuer's certificate is put before the signer's own. A reader that takes the first one
    // sees the issuer, though the signature was made with the second one's key.
    QByteArray dividido = assinadoPeloForjado;
    dividido.replace("<X509Certificate>" + doForjador + "</X509Certificate>",
                     "<X509Certificate>" + doEmitente + "</X509Certificate><X509Certificate>" + doForjador +
                         "</X509Certificate>");

    // In the nested case the opening and closing tags appear twice: the outer root holds the
    // forged element, then a whole genuine document with its signature.
    return {
        {"alterado", g.envolver(alterado)},
        {"sem-assinatura", g.envolver(semAssinatura)},
        {"forjado-primeiro", forjadoPrimeiro},
        {"elemento-forjado-antes",
         g.envolver(p.abertura + p.Falso(g.de, g.para, p.OutroId()) + p.inf + p.assinatura + p.fecho)},
        {kFalsificacaoQueXmlsecVerifica, g.envolver(p.abertura + p.Falso(g.de, g.para, p.OutroId()) +
                                                    p.abertura + p.inf + p.assinatura + p.fecho + p.fecho)},
        {"utf-7", "<?xml version=\"1.0\" encoding=\"UTF-7\"?>" + g.envolver(emUtf7 + p.documento)},
        {"utf-16", Utf16(forjadoPrimeiro)},
        {"certificado-dividido", g.envolver(dividido)},
        {"assinante-nao-confiavel", g.envolver(assinadoPeloForjado)},
    };
}

} // namespace testsupport
