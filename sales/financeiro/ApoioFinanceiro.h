#pragma once
// What the expense, withdrawal and cash records share: this terminal and user, money as the receipts and
// labels write it, the description cut of the VARCHAR(60) columns, and data text made safe for the
// receipt printer's tag language. The database steps use the register records' guarded step
// (registers/pessoas/ApoioPessoas.h).
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "registers/pessoas/ApoioPessoas.h"

#include <QString>

class TMemDataset;

namespace financeiro {

using banco::CopiarConsulta;
using banco::dm;
using banco::Preparar;

// Config.ini [CONFIGS] CAIXA, and the logged-in user (1 and 0 without settings).
int NCaixa();
int IdUsuario();
QString NomeUsuario();

// "1.234,56" (milhar) or "1234,56": two decimals.
QString Valor2(Currency v, bool milhar);
// Trimmed, then cut to n characters as a WIN1252 column counts them (a surrogate pair is one
// character and is never split).
QString AparaCortaCaracteres(const QString& texto, int n);
// Brazilian money text ("1.234,56", "10,5", "-3"): EConvertError-like Exception when it is no number.
Currency TextoParaValor(const QString& texto);
// Data shown on a receipt prints as written: no "<" of it opens a tag.
QString SemTags(const QString& texto);

// Moves to the row with that ID, or to the first; returns the row count.
int Posicionar(TMemDataset& dados, int id);

// The receipt's date and time lines: today and now by the program's clock.
QString DataAtual();
QString HoraAtual();
QString DataTexto(TDateTime d);
QString HoraTexto(TDateTime d);

} // namespace financeiro
