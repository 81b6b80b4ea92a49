#pragma once
// NFC-e notes as the tests print them (authorised, offline contingency, homologation, cancelled, not
// sent; with or without a consumer document; any count of items), the XML they are printed from, and
// an NF-e component stand-in that serves the printer.
#include "dfe/base/McDFe.h"
#include "nfe/danfe/McNFeServicosDANFe.h"
#include "nfe/model/McNFeClasses.h"

#include <QString>
#include <memory>
#include <vector>

namespace testedanfe {

enum class Situacao { Autorizada, Contingencia, Homologacao, Cancelada, NaoEnviada };

struct OpcoesNota {
    int itens = 3;
    Situacao situacao = Situacao::Autorizada;
    bool consumidor = false; // CPF and name of the buyer
    int numero = 45;
};

// A complete NFC-e with its key computed and infNFeSupl filled (the QR code carries the key).
std::unique_ptr<TNFe> MontarNFCe(const OpcoesNota& opcoes);
// The XML of the note (nfeProc once it has a protocol).
QByteArray XmlDaNota(TNFe& nfe);
// 44 digits of the note's key.
QString Chave(const TNFe& nfe);
// The QR-code content the stand-in builds for a note.
QString QRCodeDe(const TNFe& nfe);
// Writes the XML beside the PDF as <key>-nfe.xml under test-artifacts/danfe (sub-folder when given).
QString SalvarXmlArtefato(TNFe& nfe, const QString& subpasta = {});
QString PastaArtefatos(const QString& subpasta = {});

// The NF-e component as the printers see it: loaded notes and its printer services.
class NFeFalsa : public TMcDFe, public TMcNFeServicosDANFe {
  public:
    std::vector<std::unique_ptr<TNFe>> notas;
    QString quebra = QStringLiteral("|");
    bool emissaoPath = false;
    bool literal = false;
    QString nomeModelo = QStringLiteral("NFCe");
    QString ultimaPastaBase;
    QString ultimoLiteral;
    QString ultimoModelo;
    TDateTime ultimaData = -1;

    int QuantidadeNotas() const override { return static_cast<int>(notas.size()); }
    TNFe& NotaCarregada(int indice) override { return *notas.at(static_cast<size_t>(indice)); }
    QString QuebradeLinha() const override { return quebra; }
    bool EmissaoPathNFe() const override { return emissaoPath; }
    bool AdicionarLiteral() const override { return literal; }
    QString MontarPasta(const QString& pastaBase, const QString& lit, const QString& cnpj, const QString& ie,
                        TDateTime data, const QString& modeloDescr) override;
    QString ObterNomeModelo() const override { return nomeModelo; }
    QString ObterURLQRCode(const TNFe& nfe) override { return QRCodeDe(nfe); }
    QString ObterURLConsultaNFCe(int, TMcTipoAmbiente tpAmb, double) override;
};

} // namespace testedanfe
