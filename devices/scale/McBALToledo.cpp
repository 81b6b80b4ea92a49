#include "devices/scale/McBALToledo.h"

#include "devices/scale/McBALTipos.h"
#include "devices/scale/McBALUtil.h"

#include <QStringList>

using namespace mcbal;

namespace {
// The letters of the self-checkout scales when the text is no number.
double CodigoSelfCheckout(const QString& texto) {
    switch (LetraStatus(texto).unicode()) {
    case u'C':
        return McBALCodigo::CondicaoC;
    case u'E':
        return McBALCodigo::CondicaoE;
    default:
        return CodigoLetra(LetraStatus(texto), 0);
    }
}
bool BitDecimais(QChar c) {
    return (c.unicode() & 0x08) != 0;
}
} // namespace

// ---- self-checkout base ----

QString TMcBALSelfCheckout::CorrigirRespostaPeso(const QString& texto) {
    QString t = Aparar(texto);
    if (t.isEmpty())
        return t;
    t.replace(QStringLiteral("+III,III"), QStringLiteral("IIIII"));
    t.replace(QStringLiteral("-III,III"), QStringLiteral("NNNNN"));
    t.replace(QStringLiteral("+SSS,SSS"), QStringLiteral("SSSSS"));
    // A minus sign before a digit is a negative weight: dropping it would sell a positive one.
    const int menos = Pos(QChar(u'-'), t);
    if (menos > 0) {
        for (int i = menos + 1; i <= t.size(); ++i)
            if (Car(t, i).isDigit())
                return QStringLiteral("NNNNN");
    }
    t.remove(u'+');
    t.remove(u'-');
    return t;
}

double TMcBALSelfCheckout::ConverterTextoPeso(const QString& texto, int decimais) const {
    const QString t = CorrigirRespostaPeso(texto);
    if (t.isEmpty())
        return 0;
    double v = 0;
    if (Converter(NormalizarSeparador(t), decimais, v))
        return Pesar(v);
    return CodigoSelfCheckout(t);
}

void TMcBALSelfCheckout::RegistrarResultado() {
    LogResultado(m_ultimaResposta, " - Resposta: ", QStringLiteral(" - Protocolo: ") + m_protocolo);
}

// ---- Toledo ----

TMcBALToledo::TMcBALToledo(TMcBAL* dono) : TMcBALSelfCheckout(dono) {
    m_modeloStr = QStringLiteral("Toledo");
}

QString TMcBALToledo::InterpretarProtocoloA(const QString& resposta, int S) {
    m_protocolo = QStringLiteral("Protocolo A");
    // A status bit moves the decimal point; it stays for the life of the driver.
    if (BitDecimais(Car(resposta, 9)))
        m_decimais = 100;
    return Aparar(Copiar(resposta, S + 2, 6));
}

QString TMcBALToledo::InterpretarProtocoloB(const QString& resposta, int S) {
    const int E = Pos(QChar(ETX), resposta, S + 1);
    m_protocolo = QStringLiteral("Protocolo B");
    return Aparar(Trecho(resposta, S + 1, E - 1));
}

QString TMcBALToledo::InterpretarProtocoloC(const QString& resposta, int S) {
    int E = Pos(QChar(CR), resposta, S + 1);
    if (E > 0)
        m_protocolo = QStringLiteral("Protocolo C");
    else
        E = static_cast<int>(resposta.size()) + 1;
    return Aparar(Trecho(resposta, S + 1, E - 1)).remove(QStringLiteral("kg"));
}

QString TMcBALToledo::InterpretarProtocoloEth(const QString& resposta, int S) {
    int E = Pos(QChar(ETX), resposta, S + 1);
    if (E > 0)
        m_protocolo = QStringLiteral("Protocolo Eth");
    else
        E = static_cast<int>(resposta.size()) + 1;
    m_ultimaResposta = Trecho(resposta, S, E - 1);
    return Aparar(Copiar(resposta, S + 6, 6));
}

QString TMcBALToledo::InterpretarProtocoloP03(const QString& resposta) {
    m_protocolo = QStringLiteral("Protocolo P03");
    const int F = Pos(QChar(STX), resposta);
    int E = Pos(QChar(CR), resposta, F + 1);
    if (E == 0)
        E = static_cast<int>(resposta.size());
    const QString quadro = Trecho(resposta, F, E);
    if (BitDecimais(Car(quadro, 2)))
        m_decimais = 100;
    return Copiar(quadro, 5, 6);
}

