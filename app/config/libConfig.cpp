/*
 * Loads, caches and writes back the program's settings from three stores: the workstation's ini
 * file, the CONFIG table and the ".kd" text files. Two static tables tie each ini key and shop
 * setting to the member caching it, and the inherited load and assign helpers work through those
 * member pointers. The constructor fills only the ini members; Carregar fills the rest, so it must
 * run before shop settings or texts are used. Next document numbers are shared between terminals,
 * so ReservarNumero and AvancarNumero change their row only if it still holds the text just read,
 * and retry on conflict. A certificate password is stored with its owner and handed out only when
 * that owner matches the chosen certificate.
 */
#include "app/config/libConfig.h"

#include "app/base/Instalacao.h"
#include "app/config/ConversoesConfig.h"
#include "database/Disputa.h"
#include "database/GuardaTransacao.h"
#include "platform/ini/KdIni.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>

// Null until start-up code creates the object, so nothing that runs earlier, such as a static
// initialiser, may go through it.
TConfig* Config = nullptr;

// The workstation's device, printing and fiscal-file keys, in the order a file that lacks them gets
// them ("FONT GRIDS", written first before, is always there after the connection keys).
std::span<const TKdConfig::TChaveIni<TConfig>> TConfig::chavesIni() {
    using C = TConfig;
    // Static because the returned span only points at this array and must outlive the call. The
    // key texts are what existing files hold: renaming one makes the stored value unreachable and
    // the default take its place. Each default has to suit the type of the member on its row.
    static constexpr TChaveIni<C> chaves[] = {
        {kSecao, "ID_VENDEDOR", &C::m_idVendedor, 1},
        {kSecao, "IMPRESSORA_TERMICA_PADRAO", &C::m_impressoraTermicaPadrao, "", Aparo::Sim},
        {kSecao, "IMPRESSORA_ETIQUETA", &C::m_impressoraEtiqueta, ""},
        {kSecao, "AJUSTE MARGEM ETIQUETA", &C::m_ajusteMargemEtiqueta, 0},
        {kSecao, "QTD_LN_INICIO_TERMICA_PADRAO", &C::m_qtdLnInicio, 0},
        {kSecao, "QTD_LN_FIM_TERMICA_PADRAO", &C::m_qtdLnFim, 5},
        {kSecao, "QTD_COL_TERMICA_PADRAO", &C::m_qtdCol, 48},
        {kSecao, "CORTA_PAPEL_TERMICA_PADRAO", &C::m_cortaPapel, true},
        {kSecao, "FONTE_CONDENSADA_IMP_TERMICA_PADRAO", &C::m_fonteCondensada, false},
        {kSecao, "MODELO BALANCA", &C::m_modeloBalanca, 0},
        {kSecao, "PORTA BALANCA", &C::m_portaBalanca, ""},
        {kSecao, "CADASTRA FRUTAS", &C::m_cadastraFrutas, false},
        {kSecao, "ABRIR GAVETA CAIXA", &C::m_abrirGaveta, false},
        {kSecao, "TIPO EMISSAO AO FINALIZAR VENDA", &C::m_finalizaVendaTipoEmissao, 0, Aparo::Nao,
         Leitura::SemGarantir},
        {kFiscal, "LOCAL CERTIFICADO A1", &C::m_certA1, kCertificadoA1Padrao},
        // A folder beside the program for a newer package of the shop's own; while it holds none of a
        // family's schemas (or the key is empty) the official schemas the program carries are used.
        {kFiscal, "LOCAL SCHEMAS", &C::m_schemas, "./Schemas", Aparo::Sim},
        {kFiscal, "LOCAL LOGO NFE", &C::m_logo, "./logo.png", Aparo::AoGravar},
        {kFiscal, "LARGURA CUPOM NFC", &C::m_largBobina, 280},
        {kFiscal, "MARGEM ESQ CUPOM NFC", &C::m_margemEsq, 3},
        {kFiscal, "MARGEM CIMA CUPOM NFC", &C::m_margemCima, 3},
        {kFiscal, "MARGEM DIR CUPOM NFC", &C::m_margemDir, 3},
        {kFiscal, "MARGEM BAIXO CUPOM NFC", &C::m_margemBaixo, 3},
        {kFiscal, "NF LOCAL ARQUIVOS", &C::m_arquivos, ".", Aparo::AoGravar},
        {kFiscal, "LOCAL EXPORT NF AUTO", &C::m_exportAuto, ""},
    };
    return chaves;
}

