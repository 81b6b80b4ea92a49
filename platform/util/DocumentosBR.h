#pragma once
// CPF, CNPJ (numeric and alphanumeric) and state registration (IE) checks, following the published rules
// of the Receita Federal and of each state's tax office; the CEP's kept form.
#include <QString>
#include <QStringView>

namespace util {

// Keeps letters and digits, upper-cased; punctuation and blanks go.
QString CompactarDocumento(QStringView texto);

// A CNPJ or CPF as the layouts, keys and file names take it: the mask and blanks go, never a letter
// (upper-cased). A mistyped alphanumeric CNPJ stays a wrong CNPJ to be refused, never its digits alone.
QString CNPJouCPFCompacto(QStringView texto);
// The two choices, by length, of the element a CNPJ or CPF is written in; every writer goes through one:
// - a writer that completes the number with zeros (the document writers' AddNodeCNPJCPF, the
//   distribution request): DocumentoDeCPF, a CPF of 1 to 11 digits (zero-filled to 11), otherwise a
//   CNPJ (zero-filled to 14);
// - a writer that writes the number as it stands (event authors, the MDF-e requests, the toll payer):
//   DocumentoEscritoComoCNPJ / ElementoCNPJouCPF, exactly 14 characters (letters kept) a CNPJ, any other
//   length a CPF (and its check tells the user it is not one).
// Whether a compacted document is written as a CPF: digits only, no more than a CPF's eleven (a CPF
// that lost its leading zeros, and the empty text, included). A document with a letter is a CNPJ at
// any length.
bool DocumentoDeCPF(QStringView documento);
// Whether a compacted document written as it stands is a CNPJ: exactly 14 characters.
bool DocumentoEscritoComoCNPJ(QStringView documento);
// "CNPJ" or "CPF": the element of a compacted document written as it stands.
const char* ElementoCNPJouCPF(QStringView documento);
// "CPF" or "CNPJ": what a document as typed (masked or bare) is, by the rule above, for its label.
QString NomeDoDocumento(QStringView texto);

// True when a document's issuer and a certificate's holder are one person: the same CPF, or CNPJs of the
// same company (their first eight characters, letters kept). False when either is neither.
bool MesmoTitular(QStringView documento, QStringView titular);

// CPF: 11 digits with two modulo-11 check digits; eleven equal digits are refused.
bool ValidarCPF(QStringView texto);
// CNPJ: 12 characters 0-9/A-Z (digits only unless alfanumerico) and two numeric check digits, each
// character worth its ASCII code minus 48; fourteen equal characters are refused.
bool ValidarCNPJ(QStringView texto, bool alfanumerico = true);
// Check digits for the first 12 characters of a CNPJ ("" when they are not valid characters).
QString DigitosCNPJ(QStringView base12);
QString DigitosCPF(QStringView base9);

// State registration of the state (two-letter abbreviation, upper case). Returns an empty text when valid,
// otherwise the reason in Portuguese. The text may hold punctuation; São Paulo's rural producer form
// starts with "P".
QString ErroIE(QStringView ie, QStringView uf);
inline bool ValidarIE(QStringView ie, QStringView uf) {
    return ErroIE(ie, uf).isEmpty();
}

// A CEP as it is kept: eight digits of text, with the leading zeros a number lost ("1001000" and
// "01001-000" give "01001000"); no digit, or only zeros, give an empty text.
QString CEPTexto(QStringView cep);

// The 27 abbreviations of the states and the Federal District.
bool SiglaUFValida(QStringView uf);

} // namespace util
