#pragma once
// Base of every printer of fiscal documents (DANFE, NFC-e receipt, event and voiding reports, and
// the transport documents): where the output goes, the shop's logo and footer texts, margins, the
// number formats of quantities, unit values and rates, and the placement of an enlarged logo. It
// prints nothing itself.
#include "dfe/conversao/McDFeConversao.h"
#include "platform/core/DateTime.h"

#include <QString>

enum class TDetFormato { tdetInteger, tdetMascara };

// Number formats: decimals counts (clamped) or masks, as Formato says.
class TCasasDecimais {
  public:
    TDetFormato Formato = TDetFormato::tdetInteger;
    QString MaskqCom = QStringLiteral(",0.00");
    QString MaskvUnCom = QStringLiteral(",0.00");
    QString MaskAliquota = QStringLiteral(",0.00");

    int qCom() const { return m_qCom; }
    void SetqCom(int v) { m_qCom = limitar(v, 4); }
    int vUnCom() const { return m_vUnCom; }
    void SetvUnCom(int v) { m_vUnCom = limitar(v, 10); }
    int Aliquota() const { return m_aliquota; }
    void SetAliquota(int v) { m_aliquota = limitar(v, 4); }

  private:
    static int limitar(int v, int maximo) { return v < 1 ? 0 : (v > maximo ? maximo : v); }
    int m_qCom = 2;
    int m_vUnCom = 2;
    int m_aliquota = 2;
};

// Placement of the enlarged logo, in report pixels.
class TExpandeLogoMarcaConfig {
  public:
    int Altura = 0;
    int Esquerda = 0;
    int Topo = 0;
    int Largura = 0;
    bool Dimensionar = false;
    bool Esticar = true;
};

class TMcDFeReport {
  public:
    TMcDFeReport();
    virtual ~TMcDFeReport();
    TMcDFeReport(const TMcDFeReport&) = delete;
    TMcDFeReport& operator=(const TMcDFeReport&) = delete;

    // The credit line of the fiscal component library printed in footers and PDF creator fields.
    static QString SistemaPadrao();
    // What a print of an event says when the file read held no event it knows (no type read).
    static QString SemEventoImprimivel();
    // Every family's event print refuses, with that message, what the reader found no event in (an
    // answer alone, another layout): no type, no Id and no key, which would print as an empty report
    // of event -99999 in a file named "-procEvento….pdf".
    template <class Excecao>
    static void ConferirEventoImprimivel(TMcTipoEvento tipo, const QString& id, const QString& chave) {
        if (tipo == TMcTipoEvento::teNaoMapeado && id.isEmpty() && chave.isEmpty())
            throw Excecao(SemEventoImprimivel());
    }
    // Every time a print shows is on one clock, the emission's: `valor`, read with the offset `offset`
    // ("-03:00"; empty: the state's, as the writers give it), seen at the offset `offsetEmissao` of the
    // emission `emissao` (empty: the state's at that moment). A zero date stays zero.
    static TDateTime NoFusoDaEmissao(TDateTime valor, const QString& offset, TDateTime emissao,
                                     const QString& offsetEmissao, const QString& uf);

    bool FormularioContinuo = false;
    bool UsaSeparadorPathPDF = false;
    QString Impressora;
    bool MostraSetup = false;
    bool MostraPreview = true;
    bool MostraStatus = true;
    QString Logo; // a file path, or the picture's bytes held as text
    QString Sistema;
    QString Usuario;
    QString Site;
    QString Email;
    TCasasDecimais CasasDecimais;
    bool ExpandeLogoMarca = false;
    TExpandeLogoMarcaConfig ExpandeLogoMarcaConfig;
    bool AlterarEscalaPadrao = false;
    int NovaEscala = 96;
    int IndiceNotaAtual = 0;

    // The PDF folder with a trailing "/": the stored one, else "pdf" in the program's folder; per
    // document sub-folders added when UsaSeparadorPathPDF is set.
    QString PathPDF();
    // A file name goes to NomeDocumento and only its folder stays; empty keeps the old folder.
    void SetPathPDF(const QString& valor);
    const QString& NomeDocumento() const { return m_nomeDocumento; }
    // A folder goes to PathPDF; ".pdf" is added to a name without extension; empty keeps the old one.
    void SetNomeDocumento(const QString& valor);
    int NumCopias() const { return m_numCopias; }
    void SetNumCopias(int v) {
        if (v >= 0)
            m_numCopias = v;
    }
    double MargemInferior = 8;
    double MargemSuperior = 8;
    double MargemEsquerda = 6;
    double MargemDireita = 5.1;
    // The full name of a PDF: `padrao` (or NomeDocumento when set) in PathPDF, ".pdf" added to a name
    // without extension; a name with a folder keeps it.
    QString ResolverArquivoPDF(const QString& padrao);
    // Full name of the last PDF written.
    const QString& ArquivoPDF() const { return m_arquivoPDF; }

    virtual QString GetSeparadorPathPDF(const QString& pasta);
    // Integral values print plain unless decimals are forced.
    virtual QString FormatarQuantidade(double valor, bool sempreComDecimais = true) const;
    virtual QString FormatarValorUnitario(double valor) const;
    virtual QString FormatarAliquota(double valor) const;

  protected:
    void SetArquivoPDF(const QString& arquivo) { m_arquivoPDF = arquivo; }

  private:
    QString mascara(int casas, const QString& mascaraPropria) const;

    QString m_pathPDF;
    QString m_nomeDocumento;
    QString m_arquivoPDF;
    int m_numCopias = 1;
};
