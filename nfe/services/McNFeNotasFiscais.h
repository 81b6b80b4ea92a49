#pragma once
// The notes an NF-e component holds: each joins one TNFe with the XML texts that belong to it (as
// generated or loaded, as signed), its file name, the writer's alerts and the last validation errors.
// The list loads notes from files, streams and text (alone or inside "nfeProc"), signs, validates,
// names, saves and prints them; sending is the component's.
#include "dfe/base/McDFeDocumentos.h"
#include "dfe/mensagens/McDFeDocumentoLote.h"
#include "nfe/model/McNFeClasses.h"
#include "nfe/services/McNFeException.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class QIODevice;

namespace nfe {

class TMcNFe;
class TConfiguracoesNFe;
class TNFeXmlWriter;

class NotaFiscal : public IDFeDocumentoLote {
  public:
    explicit NotaFiscal(TMcNFe& owner);
    ~NotaFiscal() override;
    NotaFiscal(const NotaFiscal&) = delete;
    NotaFiscal& operator=(const NotaFiscal&) = delete;

    TNFe& NFe() { return *m_nfe; }
    const TNFe& NFe() const { return *m_nfe; }

    // Signs infNFe with the component's certificate; an NFC-e then gains its QR code (and, from 4.00,
    // the consultation address) and is written again so the signed text carries them.
    void Assinar();
    // Assinar's two steps: the note signed in memory, then its file written when the settings ask.
    // The issuer against the certificate, the first step of signing (nothing changes before it).
    void ConferirCertificado() const;
    void AssinarSemGravar();
    void GravarAssinado();
    // Validates the signed text (or the unsigned one) against the note's schema; raises on failure.
    void Validar() override;
    // Validar's two steps: the check, which changes nothing, then the error recorded and raised.
    TResultadoValidacao ConferirSchemas() const;
    void ConcluirValidacao(const TResultadoValidacao& resultado);
    // The document element as the last validation that passed checked it whole; empty before one.
    const QString& DocumentoValidado() const override { return m_documentoValidado; }
    // Once the processed document is stored the validated text has served its one use: it is let go
    // (a later check of this document validates the whole).
    void LiberarDocumentoValidado() { m_documentoValidado.clear(); }
    bool LerXML(const QString& xml);
    QString MontarXml();
    bool SalvarXml(const QString& nomeArquivo = {}, const QString& pasta = {});
    // The digits of the key + "-nfe.xml" in the note's folder, unless a name or folder is given.
    QString NomeArquivoCompleto(QString nomeArquivo = {}, QString pasta = {}) const;
    void ImprimirNota();

    QString XMLOriginal() const { return m_xmlOriginal; }
    void SetXMLOriginal(const QString& xml);
    // The processed form of the signed note (its protocol around it): signed as well.
    void SetXMLProcessado(const QString& xml) { guardarXml(xml, true); }
    // True when the model holds what the document's text says: read from it, or written into it with no
    // text changed by the writer (so a print of the model reads as a print of the stored text).
    bool ModeloDoTexto() const { return m_modeloDoTexto; }
    // Signs first when the note is unsigned.
    QString XMLAssinado();
    // The signed text as it stands, without signing.
    QString XMLAssinadoAtual() const { return m_xmlAssinado; }
    QString NomeArq;
    QString Alertas() const { return m_alertas; }
    QString ErroValidacao() const { return m_erroValidacao; }
    QString ErroValidacaoCompleto() const { return m_erroValidacaoCompleto; }

    bool Confirmada() const;
    bool Processada() const;
    int cStat() const { return m_nfe->procNFe.cStat; }
    QString xMotivo() const { return m_nfe->procNFe.xMotivo; }
    // The 44 digits of infNFe.Id.
    QString NumID() const;

    // The note as the shared batch sequence sees it.
    QString ChaveDFe() const override { return NumID(); }
    QString DigestDFe() const override { return m_nfe->signature.DigestValue; }
    TMcTipoAmbiente AmbienteDFe() const override { return m_nfe->Ide.tpAmb; }
    QString XMLAssinadoDFe() override { return XMLAssinado(); }
    QString NomeArquivoDFe() const override { return NomeArq; }

  private:
    TConfiguracoesNFe& configuracoes() const;
    void iniciarNFe();
    // Runs the writer with the component's settings; the note's key, file name and alerts follow it.
    std::unique_ptr<TNFeXmlWriter> escrever();
    // The text as it stands; the caller knows whether it is signed (our writer's or signer's own text).
    void guardarXml(const QString& xml, bool assinado);
    TMcNFe& m_owner;
    std::unique_ptr<TNFe> m_nfe;
    QString m_xmlOriginal;
    QString m_xmlAssinado;
    QString m_alertas;
    QString m_erroValidacao;
    QString m_erroValidacaoCompleto;
    QString m_documentoValidado;
    bool m_modeloDoTexto = false;
    // The tree of m_xmlAssinado, as the writer built it (and the signer completed it), so that
    // validation needs no reading of the text; gone whenever the text is set otherwise.
    std::unique_ptr<TNFeXmlWriter> m_arvore;
};

class TNotasFiscais : public TMcDFeDocumentos<TMcNFe, NotaFiscal, EMcNFeException> {
  public:
    explicit TNotasFiscais(TMcNFe& owner) : TMcDFeDocumentos(owner) {}

    void AssinarTodas() { AssinarTodos(); }
    void ValidarTodas() { ValidarTodos(); }
    void ImprimirTodas();
    void ImprimirTodasPDF();
    // Every NFe of the text, alone or inside nfeProc/procNFe, with or without a namespace prefix.
    dfe::xml::TNomesDocumento NomesDocumento() const override;
    bool SalvarXmlTodas(const QString& caminho = {}) { return SalvarXmlTodos(caminho); }
};

} // namespace nfe
