/*
 * Turns enumeration values into layout codes and, for some of them, codes back into values,
 * through one constant table per converted enumeration. The value's ordinal is the index into its
 * table, so entries and enumerators must stand in the same order. Writing goes through codigo and
 * reading through procurarExato, with the raising readers built on the TryStringTo ones. Open
 * codes are read by another path, where only the form of the text is checked and a code absent
 * from the table is kept. No function keeps state between calls.
 */
#include "dfe/conversao/McDFeConversao.h"

#include "platform/dfeutil/McException.h"

namespace {
// N comes from the table's own type, so the bound follows its size. A value cast from a number
// past the end gives a null QString instead of a read outside the array. For example
// taHomologacao, ordinal 1, gives "2".
template <typename E, size_t N> QString codigo(const std::array<const char*, N>& tabela, E valor) {
    const auto i = static_cast<size_t>(valor);
    return i < N ? QString::fromLatin1(tabela[i]) : QString();
}
// Searches from index 0 and turns the matching index into the enumerator. The text is neither
// trimmed nor padded: for TMcTipoAmbiente "2" gives taHomologacao, while "02" and " 2" give false.
template <typename E, size_t N>
bool procurarExato(const std::array<const char*, N>& tabela, const QString& texto, E& valor) {
    const QByteArray t = texto.toUtf8();
    for (size_t i = 0; i < N; ++i)
        if (t == tabela[i]) {
            // Written only on a match. TCodigoAberto::Valor relies on this, because its starting
            // value is the answer when nothing matches.
            valor = static_cast<E>(i);
            return true;
        }
    return false;
}
} // namespace

// A const at namespace scope is private to its source file by default; the extern declarations in
// the included header are what let other files link to these tables. An initialiser list that is
// too short still compiles and leaves null pointers at the end.
const std::array<const char*, 6> kMcTipoImpressaoCodigos = {"0", "1", "2", "3", "4", "5"};
const std::array<const char*, 2> kMcTipoAmbienteCodigos = {"1", "2"};
const std::array<const char*, 4> kMcProcessoEmissaoCodigos = {"0", "1", "2", "3"};
// Ordinal plus one, padded to two digits: mdRodoviario, ordinal 0, is "01". The body and wheel
// type tables start at "00" instead.
const std::array<const char*, 6> kModalCodigos = {"01", "02", "03", "04", "05", "06"};
// Yes comes first, so ordinal and digit are opposite here: tiSim is 0 and gives "1".
const std::array<const char*, 2> kIndicadorCodigos = {"1", "0"};
const std::array<const char*, 3> kIndicadorExCodigos = {"", "1", "0"};
const std::array<const char*, 2> kTipoNFeCodigos = {"0", "1"};
const std::array<const char*, 11> kOrigemMercadoriaCodigos = {"0", "1", "2", "3", "4", "5",
                                                              "6", "7", "8", "9", ""};
const std::array<const char*, 11> kCSOSNIcmsCodigos = {"",    "101", "102", "103", "201", "202",
                                                       "203", "300", "400", "500", "900"};
const std::array<const char*, 7> kTipoRodadoCodigos = {"00", "01", "02", "03", "04", "05", "06"};
const std::array<const char*, 6> kTipoCarroceriaCodigos = {"00", "01", "02", "03", "04", "05"};
const std::array<const char*, 3> ktpIntegraCodigos = {"", "1", "2"};
const std::array<const char*, 7> kUnidTranspCodigos = {"1", "2", "3", "4", "5", "6", "7"};
const std::array<const char*, 4> kUnidCargaCodigos = {"1", "2", "3", "4"};
const std::array<const char*, 3> ktpPropCodigos = {"0", "1", "2"};
const std::array<const char*, 6> kUnidMedCodigos = {"00", "01", "02", "03", "04", "05"};
const std::array<const char*, 2> kTipoNavegacaoCodigos = {"0", "1"};
const std::array<const char*, 3> kindIEDestCodigos = {"1", "2", "9"};
// The last entry breaks the run: RTISSNenhum, ordinal 6, gives "0", not "7".
const std::array<const char*, 7> kRegTribISSQNCodigos = {"1", "2", "3", "4", "5", "6", "0"};
const std::array<const char*, 2> kindIncentivoCodigos = {"1", "2"};
const std::array<const char*, 5> ktpEnteGovCodigos = {"", "1", "2", "3", "4"};
const std::array<const char*, 3> ktpOperGovCodigos = {"", "1", "2"};
const std::array<const char*, 14> kcCredPresCodigos = {"",   "01", "02", "03", "04", "05", "06",
                                                       "07", "08", "09", "10", "11", "12", "13"};
