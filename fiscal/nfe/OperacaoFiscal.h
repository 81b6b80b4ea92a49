#pragma once
// How every data operation of the engine runs: on the data module's transaction through its guard,
// committed at the end of the outermost operation (a clone or an item copy is one transaction), and on
// any error rolled back and raised again as the operation's text followed by the database's message.
#include "app/base/KdBase.h"
#include "database/GuardaTransacao.h"
#include "database/KdDB.h"
#include "fiscal/nfe/libFiscal.h"
#include "platform/dataset/MemDataset.h"

#include <type_traits>

class TOperacaoFiscal {
  public:
    explicit TOperacaoFiscal(TFiscal& fiscal) : m_fiscal(fiscal), m_guarda(*DataModulo->Transacao) {
        ++m_fiscal.m_profundidade;
    }
    ~TOperacaoFiscal() { --m_fiscal.m_profundidade; }
    TOperacaoFiscal(const TOperacaoFiscal&) = delete;
    TOperacaoFiscal& operator=(const TOperacaoFiscal&) = delete;

    // The statement, closed, with the parameters of its last use still set.
    TSQLQuery& sql(const QString& texto) { return m_fiscal.consulta(texto); }
    void Concluir() {
        if (m_fiscal.m_profundidade == 1)
            m_guarda.Commit();
        else
            m_guarda.Manter();
    }
    void Desfazer() noexcept { m_guarda.Desfazer(); }

  private:
    TFiscal& m_fiscal;
    TGuardaTransacao m_guarda;
};

namespace fiscal {

// Runs corpo(op) as one data operation; an empty texto lets the error pass unchanged.
template <class F> auto executar(TFiscal& fiscal, const QString& texto, F&& corpo) {
    TOperacaoFiscal op(fiscal);
    try {
        if constexpr (std::is_void_v<decltype(corpo(op))>) {
            corpo(op);
            op.Concluir();
        } else {
            auto r = corpo(op);
            op.Concluir();
            return r;
        }
    } catch (const std::exception& e) {
        op.Desfazer();
        if (texto.isEmpty())
            throw;
        throw EDatabaseError(texto + MensagemDe(e));
    }
}

// Texts are written without leading and trailing blanks and control characters.
inline QString aparar(const QString& t) {
    return TKdBase::Aparar33(t);
}

inline TParam& p(TSQLQuery& q, const QString& nome) {
    return q.ParamByName(nome);
}
inline const TField& c(const TSQLQuery& q, const QString& nome) {
    return q.FieldByName(nome);
}

// Copies the open query's columns and rows into the caller's dataset, leaving it on its first row.
inline void copiar(TSQLQuery& q, TMemDataset& dados) {
    dados.DefinirCampos(q.FieldNames());
    const int n = q.FieldCount();
    std::vector<TValorSQL> linha(n);
    for (q.First(); !q.Eof(); q.Next()) {
        for (int i = 0; i < n; ++i)
            linha[i] = q.Fields(i).Valor();
        dados.AdicionarRegistro(linha);
    }
    dados.First();
}

} // namespace fiscal
