#pragma once
// Controls of a band: labels, memos, data fields, totals, system fields, images, drawings,
// barcodes, QR codes and panels. Positions are in report pixels relative to the band (or panel).
//
// Every control has a BeforePrint event that receives the text about to print (the data of a
// barcode or QR code, empty for drawings and images) and a print flag; it may change the text, hide
// the control for this print, or move and resize it. AfterPrint runs once the band is placed.
#include "platform/core/Currency.h"
#include "platform/report/Barras.h"
#include "platform/report/PaginaPreparada.h"
#include "platform/report/RelatorioTipos.h"

#include <QFont>
#include <QImage>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace relatorio {

class Banda;
class Controle;
class Secao;

// Children of a band or panel, in the order they were added (later ones draw on top).
class ListaControles {
  public:
    template <class T> T* adicionar(Controle* pai, Banda* banda, const QString& nome);
    Controle* procurar(const QString& nome) const;
    const std::vector<std::unique_ptr<Controle>>& itens() const { return m_itens; }

  private:
    std::vector<std::unique_ptr<Controle>> m_itens;
};

class Controle {
  public:
    using EventoAntes = std::function<void(Controle&, QString& texto, bool& imprimir)>;
    using EventoDepois = std::function<void(Controle&)>;

    explicit Controle(const QString& nome);
    virtual ~Controle();
    Controle(const Controle&) = delete;
    Controle& operator=(const Controle&) = delete;

    const QString& nome() const { return m_nome; }

    double esquerda() const { return m_ret.left(); }
    double topo() const { return m_ret.top(); }
    double largura() const { return m_ret.width(); }
    double altura() const { return m_ret.height(); }
    QRectF geometria() const { return m_ret; }
    void setEsquerda(double x) { m_ret.moveLeft(x); }
    void setTopo(double y) { m_ret.moveTop(y); }
    void setLargura(double w) { m_ret.setWidth(w); }
    void setAltura(double h) { m_ret.setHeight(h); }
    void setGeometria(double x, double y, double w, double h) { m_ret = QRectF(x, y, w, h); }

    bool visivel() const { return m_visivel; }
    void setVisivel(bool v) { m_visivel = v; }
    Alinhamento alinhamento() const { return m_alinhamento; }
    void setAlinhamento(Alinhamento a) { m_alinhamento = a; }

    // The control's own font, or the one of its panel, band, section or report.
    QFont fonte() const;
    void setFonte(const QFont& f) {
        m_fonte = f;
        m_fontePropria = true;
    }
    void usarFonteDoPai() { m_fontePropria = false; }
    bool fontePropria() const { return m_fontePropria; }

    QColor cor() const { return m_cor; }
    void setCor(const QColor& c) { m_cor = c; }
    QColor corFundo() const { return m_corFundo; } // invalid: transparent
    void setCorFundo(const QColor& c) { m_corFundo = c; }
    Bordas& bordas() { return m_bordas; }
    const Bordas& bordas() const { return m_bordas; }

    Controle* pai() const { return m_pai; }
    Banda* banda() const { return m_banda; }
    Secao* secao() const;

    EventoAntes antesImprimir;
    EventoDepois depoisImprimir;

    // --- used by the engine while a band prints ---
    // Text handed to BeforePrint.
    virtual QString textoBase() const { return {}; }
    // Runs BeforePrint (children too, for panels) and keeps the decision for this print; without
    // events it only takes the text, to measure a band ahead of printing it.
    virtual void prepararImpressao(bool comEventos = true);
    bool imprimindo() const { return m_imprimindo; }
    const QString& textoImpressao() const { return m_textoImpressao; }
    // Width and height it takes when placed in an area of the given width.
    virtual double larguraNecessaria() const { return largura(); }
    // Where a control whose width followed its content keeps its anchor: 0 keeps the left edge.
    virtual double deslocamentoAutoTamanho(double) const { return 0; }
    virtual double alturaNecessaria(double larguraDisponivel) const;
    // Appends its elements for the rectangle it was given (band or panel coordinates).
    virtual void gerar(const QRectF& ret, std::vector<Elemento>& saida) const;
    virtual void concluirImpressao();
    virtual void escalar(double fator);

