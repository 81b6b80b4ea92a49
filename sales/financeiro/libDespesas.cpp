/*
 * Stores, changes, lists, sums and prints the expenses of a cash register terminal, and keeps the
 * groups they are filed under. Database work runs as a lambda inside EmOperacao on the shared
 * transaction of dm(): reads leave it open, while inserts and updates commit it, except that
 * paying a bill leaves the commit to the change log. Lists are copied into the caller's
 * TMemDataset, and the list's receipt later walks that dataset instead of querying again. A new
 * expense needs an open register, found through TMovimentoCaixa. Report windows are reached only
 * through static callbacks.
 */
#include "sales/financeiro/libDespesas.h"

#include "app/base/KdBase.h"
#include "database/KdDB.h"
#include "database/Operacao.h"
#include "database/TextoBanco.h"
#include "devices/posprinter/KdImpTerm.h"
#include "platform/dataset/MemDataset.h"
#include "sales/financeiro/ApoioFinanceiro.h"
#include "sales/financeiro/libMovimentoCaixa.h"

#include <cmath>

using namespace financeiro;

namespace {

// Longest DESPESAS.DESCR that is bound: a text of 75 characters is cut to 60. It must follow the
// column's size, since a larger value here would let an over-long text reach the database.
const int kDescr = 60;
// The same limit for DESPESA_GRUPOS.DESCR, applied when a group is inserted and when it is
// renamed.
const int kDescrGrupo = 30;

// The condition both queries of the list share, built from fixed pieces only.
QString filtroLista(int idAbertura, int idGrupo) {
    // The LEFT JOIN keeps an expense whose group is missing; an inner join would drop it from the
    // list and from the sum. Listar needs the alias DG for its GRUPO column and for the ordering.
    QString s = QStringLiteral(" FROM DESPESAS D LEFT JOIN DESPESA_GRUPOS DG ON D.ID_GRUPO = DG.ID WHERE "
                               "D.DESCR CONTAINING :BUSCA AND D.ATIVO = :ATIVO AND D.NCAIXA = :NCAIXA");
    if (idGrupo >= 1)
        s += QStringLiteral(" AND D.ID_GRUPO = :ID_GRUPO");
    // An opening takes the place of the dates: with idAbertura 12 the period is ignored even if
    // given, with 0 only the period counts.
    if (idAbertura < 1)
        s += QStringLiteral(" AND D.DATA BETWEEN :INICIO AND :FIM");
    else
        s += QStringLiteral(" AND D.ID_ABERTURA_CAIXA = :ID_ABERTURA_CAIXA");
    return s;
}

// Binds what filtroLista put into the text, so the tests on idGrupo and idAbertura must stay the
// same in both. A test changed on one side only leaves a parameter unbound or names one the
// statement lacks.
void parametrosLista(TSQLQuery& q, bool ativos, const QString& busca, int idAbertura, int idGrupo,
                     TDateTime fim, TDateTime inicio) {
    // Cut to the column's size: a longer text cannot fail the query.
    q.ParamByName(QStringLiteral("BUSCA")).SetAsString(AparaCortaCaracteres(busca, kDescr));
    q.ParamByName(QStringLiteral("ATIVO")).SetAsBoolean(ativos);
    q.ParamByName(QStringLiteral("NCAIXA")).SetAsInteger(NCaixa());
    if (idGrupo >= 1)
        q.ParamByName(QStringLiteral("ID_GRUPO")).SetAsInteger(idGrupo);
    if (idAbertura < 1) {
        // TDateTime counts days and holds the time as the fraction: floor turns 45000.75 into
        // 45000. The bounds are then whole days, and BETWEEN takes in both the first and the last.
        q.ParamByName(QStringLiteral("INICIO")).SetAsDate(std::floor(inicio));
        q.ParamByName(QStringLiteral("FIM")).SetAsDate(std::floor(fim));
    } else {
        q.ParamByName(QStringLiteral("ID_ABERTURA_CAIXA")).SetAsInteger(idAbertura);
    }
}

// Tells whether a group may be stored under this name and warns the user itself when not, so
// callers just stop on false. The insert passes ID 0, having no row yet; the rename passes the ID
// of its row.
bool nomeGrupoLivre(const QString& nome, int id, int modo) {
    // A blank name would list as an empty row nobody can pick by name.
    if (nome.trimmed().isEmpty()) {
        TKdBase::MostrarAviso(QStringLiteral("Informe o nome do grupo!"));
        return false;
    }
    if (dm().ExisteRegistro(QStringLiteral("DESPESA_GRUPOS"), QStringLiteral("DESCR"), nome, id, modo)) {
        TKdBase::MostrarAviso(QStringLiteral("Já existe um grupo com esse nome!"));
        return false;
    }
    return true;
}

} // namespace

