// The CT-e record: the row and its children (cargo, NF-e keys, ICMS, previous CT-e keys), the month's
// list with its total, the stored XML, the pending emission date and the editing windows' choice lists.
#include "fiscal/transport/libCTE.h"

#include "fiscal/transport/ClonagemCTe.h"

#include "app/config/libConfig.h"
#include "cte/services/McCTe.h"
#include "database/KdDB.h"
#include "fiscal/comum/ConsultaGuardada.h"
#include "fiscal/comum/LeiauteCNPJ.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "platform/core/Dialogos.h"
#include "platform/core/Excecao.h"
#include "platform/core/Relogio.h"
#include "platform/dataset/MemDataset.h"
#include "platform/util/ChaveAcesso.h"

#include <QIODevice>

#include <initializer_list>
#include <utility>

using fiscal::aparar;
using fiscal::c;
using fiscal::executar;
using fiscal::p;

namespace {

// The order here must match the VALUES list in Inserir, position by position: a column added or
// moved here needs the same change there. VCARGAAVERB and VCARGA are separate columns that both
// take the :VCARGA parameter. The client keys are absent, so a new row has no parties until Salvar
// writes them.
const QString kColunas = QStringLiteral(
    "CRT, SERIE, NCT, CFOP, TPCTE, INDGLOBALIZADO, TPSERV, TOMA, INDIETOMA, VTPREST, VREC, VCARGAAVERB, "
    "DHEMI, NATOP, CST, CMUNINI, VCARGA, CMUNFIM, UFINI, UFFIM, XMUNINI, XMUNFIM, PROPRED, XOUTCAT, RNTRC, "
    "XOBS");

// A party not chosen is stored as NULL: the client keys are foreign keys.
void cliente(TSQLQuery& q, const char* nome, int id) {
    if (id > 0)
        p(q, QLatin1String(nome)).SetAsInteger(id);
    else
        p(q, QLatin1String(nome)).Clear();
}

using Itens = std::initializer_list<std::pair<const char*, int>>;

// Fills a list with texts and their codes and preselects the entry whose code is padrao. With the
// units of CarregarUnidades and padrao 3, the text becomes "UNIDADE". A padrao that matches no
// entry leaves the text empty.
void preencher(TComboItens& combo, Itens itens, int padrao) {
    combo.Limpar();
    QString texto;
    for (const auto& [t, codigo] : itens) {
        const QString s = QString::fromUtf8(t);
        combo.Adicionar(s, codigo);
        if (codigo == padrao)
            texto = s;
    }
    // The text is set after the loop, when the entry it names is already in the list.
    combo.DefinirTexto(texto);
}

} // namespace

namespace transporte {

// Returns a reference to the file's constant, which is built during static initialisation, so it
// must not be called from the initialiser of a global in another source file.
const QString& ColunasCTe() {
    return kColunas;
}

} // namespace transporte

TCTE::TCTE() {
    Limpar();
}

// Each field added to the record needs its reset here, or a value from the previous CT-e stays in
// the object when it is used for the next one.
void TCTE::Limpar() {
    // The motor's statements survive; only the record goes.
    ID_CTE = ID = 0;
    CRT = SERIE = NCT = CFOP = TPCTE = TPSERV = TOMA = INDIETOMA = 0;
    INDGLOBALIZADO = false;
    ID_TOMADOR = ID_REMETENTE = ID_DESTINATARIO = ID_EXPEDIDOR = ID_RECEBEDOR = 0;
    VTPREST = VREC = VCARGA = VTOTTRIB = Currency();
    NATOP.clear();
    CST = CMUNINI = CMUNFIM = 0;
    XMUNINI.clear(), UFINI.clear(), XMUNFIM.clear(), UFFIM.clear();
    PROPRED.clear(), XOUTCAT.clear(), RNTRC.clear(), XOBS.clear(), CHAVE.clear();
    CSTAT = 0;
    XMOTIVO.clear(), NPROT.clear();
    VBC = PICMS = VICMS = PREDBC = VCRED = Currency();
    PREDBCOUTRAUF = VBCOUTRAUF = PICMSOUTRAUF = VICMSOUTRAUF = Currency();
    ID_INFO_CARGA = CUNID = 0;
    TPMED.clear();
    QCARGA = Currency();
    ID_CHAVES = ID_EMISSOR_CTE_ANT = ID_CartaCorrecao = SEQUENCIA = NRO_ITEM = 0;
    GRUPO.clear(), CAMPO.clear(), VALOR.clear(), Local.clear();
    Periodo = DATA_EMISSAO = 0;
    Total = Currency();
    QTD_REG = 0;
    EnvioXMLAuto = false;
}

