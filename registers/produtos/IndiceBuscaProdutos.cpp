#include "registers/produtos/IndiceBuscaProdutos.h"

#include "database/GuardaTransacao.h"
#include "database/KdDB.h"
#include "platform/core/Texto.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

char dobrado(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'a' && u <= u'z')
        return char(u - u'a' + 'A');
    if (u < 0x7f)
        return char(u);
    // "Ã", "ç", "Ÿ", "š": the base letter of a canonical decomposition. "Æ", "ß", "º", "½" have none.
    if (c.decompositionTag() != QChar::Canonical)
        return TIndiceBuscaProdutos::kDesconhecido;
    const QChar b = c.decomposition().at(0);
    if (b.unicode() >= u'a' && b.unicode() <= u'z')
        return char(b.unicode() - u'a' + 'A');
    if (b.unicode() >= u'A' && b.unicode() <= u'Z')
        return char(b.unicode());
    return TIndiceBuscaProdutos::kDesconhecido;
}

// The fold of each byte of the database's character set.
const std::array<char, 256>& dobradoWin1252() {
    static const std::array<char, 256> tabela = [] {
        std::array<char, 256> t{};
        for (int b = 0; b < 256; ++b) {
            const QString c = Win1252ParaUtf8(QByteArray(1, char(b)));
            t[size_t(b)] = c.size() == 1 ? dobrado(c[0]) : TIndiceBuscaProdutos::kDesconhecido;
        }
        return t;
    }();
    return tabela;
}

// The load's own transaction, in place of the connection's shared one while it reads. Read committed
// without record versions and without waiting: a row another station changed and has not committed yet
// stops the load instead of being read as it was, so a load never misses a change whose counter step
// it has already seen.
class TTransacaoDaCarga {
  public:
    explicit TTransacaoDaCarga(TIBConnection& conexao)
        : m_conexao(conexao), m_compartilhada(conexao.Transaction), m_propria(&conexao) {
        m_propria.Params = {QStringLiteral("isc_tpb_read_committed"),
                            QStringLiteral("isc_tpb_no_rec_version"), QStringLiteral("isc_tpb_nowait"),
                            QStringLiteral("isc_tpb_read")};
        m_conexao.Transaction = &m_propria;
    }
    ~TTransacaoDaCarga() { m_conexao.Transaction = m_compartilhada; }
    TTransacaoDaCarga(const TTransacaoDaCarga&) = delete;
    TTransacaoDaCarga& operator=(const TTransacaoDaCarga&) = delete;
    TSQLTransaction& Propria() { return m_propria; }

  private:
    TIBConnection& m_conexao;
    TSQLTransaction* m_compartilhada;
    TSQLTransaction m_propria;
};

} // namespace

QByteArray TIndiceBuscaProdutos::Dobrar(const QString& texto) {
    QByteArray r;
    r.reserve(texto.size());
    for (QChar c : texto)
        r += dobrado(c);
    return r;
}

bool TIndiceBuscaProdutos::Atualizar(TDataModulo& dm) {
    if (m_semContador)
        return false;
    int64_t versao = 0;
    try {
        TSQLQuery q(dm.Conexao.get());
        q.SetSQL(QStringLiteral("SELECT GEN_ID(GEN_PRODUTOS_BUSCA, 0) FROM RDB$DATABASE"));
        q.Open();
        versao = q.Fields(0).AsLargeInt();
    } catch (const std::exception&) {
        m_semContador = true; // a database the structure completion has not reached: SQL search only
        return false;
    }
    if (versao == m_versao)
        return true;
    // The counter is read before the rows: a change counted after this reading reloads again next time.
    try {
        carregar(dm);
        m_versao = versao;
        return true;
    } catch (const std::exception&) {
        m_versao = -1;
        m_entradas.clear();
        m_sempre.clear();
        m_textos.clear();
        return false;
    }
}

void TIndiceBuscaProdutos::carregar(TDataModulo& dm) {
    std::vector<TEntrada> entradas;
    std::vector<int> sempre;
    QByteArray textos;
    {
        const std::array<char, 256>& tabela = dobradoWin1252();
        TTransacaoDaCarga transacao(*dm.Conexao);
        TGuardaTransacao guarda(transacao.Propria());
        TSQLQuery q(dm.Conexao.get());
        // As the database's bytes: folded through a table, without a conversion of each text.
        q.SetSQL(QStringLiteral("SELECT ID, CAST(XPROD AS VARCHAR(120) CHARACTER SET OCTETS), "
                                "CAST(CBARRA AS VARCHAR(30) CHARACTER SET OCTETS), "
                                "CAST(CPROD AS VARCHAR(60) CHARACTER SET OCTETS), "
                                "CAST(NCM AS VARCHAR(8) CHARACTER SET OCTETS) FROM PRODUTOS"));
        q.Open();
        entradas.reserve(size_t(q.RecordCount()));
        textos.reserve(q.RecordCount() * 48);
        for (; !q.Eof(); q.Next()) {
            TEntrada e{q.Fields(0).AsInteger(), uint32_t(textos.size()), 0, 0, 0, 0};
            uint16_t* tamanhos[] = {&e.nome, &e.barra, &e.codigo, &e.ncm};
            for (int i = 0; i < 4; ++i) {
                const QByteArray t = q.Fields(i + 1).AsBytes();
                *tamanhos[i] = uint16_t(t.size());
                for (char b : t)
                    textos += tabela[uchar(b)];
            }
            const std::string_view todos(textos.constData() + e.inicio, textos.size() - e.inicio);
            if (todos.find(kDesconhecido) != std::string_view::npos) {
                sempre.push_back(e.id);
                textos.truncate(e.inicio);
            } else {
                entradas.push_back(e);
            }
        }
        q.Close();
        guarda.Commit();
    }
    textos.squeeze();
    m_entradas = std::move(entradas);
    m_entradas.shrink_to_fit();
    m_sempre = std::move(sempre);
    m_textos = std::move(textos);
}

std::optional<std::vector<int>> TIndiceBuscaProdutos::Candidatos(const QString& termo, int limite) const {
    const QByteArray t = Dobrar(termo);
    if (!Carregado() || t.isEmpty() || t.contains(kDesconhecido))
        return std::nullopt;
    const std::string_view alvo(t.constData(), size_t(t.size()));
    std::vector<int> r = m_sempre;
    if (int(r.size()) > limite)
        return std::nullopt;
    const char* base = m_textos.constData();
    // Name and barcode are searched within (CONTAINING), code and NCM from their start (STARTING WITH).
    for (const TEntrada& e : m_entradas) {
        const char* p = base + e.inicio;
        const std::string_view nome(p, e.nome);
        const std::string_view barra(p + e.nome, e.barra);
        const std::string_view codigo(p + e.nome + e.barra, e.codigo);
        const std::string_view ncm(p + e.nome + e.barra + e.codigo, e.ncm);
        if (nome.find(alvo) != std::string_view::npos || barra.find(alvo) != std::string_view::npos ||
            codigo.starts_with(alvo) || ncm.starts_with(alvo)) {
            r.push_back(e.id);
            if (int(r.size()) > limite)
                return std::nullopt;
        }
    }
    std::sort(r.begin(), r.end());
    return r;
}

size_t TIndiceBuscaProdutos::Memoria() const {
    return m_entradas.capacity() * sizeof(TEntrada) + m_sempre.capacity() * sizeof(int) +
           size_t(m_textos.capacity());
}
