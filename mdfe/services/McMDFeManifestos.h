#pragma once
// The manifests an MDF-e component holds: each joins one TMDFe with its reader and writer and the texts
// its life produces (as generated or loaded, as signed), its file name, the writer's alerts and the last
// validation errors. The list loads manifests from files, streams and text (alone or inside
// "mdfeProc"), signs, validates, names, saves and prints them; sending is the component's.
#include "dfe/base/McDFeDocumentos.h"
#include "dfe/mensagens/McDFeDocumentoLote.h"
#include "mdfe/model/McMDFeClasses.h"
#include "mdfe/services/McMDFeException.h"

#include <QString>

#include <memory>

namespace mdfe {

class TMcMDFe;
class TConfiguracoesMDFe;
class TMDFeXmlReader;
class TMDFeXmlWriter;

// Kept with the manifest for callers that exchange manifests as INI; they only hold it.
using TMDFeIniReader = dfe::TDocumentoIni<TMDFe, dfe::TLeituraIni>;
using TMDFeIniWriter = dfe::TDocumentoIni<TMDFe, dfe::TEscritaIni>;

class TManifesto : public IDFeDocumentoLote {
  public:
    // A new manifest preset from the component's settings (version, environment, emission type).
    explicit TManifesto(TMcMDFe& owner);
    ~TManifesto() override;
    TManifesto(const TManifesto&) = delete;
    TManifesto& operator=(const TManifesto&) = delete;

    TMDFe& MDFe() { return *m_mdfe; }
    const TMDFe& MDFe() const { return *m_mdfe; }

    // Writes the manifest and returns the text (also in XMLOriginal); a new key moves NomeArq along.
    QString GerarXML();
    // Signs infMDFe with the component's certificate, reads the signature back, sets the QR code and
    // writes the manifest again so the signed text carries both; saves it when the settings say so.
    void Assinar();
    // Assinar's two steps: the manifest signed in memory, then its file written when the settings ask.
    // The issuer against the certificate, the first step of signing (nothing changes before it).
    void ConferirCertificado() const;
    void AssinarSemGravar();
    void GravarAssinado();
    // The modal against its own schema, then the manifest; raises EMcMDFeException on failure.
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
    bool GravarXML(const QString& nomeArquivo = {}, const QString& pathArquivo = {});
    // The digits of the key + "-mdfe.xml"; raises "ID Inválido. Impossível Salvar XML" without a key.
    QString CalcularNomeArquivo() const;
    // The MDF-e folder of the settings for the issuer (and the emission date when EmissaoPathMDFe).
    QString CalcularPathArquivo() const;
    // A name that holds a folder stands as it is; otherwise the folder given, else CalcularPathArquivo.
    QString CalcularNomeArquivoCompleto(QString nomeArquivo = {}, QString pathArquivo = {}) const;
    // This manifest through the component's DAMDFE.
    void Imprimir();

    QString XMLOriginal() const { return m_xmlOriginal; }
    // Stored as UTF-8 text; a text holding a signature is the signed text as well.
    void SetXMLOriginal(const QString& xml);
    // True when the model holds what the document's text says: read from it, or written into it with no
    // text changed by the writer (so a print of the model reads as a print of the stored text).
    bool ModeloDoTexto() const { return m_modeloDoTexto; }
    // Signs first when the manifest is unsigned.
    QString XMLAssinado();
    QString NomeArq;
    QString Alertas() const { return m_alertas; }
    QString ErroValidacao() const { return m_erroValidacao; }
    QString ErroValidacaoCompleto() const { return m_erroValidacaoCompleto; }

    int cStat() const { return m_mdfe->procMDFe.cStat; }
    QString Msg() const { return m_mdfe->procMDFe.xMotivo; }
    bool Confirmado() const;
    bool Processado() const;
    // The digits of infMDFe.Id: the 44-digit key of a written manifest.
    QString NumID() const;

    // The names the shared document list calls.
    QString MontarXml() { return GerarXML(); }
    bool SalvarXml(const QString& nomeArquivo, const QString& pasta) { return GravarXML(nomeArquivo, pasta); }

    // The manifest as the shared batch sequence sees it.
    QString ChaveDFe() const override { return NumID(); }
    QString DigestDFe() const override { return m_mdfe->signature.DigestValue; }
    TMcTipoAmbiente AmbienteDFe() const override { return m_mdfe->Ide.tpAmb; }
    QString XMLAssinadoDFe() override { return XMLAssinado(); }
    QString NomeArquivoDFe() const override { return NomeArq; }

  private:
    // The text as it stands; the caller knows whether it is signed (our writer's or signer's own text).
    void guardarXml(const QString& xml, bool assinado);
    // The model written by the document's writer (NomeArq and the alerts follow it), the text not yet taken.
    TMDFeXmlWriter& escrever();
    TConfiguracoesMDFe& configuracoes() const;
    // Raises the validation failure after `prefixo` with the validator's message.

    TMcMDFe& m_owner;
    std::unique_ptr<TMDFe> m_mdfe;
    std::unique_ptr<TMDFeXmlReader> m_leitor;
    std::unique_ptr<TMDFeXmlWriter> m_escritor;
    std::unique_ptr<TMDFeIniReader> m_leitorIni;
    std::unique_ptr<TMDFeIniWriter> m_escritorIni;
    QString m_xmlOriginal;
    bool m_modeloDoTexto = false;
    QString m_xmlAssinado;
    QString m_alertas;
    QString m_erroValidacao;
    QString m_erroValidacaoCompleto;
    QString m_documentoValidado;
};

class TManifestos : public TMcDFeDocumentos<TMcMDFe, TManifesto, EMcMDFeException> {
  public:
    explicit TManifestos(TMcMDFe& owner) : TMcDFeDocumentos(owner) {}

    void Assinar() { AssinarTodos(); }
    void Validar() { ValidarTodos(); }
    // Every manifest through the component's DAMDFE (raises without one).
    void Imprimir();
    void ImprimirPDF();
    // Every MDFe of the text, alone or inside mdfeProc/MDFeProc/procMDFe.
    dfe::xml::TNomesDocumento NomesDocumento() const override;
    TLeiauteRecebido LeiauteAssinado() const override {
        return {QStringLiteral("infMDFe"), {QStringLiteral("ide/dhEmi")}, QStringLiteral("emit"), {}};
    }
    // A folder (ending in "/", or empty) keeps each manifest's own name. A full file name is used as it
    // stands for a single manifest; with several, each is saved in that folder under its key's name, so
    // no manifest overwrites another. A bare name has no folder: the MDF-e folder is taken.
    bool GravarXML(const QString& pathNomeArquivo = {});
};

} // namespace mdfe
