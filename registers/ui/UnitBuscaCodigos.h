#pragma once
// The four fiscal-code lookups (NCM, CEST, CBENEF, ANP): one family with the same controls and life
// cycle. The list is read once at creation; every search is an in-memory filter in which the typed text
// is matched literally (quotes, "%" and "_" are plain characters), so no keystroke reaches the database.
#include "app/ui/ApoioJanelas.h"
#include "app/ui/KdPadrao.h"
#include "platform/dataset/MemDataset.h"

#include <functional>

class QGroupBox;
class QTableView;
class TModeloGrade;
class TProduto;

class TFormBuscaCodigo : public TKdPadrao {
    Q_OBJECT
  public:
    struct TColuna {
        const char* campo;
        QString titulo; // empty: the field's name
        bool centrado;
        int largura;
    };
    struct TMembro {
        const char* nome;    // the window's object name
        const char* grade;   // the grid's object name
        QString sufixo;      // of the caption
        const char* retorno; // the field handed back
        Qt::CaseSensitivity caixa;
        int tamanhoBusca;
        std::vector<TColuna> colunas;
        std::function<void(TProduto&, TMemDataset&)> carregar;
    };

    QLineEdit* EditBusca;
    QTableView* Grade;
    TMemDataset BufDados;

    void EditBuscaChange();
    // Double click or Enter: the current row's code, then close.
    void GradeDblClick();
    // Rows kept by the search.
    int Quantidade() const;
    // The code picked (empty until a row is picked).
    const QString& Codigo() const { return m_codigo; }

  protected:
    TFormBuscaCodigo(const TMembro& membro, QWidget* parent);
    void AoPressionarTecla(QChar& tecla) override;

  private:
    TFiltroTexto* m_filtro;
    TModeloGrade* m_modelo;
    QString m_retorno;
    QString m_codigo;
};

class TFormBuscaNCM : public TFormBuscaCodigo {
    Q_OBJECT
  public:
    explicit TFormBuscaNCM(QWidget* parent = nullptr);
    QString NCM() const { return Codigo(); }
    QTableView* DBGridNCM() const { return Grade; }
};

class TFormBuscaCEST : public TFormBuscaCodigo {
    Q_OBJECT
  public:
    explicit TFormBuscaCEST(QWidget* parent = nullptr);
    QString CEST() const { return Codigo(); }
    QTableView* DBGridCEST() const { return Grade; }
};

class TFormBuscaCBENEF : public TFormBuscaCodigo {
    Q_OBJECT
  public:
    explicit TFormBuscaCBENEF(QWidget* parent = nullptr);
    QString CBENEF() const { return Codigo(); }
    QTableView* DBGridCBENEF() const { return Grade; }
};

class TFormBuscaANP : public TFormBuscaCodigo {
    Q_OBJECT
  public:
    explicit TFormBuscaANP(QWidget* parent = nullptr);
    QString ANP() const { return Codigo(); }
    QTableView* DBGridANP() const { return Grade; }
};

extern TFormBuscaNCM* FormBuscaNCM;
extern TFormBuscaCEST* FormBuscaCEST;
extern TFormBuscaCBENEF* FormBuscaCBENEF;
extern TFormBuscaANP* FormBuscaANP;
