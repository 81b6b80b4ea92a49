/*
 * Consults a state's taxpayer register through the NF-e register service, giving the shared
 * mechanism the address, names and envelope this service needs. DefinirURL empties Servico and
 * SoapAction before the address lookup, and DefinirServicoEAction then fills what is still empty,
 * so the two must run in that order.
 */
#include "cte/services/McCTeConsultaCadastro.h"

#include "dfe/integrador/McIntegrador.h"

namespace cte {

TCTeConsultaCadastro::TCTeConsultaCadastro(TMcCTe& owner) : TDFeConsultaCadastro<TCTeWebService>(owner) {
    TCTeConsultaCadastro::Clear();
}

TCTeConsultaCadastro::~TCTeConsultaCadastro() = default;

void TCTeConsultaCadastro::Clear() {
    TDFeConsultaCadastro<TCTeWebService>::Clear();
    Status = TStatusCTe::stcCadastro;
    Layout = TLayOutCTe::LayCTeCadastro;
}

bool TCTeConsultaCadastro::CorpoMT() const {
    // Compared trimmed and in capitals, so " mt " counts as MT.
    return ConfiguracoesCTe().Geral().VersaoDF() >= TVersaoCTe::ve300 && UF.trimmed().toUpper() == u"MT";
}

QStringList TCTeConsultaCadastro::ElementosResultado() const {
    return {QStringLiteral("consultaCadastro2Result"), QStringLiteral("nfeResultMsg"),
            QStringLiteral("consultaCadastro4Result")};
}

void TCTeConsultaCadastro::DefinirURL() {
    DefinirCabecalhoPorVersao();
    VersaoServico.clear();
    URL.clear();
    // The table's section may name the namespace and action; otherwise the defaults apply.
    Servico.clear();
    SoapAction.clear();
    const TConfiguracoesCTe& c = ConfiguracoesCTe();
    if (UF.isEmpty())
        UF = c.WebServices().UF();
    double versao = VersaoCTeToDbl(c.Geral().VersaoDF());
    CTe().ObterServicoDoIni(CTe().ObterNomeModelo(), UF, c.WebServices().Ambiente(),
                            LayOutCTeToServico(TLayOutCTe::LayCTeCadastro), versao, URL, Servico, SoapAction);
    // Taken from the local version after the lookup, not before it.
    VersaoServico = VersaoTexto(versao);
}

void TCTeConsultaCadastro::DefinirServicoEAction() {
    const QString wsdl = QString::fromLatin1(kConsCadNamespace) + QStringLiteral("/wsdl/");
    if (ConfiguracoesCTe().Geral().VersaoDF() >= TVersaoCTe::ve300) {
        // The action's default is built on Servico, so a namespace from the table carries over
        // into it.
        if (Servico.isEmpty())
            Servico = wsdl + QStringLiteral("CadConsultaCadastro4");
        if (SoapAction.isEmpty())
            SoapAction = Servico + QStringLiteral("/consultaCadastro");
        return;
    }
    // Below 3.00 both values are overwritten, whatever the table gave, and the action is the
    // service itself.
    Servico = wsdl + QStringLiteral("CadConsultaCadastro2");
    SoapAction = Servico;
}

void TCTeConsultaCadastro::DefinirDadosIntegrador() {
    TCTeWebService::DefinirDadosIntegrador();
    // Without an integrator the base step alone applies.
    if (TMcIntegrador* integrador = CTe().Integrador()) {
        integrador->SetParametro(QStringLiteral("versaoDados"),
                                 VersaoCTeToStr(ConfiguracoesCTe().Geral().VersaoDF()));
        integrador->SetNomeMetodo(QStringLiteral("CadConsultaCadastro2Soap12"),
                                  ConfiguracoesCTe().WebServices().AmbienteCodigo() == 2);
    }
}

void TCTeConsultaCadastro::DefinirEnvelopeSoap() {
    DefinirEnvelopeSemCabecalho(QStringLiteral("nfeDadosMsg"), QStringLiteral("soap12"));
}

} // namespace cte
