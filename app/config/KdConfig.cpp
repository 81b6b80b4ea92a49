/*
 * Loads, caches and stores settings kept in two places: the workstation's "Config.ini" and the
 * CONFIG table of the database. Two key tables tie each key to its member, default and rules, and
 * both loading and setters work from their rows. The constructor reads the file alone; Carregar
 * comes later, once a data module is there, and fills the cache from CONFIG. Setters compare with
 * the cache, write the store and only then change the cache. Secrets are enciphered on the way to
 * the table, and two sets remember which of them could not be read or still stand in clear.
 */
#include "app/config/KdConfig.h"

#include "app/base/Instalacao.h"
#include "app/config/ConversoesConfig.h"
#include "database/GuardaTransacao.h"
#include "database/schema/Esquema.h"
#include "platform/dataset/MemDataset.h"
#include "platform/ini/KdIni.h"
#include "platform/kdcrypt/KdCrypt.h"
#include "platform/util/DocumentosBR.h"

namespace {
// Built during program start-up, so no TKdConfig may be created by a static initialiser of another
// source file, which could run before this one.
const QString kArquivo = QString::fromLatin1(TKdConfig::kArquivo);
constexpr const char* kCfg = TKdConfig::kSecao;
} // namespace

QString TKdConfig::SenhaBancoPadrao() {
    return Instalacao::valor(QStringLiteral("SENHA BANCO PADRAO"), QStringLiteral("masterkey"));
}

QString TKdConfig::HostOnline() {
    return Instalacao::valor(QStringLiteral("HOST BANCO ONLINE"), QStringLiteral("banco.kendaro.com.br"));
}

TTipoConexao TKdConfig::LimitarTipoConexao(int v) {
    // The range is tested before the cast, so a number typed by hand into the file cannot become a
    // value without an enumerator: 3 gives tcLinuxOnline, 7 gives tcWindowsLocalEmbarcado.
    return (v >= 1 && v <= 3) ? static_cast<TTipoConexao>(v) : TTipoConexao::tcWindowsLocalEmbarcado;
}

QString TKdConfig::Aparar(const QString& s) {
    // j stands one past the last character kept. For "  a " i stops at 2 and j at 3, leaving "a";
    // a text of blanks ends with i equal to j and gives an empty text. Unlike
    // conversao::AparaTexto, a no-break space (code 160) stays.
    qsizetype i = 0, j = s.size();
    while (i < j && s[i].unicode() < 33)
        ++i;
    while (j > i && s[j - 1].unicode() < 33)
        --j;
    return s.mid(i, j - i);
}

// The workstation's connection keys, in the order a file that lacks them gets them.
std::span<const TKdConfig::TChaveIni<TKdConfig>> TKdConfig::chavesIni() {
    using C = TKdConfig;
    static constexpr Leitura A = Leitura::Aparada;
    // Setters find their row by the member pointer and take the first match, so a member belongs
    // in one row only. The plus sign before the lambda turns it into the plain function pointer
    // TPadraoTexto accepts; the password default is thus enciphered only when it is asked for.
    static constexpr TChaveIni<C> chaves[] = {
        {kCfg, "IP SERVIDOR BANCO", &C::m_ipServidorBanco, "", Aparo::Sim, A},
        {kCfg, "TIPO CONEXAO", &C::m_tipoConexao, TTipoConexao::tcWindowsLocalEmbarcado},
        {kCfg, "LOCAL BANCO", &C::m_localBanco, "./db.fdb", Aparo::Sim, A},
        {kCfg, "PORTA BANCO", &C::m_portaBanco, 3050},
        {kCfg, "USUARIO BANCO", &C::m_usuarioBanco, "SYSDBA", Aparo::Nao, A},
        {kCfg, "SENHA BANCO", &C::m_senhaBanco, +[] { return Encripta(SenhaBancoPadrao()); }, Aparo::Nao, A},
        {kCfg, "LOCAL BACKUP", &C::m_localBackup, "./bkp", Aparo::Sim, A},
        {kCfg, "LOCAL DATA", &C::m_localData, "./data", Aparo::Sim, A},
        {kCfg, "CAIXA", &C::m_nCaixa, 1},
        {kCfg, "FONT GRIDS", &C::m_fontGrids, 8},
        {kCfg, "POSSUI INTERNET", &C::m_possuiInternet, true},
    };
    return chaves;
}

