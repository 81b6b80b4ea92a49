/*
 * Builds a table of ready-made events as data plus a fill function, so that one loop can drive
 * many event kinds. Casos() returns the table; a caller picks a case, prepares a TInfEvento and
 * passes it to preencher, which writes the kind's own fields into it. The lambdas never set the
 * event type or the note's key, so those come from the caller, and the key must be there before
 * preencher runs. The small helpers fill what several cases share, and a case then overrides or
 * completes them, so the helper call comes first.
 */
#pragma once
// One filled event of every kind the layout names, with the official envelope schema that takes it
// and text its request must (or must not) hold; shared by the writer tests and the service tests.
#include "tests/nfe/services/eventos/ComumEventos.h"

#include <functional>
#include <ostream>
#include <vector>

namespace eventos {

using namespace nfe;
using E = TMcTipoEvento;

// An aggregate filled by position, so the order of the fields is part of how the table is written.
// Trailing fields may be left out, but a case that needs a later one must spell out those before
// it: "desconhecimento" gives 55 and an empty presentes only to reach ausentes.
struct CasoEvento {
    const char* nome;
    E tipo;
    const char* envelope; // schema of the whole request
    // Writes into the event it is given and captures nothing, so one case can fill any number of
    // events independently.
    std::function<void(nfe::TInfEvento&)> preencher;
    // The fiscal document model the case is meant for. The same event type can appear under both
    // 55 and 65 with different expected XML, as the EPEC cases do, so type alone does not identify
    // a case.
    int modelo = 55;
    // Literal XML fragments, compared as text: escaping, decimal places and the order of
    // neighbouring tags all count, so a change in how the request is written can break them even
    // when the XML stays equivalent.
    std::vector<const char*> presentes = {};
    std::vector<const char*> ausentes = {};
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CasoEvento. Without it a failing parameter would be printed as raw bytes instead of the case's
// name.
inline void PrintTo(const CasoEvento& c, std::ostream* os) {
    *os << c.nome;
}

// Shared by the cases that need a protocol, whether it goes to nProt or to nProtEvento. The
// lambdas read it when they run, not when the table is built.
inline const QString kProt = QStringLiteral("135260000000001");
inline const QString kJust = QStringLiteral("Justificativa de teste do evento");

// Sets tpAutor to tpAutor1 unconditionally, so a case for another kind of author must assign its
// own value after this call; calling it later would silently put tpAutor1 back.
inline void autor(nfe::TDetEvento& d) {
    d.cOrgaoAutor = 35;
    d.tpAutor = nfe::TpcnTpAutor::tpAutor1;
    d.verAplic = QStringLiteral("Mercanta 1.0");
}

// The EPEC's author, issue and recipient document; each case gives the recipient's state and the values.
inline TDetEvento& epec(TInfEvento& e) {
    // The returned reference is this same detEvento, so what the case assigns through it lands in
    // the event. The state, both at dest.UF and at the event's UF, and all the amounts are left
    // unset here.
    auto& d = e.detEvento;
    autor(d);
    d.dhEmi = dh(2026, 3, 10, 9, 0, 0);
    d.tpNF = TTipoNFe::tnSaida;
    d.IE = QStringLiteral("111222333444");
    // Eleven digits, which the expected fragments show written as a CPF element.
    d.dest.CNPJCPF = QStringLiteral("12345678909");
    return d;
}

// Adds an entry on each call and returns a reference to the one held by the list. Callers must
// bind it with auto&; a plain auto would fill a copy and leave the entry in the list blank.
template <typename L> auto& item(L& lista) {
    return *lista.New();
}

// Builds a fresh vector on each call. Iterating over the result directly is fine, but a reference
// to an element of the temporary must not outlive it.
inline std::vector<CasoEvento> Casos() {
    using D = nfe::TInfEvento;
    return {
        {"cce",
         E::teCCe,
         "envCCe_v1.00.xsd",
         [](D& e) {
             e.detEvento.xCorrecao = QStringLiteral("Correcao do endereco de entrega");
             // The case supplies no wording of its own, yet the request must hold the clause
             // starting "A Carta de Correcao", so the text has to come from the component.
             e.detEvento.SetxCondUso({});
         },
         55,
         {"<xCondUso>A Carta de Correcao e disciplinada"}},
        {"cancelamento",
         E::teCancelamento,
         "envEventoCancNFe_v1.00.xsd",
         [](D& e) {
             e.detEvento.nProt = kProt;
             // Covers two transformations at once: markup characters are escaped and accents
             // removed, so "<sinais> & acentuação" must come out as "&lt;sinais&gt; &amp;
             // acentuacao".
             e.detEvento.xJust = QStringLiteral("Justificativa com <sinais> & acentuação");
         },
         55,
         {"<xJust>Justificativa com &lt;sinais&gt; &amp; acentuacao</xJust>"}},
        {"confirmacao", E::teManifDestConfirmacao, "envConfRecebto_v1.00.xsd", [](D& e) { e.cOrgao = 91; }},
        {"ciencia", E::teManifDestCiencia, "envConfRecebto_v1.00.xsd", [](D& e) { e.cOrgao = 91; }},
        {"desconhecimento",
         E::teManifDestDesconhecimento,
         "envConfRecebto_v1.00.xsd",
         [](D& e) { e.cOrgao = 91; },
         55,
         {},
         {"<xJust>"}},
        {"nao_realizada", E::teManifDestOperNaoRealizada, "envConfRecebto_v1.00.xsd",
         [](D& e) {
             e.cOrgao = 91;
             // Of the four recipient manifestations here, this is the one given a justification;
             // "desconhecimento" checks the opposite, that no xJust is written.
             e.detEvento.xJust = kJust;
         }},
        {"epec_nfe",
         E::teEPECNFe,
         "envEPEC_v1.00.xsd",
         [](D& e) {
             e.cOrgao = 91;
             auto& d = epec(e);
             d.dest.UF = QStringLiteral("PR");
             d.vNF = Currency::fromDouble(150.5);
             d.vICMS = Currency::fromDouble(18.06);
             // A zero set on purpose: it must still be written, as 0.00, and as the last element
             // inside dest. For model 65 the amounts come after dest closes instead.
             d.vST = Currency::fromDouble(0);
         },
         55,
         {"<vST>0.00</vST></dest>"}},
        // The recipient's state given only as the event's own UF: the layout's dest/UF takes it.
        {"epec_nfe_uf_do_evento",
         E::teEPECNFe,
         "envEPEC_v1.00.xsd",
         [](D& e) {
             e.cOrgao = 91;
             auto& d = epec(e);
             // dest.UF stays unset, so the RJ expected inside dest can only come from this field.
             d.UF = QStringLiteral("RJ");
             d.vNF = Currency::fromDouble(150.5);
             d.vICMS = Currency::fromDouble(18.06);
         },
         55,
         {"<dest><UF>RJ</UF><CPF>12345678909</CPF>"}},
        {"epec_nfce_uf_do_evento",
         E::teEPECNFe,
         "envEvento_v1.00.xsd",
         [](D& e) {
             auto& d = epec(e);
             d.UF = QStringLiteral("MG");
             // No vICMS is given, and the expected fragment stops at vNF, so this case asserts
             // nothing about what follows it.
             d.vNF = Currency::fromDouble(25);
         },
         65,
         {"<dest><UF>MG</UF><CPF>12345678909</CPF></dest><vNF>25.00</vNF>"}},
        {"epec_nfce",
         E::teEPECNFe,
         "envEvento_v1.00.xsd",
         [](D& e) {
             auto& d = epec(e);
             d.dest.UF = QStringLiteral("SP");
             d.vNF = Currency::fromDouble(25);
             // The expected fragment runs on to the end of detEvento, which pins vICMS as the last
             // element; vST is also listed as absent, unlike in the model 55 case.
             d.vICMS = Currency::fromDouble(4.5);
         },
         65,
         {"<CPF>12345678909</CPF></dest><vNF>25.00</vNF><vICMS>4.50</vICMS></detEvento>"},
         {"<vST>"}},
        {"prorrogacao",
         E::tePedProrrog1,
         "envEvento_v1.00.xsd",
         [](D& e) {
             e.detEvento.nProt = kProt;
             auto& i = item(e.detEvento.itemPedido);
             i.numItem = 1;
             // A quantity of 2 must be written with two decimals, as 2.00, while the item number
             // becomes an attribute of itemPedido.
             i.qtdeItem = Currency::fromDouble(2);
         },
         55,
         {"<itemPedido numItem=\"1\"><qtdeItem>2.00</qtdeItem></itemPedido>"}},
        {"canc_prorrogacao", E::teCanPedProrrog1, "envEvento_v1.00.xsd",
         [](D& e) {
             // Reads the event's own key, so chNFe must already be filled. The identifier is "ID",
             // the type 111500, the 44-digit key and the sequence 01: 2 + 6 + 44 + 2 = 54
             // characters.
             e.detEvento.idPedidoCancelado = "ID111500" + e.chNFe + "01";
             e.detEvento.nProt = kProt;
         }},
        {"canc_substituicao",
         E::teCancSubst,
         "envEventoCancSubst_v1.00.xsd",
         [](D& e) {
             e.cOrgao = 35;
             autor(e.detEvento);
             e.detEvento.nProt = kProt;
             e.detEvento.xJust = kJust;
             // The substitute note's key uses model 65, as the case itself does. Only the presence
             // of the tag is checked, not the key inside it.
             e.detEvento.chNFeRef = Chave(35, 65, 1, QStringLiteral("11222333000181"), 124);
         },
         65,
         {"<chNFeRef>"}},
        {"entrega",
         E::teComprEntregaNFe,
         "envEventoEntregaNFe_v1.00.xsd",
         [](D& e) {
             e.cOrgao = 91;
             auto& d = e.detEvento;
             autor(d);
             d.dhEntrega = dh(2026, 3, 11, 15, 30, 0);
             d.nDoc = QStringLiteral("123456789");
             d.xNome = QStringLiteral("Recebedor de Teste");
             // Coordinates are written with six decimals and keep their sign: -23.5505 becomes
             // -23.550500.
             d.latGPS = -23.5505;
             d.longGPS = -46.6333;
             d.hashComprovante = QStringLiteral("MDEyMzQ1Njc4OTAxMjM0NTY3ODk=");
             d.dhHashComprovante = dh(2026, 3, 11, 15, 31, 0);
         },
         55,
         {"<latGPS>-23.550500</latGPS>"}},
        {"canc_entrega", E::teCancComprEntregaNFe, "envEventoCancEntregaNFe_v1.00.xsd",
         [](D& e) {
             e.cOrgao = 91;
             autor(e.detEvento);
             // The cancellation of an event refers to that event's protocol through nProtEvento;
             // the cases that act on the note itself use nProt.
             e.detEvento.nProtEvento = kProt;
         }},
        {"ator_interessado",
         E::teAtorInteressadoNFe,
         "envEventoAtorInteressado_v1.00.xsd",
         [](D& e) {
             e.cOrgao = 91;
             autor(e.detEvento);
             item(e.detEvento.autXML).CNPJCPF = QStringLiteral("11444777000161");
             // No usage condition is set by the case, but the request must carry one. Its accents
             // are kept ("destinatário"), unlike those of the free text in the "cancelamento"
             // case.
             e.detEvento.tpAutorizacao = nfe::TAutorizacao::taPermite;
         },
         55,
         {"<xCondUso>O emitente ou destinatário da NF-e"}},
        {"insucesso",
         E::teInsucessoEntregaNFe,
         "envEventoInsucessoNFe_v1.00.xsd",
         [](D& e) {
             e.cOrgao = 91;
             auto& d = e.detEvento;
             autor(d);
             d.UF = QStringLiteral("SP");
             d.dhTentativaEntrega = dh(2026, 3, 11, 10, 0, 0);
             // Written zero-padded to three digits, so 2 becomes 002.
             d.nTentativa = 2;
             d.tpMotivo = nfe::TtpMotivo::tmOutro;
             // Goes with tmOutro: the reason is given in words, and the request must hold the
             // xJustMotivo tag.
             d.xJustMotivo = QStringLiteral("Portaria fechada no horario comercial");
             d.hashTentativaEntrega = QStringLiteral("MDEyMzQ1Njc4OTAxMjM0NTY3ODk=");
             d.dhHashTentativaEntrega = dh(2026, 3, 11, 10, 1, 0);
         },
         55,
         {"<nTentativa>002</nTentativa>", "<xJustMotivo>"}},
        {"canc_insucesso", E::teCancInsucessoEntregaNFe, "envEventoCancInsucessoNFe_v1.00.xsd",
         [](D& e) {
             e.cOrgao = 91;
             autor(e.detEvento);
             e.detEvento.nProtEvento = kProt;
         }},
        {"conciliacao",
         E::teConcFinanceira,
         "envEventoEConf_v1.00.xsd",
         [](D& e) {
             // Sets only verAplic rather than calling autor(), so this event carries no author
             // body or author type from the case.
             e.detEvento.verAplic = QStringLiteral("Mercanta 1.0");
             auto& p = item(e.detEvento.detPag);
             p.indPag = nfe::TpcnIndicadorPagamento::ipVista;
             p.tPag = nfe::TpcnTPag::tPag03;
             p.vPag = Currency::fromDouble(150.5);
             // Only a date is passed, and the request must show 2026-03-10 with no time or offset.
             p.dPag = dh(2026, 3, 10);
             p.CNPJPag = QStringLiteral("11222333000181");
             p.UFPag = QStringLiteral("SP");
             p.tBand = nfe::TpcnTBand::tBand01;
             p.cAut = QStringLiteral("AUT123");
         },
         55,
         {"<dPag>2026-03-10</dPag>"}},
        {"canc_conciliacao",
         E::teCancConcFinanceira,
         "envEventoCancEConf_v1.00.xsd",
         [](D& e) {
             e.detEvento.verAplic = QStringLiteral("Mercanta 1.0");
             // The expected descEvento keeps its accents, so accent removal must not reach the
             // fixed event descriptions.
             e.detEvento.nProtEvento = kProt;
         },
         55,
         {"<descEvento>Cancelamento Conciliação Financeira</descEvento>"}},
        {"canc_generico", E::teCancGenerico, "envEvento_v1.00.xsd",
         [](D& e) {
             autor(e.detEvento);
             // Besides the protocol, this cancellation carries an event type as text, which the
             // other cancellation cases do not set.
             e.detEvento.tpEventoAut = QStringLiteral("112110");
             e.detEvento.nProtEvento = kProt;
         }},
        {"pag_integral",
         E::tePagIntegLibCredPresAdq,
         "envEvento_v1.00.xsd",
         [](D& e) {
             e.cOrgao = 91;
             // indQuitacao is not set here, yet the request must show it as 1, so its value is
             // supplied outside the case.
             autor(e.detEvento);
         },
         55,
         {"<indQuitacao>1</indQuitacao>"}},
        {"importacao_zfm",
         E::teImporALCZFM,
         "envEvento_v1.00.xsd",
         [](D& e) {
             e.cOrgao = 91;
             autor(e.detEvento);
             // The list is gConsumoZFM but its element is written as gConsumo, the name that
             // another list already has in the "consumo_pessoal" case. Amounts given as 1.5 come
             // out as 1.50.
             auto& g = item(e.detEvento.gConsumoZFM);
             g.nItem = 1;
             g.vIBS = 1.5;
             g.vCBS = 2.5;
             g.gControleEstoque.qtde = 3;
             g.gControleEstoque.unidade = QStringLiteral("UN");
         },
         55,
         {"<gConsumo nItem=\"1\"><vIBS>1.50</vIBS>"}},
        {"perecimento_fornecedor", E::tePerecPerdaRouboFurtoTranspContratFornec, "envEvento_v1.00.xsd",
         [](D& e) {
             e.cOrgao = 91;
             autor(e.detEvento);
             auto& g = item(e.detEvento.gPerecimentoForn);
             g.nItem = 1;
             g.vIBS = 1;
             g.vCBS = 2;
             g.gControleEstoque.qPerecimento = 1.25;
             g.gControleEstoque.uPerecimento = QStringLiteral("KG");
             // The supplier's stock group has its own tax amounts besides the item's. They differ
             // from the item's 1 and 2, so mixing up the two levels would show in the XML. The
             // buyer's case sets none in that group.
             g.gControleEstoque.vIBS = 0.5;
             g.gControleEstoque.vCBS = 0.75;
         }},
        {"nao_fornecido", E::teFornecNaoRealizPagAntec, "envEvento_v1.00.xsd",
         [](D& e) {
             e.cOrgao = 91;
             autor(e.detEvento);
             auto& g = item(e.detEvento.gItemNaoFornecido);
             g.nItem = 1;
             g.vIBS = 1;
             g.vCBS = 2;
             g.gControleEstoque.qNaoFornecida = 4;
             g.gControleEstoque.uNaoFornecida = QStringLiteral("CX");
         }},
        {"credito_presumido", E::teSolicApropCredPres, "envEvento_v1.00.xsd",
         [](D& e) {
             e.cOrgao = 91;
             autor(e.detEvento);
             // Has to follow autor(), which has just set tpAutor1.
             e.detEvento.tpAutor = nfe::TpcnTpAutor::tpAutor2;
             auto& g = item(e.detEvento.gCredPres);
             g.nItem = 1;
             // The figures agree with each other: 1% of 100 gives the IBS credit of 1 and 2% gives
             // the CBS credit of 2. Different codes and rates keep a swap of the two taxes
             // visible.
             g.vBC = 100;
             g.gIBS.cCredPres = TcCredPres::cp01;
             g.gIBS.pCredPres = 1;
             g.gIBS.vCredPres = 1;
             g.gCBS.cCredPres = TcCredPres::cp02;
             g.gCBS.pCredPres = 2;
             g.gCBS.vCredPres = 2;
         }},
        {"consumo_pessoal", E::teDestItemConsPessoal, "envEvento_v1.00.xsd",
         [](D& e) {
             e.cOrgao = 91;
             autor(e.detEvento);
             e.detEvento.tpAutor = nfe::TpcnTpAutor::tpAutor2;
             auto& g = item(e.detEvento.gConsumo);
             g.nItem = 1;
             g.vIBS = 1;
             g.vCBS = 2;
             g.gControleEstoque.qConsumo = 1;
             g.gControleEstoque.uConsumo = QStringLiteral("UN");
             // Points to an item of another document, here a model 55 key, so this nItem is
             // separate from the event's own item number above.
             g.DFeReferenciado.chaveAcesso = Chave(35, 55, 1, QStringLiteral("11222333000181"), 200);
             g.DFeReferenciado.nItem = 1;
         }},
        {"perecimento_adquirente", E::tePerecPerdaRouboFurtoTranspContratAqu, "envEvento_v1.00.xsd",
         [](D& e) {
             e.cOrgao = 91;
             autor(e.detEvento);
             e.detEvento.tpAutor = nfe::TpcnTpAutor::tpAutor2;
             auto& g = item(e.detEvento.gPerecimento);
             g.nItem = 1;
             g.vIBS = 1;
             g.vCBS = 2;
             g.gControleEstoque.qPerecimento = 1;
             g.gControleEstoque.uPerecimento = QStringLiteral("UN");
         }},
        {"aceite_debito",
         E::teAceiteDebitoApuracaoNotaCredito,
         "envEvento_v1.00.xsd",
         [](D& e) {
             e.cOrgao = 91;
             autor(e.detEvento);
             e.detEvento.tpAutor = nfe::TpcnTpAutor::tpAutor2;
             e.detEvento.SetindAceitacao(TIndAceitacao::iaAceite);
         },
         55,
         {"<indAceitacao>1</indAceitacao>"}},
        {"imobilizacao", E::teImobilizacaoItem, "envEvento_v1.00.xsd",
         [](D& e) {
             e.cOrgao = 91;
             autor(e.detEvento);
             e.detEvento.tpAutor = nfe::TpcnTpAutor::tpAutor2;
             auto& g = item(e.detEvento.gImobilizacao);
             g.nItem = 1;
             g.vIBS = 1;
             g.vCBS = 2;
             g.gControleEstoque.qImobilizado = 1;
             g.gControleEstoque.uImobilizado = QStringLiteral("UN");
         }},
        {"combustivel", E::teSolicApropCredCombustivel, "envEvento_v1.00.xsd",
         [](D& e) {
             e.cOrgao = 91;
             autor(e.detEvento);
             e.detEvento.tpAutor = nfe::TpcnTpAutor::tpAutor2;
             auto& g = item(e.detEvento.gConsumoComb);
             g.nItem = 1;
             g.vIBS = 1;
             g.vCBS = 2;
             g.gControleEstoque.qComb = 10;
             g.gControleEstoque.uComb = QStringLiteral("L");
         }},
        {"bens_servicos", E::teSolicApropCredBensServicos, "envEvento_v1.00.xsd",
         [](D& e) {
             e.cOrgao = 91;
             autor(e.detEvento);
             e.detEvento.tpAutor = nfe::TpcnTpAutor::tpAutor2;
             // Unlike the other item groups of this author type, this one has no stock control
             // part or tax base, just the two credits.
             auto& g = item(e.detEvento.gCredito);
             g.nItem = 1;
             g.vCredIBS = 1;
             g.vCredCBS = 2;
         }},
        {"transf_ibs", E::teManifPedTransfCredIBSSucessao, "envEvento_v1.00.xsd",
         [](D& e) {
             e.cOrgao = 91;
             autor(e.detEvento);
             e.detEvento.tpAutor = nfe::TpcnTpAutor::tpAutor8;
             // The acceptance flag is given here but left unset in the CBS twin below, so the pair
             // covers the event type both ways.
             e.detEvento.SetindAceitacao(TIndAceitacao::iaAceite);
         }},
        {"transf_cbs", E::teManifPedTransfCredCBSSucessao, "envEvento_v1.00.xsd",
         [](D& e) {
             e.cOrgao = 91;
             autor(e.detEvento);
             e.detEvento.tpAutor = nfe::TpcnTpAutor::tpAutor8;
         }},
        {"previsao_entrega",
         E::teAtualizacaoDataPrevisaoEntrega,
         "envEvento_v1.00.xsd",
         [](D& e) {
             e.cOrgao = 91;
             autor(e.detEvento);
             // A date without a time, expected in the request as 2026-04-01.
             e.detEvento.dPrevEntrega = dh(2026, 4, 1);
         },
         55,
         {"<dPrevEntrega>2026-04-01</dPrevEntrega>"}},
    };
}

} // namespace eventos
