/*
 * Turns event XML into the fields of TRetEventoNFe and copies event details from one object to
 * another. LerXml parses the stored text and hands its root to Ler, which picks by root name
 * whether to read the event, the answer or both. lerEvento fills infEvento and sets the event type
 * before calling lerDetalhe, whose final groups are chosen by that type, while lerRetorno appends
 * one item per answered event. Absent elements read as empty or zero, and an exception becomes a
 * false result with the fields read so far left filled.
 */
#include "nfe/services/eventos/McNFeRetEnvEvento.h"

#include "dfe/conversao/mcnConversao.h"
#include "dfe/xml/McXmlHelpers.h"
#include "dfe/xml/McXmlLeitura.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McStrUtil.h"

#include <exception>

namespace nfe {

using dfe::xml::Filho;
using dfe::xml::Texto;

namespace {

using T = TTipoCampoXml;
using E = TMcTipoEvento;

TMcXmlNodeArray todos(const TMcXmlNode& pai, const char* nome) {
    return pai.Children().FindAll(QString::fromLatin1(nome));
}

// The parent may be null: callers hand over what Filho returned without testing it, which is why
// this and the next readers take a pointer.
int inteiro(const TMcXmlNode* pai, const char* nome) {
    return static_cast<int>(LerConteudoNo(Filho(pai, nome), T::tcxInteiro).toInt64());
}
double decimal(const TMcXmlNode* pai, const char* nome, T tipo = T::tcxDecimal2) {
    return LerConteudoNo(Filho(pai, nome), tipo).toDouble();
}
// The text goes through double first, so the field type given here decides how it is parsed before
// it becomes an amount.
Currency moeda(const TMcXmlNode* pai, const char* nome, T tipo = T::tcxDecimal2) {
    return Currency::fromDouble(decimal(pai, nome, tipo));
}
TDateTime dataHora(const TMcXmlNode* pai, const char* nome, T tipo = T::tcxDataHora) {
    return LerConteudoNo(Filho(pai, nome), tipo).toDateTime();
}
QString atributo(const TMcXmlNode& no, const char* nome) {
    return ObterValorAtributo(no.Attributes().Find(QString::fromLatin1(nome)));
}

// The ok flag is dropped, so an unknown code raises nothing here and the caller just gets what the
// conversion returned.
TMcTipoAmbiente ambiente(const QString& codigo) {
    bool ok = false;
    return StrToTpAmb(ok, codigo);
}
TMcTipoEvento tipoEvento(const QString& codigo) {
    bool ok = false;
    return StrToTpEventoNFe(ok, codigo);
}

// Appends copies of the items, so the two lists share none. Copying a list of two items twice into
// the same destination leaves four there, and the source must be a different list from the
// destination.
template <typename Lista> void copiarLista(const Lista& origem, Lista& destino) {
    for (const auto& item : origem)
        *destino.New() = *item;
}

// One group per element of that name, nItem by position; the reader fills each from its element.
template <typename Lista, typename Ler>
void lerGrupos(const TMcXmlNode& det, const char* tag, Lista& lista, Ler&& ler) {
    int n = 0;
    for (const TMcXmlNode* g : todos(det, tag)) {
        auto* item = lista.New();
        // Counted up before use, so the first group is item 1, and stored before the reader runs,
        // so a reader could still replace it.
        item->nItem = ++n;
        ler(*g, *item);
    }
}

} // namespace

// Plain fields are overwritten but lists are appended to, so the destination should come with
// empty lists. The copy is written out field by field: a field added to TDetEvento has to be added
// here too, or copies lose it without notice.
void CopiarDetEvento(const TDetEvento& o, TDetEvento& d) {
    d.descEvento = o.descEvento;
    d.xCorrecao = o.xCorrecao;
    d.SetxCondUso(o.xCondUso());
    d.nProt = o.nProt;
    d.xJust = o.xJust;
    d.cOrgaoAutor = o.cOrgaoAutor;
    d.tpAutor = o.tpAutor;
    d.verAplic = o.verAplic;
    d.dhEmi = o.dhEmi;
    d.tpNF = o.tpNF;
    d.IE = o.IE;
    d.dest = o.dest;
    d.vNF = o.vNF;
    d.vICMS = o.vICMS;
    d.vST = o.vST;
    copiarLista(o.itemPedido, d.itemPedido);
    d.idPedidoCancelado = o.idPedidoCancelado;
    d.chNFeRef = o.chNFeRef;
    d.dhEntrega = o.dhEntrega;
    d.nDoc = o.nDoc;
    d.xNome = o.xNome;
    d.latGPS = o.latGPS;
    d.longGPS = o.longGPS;
    d.hashComprovante = o.hashComprovante;
    d.dhHashComprovante = o.dhHashComprovante;
    d.nProtEvento = o.nProtEvento;
    copiarLista(o.autXML, d.autXML);
    d.tpAutorizacao = o.tpAutorizacao;
    d.dhTentativaEntrega = o.dhTentativaEntrega;
    d.nTentativa = o.nTentativa;
    d.tpMotivo = o.tpMotivo;
    d.xJustMotivo = o.xJustMotivo;
    d.hashTentativaEntrega = o.hashTentativaEntrega;
    d.dhHashTentativaEntrega = o.dhHashTentativaEntrega;
    d.UF = o.UF;
    copiarLista(o.detPag, d.detPag);
    d.tpEventoAut = o.tpEventoAut;
    copiarLista(o.gCredPres, d.gCredPres);
    copiarLista(o.gConsumo, d.gConsumo);
    copiarLista(o.gPerecimento, d.gPerecimento);
    copiarLista(o.gImobilizacao, d.gImobilizacao);
    copiarLista(o.gConsumoComb, d.gConsumoComb);
    copiarLista(o.gCredito, d.gCredito);
    d.SetindAceitacao(o.indAceitacao());
    copiarLista(o.gConsumoZFM, d.gConsumoZFM);
    copiarLista(o.gPerecimentoForn, d.gPerecimentoForn);
    copiarLista(o.gItemNaoFornecido, d.gItemNaoFornecido);
    d.dPrevEntrega = o.dPrevEntrega;
}

// Takes its input from XmlRetorno. The parsed document lives only during this call, so the fields
// have to hold copies and no pointer into the tree.
bool TRetEventoNFe::LerXml() {
    if (XmlRetorno.isEmpty())
        return false;
    try {
        // An answer, or a stored event: the same cap either way.
        TMcXmlDocument doc;
        const TMcXmlNode* raiz = dfe::xml::AbrirResposta(doc, XmlRetorno, TTipoXmlExterno::DocumentoFiscal);
        // A document that opens without giving a root counts as read: the result is true and the
        // fields stay as they were.
        return !raiz || Ler(*raiz);
    } catch (const std::exception&) {
        return false;
    }
}

// The root names exclude each other, so at most one of the branches runs. A name that matches none
// of them still gives true, with no event or answer filled in.
bool TRetEventoNFe::Ler(const TMcXmlNode& no) {
    try {
        const TMcXmlNode* raiz = &no;
        const QString nome = raiz->GetLocalName();
        // The signature stands inside the evento element (the root of a bare one).
        const TMcXmlNode* assinado = raiz;
        // Besides finding the evento it moves assinado to it, so it has to run before the
        // signature is looked for at the end. Its exception does not leave Ler; the catch below
        // turns it into false.
        auto eventoDe = [&assinado](const TMcXmlNode* no) {
            const TMcXmlNode* ev = Filho(no, "evento");
            if (!ev)
                throw EMcException(QStringLiteral("Elemento evento não encontrado"));
            assinado = ev;
            return ev;
        };
        if (nome == u"procEventoNFe" || nome == u"envEvento") {
            versao = atributo(*raiz, "versao");
            lerEvento(Filho(eventoDe(raiz), "infEvento"));
            lerRetorno(*raiz);
        }
        if (nome == u"NFeDFe") {
            // The outer procEventoNFe holds an inner one with the event and its answer. Filho
            // takes a null parent, so one test covers either level being absent.
            const TMcXmlNode* interno = Filho(Filho(raiz, "procEventoNFe"), "procEventoNFe");
            if (!interno)
                throw EMcException(QStringLiteral("Elemento procEventoNFe não encontrado"));
            lerEvento(Filho(eventoDe(interno), "infEvento"));
            // The event's own answer lies beside it, in the inner procEventoNFe.
            lerRetorno(*interno);
        }
        // An answer alone holds no request, so infEvento keeps what it had.
        if (nome == u"retEnvEvento")
            lerRetorno(*raiz);
        if (nome == u"evento")
            lerEvento(Filho(raiz, "infEvento"));
        // The signature is optional: without one the text still counts as read and the signature
        // member stays unchanged.
        if (const TMcXmlNode* sig = assinado->Children().Find(QStringLiteral("Signature")))
            LerAssinaturaNo(sig, signature);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Header values replace the earlier ones, whereas the answers are added to retEvento.
void TRetEventoNFe::lerRetorno(const TMcXmlNode& no) {
    const dfe::xml::TCabecalhoResposta c = dfe::xml::LerCabecalho(&no);
    versao = c.versao;
    idLote = dfe::xml::Valor(&no, "idLote").toLongLong();
    // An answer without tpAmb keeps the environment already set, instead of converting an empty
    // code.
    if (!c.tpAmb.isEmpty())
        tpAmb = ambiente(c.tpAmb);
    verAplic = c.verAplic;
    cOrgao = dfe::xml::Status(&no, "cOrgao");
    cStat = c.cStat;
    xMotivo = c.xMotivo;
    for (const TMcXmlNode* ret : todos(no, "retEvento")) {
        // The item is created only once infEvento is found, so a retEvento without it leaves no
        // blank entry in the list.
        const TMcXmlNode* inf = dfe::xml::Unico(ret, "infEvento");
        if (inf)
            lerResposta(*inf, retEvento.New()->RetInfEvento);
    }
}

// The shared event reader delivers the codes as text; this method turns them into the NF-e's own
// enumerations and adds what only the NF-e has.
void TRetEventoNFe::lerResposta(const TMcXmlNode& inf, TRetInfEvento& r) {
    const dfe::eventos::TRetornoEvento lido = dfe::eventos::LerRetornoEvento(inf, FamiliaEvento());
    r.XML = lido.XML;
    r.Id = lido.Id;
    r.tpAmb = ambiente(lido.tpAmb);
    r.verAplic = lido.verAplic;
    r.cOrgao = lido.cOrgao;
    r.cStat = lido.cStat;
    r.xMotivo = lido.xMotivo;
    r.chNFe = lido.chDFe;
    // The type, together with the key and nSeqEvento, is what the sending service later uses to
    // pair this answer with its event.
    r.tpEvento = tipoEvento(lido.tpEvento);
    r.xEvento = lido.xEvento;
    r.nSeqEvento = lido.nSeqEvento;
    r.CNPJDest = lido.CNPJDest;
    r.emailDest = lido.emailDest;
    r.cOrgaoAutor = lido.cOrgaoAutor;
    r.dhRegEvento = lido.dhRegEvento;
    r.dhRegEventoOffset = lido.dhRegEventoOffset;
    r.nProt = lido.nProt;
    // The NF-e's own: the keys still pending of a batch event.
    for (const TMcXmlNode* p : todos(inf, "chNFePend"))
        r.chNFePend.New()->chNFePend = TrimMc(LerConteudoNo(p, T::tcxTexto).texto());
}

void TRetEventoNFe::lerEvento(const TMcXmlNode* inf) {
    // An evento without infEvento reads as empty values, so its signature and answers still come.
    TInfEvento& ev = infEvento;
    // atributo needs a reference, so the null case is split off here; the readers below accept the
    // null pointer themselves.
    ev.Id = inf ? atributo(*inf, "Id") : QString();
    ev.cOrgao = inteiro(inf, "cOrgao");
    ev.tpAmb = ambiente(Texto(inf, "tpAmb"));
    ev.CNPJ = TrimMc(LerCNPJouCPFNo(inf));
    ev.chNFe = dfe::xml::Chave(inf, "chNFe");
    ev.dhEvento = dataHora(inf, "dhEvento");
    // The offset is taken from the text itself because a TDateTime holds no time zone: for a time
    // ending in -03:00 it would otherwise be lost.
    ev.dhEventoOffset = OffsetUTCDoTexto(Texto(inf, "dhEvento"));
    // Must be set before lerDetalhe is called, since that method switches on it.
    ev.tpEvento = tipoEvento(Texto(inf, "tpEvento"));
    ev.nSeqEvento = inteiro(inf, "nSeqEvento");
    ev.versaoEvento = Texto(inf, "verEvento");
    if (const TMcXmlNode* det = Filho(inf, "detEvento"))
        lerDetalhe(*det);
    else
        ev.detEvento.SetxCondUso({});
}

// Reads in three stages: the simple fields whatever the event type, then the lists with a tag of
// their own, then the groups that depend on the type. Simple fields foreign to the event just come
// out empty. The lists are appended to, as in the rest of the class.
void TRetEventoNFe::lerDetalhe(const TMcXmlNode& det) {
    TDetEvento& d = infEvento.detEvento;
    const TMcXmlNode* no = &det;
    bool ok = false;
    d.descEvento = Texto(no, "descEvento");
    d.xCorrecao = Texto(no, "xCorrecao");
    d.SetxCondUso(Texto(no, "xCondUso"));
    d.nProt = Texto(no, "nProt");
    d.xJust = Texto(no, "xJust");
    d.cOrgaoAutor = inteiro(no, "cOrgaoAutor");
    // Converted only when present, so an absent code leaves the field's initial value; tpNF,
    // tpAutorizacao, tPag and tBand follow the same rule.
    if (const QString v = Texto(no, "tpAutor"); !v.isEmpty())
        d.tpAutor = StrToTpAutor(ok, v);
    d.verAplic = Texto(no, "verAplic");
    d.dhEmi = dataHora(no, "dhEmi");
    if (const QString v = Texto(no, "tpNF"); !v.isEmpty())
        d.tpNF = StrToTpNF(ok, v);
    d.IE = Texto(no, "IE");
    d.dhEntrega = dataHora(no, "dhEntrega");
    d.nDoc = Texto(no, "nDoc");
    d.xNome = Texto(no, "xNome");
    // Coordinates are read with six decimals, as the two-decimal default of the helper is meant
    // for amounts.
    d.latGPS = decimal(no, "latGPS", T::tcxDecimal6);
    d.longGPS = decimal(no, "longGPS", T::tcxDecimal6);
    d.hashComprovante = Texto(no, "hashComprovante");
    d.dhHashComprovante = dataHora(no, "dhHashComprovante");
    d.nProtEvento = Texto(no, "nProtEvento");
    d.idPedidoCancelado = Texto(no, "idPedidoCancelado");
    if (const QString v = Texto(no, "tpAutorizacao"); !v.isEmpty())
        d.tpAutorizacao = StrToTpAutorizacao(ok, v);
    d.dhTentativaEntrega = dataHora(no, "dhTentativaEntrega");
    d.nTentativa = inteiro(no, "nTentativa");
    d.tpMotivo = StrToTpMotivo(ok, Texto(no, "tpMotivo"));
    d.xJustMotivo = Texto(no, "xJustMotivo");
    d.hashTentativaEntrega = Texto(no, "hashTentativaEntrega");
    d.dhHashTentativaEntrega = dataHora(no, "dhHashTentativaEntrega");
    // Everything the request writes comes back, so a stored event sent again is the same event.
    d.chNFeRef = Texto(no, "chNFeRef");

    // The totals found inside dest are stored in the detail itself, not in d.dest.
    if (const TMcXmlNode* dest = Filho(no, "dest")) {
        d.dest.UF = Texto(dest, "UF");
        d.dest.CNPJCPF = TrimMc(LerCNPJouCPFNo(dest));
        d.dest.idEstrangeiro = Texto(dest, "idEstrangeiro");
        d.dest.IE = Texto(dest, "IE");
        d.vNF = moeda(dest, "vNF");
        d.vICMS = moeda(dest, "vICMS");
        d.vST = moeda(dest, "vST");
    }
    // The NFC-e's EPEC writes its totals beside dest.
    if (Filho(no, "vNF"))
        d.vNF = moeda(no, "vNF");
    // Tested for presence first, so that an absent element does not replace the amount read from
    // dest with zero.
    if (Filho(no, "vICMS"))
        d.vICMS = moeda(no, "vICMS");

    for (const TMcXmlNode* aut : todos(det, "autXML"))
        d.autXML.New()->CNPJCPF = TrimMc(LerCNPJouCPFNo(aut));
    for (const TMcXmlNode* ip : todos(det, "itemPedido")) {
        auto* item = d.itemPedido.New();
        // numItem is an attribute, not a child element; text that is no number gives 0.
        item->numItem = atributo(*ip, "numItem").toInt();
        item->qtdeItem = moeda(ip, "qtdeItem", T::tcxDecimal4);
    }
    for (const TMcXmlNode* p : todos(det, "detPag")) {
        auto* item = d.detPag.New();
        item->indPag = StringToIndicadorPagamento(Texto(p, "indPag"));
        if (const QString v = Texto(p, "tPag"); !v.isEmpty())
            item->tPag = StrToTPag(ok, v);
        item->xPag = Texto(p, "xPag");
        item->vPag = moeda(p, "vPag");
        // A plain date without time, hence the field type differing from the helper's default.
        item->dPag = dataHora(p, "dPag", T::tcxData);
        item->CNPJPag = Texto(p, "CNPJPag");
        item->UFPag = Texto(p, "UFPag");
        item->CNPJIF = Texto(p, "CNPJIF");
        if (const QString v = Texto(p, "tBand"); !v.isEmpty())
            item->tBand = StrToTBand(ok, v);
        item->cAut = Texto(p, "cAut");
        item->CNPJReceb = Texto(p, "CNPJReceb");
        item->UFReceb = Texto(p, "UFReceb");
    }

    const T q = T::tcxDecimal4;
    // Generic in the item because each event's group has a class of its own, though all that use
    // it name these two amounts alike.
    auto valores = [](const TMcXmlNode& g, auto& item) {
        item.vIBS = decimal(&g, "vIBS");
        item.vCBS = decimal(&g, "vCBS");
    };
    // The type has to decide here, not the tag: gConsumo and gPerecimento each occur in two events
    // with different contents, and each event has its own list.
    switch (infEvento.tpEvento) {
    case E::teCancGenerico:
        d.tpEventoAut = Texto(no, "tpEventoAut");
        d.nProtEvento = Texto(no, "nProtEvento");
        break;
    case E::teImporALCZFM:
        lerGrupos(det, "gConsumo", d.gConsumoZFM, [&](const TMcXmlNode& g, auto& i) {
            valores(g, i);
            // The stock group may be absent; the pointer is then null and the quantity and unit
            // read as zero and empty.
            const TMcXmlNode* c = Filho(&g, "gControleEstoque");
            i.gControleEstoque.qtde = decimal(c, "qtde", q);
            i.gControleEstoque.unidade = Texto(c, "unidade");
        });
        break;
    case E::tePerecPerdaRouboFurtoTranspContratFornec:
        lerGrupos(det, "gPerecimento", d.gPerecimentoForn, [&](const TMcXmlNode& g, auto& i) {
            valores(g, i);
            const TMcXmlNode* c = Filho(&g, "gControleEstoque");
            i.gControleEstoque.qPerecimento = decimal(c, "qPerecimento", q);
            i.gControleEstoque.uPerecimento = Texto(c, "uPerecimento");
            // In the supplier's event the stock group has its own vIBS and vCBS beside those of
            // the outer group, so both pairs are kept.
            i.gControleEstoque.vIBS = decimal(c, "vIBS");
            i.gControleEstoque.vCBS = decimal(c, "vCBS");
        });
        break;
    case E::teFornecNaoRealizPagAntec:
        lerGrupos(det, "gItemNaoFornecido", d.gItemNaoFornecido, [&](const TMcXmlNode& g, auto& i) {
            valores(g, i);
            const TMcXmlNode* c = Filho(&g, "gControleEstoque");
            i.gControleEstoque.qNaoFornecida = decimal(c, "qNaoFornecida", q);
            i.gControleEstoque.uNaoFornecida = Texto(c, "uNaoFornecida");
        });
        break;
    case E::teSolicApropCredPres:
        lerGrupos(det, "gCredPres", d.gCredPres, [&](const TMcXmlNode& g, auto& i) {
            i.vBC = decimal(&g, "vBC");
            // Pairs each tag with the member it fills, so one loop reads both groups. A group that
            // is absent leaves its member at the initial values.
            const std::pair<const char*, TgIBSgCBS*> grupos[] = {{"gIBS", &i.gIBS}, {"gCBS", &i.gCBS}};
            for (const auto& [tag, gr] : grupos)
                if (const TMcXmlNode* c = Filho(&g, tag)) {
                    const int codigo = inteiro(c, "cCredPres");
                    // The code is used directly as the enumeration's position, so it is checked
                    // before the cast: 0 up to TcCredPresCount - 1 is taken, and a negative or
                    // larger code leaves the field as it was.
                    if (codigo >= 0 && codigo < TcCredPresCount)
                        gr->cCredPres = static_cast<TcCredPres>(codigo);
                    gr->pCredPres = decimal(c, "pCredPres");
                    gr->vCredPres = decimal(c, "vCredPres");
                }
        });
        break;
    case E::teDestItemConsPessoal:
        lerGrupos(det, "gConsumo", d.gConsumo, [&](const TMcXmlNode& g, auto& i) {
            valores(g, i);
            const TMcXmlNode* c = Filho(&g, "gControleEstoque");
            i.gControleEstoque.qConsumo = decimal(c, "qConsumo", q);
            i.gControleEstoque.uConsumo = Texto(c, "uConsumo");
            const TMcXmlNode* ref = Filho(&g, "DFeReferenciado");
            i.DFeReferenciado.nItem = inteiro(ref, "nItem");
            i.DFeReferenciado.chaveAcesso = Texto(ref, "chaveAcesso");
        });
        break;
    // Same tag as the supplier's event, but read into gPerecimento and without amounts in the
    // stock group.
    case E::tePerecPerdaRouboFurtoTranspContratAqu:
        lerGrupos(det, "gPerecimento", d.gPerecimento, [&](const TMcXmlNode& g, auto& i) {
            valores(g, i);
            const TMcXmlNode* c = Filho(&g, "gControleEstoque");
            i.gControleEstoque.qPerecimento = decimal(c, "qPerecimento", q);
            i.gControleEstoque.uPerecimento = Texto(c, "uPerecimento");
        });
        break;
    case E::teImobilizacaoItem:
        lerGrupos(det, "gImobilizacao", d.gImobilizacao, [&](const TMcXmlNode& g, auto& i) {
            valores(g, i);
            const TMcXmlNode* c = Filho(&g, "gControleEstoque");
            i.gControleEstoque.qImobilizado = decimal(c, "qImobilizado", q);
            i.gControleEstoque.uImobilizado = Texto(c, "uImobilizado");
        });
        break;
    case E::teSolicApropCredCombustivel:
        lerGrupos(det, "gConsumoComb", d.gConsumoComb, [&](const TMcXmlNode& g, auto& i) {
            valores(g, i);
            const TMcXmlNode* c = Filho(&g, "gControleEstoque");
            i.gControleEstoque.qComb = decimal(c, "qComb", q);
            i.gControleEstoque.uComb = Texto(c, "uComb");
        });
        break;
    case E::teSolicApropCredBensServicos:
        // This group holds only the two credit amounts, under names of their own, so valores does
        // not fit it.
        lerGrupos(det, "gCredito", d.gCredito, [&](const TMcXmlNode& g, auto& i) {
            i.vCredIBS = decimal(&g, "vCredIBS");
            i.vCredCBS = decimal(&g, "vCredCBS");
        });
        break;
    // The three events differ only in type: each carries just the acceptance indicator beyond the
    // simple fields.
    case E::teAceiteDebitoApuracaoNotaCredito:
    case E::teManifPedTransfCredIBSSucessao:
    case E::teManifPedTransfCredCBSSucessao:
        d.SetindAceitacao(StringToIndAceitacao(Texto(no, "indAceitacao")));
        break;
    case E::teAtualizacaoDataPrevisaoEntrega:
        d.dPrevEntrega = dataHora(no, "dPrevEntrega", T::tcxData);
        break;
    default:
        break;
    }
}

} // namespace nfe
