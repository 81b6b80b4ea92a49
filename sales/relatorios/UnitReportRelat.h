#pragma once
// The six reports that run their own query when they start: sales per client in a period (01), the
// purchase list of products at or below their minimum stock (02), the item summary per client (03),
// sales per client with profit (04), sales per day with profit (05) and the sums of authorised notes
// per CFOP (06). The caller sets the parameters and previews the report; the report's BeforePrint runs
// the query into Buf (Consultar) and sets its captions. One family: they share their bands and query
// runner and differ only in their statement and columns.
#include "app/relatorios/ApoioRelatorios.h"
#include "platform/core/DateTime.h"
#include "platform/dataset/MemDataset.h"
#include "platform/report/Relatorio.h"

// The per-sale layout shared by the sales reports: a group per ID_VENDA with the sale's header and the
// items' heads, one line per item, the group's and the report's totals.
struct TSomaLayout {
    const char* campo;
    QString prefixo;
    const char* mascara = kdrel::kMoeda;
};
struct TOpcoesVendasAgrupadas {
    QString titulo;
    QList<kdrel::TColuna> colunas; // the item columns
    QList<TSomaLayout> grupo;      // sums of the group footer, each under its column
    QList<TSomaLayout> resumo;     // sums of the report summary, one a line
};
// The item columns of the sales layouts, with CUSTO and LUCRO when asked.
QList<kdrel::TColuna> ColunasItensVenda(bool lucro);
void MontarVendasAgrupadas(relatorio::Relatorio& r, const TOpcoesVendasAgrupadas& opcoes);

class TFormReportRelat01 {
  public:
    TFormReportRelat01();
    TDateTime DataInicio = 0;
    TDateTime DataFim = 0;
    int IDCliente = 0;
    TMemDataset Buf;
    relatorio::Relatorio RLReportRelat01{QStringLiteral("RLReportRelat01")};
    // Raises "Erro ao gerar relatório de vendas!" with the database's message.
    void Consultar();

  private:
    kdrel::TFonteBuf m_fonte{Buf};
};

class TFormReportRelat02 {
  public:
    TFormReportRelat02();
    TMemDataset Buf;
    relatorio::Relatorio RLReportRelat02{QStringLiteral("RLReportRelat02")};
    void Consultar();

  private:
    kdrel::TFonteBuf m_fonte{Buf};
};

class TFormReportRelat03 {
  public:
    TFormReportRelat03();
    TDateTime DataInicio = 0;
    TDateTime DataFim = 0;
    int IDCliente = 0;
    TMemDataset Buf;
    relatorio::Relatorio RLReportRelat03{QStringLiteral("RLReportRelat03")};
    relatorio::Rotulo* RLLabelPeriodo;
    relatorio::Rotulo* RLLabelCliente; // the caller's client caption
    // Raises "Erro ao gerar relatório de resumo dos itens!" with the database's message.
    void Consultar();
    // "Período: " with the two dates, as Consultar leaves it.
    void MostrarPeriodo();

  private:
    kdrel::TFonteBuf m_fonte{Buf};
};

class TFormReportRelat04 {
  public:
    TFormReportRelat04();
    TDateTime DataInicio = 0;
    TDateTime DataFim = 0;
    int IDCliente = 0;
    TMemDataset Buf;
    relatorio::Relatorio RLReportRelat04{QStringLiteral("RLReportRelat04")};
    void Consultar();

  private:
    kdrel::TFonteBuf m_fonte{Buf};
};

class TFormReportRelat05 {
  public:
    TFormReportRelat05();
    TDateTime DataInicio = 0;
    TDateTime DataFim = 0;
    int IDCliente = 0;
    QString Cliente; // the client caption printed under the title when a client is chosen
    TMemDataset Buf;
    relatorio::Relatorio RLReportRelat05{QStringLiteral("RLReportRelat05")};
    relatorio::Rotulo* RLLabelCLIENTE;
    void Consultar();
    // The client caption and the title band's height, as Consultar leaves them.
    void MostrarCliente();

  private:
    kdrel::TFonteBuf m_fonte{Buf};
};

class TFormReportRelat06 {
  public:
    TFormReportRelat06();
    TDateTime DataInicio = 0;
    TDateTime DataFim = 0;
    TMemDataset Buf;
    relatorio::Relatorio RLReportRelat06{QStringLiteral("RLReportRelat06")};
    void Consultar();

  private:
    kdrel::TFonteBuf m_fonte{Buf};
};
