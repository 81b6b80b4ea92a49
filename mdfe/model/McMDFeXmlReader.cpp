#include "mdfe/model/McMDFeXmlReader.h"

#include "dfe/conversao/mcnConversao.h"
#include "dfe/xml/McXmlCampos.h"
#include "dfe/xml/McXmlHelpers.h"
#include "dfe/xml/McXmlLeitura.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McException.h"
#include "platform/dfeutil/McStrUtil.h"

#include <vector>

namespace mdfe {

namespace {

using N = const TMcXmlNode*;

// ---- finding elements: the exact name, without a namespace prefix ----

bool chamado(N no, const char* nome) {
    const xmlNode* h = no->Handle();
    return h->type == XML_ELEMENT_NODE && (!h->ns || !h->ns->prefix) &&
           xmlStrcmp(h->name, reinterpret_cast<const xmlChar*>(nome)) == 0;
}

N filho(N no, const char* nome) {
    if (!no)
        return nullptr;
    for (const auto& f : no->Children())
        if (chamado(f.get(), nome))
            return f.get();
    return nullptr;
}

std::vector<N> filhos(N no, const char* nome) {
    std::vector<N> r;
    if (no)
        for (const auto& f : no->Children())
            if (chamado(f.get(), nome))
                r.push_back(f.get());
    return r;
}

// ---- typed values of one child; an absent element reads as empty, 0 or no date ----

QString texto(N no, const char* nome) {
    N f = filho(no, nome);
    return f ? TrimMc(f->GetContent()) : QString();
}

int inteiro(N no, const char* nome) {
    return int(LerInteiroCampo(texto(no, nome), false));
}

double decimal(N no, const char* nome) {
    return LerDecimalCampo(texto(no, nome));
}

TDateTime data(N no, const char* nome) {
    return dfe::xml::DataHora(texto(no, nome));
}

// A date-time and the UTC offset it was written with (empty when none).
TDateTime dataComOffset(N no, const char* nome, QString& offset) {
    const QString t = texto(no, nome);
    offset = OffsetUTCDoTexto(t);
    return dfe::xml::DataHora(t);
}

// The text of CNPJ, or of CPF when that one is absent or empty.
QString cnpjCpf(N no) {
    const QString cnpj = texto(no, "CNPJ");
    return cnpj.isEmpty() ? texto(no, "CPF") : cnpj;
}

// Lenient codes: an unknown code gives the type's first value.
template <class E> E codigo(N no, const char* nome, E (*conversor)(bool&, const QString&)) {
    bool ok = false;
    return conversor(ok, texto(no, nome));
}

// ---- the reading of one manifest ----

class TLeituraMDFe {
  public:
    explicit TLeituraMDFe(TMDFe& mdfe) : m(mdfe) {}

    void Ler(N documento);
    void LerProtocolo(N infProt);

  private:
    void lerIde(N ide);
    void lerEmit(N emitente);
    void lerModal(N infModal);
    void lerRodo(N rodo);
    void lerInfANTT(N antt);
    void lerInfPag(N pag, TinfPagCollectionItem& p);
    void lerVeiculo(N veic, TveicTracao& v);
    void lerAereo(N aereo);
    void lerAquav(N aquav);
    void lerFerrov(N ferrov);
    void lerInfDoc(N infDoc);
    void lerUnidTransp(N pai, TinfUnidTranspCTeCollection& lista);
    void lerPeri(N pai, TPeriCTeCollection& lista);
    void lerSeg(N inf);
    void lerProdPred(N prod);
    void lerTot(N tot);

