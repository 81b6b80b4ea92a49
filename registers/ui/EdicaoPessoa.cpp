#include "registers/ui/EdicaoPessoa.h"

#include "app/api/KdConsultaCNPJ.h"
#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "app/ui/ApoioJanelas.h"
#include "app/ui/CaixaElemento.h"
#include "database/KdDB.h"
#include "platform/util/DocumentosBR.h"
#include "registers/pessoas/ApoioPessoas.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

QString digitos(const QString& texto) {
    QString d = TKdBase::ExtrairNumeros(texto, false);
    return d == QStringLiteral("0") ? QString() : d;
}

} // namespace

TFormEdicaoPessoa::TFormEdicaoPessoa(const QString& nome, const QString& tabela, int indIEPadrao,
                                     QWidget* parent)
    : TKdPadrao(parent) {
    setObjectName(nome);
    resize(700, AlturaComum() + 110);

    labelID = new QLabel(QStringLiteral("ID 00000"), this);
    labelID->setObjectName(QStringLiteral("labelID"));
    labelID->setGeometry(8, 4, 200, 20);

    // The boxes take their columns' sizes below; the document, CEP and phone boxes the formatted text of
    // the longest value their columns keep.
    auto edit = [this](const QString& nomeEdit) {
        auto* e = new QLineEdit;
        e->setObjectName(nomeEdit);
        e->installEventFilter(this);
        return e;
    };
    EditRazao = edit(QStringLiteral("EditRazao"));
    Grupo(QStringLiteral("Razão Social ou Nome Completo"), 8, 26, 400, EditRazao);
    EditFantasia = edit(QStringLiteral("EditFantasia"));
    Grupo(QStringLiteral("Fantasia"), 8, 74, 400, EditFantasia);

    EditCNPJ = edit(QStringLiteral("EditCNPJ"));
    QGroupBox* gCnpj = Grupo(QStringLiteral("CNPJ"), 416, 26, 276, EditCNPJ);
    EditCNPJ->setGeometry(8, 18, 196, 22);
    btnConsultaCNPJ = new QPushButton(QStringLiteral("Buscar"), gCnpj);
    btnConsultaCNPJ->setObjectName(QStringLiteral("btnConsultaCNPJ"));
    btnConsultaCNPJ->setGeometry(208, 17, 60, 24);
    btnConsultaCNPJ->setToolTip(QStringLiteral("Consultar CNPJ"));
    EditCPF = edit(QStringLiteral("EditCPF"));
    Grupo(QStringLiteral("CPF"), 416, 74, 136, EditCPF);
    EditIE = edit(QStringLiteral("EditIE"));
    Grupo(QStringLiteral("IE"), 560, 74, 132, EditIE);

    EditLogradouro = edit(QStringLiteral("EditLogradouro"));
    Grupo(QStringLiteral("Logradouro"), 8, 122, 400, EditLogradouro);
    EditNumero = edit(QStringLiteral("EditNumero"));
    Grupo(QStringLiteral("Número"), 416, 122, 136, EditNumero);
    EditCEP = edit(QStringLiteral("EditCEP"));
    Grupo(QStringLiteral("CEP"), 560, 122, 132, EditCEP);
    EditBairro = edit(QStringLiteral("EditBairro"));
    Grupo(QStringLiteral("Bairro"), 8, 170, 304, EditBairro);
    EditComplemento = edit(QStringLiteral("EditComplemento"));
    Grupo(QStringLiteral("Complemento"), 320, 170, 372, EditComplemento);

    ComboBoxUF = new QComboBox;
    ComboBoxUF->setObjectName(QStringLiteral("ComboBoxUF"));
    ListaEditavel(ComboBoxUF);
    ComboBoxUF->installEventFilter(this);
    Grupo(QStringLiteral("UF"), 8, 218, 80, ComboBoxUF);
    ComboBoxMunicipio = new QComboBox;
    ComboBoxMunicipio->setObjectName(QStringLiteral("ComboBoxMunicipio"));
    ListaEditavel(ComboBoxMunicipio);
    ComboBoxMunicipio->installEventFilter(this);
    Grupo(QStringLiteral("Município"), 96, 218, 312, ComboBoxMunicipio);
    LabelCodMun = new QLabel(QStringLiteral("0000000"));
    LabelCodMun->setObjectName(QStringLiteral("LabelCodMun"));
    Grupo(QStringLiteral("Código Municipio"), 416, 218, 276, LabelCodMun);

    EditFone1 = edit(QStringLiteral("EditFone1"));
    Grupo(QStringLiteral("Fone 1"), 8, 266, 148, EditFone1);
    EditFone2 = edit(QStringLiteral("EditFone2"));
    Grupo(QStringLiteral("Fone 2"), 164, 266, 148, EditFone2);
    EditEmail = edit(QStringLiteral("EditEmail"));
    Grupo(QStringLiteral("E-mail"), 320, 266, 372, EditEmail);

    ComboBoxIndIEDest = new QComboBox;
    ComboBoxIndIEDest->setObjectName(QStringLiteral("ComboBoxIndIEDest"));
    Grupo(QStringLiteral("Tipo de Contribuinte ICMS"), 8, 314, 304, ComboBoxIndIEDest);

    MemoObs = new QPlainTextEdit;
    MemoObs->setObjectName(QStringLiteral("MemoObs"));
    MemoObs->installEventFilter(this);
    Grupo(QStringLiteral("Observação"), 8, AlturaComum(), 572, MemoObs, 100);

    btnSalvar = new QPushButton(QStringLiteral("&Salvar"), this);
    btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
    btnSalvar->setGeometry(588, AlturaComum() + 60, 104, 36);

    LimitarPelaTabela(tabela, {EditRazao, EditFantasia, EditIE, EditLogradouro, EditNumero, EditBairro,
                               EditComplemento, EditEmail});
    LimitarFormatado(EditCNPJ, TCampo::CNPJ_CPF, tabela, QStringLiteral("CNPJ"));
    LimitarFormatado(EditCPF, TCampo::CNPJ_CPF, tabela, QStringLiteral("CPF"));
    LimitarFormatado(EditCEP, TCampo::CEP, tabela, QStringLiteral("CEP"));
    LimitarFormatado(EditFone1, TCampo::Fone, tabela, QStringLiteral("TEL1"));
    LimitarFormatado(EditFone2, TCampo::Fone, tabela, QStringLiteral("TEL2"));

    // The keys these fields take; their exits are the window's own. Tab, Enter and Esc keep their jobs.
    VincularCampo(EditCNPJ, TCampo::Documento);
    for (QLineEdit* e : {EditCPF, EditIE, EditCEP, EditFone1, EditFone2})
        VincularCampo(e, TCampo::Digitos);

    // A state chosen by keyboard or mouse fills the town list at once; a town chosen from the list shows
    // its code beside its own name.
    connect(ComboBoxUF, &QComboBox::currentIndexChanged, this, [this] {
        ComboBoxUFExit();
        ComboBoxMunicipioExit();
    });
    connect(ComboBoxMunicipio, &QComboBox::activated, this, [this] { ComboBoxMunicipioExit(); });
    // The list follows the typed text, choosing the town it names or none: the code beside it follows at
    // once (a name of no town, left with Enter in the open list, shows no code before the list is left).
    connect(ComboBoxMunicipio, &QComboBox::currentIndexChanged, this, [this] { ComboBoxMunicipioExit(); });
    connect(btnConsultaCNPJ, &QPushButton::clicked, this, [this] { btnConsultaCNPJClick(); });
    connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(); });
    connect(EditCNPJ, &QLineEdit::textChanged, this, [this] {
        // An alphanumeric CNPJ keeps its letters: its digits alone are no CNPJ.
        const QString d = util::CNPJouCPFCompacto(EditCNPJ->text());
        btnConsultaCNPJ->setEnabled(d.size() == 14 && TKdBase::ValidarCNPJ_CPF(d, false));
    });
    AplicarPadroes();
    // E-mail addresses are written in lower case.
    EditEmail->setValidator(nullptr);
    VincularElemento(EditEmail, TElemento::Email, QStringLiteral("E-mail"));
    connect(EditEmail, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toLower()) {
            const int pos = EditEmail->cursorPosition();
            EditEmail->setText(t.toLower());
            EditEmail->setCursorPosition(pos);
        }
    });

    // FormCreate
    btnConsultaCNPJ->setEnabled(false);
    if (DataModulo) {
        // Filling the list is no choice of state (and the town list would read over the state query).
        const QSignalBlocker quieto(ComboBoxUF);
        TComboQt uf(ComboBoxUF);
        pessoas::CarregarUFs(uf);
    }
    ComboBoxUF->setCurrentIndex(-1);
    // The shop's own state comes chosen, with its towns, as in every state list of the registers; none
    // while no issuer is set. A loaded record shows its own state instead.
    if (Config)
        ComboBoxUF->setCurrentIndex(ComboBoxUF->findData(Config->GetEmissorCUF()));
    ComboBoxIndIEDest->addItem(QStringLiteral("1 - Contribuinte"), 1);
    ComboBoxIndIEDest->addItem(QStringLiteral("2 - Isento"), 2);
    ComboBoxIndIEDest->addItem(QStringLiteral("9 - Não Contribuite"), 9);
    SelecionarIndIE(indIEPadrao);
}

