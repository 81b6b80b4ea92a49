/*
 * Converts between enumeration values and the code texts of electronic fiscal documents, and gives
 * printable names for some of them. Converters whose table follows the enum's ordinals go through
 * porCodigo and paraCodigo; the ICMS, CRegTrib and event-name tables carry their values
 * explicitly, and other names are fetched straight by index. Reading converters report a failed
 * match through ok, while StrToSchemaDFe throws. Event codes take another path:
 * RegistrarStrToTpEventoDFe stores one converter per document kind in a mutex-guarded list, and it
 * has to run for a kind before StrToTpEventoDFe can resolve that kind's codes.
 */
#include "dfe/conversao/mcnConversao.h"

#include "platform/core/Excecao.h"
#include "platform/core/Texto.h"
#include "platform/dfeutil/McDateTime.h"

#include <mutex>
#include <numeric>
#include <vector>

namespace {

// The tables of the shared unit, one entry per value in ordinal order.
template <typename E, size_t N> std::array<E, N> ordinais() {
    std::array<E, N> v{};
    // The cast pairs code i with the enumerator numbered i, so this only fits enums numbered from
    // 0 without gaps, with the code table in declaration order. An entry inserted in the middle of
    // a table shifts the meaning of each code after it.
    for (size_t i = 0; i < N; ++i)
        v[i] = static_cast<E>(i);
    return v;
}

// Reads a code from a table in ordinal order. E has to be named by the caller because it appears
// only in the result, while N is deduced from the table.
template <typename E, size_t N>
E porCodigo(bool& ok, const QString& s, const std::array<const char*, N>& codigos) {
    // Built once per pair of E and N, on the first call, and then only read; the language makes
    // that first initialization safe between threads. Two tables of the same enum and length can
    // share it because the values depend on nothing else.
    static const auto valores = ordinais<E, N>();
    // When nothing matches, ok becomes false and the result is valores[0], the enumerator of
    // ordinal 0. That is also a valid answer for the first code, so callers have to look at ok and
    // not at the value alone.
    return BuscarEnumPorTexto<E>(ok, s, codigos, valores);
}

// The writing counterpart of porCodigo: here both E and N are deduced from the arguments. A value
// whose ordinal is N or more is not among valores and gives the empty text.
template <typename E, size_t N> QString paraCodigo(E v, const std::array<const char*, N>& codigos) {
    static const auto valores = ordinais<E, N>();
    return BuscarTextoPorEnum<E>(v, codigos, valores);
}

// Codes start at "1" while ordinals start at 0, so "1" belongs to ordinal 0 and "9" to ordinal 8.
// The number in the text is not the enum's number.
const std::array<const char*, 9> kTpEmis = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
// Paired by position with kCRegTribValores; a new code needs its value at the same index there.
const std::array<const char*, 7> kCRegTribCodigos = {"0", "1", "2", "3", "4", "5", "6"};
// The values are spelled out, so the declaration order of TRegTribISSQN plays no part in the
// pairing: "0" gives RTISSNenhum and "5" gives RTISSMEI.
const std::array<TRegTribISSQN, 7> kCRegTribValores = {
    TRegTribISSQN::RTISSNenhum,      TRegTribISSQN::RTISSMicroempresaMunicipal,
    TRegTribISSQN::RTISSEstimativa,  TRegTribISSQN::RTISSSociedadeProfissionais,
    TRegTribISSQN::RTISSCooperativa, TRegTribISSQN::RTISSMEI,
    TRegTribISSQN::RTISSMEEPP};
// Shifted by one like kTpEmis: "1" is ordinal 0 and "4" is ordinal 3.
const std::array<const char*, 4> kCSitNFe = {"1", "2", "3", "4"};

// ICMS: the code written, the code read and the printable description, per value.
const std::array<TCSTIcms, 25> kICMSValores = {
    TCSTIcms::cstVazio,  TCSTIcms::cst00,     TCSTIcms::cst10,     TCSTIcms::cst20,
    TCSTIcms::cst30,     TCSTIcms::cst40,     TCSTIcms::cst41,     TCSTIcms::cst45,
    TCSTIcms::cst50,     TCSTIcms::cst51,     TCSTIcms::cst60,     TCSTIcms::cst70,
    TCSTIcms::cst80,     TCSTIcms::cst81,     TCSTIcms::cst90,     TCSTIcms::cstICMSOutraUF,
    TCSTIcms::cstICMSSN, TCSTIcms::cstPart10, TCSTIcms::cstPart90, TCSTIcms::cstRep41,
    TCSTIcms::cstRep60,  TCSTIcms::cst02,     TCSTIcms::cst15,     TCSTIcms::cst53,
    TCSTIcms::cst61};
// Codes repeat here on purpose of the layout: cst90, cstICMSOutraUF and cstPart90 are all written
// as "90". The table therefore works only from value to text. Searched by text, where the last
// match wins, "90" would come back as cstPart90 and "10" as cstPart10.
const std::array<const char*, 25> kICMSEscrita = {"",   "00", "10", "20", "30", "40", "41", "45", "50",
                                                  "51", "60", "70", "80", "81", "90", "90", "SN", "10",
                                                  "90", "41", "60", "02", "15", "53", "61"};
// Gives each value a text of its own so that a search has one answer. Where several values share a
// written code, the plain code belongs to the ordinary one: "90" reads as cst90, while
// cstICMSOutraUF needs "91" and cstPart90 needs "90part". The index must stay aligned with
// kICMSValores and kICMSEscrita.
const std::array<const char*, 25> kICMSLeitura = {
    "",   "00", "10", "20", "30",     "40",     "41",    "45",    "50", "51", "60", "70", "80",
    "81", "90", "91", "SN", "10part", "90part", "41rep", "60rep", "02", "15", "53", "61"};
// Aligned by index with kICMSValores. The number that opens a description is display text and not
// always the written code: cstICMSSN is written "SN" but described as "90 - SIMPLES NACIONAL".
const std::array<const char*, 25> kICMSDescricao = {
    "VAZIO",
    "00 - TRIBUTAÇÃO NORMAL DO ICMS",
    "10 - TRIBUTAÇÃO COM COBRANÇA DO ICMS POR SUBST. TRIBUTÁRIA",
    "20 - TRIBUTAÇÃO COM REDUÇÃO DE BC DO ICMS",
    "30 - TRIBUTAÇÃO ISENTA E COM COBRANÇA DO ICMS POR SUBST. TRIBUTÁRIA",
    "40 - ICMS ISENÇÃO",
    "41 - ICMS NÃO TRIBUTADO",
    "45 - ICMS ISENTO, NÃO TRIBUTADO OU DIFERIDO",
    "50 - ICMS SUSPENSÃO",
    "51 - ICMS DIFERIDO",
    "60 - ICMS COBRADO POR SUBSTITUIÇÃO TRIBUTÁRIA",
    "70 - TRIBUTAÇÃO COM REDUÇÃO DE BC E COBRANÇA DO ICMS POR SUBST. TRIBUTÁRIA",
    "80 - RESPONSABILIDADE DO RECOLHIMENTO DO ICMS ATRIBUÍDO AO TOMADOR OU 3° POR ST",
    "81 - ICMS DEVIDO À OUTRA UF",
    "90 - ICMS OUTROS",
    "90 - ICMS DEVIDO A UF DE ORIGEM DA PRESTACAO, QUANDO DIFERENTE DA UF DO EMITENTE",
    "90 - SIMPLES NACIONAL",
    "10 - TRIBUTADA E COM COBRANÇA DO ICMS POR SUBSTITUIÇÃO TRIBUTÁRIA - PARTILHA",
    "90 - OUTROS - PARTILHA",
    "41 - NÃO TRIBUTADO - REPASSE",
    "60 - COBRADO ANTERIORMENTE POR SUBSTITUIÇÃO TRIBUTÁRIA - REPASSE",
    "02 - Tributação monofásica própria sobre combustíveis",
    "15 - Tributação monofásica própria e com responsabilidade pela retenção sobre combustíveis",
    "53 - Tributação monofásica sobre combustíveis com recolhimento diferido",
    "61 - Tributação monofásica sobre combustíveis cobrada anteriormente"};

// Looked up by the ordinal of TModal, so the order has to follow that enum: ordinal 0 is
// "RODOVIÁRIO" and ordinal 5 is "MULTIMODAL".
const std::array<const char*, 6> kModalDescricao = {"RODOVIÁRIO",  "AÉREO",      "AQUAVIÁRIO",
                                                    "FERROVIÁRIO", "DUTOVIÁRIO", "MULTIMODAL"};
// Indexed by the ordinal of TUnidMed, from "M3" at 0 to "MMBTU" at 5. A higher ordinal falls
// outside the table, which CUnidToSigla turns into its default text.
const std::array<const char*, 6> kCUnidSigla = {"M3", "KG", "TON", "UND", "LT", "MMBTU"};

// Position is the ordinal of TSchemaDFe in both directions, since SchemaDFeToNome indexes the
// table and StrToSchemaDFe casts the index back. If TSchemaDFeCount grows, a name has to be added
// at the matching place, or the last slot is left a null pointer.
const std::array<const char*, TSchemaDFeCount> kSchemaNomes = {
    "schresNFe",    "schresEvento",     "schprocNFe",  "schprocEventoNFe", "schresCTe",         "schprocCTe",
    "schprocCTeOS", "schprocEventoCTe", "schresMDFe",  "schprocMDFe",      "schprocEventoMDFe", "schresBPe",
    "schprocBPe",   "schprocEventoBPe", "schprocGTVe", "schprocCTeSimp"};

// Names of the event kinds (folder names); eleven kinds have none.
const std::array<const char*, 83> kNomesEventoTextos = {"NaoMapeado",
                                                        "CCe",
                                                        "Cancelamento",
                                                        "ManifDestConfirmacao",
                                                        "ManifDestCiencia",
                                                        "ManifDestDesconhecimento",
                                                        "ManifDestOperNaoRealizada",
                                                        "Encerramento",
                                                        "EPEC",
                                                        "InclusaoCondutor",
                                                        "MultiModal",
                                                        "RegistroPassagem",
                                                        "RegistroPassagemBRId",
                                                        "EPECNFe",
                                                        "RegistroCTe",
                                                        "RegistroPassagemNFeCancelado",
                                                        "RegistroPassagemNFeRFID",
                                                        "CTeCancelado",
                                                        "MDFeCancelado",
                                                        "VistoriaSuframa",
                                                        "PedProrrog1",
                                                        "PedProrrog2",
                                                        "CanPedProrrog1",
                                                        "CanPedProrrog2",
                                                        "EventoFiscoPP1",
                                                        "EventoFiscoPP2",
                                                        "EventoFiscoCPP1",
                                                        "EventoFiscoCPP2",
                                                        "RegistroPassagemNFe",
                                                        "ConfInternalizacao",
                                                        "CTeAutorizado",
                                                        "MDFeAutorizado",
                                                        "PrestDesacordo",
                                                        "GTV",
                                                        "MDFeAutorizado2",
                                                        "NaoEmbarque",
                                                        "MDFeCancelado2",
                                                        "MDFeAutorizadoComCTe",
                                                        "RegPasNfeProMDFe",
                                                        "RegPasNfeProMDFeCte",
                                                        "RegPasAutMDFeComCte",
                                                        "CancelamentoMDFeAutComCTe",
                                                        "AverbacaoExportacao",
                                                        "AutCteComplementar",
                                                        "CancCteComplementar",
                                                        "CTeSubstituicao",
                                                        "CTeAnulacao",
                                                        "LiberacaoEPEC",
                                                        "LiberacaoPrazoCanc",
                                                        "AutorizadoRedespacho",
                                                        "AutorizadoRedespIntermed",
                                                        "AutorizadoSubcontratacao",
                                                        "AutorizadoServMultimodal",
                                                        "CancelamentoPorSubstituicao",
                                                        "AlteracaoPoltrona",
                                                        "ExcessoBagagem",
                                                        "EncerramentoFisco",
                                                        "ComprEntregaNFe",
                                                        "CancComprEntregaNFe",
                                                        "AtorInteressadoNFe",
                                                        "ComprEntregaCTe",
                                                        "CancComprEntregaCTe",
                                                        "CancPrestDesacordo",
                                                        "InsucessoEntregaCTe",
                                                        "CancInsucessoEntregaCTe",
                                                        "ConcFinanceira",
                                                        "CancConcFinanceira",
                                                        "RegistroPassagemMDFe",
                                                        "CancGenerico",
                                                        "PagIntegLibCredPresAdq",
                                                        "ImporALCZFM",
                                                        "PerecPerdaRouboFurtoTranspContratFornec",
                                                        "FornecNaoRealizPagAntec",
                                                        "SolicApropCredPres",
                                                        "DestItemConsPessoal",
                                                        "PerecPerdaRouboFurtoTranspContratAqu",
                                                        "AceiteDebitoApuracaoNotaCredito",
                                                        "ImobilizacaoItem",
                                                        "SolicApropCredCombustivel",
                                                        "SolicApropCredBensServicos",
                                                        "ManifPedTransfCredIBSSucessao",
                                                        "ManifPedTransfCredCBSSucessao",
                                                        "AtualizacaoDataPrevisaoEntrega"};
// Runs parallel to kNomesEventoTextos, entry by entry. The values are listed because the nameless
// kinds are left out, so a position here is not the kind's ordinal. Text and enumerator can
// differ, as with "CancelamentoPorSubstituicao" for teCancSubst, so the pairing rests on position
// alone.
const std::array<TMcTipoEvento, 83> kNomesEventoValores = {
    TMcTipoEvento::teNaoMapeado,
    TMcTipoEvento::teCCe,
    TMcTipoEvento::teCancelamento,
    TMcTipoEvento::teManifDestConfirmacao,
    TMcTipoEvento::teManifDestCiencia,
    TMcTipoEvento::teManifDestDesconhecimento,
    TMcTipoEvento::teManifDestOperNaoRealizada,
    TMcTipoEvento::teEncerramento,
    TMcTipoEvento::teEPEC,
    TMcTipoEvento::teInclusaoCondutor,
    TMcTipoEvento::teMultiModal,
    TMcTipoEvento::teRegistroPassagem,
    TMcTipoEvento::teRegistroPassagemBRId,
    TMcTipoEvento::teEPECNFe,
    TMcTipoEvento::teRegistroCTe,
    TMcTipoEvento::teRegistroPassagemNFeCancelado,
    TMcTipoEvento::teRegistroPassagemNFeRFID,
    TMcTipoEvento::teCTeCancelado,
    TMcTipoEvento::teMDFeCancelado,
    TMcTipoEvento::teVistoriaSuframa,
    TMcTipoEvento::tePedProrrog1,
    TMcTipoEvento::tePedProrrog2,
    TMcTipoEvento::teCanPedProrrog1,
    TMcTipoEvento::teCanPedProrrog2,
    TMcTipoEvento::teEventoFiscoPP1,
    TMcTipoEvento::teEventoFiscoPP2,
    TMcTipoEvento::teEventoFiscoCPP1,
    TMcTipoEvento::teEventoFiscoCPP2,
    TMcTipoEvento::teRegistroPassagemNFe,
    TMcTipoEvento::teConfInternalizacao,
    TMcTipoEvento::teCTeAutorizado,
    TMcTipoEvento::teMDFeAutorizado,
    TMcTipoEvento::tePrestDesacordo,
    TMcTipoEvento::teGTV,
    TMcTipoEvento::teMDFeAutorizado2,
    TMcTipoEvento::teNaoEmbarque,
    TMcTipoEvento::teMDFeCancelado2,
    TMcTipoEvento::teMDFeAutorizadoComCTe,
    TMcTipoEvento::teRegPasNfeProMDFe,
    TMcTipoEvento::teRegPasNfeProMDFeCte,
    TMcTipoEvento::teRegPasAutMDFeComCte,
    TMcTipoEvento::teCancelamentoMDFeAutComCTe,
    TMcTipoEvento::teAverbacaoExportacao,
    TMcTipoEvento::teAutCteComplementar,
    TMcTipoEvento::teCancCteComplementar,
    TMcTipoEvento::teCTeSubstituicao,
    TMcTipoEvento::teCTeAnulacao,
    TMcTipoEvento::teLiberacaoEPEC,
    TMcTipoEvento::teLiberacaoPrazoCanc,
    TMcTipoEvento::teAutorizadoRedespacho,
    TMcTipoEvento::teautorizadoRedespIntermed,
    TMcTipoEvento::teAutorizadoSubcontratacao,
    TMcTipoEvento::teautorizadoServMultimodal,
    TMcTipoEvento::teCancSubst,
    TMcTipoEvento::teAlteracaoPoltrona,
    TMcTipoEvento::teExcessoBagagem,
    TMcTipoEvento::teEncerramentoFisco,
    TMcTipoEvento::teComprEntregaNFe,
    TMcTipoEvento::teCancComprEntregaNFe,
    TMcTipoEvento::teAtorInteressadoNFe,
    TMcTipoEvento::teComprEntregaCTe,
    TMcTipoEvento::teCancComprEntregaCTe,
    TMcTipoEvento::teCancPrestDesacordo,
    TMcTipoEvento::teInsucessoEntregaCTe,
    TMcTipoEvento::teCancInsucessoEntregaCTe,
    TMcTipoEvento::teConcFinanceira,
    TMcTipoEvento::teCancConcFinanceira,
    TMcTipoEvento::teRegistroPassagemMDFe,
    TMcTipoEvento::teCancGenerico,
    TMcTipoEvento::tePagIntegLibCredPresAdq,
    TMcTipoEvento::teImporALCZFM,
    TMcTipoEvento::tePerecPerdaRouboFurtoTranspContratFornec,
    TMcTipoEvento::teFornecNaoRealizPagAntec,
    TMcTipoEvento::teSolicApropCredPres,
    TMcTipoEvento::teDestItemConsPessoal,
    TMcTipoEvento::tePerecPerdaRouboFurtoTranspContratAqu,
    TMcTipoEvento::teAceiteDebitoApuracaoNotaCredito,
    TMcTipoEvento::teImobilizacaoItem,
    TMcTipoEvento::teSolicApropCredCombustivel,
    TMcTipoEvento::teSolicApropCredBensServicos,
    TMcTipoEvento::teManifPedTransfCredIBSSucessao,
    TMcTipoEvento::teManifPedTransfCredCBSSucessao,
    TMcTipoEvento::teAtualizacaoDataPrevisaoEntrega};

// The list is created on the first call, which lets another unit register a converter from its own
// static initializer whatever the initialization order. The reference is handed out unlocked:
// callers have to hold registroMutex for as long as they use it.
std::vector<TStrToTpEventoDFe>& registro() {
    static std::vector<TStrToTpEventoDFe> r;
    return r;
}
// Guards registro. It is a function-local static for the same reason, so it exists before the
// first registration needs it. It is not recursive, so code holding it must not call back into the
// registry functions.
std::mutex& registroMutex() {
    static std::mutex m;
    return m;
}

} // namespace