double TMcBALToledo::InterpretarRespostaPeso(const QString& resposta) {
    if (resposta.isEmpty())
        return 0;
    const int S = UltimaPos(QChar(STX), resposta);
    const int tamanho = static_cast<int>(resposta.size());
    QString texto;
    const auto p03 = [&] {
        if (resposta.at(0) == QChar(STX) && Car(resposta, 17) == QChar(CR))
            return true;
        const int F = Pos(QChar(STX), resposta);
        int E = Pos(QChar(CR), resposta, F + 1);
        if (E == 0)
            E = tamanho + 1;
        return E == F + 16;
    };
    if (Trecho(resposta, S + 1, S + 2) == u"02" && Car(resposta, S + 60) == QChar(ETX))
        texto = InterpretarProtocoloEth(resposta, S);
    else if (Car(resposta, S + 21) == QChar(CR))
        texto = InterpretarProtocoloA(resposta, S);
    else if (Pos(QChar(ETX), resposta, S + 1) > 0)
        texto = InterpretarProtocoloB(resposta, S);
    else if (p03())
        texto = InterpretarProtocoloP03(resposta);
    else
        texto = InterpretarProtocoloC(resposta, S);
    return ConverterTextoPeso(texto, m_decimais);
}

// ---- Ramuza ----

TMcBALRamuza::TMcBALRamuza(TMcBAL* dono) : TMcBALSelfCheckout(dono) {
    m_modeloStr = QStringLiteral("Ramuza");
}

QString TMcBALRamuza::InterpretarProtocoloSOF5A(const QString& resposta, int S, int E) {
    m_protocolo = QStringLiteral("Protocolo SOF5A");
    return Aparar(Trecho(resposta, S + 1, E - 1));
}

QString TMcBALRamuza::InterpretarProtocoloSOF06(const QString& resposta, int S) {
    int E = Pos(QChar(CR), resposta, S + 1);
    if (E > 0)
        m_protocolo = QStringLiteral("Protocolo SOF06");
    else
        E = static_cast<int>(resposta.size()) + 1;
    return Aparar(Trecho(resposta, S + 1, E - 1)).remove(QStringLiteral("kg"));
}

double TMcBALRamuza::InterpretarRespostaPeso(const QString& resposta) {
    if (resposta.isEmpty())
        return 0;
    const int S = UltimaPos(QChar(STX), resposta);
    const int E = Pos(QChar(ETX), resposta, S + 1);
    const QString texto =
        E > 0 ? InterpretarProtocoloSOF5A(resposta, S, E) : InterpretarProtocoloSOF06(resposta, S);
    return ConverterTextoPeso(texto, m_decimais);
}

// ---- Magellan ----

TMcBALMagellan::TMcBALMagellan(TMcBAL* dono) : TMcBALClass(dono) {
    m_modeloStr = QStringLiteral("Magellan");
}

void TMcBALMagellan::SolicitarPeso() {
    EnviarPedido(QStringLiteral("W"));
}

QString TMcBALMagellan::InterpretarProtocoloA(const QString& resposta) {
    if (BitDecimais(Car(resposta, 9)))
        m_decimais = 100;
    return Aparar(Trecho(resposta, 3, 8));
}

QString TMcBALMagellan::InterpretarProtocoloB(const QString& resposta) {
    const int F = Pos(QChar(STX), resposta);
    const int E = Pos(QChar(ETX), resposta);
    return Aparar(Trecho(resposta, F + 1, E - 1));
}

QString TMcBALMagellan::InterpretarProtocoloC(const QString& resposta) {
    const int F = Pos(QChar(STX), resposta);
    int E = Pos(QChar(CR), resposta);
    if (E == 0)
        E = static_cast<int>(resposta.size()) + 1;
    return Aparar(Trecho(resposta, F + 1, E - 1));
}

double TMcBALMagellan::InterpretarRespostaPeso(const QString& resposta) {
    QString texto;
    if (resposta.size() > 20)
        texto = InterpretarProtocoloA(resposta);
    else if (resposta.contains(QChar(ETX)))
        texto = InterpretarProtocoloB(resposta);
    else
        texto = InterpretarProtocoloC(resposta);
    if (texto.isEmpty())
        return 0;
    double v = 0;
    if (Converter(NormalizarSeparador(texto), m_decimais, v))
        return Pesar(v);
    return CodigoLetra(LetraStatus(texto), 0);
}

// ---- Toledo 2090 ----

TMcBALToledo2090::TMcBALToledo2090(TMcBAL* dono) : TMcBALClass(dono) {
    m_modeloStr = QStringLiteral("Toledo 2090");
}

void TMcBALToledo2090::SolicitarPeso() {
    EnviarPedido(QString(ENQ), false);
}

namespace {
// Lines split at CR, LF or CR LF; a final break opens no empty line.
QStringList Linhas(const QString& texto) {
    QStringList linhas;
    QString atual;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c == QChar(CR) || c == QChar(LF)) {
            linhas << atual;
            atual.clear();
            if (c == QChar(CR) && i + 1 < texto.size() && texto.at(i + 1) == QChar(LF))
                ++i;
        } else {
            atual += c;
        }
    }
    if (!atual.isEmpty())
        linhas << atual;
    return linhas;
}
} // namespace

