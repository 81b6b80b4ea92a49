// The monthly package's summary and checks through a family of the test's own: a table of its own and
// a summary reader of its own, so a family brings only its hooks.
#include "fiscal/comum/PacoteContabil.h"
#include "database/KdDB.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "fiscal/nfe/libFiscal.h"
#include "platform/dataset/MemDataset.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/RelogioFalso.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using testsupport::BancoTeste;

namespace {

// Runs the monthly summary and the package sending over a small DOCS table. The fixture fills a
// TPacoteContabil with the query's tail, the output paths and the callbacks; LeitorTeste turns a
// row's XML into a summary record; the tests insert rows and compare the CSV, the notices and the
// files left behind. This engine adds nothing to its base and only serves as the argument both
// package functions take.
class MotorTeste : public fiscal::TMotorFiscal {};

// Reads "number|operation|recipient|value"; anything else holds no document.
class LeitorTeste : public fiscal::TLeitorResumo {
  public:
    bool Ler(const QByteArray& xml, fiscal::TResumoDocumento& r) override {
        const QList<QByteArray> c = xml.split('|');
        // Checked before r is touched, so a refused text leaves the record as it came. "ilegivel"
        // has no bar, splits into one part and is refused.
        if (c.size() != 4)
            return false;
        r.numero = c[0].toInt();
        // The number doubles as the day of March 2026, so 12 gives 12/03/2026; a readable document
        // needs a number from 1 to 31.
        r.emissao = QDateToDateTime(QDate(2026, 3, r.numero));
        r.operacao = QString::fromUtf8(c[1]);
        r.destinatario = QString::fromUtf8(c[2]);
        r.CNPJCPF = QStringLiteral("12345678000195");
        r.municipio = QStringLiteral("CURITIBA");
        r.UF = QStringLiteral("PR");
        // The raw value counts ten-thousandths: 1500000 is 150,00 and 100000 is 10,00.
        r.valor = Currency::fromRaw(c[3].toLongLong());
        return true;
    }
};

class PacoteContabil : public ::testing::Test {
  protected:
    PacoteContabil() {
        sql("CREATE TABLE DOCS (ID INTEGER NOT NULL PRIMARY KEY, TIPO INTEGER, CHAVE VARCHAR(44), CSTAT "
            "INTEGER, "
            "XML BLOB SUB_TYPE 0, NNF INTEGER, DATA_EMISSAO DATE)");
        // The table has to be committed before later statements can use it.
        b.dm().Transacao->Commit();
        // TIPO is this family's own parameter, bound by filtrar below; INICIO and FIM are left for
        // the package code to bind from the month.
        pacote.documentos.de =
            QStringLiteral(" FROM DOCS WHERE TIPO = :TIPO AND DATA_EMISSAO BETWEEN :INICIO AND :FIM");
        pacote.documentos.filtrar = [](TSQLQuery& q) {
            q.ParamByName(QStringLiteral("TIPO")).SetAsInteger(57);
        };
        pacote.sigla = QStringLiteral("DOC");
        pacote.rotulo = QStringLiteral("DOCs");
        // The working folder, the report and the zip all lie under the test database's folder,
        // apart from each other, so a test can check each one separately.
        pacote.pastaTemporaria = b.pasta().path() + QStringLiteral("/temp_DOC");
        pacote.arquivoRelatorio = b.pasta().path() + QStringLiteral("/resumo.csv");
        pacote.arquivoZip = b.pasta().path() + QStringLiteral("/zip/docs.zip");
        pacote.criarLeitor = [] { return std::make_unique<LeitorTeste>(); };
        // Keeps the flag of each call in order, so a test sees both what was recorded and how many
        // times.
        pacote.registrar = [this](bool possui) { registros << possui; };
    }
    // Does not commit; the caller has to, as the constructor does after creating the table.
    void sql(const char* texto) {
        TSQLQuery q(b.dm().Conexao.get());
        q.SetSQL(QString::fromUtf8(texto));
        q.ExecSQL();
    }
    void documento(int id, int tipo, int cstat, const char* xml, const char* data) {
        TSQLQuery q(b.dm().Conexao.get());
        // ID is bound once but fills two columns, so NNF equals the row's id.
        q.SetSQL(QStringLiteral("INSERT INTO DOCS VALUES (:ID, :TIPO, :CHAVE, :CSTAT, :XML, :ID, :DATA)"));
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(id);
        q.ParamByName(QStringLiteral("TIPO")).SetAsInteger(tipo);
        q.ParamByName(QStringLiteral("CHAVE")).SetAsString(QString());
        q.ParamByName(QStringLiteral("CSTAT")).SetAsInteger(cstat);
        // A null xml leaves the parameter unset, for a row that has no document text.
        if (xml)
            q.ParamByName(QStringLiteral("XML")).SetAsBlob(QByteArray(xml));
        q.ParamByName(QStringLiteral("DATA"))
            .SetAsDate(QDateToDateTime(QDate::fromString(QString::fromLatin1(data), Qt::ISODate)));
        q.ExecSQL();
        b.dm().Transacao->Commit();
    }
    // A day in mid-month stands for the whole month: rows of the 12th and the 20th are both taken,
    // one of 1 April is not.
    static TDateTime marco() { return QDateToDateTime(QDate(2026, 3, 15)); }

