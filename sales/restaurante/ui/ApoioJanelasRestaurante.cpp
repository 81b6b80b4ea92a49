#include "sales/restaurante/ui/ApoioJanelasRestaurante.h"

#include "app/base/KdBase.h"
#include "app/ui/ApoioJanelas.h"
#include "app/ui/KdInput.h"

namespace restauranteui {

int Inteiro(const TMemDataset& d, const char* campo) {
    return d.IsEmpty() ? 0 : d.FieldByName(QString::fromLatin1(campo)).AsInteger();
}

QString Texto(const TMemDataset& d, const char* campo) {
    return d.IsEmpty() ? QString() : d.FieldByName(QString::fromLatin1(campo)).AsString();
}

Currency Moeda(const TMemDataset& d, const char* campo) {
    return d.IsEmpty() ? Currency() : d.FieldByName(QString::fromLatin1(campo)).AsCurrency();
}

QString Reais(Currency v, bool milhar) {
    return QStringLiteral("R$ ") + TKdBase::FormatarValor(2, milhar, v);
}

int BuscarCliente(QWidget* dono) {
    return janelas::EscolherCliente(dono);
}

Currency LerMoeda(const QString& texto) {
    Currency v;
    return TKdInput::TextoParaValor(texto.trimmed(), v) ? v : Currency();
}

} // namespace restauranteui
