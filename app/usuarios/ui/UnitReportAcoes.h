#pragma once
// The action-log printout: one band per log row with its date, time, table, field and user, and the
// record's identification and both values as memos, rows alternating in colour.
#include "app/relatorios/ApoioRelatorios.h"
#include "app/ui/ApoioJanelas.h"
#include "app/ui/KdPadrao.h"
#include "platform/dataset/MemDataset.h"
#include "platform/report/Relatorio.h"

class TFormReportAcoes : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormReportAcoes(QWidget* parent = nullptr);

    // What the report prints: DATA, HORA, TABELA, CAMPO, NOME, IDENTIFICACAO, VAL_ANTIGO, VAL_NOVO.
    TMemDataset Buf;
    relatorio::Relatorio RLReportAcoes{QStringLiteral("RLReportAcoes")};

  private:
    kdrel::TFonteBuf m_fonte{Buf};
};