void TDespesa::CarregarGrupos(TComboItens& combo, bool todos) {
    EmOperacao(*dm().Transacao, QStringLiteral("Erro ao carregar grupos de despesa!"), TFimTransacao::Manter,
               [&] {
                   TSQLQuery& q = Preparar(QStringLiteral("SELECT DG.ID, DG.DESCR FROM DESPESA_GRUPOS DG"));
                   q.Open();
                   // Cleared only once the query has opened, so a failing read leaves the former
                   // items in place.
                   combo.Limpar();
                   if (todos)
                       combo.Adicionar(QStringLiteral("TODOS"), 0);
                   for (q.First(); !q.Eof(); q.Next())
                       combo.Adicionar(q.Fields(1).AsString(), q.Fields(0).AsInteger());
                   combo.SelecionarPrimeiro();
               });
}

int TDespesa::ListarGrupos(TMemDataset& dados, int idSelecionado) {
    EmOperacao(*dm().Transacao, QString(), TFimTransacao::Manter, [&] {
        TSQLQuery& q = Preparar(QStringLiteral("SELECT D.ID, D.DESCR FROM DESPESA_GRUPOS D"));
        q.Open();
        CopiarConsulta(q, dados);
    });
    // Stands after the operation because it works on the copied rows alone and no longer needs the
    // query.
    return Posicionar(dados, idSelecionado);
}

int TDespesa::InserirGrupo(const QString& nome) {
    if (!nomeGrupoLivre(nome, 0, 1))
        return 0;
    int id = 0;
    // Rolled back on failure; the database's error passes as it is (the insert has no message of its own).
    EmOperacao(*dm().Transacao, QString(), TFimTransacao::Commit, [&] {
        TSQLQuery& q =
            Preparar(QStringLiteral("INSERT INTO DESPESA_GRUPOS (DESCR) VALUES (:DESCR) RETURNING(ID)"));
        q.ParamByName(QStringLiteral("DESCR")).SetAsString(AparaCortaCaracteres(nome, kDescrGrupo));
        // Open and not ExecSQL: RETURNING gives back a row, and the new ID is read from it.
        q.Open();
        id = q.Fields(0).AsInteger();
    });
    return id;
}

// Renames a group, then logs the change. The former name comes from RETURNING OLD.DESCR of the
// same UPDATE, so it is exactly the value that was replaced and needs no separate read. A refused
// name ends the call before anything is written or logged.
void TDespesa::AlterarGrupo(const QString& nome, int id) {
    if (!nomeGrupoLivre(nome, id, 3))
        return;
    // Cut before the update so that the log gets the name as stored, not as typed.
    const QString novo = AparaCortaCaracteres(nome, kDescrGrupo);
    QString antigo;
    EmOperacao(*dm().Transacao, QStringLiteral("Erro ao alterar grupo de despesa!"), TFimTransacao::Commit,
               [&] {
                   TSQLQuery& q = Preparar(QStringLiteral(
                       "UPDATE DESPESA_GRUPOS SET DESCR = :DESCR WHERE ID = :ID RETURNING OLD.DESCR"));
                   q.ParamByName(QStringLiteral("DESCR")).SetAsString(novo);
                   q.ParamByName(QStringLiteral("ID")).SetAsInteger(id);
                   q.Open();
                   if (!q.Eof())
                       antigo = q.Fields(0).AsString();
               });
    dm().RegistrarAlteracao(QStringLiteral("GRUPO DE DESPESA"), QStringLiteral("DESPESA_GRUPOS"),
                            QStringLiteral("DESCR"), antigo, novo);
}