    TMDFe& m;
};

// The vehicle owner, when the group is there.
void lerProp(N no, Tprop& p) {
    if (!no)
        return;
    p.CNPJCPF = cnpjCpf(no);
    p.RNTRC = texto(no, "RNTRC");
    p.xNome = texto(no, "xNome");
    p.IE = texto(no, "IE");
    p.UF = texto(no, "UF");
    p.tpProp = codigo(no, "tpProp", StrToTpProp);
}

void lerLacres(N pai, const char* nome, TlacresCollection& lista) {
    lista.Clear();
    for (N l : filhos(pai, nome))
        lista.New()->nLacre = texto(l, "nLacre");
}

void TLeituraMDFe::LerProtocolo(N inf) {
    TProcDFe& p = m.procMDFe;
    p.verAplic = texto(inf, "verAplic");
    // The key as an answer's is read (as written, one only): a stored protocol passed its layout when it
    // was stored, so a genuine file reads the same, and one not as the layout writes it names no key and
    // matches no document instead of a trimmed or first-of-two key.
    p.chDFe = dfe::xml::Chave(inf, "chMDFe");
    p.dhRecbto = dataComOffset(inf, "dhRecbto", p.dhRecbtoOffset);
    p.nProt = texto(inf, "nProt");
    p.digVal = texto(inf, "digVal");
    p.cStat = inteiro(inf, "cStat");
    p.xMotivo = texto(inf, "xMotivo");
    p.cMsg = inteiro(inf, "cMsg");
    p.xMsg = texto(inf, "xMsg");
    p.tpAmb = StringToTipoAmbiente(texto(inf, "tpAmb"));
}

void TLeituraMDFe::Ler(N documento) {
    N inf = filho(documento, "infMDFe");
    if (!inf)
        throw Exception(QStringLiteral("Arquivo xml incorreto."));
    const TMcXmlAttribute* id = inf->Attributes().Find(QStringLiteral("Id"));
    if (!id)
        throw Exception(QStringLiteral("Não encontrei o atributo: Id"));
    m.infMDFe.Id = id->GetContent();
    const TMcXmlAttribute* versao = inf->Attributes().Find(QStringLiteral("versao"));
    if (!versao)
        throw Exception(QStringLiteral("Não encontrei o atributo: versao"));
    const QString v = TrimMc(versao->GetContent());
    bool ok = false;
    QString(v).replace(u',', u'.').toDouble(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' não é um valor de ponto flutuante válido").arg(v));
    m.infMDFe.versao = LerDecimalCampo(v);

    lerIde(filho(inf, "ide"));
    lerEmit(filho(inf, "emit"));
    lerModal(filho(inf, "infModal"));
    lerInfDoc(filho(inf, "infDoc"));
    lerSeg(inf);
    lerProdPred(filho(inf, "prodPred"));
    lerTot(filho(inf, "tot"));
    lerLacres(inf, "lacres", m.lacres);
    m.autXML.Clear();
    for (N a : filhos(inf, "autXML"))
        m.autXML.New()->CNPJCPF = cnpjCpf(a);
    if (N a = filho(inf, "infAdic")) {
        m.infAdic.infAdFisco = texto(a, "infAdFisco");
        m.infAdic.infCpl = texto(a, "infCpl");
    }
    if (N r = filho(inf, "infRespTec")) {
        TinfRespTec& t = m.infRespTec;
        t.CNPJ = texto(r, "CNPJ");
        t.xContato = texto(r, "xContato");
        t.email = texto(r, "email");
        t.fone = texto(r, "fone");
        t.idCSRT = inteiro(r, "idCSRT");
        t.hashCSRT = texto(r, "hashCSRT");
    }
    if (N s = filho(documento, "infMDFeSupl")) {
        QString qr = texto(s, "qrCodMDFe");
        const qsizetype abre = qr.indexOf(QLatin1String("<![CDATA["));
        if (abre >= 0)
            qr.remove(abre, 9);
        const qsizetype fecha = qr.indexOf(QLatin1String("]]>"));
        if (fecha >= 0)
            qr.remove(fecha, 3);
        m.infMDFeSupl.qrCodMDFe = qr;
    }
    LerAssinaturaNo(filho(documento, "Signature"), m.signature);
}

void TLeituraMDFe::lerIde(N ide) {
    if (!ide)
        return;
    TIde& i = m.Ide;
    i.cUF = inteiro(ide, "cUF");
    i.tpAmb = codigo(ide, "tpAmb", StrToTpAmb);
    i.tpEmit = codigo(ide, "tpEmit", StrToTpEmitente);
    i.tpTransp = codigo(ide, "tpTransp", StrToTpTransp);
    i.mod = QString::number(inteiro(ide, "mod"));
    i.serie = inteiro(ide, "serie");
    i.nMDF = inteiro(ide, "nMDF");
    i.cMDF = inteiro(ide, "cMDF");
    i.cDV = inteiro(ide, "cDV");
    i.modal = codigo(ide, "modal", StrToModal);
    i.dhEmi = dataComOffset(ide, "dhEmi", i.dhEmiOffset);
    i.tpEmis = codigo(ide, "tpEmis", StrToTpEmis);
    i.procEmi = codigo(ide, "procEmi", StrToProcEmi);
    i.verProc = texto(ide, "verProc");
    i.UFIni = texto(ide, "UFIni");
    i.UFFim = texto(ide, "UFFim");
    i.infMunCarrega.Clear();
    for (N c : filhos(ide, "infMunCarrega")) {
        TinfMunCarregaCollectionItem& x = *i.infMunCarrega.New();
        x.cMunCarrega = inteiro(c, "cMunCarrega");
        x.xMunCarrega = texto(c, "xMunCarrega");
    }
    i.infPercurso.Clear();
    for (N p : filhos(ide, "infPercurso"))
        i.infPercurso.New()->UFPer = texto(p, "UFPer");
    i.dhIniViagem = dataComOffset(ide, "dhIniViagem", i.dhIniViagemOffset);
    if (m.infMDFe.versao >= 3) {
        const auto indicador = [&](const char* nome) {
            return texto(ide, nome) == u"1" ? TIndicador::tiSim : TIndicador::tiNao;
        };
        i.indCanalVerde = indicador("indCanalVerde");
        i.indCarregaPosterior = indicador("indCarregaPosterior");
    }
}

void TLeituraMDFe::lerEmit(N emitente) {
    if (!emitente)
        return;
    Temit& e = m.Emit;
    e.CNPJCPF = cnpjCpf(emitente);
    e.IE = texto(emitente, "IE");
    e.xNome = texto(emitente, "xNome");
    e.xFant = texto(emitente, "xFant");
    if (N end = filho(emitente, "enderEmit")) {
        TenderEmit& a = e.enderEmit;
        a.xLgr = texto(end, "xLgr");
        a.nro = texto(end, "nro");
        a.xCpl = texto(end, "xCpl");
        a.xBairro = texto(end, "xBairro");
        a.cMun = inteiro(end, "cMun");
        a.xMun = texto(end, "xMun");
        a.CEP = inteiro(end, "CEP");
        a.UF = texto(end, "UF");
        a.fone = texto(end, "fone");
        a.email = texto(end, "email");
    }
}

void TLeituraMDFe::lerModal(N infModal) {
    if (!infModal)
        return;
    // Only the group of the modal named in ide.
    switch (m.Ide.modal) {
    case TModalMDFe::moRodoviario:
        lerRodo(filho(infModal, "rodo"));
        break;
    case TModalMDFe::moAereo:
        lerAereo(filho(infModal, "aereo"));
        break;
    case TModalMDFe::moAquaviario:
        lerAquav(filho(infModal, "aquav"));
        break;
    case TModalMDFe::moFerroviario:
        lerFerrov(filho(infModal, "ferrov"));
        break;
    }
}

// ---- road ----

void TLeituraMDFe::lerRodo(N rodo) {
    if (!rodo)
        return;
    Trodo& r = m.rodo;
    r.RNTRC = texto(rodo, "RNTRC");
    r.CIOT = texto(rodo, "CIOT");
    lerInfANTT(filho(rodo, "infANTT"));
    if (N v = filho(rodo, "veicTracao"))
        lerVeiculo(v, r.veicTracao);
    if (N v = filho(rodo, "veicPrincipal")) // layout 1.00
        lerVeiculo(v, r.veicTracao);
    r.veicReboque.Clear();
    for (N reb : filhos(rodo, "veicReboque")) {
        TveicReboqueCollectionItem& x = *r.veicReboque.New();
        x.cInt = texto(reb, "cInt");
        x.placa = texto(reb, "placa");
        x.RENAVAM = texto(reb, "RENAVAM");
        x.tara = inteiro(reb, "tara");
        x.capKG = inteiro(reb, "capKG");
        x.capM3 = inteiro(reb, "capM3");
        lerProp(filho(reb, "prop"), x.prop);
        x.tpCar = codigo(reb, "tpCar", StrToTpCar);
        x.UF = texto(reb, "UF");
    }
    r.codAgPorto = texto(rodo, "codAgPorto");
    if (N vale = filho(rodo, "valePed")) { // layout 1.00
        r.valePed.disp.Clear();
        for (N d : filhos(vale, "disp")) {
            TdispCollectionItem& x = *r.valePed.disp.New();
            x.CNPJForn = texto(d, "CNPJForn");
            x.CNPJPg = texto(d, "CNPJPg");
            x.nCompra = texto(d, "nCompra");
        }
    }
    lerLacres(rodo, "lacRodo", r.lacRodo);
}

void TLeituraMDFe::lerInfANTT(N antt) {
    if (!antt)
        return;
    TinfANTT& a = m.rodo.infANTT;
    a.RNTRC = texto(antt, "RNTRC");
    a.infCIOT.Clear();
    for (N c : filhos(antt, "infCIOT")) {
        TinfCIOTCollectionItem& x = *a.infCIOT.New();
        x.CIOT = texto(c, "CIOT");
        x.CNPJCPF = cnpjCpf(c);
    }
    if (N vale = filho(antt, "valePed")) {
        a.valePed.categCombVeic = codigo(vale, "categCombVeic", StrToCategCombVeic);
        a.valePed.disp.Clear();
        for (N d : filhos(vale, "disp")) {
            TdispCollectionItem& x = *a.valePed.disp.New();
            x.CNPJForn = texto(d, "CNPJForn");
            x.CNPJPg = texto(d, "CNPJPg");
            if (x.CNPJPg.isEmpty())
                x.CNPJPg = texto(d, "CPFPg");
            x.nCompra = texto(d, "nCompra");
            x.vValePed = decimal(d, "vValePed");
            x.tpValePed = codigo(d, "tpValePed", StrToTpValePed);
        }
    }
    a.infContratante.Clear();
    for (N c : filhos(antt, "infContratante")) {
        TinfContratanteCollectionItem& x = *a.infContratante.New();
        x.xNome = texto(c, "xNome");
        x.CNPJCPF = cnpjCpf(c);
        x.idEstrangeiro = texto(c, "idEstrangeiro");
        if (N contrato = filho(c, "infContrato")) {
            x.infContrato.NroContrato = texto(contrato, "NroContrato");
            x.infContrato.vContratoGlobal = decimal(contrato, "vContratoGlobal");
        }
    }
    a.infPag.Clear();
    for (N p : filhos(antt, "infPag"))
        lerInfPag(p, *a.infPag.New());
}

void TLeituraMDFe::lerInfPag(N pag, TinfPagCollectionItem& p) {
    p.xNome = texto(pag, "xNome");
    p.CNPJCPF = cnpjCpf(pag);
    p.idEstrangeiro = texto(pag, "idEstrangeiro");
    p.Comp.Clear();
    for (N c : filhos(pag, "Comp")) {
        TCompCollectionItem& x = *p.Comp.New();
        x.tpComp = codigo(c, "tpComp", StrToTComp);
        x.vComp = decimal(c, "vComp");
        x.xComp = texto(c, "xComp");
    }
    p.vContrato = decimal(pag, "vContrato");
    p.indAltoDesemp = codigo(pag, "indAltoDesemp", StrToIndAltoDesemp);
    p.indPag = codigo(pag, "indPag", StrToIndPag);
    p.vAdiant = decimal(pag, "vAdiant");
    if (!texto(pag, "indAntecipaAdiant").isEmpty())
        p.indAntecipaAdiant = codigo(pag, "indAntecipaAdiant", StrToIndicador);
    p.infPrazo.Clear();
    for (N prazo : filhos(pag, "infPrazo")) {
        TInfPrazoCollectionItem& x = *p.infPrazo.New();
        x.nParcela = inteiro(prazo, "nParcela");
        x.dVenc = data(prazo, "dVenc");
        x.vParcela = decimal(prazo, "vParcela");
    }
    p.tpAntecip = codigo(pag, "tpAntecip", StrToTpAntecip);
    if (N banco = filho(pag, "infBanc")) {
        p.infBanc.codBanco = texto(banco, "codBanco");
        p.infBanc.codAgencia = texto(banco, "codAgencia");
        p.infBanc.CNPJIPEF = texto(banco, "CNPJIPEF");
        p.infBanc.PIX = texto(banco, "PIX");
    }
}

void TLeituraMDFe::lerVeiculo(N veic, TveicTracao& v) {
    v.cInt = texto(veic, "cInt");
    v.placa = texto(veic, "placa");
    v.RENAVAM = texto(veic, "RENAVAM");
    v.tara = inteiro(veic, "tara");
    v.capKG = inteiro(veic, "capKG");
    v.capM3 = inteiro(veic, "capM3");
    lerProp(filho(veic, "prop"), v.prop);
    v.condutor.Clear();
    for (N c : filhos(veic, "condutor")) {
        TcondutorCollectionItem& x = *v.condutor.New();
        x.xNome = texto(c, "xNome");
        x.CPF = texto(c, "CPF");
    }
    v.tpRod = codigo(veic, "tpRod", StrToTpRod);
    v.tpCar = codigo(veic, "tpCar", StrToTpCar);
    v.UF = texto(veic, "UF");
}

// ---- air, waterway, rail ----

void TLeituraMDFe::lerAereo(N aereo) {
    if (!aereo)
        return;
    Taereo& a = m.aereo;
    a.nac = texto(aereo, "nac");
    a.matr = texto(aereo, "matr");
    a.nVoo = texto(aereo, "nVoo");
    a.cAerEmb = texto(aereo, "cAerEmb");
    a.cAerDes = texto(aereo, "cAerDes");
    a.dVoo = data(aereo, "dVoo");
}

void TLeituraMDFe::lerAquav(N aquav) {
    if (!aquav)
        return;
    Taquav& a = m.aquav;
    a.CNPJAgeNav = texto(aquav, "CNPJAgeNav");
    a.irin = texto(aquav, "irin");
    a.tpEmb = texto(aquav, "tpEmb");
    a.cEmbar = texto(aquav, "cEmbar");
    a.xEmbar = texto(aquav, "xEmbar");
    a.nViagem = texto(aquav, "nViag");
    a.cPrtEmb = texto(aquav, "cPrtEmb");
    a.cPrtDest = texto(aquav, "cPrtDest");
    a.prtTrans = texto(aquav, "prtTrans");
    a.tpNav = codigo(aquav, "tpNav", StrToTpNav);
    a.infTermCarreg.Clear();
    for (N t : filhos(aquav, "infTermCarreg")) {
        TinfTermCarregCollectionItem& x = *a.infTermCarreg.New();
        x.cTermCarreg = texto(t, "cTermCarreg");
        x.xTermCarreg = texto(t, "xTermCarreg");
    }
    a.infTermDescarreg.Clear();
    for (N t : filhos(aquav, "infTermDescarreg")) {
        TinfTermDescarregCollectionItem& x = *a.infTermDescarreg.New();
        x.cTermDescarreg = texto(t, "cTermDescarreg");
        x.xTermDescarreg = texto(t, "xTermDescarreg");
    }
    a.infEmbComb.Clear();
    for (N e : filhos(aquav, "infEmbComb")) {
        TinfEmbCombCollectionItem& x = *a.infEmbComb.New();
        x.cEmbComb = texto(e, "cEmbComb");
        x.xBalsa = texto(e, "xBalsa");
    }
    a.infUnidCargaVazia.Clear();
    for (N u : filhos(aquav, "infUnidCargaVazia")) {
        TinfUnidCargaVaziaCollectionItem& x = *a.infUnidCargaVazia.New();
        x.idUnidCargaVazia = texto(u, "idUnidCargaVazia");
        x.tpUnidCargaVazia = codigo(u, "tpUnidCargaVazia", StrToTpUnidCarga);
    }
    a.infUnidTranspVazia.Clear();
    for (N u : filhos(aquav, "infUnidTranspVazia")) {
        TinfUnidTranspVaziaCollectionItem& x = *a.infUnidTranspVazia.New();
        x.idUnidTranspVazia = texto(u, "idUnidTranspVazia");
        x.tpUnidTranspVazia = codigo(u, "tpUnidTranspVazia", StrToTpUnidTransp);
    }
    a.MMSI = texto(aquav, "MMSI");
}

void TLeituraMDFe::lerFerrov(N ferrov) {
    if (!ferrov)
        return;
    Tferrov& f = m.ferrov;
    if (N trem = filho(ferrov, "trem")) {
        f.xPref = texto(trem, "xPref");
        f.dhTrem = dataComOffset(trem, "dhTrem", f.dhTremOffset);
        f.xOri = texto(trem, "xOri");
        f.xDest = texto(trem, "xDest");
        f.qVag = inteiro(trem, "qVag");
    }
    f.vag.Clear();
    for (N v : filhos(ferrov, "vag")) {
        TvagCollectionItem& x = *f.vag.New();
        x.pesoBC = decimal(v, "pesoBC");
        x.pesoR = decimal(v, "pesoR");
        x.tpVag = texto(v, "tpVag");
        x.serie = texto(v, "serie");
        x.nVag = inteiro(v, "nVag");
        x.nSeq = inteiro(v, "nSeq");
        x.TU = decimal(v, "TU");
    }
}

// ---- documents carried ----

void TLeituraMDFe::lerUnidTransp(N pai, TinfUnidTranspCTeCollection& lista) {
    lista.Clear();
    for (N u : filhos(pai, "infUnidTransp")) {
        TinfUnidTranspCollectionItem& x = *lista.New();
        x.tpUnidTransp = codigo(u, "tpUnidTransp", StrToTpUnidTransp);
        x.idUnidTransp = texto(u, "idUnidTransp");
        lerLacres(u, "lacUnidTransp", x.lacUnidTransp);
        x.infUnidCarga.Clear();
        for (N c : filhos(u, "infUnidCarga")) {
            TinfUnidCargaCollectionItem& y = *x.infUnidCarga.New();
            y.tpUnidCarga = codigo(c, "tpUnidCarga", StrToTpUnidCarga);
            y.idUnidCarga = texto(c, "idUnidCarga");
            lerLacres(c, "lacUnidCarga", y.lacUnidCarga);
            y.qtdRat = decimal(c, "qtdRat");
        }
        x.qtdRat = decimal(u, "qtdRat");
    }
}

void TLeituraMDFe::lerPeri(N pai, TPeriCTeCollection& lista) {
    lista.Clear();
    for (N p : filhos(pai, "peri")) {
        TPeriCollectionItem& x = *lista.New();
        x.nONU = texto(p, "nONU");
        x.xNomeAE = texto(p, "xNomeAE");
        x.xClaRisco = texto(p, "xClaRisco");
        x.grEmb = texto(p, "grEmb");
        x.qTotProd = texto(p, "qTotProd");
        x.qVolTipo = texto(p, "qVolTipo");
    }
}

void TLeituraMDFe::lerInfDoc(N infDoc) {
    if (!infDoc)
        return;
    TinfMunDescargaCollection& municipios = m.infDoc.infMunDescarga;
    municipios.Clear();
    for (N mun : filhos(infDoc, "infMunDescarga")) {
        TinfMunDescargaCollectionItem& d = *municipios.New();
        d.cMunDescarga = inteiro(mun, "cMunDescarga");
        d.xMunDescarga = texto(mun, "xMunDescarga");
        for (N c : filhos(mun, "infCTe")) {
            TinfCTeCollectionItem& x = *d.infCTe.New();
            x.chCTe = texto(c, "chCTe");
            x.SegCodBarra = texto(c, "SegCodBarra");
            x.indReentrega = texto(c, "indReentrega");
            lerUnidTransp(c, x.infUnidTransp);
            lerPeri(c, x.peri);
            if (N parcial = filho(c, "infEntregaParcial")) {
                x.infEntregaParcial.qtdTotal = decimal(parcial, "qtdTotal");
                x.infEntregaParcial.qtdParcial = decimal(parcial, "qtdParcial");
            }
            x.indPrestacaoParcial = codigo(c, "indPrestacaoParcial", StrToIndicadorEx);
            for (N n : filhos(c, "infNFePrestParcial"))
                x.infNFePrestParcial.New()->chNFe = texto(n, "chNFe");
        }
        for (N c : filhos(mun, "infCT")) {
            TinfCTCollectionItem& x = *d.infCT.New();
            x.nCT = texto(c, "nCT");
            x.serie = inteiro(c, "serie");
            x.subser = inteiro(c, "subser");
            x.dEmi = data(c, "dEmi");
            x.vCarga = decimal(c, "vCarga");
            lerUnidTransp(c, x.infUnidTransp);
        }
        for (N n : filhos(mun, "infNFe")) {
            TinfNFeCollectionItem& x = *d.infNFe.New();
            x.chNFe = texto(n, "chNFe");
            x.SegCodBarra = texto(n, "SegCodBarra");
            x.indReentrega = texto(n, "indReentrega");
            lerUnidTransp(n, x.infUnidTransp);
            lerPeri(n, x.peri);
        }
        for (N n : filhos(mun, "infNF")) {
            TinfNFCollectionItem& x = *d.infNF.New();
            x.CNPJ = texto(n, "CNPJ");
            x.UF = texto(n, "UF");
            const QString numero = texto(n, "nNF");
            bool ok = false;
            x.nNF = numero.toInt(&ok);
            if (!ok)
                throw EConvertError(QStringLiteral("'%1' não é um valor inteiro válido").arg(numero));
            x.serie = inteiro(n, "serie");
            x.dEmi = data(n, "dEmi");
            x.vNF = decimal(n, "vNF");
            x.PIN = inteiro(n, "PIN");
            lerUnidTransp(n, x.infUnidTransp);
        }
        for (N t : filhos(mun, "infMDFeTransp")) {
            TinfMDFeTranspCollectionItem& x = *d.infMDFeTransp.New();
            x.chMDFe = texto(t, "chMDFe");
            x.indReentrega = texto(t, "indReentrega");
            lerUnidTransp(t, x.infUnidTransp);
            lerPeri(t, x.peri);
        }
    }
}

// ---- insurance, product, totals ----

void TLeituraMDFe::lerSeg(N inf) {
    m.seg.Clear();
    for (N s : filhos(inf, "seg")) {
        TSegCollectionItem& x = *m.seg.New();
        if (N resp = filho(s, "infResp")) {
            x.respSeg = codigo(resp, "respSeg", StrToRspSeg);
            x.CNPJCPF = cnpjCpf(resp);
        }
        if (N seg = filho(s, "infSeg")) {
            x.xSeg = texto(seg, "xSeg");
            // The writer writes the insurer's number as CNPJ or CPF: read back either.
            x.CNPJ = cnpjCpf(seg);
        }
        x.nApol = texto(s, "nApol");
        for (N a : filhos(s, "nAver"))
            x.aver.New()->nAver = a->GetContent();
    }
}

void TLeituraMDFe::lerProdPred(N prod) {
    if (!prod)
        return;
    TprodPred& p = m.prodPred;
    p.tpCarga = codigo(prod, "tpCarga", StrToTpCarga);
    p.xProd = texto(prod, "xProd");
    p.cEAN = texto(prod, "cEAN");
    p.NCM = texto(prod, "NCM");
    if (N lotacao = filho(prod, "infLotacao")) {
        const auto local = [](N no, TinfLocal& l) {
            if (!no)
                return;
            l.CEP = inteiro(no, "CEP");
            l.latitude = decimal(no, "latitude");
            l.longitude = decimal(no, "longitude");
        };
        local(filho(lotacao, "infLocalCarrega"), p.infLocalCarrega);
        local(filho(lotacao, "infLocalDescarrega"), p.infLocalDescarrega);
    }
}

void TLeituraMDFe::lerTot(N tot) {
    if (!tot)
        return;
    Ttot& t = m.tot;
    t.qCTe = inteiro(tot, "qCTe");
    t.qCT = inteiro(tot, "qCT");
    t.qNFe = inteiro(tot, "qNFe");
    t.qNF = inteiro(tot, "qNF");
    t.qMDFe = inteiro(tot, "qMDFe");
    t.vCarga = decimal(tot, "vCarga");
    t.cUnid = codigo(tot, "cUnid", StrToCUnid);
    t.qCarga = decimal(tot, "qCarga");
}

// The root's name as stored, prefix included.
QString nomeQualificado(N no) {
    const xmlNode* h = no->Handle();
    const QString nome = QString::fromUtf8(reinterpret_cast<const char*>(h->name));
    return h->ns && h->ns->prefix
               ? QString::fromUtf8(reinterpret_cast<const char*>(h->ns->prefix)) + u':' + nome
               : nome;
}

} // namespace

TMDFeXmlReader::TMDFeXmlReader(TMDFe* mdfe) : MDFe(mdfe) {}

bool TMDFeXmlReader::LerXml() {
    if (!MDFe)
        throw Exception(QStringLiteral("Destino não informado, informe a classe [TMDFe] de destino."));
    if (Arquivo.isEmpty())
        throw Exception(QStringLiteral("Arquivo xml da MDFe não carregado."));
    Document().Clear();
    Document().LoadFromXml(QStringView(Arquivo).mid(dfe::xml::InicioMarcacao(Arquivo)).toUtf8(),
                           TTipoXmlExterno::DocumentoFiscal);

    TLeituraMDFe leitura(*MDFe);
    N raiz = Document().Root();
    N documento = raiz;
    const QString nome = nomeQualificado(raiz);
    if (nome == u"MDFeProc" || nome == u"mdfeProc") {
        if (N inf = filho(filho(raiz, "protMDFe"), "infProt"))
            leitura.LerProtocolo(inf);
        documento = filho(raiz, "MDFe");
    }
    if (!documento)
        return true; // a wrapper with the protocol only
    leitura.Ler(documento);
    return true;
}

} // namespace mdfe
