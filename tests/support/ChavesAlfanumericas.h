#pragma once
// Access keys of issuers with an alphanumeric CNPJ (12ABC34501DE35, the example published with the rule),
// worked out by hand with each character worth its ASCII code minus 48, beside all-digit keys whose digit
// the same rule must leave as it always was.
#include <QString>

namespace chaves {

inline const QString CnpjAlfa = QStringLiteral("12ABC34501DE35");
// The same CNPJ with its check digits mistyped: no CNPJ, and no CPF of its digits either.
inline const QString CnpjAlfaDigitoErrado = QStringLiteral("12ABC34501DE99");

// CNPJ and CPF texts as users type them (masked or bare, either case, blanks around), with what the
// compacting keeps of each: valid documents, a valid CNPJ with letters (which only some layouts take) and
// texts that are no valid CNPJ nor CPF, none of which may become a CPF of its digits.
struct TextoDocumento {
    const char* texto;
    const char* compacto;
    enum Tipo { Valido, ComLetras, Invalido } tipo;
};

inline constexpr TextoDocumento TextosDocumento[] = {
    {"12.ABC.345/01DE-35", "12ABC34501DE35", TextoDocumento::ComLetras},
    {" 12abc34501de35 ", "12ABC34501DE35", TextoDocumento::ComLetras},
    {"12.ABC.345/01DE-99", "12ABC34501DE99", TextoDocumento::Invalido}, // the typo of the 35
    {"12ABC34501DE36", "12ABC34501DE36", TextoDocumento::Invalido},
    {"12ABC34501DE3", "12ABC34501DE3", TextoDocumento::Invalido},
    {"12ABC3450", "12ABC3450", TextoDocumento::Invalido}, // as short as a CPF, still no CPF
    {"11.222.333/0001-81", "11222333000181", TextoDocumento::Valido},
    {"11222333000182", "11222333000182", TextoDocumento::Invalido},
    {"529.982.247-25", "52998224725", TextoDocumento::Valido},
    {"52998224726", "52998224726", TextoDocumento::Invalido},
};

struct Caso {
    const char* nome;
    int cUF;
    int ano, mes;
    const char* documento; // as typed, with punctuation
    int modelo, serie, numero, tpEmis, codigo;
    const char* chave; // the expected key
};

inline constexpr Caso Casos[] = {
    {"numerica_nfe", 35, 2025, 1, "11.222.333/0001-81", 55, 1, 123, 1, 87654321,
     "35250111222333000181550010000001231876543216"},
    {"alfa_cte", 35, 2026, 7, "12.ABC.345/01DE-35", 57, 1, 123, 1, 87654321,
     "35260712ABC34501DE35570010000001231876543218"},
    // Remainder below 2: the digit is 0.
    {"alfa_nfe_digito_zero", 35, 2026, 7, "12abc34501de35", 55, 1, 123, 1, 87654321,
     "35260712ABC34501DE35550010000001231876543210"},
    {"alfa_mdfe", 41, 2026, 3, "12ABC34501DE35", 58, 1, 45, 1, 87654321,
     "41260312ABC34501DE35580010000000451876543216"},
};

// The key of alfa_cte with its last digit wrong, and a key whose own digit is right but whose CNPJ
// (12ABC34501DE36) is not.
inline const QString DigitoErrado = QStringLiteral("35260712ABC34501DE35570010000001231876543217");
inline const QString CnpjErrado = QStringLiteral("35260712ABC34501DE36570010000001231876543210");
// Letters outside the CNPJ's first twelve characters (its check digits, the model) are no key.
inline const QString LetraNoDigitoDoCnpj = QStringLiteral("35260712ABC34501DE3A570010000001231876543218");
inline const QString LetraNoModelo = QStringLiteral("35260712ABC34501DE355A0010000001231876543218");

// A person's CPF whose key form ("000" and its eleven digits) is also a valid CNPJ, and a company whose
// root is that form's first eight digits: only the document itself tells which of them issued a key
// written with those digits.
inline const QString CpfComoCnpj = QStringLiteral("74129474600");
inline const QString CnpjDaRaizDoCpf = QStringLiteral("00074129000144");

} // namespace chaves