// ---------------------------------------------------------------- the CT-e row

void TCTE::Inserir() {
    // Refused before a number is taken.
    if (const QString recusa = fiscal::EmissaoRecusadaPeloLeiaute(57, Config->CNPJEmissor());
        !recusa.isEmpty())
        throw Exception(recusa);
    // A new CT-e starts where the carrier is: a trip inside its state and town (intrastate CFOP) and the
    // ICMS situation of its regime (Simples Nacional, or taxed in full on the normal regime).
    CFOP = 5351;
    TPCTE = 0;
    INDGLOBALIZADO = false;
    TPSERV = 0;
    // Taker 3 and indicator 1 are the same codes that CarregarTomadores and CarregarIndicadoresIE
    // preselect, so a new row and its lists agree.
    TOMA = 3;
    INDIETOMA = 1;
    VTPREST = VREC = VCARGA = Currency();
    NATOP = QStringLiteral("Serviço de Transporte");
    // Regime 3 starts with 0, shown as "00"; the other regimes start with 1001, the code
    // CarregarCSTs gives to "Simples". A normal-regime CT-e therefore needs its base, rate and
    // value filled before RecusarConhecimentoIncompleto lets it through.
    CST = Config->CRT_Emissor() == 3 ? 0 : 1001;
    CMUNINI = CMUNFIM = Config->CodMunEmissor();
    UFINI = UFFIM = Config->UFEmissor();
    // The town's name goes in only with its code: when the settings have no municipality code,
    // both names stay empty.
    XMUNINI = XMUNFIM = CMUNINI > 0 ? Config->MunicipioEmissor() : QString();
    PROPRED.clear(), XOUTCAT.clear(), RNTRC.clear();
    // Declared outside the operation so that the catch below can tell how far it got: 0 means the
    // failure came before a number was taken, and there is nothing to put right.
    int numero = 0;
    try {
        executar(*this, QStringLiteral("Erro ao criar CTE!\r"), [&](TOperacaoFiscal& op) {
            // The number is taken in this transaction: the row and the advanced setting go together.
            numero = Config->ReservarNumero(TDocumentoNumerado::CTe);
            TSQLQuery& q = op.sql(
                QStringLiteral("INSERT INTO CTE (") + kColunas +
                QStringLiteral(") VALUES (:CRT, :SERIE, :NCT, :CFOP, :TPCTE, :INDGLOBALIZADO, :TPSERV, "
                               ":TOMA, :INDIETOMA, :VTPREST, :VREC, :VCARGA, :DHEMI, :NATOP, :CST, "
                               ":CMUNINI, :VCARGA, :CMUNFIM, :UFINI, :UFFIM, :XMUNINI, :XMUNFIM, "
                               ":PROPRED, :XOUTCAT, :RNTRC, :XOBS) RETURNING ID"));
            CRT = Config->CRT_Emissor();
            SERIE = Config->SerieCTE();
            NCT = numero;
            p(q, "CRT").SetAsInteger(CRT);
            p(q, "SERIE").SetAsInteger(SERIE);
            p(q, "NCT").SetAsInteger(NCT);
            p(q, "CFOP").SetAsInteger(CFOP);
            p(q, "TPCTE").SetAsInteger(TPCTE);
            p(q, "INDGLOBALIZADO").SetAsBoolean(INDGLOBALIZADO);
            p(q, "TPSERV").SetAsInteger(TPSERV);
            p(q, "TOMA").SetAsInteger(TOMA);
            p(q, "INDIETOMA").SetAsInteger(INDIETOMA);
            p(q, "VTPREST").SetAsCurrency(VTPREST);
            p(q, "VREC").SetAsCurrency(VREC);
            p(q, "VCARGA").SetAsCurrency(VCARGA);
            p(q, "DHEMI").SetAsDateTime(QDateTimeToDateTime(Relogio::atual().agora()));
            p(q, "NATOP").SetAsString(NATOP);
            p(q, "CST").SetAsInteger(CST);
            p(q, "CMUNINI").SetAsInteger(CMUNINI);
            p(q, "CMUNFIM").SetAsInteger(CMUNFIM);
            p(q, "UFINI").SetAsString(UFINI);
            p(q, "UFFIM").SetAsString(UFFIM);
            p(q, "XMUNINI").SetAsString(XMUNINI);
            p(q, "XMUNFIM").SetAsString(XMUNFIM);
            p(q, "PROPRED").SetAsString(PROPRED);
            p(q, "XOUTCAT").SetAsString(XOUTCAT);
            p(q, "RNTRC").SetAsString(RNTRC);
            p(q, "XOBS").SetAsString(aparar(XOBS));
            // Opened instead of executed because RETURNING gives back a row. Its ID becomes
            // ID_CTE, which the saving, loading and child row methods use to find this CT-e.
            q.Open();
            ID_CTE = c(q, "ID").AsInteger();
        });
    } catch (...) {
        // The setting went back with the rollback; its cache follows it.
        if (numero > 0)
            Config->AvancarNumero(TDocumentoNumerado::CTe, numero);
        // The failure still reaches the caller. CRT, SERIE and NCT may by now hold the values of
        // the row that was rolled back, so they do not prove that a CT-e exists.
        throw;
    }
}

