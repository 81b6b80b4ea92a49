#pragma once
// The price-label window: keeps the label queue (products and how many labels each), chooses the label
// model and the printer, and prints: the A4 sheets through their reports, the roll of three labels
// across through TKdEtiqueta.
#include "app/ui/KdPadrao.h"
#include "platform/dataset/MemDataset.h"

#include <functional>

class QComboBox;
class QPushButton;
class QTableView;
class QToolButton;
class TKdEtiqueta;
class TModeloGradeMascaras;

class TFormEtiquetas : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormEtiquetas(QWidget* parent = nullptr);

    QLineEdit* EditCPROD;
    QToolButton* btnConsultaProduto;
    QLineEdit* EditXPROD;
    QLineEdit* EditUCOM;
    QLineEdit* EditVUNCOM;
    QLineEdit* EditQCOM;
    QLineEdit* EditVALOR_PROMO;
    QComboBox* ComboBoxModelo;
    QComboBox* ComboBoxImpressora;
    QLineEdit* EditAjusteMargem;
    QPushButton* btnAdicionar;
    QPushButton* btnExcluirSelecionada;
    QPushButton* btnExcluirTodas;
    QPushButton* btnGerar;
    QTableView* DBGridDados;
    TMemDataset BufDados;

    void ComboBoxModeloChange();
    void EditCPRODExit();
    void btnConsultaProdutoClick();
    void btnAdicionarClick();
    void btnExcluirSelecionadaClick(QObject* sender);
    void btnGerarClick();
    void Atualizar(int id);
    void CarregarProduto(int id);
    int IDAtual() const;

    // The product picker (the product list in picker mode); tests answer it without a screen.
    static inline std::function<int(QWidget*)> EscolherProduto;
    // Runs on the roll printer before it prints (tests send it to a PDF).
    static inline std::function<void(TKdEtiqueta&)> AoImprimirRolo;

  protected:
    bool eventFilter(QObject* objeto, QEvent* e) override;
    void AoPressionarTecla(QChar& tecla) override;

  private:
    TModeloGradeMascaras* m_modelo;
};

extern TFormEtiquetas* FormEtiquetas;
