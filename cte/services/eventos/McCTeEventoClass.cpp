#include "cte/services/eventos/McCTeEventoClass.h"

#include "dfe/conversao/mcnConversao.h"
#include "dfe/eventos/McDFeEventoEscrita.h"
#include "dfe/eventos/McDFeEventos.h"

namespace cte {

const QString kCondUsoCCeCTe = QStringLiteral(
    "A Carta de Correcao e disciplinada pelo Art. 58-B do CONVENIO/SINIEF 06/89: Fica permitida a utilizacao "
    "de carta de correcao, para regularizacao de erro ocorrido na emissao de documentos fiscais relativos a "
    "prestacao de servico de transporte, desde que o erro nao esteja relacionado com: I - as variaveis que "
    "determinam o valor do imposto tais como: base de calculo, aliquota, diferenca de preco, quantidade, "
    "valor da prestacao;II - a correcao de dados cadastrais que implique mudanca do emitente, tomador, "
    "remetente ou do destinatario;III - a data de emissao ou de saida.");

void TDetEvento::SetxCondUso(const QString& /*valor*/) {
    m_xCondUso = kCondUsoCCeCTe;
}

int TInfEvento::ObterCOrgao() const {
    return dfe::eventos::COrgaoDoEvento(cOrgao, chCTe);
}

QString TInfEvento::ObterDescEvento() const {
    return DescricaoEventoCTe(tpEvento);
}

QString TInfEvento::ObterTipoEventoTexto() const {
    try {
        return TpEventoToStr(tpEvento);
    } catch (const std::exception&) {
        return {};
    }
}

const char* GrupoEventoCTe(TMcTipoEvento tipo, bool escrito) {
    using E = TMcTipoEvento;
    switch (tipo) {
    case E::teCCe:
        return "evCCeCTe";
    case E::teCancelamento:
        return "evCancCTe";
    case E::teEPEC:
        return "evEPECCTe";
    case E::teMultiModal:
        return "evRegMultimodal";
    case E::tePrestDesacordo:
        return "evPrestDesacordo";
    case E::teGTV:
        return "evGTV";
    case E::teComprEntrega:
        return "evCECTe";
    case E::teCancComprEntrega:
        return "evCancCECTe";
    case E::teCancPrestDesacordo:
        return "evCancPrestDesacordo";
    case E::teInsucessoEntregaCTe:
        return "evIECTe";
    case E::teCancInsucessoEntregaCTe:
        return "evCancIECTe";
    case E::teRegistroPassagem:
        return escrito ? nullptr : "evCTeRegPassagem";
    case E::teMDFeAutorizado2:
        return escrito ? nullptr : "evCTeAutorizadoMDFe";
    case E::teRegistroPassagemMDFe:
        return escrito ? nullptr : "evCTeRegPassagemAutoMDFe";
    default:
        return nullptr;
    }
}

QString DescricaoEventoCTe(TMcTipoEvento tipo) {
    using E = TMcTipoEvento;
    switch (tipo) {
    case E::teManifDestDesconhecimento:
        return QStringLiteral("Desconhecimento da Operacao");
    case E::tePrestDesacordo:
        return QStringLiteral("Prestacao do Servico em Desacordo");
    case E::teGTV:
        return QStringLiteral("Informacoes da GTV");
    case E::teAutCteComplementar:
        return QStringLiteral("Autorizado CTe Complemetnar");
    case E::teCancCteComplementar:
        return QStringLiteral("Cancelado CTe Complementar");
    case E::teCTeSubstituicao:
        return QStringLiteral("CTe de Substituicao");
    case E::teCTeAnulacao:
        return QStringLiteral("CTe de Anulacao");
    case E::teLiberacaoEPEC:
        return QStringLiteral("Liberacao de EPEC");
    case E::teLiberacaoPrazoCanc:
        return QStringLiteral("Liberacao Prazo Cancelamento");
    case E::teAutorizadoRedespacho:
        return QStringLiteral("Autorizado Redespacho");
    case E::teautorizadoRedespIntermed:
        return QStringLiteral("Autorizado Redespacho Intermediario");
    case E::teAutorizadoSubcontratacao:
        return QStringLiteral("Autorizado Subcontratacao");
    case E::teautorizadoServMultimodal:
        return QStringLiteral("Autorizado Servico Vinculado Multimodal");
    case E::teComprEntrega:
        return QStringLiteral("Comprovante de Entrega do CT-e");
    case E::teCancComprEntrega:
        return QStringLiteral("Cancelamento do Comprovante de Entrega do CT-e");
    case E::teCancPrestDesacordo:
        return QStringLiteral("Cancelamento Prestacao do Servico em Desacordo");
    case E::teInsucessoEntregaCTe:
        return QStringLiteral("Insucesso na Entrega do CT-e");
    case E::teCancInsucessoEntregaCTe:
        return QStringLiteral("Cancelamento do Insucesso de Entrega do CT-e");
    default:
        return dfe::eventos::DescricaoEventoTransporte(tipo);
    }
}

} // namespace cte