  protected:
    virtual void gerarConteudo(const QRectF& ret, std::vector<Elemento>& saida) const = 0;
    void gerarFundoEBordas(const QRectF& ret, std::vector<Elemento>& saida) const;

  private:
    friend class ListaControles;

    QString m_nome;
    QRectF m_ret{0, 0, 100, 17};
    bool m_visivel = true;
    Alinhamento m_alinhamento = Alinhamento::Nenhum;
    QFont m_fonte;
    bool m_fontePropria = false;
    QColor m_cor = Qt::black;
    QColor m_corFundo;
    Bordas m_bordas;
    Controle* m_pai = nullptr;
    Banda* m_banda = nullptr;

  protected:
    bool m_imprimindo = false;
    QString m_textoImpressao;
};

template <class T> T* ListaControles::adicionar(Controle* pai, Banda* banda, const QString& nome) {
    auto controle = std::make_unique<T>(nome);
    controle->m_pai = pai;
    controle->m_banda = banda;
    T* bruto = controle.get();
    m_itens.push_back(std::move(controle));
    return bruto;
}

// Text controls share one layout: alignment, word wrap, growth, auto width, rotation and font
// shrinking until the text fits its width.
class ControleTexto : public Controle {
  public:
    using Controle::Controle;

    const QString& texto() const { return m_texto; }
    void setTexto(const QString& t) { m_texto = t; }
    // Memo-style line list.
    QStringList linhas() const;
    void adicionarLinha(const QString& linha);
    void limpar() { m_texto.clear(); }

    AlinhamentoTexto alinhamentoTexto() const { return m_alinhamentoTexto; }
    void setAlinhamentoTexto(AlinhamentoTexto a) { m_alinhamentoTexto = a; }
    AlinhamentoVertical alinhamentoVertical() const { return m_alinhamentoVertical; }
    void setAlinhamentoVertical(AlinhamentoVertical a) { m_alinhamentoVertical = a; }
    bool quebraAutomatica() const { return m_quebra; }
    void setQuebraAutomatica(bool q) { m_quebra = q; }
    // Grows downwards to hold all its lines (and the band with it, when the band grows).
    bool cresce() const { return m_cresce; }
    void setCresce(bool c) { m_cresce = c; }
    // Width follows the text.
    bool autoTamanho() const { return m_autoTamanho; }
    void setAutoTamanho(bool a) { m_autoTamanho = a; }
    // Rotation in degrees, counter-clockwise (90 reads bottom to top).
    double angulo() const { return m_angulo; }
    void setAngulo(double a) { m_angulo = a; }
    // Shrinks the font one point at a time, down to fonteMinima, until the whole text fits the width (a
    // wrapping text that does not grow: until its lines fit the box's height); a line still wider at the
    // minimum is cut at the box's edge, and only the lines the box holds whole are printed.
    bool reduzirFonte() const { return m_reduzirFonte; }
    void setReduzirFonte(bool r, int fonteMinima = 5) {
        m_reduzirFonte = r;
        m_fonteMinima = fonteMinima;
    }

    QString textoBase() const override { return m_texto; }
    double larguraNecessaria() const override;
    // Right-aligned text keeps its right edge, centred text its centre.
    double deslocamentoAutoTamanho(double novaLargura) const override;
    double alturaNecessaria(double larguraDisponivel) const override;
    // The font it prints with for this text and width (after shrinking).
    QFont fonteEfetiva(const QString& texto, double larguraDisponivel) const;
    // Whether the text prints whole in the box at that font: within the width, or (a wrapping text that
    // does not grow) in the lines the box's height holds.
    bool cabe(const QString& texto, const QFont& fonte, double larguraDisponivel) const;
    // The font at the smallest size its shrinking allows (its own font when it does not shrink).
    QFont fonteMenor() const;

