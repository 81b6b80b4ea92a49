// Building the NF-e or NFC-e document of one stored note: one function per note-level group, in layout
// order, the items through the item step (MontagemNFeItens.cpp), the totals, and the totals written back.
#include "fiscal/nfe/MontagemNFe.h"

#include "app/base/Instalacao.h"
#include "app/config/libConfig.h"
#include "database/KdDB.h"
#include "dfe/util/DFeUtil.h"
#include "fiscal/comum/CodigoNumerico.h"
#include "fiscal/comum/LeiauteCNPJ.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "fiscal/comum/RespTecnico.h"
#include "fiscal/nfe/EmissaoNF.h"
#include "fiscal/nfe/GerarNFe.h"
#include "nfe/model/McNFeClasses.h"
#include "platform/core/ArredondamentoEscrito.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Excecao.h"
#include "platform/core/Relogio.h"
#include "platform/dataset/MemDataset.h"
#include "platform/util/DocumentosBR.h"
#include "registers/pessoas/libClientes.h"

#include <QScopeGuard>

using namespace nfe;

namespace {

void avisar(const char* texto) {
    Dialogos::atual().MostrarAviso(QString::fromUtf8(texto));
}

QString numero(int v) {
    return QString::number(v);
}

// The address groups of the delivery and pickup places, from the loaded party fields. A stored place
// is a town of the IBGE table, so it is in Brazil.
void preencherLocal(TLocalRetiradaEntrega& l, const TFiscal& f) {
    l.CNPJCPF = f.CNPJCPF();
    l.IE = f.IE();
    l.xNome = f.XNOME;
    l.xLgr = f.XLGR;
    l.nro = f.NRO;
    l.xCpl = f.XCPL;
    l.xBairro = f.XBAIRRO;
    l.cMun = f.CMUN;
    l.xMun = f.XMUN;
    l.UF = f.UF;
    l.CEP = f.CEP;
    l.cPais = 1058;
    l.xPais = QStringLiteral("BRASIL");
    l.fone = f.FONE;
}

// tPag of the layout for the store's payment code and whether the card group is "not integrated".
struct TFormaPag {
    bool valida = false;
    TpcnTPag tPag = TpcnTPag::tPag01;
    bool naoIntegrado = false;
};
TFormaPag formaPagamento(int tpag) {
    static const int kValidas[] = {1, 2, 3, 4, 5, 10, 11, 12, 13, 15, 16, 17, 18, 19, 90};
    TFormaPag r;
    if (std::find(std::begin(kValidas), std::end(kValidas), tpag) == std::end(kValidas))
        return r;
    r.tPag = StrToTPag(r.valida, QStringLiteral("%1").arg(tpag, 2, 10, QLatin1Char('0')));
    r.naoIntegrado = tpag == 3 || tpag == 4 || tpag == 15 || tpag == 17;
    return r;
}

} // namespace

int fiscal::TMontagemNFe::CodigoNumerico(int nNF) {
    return fiscal::CodigoNumerico(nNF);
}

int fiscal::TMontagemNFe::CodigoNumericoDaNota(const QString& chaveGuardada, int modelo, int serie, int nNF) {
    return fiscal::CodigoNumericoDoDocumento(chaveGuardada, modelo, serie, nNF);
}

TFiscal::TRespTecnico fiscal::TMontagemNFe::RespTecnico() {
    return fiscal::RespTecnico();
}

QString fiscal::TMontagemNFe::FonteIBPT() {
    return QStringLiteral(" Estadual, fonte IBPT/") +
           Instalacao::valor(QStringLiteral("FONTE IBPT"), QStringLiteral("ibpt.org.br"));
}

// The note as its groups read it: kept aside before the loads of the groups clear the engine's fields.
struct fiscal::TMontagemNFe::TNotaEmMontagem {
    int idNF = 0, cliente = 0, modelo = 0, indPres = 0;
    // The sale the note was made from, 0 when none.
    int idVenda = 0;
    QString infCpl, infAdFisco;
    bool leiTransparencia = false, contingencia = false;
    TDateTime agora = 0;
    // The issuer's state names the unavailable service of a note in contingency.
    QString ufEmissor;
    fiscal::TAcumuladosNFe a;
    // fiscal::ValorTotalDaNota of the sums, once the items are in
    Currency vNF;
};

