#pragma once
// The CT-e OS of one month, optionally of one taker, with the authorised total, and every action on a
// document, on the listed documents and on the month. Opened unattended (EnvioMensal) it sends last
// month's package and closes.
#include "app/ui/JanelaDocumentosMes.h"

class TFormCTEOS : public TJanelaDocumentosMes {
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
    void TransmitirDocumento(int id) override;
    void ConsultarDocumento(int id) override;
    void ImprimirDocumento(int id) override;
    void ExportarDocumento(int id, const QString& pasta) override;
    void CancelarDocumento(int id) override;
    void MostrarCartas(int id) override;
    int EnviarContabilidade(TDateTime periodo) override;
    void EnviarEmailTomador(int id) override;
    void ExcluirDocumento(int id) override;
    TDateTime BuscarPendente() override;
    int ModeloEventos() const override { return 67; }
};
