// Loaders of the seed tables from the files of the data folder. Each table is loaded in one transaction:
// a load that fails keeps none of its rows, the old ones stay, and its file is set aside so that the
// next start fetches and loads it again.
#include "database/GuardaTransacao.h"
#include "database/KdDB.h"
#include "database/TextoBanco.h"
#include "database/seeds/LeitorSemente.h"
#include "platform/core/Dialogos.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

namespace {

using textobanco::cortar;

// What carregar does with a line after reading it: write it, go on without writing, or commit what
// was written so far and end the load with false.
enum class TAcao { Gravar, Pular, Parar };

struct TLinhaLida {
    TAcao acao = TAcao::Gravar;
    QString texto; // shown with the progress
};

// Describes one load for carregar: where the rows come from, how the file is read and what is
// written. The sql text is set once per load, so ler must bind all of its parameters for each line
// it wants written.
struct TCarga {
    QString arquivo;
    QString tabela;
    QString titulo;
    int primeiraLinha = 2; // 2 skips a header line
    bool cp1252 = false;
    // Deletes the old rows first, in the same transaction as the new ones.
    bool esvaziar = true;
    bool processarEventos = true;
    // When set, skipped lines do not report progress, so the position shown can jump.
    bool progressoSoGravadas = false;
    QString sql;
    // Reads line i into the query's parameters.
    std::function<TLinhaLida(const TLeitorSemente&, int, TSQLQuery&)> ler;
};

// PastaDados is a replaceable function; while it is unset, the folder is data under the working
// directory.
QString caminhoDe(const QString& arquivo) {
    const QString pasta = TDataModulo::PastaDados ? TDataModulo::PastaDados() : QStringLiteral("./data");
    return pasta + QStringLiteral("/") + arquivo;
}

// Moves a file whose load failed out of the way, so that its hash no longer matches the service's.
void separar(const QString& caminho) {
    const QString destino = caminho + QStringLiteral(".falha");
    // QFile::rename does not overwrite, so a file set aside by an earlier failure has to go first.
    QFile::remove(destino);
    QFile::rename(caminho, destino);
}

// Text that is not a whole number, is empty or overflows gives 0 instead of an error: "12a"
// becomes 0, not 12. Callers cannot tell this from a real 0.
int inteiroOuZero(const QString& texto) {
    bool ok = false;
    const int v = texto.toInt(&ok);
    return ok ? v : 0;
}

// A percentage with "," as the decimal separator, as the Brazilian regional settings read it.
Currency moeda(const QString& texto) {
    // Accepts "4", "4,20", "4," and ",5", but not an empty text, a point or a second comma. The
    // loaders have LerCampo turn points into commas first, so "4.20" passes as "4,20", while
    // "1.234,5" becomes "1,234,5" and raises.
    static const QRegularExpression numero(QStringLiteral("^[+-]?(\\d+(,\\d*)?|,\\d+)([eE][+-]?\\d+)?$"));
    if (!numero.match(texto).hasMatch())
        throw Exception(QStringLiteral("\"%1\" is an invalid float").arg(texto));
    QString t = texto;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return Currency::fromDouble(t.toDouble());
}

bool carregar(TDataModulo& dm, const TCarga& c) {
    const QString arquivo = caminhoDe(c.arquivo);
    if (!QFile::exists(arquivo))
        return false;
    // Remembered before the base tables are created, because a table made just now has nothing to
    // delete.
    const bool existia = dm.ExisteTabela(c.tabela);
    if (!existia)
        dm.CriarTabelasBase();

    TLeitorSemente leitor;
    leitor.ConverteCP1252ToUTF8 = c.cp1252;
    leitor.Carregar(arquivo);
    const int n = leitor.Count();
    auto progresso = [&](int posicao, const QString& texto) {
        if (dm.OnProgresso)
            dm.OnProgresso(n, posicao, c.titulo, texto);
    };
    progresso(0, QString());
    // Lets the window paint the new title before the load; without an application object there is
    // no event queue to serve.
    if (c.processarEventos && QCoreApplication::instance())
        QCoreApplication::processEvents();

    TSQLQuery& q = *dm.Consulta;
    // Opened before the DELETE, so the old rows disappear only if the new ones are committed, and
    // outside the try, so the handler can still reach it.
    TGuardaTransacao guarda(*dm.Transacao);
    try {
        if (existia && c.esvaziar) {
            const QString apagar = QStringLiteral("DELETE FROM ") + c.tabela;
            try {
                q.Close();
                q.SetSQL(apagar);
                q.ExecSQL();
            } catch (const std::exception& e) {
                throw EDatabaseError(QStringLiteral("Erro ao Executar comando SQL!\rComando: ") + apagar +
                                     QStringLiteral("\r") + MensagemDe(e));
            }
        }
        q.Close();
        // Replaces the DELETE text in the shared query; from here on each written line only binds
        // new values and executes again.
        q.SetSQL(c.sql);
        // Line numbers start at 1, as LerCampo expects. With a first line of 2 and a file of one
        // line, the loop does not run.
        for (int i = c.primeiraLinha; i <= n; ++i) {
            const TLinhaLida linha = c.ler(leitor, i, q);
            if (linha.acao == TAcao::Parar) {
                // The offices read before the stop are kept, as the file's own end mark means.
                guarda.Commit();
                // Shown after the commit, so no transaction stays open while the message waits for
                // the user. The file is not set aside on this path.
                Dialogos::atual().MostrarAviso(QStringLiteral("Falha ao carregar contabilidades."));
                return false;
            }
            if (linha.acao == TAcao::Gravar) {
                try {
                    q.ExecSQL();
                } catch (const std::exception& e) {
                    // The number is the line in the file, header included, which lets the row be
                    // found in an editor.
                    throw EDatabaseError(QStringLiteral("Falha na linha ") + QString::number(i) +
                                         QStringLiteral("\r") + MensagemDe(e));
                }
            }
            if (linha.acao == TAcao::Gravar || !c.progressoSoGravadas)
                progresso(i, linha.texto);
        }
        guarda.Commit();
    } catch (...) {
        // Any failure ends here, whether from a field the line lacks, a bad number, a statement or
        // the commit. The rows are undone before the file is moved, and the original exception
        // goes on to the caller.
        guarda.Desfazer();
        separar(arquivo);
        throw;
    }
    return true;
}

// The loaders whose rows are a code and a description.
TCarga codigoDescricao(const char* arquivo, const char* tabela, const char* titulo, const char* sql) {
    // The remaining fields keep the defaults of TCarga; the caller changes what differs and must
    // still supply ler.
    TCarga c;
    c.arquivo = QString::fromLatin1(arquivo);
    c.tabela = QString::fromLatin1(tabela);
    c.titulo = QString::fromLatin1(titulo);
    c.sql = QString::fromLatin1(sql);
    return c;
}

} // namespace