// Fills dados with the rows, then runs a second query over the same condition for SomaDespesas, so
// list and total follow one filter. The end of the period comes before its start in the arguments;
// both are TDateTime, so swapped dates still compile and BETWEEN then finds nothing.
int TDespesa::Listar(TMemDataset& dados, int idSelecionado, bool ativos, bool ordenarPorGrupo,
                     const QString& busca, int idAbertura, int idGrupo, TDateTime fim, TDateTime inicio) {
    const QString filtro = filtroLista(idAbertura, idGrupo);
    QString sql = QStringLiteral("SELECT D.ID, D.DATA, D.HORA, DG.DESCR GRUPO, D.DESCR, D.VALOR") + filtro;
    // Newest first by ID, or by group name with the newest first inside each group. Asked by
    // opening, the list has no ORDER BY and ordenarPorGrupo has no effect.
    if (idAbertura < 1)
        sql += ordenarPorGrupo ? QStringLiteral(" ORDER BY DG.DESCR ASC, D.ID DESC")
                               : QStringLiteral(" ORDER BY D.ID DESC");
    EmOperacao(*dm().Transacao, QStringLiteral("Erro carregar despesas!"), TFimTransacao::Manter, [&] {
        TSQLQuery& q = Preparar(sql);
        parametrosLista(q, ativos, busca, idAbertura, idGrupo, fim, inicio);
        q.Open();
        CopiarConsulta(q, dados);
    });
    EmOperacao(*dm().Transacao, QStringLiteral("Erro carregar despesas!"), TFimTransacao::Manter, [&] {
        TSQLQuery& q = Preparar(QStringLiteral("SELECT SUM(D.VALOR) T") + filtro);
        parametrosLista(q, ativos, busca, idAbertura, idGrupo, fim, inicio);
        q.Open();
        // Assigned last: when either query fails, the sum of the former list stays.
        SomaDespesas = q.Fields(0).AsCurrency();
    });
    return Posicionar(dados, idSelecionado);
}

// Unlike Listar, this takes the terminal from its argument and not from NCaixa(), and it leaves
// SomaDespesas alone. With nCaixa 3 only terminal 3 counts, with 0 the terminal is not tested.
Currency TDespesa::ListarPeriodo(TMemDataset& dados, int nCaixa, TDateTime fim, TDateTime inicio) {
    const QString filtro = QStringLiteral(" FROM DESPESAS D WHERE D.ATIVO = TRUE AND (D.DATA BETWEEN :INICIO "
                                          "AND :FIM)") +
                           (nCaixa >= 1 ? QStringLiteral(" AND D.NCAIXA = :NCAIXA") : QString());
    // One binder for the rows and the sum, as both use filtro. NCAIXA is set under the same test
    // that added it to the text.
    auto parametros = [&](TSQLQuery& q) {
        q.ParamByName(QStringLiteral("INICIO")).SetAsDate(std::floor(inicio));
        q.ParamByName(QStringLiteral("FIM")).SetAsDate(std::floor(fim));
        if (nCaixa >= 1)
            q.ParamByName(QStringLiteral("NCAIXA")).SetAsInteger(nCaixa);
    };
    Currency soma;
    EmOperacao(*dm().Transacao, QStringLiteral("Erro ao listar despesas!"), TFimTransacao::Manter, [&] {
        TSQLQuery& q = Preparar(QStringLiteral("SELECT D.ID, D.DATA, D.HORA, D.DESCR, D.VALOR") + filtro +
                                QStringLiteral(" ORDER BY D.ID DESC"));
        parametros(q);
        q.Open();
        CopiarConsulta(q, dados);
        TSQLQuery& s = Preparar(QStringLiteral("SELECT SUM(D.VALOR) T") + filtro);
        parametros(s);
        s.Open();
        soma = s.Fields(0).AsCurrency();
    });
    return soma;
}

// The insert without an end to the transaction: Inserir commits after it, PagarConta first adds
// the bill's deletion. It must therefore run inside an EmOperacao of its caller.
int TDespesa::inserir(int idGrupo, const QString& descricao, Currency valor) {
    // Throws when no register is open, before the INSERT is prepared, and the caller's operation
    // fails as a whole. The lookup keeps the transaction open, so it can run in the middle of the
    // caller's.
    const int abertura = TMovimentoCaixa().AberturaParaLancar(QStringLiteral("a despesa"));
    // Date and time are taken from the database server, so terminals with differing clocks still
    // record on one time scale.
    TSQLQuery& q = Preparar(QStringLiteral(
        "INSERT INTO DESPESAS (ID_GRUPO, ID_ABERTURA_CAIXA, ID_USUARIO, NCAIXA, DESCR, VALOR, DATA, HORA, "
        "ATIVO) VALUES (:ID_GRUPO, :ID_ABERTURA_CAIXA, :ID_USUARIO, :NCAIXA, :DESCR, :VALOR, CURRENT_DATE, "
        "CURRENT_TIME, TRUE) RETURNING(ID)"));
    q.ParamByName(QStringLiteral("ID_GRUPO")).SetAsInteger(idGrupo);
    q.ParamByName(QStringLiteral("ID_ABERTURA_CAIXA")).SetAsInteger(abertura);
    q.ParamByName(QStringLiteral("ID_USUARIO")).SetAsInteger(IdUsuario());
    q.ParamByName(QStringLiteral("NCAIXA")).SetAsInteger(NCaixa());
    q.ParamByName(QStringLiteral("DESCR")).SetAsString(AparaCortaCaracteres(descricao, kDescr));
    q.ParamByName(QStringLiteral("VALOR")).SetAsCurrency(valor);
    q.Open();
    return q.Fields(0).AsInteger();
}

