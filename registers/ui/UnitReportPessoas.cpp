#include "registers/ui/UnitReportPessoas.h"

#include "app/base/KdBase.h"
#include "platform/report/Banda.h"

using namespace relatorio;

std::function<void(Relatorio&, QWidget*)> VisualizarRelatorioPessoas = [](Relatorio& r, QWidget* pai) {
    r.visualizar(pai);
};

namespace {

QFont fonte(int pontos, bool negrito = false) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(pontos);
    f.setBold(negrito);
    return f;
}

Rotulo* rotulo(Banda* b, const QString& nome, const QString& texto, double x, double y, double w,
               int pontos = 9, bool negrito = false) {
    auto* r = b->adicionar<Rotulo>(nome);
    r->setTexto(texto);
    r->setGeometria(x, y, w, pontos + 8);
    r->setFonte(fonte(pontos, negrito));
    return r;
}

CampoDados* campo(Banda* b, const QString& nome, double x, double w) {
    auto* c = b->adicionar<CampoDados>(nome);
    c->setCampo(nome);
    c->setGeometria(x, 1, w, 16);
    return c;
}

// Title band, page footer "fl. n/t", and the common font.
double preparar(Relatorio& r, const QString& titulo) {
    r.setTitulo(titulo);
    r.documento().titulo = titulo;
    r.setFonte(fonte(9));
    return r.larguraUtil();
}

void rodape(Relatorio& r, double w) {
    Banda* rod = r.adicionarBanda(TipoBanda::RodapePagina, 20, QStringLiteral("RLBandRodape"));
    auto* folha = rod->adicionar<InfoSistema>(QStringLiteral("RLSystemInfoFolha"));
    folha->setTipo(TipoInfoSistema::PaginaDeTotal);
    folha->setTexto(QStringLiteral("fl. "));
    folha->setGeometria(w - 120, 2, 120, 16);
    folha->setAlinhamentoTexto(AlinhamentoTexto::Direita);
}

} // namespace

TFormReportLista::TFormReportLista(const QString& nomeRelatorio, QWidget* parent)
    : TKdPadrao(parent), Relatorio(nomeRelatorio) {
    Buf.DefinirCampos(QStringList{QStringLiteral("ID"), QStringLiteral("DOC"), QStringLiteral("RAZAO"),
                                  QStringLiteral("FANTASIA")});
    const double w = preparar(Relatorio, QStringLiteral("Relatório"));
    Relatorio.setFonteDados(&m_fonte);
    Banda* titulo = Relatorio.adicionarBanda(TipoBanda::Titulo, 34, QStringLiteral("RLBandTitulo"));
    RLLabelTitulo = rotulo(titulo, QStringLiteral("RLLabelTitulo"), QString(), 0, 4, w, 14, true);
    RLLabelTitulo->setAlinhamentoTexto(AlinhamentoTexto::Centro);
    Banda* cab = Relatorio.adicionarBanda(TipoBanda::CabecalhoColuna, 20, QStringLiteral("RLBandCabecalho"));
    rotulo(cab, QStringLiteral("RLLabelID"), QStringLiteral("Cod"), 0, 1, 50, 9, true);
    rotulo(cab, QStringLiteral("RLLabelDOC"), QStringLiteral("CNPJ / CPF"), 55, 1, 110, 9, true);
    RLLabelRAZAO = rotulo(cab, QStringLiteral("RLLabelRAZAO"), QString(), 170, 1, (w - 170) / 2, 9, true);
    rotulo(cab, QStringLiteral("RLLabelFANTASIA"), QStringLiteral("Fantasia / Apelido"), 170 + (w - 170) / 2,
           1, (w - 170) / 2, 9, true);
    Banda* det = Relatorio.adicionarBanda(TipoBanda::Detalhe, 18, QStringLiteral("RLBandDetalhe"));
    campo(det, QStringLiteral("ID"), 0, 50);
    // A document prints formatted as CNPJ or CPF; none stays empty.
    campo(det, QStringLiteral("DOC"), 55, 110)->antesImprimir = [](Controle&, QString& texto, bool&) {
        if (!texto.trimmed().isEmpty())
            texto = TKdBase::FormatarCNPJ_CPF(texto);
    };
    campo(det, QStringLiteral("RAZAO"), 170, (w - 170) / 2 - 4);
    campo(det, QStringLiteral("FANTASIA"), 170 + (w - 170) / 2, (w - 170) / 2);
    rodape(Relatorio, w);
}

