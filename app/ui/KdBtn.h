#pragma once
// The program's own push button, drawn entirely here: flat or gradient face with rounded corners, an
// optional picture over the face, a border, a dotted focus ring and a centred caption. Hover and pressed
// colours follow from the base colour by fixed steps.
#include <QAbstractButton>
#include <QColor>
#include <QImage>

// A colour as the button's properties hold it: plain red/green/blue, the "default" value, or one of the
// two system colours that are resolved from the palette only when drawn.
struct TCor {
    enum class Tipo { Rgb, Padrao, FaceBotao, Destaque };
    Tipo tipo = Tipo::Padrao;
    QColor rgb;

    TCor() = default;
    TCor(const QColor& c) : tipo(Tipo::Rgb), rgb(c) {} // NOLINT: a plain colour converts implicitly
    static TCor Padrao() { return {}; }
    static TCor FaceBotao() { return TCor(Tipo::FaceBotao); }
    static TCor Destaque() { return TCor(Tipo::Destaque); }
    bool operator==(const TCor& o) const { return tipo == o.tipo && (tipo != Tipo::Rgb || rgb == o.rgb); }
    QColor resolver(const QPalette& paleta) const;

  private:
    explicit TCor(Tipo t) : tipo(t) {}
};

class TKdBtn : public QAbstractButton {
    Q_OBJECT
  public:
    enum class TGradienteDirecao { gdVertical, gdHorizontal };

    explicit TKdBtn(QWidget* parent = nullptr);

    int Arredonda() const { return m_arredonda; }
    void SetArredonda(int raio);
    const TCor& CorBorda() const { return m_corBorda; }
    void SetCorBorda(const TCor& c);
    const TCor& CorFonteClick() const { return m_corFonteClick; }
    void SetCorFonteClick(const TCor& c);
    const TCor& CorFundo() const { return m_corFundo; }
    void SetCorFundo(const TCor& c);
    const TCor& CorFundoGradiente() const { return m_corFundoGradiente; }
    void SetCorFundoGradiente(const TCor& c);
    TGradienteDirecao GradienteDirecao() const { return m_direcao; }
    void SetGradienteDirecao(TGradienteDirecao d);

    // Written directly, without a redraw; a value set after CorFundo/CorFundoGradiente wins.
    TCor CorFundoEntra;
    TCor CorFundoClick;
    TCor CorFundoGradienteEntra;
    TCor CorFundoGradienteClick;
    QImage ImagemFundo;

    // State, read by tests and by the painting.
    const TCor& CorFoco() const { return m_corFoco; }
    bool MouseDentro() const { return m_mouseDentro; }
    bool Pressionado() const { return m_pressionado; }
    bool Focado() const { return m_focado; }
    // The pair (face, gradient end) the background is painted with in the current state.
    std::pair<TCor, TCor> CoresAtuais() const;

    static constexpr int Escurecer = 20;
    static constexpr int Clarear = 50;

  protected:
    void paintEvent(QPaintEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    bool event(QEvent* e) override;
    void changeEvent(QEvent* e) override;

  private:
    void redesenhar();
    void focarAposClique();
    QColor cor(const TCor& c) const { return c.resolver(palette()); }

    int m_arredonda = 0;
    TCor m_corBorda = TCor::Destaque();
    TCor m_corFonteClick = QColor(Qt::white);
    TCor m_corFundo = TCor::FaceBotao();
    TCor m_corFundoGradiente;
    TGradienteDirecao m_direcao = TGradienteDirecao::gdVertical;
    TCor m_corFoco = TCor::Destaque();
    TCor m_corFundoDesabilitado = QColor(Qt::white);
    TCor m_corFundoGradienteDesabilitado = QColor(192, 192, 192);
    bool m_mouseDentro = false;
    bool m_pressionado = false;
    bool m_focado = false;
    // A click made while an event is handled takes the focus when that event is done.
    bool m_tratandoEvento = false;
    bool m_clicou = false;
};
