/*
 * Turns report controls into the drawing elements of a page. prepararImpressao first fixes the
 * text and whether the control prints, letting an event change both; the measuring methods and
 * DisporControles then work from that state to size and place the controls. gerar appends the
 * elements to a shared list, in which later ones lie over earlier ones, and concluirImpressao
 * fires the closing event. Panels repeat the same steps for their children, so measuring or
 * drawing before preparing would use the text of an earlier print.
 */
#include "platform/report/Controles.h"

#include "platform/core/Relogio.h"
#include "platform/report/Banda.h"
#include "platform/report/Formatacao.h"
#include "platform/report/MedidorTexto.h"
#include "platform/report/Relatorio.h"
#include "platform/report/Secao.h"

#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QImageReader>
#include <QTextDocument>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace relatorio {

namespace {

// Rounds to whole degrees and brings the angle into 0..359 first, so -90 becomes 270 and 450
// becomes 90, both upright; 45 and 180 are not.
bool Vertical(double angulo) {
    const int a = (int(std::lround(angulo)) % 360 + 360) % 360;
    return a == 90 || a == 270;
}

Qt::Alignment AlinhamentoQt(AlinhamentoTexto a) {
    switch (a) {
    case AlinhamentoTexto::Centro:
        return Qt::AlignHCenter;
    case AlinhamentoTexto::Direita:
        return Qt::AlignRight;
    case AlinhamentoTexto::Esquerda:
    // Justified counts as left here: lines that are stretched go through JustificarLinha, and the
    // rest, such as the last line of a paragraph, start at the left edge.
    case AlinhamentoTexto::Justificado:
        break;
    }
    return Qt::AlignLeft;
}

// Words of a line placed one by one so that the line fills the width.
void JustificarLinha(const QString& linha, const QFont& f, const QRectF& ret, const QColor& cor,
                     std::vector<Elemento>& saida) {
    const QStringList palavras = linha.split(u' ', Qt::SkipEmptyParts);
    double ocupado = 0;
    for (const QString& p : palavras)
        ocupado += MedidorTexto::largura(p, f);
    // The free width is shared among the gaps: three words of 50 in a width of 200 leave 50, so
    // each gap is 25 and the words start at 0, 75 and 150. A single word has no gap and stays at
    // the left.
    const double espaco = palavras.size() > 1 ? (ret.width() - ocupado) / (palavras.size() - 1) : 0;
    double x = ret.left();
    for (const QString& p : palavras) {
        const double w = MedidorTexto::largura(p, f);
        Elemento e;
        e.tipo = Elemento::Tipo::Texto;
        // The extra 1 widens only this element's box; the next word still starts from the measured
        // width.
        e.ret = QRectF(x, ret.top(), w + 1, ret.height());
        e.texto = p;
        e.fonte = f;
        e.cor = cor;
        e.alinhamento = Qt::AlignLeft | Qt::AlignVCenter;
        saida.push_back(std::move(e));
        x += w + espaco;
    }
}

// A QFont holds its size either in points or in pixels, and the other reads as -1, so the one in
// use is scaled. Pixel sizes are whole and must stay above zero: 12 by 0.02 would round to 0 and
// becomes 1.
void EscalarFonte(QFont& f, double fator) {
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * fator);
    else if (f.pixelSize() > 0)
        f.setPixelSize(qMax(1, int(std::lround(f.pixelSize() * fator))));
}

} // namespace

// ---------------------------------------------------------------- ListaControles

Controle* ListaControles::procurar(const QString& nome) const {
    // Searches depth first in list order and ignores case; with repeated names the first one found
    // wins, and a panel is tested before its own children.
    for (const auto& c : m_itens) {
        if (c->nome().compare(nome, Qt::CaseInsensitive) == 0)
            return c.get();
        if (auto* painel = dynamic_cast<Painel*>(c.get()))
            if (Controle* achado = painel->controle(nome))
                return achado;
    }
    return nullptr;
}

// ---------------------------------------------------------------- Controle

Controle::Controle(const QString& nome) : m_nome(nome) {}
Controle::~Controle() = default;

// The nearest font wins: the control's own, then its panel's, then its band's. A panel resolves
// its font the same way, so nested panels pass it down; Arial 10 serves a control that has neither
// panel nor band.
QFont Controle::fonte() const {
    if (m_fontePropria)
        return m_fonte;
    if (m_pai)
        return m_pai->fonte();
    if (m_banda)
        return m_banda->fonte();
    QFont padrao(QStringLiteral("Arial"));
    padrao.setPointSizeF(10);
    return padrao;
}

Secao* Controle::secao() const {
    return m_banda ? m_banda->secao() : nullptr;
}

// The handler receives the text and the flag by reference, so its changes hold for this print and
// leave the control's own settings alone. A hidden control fires no event. With comEventos false
// the base text is used as it is.
void Controle::prepararImpressao(bool comEventos) {
    m_textoImpressao = textoBase();
    m_imprimindo = m_visivel;
    if (comEventos && m_imprimindo && antesImprimir)
        antesImprimir(*this, m_textoImpressao, m_imprimindo);
    // Tested again because the handler may have hidden the control itself, which outweighs the
    // flag it returned.
    if (!m_visivel)
        m_imprimindo = false;
}

double Controle::alturaNecessaria(double) const {
    return altura();
}

