// The issuing operations that need no web service: a note registered from its key, the first pending
// note, the monthly plan and the key quoted in a refusal.
#include "tests/fiscal/nfe/BaseEmissao.h"

using namespace testenota;

namespace {

class Emissao : public BaseEmissao {};

// Registering the same key twice must give one row: the second call takes over the stored note's
// id and warns instead of inserting.
TEST_F(Emissao, NotaRegistradaPelaChaveUmaVezSo) {
    TFiscal f;
    f.CHAVE = QStringLiteral("35260311222333000181550010000001231000003693");
    f.Modelo = 55;
    f.SERIE = 1;
    f.NNF = 123;
    f.CSTAT = 98;
    f.DATA_EMISSAO = QDateToDateTime(QDate::currentDate());
    f.InserirNFPorChave();
    const int id = f.ID_NF;
    // Stops the test here if nothing was stored, since the queries and comparisons below depend on
    // this id.
    ASSERT_GT(id, 0);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT CSTAT FROM NF WHERE ID = %1").arg(id)), 98);
    // Only the key is copied to g, so its id has to be found through the stored row.
    TFiscal g;
    g.CHAVE = f.CHAVE;
    g.InserirNFPorChave();
    EXPECT_EQ(g.ID_NF, id);
    EXPECT_EQ(banco.dialogos().avisos, QStringList{QStringLiteral("A chave já consta no banco de dados!")});
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF")), 1);
    // Registered from a key, the note counts as pending until an answer is stored.
    g.ContarPendentes();
    EXPECT_EQ(g.PendentesNFE55, 1);
    g.Modelo = 55;
    g.DataPrimeiraPendente();
    // The test never assigns a date to g; the one compared here goes back to the row that f
    // stored.
    EXPECT_EQ(DateToQDate(g.DATA_EMISSAO), QDate::currentDate());
}

TEST_F(Emissao, PlanoDoMesAvisaAoSerAlcancado) {
    const int nota = novaNota(65);
    TFiscal f;
    f.ID_NF = nota;
    f.CFOP = QStringLiteral("5102");
    // 2 x 1500 gives a month's total of 3000.00, the figure that the plans below are set around.
    f.QCOM = f.QTRIB = moeda("2");
    f.VUNCOM = moeda("1500");
    f.INDTOT = 1;
    f.InserirItem();
    // Status 100 makes the note count as issued in the month.
    sql(QStringLiteral("UPDATE NF SET CSTAT = 100 WHERE ID = %1").arg(nota));
    struct Caso {
        const char* plano;
        bool aviso;
    };
    // The limit is inclusive: a total of 3000.00 warns at a plan of 3000 but not at 3000.01. A
    // plan of 0 warns too, so zero does not mean unlimited.
    for (const Caso& c : {Caso{"0", true}, Caso{"3000", true}, Caso{"3000.01", false}}) {
        // Warnings accumulate in the fake dialogs, so without this the third case would still see
        // those of the first two.
        banco.dialogos().avisos.clear();
        config.SetMaxEmitidoNFMes(moeda(c.plano));
        TFiscal g;
        g.VerificarLimiteEmissaoMes();
        EXPECT_EQ(!banco.dialogos().avisos.isEmpty(), c.aviso) << c.plano;
    }
    config.SetMaxEmitidoNFMes(moeda("1000"));
    banco.dialogos().avisos.clear();
    TFiscal g;
    g.VerificarLimiteEmissaoMes();
    EXPECT_EQ(banco.dialogos().avisos,
              QStringList{QStringLiteral("O valor planejado de emissão fiscal é de R$ 1.000,00 "
                                         "mas já foram emitidos R$ 3.000,00")});
}

TEST_F(Emissao, ChaveCitadaNoMotivo) {
    const QString chave = QStringLiteral("35260311222333000181550010000001231000003693");
    // The key is found after a prefix, alone in brackets or with no brackets. A run of 45 digits
    // gives an empty result, not its first 44.
    const struct {
        QString motivo;
        QString chave;
    } casos[] = {
        {QStringLiteral("Rejeicao: Duplicidade de NF-e [chNFe:") + chave + "]", chave},
        {QStringLiteral("Duplicidade [") + chave + "]", chave},
        {chave + QStringLiteral(" sem colchete"), chave},
        // The key of an alphanumeric CNPJ keeps its letters.
        {QStringLiteral("Rejeicao: Duplicidade de NF-e [chNFe:35260312ABC34501DE35550010000000241123456784]"),
         QStringLiteral("35260312ABC34501DE35550010000000241123456784")},
        // Anything but exactly 44 key characters is no key.
        {QStringLiteral("Duplicidade [chNFe:") + chave.left(43) + "]", {}},
        {QStringLiteral("Duplicidade [chNFe:") + chave + "7]", {}},
        {QStringLiteral("Duplicidade [./../../") + chave.left(30) + "]", {}},
        {QStringLiteral("Duplicidade sem chave"), {}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TFiscal::ChaveDoMotivo(c.motivo), c.chave) << c.motivo.toStdString();
}

} // namespace
