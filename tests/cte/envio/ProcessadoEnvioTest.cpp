// The check of a processed CT-e before it is stored, on a document signed and validated as the send
// makes it and the authority's protocol as the profile writes it: after a send, the document part must
// be the very bytes validated and sent and the protocol passes its own type inside the wrapper; a stored
// document rebuilt in a consultation is validated whole. The genuine row also passes the whole schema,
// which checks the wrapper the program writes around the two parts.
#include "tests/cte/envio/EnvioCTe.h"

#include "dfe/base/McDFeLeiaute.h"

using namespace cte;
using namespace ctetestes;

namespace {

struct CasoProcessado {
    const char* nome;
    // The processed document as stored, from the genuine one and its protocol.
    QString (*alterar)(const QString& processado, const QString& protocolo);
    bool doEnvio; // the document part is the one just validated and sent (else: stored, rebuilt)
    bool aceito;
};

QString trocarProtocolo(const QString& processado, const QString& protocolo, const QString& novo) {
    return QString(processado).replace(protocolo, novo);
}

// The protocol's infProt with the Id `id`; an Id shared with the document is refused as the whole
// schema refuses it (each Id of a document is unique).
QString protocoloComId(const QString& processado, const QString& protocolo, const QString& id) {
    return trocarProtocolo(processado, protocolo,
                           QString(protocolo).replace(QStringLiteral("<infProt>"),
                                                      QStringLiteral("<infProt Id=\"") + id + u'"' + u'>'));
}

QString idDoDocumento(const QString& processado) {
    const qsizetype de = processado.indexOf(QStringLiteral(" Id=\"")) + 5;
    return processado.mid(de, processado.indexOf(u'"', de) - de);
}

const CasoProcessado kCasos[] = {
    {"genuíno", [](const QString& p, const QString&) { return p; }, true, true},
    {"genuíno refeito numa consulta", [](const QString& p, const QString&) { return p; }, false, true},
    {"branco no protocolo",
     [](const QString& p, const QString& prot) {
         return trocarProtocolo(p, prot,
                                QString(prot).replace(QStringLiteral("<nProt>"), QStringLiteral("<nProt> ")));
     },
     true, false},
    {"protocolo em outro namespace",
     [](const QString& p, const QString& prot) {
         return trocarProtocolo(p, prot,
                                QString(prot).replace(QStringLiteral("<protCTe "),
                                                      QStringLiteral("<protCTe xmlns=\"urn:outro\" ")));
     },
     true, false},
    {"segundo protocolo",
     [](const QString& p, const QString& prot) { return trocarProtocolo(p, prot, prot + prot); }, true,
     false},
    // Still valid for the schema: only the comparison with what was sent finds it.
    {"byte trocado no documento",
     [](const QString& p, const QString&) {
         return QString(p).replace(QStringLiteral("<xNome>"), QStringLiteral("<xNome>X"));
     },
     true, false},
    {"protocolo com Id próprio",
     [](const QString& p, const QString& prot) {
         return protocoloComId(p, prot, QStringLiteral("ID135260000000683"));
     },
     true, true},
    {"Id do protocolo igual ao do documento",
     [](const QString& p, const QString& prot) { return protocoloComId(p, prot, idDoDocumento(p)); }, true,
     false},
    {"Id do protocolo igual ao do documento, refeito numa consulta",
     [](const QString& p, const QString& prot) { return protocoloComId(p, prot, idDoDocumento(p)); }, false,
     false},
    {"documento guardado refeito numa consulta, com branco num valor",
     [](const QString& p, const QString&) {
         return QString(p).replace(QStringLiteral("<nCT>"), QStringLiteral("<nCT> "));
     },
     false, false},
};

class ProcessadoDoEnvio : public EnvioNaAutoridade, public ::testing::WithParamInterface<CasoProcessado> {};

TEST_P(ProcessadoDoEnvio, SoOQueFoiValidadoEEnviadoComOProtocoloDoSeuTipo) {
    const CasoProcessado& caso = GetParam();
    Conhecimento& d = novo(documentoscte::preencherCTe);
    d.Assinar();
    d.Validar();
    ASSERT_FALSE(d.DocumentoValidado().isEmpty());
    // What the send keeps for the comparison is the signed text itself, not a second copy of it.
    EXPECT_TRUE(d.DocumentoValidado().isSharedWith(d.XMLAssinado()));
    const QString protocolo = QString::fromUtf8(testsupport::sefaz::PerfilCTe::instancia().Prot(
        d.NumID(), 100, QStringLiteral("Autorizado o uso do CT-e"), QStringLiteral("135260000000683"),
        d.CTe().signature.DigestValue, m_sefaz.contexto()));
    const QString genuino = MontarProcessado(d, protocolo, QStringLiteral("4.00"));
    ASSERT_FALSE(genuino.isEmpty());
    ASSERT_TRUE(ProcessadoForaDoLeiaute(m_cte, genuino).isEmpty()) << "o embrulho do programa";

    const QString processado = caso.alterar(genuino, protocolo);
    if (!caso.aceito) {
        ASSERT_NE(processado, genuino) << caso.nome;
    }
    auto conferir = [&] {
        if (caso.doEnvio)
            ConferirProcessadoDoEnvio(m_cte, processado, d.DocumentoValidado());
        else
            ConferirProcessado(m_cte, processado);
    };
    if (caso.aceito)
        EXPECT_NO_THROW(conferir()) << caso.nome;
    else
        EXPECT_THROW(conferir(), EMcDFeException) << caso.nome;
}

INSTANTIATE_TEST_SUITE_P(Casos, ProcessadoDoEnvio, ::testing::ValuesIn(kCasos));

} // namespace