void fiscal::TMontagemNFe::MontarNFe(TNFe& nfe) {
    // The whole build reads in one transaction, committed once with the totals: a commit per item read
    // costs a synchronous write on a database with forced writes. On failure nothing is kept.
    TOperacaoFiscal operacao(m_f);
    TNotaEmMontagem n;
    n.idNF = m_f.ID_NF;
    m_f.LimparDados();
    m_f.ID_NF = n.idNF;
    m_f.CarregarNF();
    n.cliente = m_f.ID_Cliente;
    n.idVenda = fiscal::ler(m_f, QStringLiteral("Erro buscar dados da NF!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("SELECT ID_VENDA FROM NF WHERE ID = :ID"));
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(n.idNF);
        q.Open();
        return q.Eof() ? 0 : q.FieldByName(QStringLiteral("ID_VENDA")).AsInteger();
    });
    n.modelo = m_f.Modelo;
    n.indPres = m_f.INDPRESS;
    n.infCpl = m_f.INFCPL;
    n.infAdFisco = m_f.INFADFISCO;
    n.leiTransparencia = m_f.LEI_TRANSP_FISCAL;
    n.contingencia = Config->NF_Contigencia();
    n.agora = QDateTimeToDateTime(Relogio::atual().agora());
    n.ufEmissor = Config->UFEmissor().trimmed().toUpper();

    nfe.infNFe.versao = 4.00;

    // Responsible technician: the program's maker.
    const TRespTecnico resp = RespTecnico();
    nfe.infRespTec.CNPJ = resp.CNPJ;
    nfe.infRespTec.xContato = resp.xContato;
    nfe.infRespTec.email = resp.email;
    nfe.infRespTec.fone = resp.fone;
    nfe.infRespTec.idCSRT = resp.idCSRT;

    // The groups in this order: their warnings come in it, and each load clears the engine's fields.
    MontarIde(nfe, n);
    if (n.modelo == 55) {
        MontarIntermediador(nfe);
        MontarReferenciadas(nfe);
        MontarLocais(nfe, n);
    }
    MontarPresenca(nfe.Ide, n);
    PreencherEmitente(nfe.Emit);
    MontarDestinatario(nfe, n);
    MontarItens(nfe, n);
    MontarInfAdic(nfe, n);
    MontarTransporte(nfe, n);
    MontarPagamentos(nfe, n);
    if (n.modelo == 55)
        MontarCobranca(nfe, n);
    MontarTotais(nfe, n);
    GravarTotais(n);
    operacao.Concluir();
    m_f.LimparDados();
    m_f.ID_NF = n.idNF;
    // The model stays beside the note: the configuration for it (an NFC-e's CSC), the layout check and
    // the sending that follow the build read it.
    m_f.Modelo = n.modelo;
}

