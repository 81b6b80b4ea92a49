#include "sales/VendaCaixa.h"

#include "platform/core/Excecao.h"

TVendaCaixa::TVendaCaixa(const QString& arquivo) : m_arquivo(arquivo) {}

bool TVendaCaixa::Carregar(const std::function<bool(int idVenda)>& vendaGravada) {
    try {
        m_buffer.CarregarArquivo(m_arquivo);
    } catch (const std::exception&) {
        // An unreadable file never blocks the checkout: the sale starts empty.
        m_buffer.Clear();
        m_buffer.Open();
    }
    const int pendente = m_buffer.VendaPendente();
    if (pendente <= 0)
        return false;
    const bool gravada = vendaGravada && vendaGravada(pendente);
    if (gravada)
        m_buffer.Clear();
    m_buffer.SetVendaPendente(0);
    Salvar();
    return gravada;
}

bool TVendaCaixa::Salvar(QString* erro) {
    try {
        m_buffer.SalvarArquivo(m_arquivo);
        return true;
    } catch (const std::exception& e) {
        if (erro)
            *erro = MensagemDe(e);
        return false;
    }
}

void TVendaCaixa::AlterarLinha(const TItemCaixa& item) {
    m_buffer.Alterar(item);
}

void TVendaCaixa::ExcluirLinha() {
    if (m_buffer.RecordCount() > 0)
        m_buffer.Delete();
}

Currency TVendaCaixa::Total() const {
    Currency s;
    for (int i = 0; i < m_buffer.RecordCount(); ++i)
        s += Currency::fromRaw(m_buffer.Valor(i, 7).inteiro);
    return s;
}

void TVendaCaixa::MarcarVendaPendente(int idVenda) {
    m_buffer.SetVendaPendente(idVenda);
    QString erro;
    // Without the mark on disk a crash could bring the stored sale back: the sale must not go on.
    if (!Salvar(&erro))
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo do caixa!\r") + erro);
}

void TVendaCaixa::DesmarcarVendaPendente() {
    m_buffer.SetVendaPendente(0);
    Salvar();
}
