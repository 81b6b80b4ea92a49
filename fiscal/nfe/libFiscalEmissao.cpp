// Issuing: the note registered from its key, the first pending note, the monthly plan, and the issue
// cycle itself.
#include "app/config/libConfig.h"
#include "database/KdDB.h"
#include "fiscal/comum/CicloEmissao.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "fiscal/nfe/libFiscal.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Relogio.h"
#include "platform/dataset/MemDataset.h"

#include <QRegularExpression>

using fiscal::c;
using fiscal::executar;
using fiscal::p;

namespace {
// Starts with AND, so it can only follow an existing WHERE. A status outside this list counts as
// pending, 0 included; a NULL status does not match, because NOT IN yields unknown for it.
const QString kPendente = QStringLiteral(" AND CSTAT NOT IN (100, 101, 102, 302, 526)");
} // namespace

QString TFiscal::ChaveDoMotivo(const QString& motivo) {
    // The first run of digits after the first "[" (or in the whole text): a key only when it has exactly
    // 44 digits, so a label ("chNFe:") or a longer number never becomes a key.
    const qsizetype abre = motivo.indexOf(QLatin1Char('['));
    static const QRegularExpression digitos(QStringLiteral("[0-9]+"));
    // Without a bracket indexOf gives -1, so the search starts at 0 and covers the whole text. The
    // pattern takes a whole run of digits: "[chNFe:" followed by 44 digits gives the key, while a
    // run of 45 is rejected rather than cut. Only the first run is looked at, so a short number
    // ahead of the key gives an empty result.
    const QRegularExpressionMatch m = digitos.match(motivo, abre + 1);
    if (!m.hasMatch() || m.capturedLength() != 44)
        return {};
    return m.captured();
}

void TFiscal::ConsultarChaveDoMotivo(const QString& motivo) {
    const QString chave = ChaveDoMotivo(motivo);
    if (chave.isEmpty()) {
        Dialogos::atual().MostrarAviso(QStringLiteral("O motivo não cita uma chave de acesso válida!"));
        return;
    }
    ConsultarChave(chave);
}

// Each of its three normal endings leaves ID_NF on a row: the one holding this key, the one
// holding this number, or a new one. The object's key, model, series, number, dates and return
// fields must be filled beforehand, as the insert takes them as they are.
void TFiscal::InserirNFPorChave() {
    if (DataModulo->ExisteRegistro(QStringLiteral("NF"), QStringLiteral("CHAVE"), CHAVE, 0, 1)) {
        Dialogos::atual().MostrarAviso(QStringLiteral("A chave já consta no banco de dados!"));
        ID_NF = BuscarNFPorChave(CHAVE);
        return;
    }
    // The code of a key is drawn, so the same number asked again gives another key: the note of that
    // number is the one already registered.
    const int existente = executar(*this, QString(), [&](TOperacaoFiscal& op) {
        TSQLQuery& q =
            op.sql(QStringLiteral("SELECT ID FROM NF WHERE MOD = :MOD AND SERIE = :SERIE AND NNF = :NNF"));
        p(q, "MOD").SetAsInteger(Modelo);
        p(q, "SERIE").SetAsString(QString::number(SERIE));
        p(q, "NNF").SetAsString(QString::number(NNF));
        q.Open();
        // Zero stands for no such note, which is why the test below asks for an id above zero.
        return q.Eof() ? 0 : c(q, "ID").AsInteger();
    });
    if (existente > 0) {
        Dialogos::atual().MostrarAviso(QStringLiteral("A chave já consta no banco de dados!"));
        ID_NF = existente;
        return;
    }
    ID_NF = executar(*this, QStringLiteral("Erro ao salvar Chave da NF!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("INSERT INTO NF (CHAVE, MOD, SERIE, NNF, DATA_EMISSAO, "
                                             "HORA_EMISSAO, CSTAT, NPROT, XMOTIVO) VALUES "
                                             "(:CHAVE, :MOD, :SERIE, :NNF, :DATA_EMISSAO, :HORA_EMISSAO, "
                                             ":CSTAT, :NPROT, :XMOTIVO) RETURNING ID"));
        p(q, "CHAVE").SetAsString(CHAVE);
        p(q, "MOD").SetAsInteger(Modelo);
        p(q, "SERIE").SetAsString(QString::number(SERIE));
        p(q, "NNF").SetAsString(QString::number(NNF));
        p(q, "DATA_EMISSAO").SetAsDate(DATA_EMISSAO);
        p(q, "HORA_EMISSAO").SetAsTime(HORA_EMISSAO);
        p(q, "CSTAT").SetAsInteger(CSTAT);
        p(q, "NPROT").SetAsString(NPROT);
        p(q, "XMOTIVO").SetAsString(XMOTIVO);
        // Opened rather than executed, because RETURNING makes the insert hand back a row with the
        // new id.
        q.Open();
        return c(q, "ID").AsInteger();
    });
}

