#pragma once
// The NF-e / NFC-e component: the one object through which the program issues and consults notes.
// Over the framework's component base it adds the note list, the status sets that say what counts as
// authorised or cancelled, the choice of service section for normal and contingency emission, the
// schema names, the NFC-e QR code and contingency data, the link to a DANFE printer, and the service
// set with the operations that send and consult.
//
// The event batch, the voiding request, the register lookup and the distribution by NSU (EventoNFe,
// InutNFe, their services) are added beside these by the events module.
#include "dfe/base/McDFe.h"
#include "dfe/base/McDFeVinculoImpressao.h"
#include "nfe/model/conversao/mcnConversaoNFe.h"
#include "nfe/services/McNFeConfiguracoes.h"
#include "nfe/services/McNFeException.h"
#include "nfe/services/McNFeNotasFiscais.h"

#include <QHash>

#include <cstdint>
#include <memory>

namespace nfe {

class TWebServices;
class TMcNFe;
class TinutNFe;
class TEventoNFe;

inline constexpr const char* kNFeNamespaceServicos = "http://www.portalfiscal.inf.br/nfe";

// The printer as the component sees it: the DANFE printers (nfe/danfe, TMcDFeDANFeReport) derive
// from it; the link itself is the framework's, the print calls over a note are the NF-e's hook.
class TMcNFeDANFeVinculo : public TMcDFeVinculoImpressao<TMcNFe> {
  public:
    TMcNFe* McNFe() const { return Componente(); }
    // The print type that new notes take as their tpImp.
    virtual TMcTipoImpressao TipoDANFE() const = 0;
    // A null note means every note of the component (or, for the events, the component's events).
    virtual void ImprimirDANFE(TNFe* nfe = nullptr) = 0;
    virtual void ImprimirDANFECancelado(TNFe* nfe = nullptr) = 0;
    virtual void ImprimirDANFEPDF(TNFe* nfe = nullptr) = 0;
    virtual void ImprimirEVENTO(TNFe* nfe = nullptr) = 0;
    virtual void ImprimirEVENTOPDF(TNFe* nfe = nullptr) = 0;
};

// What the component is doing, shown through OnStatusChange while a service runs.
enum class TStatusNFe : uint8_t {
    stNFeOcioso = 0,
    stNFeStatusServico = 1,
    stNFeRecepcao = 2,
    stNFeRetRecepcao = 3,
    stNFeConsulta = 4,
    stNFeInutilizacao = 6,
    stNFeRecibo = 7,
    stNFeCadastro = 8,
    stNFeEmail = 9,
    stNFeEvento = 11,
    stNFeAdmCSC = 14,
    stNFeDistribuicao = 15,
    stNFeEnvioWebService = 16
};

// The correction-letter holder: one event batch of its own.
class TCartaCorrecao {
  public:
    TCartaCorrecao();
    ~TCartaCorrecao();
    TCartaCorrecao(const TCartaCorrecao&) = delete;
    TCartaCorrecao& operator=(const TCartaCorrecao&) = delete;
    nfe::TEventoNFe& CCe() { return *m_cce; }

  private:
    std::unique_ptr<nfe::TEventoNFe> m_cce;
};

class TMcNFe : public TMcDFe {
  public:
    TMcNFe();
    ~TMcNFe() override;

    TConfiguracoesNFe& Configuracoes() { return static_cast<TConfiguracoesNFe&>(TMcDFe::Configuracoes()); }

    TNotasFiscais& NotasFiscais() { return *m_notasFiscais; }
    TWebServices& WebServices() { return *m_webServices; }
    // The event batch the program fills, and the voiding request.
    nfe::TEventoNFe& EventoNFe() { return *m_eventoNFe; }
    TinutNFe& InutNFe() { return *m_inutNFe; }
    TCartaCorrecao& CartaCorrecao() { return *m_cartaCorrecao; }

    // Not owned; the link runs both ways and clears itself when either side goes away.
    TMcNFeDANFeVinculo* DANFE() const { return m_danfe; }
    void SetDANFE(TMcNFeDANFeVinculo* danfe);

    TStatusNFe Status() const { return m_status; }
    // Calls OnStatusChange only on a change.
    void SetStatus(TStatusNFe status);