double TMcBALToledo2090::InterpretarRespostaPeso(const QString& resposta) {
    const QStringList linhas = Linhas(resposta);
    if (linhas.size() < 2)
        return McBALCodigo::FalhaLeitura;
    const QString L = linhas.at(1);
    if ((Car(L, 1) != QChar(STX) && Car(L, 2) != QChar(STX)) || (L.size() != 16 && L.size() != 17))
        return McBALCodigo::FalhaLeitura;
    const double divisor = L.size() == 16 ? 1000 : 100;
    const QString texto = Copiar(L, 5, 7);
    if (texto.isEmpty())
        return McBALCodigo::FalhaLeitura;
    double v = 0;
    if (!Converter(NormalizarSeparador(texto), divisor, v))
        return McBALCodigo::FalhaLeitura;
    switch (Car(L, 3).toLower().unicode()) {
    case u'r':
        // The scale's own negative sign: a negative weight, given as its code.
        return Pesar(-v);
    case u's':
        return McBALCodigo::Sobrecarga;
    default:
        return Pesar(v);
    }
}

// ---- Toledo 2090N ----

TMcBALToledo2090N::TMcBALToledo2090N(TMcBAL* dono) : TMcBALClass(dono) {
    m_modeloStr = QStringLiteral("Toledo 2090N");
}

double TMcBALToledo2090N::InterpretarRespostaPeso(const QString& resposta) {
    const int F = Pos(QChar(STX), resposta);
    int E = Pos(QChar(ETX), resposta, F + 1);
    if (E == 0)
        E = static_cast<int>(resposta.size()) + 1;
    m_ultimaResposta = Trecho(resposta, F, E - 1);
    const QString peso = Aparar(Trecho(resposta, F + 4, F + 9));
    const QString tara = Aparar(Trecho(resposta, F + 10, F + 15));
    if (peso.isEmpty())
        return 0;
    double v = 0, t = 0;
    if (!Converter(NormalizarSeparador(peso), 1000, v) || !LerDecimal(tara, t))
        return 0;
    const QChar status = Car(resposta, 3).toLower();
    if (t <= 0) {
        if (status == u'x')
            return McBALCodigo::Instavel;
        if (status == u'r')
            return McBALCodigo::Negativo;
        if (status == u's')
            return McBALCodigo::Sobrecarga;
    } else {
        if (status == u'y')
            return McBALCodigo::Instavel;
        if (status == u's')
            return 0;
    }
    return Pesar(v);
}

// ---- Toledo 2180 and Ti420 ----

TMcBALToledo2180::TMcBALToledo2180(TMcBAL* dono) : TMcBALClass(dono) {
    m_modeloStr = QStringLiteral("Toledo 2180");
}

void TMcBALToledo2180::LerResposta(int ATimeOut) {
    LerVariasVezes(ATimeOut, 5, 3, " - Resposta: ", false);
}

double TMcBALToledo2180::InterpretarRespostaPeso(const QString& resposta) {
    if (resposta.isEmpty())
        return 0;
    const int B = Pos(QChar(u'`'), resposta);
    const QString texto = B > 0 ? Copiar(resposta, B + 1, 6) : QStringLiteral("I");
    double v = 0;
    return LerDecimal(NormalizarSeparador(texto), v) ? Pesar(v) : 0;
}

TMcBALToledoTi420::TMcBALToledoTi420(TMcBAL* dono) : TMcBALToledo2180(dono) {
    m_modeloStr = QStringLiteral("Toledo Ti420");
}

// ---- Toledo 9091, 8530, 8540 ----

TMcBALToledo9091_8530_8540::TMcBALToledo9091_8530_8540(TMcBAL* dono) : TMcBALClass(dono) {
    m_modeloStr = QStringLiteral("Toledo 9091 8530 8540");
}

double TMcBALToledo9091_8530_8540::InterpretarRespostaPeso(const QString& resposta) {
    if (resposta.isEmpty() || !resposta.contains(QChar(STX)))
        return McBALCodigo::FalhaLeitura;
    const QString texto = Car(resposta, 4) == u' ' ? Trecho(resposta, 5, 10) : Trecho(resposta, 4, 9);
    qint64 v = 0;
    return LerInteiro(texto, v) ? Pesar(static_cast<double>(v)) : 0;
}

// ---- Toledo BCS21 ----

TMcBALToledoBCS21::TMcBALToledoBCS21(TMcBAL* dono) : TMcBALClass(dono) {
    m_modeloStr = QStringLiteral("Toledo BCS21");
}

QString TMcBALToledoBCS21::InterpretarProtocoloC(const QString& resposta) {
    const int S = UltimaPos(QChar(STX), resposta);
    int E = Pos(QChar(CR), resposta, S + 1);
    if (E == 0)
        E = static_cast<int>(resposta.size()) + 1;
    return Aparar(Trecho(resposta, S + 1, E - 1));
}

double TMcBALToledoBCS21::InterpretarRespostaPeso(const QString& resposta) {
    if (resposta.isEmpty())
        return 0;
    const QString texto = NormalizarSeparador(InterpretarProtocoloC(resposta));
    const QString status = texto.left(2).toUpper();
    if (status == u"S+") {
        double v = 0;
        return LerDecimal(Trecho(texto, 3, 10), v) ? Pesar(v) : McBALCodigo::FalhaLeitura;
    }
    if (status == u"S-")
        return McBALCodigo::Negativo;
    if (status == u"D+" || status == u"D-")
        return McBALCodigo::Instavel;
    return 0;
}
