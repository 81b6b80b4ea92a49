// The monthly accountant package against the fake tax authority and an SMTP server on loopback: notes of
// a month issued, one cancelled and one number voided; the package mailed, its zip checked with
// `unzip -t` and its CSV byte by byte, the month recorded once; a zip that cannot be written keeps the
// files and records nothing. A note mailed to its client, and a month exported as A4 PDFs.
#include "app/base/Instalacao.h"
#include "fiscal/comum/RelatorioXMLMes.h"
#include "tests/app/mail/ServidorSmtpTeste.h"
#include "tests/fiscal/nfe/BaseSefaz.h"
#include "tests/platform/report/FerramentasPdf.h"

#include <QCoreApplication>
#include <QJsonArray>

using namespace testenota;

namespace {

class Contabilidade : public EmissaoSefaz {
  protected:
    void SetUp() override {
        EmissaoSefaz::SetUp();
        ASSERT_TRUE(smtp.pronto());
        testsupport::escreverContaSmtp(smtp);
        config.SetEmailEmissor(QStringLiteral("loja@mercado.teste"));
        config.SetEmailContabilidade(QStringLiteral("contador@escritorio.teste"));
        fiscal::EnviarRelatorioXML() = [this](int modelo, const QString& cnpj, bool possui) {
            relatos << QStringLiteral("%1|%2|%3")
                           .arg(modelo)
                           .arg(cnpj, possui ? QStringLiteral("true") : QStringLiteral("false"));
            return true;
        };
        limpar();
    }
    void TearDown() override {
        fiscal::EnviarRelatorioXML() = nullptr;
        limpar();
        EmissaoSefaz::TearDown();
    }
    static void limpar() {
        QDir(TFiscal::PastaTemporariaXML(65)).removeRecursively();
        QFile::remove(TFiscal::PastaTemporariaXML(65));
        QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/xmls_env_contab")).removeRecursively();
        QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/temp_NF")).removeRecursively();
    }
    // Two NFC-e of March 2026 authorised, the second then cancelled, and a voided number.
    void mesDeMarco() {
        idA = emitir(vendaPadrao());
        idB = emitir(vendaPadrao());
        ASSERT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF WHERE CSTAT = 100")), 2);
        sql(QStringLiteral("UPDATE NF SET CSTAT = 101 WHERE ID = %1").arg(idB));
        sql(QStringLiteral("INSERT INTO NF (MOD, SERIE, NNF, DATA_EMISSAO, CSTAT) VALUES (65, '2', '99', "
                           "'2026-03-20', 102)"));
        banco.dialogos().avisos.clear();
    }
    QString chave(int id) { return valorTexto(QStringLiteral("SELECT CHAVE FROM NF WHERE ID = %1").arg(id)); }

