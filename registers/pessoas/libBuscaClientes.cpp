#include "registers/pessoas/libBuscaClientes.h"

#include "app/base/KdBase.h"
#include "registers/pessoas/libClientes.h"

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
        BufDados.SetRecNo(l + 1);
        const QString razao = TKdBase::RemoverAcentos(BufDados.Fields(cRazao).AsString(), true);
        const QString fantasia = TKdBase::RemoverAcentos(BufDados.Fields(cFantasia).AsString(), true);
        BufDados.SetTexto(QStringLiteral("RAZAO"), razao);
        BufDados.SetTexto(QStringLiteral("FANTASIA"), fantasia);
        m_chaves.push_back({BufDados.Fields(cId).AsInteger(), razao, fantasia,
                            BufDados.Fields(cCnpj).AsString(), BufDados.Fields(cCpf).AsString()});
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
        // Digits mixed with letters ("LOJA 2") are looked for as text, like any other text.
        for (size_t i = 0; i < m_chaves.size(); ++i) {
            const Chave& k = m_chaves[i];
            if (k.razao.contains(t, Qt::CaseInsensitive) || k.fantasia.contains(t, Qt::CaseInsensitive) ||
                k.cnpj.contains(t, Qt::CaseInsensitive) || k.cpf.contains(t, Qt::CaseInsensitive))
                m_visiveis.push_back(int(i));
        }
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
