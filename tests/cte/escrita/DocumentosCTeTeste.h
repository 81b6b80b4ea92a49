/*
 * Fills a caller's TCTe with fixed data, in layers. preencherComum writes what the kinds share,
 * then the function of each kind overrides some of it and adds its own groups;
 * acrescentarGruposOpcionais comes last, since it reads ide.mod and ide.tpCTe to decide which
 * groups apply. Nothing is reset first: fields not named here keep what the object held, and each
 * New() call adds another list entry, so start from a fresh TCTe and fill it once. Amounts, dates
 * and codes depend on one another, so a change to one often needs a change to others.
 */
#pragma once
// One complete document of each CT-e kind, layout 4.00, as a builder would fill it: the CT-e (57, road), the
// CT-e OS (67, passenger road transport), the GTV-e (64) and the simplified CT-e (57, road). Each is valid
// for the official schemas once written and signed; tests spoil one thing of it at a time.
#include "cte/model/McCTeClasses.h"
#include "platform/dfeutil/McDateTime.h"

#include <QDate>
#include <QTime>

namespace documentoscte {

// Arguments run year, month, day; with the time left out the result is midnight, as the delivery
// period below uses it. No zone is passed, so the value is plain wall-clock time, and the
// EscritaCTe fixture pins the zone for the tests.
inline TDateTime dh(int a, int m, int d, int h = 0, int mi = 0, int s = 0) {
    return CodificarDataHora(QDate(a, m, d), QTime(h, mi, s));
}

inline const QString kCNPJEmitente = QStringLiteral("11222333000181");
// Also embedded in kChaveNFe, right after its first six digits (352612), so the NF-e carried is
// one issued by this sender. Changing the number here means a new key too, with its check digit
// worked out again.
inline const QString kCNPJRemetente = QStringLiteral("11444777000161");
inline const QString kCPFDestinatario = QStringLiteral("52998224725");
// Keys with a right check digit, of documents the tests do not write.
inline const QString kChaveNFe = QStringLiteral("35261211444777000161550010000012341000012349");

// For parties whose address is a TEndereco: it sets the country but no phone. CEP is an int, so a
// leading zero is dropped: 01002-000 is passed as 1002000. Never write the zero in the call,
// because C++ would read 01002000 as octal.
inline void preencherEndereco(cte::TEndereco& e, const QString& xLgr, int cMun, const QString& xMun,
                              const QString& UF, int CEP) {
    e.xLgr = xLgr;
    e.nro = QStringLiteral("100");
    e.xBairro = QStringLiteral("CENTRO");
    e.cMun = cMun;
    e.xMun = xMun;
    e.UF = UF;
    e.CEP = CEP;
    e.cPais = 1058;
    e.xPais = QStringLiteral("BRASIL");
}

// The TEnderEmit counterpart sets a phone, with punctuation, and no country. Besides the issuer it
// fills the origin and destination of the GTV-e, so those carry this phone as well.
inline void preencherEnderecoNacional(cte::TEnderEmit& e, const QString& xLgr, int cMun, const QString& xMun,
                                      const QString& UF, int CEP) {
    e.xLgr = xLgr;
    e.nro = QStringLiteral("100");
    e.xBairro = QStringLiteral("CENTRO");
    e.cMun = cMun;
    e.xMun = xMun;
    e.UF = UF;
    e.CEP = CEP;
    e.fone = QStringLiteral("(11) 3333-4444");
}

// What every kind shares: identification, issuer, technician.
inline void preencherComum(cte::TCTe& c, int modelo) {
    using namespace cte;
    c.infCTe.versao = 4.00;
    TIde& ide = c.ide;
    // The state code has to agree with the municipalities: the first two digits of an IBGE
    // municipality code are its state, so 3550308 goes with 35 and SP, and 3304557 with 33 and RJ.
    ide.cUF = 35;
    ide.cCT = 12345678;
    ide.CFOP = 5353;
    ide.natOp = QStringLiteral("PRESTACAO DE SERVICO DE TRANSPORTE");
    ide.mod = modelo;
    ide.serie = 1;
    ide.nCT = 1234;
    ide.dhEmi = dh(2026, 12, 10, 10, 30, 0);
    ide.tpImp = TMcTipoImpressao::tiRetrato;
    ide.tpEmis = TMcTipoEmissao::teNormal;
    ide.tpAmb = TMcTipoAmbiente::taProducao;
    // A default that preencherGTVe and preencherCTeSimp replace, as others replace CFOP and
    // tpServ. That is why each kind calls this function first: called later, it would put these
    // values back.
    ide.tpCTe = TpcteTipoCTe::tcNormal;
    ide.procEmi = TMcProcessoEmissao::peAplicativoContribuinte;
    ide.verProc = QStringLiteral("Mercanta 1.0");
    ide.cMunEnv = 3550308;
    ide.xMunEnv = QStringLiteral("SAO PAULO");
    ide.UFEnv = QStringLiteral("SP");
    ide.modal = TModal::mdRodoviario;
    ide.tpServ = TpcteTipoServico::tsNormal;
    ide.cMunIni = 3550308;
    ide.xMunIni = QStringLiteral("SAO PAULO");
    ide.UFIni = QStringLiteral("SP");
    // Ending in another state than it starts makes the route interstate, which the ICMSUFFim group
    // added later relies on.
    ide.cMunFim = 3304557;
    ide.xMunFim = QStringLiteral("RIO DE JANEIRO");
    ide.UFFim = QStringLiteral("RJ");
    ide.retira = TpcteRetira::rtNao;
    ide.indIEToma = TindIEDest::inContribuinte;

    c.Emit.CNPJ = kCNPJEmitente;
    c.Emit.IE = QStringLiteral("111.222.333.444");
    c.Emit.xNome = QStringLiteral("TRANSPORTES TESTE LTDA");
    c.Emit.xFant = QStringLiteral("TRANSTESTE");
    preencherEnderecoNacional(c.Emit.enderEmit, QStringLiteral("RUA DAS FLORES"), 3550308,
                              QStringLiteral("SAO PAULO"), QStringLiteral("SP"), 1001000);
    c.Emit.CRT = TCRT::crtRegimeNormal;

    c.infRespTec.CNPJ = kCNPJEmitente;
    c.infRespTec.xContato = QStringLiteral("SUPORTE MERCANTA");
    c.infRespTec.email = QStringLiteral("suporte@mercanta.test");
    c.infRespTec.fone = QStringLiteral("1133334444");
}

// Shared by the CT-e and the GTV-e; the other two kinds name a taker in c.toma instead. The sender
// is a company and the recipient a person, so both lengths of CNPJCPF occur, 14 digits and 11.
inline void preencherRemetenteDestinatario(cte::TCTe& c) {
    c.rem.CNPJCPF = kCNPJRemetente;
    c.rem.IE = QStringLiteral("ISENTO");
    c.rem.xNome = QStringLiteral("INDUSTRIA REMETENTE SA");
    c.rem.xFant = QStringLiteral("REMETENTE");
    c.rem.fone = QStringLiteral("(11) 4444-5555");
    preencherEndereco(c.rem.enderReme, QStringLiteral("AVENIDA INDUSTRIAL"), 3550308,
                      QStringLiteral("SAO PAULO"), QStringLiteral("SP"), 1002000);
    c.dest.CNPJCPF = kCPFDestinatario;
    c.dest.xNome = QStringLiteral("JOSE DESTINATARIO");
    preencherEndereco(c.dest.enderDest, QStringLiteral("RUA DO PORTO"), 3304557,
                      QStringLiteral("RIO DE JANEIRO"), QStringLiteral("RJ"), 20010000);
    c.dest.email = QStringLiteral("jose@destino.test");
}

// Takes the TRodo itself because its place differs: infCTeNorm.rodo in the CT-e, infModal.rodo in
// the simplified one. The CT-e OS does not use it and fills rodoOS.
inline void preencherRodo(cte::TRodo& rodo) {
    rodo.RNTRC = QStringLiteral("12345678");
}

// CT-e (57), road, one NF-e carried, ICMS 00, the sender pays.
inline void preencherCTe(cte::TCTe& c) {
    using namespace cte;
    preencherComum(c, 57);
    c.ide.toma03.toma = TpcteTomador::tmRemetente;
    c.Compl.xObs = QStringLiteral("TRANSPORTE DE TESTE");
    preencherRemetenteDestinatario(c);
    // fromRaw counts ten-thousandths: 1500000 / 10000 = 150.00. The Currency(10) form used further
    // down takes whole units instead.
    c.vPrest.vTPrest = Currency::fromRaw(1500000); // 150.00
    c.vPrest.vRec = Currency::fromRaw(1500000);
    // The single component equals the whole price, 150.00. Another component would need vTPrest
    // and vRec raised to match.
    auto* frete = c.vPrest.Comp.New();
    frete->xNome = QStringLiteral("FRETE PESO");
    frete->vComp = Currency::fromRaw(1500000);
    // The tax situation is held twice, as the choice of group and inside the group; change both
    // together.
    c.imp.ICMS.CSTICMS = TCSTIcms::cst00;
    c.imp.ICMS.ICMS00.CST = TCSTIcms::cst00;
    c.imp.ICMS.ICMS00.vBC = Currency::fromRaw(1500000);
    c.imp.ICMS.ICMS00.pICMS = Currency::fromRaw(120000); // 12.00
    // 12% of the 150.00 base is 18.00, or 180000 raw. A new base or rate needs this worked out
    // again.
    c.imp.ICMS.ICMS00.vICMS = Currency::fromRaw(180000);
    TInfCTeNorm& n = c.infCTeNorm;
    n.infCarga.vCarga = Currency::fromRaw(100000000); // 10000.00
    n.infCarga.proPred = QStringLiteral("PECAS");
    auto* q = n.infCarga.infQ.New();
    q->cUnid = TUnidMed::uKG;
    q->tpMed = QStringLiteral("PESO BRUTO");
    q->qCarga = Currency::fromRaw(15000000); // 1500.0000
    n.infDoc.infNFe.New()->chave = kChaveNFe;
    preencherRodo(n.rodo);
}

// CT-e OS (67): passenger transport for a company, so the federal taxes carry the INSS.
inline void preencherCTeOS(cte::TCTe& c) {
    using namespace cte;
    preencherComum(c, 67);
    c.ide.CFOP = 5357;
    c.ide.tpServ = TpcteTipoServico::tsTranspPessoas;
    c.ide.indIEToma = TindIEDest::inContribuinte;
    // A state crossed on the way, so neither the start (SP) nor the end (RJ).
    c.ide.infPercurso.New()->UFPer = QStringLiteral("MG");
    c.toma.CNPJCPF = kCNPJRemetente;
    c.toma.IE = QStringLiteral("ISENTO");
    c.toma.xNome = QStringLiteral("EMPRESA CONTRATANTE SA");
    preencherEndereco(c.toma.enderToma, QStringLiteral("AVENIDA PAULISTA"), 3550308,
                      QStringLiteral("SAO PAULO"), QStringLiteral("SP"), 1310100);
    c.vPrest.vTPrest = Currency::fromRaw(25000000); // 2500.00
    c.vPrest.vRec = Currency::fromRaw(25000000);
    c.imp.ICMS.CSTICMS = TCSTIcms::cst41;
    // Situation 41 has no group of its own: the layout puts 40, 41 and 51 together in ICMS45.
    // Being untaxed, it gets no base, rate or value here.
    c.imp.ICMS.ICMS45.CST = TCSTIcms::cst41;
    TInfCTeNorm& n = c.infCTeNorm;
    n.infServico.xDescServ = QStringLiteral("FRETAMENTO DE ONIBUS");
    n.rodoOS.TAF = QStringLiteral("123456789012");
}

// GTV-e (64): valuables from one branch to another.
inline void preencherGTVe(cte::TCTe& c) {
    using namespace cte;
    preencherComum(c, 64);
    c.ide.CFOP = 5353;
    c.ide.tpCTe = TpcteTipoCTe::tcGTVe;
    c.ide.tpServ = TpcteTipoServico::tsGTV;
    // Departure at 11:00 and arrival at 15:00 follow the 10:30 issue time from preencherComum;
    // keep that order if any of the three moves.
    c.ide.dhSaidaOrig = dh(2026, 12, 10, 11, 0, 0);
    c.ide.dhChegadaDest = dh(2026, 12, 10, 15, 0, 0);
    c.ide.toma03.toma = TpcteTomador::tmRemetente;
    preencherRemetenteDestinatario(c);
    preencherEnderecoNacional(c.origem, QStringLiteral("RUA DA AGENCIA"), 3550308,
                              QStringLiteral("SAO PAULO"), QStringLiteral("SP"), 1003000);
    preencherEnderecoNacional(c.destino, QStringLiteral("RUA DO COFRE"), 3304557,
                              QStringLiteral("RIO DE JANEIRO"), QStringLiteral("RJ"), 20020000);
    c.detGTV.qCarga = 2;
    auto* especie = c.detGTV.infEspecie.New();
    especie->tpEspecie = TEspecie::teNumerario;
    // A plain amount of 50000, not a raw count: fromRaw(50000) would be 5.00.
    especie->vEspecie = 50000;
    especie->tpNumerario = TtpNumerario::tnNacional;
    auto* veiculo = c.detGTV.infVeiculo.New();
    veiculo->placa = QStringLiteral("ABC1D23");
    veiculo->UF = QStringLiteral("SP");
}

// Simplified CT-e (57 with its own type): one delivery with one NF-e.
inline void preencherCTeSimp(cte::TCTe& c) {
    using namespace cte;
    preencherComum(c, 57);
    c.ide.tpCTe = TpcteTipoCTe::tcCTeSimp;
    // The taker and its role sit together in c.toma, not in ide.toma03, and rem and dest stay
    // unfilled.
    c.toma.toma = TpcteTomador::tmRemetente;
    c.toma.indIEToma = TindIEDest::inNaoContribuinte;
    c.toma.CNPJCPF = kCNPJRemetente;
    c.toma.xNome = QStringLiteral("INDUSTRIA REMETENTE SA");
    preencherEndereco(c.toma.enderToma, QStringLiteral("AVENIDA INDUSTRIAL"), 3550308,
                      QStringLiteral("SAO PAULO"), QStringLiteral("SP"), 1002000);
    // The cargo hangs from the document itself here, not from infCTeNorm as in preencherCTe.
    c.infCarga.vCarga = Currency::fromRaw(100000000);
    c.infCarga.proPred = QStringLiteral("PECAS");
    auto* q = c.infCarga.infQ.New();
    q->cUnid = TUnidMed::uKG;
    q->tpMed = QStringLiteral("01"); // the simplified CT-e codes its measure
    q->qCarga = Currency::fromRaw(15000000);
    auto* det = c.det.New();
    det->cMunIni = 3550308;
    det->xMunIni = QStringLiteral("SAO PAULO");
    det->cMunFim = 3304557;
    det->xMunFim = QStringLiteral("RIO DE JANEIRO");
    // Prices belong to each delivery; c.vPrest is left alone. With one delivery of 150.00, c.total
    // below is also 150.00, and a second delivery would have to be added into it.
    det->vPrest = Currency::fromRaw(1500000);
    det->vRec = Currency::fromRaw(1500000);
    det->infNFe.New()->chave = kChaveNFe;
    preencherRodo(c.infModal.rodo);
    c.imp.ICMS.CSTICMS = TCSTIcms::cst00;
    c.imp.ICMS.ICMS00.CST = TCSTIcms::cst00;
    c.imp.ICMS.ICMS00.vBC = Currency::fromRaw(1500000);
    c.imp.ICMS.ICMS00.pICMS = Currency::fromRaw(120000);
    c.imp.ICMS.ICMS00.vICMS = Currency::fromRaw(180000);
    c.total.vTPrest = Currency::fromRaw(1500000);
    c.total.vTRec = Currency::fromRaw(1500000);
}

// The groups of identification, parties and taxes that the plain documents leave out, all at once: a
// third-party taker, dispatcher and receiver, the complement with flow, delivery and notes, ICMS 20 with
// relief, the interstate share, the IBS/CBS with every sub-group, authorised downloaders.
inline void acrescentarGruposOpcionais(cte::TCTe& c) {
    using namespace cte;
    // True for the normal CT-e alone: the CT-e OS fails on the model, the simplified one on tpCTe
    // although it is also 57. Both fields must therefore be filled before this call. The local
    // shares its name with the namespace, whose types are reached below through the using
    // directive.
    const bool cte = c.ide.mod == 57 && c.ide.tpCTe == TpcteTipoCTe::tcNormal;
    if (cte || c.ide.mod == 64) { // toma4 of the CT-e, tomaTerceiro of the GTV-e
        TToma4& t = c.ide.toma4;
        t.toma = TpcteTomador::tmOutros;
        // The same number as kCNPJRemetente, here with punctuation. toma03 keeps the sender set
        // earlier, so both taker groups hold data from now on.
        t.CNPJCPF = QStringLiteral("11.444.777/0001-61");
        t.IE = QStringLiteral("ISENTO");
        t.xNome = QStringLiteral("PAGADOR DO FRETE LTDA");
        t.xFant = QStringLiteral("PAGADOR");
        t.fone = QStringLiteral("(21) 2222-3333");
        preencherEndereco(t.enderToma, QStringLiteral("RUA DO PAGADOR"), 3304557,
                          QStringLiteral("RIO DE JANEIRO"), QStringLiteral("RJ"), 20030000);
        t.email = QStringLiteral("frete@pagador.test");
    }
    if (cte) {
        c.exped.CNPJCPF = kCNPJRemetente;
        c.exped.xNome = QStringLiteral("ARMAZEM EXPEDIDOR");
        preencherEndereco(c.exped.enderExped, QStringLiteral("RUA DO ARMAZEM"), 3550308,
                          QStringLiteral("SAO PAULO"), QStringLiteral("SP"), 1005000);
        c.receb.CNPJCPF = kCPFDestinatario;
        c.receb.xNome = QStringLiteral("MARIA RECEBEDORA");
        preencherEndereco(c.receb.enderReceb, QStringLiteral("RUA DA ENTREGA"), 3304557,
                          QStringLiteral("RIO DE JANEIRO"), QStringLiteral("RJ"), 20040000);
        c.ide.indIEToma = TindIEDest::inNaoContribuinte; // with the route between states: ICMSUFFim
        c.ide.xDetRetira = QStringLiteral("RETIRA NA FILIAL CENTRO");
        TEntrega& e = c.Compl.Entrega;
        // The kind of period is stored both beside the group and in its tpPer, and the kind of
        // time likewise in grupoHora and tpHor; each pair has to change together.
        e.grupoData = TpcteTipoDataPeriodo::tdNoPeriodo;
        e.noPeriodo.tpPer = TpcteTipoDataPeriodo::tdNoPeriodo;
        e.noPeriodo.dIni = dh(2026, 12, 11);
        e.noPeriodo.dFim = dh(2026, 12, 12);
        e.grupoHora = TpcteTipoHorarioIntervalo::thNoHorario;
        e.comHora.tpHor = TpcteTipoHorarioIntervalo::thNoHorario;
        // 1899-12-30 is day zero of the Delphi TDateTime convention, so the value amounts to a
        // time of day, 14:00, with no date part.
        e.comHora.hProg = CodificarDataHora(QDate(1899, 12, 30), QTime(14, 0, 0));
        c.Compl.origCalc = QStringLiteral("SAO PAULO");
        c.Compl.destCalc = QStringLiteral("RIO DE JANEIRO");
        c.Compl.xCaracAd = QStringLiteral("EXPRESSO");
    }
    if (c.ide.mod != 64) {
        c.Compl.fluxo.xOrig = QStringLiteral("SAO");
        c.Compl.fluxo.pass.New()->xPass = QStringLiteral("CPQ");
        c.Compl.fluxo.xDest = QStringLiteral("RIO");
        c.Compl.fluxo.xRota = QStringLiteral("R1");
    }
    c.Compl.xCaracSer = QStringLiteral("ENTREGA PROGRAMADA");
    auto* obs = c.Compl.ObsCont.New();
    obs->xCampo = QStringLiteral("PEDIDO");
    obs->xTexto = QStringLiteral("12345");
    auto* fisco = c.Compl.ObsFisco.New();
    fisco->xCampo = QStringLiteral("REGIME");
    fisco->xTexto = QStringLiteral("ESPECIAL");
    // One CNPJ and one CPF, so both forms of the field appear in the list.
    c.autXML.New()->CNPJCPF = kCNPJRemetente;
    c.autXML.New()->CNPJCPF = kCPFDestinatario;
    if (c.ide.mod == 64)
        return; // the GTV-e has no taxes

    // Moves the choice from the earlier situation (00 or 41) to 20; the group filled before keeps
    // its data in the object. The amounts that follow are fixed on a price of 150.00, whatever the
    // document's own total.
    c.imp.ICMS.CSTICMS = TCSTIcms::cst20;
    TCST20& icms = c.imp.ICMS.ICMS20;
    icms.CST = TCSTIcms::cst20;
    icms.pRedBC = Currency(10);
    // 150.00 less the 10% reduction is 135.00, and 12% of that is 16.20. The relief is what the
    // full base would have added: 18.00 - 16.20 = 1.80.
    icms.vBC = Currency(135);
    icms.pICMS = Currency(12);
    icms.vICMS = Currency::fromRaw(162000);
    icms.vICMSDeson = 1.8;
    icms.cBenef = QStringLiteral("SP123456");
    c.imp.vTotTrib = Currency(20);
    c.imp.infAdFisco = QStringLiteral("BASE REDUZIDA CONFORME REGULAMENTO");
    TICMSUFFim& fim = c.imp.ICMSUFFim;
    fim.vBCUFFim = Currency(150);
    fim.pFCPUFFim = Currency(2);
    fim.pICMSUFFim = Currency(20);
    fim.pICMSInter = Currency(12);
    fim.vFCPUFFim = Currency(3);
    // The destination's share is the difference between the rates: 20% - 12% = 8% of 150.00, which
    // is 12.00. The 2% FCP on the same base gives 3.00.
    fim.vICMSUFFim = Currency(12);
    c.ide.gCompraGov.tpEnteGov = TtpEnteGov::tcgEstados;
    c.ide.gCompraGov.pRedutor = 5;
    TIBSCBS& ibs = c.imp.IBSCBS;
    ibs.CST = c.ide.mod == 67 ? TCSTIBSCBS::cst222 : TCSTIBSCBS::cst200;
    // The classification code begins with the three digits of its CST (222001 for 222, 200001 for
    // 200, 000001 for the regular 000), so the two are chosen by the same test.
    ibs.cClassTrib = c.ide.mod == 67 ? QStringLiteral("222001") : QStringLiteral("200001");
    TgIBSCBS& g = ibs.gIBSCBS;
    g.vBC = 150;
    g.gIBSUF.pIBSUF = 0.1;
    g.gIBSUF.gDif.pDif = 10;
    g.gIBSUF.gDif.vDif = 0.02;
    g.gIBSUF.gDevTrib.vDevTrib = 0.01;
    g.gIBSUF.gRed.pRedAliq = 5;
    // The 0.1% rate cut by 5% is 0.095%; on the base of 150 that is 0.1425, held as 0.14.
    g.gIBSUF.gRed.pAliqEfet = 0.095;
    g.gIBSUF.vIBSUF = 0.14;
    g.gIBSMun.pIBSMun = 0.05;
    g.gIBSMun.vIBSMun = 0.07;
    // State plus municipal share: 0.14 + 0.07 = 0.21.
    g.vIBS = 0.21;
    g.gCBS.pCBS = 0.9;
    g.gCBS.vCBS = 1.28;
    g.gTribRegular.CSTReg = TCSTIBSCBS::cst000;
    g.gTribRegular.cClassTribReg = QStringLiteral("000001");
    g.gTribRegular.pAliqEfetRegIBSUF = 0.1;
    g.gTribRegular.vTribRegIBSUF = 0.15;
    g.gTribRegular.pAliqEfetRegIBSMun = 0.05;
    g.gTribRegular.vTribRegIBSMun = 0.07;
    g.gTribRegular.pAliqEfetRegCBS = 0.9;
    g.gTribRegular.vTribRegCBS = 1.35;
    g.gTribCompraGov.pAliqIBSUF = 0.1;
    g.gTribCompraGov.vTribIBSUF = 0.15;
    g.gTribCompraGov.pAliqIBSMun = 0.05;
    g.gTribCompraGov.vTribIBSMun = 0.07;
    g.gTribCompraGov.pAliqCBS = 0.9;
    g.gTribCompraGov.vTribCBS = 1.35;
    ibs.gEstornoCred.vIBSEstCred = 0.5;
    ibs.gEstornoCred.vCBSEstCred = 0.6;
    c.imp.vTotDFe = 151.5;
    if (c.ide.mod == 67) {
        c.imp.infTribFed.vPIS = Currency(1);
        c.imp.infTribFed.vCOFINS = Currency(4);
        c.imp.infTribFed.vIR = Currency(2);
        c.imp.infTribFed.vINSS = Currency(3);
        c.imp.infTribFed.vCSLL = Currency(1);
    }
}

} // namespace documentoscte