    testsupport::ServidorSmtpTeste smtp;
    testsupport::RelogioFalso relogio;
    QStringList relatos;
    int idA = 0, idB = 0;
};

const TDateTime kMarco = QDateToDateTime(QDate(2026, 3, 15));

TEST_F(Contabilidade, PacoteDoMesEnviadoComZipCSVERegistradoUmaVez) {
    mesDeMarco();
    relogio.definirAgora(QDateTime(QDate(2026, 4, 10), QTime(9, 0)));
    TFiscal f;
    {
        // A link standing in the working folder is the user's: neither followed nor removed, and the
        // package stops saying so.
        QTemporaryDir fora;
        testsupport::writeFile(fora.filePath(QStringLiteral("importante.txt")), "fica");
        ASSERT_TRUE(QFile::link(fora.path(), TFiscal::PastaTemporariaXML(65)));
        EXPECT_EQ(f.EnviarXMLsContabilidade(65, kMarco), 0);
        EXPECT_EQ(avisos(), QStringList{QStringLiteral("Não foi possível criar a pasta ") +
                                        TFiscal::PastaTemporariaXML(65)});
        EXPECT_TRUE(QFileInfo(TFiscal::PastaTemporariaXML(65)).isSymLink());
        EXPECT_EQ(QDir(fora.path()).entryList(QDir::Files), QStringList{QStringLiteral("importante.txt")});
        ASSERT_TRUE(QFile::remove(TFiscal::PastaTemporariaXML(65)));
        banco.dialogos().avisos.clear();
    }

    EXPECT_EQ(f.EnviarXMLsContabilidade(65, kMarco), 0);
    EXPECT_EQ(avisos(), QStringList{QStringLiteral("XMLs NFCs enviados com sucesso!")});
    EXPECT_FALSE(QFileInfo::exists(TFiscal::PastaTemporariaXML(65)));

    const QList<QJsonObject> mails = smtp.esperar(1);
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0]["to"].toArray().toVariantList(),
              (QVariantList{"contador@escritorio.teste", "loja@mercado.teste"}));
    EXPECT_TRUE(
        mails[0]["subject"].toString().contains(QStringLiteral("MERCADO TESTE LTDA - 11.222.333/0001-81")));
    const QJsonArray anexos = mails[0]["anexos"].toArray();
    ASSERT_EQ(anexos.size(), 1);
    const QString zip =
        testsupport::artifactsDir(QStringLiteral("contabilidade")) + QStringLiteral("/Xml_NFCs_202603.zip");
    testsupport::writeFile(zip, anexos[0].toObject()["conteudo"].toString().toLatin1());
    QByteArray saida;
    ASSERT_EQ(testsupport::rodarPrograma(QStringLiteral("unzip"), {QStringLiteral("-t"), zip}, &saida), 0)
        << saida.toStdString();
    EXPECT_EQ(testsupport::rodarPrograma(QStringLiteral("unzip"), {QStringLiteral("-Z1"), zip}, &saida), 0);
    QStringList entradas = QString::fromUtf8(saida).split(u'\n', Qt::SkipEmptyParts);
    entradas.sort();
    QStringList esperadas = {chave(idA) + QStringLiteral(".xml"),
                             chave(idB) + QStringLiteral("_cancelada.xml"),
                             QStringLiteral("Relatorio_NFC_202603.csv")};
    esperadas.sort();
    EXPECT_EQ(entradas, esperadas);

    ASSERT_EQ(testsupport::rodarPrograma(
                  QStringLiteral("unzip"),
                  {QStringLiteral("-p"), zip, QStringLiteral("Relatorio_NFC_202603.csv")}, &saida),
              0);
    const QString nA = valorTexto(QStringLiteral("SELECT NNF FROM NF WHERE ID = %1").arg(idA));
    const QString nB = valorTexto(QStringLiteral("SELECT NNF FROM NF WHERE ID = %1").arg(idB));
    const QByteArray csv =
        QStringLiteral(
            "Numero;Data;OPeracao;Destinatario/Tomador;CNPJ / CPF;Municipio;UF;Total da NF;Status\n"
            "%1;07/03/2026;VENDA PARA CONSUMIDOR FINAL;;;;;21,00;100\n"
            "%2;07/03/2026;CANCELADO;;;;;21,00;101\n"
            "99;20/03/2026;INUTILIZADA;;00.000.000/0000-00;;;0,00;102\n"
            ";;;;;;;;\n"
            ";;;;;;Total;21,00\n")
            .arg(nA, nB)
            .toUtf8();
    EXPECT_EQ(saida.toStdString(), csv.toStdString());

    // Recorded once and reported once, also when the package goes again.
    EXPECT_EQ(inteiro(QStringLiteral(
                  "SELECT COUNT(*) FROM RELATORIO_XML WHERE MODELO = 65 AND POSSUI AND ENVIADO")),
              1);
    EXPECT_EQ(relatos.join(u' ').toStdString(), "65|11222333000181|true");
    // A shop whose own address is the accountant's, in capitals: one copy, by the rule of every fiscal mail.
    config.SetEmailEmissor(QStringLiteral(" CONTADOR@ESCRITORIO.TESTE"));
    TFiscal g;
    g.EnvioXMLAuto = true;
    EXPECT_EQ(g.EnviarXMLsContabilidade(65, kMarco), 0);
    const QList<QJsonObject> segunda = smtp.esperar(2);
    ASSERT_EQ(segunda.size(), 2);
    EXPECT_EQ(segunda[1]["rcpt_tos"].toArray().toVariantList(), QVariantList{"contador@escritorio.teste"});
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM RELATORIO_XML")), 1);
    EXPECT_EQ(relatos.size(), 1);
}

