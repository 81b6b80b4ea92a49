/*
 * Builds a MIME message with base64 parts and hands it to net::EnviarSmtp. The caller fills the
 * public fields, recipients and attachments, then calls Enviar, which checks them, takes server
 * and login from KdContaEmail and gets the text from MontarMensagem. That in turn draws on Assunto
 * and Corpo, which choose between the fixed texts and the caller's own. Once the checks have
 * passed, the object is emptied however the send ends, so it must be filled again for the next
 * mail.
 */
#include "app/mail/KdMail.h"

#include "app/base/Instalacao.h"
#include "app/base/KdBase.h"
#include "app/mail/KdContaEmail.h"
#include "platform/core/Excecao.h"
#include "platform/core/Relogio.h"
#include "platform/net/ClienteSmtp.h"

#include <QFile>
#include <QLocale>
#include <QRandomGenerator>

namespace {

const char* const kRodape = "Esse email foi gerado pelo sistema, favor não responder ou enviar algo por ele.";

struct TextosTipo {
    const char* assunto;
    const char* corpo;
};

// The subjects end in a space because Assunto appends RazaoEmissor directly. The pointers are to
// string literals, so they stay valid after the return.
TextosTipo Textos(TTipoEmail tipo) {
    switch (tipo) {
    case TTipoEmail::tpNF:
        return {"Nota fiscal da empresa ", "Segue em anexo a nota fiscal emitida."};
    case TTipoEmail::tpCTE:
        return {"CTE da empresa ", "Segue em anexo o CTE emitido."};
    case TTipoEmail::tpMDF:
        return {"MDF da empresa ", "Segue em anexo a MDF emitida."};
    case TTipoEmail::tpXML_NFe:
        return {"NFes da empresa ", "Segue em anexo os XMLs das NFes modelo 55 apurados no período."};
    case TTipoEmail::tpXML_NFC:
        return {"NFCs da empresa ", "Segue em anexo os XMLs das NFCs modelo 65 apurados no período."};
    case TTipoEmail::tpXML_CTE:
        return {"CTEs da empresa ", "Segue em anexo os XMLs das CTEs modelo 57 apurados no período."};
    case TTipoEmail::tpCartaCorrecao:
        return {"Carta de correção da empresa ", "Segue em anexo a carta de correção emitida."};
    case TTipoEmail::tpXML_CTEOS:
        return {"CTEOSs da empresa ", "Segue em anexo o CTEOS emitido."};
    case TTipoEmail::tpCTEOS:
        return {"CTEOS da empresa ", "Segue em anexo o CTEOS emitido."};
    case TTipoEmail::tpOutros:
        break;
    }
    return {"", ""};
}

// RFC 2047 encoded words, each short enough for a header line, cut on character boundaries.
QByteArray PalavrasCodificadas(const QString& texto) {
    QByteArray r;
    QString pedaco;
    auto fechar = [&] {
        if (pedaco.isEmpty())
            return;
        // CRLF plus a space folds the header onto a new line; readers drop white space between
        // adjacent encoded words, so the text joins up again without a gap.
        if (!r.isEmpty())
            r += "\r\n ";
        r += "=?UTF-8?B?" + pedaco.toUtf8().toBase64() + "?=";
        pedaco.clear();
    };
    for (qsizetype i = 0; i < texto.size(); ++i) {
        pedaco += texto[i];
        // A surrogate pair is taken whole, since half of one cannot be encoded as UTF-8.
        if (texto[i].isHighSurrogate() && i + 1 < texto.size())
            pedaco += texto[++i];
        // A piece holds at most 38 bytes before its last character, so at most 42 after it: 56
        // characters of base64 plus 12 of framing make 68, under the 75 that RFC 2047 allows.
        if (pedaco.toUtf8().size() >= 39)
            fechar();
    }
    fechar();
    return r;
}

// RFC 2231 parameter value (name*=UTF-8''...).
QByteArray ParametroEstendido(const QString& texto) {
    // The second argument lists characters to encode as well, so only ASCII letters and digits
    // stay plain: "nota 1.xml" becomes UTF-8''nota%201%2Exml.
    return "UTF-8''" + texto.toUtf8().toPercentEncoding("", "!#$&+-.^_`|~");
}

QByteArray Base64EmLinhas(const QByteArray& dados) {
    const QByteArray b = dados.toBase64();
    QByteArray r;
    // Room for the text, a CRLF per full line and one for a shorter last line. 100 bytes give 136
    // characters, cut into lines of 76 and 60: 136 + 2 + 2 = 140.
    r.reserve(b.size() + b.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b.size(); i += 76)
        r += b.mid(i, 76) + "\r\n";
    return r;
}

// An address header value without display name; CR and LF are dropped so no header can be injected.
QByteArray Endereco(const QString& endereco) {
    QString e = endereco.trimmed();
    e.remove(u'\r');
    e.remove(u'\n');
    return "<" + e.toUtf8() + ">";
}

} // namespace

