// Supplier files from outside: written with the NF-e writer and signed with the test certificates, then
// imported from disk. A broken signature or a signer other than the issuer is reported and the user
// decides; a DOCTYPE or an oversized file is refused before anything is read into the model.
#include "nfe/model/McNFeXmlWriter.h"
#include "registers/importacao/libImportNF.h"
#include "tests/registers/importacao/NotasFornecedor.h"
#include "tests/registers/produtos/BancoProdutos.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/fiscal/FacadeTeste.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>
#include <chrono>
#include <ctime>
#include <thread>

using namespace testsupport;
using namespace notas;

namespace {

// The note every file of these tests holds.
void notaDoArquivo(nfe::TNFe& n) {
    Nota(n, Emissor{}, 800, 3);
}

enum class Assinatura { Emitente, OutraEmpresa, Nenhuma };

class ImportNFArquivo : public BancoProdutos {
  protected:
    ImportNFArquivo() { config().SetCNPJEmissor(kCNPJLoja); }

    // `emissao`, when given, is the note's dhEmi as written: its wall time at -03:00.
    QByteArray escrever(Assinatura a, const QDateTime& emissao = {}) {
        // The certificate first: it is valid from the moment it is made, and the note is issued after.
        OpcoesA1 op;
        if (a == Assinatura::OutraEmpresa) {
            op.nome = QStringLiteral("OUTRA EMPRESA LTDA");
            op.cnpj = QStringLiteral("45997418000153");
        }
        auto ssl = FacadeTeste(
            a == Assinatura::OutraEmpresa ? QStringLiteral("outra-empresa") : QStringLiteral("cliente"), op);
        ssl->CarregarCertificado();
        if (!emissao.isValid())
            std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        nfe::TNFe n;
        notaDoArquivo(n);
        if (emissao.isValid()) {
            n.Ide.dEmi = CodificarDataHora(emissao.date(), emissao.time());
            n.Ide.dEmiOffset = QStringLiteral("-03:00");
        }
        nfe::TNFeXmlWriter w(n);
        w.GerarXml();
        const QByteArray xml = w.GetXml().toUtf8();
        if (a == Assinatura::Nenhuma)
            return xml;
        return ssl->Assinar(xml, QStringLiteral("NFe"), QStringLiteral("infNFe"));
    }
    QString gravar(const QString& nome, const QByteArray& xml) {
        const QString caminho = artifactsDir(QStringLiteral("importacao")) + QLatin1Char('/') + nome;
        writeFile(caminho, xml);
        return caminho;
    }
    // Imports the file in mode 1 with the answers given; the error raised, if any.
    QString importar(const QString& arquivo, QList<bool> respostas = {}) {
        dialogos().respostas = respostas;
        TImportNF imp;
        imp.ArquivoCA = caPem();
        imp.Arquivo = arquivo;
        imp.TipoImportacao = 1;
        return erroDe([&] { imp.ImportarXML(); });
    }
    int entradas() { return inteiro(QStringLiteral("SELECT COUNT(*) FROM XML_ENTRADA")); }
};

TEST_F(ImportNFArquivo, AssinaturaDoEmitenteEntraSemPergunta) {
    const QString arq = gravar(QStringLiteral("fornecedor-assinada.xml"), escrever(Assinatura::Emitente));
    // Checked by a tool we did not write, against the test CA.
    EXPECT_TRUE(AssinaturaConfere(arq));
    EXPECT_EQ(importar(arq), QStringLiteral("<nada lançado>"));
    EXPECT_TRUE(dialogos().perguntas.isEmpty()) << dialogos().perguntas.join(" | ").toStdString();
    EXPECT_EQ(entradas(), 1);
    // The stored XML is the file as it came, and the values are the file's.
    EXPECT_EQ(inteiro(QStringLiteral("SELECT OCTET_LENGTH(XML) FROM XML_ENTRADA")), QFile(arq).size());
    const QString chave = QRegularExpression(QStringLiteral("Id=\"NFe(\\d{44})\""))
                              .match(QString::fromUtf8(testsupport::readFile(arq)))
                              .captured(1);
    EXPECT_EQ(valor(QStringLiteral("SELECT CHAVE || '/' || NNF || '/' || CNPJ_EMIT FROM XML_ENTRADA")),
              chave + QStringLiteral("/800/") + kCNPJFornecedor);
    EXPECT_EQ(coluna(QStringLiteral("SELECT XPROD FROM XML_ENT_ITENS ORDER BY ID_ITEM")),
              (QStringList{"PRODUTO DO FORNECEDOR 1", "PRODUTO DO FORNECEDOR 2", "PRODUTO DO FORNECEDOR 3"}));
    EXPECT_EQ(moeda(QStringLiteral("SELECT SUM(QTD * CUSTO) FROM XML_ENT_ITENS")), C("60"));
}

// When the test certificate "cliente" starts to be valid, in UTC.
QDateTime InicioDoCertificado() {
    const QByteArray pem = openssl({"pkcs12", "-in", certificadoA1(QStringLiteral("cliente")), "-nokeys",
                                    "-clcerts", "-passin", "pass:1234"});
    const QString texto = QString::fromLatin1(openssl({"x509", "-noout", "-startdate"}, pem)).trimmed();
    QDateTime inicio = QLocale::c().toDateTime(texto.mid(texto.indexOf(u'=') + 1).simplified(),
                                               QStringLiteral("MMM d HH:mm:ss yyyy 'GMT'"));
    inicio.setTimeZone(QTimeZone::utc());
    return inicio;
}

// The machine's zone for one test (TZ), put back afterwards.
class ZonaDaMaquina {
  public:
    explicit ZonaDaMaquina(const QByteArray& tz)
        : m_tinha(qEnvironmentVariableIsSet("TZ")), m_antes(qgetenv("TZ")) {
        qputenv("TZ", tz);
        tzset();
    }
    ~ZonaDaMaquina() {
        if (m_tinha)
            qputenv("TZ", m_antes);
        else
            qunsetenv("TZ");
        tzset();
    }

