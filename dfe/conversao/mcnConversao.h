#pragma once
// Generic conversions between the layouts' code texts and the shared enumerations: one search by
// text and one by value over a pair of parallel tables, the thin converters over them, printable
// descriptions, the state-code lookup, and the registry of event-code converters per document kind.
#include "dfe/conversao/McDFeConversao.h"

#include <QString>
#include <array>
#include <span>

// Text search: letter case ignored, nothing else folded; the last matching entry wins. No match:
// found is false and the result is the value of the table's first entry.
template <typename E>
E BuscarEnumPorTexto(bool& encontrado, const QString& texto, std::span<const char* const> codigos,
                     std::span<const E> valores) {
    encontrado = false;
    E resultado = valores.empty() ? E{} : valores[0];
    const size_t n = std::min(codigos.size(), valores.size());
    for (size_t i = 0; i < n; ++i)
        if (texto.compare(QString::fromUtf8(codigos[i]), Qt::CaseInsensitive) == 0) {
            resultado = valores[i];
            encontrado = true;
        }
    return resultado;
}

// Value search: the code of the last entry holding the value, or the empty text.
template <typename E>
QString BuscarTextoPorEnum(E valor, std::span<const char* const> codigos, std::span<const E> valores) {
    QString r;
    const size_t n = std::min(codigos.size(), valores.size());
    for (size_t i = 0; i < n; ++i)
        if (valores[i] == valor)
            r = QString::fromUtf8(codigos[i]);
    return r;
}

// The code at the value's ordinal, no search.
template <typename E> QString BuscarTextoPorIndice(E valor, std::span<const char* const> codigos) {
    const auto i = static_cast<size_t>(valor);
    return i < codigos.size() ? QString::fromUtf8(codigos[i]) : QString();
}

TMcTipoImpressao StrToTpImp(bool& ok, const QString& s);
QString TpEmisToStr(TMcTipoEmissao v);
TMcTipoEmissao StrToTpEmis(bool& ok, const QString& s);
QString TpAmbToStr(TMcTipoAmbiente v);
TMcTipoAmbiente StrToTpAmb(bool& ok, const QString& s);
QString ProcEmiToStr(TMcProcessoEmissao v);
TMcProcessoEmissao StrToProcEmi(bool& ok, const QString& s);
QString OrigToStr(TOrigemMercadoria v);
TOrigemMercadoria StrToOrig(bool& ok, const QString& s);
QString CSOSNToStr(TCSOSNIcms v);
TCSOSNIcms StrToCSOSN(bool& ok, const QString& s);
QString CSTICMSToStr(TCSTIcms v);
TCSTIcms StrToCSTICMS(bool& ok, const QString& s);
TCSTPis StrToCSTPIS(bool& ok, const QString& s);
TCSTCofins StrToCSTCOFINS(bool& ok, const QString& s);
QString TpRodToStr(TTipoRodado v);
TTipoRodado StrToTpRod(bool& ok, const QString& s);
QString TpCarToStr(TTipoCarroceria v);
TTipoCarroceria StrToTpCar(bool& ok, const QString& s);
TRegTribISSQN StrToCRegTrib(bool& ok, const QString& s);
QString TpUnidTranspToStr(TUnidTransp v);
TUnidTransp StrToTpUnidTransp(bool& ok, const QString& s);
QString TpUnidCargaToStr(TUnidCarga v);
TUnidCarga StrToTpUnidCarga(bool& ok, const QString& s);
TindIEDest StrToIndIEDest(bool& ok, const QString& s);
TindIncentivo StrToIndIncentivo(bool& ok, const QString& s);
QString TpPropToStr(TtpProp v);
TtpProp StrToTpProp(bool& ok, const QString& s);
QString CUnidToStr(TUnidMed v);
TUnidMed StrToCUnid(bool& ok, const QString& s);
TSituacaoDFe StrToCSitNFe(bool& ok, const QString& s);
QString ModalToStr(TModal v);
TModal StrToModal(bool& ok, const QString& s);
QString TpNavToStr(TTipoNavegacao v);
TTipoNavegacao StrToTpNav(bool& ok, const QString& s);
TtpIntegra StrToTpIntegra(bool& ok, const QString& s);
QString IndicadorToStr(TIndicador v);
TIndicador StrToIndicador(bool& ok, const QString& s);
TIndicadorEx StrToIndicadorEx(bool& ok, const QString& s);
QString TpNFToStr(TTipoNFe v);
TTipoNFe StrToTpNF(bool& ok, const QString& s);

QString CSTICMSToDescricao(TCSTIcms v);
QString ModalToDescricao(TModal v);
// "NÃO DEFINIDO" for a value without a sigla.
QString CUnidToSigla(TUnidMed v);
QString TpEventoToStr(TMcTipoEvento v);
// The kind's name for folder names ("CCe", "ManifDestCiencia"); empty for eleven kinds.
QString TpEventoToNome(TMcTipoEvento v);
// IBGE code of one of the 27 states to its abbreviation; anything else gives the empty text.
QString CodigoUFToSigla(int codigo);
// Schema attribute of a delivered document ("procNFe_v4.00.xsd") to its kind; an unknown name raises
// the base Exception (not EMcException): "\"schxyz\" não é um valor TSchemaDFe válido."
TSchemaDFe StrToSchemaDFe(const QString& s);
QString SchemaDFeToNome(TSchemaDFe v);

// Event-code converter of one document kind ("NFe", "CTe", "MDFe").
using TStrToTpEventoFunc = TMcTipoEvento (*)(bool& ok, const QString& codigo);
struct TStrToTpEventoDFe {
    TStrToTpEventoFunc Conversor;
    QString NomeDFe; // upper case
};
// Keeps the first converter registered under a name (compared in upper case).
void RegistrarStrToTpEventoDFe(TStrToTpEventoFunc conversor, const QString& nomeDFe);
// teNaoMapeado, and found untouched, when no converter is registered under the name.
TMcTipoEvento StrToTpEventoDFe(bool& ok, const QString& codigo, const QString& nomeDFe);

namespace dfe {

// A code table of an enumeration for the matching pair above: the codes and the parallel values.
template <typename E, size_t N> struct TabelaCodigos {
    std::array<const char*, N> codigos;
    std::array<E, N> valores;

    QString Texto(E v) const { return BuscarTextoPorEnum<E>(v, codigos, valores); }
    E Valor(bool& ok, const QString& s) const { return BuscarEnumPorTexto<E>(ok, s, codigos, valores); }
};

// The table whose i-th code belongs to the value of ordinal i.
template <typename E, size_t N>
constexpr TabelaCodigos<E, N> TabelaEmOrdem(const std::array<const char*, N>& codigos) {
    TabelaCodigos<E, N> t{codigos, {}};
    for (size_t i = 0; i < N; ++i)
        t.valores[i] = static_cast<E>(i);
    return t;
}

} // namespace dfe
