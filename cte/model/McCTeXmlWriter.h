#pragma once
// Writes a TCTe as the XML of its layout: CT-e (57), CT-e OS (67), GTV-e (64) and the simplified CT-e
// (57 with a simplified type), versions 2.00 to 4.00. The access key and Id, the root by model (wrapped in
// its processed-document element once the document has a protocol), infCte with its groups in layout
// order, the QR-code supplement and the signature skeleton. Problems in the data become alerts, never
// exceptions.
#include "cte/model/McCTeClasses.h"
#include "cte/model/conversao/pcteConversaoCTe.h"
#include "dfe/xml/McXmlWriter.h"

#include <memory>
#include <vector>

namespace cte {

// When the Signature element is written.
enum class TModoAssinatura : uint8_t { masSempre, masNunca, masSeAssinado, masSeNaoAssinado };

class TCTeXmlWriterOptions : public TMcXmlWriterOptions {
  public:
    bool CompletarNro = false;
    bool NormatizarMunicipios = false;
    QString PathArquivoMunicipios;
    TModoAssinatura ModoAssinatura = TModoAssinatura::masSeAssinado;
    bool ConferirInscricoes = false;
};

class TCTeXmlWriter : public TMcXmlWriter {
  public:
    // The common shape of gIBSUF, gIBSMun and gCBS (ids, tags, descriptions).
    struct TLeiauteTributo;

    // The document is not owned; a run writes back the key's Id, cCT and cDV, the signature's URI and a
    // country code of 0 in the parties' addresses.
    explicit TCTeXmlWriter(TCTe& cte);

    TCTeXmlWriterOptions& Options();
    // Builds the document; afterwards the caller serialises it (GetXml) and reads ListaDeAlertas.
    bool GerarXml() override;

    TCTe& CTe;
    TVersaoCTe VersaoDF = TVersaoCTe::ve200;
    TModeloCTe ModeloDF = TModeloCTe::moCTe;
    int IdCSRT = 0;
    QString CSRT; // a secret: only its hash is written
    QString ChaveCTe;

  protected:
    using TNo = std::unique_ptr<TMcXmlNode>;
    using TNos = std::vector<TNo>;

    std::unique_ptr<TMcXmlWriterOptions> CreateOptions() override;

    // ---- helpers shared by every group writer ----

    // Municipality of an address as written: abroad becomes 9999999/"EXTERIOR"/"EX"; with
    // NormatizarMunicipios a missing code or name is looked up.
    struct TMunicipio {
        int cMun = 0;
        QString xMun;
        QString UF;
    };
    TMunicipio NormalizarMunicipio(int cMun, const QString& xMun, const QString& UF, int cPais);
    // enderToma, enderReme, enderExped, enderReceb, enderDest.
    TNo GerarEndereco(const QString& tag, const TEndereco& endereco);
    // xLgr to UF of a Brazilian address without country (enderEmit, the GTV-e places), then fone under
    // idFone (nothing when null).
    void GerarCamposEnderecoNacional(TMcXmlNode& pai, const TEnderEmit& endereco, const char* idFone);
    // IE of a party: "ISENTO" as it is, otherwise its digits (nothing when none); checked against UF with
    // ConferirInscricoes.
    TNo GerarIE(const QString& IE, const QString& UF);
    // CNPJ or CPF of a taker or party: an address country of 0 becomes 1058 in the model; abroad the CNPJ
    // is fourteen zeros.
    TNo GerarCNPJCPFParte(const QString& idCNPJ, const QString& idCPF, const QString& CNPJCPF,
                          TEndereco& endereco);
    // One alert when a list holds more items than the layout allows (every item is written anyway);
    // `maximoEscrito` is the limit as the layout writes it ("02") when it is not the plain number.
    void AlertaLimiteLista(const QString& ID, const QString& TAG, int quantidade, int maximo,
                           const QString& descricao = {}, const QString& maximoEscrito = {});
    void AlertaInvalido(const QString& ID, const QString& TAG, const QString& descricao);
    // The apportioned quantities (qtdRat): 3 places from 4.00, 2 before.
    TTipoCampoXml TipoDecimalQuantidade() const;
    // Local date-time followed by the offset it was read with, or else by the UTC offset of the issuer's
    // state at that moment (25 characters).
    QString DataHoraComFuso(TDateTime valor, const QString& offsetLido) const;
    QString TextoVersao() const;
    bool Versao3OuMais() const { return VersaoDF != TVersaoCTe::ve200; }
    // One field appended to pai (the bulk form of AdicionarCampo).
    void Campo(TMcXmlNode& pai, TTipoCampoXml tipo, const char* id, const char* tag, int minimo, int maximo,
               int ocorrencias, const TMcVariant& valor, const char* descricao);
    // Appends each node of the list in order (empty slots ignored).
    static void Anexar(TMcXmlNode& pai, TNos nos);
    // Components of a service value (vPrest, and each item of the simplified CT-e).
    TNos GerarComp(const TCompCollection& lista);

