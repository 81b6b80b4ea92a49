#include "shell/config/UnitConfigImpressao.h"

#include "app/base/KdBase.h"
#include "app/config/ConversoesConfig.h"
#include "app/config/libConfig.h"
#include "devices/posprinter/KdImpTerm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {

// Numbered sample lines of the usual lengths, so most of them wrap at the common column counts.
const char* const kAmostra[] = {
    "1 - Minha terra tem palmeiras onde canta o sa",
    "2 - As aves que aqui gorjeiam nao gorjeiam como la, nosso ceu tem mais estr",
    "3 - Nossas varzeas tem mais flores, nossos bosques tem mais vida, nossa vida mais am",
    "4 - Em cismar, sozinho, a noite, mais prazer encontro eu la; minha terra tem palmeiras onde canta o "
    "sabia, "
    "e o canto segue pela mata.",
    "5 - Minha terra tem primores que tais nao encontro eu ca; em cismar sozinho a noite mais prazer "
    "encontro "
    "eu la, ao luar.",
    "6 - Nao permita Deus que eu morra sem que eu volte para la; sem que desfrute os primores que nao "
    "encontro "
    "por ca, sem qu'inda aviste.",
};

QPlainTextEdit* memo(QWidget* pai, const char* nomeGrupo, const char* nome, QGroupBox*& grupo, QRect r,
                     const QString& dica) {
    grupo = new QGroupBox(pai);
    grupo->setObjectName(QString::fromLatin1(nomeGrupo));
    grupo->setGeometry(r);
    grupo->setToolTip(dica);
    auto* m = new QPlainTextEdit(grupo);
    m->setObjectName(QString::fromLatin1(nome));
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* l = new QVBoxLayout(grupo);
    l->addWidget(m);
    return m;
}

