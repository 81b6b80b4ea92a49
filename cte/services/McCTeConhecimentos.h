#pragma once
// The CT-e documents a CT-e component holds: each joins one TCTe with the XML texts that belong to it (as
// generated or loaded, as signed), its file name, the writer's alerts and the last validation errors. The
// list loads documents from files, streams and text (alone or inside their processed forms), signs,
// validates, names and saves them; sending is the component's.
#include "cte/services/McCTeException.h"
#include "dfe/base/McDFeDocumentos.h"
#include "dfe/mensagens/McDFeDocumentoLote.h"

#include <QString>

#include <memory>

namespace cte {

class TCTe;
class TCTeXmlWriter;
class TMcCTe;
class TConfiguracoesCTe;

// Kept with the document for callers that exchange documents as INI; they only hold it.
using TCTeIniReader = dfe::TDocumentoIni<TCTe, dfe::TLeituraIni>;
using TCTeIniWriter = dfe::TDocumentoIni<TCTe, dfe::TEscritaIni>;

class Conhecimento : public IDFeDocumentoLote {
  public:
    explicit Conhecimento(TMcCTe& owner);
    ~Conhecimento() override;
    Conhecimento(const Conhecimento&) = delete;
    Conhecimento& operator=(const Conhecimento&) = delete;

    TCTe& CTe() { return *m_cte; }
    const TCTe& CTe() const { return *m_cte; }
    TCTeIniReader& IniReader() { return m_leitorIni; }
    TCTeIniWriter& IniWriter() { return m_escritorIni; }

    // Writes the XML from the model; a new key moves NomeArq along, in the same folder.
    QString GerarXML();
    // Signs infCte with the component's certificate, reads the signature back into the model, adds the
    // QR code and writes the document again, so the signed text carries both.
    void Assinar();
    // Assinar's two steps: the document signed in memory, then its file written when the settings ask.
    // The issuer against the certificate, the first step of signing (nothing changes before it).
    void ConferirCertificado() const;
    void AssinarSemGravar();
    void GravarAssinado();
    // Validates the modal part (where the document has one) and then the whole document; raises
    // EMcCTeException with the short or the complete text by ExibirErroSchema.
    void Validar() override;
    // Validar's two steps: the checks, which change nothing, then the error recorded and raised.
    TResultadoValidacao ConferirSchemas() const;
    void ConcluirValidacao(const TResultadoValidacao& resultado);
    // The document element as the last validation that passed checked it whole; empty before one.
    const QString& DocumentoValidado() const override { return m_documentoValidado; }
    // Once the processed document is stored the validated text has served its one use: it is let go
    // (a later check of this document validates the whole).
    void LiberarDocumentoValidado() { m_documentoValidado.clear(); }
    bool LerXML(const QString& xml);
    // Saves XMLOriginal (generated first when empty) under CalcularNomeArquivoCompleto.
    bool GravarXML(const QString& nomeArquivo = {}, const QString& pasta = {});
    void Imprimir();

    // The key's digits + "-cte.xml"; raises when the document has no key yet.
    QString CalcularNomeArquivo() const;
    // The CT-e folder of the configuration for the issuer and the emission date (or today).
    QString CalcularPathArquivo() const;
    // A name with a folder of its own keeps it; otherwise the folder given, or CalcularPathArquivo.
    QString CalcularNomeArquivoCompleto(QString nomeArquivo = {}, QString pasta = {}) const;

    QString XMLOriginal() const { return m_xmlOriginal; }
    // Stored as UTF-8 with its declaration; a signed text is also the signed XML.
    void SetXMLOriginal(const QString& xml);
    // True when the model holds what the document's text says: read from it, or written into it with no
    // text changed by the writer (so a print of the model reads as a print of the stored text).
    bool ModeloDoTexto() const { return m_modeloDoTexto; }
    // Signs first when there is no signed text yet.
    QString GetXMLAssinado();
    QString XMLAssinado() const { return m_xmlAssinado; }
    QString NomeArq;
    // The DACTE PDF last written for it when the printer wrote every loaded document.
    QString NomeArqPDF;
    QString Alertas() const { return m_alertas; }
    QString ErroValidacao() const { return m_erroValidacao; }
    QString ErroValidacaoCompleto() const { return m_erroValidacaoCompleto; }

    // The 44 digits of infCte's Id.
    QString NumID() const;
    int cStat() const;
    QString Msg() const;
    bool Confirmado() const;
    bool Processado() const;

    // What the shared batch sequence and the generic list need.
    QString MontarXml() { return GerarXML(); }
    bool SalvarXml(const QString& nomeArquivo, const QString& pasta) { return GravarXML(nomeArquivo, pasta); }
    QString ChaveDFe() const override { return NumID(); }
    QString DigestDFe() const override;
    TMcTipoAmbiente AmbienteDFe() const override;
    QString XMLAssinadoDFe() override { return GetXMLAssinado(); }
    QString NomeArquivoDFe() const override { return NomeArq; }

    // The processed form of a signed document: signed as well.
    void SetXMLProcessado(const QString& xml) { guardarXml(xml, true); }

  private:
    TConfiguracoesCTe& configuracoes() const;
    void guardarXml(const QString& xml, bool assinado);
    // The model written by a writer of its own (NomeArq and the alerts follow it), the text not yet taken.
    std::unique_ptr<TCTeXmlWriter> escrever();
    // The document element of the document's model: "CTe", "CTeOS", "GTVe" or "CTeSimp".
    QString elementoDocumento() const;

    TMcCTe& m_owner;
    std::unique_ptr<TCTe> m_cte;
    TCTeIniReader m_leitorIni;
    TCTeIniWriter m_escritorIni;
    QString m_xmlOriginal;
    bool m_modeloDoTexto = false;
    QString m_xmlAssinado;
    QString m_alertas;
    QString m_erroValidacao;
    QString m_erroValidacaoCompleto;
    QString m_documentoValidado;
};

class TConhecimentos : public TMcDFeDocumentos<TMcCTe, Conhecimento, EMcCTeException> {
  public:
    explicit TConhecimentos(TMcCTe& owner) : TMcDFeDocumentos(owner) {}

    Conhecimento& GetItem(int i) const { return Items(i); }
    void Assinar() { AssinarTodos(); }
    void Validar() { ValidarTodos(); }
    void Imprimir();
    void ImprimirPDF();

    // The family is chosen once for the whole text by the closing tag it holds (CT-e OS, GTV-e,
    // simplified CT-e, else CT-e); each document is taken alone or inside its processed form.
    bool CarregarDeString(QString texto, bool gerar = false) override;
    dfe::xml::TNomesDocumento NomesDocumento() const override { return m_nomes; }
    // Every kind signs infCte, issued at ide/dhEmi by emit.
    TLeiauteRecebido LeiauteAssinado() const override {
        return {QStringLiteral("infCte"), {QStringLiteral("ide/dhEmi")}, QStringLiteral("emit"), {}};
    }
    // A folder (ending in "/") gives each document its own name; a file name is taken by a single
    // document, while several are each named by their key in that file's folder.
    bool GravarXML(const QString& caminho = {}) { return SalvarXmlTodos(caminho); }

  private:
    dfe::xml::TNomesDocumento m_nomes;
};

} // namespace cte
