#include "dfe/xml/McXmlHelpers.h"

#include "dfe/xml/mcnSignature.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McStrUtil.h"

#include <QTime>
#include <limits>

int CasasDecimais(TTipoCampoXml tipo) {
    switch (tipo) {
    case TTipoCampoXml::tcxDecimal2:
        return 2;
    case TTipoCampoXml::tcxDecimal3:
        return 3;
    case TTipoCampoXml::tcxDecimal4:
        return 4;
    case TTipoCampoXml::tcxDecimal5:
        return 5;
    case TTipoCampoXml::tcxDecimal6:
        return 6;
    case TTipoCampoXml::tcxDecimal7:
        return 7;
    case TTipoCampoXml::tcxDecimal8:
        return 8;
    case TTipoCampoXml::tcxDecimal10:
        return 10;
    default:
        return 0;
    }
}

QString FiltrarConteudoCampo(bool retirarEspacos, const QString& texto, bool retirarAcentos,
                             bool substituirQuebrasLinha, const QString& quebraDeLinha) {
    QString s = texto;
    if (retirarAcentos)
        s = TiraAcentos(s);
    if (retirarEspacos)
        while (s.contains(QStringLiteral("  ")))
            s.replace(QStringLiteral("  "), QStringLiteral(" "));
    if (substituirQuebrasLinha && !TrimMc(s).isEmpty())
        s = ChangeLineBreak(s, quebraDeLinha);
    return TrimMc(s);
}

QString NormalizarBooleano(const QString& texto) {
    return texto.toLower() == u"true" ? QStringLiteral("True") : QStringLiteral("False");
}

QString ObterValorAtributo(const TMcXmlAttribute* atributo) {
    return atributo ? TrimMc(atributo->GetContent()) : QString();
}

namespace {

[[noreturn]] void conteudoInvalido(const TMcXmlNode* no, const QString& texto) {
    throw EMcXmlException(
        QStringLiteral("Node <%1> com conteúdo inválido. %2").arg(no ? no->GetName() : QString(), texto));
}

template <typename T> T lerDigitos(const QString& texto) {
    const QString d = OnlyNumber(texto);
    if (d.isEmpty())
        return 0;
    bool ok = false;
    const qulonglong v = d.toULongLong(&ok);
    if (!ok || v > static_cast<qulonglong>(std::numeric_limits<T>::max()))
        return 0;
    return static_cast<T>(v);
}

double lerDecimal(const QString& texto) {
    QString s = texto;
    // '.' and ',' both separate; only the last one counts.
    const qsizetype ultimo = std::max(s.lastIndexOf(u'.'), s.lastIndexOf(u','));
    if (ultimo >= 0) {
        QString antes = s.left(ultimo);
        antes.remove(u'.');
        antes.remove(u',');
        s = antes + u'.' + s.mid(ultimo + 1);
    }
    bool ok = false;
    const double v = s.toDouble(&ok);
    return ok ? v : 0.0;
}

TMcVariant lerData(const TMcXmlNode* no, const QString& texto, OrdemData ordem) {
    TDateTime d = 0;
    switch (ParseDataHora(texto, ordem, d)) {
    case ResultadoData::Ok:
        return TMcVariant::DataHora(d);
    case ResultadoData::SemData:
        return TMcVariant::DataHora(0);
    case ResultadoData::Invalida:
        break;
    }
    conteudoInvalido(no, QStringLiteral("'%1' não é uma data válida").arg(texto));
}

int parteInteira(const TMcXmlNode* no, const QString& texto, qsizetype pos, qsizetype n, bool obrigatoria) {
    bool ok = false;
    const int v = texto.mid(pos, n).toInt(&ok);
    if (!ok) {
        if (!obrigatoria)
            return 0;
        conteudoInvalido(no, QStringLiteral("'%1' não é um valor inteiro válido").arg(texto.mid(pos, n)));
    }
    return v;
}

TMcVariant lerHoraFixa(const TMcXmlNode* no, const QString& texto, qsizetype pm, qsizetype ps) {
    if (texto.isEmpty())
        return TMcVariant::DataHora(0);
    const int h = parteInteira(no, texto, 0, 2, true);
    const int m = parteInteira(no, texto, pm, 2, true);
    const int s = parteInteira(no, texto, ps, 2, false);
    const QTime t(h, m, s);
    if (!t.isValid())
        conteudoInvalido(no, QStringLiteral("'%1' não é uma hora válida").arg(texto));
    return TMcVariant::DataHora(t.msecsSinceStartOfDay() / 86400000.0);
}

} // namespace

