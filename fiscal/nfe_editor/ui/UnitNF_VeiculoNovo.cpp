#include "fiscal/nfe_editor/ui/UnitNF_VeiculoNovo.h"

#include "app/base/KdBase.h"
#include "app/ui/ApoioJanelas.h"
#include "fiscal/nfe/libFiscal.h"
#include "fiscal/nfe_editor/ui/ApoioEditorNF.h"
#include "fiscal/nfe_editor/ui/ImpostosItemUI.h"
#include "platform/core/Excecao.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace editornfui;

namespace {

void preencher(QComboBox* combo, void (*filler)(TComboItens&)) {
    TComboTexto c(combo);
    filler(c);
    Desselecionar(combo);
}

// A two-digit code text ("01", "17"); a text that is no number seeks code 0, which no such list holds.
int codigoTexto(const QString& texto) {
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    return ok ? v : 0;
}

QString doisDigitos(int codigo) {
    return codigo < 0 ? QString() : QStringLiteral("%1").arg(codigo, 2, 10, QChar(u'0'));
}

int inteiro(const QLineEdit* e) {
    bool ok = false;
    const int v = e->text().trimmed().toInt(&ok);
    if (!ok)
        throw Exception(QStringLiteral("\"%1\" não é um número inteiro válido").arg(e->text()));
    return v;
}

} // namespace

TFormNF_VeiculoNovo::TFormNF_VeiculoNovo(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormNF_VeiculoNovo"));
    resize(760, 340);
    const int w = 182, p = 186;
    EditCHASSI = Edit(this, QStringLiteral("CHASSI"), QStringLiteral("EditCHASSI"), 8, 8, w);
    ComboBoxTPOP =
        Combo(this, QStringLiteral("Tipo da Operação"), QStringLiteral("ComboBoxTPOP"), 8 + p, 8, w);
    EditCCOR = Edit(this, QStringLiteral("Codigo da Cor"), QStringLiteral("EditCCOR"), 8 + 2 * p, 8, w);
    EditXCOR = Edit(this, QStringLiteral("Descrição da Cor"), QStringLiteral("EditXCOR"), 8 + 3 * p, 8, w);
    EditPOT = Edit(this, QStringLiteral("Potência"), QStringLiteral("EditPOT"), 8, 62, w);
    EditCILIN = Edit(this, QStringLiteral("Cilindradas"), QStringLiteral("EditCILIN"), 8 + p, 62, w);
    EditPESOL = Edit(this, QStringLiteral("Peso Líquido"), QStringLiteral("EditPESOL"), 8 + 2 * p, 62, w);
    EditPESOB = Edit(this, QStringLiteral("Peso Bruto"), QStringLiteral("EditPESOB"), 8 + 3 * p, 62, w);
    EditNSERIE = Edit(this, QStringLiteral("Núm de Série"), QStringLiteral("EditNSERIE"), 8, 116, w);
    EditNMOTOR = Edit(this, QStringLiteral("Número do Motor"), QStringLiteral("EditNMOTOR"), 8 + p, 116, w);
    ComboBoxTPCOMB = Combo(this, QStringLiteral("Tipo de Combustível"), QStringLiteral("ComboBoxTPCOMB"),
                           8 + 2 * p, 116, w);
    EditCMT = Edit(this, QStringLiteral("Capac Tração"), QStringLiteral("EditCMT"), 8 + 3 * p, 116, w);
    EditDIST = Edit(this, QStringLiteral("Distância Eixos"), QStringLiteral("EditDIST"), 8, 170, w);
    EditANOMOD = Edit(this, QStringLiteral("Ano Modelo"), QStringLiteral("EditANOMOD"), 8 + p, 170, w);
    EditANOFAB = Edit(this, QStringLiteral("Ano Fabrica"), QStringLiteral("EditANOFAB"), 8 + 2 * p, 170, w);
    EditTPPINT = Edit(this, QStringLiteral("Tipo Pintura"), QStringLiteral("EditTPPINT"), 8 + 3 * p, 170, w);
    ComboBoxTPVEIC =
        Combo(this, QStringLiteral("Tipo de Veículo"), QStringLiteral("ComboBoxTPVEIC"), 8, 224, w);
    ComboBoxESPVEIC =
        Combo(this, QStringLiteral("Espécie do Veículo"), QStringLiteral("ComboBoxESPVEIC"), 8 + p, 224, w);
    ComboBoxVIN =
        Combo(this, QStringLiteral("Situação Chassi"), QStringLiteral("ComboBoxVIN"), 8 + 2 * p, 224, w);
    ComboBoxCONDVEIC = Combo(this, QStringLiteral("Condição Veículo"), QStringLiteral("ComboBoxCONDVEIC"),
                             8 + 3 * p, 224, w);
    EditCMOD = Edit(this, QStringLiteral("Cód Mod"), QStringLiteral("EditCMOD"), 8, 278, w);
    ComboBoxCCORDENATRAN = Combo(this, QStringLiteral("Cód Cor Denatran"),
                                 QStringLiteral("ComboBoxCCORDENATRAN"), 8 + p, 278, w);
    EditLOTA = Edit(this, QStringLiteral("Lotação Máxima"), QStringLiteral("EditLOTA"), 8 + 2 * p, 278, w);
    ComboBoxTPREST =
        Combo(this, QStringLiteral("Restrição"), QStringLiteral("ComboBoxTPREST"), 8 + 3 * p, 278, w);
    btnLimpaVeiculoNovo =
        ::Botao(this, QStringLiteral("Limpar"), QStringLiteral("btnLimpaVeiculoNovo"), 8, 334, 120);
    btnLimpaVeiculoNovo->setToolTip(QStringLiteral("Limpa dados do veículo novo para não constar no XML"));
    resize(760, 372);
    AplicarPadroes();
    LimitarPelaTabela(QStringLiteral("NF_ITEM_VEIC_NOVO"),
                      {EditCHASSI, EditXCOR, EditNMOTOR, EditCCOR, EditCMOD, EditPOT, EditCILIN, EditPESOL,
                       EditPESOB, EditNSERIE, EditCMT, EditDIST, EditTPPINT});
    for (QLineEdit* e : {EditANOMOD, EditANOFAB, EditLOTA}) {
        SomenteDigitos(e);
        VincularCampo(e, TCampo::Numero);
    }

    // FormCreate
    setWindowTitle(QStringLiteral("Veiculo novo"));
    preencher(ComboBoxTPOP, &TFiscal::PreencherTpOp);
    preencher(ComboBoxTPCOMB, &TFiscal::PreencherTpComb);
    preencher(ComboBoxTPVEIC, &TFiscal::PreencherTpVeic);
    preencher(ComboBoxESPVEIC, &TFiscal::PreencherEspVeic);
    preencher(ComboBoxVIN, &TFiscal::PreencherVIN);
    preencher(ComboBoxCONDVEIC, &TFiscal::PreencherCondVeic);
    preencher(ComboBoxCCORDENATRAN, &TFiscal::PreencherCorDENATRAN);
    preencher(ComboBoxTPREST, &TFiscal::PreencherTpRest);
    connect(btnLimpaVeiculoNovo, &QPushButton::clicked, this, [this] { btnLimpaVeiculoNovoClick(); });
}

