/*
 * Builds TCTe documents with fixed test content, from a single transport modal up to fields
 * stretched to their widest, and lists the texts that such a document holds. Each scenario filler
 * first applies a base frame from documentoscte, then adds its own group on top, so the frame call
 * has to come first. PreencherMaisLongos works on a document that is already filled and branches
 * on ide.mod and on what the collections hold. TextosDosCampos then reads that same document back,
 * and some of its entries are literal amounts that have to agree with the constants used here.
 * Dates, access keys and seal numbers are computed from fixed inputs, so repeated runs give the
 * same content.
 */
#include "tests/cte/conteudo/DocumentosConteudo.h"

#include "dfe/util/DFeUtil.h"

#include "tests/cte/escrita/DocumentosCTeTeste.h"

#include <QDateTime>

using namespace cte;

namespace conteudo {

namespace {

// A reference, not a copy: it binds to the writer tests' own constant, so keys built here carry
// the same issuer CNPJ as that constant.
const QString& kCNPJEmitente = documentoscte::kCNPJEmitente;
const QString kCNPJRemetente = QStringLiteral("45997418000153");
const QString kCNPJDestinatario = QStringLiteral("27865757000102");

// Moments fall in December 2026 at 20 minutes and 30 seconds past the hour; quando(20, 7) gives
// 2026-12-20 07:20:30. The odd minutes and seconds make a dropped or swapped time part visible.
TDateTime quando(int dia, int hora = 10) {
    return QDateTimeToDateTime(QDateTime(QDate(2026, 12, dia), QTime(hora, 20, 30)));
}

TDateTime data(int dia) {
    return QDateToDateTime(QDate(2026, 12, dia));
}

// Appends without clearing, and numbering restarts at 1 for each call: lacres(lista, 2) on an
// empty list gives LACRE1 and LACRE2. Seals of different units can therefore share a number.
void lacres(TLacreCollection& lista, int quantos) {
    for (int i = 1; i <= quantos; ++i)
        lista.New()->nLacre = QStringLiteral("LACRE%1").arg(i);
}

} // namespace

// Only the model and the number vary, so the same pair yields the same key wherever it is asked
// for, and two keys in one document differ as long as their numbers do. That lets a caller rebuild
// an expected key instead of copying it.
QString ChaveTeste(int modelo, int numero) {
    return MontarChaveAcesso(35, kCNPJEmitente, 1, QDate(2026, 11, 5), numero, 1, 10203040, modelo);
}

// These keys carry the sender's CNPJ and model 55, unlike those of ChaveTeste, which carry the
// issuer's. An NF-e key and a CT-e key with the same number therefore remain different.
QString ChaveNFeTeste(int numero) {
    return MontarChaveAcesso(35, kCNPJRemetente, 1, QDate(2026, 11, 5), numero, 1, 50607080, 55);
}

// The frames are those of the writer's own tests; the content goes on top of them.

void PreencherCTe(TCTe& c) {
    // The frame has to be applied before the two lists are emptied. Clearing them leaves
    // PreencherCargaEDocumentos as the source of quantities and NF-e, so the counts do not depend
    // on what the frame put there.
    documentoscte::preencherCTe(c);
    c.infCTeNorm.infCarga.infQ.Clear();
    c.infCTeNorm.infDoc.infNFe.Clear();
}

void PreencherCTeOS(TCTe& c) {
    // Nothing is cleared after the frame, so entries that the CT-e OS fillers add come after any
    // the frame already holds.
    documentoscte::preencherCTeOS(c);
}

void PreencherGTVe(TCTe& c) {
    documentoscte::preencherGTVe(c);
}

void PreencherCTeSimp(TCTe& c) {
    // The simplified document keeps its cargo and deliveries directly on the TCTe, not under
    // infCTeNorm, so these are different lists from the ones PreencherCTe empties.
    documentoscte::preencherCTeSimp(c);
    c.infCarga.infQ.Clear();
    c.det.Clear();
}

// Appends one quantity and one NF-e, so it belongs after PreencherCTe, which empties both lists; a
// second call would double them. The NF-e nests a transport unit, which nests a cargo unit, each
// with its own seals.
void PreencherCargaEDocumentos(TCTe& c) {
    TInfCarga& carga = c.infCTeNorm.infCarga;
    carga.vCarga = Currency(25000);
    carga.proPred = QStringLiteral("PECAS AUTOMOTIVAS");
    carga.xOutCat = QStringLiteral("PALETIZADA");
    TInfQCollectionItem* q = carga.infQ.New();
    q->cUnid = TUnidMed::uKG;
    q->tpMed = QStringLiteral("PESO BRUTO");
    q->qCarga = Currency::fromDouble(1250.5L);
    carga.vCargaAverb = Currency(25000);

    TInfNFeCollectionItem* nfe = c.infCTeNorm.infDoc.infNFe.New();
    nfe->chave = ChaveNFeTeste(7001);
    nfe->dPrev = data(15);
    TinfUnidTranspCollectionItem* ut = nfe->infUnidTransp.New();
    ut->tpUnidTransp = TUnidTransp{}; // rodoviário tração
    ut->idUnidTransp = QStringLiteral("ABC1D23");
    lacres(ut->lacUnidTransp, 2);
    TinfUnidCargaCollectionItem* uc = ut->infUnidCarga.New();
    uc->tpUnidCarga = TUnidCarga::ucPallet;
    uc->idUnidCarga = QStringLiteral("PALETE01");
    lacres(uc->lacUnidCarga, 1);
    // The pallet is the only cargo unit in the vehicle, so both levels carry the same apportioned
    // quantity, 1.5. Change them together to keep the nesting consistent.
    uc->qtdRat = 1.5;
    ut->qtdRat = 1.5;
}

// Unlike the other modal fillers, this one does not set ide.modal and keeps the frame's value.
// PreencherSubstituto and PreencherDocumentosAnteriores build on it, so a change here reaches
// their documents too.
void PreencherRodoviario(TCTe& c) {
    PreencherCTe(c);
    PreencherCargaEDocumentos(c);
    TOccCollectionItem* occ = c.infCTeNorm.rodo.occ.New();
    occ->serie = QStringLiteral("1");
    occ->nOcc = 4321;
    occ->dEmi = data(9);
    occ->emiOcc.CNPJ = kCNPJRemetente;
    occ->emiOcc.cInt = QStringLiteral("C01");
    occ->emiOcc.IE = QStringLiteral("222.333.444.555");
    occ->emiOcc.UF = QStringLiteral("SP");
    occ->emiOcc.fone = QStringLiteral("(11) 3333-5555");
    TSegCollectionItem* seg = c.infCTeNorm.seg.New(); // not in 4.00: must not appear
    seg->xSeg = QStringLiteral("SEGURADORA");
    // The invoice and its instalment agree: the original and net amounts are 1500, and the single
    // instalment due on 30 December covers all of it.
    c.infCTeNorm.cobr.fat.nFat = QStringLiteral("FAT-101");
    c.infCTeNorm.cobr.fat.vOrig = Currency(1500);
    c.infCTeNorm.cobr.fat.vLiq = Currency(1500);
    TDupCollectionItem* dup = c.infCTeNorm.cobr.dup.New();
    dup->nDup = QStringLiteral("001");
    dup->dVenc = data(30);
    dup->vDup = Currency(1500);
}

void PreencherAereo(TCTe& c) {
    PreencherCTe(c);
    PreencherCargaEDocumentos(c);
    // Set after the frame, which would otherwise overwrite the choice; the same order holds in the
    // other modal fillers.
    c.ide.modal = TModal::mdAereo;
    TAereo& a = c.infCTeNorm.aereo;
    a.nMinu = 1234;
    a.nOCA = QStringLiteral("12345678901");
    a.dPrevAereo = data(12);
    a.natCarga.xDime = QStringLiteral("120X080X100");
    // Three handling codes are appended to show that the group repeats, and their order in the
    // collection is the order of these calls.
    a.natCarga.cInfManu.New()->cInfManu = TpInfManu::imAPCDEA;
    a.natCarga.cInfManu.New()->cInfManu = TpInfManu::imPI970;
    a.natCarga.cInfManu.New()->cInfManu = TpInfManu::imOUTRO;
    a.tarifa.CL = QStringLiteral("G");
    a.tarifa.cTar = QStringLiteral("A1");
    a.tarifa.vTar = Currency::fromDouble(12.34L);
    TPeriCollectionItem* p = a.peri.New();
    p->nONU = QStringLiteral("1203");
    p->qTotEmb = QStringLiteral("10 TAMBORES");
    p->qTotProd = QStringLiteral("200");
    p->uniAP = TpUniMed::umLitros;
}

void PreencherAquaviario(TCTe& c) {
    PreencherCTe(c);
    PreencherCargaEDocumentos(c);
    c.ide.modal = TModal::mdAquaviario;
    TAquav& a = c.infCTeNorm.aquav;
    a.vPrest = Currency(1500);
    a.vAFRMM = Currency(375);
    a.xNavio = QStringLiteral("NAVIO MERCANTA");
    a.balsa.New()->xBalsa = QStringLiteral("BALSA 1");
    a.nViag = QStringLiteral("77");
    a.direc = TpcteDirecao::drSul;
    a.irin = QStringLiteral("PPXX");
    TdetContCollectionItem* cont = a.detCont.New();
    cont->nCont = QStringLiteral("MSCU1234567");
    lacres(cont->lacre, 2);
    TInfNFeAquavCollectionItem* nfe = cont->infDoc.infNFe.New();
    // The same number as in PreencherCargaEDocumentos, so the container refers to the NF-e that
    // the document already lists; changing one number alone would break that link.
    nfe->chave = ChaveNFeTeste(7001);
    nfe->unidRat = 2.25;
    a.tpNav = TTipoNavegacao::tnCabotagem;
}

void PreencherFerroviario(TCTe& c) {
    PreencherCTe(c);
    PreencherCargaEDocumentos(c);
    c.ide.modal = TModal::mdFerroviario;
    TFerrov& f = c.infCTeNorm.ferrov;
    f.tpTraf = TpcteTipoTrafego::ttMutuo;
    // The two mutual-traffic fields take opposite values, origin and destination, so an exchange
    // of one for the other would change the result.
    f.trafMut.respFat = TpcteTrafegoMutuo::tmOrigem;
    f.trafMut.ferrEmi = TpcteTrafegoMutuo::tmDestino;
    f.trafMut.vFrete = Currency(900);
    f.trafMut.chCTeFerroOrigem = ChaveTeste(57, 55);
    f.fluxo = QStringLiteral("FLX-01");
    f.idTrem = QStringLiteral("TREM1"); // layout 2.00 only
    TFerroEnvCollectionItem* env = f.ferroEnv.New();
    env->CNPJ = kCNPJDestinatario;
    env->cInt = QStringLiteral("F2");
    env->IE = QStringLiteral("12345678");
    env->xNome = QStringLiteral("FERROVIA PARCEIRA SA");
    TEnderFerro& e = env->enderFerro;
    e.xLgr = QStringLiteral("RUA DA ESTACAO");
    e.nro = QStringLiteral("5");
    e.xBairro = QStringLiteral("PORTO");
    e.cMun = 3304557;
    e.xMun = QStringLiteral("RIO DE JANEIRO");
    e.CEP = 20010000;
    e.UF = QStringLiteral("RJ");
    f.ferroEnv.New()->cInt = QStringLiteral("SOBRA"); // neither CNPJ nor name: skipped
}

void PreencherDutoviario(TCTe& c) {
    PreencherCTe(c);
    PreencherCargaEDocumentos(c);
    c.ide.modal = TModal::mdDutoviario;
    TDuto& d = c.infCTeNorm.duto;
    d.vTar = Currency::fromDouble(0.1235L); // money keeps four places: written 0.123500
    d.dIni = data(10);
    d.dFim = data(11);
    d.classDuto = TclassDuto::tcdGasoduto;
    d.tpContratacao = TtpContratacao::tcPontaPonto;
    d.codPontoEntrada = QStringLiteral("PE01");
    d.codPontoSaida = QStringLiteral("PS02");
    d.nContrato = QStringLiteral("CTR-2026");
}

void PreencherMultimodal(TCTe& c) {
    PreencherCTe(c);
    PreencherCargaEDocumentos(c); // documents not written for this service
    c.ide.modal = TModal::mdMultimodal;
    // The multimodal document needs both the modal and the service type changed; the linked CT-e
    // key goes into infServVinc, outside the multimodal group itself.
    c.ide.tpServ = TpcteTipoServico::tsMultimodal;
    TMultimodal& m = c.infCTeNorm.multimodal;
    m.COTM = QStringLiteral("COTM-123");
    m.indNegociavel = TpcnindNegociavel::inNegociavel;
    m.xSeg = QStringLiteral("SEGURADORA MULTI");
    m.CNPJ = kCNPJDestinatario;
    m.nApol = QStringLiteral("AP-1");
    m.nAver = QStringLiteral("AV-1");
    c.infCTeNorm.infServVinc.infCTeMultimodal.New()->chCTeMultimodal = ChaveTeste(57, 66);
}

// Does not call PreencherCargaEDocumentos, so the quantity and NF-e lists stay empty as
// PreencherCTe left them. The three complemented keys use numbers 90, 91 and 92, which tells the
// list's entries apart from the single field of the older layouts.
void PreencherComplemento(TCTe& c) {
    PreencherCTe(c);
    c.ide.tpCTe = TpcteTipoCTe::tcComplemento;
    c.infCteCompLista.New()->chCTe = ChaveTeste(57, 90);
    c.infCteCompLista.New()->chCTe = ChaveTeste(57, 91);
    c.infCteComp.chCTe = ChaveTeste(57, 92); // layouts 2.00 and 3.00 only
}

// Starts from the full road document, so cargo, NF-e, carrier order and billing are present
// besides the substitution group. Each reference has its own number, which shows which field a key
// came from.
void PreencherSubstituto(TCTe& c) {
    PreencherRodoviario(c);
    c.ide.tpCTe = TpcteTipoCTe::tcSubstituto;
    TInfCteSub& sub = c.infCTeNorm.infCteSub;
    sub.chCte = ChaveTeste(57, 80);
    sub.refCteAnu = ChaveTeste(57, 81);        // not in 4.00
    sub.tomaICMS.refNFe = ChaveNFeTeste(7002); // not in 4.00
    sub.indAlteraToma = TIndicador::tiSim;
}

void PreencherDocumentosAnteriores(TCTe& c) {
    PreencherRodoviario(c);
    c.ide.tpServ = TpcteTipoServico::tsRedespacho;
    // One previous carrier holds two document groups: the first has a paper document, the second
    // an electronic one. Keeping them in separate groups exercises both forms under the same
    // issuer.
    TEmiDocAntCollectionItem* emi = c.infCTeNorm.docAnt.emiDocAnt.New();
    emi->CNPJCPF = kCNPJDestinatario;
    emi->IE = QStringLiteral("87.654.321");
    emi->UF = QStringLiteral("RJ");
    emi->xNome = QStringLiteral("TRANSPORTADORA ANTERIOR LTDA");
    TIdDocAntCollectionItem* id = emi->idDocAnt.New();
    TIdDocAntPapCollectionItem* pap = id->idDocAntPap.New();
    pap->tpDoc = TpcteTipoDocumentoAnterior::daATRE;
    pap->serie = QStringLiteral("1");
    pap->nDoc = QStringLiteral("5544");
    pap->dEmi = data(2);
    TIdDocAntCollectionItem* id2 = emi->idDocAnt.New();
    TIdDocAntEleCollectionItem* ele = id2->idDocAntEle.New();
    ele->chCTe = ChaveTeste(57, 40);
    // Copies the key just stored, so this has to follow the assignment to chCTe; both layouts then
    // refer to the same document.
    ele->chave = ele->chCTe; // layout 2.00
    TVeicNovosCollectionItem* v = c.infCTeNorm.veicNovos.New();
    v->chassi = QStringLiteral("9BWZZZ377VT004251");
    v->cCor = QStringLiteral("01");
    v->xCor = QStringLiteral("PRATA");
    v->cMod = QStringLiteral("123456");
    v->vUnit = Currency(80000);
    v->vFrete = Currency(500);
    c.infCTeNorm.infGlobalizado.xObs = QStringLiteral("Procedimento efetuado conforme resolucao");
}

void PreencherCTeOSPassageiros(TCTe& c) {
    PreencherCTeOS(c);
    TInfCTeNorm& n = c.infCTeNorm;
    n.infServico.xDescServ = QStringLiteral("TRANSPORTE DE PASSAGEIROS");
    n.infServico.qCarga = Currency(42);
    TinfDocRefCollectionItem* ref = n.infDocRef.New();
    ref->nDoc = QStringLiteral("NF-321");
    ref->serie = QStringLiteral("1");
    ref->dEmi = data(8);
    ref->vDoc = Currency(300);
    TSegCollectionItem* seg = n.seg.New();
    seg->respSeg = TpcteRspSeg::rsEmitenteCTe;
    seg->xSeg = QStringLiteral("SEGURADORA OS");
    seg->nApol = QStringLiteral("AP-OS");
    seg->nAver = QStringLiteral("NAO-VAI"); // the CT-e OS writes no endorsement
    n.rodoOS.TAF = QStringLiteral("123456789012");
    n.rodoOS.NroRegEstadual = QStringLiteral("1234567890123456789012345"); // TAF wins
    n.rodoOS.veic.placa = QStringLiteral("ABC1D23");
    n.rodoOS.veic.RENAVAM = QStringLiteral("123456789");
    n.rodoOS.veic.UF = QStringLiteral("SP");
    n.rodoOS.veic.prop.CNPJCPF = kCNPJDestinatario;
    // The owner gets a state registration here and no TAF, whereas the issuer above has both.
    // TextosDosCampos treats a filled owner registration as reason to take the owner's data
    // instead of the issuer's.
    n.rodoOS.veic.prop.NroRegEstadual = QStringLiteral("1234567890123456789012345");
    n.rodoOS.veic.prop.xNome = QStringLiteral("LOCADORA DE ONIBUS LTDA");
    n.rodoOS.veic.prop.IE = QStringLiteral("12345678");
    n.rodoOS.veic.prop.UF = QStringLiteral("RJ");
    n.rodoOS.veic.prop.tpProp = TtpProp::tpOutros;
    n.rodoOS.infFretamento.tpFretamento = TtpFretamento::tfEventual;
    n.rodoOS.infFretamento.dhViagem = quando(20, 7);
}

void PreencherCTeOSValores(TCTe& c) {
    PreencherCTeOS(c);
    c.ide.tpServ = TpcteTipoServico::tsTranspValores;
    TInfCTeNorm& n = c.infCTeNorm;
    n.infServico.xDescServ = QStringLiteral("TRANSPORTE DE VALORES");
    n.refCTeCanc = ChaveTeste(67, 30);
    n.rodoOS.TAF = QStringLiteral("123456789012"); // no modal for transport of values
    // One GTV-e reference of model 64 with three components: custody at 100, an amountless one,
    // and another of type tcOutros at 50 that carries its own description.
    TinfGTVeCollectionItem* g = n.infGTVe.New();
    g->chCTe = ChaveTeste(64, 31);
    TinfGTVeCompCollectionItem* comp = g->Comp.New();
    comp->tpComp = TtpComp::tcCustodia;
    comp->vComp = Currency(100);
    g->Comp.New()->tpComp = TtpComp::tcOutros; // value 0: not written
    TinfGTVeCompCollectionItem* outro = g->Comp.New();
    outro->tpComp = TtpComp::tcOutros;
    outro->vComp = Currency(50);
    outro->xComp = QStringLiteral("ESCOLTA");
}

void PreencherGTVeCompleta(TCTe& c) {
    PreencherGTVe(c);
    // Removes the phone that the frame may have set, so the destination is exercised without one.
    c.destino.fone.clear();
    TdetGTV& d = c.detGTV;
    // The two kinds of valuables differ in the fields they need: national cash has no currency
    // name, while the foreign coins name theirs. The second vehicle further down likewise has just
    // a plate, against the first one's full data.
    TinfEspecieCollectionItem* e = d.infEspecie.New();
    e->tpEspecie = TEspecie::teNumerario;
    e->vEspecie = 10000;
    e->tpNumerario = TtpNumerario::tnNacional;
    TinfEspecieCollectionItem* e2 = d.infEspecie.New();
    e2->tpEspecie = TEspecie::teMoeda;
    e2->vEspecie = 2500.5;
    e2->tpNumerario = TtpNumerario::tnEstrangeiro;
    e2->xMoedaEstr = QStringLiteral("DOLAR");
    d.qCarga = 3.5;
    TinfVeiculoCollectionItem* v = d.infVeiculo.New();
    v->placa = QStringLiteral("ABC1D23");
    v->UF = QStringLiteral("SP");
    v->RNTRC = QStringLiteral("12345678");
    d.infVeiculo.New()->placa = QStringLiteral("XYZ9K88");
}

// Two deliveries leave the same city: the first lists its NF-e directly, the second reaches its
// NF-e through a previous CT-e carried in part. Their amounts, 1000 and 500, add up to the 1500 of
// the instalment at the end, so adjust all three together.
void PreencherCTeSimpCompleto(TCTe& c) {
    PreencherCTeSimp(c);
    c.infCarga.vCarga = Currency(9000);
    c.infCarga.proPred = QStringLiteral("ELETRONICOS");
    TInfQCollectionItem* q = c.infCarga.infQ.New();
    q->cUnid = TUnidMed::uUNIDADE;
    q->tpMed = QStringLiteral("01");
    q->qCarga = Currency(30);

    TdetCollectionItem* d1 = c.det.New();
    d1->cMunIni = 3550308;
    d1->xMunIni = QStringLiteral("SAO PAULO");
    d1->cMunFim = 3304557;
    d1->xMunFim = QStringLiteral("RIO DE JANEIRO");
    d1->vPrest = Currency(1000);
    d1->vRec = Currency(1000);
    TCompCollectionItem* comp = d1->Comp.New();
    comp->xNome = QStringLiteral("FRETE");
    comp->vComp = Currency(1000);
    d1->infNFe.New()->chave = ChaveNFeTeste(7100);

    TdetCollectionItem* d2 = c.det.New();
    d2->cMunIni = 3550308;
    d2->xMunIni = QStringLiteral("SAO PAULO");
    d2->cMunFim = 3106200;
    d2->xMunFim = QStringLiteral("BELO HORIZONTE");
    d2->vPrest = Currency(500);
    d2->vRec = Currency(500);
    TinfDocAntCollectionItem* ant = d2->infDocAnt.New();
    ant->chCTe = ChaveTeste(57, 12);
    ant->tpPrest = TtpPrest::tpParcial;
    ant->infNFeTranspParcial.New()->chNFe = ChaveNFeTeste(7101);

    c.infModal.rodo.RNTRC = QStringLiteral("ISENTO");
    c.infCTeNorm.rodo.RNTRC = QStringLiteral("87654321"); // the normal content's road group is not used
    TDupCollectionItem* dup = c.cobr.dup.New();
    dup->nDup = QStringLiteral("001");
    dup->dVenc = data(28);
    dup->vDup = Currency(1500);
}

namespace {

// Has letters among its 14 positions, so code that takes a CNPJ for a number fails on it.
const QString kCnpjLetras = QStringLiteral("12ABC34501DE35");

// Each party's texts number their own range (`primeiro`), so that no party's text stands in for another's.
void EnderecoMaisLongo(TEndereco& e, int primeiro, int xLgr = 255) {
    // Street and complement are not numbered and so read alike for every party; number, district,
    // city and country take offsets 10 to 40 from primeiro. With primeiro 50100 the district
    // starts at 50120.
    e.xLgr = TextoMaisLongo(xLgr, QStringLiteral("RUA"));
    e.nro = TextoNumerado(QStringLiteral("N"), 60, primeiro + 10);
    e.xCpl = TextoMaisLongo(60, QStringLiteral("SALA"));
    e.xBairro = TextoNumerado(QStringLiteral("BAIRRO"), 60, primeiro + 20);
    e.xMun = TextoNumerado(QStringLiteral("MUNICIPIO"), 60, primeiro + 30);
    e.CEP = 99999999;
    e.xPais = TextoNumerado(QStringLiteral("PAIS"), 60, primeiro + 40);
}

// 9.999.999.999.999,99 and 99.999.999.999,9999: the largest amount and quantity the layout takes.
constexpr Currency kValorMaisLongo = Currency::fromRaw(99999999999999900LL);
// Raw values count ten-thousandths: 999999999999999 / 10000 is 99,999,999,999.9999. The amount's
// raw value ends in 00 because money is shown with two places, while quantities use all four.
constexpr Currency kQuantidadeMaisLonga = Currency::fromRaw(999999999999999LL);

} // namespace

// Expects a document already filled by one of the fillers above, since ide.mod selects the parties
// and the existing insurers and barges are widened, not created. Groups of several modals are
// filled regardless of ide.modal. Numbered texts start from separate ranges so that one field's
// text is not mistaken for another's; a new field needs a free range.
void PreencherMaisLongos(TCTe& c, void (*emitente)(TEmit&)) {
    const QString ie = QStringLiteral("12345678901234");
    const QString fone = QStringLiteral("99999999999999");
    // Comes to 60 characters: one m, 52 w and the seven of the domain part.
    const QString email = QStringLiteral("m") + QString(52, u'w') + QStringLiteral("@mw.com");
    c.Emit.CNPJ = kCnpjLetras;
    c.Emit.IE = ie;
    c.Emit.xNome = TextoMaisLongo(60, QStringLiteral("EMITENTE"));
    c.Emit.xFant = TextoMaisLongo(60, QStringLiteral("FANTASIA"));
    TEnderEmit& ee = c.Emit.enderEmit;
    ee.xLgr = TextoMaisLongo(60, QStringLiteral("RUA"));
    ee.nro = TextoMaisLongo(60, QStringLiteral("N"));
    ee.xCpl = TextoMaisLongo(60, QStringLiteral("SALA"));
    ee.xBairro = TextoMaisLongo(60, QStringLiteral("BAIRRO"));
    ee.xMun = TextoMaisLongo(60, QStringLiteral("MUNICIPIO"));
    ee.CEP = 99999999;
    ee.fone = fone;
    // The hook runs after the issuer's fields are set, so it can replace any of them; a null
    // pointer leaves them as they are.
    if (emitente)
        emitente(c.Emit);

    TIde& ide = c.ide;
    ide.natOp = TextoNumerado(QStringLiteral("NATUREZA"), 60, 51700);
    // TextosDosCampos spells this code out as a literal prefix, so both have to change together.
    ide.CFOP = 6932;
    ide.xMunEnv = TextoMaisLongo(60, QStringLiteral("ENVIO"));
    ide.xMunIni = TextoNumerado(QStringLiteral("INICIO"), 60, 51500);
    ide.xMunFim = TextoNumerado(QStringLiteral("FIM"), 60, 51600);
    ide.cMunIni = 9999999;
    ide.cMunFim = 9999999;

    int faixa = 50000;
    // The address is a separate argument because each party type names that member differently.
    // faixa is captured by reference and grows by 100 per call, so ranges follow call order: the
    // sender gets 50000, the recipient 50100, and the taker, called fifth, 50400.
    const auto parte = [&](auto& p, TEndereco& e, const QString& nome) {
        p.CNPJCPF = kCnpjLetras;
        p.IE = ie;
        p.xNome = TextoNumerado(nome, 60, faixa);
        p.fone = fone;
        p.email = email;
        EnderecoMaisLongo(e, faixa);
        faixa += 100;
    };
    if (c.ide.mod == 67) {
        parte(c.toma, c.toma.enderToma, QStringLiteral("TOMADOR"));
        // Has to come after parte, which has just stored kCnpjLetras in this field.
        c.toma.CNPJCPF = kCnpjTomadorLetras;
        c.toma.xFant = TextoMaisLongo(60, QStringLiteral("FANTASIA"));
        c.infCTeNorm.infServico.xDescServ = TextoMaisLongo(30, QStringLiteral("SERVICO"));
    } else {
        parte(c.rem, c.rem.enderReme, QStringLiteral("REMETENTE"));
        c.rem.xFant = TextoMaisLongo(60, QStringLiteral("FANTASIA"));
        parte(c.dest, c.dest.enderDest, QStringLiteral("DESTINATARIO"));
        c.dest.ISUF = QStringLiteral("999999999");
        parte(c.exped, c.exped.enderExped, QStringLiteral("EXPEDIDOR"));
        parte(c.receb, c.receb.enderReceb, QStringLiteral("RECEBEDOR"));
        TToma4& t = c.ide.toma4;
        // toma4 spells out the taker's own data, which goes with the choice tmOutros and not with
        // one of the other parties.
        t.toma = TpcteTomador::tmOutros;
        parte(t, t.enderToma, QStringLiteral("TOMADOR"));
        t.CNPJCPF = kCnpjTomadorLetras;
        t.xFant = TextoMaisLongo(60, QStringLiteral("FANTASIA"));
        TInfCarga& carga = c.infCTeNorm.infCarga;
        carga.proPred = TextoNumerado(QStringLiteral("PRODUTO"), 60, 51000);
        carga.xOutCat = TextoNumerado(QStringLiteral("CARGA"), 30, 51100);
        carga.vCarga = kValorMaisLongo - Currency::fromRaw(200); // 9.999.999.999.999,97
        // Tops the list up to five and keeps what is there. With one quantity already present, i
        // runs from 1 to 4: three more weights, then the unit quantity at i = 4. A list of five or
        // more gets nothing, and so no VOLUME text.
        for (int i = carga.infQ.Count(); i < 5; ++i) {
            TInfQCollectionItem* q = carga.infQ.New();
            q->cUnid = i == 4 ? TUnidMed::uUNIDADE : TUnidMed::uKG;
            q->tpMed =
                i == 4 ? TextoNumerado(QStringLiteral("VOLUME"), 20, 51200) : QStringLiteral("PESO BRUTO");
            q->qCarga = kQuantidadeMaisLonga;
        }
    }

    // Each modal's group at its longest: the road's RNTRC, the CT-e OS's road data and insurance, the air
    // waybill's data, the ship and its ports and barges.
    TInfCTeNorm& n = c.infCTeNorm;
    n.rodo.RNTRC = QStringLiteral("99999999");
    n.rodoOS.TAF = QStringLiteral("999999999999");
    n.rodoOS.NroRegEstadual = TextoNumerado(QStringLiteral("R"), 25, 52000);
    n.rodoOS.veic.placa = QStringLiteral("WMW9W99");
    n.rodoOS.veic.RENAVAM = QStringLiteral("99999999999");
    // Widened only if already present. Filling an empty one would make TextosDosCampos choose the
    // owner's data over the issuer's.
    if (!n.rodoOS.veic.prop.NroRegEstadual.isEmpty())
        n.rodoOS.veic.prop.NroRegEstadual = TextoNumerado(QStringLiteral("P"), 25, 52050);
    // Existing insurers only; an empty list stays empty. Starts are 10 apart, so ten names fit
    // from 52100 before the policies begin at 52200.
    for (int i = 0; i < n.seg.Count(); ++i) {
        n.seg.GetItem(i)->xSeg = TextoNumerado(QStringLiteral("SEG%1").arg(i), 30, 52100 + 10 * i);
        n.seg.GetItem(i)->nApol = TextoNumerado(QStringLiteral("AP%1").arg(i), 20, 52200 + 10 * i);
    }
    n.aereo.nOCA = QStringLiteral("99999999999999");
    n.aereo.IdT = TextoNumerado(QStringLiteral("I"), 14, 52300);
    n.aereo.xLAgEmi = TextoNumerado(QStringLiteral("AGENTE"), 20, 52400);
    n.aereo.tarifa.cTar = QStringLiteral("WMWM");
    c.ide.xDetRetira = TextoNumerado(QStringLiteral("RETIRA"), 160, 52500);
    n.aquav.prtEmb = TextoNumerado(QStringLiteral("EMBARQUE"), 60, 52600);
    n.aquav.prtDest = TextoNumerado(QStringLiteral("DESTINO"), 60, 52700);
    n.aquav.xNavio = TextoNumerado(QStringLiteral("NAVIO"), 60, 52800);
    // Barge texts start 20 apart from 52900, so the fifth begins at 52980 and a sixth would begin
    // at 53000, where xCaracAd starts.
    for (int i = 0; i < n.aquav.balsa.Count(); ++i)
        n.aquav.balsa.GetItem(i)->xBalsa =
            TextoNumerado(QStringLiteral("BALSA%1").arg(i), 60, 52900 + 20 * i);

    TCompl& k = c.Compl;
    k.xCaracAd = TextoNumerado(QStringLiteral("AD"), 15, 53000);
    k.xCaracSer = TextoNumerado(QStringLiteral("SER"), 30, 53100);
    k.xEmi = TextoMaisLongo(20, QStringLiteral("EMI"));
    k.xObs = TextoMaisLongo(2000, QStringLiteral("OBSERVACAO"));
    // Emptied first so that the loop leaves exactly ten entries in each list, lettered A to J,
    // whatever the document held before.
    k.ObsCont.Clear();
    k.ObsFisco.Clear();
    // Each entry its own letter, so that a print shows whether each one is there.
    for (int i = 0; i < 10; ++i) {
        const QChar letra(u'A' + i);
        TObsContCollectionItem* o = k.ObsCont.New();
        o->xCampo = TextoMaisLongo(20, QStringLiteral("CAMPO") + letra);
        o->xTexto = TextoMaisLongo(160, QStringLiteral("TEXTO") + letra);
        TObsContCollectionItem* f = k.ObsFisco.New();
        f->xCampo = TextoMaisLongo(20, QStringLiteral("FISCO") + letra);
        f->xTexto = TextoMaisLongo(60, QStringLiteral("TEXTOFISCO") + letra);
    }

    // Replaces the frame's components with twelve, named from C00 to C11. Their ranges start at
    // 51300 and the last at 51410, below the 51500 used by the starting city.
    c.vPrest.Comp.Clear();
    for (int i = 0; i < 12; ++i) {
        TCompCollectionItem* comp = c.vPrest.Comp.New();
        comp->xNome = TextoNumerado(QStringLiteral("C%1").arg(i, 2, 10, QChar(u'0')), 15, 51300 + 10 * i);
        // Each amount its own, as wide as the largest: 9.999.999.999.998,99 down.
        comp->vComp = kValorMaisLongo - Currency(i + 1);
    }
    // The total, the amount receivable and the cargo value end in 96, 95 and 97 cents, so each can
    // be recognised on its own. TextosDosCampos holds them as literals that must follow any change
    // here.
    c.vPrest.vTPrest = kValorMaisLongo - Currency::fromRaw(300); // 9.999.999.999.999,96
    c.vPrest.vRec = kValorMaisLongo - Currency::fromRaw(400);    // 9.999.999.999.999,95
}

// Joins each note as field, colon, text, after the general remark: contributor notes first, then
// those for the tax authority. Empty lists add nothing, but the general remark is included even
// when empty.
QStringList TextosDasObservacoes(const TCTe& c) {
    QStringList t{c.Compl.xObs};
    for (int i = 0; i < c.Compl.ObsCont.Count(); ++i)
        t << c.Compl.ObsCont.GetItem(i)->xCampo + QStringLiteral(": ") + c.Compl.ObsCont.GetItem(i)->xTexto;
    for (int i = 0; i < c.Compl.ObsFisco.Count(); ++i)
        t << c.Compl.ObsFisco.GetItem(i)->xCampo + QStringLiteral(": ") + c.Compl.ObsFisco.GetItem(i)->xTexto;
    return t;
}

// Meant for a document that went through PreencherMaisLongos, because the amounts are literals and
// not read from c. Streets, complements, phones and e-mails are left out of the list. The tomador
// flag matters only outside model 67, where the taker is listed in any case.
QStringList TextosDosCampos(const TCTe& c, bool tomador) {
    QStringList t{QStringLiteral("6932 - ") + c.ide.natOp,
                  c.ide.xMunIni + QStringLiteral(" - ") + c.ide.UFIni,
                  c.ide.xMunFim + QStringLiteral(" - ") + c.ide.UFFim, QStringLiteral("9.999.999.999.999,96"),
                  QStringLiteral("9.999.999.999.999,95")};
    const auto parte = [&](const auto& p, const TEndereco& e) {
        t << p.xNome << e.nro << e.xBairro << e.xMun + QStringLiteral(" - ") + e.UF << e.xPais << p.IE;
    };
    const TInfCTeNorm& n = c.infCTeNorm;
    if (c.ide.mod == 67) {
        parte(c.toma, c.toma.enderToma);
        t << n.infServico.xDescServ;
        for (int i = 0; i < n.seg.Count(); ++i)
            t << n.seg.GetItem(i)->xSeg << n.seg.GetItem(i)->nApol;
        if (c.ide.modal == TModal::mdRodoviario) {
            // The vehicle's owner's authorisation and registration when it has them, else the issuer's.
            const TPropOS& dono = n.rodoOS.veic.prop;
            // Both values come from the same source: the owner's if either is filled, otherwise
            // the issuer's. An owner with just a registration gives an empty TAF entry, never the
            // issuer's TAF beside the owner's registration.
            const bool doEmitente = dono.TAF.isEmpty() && dono.NroRegEstadual.isEmpty();
            t << (doEmitente ? n.rodoOS.TAF : dono.TAF)
              << (doEmitente ? n.rodoOS.NroRegEstadual : dono.NroRegEstadual) << n.rodoOS.veic.placa
              << n.rodoOS.veic.RENAVAM;
        }
    } else {
        if (c.ide.modal == TModal::mdRodoviario)
            t << n.rodo.RNTRC;
        // Air documents also list the pickup detail and the two characteristics, which
        // PreencherMaisLongos fills for other modals too but which are not listed for them.
        if (c.ide.modal == TModal::mdAereo)
            t << n.aereo.nOCA << n.aereo.IdT << n.aereo.xLAgEmi << n.aereo.tarifa.cTar << c.ide.xDetRetira
              << c.Compl.xCaracAd << c.Compl.xCaracSer;
        if (c.ide.modal == TModal::mdAquaviario) {
            t << n.aquav.prtEmb << n.aquav.prtDest << n.aquav.xNavio;
            for (int i = 0; i < n.aquav.balsa.Count(); ++i)
                t << n.aquav.balsa.GetItem(i)->xBalsa;
        }
        parte(c.rem, c.rem.enderReme);
        parte(c.dest, c.dest.enderDest);
        parte(c.exped, c.exped.enderExped);
        parte(c.receb, c.receb.enderReceb);
        if (tomador)
            parte(c.ide.toma4, c.ide.toma4.enderToma);
        const TInfCarga& carga = c.infCTeNorm.infCarga;
        t << carga.proPred << carga.xOutCat << QStringLiteral("9.999.999.999.999,97")
          << QStringLiteral("99.999.999.999,9999");
        // Only quantities counted in units give their measure's text; the weights share the plain
        // PESO BRUTO and are skipped.
        for (int i = 0; i < carga.infQ.Count(); ++i)
            if (carga.infQ.GetItem(i)->cUnid == TUnidMed::uUNIDADE)
                t << carga.infQ.GetItem(i)->tpMed;
    }
    // Every component's name and its own amount.
    for (int i = 0; i < c.vPrest.Comp.Count(); ++i)
        t << c.vPrest.Comp.GetItem(i)->xNome
          << QStringLiteral("9.999.999.999.9%1,99").arg(98 - i, 2, 10, QChar(u'0'));
    return t;
}

// Changes the document as well as returning texts. Each party's number, complement and district
// carry its own tag, and the result holds just the numbers and districts: four entries for model
// 67, twelve otherwise. Streets are identical apart from their length.
QStringList EnderecosDistintos(TCTe& c, int rua) {
    QStringList inteiros;
    const auto endereco = [&](auto& e, const QString& tag, int maximoRua) {
        // The requested street length is capped per party: with rua = 200 the issuer's street gets
        // 60 characters and the others get 200.
        e.xLgr = TextoMaisLongo(qMin(rua, maximoRua), QStringLiteral("RUA"));
        e.nro = TextoMaisLongo(60, QStringLiteral("N") + tag);
        e.xCpl = TextoMaisLongo(60, QStringLiteral("C") + tag);
        e.xBairro = TextoMaisLongo(60, QStringLiteral("B") + tag);
        inteiros << e.nro << e.xBairro;
    };
    endereco(c.Emit.enderEmit, QStringLiteral("EMI"), 60);
    if (c.ide.mod == 67) {
        endereco(c.toma.enderToma, QStringLiteral("TOM"), 255);
        return inteiros;
    }
    endereco(c.rem.enderReme, QStringLiteral("REM"), 255);
    endereco(c.dest.enderDest, QStringLiteral("DES"), 255);
    endereco(c.exped.enderExped, QStringLiteral("EXP"), 255);
    endereco(c.receb.enderReceb, QStringLiteral("REC"), 255);
    endereco(c.ide.toma4.enderToma, QStringLiteral("TOM"), 255);
    return inteiros;
}

// Fills the amounts and rates of several ICMS groups, not just the one cst stands for, so one
// routine serves the different codes and cst merely selects. It touches no other part of the
// document, so its order relative to PreencherMaisLongos does not matter.
void PreencherICMSMaisLongo(TCTe& c, TCSTIcms cst) {
    const Currency valor = Currency::fromRaw(99999999999999900LL); // 9.999.999.999.999,99
    const Currency percentual = Currency::fromRaw(9999900LL);      // 999,99
    TICMS& i = c.imp.ICMS;
    i.CSTICMS = cst;
    // The list holds addresses, so writing through v changes the document's own fields; a list of
    // values would only alter copies.
    for (Currency* v : {&i.ICMS00.vBC, &i.ICMS00.vICMS, &i.ICMS20.vBC, &i.ICMS20.vICMS, &i.ICMS60.vBCSTRet,
                        &i.ICMS60.vICMSSTRet, &i.ICMS60.vCred, &i.ICMS90.vBC, &i.ICMS90.vICMS,
                        &i.ICMS90.vCred, &i.ICMSOutraUF.vBCOutraUF, &i.ICMSOutraUF.vICMSOutraUF})
        *v = valor;
    // Rates and base reductions take 999,99, from raw 9999900 / 10000; a percentage added to the
    // amounts loop instead would get the thirteen-digit value.
    for (Currency* p :
         {&i.ICMS00.pICMS, &i.ICMS20.pRedBC, &i.ICMS20.pICMS, &i.ICMS60.pICMSSTRet, &i.ICMS90.pRedBC,
          &i.ICMS90.pICMS, &i.ICMSOutraUF.pRedBCOutraUF, &i.ICMSOutraUF.pICMSOutraUF})
        *p = percentual;
}

} // namespace conteudo
