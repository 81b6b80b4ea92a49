#pragma once
// Every change to the data runs inside one of these: the destructor rolls the shared transaction back
// unless Commit() was reached, so an exception anywhere leaves nothing half-written.
#include "database/FbSql.h"
#include "platform/core/Excecao.h"

#include <QString>

class TGuardaTransacao {
  public:
    explicit TGuardaTransacao(TSQLTransaction& transacao) : m_transacao(transacao) {}
    ~TGuardaTransacao() {
        if (!m_concluida)
            Desfazer();
    }
    TGuardaTransacao(const TGuardaTransacao&) = delete;
    TGuardaTransacao& operator=(const TGuardaTransacao&) = delete;

    void Commit() {
        m_transacao.Commit();
        m_concluida = true;
    }
    // Rolls back now (see TSQLTransaction::Desfazer). Never raises.
    void Desfazer() noexcept {
        m_concluida = true;
        m_transacao.Desfazer();
    }
    // The work succeeded but stays in the open transaction, for a later step of the caller to commit.
    void Manter() noexcept { m_concluida = true; }

  private:
    TSQLTransaction& m_transacao;
    bool m_concluida = false;
};

// How one step of work ends when it succeeds: committed, or kept in the open transaction for a later
// step of the caller to commit.
enum class TFimTransacao { Commit, Manter };

// One step in the shared transaction: on failure it rolls back and raises the step's message, a carriage
// return and the cause, so the user reads what was being done and why it failed.
template <class F>
void EmTransacao(TSQLTransaction& transacao, const QString& mensagem, TFimTransacao fim, F&& passo) {
    try {
        TGuardaTransacao guarda(transacao);
        passo();
        if (fim == TFimTransacao::Commit)
            guarda.Commit();
        else
            guarda.Manter();
    } catch (const std::exception& e) {
        throw EDatabaseError(mensagem + QStringLiteral("\r") + MensagemDe(e));
    }
}
