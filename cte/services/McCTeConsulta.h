#pragma once
// The situation of one CT-e by its key (consSitCTe → retConsSitCTe), which brings a loaded document its
// protocol and processed form and can store the document's events.
#include "cte/model/pcteProcCTe.h"
#include "cte/services/McCTeWebServices.h"
#include "cte/services/eventos/McCTeRetConsSit.h"
#include "dfe/soap/McDFeConsultaSituacao.h"

#include <memory>

namespace cte {

class TConhecimentos;

// The consSitCTe request: one line, no declaration.
class TConsSitCTe {
  public:
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taHomologacao;
    QString chCTe;
    QString Versao;
    QString GerarXML() const;
};

class TCTeConsulta : public TDFeConsultaSituacao<TCTeWebService> {
  public:
    TCTeConsulta(TMcCTe& owner, TConhecimentos& conhecimentos);
    ~TCTeConsulta() override;
    const char* ClassName() const override { return "TCTeConsulta"; }
    void Clear() override;

    // Keeps the digits; a key that fails the access-key check raises and the stored one stays.
    void SetChaveAcesso(const QString& valor);
    QString ChaveAcesso() const { return m_chaveAcesso; }

    TDateTime dhRecbto = 0;
    QString XMLCTeDFe;
    std::unique_ptr<TProcCTe> protCTe;
    std::unique_ptr<TRetCancCTe> RetCancCTe;
    std::unique_ptr<TRetEventoCTeCollection> procEventoCTe;

  protected:
    void DefinirServicoEAction() override;
    void DefinirURL() override;
    void DefinirDadosMsg() override;
    QByteArray ExtrairResposta() override;
    // The listed events hold the event and its registration side by side where the answer's schema names
    // one element: each is checked against its own schema, the answer without them against its own.
    TEventosListados EventosListados() const override { return {QStringLiteral("procEventoCTe")}; }
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    QString GerarPrefixoArquivo() override { return m_chaveAcesso.trimmed(); }

  private:
    void salvarEventos(const TRetConsSitCTe& ret);

    TConhecimentos& m_conhecimentos;
    QString m_chaveAcesso;
};

} // namespace cte
