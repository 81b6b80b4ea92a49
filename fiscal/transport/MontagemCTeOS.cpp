// The CT-e OS document (layout 4.00, model 67, road passenger modal) from the stored record, the taker's
// client record and the issuer settings.
#include "fiscal/transport/MontagemCTeOS.h"

#include "fiscal/transport/MontagemCTe.h"

#include "app/config/libConfig.h"
#include "cte/model/McCTeClasses.h"
#include "fiscal/comum/CodigoNumerico.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "fiscal/comum/RespTecnico.h"
#include "fiscal/transport/PartesCTe.h"
#include "fiscal/transport/libCTEOS.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Relogio.h"
#include "registers/pessoas/libClientes.h"

using namespace cte;
using fiscal::c;
using fiscal::executar;
using fiscal::p;

namespace transporte {

// Fills the document from the row ID_CTEOS. Unlike the CT-e's Montar, it does not clear the record
// at the end, so the loaded fields stay available to the caller. A refused type throws when only
// the layout version has been set in `doc`.
void TMontagemCTeOS::Montar(cte::TCTe& doc) {
    m.Carregar();
    const QString chaveGuardada = fiscal::ChaveGuardada(m, QStringLiteral("CTEOS"), m.ID_CTEOS,
                                                        QStringLiteral("Erro ao carregar CTEOS!\r"));

    doc.infCTe.versao = 4.00;

    if (const QString recusa = TipoConhecimentoRecusado(m.TPCTEOS); !recusa.isEmpty())
        throw Exception(recusa);

    TIde& ide = doc.ide;
    ide.cUF = Config->CodUFEmissor();
    // A random code (the first build's again when the row has its key): one derived from the number
    // would let anyone who knows the issuer and the month compute the key.
    ide.cCT = fiscal::CodigoNumericoDoDocumento(chaveGuardada, 67, m.SERIE, m.NCT);
    ide.CFOP = m.CFOP;
    ide.natOp = m.NATOP;
    ide.mod = 67;
    ide.serie = m.SERIE;
    ide.nCT = m.NCT;
    // One reading of the clock serves both the emission time and the trip date check near the end,
    // so the two cannot disagree by the time the build takes.
    const TDateTime agora = QDateTimeToDateTime(Relogio::atual().agora());
    ide.dhEmi = agora;
    ide.tpImp = TMcTipoImpressao::tiRetrato;
    ide.tpEmis = Config->NF_Contigencia() ? TMcTipoEmissao::teContingencia : TMcTipoEmissao::teNormal;
    ide.tpAmb = Config->NF_AmbienteProducao() ? TMcTipoAmbiente::taProducao : TMcTipoAmbiente::taHomologacao;
    // No fallback here: a type outside 0 to 3 leaves the field as the model created it.
    if (m.TPCTEOS >= 0 && m.TPCTEOS <= 3)
        ide.tpCTe = static_cast<TpcteTipoCTe>(m.TPCTEOS);
    ide.procEmi = TMcProcessoEmissao::peAplicativoContribuinte;
    ide.verProc = Config->VersaoAplicativo();
    ide.cMunEnv = Config->CodMunEmissor();
    ide.xMunEnv = Config->MunicipioEmissor();
    ide.UFEnv = Config->UFEmissor();
    ide.modal = TModal::mdRodoviario;
    // The layout's codes 0 to 4, then 6 and 7 (5 is not a CT-e OS service).
    if (m.TPSERV >= 0 && m.TPSERV <= 4)
        ide.tpServ = static_cast<TpcteTipoServico>(m.TPSERV);
    else if (m.TPSERV == 6)
        ide.tpServ = TpcteTipoServico::tsTranspPessoas;
    else if (m.TPSERV == 7)
        ide.tpServ = TpcteTipoServico::tsTranspValores;
    ide.cMunIni = m.CMUNINI;
    ide.xMunIni = m.XMUNINI;
    ide.UFIni = m.UFINI;
    ide.cMunFim = m.CMUNFIM;
    ide.xMunFim = m.XMUNFIM;
    ide.UFFim = m.UFFIM;

    doc.Compl.xObs = m.CPLXOBX;

    PreencherEmitente(doc.Emit);

    // Taker.
    TCliente cli;
    cli.SetID(m.ID_TOMADOR);
    cli.Carregar();
    TToma& toma = doc.toma;
    toma.CNPJCPF = DocumentoDoCliente(cli);
    // The taker's indicator comes from the client record, not from the stored row, and goes to
    // both the identification and the taker group so that they agree. A contributor sends its
    // registration, an exempt taker the word ISENTO, and for 9 the registration is left out. Any
    // other value sets neither indicator.
    switch (cli.IndIEDest()) {
    case 1:
        ide.indIEToma = toma.indIEToma = TindIEDest::inContribuinte;
        toma.IE = cli.IE();
        break;
    case 2:
        ide.indIEToma = toma.indIEToma = TindIEDest::inIsento;
        toma.IE = QStringLiteral("ISENTO");
        break;
    case 9:
        ide.indIEToma = toma.indIEToma = TindIEDest::inNaoContribuinte;
        break;
    default:
        break;
    }
    toma.xNome = cli.Razao();
    toma.xFant = cli.Fantasia();
    // The second phone stands in when the first is empty.
    toma.fone = cli.Fone1().isEmpty() ? cli.Fone2() : cli.Fone1();
    toma.enderToma.xLgr = cli.Logradouro();
    toma.enderToma.nro = cli.Numero();
    toma.enderToma.xCpl = cli.Complemento();
    toma.enderToma.xBairro = cli.Bairro();
    toma.enderToma.cMun = cli.CodMunic();
    toma.enderToma.xMun = cli.Municipio();
    // As in the CT-e, the CEP is sent as a number, so a leading zero is dropped and text that is
    // not an integer gives 0.
    toma.enderToma.CEP = cli.CEP().toInt();
    toma.enderToma.UF = cli.UF();
    toma.enderToma.cPais = 1058;
    toma.enderToma.xPais = QStringLiteral("BRASIL");
    toma.email = cli.Email();

    doc.vPrest.vTPrest = m.VTPREST;
    doc.vPrest.vRec = m.VREC;

    TICMS& icms = doc.imp.ICMS;
    // Each situation sets the selector and the CST inside its group. They match for 40, but a
    // stored 1001 selects the Simples Nacional group, whose own CST is 90 with indSN set to 1. No
    // base, rate or value goes with either.
    if (m.CST == 40) {
        icms.CSTICMS = TCSTIcms::cst40;
        icms.ICMS45.CST = TCSTIcms::cst40;
    } else if (m.CST == 1001) {
        icms.CSTICMS = TCSTIcms::cstICMSSN;
        icms.ICMSSN.CST = TCSTIcms::cst90;
        icms.ICMSSN.indSN = 1;
    }

    TInfCTeNorm& norm = doc.infCTeNorm;
    norm.infServico.xDescServ = m.XDESCRSERV;
    // The quantity is fixed at one: the document describes a single service, whose price is in
    // vPrest.
    norm.infServico.qCarga = Currency(1);
    norm.rodoOS.TAF = m.TAF;
    norm.rodoOS.NroRegEstadual = m.NROREGESTADUAL;
    norm.rodoOS.veic.placa = m.VEIC_PLACA;
    norm.rodoOS.veic.RENAVAM = m.VEIC_RENAVAM;
    norm.rodoOS.veic.UF = m.VEIC_UF;
    // The charter type is fixed as occasional; the record is not consulted for it.
    norm.rodoOS.infFretamento.tpFretamento = TtpFretamento::tfEventual;
    // Must run before DHVIAGEM is copied: it works on the record, with the same instant as dhEmi,
    // and the document has to take the trip date as this call leaves it.
    m.ViagemNaoAntesDe(agora);
    norm.rodoOS.infFretamento.dhViagem = m.DHVIAGEM;

    // Responsible technician; its CSRT goes to the writer, not into the model.
    const fiscal::TRespTecnico resp = fiscal::RespTecnico();
    doc.infRespTec.CNPJ = resp.CNPJ;
    doc.infRespTec.xContato = resp.xContato;
    doc.infRespTec.email = resp.email;
    doc.infRespTec.fone = resp.fone;
    doc.infRespTec.idCSRT = resp.idCSRT;
}

} // namespace transporte
