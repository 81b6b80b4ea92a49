/*
 * Supplies PerfilTransporte with what is particular to the CT-e: its services, the schema for each
 * request root and event type, the answer root of each document, and handlers for four further
 * requests. The root element of a request, p.raiz, decides its schema, its signature check and
 * which handler builds the answer. The batch and receipt handlers work on the Livro they are
 * given, so a receipt can be queried in a later request, while voiding and register lookup leave
 * it untouched. PerfilCTe adds no data members of its own, and one shared instance serves
 * AutoridadeCTe. TabelaCTe() turns the same service list into the address table a client reads.
 */
#include "tests/support/sefaz/PerfilCTe.h"

#include "tests/support/TestSupport.h"

namespace testsupport::sefaz {

using xml::Tag;

namespace {
const QString kStatus = QStringLiteral("CTeStatusServicoV4");
// Named once because servicos() offers it and TabelaCTe() compares against it to keep it out of
// the state's section; two differing spellings would put it in both sections.
const QString kDistribuicao = QStringLiteral("CTeDistribuicaoDFe");
} // namespace

// The base takes these strings by position, so a swapped pair still compiles and shows up only as
// wrong schemas or namespaces.
PerfilCTe::PerfilCTe()
    : PerfilTransporte({QStringLiteral("CTe"), QStringLiteral("cte"), QStringLiteral("4.00"),
                        QStringLiteral("SP_CTE_PL_400"), QStringLiteral("infCte"),
                        QStringLiteral("http://www.portalfiscal.inf.br/cte")}) {}

// Built on the first call and kept until the program ends, so AutoridadeCTe can hand it to its
// base class without owning it.
const PerfilCTe& PerfilCTe::instancia() {
    static const PerfilCTe perfil;
    return perfil;
}

// The first string of each pair is the nome that TabelaCTe() writes into its sections, so a
// service added here also reaches that table.
QList<Perfil::Servico> PerfilCTe::servicos() const {
    return {
        {kStatus, QStringLiteral("CTeStatusServico_4.00")},
        {QStringLiteral("CTeRecepcaoSincV4"), QStringLiteral("CTeRecepcaoSinc_4.00")},
        {QStringLiteral("CTeRecepcaoOSV4"), QStringLiteral("CTeRecepcaoOS_4.00")},
        {QStringLiteral("CTeRecepcaoGTVeV4"), QStringLiteral("CTeRecepcaoGTVe_4.00")},
        {QStringLiteral("CTeRecepcaoSimpV4"), QStringLiteral("CTeRecepcaoSimp_4.00")},
        {QStringLiteral("CTeConsultaV4"), QStringLiteral("CTeConsultaProtocolo_4.00")},
        {QStringLiteral("CTeRecepcaoEventoV4"), QStringLiteral("RecepcaoEvento_4.00")},
        {kDistribuicao, QStringLiteral("CTeDistribuicaoDFe_1.00")},
        // Layout 3.00 only: the batch, its receipt and the voiding.
        {QStringLiteral("CteRecepcao"), QStringLiteral("CTeRecepcao_3.00")},
        {QStringLiteral("CteRetRecepcao"), QStringLiteral("CTeRetRecepcao_3.00")},
        {QStringLiteral("CteInutilizacao"), QStringLiteral("CTeInutilizacao_3.00")},
        // The state's NF-e register service, in its consCad 2.00 layout.
        {QStringLiteral("CadConsultaCadastro4"), QStringLiteral("CTeConsultaCadastro_2.00")},
    };
}

// Most roots give a bare file name, while the layout 3.00 requests and ConsCad give a path with
// its folder, since their schemas lie outside this profile's own package. For example, inutCTe
// ends in tests/support/sefaz/inutCTe_v3.00.xsd and CTeOS gives just cteOS_v4.00.xsd.
QString PerfilCTe::schemaDoPedido(const Pedido& p) const {
    static const std::map<QString, QString> tabela = {
        {"consStatServCTe", "consStatServCTe_v4.00.xsd"},
        {"CTe", "cte_v4.00.xsd"},
        {"CTeOS", "cteOS_v4.00.xsd"},
        {"GTVe", "GTVe_v4.00.xsd"},
        {"CTeSimp", "cteSimp_v4.00.xsd"},
        {"consSitCTe", "consSitCTe_v4.00.xsd"},
        {"eventoCTe", "eventoCTe_v4.00.xsd"},
        {"distDFeInt", "distDFeInt_v1.00.xsd"},
    };
    // Layout 3.00's requests against this folder's transcriptions (no 3.00 package is carried).
    if (p.raiz == u"inutCTe" || p.raiz == u"enviCTe" || p.raiz == u"consReciCTe")
        return sourceDir() + QStringLiteral("/tests/support/sefaz/") + p.raiz + QStringLiteral("_v3.00.xsd");
    // The register lookup is an NF-e request, so its schema comes from the nfe folder.
    if (p.raiz == u"ConsCad")
        return schemasDir() + QStringLiteral("/nfe/consCad_v2.00.xsd");
    const auto it = tabela.find(p.raiz);
    // An empty string means that the root has no schema in this profile.
    return it != tabela.end() ? it->second : QString();
}

// The voiding request is signed over infInut, not over a document or event, so it is checked here
// and does not go on to the base's checks.
void PerfilCTe::conferir(const Pedido& p, Conferencia& c) const {
    if (p.raiz == u"inutCTe")
        c.assinatura(p.dados, QStringLiteral("inutCTe/infInut"));
    else
        PerfilTransporte::conferir(p, c);
}

// The casts turn pointers to this class's methods into the base's handler type. They may be called
// only on a PerfilCTe object, which holds because the map comes from a virtual method of that
// object.
std::map<QString, PerfilTransporte::Tratador> PerfilCTe::tratadores() const {
    return {{QStringLiteral("enviCTe"), static_cast<Tratador>(&PerfilCTe::Lote)},
            {QStringLiteral("consReciCTe"), static_cast<Tratador>(&PerfilCTe::Recibo)},
            {QStringLiteral("inutCTe"), static_cast<Tratador>(&PerfilCTe::Inutilizacao)},
            {QStringLiteral("ConsCad"), static_cast<Tratador>(&PerfilCTe::Cadastro)}};
}

QByteArray PerfilCTe::RetInutCTe(int cStat, const QString& xMotivo, const Pedido& p,
                                 const Contexto& c) const {
    // Reads one field of the request by its tag name, so the granted range below repeats the text
    // as it was sent, leading zeros included.
    const auto campo = [&](const char* nome) { return p.Campo(QString::fromLatin1(nome)); };
    QByteArray inf = Tag("tpAmb", QString::number(c.tpAmb)) + Tag("verAplic", c.verAplic) +
                     Tag("cStat", QString::number(cStat)) + Tag("xMotivo", xMotivo) +
                     Tag("cUF", QString::number(c.cUF));
    // Range, time and protocol go out only with 102. A scripted refusal, say with cStat 241, ends
    // after cUF.
    if (cStat == 102)
        inf += Tag("ano", campo("ano")) + Tag("CNPJ", campo("CNPJ")) + Tag("mod", campo("mod")) +
               Tag("serie", campo("serie")) + Tag("nCTIni", campo("nCTIni")) +
               Tag("nCTFin", campo("nCTFin")) + Tag("dhRecbto", c.dhRecbto.isEmpty() ? Agora() : c.dhRecbto) +
               Tag("nProt", QStringLiteral("135260000000777"));
    // The answer's Id is optional; left out, the processed voiding holds one Id only (the request's).
    return "<retInutCTe versao=\"3.00\" " + Ns() + "><infInut>" + inf + "</infInut></retInutCTe>";
}

// Layout 3.00's batch.
const PerfilTransporte::Lotes& LotesCTe300() {
    // A function-local static is built on first use, so a script in another source file can call
    // this even while its own globals are being initialised.
    static const PerfilTransporte::Lotes lotes{"retEnviCte",
                                               "retConsReciCTe",
                                               QStringLiteral("3.00"),
                                               QStringLiteral("Autorizado o uso do CT-e"),
                                               QStringLiteral("Lote recebido com sucesso"),
                                               QStringLiteral("Lote processado")};
    return lotes;
}

Resposta PerfilCTe::Lote(const Pedido& p, Livro& livro, const Contexto& c) const {
    return ReceberLote(LotesCTe300(), p, livro, c);
}

Resposta PerfilCTe::Recibo(const Pedido& p, Livro& livro, const Contexto& c) const {
    return ConsultarRecibo(LotesCTe300(), p, livro, c);
}

// The unnamed Livro shows that nothing is recorded: the same range can be voided again and gets
// the same answer.
Resposta PerfilCTe::Inutilizacao(const Pedido& p, Livro&, const Contexto& c) const {
    return Com(RetInutCTe(102, QStringLiteral("Inutilização de número homologado"), p, c));
}

// UF and CNPJ are echoed from the request and the rest is fixed, so any taxpayer is found, with
// one registration. The NF-e builder is reused because question and answer are in the NF-e layout.
Resposta PerfilCTe::Cadastro(const Pedido& p, Livro&, const Contexto& c) const {
    const QString uf = p.Campo(QStringLiteral("UF"));
    const QString cnpj = p.Campo(QStringLiteral("CNPJ"));
    const QByteArray infCad = "<infCad>" + Tag("IE", QStringLiteral("132456789")) + Tag("CNPJ", cnpj) +
                              Tag("UF", uf) + Tag("cSit", QStringLiteral("1")) +
                              Tag("indCredNFe", QStringLiteral("1")) +
                              Tag("indCredCTe", QStringLiteral("1")) +
                              Tag("xNome", QStringLiteral("TRANSPORTADORA TESTE LTDA")) + "</infCad>";
    return Com(retorno::RetConsCad(111, QStringLiteral("Consulta cadastro com uma ocorrência"), uf, cnpj,
                                   infCad, c));
}

std::map<QString, QString> PerfilCTe::documentos() const {
    return {{"CTe", "retCTe"}, {"CTeOS", "retCTeOS"}, {"GTVe", "retGTVe"}, {"CTeSimp", "retCTeSimp"}};
}

// Maps an event type to the schema of its detail, so 110111 gives evCancCTe_v4.00.xsd. An unlisted
// type gives an empty string.
QString PerfilCTe::schemaDoDetalhe(const QString& tpEvento) const {
    static const std::map<QString, QString> detalhes = {
        {"110110", "evCCeCTe_v4.00.xsd"},
        {"110111", "evCancCTe_v4.00.xsd"},
        {"110113", "evEPECCTe_v4.00.xsd"},
        {"110160", "evRegMultimodal_v4.00.xsd"},
        {"110170", "evGTV_v4.00.xsd"},
        {"110180", "evCECTe_v4.00.xsd"},
        {"110181", "evCancCECTe_v4.00.xsd"},
        {"610110", "evPrestDesacordo_v4.00.xsd"},
        {"610111", "evCancPrestDesacordo_v4.00.xsd"},
        {"110190", "evIECTe_v4.00.xsd"},
        {"110191", "evCancIECTe_v4.00.xsd"},
    };
    const auto it = detalhes.find(tpEvento);
    return it != detalhes.end() ? it->second : QString();
}

TabelaServicos TabelaCTe(const AutoridadeFalsa& sefaz) {
    QStringList daSecao;
    // Everything but the distribution belongs to the state's section; the distribution goes to
    // CTe_AN_H below.
    for (const Perfil::Servico& s : sefaz.perfil().servicos())
        if (s.nome != kDistribuicao)
            daSecao << s.nome;
    TabelaServicos t(sefaz);
    t.secao(QStringLiteral("CTe_SP_H"), daSecao)
        .valor(QStringLiteral("CTe_SP_H"), QStringLiteral("URL-QRCode"),
               QStringLiteral("https://homologacao.nfe.fazenda.sp.gov.br/CTeConsulta/qrCode"))
        .secao(QStringLiteral("CTe_AN_H"), {kDistribuicao});
    // Each of these models gets a section holding only a reference, for example CTeOS_SP_H with
    // Usar set to CTe_SP_H, so the addresses exist in one place.
    for (const char* modelo : {"CTeOS", "GTVe", "CTeSimp"})
        t.valor(QStringLiteral("%1_SP_H").arg(QLatin1String(modelo)), QStringLiteral("Usar"),
                QStringLiteral("CTe_SP_H"));
    return t;
}

} // namespace testsupport::sefaz
