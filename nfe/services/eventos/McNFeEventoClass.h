#pragma once
// One NF-e event in memory (the infEvento group with its detEvento) and the authority's answer to one
// event. The request writer, the return reader, the sending service and the NF-e engine fill and read
// these objects directly.
#include "dfe/eventos/McDFeEventos.h"
#include "nfe/model/McNFeClasses.h"
#include "nfe/model/McNFeItens.h"
#include "nfe/model/conversao/mcnConversaoNFe.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/dfeutil/McObjectList.h"

#include <QString>

namespace nfe {

// Where a list's item needs nothing more than the list class itself.
template <typename T> class TListaEvento : public TMcObjectList<T> {
  public:
    T* Items(int indice) const { return this->GetItem(indice); }
};

class TDestinatario {
  public:
    QString UF;
    QString CNPJCPF;
    QString idEstrangeiro;
    QString IE;
};

class TitemPedidoCollectionItem {
  public:
    Currency qtdeItem;
    int numItem = 0;
};
class TitemPedidoCollection : public TListaEvento<TitemPedidoCollectionItem> {};

class TdetPagCollectionItem {
  public:
    TpcnIndicadorPagamento indPag = TpcnIndicadorPagamento::ipVista;
    TpcnTPag tPag = TpcnTPag{};
    QString xPag;
    Currency vPag;
    TDateTime dPag = 0;
    QString CNPJPag;
    QString UFPag;
    QString CNPJIF;
    TpcnTBand tBand = TpcnTBand{};
    QString cAut;
    QString CNPJReceb;
    QString UFReceb;
};
class TdetPagCollection : public TListaEvento<TdetPagCollectionItem> {};

class TgIBSgCBS {
  public:
    TcCredPres cCredPres = TcCredPres::cpNenhum;
    double pCredPres = 0;
    double vCredPres = 0;
};

class TgCredPresCollectionItem {
  public:
    int nItem = 0;
    double vBC = 0;
    TgIBSgCBS gIBS;
    TgIBSgCBS gCBS;
};
class TgCredPresCollection : public TListaEvento<TgCredPresCollectionItem> {};

class TgControleEstoque {
  public:
    double qConsumo = 0;
    QString uConsumo;
};
class TgConsumoCollectionItem {
  public:
    int nItem = 0;
    double vIBS = 0;
    double vCBS = 0;
    TgControleEstoque gControleEstoque;
    TDFeReferenciado DFeReferenciado;
};
class TgConsumoCollection : public TListaEvento<TgConsumoCollectionItem> {};

class TgControleEstoqueZFM {
  public:
    double qtde = 0;
    QString unidade;
};
class TgConsumoZFMCollectionItem {
  public:
    int nItem = 0;
    double vIBS = 0;
    double vCBS = 0;
    TgControleEstoqueZFM gControleEstoque;
};
class TgConsumoZFMCollection : public TListaEvento<TgConsumoZFMCollectionItem> {};

class TgControleEstoquePerecimento {
  public:
    double qPerecimento = 0;
    QString uPerecimento;
};
class TgPerecimentoCollectionItem {
  public:
    int nItem = 0;
    double vIBS = 0;
    double vCBS = 0;
    TgControleEstoquePerecimento gControleEstoque;
};
class TgPerecimentoCollection : public TListaEvento<TgPerecimentoCollectionItem> {};

class TgControleEstoquePerecimentoForn {
  public:
    double qPerecimento = 0;
    QString uPerecimento;
    double vCBS = 0;
    double vIBS = 0;
};
class TgPerecimentoFornCollectionItem {
  public:
    int nItem = 0;
    double vIBS = 0;
    double vCBS = 0;
    TgControleEstoquePerecimentoForn gControleEstoque;
};
class TgPerecimentoFornCollection : public TListaEvento<TgPerecimentoFornCollectionItem> {};

class TgControleEstoqueImobilizacao {
  public:
    double qImobilizado = 0;
    QString uImobilizado;
};
class TgImobilizacaoCollectionItem {
  public:
    int nItem = 0;
    double vIBS = 0;
    double vCBS = 0;
    TgControleEstoqueImobilizacao gControleEstoque;
};
class TgImobilizacaoCollection : public TListaEvento<TgImobilizacaoCollectionItem> {};

class TgControleEstoqueComb {
  public:
    double qComb = 0;
    QString uComb;
};
class TgConsumoCombCollectionItem {
  public:
    int nItem = 0;
    double vIBS = 0;
    double vCBS = 0;
    TgControleEstoqueComb gControleEstoque;
};
class TgConsumoCombCollection : public TListaEvento<TgConsumoCombCollectionItem> {};

class TgControleEstoqueItemNaoFornecido {
  public:
    double qNaoFornecida = 0;
    QString uNaoFornecida;
};
class TgItemNaoFornecidoCollectionItem {
  public:
    int nItem = 0;
    double vIBS = 0;
    double vCBS = 0;
    TgControleEstoqueItemNaoFornecido gControleEstoque;
};
class TgItemNaoFornecidoCollection : public TListaEvento<TgItemNaoFornecidoCollectionItem> {};

class TgCreditoCollectionItem {
  public:
    int nItem = 0;
    double vCredIBS = 0;
    double vCredCBS = 0;
};
class TgCreditoCollection : public TListaEvento<TgCreditoCollectionItem> {};

class TRetchNFePendCollectionItem {
  public:
    QString chNFePend;
};
class TRetchNFePendCollection : public TListaEvento<TRetchNFePendCollectionItem> {};

namespace detevento {
// The parties of an interested-party event: the event's own list (the note's list of the same name is
// another class); its items are the note's.
class TautXMLCollection : public TListaEvento<TautXMLCollectionItem> {};
} // namespace detevento

// The fixed condition-of-use text of the correction letter.
extern const QString kCondicaoUsoCCe;

class TDetEvento {
  public:
    QString descEvento;
    QString xCorrecao;
    const QString& xCondUso() const { return m_xCondUso; }
    // An empty text stores the correction letter's condition of use instead.
    void SetxCondUso(const QString& valor);
    QString nProt;
    QString xJust;
    int cOrgaoAutor = 0;
    TpcnTpAutor tpAutor = TpcnTpAutor::tpAutor1;
    QString verAplic;
    TDateTime dhEmi = 0;
    TTipoNFe tpNF = TTipoNFe::tnEntrada;
    QString IE;
    TDestinatario dest;
    Currency vNF;
    Currency vICMS;
    Currency vST;
    TitemPedidoCollection itemPedido;
    QString idPedidoCancelado;
    QString chNFeRef;
    TDateTime dhEntrega = 0;
    QString nDoc;
    QString xNome;
    double latGPS = 0;
    double longGPS = 0;
    QString hashComprovante;
    TDateTime dhHashComprovante = 0;
    QString nProtEvento;
    detevento::TautXMLCollection autXML;
    TAutorizacao tpAutorizacao = TAutorizacao::taNaoPermite;
    TDateTime dhTentativaEntrega = 0;
    int nTentativa = 0;
    TtpMotivo tpMotivo = TtpMotivo::tmNaoEncontrado;
    QString xJustMotivo;
    QString hashTentativaEntrega;
    TDateTime dhHashTentativaEntrega = 0;
    // The state of the delivery-failure dates' time zone; an EPEC writes it as the recipient's dest/UF
    // when dest has none of its own.
    QString UF;
    TdetPagCollection detPag;
    QString tpEventoAut;
    TgCredPresCollection gCredPres;
    TgConsumoCollection gConsumo;
    TgPerecimentoCollection gPerecimento;
    TgImobilizacaoCollection gImobilizacao;
    TgConsumoCombCollection gConsumoComb;
    TgCreditoCollection gCredito;
    TIndAceitacao indAceitacao() const { return m_indAceitacao; }
    void SetindAceitacao(TIndAceitacao valor) { m_indAceitacao = valor; }
    TgConsumoZFMCollection gConsumoZFM;
    TgPerecimentoFornCollection gPerecimentoForn;
    TgItemNaoFornecidoCollection gItemNaoFornecido;
    TDateTime dPrevEntrega = 0;

