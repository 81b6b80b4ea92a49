#pragma once
// Every change to the data runs inside one of these: the destructor rolls the shared transaction back
// unless Commit() was reached, so an exception anywhere leaves nothing half-written.
#include "database/FbSql.h"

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