// The issuer's keys, then the two switches kept with them, in loading order.
std::span<const TKdConfig::TChaveBanco<TKdConfig>> TKdConfig::chavesBanco() {
    using C = TKdConfig;
    // The Digitos, Documento and Aparado rules act when a value is set; loading takes the stored
    // text as it is. The members start empty, zero or false, so on a first load the empty and zero
    // defaults write no row, while the two switches, true by default, do get theirs.
    static constexpr TChaveBanco<C> chaves[] = {
        {"EMISSOR_FANTASIA", &C::m_fantasiaEmissor, "", Regra::Aparado},
        {"EMISSOR_RAZAO", &C::m_razaoEmissor, "", Regra::Aparado},
        {"EMISSOR_CNPJ", &C::m_cnpjEmissor, "", Regra::Documento},
        {"EMISSOR_IE", &C::m_ieEmissor, "", Regra::Digitos},
        {"EMISSOR_LOGRADOURO", &C::m_logradouroEmissor, "", Regra::Aparado},
        {"EMISSOR_NUMERO", &C::m_numeroEmissor, "", Regra::Aparado},
        {"EMISSOR_BAIRRO", &C::m_bairroEmissor, "", Regra::Aparado},
        {"EMISSOR_COMPLEMENTO", &C::m_complementoEmissor, "", Regra::Aparado},
        {"EMISSOR_MUNICIPIO", &C::m_municipioEmissor, "", Regra::Aparado},
        {"EMISSOR_COD_MUNIC", &C::m_codMunEmissor, 0},
        {"EMISSOR_UF", &C::m_ufEmissor, "", Regra::Aparado},
        {"EMISSOR_CEP", &C::m_cepEmissor, "", Regra::Digitos},
        {"EMISSOR_FONE", &C::m_foneEmissor, "", Regra::Digitos},
        {"EMISSOR_EMAIL", &C::m_emailEmissor, "", Regra::Aparado},
        {"EMISSOR_CRT", &C::m_crtEmissor, 0},
        {"BACKUP_ONLINE", &C::m_backupOnLine, true},
        {"CFOP_CST_AUTO", &C::m_cfopCstAuto, true},
    };
    return chaves;
}

QString TKdConfig::CEP_Emissor() const {
    // An empty CEP stays empty instead of turning into eight zeros; "1001000" comes back as
    // "01001000".
    return m_cepEmissor.isEmpty() ? m_cepEmissor : m_cepEmissor.rightJustified(8, u'0');
}

namespace {
// Joins several lambdas into one visitor with an overload for each type. There is no deduction
// guide, so the template arguments are deduced by the C++20 rule for aggregates.
template <class... F> struct Sobrecarga : F... { using F::operator()...; };

// The text a key's default is written as: integers in decimal, Booleans as "1" and "0".
template <class P> QString textoPadrao(const P& padrao) {
    // The lambdas with a named type win over the generic one, which is left with TPadraoTexto
    // alone. A bool matches its own lambda exactly and is not promoted to int.
    return std::visit(Sobrecarga{[](int v) { return QString::number(v); },
                                 [](bool v) { return QString::fromLatin1(v ? "1" : "0"); },
                                 [](TTipoConexao v) { return QString::number(static_cast<int>(v)); },
                                 [](const auto& texto) { return texto.valor(); }},
                      padrao);
}
} // namespace

void TKdConfig::garantirIni(TIniFile& ini, const TChaveIniBase& l) {
    const QString s = QLatin1String(l.secao), c = QLatin1String(l.chave);
    // A key already in the file is left alone, whatever its value, and its default is not even
    // computed.
    if (l.leitura != Leitura::SemGarantir && !ini.ValueExists(s, c))
        ini.WriteString(s, c, textoPadrao(l.padrao));
}