QGroupBox* TFormEdicaoPessoa::Grupo(const QString& titulo, int x, int y, int largura, QWidget* campo,
                                    int altura) {
    auto* g = new QGroupBox(titulo, this);
    g->setGeometry(x, y, largura, altura);
    campo->setParent(g);
    campo->setGeometry(8, 18, largura - 16, altura - 24);
    return g;
}

void TFormEdicaoPessoa::showEvent(QShowEvent* e) {
    TKdPadrao::showEvent(e);
    if (m_carregado)
        return;
    m_carregado = true;
    if (Acao == 3) {
        setWindowTitle(LegendaLoja(TituloAlterar()));
        labelID->setText(QStringLiteral("ID: ") + QStringLiteral("%1").arg(ID, 4, 10, QLatin1Char('0')));
        Carregar();
    } else {
        setWindowTitle(LegendaLoja(TituloNovo()));
    }
    // From here on, leaving without "Salvar" asks before the typed data is lost.
    GuardarEstadoCampos();
}

bool TFormEdicaoPessoa::eventFilter(QObject* objeto, QEvent* e) {
    if (e->type() == QEvent::KeyPress && objeto == EditCEP) {
        const QString t = static_cast<QKeyEvent*>(e)->text();
        if (!t.isEmpty())
            PrepararCEPDigitado(EditCEP, t.at(0));
    }
    // A warning or lookup an exit shows takes the focus: that is no second exit.
    if (SaiuDoCampo(e)) {
        // Leaving a field first takes its warning colour away.
        if (objeto != EditCPF && objeto != EditCNPJ && objeto->isWidgetType())
            Pintar(static_cast<QWidget*>(objeto), false);
        if (objeto == EditCNPJ)
            EditCNPJExit();
        else if (objeto == EditCPF)
            EditCPFExit();
        else if (objeto == EditIE)
            EditIEExit();
        else if (objeto == EditRazao)
            EditRazaoExit();
        else if (objeto == EditFantasia)
            EditFantasiaExit();
        else if (objeto == EditNumero)
            EditNumeroExit();
        else if (objeto == EditLogradouro || objeto == EditBairro || objeto == EditComplemento)
            static_cast<QLineEdit*>(objeto)->setText(SaidaDoCampo(static_cast<QLineEdit*>(objeto)));
        else if (objeto == EditEmail)
            EditEmailExit();
        else if (objeto == EditCEP)
            EditCEPExit();
        else if (objeto == ComboBoxUF)
            ComboBoxUFExit();
        else if (objeto == ComboBoxMunicipio)
            ComboBoxMunicipioExit();
        else if (objeto == EditFone1 || objeto == EditFone2)
            PadraoFoneExit(objeto);
        else if (objeto == MemoObs)
            MemoObs->setPlainText(MemoObs->toPlainText().trimmed());
    }
    return TKdPadrao::eventFilter(objeto, e);
}

