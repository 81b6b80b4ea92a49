#pragma once
// The A4 printouts of budgets, accounts payable and payments per client: a title, a memo of header
// lines, the rows of Buf in columns whose colours alternate, and a total. The opener fills them and
// previews.
#include "app/relatorios/ApoioRelatorios.h"
#include "app/ui/ApoioJanelas.h"
#include "app/ui/KdPadrao.h"
#include "platform/dataset/MemDataset.h"
#include "platform/report/Controles.h"
#include "platform/report/Relatorio.h"

#include <functional>

class TFormReportTabela : public TKdPadrao {
    Q_OBJECT
  public:
    // somaTotal: the summary is "Total: R$ " + the sum of TOTAL; otherwise the opener's RLLabelTotal.
    TFormReportTabela(const QString& nome, const QList<kdrel::TColuna>& colunas, bool somaTotal,
                      QWidget* parent = nullptr);
    TMemDataset Buf;
    relatorio::Relatorio Relatorio;
    relatorio::Rotulo* RLLabelTitulo;
    relatorio::Memo* RLMemoCliente;
    relatorio::Rotulo* RLLabelTotal = nullptr;
    void Visualizar() { kdrel::Visualizar(Relatorio, this); }

  private:
    kdrel::TFonteBuf m_fonte{Buf};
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
