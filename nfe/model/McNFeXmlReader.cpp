/*
 * Turns the XML of an NF-e or NFC-e into a TNFe object. LerXml checks its inputs, loads the
 * document, empties the target and hands the tree to a TLeituraNFe, which walks it group by group
 * and writes into the note by reference; the signature is read last. Small helpers find child
 * elements and convert their text, accepting a missing element, so most fields need no presence
 * test. The layout version and the note's direction must be read before the groups that depend on
 * them. Malformed dates and unknown strict codes end the reading with an exception.
 */
#include "nfe/model/McNFeXmlReader.h"

#include "dfe/xml/McXmlCampos.h"
#include "dfe/xml/McXmlLeitura.h"
#include "platform/dfeutil/McException.h"
#include "platform/dfeutil/McStrUtil.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

namespace nfe {

namespace {

// The reader walks the libxml2 tree itself: a wrapper per node would cost more than the reading (a
// 990-item note has some 200 000 nodes). The values go through the shared field readers.
using N = const xmlNode*;

// ---- finding elements: libxml2 keeps the local name, so a namespace prefix never hides one ----

bool elemento(N no, const char* nome) {
    // Neither argument may be null. The node type is tested before the name is touched, because
    // libxml2 leaves the name of some non-element nodes, such as CDATA sections, null. Comparing
    // the first character spares a strcmp call for most mismatches.
    const char* n = reinterpret_cast<const char*>(no->name);
    return no->type == XML_ELEMENT_NODE && n[0] == nome[0] && std::strcmp(n, nome) == 0;
}

N filho(N no, const char* nome) {
    // A null parent gives a null child, so lookups can be nested: filho(filho(a, "x"), "y") needs
    // no test in between. The value helpers below rely on this too.
    if (!no)
        return nullptr;
    // Looks at direct children only and stops at the first match; repeated elements have to go
    // through filhos.
    for (N f = no->children; f; f = f->next)
        if (elemento(f, nome))
            return f;
    return nullptr;
}

std::vector<N> filhos(N no, const char* nome) {
    // Holds pointers into the tree, not copies, so they are good only while the document stays
    // loaded. The order is that of the document, which the item numbering in lerDet depends on.
    std::vector<N> r;
    if (!no)
        return r;
    for (N f = no->children; f; f = f->next)
        if (elemento(f, nome))
            r.push_back(f);
    return r;
}

bool temAtributo(N no, const char* nome) {
    // Tells a missing attribute from an empty one, which atributo cannot: it returns an empty text
    // for both.
    return no && xmlHasProp(const_cast<xmlNode*>(no), reinterpret_cast<const xmlChar*>(nome)) != nullptr;
}

QString atributo(N no, const char* nome) {
    if (!no)
        return {};
    // libxml2 returns a newly allocated copy, or null when there is no such attribute. The text
    // must be converted before xmlFree releases the copy; freeing null does nothing.
    xmlChar* v = xmlGetNoNsProp(const_cast<xmlNode*>(no), reinterpret_cast<const xmlChar*>(nome));
    const QString r = v ? TrimMc(QString::fromUtf8(reinterpret_cast<const char*>(v))) : QString();
    xmlFree(v);
    return r;
}

// The element's text, trimmed; an absent element is the empty text.
QString conteudo(N no) {
    if (!no)
        return {};
    N c = no->children;
    if (!c)
        return {};
    // The usual case, a single text or CDATA child, is read straight from the node without an
    // allocation.
    if (!c->next && (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE))
        return TrimMc(QString::fromUtf8(reinterpret_cast<const char*>(c->content)));
    // Several children, such as text next to a CDATA section or an entity reference, are joined by
    // libxml2 into an allocated string that has to be freed here.
    xmlChar* t = xmlNodeGetContent(const_cast<xmlNode*>(no));
    const QString r = TrimMc(QString::fromUtf8(reinterpret_cast<const char*>(t)));
    xmlFree(t);
    return r;
}

// ---- typed values of one child element; an absent element reads as empty, 0 or no date ----

QString texto(N no, const char* nome) {
    return conteudo(filho(no, nome));
}

// A key element's text as written, blanks included: the key is compared as the document carries it.
QString chave(N no, const char* nome) {
    N f = filho(no, nome);
    if (!f)
        return {};
    // xmlNodeGetContent joins the pieces as conteudo does, but the result is not trimmed: a key
    // written with a trailing blank keeps it and so differs from the same key without one.
    xmlChar* t = xmlNodeGetContent(const_cast<xmlNode*>(f));
    const QString r = QString::fromUtf8(reinterpret_cast<const char*>(t));
    xmlFree(t);
    return r;
}

// The numbers are read from the parser's UTF-8 text itself: a note of 990 items has some 100 000 of
// them, and a QString each would cost more than the reading. The rules are those of the shared field
// readers (LerInteiroCampo, LerDecimalCampo), which take whatever these do not recognise.
std::string_view bruto(N el, std::string& reserva) {
    // The returned view owns nothing. It points either into the XML tree or into reserva, so the
    // caller must keep its reserva alive and unchanged for as long as it uses the view.
    if (!el || !el->children)
        return {};
    N c = el->children;
    std::string_view v;
    if (!c->next && (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) && c->content) {
        v = reinterpret_cast<const char*>(c->content);
    } else {
        // Text in several pieces has no single buffer to point at, so the joined text is parked in
        // the caller's string.
        reserva = conteudo(el).toStdString();
        v = reserva;
    }
    // Blanks and control characters are cut from both ends by moving the view's limits; the tree
    // itself is not modified. The cast to unsigned char keeps bytes of accented letters, negative
    // where char is signed, from passing as blanks.
    while (!v.empty() && static_cast<unsigned char>(v.front()) <= 0x20)
        v.remove_prefix(1);
    while (!v.empty() && static_cast<unsigned char>(v.back()) <= 0x20)
        v.remove_suffix(1);
    return v;
}

QString deBytes(std::string_view v) {
    return QString::fromUtf8(v.data(), static_cast<qsizetype>(v.size()));
}

// The digits of the text (anything else dropped); 0 when they do not fit.
int inteiro(N no, const char* nome) {
    std::string reserva;
    // Wider than the result on purpose. The limit is checked after each digit, so v can pass the
    // 32-bit maximum by one digit at most and never overflows 64 bits.
    int64_t v = 0;
    // The assignment inside the condition runs for digits only. "12.345-6" gives 123456, a leading
    // minus is dropped, and "2147483648", one above the limit, gives 0 rather than a wrapped
    // number.
    for (char ch : bruto(filho(no, nome), reserva))
        if (ch >= '0' && ch <= '9' && (v = v * 10 + (ch - '0')) > std::numeric_limits<int32_t>::max())
            return 0;
    return static_cast<int>(v);
}

// '.' or ',' separate the decimals; when several stand, only the last counts.
double decimal(N no, const char* nome) {
    std::string reserva;
    const std::string_view t = bruto(filho(no, nome), reserva);
    if (t.empty())
        return 0;
    // npos when there is no separator; no index equals that, so the text is then copied as a whole
    // number.
    const size_t ultimo = t.find_last_of(".,");
    char normal[64];
    size_t n = 0;
    // Rewrites the text into the form from_chars expects. In "1.234,56" the last separator is the
    // comma at index 5: the dot is dropped, the comma becomes a point, and 1234.56 results. A lone
    // separator counts as decimal, so "1,234" is 1.234.
    for (size_t i = 0; i < t.size(); ++i) {
        const char ch = t[i];
        if (ch == '.' || ch == ',') {
            if (i == ultimo)
                normal[n++] = '.';
        } else if ((ch >= '0' && ch <= '9') || (i == 0 && ch == '-')) {
            normal[n++] = ch;
        } else {
            // Anything else, a leading plus or an exponent for instance, goes to the shared reader
            // with the untouched text, so such values follow the same rules as elsewhere.
            return LerDecimalCampo(deBytes(t));
        }
        // Checked after each character, before the next one could be written past the end of the
        // buffer. A text that fills all 64 places is left to the shared reader.
        if (n == sizeof(normal))
            return LerDecimalCampo(deBytes(t));
    }
    double v = 0;
    const auto r = std::from_chars(normal, normal + n, v);
    // The whole buffer must have been consumed. A lone "-" or "." fails here and goes to the
    // shared reader. from_chars ignores the locale, so the point written above is understood
    // everywhere.
    return r.ec == std::errc() && r.ptr == normal + n ? v : LerDecimalCampo(deBytes(t));
}

// The text of CNPJ, or of CPF when that one is absent or empty.
QString cnpjCpf(N no) {
    const QString cnpj = texto(no, "CNPJ");
    return cnpj.isEmpty() ? texto(no, "CPF") : cnpj;
}

// Money exactly as written, with the separators of decimal(), and no detour through a double, so a
// 13-digit amount keeps its cents.
Currency moeda(N no, const char* nome) {
    std::string reserva;
    const std::string_view t = bruto(filho(no, nome), reserva);
    // An absent or empty element yields an empty text: the loop does not run and the result is 0
    // with no decimals.
    const size_t ultimo = t.find_last_of(".,");
    int64_t v = 0;
    int digitos = 0;
    int casas = 0;
    bool negativo = false;
    for (size_t i = 0; i < t.size(); ++i) {
        const char ch = t[i];
        // A sign counts only in the first position and is kept apart, so that v collects the bare
        // digits.
        if (i == 0 && (ch == '-' || ch == '+')) {
            negativo = ch == '-';
        } else if (ch >= '0' && ch <= '9' && ++digitos <= 18) {
            v = v * 10 + (ch - '0');
            // Counts the digits after the last separator. "1.234,56" ends with v = 123456 and
            // casas = 2, which fromScaled turns into 1234.56; earlier separators are skipped
            // without effect.
            if (ultimo != std::string_view::npos && i > ultimo)
                ++casas;
        } else if (ch != '.' && ch != ',') {
            return Currency::fromDouble(static_cast<long double>(LerDecimalCampo(deBytes(t))));
        }
    }
    return Currency::fromScaled(negativo ? -v : v, casas);
}

// Dates and date-times as written: the UTC offset and fractions of a second are dropped, the wall
// clock stays; a zero year is no date; a date that cannot be raises.
TDateTime dataDeTexto(const QString& t, const char* nome) {
    // Covers both an absent element, whose text is empty, and placeholders such as "0000-00-00",
    // before the date reader could reject them.
    if (t.isEmpty() || t.startsWith(QLatin1String("0000")))
        return 0;
    const TLeituraData d = LerDataCampo(t, TFormaCampo::DataHora);
    // The error names the tag, since the date reader knows nothing of the element the text came
    // from. Raising here ends the reading of the whole note.
    if (d.resultado == ResultadoData::Invalida)
        throw EConvertError(
            QStringLiteral("Tag <%1> com conteúdo inválido. %2").arg(QLatin1String(nome), d.erro));
    return d.resultado == ResultadoData::Ok ? d.valor : 0;
}

TDateTime data(N no, const char* nome) {
    return dataDeTexto(texto(no, nome), nome);
}

// A date-time and the UTC offset it was written with (empty when none).
TDateTime dataComOffset(N no, const char* nome, QString& offset) {
    // Fetches the text once and takes both parts from it. The offset is overwritten even when the
    // element is absent, so no value of an earlier reading stays behind.
    const QString t = texto(no, nome);
    offset = OffsetUTCDoTexto(t);
    return dataDeTexto(t, nome);
}

TDateTime hora(N no, const char* nome) {
    const QString t = texto(no, nome);
    // Unlike dataDeTexto, there is no shortcut for an empty text: LerDataHoraFixa classifies it,
    // and a result that is neither Ok nor Invalida gives 0.
    const TLeituraData d = LerDataHoraFixa(t, TFormaCampo::Hora, true);
    if (d.resultado == ResultadoData::Invalida)
        throw EConvertError(
            QStringLiteral("Tag <%1> com conteúdo inválido. %2").arg(QLatin1String(nome), d.erro));
    return d.resultado == ResultadoData::Ok ? d.valor : 0;
}

// Lenient codes (StrTo...): an unknown code gives the type's first value.
template <class E> E codigo(N no, const char* nome, E (*conversor)(bool&, const QString&)) {
    // The flag is required by the converters' signature and ignored here. An absent element
    // reaches the converter as an empty text, and the enumeration type is deduced from the
    // converter passed in.
    bool ok = false;
    return conversor(ok, texto(no, nome));
}

// Strict codes (StringTo...): an unknown code raises EMcException.
template <class E> E codigoEstrito(N no, const char* nome, E (*conversor)(const QString&)) {
    // An absent element arrives here as an empty text too, so a converter used for an optional
    // element has to accept that text.
    return conversor(texto(no, nome));
}

// "YYYY-MM" of the reform's assessment month: its first day.
TDateTime competencia(N no, const char* nome) {
    const QString t = texto(no, nome);
    // The empty text is tested first because appending the day to it would give "-01", which is no
    // longer empty and would be parsed. "2026-03" becomes "2026-03-01".
    return t.isEmpty() ? 0 : dataDeTexto(t + QStringLiteral("-01"), nome);
}

// ---- the reading of one document ----

class TLeituraNFe {
  public:
    explicit TLeituraNFe(TNFe& nfe) : m_nfe(nfe) {}