void TFormEdicaoPessoa::Pintar(QWidget* campo, bool invalido) {
    ColorirEdit(campo, invalido ? CorInvalido : QColor());
}

bool TFormEdicaoPessoa::Invalido(const QWidget* campo) const {
    return campo->palette().color(QPalette::Base) == CorInvalido;
}

void TFormEdicaoPessoa::avisarDuplicado(QWidget* campo, const QString& coluna, const QString& valor,
                                        const char* mensagem) {
    if (Existe(coluna, valor)) {
        Pintar(campo, true);
        TKdBase::MostrarAviso(QString::fromUtf8(mensagem));
    }
}

void TFormEdicaoPessoa::definirIndIEDest() {
    const int codigo = TKdBase::DefinirIndIEDest(digitos(EditCNPJ->text()), digitos(EditCPF->text()),
                                                 digitos(EditIE->text()), ComboBoxUF->currentText());
    if (codigo != 0)
        SelecionarIndIE(codigo);
}

void TFormEdicaoPessoa::SelecionarIndIE(int codigo) {
    ComboBoxIndIEDest->setCurrentIndex(ComboBoxIndIEDest->findData(codigo));
}

void TFormEdicaoPessoa::EditCNPJExit() {
    Pintar(EditCNPJ, false);
    const QString d = TKdBase::LimparDocumento(EditCNPJ->text());
    if (d.size() == 11 && util::DocumentoDeCPF(d)) {
        // Eleven digits are a CPF; a text with a letter stays a CNPJ (to be refused when wrong).
        EditCPF->setText(d);
        EditCNPJ->clear();
        EditCPFExit();
        return;
    }
    if (TKdBase::ValidarCNPJ_CPF(d, true))
        EditCNPJ->setText(TKdBase::FormatarCNPJ_CPF(d));
    else
        Pintar(EditCNPJ, true);
    avisarDuplicado(EditCNPJ, QStringLiteral("CNPJ"), d.left(14),
                    "Já existe um CNPJ igual a este cadastrado!");
    definirIndIEDest();
}

