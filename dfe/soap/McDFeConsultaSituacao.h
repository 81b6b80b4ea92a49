#pragma once
// What the situation consultation of every family shares, written once over the family's own service
// base (the template parameter, a TDFeWebService descendant): the answer's head as results, the file
// names, the state in the SOAP header, and what the answer names (key, environment, status, protocol)
// for ConferirConsulta. A family keeps its key, its request, its protocol and event reading and how the
// answer changes its document: those differ by layout (the NF-e's state comes from the key, the CT-e
// reads a cancellation group, the MDF-e a closing event and the infrastructure's protocol).
#include "dfe/base/McDFe.h"
#include "dfe/mensagens/McDFeDocumentoLote.h"
#include "dfe/soap/McDFeWebService.h"

template <class TBaseFamilia> class TDFeConsultaSituacao : public TBaseFamilia {
  public:
    using TBaseFamilia::TBaseFamilia;

    void Clear() override {
        TBaseFamilia::Clear();
        this->ArqEnv = QStringLiteral("ped-sit");
        this->ArqResp = QStringLiteral("sit");
        verAplic.clear();
        cStat = 0;
        xMotivo.clear();
        Protocolo.clear();
        versao.clear();
        tpAmb = this->Configuracoes().WebServices().Ambiente();
        cUF = this->Configuracoes().WebServices().UFCodigo();
        Resposta = {};
    }

    // The answer's events saved as files when no document of the key is loaded.
    bool ExtrairEventos = false;

    // Results of the last run.
    QString Protocolo;
    QString xMotivo;
    QString versao;
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taHomologacao;
    QString verAplic;
    int cStat = 0;
    int cUF = 0;
    // What the last answer named (key, environment, protocol), for ConferirConsulta.
    TDFeRespostaConsulta Resposta;
    // The environment the last request asked (tpAmb becomes the answer's).
    TMcTipoAmbiente AmbientePedido = TMcTipoAmbiente::taHomologacao;

  protected:
    QString GerarUFSoap() override {
        return QStringLiteral("<cUF>") + QString::number(cUF) + QStringLiteral("</cUF>");
    }

    // The answer's head into the results and the message, and what it names kept in Resposta: the key
    // at its root, its environment and status, and its protocol (`xmlProtocolo` as received, `prot` as
    // read; either tells that there is one).
    template <class TRet, class TProt>
    void LerSituacao(const TRet& ret, const QString& chave, const QString& xmlProtocolo, const TProt& prot) {
        AmbientePedido = tpAmb;
        versao = ret.versao;
        tpAmb = ret.tpAmb;
        verAplic = ret.verAplic;
        cStat = ret.cStat;
        xMotivo = ret.xMotivo;
        cUF = ret.cUF;
        this->Msg = xMotivo;
        Resposta = {chave,
                    ret.tpAmb,
                    ret.cStat,
                    !xmlProtocolo.isEmpty() || !prot.chDFe.isEmpty(),
                    {prot.chDFe, prot.tpAmb, prot.digVal, prot.cStat}};
    }
};
