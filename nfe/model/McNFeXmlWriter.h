#pragma once
// Writes a TNFe as the XML of the NF-e layout (versions 2.00 to 4.00): the access key, the root
// ("NFe", or "nfeProc" once the note has a protocol), infNFe and its groups in layout order, the
// NFC-e supplement and the signature skeleton. Content problems become alerts, never exceptions.
#include "dfe/xml/McXmlWriter.h"
#include "nfe/model/McNFeClasses.h"

#include <memory>
#include <vector>

namespace nfe {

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
    // Force ICMS elements that the authority otherwise rejects (the retained-ST group, the
    // effective-values group for final consumers), always or in one environment only.
    TForcarGeracaoTag ForcarGerarTagRejeicao938 = TForcarGeracaoTag::fgtNunca;
    TForcarGeracaoTag ForcarGerarTagRejeicao906 = TForcarGeracaoTag::fgtNunca;
};

class TNFeXmlWriter : public TMcXmlWriter {
  public:
    // Element ids and the rules where the four address groups differ.
    struct TLeiauteEndereco;
    // The common shape of the reform's gIBSUF, gIBSMun and gCBS.
    struct TLeiauteTributoReforma;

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

    // ---- items and products (McNFeXmlWriterItens.cpp); each step takes the item's index ----
    TNos GerarListaDet();
    TNo GerarGrupoProd(int i);
    TNos GerarListaNVE(int i);
    TNos GerarListaDI(int i);
    TNos GerarListaAdi(int i, int di);
    TNos GerarListaDetExport(int i);
    TNos GerarListaRastro(int i);
    TNo GerarGrupoVeicProd(int i);
    TNos GerarListaMed(int i);
    TNos GerarListaArma(int i);
    TNo GerarGrupoComb(int i);
    TNo GerarGrupoCIDE(int i);
    TNo GerarGrupoEncerrante(int i);
    TNos GerarListaOrigComb(int i);
    TNo GerarGrupoICMSComb(int i);
    TNo GerarGrupoICMSInter(int i);
    TNo GerarGrupoICMSCons(int i);
    // Appends the GTIN as written, with the check's alert.
    void GerarCampoGTIN(TMcXmlNode& pai, const char* id, const char* tag, QString& gtin,
                        const QString& descricao);

    // ---- item taxes (McNFeXmlWriterImpostos.cpp) ----
    TNo GerarGrupoImposto(int i);
    TNo GerarGrupoICMS(int i);
    TNo GerarGrupoIPI(int i);
    TNo GerarGrupoII(int i);
    TNo GerarGrupoPIS(int i);
    TNo GerarGrupoPISST(int i);
    TNo GerarGrupoCOFINS(int i);
    TNo GerarGrupoCOFINSST(int i);
    TNo GerarGrupoISSQN(int i);
    TNo GerarGrupoICMSUFDest(int i);
    TNos GerarListaGCred(int i);
    TNo GerarGrupoImpostoDevol(int i);
    TNo GerarGrupoObsItem(int i);
    TNo GerarGrupoObsCont(int i);
    TNo GerarGrupoObsFisco(int i);
    // vazio: written even without text (the note's observations), else left out.
    TNo GerarGrupoObs(const QString& tag, const TobsItem& obs, const char* idCampo, const char* idTexto,
                      bool vazio = false);
    // Whether a forcing option applies in the note's environment.
    bool ForcarGeracao(TForcarGeracaoTag opcao) const;

