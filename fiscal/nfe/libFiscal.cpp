#include "fiscal/nfe/libFiscal.h"

#include "app/base/Instalacao.h"
#include "app/config/libConfig.h"
#include "database/GuardaTransacao.h"
#include "database/KdDB.h"
#include "dfe/ssl/McDFeSSL.h"
#include "fiscal/comum/DocumentosPendentes.h"
#include "fiscal/comum/RelatorioXMLMes.h"
#include "nfe/services/McNFe.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Relogio.h"
#include "platform/util/DocumentosBR.h"

#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

std::function<bool(TDateTime&)> TFiscal::LerCertificado;

TFiscal::TFiscal() {
    LimparDados();
}

TFiscal::~TFiscal() = default;

namespace {
// Digits only; a text without digits, or "0", is empty.
QString soDigitos(const QString& v) {
    QString d;
    for (QChar ch : v)
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            d += ch;
    return d == QLatin1String("0") ? QString() : d;
}
// A CNPJ or CPF as stored: its mask gone, its letters kept, so a mistyped one is refused as typed.
QString soDocumento(const QString& v) {
    const QString d = util::CNPJouCPFCompacto(v);
    return d == QLatin1String("0") ? QString() : d;
}
} // namespace

void TFiscal::SetCNPJCPF(const QString& v) {
    m_cnpjcpf = soDocumento(v);
}
void TFiscal::SetCNPJIntermed(const QString& v) {
    m_cnpjIntermed = soDocumento(v);
}
void TFiscal::SetIE(const QString& v) {
    m_ie = soDigitos(v);
}

void TFiscal::LimparDados() {
    // What survives: the caller's options and the two fields the item windows keep between items.
    const bool pedir = PedirDocumento, automatico = EnvioXMLAuto;
    const int tpop = TPOP;
    const Currency qtrib = QTRIB;
    static_cast<TDadosFiscal&>(*this) = TDadosFiscal{};
    PedirDocumento = pedir;
    EnvioXMLAuto = automatico;
    TPOP = tpop;
    QTRIB = qtrib;
    const QDateTime agora = Relogio::atual().agora();
    DATA_SAI_ENT = QDateToDateTime(agora.date());
    HORA_SAI_ENT = QDateTimeToDateTime(agora);
    AAMM = QDateTimeToDateTime(agora);
}

void TFiscal::ContarPendentes() {
    const fiscal::TDocumentosPendentes p = fiscal::ContarPendentes();
    PendentesNFE55 = p.NFE55;
    PendentesNFC65 = p.NFC65;
    PendentesCTE57 = p.CTE57;
    PendentesCTEOS67 = p.CTEOS67;
}

bool TFiscal::RelatorioXMLRegistrado(int modelo, TDateTime data) {
    return fiscal::RelatorioXMLRegistrado(modelo, data);
}

void TFiscal::InserirRelatorioXML(int modelo, bool possui, TDateTime data) {
    fiscal::InserirRelatorioXML(modelo, possui, data);
}

void TFiscal::RegistrarRelatorioXML(int modelo) {
    fiscal::RegistrarRelatorioXML(modelo);
}

namespace {
// The certificate store's module (A3 tokens) is an installation setting, which the fiscal stacks
// cannot read themselves: they ask through this answer, in place before main().
const bool g_moduloPKCS11 = [] {
    TDFeSSL::FonteModuloPKCS11() = [] { return Instalacao::valor(QStringLiteral("ModuloPKCS11")); };
    return true;
}();
} // namespace

bool TFiscal::LerVencimentoA1(const QString& arquivo, const QString& senha, TDateTime& vencimento) {
    if (!QFileInfo::exists(arquivo))
        return false;
    // The certificate is read the way the fiscal stacks read it, so both agree on its dates.
    TDFeSSL ssl;
    try {
        ssl.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
        ssl.SetArquivoPFX(arquivo);
        ssl.SetSenha(senha);
        ssl.CarregarCertificado();
        const TDateTime fim = ssl.GetCertDataVenc();
        if (fim == 0)
            return false;
        vencimento = fim;
        return true;
    } catch (const EMcDFeException&) {
        return false;
    }
}

bool TFiscal::ConfigurarMc() {
    if (LerCertificado)
        return LerCertificado(VencimentoCertificado);
    if (!Config)
        return false;
    // Read by a component configured as for issuing, so the start-up warning speaks of the certificate
    // the notes are signed with: the A1 file, or the token's chosen by its serial number.
    try {
        nfe::TMcNFe mc;
        return ConfigurarMc(mc);
    } catch (const std::exception&) {
        return false;
    }
}
