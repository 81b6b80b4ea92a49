#pragma once
// What the distribution tests of every family share: an answer of valid documents followed by refused
// ones, each refused one told by its NSU and kept without document or file, a downloaded event compared
// field by field with what its elements hold, and a document signed again by another certificate.
#include "dfe/distribuicao/McDFeDistribuicao.h"
#include "tests/support/fiscal/FacadeTeste.h"
#include "tests/support/sefaz/PerfilNFe.h"

#include <gtest/gtest.h>

#include <vector>

namespace testsupport::sefaz {

// A document the reader must refuse: announced under `schema`, told as `motivo` (the start of the reason).
struct DocumentoRecusado {
    const char* nome;
    const char* schema;
    QByteArray xml;
    const char* motivo;
};

// The valid documents, then one per refused case, their NSUs following the last valid one.
inline QList<retorno::DocumentoDistribuido> LoteComRecusados(QList<retorno::DocumentoDistribuido> validos,
                                                             const std::vector<DocumentoRecusado>& casos) {
    qulonglong nsu = validos.isEmpty() ? 0 : validos.last().nsu.toULongLong();
    for (const DocumentoRecusado& c : casos)
        validos << retorno::DocumentoDistribuido{
            QString::number(++nsu).rightJustified(15, u'0'), QString::fromLatin1(c.schema), c.xml, {}};
    return validos;
}

// The answer read from that batch: each refused case is named in Falhas ("NSU n: motivo…"), in order and
// alone there, and kept with no document nor file name; the next query starts after the last item.
inline void ConferirRecusados(const TRetDistDFeInt& r, const QList<retorno::DocumentoDistribuido>& lote,
                              const std::vector<DocumentoRecusado>& casos) {
    ASSERT_EQ(r.docZip.size(), size_t(lote.size()));
    ASSERT_EQ(r.Falhas.size(), qsizetype(casos.size())) << r.Falhas.join('\n').toStdString();
    const size_t validos = size_t(lote.size()) - casos.size();
    for (size_t i = 0; i < casos.size(); ++i) {
        const DocumentoRecusado& c = casos[i];
        const TdocZipCollectionItem& item = r.docZip.at(validos + i);
        EXPECT_TRUE(r.Falhas.at(qsizetype(i))
                        .startsWith(QStringLiteral("NSU %1: %2").arg(item.NSU, QString::fromUtf8(c.motivo))))
            << c.nome << ": " << r.Falhas.at(qsizetype(i)).toStdString();
        EXPECT_TRUE(item.XML.isEmpty()) << c.nome;
        EXPECT_TRUE(item.NomeArq.isEmpty()) << c.nome;
    }
    EXPECT_EQ(r.ultNSU, lote.last().nsu);
}

// The document element of a processed document signed again by `certificado`, its protocol as it was.
inline QByteArray AssinadoDeNovo(const QByteArray& proc, const QString& documento, const QString& assinado,
                                 const QString& ns, const QString& certificado, const OpcoesA1& opcoes) {
    const QByteArray abre = '<' + documento.toUtf8();
    qsizetype i = proc.indexOf(abre + ' ');
    if (i < 0)
        i = proc.indexOf(abre + '>');
    const QByteArray fecha = "</" + documento.toUtf8() + '>';
    const qsizetype f = proc.indexOf(fecha, i);
    if (i < 0 || f < 0)
        return {};
    QByteArray doc = proc.mid(i, f + fecha.size() - i);
    const qsizetype s = doc.indexOf("<Signature");
    if (s >= 0)
        doc.remove(s, doc.indexOf("</Signature>") + 12 - s);
    if (!doc.left(doc.indexOf('>')).contains("xmlns="))
        doc.insert(abre.size(), " xmlns=\"" + ns.toUtf8() + '"');
    QByteArray novo = FacadeTeste(certificado, opcoes)->Assinar(doc, documento, assinado);
    novo = novo.mid(novo.indexOf(abre));
    return QByteArray(proc).replace(i, f + fecha.size() - i, novo);
}

// Every field the reader takes of a downloaded event, as `esperado` says its elements hold them.
inline void ConferirEvento(const TprocEvento& lido, const TprocEvento& esperado) {
    EXPECT_EQ(lido.Id, esperado.Id);
    EXPECT_EQ(lido.tpAmb, esperado.tpAmb);
    EXPECT_EQ(lido.CNPJCPF, esperado.CNPJCPF);
    EXPECT_EQ(lido.chDFe, esperado.chDFe);
    EXPECT_EQ(lido.dhEvento, esperado.dhEvento);
    EXPECT_EQ(lido.tpEvento, esperado.tpEvento);
    EXPECT_EQ(lido.nSeqEvento, esperado.nSeqEvento);
    EXPECT_EQ(lido.verEvento, esperado.verEvento);
    const TprocEvento_DetEvento& d = lido.detEvento;
    const TprocEvento_DetEvento& de = esperado.detEvento;
    EXPECT_EQ(d.versao, de.versao);
    EXPECT_EQ(d.descEvento, de.descEvento);
    EXPECT_EQ(d.nProt, de.nProt);
    EXPECT_EQ(d.xJust, de.xJust);
    EXPECT_EQ(d.xCorrecao, de.xCorrecao);
    EXPECT_EQ(d.tpAutor, de.tpAutor);
    EXPECT_EQ(d.verAplic, de.verAplic);
    EXPECT_EQ(d.CTe.chCTe, de.CTe.chCTe);
    EXPECT_EQ(d.Emit.CNPJ, de.Emit.CNPJ);
    EXPECT_EQ(d.itensAverbados.size(), de.itensAverbados.size());
    const TprocEvento_RetInfEvento& r = lido.RetInfEvento;
    const TprocEvento_RetInfEvento& re = esperado.RetInfEvento;
    EXPECT_EQ(r.Id, re.Id);
    EXPECT_EQ(r.tpAmb, re.tpAmb);
    EXPECT_EQ(r.verAplic, re.verAplic);
    EXPECT_EQ(r.cOrgao, re.cOrgao);
    EXPECT_EQ(r.cStat, re.cStat);
    EXPECT_EQ(r.xMotivo, re.xMotivo);
    EXPECT_EQ(r.chDFe, re.chDFe);
    EXPECT_EQ(r.tpEvento, re.tpEvento);
    EXPECT_EQ(r.xEvento, re.xEvento);
    EXPECT_EQ(r.nSeqEvento, re.nSeqEvento);
    EXPECT_EQ(r.CNPJDest, re.CNPJDest);
    EXPECT_EQ(r.dhRegEvento, re.dhRegEvento);
    EXPECT_EQ(r.nProt, re.nProt);
}

} // namespace testsupport::sefaz
