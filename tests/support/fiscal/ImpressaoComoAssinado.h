#pragma once
// One suite every document family runs: the print the issuing cycle makes of a document it has just had
// authorised (or stored in contingency) is the document as signed and stored, the one "Imprimir" from the
// list prints, never the model it was built from. A record whose stored texts the family's writer changes
// (accents taken out, blanks, line breaks) is issued, then printed from the list; both prints are kept as
// <key>-emissao.pdf and <key>-imprimir.pdf under test-artifacts/<folder>, each beside the XML it printed
// (same base name), and read alike with pdftotext.
//
// The family's fixture (the type parameter) gives: aoImprimir(f) (from then on, every print of the family
// rendered to a PDF, `f` told its path and the printed document's XML), documentoComTextos() (a record
// ready to issue with those texts), textosGuardados() (the stored texts that the signed document writes
// otherwise, so no print shows them), emitir(id) (the road that prints: "Transmitir", in contingency for
// a profile that issues offline), statusEmitido() (the status that road stores: 100, or 99 offline),
// imprimir(id) ("Imprimir" from the list), pastaArtefatos() ("dacte", "damdfe", "danfe"), status(id),
// chave(id), xml(id) (the row's document) and caixas() (every box shown so far); novoDocumento() (a record
// whose texts the writer writes as they stand: the issue prints the component's own model, nothing parsed
// again), tabela() (the family's table), sql(texto) and marcaCancelada() (the cancelled mark the family's
// print of "Imprimir" draws: "NFC-e CANCELADA", "MDF-e CANCELADO"; empty when the family's print of a
// homologation document draws none).
#include "tests/platform/report/FerramentasPdf.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include <functional>

namespace testsupport::impressao {

// What a print rendered: the PDF and the XML of the document it printed.
struct Impresso {
    QString pdf;
    QByteArray xml;
};

// A print's text as pdftotext lays it out, without the moment it was printed.
inline QString TextoImpresso(const QString& pdf) {
    static const QRegularExpression hora(
        QStringLiteral("DATA / HORA DA IMPRESSÃO: \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d"));
    return testerelatorio::TextoPdf(pdf).remove(hora);
}

// A stored document without its XML declaration: what a component holds of it.
inline QString SemDeclaracao(const QByteArray& xml) {
    QString t = QString::fromUtf8(xml).trimmed();
    if (t.startsWith(QStringLiteral("<?xml")))
        t = t.mid(t.indexOf(QStringLiteral("?>")) + 2).trimmed();
    return t;
}

template <class Familia> class ImpressaoComoAssinado : public Familia {
  protected:
    // Both prints of one record, kept as artifacts and compared: the same text, none showing `semTextos`.
    void conferirImpressoes(int id, const QStringList& semTextos) {
        QList<Impresso> impressos;
        this->aoImprimir([&](const QString& pdf, const QByteArray& xml) { impressos << Impresso{pdf, xml}; });
        this->emitir(id);
        ASSERT_EQ(this->status(id), this->statusEmitido()) << this->caixas().join(u'\n').toStdString();
        ASSERT_EQ(impressos.size(), 1) << "the print of the issue";
        this->imprimir(id);
        ASSERT_EQ(impressos.size(), 2) << "the print from the list";

        const QString chave = this->chave(id);
        ASSERT_EQ(chave.size(), 44);
        const QString guardado = SemDeclaracao(this->xml(id));
        const QString pasta = testsupport::artifactsDir(this->pastaArtefatos()) + u'/';
        const char* const tipos[] = {"emissao", "imprimir"};
        QStringList textos;
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(tipos[i]);
            // Each print kept beside the very document it printed, which is the one the row stores.
            const QString base = pasta + chave + u'-' + QLatin1String(tipos[i]);
            QFile::remove(base + QStringLiteral(".pdf"));
            ASSERT_TRUE(QFile::copy(impressos[i].pdf, base + QStringLiteral(".pdf")))
                << impressos[i].pdf.toStdString();
            testsupport::writeFile(base + QStringLiteral(".xml"), impressos[i].xml);
            EXPECT_EQ(SemDeclaracao(impressos[i].xml), guardado);
            textos << TextoImpresso(base + QStringLiteral(".pdf"));
            ASSERT_FALSE(textos.back().trimmed().isEmpty());
            for (const QString& t : semTextos)
                EXPECT_FALSE(textos.back().contains(t)) << t.toStdString() << "\n"
                                                        << textos.back().toStdString();
        }
        EXPECT_EQ(textos[0].toStdString(), textos[1].toStdString());
    }
};

