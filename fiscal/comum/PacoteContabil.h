#pragma once
// What every document family shares to send its documents out: the month's documents as its table
// holds them, a document written as PDF and XML and mailed, a month of them exported to a folder, and
// the monthly accountant package (the month's XML files with a CSV summary, zipped, mailed and
// recorded). The family fills the hooks: where its rows are, how it prints a document, and a summary
// reader for each kind of document (NF-e and NFC-e today; CT-e, CT-e OS and MDF-e next).
#include "app/mail/KdMail.h"
#include "dfe/mensagens/McDFeDocumentoLote.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TSQLQuery;

namespace fiscal {

class TMotorFiscal;

// The documents of one kind in one month.
struct TDocumentosMes {
    // " FROM <table> WHERE <the family's filter> AND <emission date> BETWEEN :INICIO AND :FIM"; its rows
    // give ID, CHAVE, CSTAT, XML, NNF and DATA_EMISSAO.
    QString de;
    // Sets the parameters of `de` beyond the dates.
    std::function<void(TSQLQuery& q)> filtrar;
};

// A document written out: its key, the status its XML holds, and the files.
struct TDocumentoGravado {
    QString chave;
    int cstat = 0;
    QString pdf, xml;
};

// What the CSV summary shows of a stored document.
struct TResumoDocumento {
    int numero = 0;
    TDateTime emissao = 0;
    QString operacao, destinatario, CNPJCPF, municipio, UF;
    Currency valor;
};

// Reads the summary of the stored XML of one kind of document; one reader reads every document of the
// month in turn.
class TLeitorResumo {
  public:
    virtual ~TLeitorResumo() = default;
    // False when the text holds no readable document (its line says so). A reader that raises stops the
    // summary: its error reaches the caller as it was raised.
    virtual bool Ler(const QByteArray& xml, TResumoDocumento& resumo) = 0;
};

struct TPacoteContabil {
    TDocumentosMes documentos;
    // "NFE": in the summary's name and the progress; "NFEs": in the messages.
    QString sigla, rotulo;
    // The working folder, the CSV summary inside it and the zip that is mailed.
    QString pastaTemporaria, arquivoRelatorio, arquivoZip;
    TTipoEmail tipoEmail = TTipoEmail::tpXML_NFe;
    std::function<std::unique_ptr<TLeitorResumo>()> criarLeitor;
    // Records the month, with whether it held documents.
    std::function<void(bool possui)> registrar;
    // A package sent without the user (its "nothing to send" and "sent" notices stay silent).
    bool automatico = false;

    // Where a family's package differs from the notes' (the defaults are the notes').
    // The warning of a document that still needs correction; the notice of a package sent (empty:
    // "XMLs " + rotulo + " enviados com sucesso!").
    QString avisoCorrecao = QStringLiteral("Existem notas que necessitam de correção!");
    QString avisoEnviado;
    // Cancelled documents go into the zip as <key>_cancelada.xml; the shop gets a copy of the mail.
    bool incluirCanceladas = true;
    bool copiaEmissor = true;
    // The summary's first line, and what follows the total on its last line.
    QString cabecalhoResumo = QStringLiteral(
        "Numero;Data;OPeracao;Destinatario/Tomador;CNPJ / CPF;Municipio;UF;Total da NF;Status");
    QString aposTotal;
    // The summary's line of a row without XML, given the month's first day (empty: the row's number and
    // date as "XML AUSENTE", or "INUTILIZADA" for a voided number).
    std::function<QString(TDateTime inicioMes)> linhaSemXml;
};

// Writes the month's XML files and the CSV summary, zips and mails them to the accountant, then records
// the month. Returns 0, or the ID of the first document that still needs correction. A package that
// cannot be zipped stops there: the files stay, nothing is mailed or recorded.
int EnviarPacoteContabil(TMotorFiscal& motor, const TPacoteContabil& pacote, TDateTime data);
// The CSV summary of the month's documents, in the package's working folder.
void GerarResumoMes(TMotorFiscal& motor, const TPacoteContabil& pacote, TDateTime data);
// The zip writer's progress (a percentage) as the package's progress text.
void ProgressoCompactacao(int percentual);

// Adds the recipients of a mail of fiscal documents, in the order given, by one rule for every such
// mail: each address trimmed, an empty one left out (the mail server refuses it) and one the mail already
// names, in any case, left out (domains ignore case and the address boxes upper-case what is typed, so
// the same mailbox would get the mail twice).
void AdicionarDestinatarios(TKdMail& mail, const QStringList& enderecos);

// Mailing one authorised document, as PDF and XML, to the shop and to the document's recipient.
struct TEmailDocumento {
    // The label of the PDF attachment ("NFE").
    QString anexoPdf;
    TTipoEmail tipoEmail = TTipoEmail::tpNF;
    // Writes the document's PDF and XML into the folder (ending with "/"); false when its row holds no
    // XML ("XML ausente!"). A stored XML that cannot be read raises, naming what failed.
    std::function<bool(const QString& pasta, TDocumentoGravado& documento)> gravar;
    // The status of the document's row: one cancelled after its authorisation keeps the authorised XML.
    std::function<int()> situacao;
    // The family's status codes: the document is mailed only when its protocol and its row are both
    // authorised (100, or 150 when authorised late).
    const TDFeCodigosStatus* codigos = nullptr;
    // The recipient's stored address (empty asks the user).
    std::function<QString()> email;

    // Where a family's mail differs from the notes' (the defaults are the notes').
    // The working folder under the program's folder (kept: a later mail reuses its files).
    QString pasta = QStringLiteral("temp_NF");
    QString exportando = QStringLiteral("Exportando NF selecionada...");
    QString naoAutorizado = QStringLiteral("Só é permitido o envio de notas autorizadas!");
    QString dadosDestino = QStringLiteral("Pegando dados do Destinatário...");
    // Lets the user confirm or change the stored address; false when the user cancels (empty: asks only
    // when no address is stored).
    std::function<bool(QString& email)> confirmarEmail;
};
void EnviarEmailDocumento(const TEmailDocumento& documento);

// Mailing a correction letter, as its event PDF and XML, to the shop and to the document's recipient.
struct TEmailCarta {
    // Writes the letter's files into their folder (kept: a later mail of the letter writes them again).
    std::function<void()> exportar;
    // The files exportar writes, and the recipient's stored address.
    QString pdf, xml, email;
};
// Warns "Arquivo <path> não encontrado!" for the first file missing after the export; nothing is shown
// after the mail.
void EnviarEmailCartaCorrecao(const TEmailCarta& carta);

// Writes every document of the month (of one recipient when idCliente > 0) through gravar(id, key),
// with progress; a document whose row holds no XML (gravar false) is warned "XML ausente!" and skipped,
// one whose XML cannot be read raises as gravar does.
void ExportarMes(TMotorFiscal& motor, const TDocumentosMes& documentos, int idCliente, TDateTime data,
                 const std::function<bool(int id, QString& chave)>& gravar);

} // namespace fiscal