// Like the other thin converters below, this only binds an enum to its code table; matching, the
// ok flag and the fallback value come from the shared search. Case is ignored but blanks are not
// trimmed, so " 1" does not match "1".
TMcTipoImpressao StrToTpImp(bool& ok, const QString& s) {
    return porCodigo<TMcTipoImpressao>(ok, s, kMcTipoImpressaoCodigos);
}
// Ordinal 0 is written "1" and ordinal 8 is written "9"; casting the enum to a number would give a
// result one too low.
QString TpEmisToStr(TMcTipoEmissao v) {
    return paraCodigo(v, kTpEmis);
}
// "3" gives ordinal 2 with ok true. "0" is not in the table and gives ordinal 0 with ok false, the
// same value that "1" returns with ok true.
TMcTipoEmissao StrToTpEmis(bool& ok, const QString& s) {
    return porCodigo<TMcTipoEmissao>(ok, s, kTpEmis);
}
// Writing and reading use the same table here, so a change to one of its codes affects both
// directions at once.
QString TpAmbToStr(TMcTipoAmbiente v) {
    return paraCodigo(v, kMcTipoAmbienteCodigos);
}
TMcTipoAmbiente StrToTpAmb(bool& ok, const QString& s) {
    return porCodigo<TMcTipoAmbiente>(ok, s, kMcTipoAmbienteCodigos);
}
QString ProcEmiToStr(TMcProcessoEmissao v) {
    return paraCodigo(v, kMcProcessoEmissaoCodigos);
}
TMcProcessoEmissao StrToProcEmi(bool& ok, const QString& s) {
    return porCodigo<TMcProcessoEmissao>(ok, s, kMcProcessoEmissaoCodigos);
}
QString OrigToStr(TOrigemMercadoria v) {
    return paraCodigo(v, kOrigemMercadoriaCodigos);
}
TOrigemMercadoria StrToOrig(bool& ok, const QString& s) {
    return porCodigo<TOrigemMercadoria>(ok, s, kOrigemMercadoriaCodigos);
}
QString CSOSNToStr(TCSOSNIcms v) {
    return paraCodigo(v, kCSOSNIcmsCodigos);
}
TCSOSNIcms StrToCSOSN(bool& ok, const QString& s) {
    return porCodigo<TCSOSNIcms>(ok, s, kCSOSNIcmsCodigos);
}
// Several values lose their identity in the written code: cstPart10 becomes "10", and StrToCSTICMS
// reads "10" as cst10. Code that needs the special kinds back has to tell them apart by other
// means than this text.
QString CSTICMSToStr(TCSTIcms v) {
    return BuscarTextoPorEnum<TCSTIcms>(v, kICMSEscrita, kICMSValores);
}
// Searches kICMSLeitura and not the written codes, so "41" gives cst41 and only "41rep" gives
// cstRep41. An unknown text gives cstVazio with ok false.
TCSTIcms StrToCSTICMS(bool& ok, const QString& s) {
    return BuscarEnumPorTexto<TCSTIcms>(ok, s, kICMSLeitura, kICMSValores);
}
TCSTPis StrToCSTPIS(bool& ok, const QString& s) {
    return porCodigo<TCSTPis>(ok, s, kCSTPisCodigos);
}
TCSTCofins StrToCSTCOFINS(bool& ok, const QString& s) {
    return porCodigo<TCSTCofins>(ok, s, kCSTCofinsCodigos);
}
QString TpRodToStr(TTipoRodado v) {
    return paraCodigo(v, kTipoRodadoCodigos);
}
TTipoRodado StrToTpRod(bool& ok, const QString& s) {
    return porCodigo<TTipoRodado>(ok, s, kTipoRodadoCodigos);
}
QString TpCarToStr(TTipoCarroceria v) {
    return paraCodigo(v, kTipoCarroceriaCodigos);
}
TTipoCarroceria StrToTpCar(bool& ok, const QString& s) {
    return porCodigo<TTipoCarroceria>(ok, s, kTipoCarroceriaCodigos);
}
// An unknown code falls back to RTISSNenhum, which is also the answer for "0"; only ok separates
// the two.
TRegTribISSQN StrToCRegTrib(bool& ok, const QString& s) {
    return BuscarEnumPorTexto<TRegTribISSQN>(ok, s, kCRegTribCodigos, kCRegTribValores);
}
QString TpUnidTranspToStr(TUnidTransp v) {
    return paraCodigo(v, kUnidTranspCodigos);
}
TUnidTransp StrToTpUnidTransp(bool& ok, const QString& s) {
    return porCodigo<TUnidTransp>(ok, s, kUnidTranspCodigos);
}
QString TpUnidCargaToStr(TUnidCarga v) {
    return paraCodigo(v, kUnidCargaCodigos);
}
TUnidCarga StrToTpUnidCarga(bool& ok, const QString& s) {
    return porCodigo<TUnidCarga>(ok, s, kUnidCargaCodigos);
}
TindIEDest StrToIndIEDest(bool& ok, const QString& s) {
    return porCodigo<TindIEDest>(ok, s, kindIEDestCodigos);
}
TindIncentivo StrToIndIncentivo(bool& ok, const QString& s) {
    return porCodigo<TindIncentivo>(ok, s, kindIncentivoCodigos);
}
QString TpPropToStr(TtpProp v) {
    return paraCodigo(v, ktpPropCodigos);
}
TtpProp StrToTpProp(bool& ok, const QString& s) {
    return porCodigo<TtpProp>(ok, s, ktpPropCodigos);
}
// Gives the code used in the layout; CUnidToSigla gives the readable abbreviation of the same
// value.
QString CUnidToStr(TUnidMed v) {
    return paraCodigo(v, kUnidMedCodigos);
}
TUnidMed StrToCUnid(bool& ok, const QString& s) {
    return porCodigo<TUnidMed>(ok, s, kUnidMedCodigos);
}
// Uses the local table kCSitNFe: "2" gives ordinal 1, and "5" gives ordinal 0 with ok false.
TSituacaoDFe StrToCSitNFe(bool& ok, const QString& s) {
    return porCodigo<TSituacaoDFe>(ok, s, kCSitNFe);
}
// Gives the layout code, as opposed to the printable name from ModalToDescricao.
QString ModalToStr(TModal v) {
    return paraCodigo(v, kModalCodigos);
}
TModal StrToModal(bool& ok, const QString& s) {
    return porCodigo<TModal>(ok, s, kModalCodigos);
}
QString TpNavToStr(TTipoNavegacao v) {
    return paraCodigo(v, kTipoNavegacaoCodigos);
}
TTipoNavegacao StrToTpNav(bool& ok, const QString& s) {
    return porCodigo<TTipoNavegacao>(ok, s, kTipoNavegacaoCodigos);
}
TtpIntegra StrToTpIntegra(bool& ok, const QString& s) {
    return porCodigo<TtpIntegra>(ok, s, ktpIntegraCodigos);
}
QString IndicadorToStr(TIndicador v) {
    return paraCodigo(v, kIndicadorCodigos);
}
TIndicador StrToIndicador(bool& ok, const QString& s) {
    return porCodigo<TIndicador>(ok, s, kIndicadorCodigos);
}
// Has an enum and a table separate from those of StrToIndicador, so the results of the two are not
// interchangeable and a code added to one is not known to the other.
TIndicadorEx StrToIndicadorEx(bool& ok, const QString& s) {
    return porCodigo<TIndicadorEx>(ok, s, kIndicadorExCodigos);
}
QString TpNFToStr(TTipoNFe v) {
    return paraCodigo(v, kTipoNFeCodigos);
}
TTipoNFe StrToTpNF(bool& ok, const QString& s) {
    return porCodigo<TTipoNFe>(ok, s, kTipoNFeCodigos);
}

