#pragma once
// Date-time helpers of the fiscal stacks: layout texts, parsing, and the UTC offset of a state
// at a moment, through QTimeZone and the system's tzdata (so the historical summer-time rules hold).
#include "platform/core/DateTime.h"

#include <QDate>
#include <QString>
#include <QTime>

// Splits a date-time into date and time of day by arithmetic (no time zone involved).
void DecodificarDataHora(TDateTime valor, QDate& data, QTime& hora);
TDateTime CodificarDataHora(const QDate& data, const QTime& hora);

// "dd/MM/yyyy" or "dd/MM/yyyy hh:mm:ss" (a time of 00:00:00 is left out).
QString DataHoraParaTextoBR(TDateTime valor);
// "dd/MM/yyyy hh:mm:ss" always: midnight keeps its time, and 0 is the epoch's 30/12/1899 00:00:00.
QString DataHoraCompletaBR(TDateTime valor);
// A moment of a service's log: "dd/MM/yyyy hh:mm:ss", midnight with its time; empty when there is none (0).
QString DataHoraDoLog(TDateTime valor);
// The same followed by a blank and the UTC offset the moment was written with ("-04:00"), so a time an
// authority answers from another zone is not read as the shop's clock; no offset: as above.
QString DataHoraDoLog(TDateTime valor, const QString& offset);

enum class OrdemData { AMD, DMA, MDA };
enum class ResultadoData { Ok, SemData, Invalida };

// Reads a date or date-time: '-' or '/' between the date parts (or 8 digits in a row), a time after
// 'T' or a blank, a trailing "Z", UTC offset or fraction of second accepted and dropped (the wall
// clock as written is kept). A first part of four digits is always the year. A zero year or a text
// without a date gives SemData; fields that make no date or time (month 13) give Invalida.
ResultadoData ParseDataHora(const QString& texto, OrdemData ordem, TDateTime& saida);

// YYYY-MM-DDThh:nn:ss
QString DateTimeTodh(TDateTime valor);

// How the offset written after local date-times is chosen.
enum class TTimeZoneModoDeduzir { tzSistema, tzPCN, tzManual };

class TTimeZoneConf {
  public:
    TTimeZoneModoDeduzir Modo() const { return m_modo; }
    void SetModo(TTimeZoneModoDeduzir modo) { m_modo = modo; }
    const QString& TimeZoneStr() const { return m_texto; }
    // A fixed offset "+hh:mm" or "-hh:mm"; anything else raises EMcException.
    void SetTimeZoneStr(const QString& texto);
    // An unchanged setting is not written again: the writers of a batch on several threads only read it.
    void Assign(const TTimeZoneConf& outra) {
        if (m_modo != outra.m_modo || m_texto != outra.m_texto)
            *this = outra;
    }

  private:
    TTimeZoneModoDeduzir m_modo = TTimeZoneModoDeduzir::tzSistema;
    QString m_texto;
};

// The process-wide setting of the date utilities (the fiscal configuration assigns it before writing).
TTimeZoneConf& TimeZoneConfGlobal();

// IANA zone of a state's capital ("SP" -> America/Sao_Paulo); empty for an unknown abbreviation.
QByteArray FusoDoEstado(const QString& uf);
// The offset as "±hh:mm" of the state at that local moment; the system's when the state is unknown.
QString OffsetUTCDoEstado(const QString& uf, TDateTime momento);
QString OffsetUTCDoSistema(TDateTime momento);
// The offset by the global mode: the system's, the state's, or the fixed text.
QString OffsetUTC(const QString& uf, TDateTime momento);
// Whether the state keeps summer time at that local moment.
bool HorarioDeVerao(const QString& uf, TDateTime momento);

// YYYY-MM-DDThh:nn:ss followed by the offset of the state (by the global mode): 25 characters.
QString DateTimeWithTimeZone(TDateTime valor, const QString& uf);
QString DateTimeWithTimeZone(TDateTime valor, int codigoUF);

// The UTC offset a layout date-time carries, as "±hh:mm" ("Z" gives "+00:00"); empty when the text
// has none. Kept beside a date read from a document, so writing it back names the same moment.
QString OffsetUTCDoTexto(const QString& texto);
// YYYY-MM-DDThh:nn:ss followed by the offset read with the value when there is one, otherwise by the
// state's offset under the global mode (a date the program made).
QString DateTimeWithTimeZone(TDateTime valor, const QString& offsetLido, int codigoUF);

// IBGE state code to abbreviation; 90 and 91 (national services) give "DF"; others give "".
QString CUFtoUF(int codigoUF);
// Abbreviation to IBGE code; 0 when unknown.
int UFtoCUF(const QString& uf);