int TDespesa::Inserir(int idGrupo, const QString& descricao, Currency valor) {
    int id = 0;
    // Rolled back on failure; the database's error passes as it is (the insert has no message of its own).
    EmOperacao(*dm().Transacao, QString(), TFimTransacao::Commit,
               [&] { id = inserir(idGrupo, descricao, valor); });
    return id;
}

int TDespesa::PagarConta(int idConta, int idGrupo, const QString& descricao, Currency valor) {
    int id = 0;
    // Manter leaves the transaction open on success. Commit here would settle the expense and the
    // deletion before the log row exists.
    EmOperacao(*dm().Transacao, QStringLiteral("Erro ao pagar conta!"), TFimTransacao::Manter, [&] {
        // The expense goes first: with the register closed it throws, and the DELETE of the bill
        // is not reached.
        id = inserir(idGrupo, descricao, valor);
        TSQLQuery& q = Preparar(QStringLiteral("DELETE FROM CONTAS_PAGAR WHERE ID = :ID"));
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(idConta);
        q.ExecSQL();
    });
    // The log row's commit is the one commit of the expense, the deletion and the log; a failing log
    // rolls all three back.
    dm().RegistrarAlteracao(QStringLiteral("CONTA PAGA"), QStringLiteral("CONTAS_PAGAR"),
                            QStringLiteral("ID"), QString::number(idConta), QStringLiteral("0"));
    return id;
}

// Updates group, description and value only. Opening, terminal, user, date and time stay as first
// stored, so a corrected expense still counts in the cash opening it was paid from.
void TDespesa::Alterar(int id, int idGrupo, Currency valor, const QString& descricao) {
    const QString descr = AparaCortaCaracteres(descricao, kDescr);
    int grupoAntigo = 0;
    QString descrAntiga;
    Currency valorAntigo;
    EmOperacao(*dm().Transacao, QStringLiteral("Erro ao alterar despesa!"), TFimTransacao::Commit, [&] {
        TSQLQuery& q = Preparar(QStringLiteral("UPDATE DESPESAS SET ID_GRUPO = :ID_GRUPO, DESCR = :DESCR, "
                                               "VALOR = :VALOR WHERE ID = :ID RETURNING OLD.ID_GRUPO, "
                                               "OLD.DESCR, OLD.VALOR"));
        q.ParamByName(QStringLiteral("ID_GRUPO")).SetAsInteger(idGrupo);
        q.ParamByName(QStringLiteral("DESCR")).SetAsString(descr);
        q.ParamByName(QStringLiteral("VALOR")).SetAsCurrency(valor);
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(id);
        q.Open();
        if (!q.Eof()) {
            grupoAntigo = q.Fields(0).AsInteger();
            descrAntiga = q.Fields(1).AsString();
            valorAntigo = q.Fields(2).AsCurrency();
        }
    });
    const QString tabela = QStringLiteral("DESPESAS");
    // One log call for each column, after the update is committed. The description from before the
    // change comes first in all three, so the entries belong together even when the description
    // itself was edited.
    dm().RegistrarAlteracao(descrAntiga, tabela, QStringLiteral("ID_GRUPO"), QString::number(grupoAntigo),
                            QString::number(idGrupo));
    dm().RegistrarAlteracao(descrAntiga, tabela, QStringLiteral("DESCR"), descrAntiga, descr);
    dm().RegistrarAlteracao(descrAntiga, tabela, QStringLiteral("VALOR"), Valor2(valorAntigo, false),
                            Valor2(valor, false));
}

void TDespesa::AtivarDesativar(int id, bool ativo) {
    dm().AtivarDesativar(QStringLiteral("DESPESAS"), id, ativo);
}

// Shows nothing until the windows layer has installed the callback.
void TDespesa::ImprimirRelatorio(TMemDataset& dados) {
    if (MostrarRelatorio)
        MostrarRelatorio(dados);
}

// Periodo and Saldo are handed on as they stand. Nothing here fills them, so the caller sets both
// before this call.
void TDespesa::ImprimirBalanco(TMemDataset& receitas, TMemDataset& estornos, TMemDataset& despesas) {
    if (MostrarBalanco)
        MostrarBalanco(Periodo, Saldo, receitas, estornos, despesas);
}

