#include "dfe/ssl/McDFeOpenSSLPkcs11.h"

#include "dfe/ssl/McDFeOpenSSLUtil.h"
#include "platform/core/Dialogos.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <utility>

#include <libp11.h>
#include <openssl/err.h>
#include <openssl/x509.h>

namespace {

// PKCS#11 return values of a login.
constexpr unsigned long kCkrOk = 0x00;
constexpr unsigned long kCkrGeneralError = 0x05;
constexpr unsigned long kCkrPinIncorrect = 0xA0;
constexpr unsigned long kCkrPinInvalid = 0xA1;
constexpr unsigned long kCkrPinLenRange = 0xA2;
constexpr unsigned long kCkrPinLocked = 0xA4;
constexpr unsigned long kCkrTokenNotPresent = 0xE0;

// A module context not yet handed to the back-end: unloaded (once loaded) and freed if opening fails.
struct LiberaContexto {
    bool carregado = false;
    void operator()(PKCS11_CTX* ctx) const {
        if (carregado)
            PKCS11_CTX_unload(ctx);
        PKCS11_CTX_free(ctx);
    }
};
using Contexto = std::unique_ptr<PKCS11_CTX, LiberaContexto>;

} // namespace

TDFeOpenSSLPkcs11::TDFeOpenSSLPkcs11(TDFeSSL* ssl) : TDFeOpenSSL(ssl) {}

TDFeOpenSSLPkcs11::~TDFeOpenSSLPkcs11() {
    TDFeOpenSSLPkcs11::DescarregarCertificado();
}

void TDFeOpenSSLPkcs11::AbrirModulo() {
    if (m_contexto)
        return;
    const QString modulo = m_ssl->ModuloPKCS11();
    if (modulo.isEmpty())
        throw EMcDFeException(QStringLiteral("Módulo PKCS#11 não especificado"));
    Contexto ctx(PKCS11_CTX_new());
    if (!ctx || PKCS11_CTX_load(ctx.get(), QFile::encodeName(modulo).constData()) != 0)
        throw EMcDFeException(QStringLiteral("Erro ao carregar o módulo PKCS#11: ") + modulo +
                              QStringLiteral("\r\n") + TextoUltimoErroOpenSSL());
    ctx.get_deleter().carregado = true;
    if (PKCS11_enumerate_slots(ctx.get(), &m_slots, &m_quantidadeSlots) != 0)
        throw EMcDFeException(QStringLiteral("Erro ao listar os leitores do módulo PKCS#11\r\n") +
                              TextoUltimoErroOpenSSL());
    m_contexto = ctx.release();
}

void TDFeOpenSSLPkcs11::FecharModulo() {
    if (!m_contexto)
        return;
    PKCS11_release_all_slots(m_contexto, m_slots, m_quantidadeSlots);
    PKCS11_CTX_unload(m_contexto);
    PKCS11_CTX_free(m_contexto);
    m_contexto = nullptr;
    m_slots = nullptr;
    m_quantidadeSlots = 0;
}

void TDFeOpenSSLPkcs11::LerCertificadosStore() {
    const bool jaAberto = m_contexto != nullptr;
    AbrirModulo();
    ListaCertificados().Clear();
    for (unsigned int i = 0; i < m_quantidadeSlots; ++i) {
        PKCS11_SLOT* slot = &m_slots[i];
        if (!slot->token || !slot->token->initialized)
            continue;
        PKCS11_CERT* certificados = nullptr;
        unsigned int n = 0;
        if (PKCS11_enumerate_certs(slot->token, &certificados, &n) != 0)
            continue;
        for (unsigned int c = 0; c < n; ++c) {
            if (!certificados[c].x509)
                continue;
            TDadosCertificado* d = ListaCertificados().New();
            PreencherDados(*d, certificados[c].x509);
            d->SetTipoCertificado(TipoToken);
        }
    }
    if (!jaAberto && !CertificadoCarregado())
        FecharModulo();
}