// The shop's settings, in loading order.
std::span<const TKdConfig::TChaveBanco<TConfig>> TConfig::chavesBanco() {
    using C = TConfig;
    // The member pointer on a row is also how chaveBanco gets the key name for setters, number
    // methods and secrets, so a member used with those needs its row here. The document numbers
    // default to 1, while the header starts them at 0 until Carregar has run.
    static constexpr TChaveBanco<C> chaves[] = {
        {"NF_CERT_SENHA", &C::m_nfSenhaCert, &C::SenhaCertificadoPadrao, Regra::Cifrado},
        {"NF_CSC", &C::m_nfCSC, "", Regra::Cifrado},
        {"NF_ID_CSC", &C::m_nfIDCSC, "000001", Regra::Aparado},
        {"CERT_SERIAL_WINDOWS", &C::m_certSerialWindows, ""},
        {"EMAIL_CONTABILIDADE", &C::m_emailContabilidade, ""},
        {"MENSAGEM_CARNE", &C::m_mensagemCarne,
         "Compras com mais de 30 dias estarão sujeitas a cobranças e restrições."},
        {"ULTIMO_NSU", &C::m_ultimoNSU, "0"},
        {"MAX_NSU", &C::m_maxNSU, "0"},
        {"CPROD_PIZZA", &C::m_cProdPizza, "0"},
        {"ROTA_CATALOGO", &C::m_rotaCatalogo, ""},
        {"JUROS", &C::m_juros, 0},
        {"MULTA", &C::m_multa, 0},
        {"MARGEM_LUCRO", &C::m_margemLucro, 30},
        {"VALOR_TRANSP_UND_CTE", &C::m_valorTranspUndCTE, 0},
        {"MAX_EMITIDO_NF_MES", &C::m_maxEmitidoNFMes, 10000},
        {"NF_NUMERO_55", &C::m_numeroNotaFiscal55, 1},
        {"NF_SERIE_55", &C::m_serieNotaFiscal55, 1},
        {"NF_NUMERO_65", &C::m_numeroNotaFiscal65, 1},
        {"NF_SERIE_65", &C::m_serieNotaFiscal65, 1},
        {"MDF_SERIE", &C::m_serieMDF, 1},
        {"MDF_NUMERO", &C::m_numeroMDF, 1},
        {"PROD_FILTRO_ESTOQUE", &C::m_prodFiltroEstoque, 0},
        {"PROD_FILTRO_GRUPO", &C::m_prodFiltroGrupo, 0},
        {"PROD_FILTRO_ORD_ASC_DESC", &C::m_prodFiltroOrdAscDesc, 0},
        {"PROD_FILTRO_ORD_CAMPO", &C::m_prodFiltroOrdCampo, 0},
        {"CTE_SERIE", &C::m_serieCTE, 1},
        {"CTEOS_SERIE", &C::m_serieCTEOS, 1},
        {"CTE_NUMERO", &C::m_numeroCTE, 1},
        {"CTEOS_NUMERO", &C::m_numeroCTEOS, 1},
        {"VERSAO_APLICATIVO", &C::m_versaoAplicativo, "Kendaro 7.0"},
        {"CTEOS_COD_MUN_INI", &C::m_codMunIniCTEOS, 0},
        {"CTEOS_MUNICIPIO_INI", &C::m_municipioIniCTEOS, ""},
        {"CTEOS_COD_MUN_FIM", &C::m_codMunFimCTEOS, 0},
        {"MODELO_ETIQUETA", &C::m_modeloEtiqueta, 0},
        {"NF_SERVIDOR_OFFLINE", &C::m_nfServidorOffLine, 0},
        {"ID_CONTABILIDADE", &C::m_idContabilidade, 5},
        {"AVISAR_ESTOQUE_NEGATIVO", &C::m_avisarEstoqueNegativo, false},
        {"COBRAR_ACRESCIMO", &C::m_cobrarAcrescimo, false},
        {"NF_CONTIGENCIA", &C::m_nfContigencia, false},
        {"NF_CERT_A1", &C::m_nfCertA1, true},
        {"NF_AMBIENTE_PRODUCAO", &C::m_nfAmbienteProducao, false},
        {"CUPOM_IMPRIME_RECEBIMENTO", &C::m_imprimeRecebimento, true},
        {"GERA_ETIQUETA_AUTO", &C::m_geraEtiquetaAuto, false},
        {"PEGAR_TRIB_POR_NCM_CEST_NF_ITENS", &C::m_pegarTribPorNCMCESTNFItens, true},
        {"PEGA_ULTIMO_NCM_NF_ITENS", &C::m_pegaUltimoNCMNFItens, false},
        {"IMPRIME_ENDERECO_CLIENTE_VENDA", &C::m_imprimeEnderecoClienteVenda, false},
        {"FILTRA_DESPESAS_DIA_ATUAL", &C::m_filtraDespesasDiaAtual, false},
        // Written also while the key is missing, so the first load creates it even as "FALSE".
        {"MOSTRAR_MESAS", &C::m_mostrarMesas, false, Regra::MesmoAusente},
        {"BLOQUEAR_VENDAS_30_DIAS_ATRAZO", &C::m_bloquearVendas30DiasAtrazo, true},
        {"RESERVAR_4_DIGITOS_BALANCA", &C::m_reservar4DigitosBalanca, true},
        {"ATIVA NFE 55", &C::m_ativaNFE55, false},
        {"ATIVA NFC 65", &C::m_ativaNFC65, false},
        {"ATIVA CTE 57", &C::m_ativaCTE57, false},
        {"ATIVA MDF 58", &C::m_ativaMDF58, false},
        {"ATIVA CTEOS 67", &C::m_ativaCTEOS67, false},
        {"MANTER_PADRAO_EMISSAO_65", &C::m_manterPadraoEmissao65, false},
        {"MANTER_PADRAO_SEM_EMISSAO", &C::m_manterPadraoSemEmissao, false},
        {"MENSAGEM_CUPOM_RECONHECE_DIVIDA", &C::m_exibeMensagemDeclaracaoDividaCupomVendaPrazo, false},
        // The certificate the stored password was typed for ("A1", or "A3:" and the token's serial).
        {"NF_CERT_SENHA_DONO", &C::m_nfSenhaCertDono, "", Regra::Aparado},
    };
    // The span refers to static storage, so callers may keep it.
    return chaves;
}

