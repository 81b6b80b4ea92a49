#pragma once
// What a downloaded document may do to the disk, one suite for every family's distribution: a document
// whose value was changed under its issuer's signature, or signed by a certificate of an authority nobody
// trusts, reaches no file (the genuine one already there stays byte for byte) and is not listed; a genuine
// document never replaces a file that holds another document (that file stays byte for byte, the
// download is a failure naming it), and one the file already holds leaves it as it is. A family
// instantiates it with its profile, a fixture that provides:
//   std::pair<QString, QByteArray> genuino(int numero);  a processed document as the authority hands it
//                                                        out, signed by its issuer: its key and text
//   QString esquemaDistribuido();     the docZip schema of that document ("procNFe_v4.00.xsd")
//   QString campoValor();             a value under the signature ("vNF")
//   QString elementoDocumento();      the signed document ("NFe") and its signed element ("infNFe")
//   QString elementoAssinado();
//   QString namespaceFamilia();
//   const TRetDistDFeInt& baixar(const QList<retorno::DocumentoDistribuido>& lote);  the component's
//                                     distribution of that batch, run
//   QStringList listados();           ListaArqs of the last run
//   QString raizDownload();           the download folder
//   QString chaveDoCpf();             a key of the family's document issued by the CPF chaves::CpfComoCnpj
//                                     (empty where the family's layout takes no CPF issuer)
//   QString esquemaEvento();          the docZip schema of a processed event ("procEventoNFe_v1.00.xsd")
//   QByteArray eventoDoEmitente(const QString& chave, const Assinar& assinar);  an event only the issuer
//                                     registers (a cancellation, the MDF-e's closing) of that key as the
//                                     authority hands it out, signed by `assinar`
//   void emitenteGuardado(const std::function<QString(const QString&)>& f);  the issuer the caller holds
//                                     for a key (the distribution's EmitenteGuardado)
#include "dfe/distribuicao/McDFeDistribuicao.h"
#include "tests/support/ChavesAlfanumericas.h"
#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/EventoTeste.h"
#include "tests/support/fiscal/FacadeTeste.h"
#include "tests/support/sefaz/AutoridadeFalsa.h"
#include "tests/support/sefaz/DistribuicaoTeste.h"
#include "tests/support/sefaz/PerfilNFe.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>

#include <gtest/gtest.h>

#include <functional>

