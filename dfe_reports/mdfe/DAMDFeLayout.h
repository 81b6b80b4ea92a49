#pragma once
// Building blocks the MDF-e reports share: the layout's fonts, a caption over its value in a framed
// box, and the texts both reports print the same way (plates, Brazilian numbers and date-times).
#include "platform/core/DateTime.h"
#include "platform/report/Banda.h"
#include "platform/report/Controles.h"
#include "platform/report/Relatorio.h"

#include <QFont>
#include <QString>

namespace mdfe::damdfe {

// The layouts' sans-serif face (Arial where installed, a metric twin elsewhere).
QFont Fonte(double pontos, bool negrito = false);
// A fixed-pitch face, so that the columns of the document list line up.
QFont FonteFixa(double pontos);

// A label at its place, fitting its box whatever its length (transporte::NaCelula, one line).
relatorio::Rotulo*
NovoRotulo(relatorio::Banda* banda, const QString& nome, const QString& texto, double x, double y,
           double largura, double altura, const QFont& fonte,
           relatorio::AlinhamentoTexto alinhamento = relatorio::AlinhamentoTexto::Esquerda);
relatorio::Memo* NovoMemo(relatorio::Banda* banda, const QString& nome, double x, double y, double largura,
                          double altura, const QFont& fonte);
// A frame with its caption at the top and the value label beneath; returns the value label, which fits
// its cell whatever its length (transporte::NaCelula).
relatorio::Rotulo* Caixa(relatorio::Banda* banda, const QString& nome, const QString& legenda, double x,
                         double y, double largura, double altura, const QFont& fonteValor,
                         relatorio::AlinhamentoTexto alinhamento = relatorio::AlinhamentoTexto::Esquerda);
relatorio::Desenho* Moldura(relatorio::Banda* banda, double x, double y, double largura, double altura);
// What a box could not hold, after the report's bands: a summary band of the given width, split over pages,
// with its title and a memo growing with its text (returned). The band's handler is the caller's.
relatorio::Memo* Continuacao(relatorio::Relatorio& relatorio, const QString& banda, const QString& titulo,
                             double largura, const QFont& fonteTitulo, const QFont& fonteTexto);

// "ABC-1234" for the old plates; a Mercosul plate ("ABC1D23") and anything else as they came.
QString FormatarPlaca(const QString& placa);
// A number through a report mask, Brazilian separators.
QString FormatFloatBr(double valor, const QString& mascara);
// "DD/MM/YYYY hh:nn:ss"; empty for the empty date.
QString FormatDateTimeBr(TDateTime data);
// The date-time in a Qt format; empty for the empty date.
QString FormatarDataHora(TDateTime data, const QString& formato);
// Text of a multi-line memo: CR LF and lone CR become the memo's line breaks.
QString LinhasDoMemo(const QString& texto);

} // namespace mdfe::damdfe