// Searches by value with the same kICMSValores as the code converters, so a new ICMS value needs
// an entry in all four tables. A value absent from the list gives the empty text.
QString CSTICMSToDescricao(TCSTIcms v) {
    return BuscarTextoPorEnum<TCSTIcms>(v, kICMSDescricao, kICMSValores);
}

// Indexes directly without a search; an ordinal of 6 or more gives the empty text.
QString ModalToDescricao(TModal v) {
    return BuscarTextoPorIndice(v, kModalDescricao);
}

QString CUnidToSigla(TUnidMed v) {
    const QString s = BuscarTextoPorIndice(v, kCUnidSigla);
    // The lookup reports an ordinal outside the table as empty text, and this is where it becomes
    // a visible default. Callers therefore cannot detect an unknown unit by testing for an empty
    // result.
    return s.isEmpty() ? QStringLiteral("NÃO DEFINIDO") : s;
}

// Goes by ordinal, so kMcTipoEventoCodigos must keep the enum's order; an ordinal past its end
// gives the empty text. The reverse direction is StrToTpEventoDFe, which also needs the document
// kind.
QString TpEventoToStr(TMcTipoEvento v) {
    return BuscarTextoPorIndice(v, kMcTipoEventoCodigos);
}

// Needs a search by value because the name table skips some kinds. Callers building a folder path
// have to handle the empty result for those.
QString TpEventoToNome(TMcTipoEvento v) {
    return BuscarTextoPorEnum<TMcTipoEvento>(v, kNomesEventoTextos, kNomesEventoValores);
}

