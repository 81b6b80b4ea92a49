#pragma once
// What the MDF-e report tests share: a manifest written by the MDF-e writer and printed as PDF beside
// its XML under test-artifacts/damdfe, and the sample manifests' variations (protocol, many documents).
#include "mdfe/damdfe/McMDFeDAMDFeClass.h"
#include "mdfe/model/McMDFeClasses.h"

#include <QString>

namespace testedamdfe {

struct Impresso {
    QString chave;
    QString xml;
    QString pdf;
};

// The printer as the program sets it up for a PDF: no preview, site, e-mail, system and user texts.
void ConfigurarImpressora(mdfe::TMcMDFeDAMDFeClass& impressora);
// The authority's protocol of a sample manifest (cStat and its reason).
void Protocolar(mdfe::TMDFe& m, int cStat,
                const QString& xMotivo = QStringLiteral("Autorizado o uso do MDF-e"));
// The QR-code text the component gives a manifest of that key.
QString TextoQRCode(const QString& chave);
// Writes the manifest (its key set by the writer) as <key>-mdfe.xml and prints it as <key>-mdfe.pdf.
Impresso Imprimir(mdfe::TMDFe& m, mdfe::TMcMDFeDAMDFeClass& impressora);
// The issuer as the program fills it from the shop's settings (testsupport::ConfiguracoesMaisLongas holds
// them at their longest).
void EmitenteDasConfiguracoes(mdfe::Temit& emitente);
// `quantas` NF-e keys dealt over `municipios` unloading municipalities, in place of the sample's list.
void MuitasNFe(mdfe::TMDFe& m, int quantas, int municipios);

} // namespace testedamdfe
