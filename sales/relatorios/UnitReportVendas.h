#pragma once
#include <QHash>
// The sales and instalment layouts other windows fill: the sales list, the detailed sales of a period,
// one sale in detail (plain and with the logo and client details) and the overdue instalments. The
// caller copies its rows into Buf (CopiarBuf), sets the captions it owns and previews the report.
#include "app/relatorios/ApoioRelatorios.h"
#include "platform/dataset/MemDataset.h"
#include "platform/report/Relatorio.h"

// The sales list: DATA, HORA, TIPO, RAZAO, VALOR, TROCO and "Total: R$ " + the sum of VALOR.
class TFormReportVendas {
  public:
    TFormReportVendas();
    TMemDataset Buf;
    relatorio::Relatorio RLReportVendas{QStringLiteral("RLReportVendas")};

  private:
    kdrel::TFonteBuf m_fonte{Buf};
};

// Sales of a period item by item: one group per ID_VENDA with the sale's header (ID_VENDA, DATA, HORA,
// RAZAO, USUARIO, VENDEDOR, NCAIXA) and its items (CPROD, DESCR, VALOR, QTD, DESCONTO, TOTAL).
class TFormReportVendasDetalhadas {
  public:
    TFormReportVendasDetalhadas();
    TMemDataset Buf;
    relatorio::Relatorio RLReportVendasDetalhadas{QStringLiteral("RLReportVendasDetalhadas")};

  private:
    kdrel::TFonteBuf m_fonte{Buf};
};

// One sale: the header from BufVenda's first row, then its items (BufVenda), payments (BufPag) and
// instalments (BufParc), each list with its total, and a signature line.
class TFormReportVendaDetalhada {
  public:
    TFormReportVendaDetalhada() : TFormReportVendaDetalhada(false) {}
    virtual ~TFormReportVendaDetalhada() = default;
    TMemDataset BufVenda, BufPag, BufParc;
    relatorio::Relatorio RLReportVendaDetalhada{QStringLiteral("RLReportVendaDetalhada")};
    relatorio::Rotulo* RLLabelFantasiaEmissor; // the shop's name, set by the caller

  protected:
    // With the client's details (address, town, document, phones, e-mail) and room for a logo.
    explicit TFormReportVendaDetalhada(bool comCliente);
    void preencherCabecalho();
    relatorio::Banda* m_cabecalho;

  private:
    // The header's values, by field.
    QHash<QString, relatorio::Rotulo*> m_campos;
    kdrel::TFonteBuf m_itens{BufVenda}, m_pag{BufPag}, m_parc{BufParc};
};

class TFormReportVendaDetalhada02 : public TFormReportVendaDetalhada {
  public:
    TFormReportVendaDetalhada02();
    relatorio::Imagem* RLImageLogo; // the caller loads the shop's logo
};

// Overdue instalments with their fine, interest and the "Total Pendente: R$ ".
class TFormReportParcelasVencidas {
  public:
    TFormReportParcelasVencidas();
    TMemDataset Buf;
    relatorio::Relatorio RLReportParcelasVencidas{QStringLiteral("RLReportParcelasVencidas")};

  private:
    kdrel::TFonteBuf m_fonte{Buf};
};