// Loads the row named by ID_CTE, which must be set first. Fields outside this SELECT keep what the
// object already held: the access key comes with CarregarXML, the tax values with CarregarICMS,
// and the status and protocol are not read here.
void TCTE::Carregar() {
    executar(*this, QStringLiteral("Erro ao carregar CTE!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral(
            "SELECT CRT, ID_TOMADOR, ID_REMETENTE, ID_DESTINATARIO, ID_EXPEDIDOR, ID_RECEBEDOR, SERIE, NCT, "
            "CFOP, TPCTE, INDGLOBALIZADO, TPSERV, TOMA, INDIETOMA, VTPREST, VREC, VCARGAAVERB, NATOP, CST, "
            "CMUNINI, VCARGA, CMUNFIM, UFINI, UFFIM, XMUNINI, XMUNFIM, PROPRED, XOUTCAT, RNTRC, XOBS FROM "
            "CTE "
            "WHERE ID = :ID"));
        p(q, "ID").SetAsInteger(ID_CTE);
        q.Open();
        CRT = c(q, "CRT").AsInteger();
        ID_TOMADOR = c(q, "ID_TOMADOR").AsInteger();
        ID_REMETENTE = c(q, "ID_REMETENTE").AsInteger();
        ID_DESTINATARIO = c(q, "ID_DESTINATARIO").AsInteger();
        ID_EXPEDIDOR = c(q, "ID_EXPEDIDOR").AsInteger();
        ID_RECEBEDOR = c(q, "ID_RECEBEDOR").AsInteger();
        SERIE = c(q, "SERIE").AsInteger();
        NCT = c(q, "NCT").AsInteger();
        CFOP = c(q, "CFOP").AsInteger();
        TPCTE = c(q, "TPCTE").AsInteger();
        INDGLOBALIZADO = c(q, "INDGLOBALIZADO").AsBoolean();
        TPSERV = c(q, "TPSERV").AsInteger();
        TOMA = c(q, "TOMA").AsInteger();
        INDIETOMA = c(q, "INDIETOMA").AsInteger();
        VTPREST = c(q, "VTPREST").AsCurrency();
        VREC = c(q, "VREC").AsCurrency();
        NATOP = c(q, "NATOP").AsString();
        CST = c(q, "CST").AsInteger();
        CMUNINI = c(q, "CMUNINI").AsInteger();
        VCARGA = c(q, "VCARGA").AsCurrency();
        CMUNFIM = c(q, "CMUNFIM").AsInteger();
        UFINI = c(q, "UFINI").AsString();
        UFFIM = c(q, "UFFIM").AsString();
        XMUNINI = c(q, "XMUNINI").AsString();
        XMUNFIM = c(q, "XMUNFIM").AsString();
        PROPRED = c(q, "PROPRED").AsString();
        XOUTCAT = c(q, "XOUTCAT").AsString();
        RNTRC = c(q, "RNTRC").AsString();
        XOBS = c(q, "XOBS").AsString();
    });
}

