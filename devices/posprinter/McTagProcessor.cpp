#include "devices/posprinter/McTagProcessor.h"

QByteArray McMinusculasAscii(const QByteArray& s) {
    QByteArray r = s;
    for (char& c : r)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return r;
}

void TMcTag::SetNome(const QByteArray& valor) {
    qsizetype i = 0, j = valor.size();
    while (i < j && static_cast<unsigned char>(valor.at(i)) < 33)
        ++i;
    while (j > i && static_cast<unsigned char>(valor.at(j - 1)) < 33)
        --j;
    QByteArray n = McMinusculasAscii(valor.mid(i, j - i));
    if (!n.startsWith('<'))
        n.prepend('<');
    if (!n.endsWith('>'))
        n.append('>');
    m_nome = n;
}

TMcTag* TMcTags::Nova() {
    m_itens.push_back(std::make_unique<TMcTag>());
    return m_itens.back().get();
}

TMcTag* TMcTags::AcharTag(const QByteArray& nome) const {
    const QByteArray n = McMinusculasAscii(nome);
    for (const auto& t : m_itens)
        if (t->Nome() == n)
            return t.get();
    return nullptr;
}

void TMcTagProcessor::AdicionarTags(const QList<QByteArray>& ArrayTags, const QStringList& ArrayAjuda,
                                    bool EhBloco) {
    for (qsizetype i = 0; i < ArrayTags.size(); ++i) {
        TMcTag* t = m_tags.Nova();
        t->SetNome(ArrayTags.at(i));
        if (i < ArrayAjuda.size())
            t->Ajuda = ArrayAjuda.at(i);
        t->EhBloco = EhBloco;
    }
}

namespace {
// The tag begins at the last "<" before the first ">" that follows a "<"; -1 when there is none.
qsizetype localizarProximaTag(const QByteArray& s, qsizetype inicio, QByteArray& tag) {
    qsizetype a = s.indexOf('<', inicio);
    if (a < 0)
        return -1;
    const qsizetype b = s.indexOf('>', a + 1);
    if (b < 0)
        return -1;
    qsizetype n = s.indexOf('<', a + 1);
    while (n >= 0 && n < b) {
        a = n;
        n = s.indexOf('<', a + 1);
    }
    tag = McMinusculasAscii(s.mid(a, b - a + 1));
    return a;
}

struct Nivel {
    int& n;
    explicit Nivel(int& v) : n(v) { ++n; }
    ~Nivel() { --n; }
};
} // namespace

QByteArray TMcTagProcessor::DecodificarTagsFormatacao(const QByteArray& s) {
    if (!TraduzirTags)
        return s;
    Nivel nivel(m_nivel);
    QByteArray resultado;
    auto anexar = [&](const QByteArray& parte) {
        if (parte.isEmpty())
            return;
        resultado += parte;
        if (m_nivel <= 1 && OnAdicionarComando)
            OnAdicionarComando(parte);
    };

    qsizetype f = 0; // first position not yet consumed
    QByteArray tag;
    qsizetype t = localizarProximaTag(s, f, tag);
    while (t >= 0) {
        anexar(s.mid(f, t - f));
        qsizetype l = tag.size();
        const TMcTag* registrada = m_tags.AcharTag(tag);
        QByteArray parte;
        if (!registrada) {
            parte = tag;
        } else if (!registrada->EhBloco) {
            parte = TraduzirTag(tag);
        } else {
            const QByteArray fechamento = "</" + tag.mid(1);
            QByteArray atual = tag;
            qsizetype pos = t;
            qsizetype c = -1;
            for (;;) {
                pos = localizarProximaTag(s, pos + atual.size(), atual);
                if (pos < 0)
                    break;
                if (atual == fechamento) {
                    c = pos;
                    break;
                }
            }
            if (c >= 0) {
                parte = TraduzirTagBloco(tag, s.mid(t + l, c - (t + l)));
                l = c - t + fechamento.size();
            }
            // Without its closing tag the opening tag is dropped and what follows is read as text.
        }
        anexar(parte);
        f = t + l;
        t = localizarProximaTag(s, f, tag);
    }
    anexar(s.mid(f));
    return resultado;
}

QByteArray TMcTagProcessor::TraduzirTag(const QByteArray& ATag) {
    QByteArray r;
    if (!ATag.isEmpty() && !IgnorarTags && OnTraduzirTag)
        OnTraduzirTag(ATag, r);
    return r;
}

QByteArray TMcTagProcessor::TraduzirTagBloco(const QByteArray& ATag, const QByteArray& ConteudoBloco) {
    QByteArray r = ConteudoBloco;
    if (!ATag.isEmpty() && !IgnorarTags && ATag != "<ignorar_tags>") {
        const QByteArray decodificado = DecodificarTagsFormatacao(ConteudoBloco);
        if (OnTraduzirTagBloco)
            OnTraduzirTagBloco(ATag, decodificado, r);
    }
    return r;
}
