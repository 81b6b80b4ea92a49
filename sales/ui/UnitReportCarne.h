#pragma once
// The instalment booklet: one slip per unpaid instalment of a sale, the shop's stub on the left and the
// client's slip on the right, each with the shop, the client, the sale, the instalment, its due date and
// value, and the shop's booklet message.
#include "app/relatorios/ApoioRelatorios.h"
#include "app/ui/ApoioJanelas.h"
#include "app/ui/KdPadrao.h"
#include "platform/dataset/MemDataset.h"
#include "platform/report/Relatorio.h"

class TFormReportCarne : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormReportCarne(QWidget* parent = nullptr);

    // Fills Buf from the booklet rows of the sale (ID_VENDA, ID_CLIENTE, NOME_CLIENTE, DATA, DESCR,
    // VENCIMENTO, VALOR), in the texts the slips print.
    void Carregar(TMemDataset& carne);

    TMemDataset Buf;
    relatorio::Relatorio RLReportCarne{QStringLiteral("RLReportCarne")};

    // The preview the sale's booklet opens (installed as TVenda::MostrarCarne by Instalar).
    static void Instalar();

  private:
    kdrel::TFonteBuf m_fonte{Buf};
};