// Needs no database: only the ini keys are read here, so the object can exist before there is a
// connection. The shop's settings wait for Carregar.
TConfig::TConfig() {
    TIniFile ini(QString::fromLatin1(kArquivo));
    carregarIni(ini, chavesIni());
}

// Builds the owner's name from the cached choice of certificate. With m_nfCertA1 set the result is
// "A1" whatever the serial; otherwise a serial " 4f2a " gives "A3:4F2A".
QString TConfig::CertificadoEscolhidoParaSenha() const {
    if (m_nfCertA1)
        return QStringLiteral("A1");
    // Trimmed and uppercased so that the same serial typed with other spacing or case still
    // matches the owner stored earlier.
    const QString serie = m_certSerialWindows.trimmed().toUpper();
    // A serial typed by hand longer than any certificate's still names one owner that fits the column.
    if (serie.size() > 64)
        return QStringLiteral("A3#") +
               QString::fromLatin1(
                   QCryptographicHash::hash(serie.toUtf8(), QCryptographicHash::Sha256).toHex());
    // Even with no serial the prefix remains, so the result is never empty and cannot be mistaken
    // for a password whose owner was not recorded.
    return QStringLiteral("A3:") + serie;
}

// With an owner recorded, only an exact match releases the password. The refusal mark matches
// neither "A1" nor a name starting with "A3", so after a refusal the result is empty for every
// certificate.
QString TConfig::SenhaDoCertificadoEscolhido() const {
    // A password stored before its certificate was recorded is the A1 file's: the file is where a new
    // shop's default and every older version's password went. A token gets only the PIN typed for it.
    const bool doEscolhido =
        m_nfSenhaCertDono.isEmpty() ? m_nfCertA1 : m_nfSenhaCertDono == CertificadoEscolhidoParaSenha();
    // NF_Senha_Cert is called only for the rightful certificate: it raises when the secret cannot
    // be deciphered, and a password that is not going to be used must not cause that.
    return doEscolhido ? NF_Senha_Cert() : QString();
}

