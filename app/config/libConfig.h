#pragma once
// All settings of the program: the workstation's "Config.ini" keys of devices, printing and fiscal files
// on top of the connection keys of TKdConfig, the shop's settings of the CONFIG table, and the texts kept
// in ".kd" files beside the program. Every setter writes its store at once, only on change.
#include "app/config/KdConfig.h"

// The documents whose next number the CONFIG table keeps.
enum class TDocumentoNumerado { NFe55, NFCe65, CTe, CTeOS, MDFe };

class TConfig : public TKdConfig {
public:
    static constexpr const char* kFiscal = "FISCAL";

    TConfig();
    // Loads the issuer data, the shop settings of the CONFIG table and the ".kd" texts.
    void Carregar() override;

    // The certificate password a new shop starts with (an installation setting).
    static QString SenhaCertificadoPadrao();

    // Shop settings (CONFIG table). The certificate password and the CSC are kept enciphered in the
    // table; their getters give the clear text. The document-number getters of the NF-e, NFC-e, CT-e
    // and CT-e OS read the table again in the network modes, where other terminals issue too.
    const QString& NF_Senha_Cert() const { return m_nfSenhaCert; }
    void SetNFCertSenha(const QString& v) { atribuirBanco(m_nfSenhaCert, v, "NF_CERT_SENHA", Aparo::Sim, Cifra::Sim); }
    const QString& NF_CSC() const { return m_nfCSC; }
    void SetNFCSC(const QString& v) { atribuirBanco(m_nfCSC, v, "NF_CSC", Aparo::Sim, Cifra::Sim); }
    const QString& NF_ID_CSC() const { return m_nfIDCSC; }
    void SetNFIdCSC(const QString& v) { atribuirBanco(m_nfIDCSC, v, "NF_ID_CSC", Aparo::Sim); }
    const QString& Cert_Serial_Windows() const { return m_certSerialWindows; }
    void SetCertSerialWindows(const QString& v) { atribuirBanco(m_certSerialWindows, v, "CERT_SERIAL_WINDOWS", Aparo::Nao); }
    const QString& EmailContabilidade() const { return m_emailContabilidade; }
    void SetEmailContabilidade(const QString& v) { atribuirBanco(m_emailContabilidade, v, "EMAIL_CONTABILIDADE", Aparo::Nao); }
    const QString& MensagemCarne() const { return m_mensagemCarne; }
    void SetMensagemCarne(const QString& v) { atribuirBanco(m_mensagemCarne, v, "MENSAGEM_CARNE", Aparo::Nao); }
    const QString& UltimoNSU() const { return m_ultimoNSU; }
    void SetUltimoNSU(const QString& v) { atribuirBanco(m_ultimoNSU, v, "ULTIMO_NSU", Aparo::Nao); }
    const QString& MaxNSU() const { return m_maxNSU; }
    void SetMaxNSU(const QString& v) { atribuirBanco(m_maxNSU, v, "MAX_NSU", Aparo::Nao); }
    const QString& CProdPizza() const { return m_cProdPizza; }
    void SetCProdPizza(const QString& v) { atribuirBanco(m_cProdPizza, v, "CPROD_PIZZA", Aparo::Nao); }
    const QString& RotaCatalogo() const { return m_rotaCatalogo; }
    void SetRotaCatalogo(const QString& v) { atribuirBanco(m_rotaCatalogo, v, "ROTA_CATALOGO", Aparo::Nao); }
    Currency Juros() const { return m_juros; }
    void SetJuros(Currency v) { atribuirBanco(m_juros, v, "JUROS"); }
    Currency Multa() const { return m_multa; }
    void SetMulta(Currency v) { atribuirBanco(m_multa, v, "MULTA"); }
    Currency MargemLucro() const { return m_margemLucro; }
    void SetMargemLucro(Currency v) { atribuirBanco(m_margemLucro, v, "MARGEM_LUCRO"); }
    Currency ValorTranspUndCTE() const { return m_valorTranspUndCTE; }
    void SetValorTranspUndCTE(Currency v) { atribuirBanco(m_valorTranspUndCTE, v, "VALOR_TRANSP_UND_CTE"); }
    Currency MaxEmitidoNFMes() const { return m_maxEmitidoNFMes; }
    void SetMaxEmitidoNFMes(Currency v) { atribuirBanco(m_maxEmitidoNFMes, v, "MAX_EMITIDO_NF_MES"); }
    int GetNFNumero55() const { return lerNumero(m_numeroNotaFiscal55, "NF_NUMERO_55"); }
    int NumeroNotaFiscal55() const { return GetNFNumero55(); }
    void SetNFNumero55(int v) { atribuirNumero(m_numeroNotaFiscal55, v, "NF_NUMERO_55"); }
    int SerieNotaFiscal55() const { return m_serieNotaFiscal55; }
    void SetNFSerie55(int v) { atribuirBanco(m_serieNotaFiscal55, v, "NF_SERIE_55"); }
    int GetNFNumero65() const { return lerNumero(m_numeroNotaFiscal65, "NF_NUMERO_65"); }
    int NumeroNotaFiscal65() const { return GetNFNumero65(); }
    void SetNFNumero65(int v) { atribuirNumero(m_numeroNotaFiscal65, v, "NF_NUMERO_65"); }
    int SerieNotaFiscal65() const { return m_serieNotaFiscal65; }
    void SetNFSerie65(int v) { atribuirBanco(m_serieNotaFiscal65, v, "NF_SERIE_65"); }
    int SerieMDF() const { return m_serieMDF; }
    void SetMDFSerie(int v) { atribuirBanco(m_serieMDF, v, "MDF_SERIE"); }
    int NumeroMDF() const { return m_numeroMDF; }
    void SetMDFNumero(int v) { atribuirNumero(m_numeroMDF, v, "MDF_NUMERO"); }
    int ProdFiltroEstoque() const { return m_prodFiltroEstoque; }
    void SetProdFiltroEstoque(int v) { atribuirBanco(m_prodFiltroEstoque, v, "PROD_FILTRO_ESTOQUE"); }
    int ProdFiltroGrupo() const { return m_prodFiltroGrupo; }
    void SetProdFiltroGrupo(int v) { atribuirBanco(m_prodFiltroGrupo, v, "PROD_FILTRO_GRUPO"); }
    int ProdFiltroOrdAscDesc() const { return m_prodFiltroOrdAscDesc; }
    void SetProdFiltroOrdAscDesc(int v) { atribuirBanco(m_prodFiltroOrdAscDesc, v, "PROD_FILTRO_ORD_ASC_DESC"); }
    int ProdFiltroOrdCampo() const { return m_prodFiltroOrdCampo; }
    void SetProdFiltroOrdCampo(int v) { atribuirBanco(m_prodFiltroOrdCampo, v, "PROD_FILTRO_ORD_CAMPO"); }
    int SerieCTE() const { return m_serieCTE; }
    void SetCTESerie(int v) { atribuirBanco(m_serieCTE, v, "CTE_SERIE"); }
    int SerieCTEOS() const { return m_serieCTEOS; }
    void SetCTEOSSerie(int v) { atribuirBanco(m_serieCTEOS, v, "CTEOS_SERIE"); }
    int GetCTENumero() const { return lerNumero(m_numeroCTE, "CTE_NUMERO"); }
    int NumeroCTE() const { return GetCTENumero(); }
    void SetCTENumero(int v) { atribuirNumero(m_numeroCTE, v, "CTE_NUMERO"); }
    int GetCTEOSNumero() const { return lerNumero(m_numeroCTEOS, "CTEOS_NUMERO"); }
    int NumeroCTEOS() const { return GetCTEOSNumero(); }
    void SetCTEOSNumero(int v) { atribuirNumero(m_numeroCTEOS, v, "CTEOS_NUMERO"); }
    int ModeloEtiqueta() const { return m_modeloEtiqueta; }
    void SetModeloEtiqueta(int v) { atribuirBanco(m_modeloEtiqueta, v, "MODELO_ETIQUETA"); }
    int NFServidorOffLine() const { return m_nfServidorOffLine; }
    void SetNFServidorOffline(int v) { atribuirBanco(m_nfServidorOffLine, v, "NF_SERVIDOR_OFFLINE"); }
    int ID_Contabilidade() const { return m_idContabilidade; }
    void SetIdContabilidade(int v) { atribuirBanco(m_idContabilidade, v, "ID_CONTABILIDADE"); }
    bool AvisarEstoqueNegativo() const { return m_avisarEstoqueNegativo; }
    void SetAvisarEstoqueNegativo(bool v) { atribuirBanco(m_avisarEstoqueNegativo, v, "AVISAR_ESTOQUE_NEGATIVO"); }
    bool CobrarAcrescimo() const { return m_cobrarAcrescimo; }
    void SetCobrarAcrescimo(bool v) { atribuirBanco(m_cobrarAcrescimo, v, "COBRAR_ACRESCIMO"); }
    bool NF_Contigencia() const { return m_nfContigencia; }
    void SetNFContigencia(bool v) { atribuirBanco(m_nfContigencia, v, "NF_CONTIGENCIA"); }
    bool NF_CertA1() const { return m_nfCertA1; }
    void SetNFCertA1(bool v) { atribuirBanco(m_nfCertA1, v, "NF_CERT_A1"); }
    bool NF_AmbienteProducao() const { return m_nfAmbienteProducao; }
    void SetNFAmbienteProducao(bool v) { atribuirBanco(m_nfAmbienteProducao, v, "NF_AMBIENTE_PRODUCAO"); }
    bool ImprimeRecebimento() const { return m_imprimeRecebimento; }
    void SetImprimeRecebimento(bool v) { atribuirBanco(m_imprimeRecebimento, v, "CUPOM_IMPRIME_RECEBIMENTO"); }
    bool GeraEtiquetaAuto() const { return m_geraEtiquetaAuto; }
    void SetGeraEtiquetaAuto(bool v) { atribuirBanco(m_geraEtiquetaAuto, v, "GERA_ETIQUETA_AUTO"); }
    bool PegarTribPorNCM_CEST_NF_Itens() const { return m_pegarTribPorNCMCESTNFItens; }
    void SetPegarTribPorNCMCESTNFItens(bool v) { atribuirBanco(m_pegarTribPorNCMCESTNFItens, v, "PEGAR_TRIB_POR_NCM_CEST_NF_ITENS"); }
    bool PegaUltimoNCM_NF_Itens() const { return m_pegaUltimoNCMNFItens; }
    void SetPegaUltimoNCM_NF_Itens(bool v) { atribuirBanco(m_pegaUltimoNCMNFItens, v, "PEGA_ULTIMO_NCM_NF_ITENS"); }
    bool ImprimeEnderecoClienteVenda() const { return m_imprimeEnderecoClienteVenda; }
    void SetImprimeEnderecoClienteVenda(bool v) { atribuirBanco(m_imprimeEnderecoClienteVenda, v, "IMPRIME_ENDERECO_CLIENTE_VENDA"); }
    bool FiltraDespesasDiaAtual() const { return m_filtraDespesasDiaAtual; }
    void SetFiltraDespesasDiaAtual(bool v) { atribuirBanco(m_filtraDespesasDiaAtual, v, "FILTRA_DESPESAS_DIA_ATUAL"); }
    bool MostrarMesas() const { return m_mostrarMesas; }
    void SetMostrarMesas(bool v);
    bool BloquearVendas30DiasAtrazo() const { return m_bloquearVendas30DiasAtrazo; }
    void SetBloquearVendas30DiasAtrazo(bool v) { atribuirBanco(m_bloquearVendas30DiasAtrazo, v, "BLOQUEAR_VENDAS_30_DIAS_ATRAZO"); }
    bool Reservar4DigitosBalanca() const { return m_reservar4DigitosBalanca; }
    void SetReservar4DigitosBalanca(bool v) { atribuirBanco(m_reservar4DigitosBalanca, v, "RESERVAR_4_DIGITOS_BALANCA"); }
    bool AtivaNFE55() const { return m_ativaNFE55; }
    void SetAtivaNFE55(bool v) { atribuirBanco(m_ativaNFE55, v, "ATIVA NFE 55"); }
    bool AtivaNFC65() const { return m_ativaNFC65; }
    void SetAtivaNFC65(bool v) { atribuirBanco(m_ativaNFC65, v, "ATIVA NFC 65"); }
    bool AtivaCTE57() const { return m_ativaCTE57; }
    void SetAtivaCTE57(bool v) { atribuirBanco(m_ativaCTE57, v, "ATIVA CTE 57"); }
    bool AtivaMDF58() const { return m_ativaMDF58; }
    void SetAtivaMDF58(bool v) { atribuirBanco(m_ativaMDF58, v, "ATIVA MDF 58"); }
    bool AtivaCTEOS67() const { return m_ativaCTEOS67; }
    void SetAtivaCTEOS67(bool v) { atribuirBanco(m_ativaCTEOS67, v, "ATIVA CTEOS 67"); }
    bool ManterPadraoEmissao65() const { return m_manterPadraoEmissao65; }
    void SetManterPadraoEmissao65(bool v) { atribuirBanco(m_manterPadraoEmissao65, v, "MANTER_PADRAO_EMISSAO_65"); }
    bool ManterPadraoSemEmissao() const { return m_manterPadraoSemEmissao; }
    void SetManterPadraoSemEmissao(bool v) { atribuirBanco(m_manterPadraoSemEmissao, v, "MANTER_PADRAO_SEM_EMISSAO"); }
    bool ExibeMensagemDeclaracaoDividaCupomVendaPrazo() const { return m_exibeMensagemDeclaracaoDividaCupomVendaPrazo; }
    void SetExibeMensagemDeclaracaoDividaCupomVendaPrazo(bool v) { atribuirBanco(m_exibeMensagemDeclaracaoDividaCupomVendaPrazo, v, "MENSAGEM_CUPOM_RECONHECE_DIVIDA"); }

