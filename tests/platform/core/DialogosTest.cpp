// The dialog door's fake and its default: input questions recorded and answered from a queue.
#include "platform/core/Dialogos.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// One question of each kind, asked on the door with a given starting value; gives the answer back as text.
struct Pergunta {
    const char* tipo;
    std::function<bool(Dialogos&, QString& resposta)> pedir;
    QVariant confirmada;     // what the test queues
    const char* esperada;    // the variable afterwards, as text
    const char* semResposta; // the variable after a box closed without OK
};

QString texto(const Currency& c) {
    return c.toPlainString();
}

const Pergunta kPerguntas[] = {
    {"PedirCNPJ_CPF",
     [](Dialogos& d, QString& r) {
         QString v = "x";
         const bool ok = d.PedirCNPJ_CPF(nullptr, v, true);
         r = v;
         return ok;
     },
     QString("11.222.333/0001-81"), "11.222.333/0001-81", ""},
    {"PedirOpcao",
     [](Dialogos& d, QString& r) {
         int v = 1;
         const bool ok = d.PedirOpcao(nullptr, "T", "P", {"a", "b", "c"}, v);
         r = QString::number(v);
         return ok;
     },
     2, "2", "-1"},
    {"PedirInteiro",
     [](Dialogos& d, QString& r) {
         int32_t v = 7;
         const bool ok = d.PedirInteiro(nullptr, "T", "P", v);
         r = QString::number(v);
         return ok;
     },
     42, "42", "-1"},
    {"PedirSenha",
     [](Dialogos& d, QString& r) {
         QString v = "velha";
         const bool ok = d.PedirSenha(nullptr, "T", "P", v);
         r = v;
         return ok;
     },
     QString("nova"), "nova", ""},
    {"PedirValor",
     [](Dialogos& d, QString& r) {
         Currency v = Currency::fromRaw(125000);
         const bool ok = d.PedirValor(nullptr, "T", "P", v, 2);
         r = texto(v);
         return ok;
     },
     QVariant::fromValue(Currency::fromRaw(34600)), "3.4600", "0.0000"},
    {"PedirTexto",
     [](Dialogos& d, QString& r) {
         QString v = "antes";
         const bool ok = d.PedirTexto(nullptr, "T", "P", v, false);
         r = v;
         return ok;
     },
     QString("depois"), "depois", ""},
};

TEST(DialogosGravados, EachInputKindIsRecordedAndAnsweredFromTheQueue) {
    for (const Pergunta& p : kPerguntas) {
        SCOPED_TRACE(p.tipo);
        DialogosFalsos d;
        QString r;
        // Confirmed, closed without OK, and asked once the queue ran dry.
        d.respostasEntrada = {p.confirmada, DialogosGravados::Fechar()};
        EXPECT_TRUE(p.pedir(d, r));
        EXPECT_EQ(r, p.esperada);
        EXPECT_FALSE(p.pedir(d, r));
        EXPECT_EQ(r, p.semResposta);
        EXPECT_FALSE(p.pedir(d, r));
        EXPECT_EQ(r, p.semResposta);
        ASSERT_EQ(d.entradas.size(), 3);
        EXPECT_EQ(d.entradas[0].tipo, p.tipo);
        // The default door (no screen) confirms nothing either.
        Dialogos::definir(nullptr);
        EXPECT_FALSE(p.pedir(Dialogos::atual(), r));
        EXPECT_EQ(r, p.semResposta);
        Dialogos::definir(&d);
    }
}

TEST(DialogosGravados, RecordsWhatTheBoxOpenedWithAndRefusesAnAnswerOfAnotherKind) {
    DialogosFalsos d;
    int indice = 1;
    d.respostasEntrada = {2};
    ASSERT_TRUE(d.PedirOpcao(nullptr, "Modelo", "Escolha o modelo", {"NF-e", "NFC-e"}, indice));
    const TEntradaPedida& e = d.entradas.last();
    EXPECT_EQ(e.titulo, "Modelo");
    EXPECT_EQ(e.pergunta, "Escolha o modelo");
    EXPECT_EQ(e.opcoes, (QStringList{"NF-e", "NFC-e"}));
    EXPECT_EQ(e.inicial.toInt(), 1);

    // A whole number where money was asked: the box stays unconfirmed instead of making up a value.
    Currency v = Currency(5);
    d.respostasEntrada = {5};
    EXPECT_FALSE(d.PedirValor(nullptr, "Valor", "Digite", v, 2));
    EXPECT_EQ(d.entradas.last().inicial.value<Currency>(), Currency(5));
    EXPECT_EQ(v, Currency());

    TDateTime data = 45000.5;
    d.respostasEntrada = {45100.0};
    EXPECT_TRUE(d.PedirData(nullptr, "Data", "Digite", data));
    EXPECT_EQ(data, 45100.0);
}

} // namespace
