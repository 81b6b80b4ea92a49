#include "app/config/KdConfig.h"

#include "app/config/ConversoesConfig.h"
#include "database/GuardaTransacao.h"
#include "platform/core/Instalacao.h"
#include "platform/dataset/MemDataset.h"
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

void TKdConfig::Carregar() {
    gravarPendentes();
    carregarBanco(m_fantasiaEmissor, "EMISSOR_FANTASIA", QString(), Aparo::Sim);
    carregarBanco(m_razaoEmissor, "EMISSOR_RAZAO", QString(), Aparo::Sim);
    carregarDigitos(m_cnpjEmissor, "EMISSOR_CNPJ");
    carregarDigitos(m_ieEmissor, "EMISSOR_IE");
    carregarBanco(m_logradouroEmissor, "EMISSOR_LOGRADOURO", QString(), Aparo::Sim);
    carregarBanco(m_numeroEmissor, "EMISSOR_NUMERO", QString(), Aparo::Sim);
    carregarBanco(m_bairroEmissor, "EMISSOR_BAIRRO", QString(), Aparo::Sim);
    carregarBanco(m_complementoEmissor, "EMISSOR_COMPLEMENTO", QString(), Aparo::Sim);
    carregarBanco(m_municipioEmissor, "EMISSOR_MUNICIPIO", QString(), Aparo::Sim);
    carregarBanco(m_codMunEmissor, "EMISSOR_COD_MUNIC", 0);
    carregarBanco(m_ufEmissor, "EMISSOR_UF", QString(), Aparo::Sim);
    carregarBanco(m_cepEmissor, "EMISSOR_CEP", 0);
    carregarDigitos(m_foneEmissor, "EMISSOR_FONE");
    carregarBanco(m_emailEmissor, "EMISSOR_EMAIL", QString(), Aparo::Sim);
    carregarBanco(m_crtEmissor, "EMISSOR_CRT", 0);
    carregarBanco(m_backupOnLine, "BACKUP_ONLINE", true);
    carregarBanco(m_cfopCstAuto, "CFOP_CST_AUTO", true);
    if (ExisteConfig(QStringLiteral("VINCULO_PROD_PADRAOS_SIMPLES")))
        Banco().ExcluirConfig(QStringLiteral("VINCULO_PROD_PADRAOS_SIMPLES"));
}

// ------------------------------------------------------------------ the CONFIG table

TDataModulo& TKdConfig::Banco() const {
    TDataModulo* dm = m_dm ? m_dm : DataModulo;
    if (!dm) throw EDatabaseError(QStringLiteral("Sem conexão com o banco de dados!"));
    return *dm;
}

bool TKdConfig::ExisteConfig(const QString& chave) const { return Banco().ExisteConfig(chave); }

void TKdConfig::LerConfig(const QString& chave, QString& valor) const { Banco().LerConfig(chave, valor); }

void TKdConfig::GravarConfig(const QString& chave, const QString& valor) {
    Banco().GravarConfig(chave, conversao::AparaTexto(valor));
}

void TKdConfig::atribuirBanco(bool& campo, bool v, const char* chave) {
    if (v == campo) return;
    GravarConfig(QLatin1String(chave), conversao::BoolParaTexto(v));
    campo = v;
}

void TKdConfig::atribuirBanco(int& campo, int v, const char* chave) {
    if (v == campo) return;
    GravarConfig(QLatin1String(chave), QString::number(v));
    campo = v;
}

void TKdConfig::atribuirBanco(Currency& campo, Currency v, const char* chave) {
    if (v == campo) return;
    GravarConfig(QLatin1String(chave), conversao::MoedaParaTexto(v));
    campo = v;
}

void TKdConfig::atribuirBanco(QString& campo, const QString& v, const char* chave, Aparo aparo, Cifra cifra) {
    const QString novo = aparo == Aparo::Sim ? Aparar(v) : v;
    if (novo == campo) return;
    // A secret is trimmed before it is enciphered: the row then holds no clear text at all.
    GravarConfig(QLatin1String(chave), cifra == Cifra::Sim ? Encripta(conversao::AparaTexto(novo)) : novo);
    campo = novo;
}

void TKdConfig::atribuirDigitos(QString& campo, const QString& v, const char* chave) {
    atribuirBanco(campo, conversao::ExtrairNumeros(v, true), chave, Aparo::Nao);
}

void TKdConfig::carregarBanco(bool& campo, const char* chave, bool padrao) {
    const QString c = QLatin1String(chave);
    if (!ExisteConfig(c)) return atribuirBanco(campo, padrao, chave);
    QString t;
    LerConfig(c, t);
    campo = conversao::TextoParaBool(t);
}

void TKdConfig::carregarBanco(int& campo, const char* chave, int padrao) {
    const QString c = QLatin1String(chave);
    if (!ExisteConfig(c)) return atribuirBanco(campo, padrao, chave);
    QString t;
    LerConfig(c, t);
    campo = conversao::TextoParaInteiro(t);
}

void TKdConfig::carregarBanco(Currency& campo, const char* chave, Currency padrao) {
    const QString c = QLatin1String(chave);
    if (!ExisteConfig(c)) return atribuirBanco(campo, padrao, chave);
    QString t;
    LerConfig(c, t);
    campo = conversao::TextoParaMoeda(t);
}

