#pragma once
// The price labels on the roll of the label printer: three 34 x 23 mm labels across, each with the
// description in at most two lines, the price, a Code 39 of the product code and the code under it.
// Positions are the printer's pixels (203 dpi); every row of three labels is one print job. The pages
// go to the chosen printer, or to a PDF file when one is named.
#include "platform/core/Currency.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TDataSet;
namespace relatorio {
class Banda;
class Relatorio;
} // namespace relatorio

class TKdEtiqueta {
  public:
    static constexpr double kDpi = 203.0;
    static constexpr int kLargura = 255; // of a label, for wrapping and centring
    static constexpr double kLarguraRoloMm = 3 * 34.0;
    static constexpr double kAlturaRoloMm = 23.0;

    explicit TKdEtiqueta(uint8_t indiceImpressora);
    ~TKdEtiqueta();
    TKdEtiqueta(const TKdEtiqueta&) = delete;
    TKdEtiqueta& operator=(const TKdEtiqueta&) = delete;

    uint8_t IndiceImpressora;
    // Horizontal adjustment of the three labels, in printer pixels (setting AJUSTE MARGEM ETIQUETA).
    int AjusteMargem = 0;
    // When set, the jobs are written to this PDF (one page per job) instead of the printer.
    QString ArquivoPdf;

    // Prints the queue (CPROD, XPROD, UCOM, VENDA, QTD) with model 30; other models print nothing.
    void Gerar(TDataSet& dados, int modelo);
    void ImprimirArgox(TDataSet& dados);
    // Words at blanks and commas (a word in double quotes keeps its blanks), put into lines narrower
    // than the width; each line trimmed and cut to 19 characters.
    QStringList QuebrarTexto(const QString& texto, int largura) const;
    int AlturaLinha() const;
    void DesenharCodigoBarras(int esquerda, int topo, const QString& codigo, int largura);
    // Width of a text in the current font, in printer pixels.
    int LarguraTexto(const QString& texto) const;
    // The jobs printed by the last run (each a page of up to three labels).
    int Trabalhos() const { return int(m_trabalhos.size()); }
    // The text drawn at a printer position of the last run, for the tests: job, text, x, y.
    struct TTexto {
        int trabalho;
        QString texto;
        int x;
        int y;
    };
    const std::vector<TTexto>& Textos() const { return m_textos; }

  private:
    void iniciarTrabalho();
    void terminarTrabalho();
    void escrever(int x, int y, const QString& texto);
    void saida();

    QFont m_fonte;
    std::vector<std::unique_ptr<relatorio::Relatorio>> m_trabalhos;
    relatorio::Banda* m_banda = nullptr;
    std::vector<TTexto> m_textos;
    int m_controles = 0;
};
