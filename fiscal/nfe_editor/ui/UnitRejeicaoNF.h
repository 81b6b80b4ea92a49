#pragma once
// Keys of notes other issuers addressed to the shop, for which the recipient sends the event of an
// operation it does not recognise (210220); the stored events are printed, exported and deleted here.
// A registered rejection (135, 136) is kept.
#include "app/ui/KdPadrao.h"
#include "platform/dataset/MemDataset.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TModeloFinanceiro;

// The engine's rejection operations the window runs. A door left empty answers
// "Operação não disponível!" and changes nothing.
struct TOperacoesRejeicao {
    // ID, DATA_HORA, CHAVE, CSTAT, PROTOCOLO, XMOTIVO, XML, newest first.
    std::function<void(TMemDataset& dados)> Listar;
    // Registers a key (refusing one already present); the new row's id, 0 when none.
    std::function<int(const QString& chave)> Inserir;
    // Sends the 210220 event of the key and stores the answer.
    std::function<void(const QString& chave)> Rejeitar;
    std::function<void(int id)> Imprimir, Excluir;
    std::function<void(const QString& chave, const QByteArray& xml, const QString& pasta)> Exportar;
};

class TFormRejeicaoNF : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormRejeicaoNF(QWidget* parent = nullptr);

    int QtdChaves = 0;
    static TOperacoesRejeicao Operacoes;

    TMemDataset BufDados;
    QLineEdit* EditChave;
    QLabel* LabelStatus;
    QTableView* DBGridDados;
    QPushButton *btnAdicionarChave, *btnTransmitir, *btnImprimir, *btnExportar, *btnExcluir;

    void Listar(int id);
    void EditChaveExit();
    void btnAdicionarChaveClick();
    void btnTransmitirClick();
    void btnImprimirClick();
    void btnExportarClick();
    void btnExcluirClick();

  protected:
    void AoAtivar() override { Listar(0); }

  private:
    int idAtual() const;
    QString campo(const char* nome) const;
    void mostrarStatus();
    TModeloFinanceiro* m_modelo;
};
