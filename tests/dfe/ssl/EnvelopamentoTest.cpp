// Signature wrapping: copies of a genuinely signed NF-e in which the signed infNFe, or its
// signature, is moved, or a forged infNFe is added, so that a reader of NFe/infNFe would be handed
// content that was never signed. Every copy must be refused; the genuine document still verifies.
#include "dfe/ssl/McDFeXsLibXml2.h"
#include "tests/dfe/ssl/AmostraNFe.h"
#include "tests/support/fiscal/FacadeTeste.h"
#include "tests/support/fiscal/Falsificacoes.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

const QByteArray NsNFe = "http://www.portalfiscal.inf.br/nfe";

// The note's parts; the forger wants another product read.
struct Partes : TPartesAssinadas {
    explicit Partes(const QByteArray& assinado) : TPartesAssinadas(assinado, "infNFe") {}
    QByteArray InfComNs() const { return TPartesAssinadas::InfComNs(NsNFe); }
    QByteArray Falso(const QByteArray& novoId, const QByteArray& atributo = "Id") const {
        return TPartesAssinadas::Falso("PRODUTO DE TESTE 1", "PRODUTO FORJADO 1", novoId, atributo);
    }
};

struct Variante {
    const char* nome;
    QByteArray (*montar)(const Partes&);
};

const QByteArray OutroId = "NFe35240311222333000181550010000009991123456780";

const Variante Variantes[] = {
    {"outro infNFe com outro Id antes do assinado",
     [](const Partes& p) { return p.abertura + p.Falso(OutroId) + p.inf + p.assinatura + "</NFe>"; }},
    {"assinado levado para dentro de Object da assinatura",
     [](const Partes& p) {
         QByteArray s = p.assinatura;
         s.replace("</Signature>", "<Object>" + p.InfComNs() + "</Object></Signature>");
         return p.abertura + p.Falso(OutroId) + s + "</NFe>";
     }},
    {"assinado e assinatura levados para baixo de outro elemento",
     [](const Partes& p) {
         return p.abertura + p.Falso(OutroId) + "<infAdic>" + p.inf + p.assinatura + "</infAdic></NFe>";
     }},
    {"assinado e assinatura dentro do infNFe forjado",
     [](const Partes& p) {
         QByteArray f = p.Falso(OutroId);
         f.replace("</infNFe>", p.inf + p.assinatura + "</infNFe>");
         return p.abertura + f + "</NFe>";
     }},
    {"NFe genuína embrulhada numa NFe forjada",
     [](const Partes& p) {
         return p.abertura + p.Falso(OutroId) + p.abertura + p.inf + p.assinatura + "</NFe></NFe>";
     }},
    {"Id repetido: o forjado antes do assinado",
     [](const Partes& p) { return p.abertura + p.Falso(p.id) + p.inf + p.assinatura + "</NFe>"; }},
    {"Id repetido: o forjado depois da assinatura",
     [](const Partes& p) {
         return p.abertura + p.inf + p.assinatura + "<infAdic>" + p.Falso(p.id) + "</infAdic></NFe>";
     }},
    {"Id repetido com outra grafia do atributo",
     [](const Partes& p) { return p.abertura + p.Falso(p.id, "ID") + p.inf + p.assinatura + "</NFe>"; }},
    {"assinatura fora do lugar do leiaute",
     [](const Partes& p) { return p.abertura + p.inf + "<infAdic>" + p.assinatura + "</infAdic></NFe>"; }},
    {"assinatura antes do elemento assinado",
     [](const Partes& p) { return p.abertura + p.assinatura + p.inf + "</NFe>"; }},
};

class Envelopamento : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        s_ssl = FacadeTeste().release();
        s_assinado = new QByteArray(s_ssl->Assinar(amostra::NFe(2), "NFe", "infNFe"));
    }
    static void TearDownTestSuite() {
        delete s_assinado;
        delete s_ssl;
    }
    static TDFeSSL* s_ssl;
    static QByteArray* s_assinado;
};
TDFeSSL* Envelopamento::s_ssl = nullptr;
QByteArray* Envelopamento::s_assinado = nullptr;

} // namespace

TEST_F(Envelopamento, TheGenuineDocumentVerifiesByNameAndByPath) {
    QString msg;
    for (const char* inf : {"", "infNFe", "NFe/infNFe", "nfe:infNFe"})
        EXPECT_TRUE(s_ssl->ValidarAssinatura(*s_assinado, msg, inf)) << inf << ": " << msg.toStdString();

    // Inside the authorised-note wrapper the path starts at nfeProc.
    const QByteArray proc = "<nfeProc xmlns=\"" + NsNFe + "\" versao=\"4.00\">" + *s_assinado +
                            "<protNFe versao=\"4.00\"><infProt Id=\"ID135240000000001\"><tpAmb>2</tpAmb>"
                            "</infProt></protNFe></nfeProc>";
    EXPECT_TRUE(s_ssl->ValidarAssinatura(proc, msg, "nfeProc/NFe/infNFe")) << msg.toStdString();
    EXPECT_FALSE(s_ssl->ValidarAssinatura(proc, msg, "NFe/infNFe"));
}

TEST_F(Envelopamento, EveryWrappingVariantIsRefused) {
    const Partes partes(*s_assinado);
    ASSERT_FALSE(partes.inf.isEmpty());
    ASSERT_FALSE(partes.assinatura.isEmpty());
    ASSERT_TRUE(partes.id.startsWith("NFe"));
    for (const Variante& v : Variantes) {
        const QByteArray xml = v.montar(partes);
        // The copy is well formed and still carries the genuine signature over the genuine element.
        QString erro;
        ASSERT_NE(TDFeSSLXmlSignLibXml2::LerXml(xml, erro), nullptr) << v.nome << erro.toStdString();
        ASSERT_TRUE(xml.contains(partes.assinatura.left(partes.assinatura.indexOf("<KeyInfo>")))) << v.nome;
        for (const char* inf : {"NFe/infNFe", "infNFe", ""}) {
            QString msg;
            EXPECT_FALSE(s_ssl->ValidarAssinatura(xml, msg, inf)) << v.nome << " / \"" << inf << "\"";
            EXPECT_FALSE(msg.isEmpty()) << v.nome << " / \"" << inf << "\"";
        }
    }
}

TEST_F(Envelopamento, ReferencesOutsideTheDocumentOrManyReferencesAreRefused) {
    // These change SignedInfo, so the signature value would fail anyway; the refusal comes first
    // and names the reason.
    const struct {
        QByteArray de, para;
        const char* motivo;
    } casos[] = {
        {"<Reference URI=\"#", "<Reference URI=\"http://exemplo.test/#", "não suportada"},
        {"<Reference URI=\"#", "<Reference URI=\"#xpointer(id('", "não suportada"},
        {"</Reference>", "</Reference><Reference URI=\"\"><DigestValue/></Reference>",
         "exatamente uma Reference"},
    };
    for (const auto& c : casos) {
        QByteArray xml = *s_assinado;
        xml.replace(c.de, c.para);
        QString msg;
        EXPECT_FALSE(s_ssl->ValidarAssinatura(xml, msg, "NFe/infNFe"));
        EXPECT_TRUE(msg.contains(QString::fromUtf8(c.motivo))) << msg.toStdString();
    }
}