void TFormEdicaoPessoa::EditCPFExit() {
    Pintar(EditCPF, false);
    const QString d = digitos(EditCPF->text());
    if (d.size() == 14) {
        // Fourteen digits are a CNPJ.
        EditCNPJ->setText(d);
        EditCPF->clear();
        EditCNPJExit();
        return;
    }
    if (TKdBase::ValidarCNPJ_CPF(d, true))
        EditCPF->setText(TKdBase::FormatarCNPJ_CPF(d));
    else
        Pintar(EditCPF, true);
    avisarDuplicado(EditCPF, QStringLiteral("CPF"), d.left(11), "Já existe um CPF igual a este cadastrado!");
    definirIndIEDest();
}

void TFormEdicaoPessoa::EditIEExit() {
    // An IE its state's check refuses is marked and named, as a wrong CNPJ is; the indicator keeps its rule.
    const QString ie = digitos(EditIE->text());
    const QString uf = TextoSelecionado(ComboBoxUF);
    const bool invalida = !ie.isEmpty() && !uf.isEmpty() && !TKdBase::ValidarIE(ie, uf, true);
    Pintar(EditIE, invalida);
    avisarDuplicado(EditIE, QStringLiteral("IE"), ie.left(14),
                    "Já existe uma Inscrição Estadual igual a esta cadastrada!");
    definirIndIEDest();
    if (invalida)
        TKdBase::MostrarAviso(QStringLiteral("%1: a IE %2 não é válida para a UF %3; o Tipo de Contribuinte "
                                             "ICMS fica \"%4\".")
                                  .arg(windowTitle(), ie, uf, ComboBoxIndIEDest->currentText()));
}

