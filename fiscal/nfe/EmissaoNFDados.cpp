// Issuing: the note registered from its key, the first pending note, the monthly plan, and the issue
// cycle itself.
#include "app/config/libConfig.h"
#include "database/KdDB.h"
#include "database/schema/ProdutoSQL.h"
#include "fiscal/comum/CicloEmissao.h"
#include "fiscal/comum/LeiauteCNPJ.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "fiscal/nfe/EmissaoNF.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Excecao.h"
#include "platform/core/Relogio.h"
#include "platform/dataset/MemDataset.h"
#include "platform/util/ChaveAcesso.h"

#include <QRegularExpression>

using fiscal::c;
using fiscal::executar;
using fiscal::p;

namespace {
// Starts with AND, so it can only be appended to a WHERE that already holds a condition. In SQL a
// null CSTAT makes NOT IN unknown, so a row without a status is not picked as pending.
const QString kPendente = QStringLiteral(" AND CSTAT NOT IN (100, 101, 102, 302, 526)");
} // namespace

// Only the first run is judged: if it fails the test the result is empty, even when a good key
// follows later in the text.
QString fiscal::TEmissaoNF::ChaveDoMotivo(const QString& motivo) {
    // The first run of key characters opening with a digit after the first "[" (or in the whole text): a
    // key only when it is 44 characters long with letters only where an alphanumeric CNPJ holds them, so a
    // label ("chNFe:") or a longer number never becomes a key.
    const qsizetype abre = motivo.indexOf(QLatin1Char('['));
    static const QRegularExpression corrida(QStringLiteral("[0-9][0-9A-Z]*"));
    // Without a "[" indexOf gives -1, so the search starts at 0, the whole text; with "[" at 10 it
    // starts at 11. That sum is why no separate case is needed.
    const QRegularExpressionMatch m = corrida.match(motivo, abre + 1);
    // The run is greedy, so 45 key characters in a row are captured as 45 and refused, never cut
    // down to 44. A lower-case letter ends the run.
    if (!m.hasMatch() || m.capturedLength() != 44 || !util::CaracteresChaveValidos(m.capturedView()))
        return {};
    return m.captured();
}

void fiscal::TEmissaoNF::ConsultarChaveDoMotivo(const QString& motivo) {
    const QString chave = ChaveDoMotivo(motivo);
    if (chave.isEmpty()) {
        Dialogos::atual().MostrarAviso(QStringLiteral("O motivo não cita uma chave de acesso válida!"));
        return;
    }
    ConsultarChave(chave);
}

// Works from what the engine already holds: the caller fills CHAVE, Modelo, SERIE, NNF, the issue
// date and time and the answer fields first. The checks go from layout to key to number, and the
// insert is reached only when none of them stops it. The outcome is left in m_f.ID_NF.
void fiscal::TEmissaoNF::InserirNFPorChave() {
    // A note of the shop the carried layout cannot hold would stay pending for good: no consultation by
    // its key is accepted. Refused before anything is stored, as every other way to a note is.
    if (const QString recusa = EmissaoRecusadaPeloLeiaute(m_f.Modelo, Config->CNPJEmissor());
        !recusa.isEmpty())
        throw Exception(recusa);
    if (DataModulo->ExisteRegistro(QStringLiteral("NF"), QStringLiteral("CHAVE"), m_f.CHAVE, 0, 1)) {
        Dialogos::atual().MostrarAviso(QStringLiteral("A chave já consta no banco de dados!"));
        m_f.ID_NF = m_f.BuscarNFPorChave(m_f.CHAVE);
        return;
    }
    // The code of a key is drawn, so the same number asked again gives another key: the note of that
    // number is the one already registered.
    const int existente = executar(m_f, QString(), [&](TOperacaoFiscal& op) {
        TSQLQuery& q =
            op.sql(QStringLiteral("SELECT ID FROM NF WHERE MOD = :MOD AND SERIE = :SERIE AND NNF = :NNF"));
        p(q, "MOD").SetAsInteger(m_f.Modelo);
        p(q, "SERIE").SetAsString(QString::number(m_f.SERIE));
        p(q, "NNF").SetAsString(QString::number(m_f.NNF));
        q.Open();
        // Zero stands for "no such note", which is why the test below asks for an ID above zero.
        return q.Eof() ? 0 : c(q, "ID").AsInteger();
    });
    if (existente > 0) {
        Dialogos::atual().MostrarAviso(QStringLiteral("A chave já consta no banco de dados!"));
        // The row was found by model, series and number, so its stored CHAVE may differ from
        // m_f.CHAVE, which is left untouched here. chaveGuardada reads the stored one.
        m_f.ID_NF = existente;
        return;
    }
    // ID_NF is assigned only after executar returns, so an exception leaving it keeps the previous
    // ID.
    m_f.ID_NF = executar(m_f, QStringLiteral("Erro ao salvar Chave da NF!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("INSERT INTO NF (CHAVE, MOD, SERIE, NNF, DATA_EMISSAO, "
                                             "HORA_EMISSAO, CSTAT, NPROT, XMOTIVO) VALUES "
                                             "(:CHAVE, :MOD, :SERIE, :NNF, :DATA_EMISSAO, :HORA_EMISSAO, "
                                             ":CSTAT, :NPROT, :XMOTIVO) RETURNING ID"));
        p(q, "CHAVE").SetAsString(m_f.CHAVE);
        p(q, "MOD").SetAsInteger(m_f.Modelo);
        p(q, "SERIE").SetAsString(QString::number(m_f.SERIE));
        p(q, "NNF").SetAsString(QString::number(m_f.NNF));
        p(q, "DATA_EMISSAO").SetAsDate(m_f.DATA_EMISSAO);
        p(q, "HORA_EMISSAO").SetAsTime(m_f.HORA_EMISSAO);
        // This status decides whether DataPrimeiraPendente will see the new row: with one of the
        // values listed in kPendente it is not pending.
        p(q, "CSTAT").SetAsInteger(m_f.CSTAT);
        p(q, "NPROT").SetAsString(m_f.NPROT);
        p(q, "XMOTIVO").SetAsString(m_f.XMOTIVO);
        // RETURNING makes the insert answer with a row, so it is opened like a query and the new
        // ID is read from it, with no second lookup.
        q.Open();
        return c(q, "ID").AsInteger();
    });
}

