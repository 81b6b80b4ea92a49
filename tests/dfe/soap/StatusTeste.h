#pragma once
// A status service written on the SOAP base as the NF-e services are, and a component set up to talk
// to the fake tax authority with the test A1 certificate. Shared by the tests and the benchmark.
#include "dfe/base/McDFe.h"
#include "dfe/soap/McDFeWebService.h"
#include "tests/support/sefaz/PerfilNFe.h"
#include "tests/support/tls/KitTls.h"

#include <QString>

namespace soapteste {

inline const QString kNs = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

class TNFeTeste : public TMcDFe {
  public:
    QString ObterNamespace() const override { return kNs; }
};

// Sets the component up for the fake: A1 certificate, OpenSSL back-ends, the test CA, saving into
// `pasta`.
inline void Configurar(TMcDFe& dfe, const QString& pasta, int timeOutMs = 10000) {
    TConfiguracoes& c = dfe.Configuracoes();
    c.Geral().SetSSLLib(TSSLLib::libOpenSSL);
    c.Certificados().SetArquivoPFX(testsupport::certificadoA1(QStringLiteral("cliente")));
    c.Certificados().SetSenha(QStringLiteral("1234"));
    c.WebServices().SetTimeOut(timeOutMs);
    c.Arquivos().SetPathSalvar(pasta);
    dfe.SSL().SetArquivoCA(testsupport::caPem());
}

class TStatusTeste : public TDFeWebService {
  public:
    TStatusTeste(TMcDFe& owner, QString url) : TDFeWebService(owner), m_url(std::move(url)) {
        ArqEnv = QStringLiteral("ped-sta");
        ArqResp = QStringLiteral("sta");
    }
    const char* ClassName() const override { return "TStatusTeste"; }

    // What the descendant's definitions give; tests change them.
    QString Acao = kNs + QStringLiteral("/wsdl/NFeStatusServico4/nfeStatusServicoNF");
    int cStat = 0;
    int execucoesFinalizadas = 0;

    QByteArray Pedido() const {
        return "<consStatServ versao=\"4.00\" xmlns=\"" + kNs.toUtf8() +
               "\"><tpAmb>2</tpAmb><cUF>35</cUF><xServ>STATUS</xServ></consStatServ>";
    }

    using TDFeWebService::GerarPrefixoArquivo;

  protected:
    void DefinirURL() override { URL = m_url; }
    void DefinirServicoEAction() override {
        Servico = ObterUrlWsdl() + QStringLiteral("NFeStatusServico4");
        SoapAction = Acao;
    }
    void DefinirDadosMsg() override { DadosMsg = Pedido(); }
    QString GerarVersaoDadosSoap() override { return QStringLiteral("<versaoDados>4.00</versaoDados>"); }
    // The exchange is under test here, its answer is whatever the test's server writes.
    QStringList RespostasSemLeiaute() const override { return {QStringLiteral("*")}; }
    bool TratarResposta() override {
        const qsizetype i = RetornoWS.indexOf("<retConsStatServ");
        const qsizetype f = RetornoWS.indexOf("</retConsStatServ>");
        RetWS = i < 0 || f < 0 ? QByteArray() : RetornoWS.mid(i, f + 18 - i);
        ConferirRespostaVazia();
        const qsizetype c = RetWS.indexOf("<cStat>");
        cStat = RetWS.mid(c + 7, 3).toInt();
        Msg = QStringLiteral("cStat %1").arg(cStat);
        return cStat == 107;
    }
    QString GerarMsgLog() override { return Msg; }
    void FinalizarServico() override { ++execucoesFinalizadas; }

  private:
    QString m_url;
};

} // namespace soapteste
