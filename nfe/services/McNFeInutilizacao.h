#pragma once
// The voiding of NF-e and NFC-e numbers (inutNFe): the signed request, the answer and the processed
// voiding kept as the settings say.
#include "nfe/services/McNFeWebServices.h"

namespace nfe {

class TNFeInutilizacao : public TNFeWebService {
  public:
    explicit TNFeInutilizacao(TMcNFe& owner);
    const char* ClassName() const override { return "TNFeInutilizacao"; }
    void Clear() override;

    QString ID;
    QString Protocolo;
    int Modelo = 0;
    int Serie = 0;
    QString CNPJ;
    int Ano = 0;
    int NumeroInicial = 0;
    int NumeroFinal = 0;
    QString Justificativa() const { return m_justificativa; }
    // Trimmed; empty or shorter than 15 bytes of UTF-8 is refused through the error path.
    void SetJustificativa(const QString& texto);
    QString versao;
    TMcTipoAmbiente TpAmb = TMcTipoAmbiente::taHomologacao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    TDateTime dhRecbto = 0;
    QString NomeArquivo;
    QString XMLProcInut;

    void LancarErroServico(const QString& mensagem) { LancarErro(mensagem); }

  protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosIntegrador() override;
    void DefinirDadosMsg() override;
    QByteArray ExtrairResposta() override;
    bool TratarResposta() override;
    QString GerarMsgLog() override;
    QString PrefixoArquivo() override { return OnlyDigitsID(); }

  private:
    QString OnlyDigitsID() const;
    QString m_justificativa;
};

} // namespace nfe
