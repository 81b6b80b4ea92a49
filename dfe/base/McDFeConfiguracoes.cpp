/*
 * Holds the settings of a fiscal component, grouped in parts that are created on first use, copied
 * between configurations and kept in an INI file. Setters that concern the connection or the
 * certificate also pass the value to the owner's security facade, when there is an owner. Keys
 * common to the document families go to the "DFe" and "Proxy" sections, and the rest to the
 * family's own section, which is skipped when it has no name. The files part also resolves default
 * paths and builds the folder tree in which documents are stored. On loading, a missing key keeps
 * the current value.
 */
#include "dfe/base/McDFeConfiguracoes.h"

#include "dfe/base/McDFe.h"
#include "dfe/conversao/mcnConversao.h"
#include "platform/core/Relogio.h"
#include "platform/dfeutil/McException.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/ini/KdIni.h"
#include "platform/kdcrypt/KdCrypt.h"
#include "platform/util/DocumentosBR.h"
#include "resources/Recursos.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace {
const QString kDFe = QStringLiteral("DFe");
const QString kProxy = QStringLiteral("Proxy");

// Gives the folder exactly as trimmed with a closing slash. Blank text would give "/", the root,
// so callers have to put a default in place first.
QString comBarra(const QString& pasta) {
    const QString t = pasta.trimmed();
    return t.endsWith('/') ? t : t + '/';
}

// This number is what goes into the INI file, so changing the value of an enumerator changes the
// meaning of files already saved.
template <typename E> int ordinal(E v) {
    return int(v);
}

template <typename E>
E lerEnum(const TIniFile& ini, const QString& secao, const QString& chave, E atual, int total) {
    return LerEnumIni(ini, secao, chave, atual, total);
}

// A password for the INI text: enciphered with the installation's cipher, whose key file lives apart.
QString cifrarSenha(const QString& senha) {
    // An empty password stays empty text and is not enciphered.
    return senha.isEmpty() ? QString() : Encripta(senha);
}

// Only text that this installation enciphered is taken (this text is only ever written enciphered);
// anything else leaves the password as it was.
bool decifrarSenha(const QString& texto, QString& senha) {
    using Estado = KdCrypt::TGravado::Estado;
    // On failure `senha` is left untouched and the callers skip their setter, so a text that
    // cannot be taken never replaces a working password.
    const KdCrypt::TGravado lido = KdCrypt::LerGravado(texto);
    if (lido.estado != Estado::Vazio && lido.estado != Estado::Cifrado)
        return false;
    senha = lido.claro;
    return true;
}

// Letters, digits, "-" and "_": what a folder level built from data may hold.
QString nivelSeguro(const QString& texto) {
    // Slashes, dots, blanks and accented letters drop out, so "../Nota 1" becomes "Nota1" and
    // stays a single level under its parent. A text with nothing usable gives an empty string,
    // which the callers treat as "no level".
    QString r;
    for (const QChar c : texto)
        if ((c.isLetterOrNumber() && c.unicode() < 128) || c == '-' || c == '_')
            r += c;
    return r;
}
} // namespace

int LerOrdinalIni(const TIniFile& ini, const QString& secao, const QString& chave, int atual, int total) {
    // With a total of 4 the values 0 to 3 are taken; -1 or 4 gives back `atual`, so a damaged file
    // cannot produce an enumerator that does not exist.
    const int v = ini.ReadInteger(secao, chave, atual);
    return v >= 0 && v < total ? v : atual;
}

// ---------------------------------------------------------------------------------------------- base

TDFeSSL* TConfiguracoesBase::ssl() const {
    // Null when the configuration stands alone; the setters then only store the value. The facade
    // is reached directly and not through Configuracoes(), so this also works while the owner is
    // still building its configuration.
    TMcDFe* owner = m_configuracoes.Owner();
    return owner ? &owner->SSL() : nullptr;
}

// --------------------------------------------------------------------------------------------- Geral

const QString TGeralConf::FormatoAlertaPadrao =
    QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");

namespace {
// One row ties a combined choice to its three back ends. It is read both ways: SetSSLLib goes from
// the choice to the parts, recalcularSSLLib from the parts to the choice, so no two rows may hold
// the same three parts.
struct LinhaSSLLib {
    TSSLLib lib;
    TSSLCryptLib crypt;
    TSSLHttpLib http;
    TSSLXmlSignLib xmlSign;
};
constexpr LinhaSSLLib kSSLLibs[] = {
    {TSSLLib::libNone, TSSLCryptLib::cryNone, TSSLHttpLib::httpNone, TSSLXmlSignLib::xsNone},
    {TSSLLib::libOpenSSL, TSSLCryptLib::cryOpenSSL, TSSLHttpLib::httpOpenSSL, TSSLXmlSignLib::xsLibXml2},
    {TSSLLib::libCapicom, TSSLCryptLib::cryCapicom, TSSLHttpLib::httpWinINet, TSSLXmlSignLib::xsMsXmlCapicom},
    {TSSLLib::libCapicomSoap, TSSLCryptLib::cryCapicom, TSSLHttpLib::httpIndy,
     TSSLXmlSignLib::xsMsXmlCapicom},
    {TSSLLib::libWinCrypt, TSSLCryptLib::cryWinCrypt, TSSLHttpLib::httpWinHttp, TSSLXmlSignLib::xsLibXml2},
};
} // namespace

