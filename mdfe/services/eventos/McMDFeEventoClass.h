#pragma once
// One MDF-e event in memory (infEvento with its detEvento) and the authority's answer to it. The
// request writer, the answer readers and the event printing fill and read these objects directly;
// nothing here validates a value.
#include "dfe/conversao/McDFeConversao.h"
#include "dfe/eventos/McDFeEventoEscrita.h"
#include "mdfe/model/McMDFeClasses.h"
#include "mdfe/model/conversao/pmdfeConversaoMDFe.h"
#include "platform/core/DateTime.h"
#include "platform/dfeutil/McObjectList.h"

#include <QString>

namespace mdfe {

template <typename T> class TListaEventoMDFe : public TMcObjectList<T> {
  public:
    T* Items(int indice) const { return this->GetItem(indice); }
};

class TInfDocCollectionItem {
  public:
    int cMunDescarga = 0;
    QString xMunDescarga;
    QString chNFe;
};
class TInfDocCollection : public TListaEventoMDFe<TInfDocCollectionItem> {};

class TInfViagens {
  public:
    int qtdViagens = 0;
    int nroViagem = 0;
};

class TDetEvento {
  public:
    QString descEvento;
    QString nProt;
    TDateTime dtEnc = 0;
    int cUF = 0;
    int cMun = 0;
    QString xJust;
    QString xNome;
    QString CPF;
    int cMunCarrega = 0;
    QString xMunCarrega;
    TInfDocCollection infDoc;
    TInfViagens infViagens;
    TinfPagCollection infPag; // the manifest's own payment group
    TIndicador indEncPorTerceiro = TIndicador::tiNao;
};

// Id, tpAmb, CNPJ, cOrgao, dhEvento, tpEvento, nSeqEvento and versaoEvento come from the shared part.
class TInfEvento : public dfe::eventos::TIdentificacaoEvento {
  public:
    QString chMDFe;
    TDetEvento detEvento;

    int ObterCOrgao() const;
    QString ObterDescEvento() const;
    QString ObterTipoEventoTexto() const;
};

// The answer's fields besides the key come from the shared part (CNPJDest is not in the MDF-e answers;
// it is kept when events are reloaded).
class TRetInfEvento : public dfe::eventos::TRespostaEvento {
  public:
    QString chMDFe;
    // Folder and name under which the event service saved the processed event; empty otherwise.
    QString NomeArquivo;
};

// Description of an event type as the MDF-e layouts name it; empty for the other types.
QString DescricaoEventoMDFe(TMcTipoEvento tipo);
// The detail group of an event type (evCancMDFe ...), or null for the types the program does not send.
const char* GrupoEventoMDFe(TMcTipoEvento tipo);

} // namespace mdfe