  protected:
    void gerarConteudo(const QRectF& ret, std::vector<Elemento>& saida) const override;
    // Element kind and text of one line (system fields print page markers).
    virtual Elemento::Tipo tipoElemento() const { return Elemento::Tipo::Texto; }
    virtual int digitosPagina() const { return 0; }

  private:
    QString m_texto;
    AlinhamentoTexto m_alinhamentoTexto = AlinhamentoTexto::Esquerda;
    AlinhamentoVertical m_alinhamentoVertical = AlinhamentoVertical::Topo;
    bool m_quebra = false;
    bool m_cresce = false;
    bool m_autoTamanho = false;
    double m_angulo = 0;
    bool m_reduzirFonte = false;
    int m_fonteMinima = 5;
};

// A piece of a text composed for one control: kept whole, or one that may lose its end when the control
// cannot hold the whole text (a street or a complement beside the number and the district).
struct Trecho {
    QString texto;
    bool encurtavel = false;
};

// The pieces joined, as the control prints them whole at its smallest type: when the joined text does not
// fit there, the shortenable pieces lose their ends (the longest first, so they end alike) until it does;
// the pieces kept whole are never cut. The control's own shrinking then picks the largest type the text
// fits in.
QString TextoQueCabe(const ControleTexto& controle, const std::vector<Trecho>& trechos);

// One-line text.
class Rotulo : public ControleTexto {
  public:
    explicit Rotulo(const QString& nome);
};

// Multi-line text: wraps at words and grows with its lines.
class Memo : public ControleTexto {
  public:
    explicit Memo(const QString& nome);
};

// The value of a field of the section's data in its current row, through a display mask, between
// a prefix and a suffix. With quebraAutomatica/cresce it prints as a memo.
class CampoDados : public ControleTexto {
  public:
    explicit CampoDados(const QString& nome);

    const QString& campo() const { return m_campo; }
    void setCampo(const QString& c) { m_campo = c; }
    const QString& mascara() const { return m_mascara; }
    void setMascara(const QString& m) { m_mascara = m; }
    const QString& prefixo() const { return m_prefixo; }
    void setPrefixo(const QString& p) { m_prefixo = p; }
    const QString& sufixo() const { return m_sufixo; }
    void setSufixo(const QString& s) { m_sufixo = s; }

    QString textoBase() const override;

  private:
    QString m_campo;
    QString m_mascara;
    QString m_prefixo;
    QString m_sufixo;
};

enum class OperacaoResultado { Soma, Contagem, Media, Minimo, Maximo };

// A total over the rows printed by its section: over the rows of the group whose header or footer
// holds it, or over all rows of the section elsewhere. The value is a field or a computed
// expression (read for the current row); sums are exact (Currency).
class Resultado : public ControleTexto {
  public:
    explicit Resultado(const QString& nome);

    void setCampo(const QString& campo) { m_campo = campo; }
    void setExpressao(std::function<QVariant()> expressao) { m_expressao = std::move(expressao); }
    void setOperacao(OperacaoResultado o) { m_operacao = o; }
    void setMascara(const QString& m) { m_mascara = m; }
    void setPrefixo(const QString& p) { m_prefixo = p; }
    void setSufixo(const QString& s) { m_sufixo = s; }

    // Current value of the total.
    Currency valor() const;
    int contagem() const { return m_contagem; }

    QString textoBase() const override;
    // Engine: restart and add the current row.
    void zerar();
    void acumular();

  private:
    QString m_campo;
    std::function<QVariant()> m_expressao;
    OperacaoResultado m_operacao = OperacaoResultado::Soma;
    QString m_mascara = QStringLiteral("#,##0.00");
    QString m_prefixo;
    QString m_sufixo;
    Currency m_soma;
    Currency m_minimo;
    Currency m_maximo;
    int m_contagem = 0;
};

