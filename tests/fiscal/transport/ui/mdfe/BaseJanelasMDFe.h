#pragma once
// The MDF-e windows' tests: the engine's issuing fixture (database, issuer, test certificate, the fake
// authority of São Paulo, prints recorded), with the states and municipalities. Windows the tested ones
// open are recorded and driven in place instead of shown.
#include "app/ui/ApoioJanelas.h"
#include "resources/Recursos.h"
#include "tests/fiscal/transport/mdfe/BaseEmissaoMDFe.h"

#include <QDialog>
#include <QTableView>

#include <functional>

namespace testemdfe {

// The access key's check digit as the layout defines it: weights 2 to 9 from the right, modulo 11.
inline int digitoModulo11(const QString& corpo) {
    int soma = 0, peso = 2;
    for (int i = int(corpo.size()) - 1; i >= 0; --i) {
        soma += corpo[i].digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

// A valid key of another issuer in São Paulo for the model and number.
inline QString chaveValida(int modelo, int numero) {
    const QString corpo = QStringLiteral("35260311222333000181") + QString::number(modelo) +
                          QStringLiteral("001") + QStringLiteral("%1").arg(numero, 9, 10, QChar(u'0')) +
                          QStringLiteral("100000001");
    return corpo + QString::number(digitoModulo11(corpo));
}

class BaseJanelasMDFe : public BaseEmissaoMDFe {
  protected:
    void SetUp() override {
        Recursos::FontePasta() = [] { return QStringLiteral(MERCANTA_RECURSOS); };
        BaseEmissaoMDFe::SetUp();
        janelas::MostrarModal = [this](QDialog& j) {
            abertas << j.objectName();
            if (aoAbrir)
                aoAbrir(j);
        };
    }
    void TearDown() override {
        janelas::MostrarModal = [](QDialog& j) { j.exec(); };
        BaseEmissaoMDFe::TearDown();
        Recursos::FontePasta() = nullptr;
    }

    static void foto(QWidget& w, const QString& nome) {
        w.grab().save(testsupport::artifactsDir(QStringLiteral("ui")) + u'/' + nome + QStringLiteral(".png"));
    }
    // The background painted in a grid's cell, read from the screen.
    static QColor corDaCelula(QTableView& g, int linha, const QString& titulo) {
        int coluna = -1;
        for (int c = 0; c < g.model()->columnCount(); ++c)
            if (!g.isColumnHidden(c) && g.model()->headerData(c, Qt::Horizontal).toString() == titulo)
                coluna = c;
        const QRect celula = g.visualRect(g.model()->index(linha, coluna));
        return g.viewport()->grab().toImage().pixelColor(celula.topLeft() + QPoint(2, 2));
    }

    QStringList abertas;
    std::function<void(QDialog&)> aoAbrir;
};

} // namespace testemdfe
