/*
 * Checks the change log in RELATORIO_ALTERACOES from both ends: the rows that changes, switches
 * and deletions write, and the report that reads them back. Where terminal and user matter, an
 * Estacao sets the static callbacks that supply them. Written rows come back through linhas,
 * report rows through a Destino. The failure cases drop a table, name one that does not exist or
 * make the destination throw, then look at what stayed.
 */
#include "database/KdDB.h"
#include "tests/database/BancoCompleto.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

struct Linha {
    QString identificacao, tabela, campo, antigo, novo;
    int usuario = -1, caixa = -1;
};

// Takes over the shared dm.Consulta, so a result the caller had open there is lost. Ordering by ID
// gives the rows in the order they were written, which lets the tests address them by index.
std::vector<Linha> linhas(TDataModulo& dm) {
    std::vector<Linha> r;
    dm.Consulta->SetSQL("SELECT IDENTIFICACAO, TABELA, CAMPO, VAL_ANTIGO, VAL_NOVO, ID_USUARIO, NCAIXA, "
                        "CAST(DATA = CURRENT_DATE AS BOOLEAN) AS HOJE FROM RELATORIO_ALTERACOES ORDER BY ID");
    dm.Consulta->Open();
    for (; !dm.Consulta->Eof(); dm.Consulta->Next()) {
        auto& q = *dm.Consulta;
        // Holds only while the rows carry today's date, so a test that shifts DATA cannot use this
        // helper.
        EXPECT_TRUE(q.FieldByName("HOJE").AsBoolean());
        r.push_back({q.Fields(0).AsString(), q.Fields(1).AsString(), q.Fields(2).AsString(),
                     q.Fields(3).AsString(), q.Fields(4).AsString(), q.Fields(5).AsInteger(),
                     q.Fields(6).AsInteger()});
    }
    return r;
}

// Terminal and user as the settings give them, for the length of a test.
struct Estacao {
    Estacao(int usuario, int caixa) {
        TDataModulo::UsuarioAtual = [usuario] { return usuario; };
        // Captures this, not a copy of the number, so the object must stay where it was built and
        // outlive every use of the callback.
        TDataModulo::NumeroCaixa = [this] { return caixa_; };
        caixa_ = caixa;
    }
    // Clears the callbacks rather than restoring earlier ones, so two stations must not overlap in
    // time.
    ~Estacao() {
        TDataModulo::UsuarioAtual = nullptr;
        TDataModulo::NumeroCaixa = nullptr;
    }
    int caixa_;
};

class Destino : public TDestinoDados {
  public:
    // Starting a new set of fields drops the old rows, so one object can receive several reports
    // in turn.
    void DefinirCampos(const QStringList& n) override { campos = n, registros.clear(); }
    void AdicionarRegistro(const std::vector<TValorSQL>& v) override { registros.push_back(v); }
    QString texto(size_t linha, const QString& campo) const {
        return registros.at(linha).at(campos.indexOf(campo)).texto;
    }
    QStringList campos;
    std::vector<std::vector<TValorSQL>> registros;
};

} // namespace

TEST(LogAlteracoes, RowsAreCutTrimmedAndSkippedWhenNothingChanged) {
    BancoTeste b;
    auto& dm = b.dm();
    Estacao estacao(4, 3);

    // Equal values write nothing and commit nothing: the caller's pending change is still undoable.
    dm.Consulta->SetSQL("INSERT INTO CONFIG (CAMPO, VALOR) VALUES ('PENDENTE', '1')");
    // Stays uncommitted, so that a commit inside the next call would show: PENDENTE would survive
    // the rollback.
    dm.Consulta->ExecSQL();
    dm.RegistrarAlteracao("Cliente: 1", "CLIENTES", "RAZAO", "Mesmo ", "Mesmo ");
    dm.Transacao->Rollback();
    EXPECT_FALSE(dm.ExisteConfig("PENDENTE"));
    EXPECT_TRUE(linhas(dm).empty());

    // The values are compared before trimming: Igual with and without the final blank differ, so a
    // row is written although both sides are stored alike.
    dm.RegistrarAlteracao("  Cliente: 1 ", " CLIENTES ", " RAZAO ", "Igual", "Igual ");
    dm.RegistrarAlteracao(QString(300, 'i'), QString(40, 't'), QString(40, 'c'), "", QString(2000, 'n'));
    const QString cedilha = QString::fromUtf8("ç");
    // ç takes two bytes in UTF-8, so 1024 bytes hold 512 of them. After the one-byte a, 511 more
    // reach byte 1023 and the next would end at 1025, so it is dropped.
    dm.RegistrarAlteracao("x", "T", "C", cedilha.repeated(600), "a" + cedilha.repeated(600));
    const auto r = linhas(dm);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].identificacao, "Cliente: 1");
    EXPECT_EQ(r[0].tabela, "CLIENTES");
    EXPECT_EQ(r[0].campo, "RAZAO");
    EXPECT_EQ(r[0].antigo, "Igual");
    EXPECT_EQ(r[0].novo, "Igual");
    EXPECT_EQ(r[0].usuario, 4);
    EXPECT_EQ(r[0].caixa, 3);
    EXPECT_EQ(r[1].identificacao, QString(256, 'i'));
    EXPECT_EQ(r[1].tabela, QString(30, 't'));
    EXPECT_EQ(r[1].campo, QString(30, 'c'));
    EXPECT_EQ(r[1].antigo, "");
    EXPECT_EQ(r[1].novo, QString(1024, 'n'));
    // Byte limits of the UTF-8 form; a character the cut would split is left out whole.
    EXPECT_EQ(r[2].antigo, cedilha.repeated(512));
    EXPECT_EQ(r[2].novo, "a" + cedilha.repeated(511));
}

