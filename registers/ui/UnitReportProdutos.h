#pragma once
// The printouts of the product windows: the list of the rows shown with its sums, the products sold in a
// period (all, or by seller), the products past their validity, and the two A4 label sheets (5 x 3 cm
// labels with a Code 39 of the product code, the second with the promotional price). The opener fills
// Buf and shows the preview through kdrel::Visualizar.
#include "app/relatorios/ApoioRelatorios.h"
#include "app/ui/ApoioJanelas.h"
#include "app/ui/KdPadrao.h"
#include "platform/dataset/MemDataset.h"
#include "platform/report/Controles.h"
#include "platform/report/Relatorio.h"

class TFormReportProdutos : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormReportProdutos(QWidget* parent = nullptr);
    TMemDataset Buf;
    relatorio::Relatorio RLReportProdutos{QStringLiteral("RLReportProdutos")};

  private:
    kdrel::TFonteBuf m_fonte{Buf};
};

class TFormReportProdutosVencidos : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormReportProdutosVencidos(QWidget* parent = nullptr);
    TMemDataset Buf;
    relatorio::Relatorio RLReportProdutosVencidos{QStringLiteral("RLReportProdutosVencidos")};

  private:
    kdrel::TFonteBuf m_fonte{Buf};
};

class TFormReportProdutosVendidosPeriodo : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormReportProdutosVendidosPeriodo(QWidget* parent = nullptr);
    TMemDataset Buf;
    relatorio::Relatorio RLReportProdutosVendidosPeriodo{QStringLiteral("RLReportProdutosVendidosPeriodo")};
    relatorio::Rotulo* RLLabelPeriodo;

  private:
    kdrel::TFonteBuf m_fonte{Buf};
};

class TFormReportProdutosVendidosPeriodoVendedor : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormReportProdutosVendidosPeriodoVendedor(QWidget* parent = nullptr);
    TMemDataset Buf;
    relatorio::Relatorio RLReportProdutosVendidosPeriodoVendedor{
        QStringLiteral("RLReportProdutosVendidosPeriodoVendedor")};
    relatorio::Rotulo* RLLabelPeriodo;

  private:
    kdrel::TFonteBuf m_fonte{Buf};
};

// The A4 sheet: four labels of 50 x 30 mm across, one report record per row of four.
class TFormReportEtiquetas : public TKdPadrao {
    Q_OBJECT
  public:
    static constexpr int kColunas = 4;
    // Buf: CPROD, XPROD, UCOM, VENDA, VALOR_PROMO, one row per label.
    TMemDataset Buf;
    relatorio::Relatorio& Relatorio() { return m_relatorio; }

  protected:
    TFormReportEtiquetas(const QString& nome, bool promocao, QWidget* parent);

  private:
    relatorio::Relatorio m_relatorio;
    int m_linha = 0; // first label of the row being printed
};

class TFormReportEtiquetas00 : public TFormReportEtiquetas {
    Q_OBJECT
  public:
    explicit TFormReportEtiquetas00(QWidget* parent = nullptr)
        : TFormReportEtiquetas(QStringLiteral("RLReportEtiquetas00"), false, parent) {}
    relatorio::Relatorio& RLReportEtiquetas00 = Relatorio();
};

class TFormReportEtiquetas20 : public TFormReportEtiquetas {
    Q_OBJECT
  public:
    explicit TFormReportEtiquetas20(QWidget* parent = nullptr)
        : TFormReportEtiquetas(QStringLiteral("RLReportEtiquetas20"), true, parent) {}
    relatorio::Relatorio& RLReportEtiquetas20 = Relatorio();
};

// Points the label queue's sheet at these report windows.
void InstalarFolhaEtiquetas();
