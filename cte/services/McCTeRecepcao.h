#pragma once
// The CT-e reception (a batch enviCTe of layout 3.00, or one compressed document answered at once), the
// polling of a batch receipt, and the single receipt query. A protocol is written into the document of
// its key after the digest check, and the document becomes its processed form (cteProc and its sisters).
#include "cte/services/McCTeWebServices.h"
#include "dfe/mensagens/McDFeRetornos.h"

#include <memory>

namespace cte {

class Conhecimento;
class TConhecimentos;
class TRetConsSitCTe;

// What the document services of the set (reception, receipt, consultation, events) share.
// The section's place of a service by the state code: the SVC contingencies by name, else the state.
QString LugarDoServico(const TConfiguracoesCTe& c, int cUF);
// One line of a service's log: label, ": ", value, a blank and CR LF.
QString LinhaLog(const QString& rotulo, const QString& valor);
// The processed form alone (empty when none comes out), and writing it into the document.
QString MontarProcessado(const Conhecimento& doc, const QString& xmlProt, const QString& versao);
void GuardarProcessado(Conhecimento& doc, const QString& processado);
// A processed document saved as the settings ask: over the file it came from when that exists, and
// under its own name when that differs.
void SalvarProcessado(TMcCTe& cte, Conhecimento& doc);

// What the reception and the receipt services share: the version of the run, the documents, and the
// writing of a protocol into its document.
class TCTeServicoDocumentos {
  protected:
    explicit TCTeServicoDocumentos(TConhecimentos& conhecimentos) : m_conhecimentos(conhecimentos) {}
    Conhecimento* DocumentoDaChave(const QString& chave) const;
    // The shared protocol check, protocol fields, and for 100/150 the processed document (a failure to
    // build it raises), saved as the settings ask. `tpAmb` is the protocol's own environment.
    void GravarProtocolo(TCTeWebService& servico, Conhecimento& doc, const TProcDFe& prot,
                         const QString& xmlProt, TMcTipoAmbiente tpAmb, const QString& verAplic);
    TVersaoCTe VersaoDaExecucao(const TConfiguracoesCTe& c) const;

    TConhecimentos& m_conhecimentos;
};

class TCTeRecepcao : public TCTeRecepcaoLote, private TCTeServicoDocumentos {
  public:
    TCTeRecepcao(TMcCTe& owner, TConhecimentos& conhecimentos);
    ~TCTeRecepcao() override;
    const char* ClassName() const override { return "TCTeRecepcao"; }
    void Clear() override;

    QString Protocolo;
    QString versao;
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taHomologacao;
    QString verAplic;
    int cUF = 0;
    QString xMotivo;
    TDateTime dhRecbto = 0;
    int TMed = 0;
    TVersaoCTe VersaoDF = TVersaoCTe::ve400;

  protected:
    void InicializarServico() override;
    void DefinirServicoEAction() override;
    void DefinirURL() override;
    void DefinirDadosMsg() override;
    QByteArray ExtrairResposta() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    QString GerarPrefixoArquivo() override;

  private:
    TModeloCTe modeloDaExecucao() const;

    std::unique_ptr<TretEnvDFe> m_retLote;
    std::unique_ptr<TRetConsSitCTe> m_retSinc;
};

// What the receipt polling and the single receipt query share: the consReciCTe request, the address of
// the run (model and state of the first document, else the configured ones), and the answer read from
// cteRetRecepcaoResult into the fields below and the protocol list.
class TCTeReciboBase : public TCTeRetRecepcaoLote, protected TCTeServicoDocumentos {
  public:
    TCTeReciboBase(TMcCTe& owner, TConhecimentos& conhecimentos);
    ~TCTeReciboBase() override;
    void Clear() override;

    QString versao;
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taHomologacao;
    QString verAplic;
    int cStat = 0;
    int cUF = 0;
    QString xMotivo;
    int cMsg = 0;
    QString xMsg;
    TVersaoCTe VersaoDF = TVersaoCTe::ve400;
    const TRetConsReciDFe& RetConsReciCTe() const { return *m_ret; }

  protected:
    void InicializarServico() override;
    void DefinirServicoEAction() override;
    void DefinirURL() override;
    void DefinirDadosMsg() override;
    // The environment the request asks about.
    virtual TMcTipoAmbiente AmbienteDoPedido() const = 0;
    // Reads the answer into the fields; its cStat.
    QByteArray ExtrairResposta() override;
    int LerResposta();
    // Layout, environment, application, receipt, status, reason and state, one a line.
    QString GerarMsgLog() override;

    std::unique_ptr<TRetConsReciDFe> m_ret;
};

class TCTeRetRecepcao : public TCTeReciboBase {
  public:
    TCTeRetRecepcao(TMcCTe& owner, TConhecimentos& conhecimentos);
    const char* ClassName() const override { return "TCTeRetRecepcao"; }
    void Clear() override;
    // Polls until the batch is no longer in processing or the attempts are spent.
    bool Executar() override;

    QString Protocolo;
    QString ChaveCTe;

  protected:
    TMcTipoAmbiente AmbienteDoPedido() const override { return ConfiguracoesCTe().WebServices().Ambiente(); }
    bool TratarResposta() override { return LerResposta() == 105; }
    void FinalizarServico() override {}
    // The query's lines, then cMsg and xMsg.
    QString GerarMsgLog() override;
    QString GerarPrefixoArquivo() override { return Recibo; }
    bool TratarRespostaFinal();
};

// The receipt query on its own, for a receipt the caller sets: one request, the answer kept for the
// caller (RetConsReciCTe); the documents are left alone. True when the batch was processed (104).
class TCTeRecibo : public TCTeReciboBase {
  public:
    TCTeRecibo(TMcCTe& owner, TConhecimentos& conhecimentos);
    const char* ClassName() const override { return "TCTeRecibo"; }
    void Clear() override;

  protected:
    // Its own environment: the configured one after every Clear.
    TMcTipoAmbiente AmbienteDoPedido() const override { return tpAmb; }
    bool TratarResposta() override { return LerResposta() == 104; }
};

} // namespace cte
