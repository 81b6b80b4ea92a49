// The CT-e document (layout 4.00, road modal) from the stored record, its child rows, the parties'
// client records and the issuer settings.
#include "fiscal/transport/MontagemCTe.h"

#include "app/config/libConfig.h"
#include "cte/model/McCTeClasses.h"
#include "fiscal/comum/CodigoNumerico.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "fiscal/comum/RespTecnico.h"
#include "fiscal/transport/PartesCTe.h"
#include "fiscal/transport/libCTE.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Relogio.h"
#include "platform/dataset/MemDataset.h"
#include "registers/pessoas/libClientes.h"

using namespace cte;
using fiscal::c;
using fiscal::executar;
using fiscal::p;

namespace transporte {

namespace {

// What every party group takes from a client record; an empty record leaves its group out.
struct TParte {
    QString CNPJCPF, IE, xNome, xFant, fone, email;
    TEndereco ender;
};

// An id of zero or less returns an empty TParte without touching the client register, so an
// optional party such as the expedidor can be passed through with no check by the caller. Any
// other id is loaded afresh on each call. The country is fixed to Brazil, not read from the
// client.
TParte parte(int id) {
    TParte r;
    if (id <= 0)
        return r;
    TCliente cli;
    cli.SetID(id);
    cli.Carregar();
    r.CNPJCPF = DocumentoDoCliente(cli);
    r.IE = cli.IE();
    r.xNome = cli.Razao();
    r.xFant = cli.Fantasia();
    // The second phone is used only when the first is empty.
    r.fone = cli.Fone1().isEmpty() ? cli.Fone2() : cli.Fone1();
    r.email = cli.Email();
    r.ender.xLgr = cli.Logradouro();
    r.ender.nro = cli.Numero();
    r.ender.xCpl = cli.Complemento();
    r.ender.xBairro = cli.Bairro();
    r.ender.cMun = cli.CodMunic();
    r.ender.xMun = cli.Municipio();
    // The group holds the CEP as a number: "01310100" becomes 1310100, and text that is not a
    // plain integer becomes 0, since toInt reports failure that way.
    r.ender.CEP = cli.CEP().toInt();
    r.ender.UF = cli.UF();
    r.ender.cPais = 1058;
    r.ender.xPais = QStringLiteral("BRASIL");
    return r;
}

// Copies the fields the party groups have in common. The address comes as a separate reference
// because its member has a different name in each group (enderToma, enderReme, enderExped and so
// on). Trade name and email are not copied here: the caller sets them on the groups where it wants
// them.
template <class G> void preencherParte(G& g, const TParte& t, TEndereco& ender) {
    g.CNPJCPF = t.CNPJCPF;
    g.IE = t.IE;
    g.xNome = t.xNome;
    g.fone = t.fone;
    ender = t.ender;
}

// Turns the record's CST number into the enumerator that selects the ICMS group. 1000 and 1001 lie
// outside the two-digit tax codes and stand for the other-state and Simples Nacional groups, which
// have no CST number of their own. An unlisted code gives cstVazio, for which Montar fills no
// group.
TCSTIcms cstIcms(int cst, bool& valido) {
    valido = true;
    switch (cst) {
    case 0:
        return TCSTIcms::cst00;
    case 40:
        return TCSTIcms::cst40;
    case 41:
        return TCSTIcms::cst41;
    case 51:
        return TCSTIcms::cst51;
    case 90:
        return TCSTIcms::cst90;
    case 1000:
        return TCSTIcms::cstICMSOutraUF;
    case 1001:
        return TCSTIcms::cstICMSSN;
    default:
        valido = false;
        return TCSTIcms::cstVazio;
    }
}

} // namespace

void PreencherEmitente(TEmit& emitente) {
    emitente.CNPJ = Config->CNPJEmissor();
    emitente.IE = Config->IE_Emissor();
    emitente.xNome = Config->RazaoEmissor();
    emitente.xFant = Config->FantasiaEmissor();
    emitente.enderEmit.xLgr = Config->LogradouroEmissor();
    emitente.enderEmit.nro = Config->NumeroEmissor();
    emitente.enderEmit.xCpl = Config->ComplementoEmissor();
    emitente.enderEmit.xBairro = Config->BairroEmissor();
    emitente.enderEmit.cMun = Config->CodMunEmissor();
    emitente.enderEmit.xMun = Config->MunicipioEmissor();
    emitente.enderEmit.CEP = Config->CEP_Emissor().toInt();
    emitente.enderEmit.UF = Config->UFEmissor();
    emitente.enderEmit.fone = Config->FoneEmissor();
    const int crt = Config->CRT_Emissor();
    // The setting is cast straight to the enumerator, so the range has to be checked first. The
    // warning does not stop the build: the rest of the document is still filled.
    if (crt >= 1 && crt <= 4)
        emitente.CRT = static_cast<TCRT>(crt);
    else
        Dialogos::atual().MostrarAviso(QStringLiteral("CRT Inválido!"));
}

// Loads the record, refuses what cannot be built, then fills the document group by group. Both
// refusals are exceptions, and the second can come late, among the previous documents, so a caller
// that catches one holds a partly filled `doc` and a record that has not been cleared.
void TMontagemCTe::Montar(cte::TCTe& doc) {
    // Held in a local because Limpar clears the record: the id is put back before Carregar, which
    // needs it to find the row, and again after the final clear.
    const int idCte = m.ID_CTE;
    m.Limpar();
    m.ID_CTE = idCte;
    m.Carregar();
    // What the build cannot fill, or would send empty, is told by name before anything is built.
    if (const QString recusa = TipoConhecimentoRecusado(m.TPCTE); !recusa.isEmpty())
        throw Exception(recusa);
    // The key already stored for this row, if it has one. It feeds the numeric code below, so
    // building the same CT-e again keeps its code and does not produce a second key for one
    // number.
    const QString chaveGuardada =
        fiscal::ChaveGuardada(m, QStringLiteral("CTE"), m.ID_CTE, QStringLiteral("Erro ao carregar CTE!\r"));

    doc.infCTe.versao = 4.00;

    // Identification.
    TIde& ide = doc.ide;
    ide.cUF = Config->CodUFEmissor();
    // A fresh random code (the first build's again when the row already has its key): a code derived
    // from the number would let anyone who knows the issuer and the month compute the key.
    ide.cCT = fiscal::CodigoNumericoDoDocumento(chaveGuardada, 57, m.SERIE, m.NCT);
    ide.CFOP = m.CFOP;
    ide.natOp = m.NATOP;
    ide.mod = 57;
    ide.serie = m.SERIE;
    ide.nCT = m.NCT;
    // The clock is read once, so under contingency the emission time and the contingency start are
    // the same instant.
    const QDateTime agora = Relogio::atual().agora();
    ide.dhEmi = QDateTimeToDateTime(agora);
    ide.tpImp = TMcTipoImpressao::tiRetrato;
    // Contingency goes through the SVC-RS and carries its start and a reason; normal emission
    // leaves both unset.
    if (Config->NF_Contigencia()) {
        ide.tpEmis = TMcTipoEmissao::teSVCRS;
        ide.dhCont = ide.dhEmi;
        ide.xJust = QStringLiteral("Contingência por motivo de indisponibilidade no serviço da SEFAZ-") +
                    Config->UFEmissor();
    } else {
        ide.tpEmis = TMcTipoEmissao::teNormal;
    }
    ide.tpAmb = Config->NF_AmbienteProducao() ? TMcTipoAmbiente::taProducao : TMcTipoAmbiente::taHomologacao;
    // The range check protects the cast: a type outside 0 to 3 that was not refused above is sent
    // as a normal CT-e. The service type below follows the same rule with 0 to 4.
    ide.tpCTe = m.TPCTE >= 0 && m.TPCTE <= 3 ? static_cast<TpcteTipoCTe>(m.TPCTE) : TpcteTipoCTe::tcNormal;
    ide.procEmi = TMcProcessoEmissao::peAplicativoContribuinte;
    ide.verProc = Config->VersaoAplicativo();
    ide.indGlobalizado = m.INDGLOBALIZADO ? TIndicador::tiSim : TIndicador::tiNao;
    ide.cMunEnv = Config->CodMunEmissor();
    ide.xMunEnv = Config->MunicipioEmissor();
    ide.UFEnv = Config->UFEmissor();
    ide.modal = TModal::mdRodoviario;
    ide.tpServ =
        m.TPSERV >= 0 && m.TPSERV <= 4 ? static_cast<TpcteTipoServico>(m.TPSERV) : TpcteTipoServico::tsNormal;
    ide.cMunIni = m.CMUNINI;
    ide.xMunIni = m.XMUNINI;
    ide.UFIni = m.UFINI;
    ide.cMunFim = m.CMUNFIM;
    ide.xMunFim = m.XMUNFIM;
    ide.UFFim = m.UFFIM;
    // Only 2 and 9 are told apart; every other stored value, an unset 0 included, is sent as a
    // contributor.
    ide.indIEToma = m.INDIETOMA == 2   ? TindIEDest::inIsento
                    : m.INDIETOMA == 9 ? TindIEDest::inNaoContribuinte
                                       : TindIEDest::inContribuinte;
    // Codes 0 to 3 name a party the document already carries, so the role alone is enough. Code 4
    // is somebody else, whose data must come from ID_TOMADOR in a full group. Only one of toma03
    // and toma4 is filled.
    if (m.TOMA >= 0 && m.TOMA <= 3) {
        ide.toma03.toma = static_cast<TpcteTomador>(m.TOMA);
    } else if (m.TOMA == 4) {
        const TParte t = parte(m.ID_TOMADOR);
        TToma4& g = ide.toma4;
        g.toma = TpcteTomador::tmOutros;
        preencherParte(g, t, g.enderToma);
        g.xFant = t.xFant;
        g.email = t.email;
    }

    doc.Compl.xObs = m.XOBS;

    // Issuer.
    PreencherEmitente(doc.Emit);

    // Parties.
    {
        const TParte t = parte(m.ID_REMETENTE);
        preencherParte(doc.rem, t, doc.rem.enderReme);
        doc.rem.xFant = t.xFant;
    }
    // These three take only the common fields. A party without an id arrives empty and so leaves
    // its group empty.
    preencherParte(doc.exped, parte(m.ID_EXPEDIDOR), doc.exped.enderExped);
    preencherParte(doc.receb, parte(m.ID_RECEBEDOR), doc.receb.enderReceb);
    preencherParte(doc.dest, parte(m.ID_DESTINATARIO), doc.dest.enderDest);

    doc.vPrest.vTPrest = m.VTPREST;
    doc.vPrest.vRec = m.VREC;

    // ICMS: the group the record's situation selects.
    m.CarregarICMS();
    bool cstValido = false;
    TICMS& icms = doc.imp.ICMS;
    icms.CSTICMS = cstIcms(m.CST, cstValido);
    // Nothing is calculated here: base, rate and value are copied as the record holds them, so
    // they must already agree. For a base of 1000.00 at 12%, VICMS has to be stored as 120.00.
    switch (icms.CSTICMS) {
    case TCSTIcms::cst00:
        icms.ICMS00.CST = TCSTIcms::cst00;
        icms.ICMS00.vBC = m.VBC;
        icms.ICMS00.pICMS = m.PICMS;
        icms.ICMS00.vICMS = m.VICMS;
        break;
    // The three situations without tax values share the ICMS45 group and differ only in its CST: a
    // stored 41 selects this group and is sent as 41.
    case TCSTIcms::cst40:
    case TCSTIcms::cst41:
    case TCSTIcms::cst51:
        icms.ICMS45.CST = icms.CSTICMS;
        break;
    case TCSTIcms::cst90:
        icms.ICMS90.CST = TCSTIcms::cst90;
        icms.ICMS90.pRedBC = m.PREDBC;
        icms.ICMS90.vBC = m.VBC;
        icms.ICMS90.pICMS = m.PICMS;
        icms.ICMS90.vICMS = m.VICMS;
        icms.ICMS90.vCred = m.VCRED;
        break;
    case TCSTIcms::cstICMSOutraUF:
        // The selector and the CST inside the group differ: a stored 1000 picks the other-state
        // group, while the CST written in it is 90. The Simples Nacional group does the same for
        // 1001.
        icms.ICMSOutraUF.CST = TCSTIcms::cst90;
        icms.ICMSOutraUF.pRedBCOutraUF = m.PREDBCOUTRAUF;
        icms.ICMSOutraUF.vBCOutraUF = m.VBCOUTRAUF;
        icms.ICMSOutraUF.pICMSOutraUF = m.PICMSOUTRAUF;
        icms.ICMSOutraUF.vICMSOutraUF = m.VICMSOUTRAUF;
        break;
    case TCSTIcms::cstICMSSN:
        icms.ICMSSN.CST = TCSTIcms::cst90;
        icms.ICMSSN.indSN = 1;
        break;
    default:
        break;
    }

    // Normal CT-e: cargo, NF-e keys, previous documents and the road modal.
    TInfCTeNorm& norm = doc.infCTeNorm;
    norm.infCarga.vCarga = m.VCARGA;
    norm.infCarga.proPred = m.PROPRED;
    norm.infCarga.xOutCat = m.XOUTCAT;
    // The insured cargo value is the cargo value itself; no separate amount is read.
    norm.infCarga.vCargaAverb = m.VCARGA;
    norm.rodo.RNTRC = m.RNTRC;
    // One dataset serves the three lists in turn, so each loop must be finished before the next
    // list is loaded into it.
    TMemDataset linhas;
    m.ListarInfCarga(linhas);
    for (linhas.First(); !linhas.Eof(); linhas.Next()) {
        TInfQCollectionItem* q = norm.infCarga.infQ.New();
        const int unidade = linhas.FieldByName(QStringLiteral("CUNID")).AsInteger();
        // An unknown unit code falls back to plain units instead of being cast outside the
        // enumeration.
        q->cUnid = unidade >= 0 && unidade <= 4 ? static_cast<TUnidMed>(unidade) : TUnidMed::uUNIDADE;
        q->tpMed = linhas.FieldByName(QStringLiteral("TPMED")).AsString();
        q->qCarga = linhas.FieldByName(QStringLiteral("QCARGA")).AsCurrency();
    }
    m.ListarChaves(linhas);
    for (linhas.First(); !linhas.Eof(); linhas.Next())
        norm.infDoc.infNFe.New()->chave = linhas.FieldByName(QStringLiteral("CHAVE")).AsString().trimmed();
    m.ListarChavesAnteriores(linhas);
    for (linhas.First(); !linhas.Eof(); linhas.Next()) {
        // A key stored under an issuer it does not name would be sent as that issuer's document.
        if (const QString recusa =
                ChaveAnteriorDeOutroEmissor(linhas.FieldByName(QStringLiteral("CHAVE")).AsString().trimmed(),
                                            linhas.FieldByName(QStringLiteral("ID_EMISSOR")).AsInteger());
            !recusa.isEmpty())
            throw Exception(recusa);
        // Each row gets an issuer group of its own holding a single key: two keys from the same
        // issuer give two groups, not one group with two keys.
        TEmiDocAntCollectionItem* e = norm.docAnt.emiDocAnt.New();
        TCliente cli;
        cli.SetID(linhas.FieldByName(QStringLiteral("ID_EMISSOR")).AsInteger());
        cli.Carregar();
        e->CNPJCPF = DocumentoDoCliente(cli);
        e->IE = cli.IE();
        e->UF = cli.UF();
        e->xNome = cli.Razao();
        e->idDocAnt.New()->idDocAntEle.New()->chCTe =
            linhas.FieldByName(QStringLiteral("CHAVE")).AsString().trimmed();
    }

    // Responsible technician; its CSRT goes to the writer, not into the model.
    const fiscal::TRespTecnico resp = fiscal::RespTecnico();
    doc.infRespTec.CNPJ = resp.CNPJ;
    doc.infRespTec.xContato = resp.xContato;
    doc.infRespTec.email = resp.email;
    doc.infRespTec.fone = resp.fone;
    doc.infRespTec.idCSRT = resp.idCSRT;

    m.Limpar();
    m.ID_CTE = idCte;
}

} // namespace transporte
