/*
 * Gives NF-e and NFC-e code closed sets of values to use in place of the text codes of the XML,
 * and the functions that cross between the two. Input goes through the StrTo and StringTo
 * functions, output through ToStr and ToString, and the DANFE takes its wording from the
 * ToDescricao group. For a service call, a TLayOut leads to a service name and to a schema. An
 * enumerator's ordinal is its place in the list and often differs from the digits in its name, so
 * values cross through the converters, not through casts.
 */
#pragma once
// Enumerations that only the NF-e and NFC-e use, with their codes in layout 4.00 and its technical
// notes, the converters between values and codes, the printable texts of the DANFE, and the service
// layouts, schemas, layout versions and models of the NF-e web services.
#include "dfe/conversao/mcnConversao.h"

#include <QString>
#include <cstdint>

namespace nfe {

// ---- document fields ----

enum class TpcnIndicadorPagamento : uint8_t { ipVista, ipPrazo, ipOutras, ipNenhum };
// There is no member for "not given": a value-initialised field has ordinal 0 and so already reads
// as fnNormal.
enum class TpcnFinalidadeNFe : uint8_t {
    fnNormal,
    fnComplementar,
    fnAjuste,
    fnDevolucao,
    fnCredito,
    fnDebito
};
enum class TpcnTipoOperacao : uint8_t { toVendaConcessionaria, toFaturamentoDireto, toVendaDireta, toOutros };
enum class TpcnCondicaoVeiculo : uint8_t { cvAcabado, cvInacabado, cvSemiAcabado };
enum class TpcnTipoArma : uint8_t { taUsoPermitido, taUsoRestrito };
// ieNenhum comes last, so a value-initialised field holds ieRelevante; a field that must start as
// not given has to be set to ieNenhum explicitly.
enum class TpcnIndEscala : uint8_t { ieRelevante, ieNaoRelevante, ieNenhum };
enum class TpcnModalidadeFrete : uint8_t {
    mfContaEmitente,
    mfContaDestinatario,
    mfContaTerceiros,
    mfProprioRemetente,
    mfProprioDestinatario,
    mfSemFrete
};
// The "not given" choice has ordinal 2 here, while ordinal 0 is the real answer taNaoPermite, so
// zeroed memory does not mean an absent field.
enum class TAutorizacao : uint8_t { taNaoPermite, taPermite, taNaoInformar };
enum class TindIntermed : uint8_t { iiSemOperacao, iiOperacaoSemIntermediador, iiOperacaoComIntermediador };
// Here the empty choice is ordinal 0, the reverse of TAutorizacao, whose enumerators share the
// "ta" prefix; the scoped enums keep the two from being mixed.
enum class TtpAto : uint8_t {
    taNenhum,
    taTermoAcordo,
    taRegimeEspecial,
    taAutorizacaoEspecifica,
    taAjusteSNIEF,
    taConvenioICMS
};
enum class TindImport : uint8_t { iiNacional, iiImportado };
enum class TmotRedAdRem : uint8_t { motTranspColetivo, motOutros };
enum class TtpMotivo : uint8_t { tmNaoEncontrado, tmRecusa, tmInexistente, tmOutro };
// tpGuiaToString finds its code by this ordinal, so a new member needs a table entry at the same
// position, and one inserted in the middle shifts those after it. The same holds for TtpNFDebito,
// TtpNFCredito and TTpCredPresIBSZFM.
enum class TtpGuia : uint8_t { tpgNenhum, tpgGTA, tpgTTA, tpgDTA, tpgATV, tpgPTV, tpgGTV, tpgGuiaFlorestal };
enum class TtpNFDebito : uint8_t {
    tdNenhum,
    tdTransferenciaCreditoCooperativa,
    tdAnulacao,
    tdDebitosNaoProcessadas,
    tdMultaJuros,
    tdTransferenciaCreditoSucessao,
    tdPagamentoAntecipado,
    tdPerdaEmEstoque,
    tdDesenquadramentodoSN
};
enum class TtpNFCredito : uint8_t {
    tcNenhum,
    tcMultaJuros,
    tcApropriacaoCreditoPresumido,
    tcRetorno,
    tcReducaoValores,
    tcTransferenciaCreditoSucessao
};
enum class TTpCredPresIBSZFM : uint8_t {
    tcpNenhum,
    tcpSemCredito,
    tcpBensConsumoFinal,
    tcpBensCapital,
    tcpBensIntermediarios,
    tcpBensInformaticaOutros
};
// cstisNenhum takes ordinal 0, so cstis000 is 1 and cstis600 is 7. CSTISCodigo is the one way
// declared here to get the code, and nothing here reads it back.
enum class TCSTIS : uint8_t {
    cstisNenhum,
    cstis000,
    cstis100,
    cstis200,
    cstis300,
    cstis400,
    cstis500,
    cstis600
};

// The "Vazio" members that stand apart from the ordinal run keep the ordinal 255.
enum class TpcnModBC : uint8_t { modBC0, modBC1, modBC2, modBC3, modBCVazio };
// The ordinals run from 0 to 6 and then jump to 255, the largest uint8_t, so modBCSTVazio must not
// be used as an index. TpcnModBC just above differs: its modBCVazio follows on and has ordinal 4.
enum class TpcnModBCST : uint8_t {
    modBCST0,
    modBCST1,
    modBCST2,
    modBCST3,
    modBCST4,
    modBCST5,
    modBCST6,
    modBCSTVazio = 255
};
// Ordinals lag the number in the name by one up to motDesICMS12, which is 11; then the gaps close
// up, with motDesICMS16 at 12 and motDesICMS90 at 13.
enum class TpcnMotDesICMS : uint8_t {
    motDesICMS1,
    motDesICMS2,
    motDesICMS3,
    motDesICMS4,
    motDesICMS5,
    motDesICMS6,
    motDesICMS7,
    motDesICMS8,
    motDesICMS9,
    motDesICMS10,
    motDesICMS11,
    motDesICMS12,
    motDesICMS16,
    motDesICMS90,
    motDesICMSVazio = 255
};
// The order is not numeric: cstIPI99 is ordinal 3 and cstIPI01 is ordinal 4. Comparing two values
// with < therefore says nothing about their codes.
enum class TpcnCSTIPI : uint8_t {
    cstIPI00,
    cstIPI49,
    cstIPI50,
    cstIPI99,
    cstIPI01,
    cstIPI02,
    cstIPI03,
    cstIPI04,
    cstIPI05,
    cstIPI51,
    cstIPI52,
    cstIPI53,
    cstIPI54,
    cstIPI55
};
// The name skips from 4 to 9 but the ordinal does not: indProc9 is 5.
enum class TpcnIndProc : uint8_t { indProc0, indProc1, indProc2, indProc3, indProc4, indProc9 };
// Ordinals are one below the number in the name, so crt3, the value StrToCRT gives for an empty
// text, is 2.
enum class TpcnCRT : uint8_t { crt1, crt2, crt3, crt4 };
// The two are declared in reverse: indTot1 has ordinal 0 and indTot0 has ordinal 1. A cast to or
// from int would swap them, and a value-initialised field means indTot1.
enum class TpcnIndTot : uint8_t { indTot1, indTot0 };
enum class TpcnModECF : uint8_t { modECFVazio, modECF2B, modECF2C, modECF2D };
enum class TpcnCSitTrib : uint8_t { cSitTribVazio, cSitTribN, cSitTribR, cSitTribS, cSitTribI };
enum class TpcnIdDest : uint8_t { idDest1, idDest2, idDest3 };
enum class TpcnIndFinal : uint8_t { indFinal0, indFinal1 };
// Name and ordinal agree from indPres0 to indPres5, but indPres9 is ordinal 6.
enum class TpcnIndPres : uint8_t { indPres0, indPres1, indPres2, indPres3, indPres4, indPres5, indPres9 };
// The last four members stand out of numeric order: tPag99 is ordinal 17, and tPag20, tPag21,
// tPag22 and tPag91 follow as 18 to 21. Sorting or range checks on the ordinal do not follow the
// payment codes.
enum class TpcnTPag : uint8_t {
    tPag01,
    tPag02,
    tPag03,
    tPag04,
    tPag05,
    tPag10,
    tPag11,
    tPag12,
    tPag13,
    tPag14,
    tPag15,
    tPag16,
    tPag17,
    tPag18,
    tPag19,
    tPag90,
    tPag98,
    tPag99,
    tPag20,
    tPag21,
    tPag22,
    tPag91
};
// tBand01 is ordinal 0, tBand27 is 26 and tBand99 is 27; tBandVazio sits apart at 255, so a loop
// over the ordinals has to stop at tBand99.
enum class TpcnTBand : uint8_t {
    tBand01,
    tBand02,
    tBand03,
    tBand04,
    tBand05,
    tBand06,
    tBand07,
    tBand08,
    tBand09,
    tBand10,
    tBand11,
    tBand12,
    tBand13,
    tBand14,
    tBand15,
    tBand16,
    tBand17,
    tBand18,
    tBand19,
    tBand20,
    tBand21,
    tBand22,
    tBand23,
    tBand24,
    tBand25,
    tBand26,
    tBand27,
    tBand99,
    tBandVazio = 255
};
enum class TpcnTpViaTransp : uint8_t {
    tpViaTransp1,
    tpViaTransp2,
    tpViaTransp3,
    tpViaTransp4,
    tpViaTransp5,
    tpViaTransp6,
    tpViaTransp7,
    tpViaTransp8,
    tpViaTransp9,
    tpViaTransp10,
    tpViaTransp11,
    tpViaTransp12,
    tpViaTransp13
};
enum class TpcnTpIntermedio : uint8_t { tpIntermedio1, tpIntermedio2, tpIntermedio3 };
enum class TpcnIndISS : uint8_t { indISS1, indISS2, indISS3, indISS4, indISS5, indISS6, indISS7 };
// The last two are out of sequence: tpAutor9 is ordinal 5 and tpAutor8 is ordinal 6.
enum class TpcnTpAutor : uint8_t { tpAutor1, tpAutor2, tpAutor3, tpAutor5, tpAutor6, tpAutor9, tpAutor8 };
enum class TpcnIndOp : uint8_t { indOp1, indOp2, indOp3 };
// One type serves both the PIS and the COFINS converters. The empty member takes ordinal 0, which
// moves indSomaST0 to 1 and indSomaST1 to 2.
enum class TpcnIndSomaST : uint8_t { indSomaSTVazio, indSomaST0, indSomaST1 };

// ---- settings, without codes ----

enum class TForcarGeracaoTag : uint8_t { fgtNunca, fgtSomenteProducao, fgtSomenteHomologacao, fgtSempre };
enum class TpcnPercentualTributos : uint8_t { ptValorProdutos, ptValorNF, ptPersonalizado };
enum class TpcnImprimeDescAcrescItem : uint8_t { idaiSempre, idaiNunca, idaiComValor };
enum class TImprimirUnidQtdeValor : uint8_t { iuComercial, iuTributavel, iuComercialETributavel };
enum class TpcnInformacoesDePagamento : uint8_t { eipNunca, eipAdicionais, eipQuadro };
enum class TpcnIndicadorNFe : uint8_t { inTodas, inSemManifestacaoComCiencia, inSemManifestacaoSemCiencia };

// ---- services, schemas, versions and models ----

enum class TLayOut : uint8_t {
    LayNfeRecepcao,
    LayNfeRetRecepcao,
    LayNfeCancelamento,
    LayNfeInutilizacao,
    LayNfeConsulta,
    LayNfeStatusServico,
    LayNfeCadastro,
    LayNFeCCe,
    LayNFeEvento,
    LayNFeEventoAN,
    LayNFeConsNFeDest,
    LayNFeDownloadNFe,
    LayNfeAutorizacao,
    LayNfeRetAutorizacao,
    LayAdministrarCSCNFCe,
    LayDistDFeInt,
    LayNFCeEPEC,
    LayNFeURLQRCode,
    LayURLConsultaNFe,
    LayURLConsultaNFCe
};
// Kept by hand, as the language gives no count of enumerators: the last one, LayURLConsultaNFCe,
// is ordinal 19. Adding a layout means raising this too.
inline constexpr int TLayOutCount = 20;

// A member's name without "sch" is the base name of its schema file.
enum class TSchemaNFe : uint8_t {
    // Stands for "no schema" and names no file. Callers compare with it before they build a name.
    schErro,
    schNfe,
    schcancNFe,
    schInutNFe,
    schEnvCCe,
    schEnvEventoCancNFe,
    schEnvConfRecebto,
    schEnvEPEC,
    schconsReciNFe,
    schconsSitNFe,
    schconsStatServ,
    schconsCad,
    schenvEvento,
    schconsNFeDest,
    schdownloadNFe,
    schretEnviNFe,
    schadmCscNFCe,
    schdistDFeInt,
    scheventoEPEC,
    schCancSubst,
    schPedProrrog1,
    schPedProrrog2,
    schCanPedProrrog1,
    schCanPedProrrog2,
    schManifDestConfirmacao,
    schManifDestCiencia,
    schManifDestDesconhecimento,
    schManifDestOperNaoRealizada,
    schCompEntrega,
    schCancCompEntrega,
    schAtorInteressadoNFe,
    schInsucessoEntregaNFe,
    schCancInsucessoEntregaNFe,
    schConcFinanceira,
    schCancConcFinanceira,
    schCancGenerico,
    schPagIntegLibCredPresAdq,
    schImporALCZFM,
    schPerecPerdaRouboFurtoTranspContratFornec,
    schFornecNaoRealizPagAntec,
    schSolicApropCredPres,
    schDestItemConsPessoal,
    schPerecPerdaRouboFurtoTranspContratAqu,
    schAceiteDebitoApuracaoNotaCredito,
    schImobilizacaoItem,
    schSolicApropCredCombustivel,
    schSolicApropCredBensServicos,
    schManifPedTransfCredIBSSucessao,
    schManifPedTransfCredCBSSucessao,
    schAtualizacaoDataPrevisaoEntrega
};
// Must grow with TSchemaNFe, whose ordinals run from schErro at 0 to
// schAtualizacaoDataPrevisaoEntrega at 49.
inline constexpr int TSchemaNFeCount = 50;

// The order from oldest to newest is relied on: TMcNFe::UsaLayoutAutorizacao tests for a version
// greater than ve300, so a new version belongs at its place in the sequence.
enum class TpcnVersaoDF : uint8_t { ve200, ve300, ve310, ve400 };
enum class TpcnModeloDF : uint8_t { moNFe, moNFCe };
enum class TpcnVersaoQrCode : uint8_t { veqr000, veqr100, veqr200, veqr300 };

// ---- converters over the generic searches (letter case ignored, last match wins, never raise) ----

QString IndPagToStr(TpcnIndicadorPagamento v);
QString ModBCToStr(TpcnModBC v);
// As in the other functions of this group, the outcome is in ok, not in an exception; the returned
// value has a meaning only when ok is true.
TpcnModBC StrToModBC(bool& ok, const QString& s);
QString ModBCSTToStr(TpcnModBCST v);
TpcnModBCST StrToModBCST(bool& ok, const QString& s);
QString MotDesICMSToStr(TpcnMotDesICMS v);
TpcnMotDesICMS StrToMotDesICMS(bool& ok, const QString& s);
QString CSTIPIToStr(TpcnCSTIPI v);
TpcnCSTIPI StrToCSTIPI(bool& ok, const QString& s);
QString IndProcToStr(TpcnIndProc v);
TpcnIndProc StrToIndProc(bool& ok, const QString& s);
QString CRTToStr(TpcnCRT v);
// The empty text reads as crt3, found.
TpcnCRT StrToCRT(bool& ok, const QString& s);
QString IndTotToStr(TpcnIndTot v);
TpcnIndTot StrToIndTot(bool& ok, const QString& s);
QString ModECFToStr(TpcnModECF v);
TpcnModECF StrToModECF(bool& ok, const QString& s);
QString CSitTribToStr(TpcnCSitTrib v);
TpcnCSitTrib StrToCSitTrib(bool& ok, const QString& s);
QString IdDestToStr(TpcnIdDest v);
TpcnIdDest StrToIdDest(bool& ok, const QString& s);
QString IndFinalToStr(TpcnIndFinal v);
TpcnIndFinal StrToIndFinal(bool& ok, const QString& s);
QString IndPresToStr(TpcnIndPres v);
TpcnIndPres StrToIndPres(bool& ok, const QString& s);
QString TPagToStr(TpcnTPag v);
TpcnTPag StrToTPag(bool& ok, const QString& s);
QString TBandToStr(TpcnTBand v);
TpcnTBand StrToTBand(bool& ok, const QString& s);
QString TpViaTranspToStr(TpcnTpViaTransp v);
TpcnTpViaTransp StrToTpViaTransp(bool& ok, const QString& s);
QString TpIntermedioToStr(TpcnTpIntermedio v);
TpcnTpIntermedio StrToTpIntermedio(bool& ok, const QString& s);
QString IndISSToStr(TpcnIndISS v);
TpcnIndISS StrToIndISS(bool& ok, const QString& s);
QString TpAutorToStr(TpcnTpAutor v);
TpcnTpAutor StrToTpAutor(bool& ok, const QString& s);
QString IndOpToStr(TpcnIndOp v);
TpcnIndOp StrToIndOp(bool& ok, const QString& s);
QString IndSomaPISSTToStr(TpcnIndSomaST v);
// Gives the same type as StrToIndSomaCOFINSST, so the compiler cannot tell when the reader of one
// tax is used for the other.
TpcnIndSomaST StrToIndSomaPISST(bool& ok, const QString& s);
QString IndSomaCOFINSSTToStr(TpcnIndSomaST v);
TpcnIndSomaST StrToIndSomaCOFINSST(bool& ok, const QString& s);
QString FinNFeToStr(TpcnFinalidadeNFe v);
TpcnFinalidadeNFe StrToFinNFe(bool& ok, const QString& s);
QString TpOpToStr(TpcnTipoOperacao v);
TpcnTipoOperacao StrToTpOp(bool& ok, const QString& s);
QString CondVeicToStr(TpcnCondicaoVeiculo v);
TpcnCondicaoVeiculo StrToCondVeic(bool& ok, const QString& s);
QString TpArmaToStr(TpcnTipoArma v);
TpcnTipoArma StrToTpArma(bool& ok, const QString& s);
QString IndEscalaToStr(TpcnIndEscala v);
TpcnIndEscala StrToIndEscala(bool& ok, const QString& s);
QString ModFreteToStr(TpcnModalidadeFrete v);
TpcnModalidadeFrete StrToModFrete(bool& ok, const QString& s);
QString TpAutorizacaoToStr(TAutorizacao v);
TAutorizacao StrToTpAutorizacao(bool& ok, const QString& s);
QString IndIntermedToStr(TindIntermed v);
TindIntermed StrToIndIntermed(bool& ok, const QString& s);
QString TpAtoToStr(TtpAto v);
TtpAto StrToTpAto(bool& ok, const QString& s);
QString IndImportToStr(TindImport v);
TindImport StrToIndImport(bool& ok, const QString& s);
QString MotRedAdRemToStr(TmotRedAdRem v);
TmotRedAdRem StrToMotRedAdRem(bool& ok, const QString& s);
QString TpMotivoToStr(TtpMotivo v);
TtpMotivo StrToTpMotivo(bool& ok, const QString& s);

// ---- converters over tables indexed by the value (exact, case-sensitive; an unknown code raises
// EMcException "Valor string inválido para <type>: <text>") ----

QString IndicadorPagamentoToString(TpcnIndicadorPagamento v);
// The one reader declared for this type, although IndPagToStr stands in the tolerant group above:
// an unknown payment indicator raises and has to be caught by the caller.
TpcnIndicadorPagamento StringToIndicadorPagamento(const QString& s);
QString tpGuiaToString(TtpGuia v);
TtpGuia StringTotpGuia(const QString& s);
QString tpNFDebitoToString(TtpNFDebito v);
TtpNFDebito StringTotpNFDebito(const QString& s);
QString tpNFCreditoToString(TtpNFCredito v);
TtpNFCredito StringTotpNFCredito(const QString& s);
QString TpCredPresIBSZFMToString(TTpCredPresIBSZFM v);
TTpCredPresIBSZFM StringToTpCredPresIBSZFM(const QString& s);
// CST of the IS group: a code table without converter.
QString CSTISCodigo(TCSTIS v);

// ---- printable texts of the DANFE ----

QString TPagToDescricao(TpcnTPag v);
QString TBandToDescricao(TpcnTBand v);
QString IndProcToDescricao(TpcnIndProc v);
// Takes the layout version besides the value, so the caller must pass the version of the note
// being printed.
QString ModFreteToDescricao(TpcnModalidadeFrete v, TpcnVersaoDF versao);
// Takes the raw number because the field has no enumeration here; the same goes for the colour,
// VIN, species, vehicle type and fuel texts.
QString TpRestToDescricao(int tpRest);
QString CCorDENATRANToDescricao(const QString& cCor);
QString CondVeicToDescricao(TpcnCondicaoVeiculo v);
QString VINToDescricao(const QString& vin);
QString EspVeicToDescricao(int espVeic);
QString TpVeicToDescricao(int tpVeic);
QString TpCombToDescricao(const QString& tpComb);
QString TpOpToDescricao(TpcnTipoOperacao v);
QString TpArmaToDescricao(TpcnTipoArma v);

// ---- services, schemas, versions and models ----

QString LayOutToServico(TLayOut v);
// Case ignored, last match: "RecepcaoEvento" gives LayNFeEventoAN.
TLayOut ServicoToLayOut(bool& ok, const QString& s);
// Gives schErro for a layout without a schema, which TMcNFe::SchemaDoServico turns into an empty
// name.
TSchemaNFe LayOutToSchema(TLayOut v);
QString SchemaNFeToStr(TSchemaNFe v);
// "e" and the event code; empty for a schema that is no event.
QString SchemaEventoToStr(TSchemaNFe v);
// ok must be checked before the type is used: TMcNFe::EsquemaDoDetalheEvento takes false as "no
// schema".
TMcTipoEvento StrToTpEventoNFe(bool& ok, const QString& s);
// The schema of an event type's detail (schcancNFe for a cancellation); schErro for a type that has none.
TSchemaNFe SchemaDoDetalheEvento(TMcTipoEvento tipo);
QString VersaoDFToStr(TpcnVersaoDF v);
TpcnVersaoDF DoubleToVersaoDF(bool& ok, double v);
// TMcNFe passes this number as the starting version when it looks up a service.
double VersaoDFToDouble(TpcnVersaoDF v);
QString ModeloDFToStr(TpcnModeloDF v);
TpcnModeloDF StrToModeloDF(bool& ok, const QString& s);
// The text does double duty: it picks the model's part of the service table and ends the name of
// the EPEC detail schema.
QString ModeloDFToPrefixo(TpcnModeloDF v);
double VersaoQrCodeToDouble(TpcnVersaoQrCode v);

// Puts StrToTpEventoNFe in the event-converter registry under "NFe"; the program calls it at start-up
// before the CT-e and MDF-e tables register theirs. Calling it again changes nothing.
void RegistrarConversaoEventoNFe();

} // namespace nfe
