/*
 * Decides whether a document received from outside was signed by its own issuer. The reading half
 * takes the instant, issuer, key and type straight from the signed element of a libxml2 tree and
 * rejects a field written twice. ConferirRecebido then has the signature verified over that same
 * tree and hands the signer's certificate, with the instant and issuer just read, to the trust
 * check. LerRecebido stops after the reading and proves nothing about the signature.
 * TDFeConfianca::Verificar judges one certificate against a signing date and an issuer: validity,
 * chain, then holder. A failed check leaves its reason in msgErro, and the facts read are wiped so
 * no caller can use them.
 */
#include "dfe/ssl/McDFeConfianca.h"

#include "dfe/ssl/McDFeHandlesOpenSSL.h"
#include "dfe/ssl/McDFeOpenSSL.h"
#include "dfe/ssl/McDFeSSL.h"
#include "dfe/ssl/McDFeXsLibXml2.h"
#include "platform/net/OpcoesTls.h"
#include "platform/util/ChaveAcesso.h"
#include "platform/util/DocumentosBR.h"

#include <openssl/err.h>
#include <openssl/x509v3.h>

namespace ossl = dfe::openssl;

namespace {

// Null for empty or unreadable DER. A failed parse leaves entries in OpenSSL's error queue, which
// Verificar clears on its failure paths. d2i_X509 moves the pointer it is given, hence the local
// copy.
ossl::X509Ptr LerDer(const QByteArray& der) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(der.constData());
    return ossl::X509Ptr(der.isEmpty() ? nullptr : d2i_X509(nullptr, &p, long(der.size())));
}

QString DataHora(TDateTime d) {
    return DateTimeToQDateTime(d).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// Takes the first common name of the subject or issuer. ASN1_STRING_to_UTF8 allocates the buffer
// and returns a negative length on failure; `liberar` frees it after the QString has copied it. A
// missing, unreadable or empty name gives "?".
QString NomeComum(const X509_NAME* nome) {
    const int i = X509_NAME_get_index_by_NID(nome, NID_commonName, -1);
    const X509_NAME_ENTRY* entrada = i >= 0 ? X509_NAME_get_entry(nome, i) : nullptr;
    unsigned char* utf8 = nullptr;
    const int n = entrada ? ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(entrada)) : -1;
    const ossl::Memoria liberar(utf8);
    return n > 0 ? QString::fromUtf8(reinterpret_cast<const char*>(utf8), n) : QStringLiteral("?");
}

// An authority this store does not hold names the setting that adds the ICP-Brasil chain.
QString MotivoCadeia(int erro, X509_STORE_CTX* ctx, const QString& arquivoCA) {
    switch (erro) {
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE: {
        // The context's current certificate is the one at which verification stopped, so its
        // issuer is the authority that could not be trusted. The context must therefore still be
        // alive when this runs.
        X509* atual = X509_STORE_CTX_get_current_cert(ctx);
        return QStringLiteral("a Autoridade Certificadora \"%1\" não é confiável (%2)")
            .arg(atual ? NomeComum(X509_get_issuer_name(atual)) : QStringLiteral("?"),
                 net::ConfiancaArquivoCA(arquivoCA));
    }
    // Verificar sets the verification time to the signing instant, so these codes speak of that
    // date and not of today.
    case X509_V_ERR_CERT_HAS_EXPIRED:
    case X509_V_ERR_CERT_NOT_YET_VALID:
        return QStringLiteral("um certificado da cadeia não era válido na data da assinatura");
    case X509_V_ERR_CERT_REVOKED:
        return QStringLiteral("um certificado da cadeia foi revogado");
    default:
        return QStringLiteral("erro %1 - %2")
            .arg(erro)
            .arg(QString::fromUtf8(X509_verify_cert_error_string(erro)));
    }
}

// An absent node, an empty one and one holding only spaces all give an empty string, so callers
// cannot tell them apart by the text.
QString TextoNo(xmlNodePtr no) {
    if (!no)
        return {};
    const dfe::libxml2::Texto texto(xmlNodeGetContent(no));
    return texto ? QString::fromUtf8(reinterpret_cast<const char*>(texto.get())).trimmed() : QString();
}