bool TDataModulo::AtualizarNCM() {
    TCarga c = codigoDescricao("NCMs.txt", "NCM", "Atualizando NCMs...",
                               "INSERT INTO NCM (COD, DESCR) VALUES(:COD, :DESCR)");
    // This file has no header line to skip.
    c.primeiraLinha = 1;
    c.processarEventos = false;
    c.ler = [](const TLeitorSemente& l, int i, TSQLQuery& q) {
        const QString cod = cortar(l.LerCampo(i, 0), 8);
        const QString descr = cortar(l.LerCampo(i, 1), 100);
        // The length is tested after the cut, so only codes that are too short are skipped here.
        // Unlike the other loaders, the statement is a plain INSERT and does not merge a code that
        // comes twice.
        if (cod.size() != 8)
            return TLinhaLida{TAcao::Pular, descr};
        q.ParamByName(QStringLiteral("COD")).SetAsString(cod);
        q.ParamByName(QStringLiteral("DESCR")).SetAsString(descr);
        return TLinhaLida{TAcao::Gravar, descr};
    };
    return carregar(*this, c);
}

bool TDataModulo::AtualizarIBPT() {
    TCarga c =
        codigoDescricao("ibpt.csv", "IBPT", "Atualizando IBPT...",
                        "UPDATE OR INSERT INTO IBPT (NCM, DESCR, FED, EST) VALUES(:NCM, :DESCR, :FED, :EST) "
                        "MATCHING (NCM)");
    c.progressoSoGravadas = true;
    c.ler = [](const TLeitorSemente& l, int i, TSQLQuery& q) {
        const QString ncm = l.LerCampo(i, 0);
        const QString descr = cortar(l.LerCampo(i, 3), 100);
        // The percentages are read before the code is checked: a bad one fails even a skipped line.
        const Currency fed = moeda(l.LerCampo(i, 4, true));
        const Currency est = moeda(l.LerCampo(i, 6, true));
        // The code is compared uncut, so a longer one is skipped as well as a shorter one.
        if (ncm.size() != 8)
            return TLinhaLida{TAcao::Pular, descr};
        q.ParamByName(QStringLiteral("NCM")).SetAsString(ncm);
        q.ParamByName(QStringLiteral("DESCR")).SetAsString(descr);
        q.ParamByName(QStringLiteral("FED")).SetAsCurrency(fed);
        q.ParamByName(QStringLiteral("EST")).SetAsCurrency(est);
        return TLinhaLida{TAcao::Gravar, descr};
    };
    return carregar(*this, c);
}