TMcVariant LerConteudoNo(const TMcXmlNode* no, TTipoCampoXml tipo) {
    const QString t = no ? TrimMc(no->GetContent()) : QString();
    switch (tipo) {
    case TTipoCampoXml::tcxTexto:
    case TTipoCampoXml::tcxDigitos:
    case TTipoCampoXml::tcxTextoOriginal:
    case TTipoCampoXml::tcxTextoNumerico:
        return t;
    case TTipoCampoXml::tcxInteiro:
        return static_cast<int>(lerDigitos<int32_t>(t));
    case TTipoCampoXml::tcxInteiro64:
        return static_cast<long long>(lerDigitos<int64_t>(t));
    case TTipoCampoXml::tcxData:
    case TTipoCampoXml::tcxDataHora:
    case TTipoCampoXml::tcxDataCompacta:
    case TTipoCampoXml::tcxDataAlternativa:
        return lerData(no, t, OrdemData::AMD);
    case TTipoCampoXml::tcxDataDMA:
        return lerData(no, t, OrdemData::DMA);
    case TTipoCampoXml::tcxDataMDA:
        return lerData(no, t, OrdemData::MDA);
    case TTipoCampoXml::tcxDecimal1:
    case TTipoCampoXml::tcxDecimal2:
    case TTipoCampoXml::tcxDecimal3:
    case TTipoCampoXml::tcxDecimal4:
    case TTipoCampoXml::tcxDecimal5:
    case TTipoCampoXml::tcxDecimal6:
    case TTipoCampoXml::tcxDecimal7:
    case TTipoCampoXml::tcxDecimal8:
    case TTipoCampoXml::tcxDecimal10:
        return lerDecimal(t);
    case TTipoCampoXml::tcxHora:
        return lerHoraFixa(no, t, 3, 6);
    case TTipoCampoXml::tcxHoraCompacta:
        return lerHoraFixa(no, t, 2, 4);
    case TTipoCampoXml::tcxLogico:
    case TTipoCampoXml::tcxLogicoAlternativo:
        return NormalizarBooleano(t) == u"True";
    case TTipoCampoXml::tcxDataCompactaDMA: {
        if (t.isEmpty())
            return TMcVariant::DataHora(0);
        const QDate d(parteInteira(no, t, 4, 4, true), parteInteira(no, t, 2, 2, true),
                      parteInteira(no, t, 0, 2, true));
        if (!d.isValid())
            conteudoInvalido(no, QStringLiteral("'%1' não é uma data válida").arg(t));
        return TMcVariant::DataHora(CodificarDataHora(d, QTime(0, 0)));
    }
    }
    conteudoInvalido(no, t);
}

QString LerCNPJouCPFNo(const TMcXmlNode* no) {
    if (!no)
        return {};
    QString r =
        TrimMc(LerConteudoNo(no->Children().Find(QStringLiteral("CNPJ")), TTipoCampoXml::tcxTexto).texto());
    if (r.isEmpty())
        r = LerConteudoNo(no->Children().Find(QStringLiteral("CPF")), TTipoCampoXml::tcxTexto).texto();
    return r;
}

void LerAssinaturaNo(const TMcXmlNode* no, TSignature& assinatura) {
    if (!no)
        return;
    auto filho = [](const TMcXmlNode* n, const char* nome) -> const TMcXmlNode* {
        return n ? n->Children().FindByLocalName(QString::fromLatin1(nome)) : nullptr;
    };
    auto texto = [](const TMcXmlNode* n) { return LerConteudoNo(n, TTipoCampoXml::tcxTexto).texto(); };
    const TMcXmlNode* ref = filho(filho(no, "SignedInfo"), "Reference");
    assinatura.URI = ref ? ObterValorAtributo(ref->Attributes().Find(QStringLiteral("URI"))) : QString();
    assinatura.DigestValue = texto(filho(ref, "DigestValue"));
    assinatura.SignatureValue = texto(filho(no, "SignatureValue"));
    assinatura.X509Certificate = texto(filho(filho(filho(no, "KeyInfo"), "X509Data"), "X509Certificate"));
}