TFormReportCliente::TFormReportCliente(QWidget* parent) : TKdPadrao(parent) {
    const double w = preparar(RLReportCliente, QStringLiteral("Cliente"));
    Banda* titulo = RLReportCliente.adicionarBanda(TipoBanda::Titulo, 34, QStringLiteral("RLBandTitulo"));
    auto* t = rotulo(titulo, QStringLiteral("RLLabelTitulo"), QStringLiteral("Dados do Cliente"), 0, 4, w, 14,
                     true);
    t->setAlinhamentoTexto(AlinhamentoTexto::Centro);

    // The client's labels (1 to 18) in two columns, then the shop's (19 to 31).
    Banda* dados = RLReportCliente.adicionarBanda(TipoBanda::Resumo, 10, QStringLiteral("RLBandCliente"));
    const double meia = w / 2;
    double y = 2;
    auto linha = [&](int n, double x, double largura) {
        m_rotulos[size_t(n - 1)] =
            rotulo(dados, QStringLiteral("RLLabel%1").arg(n), QString(), x, y, largura);
    };
    linha(1, 0, w);
    y += 18;
    for (int n = 2; n <= 18; n += 2) {
        linha(n, 0, meia - 4);
        linha(n + 1, meia, meia);
        y += 18;
    }
    RLMemo1 = dados->adicionar<Memo>(QStringLiteral("RLMemo1"));
    RLMemo1->setGeometria(0, y, w, 18);
    dados->setAltura(y + 22);
    RLMemo1->setFonte(fonte(9));
    RLMemo1->setQuebraAutomatica(true);
    RLMemo1->setCresce(true);

    Banda* loja = RLReportCliente.adicionarBanda(TipoBanda::Resumo, 10, QStringLiteral("RLBandEmitente"));
    y = 8;
    rotulo(loja, QStringLiteral("RLLabelEmitente"), QStringLiteral("Empresa"), 0, y, w, 11, true);
    y += 22;
    const int ordem[] = {19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 31, 30};
    for (size_t i = 0; i < std::size(ordem); i += 2) {
        m_rotulos[size_t(ordem[i] - 1)] =
            rotulo(loja, QStringLiteral("RLLabel%1").arg(ordem[i]), QString(), 0, y, meia - 4);
        if (i + 1 < std::size(ordem))
            m_rotulos[size_t(ordem[i + 1] - 1)] =
                rotulo(loja, QStringLiteral("RLLabel%1").arg(ordem[i + 1]), QString(), meia, y, meia);
        y += 18;
    }
    loja->setAltura(y + 4);
    rodape(RLReportCliente, w);
}

TFormReportAniversariantes::TFormReportAniversariantes(QWidget* parent) : TKdPadrao(parent) {
    Buf.DefinirCampos(
        QStringList{QStringLiteral("RAZAO"), QStringLiteral("NASCIMENTO"), QStringLiteral("IDADE")});
    const double w = preparar(Report, QStringLiteral("Aniversariantes"));
    Report.setFonteDados(&m_fonte);
    Banda* titulo = Report.adicionarBanda(TipoBanda::Titulo, 34, QStringLiteral("RLBandTitulo"));
    auto* t = rotulo(titulo, QStringLiteral("RLLabelTitulo"), QStringLiteral("    Aniversariantes    "), 0, 4,
                     w, 14, true);
    t->setAlinhamentoTexto(AlinhamentoTexto::Centro);
    Banda* cab = Report.adicionarBanda(TipoBanda::CabecalhoColuna, 20, QStringLiteral("RLBandCabecalho"));
    rotulo(cab, QStringLiteral("RLLabelClientes"), QStringLiteral("Clientes"), 0, 1, w - 200, 9, true);
    rotulo(cab, QStringLiteral("RLLabelData"), QStringLiteral("Data"), w - 190, 1, 100, 9, true);
    rotulo(cab, QStringLiteral("RLLabelIdade"), QStringLiteral("Idade"), w - 80, 1, 80, 9, true);
    Banda* det = Report.adicionarBanda(TipoBanda::Detalhe, 18, QStringLiteral("RLBandDetalhe"));
    campo(det, QStringLiteral("RAZAO"), 0, w - 200);
    campo(det, QStringLiteral("NASCIMENTO"), w - 190, 100);
    campo(det, QStringLiteral("IDADE"), w - 80, 80);
    rodape(Report, w);
}
