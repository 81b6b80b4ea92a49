#pragma once
// All settings of the program: the workstation's "Config.ini" keys of devices, printing and fiscal files
// on top of the connection keys of TKdConfig. Every setter writes its key at once, only on change.
#include "app/config/KdConfig.h"

class TConfig : public TKdConfig {
public:
    static constexpr const char* kFiscal = "FISCAL";

    TConfig();
    void Carregar() override;

    // [CONFIGS]
    int ID_Vendedor() const { return m_idVendedor; }
    void SetID_Vendedor(int v) { atribuir(m_idVendedor, v, kSecao, "ID_VENDEDOR"); }
    int FinalizaVendaTipoEmissao() const { return m_finalizaVendaTipoEmissao; }
    void SetFinalizaVendaTipoEmissao(int v) { atribuir(m_finalizaVendaTipoEmissao, v, kSecao, "TIPO EMISSAO AO FINALIZAR VENDA"); }
    const QString& ImpressoraTermicaPadrao() const { return m_impressoraTermicaPadrao; }
    void SetImpressoraTermicaPadrao(const QString& v) { atribuir(m_impressoraTermicaPadrao, v, kSecao, "IMPRESSORA_TERMICA_PADRAO", Aparo::Sim); }
    const QString& ImpressoraEtiqueta() const { return m_impressoraEtiqueta; }
    void SetImpressoraEtiqueta(const QString& v) { atribuir(m_impressoraEtiqueta, v, kSecao, "IMPRESSORA_ETIQUETA", Aparo::Nao); }
    int AjusteMargemEtiqueta() const { return m_ajusteMargemEtiqueta; }
    void SetAjusteMargemEtiqueta(int v) { atribuir(m_ajusteMargemEtiqueta, v, kSecao, "AJUSTE MARGEM ETIQUETA"); }
    int QtdLnInicioTermicaPadrao() const { return m_qtdLnInicio; }
    void SetQtdLnInicioTermicaPadrao(int v) { atribuir(m_qtdLnInicio, v, kSecao, "QTD_LN_INICIO_TERMICA_PADRAO"); }
    int QtdLnFimTermicaPadrao() const { return m_qtdLnFim; }
    void SetQtdLnFimTermicaPadrao(int v) { atribuir(m_qtdLnFim, v, kSecao, "QTD_LN_FIM_TERMICA_PADRAO"); }
    int QtdColTermicaPadrao() const { return m_qtdCol; }
    void SetQtdColTermicaPadrao(int v) { atribuir(m_qtdCol, v, kSecao, "QTD_COL_TERMICA_PADRAO"); }
    bool CortaPapelTermicaPadrao() const { return m_cortaPapel; }
    void SetCortaPapelTermicaPadrao(bool v) { atribuir(m_cortaPapel, v, kSecao, "CORTA_PAPEL_TERMICA_PADRAO"); }
    bool FonteCondensadaImpTermicaPadrao() const { return m_fonteCondensada; }
    void SetFonteCondensadaImpTermicaPadrao(bool v) { atribuir(m_fonteCondensada, v, kSecao, "FONTE_CONDENSADA_IMP_TERMICA_PADRAO"); }
    int ModeloBalanca() const { return m_modeloBalanca; }
    void SetModeloBalanca(int v) { atribuir(m_modeloBalanca, v, kSecao, "MODELO BALANCA"); }
    const QString& PortaBalanca() const { return m_portaBalanca; }
    void SetPortaBalanca(const QString& v) { atribuir(m_portaBalanca, v, kSecao, "PORTA BALANCA", Aparo::Nao); }
    bool CadastraFrutas() const { return m_cadastraFrutas; }
    void SetCadastraFrutas(bool v) { atribuir(m_cadastraFrutas, v, kSecao, "CADASTRA FRUTAS"); }
    bool AbrirGavetaCaixa() const { return m_abrirGaveta; }
    void SetAbrirGavetaCaixa(bool v) { atribuir(m_abrirGaveta, v, kSecao, "ABRIR GAVETA CAIXA"); }

    // [FISCAL]
    const QString& NF_LocalCertA1() const { return m_certA1; }
    void SetNF_LocalCertA1(const QString& v) { atribuir(m_certA1, v, kFiscal, "LOCAL CERTIFICADO A1", Aparo::Nao); }
    const QString& NF_Local_Schemas() const { return m_schemas; }
    void SetNF_Local_Schemas(const QString& v) { atribuir(m_schemas, v, kFiscal, "LOCAL SCHEMAS", Aparo::Sim); }
    const QString& NF_Local_LogoNFe() const { return m_logo; }
    void SetNF_Local_LogoNFe(const QString& v) { atribuir(m_logo, v, kFiscal, "LOCAL LOGO NFE", Aparo::AoGravar); }
    int NF_Cupom_LargBobina() const { return m_largBobina; }
    void SetNF_Cupom_LargBobina(int v) { atribuir(m_largBobina, v, kFiscal, "LARGURA CUPOM NFC"); }
    int NF_Cupom_Margem_Esq() const { return m_margemEsq; }
    void SetNF_Cupom_Margem_Esq(int v) { atribuir(m_margemEsq, v, kFiscal, "MARGEM ESQ CUPOM NFC"); }
    int NF_Cupom_Margem_Cima() const { return m_margemCima; }
    void SetNF_Cupom_Margem_Cima(int v) { atribuir(m_margemCima, v, kFiscal, "MARGEM CIMA CUPOM NFC"); }
    int NF_Cupom_Margem_Dir() const { return m_margemDir; }
    void SetNF_Cupom_Margem_Dir(int v) { atribuir(m_margemDir, v, kFiscal, "MARGEM DIR CUPOM NFC"); }
    int NF_Cupom_Margem_Baixo() const { return m_margemBaixo; }
    void SetNF_Cupom_Margem_Baixo(int v) { atribuir(m_margemBaixo, v, kFiscal, "MARGEM BAIXO CUPOM NFC"); }
    const QString& NF_Local_Arquivos() const { return m_arquivos; }
    void SetNF_Local_Arquivos(const QString& v) { atribuir(m_arquivos, v, kFiscal, "NF LOCAL ARQUIVOS", Aparo::AoGravar); }
    const QString& LocalExportNFAuto() const { return m_exportAuto; }
    void SetLocalExportNFAuto(const QString& v) { atribuir(m_exportAuto, v, kFiscal, "LOCAL EXPORT NF AUTO", Aparo::Nao); }

private:
    int m_idVendedor = 1;
    int m_finalizaVendaTipoEmissao = 0;
    QString m_impressoraTermicaPadrao;
    QString m_impressoraEtiqueta;
    int m_ajusteMargemEtiqueta = 0;
    int m_qtdLnInicio = 0;
    int m_qtdLnFim = 5;
    int m_qtdCol = 48;
    bool m_cortaPapel = true;
    bool m_fonteCondensada = false;
    int m_modeloBalanca = 0;
    QString m_portaBalanca;
    bool m_cadastraFrutas = false;
    bool m_abrirGaveta = false;

    QString m_certA1;
    QString m_schemas;
    QString m_logo;
    int m_largBobina = 280;
    int m_margemEsq = 3;
    int m_margemCima = 3;
    int m_margemDir = 3;
    int m_margemBaixo = 3;
    QString m_arquivos;
    QString m_exportAuto;
};

// The global settings object, created at start-up before the data module.
extern TConfig* Config;
