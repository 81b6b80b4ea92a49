/*
 * Reads and writes the NF-e component's own settings in an ini text and builds the folders where
 * notes, events and voidings are stored. Both settings classes call their base first and then add
 * their keys to one shared section, so a save followed by a load with the same keys brings the
 * values back. A load passes the current value as the default of each key. The folder methods pick
 * a literal name and leave the path's assembly to the shared base. TConfiguracoesNFe ties the
 * parts together through its two factory methods.
 */
#include "nfe/services/McNFeConfiguracoes.h"

#include "dfe/base/McDFe.h"
#include "dfe/conversao/mcnConversao.h"
#include "platform/ini/KdIni.h"

namespace nfe {

namespace {

// General and folder settings both write here, so a key name must be unique across the two
// classes, not just within one.
const QString kSecao = QStringLiteral("NFe");

// Accepts a stored ordinal only from 0 to total - 1 and otherwise keeps `atual`. With total 4, a
// stored 3 is converted, while 4 or -1 leaves the setting as it was. A new enumerator needs a
// larger total at the call, or its saved value will be ignored on load.
template <class E>
E lerEnum(const TIniFile& ini, const QString& secao, const QString& chave, E atual, int total) {
    const int v = ini.ReadInteger(secao, chave, int(atual));
    return v >= 0 && v < total ? E(v) : atual;
}

} // namespace

// ------------------------------------------------------------------------------------------ general

void TGeralConfNFe::SetIdCSC(const QString& v) {
    // Text that is no number, zero and negatives all become 0 before padding: "-3" gives "000000".
    // Padding only widens, so a number with more than six digits keeps its full length.
    bool ok = false;
    const qlonglong n = v.trimmed().toLongLong(&ok);
    m_idCSC = QString::number(ok && n > 0 ? n : 0).rightJustified(6, u'0');
}

// Enums are stored as ordinals, so reordering their enumerators would change the meaning of
// settings already saved.
void TGeralConfNFe::SalvarEmIni(TIniFile& ini) const {
    TGeralConf::SalvarEmIni(ini);
    ini.WriteInteger(kSecao, QStringLiteral("ModeloDF"), int(m_modeloDF));
    ini.WriteInteger(kSecao, QStringLiteral("VersaoDF"), int(m_versaoDF));
    ini.WriteBool(kSecao, QStringLiteral("AtualizarXMLCancelado"), m_atualizarXMLCancelado);
    ini.WriteString(kSecao, QStringLiteral("IdCSC"), m_idCSC);
    ini.WriteInteger(kSecao, QStringLiteral("VersaoQRCode"), int(m_versaoQRCode));
    ini.WriteBool(kSecao, QStringLiteral("CamposFatObrigatorios"), m_camposFatObrigatorios);
    // The key names differ from the field names; CarregarDeIni must use the same pair.
    ini.WriteInteger(kSecao, QStringLiteral("TagNT2018005"), int(m_forcar938));
    ini.WriteInteger(kSecao, QStringLiteral("ForcarGerarTagRejeicao906"), int(m_forcar906));
}

void TGeralConfNFe::CarregarDeIni(const TIniFile& ini) {
    TGeralConf::CarregarDeIni(ini);
    SetModeloDF(lerEnum(ini, kSecao, QStringLiteral("ModeloDF"), m_modeloDF, 2));
    SetVersaoDF(lerEnum(ini, kSecao, QStringLiteral("VersaoDF"), m_versaoDF, 4));
    m_atualizarXMLCancelado =
        ini.ReadBool(kSecao, QStringLiteral("AtualizarXMLCancelado"), m_atualizarXMLCancelado);
    // Goes through the setter so that a hand-edited "12" is padded like one set by the program.
    SetIdCSC(ini.ReadString(kSecao, QStringLiteral("IdCSC"), m_idCSC));
    // Read when a settings text holds it, never written.
    SetCSC(ini.ReadString(kSecao, QStringLiteral("CSC"), m_csc));
    m_versaoQRCode = lerEnum(ini, kSecao, QStringLiteral("VersaoQRCode"), m_versaoQRCode, 4);
    m_camposFatObrigatorios =
        ini.ReadBool(kSecao, QStringLiteral("CamposFatObrigatorios"), m_camposFatObrigatorios);
    m_forcar938 = lerEnum(ini, kSecao, QStringLiteral("TagNT2018005"), m_forcar938, 4);
    m_forcar906 = lerEnum(ini, kSecao, QStringLiteral("ForcarGerarTagRejeicao906"), m_forcar906, 4);
}

// ------------------------------------------------------------------------------------------ folders

QString TArquivosConfNFe::PastaNFe(const QString& cnpj, const QString& ie, int modelo, TDateTime data) {
    // Stays empty for a model other than 0, 55 or 65. Model 0 asks the owning component for its
    // name, and a configuration without an owner falls back to "NFe".
    QString nome;
    switch (modelo) {
    case 0: {
        TMcDFe* dono = Configuracoes().Owner();
        nome = dono ? dono->ObterNomeModelo() : QStringLiteral("NFe");
        break;
    }
    case 55:
        nome = QStringLiteral("NFe");
        break;
    case 65:
        nome = QStringLiteral("NFCe");
        break;
    default:
        break;
    }
    // The name serves twice, as the folder's literal and as its model part.
    return MontarPasta(m_pathNFe, nome, cnpj, ie, data, nome);
}

QString TArquivosConfNFe::PastaEvento(TMcTipoEvento tipoEvento, const QString& cnpj, const QString& ie,
                                      TDateTime data) {
    // The type's level is named as the CT-e's and MDF-e's ("Cancelamento", "CCe"), not by its code.
    return MontarPastaEvento(m_pathEvento, TpEventoToNome(tipoEvento), cnpj, ie, data);
}

// Takes no date from the caller and passes 0 in its place; the model text goes through as given.
QString TArquivosConfNFe::PastaInutilizacao(const QString& cnpj, const QString& ie, const QString& modelo) {
    return MontarPasta(m_pathInu, QStringLiteral("Inu"), cnpj, ie, 0, modelo);
}

void TArquivosConfNFe::SalvarEmIni(TIniFile& ini) const {
    TArquivosConf::SalvarEmIni(ini);
    ini.WriteBool(kSecao, QStringLiteral("EmissaoPathNFe"), m_emissaoPathNFe);
    ini.WriteBool(kSecao, QStringLiteral("SalvarEvento"), m_salvarEvento);
    ini.WriteBool(kSecao, QStringLiteral("SalvarApenasNFeProcessadas"), m_salvarApenasNFeProcessadas);
    ini.WriteBool(kSecao, QStringLiteral("NormatizarMunicipios"), m_normatizarMunicipios);
    ini.WriteString(kSecao, QStringLiteral("PathNFe"), m_pathNFe);
    ini.WriteString(kSecao, QStringLiteral("PathInu"), m_pathInu);
    ini.WriteString(kSecao, QStringLiteral("PathEvento"), m_pathEvento);
    ini.WriteString(kSecao, QStringLiteral("PathArquivoMunicipios"), m_pathArquivoMunicipios);
}

void TArquivosConfNFe::CarregarDeIni(const TIniFile& ini) {
    TArquivosConf::CarregarDeIni(ini);
    m_emissaoPathNFe = ini.ReadBool(kSecao, QStringLiteral("EmissaoPathNFe"), m_emissaoPathNFe);
    m_salvarEvento = ini.ReadBool(kSecao, QStringLiteral("SalvarEvento"), m_salvarEvento);
    m_salvarApenasNFeProcessadas =
        ini.ReadBool(kSecao, QStringLiteral("SalvarApenasNFeProcessadas"), m_salvarApenasNFeProcessadas);
    m_normatizarMunicipios =
        ini.ReadBool(kSecao, QStringLiteral("NormatizarMunicipios"), m_normatizarMunicipios);
    m_pathNFe = ini.ReadString(kSecao, QStringLiteral("PathNFe"), m_pathNFe);
    m_pathInu = ini.ReadString(kSecao, QStringLiteral("PathInu"), m_pathInu);
    m_pathEvento = ini.ReadString(kSecao, QStringLiteral("PathEvento"), m_pathEvento);
    m_pathArquivoMunicipios =
        ini.ReadString(kSecao, QStringLiteral("PathArquivoMunicipios"), m_pathArquivoMunicipios);
}

// ------------------------------------------------------------------------------------ configuration

TConfiguracoesNFe::TConfiguracoesNFe(TMcDFe* owner) : TConfiguracoes(owner) {
    SetSessaoIni(kSecao);
    WebServices().SetNomeRecurso(QStringLiteral("McNFeServicos"));
}

// The Geral() accessors cast statically to TGeralConfNFe, so this factory must return that type or
// one derived from it.
std::unique_ptr<TGeralConf> TConfiguracoesNFe::CriarGeral() {
    return std::make_unique<TGeralConfNFe>(*this);
}

// The same holds here for the casts in Arquivos().
std::unique_ptr<TArquivosConf> TConfiguracoesNFe::CriarArquivos() {
    return std::make_unique<TArquivosConfNFe>(*this);
}

} // namespace nfe
