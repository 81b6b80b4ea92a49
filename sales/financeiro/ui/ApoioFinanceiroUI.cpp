#include "sales/financeiro/ui/ApoioFinanceiroUI.h"

#include "app/base/KdBase.h"
#include "platform/dataset/MemDataset.h"
#include "platform/report/Relatorio.h"
#include "sales/financeiro/libDespesas.h"
#include "sales/financeiro/libMovimentoCaixa.h"
#include "sales/financeiro/ui/UnitReportFinanceiro.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

#include <cmath>

std::function<void(relatorio::Relatorio&, QWidget*)> VisualizarRelatorioFinanceiro =
    [](relatorio::Relatorio& r, QWidget* pai) { r.visualizar(pai); };
std::function<void(QWidget*, int, TDateTime)> AbrirVendaFinanceiro;

QVariant TModeloFinanceiro::data(const QModelIndex& indice, int papel) const {
    if (papel == Qt::DisplayRole && m_formatos.contains(indice.column())) {
        const TMemDataset* d = dynamic_cast<const TMemDataset*>(sourceModel());
        if (d && indice.row() < d->RecordCount()) {
            const TValorSQL& v = d->Valor(indice.row(), indice.column());
            if (v.tipo == TValorSQL::Tipo::Nulo)
                return QString();
            const Currency c = TField(QString(), &v).AsCurrency();
            return TKdBase::FormatarValor(
                2, m_formatos.value(indice.column()) == TColunaGrade::Formato::ValorMilhar, c);
        }
    }
    return TModeloGrade::data(indice, papel);
}

void TModeloFinanceiro::Configurar(QTableView* grade, const TMemDataset& dados,
                                   const QList<TColunaGrade>& colunas) {
    m_formatos.clear();
    const int largura = grade->width() - 40;
    QSet<int> visiveis;
    const auto centro = Qt::AlignHCenter | Qt::AlignVCenter;
    const auto esquerda = Qt::AlignLeft | Qt::AlignVCenter;
    for (const TColunaGrade& c : colunas) {
        const int i = ColunaDe(dados, QString::fromLatin1(c.campo));
        if (i < 0)
            continue;
        visiveis.insert(i);
        DefinirColuna(i, QString::fromUtf8(c.titulo), centro, c.centro ? centro : esquerda);
        if (c.formato != TColunaGrade::Formato::Texto)
            m_formatos.insert(i, c.formato);
        grade->setColumnWidth(i, int(std::trunc(largura * c.largura)));
    }
    for (int i = 0; i < dados.FieldCount(); ++i)
        grade->setColumnHidden(i, !visiveis.contains(i));
}

QString TextoReais(Currency valor, bool milhar) {
    return QStringLiteral("R$ ") + TKdBase::FormatarValor(2, milhar, valor);
}

int TFonteFinanceiro::quantidade() const {
    return m_dados.RecordCount();
}

QVariant TFonteFinanceiro::valor(int linha, const QString& campo) const {
    const int coluna = ColunaDe(m_dados, campo.toUpper());
    if (coluna < 0 || linha < 0 || linha >= m_dados.RecordCount())
        return {};
    const TValorSQL& v = m_dados.Valor(linha, coluna);
    const TField f(QString(), &v);
    switch (v.tipo) {
    case TValorSQL::Tipo::Inteiro:
        return v.escala > 0 ? QVariant::fromValue(f.AsCurrency()) : QVariant(qlonglong(f.AsLargeInt()));
    case TValorSQL::Tipo::Booleano:
        return v.booleano;
    default:
        return f.AsString();
    }
}

void InstalarRelatoriosFinanceiro() {
    TDespesa::MostrarRelatorio = [](TMemDataset& dados) {
        TFormReportDespesas f;
        CopiarDados(dados, f.Buf);
        VisualizarRelatorioFinanceiro(f.RLReportDespesas, &f);
    };
    TDespesa::MostrarBalanco = [](const QString& periodo, const QString& saldo, TMemDataset& receitas,
                                  TMemDataset& estornos, TMemDataset& despesas) {
        TFormReportBalanco f;
        CopiarDados(receitas, f.BufReceitas);
        CopiarDados(estornos, f.BufEstornos);
        CopiarDados(despesas, f.BufDespesas);
        f.RLLabelPeriodo->setTexto(periodo);
        f.RLLabelSaldo->setTexto(saldo);
        VisualizarRelatorioFinanceiro(f.RLReportBalanco, &f);
    };
    TMovimentoCaixa::MostrarExtratoA4 = [](TExtratoCaixaA4& e) {
        TFormReportAberturaCaixaDetalhada f;
        CopiarDados(*e.BufReceitas, f.BufReceitas);
        CopiarDados(*e.BufEstornos, f.BufEstornos);
        CopiarDados(*e.BufDespesas, f.BufDespesas);
        CopiarDados(*e.BufSangrias, f.BufSangrias);
        f.RLLabelTOTAL_RECEITAS->setTexto(e.TotalReceitas);
        f.RLLabelTOTAL_ESTORNOS->setTexto(e.TotalEstornos);
        f.RLLabelTOTAL_DESPESAS->setTexto(e.TotalDespesas);
        f.RLLabelTOTAL_SANGRIAS->setTexto(e.TotalSangrias);
        f.RLLabelTROCO->setTexto(e.Troco);
        f.RLLabelEM_CAIXA->setTexto(e.EmCaixa);
        VisualizarRelatorioFinanceiro(f.RLReportAberturaCaixaDetalhada, &f);
    };
}

QDateEdit* SeletorData(QWidget* pai, const QString& nome, int x, int y) {
    auto* d = new QDateEdit(pai);
    d->setObjectName(nome);
    d->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    d->setGeometry(x, y, 120, 26);
    return d;
}

QPushButton* Botao(QWidget* pai, const QString& texto, const QString& nome, int x, int y, int w) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setGeometry(x, y, w, 34);
    return b;
}

TDateTime DataDe(const QDateEdit* d) {
    return QDateToDateTime(d->date());
}

TDateTime FimDoDia(const QDateEdit* d) {
    return QDateToDateTime(d->date()) + 86399.0 / 86400.0;
}

void DefinirData(QDateEdit* d, TDateTime data) {
    d->setDate(DateToQDate(data));
}