bool TDataModulo::AtualizarCEST() {
    TCarga c =
        codigoDescricao("cestST.csv", "CEST_ST", "Atualizando CEST ST...",
                        "UPDATE OR INSERT INTO CEST_ST (COD, DESCR) VALUES(:COD, :DESCR) MATCHING (COD)");
    // The only loader here whose file is read as Windows-1252.
    c.cp1252 = true;
    c.progressoSoGravadas = true;
    c.ler = [](const TLeitorSemente& l, int i, TSQLQuery& q) {
        const QString cod = cortar(l.LerCampo(i, 0), 7);
        const QString descr = cortar(l.LerCampo(i, 1), 100);
        if (cod.size() != 7)
            return TLinhaLida{TAcao::Pular, descr};
        q.ParamByName(QStringLiteral("COD")).SetAsString(cod);
        q.ParamByName(QStringLiteral("DESCR")).SetAsString(descr);
        return TLinhaLida{TAcao::Gravar, descr};
    };
    return carregar(*this, c);
}

bool TDataModulo::AtualizarANP() {
    TCarga c = codigoDescricao("anp.csv", "ANP", "Atualizando ANP...",
                               "UPDATE OR INSERT INTO ANP (COD, DESCR) VALUES(:COD, :DESCR) MATCHING (COD)");
    c.ler = [](const TLeitorSemente& l, int i, TSQLQuery& q) {
        // No line is skipped: a code that is not a number is written as 0, and MATCHING makes a
        // later line with the same code replace the earlier one.
        const int cod = inteiroOuZero(l.LerCampo(i, 0));
        const QString descr = cortar(l.LerCampo(i, 1), 100);
        q.ParamByName(QStringLiteral("COD")).SetAsInteger(cod);
        q.ParamByName(QStringLiteral("DESCR")).SetAsString(descr);
        return TLinhaLida{TAcao::Gravar, descr};
    };
    return carregar(*this, c);
}

bool TDataModulo::AtualizarCBENEF() {
    TCarga c = codigoDescricao("cbenef.txt", "CBENEF", "Atualizando CBENEF...",
                               "UPDATE OR INSERT INTO CBENEF (COD, CSTS) VALUES(:COD, :CSTS) MATCHING (COD)");
    c.progressoSoGravadas = true;
    c.ler = [](const TLeitorSemente& l, int i, TSQLQuery& q) {
        const QString cod = cortar(l.LerCampo(i, 0), 8);
        const QString csts = cortar(l.LerCampo(i, 1), 22);
        // The code doubles as the progress text, since this table has no description.
        if (cod.size() != 8)
            return TLinhaLida{TAcao::Pular, cod};
        q.ParamByName(QStringLiteral("COD")).SetAsString(cod);
        q.ParamByName(QStringLiteral("CSTS")).SetAsString(csts);
        return TLinhaLida{TAcao::Gravar, cod};
    };
    return carregar(*this, c);
}

bool TDataModulo::AtualizarCFOP() {
    TCarga c = codigoDescricao("CFOP.txt", "CFOP", "Atualizando CFOP...",
                               "UPDATE OR INSERT INTO CFOP (COD, DESCR) VALUES(:COD, :DESCR) MATCHING (COD)");
    // Reading starts at the first line, and the description is passed on uncut.
    c.primeiraLinha = 1;
    c.ler = [](const TLeitorSemente& l, int i, TSQLQuery& q) {
        const int cod = inteiroOuZero(l.LerCampo(i, 0));
        const QString descr = l.LerCampo(i, 1);
        q.ParamByName(QStringLiteral("COD")).SetAsInteger(cod);
        q.ParamByName(QStringLiteral("DESCR")).SetAsString(descr);
        return TLinhaLida{TAcao::Gravar, descr};
    };
    return carregar(*this, c);
}

bool TDataModulo::AtualizarContabilidades() {
    TCarga c =
        codigoDescricao("Contabilidade.txt", "CONTABILIDADES", "Atualizando CONTABILIDADES...",
                        "UPDATE OR INSERT INTO CONTABILIDADES (ID, NOME, EMAIL) VALUES(:ID, :NOME, :EMAIL) "
                        "MATCHING (ID)");
    c.primeiraLinha = 1;
    // Offices already in the table stay; a line whose ID exists updates that row, and the others
    // are added.
    c.esvaziar = false;
    c.ler = [](const TLeitorSemente& l, int i, TSQLQuery& q) {
        const int id = inteiroOuZero(l.LerCampo(i, 0));
        // Tested before the other columns are read, so an end line needs only its first field. An
        // ID of 0 or one that is not a number stops the load, and later lines are not read.
        if (id == 0)
            return TLinhaLida{TAcao::Parar, QString()};
        const QString nome = l.LerCampo(i, 1);
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(id);
        q.ParamByName(QStringLiteral("NOME")).SetAsString(nome);
        q.ParamByName(QStringLiteral("EMAIL")).SetAsString(l.LerCampo(i, 2));
        return TLinhaLida{TAcao::Gravar, nome};
    };
    return carregar(*this, c);
}
