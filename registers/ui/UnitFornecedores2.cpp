#include "registers/ui/UnitFornecedores2.h"

#include "app/base/KdBase.h"
#include "app/ui/ApoioJanelas.h"
#include "registers/pessoas/libFornecedores.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

TFormFornecedores2* FormFornecedores2 = nullptr;

TFormFornecedores2::TFormFornecedores2(QWidget* parent)
    : TFormEdicaoPessoa(QStringLiteral("FormFornecedores2"), QStringLiteral("FORNECEDORES"), 2, parent) {
    lbID->setObjectName(QStringLiteral("lbID"));
}

bool TFormFornecedores2::Existe(const QString& campo, const QString& valor) {
    return TFornecedor().Existe(campo, valor, ID, Acao);
}
QString TFormFornecedores2::UFPorCEP(const QString& cep) {
    return TFornecedor().ObterUFPorCEP(cep);
}
QString TFormFornecedores2::MunicipioPorCEP(const QString& cep) {
    return TFornecedor().ObterMunicipioPorCEP(cep);
}

void TFormFornecedores2::Carregar() {
    // The supplier's ID label keeps its first caption.
    lbID->setText(QStringLiteral("ID 00000"));
    TFornecedor f;
    f.SetID(ID);
    f.Carregar();
    MostrarDocumentos(f.CNPJ(), f.CPF(), f.IE());
    EditRazao->setText(f.Razao());
    EditFantasia->setText(f.Fantasia());
    EditLogradouro->setText(f.Logradouro());
    EditNumero->setText(f.Numero());
    EditBairro->setText(f.Bairro());
    EditComplemento->setText(f.Complemento());
    MostrarEndereco(f.CEP(), f.UF(), f.Municipio());
    EditFone1->setText(TextoNaSaida(TCampo::Fone, f.Fone1()));
    EditFone2->setText(TextoNaSaida(TCampo::Fone, f.Fone2()));
    EditEmail->setText(f.Email());
    MemoObs->setPlainText(f.Obs());
    SelecionarIndIE(f.IndIEDest());
}

bool TFormFornecedores2::Salvar() {
    TFornecedor f;
    f.SetAcao(Acao);
    f.SetID(ID);
    f.SetCNPJ(EditCNPJ->text());
    f.SetCPF(EditCPF->text());
    f.SetIE(EditIE->text());
    f.SetCodMunic(CodigoMunicipio());
    f.SetRazao(EditRazao->text());
    f.SetFantasia(EditFantasia->text());
    f.SetIndIEDest(ComboBoxIndIEDest->currentData().toInt());
    f.SetCEP(CEPDigitado());
    f.SetUF(TextoSelecionado(ComboBoxUF));
    f.SetMunicipio(ComboBoxMunicipio->currentText());
    f.SetLogradouro(EditLogradouro->text());
    f.SetNumero(EditNumero->text());
    f.SetBairro(EditBairro->text());
    f.SetComplemento(EditComplemento->text());
    f.SetFone1(EditFone1->text());
    f.SetFone2(EditFone2->text());
    f.SetEmail(EditEmail->text());
    f.SetObs(MemoObs->toPlainText());
    if (!f.Salvar())
        return false;
    ID = f.ID();
    return true;
}
