/*
 * Builds the distDFeInt query, reads the retDistDFeInt answer and stores the documents that came
 * in it. LerXml parses the answer and hands it to Ler, which inflates each docZip, passes it to
 * lerDocumento to fill the item, and then derives its folder and file name. A fault in one item
 * travels as an exception up to Ler, which empties the item's XML and adds a line to Falhas; that
 * empty XML is what the naming and storing steps later skip on. ConferirDocumento and
 * ConferirEvento run inside lerDocumento, so they must be set before reading.
 * GuardarDocumentosDistribuidos comes afterwards, on the same docZip and Falhas, and writes
 * through GravarRecebido.
 */
#include "dfe/distribuicao/McDFeDistribuicao.h"

#include "dfe/base/McDFeLeiaute.h"
#include "dfe/conversao/mcnConversao.h"
#include "dfe/xml/McXmlCampos.h"
#include "dfe/xml/McXmlDocument.h"
#include "dfe/xml/McXmlLeitura.h"
#include "dfe/xml/McXmlMensagem.h"
#include "dfe/xml/mcnSignature.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/util/ChaveAcesso.h"
#include "platform/util/DocumentosBR.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zlib.h>

using dfe::xml::Atributo;
using dfe::xml::DataHora;
using dfe::xml::Filho;
using dfe::xml::Texto;

namespace {

// A party carries either a CNPJ or a CPF; the CPF is looked up only when the CNPJ reads as empty.
QString cnpjCpf(const TMcXmlNode* no) {
    const QString cnpj = Texto(no, "CNPJ");
    return cnpj.isEmpty() ? Texto(no, "CPF") : cnpj;
}

TMcTipoAmbiente ambiente(const QString& t) {
    bool ok = false;
    return StrToTpAmb(ok, t);
}

// Exactly `tamanho` characters (an Id's leading "ID" aside), digits, with letters only where the key that
// starts at `inicioChave` holds its issuer's CNPJ (none in a text that ends before the key starts):
// anything else makes no file name.
QString nomeExato(const QString& t, int tamanho, int inicioChave = 0) {
    // The length is measured after trimming and after dropping the "ID" prefix, so an event Id of
    // "ID" plus 52 characters is asked for with `tamanho` 52.
    QString s = t.trimmed();
    if (s.startsWith(QLatin1String("ID")))
        s.remove(0, 2);
    if (s.size() != tamanho)
        return {};
    // `i - inicioChave` is the position inside the key and is negative before it. With
    // `inicioChave` 6, the character at index 6 is tested as the key's position 0, and indexes 0
    // to 5 as positions -6 to -1.
    for (qsizetype i = 0; i < s.size(); ++i)
        if (!util::CaractereChaveValido(i - inicioChave, s[i]))
            return {};
    return s;
}

// Schemas whose documents are saved under a name.
bool temNome(TSchemaDFe s) {
    switch (s) {
    case TSchemaDFe::schresNFe:
    case TSchemaDFe::schresEvento:
    case TSchemaDFe::schprocNFe:
    case TSchemaDFe::schprocEventoNFe:
    case TSchemaDFe::schprocCTe:
    case TSchemaDFe::schprocCTeOS:
    case TSchemaDFe::schprocGTVe:
    case TSchemaDFe::schprocCTeSimp:
    case TSchemaDFe::schprocEventoCTe:
    case TSchemaDFe::schprocMDFe:
    case TSchemaDFe::schprocEventoMDFe:
        return true;
    default:
        return false;
    }
}

// The first element among the node's children (text and comments passed over); null when none.
const TMcXmlNode* primeiroElemento(const TMcXmlNode* no) {
    if (!no)
        return nullptr;
    for (const auto& filho : no->Children())
        if (filho->Handle() && filho->Handle()->type == XML_ELEMENT_NODE)
            return filho.get();
    return nullptr;
}

QString codigoEvento(TMcTipoEvento t) {
    return TpEventoToStr(t);
}

} // namespace

// ------------------------------------------------------------------------------------------- request

QString TDistDFeInt::FormatarNSU(const QString& nsu) {
    // "123" becomes "000000000000123". Text that is not a number, is longer than 15 characters or
    // carries a sign becomes fifteen zeros. The sign needs its own test because toULongLong
    // accepts a leading "+". The length is that of the text, so leading zeros count towards the
    // 15.
    const QString t = nsu.trimmed();
    bool ok = false;
    const qulonglong n = t.toULongLong(&ok);
    if (!ok || t.size() > 15 || t.startsWith(u'+') || t.startsWith(u'-'))
        return QString(15, u'0');
    return QString::number(n).rightJustified(15, u'0');
}

