#pragma once
// The A4 printouts of the cash windows: the detailed statement of one opening, the openings list, the
// financial balance and the expenses list. The opener fills the datasets and labels and shows the preview;
// each window lives for one preview.
#include "app/relatorios/ApoioRelatorios.h"
#include "app/ui/KdPadrao.h"
#include "platform/dataset/MemDataset.h"
#include "platform/report/Controles.h"
#include "platform/report/Relatorio.h"
#include "sales/financeiro/ui/ApoioFinanceiroUI.h"

class TFormReportAberturaCaixaDetalhada : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormReportAberturaCaixaDetalhada(QWidget* parent = nullptr);
    TMemDataset BufReceitas, BufEstornos, BufDespesas, BufSangrias;
    relatorio::Relatorio RLReportAberturaCaixaDetalhada{QStringLiteral("RLReportAberturaCaixaDetalhada")};
    relatorio::Rotulo *RLLabelTOTAL_RECEITAS, *RLLabelTOTAL_ESTORNOS, *RLLabelTOTAL_DESPESAS,
        *RLLabelTOTAL_SANGRIAS, *RLLabelTROCO, *RLLabelEM_CAIXA;

  private:
    kdrel::TFonteBuf m_receitas{BufReceitas}, m_estornos{BufEstornos}, m_despesas{BufDespesas},
        m_sangrias{BufSangrias};
};

class TFormReportAberturasCaixa : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormReportAberturasCaixa(QWidget* parent = nullptr);
    TMemDataset Buf;
    relatorio::Relatorio RLReportAberturasCaixa{QStringLiteral("RLReportAberturasCaixa")};

  private:
    kdrel::TFonteBuf m_fonte{Buf};
};

class TFormReportBalanco : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormReportBalanco(QWidget* parent = nullptr);
    TMemDataset BufReceitas, BufEstornos, BufDespesas;
    relatorio::Relatorio RLReportBalanco{QStringLiteral("RLReportBalanco")};
    relatorio::Rotulo *RLLabelPeriodo, *RLLabelSaldo;

  private:
    kdrel::TFonteBuf m_receitas{BufReceitas}, m_estornos{BufEstornos}, m_despesas{BufDespesas};
};

class TFormReportDespesas : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormReportDespesas(QWidget* parent = nullptr);
    TMemDataset Buf;
    relatorio::Relatorio RLReportDespesas{QStringLiteral("RLReportDespesas")};

  private:
    kdrel::TFonteBuf m_fonte{Buf};
};
