/*
 * Gives the printer code its shared vocabulary: which model, code page, font effect, status or cut
 * is meant, and which bytes a command set sends for each function. Font effects and status flags
 * are combined through McConjunto, where an enumerator's position becomes its bit. The settings
 * records are plain values with defaults; only the QR code settings guard their ranges, in their
 * setters.
 */
#pragma once
// Enumerations, command table and settings records of the receipt printer and its command sets.
#include "platform/core/Excecao.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

enum class TMcPosPrinterModelo {
    ppTexto,
    ppEscPosEpson,
    ppEscBematech,
    ppEscDaruma,
    ppEscVox,
    ppEscDiebold,
    ppEscEpsonP2,
    ppCustomPos,
    ppEscPosStar,
    ppEscZJiang,
    ppEscGPrinter,
    ppEscDatecs,
    ppEscSunmi,
    ppExterno
};
enum class TMcPosPaginaCodigo { pcNone, pc437, pc850, pc852, pc860, pcUTF8, pc1252 };
// Each position is a bit number in TMcPosFonte, so moving an entry changes what Bits() returns.
// ftNormal is bit 0 like the rest: including it clears no other effect, and a set holding only
// ftNormal is not empty.
enum class TMcPosTipoFonte {
    ftNormal,
    ftCondensado,
    ftExpandido,
    ftNegrito,
    ftSublinhado,
    ftInvertido,
    ftItalico,
    ftFonteB,
    ftAlturaDupla
};
// These are bits 0 to 13 of TMcPosStatus, which leaves room for two more values.
enum class TMcPosTipoStatus {
    stErro,
    stApenasEscrita,
    stPoucoPapel,
    stSemPapel,
    stGavetaAberta,
    stImprimindo,
    stOffLine,
    stTampaAberta,
    stErroLeitura,
    stSlip,
    stMICR,
    stAguardandoSlip,
    stTOF,
    stBOF
};
enum class TMcPosTipoCorte { ctTotal, ctParcial };
enum class TMcPosDirecao {
    dirEsquerdaParaDireita,
    dirTopoParaBaixo,
    dirDireitaParaEsquerda,
    dirBaixoParaTopo
};
enum class TMcPosOperacaoCheque { agcCancelado, agcConcluido, agcSleep, agcImpressao, agcLerCMC7 };

QString NomeModelo(TMcPosPrinterModelo m);
QString NomeTipoStatus(TMcPosTipoStatus s);

// A set of enumeration values kept in 16 bits, bit n for value n.
template <class E> class McConjunto {
  public:
    McConjunto() = default;
    // Not explicit, so a braced list can be passed where a set is expected; a value listed twice
    // counts once.
    McConjunto(std::initializer_list<E> itens) {
        for (E e : itens)
            Incluir(e);
    }
    bool Contem(E e) const { return m_bits & bit(e); }
    void Incluir(E e) { m_bits = static_cast<uint16_t>(m_bits | bit(e)); }
    void Excluir(E e) { m_bits = static_cast<uint16_t>(m_bits & ~bit(e)); }
    void Alternar(E e) { m_bits = static_cast<uint16_t>(m_bits ^ bit(e)); }
    bool Vazio() const { return m_bits == 0; }
    uint16_t Bits() const { return m_bits; }
    bool operator==(const McConjunto&) const = default;

  private:
    // ftNegrito is 3, so its mask is 1 << 3 = 8. The shift is wider than the result, so a value
    // from 16 to 31 narrows to mask 0: Incluir would do nothing and Contem would answer false.
    static uint16_t bit(E e) { return static_cast<uint16_t>(1u << static_cast<int>(e)); }
    uint16_t m_bits = 0;
};
using TMcPosFonte = McConjunto<TMcPosTipoFonte>;
using TMcPosStatus = McConjunto<TMcPosTipoStatus>;

class EPosPrinterException : public Exception {
  public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EPosPrinterException"; }
};

// The command table of a set: an empty field means the printer has no such function.
struct TMcPosComandos {
    QByteArray Beep, AlinhadoCentro, AlinhadoDireita, AlinhadoEsquerda, CorteParcial, DesligaAlturaDupla,
        DesligaInvertido, DesligaModoPagina, EspacoEntreLinhasPadrao, ImprimePagina, LigaAlturaDupla,
        LigaInvertido, FonteNormal, LigaCondensado, CorteTotal, EspacoEntreLinhas, LigaExpandido,
        DesligaCondensado, DesligaExpandido, DesligaItalico, DesligaNegrito, DesligaSublinhado, FonteA,
        FonteB, LigaItalico, LigaModoPagina, LigaNegrito, LigaSublinhado, PuloDeLinha = "\x0a",
                                                                          PuloDePagina = "\x0c", Zera;
    // Assigns a fresh table instead of emptying each field, so PuloDeLinha and PuloDePagina return
    // to 0x0A and 0x0C while the others become empty.
    void Limpar() { *this = TMcPosComandos(); }
};

struct TMcPosRazaoColunaFonte {
    double Condensada = 0.75;
    double Expandida = 2.0;
};

struct TMcECFConfigBarras {
    bool MostrarCodigo = false;
    int Altura = 0;
    int LarguraLinha = 0;
    int Margem = 0;
};

class TMcConfigQRCode {
  public:
    int Tipo() const { return m_tipo; }
    // The setters pull a value outside the range to its nearest end without an error: 0 becomes 1
    // here, and 7 becomes 2.
    void SetTipo(int v) { m_tipo = v < 1 ? 1 : v > 2 ? 2 : v; }
    int LarguraModulo() const { return m_largura; }
    void SetLarguraModulo(int v) { m_largura = v < 1 ? 1 : v > 16 ? 16 : v; }
    int ErrorLevel() const { return m_erro; }
    void SetErrorLevel(int v) { m_erro = v < 0 ? 0 : v > 3 ? 3 : v; }

  private:
    int m_tipo = 2;
    int m_largura = 4;
    int m_erro = 0;
};

struct TMcConfigLogo {
    bool IgnorarLogo = false;
    uint8_t KeyCode1 = 32;
    uint8_t KeyCode2 = 32;
    uint8_t FatorX = 1;
    uint8_t FatorY = 1;
};

struct TMcConfigGaveta {
    bool SinalInvertido = false;
    uint8_t TempoON = 50;
    uint8_t TempoOFF = 200;
};

struct TMcConfigModoPagina {
    int Largura = 0;
    int Altura = 0;
    int Esquerda = 0;
    int Topo = 0;
    TMcPosDirecao Direcao = TMcPosDirecao::dirEsquerdaParaDireita;
    uint8_t EspacoEntreLinhas = 0;
};

// Cheque layouts: kept by the component, never loaded or printed by this program.
class TMcPosCheques {
  public:
    explicit TMcPosCheques(QString arquivo = {}, QString recurso = {});
    void Limpar();
    const QString& Arquivo() const { return m_arquivo; }
    const QString& Recurso() const { return m_recurso; }
    // Fixed at zero whatever Arquivo() names, so a loop over the layouts makes no pass.
    int Count() const { return 0; }
    int LarguraPadrao() const { return m_largura; }
    int AlturaPadrao() const { return m_altura; }

  private:
    QString m_arquivo;
    QString m_recurso;
    int m_largura = 154;
    int m_altura = 93;
};
