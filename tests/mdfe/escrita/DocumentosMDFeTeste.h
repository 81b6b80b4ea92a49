/*
 * Fills manifests in memory for tests: Comum sets what the modals share, and each modal function
 * calls it first, then adds its own group, the unloading towns with their documents and the
 * matching totals. Amostras lists the four modal functions with the element and schema each one is
 * checked against, so parameterised tests can run over them. MaisLongos is laid over a manifest
 * already filled and stretches the texts and numbers it holds, adding no items. TextosDosCampos
 * then reads the manifest back into the list of texts a print must show, so it has to run after
 * MaisLongos.
 */
#pragma once
// Complete MDF-e of layout 3.00 for the writer's and the reader's tests: one per modal (road with CIOT,
// toll vouchers, contractors and payments; air with a partial delivery; waterway with carried manifests;
// rail), each with insurance, product, totals, seals, authorised downloaders, additional information and
// the responsible technician. Every value is one the official schemas accept, keys and documents with
// right check digits.
#include "dfe/util/DFeUtil.h"
#include "mdfe/model/McMDFeClasses.h"
#include "platform/dfeutil/McDateTime.h"
#include "tests/support/TextosMaisLongos.h"

#include <QStringList>

#include <functional>
#include <vector>

namespace amostrasmdfe {

// The time defaults to midnight, which suits date-only fields such as the flight date and the due
// dates of the instalments.
inline TDateTime dh(int a, int m, int d, int h = 0, int mi = 0, int s = 0) {
    return CodificarDataHora(QDate(a, m, d), QTime(h, mi, s));
}

inline const QString kCNPJEmitente = QStringLiteral("11222333000181");
// The second company plays every other party: insured, contractor, authorised downloader and the
// default issuer of the referenced documents.
inline const QString kCNPJOutro = QStringLiteral("04252011000110");
inline const QString kCPF = QStringLiteral("52998224725");

// A key with a right check digit, of the model and number given (São Paulo, March 2026).
inline QString Chave(int modelo, int numero, const QString& cnpj = kCNPJOutro) {
    // Adding the number to 10000000 keeps the numeric code at eight digits and makes it differ for
    // each document. Chave(57, 501) gives state 35, month 2603, the CNPJ, model 57, series 001,
    // number 000000501, emission type 1, code 10000501 and then the check digit.
    return MontarChaveAcesso(35, cnpj, 1, QDate(2026, 3, 1), numero, 1, 10000000 + numero, modelo);
}

// Identification, issuer and the closing groups every sample shares.
inline void Comum(mdfe::TMDFe& m, mdfe::TModalMDFe modal, mdfe::TTpEmitenteMDFe tpEmit) {
    using namespace mdfe;
    // The version decides which groups the writer puts out, and tests that need another layout
    // change it after the sample is filled.
    m.infMDFe.versao = 3.00;
    TIde& ide = m.Ide;
    ide.cUF = 35;
    ide.tpAmb = TMcTipoAmbiente::taHomologacao;
    ide.tpEmit = tpEmit;
    ide.mod = QStringLiteral("58");
    ide.serie = 1;
    ide.nMDF = 4321;
    // Eight digits, so the code goes into the access key without padding. Zero here would make the
    // writer generate one instead.
    ide.cMDF = 12345678;
    ide.modal = modal;
    // The emission date also feeds the year and month of the access key.
    ide.dhEmi = dh(2026, 3, 10, 14, 5, 0);
    ide.tpEmis = TMcTipoEmissao::teNormal;
    ide.procEmi = TMcProcessoEmissao::peAplicativoContribuinte;
    ide.verProc = QStringLiteral("Mercanta 1.0");
    ide.UFIni = QStringLiteral("SP");
    ide.UFFim = QStringLiteral("MG");
    // New appends an item to the collection and hands it back for filling, so each call here
    // already adds an element to the manifest.
    auto* carrega = ide.infMunCarrega.New();
    carrega->cMunCarrega = 3550308;
    carrega->xMunCarrega = QStringLiteral("SAO PAULO");
    // One state between the SP start and the MG end. A sample with another route has to clear this
    // list, as Aquaviario does.
    ide.infPercurso.New()->UFPer = QStringLiteral("RJ");
    ide.dhIniViagem = dh(2026, 3, 10, 18, 0, 0);

    Temit& e = m.Emit;
    e.CNPJCPF = kCNPJEmitente;
    e.IE = QStringLiteral("110042490114");
    e.xNome = QStringLiteral("TRANSPORTADORA TESTE LTDA");
    e.xFant = QStringLiteral("TRANSPORTE TESTE");
    TenderEmit& end = e.enderEmit;
    end.xLgr = QStringLiteral("RUA DAS FLORES");
    end.nro = QStringLiteral("100");
    end.xCpl = QStringLiteral("SALA 2");
    end.xBairro = QStringLiteral("CENTRO");
    end.cMun = 3550308;
    end.xMun = QStringLiteral("SAO PAULO");
    // The postal code is a number, so its leading zero is lost here and comes back on writing:
    // 1001000 becomes 01001000.
    end.CEP = 1001000;
    end.UF = QStringLiteral("SP");
    // Given with punctuation so that the writer's reduction to digits is exercised: it writes
    // 1133334444.
    end.fone = QStringLiteral("(11) 3333-4444");
    end.email = QStringLiteral("mdfe@transporte.com.br");

    TSegCollectionItem* seg = m.seg.New();
    // With the service taker as the responsible party, the writer also needs the document on the
    // next line. With the issuer as responsible it writes no document at all.
    seg->respSeg = TRspSegMDFe::rsTomadorServico;
    seg->CNPJCPF = kCNPJOutro;
    seg->xSeg = QStringLiteral("SEGURADORA TESTE SA");
    seg->CNPJ = QStringLiteral("33164021000100");
    seg->nApol = QStringLiteral("APOL123");
    // Two endorsements, so that both the repetition and the order of the list show in the text.
    seg->aver.New()->nAver = QStringLiteral("AVER0001");
    seg->aver.New()->nAver = QStringLiteral("AVER0002");

    TprodPred& p = m.prodPred;
    p.tpCarga = TCarga::tcCargaGeral;
    p.xProd = QStringLiteral("MERCADORIAS DIVERSAS");
    p.cEAN = QStringLiteral("7891234567895");
    p.NCM = QStringLiteral("61091000");
    // Loading is given by postal code and unloading by coordinates, so one sample covers both ways
    // of writing a place.
    p.infLocalCarrega.CEP = 1001000;
    p.infLocalDescarrega.latitude = -19.916681;
    p.infLocalDescarrega.longitude = -43.934493;

    // The value has one decimal here and is written with two, 125000.50, while the quantity below
    // keeps its four, 15250.1234.
    m.tot.vCarga = 125000.5;
    m.tot.cUnid = TUnidMed::uKG;
    m.tot.qCarga = 15250.1234;

    m.lacres.New()->nLacre = QStringLiteral("LACRE-0001");
    // One CNPJ and one CPF, so that both forms of the downloader's element are written.
    m.autXML.New()->CNPJCPF = kCNPJOutro;
    m.autXML.New()->CNPJCPF = kCPF;
    m.infAdic.infAdFisco = QStringLiteral("DOCUMENTO EMITIDO POR ME OU EPP");
    m.infAdic.infCpl = QStringLiteral("Carga sujeita a conferência na descarga");

    TinfRespTec& r = m.infRespTec;
    // This CNPJ switches the whole technician group on: with it empty the writer leaves the group
    // out. The CSRT identifier and hash are not filled here because the writer takes them from its
    // own settings.
    r.CNPJ = QStringLiteral("07504505000132");
    r.xContato = QStringLiteral("SUPORTE MERCANTA");
    r.email = QStringLiteral("suporte@mercanta.com.br");
    r.fone = QStringLiteral("1140028922");
}

// Adds an unloading town and returns it, so the caller can hang documents on it in the same
// expression. The name is read as UTF-8.
inline mdfe::TinfMunDescargaCollectionItem& Descarga(mdfe::TMDFe& m, int cMun, const char* nome) {
    auto* d = m.infDoc.infMunDescarga.New();
    d->cMunDescarga = cMun;
    d->xMunDescarga = QString::fromUtf8(nome);
    return *d;
}

// A container with its seal and one pallet inside.
inline void UnidadeTransporte(mdfe::TinfUnidTranspCTeCollection& lista) {
    auto* ut = lista.New();
    ut->tpUnidTransp = TUnidTransp::utRodoReboque;
    // The same plate as the trailer that Rodoviario adds, so on the road sample the unit and the
    // vehicle agree.
    ut->idUnidTransp = QStringLiteral("DEF4G56");
    ut->lacUnidTransp.New()->nLacre = QStringLiteral("LUT001");
    auto* uc = ut->infUnidCarga.New();
    uc->tpUnidCarga = TUnidCarga::ucPallet;
    uc->idUnidCarga = QStringLiteral("PALETE01");
    uc->lacUnidCarga.New()->nLacre = QStringLiteral("LUC001");
    // The prorated quantities differ, 12.5 for the pallet and 25 for the unit, so that one cannot
    // be taken for the other in the text.
    uc->qtdRat = 12.5;
    ut->qtdRat = 25;
}

// Appends one dangerous product to whichever list is given, which lets the CT-e of the road sample
// and the NF-e of the waterway sample share it. The quantities are texts that carry their own
// units.
inline void Perigoso(mdfe::TPeriCTeCollection& lista) {
    auto* p = lista.New();
    p->nONU = QStringLiteral("1203");
    p->xNomeAE = QStringLiteral("GASOLINA");
    p->xClaRisco = QStringLiteral("3");
    p->grEmb = QStringLiteral("II");
    p->qTotProd = QStringLiteral("1000 L");
    p->qVolTipo = QStringLiteral("5 TAMBORES");
}

// Road, by a carrier: CT-e per unloading municipality, the ANTT group with every list.
inline void Rodoviario(mdfe::TMDFe& m) {
    using namespace mdfe;
    // Comum goes first because the lines below build on the manifest it has filled.
    Comum(m, TModalMDFe::moRodoviario, TTpEmitenteMDFe::teTransportadora);
    m.Ide.tpTransp = TTransportadorMDFe::ttETC;
    Trodo& r = m.rodo;
    // Layout 3.00 takes the registration, CIOT and vouchers from this group. Version 1.00 reads
    // fields of the same kind directly on the road group, which this sample leaves empty.
    TinfANTT& a = r.infANTT;
    a.RNTRC = QStringLiteral("12345678");
    auto* ciot = a.infCIOT.New();
    ciot->CIOT = QStringLiteral("123456789012");
    ciot->CNPJCPF = kCNPJEmitente;
    auto* disp = a.valePed.disp.New();
    disp->CNPJForn = QStringLiteral("33164021000100");
    disp->CNPJPg = kCNPJEmitente;
    disp->nCompra = QStringLiteral("998877");
    disp->vValePed = 152.4;
    disp->tpValePed = TtpValePed::tvpTAG;
    // A second voucher, with an 11-character payer, makes the writer use the CPF element where the
    // first, with 14 characters, gets the CNPJ one. It also leaves the purchase number empty.
    auto* dispCpf = a.valePed.disp.New();
    dispCpf->CNPJForn = QStringLiteral("33164021000100");
    dispCpf->CNPJPg = kCPF;
    dispCpf->vValePed = 20;
    a.valePed.categCombVeic = TcategCombVeic::tcVeicCom5Eixos;
    auto* contratante = a.infContratante.New();
    contratante->xNome = QStringLiteral("CONTRATANTE TESTE LTDA");
    contratante->CNPJCPF = kCNPJOutro;
    contratante->infContrato.NroContrato = QStringLiteral("CT2026-01");
    contratante->infContrato.vContratoGlobal = 50000;
    // A contractor known by a foreign identifier alone, without name, document or contract, so its
    // element holds just that identifier.
    a.infContratante.New()->idEstrangeiro = QStringLiteral("EX123456");

    auto* pix = a.infPag.New();
    pix->xNome = QStringLiteral("CONTRATANTE TESTE LTDA");
    pix->CNPJCPF = kCNPJOutro;
    // The components add up to the contract: 3000 of freight plus 150.75 of other costs is
    // 3150.75.
    auto* frete = pix->Comp.New();
    frete->tpComp = TComp::tcFrete;
    frete->vComp = 3000;
    auto* outros = pix->Comp.New();
    outros->tpComp = TComp::tcOutros;
    outros->vComp = 150.75;
    outros->xComp = QStringLiteral("CARGA E DESCARGA");
    pix->vContrato = 3150.75;
    // Payment in instalments is what makes the writer include the list filled below. With payment
    // on sight the same list is left out.
    pix->indPag = TIndPag::ipPrazo;
    pix->vAdiant = 500;
    pix->indAntecipaAdiant = TIndicador::tiSim;
    // The two instalments cover what the advance leaves: 3150.75 less 500 is 2650.75, split as
    // 1325.37 and 1325.38 because the cents do not halve. They fall due on 10 April and 10 May.
    for (int i = 1; i <= 2; ++i) {
        auto* parcela = pix->infPrazo.New();
        parcela->nParcela = i;
        parcela->dVenc = dh(2026, 3 + i, 10);
        parcela->vParcela = i == 1 ? 1325.37 : 1325.38;
    }
    pix->tpAntecip = TtpAntecip::taPermiteAntecipar;
    // This payment is settled by PIX and the next by bank and branch, because the writer puts out
    // one form per payment.
    pix->infBanc.PIX = QStringLiteral("financeiro@contratante.com.br");
    auto* banco = a.infPag.New();
    banco->CNPJCPF = kCPF;
    banco->Comp.New()->vComp = 80;
    banco->vContrato = 80;
    // The indicator starts as "yes", so it has to be turned off here for the second payment to be
    // written without it.
    banco->indAltoDesemp = TIndicador::tiNao;
    banco->infBanc.codBanco = QStringLiteral("001");
    banco->infBanc.codAgencia = QStringLiteral("1234");

    TveicTracao& v = r.veicTracao;
    v.cInt = QStringLiteral("CAV01");
    v.placa = QStringLiteral("ABC1D23");
    v.RENAVAM = QStringLiteral("12345678901");
    v.tara = 8500;
    v.capKG = 30000;
    v.capM3 = 90;
    auto* condutor = v.condutor.New();
    condutor->xNome = QStringLiteral("JOSE DA SILVA");
    condutor->CPF = kCPF;
    v.tpRod = TTipoRodado::trCavaloMecanico;
    v.tpCar = TTipoCarroceria::tcNaoAplicavel;
    v.UF = QStringLiteral("SP");

    auto* reboque = r.veicReboque.New();
    reboque->placa = QStringLiteral("DEF4G56");
    reboque->RENAVAM = QStringLiteral("987654321");
    reboque->tara = 6000;
    reboque->capKG = 25000;
    reboque->capM3 = 80;
    Tprop& dono = reboque->prop;
    // The owner is a person with a CPF, and IE holds the word ISENTO, which must be written as it
    // is and not reduced to digits.
    dono.CNPJCPF = kCPF;
    dono.RNTRC = QStringLiteral("87654321");
    dono.xNome = QStringLiteral("PROPRIETARIO AGREGADO");
    dono.IE = QStringLiteral("ISENTO");
    dono.UF = QStringLiteral("MG");
    dono.tpProp = TtpProp::tpTACAgregado;
    reboque->tpCar = TTipoCarroceria::tcFechada;
    reboque->UF = QStringLiteral("MG");

    r.codAgPorto = QStringLiteral("AGP0001");
    r.lacRodo.New()->nLacre = QStringLiteral("ROD001");

    auto& bh = Descarga(m, 3106200, "BELO HORIZONTE");
    auto* cte = bh.infCTe.New();
    cte->chCTe = Chave(57, 501);
    cte->indReentrega = QStringLiteral("1");
    // Transport unit and dangerous goods hang on the first CT-e alone, which leaves the one in Rio
    // de Janeiro as the plain case.
    UnidadeTransporte(cte->infUnidTransp);
    Perigoso(cte->peri);
    auto& rio = Descarga(m, 3304557, "RIO DE JANEIRO");
    rio.infCTe.New()->chCTe = Chave(57, 502);
    // The count is set by hand and has to follow the CT-e added above: one in each of two towns.
    m.tot.qCTe = 2;
}

// Air, by a carrier: a CT-e delivered in part, with the NF-e of a partial service.
inline void Aereo(mdfe::TMDFe& m) {
    using namespace mdfe;
    Comum(m, TModalMDFe::moAereo, TTpEmitenteMDFe::teTransportadora);
    Taereo& a = m.aereo;
    a.nac = QStringLiteral("PR");
    a.matr = QStringLiteral("GUOL");
    a.nVoo = QStringLiteral("AB1234");
    a.cAerEmb = QStringLiteral("SBGR");
    a.cAerDes = QStringLiteral("SBCF");
    a.dVoo = dh(2026, 3, 10);
    auto& bh = Descarga(m, 3106200, "BELO HORIZONTE");
    auto* cte = bh.infCTe.New();
    cte->chCTe = Chave(57, 601);
    // Four of ten units are delivered. The writer puts this group out for the air modal and drops
    // it when the same manifest is turned into a road one.
    cte->infEntregaParcial.qtdTotal = 10;
    cte->infEntregaParcial.qtdParcial = 4;
    cte->indPrestacaoParcial = TIndicadorEx::tieSim;
    // The partial service refers to an NF-e, hence model 55 inside a CT-e of model 57.
    cte->infNFePrestParcial.New()->chNFe = Chave(55, 602);
    m.tot.qCTe = 1;
}

// Waterway, own cargo: NF-e and the MDF-e carried on board, empty units, terminals and convoy.
inline void Aquaviario(mdfe::TMDFe& m) {
    using namespace mdfe;
    Comum(m, TModalMDFe::moAquaviario, TTpEmitenteMDFe::teTranspCargaPropria);
    // Changes the policy that Comum has already added, so it depends on that call having run. The
    // issuer carries its own cargo and answers for the insurance itself.
    m.seg.GetItem(0)->respSeg = TRspSegMDFe::rsEmitente;
    Taquav& a = m.aquav;
    a.irin = QStringLiteral("PP1234");
    a.tpEmb = QStringLiteral("01");
    a.cEmbar = QStringLiteral("EMB001");
    a.xEmbar = QStringLiteral("NAVIO TESTE");
    a.nViagem = QStringLiteral("2026");
    a.cPrtEmb = QStringLiteral("BRSSZ");
    a.cPrtDest = QStringLiteral("BRRIG");
    a.prtTrans = QStringLiteral("PORTO DE ITAJAI");
    a.tpNav = TTipoNavegacao::tnCabotagem;
    auto* carreg = a.infTermCarreg.New();
    carreg->cTermCarreg = QStringLiteral("TERM01");
    carreg->xTermCarreg = QStringLiteral("TERMINAL SANTOS");
    auto* descarreg = a.infTermDescarreg.New();
    descarreg->cTermDescarreg = QStringLiteral("TERM02");
    descarreg->xTermDescarreg = QStringLiteral("TERMINAL RIO GRANDE");
    auto* comboio = a.infEmbComb.New();
    comboio->cEmbComb = QStringLiteral("BALSA1");
    comboio->xBalsa = QStringLiteral("BALSA UM");
    auto* cargaVazia = a.infUnidCargaVazia.New();
    cargaVazia->idUnidCargaVazia = QStringLiteral("ABCU1234567");
    cargaVazia->tpUnidCargaVazia = TUnidCarga::ucContainer;
    auto* transpVazia = a.infUnidTranspVazia.New();
    transpVazia->idUnidTranspVazia = QStringLiteral("GHI7J89");
    transpVazia->tpUnidTranspVazia = TUnidTransp::utRodoReboque;
    a.MMSI = QStringLiteral("710000001");
    m.Ide.UFFim = QStringLiteral("RS");
    // The RJ stop belongs to the SP to MG route that Comum set, so it goes when the destination
    // becomes RS.
    m.Ide.infPercurso.Clear();
    auto& rg = Descarga(m, 4315602, "RIO GRANDE");
    auto* nfe = rg.infNFe.New();
    // The goods are the issuer's own, so the key carries the issuer's CNPJ in place of the default
    // one.
    nfe->chNFe = Chave(55, 701, kCNPJEmitente);
    UnidadeTransporte(nfe->infUnidTransp);
    Perigoso(nfe->peri);
    // A manifest carried on board is written for the waterway modal; on a road manifest the writer
    // ignores it.
    auto* transportado = rg.infMDFeTransp.New();
    transportado->chMDFe = Chave(58, 702);
    transportado->indReentrega = QStringLiteral("1");
    // NF-e and carried manifests are totalled apart, one of each here.
    m.tot.qNFe = 1;
    m.tot.qMDFe = 1;
}

// Rail, own cargo: the train and two wagons, NF-e unloaded in two municipalities.
inline void Ferroviario(mdfe::TMDFe& m) {
    using namespace mdfe;
    Comum(m, TModalMDFe::moFerroviario, TTpEmitenteMDFe::teTranspCargaPropria);
    Tferrov& f = m.ferrov;
    f.xPref = QStringLiteral("T123");
    f.dhTrem = dh(2026, 3, 10, 16, 30, 0);
    f.xOri = QStringLiteral("SPO");
    f.xDest = QStringLiteral("BHZ");
    // Has to match the number of wagons the loop adds.
    f.qVag = 2;
    for (int i = 1; i <= 2; ++i) {
        auto* v = f.vag.New();
        v->pesoBC = 80.5;
        v->pesoR = 79.25;
        v->tpVag = QStringLiteral("HFE");
        v->serie = QStringLiteral("ABC");
        // The wagons are 1001 and 1002, with sequence numbers 1 and 2. A sequence of zero would be
        // left out of the text.
        v->nVag = 1000 + i;
        v->nSeq = i;
        v->TU = 60;
    }
    Descarga(m, 3106200, "BELO HORIZONTE").infNFe.New()->chNFe = Chave(55, 801, kCNPJEmitente);
    // One NF-e in each of two towns gives the total of 2 set below.
    Descarga(m, 3170206, "UBERLANDIA").infNFe.New()->chNFe = Chave(55, 802, kCNPJEmitente);
    m.tot.qNFe = 2;
}

// One row per modal. The name also becomes part of a test's name, so it has to stay unique and
// hold just letters, digits and underscores.
struct TAmostraMDFe {
    const char* nome;
    void (*preencher)(mdfe::TMDFe&);
    const char* modal;   // the modal's element
    const char* esquema; // its schema file
};

inline const std::vector<TAmostraMDFe>& Amostras() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for the test generators.
    static const std::vector<TAmostraMDFe> lista = {
        {"rodoviario", Rodoviario, "rodo", "mdfeModalRodoviario_v3.00.xsd"},
        {"aereo", Aereo, "aereo", "mdfeModalAereo_v3.00.xsd"},
        {"aquaviario", Aquaviario, "aquav", "mdfeModalAquaviario_v3.00.xsd"},
        {"ferroviario", Ferroviario, "ferrov", "mdfeModalFerroviario_v3.00.xsd"},
    };
    return lista;
}

