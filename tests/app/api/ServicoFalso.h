#pragma once
// Loopback HTTPS fake of the maker's service and of the company registry (cpp-httplib, certificate of
// the test CA): each test registers its own handlers; every request is recorded.
#include "tests/support/tls/KitTls.h"

#include <httplib.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace testsupport {

class ServicoFalso {
  public:
    struct Pedido {
        std::string metodo;
        std::string caminho;
        std::multimap<std::string, std::string, httplib::detail::ci> cabecalhos;
        QByteArray corpo;
        QByteArray cabecalho(const char* nome) const {
            auto it = cabecalhos.find(nome);
            return it == cabecalhos.end() ? QByteArray() : QByteArray::fromStdString(it->second);
        }
    };
    using Tratador = std::function<void(const httplib::Request&, httplib::Response&)>;

    explicit ServicoFalso(bool confiavel = true) {
        const CertificadoServidor c =
            certificadoServidor(QStringLiteral("127.0.0.1"), {"IP:127.0.0.1", "DNS:localhost"}, confiavel);
        m_servidor = std::make_unique<httplib::SSLServer>(c.certificado.toLocal8Bit().constData(),
                                                          c.chave.toLocal8Bit().constData());
        m_servidor->set_keep_alive_max_count(1);
        m_servidor->set_read_timeout(10, 0);
        m_porta = m_servidor->bind_to_any_port("127.0.0.1");
        if (m_porta <= 0)
            throw std::runtime_error("fake service: cannot bind");
    }
    ~ServicoFalso() { parar(); }

    // Handlers that record each request before answering.
    void Get(const std::string& padrao, Tratador t) { m_servidor->Get(padrao, registrar(std::move(t))); }
    void Post(const std::string& padrao, Tratador t) { m_servidor->Post(padrao, registrar(std::move(t))); }
    void iniciar() {
        m_thread = std::thread([this] { m_servidor->listen_after_bind(); });
        for (int i = 0; i < 400 && !m_servidor->is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    void parar() {
        if (!m_thread.joinable())
            return;
        m_servidor->stop();
        m_thread.join();
    }
    int porta() const { return m_porta; }
    QString endereco() const { return QStringLiteral("https://127.0.0.1:%1/").arg(m_porta); }
    QList<Pedido> pedidos() const {
        std::lock_guard t(m_trava);
        return m_pedidos;
    }
    void limpar() {
        std::lock_guard t(m_trava);
        m_pedidos.clear();
    }

  private:
    httplib::Server::Handler registrar(Tratador t) {
        return [this, t](const httplib::Request& req, httplib::Response& res) {
            {
                Pedido p{req.method,
                         req.path,
                         {req.headers.begin(), req.headers.end()},
                         QByteArray::fromStdString(req.body)};
                std::lock_guard g(m_trava);
                m_pedidos << p;
            }
            t(req, res);
        };
    }

    std::unique_ptr<httplib::SSLServer> m_servidor;
    std::thread m_thread;
    mutable std::mutex m_trava;
    QList<Pedido> m_pedidos;
    int m_porta = 0;
};

} // namespace testsupport
