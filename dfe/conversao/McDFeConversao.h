/*
 * Defines the closed sets of values that the documents carry and declares the functions that
 * translate them to and from layout text. For an enumeration with a table, the enumerators, the
 * Count constant, the array size and the array entries form one unit: a new enumerator needs its
 * code at the same position and the sizes raised. Two ways of reading stand side by side: the
 * TryStringTo and StringTo pairs accept listed codes only, while TCodigoAberto holds the text
 * itself and asks the table when a value is wanted. It reaches the converters through template
 * arguments, so they must be declared before its aliases.
 */
#pragma once
// Enumerations shared by the NF-e, CT-e and MDF-e stacks, with their codes in the official layouts.
// A value whose code is empty means "not informed": writers leave such an optional element out.
#include <QString>
#include <array>
#include <cstdint>
#include <span>

// Ordinal and code happen to agree here (tiNFCe is 4 and "4"). Other enumerations differ, so take
// the code from the converter and not from a cast.
enum class TMcTipoImpressao : uint8_t {
    tiSemGeracao,
    tiRetrato,
    tiPaisagem,
    tiSimplificado,
    tiNFCe,
    tiMsgEletronica
};
// This count and those below are kept by hand: the compiler does not derive them from the
// enumerators, so raise them together with the table.
inline constexpr int TMcTipoImpressaoCount = 6;
// The codes are ordinal plus one. A value-initialised TMcTipoAmbiente is taProducao, so a default
// left in place means production.
enum class TMcTipoAmbiente : uint8_t { taProducao, taHomologacao };
inline constexpr int TMcTipoAmbienteCount = 2;
enum class TMcProcessoEmissao : uint8_t {
    peAplicativoContribuinte,
    peAvulsaFisco,
    peAvulsaContribuinte,
    peContribuinteAplicativoFisco
};
inline constexpr int TMcProcessoEmissaoCount = 4;
enum class TModal : uint8_t {
    mdRodoviario,
    mdAereo,
    mdAquaviario,
    mdFerroviario,
    mdDutoviario,
    mdMultimodal
};
inline constexpr int TModalCount = 6;
// Yes is ordinal 0, the reverse of a bool: casting true gives tiNao.
enum class TIndicador : uint8_t { tiSim, tiNao };
inline constexpr int TIndicadorCount = 2;
// The extra first value shifts the others by one against TIndicador: tieSim is 1 where tiSim is 0,
// so a cast between the two changes the meaning.
enum class TIndicadorEx : uint8_t { tieNenhum, tieSim, tieNao };
inline constexpr int TIndicadorExCount = 3;
enum class TTipoNFe : uint8_t { tnEntrada, tnSaida };
inline constexpr int TTipoNFeCount = 2;
enum class TOrigemMercadoria : uint8_t {
    oeNacional,
    oeEstrangeiraImportacaoDireta,
    oeEstrangeiraAdquiridaBrasil,
    oeNacionalConteudoImportacaoSuperior40,
    oeNacionalProcessosBasicos,
    oeNacionalConteudoImportacaoInferiorIgual40,
    oeEstrangeiraImportacaoDiretaSemSimilar,
    oeEstrangeiraAdquiridaBrasilSemSimilar,
    oeNacionalConteudoImportacaoSuperior70,
    oeReservadoParaUsoFuturo,
    // The empty value is last here, unlike in TCSOSNIcms or TCSTIcms. A value-initialised
    // TOrigemMercadoria is therefore oeNacional with code "0", and "not informed" has to be set
    // explicitly.
    oeVazio
};
inline constexpr int TOrigemMercadoriaCount = 11;
enum class TCSOSNIcms : uint8_t {
    csosnVazio,
    csosn101,
    csosn102,
    csosn103,
    csosn201,
    csosn202,
    csosn203,
    csosn300,
    csosn400,
    csosn500,
    csosn900
};
inline constexpr int TCSOSNIcmsCount = 11;
// trNaoAplicavel has the code "00", which is a real code and not an empty one, so a writer that
// skips empty codes still writes it.
enum class TTipoRodado : uint8_t {
    trNaoAplicavel,
    trTruck,
    trToco,
    trCavaloMecanico,
    trVAN,
    trUtilitario,
    trOutros
};
inline constexpr int TTipoRodadoCount = 7;
enum class TTipoCarroceria : uint8_t {
    tcNaoAplicavel,
    tcAberta,
    tcFechada,
    tcGraneleira,
    tcPortaContainer,
    tcSider
};
inline constexpr int TTipoCarroceriaCount = 6;
enum class TtpIntegra : uint8_t { tiNaoInformado, tiPagIntegrado, tiPagNaoIntegrado };
inline constexpr int TtpIntegraCount = 3;
// Codes run from "1" to "7", one above the ordinal.
enum class TUnidTransp : uint8_t {
    utRodoTracao,
    utRodoReboque,
    utNavio,
    utBalsa,
    utAeronave,
    utVagao,
    utOutros
};
inline constexpr int TUnidTranspCount = 7;
enum class TUnidCarga : uint8_t { ucContainer, ucULD, ucPallet, ucOutros };
inline constexpr int TUnidCargaCount = 4;
enum class TtpProp : uint8_t { tpTACAgregado, tpTACIndependente, tpOutros };
inline constexpr int TtpPropCount = 3;
enum class TUnidMed : uint8_t { uM3, uKG, uTON, uUNIDADE, uLITROS, uMMBTU };
inline constexpr int TUnidMedCount = 6;
enum class TTipoNavegacao : uint8_t { tnInterior, tnCabotagem };
inline constexpr int TTipoNavegacaoCount = 2;
// The third code jumps: inNaoContribuinte is ordinal 2 and code "9".
enum class TindIEDest : uint8_t { inContribuinte, inIsento, inNaoContribuinte };
inline constexpr int TindIEDestCount = 3;
// RTISSNenhum is last yet has the code "0"; a value-initialised TRegTribISSQN is
// RTISSMicroempresaMunicipal, not "none".
enum class TRegTribISSQN : uint8_t {
    RTISSMicroempresaMunicipal,
    RTISSEstimativa,
    RTISSSociedadeProfissionais,
    RTISSCooperativa,
    RTISSMEI,
    RTISSMEEPP,
    RTISSNenhum
};
inline constexpr int TRegTribISSQNCount = 7;
// No is "2" here, whereas the no of TIndicador is "0"; the two are not interchangeable as text.
enum class TindIncentivo : uint8_t { iiSim, iiNao };
inline constexpr int TindIncentivoCount = 2;
enum class TtpEnteGov : uint8_t { tcgNenhum, tcgUniao, tcgEstados, tcgDistritoFederal, tcgMunicipios };
inline constexpr int TtpEnteGovCount = 5;
enum class TtpOperGov : uint8_t { togNenhum, togFornecimento, togRecebimentoPag };
inline constexpr int TtpOperGovCount = 3;
// The ordinal equals the number in the name (cp13 is 13), which holds only while new classes are
// added at the end without a gap.
enum class TcCredPres : uint8_t {
    cpNenhum,
    cp01,
    cp02,
    cp03,
    cp04,
    cp05,
    cp06,
    cp07,
    cp08,
    cp09,
    cp10,
    cp11,
    cp12,
    cp13
};
inline constexpr int TcCredPresCount = 14;
enum class TIndAceitacao : uint8_t { iaNaoAceite, iaAceite };
inline constexpr int TIndAceitacaoCount = 2;
// The enumerators distinguish more than the code does: some cases that share a code have a value
// of their own.
enum class TCSTIcms : uint8_t {
    cstVazio,
    cst00,
    cst10,
    cst20,
    cst30,
    cst40,
    cst41,
    cst45,
    cst50,
    cst51,
    cst60,
    cst70,
    cst80,
    cst81,
    cst90,
    // Shares "90" with cst90 and cstPart90, so compare values, not codes, to tell these three
    // apart.
    cstICMSOutraUF,
    // The one entry whose code is not numeric: "SN".
    cstICMSSN,
    cstPart10,
    cstPart90,
    cstRep41,
    cstRep60,
    // From here the values no longer follow the numeric order of their codes: cst02 is ordinal 21,
    // after cst90 at 14. Range tests with < or > on this enumeration do not follow the codes.
    cst02,
    cst15,
    cst53,
    cst61,
    cst01,
    cst12,
    cst13,
    cst14,
    cst21,
    cst72,
    cst73,
    cst74
};
inline constexpr int TCSTIcmsCount = 33;
// There is no empty value: a value-initialised TCSTPis is pis01 and is written as "01".
enum class TCSTPis : uint8_t {
    pis01,
    pis02,
    pis03,
    pis04,
    pis05,
    pis06,
    pis07,
    pis08,
    pis09,
    pis49,
    pis50,
    pis51,
    pis52,
    pis53,
    pis54,
    pis55,
    pis56,
    pis60,
    pis61,
    pis62,
    pis63,
    pis64,
    pis65,
    pis66,
    pis67,
    pis70,
    pis71,
    pis72,
    pis73,
    pis74,
    pis75,
    pis98,
    pis99
};
inline constexpr int TCSTPisCount = 33;
// Matches TCSTPis position by position, but as a separate scoped type, so passing one for the
// other needs a cast.
enum class TCSTCofins : uint8_t {
    cof01,
    cof02,
    cof03,
    cof04,
    cof05,
    cof06,
    cof07,
    cof08,
    cof09,
    cof49,
    cof50,
    cof51,
    cof52,
    cof53,
    cof54,
    cof55,
    cof56,
    cof60,
    cof61,
    cof62,
    cof63,
    cof64,
    cof65,
    cof66,
    cof67,
    cof70,
    cof71,
    cof72,
    cof73,
    cof74,
    cof75,
    cof98,
    cof99
};
inline constexpr int TCSTCofinsCount = 33;
// Ordered by code. A value inserted in the middle shifts the ordinals after it, so the table entry
// must go in at the same place, and ordinals stored elsewhere would change meaning.
enum class TCSTIBSCBS : uint8_t {
    cstNenhum,
    cst000,
    cst010,
    cst011,
    cst200,
    cst220,
    cst221,
    cst222,
    cst400,
    cst410,
    cst510,
    cst515,
    cst550,
    cst620,
    cst800,
    cst810,
    cst811,
    cst820,
    cst830
};
inline constexpr int TCSTIBSCBSCount = 19;
// Ordinals say nothing about the code, and two values may share one: teExcessoBagagem and
// teConfirmaServMDFe are both "110117". Add new events at the end of both lists, as an entry out
// of step gives every later event its neighbour's code.
enum class TMcTipoEvento : uint8_t {
    teNaoMapeado,
    teCCe,
    teCancelamento,
    teManifDestConfirmacao,
    teManifDestCiencia,
    teManifDestDesconhecimento,
    teManifDestOperNaoRealizada,
    teEncerramento,
    teEPEC,
    teInclusaoCondutor,
    teMultiModal,
    teRegistroPassagem,
    teRegistroPassagemBRId,
    teEPECNFe,
    teRegistroCTe,
    teRegistroPassagemNFeCancelado,
    teRegistroPassagemNFeRFID,
    teCTeCancelado,
    teMDFeCancelado,
    teVistoriaSuframa,
    tePedProrrog1,
    tePedProrrog2,
    teCanPedProrrog1,
    teCanPedProrrog2,
    teEventoFiscoPP1,
    teEventoFiscoPP2,
    teEventoFiscoCPP1,
    teEventoFiscoCPP2,
    teRegistroPassagemNFe,
    teConfInternalizacao,
    teCTeAutorizado,
    teMDFeAutorizado,
    tePrestDesacordo,
    teGTV,
    teMDFeAutorizado2,
    teNaoEmbarque,
    teMDFeCancelado2,
    teMDFeAutorizadoComCTe,
    teRegPasNfeProMDFe,
    teRegPasNfeProMDFeCte,
    teRegPasAutMDFeComCte,
    teCancelamentoMDFeAutComCTe,
    teAverbacaoExportacao,
    teAutCteComplementar,
    teCancCteComplementar,
    teCTeSubstituicao,
    teCTeAnulacao,
    teLiberacaoEPEC,
    teLiberacaoPrazoCanc,
    teAutorizadoRedespacho,
    teautorizadoRedespIntermed,
    teAutorizadoSubcontratacao,
    teautorizadoServMultimodal,
    teCancSubst,
    teAlteracaoPoltrona,
    teComprEntrega,
    teCancComprEntrega,
    teInclusaoDFe,
    teAutorizadoSubstituicao,
    teAutorizadoAjuste,
    teLiberacaoPrazoCancelado,
    tePagamentoOperacao,
    teExcessoBagagem,
    teEncerramentoFisco,
    teComprEntregaNFe,
    teCancComprEntregaNFe,
    teAtorInteressadoNFe,
    teComprEntregaCTe,
    teCancComprEntregaCTe,
    teConfirmaServMDFe,
    teAlteracaoPagtoServMDFe,
    teCancPrestDesacordo,
    teInsucessoEntregaCTe,
    teCancInsucessoEntregaCTe,
    teInsucessoEntregaNFe,
    teCancInsucessoEntregaNFe,
    teConcFinanceira,
    teCancConcFinanceira,
    teRegistroPassagemMDFe,
    teCancGenerico,
    tePagIntegLibCredPresAdq,
    teImporALCZFM,
    tePerecPerdaRouboFurtoTranspContratFornec,
    teFornecNaoRealizPagAntec,
    teSolicApropCredPres,
    teDestItemConsPessoal,
    tePerecPerdaRouboFurtoTranspContratAqu,
    teAceiteDebitoApuracaoNotaCredito,
    teImobilizacaoItem,
    teSolicApropCredCombustivel,
    teSolicApropCredBensServicos,
    teManifPedTransfCredIBSSucessao,
    teManifPedTransfCredCBSSucessao,
    teAtualizacaoDataPrevisaoEntrega
};
inline constexpr int TMcTipoEventoCount = 94;
// The enumerations from here to TCodigoMP have no code table among the declarations below, so
// their ordinals should not be taken for layout codes.
enum class TPosRecibo : uint8_t { prCabecalho, prRodape, prEsquerda };
enum class TPosReciboLayout : uint8_t { prlPadrao, prlBarra };
// Shares the te prefix with TMcTipoEvento; both are scoped, so the type name at the point of use
// tells them apart.
enum class TMcTipoEmissao : uint8_t {
    teNormal,
    teContingencia,
    teSCAN,
    teDPEC,
    teFSDA,
    teSVCAN,
    teSVCRS,
    teSVCSP,
    teOffLine
};
enum class TSituacaoDFe : uint8_t { snAutorizado, snDenegado, snCancelado, snEncerrado };
enum class TSchemaDFe : uint8_t {
    schresNFe,
    schresEvento,
    schprocNFe,
    schprocEventoNFe,
    schresCTe,
    schprocCTe,
    schprocCTeOS,
    schprocEventoCTe,
    schresMDFe,
    schprocMDFe,
    schprocEventoMDFe,
    schresBPe,
    schprocBPe,
    schprocEventoBPe,
    schprocGTVe,
    schprocCTeSimp
};
enum class TRegTrib : uint8_t { RTRegimeNormal, RTSimplesNacional };
enum class TindRatISSQN : uint8_t { irSim, irNao };
enum class TindRegra : uint8_t { irArredondamento, irTruncamento };
enum class TCodigoMP : uint8_t {
    mpDinheiro,
    mpCheque,
    mpCartaodeCredito,
    mpCartaodeDebito,
    mpCreditoLoja,
    mpValeAlimentacao,
    mpValeRefeicao,
    mpValePresente,
    mpValeCombustivel,
    mpBoletoBancario,
    mpDepositoBancario,
    mpPagamentoInstantaneo,
    mpTransfBancario,
    mpProgramaFidelidade,
    mpSemPagamento,
    mpOutros
};
// The counts of three of the enumerations above, set apart from their definitions; a change to
// those enumerations has to reach these lines too.
inline constexpr int TMcTipoEmissaoCount = 9;
inline constexpr int TSituacaoDFeCount = 4;
inline constexpr int TSchemaDFeCount = 16;

