#include "fiscal/nfe_editor/ui/ApoioEditorNF.h"

#include "app/api/KdConsultaCNPJ.h"
#include "registers/produtos/libProdutos.h"

#include <QComboBox>
#include <QLineEdit>

namespace editornfui {

void TComboTexto::Limpar() {
    m_combo->clear();
    m_combo->setCurrentIndex(-1);
    if (m_combo->isEditable())
        m_combo->setEditText(QString());
}

void TComboTexto::Adicionar(const QString& texto, int codigo) {
    m_combo->addItem(texto, codigo);
}

QString TComboTexto::Texto() const {
    return m_combo->currentText();
}

void TComboTexto::DefinirTexto(const QString& texto) {
    editornfui::DefinirTexto(m_combo, texto);
}

void TComboTexto::SelecionarPrimeiro() {
    m_combo->setCurrentIndex(m_combo->count() > 0 ? 0 : -1);
}

void DefinirTexto(QComboBox* combo, const QString& texto) {
    const int i = combo->findText(texto, Qt::MatchFixedString);
    combo->setCurrentIndex(i);
    if (i < 0 && combo->isEditable())
        combo->setEditText(texto);
}

void Desselecionar(QComboBox* combo) {
    combo->setCurrentIndex(-1);
    if (combo->isEditable())
        combo->setEditText(QString());
}

void PreencherUFs(QComboBox* combo) {
    TComboTexto c(combo);
    TProduto().PreencherComboUF(c);
}

void PreencherMunicipios(QComboBox* municipios, const QString& uf) {
    TComboTexto c(municipios);
    TProduto().PreencherComboMunicipios(c, uf);
}

std::function<void(const QString&, TDadosEmpresa&)> ConsultarEmpresa =
    [](const QString& cnpj, TDadosEmpresa& dados) { ConsultarCNPJ(cnpj, dados); };

std::function<int(QWidget*)> EscolherFornecedor = [](QWidget* dono) {
    return janelas::EscolherFornecedor(dono);
};

} // namespace editornfui