// Leaves the oldest emission date among the model's pending notes in DATA_EMISSAO, replacing what
// was there. A zero date means that nothing is pending, so callers must test for it before using
// the date.
void TFiscal::DataPrimeiraPendente() {
    DATA_EMISSAO = executar(*this, QStringLiteral("Erro ao buscar NF pendente!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("SELECT FIRST 1 DATA_EMISSAO FROM NF WHERE MOD = :MOD") +
                              kPendente + QStringLiteral(" ORDER BY DATA_EMISSAO"));
        p(q, "MOD").SetAsInteger(Modelo);
        q.Open();
        return q.Eof() ? TDateTime(0) : c(q, "DATA_EMISSAO").AsDateTime();
    });
}

// Gets two sums from one query: authorised notes only, and the same plus the note idNF whatever
// its status. With 900,00 authorised and a pending note of 150,00, they are 900,00 and 1050,00. If
// that note is already at 100, both are equal. It must still meet the month, type and CFOP
// conditions to count.
TFiscal::TEmitidoMes TFiscal::emitidoNoMes(int idNF) {
    // The month is the current one by the program's clock, not that of the note being issued.
    const TDateTime hoje = QDateTimeToDateTime(Relogio::atual().agora());
    return fiscal::ler(
        *this, QStringLiteral("Erro ao calcular emissões do mês!\r"), [&](TOperacaoFiscal& op) {
            // Value of one item: 2 units at 50,00 with 10,00 freight and 5,00 discount give
            // 105,00. COALESCE turns absent parts into zero; without it a single NULL would make
            // the whole item NULL and drop it from the sum.
            const QString valor = QStringLiteral(
                "COALESCE((I.QCOM * I.VUNCOM),0) + COALESCE(I.VFRETE, 0) + COALESCE(I.VSEG, 0) - "
                "COALESCE(I.VDESC, 0) + COALESCE(I.VOUTRO,0)");
            // One arg call fills both %1 places, so the two sums cannot drift apart in how they
            // value an item. The CASE has no ELSE, so other statuses give NULL, which SUM ignores.
            // Rounding is applied to the sum, not item by item.
            TSQLQuery& q = op.sql(
                QStringLiteral(
                    "SELECT ROUND(SUM(CASE WHEN N.CSTAT = 100 THEN %1 END), 2) TOTAL, ROUND(SUM(%1), 2) "
                    "COM_NOTA FROM NF_ITENS I LEFT JOIN NF N ON I.ID_NF = N.ID WHERE (N.CSTAT = 100 OR "
                    "N.ID = :ID) AND N.TPNF = 1 AND I.CFOP IN ('5656', '6656', '6102', '6404', '5405', "
                    "'5102', '5101', '6101') AND (N.DATA_EMISSAO BETWEEN :INICIO AND :FIM)")
                    .arg(valor));
            p(q, "ID").SetAsInteger(idNF);
            p(q, "INICIO").SetAsDateTime(TKdBase::InicioDoMes(hoje));
            p(q, "FIM").SetAsDateTime(TKdBase::FimDoMes(hoje));
            q.Open();
            return TEmitidoMes{c(q, "TOTAL").AsCurrency(), c(q, "COM_NOTA").AsCurrency()};
        });
}

