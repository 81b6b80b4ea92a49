/*
 * Turns one month's stored documents into files and mail for the issuer's accountant, and mails
 * single documents and correction letters. The package writes the XMLs to a working folder, adds
 * the CSV summary, zips it all, deletes the folder and mails the zip; the month is recorded as
 * sent only after the mail went out. What differs between document families comes in through the
 * callbacks and texts of the structures passed in. Database reads run as engine operations that
 * end before the zipping and mailing start.
 */
#include "fiscal/comum/PacoteContabil.h"

#include "app/base/KdBase.h"
#include "app/base/KdCSV.h"
#include "app/config/libConfig.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Excecao.h"
#include "platform/core/Relogio.h"
#include "platform/zip/KdZip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>
#include <vector>

namespace fiscal {

namespace {

void progresso(int maximo, int posicao, const QString& texto) {
    // With no Base or no listener the step is dropped, so the jobs run the same without a window.
    if (Base && Base->OnProgressoTexto)
        Base->OnProgressoTexto(maximo, posicao, texto);
}

void aviso(const QString& texto) {
    Dialogos::atual().MostrarAviso(texto);
}

// The fixed pauses of these jobs go through the one clock, so tests and benchmarks do not wait.
void pausa() {
    Relogio::atual().esperar(3000);
}

// A working folder of the program's own, made when missing. A link or a file standing in its place is the
// user's: it is neither followed (the folder is emptied at the end) nor removed, and the package stops.
bool prepararPasta(const QString& pasta) {
    // The link test comes first and apart: exists() and isDir() follow a link, so a link to a
    // folder would pass the second test and a broken one would look like nothing there.
    const QFileInfo fi(pasta);
    if (fi.isSymLink() || (fi.exists() && !fi.isDir()))
        return false;
    return QDir().mkpath(pasta);
}

// A scratch file of the working folder: written plainly (no sync to disk per file, thousands go into
// one package); a short write is reported.
bool gravarArquivo(const QString& nome, const QByteArray& dados) {
    QFile f(nome);
    // The flush brings a full disk to light here, while it can still be returned; the close in the
    // destructor reports nothing.
    return f.open(QIODevice::WriteOnly) && f.write(dados) == dados.size() && f.flush();
}

// The month of the date, and the family's own filter.
void filtrarMes(TSQLQuery& q, const TDocumentosMes& documentos, TDateTime data) {
    // The SQL in documentos.de must name :INICIO and :FIM. A kept statement still holds the values
    // of its last use, so the month has to be set again before each Open.
    if (documentos.filtrar)
        documentos.filtrar(q);
    p(q, QStringLiteral("INICIO")).SetAsDate(TKdBase::InicioDoMes(data));
    p(q, QStringLiteral("FIM")).SetAsDate(TKdBase::FimDoMes(data));
}

QString dinheiro(Currency v) {
    return TKdBase::FormatarValor(2, false, v);
}

QString dataCurta(TDateTime d) {
    return DateToQDate(d).toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

// Returns the ID of the document that stops the package, by its CSTAT or its key, for the caller
// to point at. Zero covers the rest: sent, nothing to send, or a folder, file, zip or mail that
// failed, each failure with its own warning.
int EnviarPacoteContabil(TMotorFiscal& motor, const TPacoteContabil& pacote, TDateTime data) {
    // Seven texts are reported on the full path, from 1 for the folders to 7 for the mail sent; a
    // step added or removed must change the 7 too.
    int passo = 1;
    auto relatar = [&](const QString& texto) { progresso(7, passo++, texto); };
    relatar(QStringLiteral("Definindo Locais..."));
    // The zip must lie outside the working folder, which is deleted before the mail attaches it.
    const QString temp = pacote.pastaTemporaria;
    const QString zip = pacote.arquivoZip;
    if (!prepararPasta(temp) || !QDir().mkpath(QFileInfo(zip).path())) {
        aviso(QStringLiteral("Não foi possível criar a pasta ") + temp);
        return 0;
    }
    // Whatever happens from here on, the working folder goes at the end: files left in it would go into
    // the next package, of another month perhaps. The zip stays.
    struct TApagarAoFim {
        QString pasta;
        ~TApagarAoFim() { TKdBase::ApagarPasta(pasta); }
    } apagarAoFim{temp};
    pausa();
    relatar(QStringLiteral("Exportando XMLs dos ") + pacote.rotulo + QStringLiteral("..."));

    // The first pass reads no XML, so a bad document at the end of the month is found cheaply,
    // before the first file is written.
    struct TDocumentoMes {
        int id;
        int cstat;
    };
    std::vector<TDocumentoMes> documentos;
    executar(motor, QStringLiteral("Erro ao listar os XMLs do mês!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("SELECT ID, CSTAT") + pacote.documentos.de +
                              QStringLiteral(" ORDER BY ID"));
        filtrarMes(q, pacote.documentos, data);
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            documentos.push_back({c(q, "ID").AsInteger(), c(q, "CSTAT").AsInteger()});
        q.Close();
    });

    if (documentos.empty()) {
        if (!pacote.automatico)
            aviso(QStringLiteral("Não foram encontrados XMLs para envio!"));
        // An empty month is still reported to the family, with false; the failures return without
        // calling registrar.
        pacote.registrar(false);
        return 0;
    }
    // Every document is checked before anything is written: authorised, cancelled or voided only.
    for (const TDocumentoMes& d : documentos)
        if (d.cstat != 100 && d.cstat != 101 && d.cstat != 102) {
            // The first offender in ID order is returned: with CSTAT 100 in row 5 and 110 in rows
            // 8 and 9, the result is 8.
            aviso(pacote.avisoCorrecao);
            return d.id;
        }

    // The XML files in one pass over the month; file names come only from well-formed keys.
    int bloqueio = 0;
    // Either variable ends the loop below. A bad key sets both, so its ID is returned; a failed
    // write sets only the text, and the function returns 0.
    QString falha;
    executar(motor, QStringLiteral("Erro ao listar os XMLs do mês!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("SELECT ID, CHAVE, CSTAT, XML") + pacote.documentos.de +
                              QStringLiteral(" ORDER BY ID"));
        filtrarMes(q, pacote.documentos, data);
        q.Open();
        for (q.First(); !q.Eof() && !bloqueio && falha.isEmpty(); q.Next()) {
            const QByteArray xml = c(q, "XML").AsBytes();
            const int cstat = c(q, "CSTAT").AsInteger();
            // Rows skipped here get no file, but the summary still has a line for them.
            if (xml.isEmpty() || (cstat == 101 && !pacote.incluirCanceladas))
                continue;
            const QString chave = c(q, "CHAVE").AsString();
            // Only the 44 digits of a key whose check digit holds may name a file.
            if (chave.size() != 44 || !TKdBase::ValidarChaveAcesso(chave, false)) {
                falha = QStringLiteral("Chave de acesso inválida: ") + chave;
                bloqueio = c(q, "ID").AsInteger();
                break;
            }
            const QString nome = temp + u'/' + chave +
                                 (cstat == 101 ? QStringLiteral("_cancelada") : QString()) +
                                 QStringLiteral(".xml");
            // A name already written is kept, so a second row with the same key and state does not
            // replace the first one's file.
            if (!QFileInfo::exists(nome) && !gravarArquivo(nome, xml))
                falha = QStringLiteral("Não foi possível gravar o arquivo ") + nome;
        }
        q.Close();
    });
    if (!falha.isEmpty()) {
        aviso(falha);
        return bloqueio;
    }