namespace testsupport::sefaz {

using Assinar = std::function<QByteArray(const QByteArray&)>;

template <class Perfil> class DistribuicaoRecebida : public Perfil {
  protected:
    // Every file under the download folder and its bytes.
    QMap<QString, QByteArray> noDisco() {
        QMap<QString, QByteArray> r;
        for (QDirIterator it(this->raizDownload(), QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();) {
            const QString a = it.next();
            QFile f(a);
            if (f.open(QIODevice::ReadOnly))
                r.insert(a, f.readAll());
        }
        return r;
    }
    static retorno::DocumentoDistribuido item(int nsu, const QString& schema, const QByteArray& xml) {
        return {QString::number(nsu).rightJustified(15, u'0'), schema, xml, {}};
    }
    // The document with its value changed under the signature.
    QByteArray forjado(const QByteArray& proc) {
        const QString atual = QString::fromUtf8(xml::Elementos(proc, this->campoValor().toUtf8()).value(0));
        const QString valor =
            atual.contains(QStringLiteral(">1.00<")) ? QStringLiteral("2.00") : QStringLiteral("1.00");
        return xml::TrocarTexto(proc, this->campoValor(), valor, true);
    }
    // The document signed by its issuer's CNPJ under a certificate no trusted authority issued.
    QByteArray deCadeiaDesconhecida(const QString& chave, const QByteArray& proc) {
        OpcoesA1 o;
        o.nome = QStringLiteral("EMITENTE SEM CADEIA LTDA");
        o.cnpj = chave.mid(6, 14);
        o.autoAssinado = true;
        return AssinadoDeNovo(proc, this->elementoDocumento(), this->elementoAssinado(),
                              this->namespaceFamilia(), QStringLiteral("sem-cadeia-") + o.cnpj, o);
    }
};

TYPED_TEST_SUITE_P(DistribuicaoRecebida);

// The forged and the unknown-chain downloads of a document already on disk, and of one that is not: no
// file is written or changed, neither is listed, each is left for the caller unconfirmed (or refused),
// and the genuine file stays byte for byte.
TYPED_TEST_P(DistribuicaoRecebida, ForjadoOuDeCadeiaDesconhecidaNaoChegaAoDisco) {
    const QString esquema = this->esquemaDistribuido();
    const auto [chave, genuino] = this->genuino(301);
    const auto [outra, outroGenuino] = this->genuino(302);
    this->baixar({this->item(1, esquema, genuino)});
    ASSERT_EQ(this->listados().size(), 1);
    const QMap<QString, QByteArray> antes = this->noDisco();
    ASSERT_EQ(antes.size(), 1);
    const QString arquivo = antes.firstKey();
    ASSERT_TRUE(QFileInfo(arquivo).fileName().startsWith(chave)) << arquivo.toStdString();

    const QByteArray forjados[] = {this->forjado(genuino), this->deCadeiaDesconhecida(chave, genuino),
                                   this->forjado(outroGenuino),
                                   this->deCadeiaDesconhecida(outra, outroGenuino)};
    for (const QByteArray& f : forjados)
        ASSERT_FALSE(f.isEmpty());
    ASSERT_NE(forjados[0], genuino);
    ASSERT_NE(forjados[1], genuino);
    const TRetDistDFeInt& r =
        this->baixar({this->item(2, esquema, forjados[0]), this->item(3, esquema, forjados[1]),
                      this->item(4, esquema, forjados[2]), this->item(5, esquema, forjados[3])});
    ASSERT_EQ(r.docZip.size(), 4u);
    const char* casos[] = {"valor trocado sob a assinatura", "cadeia desconhecida",
                           "valor trocado, sem arquivo anterior",
                           "cadeia desconhecida, sem arquivo anterior"};
    for (size_t i = 0; i < 4; ++i) {
        const TdocZipCollectionItem& d = r.docZip[i];
        EXPECT_TRUE(!d.NaoConfirmado.isEmpty() ||
                    r.Falhas.join(u'\n').contains(QStringLiteral("NSU ") + d.NSU))
            << casos[i];
        EXPECT_TRUE(d.NomeArq.isEmpty()) << casos[i];
    }
    EXPECT_TRUE(this->listados().isEmpty()) << this->listados().join(u'\n').toStdString();
    EXPECT_EQ(this->noDisco(), antes);
}

// A genuine download never replaces a file that holds another document (one signed apart, or this one with
// its content changed under the signature): the file stays byte for byte,
// the item is a failure naming it, and it is not listed. A file that already holds the same document
// (another copy of the same signed text) is kept as it is and the item is listed.
TYPED_TEST_P(DistribuicaoRecebida, ArquivoDeOutroDocumentoNuncaESobrescrito) {
    const QString esquema = this->esquemaDistribuido();
    const auto [chave, genuino] = this->genuino(311);
    const QByteArray outroDocumento = this->genuino(312).second;
    this->baixar({this->item(1, esquema, genuino)});
    ASSERT_EQ(this->listados().size(), 1);
    const QString arquivo = this->noDisco().firstKey();
    // The shop's own file under that name holds another document; then a copy of this one whose value was
    // changed under its signature, another document too.
    int nsu = 1;
    for (const QByteArray& outro : {outroDocumento, this->forjado(genuino)}) {
        writeFile(arquivo, outro);
        const TRetDistDFeInt& r = this->baixar({this->item(++nsu, esquema, genuino)});
        ASSERT_EQ(r.docZip.size(), 1u);
        EXPECT_TRUE(r.docZip[0].XML.isEmpty());
        EXPECT_TRUE(this->listados().isEmpty());
        ASSERT_EQ(r.Falhas.size(), 1) << r.Falhas.join(u'\n').toStdString();
        EXPECT_TRUE(r.Falhas[0].startsWith(QStringLiteral("NSU %1: o arquivo \"").arg(r.docZip[0].NSU)))
            << r.Falhas[0].toStdString();
        EXPECT_TRUE(r.Falhas[0].contains(QFileInfo(arquivo).fileName())) << r.Falhas[0].toStdString();
        EXPECT_TRUE(r.Falhas[0].contains(QStringLiteral("já guarda outro documento")))
            << r.Falhas[0].toStdString();
        EXPECT_EQ(readFile(arquivo), outro);
    }

    // The same document, kept in another form (a comment after it): kept, and the download listed.
    const QByteArray mesmo = genuino + "\n<!-- guardado pela loja -->\n";
    writeFile(arquivo, mesmo);
    const TRetDistDFeInt& deNovo = this->baixar({this->item(++nsu, esquema, genuino)});
    EXPECT_TRUE(deNovo.Falhas.isEmpty()) << deNovo.Falhas.join(u'\n').toStdString();
    EXPECT_EQ(this->listados().size(), 1);
    EXPECT_EQ(readFile(arquivo), mesmo);
    (void)chave;
}

// A CPF issuer whose key form is also a company's CNPJ: with no document held the key names no issuer,
// so the issuer's events are failed items, the person's own included, and reach no file; once the caller
// holds the document (its issuer the CPF), the person's event is written and listed, and the company's,
// whose root the key's digits could be read as, is refused naming both.
TYPED_TEST_P(DistribuicaoRecebida, EmitenteDoDocumentoGuardadoNuncaLidoDaChave) {
    const QString chave = this->chaveDoCpf();
    if (chave.isEmpty())
        GTEST_SKIP() << "o leiaute da família não tem emitente com CPF";
    CertificadosDoCpfComoCnpj();
    const QString ns = this->namespaceFamilia();
    const QString esquema = this->esquemaEvento();
    const QByteArray daPessoa =
        this->eventoDoEmitente(chave, [&](const QByteArray& e) { return EventoDaPessoaDoCpf(e, ns); });
    const QByteArray daEmpresa =
        this->eventoDoEmitente(chave, [&](const QByteArray& e) { return EventoDaEmpresaDaRaizDoCpf(e, ns); });
    ASSERT_TRUE(daPessoa.contains("<CPF>" + chaves::CpfComoCnpj.toUtf8() + "</CPF>"));
    ASSERT_TRUE(daEmpresa.contains("<CNPJ>" + chaves::CnpjDaRaizDoCpf.toUtf8() + "</CNPJ>"));
    const QString tipo = xml::Texto(daPessoa, QStringLiteral("tpEvento"));
    const auto baixar = [&](int nsu, const QStringList& esperados) {
        const TRetDistDFeInt& r =
            this->baixar({this->item(nsu, esquema, daPessoa), this->item(nsu + 1, esquema, daEmpresa)});
        ASSERT_EQ(r.Falhas.size(), esperados.size()) << r.Falhas.join(u'|').toStdString();
        for (qsizetype i = 0; i < esperados.size(); ++i)
            EXPECT_EQ(r.Falhas[i], esperados[i]);
    };
    const auto nsu = [](int n) { return QString::number(n).rightJustified(15, u'0'); };
    const QString semDocumento =
        QStringLiteral(
            ": evento recusado: sem o documento, o emitente da chave pode ser o CNPJ 000%1 ou o CPF %1.")
            .arg(chaves::CpfComoCnpj);
    baixar(86, {QStringLiteral("NSU ") + nsu(86) + semDocumento,
                QStringLiteral("NSU ") + nsu(87) + semDocumento});
    EXPECT_TRUE(this->listados().isEmpty()) << this->listados().join(u'|').toStdString();
    EXPECT_TRUE(this->noDisco().isEmpty()) << this->noDisco().keys().join(u'|').toStdString();

    this->emitenteGuardado([&](const QString& k) { return k == chave ? chaves::CpfComoCnpj : QString(); });
    baixar(88, {QStringLiteral("NSU %1: evento recusado: o evento %2 foi registrado por CNPJ %3, e só o "
                               "emitente do documento (CPF %4) pode registrá-lo.")
                    .arg(nsu(89), tipo, chaves::CnpjDaRaizDoCpf, chaves::CpfComoCnpj)});
    ASSERT_EQ(this->listados().size(), 1);
    EXPECT_TRUE(QFileInfo(this->listados().first()).fileName().startsWith(tipo + chave))
        << this->listados().first().toStdString();
    const QMap<QString, QByteArray> guardados = this->noDisco();
    ASSERT_EQ(guardados.size(), 1) << guardados.keys().join(u'|').toStdString();
    EXPECT_TRUE(guardados.first().contains("<CPF>" + chaves::CpfComoCnpj.toUtf8() + "</CPF>"));
    EXPECT_FALSE(guardados.first().contains(chaves::CnpjDaRaizDoCpf.toUtf8()));
}

REGISTER_TYPED_TEST_SUITE_P(DistribuicaoRecebida, ForjadoOuDeCadeiaDesconhecidaNaoChegaAoDisco,
                            ArquivoDeOutroDocumentoNuncaESobrescrito,
                            EmitenteDoDocumentoGuardadoNuncaLidoDaChave);

} // namespace testsupport::sefaz