// Writes the edited record over the row of ID_CTE. The checks run in a fixed order and only the
// first that fails is shown; the method then returns false with the row untouched. A database
// failure does not give false, it goes through executar with the message above the statement.
bool TCTE::Salvar() {
    const char* aviso = nullptr;
    // Equal values pass: with a service total of 500.00, 500.00 to receive is accepted and 500.01
    // is refused.
    if (VREC > VTPREST)
        aviso = "O Valor a Receber não pode ser maior que o valor total da prestação do serviço!";
    else if (ID_TOMADOR == 0)
        aviso = "Escolha um tomador para o serviço!";
    else if (ID_REMETENTE == 0)
        aviso = "Escolha um remetente para o serviço!";
    else if (ID_DESTINATARIO == 0)
        aviso = "Escolha um destinatário para o serviço!";
    if (aviso) {
        Dialogos::atual().MostrarAviso(QString::fromUtf8(aviso));
        return false;
    }
    executar(*this, QStringLiteral("Erro ao salvar CTE!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral(
            "UPDATE CTE SET CRT = :CRT, ID_TOMADOR = :ID_TOMADOR, ID_REMETENTE = :ID_REMETENTE, "
            "ID_DESTINATARIO = :ID_DESTINATARIO, ID_EXPEDIDOR = :ID_EXPEDIDOR, ID_RECEBEDOR = :ID_RECEBEDOR, "
            "SERIE = :SERIE, NCT = :NCT, CFOP = :CFOP, TPCTE = :TPCTE, INDGLOBALIZADO = :INDGLOBALIZADO, "
            "TPSERV = :TPSERV, TOMA = :TOMA, INDIETOMA = :INDIETOMA, VTPREST = :VTPREST, VREC = :VREC, "
            "VCARGAAVERB = :VCARGA, DHEMI = :DHEMI, NATOP = :NATOP, CST = :CST, CMUNINI = :CMUNINI, VCARGA = "
            ":VCARGA, CMUNFIM = :CMUNFIM, UFINI = :UFINI, UFFIM = :UFFIM, XMUNINI = :XMUNINI, XMUNFIM = "
            ":XMUNFIM, PROPRED = :PROPRED, XOUTCAT = :XOUTCAT, RNTRC = :RNTRC, XOBS = :XOBS WHERE ID = :ID"));
        p(q, "CRT").SetAsInteger(CRT);
        // Taker, sender and recipient were checked against 0 above. Dispatcher and receiver are
        // optional, and it is for them that an unset ID has to become NULL here.
        cliente(q, "ID_TOMADOR", ID_TOMADOR);
        cliente(q, "ID_REMETENTE", ID_REMETENTE);
        cliente(q, "ID_DESTINATARIO", ID_DESTINATARIO);
        cliente(q, "ID_EXPEDIDOR", ID_EXPEDIDOR);
        cliente(q, "ID_RECEBEDOR", ID_RECEBEDOR);
        p(q, "SERIE").SetAsInteger(SERIE);
        p(q, "NCT").SetAsInteger(NCT);
        p(q, "CFOP").SetAsInteger(CFOP);
        p(q, "TPCTE").SetAsInteger(TPCTE);
        p(q, "INDGLOBALIZADO").SetAsBoolean(INDGLOBALIZADO);
        p(q, "TPSERV").SetAsInteger(TPSERV);
        p(q, "TOMA").SetAsInteger(TOMA);
        p(q, "INDIETOMA").SetAsInteger(INDIETOMA);
        p(q, "VTPREST").SetAsCurrency(VTPREST);
        p(q, "VREC").SetAsCurrency(VREC);
        p(q, "VCARGA").SetAsCurrency(VCARGA);
        // The emission date is stamped anew on each save. Since Listar selects by this column, a
        // CT-e saved again in a later month moves to that month's list.
        p(q, "DHEMI").SetAsDateTime(QDateTimeToDateTime(Relogio::atual().agora()));
        p(q, "NATOP").SetAsString(aparar(NATOP));
        p(q, "CST").SetAsInteger(CST);
        p(q, "CMUNINI").SetAsInteger(CMUNINI);
        p(q, "CMUNFIM").SetAsInteger(CMUNFIM);
        p(q, "UFINI").SetAsString(aparar(UFINI));
        p(q, "UFFIM").SetAsString(aparar(UFFIM));
        p(q, "XMUNINI").SetAsString(aparar(XMUNINI));
        p(q, "XMUNFIM").SetAsString(aparar(XMUNFIM));
        p(q, "PROPRED").SetAsString(aparar(PROPRED));
        p(q, "XOUTCAT").SetAsString(aparar(XOUTCAT));
        p(q, "RNTRC").SetAsString(aparar(RNTRC));
        p(q, "XOBS").SetAsString(aparar(XOBS));
        p(q, "ID").SetAsInteger(ID_CTE);
        q.ExecSQL();
    });
    return true;
}

void TCTE::Excluir() {
    // The child rows go with it (ON DELETE CASCADE).
    executar(*this, QStringLiteral("Erro ao excluir CTE!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("DELETE FROM CTE WHERE ID = :ID"));
        p(q, "ID").SetAsInteger(ID_CTE);
        q.ExecSQL();
    });
}