enum class TipoInfoSistema {
    NumeroPagina,  // "1"
    TotalPaginas,  // "2"
    PaginaDeTotal, // formato with %p and %t, "%p/%t" by default
    Data,          // dd/MM/yyyy
    Hora,          // hh:mm:ss
    DataHora,      // dd/MM/yyyy hh:mm:ss
    Titulo         // the report's title
};

// System fields; the label's text is printed before the value ("fl. " + "1/2").
class InfoSistema : public ControleTexto {
  public:
    explicit InfoSistema(const QString& nome);

    void setTipo(TipoInfoSistema t) { m_tipo = t; }
    TipoInfoSistema tipo() const { return m_tipo; }
    // Used by PaginaDeTotal: "%p" is the page number, "%t" the page count.
    void setFormato(const QString& f) { m_formato = f; }
    // Page numbers padded with zeros ("01/02" with 2).
    void setDigitos(int d) { m_digitos = d; }

    QString textoBase() const override;

  protected:
    Elemento::Tipo tipoElemento() const override;
    int digitosPagina() const override { return m_digitos; }

  private:
    TipoInfoSistema m_tipo = TipoInfoSistema::NumeroPagina;
    QString m_formato = QStringLiteral("%p/%t");
    int m_digitos = 0;
};

class Imagem : public Controle {
  public:
    explicit Imagem(const QString& nome);

    const QImage& imagem() const { return m_imagem; }
    void setImagem(const QImage& i) { m_imagem = i; }
    // False (and no picture) when the file is missing or unreadable; erro, when given, then says why.
    bool carregarArquivo(const QString& caminho, QString* erro = nullptr);
    // The picture from image data (PNG, JPEG, BMP ...); false when it is not one.
    bool carregarDados(const QByteArray& dados);
    void limpar() { m_imagem = QImage(); }
    bool vazia() const { return m_imagem.isNull(); }

    // Stretch: fill the box. Proportional: as large as fits keeping the aspect. Neither: natural
    // size (one image pixel a report pixel), clipped to the box.
    bool esticar() const { return m_esticar; }
    void setEsticar(bool e) { m_esticar = e; }
    bool proporcional() const { return m_proporcional; }
    void setProporcional(bool p) { m_proporcional = p; }
    bool centralizar() const { return m_centralizar; }
    void setCentralizar(bool c) { m_centralizar = c; }
    // The box takes the picture's size.
    bool autoTamanho() const { return m_autoTamanho; }
    void setAutoTamanho(bool a) { m_autoTamanho = a; }

    double larguraNecessaria() const override;
    double alturaNecessaria(double larguraDisponivel) const override;

  protected:
    void gerarConteudo(const QRectF& ret, std::vector<Elemento>& saida) const override;

  private:
    QImage m_imagem;
    bool m_esticar = false;
    bool m_proporcional = false;
    bool m_centralizar = false;
    bool m_autoTamanho = false;
};

enum class FormaDesenho { LinhaHorizontal, LinhaVertical, Diagonal, DiagonalInversa, Retangulo, Elipse };

// Lines, rectangles, frames and ellipses. Lines run through the middle of the box.
class Desenho : public Controle {
  public:
    explicit Desenho(const QString& nome);

    void setForma(FormaDesenho f) { m_forma = f; }
    FormaDesenho forma() const { return m_forma; }
    void setCaneta(double largura, Qt::PenStyle estilo = Qt::SolidLine) {
        m_larguraCaneta = largura;
        m_estilo = estilo;
    }
    double larguraCaneta() const { return m_larguraCaneta; }
    void setPreenchimento(const QColor& c) { m_preenchimento = c; } // invalid: hollow

  protected:
    void gerarConteudo(const QRectF& ret, std::vector<Elemento>& saida) const override;

  private:
    FormaDesenho m_forma = FormaDesenho::LinhaHorizontal;
    double m_larguraCaneta = 1.0;
    Qt::PenStyle m_estilo = Qt::SolidLine;
    QColor m_preenchimento;
};

