#pragma once
// Base of the fiscal-document components (TMcNFe, TMcCTe, TMcMDFe). Owns what they share: the
// configuration, the security facade, the service-address table and its lookup, the schema-folder
// scan that finds the schema version of a service, saving of XML files, mailing through a linked mail
// component, and the log hook through which every fiscal error passes (LancarErro: an OnGerarLog
// handler that sets Tratado stops the exception, and the operation returns its failure value).
#include "dfe/McDFeException.h"
#include "dfe/base/McDFeConfiguracoes.h"
#include "dfe/ssl/McDFeSSL.h"
#include "dfe/webservices/McDFeServicos.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>

class QIODevice;
class TMcIntegrador;

// The XML as UTF-8 with the UTF-8 declaration: a text whose first 50 characters declare UTF-8 stays as
// it is; another declared encoding is dropped and the text converted from Windows-1252; text without
// a declaration is the program's own, already UTF-8, and only gains the declaration.
QByteArray ConverteXMLtoUTF8(const QByteArray& xml);

// Replaces the HTTP transport.
using TMcDFeOnTransmit = std::function<void(const QString& Dados, const QString& URL,
                                            const QString& SoapAction, const QString& MimeType,
                                            QString& Resposta, int& HTTPResultCode, int& InternalErrorCode)>;
// Consulted on every transport error.
using TMcDFeOnTransmitError =
    std::function<void(int HttpError, int InternalError, const QString& URL, const QString& DadosEnviados,
                       const QString& SoapAction, bool& Retentar, bool& Tratado)>;
// After a service read its answer.
using TMcDFeOnTransmitted = std::function<void(const QString& XML, int HTTPResultCode)>;
// Receives every log and error line; Tratado stops the error's exception.
using TMcGravarLog = std::function<void(const QString& ALogLine, bool& Tratado)>;

// The mail component a fiscal component sends its documents through. A QObject, so the link clears
// itself when the mail component is destroyed.
class TMcDFeMail : public QObject {
  public:
    using QObject::QObject;
    virtual void Clear() = 0;
    virtual void AddAddress(const QString& endereco, const QString& nome = {}) = 0;
    virtual void SetSubject(const QString& assunto) = 0;
    virtual void SetBody(const QString& html) = 0;
    virtual void SetAltBody(const QString& texto) = 0;
    virtual void ClearAttachments() = 0;
    virtual void AddAttachment(QIODevice* stream, const QString& nomeArquivo) = 0;
    virtual void AddAttachment(const QString& arquivo) = 0;
    virtual void AddCC(const QString& endereco) = 0;
    virtual void AddBCC(const QString& endereco) = 0;
    virtual void AddReplyTo(const QString& endereco) = 0;
    // Sends as the component's own UseThread setting says.
    virtual void Send() = 0;
};

class TMcDFe {
  public:
    TMcDFe();
    virtual ~TMcDFe();
    TMcDFe(const TMcDFe&) = delete;
    TMcDFe& operator=(const TMcDFe&) = delete;

    // Made by CriarConfiguracoes on first use; the facade then takes the certificate, proxy,
    // time-out and back-end settings from it.
    TConfiguracoes& Configuracoes();
    TDFeSSL& SSL() { return *m_ssl; }

    TMcDFeMail* MAIL() const { return m_mail.data(); }
    void SetMAIL(TMcDFeMail* v) { m_mail = v; }
    // File-exchange integrator: when linked, every web-service request goes through it.
    TMcIntegrador* Integrador() const;
    void SetIntegrador(TMcIntegrador* v);

    TMcDFeOnTransmit OnTransmit;
    TMcDFeOnTransmitError OnTransmitError;
    TMcDFeOnTransmitted OnTransmitted;
    std::function<void(TMcDFe& sender)> OnStatusChange;
    TMcGravarLog OnGerarLog;
    // Straight to SSL.AntesDeAssinar; the component keeps no copy.
    TDFeSSLAntesDeAssinar OnAntesDeAssinar() const { return m_ssl->AntesDeAssinar; }
    void SetOnAntesDeAssinar(TDFeSSLAntesDeAssinar v) { m_ssl->AntesDeAssinar = std::move(v); }

    // Log and errors
    // Tratado := false; calls OnGerarLog with the line when both are there.
    void ChamarOnGerarLog(const QString& mensagem, bool& tratado);
    // Logs "ERRO: " + the message (and the exception's, on a new line) and raises EMcDFeException
    // with it unless the log handler marked it handled.
    void LancarErro(const QString& mensagem, const std::exception* erro = nullptr);

    // Writes the XML as UTF-8 with its declaration to the file: into the file name's own folder, else
    // `pasta`, else Arquivos.PathSalvar. With `manterConteudo` a text not declared UTF-8 only gains the
    // declaration in front, byte for byte (signed documents). Errors go through the log hook; false
    // when a handler took them.
    bool SalvarArquivoXml(const QString& nomeArquivo, const QByteArray& conteudoXml,
                          const QString& pasta = {}, bool manterConteudo = false);

