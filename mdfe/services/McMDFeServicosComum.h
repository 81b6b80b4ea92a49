#pragma once
// What several MDF-e services do alike with the manifests they answer for: find one by key, attach a
// checked protocol, build the mdfeProc and store it as the file settings say.
#include "platform/core/DateTime.h"

#include <QString>

class TProcDFe;

namespace mdfe {

class TMcMDFe;
class TManifesto;
class TManifestos;

namespace servicos {

// A version as "0.00".
QString VersaoTexto(double versao);
// Date and time in the Brazilian format; empty for zero.
QString SemDeclaracao(const QString& xml);
// The element `tag` of the text as it stands, from its opening tag to its closing one.
QString ElementoDocumento(const QString& xml, const QString& tag);
// The first loaded manifest whose key is the digits of `chave`; null when none.
TManifesto* ManifestoDaChave(const TManifestos& manifestos, const QString& chave);
// The reception's and the receipt's protocol (its own environment and digest) attached to its manifest
// through the shared check; with `processado`, the mdfeProc is built (a failure raises) and stored as
// the file settings say. A refusal raises EMcDFeException and leaves the manifest as it was.
void AnexarProtocoloManifesto(TMcMDFe& mdfe, TManifesto& manifesto, const TProcDFe& prot,
                              const QString& xmlProt, const QString& versao, bool processado);
// mdfeProc of the signed manifest and its protocol element as received.
QString MontarMDFeProc(const QString& versao, const QString& manifestoAssinado, const QString& protocolo);
// With Salvar on (and the manifest processed when SalvarApenasMDFeProcessados): its stored text over the
// file it came from, and under its own name when that is another.
void GuardarManifesto(TMcMDFe& mdfe, TManifesto& manifesto);

} // namespace servicos
} // namespace mdfe
