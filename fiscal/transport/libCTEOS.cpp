// The CT-e OS record: the row, the month's list with its total, the pending emission date, the editor's
// choice lists and the model-67 document built from the row.
#include "fiscal/transport/libCTEOS.h"

#include "app/config/libConfig.h"
#include "cte/model/McCTeClasses.h"
#include "database/KdDB.h"
#include "fiscal/comum/CodigoNumerico.h"
#include "fiscal/comum/LeiauteCNPJ.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "fiscal/comum/RespTecnico.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Excecao.h"
#include "platform/core/Relogio.h"
#include "platform/dataset/MemDataset.h"
#include "registers/pessoas/libClientes.h"

using fiscal::aparar;
using fiscal::c;
using fiscal::executar;
using fiscal::p;

namespace {

// Moves one CT-e OS between the fields of TCTEOS and its row in the CTEOS table. Inserir sets the
// defaults, reserves the number and creates the row; Carregar, Salvar and Excluir then work on the
// row ID_CTEOS, which must be set before they run. Listar takes Periodo, ID_TOMADOR and ID as
// input and, like BuscarPendente, leaves its results in fields of the same object. These column
// names serve both the INSERT and the SELECT, so a column added here also needs its placeholder in
// the INSERT, its assignment in the UPDATE, its bind in parametros and its read in Carregar.
const QString kColunas = QStringLiteral(
    "CRT, SERIE, NCT, CFOP, TPCTE, TPSERV, VTPREST, VREC, DHEMI, DHVIAGEM, NATOP, CST, CMUNINI, CMUNFIM, "
    "UFINI, UFFIM, XMUNINI, XMUNFIM, TAF, VEIC_PLACA, VEIC_UF, VEIC_RENAVAM, CPLXOBX, XDESCRSERV, "
    "NROREGESTADUAL");

TDateTime agora() {
    return QDateTimeToDateTime(Relogio::atual().agora());
}

// The record's columns, shared by the insert and the update; texts are stored as they came.
void parametros(TSQLQuery& q, const TCTEOS& e, TDateTime dhEmi) {
    // The emission time comes as an argument because the record has no field for it: Inserir
    // passes the moment of creation, Salvar the moment of saving. ID_TOMADOR and ID are not bound
    // here, since the INSERT has no such parameters; Salvar binds them itself.
    p(q, "CRT").SetAsInteger(e.CRT);
    p(q, "SERIE").SetAsInteger(e.SERIE);
    p(q, "NCT").SetAsInteger(e.NCT);
    p(q, "CFOP").SetAsInteger(e.CFOP);
    p(q, "TPCTE").SetAsInteger(e.TPCTEOS);
    p(q, "TPSERV").SetAsInteger(e.TPSERV);
    p(q, "VTPREST").SetAsCurrency(e.VTPREST);
    p(q, "VREC").SetAsCurrency(e.VREC);
    p(q, "DHEMI").SetAsDateTime(dhEmi);
    p(q, "DHVIAGEM").SetAsDateTime(e.DHVIAGEM);
    p(q, "NATOP").SetAsString(e.NATOP);
    p(q, "CST").SetAsInteger(e.CST);
    p(q, "CMUNINI").SetAsInteger(e.CMUNINI);
    p(q, "CMUNFIM").SetAsInteger(e.CMUNFIM);
    p(q, "UFINI").SetAsString(e.UFINI);
    p(q, "UFFIM").SetAsString(e.UFFIM);
    p(q, "XMUNINI").SetAsString(e.XMUNINI);
    p(q, "XMUNFIM").SetAsString(e.XMUNFIM);
    p(q, "TAF").SetAsString(e.TAF);
    p(q, "VEIC_PLACA").SetAsString(e.VEIC_PLACA);
    p(q, "VEIC_UF").SetAsString(e.VEIC_UF);
    p(q, "VEIC_RENAVAM").SetAsString(e.VEIC_RENAVAM);
    p(q, "CPLXOBX").SetAsString(e.CPLXOBX);
    p(q, "XDESCRSERV").SetAsString(e.XDESCRSERV);
    p(q, "NROREGESTADUAL").SetAsString(e.NROREGESTADUAL);
}

void preencher(TComboItens& combo, const QString& texto, int codigo) {
    // Emptied first, so filling the same combo twice does not repeat the entry; the text is set
    // last, so the single choice is already shown.
    combo.Limpar();
    combo.Adicionar(texto, codigo);
    combo.DefinirTexto(texto);
}

} // namespace