// Code tables indexed by ordinal.
extern const std::array<const char*, 6> kMcTipoImpressaoCodigos;
// The size is part of the array's type, so a definition of another size fails to compile. A size
// changed in both places with an entry forgotten does not.
extern const std::array<const char*, 2> kMcTipoAmbienteCodigos;
extern const std::array<const char*, 4> kMcProcessoEmissaoCodigos;
extern const std::array<const char*, 6> kModalCodigos;
extern const std::array<const char*, 2> kIndicadorCodigos;
extern const std::array<const char*, 3> kIndicadorExCodigos;
extern const std::array<const char*, 2> kTipoNFeCodigos;
extern const std::array<const char*, 11> kOrigemMercadoriaCodigos;
extern const std::array<const char*, 11> kCSOSNIcmsCodigos;
extern const std::array<const char*, 7> kTipoRodadoCodigos;
extern const std::array<const char*, 6> kTipoCarroceriaCodigos;
extern const std::array<const char*, 3> ktpIntegraCodigos;
extern const std::array<const char*, 7> kUnidTranspCodigos;
extern const std::array<const char*, 4> kUnidCargaCodigos;
extern const std::array<const char*, 3> ktpPropCodigos;
extern const std::array<const char*, 6> kUnidMedCodigos;
extern const std::array<const char*, 2> kTipoNavegacaoCodigos;
extern const std::array<const char*, 3> kindIEDestCodigos;
extern const std::array<const char*, 7> kRegTribISSQNCodigos;
extern const std::array<const char*, 2> kindIncentivoCodigos;
extern const std::array<const char*, 5> ktpEnteGovCodigos;
extern const std::array<const char*, 3> ktpOperGovCodigos;
extern const std::array<const char*, 14> kcCredPresCodigos;
extern const std::array<const char*, 2> kIndAceitacaoCodigos;
extern const std::array<const char*, 33> kCSTIcmsCodigos;
extern const std::array<const char*, 33> kCSTPisCodigos;
extern const std::array<const char*, 33> kCSTCofinsCodigos;
extern const std::array<const char*, 19> kCSTIBSCBSCodigos;
// Not unique by code, which is why it has only a value-to-code converter below.
extern const std::array<const char*, 94> kMcTipoEventoCodigos;