// A linear barcode. With modulo 0 the bars fill the box's width; otherwise each module is that many
// pixels wide and the symbol is centred. mostrarTexto prints the data under the bars.
class CodigoBarras : public Controle {
  public:
    explicit CodigoBarras(const QString& nome);

    void setTipo(TipoBarras t) { m_tipo = t; }
    TipoBarras tipo() const { return m_tipo; }
    void setDados(const QString& d) { m_dados = d; }
    const QString& dados() const { return m_dados; }
    void setMostrarTexto(bool m) { m_mostrarTexto = m; }
    void setModulo(double px) { m_modulo = px; }
    void setAngulo(double a) { m_angulo = a; }

    QString textoBase() const override { return m_dados; }
    void escalar(double fator) override;

  protected:
    void gerarConteudo(const QRectF& ret, std::vector<Elemento>& saida) const override;

  private:
    TipoBarras m_tipo = TipoBarras::Code128;
    QString m_dados;
    bool m_mostrarTexto = false;
    double m_modulo = 0;
    double m_angulo = 0;
};

// A QR code of a text (encoded as UTF-8), as large as the box allows, square and centred.
class QRCode : public Controle {
  public:
    explicit QRCode(const QString& nome);

    void setTexto(const QString& t) { m_texto = t; }
    const QString& texto() const { return m_texto; }
    void setNivelCorrecao(int n) { m_nivel = n; }

    QString textoBase() const override { return m_texto; }

  protected:
    void gerarConteudo(const QRectF& ret, std::vector<Elemento>& saida) const override;

  private:
    QString m_texto;
    int m_nivel = 2;
};

// Rich text (a subset of HTML: paragraphs, bold, italic, sizes, alignment, lists, tables), laid out
// at the control's width; it grows with its content unless told otherwise.
class TextoRico : public Controle {
  public:
    explicit TextoRico(const QString& nome);

    void setHtml(const QString& html) { m_html = html; }
    const QString& html() const { return m_html; }
    bool cresce() const { return m_cresce; }
    void setCresce(bool c) { m_cresce = c; }

    QString textoBase() const override { return m_html; }
    double alturaNecessaria(double larguraDisponivel) const override;

  protected:
    void gerarConteudo(const QRectF& ret, std::vector<Elemento>& saida) const override;

  private:
    std::shared_ptr<QTextDocument> documento(double largura) const;

    QString m_html;
    bool m_cresce = true;
};

// A container of controls, docked or placed inside it; it may grow with them.
class Painel : public Controle {
  public:
    explicit Painel(const QString& nome);

    template <class T> T* adicionar(const QString& nome = {}) {
        return m_controles.adicionar<T>(this, banda(), nome);
    }
    Controle* controle(const QString& nome) const { return m_controles.procurar(nome); }
    const std::vector<std::unique_ptr<Controle>>& controles() const { return m_controles.itens(); }

    bool cresce() const { return m_cresce; }
    void setCresce(bool c) { m_cresce = c; }

    void prepararImpressao(bool comEventos = true) override;
    double alturaNecessaria(double larguraDisponivel) const override;
    void gerar(const QRectF& ret, std::vector<Elemento>& saida) const override;
    void concluirImpressao() override;
    void escalar(double fator) override;

  protected:
    void gerarConteudo(const QRectF&, std::vector<Elemento>&) const override {}

  private:
    ListaControles m_controles;
    bool m_cresce = false;
};

// Places the printing controls of a band or panel of the given width and design height; returns
// the final height (grown when cresce and the content needs it) and each control's rectangle.
struct Colocacao {
    const Controle* controle;
    QRectF ret;
};
double DisporControles(const std::vector<std::unique_ptr<Controle>>& controles, double largura,
                       double alturaProjeto, bool cresce, std::vector<Colocacao>* saida);

} // namespace relatorio
