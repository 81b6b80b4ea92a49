#include "mdfe/services/eventos/McMDFeRetEnvEvento.h"

#include "dfe/conversao/mcnConversao.h"
#include "dfe/eventos/McDFeEventoEscrita.h"
#include "dfe/xml/McXmlDocument.h"
#include "dfe/xml/McXmlHelpers.h"
#include "dfe/xml/McXmlLeitura.h"

namespace mdfe {

namespace {

using dfe::xml::Filho;
using dfe::xml::Texto;

using dfe::eventos::DataFilho;
using dfe::eventos::DataHoraFilho;
using dfe::eventos::DecimalFilho;
using dfe::xml::Inteiro;

TMcTipoEvento tipoEvento(const TMcXmlNode* no) {
    bool ok = false;
    return StrToTpEventoMDFe(ok, Texto(no, "tpEvento"));
}
// Lists of the payment groups are taken by their full name, as written.
TMcXmlNodeArray filhos(const TMcXmlNode* no, const char* nome) {
    return no->Children().FindAll(QString::fromLatin1(nome));
}

void lerPagamento(const TMcXmlNode* n, TinfPagCollectionItem& p) {
    bool ok = false;
    p.xNome = Texto(n, "xNome");
    p.idEstrangeiro = Texto(n, "idEstrangeiro");
    p.CNPJCPF = LerCNPJouCPFNo(n);
    p.vContrato = DecimalFilho(n, "vContrato");
    p.indPag = StrToIndPag(ok, Texto(n, "indPag"));
    p.vAdiant = DecimalFilho(n, "vAdiant");
    const QString antecipa = Texto(n, "indAntecipaAdiant");
    if (!antecipa.isEmpty())
        p.indAntecipaAdiant = StrToIndicador(ok, antecipa);
    p.tpAntecip = StrToTpAntecip(ok, Texto(n, "tpAntecip"));
    for (const TMcXmlNode* c : filhos(n, "Comp")) {
        TCompCollectionItem* comp = p.Comp.New();
        comp->tpComp = StrToTComp(ok, Texto(c, "tpComp"));
        comp->vComp = DecimalFilho(c, "vComp");
        comp->xComp = Texto(c, "xComp");
    }
    if (p.indPag == TIndPag::ipPrazo) {
        for (const TMcXmlNode* c : filhos(n, "infPrazo")) {
            TInfPrazoCollectionItem* prazo = p.infPrazo.New();
            prazo->nParcela = Inteiro(c, "nParcela");
            prazo->dVenc = DataFilho(c, "dVenc");
            prazo->vParcela = DecimalFilho(c, "vParcela");
        }
    }
    const TMcXmlNode* banco = Filho(n, "infBanc");
    p.infBanc.PIX = Texto(banco, "PIX");
    p.infBanc.CNPJIPEF = Texto(banco, "CNPJIPEF");
    p.infBanc.codBanco = Texto(banco, "codBanco");
    p.infBanc.codAgencia = Texto(banco, "codAgencia");
}

void lerDetalhe(const TMcXmlNode* g, TDetEvento& d) {
    d.descEvento = Texto(g, "descEvento");
    d.nProt = Texto(g, "nProt");
    d.dtEnc = DataFilho(g, "dtEnc");
    d.cUF = Inteiro(g, "cUF");
    d.cMun = Inteiro(g, "cMun");
    d.xJust = Texto(g, "xJust");
    if (const TMcXmlNode* condutor = Filho(g, "condutor")) {
        d.xNome = Texto(condutor, "xNome");
        d.CPF = Texto(condutor, "CPF");
    }
    if (Texto(g, "indEncPorTerceiro") == QStringLiteral("1"))
        d.indEncPorTerceiro = TIndicador::tiSim;
    d.cMunCarrega = Inteiro(g, "cMunCarrega");
    d.xMunCarrega = Texto(g, "xMunCarrega");
    const TMcXmlNode* viagens = Filho(g, "infViagens");
    d.infViagens.qtdViagens = Inteiro(viagens, "qtdViagens");
    d.infViagens.nroViagem = Inteiro(viagens, "nroViagem");
    for (const TMcXmlNode* n : filhos(g, "infDoc")) {
        TInfDocCollectionItem* doc = d.infDoc.New();
        doc->cMunDescarga = Inteiro(n, "cMunDescarga");
        doc->xMunDescarga = Texto(n, "xMunDescarga");
        doc->chNFe = Texto(n, "chNFe");
    }
    for (const TMcXmlNode* n : filhos(g, "infPag"))
        lerPagamento(n, *d.infPag.New());
}

void lerInfEvento(const TMcXmlNode& inf, TInfEvento& ev) {
    // Id and cOrgao come before the strict environment, which ends the reading when it is no 1 or 2.
    ev.Id = dfe::xml::Atributo(&inf, "Id");
    ev.cOrgao = Inteiro(&inf, "cOrgao");
    ev.tpAmb = StringToTipoAmbiente(Texto(&inf, "tpAmb"));
    dfe::eventos::LerIdentificacao(inf, ev);
    ev.chMDFe = dfe::xml::Chave(&inf, "chMDFe");
    ev.tpEvento = tipoEvento(&inf);
    ev.versaoEvento = Texto(&inf, "verEvento");
    const TMcXmlNode* det = Filho(&inf, "detEvento");
    if (!det)
        return;
    ev.versaoEvento = dfe::xml::Atributo(det, "versaoEvento");
    const char* nomeGrupo = GrupoEventoMDFe(ev.tpEvento);
    if (const TMcXmlNode* grupo = nomeGrupo ? Filho(det, nomeGrupo) : nullptr)
        lerDetalhe(grupo, ev.detEvento);
}

} // namespace

const dfe::eventos::TFamiliaEvento& FamiliaEventoMDFe() {
    static const dfe::eventos::TFamiliaEvento familia{QStringLiteral("eventoMDFe"),
                                                      QStringLiteral("retEventoMDFe"),
                                                      QStringLiteral("procEventoMDFe"),
                                                      QStringLiteral("chMDFe"),
                                                      QStringLiteral("http://www.portalfiscal.inf.br/mdfe"),
                                                      2,
                                                      {},
                                                      &ParteEventoMDFe};
    return familia;
}

dfe::eventos::TParteEvento ParteEventoMDFe(const QString& tpEvento) {
    static const QStringList doEmitente = {u"110111"_qs, u"110112"_qs, u"110114"_qs,
                                           u"110115"_qs, u"110116"_qs, u"110118"_qs};
    return doEmitente.contains(tpEvento) ? dfe::eventos::TParteEvento::Emitente
                                         : dfe::eventos::TParteEvento::Outra;
}

bool TRetEventoMDFe::LerXml() {
    // A stored request alone gives its infEvento only.
    return dfe::eventos::LerEventoArmazenado(XML, FamiliaEventoMDFe(), leitor(), versao, false);
}

bool TRetEventoMDFe::Ler(const TMcXmlNode& raiz) {
    return dfe::eventos::LerEventoArmazenado(raiz, FamiliaEventoMDFe(), leitor(), versao, false);
}

dfe::eventos::TLeitorEvento TRetEventoMDFe::leitor() {
    const dfe::eventos::TFamiliaEvento& familia = FamiliaEventoMDFe();
    dfe::eventos::TLeitorEvento leitor;
    leitor.evento = [this](const TMcXmlNode& inf) { lerInfEvento(inf, InfEvento); };
    leitor.assinatura = [this](const TMcXmlNode* no) { LerAssinaturaNo(no, signature); };
    leitor.resposta = [this, &familia](const TMcXmlNode& inf) {
        const dfe::eventos::TRetornoEvento r = dfe::eventos::LerRetornoEvento(inf, familia);
        TRetInfEvento& ret = retEvento.New()->RetInfEvento;
        // The answer's text and Id come before the strict environment: a code that is no 1 or 2 leaves
        // the item with those two.
        ret.XML = r.XML;
        ret.Id = r.Id;
        bool ok = false;
        // The MDF-e answers carry no recipient: CNPJDest stays empty.
        const TMcTipoAmbiente amb = StringToTipoAmbiente(r.tpAmb);
        dfe::eventos::PreencherResposta(ret, r, amb, StrToTpEventoMDFe(ok, r.tpEvento));
        ret.CNPJDest.clear();
        ret.chMDFe = r.chDFe;
        tpAmb = ret.tpAmb;
        cStat = ret.cStat;
        xMotivo = ret.xMotivo;
    };
    return leitor;
}

} // namespace mdfe
