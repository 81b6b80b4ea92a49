#include "cte/services/eventos/McCTeEnvEvento.h"

#include "cte/services/eventos/McCTeRetEnvEvento.h"
#include "dfe/conversao/mcnConversao.h"
#include "dfe/util/DFeUtil.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/util/DocumentosBR.h"

namespace cte {

namespace {

using E = TMcTipoEvento;
using T = TTipoCampoXml;

const QString kDataEmissao = QStringLiteral("Data de emissão");

} // namespace

QString TEventoCTe::dataHora(TDateTime valor, const QString& uf) const {
    // An empty moment stays empty: the field's own rule then says whether that is missing data.
    return DataVazia(valor) ? QString() : DateTimeWithTimeZone(valor, uf);
}

bool TEventoCTe::GerarXml() {
    bool ok = false;
    VersaoDF = StrToVersaoCTe(ok, Versao);
    if (Evento.Count() == 0) {
        ListaDeAlertas.clear();
        Document().Clear();
        XML.clear();
        return true;
    }
    TInfEventoCollectionItem& item = *Evento.Items(0);
    TInfEvento& ev = item.InfEvento;

    dfe::eventos::TCabecalhoEscrita c =
        dfe::eventos::CabecalhoDe(ev, ev.ObterTipoEventoTexto(), ev.chCTe, ev.ObterCOrgao());
    c.documento = util::CNPJouCPFCompacto(ev.CNPJ);
    if (c.documento.isEmpty())
        c.documento = ExtrairCNPJouCPFChave(ev.chCTe);
    c.dhEvento = DateTimeWithTimeZone(ev.dhEvento, c.cOrgao);
    c.tamanhoDhEvento = 50;
    c.alertaChave = QStringLiteral("Chave de CT-e inválida");

    TMcXmlNode& det = AbrirEvento(FamiliaEventoCTe(VersaoDF), Versao, c, ev.Id);
    gerarDetalhe(det, ev);
    Assinatura(*Document().Root(), item.signature);
    XML = TextoGerado();
    return true;
}

void TEventoCTe::gerarDetalhe(TMcXmlNode& det, const TInfEvento& ev) {
    const char* nome = GrupoEventoCTe(ev.tpEvento, true);
    if (!nome)
        return;
    const TDetEvento& d = ev.detEvento;
    TMcXmlNode& g = *det.AddChild(QString::fromLatin1(nome));
    const QString desc = ev.ObterDescEvento();
    switch (ev.tpEvento) {
    case E::teCCe:
        Campo(g, T::tcxTexto, "HP19", "descEvento", 4, 60, 1, desc);
        gerarCCe(g, d);
        break;
    case E::teCancelamento:
        Campo(g, T::tcxTexto, "EP02", "descEvento", 4, 60, 1, desc);
        Campo(g, T::tcxTexto, "EP03", "nProt", 15, 15, 1, d.nProt);
        Campo(g, T::tcxTexto, "EP04", "xJust", 15, 255, 1, d.xJust);
        break;
    case E::teEPEC:
        Campo(g, T::tcxTexto, "EP02", "descEvento", 4, 60, 1, desc);
        gerarEPEC(g, d);
        break;
    case E::teMultiModal:
        Campo(g, T::tcxTexto, "HP19", "descEvento", 4, 60, 1, desc);
        Campo(g, T::tcxTexto, "EP03", "xRegistro", 15, 1000, 1, d.xRegistro);
        Campo(g, T::tcxTexto, "EP04", "nDoc", 1, 43, 0, d.nDoc);
        break;
    case E::tePrestDesacordo:
        Campo(g, T::tcxTexto, "EP02", "descEvento", 4, 60, 1, desc);
        Campo(g, T::tcxTexto, "EP03", "indDesacordoOper", 1, 1, 1, QStringLiteral("1"));
        Campo(g, T::tcxTexto, "EP04", "xObs", 15, 255, 1, d.xObs);
        break;
    case E::teCancPrestDesacordo:
        Campo(g, T::tcxTexto, "EP02", "descEvento", 4, 60, 1, desc);
        Campo(g, T::tcxTexto, "EP03", "nProtEvPrestDes", 1, 15, 1, d.nProt);
        break;
    case E::teGTV:
        Campo(g, T::tcxTexto, "EP02", "descEvento", 4, 60, 1, desc);
        gerarGTV(g, d);
        break;
    case E::teComprEntrega:
        Campo(g, T::tcxTexto, "EP02", "descEvento", 4, 60, 1, desc);
        Campo(g, T::tcxTexto, "EP03", "nProt", 15, 15, 1, d.nProt);
        Campo(g, T::tcxTexto, "EP05", "dhEntrega", 25, 25, 1, dataHora(d.dhEntrega, d.UF), kDataEmissao);
        Campo(g, T::tcxTexto, "EP04", "nDoc", 2, 20, 1, d.nDoc);
        Campo(g, T::tcxTexto, "EP06", "xNome", 2, 60, 1, d.xNome);
        Campo(g, T::tcxDecimal6, "EP07", "latitude", 1, 10, 0, d.latitude);
        Campo(g, T::tcxDecimal6, "EP08", "longitude", 1, 11, 0, d.longitude);
        Campo(g, T::tcxTexto, "EP09", "hashEntrega", 28, 28, 1, d.hashEntrega);
        Campo(g, T::tcxTexto, "EP10", "dhHashEntrega", 25, 25, 1, dataHora(d.dhHashEntrega, d.UF),
              kDataEmissao);
        gerarEntregas(g, d);
        break;
    case E::teCancComprEntrega:
        Campo(g, T::tcxTexto, "IP02", "descEvento", 4, 60, 1, desc);
        Campo(g, T::tcxTexto, "IP03", "nProt", 15, 15, 1, d.nProt);
        Campo(g, T::tcxTexto, "IP04", "nProtCE", 15, 15, 1, d.nProtCE);
        break;
    case E::teInsucessoEntregaCTe:
        Campo(g, T::tcxTexto, "EP02", "descEvento", 4, 60, 1, desc);
        Campo(g, T::tcxTexto, "EP03", "nProt", 15, 15, 1, d.nProt);
        Campo(g, T::tcxTexto, "EP05", "dhTentativaEntrega", 25, 25, 1, dataHora(d.dhTentativaEntrega, d.UF),
              kDataEmissao);
        Campo(g, T::tcxInteiro, "EP04", "nTentativa", 3, 3, 0, d.nTentativa);
        Campo(g, T::tcxTexto, "EP06", "tpMotivo", 1, 1, 1, TpMotivoCTeToStr(d.tpMotivo));
        // The justification belongs to the reason "other" only.
        if (d.tpMotivo == TtpMotivo::tmOutro)
            Campo(g, T::tcxTexto, "EP07", "xJustMotivo", 25, 250, 0, d.xJustMotivo);
        Campo(g, T::tcxDecimal6, "EP08", "latitude", 1, 10, 0, d.latitude);
        Campo(g, T::tcxDecimal6, "EP09", "longitude", 1, 11, 0, d.longitude);
        Campo(g, T::tcxTexto, "EP10", "hashTentativaEntrega", 28, 28, 1, d.hashTentativaEntrega);
        Campo(g, T::tcxTexto, "EP11", "dhHashTentativaEntrega", 25, 25, 0,
              dataHora(d.dhHashTentativaEntrega, d.UF));
        gerarEntregas(g, d);
        break;
    case E::teCancInsucessoEntregaCTe:
        Campo(g, T::tcxTexto, "IP02", "descEvento", 4, 60, 1, desc);
        Campo(g, T::tcxTexto, "IP03", "nProt", 15, 15, 1, d.nProt);
        Campo(g, T::tcxTexto, "IP04", "nProtIE", 15, 15, 1, d.nProtIE);
        break;
    default:
        break;
    }
}

void TEventoCTe::gerarCCe(TMcXmlNode& g, const TDetEvento& d) {
    for (int i = 0; i < d.infCorrecao.Count(); ++i) {
        const TInfCorrecaoCollectionItem& c = *d.infCorrecao.Items(i);
        TMcXmlNode& n = *g.AddChild(QStringLiteral("infCorrecao"));
        Campo(n, T::tcxTexto, "EP04", "grupoAlterado", 1, 20, 1, c.grupoAlterado);
        Campo(n, T::tcxTexto, "EP05", "campoAlterado", 1, 20, 1, c.campoAlterado);
        Campo(n, T::tcxTexto, "EP06", "valorAlterado", 1, 500, 1, c.valorAlterado);
        Campo(n, T::tcxInteiro, "EP07", "nroItemAlterado", 2, 2, 0, c.nroItemAlterado);
    }
    ConferirOcorrencias("infCorrecao", d.infCorrecao.Count(), 990);
    Campo(g, T::tcxTexto, "HP20a", "xCondUso", 1, 5000, 1, d.xCondUso());
}

void TEventoCTe::gerarEPEC(TMcXmlNode& g, const TDetEvento& d) {
    Campo(g, T::tcxTexto, "EP04", "xJust", 15, 255, 1, d.xJust);
    Campo(g, T::tcxDecimal2, "EP05", "vICMS", 1, 15, 1, d.vICMS);
    Campo(g, T::tcxDecimal2, "EP05", "vICMSST", 1, 15, 1, d.vICMSST);
    Campo(g, T::tcxDecimal2, "EP06", "vTPrest", 1, 15, 1, d.vTPrest);
    Campo(g, T::tcxDecimal2, "EP07", "vCarga", 1, 15, 1, d.vCarga);

    const bool layoutNovo = VersaoDF != TVersaoCTe::ve200;
    TMcXmlNode& t = *g.AddChild(layoutNovo ? QStringLiteral("toma4") : QStringLiteral("toma04"));
    Campo(t, T::tcxTexto, "EP09", "toma", 1, 1, 1, TpTomadorToStr(d.toma));
    Campo(t, T::tcxTexto, "EP10", "UF", 2, 2, 1, d.UF);
    if (!ValidarSiglaUF(d.UF))
        AlertaConteudo("EP10", "UF");
    DocumentoParte(t, "EP11", "EP12", d.CNPJCPF);
    IE(t, "EP13", d.IE, d.UF);

    Campo(g, T::tcxTexto, "EP14", "modal", 2, 2, 1, ModalToStr(d.modal));
    const QString sigla = QStringLiteral("Sigla da UF");
    Campo(g, T::tcxTexto, "EP15", "UFIni", 2, 2, 1, d.UFIni, sigla);
    if (!ValidarSiglaUF(d.UFIni))
        AlertaConteudo("EP15", "UFIni");
    Campo(g, T::tcxTexto, "EP16", "UFFim", 2, 2, 1, d.UFFim, sigla);
    if (!ValidarSiglaUF(d.UFFim))
        AlertaConteudo("EP16", "UFFim");
    if (layoutNovo) {
        Campo(g, T::tcxTexto, "EP17", "tpCTe", 1, 1, 1, QStringLiteral("0"));
        Campo(g, T::tcxTexto, "EP18", "dhEmi", 25, 25, 1, dataHora(d.dhEmi, d.UF), kDataEmissao);
    }
}

void TEventoCTe::gerarParteGTV(TMcXmlNode& pai, const char* tag, const TInfRemDest& p, const char* ids[5]) {
    TMcXmlNode& n = *pai.AddChild(QString::fromLatin1(tag));
    DocumentoParte(n, ids[0], ids[1], p.CNPJCPF);
    IE(n, ids[2], p.IE, p.UF);
    Campo(n, T::tcxTexto, ids[3], "UF", 2, 2, 1, p.UF);
    Campo(n, T::tcxTexto, ids[4], "xNome", 2, 60, 1, p.xNome);
}

void TEventoCTe::gerarGTV(TMcXmlNode& g, const TDetEvento& d) {
    static const char* idsRem[5] = {"EP15", "EP16", "EP17", "EP18", "EP19"};
    static const char* idsDest[5] = {"EP21", "EP22", "EP23", "EP24", "EP25"};
    for (int i = 0; i < d.infGTV.Count(); ++i) {
        const TInfGTVCollectionItem& v = *d.infGTV.Items(i);
        TMcXmlNode& n = *g.AddChild(QStringLiteral("infGTV"));
        Campo(n, T::tcxTexto, "EP04", "nDoc", 20, 20, 1, v.nDoc);
        Campo(n, T::tcxTexto, "EP05", "id", 20, 20, 1, v.id);
        Campo(n, T::tcxTexto, "EP06", "serie", 3, 3, 0, v.serie);
        Campo(n, T::tcxTexto, "EP07", "subserie", 3, 3, 0, v.subserie);
        Campo(n, T::tcxData, "EP08", "dEmi", 10, 10, 1, v.dEmi);
        Campo(n, T::tcxInteiro, "EP09", "nDV", 1, 1, 1, v.nDV);
        Campo(n, T::tcxDecimal4, "EP10", "qCarga", 1, 15, 1, v.qCarga);
        for (int j = 0; j < v.infEspecie.Count(); ++j) {
            const TInfEspecieCollectionItem& e = *v.infEspecie.Items(j);
            TMcXmlNode& esp = *n.AddChild(QStringLiteral("infEspecie"));
            Campo(esp, T::tcxTexto, "EP12", "tpEspecie", 1, 1, 1, EspecieToStr(e.tpEspecie));
            Campo(esp, T::tcxDecimal2, "EP13", "vEspecie", 1, 15, 0, e.vEspecie);
        }
        gerarParteGTV(n, "rem", v.rem, idsRem);
        gerarParteGTV(n, "dest", v.dest, idsDest);
        Campo(n, T::tcxTexto, "EP26", "placa", 7, 7, 0, v.placa);
        Campo(n, T::tcxTexto, "EP27", "UF", 2, 2, 0, v.UF);
        Campo(n, T::tcxTexto, "EP28", "RNTRC", 6, 8, 0, v.RNTRC);
    }
    ConferirOcorrencias("infGTV", d.infGTV.Count(), 990);
}

void TEventoCTe::gerarEntregas(TMcXmlNode& g, const TDetEvento& d) {
    for (int i = 0; i < d.infEntrega.Count(); ++i) {
        TMcXmlNode& n = *g.AddChild(QStringLiteral("infEntrega"));
        Campo(n, T::tcxTexto, "EP12", "chNFe", 44, 44, 1, d.infEntrega.Items(i)->chNFe);
    }
    ConferirOcorrencias("infEntrega", d.infEntrega.Count(), 2000);
}

bool TEventoCTe::LerXMLDeArquivo(const QString& caminho) {
    return LerXMLDeString(dfe::eventos::LerArquivoDeEvento(caminho));
}

bool TEventoCTe::LerXMLDeString(const QString& xml) {
    return dfe::eventos::AnexarEventoArmazenado<TInfEventoCollection, TRetEventoCTe>(Evento, xml, copiarLido);
}

void TEventoCTe::copiarLido(const TRetEventoCTe& leitor, TInfEventoCollectionItem& item) {
    item.InfEvento.chCTe = leitor.InfEvento.chCTe;
    CopiarDetalheEvento(leitor.InfEvento.detEvento, item.InfEvento.detEvento);
}

void CopiarDetalheEvento(const TDetEvento& o, TDetEvento& d) {
    d.descEvento = o.descEvento;
    d.nProt = o.nProt;
    d.xJust = o.xJust;
    d.vICMS = o.vICMS;
    d.vICMSST = o.vICMSST;
    d.vTPrest = o.vTPrest;
    d.vCarga = o.vCarga;
    d.toma = o.toma;
    d.UF = o.UF;
    d.CNPJCPF = o.CNPJCPF;
    d.IE = o.IE;
    d.modal = o.modal;
    d.UFIni = o.UFIni;
    d.UFFim = o.UFFim;
    d.SetxCondUso(o.xCondUso());
    d.xObs = o.xObs;
    d.dhEntrega = o.dhEntrega;
    d.nDoc = o.nDoc;
    d.xNome = o.xNome;
    d.latitude = o.latitude;
    d.longitude = o.longitude;
    d.hashEntrega = o.hashEntrega;
    d.dhHashEntrega = o.dhHashEntrega;
    d.nProtCE = o.nProtCE;
    d.dhTentativaEntrega = o.dhTentativaEntrega;
    d.nTentativa = o.nTentativa;
    d.tpMotivo = o.tpMotivo;
    d.xJustMotivo = o.xJustMotivo;
    d.hashTentativaEntrega = o.hashTentativaEntrega;
    d.dhHashTentativaEntrega = o.dhHashTentativaEntrega;

    for (int i = 0; i < o.infCorrecao.Count(); ++i)
        *d.infCorrecao.New() = *o.infCorrecao.Items(i);
    for (int i = 0; i < o.infGTV.Count(); ++i) {
        const TInfGTVCollectionItem& v = *o.infGTV.Items(i);
        TInfGTVCollectionItem& n = *d.infGTV.New();
        n.nDoc = v.nDoc;
        n.id = v.id;
        n.serie = v.serie;
        n.subserie = v.subserie;
        n.dEmi = v.dEmi;
        n.nDV = v.nDV;
        n.qCarga = v.qCarga;
        for (int j = 0; j < v.infEspecie.Count(); ++j)
            *n.infEspecie.New() = *v.infEspecie.Items(j);
        n.rem = v.rem;
        n.dest = v.dest;
        n.placa = v.placa;
        n.UF = v.UF;
        n.RNTRC = v.RNTRC;
    }
    for (int i = 0; i < o.infEntrega.Count(); ++i)
        *d.infEntrega.New() = *o.infEntrega.Items(i);
}

QString MontarProcEventoCTe(const QString& versao, const QString& eventoAssinado,
                            const QString& infEventoRetorno) {
    bool ok = false;
    return dfe::eventos::MontarProcEvento(FamiliaEventoCTe(StrToVersaoCTe(ok, versao)), versao,
                                          eventoAssinado, infEventoRetorno);
}

} // namespace cte
