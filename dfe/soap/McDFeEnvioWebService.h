#pragma once
// The generic sending every family offers, written once over the family's own service base (the
// template parameter, a TDFeWebService descendant): a request the caller wrote (and signed, when needed)
// goes unchanged to the address and SOAP action the caller gives (the action is also the namespace of
// the header and body elements), and RetWS hands back the answer's SOAP body unread. TExcecao is the
// family's exception for an address refused.
#include "dfe/soap/McDFeWebService.h"
#include "dfe/xml/McXmlDocument.h"
#include "dfe/xml/McXmlLeitura.h"
#include "dfe/xml/McXmlMensagem.h"

#include <QRegularExpression>
#include <QUrl>

template <class TBaseFamilia, class TExcecao> class TDFeEnvioWebService : public TBaseFamilia {
  public:
    using TBaseFamilia::TBaseFamilia;

    void Clear() override {
        TBaseFamilia::Clear();
        if (VersaoDoPedido() != TVersaoDoPedido::DadaPeloChamador)
            Versao.clear();
    }

    QString XMLEnvio;
    QString URLEnvio;
    // The version sent in versaoDados.
    QString Versao;

  protected:
    enum class TVersaoDoPedido {
        // The caller sets Versao; it survives a Clear.
        DadaPeloChamador,
        // The root's versao attribute; a request that does not parse gives none.
        AtributoDaRaiz,
        // The first versao attribute anywhere in the request.
        PrimeiroAtributo,
    };
    virtual TVersaoDoPedido VersaoDoPedido() const = 0;
    // Whether only https addresses are taken: the request carries the client certificate, and the
    // server's chain and host name are verified by the transport.
    virtual bool ExigirHttps() const { return true; }
    // Whether an empty answer body is an error of the run.
    virtual bool ConferirCorpoVazio() const { return false; }

    void DefinirURL() override {
        this->URL = URLEnvio.trimmed();
        // The request goes out with the shop's certificate: never in clear, never to a server whose
        // identity the transport did not verify.
        if (ExigirHttps() && !this->URL.isEmpty() && QUrl(this->URL).scheme().toLower() != u"https")
            throw TExcecao(QStringLiteral("Endereço do WebService deve usar https: ") + this->URL);
    }

    void DefinirServicoEAction() override { this->Servico = this->SoapAction; }

    void DefinirDadosMsg() override {
        switch (VersaoDoPedido()) {
        case TVersaoDoPedido::DadaPeloChamador:
            break;
        case TVersaoDoPedido::AtributoDaRaiz:
            Versao.clear();
            try {
                TMcXmlDocument doc;
                if (const TMcXmlNode* raiz =
                        dfe::xml::AbrirResposta(doc, XMLEnvio, TTipoXmlExterno::DocumentoFiscal))
                    Versao = dfe::xml::Atributo(raiz, "versao");
            } catch (const std::exception&) {
                // A request that does not parse is still sent as given; the authority answers for it.
            }
            break;
        case TVersaoDoPedido::PrimeiroAtributo: {
            static const QRegularExpression versao(QStringLiteral("\\sversao\\s*=\\s*[\"']([^\"']*)[\"']"));
            Versao = versao.match(XMLEnvio).captured(1);
            break;
        }
        }
        this->DadosMsg = XMLEnvio.toUtf8();
    }

    QString GerarVersaoDadosSoap() override {
        return dfe::xml::TMensagemXml().Elemento("versaoDados", Versao).Texto();
    }

    QByteArray ExtrairResposta() override {
        return ConteudoDoPrimeiro(this->RetornoWS, {QStringLiteral("Body")});
    }
    // The run's fixed order refuses an empty body only where the family takes it as an error.
    bool AceitaRespostaVazia() const override { return !ConferirCorpoVazio(); }
    // The answer goes back to the caller unread, whatever it is.
    QStringList RespostasSemLeiaute() const override { return {QStringLiteral("*")}; }

    bool TratarResposta() override { return true; }

    QString GerarMsgErro(const std::exception&) override {
        return QStringLiteral("WebService: ") + this->Servico +
               QStringLiteral("\r\n- Inativo ou Inoperante tente novamente.");
    }
};
