/*
 * Turns the text of XML nodes into typed values and maps each field kind to its form and number of
 * decimals. Reading starts from a node's trimmed text, picks the form for the requested kind and
 * hands both to the field parser, which fills a variant or makes the read throw. The CNPJ/CPF and
 * signature readers go through that same path, so they raise the same exception. The only state
 * kept here is constant lookup tables.
 */
#include "dfe/xml/McXmlHelpers.h"

#include "dfe/xml/mcnSignature.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McStrUtil.h"

#include <iterator>
#include <map>

// The enum value is the index into the table, so entries must stay in code order: code 9 gives
// Decimal with 4 places, code 14 Decimal with 10.
TCampoXml CampoDe(TTipoCampoXml tipo) {
    using F = TFormaCampo;
    // By code, 0 to 25.
    static constexpr TCampoXml kCampos[] = {
        {F::Texto},      {F::Inteiro},       {F::Inteiro64},     {F::Data},       {F::DataHora},
        {F::Digitos},    {F::SemTexto},      {F::Decimal, 2},    {F::Decimal, 3}, {F::Decimal, 4},
        {F::Decimal, 5}, {F::Decimal, 6},    {F::Decimal, 7},    {F::Decimal, 8}, {F::Decimal, 10},
        {F::Hora},       {F::DataCompacta},  {F::HoraCompacta},  {F::DataDMA},    {F::SemTexto},
        {F::Logico},     {F::TextoOriginal}, {F::TextoNumerico}, {F::SemTexto},   {F::SemTexto},
        {F::SemTexto},
    };
    // A negative code becomes a huge unsigned number, so the single upper-bound test below covers
    // both ends.
    const auto i = static_cast<size_t>(tipo);
    return i < std::size(kCampos) ? kCampos[i] : TCampoXml{F::SemTexto};
}

int CasasDecimais(TTipoCampoXml tipo) {
    const TCampoXml c = CampoDe(tipo);
    return c.forma == TFormaCampo::Decimal ? c.casas : 0;
}

QString FiltrarConteudoCampo(bool retirarEspacos, const QString& texto, bool retirarAcentos,
                             bool substituirQuebrasLinha, const QString& quebraDeLinha) {
    return FiltrarTextoCampo(texto, retirarEspacos, retirarAcentos, substituirQuebrasLinha, quebraDeLinha);
}

QString NormalizarBooleano(const QString& texto) {
    // Case is ignored but spaces are not trimmed; empty text, "1" or " true" all give "False".
    return texto.toLower() == u"true" ? QStringLiteral("True") : QStringLiteral("False");
}

QString ObterValorAtributo(const TMcXmlAttribute* atributo) {
    return atributo ? TrimMc(atributo->GetContent()) : QString();
}

namespace {

// The reader's view of the kinds the writer leaves empty.
TCampoXml campoLido(TTipoCampoXml tipo) {
    using T = TTipoCampoXml;
    using F = TFormaCampo;
    // Entries here take precedence over the writer's table; a kind not listed falls through to
    // CampoDe.
    static const std::map<T, TCampoXml> kLidos = {{T::tcxDecimal1, {F::Decimal, 1}},
                                                  {T::tcxDataAlternativa, {F::Data}},
                                                  {T::tcxDataMDA, {F::DataMDA}},
                                                  {T::tcxLogicoAlternativo, {F::Logico}},
                                                  {T::tcxDataCompactaDMA, {F::DataCompactaDMA}}};
    const auto i = kLidos.find(tipo);
    return i != kLidos.end() ? i->second : CampoDe(tipo);
}

} // namespace

TMcVariant LerConteudoNo(const TMcXmlNode* no, TTipoCampoXml tipo) {
    // A null node is read as empty text, which lets callers pass a failed lookup straight in.
    const QString t = no ? TrimMc(no->GetContent()) : QString();
    TRegrasLeitura regras;
    regras.segundosOpcionais = true;
    TMcVariant valor;
    QString erro;
    // The range test comes first, so a code past the last kind throws without reaching the parser;
    // erro is then still empty and the message shows the text instead.
    if (static_cast<int>(tipo) > static_cast<int>(TTipoCampoXml::tcxDataCompactaDMA) ||
        LerCampo(campoLido(tipo), t, regras, valor, erro) != ResultadoCampo::Ok)
        throw EMcXmlException(QStringLiteral("Node <%1> com conteúdo inválido. %2")
                                  .arg(no ? no->GetName() : QString(), erro.isEmpty() ? t : erro));
    return valor;
}

QString LerCNPJouCPFNo(const TMcXmlNode* no) {
    if (!no)
        return {};
    // CNPJ wins; CPF is read only when CNPJ is absent or blank.
    QString r =
        TrimMc(LerConteudoNo(no->Children().Find(QStringLiteral("CNPJ")), TTipoCampoXml::tcxTexto).texto());
    if (r.isEmpty())
        r = LerConteudoNo(no->Children().Find(QStringLiteral("CPF")), TTipoCampoXml::tcxTexto).texto();
    return r;
}

// A null node leaves the target untouched; otherwise all four fields are assigned.
void LerAssinaturaNo(const TMcXmlNode* no, TSignature& assinatura) {
    if (!no)
        return;
    // Passing null through lets lookups be chained: a missing KeyInfo makes every deeper step
    // null.
    auto filho = [](const TMcXmlNode* n, const char* nome) -> const TMcXmlNode* {
        return n ? n->Children().FindByLocalName(QString::fromLatin1(nome)) : nullptr;
    };
    auto texto = [](const TMcXmlNode* n) { return LerConteudoNo(n, TTipoCampoXml::tcxTexto).texto(); };
    // By local name: a signature written with a prefix ("ds:DigestValue") holds the same values, and the
    // protocol check compares its digest.
    const TMcXmlNode* ref = filho(filho(no, "SignedInfo"), "Reference");
    assinatura.URI = ref ? ObterValorAtributo(ref->Attributes().Find(QStringLiteral("URI"))) : QString();
    assinatura.DigestValue = texto(filho(ref, "DigestValue"));
    assinatura.SignatureValue = texto(filho(no, "SignatureValue"));
    assinatura.X509Certificate = texto(filho(filho(filho(no, "KeyInfo"), "X509Data"), "X509Certificate"));
}