// Fills dados with the CT-e rows of the month of Periodo, newest ID first, and sets QTD_REG and
// Total. ID_TOMADOR serves as a filter here, not as record data: 0 lists the month for any taker,
// 1 or more for that client alone. The left join keeps rows whose taker has not been chosen yet.
void TCTE::Listar(TMemDataset& dados) {
    const bool porTomador = ID_TOMADOR >= 1;
    const QString filtro =
        QStringLiteral(" FROM CTE C LEFT JOIN CLIENTES T ON C.ID_TOMADOR = T.ID WHERE (DHEMI BETWEEN :INICIO "
                       "AND :FIM)") +
        (porTomador ? QStringLiteral(" AND ID_TOMADOR = :ID_TOMADOR") : QString());
    // The list and the sum share this filter and its parameters, so the total covers the month and
    // taker on screen. The taker is bound only when the filter text contains its parameter; the
    // two conditions must stay the same.
    auto parametros = [&](TSQLQuery& q) {
        p(q, "INICIO").SetAsDateTime(TKdBase::InicioDoMes(Periodo));
        p(q, "FIM").SetAsDateTime(TKdBase::FimDoMes(Periodo));
        if (porTomador)
            p(q, "ID_TOMADOR").SetAsInteger(ID_TOMADOR);
    };
    executar(*this, QStringLiteral("Erro ao carregar CTEs!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("SELECT C.ID, C.DHEMI, C.SERIE, C.NCT, C.CHAVE, C.VTPREST, "
                                             "C.CSTAT, C.NPROT, C.XMOTIVO, T.FANTASIA, T.CNPJ, T.CPF") +
                              filtro + QStringLiteral(" ORDER BY C.ID DESC"));
        parametros(q);
        q.Open();
        q.CopiarPara(dados);
    });
    QTD_REG = dados.RecordCount();
    // ID, not ID_CTE, is the row to return to after a refresh. When that row is no longer in the
    // list, because it was deleted or the month changed, the cursor goes to the first one.
    if (!dados.Locate(QStringLiteral("ID"), QString::number(ID)))
        dados.First();
    // Only rows with status 100 are summed, though the list shows the others too: 300.00 with
    // status 100 and 200.00 with another status give two rows and a total of 300.00. COALESCE is
    // there because SUM over no rows is NULL.
    Total = executar(*this, QStringLiteral("Erro ao somar CTEs autorizadas!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("SELECT COALESCE(SUM(C.VTPREST), 0) T") + filtro +
                              QStringLiteral(" AND C.CSTAT = 100"));
        parametros(q);
        q.Open();
        return c(q, "T").AsCurrency();
    });
}

fiscal::TSituacaoImpressa TCTE::Situacao() {
    return fiscal::SituacaoDaLinha(*this, QStringLiteral("CTE"), ID_CTE, cte::TMcCTe::CodigosStatus());
}

// Copies the stored XML into destino and also sets CHAVE, which callers can then use for the same
// CT-e. ID_CTE must be set, and destino must be open for writing.
void TCTE::CarregarXML(QIODevice& destino) {
    QByteArray xml;
    executar(*this, QString(), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("SELECT XML, CHAVE FROM CTE WHERE ID = :ID"));
        p(q, "ID").SetAsInteger(ID_CTE);
        q.Open();
        CHAVE = c(q, "CHAVE").AsString();
        xml = c(q, "XML").AsBytes();
    });
    destino.write(xml);
    // Back to the start, so that the caller reads the XML from its first byte; without this the
    // position would stay at the end of what was written.
    destino.seek(0);
}

// Puts in DATA_EMISSAO the oldest emission date among rows whose status is outside the listed
// codes. Ascending order with FIRST 1 is what makes it the oldest: pending rows of 3 May and 10
// May give 3 May. With no such row the date is 0, which callers must read as nothing pending.
void TCTE::BuscarPendente() {
    DATA_EMISSAO = executar(*this, QString(), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral(
            "SELECT FIRST 1 DHEMI FROM CTE WHERE CSTAT NOT IN (100, 101, 102, 302, 526) ORDER BY DHEMI"));
        q.Open();
        return q.IsEmpty() ? TDateTime(0) : c(q, "DHEMI").AsDateTime();
    });
}

// ---------------------------------------------------------------- child rows

void TCTE::listarFilhas(TMemDataset& dados, const QString& sql, const QString& texto) {
    // Common path of the three child lists. The statement passed in must have an :ID_CTE
    // parameter, the only one bound here. QTD_REG is overwritten with the number of child rows, so
    // after this call it no longer counts the CT-e list.
    executar(*this, texto, [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(sql);
        p(q, "ID_CTE").SetAsInteger(ID_CTE);
        q.Open();
        q.CopiarPara(dados);
    });
    QTD_REG = dados.RecordCount();
    dados.First();
}