void TFormNF_VeiculoNovo::CarregarDados() {
    TFiscal f;
    f.ID_Item = ID_Item;
    f.CarregarVeiculoNovo();
    EditCHASSI->setText(f.CHASSI);
    SelecionarCodigo(ComboBoxTPOP, f.TPOP);
    EditCCOR->setText(f.CCOR);
    EditXCOR->setText(f.XCOR);
    EditPOT->setText(f.POT);
    EditCILIN->setText(f.CILIN);
    EditPESOL->setText(f.VN_PESOL);
    EditPESOB->setText(f.VN_PESOB);
    EditNSERIE->setText(f.NSERIE);
    EditNMOTOR->setText(f.NMOTOR);
    SelecionarCodigo(ComboBoxTPCOMB, codigoTexto(f.TPCOMB));
    EditCMT->setText(f.CMT);
    EditDIST->setText(f.DIST);
    EditANOMOD->setText(QString::number(f.ANOMOD));
    EditANOFAB->setText(QString::number(f.ANOFAB));
    EditTPPINT->setText(f.TPPINT);
    SelecionarCodigo(ComboBoxTPVEIC, f.TPVEIC);
    SelecionarCodigo(ComboBoxESPVEIC, f.ESPVEIC);
    SelecionarCodigo(ComboBoxVIN, f.VIN == QLatin1String("R") ? 1 : 0);
    SelecionarCodigo(ComboBoxCONDVEIC, f.CONDVEIC);
    EditCMOD->setText(f.CMOD);
    SelecionarCodigo(ComboBoxCCORDENATRAN, codigoTexto(f.CCORDENATRAN));
    EditLOTA->setText(QString::number(f.LOTA));
    SelecionarCodigo(ComboBoxTPREST, f.TPREST);
    GuardarCarregado();
}

void TFormNF_VeiculoNovo::Salvar() {
    TFiscal f;
    f.ID_Item = ID_Item;
    f.CHASSI = EditCHASSI->text();
    f.TPOP = Codigo(ComboBoxTPOP);
    f.CCOR = EditCCOR->text();
    f.XCOR = EditXCOR->text();
    f.POT = EditPOT->text();
    f.CILIN = EditCILIN->text();
    f.VN_PESOL = EditPESOL->text();
    f.VN_PESOB = EditPESOB->text();
    f.NSERIE = EditNSERIE->text();
    f.NMOTOR = EditNMOTOR->text();
    f.TPCOMB = doisDigitos(Codigo(ComboBoxTPCOMB));
    f.CMT = EditCMT->text();
    f.DIST = EditDIST->text();
    f.ANOMOD = inteiro(EditANOMOD);
    f.ANOFAB = inteiro(EditANOFAB);
    f.TPPINT = EditTPPINT->text();
    f.TPVEIC = Codigo(ComboBoxTPVEIC);
    f.ESPVEIC = Codigo(ComboBoxESPVEIC);
    const int vin = Codigo(ComboBoxVIN);
    f.VIN = vin == 0 ? QStringLiteral("N") : vin == 1 ? QStringLiteral("R") : QString();
    f.CONDVEIC = Codigo(ComboBoxCONDVEIC);
    f.CMOD = EditCMOD->text();
    f.CCORDENATRAN = doisDigitos(Codigo(ComboBoxCCORDENATRAN));
    f.LOTA = inteiro(EditLOTA);
    f.TPREST = Codigo(ComboBoxTPREST);
    f.SalvarVeiculoNovo();
}

void TFormNF_VeiculoNovo::btnLimpaVeiculoNovoClick() {
    EditCHASSI->clear();
    TKdBase::MostrarAviso(QStringLiteral("Dados limpos!"));
    close();
}

void TFormNF_VeiculoNovo::done(int resultado) {
    // Closed untouched, the vehicle stays as stored.
    if (ID_Item > 0 && AlteradoDesdeCarregado() && !impostositemui::GravarAoFechar([this] { Salvar(); }))
        return;
    TKdPadrao::done(resultado);
}
