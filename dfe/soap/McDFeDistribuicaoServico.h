#pragma once
// The DF-e distribution call every family makes, written once over the family's own service base (the
// template parameter, a TDFeWebService descendant): the distDFeInt request by last NSU, one NSU or key,
// the answer's documents named, stored and listed, the log and error texts. A family names its tag
// ("NFe", "CTe", "MDFe"), namespace, envelope elements, status and layout, the key it asks for, and where
// each downloaded item goes and whether it is saved.
#include "dfe/conversao/mcnConversao.h"
#include "dfe/distribuicao/McDFeDistribuicao.h"
#include "dfe/eventos/McDFeEventoRecebido.h"
#include "dfe/soap/McDFeWebService.h"
#include "platform/dfeutil/McDateTime.h"

#include <QFileInfo>
#include <QStringList>

#include <functional>
#include <memory>

template <class TBaseFamilia> class TDFeDistribuicao : public TBaseFamilia {
  public:
    template <class TOwner> explicit TDFeDistribuicao(TOwner& owner) : TBaseFamilia(owner) {
        this->TipoResposta = TTipoXmlExterno::LoteDistribuicao;
    }

    void Clear() override {
        TBaseFamilia::Clear();
        this->ArqEnv = QStringLiteral("con-dist-dfe");
        this->ArqResp = QStringLiteral("dist-dfe");
        if (const QString corpo = ElementoCorpoDistribuicao(); !corpo.isEmpty()) {
            this->ElementoCorpo = corpo;
            this->ElementoCabecalho.clear();
        }
        retDistDFeInt = std::make_unique<TRetDistDFeInt>(&this->Owner(), Sigla());
        // An event is written only as its author's, the party its type allows on the document of its key,
        // with that author's certificate: the check every road that takes an event runs.
        // Every event is checked, stored or not: what the service hands its caller has passed.
        retDistDFeInt->ConferirEvento = [this](TdocZipCollectionItem& item, _xmlDoc* doc) {
            const dfe::eventos::TDestinoEvento destino{
                item.procEvento.chDFe,
                {},
                this->Owner().SSL().ArquivoCA(),
                EmitenteGuardado ? EmitenteGuardado(item.procEvento.chDFe) : QString()};
            TAssinadoRecebido assinado;
            const QString motivo =
                dfe::eventos::ConferirEventoRecebido(doc, FamiliaEventoDistribuido(), destino, assinado);
            if (motivo.isEmpty() || !assinado.chave.isEmpty())
                return motivo; // taken, or verified and refused for what it says
            // The signature alone could not be confirmed: what the event says must still hold; the caller
            // may keep it, as a purchase file, but it is not written as ours.
            const QString autor = dfe::eventos::ConferirAutorLido(doc, FamiliaEventoDistribuido(), destino);
            if (!autor.isEmpty())
                return autor;
            item.NaoConfirmado = motivo;
            return QString();
        };
        // A document with its protocol likewise: its issuer's signature, the protocol of its own key.
        retDistDFeInt->ConferirDocumento = [this](TdocZipCollectionItem& item, _xmlDoc* doc,
                                                  const QString& caminho, const QString& chaveProtocolo) {
            return ConferirDocumentoDistribuido(item, doc, LeiauteDistribuido(caminho), chaveProtocolo,
                                                this->Owner().SSL().ArquivoCA());
        };
        ListaArqs.clear();
        NomeArq.clear();
    }

    // The issuer (CNPJ or CPF) of the document of a key, as the caller holds it (its stored row or
    // file); empty when it holds none. It survives a Clear. A downloaded event is judged against it:
    // without it, a key that may name a company or a person refuses the issuer's events.
    std::function<QString(const QString& chave)> EmitenteGuardado;
    // The query: it survives a Clear. An NSU wins over a key, a key over the last NSU.
    QString CNPJCPF;
    QString ultNSU;
    QString NSU;

    // The name of the last item stored and of every item the answer gave. An item whose docZip could
    // not be read is left out and named in retDistDFeInt->Falhas.
    QString NomeArq;
    QStringList ListaArqs;
    std::unique_ptr<TRetDistDFeInt> retDistDFeInt;

    // The folder of a downloaded item; empty: the item is neither named nor stored.
    virtual QString GerarPathDistribuicao(const TdocZipCollectionItem& item) = 0;

  protected:
    // The family's tag, as in "NFeDistribuicaoDFe" and "consChNFe".
    virtual QString Sigla() const = 0;
    virtual QString NamespaceDistribuicao() const = 0;
    // The envelope's body element for this call (the header then goes out); empty: the base's.
    virtual QString ElementoCorpoDistribuicao() const { return {}; }
    // The group inside the request around distDFeInt ("nfeDadosMsg"); empty: none.
    virtual QString GrupoDadosMsg() const { return {}; }
    virtual bool ComCUFAutor() const { return true; }
    virtual int UFAutor() const { return 0; }
    virtual QString ChaveConsultada() const = 0;
    // Elements that may hold the answer, tried in order.
    virtual QStringList ElementosResultado() const = 0;
    // Whether an item with a folder is written to disk.
    virtual bool SalvarDistribuido(const TdocZipCollectionItem& item) const = 0;
    // The family's events, whose author a downloaded one is checked against before it is written.
    virtual dfe::eventos::TFamiliaEvento FamiliaEventoDistribuido() const = 0;
    // Where a downloaded document's signed element stands (`caminho`, from the root) and which of its
    // fields say when and by whom it was signed.
    virtual TLeiauteRecebido LeiauteDistribuido(const QString& caminho) const = 0;
    // How a stored item is listed in NomeArq and ListaArqs.
    virtual QString NomeListado(const TdocZipCollectionItem& item) const {
        return QFileInfo(item.NomeArq).fileName();
    }

    void DefinirServicoEAction() override {
        this->Servico = this->ObterUrlWsdl() + Sigla() + QStringLiteral("DistribuicaoDFe");
        this->SoapAction = this->Servico + u'/' + Sigla().toLower() + QStringLiteral("DistDFeInteresse");
    }

    void DefinirDadosMsg() override {
        TDistDFeInt d(this->VersaoServico, QStringLiteral("xmlns=\"") + NamespaceDistribuicao() + u'"',
                      GrupoDadosMsg(), QStringLiteral("consCh") + Sigla(), QStringLiteral("ch") + Sigla(),
                      ComCUFAutor());
        d.tpAmb = this->Configuracoes().WebServices().Ambiente();
        d.cUFAutor = UFAutor();
        d.CNPJCPF = CNPJCPF;
        d.ultNSU = ultNSU.trimmed();
        d.NSU = NSU.trimmed();
        d.chDFe = ChaveConsultada().trimmed();
        this->DadosMsg = d.GerarXML().toUtf8();
    }

    QByteArray ExtrairResposta() override {
        return ConteudoDecodificado(this->RetornoWS, ElementosResultado());
    }

    bool TratarResposta() override {
        retDistDFeInt->XmlRetorno = QString::fromUtf8(this->RetWS);
        if (const TMcXmlNode* lida = this->RespostaLida())
            retDistDFeInt->Ler(*lida);
        // NomeArq names the last item handled: each item starts without one, so an item that makes no
        // file (a summary, a failed one) never shows an earlier item's name.
        NomeArq.clear();
        // Each item is listed before it is saved, so a save that fails leaves the earlier ones listed.
        GuardarDocumentosDistribuidos(
            this->Owner(), *retDistDFeInt,
            [this](const TdocZipCollectionItem& item) { return GerarPathDistribuicao(item); },
            [this](const TdocZipCollectionItem& item) { return SalvarDistribuido(item); },
            [this](const TdocZipCollectionItem& item) {
                NomeArq = NomeListado(item);
                ListaArqs << NomeArq;
            });
        if (!retDistDFeInt->docZip.empty() && retDistDFeInt->docZip.back().NomeArq.isEmpty())
            NomeArq.clear();
        this->Msg = retDistDFeInt->xMotivo;
        return retDistDFeInt->cStat == 137 || retDistDFeInt->cStat == 138;
    }

    QString GerarMsgLog() override {
        const TRetDistDFeInt& r = *retDistDFeInt;
        return QStringLiteral(
                   "Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
                   "Status Descrição: %5 \r\nResposta: %6 \r\nÚltimo NSU: %7 \r\nMáximo NSU: %8 \r\n")
            .arg(r.versao, TpAmbToStr(r.tpAmb), r.verAplic, QString::number(r.cStat), r.xMotivo,
                 this->DataHoraDaResposta(r.dhResp, "dhResp"), r.ultNSU, r.maxNSU);
    }

    QString GerarMsgErro(const std::exception&) override {
        return QStringLiteral("WebService Distribuição de DFe:\r\n- Inativo ou Inoperante tente novamente.");
    }
};