TCTEOS::TCTEOS() {
    Limpar();
}

void TCTEOS::Limpar() {
    // ID_CTEOS goes to zero too, so the caller must set it again before using a method that works
    // on a row.
    ID_CTEOS = ID = ID_TOMADOR = 0;
    CRT = SERIE = NCT = CFOP = CST = TPCTEOS = TPSERV = 0;
    VTPREST = VREC = Total = Currency();
    DHVIAGEM = Periodo = DATA_EMISSAO = 0;
    NATOP.clear(), XMUNINI.clear(), UFINI.clear(), XMUNFIM.clear(), UFFIM.clear();
    CMUNINI = CMUNFIM = 0;
    TAF.clear(), NROREGESTADUAL.clear(), VEIC_PLACA.clear(), VEIC_UF.clear(), VEIC_RENAVAM.clear();
    CPLXOBX.clear(), XDESCRSERV.clear(), CHAVE.clear(), XMOTIVO.clear(), NPROT.clear(), Local.clear();
    CSTAT = QTD_REG = 0;
    EnvioXMLAuto = false;
    ID_CartaCorrecao = SEQUENCIA = NRO_ITEM = 0;
    GRUPO.clear(), CAMPO.clear(), VALOR.clear();
}

// ID_TOMADOR is not part of the INSERT: the taker is chosen later, and Salvar refuses the record
// until there is one. TAF and NROREGESTADUAL get no default either, so the row receives whatever
// the object holds.
void TCTEOS::Inserir() {
    // Refused before a number is taken.
    if (const QString recusa = fiscal::EmissaoRecusadaPeloLeiaute(67, Config->CNPJEmissor());
        !recusa.isEmpty())
        throw Exception(recusa);
    // These defaults agree with the editor's lists filled below: 5353 is the CFOP shown first, 0
    // is "Normal" and 6 is "Transporte de Pessoas".
    CFOP = 5353;
    TPCTEOS = 0;
    TPSERV = 6;
    VTPREST = VREC = Currency();
    NATOP = QStringLiteral("Serviço de Transporte");
    CST = 40;
    CMUNINI = Config->CodMunIniCTEOS();
    XMUNINI = Config->MunicipioIniCTEOS();
    CMUNFIM = Config->CodMunFimCTEOS();
    UFINI = Config->UFEmissor();
    XMUNFIM.clear(), UFFIM.clear();
    // Declared outside the try so that the handler can tell whether a number was reserved: it is
    // still 0 when the failure came earlier.
    int numero = 0;
    try {
        executar(*this, QStringLiteral("Erro ao criar CTEOS!\r"), [&](TOperacaoFiscal& op) {
            // The vehicle, the observation and the description of the newest row, each while still empty.
            const std::pair<const char*, QString*> copiados[] = {{"VEIC_PLACA", &VEIC_PLACA},
                                                                 {"VEIC_UF", &VEIC_UF},
                                                                 {"VEIC_RENAVAM", &VEIC_RENAVAM},
                                                                 {"CPLXOBX", &CPLXOBX},
                                                                 {"XDESCRSERV", &XDESCRSERV}};
            // A value the caller already put in a field is kept. Only the row with the highest ID
            // is consulted, so if its plate is empty the plate stays empty, even when older rows
            // have one. With no rows in the table the fields stay as they are.
            for (const auto& [coluna, campo] : copiados) {
                if (!campo->isEmpty())
                    continue;
                // The column name is written into the text because an SQL parameter can stand only
                // for a value; it comes from the fixed list above, not from input.
                TSQLQuery& q = op.sql(QStringLiteral("SELECT FIRST 1 %1 FROM CTEOS ORDER BY ID DESC")
                                          .arg(QLatin1String(coluna)));
                q.Open();
                if (!q.IsEmpty())
                    *campo = q.Fields(0).AsString();
                q.Close();
            }
            // Reserved after the copies, so an error while reading the previous row happens before
            // a number is taken.
            numero = Config->ReservarNumero(TDocumentoNumerado::CTeOS);
            CRT = Config->CRT_Emissor();
            SERIE = Config->SerieCTEOS();
            NCT = numero;
            // One reading of the clock serves both the trip and the emission, so the new row holds
            // the same moment in both. ViagemNaoAntesDe relies on this to recognise a trip time
            // that the user did not choose.
            const TDateTime dh = agora();
            DHVIAGEM = dh;
            // CSTAT starts as an explicit 0, not NULL: the NOT IN of BuscarPendente would not
            // match a NULL, and the new row would not be found as pending.
            TSQLQuery& q =
                op.sql(QStringLiteral("INSERT INTO CTEOS (") + kColunas +
                       QStringLiteral(
                           ", CSTAT) VALUES (:CRT, :SERIE, :NCT, :CFOP, :TPCTE, :TPSERV, :VTPREST, :VREC, "
                           ":DHEMI, :DHVIAGEM, :NATOP, :CST, :CMUNINI, :CMUNFIM, :UFINI, :UFFIM, :XMUNINI, "
                           ":XMUNFIM, :TAF, :VEIC_PLACA, :VEIC_UF, :VEIC_RENAVAM, :CPLXOBX, :XDESCRSERV, "
                           ":NROREGESTADUAL, 0) RETURNING ID"));
            parametros(q, *this, dh);
            // Opened like a query instead of executed, because RETURNING gives back a row with the
            // generated ID.
            q.Open();
            ID_CTEOS = c(q, "ID").AsInteger();
        });
    } catch (...) {
        // The setting went back with the rollback; its cache follows it.
        if (numero > 0)
            Config->AvancarNumero(TDocumentoNumerado::CTeOS, numero);
        throw;
    }
}

