/*
 * Opens a pseudo-terminal pair and runs a thread that polls the master end, logs what arrives and
 * plays back the script, while the driver opens the slave end by name. The test thread sets the
 * script and reads the log, so one mutex guards the script, trigger and log, and atomics hold the
 * request count and the stop flag. Responder must come before the request it is to answer: with no
 * script, a request is logged but neither counted nor answered.
 */
#pragma once
// A scale on a pseudo-terminal: the test holds the master side. Each request (the bytes received up
// to and including the trigger) is answered with the next scripted answer; an empty answer is
// silence. When the script runs out, the last answer is repeated.
#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>
#include <chrono>
#include <mutex>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <thread>
#include <unistd.h>

class BalancaFalsa {
  public:
    struct Resposta {
        QByteArray bytes; // empty: silence
        int atrasoMs = 0;
    };

    BalancaFalsa() {
        char nome[128] = {};
        if (::openpty(&m_mestre, &m_escravo, nome, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty");
        m_porta = QString::fromLocal8Bit(nome);
        // Started last, since Rodar uses the open master at once.
        m_thread = std::thread([this] { Rodar(); });
    }
    ~BalancaFalsa() {
        // The loop sees the flag within about 10 ms, plus any delay in progress. The descriptors
        // are closed after the join, when the thread no longer uses them.
        m_parar = true;
        m_thread.join();
        ::close(m_mestre);
        ::close(m_escravo);
    }
    BalancaFalsa(const BalancaFalsa&) = delete;
    BalancaFalsa& operator=(const BalancaFalsa&) = delete;

    const QString& Porta() const { return m_porta; }
    void Responder(QList<Resposta> roteiro, QByteArray gatilho = {}) {
        std::lock_guard t(m_trava);
        m_roteiro = std::move(roteiro);
        m_gatilho = std::move(gatilho);
    }
    void Responder(const QByteArray& resposta) { Responder(QList<Resposta>{{resposta, 0}}); }
    // Sends unasked (scales that transmit by themselves).
    void Enviar(const QByteArray& b) const { (void)!::write(m_mestre, b.constData(), size_t(b.size())); }
    QByteArray Recebido() const {
        std::lock_guard t(m_trava);
        return m_recebido;
    }
    int Pedidos() const { return m_pedidos; }

  private:
    void Rodar() {
        QByteArray pendente;
        while (!m_parar) {
            pollfd p{m_mestre, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0)
                continue;
            char b[512];
            const ssize_t n = ::read(m_mestre, b, sizeof b);
            if (n <= 0)
                continue;
            Resposta r;
            {
                std::lock_guard t(m_trava);
                m_recebido.append(b, n);
                pendente.append(b, n);
                // A request may arrive in pieces: with trigger "D05", "D0" waits for the "5".
                // Without a trigger, whatever one read brings is a request.
                if (!m_gatilho.isEmpty() && !pendente.contains(m_gatilho))
                    continue;
                pendente.clear();
                if (m_roteiro.isEmpty())
                    continue;
                r = m_roteiro.size() > 1 ? m_roteiro.takeFirst() : m_roteiro.first();
            }
            // Counted before the answer is written, so whoever has read the answer finds it in
            // Pedidos(). Silence counts too.
            ++m_pedidos;
            if (r.atrasoMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(r.atrasoMs));
            if (!r.bytes.isEmpty())
                Enviar(r.bytes);
        }
    }

    // The slave is kept open here so the master sees no hang-up while the driver has the port
    // closed.
    int m_mestre = -1, m_escravo = -1;
    QString m_porta;
    mutable std::mutex m_trava;
    QList<Resposta> m_roteiro;
    QByteArray m_gatilho;
    QByteArray m_recebido;
    std::atomic<int> m_pedidos{0};
    std::atomic<bool> m_parar{false};
    std::thread m_thread;
};
