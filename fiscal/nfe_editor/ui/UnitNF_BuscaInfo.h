#pragma once
// The pickers of earlier additional-information texts of the notes: one for the tax authority's text
// (INFADFISCO), one for the recipient's (INFCPL). The search keeps the texts that contain the typed
// text, taken literally.
#include "app/ui/KdPadrao.h"
#include "platform/dataset/MemDataset.h"

class QLineEdit;
class QTableView;
class TFiltroTexto;
class TModeloGrade;

class TFormNF_BuscaInfo : public TKdPadrao {
    Q_OBJECT
    Q_PROPERTY(QString Info READ Info)
  public:
    TMemDataset BufDados;
    QLineEdit* editBusca;
    QTableView* DBGridDados;

    const QString& Info() const { return m_info; }
    void Listar();
    void editBuscaChange();
    void DBGridDadosDblClick();
    int Quantidade() const;

  protected:
    TFormNF_BuscaInfo(const char* campo, const char* titulo, QWidget* parent);
    void AoAtivar() override { Listar(); }
    virtual void carregar(TMemDataset& dados) = 0;

  private:
    QString m_campo, m_titulo, m_info;
    TFiltroTexto* m_filtro;
    TModeloGrade* m_modelo;
};

class TFormNF_BuscaInfoFisco : public TFormNF_BuscaInfo {
    Q_OBJECT
  public:
    explicit TFormNF_BuscaInfoFisco(QWidget* parent = nullptr);

  protected:
    void carregar(TMemDataset& dados) override;
};

class TFormNF_BuscaInfoCPL : public TFormNF_BuscaInfo {
    Q_OBJECT
  public:
    explicit TFormNF_BuscaInfoCPL(QWidget* parent = nullptr);

  protected:
    void carregar(TMemDataset& dados) override;
};
