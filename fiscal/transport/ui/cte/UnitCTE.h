#pragma once
// The CT-e desk: the CT-e of one month, optionally of one service taker, with the month's authorised
// total, and every CT-e action. Each action runs on a fresh TCTE; in automatic mode the window sends last
// month's package by itself and closes.
#include "fiscal/comum/ui/JanelaDocumentosMes.h"
#include "fiscal/transport/libCTE.h"

class TFormCTE : public TJanelaDocumentosMotor<TCTE, &TCTE::ID_CTE, &TCTE::EnviarXMLContabilidade> {
    Q_OBJECT
  public:
    explicit TFormCTE(QWidget* parent = nullptr);
    ~TFormCTE() override;

    // This window's names of the shared buttons.
    QPushButton*& btnCancelarCTE = btnCancelarDocumento;
    QPushButton*& btnMandarContabilidade = btnContabilidade;
    QPushButton*& btnExportarPeriodoTomador = btnExportarPeriodo;
    QPushButton*& btnEnviarEmailTomador = btnEmailTomador;
    QPushButton*& btnListarPendenstes = btnPendentes;

    void AtualizarLista(int id) { Listar(id); }
    static bool BloquearAutorizadaCancelada(int cstat) { return Bloqueada(cstat); }

  protected:
    TListagem ListarDocumentos(int id, int tomador, TDateTime periodo) override;
    QString DescricaoTomador(int id) const override;
    int EditarDocumento(int acao, int id, QString& status) override;
    void MostrarCartas(int id) override;
    int ModeloEventos() const override { return 57; }
};
