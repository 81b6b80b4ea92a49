#pragma once
// Text-building XML generator of the older fiscal messages: appends element by element with typed
// formatting, size checks and a list of alerts; can also fill a flat-text layout beside the XML.
#include "dfe/xml/McXmlCampos.h"
#include "platform/dfeutil/McVariant.h"

#include <QString>
#include <QStringList>
#include <cstdint>

// Numbering fixed, shared by the generator and the text reader.
enum class TTipoCampoGerador : uint8_t {
    tcgTexto = 0,
    tcgInteiro = 1,
    tcgInteiro64 = 2,
    tcgData = 3,
    tcgDataHora = 4,
    tcgDigitos = 5,
    tcgDecimal1 = 6,
    tcgDecimal2 = 7,
    tcgDecimal3 = 8,
    tcgDecimal4 = 9,
    tcgDecimal5 = 10,
    tcgDecimal6 = 11,
    tcgDecimal7 = 12,
    tcgDecimal8 = 13,
    tcgDecimal10 = 14,
    tcgHora = 15,
    tcgDataCompacta = 16,
    tcgHoraCompacta = 17,
    tcgDataDMA = 18,
    tcgDataHoraCompacta = 19,
    tcgReservado20 = 20,
    tcgTextoBruto = 21,
    tcgTextoNumerico = 22,
    tcgReservado23 = 23,
    tcgLogico = 24,
    tcgDataCompactaDMA = 25,
};

// The form a kind is written in (7, 20, 23 and 25 write nothing).
TCampoXml CampoDe(TTipoCampoGerador tipo);
// Places of the decimal kinds (7 places for code 12, which is read though never written); 0 for the others.
int CasasDecimaisGerador(TTipoCampoGerador tipo);

class TGeradorOpcoes {
  public:
    QChar DecimalChar = u'.';
    bool SomenteValidar = false;
    bool IdentarXML = false;
    bool RetirarEspacos = true;
    bool RetirarAcentos = true;
    int TamanhoIdentacao = 3;
    bool SuprimirDecimais = false;
    bool TagVaziaNoFormatoResumido = true;
    QString FormatoAlerta = QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
    QString QuebraLinha;

  private:
    friend class TGerador;
    int NivelIdentacao = 0;
};

class TGerador {
  public:
    QString ArquivoFormatoXML;
    QString ArquivoFormatoTXT;
    QStringList LayoutArquivoTXT;
    QStringList ListaDeAlertas;
    QString IDNivel;
    TGeradorOpcoes Opcoes;
    QString Prefixo;

    // An opening tag with its attributes, or "/" + name for the closing tag.
    void EscreverGrupo(const QString& tag, const QString& id, bool identar = true);
    // Occurrence: -1 skip, 0 optional, 1 required.
    void EscreverCampo(TTipoCampoGerador tipo, const QString& id, const QString& tag, int minimo, int maximo,
                       int ocorrencia, const TMcVariant& valor, const QString& descricao = {},
                       bool parseTexto = true, const QString& atributo = {});
    void RegistrarAlerta(const QString& id, const QString& tag, const QString& mensagem,
                         const QString& descricao = {});
    void AcrescentarTexto(const QString& texto) { ArquivoFormatoXML += texto; }

    // "|"-separated tag beginnings: groups that keep no level, and groups that step the indentation back.
    void SetGruposSemNivel(const QString& lista) { m_gruposSemNivel = lista; }
    void SetGruposQueVoltamNivel(const QString& lista) { m_gruposQueVoltamNivel = lista; }
    const QString& TagNivel() const { return m_tagNivel; }

  private:
    bool casaLista(const QString& tag, const QString& lista) const;
    void escreverTxt(const QString& tag, const QString& valor);
    QString identacao() const;

    QString m_tagNivel;
    QString m_gruposSemNivel;
    QString m_gruposQueVoltamNivel;
};
