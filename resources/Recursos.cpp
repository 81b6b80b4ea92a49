#include "resources/Recursos.h"

#include <QFile>

bool Recursos::Disponiveis() { return QFile::exists(Municipios); }
