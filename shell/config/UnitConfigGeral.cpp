/*
 * Fills one large window with the installation's settings and stores them by two separate routes.
 * FormShow copies Config into the boxes on the first showing and again after an administrator
 * login. FormClose, reached through done(), writes the general settings back, while the issuer's
 * data is written by btnSalvarClick. Choosing a state reloads the town list, and the chosen town
 * fills the code label that is stored later. The server and issuer groups are enabled by the
 * administrator flag in Config. The remaining handlers preset boxes, look a company up by its CNPJ
 * or write a list of GRANT lines to a file.
 */
#include "shell/config/UnitConfigGeral.h"

#include "app/api/KdConsultaCNPJ.h"
#include "app/base/KdBase.h"
#include "app/config/ConversoesConfig.h"
#include "app/config/libConfig.h"
#include "app/ui/ApoioConfig.h"
#include "app/ui/ApoioJanelas.h"
#include "app/ui/CaixaElemento.h"
#include "database/GuardaTransacao.h"
#include "database/KdDB.h"
#include "fiscal/comum/LeiauteCNPJ.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Excecao.h"
#include "platform/kdcrypt/KdCrypt.h"
#include "platform/util/DocumentosBR.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QToolButton>

// Hook that runs the administrator login over the given window and tells whether it succeeded. It
// starts empty, and btnLoginADMClick treats an empty hook as a refused login.
std::function<bool(QWidget*)> TFormConfigGeral::EntrarADM;

