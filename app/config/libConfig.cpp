#include "app/config/libConfig.h"

#include "app/config/ConversoesConfig.h"
#include "platform/core/Instalacao.h"
#include "platform/core/Relogio.h"
#include "platform/ini/KdIni.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <random>

TConfig* Config = nullptr;

TConfig::TConfig() {
    TIniFile ini(QString::fromLatin1(kArquivo));
    const QString c = QLatin1String(kSecao);
    Garantir(ini, kSecao, "FONT GRIDS", QStringLiteral("8"));
    Garantir(ini, kSecao, "ID_VENDEDOR", QStringLiteral("1"));
    Garantir(ini, kSecao, "IMPRESSORA_TERMICA_PADRAO", QString());
    Garantir(ini, kSecao, "IMPRESSORA_ETIQUETA", QString());
    Garantir(ini, kSecao, "AJUSTE MARGEM ETIQUETA", QStringLiteral("0"));
    Garantir(ini, kSecao, "QTD_LN_INICIO_TERMICA_PADRAO", QStringLiteral("0"));
    Garantir(ini, kSecao, "QTD_LN_FIM_TERMICA_PADRAO", QStringLiteral("5"));
    Garantir(ini, kSecao, "QTD_COL_TERMICA_PADRAO", QStringLiteral("48"));
    Garantir(ini, kSecao, "CORTA_PAPEL_TERMICA_PADRAO", QStringLiteral("1"));
    Garantir(ini, kSecao, "FONTE_CONDENSADA_IMP_TERMICA_PADRAO", QStringLiteral("0"));
    Garantir(ini, kSecao, "MODELO BALANCA", QStringLiteral("0"));
    Garantir(ini, kSecao, "PORTA BALANCA", QString());
    Garantir(ini, kSecao, "CADASTRA FRUTAS", QStringLiteral("0"));
    Garantir(ini, kSecao, "ABRIR GAVETA CAIXA", QStringLiteral("0"));

    m_idVendedor = ini.ReadInteger(c, QStringLiteral("ID_VENDEDOR"), 1);
    m_finalizaVendaTipoEmissao = ini.ReadInteger(c, QStringLiteral("TIPO EMISSAO AO FINALIZAR VENDA"), 0);
    m_impressoraTermicaPadrao = ini.ReadString(c, QStringLiteral("IMPRESSORA_TERMICA_PADRAO"), QString());
    m_impressoraEtiqueta = ini.ReadString(c, QStringLiteral("IMPRESSORA_ETIQUETA"), QString());
    m_ajusteMargemEtiqueta = ini.ReadInteger(c, QStringLiteral("AJUSTE MARGEM ETIQUETA"), 0);
    m_qtdLnInicio = ini.ReadInteger(c, QStringLiteral("QTD_LN_INICIO_TERMICA_PADRAO"), 0);
    m_qtdLnFim = ini.ReadInteger(c, QStringLiteral("QTD_LN_FIM_TERMICA_PADRAO"), 5);
    m_qtdCol = ini.ReadInteger(c, QStringLiteral("QTD_COL_TERMICA_PADRAO"), 48);
    m_cortaPapel = ini.ReadBool(c, QStringLiteral("CORTA_PAPEL_TERMICA_PADRAO"), true);
    m_fonteCondensada = ini.ReadBool(c, QStringLiteral("FONTE_CONDENSADA_IMP_TERMICA_PADRAO"), false);
    m_modeloBalanca = ini.ReadInteger(c, QStringLiteral("MODELO BALANCA"), 0);
    m_portaBalanca = ini.ReadString(c, QStringLiteral("PORTA BALANCA"), QString());
    m_cadastraFrutas = ini.ReadBool(c, QStringLiteral("CADASTRA FRUTAS"), false);
    m_abrirGaveta = ini.ReadBool(c, QStringLiteral("ABRIR GAVETA CAIXA"), false);

    const QString f = QLatin1String(kFiscal);
    Garantir(ini, kFiscal, "LOCAL CERTIFICADO A1", QStringLiteral("./cert.pfx"));
    Garantir(ini, kFiscal, "LOCAL SCHEMAS", QStringLiteral("./Schemas"));
    Garantir(ini, kFiscal, "LOCAL LOGO NFE", QStringLiteral("./logo.png"));
    Garantir(ini, kFiscal, "LARGURA CUPOM NFC", QStringLiteral("280"));
    Garantir(ini, kFiscal, "MARGEM ESQ CUPOM NFC", QStringLiteral("3"));
    Garantir(ini, kFiscal, "MARGEM CIMA CUPOM NFC", QStringLiteral("3"));
    Garantir(ini, kFiscal, "MARGEM DIR CUPOM NFC", QStringLiteral("3"));
    Garantir(ini, kFiscal, "MARGEM BAIXO CUPOM NFC", QStringLiteral("3"));
    Garantir(ini, kFiscal, "NF LOCAL ARQUIVOS", QStringLiteral("."));
    Garantir(ini, kFiscal, "LOCAL EXPORT NF AUTO", QString());

    m_certA1 = ini.ReadString(f, QStringLiteral("LOCAL CERTIFICADO A1"), QStringLiteral("./cert.pfx"));
    m_schemas = ini.ReadString(f, QStringLiteral("LOCAL SCHEMAS"), QStringLiteral("./Schemas"));
    m_logo = ini.ReadString(f, QStringLiteral("LOCAL LOGO NFE"), QStringLiteral("./logo.png"));
    m_largBobina = ini.ReadInteger(f, QStringLiteral("LARGURA CUPOM NFC"), 280);
    m_margemEsq = ini.ReadInteger(f, QStringLiteral("MARGEM ESQ CUPOM NFC"), 3);
    m_margemCima = ini.ReadInteger(f, QStringLiteral("MARGEM CIMA CUPOM NFC"), 3);
    m_margemDir = ini.ReadInteger(f, QStringLiteral("MARGEM DIR CUPOM NFC"), 3);
    m_margemBaixo = ini.ReadInteger(f, QStringLiteral("MARGEM BAIXO CUPOM NFC"), 3);
    m_arquivos = ini.ReadString(f, QStringLiteral("NF LOCAL ARQUIVOS"), QStringLiteral("."));
    m_exportAuto = ini.ReadString(f, QStringLiteral("LOCAL EXPORT NF AUTO"), QString());
}

