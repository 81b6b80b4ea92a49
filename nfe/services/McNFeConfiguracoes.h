#pragma once
// Settings of the NF-e component: the shared ones of every fiscal component, plus the NF-e model and
// layout, the NFC-e security code (CSC) and its id, the tag switches of the writer, and the folders of
// notes, events and voidings.
#include "dfe/base/McDFeConfiguracoes.h"
#include "nfe/model/conversao/mcnConversaoNFe.h"

namespace nfe {

class TGeralConfNFe : public TGeralConf {
  public:
    using TGeralConf::TGeralConf;

    TpcnModeloDF ModeloDF() const { return m_modeloDF; }
    void SetModeloDF(TpcnModeloDF v) { m_modeloDF = v; }
    // 55 or 65.
    int ModeloDFCodigo() const { return m_modeloDF == TpcnModeloDF::moNFCe ? 65 : 55; }
    TpcnVersaoDF VersaoDF() const { return m_versaoDF; }
    void SetVersaoDF(TpcnVersaoDF v) { m_versaoDF = v; }
    bool AtualizarXMLCancelado() const { return m_atualizarXMLCancelado; }
    void SetAtualizarXMLCancelado(bool v) { m_atualizarXMLCancelado = v; }
    // Empty until set; then six digits, zero-padded ("12" -> "000012", not a number -> "000000").
    QString IdCSC() const { return m_idCSC; }
    void SetIdCSC(const QString& v);
    // A secret of the shop: kept trimmed, never written to a settings text.
    QString CSC() const { return m_csc; }
    void SetCSC(const QString& v) { m_csc = v.trimmed(); }
    TpcnVersaoQrCode VersaoQRCode() const { return m_versaoQRCode; }
    void SetVersaoQRCode(TpcnVersaoQrCode v) { m_versaoQRCode = v; }
    bool CamposFatObrigatorios() const { return m_camposFatObrigatorios; }
    void SetCamposFatObrigatorios(bool v) { m_camposFatObrigatorios = v; }
    TForcarGeracaoTag ForcarGerarTagRejeicao938() const { return m_forcar938; }
    void SetForcarGerarTagRejeicao938(TForcarGeracaoTag v) { m_forcar938 = v; }
    TForcarGeracaoTag ForcarGerarTagRejeicao906() const { return m_forcar906; }
    void SetForcarGerarTagRejeicao906(TForcarGeracaoTag v) { m_forcar906 = v; }

    // Copying is the shared part's only: the NF-e settings of the target stay.
    void SalvarEmIni(TIniFile& ini) const override;
    void CarregarDeIni(const TIniFile& ini) override;

  private:
    TpcnModeloDF m_modeloDF = TpcnModeloDF::moNFe;
    TpcnVersaoDF m_versaoDF = TpcnVersaoDF::ve400;
    bool m_atualizarXMLCancelado = false;
    QString m_idCSC;
    QString m_csc;
    TpcnVersaoQrCode m_versaoQRCode = TpcnVersaoQrCode::veqr200;
    bool m_camposFatObrigatorios = true;
    TForcarGeracaoTag m_forcar938 = TForcarGeracaoTag::fgtNunca;
    TForcarGeracaoTag m_forcar906 = TForcarGeracaoTag::fgtNunca;
};

class TArquivosConfNFe : public TArquivosConf {
  public:
    using TArquivosConf::TArquivosConf;

    bool EmissaoPathNFe() const { return m_emissaoPathNFe; }
    void SetEmissaoPathNFe(bool v) { m_emissaoPathNFe = v; }
    bool SalvarEvento() const { return m_salvarEvento; }
    void SetSalvarEvento(bool v) { m_salvarEvento = v; }
    bool SalvarApenasNFeProcessadas() const { return m_salvarApenasNFeProcessadas; }
    void SetSalvarApenasNFeProcessadas(bool v) { m_salvarApenasNFeProcessadas = v; }
    bool NormatizarMunicipios() const { return m_normatizarMunicipios; }
    void SetNormatizarMunicipios(bool v) { m_normatizarMunicipios = v; }
    QString PathNFe() const { return m_pathNFe; }
    void SetPathNFe(const QString& v) { m_pathNFe = v; }
    QString PathInu() const { return m_pathInu; }
    void SetPathInu(const QString& v) { m_pathInu = v; }
    QString PathEvento() const { return m_pathEvento; }
    void SetPathEvento(const QString& v) { m_pathEvento = v; }
    QString PathArquivoMunicipios() const { return m_pathArquivoMunicipios; }
    void SetPathArquivoMunicipios(const QString& v) { m_pathArquivoMunicipios = v; }

    // Folder of note files; `modelo` 0 takes the component's model name.
    QString PastaNFe(const QString& cnpj, const QString& ie, int modelo, TDateTime data = 0);
    // Folder of event files, with a level of the event type when AdicionarLiteral is on.
    QString PastaEvento(TMcTipoEvento tipoEvento, const QString& cnpj, const QString& ie, TDateTime data = 0);
    QString PastaInutilizacao(const QString& cnpj, const QString& ie, const QString& modelo);

    void SalvarEmIni(TIniFile& ini) const override;
    void CarregarDeIni(const TIniFile& ini) override;

  private:
    bool m_emissaoPathNFe = false;
    bool m_salvarEvento = false;
    bool m_salvarApenasNFeProcessadas = false;
    bool m_normatizarMunicipios = false;
    QString m_pathNFe;
    QString m_pathInu;
    QString m_pathEvento;
    QString m_pathArquivoMunicipios;
};

class TConfiguracoesNFe : public TConfiguracoes {
  public:
    explicit TConfiguracoesNFe(TMcDFe* owner = nullptr);

    TGeralConfNFe& Geral() { return static_cast<TGeralConfNFe&>(TConfiguracoes::Geral()); }
    const TGeralConfNFe& Geral() const { return static_cast<const TGeralConfNFe&>(TConfiguracoes::Geral()); }
    TArquivosConfNFe& Arquivos() { return static_cast<TArquivosConfNFe&>(TConfiguracoes::Arquivos()); }
    const TArquivosConfNFe& Arquivos() const {
        return static_cast<const TArquivosConfNFe&>(TConfiguracoes::Arquivos());
    }
    QString PastaSchemasFamilia() const override { return QStringLiteral("nfe"); }

  protected:
    std::unique_ptr<TGeralConf> CriarGeral() override;
    std::unique_ptr<TArquivosConf> CriarArquivos() override;
};

} // namespace nfe