// The order is the stacking order: background below, content over it, borders last so that the
// content does not cover them. A fully transparent background adds no element.
void Controle::gerar(const QRectF& ret, std::vector<Elemento>& saida) const {
    if (m_corFundo.isValid() && m_corFundo.alpha() > 0) {
        Elemento fundo;
        fundo.tipo = Elemento::Tipo::Retangulo;
        fundo.ret = ret;
        fundo.pincel = QBrush(m_corFundo);
        saida.push_back(std::move(fundo));
    }
    gerarConteudo(ret, saida);
    gerarFundoEBordas(ret, saida);
}

void Controle::gerarFundoEBordas(const QRectF& ret, std::vector<Elemento>& saida) const {
    if (!m_bordas.alguma())
        return;
    QPen caneta(m_bordas.cor, m_bordas.largura, m_bordas.estilo, Qt::SquareCap);
    auto linha = [&](QPointF a, QPointF b) {
        Elemento e;
        e.tipo = Elemento::Tipo::Linha;
        e.linha = QLineF(a, b);
        e.ret = QRectF(a, b).normalized();
        e.caneta = caneta;
        saida.push_back(std::move(e));
    };
    // Lines are moved in by half their width so that the stroke stays inside the box: with width
    // 2, a 100 by 20 box has its top line from (1,1) to (99,1). The square caps add the missing
    // half width at both ends and so close the corners.
    const double m = m_bordas.largura / 2.0;
    const QRectF r = ret.adjusted(m, m, -m, -m);
    if (m_bordas.topo)
        linha(r.topLeft(), r.topRight());
    if (m_bordas.fundo)
        linha(r.bottomLeft(), r.bottomRight());
    if (m_bordas.esquerda)
        linha(r.topLeft(), r.bottomLeft());
    if (m_bordas.direita)
        linha(r.topRight(), r.bottomRight());
}

void Controle::concluirImpressao() {
    // Fires only for a control that printed, so handlers can count on m_imprimindo as
    // prepararImpressao left it.
    if (m_imprimindo && depoisImprimir)
        depoisImprimir(*this);
}

void Controle::escalar(double fator) {
    m_ret = QRectF(m_ret.left() * fator, m_ret.top() * fator, m_ret.width() * fator, m_ret.height() * fator);
    // An inherited font is not touched: it is read from the panel or band at each use, and those
    // scale their own.
    if (m_fontePropria)
        EscalarFonte(m_fonte, fator);
}

// ---------------------------------------------------------------- ControleTexto

QStringList ControleTexto::linhas() const {
    // Splitting an empty text would give one empty line; here it means no lines.
    if (m_texto.isEmpty())
        return {};
    QString t = m_texto;
    // The pair is replaced before the lone carriage return; the other way round, one Windows line
    // break would become two.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    return t.split(u'\n');
}

void ControleTexto::adicionarLinha(const QString& linha) {
    if (m_texto.isEmpty())
        m_texto = linha.isEmpty() ? QStringLiteral("\n") : linha;
    else
        m_texto += u'\n' + linha;
}

namespace {

// Shrinking works in points, so a pixel size is converted at the report's resolution; a font with
// neither size gets 8 points.
QFont EmPontos(QFont f) {
    if (f.pointSizeF() <= 0)
        f.setPointSizeF(f.pixelSize() > 0 ? f.pixelSize() * 72.0 / PixelsPorPolegada : 8.0);
    return f;
}

} // namespace

bool ControleTexto::cabe(const QString& texto, const QFont& f, double larguraDisponivel) const {
    // A wrapping text in a box that does not grow fits when its lines fit the box's height (the first
    // line always has its room).
    if (m_quebra && !m_cresce && m_angulo == 0) {
        // The 0.01 absorbs rounding: a box 30 high with lines of 10 holds floor(3.001) = 3 lines,
        // while one of 29 holds 2. Even a box lower than one line counts as holding one.
        const double cabem = std::floor((altura() + 0.01) / MedidorTexto::alturaLinha(f));
        return MedidorTexto::quebrarLinhas(texto, f, larguraDisponivel, true).size() <= qMax(1.0, cabem);
    }
    // A turned text prints as one line; otherwise lines of their own (explicit breaks) fit one by one.
    const QStringList linhas = m_angulo != 0
                                   ? QStringList{QString(texto).replace(u'\n', u' ').remove(u'\r')}
                                   : MedidorTexto::quebrarLinhas(texto, f, larguraDisponivel, false);
    for (const QString& linha : linhas)
        if (MedidorTexto::largura(linha, f) > larguraDisponivel)
            return false;
    return true;
}

// The type that shrinking ends at. qMin keeps a font already below the minimum as it is: 7 points
// with a minimum of 8 stays 7.
QFont ControleTexto::fonteMenor() const {
    if (!m_reduzirFonte)
        return fonte();
    QFont f = EmPontos(fonte());
    f.setPointSizeF(qMin(f.pointSizeF(), double(qMax(1, m_fonteMinima))));
    return f;
}

QFont ControleTexto::fonteEfetiva(const QString& texto, double larguraDisponivel) const {
    QFont f = fonte();
    if (!m_reduzirFonte)
        return f;
    f = EmPontos(f);
    const double minimo = qMax(1, m_fonteMinima);
    // Goes down one point at a time and stops at the first size that fits: from 10.5 with a
    // minimum of 8 it tries 10.5, 9.5 and 8.5, then returns 8 untested. The text may still be too
    // wide at that size, which is why gerarConteudo cuts it.
    while (f.pointSizeF() > minimo) {
        if (cabe(texto, f, larguraDisponivel))
            break;
        f.setPointSizeF(qMax(minimo, f.pointSizeF() - 1));
    }
    return f;
}

