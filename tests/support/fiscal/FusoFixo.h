#pragma once
// The date utilities' offset fixed for one test: documents written during it carry "-03:00" whatever
// the machine's zone, and the setting before it comes back when it goes out of scope.
#include "platform/dfeutil/McDateTime.h"

namespace testsupport {

class FusoFixo {
  public:
    explicit FusoFixo(TTimeZoneModoDeduzir modo = TTimeZoneModoDeduzir::tzManual,
                      const QString& deslocamento = QStringLiteral("-03:00"));
    ~FusoFixo();
    FusoFixo(const FusoFixo&) = delete;
    FusoFixo& operator=(const FusoFixo&) = delete;

  private:
    TTimeZoneConf m_anterior;
};

// The machine's zone (TZ) for one test, with the date utilities following the machine's zone; the zone
// and the setting before it come back when it goes out of scope.
class FusoDaMaquina {
  public:
    explicit FusoDaMaquina(const QByteArray& tz);
    ~FusoDaMaquina();
    FusoDaMaquina(const FusoDaMaquina&) = delete;
    FusoDaMaquina& operator=(const FusoDaMaquina&) = delete;

  private:
    bool m_tinha;
    QByteArray m_anterior;
    FusoFixo m_sistema{TTimeZoneModoDeduzir::tzSistema, QString()};
};

} // namespace testsupport
