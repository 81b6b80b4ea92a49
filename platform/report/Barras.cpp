#include "platform/report/Barras.h"

#include <zint.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace relatorio {

namespace {

struct ApagarSimbolo {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

int Simbologia(TipoBarras tipo) {
    switch (tipo) {
    case TipoBarras::Code128:
        return BARCODE_CODE128;
    case TipoBarras::Code39:
        return BARCODE_CODE39;
    case TipoBarras::EAN13:
        return BARCODE_EANX;
    case TipoBarras::QRCode:
        return BARCODE_QRCODE;
    }
    return BARCODE_CODE128;
}

// zint draws Code 39 with wide elements two narrow ones wide; the labels print them three wide, which
// scanners read with a margin on long codes. Each wide bar and space of the encoded row is widened, the
// narrow ones and the quiet zones kept.
SimboloBarras Code39NaRazao3(const zint_symbol& s, double unidade) {
    struct Barra {
        double x, largura;
    };
    std::vector<Barra> barras;
    for (const zint_vector_rect* r = s.vector->rectangles; r; r = r->next)
        if (r->colour <= 0 || r->colour == 7)
            barras.push_back({r->x / unidade, r->width / unidade});
    std::sort(barras.begin(), barras.end(), [](const Barra& a, const Barra& b) { return a.x < b.x; });
    const auto larga = [](double modulos) { return modulos > 1.5 ? modulos * 3.0 / 2.0 : modulos; };
    const double larguraAntes = s.vector->width / unidade;
    QPainterPath forma;
    forma.setFillRule(Qt::WindingFill);
    double fim = barras.empty() ? 0 : barras.front().x; // the leading quiet zone as it was
    double x = fim;
    std::vector<Barra> novas;
    for (const Barra& b : barras) {
        if (&b != &barras.front())
            x += larga(b.x - fim);
        novas.push_back({x, larga(b.largura)});
        fim = b.x + b.largura;
        x += novas.back().largura;
    }
    const double total = x + (barras.empty() ? 0 : larguraAntes - fim); // the trailing quiet zone as it was
    SimboloBarras resultado;
    for (const Barra& b : novas)
        forma.addRect(QRectF(b.x / total, 0, b.largura / total, 1));
    resultado.valido = true;
    resultado.forma = forma;
    resultado.larguraModulos = total;
    resultado.alturaModulos = s.vector->height / unidade;
    return resultado;
}

} // namespace

SimboloBarras GerarSimbolo(TipoBarras tipo, const QByteArray& dados, int nivelQR) {
    SimboloBarras resultado;
    if (dados.isEmpty()) {
        resultado.erro = QStringLiteral("Sem dados para o código de barras");
        return resultado;
    }
    std::unique_ptr<zint_symbol, ApagarSimbolo> simbolo(ZBarcode_Create());
    if (!simbolo) {
        resultado.erro = QStringLiteral("Sem memória para o código de barras");
        return resultado;
    }
    zint_symbol* s = simbolo.get();
    s->symbology = Simbologia(tipo);
    s->input_mode = DATA_MODE;
    s->show_hrt = 0;
    s->output_options |= BARCODE_QUIET_ZONES;
    if (tipo == TipoBarras::QRCode)
        s->option_1 = qBound(1, nivelQR, 4);

    const int erro = ZBarcode_Encode_and_Buffer_Vector(
        s, reinterpret_cast<const unsigned char*>(dados.constData()), int(dados.size()), 0);
    if (erro >= ZINT_ERROR || !s->vector || s->vector->width <= 0 || s->vector->height <= 0) {
        resultado.erro = QString::fromLatin1(s->errtxt);
        return resultado;
    }
    const double largura = s->vector->width;
    const double altura = s->vector->height;
    // Scale the vector back to modules: zint draws each X-dimension as "scale" units (2 by default).
    const double unidade = s->scale > 0 ? s->scale * 2.0 : 2.0;
    if (tipo == TipoBarras::Code39)
        return Code39NaRazao3(*s, unidade);
    QPainterPath forma;
    forma.setFillRule(Qt::WindingFill);
    for (const zint_vector_rect* r = s->vector->rectangles; r; r = r->next) {
        if (r->colour > 0 && r->colour != 7)
            continue; // only dark modules (foreground or black)
        forma.addRect(QRectF(r->x / largura, r->y / altura, r->width / largura, r->height / altura));
    }
    resultado.valido = true;
    resultado.forma = forma;
    resultado.larguraModulos = largura / unidade;
    resultado.alturaModulos = altura / unidade;
    return resultado;
}

} // namespace relatorio