void TCTEOS::Carregar() {
    // The SELECT also brings DHEMI, which is not kept; ViagemNaoAntesDe reads it again when it
    // needs it. CHAVE, CSTAT, NPROT and XMOTIVO are not read here and keep their previous values.
    executar(*this, QStringLiteral("Erro ao carregar CTEOS!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("SELECT ID_TOMADOR, ") + kColunas +
                              QStringLiteral(" FROM CTEOS WHERE ID = :ID"));
        p(q, "ID").SetAsInteger(ID_CTEOS);
        q.Open();
        CRT = c(q, "CRT").AsInteger();
        ID_TOMADOR = c(q, "ID_TOMADOR").AsInteger();
        SERIE = c(q, "SERIE").AsInteger();
        NCT = c(q, "NCT").AsInteger();
        CFOP = c(q, "CFOP").AsInteger();
        TPCTEOS = c(q, "TPCTE").AsInteger();
        TPSERV = c(q, "TPSERV").AsInteger();
        VTPREST = c(q, "VTPREST").AsCurrency();
        VREC = c(q, "VREC").AsCurrency();
        DHVIAGEM = c(q, "DHVIAGEM").AsDateTime();
        NATOP = c(q, "NATOP").AsString();
        CST = c(q, "CST").AsInteger();
        CMUNINI = c(q, "CMUNINI").AsInteger();
        CMUNFIM = c(q, "CMUNFIM").AsInteger();
        UFINI = c(q, "UFINI").AsString();
        UFFIM = c(q, "UFFIM").AsString();
        XMUNINI = c(q, "XMUNINI").AsString();
        XMUNFIM = c(q, "XMUNFIM").AsString();
        TAF = c(q, "TAF").AsString();
        VEIC_PLACA = c(q, "VEIC_PLACA").AsString();
        VEIC_UF = c(q, "VEIC_UF").AsString();
        VEIC_RENAVAM = c(q, "VEIC_RENAVAM").AsString();
        CPLXOBX = c(q, "CPLXOBX").AsString();
        XDESCRSERV = c(q, "XDESCRSERV").AsString();
        NROREGESTADUAL = c(q, "NROREGESTADUAL").AsString();
    });
}

