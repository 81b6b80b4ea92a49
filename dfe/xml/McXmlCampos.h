#pragma once
// The typed fields of the fiscal XML layouts, written and read in one place: how a value becomes
// element text (padding, places, date and time forms, text filtering) and how element text becomes
// a value again. The DOM writer and reader and the text generator and reader map their own kind
// codes onto these forms and keep only their own alert and error wording.
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McVariant.h"

#include <QString>
#include <cstdint>

enum class TFormaCampo : uint8_t {
    SemTexto, // written as an element with no content; never counts as empty
    Omitida,  // written as nothing; always counts as empty
    Texto,    // trimmed
    TextoOriginal,
    TextoNumerico, // trimmed, zero-padded on the left
    Digitos,       // trimmed; flagged when not digits only
    Inteiro,
    Inteiro64,
    Decimal,
    Data,             // YYYY-MM-DD
    DataHora,         // YYYY-MM-DDThh:nn:ss
    DataCompacta,     // YYYYMMDD
    DataDMA,          // DD/MM/YYYY
    DataMDA,          // MM/DD/YYYY (read only)
    DataHoraCompacta, // YYYYMMDDhhnnss
    DataCompactaDMA,  // DDMMYYYY (read only)
    Hora,             // hh:nn:ss
    HoraCompacta,     // hhnnss
    Logico,           // true / false
};

struct TCampoXml {
    TFormaCampo forma = TFormaCampo::SemTexto;
    int casas = 0; // decimal places of TFormaCampo::Decimal
};

struct TCampoFormatado {
    QString texto;
    bool vazio = false;
    bool casasExcedidas = false; // a non-zero digit stood beyond the places (and was rounded)
    bool digitosInvalidos = false;
};

// Writes a value in its form. `minimo` is the padding width (the caller has already counted the
// decimal separator in it); an integer or decimal of 0 counts as empty only when `ocorrencia` is 0.
// A decimal that is no number is written "0" + separator + "00"; with `suprimirDecimais` a whole
// decimal is written as an integer. A value that is no date-time raises EVariantTypeCastError.
TCampoFormatado FormatarCampo(TCampoXml campo, const TMcVariant& valor, int minimo, int ocorrencia,
                              QChar separadorDecimal = u'.', bool suprimirDecimais = false);

// Date and time parts with their fixed number of digits.
QString FormatarDataHoraCampo(TDateTime valor, TFormaCampo forma);

// Accents removed, runs of blanks collapsed, line breaks replaced (only when something is left after
// the first two steps, unless `sempreTrocarQuebras`), then trimmed.
QString FiltrarTextoCampo(const QString& texto, bool retirarEspacos, bool retirarAcentos, bool trocarQuebras,
                          const QString& quebra, bool sempreTrocarQuebras = false);

// The size alert of a written field, or the empty text: "Nenhum valor informado" for a required empty
// field with a minimum; "Tamanho menor que o mínimo permitido" for a text of at least
// `menorTamanhoCurto` characters below the minimum (never for an empty field when `curtoSoComValor`);
// "Tamanho maior que o máximo permitido" above the maximum, replacing the others. A size alert on a
// field with a value gets " [value]".
QString AlertaTamanhoCampo(const TCampoFormatado& campo, int minimo, int maximo, int ocorrencia,
                           const TMcVariant& valor, int menorTamanhoCurto, bool curtoSoComValor);
// One alert line: the format with %TAGNIVEL%, %TAG%, %ID%, %MSG% and %DESCRICAO% (trimmed) replaced.
QString FormatarAlertaCampo(const QString& formato, const QString& tagNivel, const QString& tag,
                            const QString& id, const QString& mensagem, const QString& descricao);

// ---- reading ----

// The digits of the text (every other character dropped) as an integer; 0 when there are none or
// they do not fit 32 (or 64) bits.
int64_t LerInteiroCampo(const QString& texto, bool bits64);
// '.' or ',' separate the decimals; when several stand, only the last counts. 0 when no number.
double LerDecimalCampo(const QString& texto);
// Money exactly as written, with no detour through a double (a 13-digit amount keeps its cents): '.'
// separates the decimals, or ',' when no '.' stands; a text that makes no exact amount in range is read
// as LerDecimalCampo reads it. 0 for an empty text.
Currency LerMoedaCampo(const QString& texto);
// Digits with `casas` implied places ("1050" with 2 places is 10.5); a leading '-' makes it negative.
double LerDecimalImplicitoCampo(const QString& texto, int casas);

struct TLeituraData {
    ResultadoData resultado = ResultadoData::SemData;
    TDateTime valor = 0;
    QString erro; // why it is Invalida, for the caller's message
};
// Reads a date or time form by the fixed positions of its digits (an empty text is SemData). A part
// that is no number, or parts that make no date or time, give Invalida; with `segundosOpcionais`
// seconds that are no number read as 0. DataHora also takes DD/MM/YYYY followed by 'T', a blank or
// directly by the time; forms ignore anything after their last position (a time-zone suffix).
TLeituraData LerDataHoraFixa(const QString& texto, TFormaCampo forma, bool segundosOpcionais = false);
// Reads a date or date-time the tolerant way (McDateTime's parser): separators '-' or '/', the
// form's order of parts, a time after 'T' or a blank, a trailing zone or fraction dropped.
TLeituraData LerDataCampo(const QString& texto, TFormaCampo forma);

struct TRegrasLeitura {
    // Dates by the fixed positions of their form, an impossible one being an error; otherwise the
    // tolerant parser, where a text that makes no date reads as 0.
    bool datasPorPosicao = false;
    bool segundosOpcionais = false;  // seconds that are no number read as 0
    bool decimaisImplicitos = false; // decimals written as digits with the places implied
};
enum class ResultadoCampo { Ok, Invalido, Recusado };
// Reads trimmed element text in its form. Invalido (with `erro`) for a time, or a positional date,
// that makes none; Recusado for the forms that are never read (SemTexto, Omitida).
ResultadoCampo LerCampo(TCampoXml campo, const QString& texto, const TRegrasLeitura& regras,
                        TMcVariant& valor, QString& erro);
