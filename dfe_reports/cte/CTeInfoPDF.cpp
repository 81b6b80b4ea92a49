/*
 * Builds a PDF's title and key words from one CT-e. The formatted number is computed once and used
 * in both texts, so they agree; other fields of documento, such as author and creator, stay as the
 * caller set them.
 */
#include "dfe_reports/cte/CTeInfoPDF.h"

#include "dfe_reports/transporte/TransporteRL.h"
#include "platform/core/DateTime.h"

namespace cte {

void PreencherInfoPDF(relatorio::InfoDocumento& documento, const TCTe& cte, const QString& prefixoTitulo) {
    const QString numero = transporte::NumeroFormatado(cte.ide.nCT);
    documento.titulo = prefixoTitulo + numero;
    // The recipient's document goes as stored, unformatted.
    documento.palavrasChave = QStringLiteral("Número:") + numero + QStringLiteral("; Data de emissão: ") +
                              DateToQDate(cte.ide.dhEmi).toString(QStringLiteral("dd/MM/yyyy")) +
                              QStringLiteral("; Destinatário: ") + cte.dest.xNome +
                              QStringLiteral("; CNPJ: ") + cte.dest.CNPJCPF;
}

} // namespace cte
