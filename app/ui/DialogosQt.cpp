/*
 * Puts the program's questions, warnings and system choosers on the screen through Qt. Warnings
 * and confirmations share one message box builder, which normalises line breaks and fixes caption,
 * default button and minimum width. Typed questions are each passed to a new input window, whose
 * answer is returned as it comes. The file choosers translate the "label|mask" filters into Qt's
 * form before opening; the clipboard and address calls go straight to Qt.
 */
#include "app/ui/DialogosQt.h"

#include "app/ui/KdInput.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QUrl>

namespace {

const QString kLegenda = QStringLiteral("Atenção");
constexpr int kLarguraMinima = 320;

// Returns the standard button that closed the box. With no active window the box simply has no
// parent.
int mostrar(QMessageBox::Icon icone, const QString& titulo, const QString& texto,
            QMessageBox::StandardButtons botoes, QMessageBox::StandardButton padrao) {
    // The box belongs to the window in use, so the window manager keeps it above that window.
    QMessageBox caixa(icone, kLegenda, titulo, botoes, QApplication::activeWindow());
    caixa.setInformativeText(DialogosQt::TextoDaMensagem(texto));
    caixa.setDefaultButton(padrao);
    // Esc or closing the box answers as the default button does, so leaving a confirmation that
    // way means No.
    caixa.setEscapeButton(padrao);
    // The title stands out as the box's main instruction.
    caixa.setTextFormat(Qt::PlainText);
    QFont fonte = caixa.font();
    fonte.setBold(true);
    // The label is found by the name Qt gives it internally; if it is not there, the title just
    // stays in the normal weight.
    if (auto* rotulo = caixa.findChild<QWidget*>(QStringLiteral("qt_msgbox_label")))
        rotulo->setFont(fonte);
    // A short message made a box so narrow that the window manager cut its caption ("A… ão"): the box is
    // never narrower than the caption and its title-bar buttons need.
    if (auto* grade = qobject_cast<QGridLayout*>(caixa.layout()))
        grade->addItem(new QSpacerItem(kLarguraMinima, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                       grade->rowCount(), 0, 1, grade->columnCount());
    return caixa.exec();
}

} // namespace

QString DialogosQt::TextoDaMensagem(const QString& mensagem) {
    QString t = mensagem;
    // The pair must be replaced first: "a\r\nb" becomes "a\nb", while turning the lone "\r" first
    // would leave two line breaks.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    return t;
}

void DialogosQt::MostrarAviso(const QString& mensagem) {
    mostrar(QMessageBox::Warning, QStringLiteral("Aviso!"), mensagem, QMessageBox::Ok, QMessageBox::Ok);
}

bool DialogosQt::Confirmar(const QString& pergunta) {
    // Only an explicit Yes confirms.
    return mostrar(QMessageBox::Question, QStringLiteral("Confirmação!"), pergunta,
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

// A fresh input box for every question, as each question builds its own window.
bool DialogosQt::PedirCNPJ_CPF(QWidget* dono, QString& documento, bool formatado) {
    return TKdInput(dono).PedirCNPJ_CPF(documento, formatado);
}

bool DialogosQt::PedirOpcao(QWidget* dono, const QString& titulo, const QString& pergunta,
                            const QStringList& opcoes, int& indice) {
    return TKdInput(dono).PedirOpcao(titulo, pergunta, opcoes, indice);
}

bool DialogosQt::PedirData(QWidget* dono, const QString& titulo, const QString& pergunta, TDateTime& data) {
    return TKdInput(dono).PedirData(titulo, pergunta, data);
}

bool DialogosQt::PedirInteiro(QWidget* dono, const QString& titulo, const QString& pergunta, int32_t& valor) {
    return TKdInput(dono).PedirInteiro(titulo, pergunta, valor);
}

bool DialogosQt::PedirSenha(QWidget* dono, const QString& titulo, const QString& pergunta, QString& senha) {
    return TKdInput(dono).PedirSenha(titulo, pergunta, senha);
}

bool DialogosQt::PedirPin(QWidget* dono, const QString& titulo, const QString& pergunta, QString& pin) {
    return TKdInput(dono).PedirPin(titulo, pergunta, pin);
}

bool DialogosQt::PedirValor(QWidget* dono, const QString& titulo, const QString& pergunta, Currency& valor,
                            int casas) {
    return TKdInput(dono).PedirValor(titulo, pergunta, valor, casas);
}

bool DialogosQt::PedirTexto(QWidget* dono, const QString& titulo, const QString& pergunta, QString& texto,
                            bool permiteVazio) {
    return TKdInput(dono).PedirTexto(titulo, pergunta, texto, permiteVazio);
}

QString TKdSistemaUIQt::ConverterFiltro(const QString& filtro) {
    const QStringList partes = filtro.split(u'|');
    QStringList grupos;
    // Walks label and mask in pairs. A last part without its partner is dropped, so "XML|*.xml|"
    // gives one group and an empty filter gives an empty string.
    for (qsizetype i = 0; i + 1 < partes.size(); i += 2) {
        QStringList mascaras = partes[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& m : mascaras) {
            m = m.trimmed();
            // In Qt "*.*" would match only names with a dot, so it becomes "*" to include files
            // without an extension.
            if (m == u"*.*")
                m = QStringLiteral("*");
        }
        grupos << partes[i].trimmed() + QStringLiteral(" (") + mascaras.join(u' ') + u')';
    }
    // Qt separates groups with ";;" and the masks inside a group with spaces.
    return grupos.join(QStringLiteral(";;"));
}

bool TKdSistemaUIQt::SelecionarPasta(const QString& titulo, QString& pasta) {
    // Cancelling empties `pasta`, so a caller that needs its earlier value must keep a copy.
    // `AbrirArquivo` and `SalvarArquivo` do the same with `arquivo`.
    pasta = QFileDialog::getExistingDirectory(nullptr, titulo);
    return !pasta.isEmpty();
}

bool TKdSistemaUIQt::AbrirArquivo(const QString& titulo, const QString& filtro, QString& arquivo) {
    arquivo = QFileDialog::getOpenFileName(nullptr, titulo, {}, ConverterFiltro(filtro));
    return !arquivo.isEmpty();
}

bool TKdSistemaUIQt::AbrirArquivos(const QString& titulo, const QString& filtro, QStringList& arquivos) {
    const QStringList escolhidos =
        QFileDialog::getOpenFileNames(nullptr, titulo, {}, ConverterFiltro(filtro));
    if (escolhidos.isEmpty())
        return false;
    // The chosen files are added after those already in the list, and cancelling leaves the list
    // as it was.
    arquivos << escolhidos;
    return true;
}

bool TKdSistemaUIQt::SalvarArquivo(const QString& titulo, const QString& filtro, QString& arquivo) {
    arquivo = QFileDialog::getSaveFileName(nullptr, titulo, {}, ConverterFiltro(filtro));
    return !arquivo.isEmpty();
}

bool TKdSistemaUIQt::SalvarArquivoDe(QWidget* dono, const QString& titulo, const QString& filtro,
                                     const QString& extensao, QString& arquivo) {
    // `arquivo` is both input and output: it sets where the dialog starts and changes only when a
    // file is accepted.
    QFileDialog dialogo(dono, titulo, arquivo, ConverterFiltro(filtro));
    dialogo.setObjectName(QStringLiteral("dialogoSalvarArquivo"));
    // A QFileDialog opens in open mode unless told otherwise.
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    // Completes a name typed without an extension: "nota" with `extensao` "xml" comes back as
    // "nota.xml".
    dialogo.setDefaultSuffix(extensao);
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return false;
    arquivo = dialogo.selectedFiles().constFirst();
    return true;
}

QString TKdSistemaUIQt::LerAreaTransferencia() {
    // Gives an empty string when the clipboard holds no text.
    return QGuiApplication::clipboard()->text();
}
void TKdSistemaUIQt::GravarAreaTransferencia(const QString& texto) {
    QGuiApplication::clipboard()->setText(texto);
}
void TKdSistemaUIQt::AbrirURL(const QString& endereco) {
    // `fromUserInput` also takes an address written without its scheme and fills the scheme in,
    // where a plain QUrl would read it as a relative path.
    QDesktopServices::openUrl(QUrl::fromUserInput(endereco));
}