void TCTE::ListarInfCarga(TMemDataset& dados) {
    listarFilhas(dados,
                 QStringLiteral("SELECT ID, CUNID, TPMED, QCARGA FROM CTE_INF_CARGA WHERE ID_CTE = :ID_CTE "
                                "ORDER BY ID ASC"),
                 QStringLiteral("Erro ao carregar info dados!\r"));
}

void TCTE::InserirInfCarga() {
    // A zero quantity ends with a warning and no row. The rows stored here are what
    // SomarQuantidadeCarga adds up.
    if (QCARGA == Currency()) {
        Dialogos::atual().MostrarAviso(QStringLiteral("Digite um valor válido para a quantidade de carga."));
        return;
    }
    executar(*this, QStringLiteral("Erro ao inserir info carga da CTE!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q =
            op.sql(QStringLiteral("INSERT INTO CTE_INF_CARGA (ID_CTE, CUNID, TPMED, QCARGA) VALUES "
                                  "(:ID_CTE, :CUNID, :TPMED, :QCARGA)"));
        p(q, "ID_CTE").SetAsInteger(ID_CTE);
        p(q, "CUNID").SetAsInteger(CUNID);
        p(q, "TPMED").SetAsString(aparar(TPMED));
        p(q, "QCARGA").SetAsCurrency(QCARGA);
        q.ExecSQL();
    });
}

// Deletes by the cargo row's own key, so ID_INFO_CARGA must hold an ID from ListarInfCarga, not
// the CT-e's.
void TCTE::ExcluirInfCarga() {
    executar(*this, QStringLiteral("Erro ao excluir info carga da CTE!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("DELETE FROM CTE_INF_CARGA WHERE ID = :ID"));
        p(q, "ID").SetAsInteger(ID_INFO_CARGA);
        q.ExecSQL();
    });
}

// Takes the CT-e as a parameter and leaves the record's fields alone. A CT-e without cargo rows
// gives 0, not NULL.
Currency TCTE::SomarQuantidadeCarga(int idCte) {
    // Through the data module's open-query service: a failure reaches the caller with its message.
    DataModulo->AbrirSQL(
        QStringLiteral("SELECT COALESCE(SUM(QCARGA), 0) T FROM CTE_INF_CARGA WHERE ID_CTE = %1").arg(idCte));
    // The sum is copied out before the query closes, because Consulta belongs to the data module
    // and is not to be left open for its next user.
    const Currency soma = DataModulo->Consulta->FieldByName(QStringLiteral("T")).AsCurrency();
    DataModulo->Consulta->Close();
    return soma;
}

void TCTE::ListarChaves(TMemDataset& dados) {
    listarFilhas(dados,
                 QStringLiteral("SELECT ID, CHAVE FROM CTE_CHAVES WHERE ID_CTE = :ID_CTE ORDER BY ID ASC"),
                 QStringLiteral("Erro ao carregar chaves!\r"));
}

void TCTE::InserirChave() {
    // The key as typed, dots and spaces gone, cut to 44; the letters of an issuer's alphanumeric CNPJ stay
    // and the check takes only a key as the layout writes it.
    QString chave = util::TextoId(CHAVE);
    // An empty box goes to the check as "0" instead of an empty text. CHAVE itself is replaced by
    // the cleaned key, cut to 44 characters, so the check, the search for a duplicate and the
    // insert work on the same value.
    if (chave.isEmpty())
        chave = QStringLiteral("0");
    CHAVE = chave.left(44);
    if (!TKdBase::ValidarChaveAcesso(CHAVE, false)) {
        Dialogos::atual().MostrarAviso(QStringLiteral("Chave inválida!"));
        return;
    }
    // The key stays in its box after "Adicionar": a second Enter would list it again.
    const bool listada =
        executar(*this, QStringLiteral("Erro ao inserir chave!\r"), [&](TOperacaoFiscal& op) {
            // The search is limited to this CT-e, so the same NF-e key listed under another one
            // does not count. As the key was cleaned first, typing it once with spaces and once
            // without still finds the duplicate.
            TSQLQuery& q = op.sql(QStringLiteral(
                "SELECT COUNT(*) N FROM CTE_CHAVES WHERE ID_CTE = :ID_CTE AND CHAVE = :CHAVE"));
            p(q, "ID_CTE").SetAsInteger(ID_CTE);
            p(q, "CHAVE").SetAsString(CHAVE);
            q.Open();
            return c(q, "N").AsInteger() > 0;
        });
    if (listada) {
        Dialogos::atual().MostrarAviso(QStringLiteral("Esta chave já está nas chaves de NF-e do CT-e!"));
        return;
    }
    executar(*this, QStringLiteral("Erro ao inserir chave!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q =
            op.sql(QStringLiteral("INSERT INTO CTE_CHAVES (ID_CTE, CHAVE) VALUES (:ID_CTE, :CHAVE)"));
        p(q, "ID_CTE").SetAsInteger(ID_CTE);
        p(q, "CHAVE").SetAsString(CHAVE);
        q.ExecSQL();
    });
}

