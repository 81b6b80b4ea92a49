#pragma once
// Sends one ready-made message (RFC 5322 bytes) over SMTP with libcurl.
#include "platform/net/OpcoesTls.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace net {

enum class SegurancaSmtp {
    StartTls,     // plain connection upgraded with STARTTLS, which the server must offer
    TlsImplicito, // TLS from the first byte (port 465)
    Nenhuma       // no TLS: only for a relay on this machine
};

struct MensagemSmtp {
    QString servidor;
    int porta = 587;
    SegurancaSmtp seguranca = SegurancaSmtp::StartTls;
    QString usuario;
    QString senha;
    QByteArray remetente;            // envelope sender address
    QList<QByteArray> destinatarios; // envelope recipients
    QByteArray mensagem;             // headers and body, CRLF line ends
    int tempoLimiteMs = 30000;
    OpcoesTls tls;
};

// True when the server accepted the message; otherwise `erro` tells why.
bool EnviarSmtp(const MensagemSmtp& mensagem, QString& erro);

} // namespace net
