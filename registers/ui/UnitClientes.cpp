/*
 * Gives the shared people list its client behaviour: the searching, activating and editing hooks
 * each work through a short-lived TCliente or edit window, so no client data is held between
 * calls. On top of that it prints the listed rows, a full sheet of the current client or the
 * birthdays, and copies a supplier into a client. Reports are local objects filled first and then
 * previewed.
 */
#include "registers/ui/UnitClientes.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "app/ui/ApoioJanelas.h"
#include "platform/core/Dialogos.h"
#include "registers/pessoas/libClientes.h"
#include "registers/ui/UnitClientes2.h"
#include "registers/ui/UnitFornecedores.h"
#include "registers/ui/UnitReportPessoas.h"

#include <QPushButton>

TFormClientes* FormClientes = nullptr;

// Static, so a replacement serves every client list; it must hold something callable, since
// calling an empty std::function throws. The default runs the supplier list as a modal picker and
// reads the ID after exec returns, while the window still exists.
std::function<int(QWidget*)> TFormClientes::EscolherFornecedor = [](QWidget* dono) {
    TFormFornecedores f;
    f.SetDono(dono);
    f.Busca = true;
    f.exec();
    return f.ID_Fornecedor;
};

TFormClientes::TFormClientes(QWidget* parent)
    : TFormListaPessoas(QStringLiteral("FormClientes"), QStringLiteral("Nome ou Razão"), parent) {
    BtnAniversariantes = new QPushButton(QStringLiteral("Aniversariantes"), this);
    BtnAniversariantes->setObjectName(QStringLiteral("BtnAniversariantes"));
    BtnAniversariantes->setGeometry(504, 432, 120, 36);
    BtnClonarFornecedor = new QPushButton(QStringLiteral("Clonar Fornecedor"), this);
    BtnClonarFornecedor->setObjectName(QStringLiteral("BtnClonarFornecedor"));
    BtnClonarFornecedor->setGeometry(632, 432, 120, 36);
    connect(BtnImprimir, &QPushButton::clicked, this, [this] { BtnImprimirClick(); });
    connect(BtnAniversariantes, &QPushButton::clicked, this, [this] { BtnAniversariantesClick(); });
    connect(BtnClonarFornecedor, &QPushButton::clicked, this, [this] { BtnClonarFornecedorClick(); });
    // Called from this constructor, after the buttons exist, so that virtual calls made during it
    // reach the overrides below. From the base constructor they would not.
    Iniciar(QStringLiteral("Clientes"));
}

int TFormClientes::Buscar(TMemDataset& destino, const QString& texto, bool ativos) {
    return TCliente().Buscar(destino, texto, ativos);
}

// Forwards the id as it comes. Client 1 is not refused at this point, although the refusal
// messages belong to this class.
void TFormClientes::AtivarDesativar(int id, bool ativo) {
    TCliente().AtivarDesativar(id, ativo);
}

// The action and the ID must be set before exec, because loading and saving in the edit window
// depend on them. That window writes a new ID only after a successful save, so a new client's ID
// comes back here, and without a save the id passed in returns.
int TFormClientes::Editar(int acao, int id) {
    TFormClientes2 f;
    f.SetDono(this);
    f.Acao = acao;
    f.ID_Cliente = id;
    f.exec();
    return f.ID_Cliente;
}

void TFormClientes::BtnImprimirClick() {
    int opcao = -1;
    // The answer is the position in the list: 0 prints the listed rows, 1 the selected client.
    // Cancelling prints nothing.
    if (!Dialogos::atual().PedirOpcao(this, QStringLiteral("Imprimir"),
                                      QStringLiteral("Selecione a opção desejada."),
                                      {QStringLiteral("Listados"), QStringLiteral("Selecionado")}, opcao))
        return;
    if (opcao == 1) {
        imprimirFicha();
        return;
    }
    TFormReportClientes r;
    // The report gets its own copy of the rows now listed, so it follows the current search and
    // can step through them without moving the list's record.
    CopiarDados(BufDados, r.Buf);
    r.RLLabelTitulo->setTexto(QStringLiteral("Clientes"));
    r.RLLabelRAZAO->setTexto(QStringLiteral("Razão / Nome"));
    // The report is a local object, so the preview has to be done with it by the time this call
    // returns.
    kdrel::Visualizar(r.RLReportClientes, this);
}