// Applies the three back ends of a combined choice. A value without a row, such as libCustom,
// changes none of them and is only stored.
void TGeralConf::SetSSLLib(TSSLLib v) {
    // Holds back the recalculation while the parts change one by one; the mixtures in between
    // would otherwise be read as libCustom.
    m_ajustandoSSLLib = true;
    try {
        for (const LinhaSSLLib& l : kSSLLibs) {
            if (l.lib != v)
                continue;
            SetSSLCryptLib(l.crypt);
            SetSSLHttpLib(l.http);
            SetSSLXmlSignLib(l.xmlSign);
        }
    } catch (...) {
        // The flag has to fall before the recalculation, which does nothing while it is up. If the
        // facade refuses a part, the combined value then describes the parts as they really stand,
        // and the caller still gets the exception.
        m_ajustandoSSLLib = false;
        recalcularSSLLib();
        throw;
    }
    m_ajustandoSSLLib = false;
    m_sslLib = v;
}

void TGeralConf::recalcularSSLLib() {
    if (m_ajustandoSSLLib)
        return;
    // Custom is the starting answer and holds unless a row matches all three parts. OpenSSL for
    // cryptography and transport with xsLibXml2 gives libOpenSSL; changing just one of these to a
    // combination without a row gives libCustom.
    m_sslLib = TSSLLib::libCustom;
    for (const LinhaSSLLib& l : kSSLLibs)
        if (l.crypt == m_sslCryptLib && l.http == m_sslHttpLib && l.xmlSign == m_sslXmlSignLib)
            m_sslLib = l.lib;
}

void TGeralConf::SetSSLCryptLib(TSSLCryptLib v) {
    // The facade is asked first: if it throws, the stored value stays as it was. The two setters
    // below keep the same order.
    if (TDFeSSL* s = ssl())
        s->SetSSLCryptLib(v);
    m_sslCryptLib = v;
    recalcularSSLLib();
}

void TGeralConf::SetSSLHttpLib(TSSLHttpLib v) {
    if (TDFeSSL* s = ssl())
        s->SetSSLHttpLib(v);
    m_sslHttpLib = v;
    recalcularSSLLib();
}

void TGeralConf::SetSSLXmlSignLib(TSSLXmlSignLib v) {
    if (TDFeSSL* s = ssl())
        s->SetSSLXmlSignLib(v);
    m_sslXmlSignLib = v;
    recalcularSSLLib();
}

int TGeralConf::FormaEmissaoCodigo() const {
    // This is the code TpEmisToStr gives as text, not the enumerator's ordinal that the INI file
    // holds; a text that is no number gives 0.
    return TpEmisToStr(m_formaEmissao).toInt();
}

QString TGeralConf::FormatoAlerta() const {
    static const char* const marcas[] = {"%TAGNIVEL%", "%TAG%", "%ID%", "%MSG%", "%DESCRICAO%"};
    // One marker is enough to keep the stored format, so "%MSG%" alone is accepted, while a text
    // without any marker would show nothing of the error and gives way to the default.
    for (const char* m : marcas)
        if (m_formatoAlerta.contains(QLatin1String(m)))
            return m_formatoAlerta;
    return FormatoAlertaPadrao;
}

void TGeralConf::CopiarDe(const TGeralConf& o) {
    // For a source with libCustom this call moves no back end, so the three calls after it do the
    // copying. The last of them also settles the combined value again.
    SetSSLLib(o.SSLLib());
    SetSSLCryptLib(o.SSLCryptLib());
    SetSSLHttpLib(o.SSLHttpLib());
    SetSSLXmlSignLib(o.SSLXmlSignLib());
    m_formaEmissao = o.m_formaEmissao;
    m_salvar = o.m_salvar;
    m_exibirErroSchema = o.m_exibirErroSchema;
    m_formatoAlerta = o.FormatoAlerta();
    m_retirarAcentos = o.m_retirarAcentos;
    m_retirarEspacos = o.m_retirarEspacos;
    m_validarDigest = o.m_validarDigest;
}

void TGeralConf::SalvarEmIni(TIniFile& ini) const {
    // The combined choice is not written, since loading the three parts works it out again.
    ini.WriteInteger(kDFe, QStringLiteral("SSLCryptLib"), ordinal(m_sslCryptLib));
    ini.WriteInteger(kDFe, QStringLiteral("SSLHttpLib"), ordinal(m_sslHttpLib));
    ini.WriteInteger(kDFe, QStringLiteral("SSLXmlSignLib"), ordinal(m_sslXmlSignLib));
    const QString s = m_configuracoes.SessaoIni();
    if (s.isEmpty())
        return;
    ini.WriteInteger(s, QStringLiteral("FormaEmissao"), ordinal(m_formaEmissao));
    ini.WriteBool(s, QStringLiteral("SalvarGer"), m_salvar);
    ini.WriteBool(s, QStringLiteral("ExibirErroSchema"), m_exibirErroSchema);
    // Writes the format in effect, so a stored text without markers is saved as the default one.
    ini.WriteString(s, QStringLiteral("FormatoAlerta"), FormatoAlerta());
    ini.WriteBool(s, QStringLiteral("RetirarAcentos"), m_retirarAcentos);
    ini.WriteBool(s, QStringLiteral("RetirarEspacos"), m_retirarEspacos);
    ini.WriteBool(s, QStringLiteral("IdentarXML"), m_identarXML);
    ini.WriteBool(s, QStringLiteral("ValidarDigest"), m_validarDigest);
}