void TKdConfig::carregarBanco(QString& campo, const char* chave, const QString& padrao, Aparo aparo, Cifra cifra) {
    const QString c = QLatin1String(chave);
    if (!ExisteConfig(c)) return atribuirBanco(campo, padrao, chave, aparo, cifra);
    QString t;
    LerConfig(c, t);
    if (cifra == Cifra::Nao) {
        campo = t;
        return;
    }
    if (t.isEmpty()) {
        campo.clear();
    } else if (t.startsWith(QLatin1String("KD1:"))) {
        // Made under another key (or altered): the secret is lost and must be typed again.
        try {
            campo = Decripta(t);
        } catch (const EKdCrypt&) {
            campo.clear();
        }
    } else {
        // A row written in clear by an older version: enciphered now.
        campo.clear();
        atribuirBanco(campo, t, chave, aparo, cifra);
    }
}

void TKdConfig::carregarDigitos(QString& campo, const char* chave) {
    const QString c = QLatin1String(chave);
    if (!ExisteConfig(c)) return atribuirDigitos(campo, QString(), chave);
    LerConfig(c, campo);
}

// ------------------------------------------------------------------ issuer and accounting offices

int32_t TKdConfig::GetEmissorCUF() const {
    return conversao::ConverterInteiro(QString::number(m_codMunEmissor).left(2));
}

void TKdConfig::CarregarContabilidades(TComboItens& combo) {
    TDataModulo& dm = Banco();
    dm.AbrirSQL(QStringLiteral("SELECT ID, NOME FROM CONTABILIDADES ORDER BY NOME"));
    for (dm.Consulta->First(); !dm.Consulta->Eof(); dm.Consulta->Next())
        combo.Adicionar(dm.Consulta->FieldByName(QStringLiteral("NOME")).AsString(),
                        dm.Consulta->FieldByName(QStringLiteral("ID")).AsInteger());
}

void TKdConfig::LerEmailContabilidade(int id, QString& email) {
    TDataModulo& dm = Banco();
    dm.AbrirSQL(QStringLiteral("SELECT EMAIL FROM CONTABILIDADES WHERE ID = ") + QString::number(id));
    email = dm.Consulta->Eof() ? QString() : dm.Consulta->FieldByName(QStringLiteral("EMAIL")).AsString();
}

// ------------------------------------------------------------------ combined list

int TKdConfig::ListarConfiguracoes(TMemDataset& dados, const QString& chave) {
    TDataModulo& dm = Banco();
    TGuardaTransacao guarda(*dm.Transacao);
    try {
        TSQLQuery& q = *dm.Consulta;
        q.Close();
        q.SetSQL(QStringLiteral("SELECT c.CAMPO, c.VALOR, CAST('DB' AS VARCHAR(20)) AS LOCAL FROM CONFIG c ORDER BY c.CAMPO"));
        q.Open();
        dados.DefinirCampos(q.FieldNames());
        for (q.First(); !q.Eof(); q.Next()) {
            std::vector<TValorSQL> linha;
            for (int i = 0; i < q.FieldCount(); ++i) linha.push_back(q.Fields(i).Valor());
            dados.AdicionarRegistro(linha);
        }
        guarda.Manter();
    } catch (const std::exception& e) {
        throw EDatabaseError(QStringLiteral("Erro ao listar configurações\r") + MensagemDe(e));
    }
    dados.SetTamanho(QStringLiteral("CAMPO"), 128);
    dados.SetTamanho(QStringLiteral("VALOR"), 128);
    dados.SetTamanho(QStringLiteral("LOCAL"), 20);

    const TIniFile ini(kArquivo);
    for (const QString& secao : {QString::fromLatin1(kCfg), QStringLiteral("FISCAL")}) {
        for (const QString& c : ini.ReadSection(secao)) {
            dados.AppendTexto({c, ini.ReadString(secao, c, QString()), secao});
        }
    }
    const int n = dados.RecordCount();
    if (!dados.Locate(QStringLiteral("CAMPO"), Aparar(chave))) dados.First();
    return n;
}

int TKdConfig::ContarConfiguracoes(TMemDataset& dados) { return TDataModulo::ContarRegistros(dados); }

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
    // The connection-mode setter may run before any database is connected: the row waits for one.
    if (!temBanco()) {
        m_backupOnLine = v;
        m_backupOnLinePendente = true;
        return;
    }
    atribuirBanco(m_backupOnLine, v, "BACKUP_ONLINE");
}

void TKdConfig::SetDataModulo(TDataModulo* dm) {
    m_dm = dm;
    gravarPendentes();
}

// Written whatever the row holds: the value was chosen after the row was last read.
void TKdConfig::gravarPendentes() {
    if (!m_backupOnLinePendente || !temBanco())
        return;
    GravarConfig(QStringLiteral("BACKUP_ONLINE"), conversao::BoolParaTexto(m_backupOnLine));
    m_backupOnLinePendente = false;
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
    if (TDataModulo* dm = m_dm ? m_dm : DataModulo) dm->SetHost(m_ipServidorBanco);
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
