#pragma once
// One piece of work on the shared transaction, nestable: the outermost operation ends the transaction
// (committed or kept open), an inner one leaves that to it, and a failure anywhere rolls everything
// back, so a unit of work made of smaller ones is never half-written.
#include "database/FbSql.h"
#include "database/GuardaTransacao.h"
#include "platform/core/Excecao.h"

#include <QString>

#include <type_traits>
#include <utility>

// How an operation ends when it succeeds: committed, or kept in the open transaction for a later step of
// the caller to commit.
enum class TFimTransacao { Commit, Manter };

class TOperacaoBanco {
  public:
    explicit TOperacaoBanco(TSQLTransaction& transacao, TFimTransacao fim = TFimTransacao::Commit)
        : m_transacao(transacao), m_guarda(transacao), m_fim(fim), m_externa(transacao.Operacao) {
        m_transacao.Operacao = this;
    }
    ~TOperacaoBanco() { m_transacao.Operacao = m_externa; }
    TOperacaoBanco(const TOperacaoBanco&) = delete;
    TOperacaoBanco& operator=(const TOperacaoBanco&) = delete;

    // True when no other operation encloses this one.
    bool Externa() const { return m_externa == nullptr; }
    TSQLTransaction& Transacao() const { return m_transacao; }

    // The work succeeded. The outermost operation commits when it or any operation inside it asked to;
    // an inner one hands that request to the one around it.
    void Concluir() {
        const bool confirmar = m_fim == TFimTransacao::Commit || m_confirmarInternas;
        if (!Externa()) {
            m_externa->m_confirmarInternas = m_externa->m_confirmarInternas || confirmar;
            m_guarda.Manter();
        } else if (confirmar) {
            m_guarda.Commit();
        } else {
            m_guarda.Manter();
        }
    }
    // Rolls the whole transaction back now. Never raises.
    void Desfazer() noexcept { m_guarda.Desfazer(); }

  private:
    TSQLTransaction& m_transacao;
    TGuardaTransacao m_guarda;
    TFimTransacao m_fim;
    TOperacaoBanco* m_externa;
    bool m_confirmarInternas = false;
};

// Runs corpo (with or without the operation as its argument) in op and concludes it, returning what
// corpo returns. On failure op rolls back and the error is raised again as prefixo followed by its
// message; an empty prefixo lets the error pass unchanged.
template <class Op, class F> auto ExecutarOperacao(Op& op, const QString& prefixo, F&& corpo) {
    auto chamar = [&]() -> decltype(auto) {
        if constexpr (std::is_invocable_v<F&, Op&>)
            return corpo(op);
        else
            return corpo();
    };
    try {
        if constexpr (std::is_void_v<decltype(chamar())>) {
            chamar();
            op.Concluir();
        } else {
            auto r = chamar();
            op.Concluir();
            return r;
        }
    } catch (const std::exception& e) {
        op.Desfazer();
        if (prefixo.isEmpty())
            throw;
        throw EDatabaseError(prefixo + MensagemDe(e));
    }
}

// One step in the shared transaction: on failure it rolls back and raises the step's message, a carriage
// return and the cause, so the user reads what was being done and why it failed (an empty message lets
// the error pass unchanged).
template <class F>
auto EmOperacao(TSQLTransaction& transacao, const QString& mensagem, TFimTransacao fim, F&& corpo) {
    TOperacaoBanco op(transacao, fim);
    return ExecutarOperacao(op, mensagem.isEmpty() ? QString() : mensagem + QStringLiteral("\r"),
                            std::forward<F>(corpo));
}
