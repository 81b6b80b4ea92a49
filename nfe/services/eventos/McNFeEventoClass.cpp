/*
 * Supplies the fixed texts of NF-e events and the rules by which the shared event code handles
 * them. FamiliaEvento hands that code the element names, the namespace and a pointer to
 * ParteEventoNFe, through which it can learn the party an event type belongs to. The getters of
 * TInfEvento compute their result from its fields at each call and store nothing, so a change of
 * tpEvento, cOrgao or chNFe shows at once. The lookup tables are constants shared by all calls.
 */
#include "nfe/services/eventos/McNFeEventoClass.h"

#include "dfe/conversao/mcnConversao.h"
#include "nfe/model/McNFeXmlWriter.h"

#include <utility>

namespace nfe {

// Adjacent literals are joined into one text, so a piece that ends between two words must keep its
// trailing space. As a global QString it is constructed at program start, and initializers of
// globals in other source files cannot count on it being ready.
const QString kCondicaoUsoCCe = QStringLiteral(
    "A Carta de Correcao e disciplinada pelo paragrafo 1o-A do art. 7o do Convenio S/N, de 15 de dezembro de "
    "1970 e pode ser utilizada para regularizacao de erro ocorrido na emissao de documento fiscal, desde que "
    "o erro nao esteja relacionado com: I - as variaveis que determinam o valor do imposto tais como: base "
    "de calculo, aliquota, diferenca de preco, quantidade, valor da operacao ou da prestacao; II - a "
    "correcao de dados cadastrais que implique mudanca do remetente ou do destinatario; III - a data de "
    "emissao ou de saida.");

// A null QString counts as empty too, while a text of blanks does not and is kept as given. Until
// this setter is called the member stays empty, so the standard text appears only after a call, if
// need be with an empty argument.
void TDetEvento::SetxCondUso(const QString& valor) {
    m_xCondUso = valor.isEmpty() ? kCondicaoUsoCCe : valor;
}

// Returns the text of the first row that matches. Texts repeat (teEPEC and teEPECNFe both give
// EPEC), so a description cannot be turned back into a single type.
QString DescricaoTipoEvento(TMcTipoEvento tipo) {
    using E = TMcTipoEvento;
    // The texts are UTF-8 bytes and must be read with fromUtf8: as Latin-1, each accented letter
    // of the later rows would become two characters. A new event type needs a row here to get a
    // description.
    static const std::pair<E, const char*> tabela[] = {
        {E::teCCe, "Carta de Correcao"},
        {E::teCancelamento, "Cancelamento"},
        {E::teManifDestConfirmacao, "Confirmacao da Operacao"},
        {E::teManifDestCiencia, "Ciencia da Operacao"},
        {E::teManifDestDesconhecimento, "Desconhecimento da Operacao"},
        {E::teManifDestOperNaoRealizada, "Operacao nao Realizada"},
        {E::teEncerramento, "Encerramento"},
        {E::teEPEC, "EPEC"},
        {E::teEPECNFe, "EPEC"},
        {E::teInclusaoCondutor, "Inclusao Condutor"},
        {E::teMultiModal, "Registro Multimodal"},
        {E::teRegistroPassagem, "Registro de Passagem"},
        {E::teRegistroPassagemBRId, "Registro de Passagem BRId"},
        {E::teRegistroCTe, "CT-e Autorizado para NF-e"},
        {E::teRegistroPassagemNFeCancelado, "Registro de Passagem para NF-e Cancelado"},
        {E::teRegistroPassagemNFeRFID, "Registro de Passagem para NF-e RFID"},
        {E::teCTeCancelado, "CT-e Cancelado"},
        {E::teMDFeCancelado, "MDF-e Cancelado"},
        {E::teMDFeCancelado2, "MDF-e Cancelado"},
        {E::teVistoriaSuframa, "Vistoria SUFRAMA"},
        {E::tePedProrrog1, "Pedido de Prorrogacao"},
        {E::tePedProrrog2, "Pedido de Prorrogacao"},
        {E::teCanPedProrrog1, "Cancelamento de Pedido de Prorrogacao"},
        {E::teCanPedProrrog2, "Cancelamento de Pedido de Prorrogacao"},
        {E::teEventoFiscoPP1, "Evento Fisco"},
        {E::teEventoFiscoPP2, "Evento Fisco"},
        {E::teEventoFiscoCPP1, "Evento Fisco"},
        {E::teEventoFiscoCPP2, "Evento Fisco"},
        {E::teRegistroPassagemNFe, "Registro de Passagem NF-e"},
        {E::teConfInternalizacao, "Confirmacao de Internalizacao da Mercadoria na SUFRAMA"},
        {E::teCTeAutorizado, "CT-e Autorizado"},
        {E::teMDFeAutorizado, "MDF-e Autorizado"},
        {E::teMDFeAutorizado2, "MDF-e Autorizado"},
        {E::teCancSubst, "Cancelamento por substituicao"},
        {E::teComprEntrega, "Comprovante de Entrega do CT-e"},
        {E::teComprEntregaNFe, "Comprovante de Entrega da NF-e"},
        {E::teCancComprEntregaNFe, "Cancelamento Comprovante de Entrega da NF-e"},
        {E::teAtorInteressadoNFe, "Ator interessado na NF-e"},
        {E::teInsucessoEntregaNFe, "Insucesso na Entrega da NF-e"},
        {E::teCancInsucessoEntregaNFe, "Cancelamento Insucesso na Entrega da NF-e"},
        {E::teConcFinanceira, "ECONF"},
        {E::teCancConcFinanceira, "Cancelamento Conciliação Financeira"},
        {E::teCancGenerico, "Cancelamento de Evento"},
        {E::tePagIntegLibCredPresAdq,
         "Informação de efetivo pagamento integral para liberar crédito presumido do adquirente"},
        {E::teImporALCZFM, "Importação em ALC/ZFM não convertida em isenção"},
        {E::tePerecPerdaRouboFurtoTranspContratFornec,
         "Perecimento, perda, roubo ou furto durante o transporte contratado pelo fornecedor"},
        {E::teFornecNaoRealizPagAntec, "Fornecimento não realizado com pagamento antecipado"},
        {E::teSolicApropCredPres, "Solicitação de Apropriação de crédito presumido"},
        {E::teDestItemConsPessoal, "Destinação de item para consumo pessoal"},
        {E::tePerecPerdaRouboFurtoTranspContratAqu,
         "Perecimento, perda, roubo ou furto durante o transporte contratado pelo adquirente"},
        {E::teAceiteDebitoApuracaoNotaCredito, "Aceite de débito na apuração por emissão de nota de crédito"},
        {E::teImobilizacaoItem, "Imobilização de Item"},
        {E::teSolicApropCredCombustivel, "Solicitação de Apropriação de Crédito de Combustível"},
        {E::teSolicApropCredBensServicos, "Solicitação de Apropriação de Crédito para bens e serviços que "
                                          "dependem de atividade do adquirente"},
        {E::teManifPedTransfCredIBSSucessao,
         "Manifestação sobre Pedido de Transferência de Crédito de IBS em Operação de Sucessão"},
        {E::teManifPedTransfCredCBSSucessao,
         "Manifestação sobre Pedido de Transferência de Crédito de CBS em Operação de Sucessão"},
        {E::teAtualizacaoDataPrevisaoEntrega, "Atualização da Data de Previsão de Entrega"},
    };
    for (const auto& [valor, texto] : tabela)
        if (valor == tipo)
            return QString::fromUtf8(texto);
    // A type without a row, such as teNaoMapeado, is no error: the caller gets a null QString, for
    // which isEmpty() is true.
    return {};
}

int TInfEvento::ObterCOrgao() const {
    // The shared rule chooses between the two fields. The field cOrgao is not updated, so code
    // that reads it directly still sees 0 when it was never set.
    return dfe::eventos::COrgaoDoEvento(cOrgao, chNFe);
}

QString TInfEvento::ObterDescEvento() const {
    // Depends on tpEvento alone; detEvento.descEvento, which may hold a text of its own, is not
    // consulted.
    return DescricaoTipoEvento(tpEvento);
}

const dfe::eventos::TFamiliaEvento& FamiliaEvento() {
    // The initializers go by position and must follow the member order of TFamiliaEvento; the
    // first five are all strings, so a swap would compile unnoticed. The object is built on the
    // first call and lives until the program ends, so callers may keep the reference.
    static const dfe::eventos::TFamiliaEvento familia{QStringLiteral("evento"),
                                                      QStringLiteral("retEvento"),
                                                      QStringLiteral("procEventoNFe"),
                                                      QStringLiteral("chNFe"),
                                                      QString::fromLatin1(kNFeNamespace),
                                                      2,
                                                      {155},
                                                      &ParteEventoNFe};
    return familia;
}

// Decides in three steps from the exact codes to the prefixes, and the first match wins.
dfe::eventos::TParteEvento ParteEventoNFe(const QString& tpEvento) {
    static const QStringList doEmitente = {
        u"110110"_qs, u"110111"_qs, u"110112"_qs, u"110140"_qs, u"110130"_qs, u"110131"_qs, u"110192"_qs,
        u"110193"_qs, u"110750"_qs, u"110751"_qs, u"111500"_qs, u"111501"_qs, u"111502"_qs, u"111503"_qs,
        u"112110"_qs, u"112120"_qs, u"112130"_qs, u"112140"_qs, u"112150"_qs};
    // Whole codes are compared because a prefix would take in too much: 110140 is in the list, but
    // 110150 is not and ends as Outra.
    if (doEmitente.contains(tpEvento))
        return dfe::eventos::TParteEvento::Emitente;
    // An item destined for personal use is declared by the importer on an import note, by the buyer
    // otherwise. The cancellation of an event (110001) is its author's, whoever that was: the issuer's,
    // the recipient's, the successor's or the authority's own.
    if (tpEvento == u"211120"_qs)
        return dfe::eventos::TParteEvento::EmitenteOuDestinatario;
    // Has to stay below the test for 211120, which also starts with 2111 and would otherwise be
    // given to the recipient alone. Codes such as 210210 and 211110 match here.
    if (tpEvento.startsWith(u"2102"_qs) || tpEvento.startsWith(u"2111"_qs))
        return dfe::eventos::TParteEvento::Destinatario;
    // Also the result for an empty or unknown code, without any error: 212110, for one, matches
    // neither prefix.
    return dfe::eventos::TParteEvento::Outra;
}

QString TInfEvento::ObterTipoEventoTexto() const {
    // The code has the form that ParteEventoNFe compares. The text for teNaoMapeado matches
    // nothing there and so gives Outra.
    return TpEventoToStr(tpEvento);
}

} // namespace nfe