QString TextoQueCabe(const ControleTexto& controle, const std::vector<Trecho>& trechos) {
    // Measured in the smallest type allowed, since the control will shrink its font before it
    // prints; text is given up only where shrinking does not suffice.
    const QFont f = controle.fonteMenor();
    const double largura = controle.largura();
    // The text with each shortenable piece cut to at most `limite` characters.
    const auto montar = [&](qsizetype limite) {
        QString t;
        for (const Trecho& p : trechos) {
            // The limit holds for each piece, not for the whole text: with a limit of 6,
            // shortenable pieces of 10 and 4 characters give 6 and 4.
            if (!p.encurtavel || p.texto.size() <= limite) {
                t += p.texto;
                continue;
            }
            // A piece cut at a blank leaves none hanging; a blank it starts with still parts it from the
            // last.
            QString parte = p.texto.left(limite);
            while (parte.endsWith(u' '))
                parte.chop(1);
            t += parte;
        }
        return t;
    };
    // With no shortenable piece this stays 0 and the whole text is returned, fitting or not, since
    // the search range below is then empty.
    qsizetype maior = 0;
    for (const Trecho& p : trechos)
        if (p.encurtavel)
            maior = qMax(maior, p.texto.size());
    if (controle.cabe(montar(maior), f, largura))
        return montar(maior);
    // Searches for the largest limit that fits; `maior` itself has just failed, so it is left out.
    // Zero is not tested and is the answer when nothing fits.
    qsizetype lo = 0, hi = maior - 1;
    while (lo < hi) {
        // Rounded up so that the search ends: with lo 3 and hi 4 the middle is 4, and either
        // branch closes the range; rounded down it would be 3, and lo = 3 would repeat forever.
        const qsizetype meio = (lo + hi + 1) / 2;
        if (controle.cabe(montar(meio), f, largura))
            lo = meio;
        else
            hi = meio - 1;
    }
    return montar(lo);
}

double ControleTexto::larguraNecessaria() const {
    if (!m_autoTamanho)
        return largura();
    const QFont f = fonte();
    // An upright text is one line on its side, so its width is the height of a line.
    if (Vertical(m_angulo))
        return std::ceil(MedidorTexto::alturaLinha(f));
    double maior = 0;
    QString t = m_textoImpressao;
    // Page numbers are still marks at this point; each is measured as two digits, so that the box
    // has room for the number that replaces it.
    t.replace(QChar(Elemento::MarcaPagina), QStringLiteral("00"))
        .replace(QChar(Elemento::MarcaTotal), QStringLiteral("00"));
    for (const QString& l : t.split(u'\n'))
        maior = qMax(maior, MedidorTexto::largura(l, f));
    // Rounded up with one unit to spare: 47.2 gives 49.
    return std::ceil(maior) + 1;
}

// Keeps the edge the text is aligned to in place when the box changes width. With 100 designed and
// 60 needed, right alignment moves the box 40 to the right and centring 20; a box that needs 130
// gets a negative shift and grows to the left.
double ControleTexto::deslocamentoAutoTamanho(double novaLargura) const {
    if (!m_autoTamanho || m_angulo != 0)
        return 0;
    switch (m_alinhamentoTexto) {
    case AlinhamentoTexto::Direita:
        return largura() - novaLargura;
    case AlinhamentoTexto::Centro:
        return (largura() - novaLargura) / 2;
    default:
        return 0;
    }
}

double ControleTexto::alturaNecessaria(double larguraDisponivel) const {
    if (Vertical(m_angulo)) {
        if (!m_autoTamanho)
            return altura();
        // The length of an upright text runs along the height, so that is what auto-size has to
        // supply.
        return std::ceil(MedidorTexto::largura(m_textoImpressao, fonte())) + 1;
    }
    if (!m_cresce)
        return altura();
    // Measured in the font after shrinking, the one gerarConteudo also chooses, so that the height
    // matches the printed lines. The result never falls below the designed height.
    const QFont f = fonteEfetiva(m_textoImpressao, larguraDisponivel);
    const double h = MedidorTexto::alturaTexto(m_textoImpressao, f, larguraDisponivel, m_quebra);
    return qMax(altura(), std::ceil(h));
}

namespace {

// The longest start of the line that fits the width (the widths of its starts grow with their length).
QString CortarNaLargura(const QString& linha, const QFont& fonte, double largura) {
    if (MedidorTexto::largura(linha, fonte) <= largura)
        return linha;
    // Searches by halves, rounding up as in TextoQueCabe. If not even one character fits, the
    // result is empty and gerarConteudo prints nothing for that line.
    qsizetype lo = 0, hi = linha.size();
    while (lo < hi) {
        const qsizetype meio = (lo + hi + 1) / 2;
        if (MedidorTexto::largura(linha.left(meio), fonte) <= largura)
            lo = meio;
        else
            hi = meio - 1;
    }
    return linha.left(lo);
}

} // namespace

