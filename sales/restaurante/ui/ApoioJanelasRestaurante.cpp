#include "sales/restaurante/ui/ApoioJanelasRestaurante.h"

#include "app/base/KdBase.h"
#include "app/ui/ApoioJanelas.h"
#include "app/ui/KdInput.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace restauranteui {

TCaixaCliente CaixaCliente(QWidget* pai) {
    auto* cliente = new QGroupBox(QStringLiteral("Cliente"), pai);
    cliente->setGeometry(8, 8, 500, 90);
    TCaixaCliente c;
    c.btnBuscaCliente = new QPushButton(QStringLiteral("Busca Cliente"), cliente);
    c.btnBuscaCliente->setObjectName(QStringLiteral("btnBuscaCliente"));
    c.btnBuscaCliente->setGeometry(8, 18, 136, 28);
    c.btnLimpaCliente = new QPushButton(QStringLiteral("Limpa Cliente"), cliente);
    c.btnLimpaCliente->setObjectName(QStringLiteral("btnLimpaCliente"));
    c.btnLimpaCliente->setGeometry(148, 18, 136, 28);
    c.LabelCliente = new QLabel(cliente);
    c.LabelCliente->setObjectName(QStringLiteral("LabelCliente"));
    c.LabelCliente->setGeometry(8, 50, 484, 36);
    c.LabelCliente->setWordWrap(true);
    c.LabelCliente->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return c;
}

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
