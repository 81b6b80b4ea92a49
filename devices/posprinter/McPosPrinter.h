#pragma once
// The receipt printer: owns the port, a command set chosen by Modelo, the tag processor loaded with
// the receipt tag language and a line buffer; converts text to the printer's code page, translates
// the tags into command bytes and sends them; reads status and identification back.
#include "devices/ports/McDevice.h"
#include "devices/posprinter/McPosPrinterClass.h"
#include "devices/posprinter/McPosTipos.h"
#include "devices/posprinter/McTagProcessor.h"

#include <QByteArray>
#include <QList>

#include <functional>
#include <memory>

// Lines waiting to be printed; every change is reported to the owner.
class TMcPosBuffer {
  public:
    void Add(const QByteArray& linha);
    void Add(const QString& linha) { Add(linha.toUtf8()); }
    void Clear();
    int Count() const { return static_cast<int>(m_linhas.size()); }
    const QList<QByteArray>& Linhas() const { return m_linhas; }
    std::function<void()> OnChange;

  private:
    QList<QByteArray> m_linhas;
};

// Makes text that comes from data (names, notes, anything a user typed) print as written: each "<"
// is wrapped so it can never open a tag, whatever follows it.
QByteArray McPosTextoSemTags(const QByteArray& texto);
QString McPosTextoSemTags(const QString& texto);

struct TMcPosTagDef;
class TMcPosPrinterHook;

class TMcPosPrinter {
  public:
    using EventoTexto = std::function<void(const QByteArray& texto, bool& Tratado)>;

    TMcPosPrinter();
    ~TMcPosPrinter();
    TMcPosPrinter(const TMcPosPrinter&) = delete;
    TMcPosPrinter& operator=(const TMcPosPrinter&) = delete;

    TMcPosPrinterModelo Modelo() const { return m_modelo; }
    void SetModelo(TMcPosPrinterModelo valor);
    QString Porta() const { return m_device->Porta(); }
    void SetPorta(const QString& valor) { m_device->SetPorta(valor); }
    TMcDevice& Device() { return *m_device; }

    TMcPosPaginaCodigo PaginaDeCodigo = TMcPosPaginaCodigo::pc850;
    int ColunasFonteNormal = 48;
    uint8_t EspacoEntreLinhas = 0;
    TMcECFConfigBarras ConfigBarras;
    TMcConfigQRCode ConfigQRCode;
    TMcConfigLogo ConfigLogo;
    TMcConfigGaveta ConfigGaveta;
    TMcConfigModoPagina ConfigModoPagina;
    int LinhasEntreCupons = 0;
    bool CortaPapel = true;
    TMcPosTipoCorte TipoCorte = TMcPosTipoCorte::ctTotal;
    bool TraduzirTags() const { return m_tagProcessor.TraduzirTags; }
    void SetTraduzirTags(bool v) { m_tagProcessor.TraduzirTags = v; }
    bool IgnorarTags() const { return m_tagProcessor.IgnorarTags; }
    void SetIgnorarTags(bool v) { m_tagProcessor.IgnorarTags = v; }
    int LinhasBuffer = 0;
    bool ControlePorta = false;
    bool VerificarImpressora = false;
    QString ArqLOG;
    EventoTexto OnGravarLog;
    EventoTexto OnEnviarStringDevice;

    TMcPosBuffer Buffer;
    bool Ativo() const { return m_ativo; }
    void SetAtivo(bool v);
    TMcPosFonte FonteStatus{TMcPosTipoFonte::ftNormal};
    int Alinhamento = 0;
    bool ModoPaginaLigado = false;
    bool ImpressoraInicializada = false;
    int InfoGuilhotina();
    int InfoCheque();
    int InfoAutenticacao();
    int InfoMICR();
    TMcPosPrinterClass& PosPrinterClass() { return *m_set; }
    TMcPosPrinterClass* ModeloExterno = nullptr;
    // The vendor-library printer in use behind a "DLL" port, when there is one.
    TMcPosPrinterHook* ImpressoraHook() const { return m_impressoraHook.get(); }
    TMcTagProcessor& TagProcessor() { return m_tagProcessor; }
    TMcPosCheques Cheques;
    // Characters per line in the current font.
    int Colunas() const;

    void Ativar();
    void Desativar();
    void Imprimir(const QByteArray& AString = {}, bool PulaLinha = false, bool DecodificarTags = true,
                  bool CodificarPagina = true, int Copias = 1);
    void ImprimirCmd(const QByteArray& AString);
    void AbrirGaveta(int NumGaveta = 1);
    TMcPosStatus LerStatusImpressora(int Tentativas = 1);
    QByteArray LerInfoImpressora();
    QByteArray TxRx(const QByteArray& ACmd, uint8_t BytesToRead = 1, int ATimeOut = 0,
                    bool WaitForTerminator = false);
    void EnviarStringDevice(QByteArray AString);
    QByteArray DecodificarTagsFormatacao(const QByteArray& ABinaryString);
    QByteArray CodificarPaginaDeCodigo(const QByteArray& ATexto) const;
    void GravarLog(const QByteArray& AString, bool Traduz = false, bool AdicionaTempo = false);

    // Handlers of the tag processor.
    void TraduzirTag(const QByteArray& ATag, QByteArray& TagTraduzida);
    void TraduzirTagBloco(const QByteArray& ATag, const QByteArray& ConteudoBloco,
                          QByteArray& BlocoTraduzido);
    void AdicionarComando(const QByteArray& ACmd);
    static QByteArray AjustarCodBarras(const QByteArray& ABarCode, const QByteArray& ABarCodeTag);
    QByteArray ProcessarComandoBMP(const QByteArray& ConteudoBloco);
    QByteArray ProcessarPosicionaXY(const QByteArray& ConteudoBloco);

  private:
    void RegistrarTags();
    QByteArray TraducaoSimples(const TMcPosTagDef& d);
    void AtualizarEstado(const TMcPosTagDef& d);
    void BufferMudou();
    void AtivarPorta();
    void DesativarPorta();
    bool PortaLeRespostas() const;
    void LerInfoValores();
    void PrepararImpressoraHook();
    void LiberarImpressoraHook();
    void ZerarInfo();

    std::unique_ptr<TMcDevice> m_device;
    TMcPosPrinterModelo m_modelo = TMcPosPrinterModelo::ppTexto;
    TMcPosPrinterClass* m_set = nullptr;
    std::unique_ptr<TMcPosPrinterClass> m_setProprio;
    EventoTexto m_onEnviarStringDeviceSalvo;
    std::unique_ptr<TMcPosPrinterHook> m_impressoraHook;
    TMcTagProcessor m_tagProcessor;
    bool m_ativo = false;
    int m_infoGuilhotina = -2;
    int m_infoCheque = -2;
    int m_infoAutenticacao = -2;
    int m_infoMICR = -2;
};