// Only informs; it returns nothing that could stop an issue. Reaching the plan exactly already
// warns: with a plan of 10.000,00, a total of 10.000,00 warns and 9.999,99 does not.
void TFiscal::avisarLimiteEmissaoMes(Currency total) {
    const Currency plano = Config ? Config->MaxEmitidoNFMes() : Currency();
    if (plano <= total)
        Dialogos::atual().MostrarAviso(QStringLiteral("O valor planejado de emissão fiscal é de R$ ") +
                                       TKdBase::FormatarValor(2, true, plano) +
                                       QStringLiteral(" mas já foram emitidos R$ ") +
                                       TKdBase::FormatarValor(2, true, total));
}

void TFiscal::VerificarLimiteEmissaoMes() {
    // Passing 0 names no note in progress, so only what is already authorised is compared with the
    // plan.
    avisarLimiteEmissaoMes(emitidoNoMes(0).semNota);
}

// Stores the key, status, reason and protocol held by the object, so ID_NF must already point to
// the note they belong to.
void TFiscal::gravarRetorno() {
    fiscal::GravarRetorno(*this, QStringLiteral("NF"), ID_NF, {CHAVE, CSTAT, XMOTIVO, NPROT});
}

void TFiscal::gravarXML(const QByteArray& xml) {
    fiscal::GravarXML(*this, QStringLiteral("NF"), ID_NF, xml);
}

// Calculates nothing: it stores the totals as the object holds them and overwrites all sixteen
// columns, so they must be complete before the call.
void TFiscal::SalvarTotais() {
    executar(*this, QStringLiteral("Erro ao atualizar totais!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral(
            "UPDATE NF SET VPROD = :VPROD, VDESC = :VDESC, VSEG = :VSEG, VFRETE = :VFRETE, VOUTRO = :VOUTRO, "
            "VST = :VST, VNF = :VNF, VBC = :VBC, VICMS = :VICMS, VBC_ST = :VBC_ST, VICMS_ST = :VICMS_ST, "
            "VPIS = "
            ":VPIS, VCOFINS = :VCOFINS, VPIS_ST = :VPIS_ST, VCOFINS_ST = :VCOFINS_ST, VIPI = :VIPI WHERE ID "
            "= "
            ":ID"));
        // Pairs each parameter with its field; a new total has to be added both here and in the
        // UPDATE text. The names do not always match: VNF takes TotalNF.
        const std::pair<const char*, Currency> valores[] = {
            {"VPROD", TotalVPROD},     {"VDESC", TotalVDESC},       {"VSEG", TotalVSEG},
            {"VFRETE", TotalVFRETE},   {"VOUTRO", TotalVOUTRO},     {"VST", TotalVST},
            {"VNF", TotalNF},          {"VBC", TotalVBC},           {"VICMS", TotalVICMS},
            {"VBC_ST", TotalVBC_ST},   {"VICMS_ST", TotalVICMS_ST}, {"VPIS", TotalVPIS},
            {"VCOFINS", TotalVCOFINS}, {"VPIS_ST", TotalVPIS_ST},   {"VCOFINS_ST", TotalVCOFINS_ST},
            {"VIPI", TotalVIPI}};
        for (const auto& [nome, valor] : valores)
            p(q, nome).SetAsCurrency(valor);
        p(q, "ID").SetAsInteger(ID_NF);
        q.ExecSQL();
    });
}

// Reads the key from the database rather than the CHAVE member, which it leaves unchanged. An
// empty text means either no such row or a row without a key.
QString TFiscal::chaveGuardada() {
    return executar(*this, QStringLiteral("Erro ao carregar a chave da NF!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("SELECT CHAVE FROM NF WHERE ID = :ID"));
        p(q, "ID").SetAsInteger(ID_NF);
        q.Open();
        return q.Eof() ? QString() : c(q, "CHAVE").AsString().trimmed();
    });
}

// Reads the stored status and leaves the CSTAT member alone, so the two can be compared. Zero is
// also the answer when the row does not exist.
int TFiscal::cstatGuardado() {
    return executar(*this, QStringLiteral("Erro ao carregar o status da NF!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("SELECT CSTAT FROM NF WHERE ID = :ID"));
        p(q, "ID").SetAsInteger(ID_NF);
        q.Open();
        return q.Eof() ? 0 : c(q, "CSTAT").AsInteger();
    });
}