QString TKdMail::Assunto() const {
    if (TipoEmail == TTipoEmail::tpOutros)
        return Titulo();
    return QString::fromUtf8(Textos(TipoEmail).assunto) + RazaoEmissor;
}

// Line ends stay plain LF here; MontarMensagem turns them into CRLF.
QString TKdMail::Corpo() const {
    const QString corpo =
        TipoEmail == TTipoEmail::tpOutros ? Mensagem() : QString::fromUtf8(Textos(TipoEmail).corpo);
    return corpo + u'\n' + QString::fromUtf8(kRodape);
}

QByteArray TKdMail::MontarMensagem(const QString& remetente) const {
    // Underscores do not occur in standard base64, and each part's content is base64, so the
    // boundary cannot turn up inside a part.
    const QByteArray fronteira =
        "=_kdmail_" + QByteArray::number(QRandomGenerator::global()->generate64(), 16) + "_=";
    // Converted to UTC because the Date header below writes a fixed +0000.
    const QDateTime agora = Relogio::atual().agora().toUTC();
    QByteArrayList para;
    for (const QString& d : m_destinatarios)
        para << Endereco(d);
    // Whatever follows the first @; without one it is empty and the Message-ID uses localhost.
    const QString dominio = remetente.section(u'@', 1).trimmed();

    QByteArray m;
    // The C locale keeps day and month names in English, as the header requires, whatever the
    // machine's language.
    m += "Date: " + QLocale::c().toString(agora, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss")).toLatin1() +
         " +0000\r\n";
    // The address is the sending account's, with RazaoEmissor as the display name; answers reach
    // the issuer through Reply-To.
    m += "From: " + PalavrasCodificadas(RazaoEmissor) + " " + Endereco(remetente) + "\r\n";
    m += "Reply-To: " + Endereco(EmailEmissor) + "\r\n";
    m += "To: " + para.join(",\r\n ") + "\r\n";
    m += "Subject: " + PalavrasCodificadas(Assunto()) + "\r\n";
    m += "Message-ID: <" + QByteArray::number(QRandomGenerator::global()->generate64(), 16) + "." +
         QByteArray::number(agora.toMSecsSinceEpoch()) + "@" +
         (dominio.isEmpty() ? QByteArray("localhost") : dominio.toUtf8()) + ">\r\n";
    m += "X-Priority: 1 (Highest)\r\nImportance: high\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: multipart/mixed; boundary=\"" + fronteira + "\"\r\n\r\n";
    m += "--" + fronteira + "\r\n";
    m += "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    // Converted before encoding, because base64 carries the line ends exactly as they are.
    m += Base64EmLinhas(Corpo().replace(u'\n', QStringLiteral("\r\n")).toUtf8());
    for (const QString& entrada : m_anexos) {
        // Split at the first bar. An entry without one leaves caminho empty and raises the
        // exception below.
        const qsizetype barra = entrada.indexOf(u'|');
        const QString caminho = barra < 0 ? QString() : entrada.left(barra);
        const QString nome = entrada.mid(barra + 1);
        QFile f(caminho);
        if (caminho.isEmpty() || !f.open(QIODevice::ReadOnly))
            throw Exception(
                QStringLiteral("Não foi possível anexar o arquivo \"%1\": %2")
                    .arg(caminho, caminho.isEmpty() ? QStringLiteral("caminho vazio") : f.errorString()));
        m += "--" + fronteira + "\r\n";
        m += "Content-Type: application/octet-stream; name*=" + ParametroEstendido(nome) + "\r\n";
        m += "Content-Transfer-Encoding: base64\r\n";
        m += "Content-Disposition: attachment; filename*=" + ParametroEstendido(nome) + "\r\n\r\n";
        m += Base64EmLinhas(f.readAll());
    }
    // The trailing "--" closes the multipart; without attachments the message is still a
    // multipart, with the text as its one part.
    m += "--" + fronteira + "--\r\n";
    return m;
}

bool TKdMail::Enviar() {
    if (TipoEmail == TTipoEmail::tpOutros) {
        // Titulo and Mensagem come back trimmed, so text made only of blanks counts as missing.
        if (Titulo().isEmpty()) {
            TKdBase::MostrarAviso(QStringLiteral("Escolha outro tipo de email ou informe o Título!"));
            return false;
        }
        if (Mensagem().isEmpty()) {
            TKdBase::MostrarAviso(QStringLiteral("Escolha outro tipo de email ou informe a mensagem!"));
            return false;
        }
    }
    if (TKdBase::ContarCaracteres(RazaoEmissor) == 0) {
        TKdBase::MostrarAviso(QStringLiteral("Preencha a propriedade RazaoEmissor!"));
        return false;
    }
    if (TKdBase::ContarCaracteres(EmailEmissor) == 0) {
        TKdBase::MostrarAviso(QStringLiteral("Preencha a propriedade EmailEmissor!"));
        return false;
    }
    if (m_destinatarios.isEmpty()) {
        TKdBase::MostrarAviso(QStringLiteral("Preencha ao menos uma propriedade AddDestinatarios!"));
        return false;
    }

    // The destructor runs Limpar on every exit from here on, exceptions included, so a bad port or
    // an unreadable attachment also empties the object. It is declared after the checks so that
    // their early returns keep what the caller filled in.
    struct Limpeza {
        TKdMail* m;
        ~Limpeza() { m->Limpar(); }
    } limpeza{this};

    net::MensagemSmtp smtp;
    smtp.servidor = KdContaEmail::Email_Host();
    bool ok = false;
    smtp.porta = KdContaEmail::Email_Port().trimmed().toInt(&ok);
    // ok is false for text that is not a number or does not fit an int; the range test then leaves
    // 1 to 65535.
    if (!ok || smtp.porta <= 0 || smtp.porta > 65535)
        throw Exception(
            QStringLiteral("Porta do servidor de email inválida: %1").arg(KdContaEmail::Email_Port()));
    // The account's password goes only to the server, and only over TLS.
    smtp.seguranca = net::SegurancaSmtp::StartTls;
    smtp.usuario = KdContaEmail::Email_User();
    smtp.senha = KdContaEmail::Email_Password();
    const QString remetente = KdContaEmail::Email();
    smtp.remetente = remetente.trimmed().toUtf8();
    // These addresses form the SMTP envelope, apart from the To header that MontarMensagem writes
    // from the same list.
    for (const QString& d : m_destinatarios)
        smtp.destinatarios << d.trimmed().toUtf8();
    // Attachments are read here, so one that cannot be opened stops the mail before EnviarSmtp is
    // called.
    smtp.mensagem = MontarMensagem(remetente);
    const int limite = Instalacao::valor(QStringLiteral("EMAIL TEMPO LIMITE")).toInt();
    // A setting that is empty, not a number, zero or negative gives 120000 ms, two minutes.
    smtp.tempoLimiteMs = limite > 0 ? limite : 120000;

    QString erro;
    if (!net::EnviarSmtp(smtp, erro)) {
        // Both the base object and its callback may be absent. The callback runs before limpeza
        // does, while the object is still filled.
        if (Base && Base->OnProgressoTexto)
            Base->OnProgressoTexto(0, 0, QStringLiteral("Erro ao Enviar email!"));
        throw Exception(erro);
    }
    return true;
}

void TKdMail::Limpar() {
    EmailEmissor.clear();
    m_mensagem.clear();
    RazaoEmissor.clear();
    m_titulo.clear();
    m_destinatarios.clear();
    m_anexos.clear();
    // This differs from the tpNF of a new object: unless the kind is set again, the next Enviar
    // demands Titulo and Mensagem.
    TipoEmail = TTipoEmail::tpOutros;
}
