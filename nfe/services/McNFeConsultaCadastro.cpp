/*
 * Adapts the shared register lookup to the NF-e: it settles which state is asked, finds the
 * address and SOAP names for that state, and names the result elements an answer may come in.
 * DefinirURL has to run before DefinirServicoEAction, which from layout 4.00 on only fills in the
 * names the lookup left empty. UF is shared state: DefinirURL normalises it and CorpoMT reads it
 * to choose the body form.
 */
#include "nfe/services/McNFeConsultaCadastro.h"

#include "dfe/integrador/McIntegrador.h"
#include "platform/core/Texto.h"

namespace nfe {

TNFeConsultaCadastro::TNFeConsultaCadastro(TMcNFe& owner) : TDFeConsultaCadastro<TNFeWebService>(owner) {}

TNFeConsultaCadastro::~TNFeConsultaCadastro() = default;

// Layout has to be set here because DefinirURL turns it into the service name it looks up.
void TNFeConsultaCadastro::Clear() {
    TDFeConsultaCadastro<TNFeWebService>::Clear();
    Status = TStatusNFe::stNFeCadastro;
    Layout = TLayOut::LayNfeCadastro;
}

// The comparison is strict, so 3.10 itself keeps the common body and 4.00 with "mt" or "MT" takes
// the special one.
bool TNFeConsultaCadastro::CorpoMT() const {
    return VersaoDFToDouble(ConfiguracoesNFe().Geral().VersaoDF()) > 3.10 && UF.toUpper() == u"MT";
}

QStringList TNFeConsultaCadastro::ElementosResultado() const {
    return {QStringLiteral("consultaCadastroResult"), QStringLiteral("consultaCadastro2Result"),
            QStringLiteral("nfeResultMsg"), QStringLiteral("consultaCadastro4Result")};
}

void TNFeConsultaCadastro::DefinirURL() {
    // Emptied first, so that nothing from an earlier query to another state can pass for a
    // configured value in DefinirServicoEAction.
    VersaoServico.clear();
    URL.clear();
    Servico.clear();
    SoapAction.clear();
    TConfiguracoesNFe& c = ConfiguracoesNFe();
    // A UF set by the caller wins; the configured one only fills a blank.
    if (UF.isEmpty())
        UF = c.WebServices().UF();
    // The layout takes the abbreviation in capitals; "mt" typed would be refused.
    UF = MaiusculasAscii(UF.trimmed());
    double versao = VersaoDFToDouble(c.Geral().VersaoDF());
    NFe().ObterServicoDoIni(NFe().ObterNomeModelo(), UF, c.WebServices().Ambiente(), LayOutToServico(Layout),
                            versao, URL, Servico, SoapAction);
    VersaoServico = QString::number(versao, 'f', 2);
}

void TNFeConsultaCadastro::DefinirServicoEAction() {
    // Below 4.00 the fixed name replaces whatever the lookup found, and the action equals the
    // service.
    if (ConfiguracoesNFe().Geral().VersaoDF() < TpcnVersaoDF::ve400) {
        Servico = ObterUrlWsdl() + QStringLiteral("CadConsultaCadastro2");
        SoapAction = Servico;
        return;
    }
    if (Servico.isEmpty())
        Servico = ObterUrlWsdl() + QStringLiteral("CadConsultaCadastro4");
    // Built from Servico, so it must come after Servico has its final value.
    if (SoapAction.isEmpty())
        SoapAction = Servico + QStringLiteral("/consultaCadastro");
}

void TNFeConsultaCadastro::DefinirDadosIntegrador() {
    TNFeWebService::DefinirDadosIntegrador();
    if (TMcIntegrador* integrador = NFe().Integrador()) {
        integrador->SetParametro(QStringLiteral("versaoDados"),
                                 VersaoDFToStr(ConfiguracoesNFe().Geral().VersaoDF()));
        integrador->SetNomeMetodo(QStringLiteral("CadConsultaCadastro2Soap12"),
                                  ConfiguracoesNFe().WebServices().Ambiente() ==
                                      TMcTipoAmbiente::taHomologacao);
    }
}

} // namespace nfe