void TGeralConf::CarregarDeIni(const TIniFile& ini) {
    // Going through the setters passes each back end on to the facade and recomputes the combined
    // choice, which assigning the fields would not do.
    SetSSLCryptLib(lerEnum(ini, kDFe, QStringLiteral("SSLCryptLib"), m_sslCryptLib, 4));
    SetSSLHttpLib(lerEnum(ini, kDFe, QStringLiteral("SSLHttpLib"), m_sslHttpLib, 5));
    SetSSLXmlSignLib(lerEnum(ini, kDFe, QStringLiteral("SSLXmlSignLib"), m_sslXmlSignLib, 5));
    const QString s = m_configuracoes.SessaoIni();
    if (s.isEmpty())
        return;
    m_formaEmissao = lerEnum(ini, s, QStringLiteral("FormaEmissao"), m_formaEmissao, TMcTipoEmissaoCount);
    m_salvar = ini.ReadBool(s, QStringLiteral("SalvarGer"), m_salvar);
    m_exibirErroSchema = ini.ReadBool(s, QStringLiteral("ExibirErroSchema"), m_exibirErroSchema);
    m_formatoAlerta = ini.ReadString(s, QStringLiteral("FormatoAlerta"), m_formatoAlerta);
    m_retirarAcentos = ini.ReadBool(s, QStringLiteral("RetirarAcentos"), m_retirarAcentos);
    m_retirarEspacos = ini.ReadBool(s, QStringLiteral("RetirarEspacos"), m_retirarEspacos);
    m_identarXML = ini.ReadBool(s, QStringLiteral("IdentarXML"), m_identarXML);
    m_validarDigest = ini.ReadBool(s, QStringLiteral("ValidarDigest"), m_validarDigest);
}

// --------------------------------------------------------------------------------------- WebServices

const QList<QPair<QString, int>>& TWebServicesConf::Estados() {
    // Abbreviation and numeric code of each federative unit; SetUF accepts only what is listed
    // here.
    static const QList<QPair<QString, int>> estados = {
        {"AC", 12}, {"AL", 27}, {"AP", 16}, {"AM", 13}, {"BA", 29}, {"CE", 23}, {"DF", 53},
        {"ES", 32}, {"GO", 52}, {"MA", 21}, {"MT", 51}, {"MS", 50}, {"MG", 31}, {"PA", 15},
        {"PB", 25}, {"PR", 41}, {"PE", 26}, {"PI", 22}, {"RJ", 33}, {"RN", 24}, {"RS", 43},
        {"RO", 11}, {"RR", 14}, {"SC", 42}, {"SP", 35}, {"SE", 28}, {"TO", 17}};
    return estados;
}

// Abbreviation and code change together. The comparison is exact: "SP" sets 35, while "sp" or an
// unknown text leaves both as they were, without an error.
void TWebServicesConf::SetUF(const QString& v) {
    for (const auto& [sigla, codigo] : Estados()) {
        if (sigla == v) {
            m_uf = sigla;
            m_ufCodigo = codigo;
            return;
        }
    }
}

void TWebServicesConf::SetProxyHost(const QString& v) {
    // An unchanged value is not sent again, here and in the setters below. The values the
    // configuration starts with reach the facade from TMcDFe::Configuracoes, not from these
    // setters.
    if (v == m_proxyHost)
        return;
    m_proxyHost = v;
    if (TDFeSSL* s = ssl())
        s->SetProxyHost(v);
}

void TWebServicesConf::SetProxyPort(const QString& v) {
    if (v == m_proxyPort)
        return;
    m_proxyPort = v;
    if (TDFeSSL* s = ssl())
        s->SetProxyPort(v);
}

void TWebServicesConf::SetProxyUser(const QString& v) {
    if (v == m_proxyUser)
        return;
    m_proxyUser = v;
    if (TDFeSSL* s = ssl())
        s->SetProxyUser(v);
}

void TWebServicesConf::SetProxyPass(const QString& v) {
    if (v == m_proxyPass)
        return;
    m_proxyPass = v;
    if (TDFeSSL* s = ssl())
        s->SetProxyPass(v);
}

void TWebServicesConf::SetTimeOut(int v) {
    if (v == m_timeOut)
        return;
    m_timeOut = v;
    if (TDFeSSL* s = ssl())
        s->SetTimeOut(v);
}

void TWebServicesConf::SetTimeOutPorThread(bool v) {
    if (v == m_timeOutPorThread)
        return;
    m_timeOutPorThread = v;
    if (TDFeSSL* s = ssl())
        s->SetTimeOutPorThread(v);
}

void TWebServicesConf::SetSSLType(TSSLType v) {
    if (v == m_sslType)
        return;
    m_sslType = v;
    if (TDFeSSL* s = ssl())
        s->SetSSLType(v);
}

// The file comes first and the carried table is the fallback, so a missing, unreadable or blank
// file is no error. This only fills the lines; the owner's CarregarParamsServicos turns them into
// the table.
void TWebServicesConf::CarregarParams() {
    QString texto = LerTextoIniArquivo();
    if (texto.trimmed().isEmpty())
        texto = LerTextoIniRecurso();
    m_params = texto.split('\n');
    // The split is at the line feed, so a file with Windows line ends would otherwise keep a
    // carriage return at the end of every value.
    for (QString& linha : m_params)
        if (linha.endsWith('\r'))
            linha.chop(1);
}

