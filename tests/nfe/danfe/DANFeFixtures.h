#pragma once
// NFC-e notes as the tests print them (authorised, offline contingency, homologation, cancelled, not
// sent; with or without a consumer document; any count of items), the XML they are printed from, and
// the NF-e component configured to serve the printer.
#include "nfe/model/McNFeClasses.h"
#include "nfe/services/McNFe.h"
#include "platform/report/PaginaPreparada.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace nfe {
class TMcNFeDANFeRL;
enum class TNomeFonte;
} // namespace nfe

namespace testedanfe {

enum class Situacao { Autorizada, Contingencia, Homologacao, Cancelada, NaoEnviada };

struct OpcoesNota {
    int itens = 3;
    Situacao situacao = Situacao::Autorizada;
    bool consumidor = false; // CPF and name of the buyer
    int numero = 45;
    QString cepEmitente = QStringLiteral("01001000");
};

// A complete NFC-e with its key computed and infNFeSupl filled by the NF-e component's QR-code rule.
std::unique_ptr<nfe::TNFe> MontarNFCe(const OpcoesNota& opcoes);
void PreencherNFCe(nfe::TNFe& nfe, const OpcoesNota& opcoes);
// The XML of the note (nfeProc once it has a protocol).
QByteArray XmlDaNota(nfe::TNFe& nfe);
// 44 digits of the note's key.
QString Chave(const nfe::TNFe& nfe);
// The QR-code content the NF-e component builds for a note.
QString QRCodeDe(const nfe::TNFe& nfe);
// Writes the XML beside the PDF as <key>-nfe.xml under test-artifacts/danfe (sub-folder when given).
QString SalvarXmlArtefato(nfe::TNFe& nfe, const QString& subpasta = {});
QString PastaArtefatos(const QString& subpasta = {});

// A component configured as the shop's: São Paulo, production, the CSC of the QR code.
void ConfigurarComponente(nfe::TMcNFe& nfe);
// A note filled as MontarNFCe does, appended to the component's list.
nfe::TNFe& AdicionarNFCe(nfe::TMcNFe& nfe, const OpcoesNota& opcoes);

// An authorised model-55 note of the sample shop (every block filled), appended to the component.
nfe::TNFe& NovaNFe(nfe::TMcNFe& componente, int itens, int numero);
// The note's A4 DANFE as <key>-nfe.pdf beside <key>-nfe.xml under test-artifacts/danfe (sub-folder
// when given); the PDF's path.
QString PdfDANFe(nfe::TMcNFe& componente, nfe::TMcNFeDANFeRL& impressora, nfe::TNFe& nota,
                 const QString& subpasta = {});

// A text of exactly n characters that starts with `inicio` and goes on in words of the widest capitals,
// as long as a layout field may be and as wide as such a text can print.
QString TextoLongo(const QString& inicio, int n);
// Every field a DANFE prints at the longest the NF-e 4.00 schema lets it be (names, addresses,
// complements, districts and towns of 60, registrations of 14, phones of 14 digits, descriptions of 120,
// instalment and volume texts of 60, the largest amounts), pickup and delivery places included; the key and
// the protocol's key follow the changed note. The issuer, when `emitente` is given, is what it fills (the
// program's own fill from the shop's settings) over those texts.
void CamposLongos(nfe::TNFe& n, const std::function<void(nfe::TEmit&)>& emitente = {});

// A text's size in points under each font family the printer offers, and whether it keeps the design
// face (Arial) under Times New Roman.
struct FonteEsperada {
    QString texto;
    double arial, courier, times;
    bool faceDesenho = false;
    int lugar = 0; // which copy of the text, as the layout's test tells them apart
};
// Under each family, page 1's elements as `preparar` lays them out; each case's text is the last element
// `eh` accepts, and its face and size must be the expected ones.
void ConferirFontes(const std::vector<FonteEsperada>& casos,
                    const std::function<std::vector<relatorio::Elemento>(nfe::TNomeFonte)>& preparar,
                    const std::function<bool(const relatorio::Elemento&, const FonteEsperada&)>& eh);

} // namespace testedanfe
