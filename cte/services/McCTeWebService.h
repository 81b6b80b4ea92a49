#pragma once
// TCTeWebService, what every CT-e service shares over the framework's SOAP template: the header and body
// elements by layout version, the address and version of its layout through the component, the
// versaoDados header part, the component's status following the run, the envelope the services that
// build their own use (with the "soap" prefix Mato Grosso's event service wants), and the reception's
// checks of a request (environment of the document, size of the message).
#include "cte/services/McCTe.h"
#include "dfe/soap/McDFeWebService.h"

namespace cte {

class TCTeWebService : public TDFeWebService {
  public:
    explicit TCTeWebService(TMcCTe& owner);
    const char* ClassName() const override { return "TCTeWebService"; }
    void Clear() override;

    TStatusCTe Status = TStatusCTe::stcOcioso;
    TLayOutCTe Layout = TLayOutCTe::LayCTeStatusServico;

    // Largest request message the reception takes, in characters, measured as sent (compressed).
    static constexpr qsizetype kTamanhoMaximoDadosMsg = 512000;

    // The reception's checks of what it is about to send. A document whose tpAmb is not the configured
    // environment raises EMcCTeException before anything goes out.
    void ConferirAmbiente(TMcTipoAmbiente ambienteDocumento) const;

  protected:
    TMcCTe& CTe() const { return m_cte; }
    TConfiguracoesCTe& ConfiguracoesCTe() const { return m_cte.Configuracoes(); }
    // Whether this run's service is of layout 4.00 or later (its version as the address table gave it,
    // else the configured layout): its answers are all of carried schemas.
    bool LeiauteDoServico400() const {
        const double v = VersaoServico.toDouble();
        return v > 0 ? v >= 4.0 : SemCabecalho();
    }
    // Layout 4.00 and later send no SOAP header.
    bool SemCabecalho() const { return ConfiguracoesCTe().Geral().VersaoDF() > TVersaoCTe::ve300; }
    // The header element by layout: none from 4.00 on, "cteCabecMsg" before.
    void DefinirCabecalhoPorVersao() {
        ElementoCabecalho = SemCabecalho() ? QString() : QStringLiteral("cteCabecMsg");
    }
    void InicializarServico() override;
    void DefinirURL() override;
    void FinalizarServico() override;
    QString GerarVersaoDadosSoap() override;

    // The envelope prefix of the services that take it by state: "soap" for Mato Grosso (code 51),
    // "soap12" elsewhere; the namespace is SOAP 1.2 either way.
    QString PrefixoSoapDoEstado() const;
    // An envelope without header, the xsi/xsd declarations and `prefixo` bound to SOAP 1.2, whose body
    // holds `elementoCorpo` (xmlns = Servico) around DadosMsg.
    void DefinirEnvelopeSemCabecalho(const QString& elementoCorpo, const QString& prefixo);

    // A DadosMsg longer than the limit is reported through LancarErro with its size in Kbytes.
    void ConferirTamanhoDadosMsg();

    // A service version as the address table and the versaoDados header write it: two decimals.
    static QString VersaoTexto(double versao);

  private:
    TMcCTe& m_cte;
};

} // namespace cte