QString TWebServicesConf::LerTextoIniArquivo() const {
    const QString nome = m_configuracoes.Arquivos().IniServicos().trimmed();
    if (nome.isEmpty())
        return {};
    QFile f(nome);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

QString TWebServicesConf::LerTextoIniRecurso() const {
    return McDFeServicos::TextoRecurso(m_nomeRecurso);
}

void TWebServicesConf::CopiarDe(const TWebServicesConf& o) {
    m_nomeRecurso = o.m_nomeRecurso;
    m_visualizar = o.m_visualizar;
    // A source without a valid UF leaves this one's UF and code in place, as SetUF ignores what it
    // does not know.
    SetUF(o.m_uf);
    m_ambiente = o.m_ambiente;
    // The connection settings go through their setters so the owner's facade follows; a plain
    // assignment would leave it working with the old proxy.
    SetProxyHost(o.m_proxyHost);
    SetProxyPort(o.m_proxyPort);
    SetProxyUser(o.m_proxyUser);
    SetProxyPass(o.m_proxyPass);
    m_aguardarConsultaRet = o.m_aguardarConsultaRet;
    SetTentativas(o.m_tentativas);
    SetIntervaloTentativas(o.m_intervaloTentativas);
    m_ajustaAguardaConsultaRet = o.m_ajustaAguardaConsultaRet;
    m_salvar = o.m_salvar;
    m_quebradeLinha = o.m_quebradeLinha;
    SetSSLType(o.m_sslType);
    SetTimeOut(o.m_timeOut);
    SetTimeOutPorThread(o.m_timeOutPorThread);
    // A service table the owner has already loaded does not follow these lines until
    // CarregarParamsServicos is called with false.
    m_params = o.m_params;
    m_timeZoneConf.Assign(o.m_timeZoneConf);
}

void TWebServicesConf::SalvarEmIni(TIniFile& ini) const {
    ini.WriteString(kDFe, QStringLiteral("UF"), m_uf);
    ini.WriteInteger(kDFe, QStringLiteral("TimeZone.Modo"), ordinal(m_timeZoneConf.Modo()));
    ini.WriteString(kDFe, QStringLiteral("TimeZone.Str"), m_timeZoneConf.TimeZoneStr());
    ini.WriteString(kProxy, QStringLiteral("Servidor"), m_proxyHost);
    ini.WriteString(kProxy, QStringLiteral("Porta"), m_proxyPort);
    ini.WriteString(kProxy, QStringLiteral("Usuario"), m_proxyUser);
    // ChaveCrypt only decides whether the password is written at all; the enciphering is done by
    // cifrarSenha. When it is empty, the key is not touched and whatever the INI already holds
    // stays there.
    if (!m_configuracoes.ChaveCrypt().isEmpty())
        ini.WriteString(kProxy, QStringLiteral("Senha"), cifrarSenha(m_proxyPass));
    const QString s = m_configuracoes.SessaoIni();
    if (s.isEmpty())
        return;
    ini.WriteInteger(s, QStringLiteral("Ambiente"), ordinal(m_ambiente));
    ini.WriteBool(s, QStringLiteral("SalvarWS"), m_salvar);
    ini.WriteInteger(s, QStringLiteral("Timeout"), m_timeOut);
    ini.WriteBool(s, QStringLiteral("TimeoutPorThread"), m_timeOutPorThread);
    ini.WriteBool(s, QStringLiteral("Visualizar"), m_visualizar);
    ini.WriteBool(s, QStringLiteral("AjustaAguardaConsultaRet"), m_ajustaAguardaConsultaRet);
    ini.WriteInteger(s, QStringLiteral("AguardarConsultaRet"), m_aguardarConsultaRet);
    ini.WriteInteger(s, QStringLiteral("IntervaloTentativas"), m_intervaloTentativas);
    ini.WriteInteger(s, QStringLiteral("Tentativas"), m_tentativas);
    ini.WriteInteger(s, QStringLiteral("SSLType"), ordinal(m_sslType));
    ini.WriteString(s, QStringLiteral("QuebradeLinha"), m_quebradeLinha);
}

void TWebServicesConf::CarregarDeIni(const TIniFile& ini) {
    SetUF(ini.ReadString(kDFe, QStringLiteral("UF"), m_uf));
    m_timeZoneConf.SetModo(lerEnum(ini, kDFe, QStringLiteral("TimeZone.Modo"), m_timeZoneConf.Modo(), 3));
    const QString tz = ini.ReadString(kDFe, QStringLiteral("TimeZone.Str"), m_timeZoneConf.TimeZoneStr());
    try {
        // An empty value present in the text clears the zone; a missing key keeps it (the default above).
        m_timeZoneConf.SetTimeZoneStr(tz);
    } catch (const EMcException&) {
        // an offset that is no offset leaves the setting as it was
    }
    SetProxyHost(ini.ReadString(kProxy, QStringLiteral("Servidor"), m_proxyHost));
    SetProxyPort(ini.ReadString(kProxy, QStringLiteral("Porta"), m_proxyPort));
    SetProxyUser(ini.ReadString(kProxy, QStringLiteral("Usuario"), m_proxyUser));
    // The test tells a missing key, which keeps the current password, from one that is present.
    if (ini.ValueExists(kProxy, QStringLiteral("Senha"))) {
        QString senha;
        if (decifrarSenha(ini.ReadString(kProxy, QStringLiteral("Senha"), {}), senha))
            SetProxyPass(senha);
    }
    const QString s = m_configuracoes.SessaoIni();
    if (s.isEmpty())
        return;
    m_ambiente = lerEnum(ini, s, QStringLiteral("Ambiente"), m_ambiente, TMcTipoAmbienteCount);
    m_salvar = ini.ReadBool(s, QStringLiteral("SalvarWS"), m_salvar);
    SetTimeOut(ini.ReadInteger(s, QStringLiteral("Timeout"), m_timeOut));
    SetTimeOutPorThread(ini.ReadBool(s, QStringLiteral("TimeoutPorThread"), m_timeOutPorThread));
    m_visualizar = ini.ReadBool(s, QStringLiteral("Visualizar"), m_visualizar);
    m_ajustaAguardaConsultaRet =
        ini.ReadBool(s, QStringLiteral("AjustaAguardaConsultaRet"), m_ajustaAguardaConsultaRet);
    m_aguardarConsultaRet = ini.ReadInteger(s, QStringLiteral("AguardarConsultaRet"), m_aguardarConsultaRet);
    SetIntervaloTentativas(ini.ReadInteger(s, QStringLiteral("IntervaloTentativas"), m_intervaloTentativas));
    SetTentativas(ini.ReadInteger(s, QStringLiteral("Tentativas"), m_tentativas));
    // Loaded through the setter, like the time-outs above, because the facade needs the value too;
    // the neighbouring plain fields are used from here only.
    SetSSLType(lerEnum(ini, s, QStringLiteral("SSLType"), m_sslType, 8));
    m_quebradeLinha = ini.ReadString(s, QStringLiteral("QuebradeLinha"), m_quebradeLinha);
}

// -------------------------------------------------------------------------------------- Certificados

void TCertificadosConf::SetURLPFX(const QString& v) {
    if (v == m_urlPFX)
        return;
    m_urlPFX = v;
    if (TDFeSSL* s = ssl())
        s->SetURLPFX(v);
}

void TCertificadosConf::SetArquivoPFX(const QString& v) {
    if (v == m_arquivoPFX)
        return;
    m_arquivoPFX = v;
    if (TDFeSSL* s = ssl())
        s->SetArquivoPFX(v);
}

void TCertificadosConf::SetDadosPFX(const QByteArray& v) {
    if (v == m_dadosPFX)
        return;
    m_dadosPFX = v;
    if (TDFeSSL* s = ssl())
        s->SetDadosPFX(v);
}

void TCertificadosConf::SetNumeroSerie(const QString& v) {
    // Stored without blanks and in capitals, so "12 ab 3f" and "12AB3F" are the same number.
    // Comparing after this step keeps a mere change of spelling from reaching the facade as a new
    // certificate.
    const QString n = QString(v).remove(' ').toUpper().trimmed();
    if (n == m_numeroSerie)
        return;
    m_numeroSerie = n;
    if (TDFeSSL* s = ssl())
        s->SetNumeroSerie(n);
}

QString TCertificadosConf::Senha() const {
    return m_senha.Texto();
}

void TCertificadosConf::SetSenha(const QString& v) {
    // The facade hears of the password only when Definir reports true; otherwise nothing is passed
    // on.
    if (!m_senha.Definir(v))
        return;
    if (TDFeSSL* s = ssl())
        s->SetSenha(v);
}

void TCertificadosConf::CopiarDe(const TCertificadosConf& o) {
    // Each of these passes through its setter, so an owner's facade ends up with the same
    // certificate choice as the source's configuration.
    SetDadosPFX(o.m_dadosPFX);
    SetSenha(o.Senha());
    SetNumeroSerie(o.m_numeroSerie);
    SetArquivoPFX(o.m_arquivoPFX);
    SetURLPFX(o.m_urlPFX);
    m_verificarValidade = o.m_verificarValidade;
}

void TCertificadosConf::SalvarEmIni(TIniFile& ini) const {
    // Certificate settings all sit in the shared "DFe" section, so unlike the other parts they are
    // saved even when the family has no section name.
    ini.WriteString(kDFe, QStringLiteral("URLPFX"), m_urlPFX);
    ini.WriteString(kDFe, QStringLiteral("ArquivoPFX"), m_arquivoPFX);
    // The certificate is binary and an INI value is a line of text; Base64 keeps it to plain ASCII
    // characters.
    ini.WriteString(kDFe, QStringLiteral("DadosPFX"), QString::fromLatin1(m_dadosPFX.toBase64()));
    if (!m_configuracoes.ChaveCrypt().isEmpty())
        ini.WriteString(kDFe, QStringLiteral("Senha"), cifrarSenha(Senha()));
    ini.WriteString(kDFe, QStringLiteral("NumeroSerie"), m_numeroSerie);
    ini.WriteBool(kDFe, QStringLiteral("VerificarValidade"), m_verificarValidade);
}

void TCertificadosConf::CarregarDeIni(const TIniFile& ini) {
    SetURLPFX(ini.ReadString(kDFe, QStringLiteral("URLPFX"), m_urlPFX));
    SetArquivoPFX(ini.ReadString(kDFe, QStringLiteral("ArquivoPFX"), m_arquivoPFX));
    // Without this test a missing key would read as empty text and wipe certificate bytes set by
    // the program. A key that is present but blank does clear them.
    if (ini.ValueExists(kDFe, QStringLiteral("DadosPFX")))
        SetDadosPFX(QByteArray::fromBase64(ini.ReadString(kDFe, QStringLiteral("DadosPFX"), {}).toLatin1()));
    if (ini.ValueExists(kDFe, QStringLiteral("Senha"))) {
        QString senha;
        if (decifrarSenha(ini.ReadString(kDFe, QStringLiteral("Senha"), {}), senha))
            SetSenha(senha);
    }
    SetNumeroSerie(ini.ReadString(kDFe, QStringLiteral("NumeroSerie"), m_numeroSerie));
    m_verificarValidade = ini.ReadBool(kDFe, QStringLiteral("VerificarValidade"), m_verificarValidade);
}

// ------------------------------------------------------------------------------------------ Arquivos

QString TArquivosConf::PastaAplicacao() {
    // Qt can tell the program's folder only once the application object exists, so the default
    // paths must not be asked for earlier.
    return comBarra(QCoreApplication::applicationDirPath());
}

bool TArquivosConf::temComponente() const {
    return m_configuracoes.Owner() != nullptr;
}

// A const getter that fills its field on first read, so the default is fixed from then on. An
// owner in "/opt/app" gives "/opt/app/Docs/". Without an owner the answer is "./" and nothing is
// stored.
QString TArquivosConf::PathSalvar() const {
    if (m_pathSalvar.trimmed().isEmpty()) {
        if (!temComponente())
            return QStringLiteral("./"); // a bare "/" would be the root of the file system
        m_pathSalvar = PastaAplicacao() + QStringLiteral("Docs");
    }
    return comBarra(m_pathSalvar);
}

QString TArquivosConf::PathSchemas() const {
    if (m_pathSchemas.trimmed().isEmpty()) {
        if (!temComponente())
            return QStringLiteral("./");
        // The folder from Recursos comes first, with the family's subfolder when it has one;
        // "Schemas" beside the program is used only when Recursos gives none. The result is
        // stored, so later calls do not look again.
        const QString copia = Recursos::PastaSchemas();
        const QString familia = m_configuracoes.PastaSchemasFamilia();
        if (!copia.isEmpty())
            m_pathSchemas = familia.isEmpty() ? copia : copia + '/' + familia;
        else
            m_pathSchemas = PastaAplicacao() + QStringLiteral("Schemas");
    }
    return comBarra(m_pathSchemas);
}

QString TArquivosConf::IniServicos() const {
    // The name follows NomeRecurso as it is at the first read and is then kept. Without an owner
    // it stays empty, and the service lines come from the carried table.
    if (m_iniServicos.trimmed().isEmpty() && temComponente())
        m_iniServicos =
            PastaAplicacao() + m_configuracoes.WebServices().NomeRecurso() + QStringLiteral(".ini");
    return m_iniServicos;
}

// Together with SetSepararPorDia this keeps one rule: a day level exists only under a month level.
// Turning the month off takes the day with it, and turning the day on brings the month.
void TArquivosConf::SetSepararPorMes(bool v) {
    m_separarPorMes = v;
    if (!v)
        m_separarPorDia = false;
}

void TArquivosConf::SetSepararPorDia(bool v) {
    m_separarPorDia = v;
    if (v)
        m_separarPorMes = true;
}

// Builds the folder for a document by adding one level for each entry of the ordering list to the
// base, creates it and returns it. Entries with nothing to show add no level, so the depth can
// differ from one document to another.
QString TArquivosConf::MontarPasta(const QString& pastaBase, const QString& literal, const QString& cnpj,
                                   const QString& ie, TDateTime data, const QString& modeloDescr) {
    QString pasta = pastaBase.trimmed().isEmpty() ? PathSalvar() : pastaBase.trimmed();
    // An ordering already there is used as it stands. Only an empty one is filled from the flags,
    // in the fixed order CNPJ, IE, model, date, literal, and then kept for the next calls.
    if (m_ordenacaoPath.isEmpty()) {
        if (m_separarPorCNPJ)
            m_ordenacaoPath.append({TTagOrdenacaoPath::opCNPJ});
        if (m_separarPorIE)
            m_ordenacaoPath.append({TTagOrdenacaoPath::opIE});
        if (m_separarPorModelo)
            m_ordenacaoPath.append({TTagOrdenacaoPath::opModelo});
        if (m_separarPorAno || m_separarPorMes || m_separarPorDia)
            m_ordenacaoPath.append({TTagOrdenacaoPath::opData});
        if (m_adicionarLiteral)
            m_ordenacaoPath.append({TTagOrdenacaoPath::opLiteral});
    }
    // Skipping empty parts avoids doubled slashes, and comBarra adds the separator whether or not
    // the path already ends in one.
    const auto nivel = [&pasta](const QString& parte) {
        if (!parte.isEmpty())
            pasta = comBarra(pasta) + parte;
    };
    TMcDFe* owner = m_configuracoes.Owner();
    for (const TOrdenacaoPathItem& item : m_ordenacaoPath) {
        switch (item.Item) {
        case TTagOrdenacaoPath::opCNPJ: {
            QString digitos = util::CNPJouCPFCompacto(cnpj);
            // A document without a CNPJ is filed under the certificate's; without an owner there
            // is no certificate to ask and the level is left out.
            if (digitos.isEmpty() && owner)
                digitos = util::CNPJouCPFCompacto(owner->SSL().GetCertCNPJ());
            nivel(digitos);
            break;
        }
        case TTagOrdenacaoPath::opModelo:
            // The owner's model name stands in for a missing description; where that is empty too,
            // as in the base component, no level is added.
            nivel(nivelSeguro(modeloDescr.isEmpty() && owner ? owner->ObterNomeModelo() : modeloDescr));
            break;
        case TTagOrdenacaoPath::opData: {
            // A date of 0 means "not given", and the current day from the program's clock is used.
            const QDate d = data == 0 ? Relogio::atual().agora().date() : DateToQDate(data);
            if (m_separarPorAno)
                nivel(d.toString(QStringLiteral("yyyy")));
            if (m_separarPorMes) {
                // With the year level on, the folders read yyyy/MM; without it the month carries
                // its year as yyyyMM, so that the same month of two years does not share a folder.
                nivel(d.toString(m_separarPorAno ? QStringLiteral("MM") : QStringLiteral("yyyyMM")));
                if (m_separarPorDia)
                    nivel(d.toString(QStringLiteral("dd")));
            }
            break;
        }
        case TTagOrdenacaoPath::opLiteral: {
            const QString l = nivelSeguro(literal);
            // A base folder that already ends in the literal does not get it a second time.
            if (!l.isEmpty() && !pasta.endsWith(l))
                nivel(l);
            break;
        }
        case TTagOrdenacaoPath::opIE:
            nivel(OnlyNumber(ie));
            break;
        case TTagOrdenacaoPath::opNenhum:
            break;
        }
    }
    // mkpath also succeeds when the folder exists. Its result is not looked at here;
    // SalvarArquivoXml makes the folder again and reports a failure.
    QDir().mkpath(pasta);
    return pasta;
}

// Files a download under its own base folder. The first call without PathDownload stores the
// PathSalvar of that moment, so a later change of PathSalvar no longer moves the downloads.
QString TArquivosConf::PastaDownload(const QString& nome, const QString& cnpj, const QString& ie,
                                     TDateTime data) {
    if (m_downloadDFe.PathDownload.trimmed().isEmpty())
        m_downloadDFe.PathDownload = PathSalvar();
    QString base = m_downloadDFe.PathDownload;
    // The name comes from data, so it is cut down to plain characters before it becomes a folder;
    // if nothing is left, the level is dropped.
    const QString nomeSeguro = nivelSeguro(OnlyAlphaNum(nome));
    if (m_downloadDFe.SepararPorNome && !nomeSeguro.isEmpty())
        base = comBarra(base) + nomeSeguro;
    return MontarPasta(base, QStringLiteral("Down"), cnpj, ie, data);
}

// Picks its base as PastaDownload does, but leaves the levels below to MontarPastaEvento, which
// ends in the event's type.
QString TArquivosConf::PastaDownloadEvento(const QString& nomeTipoEvento, const QString& nome,
                                           const QString& cnpj, const QString& ie, TDateTime data) {
    if (m_downloadDFe.PathDownload.trimmed().isEmpty())
        m_downloadDFe.PathDownload = PathSalvar();
    QString base = m_downloadDFe.PathDownload;
    const QString nomeSeguro = nivelSeguro(OnlyAlphaNum(nome));
    if (m_downloadDFe.SepararPorNome && !nomeSeguro.isEmpty())
        base = comBarra(base) + nomeSeguro;
    return MontarPastaEvento(base, nomeTipoEvento, cnpj, ie, data);
}

QString TArquivosConf::MontarPastaEvento(const QString& pastaBase, const QString& nomeTipoEvento,
                                         const QString& cnpj, const QString& ie, TDateTime data) {
    QString pasta = MontarPasta(pastaBase, QStringLiteral("Evento"), cnpj, ie, data);
    // The type goes below whatever MontarPasta built, wherever the ordering list puts the literal.
    // With the literal active and last, an event ends in "Evento/" and its type.
    const QString tipo = nivelSeguro(nomeTipoEvento);
    if (m_adicionarLiteral && !tipo.isEmpty())
        pasta = comBarra(pasta) + tipo;
    // Needed again because MontarPasta created the tree only down to the level above the type.
    QDir().mkpath(pasta);
    return pasta;
}

void TArquivosConf::CopiarDe(const TArquivosConf& o) {
    // The getters are read instead of the fields, so defaults the source worked out for its own
    // owner and family arrive here as fixed paths and are not worked out anew for this one.
    m_pathSalvar = o.PathSalvar();
    m_pathSchemas = o.PathSchemas();
    m_iniServicos = o.IniServicos();
    m_salvar = o.m_salvar;
    m_adicionarLiteral = o.m_adicionarLiteral;
    m_separarPorCNPJ = o.m_separarPorCNPJ;
    m_separarPorIE = o.m_separarPorIE;
    m_separarPorModelo = o.m_separarPorModelo;
    // Month before day, as the two setters affect each other: the day set last can only bring the
    // month along, never lose itself to it.
    SetSepararPorMes(o.m_separarPorMes);
    SetSepararPorDia(o.m_separarPorDia);
    m_downloadDFe = o.m_downloadDFe;
    m_ordenacaoPath = o.m_ordenacaoPath;
}

void TArquivosConf::SalvarEmIni(TIniFile& ini) const {
    const QString s = m_configuracoes.SessaoIni();
    if (s.isEmpty())
        return;
    // The paths in effect are written, so a default derived from the program's folder becomes an
    // explicit path in the file and stays the same if the program is moved.
    ini.WriteString(s, QStringLiteral("PathSalvar"), PathSalvar());
    ini.WriteString(s, QStringLiteral("PathSchemas"), PathSchemas());
    ini.WriteString(s, QStringLiteral("IniServicos"), IniServicos());
    ini.WriteBool(s, QStringLiteral("SalvarArq"), m_salvar);
    ini.WriteBool(s, QStringLiteral("AdicionarLiteral"), m_adicionarLiteral);
    ini.WriteBool(s, QStringLiteral("SepararPorCNPJ"), m_separarPorCNPJ);
    ini.WriteBool(s, QStringLiteral("SepararPorIE"), m_separarPorIE);
    ini.WriteBool(s, QStringLiteral("SepararPorModelo"), m_separarPorModelo);
    ini.WriteBool(s, QStringLiteral("SepararPorAno"), m_separarPorAno);
    ini.WriteBool(s, QStringLiteral("SepararPorMes"), m_separarPorMes);
    ini.WriteBool(s, QStringLiteral("SepararPorDia"), m_separarPorDia);
    ini.WriteString(s, QStringLiteral("Download.PathDownload"), m_downloadDFe.PathDownload);
    ini.WriteBool(s, QStringLiteral("Download.SepararPorNome"), m_downloadDFe.SepararPorNome);
}

void TArquivosConf::CarregarDeIni(const TIniFile& ini) {
    const QString s = m_configuracoes.SessaoIni();
    if (s.isEmpty())
        return;
    // A key present with a blank value is taken as it is; the getter then works the default out
    // again on the next read.
    m_pathSalvar = ini.ReadString(s, QStringLiteral("PathSalvar"), m_pathSalvar);
    m_pathSchemas = ini.ReadString(s, QStringLiteral("PathSchemas"), m_pathSchemas);
    m_iniServicos = ini.ReadString(s, QStringLiteral("IniServicos"), m_iniServicos);
    m_salvar = ini.ReadBool(s, QStringLiteral("SalvarArq"), m_salvar);
    m_adicionarLiteral = ini.ReadBool(s, QStringLiteral("AdicionarLiteral"), m_adicionarLiteral);
    m_separarPorCNPJ = ini.ReadBool(s, QStringLiteral("SepararPorCNPJ"), m_separarPorCNPJ);
    m_separarPorIE = ini.ReadBool(s, QStringLiteral("SepararPorIE"), m_separarPorIE);
    m_separarPorModelo = ini.ReadBool(s, QStringLiteral("SepararPorModelo"), m_separarPorModelo);
    m_separarPorAno = ini.ReadBool(s, QStringLiteral("SepararPorAno"), m_separarPorAno);
    // The order decides what an inconsistent file means. With month 0 and day 1, the month setter
    // turns both off and the day setter then turns both on; the other way round both would end up
    // off.
    SetSepararPorMes(ini.ReadBool(s, QStringLiteral("SepararPorMes"), m_separarPorMes));
    SetSepararPorDia(ini.ReadBool(s, QStringLiteral("SepararPorDia"), m_separarPorDia));
    m_downloadDFe.PathDownload =
        ini.ReadString(s, QStringLiteral("Download.PathDownload"), m_downloadDFe.PathDownload);
    m_downloadDFe.SepararPorNome =
        ini.ReadBool(s, QStringLiteral("Download.SepararPorNome"), m_downloadDFe.SepararPorNome);
}

// ------------------------------------------------------------------------------------------- RespTec

void TRespTecConf::CopiarDe(const TRespTecConf& o) {
    m_idCSRT = o.m_idCSRT;
    m_csrt = o.m_csrt;
}

void TRespTecConf::SalvarEmIni(TIniFile& ini) const {
    const QString s = m_configuracoes.SessaoIni();
    // Only the identifier is written; the CSRT text stays out of what is saved, though
    // CarregarDeIni takes one that is present.
    if (!s.isEmpty())
        ini.WriteInteger(s, QStringLiteral("IdCSRT"), m_idCSRT);
}

void TRespTecConf::CarregarDeIni(const TIniFile& ini) {
    const QString s = m_configuracoes.SessaoIni();
    if (s.isEmpty())
        return;
    m_idCSRT = ini.ReadInteger(s, QStringLiteral("IdCSRT"), m_idCSRT);
    m_csrt = ini.ReadString(s, QStringLiteral("CSRT"), m_csrt);
}

// ------------------------------------------------------------------------------------ TConfiguracoes

TConfiguracoes::TConfiguracoes(TMcDFe* owner) : m_owner(owner) {}

TConfiguracoes::~TConfiguracoes() = default;

// Each part is made when first asked for and then kept, as in the four getters below, so
// references handed out stay valid as long as the configuration lives. The creation takes no lock.
TGeralConf& TConfiguracoes::Geral() {
    if (!m_geral)
        m_geral = CriarGeral();
    return *m_geral;
}

TWebServicesConf& TConfiguracoes::WebServices() {
    if (!m_webServices)
        m_webServices = CriarWebServices();
    return *m_webServices;
}

TCertificadosConf& TConfiguracoes::Certificados() {
    if (!m_certificados)
        m_certificados = CriarCertificados();
    return *m_certificados;
}

TArquivosConf& TConfiguracoes::Arquivos() {
    if (!m_arquivos)
        m_arquivos = CriarArquivos();
    return *m_arquivos;
}

TRespTecConf& TConfiguracoes::RespTec() {
    if (!m_respTec)
        m_respTec = CriarRespTec();
    return *m_respTec;
}

std::unique_ptr<TGeralConf> TConfiguracoes::CriarGeral() {
    // The part gets a reference back to this object, through which it finds the owner, the section
    // name and its sibling parts; it must therefore not outlive the configuration.
    return std::make_unique<TGeralConf>(*this);
}

std::unique_ptr<TWebServicesConf> TConfiguracoes::CriarWebServices() {
    return std::make_unique<TWebServicesConf>(*this);
}

std::unique_ptr<TCertificadosConf> TConfiguracoes::CriarCertificados() {
    return std::make_unique<TCertificadosConf>(*this);
}

std::unique_ptr<TArquivosConf> TConfiguracoes::CriarArquivos() {
    return std::make_unique<TArquivosConf>(*this);
}

std::unique_ptr<TRespTecConf> TConfiguracoes::CriarRespTec() {
    return std::make_unique<TRespTecConf>(*this);
}

// Copies part by part into the parts already here and does not replace them, so references to them
// and the link to this object's own owner remain.
void TConfiguracoes::CopiarDe(const TConfiguracoes& o) {
    Geral().CopiarDe(o.Geral());
    WebServices().CopiarDe(o.WebServices());
    Certificados().CopiarDe(o.Certificados());
    Arquivos().CopiarDe(o.Arquivos());
    RespTec().CopiarDe(o.RespTec());
}

void TConfiguracoes::SalvarEmIni(TIniFile& ini) const {
    Geral().SalvarEmIni(ini);
    WebServices().SalvarEmIni(ini);
    Certificados().SalvarEmIni(ini);
    Arquivos().SalvarEmIni(ini);
    RespTec().SalvarEmIni(ini);
}

// Reads over the current values, so a file with only some of the keys changes just those. Parts
// not used so far are created on the way.
void TConfiguracoes::CarregarDeIni(const TIniFile& ini) {
    Geral().CarregarDeIni(ini);
    WebServices().CarregarDeIni(ini);
    Certificados().CarregarDeIni(ini);
    Arquivos().CarregarDeIni(ini);
    RespTec().CarregarDeIni(ini);
}
