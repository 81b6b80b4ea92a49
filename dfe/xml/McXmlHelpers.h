#pragma once
// Field kinds of the fiscal XML layouts and the free helpers the writers and readers share.
#include "dfe/xml/McXmlCampos.h"
#include "dfe/xml/McXmlDocument.h"
#include "platform/dfeutil/McVariant.h"

#include <cstdint>

class TSignature;

// Numbering fixed: the layouts' tables name the kinds by these codes.
enum class TTipoCampoXml : uint8_t {
    tcxTexto = 0,
    tcxInteiro = 1,
    tcxInteiro64 = 2,
    tcxData = 3,
    tcxDataHora = 4,
    tcxDigitos = 5,
    tcxDecimal1 = 6,
    tcxDecimal2 = 7,
    tcxDecimal3 = 8,
    tcxDecimal4 = 9,
    tcxDecimal5 = 10,
    tcxDecimal6 = 11,
    tcxDecimal7 = 12,
    tcxDecimal8 = 13,
    tcxDecimal10 = 14,
    tcxHora = 15,
    tcxDataCompacta = 16,
    tcxHoraCompacta = 17,
    tcxDataDMA = 18,
    tcxDataAlternativa = 19,
    tcxLogico = 20,
    tcxTextoOriginal = 21,
    tcxTextoNumerico = 22,
    tcxDataMDA = 23,
    tcxLogicoAlternativo = 24,
    tcxDataCompactaDMA = 25,
};

// The form a kind is written and read in. Codes 6, 19 and 23 to 25 are written as an empty element;
// 6 reads as a decimal, 19 as a date, 23 month first, 24 as a boolean, 25 as DDMMYYYY.
TCampoXml CampoDe(TTipoCampoXml tipo);
// Places of the decimal kinds (codes 7 to 14); 0 for any other kind.
int CasasDecimais(TTipoCampoXml tipo);

// Accents removed, runs of blanks collapsed, line breaks replaced (in that order), then trimmed.
QString FiltrarConteudoCampo(bool retirarEspacos, const QString& texto, bool retirarAcentos,
                             bool substituirQuebrasLinha, const QString& quebraDeLinha);
// "True" when the text in lower case is "true", else "False".
QString NormalizarBooleano(const QString& texto);
QString ObterValorAtributo(const TMcXmlAttribute* atributo);
// The node's trimmed content converted by kind; a missing node reads as the empty text.
TMcVariant LerConteudoNo(const TMcXmlNode* no, TTipoCampoXml tipo);
// The text of the child "CNPJ", or of "CPF" when that one is blank or missing.
QString LerCNPJouCPFNo(const TMcXmlNode* no);
void LerAssinaturaNo(const TMcXmlNode* no, TSignature& assinatura);
