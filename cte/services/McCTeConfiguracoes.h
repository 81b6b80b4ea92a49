#pragma once
// Settings of the CT-e component: the shared ones of every fiscal component (certificate password and
// CSRT never written in clear: the shared groups take care of that), plus the document family and its
// layout version, the CT-e file folders and switches, and the INI section "CTe" with the carried
// service table "McCTeServicos".
#include "cte/model/conversao/pcteConversaoCTe.h"
#include "dfe/base/McDFeConfiguracoes.h"

namespace cte {

class TGeralConfCTe : public TGeralConf {
  public:
    using TGeralConf::TGeralConf;

    // Which family the component issues: the service-table model, the services and the signed root.
    TModeloCTe ModeloDF() const { return m_modeloDF; }
    void SetModeloDF(TModeloCTe v) { m_modeloDF = v; }
    // 57, 64, 67 or 57.
    int ModeloDFCodigo() const { return ModeloCTeToCodigo(m_modeloDF); }
    TVersaoCTe VersaoDF() const { return m_versaoDF; }
    void SetVersaoDF(TVersaoCTe v) { m_versaoDF = v; }

    // The shared keys, then "ModeloDF" and "VersaoDF" as ordinals in the section "CTe". Copying is the
    // shared part's only: the CT-e settings of the target stay.
    void SalvarEmIni(TIniFile& ini) const override;
    void CarregarDeIni(const TIniFile& ini) override;

  private:
    TModeloCTe m_modeloDF = TModeloCTe::moCTe;
    TVersaoCTe m_versaoDF = TVersaoCTe::ve400;
};

class TArquivosConfCTe : public TArquivosConf {
  public:
    using TArquivosConf::TArquivosConf;

    // Folders dated by the document's emission instead of today.
    bool EmissaoPathCTe() const { return m_emissaoPathCTe; }
    void SetEmissaoPathCTe(bool v) { m_emissaoPathCTe = v; }
    bool SalvarEvento() const { return m_salvarEvento; }
    void SetSalvarEvento(bool v) { m_salvarEvento = v; }
    // Save a document only once it holds a valid protocol.
    bool SalvarApenasCTeProcessados() const { return m_salvarApenasCTeProcessados; }
    void SetSalvarApenasCTeProcessados(bool v) { m_salvarApenasCTeProcessados = v; }
    bool NormatizarMunicipios() const { return m_normatizarMunicipios; }
    void SetNormatizarMunicipios(bool v) { m_normatizarMunicipios = v; }
    QString PathCTe() const { return m_pathCTe; }
    void SetPathCTe(const QString& v) { m_pathCTe = v; }
    QString PathInu() const { return m_pathInu; }
    void SetPathInu(const QString& v) { m_pathInu = v; }
    QString PathEvento() const { return m_pathEvento; }
    void SetPathEvento(const QString& v) { m_pathEvento = v; }
    QString PathArquivoMunicipios() const { return m_pathArquivoMunicipios; }
    void SetPathArquivoMunicipios(const QString& v) { m_pathArquivoMunicipios = v; }

    // Folder of CT-e files. `modelo` 0 takes the component's model name ("CTe" without a component);
    // 57, 64 and 67 give "CTe", "GTVe" and "CTeOS"; any other code no literal. `data` 0 is today.
    QString PastaCTe(TDateTime data, const QString& cnpj, const QString& ie, int modelo = 0);
    QString PastaInutilizacao(const QString& cnpj, const QString& ie, TDateTime data = 0);
    // Folder of event files, with a level of the event type when AdicionarLiteral is on; created.
    QString PastaEvento(TMcTipoEvento tipoEvento, const QString& cnpj, const QString& ie, TDateTime data = 0);

    // The shared keys, then in the section "CTe": SalvarEvento, SalvarApenasCTeProcessados,
    // EmissaoPathCTe, NormatizarMunicipios, PathCTe, PathInu, PathEvento, PathArquivoMunicipios.
    void SalvarEmIni(TIniFile& ini) const override;
    void CarregarDeIni(const TIniFile& ini) override;

  private:
    bool m_emissaoPathCTe = false;
    bool m_salvarEvento = false;
    bool m_salvarApenasCTeProcessados = false;
    bool m_normatizarMunicipios = false;
    QString m_pathCTe;
    QString m_pathInu;
    QString m_pathEvento;
    QString m_pathArquivoMunicipios;
};

class TConfiguracoesCTe : public TConfiguracoes {
  public:
    explicit TConfiguracoesCTe(TMcDFe* owner = nullptr);

    TGeralConfCTe& Geral() { return static_cast<TGeralConfCTe&>(TConfiguracoes::Geral()); }
    const TGeralConfCTe& Geral() const { return static_cast<const TGeralConfCTe&>(TConfiguracoes::Geral()); }
    TArquivosConfCTe& Arquivos() { return static_cast<TArquivosConfCTe&>(TConfiguracoes::Arquivos()); }
    const TArquivosConfCTe& Arquivos() const {
        return static_cast<const TArquivosConfCTe&>(TConfiguracoes::Arquivos());
    }
    QString PastaSchemasFamilia() const override { return QStringLiteral("cte"); }

  protected:
    std::unique_ptr<TGeralConf> CriarGeral() override;
    std::unique_ptr<TArquivosConf> CriarArquivos() override;
};

} // namespace cte