const std::array<const char*, 2> kIndAceitacaoCodigos = {"0", "1"};
// Several values share a code: "90" stands at ordinals 14, 15 and 18 (cst90, cstICMSOutraUF,
// cstPart90), and "10", "41" and "60" stand twice each. The text alone therefore cannot give the
// value back; a first-match search would find only the lowest ordinal.
const std::array<const char*, 33> kCSTIcmsCodigos = {
    "",   "00", "10", "20", "30", "40", "41", "45", "50", "51", "60", "70", "80", "81", "90", "90", "SN",
    "10", "90", "41", "60", "02", "15", "53", "61", "01", "12", "13", "14", "21", "72", "73", "74"};
// The codes skip numbers, so ordinal and code drift apart: pis49 is ordinal 9 and pis99 is ordinal
// 32.
const std::array<const char*, 33> kCSTPisCodigos = {
    "01", "02", "03", "04", "05", "06", "07", "08", "09", "49", "50", "51", "52", "53", "54", "55", "56",
    "60", "61", "62", "63", "64", "65", "66", "67", "70", "71", "72", "73", "74", "75", "98", "99"};
// Same entries in the same order as the PIS table, but a separate array: a change to one does not
// reach the other.
const std::array<const char*, 33> kCSTCofinsCodigos = {
    "01", "02", "03", "04", "05", "06", "07", "08", "09", "49", "50", "51", "52", "53", "54", "55", "56",
    "60", "61", "62", "63", "64", "65", "66", "67", "70", "71", "72", "73", "74", "75", "98", "99"};
const std::array<const char*, 19> kCSTIBSCBSCodigos = {"",    "000", "010", "011", "200", "220", "221",
                                                       "222", "400", "410", "510", "515", "550", "620",
                                                       "800", "810", "811", "820", "830"};
// Seven codes appear twice. For instance "110112" is teEncerramento at 7 and teCancSubst at 53,
// and "110115" is teNaoEmbarque at 35 and teInclusaoDFe at 57. Reading an event back from its code
// needs more than this table, as the first match would hide the second meaning.
const std::array<const char*, 94> kMcTipoEventoCodigos = {
    "-99999", "110110", "110111", "210200", "210210", "210220", "210240", "110112", "110113", "110114",
    "110160", "310620", "510620", "110140", "610600", "610501", "610550", "610601", "610611", "990900",
    "111500", "111501", "111502", "111503", "411500", "411501", "411502", "411503", "610500", "990910",
    "000000", "610610", "610110", "110170", "310610", "110115", "310611", "610614", "610510", "610514",
    "610554", "610615", "790700", "240130", "240131", "240140", "240150", "240160", "240170", "440130",
    "440140", "440150", "440160", "110112", "110116", "110180", "110181", "110115", "240140", "240150",
    "240170", "110116", "110117", "310112", "110130", "110131", "110150", "610130", "610131", "110117",
    "110118", "610111", "110190", "110191", "110192", "110193", "110750", "110751", "510630", "110001",
    "112110", "112120", "112130", "112140", "211110", "211120", "211124", "211128", "211130", "211140",
    "211150", "212110", "212120", "112150"};

