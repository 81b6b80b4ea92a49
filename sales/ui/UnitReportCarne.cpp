#include "sales/ui/UnitReportCarne.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "sales/RegrasCaixa.h"
#include "sales/vendas/libVendas.h"

using namespace relatorio;

namespace {

const QStringList kCampos = {QStringLiteral("LOJA"),    QStringLiteral("MENSAGEM"),
                             QStringLiteral("CLIENTE"), QStringLiteral("VENDA"),
                             QStringLiteral("PARCELA"), QStringLiteral("VENCIMENTO"),
                             QStringLiteral("VALOR"),   QStringLiteral("EMISSAO")};

void slip(Banda* b, double x, double w, const QString& titulo, const QFont& fonte) {
    auto* moldura = b->adicionar<Desenho>();
    moldura->setGeometria(x, 2, w, 134);
    QFont negrito = fonte;
    negrito.setBold(true);
    auto rotulo = [&](const QString& t, double y, bool forte = false) {
        auto* r = b->adicionar<Rotulo>();
        r->setTexto(t);
        r->setGeometria(x + 4, y, w - 8, 14);
        if (forte)
            r->setFonte(negrito);
    };
    auto campo = [&](const QString& nome, const QString& prefixo, double y, bool forte = false) {
        auto* c = b->adicionar<CampoDados>();
        c->setCampo(nome);
        c->setPrefixo(prefixo);
        c->setGeometria(x + 4, y, w - 8, 14);
        if (forte)
            c->setFonte(negrito);
    };
    rotulo(titulo, 4, true);
    campo(QStringLiteral("LOJA"), QString(), 18, true);
    campo(QStringLiteral("CLIENTE"), QStringLiteral("Cliente: "), 34);
    campo(QStringLiteral("VENDA"), QStringLiteral("Venda nº "), 48);
    campo(QStringLiteral("EMISSAO"), QStringLiteral("Emissão: "), 62);
    campo(QStringLiteral("PARCELA"), QStringLiteral("Parcela: "), 76, true);
    campo(QStringLiteral("VENCIMENTO"), QStringLiteral("Vencimento: "), 90, true);
    campo(QStringLiteral("VALOR"), QStringLiteral("Valor: R$ "), 104, true);
    campo(QStringLiteral("MENSAGEM"), QString(), 118);
}

} // namespace

TFormReportCarne::TFormReportCarne(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormReportCarne"));
    Buf.DefinirCampos(kCampos);
    RLReportCarne.setTitulo(QStringLiteral("Carnê"));
    RLReportCarne.documento().titulo = QStringLiteral("Carnê");
    RLReportCarne.setFonteDados(&m_fonte);
    QFont fonte(QStringLiteral("Arial"));
    fonte.setPointSize(8);
    RLReportCarne.setFonte(fonte);
    const double w = RLReportCarne.larguraUtil();
    Banda* det = RLReportCarne.adicionarBanda(TipoBanda::Detalhe, 146, QStringLiteral("RLBandCarne"));
    slip(det, 0, w * 0.35 - 6, QStringLiteral("Canhoto - via da loja"), fonte);
    slip(det, w * 0.35 + 6, w * 0.65 - 6, QStringLiteral("Carnê de pagamento - via do cliente"), fonte);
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
        Buf.AppendTexto({loja, mensagem,
                         f("ID_CLIENTE").AsString() + QStringLiteral(" - ") + f("NOME_CLIENTE").AsString(),
                         f("ID_VENDA").AsString(), f("DESCR").AsString(), dataTexto(f("VENCIMENTO")),
                         caixa::Dinheiro(f("VALOR").AsCurrency()), dataTexto(f("DATA"))});
    }
    Buf.First();
}

void TFormReportCarne::Instalar() {
    TVenda::MostrarCarne = [](TMemDataset& carne) {
        TFormReportCarne f;
        f.Carregar(carne);
        f.RLReportCarne.visualizar(nullptr);
    };
}
