/*
 * Gathers the documents of the people and companies named in a CT-e into one list for the layout
 * check, and stops a CT-e that must not go on to signature. The list is read from a built
 * document, or from client IDs resolved one by one through the client register; a stored CT-e is
 * loaded first to get those IDs. The two checks on the component look at its last document, and on
 * refusal empty its list before they throw. The other refusals come back as text, where an empty
 * string means accepted.
 */
#include "fiscal/transport/PartesCTe.h"

#include "cte/model/McCTeClasses.h"
#include "cte/services/McCTe.h"
#include "cte/services/McCTeConhecimentos.h"
#include "fiscal/comum/RespTecnico.h"
#include "fiscal/transport/libCTE.h"
#include "platform/core/Excecao.h"
#include "platform/util/ChaveAcesso.h"
#include "platform/util/DocumentosBR.h"
#include "registers/pessoas/libClientes.h"

namespace transporte {

using fiscal::TParteDocumento;

QString DocumentoDoCliente(const TCliente& cliente) {
    return cliente.CNPJ().isEmpty() ? cliente.CPF() : cliente.CNPJ();
}

QString DocumentoDoCliente(int idCliente) {
    if (idCliente <= 0)
        return {};
    TCliente cliente;
    cliente.SetID(idCliente);
    cliente.Carregar();
    return DocumentoDoCliente(cliente);
}

QString ChaveAnteriorDeOutroEmissor(const QString& chave, int idEmissor) {
    TCliente cliente;
    cliente.SetID(idEmissor);
    cliente.Carregar();
    const QString documento = util::CNPJouCPFCompacto(DocumentoDoCliente(cliente));
    if (!util::ValidarCNPJ(documento) && !util::ValidarCPF(documento))
        return {};
    const QString daChave = util::ParteChave(util::TextoChave(chave), util::chave::Documento);
    if (daChave == util::DocumentoChave(documento))
        return {};
    // The key's issuer as the user reads it: a CPF without the zeros that pad it.
    const QString cpf = daChave.startsWith(QStringLiteral("000")) ? daChave.mid(3) : QString();
    // The key keeps 14 characters for its issuer, so an 11-digit CPF sits behind three zeros:
    // 00012345678909 leaves 12345678909, a valid CPF, and is shown as one. When the remainder is
    // no valid CPF, the 14 characters are shown as a CNPJ.
    const QString lido =
        util::ValidarCPF(cpf) ? QStringLiteral("CPF ") + cpf : QStringLiteral("CNPJ ") + daChave;
    // One arg call fills the five places in a single pass, so a percent sign and digit inside the
    // client's name are not taken for another place.
    return QStringLiteral(
               "A chave %1 é de um CT-e emitido por %2, e o emissor escolhido, %3, tem %4 %5: escolha o "
               "emissor da chave.")
        .arg(chave, lido, cliente.Razao(), util::NomeDoDocumento(documento), documento);
}

fiscal::TPartesDocumento PartesDoCTe(const cte::TCTe& doc) {
    // Groups go in without a test for being filled, so the list can carry empty documents.
    fiscal::TPartesDocumento p = {
        {TParteDocumento::Tomador, doc.toma.CNPJCPF},    {TParteDocumento::Tomador, doc.ide.toma4.CNPJCPF},
        {TParteDocumento::Remetente, doc.rem.CNPJCPF},   {TParteDocumento::Expedidor, doc.exped.CNPJCPF},
        {TParteDocumento::Recebedor, doc.receb.CNPJCPF}, {TParteDocumento::Destinatario, doc.dest.CNPJCPF}};
    for (const auto& e : doc.infCTeNorm.docAnt.emiDocAnt)
        p.append({TParteDocumento::EmitenteAnterior, e->CNPJCPF});
    for (const auto& a : doc.autXML)
        p.append({TParteDocumento::AutorizadoXML, a->CNPJCPF});
    p.append({TParteDocumento::RespTecnico, doc.infRespTec.CNPJ});
    return p;
}

fiscal::TPartesDocumento PartesDosClientes(const QList<std::pair<TParteDocumento, int>>& clientes) {
    fiscal::TPartesDocumento p;
    for (const auto& [parte, id] : clientes)
        p.append({parte, DocumentoDoCliente(id)});
    p.append({TParteDocumento::RespTecnico, fiscal::CNPJRespTecnico()});
    return p;
}

fiscal::TPartesDocumento PartesDoCTeGuardado(int idCte) {
    TCTE e;
    e.ID_CTE = idCte;
    e.Carregar();
    // Salvar accepts no CT-e without a taker client, so ID_TOMADOR is set even when TOMA points at
    // another party. Code 4 alone makes it a party of its own; otherwise 0 goes in and gives an
    // empty document.
    return PartesDosClientes({{TParteDocumento::Tomador, e.TOMA == 4 ? e.ID_TOMADOR : 0},
                              {TParteDocumento::Remetente, e.ID_REMETENTE},
                              {TParteDocumento::Expedidor, e.ID_EXPEDIDOR},
                              {TParteDocumento::Recebedor, e.ID_RECEBEDOR},
                              {TParteDocumento::Destinatario, e.ID_DESTINATARIO}});
}

void RecusarConhecimentoPeloLeiaute(cte::TMcCTe& mc, int modelo) {
    const cte::TCTe& doc = mc.Conhecimentos().GetItem(mc.Conhecimentos().Count() - 1).CTe();
    const QString recusa = fiscal::DocumentoRecusadoPeloLeiaute(modelo, doc.Emit.CNPJ, PartesDoCTe(doc));
    if (recusa.isEmpty())
        return;
    // doc refers into this list and must not be read after Clear; recusa holds its own text.
    mc.Conhecimentos().Clear();
    throw Exception(recusa);
}

void RecusarConhecimentoIncompleto(cte::TMcCTe& mc) {
    const cte::TCTe& doc = mc.Conhecimentos().GetItem(mc.Conhecimentos().Count() - 1).CTe();
    QString recusa;
    if (doc.infCTeNorm.infCarga.infQ.Count() == 0)
        recusa = QStringLiteral("Informe a quantidade da carga do CT-e no botão \"Informações da Carga\".");
    const auto& icms = doc.imp.ICMS;
    // One zero among the three is enough: base 1000.00 and rate 12 with value 0 is refused. A
    // missing cargo quantity is reported first.
    if (recusa.isEmpty() && icms.CSTICMS == TCSTIcms::cst00 &&
        (icms.ICMS00.vBC == Currency() || icms.ICMS00.pICMS == Currency() || icms.ICMS00.vICMS == Currency()))
        recusa =
            QStringLiteral("CST 00 - tributação normal do ICMS: informe a base de cálculo, a alíquota e o "
                           "valor do ICMS no botão \"ICMS\".");
    if (recusa.isEmpty())
        return;
    mc.Conhecimentos().Clear();
    throw Exception(recusa);
}

// The codes are those of CarregarTiposCTe; 0 and codes outside 1 to 3 reach the default and pass.
QString TipoConhecimentoRecusado(int tipo) {
    switch (tipo) {
    case 1:
        return QStringLiteral(
            "O tipo de CT-e \"Complemento\" não pode ser emitido: não há onde informar a chave "
            "do CT-e complementado. Escolha o tipo \"Normal\".");
    case 2:
        return QStringLiteral(
            "O tipo de CT-e \"Anulação\" não existe no leiaute 4.00 do CT-e. Escolha o tipo "
            "\"Normal\".");
    case 3:
        return QStringLiteral(
            "O tipo de CT-e \"Substituto\" não pode ser emitido: não há onde informar a chave "
            "do CT-e substituído. Escolha o tipo \"Normal\".");
    default:
        return {};
    }
}

} // namespace transporte
