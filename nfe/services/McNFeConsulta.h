#pragma once
// The situation of one NF-e by its key (consSitNFe → retConsSitNFe), which brings a loaded note its
// protocol and processed form and can store the note's events; the answer is also what the synchronous
// reception reads.
#include "dfe/mensagens/McDFeRetornos.h"
#include "dfe/soap/McDFeConsultaSituacao.h"
#include "nfe/services/McNFeWebService.h"
#include "nfe/services/eventos/McNFeRetEnvEvento.h"

#include <memory>

namespace nfe {

// ----------------------------------------------------------------------- consultation answer (shared)

class TRetCancNFe {
  public:
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taHomologacao;
    TDateTime dhRecbto = 0;
    int cStat = 0;
    int cUF = 0;
    QString chNFe;
    QString verAplic;
    QString nProt;
    QString xMotivo;
};

// The events of a consultation answer, one procEventoNFe each, read whole by the events module.
class TRetEventoNFeCollectionItem {
  public:
    TRetEventoNFe RetEventoNFe;
};
class TRetEventoNFeCollection : public TListaEvento<TRetEventoNFeCollectionItem> {};

class TRetConsSitNFe {
  public:
    explicit TRetConsSitNFe(const QString& versaoServico);
    QString versao;
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taHomologacao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    TDateTime dhRecbto = 0;
    QString chNFe;
    TProcDFe protNFe;
    TRetCancNFe retCancNFe;
    QString nRec;
    QString XMLprotNFe;
    TRetEventoNFeCollection procEventoNFe;
    QString TextoXml;
    bool LerXml();
    // The same reading of the answer as the service parsed and checked it.
    bool Ler(const TMcXmlNode& raiz);
};

class TConsSitNFe {
  public:
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taHomologacao;
    QString chNFe;
    QString Versao;
    QString GerarXML() const;
};

// ------------------------------------------------------------------------------------- consultation

class TNFeConsulta : public TDFeConsultaSituacao<TNFeWebService> {
  public:
    TNFeConsulta(TMcNFe& owner, TNotasFiscais& notas);
    ~TNFeConsulta() override;
    const char* ClassName() const override { return "TNFeConsulta"; }
    void Clear() override;

    QString NFeChave() const { return m_chave; }
    // Digits of a valid access key, else EMcNFeException "Chave "<value>" inválida.".
    void SetNFeChave(const QString& chave);

    TDateTime DhRecbto = 0;
    QString XmlNFeDFe;
    std::unique_ptr<TProcNFe> procNFe;
    std::unique_ptr<TRetCancNFe> retCancNFe;
    std::unique_ptr<TRetEventoNFeCollection> procEventoNFe = std::make_unique<TRetEventoNFeCollection>();

  protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosIntegrador() override;
    void DefinirDadosMsg() override;
    QByteArray ExtrairResposta() override;
    // The answer's schema types the events it lists: each is checked in a copy of the answer holding it
    // alone, only when the whole answer fails.
    TEventosListados EventosListados() const override { return {QStringLiteral("procEventoNFe"), true}; }
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    QString GerarUFSoap() override;
    QString PrefixoArquivo() override { return m_chave.trimmed(); }

  private:
    // The answer's events this consultation checked and took, as the answer wrote them, in order.
    QString blocoEventos() const;
    void salvarEventos(QString bloco, const QString& versaoBloco);
    QString chaveRespondida() const;
    TNotasFiscais& m_notas;
    QString m_chave;
    QString m_digValProtocolo;
};

} // namespace nfe