// Replaces the engine's DATA_EMISSAO with the oldest date among the pending notes of the current
// model, so a caller that still needs the former date must keep it.
void fiscal::TEmissaoNF::DataPrimeiraPendente() {
    m_f.DATA_EMISSAO =
        executar(m_f, QStringLiteral("Erro ao buscar NF pendente!\r"), [&](TOperacaoFiscal& op) {
            TSQLQuery& q = op.sql(QStringLiteral("SELECT FIRST 1 DATA_EMISSAO FROM NF WHERE MOD = :MOD") +
                                  kPendente + QStringLiteral(" ORDER BY DATA_EMISSAO"));
            p(q, "MOD").SetAsInteger(m_f.Modelo);
            q.Open();
            // With nothing pending the date becomes zero, which callers have to tell apart from a
            // real one.
            return q.Eof() ? TDateTime(0) : c(q, "DATA_EMISSAO").AsDateTime();
        });
}

fiscal::TEmissaoNF::TEmitidoMes fiscal::TEmissaoNF::emitidoNoMes(int idNF) {
    // The clock is read once and the month key and both bounds come from it, so a call made as the
    // month turns cannot mix two months.
    const TDateTime hoje = QDateTimeToDateTime(Relogio::atual().agora());
    // The sum has no GROUP BY, so it gives one row even for an empty month, and the LEFT JOIN
    // keeps it when the note does not match; hence no Eof test. With 1,000.00 in the month and an
    // unauthorised exit of 50.00 dated in it, the results are 1,000.00 and 1,050.00; once that
    // note has status 100 the join drops it and both are equal. IS DISTINCT FROM also lets in a
    // note whose CSTAT is null, which a plain <> would lose.
    return fiscal::ler(m_f, QStringLiteral("Erro ao calcular emissões do mês!\r"), [&](TOperacaoFiscal& op) {
        // The database keeps the month's authorised exits and each note's own (database/schema): the
        // month's few rows, and the note in hand when it is not counted there yet.
        TSQLQuery& q =
            op.sql(QStringLiteral(
                       "SELECT %1 TOTAL, %2 COM_NOTA FROM (SELECT COALESCE(SUM(PARTE), 0) P, "
                       "COALESCE(SUM(FRACAO), 0) F FROM NF_EMITIDO_MES WHERE MES = :MES) M LEFT JOIN NF N "
                       "ON N.ID = :ID AND N.CSTAT IS DISTINCT FROM 100 AND N.TPNF = 1 AND "
                       "N.DATA_EMISSAO BETWEEN :INICIO AND :FIM")
                       .arg(esquema::SomaDasPartesArredondada(QStringLiteral("M.P"), QStringLiteral("M.F")),
                            esquema::SomaDasPartesArredondada(
                                QStringLiteral("(M.P + COALESCE(N.EMITIDO_PARTE, 0))"),
                                QStringLiteral("(M.F + COALESCE(N.EMITIDO_FRACAO, 0))"))));
        p(q, "ID").SetAsInteger(idNF);
        p(q, "MES").SetAsDate(TKdBase::InicioDoMes(hoje));
        p(q, "INICIO").SetAsDateTime(TKdBase::InicioDoMes(hoje));
        p(q, "FIM").SetAsDateTime(TKdBase::FimDoMes(hoje));
        q.Open();
        return TEmitidoMes{c(q, "TOTAL").AsCurrency(), c(q, "COM_NOTA").AsCurrency()};
    });
}

