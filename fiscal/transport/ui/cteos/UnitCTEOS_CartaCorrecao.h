#pragma once
// The correction letters (event 110110) of one CT-e OS: each names the group, field and item of the
// document and the right value; once registered (135) its Transmitir, Editar and Excluir are closed.
#include "fiscal/comum/ui/JanelaCartaCorrecao.h"

class QLineEdit;

class TFormCTEOS_CartaCorrecao : public TJanelaCartaCorrecao {
    Q_OBJECT
    Q_PROPERTY(int ID_CTEOS MEMBER ID_CTEOS)
  public:
    explicit TFormCTEOS_CartaCorrecao(QWidget* parent = nullptr);

    int ID_CTEOS = 0;

    QLineEdit *EditGrupo, *EditCampo, *EditValor, *EditNroItem;
    // This window's names of the new-letter and mail buttons.
    QPushButton*& btnNova = btnNovo;
    QPushButton*& btnEnviarEmail = btnEmail;

  protected:
    QList<TColunaGrade> Colunas() const override;
    // A registered letter (135) is final.
    bool Registrada(int cstat) const override { return cstat == 135; }
    void ListarCartas(int idManter) override;
    void PreencherCampos() override { campos().Preencher(BufDados); }
    bool CamposValidos() override { return campos().Validos(); }
    int GravarCarta(bool nova, int id) override;
    void TransmitirCarta(int id) override;
    void ImprimirCarta() override;
    void ExportarCarta(const QString& chave, int sequencia, const QByteArray& xml,
                       const QString& pasta) override;
    void EnviarEmailCarta(int id) override;
    void ExcluirCarta(int id) override;
    void AoLimparCampos() override { campos().Limpos(); }
    void AoMudarLinha() override { TravarRegistrada(); }

  private:
    TCamposCartaGrupo campos() const { return {EditGrupo, EditCampo, EditValor, EditNroItem}; }
};