// Every text the prints of a manifest show, at the longest the 3.00 layout allows, the issuer with a lettered
// CNPJ (12ABC34501DE35); laid over a sample of any modal. The issuer, when `emitente` is given, is what it
// fills (the program's own fill from the shop's settings) instead.
inline void MaisLongos(mdfe::TMDFe& m, const std::function<void(mdfe::Temit&)>& emitente = {}) {
    using namespace mdfe;
    using testsupport::TextoMaisLongo;
    Temit& e = m.Emit;
    e.CNPJCPF = QStringLiteral("12ABC34501DE35");
    e.IE = QStringLiteral("12345678901234");
    e.xNome = TextoMaisLongo(60, QStringLiteral("EMITENTE"));
    e.xFant = TextoMaisLongo(60, QStringLiteral("FANTASIA"));
    TenderEmit& end = e.enderEmit;
    end.xLgr = TextoMaisLongo(60, QStringLiteral("RUA"));
    end.nro = TextoMaisLongo(60, QStringLiteral("N"));
    end.xCpl = TextoMaisLongo(60, QStringLiteral("SALA"));
    end.xBairro = TextoMaisLongo(60, QStringLiteral("BAIRRO"));
    end.xMun = TextoMaisLongo(60, QStringLiteral("MUNICIPIO"));
    // The largest eight-digit postal code, as the field is a number.
    end.CEP = 99999999;
    end.fone = QStringLiteral("999999999999");
    // Exactly 60 characters: one "m", 52 wide letters and the 7 of "@mw.com".
    end.email = QStringLiteral("m") + QString(52, u'w') + QStringLiteral("@mw.com");
    // Runs after the long values are in place, so the caller may replace some fields and any it
    // leaves alone stay at their longest.
    if (emitente)
        emitente(e);
    // Three nines and nine nines, the widest values for the three digits of the series and the
    // nine of the number in an access key.
    m.Ide.serie = 999;
    m.Ide.nMDF = 999999999;
    // Each text numbers its own range, so that no part of one stands in for another.
    using testsupport::TextoNumerado;
    for (int i = 0; i < m.Ide.infMunCarrega.Count(); ++i)
        m.Ide.infMunCarrega.GetItem(i)->xMunCarrega = TextoMaisLongo(60, QStringLiteral("CARREGA"));
    // Ranges start 100 apart, 60000 for the first town and 60100 for the second, so a piece of one
    // name is not found inside another.
    for (int i = 0; i < m.infDoc.infMunDescarga.Count(); ++i)
        m.infDoc.infMunDescarga.GetItem(i)->xMunDescarga =
            TextoNumerado(QStringLiteral("DESCARGA%1").arg(i), 60, 60000 + 100 * i);
    for (int i = 0; i < m.seg.Count(); ++i) {
        m.seg.GetItem(i)->xSeg = TextoNumerado(QStringLiteral("SEGURO%1").arg(i), 30, 61000 + 100 * i);
        m.seg.GetItem(i)->nApol = TextoNumerado(QStringLiteral("AP%1").arg(i), 20, 62000 + 100 * i);
    }
    m.prodPred.xProd = TextoMaisLongo(120, QStringLiteral("PRODUTO"));
    // Eleven digits and four decimals. TextosDosCampos expects this same number in its printed
    // form, so the two must change together.
    m.tot.qCarga = 99999999999.9999;
    m.tot.vCarga = 9999999999999.99;
    m.infAdic.infAdFisco = TextoMaisLongo(2000, QStringLiteral("FISCO"));
    m.infAdic.infCpl = TextoMaisLongo(5000, QStringLiteral("COMPLEMENTO"));
    TveicTracao& v = m.rodo.veicTracao;
    // Samples of other modals have no drivers or vouchers, so these loops do nothing for them.
    for (int i = 0; i < v.condutor.Count(); ++i)
        v.condutor.GetItem(i)->xNome =
            TextoNumerado(QStringLiteral("CONDUTOR%1").arg(i), 60, 63000 + 100 * i);
    for (int i = 0; i < m.rodo.infANTT.valePed.disp.Count(); ++i)
        m.rodo.infANTT.valePed.disp.GetItem(i)->nCompra =
            TextoNumerado(QStringLiteral("CP%1").arg(i), 20, 64000 + 100 * i);
    Taquav& a = m.aquav;
    // A vessel code is present just in the waterway sample. Without this test the other modals
    // would gain a vessel they do not have.
    if (!a.cEmbar.isEmpty()) {
        a.cEmbar = QStringLiteral("WMWMWMWM99");
        a.xEmbar = TextoNumerado(QStringLiteral("EMBARCACAO"), 60, 65000);
        for (int i = 0; i < a.infTermCarreg.Count(); ++i) {
            // Eight wide characters while the index has one digit. The 1 before it marks loading
            // and the 2 below unloading, so the first terminals are WMWMWM10 and WMWMWM20.
            a.infTermCarreg.GetItem(i)->cTermCarreg = QStringLiteral("WMWMWM1%1").arg(i);
            a.infTermCarreg.GetItem(i)->xTermCarreg =
                TextoNumerado(QStringLiteral("CARREGAMENTO%1").arg(i), 60, 65100 + 100 * i);
        }
        for (int i = 0; i < a.infTermDescarreg.Count(); ++i) {
            a.infTermDescarreg.GetItem(i)->cTermDescarreg = QStringLiteral("WMWMWM2%1").arg(i);
            a.infTermDescarreg.GetItem(i)->xTermDescarreg =
                TextoNumerado(QStringLiteral("DESCARREGAMENTO%1").arg(i), 60, 66100 + 100 * i);
        }
    }
}