// Identification (ide), from the note's header.
void fiscal::TMontagemNFe::MontarIde(TNFe& nfe, const TNotaEmMontagem& n) {
    TIde& ide = nfe.Ide;
    bool ok = false;
    ide.natOp = n.modelo == 65 ? QStringLiteral("VENDA PARA CONSUMIDOR FINAL") : m_f.NATOP;
    ide.indPag = TpcnIndicadorPagamento::ipNenhum;
    ide.mod = n.modelo;
    ide.serie = m_f.SERIE;
    ide.nNF = m_f.NNF;
    ide.cNF = CodigoNumericoDaNota(TEmissaoNF(m_f).chaveGuardada(), n.modelo, m_f.SERIE, m_f.NNF);
    ide.dEmi = n.agora;
    if (m_f.INDFINAL == 0 || m_f.INDFINAL == 1)
        ide.indFinal = m_f.INDFINAL == 1 ? TpcnIndFinal::indFinal1 : TpcnIndFinal::indFinal0;
    const TpcnIdDest idDest = StrToIdDest(ok, numero(m_f.IDDEST));
    if (ok)
        ide.idDest = idDest;
    else
        avisar("IDDEST inválida!");
    if (m_f.TPNF == 0 || m_f.TPNF == 1)
        ide.tpNF = m_f.TPNF == 1 ? TTipoNFe::tnSaida : TTipoNFe::tnEntrada;
    ide.dSaiEnt = m_f.DATA_SAI_ENT > n.agora ? m_f.DATA_SAI_ENT : n.agora;
    if (n.contingencia) {
        ide.xJust =
            QStringLiteral("Contigência por motivo de indisponibilidade no serviço da SEFAZ-") + n.ufEmissor;
        ide.dhCont = n.agora;
        if (n.modelo == 55) {
            if (Config->NFServidorOffLine() == 0)
                ide.tpEmis = TMcTipoEmissao::teSVCRS;
            else if (Config->NFServidorOffLine() == 1)
                ide.tpEmis = TMcTipoEmissao::teSVCAN;
        } else {
            ide.tpEmis = TMcTipoEmissao::teOffLine;
        }
    } else {
        ide.tpEmis = TMcTipoEmissao::teNormal;
    }
    ide.tpAmb = Config->NF_AmbienteProducao() ? TMcTipoAmbiente::taProducao : TMcTipoAmbiente::taHomologacao;
    ide.procEmi = TMcProcessoEmissao::peAplicativoContribuinte;
    ide.verProc = QStringLiteral("Kendaro 7.0");
    ide.cUF = Config->CodUFEmissor();
    ide.cMunFG = Config->CodMunEmissor();
    const TpcnFinalidadeNFe finNFe = StrToFinNFe(ok, numero(m_f.FINNFE));
    if (ok && m_f.FINNFE >= 1 && m_f.FINNFE <= 4)
        ide.finNFe = finNFe;
    else
        avisar("FINNFE inválido!");
    ide.tpImp = n.modelo == 55 ? TMcTipoImpressao::tiRetrato : TMcTipoImpressao::tiNFCe;
}

// Intermediary (indIntermed of ide, infIntermed), model 55.
void fiscal::TMontagemNFe::MontarIntermediador(TNFe& nfe) {
    if (m_f.INDINTERMED == 0) {
        nfe.Ide.indIntermed = TindIntermed::iiOperacaoSemIntermediador;
    } else if (m_f.INDINTERMED == 1) {
        nfe.Ide.indIntermed = TindIntermed::iiOperacaoComIntermediador;
        nfe.infIntermed.CNPJ = m_f.CNPJ_INTERMED();
        nfe.infIntermed.idCadIntTran = m_f.IDCADINTTRAN;
    } else {
        avisar("INDINTERMED inválido!");
    }
}

// Referenced documents (NFref of ide): NF-e keys, then producer notes; model 55.
void fiscal::TMontagemNFe::MontarReferenciadas(TNFe& nfe) {
    TIde& ide = nfe.Ide;
    TMemDataset refs;
    m_f.ListarNFReferenciadas(refs);
    for (refs.First(); !refs.Eof(); refs.Next())
        ide.NFref.New()->refNFe = refs.FieldByName(QStringLiteral("CHAVE")).AsString().trimmed();
    TMemDataset prod;
    m_f.ListarNFProdutorReferenciadas(prod);
    for (prod.First(); !prod.Eof(); prod.Next()) {
        TRefNFP& r = ide.NFref.New()->RefNFP;
        r.cUF = prod.FieldByName(QStringLiteral("CUF")).AsInteger();
        r.AAMM = prod.FieldByName(QStringLiteral("AAMM")).AsString().trimmed();
        r.CNPJCPF = prod.FieldByName(QStringLiteral("CNPJCPF")).AsString().trimmed();
        r.IE = prod.FieldByName(QStringLiteral("IE")).AsString().trimmed();
        r.mod = QStringLiteral("04");
        r.serie = prod.FieldByName(QStringLiteral("SERIE")).AsString().trimmed().toInt();
        r.nNF = prod.FieldByName(QStringLiteral("NNF")).AsString().trimmed().toInt();
    }
}

// Delivery (entrega) and pickup (retirada) places, model 55.
void fiscal::TMontagemNFe::MontarLocais(TNFe& nfe, const TNotaEmMontagem& n) {
    const uint8_t locais[] = {0, 1};
    for (uint8_t tipo : locais) {
        m_f.LimparDados();
        m_f.ID_NF = n.idNF;
        m_f.Tipo = tipo;
        if (m_f.CarregarEndereco() == 0)
            continue;
        // A place without the address the layout asks would leave the note without a word: named instead.
        if (const QString falta = m_f.LocalIncompleto(); !falta.isEmpty())
            throw Exception(falta);
        preencherLocal(tipo == 0 ? static_cast<TLocalRetiradaEntrega&>(nfe.Entrega)
                                 : static_cast<TLocalRetiradaEntrega&>(nfe.Retirada),
                       m_f);
    }
}

