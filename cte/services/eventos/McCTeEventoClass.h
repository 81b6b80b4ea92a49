#pragma once
// One CT-e event in memory: its identification (infEvento), the data of every event type in one
// detail class (detEvento), and the authority's answer to it. The request writer, the readers of the
// answers and the event printing fill and read these objects directly; nothing here validates a value.
#include "cte/model/conversao/pcteConversaoCTe.h"
#include "dfe/conversao/McDFeConversao.h"
#include "dfe/eventos/McDFeEventoEscrita.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/dfeutil/McObjectList.h"

#include <QString>

namespace cte {

template <typename T> class TListaEventoCTe : public TMcObjectList<T> {
  public:
    T* Items(int indice) const { return this->GetItem(indice); }
};

class TInfCorrecaoCollectionItem {
  public:
    QString grupoAlterado;
    QString campoAlterado;
    QString valorAlterado;
    int nroItemAlterado = 0;
};
class TInfCorrecaoCollection : public TListaEventoCTe<TInfCorrecaoCollectionItem> {};

// A party of a GTV, or the issuer of an event the authority registers.
class TInfRemDest {
  public:
    QString CNPJCPF;
    QString IE;
    QString UF;
    QString xNome;
};

class TInfEspecieCollectionItem {
  public:
    TEspecie tpEspecie = TEspecie::teNumerario;
    Currency vEspecie;
};
class TInfEspecieCollection : public TListaEventoCTe<TInfEspecieCollectionItem> {};

class TInfGTVCollectionItem {
  public:
    QString nDoc;
    QString id;
    QString serie;
    QString subserie;
    TDateTime dEmi = 0;
    int nDV = 0;
    Currency qCarga;
    TInfEspecieCollection infEspecie;
    TInfRemDest rem;
    TInfRemDest dest;
    QString placa;
    QString UF;
    QString RNTRC;
};
class TInfGTVCollection : public TListaEventoCTe<TInfGTVCollectionItem> {};

class TInfEntregaCollectionItem {
  public:
    QString chNFe;
};
class TInfEntregaCollection : public TListaEventoCTe<TInfEntregaCollectionItem> {};

// The MDF-e that carries the CT-e, in events the authority registers (not the MDF-e document model).
class TMDFe {
  public:
    QString chMDFe;
    TModal modal = TModal::mdRodoviario;
    TDateTime dhEmi = 0;
    QString nProt;
    TDateTime dhRecbto = 0;
};

// The conditions of use of the correction letter, fixed by the layout.
extern const QString kCondUsoCCeCTe;

class TDetEvento {
  public:
    QString descEvento;
    QString nProt;
    QString xJust;
    QString xObs;
    Currency vICMS;
    Currency vICMSST;
    Currency vTPrest;
    Currency vCarga;
    TpcteTomador toma = TpcteTomador::tmRemetente;
    QString UF; // also the state whose offset the group's date-times carry
    QString CNPJCPF;
    QString IE;
    TModal modal = TModal::mdRodoviario;
    QString UFIni;
    QString UFFim;
    TDateTime dhEmi = 0;
    QString xRegistro;
    QString nDoc;
    TInfCorrecaoCollection infCorrecao;
    TInfGTVCollection infGTV;
    TDateTime dhEntrega = 0;
    QString xNome;
    double latitude = 0;
    double longitude = 0;
    QString hashEntrega;
    TDateTime dhHashEntrega = 0;
    TInfEntregaCollection infEntrega;
    QString nProtCE;
    TDateTime dhTentativaEntrega = 0;
    int nTentativa = 0;
    TtpMotivo tpMotivo = TtpMotivo::tmNaoEncontrado;
    QString xJustMotivo;
    QString hashTentativaEntrega;
    TDateTime dhHashTentativaEntrega = 0;
    QString nProtIE;
    TMDFe MDFe;
    TInfRemDest Emit; // "emit" is a Qt keyword
    // Passage registration, only read.
    int cUFTransito = 0;
    int cUnidFiscal = 0;
    QString xUnidFiscal;
    TDateTime dhPass = 0;
    QString CPFFunc;
    QString xFunc;
    QString tpTransm;
    QString tpSentido;
    QString placa;
    QString chMDFe;
    QString SegCodBarras;

    const QString& xCondUso() const { return m_xCondUso; }
    // Whatever is given, the layout's fixed text is stored.
    void SetxCondUso(const QString& valor);

  private:
    QString m_xCondUso;
};

// Id, tpAmb, CNPJ, cOrgao, dhEvento, tpEvento, nSeqEvento and versaoEvento come from the shared part.
class TInfEvento : public dfe::eventos::TIdentificacaoEvento {
  public:
    QString chCTe;
    TDetEvento detEvento;

    // cOrgao, else the state code at the head of the key (0 when that is no number).
    int ObterCOrgao() const;
    QString ObterDescEvento() const;
    // Six-digit code of tpEvento.
    QString ObterTipoEventoTexto() const;
};

// The answer's fields besides the key come from the shared part.
class TRetInfEvento : public dfe::eventos::TRespostaEvento {
  public:
    QString chCTe;
    // Folder and name under which the event service saved the processed event; empty otherwise.
    QString NomeArquivo;
};

// Description of an event type as the CT-e layouts name it; empty for the other types.
QString DescricaoEventoCTe(TMcTipoEvento tipo);
// The detail group of an event type (evCancCTe ...), or null. The program writes eleven kinds; the
// readers also know the groups of the events the authority registers (`escrito` false).
const char* GrupoEventoCTe(TMcTipoEvento tipo, bool escrito);

} // namespace cte
