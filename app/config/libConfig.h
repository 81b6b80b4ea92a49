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
    // The certificate file a new installation names: none is there until the shop puts one.
    static constexpr const char* kCertificadoA1Padrao = "./cert.pfx";

    TConfig();
    // Loads the issuer data, the shop settings of the CONFIG table and the ".kd" texts.
    void Carregar() override;

    // The certificate password a new shop starts with (an installation setting).
    static QString SenhaCertificadoPadrao();

    // Shop settings (CONFIG table). The certificate password and the CSC are kept enciphered in the
    // table; their getters give the clear text. The document-number getters of the NF-e, NFC-e, CT-e
    // and CT-e OS read the table again in the network modes, where other terminals issue too.
    // The two secrets raise, naming themselves, when this terminal cannot decipher them (SegredoIlegivel).
    const QString& NF_Senha_Cert() const {
        return segredo(m_nfSenhaCert, chaveBanco(&TConfig::m_nfSenhaCert));
    }
    void SetNFCertSenha(const QString& v) { atribuirBanco(&TConfig::m_nfSenhaCert, v); }
    // A password belongs to the certificate it was typed for (the A1 file, or a token by its serial) and
    // is given to no other: a token counts every wrong PIN towards its lock.
    // The chosen certificate as the stored password's owner names it.
    QString CertificadoEscolhidoParaSenha() const;
    // The stored password when it belongs to the chosen certificate, else empty.
    QString SenhaDoCertificadoEscolhido() const;
    // The same, as the table holds it now: the password and its owner are read again first, since
    // another terminal's token may have refused it (or a new one been typed) since this one loaded.
    QString LerSenhaDoCertificadoEscolhido();
    // A password the user typed: stored, and owned by the certificate chosen now.
    void GuardarSenhaCertificado(const QString& v);
    // The token refused the stored password: it is given to no certificate until one is typed again.
    void RecusarSenhaCertificado();
    const QString& NF_Senha_Cert_Dono() const { return m_nfSenhaCertDono; }
    static constexpr const char* kSenhaRecusada = "RECUSADA";
    const QString& NF_CSC() const { return segredo(m_nfCSC, chaveBanco(&TConfig::m_nfCSC)); }
    void SetNFCSC(const QString& v) { atribuirBanco(&TConfig::m_nfCSC, v); }
    const QString& NF_ID_CSC() const { return m_nfIDCSC; }
    void SetNFIdCSC(const QString& v) { atribuirBanco(&TConfig::m_nfIDCSC, v); }
    const QString& Cert_Serial_Windows() const { return m_certSerialWindows; }
    void SetCertSerialWindows(const QString& v) { atribuirBanco(&TConfig::m_certSerialWindows, v); }
    const QString& EmailContabilidade() const { return m_emailContabilidade; }
    void SetEmailContabilidade(const QString& v) { atribuirBanco(&TConfig::m_emailContabilidade, v); }
    const QString& MensagemCarne() const { return m_mensagemCarne; }
    void SetMensagemCarne(const QString& v) { atribuirBanco(&TConfig::m_mensagemCarne, v); }
    const QString& UltimoNSU() const { return m_ultimoNSU; }
    void SetUltimoNSU(const QString& v) { atribuirBanco(&TConfig::m_ultimoNSU, v); }
    const QString& MaxNSU() const { return m_maxNSU; }
    void SetMaxNSU(const QString& v) { atribuirBanco(&TConfig::m_maxNSU, v); }
    const QString& CProdPizza() const { return m_cProdPizza; }
    void SetCProdPizza(const QString& v) { atribuirBanco(&TConfig::m_cProdPizza, v); }
    const QString& RotaCatalogo() const { return m_rotaCatalogo; }
    void SetRotaCatalogo(const QString& v) { atribuirBanco(&TConfig::m_rotaCatalogo, v); }
    Currency Juros() const { return m_juros; }
    void SetJuros(Currency v) { atribuirBanco(&TConfig::m_juros, v); }
    Currency Multa() const { return m_multa; }
    void SetMulta(Currency v) { atribuirBanco(&TConfig::m_multa, v); }
    Currency MargemLucro() const { return m_margemLucro; }
    void SetMargemLucro(Currency v) { atribuirBanco(&TConfig::m_margemLucro, v); }
    Currency ValorTranspUndCTE() const { return m_valorTranspUndCTE; }
    void SetValorTranspUndCTE(Currency v) { atribuirBanco(&TConfig::m_valorTranspUndCTE, v); }
    Currency MaxEmitidoNFMes() const { return m_maxEmitidoNFMes; }
    void SetMaxEmitidoNFMes(Currency v) { atribuirBanco(&TConfig::m_maxEmitidoNFMes, v); }
    int GetNFNumero55() const { return lerNumero(&TConfig::m_numeroNotaFiscal55); }
    int NumeroNotaFiscal55() const { return GetNFNumero55(); }
    void SetNFNumero55(int v) { atribuirBanco(&TConfig::m_numeroNotaFiscal55, v); }
    int SerieNotaFiscal55() const { return m_serieNotaFiscal55; }
    void SetNFSerie55(int v) { atribuirBanco(&TConfig::m_serieNotaFiscal55, v); }
    int GetNFNumero65() const { return lerNumero(&TConfig::m_numeroNotaFiscal65); }
    int NumeroNotaFiscal65() const { return GetNFNumero65(); }
    void SetNFNumero65(int v) { atribuirBanco(&TConfig::m_numeroNotaFiscal65, v); }
    int SerieNotaFiscal65() const { return m_serieNotaFiscal65; }
    void SetNFSerie65(int v) { atribuirBanco(&TConfig::m_serieNotaFiscal65, v); }
    int SerieMDF() const { return m_serieMDF; }
    void SetMDFSerie(int v) { atribuirBanco(&TConfig::m_serieMDF, v); }
    int NumeroMDF() const { return m_numeroMDF; }
    void SetMDFNumero(int v) { atribuirBanco(&TConfig::m_numeroMDF, v); }
    int ProdFiltroEstoque() const { return m_prodFiltroEstoque; }
    void SetProdFiltroEstoque(int v) { atribuirBanco(&TConfig::m_prodFiltroEstoque, v); }
    int ProdFiltroGrupo() const { return m_prodFiltroGrupo; }
    void SetProdFiltroGrupo(int v) { atribuirBanco(&TConfig::m_prodFiltroGrupo, v); }
    int ProdFiltroOrdAscDesc() const { return m_prodFiltroOrdAscDesc; }
    void SetProdFiltroOrdAscDesc(int v) { atribuirBanco(&TConfig::m_prodFiltroOrdAscDesc, v); }
    int ProdFiltroOrdCampo() const { return m_prodFiltroOrdCampo; }
    void SetProdFiltroOrdCampo(int v) { atribuirBanco(&TConfig::m_prodFiltroOrdCampo, v); }
    int SerieCTE() const { return m_serieCTE; }
    void SetCTESerie(int v) { atribuirBanco(&TConfig::m_serieCTE, v); }
    int SerieCTEOS() const { return m_serieCTEOS; }
    void SetCTEOSSerie(int v) { atribuirBanco(&TConfig::m_serieCTEOS, v); }
    int GetCTENumero() const { return lerNumero(&TConfig::m_numeroCTE); }
    int NumeroCTE() const { return GetCTENumero(); }
    void SetCTENumero(int v) { atribuirBanco(&TConfig::m_numeroCTE, v); }
    int GetCTEOSNumero() const { return lerNumero(&TConfig::m_numeroCTEOS); }
    int NumeroCTEOS() const { return GetCTEOSNumero(); }
    void SetCTEOSNumero(int v) { atribuirBanco(&TConfig::m_numeroCTEOS, v); }
    // The application version written into the CT-e and CT-e OS: the system's name and its version.
    const QString& VersaoAplicativo() const { return m_versaoAplicativo; }
    void SetVersaoAplicativo(const QString& v) { atribuirBanco(&TConfig::m_versaoAplicativo, v); }
    // The start and end municipality of a new CT-e OS; while no start code is set, the start is the
    // issuer's municipality, and while no end code is set, so is the end.
    int CodMunIniCTEOS() const { return m_codMunIniCTEOS > 0 ? m_codMunIniCTEOS : CodMunEmissor(); }
    void SetCodMunIniCTEOS(int v) { atribuirBanco(&TConfig::m_codMunIniCTEOS, v); }
    QString MunicipioIniCTEOS() const {
        return m_codMunIniCTEOS > 0 ? m_municipioIniCTEOS : MunicipioEmissor();
    }
    void SetMunicipioIniCTEOS(const QString& v) { atribuirBanco(&TConfig::m_municipioIniCTEOS, v); }
    int CodMunFimCTEOS() const { return m_codMunFimCTEOS > 0 ? m_codMunFimCTEOS : CodMunEmissor(); }
    void SetCodMunFimCTEOS(int v) { atribuirBanco(&TConfig::m_codMunFimCTEOS, v); }
    int ModeloEtiqueta() const { return m_modeloEtiqueta; }
    void SetModeloEtiqueta(int v) { atribuirBanco(&TConfig::m_modeloEtiqueta, v); }
    int NFServidorOffLine() const { return m_nfServidorOffLine; }
    void SetNFServidorOffline(int v) { atribuirBanco(&TConfig::m_nfServidorOffLine, v); }
    int ID_Contabilidade() const { return m_idContabilidade; }
    void SetIdContabilidade(int v) { atribuirBanco(&TConfig::m_idContabilidade, v); }
    bool AvisarEstoqueNegativo() const { return m_avisarEstoqueNegativo; }
    void SetAvisarEstoqueNegativo(bool v) { atribuirBanco(&TConfig::m_avisarEstoqueNegativo, v); }
    bool CobrarAcrescimo() const { return m_cobrarAcrescimo; }
    void SetCobrarAcrescimo(bool v) { atribuirBanco(&TConfig::m_cobrarAcrescimo, v); }
    bool NF_Contigencia() const { return m_nfContigencia; }
    void SetNFContigencia(bool v) { atribuirBanco(&TConfig::m_nfContigencia, v); }
    bool NF_CertA1() const { return m_nfCertA1; }
    void SetNFCertA1(bool v) { atribuirBanco(&TConfig::m_nfCertA1, v); }
    bool NF_AmbienteProducao() const { return m_nfAmbienteProducao; }
    void SetNFAmbienteProducao(bool v) { atribuirBanco(&TConfig::m_nfAmbienteProducao, v); }
    bool ImprimeRecebimento() const { return m_imprimeRecebimento; }
    void SetImprimeRecebimento(bool v) { atribuirBanco(&TConfig::m_imprimeRecebimento, v); }
    bool GeraEtiquetaAuto() const { return m_geraEtiquetaAuto; }
    void SetGeraEtiquetaAuto(bool v) { atribuirBanco(&TConfig::m_geraEtiquetaAuto, v); }
    bool PegarTribPorNCM_CEST_NF_Itens() const { return m_pegarTribPorNCMCESTNFItens; }
    void SetPegarTribPorNCMCESTNFItens(bool v) { atribuirBanco(&TConfig::m_pegarTribPorNCMCESTNFItens, v); }
    bool PegaUltimoNCM_NF_Itens() const { return m_pegaUltimoNCMNFItens; }
    void SetPegaUltimoNCM_NF_Itens(bool v) { atribuirBanco(&TConfig::m_pegaUltimoNCMNFItens, v); }
    bool ImprimeEnderecoClienteVenda() const { return m_imprimeEnderecoClienteVenda; }
    void SetImprimeEnderecoClienteVenda(bool v) { atribuirBanco(&TConfig::m_imprimeEnderecoClienteVenda, v); }
    bool FiltraDespesasDiaAtual() const { return m_filtraDespesasDiaAtual; }
    void SetFiltraDespesasDiaAtual(bool v) { atribuirBanco(&TConfig::m_filtraDespesasDiaAtual, v); }
    bool MostrarMesas() const { return m_mostrarMesas; }
    void SetMostrarMesas(bool v) { atribuirBanco(&TConfig::m_mostrarMesas, v); }
    bool BloquearVendas30DiasAtrazo() const { return m_bloquearVendas30DiasAtrazo; }
    void SetBloquearVendas30DiasAtrazo(bool v) { atribuirBanco(&TConfig::m_bloquearVendas30DiasAtrazo, v); }
    bool Reservar4DigitosBalanca() const { return m_reservar4DigitosBalanca; }
    void SetReservar4DigitosBalanca(bool v) { atribuirBanco(&TConfig::m_reservar4DigitosBalanca, v); }
    bool AtivaNFE55() const { return m_ativaNFE55; }
    void SetAtivaNFE55(bool v) { atribuirBanco(&TConfig::m_ativaNFE55, v); }
    bool AtivaNFC65() const { return m_ativaNFC65; }
    void SetAtivaNFC65(bool v) { atribuirBanco(&TConfig::m_ativaNFC65, v); }
    bool AtivaCTE57() const { return m_ativaCTE57; }
    void SetAtivaCTE57(bool v) { atribuirBanco(&TConfig::m_ativaCTE57, v); }
    bool AtivaMDF58() const { return m_ativaMDF58; }
    void SetAtivaMDF58(bool v) { atribuirBanco(&TConfig::m_ativaMDF58, v); }
    bool AtivaCTEOS67() const { return m_ativaCTEOS67; }
    void SetAtivaCTEOS67(bool v) { atribuirBanco(&TConfig::m_ativaCTEOS67, v); }
    bool ManterPadraoEmissao65() const { return m_manterPadraoEmissao65; }
    void SetManterPadraoEmissao65(bool v) { atribuirBanco(&TConfig::m_manterPadraoEmissao65, v); }
    bool ManterPadraoSemEmissao() const { return m_manterPadraoSemEmissao; }
    void SetManterPadraoSemEmissao(bool v) { atribuirBanco(&TConfig::m_manterPadraoSemEmissao, v); }
    bool ExibeMensagemDeclaracaoDividaCupomVendaPrazo() const {
        return m_exibeMensagemDeclaracaoDividaCupomVendaPrazo;
    }
    void SetExibeMensagemDeclaracaoDividaCupomVendaPrazo(bool v) {
        atribuirBanco(&TConfig::m_exibeMensagemDeclaracaoDividaCupomVendaPrazo, v);
    }

    // Takes the next number of a document in one step of the database: inside the data module's
    // transaction the row moves from n to n + 1 only if it still holds n (retried when another terminal
    // got there first), and n is returned. The row stays locked until the caller commits, which keeps
    // it, or rolls back, which gives the number back. The setters of the numbers store any number typed,
    // lower ones included (a new start after homologation).
    int ReservarNumero(TDocumentoNumerado documento);
    // The next number after a document, the one its editor was given by hand or the one a failed issue's
    // rollback gave back: the row is never set below what it holds, since another terminal may have taken
    // numbers meanwhile, and the cache follows the row.
    void AvancarNumero(TDocumentoNumerado documento, int proximo);
    // The next number an editor's number box was given by hand: stored as given, lower ones included, as
    // the setters store it.
    void DefinirProximoNumero(TDocumentoNumerado documento, int proximo);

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
    void SetID_Vendedor(int v) { atribuirIni(&TConfig::m_idVendedor, v); }
    int FinalizaVendaTipoEmissao() const { return m_finalizaVendaTipoEmissao; }
    void SetFinalizaVendaTipoEmissao(int v) { atribuirIni(&TConfig::m_finalizaVendaTipoEmissao, v); }
    const QString& ImpressoraTermicaPadrao() const { return m_impressoraTermicaPadrao; }
    void SetImpressoraTermicaPadrao(const QString& v) { atribuirIni(&TConfig::m_impressoraTermicaPadrao, v); }
    const QString& ImpressoraEtiqueta() const { return m_impressoraEtiqueta; }
    void SetImpressoraEtiqueta(const QString& v) { atribuirIni(&TConfig::m_impressoraEtiqueta, v); }
    int AjusteMargemEtiqueta() const { return m_ajusteMargemEtiqueta; }
    void SetAjusteMargemEtiqueta(int v) { atribuirIni(&TConfig::m_ajusteMargemEtiqueta, v); }
    int QtdLnInicioTermicaPadrao() const { return m_qtdLnInicio; }
    void SetQtdLnInicioTermicaPadrao(int v) { atribuirIni(&TConfig::m_qtdLnInicio, v); }
    int QtdLnFimTermicaPadrao() const { return m_qtdLnFim; }
    void SetQtdLnFimTermicaPadrao(int v) { atribuirIni(&TConfig::m_qtdLnFim, v); }
    int QtdColTermicaPadrao() const { return m_qtdCol; }
    void SetQtdColTermicaPadrao(int v) { atribuirIni(&TConfig::m_qtdCol, v); }
    bool CortaPapelTermicaPadrao() const { return m_cortaPapel; }
    void SetCortaPapelTermicaPadrao(bool v) { atribuirIni(&TConfig::m_cortaPapel, v); }
    bool FonteCondensadaImpTermicaPadrao() const { return m_fonteCondensada; }
    void SetFonteCondensadaImpTermicaPadrao(bool v) { atribuirIni(&TConfig::m_fonteCondensada, v); }
    int ModeloBalanca() const { return m_modeloBalanca; }
    void SetModeloBalanca(int v) { atribuirIni(&TConfig::m_modeloBalanca, v); }
    const QString& PortaBalanca() const { return m_portaBalanca; }
    void SetPortaBalanca(const QString& v) { atribuirIni(&TConfig::m_portaBalanca, v); }
    bool CadastraFrutas() const { return m_cadastraFrutas; }
    void SetCadastraFrutas(bool v) { atribuirIni(&TConfig::m_cadastraFrutas, v); }
    bool AbrirGavetaCaixa() const { return m_abrirGaveta; }
    void SetAbrirGavetaCaixa(bool v) { atribuirIni(&TConfig::m_abrirGaveta, v); }

    // [FISCAL]
    const QString& NF_LocalCertA1() const { return m_certA1; }
    void SetNF_LocalCertA1(const QString& v) { atribuirIni(&TConfig::m_certA1, v); }
    const QString& NF_Local_Schemas() const { return m_schemas; }
    void SetNF_Local_Schemas(const QString& v) { atribuirIni(&TConfig::m_schemas, v); }
    const QString& NF_Local_LogoNFe() const { return m_logo; }
    void SetNF_Local_LogoNFe(const QString& v) { atribuirIni(&TConfig::m_logo, v); }
    // The footer credit lines of the A4 prints and of the receipt (the maker's name and address): the
    // installation settings "CREDITO DANFE" and "CREDITO CUPOM NFC". A "Config.ini" of an earlier version
    // that holds them in "FISCAL" is still read, never written.
    static QString CreditoDANFE();
    static QString CreditoCupom();
    int NF_Cupom_LargBobina() const { return m_largBobina; }
    void SetNF_Cupom_LargBobina(int v) { atribuirIni(&TConfig::m_largBobina, v); }
    int NF_Cupom_Margem_Esq() const { return m_margemEsq; }
    void SetNF_Cupom_Margem_Esq(int v) { atribuirIni(&TConfig::m_margemEsq, v); }
    int NF_Cupom_Margem_Cima() const { return m_margemCima; }
    void SetNF_Cupom_Margem_Cima(int v) { atribuirIni(&TConfig::m_margemCima, v); }
    int NF_Cupom_Margem_Dir() const { return m_margemDir; }
    void SetNF_Cupom_Margem_Dir(int v) { atribuirIni(&TConfig::m_margemDir, v); }
    int NF_Cupom_Margem_Baixo() const { return m_margemBaixo; }
    void SetNF_Cupom_Margem_Baixo(int v) { atribuirIni(&TConfig::m_margemBaixo, v); }
    const QString& NF_Local_Arquivos() const { return m_arquivos; }
    void SetNF_Local_Arquivos(const QString& v) { atribuirIni(&TConfig::m_arquivos, v); }
    const QString& LocalExportNFAuto() const { return m_exportAuto; }
    void SetLocalExportNFAuto(const QString& v) { atribuirIni(&TConfig::m_exportAuto, v); }

  private:
    friend class TKdConfig; // reads the key tables below
    static std::span<const TChaveIni<TConfig>> chavesIni();
    static std::span<const TChaveBanco<TConfig>> chavesBanco();
    int lerNumero(int TConfig::*campo) const;
    static int TConfig::*campoNumero(TDocumentoNumerado documento);
    void carregarTexto(QString& campo, const char* arquivo, const QStringList& padrao);
    void atribuirTexto(QString& campo, const QString& v, const char* arquivo);

    QString m_nfSenhaCert;
    QString m_nfCSC;
    QString m_nfIDCSC;
    QString m_certSerialWindows;
    QString m_nfSenhaCertDono;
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
    QString m_versaoAplicativo = QStringLiteral("Kendaro 7.0");
    int m_codMunIniCTEOS = 0;
    QString m_municipioIniCTEOS;
    int m_codMunFimCTEOS = 0;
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