// Value-to-code converters: the table text at the value's ordinal.
QString TipoImpressaoToString(TMcTipoImpressao valor);
QString TipoAmbienteToString(TMcTipoAmbiente valor);
QString ProcessoEmissaoToString(TMcProcessoEmissao valor);
QString ModalToString(TModal valor);
QString IndicadorToString(TIndicador valor);
QString IndicadorExToString(TIndicadorEx valor);
QString TipoNFeToString(TTipoNFe valor);
QString OrigemMercadoriaToString(TOrigemMercadoria valor);
QString CSOSNIcmsToString(TCSOSNIcms valor);
QString TipoRodadoToString(TTipoRodado valor);
QString TipoCarroceriaToString(TTipoCarroceria valor);
QString tpIntegraToString(TtpIntegra valor);
QString UnidTranspToString(TUnidTransp valor);
QString UnidCargaToString(TUnidCarga valor);
QString tpPropToString(TtpProp valor);
QString UnidMedToString(TUnidMed valor);
QString TipoNavegacaoToString(TTipoNavegacao valor);
QString indIEDestToString(TindIEDest valor);
QString RegTribISSQNToString(TRegTribISSQN valor);
QString indIncentivoToString(TindIncentivo valor);
QString tpEnteGovToString(TtpEnteGov valor);
QString tpOperGovToString(TtpOperGov valor);
QString cCredPresToString(TcCredPres valor);
QString IndAceitacaoToString(TIndAceitacao valor);
QString CSTIcmsToString(TCSTIcms valor);
QString CSTPisToString(TCSTPis valor);
QString CSTCofinsToString(TCSTCofins valor);
QString CSTIBSCBSToString(TCSTIBSCBS valor);
QString TipoEventoToString(TMcTipoEvento valor);

