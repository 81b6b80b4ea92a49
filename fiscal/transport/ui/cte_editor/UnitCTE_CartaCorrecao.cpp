/*
 * Connects a shared window for correction letters to the CT-e. The overrides gather the typed
 * fields or the current row of BufDados and pass them to a function in the static Operacoes table,
 * where a TCTE gets the fields it needs and does the work. The overrides never use the engine
 * directly, so replacing an entry of the table changes what that action does. Disponivel hands the
 * same entries to PortaAberta to answer whether an action can be used.
 */
#include "fiscal/transport/ui/cte_editor/UnitCTE_CartaCorrecao.h"

#include "fiscal/comum/ui/CamposJanela.h"
#include "fiscal/transport/libCTE.h"

#include <QLineEdit>

// Each operation runs on a fresh engine.
TOperacoesCartaCorrecaoCTe TFormCTE_CartaCorrecao::Operacoes = [] {
    TOperacoesCartaCorrecaoCTe o;
    o.Listar = [](int idCte, TMemDataset& dados) {
        TCTE e;
        e.ID_CTE = idCte;
        e.ListarCartasCorrecao(dados);
    };
    // Captured by value below: the stored functions outlive this local, so a reference to it would
    // dangle.
    auto preencher = [](TCTE& e, const TCartaCorrecaoCTe& c) {
        e.GRUPO = c.grupo;
        e.CAMPO = c.campo;
        e.VALOR = c.valor;
        e.NRO_ITEM = c.nroItem;
    };
    o.Inserir = [preencher](int idCte, const TCartaCorrecaoCTe& c) {
        TCTE e;
        e.ID_CTE = idCte;
        preencher(e, c);
        e.InserirCartaCorrecao();
        // The insert leaves the new letter's id in the object, and GravarCarta passes it on to the
        // window.
        return e.ID_CartaCorrecao;
    };
    o.Alterar = [preencher](int id, const TCartaCorrecaoCTe& c) {
        TCTE e;
        // An existing letter is addressed by its own id alone; the CT-e's id is set only for
        // listing and inserting.
        e.ID_CartaCorrecao = id;
        preencher(e, c);
        e.AlterarCartaCorrecao();
    };
    o.Transmitir = [](int id) {
        TCTE e;
        e.ID_CartaCorrecao = id;
        e.TransmitirCartaCorrecao();
    };
    o.Excluir = [](int id) {
        TCTE e;
        e.ID_CartaCorrecao = id;
        e.ExcluirCartaCorrecao();
    };
    o.EnviarEmail = [](int id) {
        TCTE e;
        e.ID_CartaCorrecao = id;
        e.EnviarEmailCartaCorrecao();
    };
    o.Imprimir = [](const QByteArray& xml) { TCTE().ImprimirCartaCorrecao(xml); };
    o.Exportar = [](const QString& chave, int sequencia, const QByteArray& xml, const QString& pasta) {
        TCTE e;
        e.CHAVE = chave;
        e.SEQUENCIA = sequencia;
        e.ExportarCartaCorrecao(xml, pasta);
    };
    return o;
}();

TFormCTE_CartaCorrecao::TFormCTE_CartaCorrecao(QWidget* parent)
    : TJanelaCartaCorrecao({.altura = 540, .alturaGrade = 300, .yStatus = 370, .yBotoes = 400}, parent) {
    setObjectName(QStringLiteral("FormCTE_CartaCorrecao"));
    using janelas::Edit;
    EditGrupo = Edit(this, QStringLiteral("Grupo"), QStringLiteral("EditGrupo"), 8, 314, 200);
    EditCampo = Edit(this, QStringLiteral("Campo"), QStringLiteral("EditCampo"), 214, 314, 200);
    EditValor = Edit(this, QStringLiteral("Valor"), QStringLiteral("EditValor"), 420, 314, 372);
    EditNroItem = Edit(this, QStringLiteral("Num Item"), QStringLiteral("EditNroItem"), 798, 314, 94);
    Montar({EditGrupo, EditCampo, EditValor, EditNroItem});
    LimitarPelaTabela(QStringLiteral("CTE_CARTA_CORRECAO"), {EditGrupo, EditCampo, EditValor});
    VincularCampo(EditValor, TCampo::Texto);
    VincularCampo(EditNroItem, TCampo::Numero);
    janelas::SomenteDigitos(EditNroItem);
    campos().Ligar(this);
    setWindowTitle(LegendaLoja(QStringLiteral("Cartas de Correção do CTE")));
    btnCancelarClick();
}

QList<TColunaGrade> TFormCTE_CartaCorrecao::Colunas() const {
    // The last figure of each column is its share of the width, and together they make 1.00 (0.18
    // + 0.08 + 0.44 + 0.10 + 0.20). Widening one column means narrowing another.
    return {{"DATA_HORA", "Data/Hora", 0.18},
            {"SEQUENCIA", "Seq CCE", 0.08},
            {"CHAVE", "Chave NF", 0.44},
            {"CSTAT", "Status", 0.10},
            {"NPROT", "Protocolo", 0.20}};
}

bool TFormCTE_CartaCorrecao::Disponivel(TAcaoCarta acao) const {
    const auto& o = Operacoes;
    // The arguments follow PortaAberta's own order, which differs from the order in which the
    // table is filled above.
    return janelas::PortaAberta(acao, o.Listar, o.Inserir, o.Alterar, o.Transmitir, o.Imprimir, o.Exportar,
                                o.EnviarEmail, o.Excluir);
}

void TFormCTE_CartaCorrecao::ListarCartas(int) {
    // The parameter is ignored: the list always covers the letters of ID_CTE.
    Operacoes.Listar(ID_CTE, BufDados);
}

void TFormCTE_CartaCorrecao::PreencherCampos() {
    campos().Preencher(BufDados);
}

bool TFormCTE_CartaCorrecao::CamposValidos() {
    return campos().Validos();
}

int TFormCTE_CartaCorrecao::GravarCarta(bool nova, int id) {
    TCartaCorrecaoCTe c;
    c.grupo = EditGrupo->text().trimmed();
    c.campo = EditCampo->text().trimmed();
    c.valor = EditValor->text().trimmed();
    // An empty or unreadable item number becomes 0.
    c.nroItem = EditNroItem->text().trimmed().toInt();
    if (nova)
        return Operacoes.Inserir(ID_CTE, c);
    Operacoes.Alterar(id, c);
    // An alteration keeps its row, so the id received is returned; a new letter returns the one
    // given by the insert. Either way the caller learns which letter was written.
    return id;
}

void TFormCTE_CartaCorrecao::TransmitirCarta(int id) {
    Operacoes.Transmitir(id);
}

void TFormCTE_CartaCorrecao::ImprimirCarta() {
    // Takes the XML from the current row, whereas ExportarCarta receives it from its caller.
    Operacoes.Imprimir(BufDados.FieldByName(QStringLiteral("XML")).AsBytes());
}

void TFormCTE_CartaCorrecao::ExportarCarta(const QString& chave, int sequencia, const QByteArray& xml,
                                           const QString& pasta) {
    Operacoes.Exportar(chave, sequencia, xml, pasta);
}

void TFormCTE_CartaCorrecao::EnviarEmailCarta(int id) {
    Operacoes.EnviarEmail(id);
}

void TFormCTE_CartaCorrecao::ExcluirCarta(int id) {
    Operacoes.Excluir(id);
}
