// Whose events of each type are, in each family: the hook every road's author check reads. The NF-e's
// table is held against the official event layouts the program carries, each of which names the kinds of
// author it admits (tpAutor).
#include "cte/services/eventos/McCTeRetEnvEvento.h"
#include "mdfe/services/eventos/McMDFeRetEnvEvento.h"
#include "nfe/services/eventos/McNFeEventoClass.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

using dfe::eventos::TParteEvento;
using testsupport::readFile;
using testsupport::schemasDir;

const char* nome(TParteEvento p) {
    switch (p) {
    case TParteEvento::Emitente:
        return "emitente";
    case TParteEvento::Destinatario:
        return "destinatário";
    case TParteEvento::EmitenteOuDestinatario:
        return "emitente ou destinatário";
    case TParteEvento::Outra:
        return "outra parte";
    }
    return "?";
}

TEST(ParteDoEvento, CadaTipoComoOSeuLeiaute) {
    using F = TParteEvento (*)(const QString&);
    const F nfe = &nfe::ParteEventoNFe, cte = &cte::ParteEventoCTe, mdfe = &mdfe::ParteEventoMDFe;
    constexpr TParteEvento E = TParteEvento::Emitente, D = TParteEvento::Destinatario,
                           ED = TParteEvento::EmitenteOuDestinatario, O = TParteEvento::Outra;
    const struct Caso {
        const char* familia;
        F parte;
        const char* tipo;
        TParteEvento esperada;
    } casos[] = {
        {"NF-e", nfe, "110111", E},
        {"NF-e", nfe, "110110", E},
        {"NF-e", nfe, "110112", E},
        {"NF-e", nfe, "110140", E},
        {"NF-e", nfe, "110130", E},
        {"NF-e", nfe, "110192", E},
        {"NF-e", nfe, "110750", E},
        {"NF-e", nfe, "111500", E},
        {"NF-e", nfe, "112150", E},
        {"NF-e", nfe, "210200", D},
        {"NF-e", nfe, "210240", D},
        {"NF-e", nfe, "211110", D},
        {"NF-e", nfe, "211150", D},
        // The buyer's, or the importer's on an import note.
        {"NF-e", nfe, "211120", ED},
        // The cancellation of an event is the cancelled event's author's: the recipient's, the
        // successor's or the authority's as well as the issuer's.
        {"NF-e", nfe, "110001", O},
        {"NF-e", nfe, "110150", O},
        {"NF-e", nfe, "212110", O},
        {"NF-e", nfe, "412120", O},
        {"NF-e", nfe, "610130", O},
        {"NF-e", nfe, "790700", O},
        {"NF-e", nfe, "990900", O},
        {"CT-e", cte, "110111", E},
        {"CT-e", cte, "110110", E},
        {"CT-e", cte, "110113", E},
        {"CT-e", cte, "110160", E},
        {"CT-e", cte, "110170", E},
        {"CT-e", cte, "110180", E},
        {"CT-e", cte, "110181", E},
        {"CT-e", cte, "110190", E},
        {"CT-e", cte, "110191", E},
        // The service's taker's.
        {"CT-e", cte, "610110", O},
        {"CT-e", cte, "610111", O},
        // The authority's.
        {"CT-e", cte, "310610", O},
        {"CT-e", cte, "310611", O},
        {"CT-e", cte, "510630", O},
        {"MDF-e", mdfe, "110111", E},
        {"MDF-e", mdfe, "110112", E},
        {"MDF-e", mdfe, "110114", E},
        {"MDF-e", mdfe, "110115", E},
        {"MDF-e", mdfe, "110116", E},
        {"MDF-e", mdfe, "110118", E},
        // The contracted carrier's confirmation, and the authority's.
        {"MDF-e", mdfe, "110117", O},
        {"MDF-e", mdfe, "310112", O},
        {"MDF-e", mdfe, "310620", O},
        {"MDF-e", mdfe, "510620", O},
    };
    for (const Caso& c : casos)
        EXPECT_STREQ(nome(c.parte(QString::fromLatin1(c.tipo))), nome(c.esperada))
            << c.familia << ' ' << c.tipo;
}

// Every NF-e event layout that names the kinds of author it admits (tpAutor: 1 the issuer, 2 the recipient,
// others a carrier, the authority, a successor...): the hook gives the party those kinds allow.
TEST(ParteDoEvento, NFeComoOTpAutorDeCadaLeiaute) {
    static const QRegularExpression tipoDoArquivo(QStringLiteral("^e(\\d{6})_v1\\.00\\.xsd$"));
    static const QRegularExpression grupo(QStringLiteral("name=\"tpAutor\"(.*?)</xs:element>"),
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression valor(QStringLiteral("enumeration value=\"(\\d+)\""));
    const QDir pasta(schemasDir() + QStringLiteral("/nfe"));
    int lidos = 0;
    for (const QString& arquivo : pasta.entryList({QStringLiteral("e*_v1.00.xsd")}, QDir::Files)) {
        const QRegularExpressionMatch m = tipoDoArquivo.match(arquivo);
        if (!m.hasMatch())
            continue;
        const QRegularExpressionMatch g = grupo.match(QString::fromUtf8(readFile(pasta.filePath(arquivo))));
        if (!g.hasMatch())
            continue;
        QSet<QString> autores;
        for (auto it = valor.globalMatch(g.captured(1)); it.hasNext();)
            autores << it.next().captured(1);
        const TParteEvento esperada = autores == QSet<QString>{QStringLiteral("1")} ? TParteEvento::Emitente
                                      : autores == QSet<QString>{QStringLiteral("2")}
                                          ? TParteEvento::Destinatario
                                      : autores == QSet<QString>{QStringLiteral("1"), QStringLiteral("2")}
                                          ? TParteEvento::EmitenteOuDestinatario
                                          : TParteEvento::Outra;
        EXPECT_STREQ(nome(nfe::ParteEventoNFe(m.captured(1))), nome(esperada))
            << arquivo.toStdString() << ": tpAutor "
            << QStringList(autores.values()).join(u',').toStdString();
        ++lidos;
    }
    EXPECT_GE(lidos, 20) << "the layouts that name their authors";
}

} // namespace