    // ---- grupos do conteúdo (McCTeXmlWriterConteudo.cpp, McCTeXmlWriterModais.cpp) ----
    TNo GerarInfCTeNorm();
    TNo GerarInfCteComp();
    TNos GerarInfCteCompLista();
    TNo GerarInfCteAnu();
    TNo GerarOrigem();
    TNo GerarDestino();
    TNo GerarDetGTV();
    TNo GerarInfCarga(const TInfCarga& infCarga);
    TNos GerarDet();
    TNo GerarInfModalSimp();
    TNo GerarCobr(const TCobr& cobr);
    TNo GerarInfCteSub(const TInfCteSub& infCteSub);

    // small fields of the content groups
    // Digits of an access key, 44-44, checked ("Conteúdo inválido" under the check's description).
    void CampoChave(TMcXmlNode& pai, const char* id, const char* tag, const QString& chave,
                    const char* descricao, const char* descricaoConferencia);
    // The same with the descriptions of the substitution and complement references.
    void CampoChaveDFe(TMcXmlNode& pai, const char* id, const char* tag, const QString& chave);
    void ConferirChave(const QString& digitos, const char* id, const char* tag, const char* descricao);
    void CampoPIN(TMcXmlNode& pai, const char* id, const QString& pin);
    // UF with its check; an optional one is checked only when given.
    void CampoUF(TMcXmlNode& pai, const char* id, const QString& uf, int ocorrencia);
    void ConferirIE(const QString& ie, const QString& uf, const char* id);
    void ConferirMunicipio(int cMun, const char* id, const char* tag, const char* descricao);
    void CampoRNTRC(TMcXmlNode& pai, const char* id, const QString& rntrc);
    void CampoTAFOuRegistro(TMcXmlNode& pai, const char* idTAF, const char* idRegistro, const QString& taf,
                            const QString& registro);
    TNos GerarLacres(const TLacreCollection& lista, const char* tag, const char* id);

    // normal content, cargo, documents, previous documents, CT-e OS groups (McCTeXmlWriterConteudo.cpp)
    TNos GerarInfQ(const TInfCarga& infCarga);
    TNo GerarInfDoc();
    TNos GerarInfNF();
    TNos GerarInfNFe(const TInfNFeCollection& lista);
    TNos GerarInfOutros();
    TNos GerarInfDCe(const TInfDCeCollection& lista);
    TNos GerarInfUnidCarga(const TinfUnidCargaCollection& lista);
    TNos GerarInfUnidTransp(const TinfUnidTranspCollection& lista);
    TNo GerarDocAnt();
    TNos GerarEmiDocAnt(const TEmiDocAntCollection& lista);
    TNos GerarIdDocAnt(const TIdDocAntCollection& lista);
    TNos GerarIdDocAntPap(const TIdDocAntPapCollection& lista);
    TNos GerarIdDocAntEle(const TIdDocAntEleCollection& lista);
    TNo GerarInfServico();
    TNo GerarInfServicoInfQ();
    TNos GerarInfDocRef();
    TNos GerarInfGTVe();
    TNos GerarInfGTVeComp(const TinfGTVeCompCollection& lista);

    // insurance, dangerous goods, vehicles, billing, substitution (McCTeXmlWriterComplementares.cpp)
    TNos GerarSeg();
    TNos GerarPeri(const TPeriCollection& lista);
    TNo GerarInfTotAP(const TPeriCollection& lista, int indice);
    TNos GerarVeicNovos();
    TNo GerarFat(const TCobr& cobr);
    TNos GerarDup(const TCobr& cobr);
    TNo GerarTomaICMS(const TTomaICMS& toma);
    TNo GerarRefNF(const TRefNF& ref);
    TNo GerarTomaNaoICMS(const TTomaNaoICMS& toma);
    TNo GerarInfGlobalizado();
    TNo GerarInfServVinc();
    TNos GerarInfCTeMultimodal();