void TFormEdicaoPessoa::EditRazaoExit() {
    EditRazao->setText(SaidaDoCampo(EditRazao));
    avisarDuplicado(EditRazao, QStringLiteral("RAZAO"), EditRazao->text(),
                    "Já existe uma razão igual a esta cadastrada!");
    if (EditFantasia->text().isEmpty())
        EditFantasia->setText(EditRazao->text());
}

void TFormEdicaoPessoa::EditFantasiaExit() {
    EditFantasia->setText(SaidaDoCampo(EditFantasia));
    avisarDuplicado(EditFantasia, QStringLiteral("FANTASIA"), EditFantasia->text(),
                    "Já existe uma fantasia igual a esta cadastrada!");
}

void TFormEdicaoPessoa::EditNumeroExit() {
    EditNumero->setText(SaidaDoCampo(EditNumero));
}

QString TFormEdicaoPessoa::SaidaDoCampo(const QLineEdit* campo) const {
    const QString t = campo->text();
    if (campo == EditNumero) {
        const QString numero = TKdBase::LimparTexto(t, false);
        return numero.isEmpty() ? QStringLiteral("S/N") : numero;
    }
    if (campo == EditCEP)
        return TKdBase::FormatarCEP(util::CEPTexto(t));
    if (campo == EditRazao || campo == EditFantasia || campo == EditLogradouro || campo == EditBairro ||
        campo == EditComplemento)
        return TKdBase::LimparTexto(t, false);
    return t;
}

// Every field as its own exit leaves it: passing through a field without typing changes nothing.
QStringList TFormEdicaoPessoa::EstadoCampos() const {
    QStringList estado = TKdPadrao::EstadoCampos();
    for (const QLineEdit* e :
         {EditNumero, EditCEP, EditRazao, EditFantasia, EditLogradouro, EditBairro, EditComplemento})
        TrocarNoEstado(estado, e, SaidaDoCampo(e));
    return estado;
}

void TFormEdicaoPessoa::EditEmailExit() {
    EditEmail->setText(EditEmail->text().trimmed());
    Pintar(EditEmail, !ElementoAceita(TElemento::Email, EditEmail->text()));
}

QString TFormEdicaoPessoa::CEPDigitado() const {
    return util::CEPTexto(EditCEP->text());
}

void TFormEdicaoPessoa::EditCEPExit() {
    const QString cep = CEPDigitado();
    EditCEP->setText(SaidaDoCampo(EditCEP));
    // A lookup that brings no state and town (a CEP no record holds yet) or fails changes nothing: the
    // state, town and code the operator chose stay, and a failure is said without holding the focus.
    QString uf, municipio;
    try {
        uf = UFPorCEP(cep);
        if (!uf.trimmed().isEmpty())
            municipio = MunicipioPorCEP(cep);
    } catch (const std::exception& e) {
        TKdBase::MostrarAviso(MensagemDe(e));
        return;
    }
    if (uf.trimmed().isEmpty() || municipio.trimmed().isEmpty())
        return;
    ComboBoxUF->setCurrentIndex(ComboBoxUF->findText(uf));
    ComboBoxUFExit();
    ComboBoxMunicipio->setCurrentText(municipio);
    ComboBoxMunicipioExit();
}

void TFormEdicaoPessoa::ComboBoxUFExit() {
    if (!DataModulo)
        return;
    TComboQt municipios(ComboBoxMunicipio);
    pessoas::CarregarMunicipios(municipios, ComboBoxUF->currentText());
}

void TFormEdicaoPessoa::ComboBoxMunicipioExit() {
    // The item whose name matches the text, accents and case aside; a name of no item has no code.
    const int i = IndiceNome(ComboBoxMunicipio, ComboBoxMunicipio->currentText());
    int codigo = 0;
    if (i >= 0) {
        codigo = ComboBoxMunicipio->itemData(i).toInt();
        ComboBoxMunicipio->setCurrentIndex(i);
    }
    LabelCodMun->setText(QStringLiteral("%1").arg(codigo, 7, 10, QLatin1Char('0')));
}

int TFormEdicaoPessoa::CodigoMunicipio() const {
    return digitos(LabelCodMun->text()).toInt();
}

