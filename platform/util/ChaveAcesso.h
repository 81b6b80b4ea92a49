#pragma once
// The 44-character access key of the electronic fiscal documents: one check-digit routine for the program's
// key object and for the fiscal stacks. Since the alphanumeric CNPJ, the issuer's CNPJ in positions 7-20
// may hold letters A-Z in its first twelve characters; every character then counts as its ASCII code
// minus 48, which leaves all-digit keys as they always were.
#include <QString>
#include <QStringView>

namespace util {

// Positions (0-based offset, length) of the key's parts.
struct CampoChave {
    int inicio;
    int tamanho;
};
namespace chave {
inline constexpr CampoChave UF{0, 2};
inline constexpr CampoChave AnoMes{2, 4};
inline constexpr CampoChave Documento{6, 14};
inline constexpr CampoChave Modelo{20, 2};
inline constexpr CampoChave Serie{22, 3};
inline constexpr CampoChave Numero{25, 9};
inline constexpr CampoChave TipoEmissao{34, 1};
inline constexpr CampoChave Codigo{35, 8};
inline constexpr CampoChave Digito{43, 1};
inline constexpr int TamanhoCorpo = 43;
inline constexpr int Tamanho = 44;
} // namespace chave

// True when the character may stand at that 0-based position of a key: a digit anywhere, an upper-case
// letter A-Z only in the first twelve characters of the CNPJ (positions 7-18).
bool CaractereChaveValido(qsizetype posicao, QChar c);
// True when every character of the text (a body or a whole key, not longer than 44) may stand where it is.
bool CaracteresChaveValidos(QStringView texto);
// Modulo-11 digit of a 43-character body (weights 2 to 9 from the right, so 4, 3, 2, 9 ... from the left;
// each character worth its ASCII code minus 48; 0 when the remainder is below 2). -1 when the body is not
// 43 characters that may stand in a key.
int DigitoChaveAcesso(QStringView corpo);
// True when the text is a 44-character key whose last digit is the check digit of the first 43.
bool DigitoChaveAcessoConfere(QStringView chave);
// A part of a key (no checks; empty when the key is too short).
QString ParteChave(QStringView chave, CampoChave campo);
// True when two keys (as TextoChave reads them) number the same document: the same issuer, model, series
// and number (the date, emission type and code may differ between the keys one number was given).
bool MesmaNumeracao(QStringView chaveA, QStringView chaveB);
// The key a text holds only as the layout writes a key element (chNFe, chCTe, chMDFe ...): exactly 44
// characters, upper case, letters only where a CNPJ may hold them. Any other text (a prefix, blanks
// around it, lower case, another length, a 43-character body, a letter out of place) holds no key:
// empty. What an answer's key element holds is compared as it stands, since the stored document keeps it
// so. A text that already is a key comes back as it is, without being rebuilt (the QString form shares
// it). A key a user typed ("3525 0111 ...", lower case) is read as TextoChave(TextoId(typed)).
QString TextoChave(QStringView texto);
QString TextoChave(const QString& texto);
// The key a document's Id names: its family's prefix ("NFe", "CTe", "MDFe") followed by the key as
// TextoChave reads it, or that key alone (the form the program keeps a document's key in). The one way to
// take the key from an Id, and only from an Id: a prefix before a key element's text is no key.
QString ChaveDoId(QStringView id);
// True when both texts hold the same 44-character key as TextoChave reads them (letters kept): the one
// comparison of keys wherever an answer, an event or a file is matched with a document (an Id is read
// with ChaveDoId first). A text that holds no key matches none, not even itself.
bool MesmaChave(QStringView a, QStringView b);
// An Id or a typed key as it names files and as a window compacts what a user typed ("NFe3525...",
// "ID110111...", "3525 0111..."): its letters and digits upper-cased, without the leading letters of the
// prefix. Never a comparison: that is MesmaChave's.
QString TextoId(QStringView id);
// The issuer's document as it goes into positions 7-20 of a key: CNPJouCPFCompacto (a valid alphanumeric
// CNPJ with its letters, otherwise the digits), left-padded with zeros to 14.
QString DocumentoChave(QStringView documento);

} // namespace util