QCheckBox* marca(QWidget* pai, const char* nome, const char* legenda, int x, int y, int largura) {
    auto* c = new QCheckBox(QString::fromUtf8(legenda), pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->setGeometry(x, y, largura, 22);
    return c;
}

QLineEdit* contagem(QWidget* pai, const char* nome, const char* legenda, int x, int y, const char* dica) {
    auto* g = new QGroupBox(QString::fromUtf8(legenda), pai);
    g->setObjectName(QString::fromLatin1(nome).replace(QLatin1String("Edit"), QLatin1String("GroupBox")));
    g->setGeometry(x, y, 120, 56);
    g->setToolTip(QString::fromUtf8(dica));
    auto* e = new QLineEdit(g);
    e->setObjectName(QString::fromLatin1(nome));
    e->setGeometry(8, 22, 104, 26);
    return e;
}

QPushButton* botao(QWidget* pai, const char* nome, const char* legenda, int x, int y) {
    auto* b = new QPushButton(QString::fromUtf8(legenda), pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setGeometry(x, y, 150, 30);
    return b;
}

} // namespace

TFormConfigImpressao::TFormConfigImpressao(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormConfigImpressao"));
    resize(820, 560);

    MemoMensagemCarne = memo(
        this, "GroupBoxMensagemCarne", "MemoMensagemCarne", GroupBoxMensagemCarne, QRect(8, 8, 804, 90),
        QStringLiteral("  Mensagem que aparecá no campo de informações\nadicionais dos carnês gerados pelo "
                       "sistema."));
    MemoMsgInicioTermicaPadrao = memo(
        this, "GroupBoxMsgInicio", "MemoMsgInicioTermicaPadrao", GroupBoxMsgInicio, QRect(8, 104, 400, 220),
        QStringLiteral("  Mensagem que aparecerá no inicio da impressões\nda impressora termica padrão."));
    MemoMsgFimTermicaPadrao = memo(
        this, "GroupBoxMsgFim", "MemoMsgFimTermicaPadrao", GroupBoxMsgFim, QRect(412, 104, 400, 220),
        QStringLiteral("  Mensagem que aparecerá no final da impressões\nda impressora termica padrão."));

    GroupBoxImpressoraTermicaPadrao = new QGroupBox(QStringLiteral("Impressora Termica Padrão"), this);
    GroupBoxImpressoraTermicaPadrao->setObjectName(QStringLiteral("GroupBoxImpressoraTermicaPadrao"));
    GroupBoxImpressoraTermicaPadrao->setGeometry(8, 330, 804, 130);
    auto* rotulo = new QLabel(QStringLiteral("Impressoras"), GroupBoxImpressoraTermicaPadrao);
    rotulo->setGeometry(8, 22, 200, 18);
    ComboBoxImpressorasTermicaPadrao = new QComboBox(GroupBoxImpressoraTermicaPadrao);
    ComboBoxImpressorasTermicaPadrao->setObjectName(QStringLiteral("ComboBoxImpressorasTermicaPadrao"));
    ComboBoxImpressorasTermicaPadrao->setGeometry(8, 42, 300, 26);
    QWidget* g = GroupBoxImpressoraTermicaPadrao;
    EditQTDLinhasInicioTermicaPadrao =
        contagem(g, "EditQTDLinhasInicioTermicaPadrao", "Qtd Linhas Inicio", 316, 16,
                 "  Número de linhas em branco antes do começo\nda impressão.");
    EditQTDLinhasFimTermicaPadrao = contagem(g, "EditQTDLinhasFimTermicaPadrao", "Qtd Linhas Fim", 444, 16,
                                             "Número de linhas em branco após o fim da impressão.");
    EditQTDColunasTermicaPadrao = contagem(g, "EditQTDColunasTermicaPadrao", "Qtd Colunas", 572, 16,
                                           "Quantidade de caracteres permitidos por linha.");
    CheckBoxCortaTermicaPadrao = marca(g, "CheckBoxCortaTermicaPadrao", "Corta Papel", 8, 76, 140);
    CheckBoxCortaTermicaPadrao->setToolTip(QStringLiteral("Corta o Papel ao Final na Impressão"));
    CheckBoxFonteCondensadaTermicaPadrao =
        marca(g, "CheckBoxFonteCondensadaTermicaPadrao", "Fonte Condensada", 156, 76, 160);
    CheckBoxImprimeRecebimentoTermica =
        marca(g, "CheckBoxImprimeRecebimentoTermica", "Imprime Recebimentos", 324, 76, 180);
    CheckBoxImprimeEnderecoClienteVenda =
        marca(g, "CheckBoxImprimeEnderecoClienteVenda", "Imprime Endereço do Cliente na Venda Detalhada", 8,
              100, 420);

    btnSalvar = botao(this, "btnSalvar", "Salvar", 662, 520);
    btnTestarTermicaPadrao = botao(this, "btnTestarTermicaPadrao", "Testar Impressão", 504, 520);
    btnCarregarDadosEmissor = botao(this, "btnCarregarDadosEmissor", "Carregar Emissor", 346, 520);
    btnListaComandos = botao(this, "btnListaComandos", "Lista Comandos", 188, 520);

    AplicarPadroes();
    setWindowTitle(QStringLiteral("Configurações de Impressão"));
    ComboBoxImpressorasTermicaPadrao->addItems(TKdImpTerm::ListarImpressoras());
    MemoMensagemCarne->installEventFilter(this);

    for (QPlainTextEdit* m : {MemoMensagemCarne, MemoMsgInicioTermicaPadrao, MemoMsgFimTermicaPadrao})
        connect(m, &QPlainTextEdit::textChanged, this, [this, m] { MemoMensagemCarneChange(m); });
    connect(btnSalvar, &QPushButton::clicked, this, [this] { btnSalvarClick(btnSalvar); });
    connect(btnTestarTermicaPadrao, &QPushButton::clicked, this,
            &TFormConfigImpressao::btnTestarTermicaPadraoClick);
    connect(btnCarregarDadosEmissor, &QPushButton::clicked, this,
            &TFormConfigImpressao::btnCarregarDadosEmissorClick);
    connect(btnListaComandos, &QPushButton::clicked, this, &TFormConfigImpressao::btnListaComandosClick);
    CarregaConfig();
}

void TFormConfigImpressao::CarregaConfig() {
    MemoMensagemCarne->setPlainText(Config->MensagemCarne());
    MemoMensagemCarneChange(MemoMensagemCarne);
    MemoMsgInicioTermicaPadrao->setPlainText(Config->MsgInicioTermicaPadrao());
    MemoMensagemCarneChange(MemoMsgInicioTermicaPadrao);
    MemoMsgFimTermicaPadrao->setPlainText(Config->MsgFimTermicaPadrao());
    MemoMensagemCarneChange(MemoMsgFimTermicaPadrao);
    const QString impressora = Config->ImpressoraTermicaPadrao();
    // A printer no longer installed shows no selection.
    ComboBoxImpressorasTermicaPadrao->setCurrentIndex(
        impressora.isEmpty() ? -1 : ComboBoxImpressorasTermicaPadrao->findText(impressora, Qt::MatchExactly));
    EditQTDLinhasInicioTermicaPadrao->setText(QString::number(Config->QtdLnInicioTermicaPadrao()));
    EditQTDLinhasFimTermicaPadrao->setText(QString::number(Config->QtdLnFimTermicaPadrao()));
    EditQTDColunasTermicaPadrao->setText(QString::number(Config->QtdColTermicaPadrao()));
    CheckBoxCortaTermicaPadrao->setChecked(Config->CortaPapelTermicaPadrao());
    CheckBoxFonteCondensadaTermicaPadrao->setChecked(Config->FonteCondensadaImpTermicaPadrao());
    CheckBoxImprimeRecebimentoTermica->setChecked(Config->ImprimeRecebimento());
    CheckBoxImprimeEnderecoClienteVenda->setChecked(Config->ImprimeEnderecoClienteVenda());
    GuardarEstadoCampos();
}

void TFormConfigImpressao::MemoMensagemCarneChange(QPlainTextEdit* memo) {
    if (memo == MemoMensagemCarne && memo->toPlainText().size() > kMaxMensagemCarne) {
        // The booklet message stops at the CONFIG limit, pasted text included.
        const QSignalBlocker bloqueio(memo);
        memo->setPlainText(memo->toPlainText().left(kMaxMensagemCarne));
        memo->moveCursor(QTextCursor::End);
    }
    const QString n = QString::number(TKdBase::ContarCaracteres(memo->toPlainText()));
    if (memo == MemoMensagemCarne)
        GroupBoxMensagemCarne->setTitle(QStringLiteral("Mensagem dos Carnês - ") + n +
                                        QStringLiteral("/128"));
    else if (memo == MemoMsgInicioTermicaPadrao)
        GroupBoxMsgInicio->setTitle(QStringLiteral("Texto Inicio Impressão - ") + n);
    else
        GroupBoxMsgFim->setTitle(QStringLiteral("Texto Fim Impressão - ") + n);
}

bool TFormConfigImpressao::eventFilter(QObject* objeto, QEvent* e) {
    if (objeto == MemoMensagemCarne && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // At most two lines: Enter only on the first line of a one-line message.
            const bool segundaLinha = MemoMensagemCarne->textCursor().blockNumber() > 0;
            const bool jaDuas = MemoMensagemCarne->document()->blockCount() > 1;
            if (segundaLinha || jaDuas)
                return true;
            MemoMensagemCarne->textCursor().insertBlock();
            return true; // taken here, so the base window does not move the focus on
        }
    }
    return TKdPadrao::eventFilter(objeto, e);
}

