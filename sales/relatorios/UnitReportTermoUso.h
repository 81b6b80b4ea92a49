#pragma once
// The terms of use the shop signs: numbered sections with bold headings, one paragraph a row of Buf
// (LINHAS, a rich-text fragment), closed by the shop's signature (trade name and CNPJ or CPF) and the
// software supplier's.
#include "app/relatorios/ApoioRelatorios.h"
#include "platform/dataset/MemDataset.h"
#include "platform/report/Relatorio.h"

class TFormReportTermoUso {
  public:
    // Builds Buf from the text and the shop's settings (Config).
    TFormReportTermoUso();
    TMemDataset Buf;
    relatorio::Relatorio RLReportTermoUso{QStringLiteral("RLReportTermoUso")};

  private:
    kdrel::TFonteBuf m_fonte{Buf};
};