QString TDistDFeInt::GerarXML() const {
    dfe::xml::TMensagemXml m;
    if (!Grupo.isEmpty())
        m.Abrir(Grupo);
    m.Abrir("distDFeInt").AtributosProntos(AtributoNamespace).Atributo("versao", versao);
    m.Elemento("tpAmb", TpAmbToStr(tpAmb));
    // The element is written only for the stacks whose layout has it, and only when a state code
    // was set; 0 means none.
    if (ComCUFAutor && cUFAutor > 0)
        m.Inteiro("cUFAutor", cUFAutor);
    const QString doc = OnlyAlphaNum(CNPJCPF.trimmed());
    // A request without a document number still carries an empty CPF element instead of leaving
    // the choice out.
    if (doc.isEmpty())
        m.Elemento("CPF", QString());
    else if (util::DocumentoDeCPF(doc))
        m.Elemento("CPF", doc.rightJustified(11, u'0'));
    else
        m.Elemento("CNPJ", doc.rightJustified(14, u'0', true));
    // The request carries exactly one of three queries, by precedence: a single NSU, then a single
    // key, then everything after ultNSU. A caller that reuses the object for a distNSU query must
    // therefore empty both NSU and chDFe, or the earlier field still wins.
    if (!NSU.trimmed().isEmpty())
        m.Abrir("consNSU").Elemento("NSU", FormatarNSU(NSU)).Fechar();
    else if (!chDFe.trimmed().isEmpty())
        m.Abrir(GrupoChave).Elemento(ElementoChave, chDFe.trimmed()).Fechar();
    else
        m.Abrir("distNSU").Elemento("ultNSU", FormatarNSU(ultNSU)).Fechar();
    return m.Texto();
}

// ------------------------------------------------------------------------------------- docZip content

QByteArray CompactarGzip(const QByteArray& dados) {
    z_stream z{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
    // wrapper. This call must come before deflateBound, which sizes the output from the parameters
    // set here.
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    QByteArray saida(qsizetype(deflateBound(&z, uLong(dados.size()))) + 32, Qt::Uninitialized);
    // zlib declares its input pointer without const but does not write through it, so casting the
    // constness away leaves `dados` unchanged.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.constData()));
    z.avail_in = uInt(dados.size());
    z.next_out = reinterpret_cast<Bytef*>(saida.data());
    z.avail_out = uInt(saida.size());
    // The whole input goes through in a single Z_FINISH call, which is why the buffer is sized for
    // the worst case beforehand; there is no loop to supply more room. total_out then gives the
    // real length to trim to.
    deflate(&z, Z_FINISH);
    saida.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return saida;
}

QByteArray DescompactarDocZip(const QByteArray& base64, qsizetype limite) {
    // The blanks a Base64 text may be broken with, dropped in one pass (a replace per kind of blank
    // searched the whole text four times for each item).
    QByteArray limpo = base64;
    // The decoder below runs in strict mode and aborts on any character outside the alphabet, so
    // line breaks and indentation have to be gone before it.
    limpo.removeIf([](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; });
    const auto decodificado = QByteArray::fromBase64Encoding(limpo, QByteArray::AbortOnBase64DecodingErrors);
    if (!decodificado || decodificado.decoded.isEmpty())
        throw EMcDFeException(QStringLiteral("conteúdo não é Base64"));
    const QByteArray& zip = decodificado.decoded;

    z_stream z{};
    // 15 + 16 accepts only a gzip stream with up to a 32 KB window; raw deflate or zlib-wrapped
    // data ends in the "não é gzip" exception below. From here on, each way out of the loop has to
    // call inflateEnd, because z_stream does not release its memory by itself.
    if (inflateInit2(&z, 15 + 16) != Z_OK)
        throw EMcDFeException(QStringLiteral("gzip indisponível"));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.constData()));
    z.avail_in = uInt(zip.size());
    QByteArray saida;
    char bloco[64 * 1024];
    int r = Z_OK;
    // Inflates in 64 KB blocks, so memory grows with the data actually produced and not with any
    // size the stream declares.
    do {
        z.next_out = reinterpret_cast<Bytef*>(bloco);
        z.avail_out = sizeof bloco;
        r = inflate(&z, Z_NO_FLUSH);
        if (r != Z_OK && r != Z_STREAM_END) {
            inflateEnd(&z);
            throw EMcDFeException(QStringLiteral("conteúdo não é gzip"));
        }
        const qsizetype n = qsizetype(sizeof bloco - z.avail_out);
        // Tested before the append, so `saida` never grows past `limite`; at most one block beyond
        // it is inflated and then discarded. A document of exactly `limite` bytes passes.
        if (saida.size() + n > limite) {
            inflateEnd(&z);
            throw EMcDFeException(QStringLiteral("documento maior que o limite de %1 bytes").arg(limite));
        }
        saida.append(bloco, n);
        // The input is used up, the stream has not ended and the block still had room, so inflate
        // has nothing left to give: the data was cut short. A full block is not taken as the end,
        // since zlib may still hold output for the next round.
        if (r == Z_OK && z.avail_in == 0 && z.avail_out != 0) {
            inflateEnd(&z);
            throw EMcDFeException(QStringLiteral("gzip incompleto"));
        }
    } while (r != Z_STREAM_END);
    inflateEnd(&z);
    return saida;
}

// ------------------------------------------------------------------------------------------- answer

