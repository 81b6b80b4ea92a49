/*
 * Finds why a document cannot be issued with the CNPJs and CPFs it names, as a sentence for the
 * user, or gives an empty text when nothing stands against it. Two checks run in order: `invalido`
 * tests the digits and the kind of document, whatever the model, and kRecusados then tells which
 * models take no letters in a CNPJ. NotaRecusadaPeloLeiaute gathers a note's parties into one
 * list, DocumentoRecusadoPeloLeiaute walks the issuer and that list, and the first reason found is
 * returned.
 */
#include "fiscal/comum/LeiauteCNPJ.h"

#include "fiscal/comum/RespTecnico.h"

#include "dfe/util/DFeUtil.h"
#include "platform/util/Digitos.h"
#include "platform/util/DocumentosBR.h"

#include <QStringList>

namespace fiscal {

namespace {

// The `documento` text must be a one-letter article, a space and the name: `recusa` takes the
// gender from the first letter, and AvisoLeiautesDoEmitente drops the first two characters.
struct Recusado {
    int modelo;
    const char* documento; // with its article
    bool partes;           // no party's CNPJ may have letters either
};
// The models whose carried layout takes no letters in the issuer's CNPJ. The MDF-e takes them in its
// parties' CNPJs, only its Id refuses them.
constexpr Recusado kRecusados[] = {{55, "a NF-e", true}, {65, "a NFC-e", true}, {58, "o MDF-e", false}};

// Length is tested as well as letters, so an 11-digit CPF or a half-typed number is not taken for
// a CNPJ with letters. "AB123456000199" has 14 characters, not all digits, and gives true.
bool comLetras(const QString& cnpj) {
    const QString c = util::CNPJouCPFCompacto(cnpj);
    return c.size() == 14 && !util::SaoDigitos(c);
}

// Null means the model has no restriction here, as for 57 and 67. The pointer is into the constant
// table, so it stays valid.
const Recusado* recusado(int modelo) {
    for (const Recusado& r : kRecusados)
        if (r.modelo == modelo)
            return &r;
    return nullptr;
}

// "<Document> ainda não pode ser emitid<a/o> <quem> CNPJ <cnpj>: o leiaute ... com letras."
QString recusa(const Recusado& r, const QString& quem, const QString& cnpj) {
    // The article serves three times: "o MDF-e" gives "O MDF-e" at the start, "emitido" from its
    // first letter, and "do MDF-e" after "o leiaute d".
    const QString documento = QString::fromUtf8(r.documento);
    return documento.left(1).toUpper() + documento.mid(1) + QStringLiteral(" ainda não pode ser emitid") +
           documento.left(1) + QLatin1Char(' ') + quem + QStringLiteral(" CNPJ ") +
           util::CNPJouCPFCompacto(cnpj) + QStringLiteral(": o leiaute d") + documento +
           QStringLiteral(" que o sistema usa ainda não aceita CNPJ com letras.");
}

// The parties whose element in the layout is only a CNPJ or only a CPF (the insurer's infSeg, the
// intermediary, the technician; a driver): the other kind is refused by name before the schema would.
enum class TFormaDocumento { Qualquer, SoCNPJ, SoCPF };
// A party not listed here falls to the default and may carry either kind of document.
TFormaDocumento formaDaParte(TParteDocumento parte) {
    switch (parte) {
    case TParteDocumento::Intermediador:
    case TParteDocumento::RespTecnico:
    case TParteDocumento::Seguradora:
        return TFormaDocumento::SoCNPJ;
    case TParteDocumento::Condutor:
        return TFormaDocumento::SoCPF;
    default:
        return TFormaDocumento::Qualquer;
    }
}

// "O CNPJ/CPF <as typed> informado para <quem> não é válido: ..." when the text holds a document that is
// no valid CNPJ (either form) nor CPF, or one of the kind the element does not take; empty for none or a
// valid one.
QString invalido(const QString& quem, const QString& documento,
                 TFormaDocumento forma = TFormaDocumento::Qualquer) {
    const QString c = util::CNPJouCPFCompacto(documento);
    // A lone "0" counts as nothing filled in, like an empty text.
    if (c.isEmpty() || c == u"0")
        return {};
    // Validity comes before kind, so a mistyped number is told as a wrong number and not as the
    // wrong kind of document.
    if (!CNPJouCPFEhValido(c))
        return QStringLiteral("O CNPJ/CPF ") + c + QStringLiteral(" informado para ") + quem +
               QStringLiteral(" não é válido: confira os dígitos.");
    const bool cpf = util::DocumentoDeCPF(c);
    if (forma == TFormaDocumento::SoCNPJ && cpf)
        return QStringLiteral("O CPF ") + c + QStringLiteral(" informado para ") + quem +
               QStringLiteral(" não serve: o leiaute só aceita CNPJ nesse campo.");
    if (forma == TFormaDocumento::SoCPF && !cpf)
        return QStringLiteral("O CNPJ ") + c + QStringLiteral(" informado para ") + quem +
               QStringLiteral(" não serve: o leiaute só aceita CPF nesse campo.");
    return {};
}

// Each name carries its article because it is set in the middle of a sentence. Without a default,
// the compiler can warn when a new party has no name; such a party would fall through to the empty
// text at the end.
QString nomeDaParte(TParteDocumento parte) {
    switch (parte) {
    case TParteDocumento::Destinatario:
        return QStringLiteral("o destinatário");
    case TParteDocumento::Retirada:
        return QStringLiteral("o local de retirada");
    case TParteDocumento::Entrega:
        return QStringLiteral("o local de entrega");
    case TParteDocumento::Intermediador:
        return QStringLiteral("o intermediador");
    case TParteDocumento::Transportador:
        return QStringLiteral("o transportador");
    case TParteDocumento::AutorizadoXML:
        return QStringLiteral("um autorizado a obter o XML");
    case TParteDocumento::NotaProdutor:
        return QStringLiteral("a nota do produtor");
    case TParteDocumento::RespTecnico:
        return QStringLiteral("o responsável técnico");
    case TParteDocumento::Remetente:
        return QStringLiteral("o remetente");
    case TParteDocumento::Expedidor:
        return QStringLiteral("o expedidor");
    case TParteDocumento::Recebedor:
        return QStringLiteral("o recebedor");
    case TParteDocumento::Tomador:
        return QStringLiteral("o tomador do serviço");
    case TParteDocumento::EmitenteAnterior:
        return QStringLiteral("o emitente de um documento anterior");
    case TParteDocumento::ResponsavelSeguro:
        return QStringLiteral("o responsável pelo seguro");
    case TParteDocumento::Seguradora:
        return QStringLiteral("a seguradora");
    case TParteDocumento::Condutor:
        return QStringLiteral("um condutor");
    case TParteDocumento::Contratante:
        return QStringLiteral("um contratante");
    case TParteDocumento::Proprietario:
        return QStringLiteral("o proprietário do veículo");
    }
    return {};
}

} // namespace

// The digits are checked for every model, so an invalid CNPJ stops a model 57 too; letters matter
// only for the models in the table. An empty CNPJ passes both checks.
QString EmissaoRecusadaPeloLeiaute(int modelo, const QString& cnpjEmitente) {
    if (QString r = invalido(QStringLiteral("o emitente"), cnpjEmitente); !r.isEmpty())
        return r;
    const Recusado* r = recusado(modelo);
    if (!r || !comLetras(cnpjEmitente))
        return {};
    return recusa(*r, QStringLiteral("para o"), cnpjEmitente);
}

QString DocumentoDaParteInvalido(TParteDocumento parte, const QString& documento) {
    return invalido(nomeDaParte(parte), documento, formaDaParte(parte));
}

QString ClienteDaParteAusente(TParteDocumento parte, int idCliente) {
    // The id is filled in first: a number brings no marker that the second arg could mistake for
    // its own.
    return QStringLiteral("Cliente %1 não encontrado para %2.").arg(idCliente).arg(nomeDaParte(parte));
}

// Digits and kind are checked first, for every model. The letters test then needs a listed model
// with `partes` set: 55 and 65 refuse a party's CNPJ with letters, while 58 lets it pass.
QString ParteRecusadaPeloLeiaute(int modelo, TParteDocumento parte, const QString& cnpj) {
    if (QString r = DocumentoDaParteInvalido(parte, cnpj); !r.isEmpty())
        return r;
    const Recusado* r = recusado(modelo);
    if (!r || !r->partes || !comLetras(cnpj))
        return {};
    // The pieces join as, for instance, "emitida com o transportador de CNPJ ...".
    return recusa(*r, QStringLiteral("com ") + nomeDaParte(parte) + QStringLiteral(" de"), cnpj);
}

QString DocumentoRecusadoPeloLeiaute(int modelo, const QString& cnpjEmitente,
                                     const TPartesDocumento& partes) {
    if (QString r = EmissaoRecusadaPeloLeiaute(modelo, cnpjEmitente); !r.isEmpty())
        return r;
    // The parties are tried in the order given and the first refusal ends the walk, so a user with
    // two wrong documents is told of the second after correcting the first.
    for (const auto& [parte, cnpj] : partes)
        if (QString r = ParteRecusadaPeloLeiaute(modelo, parte, cnpj); !r.isEmpty())
            return r;
    return {};
}

QString NotaRecusadaPeloLeiaute(int modelo, const QString& cnpjEmitente, const TPartesNota& partes) {
    // Parties the note does not have may go in blank: an empty document passes each check.
    TPartesDocumento todas = {{TParteDocumento::Destinatario, partes.destinatario},
                              {TParteDocumento::Retirada, partes.retirada},
                              {TParteDocumento::Entrega, partes.entrega},
                              {TParteDocumento::Intermediador, partes.intermediador},
                              {TParteDocumento::Transportador, partes.transportador}};
    for (const QString& a : partes.autorizadosXML)
        todas.append({TParteDocumento::AutorizadoXML, a});
    for (const QString& p : partes.notasProdutor)
        todas.append({TParteDocumento::NotaProdutor, p});
    // The configured technician's CNPJ stands in only when the note gives none of its own; one
    // that is given but blank is used as it is.
    todas.append(
        {TParteDocumento::RespTecnico, partes.respTecnico ? *partes.respTecnico : CNPJRespTecnico()});
    return DocumentoRecusadoPeloLeiaute(modelo, cnpjEmitente, todas);
}

// An invalid CNPJ is told first, since the layouts matter only for a valid one. A CNPJ of digits
// alone gives no warning.
QString AvisoLeiautesDoEmitente(const QString& cnpjEmitente) {
    if (QString r = invalido(QStringLiteral("o emitente"), cnpjEmitente); !r.isEmpty())
        return QStringLiteral("Atenção: ") + r;
    if (!comLetras(cnpjEmitente))
        return {};
    QStringList documentos;
    // Without their articles the table's names make a plain list: "NF-e, NFC-e e MDF-e".
    for (const Recusado& r : kRecusados)
        documentos << QString::fromUtf8(r.documento).mid(2);
    // The last name is taken out to follow " e "; this needs at least one entry in kRecusados.
    const QString ultimo = documentos.takeLast();
    // The closing words name CT-e and CT-e OS as fixed text, not from the table: adding model 57
    // or 67 to kRecusados means changing this sentence as well.
    return QStringLiteral("Atenção: ") + documentos.join(QStringLiteral(", ")) + QStringLiteral(" e ") +
           ultimo + QStringLiteral(" ainda não podem ser emitidos para o CNPJ ") +
           util::CNPJouCPFCompacto(cnpjEmitente) +
           QStringLiteral(": os leiautes desses documentos que o sistema usa ainda não aceitam CNPJ com "
                          "letras. CT-e e CT-e OS podem ser emitidos.");
}

} // namespace fiscal
