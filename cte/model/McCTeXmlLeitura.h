#pragma once
// Inside the CT-e reader: the typed reads of one child element and the group readers that the frame
// (McCTeXmlReader.cpp) and the content (McCTeXmlReaderConteudo.cpp) share. Children are found by local
// name unless the name says exato (then the element must carry no prefix). A missing element reads as
// empty, 0 or no date; integers and decimals never raise, an impossible time raises.
#include "cte/model/McCTeClasses.h"
#include "dfe/xml/McXmlDocument.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QString>

namespace cte::leitura {

using N = const TMcXmlNode*;

N filho(N no, const char* nome);
N filhoExato(N no, const char* nome);
TMcXmlNodeArray filhos(N no, const char* nome);
TMcXmlNodeArray filhosExatos(N no, const char* nome);
QString texto(N no, const char* nome);
QString textoExato(N no, const char* nome);
int inteiro(N no, const char* nome);
double decimal(N no, const char* nome);
double decimalExato(N no, const char* nome);
Currency moeda(N no, const char* nome);
TDateTime data(N no, const char* nome);
TDateTime dataHora(N no, const char* nome);
TDateTime hora(N no, const char* nome);
// CNPJ, or CPF when that one is blank (both by full name).
QString cnpjCpf(N no);

// A code through the matching routine, its ok flag left aside: a foreign code is the first value.
template <typename E> E codigo(E (*conversor)(bool&, const QString&), const QString& texto) {
    bool ok = false;
    return conversor(ok, texto);
}

// infCTeNorm of the CT-e and CT-e OS.
void LerInfCTeNorm(N no, TInfCTeNorm& norm);
// The groups proper to the simplified CT-e and to the GTV-e, under infCte.
void LerGruposSimplificado(N infCte, TCTe& cte);
void LerGruposGTVe(N infCte, TCTe& cte);
// The issuer's address, and the GTV-e places of origin and destination.
void LerEnderEmit(N no, TEnderEmit& ender);
// Shared by both: cargo, billing and substitution.
void LerInfCarga(N no, TInfCarga& carga);
void LerCobr(N no, TCobr& cobr);
void LerInfCteSub(N no, TInfCteSub& sub);

} // namespace cte::leitura
