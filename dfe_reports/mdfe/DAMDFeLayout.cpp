#include "dfe_reports/mdfe/DAMDFeLayout.h"

#include "dfe_reports/transporte/TransporteRL.h"
#include "platform/report/Formatacao.h"
#include "platform/report/MedidorTexto.h"

#include <QRegularExpression>

#include <cmath>

namespace mdfe::damdfe {

using namespace relatorio;

QFont Fonte(double pontos, bool negrito) {
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    return f;
}

QFont FonteFixa(double pontos) {
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    f.setPointSizeF(pontos);
    return f;
}

relatorio::Rotulo* NovoRotulo(Banda* banda, const QString& nome, const QString& texto, double x, double y,
                              double largura, double altura, const QFont& fonte,
                              AlinhamentoTexto alinhamento) {
    relatorio::Rotulo* r = banda->adicionar<relatorio::Rotulo>(nome);
    r->setGeometria(x, y, largura, altura);
    r->setFonte(fonte);
    r->setTexto(texto);
    r->setAlinhamentoTexto(alinhamento);
    transporte::NaCelula(*r, false);
    return r;
}

relatorio::Memo* NovoMemo(Banda* banda, const QString& nome, double x, double y, double largura,
                          double altura, const QFont& fonte) {
    relatorio::Memo* m = banda->adicionar<relatorio::Memo>(nome);
    m->setGeometria(x, y, largura, altura);
    m->setFonte(fonte);
    transporte::NaCelula(*m);
    return m;
}

relatorio::Memo* Continuacao(relatorio::Relatorio& relatorio, const QString& banda, const QString& titulo,
                             double largura, const QFont& fonteTitulo, const QFont& fonteTexto) {
    Banda* b = relatorio.adicionarBanda(relatorio::TipoBanda::Resumo, 30, banda);
    b->bordas().todas(true);
    b->setPodeDividir(true);
    const double linha = std::ceil(relatorio::MedidorTexto::alturaLinha(fonteTitulo)) + 2;
    NovoRotulo(b, {}, titulo, 4, 2, largura - 8, linha, fonteTitulo);
    relatorio::Memo* m = NovoMemo(b, {}, 4, 2 + linha + 1, largura - 8, 10, fonteTexto);
    m->setReduzirFonte(false);
    m->setCresce(true);
    return m;
}

Desenho* Moldura(Banda* banda, double x, double y, double largura, double altura) {
    Desenho* d = banda->adicionar<Desenho>();
    d->setForma(FormaDesenho::Retangulo);
    d->setGeometria(x, y, largura, altura);
    return d;
}

relatorio::Rotulo* Caixa(Banda* banda, const QString& nome, const QString& legenda, double x, double y,
                         double largura, double altura, const QFont& fonteValor,
                         AlinhamentoTexto alinhamento) {
    Moldura(banda, x, y, largura, altura);
    NovoRotulo(banda, {}, legenda, x + 3, y + 1, largura - 6, 10, Fonte(6));
    relatorio::Rotulo* valor =
        NovoRotulo(banda, nome, {}, x + 3, y + 12, largura - 6, altura - 13, fonteValor, alinhamento);
    transporte::NaCelula(*valor);
    return valor;
}

QString FormatarPlaca(const QString& placa) {
    static const QRegularExpression antiga(QStringLiteral("^[A-Z]{3}[0-9]{4}$"));
    const QString p = placa.trimmed().toUpper();
    return antiga.match(p).hasMatch() ? p.left(3) + u'-' + p.mid(3) : placa;
}

QString FormatFloatBr(double valor, const QString& mascara) {
    return FormatarMascara(static_cast<long double>(valor), mascara);
}

QString FormatarDataHora(TDateTime data, const QString& formato) {
    return DataVazia(data) ? QString() : DateTimeToQDateTime(data).toString(formato);
}

QString FormatDateTimeBr(TDateTime data) {
    return FormatarDataHora(data, QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

QString LinhasDoMemo(const QString& texto) {
    QString t = texto;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    return t;
}

} // namespace mdfe::damdfe
