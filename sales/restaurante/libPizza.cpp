/*
 * Works out a pizza's name, description and price from its product codes, and looks those products
 * up. Recalcular rebuilds its results from the codes on each call, through a lookup that
 * BuscarProdutoPizza can serve; Completa reads the names it left, so it is only meaningful after
 * it.
 */
#include "sales/restaurante/libPizza.h"

#include "app/base/KdBase.h"
#include "database/KdDB.h"
#include "database/Operacao.h"
#include "sales/restaurante/ApoioRestaurante.h"

using namespace restaurante;

void TMontagemPizza::Recalcular(const TBusca& busca) {
    // Keeps the index into fracoes within 0 to 3; QtdSabores itself is not corrected, which is why
    // Completa clamps it again.
    const int qtd = std::clamp(QtdSabores, 1, 4);
    static const char* const fracoes[] = {"1", "1/2", "1/3", "1/4"};
    Fracao = QString::fromLatin1(fracoes[qtd - 1]);

    const TProdutoPizza borda = Borda.isEmpty() ? TProdutoPizza{} : busca(Borda);
    NomeBorda = borda.Nome.isEmpty() ? QStringLiteral("Borda Simples") : borda.Nome;

    // Flavours beyond the count stay at zero here, so they cannot win the maximum below.
    std::array<Currency, 4> precos{};
    Memo.clear();
    for (int k = 0; k < 4; ++k) {
        const TProdutoPizza p = Sabores[k].isEmpty() ? TProdutoPizza{} : busca(Sabores[k]);
        // A hidden flavour keeps its code and name but neither its price nor its line.
        NomesSabores[k] = p.Nome;
        if (k >= qtd)
            continue;
        precos[k] = p.Venda;
        if (p.Nome.isEmpty())
            continue;
        const QString parte = Fracao + QStringLiteral(" - ") + Sabores[k] + u' ' + p.Nome;
        if (k == 0)
            Memo = parte;
        else
            Memo += QStringLiteral(", ") + parte;
    }
    if (!Borda.isEmpty())
        Memo += QStringLiteral(", ") + Borda + u' ' + NomeBorda;

    // With flavours at 40.00 and 52.00 and a border at 8.00, maior ends at 52.00 and Valor is
    // 60.00.
    Currency maior;
    for (Currency p : precos)
        if (p > maior)
            maior = p;
    Valor = borda.Venda + maior;
    Descr = TKdBase::ConverterMaiusculas(Memo);
}

bool TMontagemPizza::Completa() const {
    for (int k = 0; k < std::clamp(QtdSabores, 1, 4); ++k)
        if (NomesSabores[k].isEmpty())
            return false;
    return true;
}

// An unknown code returns the default product, whose empty name is what Recalcular and Completa
// test.
TProdutoPizza BuscarProdutoPizza(const QString& codigo) {
    TProdutoPizza p;
    EmOperacao(*dm().Transacao, QStringLiteral("Erro ao Executar comando SQL!"), TFimTransacao::Manter, [&] {
        TSQLQuery& q = Preparar(QStringLiteral("SELECT XPROD, VENDA FROM PRODUTOS WHERE CPROD = :CPROD"));
        q.ParamByName(QStringLiteral("CPROD")).SetAsString(CodigoProduto(codigo));
        q.Open();
        if (!q.Eof()) {
            p.Nome = q.Fields(0).AsString().trimmed();
            p.Venda = q.Fields(1).AsCurrency();
        }
    });
    return p;
}

// COUNT returns a row even when nothing matches, so no Eof test is needed.
bool ExisteProdutoPizza(const QString& codigo) {
    int n = 0;
    EmOperacao(*dm().Transacao, QStringLiteral("Erro ao Executar comando SQL!"), TFimTransacao::Manter, [&] {
        TSQLQuery& q = Preparar(QStringLiteral("SELECT COUNT(ID) FROM PRODUTOS WHERE CPROD = :CPROD"));
        q.ParamByName(QStringLiteral("CPROD")).SetAsString(CodigoProduto(codigo));
        q.Open();
        n = q.Fields(0).AsInteger();
    });
    return n > 0;
}

// The date comes from momento, not the clock, so the same arguments give the same ticket.
QStringList LinhasTicketPizza(const QStringList& memo, int nCaixa, TDateTime momento) {
    QStringList r{QStringLiteral("<e></ce><n>"),
                  QStringLiteral("PIZZA"),
                  QStringLiteral("</n></e></ae>"),
                  QStringLiteral("Data: ") + DataCurta(momento) + QStringLiteral(" - Hora: ") +
                      HoraLonga(momento),
                  QStringLiteral("Caixa nº ") + QString::number(nCaixa),
                  QStringLiteral("</linha_dupla>")};
    r << memo;
    r << QStringLiteral("</linha_dupla>");
    return r;
}
