#pragma once
// One MDF-e event in memory (infEvento with its detEvento) and the authority's answer to it. The
// request writer, the answer readers and the event printing fill and read these objects directly;
// nothing here validates a value.
#include "dfe/conversao/McDFeConversao.h"
#include "dfe/eventos/McDFeEventoEscrita.h"
#include "mdfe/model/conversao/pmdfeConversaoMDFe.h"
#include "platform/core/DateTime.h"
#include "platform/dfeutil/McObjectList.h"

#include <QString>

namespace mdfe {

template <typename T> class TListaEventoMDFe : public TMcObjectList<T> {
  public:
    T* Items(int indice) const { return this->GetItem(indice); }
};

// The payment of the transport operation as the payment events carry it. It has the shape of the
// document model's payment group; the events keep their own copy so that they need no document model.
namespace eventos {

class TCompCollectionItem {
  public:
    TComp tpComp = TComp::tcValePedagio;
    double vComp = 0;
    QString xComp;
};
class TCompCollection : public TListaEventoMDFe<TCompCollectionItem> {};

class TInfPrazoCollectionItem {
  public:
    int nParcela = 0;
    TDateTime dVenc = 0;
    double vParcela = 0;
};
class TInfPrazoCollection : public TListaEventoMDFe<TInfPrazoCollectionItem> {};

class TinfBanc {
  public:
    QString codBanco;
    QString codAgencia;
    QString CNPJIPEF;
    QString PIX;
};

class TinfPagCollectionItem {
  public:
    QString xNome;
    QString CNPJCPF;
    QString idEstrangeiro;
    TCompCollection Comp;
    double vContrato = 0;
    TIndicador indAltoDesemp = TIndicador::tiSim;
    TIndPag indPag = TIndPag::ipVista;
    double vAdiant = 0;
    TIndicador indAntecipaAdiant = TIndicador::tiNao;
    TInfPrazoCollection infPrazo;
    TtpAntecip tpAntecip = TtpAntecip::taNenhum;
    TinfBanc infBanc;
};
class TinfPagCollection : public TListaEventoMDFe<TinfPagCollectionItem> {};

} // namespace eventos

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
    eventos::TinfPagCollection infPag;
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
};

// Description of an event type as the MDF-e layouts name it; empty for the other types.
QString DescricaoEventoMDFe(TMcTipoEvento tipo);
// The detail group of an event type (evCancMDFe ...), or null for the types the program does not send.
const char* GrupoEventoMDFe(TMcTipoEvento tipo);

} // namespace mdfe