  private:
    bool m_tinha;
    QByteArray m_antes;
};

// The signer's validity is judged at the note's instant, offset included: issued at a wall time an hour
// before the certificate's start read as UTC, but at -03:00 two hours after it, the note is the issuer's
// on a machine in UTC and in another zone; one issued an hour before the start, as an instant, is not.
TEST_F(ImportNFArquivo, ValidadeDoAssinanteComparaInstantes) {
    const QDateTime inicio = InicioDoCertificado();
    ASSERT_TRUE(inicio.isValid());
    // The wall time written, as UTC digits, and what it means at -03:00.
    const QDateTime depois = inicio.addSecs(-3600);    // read at -03:00: two hours after the start
    const QDateTime antes = inicio.addSecs(-4 * 3600); // read at -03:00: an hour before it
    for (const QByteArray& tz : {QByteArray("UTC"), QByteArray("Asia/Tokyo")}) {
        SCOPED_TRACE(tz.toStdString());
        const ZonaDaMaquina zona(tz);
        executar(QStringLiteral("DELETE FROM XML_ENT_ITENS"));
        executar(QStringLiteral("DELETE FROM XML_ENTRADA"));
        dialogos().perguntas.clear();
        const QByteArray valida = escrever(Assinatura::Emitente, depois);
        ASSERT_TRUE(
            valida.contains(depois.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toUtf8() + "-03:00"));
        EXPECT_EQ(importar(gravar(QStringLiteral("instante-valido.xml"), valida)),
                  QStringLiteral("<nada lançado>"));
        EXPECT_TRUE(dialogos().perguntas.isEmpty()) << dialogos().perguntas.join(" | ").toStdString();
        EXPECT_EQ(entradas(), 1);

        EXPECT_EQ(
            importar(gravar(QStringLiteral("instante-anterior.xml"), escrever(Assinatura::Emitente, antes)),
                     {false}),
            QStringLiteral("<nada lançado>"));
        ASSERT_EQ(dialogos().perguntas.size(), 1);
        EXPECT_TRUE(dialogos().perguntas[0].contains(QStringLiteral("não era válido na data da assinatura")))
            << dialogos().perguntas[0].toStdString();
        EXPECT_EQ(entradas(), 1);
    }
}

struct CasoSuspeito {
    const char* nome;
    Assinatura assinatura;
    bool alterar;
    const char* motivo; // part of the question
};

void PrintTo(const CasoSuspeito& c, std::ostream* os) {
    *os << c.nome;
}

class ImportNFSuspeito : public ImportNFArquivo, public ::testing::WithParamInterface<CasoSuspeito> {};

TEST_P(ImportNFSuspeito, AvisaEDeixaOUsuarioDecidir) {
    const CasoSuspeito& c = GetParam();
    QByteArray xml = escrever(c.assinatura);
    if (c.alterar)
        xml.replace("PRODUTO DO FORNECEDOR 2", "PRODUTO DO FORNECEDOR 9");
    const QString arq = gravar(QStringLiteral("fornecedor-%1.xml").arg(QString::fromLatin1(c.nome)), xml);

    EXPECT_EQ(importar(arq, {false}), QStringLiteral("<nada lançado>"));
    ASSERT_EQ(dialogos().perguntas.size(), 1);
    const QString pergunta = dialogos().perguntas[0];
    EXPECT_TRUE(pergunta.startsWith(QStringLiteral("A assinatura digital do XML não foi confirmada!")))
        << pergunta.toStdString();
    EXPECT_TRUE(pergunta.contains(QString::fromUtf8(c.motivo))) << pergunta.toStdString();
    EXPECT_EQ(entradas(), 0);
    EXPECT_EQ(
        inteiro(QStringLiteral("SELECT COUNT(*) FROM FORNECEDORES WHERE CNPJ = '%1'").arg(kCNPJFornecedor)),
        0);

    dialogos().perguntas.clear();
    EXPECT_EQ(importar(arq, {true}), QStringLiteral("<nada lançado>"));
    EXPECT_EQ(entradas(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ImportNFSuspeito,
    ::testing::Values(CasoSuspeito{"alterada", Assinatura::Emitente, true, "DigestValue"},
                      CasoSuspeito{"outra-empresa", Assinatura::OutraEmpresa, false, "outro titular"},
                      CasoSuspeito{"sem-assinatura", Assinatura::Nenhuma, false, ""}),
    [](const auto& i) { return QString::fromLatin1(i.param.nome).remove('-').toStdString(); });

TEST_F(ImportNFArquivo, DoctypeETamanhoSaoRecusadosAntesDeLer) {
    const QByteArray nota = escrever(Assinatura::Emitente);
    const QByteArray comDoctype = "<!DOCTYPE NFe [<!ENTITY x \"y\">]>\n" + nota;
    QByteArray grande = nota;
    grande.append(QByteArray(11 * 1024 * 1024, ' '));
    struct {
        const char* nome;
        QByteArray xml;
        const char* erro;
    } casos[] = {{"doctype.xml", comDoctype, "DOCTYPE"}, {"grande.xml", grande, "limite"}};
    for (const auto& c : casos) {
        const QString erro = importar(gravar(QString::fromLatin1(c.nome), c.xml));
        EXPECT_TRUE(erro.contains(QString::fromLatin1(c.erro), Qt::CaseInsensitive))
            << c.nome << ": " << erro.toStdString();
    }
    EXPECT_TRUE(dialogos().perguntas.isEmpty());
    EXPECT_EQ(entradas(), 0);
    QFile::remove(artifactsDir(QStringLiteral("importacao")) + QStringLiteral("/grande.xml"));
}

} // namespace
