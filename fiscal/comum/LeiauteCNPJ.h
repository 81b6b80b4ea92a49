#pragma once
// Which documents the carried layouts let an issuer whose CNPJ has letters issue. The CT-e and CT-e OS
// 4.00 layouts take such a CNPJ; the NF-e/NFC-e 4.00 layouts carried (a CNPJ of 14 digits) and the MDF-e
// 3.00 document layout (an Id of 44 digits) do not yet, and the NF-e/NFC-e take none in any party's CNPJ
// either. Such a document is refused before it is numbered, stored or signed, with what the operator can
// act on instead of a schema's own text.
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace fiscal {

// Empty when a document of the model (55, 65, 57, 67, 58) can be issued by the CNPJ; otherwise the
// message naming a CNPJ that is no valid one, or the document that cannot yet be issued for it.
QString EmissaoRecusadaPeloLeiaute(int modelo, const QString& cnpjEmitente);
// A party of a document, besides its issuer, whose CNPJ or CPF the document carries: the NF-e/NFC-e's,
// the CT-e's and CT-e OS's, the MDF-e's.
enum class TParteDocumento {
    Destinatario,
    Retirada,
    Entrega,
    Intermediador,
    Transportador,
    AutorizadoXML,
    NotaProdutor,
    RespTecnico,
    Remetente,
    Expedidor,
    Recebedor,
    Tomador,
    EmitenteAnterior,
    ResponsavelSeguro,
    Seguradora,
    Condutor,
    Contratante,
    Proprietario
};
// The parties of one document in the order they are checked, each as the document carries its CNPJ or
// CPF (empty: none). Each family gathers its own list; the check below is one for all.
using TPartesDocumento = QList<std::pair<TParteDocumento, QString>>;
// Every party of one note, each as the note carries its CNPJ or CPF (empty: none). The responsible
// technician is the installation's, which every note carries, unless the note at hand names its own.
struct TPartesNota {
    QString destinatario;
    QString retirada, entrega;
    QString intermediador;
    QString transportador;
    QStringList autorizadosXML;
    QStringList notasProdutor;
    std::optional<QString> respTecnico;
};
// Empty when the party's document is none, a valid CNPJ (either form) or a valid CPF of the kind its
// element takes (the insurer, the intermediary and the technician a CNPJ only, a driver a CPF only);
// otherwise the message naming the party and the document as typed, its letters kept. Every window that takes
// a party asks it before storing; the check below asks it first.
QString DocumentoDaParteInvalido(TParteDocumento parte, const QString& documento);
// "Cliente 999 não encontrado para o tomador do serviço.": a party's id with no client row, named.
QString ClienteDaParteAusente(TParteDocumento parte, int idCliente);
// Empty when the party of a document of the model may have the CNPJ; otherwise the message naming the
// party and its CNPJ: one that is no valid CNPJ or CPF, or one with letters the layout takes none of.
QString ParteRecusadaPeloLeiaute(int modelo, TParteDocumento parte, const QString& cnpj);
// The one check of every way of numbering or signing a document of any family: why a document of the
// model cannot be issued by the issuer to its parties (the issuer first, then each party in the list's
// order); empty when it can. Asked before the number is taken, before anything is stored and before the
// signature.
QString DocumentoRecusadoPeloLeiaute(int modelo, const QString& cnpjEmitente, const TPartesDocumento& partes);
// The same for a note, its parties in the order of TPartesNota, the technician the installation's unless
// the note names its own.
QString NotaRecusadaPeloLeiaute(int modelo, const QString& cnpjEmitente, const TPartesNota& partes);
// What the issuer's settings say when the CNPJ stored is no valid CNPJ or CPF (named as typed), or has
// letters: the documents that cannot yet be issued for it; empty for a valid all-digit CNPJ or a CPF.
QString AvisoLeiautesDoEmitente(const QString& cnpjEmitente);

} // namespace fiscal