// ID_CHAVES is the key row's own ID as listed by ListarChaves; the access key in CHAVE plays no
// part in the deletion.
void TCTE::ExcluirChave() {
    executar(*this, QStringLiteral("Erro ao excluir chave!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("DELETE FROM CTE_CHAVES WHERE ID = :ID"));
        p(q, "ID").SetAsInteger(ID_CHAVES);
        q.ExecSQL();
    });
}

void TCTE::CarregarICMS() {
    executar(*this, QStringLiteral("Erro ao carregar ICMS do CTE!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral(
            "SELECT VBC, PICMS, VICMS, PREDBC, VCRED, PREDBCOUTRAUF, VBCOUTRAUF, PICMSOUTRAUF, VICMSOUTRAUF "
            "FROM CTE_ICMS WHERE ID_CTE = :ID_CTE"));
        p(q, "ID_CTE").SetAsInteger(ID_CTE);
        q.Open();
        // A CT-e whose tax was never saved has no row here. The values then become zero, so those
        // of a CT-e loaded earlier into the same object do not stay behind.
        const bool vazio = q.IsEmpty();
        auto v = [&](const char* nome) {
            return vazio ? Currency() : c(q, QLatin1String(nome)).AsCurrency();
        };
        VBC = v("VBC");
        PICMS = v("PICMS");
        VICMS = v("VICMS");
        PREDBC = v("PREDBC");
        VCRED = v("VCRED");
        PREDBCOUTRAUF = v("PREDBCOUTRAUF");
        VBCOUTRAUF = v("VBCOUTRAUF");
        PICMSOUTRAUF = v("PICMSOUTRAUF");
        VICMSOUTRAUF = v("VICMSOUTRAUF");
    });
}

void TCTE::SalvarICMS() {
    executar(*this, QStringLiteral("Erro ao atualiza ICMS do CTE!\r"), [&](TOperacaoFiscal& op) {
        // MATCHING (ID_CTE) updates the CT-e's tax row when there is one and inserts it otherwise,
        // so the first save needs no separate path. The values are written together: call
        // CarregarICMS before changing just one, or the fields not loaded replace what was stored.
        TSQLQuery& q = op.sql(QStringLiteral(
            "UPDATE OR INSERT INTO CTE_ICMS (ID_CTE, VBC, PICMS, VICMS, PREDBC, VCRED, PREDBCOUTRAUF, "
            "VBCOUTRAUF, PICMSOUTRAUF, VICMSOUTRAUF) VALUES (:ID_CTE, :VBC, :PICMS, :VICMS, :PREDBC, :VCRED, "
            ":PREDBCOUTRAUF, :VBCOUTRAUF, :PICMSOUTRAUF, :VICMSOUTRAUF) MATCHING (ID_CTE)"));
        p(q, "ID_CTE").SetAsInteger(ID_CTE);
        p(q, "VBC").SetAsCurrency(VBC);
        p(q, "PICMS").SetAsCurrency(PICMS);
        p(q, "VICMS").SetAsCurrency(VICMS);
        p(q, "PREDBC").SetAsCurrency(PREDBC);
        p(q, "VCRED").SetAsCurrency(VCRED);
        p(q, "PREDBCOUTRAUF").SetAsCurrency(PREDBCOUTRAUF);
        p(q, "VBCOUTRAUF").SetAsCurrency(VBCOUTRAUF);
        p(q, "PICMSOUTRAUF").SetAsCurrency(PICMSOUTRAUF);
        p(q, "VICMSOUTRAUF").SetAsCurrency(VICMSOUTRAUF);
        q.ExecSQL();
    });
}

// The left join keeps a key stored without an issuer, or its row would be missing from the list
// and could not be chosen for deletion.
void TCTE::ListarChavesAnteriores(TMemDataset& dados) {
    listarFilhas(
        dados,
        QStringLiteral("SELECT CT.ID, CT.ID_EMISSOR, CL.RAZAO, CT.CHAVE FROM CTE_CHAVES_ANT_CTE CT "
                       "LEFT JOIN CLIENTES CL ON CT.ID_EMISSOR = CL.ID WHERE CT.ID_CTE = :ID_CTE ORDER "
                       "BY CT.ID ASC"),
        QStringLiteral("Erro ao carregar chaves dos CTEs anteriores!\r"));
}