    pausa();
    relatar(QStringLiteral("Gerando Relatório..."));
    // The summary has to be written before the folder is listed below, or a report placed there
    // would miss the zip.
    GerarResumoMes(motor, pacote, data);
    pausa();
    relatar(QStringLiteral("Compactando Arquivos..."));

    bool compactado = false;
    QString erro;
    // Each attempt lists the folder again and starts a new TKdZip, so nothing is carried over from
    // a failed one; only the last error text is kept for the warning.
    for (int tentativa = 1; tentativa <= 3 && !compactado; ++tentativa) {
        QStringList arquivos;
        TKdBase::ListarArquivos(temp, arquivos);
        TKdZip z(zip);
        z.OnProgresso = ProgressoCompactacao;
        for (const QString& a : arquivos)
            z.Adicionar(a, QFileInfo(a).fileName());
        compactado = z.Gravar();
        if (!compactado) {
            // The number of the next attempt, also after the last one (4).
            erro = z.Erro();
            progresso(0, 0, QStringLiteral("Tentativa: ") + QString::number(tentativa + 1));
            pausa();
        }
    }
    // Without its attachment nothing is mailed and the month is not recorded.
    if (!compactado) {
        aviso(QStringLiteral("Não foi possível compactar os XMLs dos ") + pacote.rotulo +
              QStringLiteral("!\r") + erro);
        return 0;
    }