TEST(LogAlteracoes, SwitchingAndDeletingRecordTheirRows) {
    BancoTeste b;
    auto& dm = b.dm();
    Estacao estacao(1, 1);
    dm.ExecutarSQL("INSERT INTO USUARIOS (ID, NOME, ATIVO) VALUES (5, 'CAIXA', TRUE)");
    dm.AtivarDesativar("USUARIOS", 5, false);
    EXPECT_EQ(contar(dm, "SELECT COUNT(*) FROM USUARIOS WHERE ID = 5 AND ATIVO = FALSE"), 1);
    dm.AtivarDesativar("USUARIOS", 5, true);
    dm.AtivarDesativar("USUARIOS", 5, true); // written every time
    dm.ExcluirRegistro("USUARIOS", 5, "");
    dm.ExcluirRegistro("CONFIG", 999, "   ");
    EXPECT_EQ(contar(dm, "SELECT COUNT(*) FROM USUARIOS WHERE ID = 5"), 0);
    const auto r = linhas(dm);
    ASSERT_EQ(r.size(), 5u);
    const QString ident = QString::fromUtf8("ATIVAÇÃO/DESATIVAÇÃO REGISTRO: 5");
    EXPECT_EQ(r[0].identificacao, ident);
    EXPECT_EQ(r[0].campo, "ATIVO");
    EXPECT_EQ(r[0].antigo + ">" + r[0].novo, "ATIVADO>DESATIVADO");
    EXPECT_EQ(r[1].antigo + ">" + r[1].novo, "DESATIVADO>ATIVADO");
    // The old value is the opposite of the requested one, not what the row held: this call found
    // the user already active.
    EXPECT_EQ(r[2].antigo + ">" + r[2].novo, "DESATIVADO>ATIVADO");
    EXPECT_EQ(r[3].identificacao, QString::fromUtf8("REGISTRO EXCLUÍDO"));
    EXPECT_EQ(r[3].tabela + r[3].campo + r[3].antigo + ">" + r[3].novo, "USUARIOSID5>0");
    EXPECT_EQ(r[4].identificacao, ""); // blanks are not empty: used, then trimmed

    // Failures: nothing is logged.
    const QString erro = erroDe([&] { dm.AtivarDesativar("NAO_EXISTE", 1, true); });
    EXPECT_FALSE(erro.startsWith("Erro")) << erro.toStdString();
    EXPECT_TRUE(erro.contains("NAO_EXISTE"));
    EXPECT_TRUE(erroDe([&] {
                    dm.ExcluirRegistro("NAO_EXISTE", 1, "x");
                }).startsWith("Erro ao Executar comando SQL!\r"));
    EXPECT_EQ(linhas(dm).size(), 5u);
}

TEST(LogAlteracoes, AFailedLogRowUndoesTheCallersChange) {
    BancoTeste b;
    auto& dm = b.dm();
    dm.ExecutarSQL("INSERT INTO USUARIOS (ID, NOME, ATIVO) VALUES (5, 'CAIXA', TRUE)");
    dm.ExecutarSQL("DROP TABLE RELATORIO_ALTERACOES");
    // The switch and its log row share one transaction, so when the insert into the dropped table
    // fails the update goes with it and ATIVO is still TRUE.
    const QString erro = erroDe([&] { dm.AtivarDesativar("USUARIOS", 5, false); });
    EXPECT_TRUE(
        erro.startsWith("Erro ao salvar relatorio de alteração com o valor DESATIVADO do campo ATIVO!\r"))
        << erro.toStdString();
    EXPECT_EQ(contar(dm, "SELECT COUNT(*) FROM USUARIOS WHERE ID = 5 AND ATIVO = TRUE"), 1);
}

