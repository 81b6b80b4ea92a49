#include "app/usuarios/ui/UnitReportAcoes.h"

using namespace relatorio;

namespace {

Rotulo* rotulo(Banda* b, const QString& texto, double x, double y, double w) {
    auto* r = b->adicionar<Rotulo>();
    r->setTexto(texto);
    r->setGeometria(x, y, w, 16);
    QFont f = r->fonte();
    f.setBold(true);
    r->setFonte(f);
    return r;
}

// A value takes the lines it needs; its band grows with the longest.
CampoDados* campo(Banda* b, const QString& nome, double x, double y, double w) {
    auto* c = b->adicionar<CampoDados>(nome);
    c->setCampo(nome);
    c->setGeometria(x, y, w, 16);
    c->setQuebraAutomatica(true);
    c->setCresce(true);
    return c;
}

} // namespace

TFormReportAcoes::TFormReportAcoes(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormReportAcoes"));
    Buf.DefinirCampos(QStringList{QStringLiteral("DATA"), QStringLiteral("HORA"), QStringLiteral("TABELA"),
                                  QStringLiteral("CAMPO"), QStringLiteral("NOME"),
                                  QStringLiteral("IDENTIFICACAO"), QStringLiteral("VAL_ANTIGO"),
                                  QStringLiteral("VAL_NOVO")});

    RLReportAcoes.setTitulo(QStringLiteral("Relatório de Ações"));
    RLReportAcoes.documento().titulo = QStringLiteral("Relatório de Ações");
    RLReportAcoes.setFonteDados(&m_fonte);
    QFont fonte(QStringLiteral("Arial"));
    fonte.setPointSize(8);
    RLReportAcoes.setFonte(fonte);
    const double w = RLReportAcoes.larguraUtil();

    Banda* titulo = RLReportAcoes.adicionarBanda(TipoBanda::Titulo, 34, QStringLiteral("RLBandTitulo"));
    auto* texto = titulo->adicionar<Rotulo>(QStringLiteral("RLLabelTitulo"));
    texto->setTexto(QStringLiteral("Relatório de Ações"));
    texto->setGeometria(0, 4, w, 24);
    texto->setAlinhamentoTexto(AlinhamentoTexto::Centro);
    QFont grande = fonte;
    grande.setPointSize(14);
    grande.setBold(true);
    texto->setFonte(grande);
    titulo->bordas().fundo = true;

    // Two bands a row: the date, time, table, field and user, then the three values under their captions,
    // so that a long table or field name pushes the values down instead of printing over them.
    Banda* det = RLReportAcoes.adicionarBanda(TipoBanda::Detalhe, 20, QStringLiteral("RLBandDetalhe"));
    Banda* valores = RLReportAcoes.adicionarBanda(TipoBanda::Detalhe, 38, QStringLiteral("RLBandValores"));
    valores->bordas().fundo = true;
    const double c = w / 5;
    rotulo(det, QStringLiteral("Data:"), 0, 2, 34);
    campo(det, QStringLiteral("DATA"), 34, 2, c - 38);
    rotulo(det, QStringLiteral("Hora:"), c, 2, 34);
    campo(det, QStringLiteral("HORA"), c + 34, 2, c - 38);
    rotulo(det, QStringLiteral("Tabela:"), 2 * c, 2, 44);
    campo(det, QStringLiteral("TABELA"), 2 * c + 44, 2, c - 48);
    rotulo(det, QStringLiteral("Campo:"), 3 * c, 2, 44);
    campo(det, QStringLiteral("CAMPO"), 3 * c + 44, 2, c - 48);
    rotulo(det, QStringLiteral("Usuário"), 4 * c, 2, 48);
    campo(det, QStringLiteral("NOME"), 4 * c + 48, 2, c - 48);
    const double m = w / 3;
    rotulo(valores, QStringLiteral("Identificação:"), 0, 0, m - 4);
    rotulo(valores, QStringLiteral("Valor Antigo:"), m, 0, m - 4);
    rotulo(valores, QStringLiteral("Valor Novo:"), 2 * m, 0, m - 4);
    campo(valores, QStringLiteral("IDENTIFICACAO"), 0, 18, m - 4);
    campo(valores, QStringLiteral("VAL_ANTIGO"), m, 18, m - 4);
    campo(valores, QStringLiteral("VAL_NOVO"), 2 * m, 18, m - 4);
    for (Banda* b : {det, valores})
        b->antesImprimir = [](Banda& banda, bool&) { kdrel::AlternarCor(banda); };

    Banda* rodape = RLReportAcoes.adicionarBanda(TipoBanda::RodapePagina, 20, QStringLiteral("RLBandRodape"));
    auto* folha = rodape->adicionar<InfoSistema>(QStringLiteral("RLSystemInfoFolha"));
    folha->setTipo(TipoInfoSistema::PaginaDeTotal);
    folha->setTexto(QStringLiteral("fl. "));
    folha->setGeometria(w - 120, 2, 120, 16);
    folha->setAlinhamentoTexto(AlinhamentoTexto::Direita);
}
