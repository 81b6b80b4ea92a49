#pragma once
// The vocabulary of the CT-e stack (CT-e, CT-e OS, GTV-e and simplified CT-e): its enumerations, the code
// each value takes in the XML, the texts printed on the DACTE, the service and schema names that tie each
// web-service layout to the service table and to the XSD files, and the CT-e event codes.
//
// Two styles of conversion live side by side. The matching pairs (XxxToStr / StrToXxx) never raise: a
// code no entry holds gives the enumeration's first value with `ok` false (letter case ignored, the last
// matching entry wins). The two duct pairs match exactly and raise EMcException on a foreign text.
#include "dfe/conversao/McDFeConversao.h"

#include <QString>

#include <cstdint>

namespace cte {

// The CT-e family's XML namespace.
inline constexpr const char* kCTeNamespace = "http://www.portalfiscal.inf.br/cte";

// Paper size of the DACTE (no XML code).
enum class TpcnTamanhoPapel : uint8_t { tpA4, tpA4_2vias, tpA5 };
enum class TpcteModeloNF : uint8_t { moNF011AAvulsa, moNFProdutor };
enum class TVersaoCTe : uint8_t { ve200, ve300, ve400 };
enum class TSchemaCTe : uint8_t {
    schErro,
    schCTe,
    schCTeOS,
    schGTVe,
    schcancCTe,
    schInutCTe,
    schEventoCTe,
    schCTeSimp,
    schconsReciCTe,
    schconsSitCTe,
    schconsStatServCTe,
    schconsCad,
    schcteModalAereo,
    schcteModalAquaviario,
    schcteModalDutoviario,
    schcteModalFerroviario,
    schcteModalRodoviario,
    schcteMultiModal,
    schevEPECCTe,
    schevCancCTe,
    schevRegMultimodal,
    schevCCeCTe,
    schdistDFeInt,
    schcteModalRodoviarioOS,
    schevPrestDesacordo,
    schevGTV,
    schevCECTe,
    schevCancCECTe,
    schevCancPrestDesacordo,
    schevIECTe,
    schevCancIECTe
};
inline constexpr int TSchemaCTeCount = 31;
enum class TLayOutCTe : uint8_t {
    LayCTeRecepcao,
    LayCTeRetRecepcao,
    LayCTeCancelamento,
    LayCTeInutilizacao,
    LayCTeConsulta,
    LayCTeStatusServico,
    LayCTeCadastro,
    LayCTeEvento,
    LayCTeEventoAN,
    LayCTeDistDFeInt,
    LayCTeRecepcaoOS,
    LayCTeRecepcaoSinc,
    LayCTeRecepcaoGTVe,
    LayCTeURLQRCode,
    LayURLConsultaCTe,
    LayCTeRecepcaoSimp
};
inline constexpr int TLayOutCTeCount = 16;
enum class TModeloCTe : uint8_t { moCTe, moGTVe, moCTeOS, moCTeSimp };
inline constexpr int TModeloCTeCount = 4;
enum class TpcteFormaPagamento : uint8_t { fpPago, fpAPagar, fpOutros };
enum class TpcteTipoCTe : uint8_t {
    tcNormal,
    tcComplemento,
    tcAnulacao,
    tcSubstituto,
    tcGTVe,
    tcCTeSimp,
    tcSubstCTeSimpl
};
enum class TpcteTipoServico : uint8_t {
    tsNormal,
    tsSubcontratacao,
    tsRedespacho,
    tsIntermediario,
    tsMultimodal,
    tsTranspPessoas,
    tsTranspValores,
    tsExcessoBagagem,
    tsGTV
};
enum class TpcteRetira : uint8_t { rtSim, rtNao };
enum class TpcteTomador : uint8_t { tmRemetente, tmExpedidor, tmRecebedor, tmDestinatario, tmOutros };
enum class TpcteLotacao : uint8_t { ltNao, ltSim };
enum class TpcteDirecao : uint8_t { drNorte, drLeste, drSul, drOeste };
enum class TpcteTipoTrafego : uint8_t { ttProprio, ttMutuo, ttRodoferroviario, ttRodoviario };
enum class TpcteTipoDataPeriodo : uint8_t {
    tdSemData,
    tdNaData,
    tdAteData,
    tdApartirData,
    tdNoPeriodo,
    tdNaoInformado
};
enum class TpcteTipoHorarioIntervalo : uint8_t {
    thSemHorario,
    thNoHorario,
    thAteHorario,
    thApartirHorario,
    thNoIntervalo,
    thNaoInformado
};
enum class TpcteTipoDocumento : uint8_t { tdDeclaracao, tdDutoviario, tdCFeSAT, tdNFCe, tdOutros };
enum class TpcteTipoDocumentoAnterior : uint8_t {
    daCTRC,
    daCTAC,
    daACT,
    daNF7,
    daNF27,
    daCAN,
    daCTMC,
    daATRE,
    daDTA,
    daCAI,
    daCCPI,
    daCA,
    daTIF,
    daBL,
    daOutros
};
// Codes "0" to "5" in order; nothing converts them.
enum class TpcteRspPagPedagio : uint8_t {
    rpEmitente,
    rpRemetente,
    rpExpedidor,
    rpRecebedor,
    rpDestinatario,
    rpTomadorServico
};
// Codes "1" to "3" in order; nothing converts them.
enum class TpcteTipoDispositivo : uint8_t { tdCartaoMagnetico, tdTAG, tdTicket };
enum class TpcteTipoPropriedade : uint8_t { tpProprio, tpTerceiro };
enum class TpcteTrafegoMutuo : uint8_t { tmOrigem, tmDestino };
enum class TpcnindNegociavel : uint8_t { inNaoNegociavel, inNegociavel };
enum class TpcteTipoVeiculo : uint8_t { tvTracao, tvReboque };
enum class TpcteRspSeg : uint8_t {
    rsRemetente,
    rsExpedidor,
    rsRecebedor,
    rsDestinatario,
    rsEmitenteCTe,
    rsTomadorServico
};
enum class TEspecie : uint8_t { teNumerario, teCheque, teMoeda, teOutros };
enum class TpInfManu : uint8_t {
    imCEEAV,
    imAPCDEA,
    imSAC,
    imAPDENR,
    imAPQI,
    imGSR,
    imNR,
    imAPCC,
    imAAGA,
    imPI965,
    imPI966,
    imPI967,
    imPI968,
    imPI969,
    imPI970,
    imOUTRO
};
enum class TpUniMed : uint8_t { umKG, umKGG, umLitros, umTI, umUnidades };
enum class TtpFretamento : uint8_t { tfNenhum, tfEventual, tpContinuo };
enum class TtpComp : uint8_t { tcCustodia, tcEmbarque, tcTempodeespera, tcMalote, tcAdValorem, tcOutros };
enum class TtpNumerario : uint8_t { tnNacional, tnEstrangeiro };
enum class TCRT : uint8_t {
    crtNenhum,
    crtSimplesNacional,
    crtSimplesExcessoReceita,
    crtRegimeNormal,
    crtSimplesNacionalMEI
};
// The delivery-failure reason (the NF-e has a namesake of its own).
enum class TtpMotivo : uint8_t { tmNaoEncontrado, tmRecusa, tmInexistente, tmOutro };
enum class TtpPrest : uint8_t { tpTotal, tpParcial };
enum class TclassDuto : uint8_t { tcdNenhum, tcdGasoduto, tcdMineroduto, tcdOleoduto };
enum class TtpContratacao : uint8_t { tcNenhum, tcPontaPonto, tcCapacidadeEntrada, tcCapacidadeSaida };

// ---- matching pairs ----
QString ModeloNFToStr(TpcteModeloNF v);
TpcteModeloNF StrToModeloNF(bool& ok, const QString& s);
QString VersaoCTeToStr(TVersaoCTe v);
TVersaoCTe StrToVersaoCTe(bool& ok, const QString& s);
// moCTe and moCTeSimp both write "57"; "57" reads as moCTe.
QString ModeloCTeToStr(TModeloCTe v);
TModeloCTe StrToModeloCTe(bool& ok, const QString& s);
QString FormaPagamentoToStr(TpcteFormaPagamento v);
QString TpCTeToStr(TpcteTipoCTe v);
TpcteTipoCTe StrToTpCTe(bool& ok, const QString& s);
QString TpServToStr(TpcteTipoServico v);
TpcteTipoServico StrToTpServ(bool& ok, const QString& s);
QString RetiraToStr(TpcteRetira v);
TpcteRetira StrToRetira(bool& ok, const QString& s);
QString TpTomadorToStr(TpcteTomador v);
TpcteTomador StrToTpTomador(bool& ok, const QString& s);
QString LotacaoToStr(TpcteLotacao v);
TpcteLotacao StrToLotacao(bool& ok, const QString& s);
QString DirecaoToStr(TpcteDirecao v);
TpcteDirecao StrToDirecao(bool& ok, const QString& s);
QString TpTrafegoToStr(TpcteTipoTrafego v);
TpcteTipoTrafego StrToTpTrafego(bool& ok, const QString& s);
QString TpDataPeriodoToStr(TpcteTipoDataPeriodo v);
TpcteTipoDataPeriodo StrToTpDataPeriodo(bool& ok, const QString& s);
QString TpHorarioIntervaloToStr(TpcteTipoHorarioIntervalo v);
TpcteTipoHorarioIntervalo StrToTpHorarioIntervalo(bool& ok, const QString& s);
QString TpDocumentoToStr(TpcteTipoDocumento v);
TpcteTipoDocumento StrToTpDocumento(bool& ok, const QString& s);
QString TpDocumentoAnteriorToStr(TpcteTipoDocumentoAnterior v);
TpcteTipoDocumentoAnterior StrToTpDocumentoAnterior(bool& ok, const QString& s);
QString TpPropriedadeToStr(TpcteTipoPropriedade v);
TpcteTipoPropriedade StrToTpPropriedade(bool& ok, const QString& s);
QString TrafegoMutuoToStr(TpcteTrafegoMutuo v);
TpcteTrafegoMutuo StrToTrafegoMutuo(bool& ok, const QString& s);
QString IndNegociavelToStr(TpcnindNegociavel v);
TpcnindNegociavel StrToIndNegociavel(bool& ok, const QString& s);
QString TpVeiculoToStr(TpcteTipoVeiculo v);
TpcteTipoVeiculo StrToTpVeiculo(bool& ok, const QString& s);
QString RspSegToStr(TpcteRspSeg v);
TpcteRspSeg StrToRspSeg(bool& ok, const QString& s);
QString EspecieToStr(TEspecie v);
TEspecie StrToEspecie(bool& ok, const QString& s);
// The writer's codes: "1".."9" for imCEEAV..imAAGA, "99" for imOUTRO, none for imPI965..imPI970.
QString TpInfManuToStr(TpInfManu v);
// The reader's codes: "01".."15" for imCEEAV..imPI970, "99" for imOUTRO.
TpInfManu StrToTpInfManu(bool& ok, const QString& s);
// The same two-digit codes the other way: what the air schema takes, so the XML writer writes them.
QString TpInfManuToStrXml(TpInfManu v);
QString UniMedToStr(TpUniMed v);
TpUniMed StrToUniMed(bool& ok, const QString& s);
QString TpFretamentoToStr(TtpFretamento v);
TtpFretamento StrToTpFretamento(bool& ok, const QString& s);
QString TpCompToStr(TtpComp v);
TtpComp StrToTpComp(bool& ok, const QString& s);
QString TpNumerarioToStr(TtpNumerario v);
TtpNumerario StrToTpNumerario(bool& ok, const QString& s);
QString CRTCTeToStr(TCRT v);
TCRT StrToCRTCTe(bool& ok, const QString& s);
QString TpMotivoCTeToStr(TtpMotivo v);
TtpMotivo StrToTpMotivoCTe(bool& ok, const QString& s);
QString TpPrestToStr(TtpPrest v);
TtpPrest StrToTpPrest(bool& ok, const QString& s);
// Service name of a layout in the service table; empty for the two URL layouts.
QString LayOutCTeToServico(TLayOutCTe v);
// No match: LayCTeRecepcao with `ok` false.
TLayOutCTe ServicoToLayOutCTe(bool& ok, const QString& s);
// CT-e event codes onto the shared event types; no match: teNaoMapeado with `ok` false.
TMcTipoEvento StrToTpEventoCTe(bool& ok, const QString& s);

// ---- exact pairs of the duct modal ----
QString classDutoToString(TclassDuto v);
// Raises EMcException "Valor string inválido para TclassDuto: <text>".
TclassDuto StringToclassDuto(const QString& s);
QString tpContratacaoToString(TtpContratacao v);
// Raises EMcException "Valor string inválido para TtpContratacao: <text>".
TtpContratacao StringTotpContratacao(const QString& s);

// ---- DACTE texts ----
QString TpcteTipoCTeToTexto(TpcteTipoCTe v);
QString TpcteFormaPagamentoToTexto(TpcteFormaPagamento v);
QString TpcteTipoServicoToTexto(TpcteTipoServico v);
QString TpcteTomadorToTexto(TpcteTomador v);
QString TpcteRspSegToTexto(TpcteRspSeg v);
QString TtpMotivoToTexto(TtpMotivo v);

// ---- versions, models and schemas ----
// 2.0, 3.0 and 4.0 exactly; anything else ve200 with `ok` false.
TVersaoCTe DblToVersaoCTe(bool& ok, double d);
double VersaoCTeToDbl(TVersaoCTe v);
// versaoModal of infModal: the document's version for every modal; empty outside the modals.
QString VersaoModalCTeToStr(TVersaoCTe versao, TModal modal);
// Document name of a model: "CTe", "GTVe", "CTeOS", "CTeSimp" (the service table's model name).
QString ModeloCTeToPrefixo(TModeloCTe v);
// The document name of an access key's model digits; any other model counts as the CT-e.
QString PrefixoDaChaveCTe(const QString& chave);
// Numeric model code: 57, 64, 67, 57.
int ModeloCTeToCodigo(TModeloCTe v);
// The schema of the request the layout's service receives (schErro for the URL layouts).
TSchemaCTe LayOutCTeToSchema(TLayOutCTe v);
// The schema's name without "sch" ("consStatServCTe"); the XSD file name is built from it.
QString SchemaCTeToStr(TSchemaCTe v);
// The schema of the detail group of an event type (schevCancCTe for a cancellation); schErro for a
// type that has none.
TSchemaCTe SchemaDoDetalheEvento(TMcTipoEvento tipo);

// Puts StrToTpEventoCTe in the shared event-converter registry under "CTe"; idempotent. Done once when
// the program starts, so the shared readers know the CT-e codes before any answer or stored event.
void RegistrarConversaoEventoCTe();

} // namespace cte
