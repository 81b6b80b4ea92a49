#include "dfe_reports/cte/CTeInfoPDF.h"

#include "platform/core/DateTime.h"
#include "platform/report/Formatacao.h"

namespace cte {

QString NumeroCTeAgrupado(int nCT) {
    return relatorio::FormatarMascara(static_cast<long double>(nCT), QStringLiteral("000,000,000"));
}

void PreencherInfoPDF(relatorio::InfoDocumento& documento, const TCTe& cte, const QString& prefixoTitulo) {
    const QString numero = NumeroCTeAgrupado(cte.ide.nCT);
    documento.titulo = prefixoTitulo + numero;
    // The recipient's document goes as stored, unformatted.
    documento.palavrasChave = QStringLiteral("Número:") + numero + QStringLiteral("; Data de emissão: ") +
                              DateToQDate(cte.ide.dhEmi).toString(QStringLiteral("dd/MM/yyyy")) +
                              QStringLiteral("; Destinatário: ") + cte.dest.xNome +
                              QStringLiteral("; CNPJ: ") + cte.dest.CNPJCPF;
}

} // namespace cte
