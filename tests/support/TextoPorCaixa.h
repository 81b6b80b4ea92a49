#pragma once
// The texts a prepared report prints, box by box: the lines a control prints share the left edge of its box,
// so joining the lines at each left edge, top to bottom and page after page, gives back each value as one
// text, however many lines it took. What a print shows whole is then a substring of one of them.
#include "platform/report/PaginaPreparada.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <map>
#include <tuple>
#include <vector>

namespace testsupport {

inline QStringList TextosPorCaixa(const std::vector<relatorio::PaginaPreparada>& paginas) {
    std::map<long long, std::vector<std::tuple<int, double, QString>>> porBorda;
    for (size_t p = 0; p < paginas.size(); ++p)
        for (const relatorio::Elemento& e : paginas[p].elementos)
            if (e.tipo == relatorio::Elemento::Tipo::Texto && e.angulo == 0)
                porBorda[qRound64(e.ret.left() * 10)].emplace_back(int(p), e.ret.top(), e.texto);
    QStringList textos;
    for (auto& [borda, linhas] : porBorda) {
        std::stable_sort(linhas.begin(), linhas.end(), [](const auto& a, const auto& b) {
            return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
        });
        QStringList partes;
        for (const auto& l : linhas)
            partes << std::get<2>(l);
        textos << partes.join(u' ').replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    }
    return textos;
}

// Whether the print shows the text whole in one box.
inline bool ImprimeInteiro(const std::vector<relatorio::PaginaPreparada>& paginas, const QString& texto) {
    for (const QString& t : TextosPorCaixa(paginas))
        if (t.contains(texto))
            return true;
    return false;
}

} // namespace testsupport
