#include "dfe/xml/mcnGerador.h"

#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McStrUtil.h"

int CasasDecimaisGerador(TTipoCampoGerador tipo) {
    switch (tipo) {
    case TTipoCampoGerador::tcgDecimal1:
        return 1;
    case TTipoCampoGerador::tcgDecimal2:
        return 2;
    case TTipoCampoGerador::tcgDecimal3:
        return 3;
    case TTipoCampoGerador::tcgDecimal4:
        return 4;
    case TTipoCampoGerador::tcgDecimal5:
        return 5;
    case TTipoCampoGerador::tcgDecimal6:
        return 6;
    case TTipoCampoGerador::tcgDecimal7:
        return 7;
    case TTipoCampoGerador::tcgDecimal8:
        return 8;
    case TTipoCampoGerador::tcgDecimal10:
        return 10;
    default:
        return 0;
    }
}

namespace {
QString dd(int v, int largura = 2) {
    return QStringLiteral("%1").arg(v, largura, 10, QChar(u'0'));
}
} // namespace

void TGerador::RegistrarAlerta(const QString& id, const QString& tag, const QString& mensagem,
                               const QString& descricao) {
    if (TrimMc(mensagem).isEmpty())
        return;
    QString s = Opcoes.FormatoAlerta;
    s.replace(QStringLiteral("%TAGNIVEL%"), m_tagNivel);
    s.replace(QStringLiteral("%TAG%"), tag);
    s.replace(QStringLiteral("%ID%"), id);
    s.replace(QStringLiteral("%MSG%"), mensagem);
    s.replace(QStringLiteral("%DESCRICAO%"), TrimMc(descricao));
    ListaDeAlertas.append(s);
}

bool TGerador::casaLista(const QString& tag, const QString& lista) const {
    for (const QString& e : lista.split(u'|', Qt::SkipEmptyParts))
        if (tag.startsWith(e))
            return true;
    return false;
}

QString TGerador::identacao() const {
    return QString(Opcoes.TamanhoIdentacao * std::max(0, Opcoes.NivelIdentacao), u' ');
}

void TGerador::escreverTxt(const QString& tag, const QString& valor) {
    if (LayoutArquivoTXT.isEmpty())
        return;
    const QString nivel = u'<' + IDNivel + u'>';
    const QString marca = u'|' + tag.toUpper() + QStringLiteral("¨");
    QStringList linhas = ArquivoFormatoTXT.split(u'\r');
    for (QString& l : linhas) {
        if (!l.contains(nivel, Qt::CaseInsensitive))
            continue;
        const qsizetype p = l.toUpper().indexOf(marca);
        if (p < 0)
            continue;
        l.replace(p, marca.size(), u'|' + valor);
    }
    ArquivoFormatoTXT = linhas.join(u'\r');
}

void TGerador::EscreverGrupo(const QString& tagIn, const QString& id, bool identar) {
    const bool fechamento = tagIn.startsWith(u'/');
    const QString tag = fechamento ? u'/' + Prefixo + tagIn.mid(1) : Prefixo + tagIn;

    IDNivel = id.toUpper();
    if (!LayoutArquivoTXT.isEmpty()) {
        const QString nivel = u'<' + IDNivel + u'>';
        for (const QString& l : LayoutArquivoTXT)
            if (l.toUpper().contains(nivel))
                ArquivoFormatoTXT += l + u'\r';
    }

    // An attribute's value also goes to the flat text under the attribute's name.
    const qsizetype igual = tag.indexOf(u'=');
    if (igual >= 0 && (tag.mid(igual + 1, 1) == u"\"" || tag.mid(igual + 1, 2) == u" \"")) {
        const qsizetype a1 = tag.indexOf(u'"');
        const qsizetype a2 = tag.indexOf(u'"', a1 + 1);
        const qsizetype espaco = tag.indexOf(u' ');
        if (a2 > a1 && espaco >= 0 && espaco < igual)
            escreverTxt(TrimMc(tag.mid(espaco + 1, igual - espaco - 1)), tag.mid(a1 + 1, a2 - a1 - 1));
    }

    const QString nome = tag.section(u' ', 0, 0);
    if (!casaLista(tag, m_gruposSemNivel)) {
        if (!fechamento) {
            m_tagNivel += u'<' + nome + u'>';
        } else {
            const QString aberto = u'<' + nome.mid(1) + u'>';
            m_tagNivel.remove(aberto);
            if (nome.mid(1) == Prefixo + QStringLiteral("det")) {
                const qsizetype p = m_tagNivel.indexOf(QStringLiteral("<det"));
                if (p >= 0)
                    m_tagNivel.truncate(p);
            }
        }
    }
    if (fechamento && identar)
        --Opcoes.NivelIdentacao;
    if (casaLista(tag, m_gruposQueVoltamNivel))
        --Opcoes.NivelIdentacao;

    if (Opcoes.IdentarXML)
        ArquivoFormatoXML += identacao() + u'<' + tag + QStringLiteral(">\r\n");
    else
        ArquivoFormatoXML += u'<' + tag + u'>';

    if (!fechamento && identar)
        ++Opcoes.NivelIdentacao;
}