TYPED_TEST_SUITE_P(ImpressaoComoAssinado);

TYPED_TEST_P(ImpressaoComoAssinado, ImpressoAoEmitirEODocumentoGuardado) {
    const int id = this->documentoComTextos();
    ASSERT_GT(id, 0);
    this->conferirImpressoes(id, this->textosGuardados());
}

// Texts the writer keeps as they stand: the issue prints the model it built, which must read as the list's
// print of the stored document.
TYPED_TEST_P(ImpressaoComoAssinado, ModeloEscritoSemMudancaImpressoComoALista) {
    const int id = this->novoDocumento();
    ASSERT_GT(id, 0);
    this->conferirImpressoes(id, {});
}

// A row whose document is replaced inside the very store of the answer (a trigger of the shop's database)
// no longer holds what was signed: the operator is told and nothing is printed, neither the signed document
// nor the row's.
TYPED_TEST_P(ImpressaoComoAssinado, LinhaQueNaoGuardaOAssinadoNadaImprime) {
    QList<Impresso> impressos;
    this->aoImprimir([&](const QString& pdf, const QByteArray& xml) { impressos << Impresso{pdf, xml}; });
    const int id = this->novoDocumento();
    ASSERT_GT(id, 0);
    this->sql(QStringLiteral("CREATE TRIGGER OUTRO_XML FOR %1 BEFORE UPDATE AS BEGIN IF (NEW.CSTAT = %2 AND "
                             "NEW.XML IS DISTINCT FROM OLD.XML) THEN NEW.XML = '<outro/>'; END")
                  .arg(this->tabela())
                  .arg(this->statusEmitido()));
    this->emitir(id);
    this->sql(QStringLiteral("DROP TRIGGER OUTRO_XML"));
    EXPECT_EQ(this->status(id), this->statusEmitido());
    EXPECT_EQ(this->xml(id), QByteArray("<outro/>"));
    EXPECT_TRUE(impressos.isEmpty());
    EXPECT_TRUE(this->caixas().join(u'\n').contains(QStringLiteral("não foi impresso")))
        << this->caixas().join(u'\n').toStdString();
}

// A registered cancellation moves the row (the cancelled status with the event's protocol, as the
// family's cancellation stores it) and leaves the stored document as authorised. "Imprimir" then prints
// it with the family's cancelled mark, as the row and "Consultar" tell; the authorised row's print has
// none.
TYPED_TEST_P(ImpressaoComoAssinado, LinhaCanceladaImpressaComoCancelada) {
    if (this->statusEmitido() != 100)
        GTEST_SKIP() << "a document issued offline is not cancelled before it is authorised";
    if (this->marcaCancelada().isEmpty())
        GTEST_SKIP() << "the family's print of a homologation document draws no cancelled mark";
    QList<Impresso> impressos;
    this->aoImprimir([&](const QString& pdf, const QByteArray& xml) { impressos << Impresso{pdf, xml}; });
    const int id = this->novoDocumento();
    ASSERT_GT(id, 0);
    this->emitir(id);
    ASSERT_EQ(this->status(id), 100) << this->caixas().join(u'\n').toStdString();
    const QByteArray autorizado = this->xml(id);
    this->imprimir(id);
    this->sql(QStringLiteral("UPDATE %1 SET CSTAT = 101, NPROT = '135260000004321' WHERE ID = %2")
                  .arg(this->tabela())
                  .arg(id));
    this->imprimir(id);
    ASSERT_EQ(impressos.size(), 3) << "the issue's print and two from the list";
    EXPECT_EQ(this->xml(id), autorizado);
    const QString marca = this->marcaCancelada();
    const QString autorizada = TextoImpresso(impressos[1].pdf);
    const QString cancelada = TextoImpresso(impressos[2].pdf);
    EXPECT_FALSE(autorizada.contains(marca)) << autorizada.toStdString();
    EXPECT_TRUE(cancelada.contains(marca)) << cancelada.toStdString();
}

REGISTER_TYPED_TEST_SUITE_P(ImpressaoComoAssinado, ImpressoAoEmitirEODocumentoGuardado,
                            ModeloEscritoSemMudancaImpressoComoALista, LinhaQueNaoGuardaOAssinadoNadaImprime,
                            LinhaCanceladaImpressaComoCancelada);

} // namespace testsupport::impressao