// What the manifest's print shows whole (pdftotext) beside the issuer and the observations: each town of
// unloading with its documents' keys, the insurers and policies, the vehicles, the drivers, the toll
// vouchers' purchase numbers, the vessel and the terminals, and the weight at its longest.
inline QStringList TextosDosCampos(const mdfe::TMDFe& m) {
    // The weight is a fixed text, not read from the manifest, so the list fits a print only after
    // MaisLongos has set the quantity to 99999999999.9999.
    QStringList t{QStringLiteral("99.999.999.999,9999")};
    // With the list of documents: each town of unloading and each key under it.
    for (int i = 0; i < m.infDoc.infMunDescarga.Count(); ++i) {
        const mdfe::TinfMunDescargaCollectionItem& d = *m.infDoc.infMunDescarga.GetItem(i);
        t << d.xMunDescarga;
        // The three kinds of document are read whatever the issuer type, so a manifest filled with
        // a kind that its print leaves out would give a false expectation.
        for (int k = 0; k < d.infCTe.Count(); ++k)
            t << d.infCTe.GetItem(k)->chCTe;
        for (int k = 0; k < d.infNFe.Count(); ++k)
            t << d.infNFe.GetItem(k)->chNFe;
        for (int k = 0; k < d.infMDFeTransp.Count(); ++k)
            t << d.infMDFeTransp.GetItem(k)->chMDFe;
    }
    // Insurers, plates, drivers and vouchers are expected on road prints alone, although the other
    // samples carry an insurance policy too.
    if (m.Ide.modal == mdfe::TModalMDFe::moRodoviario) {
        for (int i = 0; i < m.seg.Count(); ++i)
            t << m.seg.GetItem(i)->xSeg << m.seg.GetItem(i)->nApol;
        // Each vehicle's plate with its state (a Mercosul plate prints as it is written).
        t << m.rodo.veicTracao.placa + QStringLiteral(" - ") + m.rodo.veicTracao.UF;
        for (int i = 0; i < m.rodo.veicReboque.Count(); ++i)
            t << m.rodo.veicReboque.GetItem(i)->placa + QStringLiteral(" - ") +
                     m.rodo.veicReboque.GetItem(i)->UF;
        for (int i = 0; i < m.rodo.veicTracao.condutor.Count(); ++i)
            t << m.rodo.veicTracao.condutor.GetItem(i)->xNome;
        for (int i = 0; i < m.rodo.infANTT.valePed.disp.Count(); ++i)
            t << m.rodo.infANTT.valePed.disp.GetItem(i)->nCompra;
    }
    const mdfe::Taquav& a = m.aquav;
    // The vessel and its terminals are expected just when the modal is waterway.
    if (m.Ide.modal == mdfe::TModalMDFe::moAquaviario) {
        t << a.cEmbar << a.xEmbar;
        for (int i = 0; i < a.infTermCarreg.Count(); ++i)
            t << a.infTermCarreg.GetItem(i)->cTermCarreg << a.infTermCarreg.GetItem(i)->xTermCarreg;
        for (int i = 0; i < a.infTermDescarreg.Count(); ++i)
            t << a.infTermDescarreg.GetItem(i)->cTermDescarreg
              << a.infTermDescarreg.GetItem(i)->xTermDescarreg;
    }
    return t;
}

} // namespace amostrasmdfe
