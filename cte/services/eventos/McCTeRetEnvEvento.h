#pragma once
// The answer to a CT-e event (retEventoCTe), a stored event with its answer (procEventoCTe) or a stored
// request alone (eventoCTe), read into the event objects. The caller sets XML, calls LerXml and reads.
#include "cte/services/eventos/McCTeEventoClass.h"
#include "dfe/eventos/McDFeEventoEscrita.h"
#include "dfe/eventos/McDFeEventos.h"
#include "dfe/xml/mcnSignature.h"

#include <QString>

namespace cte {

class TRetInfEventoCollectionItem {
  public:
    TRetInfEvento RetInfEvento;
};
class TRetInfEventoCollection : public TListaEventoCTe<TRetInfEventoCollectionItem> {};

class TRetEventoCTe {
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

    // Never raises: an empty or malformed text gives false, keeping what was read before the fault.
    // Reading again adds answers and list items to those already held.
    bool LerXml();
    // The same reading of an element already parsed (an event a consultation lists).
    bool Ler(const TMcXmlNode& raiz);

  private:
    dfe::eventos::TLeitorEvento leitor();
};

// The CT-e's names for the shared event skeleton; the sequence has three digits in the Id from
// layout 4.00 on, two before.
dfe::eventos::TFamiliaEvento FamiliaEventoCTe(TVersaoCTe versao = TVersaoCTe::ve400);
// Whose CT-e (and CT-e OS) events of a type are: the issuer's (cancellation, correction letter, EPEC,
// multimodal, GTV, delivery proof and failed delivery, with their cancellations), or another party's
// (the taker's disagreement, the authority's).
dfe::eventos::TParteEvento ParteEventoCTe(const QString& tpEvento);

} // namespace cte