void ControleTexto::gerarConteudo(const QRectF& ret, std::vector<Elemento>& saida) const {
    const QString& texto = m_textoImpressao;
    if (texto.isEmpty())
        return;
    // A text turned upright runs along the box's height.
    const double corrida = Vertical(m_angulo) ? ret.height() : ret.width();
    // Wrapping, cutting and line positions below all use this one print font; measuring with
    // another could break lines where the drawn text does not.
    const QFont f = MedidorTexto::fonteDeImpressao(fonteEfetiva(texto, corrida));
    const Qt::Alignment horizontal = AlinhamentoQt(m_alinhamentoTexto);

    // Turned text is a single element over the whole box, with line breaks made blanks; wrapping
    // and the line-by-line cut below do not apply to it.
    if (m_angulo != 0) {
        Elemento e;
        e.tipo = tipoElemento();
        e.ret = ret;
        e.texto = QString(texto).replace(u'\n', u' ');
        e.fonte = f;
        e.cor = cor();
        e.angulo = m_angulo;
        e.digitos = digitosPagina();
        Qt::Alignment vertical = m_alinhamentoVertical == AlinhamentoVertical::Centro  ? Qt::AlignVCenter
                                 : m_alinhamentoVertical == AlinhamentoVertical::Fundo ? Qt::AlignBottom
                                                                                       : Qt::AlignTop;
        e.alinhamento = horizontal | vertical;
        saida.push_back(std::move(e));
        return;
    }

    QStringList linhas = MedidorTexto::quebrarLinhas(texto, f, ret.width(), m_quebra);
    // A text shrunk to its smallest type that is still wider than its box is cut at the box's edge,
    // never printed over its neighbours.
    if (m_reduzirFonte)
        for (QString& linha : linhas)
            linha = CortarNaLargura(linha, f, ret.width());
    // Lines that end a paragraph are not stretched when justifying.
    std::vector<bool> fimParagrafo(size_t(linhas.size()), true);
    if (m_alinhamentoTexto == AlinhamentoTexto::Justificado && m_quebra) {
        int k = 0;
        QString normalizado = texto;
        normalizado.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        // Each paragraph is wrapped again just to count its lines: paragraphs of 3 and 1 lines
        // give false, false, true, true. The bound on k protects the vector should the counts
        // differ, and lines not reached keep true, so they are not stretched.
        for (const QString& paragrafo : normalizado.split(u'\n')) {
            const int n = int(MedidorTexto::quebrarLinhas(paragrafo, f, ret.width(), true).size());
            for (int j = 0; j < n && k < linhas.size(); ++j, ++k)
                fimParagrafo[size_t(k)] = j == n - 1;
        }
    }
    const double alturaLinha = MedidorTexto::alturaLinha(f);
    const double ascendente = MedidorTexto::ascendente(f);
    const double total = alturaLinha * linhas.size();
    double y = ret.top();
    // Lines that overflow a box that does not grow are cut at its foot: centring or bottom-aligning them
    // would print the first ones above the box, over its neighbours.
    const bool transborda = linhas.size() > 1 && total > ret.height();
    // Two lines of 12 in a box 40 high total 24, so centring starts them 8 below the top and
    // bottom alignment 16.
    if (!transborda && m_alinhamentoVertical == AlinhamentoVertical::Centro)
        y += (ret.height() - total) / 2;
    else if (!transborda && m_alinhamentoVertical == AlinhamentoVertical::Fundo)
        y += ret.height() - total;
    for (int i = 0; i < linhas.size(); ++i) {
        const double topo = y + i * alturaLinha;
        // Lines below a box that does not grow are not printed: a further line prints when its letters end
        // inside the box (only its descenders may reach below), so that it never crosses into the next box;
        // a text that shrinks to fit prints only the lines its box holds whole.
        const bool foraDaCaixa = m_reduzirFonte ? topo + alturaLinha > ret.bottom() + 0.01
                                                : topo + ascendente > ret.bottom() + 0.5;
        // The first line always prints. With the box ending at 33, lines of 12 and an ascent of 9,
        // the third line starts at 24: its letters end at 33, so it prints normally, but a
        // shrinking text drops it, as the whole line would end at 36.
        if (i > 0 && foraDaCaixa)
            break;
        // An empty line adds no element but keeps its height, since positions are computed from i.
        if (linhas[i].isEmpty())
            continue;
        if (m_alinhamentoTexto == AlinhamentoTexto::Justificado && !fimParagrafo[size_t(i)]) {
            JustificarLinha(linhas[i], f, QRectF(ret.left(), topo, ret.width(), alturaLinha), cor(), saida);
            continue;
        }
        Elemento e;
        e.tipo = tipoElemento();
        e.ret = QRectF(ret.left(), topo, ret.width(), alturaLinha);
        e.texto = linhas[i];
        e.fonte = f;
        e.cor = cor();
        e.alinhamento = horizontal | Qt::AlignVCenter;
        e.digitos = digitosPagina();
        saida.push_back(std::move(e));
    }
}

Rotulo::Rotulo(const QString& nome) : ControleTexto(nome) {}

Memo::Memo(const QString& nome) : ControleTexto(nome) {
    setQuebraAutomatica(true);
    setCresce(true);
}

// ---------------------------------------------------------------- CampoDados

CampoDados::CampoDados(const QString& nome) : ControleTexto(nome) {}

QString CampoDados::textoBase() const {
    const Secao* s = secao();
    // A control without a section formats an invalid value; prefix and suffix are added in any
    // case.
    const QVariant v = s ? s->valorCampo(m_campo) : QVariant();
    return m_prefixo + FormatarValor(v, m_mascara) + m_sufixo;
}

// ---------------------------------------------------------------- Resultado

Resultado::Resultado(const QString& nome) : ControleTexto(nome) {}

void Resultado::zerar() {
    m_soma = m_minimo = m_maximo = Currency();
    m_contagem = 0;
}