QString CodigoUFToSigla(int codigo) {
    // The national services' codes 90 and 91 are no state here.
    if (codigo == 90 || codigo == 91)
        return {};
    // Reached only after 90 and 91 have been turned away, so whatever the shared lookup answers
    // for those two never gets to callers of this function.
    return CUFtoUF(codigo);
}

// The result keeps the "sch" prefix and has no underscore, so StrToSchemaDFe accepts it unchanged
// and returns the same kind.
QString SchemaDFeToNome(TSchemaDFe v) {
    return BuscarTextoPorIndice(v, kSchemaNomes);
}

// Reduces the text to a bare schema name, completes the prefix and searches kSchemaNomes. For
// "procNFe_v4.00.xsd" the underscore is at 7, the name becomes "procNFe" and then "schprocNFe",
// which is index 2. There is no ok flag: an unknown name ends in an exception, so callers handling
// delivered documents must be ready to catch it.
TSchemaDFe StrToSchemaDFe(const QString& s) {
    const qsizetype sub = s.indexOf(u'_');
    // The version and extension are dropped only together with the underscore. Without one the
    // whole text is kept, so "procNFe.xsd" matches no entry.
    QString nome = sub >= 0 ? s.left(sub) : s;
    // Table names carry the prefix but the schema attribute usually does not; a name that already
    // begins with lower-case "sch" stays as it is.
    if (!nome.startsWith(QStringLiteral("sch")))
        nome.prepend(QStringLiteral("sch"));
    // Both sides of the comparison are put in upper case, so "PROCNFE" finds "schprocNFe". nome
    // itself keeps its spelling for the error message.
    const QString chave = MaiusculasAscii(nome);
    for (size_t i = 0; i < kSchemaNomes.size(); ++i)
        if (MaiusculasAscii(QString::fromLatin1(kSchemaNomes[i])) == chave)
            return static_cast<TSchemaDFe>(i);
    // The message quotes the shortened name with its prefix and not the text received:
    // "xyz_v1.00.xsd" is reported as "schxyz".
    throw Exception(u'"' + nome + QStringLiteral("\" não é um valor TSchemaDFe válido."));
}