void TKdConfig::lerIni(const TIniFile& ini, const TChaveIniBase& l, TCampoIni campo) {
    const QString s = QLatin1String(l.secao), c = QLatin1String(l.chave);
    // The pointer type in campo selects the operator, and std::get then expects a default of the
    // matching type. The TChaveIni constructor derives both from the same member type, which keeps
    // them in step.
    struct {
        const TIniFile& ini;
        const TChaveIniBase& l;
        const QString &s, &c;
        void operator()(int* v) const { *v = ini.ReadInteger(s, c, std::get<int>(l.padrao)); }
        void operator()(bool* v) const { *v = ini.ReadBool(s, c, std::get<bool>(l.padrao)); }
        // An out-of-range number in the file is read as mode 0, but the file itself is not
        // corrected here.
        void operator()(TTipoConexao* v) const {
            *v =
                LimitarTipoConexao(ini.ReadInteger(s, c, static_cast<int>(std::get<TTipoConexao>(l.padrao))));
        }
        void operator()(QString* v) const {
            // The default is computed only for a key the file still lacks.
            const QString t = ini.ValueExists(s, c) ? ini.ReadString(s, c, QString())
                                                    : std::get<TPadraoTexto>(l.padrao).valor();
            *v = l.leitura == Leitura::Aparada ? Aparar(t) : t;
        }
    } ler{ini, l, s, c};
    std::visit(ler, campo);
}

TKdConfig::TKdConfig() {
    TIniFile ini(kArquivo);
    // Only this class's own table can be loaded here: the members of a derived class do not exist
    // yet while this constructor runs.
    carregarIni(ini, chavesIni());
    const QString s = QLatin1String(kCfg);
    // No row of chavesIni reads these names; they are removed from files that still carry them,
    // and later starts find nothing to delete.
    for (const char* obsoleta :
         {"ORIGEM COPIA BACKUP", "DESTINO COPIA BACKUP", "COPIA BACKUP", "MODO ONLINE", "SERVIDOR"})
        if (ini.ValueExists(s, QLatin1String(obsoleta)))
            ini.DeleteKey(s, QLatin1String(obsoleta));
}

void TKdConfig::Carregar() {
    // Must come before the load. The other way round, the old BACKUP_ONLINE row would overwrite
    // the value waiting in m_backupOnLine, and that choice would be lost.
    gravarPendentes();
    carregarBanco(chavesBanco());
    if (ExisteConfig(QStringLiteral("VINCULO_PROD_PADRAOS_SIMPLES")))
        Banco().ExcluirConfig(QStringLiteral("VINCULO_PROD_PADRAOS_SIMPLES"));
}

// ------------------------------------------------------------------ the CONFIG table

TDataModulo& TKdConfig::Banco() const {
    // The module given to SetDataModulo goes before the global one. With neither, the caller gets
    // an exception it can show instead of a null reference.
    TDataModulo* dm = m_dm ? m_dm : DataModulo;
    if (!dm)
        throw EDatabaseError(QStringLiteral("Sem conexão com o banco de dados!"));
    return *dm;
}

bool TKdConfig::ExisteConfig(const QString& chave) const {
    return Banco().ExisteConfig(chave);
}

void TKdConfig::LerConfig(const QString& chave, QString& valor) const {
    Banco().LerConfig(chave, valor);
}

void TKdConfig::GravarConfig(const QString& chave, const QString& valor) {
    Banco().GravarConfig(chave, conversao::AparaTexto(valor));
}

void TKdConfig::gravarBanco(bool& campo, bool v, const char* chave, Regra regra) {
    const QString c = QLatin1String(chave);
    // With MesmoAusente an unchanged value is still written while its row is missing: setting
    // false over a cached false then creates the row.
    if (v == campo && (regra != Regra::MesmoAusente || ExisteConfig(c)))
        return;
    // Written before the cache changes. If the cache went first and the write raised, setting the
    // same value again would look unchanged and never reach the table.
    GravarConfig(c, conversao::BoolParaTexto(v));
    campo = v;
}

// The rule is left unnamed because it plays no part for numbers; comparison with the cache alone
// decides.
void TKdConfig::gravarBanco(int& campo, int v, const char* chave, Regra) {
    if (v == campo)
        return;
    GravarConfig(QLatin1String(chave), QString::number(v));
    campo = v;
}

void TKdConfig::gravarBanco(Currency& campo, Currency v, const char* chave, Regra) {
    if (v == campo)
        return;
    GravarConfig(QLatin1String(chave), conversao::MoedaParaTexto(v));
    campo = v;
}