    pausa();
    relatar(QStringLiteral("Apagando Pasta temporária..."));
    TKdBase::ApagarPasta(temp);

    // A null Config gives an empty address and returns just below, which is why the later lines
    // use Config without testing it.
    const QString contabilidade = Config ? Config->EmailContabilidade().trimmed() : QString();
    if (contabilidade.isEmpty()) {
        aviso(QStringLiteral("Arquivo Não Enviado por falta de email da contabilidade..."));
        return 0;
    }
    pausa();
    relatar(QStringLiteral("Enviando email..."));
    TKdMail mail;
    mail.TipoEmail = pacote.tipoEmail;
    mail.RazaoEmissor =
        Config->RazaoEmissor() + QStringLiteral(" - ") + TKdBase::FormatarCNPJ_CPF(Config->CNPJEmissor());
    mail.EmailEmissor = Config->EmailEmissor();
    // When the accountant's address is also the issuer's, the mail gets it once.
    AdicionarDestinatarios(mail, pacote.copiaEmissor ? QStringList{contabilidade, Config->EmailEmissor()}
                                                     : QStringList{contabilidade});
    mail.SetAddAnexos(zip + QStringLiteral("|XMLs"));
    bool enviado = false;
    // A mail error becomes a warning and counts as not sent, so the month stays unrecorded and the
    // zip stays on disk.
    try {
        enviado = mail.Enviar();
    } catch (const std::exception& e) {
        aviso(MensagemDe(e));
    }
    if (!enviado)
        return 0;
    relatar(QStringLiteral("Email enviado com sucesso!!!"));
    // An automatic run keeps quiet about success and about an empty month; the failure warnings
    // above are shown in both modes.
    if (!pacote.automatico)
        aviso(pacote.avisoEnviado.isEmpty()
                  ? QStringLiteral("XMLs ") + pacote.rotulo + QStringLiteral(" enviados com sucesso!")
                  : pacote.avisoEnviado);
    pacote.registrar(true);
    return 0;
}

// Writes the header, one line for each row of the month, an empty line and the total. It depends
// on nothing from the package's earlier steps, as it reads the rows again itself.
void GerarResumoMes(TMotorFiscal& motor, const TPacoteContabil& pacote, TDateTime data) {
    int total = 0;
    // Counted beforehand only to give the progress its maximum.
    executar(motor, QStringLiteral("Erro ao gerar relatório dos XMLs!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("SELECT COUNT(ID) T") + pacote.documentos.de);
        filtrarMes(q, pacote.documentos, data);
        q.Open();
        total = c(q, "T").AsInteger();
        q.Close();
    });

    // The summary may be asked alone, before any package made its folder.
    QDir().mkpath(QFileInfo(pacote.arquivoRelatorio).path());
    TKdCSV csv;
    csv.SetLocalEscrita(pacote.arquivoRelatorio);
    csv.AdicionarLinha(pacote.cabecalhoResumo);
    Currency soma;
    int feitas = 0;
    const std::unique_ptr<TLeitorResumo> leitor = pacote.criarLeitor();
    // One object serves all the rows, so its fields may be used only when Ler has returned true
    // for the row at hand; otherwise they could be an earlier document's.
    TResumoDocumento resumo;
    std::exception_ptr erroLeitura;
    executar(motor, QStringLiteral("Erro ao gerar relatório dos XMLs!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("SELECT NNF, DATA_EMISSAO, XML, CSTAT") + pacote.documentos.de +
                              QStringLiteral(" ORDER BY ID"));
        filtrarMes(q, pacote.documentos, data);
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) {
            const int cstat = c(q, "CSTAT").AsInteger();
            const QString numero = c(q, "NNF").AsString();
            QString linha;
            const QByteArray xml = c(q, "XML").AsBytes();
            if (!xml.isEmpty()) {
                bool lido = false;
                try {
                    lido = leitor->Ler(xml, resumo);
                } catch (...) {
                    // Leaving the lambda by exception would make executar roll back and put its
                    // own text before the message. The error is held instead, the query is closed,
                    // and it is raised again after the operation; Salvar is then not reached.
                    erroLeitura = std::current_exception();
                    break;
                }
                if (lido) {
                    // Nine columns, with the value in the eighth and CSTAT in the ninth. The other
                    // lines built here pad with semicolons to keep those places.
                    linha = QString::number(resumo.numero) + u';' + dataCurta(resumo.emissao) + u';' +
                            (cstat == 101 ? QStringLiteral("CANCELADO") : resumo.operacao) + u';' +
                            resumo.destinatario + u';' + TKdBase::FormatarCNPJ_CPF(resumo.CNPJCPF) + u';' +
                            resumo.municipio + u';' + resumo.UF + u';' + dinheiro(resumo.valor) + u';' +
                            QString::number(cstat);
                    // Cancelled documents show their value but stay out of the total: 100,00 with
                    // CSTAT 100 and 50,00 with 101 give a total of 100,00.
                    if (cstat == 100)
                        soma += resumo.valor;
                } else {
                    // A stored text that holds no readable document: what the row knows.
                    linha = numero + u';' + dataCurta(c(q, "DATA_EMISSAO").AsDateTime()) +
                            QStringLiteral(";XML ILEGÍVEL;;;;;") + dinheiro(Currency()) + u';' +
                            QString::number(cstat);
                }
            } else if (pacote.linhaSemXml) {
                // The family's line gets the first day of the month, not the row's own date or
                // number.
                linha = pacote.linhaSemXml(TKdBase::InicioDoMes(data));
            } else {
                linha = numero + u';' + dataCurta(c(q, "DATA_EMISSAO").AsDateTime()) + u';' +
                        (cstat == 102 ? QStringLiteral("INUTILIZADA") : QStringLiteral("XML AUSENTE")) +
                        QStringLiteral(";;00.000.000/0000-00;;;") + dinheiro(Currency()) + u';' +
                        QString::number(cstat);
            }
            csv.AdicionarLinha(linha);
            // The number the line shows (a family's line without XML shows 0).
            progresso(total, feitas++,
                      QStringLiteral("Número ") + pacote.sigla + QStringLiteral(": ") +
                          linha.section(u';', 0, 0));
        }
        q.Close();
    });
    // The reader's own error, not the database step's.
    if (erroLeitura)
        std::rethrow_exception(erroLeitura);
    csv.AdicionarLinha(QStringLiteral(";;;;;;;;"));
    // Six semicolons put the label in the seventh column, so the sum falls under the values in the
    // eighth.
    csv.AdicionarLinha(QStringLiteral(";;;;;;Total;") + dinheiro(soma) + pacote.aposTotal);
    csv.Salvar();
}