    BancoTeste b;
    testsupport::RelogioFalso relogio;
    MotorTeste motor;
    fiscal::TPacoteContabil pacote;
    QList<bool> registros;
};

} // namespace

TEST_F(PacoteContabil, TheSummaryReadsEachDocumentThroughTheFamilysReader) {
    documento(1, 57, 100, "12|FRETE|ALFA|1500000", "2026-03-12");
    // Status 101 makes the summary write CANCELADO over the reader's FRETE; the row still shows
    // its 10,00, which stays out of the total.
    documento(2, 57, 101, "13|FRETE|BETA|100000", "2026-03-13");
    // With no XML to read, the row is still listed, with zeros for the CNPJ and the value.
    documento(3, 57, 102, nullptr, "2026-03-14");
    // An unreadable XML keeps its line, number and status rather than being dropped, and adds
    // nothing to the total.
    documento(4, 57, 100, "ilegivel", "2026-03-20");
    documento(5, 58, 100, "15|OUTRO|GAMA|1", "2026-03-15");  // another kind
    documento(6, 57, 100, "16|FRETE|DELTA|1", "2026-04-01"); // another month

    fiscal::GerarResumoMes(motor, pacote, marco());
    QFile f(pacote.arquivoRelatorio);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Skipping empty parts removes what follows a final line break; the blank row before the total
    // survives because it holds semicolons.
    const QStringList linhas = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    const QStringList esperadas = {
        QStringLiteral(
            "Numero;Data;OPeracao;Destinatario/Tomador;CNPJ / CPF;Municipio;UF;Total da NF;Status"),
        QStringLiteral("12;12/03/2026;FRETE;ALFA;12.345.678/0001-95;CURITIBA;PR;150,00;100"),
        QStringLiteral("13;13/03/2026;CANCELADO;BETA;12.345.678/0001-95;CURITIBA;PR;10,00;101"),
        QStringLiteral("3;14/03/2026;INUTILIZADA;;00.000.000/0000-00;;;0,00;102"),
        QStringLiteral("4;20/03/2026;XML ILEGÍVEL;;;;;0,00;100"),
        QStringLiteral(";;;;;;;;"),
        QStringLiteral(";;;;;;Total;150,00"), // only the authorised ones count
    };
    EXPECT_EQ(linhas, esperadas);
}

TEST_F(PacoteContabil, AnEmptyMonthIsRecordedAndADocumentToCorrectStopsThePackage) {
    // Zero means that no document needs correction, and it is also the result of a month with
    // none.
    EXPECT_EQ(fiscal::EnviarPacoteContabil(motor, pacote, marco()), 0);
    EXPECT_EQ(registros, QList<bool>{false});
    EXPECT_EQ(b.dialogos().avisos, QStringList{QStringLiteral("Não foram encontrados XMLs para envio!")});

    EXPECT_FALSE(QDir(pacote.pastaTemporaria).exists());

    // A rejected document is named before anything is written or sent. A file an earlier run left in the
    // working folder goes with it: it would travel in the next package, of whatever month.
    documento(1, 57, 100, "12|FRETE|ALFA|1", "2026-03-12");
    // The 7 returned below comes from the row, whose ID and NNF are both 7, not from the 13 in its
    // XML.
    documento(7, 57, 204, "13|FRETE|BETA|1", "2026-03-13");
    ASSERT_TRUE(QDir().mkpath(pacote.pastaTemporaria));
    QFile resto(pacote.pastaTemporaria + QStringLiteral("/fevereiro.xml"));
    ASSERT_TRUE(resto.open(QIODevice::WriteOnly));
    resto.close();
    // Notices pile up across runs, so they are cleared here. The recorded flags are not: the
    // single false checked below is the first run's, which shows that the stopped run recorded
    // nothing.
    b.dialogos().avisos.clear();
    EXPECT_EQ(fiscal::EnviarPacoteContabil(motor, pacote, marco()), 7);
    EXPECT_EQ(b.dialogos().avisos, QStringList{QStringLiteral("Existem notas que necessitam de correção!")});
    EXPECT_EQ(registros, QList<bool>{false});
    EXPECT_FALSE(QFile::exists(pacote.arquivoZip));
    EXPECT_FALSE(QDir(pacote.pastaTemporaria).exists());
}
