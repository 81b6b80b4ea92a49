#pragma once
// The CT-e OS of one month, optionally of one taker, with the authorised total, and every action on a
// document, on the listed documents and on the month. Opened unattended (EnvioMensal) it sends last
// month's package and closes.
#include "fiscal/comum/ui/JanelaDocumentosMes.h"
#include "fiscal/transport/libCTEOS.h"

class TFormCTEOS
    : public TJanelaDocumentosMotor<TCTEOS, &TCTEOS::ID_CTEOS, &TCTEOS::EnviarXMLsContabilidade> {
    Q_OBJECT
  public:
    explicit TFormCTEOS(QWidget* parent = nullptr);
    ~TFormCTEOS() override;

    // This window's names of the shared state and buttons.
    bool& ApurarXML = EnvioAutomatico;
    int& QtdCTEOS = Quantidade;
    int& ID_Tomador = IDTomador;
    QPushButton*& btnCancelarCTEOS = btnCancelarDocumento;
    QPushButton*& btnEnviarContabilidade = btnContabilidade;
    QPushButton*& btnExportarTomador = btnExportarPeriodo;
    QPushButton*& btnEnviarEmail = btnEmailTomador;
    QPushButton*& btnListarPendentes = btnPendentes;

  protected:
    TListagem ListarDocumentos(int id, int tomador, TDateTime periodo) override;
    QString DescricaoTomador(int id) const override;
    int EditarDocumento(int acao, int id, QString& status) override;
    void MostrarCartas(int id) override;
    int ModeloEventos() const override { return 67; }
};