bool TFormConfigImpressao::btnSalvarClick(QObject* sender) {
    int inicio = 0;
    int fim = 0;
    int colunas = 0;
    // Every count is checked before anything is stored, so a wrong one leaves all settings as they were.
    try {
        inicio = conversao::TextoParaInteiro(EditQTDLinhasInicioTermicaPadrao->text());
        fim = conversao::TextoParaInteiro(EditQTDLinhasFimTermicaPadrao->text());
        colunas = conversao::TextoParaInteiro(EditQTDColunasTermicaPadrao->text());
    } catch (const std::exception& e) {
        // As any unhandled failure: logged and shown; the window stays open and nothing was stored.
        TKdBase::RegistrarFalha(e);
        return false;
    }
    Config->SetMensagemCarne(MemoMensagemCarne->toPlainText());
    Config->SetMsgInicioTermicaPadrao(MemoMsgInicioTermicaPadrao->toPlainText());
    Config->SetMsgFimTermicaPadrao(MemoMsgFimTermicaPadrao->toPlainText());
    Config->SetImpressoraTermicaPadrao(ComboBoxImpressorasTermicaPadrao->currentIndex() < 0
                                           ? QString()
                                           : ComboBoxImpressorasTermicaPadrao->currentText());
    Config->SetQtdLnInicioTermicaPadrao(inicio);
    Config->SetQtdLnFimTermicaPadrao(fim);
    Config->SetQtdColTermicaPadrao(colunas);
    Config->SetCortaPapelTermicaPadrao(CheckBoxCortaTermicaPadrao->isChecked());
    Config->SetFonteCondensadaImpTermicaPadrao(CheckBoxFonteCondensadaTermicaPadrao->isChecked());
    Config->SetImprimeRecebimento(CheckBoxImprimeRecebimentoTermica->isChecked());
    Config->SetImprimeEnderecoClienteVenda(CheckBoxImprimeEnderecoClienteVenda->isChecked());
    GuardarEstadoCampos();
    if (sender == btnSalvar) {
        TKdBase::MostrarAviso(QStringLiteral("Configurações salvas!"));
        close();
    }
    return true;
}

