#pragma once
// What several MDF-e services do alike with the manifests they answer for: find one by key, check the
// protocol's digest, build the mdfeProc and store it as the file settings say.
#include "platform/core/DateTime.h"

#include <QString>

namespace mdfe {

class TMcMDFe;
class TManifesto;
class TManifestos;

namespace servicos {

// A version as "0.00".
QString VersaoTexto(double versao);
// Date and time in the Brazilian format; empty for zero.
QString DataBR(TDateTime data);
QString SemDeclaracao(const QString& xml);
// The element `tag` of the text as it stands, from its opening tag to its closing one.
QString ElementoDocumento(const QString& xml, const QString& tag);
// The first loaded manifest whose key is the digits of `chave`; null when none.
TManifesto* ManifestoDaChave(const TManifestos& manifestos, const QString& chave);
// With ValidarDigest on, a protocol digest that is not the manifest's raises EMcMDFeException. An
// empty digest on either side is not compared.
void ConferirDigest(TMcMDFe& mdfe, TManifesto& manifesto, const QString& digVal, bool ignorarCaixa = false);
// mdfeProc of the signed manifest and its protocol element as received.
QString MontarMDFeProc(const QString& versao, const QString& manifestoAssinado, const QString& protocolo);
// With Salvar on (and the manifest processed when SalvarApenasMDFeProcessados): its stored text over the
// file it came from, and under its own name when that is another.
void GuardarManifesto(TMcMDFe& mdfe, TManifesto& manifesto);

} // namespace servicos
} // namespace mdfe
