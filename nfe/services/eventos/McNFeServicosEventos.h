#pragma once
// The NF-e services of events, voiding, register lookup, NFC-e CSC administration and the free-form
// call, over the NF-e service base. They are compiled into the service library (nfe_services), whose
// service set and component hold them.
#include "dfe/soap/McDFeConsultaCadastro.h"
#include "nfe/services/McNFeWebServices.h"
#include "nfe/services/eventos/McNFeEnvEvento.h"
#include "nfe/services/eventos/McNFeMensagens.h"
#include "nfe/services/eventos/McNFeRetEnvEvento.h"

#include <QStringList>
#include <cstdint>
#include <memory>

namespace nfe {

// Sends the component's event batch and writes each event's result and procEventoNFe.
class TNFeEnvEvento : public TNFeWebService {
  public:
    TNFeEnvEvento(TMcNFe& owner, nfe::TEventoNFe& evento);
    ~TNFeEnvEvento() override;
    const char* ClassName() const override { return "TNFeEnvEvento"; }
    void Clear() override;

    int64_t idLote = 0;
    int cStat = 0;
    QString xMotivo;
    TMcTipoAmbiente TpAmb = TMcTipoAmbiente::taHomologacao;
    QString CNPJ;
    QString IE;
    std::unique_ptr<nfe::TRetEventoNFe> EventoRetorno;

  protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosIntegrador() override;
    void DefinirDadosMsg() override;
    QByteArray ExtrairResposta() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    QString PrefixoArquivo() override { return QString::number(idLote); }

  private:
    nfe::TEventoNFe& m_evento;
    QStringList m_assinados; // each evento as signed, in batch order
};

class TNFeInutilizacao : public TNFeWebService {
  public:
    explicit TNFeInutilizacao(TMcNFe& owner);
    const char* ClassName() const override { return "TNFeInutilizacao"; }
    void Clear() override;

    QString ID;
    QString Protocolo;
    int Modelo = 0;
    int Serie = 0;
    QString CNPJ;
    int Ano = 0;
    int NumeroInicial = 0;
    int NumeroFinal = 0;
    QString Justificativa() const { return m_justificativa; }
    // Trimmed; empty or shorter than 15 bytes of UTF-8 is refused through the error path.
    void SetJustificativa(const QString& texto);
    QString versao;
    TMcTipoAmbiente TpAmb = TMcTipoAmbiente::taHomologacao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    TDateTime dhRecbto = 0;
    QString NomeArquivo;
    QString XMLProcInut;

    void LancarErroServico(const QString& mensagem) { LancarErro(mensagem); }

  protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosIntegrador() override;
    void DefinirDadosMsg() override;
    QByteArray ExtrairResposta() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    QString PrefixoArquivo() override { return OnlyDigitsID(); }

  private:
    QString OnlyDigitsID() const;
    QString m_justificativa;
};

// The register lookup on the shared mechanism: NF-e layout 4.00 with Mato Grosso's form.
class TNFeConsultaCadastro : public TDFeConsultaCadastro<TNFeWebService> {
  public:
    explicit TNFeConsultaCadastro(TMcNFe& owner);
    ~TNFeConsultaCadastro() override;
    const char* ClassName() const override { return "TNFeConsultaCadastro"; }
    void Clear() override;

  protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosIntegrador() override;
    bool CorpoMT() const override;
    QStringList ElementosResultado() const override;
};

class TAdministrarCSCNFCe : public TNFeWebService {
  public:
    explicit TAdministrarCSCNFCe(TMcNFe& owner);
    ~TAdministrarCSCNFCe() override;
    const char* ClassName() const override { return "TAdministrarCSCNFCe"; }
    void Clear() override;

    QString raizCNPJ;
    TpcnIndOp indOp = TpcnIndOp::indOp1;
    int idCsc = 0;
    QString codigoCsc; // a secret: never logged, saved or put into an error text
    std::unique_ptr<TRetAdmCSCNFCe> RetAdmCSCNFCe;

  protected:
    void InicializarServico() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    QByteArray ExtrairResposta() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    QString GerarMsgErro(const std::exception&) override;
};

// Sends a request the caller built to any address and action; hands back the SOAP body unread.
class TNFeEnvioWebService : public TNFeWebService {
  public:
    explicit TNFeEnvioWebService(TMcNFe& owner);
    const char* ClassName() const override { return "TNFeEnvioWebService"; }
    void Clear() override;

    QString XmlPedido;
    QString UrlPedido;
    QString VersaoDados;

  protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    QString GerarMsgErro(const std::exception&) override;
    QString GerarVersaoDadosSoap() override;
};

} // namespace nfe
