#pragma once
// The NF-e base over the framework's SOAP template: the status shown on the component, the SOAP header by
// layout, file names that never overwrite each other. Every NF-e service builds on it.
#include "dfe/soap/McDFeWebService.h"
#include "nfe/services/McNFe.h"

namespace nfe {

// ---------------------------------------------------------------------------------- shared messages

// The text with the shop's CSC and every token-like element removed, so an answer can go into an
// error message or a log.
QString SemSegredos(const QString& texto, const QString& csc);

// ------------------------------------------------------------------------------------- the NF-e base

class TNFeWebService : public TDFeWebService {
  public:
    explicit TNFeWebService(TMcNFe& owner);
    const char* ClassName() const override { return "TNFeWebService"; }
    void Clear() override;

    TStatusNFe Status = TStatusNFe::stNFeOcioso;
    TLayOut Layout = TLayOut::LayNfeStatusServico;

  protected:
    TMcNFe& NFe() const { return m_nfe; }
    TConfiguracoesNFe& ConfiguracoesNFe() const { return m_nfe.Configuracoes(); }
    void InicializarServico() override;
    void DefinirURL() override;
    void DefinirDadosIntegrador() override;
    void EnviarDados() override;
    void FinalizarServico() override;
    QString GerarVersaoDadosSoap() override;
    void SalvarArquivoEnvio() override;
    void SalvarArquivoResposta() override;
    void ConferirRespostaVazia() override;
    // The service's own prefix of the saved files; GerarPrefixoArquivo makes it unique.
    virtual QString PrefixoArquivo() { return TDFeWebService::GerarPrefixoArquivo(); }
    QString GerarPrefixoArquivo() override;
    // The model of a key (positions 21-22) when it is 55 or 65, else the configured one.
    TpcnModeloDF ExtrairModeloChaveAcesso(const QString& chave) const;

    TSSLType SSLTypeAnterior = TSSLType::LT_all;
    QString CabecalhoAnterior;

  private:
    TMcNFe& m_nfe;
    QString m_prefixo;
    bool m_salvandoEnvio = false;
};

} // namespace nfe
