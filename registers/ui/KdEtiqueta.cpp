/*
 * Lays out price labels three to a row and sends them to a printer or a PDF. Gerar starts a run:
 * ImprimirArgox walks the dataset, opening a job at the first label of a row and closing it at the
 * third, and saida outputs the collected jobs at the end. Measuring and placing use printer
 * pixels, converted to report pixels when a control is created. The size held in m_fonte is shared
 * state: wrapping, widths and line heights all follow it, so the order of size changes matters.
 */
#include "registers/ui/KdEtiqueta.h"

#include "app/base/KdBase.h"
#include "platform/dataset/DataSet.h"
#include "platform/report/Banda.h"
#include "platform/report/Barras.h"
#include "platform/report/Controles.h"
#include "platform/report/MedidorTexto.h"
#include "platform/report/Relatorio.h"

#include <QPrinterInfo>

#include <cmath>

using namespace relatorio;

namespace {

// Printer pixels to report pixels and back.
double px(double pontos) {
    return pontos * PixelsPorPolegada / TKdEtiqueta::kDpi;
}
double pontos(double pixels) {
    return pixels * TKdEtiqueta::kDpi / PixelsPorPolegada;
}

// The words of a comma text: blanks and commas separate, commas themselves are dropped (two in a row
// give an empty word), a word in double quotes keeps its blanks and loses the quotes.
QStringList palavras(const QString& texto) {
    // For example A,"B C",,D gives four words: A, then B C, then an empty one, then D.
    QStringList r;
    const int n = int(texto.size());
    int i = 0;
    auto branco = [&](int k) { return k < n && texto[k].unicode() <= 32; };
    while (branco(i))
        ++i;
    while (i < n) {
        QString w;
        if (texto[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (texto[i] == QLatin1Char('"')) {
                    // Inside quotes a doubled quote stands for one quote character and a single
                    // one closes the word. Without a closing quote the word runs to the end of the
                    // text.
                    if (i + 1 < n && texto[i + 1] == QLatin1Char('"')) {
                        w += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                w += texto[i++];
            }
        } else {
            while (i < n && texto[i].unicode() > 32 && texto[i] != QLatin1Char(','))
                w += texto[i++];
        }
        r << w;
        while (branco(i))
            ++i;
        if (i < n && texto[i] == QLatin1Char(',')) {
            ++i;
            while (branco(i))
                ++i;
            if (i >= n)
                r << QString(); // a comma at the end closes an empty word
        }
    }
    return r;
}

// Printer pixels reserved for the bars by code length: a fixed width up to four characters, the
// full label width for longer codes and for an empty one.
int bitmapCodigo(int caracteres, int largura) {
    switch (caracteres) {
    case 1:
        return 85;
    case 2:
        return 154;
    case 3:
        return 195;
    case 4:
        return 230;
    default:
        return largura;
    }
}

} // namespace

TKdEtiqueta::TKdEtiqueta(uint8_t indiceImpressora) : IndiceImpressora(indiceImpressora) {
    m_fonte = QFont(QStringLiteral("Consolas"));
    m_fonte.setStyleHint(QFont::Monospace);
    m_fonte.setPointSize(8);
}

// Defined here because the header only forward-declares Relatorio, and unique_ptr needs the
// complete type to delete it.
TKdEtiqueta::~TKdEtiqueta() = default;

// A model other than 30 leaves the jobs and texts of the previous run in place, since only
// ImprimirArgox clears them.
void TKdEtiqueta::Gerar(TDataSet& dados, int modelo) {
    m_fonte.setPointSize(8);
    if (modelo == 30)
        ImprimirArgox(dados);
}

int TKdEtiqueta::LarguraTexto(const QString& texto) const {
    return int(std::lround(pontos(MedidorTexto::largura(texto, MedidorTexto::fonteDeImpressao(m_fonte)))));
}

int TKdEtiqueta::AlturaLinha() const {
    return int(std::lround(pontos(MedidorTexto::alturaLinha(MedidorTexto::fonteDeImpressao(m_fonte)))));
}

QStringList TKdEtiqueta::QuebrarTexto(const QString& texto, int largura) const {
    QStringList r;
    QString linha;
    for (const QString& w : palavras(texto)) {
        // Both widths are taken in the current font, and linha already carries its trailing blank.
        // The comparison is strict: a sum equal to largura starts a new line.
        if (LarguraTexto(linha) + LarguraTexto(w) < largura) {
            linha += w + QLatin1Char(' ');
        } else {
            r << linha.trimmed().left(19);
            linha = w + QLatin1Char(' ');
        }
    }
    // The last line is added even when empty, so the result has at least one entry.
    r << linha.trimmed().left(19);
    return r;
}

void TKdEtiqueta::iniciarTrabalho() {
    auto r = std::make_unique<Relatorio>(QStringLiteral("Etiquetas%1").arg(m_trabalhos.size() + 1));
    r->setTitulo(QStringLiteral("Etiquetas"));
    r->documento().titulo = QStringLiteral("Etiquetas");
    ConfigPagina& p = r->pagina();
    p.definirPersonalizado(kLarguraRoloMm, kAlturaRoloMm);
    p.margemSuperior = p.margemInferior = p.margemEsquerda = p.margemDireita = 0;
    // One band as tall as the page, drawn once: the job's three labels.
    m_banda =
        r->adicionarBanda(TipoBanda::Titulo, std::floor(r->alturaUtil()) - 1, QStringLiteral("RLBandRolo"));
    m_banda->setCresce(false);
    // The vector takes ownership, and moving the pointer leaves the report where it is, so m_banda
    // can go on being used. From here the vector's size is the number of the open job, which
    // escrever records.
    m_trabalhos.push_back(std::move(r));
}

// Only lets go of the band; the finished report waits in m_trabalhos until saida.
void TKdEtiqueta::terminarTrabalho() {
    m_banda = nullptr;
}

// Needs an open job, as it draws on m_banda. The position is recorded in printer pixels while the
// control gets report pixels, with a little room beyond the measured text.
void TKdEtiqueta::escrever(int x, int y, const QString& texto) {
    m_textos.push_back({int(m_trabalhos.size()), texto, x, y});
    auto* r = m_banda->adicionar<Rotulo>(QStringLiteral("RLTexto%1").arg(++m_controles));
    r->setTexto(texto);
    r->setFonte(m_fonte);
    r->setGeometria(px(x), px(y), px(LarguraTexto(texto)) + 2, px(AlturaLinha()) + 1);
}

void TKdEtiqueta::DesenharCodigoBarras(int esquerda, int topo, const QString& codigo, int largura) {
    const int bitmap = bitmapCodigo(TKdBase::ContarCaracteres(codigo), largura);
    const int x = esquerda + int(std::trunc(TKdBase::Dividir(2, largura - bitmap, 2)));
    // The narrow module is 3 printer pixels while the symbol fits its bitmap; a longer code gets
    // narrower bars rather than being cut at the bitmap's edge.
    const SimboloBarras s = GerarSimbolo(TipoBarras::Code39, codigo.toUtf8());
    double modulo = 3;
    // At 3 pixels a symbol of 85 modules fills 255 exactly and keeps that module; one of 86 would
    // need 258 and is narrowed.
    if (s.valido && s.larguraModulos * modulo > bitmap)
        modulo = bitmap / s.larguraModulos;
    auto* b = m_banda->adicionar<CodigoBarras>(QStringLiteral("RLBarras%1").arg(++m_controles));
    b->setTipo(TipoBarras::Code39);
    b->setDados(codigo);
    b->setModulo(px(modulo));
    b->setGeometria(px(x), px(topo), px(bitmap), px(40));
}

void TKdEtiqueta::ImprimirArgox(TDataSet& dados) {
    m_trabalhos.clear();
    m_textos.clear();
    int posicao = 0;
    for (dados.First(); !dados.Eof(); dados.Next()) {
        const QString cprod = dados.FieldByName(QStringLiteral("CPROD")).AsString();
        const QString xprod = dados.FieldByName(QStringLiteral("XPROD")).AsString();
        const QString ucom = dados.FieldByName(QStringLiteral("UCOM")).AsString();
        const Currency venda = dados.FieldByName(QStringLiteral("VENDA")).AsCurrency();
        const int qtd = dados.FieldByName(QStringLiteral("QTD")).AsInteger();
        // posicao carries over between records, so a row can mix products: two records with QTD 2
        // give one job of three labels and a second job of one. A QTD of zero or less adds no
        // label.
        for (int n = 0; n < qtd; ++n) {
            int y = 15;
            if (++posicao == 1)
                iniciarTrabalho();
            // With no adjustment the labels start at 10, 280 and 550: 255 pixels of label and 15
            // between neighbours.
            const int x = AjusteMargem + 10 + (posicao - 1) * 270;
            const QStringList linhas = QuebrarTexto(xprod + QStringLiteral(" - ") + ucom, kLargura);
            for (int i = 0; i < qMin(2, int(linhas.size())); ++i) {
                escrever(x, y, linhas[i]);
                y += AlturaLinha();
            }
            // The price's width and line height must both be read at size 12; going back to 8
            // before y advances would put the bars too high.
            m_fonte.setPointSize(12);
            const QString preco = QStringLiteral("R$ ") + TKdBase::FormatarValor(2, false, venda);
            escrever(x + int(std::trunc((kLargura - LarguraTexto(preco)) / 2.0)), y, preco);
            y += AlturaLinha();
            m_fonte.setPointSize(8);
            DesenharCodigoBarras(x, y, cprod, kLargura);
            // The bars are 40 pixels tall, which leaves 5 above the printed code.
            y += 45;
            escrever(x + int(std::trunc((kLargura - LarguraTexto(cprod)) / 2.0)), y, cprod);
            if (posicao == 3) {
                posicao = 0;
                terminarTrabalho();
            }
        }
    }
    // Closes a last row of one or two labels; after a full row the band is already null and
    // nothing changes.
    terminarTrabalho();
    saida();
}

void TKdEtiqueta::saida() {
    if (m_trabalhos.empty())
        return;
    if (!ArquivoPdf.isEmpty()) {
        // The jobs one after the other in one file, a page each.
        for (size_t i = 0; i + 1 < m_trabalhos.size(); ++i)
            m_trabalhos[i]->encadear(m_trabalhos[i + 1].get());
        m_trabalhos.front()->salvarPdf(ArquivoPdf);
        return;
    }
    const QStringList impressoras = QPrinterInfo::availablePrinterNames();
    OpcoesImpressao o;
    // An index beyond the installed printers leaves the printer name in the options at its
    // default.
    if (IndiceImpressora < impressoras.size())
        o.impressora = impressoras[IndiceImpressora];
    for (auto& t : m_trabalhos)
        t->imprimir(o);
}
