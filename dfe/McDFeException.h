#pragma once
// Exceptions of the fiscal stacks. The framework keeps its fixed texts in Windows-1252: Create takes
// such bytes and converts them; CreateSemMcStr takes text that is already Unicode (a built message).
#include "platform/core/Texto.h"
#include "platform/dfeutil/McException.h"

#include <QByteArray>

class EMcDFeException : public EMcException {
  public:
    explicit EMcDFeException(const QString& mensagem) : EMcException(mensagem) {}
    static EMcDFeException Create(const QByteArray& mensagemWin1252) {
        return EMcDFeException(Win1252ParaUtf8(mensagemWin1252));
    }
    static EMcDFeException CreateSemMcStr(const QString& mensagem) { return EMcDFeException(mensagem); }
    const char* ClassName() const noexcept override { return "EMcDFeException"; }
};

// A transport time-out ("Connection Time Out").
class EMcDFeExceptionTimeOut : public EMcDFeException {
  public:
    using EMcDFeException::EMcDFeException;
    const char* ClassName() const noexcept override { return "EMcDFeExceptionTimeOut"; }
};

// An answer the authority gave that was refused as a whole (an event it lists that is not taken): nothing
// of it changed anything, and its results read as those of no answer. Its text says why, for the user; a
// caller tells it instead of asking again.
class EMcDFeRespostaRecusada : public EMcDFeException {
  public:
    using EMcDFeException::EMcDFeException;
    const char* ClassName() const noexcept override { return "EMcDFeException"; }
};

// A certificate whose private key cannot be exported.
class EMcDFeExceptionNoPrivateKey : public EMcDFeException {
  public:
    using EMcDFeException::EMcDFeException;
    const char* ClassName() const noexcept override { return "EMcDFeExceptionNoPrivateKey"; }
};

// A service-table lookup that ended in a section without the service's address and without "Usar".
// `Declarado` tells that the section lists the service with an empty value: the authority publishes no
// address for it there, which a family may report in its own words.
class EMcDFeServicoSemEndereco : public EMcDFeException {
  public:
    EMcDFeServicoSemEndereco(const QString& mensagem, const QString& secao, bool declarado)
        : EMcDFeException(mensagem), Secao(secao), Declarado(declarado) {}
    const char* ClassName() const noexcept override { return "EMcDFeException"; }
    QString Secao;
    bool Declarado = false;
};
