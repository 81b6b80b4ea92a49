#pragma once
// The insurance of one MDF-e: the insurers with their policy and who answers for the insurance, and the
// endorsement numbers of each insurer. Every button writes at once.
#include "app/ui/KdPadrao.h"
#include "platform/dataset/MemDataset.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class TModeloGrade;

class TFormMDF_Seguros : public TKdPadrao {
    Q_OBJECT
    Q_PROPERTY(int ID_MDF MEMBER ID_MDF)
  public:
    explicit TFormMDF_Seguros(QWidget* parent = nullptr);
    ~TFormMDF_Seguros() override;

    int ID_MDF = 0;
    int IdSeguro = 0;
    int QtdSeguros = 0, QtdAverbacoes = 0;

    TMemDataset BufSeguradoras, BufAverbacoes;
    QTableView *DBGridSeguradoras, *DBGridAverbacoes;
    QLineEdit *EditRazao, *EditCNPJSeguradora, *EditNApolice, *EditCNPJ_CPF_Responsavel, *EditNAverbacao;
    QComboBox* ComboBoxResponsavelSeguro;
    QPushButton *btnAdicionarSeguradora, *btnExcluirSeguradora, *btnAdicionarAverb, *btnExcluirAverb;

    // Reads the insurers again selecting the id; 0 keeps the insurer selected before, -1 takes the first.
    void CarregarSeguradoras(int id);
    // The selected insurer's endorsements, selecting the id (0 keeps the one selected before).
    void CarregarAverbacoes(int id);
    // "Emitente": the issuer's CNPJ, locked; any other choice: empty and open for typing.
    void ComboBoxResponsavelSeguroChange();
    void btnAdicionarSeguradoraClick();
    void btnExcluirSeguradoraClick();
    void btnAdicionarAverbClick();
    void btnExcluirAverbClick();

  protected:
    void AoAtivar() override;

  private:
    void seguradoraSelecionada();

    TModeloGrade *m_modeloSeguradoras, *m_modeloAverbacoes;
    bool m_carregando = false;
};
