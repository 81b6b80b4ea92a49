/*
 * Extends the shared fiscal settings with the MDF-e ones and keeps them in the INI section "MDFe".
 * Each group saves and loads in two steps: its base class handles the shared keys, then the
 * override handles its own. TConfiguracoesMDFe names the section and supplies the MDF-e group
 * objects through the two factory methods. The folder getters pass the configured root, the issuer
 * and a date to the shared folder builders.
 */
#include "mdfe/services/McMDFeConfiguracoes.h"

#include "dfe/conversao/mcnConversao.h"
#include "platform/ini/KdIni.h"

namespace mdfe {

namespace {

const QString kSecao = QStringLiteral("MDFe");

} // namespace

void TGeralConfMDFe::SalvarEmIni(TIniFile& ini) const {
    TGeralConf::SalvarEmIni(ini);
    // The version goes out as its ordinal, so reordering or inserting values in TVersaoMDFe would
    // change what already saved files mean.
    ini.WriteInteger(kSecao, QStringLiteral("VersaoDF"), int(m_versaoDF));
}

void TGeralConfMDFe::CarregarDeIni(const TIniFile& ini) {
    TGeralConf::CarregarDeIni(ini);
    // The current version is handed over as the fallback for the reading.
    SetVersaoDF(LerEnumIni(ini, kSecao, QStringLiteral("VersaoDF"), m_versaoDF, 2));
}

QString TArquivosConfMDFe::GetPathMDFe(const QString& cnpj, const QString& ie, TDateTime data) {
    return MontarPasta(m_pathMDFe, QStringLiteral("MDFe"), cnpj, ie, data, QStringLiteral("MDFe"));
}

QString TArquivosConfMDFe::GetPathEvento(TMcTipoEvento tipoEvento, const QString& cnpj, const QString& ie,
                                         TDateTime data) {
    // The event's name, not its numeric code, is what the folder builder receives for the type
    // level.
    return MontarPastaEvento(m_pathEvento, TpEventoToNome(tipoEvento), cnpj, ie, data);
}

void TArquivosConfMDFe::SalvarEmIni(TIniFile& ini) const {
    TArquivosConf::SalvarEmIni(ini);
    ini.WriteBool(kSecao, QStringLiteral("SalvarEvento"), m_salvarEvento);
    ini.WriteBool(kSecao, QStringLiteral("SalvarApenasMDFeProcessados"), m_salvarApenasMDFeProcessados);
    ini.WriteBool(kSecao, QStringLiteral("EmissaoPathMDFe"), m_emissaoPathMDFe);
    ini.WriteBool(kSecao, QStringLiteral("NormatizarMunicipios"), m_normatizarMunicipios);
    ini.WriteString(kSecao, QStringLiteral("PathMDFe"), m_pathMDFe);
    ini.WriteString(kSecao, QStringLiteral("PathEvento"), m_pathEvento);
    ini.WriteString(kSecao, QStringLiteral("PathArquivoMunicipios"), m_pathArquivoMunicipios);
}

// The keys must match those of SalvarEmIni letter for letter. Each reading passes the field's
// current value as its default, so a key absent from the file leaves that setting as it was.
void TArquivosConfMDFe::CarregarDeIni(const TIniFile& ini) {
    TArquivosConf::CarregarDeIni(ini);
    m_salvarEvento = ini.ReadBool(kSecao, QStringLiteral("SalvarEvento"), m_salvarEvento);
    m_salvarApenasMDFeProcessados =
        ini.ReadBool(kSecao, QStringLiteral("SalvarApenasMDFeProcessados"), m_salvarApenasMDFeProcessados);
    m_emissaoPathMDFe = ini.ReadBool(kSecao, QStringLiteral("EmissaoPathMDFe"), m_emissaoPathMDFe);
    m_normatizarMunicipios =
        ini.ReadBool(kSecao, QStringLiteral("NormatizarMunicipios"), m_normatizarMunicipios);
    m_pathMDFe = ini.ReadString(kSecao, QStringLiteral("PathMDFe"), m_pathMDFe);
    m_pathEvento = ini.ReadString(kSecao, QStringLiteral("PathEvento"), m_pathEvento);
    m_pathArquivoMunicipios =
        ini.ReadString(kSecao, QStringLiteral("PathArquivoMunicipios"), m_pathArquivoMunicipios);
}

// The carried MDF-e service table's resource name (every state redirects to the SVRS sections).
TConfiguracoesMDFe::TConfiguracoesMDFe(TMcDFe* owner) : TConfiguracoes(owner) {
    SetSessaoIni(kSecao);
    WebServices().SetNomeRecurso(QStringLiteral("DEDuDIDoDoduzuzi"));
}

// Geral() casts the base's group to TGeralConfMDFe without checking, so this must create that type
// or one derived from it. CriarArquivos is bound to Arquivos() in the same way.
std::unique_ptr<TGeralConf> TConfiguracoesMDFe::CriarGeral() {
    return std::make_unique<TGeralConfMDFe>(*this);
}

std::unique_ptr<TArquivosConf> TConfiguracoesMDFe::CriarArquivos() {
    return std::make_unique<TArquivosConfMDFe>(*this);
}

} // namespace mdfe
