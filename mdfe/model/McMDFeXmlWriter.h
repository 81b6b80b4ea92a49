#pragma once
// Writes a TMDFe as the XML of the MDF-e layout (versions 1.00 and 3.00): the access key, the root
// ("MDFe", or "mdfeProc" once the manifest has a protocol), infMDFe and its groups in layout order,
// the QR-code supplement and the signature. Content problems become alerts, never exceptions.
#include "dfe/xml/McXmlWriter.h"
#include "mdfe/model/McMDFeClasses.h"

#include <memory>
#include <vector>

class TCamposEm;

namespace mdfe {

class TMDFeXmlWriterOptions : public TMcXmlWriterOptions {
  public:
    // The issuer's street number trimmed and, when numeric, a 1- or 2-digit number padded to 3.
    bool AjustarNumeroEndereco = false;
    // The issuer's municipality code or name completed from the IBGE table in PathArquivoMunicipios.
    bool NormatizarMunicipios = false;
    QString PathArquivoMunicipios;
    // When Signature is written: 0 always, 1 never, 2 only with digest, value and certificate held,
    // 3 only with none of the three.
    int ModoAssinatura = 2;
    // State registrations (issuer, vehicle owners) checked, failures recorded as alerts.
    bool ValidarInscricaoEstadual = false;
};

class TMDFeXmlWriter : public TMcXmlWriter {
  public:
    // The manifest is not owned.
    explicit TMDFeXmlWriter(TMDFe& mdfe);

    TMDFeXmlWriterOptions& GetOptions();
    // Builds Document from the manifest; afterwards the caller serialises it and reads ListaDeAlertas.
    bool GerarXml() override;

    // UF, name and code to write for an address of the given country.
    struct TMunicipio {
        QString UF;
        QString xMun;
        int cMun = 0;
    };
    TMunicipio TratarMunicipioExterior(int cPais, const QString& UF, const QString& xMun, int cMun);

    TMDFe& MDFe;
    QString Chave;
    TVersaoMDFe VersaoDF = TVersaoMDFe::ve300;
    int IdCSRT = 0;
    QString CSRT; // a secret: only its hash is written

  protected:
    std::unique_ptr<TMcXmlWriterOptions> CreateOptions() override;

  private:
    using TNo = std::unique_ptr<TMcXmlNode>;
    using TNos = std::vector<TNo>;

    bool ve300() const { return VersaoDF == TVersaoMDFe::ve300; }
    void montarChave();
    // A layout date-time with the UTC offset (3.00) or without it (1.00).
    void campoDataHora(const TCamposEm& c, const char* id, const char* tag, int ocorrencias, TDateTime valor,
                       const QString& offsetLido, const char* descricao);
    void alertaInvalido(const char* ID, const char* TAG, const char* Descricao);
    void conferirOcorrencias(int quantidade, int maximo, const char* ID, const char* TAG);
    bool escreverAssinatura();

    // ---- frame, identification and issuer (McMDFeXmlWriter.cpp) ----
    TNo GerarGrupoInfMDFe();
    TNo GerarGrupoIde();
    TNo GerarGrupoEmit();
    TNo GerarGrupoEnderEmit();
    TNo GerarGrupoInfModal();
    TNo GerarGrupoInfMDFeSupl();
    TNo GerarGrupoProtMDFe();

    // ---- road modal (McMDFeXmlWriterRodo.cpp) ----
    TNo GerarGrupoRodo();
    TNo GerarGrupoInfANTT();
    TNos GerarListaInfCIOT();
    // The voucher group of the version: 1.00 under rodo, 3.00 under infANTT.
    TNo GerarGrupoValePed();
    bool temValePed() const;
    TNos GerarListaInfContratante();
    TNos GerarListaInfPag();
    TNo GerarGrupoInfBanc(const TinfBanc& banco);
    TNo GerarGrupoVeicTracao();
    TNos GerarListaVeicReboque();
    TNo GerarGrupoProp(const Tprop& prop);
    // The payer or contractor's own identification: a foreign id when held, else CNPJ or CPF.
    void GerarIdentificacao(TMcXmlNode& pai, const QString& idEstrangeiro, const QString& CNPJCPF);
    void GerarCampoUFVeiculo(const TCamposEm& c, const QString& UF);

    // ---- air, water and rail modals (McMDFeXmlWriterModais.cpp) ----
    TNo GerarGrupoAereo();
    TNo GerarGrupoAquav();
    TNo GerarGrupoFerrov();

    // ---- documents per unloading municipality (McMDFeXmlWriterDocumentos.cpp) ----
    TNo GerarGrupoInfDoc();
    TNo GerarGrupoInfMunDescarga(const TinfMunDescargaCollectionItem& mun);
    void GerarListaInfCTe(TMcXmlNode& pai, const TinfCTeCollection& lista);
    void GerarListaInfCT(TMcXmlNode& pai, const TinfCTCollection& lista);
    void GerarListaInfNFe(TMcXmlNode& pai, const TinfNFeCollection& lista);
    void GerarListaInfNF(TMcXmlNode& pai, const TinfNFCollection& lista);
    void GerarListaInfMDFeTransp(TMcXmlNode& pai, const TinfMDFeTranspCollection& lista);
    // The key of a carried document as its digits, then the key check on the text as held.
    void GerarCampoChave(TMcXmlNode& pai, const char* tag, const QString& chave, const char* descricao);
    void GerarListaInfUnidTransp(TMcXmlNode& pai, const TinfUnidTranspCTeCollection& lista);
    void GerarListaLacres(TMcXmlNode& pai, const char* tag, const TlacresCollection& lista, const char* id,
                          int maximoTexto, int maximo);
    void GerarListaPeri(TMcXmlNode& pai, const TPeriCTeCollection& lista);

    // ---- insurance, product, totals and closing groups (McMDFeXmlWriterTotais.cpp) ----
    TNos GerarListaSeg();
    TNo GerarGrupoProdPred();
    TNo GerarGrupoInfLocal(const char* tag, const TinfLocal& local);
    TNo GerarGrupoTot();
    TNos GerarListaLacres();
    TNos GerarListaAutXML();
    TNo GerarGrupoInfAdic();
    TNo GerarGrupoInfRespTec();
};

} // namespace mdfe