// Refreshes only the password and its owner. The choice of certificate they are compared with
// still comes from this terminal's cached members.
QString TConfig::LerSenhaDoCertificadoEscolhido() {
    relerBanco(&TConfig::m_nfSenhaCertDono);
    relerBanco(&TConfig::m_nfSenhaCert);
    return SenhaDoCertificadoEscolhido();
}

// The owner is taken from the certificate selected at this moment, so a caller changing both must
// set the certificate type and serial first, or the password is bound to the previous one.
void TConfig::GuardarSenhaCertificado(const QString& v) {
    SetNFCertSenha(v);
    atribuirBanco(&TConfig::m_nfSenhaCertDono, CertificadoEscolhidoParaSenha());
}

// Only the owner is overwritten; the stored password stays. Typing even the same password again
// lifts the refusal, because GuardarSenhaCertificado then replaces the mark with a certificate's
// name.
void TConfig::RecusarSenhaCertificado() {
    atribuirBanco(&TConfig::m_nfSenhaCertDono, QString::fromLatin1(kSenhaRecusada));
}

// The settings table holds this function rather than a text, so the default can come from the
// installation's own settings; the literal serves only as their fallback.
QString TConfig::SenhaCertificadoPadrao() {
    return Instalacao::valor(QStringLiteral("SENHA CERTIFICADO PADRAO"), QStringLiteral("1234"));
}

void TConfig::Carregar() {
    TKdConfig::Carregar();
    carregarBanco(chavesBanco());

    // The lists given here are the texts used while a file does not exist. They go into memory
    // only; a file is first created when a setter stores a changed text.
    carregarTexto(m_msgInicio, kMsgInicio,
                  {QStringLiteral("</ce><bmp>./logo300x300.bmp</bmp>"), QStringLiteral("</ae>")});
    carregarTexto(
        m_msgFim, kMsgFim,
        {QStringLiteral("</ce><n>"), QStringLiteral("VOLTE SEMPRE!!!"), QStringLiteral("</n></ae>")});
    carregarTexto(m_comandosIni, kComandosIni, {QString()});
    carregarTexto(m_comandosFim, kComandosFim, {QString()});
}

// ------------------------------------------------------------------ document numbers

int TConfig::lerNumero(int TConfig::*campo) const {
    // In these connection modes the cached number is returned without a query. In the others the
    // row is read at each call, and the cache is left as it was since the method is const.
    if (static_cast<int>(TipoConexao()) <= 1)
        return this->*campo;
    QString t;
    LerConfig(QLatin1String(chaveBanco(campo)), t);
    return conversao::TextoParaInteiro(t);
}