void Resultado::acumular() {
    const Secao* s = secao();
    const QVariant v = m_expressao ? m_expressao() : (s ? s->valorCampo(m_campo) : QVariant());
    Currency c;
    // A count takes every call, whatever the value; the other operations below count only values
    // that convert.
    if (m_operacao == OperacaoResultado::Contagem) {
        ++m_contagem;
        return;
    }
    // A skipped value does not enter the mean either: 10, a value that does not convert and 20
    // give a sum of 30 over 2, so 15.
    if (!ValorComoCurrency(v, c))
        return;
    // The first value sets both limits; otherwise the starting Currency() would remain the minimum
    // of positive values or the maximum of negative ones.
    if (m_contagem == 0 || c < m_minimo)
        m_minimo = c;
    if (m_contagem == 0 || c > m_maximo)
        m_maximo = c;
    m_soma += c;
    ++m_contagem;
}

Currency Resultado::valor() const {
    switch (m_operacao) {
    case OperacaoResultado::Soma:
        return m_soma;
    case OperacaoResultado::Contagem:
        return Currency(m_contagem);
    case OperacaoResultado::Media:
        // Without values the mean is a default Currency instead of a division by zero.
        return m_contagem ? Currency::fromRaw(m_soma.raw() / m_contagem) : Currency();
    case OperacaoResultado::Minimo:
        return m_minimo;
    case OperacaoResultado::Maximo:
        return m_maximo;
    }
    return {};
}

QString Resultado::textoBase() const {
    return m_prefixo + FormatarMascara(valor(), m_mascara) + m_sufixo;
}

// ---------------------------------------------------------------- InfoSistema

InfoSistema::InfoSistema(const QString& nome) : ControleTexto(nome) {}

// The control's own text goes first, as a label. Page and total are put in as marks, because the
// total is not known while pages are still being laid out; larguraNecessaria measures those marks
// as digits.
QString InfoSistema::textoBase() const {
    const QString pagina(QChar(Elemento::MarcaPagina));
    const QString total(QChar(Elemento::MarcaTotal));
    const QDateTime agora = Relogio::atual().agora();
    switch (m_tipo) {
    case TipoInfoSistema::NumeroPagina:
        return texto() + pagina;
    case TipoInfoSistema::TotalPaginas:
        return texto() + total;
    case TipoInfoSistema::PaginaDeTotal:
        return texto() +
               QString(m_formato).replace(QStringLiteral("%p"), pagina).replace(QStringLiteral("%t"), total);
    case TipoInfoSistema::Data:
        return texto() + agora.toString(QStringLiteral("dd/MM/yyyy"));
    case TipoInfoSistema::Hora:
        return texto() + agora.toString(QStringLiteral("hh:mm:ss"));
    case TipoInfoSistema::DataHora:
        return texto() + agora.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case TipoInfoSistema::Titulo: {
        const Secao* s = secao();
        const Relatorio* r = s ? s->relatorio() : nullptr;
        return texto() + (r ? r->titulo() : QString());
    }
    }
    return texto();
}

// Tells elements that carry page marks from plain text. These cases must match the ones in which
// textoBase inserts a mark.
Elemento::Tipo InfoSistema::tipoElemento() const {
    switch (m_tipo) {
    case TipoInfoSistema::NumeroPagina:
    case TipoInfoSistema::TotalPaginas:
    case TipoInfoSistema::PaginaDeTotal:
        return Elemento::Tipo::InfoPagina;
    default:
        return Elemento::Tipo::Texto;
    }
}

// ---------------------------------------------------------------- Imagem

Imagem::Imagem(const QString& nome) : Controle(nome) {}

bool Imagem::carregarArquivo(const QString& caminho, QString* erro) {
    // The old image goes first, so a failed load leaves the control without one instead of
    // printing the previous picture.
    m_imagem = QImage();
    if (!QFileInfo(caminho).isFile()) {
        if (erro)
            *erro = QStringLiteral("Arquivo de imagem não encontrado: \"%1\"").arg(caminho);
        return false;
    }
    QImageReader leitor(caminho);
    QImage i = leitor.read();
    if (i.isNull()) {
        if (erro)
            *erro = QStringLiteral("Não foi possível carregar a imagem \"%1\": %2")
                        .arg(caminho, leitor.errorString());
        return false;
    }
    m_imagem = i;
    return true;
}

bool Imagem::carregarDados(const QByteArray& dados) {
    m_imagem = QImage::fromData(dados);
    return !m_imagem.isNull();
}

double Imagem::larguraNecessaria() const {
    // With auto-size, one image pixel takes one report unit; an empty image falls back to the
    // designed size.
    return m_autoTamanho && !m_imagem.isNull() ? m_imagem.width() : largura();
}

double Imagem::alturaNecessaria(double) const {
    return m_autoTamanho && !m_imagem.isNull() ? m_imagem.height() : altura();
}

