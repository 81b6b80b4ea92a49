#pragma once
// The answer to an MDF-e event (retEventoMDFe), a stored event with its answer (procEventoMDFe) or a
// stored request (eventoMDFe), read into the event objects. The caller sets XML, calls LerXml and reads.
#include "dfe/eventos/McDFeEventos.h"
#include "dfe/xml/mcnSignature.h"
#include "mdfe/services/eventos/McMDFeEventoClass.h"

#include <QString>

namespace mdfe {

class TRetInfEventoCollectionItem {
  public:
    TRetInfEvento RetInfEvento;
};
class TRetInfEventoCollection : public TListaEventoMDFe<TRetInfEventoCollectionItem> {};

class TRetEventoMDFe {
  public:
    QString versao;
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taProducao;
    int cStat = 0;
    QString xMotivo;
    TRetInfEventoCollection retEvento;
    TInfEvento InfEvento;
    TSignature signature;
    QString XMLprocEvento;
    QString XML;

    // Never raises: false for an empty or malformed text, or an environment code other than "1" or
    // "2"; what was read before the fault stays.
    bool LerXml();
    // The same reading of an element already parsed (an event a consultation lists).
    bool Ler(const TMcXmlNode& raiz);

  private:
    dfe::eventos::TLeitorEvento leitor();
};

// The MDF-e's names for the shared event skeleton (two-digit sequence in the Id).
const dfe::eventos::TFamiliaEvento& FamiliaEventoMDFe();
// Whose MDF-e events of a type are: the issuer's (cancellation, closing, driver inclusion, DF-e inclusion,
// the transport's payment and its change), or another party's (the authority's passages and the others).
dfe::eventos::TParteEvento ParteEventoMDFe(const QString& tpEvento);

} // namespace mdfe