TEST_F(Contabilidade, ZipImpossivelNaoEnviaNaoRegistraEApagaAPasta) {
    mesDeMarco();
    relogio.definirAgora(QDateTime(QDate(2026, 4, 10), QTime(9, 0)));
    // A folder where the archive should be: it cannot be written.
    ASSERT_TRUE(QDir().mkpath(TFiscal::ArquivoZipXML(65, kMarco)));
    const int esperasAntes = int(relogio.esperas().size());
    TFiscal f;
    EXPECT_EQ(f.EnviarXMLsContabilidade(65, kMarco), 0);
    ASSERT_EQ(avisos().size(), 1);
    EXPECT_TRUE(avisos()[0].startsWith(QStringLiteral("Não foi possível compactar os XMLs dos NFCs!")));
    // Three pauses before the zip, one after each failed attempt (the third names a fourth).
    EXPECT_EQ(int(relogio.esperas().size()) - esperasAntes, 6);
    // The working folder goes all the same: its files would travel in the next package.
    EXPECT_FALSE(QFileInfo::exists(TFiscal::PastaTemporariaXML(65)));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM RELATORIO_XML")), 0);
    EXPECT_TRUE(relatos.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_TRUE(smtp.mensagens().isEmpty());
}

TEST_F(Contabilidade, NotaPendenteBloqueiaOPacote) {
    mesDeMarco();
    sql(QStringLiteral("UPDATE NF SET CSTAT = 204 WHERE ID = %1").arg(idB));
    TFiscal f;
    EXPECT_EQ(f.EnviarXMLsContabilidade(65, kMarco), idB);
    EXPECT_EQ(avisos(), QStringList{QStringLiteral("Existem notas que necessitam de correção!")});
    QDir temp(TFiscal::PastaTemporariaXML(65));
    EXPECT_TRUE(temp.entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(TFiscal::ArquivoZipXML(65, kMarco)));
}

TEST_F(Contabilidade, NotaEnviadaAoClienteEMesExportadoEmPDF) {
    mesDeMarco();
    // The client has no address: the one typed is used, beside the shop's.
    banco.dialogos().respostasEntrada << QStringLiteral("cliente@casa.teste");
    TFiscal f;
    f.ID_NF = idA;
    f.EnviarEmailNF();
    EXPECT_EQ(avisos(), QStringList{QStringLiteral("Email enviado com sucesso!")});
    const QList<QJsonObject> mails = smtp.esperar(1);
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0]["to"].toArray().toVariantList(),
              (QVariantList{"loja@mercado.teste", "cliente@casa.teste"}));
    const QJsonArray anexos = mails[0]["anexos"].toArray();
    ASSERT_EQ(anexos.size(), 2);
    EXPECT_TRUE(anexos[0].toObject()["conteudo"].toString().startsWith(QStringLiteral("%PDF")));
    EXPECT_TRUE(anexos[1].toObject()["conteudo"].toString().contains(chave(idA)));

    // A cancelled note writes its files and is not mailed.
    banco.dialogos().avisos.clear();
    TFiscal g;
    g.ID_NF = idB;
    g.EnviarEmailNF();
    EXPECT_EQ(avisos(), QStringList{QStringLiteral("Só é permitido o envio de notas autorizadas!")});
    EXPECT_TRUE(QFileInfo::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/temp_NF/") +
                                  chave(idB) + QStringLiteral(".xml")));

    // The month as A4 receipts beside their XML; the voided number has none. The cancelled row's stored
    // note keeps its authorisation: its receipt is printed as cancelled, named as a cancelled print is.
    banco.dialogos().avisos.clear();
    const QString pasta = testsupport::artifactsDir(QStringLiteral("danfe"));
    TFiscal e;
    e.ExportarNFsMes(65, 0, kMarco, pasta);
    EXPECT_EQ(avisos(), QStringList{QStringLiteral("XML ausente!")});
    for (int id : {idA, idB}) {
        const bool cancelada = id == idB;
        const QString pdf = pasta + u'/' + chave(id) +
                            (cancelada ? QStringLiteral("-cancelado-nfe.pdf") : QStringLiteral("-nfe.pdf"));
        ASSERT_TRUE(QFileInfo::exists(pasta + u'/' + chave(id) + QStringLiteral(".xml")));
        ASSERT_TRUE(QFileInfo::exists(pdf));
        QString t = testerelatorio::TextoPdf(pdf);
        EXPECT_EQ(t.contains(QStringLiteral("NF-e CANCELADA")), cancelada) << pdf.toStdString();
        EXPECT_TRUE(t.remove(QRegularExpression(QStringLiteral("\\s"))).contains(chave(id)))
            << pdf.toStdString();
    }
}

// A row whose XML cannot be read is named, not reported as one without XML: the mail and the month's
// export raise what failed and write nothing of it.
TEST_F(Contabilidade, XMLIlegivelENomeadoNaoAusente) {
    const struct {
        const char* nome;
        const char* xml;
        const char* erro;
    } casos[] = {
        {"sem_nota", "<retConsSitNFe versao=\"4.00\"/>", "XML da NF-e não encontrado!"},
        {"cortada",
         "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><NFe><infNFe Id=\"NFe",
         "XML mal formado"},
    };
    const QString pasta = testsupport::artifactsDir(QStringLiteral("xml-ilegivel"));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        sql(QStringLiteral("DELETE FROM NF"));
        sql(QStringLiteral("INSERT INTO NF (MOD, SERIE, NNF, DATA_EMISSAO, CSTAT, XML) VALUES (65, '1', '1', "
                           "'2026-03-20', 100, '%1')")
                .arg(QString::fromUtf8(c.xml)));
        const int id = inteiro(QStringLiteral("SELECT MAX(ID) FROM NF"));
        banco.dialogos().avisos.clear();
        const auto erro = [](const std::function<void()>& f) {
            try {
                f();
            } catch (const std::exception& e) {
                return MensagemDe(e);
            }
            return QString();
        };
        TFiscal f;
        f.ID_NF = id;
        EXPECT_TRUE(erro([&] { f.EnviarEmailNF(); }).contains(QString::fromUtf8(c.erro)));
        TFiscal e;
        EXPECT_TRUE(
            erro([&] { e.ExportarNFsMes(65, 0, kMarco, pasta); }).contains(QString::fromUtf8(c.erro)));
        EXPECT_FALSE(avisos().contains(QStringLiteral("XML ausente!"))) << avisos().join(u'|').toStdString();
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(smtp.mensagens().isEmpty());
}

} // namespace
