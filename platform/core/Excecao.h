#pragma once
// Base of the program's own errors: a Portuguese message kept as QString and as UTF-8 for what().
#include <QByteArray>
#include <QString>
#include <exception>

class Exception : public std::exception {
  public:
    explicit Exception(QString mensagem) : m_mensagem(std::move(mensagem)), m_utf8(m_mensagem.toUtf8()) {}
    const QString& Message() const noexcept { return m_mensagem; }
    const char* what() const noexcept override { return m_utf8.constData(); }
    // The class name written to the error log.
    virtual const char* ClassName() const noexcept { return "Exception"; }

  private:
    QString m_mensagem;
    QByteArray m_utf8;
};

// An error raised by the database layer and its query helpers.
class EDatabaseError : public Exception {
  public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EDatabaseError"; }
};

// A value that does not fit its type (money beyond the range of the ten-thousandths count).
class EOverflow : public Exception {
  public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EOverflow"; }
};

// Message of any exception, for callers that catch std::exception.
inline QString MensagemDe(const std::exception& e) {
    if (auto* ex = dynamic_cast<const Exception*>(&e))
        return ex->Message();
    return QString::fromUtf8(e.what());
}
