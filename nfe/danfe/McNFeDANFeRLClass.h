#pragma once
// The printer of the A4 DANFE of NF-e model 55: the layout settings of the banded forms, the font
// settings, and the print, preview and PDF operations over the notes of the linked NF-e component.
#include "nfe/danfe/McNFeDANFEClass.h"

#include <QColor>
#include <memory>
#include <utility>
#include <vector>

namespace nfe {

class TfrlDANFeRL;
class TInfEventoCollectionItem;

enum class TNomeFonte { nfTimesNewRoman, nfCourierNew, nfArial };

class TFonte {
  public:
    TNomeFonte Nome = TNomeFonte::nfTimesNewRoman;
    bool Negrito = false;
    int TamanhoFonteRazaoSocial = 8;
    int TamanhoFonteEndereco = 0; // 0 or less: 7
    int TamanhoFonteInformacoesComplementares = 8;
    int TamanhoFonteDemaisCampos = 8;
};

class TMcNFeDANFeRL : public TMcNFeDANFEClass {
  public:
    TMcNFeDANFeRL();
    const char* ClassName() const override { return "TMcNFeDANFeRL"; }

    QString MarcadAgua;
    int LarguraCodProd = 54;
    TFonte& Fonte() { return m_fonte; }
    const TFonte& Fonte() const { return m_fonte; }
    int AltLinhaComun = 30;
    int EspacoEntreProdutos = 7;
    bool AlternaCoresProdutos = false;
    QColor CorDestaqueProdutos = Qt::white;
    int TamanhoLogoHeight = 0;
    int TamanhoLogoWidth = 0;
    int RecuoEndereco = 0;
    int RecuoEmpresa = 0;
    bool LogoemCima = false;
    int RecuoLogo = 0;
    bool ImprimeContinuacaoDadosAdicionaisPrimeiraPagina = false;
    // A protocol text printed in place of the note's own (an EPEC registration, for one).
    QString Protocolo;

    bool ExibeEAN() const { return m_exibeEAN; }
    // Stays false while the layout is the portrait, which has no GTIN column.
    virtual void SetExibeEAN(bool valor);
    void SetTipoDANFE(TMcTipoImpressao tipo) override;

    // One job for the note, or for every loaded note in order, each numbered from page 1.
    void ImprimirDANFE(TNFe* nfe = nullptr) override;
    // One PDF per note; ArquivoPDF() holds the names joined by CR LF.
    void ImprimirDANFEPDF(TNFe* nfe = nullptr) override;
    // The stream is emptied before each note: after several notes it holds the last one.
    void ImprimirDANFEPDFStream(QIODevice* stream, TNFe* nfe = nullptr) override;

    // Event reports of the component's EventoNFe, each with the loaded note of its key (or the given
    // note); the PDFs are named after the event's identifier ("-procEventoNFe.pdf").
    void ImprimirEVENTO(TNFe* nfe = nullptr) override;
    void ImprimirEVENTOPDF(TNFe* nfe = nullptr) override;
    void ImprimirEVENTOPDFStream(QIODevice* stream, TNFe* nfe = nullptr) override;
    // The voided-range report of the component's InutNFe ("-procInutNFe.pdf"); the note only names
    // the PDF.
    void ImprimirINUTILIZACAO(TNFe* nfe = nullptr) override;
    void ImprimirINUTILIZACAOPDF(TNFe* nfe = nullptr) override;
    void ImprimirINUTILIZACAOPDFStream(QIODevice* stream, TNFe* nfe = nullptr) override;

    // The layout form of the chosen kind for one note.
    std::unique_ptr<TfrlDANFeRL> CriarLayout(const TNFe& nfe);
    // The notes an operation works on: the given one, else every loaded note.
    std::vector<TNFe*> Documentos(TNFe* nfe) const;
    // The full file name of a note's PDF (PathPDF, NomeDocumento and the "-nfe.pdf" default).
    QString NomeArquivoPDF(const TNFe& nfe);
    // The same resolution for any default name (events, voiding).
    QString NomeArquivoPDF(const QString& padrao);

  private:
    // Each event of the component with the note it prints with: the given note, or none when no note
    // is loaded, else the loaded note of the event's key (none when no key matches).
    std::vector<std::pair<const nfe::TInfEventoCollectionItem*, const TNFe*>>
    EventosComNotas(TNFe* nfe) const;

    TFonte m_fonte;
    bool m_exibeEAN = false;
};

} // namespace nfe
