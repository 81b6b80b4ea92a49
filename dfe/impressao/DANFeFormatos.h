#pragma once
// Document formats printed on the DANFE, the NFC-e receipts, the DACTE, the DAMDFE and their reports:
// CNPJ, CPF, CEP, telephone and state registration.
#include <QString>

namespace danfe {

// Every print shows a CNPJ or CPF through this one: 14 characters as 00.000.000/0000-00, 11 as
// 000.000.000-00; anything else as it came. The letters of an alphanumeric CNPJ stay (12AB3C45/0001-99
// is a CNPJ, never a CPF of its digits), so pass the document as stored, not its digits.
QString FormatarCNPJouCPF(const QString& documento);
// True when the document is a CNPJ (more than 11 letters and digits, the alphanumeric form included):
// the label a print puts before it.
bool EhCNPJ(const QString& documento);
QString FormatarCPF(const QString& documento);
QString FormatarCNPJ(const QString& documento);
// Eight digits with leading zeros, as 00000-000.
// "99999-999" from the CEP's eight digits of text; empty stays empty.
QString FormatarCEP(const QString& cep);
// By the count of digits: 0000-0000, 00000-0000, (00)0000-0000, (00)00000-0000 (0000-000-0000 for a
// number beginning with 0), +00(00)0000-0000, +00(00)00000-0000; other lengths as they came.
QString FormatarFone(const QString& fone);
// The state registration in its state's mask where one is known, else its digits.
QString FormatarIE(const QString& ie, const QString& uf);

} // namespace danfe
