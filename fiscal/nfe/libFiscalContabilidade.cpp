// The monthly package for the accountant (the month's XML files and a CSV summary, zipped and mailed,
// then recorded in RELATORIO_XML), the list of those records, and a note or a month of notes written
// as A4 PDFs with their XML, to mail or to a folder.
#include "app/base/KdBase.h"
#include "app/base/KdCSV.h"
#include "app/config/libConfig.h"
#include "app/mail/KdMail.h"
#include "fiscal/nfe/ContabilidadeNotas.h"
#include "fiscal/nfe/OperacaoFiscal.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Excecao.h"
#include "platform/core/Relogio.h"
#include "platform/zip/KdZip.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

using fiscal::c;
using fiscal::executar;
using fiscal::p;

namespace {

// Both the global Base and its callback are tested, so these jobs also run where nothing listens
// for progress; the call then does nothing.
void progresso(int maximo, int posicao, const QString& texto) {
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

// A working folder of the program's own: a link or a file standing in its place is removed (never
// followed) and a real folder made.
bool prepararPasta(const QString& pasta) {
    const QFileInfo fi(pasta);
    // The link test comes first because exists() follows links: a link whose target is gone
    // reports false there and would otherwise slip through. A link to a folder would pass isDir(),
    // so it has to be caught here as well.
    if (fi.isSymLink() || (fi.exists() && !fi.isDir()))
        QFile::remove(pasta);
    // mkpath also succeeds when the folder is already there, and what it holds is kept. That is
    // how files left by an interrupted package are still present on the next run.
    return QDir().mkpath(pasta);
}

// Empties and removes a working folder; a link in its place goes, its target stays untouched (links
// inside are removed as links by the recursive delete).
void apagarPasta(const QString& pasta) {
    if (QFileInfo(pasta).isSymLink()) {
        QFile::remove(pasta);
        return;
    }
    TKdBase::ApagarPasta(pasta);
}

// A scratch file of the working folder: written plainly (no sync to disk per file, thousands go into
// one package); a short write is reported.
bool gravarArquivo(const QString& nome, const QByteArray& dados) {
    QFile f(nome);
    // write returns the number of bytes taken, or -1 on error, so comparing it with the size
    // catches both a failure and a short write. The flush pushes Qt's buffer out while its result
    // can still be returned; closing in the destructor would lose that error.
    return f.open(QIODevice::WriteOnly) && f.write(dados) == dados.size() && f.flush();
}

QString sigla(int modelo) {
    // Anything other than 55 comes out as NFC, so this does not validate the model. The path
    // functions below reject other models before they call it.
    return modelo == 55 ? QStringLiteral("NFE") : QStringLiteral("NFC");
}

QString rotulo(int modelo) {
    // Gives "NFEs" or "NFCs". It serves the messages and also the zip's file name, so rewording it
    // would rename the packages.
    return sigla(modelo) + u's';
}

QString mesAno(TDateTime data) {
    // Every day of a month gives the same six digits, so the report and zip names depend on the
    // month alone and a second run for that month finds the same names.
    return DateToQDate(data).toString(QStringLiteral("yyyyMM"));
}

// The notes of the model whose emission date falls in the month of the date, by id.
void filtrarMes(TSQLQuery& q, int modelo, TDateTime data) {
    p(q, QStringLiteral("MOD")).SetAsInteger(modelo);
    // BETWEEN includes both ends, so notes dated on either bound belong to the month.
    p(q, QStringLiteral("INICIO")).SetAsDate(TKdBase::InicioDoMes(data));
    p(q, QStringLiteral("FIM")).SetAsDate(TKdBase::FimDoMes(data));
}
// The leading space lets it follow a column list directly, and callers append further conditions
// or ORDER BY. Each query built on it needs filtrarMes before Open, since that binds the three
// parameters.
const QString kDoMes = QStringLiteral(" FROM NF WHERE MOD = :MOD AND DATA_EMISSAO BETWEEN :INICIO AND :FIM");

QString dinheiro(Currency v) {
    return TKdBase::FormatarValor(2, false, v);
}

} // namespace

// An empty result means an unsupported model, so callers must check the model before using it as a
// folder. Each model has its own folder, which keeps NFE and NFC files from mixing in one package;
// the month is not part of the path.
QString TFiscal::PastaTemporariaXML(int modelo) {
    if (modelo != 55 && modelo != 65)
        return QString();
    return TKdBase::LerPastaSistema() +
           (modelo == 55 ? QStringLiteral("/temp_xml_NFE") : QStringLiteral("/temp_xml_NFC"));
}

// The CSV lives inside the temporary folder on purpose: the zip step lists that folder, so the
// report travels with the XML files without being added separately.
QString TFiscal::ArquivoRelatorioXML(int modelo, TDateTime data) {
    if (modelo != 55 && modelo != 65)
        return QString();
    return PastaTemporariaXML(modelo) + QStringLiteral("/Relatorio_") + sigla(modelo) + u'_' + mesAno(data) +
           QStringLiteral(".csv");
}

// The zip is kept outside the temporary folder, so it is not listed among its own contents and it
// survives the removal of that folder.
QString TFiscal::ArquivoZipXML(int modelo, TDateTime data) {
    if (modelo != 55 && modelo != 65)
        return QString();
    return TKdBase::LerPastaSistema() + QStringLiteral("/xmls_env_contab/Xml_") + rotulo(modelo) + u'_' +
           mesAno(data) + QStringLiteral(".zip");
}

// Returns the id of the note that blocks the package (a status outside the accepted ones, or an
// invalid key) so the caller can point to it. Zero covers all the rest: success, an empty month, a
// wrong model, and failures of folder, file, zip or mail. Zero is therefore no proof that
// something was sent.
int TFiscal::EnviarXMLsContabilidade(int modelo, TDateTime data) {
    int passo = 1;
    // Counts its own calls. The maximum of 7 matches the seven calls on the full path, so adding
    // or dropping a step means changing that number too.
    auto relatar = [&](const QString& texto) { progresso(7, passo++, texto); };
    relatar(QStringLiteral("Definindo Locais..."));
    // Folder, file and label names exist for these two models only.
    if (modelo != 55 && modelo != 65) {
        aviso(QStringLiteral("Modelo de NF inválido!"));
        return 0;
    }
    const QString temp = PastaTemporariaXML(modelo);
    const QString zip = ArquivoZipXML(modelo, data);
    if (!prepararPasta(temp) || !QDir().mkpath(QFileInfo(zip).path())) {
        aviso(QStringLiteral("Não foi possível criar a pasta ") + temp);
        return 0;
    }
    pausa();
    relatar(QStringLiteral("Exportando XMLs dos ") + rotulo(modelo) + QStringLiteral("..."));

    struct TNotaMes {
        int id;
        int cstat;
    };
    // This first pass reads only id and status, so a month that must be refused is found before
    // any XML is loaded or written.
    std::vector<TNotaMes> notas;
    executar(*this, QStringLiteral("Erro ao listar os XMLs do mês!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("SELECT ID, CSTAT") + kDoMes + QStringLiteral(" ORDER BY ID"));
        filtrarMes(q, modelo, data);
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            notas.push_back({c(q, "ID").AsInteger(), c(q, "CSTAT").AsInteger()});
        q.Close();
    });

    // Shared by the two endings that record the month: no notes at all (false) and a package
    // mailed (true). Other exits skip it, so the month is not recorded by this run.
    auto registrar = [&](bool possui) {
        InserirRelatorioXML(modelo, possui, data);
        if (RelatorioXMLRegistrado(modelo, data))
            RegistrarRelatorioXML(modelo);
    };
    if (notas.empty()) {
        // An automatic run shows no message for an empty month, but still records it.
        if (!EnvioXMLAuto)
            aviso(QStringLiteral("Não foram encontrados XMLs para envio!"));
        registrar(false);
        return 0;
    }
    // Every note is checked before anything is written.
    for (const TNotaMes& n : notas)
        if (n.cstat != 100 && n.cstat != 101 && n.cstat != 102) {
            // One note is enough to refuse the whole month. With statuses 100, 101 and 302, in id
            // order, the third note's id is returned and the folder gets no file.
            aviso(QStringLiteral("Existem notas que necessitam de correção!"));
            return n.id;
        }

    // The XML files in one pass over the month; file names come only from well-formed keys.
    int bloqueio = 0;
    // Holds the message until the query is closed. Only an invalid key also sets bloqueio; a
    // failed write leaves it at 0, so that case returns 0 after the warning.
    QString falha;
    executar(*this, QStringLiteral("Erro ao listar os XMLs do mês!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q =
            op.sql(QStringLiteral("SELECT ID, CHAVE, CSTAT, XML") + kDoMes + QStringLiteral(" ORDER BY ID"));
        filtrarMes(q, modelo, data);
        q.Open();
        // Either kind of failure ends the loop, so the first one is the one reported.
        for (q.First(); !q.Eof() && !bloqueio && falha.isEmpty(); q.Next()) {
            const QByteArray xml = c(q, "XML").AsBytes();
            // A row without XML gives no file and is no error here; it still gets its line in the
            // CSV.
            if (xml.isEmpty())
                continue;
            const QString chave = c(q, "CHAVE").AsString();
            if (!TKdBase::ValidarChaveAcesso(chave, false)) {
                falha = QStringLiteral("Chave de acesso inválida: ") + chave;
                bloqueio = c(q, "ID").AsInteger();
                break;
            }
            // The suffix follows the status in the row, not the XML: a row at 101 becomes the key
            // plus "_cancelada.xml", any other the key plus ".xml".
            const QString nome =
                temp + u'/' + chave +
                (c(q, "CSTAT").AsInteger() == 101 ? QStringLiteral("_cancelada") : QString()) +
                QStringLiteral(".xml");
            // A file already there under that name is kept, so a run after a failed compression
            // writes only what is absent.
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
    // Must come after the export and before the folder is listed for the zip, otherwise the
    // package would go out without its summary.
    GerarRelatorioXMLsMes(modelo, data);
    pausa();
    relatar(QStringLiteral("Compactando Arquivos..."));

    bool compactado = false;
    QString erro;
    // Up to three attempts, each with a fresh file list and a fresh zip object, so nothing carries
    // over from a failed one. The text shows the attempt about to start: after the first failure
    // it says 2. After the third there is no pause, and the last error goes into the warning.
    for (int tentativa = 1; tentativa <= 3 && !compactado; ++tentativa) {
        QStringList arquivos;
        TKdBase::ListarArquivos(temp, arquivos);
        TKdZip z(zip);
        // While compressing, the bar runs on a scale of 100; the next relatar call returns it to
        // the scale of 7 steps.
        z.OnProgresso = [](int pct) { progresso(100, pct, QStringLiteral("Compactando Arquivos...")); };
        for (const QString& a : arquivos)
            z.Adicionar(a, QFileInfo(a).fileName());
        compactado = z.Gravar();
        if (!compactado) {
            erro = z.Erro();
            if (tentativa < 3) {
                progresso(0, 0, QStringLiteral("Tentativa: ") + QString::number(tentativa + 1));
                pausa();
            }
        }
    }
    // Without its attachment nothing is mailed and the month is not recorded; the files stay for a
    // later run.
    if (!compactado) {
        aviso(QStringLiteral("Não foi possível compactar os XMLs dos ") + rotulo(modelo) +
              QStringLiteral("!\rOs arquivos foram mantidos em ") + temp + QStringLiteral("\r") + erro);
        return 0;
    }

    pausa();
    relatar(QStringLiteral("Apagando Pasta temporária..."));
    // Reached only once the zip is written, because until then these files are the only exported
    // copy. If the mail fails later, the zip remains in its own folder.
    apagarPasta(temp);

    // A null Config becomes an empty address and leaves just below, which is what allows the mail
    // code further on to use Config without testing it again.
    const QString contabilidade = Config ? Config->EmailContabilidade().trimmed() : QString();
    if (contabilidade.isEmpty()) {
        aviso(QStringLiteral("Arquivo Não Enviado por falta de email da contabilidade..."));
        return 0;
    }
    pausa();
    relatar(QStringLiteral("Enviando email..."));
    TKdMail mail;
    mail.TipoEmail = modelo == 55 ? TTipoEmail::tpXML_NFe : TTipoEmail::tpXML_NFC;
    mail.RazaoEmissor =
        Config->RazaoEmissor() + QStringLiteral(" - ") + TKdBase::FormatarCNPJ_CPF(Config->CNPJEmissor());
    mail.EmailEmissor = Config->EmailEmissor();
    mail.SetAddDestinatarios(contabilidade);
    // The issuer receives a copy when it has an address set; the accountant alone is enough to
    // send.
    if (!Config->EmailEmissor().trimmed().isEmpty())
        mail.SetAddDestinatarios(Config->EmailEmissor().trimmed());
    mail.SetAddAnexos(zip + QStringLiteral("|XMLs"));
    bool enviado = false;
    // An exception is shown and leaves enviado false, so it takes the same exit as a refused
    // sending and the month is not recorded.
    try {
        enviado = mail.Enviar();
    } catch (const std::exception& e) {
        aviso(MensagemDe(e));
    }
    if (!enviado)
        return 0;
    relatar(QStringLiteral("Email enviado com sucesso!!!"));
    if (!EnvioXMLAuto)
        aviso(QStringLiteral("XMLs ") + rotulo(modelo) + QStringLiteral(" enviados com sucesso!"));
    registrar(true);
    return 0;
}

// Works in two passes over the same filter: the first only counts, to give the progress bar its
// maximum, and the second builds one line per note. The file goes to the path given by
// ArquivoRelatorioXML, so the temporary folder has to exist already.
void TFiscal::GerarRelatorioXMLsMes(int modelo, TDateTime data) {
    int total = 0;
    executar(*this, QStringLiteral("Erro ao gerar relatório dos XMLs!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("SELECT COUNT(ID) T") + kDoMes);
        filtrarMes(q, modelo, data);
        q.Open();
        total = c(q, "T").AsInteger();
        q.Close();
    });

    TKdCSV csv;
    csv.SetLocalEscrita(ArquivoRelatorioXML(modelo, data));
    // Nine columns. Each line built below must keep eight semicolons, with empty fields where
    // nothing is known, or its values shift under the wrong headings.
    csv.AdicionarLinha(QStringLiteral("Numero;Data;OPeracao;Destinatario/Tomador;CNPJ / CPF;Municipio;UF;"
                                      "Total da NF;Status"));
    Currency soma;
    int feitas = 0;
    fiscal::TLeitorResumo leitor;
    fiscal::TResumoNota nfe;
    executar(*this, QStringLiteral("Erro ao gerar relatório dos XMLs!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("SELECT NNF, DATA_EMISSAO, XML, CSTAT") + kDoMes +
                              QStringLiteral(" ORDER BY ID"));
        filtrarMes(q, modelo, data);
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) {
            const int cstat = c(q, "CSTAT").AsInteger();
            const QString numero = c(q, "NNF").AsString();
            QString linha;
            const QByteArray xml = c(q, "XML").AsBytes();
            if (!xml.isEmpty()) {
                // The details come from the XML, while the status comes from the row: a note
                // cancelled later keeps its authorised XML, so only the row can tell that it is
                // CANCELADO.
                const bool lida = leitor.Ler(xml, nfe);
                if (lida) {
                    const Currency vNF = nfe.vNF;
                    linha = QString::number(nfe.nNF) + u';' +
                            DateToQDate(nfe.dEmi).toString(QStringLiteral("dd/MM/yyyy")) + u';' +
                            (cstat == 101 ? QStringLiteral("CANCELADO") : nfe.natOp) + u';' + nfe.xNome +
                            u';' + TKdBase::FormatarCNPJ_CPF(nfe.CNPJCPF) + u';' + nfe.xMun + u';' + nfe.UF +
                            u';' + dinheiro(vNF) + u';' + QString::number(cstat);
                    // Only status 100 enters the total. An authorised note of 50,00 and a
                    // cancelled one of 30,00 both show their own value, but the sum is 50,00.
                    if (cstat == 100)
                        soma += vNF;
                } else {
                    // A stored text that holds no readable note: what the row knows.
                    linha = numero + u';' +
                            DateToQDate(c(q, "DATA_EMISSAO").AsDateTime())
                                .toString(QStringLiteral("dd/MM/yyyy")) +
                            QStringLiteral(";XML ILEGÍVEL;;;;;") + dinheiro(Currency()) + u';' +
                            QString::number(cstat);
                }
            } else {
                // Without XML, 102 is named as INUTILIZADA and every other status is flagged as
                // XML AUSENTE. The value is zero and nothing is added to the total.
                linha =
                    numero + u';' +
                    DateToQDate(c(q, "DATA_EMISSAO").AsDateTime()).toString(QStringLiteral("dd/MM/yyyy")) +
                    u';' + (cstat == 102 ? QStringLiteral("INUTILIZADA") : QStringLiteral("XML AUSENTE")) +
                    QStringLiteral(";;00.000.000/0000-00;;;") + dinheiro(Currency()) + u';' +
                    QString::number(cstat);
            }
            csv.AdicionarLinha(linha);
            // The count is passed before it is raised, so 40 notes report 0 to 39.
            progresso(total, feitas++,
                      QStringLiteral("Número ") + sigla(modelo) + QStringLiteral(": ") + numero);
        }
        q.Close();
    });
    csv.AdicionarLinha(QStringLiteral(";;;;;;;;"));
    // Six empty fields put "Total" in the seventh column and the sum in the eighth, under "Total
    // da NF".
    csv.AdicionarLinha(QStringLiteral(";;;;;;Total;") + dinheiro(soma));
    csv.Salvar();
}

// Selects by the period a record covers but sorts by when it was made, latest first. The rows are
// copied into the caller's dataset before the query closes.
void TFiscal::ListarRelatorioXML(TMemDataset& dados, TDateTime inicio, TDateTime fim) {
    executar(*this, QStringLiteral("Erro ao listar relatório de XML!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q =
            op.sql(QStringLiteral("SELECT ID, DATA, HORA, MODELO, POSSUI, ENVIADO FROM RELATORIO_XML "
                                  "WHERE PERIODO BETWEEN :INICIO AND :FIM ORDER BY DATA DESC, HORA DESC"));
        p(q, "INICIO").SetAsDate(inicio);
        p(q, "FIM").SetAsDate(fim);
        q.Open();
        fiscal::copiar(q, dados);
        q.Close();
    });
}

void TFiscal::ExcluirRelatorioXML(int id) {
    DataModulo->ExcluirRegistro(QStringLiteral("RELATORIO_XML"), id, QString());
}

// Works on the note in ID_NF and the customer in ID_Cliente, so both must be set before the call.
// The files are made first, as the key and one of the two statuses tested come from writing them.
void TFiscal::EnviarEmailNF() {
    int passo = 1;
    auto relatar = [&](const QString& texto) { progresso(6, passo++, texto); };
    relatar(QStringLiteral("Definindo Locais..."));
    const QString pasta = TKdBase::LerPastaSistema() + QStringLiteral("/temp_NF/");
    if (!prepararPasta(pasta)) {
        aviso(QStringLiteral("Não foi possível criar a pasta ") + pasta);
        return;
    }
    pausa();
    relatar(QStringLiteral("Exportando NF selecionada..."));
    QBuffer xml;
    // Opened for writing as well, so CarregarXML can fill it; data() then gives the whole content
    // whatever the current position.
    xml.open(QIODevice::ReadWrite);
    if (!CarregarXML(xml)) {
        aviso(QStringLiteral("XML ausente!"));
        return;
    }
    fiscal::TNotaGravada nota;
    if (!fiscal::GravarNotaA4(*this, xml.data(), 0, pasta, nota)) {
        aviso(QStringLiteral("XML ausente!"));
        return;
    }
    CHAVE = nota.chave;
    const QString arquivoXml = nota.xml, arquivoPdf = nota.pdf;
    // A note cancelled after its authorisation keeps the authorised XML: the row's status counts too.
    int cstatNota = 0;
    executar(*this, QStringLiteral("Erro ao buscar a situação da NF!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("SELECT CSTAT FROM NF WHERE ID = :ID"));
        p(q, "ID").SetAsInteger(ID_NF);
        q.Open();
        // A row that no longer exists gives 0, which the test below refuses.
        cstatNota = q.Eof() ? 0 : c(q, "CSTAT").AsInteger();
        q.Close();
    });
    // Both must be 100. An XML still at 100 with its row at 101 is a note cancelled since, and it
    // is refused.
    if (nota.cstat != 100 || cstatNota != 100) {
        aviso(QStringLiteral("Só é permitido o envio de notas autorizadas!"));
        return;
    }
    pausa();
    relatar(QStringLiteral("Pegando dados do Destinatário..."));
    QString email;
    executar(*this, QStringLiteral("Erro ao buscar o email do destinatário!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("SELECT EMAIL FROM CLIENTES WHERE ID = :ID"));
        p(q, "ID").SetAsInteger(ID_Cliente);
        q.Open();
        if (!q.Eof())
            email = c(q, "EMAIL").AsString().trimmed();
        q.Close();
    });
    // Asks only when the customer has no address on file; cancelling the question ends the job
    // without a message.
    if (email.isEmpty() &&
        !Dialogos::atual().PedirTexto(nullptr, QStringLiteral("Email do Destinatário"),
                                      QStringLiteral("Digite o email do Destinatário"), email, true))
        return;
    email = email.trimmed();
    relatar(QStringLiteral("Verificando arquivos..."));
    pausa();
    if (!QFileInfo::exists(arquivoXml) || arquivoPdf.isEmpty() || !QFileInfo::exists(arquivoPdf)) {
        aviso(QStringLiteral("Falha ao gerar os arquivos!"));
        return;
    }
    relatar(QStringLiteral("Enviando Email..."));
    TKdMail mail;
    mail.TipoEmail = TTipoEmail::tpNF;
    mail.RazaoEmissor = Config->RazaoEmissor();
    mail.EmailEmissor = Config->EmailEmissor();
    const QString loja = Config->EmailEmissor().trimmed();
    if (!loja.isEmpty())
        mail.SetAddDestinatarios(loja);
    // Comparing without regard to case keeps the same address from being added twice when the
    // customer's differs from the issuer's only in capitals.
    if (!email.isEmpty() && email.compare(loja, Qt::CaseInsensitive) != 0)
        mail.SetAddDestinatarios(email);
    mail.SetAddAnexos(arquivoPdf + QStringLiteral("|NFE"));
    mail.SetAddAnexos(arquivoXml + QStringLiteral("|XML"));
    if (!mail.Enviar())
        return;
    progresso(6, 6, QStringLiteral("Email enviado com sucesso!!!"));
    aviso(QStringLiteral("Email enviado com sucesso!"));
}

// The ids are collected and the query closed before any note is written, so no cursor stays open
// during the slow PDF work. Notes without usable XML are warned about and skipped, and the rest
// continue. ID_NF and CHAVE are overwritten along the way and are not restored.
void TFiscal::ExportarNFsMes(int modelo, int idCliente, TDateTime data, const QString& pasta) {
    const QString destino = QDir(pasta).absolutePath() + u'/';
    std::vector<int> ids;
    executar(*this, QStringLiteral("Erro ao listar as notas do mês!\r"), [&](TOperacaoFiscal& op) {
        // A customer id of zero or less means every customer. The clause and its parameter depend
        // on the same test and must stay paired, since binding a name absent from the text would
        // not match the query.
        TSQLQuery& q = op.sql(QStringLiteral("SELECT ID") + kDoMes +
                              (idCliente > 0 ? QStringLiteral(" AND ID_CLIENTE = :CLIENTE") : QString()) +
                              QStringLiteral(" ORDER BY ID"));
        filtrarMes(q, modelo, data);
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
        // Selects the note for the calls that follow: CarregarXML takes no id and works on the
        // object's state.
        ID_NF = ids[size_t(i)];
        QBuffer xml;
        xml.open(QIODevice::ReadWrite);
        if (!CarregarXML(xml)) {
            aviso(QStringLiteral("XML ausente!"));
            continue;
        }
        fiscal::TNotaGravada nota;
        if (!fiscal::GravarNotaA4(*this, xml.data(), modelo, destino, nota)) {
            aviso(QStringLiteral("XML ausente!"));
            continue;
        }
        CHAVE = nota.chave;
        // Uses the position in the list, not a count of files written: if the third of ten notes
        // is skipped, the bar goes 1, 2, 4.
        progresso(maximo, i + 1, CHAVE);
    }
}
