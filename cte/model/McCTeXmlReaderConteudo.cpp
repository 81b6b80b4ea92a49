// The CT-e reader's content groups: infCTeNorm with the modals, and the groups proper to the simplified
// CT-e and to the GTV-e.
#include "cte/model/McCTeXmlLeitura.h"
#include "dfe/conversao/mcnConversao.h"
#include "dfe/xml/McXmlHelpers.h"
#include "platform/dfeutil/McDateTime.h"

namespace cte::leitura {

namespace {

// ---- seals, cargo and transport units, notes ----

void lerLacres(N no, const char* nome, TLacreCollection& lista) {
    lista.Clear();
    for (N l : filhos(no, nome))
        lista.New()->nLacre = texto(l, "nLacre");
}

void lerUnidCarga(N no, TinfUnidCargaCollection& lista) {
    lista.Clear();
    for (N u : filhos(no, "infUnidCarga")) {
        TinfUnidCargaCollectionItem* item = lista.New();
        item->tpUnidCarga = codigo(StrToTpUnidCarga, texto(u, "tpUnidCarga"));
        item->idUnidCarga = texto(u, "idUnidCarga");
        item->qtdRat = decimal(u, "qtdRat");
        lerLacres(u, "lacUnidCarga", item->lacUnidCarga);
    }
}

void lerUnidTransp(N no, TinfUnidTranspCollection& lista) {
    lista.Clear();
    for (N u : filhos(no, "infUnidTransp")) {
        TinfUnidTranspCollectionItem* item = lista.New();
        item->tpUnidTransp = codigo(StrToTpUnidTransp, texto(u, "tpUnidTransp"));
        item->idUnidTransp = texto(u, "idUnidTransp");
        item->qtdRat = decimal(u, "qtdRat");
        lerLacres(u, "lacUnidTransp", item->lacUnidTransp);
        lerUnidCarga(u, item->infUnidCarga);
    }
}

// The notes of infDoc and of each det of the simplified CT-e, which names the key chNFe.
void lerNotas(N no, TInfNFeCollection& lista) {
    lista.Clear();
    for (N n : filhos(no, "infNFe")) {
        TInfNFeCollectionItem* item = lista.New();
        item->chave = texto(n, "chave");
        if (item->chave.isEmpty())
            item->chave = texto(n, "chNFe");
        item->PIN = texto(n, "PIN");
        item->dPrev = data(n, "dPrev");
        lerUnidTransp(n, item->infUnidTransp);
        lerUnidCarga(n, item->infUnidCarga);
    }
}

void lerInfDoc(N no, TInfDoc& doc) {
    if (!no)
        return;
    doc.infNF.Clear();
    for (N n : filhos(no, "infNF")) {
        TInfNFCollectionItem* item = doc.infNF.New();
        item->nRoma = texto(n, "nRoma");
        item->nPed = texto(n, "nPed");
        item->mod = codigo(StrToModeloNF, texto(n, "mod"));
        item->serie = texto(n, "serie");
        item->nDoc = texto(n, "nDoc");
        item->dEmi = data(n, "dEmi");
        item->vBC = moeda(n, "vBC");
        item->vICMS = moeda(n, "vICMS");
        item->vBCST = moeda(n, "vBCST");
        item->vST = moeda(n, "vST");
        item->vProd = moeda(n, "vProd");
        item->vNF = moeda(n, "vNF");
        item->nCFOP = inteiro(n, "nCFOP");
        item->nPeso = moeda(n, "nPeso");
        item->PIN = texto(n, "PIN");
        item->dPrev = data(n, "dPrev");
        lerUnidTransp(n, item->infUnidTransp);
        lerUnidCarga(n, item->infUnidCarga);
    }
    lerNotas(no, doc.infNFe);
    doc.infOutros.Clear();
    for (N o : filhos(no, "infOutros")) {
        TInfOutrosCollectionItem* item = doc.infOutros.New();
        item->tpDoc = codigo(StrToTpDocumento, texto(o, "tpDoc"));
        item->descOutros = texto(o, "descOutros");
        item->nDoc = texto(o, "nDoc");
        item->dEmi = data(o, "dEmi");
        item->vDocFisc = moeda(o, "vDocFisc");
        item->dPrev = data(o, "dPrev");
        lerUnidTransp(o, item->infUnidTransp);
        lerUnidCarga(o, item->infUnidCarga);
    }
    doc.infDCe.Clear();
    for (N d : filhos(no, "infDCe"))
        doc.infDCe.New()->chave = texto(d, "chave");
}

// Layout 2.00 names the key of an electronic previous document chave, the later ones chCTe.
void lerDocAnt(N no, TDocAnt& docAnt) {
    if (!no)
        return;
    docAnt.emiDocAnt.Clear();
    for (N e : filhos(no, "emiDocAnt")) {
        TEmiDocAntCollectionItem* emi = docAnt.emiDocAnt.New();
        emi->CNPJCPF = cnpjCpf(e);
        emi->IE = texto(e, "IE");
        emi->UF = texto(e, "UF");
        emi->xNome = texto(e, "xNome");
        for (N id : filhos(e, "idDocAnt")) {
            TIdDocAntCollectionItem* item = emi->idDocAnt.New();
            for (N p : filhos(id, "idDocAntPap")) {
                TIdDocAntPapCollectionItem* pap = item->idDocAntPap.New();
                pap->tpDoc = codigo(StrToTpDocumentoAnterior, texto(p, "tpDoc"));
                pap->serie = texto(p, "serie");
                pap->subser = texto(p, "subser");
                pap->nDoc = texto(p, "nDoc");
                pap->dEmi = data(p, "dEmi");
            }
            for (N el : filhos(id, "idDocAntEle")) {
                TIdDocAntEleCollectionItem* ele = item->idDocAntEle.New();
                ele->chCTe = texto(el, "chCTe");
                ele->chave = texto(el, "chave");
            }
        }
    }
}

// ---- modals ----

void lerProp(N no, TProp& p) {
    if (!no)
        return;
    p.CNPJCPF = cnpjCpf(no);
    p.RNTRC = texto(no, "RNTRC");
    p.xNome = texto(no, "xNome");
    p.IE = texto(no, "IE");
    p.UF = texto(no, "UF");
    p.tpProp = codigo(StrToTpProp, texto(no, "tpProp"));
}

void lerRodo(N no, TRodo& r) {
    if (!no)
        return;
    r.RNTRC = texto(no, "RNTRC");
    r.dPrev = data(no, "dPrev");
    r.lota = codigo(StrToLotacao, texto(no, "lota"));
    r.CIOT = texto(no, "CIOT");
    r.occ.Clear();
    for (N o : filhos(no, "occ")) {
        TOccCollectionItem* item = r.occ.New();
        item->serie = texto(o, "serie");
        item->nOcc = inteiro(o, "nOcc");
        item->dEmi = data(o, "dEmi");
        if (N e = filho(o, "emiOcc")) {
            item->emiOcc.CNPJ = texto(e, "CNPJ");
            item->emiOcc.cInt = texto(e, "cInt");
            item->emiOcc.IE = texto(e, "IE");
            item->emiOcc.UF = texto(e, "UF");
            item->emiOcc.fone = texto(e, "fone");
        }
    }
    r.valePed.Clear();
    for (N v : filhos(no, "valePed")) {
        TValePedCollectionItem* item = r.valePed.New();
        item->CNPJForn = texto(v, "CNPJForn");
        item->nCompra = texto(v, "nCompra");
        item->CNPJPg = texto(v, "CNPJPg");
        item->vValePed = moeda(v, "vValePed");
    }
    r.veic.Clear();
    for (N v : filhos(no, "veic")) {
        TVeicCollectionItem* item = r.veic.New();
        item->cInt = QString::number(inteiro(v, "cInt"));
        item->RENAVAM = texto(v, "RENAVAM");
        item->placa = texto(v, "placa");
        item->tara = inteiro(v, "tara");
        item->capKG = inteiro(v, "capKG");
        item->capM3 = inteiro(v, "capM3");
        item->tpProp = codigo(StrToTpPropriedade, texto(v, "tpProp"));
        item->tpVeic = codigo(StrToTpVeiculo, texto(v, "tpVeic"));
        item->tpRod = codigo(StrToTpRod, texto(v, "tpRod"));
        item->tpCar = codigo(StrToTpCar, texto(v, "tpCar"));
        item->UF = texto(v, "UF");
        lerProp(filho(v, "prop"), item->prop);
    }
    lerLacres(no, "lacRodo", r.lacRodo);
    r.moto.Clear();
    for (N m : filhos(no, "moto")) {
        TMotoCollectionItem* item = r.moto.New();
        item->xNome = texto(m, "xNome");
        item->CPF = texto(m, "CPF");
    }
}

void lerRodoOS(N no, TRodoOS& r) {
    if (!no)
        return;
    r.TAF = texto(no, "TAF");
    r.NroRegEstadual = texto(no, "NroRegEstadual");
    if (N v = filho(no, "veic")) {
        r.veic.placa = texto(v, "placa");
        r.veic.RENAVAM = texto(v, "RENAVAM");
        r.veic.UF = texto(v, "UF");
        if (N p = filho(v, "prop")) {
            TPropOS& prop = r.veic.prop;
            prop.CNPJCPF = cnpjCpf(p);
            prop.TAF = texto(p, "TAF");
            prop.NroRegEstadual = texto(p, "NroRegEstadual");
            prop.xNome = texto(p, "xNome");
            prop.IE = texto(p, "IE");
            prop.UF = texto(p, "UF");
            prop.tpProp = codigo(StrToTpProp, texto(p, "tpProp"));
        }
    }
    if (N f = filho(no, "infFretamento")) {
        r.infFretamento.tpFretamento = codigo(StrToTpFretamento, texto(f, "tpFretamento"));
        r.infFretamento.dhViagem = dataHora(f, "dhViagem");
        r.infFretamento.dhViagemOffset = OffsetUTCDoTexto(texto(f, "dhViagem"));
    }
}

void lerPeri(N no, TPeriCollection& lista) {
    lista.Clear();
    for (N p : filhos(no, "peri")) {
        TPeriCollectionItem* item = lista.New();
        item->nONU = texto(p, "nONU");
        item->qTotEmb = texto(p, "qTotEmb");
        if (N t = filho(p, "infTotAP")) {
            item->qTotProd = texto(t, "qTotProd");
            item->uniAP = codigo(StrToUniMed, texto(t, "uniAP"));
        }
    }
}

void lerAereo(N no, TAereo& a) {
    if (!no)
        return;
    a.nMinu = inteiro(no, "nMinu");
    a.nOCA = texto(no, "nOCA");
    a.dPrevAereo = data(no, "dPrevAereo");
    a.xLAgEmi = texto(no, "xLAgEmi");
    a.IdT = texto(no, "IdT");
    if (N t = filho(no, "tarifa")) {
        a.tarifa.CL = texto(t, "CL");
        a.tarifa.cTar = texto(t, "cTar");
        a.tarifa.vTar = moeda(t, "vTar");
    }
    if (N n = filho(no, "natCarga")) {
        a.natCarga.xDime = texto(n, "xDime");
        a.natCarga.cIMP = texto(n, "cIMP");
        // Two-digit handling codes, as the official layout has them.
        a.natCarga.cInfManu.Clear();
        for (N c : filhosExatos(n, "cInfManu"))
            a.natCarga.cInfManu.New()->cInfManu =
                codigo(StrToTpInfManu, LerConteudoNo(c, TTipoCampoXml::tcxTexto).texto().trimmed());
    }
    lerPeri(no, a.peri);
}

void lerAquav(N no, TAquav& a) {
    if (!no)
        return;
    a.vPrest = moeda(no, "vPrest");
    a.vAFRMM = moeda(no, "vAFRMM");
    a.nBooking = texto(no, "nBooking");
    a.nCtrl = texto(no, "nCtrl");
    a.xNavio = texto(no, "xNavio");
    a.nViag = texto(no, "nViag");
    a.direc = codigo(StrToDirecao, texto(no, "direc"));
    a.prtEmb = texto(no, "prtEmb");
    a.prtTrans = texto(no, "prtTrans");
    a.prtDest = texto(no, "prtDest");
    a.tpNav = codigo(StrToTpNav, texto(no, "tpNav"));
    a.irin = texto(no, "irin");
    a.balsa.Clear();
    for (N b : filhos(no, "balsa"))
        a.balsa.New()->xBalsa = texto(b, "xBalsa");
    a.detCont.Clear();
    for (N d : filhos(no, "detCont")) {
        TdetContCollectionItem* item = a.detCont.New();
        item->nCont = texto(d, "nCont");
        lerLacres(d, "lacre", item->lacre);
        N doc = filho(d, "infDoc");
        for (N n : filhos(doc, "infNF")) {
            TInfNFAquavCollectionItem* nf = item->infDoc.infNF.New();
            nf->serie = texto(n, "serie");
            nf->nDoc = texto(n, "nDoc");
            nf->unidRat = decimal(n, "unidRat");
        }
        for (N n : filhos(doc, "infNFe")) {
            TInfNFeAquavCollectionItem* nfe = item->infDoc.infNFe.New();
            nfe->chave = texto(n, "chave");
            nfe->unidRat = decimal(n, "unidRat");
        }
    }
}

void lerFerrov(N no, TFerrov& f) {
    if (!no)
        return;
    f.tpTraf = codigo(StrToTpTrafego, texto(no, "tpTraf"));
    f.fluxo = texto(no, "fluxo");
    f.idTrem = texto(no, "idTrem");
    f.vFrete = moeda(no, "vFrete");
    N t = filho(no, "trafMut");
    if (!t)
        return;
    f.trafMut.respFat = codigo(StrToTrafegoMutuo, texto(t, "respFat"));
    f.trafMut.ferrEmi = codigo(StrToTrafegoMutuo, texto(t, "ferrEmi"));
    f.trafMut.vFrete = moeda(t, "vFrete");
    f.trafMut.chCTeFerroOrigem = texto(t, "chCTeFerroOrigem");
    // Layout 2.00 has the railways involved beside trafMut, the later ones inside it.
    TMcXmlNodeArray envolvidas = filhos(t, "ferroEnv");
    if (envolvidas.empty())
        envolvidas = filhos(no, "ferroEnv");
    f.ferroEnv.Clear();
    for (N e : envolvidas) {
        TFerroEnvCollectionItem* item = f.ferroEnv.New();
        item->CNPJ = texto(e, "CNPJ");
        item->cInt = texto(e, "cInt");
        item->IE = texto(e, "IE");
        item->xNome = texto(e, "xNome");
        if (N d = filho(e, "enderFerro")) {
            TEnderFerro& end = item->enderFerro;
            end.xLgr = texto(d, "xLgr");
            end.nro = texto(d, "nro");
            end.xCpl = texto(d, "xCpl");
            end.xBairro = texto(d, "xBairro");
            end.cMun = inteiro(d, "cMun");
            end.xMun = texto(d, "xMun");
            end.CEP = inteiro(d, "CEP");
            end.UF = texto(d, "UF");
        }
    }
}

void lerDuto(N no, TDuto& d) {
    if (!no)
        return;
    d.vTar = moeda(no, "vTar");
    d.dIni = data(no, "dIni");
    d.dFim = data(no, "dFim");
    d.classDuto = StringToclassDuto(texto(no, "classDuto"));
    d.tpContratacao = StringTotpContratacao(texto(no, "tpContratacao"));
    d.codPontoEntrada = texto(no, "codPontoEntrada");
    d.codPontoSaida = texto(no, "codPontoSaida");
    d.nContrato = texto(no, "nContrato");
}

void lerMultimodal(N no, TMultimodal& m) {
    if (!no)
        return;
    m.COTM = texto(no, "COTM");
    m.indNegociavel = codigo(StrToIndNegociavel, texto(no, "indNegociavel"));
    if (N s = filho(no, "seg")) {
        m.nApol = texto(s, "nApol");
        m.nAver = texto(s, "nAver");
        if (N i = filho(s, "infSeg")) {
            m.xSeg = texto(i, "xSeg");
            m.CNPJ = texto(i, "CNPJ");
        }
    }
}

// ---- CT-e OS groups ----

void lerInfGTVe(N no, TinfGTVeCollection& lista) {
    for (N g : filhos(no, "infGTVe")) {
        TinfGTVeCollectionItem* item = lista.New();
        item->chCTe = texto(g, "chCTe");
        for (N c : filhos(g, "Comp")) {
            TinfGTVeCompCollectionItem* comp = item->Comp.New();
            comp->tpComp = codigo(StrToTpComp, texto(c, "tpComp"));
            comp->vComp = moeda(c, "vComp");
            comp->xComp = texto(c, "xComp");
        }
    }
}

void lerInfDocRef(N no, TinfDocRefCollection& lista) {
    lista.Clear();
    for (N d : filhos(no, "infDocRef")) {
        TinfDocRefCollectionItem* item = lista.New();
        item->nDoc = texto(d, "nDoc");
        item->serie = texto(d, "serie");
        item->subserie = texto(d, "subserie");
        item->dEmi = data(d, "dEmi");
        item->vDoc = moeda(d, "vDoc");
        item->chBPe = texto(d, "chBPe");
    }
}

// The unit of a quantity is its number, "00" to "05", with no code table.
TUnidMed unidade(const QString& codigo) {
    const int n = codigo.toInt();
    return n >= 0 && n < TUnidMedCount ? static_cast<TUnidMed>(n) : TUnidMed::uM3;
}

} // namespace

void LerInfCarga(N no, TInfCarga& carga) {
    if (!no)
        return;
    carga.vCarga = moeda(no, "vCarga");
    carga.proPred = texto(no, "proPred");
    carga.xOutCat = texto(no, "xOutCat");
    carga.vCargaAverb = moeda(no, "vCargaAverb");
    carga.infQ.Clear();
    for (N q : filhos(no, "infQ")) {
        TInfQCollectionItem* item = carga.infQ.New();
        item->cUnid = unidade(texto(q, "cUnid"));
        item->tpMed = texto(q, "tpMed");
        item->qCarga = moeda(q, "qCarga");
    }
}

void LerCobr(N no, TCobr& cobr) {
    if (!no)
        return;
    if (N f = filho(no, "fat")) {
        cobr.fat.nFat = texto(f, "nFat");
        cobr.fat.vOrig = moeda(f, "vOrig");
        cobr.fat.vDesc = moeda(f, "vDesc");
        cobr.fat.vLiq = moeda(f, "vLiq");
    }
    cobr.dup.Clear();
    for (N d : filhos(no, "dup")) {
        TDupCollectionItem* item = cobr.dup.New();
        item->nDup = texto(d, "nDup");
        item->dVenc = data(d, "dVenc");
        item->vDup = moeda(d, "vDup");
    }
}

void LerInfCteSub(N no, TInfCteSub& sub) {
    if (!no)
        return;
    sub.chCte = texto(no, "chCte");
    sub.refCteAnu = texto(no, "refCteAnu");
    const QString altera = texto(no, "indAlteraToma");
    if (!altera.isEmpty())
        sub.indAlteraToma = codigo(StrToIndicador, altera);
    if (N t = filho(no, "tomaICMS")) {
        sub.tomaICMS.refNFe = texto(t, "refNFe");
        sub.tomaICMS.refCte = texto(t, "refCte");
        if (N r = filho(t, "refNF")) {
            TRefNF& nf = sub.tomaICMS.refNF;
            nf.CNPJCPF = cnpjCpf(r);
            nf.mod = texto(r, "mod");
            nf.serie = inteiro(r, "serie");
            nf.subserie = inteiro(r, "subserie");
            nf.nro = inteiro(r, "nro");
            nf.valor = moeda(r, "valor");
            nf.dEmi = data(r, "dEmi");
        }
    }
    if (N t = filho(no, "tomaNaoICMS"))
        sub.tomaNaoICMS.refCteAnu = texto(t, "refCteAnu");
}

void LerInfCTeNorm(N no, TInfCTeNorm& norm) {
    norm.refCTeCanc = texto(no, "refCTeCanc");
    if (N s = filho(no, "infServico")) {
        norm.infServico.xDescServ = texto(s, "xDescServ");
        norm.infServico.qCarga = moeda(filho(s, "infQ"), "qCarga");
    }
    lerInfDocRef(no, norm.infDocRef);
    LerInfCarga(filho(no, "infCarga"), norm.infCarga);
    lerInfDoc(filho(no, "infDoc"), norm.infDoc);
    lerDocAnt(filho(no, "docAnt"), norm.docAnt);
    for (N s : filhos(no, "seg")) {
        TSegCollectionItem* item = norm.seg.New();
        item->respSeg = codigo(StrToRspSeg, texto(s, "respSeg"));
        item->xSeg = texto(s, "xSeg");
        item->nApol = texto(s, "nApol");
        item->nAver = texto(s, "nAver");
        item->vCarga = moeda(s, "vCarga");
    }
    // Every modal present is read, whatever ide's modal says.
    if (N m = filho(no, "infModal")) {
        lerRodo(filho(m, "rodo"), norm.rodo);
        lerRodoOS(filho(m, "rodoOS"), norm.rodoOS);
        lerAereo(filho(m, "aereo"), norm.aereo);
        lerAquav(filho(m, "aquav"), norm.aquav);
        lerFerrov(filho(m, "ferrov"), norm.ferrov);
        lerDuto(filho(m, "duto"), norm.duto);
        lerMultimodal(filho(m, "multimodal"), norm.multimodal);
    }
    lerPeri(no, norm.peri);
    norm.veicNovos.Clear();
    for (N v : filhos(no, "veicNovos")) {
        TVeicNovosCollectionItem* item = norm.veicNovos.New();
        item->chassi = texto(v, "chassi");
        item->cCor = texto(v, "cCor");
        item->xCor = texto(v, "xCor");
        item->cMod = texto(v, "cMod");
        item->vUnit = moeda(v, "vUnit");
        item->vFrete = moeda(v, "vFrete");
    }
    LerCobr(filho(no, "cobr"), norm.cobr);
    lerInfGTVe(no, norm.infGTVe);
    LerInfCteSub(filho(no, "infCteSub"), norm.infCteSub);
    if (N g = filho(no, "infGlobalizado"))
        norm.infGlobalizado.xObs = texto(g, "xObs");
    if (N s = filho(no, "infServVinc")) {
        norm.infServVinc.infCTeMultimodal.Clear();
        for (N m : filhos(s, "infCTeMultimodal"))
            norm.infServVinc.infCTeMultimodal.New()->chCTeMultimodal = texto(m, "chCTeMultimodal");
    }
}

void LerGruposSimplificado(N infCte, TCTe& cte) {
    LerInfCarga(filho(infCte, "infCarga"), cte.infCarga);
    cte.det.Clear();
    for (N d : filhos(infCte, "det")) {
        TdetCollectionItem* item = cte.det.New();
        item->cMunIni = inteiro(d, "cMunIni");
        item->xMunIni = texto(d, "xMunIni");
        item->cMunFim = inteiro(d, "cMunFim");
        item->xMunFim = texto(d, "xMunFim");
        item->vPrest = moeda(d, "vPrest");
        item->vRec = moeda(d, "vRec");
        for (N c : filhos(d, "Comp")) {
            TCompCollectionItem* comp = item->Comp.New();
            comp->xNome = texto(c, "xNome");
            comp->vComp = moeda(c, "vComp");
        }
        lerNotas(d, item->infNFe);
        for (N a : filhos(d, "infDocAnt")) {
            TinfDocAntCollectionItem* ant = item->infDocAnt.New();
            ant->chCTe = texto(a, "chCTe");
            ant->tpPrest = codigo(StrToTpPrest, texto(a, "tpPrest"));
            for (N p : filhos(a, "infNFeTranspParcial"))
                ant->infNFeTranspParcial.New()->chNFe = texto(p, "chNFe");
        }
    }
    if (N m = filho(infCte, "infModal")) {
        lerRodo(filho(m, "rodo"), cte.infModal.rodo);
        lerAereo(filho(m, "aereo"), cte.infModal.aereo);
        lerAquav(filho(m, "aquav"), cte.infModal.aquav);
    }
    LerCobr(filho(infCte, "cobr"), cte.cobr);
    LerInfCteSub(filho(infCte, "infCteSub"), cte.infCteSub);
}

void LerGruposGTVe(N infCte, TCTe& cte) {
    LerEnderEmit(filho(infCte, "origem"), cte.origem);
    LerEnderEmit(filho(infCte, "destino"), cte.destino);
    N g = filho(infCte, "detGTV");
    if (!g)
        return;
    cte.detGTV.qCarga = decimal(g, "qCarga");
    cte.detGTV.infEspecie.Clear();
    for (N e : filhos(g, "infEspecie")) {
        TinfEspecieCollectionItem* item = cte.detGTV.infEspecie.New();
        item->tpEspecie = codigo(StrToEspecie, texto(e, "tpEspecie"));
        item->vEspecie = decimal(e, "vEspecie");
        item->tpNumerario = codigo(StrToTpNumerario, texto(e, "tpNumerario"));
        item->xMoedaEstr = texto(e, "xMoedaEstr");
    }
    cte.detGTV.infVeiculo.Clear();
    for (N v : filhos(g, "infVeiculo")) {
        TinfVeiculoCollectionItem* item = cte.detGTV.infVeiculo.New();
        item->placa = texto(v, "placa");
        item->UF = texto(v, "UF");
        item->RNTRC = texto(v, "RNTRC");
    }
}

} // namespace cte::leitura
