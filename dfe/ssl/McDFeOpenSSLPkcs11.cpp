#include "dfe/ssl/McDFeOpenSSLPkcs11.h"

#include "dfe/ssl/McDFeOpenSSLUtil.h"
#include "dfe/ssl/McSenhaEmbaralhada.h"
#include "platform/core/Dialogos.h"

#include <QCoreApplication>
#include <QThread>

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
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

} // namespace

// A loaded module, one per file in the process: a second load of the same module would share its
// state, and its unload (C_Finalize) would pull the token from under the first.
struct TDFeOpenSSLPkcs11::ModuloCarregado {
    PKCS11_CTX* ctx = nullptr;
    ~ModuloCarregado() {
        PKCS11_CTX_unload(ctx);
        PKCS11_CTX_free(ctx);
    }
};

namespace {

std::shared_ptr<TDFeOpenSSLPkcs11::ModuloCarregado> CarregarModulo(const QString& modulo) {
    using ModuloCarregado = TDFeOpenSSLPkcs11::ModuloCarregado;
    static std::mutex trava;
    static std::map<QString, std::weak_ptr<ModuloCarregado>> carregados;
    std::lock_guard t(trava);
    if (std::shared_ptr<ModuloCarregado> vivo = carregados[modulo].lock())
        return vivo;
    PKCS11_CTX* ctx = PKCS11_CTX_new();
    if (!ctx || PKCS11_CTX_load(ctx, QFile::encodeName(modulo).constData()) != 0) {
        if (ctx)
            PKCS11_CTX_free(ctx);
        throw EMcDFeException(QStringLiteral("Erro ao carregar o módulo PKCS#11: ") + modulo +
                              QStringLiteral("\r\n") + TextoUltimoErroOpenSSL());
    }
    auto novo = std::make_shared<ModuloCarregado>();
    novo->ctx = ctx;
    carregados[modulo] = novo;
    return novo;
}

} // namespace

// The slots as listed once, with the module they came from. A key read from them lives in their
// token objects: whoever holds such a key (the signer, a TLS context) holds this too, so the slots are
// released, and the module unloaded, only after the last key is freed.
struct TDFeOpenSSLPkcs11::Leitores {
    std::shared_ptr<ModuloCarregado> modulo;
    PKCS11_SLOT* lista = nullptr;
    unsigned int quantidade = 0;
    ~Leitores() {
        if (modulo && lista)
            PKCS11_release_all_slots(modulo->ctx, lista, quantidade);
    }
};

