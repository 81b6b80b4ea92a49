/*
 * Implements the cycle of asking a scale for its weight, reading the answer and turning it into a
 * number, with each step logged. The outcome is left in m_ultimoPesoLido and m_ultimaResposta; a
 * negative code takes the place of a weight when the reading failed or was unstable. LePeso
 * chooses between one request and the wait loop, and both go through the virtual SolicitarPeso and
 * LerResposta, so a model can replace one step and keep the rest. The driver must be activated
 * before it talks to the port, which belongs to the owner.
 */
#include "devices/scale/McBALClass.h"

#include "devices/ports/McDevice.h"
#include "devices/ports/McDeviceLog.h"
#include "devices/scale/McBAL.h"
#include "devices/scale/McBALTipos.h"
#include "devices/scale/McBALUtil.h"
#include "platform/core/Excecao.h"
#include "platform/core/Relogio.h"

#include <QFile>
#include <QList>

using namespace mcbal;

QString McBALHora() {
    return Relogio::atual().agora().toString(QStringLiteral("hh:mm:ss:zzz"));
}

TMcBALClass::TMcBALClass(TMcBAL* dono) {
    if (!dono)
        throw Exception(QStringLiteral("Essa Classe deve ser instanciada por TMcBAL"));
    // Points into the owner, so the owner's port must outlive this driver.
    m_device = &dono->Device();
    m_device->SetDefaultValues();
}

TMcBALClass::~TMcBALClass() {
    m_device = nullptr; // the owner's; never freed here
}

void TMcBALClass::GravaLog(const QByteArray& linha, bool Traduzir, bool AdicionarHora) {
    const QByteArray texto = Traduzir ? McTraduzirBytes(linha) : linha;
    bool tratado = false;
    // The handler sees the line even when no log file is set; an empty m_arqLog switches off only
    // the file.
    if (m_onGravarLog)
        m_onGravarLog(texto, tratado);
    if (tratado || m_arqLog.isEmpty())
        return;
    if (AdicionarHora) {
        McGravarLinhaLog(m_arqLog, texto, " - ");
        return;
    }
    QFile f(m_arqLog);
    // A file that cannot be opened loses the line without an error, so logging does not interrupt
    // a reading here.
    if (f.open(QIODevice::WriteOnly | QIODevice::Append))
        f.write(texto + "\r\n");
}

// Our own words go to the log in UTF-8; what crossed the line goes byte for byte.
void TMcBALClass::LogTX(const QString& pedido) {
    GravaLog(" - " + McBALHora().toLatin1() + " TX -> " + pedido.toLatin1());
}

void TMcBALClass::LogRX(const QString& resposta, const char* prefixo) {
    GravaLog(prefixo + McBALHora().toLatin1() + " RX <- " + resposta.toLatin1());
}

void TMcBALClass::LogResultado(const QString& resposta, const char* separador, const QString& extra) {
    GravaLog("              UltimoPesoLido: " + FormatarNumero(m_ultimoPesoLido).toLatin1() + separador +
             resposta.toLatin1() + extra.toUtf8());
}

QString TMcBALClass::Ler(int ATimeOut, int NumBytes, const QByteArray& Terminador) {
    return QString::fromLatin1(m_device->LeString(ATimeOut, NumBytes, Terminador));
}

void TMcBALClass::EnviarPedido(const QString& pedido, bool limpar) {
    // Logged before sending, so a failed send still leaves its request in the log.
    LogTX(pedido);
    if (limpar)
        m_device->Limpar();
    m_device->EnviaString(pedido.toLatin1());
}

double TMcBALClass::AguardarPeso(int ATimeOut, bool ReEnviarSolicitacao) {
    Relogio& relogio = Relogio::atual();
    // Starting as unstable lets the first pass run. With a time-out of 0 or less there is no pass:
    // nothing is sent and -1 is returned.
    double resultado = McBALCodigo::Instavel;
    const QDateTime limite = relogio.agora().addMSecs(ATimeOut);
    while (resultado == McBALCodigo::Instavel && relogio.agora() < limite) {
        if (ReEnviarSolicitacao) {
            SolicitarPeso();
            relogio.esperar(200);
        }
        const qint64 resta = relogio.agora().msecsTo(limite);
        // The floor lets the last read overrun the limit. With 3000 ms, a pass begun at 2700 waits
        // until 2900, has 100 ms left, still reads for up to 1000 and can end near 3900.
        LerResposta(resta <= 1000 ? 1000 : static_cast<int>(resta));
        resultado = m_ultimoPesoLido;
    }
    return resultado;
}

void TMcBALClass::Ativar() {
    if (m_ativo)
        return;
    const QString tracos(80, u'-');
    const QString porta = m_device->Porta();
    GravaLog((QStringLiteral("\r\n") + tracos + QStringLiteral("\r\nATIVAR - ") +
              Relogio::atual().agora().toString(QStringLiteral("dd/MM/yy hh:mm:ss:zzz")) +
              QStringLiteral(" - Modelo: ") + m_modeloStr + QStringLiteral(" - Porta: ") + porta +
              QStringLiteral("         Device: ") + m_device->DeviceToString(false) + QStringLiteral("\r\n") +
              tracos + QStringLiteral("\r\n"))
                 .toUtf8());
    // With an empty port name the device is left alone here and in Desativar, yet the driver
    // counts as active. If opening throws, m_ativo stays false and the last reading is kept.
    if (!porta.isEmpty())
        m_device->Ativar();
    m_ativo = true;
    m_ultimaResposta.clear();
    m_ultimoPesoLido = 0;
}