namespace {

// Read as the settings load reads a secret: one written in clear is itself; one made under another key is
// never shown as stored.
QString DecifrarSenha(const QString& gravada) {
    // Used both to fill the password box and, in FormClose, to compare the typed password with the
    // stored one, so both places must read the stored text the same way.
    const KdCrypt::TGravado lido = KdCrypt::LerGravado(gravada);
    TKdBase::RegistrarSegredo(lido.claro); // kept out of the error log
    return lido.claro;
}

// A user name as it may stand in a GRANT line: a plain identifier, or quoted.
QString NomeUsuarioSQL(const QString& nome) {
    // A name such as KD_USER1 passes unchanged. One with a space, an accent or a leading digit
    // takes the quoted path, where its letter case becomes significant to the database.
    static const QRegularExpression simples(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (simples.match(nome).hasMatch())
        return nome;
    QString n = nome;
    // A quote inside a quoted identifier is written twice: a"b becomes "a""b". Without this the
    // name would end at its own quote and the rest would be read as SQL.
    n.replace(u'"', QStringLiteral("\"\""));
    return u'"' + n + u'"';
}

// A line edit with its caption above it.
QLineEdit* campo(QWidget* pai, const char* nome, const char* legenda, int x, int y, int largura,
                 int maximo = 0) {
    // The caption takes 16 pixels and the box 24 below it, so one field fills 40 pixels from y.
    // Both belong to pai, which deletes them. A maximo of 0 leaves Qt's own length limit in place.
    auto* l = new QLabel(QString::fromUtf8(legenda), pai);
    l->setGeometry(x, y, largura, 16);
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setGeometry(x, y + 16, largura, 24);
    if (maximo > 0)
        e->setMaxLength(maximo);
    return e;
}

QCheckBox* marca(QWidget* pai, const char* nome, const char* legenda, int x, int y, int largura = 524) {
    auto* c = new QCheckBox(QString::fromUtf8(legenda), pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->setGeometry(x, y, largura, 20);
    return c;
}

// Makes room for a small button by taking 30 pixels from the box beside it. A box at x 8 and 524
// wide shrinks to 494, and the button starts at 505. Both must share the same parent, since the
// geometry is copied between them.
QToolButton* pasta(QWidget* pai, const char* nome, QLineEdit* ao_lado) {
    auto* b = new QToolButton(pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setText(QStringLiteral("..."));
    // Taken before the box shrinks: the button's place is worked out from the old right edge.
    const QRect r = ao_lado->geometry();
    ao_lado->setGeometry(r.x(), r.y(), r.width() - 30, r.height());
    b->setGeometry(r.right() - 26, r.y(), 28, r.height());
    return b;
}

QGroupBox* grupo(QWidget* pai, const char* nome, const char* legenda, QRect r) {
    auto* g = new QGroupBox(QString::fromUtf8(legenda), pai);
    g->setObjectName(QString::fromLatin1(nome));
    g->setGeometry(r);
    return g;
}

// The street number as its box shows it once left: none is "S/N".
QString numeroNaSaida(const QString& numero) {
    // Shared by EditNumeroExit and EstadoCampos, so that the text put in the box and the text used
    // for comparing states cannot differ. Blanks alone count as no number; anything else comes
    // back untouched.
    return numero.trimmed().isEmpty() ? QStringLiteral("S/N") : numero;
}

} // namespace

TFormConfigGeral::TFormConfigGeral(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormConfigGeral"));
    // 682 pixels high: with its title bar and a desktop panel it still fits a 768-pixel screen.
    resize(1000, 682);
    // Has to come first: the calls below use the widgets created here, and the member pointers
    // have no valid target before it.
    montar();
    AplicarPadroes();
    setWindowTitle(TKdPadrao::Legenda(Config->FantasiaEmissor(), QStringLiteral("Condigurações Gerais")));

    // Paths, the catalogue route and the database login can depend on letter case, so these boxes
    // keep what is typed. It is set after AplicarPadroes so that this choice comes last.
    for (QLineEdit* e : {EditUsuarioBanco, EditSenhaBanco, EditLocalExportNFsAuto, EditLocalDados,
                         EditLocalBackup, EditLocalBanco, EditRotaCatalogo})
        DefinirCaixa(e, TCaixa::Normal);
    DefinirCaixa(EditEmail, TCaixa::Minuscula);
    DefinirCaixa(EditIPServidor, TCaixa::Minuscula);
    EditSenhaBanco->setEchoMode(QLineEdit::Password);
    // Sets the lookup button's first state by hand, as the signal that keeps it current is
    // connected further down.
    EditCNPJChange();

    TComboQt uf(ComboBoxUF);
    DataModulo->CarregarUFs(uf);
    // No state is chosen until FormShow selects the issuer's. The index signal is not connected
    // yet, so filling the list here loads no towns.
    ComboBoxUF->setCurrentIndex(-1);
    // The number beside each name is the regime code that FormShow selects by and btnSalvarClick
    // stores; the order of the items can change, the codes cannot.
    ComboBoxCRT->addItem(QStringLiteral("SIMPLES"), 1);
    ComboBoxCRT->addItem(QStringLiteral("SIMPLES C/ EXCESSO"), 2);
    ComboBoxCRT->addItem(QStringLiteral("NORMAL"), 3);
    ComboBoxCRT->addItem(QStringLiteral("MEI"), 4);

    // Only what the operator does runs these: loading sets the controls without them.
    connect(EditCNPJ, &QLineEdit::textChanged, this, &TFormConfigGeral::EditCNPJChange);
    connect(btnConsultaCNPJ, &QToolButton::clicked, this, &TFormConfigGeral::btnConsultaCNPJClick);
    // A state or town chosen by keyboard counts as one chosen by the mouse.
    connect(ComboBoxUF, &QComboBox::currentIndexChanged, this, [this] {
        // The towns are reloaded first and the code label is refreshed after, so the label never
        // keeps the code of a town from the previous state.
        ComboBoxUFExit();
        ComboBoxMunicipioExit();
    });
    connect(ComboBoxMunicipio, &QComboBox::currentIndexChanged, this,
            &TFormConfigGeral::ComboBoxMunicipioExit);
    // Emitted when the box loses focus or Enter is pressed, so "S/N" does not appear while the
    // operator is still typing.
    connect(EditNumero, &QLineEdit::editingFinished, this, &TFormConfigGeral::EditNumeroExit);
    // A QLineEdit has no click signal; eventFilter catches the mouse release instead.
    EditLocalExportNFsAuto->installEventFilter(this);
    // idClicked answers to clicks, not to setChecked. FormShow can therefore mark the stored type
    // without the presets overwriting the server, backup and terminal it loads.
    connect(BotoesTipoConexao, &QButtonGroup::idClicked, this,
            &TFormConfigGeral::RadioGroupTipoConexaoSelectionChanged);
    for (QCheckBox* c : {CheckBoxManterPadraoEmissao65, CheckBoxManterPadraoSemEmissao})
        connect(c, &QCheckBox::clicked, this, [this, c] { CheckBoxManterPadraoEmissao65Change(c); });
    // Uses clicked rather than toggled because the handler records a change: loading the stored
    // value into the box must not leave an entry.
    connect(CheckBoxBloquerarVendas30DiasAtrazo, &QCheckBox::clicked, this,
            &TFormConfigGeral::CheckBoxBloquerarVendas30DiasAtrazoChange);
    // The two boxes of one setting stay in step, so a change made in either one is the one saved.
    connect(CheckBoxPegaUltimoNCMNFItens, &QCheckBox::toggled, CheckBoxPegarUltimoNCMNFItens,
            &QCheckBox::setChecked);
    connect(CheckBoxPegarUltimoNCMNFItens, &QCheckBox::toggled, CheckBoxPegaUltimoNCMNFItens,
            &QCheckBox::setChecked);
    connect(btnSalvar, &QPushButton::clicked, this, &TFormConfigGeral::btnSalvarClick);
    connect(btnLoginADM, &QPushButton::clicked, this, &TFormConfigGeral::btnLoginADMClick);
    connect(btnGerarPrivilegios, &QPushButton::clicked, this, &TFormConfigGeral::btnGerarPrivilegiosClick);
    connect(btnAbreLocalBanco, &QToolButton::clicked, this, &TFormConfigGeral::btnAbreLocalBancoClick);
    connect(btnAbreLocalBackup, &QToolButton::clicked, this, &TFormConfigGeral::btnAbreLocalBackupClick);
    connect(btnAbreLocalData, &QToolButton::clicked, this, &TFormConfigGeral::btnAbreLocalDataClick);
    connect(btnAbreLocalExpot, &QToolButton::clicked, this, &TFormConfigGeral::btnAbreLocalExpotClick);
}

// Creates the controls and places them at fixed coordinates, relative to their group box. It loads
// no setting and connects no signal. Group membership matters beyond looks, because disabling a
// group in FormShow disables everything inside it.
void TFormConfigGeral::montar() {
    GroupBoxDiversos = grupo(this, "GroupBoxDiversos", "Diversos", QRect(8, 8, 540, 300));
    QWidget* d = GroupBoxDiversos;
    CheckBoxGerarEtiquetasAuto =
        marca(d, "CheckBoxGerarEtiquetasAuto", "Gerar etiquetas automaticamente", 8, 22);
    CheckBoxPegaUltimoNCMNFItens =
        marca(d, "CheckBoxPegaUltimoNCMNFItens", "Pega último NCM ao criar novo item de nota fical", 8, 44);
    CheckBoxFiltroDespesasPeloDiaAtual =
        marca(d, "CheckBoxFiltroDespesasPeloDiaAtual", "Filtra despesas no dia atual", 8, 66);
    CheckBoxBloquerarVendas30DiasAtrazo =
        marca(d, "CheckBoxBloquerarVendas30DiasAtrazo",
              "Bloquear novas vendas para clientes com mais de 30 dias de atrazo", 8, 88);
    CheckBoxReservar4DigitosBalanca =
        marca(d, "CheckBoxReservar4DigitosBalanca",
              "Reservar códigos de 4 digitos para a balança em produtos", 8, 110);
    CheckBoxAbrirGavetaCaixa =
        marca(d, "CheckBoxAbrirGavetaCaixa", "Abrir gaveta do caixa ao finalizar a venda", 8, 132);
    CheckBoxBackupOnline = marca(d, "CheckBoxBackupOnline", "Backup Online", 8, 154, 200);
    CheckBoxMostrarMesas = marca(d, "CheckBoxMostrarMesas", "Mostrar Mesas", 270, 154, 200);
    CheckBoxPegarUltimoNCMNFItens =
        marca(d, "CheckBoxPegarUltimoNCMNFItens", "Pegar último NCM quando criar novo item em NF", 8, 176);
    CheckBoxMensagemCupomReconheceDivida =
        marca(d, "CheckBoxMensagemCupomReconheceDivida",
              "Exibir Mensagem de declaração de dívida no cupom de Venda à Prazo", 8, 198);
    CheckBoxPossuiInternet = marca(d, "CheckBoxPossuiInternet", "Possui Internet", 8, 220, 200);
    CheckBoxBaixarFrutas = marca(d, "CheckBoxBaixarFrutas", "Baixar Frutas", 270, 220, 200);
    EditMargemLucro = campo(d, "EditMargemLucro", "Lucro %", 8, 246, 120, 10);
    VincularCampo(EditMargemLucro, TCampo::Valor);
    EditNCaixa = campo(d, "EditNCaixa", "Nº Terminal", 140, 246, 120, 10);
    VincularCampo(EditNCaixa, TCampo::Numero);
    // Sits in the general group, which FormShow leaves enabled; inside the server or issuer group
    // it would be disabled exactly when the login is needed.
    btnLoginADM = new QPushButton(QStringLiteral("Login ADM"), d);
    btnLoginADM->setObjectName(QStringLiteral("btnLoginADM"));
    btnLoginADM->setGeometry(400, 262, 130, 26);

    GroupBoxFiscal = grupo(this, "GroupBoxFiscal", "Fiscal", QRect(556, 8, 436, 204));
    QWidget* f = GroupBoxFiscal;
    EditNumNFE = campo(f, "EditNumNFE", "Núm NFe (55)", 8, 20, 136, 10);
    EditNumNFC = campo(f, "EditNumNFC", "Núm NFC (65)", 152, 20, 136, 10);
    EditNumCTE = campo(f, "EditNumCTE", "Núm CTE (57)", 296, 20, 132, 10);
    EditNumMDF = campo(f, "EditNumMDF", "Núm MDF (58)", 8, 62, 136, 10);
    EditNumCTEOS = campo(f, "EditNumCTEOS", "Núm CTEOS (67)", 152, 62, 136, 10);
    for (QLineEdit* e : {EditNumNFE, EditNumNFC, EditNumCTE, EditNumMDF, EditNumCTEOS})
        VincularCampo(e, TCampo::Numero);
    CheckBoxManterPadraoEmissao65 =
        marca(f, "CheckBoxManterPadraoEmissao65", "Manter o padrão de emissão para 65", 8, 108, 420);
    CheckBoxManterPadraoSemEmissao =
        marca(f, "CheckBoxManterPadraoSemEmissao", "Manter o padrão sem emissão", 8, 130, 420);
    EditLocalExportNFsAuto =
        campo(f, "EditLocalExportNFsAuto", "Local para exportar as NFs automaticamente", 8, 154, 420);
    // Must follow the creation of its box, whose geometry pasta reads and narrows.
    btnAbreLocalExpot = pasta(f, "btnAbreLocalExpot", EditLocalExportNFsAuto);
    btnAbreLocalExpot->setToolTip(QStringLiteral("Escolher local para esportar as NFs ao transmiti-las."));

    RadioGroupTipoConexao = grupo(this, "RadioGroupTipoConexao", "Tipo de Conexão", QRect(556, 216, 436, 76));
    BotoesTipoConexao = new QButtonGroup(this);
    const char* tipos[] = {"Windows Local Embarcado", "Windows Local Instalado", "Rede Local",
                           "Linux Online"};
    // Two columns and two rows: item 3 lands at x 222, y 46. The index is also the button's id,
    // which the preset switch and the stored connection type depend on, so inserting or reordering
    // a caption changes what a choice means.
    for (int i = 0; i < 4; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(tipos[i]), RadioGroupTipoConexao);
        r->setObjectName(QStringLiteral("RadioTipoConexao%1").arg(i));
        r->setGeometry(8 + (i % 2) * 214, 22 + (i / 2) * 24, 210, 20);
        BotoesTipoConexao->addButton(r, i);
    }

    GroupBoxRotaCatalogo = grupo(this, "GroupBoxRotaCatalogo", "Rota do Catálogo", QRect(556, 296, 436, 56));
    EditRotaCatalogo = new QLineEdit(GroupBoxRotaCatalogo);
    EditRotaCatalogo->setObjectName(QStringLiteral("EditRotaCatalogo"));
    EditRotaCatalogo->setGeometry(8, 22, 420, 24);
    LimitarPelaColuna(EditRotaCatalogo, QStringLiteral("CONFIG"), QStringLiteral("VALOR"));

    GroupBoxServidor = grupo(this, "GroupBoxServidor", "Servidor", QRect(8, 316, 540, 292));
    QWidget* s = GroupBoxServidor;
    EditLocalBanco = campo(s, "EditLocalBanco", "Local do Banco", 8, 20, 524);
    btnAbreLocalBanco = pasta(s, "btnAbreLocalBanco", EditLocalBanco);
    EditLocalBackup = campo(s, "EditLocalBackup", "Local do Backup", 8, 64, 524);
    btnAbreLocalBackup = pasta(s, "btnAbreLocalBackup", EditLocalBackup);
    EditIPServidor = campo(s, "EditIPServidor", "IP ou Dominio do Servidor", 8, 108, 524);
    EditLocalDados = campo(s, "EditLocalDados", "Local dos Arquivos Diversos", 8, 152, 524);
    btnAbreLocalData = pasta(s, "btnAbreLocalData", EditLocalDados);
    EditUsuarioBanco = campo(s, "EditUsuarioBanco", "Usuário Banco", 8, 196, 254, 30);
    EditSenhaBanco = campo(s, "EditSenhaBanco", "Senha Banco", 270, 196, 262, 30);
    VincularCampo(EditLocalBanco, TCampo::Texto);
    VincularCampo(EditLocalBackup, TCampo::Texto);
    VincularCampo(EditLocalDados, TCampo::Texto);
    VincularCampo(EditIPServidor, TCampo::Texto);
    // Being inside the server group, this button is available only while the administrator flag is
    // set.
    btnGerarPrivilegios = new QPushButton(QStringLiteral("Gerar Privilágios para o Servidor"), s);
    btnGerarPrivilegios->setObjectName(QStringLiteral("btnGerarPrivilegios"));
    btnGerarPrivilegios->setGeometry(8, 252, 524, 28);

    // The issuer's boxes keep the layout's sizes, below the setting's column (CONFIG.VALOR): a longer text
    // would go into every document and be refused there.
    GroupBoxEmissor = grupo(this, "GroupBoxEmissor", "Emissor", QRect(556, 356, 436, 318));
    QWidget* e = GroupBoxEmissor;
    EditCNPJ = campo(e, "EditCNPJ", "CNPJ", 8, 18, 180);
    LimitarFormatado(EditCNPJ, TCampo::CNPJ_CPF, 14);
    // Borrows the folder button's layout for the lookup: the CNPJ box goes from 180 to 150 pixels
    // wide and the button takes the freed space.
    btnConsultaCNPJ = pasta(e, "btnConsultaCNPJ", EditCNPJ);
    btnConsultaCNPJ->setText(QStringLiteral("?"));
    VincularCampo(EditCNPJ, TCampo::CNPJ_CPF);
    EditIE = campo(e, "EditIE", "IE", 196, 18, 130, 14);
    VincularCampo(EditIE, TCampo::Digitos);
    EditCEP = campo(e, "EditCEP", "CEP", 334, 18, 94);
    LimitarFormatado(EditCEP, TCampo::CEP, 8);
    // A CEP keeps its leading zero: formatted as a CEP, never read as a number.
    VincularCampo(EditCEP, TCampo::CEP);
    EditRazao = campo(e, "EditRazao", "Razão Social ou Nome Completo", 8, 60, 420, 60);
    EditFantasia = campo(e, "EditFantasia", "Fantasia", 8, 102, 420, 60);
    auto* rotuloUF = new QLabel(QStringLiteral("UF"), e);
    rotuloUF->setGeometry(8, 144, 60, 16);
    ComboBoxUF = new QComboBox(e);
    ComboBoxUF->setObjectName(QStringLiteral("ComboBoxUF"));
    ComboBoxUF->setGeometry(8, 160, 60, 24);
    ListaEditavel(ComboBoxUF);
    auto* rotuloMun = new QLabel(QStringLiteral("Município"), e);
    rotuloMun->setGeometry(76, 144, 240, 16);
    ComboBoxMunicipio = new QComboBox(e);
    ComboBoxMunicipio->setObjectName(QStringLiteral("ComboBoxMunicipio"));
    ComboBoxMunicipio->setGeometry(76, 160, 240, 24);
    ListaEditavel(ComboBoxMunicipio);
    auto* rotuloCod = new QLabel(QStringLiteral("Código Municipio"), e);
    rotuloCod->setGeometry(324, 144, 104, 16);
    // More than display: btnSalvarClick reads the town's code back from this label's text.
    LabelCodMun = new QLabel(e);
    LabelCodMun->setObjectName(QStringLiteral("LabelCodMun"));
    LabelCodMun->setGeometry(324, 160, 104, 24);
    EditLogradouro = campo(e, "EditLogradouro", "Logradouro", 8, 186, 300, 60);
    EditNumero = campo(e, "EditNumero", "Número", 316, 186, 112, 60);
    EditBairro = campo(e, "EditBairro", "Bairro", 8, 228, 200, 60);
    EditComplemento = campo(e, "EditComplemento", "Complemento", 216, 228, 212, 60);
    EditFone1 = campo(e, "EditFone1", "Fone 1", 8, 270, 120);
    // Up to the 14 digits of the documents' telephone, shown formatted.
    VincularCampo(EditFone1, TCampo::Fone);
    LimitarFormatado(EditFone1, TCampo::Fone, 14);
    EditEmail = campo(e, "EditEmail", "E-mail", 136, 270, 160, 60);
    auto* rotuloCRT = new QLabel(QStringLiteral("Regime"), e);
    rotuloCRT->setGeometry(304, 270, 124, 16);
    ComboBoxCRT = new QComboBox(e);
    ComboBoxCRT->setObjectName(QStringLiteral("ComboBoxCRT"));
    ComboBoxCRT->setGeometry(304, 286, 124, 24);
    // Placed inside the issuer group, so it is disabled together with the fields it stores when
    // there is no administrator login.
    btnSalvar = new QPushButton(QStringLiteral("Salvar"), e);
    btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
    btnSalvar->setGeometry(328, 2, 100, 20);
}

// FormShow raises m_carregado itself, so a later showing keeps the boxes as they are.
void TFormConfigGeral::showEvent(QShowEvent* e) {
    if (!m_carregado)
        FormShow();
    TKdPadrao::showEvent(e);
}

// Gives the id of the marked button, 0 to 3, or -1 when none is marked; FormClose passes it
// through LimitarTipoConexao before storing it.
int TFormConfigGeral::TipoConexaoEscolhido() const {
    return BotoesTipoConexao->checkedId();
}

// Does in code what a click does: since setChecked emits no idClicked, the presets have to be
// called here. An item without a button changes nothing.
void TFormConfigGeral::EscolherTipoConexao(int item) {
    if (QAbstractButton* b = BotoesTipoConexao->button(item)) {
        b->setChecked(true);
        RadioGroupTipoConexaoSelectionChanged(item);
    }
}

void TFormConfigGeral::FormShow() {
    // Set before the boxes are filled; from here on done() stores the general settings when the
    // window closes.
    m_carregado = true;
    // The administrator flag opens the server and issuer groups and closes the login button. After
    // a login, FormShow runs again and these three lines apply the new state.
    const bool adm = Config->ADM();
    GroupBoxServidor->setEnabled(adm);
    GroupBoxEmissor->setEnabled(adm);
    btnLoginADM->setEnabled(!adm);

    // Holds the box's signals back until FormShow returns, which is why EditCNPJChange is called
    // directly after the text is set.
    const QSignalBlocker bloqueioCNPJ(EditCNPJ);
    EditCNPJ->setText(TKdBase::FormatarCNPJ_CPF(Config->CNPJEmissor()));
    EditCNPJChange();
    EditIE->setText(Config->IE_Emissor());
    DescreverEmpresa(EditCNPJ);
    EditRazao->setText(Config->RazaoEmissor());
    EditFantasia->setText(Config->FantasiaEmissor());
    EditCEP->setText(TKdBase::FormatarCEP(Config->CEP_Emissor()));
    SelecionarItemCombo(ComboBoxUF, Config->CodUFEmissor());
    // Called directly because the index signal is not emitted when the state is already the
    // selected one. The towns must be in the list before the next line searches it by name.
    ComboBoxUFExit();
    ComboBoxMunicipio->setCurrentIndex(IndiceNome(ComboBoxMunicipio, Config->MunicipioEmissor()));
    // Refreshes the code label even when the town's index did not change and no signal came.
    ComboBoxMunicipioExit();
    EditLogradouro->setText(Config->LogradouroEmissor());
    EditNumero->setText(Config->NumeroEmissor());
    EditBairro->setText(Config->BairroEmissor());
    EditComplemento->setText(Config->ComplementoEmissor());
    EditFone1->setText(TextoNaSaida(TCampo::Fone, Config->FoneEmissor()));
    EditEmail->setText(Config->EmailEmissor());
    SelecionarItemCombo(ComboBoxCRT, Config->CRT_Emissor());

    CheckBoxGerarEtiquetasAuto->setChecked(Config->GeraEtiquetaAuto());
    // This box and CheckBoxPegarUltimoNCMNFItens further down load the same setting; they are two
    // views of one value.
    CheckBoxPegaUltimoNCMNFItens->setChecked(Config->PegaUltimoNCM_NF_Itens());
    CheckBoxFiltroDespesasPeloDiaAtual->setChecked(Config->FiltraDespesasDiaAtual());
    CheckBoxBloquerarVendas30DiasAtrazo->setChecked(Config->BloquearVendas30DiasAtrazo());
    CheckBoxReservar4DigitosBalanca->setChecked(Config->Reservar4DigitosBalanca());
    CheckBoxAbrirGavetaCaixa->setChecked(Config->AbrirGavetaCaixa());
    CheckBoxBackupOnline->setChecked(Config->BackupOnLine());
    CheckBoxMostrarMesas->setChecked(Config->MostrarMesas());
    CheckBoxPegarUltimoNCMNFItens->setChecked(Config->PegaUltimoNCM_NF_Itens());
    CheckBoxMensagemCupomReconheceDivida->setChecked(Config->ExibeMensagemDeclaracaoDividaCupomVendaPrazo());

    EditMargemLucro->setText(TKdBase::FormatarValor(2, false, Config->MargemLucro()));
    EditIPServidor->setText(Config->IP_Servidor_Banco());
    EditNCaixa->setText(QString::number(Config->NCaixa()));
    EditLocalBanco->setText(Config->LocalBanco());
    EditLocalBackup->setText(Config->LocalBackup());
    EditLocalDados->setText(Config->LocalData());
    EditRotaCatalogo->setText(Config->RotaCatalogo());
    CheckBoxManterPadraoEmissao65->setChecked(Config->ManterPadraoEmissao65());
    CheckBoxManterPadraoSemEmissao->setChecked(Config->ManterPadraoSemEmissao());
    EditNumNFE->setText(QString::number(Config->NumeroNotaFiscal55()));
    EditNumNFC->setText(QString::number(Config->NumeroNotaFiscal65()));
    EditNumCTE->setText(QString::number(Config->NumeroCTE()));
    EditNumCTEOS->setText(QString::number(Config->NumeroCTEOS()));
    EditNumMDF->setText(QString::number(Config->NumeroMDF()));
    // Remembers the numbers as shown, so FormClose can tell which ones the operator changed. The
    // order is 55, 65, CTE, CTEOS, MDF and must match the two arrays there; note that CTEOS comes
    // before MDF.
    m_numerosMostrados = {EditNumNFE->text().toInt(), EditNumNFC->text().toInt(), EditNumCTE->text().toInt(),
                          EditNumCTEOS->text().toInt(), EditNumMDF->text().toInt()};
    EditLocalExportNFsAuto->setText(Config->LocalExportNFAuto());
    // Marks the button without running its presets, which would replace values just loaded, such
    // as the server address or the terminal number. A type with no button leaves the marking as it
    // is.
    if (QAbstractButton* b =
            BotoesTipoConexao->button(int(TKdBase::ParaTipoConexao(int(Config->TipoConexao())))))
        b->setChecked(true);
    CheckBoxPossuiInternet->setChecked(Config->PossuiInternet());
    CheckBoxBaixarFrutas->setChecked(Config->CadastraFrutas());
    EditUsuarioBanco->setText(Config->UsuarioBanco());
    // The box holds the password in clear behind its password echo, so FormClose can compare plain
    // text with plain text.
    EditSenhaBanco->setText(DecifrarSenha(Config->SenhaBanco()));
    // Closing stores every row but the issuer's, which only "Salvar" stores: its typing is what a close
    // would lose.
    GuardarEstadoCampos(GroupBoxEmissor);
}

// Works in two phases: first the numeric texts are converted, then the settings are written. It
// returns false when a conversion fails, and done() then keeps the window open. The issuer's
// fields are not written here.
bool TFormConfigGeral::FormClose() {
    int n55 = 0, n65 = 0, cte = 0, mdf = 0, cteos = 0, caixa = 0;
    Currency margem;
    // Every number is read before anything is stored: a wrong one leaves all settings as they were.
    try {
        // The converters report bad text by throwing, so the first wrong field skips the rest and
        // lands in the catch below.
        n55 = conversao::TextoParaInteiro(EditNumNFE->text());
        n65 = conversao::TextoParaInteiro(EditNumNFC->text());
        cte = conversao::TextoParaInteiro(EditNumCTE->text());
        cteos = conversao::TextoParaInteiro(EditNumCTEOS->text());
        mdf = conversao::TextoParaInteiro(EditNumMDF->text());
        margem = conversao::TextoParaMoeda(EditMargemLucro->text());
        caixa = conversao::TextoParaInteiro(EditNCaixa->text());
    } catch (const std::exception& e) {
        // As any unhandled failure: logged and shown; the window stays open and nothing was stored.
        TKdBase::RegistrarFalha(e);
        return false;
    }
    Config->SetGeraEtiquetaAuto(CheckBoxGerarEtiquetasAuto->isChecked());
    Config->SetPegaUltimoNCM_NF_Itens(CheckBoxPegaUltimoNCMNFItens->isChecked());
    Config->SetFiltraDespesasDiaAtual(CheckBoxFiltroDespesasPeloDiaAtual->isChecked());
    Config->SetBloquearVendas30DiasAtrazo(CheckBoxBloquerarVendas30DiasAtrazo->isChecked());
    Config->SetReservar4DigitosBalanca(CheckBoxReservar4DigitosBalanca->isChecked());
    Config->SetAbrirGavetaCaixa(CheckBoxAbrirGavetaCaixa->isChecked());
    // A number typed is stored as typed, below the stored one too.
    const std::array<int, 5> numeros{n55, n65, cte, cteos, mdf};
    // Setters in the same order as numeros and m_numerosMostrados; the shared index is what ties a
    // number to its setter, so a new document type must be added at the same place in the three
    // arrays.
    static constexpr std::array<void (TConfig::*)(int), 5> gravar{
        &TConfig::SetNFNumero55, &TConfig::SetNFNumero65, &TConfig::SetCTENumero, &TConfig::SetCTEOSNumero,
        &TConfig::SetMDFNumero};
    // Writes only what the operator changed. If 120 was shown and the stored number went on to 125
    // while the window was open, an untouched box leaves 125 alone; a box changed to 110 stores
    // 110.
    for (std::size_t i = 0; i < numeros.size(); ++i)
        if (numeros[i] != m_numerosMostrados[i])
            (Config->*gravar[i])(numeros[i]);
    Config->SetPossuiInternet(CheckBoxPossuiInternet->isChecked());
    Config->SetCadastraFrutas(CheckBoxBaixarFrutas->isChecked());
    Config->SetUsuarioBanco(TKdBase::Aparar33(EditUsuarioBanco->text()));
    // Enciphering gives a new text each time: an unchanged password is left as stored.
    const QString senha = TKdBase::Aparar33(EditSenhaBanco->text());
    // Compares the plain texts, since comparing enciphered ones would find a difference on each
    // close and rewrite the setting.
    if (senha != DecifrarSenha(Config->SenhaBanco())) {
        // Registered before it is enciphered and stored, so a failure in either step finds the new
        // password already known as a secret.
        TKdBase::RegistrarSegredo(senha);
        Config->SetSenhaBanco(Encripta(senha));
    }
    Config->SetMostrarMesas(CheckBoxMostrarMesas->isChecked());
    // Second write of the setting stored near the top from its twin box. The toggled links keep
    // both boxes equal, so the two writes agree.
    Config->SetPegaUltimoNCM_NF_Itens(CheckBoxPegarUltimoNCMNFItens->isChecked());
    Config->SetMargemLucro(margem);
    Config->SetNCaixa(caixa);
    Config->SetLocalBanco(EditLocalBanco->text());
    Config->SetLocalData(EditLocalDados->text());
    Config->SetLocalBackup(EditLocalBackup->text());
    Config->SetRotaCatalogo(EditRotaCatalogo->text());
    Config->SetBackupOnLine(CheckBoxBackupOnline->isChecked());
    Config->SetExibeMensagemDeclaracaoDividaCupomVendaPrazo(
        CheckBoxMensagemCupomReconheceDivida->isChecked());
    Config->SetIP_Servidor_Banco(EditIPServidor->text());
    // With no button marked the choice is -1, so the value goes through LimitarTipoConexao instead
    // of being cast straight to the type.
    Config->SetTipoConexao(TKdConfig::LimitarTipoConexao(TipoConexaoEscolhido()));
    Config->SetManterPadraoEmissao65(CheckBoxManterPadraoEmissao65->isChecked());
    Config->SetManterPadraoSemEmissao(CheckBoxManterPadraoSemEmissao->isChecked());
    // Stored only when it names an existing folder. An empty box, a file or a mistyped path leaves
    // the stored folder as it was, and the close goes on without a message.
    const QString exportar = EditLocalExportNFsAuto->text();
    if (!exportar.isEmpty() && QFileInfo(exportar).isDir())
        Config->SetLocalExportNFAuto(exportar);
    return true;
}

// Qt brings accept, reject and the close button here, which makes it the one place to store from.
// Returning without calling the base class is what keeps the dialog open. A window that was never
// loaded skips FormClose, since its boxes would overwrite the settings with their initial values.
void TFormConfigGeral::done(int resultado) {
    // However the window closes, without a question; a number that is not one keeps it open.
    if (m_carregado && !FormClose())
        return;
    TKdPadrao::done(resultado);
}

// The issuer's state, town and e-mail go into every document: one that is not there is named before
// anything is stored.
QString TFormConfigGeral::RecusaEmissor() {
    // Puts the cursor in the field at fault and builds the message; btnSalvarClick shows it. An
    // empty return means there is no refusal.
    const auto recusa = [](QWidget* campo, const QString& texto) {
        campo->setFocus();
        return QStringLiteral("Configurações Gerais: ") + texto;
    };
    // The state is checked before the town because the town list depends on it: with no valid
    // state the list is empty, and a message about the town would point at the wrong field.
    if (LerCodigoCombo(ComboBoxUF) <= 0)
        return recusa(ComboBoxUF, QStringLiteral("a UF \"%1\" do emissor não está na lista; escolha uma UF.")
                                      .arg(ComboBoxUF->currentText().trimmed()));
    // A code of 0 or less means no listed town is chosen, even if there is text in the box; that
    // text is quoted in the message so the operator sees what was not recognised.
    if (LerCodigoCombo(ComboBoxMunicipio) <= 0)
        return recusa(ComboBoxMunicipio,
                      QStringLiteral("o município \"%1\" do emissor não está na lista da UF %2; escolha um "
                                     "município.")
                          .arg(ComboBoxMunicipio->currentText().trimmed(), ComboBoxUF->currentText()));
    if (const QString email = EditEmail->text().trimmed(); !ElementoAceita(TElemento::Email, email))
        return recusa(EditEmail,
                      QStringLiteral("o E-mail \"%1\" do emissor não é um endereço de e-mail.").arg(email));
    return {};
}

// Stores the issuer's data. Both refusals come before the first write, so a refused save leaves
// the whole issuer as it was stored instead of mixing old and new fields.
void TFormConfigGeral::btnSalvarClick() {
    if (const QString recusa = RecusaEmissor(); !recusa.isEmpty()) {
        TKdBase::MostrarAviso(recusa);
        return;
    }
    if (!ListasAceitas())
        return;
    Config->SetCNPJEmissor(EditCNPJ->text());
    Config->SetIE_Emissor(EditIE->text());
    Config->SetRazaoEmissor(EditRazao->text());
    Config->SetFantasiaEmissor(EditFantasia->text());
    // The CEP by its digits: the box shows it formatted, and "00000-000" is no CEP.
    Config->SetCEP_Emissor(util::CEPTexto(EditCEP->text()));
    Config->SetUFEmissor(ComboBoxUF->currentIndex() < 0 ? QString() : ComboBoxUF->currentText());
    // The label follows the selected town through ComboBoxMunicipioExit, so code and name belong
    // to the same item. RecusaEmissor has already turned away a town without a code.
    Config->SetCodMunEmissor(TKdBase::ConverterInteiro(LabelCodMun->text()));
    Config->SetMunicipioEmissor(ComboBoxMunicipio->currentIndex() < 0 ? QString()
                                                                      : ComboBoxMunicipio->currentText());
    Config->SetLogradouroEmissor(EditLogradouro->text());
    Config->SetNumeroEmissor(EditNumero->text());
    Config->SetBairroEmissor(EditBairro->text());
    Config->SetComplementoEmissor(EditComplemento->text());
    Config->SetFoneEmissor(EditFone1->text());
    Config->SetEmailEmissor(EditEmail->text());
    // No regime chosen keeps the stored one rather than storing a code no document accepts.
    if (const int crt = LerCodigoCombo(ComboBoxCRT); crt > 0)
        Config->SetCRT_Emissor(crt);
    // Must come after SetUFEmissor, because it passes on the state as Config now has it.
    if (DataModulo)
        DataModulo->AdotarUFNoConsumidorSemCadastro(Config->UFEmissor());
    // A CNPJ with letters is kept, and the documents it cannot yet issue are named now, not at the sale.
    const QString aviso = fiscal::AvisoLeiautesDoEmitente(Config->CNPJEmissor());
    // The layout warning is added to the success message on a line of its own; by now the data is
    // stored, so it informs and does not block.
    TKdBase::MostrarAviso(QStringLiteral("Emissor salvo com sucesso!!!") +
                          (aviso.isEmpty() ? QString() : QStringLiteral("\r") + aviso));
    // Takes the saved fields as the new starting point, so closing afterwards does not count them
    // as typing still to be stored.
    GuardarEstadoCampos(GroupBoxEmissor);
}

void TFormConfigGeral::btnLoginADMClick() {
    // The result is stored either way: a failed login, or an empty hook, sets the flag to false.
    // The && keeps an empty std::function from being called, which would throw.
    Config->SetADM(EntrarADM && EntrarADM(this));
    // Runs the whole load again, not just the enabling of the groups, so the boxes return to the
    // values held in Config.
    FormShow();
}

// Keeps the lookup for a valid CNPJ. A valid CPF passes the first test, but its compact form has
// 11 characters, not 14, so the button stays disabled.
void TFormConfigGeral::EditCNPJChange() {
    const QString texto = EditCNPJ->text();
    btnConsultaCNPJ->setEnabled(TKdBase::ValidarCNPJ_CPF(texto, false) &&
                                util::CNPJouCPFCompacto(texto).size() == 14);
}

void TFormConfigGeral::btnConsultaCNPJClick() {
    btnConsultaCNPJ->setEnabled(false);
    // Re-enables the button from a destructor, so it comes back on a normal return and also when
    // the lookup or the copying throws.
    struct Reabilitar {
        QToolButton* b;
        ~Reabilitar() { b->setEnabled(true); }
    } reabilitar{btnConsultaCNPJ};
    TDadosEmpresa dados;
    // A failed lookup answers part of the record at most: what did not come back keeps what was typed.
    // A complete one replaces every field, an empty one included, so nothing of another company stays.
    const bool completa = ConsultarCNPJ(EditCNPJ->text(), dados);
    // Hands over the boxes to fill, with callbacks for state and town because these are lists that
    // need a search, not a text. The designated initialisers must keep the order in which the
    // structure declares its members.
    CopiarEmpresa(dados, completa,
                  {.nome = EditRazao,
                   .fantasia = EditFantasia,
                   .logradouro = EditLogradouro,
                   .numero = EditNumero,
                   .complemento = EditComplemento,
                   .bairro = EditBairro,
                   .cep = EditCEP,
                   .fone = EditFone1,
                   .ie = EditIE,
                   .documento = EditCNPJ,
                   .uf =
                       [this](const QString& uf) {
                           // A state that is not in the list gives -1, which clears the choice;
                           // ComboBoxUFExit then empties the towns. The town callback searches the
                           // list loaded here, so it depends on this one having run first.
                           ComboBoxUF->setCurrentIndex(ComboBoxUF->findText(uf.trimmed()));
                           ComboBoxUFExit();
                       },
                   .municipio =
                       [this](const QString& municipio) {
                           ComboBoxMunicipio->setCurrentIndex(IndiceNome(ComboBoxMunicipio, municipio));
                           ComboBoxMunicipioExit();
                       }});
    // The e-mail is not among the boxes handed to CopiarEmpresa, so it is copied apart, under the
    // same rule for complete and partial answers.
    CopiarConsultado(EditEmail, dados.Email, completa);
    // The registry gives no regime: the one chosen stays unless it did.
    if (dados.CRT > 0)
        SelecionarItemCombo(ComboBoxCRT, dados.CRT);
}

// Makes the town list match the chosen state. Without a state the list is emptied, so no town of
// an earlier state can stay selectable. The index signal, FormShow and the CNPJ lookup all come
// through here.
void TFormConfigGeral::ComboBoxUFExit() {
    TComboQt municipios(ComboBoxMunicipio);
    if (ComboBoxUF->currentIndex() < 0) {
        municipios.Limpar();
        return;
    }
    DataModulo->CarregarMunicipios(municipios, ComboBoxUF->currentText());
}

// Shows the code held by the selected town. With no valid town the label is emptied instead of
// showing 0, as btnSalvarClick reads this text back.
void TFormConfigGeral::ComboBoxMunicipioExit() {
    const int codigo = LerCodigoCombo(ComboBoxMunicipio);
    LabelCodMun->setText(codigo > 0 ? QString::number(codigo) : QString());
}

void TFormConfigGeral::EditNumeroExit() {
    // An empty box becomes "S/N" and "12" stays "12". The text is set only when it differs, which
    // leaves the cursor and the undo history of an unchanged box alone.
    if (const QString numero = numeroNaSaida(EditNumero->text()); numero != EditNumero->text())
        EditNumero->setText(numero);
}

// Gives the street number as it will read once the box is left. An issuer stored without a number
// loads as empty and turns into "S/N" as soon as the operator passes through the box; with both
// read as "S/N", that alone does not count as a change.
QStringList TFormConfigGeral::EstadoCampos() const {
    QStringList estado = TKdPadrao::EstadoCampos();
    TrocarNoEstado(estado, EditNumero, numeroNaSaida(EditNumero->text()));
    return estado;
}

// Removes blanks around the path when the box is clicked; the folder test in FormClose takes the
// text as it stands.
void TFormConfigGeral::EditLocalExportNFsAutoClick() {
    EditLocalExportNFsAuto->setText(EditLocalExportNFsAuto->text().trimmed());
}

bool TFormConfigGeral::eventFilter(QObject* objeto, QEvent* e) {
    if (objeto == EditLocalExportNFsAuto && e->type() == QEvent::MouseButtonRelease)
        EditLocalExportNFsAutoClick();
    // The release is still passed on, so the line edit goes on handling the mouse as usual.
    return TKdPadrao::eventFilter(objeto, e);
}

// Presets the boxes that go with a connection type. It changes only the window; FormClose stores
// the outcome, so the operator can still correct a preset before closing. An unknown item changes
// nothing.
void TFormConfigGeral::RadioGroupTipoConexaoSelectionChanged(int item) {
    switch (item) {
    case 0:
        // An embedded database has no server address; as in the next case, the machine is taken as
        // terminal 1 with the online backup on.
        EditIPServidor->clear();
        CheckBoxBackupOnline->setChecked(true);
        EditNCaixa->setText(QStringLiteral("1"));
        break;
    case 1:
        EditIPServidor->setText(QStringLiteral("localhost"));
        CheckBoxBackupOnline->setChecked(true);
        EditNCaixa->setText(QStringLiteral("1"));
        // Replaces the path in the box with DB.FDB in the system folder; the other three types
        // leave the path as it is.
        EditLocalBanco->setText(TKdBase::LerPastaSistema() + QStringLiteral("/DB.FDB"));
        break;
    case 2:
        CheckBoxBackupOnline->setChecked(false);
        // The two local types use terminal 1, so a networked machine still showing 1 is moved to
        // 2. Another number, such as 5, is taken as chosen and kept.
        if (TKdBase::ConverterInteiro(EditNCaixa->text()) == 1)
            EditNCaixa->setText(QStringLiteral("2"));
        break;
    case 3:
        EditIPServidor->setText(TKdConfig::HostOnline());
        CheckBoxBackupOnline->setChecked(false);
        // The local backup folder is emptied for this type, and FormClose stores it empty unless a
        // path is entered again.
        EditLocalBackup->clear();
        break;
    default:
        break;
    }
}

// Keeps at most one of the two defaults on: ticking one clears the other. Unticking touches
// nothing else, so both may be off. The argument tells which box was clicked, since by then both
// could be ticked.
void TFormConfigGeral::CheckBoxManterPadraoEmissao65Change(QCheckBox* caixa) {
    const QSignalBlocker b1(CheckBoxManterPadraoEmissao65);
    const QSignalBlocker b2(CheckBoxManterPadraoSemEmissao);
    if (caixa == CheckBoxManterPadraoEmissao65 && caixa->isChecked())
        CheckBoxManterPadraoSemEmissao->setChecked(false);
    else if (caixa == CheckBoxManterPadraoSemEmissao && caixa->isChecked())
        CheckBoxManterPadraoEmissao65->setChecked(false);
}

// Records the change at the click, while the setting itself is stored later by FormClose. A click
// flips the box, so the old value is the opposite of the new: ticking it records false as the old
// value and true as the new one.
void TFormConfigGeral::CheckBoxBloquerarVendas30DiasAtrazoChange() {
    const bool novo = CheckBoxBloquerarVendas30DiasAtrazo->isChecked();
    DataModulo->RegistrarAlteracao(
        QStringLiteral("ALTERAÇÃO DA PERMISSÃO DE VENDAS A CLIENTES COM MAIS DE 30 DIAS DE ATRAZO"),
        QStringLiteral("CONFIG"), QStringLiteral("VALOR"), TKdBase::BoolParaTexto(!novo),
        TKdBase::BoolParaTexto(novo));
}

void TFormConfigGeral::btnAbreLocalBancoClick() {
    QString arquivo;
    // The box changes only when a file was chosen; a cancelled dialog keeps the path already
    // there. The three folder buttons below follow the same rule.
    if (TKdBase::AbrirArquivo(QStringLiteral("Selecione o banco de dados"), QStringLiteral("Dados|*.fdb"),
                              arquivo))
        EditLocalBanco->setText(arquivo);
}

void TFormConfigGeral::btnAbreLocalBackupClick() {
    QString p;
    if (TKdBase::SelecionarPasta(QStringLiteral("Selecione o Local do Backup"), p))
        EditLocalBackup->setText(p);
}

void TFormConfigGeral::btnAbreLocalDataClick() {
    QString p;
    if (TKdBase::SelecionarPasta(QStringLiteral("Selecione o Local dos Arquivos Diversos"), p))
        EditLocalDados->setText(p);
}

void TFormConfigGeral::btnAbreLocalExpotClick() {
    QString p;
    if (TKdBase::SelecionarPasta(QStringLiteral("Selecione o Local para Exportação"), p))
        EditLocalExportNFsAuto->setText(p);
}

// Builds a script of GRANT lines for the typed user and saves it in a chosen folder. Nothing is
// granted here: the query only reads table names, and the lines have to be run on the server
// separately.
void TFormConfigGeral::btnGerarPrivilegiosClick() {
    // Quoted where needed before it goes into the text, as the name ends up as an identifier
    // inside the generated lines. The binding of the parameter protects the query, not the script
    // that comes out of it.
    const QString usuario = NomeUsuarioSQL(EditUsuarioBanco->text().trimmed());
    QStringList linhas;
    {
        TSQLQuery& q = *DataModulo->Consulta;
        // The inner block ends the guard before the folder dialog opens, so it does not last while
        // the operator is choosing.
        TGuardaTransacao guarda(*DataModulo->Transacao);
        try {
            q.Close();
            // Firebird does the joining: a table PRODUTOS and user KD give "GRANT ALL ON PRODUTOS
            // to KD;". TRIM drops the padding of the catalogue's names, and the zero flag leaves
            // system tables out. The CAST gives the parameter a type; 70 is enough, because the
            // box takes 30 characters, which quoted and with every one doubled make 62.
            q.SetSQL(QStringLiteral("SELECT 'GRANT ALL ON ' || TRIM(RDB$RELATION_NAME) || ' to ' || "
                                    "CAST(:USUARIO AS VARCHAR(70)) || ';' AS PERMISSOES FROM RDB$RELATIONS "
                                    "WHERE RDB$SYSTEM_FLAG = 0 ORDER BY RDB$RELATION_NAME"));
            q.ParamByName(QStringLiteral("USUARIO")).SetAsString(usuario);
            q.Open();
            for (; !q.Eof(); q.Next())
                linhas << q.FieldByName(QStringLiteral("PERMISSOES")).AsString();
            // Reached only after the last row was read; a failure on the way leaves the guard
            // without this call.
            guarda.Manter();
        } catch (const std::exception& e) {
            // Wraps the cause in a message that names the operation, keeping the original text
            // after the line break.
            throw Exception(QStringLiteral("Erro ao gerar privilégios para o servidor!\r") + MensagemDe(e));
        }
    }
    // These rights are not tied to one table, so the query cannot produce them; they follow the
    // table lines and use the same prepared user name.
    linhas << QStringLiteral("GRANT CREATE TABLE TO ") + usuario + u';'
           << QStringLiteral("GRANT CREATE VIEW TO ") + usuario + u';'
           << QStringLiteral("GRANT RDB$ADMIN TO ") + usuario + u';';
    QString pasta;
    // Cancelling ends quietly: up to this point nothing has been written to disk.
    if (!TKdBase::SelecionarPasta(QStringLiteral("Selecione o local para salvar a lista de permissões!"),
                                  pasta))
        return;
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves an earlier list in the folder intact.
    QSaveFile arquivo(pasta + QStringLiteral("/Pemissões.txt"));
    // Joined with CRLF, plus one after the last line so that it too is terminated. The text is
    // turned into UTF-8 first because the size check below compares bytes, and an accented name
    // has more bytes than characters.
    const QByteArray dados = (linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    // The tests run in order and stop at the first failure, so a short write is never committed.
    // All three failures raise the same message, with the file's path and the system's reason.
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(dados) != dados.size() || !arquivo.commit())
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                            .arg(arquivo.fileName(), arquivo.errorString()));
}