// The child at a path under `elemento` ("ide/dhEmi"); the element itself for an empty path.
xmlNodePtr Abaixo(xmlNodePtr elemento, const QString& caminho) {
    if (caminho.isEmpty())
        return elemento;
    // The path lookup expects the starting element's own name as the first step: from `infCte`,
    // "ide/dhEmi" is looked up as "infCte/ide/dhEmi".
    return TDFeSSLXmlSignLibXml2::ElementoNoCaminho(
        elemento, QString::fromUtf8(reinterpret_cast<const char*>(elemento->name)) + u'/' + caminho);
}

// An instant as the layouts write it: with its offset when it has one, a date alone at its midnight.
QDateTime Instante(const QString& texto) {
    // Text without an offset is taken as local time. If the whole text does not parse, its first
    // ten characters are tried as a date: "2024-05-10" followed by an unreadable time gives the
    // start of that day in the local zone. When both fail the result is invalid, which Verificar
    // refuses.
    QDateTime d = QDateTime::fromString(texto, Qt::ISODate);
    if (!d.isValid())
        if (const QDate dia = QDate::fromString(texto.left(10), Qt::ISODate); dia.isValid())
            d = dia.startOfDay();
    return d;
}

} // namespace

namespace {

// Whether an element has a sibling of its own name and namespace: a field the layout writes once, read
// twice, could say two things.
bool Repetido(xmlNodePtr no) {
    if (!no || !no->parent)
        return false;
    // The walk starts at the parent's first child, so a twin before or after the node is found.
    // Namespaces are compared by address as well as by pointer, so two prefixes bound to the same
    // one still count as a repetition.
    for (xmlNodePtr irmao = no->parent->children; irmao; irmao = irmao->next)
        if (irmao != no && irmao->type == XML_ELEMENT_NODE && xmlStrEqual(irmao->name, no->name) &&
            (irmao->ns == no->ns || (irmao->ns && no->ns && xmlStrEqual(irmao->ns->href, no->ns->href))))
            return true;
    return false;
}

// What the signed element at the layout's path says (its instant, issuer, key and type); null when the
// document has no such element, or when one of those fields is written more than once (named in
// `repetido`).
xmlNodePtr LerAssinado(xmlDocPtr doc, const TLeiauteRecebido& leiaute, TAssinadoRecebido& assinado,
                       QString* repetido = nullptr) {
    assinado = {};
    xmlNodePtr elemento =
        TDFeSSLXmlSignLibXml2::ElementoNoCaminho(xmlDocGetRootElement(doc), leiaute.caminho);
    if (!elemento)
        return nullptr;
    QString duplicado;
    // Reads a field and notes the first repeated name on the way. Reading goes on after a
    // repetition; the result is discarded as a whole at the end.
    const auto ler = [&](xmlNodePtr no) {
        if (Repetido(no) && duplicado.isEmpty())
            duplicado = QString::fromUtf8(reinterpret_cast<const char*>(no->name));
        return TextoNo(no);
    };
    // Presence decides, not content: the first listed field that exists ends the search even if
    // its text is no valid date.
    for (const QString& campo : leiaute.datas)
        if (xmlNodePtr no = Abaixo(elemento, campo)) {
            assinado.instante = Instante(ler(no));
            break;
        }
    if (xmlNodePtr emitente = Abaixo(elemento, leiaute.emitente)) {
        // Called only for its repetition check; the text is dropped. With an empty issuer path the
        // container is the signed element itself, and the check is skipped.
        if (emitente != elemento)
            ler(emitente);
        const xmlNodePtr cnpj = Abaixo(emitente, QStringLiteral("CNPJ"));
        const xmlNodePtr cpf = Abaixo(emitente, QStringLiteral("CPF"));
        // One issuer cannot be both, so having the two side by side is treated like a repeated
        // field. CPF is read further down only when CNPJ is absent or blank.
        if (cnpj && cpf && duplicado.isEmpty())
            duplicado = QStringLiteral("CNPJ/CPF");
        assinado.emitente = ler(cnpj);
        if (assinado.emitente.isEmpty())
            assinado.emitente = ler(cpf);
    }
    if (leiaute.chave.isEmpty()) {
        const dfe::libxml2::Texto id(xmlGetProp(elemento, BAD_CAST "Id"));
        assinado.chave =
            util::TextoId(id ? QString::fromUtf8(reinterpret_cast<const char*>(id.get())) : QString());
    } else {
        assinado.chave = ler(Abaixo(elemento, leiaute.chave));
    }
    if (!leiaute.tipo.isEmpty())
        assinado.tipo = ler(Abaixo(elemento, leiaute.tipo));
    // Nothing read so far survives a repetition. Both failures return null; only a filled
    // `repetido` tells this one from an element that was not found.
    if (!duplicado.isEmpty()) {
        assinado = {};
        if (repetido)
            *repetido = duplicado;
        return nullptr;
    }
    return elemento;
}

} // namespace

