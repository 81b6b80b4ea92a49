#pragma once
// The taxpayer register lookup of the state services: the ConsCad request and the retConsCad answer.
// Both are the NF-e layout's, whichever family asks (the CT-e reaches the same state services), so the
// request always carries the NF-e namespace. The answer is read from the tree its schema checked, each
// value where the layout puts it (dfe::xml::Unico, Valor); the reader returns false instead of raising.
#include "platform/core/DateTime.h"
#include "platform/dfeutil/McObjectList.h"

#include <QString>

inline constexpr const char* kConsCadNamespace = "http://www.portalfiscal.inf.br/nfe";

class TMcXmlNode;

class TConsCad {
  public:
    QString UF;
    QString IE;
    QString CNPJ;
    QString CPF;
    QString Versao;
    // Exactly one identification: IE, else CNPJ, else CPF (even empty).
    QString GerarXML() const;
};

class TInfCadCollectionItem {
  public:
    QString IE;
    QString CNPJ;
    QString CPF;
    QString UF;
    int cSit = 0;
    int indCredNFe = 0;
    int indCredCTe = 0;
    QString xNome;
    QString xFant;
    QString xRegApur;
    int CNAE = 0;
    TDateTime dIniAtiv = 0;
    TDateTime dUltSit = 0;
    TDateTime dBaixa = 0;
    QString IEUnica;
    QString IEAtual;
    QString xLgr;
    QString nro;
    QString xCpl;
    QString xBairro;
    int cMun = 0;
    QString xMun;
    QString CEP;
};
class TInfCadCollection : public TMcObjectList<TInfCadCollectionItem> {};

class TRetConsCad {
  public:
    QString versao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    QString UF;
    QString IE;
    QString CNPJ; // zero-filled to 14 when shorter
    QString CPF;  // zero-filled to 11 when shorter
    TDateTime dhCons = 0;
    int cUF = 0;
    TInfCadCollection InfCad;
    QString XmlRetorno;

    bool LerXml();
    // The same from the answer the service parsed once (RespostaLida).
    bool Ler(const TMcXmlNode& raiz);
};
