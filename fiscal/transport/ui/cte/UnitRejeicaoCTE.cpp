/*
 * Supplies the CT-e operations behind a shared window for refused documents. The base class calls
 * these overrides, and each one builds a TCTE, sets the fields its operation needs and drops it
 * afterwards, so what passes between actions is the grid data in BufDados and the typed
 * EditMotivo.
 */
#include "fiscal/transport/ui/cte/UnitRejeicaoCTE.h"

#include "fiscal/transport/libCTE.h"

#include <QLineEdit>

TFormRejeicaoCTE::TFormRejeicaoCTE(QWidget* parent) : TJanelaRejeicao(parent) {
    setObjectName(QStringLiteral("FormRejeicaoCTE"));
    EditMotivo = janelas::Edit(this, QStringLiteral("Motivo"), QStringLiteral("EditMotivo"), 8, 62, 884);
    Montar({.altura = 560, .yGrade = 120, .yStatus = 466, .yBotoes = 500});
    VincularCampo(EditMotivo, TCampo::Texto);
    setWindowTitle(QStringLiteral("Rejeição de CTE e CTEOS de Terceiros"));
}

void TFormRejeicaoCTE::ListarRejeicoes() {
    TCTE e;
    e.ListarRejeicoes(BufDados);
}

int TFormRejeicaoCTE::InserirChave(const QString& chave) {
    TCTE e;
    e.CHAVE = chave;
    e.InserirRejeicao();
    // The insert leaves the new row's id in the same object.
    return e.ID;
}

void TFormRejeicaoCTE::TransmitirRejeicao(int id, const QString& chave) {
    TCTE e;
    e.ID = id;
    e.CHAVE = chave;
    e.TransmitirRejeicao(EditMotivo->text());
}

void TFormRejeicaoCTE::ImprimirRejeicao() {
    TCTE e;
    // Prints the current row of BufDados, so the wanted row must be current before the call.
    e.ImprimirRejeicao(BufDados.FieldByName(QStringLiteral("XML")).AsBytes());
}

void TFormRejeicaoCTE::ExportarRejeicao(const QString& chave, const QByteArray& xml, const QString& pasta) {
    TCTE e;
    e.CHAVE = chave;
    e.ExportarRejeicao(xml, pasta);
}

void TFormRejeicaoCTE::ExcluirRejeicao(int id) {
    TCTE e;
    e.ID = id;
    e.ExcluirRejeicao();
}

bool TFormRejeicaoCTE::Registrada(int cstat) const {
    return TCTE::RejeicaoRegistrada(cstat);
}