// The checks run in order and only the first objection is shown: with VTPREST 100 and VREC 120 the
// user sees the warning about the amount, even if the taker is missing too, and the row is not
// written. By then the choice between TAF and NROREGESTADUAL has already been made in the fields.
bool TCTEOS::Salvar() {
    // A service ending inside the issuer's state carries the state registration, any other the TAF.
    if (UFFIM == Config->UFEmissor())
        TAF.clear();
    else
        NROREGESTADUAL.clear();
    // Null means that no check has objected so far.
    const char* aviso = nullptr;
    if (VREC > VTPREST)
        aviso = "O Valor a Receber não pode ser maior que o valor total da prestação do serviço!";
    else if (ID_TOMADOR == 0)
        aviso = "Escolha um tomador para o serviço!";
    // Testing aviso first keeps an earlier message from being replaced. The result of aparar
    // serves only this check; the row stores XDESCRSERV as it was typed.
    if (!aviso && aparar(XDESCRSERV).isEmpty())
        aviso = "O campo DESCRIÇÃO DO SERVICO é obrigatório!";
    if (aviso) {
        Dialogos::atual().MostrarAviso(QString::fromUtf8(aviso));
        return false;
    }
    // The same moment raises the trip time and becomes DHEMI, so the stored trip is never earlier
    // than the emission stored with it. The raise must come before the UPDATE, which binds
    // DHVIAGEM.
    const TDateTime momento = agora();
    ViagemNaoAntesDe(momento);
    executar(*this, QStringLiteral("Erro ao salvar CTEOS!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral(
            "UPDATE CTEOS SET CRT = :CRT, ID_TOMADOR = :ID_TOMADOR, SERIE = :SERIE, NCT = :NCT, CFOP = "
            ":CFOP, "
            "TPCTE = :TPCTE, TPSERV = :TPSERV, VTPREST = :VTPREST, VREC = :VREC, DHEMI = :DHEMI, DHVIAGEM = "
            ":DHVIAGEM, NATOP = :NATOP, CST = :CST, CMUNINI = :CMUNINI, CMUNFIM = :CMUNFIM, UFINI = :UFINI, "
            "UFFIM = :UFFIM, XMUNINI = :XMUNINI, XMUNFIM = :XMUNFIM, TAF = :TAF, VEIC_PLACA = :VEIC_PLACA, "
            "VEIC_UF = :VEIC_UF, VEIC_RENAVAM = :VEIC_RENAVAM, CPLXOBX = :CPLXOBX, XDESCRSERV = :XDESCRSERV, "
            "NROREGESTADUAL = :NROREGESTADUAL WHERE ID = :ID"));
        parametros(q, *this, momento);
        p(q, "ID_TOMADOR").SetAsInteger(ID_TOMADOR);
        p(q, "ID").SetAsInteger(ID_CTEOS);
        q.ExecSQL();
    });
    return true;
}

// A row created at 10:00 holds 10:00 as both trip and emission. Saved at 10:20 with the box
// untouched, the trip becomes 10:20 in silence; had the user typed 10:05, the same raise would
// come with a warning naming 10:05 and 10:20.
void TCTEOS::ViagemNaoAntesDe(TDateTime momento) {
    if (DHVIAGEM >= momento)
        return;
    // The editor shows minutes: seconds gone by since the box was filled change nothing the user saw.
    const auto minuto = [](TDateTime d) {
        // Rebuilding the time from hour and minute drops seconds and milliseconds: 10:20:45
        // becomes 10:20:00.
        QDateTime t = DateTimeToQDateTime(d);
        t.setTime(QTime(t.time().hour(), t.time().minute()));
        return t;
    };
    // Kept before DHVIAGEM is overwritten, because the comparisons and the message below need the
    // time as it was entered.
    const QDateTime digitada = minuto(DHVIAGEM);
    // The time the row holds is the system's own when it is no later than the emission stored with it:
    // a new row takes the moment of its creation, a save raises a past time to the moment of saving.
    // Brought back unchanged, it is raised again without a word; only a time the user chose is told.
    const auto [guardada, emissao] =
        executar(*this, QStringLiteral("Erro ao carregar CTEOS!\r"), [&](TOperacaoFiscal& op) {
            // The object holds only the edited value, so the stored pair is read from the row, and
            // this must happen before Salvar's UPDATE replaces it.
            TSQLQuery& q = op.sql(QStringLiteral("SELECT DHVIAGEM, DHEMI FROM CTEOS WHERE ID = :ID"));
            p(q, "ID").SetAsInteger(ID_CTEOS);
            q.Open();
            // A missing row gives zeros; the test for a stored time above 0 then fails and the
            // entered time counts as the user's.
            return q.IsEmpty() ? std::pair<TDateTime, TDateTime>(0, 0)
                               : std::pair(c(q, "DHVIAGEM").AsDateTime(), c(q, "DHEMI").AsDateTime());
        });
    // A trip stored as 15:00 with an emission of 10:00 is later than that emission, so it was
    // chosen by the user: saved unchanged at 16:00, it does bring the warning.
    const bool doSistema =
        guardada > 0 && minuto(guardada) == digitada && minuto(guardada) <= minuto(emissao);
    // Assigned before the early return, so the time is raised whether or not the user is told. An
    // entry of 10:20:05 saved at 10:20:40 is raised without a word, since the minute shown stays
    // the same.
    DHVIAGEM = momento;
    if (doSistema || digitada >= minuto(momento))
        return;
    const QString formato = QStringLiteral("dd/MM/yyyy HH:mm");
    Dialogos::atual().MostrarAviso(
        QStringLiteral("A \"Data / Hora da Viagem\" informada (%1) já passou: a CTEOS vai com a data e hora "
                       "de agora (%2).")
            .arg(digitada.toString(formato), DateTimeToQDateTime(momento).toString(formato)));
}

