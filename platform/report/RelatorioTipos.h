#pragma once
// Shared small types of the banded report engine. Every measure is in report pixels at 96 dpi,
// the unit the report layouts are designed in; page sizes and margins are in millimetres.
#include <QColor>
#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>
#include <QString>

namespace relatorio {

constexpr double PixelsPorPolegada = 96.0;

inline double MmParaPx(double mm) {
    return mm * PixelsPorPolegada / 25.4;
}
inline double PxParaMm(double px) {
    return px * 25.4 / PixelsPorPolegada;
}
// Points (font sizes) to report pixels.
inline double PtParaPx(double pt) {
    return pt * PixelsPorPolegada / 72.0;
}

enum class AlinhamentoTexto { Esquerda, Centro, Direita, Justificado };
enum class AlinhamentoVertical { Topo, Centro, Fundo };

// Docking of a control inside its band or panel.
enum class Alinhamento { Nenhum, Topo, Fundo, Esquerda, Direita, Cliente, ClienteTopo };

// Frame lines of a band or control.
struct Bordas {
    bool topo = false;
    bool fundo = false;
    bool esquerda = false;
    bool direita = false;
    double largura = 1.0;
    QColor cor = Qt::black;
    Qt::PenStyle estilo = Qt::SolidLine;

    void todas(bool ligadas) { topo = fundo = esquerda = direita = ligadas; }
    bool alguma() const { return topo || fundo || esquerda || direita; }
};

enum class TamanhoPapel { A4, A5, Carta, Personalizado };
enum class Orientacao { Retrato, Paisagem };

// Page of a report. A custom paper takes larguraMm/alturaMm; with alturaIlimitada the page is as
// tall as what was printed on it (receipt rolls).
struct ConfigPagina {
    TamanhoPapel papel = TamanhoPapel::A4;
    Orientacao orientacao = Orientacao::Retrato;
    double larguraMm = 210.0;
    double alturaMm = 297.0;
    bool alturaIlimitada = false;
    double margemSuperior = 10.0;
    double margemInferior = 10.0;
    double margemEsquerda = 10.0;
    double margemDireita = 10.0;

    // Paper size in millimetres as it lies (landscape already turned).
    QSizeF tamanhoMm() const;
    void definirPersonalizado(double largura, double altura) {
        papel = TamanhoPapel::Personalizado;
        larguraMm = largura;
        alturaMm = altura;
    }
};

// Document information written into the PDF.
struct InfoDocumento {
    QString titulo;
    // Without a title of its own the file takes the report's, unless told to carry none.
    bool tituloDoRelatorio = true;
    QString autor;
    QString criador;
    QString assunto;
    QString palavrasChave;
};

} // namespace relatorio
