#include "fiscal/comum/RelatorioXMLMes.h"

#include "app/config/libConfig.h"
#include "database/GuardaTransacao.h"
#include "database/KdDB.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Relogio.h"

namespace fiscal {

namespace {

QDate mesAnterior() {
    return Relogio::atual().agora().date().addMonths(-1);
}

const QString kMesModelo = QStringLiteral(
    "EXTRACT(MONTH FROM PERIODO) = :MES AND EXTRACT(YEAR FROM PERIODO) = :ANO AND MODELO = :MODELO");

void parametrosMes(TSQLQuery& q, int modelo, QDate d) {
    q.ParamByName(QStringLiteral("MES")).SetAsInteger(d.month());
    q.ParamByName(QStringLiteral("ANO")).SetAsInteger(d.year());
    q.ParamByName(QStringLiteral("MODELO")).SetAsInteger(modelo);
}

} // namespace

std::function<bool(int, const QString&, bool)>& EnviarRelatorioXML() {
    static std::function<bool(int, const QString&, bool)> enviar;
    return enviar;
}

bool RelatorioXMLRegistrado(int modelo, TDateTime data) {
    TSQLQuery& q = *DataModulo->Consulta;
    TGuardaTransacao guarda(*DataModulo->Transacao);
    try {
        q.Close();
        q.SetSQL(QStringLiteral("SELECT COUNT(ID) T FROM RELATORIO_XML WHERE ") + kMesModelo);
        parametrosMes(q, modelo, DateTimeToQDateTime(data).date());
        q.Open();
        guarda.Manter();
        return q.FieldByName(QStringLiteral("T")).AsInteger() > 0;
    } catch (const std::exception& e) {
        throw EDatabaseError(QStringLiteral("Erro ao verificar se possui relatório de XML!\r") +
                             MensagemFirebird(e));
    }
}

void InserirRelatorioXML(int modelo, bool possui, TDateTime data) {
    if (RelatorioXMLRegistrado(modelo, data))
        return;
    const QDate d = DateTimeToQDateTime(data).date();
    const QDate anterior = mesAnterior();
    if (d.month() != anterior.month() || d.year() != anterior.year()) {
        Dialogos::atual().MostrarAviso(QStringLiteral(
            "Não é pertimitido registrar no relatório um período que não seja o mês anterior."));
        return;
    }
    TSQLQuery& q = *DataModulo->Consulta;
    TGuardaTransacao guarda(*DataModulo->Transacao);
    try {
        q.Close();
        q.SetSQL(QStringLiteral("INSERT INTO RELATORIO_XML (PERIODO, DATA, HORA, MODELO, POSSUI, ENVIADO) "
                                "VALUES (:PERIODO, CURRENT_DATE, CURRENT_TIME, :MODELO, :POSSUI, FALSE)"));
        q.ParamByName(QStringLiteral("PERIODO")).SetAsDate(data);
        q.ParamByName(QStringLiteral("MODELO")).SetAsInteger(modelo);
        q.ParamByName(QStringLiteral("POSSUI")).SetAsBoolean(possui);
        q.ExecSQL();
        guarda.Commit();
    } catch (const std::exception& e) {
        throw EDatabaseError(QStringLiteral("Erro ao inserir relatorio de envio de xml!\r") +
                             MensagemFirebird(e));
    }
}

void RegistrarRelatorioXML(int modelo) {
    const QDate anterior = mesAnterior();
    TSQLQuery& q = *DataModulo->Consulta;
    bool possui = false;
    {
        TGuardaTransacao guarda(*DataModulo->Transacao);
        try {
            q.Close();
            q.SetSQL(QStringLiteral("SELECT ENVIADO, POSSUI FROM RELATORIO_XML WHERE ") + kMesModelo);
            parametrosMes(q, modelo, anterior);
            q.Open();
            for (q.First(); !q.Eof(); q.Next()) {
                if (q.FieldByName(QStringLiteral("ENVIADO")).AsBoolean()) {
                    q.Close();
                    guarda.Manter();
                    return;
                }
                possui = q.FieldByName(QStringLiteral("POSSUI")).AsBoolean();
            }
            q.Close();
            guarda.Manter();
        } catch (const std::exception& e) {
            guarda.Desfazer();
            throw EDatabaseError(QStringLiteral("Erro ao verificar se o relatório ja foi enviado!\r") +
                                 MensagemFirebird(e));
        }
    }
    const QString cnpj = Config ? Config->CNPJEmissor() : QString();
    if (!EnviarRelatorioXML() || !EnviarRelatorioXML()(modelo, cnpj, possui))
        return;
    TGuardaTransacao guarda(*DataModulo->Transacao);
    try {
        q.SetSQL(QStringLiteral("UPDATE RELATORIO_XML SET ENVIADO = TRUE WHERE ") + kMesModelo);
        parametrosMes(q, modelo, anterior);
        q.ExecSQL();
        guarda.Commit();
    } catch (const std::exception& e) {
        guarda.Desfazer();
        throw EDatabaseError(QStringLiteral("Erro ao verificar se o relatório ja foi enviado!\r") +
                             MensagemFirebird(e));
    }
}

} // namespace fiscal