void TKdConfig::gravarBanco(QString& campo, const QString& v, const char* chave, Regra regra) {
    // Normalised before the comparison, so "01001-000" under Digitos equals a cached "01001000"
    // and nothing is written. The true passed to ExtrairNumeros keeps a blank field blank;
    // otherwise it would be stored as "0".
    const QString novo = regra == Regra::Digitos     ? conversao::ExtrairNumeros(v, true)
                         : regra == Regra::Documento ? util::CNPJouCPFCompacto(v)
                         : regra == Regra::Valor     ? v
                                                     : Aparar(v);
    // The cache of an unreadable secret is empty, so assigning an empty text to it ends here and
    // leaves both the row and its mark in place.
    if (novo == campo)
        return;
    // A secret is trimmed before it is enciphered: the row then holds no clear text at all.
    GravarConfig(QLatin1String(chave),
                 regra == Regra::Cifrado ? Encripta(conversao::AparaTexto(novo)) : novo);
    campo = novo;
    // The marks go only after the write has succeeded: from then on the row holds a value this
    // terminal enciphered itself.
    m_segredosIlegiveis.remove(QLatin1String(chave));
    m_segredosEmClaro.remove(QLatin1String(chave));
}

const QString& TKdConfig::segredo(const QString& campo, const char* chave) const {
    // The cache of such a secret is empty. Raising here keeps a caller from taking it for one that
    // was never filled in.
    if (SegredoIlegivel(QLatin1String(chave)))
        throw EKdCrypt(MensagemSegredoIlegivel(QLatin1String(chave)));
    return campo;
}

QString TKdConfig::SenhaBancoClara() const {
    // Uses the same reader as lerSegredo, so a password typed in clear into the file is accepted
    // as well as an enciphered one.
    const KdCrypt::TGravado lido = KdCrypt::LerGravado(m_senhaBanco);
    if (lido.estado == KdCrypt::TGravado::Estado::Ilegivel)
        return Decripta(m_senhaBanco); // raises with its reason
    return lido.claro;
}

namespace {
// The longest secret, in UTF-8 bytes, whose enciphered form fits CONFIG.VALOR.
int MaiorSegredo() {
    // Derived from the column size in the schema, so a wider CONFIG.VALOR raises the limit without
    // a change here.
    return KdCrypt::MaiorTextoQueCabe(
        esquema::TamanhoTexto(QStringLiteral("CONFIG"), QStringLiteral("VALOR")));
}
} // namespace

namespace {
// "<window>: "<field>" tem <n> <unit> e cabem no máximo <max><note>", or empty when it fits.
QString GrandeDemais(const QString& campo, const QString& janela, qsizetype n, int maximo,
                     const QString& medida) {
    if (n <= maximo)
        return {};
    // medida has a %1 of its own, filled with the limit first; the finished phrase then takes the
    // place of %4.
    return QStringLiteral("%1: \"%2\" tem %3 %4").arg(janela, campo).arg(n).arg(medida.arg(maximo));
}
} // namespace

QString TKdConfig::SegredoGrandeDemais(const QString& campo, const QString& janela, const QString& texto) {
    // Trimmed as gravarBanco trims before enciphering, then counted in UTF-8 bytes: "ção" has
    // three letters and counts as 5.
    return GrandeDemais(campo, janela, conversao::AparaTexto(texto).toUtf8().size(), MaiorSegredo(),
                        QStringLiteral("bytes e cabem no máximo %1 (uma letra acentuada ocupa 2)."));
}

QString TKdConfig::ValorGrandeDemais(const QString& campo, const QString& janela, const QString& texto) {
    // Counts characters, not bytes, after the same trim GravarConfig applies, so blanks at the
    // ends do not count against the limit.
    return GrandeDemais(campo, janela, conversao::AparaTexto(texto).size(),
                        esquema::TamanhoTexto(QStringLiteral("CONFIG"), QStringLiteral("VALOR")),
                        QStringLiteral("caracteres e cabem no máximo %1."));
}

namespace {
QString NomeDoSegredo(const QString& chave) {
    // The names begin with a lower-case article because MensagemSegredoIlegivel puts them in
    // mid-sentence. Any other key is shown as it is.
    return chave == QLatin1String("NF_CERT_SENHA") ? QStringLiteral("a senha do certificado digital")
           : chave == QLatin1String("NF_CSC")      ? QStringLiteral("o CSC da NFC-e")
                                                   : chave;
}
} // namespace

