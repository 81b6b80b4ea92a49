/*
 * Builds a window of three stacked text boxes, fills them from the command lists in Config on
 * construction and writes them back when the window is dismissed. FormCreate and FormClose mirror
 * each other, so a list added to one belongs in the other too. Until done() runs, edits exist only
 * in the memos.
 */
#include "shell/config/UnitExecutar.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

QPlainTextEdit* caixa(QWidget* pai, const char* nomeGrupo, const char* legenda, const char* nome,
                      QGroupBox*& grupo, int y) {
    // The group goes out through the reference and the memo is the return value, so one call sets
    // both members of a pair. Boxes are 150 high and callers step y by 156 (8, 164, 320), leaving
    // gaps of 6.
    grupo = new QGroupBox(QString::fromUtf8(legenda), pai);
    grupo->setObjectName(QString::fromLatin1(nomeGrupo));
    grupo->setGeometry(8, y, 584, 150);
    auto* memo = new QPlainTextEdit(grupo);
    memo->setObjectName(QString::fromLatin1(nome));
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* l = new QVBoxLayout(grupo);
    l->addWidget(memo);
    return memo;
}

} // namespace

TFormExecutar::TFormExecutar(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormExecutar"));
    setWindowTitle(TKdPadrao::LegendaLoja(QStringLiteral("Comandos")));
    resize(600, 480);
    MemoIni = caixa(this, "GroupBoxIni", "Inicio", "MemoIni", GroupBoxIni, 8);
    MemoFim = caixa(this, "GroupBoxFim", "Fim", "MemoFim", GroupBoxFim, 164);
    MemoFimTemp = caixa(this, "GroupBoxFimTemp", "Fim Apenas Uma Vez", "MemoFimTemp", GroupBoxFimTemp, 320);
    AplicarPadroes();
    FormCreate();
}

void TFormExecutar::FormCreate() {
    MemoIni->setPlainText(Config->ComandosIni());
    MemoFim->setPlainText(Config->ComandosFim());
    MemoFimTemp->setPlainText(Config->ComandosFimTemp);
}

void TFormExecutar::FormClose() {
    Config->SetComandosIni(TKdBase::Aparar33(MemoIni->toPlainText()));
    Config->SetComandosFim(TKdBase::Aparar33(MemoFim->toPlainText()));
    Config->ComandosFimTemp = TKdBase::Aparar33(MemoFimTemp->toPlainText());
}

void TFormExecutar::done(int resultado) {
    // However the window closes, without a question.
    FormClose();
    TKdPadrao::done(resultado);
}
