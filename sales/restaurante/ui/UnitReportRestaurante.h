#pragma once
// The A4 printouts of budgets, accounts payable and payments per client: a title, a memo of header
// lines, the rows of Buf in columns, and a total label. The opener fills them and previews.
#include "app/ui/ApoioJanelas.h"
#include "app/ui/KdPadrao.h"
#include "platform/dataset/MemDataset.h"
#include "platform/report/Controles.h"
#include "platform/report/Relatorio.h"

#include <functional>

// How these windows show a report: the preview; tests put a PDF writer in its place.
extern std::function<void(relatorio::Relatorio&, QWidget*)> VisualizarRelatorioRestaurante;

class TFormReportTabela : public TKdPadrao {
    Q_OBJECT
  public:
    struct TColuna {
        const char* campo;
        const char* titulo;
        double parte; // share of the page width
    };
    TFormReportTabela(const QString& nome, const QList<TColuna>& colunas, QWidget* parent = nullptr);
    TMemDataset Buf;
    relatorio::Relatorio Relatorio;
    relatorio::Rotulo* RLLabelTitulo;
    relatorio::Memo* RLMemoCliente;
    relatorio::Rotulo* RLLabelTotal;
    void Visualizar() { VisualizarRelatorioRestaurante(Relatorio, this); }

  private:
    TFonteMemDataset m_fonte{Buf};
};

class TFormReportOrcamento : public TFormReportTabela {
    Q_OBJECT
  public:
    explicit TFormReportOrcamento(QWidget* parent = nullptr);
};

class TFormReportContasPagar : public TFormReportTabela {
    Q_OBJECT
  public:
    explicit TFormReportContasPagar(QWidget* parent = nullptr);
};

class TFormReportPagamentosPorCliente : public TFormReportTabela {
    Q_OBJECT
  public:
    explicit TFormReportPagamentosPorCliente(QWidget* parent = nullptr);
};
