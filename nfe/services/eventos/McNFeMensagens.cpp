/*
 * Writes the requests for voiding a range of note numbers and for administering the NFC-e CSC, and
 * reads the answers to both. Each GerarXML turns the object's fields into message text through
 * TMensagemXml. For an answer, XmlRetorno must be filled before LerXml, which has the text parsed
 * and passes the root to Ler; Ler also accepts a node parsed elsewhere. Standard exceptions inside
 * Ler become a false result, after which the fields may be partly overwritten and should not be
 * used.
 */
#include "nfe/services/eventos/McNFeMensagens.h"

#include "dfe/conversao/mcnConversao.h"
#include "dfe/xml/McXmlHelpers.h"
#include "dfe/xml/McXmlLeitura.h"
#include "dfe/xml/McXmlMensagem.h"
#include "nfe/model/McNFeXmlWriter.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/util/DocumentosBR.h"

#include <exception>

namespace nfe {

using dfe::xml::Filho;
using dfe::xml::LerCabecalho;
using dfe::xml::Texto;
using dfe::xml::TMensagemXml;

namespace {

using T = TTipoCampoXml;

// The 64-bit value is narrowed to int, which is enough for a nine-digit note number (at most
// 999999999).
int inteiro(const TMcXmlNode* pai, const char* nome) {
    return static_cast<int>(LerConteudoNo(dfe::xml::Unico(pai, nome), T::tcxInteiro).toInt64());
}
TDateTime data(const TMcXmlNode* pai, const char* nome, T tipo) {
    return LerConteudoNo(dfe::xml::Unico(pai, nome), tipo).toDateTime();
}
// The root of the NF-e's own messages: its namespace, then the version.
TMensagemXml& raiz(TMensagemXml& m, const char* nome, const QString& versao) {
    return m.Abrir(nome).Namespace(QString::fromLatin1(kNFeNamespace)).Atributo("versao", versao);
}
// The flag ok is dropped, so a caller does not learn from here whether the code was recognised.
TMcTipoAmbiente ambiente(const QString& codigo) {
    bool ok = false;
    return StrToTpAmb(ok, codigo);
}

} // namespace

// ---- voiding ----

TinutNFe::TinutNFe()
    : m_retInutNFe(std::make_unique<TRetInutNFe>()), m_signature(std::make_unique<TSignature>()) {}
// Defined here, where the types held by the smart pointers are complete, as deleting them
// requires.
TinutNFe::~TinutNFe() = default;

// Changes the object as well as returning the text: ID is rebuilt and ano may be shortened. A
// second call with the same data gives the same result.
QString TinutNFe::GerarXML() {
    const QString doc = util::CNPJouCPFCompacto(CNPJ);
    // Mato Grosso lets a person void numbers: the CPF goes zero-padded into the identifier.
    const bool cpfMT = cUF == 51 && doc.size() == 11;
    // The parts have fixed widths: with a 14-character document they add up to 2+2+2+14+2+3+9+9 =
    // 43. The three zeros bring an 11-digit CPF to the same 14. Taking the last two digits of the
    // year lets both 2024 and 24 give 24.
    ID = QStringLiteral("ID") + PadLeft(QString::number(cUF), 2) + PadLeft(QString::number(ano), 4).right(2) +
         (cpfMT ? QStringLiteral("000") + doc : doc) + PadLeft(QString::number(Modelo), 2) +
         PadLeft(QString::number(Serie), 3) + PadLeft(QString::number(nNFIni), 9) +
         PadLeft(QString::number(nNFFin), 9);
    // The message carries the short year, so 2024 is stored back as 24 before the element is
    // written.
    if (ano > 2000)
        ano -= 2000;
    TMensagemXml m;
    raiz(m, "inutNFe", Versao).Abrir("infInut").Atributo("Id", ID);
    // The calls follow the element sequence of the layout, which schema validation enforces, so
    // they cannot be reordered.
    m.Elemento("tpAmb", TpAmbToStr(tpAmb))
        .Elemento("xServ", QStringLiteral("INUTILIZAR"))
        .Inteiro("cUF", cUF)
        .Inteiro("ano", ano)
        .Elemento(cpfMT ? "CPF" : "CNPJ", doc)
        .Inteiro("mod", Modelo)
        .Inteiro("serie", Serie)
        .Inteiro("nNFIni", nNFIni)
        .Inteiro("nNFFin", nNFFin)
        .Elemento("xJust", xJust);
    return m.Texto();
}

bool TRetInutNFe::LerXml() {
    return dfe::xml::LerTextoResposta(XmlRetorno, [this](const TMcXmlNode& raiz) { return Ler(raiz); });
}

bool TRetInutNFe::Ler(const TMcXmlNode& no) {
    try {
        const TMcXmlNode* r = &no;
        versao = LerCabecalho(r).versao;
        // Accepts the answer inside a wrapper element as well as an answer that is itself the
        // root.
        const TMcXmlNode* base = dfe::xml::Unico(r, "retInutNFe") ? dfe::xml::Unico(r, "retInutNFe") : r;
        const TMcXmlNode* inf = dfe::xml::Unico(base, "infInut");
        // A text that holds no answer's group (another document, a whole SOAP envelope) is no voiding read.
        if (!inf)
            return false;
        Id = ObterValorAtributo(inf->Attributes().Find(QStringLiteral("Id")));
        tpAmb = ambiente(dfe::xml::Valor(inf, "tpAmb"));
        verAplic = dfe::xml::Valor(inf, "verAplic");
        cStat = inteiro(inf, "cStat");
        xMotivo = dfe::xml::Valor(inf, "xMotivo");
        cUF = inteiro(inf, "cUF");
        ano = inteiro(inf, "ano");
        CNPJ = TrimMc(LerCNPJouCPFNo(inf));
        Modelo = inteiro(inf, "mod");
        Serie = inteiro(inf, "serie");
        nNFIni = inteiro(inf, "nNFIni");
        nNFFin = inteiro(inf, "nNFFin");
        dhRecbto = data(inf, "dhRecbto", T::tcxDataHora);
        nProt = dfe::xml::Valor(inf, "nProt");
        xJust = dfe::xml::Valor(inf, "xJust");
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// ---- NFC-e CSC administration ----

QString TAdmCSCNFCe::GerarXML() const {
    TMensagemXml m;
    raiz(m, "admCscNFCe", Versao)
        .Elemento("tpAmb", TpAmbToStr(tpAmb))
        .Elemento("indOp", IndOpToStr(indOp))
        .Elemento("raizCNPJ", raizCNPJ);
    // Just indOp3 sends the group; for other operations idCsc and codigoCsc are left out even when
    // filled.
    if (indOp == TpcnIndOp::indOp3)
        m.Abrir("dadosCsc").Inteiro("idCsc", idCsc, 6).Elemento("codigoCsc", codigoCsc).Fechar();
    return m.Texto();
}

bool TRetAdmCSCNFCe::LerXml() {
    return dfe::xml::LerTextoResposta(XmlRetorno, [this](const TMcXmlNode& raiz) { return Ler(raiz); });
}

// True means the reading raised nothing, not that the service accepted the request; cStat tells
// that.
bool TRetAdmCSCNFCe::Ler(const TMcXmlNode& no) {
    try {
        const TMcXmlNode* r = &no;
        bool ok = false;
        const dfe::xml::TCabecalhoResposta c = LerCabecalho(r);
        versao = c.versao;
        tpAmb = ambiente(c.tpAmb);
        indOp = StrToIndOp(ok, dfe::xml::Valor(r, "indOp"));
        cStat = c.cStat;
        xMotivo = c.xMotivo;
        // Without this, reading a second answer into the same object would append to the first
        // one's codes: two and two would give four.
        dadosCsc.Clear();
        // An answer without this group leaves the list empty and still counts as read.
        for (const TMcXmlNode* d : r->Children().FindAllByLocalName(QStringLiteral("dadosCsc"))) {
            TRetdadosCscCollectionItem& i = *dadosCsc.New();
            i.idCsc = inteiro(d, "idCsc");
            i.codigoCsc = dfe::xml::Valor(d, "codigoCsc");
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace nfe
