#include "mdfe/services/eventos/McMDFeEventoClass.h"

#include "dfe/conversao/mcnConversao.h"
#include "dfe/eventos/McDFeEventoEscrita.h"
#include "dfe/eventos/McDFeEventos.h"

#include <exception>

namespace mdfe {

int TInfEvento::ObterCOrgao() const {
    return dfe::eventos::COrgaoDoEvento(cOrgao, chMDFe);
}

QString TInfEvento::ObterDescEvento() const {
    return DescricaoEventoMDFe(tpEvento);
}

QString TInfEvento::ObterTipoEventoTexto() const {
    try {
        return TpEventoToStr(tpEvento);
    } catch (const std::exception&) {
        return {};
    }
}

const char* GrupoEventoMDFe(TMcTipoEvento tipo) {
    using E = TMcTipoEvento;
    switch (tipo) {
    case E::teCancelamento:
        return "evCancMDFe";
    case E::teEncerramento:
        return "evEncMDFe";
    case E::teInclusaoCondutor:
        return "evIncCondutorMDFe";
    case E::teInclusaoDFe:
        return "evIncDFeMDFe";
    case E::tePagamentoOperacao:
        return "evPagtoOperMDFe";
    case E::teAlteracaoPagtoServMDFe:
        return "evAlteracaoPagtoServMDFe";
    case E::teConfirmaServMDFe:
        return "evConfirmaServMDFe";
    default:
        return nullptr;
    }
}

QString DescricaoEventoMDFe(TMcTipoEvento tipo) {
    using E = TMcTipoEvento;
    switch (tipo) {
    case E::teInclusaoDFe:
        return QStringLiteral("Inclusao DF-e");
    case E::tePagamentoOperacao:
        return QStringLiteral("Pagamento Operacao MDF-e");
    case E::teEncerramentoFisco:
        return QStringLiteral("Encerramento Fisco");
    case E::teConfirmaServMDFe:
        return QStringLiteral("Confirmacao Servico Transporte");
    case E::teAlteracaoPagtoServMDFe:
        return QStringLiteral("Alteracao Pagamento Servico MDFe");
    default:
        return dfe::eventos::DescricaoEventoTransporte(tipo);
    }
}

} // namespace mdfe