void TCTEOS::Excluir() {
    // The events go with it (ON DELETE CASCADE).
    executar(*this, QStringLiteral("Erro ao excluir CTEOS!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("DELETE FROM CTEOS WHERE ID = :ID"));
        p(q, "ID").SetAsInteger(ID_CTEOS);
        q.ExecSQL();
    });
}

void TCTEOS::Listar(TMemDataset& dados) {
    const bool porTomador = ID_TOMADOR >= 1;
    // Shared by the list and the sum, so both cover the same month and taker. The LEFT JOIN keeps
    // rows that match no client, such as a new one whose taker is still to be chosen.
    const QString filtro = QStringLiteral(" FROM CTEOS C LEFT JOIN CLIENTES T ON C.ID_TOMADOR = T.ID WHERE "
                                          "(DHEMI BETWEEN :INICIO AND :FIM)") +
                           (porTomador ? QStringLiteral(" AND ID_TOMADOR = :ID_TOMADOR") : QString());
    // The taker's parameter is in the SQL only when the filter is on, so it is bound under the
    // same condition.
    auto periodo = [&](TSQLQuery& q) {
        p(q, "INICIO").SetAsDateTime(TKdBase::InicioDoMes(Periodo));
        p(q, "FIM").SetAsDateTime(TKdBase::FimDoMes(Periodo));
        if (porTomador)
            p(q, "ID_TOMADOR").SetAsInteger(ID_TOMADOR);
    };
    executar(*this, QStringLiteral("Erro ao carregar CTEOSs!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("SELECT C.ID, C.DHEMI, C.SERIE, C.NCT, C.CHAVE, C.VTPREST, "
                                             "C.CSTAT, C.NPROT, C.XMOTIVO, T.FANTASIA, T.CNPJ, T.CPF") +
                              filtro + QStringLiteral(" ORDER BY C.ID DESC"));
        periodo(q);
        q.Open();
        q.CopiarPara(dados);
    });
    // Counts the listed rows whatever their status, while Total adds only those with CSTAT 100:
    // one such row of 100.00 and a pending one of 50.00 give QTD_REG 2 and Total 100.00.
    QTD_REG = dados.RecordCount();
    if (!dados.Locate(QStringLiteral("ID"), QString::number(ID)))
        dados.First();
    Total = executar(*this, QStringLiteral("Erro ao somar CTEOSs autorizadas!\r"), [&](TOperacaoFiscal& op) {
        // SUM over no rows is NULL; COALESCE turns it into 0, so a month without authorised
        // documents totals zero.
        TSQLQuery& q = op.sql(QStringLiteral("SELECT COALESCE(SUM(C.VTPREST), 0) T") + filtro +
                              QStringLiteral(" AND C.CSTAT = 100"));
        periodo(q);
        q.Open();
        return c(q, "T").AsCurrency();
    });
}

void TCTEOS::BuscarPendente() {
    // Ordering by DHEMI makes the first row the oldest one still pending. The 0 given when there
    // is none also replaces a date left by an earlier call.
    DATA_EMISSAO = executar(*this, QString(), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral(
            "SELECT FIRST 1 DHEMI FROM CTEOS WHERE CSTAT NOT IN (100, 101, 102, 302, 526) ORDER BY DHEMI"));
        q.Open();
        return q.IsEmpty() ? TDateTime(0) : c(q, "DHEMI").AsDateTime();
    });
}

void TCTEOS::CarregarCFOPs(TComboItens& combo) {
    combo.Limpar();
    // 6353 comes first in the list, but the text set afterwards selects 5353, the value Inserir
    // writes.
    combo.Adicionar(QStringLiteral("6353"), 6353);
    combo.Adicionar(QStringLiteral("5353"), 5353);
    combo.DefinirTexto(QStringLiteral("5353"));
}

void TCTEOS::CarregarTiposCTe(TComboItens& combo) {
    preencher(combo, QStringLiteral("Normal"), 0);
}

void TCTEOS::CarregarTiposServico(TComboItens& combo) {
    preencher(combo, QStringLiteral("Transporte de Pessoas"), 6);
}
