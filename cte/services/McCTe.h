#pragma once
// The CT-e component: the one object through which the program issues CT-e, CT-e OS, GTV-e and
// simplified CT-e. Over the framework's component base it answers the family's questions (model name,
// namespace, schema of each service), finds where each service is reached and which version it speaks,
// which schema file validates a document, its modal or an event detail, builds the QR-code text (signed in
// the off-line contingencies) and the contingency data code printed on the DACTE, keeps its status, and
// links to one DACTE printer.
//
// It owns the document list (Conhecimentos), the event batch (EventoCTe), the voiding request (InutCTe)
// and the web services (WebServices), and runs the operations that use them (Enviar, Consultar,
// EnviarEvento). The document model reaches the QR code and the contingency code through the value
// overloads below.
#include "cte/model/conversao/pcteConversaoCTe.h"
#include "cte/services/McCTeConfiguracoes.h"
#include "cte/services/McCTeException.h"
#include "dfe/base/McDFe.h"
#include "dfe/base/McDFeVinculoImpressao.h"
#include "dfe/mensagens/McDFeDocumentoLote.h"
#include "platform/core/Currency.h"

#include <cstdint>
#include <memory>

namespace cte {

class TCTe;
class TMcCTe;
class TWebServices;
class TConhecimentos;
class TEventoCTe;
class TinutCTe;

// The printer as the component sees it: the DACTE printer base derives from it; the link itself is the
// framework's. A null document means every document of the component (for the events: its events).
class TMcCTeDACTEVinculo : public TMcDFeVinculoImpressao<TMcCTe> {
  public:
    TMcCTe* McCTE() const { return Componente(); }
    // The print type that new documents take as their tpImp (the printer's TipoDACTE).
    virtual TMcTipoImpressao TipoImpressaoDACTE() const = 0;
    virtual void ImprimirDACTE(TCTe* cte = nullptr) = 0;
    virtual void ImprimirDACTEPDF(TCTe* cte = nullptr) = 0;
    virtual void ImprimirEVENTO(TCTe* cte = nullptr) = 0;
    virtual void ImprimirEVENTOPDF(TCTe* cte = nullptr) = 0;
};

// What the component is doing; 5 and 10 are kept free.
enum class TStatusCTe : uint8_t {
    stcOcioso = 0,
    stcStatusServico = 1,
    stcRecepcao = 2,
    stcRetRecepcao = 3,
    stcConsulta = 4,
    stcInutilizacao = 6,
    stcRecibo = 7,
    stcCadastro = 8,
    stcEmail = 9,
    stcEvento = 11,
    stcDistDFe = 12,
    stcEnvioWebService = 13
};

// What the contingency data code takes of a CT-e: the chosen party (the CT-e OS taker, toma4, or the
// party toma03 names) and the document's values.
struct TDadosContingenciaCTe {
    bool semParte = false; // taker "others" without a CNPJ/CPF: no state nor document part
    QString uf;            // the party's address UF ("EX" abroad)
    int cMun = 0;          // the party's municipality code
    QString cnpjCpf;
    TMcTipoEmissao tpEmis = TMcTipoEmissao::teNormal;
    Currency vTPrest;
    Currency vICMS;        // of the ICMS00 group
    Currency vICMSOutraUF; // of the ICMSOutraUF group
    TDateTime dhEmi = 0;
};

class TMcCTe : public TMcDFe {
  public:
    TMcCTe();
    ~TMcCTe() override;

    TConfiguracoesCTe& Configuracoes() { return static_cast<TConfiguracoesCTe&>(TMcDFe::Configuracoes()); }
    const TConfiguracoesCTe& Configuracoes() const {
        return static_cast<const TConfiguracoesCTe&>(const_cast<TMcCTe*>(this)->TMcDFe::Configuracoes());
    }

    // Not owned; the link runs both ways and clears itself when either side goes away.
    TMcCTeDACTEVinculo* DACTE() const { return m_dacte; }
    void SetDACTE(TMcCTeDACTEVinculo* dacte);

    // One object per CT-e service; the callers read each service's results from it.
    TWebServices& WebServices() { return *m_webServices; }
    // The loaded documents and the event batch.
    TConhecimentos& Conhecimentos() { return *m_conhecimentos; }
    TEventoCTe& EventoCTe() { return *m_eventoCTe; }
    // The last voiding request the voiding service wrote, with its answer: what the DACTE printer's
    // voiding report prints.
    TinutCTe& InutCTe() { return *m_inutCTe; }

    // Signs, validates and sends every loaded document (CT-e OS: never polled); failures go through
    // LancarErro. With `imprimir` and a linked DACTE, each authorised document is printed.
    bool Enviar(const QString& lote, bool imprimir = false, bool sincrono = false);
    // The situation of the key (the list is emptied first), or of every loaded document without one.
    bool Consultar(const QString& chave = {}, bool extrairEventos = false);
    // Sends the batch's event, its key, issuer and cancelled protocol completed from the loaded document.
    bool EnviarEvento(qint64 idLote);