void TMcBALClass::Desativar() {
    if (!m_ativo)
        return;
    if (!m_device->Porta().isEmpty())
        m_device->Desativar();
    m_ativo = false;
}

void TMcBALClass::SolicitarPeso() {
    EnviarPedido(QString(ENQ));
}

void TMcBALClass::LerResposta(int ATimeOut) {
    // Cleared first, so a failed read cannot show the previous answer beside the new code.
    m_ultimoPesoLido = 0;
    m_ultimaResposta.clear();
    try {
        m_ultimaResposta = Ler(ATimeOut);
        LogRX(m_ultimaResposta);
        m_ultimoPesoLido = InterpretarRespostaPeso(m_ultimaResposta);
    } catch (const std::exception&) {
        // Also reached when logging or parsing throws; the answer already read is then kept in
        // m_ultimaResposta.
        m_ultimoPesoLido = McBALCodigo::FalhaLeitura;
    }
    // Outside the try block, so failed readings are logged too.
    RegistrarResultado();
}

void TMcBALClass::RegistrarResultado() {
    LogResultado(m_ultimaResposta);
}

double TMcBALClass::LePeso(int ATimeOut) {
    // Only a driver still named "Generica" gets the wait loop. Others using this method make one
    // request and one read, and an unstable answer is returned at once.
    if (m_modeloStr == u"Generica")
        return AguardarPeso(ATimeOut, true);
    SolicitarPeso();
    Relogio::atual().esperar(200);
    LerResposta(ATimeOut);
    return m_ultimoPesoLido;
}

double TMcBALClass::InterpretarRespostaPeso(const QString& resposta) {
    // Both positions start at 0, so until one is set every answer reads as 0, which also ends
    // AguardarPeso after one pass.
    if (resposta.isEmpty() || (m_posIni == 0 && m_posFim == 0))
        return 0;
    const QString texto = NormalizarSeparador(Aparar(Copiar(resposta, m_posIni, m_posFim)));
    double v = 0;
    if (Converter(texto, 1000, v))
        return Pesar(v);
    return CodigoLetra(LetraStatus(texto), 0);
}

bool TMcBALClass::EnviarPrecoKg(int, Currency) {
    throw Exception(QStringLiteral("Modelo ") + m_modeloStr +
                    QStringLiteral(" não possui essa funcionalidade"));
}

bool TMcBALClass::EnviarPrecoKgSelfCheckout(int ATimeOut, Currency preco) {
    // Cents, rounded half away from zero, in six digits.
    const int64_t bruto = preco.raw();
    // A raw value of 123450 becomes 123500 / 100 = 1235, sent as "001235". Division truncates
    // toward zero, so the added 50 must carry the sign of the price.
    const int64_t centavos = (bruto + (bruto < 0 ? -50 : 50)) / 100;
    QString texto = QString::number(centavos).rightJustified(6, u'0', false).left(6);
    const QString comando = QString(STX) + texto + QString(ETX);
    LogTX(comando);
    m_device->Limpar();
    m_device->EnviaString(comando.toLatin1());
    Relogio::atual().esperar(200);
    // True only when the whole answer is the single ACK character; an error while reading passes
    // to the caller.
    return Ler(ATimeOut) == QString(ACK);
}

void TMcBALClass::LerVariasVezes(int ATimeOut, int leituras, int iguais, const char* separador,
                                 bool respostaComErro) {
    m_ultimoPesoLido = 0;
    m_ultimaResposta.clear();
    try {
        QList<double> valores;
        for (int i = 0; i < leituras; ++i) {
            m_ultimaResposta = Ler(ATimeOut, 0, QByteArray(1, '\r'));
            LogRX(m_ultimaResposta);
            valores << InterpretarRespostaPeso(m_ultimaResposta);
        }
        // The first reads only settle the line; the last ones must agree.
        bool estavel = true;
        // With 5 reads and 3 to agree, i runs over 3 and 4 and compares the values at 2, 3 and 4.
        // Needs at least one read and iguais from 1 to leituras; with 1 nothing is compared and
        // the last value stands. Equal codes agree just as equal weights do.
        for (int i = leituras - iguais + 1; i < leituras; ++i)
            estavel = estavel && valores[i] == valores[i - 1];
        m_ultimoPesoLido = estavel ? valores.last() : McBALCodigo::Instavel;
    } catch (const std::exception& e) {
        // One failed read abandons the remaining ones and discards the values collected so far.
        m_ultimoPesoLido = McBALCodigo::FalhaLeitura;
        if (respostaComErro)
            m_ultimaResposta = MensagemDe(e);
    }
    LogResultado(m_ultimaResposta, separador);
}