// A repeated registration under a name is ignored without notice, so calling this more than once
// for a document kind is harmless, but it cannot be used to replace a converter.
void RegistrarStrToTpEventoDFe(TStrToTpEventoFunc conversor, const QString& nomeDFe) {
    const QString nome = MaiusculasAscii(nomeDFe);
    // Held across both the search and the insertion. If it were released between them, two threads
    // could each find the name missing and both add it.
    std::lock_guard trava(registroMutex());
    for (const auto& e : registro())
        if (e.NomeDFe == nome)
            return;
    // The upper-case name is what gets stored; StrToTpEventoDFe compares with plain equality and
    // relies on that.
    registro().push_back({conversor, nome});
}

// Finds the converter of the document kind and lets it interpret the code. ok is written by that
// converter alone, so a caller has to give it a value beforehand; otherwise an unregistered kind
// leaves whatever was there.
TMcTipoEvento StrToTpEventoDFe(bool& ok, const QString& codigo, const QString& nomeDFe) {
    const QString nome = MaiusculasAscii(nomeDFe);
    TMcTipoEvento r = TMcTipoEvento::teNaoMapeado;
    std::vector<TStrToTpEventoDFe> copia;
    {
        // The lock covers only the copy, and the inner block releases it before a converter runs.
        // A converter may therefore use the registry itself without deadlocking on the mutex, and
        // slow conversions do not hold up other threads.
        std::lock_guard trava(registroMutex());
        copia = registro();
    }
    // Works on the snapshot, so a registration made meanwhile counts only from the next call.
    // Names are unique in the registry, so at most one entry matches and the loop needs no early
    // exit. An entry with a null Conversor is passed over, with the same result as an unregistered
    // name.
    for (const auto& e : copia)
        if (e.NomeDFe == nome && e.Conversor)
            r = e.Conversor(ok, codigo);
    return r;
}
