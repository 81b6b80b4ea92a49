#include "registers/pessoas/libBuscaClientes.h"

#include "app/base/KdBase.h"
#include "platform/core/Texto.h"
#include "registers/pessoas/libClientes.h"

#include <array>

namespace {

// The character table of the base object's accent removal, applied in one pass (the base applies it
// one replacement at a time over the whole text, too slow for a table of clients): 0 drops the
// character, any other value replaces it.
const std::array<char16_t, 256>& tabelaAcentos() {
    static const std::array<char16_t, 256> t = [] {
        std::array<char16_t, 256> m{};
        for (int i = 0; i < 256; ++i)
            m[size_t(i)] = char16_t(i);
        auto por = [&m](const char16_t* de, char16_t para) {
            for (const char16_t* c = de; *c; ++c)
                m[size_t(*c)] = para;
        };
        por(u"ÁÀÃÄÂ", u'A');
        por(u"ÉÈËÊ", u'E');
        por(u"ÍÌÎÏ", u'I');
        por(u"ÓÒÕÔÖ", u'O');
        por(u"ÚÙÛÜ", u'U');
        por(u"Ç", u'C');
        por(u"áàãäâ", u'a');
        por(u"éèëê", u'e');
        por(u"íìîï", u'i');
        por(u"óòõôö", u'o');
        por(u"úùûü", u'u');
        por(u"ç", u'c');
        por(u"ª", u'A');
        por(u"&", u'E');
        por(u"~^º´`\"¨|\n", 0);
        return m;
    }();
    return t;
}

} // namespace

QString RemoverAcentosMaiusculas(const QString& texto) {
    const auto& t = tabelaAcentos();
    const QString aparado = TKdBase::Aparar33(texto);
    QString r;
    r.reserve(aparado.size());
    for (QChar c : aparado) {
        const char16_t u = c.unicode();
        if (u >= 256) {
            r.append(c);
        } else if (const char16_t m = t[u]) {
            r.append(QChar(m));
        }
    }
    r.replace(QStringLiteral("  "), QStringLiteral(" "));
    return MaiusculasAscii(std::move(r));
}

TBuscaClientes::TBuscaClientes(QObject* pai) : QAbstractProxyModel(pai) {
    setSourceModel(&BufDados);
}

void TBuscaClientes::Carregar() {
    beginResetModel();
    TCliente().Listar(BufDados);
    m_chaves.clear();
    m_chaves.reserve(size_t(BufDados.RecordCount()));
    const int cId = 0, cRazao = 1, cFantasia = 2, cCnpj = 3, cCpf = 4;
    for (int l = 0; l < BufDados.RecordCount(); ++l) {
        // Read in place: the columns are Listar's, texts are empty when NULL.
        auto texto = [&](int c) { return BufDados.Valor(l, c).texto; };
        const QString razao = RemoverAcentosMaiusculas(texto(cRazao));
        const QString fantasia = RemoverAcentosMaiusculas(texto(cFantasia));
        BufDados.SetRecNo(l + 1);
        BufDados.SetTexto(QStringLiteral("RAZAO"), razao);
        BufDados.SetTexto(QStringLiteral("FANTASIA"), fantasia);
        // One folded text per row, the fields apart by a line break that no cleaned search text holds.
        const QString chave = razao + u'\n' + fantasia + u'\n' + texto(cCnpj) + u'\n' + texto(cCpf);
        m_chaves.push_back({int(BufDados.Valor(l, cId).inteiro), chave.toCaseFolded()});
    }
    BufDados.First();
    m_visiveis.resize(m_chaves.size());
    for (size_t i = 0; i < m_visiveis.size(); ++i)
        m_visiveis[i] = int(i);
    endResetModel();
}

void TBuscaClientes::Filtrar(const QString& busca) {
    const QString t = TKdBase::LimparTexto(busca, false);
    beginResetModel();
    m_visiveis.clear();
    bool soDigitos = !t.isEmpty();
    for (QChar c : t)
        if (c < u'0' || c > u'9') {
            soDigitos = false;
            break;
        }
    if (t.isEmpty()) {
        for (size_t i = 0; i < m_chaves.size(); ++i)
            m_visiveis.push_back(int(i));
    } else if (soDigitos) {
        bool ok = false;
        const int id = t.toInt(&ok);
        for (size_t i = 0; ok && i < m_chaves.size(); ++i)
            if (m_chaves[i].id == id)
                m_visiveis.push_back(int(i));
    } else {
        // Digits mixed with letters ("LOJA 2") are looked for as text, like any other text. Both sides
        // are case-folded, which is what a comparison without regard to case does.
        const QString procurado = t.toCaseFolded();
        for (size_t i = 0; i < m_chaves.size(); ++i)
            if (m_chaves[i].texto.contains(procurado))
                m_visiveis.push_back(int(i));
    }
    endResetModel();
    if (!m_visiveis.empty())
        BufDados.SetRecNo(m_visiveis.front() + 1);
}

int TBuscaClientes::IDDaLinha(int linha) const {
    return linha >= 0 && linha < int(m_visiveis.size()) ? m_chaves[size_t(m_visiveis[size_t(linha)])].id : 0;
}

QModelIndex TBuscaClientes::index(int linha, int coluna, const QModelIndex& pai) const {
    if (pai.isValid() || linha < 0 || linha >= rowCount() || coluna < 0 || coluna >= columnCount())
        return {};
    return createIndex(linha, coluna);
}

int TBuscaClientes::rowCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : int(m_visiveis.size());
}

int TBuscaClientes::columnCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : BufDados.columnCount();
}

QModelIndex TBuscaClientes::mapToSource(const QModelIndex& indice) const {
    if (!indice.isValid() || indice.row() >= int(m_visiveis.size()))
        return {};
    return BufDados.index(m_visiveis[size_t(indice.row())], indice.column());
}

QModelIndex TBuscaClientes::mapFromSource(const QModelIndex& indice) const {
    if (!indice.isValid())
        return {};
    for (size_t i = 0; i < m_visiveis.size(); ++i)
        if (m_visiveis[i] == indice.row())
            return createIndex(int(i), indice.column());
    return {};
}