// Builds the receipt from the rows in dados and prints nothing itself. The two dates only appear
// in the heading and filter no row, so they must be those the list was loaded with.
QStringList TDespesa::LinhasCupomLista(TMemDataset& dados, TDateTime fim, TDateTime inicio) {
    const Currency soma = TDataModulo::SomarCampo(dados, QStringLiteral("VALOR"));
    // A total of zero gives no lines at all, which ImprimirCupomLista answers with its warning.
    if (soma == Currency())
        return {};
    QStringList l = {QStringLiteral("<e></ce><n>"),
                     QStringLiteral("DESPESAS"),
                     QStringLiteral("</n></e></ae>"),
                     QStringLiteral("Data: ") + DataAtual() + QStringLiteral(" - Hora: ") + HoraAtual(),
                     QStringLiteral("</linha_dupla>"),
                     QStringLiteral("Caixa nº ") + QString::number(NCaixa()),
                     QStringLiteral("Período de ") + DataTexto(inicio) + QStringLiteral(" à ") +
                         DataTexto(fim),
                     QStringLiteral("</linha_dupla>")};
    // Keeps the separator between rows and off the top: three expenses give two "--" lines.
    bool primeira = true;
    for (dados.First(); !dados.Eof(); dados.Next()) {
        if (!primeira)
            l << QStringLiteral("--");
        primeira = false;
        // The description is text typed by a user and the receipt's lines carry printer tags, so
        // it goes through SemTags before it joins them.
        l << QStringLiteral("Data: ") + dados.FieldByName(QStringLiteral("DATA")).AsString() +
                 QStringLiteral(" - Hora: ") + dados.FieldByName(QStringLiteral("HORA")).AsString()
          << SemTags(dados.FieldByName(QStringLiteral("DESCR")).AsString())
          << QStringLiteral("Valor: R$ ") +
                 Valor2(dados.FieldByName(QStringLiteral("VALOR")).AsCurrency(), true);
    }
    // The loop ends past the last row; this puts the caller's dataset back on a row.
    dados.First();
    l << QStringLiteral("</linha_simples>") << QStringLiteral("<n>")
      << QStringLiteral("TOTAL: R$ ") + Valor2(soma, true) << QStringLiteral("</n>")
      << QStringLiteral("</pular_linhas>") << QStringLiteral("</pular_linhas>")
      << QStringLiteral("</linha_simples>");
    return l;
}

void TDespesa::ImprimirCupomLista(TMemDataset& dados, TDateTime fim, TDateTime inicio) {
    const QStringList l = LinhasCupomLista(dados, fim, inicio);
    if (l.isEmpty()) {
        TKdBase::MostrarAviso(QStringLiteral("Não há despesas para imprimir!"));
        return;
    }
    TKdImpTerm().Imprimir(l);
}

// Reads the expense again by its ID, so the receipt shows what is stored and not what a screen
// holds.
QStringList TDespesa::LinhasCupom(int id) {
    QStringList l;
    EmOperacao(*dm().Transacao, QString(), TFimTransacao::Manter, [&] {
        TSQLQuery& q =
            Preparar(QStringLiteral("SELECT DATA, HORA, DESCR, VALOR FROM DESPESAS WHERE ID = :ID"));
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(id);
        q.Open();
        // Leaves the lambda only: l is still empty and is returned so below.
        if (q.Eof())
            return;
        l = QStringList{QStringLiteral("<e></ce><n>"),
                        QStringLiteral("DESPESA"),
                        QStringLiteral("</n></e></ae>"),
                        QStringLiteral("Data: ") + DataTexto(q.Fields(0).AsDateTime()) +
                            QStringLiteral(" - Hora: ") + HoraTexto(q.Fields(1).AsDateTime()),
                        QStringLiteral("Caixa nº ") + QString::number(NCaixa()),
                        QStringLiteral("</linha_dupla>"),
                        QStringLiteral("Pagamos a quantia de<n> R$ ") +
                            Valor2(q.Fields(3).AsCurrency(), true) + QStringLiteral("</n>"),
                        QStringLiteral("referente à ") + SemTags(q.Fields(2).AsString()),
                        QStringLiteral("</linha_dupla>"),
                        QStringLiteral("</pular_linhas>"),
                        QStringLiteral("</pular_linhas>"),
                        QStringLiteral("</linha_simples>")};
    });
    return l;
}

// An expense that is not found prints nothing and raises no warning, unlike an empty list.
void TDespesa::ImprimirCupom(int id) {
    const QStringList l = LinhasCupom(id);
    if (!l.isEmpty())
        TKdImpTerm().Imprimir(l);
}
