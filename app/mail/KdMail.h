#pragma once
// One e-mail with fiscal files attached, sent over SMTP with STARTTLS required and the server's
// certificate verified. The kind of mail fixes subject and body; only tpOutros takes Titulo and Mensagem.
#include <QString>
#include <QStringList>

enum class TTipoEmail {
    tpNF,
    tpCTE,
    tpMDF,
    tpXML_NFe,
    tpXML_NFC,
    tpXML_CTE,
    tpCartaCorrecao,
    tpXML_CTEOS,
    tpCTEOS,
    tpOutros
};

class TKdMail {
  public:
    TTipoEmail TipoEmail = TTipoEmail::tpNF;
    QString RazaoEmissor;
    QString EmailEmissor;

    void SetAddDestinatarios(const QString& endereco) { m_destinatarios << endereco; }
    // "full path|name in the mail"
    void SetAddAnexos(const QString& entrada) { m_anexos << entrada; }
    const QStringList& Destinatarios() const { return m_destinatarios; }
    const QStringList& Anexos() const { return m_anexos; }

    QString Titulo() const { return m_titulo.trimmed(); }
    void SetTitulo(const QString& v) { m_titulo = v; }
    QString Mensagem() const { return m_mensagem.trimmed(); }
    void SetMensagem(const QString& v) { m_mensagem = v; }

    // True when the server took the mail. Check failures warn and return false leaving the object as it
    // was; a send failure raises Exception after the object was reset.
    bool Enviar();
    void Limpar();

    // Subject and body of a kind (tpOutros: Titulo and Mensagem), the body with its footer.
    QString Assunto() const;
    QString Corpo() const;
    // The whole message as sent (headers, body and attachments; CRLF line ends). Raises Exception when
    // an attachment cannot be read.
    QByteArray MontarMensagem(const QString& remetente) const;

  private:
    QString m_titulo;
    QString m_mensagem;
    QStringList m_destinatarios;
    QStringList m_anexos;
};
