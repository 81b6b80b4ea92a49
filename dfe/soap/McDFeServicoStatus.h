#pragma once
// The service-status call every family makes, written once over the family's own service base (the
// template parameter, a TDFeWebService descendant): the consStatServ request with the family's tag, the
// answer read into the results, the log and error texts, and the wait the authority suggests. A family
// names its service, action, address and answer element, and its tag and status codes.
#include "dfe/base/McDFe.h"
#include "dfe/mensagens/McDFeStatusServico.h"
#include "dfe/soap/McDFeWebService.h"
#include "platform/dfeutil/McDateTime.h"

#include <QStringList>

template <class TBaseFamilia> class TDFeServicoStatus : public TBaseFamilia {
  public:
    using TBaseFamilia::TBaseFamilia;

    void Clear() override {
        TBaseFamilia::Clear();
        this->ArqEnv = QStringLiteral("ped-sta");
        this->ArqResp = QStringLiteral("sta");
        versao.clear();
        verAplic.clear();
        cStat = 0;
        xMotivo.clear();
        dhRecbto = 0;
        tMed = 0;
        dhRetorno = 0;
        xObs.clear();
        tpAmb = this->Configuracoes().WebServices().Ambiente();
        cUF = this->Configuracoes().WebServices().UFCodigo();
    }

    // Results of the last run.
    QString versao;
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taHomologacao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    TDateTime dhRecbto = 0;
    int tMed = 0; // seconds
    TDateTime dhRetorno = 0;
    QString xObs;

  protected:
    // The family's tag after "consStatServ" ("CTe", "MDFe"; empty for the NF-e) and whether cUF goes in.
    virtual QString SufixoTag() const = 0;
    virtual bool IncluirCUF() const { return true; }
    // Elements that may hold the answer, tried in order.
    virtual QStringList ElementosResultado() const = 0;
    // The answer as the family's reader wants it (a family fixes known misspellings here).
    virtual QByteArray AjustarResposta(const QByteArray& ret) const { return ret; }
    // The codes of a service in operation.
    virtual bool EmOperacao(int codigo) const { return codigo == 107; }
    // The receipt time to keep (a family corrects an authority known to answer off the clock here).
    virtual TDateTime AjustarRecebimento(const TRetConsStatServ& ret) const { return ret.dhRecbto; }

    void DefinirDadosMsg() override {
        TConsStatServ cons(this->VersaoServico,
                           QStringLiteral("xmlns=\"") + this->Owner().ObterNamespace() + u'"', SufixoTag(),
                           IncluirCUF());
        cons.tpAmb = this->Configuracoes().WebServices().Ambiente();
        cons.cUF = this->Configuracoes().WebServices().UFCodigo();
        this->DadosMsg = cons.GerarXML().toUtf8();
    }

    QByteArray ExtrairResposta() override {
        return AjustarResposta(ConteudoDecodificado(this->RetornoWS, ElementosResultado()));
    }

    bool TratarResposta() override {
        TRetConsStatServ ret(SufixoTag());
        if (const TMcXmlNode* lida = this->RespostaLida())
            ret.Ler(*lida);
        versao = ret.versao;
        tpAmb = ret.tpAmb;
        verAplic = ret.verAplic;
        cStat = ret.cStat;
        xMotivo = ret.xMotivo;
        cUF = ret.cUF;
        dhRecbto = AjustarRecebimento(ret);
        tMed = ret.tMed;
        dhRetorno = ret.dhRetorno;
        xObs = ret.xObs;
        this->Msg = xMotivo + QStringLiteral("\r\n") + xObs;
        if (this->Configuracoes().WebServices().AjustaAguardaConsultaRet())
            this->Configuracoes().WebServices().SetAguardarConsultaRet(tMed * 1000);
        return EmOperacao(cStat);
    }

    QString GerarMsgLog() override {
        return QStringLiteral(
                   "Versão Layout: %1 \r\nAmbiente: %2\r\nVersão Aplicativo: %3 \r\nStatus Código: %4\r\n"
                   "Status Descrição: %5\r\nUF: %6\r\nRecebimento: %7\r\nTempo Médio: %8\r\nRetorno: %9\r\n"
                   "Observação: %10\r\n")
            .arg(versao, tpAmb == TMcTipoAmbiente::taProducao ? QStringLiteral("1") : QStringLiteral("2"),
                 verAplic, QString::number(cStat), xMotivo, CUFtoUF(cUF),
                 this->DataHoraDaResposta(dhRecbto, "dhRecbto"), QString::number(tMed),
                 this->DataHoraDaResposta(dhRetorno, "dhRetorno"), xObs);
    }

    QString GerarMsgErro(const std::exception&) override {
        return QStringLiteral(
            "WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente.");
    }
};
