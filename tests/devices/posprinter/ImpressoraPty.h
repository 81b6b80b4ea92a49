#pragma once
// A receipt printer played on a pseudo-terminal: the test holds the master side, and a thread answers
// each query it recognises with the scripted bytes, as the hardware would.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <atomic>
#include <chrono>
#include <mutex>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <thread>
#include <unistd.h>

class ImpressoraPty {
  public:
    explicit ImpressoraPty(QMap<QByteArray, QByteArray> respostas) : m_respostas(std::move(respostas)) {
        char nome[128] = {};
        if (::openpty(&m_mestre, &m_escravo, nome, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty");
        caminho = QString::fromLocal8Bit(nome);
        m_thread = std::thread([this] { rodar(); });
    }
    ~ImpressoraPty() {
        m_parar = true;
        m_thread.join();
        ::close(m_mestre);
        ::close(m_escravo);
    }
    // Every byte the printer received so far.
    QByteArray recebido() {
        std::lock_guard<std::mutex> l(m_mutex);
        return m_recebido;
    }
    // Waits until what was received ends with the bytes given; what was received by then.
    QByteArray esperarFim(const QByteArray& fim, int ms = 2000) {
        for (int i = 0; i < ms / 10 && !recebido().endsWith(fim); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return recebido();
    }
    QString caminho;

  private:
    void rodar() {
        QByteArray pendente;
        while (!m_parar) {
            pollfd p{m_mestre, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0)
                continue;
            char b[4096];
            const ssize_t n = ::read(m_mestre, b, sizeof b);
            if (n <= 0)
                continue;
            {
                std::lock_guard<std::mutex> l(m_mutex);
                m_recebido.append(b, n);
            }
            pendente.append(b, n);
            // The longest query the buffer ends with is answered; print data is only recorded.
            QByteArray melhor;
            for (auto it = m_respostas.cbegin(); it != m_respostas.cend(); ++it)
                if (pendente.endsWith(it.key()) && it.key().size() > melhor.size())
                    melhor = it.key();
            if (!melhor.isEmpty()) {
                const QByteArray r = m_respostas.value(melhor);
                (void)!::write(m_mestre, r.constData(), static_cast<size_t>(r.size()));
                pendente.clear();
            }
        }
    }
    QMap<QByteArray, QByteArray> m_respostas;
    int m_mestre = -1;
    int m_escravo = -1;
    std::atomic<bool> m_parar{false};
    std::mutex m_mutex;
    QByteArray m_recebido;
    std::thread m_thread;
};
