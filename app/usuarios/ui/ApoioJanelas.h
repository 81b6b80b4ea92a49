#pragma once
// Small pieces the users' windows share: a combo box as the data layer fills it, the titles and
// alignment of a grid's columns over a memory dataset, and the grid's current row kept in step with
// the dataset's cursor.
#include "database/KdDB.h"

#include <QIdentityProxyModel>
#include <QMap>

class QComboBox;
class QTableView;
class TMemDataset;

class TComboQt : public TComboItens {
  public:
    explicit TComboQt(QComboBox* combo) : m_combo(combo) {}
    void Limpar() override;
    void Adicionar(const QString& texto, int codigo) override;
    QString Texto() const override;
    void DefinirTexto(const QString& texto) override;
    void SelecionarPrimeiro() override;

  private:
    QComboBox* m_combo;
};

// The integer attached to the selected item (0 when none is selected).
int CodigoSelecionado(const QComboBox* combo);

// Column titles and alignment of a grid; columns without a title keep the field name.
class TModeloGrade : public QIdentityProxyModel {
  public:
    using QIdentityProxyModel::QIdentityProxyModel;
    void DefinirColuna(int coluna, const QString& titulo, Qt::Alignment titulo_alinhamento,
                       Qt::Alignment celula_alinhamento);
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;

  private:
    struct Coluna {
        QString titulo;
        Qt::Alignment alinhamentoTitulo;
        Qt::Alignment alinhamentoCelula;
    };
    QMap<int, Coluna> m_colunas;
};

// The grid shows the dataset through the model; selecting a row moves the dataset's cursor there.
void LigarGrade(QTableView* grade, TMemDataset* dados, TModeloGrade* modelo);
// Selects in the grid the dataset's current row.
void MostrarLinhaAtual(QTableView* grade, const TMemDataset& dados);
// A memory dataset as the data module's copy routines fill it.
class TDestinoMem : public TDestinoDados {
  public:
    explicit TDestinoMem(TMemDataset& dados) : m_dados(dados) {}
    void DefinirCampos(const QStringList& nomes) override;
    void AdicionarRegistro(const std::vector<TValorSQL>& valores) override;

  private:
    TMemDataset& m_dados;
};
// Copies the fields and rows of one memory dataset into another (the cursor of the source stays).
void CopiarDados(const TMemDataset& origem, TMemDataset& destino);

// Index of a field in the dataset (-1 when missing).
int ColunaDe(const TMemDataset& dados, const QString& campo);
// Paints a line edit's background (an invalid colour gives back the default).
void ColorirEdit(QWidget* edit, const QColor& cor);
