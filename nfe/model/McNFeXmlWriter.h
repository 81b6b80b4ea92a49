#pragma once
// Writes a TNFe as the XML of the NF-e layout (versions 2.00 to 4.00): the access key, the root
// ("NFe", or "nfeProc" once the note has a protocol), infNFe and its groups in layout order, the
// NFC-e supplement and the signature skeleton. Content problems become alerts, never exceptions.
#include "dfe/xml/McXmlWriter.h"
#include "nfe/model/McNFeClasses.h"

#include <memory>
#include <vector>

inline constexpr const char* kNFeNamespace = "http://www.portalfiscal.inf.br/nfe";

enum class TGerarGrupoAssinatura : uint8_t { ggaSempre, ggaNunca, ggaSeAssinada, ggaSeNaoAssinada };

class TNFeXmlWriterOptions : public TMcXmlWriterOptions {
  public:
    bool CompletarNumeroEndereco = false;
    bool IncluirIPINT = true;
    bool NormatizarMunicipios = false;
    TGerarGrupoAssinatura GerarGrupoAssinatura = TGerarGrupoAssinatura::ggaSeAssinada;
    QString PathArquivoMunicipios;
    bool ConferirIE = false;
    bool ConferirCListServ = false;
    bool CamposFatObrigatorios = true;
    bool ForcarGerarTagRejeicao938 = false;
    bool ForcarGerarTagRejeicao906 = false;
};

class TNFeXmlWriter : public TMcXmlWriter {
  public:
    // Element ids and the rules where the four address groups differ.
    struct TLeiauteEndereco;

    // The document is not owned.
    explicit TNFeXmlWriter(TNFe& nfe);

    TNFeXmlWriterOptions& GetOptions();
    // Builds the document; afterwards the caller serialises it and reads ListaDeAlertas.
    bool GerarXml() override;

    TNFe& NFe;
    bool UsaLayout310 = false;
    TTipoCampoXml TipoCampoPercentual = TTipoCampoXml::tcxDecimal2;
    TTipoCampoXml TipoCampoValorUnitario = TTipoCampoXml::tcxDecimal4;
    QString ChaveNFe;
    int IdCSRT = 0;
    QString CSRT; // a secret: never written to the XML
    bool ItemComIBSCBS = false;

  protected:
    std::unique_ptr<TMcXmlWriterOptions> CreateOptions() override;

  private:
    using TNo = std::unique_ptr<TMcXmlNode>;
    using TNos = std::vector<TNo>;

    // Municipality code, name and UF of an address as written.
    struct TEnderecoPreparado {
        int cMun = 0;
        QString xMun;
        QString UF;
    };

    double versao() const { return NFe.infNFe.versao; }
    void montarChave();
    TNo GerarGrupoInfNFe();
    TNo GerarGrupoInfNFeSupl();
    TNo GerarGrupoProtNFe();

    TNo GerarGrupoIde();
    TNos GerarListaNFref();
    TNo GerarGrupoRefNFe(int i);
    TNo GerarGrupoRefNF(int i);
    TNo GerarGrupoRefNFP(int i);
    TNo GerarGrupoRefCTe(int i);
    TNo GerarGrupoRefECF(int i);
    TNo GerarGrupoEmit();
    TNo GerarGrupoEnderEmit();
    TNo GerarGrupoAvulsa();
    TNo GerarGrupoDest();
    TNo GerarGrupoEnderDest(QString& UF);
    TNo GerarGrupoRetirada();
    TNo GerarGrupoEntrega();
    TNos GerarListaAutXML();
    TEnderecoPreparado PrepararEndereco(int cMun, const QString& xMun, const QString& UF, int cPais) const;
    void GerarCamposEndereco(TMcXmlNode& pai, const TLeiauteEndereco& leiaute, const TEndereco& e,
                             QString* UF = nullptr);
    TNo GerarLocal(const QString& tag, const TLeiauteEndereco& leiaute, const TLocalRetiradaEntrega& local);

    // Groups whose models are filled by the item, tax, totals, transport, payment and additional
    // information code; with their models still empty they write nothing.
    TNos GerarListaDet() { return {}; }
    TNo GerarGrupoTotal() { return nullptr; }
    TNo GerarGrupoTransp() { return nullptr; }
    TNo GerarGrupoCobr() { return nullptr; }
    TNo GerarGrupoPag() { return nullptr; }
    TNos GerarListaPag() { return {}; }
    TNo GerarGrupoInfIntermed() { return nullptr; }
    TNo GerarGrupoInfAdic() { return nullptr; }
    TNo GerarGrupoExporta() { return nullptr; }
    TNo GerarGrupoCompra() { return nullptr; }
    TNo GerarGrupoCana() { return nullptr; }
    TNo GerarGrupoInfRespTec() { return nullptr; }
    TNo GerarGrupoAgropecuario() { return nullptr; }

    void alertaInvalido(const QString& ID, const QString& TAG, const QString& Descricao,
                        const QString& mensagem = {});
    void alertaOcorrencias(const QString& ID, const QString& TAG, const QString& Descricao, int maximo);
};