void TDFeOpenSSLPkcs11::CarregarCertificadoDeNumeroSerie() {
    const QString serie = m_ssl->NumeroSerie();
    AbrirModulo();
    for (unsigned int i = 0; i < m_quantidadeSlots; ++i) {
        PKCS11_SLOT* slot = &m_slots[i];
        if (!slot->token || !slot->token->initialized)
            continue;
        PKCS11_CERT* certificados = nullptr;
        unsigned int n = 0;
        if (PKCS11_enumerate_certs(slot->token, &certificados, &n) != 0)
            continue;
        for (unsigned int c = 0; c < n; ++c) {
            X509* x509 = certificados[c].x509;
            if (!x509)
                continue;
            TDadosCertificado dados;
            PreencherDados(dados, x509);
            if (dados.NumeroSerie() != serie)
                continue;

            QByteArray pin = m_ssl->Senha().toUtf8();
            int logado = 0;
            PKCS11_is_logged_in(slot, 0, &logado);
            ERR_clear_error();
            const int rc = logado ? 0 : PKCS11_login(slot, 0, pin.constData());
            pin.fill('\0');
            if (rc != 0) {
                // The token's own return value travels as the reason of libp11's error.
                const unsigned long motivo = ERR_GET_REASON(ERR_peek_last_error());
                ERR_clear_error();
                CheckPINResult(motivo == 0 ? kCkrGeneralError : motivo, true);
            }
            PKCS11_KEY* chave = PKCS11_find_key(&certificados[c]);
            EVP_PKEY* privada = chave ? PKCS11_get_private_key(chave) : nullptr;
            if (!privada)
                throw EMcDFeExceptionNoPrivateKey(
                    QStringLiteral("Certificado %1 não possui chave privada no token").arg(serie));
            m_chavePrivada.reset(privada);
            m_certificado.reset(X509_dup(x509));
            LerInformacoesCertificado();
            Dados().SetTipoCertificado(TipoToken);
            return;
        }
    }
    throw EMcDFeException(QStringLiteral("Certificado Série: \"%1\", não encontrado!").arg(serie));
}

void TDFeOpenSSLPkcs11::CheckPINResult(unsigned long codigo, bool lancar) {
    switch (codigo) {
    case kCkrOk:
    case kCkrTokenNotPresent:
        return;
    case kCkrPinIncorrect:
    case kCkrPinInvalid:
    case kCkrPinLenRange:
        throw EMcDFeException(
            QStringLiteral("O cartão não pode ser acessado porque o PIN errado foi apresentado."));
    case kCkrPinLocked:
        throw EMcDFeException(QStringLiteral("O cartão não pode ser acessado porque o número máximo de "
                                             "tentativas de entrada de PIN foi atingido"));
    default:
        if (lancar)
            throw EMcDFeException(
                QStringLiteral("Falha ao Definir PIN do Certificado. Erro: ") +
                QStringLiteral("%1").arg(qulonglong(codigo), 8, 16, QLatin1Char('0')).toUpper());
    }
}

QString TDFeOpenSSLPkcs11::GetVersaoBiblioteca() {
    AbrirModulo();
    const QString descricao =
        QString::fromUtf8(m_contexto->description ? m_contexto->description : "").trimmed();
    const QString nome = QFileInfo(m_ssl->ModuloPKCS11()).fileName();
    if (!CertificadoCarregado())
        FecharModulo();
    return descricao.isEmpty() ? nome : nome + u' ' + descricao;
}

QString TDFeOpenSSLPkcs11::SelecionarCertificado() {
    m_ssl->DescarregarCertificado();
    LerCertificadosStore();
    // Sorted by holder and serial: the token gives its objects in no fixed order, and the user should
    // see the same list each time.
    QList<const TDadosCertificado*> itens;
    for (int i = 0; i < ListaCertificados().Count(); ++i)
        itens << ListaCertificados().GetObject(i);
    std::sort(itens.begin(), itens.end(), [](const TDadosCertificado* a, const TDadosCertificado* b) {
        return std::pair(a->NomeTitular(), a->NumeroSerie()) < std::pair(b->NomeTitular(), b->NumeroSerie());
    });
    QStringList opcoes;
    QStringList series;
    for (const TDadosCertificado* d : itens) {
        // What the selection shows: the holder, the certifier and the end of validity.
        opcoes << QStringLiteral("%1 - %2 - %3")
                      .arg(d->NomeTitular(), d->NomeCertificadora(),
                           DateTimeToQDateTime(d->ValidadeFim()).toString(QStringLiteral("dd/MM/yyyy")));
        series << d->NumeroSerie();
    }
    int indice = -1;
    if (series.isEmpty() ||
        !Dialogos::atual().PedirOpcao(nullptr, QStringLiteral("Selecione um Certificado"),
                                      QStringLiteral("Selecione o Certificado que deseja utilizar:"), opcoes,
                                      indice) ||
        indice < 0 || indice >= series.size())
        return {};
    const QString serie = series.at(indice);
    m_ssl->SetNumeroSerie(serie);
    m_ssl->CarregarCertificado();
    return serie;
}

void TDFeOpenSSLPkcs11::DescarregarCertificado() {
    // The token's key belongs to the module: free it before the module goes.
    TDFeOpenSSL::DescarregarCertificado();
    FecharModulo();
}
