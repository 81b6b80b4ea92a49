#pragma once
// What the windows that reject other issuers' documents share: access keys typed and registered, the
// family's rejection event sent for the selected key, the stored events printed, exported and deleted. A
// registered rejection (135, 136) is kept. Each family says how its engine lists, registers, sends,
// prints, exports and deletes.
#include "app/ui/ApoioJanelas.h"
#include "app/ui/KdPadrao.h"
#include "fiscal/comum/ui/CamposJanela.h"
#include "platform/dataset/MemDataset.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

class TJanelaRejeicao : public TKdPadrao {
    Q_OBJECT
  public:
    int QtdChaves = 0;

    TMemDataset BufDados;
    QLineEdit* EditChave;
    QLabel* LabelStatus;
    QTableView* DBGridDados;
    QPushButton *btnAdicionarChave, *btnTransmitir, *btnImprimir, *btnExportar, *btnExcluir;

    // Reloads positioned on the row of the id (the first row when absent).
    void Listar(int id);
    // Keeps the key's characters (an issuer's CNPJ letters included), dots and spaces gone.
    void EditChaveExit();
    void btnAdicionarChaveClick();
    void btnTransmitirClick();
    void btnImprimirClick();
    void btnExportarClick();
    void btnExcluirClick();

  protected:
    // Where the family's window puts the grid, the status line and the buttons.
    struct TDesenho {
        int altura;
        int yGrade;
        int yStatus;
        int yBotoes;
    };
    // The doors to the engine a family may leave empty (the check warns).
    enum class TAcaoRejeicao { Listar, Inserir, Transmitir, Imprimir, Exportar, Excluir };

    explicit TJanelaRejeicao(QWidget* parent);
    // The family's constructor calls it once its own inputs exist.
    void Montar(const TDesenho& desenho);
    // The selected row's id and one of its fields (empty with no rows).
    int IdAtual() const;
    QString Campo(const char* nome) const;

    // ---- the family's hooks ----
    virtual bool Disponivel(TAcaoRejeicao /*acao*/) const { return true; }
    // Whether a row's status is a rejection the authority registered (the family's registering codes).
    virtual bool Registrada(int cstat) const { return cstat == 135 || cstat == 136; }
    // ID, DATA_HORA, CHAVE, CSTAT, PROTOCOLO, XMOTIVO, XML, newest first, into BufDados.
    virtual void ListarRejeicoes() = 0;
    // Registers the key (the engine refuses one already present); the row to select.
    virtual int InserirChave(const QString& chave) = 0;
    // Sends the rejection event of the selected row and stores the answer.
    virtual void TransmitirRejeicao(int id, const QString& chave) = 0;
    virtual void ImprimirRejeicao() = 0;
    virtual void ExportarRejeicao(const QString& chave, const QByteArray& xml, const QString& pasta) = 0;
    virtual void ExcluirRejeicao(int id) = 0;

    void AoAtivar() override {
        Listar(0);
        GuardarEstadoCampos();
    }

  private:
    void mostrarStatus();
    TModeloGrade* m_modelo = nullptr;
};
