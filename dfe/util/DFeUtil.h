#pragma once
// Plain functions shared by the fiscal stacks: the access key, the numeric code, the layout validations,
// the municipality lookup, the CSRT hash and small XML text helpers.
#include <QDate>
#include <QString>

// Key of 44 digits. codigo: -1 counts as 0, 0 draws one, below -1 becomes 0. With nSite other than -1,
// positions 36-43 hold the site digit and a 7-digit code. The inputs are not validated.
QString MontarChaveAcesso(int cUF, const QString& documento, int serie, const QDate& dataEmissao, int numero,
                          int tpEmis, int codigo, int modelo, int nSite = -1);
// Random code of `digitos` digits from a cryptographic source, different from the document number and from
// the forbidden codes.
int GerarCodigoNumerico(int numeroDocumento, int digitos = 8);
bool CodigoNumericoValido(int codigo, int numeroDocumento, int digitos = 8);
// Check digit of a 43-character body as the layout writes it; false for any other text.
bool ConferirDVChaveAcesso(const QString& chave43, int& digito);
bool ValidarChaveAcesso(const QString& chave);
QString FormatarChaveAcesso(const QString& chave);
// The key a document writes from a stored text: a key typed with blanks, dots or lower case, compacted as
// util::TextoChave(util::TextoId(...)) reads it; any other text compacted the same way (its letters and
// digits, upper case, without a leading prefix), for the checks and the schema to name it. Never its
// digits alone: a key's CNPJ may hold letters.
QString ChaveEscrita(const QString& chave);
QString FormatarNumeroNota(qint64 numero);

QString ExtrairModeloChave(const QString& chave);
int ExtrairUFChave(const QString& chave);
int ExtrairSerieChave(const QString& chave);
int ExtrairTipoEmissaoChave(const QString& chave);
QString ExtrairCodigoNumericoChave(const QString& chave);
int ExtrairDigitoChave(const QString& chave);
QString ExtrairCNPJouCPFChave(const QString& chave);

bool ValidarCodigoUF(int codigo);
bool ValidarSiglaUF(const QString& sigla);
bool ValidarCodigoMunicipio(int codigo);
// 0 valid, 1 not in the country list, -1 wrong check digit.
int ValidarCodigoPais(int codigo);
bool ValidarItemListaServico(int item);
bool ValidarAAMM(const QString& aamm);
bool ValidarModeloNFRef(int modelo, double versaoLayout);
bool ValidarNumeroRE(const QString& numero);
bool ValidarNumeroDrawback(const QString& numero);
bool ValidarNumeroRECOPI(const QString& numero);
bool ValidarNVE(const QString& nve);
bool ValidarInscricaoSUFRAMA(const QString& inscricao);

bool CNPJEhValido(const QString& cnpj);
bool CPFEhValido(const QString& cpf);
bool CNPJouCPFEhValido(const QString& documento);
bool IEEhValida(const QString& ie, const QString& uf);

QString CompletarCodigoComZeros(bool completar, const QString& codigo);

// Municipality lookup over the cache file "McIBGE.txt" of the folder (the program's folder when empty);
// lines "code;name;state code;state abbreviation", the first line a header.
QString BuscarNomeMunicipio(int codigo, const QString& pasta, QString& uf);
int BuscarCodigoMunicipio(const QString& nome, const QString& uf, const QString& pasta);

// Municipality of an address as the layouts write it: abroad (a country other than 1058, or no country
// with the town 9999999 or the state "EX") it is 9999999, "EXTERIOR", "EX"; with `normatizar` a missing
// code is looked up by name, or else a missing name by code (which may correct the state too), in the
// table of `pasta`.
struct TMunicipioEndereco {
    int cMun = 0;
    QString xMun;
    QString UF;
};
TMunicipioEndereco NormalizarMunicipioEndereco(int cMun, const QString& xMun, const QString& UF, int cPais,
                                               bool normatizar, const QString& pasta);

// Base64 of the SHA-1 of the CSRT followed by the key.
QString CalcularHashCSRT(const QString& csrt, const QString& chave);
QString ExtrairElementoComNameSpace(const QString& xml, const QString& tag, const QString& nameSpace);
bool XmlEstaAssinado(const QString& xml);
