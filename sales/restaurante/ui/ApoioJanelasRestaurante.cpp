#include "sales/restaurante/ui/ApoioJanelasRestaurante.h"

#include "app/base/KdBase.h"
#include "app/ui/ApoioJanelas.h"
#include "app/ui/KdInput.h"

#include <QTableView>

#include <cmath>

namespace restauranteui {

void ConfigurarGrade(QTableView* grade, TModeloGrade* modelo, const QList<TColunaGrade>& colunas,
                     int margem) {
    const int largura = grade->width() - margem;
    const auto esquerda = Qt::AlignLeft | Qt::AlignVCenter, centro = Qt::AlignHCenter | Qt::AlignVCenter;
    for (int i = 0; i < colunas.size(); ++i) {
        const TColunaGrade& c = colunas[i];
        if (!c.titulo) {
            grade->setColumnHidden(i, true);
            continue;
        }
        grade->setColumnHidden(i, false);
        modelo->DefinirColuna(i, QString::fromUtf8(c.titulo), centro, c.centro ? centro : esquerda);
        grade->setColumnWidth(i, int(std::trunc(largura * c.parte)));
        if (c.mascara)
            modelo->DefinirMascara(i, QString::fromLatin1(c.mascara));
    }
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