bool TRetDistDFeInt::LerXml() {
    if (XmlRetorno.isEmpty())
        return false;
    try {
        // The tree is owned by this local document, so everything wanted from it must be copied
        // into the members by Ler before this returns.
        TMcXmlDocument doc;
        const TMcXmlNode* raiz = dfe::xml::AbrirResposta(doc, XmlRetorno, TTipoXmlExterno::LoteDistribuicao);
        return raiz && Ler(*raiz);
    } catch (const std::exception&) {
        return false;
    }
}

bool TRetDistDFeInt::Ler(const TMcXmlNode& resposta) {
    QString ultimoTratado;
    try {
        // XML holds the whole answer only until the first item is parsed; lerDocumento then
        // replaces it with that item's own text.
        XML = XmlRetorno;
        const TMcXmlNode* raiz = &resposta;
        if (raiz->GetLocalName() != u"retDistDFeInt")
            return false;
        // The status fields are filled before the batch is looked at, so cStat and xMotivo are
        // available even when reading the items stops early.
        const dfe::xml::TCabecalhoResposta c = dfe::xml::LerCabecalho(raiz);
        versao = c.versao;
        tpAmb = ambiente(c.tpAmb);
        verAplic = c.verAplic;
        cStat = c.cStat;
        xMotivo = c.xMotivo;
        dhResp = DataHora(dfe::xml::Valor(raiz, "dhResp"));
        ultNSU = dfe::xml::Valor(raiz, "ultNSU");
        maxNSU = dfe::xml::Valor(raiz, "maxNSU");

        const TMcXmlNode* lote = dfe::xml::Unico(raiz, "loteDistDFeInt");
        // An answer without a batch, such as one saying there is nothing new, is a valid reading
        // and not a failure.
        if (!lote)
            return true;
        docZip.clear();
        Falhas.clear();
        qsizetype total = 0;
        for (const TMcXmlNode* no : lote->Children().FindAllByLocalName(QStringLiteral("docZip"))) {
            // The reference is good only for this pass of the loop: the next emplace_back may move
            // the vector's storage.
            TdocZipCollectionItem& item = docZip.emplace_back();
            item.NSU = Atributo(no, "NSU");
            item.InfZip = no->GetContent().trimmed();
            try {
                item.schema = StrToSchemaDFe(Atributo(no, "schema"));
                const QByteArray xml = DescompactarDocZip(item.InfZip.toLatin1(), LimiteDocumento);
                // Counts inflated bytes, not the Base64 received. With the initial limits, six
                // documents of 10 MB add up to 60 MB and pass; a seventh makes 70 MB, over the 64
                // MB cap, so it is dropped and ultNSU goes back to the sixth item's NSU.
                total += xml.size();
                if (total > LimiteLote) {
                    // The rest is left for the next query, which starts after the last item handled.
                    Falhas << QStringLiteral("NSU %1: resposta maior que o limite de %2 bytes")
                                  .arg(item.NSU, QString::number(LimiteLote));
                    docZip.pop_back(); // `item` is gone from here on
                    ultNSU = ultimoTratado;
                    return false;
                }
                lerDocumento(item, xml);
                // Named only after lerDocumento, because the name and the folder are both built
                // from the key, Id, parties and dates it has just read.
                item.NomeArq = NomeArquivo(item);
                if (!item.NomeArq.isEmpty())
                    item.NomeArq = PastaArquivo(item) + u'/' + item.NomeArq;
                else if (!item.XML.isEmpty() && temNome(item.schema))
                    Falhas << QStringLiteral("NSU %1: chave ou identificador inválido para nome de arquivo")
                                  .arg(item.NSU);
            } catch (const std::exception& e) {
                // One bad item never costs the rest of the batch: it is kept empty and named.
                item.XML.clear();
                item.NomeArq.clear();
                Falhas << QStringLiteral("NSU %1: %2").arg(item.NSU, MensagemDe(e));
            }
            // Reached by failed items too: a document that cannot be read counts as handled,
            // otherwise the next query would start at it again and never get past it.
            ultimoTratado = item.NSU;
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Recognises the document by its root element, checks it against the announced schema, and copies
// its fields into the part of the item that fits: resDFe, resEvento or procEvento. It reports a
// refusal by throwing, which Ler turns into a failed item. A root of no known kind matches no
// branch and leaves the item without XML.
void TRetDistDFeInt::lerDocumento(TdocZipCollectionItem& item, const QByteArray& xml) {
    TMcXmlDocument doc;
    doc.LoadFromXml(xml, TTipoXmlExterno::DocumentoFiscal);
    const TMcXmlNode* raiz = doc.Root();
    if (!raiz)
        throw EMcDFeException(QStringLiteral("documento vazio"));
    XML = QString::fromUtf8(xml);
    const QString nome = raiz->GetName();
    // The key's element is named after the family: "chNFe", "chCTe" or "chMDFe".
    const QString ch = QStringLiteral("ch") + tpDFe;
    // The stored text is written out again from the parsed root under a fixed UTF-8 declaration,
    // so it does not depend on the declaration the document arrived with.
    const auto xmlDoItem = [&]() {
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + raiz->OuterXml();
    };
    const bool resumo = nome == QStringLiteral("res") + tpDFe;
    const bool resumoEvento = nome == u"resEvento";
    // For "CTe" these are "cteProc", "cteOSProc", "cteSimpProc" and "GTVeProc"; the last does not
    // follow the family's prefix and is matched whole.
    const bool processado = nome == tpDFe.toLower() + QStringLiteral("Proc") ||
                            nome == tpDFe.toLower() + QStringLiteral("OSProc") ||
                            nome == tpDFe.toLower() + QStringLiteral("SimpProc") || nome == u"GTVeProc";
    const bool eventoProcessado = nome == QStringLiteral("procEvento") + tpDFe;
    // Every document the batch hands out is read only as its layout writes it: a summary, an event or a
    // document with its protocol that fails its schema is a failed item with the reason, never stored,
    // listed nor exported as what it claims to be.
    if (resumo || resumoEvento || processado || eventoProcessado) {
        // The item is named, filed and classed by the schema its docZip announces: the document must be
        // of that schema (a document with its protocol is of proc + its document's name).
        const TMcXmlNode* primeiro = primeiroElemento(raiz);
        // A summary's or event's root name is itself the schema name, as in "resNFe". A wrapper's
        // is not, so it is built from the first child: "nfeProc" holding "NFe" gives "procNFe",
        // and "cteOSProc" holding "CTeOS" gives "procCTeOS".
        const QString esquema =
            processado ? QStringLiteral("proc") + (primeiro ? primeiro->GetLocalName() : QString()) : nome;
        if (item.schema != StrToSchemaDFe(esquema))
            throw EMcDFeException(
                QStringLiteral("o documento %1 não é do esquema que o docZip anuncia").arg(nome));
        // Without an owner there is no schema folder to validate against, so only the comparison
        // of schema names above applies.
        if (m_owner) {
            // Checked on the tree the item is read from.
            const QString motivo = eventoProcessado ? EventoForaDoLeiaute(*m_owner, doc)
                                                    : ProcessadoForaDoLeiaute(*m_owner, doc);
            if (!motivo.isEmpty())
                throw EMcDFeException(QStringLiteral("documento fora do leiaute: ") + motivo);
        }
    }
    bool ok = false;
    if (resumo) {
        TresDFe& r = item.resDFe;
        r.chDFe = Texto(raiz, ch);
        r.CNPJCPF = cnpjCpf(raiz);
        r.xNome = Texto(raiz, "xNome");
        r.IE = Texto(raiz, "IE");
        r.dhEmi = DataHora(Texto(raiz, "dhEmi"));
        r.tpNF = StrToTpNF(ok, Texto(raiz, "tpNF"));
        r.vNF = LerMoedaCampo(Texto(raiz, "vNF"));
        r.digVal = Texto(raiz, "digVal");
        r.dhRecbto = DataHora(Texto(raiz, "dhRecbto"));
        r.nProt = Texto(raiz, "nProt");
        r.cSitDFe = StrToCSitNFe(ok, Texto(raiz, "cSitNFe"));
        item.XML = xmlDoItem();
    } else if (resumoEvento) {
        TresEvento& r = item.resEvento;
        r.chDFe = Texto(raiz, ch);
        r.CNPJCPF = cnpjCpf(raiz);
        r.cOrgao = Texto(raiz, "cOrgao").toInt();
        r.dhEvento = DataHora(Texto(raiz, "dhEvento"));
        r.tpEvento = StrToTpEventoDFe(ok, Texto(raiz, "tpEvento"), tpDFe);
        r.nSeqEvento = Texto(raiz, "nSeqEvento").toInt();
        r.xEvento = Texto(raiz, "xEvento");
        r.dhRecbto = DataHora(Texto(raiz, "dhRecbto"));
        r.nProt = Texto(raiz, "nProt");
        item.XML = xmlDoItem();
    } else if (processado) {
        item.XML = xmlDoItem();
        const TMcXmlNode* documento = Filho(raiz, tpDFe);
        // The CT-e family's other documents travel in their own wrappers, all signed on infCte.
        for (const char* outro : {"CTeOS", "GTVe", "CTeSimp"})
            if (!documento && tpDFe == u"CTe")
                documento = Filho(raiz, outro);
        // The CT-e element is spelled "infCte", with a small "te", so it cannot be built from the
        // prefix and tpDFe as "infNFe" and "infMDFe" are.
        const TMcXmlNode* inf =
            Filho(documento, tpDFe == u"CTe" ? QStringLiteral("infCte") : QStringLiteral("inf") + tpDFe);
        TresDFe& r = item.resDFe;
        // The key comes from the Id of the document's own element and not from the protocol, which
        // lets ConferirDocumento compare the two as independent sources.
        r.chDFe = util::ChaveDoId(Atributo(inf, "Id"));
        const TMcXmlNode* ide = Filho(inf, "ide");
        r.dhEmi = DataHora(Texto(ide, "dhEmi"));
        // Layouts that give only an issue date use dEmi; it is tried when dhEmi yields no date.
        if (r.dhEmi == 0)
            r.dhEmi = DataHora(Texto(ide, "dEmi"));
        r.tpNF = StrToTpNF(ok, Texto(ide, "tpNF"));
        const TMcXmlNode* emitente = Filho(inf, "emit");
        r.CNPJCPF = cnpjCpf(emitente);
        r.xNome = Texto(emitente, "xNome");
        r.IE = Texto(emitente, "IE");
        // An NF-e has its total in total/ICMSTot/vNF. When that is empty, the value of the
        // transport service in vPrest/vTPrest is taken, as a CT-e has it.
        const QString vNF = Texto(Filho(Filho(inf, "total"), "ICMSTot"), "vNF");
        r.vNF = LerMoedaCampo(vNF.isEmpty() ? Texto(Filho(inf, "vPrest"), "vTPrest") : vNF);
        const TMcXmlNode* prot = Filho(Filho(raiz, QStringLiteral("prot") + tpDFe), "infProt");
        r.digVal = Texto(prot, "digVal");
        r.dhRecbto = DataHora(Texto(prot, "dhRecbto"));
        r.nProt = Texto(prot, "nProt");
        // Translates the protocol's status code into the same situation a summary states directly.
        // A code outside these four leaves the value TresDFe starts with, snAutorizado.
        switch (Texto(prot, "cStat").toInt()) {
        case 100:
            r.cSitDFe = TSituacaoDFe::snAutorizado;
            break;
        case 101:
            r.cSitDFe = TSituacaoDFe::snCancelado;
            break;
        case 110:
            r.cSitDFe = TSituacaoDFe::snDenegado;
            break;
        case 132:
            r.cSitDFe = TSituacaoDFe::snEncerrado;
            break;
        default:
            break;
        }
        // Kept only as its issuer signed it, with the protocol of its own key.
        if (ConferirDocumento) {
            // For a CT-e OS this gives "cteOSProc/CTeOS/infCte". It is built from the elements
            // actually found, so it follows whichever wrapper was chosen above; an element not
            // found leaves its segment empty.
            const QString caminho = raiz->GetLocalName() + u'/' +
                                    (documento ? documento->GetLocalName() : QString()) + u'/' +
                                    (inf ? inf->GetLocalName() : QString());
            // Has to run after resDFe is filled, since a check such as
            // ConferirDocumentoDistribuido reads the item's key from there. A refusal throws after
            // XML was set, and Ler clears it again.
            const QString motivo = ConferirDocumento(item, doc.Handle(), caminho, Texto(prot, ch));
            if (!motivo.isEmpty())
                throw EMcDFeException(motivo);
        }
    } else if (eventoProcessado) {
        // The event element is plain "evento" in one family and carries the family name in the
        // others, as in "eventoCTe". With neither, the item is left without XML and so is neither
        // named nor stored.
        const TMcXmlNode* evento = Filho(raiz, "evento");
        if (!evento)
            evento = Filho(raiz, QStringLiteral("evento") + tpDFe);
        if (!evento)
            return;
        item.XML = xmlDoItem();
        TprocEvento& p = item.procEvento;
        const TMcXmlNode* inf = Filho(evento, "infEvento");
        p.Id = Atributo(inf, "Id");
        p.tpAmb = ambiente(Texto(inf, "tpAmb"));
        p.CNPJCPF = cnpjCpf(inf);
        p.chDFe = Texto(inf, ch);
        p.dhEvento = DataHora(Texto(inf, "dhEvento"));
        p.tpEvento = StrToTpEventoDFe(ok, Texto(inf, "tpEvento"), tpDFe);
        p.nSeqEvento = Texto(inf, "nSeqEvento").toInt();
        p.verEvento = Texto(inf, "verEvento");
        const TMcXmlNode* det = Filho(inf, "detEvento");
        p.detEvento.versao = Atributo(det, "versao");
        // CT-e and MDF-e events wrap their fields in one element named after the event (evCancCTe,
        // evCCeCTe, evEncMDFe ...); NF-e events put them straight in detEvento.
        const TMcXmlNode* campos = Filho(det, "descEvento") ? det : primeiroElemento(det);
        p.detEvento.descEvento = Texto(campos, "descEvento");
        p.detEvento.nProt = Texto(campos, "nProt");
        p.detEvento.xJust = Texto(campos, "xJust");
        p.detEvento.xCorrecao = Texto(campos, "xCorrecao");
        p.detEvento.tpAutor = Texto(campos, "tpAutor").toInt();
        p.detEvento.verAplic = Texto(campos, "verAplic");
        const TMcXmlNode* cte = Filho(campos, "CTe");
        TDetEventoCTe& c = p.detEvento.CTe;
        c = TDetEventoCTe{};
        c.chCTe = Texto(cte, "chCTe");
        c.modal = StrToModal(ok, Texto(cte, "modal"));
        c.dhEmi = DataHora(Texto(cte, "dhEmi"));
        c.nProt = Texto(cte, "nProt");
        c.dhRecbto = DataHora(Texto(cte, "dhRecbto"));
        const TMcXmlNode* emitente = Filho(campos, "emit");
        p.detEvento.Emit.CNPJ = Texto(emitente, "CNPJ");
        p.detEvento.Emit.IE = Texto(emitente, "IE");
        p.detEvento.Emit.xNome = Texto(emitente, "xNome");
        p.detEvento.itensAverbados.clear();
        // `campos` is null when detEvento is missing or has no child element, and it is
        // dereferenced directly here.
        if (campos) {
            for (const TMcXmlNode* no :
                 campos->Children().FindAllByLocalName(QStringLiteral("itensAverbados"))) {
                TitensAverbadosCollectionItem& a = p.detEvento.itensAverbados.emplace_back();
                a.dhEmbarque = DataHora(Texto(no, "dhEmbarque"));
                a.dhAverbacao = DataHora(Texto(no, "dhAverbacao"));
                a.nDue = Texto(no, "nDue");
                a.nItem = Texto(no, "nItem").toInt();
                a.nItemDue = Texto(no, "nItemDue").toInt();
                a.qItem = Texto(no, "qItem").toDouble();
                a.motAlteracao = Texto(no, "motAlteracao").toInt();
            }
        }
        // The authority's answer is named "retEvento" or, with the family name, "retEventoCTe" or
        // "retEventoMDFe". Both are looked up and the missing one is skipped.
        for (const TMcXmlNode* ret : {Filho(Filho(raiz, "retEvento"), "infEvento"),
                                      Filho(Filho(raiz, QStringLiteral("retEvento") + tpDFe), "infEvento")}) {
            if (!ret)
                continue;
            TprocEvento_RetInfEvento& r = p.RetInfEvento;
            r.Id = Atributo(ret, "Id");
            r.tpAmb = ambiente(Texto(ret, "tpAmb"));
            r.verAplic = Texto(ret, "verAplic");
            r.cOrgao = Texto(ret, "cOrgao").toInt();
            r.cStat = Texto(ret, "cStat").toInt();
            r.xMotivo = Texto(ret, "xMotivo");
            r.chDFe = Texto(ret, ch);
            r.tpEvento = StrToTpEventoDFe(ok, Texto(ret, "tpEvento"), tpDFe);
            r.xEvento = Texto(ret, "xEvento");
            r.nSeqEvento = Texto(ret, "nSeqEvento").toInt();
            r.CNPJDest = Texto(ret, "CNPJDest");
            r.dhRegEvento = DataHora(Texto(ret, "dhRegEvento"));
            r.nProt = Texto(ret, "nProt");
        }
        // Only as its author's, the party its type allows, signed by that author's certificate.
        if (ConferirEvento) {
            const QString motivo = ConferirEvento(item, doc.Handle());
            if (!motivo.isEmpty())
                throw EMcDFeException(QStringLiteral("evento recusado: ") + motivo);
        }
    }
}

QString TRetDistDFeInt::NomeArquivo(const TdocZipCollectionItem& item) const {
    // Failed items have no XML, so they get no name even if a valid key was read before the
    // failure.
    if (item.XML.isEmpty())
        return {};
    // Names built on a 44-character key: the key followed by a suffix telling the kind of
    // document. An invalid key gives an empty name, never the bare suffix.
    const auto porChave = [&](const char* fim) {
        const QString c = nomeExato(item.resDFe.chDFe, 44);
        return c.isEmpty() ? QString() : c + QString::fromLatin1(fim);
    };
    const auto porId = [&](const char* fim) {
        // 52 digits with a two-digit sequence (NF-e, MDF-e), 53 with a three-digit one (CT-e, MDF-e).
        QString c = nomeExato(item.procEvento.Id, 52, 6);
        if (c.isEmpty())
            c = nomeExato(item.procEvento.Id, 53, 6);
        return c.isEmpty() ? QString() : c + QString::fromLatin1(fim);
    };
    switch (item.schema) {
    case TSchemaDFe::schresNFe:
        return porChave("-resNFe.xml");
    case TSchemaDFe::schresEvento: {
        const QString chave = nomeExato(item.resEvento.chDFe, 44);
        // Length 6 with the key starting at 6 puts every character before the key, so only digits
        // are accepted in the event code.
        const QString codigo = nomeExato(codigoEvento(item.resEvento.tpEvento), 6, 6);
        // The name reserves two digits for the sequence: 1 becomes "01", and 100 would make the
        // name longer than the pattern, so it gives no name. The result for event 110111 is
        // "110111", the key, "01" and the suffix.
        if (chave.isEmpty() || codigo.isEmpty() || item.resEvento.nSeqEvento < 0 ||
            item.resEvento.nSeqEvento > 99)
            return {};
        return codigo + chave + QString::number(item.resEvento.nSeqEvento).rightJustified(2, u'0') +
               QStringLiteral("-resEventoNFe.xml");
    }
    case TSchemaDFe::schprocNFe:
        return porChave("-nfe.xml");
    case TSchemaDFe::schprocEventoNFe:
        return porId("-procEventoNFe.xml");
    case TSchemaDFe::schprocCTe:
    case TSchemaDFe::schprocCTeOS:
    case TSchemaDFe::schprocGTVe:
    case TSchemaDFe::schprocCTeSimp:
        return porChave("-cte.xml");
    case TSchemaDFe::schprocEventoCTe:
        return porId("-procEventoCTe.xml");
    case TSchemaDFe::schprocMDFe:
        return porChave("-mdfe.xml");
    case TSchemaDFe::schprocEventoMDFe:
        return porId("-procEventoMDFe.xml");
    default:
        return {};
    }
}

// Events are filed by their type, author and event date; documents and summaries by the issuer and
// issue date. The switch follows the announced schema, which lerDocumento has already matched with
// the part of the item that was filled.
QString TRetDistDFeInt::PastaArquivo(const TdocZipCollectionItem& item) const {
    if (!m_owner)
        return {};
    TArquivosConf& a = m_owner->Configuracoes().Arquivos();
    // Leaves letters and digits only, so a CNPJ or IE read from the document cannot bring a path
    // separator or dots into a folder name.
    const auto seguro = [](const QString& t) { return OnlyAlphaNum(t); };
    switch (item.schema) {
    case TSchemaDFe::schresEvento:
        return a.PastaDownloadEvento(TpEventoToNome(item.resEvento.tpEvento), {},
                                     seguro(item.resEvento.CNPJCPF), {}, item.resEvento.dhEvento);
    case TSchemaDFe::schprocEventoNFe:
    case TSchemaDFe::schprocEventoCTe:
    case TSchemaDFe::schprocEventoMDFe:
        return a.PastaDownloadEvento(TpEventoToNome(item.procEvento.tpEvento), {},
                                     seguro(item.procEvento.CNPJCPF), {}, item.procEvento.dhEvento);
    // NomeArquivo gives these summaries no file name, so they get no folder either.
    case TSchemaDFe::schresCTe:
    case TSchemaDFe::schresMDFe:
        return {};
    default:
        return a.PastaDownload(item.resDFe.xNome, seguro(item.resDFe.CNPJCPF), seguro(item.resDFe.IE),
                               item.resDFe.dhEmi);
    }
}

// ------------------------------------------------------------------------------------------- storing

void GuardarDocumentosDistribuidos(TMcDFe& owner, TRetDistDFeInt& ret,
                                   const std::function<QString(const TdocZipCollectionItem&)>& pasta,
                                   const std::function<bool(const TdocZipCollectionItem&)>& salvar,
                                   const std::function<void(const TdocZipCollectionItem&)>& listar) {
    TArquivosConf& a = owner.Configuracoes().Arquivos();
    const QString base =
        a.DownloadDFe().PathDownload.isEmpty() ? a.PathSalvar() : a.DownloadDFe().PathDownload;
    // Made absolute and cleaned once, in the same way as each target below, because the two are
    // compared as plain text.
    const QString raiz = QDir::cleanPath(QFileInfo(base).absoluteFilePath());
    for (TdocZipCollectionItem& item : ret.docZip) {
        if (item.XML.isEmpty())
            continue;
        // The item keeps its XML for the caller to decide on, but loses its name and is neither
        // listed nor saved.
        if (!item.NaoConfirmado.isEmpty()) {
            item.NomeArq.clear();
            continue;
        }
        // Asked for again because the NomeArq set while reading already has a folder in front;
        // here the folder comes from `pasta`.
        const QString nome = ret.NomeArquivo(item);
        if (nome.isEmpty())
            continue;
        const QString destino = pasta(item);
        if (destino.isEmpty()) {
            item.NomeArq.clear();
            continue;
        }
        // The folder levels are built from filtered data; this guards against a setting gone wrong.
        const QString alvo = QDir::cleanPath(QFileInfo(destino + u'/' + nome).absoluteFilePath());
        if (!alvo.startsWith(raiz + u'/')) {
            item.NomeArq.clear();
            ret.Falhas << QStringLiteral("NSU %1: pasta fora da pasta de download").arg(item.NSU);
            continue;
        }
        item.NomeArq = destino + u'/' + nome;
        // Asked once and remembered, after NomeArq is final, so the callback sees the path the
        // item would be saved under.
        const bool gravar = salvar(item);
        // Never over another document: the file keeps what it holds and this item is a failure.
        if (gravar) {
            // Checked here as well as in GravarRecebido so that a conflicting item is turned into
            // a failure before `listar` hears of it.
            if (const QString motivo = ConferirArquivoRecebido(alvo, item.XML.toUtf8()); !motivo.isEmpty()) {
                item.XML.clear();
                item.NomeArq.clear();
                ret.Falhas << QStringLiteral("NSU %1: %2").arg(item.NSU, motivo);
                continue;
            }
        }
        // Listed before the write and whether or not it is to be saved, so a listed item is not
        // proof that its file exists.
        listar(item);
        QString motivo;
        if (gravar && !GravarRecebido(owner, destino, nome, item.XML.toUtf8(), motivo))
            ret.Falhas << QStringLiteral("NSU %1: %2").arg(item.NSU, motivo);
    }
}

// ------------------------------------------------------------------------------------- received files

namespace {

// The element under `no` whose Id is `id`, in document order; null when none.
const TMcXmlNode* elementoComId(const TMcXmlNode* no, const QString& id) {
    for (const auto& filho : no->Children()) {
        if (!filho->Handle() || filho->Handle()->type != XML_ELEMENT_NODE)
            continue;
        if (Atributo(filho.get(), "Id") == id)
            return filho.get();
        if (const TMcXmlNode* achado = elementoComId(filho.get(), id))
            return achado;
    }
    return nullptr;
}

// What a text's first signature (the document's own, before any the authority added) signed: its value
// and the signed element as parsed; empty when it has none or cannot be read. `raiz` gets the root's name.
QString documentoAssinado(const QByteArray& xml, QString& raiz) {
    try {
        TMcXmlDocument doc;
        doc.LoadFromXml(xml, TTipoXmlExterno::DocumentoFiscal);
        if (!doc.Root())
            return {};
        // Taken before the signature is read, so an unsigned document still reports its kind
        // although the result is empty.
        raiz = doc.Root()->GetLocalName();
        TSignature assinatura;
        assinatura.LerDaAssinatura(doc.Root()->Handle());
        // Reducing the value to letters and digits makes a signature broken over several lines
        // equal to the same one on a single line. It also means the "|" below cannot occur inside
        // the value.
        const QString valor = OnlyAlphaNum(assinatura.SignatureValue);
        const TMcXmlNode* assinado =
            valor.isEmpty() ? nullptr : elementoComId(doc.Root(), assinatura.URI.mid(1));
        return assinado ? valor + u'|' + assinado->OuterXml() : QString();
    } catch (const std::exception&) {
        // No element can be named "?", so a stored file that cannot be parsed does not match the
        // root of a readable summary and is kept as another document.
        raiz = QStringLiteral("?");
        return {};
    }
}

} // namespace

// There are three outcomes: a returned text refuses the item, an empty one with NaoConfirmado set
// keeps it unconfirmed, and an empty one alone accepts it. The protocol's key is compared first,
// so a document with a foreign protocol is refused whatever its signature says.
QString ConferirDocumentoDistribuido(TdocZipCollectionItem& item, _xmlDoc* doc,
                                     const TLeiauteRecebido& leiaute, const QString& chaveProtocolo,
                                     const QString& arquivoCA) {
    const QString chave = item.resDFe.chDFe;
    const QString naoEDaChave = QStringLiteral("O protocolo ou o documento não é da chave %1").arg(chave);
    if (!util::MesmaChave(chaveProtocolo, chave))
        return naoEDaChave;
    TAssinadoRecebido assinado;
    QString erro;
    if (!ConferirRecebido(doc, leiaute, arquivoCA, assinado, erro)) {
        // NaoConfirmado must never be left empty here, since GuardarDocumentosDistribuidos tests
        // it to withhold the file; a generic text stands in when no reason came back.
        item.NaoConfirmado = erro.isEmpty() ? QStringLiteral("Assinatura digital inválida") : erro;
        return {};
    }
    // What the signature covers names this key (the reader took it from the same element).
    if (!util::MesmaChave(assinado.chave, chave))
        return naoEDaChave;
    return {};
}

QString ConferirArquivoRecebido(const QString& caminho, const QByteArray& xml) {
    // Only a file holds a document; anything else in the way fails the save itself, as it did.
    if (!QFileInfo(caminho).isFile())
        return {};
    QFile f(caminho);
    // An existing file whose content cannot be read cannot be compared, so it is treated as a
    // conflict and left alone.
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("o arquivo \"%1\" já existe e não pôde ser lido; o documento baixado não foi "
                              "gravado")
            .arg(caminho);
    const QByteArray guardado = f.readAll();
    QString raizGuardado, raizNovo;
    const QString deGuardado = documentoAssinado(guardado, raizGuardado);
    const QString doNovo = documentoAssinado(xml, raizNovo);
    // The same document: the same signed element under the same signature, or (an unsigned summary) the same
    // kind under the same name. A copy whose content was changed under its signature is another one.
    const bool mesmo = deGuardado.isEmpty() && doNovo.isEmpty()
                           ? !raizNovo.isEmpty() && raizGuardado == raizNovo
                           : deGuardado == doNovo;
    if (mesmo)
        return {};
    return QStringLiteral(
               "o arquivo \"%1\" já guarda outro documento com esse nome; foi mantido como estava e o "
               "documento baixado não foi gravado")
        .arg(caminho);
}

bool GravarRecebido(TMcDFe& owner, const QString& pasta, const QString& nome, const QByteArray& xml,
                    QString& motivo, bool manterConteudo) {
    const QString caminho = QDir::cleanPath(QFileInfo(pasta + u'/' + nome).absoluteFilePath());
    motivo = ConferirArquivoRecebido(caminho, xml);
    if (!motivo.isEmpty())
        return false;
    // Already there: the first copy stays byte for byte.
    if (QFileInfo(caminho).isFile())
        return true;
    return owner.SalvarArquivoXml(nome, xml, pasta, manterConteudo);
}

bool GravarRecebido(TMcDFe& owner, const QString& pasta, const QString& nome, const QByteArray& xml,
                    bool manterConteudo) {
    // Runs the other overload and sends its reason to the log, so the caller learns only that the
    // document was not saved.
    QString motivo;
    if (GravarRecebido(owner, pasta, nome, xml, motivo, manterConteudo))
        return true;
    bool tratado = false;
    owner.ChamarOnGerarLog(QStringLiteral("ERRO: ") + motivo, tratado);
    return false;
}
