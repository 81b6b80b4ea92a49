#include "cte/services/eventos/McCTeRetEnvEvento.h"

#include "dfe/conversao/mcnConversao.h"
#include "dfe/eventos/McDFeEventoEscrita.h"
#include "dfe/xml/McXmlDocument.h"
#include "dfe/xml/McXmlHelpers.h"
#include "dfe/xml/McXmlLeitura.h"

namespace cte {

namespace {

using dfe::xml::Filho;
using dfe::xml::Texto;
using T = TTipoCampoXml;

using dfe::eventos::DataFilho;
using dfe::eventos::DataHoraFilho;
using dfe::eventos::DecimalFilho;
using dfe::xml::Inteiro;

Currency dinheiro(const TMcXmlNode* no, const char* nome) {
    return LerConteudoNo(Filho(no, nome), T::tcxDecimal4).toCurrency();
}
TMcTipoAmbiente ambiente(const TMcXmlNode* no) {
    bool ok = false;
    return StrToTpAmb(ok, Texto(no, "tpAmb"));
}
TMcTipoEvento tipoEvento(const TMcXmlNode* no) {
    bool ok = false;
    return StrToTpEventoCTe(ok, Texto(no, "tpEvento"));
}

void lerParte(const TMcXmlNode* no, TInfRemDest& p) {
    p.CNPJCPF = LerCNPJouCPFNo(no);
    p.IE = Texto(no, "IE");
    p.UF = Texto(no, "UF");
    p.xNome = Texto(no, "xNome");
}

void lerDetalhe(const TMcXmlNode* g, TDetEvento& d) {
    bool ok = false;
    d.descEvento = Texto(g, "descEvento");
    d.nProt = Texto(g, "nProt");
    d.xJust = Texto(g, "xJust");
    d.vICMS = dinheiro(g, "vICMS");
    d.vICMSST = dinheiro(g, "vICMSST");
    d.vTPrest = dinheiro(g, "vTPrest");
    d.vCarga = dinheiro(g, "vCarga");
    // The EPEC writes its taker inside toma4 (toma04 in layout 2.00): read it there too, so a stored
    // EPEC comes back whole.
    const TMcXmlNode* tomador = Filho(g, "toma4");
    if (!tomador)
        tomador = Filho(g, "toma04");
    if (!tomador)
        tomador = g;
    d.toma = StrToTpTomador(ok, Texto(tomador, "toma"));
    d.UF = Texto(tomador, "UF");
    d.CNPJCPF = LerCNPJouCPFNo(tomador);
    d.IE = Texto(tomador, "IE");
    d.modal = StrToModal(ok, Texto(g, "modal"));
    d.UFIni = Texto(g, "UFIni");
    d.UFFim = Texto(g, "UFFim");
    d.xObs = Texto(g, "xOBS");
    if (d.xObs.isEmpty())
        d.xObs = Texto(g, "xObs");
    d.dhEntrega = DataHoraFilho(g, "dhEntrega");
    d.nDoc = Texto(g, "nDoc");
    d.xNome = Texto(g, "xNome");
    d.latitude = DecimalFilho(g, "latitude");
    d.longitude = DecimalFilho(g, "longitude");
    d.hashEntrega = Texto(g, "hashEntrega");
    d.dhHashEntrega = DataHoraFilho(g, "dhHashEntrega");
    d.nProtCE = Texto(g, "nProtCE");
    d.dhTentativaEntrega = DataHoraFilho(g, "dhTentativaEntrega");
    d.nTentativa = Inteiro(g, "nTentativa");
    d.tpMotivo = StrToTpMotivoCTe(ok, Texto(g, "tpMotivo"));
    d.xJustMotivo = Texto(g, "xJustMotivo");
    d.hashTentativaEntrega = Texto(g, "hashTentativaEntrega");
    d.dhHashTentativaEntrega = DataHoraFilho(g, "dhHashTentativaEntrega");
    d.nProtIE = Texto(g, "nProtIE");

    for (const TMcXmlNode* c : g->Children().FindAllByLocalName(QStringLiteral("infCorrecao"))) {
        TInfCorrecaoCollectionItem* i = d.infCorrecao.New();
        i->grupoAlterado = Texto(c, "grupoAlterado");
        i->campoAlterado = Texto(c, "campoAlterado");
        i->valorAlterado = Texto(c, "valorAlterado");
        i->nroItemAlterado = Inteiro(c, "nroItemAlterado");
    }
    for (const TMcXmlNode* n : g->Children().FindAllByLocalName(QStringLiteral("infGTV"))) {
        TInfGTVCollectionItem* i = d.infGTV.New();
        i->nDoc = Texto(n, "nDoc");
        i->id = Texto(n, "id");
        i->serie = Texto(n, "serie");
        i->subserie = Texto(n, "subserie");
        i->dEmi = DataFilho(n, "dEmi");
        i->nDV = Inteiro(n, "nDV");
        i->qCarga = dinheiro(n, "qCarga");
        i->placa = Texto(n, "placa");
        i->UF = Texto(n, "UF");
        i->RNTRC = Texto(n, "RNTRC");
        for (const TMcXmlNode* e : n->Children().FindAllByLocalName(QStringLiteral("infEspecie"))) {
            TInfEspecieCollectionItem* esp = i->infEspecie.New();
            esp->tpEspecie = StrToEspecie(ok, Texto(e, "tpEspecie"));
            esp->vEspecie = dinheiro(e, "vEspecie");
        }
        lerParte(Filho(n, "rem"), i->rem);
        lerParte(Filho(n, "dest"), i->dest);
    }
    for (const TMcXmlNode* e : g->Children().FindAllByLocalName(QStringLiteral("infEntrega")))
        d.infEntrega.New()->chNFe = Texto(e, "chNFe");

    if (const TMcXmlNode* m = Filho(g, "MDFe")) {
        d.MDFe.chMDFe = Texto(m, "chMDFe");
        d.MDFe.modal = StrToModal(ok, Texto(m, "modal"));
        d.MDFe.dhEmi = DataHoraFilho(m, "dhEmi");
        d.MDFe.nProt = Texto(m, "nProt");
        d.MDFe.dhRecbto = DataHoraFilho(m, "dhRecbto");
    }
    if (const TMcXmlNode* e = Filho(g, "emit"))
        lerParte(e, d.Emit);

    d.cUFTransito = Inteiro(g, "cUFTransito");
    d.cUnidFiscal = Inteiro(g, "cUnidFiscal");
    d.xUnidFiscal = Texto(g, "xUnidFiscal");
    d.dhPass = DataHoraFilho(g, "dhPass");
    d.CPFFunc = Texto(g, "CPFFunc");
    d.xFunc = Texto(g, "xFunc");
    d.tpTransm = Texto(g, "tpTransm");
    d.tpSentido = Texto(g, "tpSentido");
    d.placa = Texto(g, "placa");
    d.chMDFe = Texto(g, "chMDFe");
    d.SegCodBarras = Texto(g, "SegCodBarras");
}

void lerInfEvento(const TMcXmlNode& inf, TInfEvento& ev) {
    dfe::eventos::LerIdentificacao(inf, ev);
    ev.tpAmb = ambiente(&inf);
    ev.chCTe = dfe::xml::Chave(&inf, "chCTe");
    ev.tpEvento = tipoEvento(&inf);
    const TMcXmlNode* det = Filho(&inf, "detEvento");
    if (!det)
        return;
    ev.versaoEvento = dfe::xml::Atributo(det, "versaoEvento");
    const char* nomeGrupo = GrupoEventoCTe(ev.tpEvento, false);
    if (const TMcXmlNode* grupo = nomeGrupo ? Filho(det, nomeGrupo) : nullptr)
        lerDetalhe(grupo, ev.detEvento);
}

} // namespace

dfe::eventos::TFamiliaEvento FamiliaEventoCTe(TVersaoCTe versao) {
    return {QStringLiteral("eventoCTe"),
            QStringLiteral("retEventoCTe"),
            QStringLiteral("procEventoCTe"),
            QStringLiteral("chCTe"),
            QStringLiteral("http://www.portalfiscal.inf.br/cte"),
            versao == TVersaoCTe::ve400 ? 3 : 2,
            // Registered with an alert.
            {134},
            &ParteEventoCTe};
}

dfe::eventos::TParteEvento ParteEventoCTe(const QString& tpEvento) {
    static const QStringList doEmitente = {u"110110"_qs, u"110111"_qs, u"110113"_qs,
                                           u"110160"_qs, u"110170"_qs, u"110180"_qs,
                                           u"110181"_qs, u"110190"_qs, u"110191"_qs};
    return doEmitente.contains(tpEvento) ? dfe::eventos::TParteEvento::Emitente
                                         : dfe::eventos::TParteEvento::Outra;
}

bool TRetEventoCTe::LerXml() {
    return dfe::eventos::LerEventoArmazenado(XML, FamiliaEventoCTe(), leitor(), versao, true);
}

bool TRetEventoCTe::Ler(const TMcXmlNode& raiz) {
    return dfe::eventos::LerEventoArmazenado(raiz, FamiliaEventoCTe(), leitor(), versao, true);
}

dfe::eventos::TLeitorEvento TRetEventoCTe::leitor() {
    dfe::eventos::TLeitorEvento leitor;
    leitor.evento = [this](const TMcXmlNode& inf) { lerInfEvento(inf, InfEvento); };
    leitor.assinatura = [this](const TMcXmlNode* no) { LerAssinaturaNo(no, signature); };
    leitor.resposta = [this](const TMcXmlNode& inf) {
        const dfe::eventos::TRetornoEvento r = dfe::eventos::LerRetornoEvento(inf, FamiliaEventoCTe());
        TRetInfEvento& ret = retEvento.New()->RetInfEvento;
        bool ok = false;
        const TMcTipoAmbiente amb = StrToTpAmb(ok, r.tpAmb);
        dfe::eventos::PreencherResposta(ret, r, amb, StrToTpEventoCTe(ok, r.tpEvento));
        ret.chCTe = r.chDFe;
        tpAmb = ret.tpAmb;
        cStat = ret.cStat;
        xMotivo = ret.xMotivo;
    };
    return leitor;
}

} // namespace cte
