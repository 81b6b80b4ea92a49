#include "sales/financeiro/libSangrias.h"

#include "database/KdDB.h"
#include "database/Operacao.h"
#include "platform/dataset/MemDataset.h"
#include "sales/financeiro/ApoioFinanceiro.h"
#include "sales/financeiro/libMovimentoCaixa.h"

#include <cmath>

using namespace financeiro;

namespace {

const int kDescr = 60;

QString filtro(int idAbertura) {
    return QStringLiteral(" FROM SANGRIAS WHERE ATIVO = :ATIVO AND NCAIXA = :NCAIXA") +
           (idAbertura < 1 ? QStringLiteral(" AND DATA BETWEEN :INICIO AND :FIM")
                           : QStringLiteral(" AND ID_ABERTURA_CAIXA = :ID_ABERTURA_CAIXA"));
}

void parametros(TSQLQuery& q, bool ativos, TDateTime inicio, TDateTime fim, int idAbertura) {
    q.ParamByName(QStringLiteral("ATIVO")).SetAsBoolean(ativos);
    q.ParamByName(QStringLiteral("NCAIXA")).SetAsInteger(NCaixa());
    if (idAbertura < 1) {
        q.ParamByName(QStringLiteral("INICIO")).SetAsDate(std::floor(inicio));
        q.ParamByName(QStringLiteral("FIM")).SetAsDate(std::floor(fim));
    } else {
        q.ParamByName(QStringLiteral("ID_ABERTURA_CAIXA")).SetAsInteger(idAbertura);
    }
}

} // namespace

int TSangria::Inserir(const QString& descricao, Currency valor) {
    const int abertura = TMovimentoCaixa().AberturaParaLancar(QStringLiteral("a sangria"));
    int id = 0;
    EmOperacao(*dm().Transacao, QStringLiteral("Erro ao inserir sangria!"), TFimTransacao::Commit, [&] {
        TSQLQuery& q = Preparar(QStringLiteral(
            "INSERT INTO SANGRIAS (ID_USUARIO, ID_ABERTURA_CAIXA, NCAIXA, DESCR, VALOR, DATA, HORA, ATIVO) "
            "VALUES (:ID_USUARIO, :ID_ABERTURA_CAIXA, :NCAIXA, :DESCR, :VALOR, CURRENT_DATE, CURRENT_TIME, "
            "TRUE) RETURNING ID"));
        q.ParamByName(QStringLiteral("ID_USUARIO")).SetAsInteger(IdUsuario());
        q.ParamByName(QStringLiteral("ID_ABERTURA_CAIXA")).SetAsInteger(abertura);
        q.ParamByName(QStringLiteral("NCAIXA")).SetAsInteger(NCaixa());
        q.ParamByName(QStringLiteral("DESCR")).SetAsString(AparaCortaCaracteres(descricao, kDescr));
        q.ParamByName(QStringLiteral("VALOR")).SetAsCurrency(valor);
        q.Open();
        id = q.Fields(0).AsInteger();
    });
    return id;
}

int TSangria::Listar(TMemDataset& dados, bool ativos, TDateTime inicio, TDateTime fim, int idAbertura,
                     int idSelecionado) {
    const QString f = filtro(idAbertura);
    EmOperacao(*dm().Transacao, QStringLiteral("Erro ao carregar sangrias!"), TFimTransacao::Manter, [&] {
        TSQLQuery& q = Preparar(QStringLiteral("SELECT ID, DATA, HORA, DESCR, VALOR") + f +
                                QStringLiteral(" ORDER BY ID DESC"));
        parametros(q, ativos, inicio, fim, idAbertura);
        q.Open();
        CopiarConsulta(q, dados);
    });
    EmOperacao(*dm().Transacao, QStringLiteral("Erro ao somar sangrias!"), TFimTransacao::Manter, [&] {
        TSQLQuery& q = Preparar(QStringLiteral("SELECT SUM(VALOR)") + f);
        parametros(q, ativos, inicio, fim, idAbertura);
        q.Open();
        SomaSangrias = q.Fields(0).AsCurrency();
    });
    return Posicionar(dados, idSelecionado);
}

void TSangria::Alterar(int id, const QString& descricao, Currency valor) {
    const QString descr = AparaCortaCaracteres(descricao, kDescr);
    QString descrAntiga;
    Currency valorAntigo;
    EmOperacao(*dm().Transacao, QStringLiteral("Erro ao pegar dados antigos da sangria!"),
               TFimTransacao::Manter, [&] {
                   TSQLQuery& q =
                       Preparar(QStringLiteral("SELECT DESCR, VALOR FROM SANGRIAS WHERE ID = :ID"));
                   q.ParamByName(QStringLiteral("ID")).SetAsInteger(id);
                   q.Open();
                   if (!q.Eof()) {
                       descrAntiga = q.Fields(0).AsString();
                       valorAntigo = q.Fields(1).AsCurrency();
                   }
               });
    EmOperacao(*dm().Transacao, QStringLiteral("Erro ao alterar sangria!"), TFimTransacao::Commit, [&] {
        TSQLQuery& q =
            Preparar(QStringLiteral("UPDATE SANGRIAS SET DESCR = :DESCR, VALOR = :VALOR WHERE ID = :ID"));
        q.ParamByName(QStringLiteral("DESCR")).SetAsString(descr);
        q.ParamByName(QStringLiteral("VALOR")).SetAsCurrency(valor);
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(id);
        q.ExecSQL();
    });
    const QString ident =
        QStringLiteral("ID abertura caixa: ") + QString::number(TMovimentoCaixa().ObterAberturaAtual());
    const QString tabela = QStringLiteral("SANGRIAS");
    dm().RegistrarAlteracao(ident, tabela, QStringLiteral("DESCR"), descrAntiga, descr);
    dm().RegistrarAlteracao(ident, tabela, QStringLiteral("VALOR"),
                            TextoEscaladoCompacto(valorAntigo.raw(), 4),
                            TextoEscaladoCompacto(valor.raw(), 4));
}

void TSangria::AtivarDesativar(int id, bool ativo) {
    dm().AtivarDesativar(QStringLiteral("SANGRIAS"), id, ativo);
}
