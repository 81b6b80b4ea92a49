#pragma once
// The program speaks Brazilian Portuguese from its first dialog on: Qt's own texts (Yes/No buttons, file
// dialogs) from the Qt translations installed on the system, and the widgets' dates and month names in
// pt_BR. The program's own number and date texts are written in code and do not follow the locale.
#include <QString>

namespace KdIdioma {

// The pt_BR locale for widgets, and Qt's Portuguese texts installed as soon as the application object
// exists (at once when it already does). Call it before creating the application object, so that the
// file dialogs, which date files in the system locale read at its first use, get Brazilian dates too.
// False when Qt's translation file was not found (the texts stay English).
bool Preparar();
// Where Qt's translations are looked for (the Qt installation's translations folder).
QString PastaTraducoesQt();

} // namespace KdIdioma