// indPres of ide, checked after the model-55 groups (its warning follows theirs).
void fiscal::TMontagemNFe::MontarPresenca(TIde& ide, const TNotaEmMontagem& n) {
    bool ok = false;
    const TpcnIndPres pres = StrToIndPres(ok, numero(n.indPres));
    if (ok)
        ide.indPres = pres;
    else
        avisar("INDPRESS inválido!");
}

// Issuer (emit), from the shop's settings; an invalid tax regime ends the build.
void fiscal::PreencherEmitente(TEmit& emitente) {
    emitente.CNPJCPF = Config->CNPJEmissor();
    emitente.IE = Config->IE_Emissor();
    emitente.xNome = Config->RazaoEmissor();
    emitente.xFant = Config->FantasiaEmissor();
    TenderEmit& ee = emitente.EnderEmit;
    ee.fone = Config->FoneEmissor();
    ee.CEP = Config->CEP_Emissor();
    ee.xLgr = Config->LogradouroEmissor();
    ee.nro = Config->NumeroEmissor();
    ee.xCpl = Config->ComplementoEmissor();
    ee.xBairro = Config->BairroEmissor();
    ee.cMun = Config->CodMunEmissor();
    ee.xMun = Config->MunicipioEmissor();
    ee.UF = Config->UFEmissor().trimmed().toUpper();
    ee.cPais = 1058;
    ee.xPais = QStringLiteral("BRASIL");
    const int crt = Config->CRT_Emissor();
    if (crt < 1 || crt > 3)
        throw Exception(QStringLiteral("CRT do Emissor inválido para emissãop fiscal!"));
    bool ok = false;
    emitente.CRT = StrToCRT(ok, numero(crt));
}

// Recipient (dest), from the note's client.
void fiscal::TMontagemNFe::MontarDestinatario(TNFe& nfe, const TNotaEmMontagem& n) {
    // A note without a client (a sale without one) has no recipient unless the buyer gives a document.
    TCliente cli;
    if (n.cliente > 0) {
        cli.SetID(n.cliente);
        cli.Carregar();
    } else {
        cli.SetIndIEDest(9);
    }
    QString documento = !cli.CNPJ().trimmed().isEmpty()  ? cli.CNPJ().trimmed()
                        : !cli.CPF().trimmed().isEmpty() ? cli.CPF().trimmed()
                                                         : QString();
    QString nome;
    // A typed CNPJ the carried layout cannot take is named and asked again at once: the buyer gives
    // another document or none, and the counter's note goes on instead of being left pending.
    while (documento.isEmpty() && m_f.PedirDocumento) {
        QString digitado;
        if (!Dialogos::atual().PedirCNPJ_CPF(nullptr, digitado, false) || digitado.trimmed().isEmpty())
            break;
        if (const QString recusa =
                fiscal::ParteRecusadaPeloLeiaute(n.modelo, fiscal::TParteDocumento::Destinatario, digitado);
            !recusa.isEmpty()) {
            Dialogos::atual().MostrarAviso(recusa);
            continue;
        }
        documento = digitado.trimmed();
        Dialogos::atual().PedirTexto(nullptr, QStringLiteral("Nome/Razão"),
                                     QStringLiteral("Digite o nome ou razão do destinatário"), nome, true);
    }
    TDest& dest = nfe.Dest;
    // As stored or typed: a CNPJ's letters stay, so that a layout that takes none refuses the note by name
    // rather than sign another company's number.
    dest.CNPJCPF = util::CNPJouCPFCompacto(documento);
    dest.xNome = !nome.trimmed().isEmpty() ? nome.trimmed() : cli.Razao();
    bool ok = false;
    const TindIEDest indIE = StrToIndIEDest(ok, numero(cli.IndIEDest()));
    if (ok && (cli.IndIEDest() == 1 || cli.IndIEDest() == 2 || cli.IndIEDest() == 9))
        dest.indIEDest = indIE;
    else
        avisar("indIEDest inválido!");
    if (n.modelo == 55) {
        dest.IE = cli.IE();
        TEnderDest& ed = dest.EnderDest;
        ed.fone = !cli.Fone1().trimmed().isEmpty() ? cli.Fone1() : cli.Fone2();
        ed.CEP = cli.CEP();
        ed.xLgr = cli.Logradouro();
        ed.nro = cli.Numero();
        ed.xCpl = cli.Complemento();
        ed.xBairro = cli.Bairro();
        ed.cMun = cli.CodMunic();
        ed.xMun = cli.Municipio();
        ed.UF = cli.UF();
        ed.cPais = 1058;
        ed.xPais = QStringLiteral("BRASIL");
        dest.email = cli.Email();
    }
}

