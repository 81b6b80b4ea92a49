#pragma once
// The vocabulary of the MDF-e stack: its enumerations, the code each value takes in the XML, the text of
// the insurance party printed on the DAMDFE, the service and schema names that tie each web-service
// layout to the service table and to the XSD files, the layout versions and the MDF-e event codes.
//
// Every matching pair (XxxToStr / StrToXxx) never raises: a code no entry holds gives the enumeration's
// first value with `ok` false (letter case ignored, the last matching entry wins); a value without a code
// gives the empty text.
#include "dfe/conversao/McDFeConversao.h"

#include <QString>

#include <cstdint>

namespace mdfe {

enum class TVersaoMDFe : uint8_t { ve100, ve300 };
enum class TTpEmitenteMDFe : uint8_t { teTransportadora, teTranspCargaPropria, teTranspCTeGlobalizado };
enum class TModalMDFe : uint8_t { moRodoviario, moAereo, moAquaviario, moFerroviario };
enum class TTransportadorMDFe : uint8_t { ttNenhum, ttETC, ttTAC, ttCTC };
enum class TRspSegMDFe : uint8_t { rsEmitente, rsTomadorServico };
enum class TCarga : uint8_t {
    tcGranelSolido,
    tcGranelLiquido,
    tcFrigorificada,
    tcConteinerizada,
    tcCargaGeral,
    tcNeogranel,
    tcPerigosaGranelSolido,
    tcPerigosaGranelLiquido,
    tcPerigosaCargaFrigorificada,
    tcPerigosaConteinerizada,
    tcPerigosaCargaGeral,
    tcGranelPressurizada
};
enum class TIndPag : uint8_t { ipVista, ipPrazo };
enum class TComp : uint8_t { tcValePedagio, tcImpostos, tcDespesas, tcFrete, tcOutros };
enum class TtpValePed : uint8_t { tvpNenhum, tvpTAG, tvpCupom, tvpCartao, tvpLeituraPlaca };
enum class TcategCombVeic : uint8_t {
    tcNenhum,
    tcVeicCom2Eixos,
    tcVeicCom3Eixos,
    tcVeicCom4Eixos,
    tcVeicCom5Eixos,
    tcVeicCom6Eixos,
    tcVeicCom7Eixos,
    tcVeicCom8Eixos,
    tcVeicCom9Eixos,
    tcVeicCom10Eixos,
    tcVeicComAcima10Eixos
};
enum class TtpAntecip : uint8_t {
    taNenhum,
    taNaoPermiteAntecipar,
    taPermiteAntecipar,
    taPermiteAnteciparComConfirmacao
};
enum class TLayOutMDFe : uint8_t {
    LayMDFeRecepcao,
    LayMDFeRetRecepcao,
    LayMDFeConsulta,
    LayMDFeStatusServico,
    LayMDFeEvento,
    LayMDFeConsNaoEnc,
    LayMDFeDistDFeInt,
    LayMDFeRecepcaoSinc,
    LayMDFeURLQRCode,
    LayURLConsultaMDFe
};
inline constexpr int TLayOutMDFeCount = 10;
enum class TSchemaMDFe : uint8_t {
    schErro,
    schMDFe,
    schEventoMDFe,
    schconsReciMDFe,
    schconsSitMDFe,
    schconsStatServMDFe,
    schmdfeModalAereo,
    schmdfeModalAquaviario,
    schmdfeModalFerroviario,
    schmdfeModalRodoviario,
    schevCancMDFe,
    schevEncMDFe,
    schevIncCondutorMDFe,
    schdistDFeInt,
    schconsMDFeNaoEnc,
    schevInclusaoDFeMDFe,
    schevPagtoOperMDFe,
    schevConfirmaServMDFe,
    schevAlteracaoPagtoServMDFe
};
inline constexpr int TSchemaMDFeCount = 19;

QString TpEmitenteToStr(TTpEmitenteMDFe v);
TTpEmitenteMDFe StrToTpEmitente(bool& ok, const QString& s);
QString ModalToStr(TModalMDFe v);
TModalMDFe StrToModal(bool& ok, const QString& s);
QString TpTranspToStr(TTransportadorMDFe v);
TTransportadorMDFe StrToTpTransp(bool& ok, const QString& s);
QString RspSegToStr(TRspSegMDFe v);
TRspSegMDFe StrToRspSeg(bool& ok, const QString& s);
QString TpCargaToStr(TCarga v);
TCarga StrToTpCarga(bool& ok, const QString& s);
QString IndPagToStr(TIndPag v);
TIndPag StrToIndPag(bool& ok, const QString& s);
QString TCompToStr(TComp v);
TComp StrToTComp(bool& ok, const QString& s);
QString TpValePedToStr(TtpValePed v);
TtpValePed StrToTpValePed(bool& ok, const QString& s);
QString CategCombVeicToStr(TcategCombVeic v);
TcategCombVeic StrToCategCombVeic(bool& ok, const QString& s);
QString TpAntecipToStr(TtpAntecip v);
TtpAntecip StrToTpAntecip(bool& ok, const QString& s);
// The high-performance indicator of a payment: "1" for yes, no element ("") for no.
QString IndAltoDesempToStr(TIndicador v);
TIndicador StrToIndAltoDesemp(bool& ok, const QString& s);

// "EMITENTE" or "TOMADOR SERVICO", as the DAMDFE prints them.
QString TRspSegMDFeToTexto(TRspSegMDFe v);

QString LayOutMDFeToServico(TLayOutMDFe v);
TLayOutMDFe ServicoToLayOutMDFe(bool& ok, const QString& s);
TSchemaMDFe LayOutMDFeToSchema(TLayOutMDFe v);
// The schema's name without "sch" ("MDFe", "evEncMDFe" ...), from which the file names are made.
QString SchemaMDFeToStr(TSchemaMDFe v);
// The schema of the detail group of an event type (schevEncMDFe for a closing); schErro for a type that
// has none.
TSchemaMDFe SchemaDoDetalheEvento(TMcTipoEvento tipo);

double VersaoMDFeToDbl(TVersaoMDFe v);
TVersaoMDFe DblToVersaoMDFe(bool& ok, double d);
// The versaoModal attribute of a modal at a layout version; empty for a value outside the tables.
QString ModalToVersaoModal(TVersaoMDFe versao, TModalMDFe modal);

TMcTipoEvento StrToTpEventoMDFe(bool& ok, const QString& s);
// Teaches the shared event-code reading the MDF-e codes under "MDFe"; calling it again changes nothing.
void RegistrarConversaoEventoMDFe();

} // namespace mdfe