    TStatusCTe Status() const { return m_status; }
    // Calls OnStatusChange only on a change.
    void SetStatus(TStatusCTe status);

    // The CT-e's status table for the shared batch sequence, and its readings.
    static const TDFeCodigosStatus& CodigosStatus();
    static bool CStatAutorizado(int cStat) { return CodigosStatus().Autorizou(cStat); }
    static bool CStatProcessado(int cStat) { return CodigosStatus().Autorizou(cStat); }
    static bool CStatCancelado(int cStat) { return CodigosStatus().Cancelou(cStat); }

    // "CTe", "GTVe", "CTeOS" or "CTeSimp", after the configured ModeloDF.
    QString ObterNomeModelo() const override;
    TEsquemaDetalheEvento EsquemaDoDetalheEvento(const QString& tpEvento,
                                                 const QString& chave) const override;
    QString ObterNamespace() const override { return QString::fromLatin1(kCTeNamespace); }
    // Schema name of a service name (letter case ignored); empty for no service or no schema.
    QString SchemaDoServico(const QString& servico) const override;
    // The layouts before 4.00 are not carried.
    bool CarregaLeiaute(double versao) const override { return versao >= 4.0; }

    // Service addresses and versions.
    // The place of the service section by FormaEmissao: SVC-AN/SVC-RS/SVC-SP in those contingencies, by
    // state code in EPEC (empty for a code outside both lists), else the configured UF.
    QString UFSecaoServico() const;
    // Address and version of a layout's service in the configured model, place and environment. A service
    // the authority does not publish there raises EMcCTeException saying so.
    void URLServicoDoLayout(TLayOutCTe layout, double& versao, QString& url);
    // The same with the model given (a document being sent carries its own).
    void URLServicoDoLayout(TLayOutCTe layout, TModeloCTe modelo, double& versao, QString& url);
    // The service's version as "0.00", looked up under the configured UF (not the contingency place).
    QString VersaoServicoDoLayout(TLayOutCTe layout);

    // Schema files.
    // The modal schema of the group infModal holds, by that element's local name ("rodo", "aereo"...).
    static TSchemaCTe SchemaDoModal(const QString& elemento);
    // The schema file of a service's request in PathSchemas; empty when the layout has none.
    QString ArquivoSchemaDoLayout(TLayOutCTe layout, double versao);
    // The modal group's schema file (SchemaDoModal, then ArquivoSchemaDoEvento); empty for a group no
    // modal has.
    QString ArquivoSchemaDoModal(const QString& elemento, double versao);
    // PathSchemas + schema name + "_v" + "0.00" + ".xsd"; empty for version 0.
    QString ArquivoSchemaDoEvento(TSchemaCTe schema, double versao);

    // The QR-code text of infCTeSupl: the state's "URL-QRCode" (model "CTe" always), the key's digits and
    // the environment, and, in EPEC and FS-DA, "&sign=" with the key signed by the certificate (RSA over
    // SHA-1, Base64).
    QString MontarURLQRCode(int cUF, const QString& idCTe, TMcTipoAmbiente tpAmb, TMcTipoEmissao tpEmis);
    // The 36-character contingency data code printed as the DACTE's second barcode (digits, and the
    // letters of a taker's alphanumeric CNPJ).
    static QString MontarDadosContingencia(const TDadosContingenciaCTe& dados);
    // The check digit of the first 35 characters (weights 2..9 from the right, each character worth its
    // ASCII code minus 48); false, with 0, unless the text holds exactly 35 digits, letters allowed only in
    // the first twelve characters of the taker's document.
    static bool CalcularDigitoContingencia(const QString& texto, int& digito);

    void EnviarEmail(const QString& para, const QString& assunto, const QStringList* mensagem = nullptr,
                     const QStringList* cc = nullptr, const QStringList* anexos = nullptr,
                     QIODevice* streamDocumento = nullptr, const QString& nomeDocumento = {},
                     const QStringList* replyTo = nullptr, const QStringList* cco = nullptr) override;

    // The component's events through the linked DACTE; without one, "Componente DACTE não associado.".
    void ImprimirEvento();
    void ImprimirEventoPDF();

  protected:
    std::unique_ptr<TConfiguracoes> CriarConfiguracoes() override;

  private:
    TMcCTeDACTEVinculo& dacteExigido() const;

    TMcCTeDACTEVinculo* m_dacte = nullptr;
    TStatusCTe m_status = TStatusCTe::stcOcioso;
    std::unique_ptr<TConhecimentos> m_conhecimentos;
    std::unique_ptr<TEventoCTe> m_eventoCTe;
    std::unique_ptr<TinutCTe> m_inutCTe;
    std::unique_ptr<TWebServices> m_webServices;
};

} // namespace cte