QString TKdConfig::MensagemSegredoEmClaro(const QString& chave) {
    QString nome = NomeDoSegredo(chave);
    // Here the name opens the sentence. The key must not be empty, as an unknown one is its own
    // name and needs a first letter.
    nome[0] = nome[0].toUpper();
    return QStringLiteral("%1 (%2) está gravado sem criptografia e é longo demais para ser criptografado "
                          "(cabem no máximo %3 bytes). Digite o valor de novo, mais curto, em "
                          "Configurações Fiscais.")
        .arg(nome, chave)
        .arg(MaiorSegredo());
}

QString TKdConfig::MensagemSegredoIlegivel(const QString& chave) {
    const QString nome = NomeDoSegredo(chave);
    return QStringLiteral(
               "Não é possível ler neste terminal %1 (%2): foi gravado por outro terminal com outra "
               "chave de criptografia. Copie para este terminal o arquivo de chave daquele "
               "(\"ARQUIVO CHAVE\" de Instalacao.ini, \"kdcrypt.key\" por padrão) ou digite o "
               "valor de novo em Configurações Fiscais.")
        .arg(nome, chave);
}

void TKdConfig::carregarChave(const TChaveBancoBase& l, TCampoBanco campo) {
    const QString c = QLatin1String(l.chave);
    // A missing row sets the member to its default through gravarBanco. When relerBanco finds the
    // row gone, a cached value that differs from the default is therefore replaced by it, and the
    // row is created again.
    if (!ExisteConfig(c)) {
        std::visit(Sobrecarga{[&](QString* v) {
                                  gravarBanco(*v, std::get<TPadraoTexto>(l.padrao).valor(), l.chave, l.regra);
                              },
                              [&](auto* v) {
                                  gravarBanco(*v, std::get<std::remove_reference_t<decltype(*v)>>(l.padrao),
                                              l.chave, l.regra);
                              }},
                   campo);
        return;
    }
    QString t;
    LerConfig(c, t);
    // A Boolean row with unexpected text reads as false, but a malformed integer or money row
    // raises, and the keys after it in the table are then not loaded.
    std::visit(Sobrecarga{[&](bool* v) { *v = conversao::TextoParaBool(t); },
                          [&](int* v) { *v = conversao::TextoParaInteiro(t); },
                          [&](Currency* v) { *v = conversao::TextoParaMoeda(t); },
                          [&](QString* v) { lerSegredo(*v, t, l); }},
               campo);
}

void TKdConfig::lerSegredo(QString& campo, const QString& t, const TChaveBancoBase& l) {
    // Both marks are dropped first and set again only by what this reading finds, so a row mended
    // from another terminal clears them when it is read again.
    m_segredosIlegiveis.remove(QLatin1String(l.chave));
    m_segredosEmClaro.remove(QLatin1String(l.chave));
    // Any other text goes into the cache exactly as stored; the setter rules are not applied to
    // it.
    if (l.regra != Regra::Cifrado) {
        campo = t;
        return;
    }
    using Estado = KdCrypt::TGravado::Estado;
    const KdCrypt::TGravado lido = KdCrypt::LerGravado(t);
    switch (lido.estado) {
    case Estado::Vazio:
    case Estado::Cifrado:
        campo = lido.claro;
        break;
    case Estado::Ilegivel:
        // Made under another key (another terminal's, or altered): named as unreadable, never empty.
        campo.clear();
        // The row is not touched, so a terminal that has the right key can still read it.
        m_segredosIlegiveis.insert(QLatin1String(l.chave));
        break;
    case Estado::Claro:
        if (conversao::AparaTexto(t).toUtf8().size() > MaiorSegredo()) {
            // Too long to fit the column enciphered: read as it is, the row kept, so every setting after
            // it still loads; the user is told to type it again.
            campo = t;
            m_segredosEmClaro.insert(QLatin1String(l.chave));
        } else {
            // A row written in clear by an older version: enciphered now.
            campo.clear();
            // The cache was emptied just above because gravarBanco skips a value equal to it. If
            // it already held this same text, the row would stay in clear.
            gravarBanco(campo, t, l.chave, l.regra);
        }
        break;
    }
}

