#pragma once
// Building blocks of the CT-e event, voiding and A5 layouts: the faces they are drawn in, a label at
// its place, and the framed cell of a caption over its value.
#include "platform/report/Banda.h"
#include "platform/report/Controles.h"

#include <QFont>
#include <QString>

namespace cte::layout {

// Times New Roman (a metric twin where it is missing), the face of the event and voiding reports.
QFont Times(double pontos, bool negrito = false);
// Arial (or its metric twin), the face of the A5 DACTE's cells.
QFont Arial(double pontos, bool negrito = false);
// A fixed-width face, so that padded labels line up.
QFont Courier(double pontos, bool negrito = false);

// A label at its place, fitting its box whatever its length (transporte::NaCelula, one line).
relatorio::Rotulo* Rotulo(relatorio::Banda* b, const QString& nome, const QString& texto, double x, double y,
                          double w, double h, const QFont& f,
                          relatorio::AlinhamentoTexto a = relatorio::AlinhamentoTexto::Esquerda);
relatorio::Memo* Memo(relatorio::Banda* b, const QString& nome, double x, double y, double w, double h,
                      const QFont& f);
// A framed box with its caption in small type at the top and an empty value label under it; returns
// the value label, which fits its cell whatever its length (transporte::NaCelula).
relatorio::Rotulo* Celula(relatorio::Banda* b, const QString& nome, const QString& legenda, double x,
                          double y, double w, double h, const QFont& fonteLegenda, const QFont& fonteValor,
                          relatorio::AlinhamentoTexto a = relatorio::AlinhamentoTexto::Esquerda);
relatorio::Desenho* Moldura(relatorio::Banda* b, double x, double y, double w, double h);
relatorio::Desenho* Linha(relatorio::Banda* b, const QString& nome, double x, double y, double w, double h,
                          bool vertical);

} // namespace cte::layout
