#pragma once
// The MDF-e component: the one object through which the program issues cargo manifests. Over the
// framework's component base it answers the family's questions (model name, namespace, schema of each
// service), finds where each service is reached and which version it speaks, which schema file validates
// a manifest, its modal or an event detail, builds the QR-code text (signed in contingency), keeps its
// status and links to one DAMDFE printer.
#include "dfe/base/McDFe.h"
#include "dfe/base/McDFeVinculoImpressao.h"
#include "dfe/mensagens/McDFeDocumentoLote.h"
#include "mdfe/model/McMDFeClasses.h"
#include "mdfe/model/conversao/pmdfeConversaoMDFe.h"
#include "mdfe/services/McMDFeConfiguracoes.h"
#include "mdfe/services/McMDFeException.h"

#include <cstdint>
#include <memory>

class QIODevice;

namespace mdfe {

class TMcMDFe;
class TManifestos;
class TWebServices;
class TEventoMDFe;

// The printer as the component sees it: the DAMDFE printer base derives from it; the link itself is the
// framework's. A null manifest means every manifest of the component (for the events: its event batch).
class TMcMDFeDAMDFeVinculo : public TMcDFeVinculoImpressao<TMcMDFe> {
  public:
    TMcMDFe* McMDFe() const { return Componente(); }
    virtual void ImprimirDAMDFe(TMDFe* mdfe = nullptr) = 0;
    virtual void ImprimirDAMDFePDF(TMDFe* mdfe = nullptr) = 0;
    virtual void ImprimirDAMDFePDF(QIODevice* stream, TMDFe* mdfe) = 0;
    virtual void ImprimirEVENTO(TMDFe* mdfe = nullptr) = 0;
    virtual void ImprimirEVENTOPDF(TMDFe* mdfe = nullptr) = 0;
    virtual void ImprimirEVENTOPDF(QIODevice* stream, TMDFe* mdfe) = 0;
};

// What the component is doing.
enum class TStatusMDFe : uint8_t {
    stmOcioso,
    stmStatusServico,
    stmRecepcao,
    stmRetRecepcao,
    stmConsulta,
    stmRecibo,
    stmEmail,
    stmEvento,
    stmDistDFe,
    stmEnvioWebService
};

class TMcMDFe : public TMcDFe {
  public:
    TMcMDFe();
    ~TMcMDFe() override;

    TConfiguracoesMDFe& Configuracoes() { return static_cast<TConfiguracoesMDFe&>(TMcDFe::Configuracoes()); }
    const TConfiguracoesMDFe& Configuracoes() const {
        return static_cast<const TConfiguracoesMDFe&>(const_cast<TMcMDFe*>(this)->TMcDFe::Configuracoes());
    }

    // The manifests and the web services, owned.
    TManifestos& Manifestos() { return *m_manifestos; }
    TWebServices& WebServices() { return *m_webServices; }
    // The event batch EnviarEvento sends (one event at a time), owned.
    TEventoMDFe& EventoMDFe() { return *m_eventoMDFe; }

    // Signs, validates and sends the one manifest loaded; raises on any failure (a refused manifest
    // too). With `imprimir` and a linked DAMDFE, the authorised manifest is printed.
    bool Enviar(const QString& lote, bool imprimir = false, bool sincrono = false);
    // The situation of the key (the loaded manifests are dropped first), or of every loaded manifest.
    bool Consultar(const QString& chave = {}, bool extrairEventos = false);
    // Completes the one event of EventoMDFe from the loaded manifest of its key and sends it; a refused
    // event raises with the authority's reason.
    bool EnviarEvento(int64_t idLote);

    // Not owned; the link runs both ways and clears itself when either side goes away.
    TMcMDFeDAMDFeVinculo* DAMDFE() const { return m_damdfe; }
    void SetDAMDFE(TMcMDFeDAMDFeVinculo* damdfe);

    TStatusMDFe Status() const { return m_status; }
    // Calls OnStatusChange only on a change.
    void SetStatus(TStatusMDFe status);

    // The MDF-e's status table for the shared batch sequence, and its readings.
    static const TDFeCodigosStatus& CodigosStatus();
    static bool CStatAutorizado(int cStat) { return CodigosStatus().Autorizou(cStat); }
    // Authorised, or denied with its protocol kept (110, 301, 302).
    static bool CStatProcessado(int cStat);
    static bool CStatCancelado(int cStat) { return CodigosStatus().Cancelou(cStat); }

    // "MDFe": the model part of the service table's sections.
    QString ObterNomeModelo() const override { return QStringLiteral("MDFe"); }
    TEsquemaDetalheEvento EsquemaDoDetalheEvento(const QString& tpEvento,
                                                 const QString& chave) const override;
    QString ObterNamespace() const override { return QString::fromLatin1(kMDFeNamespace); }
    // Schema name of a service name (letter case ignored); empty for no service or no schema.
    QString SchemaDoServico(const QString& servico) const override;

    // Service addresses and versions, under the configured UF and environment (every state's section
    // sends to SVRS in the carried table).
    void URLServicoDoLayout(TLayOutMDFe layout, double& versao, QString& url);
    // The service's version as "0.00".
    QString VersaoServicoDoLayout(TLayOutMDFe layout);

    // Schema files.
    // The modal schema of the group infModal holds, by that element's local name ("rodo", "aereo"...).
    static TSchemaMDFe SchemaDoModal(const QString& elemento);
    // The schema file of a service's request in PathSchemas; empty when the layout has none.
    QString ArquivoSchemaDoLayout(TLayOutMDFe layout, double versao);
    // The modal group's schema file (SchemaDoModal, then ArquivoSchemaDoEvento); empty for a group no
    // modal has.
    QString ArquivoSchemaDoModal(const QString& elemento, double versao);
    // PathSchemas + schema name + "_v" + "0.00" + ".xsd"; empty for version 0.
    QString ArquivoSchemaDoEvento(TSchemaMDFe schema, double versao);

    // The QR-code text of infMDFeSupl: the state's "URL-QRCode", the key's digits and the environment,
    // and, in contingency, "&sign=" with the key signed by the certificate (RSA over SHA-1, Base64).
    QString MontarURLQRCode(const TMDFe& mdfe);
    // The name the DAMDFE reports use for the same text.
    QString ObterURLQRCode(const TMDFe& mdfe) { return MontarURLQRCode(mdfe); }

    void EnviarEmail(const QString& para, const QString& assunto, const QStringList* mensagem = nullptr,
                     const QStringList* cc = nullptr, const QStringList* anexos = nullptr,
                     QIODevice* streamDocumento = nullptr, const QString& nomeDocumento = {},
                     const QStringList* replyTo = nullptr, const QStringList* cco = nullptr) override;

    // The component's event batch through the linked DAMDFE; without one, "Componente DAMDFE não
    // associado.".
    void ImprimirEvento();
    void ImprimirEventoPDF();

  protected:
    std::unique_ptr<TConfiguracoes> CriarConfiguracoes() override;

  private:
    TMcMDFeDAMDFeVinculo& damdfeExigido() const;

    TMcMDFeDAMDFeVinculo* m_damdfe = nullptr;
    TStatusMDFe m_status = TStatusMDFe::stmOcioso;
    std::unique_ptr<TManifestos> m_manifestos;
    std::unique_ptr<TEventoMDFe> m_eventoMDFe;
    std::unique_ptr<TWebServices> m_webServices;
};

} // namespace mdfe