void TCTE::InserirChaveAnterior() {
    executar(*this, QStringLiteral("Erro ao adicionar a chave!\r"), [&](TOperacaoFiscal& op) {
        TSQLQuery& q = op.sql(QStringLiteral("INSERT INTO CTE_CHAVES_ANT_CTE (ID_CTE, ID_EMISSOR, CHAVE) "
                                             "VALUES (:ID_CTE, :ID_EMISSOR, :CHAVE)"));
        p(q, "ID_CTE").SetAsInteger(ID_CTE);
        // An issuer not chosen is stored as NULL. The key goes in as CHAVE holds it, without the
        // cleaning that InserirChave does.
        cliente(q, "ID_EMISSOR", ID_EMISSOR_CTE_ANT);
        p(q, "CHAVE").SetAsString(CHAVE);
        q.ExecSQL();
    });
}

// Takes the row's ID as a parameter, unlike the other child deletions, which read it from a field
// of the record.
void TCTE::ExcluirChaveAnterior(int id) {
    DataModulo->ExcluirRegistro(QStringLiteral("CTE_CHAVES_ANT_CTE"), id, QStringLiteral("Chave excluida"));
}

// ---------------------------------------------------------------- choice lists

void TCTE::CarregarCFOPs(TComboItens& combo) {
    combo.Limpar();
    // The first digit tells the trip: 5 within the state, 6 between states, 7 abroad. Text and
    // code are the same number.
    for (int cfop : {5351, 5352, 5353, 5354, 5355, 5356, 5357, 5359, 5360, 5601, 5602, 5605, 5606, 5932, 5949,
                     6351, 6352, 6353, 6354, 6355, 6356, 6357, 6359, 6360, 6603, 6932, 6949, 7358, 7949})
        combo.Adicionar(QString::number(cfop), cfop);
    // The list preselects an interstate code, while Inserir starts a new row with 5351, so the
    // stored CFOP has to be shown after the list is filled.
    combo.DefinirTexto(QStringLiteral("6351"));
}

void TCTE::CarregarTomadores(TComboItens& combo) {
    // Code 4, "Outros", is the one that PartesDoCTeGuardado tests to take ID_TOMADOR as a party of
    // its own; the others point at parties the CT-e already has.
    preencher(combo,
              {{"Remetente", 0}, {"Expedidor", 1}, {"Recebedor", 2}, {"Destinatario", 3}, {"Outros", 4}}, 3);
}

void TCTE::CarregarTiposCTe(TComboItens& combo) {
    // The list offers types that TipoConhecimentoRecusado turns down: codes 1 to 3 can be chosen
    // and saved here, and only 0 passes that check. The codes must stay the same in both places.
    preencher(combo, {{"Normal", 0}, {"Complemento", 1}, {"Anulacao", 2}, {"Substituto", 3}}, 0);
}

void TCTE::CarregarTiposServico(TComboItens& combo) {
    preencher(
        combo,
        {{"Normal", 0}, {"Subcontratacao", 1}, {"Redespacho", 2}, {"Intermediario", 3}, {"Multimodal", 4}},
        0);
}

void TCTE::CarregarIndicadoresIE(TComboItens& combo) {
    preencher(combo, {{"Contribuinte", 1}, {"Isento", 2}, {"Não Contribuinte", 9}}, 1);
}

void TCTE::CarregarCSTs(TComboItens& combo) {
    // The codes are integers, so "00" is kept as 0. The entries "Outra UF" and "Simples" have no
    // number of their own in the list and take 1000 and 1001, clear of the two-digit codes.
    // Inserir writes 0 or 1001 directly, so changing a code here means changing it there too.
    preencher(
        combo,
        {{"00", 0}, {"40", 40}, {"41", 41}, {"51", 51}, {"90", 90}, {"Outra UF", 1000}, {"Simples", 1001}},
        1001);
}

void TCTE::CarregarUnidades(TComboItens& combo) {
    preencher(combo, {{"M3", 0}, {"KG", 1}, {"TON", 2}, {"UNIDADE", 3}, {"LITROS", 4}}, 3);
}

void TCTE::CarregarUFs(TComboItens& combo) {
    DataModulo->CarregarUFs(combo);
}

void TCTE::CarregarMunicipios(TComboItens& combo, const QString& uf) {
    DataModulo->CarregarMunicipios(combo, uf);
}

// ---------------------------------------------------------------- clone

bool TCTE::Clonar() {
    // A temporary object does the copying on this record, and its result goes back to the caller
    // unchanged.
    return transporte::TClonagemCTe(*this).Clonar();
}
