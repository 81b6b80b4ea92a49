// The CT-e document (layout 4.00, road modal) from the stored record, its child rows, the parties'
// client records and the issuer settings.
#include "app/config/libConfig.h"
#include "cte/model/McCTeClasses.h"
#include "fiscal/comum/CodigoNumerico.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "fiscal/comum/RespTecnico.h"
#include "fiscal/transport/libCTE.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Relogio.h"
#include "platform/dataset/MemDataset.h"
#include "registers/pessoas/libClientes.h"

using namespace cte;
using fiscal::c;
using fiscal::executar;
using fiscal::p;

namespace {

// What every party group takes from a client record; an empty record leaves its group out.
struct TParte {
    QString CNPJCPF, IE, xNome, xFant, fone, email;
    TEndereco ender;
};

TParte parte(int id) {
    TParte r;
    if (id <= 0)
        return r;
    TCliente cli;
    cli.SetID(id);
    cli.Carregar();
    r.CNPJCPF = cli.CNPJ().isEmpty() ? cli.CPF() : cli.CNPJ();
    r.IE = cli.IE();
    r.xNome = cli.Razao();
    r.xFant = cli.Fantasia();
    r.fone = cli.Fone1().isEmpty() ? cli.Fone2() : cli.Fone1();
    r.email = cli.Email();
    r.ender.xLgr = cli.Logradouro();
    r.ender.nro = cli.Numero();
    r.ender.xCpl = cli.Complemento();
    r.ender.xBairro = cli.Bairro();
    r.ender.cMun = cli.CodMunic();
    r.ender.xMun = cli.Municipio();
    r.ender.CEP = cli.CEP().toInt();
    r.ender.UF = cli.UF();
    r.ender.cPais = 1058;
    r.ender.xPais = QStringLiteral("BRASIL");
    return r;
}

template <class G> void preencherParte(G& g, const TParte& t, TEndereco& ender) {
    g.CNPJCPF = t.CNPJCPF;
    g.IE = t.IE;
    g.xNome = t.xNome;
    g.fone = t.fone;
    ender = t.ender;
}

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

void TCTE::MontarCTe(cte::TCTe& doc) {
    const int idCte = ID_CTE;
    Limpar();
    ID_CTE = idCte;
    Carregar();
    QString chaveGuardada;
    executar(*this, QStringLiteral("Erro ao carregar CTE!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("SELECT CHAVE FROM CTE WHERE ID = :ID"));
        p(q, "ID").SetAsInteger(ID_CTE);
        q.Open();
        chaveGuardada = c(q, "CHAVE").AsString().trimmed();
    });

    doc.infCTe.versao = 4.00;

    // Identification.
    TIde& ide = doc.ide;
    ide.cUF = Config->CodUFEmissor();
    // A fresh random code (the first build's again when the row already has its key): a code derived
    // from the number would let anyone who knows the issuer and the month compute the key.
    ide.cCT = fiscal::CodigoNumericoDoDocumento(chaveGuardada, 57, SERIE, NCT);
    ide.CFOP = CFOP;
    ide.natOp = NATOP;
    ide.mod = 57;
    ide.serie = SERIE;
    ide.nCT = NCT;
    const QDateTime agora = Relogio::atual().agora();
    ide.dhEmi = QDateTimeToDateTime(agora);
    ide.tpImp = TMcTipoImpressao::tiRetrato;
    if (Config->NF_Contigencia()) {
        ide.tpEmis = TMcTipoEmissao::teSVCRS;
        ide.dhCont = ide.dhEmi;
        ide.xJust = QStringLiteral("Contigência por motivo de indisponibilidade no serviço da SEFAZ-") +
                    Config->UFEmissor();
    } else {
        ide.tpEmis = TMcTipoEmissao::teNormal;
    }
    ide.tpAmb = Config->NF_AmbienteProducao() ? TMcTipoAmbiente::taProducao : TMcTipoAmbiente::taHomologacao;
    ide.tpCTe = TPCTE >= 0 && TPCTE <= 3 ? static_cast<TpcteTipoCTe>(TPCTE) : TpcteTipoCTe::tcNormal;
    ide.procEmi = TMcProcessoEmissao::peAplicativoContribuinte;
    ide.verProc = Config->VersaoAplicativo();
    ide.indGlobalizado = INDGLOBALIZADO ? TIndicador::tiSim : TIndicador::tiNao;
    ide.cMunEnv = Config->CodMunEmissor();
    ide.xMunEnv = Config->MunicipioEmissor();
    ide.UFEnv = Config->UFEmissor();
    ide.modal = TModal::mdRodoviario;
    ide.tpServ =
        TPSERV >= 0 && TPSERV <= 4 ? static_cast<TpcteTipoServico>(TPSERV) : TpcteTipoServico::tsNormal;
    ide.cMunIni = CMUNINI;
    ide.xMunIni = XMUNINI;
    ide.UFIni = UFINI;
    ide.cMunFim = CMUNFIM;
    ide.xMunFim = XMUNFIM;
    ide.UFFim = UFFIM;
    ide.indIEToma = INDIETOMA == 2   ? TindIEDest::inIsento
                    : INDIETOMA == 9 ? TindIEDest::inNaoContribuinte
                                     : TindIEDest::inContribuinte;
    if (TOMA >= 0 && TOMA <= 3) {
        ide.toma03.toma = static_cast<TpcteTomador>(TOMA);
    } else if (TOMA == 4) {
        const TParte t = parte(ID_TOMADOR);
        TToma4& g = ide.toma4;
        g.toma = TpcteTomador::tmOutros;
        preencherParte(g, t, g.enderToma);
        g.xFant = t.xFant;
        g.email = t.email;
    }

    doc.Compl.xObs = XOBS;

    // Issuer.
    TEmit& emitente = doc.Emit;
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
    if (crt >= 1 && crt <= 4)
        emitente.CRT = static_cast<TCRT>(crt);
    else
        Dialogos::atual().MostrarAviso(QStringLiteral("CRT Inválido!"));

    // Parties.
    {
        const TParte t = parte(ID_REMETENTE);
        preencherParte(doc.rem, t, doc.rem.enderReme);
        doc.rem.xFant = t.xFant;
    }
    preencherParte(doc.exped, parte(ID_EXPEDIDOR), doc.exped.enderExped);
    preencherParte(doc.receb, parte(ID_RECEBEDOR), doc.receb.enderReceb);
    preencherParte(doc.dest, parte(ID_DESTINATARIO), doc.dest.enderDest);

    doc.vPrest.vTPrest = VTPREST;
    doc.vPrest.vRec = VREC;

    // ICMS: the group the record's situation selects.
    CarregarICMS();
    bool cstValido = false;
    TICMS& icms = doc.imp.ICMS;
    icms.CSTICMS = cstIcms(CST, cstValido);
    switch (icms.CSTICMS) {
    case TCSTIcms::cst00:
        icms.ICMS00.CST = TCSTIcms::cst00;
        icms.ICMS00.vBC = VBC;
        icms.ICMS00.pICMS = PICMS;
        icms.ICMS00.vICMS = VICMS;
        break;
    case TCSTIcms::cst40:
    case TCSTIcms::cst41:
    case TCSTIcms::cst51:
        icms.ICMS45.CST = icms.CSTICMS;
        break;
    case TCSTIcms::cst90:
        icms.ICMS90.CST = TCSTIcms::cst90;
        icms.ICMS90.pRedBC = PREDBC;
        icms.ICMS90.vBC = VBC;
        icms.ICMS90.pICMS = PICMS;
        icms.ICMS90.vICMS = VICMS;
        icms.ICMS90.vCred = VCRED;
        break;
    case TCSTIcms::cstICMSOutraUF:
        icms.ICMSOutraUF.CST = TCSTIcms::cst90;
        icms.ICMSOutraUF.pRedBCOutraUF = PREDBCOUTRAUF;
        icms.ICMSOutraUF.vBCOutraUF = VBCOUTRAUF;
        icms.ICMSOutraUF.pICMSOutraUF = PICMSOUTRAUF;
        icms.ICMSOutraUF.vICMSOutraUF = VICMSOUTRAUF;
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
    norm.infCarga.vCarga = VCARGA;
    norm.infCarga.proPred = PROPRED;
    norm.infCarga.xOutCat = XOUTCAT;
    norm.infCarga.vCargaAverb = VCARGA;
    norm.rodo.RNTRC = RNTRC;
    TMemDataset linhas;
    ListarInfCarga(linhas);
    for (linhas.First(); !linhas.Eof(); linhas.Next()) {
        TInfQCollectionItem* q = norm.infCarga.infQ.New();
        const int unidade = linhas.FieldByName(QStringLiteral("CUNID")).AsInteger();
        q->cUnid = unidade >= 0 && unidade <= 4 ? static_cast<TUnidMed>(unidade) : TUnidMed::uUNIDADE;
        q->tpMed = linhas.FieldByName(QStringLiteral("TPMED")).AsString();
        q->qCarga = linhas.FieldByName(QStringLiteral("QCARGA")).AsCurrency();
    }
    ListarChaves(linhas);
    for (linhas.First(); !linhas.Eof(); linhas.Next())
        norm.infDoc.infNFe.New()->chave = linhas.FieldByName(QStringLiteral("CHAVE")).AsString().trimmed();
    ListarChavesAnteriores(linhas);
    for (linhas.First(); !linhas.Eof(); linhas.Next()) {
        TEmiDocAntCollectionItem* e = norm.docAnt.emiDocAnt.New();
        TCliente cli;
        cli.SetID(linhas.FieldByName(QStringLiteral("ID_EMISSOR")).AsInteger());
        cli.Carregar();
        e->CNPJCPF = cli.CNPJ().isEmpty() ? cli.CPF() : cli.CNPJ();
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

    Limpar();
    ID_CTE = idCte;
}
