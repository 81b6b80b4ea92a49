// An imported file stored as a row of NF with all its groups (the shop's own note, or a clone that
// becomes a new note): one transaction for the whole note, so a failing group leaves nothing behind and,
// for a clone, gives its reserved number back.
#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "database/KdDB.h"
#include "database/Operacao.h"
#include "platform/core/Relogio.h"
#include "registers/importacao/libImportNF.h"
#include "registers/produtos/ProdutosInterno.h"

void TImportNF::gravarNota(const QByteArray& xml) {
    const bool clone = TipoImportacao == 3;
    if (!GravarGruposNota) {
        TKdBase::MostrarAviso(QStringLiteral("Gravação de NF não disponível!"));
        ID_NF = 0;
        return;
    }
    int numero = 0;
    try {
        // The outer operation: every save of the engine inside it joins the one transaction.
        EmOperacao(*DataModulo->Transacao, QString(), TFimTransacao::Commit, [&] {
            try {
                if (clone)
                    numero = Config->ReservarNumero(TDocumentoNumerado::NFe55);
                const QDateTime agora = Relogio::atual().agora();
                const TDateTime dataAgora = QDateToDateTime(agora.date());
                const TDateTime horaAgora = QDateTimeToDateTime(agora);
                TSQLQuery& q = consulta(QStringLiteral(
                    "INSERT INTO NF (CRT, ID_CLIENTE, ID_VENDA, CHAVE, NATOP, MOD, SERIE, NNF, DATA_EMISSAO, "
                    "HORA_EMISSAO, DATA_SAI_ENT, HORA_SAI_ENT, CSTAT, NPROT, XMOTIVO, TPNF, IDDEST, FINNFE, "
                    "INDFINAL, INDPRESS, INDINTERMED, CNPJ_INTERMED, IDCADINTTRAN, INFADFISCO, INFCPL, "
                    "XNEMP, "
                    "XPED, LEI_TRANSP_FISCAL, XML, VPROD, VDESC, VSEG, VFRETE, VOUTRO, VST) VALUES (:CRT, "
                    ":ID_CLIENTE, :ID_VENDA, :CHAVE, :NATOP, :MOD, :SERIE, :NNF, :DATA_EMISSAO, "
                    ":HORA_EMISSAO, "
                    ":DATA_SAI_ENT, :HORA_SAI_ENT, :CSTAT, :NPROT, :XMOTIVO, :TPNF, :IDDEST, :FINNFE, "
                    ":INDFINAL, "
                    ":INDPRESS, :INDINTERMED, :CNPJ_INTERMED, :IDCADINTTRAN, :INFADFISCO, :INFCPL, :XNEMP, "
                    ":XPED, "
                    "1, :XML, :VPROD, :VDESC, :VSEG, :VFRETE, :VOUTRO, :VST) RETURNING ID"));
                auto texto = [&](const char* nome, const QString& v, int tamanho) {
                    q.ParamByName(QLatin1String(nome)).SetAsString(produtos::cortar(v, tamanho));
                };
                auto inteiro = [&](const char* nome, int v) {
                    q.ParamByName(QLatin1String(nome)).SetAsInteger(v);
                };
                auto moeda = [&](const char* nome, Currency v) {
                    q.ParamByName(QLatin1String(nome)).SetAsCurrency(v);
                };
                inteiro("CRT", CRT);
                if (ID_DESTINATARIO >= 1)
                    inteiro("ID_CLIENTE", ID_DESTINATARIO);
                else
                    q.ParamByName(QStringLiteral("ID_CLIENTE")).Clear();
                q.ParamByName(QStringLiteral("ID_VENDA")).Clear();
                texto("CHAVE", clone ? QString() : CHAVE, 44);
                texto("NATOP", NATOP, 60);
                inteiro("MOD", Modelo);
                texto("SERIE", clone ? QString::number(Config->SerieNotaFiscal55()) : SERIE, 3);
                texto("NNF", clone ? QString::number(numero) : NNF, 9);
                q.ParamByName(QStringLiteral("DATA_EMISSAO")).SetAsDate(clone ? dataAgora : DATA_EMISSAO);
                q.ParamByName(QStringLiteral("HORA_EMISSAO")).SetAsTime(clone ? horaAgora : HORA_EMISSAO);
                produtos::definirData(q.ParamByName(QStringLiteral("DATA_SAI_ENT")),
                                      clone ? dataAgora : DATA_SAI_ENT);
                q.ParamByName(QStringLiteral("HORA_SAI_ENT")).SetAsTime(clone ? horaAgora : HORA_SAI_ENT);
                inteiro("CSTAT", clone ? 0 : CSTAT);
                texto("NPROT", clone ? QString() : NPROT, 60);
                texto("XMOTIVO", clone ? QStringLiteral("CLONADA DO XML") : XMOTIVO, 255);
                inteiro("TPNF", TPNF);
                inteiro("IDDEST", IDDEST);
                inteiro("FINNFE", FINNFE);
                inteiro("INDFINAL", INDFINAL);
                inteiro("INDPRESS", INDPRESS);
                inteiro("INDINTERMED", INDINTERMED);
                texto("CNPJ_INTERMED", CNPJ_INTERMED, 14);
                texto("IDCADINTTRAN", IDCADINTTRAN, 60);
                texto("INFADFISCO", INFADFISCO, 2000);
                texto("INFCPL", INFCPL, 5000);
                texto("XNEMP", XNEMP, 22);
                texto("XPED", XPED, 60);
                q.ParamByName(QStringLiteral("XML")).SetAsBlob(xml);
                moeda("VPROD", VPROD);
                moeda("VDESC", VDESC);
                moeda("VSEG", VSEG);
                moeda("VFRETE", VFRETE);
                moeda("VOUTRO", VOUTRO);
                moeda("VST", VST);
                q.Open();
                ID_NF = q.FieldByName(QStringLiteral("ID")).AsInteger();
                q.Close();
            } catch (const std::exception& e) {
                throw EDatabaseError(QStringLiteral("Erro ao salvar dados!\r") + MensagemDe(e));
            }
            GravarGruposNota(ID_NF, m_dados);
        });
    } catch (...) {
        // Nothing was kept: the number goes back with the rollback, and the settings' copy follows it.
        if (numero > 0)
            Config->AvancarNumero(TDocumentoNumerado::NFe55, numero);
        ID_NF = 0;
        throw;
    }
}