    // Service table
    // Loads the table once (or again when `apenasSeNecessario` is false): Params, else the
    // IniServicos file, else the carried table named WebServices.NomeRecurso.
    virtual void CarregarParamsServicos(bool apenasSeNecessario = true);
    QString LerChaveServicoIni(const QString& secao, const QString& servico, double& versao);
    // Address, namespace and SOAP action of a service; `versao` becomes the version settled on (the
    // newest schema present in PathSchemas, not above the one asked, when the family maps the
    // service to a schema).
    void ObterServicoDoIni(const QString& modelo, const QString& uf, TMcTipoAmbiente ambiente,
                           const QString& servico, double& versao, QString& url, QString& nameSpace,
                           QString& soapAction);
    void ObterURLDoIni(const QString& modelo, const QString& uf, TMcTipoAmbiente ambiente,
                       const QString& servico, double& versao, QString& url);
    virtual double LerVersaoDoIni(const QString& modelo, const QString& uf, TMcTipoAmbiente ambiente,
                                  const QString& servico, double versao);
    virtual QString LerURLDoIni(const QString& modelo, const QString& uf, TMcTipoAmbiente ambiente,
                                const QString& servico, double versao);

    // Schemas
    // Schema name of a service (empty in the base: no schema step).
    virtual QString SchemaDoServico(const QString& servico) const;
    // "consStatServ_v4.00.xsd" -> "4.00"; empty without "_v".
    virtual QString VersaoDoNomeArquivoSchema(const QString& arquivo) const;
    // 4 -> "4.00"; empty for 0 or less.
    virtual QString VersaoParaTexto(double versao) const;
    // "4.00" or "4,00" -> 4; 0 when empty or no number.
    virtual double TextoParaVersao(const QString& texto) const;
    // The schema file of PathSchemas for the name and version (the newest not above it when that one
    // is missing); `versao` becomes the version found (0 for none) and `arquivo` its full path.
    // Raises when the folder holds no ".xsd" file.
    virtual void VersaoSchemaNaPasta(const QString& schema, double& versao, QString& arquivo);
    // Whether the program carries the schemas of the family's layout `versao`: a processed document of a
    // layout it does not carry is stored unchecked, as its answers are read (the CT-e before 4.00).
    virtual bool CarregaLeiaute(double) const { return true; }

    // The schema of the detail of an event the family registers, by the event's six-digit type code and
    // the document's key (a few NF-e types differ by the key's model): its name without version
    // ("e110111", "evCancCTe", "evEncMDFe"), and whether its root is the one group inside detEvento (the
    // CT-e's and MDF-e's evCancCTe ...) rather than detEvento itself (the NF-e's). An empty name: the
    // family names no detail schema for that type, and its detail is read as the event's own schema
    // holds it.
    struct TEsquemaDetalheEvento {
        QString nome;
        bool grupo = false;
    };
    virtual TEsquemaDetalheEvento EsquemaDoDetalheEvento(const QString& /*tpEvento*/,
                                                         const QString& /*chave*/) const {
        return {};
    }

    // Model name of the table's sections ("NFe", "NFCe" ...); empty in the base.
    virtual QString ObterNomeModelo() const { return {}; }
    // Namespace of the document family; empty in the base.
    virtual QString ObterNamespace() const { return {}; }

    // Mails through MAIL (raises without one), in the order the mail component expects.
    virtual void EnviarEmail(const QString& para, const QString& assunto,
                             const QStringList* mensagem = nullptr, const QStringList* cc = nullptr,
                             const QStringList* anexos = nullptr, QIODevice* streamDocumento = nullptr,
                             const QString& nomeDocumento = {}, const QStringList* replyTo = nullptr,
                             const QStringList* cco = nullptr);

    TTabelaServicos& TabelaServicos() { return m_tabelaServicos; }
    // Fills, on the caller's thread, the settings the documents' steps would otherwise fill on first
    // use (the folders, the writers' time zone), so the threads of a batch only read them.
    void PrepararLote();
    // Held while the tables built on first use (the service table, the schema folder's list, a
    // family's cache of schema files) are read or filled: the documents of a batch are signed and
    // validated on several threads.
    std::recursive_mutex& TravaTabelas() const { return m_travaTabelas; }

  protected:
    // Each family makes its own kind (TConfiguracoesNFe); the base a plain TConfiguracoes.
    virtual std::unique_ptr<TConfiguracoes> CriarConfiguracoes();

  private:
    std::unique_ptr<TDFeSSL> m_ssl;
    std::unique_ptr<TConfiguracoes> m_configuracoes;
    QPointer<TMcDFeMail> m_mail;
    QPointer<QObject> m_integrador;
    TTabelaServicos m_tabelaServicos;
    QStringList m_listaSchemas;
    QString m_pastaListaSchemas;
    mutable std::recursive_mutex m_travaTabelas;
    const QString m_marcaVersaoSchema = QStringLiteral("_v");
};