TEST(LogAlteracoes, ReportListsThisTerminalsRowsOfThePeriodNewestFirst) {
    BancoTeste b;
    auto& dm = b.dm();
    {
        // The block ends this station before the next is built; otherwise its destructor would
        // clear the callbacks of terminal 1.
        Estacao outra(1, 2);
        dm.RegistrarAlteracao("Outro terminal", "T", "C", "a", "x");
    }
    Estacao estacao(1, 1);
    dm.RegistrarAlteracao("Antigo", "T", "C", "a", "b");
    dm.RegistrarAlteracao("Primeiro", "T", "C", "a", "tem X aqui");
    dm.RegistrarAlteracao("Segundo", "T", "C", "a", "b");
    // User 99 is not in USUARIOS and the values are NULL, yet the report must keep the row, with a
    // null NOME.
    dm.ExecutarSQL("INSERT INTO RELATORIO_ALTERACOES (IDENTIFICACAO, NCAIXA, ID_USUARIO, DATA) VALUES ('Sem "
                   "valores', 1, "
                   "99, CURRENT_DATE)");
    dm.ExecutarSQL("UPDATE RELATORIO_ALTERACOES SET DATA = CURRENT_DATE - 40 WHERE IDENTIFICACAO = 'Antigo'");
    const TDateTime hoje = QDateToDateTime(QDate::currentDate()); // the database runs on this machine's clock

    Destino d;
    // The start lies later in the day than the end, yet today's rows come back: only the dates
    // count. The blank filter matches everything, even the row without values.
    dm.ConsultarAlteracoes(d, " ", hoje + 0.75, hoje + 0.25);
    EXPECT_EQ(d.campos, (QStringList{"DATA", "HORA", "IDENTIFICACAO", "TABELA", "CAMPO", "VAL_ANTIGO",
                                     "VAL_NOVO", "NOME"}));
    ASSERT_EQ(d.registros.size(), 3u);
    EXPECT_EQ(d.texto(0, "IDENTIFICACAO"), "Sem valores");
    EXPECT_EQ(d.texto(1, "IDENTIFICACAO"), "Segundo");
    EXPECT_EQ(d.texto(2, "IDENTIFICACAO"), "Primeiro");
    EXPECT_EQ(d.texto(2, "NOME"), "GERENTE");
    EXPECT_EQ(d.registros[0].at(7).tipo, TValorSQL::Tipo::Nulo); // no such user

    // The filter ignores case, and the other terminal's row, whose new value is x, stays out.
    dm.ConsultarAlteracoes(d, "x", hoje, hoje);
    ASSERT_EQ(d.registros.size(), 1u);
    EXPECT_EQ(d.texto(0, "VAL_NOVO"), "tem X aqui");
    dm.ConsultarAlteracoes(d, "", hoje - 41, hoje);
    EXPECT_EQ(d.registros.size(), 4u); // with "Antigo"

    dm.ExecutarSQL("DROP TABLE RELATORIO_ALTERACOES");
    const QString erro = erroDe([&] { dm.ConsultarAlteracoes(d, "", hoje, hoje); });
    EXPECT_TRUE(erro.startsWith(QString::fromUtf8("Erro ao carregar ralatório de alterações!\r")))
        << erro.toStdString();
    // DefinirCampos would have emptied the rows, so the report must not call it before its query
    // has succeeded.
    EXPECT_EQ(d.registros.size(), 4u); // left as it was
}

// A destination that refuses a row part-way: the report's own error, the transaction rolled back and no
// half-filled table.
TEST(LogAlteracoes, AReportThatFailsPartWayFillsNothingAndRollsBack) {
    BancoTeste b;
    auto& dm = b.dm();
    Estacao estacao(1, 1);
    for (const char* id : {"A", "B", "C"})
        dm.RegistrarAlteracao(id, "T", "C", "a", "b");
    class Recusa : public Destino {
      public:
        void AdicionarRegistro(const std::vector<TValorSQL>& v) override {
            if (registros.size() == 1)
                throw Exception(QStringLiteral("sem memória"));
            Destino::AdicionarRegistro(v);
        }
    } d;
    const TDateTime hoje = QDateToDateTime(QDate::currentDate());
    const QString erro = erroDe([&] { dm.ConsultarAlteracoes(d, "", hoje, hoje); });
    EXPECT_EQ(erro, QString::fromUtf8("Erro ao carregar ralatório de alterações!\rsem memória"));
    // One row had been taken when the second was refused. Only DefinirCampos empties the rows in
    // this class, so the report has to call it again after the failure.
    EXPECT_TRUE(d.registros.empty());
    EXPECT_FALSE(dm.Transacao->Active());
}