void fiscal::TEmissaoNF::avisarLimiteEmissaoMes(Currency total) {
    const Currency plano = Config ? Config->MaxEmitidoNFMes() : Currency();
    // Reaching the plan is enough: with a plan of 5,000.00 a total of 5,000.00 warns and 4,999.99
    // does not. It only tells the operator; nothing is thrown or returned to stop the caller.
    if (plano <= total)
        Dialogos::atual().MostrarAviso(QStringLiteral("O valor planejado de emissão fiscal é de R$ ") +
                                       TKdBase::FormatarValor(2, true, plano) +
                                       QStringLiteral(" mas já foram emitidos R$ ") +
                                       TKdBase::FormatarValor(2, true, total));
}

// No note is in hand, so 0 is passed as its ID and only the total without a note is used.
void fiscal::TEmissaoNF::VerificarLimiteEmissaoMes() {
    avisarLimiteEmissaoMes(emitidoNoMes(0).semNota);
}

// Stores the four answer fields as the engine holds them at this moment, so they and ID_NF must be
// set before the call.
void fiscal::TEmissaoNF::gravarRetorno() {
    fiscal::GravarRetorno(m_f, QStringLiteral("NF"), m_f.ID_NF,
                          {m_f.CHAVE, m_f.CSTAT, m_f.XMOTIVO, m_f.NPROT});
}

// The row comes from m_f.ID_NF but the text from the argument, so the caller must make sure both
// belong to the same note.
void fiscal::TEmissaoNF::gravarXML(const QByteArray& xml) {
    fiscal::GravarXML(m_f, QStringLiteral("NF"), m_f.ID_NF, xml);
}

// Writes all the totals in one UPDATE, overwriting the stored ones, so they must be calculated for
// the note in ID_NF beforehand. If no row has that ID, the UPDATE changes nothing and SQL reports
// no error.
void fiscal::TEmissaoNF::SalvarTotais() {
    executar(m_f, QStringLiteral("Erro ao atualizar totais!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral(
            "UPDATE NF SET VPROD = :VPROD, VDESC = :VDESC, VSEG = :VSEG, VFRETE = :VFRETE, VOUTRO = :VOUTRO, "
            "VST = :VST, VNF = :VNF, VBC = :VBC, VICMS = :VICMS, VBC_ST = :VBC_ST, VICMS_ST = :VICMS_ST, "
            "VPIS = "
            ":VPIS, VCOFINS = :VCOFINS, VPIS_ST = :VPIS_ST, VCOFINS_ST = :VCOFINS_ST, VIPI = :VIPI WHERE ID "
            "= "
            ":ID"));
        // Each name must match a parameter of the UPDATE above, so a new total needs an entry in
        // both places. The engine's member is not always named after the column: VNF is taken from
        // TotalNF.
        const std::pair<const char*, Currency> valores[] = {{"VPROD", m_f.TotalVPROD},
                                                            {"VDESC", m_f.TotalVDESC},
                                                            {"VSEG", m_f.TotalVSEG},
                                                            {"VFRETE", m_f.TotalVFRETE},
                                                            {"VOUTRO", m_f.TotalVOUTRO},
                                                            {"VST", m_f.TotalVST},
                                                            {"VNF", m_f.TotalNF},
                                                            {"VBC", m_f.TotalVBC},
                                                            {"VICMS", m_f.TotalVICMS},
                                                            {"VBC_ST", m_f.TotalVBC_ST},
                                                            {"VICMS_ST", m_f.TotalVICMS_ST},
                                                            {"VPIS", m_f.TotalVPIS},
                                                            {"VCOFINS", m_f.TotalVCOFINS},
                                                            {"VPIS_ST", m_f.TotalVPIS_ST},
                                                            {"VCOFINS_ST", m_f.TotalVCOFINS_ST},
                                                            {"VIPI", m_f.TotalVIPI}};
        for (const auto& [nome, valor] : valores)
            p(q, nome).SetAsCurrency(valor);
        p(q, "ID").SetAsInteger(m_f.ID_NF);
        q.ExecSQL();
    });
}

// Reads the row rather than m_f.CHAVE, which may hold another key. Empty means either no such row
// or a blank key, since the text is trimmed.
QString fiscal::TEmissaoNF::chaveGuardada() {
    return executar(m_f, QStringLiteral("Erro ao carregar a chave da NF!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("SELECT CHAVE FROM NF WHERE ID = :ID"));
        p(q, "ID").SetAsInteger(m_f.ID_NF);
        q.Open();
        return q.Eof() ? QString() : c(q, "CHAVE").AsString().trimmed();
    });
}

// Gives the status in the database, whatever m_f.CSTAT holds by then. A missing row gives 0, the
// same as a stored 0.
int fiscal::TEmissaoNF::cstatGuardado() {
    return executar(m_f, QStringLiteral("Erro ao carregar o status da NF!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("SELECT CSTAT FROM NF WHERE ID = :ID"));
        p(q, "ID").SetAsInteger(m_f.ID_NF);
        q.Open();
        return q.Eof() ? 0 : c(q, "CSTAT").AsInteger();
    });
}
