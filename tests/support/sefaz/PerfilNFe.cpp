/*
 * Plays the NF-e authority: it picks the schema and signature checks for a request by its root
 * element, then answers it through a table of free functions. Those functions read fields from the
 * request, keep protocols, receipts and events in the Livro, and leave the XML to the builders in
 * the retorno namespace. Authorisation must come before a receipt query or consultation can find
 * anything, since these only read what it stored. The builders keep no state and take every value
 * as an argument or from the Contexto, so other profiles and scripts can call them directly.
 * TabelaNFe() lists the issuing services for a client.
 */
#include "tests/support/sefaz/PerfilNFe.h"

#include "tests/support/TestSupport.h"

#include <QFile>
#include <QSet>

#include <algorithm>
#include <map>

namespace testsupport::sefaz {

using xml::Elementos;
using xml::Esc;
using xml::Tag;
using xml::Texto;

namespace {

const QString kNsNFe = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
// Serves twice: as the profile's own version and, through Ver(), as the fallback when the context
// carries none.
const QString kVerAplic = QStringLiteral("SP_NFE_PL009_V4");

// These four names are shared by servicos() and TabelaNFe(), so the table cannot ask for a service
// under a name the profile does not offer.
const QString kStatus = QStringLiteral("NFeStatusServico4");
const QString kAutorizacao = QStringLiteral("NFeAutorizacao4");
const QString kRetAutorizacao = QStringLiteral("NFeRetAutorizacao4");
const QString kConsulta = QStringLiteral("NFeConsultaProtocolo4");

// The event's own detail schema, when the folder has one.
QString SchemaDoDetalhe(const QByteArray& evento, const QString& pasta) {
    // Most names follow from the type alone: 110111 gives e110111_v1.00.xsd.
    const QString tp = Texto(evento, QStringLiteral("tpEvento"));
    QString nome = QStringLiteral("e%1_v1.00.xsd").arg(tp);
    // This type has one schema per document model. The model is the two digits at offset 20 of the
    // access key, after state (2), year and month (4) and CNPJ (14), so 65 there picks the NFC-e
    // file and anything else the NF-e one.
    if (tp == QLatin1String("110140")) {
        const QString chave = Texto(evento, QStringLiteral("chNFe"));
        nome = chave.mid(20, 2) == QLatin1String("65") ? QStringLiteral("e110140NFCe_v1.00.xsd")
                                                       : QStringLiteral("e110140NFe_v1.00.xsd");
    }
    const QString caminho = pasta + u'/' + nome;
    // A missing file is not an error: the empty result tells conferir() to skip the detail check
    // for this event.
    return QFile::exists(caminho) ? caminho : QString();
}

// Wraps a return element as a normal answer; the other members of Resposta keep their defaults.
Resposta Com(const QByteArray& retorno) {
    Resposta r;
    r.retorno = retorno;
    return r;
}

// A batch is authorised whole: a protocol per note, kept in the book; answered at once when asked
// synchronously for one note, else by a receipt.
Resposta Autorizacao(const Pedido& p, Livro& livro, const Contexto& c) {
    // Filled in the order of the notes in the batch, which is the order the receipt query later
    // returns.
    QList<QByteArray> prots;
    for (const QByteArray& nfe : retorno::NotasDoLote(p.dados)) {
        const QString chave = retorno::ChaveDaNota(nfe);
        const QString digest = retorno::DigestDaNota(nfe);
        // The note's own digest goes into the protocol, as digVal, and into the book, so both tie
        // the authorisation to the content that was signed.
        const QByteArray prot = retorno::ProtNFe(chave, 100, QStringLiteral("Autorizado o uso da NF-e"),
                                                 livro.novoProtocolo(), digest, c);
        livro.autorizar(chave, prot, digest);
        prots << prot;
    }
    // Both conditions are needed, because a synchronous answer has room for one protocol. With
    // indSinc 1 and two notes the batch still gets a 103 and a receipt.
    if (p.Campo(QStringLiteral("indSinc")) == QLatin1String("1") && prots.size() == 1)
        return Com(retorno::RetEnviNFe(104, QStringLiteral("Lote processado"), prots.first(), {}, c));
    // The notes are already authorised at this point; the receipt only delays the delivery of
    // their protocols, so a consultation by key would find them before the receipt is queried.
    const QString nRec = livro.novoRecibo(c.cUF);
    livro.guardarRecibo(nRec, prots);
    return Com(retorno::RetEnviNFe(103, QStringLiteral("Lote recebido com sucesso"), {}, nRec, c));
}

Resposta Recibo(const Pedido& p, Livro& livro, const Contexto& c) {
    const QString nRec = p.Campo(QStringLiteral("nRec"));
    const auto prots = livro.recibo(nRec);
    // Tested before consultaAdiada(), so an unknown receipt gets 106 even while polls are being
    // held back, and prots is safe to dereference further down.
    if (!prots)
        return Com(retorno::RetConsReciNFe(nRec, 106, QStringLiteral("Lote não localizado"), {}, c));
    if (livro.consultaAdiada())
        return Com(retorno::RetConsReciNFe(nRec, 105, QStringLiteral("Lote em processamento"), {}, c));
    return Com(retorno::RetConsReciNFe(nRec, 104, QStringLiteral("Lote processado"), *prots, c));
}

// The answer follows from the book alone: 217 without a protocol, 101 with a cancellation event,
// otherwise 100. Other events, such as a correction, do not change the status but are still
// returned.
Resposta Consulta(const Pedido& p, Livro& livro, const Contexto& c) {
    const QString chave = p.Campo(QStringLiteral("chNFe"));
    const QByteArray prot = livro.protocolo(chave);
    const QList<QByteArray> eventos = livro.eventos(chave);
    // Searches the stored procEventoNFe text for the literal tag, which works as long as tpEvento
    // is written without prefix or spaces.
    const bool cancelada = std::any_of(eventos.begin(), eventos.end(), [](const QByteArray& e) {
        return e.contains("<tpEvento>110111</tpEvento>");
    });
    // Comes before the cancellation test: a key that was never authorised is unknown, whatever
    // events were registered for it.
    if (prot.isEmpty())
        return Com(retorno::RetConsSitNFe(
            chave, 217, QStringLiteral("Rejeição: NF-e não consta na base de dados da SEFAZ"), {}, {}, c));
    if (cancelada)
        return Com(retorno::RetConsSitNFe(chave, 101, QStringLiteral("Cancelamento de NF-e homologado"), prot,
                                          eventos, c));
    return Com(
        retorno::RetConsSitNFe(chave, 100, QStringLiteral("Autorizado o uso da NF-e"), prot, eventos, c));
}

// Every event of the batch registered, its procEventoNFe kept for the consultation.
Resposta Eventos(const Pedido& p, Livro& livro, const Contexto& c) {
    QList<QByteArray> rets;
    // The batch answer needs a cOrgao of its own. It ends up as that of the last event, and the
    // state from the context is used only when the batch has no events.
    int orgao = c.cUF;
    for (const QByteArray& evento : Elementos(p.dados, "evento")) {
        // The status and its text are not set here, so RetEvento() works with the defaults
        // declared in Evento.
        retorno::Evento e;
        e.chave = Texto(evento, QStringLiteral("chNFe"));
        e.tpEvento = Texto(evento, QStringLiteral("tpEvento")).toInt();
        e.nSeqEvento = Texto(evento, QStringLiteral("nSeqEvento")).toInt();
        e.cOrgao = orgao = Texto(evento, QStringLiteral("cOrgao")).toInt();
        e.xEvento = Texto(evento, QStringLiteral("descEvento")) + QStringLiteral(" registrado");
        e.nProt = livro.novoProtocolo();
        const QByteArray ret = retorno::RetEvento(e, c);
        rets << ret;
        // The event and its answer are stored together, in the form the consultation returns. The
        // wrapper declares the namespace because RetEvento() writes its element without one.
        livro.registrarEvento(e.chave, "<procEventoNFe versao=\"1.00\" xmlns=\"" + kNsNFe.toUtf8() + "\">" +
                                           evento + ret + "</procEventoNFe>");
    }
    return Com(retorno::RetEnvEvento(p.Campo(QStringLiteral("idLote")), 128,
                                     QStringLiteral("Lote de Evento Processado"), orgao, rets, c));
}

// Takes a protocol number from the book but does not store the range, so voiding it again succeeds
// too. The numbers pass through int and lose leading zeros: a year sent as 05 becomes 5, and
// RetInutNFe() pads it back.
Resposta Inutilizacao(const Pedido& p, Livro& livro, const Contexto& c) {
    return Com(retorno::RetInutNFe(
        102, QStringLiteral("Inutilização de número homologado"), p.Campo(QStringLiteral("ano")).toInt(),
        p.Campo(QStringLiteral("CNPJ")), p.Campo(QStringLiteral("mod")).toInt(),
        p.Campo(QStringLiteral("serie")).toInt(), p.Campo(QStringLiteral("nNFIni")).toInt(),
        p.Campo(QStringLiteral("nNFFin")).toInt(), livro.novoProtocolo(), c));
}

// Any UF and CNPJ are found, with one fixed registration; only those two values come from the
// request.
Resposta Cadastro(const Pedido& p, Livro&, const Contexto& c) {
    const QString uf = p.Campo(QStringLiteral("UF"));
    const QString cnpj = p.Campo(QStringLiteral("CNPJ"));
    const QByteArray infCad = "<infCad>" + Tag("IE", QStringLiteral("111222333444")) + Tag("CNPJ", cnpj) +
                              Tag("UF", uf) + Tag("cSit", "1") + Tag("indCredNFe", "1") +
                              Tag("indCredCTe", "4") + Tag("xNome", QStringLiteral("EMPRESA TESTE LTDA")) +
                              "</infCad>";
    return Com(retorno::RetConsCad(111, QStringLiteral("Consulta cadastro com uma ocorrência"), uf, cnpj,
                                   infCad, c));
}

Resposta Distribuicao(const Pedido& p, Livro&, const Contexto& c) {
    // A request carries either the last number received or one particular number, so both tags are
    // tried before falling back to fifteen zeros.
    QString nsu = p.Campo(QStringLiteral("ultNSU"));
    if (nsu.isEmpty())
        nsu = p.Campo(QStringLiteral("NSU"));
    if (nsu.isEmpty())
        nsu = QStringLiteral("000000000000000");
    // The same number is sent as last and as highest, so a client that compares the two sees that
    // nothing is left to fetch.
    return Com(retorno::RetDistDFeInt(137, QStringLiteral("Nenhum documento localizado"), nsu, nsu, {}, c));
}

} // namespace

// Created on the first call and shared from then on; the methods are const and changing data lives
// in the Livro.
const PerfilNFe& PerfilNFe::instancia() {
    static const PerfilNFe perfil;
    return perfil;
}

QString PerfilNFe::pastaSchemas() const {
    return QStringLiteral("nfe");
}

QString PerfilNFe::namespaceDocumentos() const {
    return kNsNFe;
}

QString PerfilNFe::namespaceServicos() const {
    return kNsNFe + QStringLiteral("/wsdl/");
}

QString PerfilNFe::verAplic() const {
    return kVerAplic;
}

QString PerfilNFe::elementoResultado() const {
    return QStringLiteral("nfeResultMsg");
}

QList<Perfil::Servico> PerfilNFe::servicos() const {
    return {
        {kStatus, QStringLiteral("NfeStatusServico_4.00")},
        {kAutorizacao, QStringLiteral("NfeAutorizacao_4.00")},
        {kRetAutorizacao, QStringLiteral("NFeRetAutorizacao_4.00")},
        {kConsulta, QStringLiteral("NfeConsultaProtocolo_4.00")},
        {QStringLiteral("NFeInutilizacao4"), QStringLiteral("NfeInutilizacao_4.00")},
        {QStringLiteral("NFeRecepcaoEvento4"), QStringLiteral("RecepcaoEvento_1.00")},
        {QStringLiteral("NFeDistribuicaoDFe"), QStringLiteral("NFeDistribuicaoDFe_1.01")},
    };
}

// Event batches are settled first, since their schema depends on the content and not only on the
// root. For the other roots an empty result means that no schema is known.
QString PerfilNFe::schemaDoPedido(const Pedido& p) const {
    static const std::map<QString, QString> tabela = {
        {"consStatServ", "consStatServ_v4.00.xsd"}, {"enviNFe", "enviNFe_v4.00.xsd"},
        {"consReciNFe", "consReciNFe_v4.00.xsd"},   {"consSitNFe", "consSitNFe_v4.00.xsd"},
        {"inutNFe", "inutNFe_v4.00.xsd"},           {"ConsCad", "consCad_v2.00.xsd"},
        {"distDFeInt", "distDFeInt_v1.01.xsd"},
    };
    if (p.raiz == QLatin1String("envEvento")) {
        // The four 2102xx types share a single schema file.
        static const std::map<QString, QString> eventos = {
            {"110111", "envEventoCancNFe_v1.00.xsd"}, {"110112", "envEventoCancSubst_v1.00.xsd"},
            {"110110", "envCCe_v1.00.xsd"},           {"210200", "envConfRecebto_v1.00.xsd"},
            {"210210", "envConfRecebto_v1.00.xsd"},   {"210220", "envConfRecebto_v1.00.xsd"},
            {"210240", "envConfRecebto_v1.00.xsd"},   {"110140", "envEPEC_v1.00.xsd"},
        };
        // A batch of one type goes to that type's own package; a mixed one (a correction and a
        // cancellation of one note) to the general envelope, each event's detail checked by its type
        // below.
        QSet<QString> tipos;
        // A set, so that repeated types count once: two cancellations still make a batch of one
        // type.
        for (const QByteArray& evento : Elementos(p.dados, "evento"))
            tipos.insert(Texto(evento, QStringLiteral("tpEvento")));
        // The size test also guards the dereference, since an empty set has no first element. Two
        // 110111 events give envEventoCancNFe_v1.00.xsd, while 110110 with 110111, or a single
        // type missing from the table, gives envEvento_v1.00.xsd.
        const auto it = tipos.size() == 1 ? eventos.find(*tipos.begin()) : eventos.end();
        return it != eventos.end() ? it->second : QStringLiteral("envEvento_v1.00.xsd");
    }
    const auto it = tabela.find(p.raiz);
    return it != tabela.end() ? it->second : QString();
}

// Each note and each event carries its own signature, so a batch is checked item by item. Requests
// with other roots, such as consultations, have nothing checked here.
void PerfilNFe::conferir(const Pedido& p, Conferencia& c) const {
    if (p.raiz == QLatin1String("enviNFe")) {
        for (const QByteArray& nfe : Elementos(p.dados, "NFe"))
            c.assinatura(nfe, QStringLiteral("NFe/infNFe"));
    } else if (p.raiz == QLatin1String("envEvento")) {
        for (const QByteArray& evento : Elementos(p.dados, "evento")) {
            c.assinatura(evento, QStringLiteral("evento/infEvento"));
            // The general envelope does not settle what a detail may hold, so each event's detail
            // is checked against the schema of its type as well.
            const QString detalhe = SchemaDoDetalhe(evento, c.pastaSchemas());
            // The detail is checked only when both its schema file and the detEvento element
            // exist.
            const QList<QByteArray> det = Elementos(evento, "detEvento");
            if (!detalhe.isEmpty() && !det.isEmpty())
                c.schema(c.isolado(det.first()), detalhe);
        }
    } else if (p.raiz == QLatin1String("inutNFe")) {
        c.assinatura(p.dados, QStringLiteral("inutNFe/infInut"));
    }
}

// Takes no request, so the refusal has the shape of a status answer whatever was asked.
QByteArray PerfilNFe::rejeicao(const Contexto& c) const {
    return retorno::StatusServico(225, QStringLiteral("Rejeição: Falha no Schema XML"), c);
}

Resposta PerfilNFe::responder(const Pedido& p, Livro& livro, const Contexto& c) const {
    using Resposta_ = Resposta (*)(const Pedido&, Livro&, const Contexto&);
    // Plain function pointers suffice because these handlers need nothing from the profile object.
    // A new request type needs an entry here and one in schemaDoPedido().
    static const std::map<QString, Resposta_> porRaiz = {
        {"enviNFe", &Autorizacao},     {"consReciNFe", &Recibo},   {"consSitNFe", &Consulta},
        {"envEvento", &Eventos},       {"inutNFe", &Inutilizacao}, {"ConsCad", &Cadastro},
        {"distDFeInt", &Distribuicao},
    };
    // Kept out of the table because it needs neither the request nor the book.
    if (p.raiz == QLatin1String("consStatServ"))
        return Com(retorno::StatusServico(107, QStringLiteral("Servico em Operacao"), c));
    const auto it = porRaiz.find(p.raiz);
    if (it != porRaiz.end())
        return it->second(p, livro, c);
    // A root that no handler knows gets HTTP status 500 and a raw text body in place of a return
    // element.
    Resposta r;
    r.status = 500;
    r.corpoBruto = "servico desconhecido";
    return r;
}

// Lists only the four issuing services, the same for NF-e and NFC-e. Voiding, events and
// distribution are offered by the profile but get no entry here.
TabelaServicos TabelaNFe(const AutoridadeFalsa& sefaz) {
    const QStringList emissao = {kStatus, kAutorizacao, kRetAutorizacao, kConsulta};
    const QString qr = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode");
    TabelaServicos t(sefaz);
    t.secao(QStringLiteral("NFe_SP_H"), emissao)
        .secao(QStringLiteral("NFCe_SP_H"), emissao)
        .valor(QStringLiteral("NFCe_SP_H"), QStringLiteral("URL-QRCode_2.00"), qr)
        .valor(QStringLiteral("NFCe_SP_H"), QStringLiteral("URL-QRCode"), qr)
        .valor(QStringLiteral("NFCe_SP_H"), QStringLiteral("URL-ConsultaNFCe"),
               QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica"));
    return t;
}

// ------------------------------------------------------------------------------------------- layouts

namespace retorno {

namespace {
QByteArray Ns() {
    return "xmlns=\"" + kNsNFe.toUtf8() + '"';
}
// A time set in the context makes answers repeatable. Without it each call reads the clock, so two
// times within one answer may differ slightly.
QString Dh(const Contexto& c) {
    return c.dhRecbto.isEmpty() ? Agora() : c.dhRecbto;
}
// The layouts want an application version: the profile's when the context names none.
QString Ver(const Contexto& c) {
    return c.verAplic.isEmpty() ? kVerAplic : c.verAplic;
}
// Pads with zeros on the left up to largura and never cuts: N(5, 2) gives 05 and N(123, 2) gives
// 123. The default of 0 adds no padding.
QByteArray N(int v, int largura = 0) {
    return QString::number(v).rightJustified(largura, u'0').toUtf8();
}
} // namespace

// Serves both the working service (107) and the schema refusal (225), so the reason text comes
// from the caller.
QByteArray StatusServico(int cStat, const QString& xMotivo, const Contexto& c) {
    return "<retConsStatServ versao=\"4.00\" " + Ns() + '>' + Tag("tpAmb", QString::number(c.tpAmb)) +
           Tag("verAplic", Ver(c)) + Tag("cStat", QString::number(cStat)) + Tag("xMotivo", xMotivo) +
           Tag("cUF", QString::number(c.cUF)) + Tag("dhRecbto", Dh(c)) + Tag("tMed", "1") +
           "</retConsStatServ>";
}

// Written without a namespace declaration because it is always placed inside an answer that
// declares one; used alone, it would be in no namespace.
QByteArray ProtNFe(const QString& chave, int cStat, const QString& xMotivo, const QString& nProt,
                   const QString& digVal, const Contexto& c) {
    QByteArray x = "<protNFe versao=\"4.00\"><infProt>" + Tag("tpAmb", QString::number(c.tpAmb)) +
                   Tag("verAplic", Ver(c)) + Tag("chNFe", chave) + Tag("dhRecbto", Dh(c));
    // Number and digest are left out when empty, so a refused note can be described without empty
    // tags.
    if (!nProt.isEmpty())
        x += Tag("nProt", nProt);
    if (!digVal.isEmpty())
        x += Tag("digVal", digVal);
    return x + Tag("cStat", QString::number(cStat)) + Tag("xMotivo", xMotivo) + "</infProt></protNFe>";
}

// One builder for three outcomes: a protocol for a synchronous answer, a receipt for a queued
// batch, or neither for a refusal of the whole batch.
QByteArray RetEnviNFe(int cStat, const QString& xMotivo, const QByteArray& protNFe, const QString& nRec,
                      const Contexto& c) {
    QByteArray x = "<retEnviNFe versao=\"4.00\" " + Ns() + '>' + Tag("tpAmb", QString::number(c.tpAmb)) +
                   Tag("verAplic", Ver(c)) + Tag("cStat", QString::number(cStat)) + Tag("xMotivo", xMotivo) +
                   Tag("cUF", QString::number(c.cUF)) + Tag("dhRecbto", Dh(c));
    // The protocol takes precedence: if both are passed, the receipt is dropped.
    if (!protNFe.isEmpty())
        x += protNFe;
    else if (!nRec.isEmpty())
        x += "<infRec>" + Tag("nRec", nRec) + Tag("tMed", "1") + "</infRec>";
    return x + "</retEnviNFe>";
}

// The protocols are copied in as finished XML. For 105 and 106 the list is empty and only the
// status remains.
QByteArray RetConsReciNFe(const QString& nRec, int cStat, const QString& xMotivo,
                          const QList<QByteArray>& prot, const Contexto& c) {
    QByteArray x = "<retConsReciNFe versao=\"4.00\" " + Ns() + '>' + Tag("tpAmb", QString::number(c.tpAmb)) +
                   Tag("verAplic", Ver(c)) + Tag("nRec", nRec) + Tag("cStat", QString::number(cStat)) +
                   Tag("xMotivo", xMotivo) + Tag("cUF", QString::number(c.cUF)) + Tag("dhRecbto", Dh(c));
    for (const QByteArray& p : prot)
        x += p;
    return x + "</retConsReciNFe>";
}

// The order of the parts matters, as the layout is a sequence: key, then protocol, then events. An
// empty protocol adds nothing, which suits the 217 answer.
QByteArray RetConsSitNFe(const QString& chave, int cStat, const QString& xMotivo, const QByteArray& protNFe,
                         const QList<QByteArray>& procEventos, const Contexto& c) {
    QByteArray x = "<retConsSitNFe versao=\"4.00\" " + Ns() + '>' + Tag("tpAmb", QString::number(c.tpAmb)) +
                   Tag("verAplic", Ver(c)) + Tag("cStat", QString::number(cStat)) + Tag("xMotivo", xMotivo) +
                   Tag("cUF", QString::number(c.cUF)) + Tag("dhRecbto", Dh(c)) + Tag("chNFe", chave) +
                   protNFe;
    for (const QByteArray& e : procEventos)
        x += e;
    return x + "</retConsSitNFe>";
}

// Has no namespace declaration of its own, because it goes inside retEnvEvento or procEventoNFe,
// which both declare it.
QByteArray RetEvento(const Evento& e, const Contexto& c) {
    QByteArray x = "<retEvento versao=\"1.00\"><infEvento>" + Tag("tpAmb", QString::number(c.tpAmb)) +
                   Tag("verAplic", Ver(c)) + Tag("cOrgao", QString::number(e.cOrgao)) +
                   Tag("cStat", QString::number(e.cStat)) + Tag("xMotivo", e.xMotivo);
    // These three statuses are the accepted ones and carry key, type, sequence and protocol. Any
    // other, for example 573, gets just the registration time.
    if (e.cStat == 135 || e.cStat == 136 || e.cStat == 155) {
        x += Tag("chNFe", e.chave) + Tag("tpEvento", QString::number(e.tpEvento)) +
             Tag("xEvento", e.xEvento) + Tag("nSeqEvento", QString::number(e.nSeqEvento)) +
             Tag("dhRegEvento", Dh(c)) + Tag("nProt", e.nProt);
    } else
        x += Tag("dhRegEvento", Dh(c)); // the layout asks for it in a refusal too
    return x + "</infEvento></retEvento>";
}

// The status here is that of the batch. Each event has its own inside its retEvento, so a 128 can
// hold refused events.
QByteArray RetEnvEvento(const QString& idLote, int cStat, const QString& xMotivo, int cOrgao,
                        const QList<QByteArray>& retEventos, const Contexto& c) {
    QByteArray x = "<retEnvEvento versao=\"1.00\" " + Ns() + '>' + Tag("idLote", idLote) +
                   Tag("tpAmb", QString::number(c.tpAmb)) + Tag("verAplic", Ver(c)) +
                   Tag("cOrgao", QString::number(cOrgao)) + Tag("cStat", QString::number(cStat)) +
                   Tag("xMotivo", xMotivo);
    for (const QByteArray& r : retEventos)
        x += r;
    return x + "</retEnvEvento>";
}

QByteArray RetInutNFe(int cStat, const QString& xMotivo, int ano, const QString& cnpj, int mod, int serie,
                      int nIni, int nFin, const QString& nProt, const Contexto& c) {
    QByteArray x = "<retInutNFe versao=\"4.00\" " + Ns() + "><infInut>" +
                   Tag("tpAmb", QString::number(c.tpAmb)) + Tag("verAplic", Ver(c)) +
                   Tag("cStat", QString::number(cStat)) + Tag("xMotivo", xMotivo) +
                   Tag("cUF", QString::number(c.cUF));
    // The range and protocol are confirmed only when the voiding is granted; any other status ends
    // with the time alone.
    if (cStat == 102) {
        // The layout wants the year in two digits, so 5 is written as 05, while series and numbers
        // go out without leading zeros.
        x += Tag("ano", QString::fromUtf8(N(ano, 2))) + Tag("CNPJ", cnpj) + Tag("mod", QString::number(mod)) +
             Tag("serie", QString::number(serie)) + Tag("nNFIni", QString::number(nIni)) +
             Tag("nNFFin", QString::number(nFin)) + Tag("dhRecbto", Dh(c)) + Tag("nProt", nProt);
    } else {
        x += Tag("dhRecbto", Dh(c));
    }
    return x + "</infInut></retInutNFe>";
}

// infCad is inserted as ready XML after cUF. An empty value gives an answer without any
// registration, which a script can use for a taxpayer that is not found.
QByteArray RetConsCad(int cStat, const QString& xMotivo, const QString& uf, const QString& cnpj,
                      const QByteArray& infCad, const Contexto& c) {
    return "<retConsCad versao=\"2.00\" " + Ns() + "><infCons>" + Tag("verAplic", Ver(c)) +
           Tag("cStat", QString::number(cStat)) + Tag("xMotivo", xMotivo) + Tag("UF", uf) +
           Tag("CNPJ", cnpj) + Tag("dhCons", Dh(c)) + Tag("cUF", QString::number(c.cUF)) + infCad +
           "</infCons></retConsCad>";
}

// Used with an empty list for the 137 answer above; a script can pass documents to build a
// delivery.
QByteArray RetDistDFeInt(int cStat, const QString& xMotivo, const QString& ultNSU, const QString& maxNSU,
                         const QList<DocumentoDistribuido>& docs, const Contexto& c) {
    QByteArray x = "<retDistDFeInt versao=\"1.01\" " + Ns() + '>' + Tag("tpAmb", QString::number(c.tpAmb)) +
                   Tag("verAplic", Ver(c)) + Tag("cStat", QString::number(cStat)) + Tag("xMotivo", xMotivo) +
                   Tag("dhResp", Dh(c)) + Tag("ultNSU", ultNSU) + Tag("maxNSU", maxNSU);
    // With no documents the whole loteDistDFeInt group is left out, not written empty.
    if (!docs.isEmpty()) {
        x += "<loteDistDFeInt>";
        for (const DocumentoDistribuido& d : docs) {
            // A raw payload, when given, is sent exactly as it is, which lets a test deliver
            // content that is not valid gzip or Base64. Otherwise the XML is compressed and then
            // encoded.
            const QByteArray zip = d.docZipBruto.isEmpty() ? Gzip(d.xml).toBase64() : d.docZipBruto;
            // Number and schema name land inside attributes, so they are escaped; the payload goes
            // in unescaped.
            x += "<docZip NSU=\"" + Esc(d.nsu) + "\" schema=\"" + Esc(d.schema) + "\">" + zip + "</docZip>";
        }
        x += "</loteDistDFeInt>";
    }
    return x + "</retDistDFeInt>";
}

QList<QByteArray> NotasDoLote(const QByteArray& enviNFe) {
    return Elementos(enviNFe, "NFe");
}

QString ChaveDaNota(const QByteArray& nfe) {
    // The Id is the letters NFe followed by the 44-digit key, so dropping three characters leaves
    // the key.
    return xml::Atributo(nfe, QStringLiteral("infNFe"), QStringLiteral("Id")).mid(3);
}

// Reads the digest from the note's signature as Base64 text; nothing is computed, so it equals
// what the issuer sent.
QString DigestDaNota(const QByteArray& nfe) {
    return Texto(nfe, QStringLiteral("DigestValue"));
}

} // namespace retorno

} // namespace testsupport::sefaz
