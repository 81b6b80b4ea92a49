#include "sales/restaurante/ApoioRestaurante.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "platform/core/Relogio.h"
#include "platform/core/Texto.h"

namespace restaurante {

int NCaixa() {
    return Config ? Config->NCaixa() : 1;
}

int IDUsuario() {
    return Config ? Config->ID_Usuario : 0;
}

QString Valor(Currency v, int casas, bool milhar) {
    return TKdBase::FormatarValor(static_cast<uint8_t>(casas), milhar, v);
}

QString DataCurta(TDateTime d) {
    return DateToQDate(d).toString(QStringLiteral("dd/MM/yyyy"));
}

QString HoraLonga(TDateTime d) {
    return DateTimeToQTime(d).toString(QStringLiteral("hh:mm:ss"));
}

TDateTime Hoje() {
    return QDateToDateTime(Relogio::atual().agora().date());
}

TDateTime Agora() {
    return QDateTimeToDateTime(Relogio::atual().agora());
}

QString CodigoProduto(const QString& codigo) {
    return MaiusculasAscii(codigo);
}

} // namespace restaurante