// Reads the current client again by ID instead of using the grid's row, so the sheet can show
// fields such as notes and marital status.
void TFormClientes::imprimirFicha() {
    TCliente c;
    c.SetID(IDAtual());
    c.Carregar();
    // No date prints as nothing rather than as the calendar's day zero.
    auto data = [](TDateTime d) {
        return DataVazia(d) ? QString() : DateToQDate(d).toString(QStringLiteral("dd/MM/yyyy"));
    };
    TFormReportCliente r;
    // The order is the label numbering: textos[0] goes to label 1, textos[12], the CEP, to label
    // 13, and textos[17] to label 18. Inserting a line shifts all those after it.
    const QString textos[] = {QStringLiteral("Data de Cadastro: ") + data(c.DataCadatro()),
                              QStringLiteral("Razão: ") + c.Razao(),
                              QStringLiteral("Fantasia: ") + c.Fantasia(),
                              QStringLiteral("CNPJ: ") + TKdBase::FormatarCNPJ_CPF(c.CNPJ()),
                              QStringLiteral("CPF: ") + TKdBase::FormatarCNPJ_CPF(c.CPF()),
                              QStringLiteral("IE: ") + c.IE(),
                              QStringLiteral("Logradouro: ") + c.Logradouro(),
                              QStringLiteral("Nº ") + c.Numero(),
                              QStringLiteral("Bairro: ") + c.Bairro(),
                              QStringLiteral("Complemento: ") + c.Complemento(),
                              QStringLiteral("Cidade: ") + c.Municipio(),
                              QStringLiteral("Estado: ") + c.UF(),
                              QStringLiteral("CEP: ") + TKdBase::FormatarCEP(c.CEP()),
                              QStringLiteral("Telefone 01: ") + TKdBase::FormatarFoneOuDigitos(c.Fone1()),
                              QStringLiteral("Telefone 02: ") + TKdBase::FormatarFoneOuDigitos(c.Fone2()),
                              QStringLiteral("Email: ") + c.Email(),
                              QStringLiteral("Data de Nascimento: ") + data(c.Nascimento()),
                              QStringLiteral("Estado Cívil: ") + c.EstadoCivil()};
    // The 18 must match the number of texts above; the company's labels start at 19.
    for (int i = 0; i < 18; ++i)
        r.RLLabel(i + 1)->setTexto(textos[i]);
    r.RLMemo1->adicionarLinha(QStringLiteral("Observações: ") + c.Obs());
    // Labels 19 to 31 describe the issuing company. Without a Config they keep whatever text the
    // report form gave them.
    if (Config) {
        const TConfig& k = *Config;
        r.RLLabel(19)->setTexto(QStringLiteral("Razão: ") + k.RazaoEmissor());
        r.RLLabel(20)->setTexto(QStringLiteral("Fantasia: ") + k.FantasiaEmissor());
        r.RLLabel(21)->setTexto(QStringLiteral("CNPJ: ") + TKdBase::FormatarCNPJ_CPF(k.CNPJEmissor()));
        r.RLLabel(22)->setTexto(QStringLiteral("IE: ") + k.IE_Emissor());
        r.RLLabel(23)->setTexto(QStringLiteral("Logradouro: ") + k.LogradouroEmissor());
        r.RLLabel(24)->setTexto(QStringLiteral("Nº ") + k.NumeroEmissor());
        r.RLLabel(25)->setTexto(QStringLiteral("Bairro: ") + k.BairroEmissor());
        r.RLLabel(26)->setTexto(QStringLiteral("Complemento: ") + k.ComplementoEmissor());
        r.RLLabel(27)->setTexto(QStringLiteral("Cidade: ") + k.MunicipioEmissor());
        r.RLLabel(28)->setTexto(QStringLiteral("Estado: ") + k.UFEmissor());
        r.RLLabel(29)->setTexto(QStringLiteral("CEP: ") + TKdBase::FormatarCEP(k.CEP_Emissor()));
        // The last two are out of step with the client's block: the phone goes to label 31 and the
        // email to label 30.
        r.RLLabel(31)->setTexto(QStringLiteral("Telefone 01: ") +
                                TKdBase::FormatarFoneOuDigitos(k.FoneEmissor()));
        r.RLLabel(30)->setTexto(QStringLiteral("Email: ") + k.EmailEmissor());
    }
    kdrel::Visualizar(r.RLReportCliente, this);
}

void TFormClientes::BtnAniversariantesClick() {
    TFormReportAniversariantes r;
    TCliente().ListarAniversariantes(r.Buf);
    kdrel::Visualizar(r.Report, this);
}

void TFormClientes::BtnClonarFornecedorClick() {
    // Goes through the replaceable picker, so a substitute is honoured here too. An ID below 2
    // stops before the question is asked, and a refusal stops before anything is copied.
    const int id = EscolherFornecedor(this);
    // The default supplier is never copied.
    if (id < 2 || !TKdBase::Confirmar(
                      QStringLiteral("Desenha clonar o fornecedor para usá-lo como destinatário de NFe?")))
        return;
    // The value returned by the copy goes straight into the refresh of the list.
    Atualizar(TCliente().ClonarFornecedor(id));
}
