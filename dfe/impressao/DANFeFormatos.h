#pragma once
// Document formats printed on the DANFE and the NFC-e receipts: CNPJ, CPF, CEP, telephone and state
// registration, from their digits.
#include <QString>

namespace danfe {

// 14 digits as 00.000.000/0000-00, 11 as 000.000.000-00; anything else as it came.
QString FormatarCNPJouCPF(const QString& documento);
QString FormatarCPF(const QString& documento);
QString FormatarCNPJ(const QString& documento);
// Eight digits with leading zeros, as 00000-000.
// "99999-999" from the CEP's eight digits of text; empty stays empty.
QString FormatarCEP(const QString& cep);
// (00)0000-0000 or (00)00000-0000 by the count of digits; other lengths as they came.
QString FormatarFone(const QString& fone);
// The state registration in its state's mask where one is known, else its digits.
QString FormatarIE(const QString& ie, const QString& uf);

} // namespace danfe