// Items (det), one by one through the item step, in the listed order.
void fiscal::TMontagemNFe::MontarItens(TNFe& nfe, TNotaEmMontagem& n) {
    TMemDataset itens;
    m_f.LimparDados();
    m_f.ID_NF = n.idNF;
    m_f.ListarItens(itens);
    // The items and their tax groups are read once for the whole note, not table by table per item;
    // nothing here writes them, and the rows are dropped when the items are done (or fail).
    m_f.LerLinhasDaNota();
    const auto esquecer = qScopeGuard([this] { m_f.LinhasDaNota.reset(); });
    int numeroItem = 0;
    for (itens.First(); !itens.Eof(); itens.Next())
        MontarItem(nfe, ++numeroItem, itens.FieldByName(QStringLiteral("ID")).AsInteger(), n.leiTransparencia,
                   n.a);
}

// Additional information (infAdic), with the approximate taxes when the transparency law applies.
void fiscal::TMontagemNFe::MontarInfAdic(TNFe& nfe, const TNotaEmMontagem& n) {
    if (n.leiTransparencia)
        nfe.InfAdic.infCpl = n.infCpl + QStringLiteral("|Trib aprox R$ ") +
                             fiscal::formatarValor(2, n.a.federal) + QStringLiteral(" Federal, R$ ") +
                             fiscal::formatarValor(2, n.a.estadual) + FonteIBPT();
    else
        nfe.InfAdic.infCpl = n.infCpl;
    nfe.InfAdic.infAdFisco = n.infAdFisco;
}

// Transport (transp): carrier, vehicle, trailers and volumes.
void fiscal::TMontagemNFe::MontarTransporte(TNFe& nfe, const TNotaEmMontagem& n) {
    m_f.LimparDados();
    m_f.ID_NF = n.idNF;
    m_f.CarregarTransporte();
    bool ok = false;
    const TpcnModalidadeFrete modFrete = StrToModFrete(ok, numero(m_f.MODFRETE));
    if (ok)
        nfe.Transp.modFrete = modFrete;
    TTransporta& t = nfe.Transp.Transporta;
    t.CNPJCPF = m_f.CNPJCPF();
    t.xNome = m_f.XNOME;
    t.IE = m_f.IE();
    t.xEnder = m_f.XENDER;
    t.xMun = m_f.XMUN;
    t.UF = m_f.UF;
    nfe.Transp.veicTransp.placa = m_f.VEIC_PLACA;
    nfe.Transp.veicTransp.UF = m_f.VEIC_UF;
    nfe.Transp.veicTransp.RNTC = m_f.VEIC_RNTC;
    TMemDataset reboques;
    m_f.ListarReboques(reboques);
    for (reboques.First(); !reboques.Eof(); reboques.Next()) {
        auto* r = nfe.Transp.Reboque.New();
        r->placa = reboques.FieldByName(QStringLiteral("PLACA")).AsString();
        r->UF = reboques.FieldByName(QStringLiteral("UF")).AsString();
        r->RNTC = reboques.FieldByName(QStringLiteral("RNTC")).AsString();
    }
    TMemDataset volumes;
    m_f.ListarVolumes(volumes);
    for (volumes.First(); !volumes.Eof(); volumes.Next()) {
        auto* v = nfe.Transp.Vol.New();
        v->qVol = volumes.FieldByName(QStringLiteral("QVOL")).AsInteger();
        v->esp = volumes.FieldByName(QStringLiteral("ESP")).AsString();
        v->marca = volumes.FieldByName(QStringLiteral("MARCA")).AsString();
        v->nVol = volumes.FieldByName(QStringLiteral("NVOL")).AsString();
        v->pesoL = volumes.FieldByName(QStringLiteral("PESOL")).AsCurrency();
        v->pesoB = volumes.FieldByName(QStringLiteral("PESOB")).AsCurrency();
    }
}