// ------------------------------------------------------------------ issuer and accounting offices

int32_t TKdConfig::GetEmissorCUF() const {
    // 3550308 gives 35. A municipality code still at 0 gives 0.
    return conversao::ConverterInteiro(QString::number(m_codMunEmissor).left(2));
}

void TKdConfig::CarregarContabilidades(TComboItens& combo) {
    TDataModulo& dm = Banco();
    // This query, the one for the mail address and the settings list all run on dm.Consulta, so
    // the rows of one must be used up before the next is opened.
    dm.AbrirSQL(QStringLiteral("SELECT ID, NOME FROM CONTABILIDADES ORDER BY NOME"));
    for (dm.Consulta->First(); !dm.Consulta->Eof(); dm.Consulta->Next())
        combo.Adicionar(dm.Consulta->FieldByName(QStringLiteral("NOME")).AsString(),
                        dm.Consulta->FieldByName(QStringLiteral("ID")).AsInteger());
}

void TKdConfig::LerEmailContabilidade(int id, QString& email) {
    TDataModulo& dm = Banco();
    // The id is an int, so the text joined to the SQL can only be digits and a sign.
    dm.AbrirSQL(QStringLiteral("SELECT EMAIL FROM CONTABILIDADES WHERE ID = ") + QString::number(id));
    // Being at the end right after opening means no office has this id; the field is then not
    // read.
    email = dm.Consulta->Eof() ? QString() : dm.Consulta->FieldByName(QStringLiteral("EMAIL")).AsString();
}

// ------------------------------------------------------------------ combined list

int TKdConfig::ListarConfiguracoes(TMemDataset& dados, const QString& chave) {
    TDataModulo& dm = Banco();
    // Manter is called only after the rows have been copied; an exception before that leaves the
    // block without it.
    TGuardaTransacao guarda(*dm.Transacao);
    try {
        TSQLQuery& q = *dm.Consulta;
        q.Close();
        q.SetSQL(QStringLiteral(
            "SELECT c.CAMPO, c.VALOR, CAST('DB' AS VARCHAR(20)) AS LOCAL FROM CONFIG c ORDER BY c.CAMPO"));
        q.Open();
        // Copied into a table in memory, where the keys of the file can be appended after the rows
        // of the database.
        q.CopiarPara(dados);
        guarda.Manter();
    } catch (const std::exception& e) {
        throw EDatabaseError(QStringLiteral("Erro ao listar configurações\r") + MensagemDe(e));
    }
    dados.SetTamanho(QStringLiteral("CAMPO"), 128);
    dados.SetTamanho(QStringLiteral("VALOR"), 128);
    dados.SetTamanho(QStringLiteral("LOCAL"), 20);

    const TIniFile ini(kArquivo);
    // LOCAL shows where a setting comes from: "DB" for a row of the table, the section name for a
    // key of the file. The same name may thus appear more than once.
    for (const QString& secao : {QString::fromLatin1(kCfg), QStringLiteral("FISCAL")}) {
        for (const QString& c : ini.ReadSection(secao)) {
            dados.AppendTexto({c, ini.ReadString(secao, c, QString()), secao});
        }
    }
    const int n = dados.RecordCount();
    // The key is stripped first, so a name given with blanks around it is still found. An empty or
    // unknown key leaves the first row current.
    if (!dados.Locate(QStringLiteral("CAMPO"), Aparar(chave)))
        dados.First();
    return n;
}

int TKdConfig::ContarConfiguracoes(TMemDataset& dados) {
    return TDataModulo::ContarRegistros(dados);
}

void TKdConfig::atribuir(int& campo, int v, const TChaveIniBase& l) {
    if (v == campo)
        return;
    TIniFile(kArquivo).WriteInteger(QLatin1String(l.secao), QLatin1String(l.chave), v);
    campo = v;
}

void TKdConfig::atribuir(bool& campo, bool v, const TChaveIniBase& l) {
    if (v == campo)
        return;
    TIniFile(kArquivo).WriteBool(QLatin1String(l.secao), QLatin1String(l.chave), v);
    campo = v;
}