void Imagem::gerarConteudo(const QRectF& ret, std::vector<Elemento>& saida) const {
    if (m_imagem.isNull() || ret.width() <= 0 || ret.height() <= 0)
        return;
    Elemento e;
    e.tipo = Elemento::Tipo::Imagem;
    e.imagem = m_imagem;
    QSizeF tamanho(m_imagem.width(), m_imagem.height());
    if (m_proporcional) {
        const QSizeF caber = tamanho.scaled(ret.size(), Qt::KeepAspectRatio);
        // Without stretching, a proportional image only shrinks. In a 100 by 100 box, 200 by 100
        // becomes 100 by 50, while 50 by 50 could grow to 100 by 100 and stays as it is unless
        // m_esticar is set.
        if (m_esticar || caber.width() < tamanho.width())
            tamanho = caber;
    } else if (m_esticar) {
        tamanho = ret.size();
    }
    QPointF origem = ret.topLeft();
    if (m_centralizar)
        origem += QPointF((ret.width() - tamanho.width()) / 2, (ret.height() - tamanho.height()) / 2);
    QRectF alvo(origem, tamanho);
    if (!m_esticar && !m_proporcional) {
        // Natural size: what falls outside the box is cut.
        const QRectF visivel = alvo.intersected(ret);
        if (visivel.isEmpty())
            return;
        // The visible part in the image's own coordinates, widened to whole pixels: an image 200
        // wide centred in a box of 100 starts 50 before it, so columns 50 to 149 are kept.
        const QRect fonte = visivel.translated(-alvo.topLeft()).toAlignedRect();
        e.imagem = m_imagem.copy(fonte);
        // Takes the size of the copied pixels, not of the visible area, so that the part prints
        // without being rescaled.
        alvo = QRectF(visivel.topLeft(), fonte.size());
    }
    e.ret = alvo;
    saida.push_back(std::move(e));
}

// ---------------------------------------------------------------- Desenho

Desenho::Desenho(const QString& nome) : Controle(nome) {}

void Desenho::gerarConteudo(const QRectF& ret, std::vector<Elemento>& saida) const {
    Elemento e;
    // A width of zero must mean no outline, but Qt draws a zero-width pen as a thin line; hence
    // NoPen.
    e.caneta = m_larguraCaneta > 0 ? QPen(cor(), m_larguraCaneta, m_estilo, Qt::FlatCap, Qt::MiterJoin)
                                   : QPen(Qt::NoPen);
    const double meio = m_larguraCaneta / 2.0;
    switch (m_forma) {
    case FormaDesenho::LinhaHorizontal:
        e.tipo = Elemento::Tipo::Linha;
        e.linha = QLineF(ret.left(), ret.center().y(), ret.right(), ret.center().y());
        break;
    case FormaDesenho::LinhaVertical:
        e.tipo = Elemento::Tipo::Linha;
        e.linha = QLineF(ret.center().x(), ret.top(), ret.center().x(), ret.bottom());
        break;
    case FormaDesenho::Diagonal:
        e.tipo = Elemento::Tipo::Linha;
        e.linha = QLineF(ret.topLeft(), ret.bottomRight());
        break;
    case FormaDesenho::DiagonalInversa:
        e.tipo = Elemento::Tipo::Linha;
        e.linha = QLineF(ret.bottomLeft(), ret.topRight());
        break;
    case FormaDesenho::Retangulo:
    case FormaDesenho::Elipse:
        e.tipo = m_forma == FormaDesenho::Retangulo ? Elemento::Tipo::Retangulo : Elemento::Tipo::Elipse;
        // Half the pen width is taken off each side, so that the outline stays in the box: a pen
        // of 4 moves it in by 2.
        e.ret = ret.adjusted(meio, meio, -meio, -meio);
        if (m_preenchimento.isValid())
            e.pincel = QBrush(m_preenchimento);
        break;
    }
    // The bounding box is taken from the line itself; a horizontal or vertical one has no height
    // or no width.
    if (e.tipo == Elemento::Tipo::Linha)
        e.ret = QRectF(e.linha.p1(), e.linha.p2()).normalized();
    saida.push_back(std::move(e));
}

// ---------------------------------------------------------------- CodigoBarras

CodigoBarras::CodigoBarras(const QString& nome) : Controle(nome) {}

void CodigoBarras::escalar(double fator) {
    Controle::escalar(fator);
    // The module is a length of its own, apart from the box, so it has to scale with it or the
    // bars would keep their old width.
    m_modulo *= fator;
}

void CodigoBarras::gerarConteudo(const QRectF& ret, std::vector<Elemento>& saida) const {
    const QString dados = m_textoImpressao;
    const SimboloBarras simbolo = GerarSimbolo(m_tipo, dados.toUtf8());
    const bool vertical = Vertical(m_angulo);
    // Bars are laid out in the control's own frame; a rotated one turns around its centre.
    const QSizeF caixa = vertical ? QSizeF(ret.height(), ret.width()) : ret.size();
    QRectF area(QPointF(0, 0), caixa);

    const QFont f = MedidorTexto::fonteDeImpressao(fonte());
    const double alturaTexto = m_mostrarTexto ? MedidorTexto::alturaLinha(f) : 0;
    // At least 1 high, even where the text line takes the whole box.
    QRectF barras(area.left(), area.top(), area.width(), qMax(1.0, area.height() - alturaTexto));
    // A set module fixes the symbol's width: 90 modules of 2 make 180, centred in 200 with 10 on
    // each side. Without one the symbol stretches over the full width.
    if (simbolo.valido && m_modulo > 0) {
        const double w = simbolo.larguraModulos * m_modulo;
        barras = QRectF(area.left() + (area.width() - w) / 2, barras.top(), w, barras.height());
    }
    // Elements keep the box they take on the page; a rotated one is drawn turned inside it.
    auto colocar = [&](QRectF local) {
        if (!vertical)
            return local.translated(ret.topLeft());
        // Only the centre's offset is turned, then width and height are swapped. In a box 40 wide
        // and 100 high with 10 kept for the text, the bars are 100 by 30 and their centre lies 5
        // above the middle; at 90 degrees that becomes 5 to the left, so they fill the left 30 of
        // the box.
        const QPointF desvio = QTransform().rotate(-m_angulo).map(local.center() - area.center());
        QRectF r(QPointF(0, 0), local.size().transposed());
        r.moveCenter(ret.center() + desvio);
        return r;
    };
    if (simbolo.valido) {
        Elemento e;
        e.tipo = Elemento::Tipo::Barras;
        e.ret = colocar(barras);
        e.forma = std::make_shared<const QPainterPath>(simbolo.forma);
        e.cor = cor();
        e.angulo = m_angulo;
        saida.push_back(std::move(e));
    }
    // Data that cannot be encoded prints no bars, but its text still appears here.
    if (m_mostrarTexto && !vertical) {
        Elemento t;
        t.tipo = Elemento::Tipo::Texto;
        t.ret = colocar(QRectF(area.left(), area.bottom() - alturaTexto, area.width(), alturaTexto));
        t.texto = dados;
        t.fonte = f;
        t.cor = cor();
        t.alinhamento = Qt::AlignHCenter | Qt::AlignVCenter;
        saida.push_back(std::move(t));
    }
}