// codigo accepts any enumeration with any table, so a wrong pairing would still compile. These
// wrappers are where each pairing is fixed.
QString TipoImpressaoToString(TMcTipoImpressao valor) {
    return codigo(kMcTipoImpressaoCodigos, valor);
}
QString TipoAmbienteToString(TMcTipoAmbiente valor) {
    return codigo(kMcTipoAmbienteCodigos, valor);
}
QString ProcessoEmissaoToString(TMcProcessoEmissao valor) {
    return codigo(kMcProcessoEmissaoCodigos, valor);
}
QString ModalToString(TModal valor) {
    return codigo(kModalCodigos, valor);
}
QString IndicadorToString(TIndicador valor) {
    return codigo(kIndicadorCodigos, valor);
}
QString IndicadorExToString(TIndicadorEx valor) {
    return codigo(kIndicadorExCodigos, valor);
}
QString TipoNFeToString(TTipoNFe valor) {
    return codigo(kTipoNFeCodigos, valor);
}
QString OrigemMercadoriaToString(TOrigemMercadoria valor) {
    return codigo(kOrigemMercadoriaCodigos, valor);
}
QString CSOSNIcmsToString(TCSOSNIcms valor) {
    return codigo(kCSOSNIcmsCodigos, valor);
}
QString TipoRodadoToString(TTipoRodado valor) {
    return codigo(kTipoRodadoCodigos, valor);
}
QString TipoCarroceriaToString(TTipoCarroceria valor) {
    return codigo(kTipoCarroceriaCodigos, valor);
}
QString tpIntegraToString(TtpIntegra valor) {
    return codigo(ktpIntegraCodigos, valor);
}
QString UnidTranspToString(TUnidTransp valor) {
    return codigo(kUnidTranspCodigos, valor);
}
QString UnidCargaToString(TUnidCarga valor) {
    return codigo(kUnidCargaCodigos, valor);
}
QString tpPropToString(TtpProp valor) {
    return codigo(ktpPropCodigos, valor);
}
QString UnidMedToString(TUnidMed valor) {
    return codigo(kUnidMedCodigos, valor);
}
QString TipoNavegacaoToString(TTipoNavegacao valor) {
    return codigo(kTipoNavegacaoCodigos, valor);
}
QString indIEDestToString(TindIEDest valor) {
    return codigo(kindIEDestCodigos, valor);
}
QString RegTribISSQNToString(TRegTribISSQN valor) {
    return codigo(kRegTribISSQNCodigos, valor);
}
QString indIncentivoToString(TindIncentivo valor) {
    return codigo(kindIncentivoCodigos, valor);
}
QString tpEnteGovToString(TtpEnteGov valor) {
    return codigo(ktpEnteGovCodigos, valor);
}
QString tpOperGovToString(TtpOperGov valor) {
    return codigo(ktpOperGovCodigos, valor);
}
QString cCredPresToString(TcCredPres valor) {
    return codigo(kcCredPresCodigos, valor);
}
QString IndAceitacaoToString(TIndAceitacao valor) {
    return codigo(kIndAceitacaoCodigos, valor);
}
QString CSTIcmsToString(TCSTIcms valor) {
    return codigo(kCSTIcmsCodigos, valor);
}
QString CSTPisToString(TCSTPis valor) {
    return codigo(kCSTPisCodigos, valor);
}
QString CSTCofinsToString(TCSTCofins valor) {
    return codigo(kCSTCofinsCodigos, valor);
}
QString CSTIBSCBSToString(TCSTIBSCBS valor) {
    return codigo(kCSTIBSCBSCodigos, valor);
}
// teNaoMapeado comes out as "-99999", not as an empty text, so a test for emptiness does not catch
// it.
QString TipoEventoToString(TMcTipoEvento valor) {
    return codigo(kMcTipoEventoCodigos, valor);
}

