#include "app/usuarios/ui/ApoioJanelas.h"

#include "platform/dataset/MemDataset.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QTableView>

void TComboQt::Limpar() {
    m_combo->clear();
    m_combo->setCurrentText(QString());
}

void TComboQt::Adicionar(const QString& texto, int codigo) {
    m_combo->addItem(texto, codigo);
}
QString TComboQt::Texto() const {
    return m_combo->currentText();
}
void TComboQt::DefinirTexto(const QString& texto) {
    const int i = m_combo->findText(texto);
    if (i >= 0)
        m_combo->setCurrentIndex(i);
}
void TComboQt::SelecionarPrimeiro() {
    m_combo->setCurrentIndex(m_combo->count() > 0 ? 0 : -1);
}

int CodigoSelecionado(const QComboBox* combo) {
    return combo->currentIndex() < 0 ? 0 : combo->currentData().toInt();
}

void TModeloGrade::DefinirColuna(int coluna, const QString& titulo, Qt::Alignment tituloAlinhamento,
                                 Qt::Alignment celulaAlinhamento) {
    m_colunas.insert(coluna, {titulo, tituloAlinhamento, celulaAlinhamento});
    emit headerDataChanged(Qt::Horizontal, coluna, coluna);
}

QVariant TModeloGrade::headerData(int secao, Qt::Orientation orientacao, int papel) const {
    if (orientacao == Qt::Horizontal && m_colunas.contains(secao)) {
        if (papel == Qt::DisplayRole)
            return m_colunas[secao].titulo;
        if (papel == Qt::TextAlignmentRole)
            return int(m_colunas[secao].alinhamentoTitulo);
    }
    return QIdentityProxyModel::headerData(secao, orientacao, papel);
}

QVariant TModeloGrade::data(const QModelIndex& indice, int papel) const {
    if (papel == Qt::TextAlignmentRole && m_colunas.contains(indice.column()))
        return int(m_colunas[indice.column()].alinhamentoCelula);
    return QIdentityProxyModel::data(indice, papel);
}

void LigarGrade(QTableView* grade, TMemDataset* dados, TModeloGrade* modelo) {
    modelo->setSourceModel(dados);
    grade->setModel(modelo);
    QObject::connect(grade->selectionModel(), &QItemSelectionModel::currentRowChanged, grade,
                     [dados](const QModelIndex& atual) {
                         if (atual.isValid() && atual.row() + 1 != dados->RecNo())
                             dados->SetRecNo(atual.row() + 1);
                     });
}

void MostrarLinhaAtual(QTableView* grade, const TMemDataset& dados) {
    if (dados.IsEmpty())
        return;
    const int linha = dados.RecNo() - 1;
    int coluna = 0;
    while (coluna < grade->model()->columnCount() - 1 && grade->isColumnHidden(coluna))
        ++coluna;
    grade->selectionModel()->setCurrentIndex(grade->model()->index(linha, coluna),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int ColunaDe(const TMemDataset& dados, const QString& campo) {
    const QStringList nomes = dados.FieldNames();
    for (int i = 0; i < nomes.size(); ++i)
        if (nomes[i].compare(campo, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void ColorirEdit(QWidget* edit, const QColor& cor) {
    if (!cor.isValid()) {
        edit->setPalette(QPalette()); // back to what the window gives
        return;
    }
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, cor);
    edit->setPalette(p);
}

void TDestinoMem::DefinirCampos(const QStringList& nomes) {
    m_dados.DefinirCampos(nomes);
}
void TDestinoMem::AdicionarRegistro(const std::vector<TValorSQL>& valores) {
    m_dados.AdicionarRegistro(valores);
}

void CopiarDados(const TMemDataset& origem, TMemDataset& destino) {
    destino.DefinirCampos(origem.FieldDefs());
    std::vector<TValorSQL> linha;
    for (int i = 0; i < origem.RecordCount(); ++i) {
        linha.clear();
        for (int c = 0; c < origem.FieldCount(); ++c)
            linha.push_back(origem.Valor(i, c));
        destino.AdicionarRegistro(linha);
    }
    destino.First();
}
