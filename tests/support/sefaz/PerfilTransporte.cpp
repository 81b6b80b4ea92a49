/*
 * Builds the answers and runs the checks for document families that differ in suffix, version,
 * namespace and element names. Both conferir and responder choose their path by the request's root
 * element, the first to check signatures and event details, the second to pick the answer. What
 * must last between requests lives in the Livro passed in: receptions and events write protocols,
 * receipts and event records there, and consultations and receipt queries read them back, so a
 * document has to be received before a query can find it. The layout builders only assemble text
 * from their arguments and the family's data.
 */
#include "tests/support/sefaz/PerfilTransporte.h"

#include <QRegularExpression>

#include <algorithm>

namespace testsupport::sefaz {

using xml::Atributo;
using xml::Elementos;
using xml::Tag;
using xml::Texto;

namespace {
// A document as it came, without its XML declaration (kept inside other elements, or checked alone).
QByteArray semDeclaracao(const QByteArray& xml) {
    const QByteArray t = xml.trimmed();
    if (!t.startsWith("<?xml"))
        return t;
    const qsizetype fim = t.indexOf("?>");
    // XML allows a declaration only at the very start of a document, so a request copied into
    // procEvento must lose its own. The 2 skips the closing mark itself, and a declaration that
    // never closes leaves the text whole.
    return fim < 0 ? t : t.mid(fim + 2).trimmed();
}
} // namespace

// Declared as the default namespace on an answer's root, so the unprefixed elements inside inherit
// it.
QByteArray PerfilTransporte::Ns() const {
    return "xmlns=\"" + m_f.namespaceDoc.toUtf8() + '"';
}

// Sets only the return document and leaves the rest of the Resposta at its defaults, unlike the
// unknown-service answer in responder, which fills the status and raw body.
Resposta PerfilTransporte::Com(const QByteArray& retorno) {
    Resposta r;
    r.retorno = retorno;
    return r;
}

// An empty dhRecbto in the context means the current moment, while a filled one gives a test a
// fixed time. The other builders that write a moment follow the same rule.
QByteArray PerfilTransporte::Status(int cStat, const QString& xMotivo, const Contexto& c) const {
    const QByteArray raiz = "retConsStatServ" + m_f.sufixo.toUtf8();
    return '<' + raiz + " versao=\"" + m_f.versao.toUtf8() + "\" " + Ns() + '>' +
           Tag("tpAmb", QString::number(c.tpAmb)) + Tag("verAplic", c.verAplic) +
           Tag("cStat", QString::number(cStat)) + Tag("xMotivo", xMotivo) +
           Tag("cUF", QString::number(c.cUF)) + Tag("dhRecbto", c.dhRecbto.isEmpty() ? Agora() : c.dhRecbto) +
           Tag("tMed", QStringLiteral("1")) + "</" + raiz + '>';
}

// The protocol carries no xmlns of its own because it is placed inside an answer that declares it.
// ReceberLote rewrites the versao attribute by its exact text, so a change to how it is written
// here must be made there too.
QByteArray PerfilTransporte::Prot(const QString& chave, int cStat, const QString& xMotivo,
                                  const QString& nProt, const QString& digVal, const Contexto& c) const {
    const QByteArray raiz = "prot" + m_f.sufixo.toUtf8();
    // The key's tag follows the suffix, so "CTe" gives chCTe. The temporary behind constData lives
    // until the end of the whole statement, which is long enough for Tag to read it.
    QByteArray inf = Tag("tpAmb", QString::number(c.tpAmb)) + Tag("verAplic", c.verAplic) +
                     Tag(("ch" + m_f.sufixo).toUtf8().constData(), chave) +
                     Tag("dhRecbto", c.dhRecbto.isEmpty() ? Agora() : c.dhRecbto);
    if (!nProt.isEmpty())
        inf += Tag("nProt", nProt);
    if (!digVal.isEmpty())
        inf += Tag("digVal", digVal);
    inf += Tag("cStat", QString::number(cStat)) + Tag("xMotivo", xMotivo);
    return '<' + raiz + " versao=\"" + m_f.versao.toUtf8() + "\"><infProt>" + inf + "</infProt></" + raiz +
           '>';
}

// The root comes from the caller because a family may receive several kinds of document, each with
// its own answer root; Recepcao looks it up in documentos().
QByteArray PerfilTransporte::RetRecepcao(const QString& raiz, int cStat, const QString& xMotivo,
                                         const QByteArray& prot, const Contexto& c) const {
    const QByteArray r = raiz.toUtf8();
    return '<' + r + " versao=\"" + m_f.versao.toUtf8() + "\" " + Ns() + '>' +
           Tag("tpAmb", QString::number(c.tpAmb)) + Tag("cUF", QString::number(c.cUF)) +
           Tag("verAplic", c.verAplic) + Tag("cStat", QString::number(cStat)) + Tag("xMotivo", xMotivo) +
           prot + "</" + r + '>';
}

// The protocol and then the events follow cUF in the order given. Here cUF comes after xMotivo,
// whereas RetRecepcao writes it right after tpAmb, so the two heads cannot be merged without
// changing a layout.
QByteArray PerfilTransporte::RetConsSit(int cStat, const QString& xMotivo, const QByteArray& prot,
                                        const QList<QByteArray>& procEventos, const Contexto& c) const {
    const QByteArray raiz = "retConsSit" + m_f.sufixo.toUtf8();
    QByteArray corpo = Tag("tpAmb", QString::number(c.tpAmb)) + Tag("verAplic", c.verAplic) +
                       Tag("cStat", QString::number(cStat)) + Tag("xMotivo", xMotivo) +
                       Tag("cUF", QString::number(c.cUF)) + prot;
    for (const QByteArray& e : procEventos)
        corpo += e;
    return '<' + raiz + " versao=\"" + m_f.versao.toUtf8() + "\" " + Ns() + '>' + corpo + "</" + raiz + '>';
}

QByteArray PerfilTransporte::RetEvento(const Evento& e, const Contexto& c) const {
    const QByteArray raiz = "retEvento" + m_f.sufixo.toUtf8();
    QByteArray inf = Tag("tpAmb", QString::number(c.tpAmb)) + Tag("verAplic", c.verAplic) +
                     Tag("cOrgao", QString::number(e.cOrgao)) + Tag("cStat", QString::number(e.cStat)) +
                     Tag("xMotivo", e.xMotivo);
    // The protocol number decides the whole group: without it the key, type, description, sequence
    // and time are left out as well, and only the body and the status remain. Evento starts with
    // an empty nProt, so a caller must fill it to show a registered event.
    if (!e.nProt.isEmpty())
        inf += Tag(("ch" + m_f.sufixo).toUtf8().constData(), e.chave) + Tag("tpEvento", e.tpEvento) +
               Tag("xEvento", e.xEvento) + Tag("nSeqEvento", QString::number(e.nSeqEvento)) +
               Tag("dhRegEvento", c.dhRecbto.isEmpty() ? Agora() : c.dhRecbto) + Tag("nProt", e.nProt);
    return '<' + raiz + " versao=\"" + m_f.versao.toUtf8() + "\" " + Ns() + "><infEvento>" + inf +
           "</infEvento></" + raiz + '>';
}

QByteArray PerfilTransporte::RetDistDFeInt(int cStat, const QString& xMotivo, const QString& ultNSU,
                                           const QString& maxNSU, const Contexto& c) const {
    // The version is fixed at 1.00 here and does not follow the family's. Cutting at 19 characters
    // keeps YYYY-MM-DDThh:mm:ss, which is 10 for the day, 1 for the T and 8 for the time.
    return "<retDistDFeInt versao=\"1.00\" " + Ns() + '>' + Tag("tpAmb", QString::number(c.tpAmb)) +
           Tag("verAplic", c.verAplic) + Tag("cStat", QString::number(cStat)) + Tag("xMotivo", xMotivo) +
           // The distribution layouts write the moment without an offset.
           Tag("dhResp", (c.dhRecbto.isEmpty() ? Agora() : c.dhRecbto).left(19)) + Tag("ultNSU", ultNSU) +
           Tag("maxNSU", maxNSU) + "</retDistDFeInt>";
}

QByteArray PerfilTransporte::RetDistDFeInt(int cStat, const QString& xMotivo, const QString& ultNSU,
                                           const QString& maxNSU,
                                           const QList<retorno::DocumentoDistribuido>& docs,
                                           const Contexto& c) const {
    QByteArray lote;
    for (const retorno::DocumentoDistribuido& d : docs)
        lote += "<docZip NSU=\"" + d.nsu.toUtf8() + "\" schema=\"" + d.schema.toUtf8() + "\">" +
                (d.docZipBruto.isEmpty() ? Gzip(d.xml).toBase64() : d.docZipBruto) + "</docZip>";
    // The answer without documents is built first and the batch is then slipped in before its
    // closing tag, so both overloads share one head. With no documents the text stays as it was,
    // with no empty loteDistDFeInt.
    QByteArray r = PerfilTransporte::RetDistDFeInt(cStat, xMotivo, ultNSU, maxNSU, c);
    if (!lote.isEmpty())
        r.replace("</retDistDFeInt>", "<loteDistDFeInt>" + lote + "</loteDistDFeInt></retDistDFeInt>");
    return r;
}

// Root and version come from the Lotes and not from the family, since a batch root may be spelled
// differently from the suffix ("retEnviCte" beside "CTe") and its layout may have another version.
// An empty nRec leaves out the whole infRec.
QByteArray PerfilTransporte::RetEnvi(const Lotes& l, int cStat, const QString& xMotivo, const QString& nRec,
                                     const Contexto& c) const {
    QByteArray corpo = Tag("tpAmb", QString::number(c.tpAmb)) + Tag("cUF", QString::number(c.cUF)) +
                       Tag("verAplic", c.verAplic) + Tag("cStat", QString::number(cStat)) +
                       Tag("xMotivo", xMotivo);
    if (!nRec.isEmpty())
        corpo += "<infRec>" + Tag("nRec", nRec) +
                 Tag("dhRecbto", c.dhRecbto.isEmpty() ? Agora() : c.dhRecbto) +
                 Tag("tMed", QStringLiteral("1")) + "</infRec>";
    return '<' + l.retEnvi + " versao=\"" + l.versao.toUtf8() + "\" " + Ns() + '>' + corpo + "</" +
           l.retEnvi + '>';
}

// Empty prots give an answer with the status alone, as ConsultarRecibo uses for 105 and 106.
QByteArray PerfilTransporte::RetConsReci(const Lotes& l, const QString& nRec, int cStat,
                                         const QString& xMotivo, const QByteArray& prots,
                                         const Contexto& c) const {
    return '<' + l.retConsReci + " versao=\"" + l.versao.toUtf8() + "\" " + Ns() + '>' +
           Tag("tpAmb", QString::number(c.tpAmb)) + Tag("verAplic", c.verAplic) + Tag("nRec", nRec) +
           Tag("cStat", QString::number(cStat)) + Tag("xMotivo", xMotivo) +
           Tag("cUF", QString::number(c.cUF)) + prots + "</" + l.retConsReci + '>';
}

Resposta PerfilTransporte::ReceberLote(const Lotes& l, const Pedido& p, Livro& livro,
                                       const Contexto& c) const {
    QList<QByteArray> prots;
    // Each document gets its own protocol number and its own entry in the book, so it can later be
    // consulted by key as if it had been sent alone.
    for (const QByteArray& doc : Elementos(p.dados, m_f.sufixo.toUtf8())) {
        const QString chave = ChaveDoDocumento(doc);
        const QString digest = DigestDoDocumento(doc);
        QByteArray prot = Prot(chave, 100, l.autorizado, livro.novoProtocolo(), digest, c);
        // Prot writes the family's version, but a batch protocol must show the batch's: with a
        // family at 4.00 and a batch at 3.00, versao="4.00" becomes versao="3.00". This has to
        // come before the protocol is stored, so that the book, the receipt and later
        // consultations hold the same text.
        prot.replace("versao=\"" + m_f.versao.toUtf8() + '"', "versao=\"" + l.versao.toUtf8() + '"');
        livro.autorizar(chave, prot, digest);
        prots << prot;
    }
    const QString nRec = livro.novoRecibo(c.cUF);
    livro.guardarRecibo(nRec, prots);
    // The answer to the batch gives only the receipt number; the protocols are handed out when
    // that receipt is queried.
    return Com(RetEnvi(l, 103, l.recebido, nRec, c));
}

Resposta PerfilTransporte::ConsultarRecibo(const Lotes& l, const Pedido& p, Livro& livro,
                                           const Contexto& c) const {
    const QString nRec = p.Campo(QStringLiteral("nRec"));
    const auto prots = livro.recibo(nRec);
    // An unknown receipt is answered before consultaAdiada is asked, so a query with a wrong
    // number gets 106 even while polls are being held back.
    if (!prots)
        return Com(RetConsReci(l, nRec, 106, QStringLiteral("Lote não localizado"), {}, c));
    if (livro.consultaAdiada())
        return Com(RetConsReci(l, nRec, 105, QStringLiteral("Lote em processamento"), {}, c));
    return Com(RetConsReci(l, nRec, 104, l.processado, prots->join(), c));
}

QString PerfilTransporte::ChaveDoDocumento(const QByteArray& documento) const {
    // The pattern is anchored at the start and stops at the first digit, so "CTe35AB" becomes
    // "35AB" and letters further on survive.
    QString id = Atributo(documento, m_f.elementoInf, QStringLiteral("Id"));
    // The prefix ("CTe", "MDFe") goes; the key keeps an issuer's letters.
    id.remove(QRegularExpression(QStringLiteral("^[A-Za-z]+")));
    return id;
}

// Reads the digest already written in the document's signature and does not compute it from the
// content.
QString PerfilTransporte::DigestDoDocumento(const QByteArray& documento) {
    return Texto(documento, QStringLiteral("DigestValue"));
}

// The request is not passed in, so a refusal takes the service status layout whatever was asked.
QByteArray PerfilTransporte::rejeicao(const Contexto& c) const {
    return Status(225, QStringLiteral("Rejeição: Falha no Schema XML"), c);
}

void PerfilTransporte::conferir(const Pedido& p, Conferencia& c) const {
    const auto docs = documentos();
    // A document sent alone is the signed root itself, so the path to check is its own root
    // followed by the family's signed element, for example "CTe/infCte".
    if (docs.count(p.raiz)) {
        c.assinatura(semDeclaracao(p.dados), p.raiz + u'/' + m_f.elementoInf);
        return;
    }
    const QString raizEvento = QStringLiteral("evento") + m_f.sufixo;
    if (p.raiz == raizEvento) {
        c.assinatura(semDeclaracao(p.dados), raizEvento + QStringLiteral("/infEvento"));
        // The detail against its own schema (whose root names the detail's element), when the family has
        // one for the event type.
        const QString schema = schemaDoDetalhe(p.Campo(QStringLiteral("tpEvento")));
        const QList<QByteArray> det = Elementos(p.dados, "detEvento");
        if (!det.isEmpty() && !schema.isEmpty()) {
            // The detail's element name is the schema's file name up to "_v", so a file called
            // evX_v4.00.xsd makes this look for evX. A schema returned by schemaDoDetalhe must
            // keep to that naming.
            const QList<QByteArray> filhos =
                Elementos(det.first(), schema.section(QStringLiteral("_v"), 0, 0).toUtf8());
            if (filhos.isEmpty())
                c.schema(det.first(), schema); // the detail lacks its element: the schema says so
            else
                c.schema(c.isolado(filhos.first()), schema);
        }
        return;
    }
    // In a batch the signatures sit on the documents, so each one is checked by itself. Among the
    // family's own requests only roots beginning with "envi" count as batches; others, such as a
    // receipt query, get no signature check here.
    for (const auto& [raiz, _] : tratadores())
        if (p.raiz == raiz && raiz.startsWith(QLatin1String("envi")))
            for (const QByteArray& d : Elementos(p.dados, m_f.sufixo.toUtf8()))
                c.assinatura(d, m_f.sufixo + u'/' + m_f.elementoInf);
}

// The common roots are tried before the family's own table, so an entry in tratadores() under one
// of those names would never be reached.
Resposta PerfilTransporte::responder(const Pedido& p, Livro& livro, const Contexto& c) const {
    if (p.raiz == QStringLiteral("consStatServ") + m_f.sufixo)
        return Com(Status(107, QStringLiteral("Serviço em Operação"), c));
    if (documentos().count(p.raiz))
        return Recepcao(p, livro, c);
    if (p.raiz == QStringLiteral("consSit") + m_f.sufixo)
        return Consulta(p, livro, c);
    if (p.raiz == QStringLiteral("evento") + m_f.sufixo)
        return Evento_(p, livro, c);
    if (p.raiz == QLatin1String("distDFeInt"))
        return Distribuicao(p, livro, c);
    // The table is returned by value and must be kept in a local, because the iterator below
    // points into it.
    const auto proprios = tratadores();
    // The handlers are stored as pointers to members of this base class, so a family has to cast
    // its own methods to Tratador before listing them.
    if (const auto it = proprios.find(p.raiz); it != proprios.end())
        return (this->*(it->second))(p, livro, c);
    Resposta r;
    r.status = 500;
    r.corpoBruto = "servico desconhecido";
    return r;
}

// The root must be one that documentos() lists, as responder makes sure, because the lookup with
// at() throws for any other. The protocol stored in the book is the same text as the one answered,
// so a later consultation returns it unchanged.
Resposta PerfilTransporte::Recepcao(const Pedido& p, Livro& livro, const Contexto& c) const {
    const QString chave = ChaveDoDocumento(p.dados);
    const QString digest = DigestDoDocumento(p.dados);
    const QByteArray prot = Prot(chave, 100, QStringLiteral("Autorizado o uso do %1").arg(m_f.sufixo),
                                 livro.novoProtocolo(), digest, c);
    livro.autorizar(chave, prot, digest);
    return Com(RetRecepcao(documentos().at(p.raiz), 100,
                           QStringLiteral("Autorizado o uso do %1").arg(m_f.sufixo), prot, c));
}

Resposta PerfilTransporte::Consulta(const Pedido& p, Livro& livro, const Contexto& c) const {
    const QString chave = p.Campo(QStringLiteral("ch") + m_f.sufixo);
    const QByteArray prot = livro.protocolo(chave);
    const QList<QByteArray> eventos = livro.eventos(chave);
    // The protocol alone decides whether a document is known; events recorded for a key without
    // one still give 217.
    if (prot.isEmpty())
        return Com(RetConsSit(
            217, QStringLiteral("Rejeição: %1 não consta na base de dados da SEFAZ").arg(m_f.sufixo), {}, {},
            c));
    // Cancellation is not a state kept in the book but is found in the text of the recorded
    // events. One event of type 110111 turns the answer from 100 to 101, while the original
    // protocol is still returned with it.
    const bool cancelado = std::any_of(eventos.begin(), eventos.end(), [](const QByteArray& e) {
        return e.contains("<tpEvento>110111</tpEvento>");
    });
    return Com(RetConsSit(cancelado ? 101 : 100,
                          cancelado ? QStringLiteral("Cancelamento de %1 homologado").arg(m_f.sufixo)
                                    : QStringLiteral("Autorizado o uso do %1").arg(m_f.sufixo),
                          prot, eventos, c));
}

// The status and reason stay at the defaults of Evento, so every event that gets here is
// registered with 135. A sequence or body that is missing or not a number becomes 0.
Resposta PerfilTransporte::Evento_(const Pedido& p, Livro& livro, const Contexto& c) const {
    Evento e;
    e.chave = p.Campo(QStringLiteral("ch") + m_f.sufixo);
    e.tpEvento = p.Campo(QStringLiteral("tpEvento"));
    e.nSeqEvento = p.Campo(QStringLiteral("nSeqEvento")).toInt();
    e.cOrgao = p.Campo(QStringLiteral("cOrgao")).toInt();
    e.xEvento = p.Campo(QStringLiteral("descEvento")).left(50) + QStringLiteral(" registrado");
    // Needed before RetEvento runs, since an empty number would drop the event's details from the
    // answer.
    e.nProt = livro.novoProtocolo();
    const QByteArray ret = RetEvento(e, c);
    const QByteArray raiz = "procEvento" + m_f.sufixo.toUtf8();
    // The book keeps the request and its answer together under procEvento, the form Consulta
    // returns and searches for cancellations, while the sender receives only the answer.
    livro.registrarEvento(e.chave, '<' + raiz + " versao=\"" + m_f.versao.toUtf8() + "\" " + Ns() + '>' +
                                       semDeclaracao(p.dados) + ret + "</" + raiz + '>');
    return Com(ret);
}

Resposta PerfilTransporte::Distribuicao(const Pedido& p, Livro&, const Contexto& c) const {
    // The position asked for comes back as both ultNSU and maxNSU, which tells the client there is
    // nothing further to fetch. A request with ultNSU 000000000000042 gets that number twice, and
    // one with neither field gets fifteen zeros.
    QString nsu = p.Campo(QStringLiteral("ultNSU"));
    if (nsu.isEmpty())
        nsu = p.Campo(QStringLiteral("NSU"));
    if (nsu.isEmpty())
        nsu = QStringLiteral("000000000000000");
    return Com(RetDistDFeInt(137, QStringLiteral("Nenhum documento localizado"), nsu, nsu, c));
}

} // namespace testsupport::sefaz
