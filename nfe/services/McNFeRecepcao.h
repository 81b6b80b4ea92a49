#pragma once
// The NF-e batch services: the reception (a batch enviNFe, or one note answered at once), the stand-alone
// receipt query and the receipt polling after a send; a protocol is attached to the note of its key after
// the shared check.
#include "dfe/mensagens/McDFeDocumentoLote.h"
#include "dfe/mensagens/McDFeRetornos.h"
#include "nfe/services/McNFeConsulta.h"
#include "nfe/services/McNFeWebService.h"

#include <memory>
#include <vector>

namespace nfe {

// ------------------------------------------------------------------------------- batch and receipt

// What the synchronous send and the receipt attach to a note.
struct TProtocoloNota {
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taHomologacao;
    QString verAplic;
    QString chNFe;
    TDateTime dhRecbto = 0;
    QString dhRecbtoOffset;
    QString nProt;
    QString digVal;
    int cStat = 0;
    QString xMotivo;
    int cMsg = 0;
    QString xMsg;
    QString XMLprot;
};

// Base of the three batch services: the batch's layout version, the address from the first note.
class TNFeLoteWebService : public TNFeWebService {
  public:
    TNFeLoteWebService(TMcNFe& owner, TNotasFiscais& notas) : TNFeWebService(owner), m_notas(notas) {}
    TpcnVersaoDF VersaoDF = TpcnVersaoDF::ve400;

  protected:
    void InicializarServico() override;
    void DefinirURL() override;
    // The authorisation layout or the old one, for the batch.
    virtual TLayOut LayoutDoLote(bool autorizacao) const = 0;
    // Attaches a protocol to the note (procNFe, nfeProc, files) once the shared check passes: the
    // note's key, environment and digest; else raises EMcNFeException with the reason.
    void AnexarProtocolo(NotaFiscal& nota, const TProtocoloNota& p);
    // Attaches each protocol to the note of its key. One naming no note of the batch, or failing the
    // check, attaches nothing; the others still attach, then one EMcNFeException reports them all.
    void AnexarProtocolos(const std::vector<TProtocoloNota>& protocolos);
    NotaFiscal* NotaDaChave(const QString& chave) const;
    TNotasFiscais& m_notas;
};

class TNFeRecepcao : public TNFeLoteWebService {
  public:
    TNFeRecepcao(TMcNFe& owner, TNotasFiscais& notas);
    ~TNFeRecepcao() override;
    const char* ClassName() const override { return "TNFeRecepcao"; }
    void Clear() override;

    QString Lote;
    QString Recibo;
    QString versao;
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taHomologacao;
    QString verAplic;
    int cStat = 0;
    int cUF = 0;
    QString xMotivo;
    TDateTime dhRecbto = 0;
    int tMed = 0;
    QString Protocolo;
    bool Sincrono = false;
    bool Zipado = false;
    std::unique_ptr<TRetConsSitNFe> RetornoSincrono;
    std::unique_ptr<TretEnvDFe> Retorno;

  protected:
    void InicializarServico() override;
    void DefinirServicoEAction() override;
    void DefinirDadosIntegrador() override;
    void DefinirDadosMsg() override;
    QByteArray ExtrairResposta() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    QString PrefixoArquivo() override;
    TLayOut LayoutDoLote(bool autorizacao) const override {
        return autorizacao ? TLayOut::LayNfeAutorizacao : TLayOut::LayNfeRecepcao;
    }

  private:
    bool sincronoDeFato() const;
    QString chaveSincrona() const;
};

// The receipt query, once for both its uses: asked alone (true when the batch was processed) and
// polled after a send (TNFeRetRecepcao). The answer is read by the shared receipt message.
class TNFeRecibo : public TNFeLoteWebService {
  public:
    TNFeRecibo(TMcNFe& owner, TNotasFiscais& notas);
    ~TNFeRecibo() override;
    const char* ClassName() const override { return "TNFeRecibo"; }
    void Clear() override;

    QString Recibo;
    QString versao;
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taHomologacao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    QString xMsg;
    int cMsg = 0;
    std::unique_ptr<TRetConsReciDFe> Retorno;

  protected:
    void DefinirServicoEAction() override;
    void DefinirDadosIntegrador() override;
    void DefinirDadosMsg() override;
    QByteArray ExtrairResposta() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    TLayOut LayoutDoLote(bool autorizacao) const override {
        return autorizacao ? TLayOut::LayNfeRetAutorizacao : TLayOut::LayNfeRetRecepcao;
    }
    // Reads the answer into Retorno and the fields; the cStat read.
    int LerResposta();
    // Sets the query's own fields back, its status and layout given.
    void Limpar(TStatusNFe status);
};

// Receipt polling after a send: queries until the batch leaves processing or the retries end, then
// attaches each protocol to its note.
class TNFeRetRecepcao : public TNFeRecibo {
  public:
    TNFeRetRecepcao(TMcNFe& owner, TNotasFiscais& notas);
    ~TNFeRetRecepcao() override;
    const char* ClassName() const override { return "TNFeRetRecepcao"; }
    void Clear() override;
    // Polls until the batch leaves processing or the retries end; true when a note was confirmed.
    bool Executar() override;

    QString Protocolo;
    QString ChaveNFe;
    // Queries made by the last Executar.
    int Consultas = 0;

  protected:
    bool TratarResposta() override;
    void FinalizarServico() override;
    QString GerarMsgLog() override;
    QString PrefixoArquivo() override { return Recibo.trimmed(); }

  private:
    bool conferirProtocolos();
};

} // namespace nfe
