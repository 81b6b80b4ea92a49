#pragma once
// Documents of the CT-e family for the content tests: a frame that the 4.00 schemas accept (issuer,
// parties, values, ICMS) and the content of each model and transport mode filled on top of it.
#include "cte/model/McCTeClasses.h"
#include "tests/support/TextosMaisLongos.h"

#include <QString>
#include <QStringList>

namespace conteudo {

using testsupport::TextoMaisLongo;
using testsupport::TextoNumerado;

// A valid access key of model `modelo` and number `numero` (issuer of the fixtures, São Paulo).
QString ChaveTeste(int modelo, int numero);
// An NF-e key (model 55) of the sender.
QString ChaveNFeTeste(int numero);

// The frame of each model in layout 4.00, homologation, road modal, normal type, no content.
void PreencherCTe(cte::TCTe& cte);
void PreencherCTeOS(cte::TCTe& cte);
void PreencherGTVe(cte::TCTe& cte);
void PreencherCTeSimp(cte::TCTe& cte);

// The cargo and one NF-e with a unit of transport (seals and a unit of cargo inside) of a normal CT-e.
void PreencherCargaEDocumentos(cte::TCTe& cte);

// A complete normal CT-e of each mode, with what its layout holds.
void PreencherRodoviario(cte::TCTe& cte);
void PreencherAereo(cte::TCTe& cte); // with dangerous goods
void PreencherAquaviario(cte::TCTe& cte);
void PreencherFerroviario(cte::TCTe& cte);
void PreencherDutoviario(cte::TCTe& cte);
void PreencherMultimodal(cte::TCTe& cte); // intermediary service: no documents, a linked CT-e

// Types of CT-e: a complement of two CT-e, a substitute with its own billing, one with previous
// documents (paper and electronic) and new vehicles.
void PreencherComplemento(cte::TCTe& cte);
void PreencherSubstituto(cte::TCTe& cte);
void PreencherDocumentosAnteriores(cte::TCTe& cte);

// A CT-e OS of passengers on an eventual charter, with service, referenced documents, insurance and the
// road modal of the CT-e OS; one of transport of values with its GTV-e and the cancelled CT-e OS.
void PreencherCTeOSPassageiros(cte::TCTe& cte);
void PreencherCTeOSValores(cte::TCTe& cte);
// A GTV-e with both places, cash and foreign currency, and two vehicles.
void PreencherGTVeCompleta(cte::TCTe& cte);
// A simplified CT-e by road with two items (NF-e in one, previous CT-e in the other) and billing.
void PreencherCTeSimpCompleto(cte::TCTe& cte);

// The lettered CNPJ of the taker PreencherMaisLongos gives (widest letters; the other parties have
// 12ABC34501DE35), and as the prints show it.
inline const QString kCnpjTomadorLetras = QStringLiteral("MW0RT4ZZ8K0196");
inline const QString kCnpjTomadorImpresso = QStringLiteral("MW.0RT.4ZZ/8K01-96");

// Every text the prints of a CT-e or CT-e OS show, at the longest the 4.00 layout allows, its parties
// (issuer, sender, recipient, dispatcher, receiver, a third-party taker) with a lettered CNPJ; laid over a
// document of any kind already filled. The issuer, when `emitente` is given, is what it fills (the program's
// own fill from the shop's settings) instead.
void PreencherMaisLongos(cte::TCTe& cte, void (*emitente)(cte::TEmit&) = nullptr);
// What a print of such a document must show whole (pdftotext): the observation, every entry of the
// issuer's and the authority's free fields as "field: text".
QStringList TextosDasObservacoes(const cte::TCTe& cte);
// What a print of such a document must show whole (pdftotext) beside the observations: the operation,
// where the service starts and ends, each party's name, number, district, "town - UF", country and IE, the
// cargo (product, characteristics, value, quantities) and the service's components, amounts and totals.
// `tomador`: the taker of a CT-e has a block of its own (the A5 names it by its role only).
QStringList TextosDosCampos(const cte::TCTe& cte, bool tomador = true);
// Every party's address (the issuer's, the sender's, the recipient's, the dispatcher's, the receiver's and
// the taker's) with its own number, complement and district at the longest the layout allows and a street
// of `rua` characters; returns the number and the district of each, for a print to show them whole.
QStringList EnderecosDistintos(cte::TCTe& cte, int rua);
// Every ICMS group with its values at the longest the layout allows (13 integer digits, percentages of
// three), the situation `cst` the one written.
void PreencherICMSMaisLongo(cte::TCTe& cte, TCSTIcms cst);

} // namespace conteudo