// Payments (pag): the note's rows, the change, and, on a note not made from a sale, store credit for what
// they leave open.
void fiscal::TMontagemNFe::MontarPagamentos(TNFe& nfe, TNotaEmMontagem& n) {
    fiscal::TAcumuladosNFe& a = n.a;
    n.vNF = fiscal::ValorTotalDaNota(a);
    const Currency vNF = n.vNF;
    TMemDataset pags;
    m_f.ListarPagamentos(pags);
    int ultimoTPag = -1;
    bool ok = false;
    for (pags.First(); !pags.Eof(); pags.Next()) {
        auto* pg = nfe.pag.New();
        ultimoTPag = pags.FieldByName(QStringLiteral("TPAG")).AsInteger();
        pg->indPag = TpcnIndicadorPagamento::ipNenhum;
        pg->tpIntegra = TtpIntegra::tiNaoInformado;
        pg->vPag = pags.FieldByName(QStringLiteral("VPAG")).AsCurrency();
        a.pagamentos += ArredondarComoEscrito(pg->vPag);
        pg->cAut = pags.FieldByName(QStringLiteral("CAUT")).AsString();
        const TFormaPag forma = formaPagamento(ultimoTPag);
        if (forma.valida) {
            pg->tPag = forma.tPag;
            if (forma.naoIntegrado)
                pg->tpIntegra = TtpIntegra::tiPagNaoIntegrado;
        }
        const int tband = pags.FieldByName(QStringLiteral("TBAND")).AsInteger();
        if ((tband >= 1 && tband <= 27) || tband == 99) {
            const TpcnTBand b = StrToTBand(ok, QStringLiteral("%1").arg(tband, 2, 10, QLatin1Char('0')));
            if (ok)
                pg->tBand = b;
        }
    }
    nfe.pag.vTroco = a.pagamentos > vNF ? ArredondarComoEscrito(a.pagamentos - vNF) : Currency();
    if (a.pagamentos < vNF && ultimoTPag != 90 && n.idVenda > 0) {
        // A sale's note carries the payments the sale received (its instalments as store credit among
        // them): what they leave open is nobody's credit, so the note is not built.
        throw Exception(
            QStringLiteral("Os pagamentos da venda somam R$ %1 e não cobrem o total da nota, R$ %2 "
                           "(faltam R$ %3). Confira os pagamentos e os impostos dos itens.")
                .arg(fiscal::formatarValor(2, a.pagamentos, true), fiscal::formatarValor(2, vNF, true),
                     fiscal::formatarValor(2, vNF - a.pagamentos, true)));
    }
    if (a.pagamentos < vNF && ultimoTPag != 90) {
        // What the payments leave open is store credit.
        auto* pg = nfe.pag.New();
        pg->tPag = TpcnTPag::tPag05;
        pg->vPag = ArredondarComoEscrito(vNF - a.pagamentos);
        a.pagamentos += pg->vPag;
        pg->indPag = TpcnIndicadorPagamento::ipNenhum;
        static const int kNaoIntegrado[] = {3, 4, 10, 11, 12, 13, 15, 17, 18};
        if (std::find(std::begin(kNaoIntegrado), std::end(kNaoIntegrado), ultimoTPag) !=
            std::end(kNaoIntegrado))
            pg->tpIntegra = TtpIntegra::tiPagNaoIntegrado;
    }
}

// Billing (cobr): the duplicatas and, when they add up to something, the invoice; model 55.
void fiscal::TMontagemNFe::MontarCobranca(TNFe& nfe, TNotaEmMontagem& n) {
    fiscal::TAcumuladosNFe& a = n.a;
    TMemDataset dups;
    m_f.LimparDados();
    m_f.ID_NF = n.idNF;
    m_f.ListarDuplicatas(dups);
    for (dups.First(); !dups.Eof(); dups.Next()) {
        auto* d = nfe.Cobr.Dup.New();
        d->nDup = dups.FieldByName(QStringLiteral("NDUP")).AsString();
        d->dVenc = dups.FieldByName(QStringLiteral("DVENC")).AsDateTime();
        d->vDup = dups.FieldByName(QStringLiteral("VDUP")).AsCurrency();
        a.duplicatas += ArredondarComoEscrito(d->vDup);
    }
    if (a.duplicatas > Currency()) {
        nfe.Cobr.Fat.nFat = QStringLiteral("01");
        nfe.Cobr.Fat.vOrig = a.produtos;
        nfe.Cobr.Fat.vDesc = a.desconto;
        nfe.Cobr.Fat.vLiq = a.duplicatas;
    }
}