// ---------------------------------------------------------------- QRCode

QRCode::QRCode(const QString& nome) : Controle(nome) {}

void QRCode::gerarConteudo(const QRectF& ret, std::vector<Elemento>& saida) const {
    const SimboloBarras simbolo = GerarSimbolo(TipoBarras::QRCode, m_textoImpressao.toUtf8(), m_nivel);
    if (!simbolo.valido)
        return;
    // The symbol must stay square, so it takes the shorter side and is centred: a 120 by 80 box
    // gives a side of 80, starting 20 from the left.
    const double lado = qMin(ret.width(), ret.height());
    Elemento e;
    e.tipo = Elemento::Tipo::Barras;
    e.ret = QRectF(ret.left() + (ret.width() - lado) / 2, ret.top() + (ret.height() - lado) / 2, lado, lado);
    e.forma = std::make_shared<const QPainterPath>(simbolo.forma);
    e.cor = cor();
    saida.push_back(std::move(e));
}

// ---------------------------------------------------------------- TextoRico

TextoRico::TextoRico(const QString& nome) : Controle(nome) {}

// Measuring and drawing both build their document here, with the same device, font and width, so
// the height found is the height printed. The margin is cleared because a QTextDocument has one by
// default, which would narrow the lines.
std::shared_ptr<QTextDocument> TextoRico::documento(double largura) const {
    auto doc = std::make_shared<QTextDocument>();
    doc->documentLayout()->setPaintDevice(MedidorTexto::dispositivo());
    doc->setDefaultFont(MedidorTexto::fonteDeImpressao(fonte()));
    doc->setDocumentMargin(0);
    doc->setHtml(m_textoImpressao);
    doc->setTextWidth(largura);
    return doc;
}

double TextoRico::alturaNecessaria(double larguraDisponivel) const {
    if (!m_cresce)
        return altura();
    return qMax(altura(), std::ceil(documento(larguraDisponivel)->size().height()));
}

void TextoRico::gerarConteudo(const QRectF& ret, std::vector<Elemento>& saida) const {
    if (m_textoImpressao.isEmpty())
        return;
    Elemento e;
    e.tipo = Elemento::Tipo::Documento;
    e.ret = ret;
    e.documento = documento(ret.width());
    saida.push_back(std::move(e));
}

// ---------------------------------------------------------------- Painel

Painel::Painel(const QString& nome) : Controle(nome) {}

void Painel::prepararImpressao(bool comEventos) {
    Controle::prepararImpressao(comEventos);
    // Children of a panel that does not print keep their earlier state; this does no harm because
    // DisporControles leaves the panel out, and with it its children.
    if (!m_imprimindo)
        return;
    for (const auto& c : m_controles.itens())
        c->prepararImpressao(comEventos);
}

double Painel::alturaNecessaria(double larguraDisponivel) const {
    if (!m_cresce)
        return altura();
    // Without an output list this only measures, starting from the panel's designed height.
    return DisporControles(m_controles.itens(), larguraDisponivel, altura(), true, nullptr);
}

// Replaces the base method, putting the children where the content would go. The height is already
// settled in `ret`, so the children are laid out without growing; their places are relative to the
// panel and are moved to its corner.
void Painel::gerar(const QRectF& ret, std::vector<Elemento>& saida) const {
    if (corFundo().isValid() && corFundo().alpha() > 0) {
        Elemento fundo;
        fundo.tipo = Elemento::Tipo::Retangulo;
        fundo.ret = ret;
        fundo.pincel = QBrush(corFundo());
        saida.push_back(std::move(fundo));
    }
    std::vector<Colocacao> colocacoes;
    DisporControles(m_controles.itens(), ret.width(), ret.height(), false, &colocacoes);
    for (const Colocacao& c : colocacoes)
        c.controle->gerar(c.ret.translated(ret.topLeft()), saida);
    gerarFundoEBordas(ret, saida);
}

void Painel::concluirImpressao() {
    if (!m_imprimindo)
        return;
    // The panel's own event comes before those of its children.
    Controle::concluirImpressao();
    for (const auto& c : m_controles.itens())
        c->concluirImpressao();
}

void Painel::escalar(double fator) {
    Controle::escalar(fator);
    for (const auto& c : m_controles.itens())
        c->escalar(fator);
}

// ---------------------------------------------------------------- docking