// Code-to-value converters: exact, case-sensitive, first match; TryStringTo leaves the out
// argument untouched when nothing matches; StringTo raises EMcException
// "Valor string inválido para <type>: <text>".
bool TryStringToTipoAmbiente(const QString& texto, TMcTipoAmbiente& valor);
TMcTipoAmbiente StringToTipoAmbiente(const QString& texto);
bool TryStringTotpEnteGov(const QString& texto, TtpEnteGov& valor);
TtpEnteGov StringTotpEnteGov(const QString& texto);
bool TryStringTotpOperGov(const QString& texto, TtpOperGov& valor);
TtpOperGov StringTotpOperGov(const QString& texto);
// Tells listed codes from the rest. It is also the lookup behind TCodigoCSTIBSCBS, so adding a
// code to the table changes what Conhecido answers there.
bool TryStringToCSTIBSCBS(const QString& texto, TCSTIBSCBS& valor);
TCSTIBSCBS StringToCSTIBSCBS(const QString& texto);
bool TryStringTocCredPres(const QString& texto, TcCredPres& valor);
TcCredPres StringTocCredPres(const QString& texto);
bool TryStringToIndAceitacao(const QString& texto, TIndAceitacao& valor);
TIndAceitacao StringToIndAceitacao(const QString& texto);

