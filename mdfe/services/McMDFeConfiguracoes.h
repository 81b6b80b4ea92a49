#pragma once
// Settings of the MDF-e component: the shared ones of every fiscal component (certificate password and
// CSRT never written in clear: the shared groups take care of that), plus the layout version, the MDF-e
// file folders and switches, and the INI section "MDFe" with the carried service table.
#include "dfe/base/McDFeConfiguracoes.h"
#include "mdfe/model/conversao/pmdfeConversaoMDFe.h"

namespace mdfe {

class TGeralConfMDFe : public TGeralConf {
  public:
    using TGeralConf::TGeralConf;

    TVersaoMDFe VersaoDF() const { return m_versaoDF; }
    void SetVersaoDF(TVersaoMDFe v) { m_versaoDF = v; }

    // The shared keys, then "VersaoDF" as its ordinal in the section "MDFe".
    void SalvarEmIni(TIniFile& ini) const override;
    void CarregarDeIni(const TIniFile& ini) override;

  private:
    TVersaoMDFe m_versaoDF = TVersaoMDFe::ve300;
};

class TArquivosConfMDFe : public TArquivosConf {
  public:
    using TArquivosConf::TArquivosConf;

    // Folders dated by the document's emission instead of today.
    bool EmissaoPathMDFe() const { return m_emissaoPathMDFe; }
    void SetEmissaoPathMDFe(bool v) { m_emissaoPathMDFe = v; }
    // Save a manifest only once it holds a processed status.
    bool SalvarApenasMDFeProcessados() const { return m_salvarApenasMDFeProcessados; }
    void SetSalvarApenasMDFeProcessados(bool v) { m_salvarApenasMDFeProcessados = v; }
    bool NormatizarMunicipios() const { return m_normatizarMunicipios; }
    void SetNormatizarMunicipios(bool v) { m_normatizarMunicipios = v; }
    bool SalvarEvento() const { return m_salvarEvento; }
    void SetSalvarEvento(bool v) { m_salvarEvento = v; }
    QString PathMDFe() const { return m_pathMDFe; }
    void SetPathMDFe(const QString& v) { m_pathMDFe = v; }
    QString PathEvento() const { return m_pathEvento; }
    void SetPathEvento(const QString& v) { m_pathEvento = v; }
    QString PathArquivoMunicipios() const { return m_pathArquivoMunicipios; }
    void SetPathArquivoMunicipios(const QString& v) { m_pathArquivoMunicipios = v; }

    // Folder of MDF-e files (literal and model "MDFe"). `data` 0 is today.
    QString GetPathMDFe(const QString& cnpj, const QString& ie, TDateTime data = 0);
    // Folder of event files, with a level of the event type when AdicionarLiteral is on; created.
    QString GetPathEvento(TMcTipoEvento tipoEvento, const QString& cnpj, const QString& ie,
                          TDateTime data = 0);

    // The shared keys, then in the section "MDFe": SalvarEvento, SalvarApenasMDFeProcessados,
    // EmissaoPathMDFe, NormatizarMunicipios, PathMDFe, PathEvento, PathArquivoMunicipios.
    void SalvarEmIni(TIniFile& ini) const override;
    void CarregarDeIni(const TIniFile& ini) override;

  private:
    bool m_emissaoPathMDFe = false;
    bool m_salvarApenasMDFeProcessados = false;
    bool m_normatizarMunicipios = false;
    bool m_salvarEvento = false;
    QString m_pathMDFe;
    QString m_pathEvento;
    QString m_pathArquivoMunicipios;
};

class TConfiguracoesMDFe : public TConfiguracoes {
  public:
    explicit TConfiguracoesMDFe(TMcDFe* owner = nullptr);

    TGeralConfMDFe& Geral() { return static_cast<TGeralConfMDFe&>(TConfiguracoes::Geral()); }
    const TGeralConfMDFe& Geral() const {
        return static_cast<const TGeralConfMDFe&>(TConfiguracoes::Geral());
    }
    TArquivosConfMDFe& Arquivos() { return static_cast<TArquivosConfMDFe&>(TConfiguracoes::Arquivos()); }
    const TArquivosConfMDFe& Arquivos() const {
        return static_cast<const TArquivosConfMDFe&>(TConfiguracoes::Arquivos());
    }
    QString PastaSchemasFamilia() const override { return QStringLiteral("mdfe"); }

  protected:
    std::unique_ptr<TGeralConf> CriarGeral() override;
    std::unique_ptr<TArquivosConf> CriarArquivos() override;
};

} // namespace mdfe
