/*
 * Translates between the enumerations of the MDF-e and the codes, service names, schema names and
 * version numbers used in the XML and by the web services. Most conversions are a pair of
 * functions over one constant table, so reading and writing cannot drift apart. Choices that are
 * not one to one, such as layout to schema or event to detail schema, are switches with schErro as
 * the fallback. At program start the event-code reader is also registered with the shared
 * conversion code, which then reaches the table here.
 */
#include "mdfe/model/conversao/pmdfeConversaoMDFe.h"

#include "dfe/conversao/mcnConversao.h"

#include <array>

namespace mdfe {

namespace {

using dfe::TabelaCodigos;
using dfe::TabelaEmOrdem;
// The size is written out at each use. One code too many does not compile, but one too few leaves
// a null pointer at the end, so the number must change together with the list.
template <size_t N> using Codigos = std::array<const char*, N>;

// In these ordered tables the position of a code is the numeric value of its enumerator:
// teTranspCargaPropria is 1 and takes the second code, "2". A new enumerator therefore needs its
// code at the same position.
constexpr auto tEmitente = TabelaEmOrdem<TTpEmitenteMDFe>(Codigos<3>{"1", "2", "3"});
constexpr auto tModal = TabelaEmOrdem<TModalMDFe>(Codigos<4>{"1", "2", "3", "4"});
// Here ttNenhum has a real code, "0", while the other tables with a "none" value hold an empty
// text for it.
constexpr auto tTransp = TabelaEmOrdem<TTransportadorMDFe>(Codigos<4>{"0", "1", "2", "3"});
constexpr auto tRspSeg = TabelaEmOrdem<TRspSegMDFe>(Codigos<2>{"1", "2"});
constexpr auto tCarga = TabelaEmOrdem<TCarga>(
    Codigos<12>{"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12"});
constexpr auto tIndPag = TabelaEmOrdem<TIndPag>(Codigos<2>{"0", "1"});
// The last code breaks the sequence: tcOutros has position 4 but is written "99", so a code cannot
// be computed from the position.
constexpr auto tComp = TabelaEmOrdem<TComp>(Codigos<5>{"01", "02", "03", "04", "99"});
// The empty first entry belongs to tvpNenhum and shifts the rest by one, so that tvpTAG, with
// value 1, is written "01".
constexpr auto tValePed = TabelaEmOrdem<TtpValePed>(Codigos<5>{"", "01", "02", "03", "04"});
// The official codes skip 01, 03, 05 and 09.
constexpr auto tCategComb = TabelaEmOrdem<TcategCombVeic>(
    Codigos<11>{"", "02", "04", "06", "07", "08", "10", "11", "12", "13", "14"});
// The empty text and "0" are different answers: taNenhum states nothing, while
// taNaoPermiteAntecipar is written as "0".
constexpr auto tAntecip = TabelaEmOrdem<TtpAntecip>(Codigos<4>{"", "0", "1", "2"});
// The first entry is "1", and an unknown text falls back to the first value. A caller that ignores
// ok would thus read a bad code as a yes.
constexpr auto tAltoDesemp = TabelaEmOrdem<TIndicador>(Codigos<2>{"1", ""});
// The two URL layouts have no service of their own.
constexpr auto tServico = TabelaEmOrdem<TLayOutMDFe>(Codigos<TLayOutMDFeCount>{
    "MDFeRecepcao", "MDFeRetRecepcao", "MDFeConsultaProtocolo", "MDFeStatusServico", "RecepcaoEvento",
    "MDFeConsNaoEnc", "MDFeDistDFeInt", "MDFeRecepcaoSinc", "", ""});
// The event type is a shared enumeration, so its values are listed beside the codes instead of
// being taken from their position. The two lists match entry by entry: "110112" is third, as is
// teEncerramento. An addition goes into both at the same place and raises the 10.
constexpr TabelaCodigos<TMcTipoEvento, 10> tEvento = {
    {"-99999", "110111", "110112", "110114", "110115", "110116", "310112", "510620", "110117", "110118"},
    {TMcTipoEvento::teNaoMapeado, TMcTipoEvento::teCancelamento, TMcTipoEvento::teEncerramento,
     TMcTipoEvento::teInclusaoCondutor, TMcTipoEvento::teInclusaoDFe, TMcTipoEvento::tePagamentoOperacao,
     TMcTipoEvento::teEncerramentoFisco, TMcTipoEvento::teRegistroPassagemBRId,
     TMcTipoEvento::teConfirmaServMDFe, TMcTipoEvento::teAlteracaoPagtoServMDFe}};

// Indexed by the value of TSchemaMDFe, so both must keep the same order. schErro has the name
// "Erro", not an empty text, which is why callers have to test for schErro before they use a name.
constexpr Codigos<TSchemaMDFeCount> kSchemas = {"Erro",
                                                "MDFe",
                                                "EventoMDFe",
                                                "consReciMDFe",
                                                "consSitMDFe",
                                                "consStatServMDFe",
                                                "mdfeModalAereo",
                                                "mdfeModalAquaviario",
                                                "mdfeModalFerroviario",
                                                "mdfeModalRodoviario",
                                                "evCancMDFe",
                                                "evEncMDFe",
                                                "evIncCondutorMDFe",
                                                "distDFeInt",
                                                "consMDFeNaoEnc",
                                                "evInclusaoDFeMDFe",
                                                "evPagtoOperMDFe",
                                                "evConfirmaServMDFe",
                                                "evAlteracaoPagtoServMDFe"};

} // namespace

QString TpEmitenteToStr(TTpEmitenteMDFe v) {
    return tEmitente.Texto(v);
}
TTpEmitenteMDFe StrToTpEmitente(bool& ok, const QString& s) {
    return tEmitente.Valor(ok, s);
}
QString ModalToStr(TModalMDFe v) {
    return tModal.Texto(v);
}
TModalMDFe StrToModal(bool& ok, const QString& s) {
    return tModal.Valor(ok, s);
}
QString TpTranspToStr(TTransportadorMDFe v) {
    return tTransp.Texto(v);
}
TTransportadorMDFe StrToTpTransp(bool& ok, const QString& s) {
    return tTransp.Valor(ok, s);
}
QString RspSegToStr(TRspSegMDFe v) {
    return tRspSeg.Texto(v);
}
TRspSegMDFe StrToRspSeg(bool& ok, const QString& s) {
    return tRspSeg.Valor(ok, s);
}
QString TpCargaToStr(TCarga v) {
    return tCarga.Texto(v);
}
TCarga StrToTpCarga(bool& ok, const QString& s) {
    return tCarga.Valor(ok, s);
}
QString IndPagToStr(TIndPag v) {
    return tIndPag.Texto(v);
}
TIndPag StrToIndPag(bool& ok, const QString& s) {
    return tIndPag.Valor(ok, s);
}
QString TCompToStr(TComp v) {
    return tComp.Texto(v);
}
TComp StrToTComp(bool& ok, const QString& s) {
    return tComp.Valor(ok, s);
}
QString TpValePedToStr(TtpValePed v) {
    return tValePed.Texto(v);
}
TtpValePed StrToTpValePed(bool& ok, const QString& s) {
    return tValePed.Valor(ok, s);
}
QString CategCombVeicToStr(TcategCombVeic v) {
    return tCategComb.Texto(v);
}
TcategCombVeic StrToCategCombVeic(bool& ok, const QString& s) {
    return tCategComb.Valor(ok, s);
}
QString TpAntecipToStr(TtpAntecip v) {
    return tAntecip.Texto(v);
}
TtpAntecip StrToTpAntecip(bool& ok, const QString& s) {
    return tAntecip.Valor(ok, s);
}
QString IndAltoDesempToStr(TIndicador v) {
    return tAltoDesemp.Texto(v);
}
TIndicador StrToIndAltoDesemp(bool& ok, const QString& s) {
    return tAltoDesemp.Valor(ok, s);
}

// Every value other than rsTomadorServico prints as the issuer; there is no empty result.
QString TRspSegMDFeToTexto(TRspSegMDFe v) {
    return v == TRspSegMDFe::rsTomadorServico ? QStringLiteral("TOMADOR SERVICO")
                                              : QStringLiteral("EMITENTE");
}

QString LayOutMDFeToServico(TLayOutMDFe v) {
    return tServico.Texto(v);
}
TLayOutMDFe ServicoToLayOutMDFe(bool& ok, const QString& s) {
    // The two URL layouts have no service: the empty text names none of them.
    if (s.isEmpty()) {
        // Without this early exit the empty text would match the empty entries of tServico and
        // report success. The layout returned is only a filler, to be ignored while ok is false.
        ok = false;
        return TLayOutMDFe::LayMDFeRecepcao;
    }
    return tServico.Valor(ok, s);
}

// Several layouts may share a schema: the reception with and without the Sinc ending both use
// schMDFe. The two URL layouts exchange no XML message and fall to schErro.
TSchemaMDFe LayOutMDFeToSchema(TLayOutMDFe v) {
    switch (v) {
    case TLayOutMDFe::LayMDFeRecepcao:
    case TLayOutMDFe::LayMDFeRecepcaoSinc:
        return TSchemaMDFe::schMDFe;
    case TLayOutMDFe::LayMDFeRetRecepcao:
        return TSchemaMDFe::schconsReciMDFe;
    case TLayOutMDFe::LayMDFeConsulta:
        return TSchemaMDFe::schconsSitMDFe;
    case TLayOutMDFe::LayMDFeStatusServico:
        return TSchemaMDFe::schconsStatServMDFe;
    case TLayOutMDFe::LayMDFeEvento:
        return TSchemaMDFe::schEventoMDFe;
    case TLayOutMDFe::LayMDFeConsNaoEnc:
        return TSchemaMDFe::schconsMDFeNaoEnc;
    case TLayOutMDFe::LayMDFeDistDFeInt:
        return TSchemaMDFe::schdistDFeInt;
    default:
        return TSchemaMDFe::schErro;
    }
}

// The range check covers a number cast to the enumeration: 19 is past the last entry and gives an
// empty text instead of a read beyond the array.
QString SchemaMDFeToStr(TSchemaMDFe v) {
    const auto i = static_cast<size_t>(v);
    return i < kSchemas.size() ? QString::fromLatin1(kSchemas[i]) : QString();
}
// A code known to tEvento may still have no detail schema here. "310112" reads as
// teEncerramentoFisco, for example, and that type ends in schErro.
TSchemaMDFe SchemaDoDetalheEvento(TMcTipoEvento tipo) {
    using E = TMcTipoEvento;
    switch (tipo) {
    case E::teCancelamento:
        return TSchemaMDFe::schevCancMDFe;
    case E::teEncerramento:
        return TSchemaMDFe::schevEncMDFe;
    case E::teInclusaoCondutor:
        return TSchemaMDFe::schevIncCondutorMDFe;
    case E::teInclusaoDFe:
        return TSchemaMDFe::schevInclusaoDFeMDFe;
    case E::tePagamentoOperacao:
        return TSchemaMDFe::schevPagtoOperMDFe;
    case E::teConfirmaServMDFe:
        return TSchemaMDFe::schevConfirmaServMDFe;
    case E::teAlteracaoPagtoServMDFe:
        return TSchemaMDFe::schevAlteracaoPagtoServMDFe;
    default:
        return TSchemaMDFe::schErro;
    }
}

double VersaoMDFeToDbl(TVersaoMDFe v) {
    switch (v) {
    case TVersaoMDFe::ve100:
        return 1.0;
    case TVersaoMDFe::ve300:
        return 3.0;
    }
    // Reached only by a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new version is not handled.
    return 0.0;
}

// The exact comparison works because 1.0 and 3.0 have exact binary forms. Any other number, such
// as 3.1, gives ve100 with ok false.
TVersaoMDFe DblToVersaoMDFe(bool& ok, double d) {
    ok = true;
    if (d == 1.0)
        return TVersaoMDFe::ve100;
    if (d == 3.0)
        return TVersaoMDFe::ve300;
    ok = false;
    return TVersaoMDFe::ve100;
}

QString ModalToVersaoModal(TVersaoMDFe versao, TModalMDFe modal) {
    // The modal is only checked against the last enumerator; it does not change the text. All four
    // modals at ve300 give "3.00".
    if (static_cast<int>(modal) > static_cast<int>(TModalMDFe::moFerroviario))
        return {};
    switch (versao) {
    case TVersaoMDFe::ve100:
        return QStringLiteral("1.00");
    case TVersaoMDFe::ve300:
        return QStringLiteral("3.00");
    }
    return {};
}

TMcTipoEvento StrToTpEventoMDFe(bool& ok, const QString& s) {
    return tEvento.Valor(ok, s);
}

// tEvento is constexpr, so it is ready before the start-up initialiser below calls this function.
void RegistrarConversaoEventoMDFe() {
    RegistrarStrToTpEventoDFe(StrToTpEventoMDFe, QStringLiteral("MDFe"));
}

namespace {
// Made when the program starts, before any MDF-e code runs: a stored event is read by the shared readers
// whether or not a component was ever created (the registry's own state is built on first use).
const bool kConversaoEventoRegistrada = (RegistrarConversaoEventoMDFe(), true);
} // namespace

} // namespace mdfe
