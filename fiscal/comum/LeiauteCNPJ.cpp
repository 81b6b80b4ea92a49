#include "fiscal/comum/LeiauteCNPJ.h"

#include "fiscal/comum/RespTecnico.h"

#include "dfe/util/DFeUtil.h"
#include "platform/util/Digitos.h"
#include "platform/util/DocumentosBR.h"

#include <QStringList>

namespace fiscal {

namespace {

struct Recusado {
    int modelo;
    const char* documento; // with its article
    bool partes;           // no party's CNPJ may have letters either
};
// The models whose carried layout takes no letters in the issuer's CNPJ. The MDF-e takes them in its
// parties' CNPJs, only its Id refuses them.
constexpr Recusado kRecusados[] = {{55, "a NF-e", true}, {65, "a NFC-e", true}, {58, "o MDF-e", false}};

bool comLetras(const QString& cnpj) {
    const QString c = util::CNPJouCPFCompacto(cnpj);
    return c.size() == 14 && !util::SaoDigitos(c);
}

const Recusado* recusado(int modelo) {
    for (const Recusado& r : kRecusados)
        if (r.modelo == modelo)
            return &r;
    return nullptr;
}

// "<Document> ainda não pode ser emitid<a/o> <quem> CNPJ <cnpj>: o leiaute ... com letras."
QString recusa(const Recusado& r, const QString& quem, const QString& cnpj) {
    const QString documento = QString::fromUtf8(r.documento);
    return documento.left(1).toUpper() + documento.mid(1) + QStringLiteral(" ainda não pode ser emitid") +
           documento.left(1) + QLatin1Char(' ') + quem + QStringLiteral(" CNPJ ") +
           util::CNPJouCPFCompacto(cnpj) + QStringLiteral(": o leiaute d") + documento +
           QStringLiteral(" que o sistema usa ainda não aceita CNPJ com letras.");
}

// "O CNPJ/CPF <as typed> informado para <quem> não é válido: ..." when the text holds a document that is
// no valid CNPJ (either form) nor CPF; empty for none or a valid one.
QString invalido(const QString& quem, const QString& documento) {
    const QString c = util::CNPJouCPFCompacto(documento);
    if (c.isEmpty() || c == u"0" || CNPJouCPFEhValido(c))
        return {};
    return QStringLiteral("O CNPJ/CPF ") + c + QStringLiteral(" informado para ") + quem +
           QStringLiteral(" não é válido: confira os dígitos.");
}

QString nomeDaParte(TParteNota parte) {
    switch (parte) {
    case TParteNota::Destinatario:
        return QStringLiteral("o destinatário");
    case TParteNota::Retirada:
        return QStringLiteral("o local de retirada");
    case TParteNota::Entrega:
        return QStringLiteral("o local de entrega");
    case TParteNota::Intermediador:
        return QStringLiteral("o intermediador");
    case TParteNota::Transportador:
        return QStringLiteral("o transportador");
    case TParteNota::AutorizadoXML:
        return QStringLiteral("um autorizado a obter o XML");
    case TParteNota::NotaProdutor:
        return QStringLiteral("a nota do produtor");
    case TParteNota::RespTecnico:
        return QStringLiteral("o responsável técnico");
    }
    return {};
}

} // namespace

QString EmissaoRecusadaPeloLeiaute(int modelo, const QString& cnpjEmitente) {
    if (QString r = invalido(QStringLiteral("o emitente"), cnpjEmitente); !r.isEmpty())
        return r;
    const Recusado* r = recusado(modelo);
    if (!r || !comLetras(cnpjEmitente))
        return {};
    return recusa(*r, QStringLiteral("para o"), cnpjEmitente);
}

QString DocumentoDaParteInvalido(TParteNota parte, const QString& documento) {
    return invalido(nomeDaParte(parte), documento);
}

QString ParteRecusadaPeloLeiaute(int modelo, TParteNota parte, const QString& cnpj) {
    if (QString r = DocumentoDaParteInvalido(parte, cnpj); !r.isEmpty())
        return r;
    const Recusado* r = recusado(modelo);
    if (!r || !r->partes || !comLetras(cnpj))
        return {};
    return recusa(*r, QStringLiteral("com ") + nomeDaParte(parte) + QStringLiteral(" de"), cnpj);
}

QString NotaRecusadaPeloLeiaute(int modelo, const QString& cnpjEmitente, const TPartesNota& partes) {
    if (QString r = EmissaoRecusadaPeloLeiaute(modelo, cnpjEmitente); !r.isEmpty())
        return r;
    QList<std::pair<TParteNota, QString>> todas = {{TParteNota::Destinatario, partes.destinatario},
                                                   {TParteNota::Retirada, partes.retirada},
                                                   {TParteNota::Entrega, partes.entrega},
                                                   {TParteNota::Intermediador, partes.intermediador},
                                                   {TParteNota::Transportador, partes.transportador}};
    for (const QString& a : partes.autorizadosXML)
        todas.append({TParteNota::AutorizadoXML, a});
    for (const QString& p : partes.notasProdutor)
        todas.append({TParteNota::NotaProdutor, p});
    todas.append({TParteNota::RespTecnico, partes.respTecnico ? *partes.respTecnico : CNPJRespTecnico()});
    for (const auto& [parte, cnpj] : todas)
        if (QString r = ParteRecusadaPeloLeiaute(modelo, parte, cnpj); !r.isEmpty())
            return r;
    return {};
}

QString AvisoLeiautesDoEmitente(const QString& cnpjEmitente) {
    if (QString r = invalido(QStringLiteral("o emitente"), cnpjEmitente); !r.isEmpty())
        return QStringLiteral("Atenção: ") + r;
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