QString TConfig::SenhaCertificadoPadrao() {
    return Instalacao::valor(QStringLiteral("SENHA CERTIFICADO PADRAO"), QStringLiteral("1234"));
}

void TConfig::Carregar() {
    TKdConfig::Carregar();
    carregarBanco(m_nfSenhaCert, "NF_CERT_SENHA", SenhaCertificadoPadrao(), Aparo::Sim, Cifra::Sim);
    carregarBanco(m_nfCSC, "NF_CSC", QString(), Aparo::Sim, Cifra::Sim);
    carregarBanco(m_nfIDCSC, "NF_ID_CSC", QStringLiteral("000001"), Aparo::Sim);
    carregarBanco(m_certSerialWindows, "CERT_SERIAL_WINDOWS", QString(), Aparo::Nao);
    carregarBanco(m_emailContabilidade, "EMAIL_CONTABILIDADE", QString(), Aparo::Nao);
    carregarBanco(m_mensagemCarne, "MENSAGEM_CARNE", QStringLiteral("Compras com mais de 30 dias estarão sujeitas a cobranças e restrições."), Aparo::Nao);
    carregarBanco(m_ultimoNSU, "ULTIMO_NSU", QStringLiteral("0"), Aparo::Nao);
    carregarBanco(m_maxNSU, "MAX_NSU", QStringLiteral("0"), Aparo::Nao);
    carregarBanco(m_cProdPizza, "CPROD_PIZZA", QStringLiteral("0"), Aparo::Nao);
    carregarBanco(m_rotaCatalogo, "ROTA_CATALOGO", QString(), Aparo::Nao);
    carregarBanco(m_juros, "JUROS", Currency(0));
    carregarBanco(m_multa, "MULTA", Currency(0));
    carregarBanco(m_margemLucro, "MARGEM_LUCRO", Currency(30));
    carregarBanco(m_valorTranspUndCTE, "VALOR_TRANSP_UND_CTE", Currency(0));
    carregarBanco(m_maxEmitidoNFMes, "MAX_EMITIDO_NF_MES", Currency(10000));
    carregarNumero(m_numeroNotaFiscal55, "NF_NUMERO_55", 1);
    carregarBanco(m_serieNotaFiscal55, "NF_SERIE_55", 1);
    carregarNumero(m_numeroNotaFiscal65, "NF_NUMERO_65", 1);
    carregarBanco(m_serieNotaFiscal65, "NF_SERIE_65", 1);
    carregarBanco(m_serieMDF, "MDF_SERIE", 1);
    carregarNumero(m_numeroMDF, "MDF_NUMERO", 1);
    carregarBanco(m_prodFiltroEstoque, "PROD_FILTRO_ESTOQUE", 0);
    carregarBanco(m_prodFiltroGrupo, "PROD_FILTRO_GRUPO", 0);
    carregarBanco(m_prodFiltroOrdAscDesc, "PROD_FILTRO_ORD_ASC_DESC", 0);
    carregarBanco(m_prodFiltroOrdCampo, "PROD_FILTRO_ORD_CAMPO", 0);
    carregarBanco(m_serieCTE, "CTE_SERIE", 1);
    carregarBanco(m_serieCTEOS, "CTEOS_SERIE", 1);
    carregarNumero(m_numeroCTE, "CTE_NUMERO", 1);
    carregarNumero(m_numeroCTEOS, "CTEOS_NUMERO", 1);
    carregarBanco(m_modeloEtiqueta, "MODELO_ETIQUETA", 0);
    carregarBanco(m_nfServidorOffLine, "NF_SERVIDOR_OFFLINE", 0);
    carregarBanco(m_idContabilidade, "ID_CONTABILIDADE", 5);
    carregarBanco(m_avisarEstoqueNegativo, "AVISAR_ESTOQUE_NEGATIVO", false);
    carregarBanco(m_cobrarAcrescimo, "COBRAR_ACRESCIMO", false);
    carregarBanco(m_nfContigencia, "NF_CONTIGENCIA", false);
    carregarBanco(m_nfCertA1, "NF_CERT_A1", true);
    carregarBanco(m_nfAmbienteProducao, "NF_AMBIENTE_PRODUCAO", false);
    carregarBanco(m_imprimeRecebimento, "CUPOM_IMPRIME_RECEBIMENTO", true);
    carregarBanco(m_geraEtiquetaAuto, "GERA_ETIQUETA_AUTO", false);
    carregarBanco(m_pegarTribPorNCMCESTNFItens, "PEGAR_TRIB_POR_NCM_CEST_NF_ITENS", true);
    carregarBanco(m_pegaUltimoNCMNFItens, "PEGA_ULTIMO_NCM_NF_ITENS", false);
    carregarBanco(m_imprimeEnderecoClienteVenda, "IMPRIME_ENDERECO_CLIENTE_VENDA", false);
    carregarBanco(m_filtraDespesasDiaAtual, "FILTRA_DESPESAS_DIA_ATUAL", false);
    if (ExisteConfig(QStringLiteral("MOSTRAR_MESAS"))) carregarBanco(m_mostrarMesas, "MOSTRAR_MESAS", false);
    else SetMostrarMesas(false);
    carregarBanco(m_bloquearVendas30DiasAtrazo, "BLOQUEAR_VENDAS_30_DIAS_ATRAZO", true);
    carregarBanco(m_reservar4DigitosBalanca, "RESERVAR_4_DIGITOS_BALANCA", true);
    carregarBanco(m_ativaNFE55, "ATIVA NFE 55", false);
    carregarBanco(m_ativaNFC65, "ATIVA NFC 65", false);
    carregarBanco(m_ativaCTE57, "ATIVA CTE 57", false);
    carregarBanco(m_ativaMDF58, "ATIVA MDF 58", false);
    carregarBanco(m_ativaCTEOS67, "ATIVA CTEOS 67", false);
    carregarBanco(m_manterPadraoEmissao65, "MANTER_PADRAO_EMISSAO_65", false);
    carregarBanco(m_manterPadraoSemEmissao, "MANTER_PADRAO_SEM_EMISSAO", false);
    carregarBanco(m_exibeMensagemDeclaracaoDividaCupomVendaPrazo, "MENSAGEM_CUPOM_RECONHECE_DIVIDA", false);

    carregarTexto(m_msgInicio, kMsgInicio, {QStringLiteral("</ce><bmp>./logo300x300.bmp</bmp>"), QStringLiteral("</ae>")});
    carregarTexto(m_msgFim, kMsgFim, {QStringLiteral("</ce><n>"), QStringLiteral("VOLTE SEMPRE!!!"), QStringLiteral("</n></ae>")});
    carregarTexto(m_comandosIni, kComandosIni, {QString()});
    carregarTexto(m_comandosFim, kComandosFim, {QString()});
}

