#include "fiscal/nfe_editor/ui/ApoioEditorNF.h"

#include "app/api/KdConsultaCNPJ.h"
#include "app/base/KdBase.h"
#include "registers/produtos/libProdutos.h"

#include <QComboBox>
#include <QLineEdit>

namespace editornfui {

void PreencherUFs(QComboBox* combo) {
    TComboTexto c(combo);
    TProduto().PreencherComboUF(c);
}

void PreencherMunicipios(QComboBox* municipios, const QString& uf) {
    TComboTexto c(municipios);
    TProduto().PreencherComboMunicipios(c, uf);
}

std::function<bool(const QString&, TDadosEmpresa&)> ConsultarEmpresa =
    [](const QString& cnpj, TDadosEmpresa& dados) { return ConsultarCNPJ(cnpj, dados); };

std::function<int(QWidget*)> EscolherFornecedor = [](QWidget* dono) {
    return janelas::EscolherFornecedor(dono);
};

} // namespace editornfui