// Suffix after "ICMSSN" in the name of the Simples Nacional ICMS group.
QString CSOSNIcmsToGrupoSN(TCSOSNIcms valor);

// Exactly `digitos` ASCII digits.
bool LayoutAceita(const QString& texto, int digitos);
// Kept out of the template so that this header needs no exception type. It must not return:
// DoCodigo goes straight on to store the text.
[[noreturn]] void LancarCodigoInvalido(const char* nomeTipo, const QString& texto);

// A code the layout defines by its form (so many digits), not by a list, so a document may carry one
// the table does not name yet: it is kept as written, and the table's value serves the rules that know
// it. Built from a table value (the empty code of the first value means "not informed").
template <typename E, QString (*ParaTexto)(E), bool (*DoTexto)(const QString&, E&), int Digitos>
class TCodigoAberto {
  public:
    // Not explicit, so a plain table value can be assigned or passed where an open code is
    // expected. The default argument gives the code of the first enumerator.
    TCodigoAberto(E valor = E{}) : m_codigo(ParaTexto(valor)) {}
    // Empty, or exactly `Digitos` digits; any other text raises EMcException
    // "Valor string inválido para <nomeTipo>: <texto>".
    static TCodigoAberto DoCodigo(const QString& texto, const char* nomeTipo) {
        // Empty text skips the form check, since LayoutAceita would refuse it for its length.
        if (!texto.isEmpty() && !LayoutAceita(texto, Digitos))
            LancarCodigoInvalido(nomeTipo, texto);
        TCodigoAberto c;
        // The text is stored without a table lookup; this is what lets an unlisted code survive
        // from reading to writing.
        c.m_codigo = texto;
        return c;
    }
    // The reference points into this object and is valid only as long as it lives.
    const QString& Codigo() const { return m_codigo; }
    // The table's value; the first value (not informed) when the table does not name the code.
    E Valor() const {
        // For "200" this gives cst200. For "999" the lookup fails, v stays at cstNenhum, and the
        // result looks the same as for an open code with nothing informed; Conhecido or Codigo
        // tells them apart.
        E v{};
        DoTexto(m_codigo, v);
        return v;
    }
    // True for the first value's empty code as well, because that code is itself in the table. It
    // answers "is it listed", not "is it filled in".
    bool Conhecido() const {
        E v{};
        return DoTexto(m_codigo, v);
    }
    // Compares text, not Valor(): an open code holding "999" is not equal to cstNenhum, although
    // its Valor() is cstNenhum.
    bool operator==(E valor) const { return m_codigo == ParaTexto(valor); }
    // Compares the stored texts, so two different unlisted codes remain different.
    bool operator==(const TCodigoAberto&) const = default;

