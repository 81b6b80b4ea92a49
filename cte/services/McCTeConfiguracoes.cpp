/*
 * Keeps the CT-e settings in one INI section and turns the configured base paths into folders for
 * documents, Inu files and events. Each settings class handles the shared keys through its base
 * class first and then its own, so a save and a later load go through the same keys. The folder
 * methods choose a literal and leave the path building to the shared helpers. TConfiguracoesCTe
 * ties the groups together: its factories create the CT-e types that its typed accessors cast to.
 */
#include "cte/services/McCTeConfiguracoes.h"

#include "dfe/base/McDFe.h"
#include "dfe/conversao/mcnConversao.h"
#include "platform/ini/KdIni.h"

namespace cte {

namespace {

// Saving, loading and SetSessaoIni share this name; changing it would leave settings already
// stored under "CTe" unread.
const QString kSecao = QStringLiteral("CTe");

// An ordinal outside the enumeration keeps the current value.
template <class E> E lerEnum(const TIniFile& ini, const QString& chave, E atual, int total) {
    return LerEnumIni(ini, kSecao, chave, atual, total);
}

} // namespace

// ------------------------------------------------------------------------------------------ general

void TGeralConfCTe::SalvarEmIni(TIniFile& ini) const {
    TGeralConf::SalvarEmIni(ini);
    // Ordinals go to the file, so reordering either enumeration changes what existing INI files
    // mean.
    ini.WriteInteger(kSecao, QStringLiteral("ModeloDF"), int(m_modeloDF));
    ini.WriteInteger(kSecao, QStringLiteral("VersaoDF"), int(m_versaoDF));
}

void TGeralConfCTe::CarregarDeIni(const TIniFile& ini) {
    TGeralConf::CarregarDeIni(ini);
    SetModeloDF(lerEnum(ini, QStringLiteral("ModeloDF"), m_modeloDF, TModeloCTeCount));
    // The 3 bounds the accepted ordinals and is not tied to the enumeration, so it has to follow
    // any change to TVersaoCTe.
    SetVersaoDF(lerEnum(ini, QStringLiteral("VersaoDF"), m_versaoDF, 3));
}

// ------------------------------------------------------------------------------------------ folders

QString TArquivosConfCTe::PastaCTe(TDateTime data, const QString& cnpj, const QString& ie, int modelo) {
    QString nome;
    switch (modelo) {
    case 0: {
        // The owner can be null, as the constructor's default shows, hence the fallback literal.
        TMcDFe* dono = Configuracoes().Owner();
        nome = dono ? dono->ObterNomeModelo() : QStringLiteral("CTe");
        break;
    }
    case 57:
        nome = QStringLiteral("CTe");
        break;
    case 64:
        nome = QStringLiteral("GTVe");
        break;
    case 67:
        nome = QStringLiteral("CTeOS");
        break;
    default:
        break;
    }
    return MontarPasta(m_pathCTe, nome, cnpj, ie, data, nome);
}

QString TArquivosConfCTe::PastaInutilizacao(const QString& cnpj, const QString& ie, TDateTime data) {
    return MontarPasta(m_pathInu, QStringLiteral("Inu"), cnpj, ie, data);
}

QString TArquivosConfCTe::PastaEvento(TMcTipoEvento tipoEvento, const QString& cnpj, const QString& ie,
                                      TDateTime data) {
    return MontarPastaEvento(m_pathEvento, TpEventoToNome(tipoEvento), cnpj, ie, data);
}

void TArquivosConfCTe::SalvarEmIni(TIniFile& ini) const {
    TArquivosConf::SalvarEmIni(ini);
    ini.WriteBool(kSecao, QStringLiteral("SalvarEvento"), m_salvarEvento);
    ini.WriteBool(kSecao, QStringLiteral("SalvarApenasCTeProcessados"), m_salvarApenasCTeProcessados);
    ini.WriteBool(kSecao, QStringLiteral("EmissaoPathCTe"), m_emissaoPathCTe);
    ini.WriteBool(kSecao, QStringLiteral("NormatizarMunicipios"), m_normatizarMunicipios);
    ini.WriteString(kSecao, QStringLiteral("PathCTe"), m_pathCTe);
    ini.WriteString(kSecao, QStringLiteral("PathInu"), m_pathInu);
    ini.WriteString(kSecao, QStringLiteral("PathEvento"), m_pathEvento);
    ini.WriteString(kSecao, QStringLiteral("PathArquivoMunicipios"), m_pathArquivoMunicipios);
}

void TArquivosConfCTe::CarregarDeIni(const TIniFile& ini) {
    TArquivosConf::CarregarDeIni(ini);
    // Each read passes the current value as its default, so a missing key keeps what the object
    // already held instead of resetting it.
    m_salvarEvento = ini.ReadBool(kSecao, QStringLiteral("SalvarEvento"), m_salvarEvento);
    m_salvarApenasCTeProcessados =
        ini.ReadBool(kSecao, QStringLiteral("SalvarApenasCTeProcessados"), m_salvarApenasCTeProcessados);
    m_emissaoPathCTe = ini.ReadBool(kSecao, QStringLiteral("EmissaoPathCTe"), m_emissaoPathCTe);
    m_normatizarMunicipios =
        ini.ReadBool(kSecao, QStringLiteral("NormatizarMunicipios"), m_normatizarMunicipios);
    m_pathCTe = ini.ReadString(kSecao, QStringLiteral("PathCTe"), m_pathCTe);
    m_pathInu = ini.ReadString(kSecao, QStringLiteral("PathInu"), m_pathInu);
    m_pathEvento = ini.ReadString(kSecao, QStringLiteral("PathEvento"), m_pathEvento);
    m_pathArquivoMunicipios =
        ini.ReadString(kSecao, QStringLiteral("PathArquivoMunicipios"), m_pathArquivoMunicipios);
}

// ------------------------------------------------------------------------------------ configuration

TConfiguracoesCTe::TConfiguracoesCTe(TMcDFe* owner) : TConfiguracoes(owner) {
    // Runs after the base constructor, so the section and resource names set here replace whatever
    // the base set.
    SetSessaoIni(kSecao);
    WebServices().SetNomeRecurso(QStringLiteral("McCTeServicos"));
}

// Geral() does an unchecked static_cast to TGeralConfCTe, so this must return that type or one
// derived from it.
std::unique_ptr<TGeralConf> TConfiguracoesCTe::CriarGeral() {
    return std::make_unique<TGeralConfCTe>(*this);
}

std::unique_ptr<TArquivosConf> TConfiguracoesCTe::CriarArquivos() {
    // Receives this configuration because PastaCTe reaches the component through
    // Configuracoes().Owner().
    return std::make_unique<TArquivosConfCTe>(*this);
}

} // namespace cte
