#pragma once
// The printouts of the client and supplier windows: the lists of the rows shown, the one-client sheet
// and the birthdays list. The opener fills them and shows the preview, from which the operator prints or
// saves the PDF; each window lives for one preview.
#include "app/relatorios/ApoioRelatorios.h"
#include "app/ui/ApoioJanelas.h"
#include "app/ui/KdPadrao.h"
#include "platform/dataset/MemDataset.h"
#include "platform/report/Controles.h"
#include "platform/report/Relatorio.h"

#include <array>
#include <functional>

// The list of clients or suppliers: ID, DOC, RAZAO, FANTASIA of the rows copied into Buf.
class TFormReportLista : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormReportLista(const QString& nomeRelatorio, QWidget* parent = nullptr);
    TMemDataset Buf;
    relatorio::Relatorio Relatorio;
    relatorio::Rotulo* RLLabelTitulo;
    relatorio::Rotulo* RLLabelRAZAO;

  private:
    kdrel::TFonteBuf m_fonte{Buf};
};

class TFormReportClientes : public TFormReportLista {
    Q_OBJECT
  public:
    explicit TFormReportClientes(QWidget* parent = nullptr)
        : TFormReportLista(QStringLiteral("RLReportClientes"), parent) {}
    relatorio::Relatorio& RLReportClientes = Relatorio;
};

class TFormReportFornecedores : public TFormReportLista {
    Q_OBJECT
  public:
    explicit TFormReportFornecedores(QWidget* parent = nullptr)
        : TFormReportLista(QStringLiteral("RLReportFornecedores"), parent) {}
    relatorio::Relatorio& RLReportFornecedores = Relatorio;
};

// The sheet of one client beside the shop's own data: the labels RLLabel1 to RLLabel31 and the memo.
class TFormReportCliente : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormReportCliente(QWidget* parent = nullptr);
    relatorio::Relatorio RLReportCliente{QStringLiteral("RLReportCliente")};
    // RLLabel(n) is the label RLLabel<n>, 1 to 31.
    relatorio::Rotulo* RLLabel(int n) const { return m_rotulos.at(size_t(n - 1)); }
    relatorio::Memo* RLMemo1;

  private:
    std::array<relatorio::Rotulo*, 31> m_rotulos{};
};

// The birthdays list: RAZAO, NASCIMENTO and IDADE in Buf.
class TFormReportAniversariantes : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormReportAniversariantes(QWidget* parent = nullptr);
    TMemDataset Buf;
    relatorio::Relatorio Report{QStringLiteral("Report")};

  private:
    kdrel::TFonteBuf m_fonte{Buf};
};