namespace {
using banco::EhDisputa;
using banco::TDisputa;

// Reports a missing row through existe, apart from a row whose text is empty: callers insert in
// the first case and update in the second.
void lerValor(TSQLQuery& q, const QString& chave, bool& existe, QString& valor) {
    q.SetSQL(QStringLiteral("SELECT VALOR FROM CONFIG WHERE CAMPO = :CAMPO"));
    q.ParamByName(QStringLiteral("CAMPO")).SetAsString(chave);
    q.Open();
    existe = !q.Eof();
    valor = existe ? q.FieldByName(QStringLiteral("VALOR")).AsString() : QString();
}

// Moves the row from the text read to the new one; false when another terminal changed it meanwhile.
bool trocarValor(TSQLQuery& q, const QString& chave, const QString& antigo, const QString& novo) {
    // The comparison is with the exact text read, not its number, so a row holding "007" is
    // matched as "007". Passing a reformatted number as the old value would never match such a
    // row.
    q.SetSQL(QStringLiteral("UPDATE CONFIG SET VALOR = :NOVO WHERE CAMPO = :CAMPO AND VALOR = :ANTIGO"));
    q.ParamByName(QStringLiteral("NOVO")).SetAsString(novo);
    q.ParamByName(QStringLiteral("CAMPO")).SetAsString(chave);
    q.ParamByName(QStringLiteral("ANTIGO")).SetAsString(antigo);
    q.ExecSQL();
    return q.RowsAffected() > 0;
}

// Leaves the commit to the caller, so the new row belongs to the transaction that is open.
void inserirValor(TSQLQuery& q, const QString& chave, const QString& valor) {
    q.SetSQL(QStringLiteral("INSERT INTO CONFIG (CAMPO, VALOR) VALUES (:CAMPO, :VALOR)"));
    q.ParamByName(QStringLiteral("CAMPO")).SetAsString(chave);
    q.ParamByName(QStringLiteral("VALOR")).SetAsString(valor);
    q.ExecSQL();
}

// Turns a failed conversion into false and leaves v as it was, so AvancarNumero can go on when the
// row holds no number.
bool inteiro(const QString& t, int& v) {
    try {
        v = conversao::TextoParaInteiro(t);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

// Another terminal may have moved the number on: the row is never set below what it holds, and the cache
// follows the row then.
void TConfig::AvancarNumero(TDocumentoNumerado documento, int proximo) {
    int TConfig::*membro = campoNumero(documento);
    int& campo = this->*membro;
    if (proximo == campo)
        return;
    TDataModulo& dm = Banco();
    const QString c = QLatin1String(chaveBanco(membro));
    TSQLQuery q(dm.Conexao.get());
    TDisputa disputa;
    // Each round reads the row afresh before deciding. For proximo 100, a row at 120 is left alone
    // and the cache becomes 120; a row at 90 is moved to 100, provided it still holds 90 when
    // updated.
    for (;;) {
        bool existe = false, trocou = false;
        try {
            QString antigo;
            lerValor(q, c, existe, antigo);
            int guardado = 0;
            // Text that is no integer fails this test and is replaced by proximo, just like a
            // lower number.
            if (existe && inteiro(antigo, guardado) && guardado >= proximo) {
                campo = guardado;
                return;
            }
            if (!existe)
                GravarConfig(c, QString::number(proximo));
            else
                trocou = trocarValor(q, c, antigo, QString::number(proximo));
        } catch (const EDatabaseError& e) {
            // Another terminal holds the row while it takes a number: read it again.
            if (!EhDisputa(e) || !disputa.esperar())
                throw;
            continue;
        }
        if (!existe)
            break; // written and committed by GravarConfig
        if (trocou) {
            // A commit that fails rolls back, so the row is never left changed in an open transaction.
            TGuardaTransacao(*dm.Transacao).Commit();
            break;
        }
        // Reached when the update ran without error but matched no row, because the text changed
        // after it was read. The wait also limits the retries: once esperar gives false, the error
        // is raised.
        if (!disputa.esperar())
            throw EDatabaseError(QStringLiteral("Não foi possível gravar a configuração ") + c +
                                 QStringLiteral("!"));
    }
    // Set only after the row is committed, so a failure above leaves the cache with its former
    // number.
    campo = proximo;
}

// Unlike AvancarNumero, makes no comparison with the row, so this is the way to move a number
// back.
void TConfig::DefinirProximoNumero(TDocumentoNumerado documento, int proximo) {
    atribuirBanco(campoNumero(documento), proximo);
}

// Gives the member caching a document's next number; the key name is then found from that member.
// MDFe leaves the switch for the final return, so a new enumerator without a case of its own would
// share the MDF-e number.
int TConfig::*TConfig::campoNumero(TDocumentoNumerado documento) {
    switch (documento) {
    case TDocumentoNumerado::NFe55:
        return &TConfig::m_numeroNotaFiscal55;
    case TDocumentoNumerado::NFCe65:
        return &TConfig::m_numeroNotaFiscal65;
    case TDocumentoNumerado::CTe:
        return &TConfig::m_numeroCTE;
    case TDocumentoNumerado::CTeOS:
        return &TConfig::m_numeroCTEOS;
    case TDocumentoNumerado::MDFe:
        break;
    }
    return &TConfig::m_numeroMDF;
}

// Does not commit: the caller must end the transaction, and until then other terminals wait on the
// row. A rollback restores the row but not the cache, which stays at n + 1;
// AvancarNumero(documento, n) then finds n in the row and sets the cache back to it.
int TConfig::ReservarNumero(TDocumentoNumerado documento) {
    int TConfig::*membro = campoNumero(documento);
    int& campo = this->*membro;
    const QString c = QLatin1String(chaveBanco(membro));
    TDataModulo& dm = Banco();
    // A query of its own, so the caller's open queries stay as they are.
    TSQLQuery q(dm.Conexao.get());
    TDisputa disputa;
    for (;;) {
        try {
            bool existe = false;
            QString antigo;
            lerValor(q, c, existe, antigo);
            if (!existe) {
                // The first number comes from the cache, but is at least 1: with the cache at 0,
                // number 1 is returned and the new row holds 2.
                const int n = std::max(campo, 1);
                inserirValor(q, c, QString::number(n + 1));
                campo = n + 1;
                return n;
            }
            // Not guarded as in AvancarNumero: a row without a valid integer stops the reservation
            // instead of restarting the numbering at a guess.
            const int n = conversao::TextoParaInteiro(antigo);
            // With "41" in the row, it becomes "42" and 41 is returned. If another terminal moved
            // it first, no row matches and the loop reads the newer number.
            if (trocarValor(q, c, antigo, QString::number(n + 1))) {
                campo = n + 1;
                return n;
            }
        } catch (const EDatabaseError& e) {
            // A lock or update conflict with another terminal's transaction: wait a little, read the row
            // again.
            if (!EhDisputa(e) || !disputa.esperar())
                throw EDatabaseError(QStringLiteral("Não foi possível reservar o número do documento!\r") +
                                     e.Message());
            continue;
        }
        if (!disputa.esperar())
            throw EDatabaseError(QStringLiteral("Não foi possível reservar o número do documento!"));
    }
}

// ------------------------------------------------------------------ ".kd" texts

namespace {
// Lines as the string list splits them: at CR LF, CR or LF; a final line break ends the last line.
QStringList dividirLinhas(const QString& texto) {
    // CR LF has to come first among the alternatives, or each such break would be split twice and
    // leave an empty line between.
    static const QRegularExpression quebra(QStringLiteral("\r\n|\r|\n"));
    QStringList linhas = texto.split(quebra);
    // "a\r\nb\r\n" splits into "a", "b" and an empty piece, which is dropped here. Only one is
    // removed, so a blank line at the end of the text survives, and an empty text gives no lines
    // at all.
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
}

// Ends the last line too, which makes it the inverse of dividirLinhas: splitting the result gives
// the same lines back.
QString juntarLinhas(const QStringList& linhas) {
    QString t;
    for (const QString& l : linhas)
        t += l + QStringLiteral("\r\n");
    return t;
}
} // namespace

// The file name is relative, so it is looked up in the process's current directory.
void TConfig::carregarTexto(QString& campo, const char* arquivo, const QStringList& padrao) {
    QFile f(QString::fromLatin1(arquivo));
    if (!f.exists()) {
        campo = juntarLinhas(padrao);
        return;
    }
    // A file that exists but cannot be opened raises instead of falling back to the default, which
    // would hide the shop's own text and could later be saved over it.
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(
            QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2").arg(f.fileName(), f.errorString()));
    QByteArray dados = f.readAll();
    if (dados.startsWith("\xEF\xBB\xBF"))
        dados.remove(0, 3); // a mark left by an editor
    // Splitting and joining again gives the field CR LF line ends whatever breaks the file was
    // saved with.
    campo = juntarLinhas(dividirLinhas(QString::fromUtf8(dados)));
}

// Compares the trimmed text with the field and touches the disk only when they differ. The field
// keeps the trimmed text, while the file gets it with every line ended by CR LF.
void TConfig::atribuirTexto(QString& campo, const QString& v, const char* arquivo) {
    const QString novo = Aparar(v);
    if (novo == campo)
        return;
    const QByteArray dados = juntarLinhas(dividirLinhas(novo)).toUtf8();
    // QSaveFile writes to a temporary file and replaces the real one only at commit, so a failed
    // or partial write leaves the previous text in place.
    QSaveFile f(QString::fromLatin1(arquivo));
    if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size() || !f.commit())
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                            .arg(f.fileName(), f.errorString()));
    // Reached only once the file is committed, so after an exception the field still holds the
    // former text.
    campo = novo;
}

namespace {
// The value in the ini file, or the literal if the key is absent there, is only the fallback: a
// value in the installation settings wins. Both are looked up at each call and nothing is cached
// in the object.
QString credito(const char* chave) {
    const QString chaveTexto = QString::fromLatin1(chave);
    const QString anterior = TIniFile(QString::fromLatin1(TKdConfig::kArquivo))
                                 .ReadString(QString::fromLatin1(TConfig::kFiscal), chaveTexto,
                                             QStringLiteral("Mercanta - www.mercanta.com.br"));
    return Instalacao::valor(chaveTexto, anterior);
}
} // namespace

QString TConfig::CreditoDANFE() {
    return credito("CREDITO DANFE");
}

QString TConfig::CreditoCupom() {
    return credito("CREDITO CUPOM NFC");
}
