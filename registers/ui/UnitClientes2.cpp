/*
 * Adds credit limit, birth date and marital status to the shared person edit window and fills in
 * the hooks that load, save and check a client. Carregar and Salvar mirror each other, moving each
 * value between a control and a temporary TCliente, so a field added to one needs its line in the
 * other. ID and Acao, kept by the base, say which client is meant and whether it is new.
 */
#include "registers/ui/UnitClientes2.h"

#include "app/api/KdConsultaCNPJ.h"
#include "app/base/KdBase.h"
#include "app/config/ConversoesConfig.h"
#include "app/ui/ApoioJanelas.h"
#include "registers/pessoas/libClientes.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>

TFormClientes2* FormClientes2 = nullptr;

namespace {
// A date control always holds some date, so this day, the zero of TDateTime, stands for "no date".
// It therefore cannot be entered as a real birth date.
const QDate kSemData(1899, 12, 30);
}

TFormClientes2::TFormClientes2(QWidget* parent)
    : TFormEdicaoPessoa(QStringLiteral("FormClientes2"), QStringLiteral("CLIENTES"), 9, parent) {
    EditLimite = new QLineEdit;
    EditLimite->setObjectName(QStringLiteral("EditLimite"));
    Grupo(QStringLiteral("Limite de Crédito"), 320, 314, 180, EditLimite);
    VincularCampo(EditLimite, TCampo::Valor);
    dtpNascimento = new QDateEdit;
    dtpNascimento->setObjectName(QStringLiteral("dtpNascimento"));
    dtpNascimento->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtpNascimento->setCalendarPopup(true);
    DataOpcional(dtpNascimento);
    Grupo(QStringLiteral("Nascimento"), 508, 314, 184, dtpNascimento);
    ComboBoxEstadoCivil = new QComboBox;
    ComboBoxEstadoCivil->setObjectName(QStringLiteral("ComboBoxEstadoCivil"));
    // Editable, so a status outside the five can be typed; that is why its length is limited to
    // the database column below.
    ComboBoxEstadoCivil->setEditable(true);
    ComboBoxEstadoCivil->addItems({QStringLiteral("CASADO(A)"), QStringLiteral("UNIAO ESTAVEL"),
                                   QStringLiteral("SOLTEIRO(A)"), QStringLiteral("DIVORCIADO(A)"),
                                   QStringLiteral("VIUVO(A)")});
    // Adding the items made the first one current. Without this, each new client would start as
    // "CASADO(A)".
    ComboBoxEstadoCivil->setCurrentIndex(-1);
    LimitarPelaColuna(ComboBoxEstadoCivil->lineEdit(), QStringLiteral("CLIENTES"),
                      QStringLiteral("ESTADO_CIVIL"));
    Grupo(QStringLiteral("Estado Civil"), 588, AlturaComum(), 104, ComboBoxEstadoCivil);
    // A new client has no birth date until one is chosen: saving never invents today's.
    DefinirNascimento(0);
    EditLimite->setText(QStringLiteral("0,00"));
}

// Turns the marker day back into 0, the inverse of DefinirNascimento, so a client loaded without a
// birth date is saved without one. The day after the marker, 31/12/1899, already counts as a date,
// with value 1.
TDateTime TFormClientes2::Nascimento() const {
    return dtpNascimento->date() == kSemData ? 0 : QDateToDateTime(dtpNascimento->date());
}

void TFormClientes2::DefinirNascimento(TDateTime data) {
    dtpNascimento->setDate(DataVazia(data) ? kSemData : DateToQDate(data));
}

// ID and Acao go along with the value so that the check can tell the client being edited from
// another one holding the same document.
bool TFormClientes2::Existe(const QString& campo, const QString& valor) {
    return TCliente().Existe(campo, valor, ID, Acao);
}
QString TFormClientes2::UFPorCEP(const QString& cep) {
    return TCliente().ObterUFPorCEP(cep);
}
QString TFormClientes2::MunicipioPorCEP(const QString& cep) {
    return TCliente().ObterMunicipioPorCEP(cep);
}

// The opening date is the company's birth: a complete record without one leaves no other company's date.
void TFormClientes2::AposConsulta(const TDadosEmpresa& d, bool completa) {
    // Three cases: a date found replaces the field, a complete record without one clears it, and
    // an incomplete record without one leaves what is there.
    if (completa || !DataVazia(d.Abertura))
        DefinirNascimento(d.Abertura);
}

void TFormClientes2::Carregar() {
    TCliente c;
    c.SetID(ID);
    c.Carregar();
    MostrarDocumentos(c.CNPJ(), c.CPF(), c.IE());
    EditRazao->setText(c.Razao());
    EditFantasia->setText(c.Fantasia());
    EditLogradouro->setText(c.Logradouro());
    EditNumero->setText(c.Numero());
    EditBairro->setText(c.Bairro());
    EditComplemento->setText(c.Complemento());
    MostrarEndereco(c.CEP(), c.UF(), c.Municipio());
    EditFone1->setText(c.Fone1());
    EditFone2->setText(c.Fone2());
    EditEmail->setText(c.Email());
    DefinirNascimento(c.Nascimento());
    EditLimite->setText(TKdBase::FormatarValor(2, false, c.Limite()));
    // On an editable box this also shows a text missing from the list, so a stored status outside
    // the five survives loading and saving.
    ComboBoxEstadoCivil->setCurrentText(c.EstadoCivil());
    MemoObs->setPlainText(c.Obs());
    SelecionarIndIE(c.IndIEDest());
    // Setting text from code does not make the cursor leave the field, so the formatting done on
    // exit is called by hand for both phones.
    PadraoFoneExit(EditFone1);
    PadraoFoneExit(EditFone2);
}

// Starts from an empty TCliente without reading the stored one, so what is saved is what the
// controls hold.
bool TFormClientes2::Salvar() {
    TCliente c;
    c.SetAcao(Acao);
    c.SetID(ID);
    c.SetCNPJ(EditCNPJ->text());
    c.SetCPF(EditCPF->text());
    c.SetIE(EditIE->text());
    c.SetCodMunic(CodigoMunicipio());
    c.SetNascimento(Nascimento());
    // The typed limit is first brought to two decimals and only then converted to an amount.
    c.SetLimite(conversao::TextoParaMoeda(TKdBase::FormatarValorTexto(EditLimite->text(), 2, false)));
    c.SetRazao(EditRazao->text());
    c.SetFantasia(EditFantasia->text());
    c.SetEstadoCivil(ComboBoxEstadoCivil->currentText());
    // Takes the value attached to the item, not its text or position. With nothing selected this
    // yields 0.
    c.SetIndIEDest(ComboBoxIndIEDest->currentData().toInt());
    c.SetCEP(CEPDigitado());
    c.SetUF(TextoSelecionado(ComboBoxUF));
    c.SetMunicipio(ComboBoxMunicipio->currentText());
    c.SetLogradouro(EditLogradouro->text());
    c.SetNumero(EditNumero->text());
    c.SetBairro(EditBairro->text());
    c.SetComplemento(EditComplemento->text());
    c.SetFone1(EditFone1->text());
    c.SetFone2(EditFone2->text());
    c.SetEmail(EditEmail->text());
    c.SetObs(MemoObs->toPlainText());
    if (!c.Salvar())
        return false;
    // Reached only after a successful save. ID_Cliente refers to this same variable, so the list
    // that opened the window receives the ID given to a new client; a failed save leaves it
    // unchanged.
    ID = c.ID();
    return true;
}
