/*
 * Fits the NF-e correction letter into the shared letter window, TJanelaCartaCorrecao, by
 * overriding its steps. Each step that touches stored letters goes through a function in the
 * static table Operacoes, so the window's methods never use TFiscal themselves and the table can
 * be replaced as a whole. Reading goes from Listar into BufDados and from its current row into
 * EditTexto; saving goes back through GravarCarta.
 */
#include "fiscal/nfe_editor/ui/UnitNF_CartaCorrecao.h"

#include "app/base/KdBase.h"
#include "fiscal/nfe/libFiscal.h"

#include <QGroupBox>
#include <QLineEdit>

// Each operation runs on a fresh engine; the letters are NF-e events (model 55).
TOperacoesCartaCorrecao TFormNF_CartaCorrecao::Operacoes = [] {
    TOperacoesCartaCorrecao o;
    o.Listar = [](int idNF, TMemDataset& dados) {
        TFiscal f;
        f.ID_NF = idNF;
        f.ListarCartasCorrecao(dados);
    };
    // Returns the id that the insert leaves in the engine, so the window can find the new letter
    // again.
    o.Inserir = [](int idNF, const QString& texto) {
        TFiscal f;
        f.ID_NF = idNF;
        f.XCORRECAO = texto;
        f.InserirCartaCorrecao();
        return f.ID;
    };
    o.Alterar = [](int id, const QString& texto) {
        TFiscal f;
        f.ID = id;
        f.XCORRECAO = texto;
        f.AlterarCartaCorrecao();
    };
    // The engine object is new and knows nothing of the letter, so the key, the sequence and the
    // text are handed over along with the id.
    o.Enviar = [](int id, const QString& chave, int sequencia, const QString& texto) {
        TFiscal f;
        f.ID = id;
        f.CHAVE = chave;
        f.NSEQ_EVENTO = sequencia;
        f.XCORRECAO = texto;
        f.Modelo = 55;
        f.EnviarCartaCorrecao();
    };
    o.Imprimir = [](int id) {
        TFiscal f;
        f.ID = id;
        // One object does both steps: it gets the XML for its ID and then prints from it.
        f.ImprimirCartaCorrecao(f.XMLCartaCorrecao());
    };
    o.EnviarEmail = [](int id) {
        TFiscal f;
        f.ID = id;
        f.Modelo = 55;
        f.EnviarEmailCartaCorrecao();
    };
    o.Excluir = [](int id) {
        TFiscal f;
        f.ID = id;
        f.ExcluirCartaCorrecao();
    };
    // Takes no id: the export works from the XML handed in, with the key and the sequence to
    // identify it.
    o.Exportar = [](const QString& chave, int sequencia, const QByteArray& xml, const QString& pasta) {
        TFiscal f;
        f.CHAVE = chave;
        f.NSEQ_EVENTO = sequencia;
        f.ExportarCartaCorrecao(xml, pasta);
    };
    return o;
}();

TFormNF_CartaCorrecao::TFormNF_CartaCorrecao(QWidget* parent)
    : TJanelaCartaCorrecao({.altura = 520, .alturaGrade = 300, .yStatus = 376, .yBotoes = 402}, parent) {
    setObjectName(QStringLiteral("FormNF_CartaCorrecao"));
    auto* texto =
        new QGroupBox(QStringLiteral("Texto da Correção - Separ linhas com \";\" (ponto e vírgula)"), this);
    texto->setGeometry(8, 314, 884, 56);
    EditTexto = new QLineEdit(texto);
    EditTexto->setObjectName(QStringLiteral("EditTexto"));
    EditTexto->setGeometry(8, 22, 868, 26);
    LimitarPelaColuna(EditTexto, QStringLiteral("NF_CARTA_CORRECAO"), QStringLiteral("XCORRECAO"));
    // EditTexto must exist by now, as Montar receives it as the letter's input field. The cancel
    // handler runs last, once the window is complete.
    Montar({EditTexto});
    VincularCampo(EditTexto, TCampo::Texto);
    setWindowTitle(LegendaLoja(QStringLiteral("Carta de Correção Eletrônica")));
    btnCancelarClick();
}

// The widths are fractions that add up to 1, so widening one column means narrowing another.
QList<TColunaGrade> TFormNF_CartaCorrecao::Colunas() const {
    return {{"DATA_HORA", "Data/Hora", 0.16}, {"SERIE", "Série NF", 0.07}, {"NNF", "Número NF", 0.10},
            {"SEQUENCIA", "Seq CCE", 0.07},   {"CHAVE", "Chave NF", 0.38}, {"CSTAT", "Status", 0.07},
            {"NPROT", "Protocolo", 0.15}};
}

// Imprimir, EnviarEmail and Excluir have the same type, so swapping them in this list would still
// compile but test the wrong function. The check matters because calling an empty std::function
// throws.
bool TFormNF_CartaCorrecao::Disponivel(TAcaoCarta acao) const {
    const auto& o = Operacoes;
    return janelas::PortaAberta(acao, o.Listar, o.Inserir, o.Alterar, o.Enviar, o.Imprimir, o.Exportar,
                                o.EnviarEmail, o.Excluir);
}

void TFormNF_CartaCorrecao::ListarCartas(int) {
    Operacoes.Listar(ID_NF, BufDados);
}

void TFormNF_CartaCorrecao::PreencherCampos() {
    EditTexto->setText(BufDados.FieldByName(QStringLiteral("XCORRECAO")).AsString());
}

// Returns the id of the letter written: the new one after an insert, the given one after an edit.
// Blanks around the text are not stored.
int TFormNF_CartaCorrecao::GravarCarta(bool nova, int id) {
    const QString texto = EditTexto->text().trimmed();
    if (nova)
        return Operacoes.Inserir(ID_NF, texto);
    Operacoes.Alterar(id, texto);
    return id;
}

// Sends what the current row of BufDados holds, not what EditTexto shows, so the buffer must stand
// on the letter with this id. The lambda captures local variables by reference and so has to
// finish before this method returns.
void TFormNF_CartaCorrecao::TransmitirCarta(int id) {
    const QString chave = BufDados.FieldByName(QStringLiteral("CHAVE")).AsString();
    const int sequencia = BufDados.FieldByName(QStringLiteral("SEQUENCIA")).AsInteger();
    const QString texto = BufDados.FieldByName(QStringLiteral("XCORRECAO")).AsString();
    Ocupado(QStringLiteral("Status: Transmitindo..."),
            [&] { Operacoes.Enviar(id, chave, sequencia, texto); });
}

void TFormNF_CartaCorrecao::ImprimirCarta() {
    Operacoes.Imprimir(IdAtual());
}

void TFormNF_CartaCorrecao::ExportarCarta(const QString& chave, int sequencia, const QByteArray& xml,
                                          const QString& pasta) {
    Operacoes.Exportar(chave, sequencia, xml, pasta);
}

void TFormNF_CartaCorrecao::EnviarEmailCarta(int id) {
    Operacoes.EnviarEmail(id);
}

void TFormNF_CartaCorrecao::ExcluirCarta(int id) {
    Operacoes.Excluir(id);
}

void TFormNF_CartaCorrecao::RecusarRegistrada() {
    TKdBase::MostrarAviso(QStringLiteral("Carta já enviada!"));
}
