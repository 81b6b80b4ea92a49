#pragma once
// The three lists of commands the program runs on its own: at every start, at every end, and once at
// the end of this run only. Saved whenever the window closes.
#include "app/ui/KdPadrao.h"

class QGroupBox;
class QPlainTextEdit;

class TFormExecutar : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormExecutar(QWidget* parent = nullptr);

    void FormCreate();
    void FormClose();
    void done(int resultado) override;

    QGroupBox* GroupBoxIni;
    QGroupBox* GroupBoxFim;
    QGroupBox* GroupBoxFimTemp;
    QPlainTextEdit* MemoIni;
    QPlainTextEdit* MemoFim;
    QPlainTextEdit* MemoFimTemp;
};