bool ConferirRecebido(const QByteArray& xml, const TLeiauteRecebido& leiaute, const QString& arquivoCA,
                      TAssinadoRecebido& assinado, QString& msgErro) {
    assinado = {};
    msgErro.clear();
    // The tree belongs to this call and is freed on return. When parsing fails, the reason LerXml
    // wrote in msgErro stands.
    const dfe::libxml2::Doc doc = TDFeSSLXmlSignLibXml2::LerXml(xml, msgErro);
    return doc && ConferirRecebido(doc.get(), leiaute, arquivoCA, assinado, msgErro);
}

bool ConferirRecebido(xmlDocPtr doc, const TLeiauteRecebido& leiaute, const QString& arquivoCA,
                      TAssinadoRecebido& assinado, QString& msgErro) {
    msgErro.clear();
    QString repetido;
    if (!LerAssinado(doc, leiaute, assinado, &repetido)) {
        msgErro = repetido.isEmpty()
                      ? QStringLiteral("Elemento assinado \"%1\" não encontrado").arg(leiaute.caminho)
                      : QStringLiteral("O elemento assinado \"%1\" traz mais de um \"%2\"")
                            .arg(leiaute.caminho, repetido);
        return false;
    }
    // A facade of this call's own, with its libraries chosen here. The static_cast below is valid
    // only because xsLibXml2 was selected first.
    TDFeSSL ssl;
    ssl.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
    ssl.SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
    ssl.SetArquivoCA(arquivoCA);
    // The signature and its one certificate read from this very tree.
    auto& assinatura = static_cast<TDFeSSLXmlSignLibXml2&>(ssl.SSLXmlSignClass());
    bool ok = assinatura.ValidarAssinaturaDocumento(doc, msgErro, leiaute.caminho);
    if (ok) {
        QStringList certificados = assinatura.CertificadosAssinaturaDocumento(doc, leiaute.caminho);
        if (certificados.isEmpty()) {
            msgErro = QStringLiteral("Erro: Falha ao ler o certificado X509 da assinatura");
            ok = false;
        } else {
            // The first certificate is taken as the signer's; those left in the list go along as
            // extra material for building the chain.
            const QString assinante = certificados.takeFirst();
            ok = ssl.VerificarConfianca(assinante, assinado.instante, assinado.emitente, msgErro,
                                        certificados);
        }
    }
    if (ok)
        return true;
    if (msgErro.isEmpty())
        msgErro = QStringLiteral("Assinatura digital inválida");
    assinado = {};
    return false;
}

// False for text that does not parse, for a missing element and for a repeated field alike, with
// no reason given; `lido` is then empty.
bool LerRecebido(const QByteArray& xml, const TLeiauteRecebido& leiaute, TAssinadoRecebido& lido) {
    QString erro;
    lido = {};
    const dfe::libxml2::Doc doc = TDFeSSLXmlSignLibXml2::LerXml(xml, erro);
    return doc && LerAssinado(doc.get(), leiaute, lido);
}

bool LerRecebido(xmlDocPtr doc, const TLeiauteRecebido& leiaute, TAssinadoRecebido& lido) {
    lido = {};
    return doc && LerAssinado(doc, leiaute, lido);
}