    // Takes the next number of a document in one step of the database: inside the data module's
    // transaction the row moves from n to n + 1 only if it still holds n (retried when another terminal
    // got there first), and n is returned. The row stays locked until the caller commits, which keeps
    // it, or rolls back, which gives the number back. The setters of the numbers never lower the row.
    int ReservarNumero(TDocumentoNumerado documento);

    // Texts kept in ".kd" files beside the program (UTF-8, each line ended by CR LF).
    static constexpr const char* kMsgInicio = "MsgInicioTermicaPadrao.kd";
    static constexpr const char* kMsgFim = "MsgFimTermicaPadrao.kd";
    static constexpr const char* kComandosIni = "ComandosIni.kd";
    static constexpr const char* kComandosFim = "ComandosFim.kd";
    const QString& MsgInicioTermicaPadrao() const { return m_msgInicio; }
    void SetMsgInicioTermicaPadrao(const QString& v) { atribuirTexto(m_msgInicio, v, kMsgInicio); }
    const QString& MsgFimTermicaPadrao() const { return m_msgFim; }
    void SetMsgFimTermicaPadrao(const QString& v) { atribuirTexto(m_msgFim, v, kMsgFim); }
    const QString& ComandosIni() const { return m_comandosIni; }
    void SetComandosIni(const QString& v) { atribuirTexto(m_comandosIni, v, kComandosIni); }
    const QString& ComandosFim() const { return m_comandosFim; }
    void SetComandosFim(const QString& v) { atribuirTexto(m_comandosFim, v, kComandosFim); }
    // Commands for the end of this run only; never stored.
    QString ComandosFimTemp;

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
    int lerNumero(int campo, const char* chave) const;
    void atribuirNumero(int& campo, int v, const char* chave);
    void carregarNumero(int& campo, const char* chave, int padrao);
    int& campoNumero(TDocumentoNumerado documento, const char*& chave);
    void carregarTexto(QString& campo, const char* arquivo, const QStringList& padrao);
    void atribuirTexto(QString& campo, const QString& v, const char* arquivo);