    void Ler(N documento);
    void LerProtNFe(N prot);

  private:
    // Valid once Ler has stored the version attribute; before that they answer from whatever the
    // note holds. Version 4 satisfies both tests, so v3() means 3.00 or later.
    bool v3() const { return m_nfe.infNFe.versao >= 3; }
    bool v4() const { return m_nfe.infNFe.versao >= 4; }

    void lerIde(N ide);
    void lerNFref(N ref);
    void lerEndereco(N no, TEndereco& e, bool padroesBrasil);
    void lerEmit(N emitente);
    void lerAvulsa(N avulsa);
    void lerDest(N dest);
    void lerLocal(N no, TLocalRetiradaEntrega& local);
    void lerDet(N det);
    void lerProd(N prod, TProd& p);
    void lerDI(N di, TDICollectionItem& d);
    void lerVeicProd(N veic, TveicProd& v);
    void lerComb(N comb, TComb& c);
    void lerImposto(N imposto, TImposto& imp);
    void lerICMS(N icms, TICMS& i);
    void lerIPI(N ipi, TIPI& i);
    // Receives the whole imposto element rather than one group, because PIS, PISST, COFINS and
    // COFINSST are siblings in it.
    void lerPISCOFINS(N imposto, TImposto& imp);
    void lerISSQN(N issqn, TISSQN& s);
    void lerIBSCBS(N g, TIBSCBS& r);
    void lerGIBSCBS(N g, TgIBSCBS& r);
    void lerTotal(N total);
    void lerTransp(N transp);
    // Receives infNFe itself, since cobr and pag are separate children of it.
    void lerCobrEPag(N inf);
    void lerPagamento(N no, TpagCollectionItem& p);
    void lerInfAdic(N adic);
    void lerCana(N cana);
    void lerAgropecuario(N agro);

