#pragma once
// The groups of a purchase note imported as one of the shop's notes (places, transport, payments,
// trailers, references, volumes, the items' vehicle data), written by the engine inside the import's
// operation: a failure raises and the import undoes the whole note.
struct TImportNFDados;

namespace fiscal {

void GravarNotaImportada(int idNF, const TImportNFDados& dados);

} // namespace fiscal