    // ---- totals, transport, billing and payment (McNFeXmlWriterTotais.cpp) ----
    TNo GerarGrupoTotal();
    TNo GerarGrupoICMSTot();
    TNo GerarGrupoISSQNtot();
    TNo GerarGrupoRetTrib();
    TNo GerarGrupoTransp();
    TNo GerarGrupoTransporta();
    TNo GerarGrupoRetTransp();
    TNo GerarGrupoVeicTransp();
    TNos GerarListaReboque();
    TNos GerarListaVol();
    TNos GerarListaLacres(const TVolCollectionItem& vol);
    TNo GerarGrupoCobr();
    TNo GerarGrupoFat();
    TNos GerarListaDup();
    // From 4.00 the one "pag" element holding a detPag per payment; before it, one "pag" each.
    TNos GerarListaPag();
    TNo GerarGrupoCard(const TpagCollectionItem& pag);
    // The carrier's vehicle and each trailer share one layout; ids of placa, UF, RNTC.
    TNo GerarVeiculo(const QString& tag, const TveicTransp& veiculo, const char* const ids[3]);

    // ---- tax reform (McNFeXmlWriterReforma.cpp) ----
    bool CompraGovernamental() const;
    TNo GerarGrupoGCompraGov();
    TNo GerarGrupoGPagAntecipado();
    TNo GerarGrupoIBSCBS(int i);
    TNo GerarGrupoGIBSCBS(const TgIBSCBS& g);
    TNo GerarGrupoGIBSUF(const TgIBSUF& g);
    TNo GerarGrupoGIBSMun(const TgIBSMun& g);
    TNo GerarGrupoGCBS(const TgCBS& g);
    TNo GerarGrupoTributoReforma(const TLeiauteTributoReforma& leiaute, double aliquota, const TgDif& dif,
                                 const TgDevTrib& devTrib, const TgRed& red, double valor);
    TNo GerarGrupoGDif(const TgDif& g);
    TNo GerarGrupoGDevTrib(const TgDevTrib& g);
    TNo GerarGrupoGRed(const TgRed& g);
    TNo GerarGrupoGTribRegular(const TgTribRegular& g);
    TNo GerarGrupoGTribCompraGov(const TgTribCompraGov& g);
    TNo GerarGrupoGIBSCBSMono(const TgIBSCBSMono& g);
    TNo GerarGrupoGMonoPadrao(const TgMonoPadrao& g);
    TNo GerarGrupoGMonoReten(const TgMonoReten& g);
    TNo GerarGrupoGMonoRet(const TgMonoRet& g);
    TNo GerarGrupoGMonoDif(const TgMonoDif& g);
    TNo GerarGrupoGTransfCred(const TgTransfCred& g);
    TNo GerarGrupoGAjusteCompet(const TgAjusteCompet& g);
    TNo GerarGrupoGEstornoCred(const TgEstornoCred& g);
    TNo GerarGrupoGCredPresOper(const TgCredPresOper& g);
    TNo GerarGrupoGCredPres(const TgIBSCBSCredPres& g, const QString& tag);
    TNo GerarGrupoGCredPresIBSZFM(const TCredPresIBSZFM& g);
    TNo GerarGrupoDFeReferenciado(int i);
    TNo GerarGrupoIBSCBSTot();
    TNo GerarGrupoGIBSTot();
    TNo GerarGrupoGIBSUFTot();
    TNo GerarGrupoGIBSMunTot();
    TNo GerarGrupoGCBSTot();
    TNo GerarGrupoGMonoTot();
    TNo GerarGrupoGEstornoCredTot();

    // ---- additional information, export, purchase, cane, technical contact, agricultural
    // (McNFeXmlWriterAdicionais.cpp) ----
    TNo GerarGrupoInfIntermed();
    TNo GerarGrupoInfAdic();
    TNos GerarListaObsCont();
    TNos GerarListaObsFisco();
    TNos GerarListaProcRef();
    TNo GerarGrupoExporta();
    TNo GerarGrupoCompra();
    TNo GerarGrupoCana();
    TNos GerarListaForDia();
    TNos GerarListaDeduc();
    TNo GerarGrupoInfRespTec();
    TNo GerarGrupoAgropecuario();
    TNos GerarListaDefensivo();

    void alertaInvalido(const QString& ID, const QString& TAG, const QString& Descricao,
                        const QString& mensagem = {});
    void alertaOcorrencias(const QString& ID, const QString& TAG, const QString& Descricao, int maximo);
};

} // namespace nfe
