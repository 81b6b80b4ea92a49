#include "fiscal/nfe_editor/ui/UnitRejeicaoNF.h"

#include "fiscal/nfe/libFiscal.h"

// Each operation runs on a fresh engine; the rejection is an NF-e event (model 55).
TOperacoesRejeicao TFormRejeicaoNF::Operacoes = [] {
    TOperacoesRejeicao o;
    o.Listar = [](TMemDataset& dados) {
        TFiscal f;
        f.ListarRejeicoes(dados);
    };
    o.Inserir = [](const QString& chave) {
        TFiscal f;
        f.CHAVE = chave;
        f.InserirRejeicao();
        return f.ID;
    };
    o.Rejeitar = [](const QString& chave) {
        TFiscal f;
        f.CHAVE = chave;
        f.Modelo = 55;
        f.RejeitarNFEntrada();
    };
    o.Imprimir = [](int id) {
        TFiscal f;
        f.ID = id;
        f.ImprimirRejeicao(f.XMLRejeicao());
    };
    o.Excluir = [](int id) {
        TFiscal f;
        f.ID = id;
        f.ExcluirRejeicao();
    };
    o.Exportar = [](const QString& chave, const QByteArray& xml, const QString& pasta) {
        TFiscal f;
        f.CHAVE = chave;
        f.ExportarRejeicao(xml, pasta);
    };
    return o;
}();

TFormRejeicaoNF::TFormRejeicaoNF(QWidget* parent) : TJanelaRejeicao(parent) {
    setObjectName(QStringLiteral("FormRejeicaoNF"));
    Montar({.altura = 500, .yGrade = 64, .yStatus = 410, .yBotoes = 440});
    setWindowTitle(LegendaLoja(QStringLiteral("Rejeição de NF de Terceiros")));
}

bool TFormRejeicaoNF::Disponivel(TAcaoRejeicao acao) const {
    const auto& o = Operacoes;
    return janelas::PortaAberta(acao, o.Listar, o.Inserir, o.Rejeitar, o.Imprimir, o.Exportar, o.Excluir);
}

bool TFormRejeicaoNF::Registrada(int cstat) const {
    return TFiscal::RejeicaoRegistrada(cstat);
}
