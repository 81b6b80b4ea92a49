#include "sales/ui/UnitReportCarne.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "sales/RegrasCaixa.h"
#include "sales/vendas/libVendas.h"

using namespace relatorio;

namespace {

const QStringList kCampos = {
    QStringLiteral("LOJA"),  QStringLiteral("MENSAGEM"), QStringLiteral("ID_CLIENTE"),
    QStringLiteral("VENDA"), QStringLiteral("PARCELA"),  QStringLiteral("VENCIMENTO"),
    QStringLiteral("VALOR"), QStringLiteral("EMISSAO"),  QStringLiteral("NOME_CLIENTE")};

// Room that prints nothing: a margin inside a part of the coupon or a gap between its parts.
void espaco(Painel* p, Alinhamento a, double tamanho) {
    auto* e = p->adicionar<Rotulo>();
    e->setAlinhamento(a);
    e->setGeometria(0, 0, tamanho, tamanho);
}

// One part of the coupon, framed as a box whose lines follow one another down: a value longer than the
// part's width (a shop's or a client's long name, the booklet's message) continues on the lines below and
// the box grows with it; both parts of a coupon take the height of the taller.
Painel* slip(Banda* b, const QString& nome, Alinhamento a, double w, const QFont& fonte, bool doCliente) {
    auto* parte = b->adicionar<Painel>(nome);
    parte->setAlinhamento(a);
    parte->setGeometria(0, 0, w, 148);
    parte->setCresce(true);
    parte->bordas().todas(true);
    espaco(parte, Alinhamento::Topo, 4);
    espaco(parte, Alinhamento::Esquerda, 4);
    espaco(parte, Alinhamento::Direita, 4);
    QFont negrito = fonte;
    negrito.setBold(true);
    auto campo = [&](const QString& nome, const QString& prefixo, bool forte = false) {
        auto* c = parte->adicionar<CampoDados>(QStringLiteral("RLDBText") + nome);
        c->setCampo(nome);
        c->setPrefixo(prefixo);
        c->setAlinhamento(Alinhamento::ClienteTopo);
        c->setGeometria(0, 0, w - 8, 14);
        c->setQuebraAutomatica(true);
        c->setCresce(true);
        if (forte)
            c->setFonte(negrito);
        return c;
    };
    campo(QStringLiteral("LOJA"), QStringLiteral("Estabelecimento: "), true);
    campo(QStringLiteral("ID_CLIENTE"), QStringLiteral("Cliente nº: "));
    if (doCliente)
        campo(QStringLiteral("NOME_CLIENTE"), QStringLiteral("Cliente: "));
    campo(QStringLiteral("VENDA"), QStringLiteral("Venda nº: "));
    campo(QStringLiteral("EMISSAO"), QStringLiteral("Emissão: "));
    campo(QStringLiteral("PARCELA"), QStringLiteral("Parcela: "), true);
    campo(QStringLiteral("VALOR"), QStringLiteral("Valor: R$ "), true);
    campo(QStringLiteral("VENCIMENTO"), QStringLiteral("Vencimento: "), true);
    if (doCliente)
        campo(QStringLiteral("MENSAGEM"), QString());
    return parte;
}

} // namespace

TFormReportCarne::TFormReportCarne(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormReportCarne"));
    Buf.DefinirCampos(kCampos);
    RLReportCarne.setTitulo(QStringLiteral("Carnê"));
    RLReportCarne.documento().titulo = QStringLiteral("Carnê");
    RLReportCarne.setFonteDados(&m_fonte);
    const QFont fonte = kdrel::Fonte(8);
    RLReportCarne.setFonte(fonte);
    const double w = RLReportCarne.larguraUtil();
    Banda* det = RLReportCarne.adicionarBanda(TipoBanda::Detalhe, 156, QStringLiteral("RLBandCarne"));
    // The shop's stub on the left, a gap, the client's part in the rest; the band keeps 2 above and 6 below.
    auto* acima = det->adicionar<Rotulo>();
    acima->setAlinhamento(Alinhamento::Topo);
    acima->setGeometria(0, 0, w, 2);
    auto* abaixo = det->adicionar<Rotulo>();
    abaixo->setAlinhamento(Alinhamento::Fundo);
    abaixo->setGeometria(0, 0, w, 6);
    slip(det, QStringLiteral("RLPanelEstabelecimento"), Alinhamento::Esquerda, w * 0.35 - 6, fonte, false);
    auto* vao = det->adicionar<Rotulo>();
    vao->setAlinhamento(Alinhamento::Esquerda);
    vao->setGeometria(0, 0, 12, 2);
    slip(det, QStringLiteral("RLPanelCliente"), Alinhamento::Cliente, w * 0.65 - 6, fonte, true);
    // A dashed line between one coupon and the next, where the sheet is cut.
    auto* corte = RLReportCarne.adicionarBanda(TipoBanda::Detalhe, 12, QStringLiteral("RLBandSeparador"))
                      ->adicionar<Desenho>(QStringLiteral("RLDrawSeparador"));
    corte->setGeometria(0, 0, w, 12);
    corte->setCaneta(1, Qt::DashLine);
}

void TFormReportCarne::Carregar(TMemDataset& carne) {
    Buf.Clear();
    const QString loja = Config ? Config->FantasiaEmissor() : QString();
    const QString mensagem = Config ? Config->MensagemCarne() : QString();
    for (carne.First(); !carne.Eof(); carne.Next()) {
        auto f = [&](const char* n) -> const TField& { return carne.FieldByName(QString::fromLatin1(n)); };
        auto dataTexto = [](const TField& c) {
            return c.IsNull() ? QString()
                              : DateToQDate(c.AsDateTime()).toString(QStringLiteral("dd/MM/yyyy"));
        };
        Buf.AppendTexto({loja, mensagem, f("ID_CLIENTE").AsString(), f("ID_VENDA").AsString(),
                         f("DESCR").AsString(), dataTexto(f("VENCIMENTO")),
                         caixa::Dinheiro(f("VALOR").AsCurrency()), dataTexto(f("DATA")),
                         f("NOME_CLIENTE").AsString()});
    }
    Buf.First();
}

void TFormReportCarne::Instalar() {
    TVenda::MostrarCarne = [](TMemDataset& carne) {
        TFormReportCarne f;
        f.Carregar(carne);
        kdrel::Visualizar(f.RLReportCarne, nullptr);
    };
}
