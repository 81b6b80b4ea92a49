#pragma once
// The carriers of earlier notes, to copy one into the transport of a note. The search keeps the rows
// whose document or name contains the typed text, taken literally.
#include "app/ui/KdPadrao.h"
#include "platform/dataset/MemDataset.h"

class QLineEdit;
class QTableView;
class TFiltroTexto;
class TModeloGrade;

class TFormNF_ConsultaTransportadoras : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormNF_ConsultaTransportadoras(QWidget* parent = nullptr);

    // The chosen carrier; CNPJCPF stays empty when none was chosen.
    QString CNPJCPF, IE, UF, XMUN, XNOME, XENDER, VEIC_UF, VEIC_PLACA, VEIC_RNTC;

    TMemDataset BufDados;
    QTableView* DBGridDados;
    QLineEdit* EditBusca;

    void EditBuscaChange();
    void DBGridDadosDblClick();
    // Rows the search keeps.
    int Quantidade() const;

  protected:
    void AoPressionarTecla(QChar& tecla) override;

  private:
    TFiltroTexto* m_filtro;
    TModeloGrade* m_modelo;
};
