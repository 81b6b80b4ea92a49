/*
 * Supplies the steps in which the correction letters of a CT-e OS differ from the shared letter
 * window: the input boxes, the grid columns and the calls that list, store, send, print, export,
 * mail and delete. Each step builds a fresh TCTEOS, gives it just the keys that step uses and
 * makes one call on it. What lasts between steps is ID_CTEOS, the rows in BufDados and the text in
 * the boxes, so ID_CTEOS has to be set before letters are listed or stored.
 */
#include "fiscal/transport/ui/cteos/UnitCTEOS_CartaCorrecao.h"

#include "fiscal/comum/ui/CamposJanela.h"
#include "fiscal/transport/libCTEOS.h"

#include <QLineEdit>

TFormCTEOS_CartaCorrecao::TFormCTEOS_CartaCorrecao(QWidget* parent)
    : TJanelaCartaCorrecao({.altura = 520,
                            .alturaGrade = 280,
                            .yStatus = 404,
                            .yBotoes = 430,
                            .nomeNova = "btnNova",
                            .nomeEmail = "btnEnviarEmail"},
                           parent) {
    setObjectName(QStringLiteral("FormCTEOS_CartaCorrecao"));
    using janelas::Edit;
    // The four boxes have to exist before Montar and campos(), which take their pointers.
    EditGrupo = Edit(this, QStringLiteral("Grupo"), QStringLiteral("EditGrupo"), 8, 294, 200);
    EditGrupo->setToolTip(QStringLiteral("Tag do Grupo onde será a correção"));
    EditCampo = Edit(this, QStringLiteral("Campo"), QStringLiteral("EditCampo"), 214, 294, 200);
    EditCampo->setToolTip(QStringLiteral("Tag do Campo onde será a correção"));
    EditNroItem = Edit(this, QStringLiteral("Num Item"), QStringLiteral("EditNroItem"), 420, 294, 90);
    EditValor = Edit(this, QStringLiteral("Valor"), QStringLiteral("EditValor"), 8, 350, 884);
    EditValor->setToolTip(QStringLiteral("Valor correto do item que estava incorreto"));
    Montar({EditGrupo, EditCampo, EditValor, EditNroItem});
    // The item number is left out here and in the text binding below: it is a number, held to
    // digits instead.
    LimitarPelaTabela(QStringLiteral("CTEOS_CARTA_CORRECAO"), {EditGrupo, EditCampo, EditValor});
    for (QLineEdit* e : {EditGrupo, EditCampo, EditValor})
        VincularCampo(e, TCampo::Texto);
    janelas::SomenteDigitos(EditNroItem);
    campos().Ligar(this);
    setWindowTitle(LegendaLoja(QStringLiteral("Cartas de Correção do CTEOS")));
    btnCancelarClick();
}

// The widths are shares of the grid and add up to 1.
QList<TColunaGrade> TFormCTEOS_CartaCorrecao::Colunas() const {
    return {{"DATA_HORA", "Data/Hora", 0.20},
            {"SEQUENCIA", "Seq CCE", 0.10},
            {"CHAVE", "Chave NF", 0.40},
            {"CSTAT", "Status", 0.10},
            {"NPROT", "Protocolo", 0.20}};
}

void TFormCTEOS_CartaCorrecao::ListarCartas(int idManter) {
    TCTEOS e;
    e.ID = idManter;
    e.ID_CTEOS = ID_CTEOS;
    e.ListarCartasCorrecao(BufDados);
}

// An empty item number is stored as 0, since toInt gives 0 for it. The id is read back from the
// object, so a key set by the insert reaches the caller.
int TFormCTEOS_CartaCorrecao::GravarCarta(bool nova, int id) {
    TCTEOS e;
    e.ID_CTEOS = ID_CTEOS;
    e.ID_CartaCorrecao = id;
    e.GRUPO = EditGrupo->text().trimmed();
    e.CAMPO = EditCampo->text().trimmed();
    e.VALOR = EditValor->text().trimmed();
    e.NRO_ITEM = EditNroItem->text().trimmed().toInt();
    if (nova)
        e.InserirCartaCorrecao();
    else
        e.AlterarCartaCorrecao();
    return e.ID_CartaCorrecao;
}

void TFormCTEOS_CartaCorrecao::TransmitirCarta(int id) {
    TCTEOS e;
    e.ID_CTEOS = ID_CTEOS;
    e.ID_CartaCorrecao = id;
    e.TransmitirCartaCorrecao();
}

// Prints the row BufDados stands on, so that row must be the wanted letter.
void TFormCTEOS_CartaCorrecao::ImprimirCarta() {
    TCTEOS e;
    e.ImprimirCartaCorrecao(BufDados.FieldByName(QStringLiteral("XML")).AsBytes());
}

void TFormCTEOS_CartaCorrecao::ExportarCarta(const QString& chave, int sequencia, const QByteArray& xml,
                                             const QString& pasta) {
    TCTEOS e;
    e.CHAVE = chave;
    e.SEQUENCIA = sequencia;
    e.ExportarCartaCorrecao(xml, pasta);
}

void TFormCTEOS_CartaCorrecao::EnviarEmailCarta(int id) {
    TCTEOS e;
    e.ID_CTEOS = ID_CTEOS;
    e.ID_CartaCorrecao = id;
    e.EnviarEmailCartaCorrecao();
}

void TFormCTEOS_CartaCorrecao::ExcluirCarta(int id) {
    TCTEOS e;
    e.ID_CartaCorrecao = id;
    e.ExcluirCartaCorrecao();
}