    // Status sets: the NF-e's table for the shared batch sequence, and its readings.
    static const TDFeCodigosStatus& CodigosStatus();
    static bool StatusAutorizado(int cStat) { return CodigosStatus().Autorizou(cStat); }
    static bool StatusProtocoloValido(int cStat) { return CodigosStatus().Autorizou(cStat); }
    static bool StatusCancelado(int cStat) { return CodigosStatus().Cancelou(cStat); }

    // Layout and service choice.
    bool UsaLayoutAutorizacao(TpcnVersaoDF versao, TpcnModeloDF modelo, int cUF) const;
    // Section "SVC-AN"/"SVC-RS" in those emission types, else the configured state.
    void ObterServicoDoLayout(TLayOut layout, double& versao, QString& url, QString& servico,
                              QString& soapAction);
    // The same with the model and state given (notes carry their own).
    void ObterServicoDoLayout(TLayOut layout, TpcnModeloDF modelo, const QString& uf, double& versao,
                              QString& url, QString& servico, QString& soapAction);
    QString LerVersaoDoLayout(TLayOut layout);
    QString SchemaDoServico(const QString& servico) const override;
    // The schema file of the layout's request (empty when the layout has none).
    QString ObterArquivoSchema(TLayOut layout, double versao);
    QString GerarNomeArquivoSchema(TSchemaNFe schema, double versao);
    QString ObterNomeModelo() const override;
    TEsquemaDetalheEvento EsquemaDoDetalheEvento(const QString& tpEvento,
                                                 const QString& chave) const override;
    QString ObterNamespace() const override { return QString::fromLatin1(kNFeNamespaceServicos); }

    void EnviarEmail(const QString& para, const QString& assunto, const QStringList* mensagem = nullptr,
                     const QStringList* cc = nullptr, const QStringList* anexos = nullptr,
                     QIODevice* streamDocumento = nullptr, const QString& nomeDocumento = {},
                     const QStringList* replyTo = nullptr, const QStringList* cco = nullptr) override;

    // NFC-e QR code and contingency data.
    static TpcnVersaoQrCode VersaoQRCodeEfetiva(TpcnVersaoQrCode configurada, TpcnVersaoDF layout);
    QString ObterURLQRCode(const TNFe& nfe);
    QString ObterURLConsultaNFCe(int cUF, TMcTipoAmbiente ambiente, double versaoLayout);
    QString MontarQRCodeV1(const TNFe& nfe);
    QString MontarQRCodeV2(const TNFe& nfe);
    QString MontarQRCodeV3(const TNFe& nfe);
    QString MontarDadosContingencia(const TNFe& nfe);
    static bool CalcularDigitoContingencia(int& digito, const QString& texto);

    // Operations.
    // Signs, validates and sends the loaded notes as one batch; prints the authorised ones when asked
    // and a DANFE is linked.
    bool Enviar(const QString& lote, bool imprimir = false, bool sincrono = true, bool zipado = false);
    // Consults one key (the list is emptied first) or every loaded note.
    bool Consultar(const QString& chave = {}, bool extrairEventos = false);
    // Sends the events of EventoNFe as one batch (at most 20), completing them from the loaded notes.
    bool EnviarEvento(int64_t idLote);
    // Downloads what the national environment holds for the CNPJ/CPF: after `ultNSU`, one `nsu`, or one
    // key; a refusal is reported through LancarErro with the answer's xMotivo.
    bool DistribuicaoDFe(int cUFAutor, const QString& cnpjCpf, const QString& ultNSU, const QString& nsu,
                         const QString& chNFe);
    bool DistribuicaoDFePorUltNSU(int cUFAutor, const QString& cnpjCpf, const QString& ultNSU);
    // The component's events through the linked DANFE; without one, "Componente DANFE não associado.".
    void ImprimirEvento();
    void ImprimirEventoPDF();

  protected:
    std::unique_ptr<TConfiguracoes> CriarConfiguracoes() override;

  private:
    TMcNFeDANFeVinculo* m_danfe = nullptr;
    std::unique_ptr<TNotasFiscais> m_notasFiscais;
    std::unique_ptr<TCartaCorrecao> m_cartaCorrecao;
    std::unique_ptr<nfe::TEventoNFe> m_eventoNFe;
    std::unique_ptr<TinutNFe> m_inutNFe;
    TStatusNFe m_status = TStatusNFe::stNFeOcioso;
    std::unique_ptr<TWebServices> m_webServices;
    QHash<QString, QString> m_arquivosSchema;
};

} // namespace nfe