void TGerador::EscreverCampo(TTipoCampoGerador tipo, const QString& idIn, const QString& tagIn, int minimo,
                             int maximo, int ocorrencia, const TMcVariant& valor, const QString& descricao,
                             bool parseTexto, const QString& atributoIn) {
    if (ocorrencia < 0)
        return;
    const QString id = TrimMc(idIn);
    QString atributo = TrimMc(atributoIn);
    const QString tag = Prefixo + TrimMc(tagIn);

    QString conteudo;
    bool vazio = false;
    QDate d;
    QTime t;
    auto decodificar = [&] { DecodificarDataHora(valor.toDateTime(), d, t); };

    switch (tipo) {
    case TTipoCampoGerador::tcgTexto:
    case TTipoCampoGerador::tcgDigitos:
        conteudo = TrimMc(valor.toString());
        vazio = conteudo.isEmpty();
        if (tipo == TTipoCampoGerador::tcgDigitos && !SoDigitos(conteudo))
            RegistrarAlerta(id, tag, QStringLiteral("Conteúdo inválido"), descricao);
        break;
    case TTipoCampoGerador::tcgTextoBruto:
        conteudo = valor.toString();
        vazio = conteudo.isEmpty();
        break;
    case TTipoCampoGerador::tcgTextoNumerico:
        conteudo = PadLeft(TrimMc(valor.toString()), minimo);
        vazio = TrimMc(valor.toString()).isEmpty();
        break;
    case TTipoCampoGerador::tcgLogico:
        conteudo = valor.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        break;
    case TTipoCampoGerador::tcgInteiro:
    case TTipoCampoGerador::tcgInteiro64: {
        int64_t v = 0;
        if (!valor.tryToInt64(v) ||
            (tipo == TTipoCampoGerador::tcgInteiro && (v < INT32_MIN || v > INT32_MAX)))
            v = 0;
        conteudo = PadLeft(QString::number(v), minimo);
        vazio = v == 0 && ocorrencia == 0;
        break;
    }
    case TTipoCampoGerador::tcgData:
    case TTipoCampoGerador::tcgDataCompacta:
    case TTipoCampoGerador::tcgDataDMA:
    case TTipoCampoGerador::tcgDataHora:
    case TTipoCampoGerador::tcgDataHoraCompacta: {
        decodificar();
        const QString a = dd(d.year(), 4), m = dd(d.month()), di = dd(d.day());
        const QString h = dd(t.hour()), mi = dd(t.minute()), s = dd(t.second());
        switch (tipo) {
        case TTipoCampoGerador::tcgData:
            conteudo = a + u'-' + m + u'-' + di;
            break;
        case TTipoCampoGerador::tcgDataCompacta:
            conteudo = a + m + di;
            break;
        case TTipoCampoGerador::tcgDataDMA:
            conteudo = di + u'/' + m + u'/' + a;
            break;
        case TTipoCampoGerador::tcgDataHora:
            conteudo = a + u'-' + m + u'-' + di + u'T' + h + u':' + mi + u':' + s;
            break;
        default:
            conteudo = a + m + di + h + mi + s;
            break;
        }
        vazio = d == QDate(1899, 12, 30);
        break;
    }
    case TTipoCampoGerador::tcgHora:
    case TTipoCampoGerador::tcgHoraCompacta: {
        decodificar();
        const QString sep = tipo == TTipoCampoGerador::tcgHora ? QStringLiteral(":") : QString();
        conteudo = dd(t.hour()) + sep + dd(t.minute()) + sep + dd(t.second());
        vazio = t.hour() == 0 && t.minute() == 0 && t.second() == 0;
        break;
    }
    case TTipoCampoGerador::tcgDecimal1:
    case TTipoCampoGerador::tcgDecimal2:
    case TTipoCampoGerador::tcgDecimal3:
    case TTipoCampoGerador::tcgDecimal4:
    case TTipoCampoGerador::tcgDecimal5:
    case TTipoCampoGerador::tcgDecimal6:
    case TTipoCampoGerador::tcgDecimal8:
    case TTipoCampoGerador::tcgDecimal10: {
        const int casas = CasasDecimaisGerador(tipo);
        if (!Opcoes.SuprimirDecimais) {
            ++minimo;
            ++maximo;
        }
        __int128 escalado = 0, fino = 0;
        double numero = 0;
        if (valor.tryToEscalado(casas, escalado) && valor.tryToDouble(numero)) {
            // A digit beyond the kind's places would be lost: say so.
            if (valor.tryToEscalado(10, fino)) {
                __int128 pot = 1;
                for (int i = casas; i < 10; ++i)
                    pot *= 10;
                if (fino % pot != 0)
                    RegistrarAlerta(
                        id, tag, QStringLiteral("Numero máximo de casas decimais permitidas %1").arg(casas),
                        descricao);
            }
            __int128 pot = 1;
            for (int i = 0; i < casas; ++i)
                pot *= 10;
            if (Opcoes.SuprimirDecimais && escalado % pot == 0)
                conteudo = FormatarEscalado(escalado / pot, 0, Opcoes.DecimalChar);
            else
                conteudo = FormatarEscalado(escalado, casas, Opcoes.DecimalChar);
        } else {
            numero = 0;
            conteudo = QStringLiteral("0") + Opcoes.DecimalChar + QStringLiteral("00");
        }
        conteudo = PadLeft(conteudo, minimo);
        vazio = numero == 0 && ocorrencia == 0;
        break;
    }
    case TTipoCampoGerador::tcgDecimal7:
    case TTipoCampoGerador::tcgReservado20:
    case TTipoCampoGerador::tcgReservado23:
    case TTipoCampoGerador::tcgDataCompactaDMA:
        // Kinds written as nothing.
        vazio = true;
        break;
    }

    QString alerta;
    if (ocorrencia == 1 && vazio && minimo > 0)
        alerta = QStringLiteral("Nenhum valor informado");
    else if (!vazio && !conteudo.isEmpty() && conteudo.size() < minimo)
        alerta = QStringLiteral("Tamanho menor que o mínimo permitido");
    if (conteudo.size() > maximo)
        alerta = QStringLiteral("Tamanho maior que o máximo permitido");
    if (!alerta.isEmpty() && alerta != u"Nenhum valor informado" && !vazio)
        alerta += QStringLiteral(" [") + valor.toString() + u']';
    RegistrarAlerta(id, tag, alerta, descricao);

    if (Opcoes.SomenteValidar)
        return;
    escreverTxt(tag, vazio ? QString() : conteudo);
    if (!atributo.isEmpty())
        atributo.prepend(u' ');

    const QString fimLinha = Opcoes.IdentarXML ? QStringLiteral("\r\n") : QString();
    if (ocorrencia == 1 && vazio) {
        if (Opcoes.IdentarXML) {
            ArquivoFormatoXML +=
                identacao() +
                (Opcoes.TagVaziaNoFormatoResumido ? u'<' + tag + QStringLiteral("/>")
                                                  : u'<' + tag + QStringLiteral("></") + tag + u'>') +
                fimLinha;
        } else {
            ArquivoFormatoXML += Opcoes.TagVaziaNoFormatoResumido
                                     ? u'<' + tag + atributo + QStringLiteral("/>")
                                     : u'<' + tag + atributo + QStringLiteral("></") + tag + u'>';
        }
        return;
    }
    if (ocorrencia == 1 || !vazio) {
        QString c = conteudo;
        if (parseTexto) {
            if (Opcoes.RetirarAcentos)
                c = TiraAcentos(c);
            c = ParseText(c);
            if (Opcoes.RetirarEspacos)
                while (c.contains(QStringLiteral("  ")))
                    c.replace(QStringLiteral("  "), QStringLiteral(" "));
            c = TrimMc(ChangeLineBreak(c, Opcoes.QuebraLinha));
        }
        ArquivoFormatoXML += (Opcoes.IdentarXML ? identacao() : QString()) + u'<' + tag + atributo + u'>' +
                             c + QStringLiteral("</") + tag + u'>' + fimLinha;
    }
}