  private:
    QString m_xCondUso;
    TIndAceitacao m_indAceitacao = TIndAceitacao::iaNaoAceite;
};

class TInfEvento {
  public:
    QString Id;
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taProducao;
    QString CNPJ;
    int cOrgao = 0;
    QString chNFe;
    TDateTime dhEvento = 0;
    QString dhEventoOffset; // as read; empty for an event the program made (written at the state's)
    TMcTipoEvento tpEvento = TMcTipoEvento::teNaoMapeado;
    int nSeqEvento = 0;
    QString versaoEvento;
    TDetEvento detEvento;

    // cOrgao, else the state code at the head of the key (0 when that is no number).
    int ObterCOrgao() const;
    QString ObterDescEvento() const;
    // Six-digit code of tpEvento ("-99999" for teNaoMapeado); empty when it has none.
    QString ObterTipoEventoTexto() const;
};

class TRetInfEvento {
  public:
    QString Id;
    QString NomeArquivo;
    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taProducao;
    QString verAplic;
    int cOrgao = 0;
    int cStat = 0;
    QString xMotivo;
    QString chNFe;
    TMcTipoEvento tpEvento = TMcTipoEvento::teNaoMapeado;
    QString xEvento;
    int nSeqEvento = 0;
    QString CNPJDest;
    QString emailDest;
    int cOrgaoAutor = 0;
    TDateTime dhRegEvento = 0;
    QString dhRegEventoOffset; // as read
    QString nProt;
    TRetchNFePendCollection chNFePend;
    QString XML;
};

// Description of an event type as the layout names it; empty for the types of other documents.
QString DescricaoTipoEvento(TMcTipoEvento tipo);

// The NF-e's names for the shared event skeleton: evento, retEvento, procEventoNFe, chNFe.
const dfe::eventos::TFamiliaEvento& FamiliaEvento();
// Whose NF-e events of a type are: the issuer's (cancellation, correction letter, EPEC, delivery proof,
// the supplier's reform events ...), the recipient's (the manifestations 2102xx and the acquirer's
// 2111xx), or another party's (the authority's, the interested actor's).
dfe::eventos::TParteEvento ParteEventoNFe(const QString& tpEvento);

} // namespace nfe
