#include "sales/restaurante/libContasPagar.h"

#include "app/base/KdBase.h"
#include "app/base/KdCSV.h"
#include "database/KdDB.h"
#include "database/Operacao.h"
#include "platform/dataset/MemDataset.h"
#include "sales/restaurante/ApoioRestaurante.h"

#include <QDir>

using namespace restaurante;

namespace {

TDateTime lerData(const QString& sql) {
    TDateTime d = DataHoraVazia;
    EmOperacao(*dm().Transacao, QStringLiteral("Erro ao Executar comando SQL!"), TFimTransacao::Manter, [&] {
        TSQLQuery& q = Preparar(sql);
        q.Open();
        if (!q.Eof() && !q.Fields(0).IsNull())
            d = q.Fields(0).AsDateTime();
    });
    return d;
}

} // namespace

int TContasPagar::Listar(TMemDataset& destino) {
    const QString filtro = QStringLiteral(
        " FROM CONTAS_PAGAR WHERE (VENCIMENTO BETWEEN :INICIO AND :FIM) AND DESCR CONTAINING :BUSCA");
    auto parametros = [&](TSQLQuery& q) {
        q.ParamByName(QStringLiteral("INICIO")).SetAsDate(Inicio);
        q.ParamByName(QStringLiteral("FIM")).SetAsDate(Fim);
        // Cut to the size of DESCR: a longer text cannot fail the query.
        q.ParamByName(QStringLiteral("BUSCA")).SetAsString(Busca.trimmed().left(100));
    };
    const QString mensagem = QStringLiteral("Erro ao listar contas a pagar!");
    EmOperacao(*dm().Transacao, mensagem, TFimTransacao::Manter, [&] {
        TSQLQuery& q =
            Preparar(QStringLiteral("SELECT ID, FALSE AS SELECIONADO, DESCR, VALOR, VENCIMENTO, OPERACAO") +
                     filtro + QStringLiteral(" ORDER BY VENCIMENTO, OPERACAO"));
        parametros(q);
        q.Open();
        CopiarConsulta(q, destino);
    });
    EmOperacao(*dm().Transacao, mensagem, TFimTransacao::Manter, [&] {
        TSQLQuery& q = Preparar(QStringLiteral("SELECT SUM(VALOR) T") + filtro);
        parametros(q);
        q.Open();
        Total = q.Fields(0).AsCurrency();
    });
    return destino.RecordCount();
}

QString TContasPagar::DescricaoParcela(const QString& descr, int k, int nVezes) {
    if (nVezes <= 0)
        return descr;
    return descr + QStringLiteral(" - ") + QStringLiteral("%1").arg(k, 2, 10, QLatin1Char('0')) + u'/' +
           QStringLiteral("%1").arg(nVezes + 1, 2, 10, QLatin1Char('0'));
}

TDateTime TContasPagar::VencimentoParcela(TDateTime primeiro, int k) {
    // Each month moves on from the date just used: once a short month clamps the day, it stays clamped.
    QDate d = DateToQDate(primeiro);
    for (int i = 1; i < k; ++i)
        d = d.addMonths(1);
    return QDateToDateTime(d);
}

void TContasPagar::Inserir() {
    for (int k = 1; k <= NVezes + 1; ++k) {
        // Each bill commits on its own: those stored before a failure stay.
        EmOperacao(*dm().Transacao, QStringLiteral("Erro ao inserir conta!"), TFimTransacao::Commit, [&] {
            TSQLQuery& q =
                Preparar(QStringLiteral("INSERT INTO CONTAS_PAGAR (DESCR, VALOR, VENCIMENTO, OPERACAO) "
                                        "VALUES (:DESCR, :VALOR, :VENCIMENTO, :OPERACAO) RETURNING (ID)"));
            q.ParamByName(QStringLiteral("DESCR")).SetAsString(DescricaoParcela(Descr, k, NVezes));
            q.ParamByName(QStringLiteral("VALOR")).SetAsCurrency(Valor);
            q.ParamByName(QStringLiteral("VENCIMENTO")).SetAsDate(VencimentoParcela(Vencimento, k));
            q.ParamByName(QStringLiteral("OPERACAO")).SetAsDate(Operacao);
            q.Open();
            ID = q.Fields(0).AsInteger();
        });
    }
}

void TContasPagar::Alterar() {
    QString descr, valor, venc, oper;
    bool achou = false;
    EmOperacao(*dm().Transacao, QStringLiteral("Erro ao editar conta!"), TFimTransacao::Commit, [&] {
        TSQLQuery& q = Preparar(
            QStringLiteral("UPDATE CONTAS_PAGAR SET DESCR = :DESCR, VALOR = :VALOR, VENCIMENTO = "
                           ":VENCIMENTO, OPERACAO = :OPERACAO "
                           "WHERE ID = :ID RETURNING OLD.DESCR, OLD.VALOR, OLD.VENCIMENTO, OLD.OPERACAO"));
        q.ParamByName(QStringLiteral("DESCR")).SetAsString(Descr);
        q.ParamByName(QStringLiteral("VALOR")).SetAsCurrency(Valor);
        q.ParamByName(QStringLiteral("VENCIMENTO")).SetAsDate(Vencimento);
        q.ParamByName(QStringLiteral("OPERACAO")).SetAsDate(Operacao);
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(ID);
        q.Open();
        if (q.Eof())
            return;
        achou = true;
        descr = q.Fields(0).AsString();
        valor = restaurante::Valor(q.Fields(1).AsCurrency(), 2, false);
        venc = DataCurta(q.Fields(2).AsDateTime());
        oper = DataCurta(q.Fields(3).AsDateTime());
    });
    if (!achou)
        return;
    const QString ident = QStringLiteral("ALTERAÇÃO DE CONTA"), tabela = QStringLiteral("CONTAS_PAGAR");
    dm().RegistrarAlteracao(ident, tabela, QStringLiteral("DESCR"), descr, Descr);
    dm().RegistrarAlteracao(ident, tabela, QStringLiteral("VALOR"), valor,
                            restaurante::Valor(Valor, 2, false));
    dm().RegistrarAlteracao(ident, tabela, QStringLiteral("VENCIMENTO"), venc, DataCurta(Vencimento));
    dm().RegistrarAlteracao(ident, tabela, QStringLiteral("OPERACAO"), oper, DataCurta(Operacao));
}