// Totals (ICMSTot and retTrib of total), from the build's sums.
void fiscal::TMontagemNFe::MontarTotais(TNFe& nfe, const TNotaEmMontagem& n) {
    const fiscal::TAcumuladosNFe& a = n.a;
    TICMSTot& tot = nfe.Total.ICMSTot;
    tot.vBC = a.baseICMS;
    tot.vICMS = a.icms;
    tot.vBCST = a.baseICMSST;
    tot.vST = a.icmsST;
    tot.vProd = a.produtos;
    tot.vFrete = a.frete;
    tot.vSeg = a.seguro;
    tot.vDesc = a.desconto;
    tot.vPIS = a.pis;
    tot.vCOFINS = a.cofins;
    tot.vOutro = a.outros;
    tot.vII = tot.vIPI = Currency();
    tot.vNF = n.vNF;
    tot.vTotTrib = n.leiTransparencia ? a.federal + a.estadual : Currency();
    tot.vICMSDeson = a.icmsDesonerado;
    tot.vFCP = a.fcp;
    tot.vFCPST = a.fcpST;
    tot.vFCPSTRet = a.fcpSTRet;
    // The total carries quantities with two places.
    tot.qBCMono = ArredondarComoEscrito(a.qBCMono);
    tot.vICMSMono = a.icmsMono;
    tot.qBCMonoReten = ArredondarComoEscrito(a.qBCMonoReten);
    tot.vICMSMonoReten = a.icmsMonoReten;
    tot.qBCMonoRet = ArredondarComoEscrito(a.qBCMonoRet);
    tot.vICMSMonoRet = a.icmsMonoRet;
    tot.vFCPUFDest = a.fcpUFDest;
    tot.vICMSUFDest = a.icmsUFDest;
    tot.vICMSUFRemet = Currency();
    nfe.Total.retTrib = TretTrib{};
}

// The totals into the note's row, inside the build's transaction.
void fiscal::TMontagemNFe::GravarTotais(const TNotaEmMontagem& n) {
    const fiscal::TAcumuladosNFe& a = n.a;
    m_f.LimparDados();
    m_f.ID_NF = n.idNF;
    m_f.TotalVPROD = a.produtos;
    m_f.TotalVDESC = a.desconto;
    m_f.TotalVSEG = a.seguro;
    m_f.TotalVFRETE = a.frete;
    m_f.TotalVOUTRO = a.outros;
    m_f.TotalVST = m_f.TotalVICMS_ST = a.icmsST;
    m_f.TotalNF = n.vNF;
    m_f.TotalVBC = a.baseICMS;
    m_f.TotalVICMS = a.icms;
    m_f.TotalVBC_ST = a.baseICMSST;
    m_f.TotalVPIS = a.pis;
    m_f.TotalVCOFINS = a.cofins;
    m_f.TotalVPIS_ST = a.pisST;
    m_f.TotalVCOFINS_ST = a.cofinsST;
    m_f.TotalVIPI = Currency();
    m_f.SalvarTotais();
}

// TFiscal's members of this part.

int TFiscal::CodigoNumerico(int nNF) {
    return fiscal::TMontagemNFe::CodigoNumerico(nNF);
}

int TFiscal::CodigoNumericoDaNota(const QString& chaveGuardada, int modelo, int serie, int nNF) {
    return fiscal::TMontagemNFe::CodigoNumericoDaNota(chaveGuardada, modelo, serie, nNF);
}

TFiscal::TRespTecnico TFiscal::RespTecnico() {
    return fiscal::TMontagemNFe::RespTecnico();
}

QString TFiscal::FonteIBPT() {
    return fiscal::TMontagemNFe::FonteIBPT();
}

void TFiscal::MontarNFe(TNFe& nfe) {
    fiscal::TMontagemNFe(*this).MontarNFe(nfe);
}