QStringList TFormConfigImpressao::LinhasTeste() const {
    QStringList linhas;
    linhas << MemoMsgInicioTermicaPadrao->toPlainText() << QStringLiteral("</linha_dupla>");
    for (const char* l : kAmostra)
        linhas << QString::fromUtf8(l);
    linhas << QStringLiteral("</linha_dupla>") << MemoMsgFimTermicaPadrao->toPlainText();
    return linhas;
}

void TFormConfigImpressao::btnTestarTermicaPadraoClick() {
    if (!btnSalvarClick(btnTestarTermicaPadrao))
        return;
    if (!TKdImpTerm::ImpressoraEscolhida())
        return;
    TKdImpTerm impressora;
    // The receipt coming out of the printer is the answer; a failure is told by the printer's wrapper.
    impressora.Imprimir(LinhasTeste());
}

void TFormConfigImpressao::btnListaComandosClick() {
    if (!TKdImpTerm::ImpressoraEscolhida())
        return;
    TKdImpTerm impressora;
    impressora.ImprimirAjudaTags();
}

void TFormConfigImpressao::btnCarregarDadosEmissorClick() {
    if (!TKdBase::Aparar33(MemoMsgInicioTermicaPadrao->toPlainText()).isEmpty() &&
        !TKdBase::Confirmar(
            QStringLiteral("Deseja substituir a mensagem de inicio do cupom pelos dados do emissor?")))
        return;
    MemoMsgInicioTermicaPadrao->setPlainText(
        QStringList{QStringLiteral("</ce><a><n>") + Config->FantasiaEmissor() + QStringLiteral("</n></a>"),
                    QStringLiteral("</pular_linhas>"),
                    QStringLiteral("</ae>") + Config->LogradouroEmissor() + QStringLiteral(", ") +
                        Config->NumeroEmissor(),
                    QStringLiteral("Bairro: ") + Config->BairroEmissor(),
                    Config->MunicipioEmissor() + u'/' + Config->UFEmissor()}
            .join(u'\n'));
    MemoMsgInicioTermicaPadrao->moveCursor(QTextCursor::Start);
    if (TKdBase::Aparar33(MemoMsgFimTermicaPadrao->toPlainText()).isEmpty()) {
        MemoMsgFimTermicaPadrao->setPlainText(QStringList{
            QStringLiteral("</ce><n>"), QStringLiteral("VOLTE SEMPRE !!!"), QStringLiteral("</n></ae>")}
                                                  .join(u'\n'));
        MemoMsgFimTermicaPadrao->moveCursor(QTextCursor::Start);
    }
}
