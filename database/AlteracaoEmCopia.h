#pragma once
// A structure change made on a copy of the embedded database file, renamed into place once complete: a
// start killed in the middle of a metadata change would otherwise leave pages the engine allocated and
// never linked (gfix reports them), while a killed copy is only thrown away.
#include <QString>

#include <functional>

class TDataModulo;

namespace banco {

// Runs `alterar` on a copy of the database (TDataModulo::ArquivoTemporario) and puts the copy in its place.
// False, with nothing done, when the database is not an embedded file (the caller then changes it in
// place); a failure raises and leaves the database as it was. The module stays on the database file.
bool AlterarEmCopia(TDataModulo& dm, const std::function<void(TDataModulo&)>& alterar);

// What a start writes to an embedded database (structure or the rows it seeds) goes in on a copy when
// `falta` says there is something to write: a start killed while rows went in place left lost pages and a
// half-split key, which every later start's check reports as damage. Otherwise, or on a server, `alterar`
// runs in place.
void GarantirEmCopia(TDataModulo& dm, bool falta, const std::function<void(TDataModulo&)>& alterar);

// Puts a finished temporary file in the database's place, on the disk before anything goes on; raises
// EDatabaseError "Não foi possível gravar <destino>" when it cannot.
void ColocarNoLugar(const QString& temporario, const QString& destino);

} // namespace banco