// Fits the zip's percentage to the progress call, with 100 as the maximum.
void ProgressoCompactacao(int percentual) {
    progresso(100, percentual, QStringLiteral("Compactando Arquivos..."));
}

void AdicionarDestinatarios(TKdMail& mail, const QStringList& enderecos) {
    for (const QString& e : enderecos) {
        const QString endereco = e.trimmed();
        // Comparing with what the mail already holds drops repeats that differ only in case; the
        // first spelling stays. Blank entries are skipped, so callers may pass optional addresses
        // unchecked.
        if (!endereco.isEmpty() && !mail.Destinatarios().contains(endereco, Qt::CaseInsensitive))
            mail.SetAddDestinatarios(endereco);
    }
}

// Exports one document, checks that it is authorised, settles the recipient and mails both files.
// A failed check or a refusal by the user ends it before any mail is built.
void EnviarEmailDocumento(const TEmailDocumento& documento) {
    int passo = 1;
    auto relatar = [&](const QString& texto) { progresso(6, passo++, texto); };
    relatar(QStringLiteral("Definindo Locais..."));
    const QString pasta = TKdBase::LerPastaSistema() + u'/' + documento.pasta + u'/';
    if (!prepararPasta(pasta)) {
        aviso(QStringLiteral("Não foi possível criar a pasta ") + pasta);
        return;
    }
    pausa();
    relatar(documento.exportando);
    TDocumentoGravado gravado;
    if (!documento.gravar(pasta, gravado)) {
        aviso(QStringLiteral("XML ausente!"));
        return;
    }
    // Both the CSTAT that came with the exported files and the document's current one must
    // authorise; the second is asked only when the first passes.
    if (!documento.codigos->Autorizou(gravado.cstat) || !documento.codigos->Autorizou(documento.situacao())) {
        aviso(documento.naoAutorizado);
        return;
    }
    pausa();
    relatar(documento.dadosDestino);
    QString email = documento.email();
    // A family's own confirmation runs even when an address is known. Without one, the user is
    // asked only if the address is empty, and declining ends the job with no message.
    if (documento.confirmarEmail) {
        if (!documento.confirmarEmail(email))
            return;
    } else if (email.isEmpty() &&
               !Dialogos::atual().PedirTexto(nullptr, QStringLiteral("Email do Destinatário"),
                                             QStringLiteral("Digite o email do Destinatário"), email, true)) {
        return;
    }
    relatar(QStringLiteral("Verificando arquivos..."));
    pausa();
    // A true result from gravar is not taken as proof that both files exist: an empty PDF path or
    // a missing file stops the mail here.
    if (!QFileInfo::exists(gravado.xml) || gravado.pdf.isEmpty() || !QFileInfo::exists(gravado.pdf)) {
        aviso(QStringLiteral("Falha ao gerar os arquivos!"));
        return;
    }
    relatar(QStringLiteral("Enviando Email..."));
    TKdMail mail;
    mail.TipoEmail = documento.tipoEmail;
    mail.RazaoEmissor = Config->RazaoEmissor();
    mail.EmailEmissor = Config->EmailEmissor();
    AdicionarDestinatarios(mail, {Config->EmailEmissor(), email});
    mail.SetAddAnexos(gravado.pdf + u'|' + documento.anexoPdf);
    mail.SetAddAnexos(gravado.xml + QStringLiteral("|XML"));
    // A false result ends without a message from here, and an exception goes on to the caller,
    // unlike in the package.
    if (!mail.Enviar())
        return;
    progresso(6, 6, QStringLiteral("Email enviado com sucesso!!!"));
    aviso(QStringLiteral("Email enviado com sucesso!"));
}