  private:
    // Either a code taken from the table, or text that is empty or has exactly Digitos digits. The
    // constructor and DoCodigo are the ways in, and Valor and Conhecido work from it on every
    // call.
    QString m_codigo;
};

// The IBS/CBS situation (three digits) and the presumed-credit class (two digits).
using TCodigoCSTIBSCBS = TCodigoAberto<TCSTIBSCBS, CSTIBSCBSToString, TryStringToCSTIBSCBS, 3>;
using TCodigocCredPres = TCodigoAberto<TcCredPres, cCredPresToString, TryStringTocCredPres, 2>;
// Lets writers use one function name for both kinds of code. The stored text goes out as it was
// read, so "999" stays "999"; going through Valor() would lose it.
inline QString CSTIBSCBSToString(const TCodigoCSTIBSCBS& c) {
    return c.Codigo();
}
// The same for the two-digit class: an unlisted "14" is written back as "14".
inline QString cCredPresToString(const TCodigocCredPres& c) {
    return c.Codigo();
}
// Reading a document: any code the layout allows, named by the table or not.
TCodigoCSTIBSCBS LerCSTIBSCBS(const QString& texto);
// Differs from StringTocCredPres only for unlisted codes: two digits outside the table are kept
// instead of raising. Text of any other form raises in both.
TCodigocCredPres LercCredPres(const QString& texto);