    QString m_nfSenhaCert;
    QString m_nfCSC;
    QString m_nfIDCSC;
    QString m_certSerialWindows;
    QString m_emailContabilidade;
    QString m_mensagemCarne;
    QString m_ultimoNSU;
    QString m_maxNSU;
    QString m_cProdPizza;
    QString m_rotaCatalogo;
    Currency m_juros;
    Currency m_multa;
    Currency m_margemLucro;
    Currency m_valorTranspUndCTE;
    Currency m_maxEmitidoNFMes;
    int m_numeroNotaFiscal55 = 0;
    int m_serieNotaFiscal55 = 0;
    int m_numeroNotaFiscal65 = 0;
    int m_serieNotaFiscal65 = 0;
    int m_serieMDF = 0;
    int m_numeroMDF = 0;
    int m_prodFiltroEstoque = 0;
    int m_prodFiltroGrupo = 0;
    int m_prodFiltroOrdAscDesc = 0;
    int m_prodFiltroOrdCampo = 0;
    int m_serieCTE = 0;
    int m_serieCTEOS = 0;
    int m_numeroCTE = 0;
    int m_numeroCTEOS = 0;
    int m_modeloEtiqueta = 0;
    int m_nfServidorOffLine = 0;
    int m_idContabilidade = 0;
    bool m_avisarEstoqueNegativo = false;
    bool m_cobrarAcrescimo = false;
    bool m_nfContigencia = false;
    bool m_nfCertA1 = false;
    bool m_nfAmbienteProducao = false;
    bool m_imprimeRecebimento = false;
    bool m_geraEtiquetaAuto = false;
    bool m_pegarTribPorNCMCESTNFItens = false;
    bool m_pegaUltimoNCMNFItens = false;
    bool m_imprimeEnderecoClienteVenda = false;
    bool m_filtraDespesasDiaAtual = false;
    bool m_mostrarMesas = false;
    bool m_bloquearVendas30DiasAtrazo = false;
    bool m_reservar4DigitosBalanca = false;
    bool m_ativaNFE55 = false;
    bool m_ativaNFC65 = false;
    bool m_ativaCTE57 = false;
    bool m_ativaMDF58 = false;
    bool m_ativaCTEOS67 = false;
    bool m_manterPadraoEmissao65 = false;
    bool m_manterPadraoSemEmissao = false;
    bool m_exibeMensagemDeclaracaoDividaCupomVendaPrazo = false;

    QString m_msgInicio;
    QString m_msgFim;
    QString m_comandosIni;
    QString m_comandosFim;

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