void EnviarEmailCartaCorrecao(const TEmailCarta& carta) {
    carta.exportar();
    pausa();
    // exportar must have written both files by now; the first one missing is named and nothing is
    // mailed.
    for (const QString& a : {carta.pdf, carta.xml})
        if (!QFile::exists(a)) {
            aviso(QStringLiteral("Arquivo ") + a + QStringLiteral(" não encontrado!"));
            return;
        }
    TKdMail mail;
    mail.TipoEmail = TTipoEmail::tpCartaCorrecao;
    mail.RazaoEmissor = Config->RazaoEmissor();
    mail.EmailEmissor = Config->EmailEmissor();
    AdicionarDestinatarios(mail, {Config->EmailEmissor(), carta.email});
    mail.SetAddAnexos(carta.pdf + QStringLiteral("|PDF"));
    mail.SetAddAnexos(carta.xml + QStringLiteral("|XML"));
    mail.Enviar();
}

// Lists the month's IDs first and calls gravar after that operation has ended, so gravar can run
// operations of its own without an open listing around it. An idCliente of zero or less takes all
// clients.
void ExportarMes(TMotorFiscal& motor, const TDocumentosMes& documentos, int idCliente, TDateTime data,
                 const std::function<bool(int id, QString& chave)>& gravar) {
    std::vector<int> ids;
    executar(motor, QStringLiteral("Erro ao listar as notas do mês!\r"), [&](TOperacaoFiscal& op) {
        // documentos.de must already hold a WHERE, since the client's condition is joined with
        // AND. With and without it are two texts, hence two kept statements, and :CLIENTE may be
        // set only on the first.
        TSQLQuery& q = op.sql(QStringLiteral("SELECT ID") + documentos.de +
                              (idCliente > 0 ? QStringLiteral(" AND ID_CLIENTE = :CLIENTE") : QString()) +
                              QStringLiteral(" ORDER BY ID"));
        filtrarMes(q, documentos, data);
        if (idCliente > 0)
            p(q, "CLIENTE").SetAsInteger(idCliente);
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            ids.push_back(c(q, "ID").AsInteger());
        q.Close();
    });
    const int maximo = int(ids.size());
    progresso(maximo, 0, QString());
    for (int i = 0; i < maximo; ++i) {
        QString chave;
        // One document without XML does not stop the others. If the second of three fails, the
        // progress goes from 1 to 3.
        if (!gravar(ids[size_t(i)], chave)) {
            aviso(QStringLiteral("XML ausente!"));
            continue;
        }
        progresso(maximo, i + 1, chave);
    }
}

} // namespace fiscal