// Each check returns at the first failure, so msgErro holds a single reason, and stays empty on
// success.
bool TDFeConfianca::Verificar(const QByteArray& certificadoDer, QString& msgErro) const {
    msgErro.clear();
    const ossl::X509Ptr certificado = LerDer(certificadoDer);
    if (!certificado) {
        ERR_clear_error();
        msgErro = QStringLiteral("Certificado do assinante ilegível");
        return false;
    }
    if (!dataAssinatura.isValid()) {
        msgErro = QStringLiteral("Data da assinatura não informada");
        return false;
    }
    // Supplies the validity dates for the message below and the holder's document compared at the
    // end.
    TDadosCertificado dados;
    TDFeOpenSSL::PreencherDados(dados, certificado.get());

    // A certificate that vouches for itself says nothing about who holds it.
    if (X509_check_issued(certificado.get(), certificado.get()) == X509_V_OK) {
        msgErro =
            QStringLiteral("Certificado do assinante é autoassinado: não foi emitido por uma Autoridade "
                           "Certificadora confiável");
        return false;
    }

    // Seconds since the epoch carry no offset: 10:00 at -03:00 and 13:00 UTC are the same instant.
    // X509_cmp_time counts equality as earlier, so a signature at the exact start of validity
    // passes and one at its exact last second does not.
    time_t quando = time_t(dataAssinatura.toSecsSinceEpoch());
    if (X509_cmp_time(X509_get0_notBefore(certificado.get()), &quando) > 0 ||
        X509_cmp_time(X509_get0_notAfter(certificado.get()), &quando) < 0) {
        msgErro = QStringLiteral("Certificado do assinante não era válido na data da assinatura (%1): "
                                 "validade de %2 a %3")
                      .arg(dataAssinatura.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                           DataHora(dados.ValidadeInicio()), DataHora(dados.ValidadeFim()));
        return false;
    }

    // The process's one trusted store (the system's authorities and the CA file), the same the fiscal
    // connections verify their servers by.
    QString erroLoja;
    const std::shared_ptr<X509_STORE> loja = net::LojaConfiavel(arquivoCA, erroLoja);
    ossl::LojaCtx ctx(X509_STORE_CTX_new());
    ossl::PilhaX509 outros(sk_X509_new_null());
    bool montado = loja && ctx && outros;
    // An intermediate that cannot be read is skipped; the chain fails later only if it was needed.
    // The handle is released only after a successful push, because the stack then holds the
    // pointer and a second owner would free it too early.
    for (const QByteArray& der : intermediarios) {
        ossl::X509Ptr intermediario = LerDer(der);
        if (montado && intermediario && sk_X509_push(outros.get(), intermediario.get()) > 0)
            intermediario.release();
    }
    // `outros` enters as untrusted material: it can link the signer to a root but never serve as
    // one. The short-circuit keeps null handles out of the call.
    montado = montado && X509_STORE_CTX_init(ctx.get(), loja.get(), certificado.get(), outros.get()) == 1;
    // A signer's chain ends at a root the store holds: an intermediate authority in it is no anchor here,
    // as it is for a server's chain.
    if (montado)
        X509_VERIFY_PARAM_clear_flags(X509_STORE_CTX_get0_param(ctx.get()), X509_V_FLAG_PARTIAL_CHAIN);
    if (!montado) {
        ERR_clear_error();
        msgErro = QStringLiteral("Não foi possível montar o repositório de confiança (ArquivoCA: %1)")
                      .arg(arquivoCA);
        return false;
    }
    // Must follow the init, which sets up the context's parameters afresh. With the signing
    // instant as the clock, a chain that has expired since then can still verify.
    X509_STORE_CTX_set_time(ctx.get(), 0, quando);
    if (X509_verify_cert(ctx.get()) != 1) {
        // The code lives in the context, not in the error queue, so clearing the queue does not
        // lose it.
        const int erro = X509_STORE_CTX_get_error(ctx.get());
        ERR_clear_error();
        msgErro = QStringLiteral("Cadeia do certificado do assinante não é confiável: ") +
                  MotivoCadeia(erro, ctx.get(), arquivoCA);
        return false;
    }

    // Letters kept: an alphanumeric CNPJ is compared as it stands.
    const QString emitente = util::CompactarDocumento(documentoEmitente);
    const QString titular = util::CompactarDocumento(dados.DocumentoTitular());
    // Compacted, a CNPJ has 14 characters and a CPF 11; any other size, including empty, counts as
    // not informed.
    if (emitente.size() != 14 && emitente.size() != 11) {
        msgErro = QStringLiteral("CNPJ/CPF do emitente não informado");
        return false;
    }
    // A CNPJ is matched by its root, so a branch's document signed with the head office's
    // certificate passes; a CPF must match whole.
    if (!util::MesmoTitular(emitente, titular)) {
        msgErro = QStringLiteral("Certificado do assinante pertence a outro titular (%1), não ao emitente %2")
                      .arg(titular.isEmpty() ? QStringLiteral("sem CNPJ/CPF") : titular, emitente);
        return false;
    }
    return true;
}