double DisporControles(const std::vector<std::unique_ptr<Controle>>& controles, double largura,
                       double alturaProjeto, bool cresce, std::vector<Colocacao>* saida) {
    // Controls are collected by kind of docking, not in their own order; `ordem` keeps the index
    // in the list so that the order can be restored at the end.
    struct Item {
        const Controle* c;
        size_t ordem;
        QRectF ret;
    };
    std::vector<Item> itens;
    auto por = [&](Alinhamento a, auto&& funcao) {
        for (size_t i = 0; i < controles.size(); ++i) {
            const Controle* c = controles[i].get();
            if (c->imprimindo() && c->alinhamento() == a)
                funcao(c, i);
        }
    };

    double yTopo = 0;
    // Controls docked to the top stack downwards over the full width: heights of 20 and 30 start
    // at 0 and 20 and leave yTopo at 50.
    por(Alinhamento::Topo, [&](const Controle* c, size_t i) {
        const double h = c->alturaNecessaria(largura);
        itens.push_back({c, i, QRectF(0, yTopo, largura, h)});
        yTopo += h;
    });
    double alturaFundos = 0;
    // Only summed for now: where the bottom controls go depends on the final height, which is not
    // known yet.
    por(Alinhamento::Fundo, [&](const Controle* c, size_t) { alturaFundos += c->alturaNecessaria(largura); });
    double xEsq = 0;
    double xDir = largura;
    std::vector<std::pair<size_t, double>> esquerdas, direitas;
    // The sides are placed before the client controls because they decide what width is left: in
    // 300, a left one of 50 and a right one of 80 leave 170, starting at 50. The first of each
    // side lies outermost.
    por(Alinhamento::Esquerda, [&](const Controle* c, size_t i) {
        esquerdas.push_back({i, xEsq});
        xEsq += c->larguraNecessaria();
    });
    por(Alinhamento::Direita, [&](const Controle* c, size_t i) {
        xDir -= c->larguraNecessaria();
        direitas.push_back({i, xDir});
    });
    // Sides wider than the whole area would give a negative width.
    const double larguraCliente = qMax(0.0, xDir - xEsq);

    double conteudo = yTopo + alturaFundos;
    double yClienteTopo = yTopo;
    por(Alinhamento::ClienteTopo, [&](const Controle* c, size_t i) {
        const double h = c->alturaNecessaria(larguraCliente);
        itens.push_back({c, i, QRectF(xEsq, yClienteTopo, larguraCliente, h)});
        yClienteTopo += h;
    });
    conteudo = qMax(conteudo, yClienteTopo + alturaFundos);
    for (size_t k = 0; k < esquerdas.size() + direitas.size(); ++k) {
        const size_t i = k < esquerdas.size() ? esquerdas[k].first : direitas[k - esquerdas.size()].first;
        const Controle* c = controles[i].get();
        // Side controls are measured at their own width, and the area must hold the tallest of
        // them between the top and bottom controls.
        conteudo = qMax(conteudo, yTopo + c->alturaNecessaria(c->larguraNecessaria()) + alturaFundos);
    }
    por(Alinhamento::Cliente, [&](const Controle* c, size_t) {
        conteudo = qMax(conteudo, yTopo + c->alturaNecessaria(larguraCliente) + alturaFundos);
    });
    std::vector<std::pair<size_t, QRectF>> livres;
    por(Alinhamento::Nenhum, [&](const Controle* c, size_t i) {
        const double w = c->larguraNecessaria();
        const double h = c->alturaNecessaria(w);
        if (h > c->altura() + 0.01) {
            // A free control that grew pushes the foot down and keeps the space designed below it:
            // in a height of 50, one at 10 that grows from 20 to 45 has 20 below it, so 10 + 45 +
            // 20 = 75 is needed. One that did not grow asks for nothing.
            const double folga = qMax(0.0, alturaProjeto - c->geometria().bottom());
            conteudo = qMax(conteudo, c->topo() + h + folga);
        }
        livres.push_back({i, QRectF(c->esquerda() + c->deslocamentoAutoTamanho(w), c->topo(), w, h)});
    });

    const double altura = cresce ? qMax(alturaProjeto, conteudo) : alturaProjeto;
    // Callers that only measure stop here; nothing has been written.
    if (!saida)
        return altura;

    double yFundo = altura;
    // The first bottom control lies lowest: in a height of 100, controls of 20 and 15 start at 80
    // and 65.
    por(Alinhamento::Fundo, [&](const Controle* c, size_t i) {
        const double h = c->alturaNecessaria(largura);
        yFundo -= h;
        itens.push_back({c, i, QRectF(0, yFundo, largura, h)});
    });
    // What is left between top and bottom controls, which side and client controls fill whatever
    // height they asked for; at least zero when a fixed height is too small.
    const double alturaMeio = qMax(0.0, altura - yTopo - alturaFundos);
    for (auto [i, x] : esquerdas)
        itens.push_back(
            {controles[i].get(), i, QRectF(x, yTopo, controles[i]->larguraNecessaria(), alturaMeio)});
    for (auto [i, x] : direitas)
        itens.push_back(
            {controles[i].get(), i, QRectF(x, yTopo, controles[i]->larguraNecessaria(), alturaMeio)});
    por(Alinhamento::Cliente, [&](const Controle* c, size_t i) {
        itens.push_back({c, i, QRectF(xEsq, yTopo, larguraCliente, alturaMeio)});
    });
    for (auto& [i, r] : livres)
        itens.push_back({controles[i].get(), i, r});

    // Restores the list order, which is the drawing order: a later control lies over an earlier
    // one, however each is docked.
    std::stable_sort(itens.begin(), itens.end(),
                     [](const Item& a, const Item& b) { return a.ordem < b.ordem; });
    saida->clear();
    for (const Item& it : itens)
        saida->push_back({it.c, it.ret});
    return altura;
}

} // namespace relatorio
