/*
 * Writes one MDF-e event as XML and reads stored events back into the collection. On the way out,
 * GerarXml prepares the header, opens the event, has gerarDetalhe add the group of its type, then
 * adds the signature and takes the text. On the way in, a file or string goes through the shared
 * event reader, which calls copiarLido for the key and the detail. Payments are the deepest part,
 * and both directions apply the same rule to their instalments.
 */
#include "mdfe/services/eventos/McMDFeEnvEvento.h"

#include "dfe/util/DFeUtil.h"
#include "dfe/xml/McXmlCampos.h"
#include "mdfe/services/eventos/McMDFeRetEnvEvento.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McException.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/util/DocumentosBR.h"

namespace mdfe {

namespace {

using E = TMcTipoEvento;
using T = TTipoCampoXml;

// The issuer of the event: its own document, else the one in the key. Series 910 to 969 are those of
// issuers identified by CPF, which the key carries in its CNPJ field behind three zeros.
QString documentoEmitente(const TInfEvento& ev) {
    QString documento = util::CNPJouCPFCompacto(ev.CNPJ);
    if (documento.isEmpty())
        documento = ExtrairCNPJouCPFChave(ev.chMDFe);
    const int serie = ExtrairSerieChave(ev.chMDFe);
    // With series 915 and 00012345678901 in the key, the cut leaves the CPF 12345678901. A CPF
    // already given in the event has 11 digits, so the size test keeps it whole.
    if (documento.size() == 14 && serie >= 910 && serie <= 969)
        documento = documento.mid(3);
    return documento;
}

} // namespace

bool TEventoMDFe::GerarXml() {
    // Without events the result is an empty XML and still true; alerts and document are cleared
    // here so that nothing of an earlier run remains.
    if (Evento.Count() == 0) {
        ListaDeAlertas.clear();
        Document().Clear();
        XML.clear();
        return true;
    }
    // Only the first event of the collection is written, whatever the count.
    TInfEventoCollectionItem& item = *Evento.Items(0);
    TInfEvento& ev = item.InfEvento;

    dfe::eventos::TCabecalhoEscrita c =
        dfe::eventos::CabecalhoDe(ev, ev.ObterTipoEventoTexto(), ev.chMDFe, ev.ObterCOrgao());
    // Replaces the document in the header just built, so it has to come after CabecalhoDe.
    c.documento = documentoEmitente(ev);
    // Layout 3.00 writes the moment with the state's offset; the older one without.
    if (Versao == QStringLiteral("3.00")) {
        // The offset is that of the header's cOrgao, which CabecalhoDe must have filled by now.
        // The version is compared as exact text: anything but "3.00" takes the other branch.
        c.dhEvento = DateTimeWithTimeZone(ev.dhEvento, c.cOrgao);
        c.tamanhoDhEvento = 50;
    } else {
        c.dhEvento = FormatarDataHoraCampo(ev.dhEvento, TFormaCampo::DataHora);
        c.tamanhoDhEvento = 25;
    }
    c.alertaChave = QStringLiteral("Chave de MDF-e inválida");

    TMcXmlNode& det = AbrirEvento(FamiliaEventoMDFe(), Versao, c, ev.Id);
    gerarDetalhe(det, ev);
    // The signature goes on the root, beside the event data rather than inside the detail. The
    // text is taken last so that it holds both.
    Assinatura(*Document().Root(), item.signature);
    XML = TextoGerado();
    return true;
}

void TEventoMDFe::gerarDetalhe(TMcXmlNode& det, const TInfEvento& ev) {
    const char* nome = GrupoEventoMDFe(ev.tpEvento);
    // A type without a group name leaves the detail without a group, and GerarXml still returns
    // true.
    if (!nome)
        return;
    const TDetEvento& d = ev.detEvento;
    TMcXmlNode& g = *det.AddChild(QString::fromLatin1(nome));
    // Elements appear in the order of these calls, and the schema fixes that order, so calls
    // cannot be moved freely. The description comes from the event itself and not from
    // d.descEvento, which a read event may have filled.
    Campo(g, T::tcxTexto, "EP02", "descEvento", 4, 60, 1, ev.ObterDescEvento());
    // The driver's inclusion is the one group without the manifest's protocol.
    if (ev.tpEvento != E::teInclusaoCondutor)
        Campo(g, T::tcxTexto, "EP03", "nProt", 15, 15, 1, d.nProt);
    switch (ev.tpEvento) {
    case E::teCancelamento:
        Campo(g, T::tcxTexto, "EP04", "xJust", 15, 255, 1, d.xJust);
        break;
    case E::teEncerramento:
        Campo(g, T::tcxData, "EP04", "dtEnc", 10, 10, 1, d.dtEnc);
        Campo(g, T::tcxInteiro, "EP05", "cUF", 2, 2, 1, d.cUF);
        Campo(g, T::tcxInteiro, "EP06", "cMun", 7, 7, 1, d.cMun);
        // Written only for a yes; for a no the element is left out instead of carrying another
        // value.
        if (d.indEncPorTerceiro == TIndicador::tiSim)
            Campo(g, T::tcxTexto, "EP07", "indEncPorTerceiro", 1, 1, 1, QStringLiteral("1"));
        break;
    case E::teInclusaoCondutor: {
        TMcXmlNode& condutor = *g.AddChild(QStringLiteral("condutor"));
        Campo(condutor, T::tcxTexto, "EP04", "xNome", 1, 60, 1, d.xNome);
        Campo(condutor, T::tcxTexto, "EP05", "CPF", 11, 11, 1, d.CPF);
        break;
    }
    case E::teInclusaoDFe:
        Campo(g, T::tcxInteiro, "HP04", "cMunCarrega", 7, 7, 1, d.cMunCarrega);
        Campo(g, T::tcxTexto, "HP05", "xMunCarrega", 2, 60, 1, d.xMunCarrega);
        for (int i = 0; i < d.infDoc.Count(); ++i) {
            const TInfDocCollectionItem& doc = *d.infDoc.Items(i);
            TMcXmlNode& n = *g.AddChild(QStringLiteral("infDoc"));
            Campo(n, T::tcxInteiro, "HP07", "cMunDescarga", 7, 7, 1, doc.cMunDescarga);
            Campo(n, T::tcxTexto, "HP08", "xMunDescarga", 2, 60, 1, doc.xMunDescarga);
            Campo(n, T::tcxTexto, "HP09", "chNFe", 44, 44, 1, doc.chNFe);
        }
        // Runs after the loop has written every document, so the 990 does not shorten the list.
        ConferirOcorrencias("infDoc", d.infDoc.Count(), 990);
        break;
    // Differs from the payment alteration below only in the trips, which go before the payments.
    case E::tePagamentoOperacao: {
        TMcXmlNode& viagens = *g.AddChild(QStringLiteral("infViagens"));
        Campo(viagens, T::tcxInteiro, "EP04", "qtdViagens", 5, 5, 1, d.infViagens.qtdViagens);
        Campo(viagens, T::tcxInteiro, "EP04", "nroViagem", 5, 5, 1, d.infViagens.nroViagem);
        gerarPagamentos(g, d);
        break;
    }
    case E::teAlteracaoPagtoServMDFe:
        gerarPagamentos(g, d);
        break;
    // A type that has a group name but no case here keeps just the description and the protocol.
    default:
        break;
    }
}

void TEventoMDFe::gerarPagamentos(TMcXmlNode& g, const TDetEvento& d) {
    for (const auto& p : d.infPag)
        gerarPagamento(*g.AddChild(QStringLiteral("infPag")), *p);
    ConferirOcorrencias("infPag", d.infPag.Count(), 990);
}

void TEventoMDFe::gerarPagamento(TMcXmlNode& n, const TinfPagCollectionItem& p) {
    Campo(n, T::tcxTexto, "HP07", "xNome", 2, 60, 0, p.xNome, QStringLiteral("Razão social ou Nome"));
    // The two identifications exclude each other and the foreign one wins: with both filled,
    // CNPJCPF is not written.
    if (!p.idEstrangeiro.isEmpty())
        Campo(n, T::tcxTexto, "HP07", "idEstrangeiro", 2, 20, 0, p.idEstrangeiro,
              QStringLiteral("Identificação do Estrangeiro"));
    else
        DocumentoParte(n, "EP11", "EP12", p.CNPJCPF);

    for (const auto& comp : p.Comp) {
        const TCompCollectionItem& c = *comp;
        TMcXmlNode& no = *n.AddChild(QStringLiteral("Comp"));
        Campo(no, T::tcxTexto, "HP07", "tpComp", 2, 2, 1, TCompToStr(c.tpComp),
              QStringLiteral("Tipo de Componente de Pagamento do Frete"));
        Campo(no, T::tcxDecimal2, "HP08", "vComp", 1, 15, 1, c.vComp,
              QStringLiteral("Valor do Componente de Pagamento do Frete"));
        Campo(no, T::tcxTexto, "HP09", "xComp", 2, 60, 0, c.xComp,
              QStringLiteral("Descrição do Componente de Pagamento do Frete (Outros)"));
    }
    ConferirOcorrencias("Comp", p.Comp.Count(), 990);

    Campo(n, T::tcxDecimal2, "HP08", "vContrato", 1, 15, 1, p.vContrato, QStringLiteral("Valor do Contrato"));
    Campo(n, T::tcxTexto, "HP09", "indPag", 1, 1, 1, IndPagToStr(p.indPag),
          QStringLiteral("Indicador da forma de pagamento"));
    Campo(n, T::tcxDecimal2, "HP08", "vAdiant", 1, 15, 0, p.vAdiant, QStringLiteral("Valor do Adiantamento"));
    // Same convention as indEncPorTerceiro: present with "1" or absent.
    if (p.indAntecipaAdiant == TIndicador::tiSim)
        Campo(n, T::tcxTexto, "HP08", "indAntecipaAdiant", 1, 1, 1, QStringLiteral("1"));

    // Instalments belong to payment by term only.
    if (p.indPag == TIndPag::ipPrazo) {
        for (const auto& parcela : p.infPrazo) {
            const TInfPrazoCollectionItem& pr = *parcela;
            TMcXmlNode& prazo = *n.AddChild(QStringLiteral("infPrazo"));
            // nParcela is text of exactly three characters, so a number such as 7 is padded to
            // that width.
            Campo(prazo, T::tcxTexto, "HP07", "nParcela", 3, 3, 1, PadLeft(QString::number(pr.nParcela), 3),
                  QStringLiteral("Numero da Parcela"));
            Campo(prazo, T::tcxData, "HP08", "dVenc", 10, 10, 1, pr.dVenc,
                  QStringLiteral("Data de vencimento"));
            Campo(prazo, T::tcxDecimal2, "HP09", "vParcela", 1, 15, 1, pr.vParcela,
                  QStringLiteral("Valor da Parcela"));
        }
        ConferirOcorrencias("infPrazo", p.infPrazo.Count(), 990);
    }
    Campo(n, T::tcxTexto, "HP08", "tpAntecip", 1, 1, 0, TpAntecipToStr(p.tpAntecip),
          QStringLiteral("Tipo de Permissão de Antecipação das parcelas"));

    // The group is created in every case and holds one way of payment: PIX first, then the CNPJ of
    // the payment institution, then bank and branch. With both PIX and codBanco filled, only PIX
    // goes out. With nothing filled, the bank and branch fields are still the ones handed to
    // Campo.
    TMcXmlNode& banco = *n.AddChild(QStringLiteral("infBanc"));
    if (!p.infBanc.PIX.isEmpty()) {
        Campo(banco, T::tcxTexto, "HP19", "PIX", 2, 60, 1, p.infBanc.PIX);
    } else if (!p.infBanc.CNPJIPEF.isEmpty()) {
        Campo(banco, T::tcxTexto, "HP19", "CNPJIPEF", 14, 14, 1, p.infBanc.CNPJIPEF,
              QStringLiteral("CNPJ da Instituição de pagamento Eletrônico do Frete"));
    } else {
        Campo(banco, T::tcxTexto, "HP19", "codBanco", 3, 5, 1, p.infBanc.codBanco,
              QStringLiteral("Código do Banco"));
        Campo(banco, T::tcxTexto, "HP19", "codAgencia", 1, 10, 1, p.infBanc.codAgencia,
              QStringLiteral("Código da Agência"));
    }
}

bool TEventoMDFe::LerXMLDeArquivo(const QString& caminho) {
    // Only the source of the text differs, so file and string follow the same reading path.
    return LerXMLDeString(dfe::eventos::LerArquivoDeEvento(caminho));
}

bool TEventoMDFe::LerXMLDeString(const QString& xml) {
    // The shared function does the reading and appending; copiarLido is handed over as the step
    // that knows the MDF-e fields.
    return dfe::eventos::AnexarEventoArmazenado<TInfEventoCollection, TRetEventoMDFe>(Evento, xml,
                                                                                      copiarLido);
}

void TEventoMDFe::copiarLido(const TRetEventoMDFe& leitor, TInfEventoCollectionItem& item) {
    item.InfEvento.chMDFe = leitor.InfEvento.chMDFe;
    CopiarDetalheEvento(leitor.InfEvento.detEvento, item.InfEvento.detEvento);
}

// Copies member by member, so a field added to TDetEvento has to be added here too or it is lost
// when an event is read. The lists are appended to and not replaced: a destination already holding
// 2 documents that receives 3 ends with 5. Pass a fresh detail when an exact copy is wanted.
void CopiarDetalheEvento(const TDetEvento& o, TDetEvento& d) {
    d.descEvento = o.descEvento;
    d.nProt = o.nProt;
    d.dtEnc = o.dtEnc;
    d.cUF = o.cUF;
    d.cMun = o.cMun;
    d.xJust = o.xJust;
    d.xNome = o.xNome;
    d.CPF = o.CPF;
    d.indEncPorTerceiro = o.indEncPorTerceiro;
    d.cMunCarrega = o.cMunCarrega;
    d.xMunCarrega = o.xMunCarrega;
    d.infViagens = o.infViagens;

    for (int i = 0; i < o.infDoc.Count(); ++i)
        *d.infDoc.New() = *o.infDoc.Items(i);
    for (const auto& pagamento : o.infPag) {
        const TinfPagCollectionItem& p = *pagamento;
        // The payment is taken apart because its Comp and infPrazo are collections themselves and
        // need their own new items.
        TinfPagCollectionItem& n = *d.infPag.New();
        n.xNome = p.xNome;
        n.idEstrangeiro = p.idEstrangeiro;
        n.CNPJCPF = p.CNPJCPF;
        for (const auto& c : p.Comp)
            *n.Comp.New() = *c;
        n.vContrato = p.vContrato;
        n.indPag = p.indPag;
        n.vAdiant = p.vAdiant;
        n.indAntecipaAdiant = p.indAntecipaAdiant;
        n.tpAntecip = p.tpAntecip;
        // The same condition as in gerarPagamento: instalments of a payment that is not by term
        // are dropped on the copy as well.
        if (p.indPag == TIndPag::ipPrazo)
            for (const auto& parcela : p.infPrazo)
                *n.infPrazo.New() = *parcela;
        n.infBanc = p.infBanc;
    }
}

QString MontarProcEventoMDFe(const QString& versao, const QString& eventoAssinado,
                             const QString& infEventoRetorno) {
    // Binds the shared assembly to the MDF-e family; the signed event goes before the authority's
    // return, and both are strings, so swapping them would still compile.
    return dfe::eventos::MontarProcEvento(FamiliaEventoMDFe(), versao, eventoAssinado, infEventoRetorno);
}

} // namespace mdfe
