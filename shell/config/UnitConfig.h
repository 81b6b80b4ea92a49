#pragma once
// The administrator's raw settings editor: every CONFIG row and every key of the "CONFIGS" and "FISCAL"
// sections of "Config.ini" in one grid, found by a part of the key and edited with the editor its value's
// form asks for (text, check box or date), saved straight to its store. Secrets show masked and are
// stored enciphered.
#include "app/ui/KdPadrao.h"
#include "platform/dataset/MemDataset.h"

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TFiltroConfig;

class TFormConfig : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormConfig(QWidget* parent = nullptr);

    // The form of a stored value, which picks its editor.
    enum class TForma { Data, Booleano, Moeda, Inteiro, Texto };
    static TForma FormaValor(const QString& valor);
    // Settings kept enciphered: shown masked, written enciphered.
    static bool EhSegredo(const QString& campo, const QString& local);
    // Why a value cannot be stored in that row (empty when it can): the secret's bytes once enciphered,
    // or the characters a setting holds. The one rule of the box and of "Salvar".
    static QString RecusaValor(const QString& campo, const QString& local, const QString& texto);

    void DataSourceConfigDataChange();
    void btnEditarClick();
    void btnSalvarClick(QObject* sender);
    void CheckBoxValorChange();
    void EditBuscaChange();
    // Number of rows the search lets through.
    int QtdRegistros() const;
    // Makes the row of the key current (in the grid too); false when it is not shown.
    bool SelecionarCampo(const QString& campo);

    TMemDataset BufConfig;
    QTableView* DBGridConfig;
    QLineEdit* EditValor;
    QCheckBox* CheckBoxValor;
    QDateEdit* dtpValor;
    QPushButton* btnEditar;
    QPushButton* btnSalvar;
    QPushButton* btnCancelar;
    QGroupBox* GroupBoxBusca;
    QLineEdit* EditBusca;
    QLabel* LabelQTDReg;

  private:
    void sairEdicao(const QString& chave);
    void linhaAtual();
    QString valorAtual(const QString& campo) const;
    TFiltroConfig* m_filtro;
};