void TFormEdicaoPessoa::MostrarDocumentos(const QString& cnpj, const QString& cpf, const QString& ie) {
    EditCNPJ->setText(cnpj);
    EditCNPJExit();
    EditCPF->setText(cpf);
    EditCPFExit();
    EditIE->setText(ie);
    DescreverEmpresa(EditCNPJ);
}

void TFormEdicaoPessoa::MostrarEndereco(const QString& cep, const QString& uf, const QString& municipio) {
    EditCEP->setText(TKdBase::FormatarCEP(cep));
    ComboBoxUF->setCurrentIndex(ComboBoxUF->findText(uf));
    ComboBoxUFExit();
    ComboBoxMunicipio->setCurrentText(municipio);
    ComboBoxMunicipioExit();
}

void TFormEdicaoPessoa::btnConsultaCNPJClick() {
    btnConsultaCNPJ->setEnabled(false);
    TDadosEmpresa d;
    // A failed lookup returns only part of the record: what did not come back leaves the field as the
    // operator typed it. A complete record replaces every field, an empty second phone included, and
    // another company's leaves no IE.
    const bool completa = ConsultarCNPJ(EditCNPJ->text(), d);
    CopiarEmpresa(d, completa,
                  {.nome = EditRazao,
                   .fantasia = EditFantasia,
                   .logradouro = EditLogradouro,
                   .numero = EditNumero,
                   .complemento = EditComplemento,
                   .bairro = EditBairro,
                   .cep = EditCEP,
                   .fone = EditFone1,
                   .fone2 = EditFone2,
                   .ie = EditIE,
                   .documento = EditCNPJ,
                   .uf =
                       [this](const QString& uf) {
                           ComboBoxUF->setCurrentIndex(ComboBoxUF->findText(uf.trimmed().toUpper()));
                           ComboBoxUFExit();
                       },
                   .municipio =
                       [this](const QString& municipio) {
                           ComboBoxMunicipio->setCurrentText(municipio);
                           ComboBoxMunicipioExit();
                       }});
    CopiarConsultado(EditEmail, d.Email.toLower(), completa);
    AposConsulta(d, completa);
    EditRazaoExit();
    btnConsultaCNPJ->setEnabled(true);
    EditIEExit();
}

void TFormEdicaoPessoa::btnSalvarClick() {
    // A name of blanks is no name.
    if (EditRazao->text().trimmed().isEmpty()) {
        RecusarNaCaixa(
            EditRazao,
            QString::fromUtf8(
                "Para emissão de NFe Modelo 55, é necessário o preencimento da Razão, CPF ou CNPJ e "
                "endereço completo, para outras finalidades é necessário preencher ao menos a Razão!"));
        return;
    }
    // A town is stored with its code: a name typed that the state's list does not hold is no town.
    ComboBoxMunicipioExit();
    if (const QString municipio = ComboBoxMunicipio->currentText().trimmed();
        !municipio.isEmpty() && CodigoMunicipio() <= 0) {
        const QString uf = ComboBoxUF->currentText().trimmed();
        RecusarNaCaixa(
            ComboBoxMunicipio,
            uf.isEmpty()
                ? QStringLiteral("O município \"%1\" não está na lista; escolha uma UF e um município.")
                      .arg(municipio)
                : QStringLiteral("O município \"%1\" não está na lista da UF %2; escolha um município.")
                      .arg(municipio, uf));
        return;
    }
    // A state typed that names none of its list is refused by the lists' one rule (a town by the words
    // above, which name its state).
    if (!ListasAceitas())
        return;
    // The documents write the address as their e-mail element.
    if (!ConferirElemento(EditEmail))
        return;
    try {
        if (!Salvar())
            return;
    } catch (const std::exception& e) {
        // As any unhandled failure: logged and shown; the window stays open with what was typed.
        TKdBase::RegistrarFalha(e);
        return;
    }
    Acao = 3;
    TKdBase::MostrarAviso(MensagemSalvo());
    accept();
}
