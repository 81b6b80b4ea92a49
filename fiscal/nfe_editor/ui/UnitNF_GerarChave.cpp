/*
 * Rebuilds a note's access key from the values typed and registers a fiscal record for it. The
 * constructor fills the inputs with defaults. The button handler then checks them in turn, passes
 * them to the static key builder and gives the resulting key to a TFiscal that inserts the row. A
 * refused input shows a warning and leaves the window open. A successful insert stores the row's
 * id in ID_NF and closes the window.
 */
#include "fiscal/nfe_editor/ui/UnitNF_GerarChave.h"

#include "app/base/KdBase.h"
#include "app/base/KdChaveNF.h"
#include "app/config/libConfig.h"
#include "fiscal/nfe/libFiscal.h"
#include "fiscal/nfe_editor/ui/ApoioEditorNF.h"
#include "platform/core/Relogio.h"
#include "platform/util/DocumentosBR.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

using namespace editornfui;

namespace {

// Pads on the left but never cuts: zeros(7, 3) gives "007", while zeros(1234, 3) gives "1234" and
// so a part too long for the key.
QString zeros(int valor, int digitos) {
    return QStringLiteral("%1").arg(valor, digitos, 10, QLatin1Char('0'));
}

// A whole positive number, or 0.
int inteiro(const QLineEdit* e) {
    // toInt clears ok for empty text and for a number too large for an int, so both end as 0, the
    // value btnGerarClick refuses.
    bool ok = false;
    const int v = e->text().trimmed().toInt(&ok);
    return ok && v > 0 ? v : 0;
}

} // namespace

TFormNF_GerarChave::TFormNF_GerarChave(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormNF_GerarChave"));
    resize(560, 130);
    ComboBoxMOD = Combo(this, QStringLiteral("Modelo"), QStringLiteral("ComboBoxMOD"), 8, 8, 120,
                        {{"55 - NFe", 55}, {"65 - NFCe", 65}});
    EditSerie = Edit(this, QStringLiteral("Série"), QStringLiteral("EditSerie"), 132, 8, 80);
    EditNNF = Edit(this, QStringLiteral("Número"), QStringLiteral("EditNNF"), 216, 8, 120);
    ComboBoxFINNFE =
        Combo(this, QStringLiteral("Finalidade da Emissão"), QStringLiteral("ComboBoxFINNFE"), 340, 8, 212,
              {{"1 - NFe Normal", 1},
               {"2 - NFe Complementar", 2},
               {"3 - NFe de Ajuste", 3},
               {"4 - NFe Devolução", 4}});
    auto* periodo = new QGroupBox(QStringLiteral("Período"), this);
    periodo->setGeometry(8, 64, 140, 56);
    dtpPeriodo = SeletorData(periodo, QStringLiteral("dtpPeriodo"), 8, 20);
    btnGerar = Botao(this, QStringLiteral("Gerar e Salvar"), QStringLiteral("btnGerar"), 402, 80, 150);
    AplicarPadroes();
    SomenteDigitos(EditSerie);
    SomenteDigitos(EditNNF);
    setWindowTitle(LegendaLoja(QStringLiteral("Gerador de Chave")));
    // Zero stands for "not filled in": a series or number left like this is refused when the
    // button is clicked.
    EditSerie->setText(QStringLiteral("0"));
    EditNNF->setText(QStringLiteral("0"));
    SelecionarCodigo(ComboBoxFINNFE, 1);
    Periodo = QDateTimeToDateTime(Relogio::atual().agora());
    Mostrar();
    connect(EditSerie, &QLineEdit::editingFinished, this, [this] { EditSerieExit(EditSerie); });
    connect(EditNNF, &QLineEdit::editingFinished, this, [this] { EditSerieExit(EditNNF); });
    // The window closes only after a registered note; on false it stays open with the inputs as
    // typed.
    connect(btnGerar, &QPushButton::clicked, this, [this] {
        if (btnGerarClick())
            accept();
    });
}

// Copies Modelo and Periodo to the widgets. An opener that sets either property after construction
// must call this again, since the constructor has already shown the defaults.
void TFormNF_GerarChave::Mostrar() {
    SelecionarCodigo(ComboBoxMOD, Modelo);
    DefinirData(dtpPeriodo, Periodo);
}

void TFormNF_GerarChave::EditSerieExit(QLineEdit* edit) {
    edit->setText(TKdBase::FormatarValorTexto(edit->text(), 0, false));
}

// Each numeric part is padded to its fixed width before it goes into the key. Series 1 and number
// 1234 give "001" and "000001234", with code "00003702"; a period in March 2024 gives "2403". The
// tripling is done in 64 bits because three times 999999999 does not fit in an int.
QString TFormNF_GerarChave::MontarChave(int cUF, TDateTime periodo, const QString& cnpj, int modelo,
                                        int serie, int nNF, int tpEmis) {
    TChaveNF chave;
    chave.SetCUF(zeros(cUF, 2));
    chave.SetAnoMes(DateToQDate(periodo).toString(QStringLiteral("yyMM")));
    chave.SetCNPJ(util::CompactarDocumento(cnpj)); // an alphanumeric CNPJ keeps its letters
    chave.SetModelo(zeros(modelo, 2));
    chave.SetSerie(zeros(serie, 3));
    chave.SetNumero(zeros(nNF, 9));
    chave.SetFormaEmissao(QString::number(tpEmis));
    // Three times the number: the code of the notes whose keys this window rebuilds. A code past eight
    // digits (a number above 33333333) is refused by the key, which keeps its eight zeros.
    chave.SetCodigo(QStringLiteral("%1").arg(qint64(nNF) * 3, 8, 10, QLatin1Char('0')));
    return chave.GerarChave();
}

bool TFormNF_GerarChave::btnGerarClick() {
    Periodo = DataDe(dtpPeriodo);
    // Only the calendar dates are compared, so today is accepted at whatever hour.
    if (dtpPeriodo->date() > Relogio::atual().agora().date()) {
        TKdBase::MostrarAviso(QStringLiteral("O Período não pode ser maior que a data atual!"));
        dtpPeriodo->setFocus();
        return false;
    }
    Modelo = Codigo(ComboBoxMOD);
    const int serie = inteiro(EditSerie);
    if (serie <= 0) {
        TKdBase::MostrarAviso(QStringLiteral("Serie inválida!"));
        EditSerie->setFocus();
        return false;
    }
    const int nNF = inteiro(EditNNF);
    if (nNF <= 0) {
        TKdBase::MostrarAviso(QStringLiteral("Número inválido!"));
        EditNNF->setFocus();
        return false;
    }
    const QString chave =
        MontarChave(Config ? Config->CodUFEmissor() : 0, Periodo, Config ? Config->CNPJEmissor() : QString(),
                    Modelo, serie, nNF, Codigo(ComboBoxFINNFE));
    // A part of the wrong length was reported by the key itself: nothing to register.
    if (chave.isEmpty())
        return false;
    // The date and the time of issue both come from Periodo, the only moment this window knows.
    TFiscal f;
    f.CHAVE = chave;
    f.Modelo = Modelo;
    f.SERIE = serie;
    f.NNF = nNF;
    f.DATA_EMISSAO = Periodo;
    f.HORA_EMISSAO = Periodo;
    f.CSTAT = 98;
    f.XMOTIVO = QStringLiteral("Chave gerada pelo sistema!");
    f.InserirNFPorChave();
    // The insert's outcome is read from the id left in f; without a positive id the window stays
    // open.
    ID_NF = f.ID_NF;
    return ID_NF > 0;
}