void TKdConfig::atribuir(QString& campo, const QString& v, const TChaveIniBase& l) {
    // Under Sim, "./bkp " is stripped to "./bkp", equals the cached path and causes no write.
    // Under AoGravar the blanks count in the comparison and are left out of the file only.
    const QString novo = l.aparo == Aparo::Sim ? Aparar(v) : v;
    if (novo == campo)
        return;
    TIniFile(kArquivo).WriteString(QLatin1String(l.secao), QLatin1String(l.chave),
                                   l.aparo == Aparo::AoGravar ? Aparar(novo) : novo);
    campo = novo;
}

void TKdConfig::SetADM(bool valor) {
    if (valor == m_adm)
        return;
    // Set before the callback runs, so a handler that asks ADM() sees the new mode, and one that
    // sets the same mode again returns at once. The callback may be unset, and calling an empty
    // std::function would throw.
    m_adm = valor;
    if (AoMudarADM)
        AoMudarADM(valor);
}

void TKdConfig::SetBackupOnLine(bool v) {
    // The connection-mode setter may run before any database is connected: the row waits for one.
    if (!temBanco()) {
        // The cache answers with the new value straight away; the flag records that the table does
        // not have it yet.
        m_backupOnLine = v;
        m_backupOnLinePendente = true;
        return;
    }
    // With a database at hand this is an ordinary setting: compared, written, then cached.
    atribuirBanco(&TKdConfig::m_backupOnLine, v);
}

void TKdConfig::SetDataModulo(TDataModulo* dm) {
    // Assigned before the flush, because the waiting row is written through Banco(), which looks
    // at m_dm first. A null pointer goes back to the global module.
    m_dm = dm;
    gravarPendentes();
}

// Written whatever the row holds: the value was chosen after the row was last read.
void TKdConfig::gravarPendentes() {
    if (!m_backupOnLinePendente || !temBanco())
        return;
    // Goes straight to GravarConfig: gravarBanco would find the value already in the cache and
    // skip the write. Only the latest of several changes made while waiting is stored.
    GravarConfig(QLatin1String(chaveBanco(&TKdConfig::m_backupOnLine)),
                 conversao::BoolParaTexto(m_backupOnLine));
    // Lowered after the write, so a failed one is tried again at the next load or change of data
    // module.
    m_backupOnLinePendente = false;
}

void TKdConfig::SetTipoConexao(TTipoConexao v) {
    if (v == m_tipoConexao)
        return;
    const TChaveIniBase& l = chaveDe(chavesIni(), &TKdConfig::m_tipoConexao);
    // Written here because the atribuir overloads cover int, bool and text but not the connection
    // type.
    TIniFile(kArquivo).WriteInteger(QLatin1String(l.secao), QLatin1String(l.chave),
                                    static_cast<int>(LimitarTipoConexao(static_cast<int>(v))));
    // Changing the mode also resets the settings that depend on it, each through its own setter
    // and so each stored at once. Both local modes fix the cash register number at 1 and turn the
    // online backup on.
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
    // The server address is left alone, since only the user knows it. Register 1 becomes 2, the
    // local modes having taken 1, while a station already numbered 3 keeps its number.
    case TTipoConexao::tcRedeLocal:
        SetBackupOnLine(false);
        if (m_nCaixa == 1)
            SetNCaixa(2);
        break;
    case TTipoConexao::tcLinuxOnline:
        SetIP_Servidor_Banco(HostOnline());
        SetBackupOnLine(false);
        SetLocalBackup(QString());
        break;
    }
    // Comes after the switch, which may have just changed the address being passed on.
    if (TDataModulo* dm = m_dm ? m_dm : DataModulo)
        dm->SetHost(m_ipServidorBanco);
    // Changed last: if a step above raises, the cached mode is still the old one, and choosing the
    // new mode again repeats all the steps instead of returning at the first test.
    m_tipoConexao = v;
}

TParametrosBanco TKdConfig::ParametrosBanco() const {
    TParametrosBanco p;
    p.TipoConexao = m_tipoConexao;
    p.Host = m_ipServidorBanco;
    p.Porta = m_portaBanco;
    p.LocalBanco = m_localBanco;
    p.Usuario = m_usuarioBanco;
    // Passed on as cached, without deciphering; SenhaBancoClara is the one that gives the readable
    // password.
    p.SenhaCifrada = m_senhaBanco;
    return p;
}