    // modal group and each mode (McCTeXmlWriterModais.cpp)
    TNo CriarInfModal();
    TNo GerarInfModal();
    TNo GerarRodo(const TRodo& rodo);
    TNos GerarOcc(const TRodo& rodo);
    TNo GerarEmiOcc(const TEmiOCC& emi);
    TNos GerarValePed(const TRodo& rodo);
    TNos GerarVeic(const TRodo& rodo);
    TNo GerarProp(const TProp& prop);
    TNos GerarLacRodo(const TRodo& rodo);
    TNos GerarMoto(const TRodo& rodo);
    TNo GerarRodoOS();
    TNo GerarVeicOS(const TVeicOS& veic);
    TNo GerarPropOS(const TPropOS& prop);
    TNo GerarInfFretamento(const TinfFretamento& fretamento);
    TNo GerarAereo(const TAereo& aereo);
    TNo GerarNatCarga(const TNatCarga& natCarga, bool comCIMP);
    TNo GerarTarifa(const TTarifa& tarifa);
    TNo GerarAquav(const TAquav& aquav);
    TNos GerarBalsa(const TBalsaCollection& lista);
    TNos GerarDetCont(const TdetContCollection& lista);
    TNos GerarLacreAquav(const TLacreCollection& lista);
    TNo GerarInfDocAquav(const TInfDocAquav& infDoc);
    TNos GerarInfNFAquav(const TInfNFAquavCollection& lista);
    TNos GerarInfNFeAquav(const TInfNFeAquavCollection& lista);
    TNo GerarFerrov(const TFerrov& ferrov);
    TNo GerarTrafMut200(const TFerrov& ferrov);
    TNo GerarTrafMut(const TFerrov& ferrov);
    TNos GerarFerroEnv(const TFerroEnvCollection& lista);
    TNo GerarEnderFerro(const TEnderFerro& ender);
    TNos GerarDetVag(const TDetVagCollection& lista);
    TNo GerarDuto(const TDuto& duto);
    TNo GerarMultimodal();
    TNo GerarSegMultimodal(const TMultimodal& multimodal);
    TNo GerarInfSeg(const TMultimodal& multimodal);

    // GTV-e, simplified CT-e, complement and annulment (McCTeXmlWriterModelos.cpp)
    TNo GerarLocalGTVe(const QString& nome, const TEnderEmit& local);
    TNos GerarInfEspecie();
    TNos GerarInfVeiculo();
    TNos GerarInfDocAnt(const TinfDocAntCollection& lista);
    TNos GerarInfNFeTranspParcial(const TinfNFeTranspParcialCollection& lista);
    // ---- fim dos grupos do conteúdo ----

  private:
    void montarChave();
    TNo GerarInfCte();
    TNo GerarInfCTeSupl();
    TNo GerarProtCTe();
    bool escreverAssinatura() const;

    // identification, complement, issuer, taker and parties (McCTeXmlWriterPartes.cpp)
    TNo GerarIde();
    void GerarRota(TMcXmlNode& ide);
    TNo GerarCompraGov();
    TNo GerarToma3();
    TNo GerarToma4();
    TNos GerarInfPercurso();
    TNo GerarCompl();
    TNo GerarFluxo();
    TNos GerarPass();
    TNo GerarEntrega();
    TNo GerarSemData();
    TNo GerarComData();
    TNo GerarNoPeriodo();
    TNo GerarSemHora();
    TNo GerarComHora();
    TNo GerarNoInter();
    TNos GerarObsCont();
    TNos GerarObsFisco();
    TNos GerarObs(const TObsContCollection& lista, const QString& tag, const QString& descricaoLista);
    TNo GerarEmit();
    TNo GerarEnderEmit();
    TNo GerarToma();
    TNo GerarRem();
    TNo GerarExped();
    TNo GerarReceb();
    TNo GerarDest();
    // The parts common to rem, exped, receb and dest; xFant only for rem, ISUF only for dest.
    struct TParte;
    TNo GerarParte(const TParte& parte);
    QString NomeParte(const QString& xNome);
    // The test-environment name written in place of a party's `xNome`.
    const QString& homologacao(const QString& xNome, const QString& texto);

    // values, taxes, totals, downloaders, technician (McCTeXmlWriterValores.cpp)
    TNo GerarVPrest();
    TNo GerarImp();
    TNo GerarICMS();
    TNo GerarCST00();
    TNo GerarCST20();
    TNo GerarCST45();
    TNo GerarCST60();
    TNo GerarCST90();
    TNo GerarICMSOutraUF();
    TNo GerarICMSSN();
    void GerarDesoneracao(TMcXmlNode& pai, double vICMSDeson, const QString& cBenef);
    TNo GerarICMSUFFim();
    TNo GerarInfTribFed();
    TNo GerarIBSCBS();
    TNo GerarGIBSCBS();
    TNo GerarGIBSUF();
    TNo GerarGIBSMun();
    TNo GerarGCBS();
    TNo GerarGTributo(const TLeiauteTributo& leiaute, double aliquota, const TgDif& dif, const TgDevTrib& dev,
                      const TgRed& red, double valor);
    TNo GerarGDif(const TgDif& g);
    TNo GerarGDevTrib(const TgDevTrib& g);
    TNo GerarGRed(const TgRed& g);
    TNo GerarGTribRegular();
    TNo GerarGTribCompraGov();
    TNo GerarGEstornoCred();
    TNo GerarTotal();
    TNos GerarAutXML();
    TNo GerarInfRespTec();
};

} // namespace cte