bool TryStringToTipoAmbiente(const QString& texto, TMcTipoAmbiente& valor) {
    return procurarExato(kMcTipoAmbienteCodigos, texto, valor);
}
// For text that must be valid: "3" raises with the type and the text in the message. The braces
// only give valor a defined start; that start is never returned for unmatched text.
TMcTipoAmbiente StringToTipoAmbiente(const QString& texto) {
    TMcTipoAmbiente valor{};
    if (!TryStringToTipoAmbiente(texto, valor))
        throw EMcException(QStringLiteral("Valor string inválido para TMcTipoAmbiente: %1").arg(texto));
    return valor;
}
bool TryStringTotpEnteGov(const QString& texto, TtpEnteGov& valor) {
    return procurarExato(ktpEnteGovCodigos, texto, valor);
}
TtpEnteGov StringTotpEnteGov(const QString& texto) {
    TtpEnteGov valor{};
    if (!TryStringTotpEnteGov(texto, valor))
        throw EMcException(QStringLiteral("Valor string inválido para TtpEnteGov: %1").arg(texto));
    return valor;
}
bool TryStringTotpOperGov(const QString& texto, TtpOperGov& valor) {
    return procurarExato(ktpOperGovCodigos, texto, valor);
}
TtpOperGov StringTotpOperGov(const QString& texto) {
    TtpOperGov valor{};
    if (!TryStringTotpOperGov(texto, valor))
        throw EMcException(QStringLiteral("Valor string inválido para TtpOperGov: %1").arg(texto));
    return valor;
}
bool TryStringToCSTIBSCBS(const QString& texto, TCSTIBSCBS& valor) {
    return procurarExato(kCSTIBSCBSCodigos, texto, valor);
}
// Accepts listed codes only: "999" raises here, while LerCSTIBSCBS keeps it.
TCSTIBSCBS StringToCSTIBSCBS(const QString& texto) {
    TCSTIBSCBS valor{};
    if (!TryStringToCSTIBSCBS(texto, valor))
        throw EMcException(QStringLiteral("Valor string inválido para TCSTIBSCBS: %1").arg(texto));
    return valor;
}
bool TryStringTocCredPres(const QString& texto, TcCredPres& valor) {
    return procurarExato(kcCredPresCodigos, texto, valor);
}
TcCredPres StringTocCredPres(const QString& texto) {
    TcCredPres valor{};
    if (!TryStringTocCredPres(texto, valor))
        throw EMcException(QStringLiteral("Valor string inválido para TcCredPres: %1").arg(texto));
    return valor;
}
bool TryStringToIndAceitacao(const QString& texto, TIndAceitacao& valor) {
    return procurarExato(kIndAceitacaoCodigos, texto, valor);
}
TIndAceitacao StringToIndAceitacao(const QString& texto) {
    TIndAceitacao valor{};
    if (!TryStringToIndAceitacao(texto, valor))
        throw EMcException(QStringLiteral("Valor string inválido para TIndAceitacao: %1").arg(texto));
    return valor;
}

// Several codes share one group, so the result is not always the code itself: csosn103, csosn300
// and csosn400 all give "102", and csosn203 gives "202".
QString CSOSNIcmsToGrupoSN(TCSOSNIcms valor) {
    switch (valor) {
    case TCSOSNIcms::csosn101:
        return QStringLiteral("101");
    case TCSOSNIcms::csosn102:
    case TCSOSNIcms::csosn103:
    case TCSOSNIcms::csosn300:
    case TCSOSNIcms::csosn400:
        return QStringLiteral("102");
    case TCSOSNIcms::csosn201:
        return QStringLiteral("201");
    case TCSOSNIcms::csosn202:
    case TCSOSNIcms::csosn203:
        return QStringLiteral("202");
    case TCSOSNIcms::csosn500:
        return QStringLiteral("500");
    case TCSOSNIcms::csosn900:
        return QStringLiteral("900");
    // Listed by name rather than under a default, so a compiler that checks switches can point out
    // an enumerator added later without a group.
    case TCSOSNIcms::csosnVazio:
        break;
    }
    // Reached by csosnVazio and by a value cast from outside the enumeration.
    return {};
}

// The length is compared first, so with three digits "20" and "0200" fail before any character is
// looked at.
bool LayoutAceita(const QString& texto, int digitos) {
    if (texto.size() != digitos)
        return false;
    // Compares against the ASCII range because QChar::isDigit also accepts the digits of other
    // scripts.
    for (const QChar c : texto)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}
// One arg call fills both places at once, so a text that itself contains "%2" is shown as it came.
void LancarCodigoInvalido(const char* nomeTipo, const QString& texto) {
    throw EMcException(
        QStringLiteral("Valor string inválido para %1: %2").arg(QLatin1String(nomeTipo), texto));
}
// The name passed makes a refusal read the same as one from StringToCSTIBSCBS. "20" raises; "200"
// and the unlisted "999" are both kept.
TCodigoCSTIBSCBS LerCSTIBSCBS(const QString& texto) {
    return TCodigoCSTIBSCBS::DoCodigo(texto, "TCSTIBSCBS");
}
// Two digits here: "14" is kept although the table ends at "13".
TCodigocCredPres LercCredPres(const QString& texto) {
    return TCodigocCredPres::DoCodigo(texto, "TcCredPres");
}
