#include "dfe/xml/mcnLeitor.h"

#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McException.h"
#include "platform/dfeutil/McStrUtil.h"

#include <QFile>

namespace {

TLeitorConversao& conversaoGlobal() {
    static TLeitorConversao c;
    return c;
}

int campo(const QString& t, qsizetype pos, qsizetype n) {
    bool ok = false;
    const int v = t.mid(pos, n).toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' não é um valor inteiro válido").arg(t.mid(pos, n)));
    return v;
}

TDateTime montar(int a, int m, int d, int h = 0, int mi = 0, int s = 0) {
    const QDate data(a, m, d);
    const QTime hora(h, mi, s);
    if (!data.isValid() || !hora.isValid())
        throw EConvertError(QStringLiteral("Data ou hora inválida: %1-%2-%3 %4:%5:%6")
                                .arg(a)
                                .arg(m)
                                .arg(d)
                                .arg(h)
                                .arg(mi)
                                .arg(s));
    return CodificarDataHora(data, hora);
}

TDateTime montarHora(int h, int mi, int s) {
    const QTime hora(h, mi, s);
    if (!hora.isValid())
        throw EConvertError(QStringLiteral("Hora inválida: %1:%2:%3").arg(h).arg(mi).arg(s));
    return hora.msecsSinceStartOfDay() / 86400000.0;
}

double lerNumero(const QString& texto) {
    QString s = texto;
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

} // namespace

void DefinirConversaoLeitor(TLeitorConversao conversao) {
    conversaoGlobal() = std::move(conversao);
}

TLeitor::TLeitor() {
    for (int i = 0; i <= 10; ++i)
        m_niveis.append(QString());
}

bool TLeitor::CarregarArquivo(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    Arquivo = QString::fromUtf8(f.readAll());
    return true;
}

QString TLeitor::ExtrairGrupo(int nivel, const QString& tag, int ocorrencia, const QString& fechamento) {
    if (nivel < 1 || nivel > 10)
        return {};
    const QString c = fechamento.isEmpty() ? tag : fechamento;
    const QString fim = QStringLiteral("</") + c + u'>';
    m_niveis[0] = Arquivo;
    QString trabalho = m_niveis[nivel - 1];
    for (int i = 1; i < ocorrencia; ++i) {
        const qsizetype p = trabalho.indexOf(fim);
        if (p < 0)
            return {};
        trabalho.remove(0, p + fim.size());
    }
    const qsizetype p = trabalho.indexOf(fim);
    if (p < 0)
        return {};
    trabalho.truncate(p + fim.size());
    qsizetype inicio = trabalho.indexOf(u'<' + tag + u'>');
    if (inicio < 0)
        inicio = trabalho.indexOf(u'<' + tag + u' ');
    if (inicio < 0)
        inicio = trabalho.indexOf(u'<' + tag + u':');
    if (inicio < 0)
        return {};
    const QString r = trabalho.mid(inicio);
    m_niveis[nivel] = r;
    Grupo = r;
    return r;
}

TMcVariant TLeitor::LerCampoTipado(TTipoCampoGerador tipo, const QString& tag, const QString& tagParada) {
    const auto ci = Qt::CaseInsensitive;
    const QString marcaIni = u'<' + tag + u'>';
    const QString marcaFim = QStringLiteral("</") + tag + u'>';
    const qsizetype ini = Grupo.indexOf(marcaIni, 0, ci);
    qsizetype fim;
    if (!tagParada.isEmpty()) {
        fim = Grupo.indexOf(u'<' + tagParada + u'>', 0, ci);
        if (fim < 0)
            fim = ini;
    } else {
        fim = Grupo.indexOf(marcaFim, 0, ci);
    }

    QString conteudo;
    if (fim >= 0 && fim >= ini) {
        qsizetype comeco;
        if (ini >= 0) {
            comeco = ini + marcaIni.size();
        } else {
            // The tag carries attributes: the content begins after the last '>' before the end.
            const qsizetype abre = Grupo.lastIndexOf(u'<' + tag + u' ', fim, ci);
            const qsizetype gt = abre >= 0 ? Grupo.indexOf(u'>', abre) : -1;
            comeco = gt >= 0 && gt < fim ? gt + 1 : -1;
        }
        const qsizetype termino = Grupo.indexOf(marcaFim, std::max<qsizetype>(comeco, 0), ci);
        if (comeco >= 0 && termino >= comeco)
            conteudo = TrimMc(Grupo.mid(comeco, termino - comeco));
    }

    if (const auto& conv = conversaoGlobal()) {
        TMcVariant v;
        if (conv(tipo, tag, conteudo, v))
            return v;
    }

    switch (tipo) {
    case TTipoCampoGerador::tcgTexto:
        return ParseText(conteudo, true);
    case TTipoCampoGerador::tcgDigitos:
        return conteudo;
    case TTipoCampoGerador::tcgInteiro: {
        bool ok = false;
        const int v = OnlyNumber(conteudo).toInt(&ok);
        return ok ? v : 0;
    }
    case TTipoCampoGerador::tcgInteiro64: {
        bool ok = false;
        const long long v = OnlyNumber(conteudo).toLongLong(&ok);
        return ok ? v : 0LL;
    }
    case TTipoCampoGerador::tcgData:
        if (conteudo.isEmpty())
            return TMcVariant::DataHora(0);
        return TMcVariant::DataHora(
            montar(campo(conteudo, 0, 4), campo(conteudo, 5, 2), campo(conteudo, 8, 2)));
    case TTipoCampoGerador::tcgDataHora: {
        if (conteudo.isEmpty())
            return TMcVariant::DataHora(0);
        if (conteudo.mid(2, 1) == u"/") {
            // DD/MM/YYYY, then T or a blank before the time, or the time right away.
            const qsizetype ph = (conteudo.mid(10, 1) == u"T" || conteudo.mid(10, 1) == u" ") ? 11 : 10;
            return TMcVariant::DataHora(montar(campo(conteudo, 6, 4), campo(conteudo, 3, 2),
                                               campo(conteudo, 0, 2), campo(conteudo, ph, 2),
                                               campo(conteudo, ph + 3, 2), campo(conteudo, ph + 6, 2)));
        }
        return TMcVariant::DataHora(montar(campo(conteudo, 0, 4), campo(conteudo, 5, 2),
                                           campo(conteudo, 8, 2), campo(conteudo, 11, 2),
                                           campo(conteudo, 14, 2), campo(conteudo, 17, 2)));
    }
    case TTipoCampoGerador::tcgHora:
        if (conteudo.isEmpty())
            return TMcVariant::DataHora(0);
        return TMcVariant::DataHora(
            montarHora(campo(conteudo, 0, 2), campo(conteudo, 3, 2), campo(conteudo, 6, 2)));
    case TTipoCampoGerador::tcgHoraCompacta:
        if (conteudo.isEmpty())
            return TMcVariant::DataHora(0);
        return TMcVariant::DataHora(
            montarHora(campo(conteudo, 0, 2), campo(conteudo, 2, 2), campo(conteudo, 4, 2)));
    case TTipoCampoGerador::tcgDataCompacta:
        if (conteudo.isEmpty())
            return TMcVariant::DataHora(0);
        return TMcVariant::DataHora(
            montar(campo(conteudo, 0, 4), campo(conteudo, 4, 2), campo(conteudo, 6, 2)));
    case TTipoCampoGerador::tcgDataDMA:
        if (conteudo.isEmpty())
            return TMcVariant::DataHora(0);
        return TMcVariant::DataHora(
            montar(campo(conteudo, 6, 4), campo(conteudo, 3, 2), campo(conteudo, 0, 2)));
    case TTipoCampoGerador::tcgDataHoraCompacta:
        if (conteudo.isEmpty())
            return TMcVariant::DataHora(0);
        return TMcVariant::DataHora(montar(campo(conteudo, 0, 4), campo(conteudo, 4, 2),
                                           campo(conteudo, 6, 2), campo(conteudo, 8, 2),
                                           campo(conteudo, 10, 2), campo(conteudo, 12, 2)));
    case TTipoCampoGerador::tcgDataCompactaDMA:
        if (conteudo.isEmpty())
            return TMcVariant::DataHora(0);
        return TMcVariant::DataHora(
            montar(campo(conteudo, 4, 4), campo(conteudo, 2, 2), campo(conteudo, 0, 2)));
    case TTipoCampoGerador::tcgDecimal1:
    case TTipoCampoGerador::tcgDecimal2:
    case TTipoCampoGerador::tcgDecimal3:
    case TTipoCampoGerador::tcgDecimal4:
    case TTipoCampoGerador::tcgDecimal5:
    case TTipoCampoGerador::tcgDecimal6:
    case TTipoCampoGerador::tcgDecimal7:
    case TTipoCampoGerador::tcgDecimal8:
    case TTipoCampoGerador::tcgDecimal10: {
        if (FloatIsIntString) {
            bool ok = false;
            const qlonglong n = OnlyNumber(conteudo).toLongLong(&ok);
            if (!ok)
                return 0.0;
            double div = 1;
            for (int i = 0; i < CasasDecimaisGerador(tipo); ++i)
                div *= 10;
            return (conteudo.startsWith(u'-') ? -1.0 : 1.0) * static_cast<double>(n) / div;
        }
        return lerNumero(conteudo);
    }
    case TTipoCampoGerador::tcgReservado20:
    case TTipoCampoGerador::tcgTextoBruto:
    case TTipoCampoGerador::tcgTextoNumerico:
    case TTipoCampoGerador::tcgReservado23:
    case TTipoCampoGerador::tcgLogico:
        break;
    }
    throw EMcException(QStringLiteral("Tag <%1> com conteúdo inválido. %2").arg(tag, conteudo));
}

QString TLeitor::LerAtributo(const QString& atributo, const QString& tag) {
    if (atributo.isEmpty())
        return {};
    const QString& texto = Grupo.isEmpty() ? Arquivo : Grupo;
    QString nome = atributo.endsWith(u'=') ? atributo : atributo + u'=';
    qsizetype p = texto.indexOf(nome);
    if (p < 0 && !atributo.endsWith(u'=')) {
        nome = atributo + u' ';
        p = texto.indexOf(nome);
    }
    if (p < 0)
        return {};
    if (!tag.isEmpty()) {
        // When the tag stands after the first hit, the attribute is the one of that tag.
        const qsizetype pt = texto.indexOf(u'<' + tag);
        if (pt > p) {
            p = texto.indexOf(nome, pt);
            if (p < 0)
                return {};
        }
    }
    QString resto = TrimMc(texto.mid(p + nome.size()));
    if (resto.startsWith(u'='))
        resto = TrimMc(resto.mid(1));
    const qsizetype dupla = resto.indexOf(u'"'), simples = resto.indexOf(u'\'');
    QChar aspas;
    if (dupla >= 0 && (simples < 0 || dupla < simples))
        aspas = u'"';
    else if (simples >= 0)
        aspas = u'\'';
    else
        return {};
    const qsizetype a1 = resto.indexOf(aspas);
    const qsizetype a2 = resto.indexOf(aspas, a1 + 1);
    if (a2 < 0)
        return {};
    return ParseText(resto.mid(a1 + 1, a2 - a1 - 1), true);
}
