#include "app/config/KdConfig.h"

#include "platform/core/Instalacao.h"
#include "platform/ini/KdIni.h"
#include "platform/kdcrypt/KdCrypt.h"

namespace {
const QString kArquivo = QString::fromLatin1(TKdConfig::kArquivo);
const char* kCfg = TKdConfig::kSecao;
}  // namespace

QString TKdConfig::SenhaBancoPadrao() {
    return Instalacao::valor(QStringLiteral("SENHA BANCO PADRAO"), QStringLiteral("masterkey"));
}

QString TKdConfig::HostOnline() {
    return Instalacao::valor(QStringLiteral("HOST BANCO ONLINE"), QStringLiteral("banco.kendaro.com.br"));
}

TTipoConexao TKdConfig::LimitarTipoConexao(int v) {
    return (v >= 1 && v <= 3) ? static_cast<TTipoConexao>(v) : TTipoConexao::tcWindowsLocalEmbarcado;
}

QString TKdConfig::Aparar(const QString& s) {
    qsizetype i = 0, j = s.size();
    while (i < j && s[i].unicode() < 33) ++i;
    while (j > i && s[j - 1].unicode() < 33) --j;
    return s.mid(i, j - i);
}

void TKdConfig::Garantir(TIniFile& ini, const char* secao, const char* chave, const QString& padrao) {
    if (!ini.ValueExists(QLatin1String(secao), QLatin1String(chave)))
        ini.WriteString(QLatin1String(secao), QLatin1String(chave), padrao);
}

TKdConfig::TKdConfig() {
    TIniFile ini(kArquivo);
    const QString s = QLatin1String(kCfg);
    Garantir(ini, kCfg, "IP SERVIDOR BANCO", QString());
    Garantir(ini, kCfg, "TIPO CONEXAO", QStringLiteral("0"));
    Garantir(ini, kCfg, "LOCAL BANCO", QStringLiteral("./db.fdb"));
    Garantir(ini, kCfg, "PORTA BANCO", QStringLiteral("3050"));
    Garantir(ini, kCfg, "USUARIO BANCO", QStringLiteral("SYSDBA"));
    if (!ini.ValueExists(s, QStringLiteral("SENHA BANCO")))
        ini.WriteString(s, QStringLiteral("SENHA BANCO"), Encripta(SenhaBancoPadrao()));
    Garantir(ini, kCfg, "LOCAL BACKUP", QStringLiteral("./bkp"));
    Garantir(ini, kCfg, "LOCAL DATA", QStringLiteral("./data"));
    Garantir(ini, kCfg, "CAIXA", QStringLiteral("1"));
    Garantir(ini, kCfg, "FONT GRIDS", QStringLiteral("8"));
    Garantir(ini, kCfg, "POSSUI INTERNET", QStringLiteral("1"));

    m_ipServidorBanco = Aparar(ini.ReadString(s, QStringLiteral("IP SERVIDOR BANCO"), QString()));
    m_tipoConexao = LimitarTipoConexao(ini.ReadInteger(s, QStringLiteral("TIPO CONEXAO"), 0));
    m_localBanco = Aparar(ini.ReadString(s, QStringLiteral("LOCAL BANCO"), QStringLiteral("./db.fdb")));
    m_portaBanco = ini.ReadInteger(s, QStringLiteral("PORTA BANCO"), 3050);
    m_usuarioBanco = Aparar(ini.ReadString(s, QStringLiteral("USUARIO BANCO"), QStringLiteral("SYSDBA")));
    m_senhaBanco = Aparar(ini.ReadString(s, QStringLiteral("SENHA BANCO"), QString()));
    m_localBackup = Aparar(ini.ReadString(s, QStringLiteral("LOCAL BACKUP"), QStringLiteral("./bkp")));
    m_localData = Aparar(ini.ReadString(s, QStringLiteral("LOCAL DATA"), QStringLiteral("./data")));
    m_nCaixa = ini.ReadInteger(s, QStringLiteral("CAIXA"), 1);
    m_fontGrids = ini.ReadInteger(s, QStringLiteral("FONT GRIDS"), 8);
    m_possuiInternet = ini.ReadBool(s, QStringLiteral("POSSUI INTERNET"), true);

    for (const char* obsoleta : {"ORIGEM COPIA BACKUP", "DESTINO COPIA BACKUP", "COPIA BACKUP", "MODO ONLINE", "SERVIDOR"})
        if (ini.ValueExists(s, QLatin1String(obsoleta))) ini.DeleteKey(s, QLatin1String(obsoleta));
}

void TKdConfig::Carregar() {}

void TKdConfig::atribuir(int& campo, int v, const char* secao, const char* chave) {
    if (v == campo) return;
    TIniFile(kArquivo).WriteInteger(QLatin1String(secao), QLatin1String(chave), v);
    campo = v;
}

void TKdConfig::atribuir(bool& campo, bool v, const char* secao, const char* chave) {
    if (v == campo) return;
    TIniFile(kArquivo).WriteBool(QLatin1String(secao), QLatin1String(chave), v);
    campo = v;
}

void TKdConfig::atribuir(QString& campo, const QString& v, const char* secao, const char* chave, Aparo aparo) {
    const QString novo = aparo == Aparo::Sim ? Aparar(v) : v;
    if (novo == campo) return;
    TIniFile(kArquivo).WriteString(QLatin1String(secao), QLatin1String(chave),
                                   aparo == Aparo::AoGravar ? Aparar(novo) : novo);
    campo = novo;
}

void TKdConfig::SetADM(bool valor) {
    if (valor == m_adm) return;
    m_adm = valor;
    if (AoMudarADM) AoMudarADM(valor);
}

void TKdConfig::SetBackupOnLine(bool v) {
    if (v == m_backupOnLine) return;
    if (DataModulo) DataModulo->GravarConfig(QStringLiteral("BACKUP_ONLINE"), v ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    m_backupOnLine = v;
}

void TKdConfig::SetTipoConexao(TTipoConexao v) {
    if (v == m_tipoConexao) return;
    TIniFile(kArquivo).WriteInteger(QLatin1String(kCfg), QStringLiteral("TIPO CONEXAO"),
                                    static_cast<int>(LimitarTipoConexao(static_cast<int>(v))));
    switch (v) {
    case TTipoConexao::tcWindowsLocalEmbarcado:
        SetIP_Servidor_Banco(QString());
        SetBackupOnLine(true);
        SetNCaixa(1);
        break;
    case TTipoConexao::tcWindowsLocalInstalado:
        SetIP_Servidor_Banco(QStringLiteral("localhost"));
        SetBackupOnLine(true);
        SetNCaixa(1);
        break;
    case TTipoConexao::tcRedeLocal:
        SetBackupOnLine(false);
        if (m_nCaixa == 1) SetNCaixa(2);
        break;
    case TTipoConexao::tcLinuxOnline:
        SetIP_Servidor_Banco(HostOnline());
        SetBackupOnLine(false);
        SetLocalBackup(QString());
        break;
    }
    if (DataModulo) DataModulo->SetHost(m_ipServidorBanco);
    m_tipoConexao = v;
}

TParametrosBanco TKdConfig::ParametrosBanco() const {
    TParametrosBanco p;
    p.TipoConexao = m_tipoConexao;
    p.Host = m_ipServidorBanco;
    p.Porta = m_portaBanco;
    p.LocalBanco = m_localBanco;
    p.Usuario = m_usuarioBanco;
    p.SenhaCifrada = m_senhaBanco;
    return p;
}