namespace {

// PINs the user typed in this run, per certificate serial, so a token is not asked for again at each load.
std::mutex& TravaPins() {
    static std::mutex m;
    return m;
}
std::map<QString, TSenhaEmbaralhada>& PinsDaSessao() {
    static std::map<QString, TSenhaEmbaralhada> pins;
    return pins;
}

// Stored PINs a token refused in this run, per certificate serial: never presented to it again.
std::map<QString, TSenhaEmbaralhada>& PinsRecusados() {
    static std::map<QString, TSenhaEmbaralhada> pins;
    return pins;
}

// A question can only be put to the user from the thread that owns the windows.
bool PodePerguntar() {
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

} // namespace

TDFeOpenSSLPkcs11::DecisaoPin TDFeOpenSSLPkcs11::DecidirPin(const EstadoToken& token, bool temPin) {
    DecisaoPin d;
    if (token.bloqueado) {
        d.bloqueado = true;
        return d;
    }
    if (token.autenticacaoProtegida) {
        d.peloLeitor = true;
        return d;
    }
    d.pedir = !temPin;
    if (token.ultimaTentativa)
        d.aviso = QStringLiteral("O token do certificado aceita só mais uma tentativa de PIN: um PIN errado "
                                 "o bloqueará. Deseja continuar?");
    else if (token.poucasTentativas)
        d.aviso = QStringLiteral("O token do certificado informa que restam poucas tentativas de PIN antes "
                                 "do bloqueio. Deseja continuar?");
    return d;
}

void TDFeOpenSSLPkcs11::EsquecerPinsDaSessao() {
    std::lock_guard trava(TravaPins());
    PinsDaSessao().clear();
    PinsRecusados().clear();
}

QString TDFeOpenSSLPkcs11::TextoTentativas(const EstadoToken& token) {
    if (token.bloqueado)
        return QStringLiteral("O PIN do token está bloqueado: o número máximo de tentativas foi atingido.");
    if (token.ultimaTentativa)
        return QStringLiteral("Resta só uma tentativa de PIN: um PIN errado bloqueará o token.");
    if (token.poucasTentativas)
        return QStringLiteral("Restam poucas tentativas de PIN antes do bloqueio do token.");
    return QStringLiteral("O token não informa quantas tentativas restam; cada PIN errado conta para o "
                          "bloqueio.");
}

namespace {

TDFeOpenSSLPkcs11::EstadoToken EstadoDe(const PKCS11_TOKEN* tk) {
    TDFeOpenSSLPkcs11::EstadoToken estado;
    estado.bloqueado = tk->userPinLocked;
    estado.autenticacaoProtegida = tk->secureLogin;
    estado.ultimaTentativa = tk->userPinFinalTry;
    estado.poucasTentativas = tk->userPinCountLow;
    return estado;
}

// A refused PIN as the user reads it: the refusal, then the tries left.
EMcDFeException PinRecusado(const TDFeOpenSSLPkcs11::EstadoToken& token) {
    return EMcDFeException(
        QStringLiteral("O cartão não pode ser acessado porque o PIN errado foi apresentado.\r\n") +
        TDFeOpenSSLPkcs11::TextoTentativas(token));
}

bool ERecusaDePin(unsigned long motivo) {
    return motivo == kCkrPinIncorrect || motivo == kCkrPinInvalid || motivo == kCkrPinLenRange;
}

} // namespace

TDFeOpenSSLPkcs11::Recusa TDFeOpenSSLPkcs11::Entrar(PKCS11_slot_st* slot, const QString& serie,
                                                    const QString& titular, const QString& motivo) {
    const EstadoToken estado = EstadoDe(slot->token);

    // The facade's password is given only when it was stored for this certificate (the caller's
    // business), and never again once this token refused it; else one typed earlier in this run. An
    // empty PIN is never presented: on a real token each wrong try counts towards its lock. The stored
    // one is read again first: another terminal's token may have refused it since.
    QString pin = m_ssl->SenhaParaApresentar();
    bool jaRecusado = false;
    {
        std::lock_guard trava(TravaPins());
        const auto recusado = PinsRecusados().find(serie);
        jaRecusado = !pin.isEmpty() && recusado != PinsRecusados().end() && recusado->second.Texto() == pin;
    }
    if (jaRecusado) {
        m_ssl->MarcarSenhaRecusada(pin);
        pin.fill(u'\0');
        pin.clear();
    }
    const bool guardado = !pin.isEmpty();
    if (pin.isEmpty()) {
        std::lock_guard trava(TravaPins());
        const auto it = PinsDaSessao().find(serie);
        if (it != PinsDaSessao().end())
            pin = it->second.Texto();
    }
    const DecisaoPin decisao = DecidirPin(estado, !pin.isEmpty());
    if (decisao.bloqueado)
        CheckPINResult(kCkrPinLocked, true);

    ERR_clear_error();
    int rc = 0;
    bool digitado = false;
    if (decisao.peloLeitor) {
        // A PIN pad or a reader of its own asks for the PIN: nothing is sent from here.
        rc = PKCS11_login(slot, 0, nullptr);
    } else {
        if (decisao.pedir) {
            // After a refusal, or when the token says its tries run short, the question says so.
            QString pergunta;
            if (!motivo.isEmpty())
                pergunta = motivo + QStringLiteral("\r\n") + TextoTentativas(estado) + QStringLiteral("\r\n");
            else if (estado.ultimaTentativa || estado.poucasTentativas)
                pergunta = TextoTentativas(estado) + QStringLiteral("\r\n");
            pergunta += QStringLiteral("Informe o PIN do certificado de %1:")
                            .arg(titular.isEmpty() ? serie : titular);
            if (!PodePerguntar() ||
                !Dialogos::atual().PedirPin(nullptr, QStringLiteral("PIN do Certificado"), pergunta, pin) ||
                pin.isEmpty()) {
                if (!motivo.isEmpty())
                    throw PinRecusado(estado);
                throw EMcDFeException(QStringLiteral("PIN do certificado não informado."));
            }
            digitado = true;
        }
        // The question typed into already named the tries left.
        if (!digitado && !decisao.aviso.isEmpty() &&
            (!PodePerguntar() || !Dialogos::atual().Confirmar(decisao.aviso)))
            throw EMcDFeException(QStringLiteral("PIN do certificado não apresentado ao token."));
        QByteArray bytes = pin.toUtf8();
        rc = PKCS11_login(slot, 0, bytes.constData());
        bytes.fill('\0');
    }
    if (rc != 0) {
        // The token's own return value travels as the reason of libp11's error.
        const unsigned long motivoToken = ERR_GET_REASON(ERR_peek_last_error());
        ERR_clear_error();
        {
            std::lock_guard trava(TravaPins());
            PinsDaSessao().erase(serie);
            if (guardado && ERecusaDePin(motivoToken))
                PinsRecusados()[serie].Definir(pin);
        }
        if (ERecusaDePin(motivoToken) && !decisao.peloLeitor && guardado)
            m_ssl->MarcarSenhaRecusada(pin);
        pin.fill(u'\0');
        if (ERecusaDePin(motivoToken) && !decisao.peloLeitor) {
            return digitado ? Recusa::Digitado : Recusa::Guardado;
        }
        CheckPINResult(motivoToken == 0 ? kCkrGeneralError : motivoToken, true);
    }
    if (digitado) {
        std::lock_guard trava(TravaPins());
        PinsDaSessao()[serie].Definir(pin);
    }
    pin.fill(u'\0');
    return Recusa::Nenhuma;
}

TDFeOpenSSLPkcs11::TDFeOpenSSLPkcs11(TDFeSSL* ssl) : TDFeOpenSSL(ssl) {}

TDFeOpenSSLPkcs11::~TDFeOpenSSLPkcs11() {
    TDFeOpenSSLPkcs11::DescarregarCertificado();
}

void TDFeOpenSSLPkcs11::AbrirModulo() {
    if (m_leitores)
        return;
    const QString modulo = m_ssl->ModuloPKCS11();
    if (modulo.isEmpty())
        throw EMcDFeException(QStringLiteral("Módulo PKCS#11 não especificado"));
    auto leitores = std::make_shared<Leitores>();
    leitores->modulo = CarregarModulo(modulo);
    if (PKCS11_enumerate_slots(leitores->modulo->ctx, &leitores->lista, &leitores->quantidade) != 0)
        throw EMcDFeException(QStringLiteral("Erro ao listar os leitores do módulo PKCS#11\r\n") +
                              TextoUltimoErroOpenSSL());
    m_leitores = std::move(leitores);
}

void TDFeOpenSSLPkcs11::FecharModulo() {
    // The key read from these slots goes first; a TLS context that still holds it keeps them.
    m_chavePrivada.reset();
    m_leitores.reset();
}

bool TDFeOpenSSLPkcs11::ChaveECertificadoTls(EVP_PKEY** chave, X509** certificado,
                                             std::shared_ptr<const void>* guarda) {
    const bool ok = TDFeOpenSSL::ChaveECertificadoTls(chave, certificado, guarda);
    if (guarda)
        *guarda = ok ? m_leitores : nullptr;
    return ok;
}

void TDFeOpenSSLPkcs11::LerCertificadosStore() {
    const bool jaAberto = m_leitores != nullptr;
    AbrirModulo();
    ListaCertificados().Clear();
    for (unsigned int i = 0; i < m_leitores->quantidade; ++i) {
        PKCS11_SLOT* slot = &m_leitores->lista[i];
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

PKCS11_cert_st* TDFeOpenSSLPkcs11::Localizar(const QString& serie, PKCS11_slot_st*& slot,
                                             TDadosCertificado& dados) {
    AbrirModulo();
    for (unsigned int i = 0; i < m_leitores->quantidade; ++i) {
        PKCS11_SLOT* s = &m_leitores->lista[i];
        if (!s->token || !s->token->initialized)
            continue;
        PKCS11_CERT* certificados = nullptr;
        unsigned int n = 0;
        if (PKCS11_enumerate_certs(s->token, &certificados, &n) != 0)
            continue;
        for (unsigned int c = 0; c < n; ++c) {
            if (!certificados[c].x509)
                continue;
            dados = TDadosCertificado();
            PreencherDados(dados, certificados[c].x509);
            if (dados.NumeroSerie() != serie)
                continue;
            slot = s;
            return &certificados[c];
        }
    }
    throw EMcDFeException(QStringLiteral("Certificado Série: \"%1\", não encontrado!").arg(serie));
}

void TDFeOpenSSLPkcs11::CarregarCertificadoDeNumeroSerie() {
    const QString serie = m_ssl->NumeroSerie();
    QString motivo; // why the user is asked: the token refused a PIN not typed at this load
    for (;;) {
        PKCS11_SLOT* slot = nullptr;
        TDadosCertificado dados;
        PKCS11_CERT* certificado = Localizar(serie, slot, dados);
        int logado = 0;
        PKCS11_is_logged_in(slot, 0, &logado);
        if (!logado) {
            const Recusa recusa = Entrar(slot, serie, dados.NomeTitular(), motivo);
            if (recusa != Recusa::Nenhuma) {
                // The module is opened again for the token's flags as they are after the refusal; the
                // question that follows is put on that fresh view.
                FecharModulo();
                Localizar(serie, slot, dados);
                const EstadoToken agora = EstadoDe(slot->token);
                if (recusa == Recusa::Guardado && motivo.isEmpty() && !agora.bloqueado && PodePerguntar()) {
                    motivo = QStringLiteral("O token recusou o PIN gravado para este certificado.");
                    continue;
                }
                FecharModulo();
                if (agora.bloqueado)
                    CheckPINResult(kCkrPinLocked, true);
                throw PinRecusado(agora);
            }
        }
        PKCS11_KEY* chave = PKCS11_find_key(certificado);
        EVP_PKEY* privada = chave ? PKCS11_get_private_key(chave) : nullptr;
        if (!privada)
            throw EMcDFeExceptionNoPrivateKey(
                QStringLiteral("Certificado %1 não possui chave privada no token").arg(serie));
        m_chavePrivada.reset(privada);
        m_certificado.reset(X509_dup(certificado->x509));
        LerInformacoesCertificado();
        Dados().SetTipoCertificado(TipoToken);
        return;
    }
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
        QString::fromUtf8(m_leitores->modulo->ctx->description ? m_leitores->modulo->ctx->description : "")
            .trimmed();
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
        // What the selection shows: the holder and the end of validity (the certifier is not shown).
        opcoes << QStringLiteral("%1 - %2").arg(
            d->NomeTitular(), DateTimeToQDateTime(d->ValidadeFim()).toString(QStringLiteral("dd/MM/yyyy")));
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
