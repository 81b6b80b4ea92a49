// The network-mode lookup: the clients read once, then filtered in memory as plain text.
#include "app/base/KdBase.h"
#include "registers/pessoas/libBuscaClientes.h"
#include "registers/pessoas/libClientes.h"
#include "tests/database/BancoCompleto.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

int novo(const QString& razao, const QString& fantasia, const QString& cpf = {}) {
    TCliente c;
    c.SetAcao(TCliente::kAcaoInserir);
    c.SetRazao(razao);
    c.SetFantasia(fantasia);
    c.SetCPF(cpf);
    c.Salvar();
    return c.ID();
}

QList<int> visiveis(const TBuscaClientes& b) {
    QList<int> r;
    for (int l = 0; l < b.Quantidade(); ++l)
        r << b.IDDaLinha(l);
    return r;
}

} // namespace

TEST(BuscaClientes, FiltersInMemoryAsPlainText) {
    BancoCompleto banco;
    const int joao = novo(QString::fromUtf8("João Açougue"), QStringLiteral("CASA DE CARNES"), "12345678909");
    const int aspas = novo(QStringLiteral("BAR \"DO ZE\" 100%"), QStringLiteral("O'REILLY_PUB"));
    const int quarenta = novo(QStringLiteral("LOJA 2 IRMAOS"), QStringLiteral("LOJA"));

    TBuscaClientes b;
    b.Carregar();
    const int todos = b.Quantidade();
    EXPECT_EQ(todos, 4); // with the default client
    EXPECT_EQ(b.columnCount(), 5);
    // The memory copy holds names in capitals without accents; the database keeps its own.
    ASSERT_TRUE(b.BufDados.Locate(QStringLiteral("ID"), QString::number(joao)));
    EXPECT_EQ(b.BufDados.FieldByName(QStringLiteral("RAZAO")).AsString(), "JOAO ACOUGUE");
    EXPECT_EQ(TCliente().ObterDescricao(joao, false), QString::fromUtf8("João Açougue"));

    struct Caso {
        QString texto;
        QList<int> esperados;
    };
    const QList<Caso> casos = {
        {QString(), {}},                  // all (checked by count below)
        {QStringLiteral("joao"), {joao}}, // lower case, without the accent
        {QString::fromUtf8("joão"), {}},  // the typed accent is kept: no match
        {QStringLiteral("carnes"), {joao}},
        {QString::number(joao), {joao}},        // digits: the ID
        {QStringLiteral("12345678909"), {}},    // a CPF's digits filter by ID
        {QStringLiteral("99999999999999"), {}}, // beyond the ID range: nothing, no error
        {QStringLiteral("'REILLY_"), {aspas}},  // quote and underscore as themselves
        {QStringLiteral("100%"), {aspas}},
        {QStringLiteral("%"), {aspas}},
        {QStringLiteral("*"), {}},
        {QStringLiteral("loja 2"), {quarenta}}, // digits mixed with letters: text
    };
    for (const Caso& k : casos) {
        b.Filtrar(k.texto);
        if (k.texto.isEmpty())
            EXPECT_EQ(b.Quantidade(), todos);
        else
            EXPECT_EQ(visiveis(b), k.esperados) << k.texto.toStdString();
    }
    // The double quote is dropped by the text cleaning, as the window cleans what is typed.
    b.Filtrar(QStringLiteral("\"DO ZE\""));
    EXPECT_EQ(visiveis(b), QList<int>{aspas});

    // The grid sees the filtered rows through the proxy, with the source's values.
    b.Filtrar(QStringLiteral("carnes"));
    ASSERT_EQ(b.rowCount(), 1);
    EXPECT_EQ(b.index(0, 1).data().toString(), "JOAO ACOUGUE");
    EXPECT_EQ(b.BufDados.FieldByName(QStringLiteral("ID")).AsInteger(), joao);

    // Clients saved after the load are not seen until the next load.
    novo(QStringLiteral("NOVO CLIENTE"), QString());
    b.Filtrar(QStringLiteral("novo"));
    EXPECT_EQ(b.Quantidade(), 0);
}

// The one-pass accent removal of the lookup gives what the base object's removal gives.
TEST(BuscaClientes, OnePassAccentRemovalMatchesTheBaseObject) {
    const char* textos[] = {"João Açougue",
                            "  ÁÀÃÄÂ ÉÈËÊ ÍÌÎÏ ÓÒÕÔÖ ÚÙÛÜ Ç  ",
                            "áàãäâ éèëê íìîï óòõôö úùûü ç",
                            "ª º ~ ^ ´ ` \" ¨ | & fim",
                            "a\nb  c   d    e",
                            "x ~ y",
                            "ß Ñ ñ Œ 中文 😀",
                            "\t\x01 aparado \x02",
                            ""};
    for (const char* t : textos) {
        const QString s = QString::fromUtf8(t);
        EXPECT_EQ(RemoverAcentosMaiusculas(s), TKdBase::RemoverAcentos(s, true)) << t;
    }
}
