/*
 * Converts the CT-e enumerations to and from their codes, mostly through constexpr tables that
 * pair each value with its text. The ToStr and StrTo functions are thin calls into those tables,
 * and the duct-modal pairs go through texto and exato instead. The functions further down build on
 * these: the access-key, model-code and schema-name lookups reuse the same tables or lists. Where
 * a list is indexed by the enumeration's value, the order of its entries must follow the order in
 * the header. A constant at the end registers the event reader during static initialisation, and
 * this can rely on the tables because they are compile-time constants.
 */
#include "cte/model/conversao/pcteConversaoCTe.h"

#include "dfe/conversao/mcnConversao.h"
#include "platform/dfeutil/McException.h"

#include <array>

namespace cte {

namespace {

using dfe::TabelaCodigos;
using dfe::TabelaEmOrdem;
using A2 = std::array<const char*, 2>;

// In these ordered tables a code belongs to the value at the same place: "04" is second, so it
// goes with moNFProdutor. Inserting or moving an enumerator without doing the same here shifts the
// codes after it.
constexpr auto tModeloNF = TabelaEmOrdem<TpcteModeloNF>(A2{"01", "04"});
constexpr auto tVersao = TabelaEmOrdem<TVersaoCTe>(std::array<const char*, 3>{"2.00", "3.00", "4.00"});
// Writing covers the four models; reading knows "57" once, as the normal CT-e.
constexpr auto tModeloEscrita = TabelaEmOrdem<TModeloCTe>(std::array<const char*, 4>{"57", "64", "67", "57"});
// A separate reading table is needed because the last matching entry wins: with the four-entry
// writing table, "57" would read as moCTeSimp instead of moCTe. The values are spelled out beside
// their codes, so this table does not depend on the enumeration's order.
constexpr TabelaCodigos<TModeloCTe, 3> tModeloLeitura = {
    {"57", "64", "67"}, {TModeloCTe::moCTe, TModeloCTe::moGTVe, TModeloCTe::moCTeOS}};
// This table is used for writing only; no function here turns a payment code back into its value.
constexpr auto tFormaPagamento =
    TabelaEmOrdem<TpcteFormaPagamento>(std::array<const char*, 3>{"0", "1", "2"});
// Here the code equals the value's number, tcGTVe being 4 and "4", but that is not so in every
// table, so convert through the table and not by a cast.
constexpr auto tTipoCTe =
    TabelaEmOrdem<TpcteTipoCTe>(std::array<const char*, 7>{"0", "1", "2", "3", "4", "5", "6"});
// There is no code "5".
constexpr auto tTipoServico =
    TabelaEmOrdem<TpcteTipoServico>(std::array<const char*, 9>{"0", "1", "2", "3", "4", "6", "7", "8", "9"});
// Yes comes before no here: rtSim is "0" and rtNao is "1". tLotacao below has it the other way
// round, with ltNao as "0" and ltSim as "1".
constexpr auto tRetira = TabelaEmOrdem<TpcteRetira>(A2{"0", "1"});
constexpr auto tTomador = TabelaEmOrdem<TpcteTomador>(std::array<const char*, 5>{"0", "1", "2", "3", "4"});
constexpr auto tLotacao = TabelaEmOrdem<TpcteLotacao>(A2{"0", "1"});
// The letters are the Portuguese initials of north, east, south and west, so the last one is the
// letter O and not a zero.
constexpr auto tDirecao = TabelaEmOrdem<TpcteDirecao>(std::array<const char*, 4>{"N", "L", "S", "O"});
constexpr auto tTrafego = TabelaEmOrdem<TpcteTipoTrafego>(std::array<const char*, 4>{"0", "1", "2", "3"});
// The sixth entry breaks the run: tdNaoInformado has the number 5 but is written "-1". A new value
// needs its code at the same place as its enumerator, and the "-1" must stay paired with
// tdNaoInformado.
constexpr auto tDataPeriodo =
    TabelaEmOrdem<TpcteTipoDataPeriodo>(std::array<const char*, 6>{"0", "1", "2", "3", "4", "-1"});
constexpr auto tHorarioIntervalo =
    TabelaEmOrdem<TpcteTipoHorarioIntervalo>(std::array<const char*, 6>{"0", "1", "2", "3", "4", "-1"});
// The codes have gaps, so only the place links them to the values: "59" is third and goes with
// tdCFeSAT, whose number is 2.
constexpr auto tDocumento =
    TabelaEmOrdem<TpcteTipoDocumento>(std::array<const char*, 5>{"00", "10", "59", "65", "99"});
// The codes match the value's number up to "13" for daBL; daOutros is number 14 but is written
// "99".
constexpr auto tDocumentoAnterior = TabelaEmOrdem<TpcteTipoDocumentoAnterior>(std::array<const char*, 15>{
    "00", "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12", "13", "99"});
constexpr auto tPropriedade = TabelaEmOrdem<TpcteTipoPropriedade>(A2{"P", "T"});
// Codes start at "1" while the enumeration starts at 0, so tmOrigem (0) is "1" and tmDestino (1)
// is "2". The same offset of one applies to tEspecie, tUniMed, tComp, tNumerario, tMotivo and
// tPrest.
constexpr auto tTrafegoMutuo = TabelaEmOrdem<TpcteTrafegoMutuo>(A2{"1", "2"});
constexpr auto tNegociavel = TabelaEmOrdem<TpcnindNegociavel>(A2{"0", "1"});
constexpr auto tVeiculo = TabelaEmOrdem<TpcteTipoVeiculo>(A2{"0", "1"});
constexpr auto tRspSeg = TabelaEmOrdem<TpcteRspSeg>(std::array<const char*, 6>{"0", "1", "2", "3", "4", "5"});
constexpr auto tEspecie = TabelaEmOrdem<TEspecie>(std::array<const char*, 4>{"1", "2", "3", "4"});
// The writer leaves cInfManu out for the six PI codes: it gives them no code.
constexpr TabelaCodigos<TpInfManu, 10> tInfManuEscrita = {
    {"1", "2", "3", "4", "5", "6", "7", "8", "9", "99"},
    {TpInfManu::imCEEAV, TpInfManu::imAPCDEA, TpInfManu::imSAC, TpInfManu::imAPDENR, TpInfManu::imAPQI,
     TpInfManu::imGSR, TpInfManu::imNR, TpInfManu::imAPCC, TpInfManu::imAAGA, TpInfManu::imOUTRO}};
// All sixteen values have a two-digit code here, the PI ones included: imPI965 is number 9 and so
// takes "10". TpInfManuToStrXml writes from this same table, so what it writes reads back to the
// same value.
constexpr auto tInfManuLeitura = TabelaEmOrdem<TpInfManu>(std::array<const char*, 16>{
    "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12", "13", "14", "15", "99"});
constexpr auto tUniMed = TabelaEmOrdem<TpUniMed>(std::array<const char*, 5>{"1", "2", "3", "4", "5"});
// The first entry holds the place of tfNenhum, which keeps tfEventual (1) on "1" and tpContinuo
// (2) on "2". tCRT does the same for crtNenhum.
constexpr auto tFretamento = TabelaEmOrdem<TtpFretamento>(std::array<const char*, 3>{"", "1", "2"});
constexpr auto tComp = TabelaEmOrdem<TtpComp>(std::array<const char*, 6>{"1", "2", "3", "4", "5", "6"});
constexpr auto tNumerario = TabelaEmOrdem<TtpNumerario>(A2{"1", "2"});
constexpr auto tCRT = TabelaEmOrdem<TCRT>(std::array<const char*, 5>{"", "1", "2", "3", "4"});
constexpr auto tMotivo = TabelaEmOrdem<TtpMotivo>(std::array<const char*, 4>{"1", "2", "3", "4"});
constexpr auto tPrest = TabelaEmOrdem<TtpPrest>(A2{"1", "2"});
// Service names do not always resemble the layout names: LayCTeConsulta is "CTeConsultaProtocolo"
// and LayCTeEvento is "RecepcaoEvento". The two entries before the last hold the places of
// LayCTeURLQRCode and LayURLConsultaCTe; without them "CTeRecepcaoSimp" would slide from place 15
// to 13 and name the wrong layout.
constexpr auto tServico = TabelaEmOrdem<TLayOutCTe>(std::array<const char*, 16>{
    "CTeRecepcao", "CTeRetRecepcao", "CTeCancelamento", "CTeInutilizacao", "CTeConsultaProtocolo",
    "CTeStatusServico", "CTeConsultaCadastro", "RecepcaoEvento", "RecepcaoEventoAN", "CTeDistribuicaoDFe",
    "CTeRecepcaoOS", "CTeRecepcaoSinc", "CTeRecepcaoGTVe", "", "", "CTeRecepcaoSimp"});
// TMcTipoEvento is shared with other documents, so codes and values are paired explicitly and not
// by number. The two lists must stay the same length and in step: the third code, "110111", goes
// with the third value, teCancelamento. teNaoMapeado comes first as the value returned when no
// code matches.
constexpr TabelaCodigos<TMcTipoEvento, 15> tEvento = {
    {"-99999", "110110", "110111", "110113", "110160", "110170", "110180", "110181", "610110", "310610",
     "310611", "610111", "110190", "110191", "510630"},
    {TMcTipoEvento::teNaoMapeado, TMcTipoEvento::teCCe, TMcTipoEvento::teCancelamento, TMcTipoEvento::teEPEC,
     TMcTipoEvento::teMultiModal, TMcTipoEvento::teGTV, TMcTipoEvento::teComprEntrega,
     TMcTipoEvento::teCancComprEntrega, TMcTipoEvento::tePrestDesacordo, TMcTipoEvento::teMDFeAutorizado2,
     TMcTipoEvento::teMDFeCancelado2, TMcTipoEvento::teCancPrestDesacordo,
     TMcTipoEvento::teInsucessoEntregaCTe, TMcTipoEvento::teCancInsucessoEntregaCTe,
     TMcTipoEvento::teRegistroPassagemMDFe}};

// Code and value number agree in this list, tcdGasoduto being 1 and "1". In kContratacao below
// they differ by one: tcPontaPonto is 1 but "0", and "1" means tcCapacidadeEntrada, which is 2.
constexpr std::array<const char*, 4> kDuto = {"", "1", "2", "3"};
// The pipeline layout numbers the kinds of contract from 0 (point to point, entry capacity, exit capacity).
constexpr std::array<const char*, 4> kContratacao = {"", "0", "1", "2"};

// One name per TSchemaCTe value, in the header's order. Too many names fail to compile, but a
// missing one would leave a null pointer at the end, so the enumeration, TSchemaCTeCount and this
// list have to change together.
constexpr std::array<const char*, TSchemaCTeCount> kSchemas = {"Erro",
                                                               "CTe",
                                                               "CTeOS",
                                                               "GTVe",
                                                               "cancCTe",
                                                               "InutCTe",
                                                               "EventoCTe",
                                                               "CTeSimp",
                                                               "consReciCTe",
                                                               "consSitCTe",
                                                               "consStatServCTe",
                                                               "consCad",
                                                               "cteModalAereo",
                                                               "cteModalAquaviario",
                                                               "cteModalDutoviario",
                                                               "cteModalFerroviario",
                                                               "cteModalRodoviario",
                                                               "cteMultiModal",
                                                               "evEPECCTe",
                                                               "evCancCTe",
                                                               "evRegMultimodal",
                                                               "evCCeCTe",
                                                               "distDFeInt",
                                                               "cteModalRodoviarioOS",
                                                               "evPrestDesacordo",
                                                               "evGTV",
                                                               "evCECTe",
                                                               "evCancCECTe",
                                                               "evCancPrestDesacordo",
                                                               "evIECTe",
                                                               "evCancIECTe"};

// The text at the value's place in a list of texts; empty outside it.
template <typename E, size_t N> QString texto(E v, const std::array<const char*, N>& textos) {
    return BuscarTextoPorIndice<E>(v, textos);
}

// First entry equal to the text, case and all; a foreign text raises with the enumeration's name.
template <typename E> E exato(const QString& s, const std::array<const char*, 4>& tabela, const char* nome) {
    // The place found becomes the value, which is valid only because both duct lists follow their
    // enumerations. With kContratacao, "2" is found at place 3 and gives tcCapacidadeSaida.
    for (size_t i = 0; i < tabela.size(); ++i)
        if (s == QLatin1String(tabela[i]))
            return static_cast<E>(i);
    // Both arguments go into one arg call, so they are filled in a single pass and a "%1" or "%2"
    // inside the foreign text is shown as it came.
    throw EMcException(QStringLiteral("Valor string inválido para %1: %2").arg(QLatin1String(nome), s));
}

} // namespace

// Indexes the code list directly by the value's number, which works because tModeloNF was built in
// enumeration order.
QString ModeloNFToStr(TpcteModeloNF v) {
    return BuscarTextoPorIndice(v, tModeloNF.codigos);
}
TpcteModeloNF StrToModeloNF(bool& ok, const QString& s) {
    return tModeloNF.Valor(ok, s);
}
QString VersaoCTeToStr(TVersaoCTe v) {
    return tVersao.Texto(v);
}
// The match is on text and not on the number, so "4.00" reads as ve400 while "4.0" or "4" matches
// nothing and gives ve200 with `ok` false. DblToVersaoCTe is the way in for a numeric version.
TVersaoCTe StrToVersaoCTe(bool& ok, const QString& s) {
    return tVersao.Valor(ok, s);
}
// The simplified CT-e cannot survive a round trip: moCTeSimp is written as "57", which
// StrToModeloCTe reads as moCTe. Code that must tell the two apart has to keep the enumeration
// value.
QString ModeloCTeToStr(TModeloCTe v) {
    return tModeloEscrita.Texto(v);
}
TModeloCTe StrToModeloCTe(bool& ok, const QString& s) {
    return tModeloLeitura.Valor(ok, s);
}
QString FormaPagamentoToStr(TpcteFormaPagamento v) {
    return tFormaPagamento.Texto(v);
}
QString TpCTeToStr(TpcteTipoCTe v) {
    return tTipoCTe.Texto(v);
}
TpcteTipoCTe StrToTpCTe(bool& ok, const QString& s) {
    return tTipoCTe.Valor(ok, s);
}
QString TpServToStr(TpcteTipoServico v) {
    return tTipoServico.Texto(v);
}
TpcteTipoServico StrToTpServ(bool& ok, const QString& s) {
    return tTipoServico.Valor(ok, s);
}
QString RetiraToStr(TpcteRetira v) {
    return tRetira.Texto(v);
}
TpcteRetira StrToRetira(bool& ok, const QString& s) {
    return tRetira.Valor(ok, s);
}
QString TpTomadorToStr(TpcteTomador v) {
    return tTomador.Texto(v);
}
TpcteTomador StrToTpTomador(bool& ok, const QString& s) {
    return tTomador.Valor(ok, s);
}
QString LotacaoToStr(TpcteLotacao v) {
    return tLotacao.Texto(v);
}
TpcteLotacao StrToLotacao(bool& ok, const QString& s) {
    return tLotacao.Valor(ok, s);
}
QString DirecaoToStr(TpcteDirecao v) {
    return tDirecao.Texto(v);
}
TpcteDirecao StrToDirecao(bool& ok, const QString& s) {
    return tDirecao.Valor(ok, s);
}
QString TpTrafegoToStr(TpcteTipoTrafego v) {
    return tTrafego.Texto(v);
}
TpcteTipoTrafego StrToTpTrafego(bool& ok, const QString& s) {
    return tTrafego.Valor(ok, s);
}
QString TpDataPeriodoToStr(TpcteTipoDataPeriodo v) {
    return tDataPeriodo.Texto(v);
}
TpcteTipoDataPeriodo StrToTpDataPeriodo(bool& ok, const QString& s) {
    return tDataPeriodo.Valor(ok, s);
}
QString TpHorarioIntervaloToStr(TpcteTipoHorarioIntervalo v) {
    return tHorarioIntervalo.Texto(v);
}
TpcteTipoHorarioIntervalo StrToTpHorarioIntervalo(bool& ok, const QString& s) {
    return tHorarioIntervalo.Valor(ok, s);
}
QString TpDocumentoToStr(TpcteTipoDocumento v) {
    return tDocumento.Texto(v);
}
TpcteTipoDocumento StrToTpDocumento(bool& ok, const QString& s) {
    return tDocumento.Valor(ok, s);
}
QString TpDocumentoAnteriorToStr(TpcteTipoDocumentoAnterior v) {
    return tDocumentoAnterior.Texto(v);
}
TpcteTipoDocumentoAnterior StrToTpDocumentoAnterior(bool& ok, const QString& s) {
    return tDocumentoAnterior.Valor(ok, s);
}
QString TpPropriedadeToStr(TpcteTipoPropriedade v) {
    return tPropriedade.Texto(v);
}
TpcteTipoPropriedade StrToTpPropriedade(bool& ok, const QString& s) {
    return tPropriedade.Valor(ok, s);
}
QString TrafegoMutuoToStr(TpcteTrafegoMutuo v) {
    return tTrafegoMutuo.Texto(v);
}
TpcteTrafegoMutuo StrToTrafegoMutuo(bool& ok, const QString& s) {
    return tTrafegoMutuo.Valor(ok, s);
}
QString IndNegociavelToStr(TpcnindNegociavel v) {
    return tNegociavel.Texto(v);
}
TpcnindNegociavel StrToIndNegociavel(bool& ok, const QString& s) {
    return tNegociavel.Valor(ok, s);
}
QString TpVeiculoToStr(TpcteTipoVeiculo v) {
    return tVeiculo.Texto(v);
}
TpcteTipoVeiculo StrToTpVeiculo(bool& ok, const QString& s) {
    return tVeiculo.Valor(ok, s);
}
QString RspSegToStr(TpcteRspSeg v) {
    return tRspSeg.Texto(v);
}
TpcteRspSeg StrToRspSeg(bool& ok, const QString& s) {
    return tRspSeg.Valor(ok, s);
}
QString EspecieToStr(TEspecie v) {
    return tEspecie.Texto(v);
}
TEspecie StrToEspecie(bool& ok, const QString& s) {
    return tEspecie.Valor(ok, s);
}
// Its one-digit codes are not those StrToTpInfManu knows: imNR gives "7" here but is read from
// "07". Use TpInfManuToStrXml for text that will be read back.
QString TpInfManuToStr(TpInfManu v) {
    return tInfManuEscrita.Texto(v);
}
TpInfManu StrToTpInfManu(bool& ok, const QString& s) {
    return tInfManuLeitura.Valor(ok, s);
}
QString TpInfManuToStrXml(TpInfManu v) {
    return tInfManuLeitura.Texto(v);
}
QString UniMedToStr(TpUniMed v) {
    return tUniMed.Texto(v);
}
TpUniMed StrToUniMed(bool& ok, const QString& s) {
    return tUniMed.Valor(ok, s);
}
QString TpFretamentoToStr(TtpFretamento v) {
    return tFretamento.Texto(v);
}
TtpFretamento StrToTpFretamento(bool& ok, const QString& s) {
    return tFretamento.Valor(ok, s);
}
QString TpCompToStr(TtpComp v) {
    return tComp.Texto(v);
}
TtpComp StrToTpComp(bool& ok, const QString& s) {
    return tComp.Valor(ok, s);
}
QString TpNumerarioToStr(TtpNumerario v) {
    return tNumerario.Texto(v);
}
TtpNumerario StrToTpNumerario(bool& ok, const QString& s) {
    return tNumerario.Valor(ok, s);
}
QString CRTCTeToStr(TCRT v) {
    return tCRT.Texto(v);
}
TCRT StrToCRTCTe(bool& ok, const QString& s) {
    return tCRT.Valor(ok, s);
}
QString TpMotivoCTeToStr(TtpMotivo v) {
    return tMotivo.Texto(v);
}
TtpMotivo StrToTpMotivoCTe(bool& ok, const QString& s) {
    return tMotivo.Valor(ok, s);
}
QString TpPrestToStr(TtpPrest v) {
    return tPrest.Texto(v);
}
TtpPrest StrToTpPrest(bool& ok, const QString& s) {
    return tPrest.Valor(ok, s);
}
QString LayOutCTeToServico(TLayOutCTe v) {
    return tServico.Texto(v);
}
// Check `ok` before using the result: LayCTeRecepcao is both a real layout and the answer for an
// unknown name.
TLayOutCTe ServicoToLayOutCTe(bool& ok, const QString& s) {
    return tServico.Valor(ok, s);
}
// A code missing from tEvento gives teNaoMapeado with `ok` false, whereas the text "-99999" gives
// the same value with `ok` true. This function is also handed to the shared registry, so its
// signature must stay the one RegistrarStrToTpEventoDFe accepts.
TMcTipoEvento StrToTpEventoCTe(bool& ok, const QString& s) {
    return tEvento.Valor(ok, s);
}

QString classDutoToString(TclassDuto v) {
    return texto(v, kDuto);
}
// There is no `ok` here, so a caller that reads foreign input must be ready for the EMcException.
// Surrounding spaces also make the text foreign: " 1" does not match "1".
TclassDuto StringToclassDuto(const QString& s) {
    return exato<TclassDuto>(s, kDuto, "TclassDuto");
}
QString tpContratacaoToString(TtpContratacao v) {
    return texto(v, kContratacao);
}
TtpContratacao StringTotpContratacao(const QString& s) {
    return exato<TtpContratacao>(s, kContratacao, "TtpContratacao");
}

// The printed texts are picked by the value's number and not by its XML code, so each list must
// follow its enumeration's order.
QString TpcteTipoCTeToTexto(TpcteTipoCTe v) {
    static const std::array<const char*, 7> t = {"NORMAL",
                                                 "COMPLEMENTO",
                                                 "ANULAÇÃO",
                                                 "SUBSTITUTO",
                                                 "GTVe",
                                                 "CTe Simplificado",
                                                 "CTe Simplificado Substituto"};
    return texto(v, t);
}
QString TpcteFormaPagamentoToTexto(TpcteFormaPagamento v) {
    static const std::array<const char*, 3> t = {"PAGO", "A PAGAR", "OUTROS"};
    return texto(v, t);
}
// The gap in the XML codes does not show here: tsTranspPessoas is number 5 and takes the sixth
// text, although its code is "6".
QString TpcteTipoServicoToTexto(TpcteTipoServico v) {
    static const std::array<const char*, 9> t = {"NORMAL",
                                                 "SUBCONTRATAÇÃO",
                                                 "REDESPACHO",
                                                 "REDESP. INTERMEDIÁRIO",
                                                 "VINC. A MULTIMODAL",
                                                 "TRANSP. PESSOAS",
                                                 "TRANSP. VALORES",
                                                 "EXCESSO BAGAGEM",
                                                 "GTV"};
    return texto(v, t);
}
QString TpcteTomadorToTexto(TpcteTomador v) {
    static const std::array<const char*, 5> t = {"REMETENTE", "EXPEDIDOR", "RECEBEDOR", "DESTINATARIO",
                                                 "OUTROS"};
    return texto(v, t);
}
// Close to the list in TpcteTomadorToTexto but not interchangeable: number 4 is "EMITENTE" here
// and "OUTROS" there, and this list has a sixth entry.
QString TpcteRspSegToTexto(TpcteRspSeg v) {
    static const std::array<const char*, 6> t = {"REMETENTE",    "EXPEDIDOR", "RECEBEDOR",
                                                 "DESTINATARIO", "EMITENTE",  "TOMADOR SERVICO"};
    return texto(v, t);
}
QString TtpMotivoToTexto(TtpMotivo v) {
    static const std::array<const char*, 4> t = {"Não Encontrado", "Recusa", "Inexistente", "Outro"};
    return texto(v, t);
}

TVersaoCTe DblToVersaoCTe(bool& ok, double d) {
    ok = true;
    // Comparing doubles with == is exact here because 2.0, 3.0 and 4.0 have exact binary forms. A
    // value that is slightly off through arithmetic, or another version such as 3.1, falls through
    // to the failure at the end.
    if (d == 2.0)
        return TVersaoCTe::ve200;
    if (d == 3.0)
        return TVersaoCTe::ve300;
    if (d == 4.0)
        return TVersaoCTe::ve400;
    ok = false;
    // Same fallback as the text readers: the first enumerator, which only `ok` tells apart from a
    // real 2.0.
    return TVersaoCTe::ve200;
}

double VersaoCTeToDbl(TVersaoCTe v) {
    switch (v) {
    case TVersaoCTe::ve300:
        return 3.0;
    case TVersaoCTe::ve400:
        return 4.0;
    // Covers ve200 and also any number outside the enumeration, so a new version without its own
    // case would silently come out as 2.0.
    default:
        return 2.0;
    }
}

QString VersaoModalCTeToStr(TVersaoCTe versao, TModal modal) {
    // The modal only decides whether there is an answer; the text comes from the document's
    // version, so ve400 gives "4.00" for each modal below TModalCount.
    return static_cast<int>(modal) < TModalCount ? VersaoCTeToStr(versao) : QString();
}

// Unlike the numeric code, the name does separate the two models that share 57: moCTe gives "CTe"
// and moCTeSimp gives "CTeSimp".
QString ModeloCTeToPrefixo(TModeloCTe v) {
    static const std::array<const char*, TModeloCTeCount> t = {"CTe", "GTVe", "CTeOS", "CTeSimp"};
    return texto(v, t);
}

QString PrefixoDaChaveCTe(const QString& chave) {
    bool ok = false;
    // In the access key the model follows the state (2 digits), year and month (4) and the
    // issuer's number (14), hence offset 20. Pass the bare key, since a leading "CTe" would shift
    // everything by three. A key that is too short yields too little text to match and leaves `ok`
    // false.
    const TModeloCTe m = StrToModeloCTe(ok, chave.mid(20, 2));
    // Digits "67" give "CTeOS" and "64" gives "GTVe". A simplified CT-e comes out as "CTe",
    // because its "57" reads as moCTe.
    return ModeloCTeToPrefixo(ok ? m : TModeloCTe::moCTe);
}

int ModeloCTeToCodigo(TModeloCTe v) {
    // toInt returns 0 for text that is not a number, so 0 means that no model code was found.
    return ModeloCTeToStr(v).toInt();
}

TSchemaCTe LayOutCTeToSchema(TLayOutCTe v) {
    switch (v) {
    case TLayOutCTe::LayCTeRecepcao:
    // The batch and the synchronous reception share the CT-e schema; the two event layouts further
    // down share schEventoCTe in the same way.
    case TLayOutCTe::LayCTeRecepcaoSinc:
        return TSchemaCTe::schCTe;
    case TLayOutCTe::LayCTeRetRecepcao:
        return TSchemaCTe::schconsReciCTe;
    case TLayOutCTe::LayCTeCancelamento:
        return TSchemaCTe::schcancCTe;
    case TLayOutCTe::LayCTeInutilizacao:
        return TSchemaCTe::schInutCTe;
    case TLayOutCTe::LayCTeConsulta:
        return TSchemaCTe::schconsSitCTe;
    case TLayOutCTe::LayCTeStatusServico:
        return TSchemaCTe::schconsStatServCTe;
    case TLayOutCTe::LayCTeCadastro:
        return TSchemaCTe::schconsCad;
    case TLayOutCTe::LayCTeEvento:
    case TLayOutCTe::LayCTeEventoAN:
        // This covers the event request as a whole. The group specific to the event type has its
        // own schema, found by SchemaDoDetalheEvento.
        return TSchemaCTe::schEventoCTe;
    case TLayOutCTe::LayCTeDistDFeInt:
        return TSchemaCTe::schdistDFeInt;
    case TLayOutCTe::LayCTeRecepcaoOS:
        return TSchemaCTe::schCTeOS;
    case TLayOutCTe::LayCTeRecepcaoGTVe:
        return TSchemaCTe::schGTVe;
    case TLayOutCTe::LayCTeRecepcaoSimp:
        return TSchemaCTe::schCTeSimp;
    // The two URL layouts end here, as would a new layout added without a case.
    default:
        return TSchemaCTe::schErro;
    }
}

// schErro gives the text "Erro" and not an empty one, so test the value against schErro before
// building a file name from the result.
QString SchemaCTeToStr(TSchemaCTe v) {
    return texto(v, kSchemas);
}
TSchemaCTe SchemaDoDetalheEvento(TMcTipoEvento tipo) {
    using E = TMcTipoEvento;
    // Eleven of the types StrToTpEventoCTe can return have a detail schema. teNaoMapeado and the
    // three MDF-e types (teMDFeAutorizado2, teMDFeCancelado2 and teRegistroPassagemMDFe) fall to
    // schErro. A new CT-e event with a detail group needs a row in tEvento, a schema value with
    // its name in kSchemas, and a case here.
    switch (tipo) {
    case E::teCCe:
        return TSchemaCTe::schevCCeCTe;
    case E::teCancelamento:
        return TSchemaCTe::schevCancCTe;
    case E::teEPEC:
        return TSchemaCTe::schevEPECCTe;
    case E::teMultiModal:
        return TSchemaCTe::schevRegMultimodal;
    case E::tePrestDesacordo:
        return TSchemaCTe::schevPrestDesacordo;
    case E::teGTV:
        return TSchemaCTe::schevGTV;
    case E::teComprEntrega:
        return TSchemaCTe::schevCECTe;
    case E::teCancComprEntrega:
        return TSchemaCTe::schevCancCECTe;
    case E::teCancPrestDesacordo:
        return TSchemaCTe::schevCancPrestDesacordo;
    case E::teInsucessoEntregaCTe:
        return TSchemaCTe::schevIECTe;
    case E::teCancInsucessoEntregaCTe:
        return TSchemaCTe::schevCancIECTe;
    default:
        return TSchemaCTe::schErro;
    }
}

void RegistrarConversaoEventoCTe() {
    // Only the function is handed over. It reads a constexpr table and keeps no state, so it can
    // be registered, and even called, before other static objects are built.
    RegistrarStrToTpEventoDFe(StrToTpEventoCTe, QStringLiteral("CTe"));
}

namespace {
// Made when the program starts, before any CT-e code runs: a stored event is read by the shared readers
// whether or not a component was ever created (the registry's own state is built on first use).
const bool kConversaoEventoRegistrada = (RegistrarConversaoEventoCTe(), true);
} // namespace

} // namespace cte
