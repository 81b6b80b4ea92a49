#pragma once
// What the event, voiding, simplified and label report tests share: a stored event as the engine reads it
// back (procEventoNFe: the event and the authority's answer), and the readers of the printed PDFs.
#include "nfe/model/McNFeClasses.h"
#include "nfe/services/McNFe.h"
#include "nfe/services/eventos/McNFeEventoClass.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace testeeventos {

// An event of the given type for the key (11/03/2026 09:15:00), filled with the fields its type prints.
void PreencherEvento(nfe::TInfEvento& ev, TMcTipoEvento tipo, const QString& chave);
// The procEventoNFe of such an event with the answer cStat, nProt 135260000077777 at dhRegEvento
// 11/03/2026 09:15:30 (cStat 0: no answer group); `ajuste` changes the event before it is written.
QString ProcEvento(TMcTipoEvento tipo, const QString& chave, int cStat, const QString& xMotivo,
                   const std::function<void(nfe::TInfEvento&)>& ajuste = {});

// The PDF's text with runs of blanks made one.
QString Texto(const QString& pdf, int primeira = 0, int ultima = 0);
// Writes text beside a PDF: same base name, the given extension.
QString SalvarAoLado(const QString& pdf, const QString& conteudo,
                     const QString& extensao = QStringLiteral(".xml"));
// The font names pdffonts lists.
QStringList FontesPdf(const QString& pdf);

} // namespace testeeventos
