/*
 * Supplies PerfilTransporte with the MDF-e's services, schemas and handlers, and steps in before
 * the base when a consultation concerns a closed manifest. The Livro links the requests: protocols
 * and events stored in it decide both the 132 situation and the list of manifests still open. Both
 * are worked out anew from the stored events on each request, so no separate closed flag has to be
 * kept in step. Batch and receipt requests go to the base's shared routines with the texts in
 * kLotes, which the public Ret methods use too, so scripted and automatic answers have the same
 * shape.
 */
#include "tests/support/sefaz/PerfilMDFe.h"

#include <algorithm>

namespace testsupport::sefaz {

using xml::Elementos;
using xml::Tag;

PerfilMDFe::PerfilMDFe()
    : PerfilTransporte({QStringLiteral("MDFe"), QStringLiteral("mdfe"), QStringLiteral("3.00"),
                        QStringLiteral("RS20240101"), QStringLiteral("infMDFe"),
                        QStringLiteral("http://www.portalfiscal.inf.br/mdfe")}) {}

// Built on the first call and kept until the program ends; AutoridadeMDFe passes this one object
// to its base class.
const PerfilMDFe& PerfilMDFe::instancia() {
    static const PerfilMDFe perfil;
    return perfil;
}

QList<Perfil::Servico> PerfilMDFe::servicos() const {
    return {
        {QStringLiteral("MDFeStatusServico"), QStringLiteral("MDFeStatusServico_3.00")},
        {QStringLiteral("MDFeRecepcao"), QStringLiteral("MDFeRecepcao_3.00")},
        {QStringLiteral("MDFeRecepcaoSinc"), QStringLiteral("MDFeRecepcaoSinc_3.00")},
        {QStringLiteral("MDFeRetRecepcao"), QStringLiteral("MDFeRetRecepcao_3.00")},
        {QStringLiteral("MDFeConsulta"), QStringLiteral("MDFeConsultaProtocolo_3.00")},
        {QStringLiteral("MDFeConsNaoEnc"), QStringLiteral("MDFeConsNaoEnc_3.00")},
        {QStringLiteral("MDFeRecepcaoEvento"), QStringLiteral("RecepcaoEvento_3.00")},
        {QStringLiteral("MDFeDistribuicaoDFe"), QStringLiteral("MDFeDistDFeInt_1.00")},
    };
}

// Bare file names, looked up by the request's root element. A root outside the table gives an
// empty string, meaning that no schema is known for it.
QString PerfilMDFe::schemaDoPedido(const Pedido& p) const {
    static const std::map<QString, QString> tabela = {
        {"consStatServMDFe", "consStatServMDFe_v3.00.xsd"},
        {"MDFe", "mdfe_v3.00.xsd"},
        {"enviMDFe", "enviMDFe_v3.00.xsd"},
        {"consReciMDFe", "consReciMDFe_v3.00.xsd"},
        {"consSitMDFe", "consSitMDFe_v3.00.xsd"},
        {"consMDFeNaoEnc", "consMDFeNaoEnc_v3.00.xsd"},
        {"eventoMDFe", "eventoMDFe_v3.00.xsd"},
        {"distDFeInt", "distDFeInt_v1.00.xsd"},
    };
    const auto it = tabela.find(p.raiz);
    return it != tabela.end() ? it->second : QString();
}

// The envelope schema is the same for all event types, so the type picks a second one for the
// detail: 110112 gives evEncMDFe_v3.00.xsd. An unlisted type gives an empty string.
QString PerfilMDFe::schemaDoDetalhe(const QString& tpEvento) const {
    static const std::map<QString, QString> detalhes = {
        {"110111", "evCancMDFe_v3.00.xsd"},
        {"110112", "evEncMDFe_v3.00.xsd"},
        {"110114", "evIncCondutorMDFe_v3.00.xsd"},
        {"110115", "evInclusaoDFeMDFe_v3.00.xsd"},
        {"110116", "evPagtoOperMDFe_v3.00.xsd"},
        {"110117", "evConfirmaServMDFe_v3.00.xsd"},
        {"110118", "evAlteracaoPagtoServMDFe_v3.00.xsd"},
    };
    const auto it = detalhes.find(tpEvento);
    return it != detalhes.end() ? it->second : QString();
}

// Only a consultation with a closing event is answered here; every other request, and a
// consultation that fails the test below, goes on to the base.
Resposta PerfilMDFe::responder(const Pedido& p, Livro& livro, const Contexto& c) const {
    if (p.raiz == QLatin1String("consSitMDFe")) {
        const QString chave = p.Campo(QStringLiteral("chMDFe"));
        const QList<QByteArray> eventos = livro.eventos(chave);
        // Looks for the literal tag text in the stored event XML, so it depends on tpEvento being
        // written without a prefix, attributes or inner spaces.
        const auto tem = [&eventos](const char* tipo) {
            return std::any_of(eventos.begin(), eventos.end(), [tipo](const QByteArray& e) {
                return e.contains(QByteArray("<tpEvento>") + tipo + "</tpEvento>");
            });
        };
        // Closed means authorised, with a 110112 event and no 110111. A manifest with both events
        // is treated as cancelled and left to the base, as is a key without a protocol.
        if (!livro.protocolo(chave).isEmpty() && tem("110112") && !tem("110111"))
            return Com(RetConsSit(132, QStringLiteral("Encerramento de MDF-e homologado"),
                                  livro.protocolo(chave), eventos, c));
    }
    return PerfilTransporte::responder(p, livro, c);
}

// The base's handler type points to methods of PerfilTransporte, hence the casts. They are valid
// because the handlers run on the PerfilMDFe object that returned this map.
std::map<QString, PerfilTransporte::Tratador> PerfilMDFe::tratadores() const {
    return {{"enviMDFe", static_cast<Tratador>(&PerfilMDFe::Lote)},
            {"consReciMDFe", static_cast<Tratador>(&PerfilMDFe::Recibo)},
            {"consMDFeNaoEnc", static_cast<Tratador>(&PerfilMDFe::NaoEncerrados)}};
}

namespace {
// The fields go by position: root of the batch answer, root of the receipt answer, layout version,
// then the texts for authorised, received and processed.
const PerfilTransporte::Lotes kLotes{"retEnviMDFe",
                                     "retConsReciMDFe",
                                     QStringLiteral("3.00"),
                                     QStringLiteral("Autorizado o uso do MDF-e"),
                                     QStringLiteral("Arquivo recebido com sucesso"),
                                     QStringLiteral("Arquivo processado")};
} // namespace

QByteArray PerfilMDFe::RetEnviMDFe(int cStat, const QString& xMotivo, const QString& nRec,
                                   const Contexto& c) const {
    return RetEnvi(kLotes, cStat, xMotivo, nRec, c);
}

QByteArray PerfilMDFe::RetConsReciMDFe(const QString& nRec, int cStat, const QString& xMotivo,
                                       const QByteArray& prot, const Contexto& c) const {
    return RetConsReci(kLotes, nRec, cStat, xMotivo, prot, c);
}

// Writes one infMDFe group per pair, in the order given. An empty list leaves just the status
// fields, which is how the 112 answer is formed.
QByteArray PerfilMDFe::RetConsMDFeNaoEnc(int cStat, const QString& xMotivo,
                                         const QList<QPair<QString, QString>>& naoEncerrados,
                                         const Contexto& c) const {
    QByteArray corpo = Tag("tpAmb", QString::number(c.tpAmb)) + Tag("verAplic", c.verAplic) +
                       Tag("cStat", QString::number(cStat)) + Tag("xMotivo", xMotivo) +
                       Tag("cUF", QString::number(c.cUF));
    for (const auto& [chave, nProt] : naoEncerrados)
        corpo += "<infMDFe>" + Tag("chMDFe", chave) + Tag("nProt", nProt) + "</infMDFe>";
    return "<retConsMDFeNaoEnc versao=\"3.00\" " + Ns() + '>' + corpo + "</retConsMDFeNaoEnc>";
}

Resposta PerfilMDFe::Lote(const Pedido& p, Livro& livro, const Contexto& c) const {
    return ReceberLote(kLotes, p, livro, c);
}

Resposta PerfilMDFe::Recibo(const Pedido& p, Livro& livro, const Contexto& c) const {
    return ConsultarRecibo(kLotes, p, livro, c);
}

// Every authorised MDF-e without a closing (or cancellation) event registered.
Resposta PerfilMDFe::NaoEncerrados(const Pedido&, Livro& livro, const Contexto& c) const {
    // Pairs of access key and protocol number, the form RetConsMDFeNaoEnc() takes. The request
    // goes unread, so the list covers every authorised manifest whoever asks.
    QList<QPair<QString, QString>> abertos;
    const QHash<QString, QByteArray> autorizadas = livro.autorizadas();
    for (auto it = autorizadas.begin(); it != autorizadas.end(); ++it) {
        // One closing or cancellation event is enough. With events 110114 and 110112 the manifest
        // is left out; with 110114 alone it is still listed.
        bool fechado = false;
        for (const QByteArray& e : livro.eventos(it.key()))
            fechado = fechado || e.contains("<tpEvento>110112</tpEvento>") ||
                      e.contains("<tpEvento>110111</tpEvento>");
        // The book holds the whole protocol as XML, while the answer wants only its number.
        if (!fechado)
            abertos.append({it.key(), xml::Texto(it.value(), QStringLiteral("nProt"))});
    }
    // A QHash has no fixed iteration order. Sorting the pairs, by key first, gives a test the same
    // answer on every run.
    std::sort(abertos.begin(), abertos.end());
    // An empty result has its own status, 112, and is not sent as a 111 with no groups.
    if (abertos.isEmpty())
        return Com(RetConsMDFeNaoEnc(
            112, QStringLiteral("Rejeição: Não existe MDF-e não encerrado para esse CNPJ/CPF"), {}, c));
    return Com(RetConsMDFeNaoEnc(
        111, QStringLiteral("Consulta não encerrados localizou MDF-e nessa situação"), abertos, c));
}

// MDFe_SP_H holds just a Usar entry naming MDFe_SVRS_H, so the addresses are kept in a single
// section. Distribution gets no section of its own here, unlike in TabelaCTe().
TabelaServicos TabelaMDFe(const AutoridadeFalsa& sefaz) {
    TabelaServicos t(sefaz);
    // The QR code's address is only written into the manifest, never called.
    t.secao(QStringLiteral("MDFe_SVRS_H"))
        .valor(QStringLiteral("MDFe_SVRS_H"), QStringLiteral("URL-QRCode"),
               QStringLiteral("https://dfe-portal.svrs.rs.gov.br/mdfe/qrCode"))
        .valor(QStringLiteral("MDFe_SP_H"), QStringLiteral("Usar"), QStringLiteral("MDFe_SVRS_H"));
    return t;
}

} // namespace testsupport::sefaz
