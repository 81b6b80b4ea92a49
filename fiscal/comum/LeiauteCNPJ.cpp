#include "fiscal/comum/LeiauteCNPJ.h"

#include "platform/util/Digitos.h"
#include "platform/util/DocumentosBR.h"

#include <QStringList>

namespace fiscal {

namespace {

struct Recusado {
    int modelo;
    const char* documento; // with its article
};
// The models whose carried layout takes no letters in the issuer's CNPJ.
constexpr Recusado kRecusados[] = {{55, "a NF-e"}, {65, "a NFC-e"}, {58, "o MDF-e"}};

bool comLetras(const QString& cnpj) {
    const QString c = util::CNPJouCPFCompacto(cnpj);
    return c.size() == 14 && !util::SaoDigitos(c);
}

} // namespace

QString EmissaoRecusadaPeloLeiaute(int modelo, const QString& cnpjEmitente) {
    if (!comLetras(cnpjEmitente))
        return {};
    for (const Recusado& r : kRecusados)
        if (r.modelo == modelo) {
            const QString documento = QString::fromUtf8(r.documento);
            return documento.left(1).toUpper() + documento.mid(1) +
                   QStringLiteral(" ainda não pode ser emitid") + documento.left(1) +
                   QStringLiteral(" para o CNPJ ") + util::CNPJouCPFCompacto(cnpjEmitente) +
                   QStringLiteral(": o leiaute d") + documento +
                   QStringLiteral(" que o sistema usa ainda não aceita CNPJ com letras.");
        }
    return {};
}

QString AvisoLeiautesDoEmitente(const QString& cnpjEmitente) {
    if (!comLetras(cnpjEmitente))
        return {};
    QStringList documentos;
    for (const Recusado& r : kRecusados)
        documentos << QString::fromUtf8(r.documento).mid(2);
    const QString ultimo = documentos.takeLast();
    return QStringLiteral("Atenção: ") + documentos.join(QStringLiteral(", ")) + QStringLiteral(" e ") +
           ultimo + QStringLiteral(" ainda não podem ser emitidos para o CNPJ ") +
           util::CNPJouCPFCompacto(cnpjEmitente) +
           QStringLiteral(": os leiautes desses documentos que o sistema usa ainda não aceitam CNPJ com "
                          "letras. CT-e e CT-e OS podem ser emitidos.");
}

} // namespace fiscal