    // The note must outlive this object, which holds if both stay within LerXml.
    TNFe& m_nfe;
};

void TLeituraNFe::LerProtNFe(N prot) {
    // filho accepts a null prot, so a wrapper without protNFe ends here as well and the protocol
    // fields keep their cleared values.
    N inf = filho(prot, "infProt");
    if (!inf)
        return;
    TProcNFe& p = m_nfe.procNFe;
    p.tpAmb = codigo(inf, "tpAmb", StrToTpAmb);
    p.verAplic = texto(inf, "verAplic");
    // The key is taken without trimming, unlike the other texts of the protocol, so that a later
    // comparison sees what the document carries.
    p.chNFe = chave(inf, "chNFe");
    p.dhRecbto = dataComOffset(inf, "dhRecbto", p.dhRecbtoOffset);
    p.nProt = texto(inf, "nProt");
    p.digVal = texto(inf, "digVal");
    p.cStat = inteiro(inf, "cStat");
    p.xMotivo = texto(inf, "xMotivo");
    p.cMsg = inteiro(inf, "cMsg");
    p.xMsg = texto(inf, "xMsg");
}

void TLeituraNFe::Ler(N documento) {
    // The three checks that follow are the only structural ones. Other missing groups leave their
    // part of the note at its defaults.
    N inf = filho(documento, "infNFe");
    if (!inf)
        throw Exception(QStringLiteral("Arquivo xml incorreto."));
    // Absence is the error, not emptiness: Id="" passes and is stored as an empty text.
    if (!temAtributo(inf, "Id"))
        throw Exception(QStringLiteral("Não encontrei o atributo: Id"));
    // The Id as it stands, prefix or not: the reader does not judge the key; the trust and protocol
    // checks compare it where a key must match.
    m_nfe.infNFe.ID = atributo(inf, "Id");
    if (!temAtributo(inf, "versao"))
        throw Exception(QStringLiteral("Não encontrei o atributo: versao"));
    // Has to precede the group readers, since v3() and v4() are answered from this field. "3.10"
    // makes v3() true and v4() false; "4.00" makes both true.
    m_nfe.infNFe.versao = LerDecimalCampo((atributo(inf, "versao")));

    // ide first: the item taxes depend on tpNF.
    lerIde(filho(inf, "ide"));
    lerEmit(filho(inf, "emit"));
    lerAvulsa(filho(inf, "avulsa"));
    // Called even without a dest element, because lerDest then sets a recipient status instead of
    // just returning.
    lerDest(filho(inf, "dest"));
    lerLocal(filho(inf, "retirada"), m_nfe.Retirada);
    lerLocal(filho(inf, "entrega"), m_nfe.Entrega);
    for (N a : filhos(inf, "autXML"))
        m_nfe.autXML.New()->CNPJCPF = cnpjCpf(a);
    // Items are appended in document order, and that order becomes their number.
    for (N det : filhos(inf, "det"))
        lerDet(det);
    lerTotal(filho(inf, "total"));
    lerTransp(filho(inf, "transp"));
    lerCobrEPag(inf);
    if (N i = filho(inf, "infIntermed")) {
        m_nfe.infIntermed.CNPJ = texto(i, "CNPJ");
        m_nfe.infIntermed.idCadIntTran = texto(i, "idCadIntTran");
    }
    lerInfAdic(filho(inf, "infAdic"));
    if (N e = filho(inf, "exporta")) {
        TExporta& x = m_nfe.exporta;
        x.UFEmbarq = texto(e, "UFEmbarq");
        x.xLocEmbarq = texto(e, "xLocEmbarq");
        x.UFSaidaPais = texto(e, "UFSaidaPais");
        x.xLocExporta = texto(e, "xLocExporta");
        x.xLocDespacho = texto(e, "xLocDespacho");
    }
    if (N c = filho(inf, "compra")) {
        m_nfe.compra.xNEmp = texto(c, "xNEmp");
        m_nfe.compra.xPed = texto(c, "xPed");
        m_nfe.compra.xCont = texto(c, "xCont");
    }
    lerCana(filho(inf, "cana"));
    if (N r = filho(inf, "infRespTec")) {
        TinfRespTec& t = m_nfe.infRespTec;
        t.CNPJ = texto(r, "CNPJ");
        t.xContato = texto(r, "xContato");
        t.email = texto(r, "email");
        t.fone = texto(r, "fone");
        // As an integer the identifier loses leading zeros: "01" is held as 1.
        t.idCSRT = inteiro(r, "idCSRT");
        t.hashCSRT = texto(r, "hashCSRT");
    }
    lerAgropecuario(filho(inf, "agropecuario"));

    // infNFeSupl stands beside infNFe under the document element, not inside it, hence the search
    // from documento.
    if (N supl = filho(documento, "infNFeSupl")) {
        QString qr = texto(supl, "qrCode");
        // Some issuers write the markers inside the text.
        const qsizetype abre = qr.indexOf(QLatin1String("<![CDATA["));
        // 9 and 3 are the lengths of the opening and closing markers. A real CDATA section has
        // already been unwrapped by the parser, so only markers that arrived as escaped text are
        // found here.
        if (abre >= 0)
            qr.remove(abre, 9);
        // Searched after the opening marker is gone, so the position is valid in the shortened
        // text.
        const qsizetype fecha = qr.indexOf(QLatin1String("]]>"));
        if (fecha >= 0)
            qr.remove(fecha, 3);
        m_nfe.infNFeSupl.qrCode = qr;
        m_nfe.infNFeSupl.urlChave = texto(supl, "urlChave");
    }
}

// ---- identification ----

void TLeituraNFe::lerIde(N ide) {
    if (!ide)
        return;
    TIde& i = m_nfe.Ide;
    i.cUF = inteiro(ide, "cUF");
    i.cNF = inteiro(ide, "cNF");
    // An absent, empty, zero or oversized cNF reads as 0 and is stored as -2, so 0 is not a value
    // to test for after a reading.
    if (i.cNF == 0)
        i.cNF = -2;
    i.natOp = texto(ide, "natOp");
    i.indPag = codigoEstrito(ide, "indPag", StringToIndicadorPagamento);
    i.mod = inteiro(ide, "mod");
    i.serie = inteiro(ide, "serie");
    i.nNF = inteiro(ide, "nNF");
    // From 3.00 on the elements are named dhEmi and dhSaiEnt and carry the time and its UTC
    // offset. Earlier layouts have plain dates with the exit time in hSaiEnt, and the offset
    // fields are then not set.
    if (v3()) {
        i.dEmi = dataComOffset(ide, "dhEmi", i.dEmiOffset);
        i.dSaiEnt = dataComOffset(ide, "dhSaiEnt", i.dSaiEntOffset);
    } else {
        i.dEmi = data(ide, "dEmi");
        i.dSaiEnt = data(ide, "dSaiEnt");
        i.hSaiEnt = hora(ide, "hSaiEnt");
    }
    i.dPrevEntrega = data(ide, "dPrevEntrega");
    // lerIPI uses this direction to choose a default code, which is why ide is read before the
    // items.
    i.tpNF = codigo(ide, "tpNF", StrToTpNF);
    if (v3())
        i.idDest = codigo(ide, "idDest", StrToIdDest);
    i.cMunFG = inteiro(ide, "cMunFG");
    i.cMunFGIBS = inteiro(ide, "cMunFGIBS");
    for (N ref : filhos(ide, "NFref"))
        lerNFref(ref);
    i.tpImp = codigo(ide, "tpImp", StrToTpImp);
    i.tpEmis = codigo(ide, "tpEmis", StrToTpEmis);
    i.cDV = inteiro(ide, "cDV");
    i.tpAmb = codigo(ide, "tpAmb", StrToTpAmb);
    i.finNFe = codigo(ide, "finNFe", StrToFinNFe);
    // These two converters are strict, so an unknown code in a 4.00 note stops the reading. In
    // older notes the elements are not even looked at.
    if (v4()) {
        i.tpNFDebito = codigoEstrito(ide, "tpNFDebito", StringTotpNFDebito);
        i.tpNFCredito = codigoEstrito(ide, "tpNFCredito", StringTotpNFCredito);
    }
    if (v3()) {
        i.indFinal = codigo(ide, "indFinal", StrToIndFinal);
        i.indPres = codigo(ide, "indPres", StrToIndPres);
    }
    if (v4())
        i.indIntermed = codigo(ide, "indIntermed", StrToIndIntermed);
    i.procEmi = codigo(ide, "procEmi", StrToProcEmi);
    i.verProc = texto(ide, "verProc");
    i.dhCont = dataComOffset(ide, "dhCont", i.dhContOffset);
    i.xJust = texto(ide, "xJust");
    if (N g = filho(ide, "gCompraGov")) {
        i.gCompraGov.tpEnteGov = codigoEstrito(g, "tpEnteGov", StringTotpEnteGov);
        i.gCompraGov.pRedutor = decimal(g, "pRedutor");
        i.gCompraGov.tpOperGov = codigoEstrito(g, "tpOperGov", StringTotpOperGov);
    }
    // The refNFe elements repeat inside a single group and hold the key as their own text, so
    // conteudo is applied to each of them directly.
    if (N g = filho(ide, "gPagAntecipado"))
        for (N ref : filhos(g, "refNFe"))
            i.gPagAntecipado.New()->refNFe = conteudo(ref);
}

void TLeituraNFe::lerNFref(N ref) {
    // One entry is appended per NFref, whatever kind of reference it holds. The kinds are not
    // checked against each other; those absent leave their fields at the defaults.
    TNFrefCollectionItem& r = *m_nfe.Ide.NFref.New();
    r.refNFe = texto(ref, "refNFe");
    r.refNFeSig = texto(ref, "refNFeSig");
    r.refCTe = texto(ref, "refCTe");
    if (N nf = filho(ref, "refNF")) {
        r.RefNF.cUF = inteiro(nf, "cUF");
        // Year and month stay text: "0903" as a number would lose its leading zero.
        r.RefNF.AAMM = texto(nf, "AAMM");
        r.RefNF.CNPJ = texto(nf, "CNPJ");
        r.RefNF.mod = inteiro(nf, "mod");
        r.RefNF.serie = inteiro(nf, "serie");
        r.RefNF.nNF = inteiro(nf, "nNF");
    }
    if (N nfp = filho(ref, "refNFP")) {
        r.RefNFP.cUF = inteiro(nfp, "cUF");
        r.RefNFP.AAMM = texto(nfp, "AAMM");
        r.RefNFP.CNPJCPF = cnpjCpf(nfp);
        r.RefNFP.IE = texto(nfp, "IE");
        // The field is text but is filled through an integer, which normalises it: "04" becomes
        // "4", and an absent element becomes "0".
        r.RefNFP.mod = QString::number(inteiro(nfp, "mod"));
        r.RefNFP.serie = inteiro(nfp, "serie");
        r.RefNFP.nNF = inteiro(nfp, "nNF");
    }
    if (N ecf = filho(ref, "refECF")) {
        r.RefECF.mod = codigo(ecf, "mod", StrToModECF);
        r.RefECF.nECF = texto(ecf, "nECF");
        r.RefECF.nCOO = texto(ecf, "nCOO");
    }
}

// ---- parties ----

void TLeituraNFe::lerEndereco(N no, TEndereco& e, bool padroesBrasil) {
    // The node is the element that directly contains the address fields, enderEmit for example.
    // Fields missing in it are stored as empty or 0 before any default is applied.
    e.xLgr = texto(no, "xLgr");
    e.nro = texto(no, "nro");
    e.xCpl = texto(no, "xCpl");
    e.xBairro = texto(no, "xBairro");
    e.cMun = inteiro(no, "cMun");
    e.xMun = texto(no, "xMun");
    e.UF = texto(no, "UF");
    e.CEP = texto(no, "CEP");
    e.cPais = inteiro(no, "cPais");
    e.xPais = texto(no, "xPais");
    e.fone = texto(no, "fone");
    // Asked for by the issuer and the recipient, not by the pick-up and delivery places, whose
    // missing country stays empty. Code and name are filled independently of each other, each when
    // its own element gave nothing.
    if (padroesBrasil) {
        if (e.cPais == 0)
            e.cPais = 1058;
        if (e.xPais.isEmpty())
            e.xPais = QStringLiteral("BRASIL");
    }
}

void TLeituraNFe::lerEmit(N emitente) {
    if (!emitente)
        return;
    TEmit& e = m_nfe.Emit;
    e.CNPJCPF = cnpjCpf(emitente);
    e.xNome = texto(emitente, "xNome");
    e.xFant = texto(emitente, "xFant");
    // The country defaults apply only when the address group exists; without enderEmit the address
    // is left untouched.
    if (N ender = filho(emitente, "enderEmit"))
        lerEndereco(ender, e.EnderEmit, true);
    e.IE = texto(emitente, "IE");
    e.IEST = texto(emitente, "IEST");
    e.IM = texto(emitente, "IM");
    e.CNAE = texto(emitente, "CNAE");
    e.CRT = codigo(emitente, "CRT", StrToCRT);
}

void TLeituraNFe::lerAvulsa(N avulsa) {
    if (!avulsa)
        return;
    // The group of notes issued by a tax office for someone else. dEmi and dPag are plain dates,
    // so no offset is kept for them.
    TAvulsa& a = m_nfe.Avulsa;
    a.CNPJ = texto(avulsa, "CNPJ");
    a.xOrgao = texto(avulsa, "xOrgao");
    a.matr = texto(avulsa, "matr");
    a.xAgente = texto(avulsa, "xAgente");
    a.fone = texto(avulsa, "fone");
    a.UF = texto(avulsa, "UF");
    a.nDAR = texto(avulsa, "nDAR");
    a.dEmi = data(avulsa, "dEmi");
    a.vDAR = moeda(avulsa, "vDAR");
    a.repEmi = texto(avulsa, "repEmi");
    a.dPag = data(avulsa, "dPag");
}

void TLeituraNFe::lerDest(N dest) {
    TDest& d = m_nfe.Dest;
    // A consumer note may have no recipient at all. The status is set to non-contributor
    // explicitly instead of being left to the default of the type.
    if (!dest) {
        d.indIEDest = TindIEDest::inNaoContribuinte;
        return;
    }
    d.CNPJCPF = cnpjCpf(dest);
    d.xNome = texto(dest, "xNome");
    if (N ender = filho(dest, "enderDest"))
        lerEndereco(ender, d.EnderDest, true);
    // Elements introduced with 3.00; in an older note these fields keep their defaults.
    if (v3()) {
        d.idEstrangeiro = texto(dest, "idEstrangeiro");
        d.indIEDest = codigo(dest, "indIEDest", StrToIndIEDest);
        d.IM = texto(dest, "IM");
    }
    d.IE = texto(dest, "IE");
    d.ISUF = texto(dest, "ISUF");
    d.email = texto(dest, "email");
}

void TLeituraNFe::lerLocal(N no, TLocalRetiradaEntrega& local) {
    if (!no)
        return;
    local.CNPJCPF = cnpjCpf(no);
    local.xNome = texto(no, "xNome");
    // The same node is passed on, since here the address fields lie directly in retirada or
    // entrega without an element around them.
    lerEndereco(no, local, false);
    local.email = texto(no, "email");
    local.IE = texto(no, "IE");
}

// ---- items ----

void TLeituraNFe::lerDet(N det) {
    // New() appends at once, so the item already counts in the list while it is being filled; the
    // numbering below depends on that.
    TDetCollectionItem& item = *m_nfe.Det.New();
    item.infAdProd = texto(det, "infAdProd");
    // lerProd returns at once when prod is missing, and the number is assigned after it either
    // way.
    lerProd(filho(det, "prod"), item.Prod);
    // Numbered by position: the nItem attribute is not trusted.
    item.Prod.nItem = m_nfe.Det.Count();
    lerImposto(filho(det, "imposto"), item.Imposto);
    if (N devol = filho(det, "impostoDevol")) {
        item.pDevol = moeda(devol, "pDevol");
        // Two levels in one step: without the inner IPI element the lookup yields null and the
        // amount reads as 0.
        item.vIPIDevol = moeda(filho(devol, "IPI"), "vIPIDevol");
    }
    if (N obs = filho(det, "obsItem")) {
        // Tolerates null because an obsItem may hold only one of the two remarks. The field name
        // is an attribute of the remark, the text a child element.
        auto lerObs = [](N o, TobsItem& destino) {
            if (!o)
                return;
            destino.xCampo = (atributo(o, "xCampo"));
            destino.xTexto = texto(o, "xTexto");
        };
        lerObs(filho(obs, "obsCont"), item.obsCont);
        lerObs(filho(obs, "obsFisco"), item.obsFisco);
    }
    item.vItem = moeda(det, "vItem");
    if (N ref = filho(det, "DFeReferenciado")) {
        item.DFeReferenciado.chaveAcesso = texto(ref, "chaveAcesso");
        item.DFeReferenciado.nItem = inteiro(ref, "nItem");
    }
}

void TLeituraNFe::lerProd(N prod, TProd& p) {
    if (!prod)
        return;
    p.cProd = texto(prod, "cProd");
    p.cEAN = texto(prod, "cEAN");
    p.cBarra = texto(prod, "cBarra");
    p.xProd = texto(prod, "xProd");
    p.NCM = texto(prod, "NCM");
    // A plain repeated element: its own text is the code, so there is one entry per NVE, even for
    // an empty one.
    for (N nve : filhos(prod, "NVE"))
        p.NVE.New()->NVE = conteudo(nve);
    p.CEST = texto(prod, "CEST");
    // Elements of the 4.00 layout; an older note leaves them at their defaults and the credit list
    // empty.
    if (v4()) {
        p.indEscala = codigo(prod, "indEscala", StrToIndEscala);
        p.CNPJFab = texto(prod, "CNPJFab");
        p.cBenef = texto(prod, "cBenef");
        for (N g : filhos(prod, "gCred")) {
            TCredPresumidoCollectionItem& c = *p.CredPresumido.New();
            c.cCredPresumido = texto(g, "cCredPresumido");
            c.pCredPresumido = decimal(g, "pCredPresumido");
            c.vCredPresumido = decimal(g, "vCredPresumido");
        }
    }
    // Outside the version test and strict: an unknown code stops the reading whatever the version
    // of the note.
    p.tpCredPresIBSZFM = codigoEstrito(prod, "tpCredPresIBSZFM", StringToTpCredPresIBSZFM);
    p.EXTIPI = texto(prod, "EXTIPI");
    p.CFOP = texto(prod, "CFOP");
    p.uCom = texto(prod, "uCom");
    p.qCom = moeda(prod, "qCom");
    // The unit price is read as a double because its field is one; quantity and total go through
    // moeda and stay exact decimals.
    p.vUnCom = decimal(prod, "vUnCom");
    p.vProd = moeda(prod, "vProd");
    p.cEANTrib = texto(prod, "cEANTrib");
    p.cBarraTrib = texto(prod, "cBarraTrib");
    p.uTrib = texto(prod, "uTrib");
    p.qTrib = moeda(prod, "qTrib");
    p.vUnTrib = decimal(prod, "vUnTrib");
    p.vFrete = moeda(prod, "vFrete");
    p.vSeg = moeda(prod, "vSeg");
    p.vDesc = moeda(prod, "vDesc");
    p.vOutro = moeda(prod, "vOutro");
    p.indTot = codigo(prod, "indTot", StrToIndTot);
    p.indBemMovelUsado = codigo(prod, "indBemMovelUsado", StrToIndicadorEx);

    for (N di : filhos(prod, "DI"))
        lerDI(di, *p.DI.New());
    for (N e : filhos(prod, "detExport")) {
        TdetExportCollectionItem& d = *p.detExport.New();
        d.nDraw = texto(e, "nDraw");
        // The nested group is optional. With ind null the three lookups below return empty texts
        // and 0, so no test is needed.
        N ind = filho(e, "exportInd");
        d.nRE = texto(ind, "nRE");
        d.chNFe = texto(ind, "chNFe");
        d.qExport = moeda(ind, "qExport");
    }
    p.xPed = texto(prod, "xPed");
    p.nItemPed = texto(prod, "nItemPed");
    p.nFCI = texto(prod, "nFCI");
    for (N r : filhos(prod, "rastro")) {
        TRastroCollectionItem& d = *p.rastro.New();
        d.nLote = texto(r, "nLote");
        d.qLote = moeda(r, "qLote");
        d.dFab = data(r, "dFab");
        d.dVal = data(r, "dVal");
        d.cAgreg = texto(r, "cAgreg");
    }
    // A vehicle and a fuel group occur once per product and are filled in place, while med and
    // arma repeat and get an entry per element.
    if (N v = filho(prod, "veicProd"))
        lerVeicProd(v, p.veicProd);
    for (N m : filhos(prod, "med")) {
        TMedCollectionItem& d = *p.med.New();
        d.cProdANVISA = texto(m, "cProdANVISA");
        d.xMotivoIsencao = texto(m, "xMotivoIsencao");
        d.nLote = texto(m, "nLote");
        d.qLote = moeda(m, "qLote");
        d.dFab = data(m, "dFab");
        d.dVal = data(m, "dVal");
        d.vPMC = moeda(m, "vPMC");
    }
    for (N a : filhos(prod, "arma")) {
        TArmaCollectionItem& d = *p.arma.New();
        d.tpArma = codigo(a, "tpArma", StrToTpArma);
        d.nSerie = texto(a, "nSerie");
        d.nCano = texto(a, "nCano");
        d.descr = texto(a, "descr");
    }
    if (N c = filho(prod, "comb"))
        lerComb(c, p.comb);
    p.nRECOPI = texto(prod, "nRECOPI");
}

void TLeituraNFe::lerDI(N di, TDICollectionItem& d) {
    d.nDI = texto(di, "nDI");
    d.dDI = data(di, "dDI");
    d.xLocDesemb = texto(di, "xLocDesemb");
    d.UFDesemb = texto(di, "UFDesemb");
    d.dDesemb = data(di, "dDesemb");
    bool ok = false;
    // Going through an integer makes "01" and "1" the same code, but also hands "0" to the
    // converter when the element is absent. The ok flag is shared by both conversions and not
    // evaluated.
    d.tpViaTransp = StrToTpViaTransp(ok, QString::number(inteiro(di, "tpViaTransp")));
    d.vAFRMM = moeda(di, "vAFRMM");
    d.tpIntermedio = StrToTpIntermedio(ok, QString::number(inteiro(di, "tpIntermedio")));
    d.CNPJ = cnpjCpf(di);
    d.UFTerceiro = texto(di, "UFTerceiro");
    d.cExportador = texto(di, "cExportador");
    // The additions belong to this declaration and are nested in its own list, so an item with two
    // declarations keeps their additions apart.
    for (N a : filhos(di, "adi")) {
        TAdiCollectionItem& x = *d.adi.New();
        x.nAdicao = inteiro(a, "nAdicao");
        x.nSeqAdic = inteiro(a, "nSeqAdic");
        x.cFabricante = texto(a, "cFabricante");
        x.vDescDI = moeda(a, "vDescDI");
        x.nDraw = texto(a, "nDraw");
    }
}

void TLeituraNFe::lerVeicProd(N veic, TveicProd& v) {
    v.tpOp = codigo(veic, "tpOp", StrToTpOp);
    v.chassi = texto(veic, "chassi");
    v.cCor = texto(veic, "cCor");
    v.xCor = texto(veic, "xCor");
    v.pot = texto(veic, "pot");
    v.cilin = texto(veic, "cilin");
    v.pesoL = texto(veic, "pesoL");
    v.pesoB = texto(veic, "pesoB");
    v.nSerie = texto(veic, "nSerie");
    v.tpComb = texto(veic, "tpComb");
    v.nMotor = texto(veic, "nMotor");
    v.CMT = texto(veic, "CMT");
    v.dist = texto(veic, "dist");
    // Digits only: inteiro drops any other character, and an absent year is 0. The neighbouring
    // text fields keep what was written.
    v.anoMod = inteiro(veic, "anoMod");
    v.anoFab = inteiro(veic, "anoFab");
    v.tpPint = texto(veic, "tpPint");
    v.tpVeic = inteiro(veic, "tpVeic");
    v.espVeic = inteiro(veic, "espVeic");
    v.VIN = texto(veic, "VIN");
    v.condVeic = codigo(veic, "condVeic", StrToCondVeic);
    v.cMod = texto(veic, "cMod");
    v.cCorDENATRAN = texto(veic, "cCorDENATRAN");
    v.lota = inteiro(veic, "lota");
    v.tpRest = inteiro(veic, "tpRest");
}

void TLeituraNFe::lerComb(N comb, TComb& c) {
    c.cProdANP = inteiro(comb, "cProdANP");
    // The writer's pMixGN, and the qMixGN some older readers expected.
    c.pMixGN = moeda(comb, filho(comb, "pMixGN") ? "pMixGN" : "qMixGN");
    c.descANP = texto(comb, "descANP");
    c.pGLP = moeda(comb, "pGLP");
    c.pGNn = moeda(comb, "pGNn");
    c.pGNi = moeda(comb, "pGNi");
    c.vPart = moeda(comb, "vPart");
    c.CODIF = texto(comb, "CODIF");
    c.qTemp = moeda(comb, "qTemp");
    // The element is spelt UFCons although the member is UFcons; XML names are case-sensitive, so
    // the literal must stay as it is.
    c.UFcons = texto(comb, "UFCons");
    if (N cide = filho(comb, "CIDE")) {
        c.CIDE.qBCProd = moeda(cide, "qBCProd");
        c.CIDE.vAliqProd = moeda(cide, "vAliqProd");
        c.CIDE.vCIDE = moeda(cide, "vCIDE");
    }
    if (N enc = filho(comb, "encerrante")) {
        c.encerrante.nBico = inteiro(enc, "nBico");
        c.encerrante.nBomba = inteiro(enc, "nBomba");
        c.encerrante.nTanque = inteiro(enc, "nTanque");
        c.encerrante.vEncIni = moeda(enc, "vEncIni");
        c.encerrante.vEncFin = moeda(enc, "vEncFin");
    }
    c.pBio = moeda(comb, "pBio");
    // One entry per origin of the fuel. The shares in pOrig are stored as written; nothing here
    // checks that they add up to 100.
    for (N o : filhos(comb, "origComb")) {
        TorigCombCollectionItem& x = *c.origComb.New();
        x.indImport = codigo(o, "indImport", StrToIndImport);
        x.cUFOrig = inteiro(o, "cUFOrig");
        x.pOrig = moeda(o, "pOrig");
    }
    if (N g = filho(comb, "ICMSComb")) {
        c.ICMSComb.vBCICMS = moeda(g, "vBCICMS");
        c.ICMSComb.vICMS = moeda(g, "vICMS");
        c.ICMSComb.vBCICMSST = moeda(g, "vBCICMSST");
        c.ICMSComb.vICMSST = moeda(g, "vICMSST");
    }
    if (N g = filho(comb, "ICMSInter")) {
        c.ICMSInter.vBCICMSSTDest = moeda(g, "vBCICMSSTDest");
        c.ICMSInter.vICMSSTDest = moeda(g, "vICMSSTDest");
    }
    if (N g = filho(comb, "ICMSCons")) {
        c.ICMSCons.vBCICMSSTCons = moeda(g, "vBCICMSSTCons");
        c.ICMSCons.vICMSSTCons = moeda(g, "vICMSSTCons");
        // Both spellings are accepted. UFCons is used if that element exists, otherwise UFcons is
        // tried, which gives an empty text when it is absent too.
        c.ICMSCons.UFcons = texto(g, filho(g, "UFCons") ? "UFCons" : "UFcons");
    }
}

// ---- item taxes ----

void TLeituraNFe::lerImposto(N imposto, TImposto& imp) {
    // An item without imposto keeps the default values in all its tax groups.
    if (!imposto)
        return;
    imp.vTotTrib = moeda(imposto, "vTotTrib");
    if (N icms = filho(imposto, "ICMS"))
        lerICMS(icms, imp.ICMS);
    if (N ipi = filho(imposto, "IPI"))
        lerIPI(ipi, imp.IPI);
    if (N ii = filho(imposto, "II")) {
        imp.II.vBC = moeda(ii, "vBC");
        imp.II.vDespAdu = moeda(ii, "vDespAdu");
        imp.II.vII = moeda(ii, "vII");
        imp.II.vIOF = moeda(ii, "vIOF");
    }
    // Called unconditionally, because the search for the four PIS and COFINS groups takes place
    // inside.
    lerPISCOFINS(imposto, imp);
    if (N issqn = filho(imposto, "ISSQN"))
        lerISSQN(issqn, imp.ISSQN);
    if (N d = filho(imposto, "ICMSUFDest")) {
        TICMSUFDest& u = imp.ICMSUFDest;
        u.vBCUFDest = moeda(d, "vBCUFDest");
        u.vBCFCPUFDest = moeda(d, "vBCFCPUFDest");
        u.pFCPUFDest = moeda(d, "pFCPUFDest");
        u.pICMSUFDest = moeda(d, "pICMSUFDest");
        u.pICMSInter = moeda(d, "pICMSInter");
        u.pICMSInterPart = moeda(d, "pICMSInterPart");
        u.vFCPUFDest = moeda(d, "vFCPUFDest");
        u.vICMSUFDest = moeda(d, "vICMSUFDest");
        u.vICMSUFRemet = moeda(d, "vICMSUFRemet");
    }
    if (N is = filho(imposto, "IS")) {
        TgIS& g = imp.IS;
        g.CSTIS = texto(is, "CSTIS");
        g.cClassTribIS = texto(is, "cClassTribIS");
        g.vBCIS = decimal(is, "vBCIS");
        g.pIS = decimal(is, "pIS");
        g.pISEspec = decimal(is, "pISEspec");
        g.uTrib = texto(is, "uTrib");
        g.qTrib = decimal(is, "qTrib");
        g.vIS = decimal(is, "vIS");
    }
    if (N g = filho(imposto, "IBSCBS"))
        lerIBSCBS(g, imp.IBSCBS);
}

// The variants of the ICMS group, in the order they are looked for. 80 and 81, and the bare "ICMS"
// the writer gives a code without a group of its own, are read too: what the writer writes comes back.
constexpr const char* kVariantesICMS[] = {
    "ICMS00",    "ICMS02",    "ICMS10",    "ICMS15",    "ICMS20",    "ICMS30",   "ICMS40", "ICMS51",
    "ICMS53",    "ICMS60",    "ICMS61",    "ICMS70",    "ICMS80",    "ICMS81",   "ICMS90", "ICMSSN101",
    "ICMSSN102", "ICMSSN201", "ICMSSN202", "ICMSSN500", "ICMSSN900", "ICMSPart", "ICMSST", "ICMS",
};

// Pairs an element name with the TICMS member that receives it, so one loop can fill all amounts
// whatever the variant of the group.
struct TValorICMS {
    const char* tag;
    Currency TICMS::*campo;
};

// Covers the Currency members of TICMS; codes and texts are read one by one in lerICMS. A new
// amount needs a line here, or it will stay 0 after a reading without any error.
constexpr TValorICMS kValoresICMS[] = {
    {"pRedBC", &TICMS::pRedBC},
    {"vBC", &TICMS::vBC},
    {"pICMS", &TICMS::pICMS},
    {"vICMS", &TICMS::vICMS},
    {"pMVAST", &TICMS::pMVAST},
    {"pRedBCST", &TICMS::pRedBCST},
    {"vBCST", &TICMS::vBCST},
    {"pICMSST", &TICMS::pICMSST},
    {"vICMSST", &TICMS::vICMSST},
    {"pBCOp", &TICMS::pBCOp},
    {"vBCSTRet", &TICMS::vBCSTRet},
    {"vICMSSTRet", &TICMS::vICMSSTRet},
    {"pCredSN", &TICMS::pCredSN},
    {"vCredICMSSN", &TICMS::vCredICMSSN},
    {"vBCSTDest", &TICMS::vBCSTDest},
    {"vICMSSTDest", &TICMS::vICMSSTDest},
    {"vICMSDeson", &TICMS::vICMSDeson},
    {"vICMSOp", &TICMS::vICMSOp},
    {"pDif", &TICMS::pDif},
    {"vICMSDif", &TICMS::vICMSDif},
    {"vBCFCP", &TICMS::vBCFCP},
    {"pFCP", &TICMS::pFCP},
    {"vFCP", &TICMS::vFCP},
    {"vBCFCPST", &TICMS::vBCFCPST},
    {"pFCPST", &TICMS::pFCPST},
    {"vFCPST", &TICMS::vFCPST},
    {"vBCFCPSTRet", &TICMS::vBCFCPSTRet},
    {"pFCPSTRet", &TICMS::pFCPSTRet},
    {"vFCPSTRet", &TICMS::vFCPSTRet},
    {"pST", &TICMS::pST},
    {"pRedBCEfet", &TICMS::pRedBCEfet},
    {"vBCEfet", &TICMS::vBCEfet},
    {"pICMSEfet", &TICMS::pICMSEfet},
    {"vICMSEfet", &TICMS::vICMSEfet},
    {"vICMSSubstituto", &TICMS::vICMSSubstituto},
    {"vICMSSTDeson", &TICMS::vICMSSTDeson},
    {"vFCPDif", &TICMS::vFCPDif},
    {"vFCPEfet", &TICMS::vFCPEfet},
    {"pFCPDif", &TICMS::pFCPDif},
    {"adRemICMS", &TICMS::adRemICMS},
    {"vICMSMono", &TICMS::vICMSMono},
    {"adRemICMSReten", &TICMS::adRemICMSReten},
    {"vICMSMonoReten", &TICMS::vICMSMonoReten},
    {"vICMSMonoDif", &TICMS::vICMSMonoDif},
    {"adRemICMSRet", &TICMS::adRemICMSRet},
    {"vICMSMonoRet", &TICMS::vICMSMonoRet},
    {"qBCMono", &TICMS::qBCMono},
    {"qBCMonoReten", &TICMS::qBCMonoReten},
    {"pRedAdRem", &TICMS::pRedAdRem},
    {"vICMSMonoOp", &TICMS::vICMSMonoOp},
    {"qBCMonoRet", &TICMS::qBCMonoRet},
};

// The CST through the NF-e reading table; a code that table lacks but the shared table writes (01,
// for one) is looked up there, so that it comes back as it was written.
TCSTIcms cstICMS(N grupo) {
    const QString t = texto(grupo, "CST");
    bool ok = false;
    const TCSTIcms v = StrToCSTICMS(ok, t);
    // An empty text is normal for the CSOSN groups, which have no CST, and needs no search: the
    // reading table's answer for it stands.
    if (ok || t.isEmpty())
        return v;
    // Compares the text with what the shared table writes for each value and takes the first match
    // in the order of the enumeration.
    for (int k = 0; k < TCSTIcmsCount; ++k)
        if (CSTIcmsToString(static_cast<TCSTIcms>(k)) == t)
            return static_cast<TCSTIcms>(k);
    return v;
}

void TLeituraNFe::lerICMS(N icms, TICMS& i) {
    // The variants share one target object, and elements that a variant lacks read as empty or 0.
    // The loop does not stop at the first hit: if a document held two variants, the later one in
    // the table would overwrite the earlier.
    for (const char* nome : kVariantesICMS) {
        N g = filho(icms, nome);
        if (!g)
            continue;
        i.orig = codigo(g, "orig", StrToOrig);
        i.CST = cstICMS(g);
        i.CSOSN = codigo(g, "CSOSN", StrToCSOSN);
        i.modBC = codigo(g, "modBC", StrToModBC);
        i.modBCST = codigo(g, "modBCST", StrToModBCST);
        i.UFST = texto(g, "UFST");
        i.motDesICMS = codigo(g, "motDesICMS", StrToMotDesICMS);
        i.motDesICMSST = codigo(g, "motDesICMSST", StrToMotDesICMS);
        i.cBenefRBC = texto(g, "cBenefRBC");
        for (const TValorICMS& v : kValoresICMS)
            i.*(v.campo) = moeda(g, v.tag);
        // Has to follow the loop over the amounts, which fills pRedAdRem. With no reduction the
        // reason is not read and keeps its default.
        if (i.pRedAdRem != 0)
            i.motRedAdRem = codigo(g, "motRedAdRem", StrToMotRedAdRem);
        // Compared directly with the two valid texts so that an absent element stays
        // distinguishable: "1" is yes, "0" is no, anything else is not stated.
        const QString deduz = texto(g, "indDeduzDeson");
        i.indDeduzDeson = deduz == u"1"   ? TIndicadorEx::tieSim
                          : deduz == u"0" ? TIndicadorEx::tieNao
                                          : TIndicadorEx::tieNenhum;
    }
    // The same CST can stand in an ordinary group or in ICMSPart and ICMSST, and the code alone
    // would lose that. CST 90 inside ICMSPart becomes cstPart90, CST 41 inside ICMSST becomes
    // cstRep41; other codes are left alone. This needs the CST set by the loop above.
    if (filho(icms, "ICMSPart")) {
        if (i.CST == TCSTIcms::cst10)
            i.CST = TCSTIcms::cstPart10;
        else if (i.CST == TCSTIcms::cst90)
            i.CST = TCSTIcms::cstPart90;
    } else if (filho(icms, "ICMSST")) {
        if (i.CST == TCSTIcms::cst41)
            i.CST = TCSTIcms::cstRep41;
        else if (i.CST == TCSTIcms::cst60)
            i.CST = TCSTIcms::cstRep60;
    } else if (i.CST == TCSTIcms::cst60 && filho(filho(icms, "ICMS60"), "vBCSTDest")) {
        // Before 4.00 the transfer of retained ST is written in ICMS60, with the destination's base.
        i.CST = TCSTIcms::cstRep60;
    }
}

void TLeituraNFe::lerIPI(N ipi, TIPI& i) {
    i.clEnq = texto(ipi, "clEnq");
    i.CNPJProd = texto(ipi, "CNPJProd");
    i.cSelo = texto(ipi, "cSelo");
    i.qSelo = inteiro(ipi, "qSelo");
    i.cEnq = texto(ipi, "cEnq");
    // A group with neither variant (which the layout does not allow) keeps a CST of its direction.
    i.CST = m_nfe.Ide.tpNF == TTipoNFe::tnEntrada ? TpcnCSTIPI::cstIPI53 : TpcnCSTIPI::cstIPI03;
    // IPITrib carries amounts and wins if both variants stand there. IPINT carries the code alone,
    // so the amounts keep their defaults.
    if (N trib = filho(ipi, "IPITrib")) {
        i.CST = codigo(trib, "CST", StrToCSTIPI);
        i.vBC = moeda(trib, "vBC");
        i.qUnid = moeda(trib, "qUnid");
        i.vUnid = moeda(trib, "vUnid");
        i.pIPI = moeda(trib, "pIPI");
        i.vIPI = moeda(trib, "vIPI");
    } else if (N nt = filho(ipi, "IPINT")) {
        i.CST = codigo(nt, "CST", StrToCSTIPI);
    }
}

void TLeituraNFe::lerPISCOFINS(N imposto, TImposto& imp) {
    // The four variants differ in the elements they hold, but all are read into the same fields:
    // what a variant lacks becomes 0. PISQtde, for example, gives qBCProd and vAliqProd and leaves
    // vBC and pPIS at 0.
    if (N pis = filho(imposto, "PIS"))
        for (const char* nome : {"PISAliq", "PISQtde", "PISNT", "PISOutr"})
            if (N g = filho(pis, nome)) {
                imp.PIS.CST = codigo(g, "CST", StrToCSTPIS);
                imp.PIS.vBC = moeda(g, "vBC");
                imp.PIS.pPIS = moeda(g, "pPIS");
                imp.PIS.vPIS = moeda(g, "vPIS");
                imp.PIS.qBCProd = moeda(g, "qBCProd");
                imp.PIS.vAliqProd = moeda(g, "vAliqProd");
            }
    // The ST group has no variants and no CST: its elements lie directly under PISST. Both ways of
    // charging are read, and the one not used stays 0.
    if (N st = filho(imposto, "PISST")) {
        TPISST& s = imp.PISST;
        s.vBC = moeda(st, "vBC");
        s.pPIS = moeda(st, "pPIS");
        s.qBCProd = moeda(st, "qBCProd");
        s.vAliqProd = moeda(st, "vAliqProd");
        s.vPIS = moeda(st, "vPIS");
        s.indSomaPISST = codigo(st, "indSomaPISST", StrToIndSomaPISST);
    }
    // The same pattern as for PIS, with its own element names and converters; a change in one
    // usually belongs in the other.
    if (N cofins = filho(imposto, "COFINS"))
        for (const char* nome : {"COFINSAliq", "COFINSQtde", "COFINSNT", "COFINSOutr"})
            if (N g = filho(cofins, nome)) {
                imp.COFINS.CST = codigo(g, "CST", StrToCSTCOFINS);
                imp.COFINS.vBC = moeda(g, "vBC");
                imp.COFINS.pCOFINS = moeda(g, "pCOFINS");
                imp.COFINS.vCOFINS = moeda(g, "vCOFINS");
                imp.COFINS.qBCProd = moeda(g, "qBCProd");
                imp.COFINS.vAliqProd = moeda(g, "vAliqProd");
            }
    if (N st = filho(imposto, "COFINSST")) {
        TCOFINSST& s = imp.COFINSST;
        s.vBC = moeda(st, "vBC");
        s.pCOFINS = moeda(st, "pCOFINS");
        s.qBCProd = moeda(st, "qBCProd");
        s.vAliqProd = moeda(st, "vAliqProd");
        s.vCOFINS = moeda(st, "vCOFINS");
        s.indSomaCOFINSST = codigo(st, "indSomaCOFINSST", StrToIndSomaCOFINSST);
    }
}

// The elements lie directly in the group, without variants. Amounts are stored as the document
// gives them, with no check of base times rate against vISSQN.
void TLeituraNFe::lerISSQN(N issqn, TISSQN& s) {
    s.vBC = moeda(issqn, "vBC");
    s.vAliq = moeda(issqn, "vAliq");
    s.vISSQN = moeda(issqn, "vISSQN");
    s.cMunFG = inteiro(issqn, "cMunFG");
    s.cListServ = texto(issqn, "cListServ");
    s.cSitTrib = codigo(issqn, "cSitTrib", StrToCSitTrib);
    s.vDeducao = moeda(issqn, "vDeducao");
    s.vOutro = moeda(issqn, "vOutro");
    s.vDescIncond = moeda(issqn, "vDescIncond");
    s.vDescCond = moeda(issqn, "vDescCond");
    s.vISSRet = moeda(issqn, "vISSRet");
    s.indISS = codigo(issqn, "indISS", StrToIndISS);
    s.cServico = texto(issqn, "cServico");
    s.cMun = inteiro(issqn, "cMun");
    s.cPais = inteiro(issqn, "cPais");
    s.nProcesso = texto(issqn, "nProcesso");
    s.indIncentivo = codigo(issqn, "indIncentivo", StrToIndIncentivo);
}

// ---- tax reform ----

namespace {
// The state, municipal and CBS groups share these three sub-groups, so one function serves all of
// them. A sub-group that is absent leaves its target at 0.
void lerDifDevRed(N g, TgDif& dif, TgDevTrib& dev, TgRed& red) {
    if (N d = filho(g, "gDif")) {
        dif.pDif = decimal(d, "pDif");
        dif.vDif = decimal(d, "vDif");
    }
    if (N d = filho(g, "gDevTrib"))
        dev.vDevTrib = decimal(d, "vDevTrib");
    if (N r = filho(g, "gRed")) {
        red.pRedAliq = decimal(r, "pRedAliq");
        red.pAliqEfet = decimal(r, "pAliqEfet");
    }
}

void lerCredPres(N g, TgIBSCBSCredPres& c) {
    // Callers pass the result of filho directly, so null is an ordinary case and leaves the credit
    // at 0.
    if (!g)
        return;
    c.pCredPres = decimal(g, "pCredPres");
    c.vCredPres = decimal(g, "vCredPres");
    c.vCredPresCondSus = decimal(g, "vCredPresCondSus");
}
} // namespace

void TLeituraNFe::lerGIBSCBS(N g, TgIBSCBS& r) {
    r.vBC = decimal(g, "vBC");
    if (N uf = filho(g, "gIBSUF")) {
        r.gIBSUF.pIBSUF = decimal(uf, "pIBSUF");
        lerDifDevRed(uf, r.gIBSUF.gDif, r.gIBSUF.gDevTrib, r.gIBSUF.gRed);
        r.gIBSUF.vIBSUF = decimal(uf, "vIBSUF");
    }
    if (N mun = filho(g, "gIBSMun")) {
        r.gIBSMun.pIBSMun = decimal(mun, "pIBSMun");
        lerDifDevRed(mun, r.gIBSMun.gDif, r.gIBSMun.gDevTrib, r.gIBSMun.gRed);
        r.gIBSMun.vIBSMun = decimal(mun, "vIBSMun");
    }
    // Taken from the document, not added up from the two parts read above, so a difference written
    // by the issuer remains visible.
    r.vIBS = decimal(g, "vIBS");
    if (N cbs = filho(g, "gCBS")) {
        r.gCBS.pCBS = decimal(cbs, "pCBS");
        lerDifDevRed(cbs, r.gCBS.gDif, r.gCBS.gDevTrib, r.gCBS.gRed);
        r.gCBS.vCBS = decimal(cbs, "vCBS");
    }
    if (N reg = filho(g, "gTribRegular")) {
        TgTribRegular& t = r.gTribRegular;
        // Unlike the enumerations filled through codigo, this code type keeps a code missing from
        // the table as it was read.
        t.CSTReg = LerCSTIBSCBS(texto(reg, "CSTReg"));
        t.cClassTribReg = texto(reg, "cClassTribReg");
        t.pAliqEfetRegIBSUF = decimal(reg, "pAliqEfetRegIBSUF");
        t.vTribRegIBSUF = decimal(reg, "vTribRegIBSUF");
        t.pAliqEfetRegIBSMun = decimal(reg, "pAliqEfetRegIBSMun");
        t.vTribRegIBSMun = decimal(reg, "vTribRegIBSMun");
        t.pAliqEfetRegCBS = decimal(reg, "pAliqEfetRegCBS");
        t.vTribRegCBS = decimal(reg, "vTribRegCBS");
    }
    if (N gov = filho(g, "gTribCompraGov")) {
        TgTribCompraGov& t = r.gTribCompraGov;
        t.pAliqIBSUF = decimal(gov, "pAliqIBSUF");
        t.vTribIBSUF = decimal(gov, "vTribIBSUF");
        t.pAliqIBSMun = decimal(gov, "pAliqIBSMun");
        t.vTribIBSMun = decimal(gov, "vTribIBSMun");
        t.pAliqCBS = decimal(gov, "pAliqCBS");
        t.vTribCBS = decimal(gov, "vTribCBS");
    }
}

void TLeituraNFe::lerIBSCBS(N g, TIBSCBS& r) {
    r.CST = LerCSTIBSCBS(texto(g, "CST"));
    r.cClassTrib = texto(g, "cClassTrib");
    r.indDoacao = codigo(g, "indDoacao", StrToIndicadorEx);
    // The ordinary group and the single-phase one are both looked for independently; nothing here
    // forces a choice between them.
    if (N x = filho(g, "gIBSCBS"))
        lerGIBSCBS(x, r.gIBSCBS);
    if (N mono = filho(g, "gIBSCBSMono")) {
        TgIBSCBSMono& m = r.gIBSCBSMono;
        // Braces fill the members by position, in the order the class declares them: here
        // quantity, both rates, both amounts. Since all are doubles, a swapped pair would compile
        // and go unnoticed.
        if (N p = filho(mono, "gMonoPadrao"))
            m.gMonoPadrao = {decimal(p, "qBCMono"), decimal(p, "adRemIBS"), decimal(p, "adRemCBS"),
                             decimal(p, "vIBSMono"), decimal(p, "vCBSMono")};
        // Mind the different order of this class and of gMonoRet: each rate is followed directly
        // by its amount.
        if (N p = filho(mono, "gMonoReten"))
            m.gMonoReten = {decimal(p, "qBCMonoReten"), decimal(p, "adRemIBSReten"),
                            decimal(p, "vIBSMonoReten"), decimal(p, "adRemCBSReten"),
                            decimal(p, "vCBSMonoReten")};
        if (N p = filho(mono, "gMonoRet"))
            m.gMonoRet = {decimal(p, "qBCMonoRet"), decimal(p, "adRemIBSRet"), decimal(p, "vIBSMonoRet"),
                          decimal(p, "adRemCBSRet"), decimal(p, "vCBSMonoRet")};
        if (N p = filho(mono, "gMonoDif"))
            m.gMonoDif = {decimal(p, "pDifIBS"), decimal(p, "vIBSMonoDif"), decimal(p, "pDifCBS"),
                          decimal(p, "vCBSMonoDif")};
        m.vTotIBSMonoItem = decimal(mono, "vTotIBSMonoItem");
        m.vTotCBSMonoItem = decimal(mono, "vTotCBSMonoItem");
    }
    // Assigned by name, because TgTransfCred declares vCBS before vIBS.
    if (N t = filho(g, "gTransfCred")) {
        r.gTransfCred.vIBS = decimal(t, "vIBS");
        r.gTransfCred.vCBS = decimal(t, "vCBS");
    }
    if (N a = filho(g, "gAjusteCompet")) {
        // The document gives year and month only, so the stored date is the first day of that
        // month.
        r.gAjusteCompet.competApur = competencia(a, "competApur");
        r.gAjusteCompet.vIBS = decimal(a, "vIBS");
        r.gAjusteCompet.vCBS = decimal(a, "vCBS");
    }
    if (N e = filho(g, "gEstornoCred")) {
        r.gEstornoCred.vIBSEstCred = decimal(e, "vIBSEstCred");
        r.gEstornoCred.vCBSEstCred = decimal(e, "vCBSEstCred");
    }
    if (N c = filho(g, "gCredPresOper")) {
        r.gCredPresOper.vBCCredPres = decimal(c, "vBCCredPres");
        r.gCredPresOper.cCredPres = LercCredPres(texto(c, "cCredPres"));
        lerCredPres(filho(c, "gIBSCredPres"), r.gCredPresOper.gIBSCredPres);
        lerCredPres(filho(c, "gCBSCredPres"), r.gCredPresOper.gCBSCredPres);
    }
    if (N z = filho(g, "gCredPresIBSZFM")) {
        r.gCredPresIBSZFM.competApur = competencia(z, "competApur");
        // Strict, as in lerProd: an unknown code raises an exception instead of becoming the first
        // value of the type.
        r.gCredPresIBSZFM.tpCredPresIBSZFM = codigoEstrito(z, "tpCredPresIBSZFM", StringToTpCredPresIBSZFM);
        r.gCredPresIBSZFM.vCredPresIBSZFM = decimal(z, "vCredPresIBSZFM");
    }
}

// ---- totals, transport, billing, payment ----

void TLeituraNFe::lerTotal(N total) {
    if (!total)
        return;
    TTotal& t = m_nfe.Total;
    if (N g = filho(total, "ICMSTot")) {
        TICMSTot& i = t.ICMSTot;
        // Name and member pairs, as in the ICMS table, here for the totals. An element missing
        // from the document gives 0, and a total missing from this list would stay unread.
        const std::pair<const char*, Currency TICMSTot::*> campos[] = {
            {"vBC", &TICMSTot::vBC},
            {"vICMS", &TICMSTot::vICMS},
            {"vICMSDeson", &TICMSTot::vICMSDeson},
            {"vFCPUFDest", &TICMSTot::vFCPUFDest},
            {"vICMSUFDest", &TICMSTot::vICMSUFDest},
            {"vICMSUFRemet", &TICMSTot::vICMSUFRemet},
            {"vFCP", &TICMSTot::vFCP},
            {"vBCST", &TICMSTot::vBCST},
            {"vST", &TICMSTot::vST},
            {"vFCPST", &TICMSTot::vFCPST},
            {"vFCPSTRet", &TICMSTot::vFCPSTRet},
            {"qBCMono", &TICMSTot::qBCMono},
            {"vICMSMono", &TICMSTot::vICMSMono},
            {"qBCMonoReten", &TICMSTot::qBCMonoReten},
            {"vICMSMonoReten", &TICMSTot::vICMSMonoReten},
            {"qBCMonoRet", &TICMSTot::qBCMonoRet},
            {"vICMSMonoRet", &TICMSTot::vICMSMonoRet},
            {"vProd", &TICMSTot::vProd},
            {"vFrete", &TICMSTot::vFrete},
            {"vSeg", &TICMSTot::vSeg},
            {"vDesc", &TICMSTot::vDesc},
            {"vII", &TICMSTot::vII},
            {"vIPI", &TICMSTot::vIPI},
            {"vIPIDevol", &TICMSTot::vIPIDevol},
            {"vPIS", &TICMSTot::vPIS},
            {"vCOFINS", &TICMSTot::vCOFINS},
            {"vOutro", &TICMSTot::vOutro},
            {"vNF", &TICMSTot::vNF},
            {"vTotTrib", &TICMSTot::vTotTrib},
        };
        for (const auto& [tag, campo] : campos)
            i.*campo = moeda(g, tag);
    }
    if (N g = filho(total, "ISSQNtot")) {
        TISSQNtot& s = t.ISSQNtot;
        s.vServ = moeda(g, "vServ");
        s.vBC = moeda(g, "vBC");
        s.vISS = moeda(g, "vISS");
        s.vPIS = moeda(g, "vPIS");
        s.vCOFINS = moeda(g, "vCOFINS");
        // Elements of the service totals that exist from 3.00 on; older notes leave them at their
        // defaults.
        if (v3()) {
            s.dCompet = data(g, "dCompet");
            s.vDeducao = moeda(g, "vDeducao");
            s.vOutro = moeda(g, "vOutro");
            s.vDescIncond = moeda(g, "vDescIncond");
            s.vDescCond = moeda(g, "vDescCond");
            s.vISSRet = moeda(g, "vISSRet");
            const QString regime = texto(g, "cRegTrib");
            bool ok = false;
            // An absent regime is handed to the converter as "0" rather than as an empty text.
            s.cRegTrib = StrToCRegTrib(ok, regime.isEmpty() ? QStringLiteral("0") : regime);
        }
    }
    if (N g = filho(total, "retTrib")) {
        TretTrib& r = t.retTrib;
        r.vRetPIS = moeda(g, "vRetPIS");
        r.vRetCOFINS = moeda(g, "vRetCOFINS");
        r.vRetCSLL = moeda(g, "vRetCSLL");
        r.vBCIRRF = moeda(g, "vBCIRRF");
        r.vIRRF = moeda(g, "vIRRF");
        r.vBCRetPrev = moeda(g, "vBCRetPrev");
        r.vRetPrev = moeda(g, "vRetPrev");
    }
    if (N g = filho(total, "ISTot"))
        t.ISTot.vIS = decimal(g, "vIS");
    if (N g = filho(total, "IBSCBSTot")) {
        TIBSCBSTot& r = t.IBSCBSTot;
        r.vBCIBSCBS = decimal(g, "vBCIBSCBS");
        if (N ibs = filho(g, "gIBS")) {
            // The braced lists of this group go by position as well, so their order is tied to the
            // declaration of the total classes.
            if (N uf = filho(ibs, "gIBSUF"))
                r.gIBS.gIBSUF = {decimal(uf, "vDif"), decimal(uf, "vDevTrib"), decimal(uf, "vIBSUF")};
            if (N mun = filho(ibs, "gIBSMun"))
                r.gIBS.gIBSMun = {decimal(mun, "vDif"), decimal(mun, "vDevTrib"), decimal(mun, "vIBSMun")};
            r.gIBS.vIBS = decimal(ibs, "vIBS");
            r.gIBS.vCredPres = decimal(ibs, "vCredPres");
            r.gIBS.vCredPresCondSus = decimal(ibs, "vCredPresCondSus");
        }
        if (N cbs = filho(g, "gCBS"))
            r.gCBS = {decimal(cbs, "vDif"), decimal(cbs, "vDevTrib"), decimal(cbs, "vCBS"),
                      decimal(cbs, "vCredPres"), decimal(cbs, "vCredPresCondSus")};
        if (N m = filho(g, "gMono"))
            r.gMono = {decimal(m, "vIBSMono"),      decimal(m, "vCBSMono"),    decimal(m, "vIBSMonoReten"),
                       decimal(m, "vCBSMonoReten"), decimal(m, "vIBSMonoRet"), decimal(m, "vCBSMonoRet")};
        if (N e = filho(g, "gEstornoCred"))
            r.gEstornoCred = {decimal(e, "vIBSEstCred"), decimal(e, "vCBSEstCred")};
    }
    // A direct child of total, outside the groups above, hence the lookup on total itself. It is 0
    // in notes that lack it.
    t.vNFTot = decimal(total, "vNFTot");
}

void TLeituraNFe::lerTransp(N transp) {
    if (!transp)
        return;
    TTransp& t = m_nfe.Transp;
    t.modFrete = codigo(transp, "modFrete", StrToModFrete);
    if (N g = filho(transp, "transporta")) {
        TTransporta& x = t.Transporta;
        x.CNPJCPF = cnpjCpf(g);
        x.xNome = texto(g, "xNome");
        x.IE = texto(g, "IE");
        x.xEnder = texto(g, "xEnder");
        x.xMun = texto(g, "xMun");
        x.UF = texto(g, "UF");
    }
    if (N g = filho(transp, "retTransp")) {
        TretTransp& r = t.retTransp;
        r.vServ = moeda(g, "vServ");
        r.vBCRet = moeda(g, "vBCRet");
        r.pICMSRet = moeda(g, "pICMSRet");
        r.vICMSRet = moeda(g, "vICMSRet");
        r.CFOP = texto(g, "CFOP");
        r.cMunFG = inteiro(g, "cMunFG");
    }
    // Shared by the towing vehicle and the trailers, which have the same three elements.
    auto veiculo = [](N g, TveicTransp& v) {
        v.placa = texto(g, "placa");
        v.UF = texto(g, "UF");
        v.RNTC = texto(g, "RNTC");
    };
    if (N g = filho(transp, "veicTransp"))
        veiculo(g, t.veicTransp);
    // New() supplies the target, so each reboque becomes one entry of the list.
    for (N g : filhos(transp, "reboque"))
        veiculo(g, *t.Reboque.New());
    t.vagao = texto(transp, "vagao");
    t.balsa = texto(transp, "balsa");
    for (N g : filhos(transp, "vol")) {
        TVolCollectionItem& v = *t.Vol.New();
        v.qVol = inteiro(g, "qVol");
        v.esp = texto(g, "esp");
        v.marca = texto(g, "marca");
        v.nVol = texto(g, "nVol");
        v.pesoL = moeda(g, "pesoL");
        v.pesoB = moeda(g, "pesoB");
        // The seals are one lacres element each, with a single nLacre inside, and belong to the
        // volume being read.
        for (N l : filhos(g, "lacres"))
            v.Lacres.New()->nLacre = texto(l, "nLacre");
    }
}

void TLeituraNFe::lerPagamento(N no, TpagCollectionItem& p) {
    // The node is a detPag in a 4.00 note and a pag in 3.x. indPag is strict, unlike the other
    // codes of a payment.
    p.indPag = codigoEstrito(no, "indPag", StringToIndicadorPagamento);
    p.tPag = codigo(no, "tPag", StrToTPag);
    p.xPag = texto(no, "xPag");
    p.vPag = moeda(no, "vPag");
    p.dPag = data(no, "dPag");
    p.CNPJPag = texto(no, "CNPJPag");
    p.UFPag = texto(no, "UFPag");
    // Only electronic payments bring this group. Its CNPJ is stored in the payment itself, apart
    // from the payer's CNPJPag.
    if (N card = filho(no, "card")) {
        p.tpIntegra = codigo(card, "tpIntegra", StrToTpIntegra);
        p.CNPJ = texto(card, "CNPJ");
        p.tBand = codigo(card, "tBand", StrToTBand);
        p.cAut = texto(card, "cAut");
        p.CNPJReceb = texto(card, "CNPJReceb");
        p.idTermPag = texto(card, "idTermPag");
    }
}

void TLeituraNFe::lerCobrEPag(N inf) {
    if (N cobr = filho(inf, "cobr")) {
        if (N fat = filho(cobr, "fat")) {
            TFat& f = m_nfe.Cobr.Fat;
            f.nFat = texto(fat, "nFat");
            f.vOrig = moeda(fat, "vOrig");
            f.vDesc = moeda(fat, "vDesc");
            f.vLiq = moeda(fat, "vLiq");
        }
        for (N d : filhos(cobr, "dup")) {
            TDupCollectionItem& x = *m_nfe.Cobr.Dup.New();
            x.nDup = texto(d, "nDup");
            x.dVenc = data(d, "dVenc");
            x.vDup = moeda(d, "vDup");
        }
    }
    // Layouts before 3.00 have no payment group; the billing above is read for all versions.
    if (!v3())
        return;
    if (v4()) {
        // One pag holding the change and a detPag per payment.
        N pag = filho(inf, "pag");
        // moeda and filhos accept a null pag, so a note without one gets 0 change and no payments.
        m_nfe.pag.vTroco = moeda(pag, "vTroco");
        for (N d : filhos(pag, "detPag"))
            lerPagamento(d, *m_nfe.pag.New());
    } else {
        // In 3.x the pag element itself repeats, one per payment, and there is no change to read.
        for (N p : filhos(inf, "pag"))
            lerPagamento(p, *m_nfe.pag.New());
    }
}

// ---- additional groups ----

void TLeituraNFe::lerInfAdic(N adic) {
    if (!adic)
        return;
    TInfAdic& a = m_nfe.InfAdic;
    a.infAdFisco = texto(adic, "infAdFisco");
    a.infCpl = texto(adic, "infCpl");
    // No null test is needed, unlike in lerDet: filhos returns existing elements only.
    auto obs = [](N o, TobsItem& destino) {
        destino.xCampo = (atributo(o, "xCampo"));
        destino.xTexto = texto(o, "xTexto");
    };
    for (N o : filhos(adic, "obsCont"))
        obs(o, *a.obsCont.New());
    for (N o : filhos(adic, "obsFisco"))
        obs(o, *a.obsFisco.New());
    for (N p : filhos(adic, "procRef")) {
        TprocRefCollectionItem& r = *a.procRef.New();
        r.nProc = texto(p, "nProc");
        r.indProc = codigo(p, "indProc", StrToIndProc);
        r.tpAto = codigo(p, "tpAto", StrToTpAto);
    }
}

void TLeituraNFe::lerCana(N cana) {
    if (!cana)
        return;
    Tcana& c = m_nfe.cana;
    c.safra = texto(cana, "safra");
    c.ref = texto(cana, "ref");
    for (N f : filhos(cana, "forDia")) {
        // The day is the key of the entry: no day, no entry.
        const QString dia = (atributo(f, "dia"));
        bool ok = false;
        // Parsed strictly, not with inteiro, which would turn a missing or garbled day into some
        // number. The entry is created after this check, so a rejected day does not leave an empty
        // one in the list.
        const int d = dia.toInt(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' não é um valor inteiro válido").arg(dia));
        TForDiaCollectionItem& x = *c.forDia.New();
        x.dia = d;
        x.qtde = moeda(f, "qtde");
    }
    // The three quantities are doubles, while the daily ones above are Currency. None of them is
    // compared with the sum of the days.
    c.qTotMes = decimal(cana, "qTotMes");
    c.qTotAnt = decimal(cana, "qTotAnt");
    c.qTotGer = decimal(cana, "qTotGer");
    for (N d : filhos(cana, "deduc")) {
        TDeducCollectionItem& x = *c.deduc.New();
        x.xDed = texto(d, "xDed");
        x.vDed = moeda(d, "vDed");
    }
    c.vFor = moeda(cana, "vFor");
    c.vTotDed = moeda(cana, "vTotDed");
    c.vLiqFor = moeda(cana, "vLiqFor");
}

void TLeituraNFe::lerAgropecuario(N agro) {
    if (!agro)
        return;
    Tagropecuario& a = m_nfe.agropecuario;
    // One entry per prescription; the list stays empty when the group holds only a transit guide.
    for (N d : filhos(agro, "defensivo")) {
        TdefensivoCollectionItem& x = *a.defensivo.New();
        x.nReceituario = texto(d, "nReceituario");
        x.CPFRespTec = texto(d, "CPFRespTec");
    }
    if (N g = filho(agro, "guiaTransito")) {
        TguiaTransito& t = a.guiaTransito;
        t.UFGuia = texto(g, "UFGuia");
        t.tpGuia = codigoEstrito(g, "tpGuia", StringTotpGuia);
        t.serieGuia = texto(g, "serieGuia");
        // Normalised through an integer: "000123" becomes "123", an absent number becomes "0", and
        // so does one too large for 32 bits.
        t.nGuia = QString::number(inteiro(g, "nGuia"));
    }
}

} // namespace

// Stores the pointer without checking it; a null target is reported by LerXml.
TNFeXmlReader::TNFeXmlReader(TNFe* nfe) : NFe(nfe) {}

bool TNFeXmlReader::LerXml() {
    if (!NFe)
        throw Exception(QStringLiteral("Destino não informado, informe a classe [TNFe] de destino."));
    if (Arquivo.isEmpty())
        throw Exception(QStringLiteral("Arquivo xml da Nfe não carregado."));
    // The order matters: the old tree is dropped and the new one loaded before the note is
    // emptied. If loading raises an exception, the target still holds its former content; an error
    // during the reading itself leaves it partly filled.
    Document().Clear();
    // Whatever precedes the position returned by InicioMarcacao is cut off before parsing, and the
    // parser receives UTF-8.
    Document().LoadFromXml(QStringView(Arquivo).mid(dfe::xml::InicioMarcacao(Arquivo)).toUtf8(),
                           TTipoXmlExterno::DocumentoFiscal);
    NFe->Limpar();

    TLeituraNFe leitura(*NFe);
    const TMcXmlNode* raiz = Document().Root();
    const TMcXmlNode* documento = raiz;
    // Two names of the wrapper that joins a note with its protocol are accepted. Any other root is
    // taken to be the note itself, and Ler rejects it if it has no infNFe.
    if (elemento(raiz->Handle(), "nfeProc") || elemento(raiz->Handle(), "procNFe")) {
        // The protocol is read first, so it is available even when the wrapper contains no NFe and
        // the method returns early below.
        leitura.LerProtNFe(filho(raiz->Handle(), "protNFe"));
        documento = raiz->Children().FindByLocalName(QStringLiteral("NFe"));
    }
    if (!documento)
        return true; // a wrapper with the protocol only
    leitura.Ler(documento->Handle());
    // The signature is a child of the note element, not of the wrapper, so it is looked up from
    // documento.
    LerAssinaturaNo(documento->Children().FindByLocalName(QStringLiteral("Signature")), NFe->signature);
    return true;
}

} // namespace nfe
