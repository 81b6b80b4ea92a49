#include "fiscal/nfe/libFiscal.h"

#include "app/base/Instalacao.h"
#include "app/config/libConfig.h"
#include "database/GuardaTransacao.h"
#include "database/KdDB.h"
#include "dfe/ssl/McDFeSSL.h"
#include "nfe/services/McNFe.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Relogio.h"

#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

std::function<bool(int, const QString&, bool)> TFiscal::EnviarRelatorioXML;
std::function<bool(TDateTime&)> TFiscal::LerCertificado;

namespace {

const QString kPendente = QStringLiteral(" CSTAT NOT IN (100, 101, 102, 302, 526)");

int contar(const QString& sql) {
    TSQLQuery& q = *DataModulo->Consulta;
    q.Close();
    q.SetSQL(sql);
    q.Open();
    return q.FieldByName(QStringLiteral("T")).AsInteger();
}

QDate mesAnterior() {
    return Relogio::atual().agora().date().addMonths(-1);
}

const QString kMesModelo = QStringLiteral(
    "EXTRACT(MONTH FROM PERIODO) = :MES AND EXTRACT(YEAR FROM PERIODO) = :ANO AND MODELO = :MODELO");

void parametrosMes(TSQLQuery& q, int modelo, QDate d) {
    q.ParamByName(QStringLiteral("MES")).SetAsInteger(d.month());
    q.ParamByName(QStringLiteral("ANO")).SetAsInteger(d.year());
    q.ParamByName(QStringLiteral("MODELO")).SetAsInteger(modelo);
}

} // namespace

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
} // namespace

void TFiscal::SetCNPJCPF(const QString& v) {
    m_cnpjcpf = soDigitos(v);
}
void TFiscal::SetCNPJIntermed(const QString& v) {
    m_cnpjIntermed = soDigitos(v);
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
    PendentesNFE55 = contar(QStringLiteral("SELECT COUNT(ID) T FROM NF WHERE MOD = 55 AND") + kPendente);
    PendentesNFC65 = contar(QStringLiteral("SELECT COUNT(ID) T FROM NF WHERE MOD = 65 AND") + kPendente);
    PendentesCTE57 = contar(QStringLiteral("SELECT COUNT(ID) T FROM CTE WHERE") + kPendente);
    PendentesCTEOS67 = contar(QStringLiteral("SELECT COUNT(ID) T FROM CTEOS WHERE") + kPendente);
}

bool TFiscal::RelatorioXMLRegistrado(int modelo, TDateTime data) {
    TSQLQuery& q = *DataModulo->Consulta;
    TGuardaTransacao guarda(*DataModulo->Transacao);
    try {
        q.Close();
        q.SetSQL(QStringLiteral("SELECT COUNT(ID) T FROM RELATORIO_XML WHERE ") + kMesModelo);
        parametrosMes(q, modelo, DateTimeToQDateTime(data).date());
        q.Open();
        guarda.Manter();
        return q.FieldByName(QStringLiteral("T")).AsInteger() > 0;
    } catch (const std::exception& e) {
        throw EDatabaseError(QStringLiteral("Erro ao verificar se possui relatório de XML!\r") +
                             MensagemFirebird(e));
    }
}

void TFiscal::InserirRelatorioXML(int modelo, bool possui, TDateTime data) {
    if (RelatorioXMLRegistrado(modelo, data))
        return;
    const QDate d = DateTimeToQDateTime(data).date();
    const QDate anterior = mesAnterior();
    if (d.month() != anterior.month() || d.year() != anterior.year()) {
        Dialogos::atual().MostrarAviso(QStringLiteral(
            "Não é pertimitido registrar no relatório um período que não seja o mês anterior."));
        return;
    }
    TSQLQuery& q = *DataModulo->Consulta;
    TGuardaTransacao guarda(*DataModulo->Transacao);
    try {
        q.Close();
        q.SetSQL(QStringLiteral("INSERT INTO RELATORIO_XML (PERIODO, DATA, HORA, MODELO, POSSUI, ENVIADO) "
                                "VALUES (:PERIODO, CURRENT_DATE, CURRENT_TIME, :MODELO, :POSSUI, FALSE)"));
        q.ParamByName(QStringLiteral("PERIODO")).SetAsDate(data);
        q.ParamByName(QStringLiteral("MODELO")).SetAsInteger(modelo);
        q.ParamByName(QStringLiteral("POSSUI")).SetAsBoolean(possui);
        q.ExecSQL();
        guarda.Commit();
    } catch (const std::exception& e) {
        throw EDatabaseError(QStringLiteral("Erro ao inserir relatorio de envio de xml!\r") +
                             MensagemFirebird(e));
    }
}

void TFiscal::RegistrarRelatorioXML(int modelo) {
    const QDate anterior = mesAnterior();
    TSQLQuery& q = *DataModulo->Consulta;
    bool possui = false;
    {
        TGuardaTransacao guarda(*DataModulo->Transacao);
        try {
            q.Close();
            q.SetSQL(QStringLiteral("SELECT ENVIADO, POSSUI FROM RELATORIO_XML WHERE ") + kMesModelo);
            parametrosMes(q, modelo, anterior);
            q.Open();
            for (q.First(); !q.Eof(); q.Next()) {
                if (q.FieldByName(QStringLiteral("ENVIADO")).AsBoolean()) {
                    q.Close();
                    guarda.Manter();
                    return;
                }
                possui = q.FieldByName(QStringLiteral("POSSUI")).AsBoolean();
            }
            q.Close();
            guarda.Manter();
        } catch (const std::exception& e) {
            guarda.Desfazer();
            Dialogos::atual().MostrarAviso(
                QStringLiteral("Erro ao verificar se o relatório ja foi enviado!\r") + MensagemFirebird(e));
            return;
        }
    }
    const QString cnpj = Config ? Config->CNPJEmissor() : QString();
    if (!EnviarRelatorioXML || !EnviarRelatorioXML(modelo, cnpj, possui))
        return;
    TGuardaTransacao guarda(*DataModulo->Transacao);
    try {
        q.SetSQL(QStringLiteral("UPDATE RELATORIO_XML SET ENVIADO = TRUE WHERE ") + kMesModelo);
        parametrosMes(q, modelo, anterior);
        q.ExecSQL();
        guarda.Commit();
    } catch (const std::exception& e) {
        guarda.Desfazer();
        Dialogos::atual().MostrarAviso(QStringLiteral("Erro ao verificar se o relatório ja foi enviado!\r") +
                                       MensagemFirebird(e));
    }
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
