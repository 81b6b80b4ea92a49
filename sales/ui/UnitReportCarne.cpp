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

// One part of the coupon, framed as a box; the client's part also names the client and carries the
// booklet's message, wrapped on as many lines as it takes.
void slip(Banda* b, double x, double w, const QFont& fonte, bool doCliente) {
    auto* moldura = b->adicionar<Desenho>();
    moldura->setForma(FormaDesenho::Retangulo);
    moldura->setGeometria(x, 2, w, 148);
    QFont negrito = fonte;
    negrito.setBold(true);
    double y = 6;
    auto campo = [&](const QString& nome, const QString& prefixo, bool forte = false) {
        auto* c = b->adicionar<CampoDados>(QStringLiteral("RLDBText") + nome);
        c->setCampo(nome);
        c->setPrefixo(prefixo);
        c->setGeometria(x + 4, y, w - 8, 14);
        if (forte)
            c->setFonte(negrito);
        y += 14;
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
    if (doCliente) {
        auto* mensagem = campo(QStringLiteral("MENSAGEM"), QString());
        mensagem->setQuebraAutomatica(true);
        mensagem->setCresce(true);
        mensagem->setGeometria(x + 4, y, w - 8, 150 - y);
    }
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
    slip(det, 0, w * 0.35 - 6, fonte, false);
    slip(det, w * 0.35 + 6, w * 0.65 - 6, fonte, true);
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
