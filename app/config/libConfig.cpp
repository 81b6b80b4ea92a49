#include "app/config/libConfig.h"

#include "platform/ini/KdIni.h"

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

void TConfig::Carregar() { TKdConfig::Carregar(); }