// Written also while the key is missing, so the first load creates it even as "FALSE".
void TConfig::SetMostrarMesas(bool v) {
    if (v == m_mostrarMesas && ExisteConfig(QStringLiteral("MOSTRAR_MESAS"))) return;
    GravarConfig(QStringLiteral("MOSTRAR_MESAS"), conversao::BoolParaTexto(v));
    m_mostrarMesas = v;
}

// ------------------------------------------------------------------ document numbers

int TConfig::lerNumero(int campo, const char* chave) const {
    if (static_cast<int>(TipoConexao()) <= 1) return campo;
    QString t;
    LerConfig(QLatin1String(chave), t);
    return conversao::TextoParaInteiro(t);
}

void TConfig::carregarNumero(int& campo, const char* chave, int padrao) {
    const QString c = QLatin1String(chave);
    if (!ExisteConfig(c)) return atribuirNumero(campo, padrao, chave);
    QString t;
    LerConfig(c, t);
    campo = conversao::TextoParaInteiro(t);
}

namespace {
// How long a terminal keeps trying while others hold the row of a document number.
constexpr int kPrazoDisputaMs = 5000;

void lerValor(TSQLQuery& q, const QString& chave, bool& existe, QString& valor) {
    q.SetSQL(QStringLiteral("SELECT VALOR FROM CONFIG WHERE CAMPO = :CAMPO"));
    q.ParamByName(QStringLiteral("CAMPO")).SetAsString(chave);
    q.Open();
    existe = !q.Eof();
    valor = existe ? q.FieldByName(QStringLiteral("VALOR")).AsString() : QString();
}

// Moves the row from the text read to the new one; false when another terminal changed it meanwhile.
bool trocarValor(TSQLQuery& q, const QString& chave, const QString& antigo, const QString& novo) {
    q.SetSQL(QStringLiteral("UPDATE CONFIG SET VALOR = :NOVO WHERE CAMPO = :CAMPO AND VALOR = :ANTIGO"));
    q.ParamByName(QStringLiteral("NOVO")).SetAsString(novo);
    q.ParamByName(QStringLiteral("CAMPO")).SetAsString(chave);
    q.ParamByName(QStringLiteral("ANTIGO")).SetAsString(antigo);
    q.ExecSQL();
    return q.RowsAffected() > 0;
}

void inserirValor(TSQLQuery& q, const QString& chave, const QString& valor) {
    q.SetSQL(QStringLiteral("INSERT INTO CONFIG (CAMPO, VALOR) VALUES (:CAMPO, :VALOR)"));
    q.ParamByName(QStringLiteral("CAMPO")).SetAsString(chave);
    q.ParamByName(QStringLiteral("VALOR")).SetAsString(valor);
    q.ExecSQL();
}

bool inteiro(const QString& t, int& v) {
    try {
        v = conversao::TextoParaInteiro(t);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The engine's answer when another terminal's transaction holds or has just changed the row.
bool ehDisputa(const EDatabaseError& e) {
    const QString m = e.Message();
    return m.contains(QLatin1String("deadlock"), Qt::CaseInsensitive) ||
           m.contains(QLatin1String("lock"), Qt::CaseInsensitive) ||
           m.contains(QLatin1String("conflict"), Qt::CaseInsensitive);
}

// Terminals that lose the row to another wait a short random while, longer each time, so they stop
// colliding in step; they give up only at a deadline. Waits and time go through the program's clock.
class TDisputa {
  public:
    TDisputa() : m_prazo(Relogio::atual().agora().addMSecs(kPrazoDisputaMs)) {}
    // False once the deadline has passed; otherwise waits before the next try.
    bool esperar() {
        if (Relogio::atual().agora() >= m_prazo)
            return false;
        thread_local std::mt19937 gerador{std::random_device{}()};
        const int teto = std::min(5 << std::min(m_tentativas, 5), 150); // 5, 10, 20 … 150 ms
        ++m_tentativas;
        Relogio::atual().esperar(std::uniform_int_distribution<int>(1, teto)(gerador));
        return true;
    }

  private:
    QDateTime m_prazo;
    int m_tentativas = 0;
};
}  // namespace

// Another terminal may have moved the number on: the row is never set below what it holds, and the
// cache follows the row then.
void TConfig::atribuirNumero(int& campo, int v, const char* chave) {
    if (v == campo) return;
    TDataModulo& dm = Banco();
    const QString c = QLatin1String(chave);
    TSQLQuery q(dm.Conexao.get());
    TDisputa disputa;
    for (;;) {
        bool existe = false, trocou = false;
        try {
            QString antigo;
            lerValor(q, c, existe, antigo);
            int guardado = 0;
            if (existe && inteiro(antigo, guardado) && guardado >= v) {
                campo = guardado;
                return;
            }
            if (!existe)
                GravarConfig(c, QString::number(v));
            else
                trocou = trocarValor(q, c, antigo, QString::number(v));
        } catch (const EDatabaseError& e) {
            // Another terminal holds the row while it takes a number: read it again.
            if (!ehDisputa(e) || !disputa.esperar())
                throw;
            continue;
        }
        if (!existe)
            break; // written and committed by GravarConfig
        if (trocou) {
            dm.Transacao->Commit();
            break;
        }
        if (!disputa.esperar())
            throw EDatabaseError(QStringLiteral("Não foi possível gravar a configuração ") + c + QStringLiteral("!"));
    }
    campo = v;
}

int& TConfig::campoNumero(TDocumentoNumerado documento, const char*& chave) {
    switch (documento) {
    case TDocumentoNumerado::NFe55: chave = "NF_NUMERO_55"; return m_numeroNotaFiscal55;
    case TDocumentoNumerado::NFCe65: chave = "NF_NUMERO_65"; return m_numeroNotaFiscal65;
    case TDocumentoNumerado::CTe: chave = "CTE_NUMERO"; return m_numeroCTE;
    case TDocumentoNumerado::CTeOS: chave = "CTEOS_NUMERO"; return m_numeroCTEOS;
    case TDocumentoNumerado::MDFe: break;
    }
    chave = "MDF_NUMERO";
    return m_numeroMDF;
}

int TConfig::ReservarNumero(TDocumentoNumerado documento) {
    const char* chave = nullptr;
    int& campo = campoNumero(documento, chave);
    const QString c = QLatin1String(chave);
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
                const int n = std::max(campo, 1);
                inserirValor(q, c, QString::number(n + 1));
                campo = n + 1;
                return n;
            }
            const int n = conversao::TextoParaInteiro(antigo);
            if (trocarValor(q, c, antigo, QString::number(n + 1))) {
                campo = n + 1;
                return n;
            }
        } catch (const EDatabaseError& e) {
            // A lock or update conflict with another terminal's transaction: wait a little, read the row
            // again.
            if (!ehDisputa(e) || !disputa.esperar())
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
    static const QRegularExpression quebra(QStringLiteral("\r\n|\r|\n"));
    QStringList linhas = texto.split(quebra);
    if (!linhas.isEmpty() && linhas.last().isEmpty()) linhas.removeLast();
    return linhas;
}

QString juntarLinhas(const QStringList& linhas) {
    QString t;
    for (const QString& l : linhas) t += l + QStringLiteral("\r\n");
    return t;
}
}  // namespace

void TConfig::carregarTexto(QString& campo, const char* arquivo, const QStringList& padrao) {
    QFile f(QString::fromLatin1(arquivo));
    if (!f.exists()) {
        campo = juntarLinhas(padrao);
        return;
    }
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2").arg(f.fileName(), f.errorString()));
    QByteArray dados = f.readAll();
    if (dados.startsWith("\xEF\xBB\xBF")) dados.remove(0, 3);  // a mark left by an editor
    campo = juntarLinhas(dividirLinhas(QString::fromUtf8(dados)));
}

void TConfig::atribuirTexto(QString& campo, const QString& v, const char* arquivo) {
    const QString novo = Aparar(v);
    if (novo == campo) return;
    const QByteArray dados = juntarLinhas(dividirLinhas(novo)).toUtf8();
    QSaveFile f(QString::fromLatin1(arquivo));
    if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size() || !f.commit())
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(f.fileName(), f.errorString()));
    campo = novo;
}

