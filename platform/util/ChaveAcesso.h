#pragma once
// The 44-digit access key of the electronic fiscal documents: one check-digit routine for the program's
// key object and for the fiscal stacks.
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

// Modulo-11 digit of a 43-digit body (weights 2 to 9 from the right, so 4, 3, 2, 9 ... from the left;
// 0 when the remainder is below 2). -1 when the body is not exactly 43 digits.
int DigitoChaveAcesso(QStringView corpo);
// True when the text is exactly 44 digits and its last digit is the check digit of the first 43.
bool DigitoChaveAcessoConfere(QStringView chave);
// A part of a key (no checks; empty when the key is too short).
QString ParteChave(QStringView chave, CampoChave campo);

} // namespace util