bool TContasPagar::Excluir() {
    if (!TKdBase::Confirmar(QStringLiteral("Deseja realmente excluir a conta selecionada?")))
        return false;
    dm().ExcluirRegistro(QStringLiteral("CONTAS_PAGAR"), ID, QStringLiteral("REGISTRO EXCLUÍDO"));
    return true;
}

bool TContasPagar::Pagar() {
    if (!TKdBase::Confirmar(QStringLiteral("Deseja realmente pagar a conta selecionada?")))
        return false;
    // The expense, the bill's removal and its log row commit together: a bill is never paid twice nor
    // lost unpaid.
    EmOperacao(*dm().Transacao, QStringLiteral("Erro ao pagar conta!"), TFimTransacao::Manter, [&] {
        TSQLQuery& a = Preparar(
            QStringLiteral("SELECT MAX(ID) FROM ABERTURAS_CAIXAS WHERE NCAIXA = :NCAIXA AND ABERTO = TRUE"));
        a.ParamByName(QStringLiteral("NCAIXA")).SetAsInteger(NCaixa());
        a.Open();
        const int abertura = a.Fields(0).IsNull() ? 0 : a.Fields(0).AsInteger();
        if (abertura <= 0)
            throw EDatabaseError(QStringLiteral("Abra o caixa primeiro!"));
        TSQLQuery& q = Preparar(QStringLiteral("INSERT INTO DESPESAS (ID_GRUPO, ID_ABERTURA_CAIXA, "
                                               "ID_USUARIO, NCAIXA, DESCR, VALOR, DATA, HORA, ATIVO) "
                                               "VALUES (1, :ID_ABERTURA_CAIXA, :ID_USUARIO, :NCAIXA, :DESCR, "
                                               ":VALOR, CURRENT_DATE, CURRENT_TIME, TRUE) "
                                               "RETURNING ID"));
        q.ParamByName(QStringLiteral("ID_ABERTURA_CAIXA")).SetAsInteger(abertura);
        q.ParamByName(QStringLiteral("ID_USUARIO")).SetAsInteger(IDUsuario());
        q.ParamByName(QStringLiteral("NCAIXA")).SetAsInteger(NCaixa());
        // The expense's description holds 60 characters, the bill's 100.
        q.ParamByName(QStringLiteral("DESCR")).SetAsString(Descr.left(60));
        q.ParamByName(QStringLiteral("VALOR")).SetAsCurrency(Valor);
        q.Open();
        if (q.Fields(0).AsInteger() <= 0)
            throw EDatabaseError(QStringLiteral("Erro ao inserir despesa!"));
        TSQLQuery& d = Preparar(QStringLiteral("DELETE FROM CONTAS_PAGAR WHERE ID = :ID"));
        d.ParamByName(QStringLiteral("ID")).SetAsInteger(ID);
        d.ExecSQL();
    });
    dm().RegistrarAlteracao(QStringLiteral("REGISTRO EXCLUÍDO"), QStringLiteral("CONTAS_PAGAR"),
                            QStringLiteral("ID"), QString::number(ID), QStringLiteral("0"));
    return true;
}

TDateTime TContasPagar::MenorVencimento() {
    return lerData(QStringLiteral("SELECT MIN(VENCIMENTO) M FROM CONTAS_PAGAR"));
}

TDateTime TContasPagar::MaiorVencimentoVencido() {
    return lerData(
        QStringLiteral("SELECT MAX(VENCIMENTO) M FROM CONTAS_PAGAR WHERE VENCIMENTO <= CURRENT_DATE"));
}

QStringList TContasPagar::LinhasCSV(TMemDataset& dados) {
    QStringList r{QStringLiteral("Vencimento;Descrição;Valor;Operação")};
    for (dados.First(); !dados.Eof(); dados.Next()) {
        auto campo = [&](const char* n) -> const TField& {
            return dados.FieldByName(QString::fromLatin1(n));
        };
        r << DataCurta(campo("VENCIMENTO").AsDateTime()) + u';' + campo("DESCR").AsString() + u';' +
                 restaurante::Valor(campo("VALOR").AsCurrency(), 2, false) + u';' +
                 DataCurta(campo("OPERACAO").AsDateTime());
    }
    return r;
}

void TContasPagar::GravarCSV(TMemDataset& dados, const QString& arquivo) {
    TKdCSV csv;
    csv.SetLocalEscrita(arquivo);
    // The writer ends each line with LF: the CR before it makes the CR LF of the file.
    for (const QString& l : LinhasCSV(dados))
        csv.AdicionarLinha(l + u'\r');
    csv.Salvar();
}

void TContasPagar::ExportarCSV(TMemDataset& dados) {
    QString pasta;
    if (!TKdBase::SelecionarPasta(QStringLiteral("Escolha o Local para salvar o arquivo"), pasta))
        return;
    GravarCSV(dados, QDir(pasta).filePath(QStringLiteral("ContasPagar.csv")));
}
