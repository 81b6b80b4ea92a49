#include "devices/posprinter/McTagProcessor.h"

#include <QHash>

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
struct TagNoTexto {
    qsizetype pos;
    QByteArray nome; // lower case, "<" to ">" inclusive
    const TMcTag* registrada;
    qsizetype fechamento; // index of the block's closing tag in the list; -1 when it has none
};

// Every tag of the text in one pass: a tag ends at the first ">" after a "<" and begins at the last
// "<" before that ">"; a "<" with no ">" after it is plain text. Scanning on from the end of any tag
// meets the same tags, so one list serves the whole text.
std::vector<TagNoTexto> localizarTags(const QByteArray& s, const TMcTags& tags) {
    std::vector<TagNoTexto> r;
    r.reserve(static_cast<size_t>(s.count('>')));
    const char* p = s.constData();
    qsizetype abre = -1;
    for (qsizetype i = 0, n = s.size(); i < n; ++i) {
        if (p[i] == '<') {
            abre = i;
        } else if (p[i] == '>' && abre >= 0) {
            QByteArray nome = McMinusculasAscii(s.mid(abre, i - abre + 1));
            const TMcTag* t = tags.AcharTag(nome);
            r.push_back({abre, std::move(nome), t, -1});
            abre = -1;
        }
    }
    // The first closing tag after each block tag, found from the right with the nearest tag of each name,
    // so an unclosed block costs no search of the rest of the text.
    QHash<QByteArray, qsizetype> proxima;
    for (qsizetype i = static_cast<qsizetype>(r.size()) - 1; i >= 0; --i) {
        TagNoTexto& t = r[static_cast<size_t>(i)];
        if (t.registrada && t.registrada->EhBloco)
            t.fechamento = proxima.value("</" + t.nome.mid(1), -1);
        proxima.insert(t.nome, i);
    }
    return r;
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

    m_bytesExaminados += s.size();
    const std::vector<TagNoTexto> tags = localizarTags(s, m_tags);
    qsizetype f = 0; // first position not yet consumed
    for (size_t i = 0; i < tags.size(); ++i) {
        const TagNoTexto& t = tags[i];
        anexar(s.mid(f, t.pos - f));
        f = t.pos + t.nome.size();
        if (!t.registrada) {
            anexar(t.nome);
        } else if (!t.registrada->EhBloco) {
            anexar(TraduzirTag(t.nome));
        } else if (t.fechamento >= 0) {
            // Tags in between are passed over without regard to nesting: the first closing tag ends it.
            const TagNoTexto& c = tags[static_cast<size_t>(t.fechamento)];
            anexar(TraduzirTagBloco(t.nome, s.mid(f, c.pos - f)));
            f = c.pos + c.nome.size();
            i = static_cast<size_t>(t.fechamento);
        }
        // Without its closing tag the opening tag is dropped and what follows is read as text.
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
