// The CT-e OS record on a real embedded database: the new row's defaults, the save rules, the list and
// the pending date; then the model-67 document built from it, written by the CT-e writer, signed with
// the test A1 and checked by xmllint against the official schema and by xmlsec1.
#include "app/config/libConfig.h"
#include "cte/model/McCTeClasses.h"
#include "cte/services/McCTe.h"
#include "cte/services/McCTeConhecimentos.h"
#include "database/schema/libTabelas.h"
#include "fiscal/transport/libCTEOS.h"
#include "platform/dataset/MemDataset.h"
#include "tests/cte/escrita/EscritaCTeTeste.h"
#include "tests/fiscal/nfe/Emissor.h"
#include "tests/fiscal/transport/cte/AssinaturaCTe.h"
#include "tests/fiscal/transport/cte/RegistroCTe.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/ChavesAlfanumericas.h"
#include "tests/support/RelogioFalso.h"
#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/CamposXml.h"
#include "tests/support/fiscal/FusoFixo.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

Currency reais(const char* v) {
    return Currency::fromDouble(QString::fromLatin1(v).toDouble());
}

class CTeOS : public ::testing::Test {
  protected:
    void SetUp() override {
        Config = &config;
        testenota::configurarEmissor(config);
        config.SetCTEOSSerie(2);
        config.SetCTEOSNumero(300);
        config.SetCRT_Emissor(3);
    }
    void TearDown() override { Config = nullptr; }

    void sql(const QString& s) { banco.dm().ExecutarSQL(s); }
    QString texto(const QString& s) {
        banco.dm().AbrirSQL(s);
        const QString v = banco.dm().Consulta->Fields(0).AsString();
        banco.dm().Consulta->Close();
        banco.dm().Transacao->Commit();
        return v;
    }
    int tomador(int indIEDest, const QString& cnpj, const QString& cpf) {
        return texto(QStringLiteral(
                         "INSERT INTO CLIENTES (INDIEDEST, CNPJ, CPF, IE, RAZAO, FANTASIA, LOGRADOURO, "
                         "NUMERO, BAIRRO, COD_MUNIC, MUNICIPIO, UF, CEP, TEL1, EMAIL, ATIVO) VALUES "
                         "(%1, %2, %3, '81234567', 'VIAGENS LTDA', 'VIAGENS', 'RUA A', '10', "
                         "'CENTRO', 3304557, 'RIO DE JANEIRO', 'RJ', '20010000', '2133330000', "
                         "'tomador@exemplo.com.br', TRUE) RETURNING ID")
                         .arg(indIEDest)
                         .arg(cnpj.isEmpty() ? QStringLiteral("NULL") : u'\'' + cnpj + u'\'')
                         .arg(cpf.isEmpty() ? QStringLiteral("NULL") : u'\'' + cpf + u'\''))
            .toInt();
    }
    // A saved CT-e OS ending in `ufFim`, TAF (as the editor leaves it, twelve digits) and state
    // registration both typed in.
    int salvo(int idTomador, const QString& ufFim) {
        TCTEOS e;
        e.Inserir();
        e.ID_TOMADOR = idTomador;
        e.VTPREST = e.VREC = reais("850.25");
        e.CMUNFIM = ufFim == "SP" ? 3509502 : 3304557;
        e.XMUNFIM = ufFim == "SP" ? QStringLiteral("CAMPINAS") : QStringLiteral("RIO DE JANEIRO");
        e.UFFIM = ufFim;
        e.TAF = QStringLiteral("000000012345");
        e.NROREGESTADUAL = QStringLiteral("1234567890");
        e.VEIC_PLACA = QStringLiteral("ABC1D23");
        e.VEIC_UF = QStringLiteral("SP");
        e.VEIC_RENAVAM = QStringLiteral("12345678901");
        e.CPLXOBX = QStringLiteral("EXCURSAO");
        e.XDESCRSERV = QStringLiteral("FRETAMENTO EVENTUAL");
        EXPECT_TRUE(e.Salvar());
        return e.ID_CTEOS;
    }

    testsupport::FusoFixo fuso;
    testsupport::RelogioFalso relogio;
    testsupport::BancoTeste banco{testsupport::Conteudo::Completo};
    TConfig config;
};

TEST_F(CTeOS, NewRecordTakesTheDefaultsTheNextNumberAndTheNewestRowsVehicle) {
    TCTEOS primeiro;
    primeiro.Inserir();
    const QString onde = QStringLiteral(" FROM CTEOS WHERE ID = ") + QString::number(primeiro.ID_CTEOS);
    EXPECT_EQ(
        texto("SELECT NCT || '/' || SERIE || '/' || CFOP || '/' || CST || '/' || CRT || '/' || TPCTE || "
              "'/' || TPSERV || '/' || CSTAT || '/' || UFINI || '/' || COALESCE(UFFIM, '')" +
              onde),
        "300/2/5353/40/3/0/6/0/SP/");
    EXPECT_EQ(texto("SELECT NATOP" + onde), QStringLiteral("Serviço de Transporte"));
    EXPECT_EQ(texto("SELECT COALESCE(VEIC_PLACA, '') || COALESCE(XDESCRSERV, '')" + onde), "");
    EXPECT_EQ(texto("SELECT COUNT(*) FROM CTEOS WHERE ID_TOMADOR IS NULL"), "1");
    EXPECT_EQ(config.NumeroCTEOS(), 301);
    EXPECT_EQ(texto("SELECT VALOR FROM CONFIG WHERE CAMPO = 'CTEOS_NUMERO'"), "301");

    // The newest row's vehicle, observation and description come along even when never saved; the TAF
    // and the state registration do not.
    sql(QStringLiteral("UPDATE CTEOS SET VEIC_PLACA = 'XYZ9A87', VEIC_UF = 'PR', VEIC_RENAVAM = '99', "
                       "CPLXOBX = 'OBS', XDESCRSERV = 'DESC', TAF = '1', NROREGESTADUAL = '2'"));
    TCTEOS segundo;
    segundo.Inserir();
    EXPECT_EQ(segundo.NCT, 301);
    EXPECT_EQ(segundo.VEIC_PLACA + segundo.VEIC_UF + segundo.VEIC_RENAVAM + segundo.CPLXOBX +
                  segundo.XDESCRSERV,
              "XYZ9A87PR99OBSDESC");
    EXPECT_EQ(texto("SELECT COALESCE(TAF, '') || COALESCE(NROREGESTADUAL, '') FROM CTEOS WHERE ID = " +
                    QString::number(segundo.ID_CTEOS)),
              "");

    // The trip runs, until edited, from and to the issuer's municipality; once the shop names a start
    // and an end, from and to those.
    const QString trajeto =
        QStringLiteral("SELECT CMUNINI || '/' || XMUNINI || '/' || UFINI || '/' || CMUNFIM || "
                       "'/' || COALESCE(XMUNFIM, '') || COALESCE(UFFIM, '') FROM CTEOS WHERE ID = ");
    EXPECT_EQ(texto(trajeto + QString::number(segundo.ID_CTEOS)), "3550308/SAO PAULO/SP/3550308/");
    config.SetCodMunIniCTEOS(3509502);
    config.SetMunicipioIniCTEOS(QStringLiteral("CAMPINAS"));
    config.SetCodMunFimCTEOS(3304557);
    TCTEOS terceiro;
    terceiro.Inserir();
    EXPECT_EQ(texto(trajeto + QString::number(terceiro.ID_CTEOS)), "3509502/CAMPINAS/SP/3304557/");
    TConfig releitura;
    releitura.Carregar();
    EXPECT_EQ(releitura.CodMunIniCTEOS(), 3509502);
    EXPECT_EQ(releitura.MunicipioIniCTEOS(), "CAMPINAS");
    EXPECT_EQ(releitura.CodMunFimCTEOS(), 3304557);
}

TEST_F(CTeOS, UsedNumberRaisesAndLeavesTheSetting) {
    sql("INSERT INTO CTEOS (SERIE, NCT, CSTAT) VALUES (2, 300, 100)");
    TCTEOS e;
    try {
        e.Inserir();
        FAIL() << "the used number was accepted";
    } catch (const EDatabaseError& erro) {
        EXPECT_TRUE(erro.Message().startsWith("Erro ao criar CTEOS!\r")) << erro.Message().toStdString();
    }
    EXPECT_EQ(config.NumeroCTEOS(), 300);
}

TEST_F(CTeOS, SaveKeepsTafOrStateRegistrationByTheEndStateAndRoundTrips) {
    const int t = tomador(9, "11444777000161", "");
    struct Caso {
        const char* ufFim;
        const char* taf;
        const char* nroReg;
    } casos[] = {{"SP", "", "1234567890"}, {"RJ", "000000012345", ""}, {"", "000000012345", ""}};
    for (const Caso& caso : casos) {
        const int id = salvo(t, QString::fromLatin1(caso.ufFim));
        TCTEOS e;
        e.ID_CTEOS = id;
        e.Carregar();
        EXPECT_EQ(e.TAF, caso.taf) << caso.ufFim;
        EXPECT_EQ(e.NROREGESTADUAL, caso.nroReg) << caso.ufFim;
        EXPECT_EQ(e.ID_TOMADOR, t);
        EXPECT_EQ(e.VTPREST, reais("850.25"));
        EXPECT_EQ(e.VEIC_RENAVAM + e.CPLXOBX + e.XDESCRSERV, "12345678901EXCURSAOFRETAMENTO EVENTUAL");
        EXPECT_EQ(e.UFFIM, caso.ufFim);
    }
}

// The texts go to the table as the editor hands them over, blanks and line breaks included.
TEST_F(CTeOS, SaveStoresTheTextsAsTheyCame) {
    const int t = tomador(9, "11444777000161", "");
    TCTEOS e;
    e.Inserir();
    e.ID_TOMADOR = t;
    e.NATOP = QStringLiteral(" Serviço de Transporte ");
    e.XMUNFIM = QStringLiteral("RIO DE JANEIRO ");
    e.CPLXOBX = QStringLiteral("  SAIDA AS 7H\r\nRETORNO AS 18H\r\n");
    e.XDESCRSERV = QStringLiteral(" FRETAMENTO EVENTUAL ");
    e.VEIC_PLACA = QStringLiteral("ABC1D23 ");
    ASSERT_TRUE(e.Salvar());
    TCTEOS lido;
    lido.ID_CTEOS = e.ID_CTEOS;
    lido.Carregar();
    EXPECT_EQ(lido.NATOP, e.NATOP);
    EXPECT_EQ(lido.XMUNFIM, e.XMUNFIM);
    EXPECT_EQ(lido.CPLXOBX, e.CPLXOBX);
    EXPECT_EQ(lido.XDESCRSERV, e.XDESCRSERV);
    EXPECT_EQ(lido.VEIC_PLACA, e.VEIC_PLACA);
}

TEST_F(CTeOS, SaveChecksValueTakerDescriptionAndRaisesThePastTripTime) {
    const int t = tomador(9, "11444777000161", "");
    struct Caso {
        const char* vrec;
        int tomador;
        const char* descricao;
        const char* aviso; // nullptr: saved
    } casos[] = {
        {"100.00", 1, "X", nullptr},
        {"100.01", 0, "X", "O Valor a Receber não pode ser maior que o valor total da prestação do serviço!"},
        {"50", 0, "X", "Escolha um tomador para o serviço!"},
        {"50", 1, " \t ", "O campo DESCRIÇÃO DO SERVICO é obrigatório!"},
    };
    for (const Caso& caso : casos) {
        TCTEOS e;
        e.Inserir();
        e.VTPREST = reais("100");
        e.VREC = reais(caso.vrec);
        e.ID_TOMADOR = caso.tomador ? t : 0;
        e.XDESCRSERV = QString::fromUtf8(caso.descricao);
        banco.dialogos().avisos.clear();
        EXPECT_EQ(e.Salvar(), caso.aviso == nullptr) << caso.vrec;
        if (caso.aviso)
            EXPECT_EQ(banco.dialogos().avisos, QStringList{QString::fromUtf8(caso.aviso)});
        else
            EXPECT_TRUE(banco.dialogos().avisos.isEmpty());
    }

    // A past trip time is stored as the moment of saving, and a future one stays. When the minute the
    // editor showed changes, the user is told by the box's name before the row is stored.
    const QString saiCom = QStringLiteral(
        "A \"Data / Hora da Viagem\" informada (%1) já passou: a CTEOS vai com a data e hora de agora (%2).");
    const QDateTime agora = relogio.agora(); // 07/03/2026 14:05:09.042
    const struct {
        const char* caso;
        QDateTime viagem;
        QDateTime guardada;
        QString aviso;
    } viagens[] = {
        {"um minuto antes", agora.addSecs(-60), agora, saiCom.arg("07/03/2026 14:04", "07/03/2026 14:05")},
        {"ontem", agora.addDays(-1), agora, saiCom.arg("06/03/2026 14:05", "07/03/2026 14:05")},
        {"no minuto mostrado", QDateTime(agora.date(), QTime(14, 5)), agora, {}},
        {"futura", agora.addDays(3), agora.addDays(3), {}},
    };
    for (const auto& v : viagens) {
        TCTEOS e;
        e.Inserir();
        e.ID_TOMADOR = t;
        e.XDESCRSERV = QStringLiteral("X");
        e.DHVIAGEM = QDateTimeToDateTime(v.viagem);
        banco.dialogos().avisos.clear();
        ASSERT_TRUE(e.Salvar()) << v.caso;
        EXPECT_EQ(banco.dialogos().avisos, v.aviso.isEmpty() ? QStringList{} : QStringList{v.aviso})
            << v.caso;
        TCTEOS lido;
        lido.ID_CTEOS = e.ID_CTEOS;
        lido.Carregar();
        EXPECT_LE(std::abs(DateTimeToQDateTime(lido.DHVIAGEM).msecsTo(v.guardada)), 1) << v.caso;
    }

    // Sent later from the list, a trip time passed meanwhile is told before the document is built, and
    // the document goes with the moment of building.
    TCTEOS e;
    e.Inserir();
    e.ID_TOMADOR = t;
    e.XDESCRSERV = QStringLiteral("X");
    e.DHVIAGEM = QDateTimeToDateTime(agora.addSecs(3600));
    ASSERT_TRUE(e.Salvar());
    relogio.avancar(2 * 3600 * 1000);
    banco.dialogos().avisos.clear();
    TCTEOS m;
    m.ID_CTEOS = e.ID_CTEOS;
    cte::TCTe doc;
    m.MontarCTeOS(doc);
    EXPECT_EQ(banco.dialogos().avisos, QStringList{saiCom.arg("07/03/2026 15:05", "07/03/2026 16:05")});
    EXPECT_LE(std::abs(DateTimeToQDateTime(doc.infCTeNorm.rodoOS.infFretamento.dhViagem)
                           .msecsTo(agora.addSecs(2 * 3600))),
              1);
}

// The trip time the row got by itself (the moment of its creation, then the moment of the save that
// raised it) is brought back untouched minutes later: saved and built again, it moves to the moment
// without a word, while a time the user typed, once passed, is still told.
TEST_F(CTeOS, TheRowsOwnTripTimeIsRaisedWithoutAWord) {
    const int t = tomador(9, "11444777000161", "");
    const QString saiCom = QStringLiteral(
        "A \"Data / Hora da Viagem\" informada (%1) já passou: a CTEOS vai com a data e hora de agora (%2).");
    TCTEOS novo;
    novo.Inserir();
    // The editor's "Salvar" three minutes later, the trip time as the editor loaded it.
    relogio.avancar(3 * 60 * 1000);
    TCTEOS e;
    e.ID_CTEOS = novo.ID_CTEOS;
    e.Carregar();
    e.ID_TOMADOR = t;
    e.XDESCRSERV = QStringLiteral("FRETAMENTO");
    banco.dialogos().avisos.clear();
    ASSERT_TRUE(e.Salvar());
    EXPECT_EQ(banco.dialogos().avisos, QStringList{});
    EXPECT_LE(std::abs(DateTimeToQDateTime(e.DHVIAGEM).msecsTo(relogio.agora())), 1);
    // Sent from the list an hour later: built again with the moment, still without a word.
    relogio.avancar(3600 * 1000);
    {
        TCTEOS m;
        m.ID_CTEOS = e.ID_CTEOS;
        cte::TCTe doc;
        m.MontarCTeOS(doc);
        EXPECT_EQ(banco.dialogos().avisos, QStringList{});
        EXPECT_LE(
            std::abs(
                DateTimeToQDateTime(doc.infCTeNorm.rodoOS.infFretamento.dhViagem).msecsTo(relogio.agora())),
            1);
    }
    // Saved again untouched after the hour: the time the last save put there, raised again silently.
    e.Carregar();
    ASSERT_TRUE(e.Salvar());
    EXPECT_EQ(banco.dialogos().avisos, QStringList{});
    // A time typed for later in the day, passed by the time the list sends it, is told.
    const QDateTime digitada = relogio.agora().addSecs(600);
    e.DHVIAGEM = QDateTimeToDateTime(digitada);
    ASSERT_TRUE(e.Salvar());
    relogio.avancar(3600 * 1000);
    TCTEOS m;
    m.ID_CTEOS = e.ID_CTEOS;
    cte::TCTe doc;
    m.MontarCTeOS(doc);
    const QString formato = QStringLiteral("dd/MM/yyyy HH:mm");
    EXPECT_EQ(banco.dialogos().avisos,
              QStringList{saiCom.arg(digitada.toString(formato), relogio.agora().toString(formato))});
}

TEST_F(CTeOS, ListSumsOnlyAuthorisedAndPendingIgnoresSettledRows) {
    const int t = tomador(9, "11444777000161", "");
    for (int cstat : {100, 100, 110, 0})
        sql(QStringLiteral("UPDATE CTEOS SET CSTAT = %1, VTPREST = 10 WHERE ID = %2")
                .arg(cstat)
                .arg(salvo(t, "RJ")));
    TCTEOS e;
    e.Periodo = QDateTimeToDateTime(relogio.agora());
    TMemDataset dados;
    e.Listar(dados);
    EXPECT_EQ(e.QTD_REG, 4);
    EXPECT_EQ(e.Total, reais("20"));
    e.Periodo = QDateTimeToDateTime(relogio.agora().addMonths(-1));
    e.Listar(dados);
    EXPECT_EQ(e.QTD_REG, 0);
    EXPECT_EQ(e.Total, Currency());

    e.BuscarPendente();
    EXPECT_NE(e.DATA_EMISSAO, TDateTime(0)); // the row never answered
    sql("UPDATE CTEOS SET CSTAT = 101 WHERE CSTAT IN (0, 110)");
    sql("INSERT INTO CTEOS (SERIE, NCT, CSTAT, DHEMI) VALUES (9, 1, 302, CURRENT_TIMESTAMP)");
    sql("INSERT INTO CTEOS (SERIE, NCT, CSTAT, DHEMI) VALUES (9, 2, 526, CURRENT_TIMESTAMP)");
    sql("INSERT INTO CTEOS (SERIE, NCT, CSTAT, DHEMI) VALUES (9, 3, NULL, CURRENT_TIMESTAMP)");
    e.BuscarPendente();
    EXPECT_EQ(e.DATA_EMISSAO, TDateTime(0));
}

TEST_F(CTeOS, DocumentFromTheRecordIsSchemaValidAndSigned) {
    const int t = tomador(2, "11444777000161", "52998224725");
    const int id = salvo(t, "RJ");
    config.SetVersaoAplicativo(QStringLiteral("Mercanta 9.1"));
    TCTEOS e;
    e.ID_CTEOS = id;
    cte::TCTe doc;
    e.MontarCTeOS(doc);

    QString chave;
    const QString s = testecte::AssinadoCTe(doc, QStringLiteral("CTeOS"), QStringLiteral("cteOS_v4.00.xsd"),
                                            QStringLiteral("cteos"), QStringLiteral("cteos"), chave);
    ASSERT_EQ(chave.size(), 44);
    EXPECT_EQ(chave.mid(20, 2), "67");
    EXPECT_EQ(documentoscte::valor(s, "//c:ide/c:mod"), "67");
    EXPECT_EQ(documentoscte::valor(s, "//c:ide/c:nCT"), "300");
    EXPECT_EQ(documentoscte::valor(s, "//c:ide/c:tpServ"), "6");
    EXPECT_EQ(documentoscte::valor(s, "//c:toma/c:CNPJ"), "11444777000161");
    EXPECT_EQ(documentoscte::valor(s, "//c:toma/c:IE"), "ISENTO");
    EXPECT_EQ(documentoscte::valor(s, "//c:ICMS45/c:CST"), "40");
    EXPECT_EQ(documentoscte::valor(s, "//c:infServico/c:xDescServ"), "FRETAMENTO EVENTUAL");
    // The TAF goes as stored; the state registration was dropped on save.
    EXPECT_EQ(documentoscte::valor(s, "//c:rodoOS/c:TAF"), "000000012345");
    EXPECT_EQ(documentoscte::valor(s, "//c:ide/c:verProc"), "Mercanta 9.1");
    EXPECT_EQ(documentoscte::contar(s, "//c:rodoOS/c:NroRegEstadual"), 0);
    EXPECT_EQ(documentoscte::valor(s, "//c:rodoOS/c:infFretamento/c:tpFretamento"), "1");

    // The builder pads nothing: the editor leaves the TAF at its twelve digits.
    sql(QStringLiteral("UPDATE CTEOS SET TAF = '12345' WHERE ID = %1").arg(id));
    cte::TCTe outro;
    e.ID_CTEOS = id;
    e.MontarCTeOS(outro);
    EXPECT_EQ(outro.infCTeNorm.rodoOS.TAF, "12345");
}

// A taker whose document is no valid CNPJ nor CPF (a CNPJ with letters and its check digits mistyped) is
// refused by name, its letters kept, before a clone takes a number and before the build is signed; the
// same CNPJ typed right is written as a CNPJ, letters and all.
TEST_F(CTeOS, TomadorDeDocumentoInvalidoRecusadoPeloNomeAntesDoNumeroEDaAssinatura) {
    const int id = salvo(tomador(2, chaves::CnpjAlfaDigitoErrado, ""), "RJ");
    const QString motivo =
        QStringLiteral("O CNPJ/CPF 12ABC34501DE99 informado para o tomador do serviço não é "
                       "válido: confira os dígitos.");
    const int numero = config.NumeroCTEOS();
    const int linhas = texto(QStringLiteral("SELECT COUNT(*) FROM CTEOS")).toInt();
    TCTEOS clone;
    clone.ID_CTEOS = id;
    EXPECT_EQ(testsupport::falha([&] { clone.Clonar(); }), motivo);
    EXPECT_EQ(texto(QStringLiteral("SELECT COUNT(*) FROM CTEOS")).toInt(), linhas);
    EXPECT_EQ(config.NumeroCTEOS(), numero);
    TCTEOS e;
    e.ID_CTEOS = id;
    cte::TMcCTe mc;
    EXPECT_EQ(testsupport::falha([&] { e.GerarCTeOS(mc, false); }), motivo);
    EXPECT_EQ(mc.Conhecimentos().Count(), 0);

    sql(QStringLiteral("UPDATE CLIENTES SET CNPJ = '%1' WHERE CNPJ = '%2'")
            .arg(chaves::CnpjAlfa, chaves::CnpjAlfaDigitoErrado));
    cte::TCTe doc;
    e.ID_CTEOS = id;
    e.MontarCTeOS(doc);
    EXPECT_EQ(doc.toma.CNPJCPF, chaves::CnpjAlfa);
    EXPECT_EQ(testsupport::falha([&] { clone.Clonar(); }), QStringLiteral("sem exceção"));
}

TEST_F(CTeOS, UnknownCodesLeaveTheirGroupsAtTheInitialValue) {
    const int id = salvo(tomador(1, "", "52998224725"), "SP");
    sql(QStringLiteral("UPDATE CTEOS SET TPSERV = 5, CST = 0 WHERE ID = %1").arg(id));
    config.SetCRT_Emissor(0);
    banco.dialogos().avisos.clear();
    TCTEOS e;
    e.ID_CTEOS = id;
    cte::TCTe doc;
    e.MontarCTeOS(doc);
    const cte::TCTe inicial;
    EXPECT_EQ(doc.ide.tpServ, inicial.ide.tpServ);
    EXPECT_EQ(doc.imp.ICMS.CSTICMS, inicial.imp.ICMS.CSTICMS);
    EXPECT_EQ(doc.Emit.CRT, inicial.Emit.CRT);
    EXPECT_EQ(banco.dialogos().avisos, QStringList{QStringLiteral("CRT Inválido!")});
    // A contributor taker without CNPJ goes with its CPF and its own registration.
    EXPECT_EQ(doc.toma.CNPJCPF, "52998224725");
    EXPECT_EQ(doc.toma.IE, "81234567");
    EXPECT_EQ(doc.infCTeNorm.rodoOS.NroRegEstadual, "1234567890");
    EXPECT_TRUE(doc.infCTeNorm.rodoOS.TAF.isEmpty());
}

// Every column the builder reads, each with its own recognisable value (a taker in a town of its own,
// start and end in two others), against every element of the signed CT-e OS: once with a numeric issuer,
// a taker whose CNPJ has letters and the charter term (a trip ending in another state), once with an
// issuer whose CNPJ has letters, a taker with a CPF only and the state registration (a trip ending in the
// issuer's state).
struct CasoCamposOS {
    const char* nome;
    const char* cnpjEmissor;
    testecte::ParteCTe tomador;
    int cfop, cst;
    int cMunFim;
    const char *xMunFim, *ufFim;
};

class CamposCTeOS : public CTeOS, public ::testing::WithParamInterface<CasoCamposOS> {};

TEST_P(CamposCTeOS, EveryStoredFieldReachesItsElementAndNothingElse) {
    const CasoCamposOS& caso = GetParam();
    const testecte::ParteCTe& t = caso.tomador;
    config.SetCNPJEmissor(QString::fromLatin1(caso.cnpjEmissor));
    config.SetComplementoEmissor(QStringLiteral("SALA 3"));
    config.SetVersaoAplicativo(QStringLiteral("Mercanta 9.1"));
    const int idTomador = texto(testecte::InsercaoCliente(t)).toInt();
    const bool dentroDoEstado = QLatin1String(caso.ufFim) == QLatin1String("SP");
    TCTEOS e;
    e.Inserir();
    e.ID_TOMADOR = idTomador;
    e.SERIE = 4;
    e.NCT = 56789;
    e.CFOP = caso.cfop;
    e.NATOP = QStringLiteral("FRETAMENTO DE PASSAGEIROS");
    e.TPCTEOS = 0;
    e.TPSERV = 6;
    e.VTPREST = reais("3456.78");
    e.VREC = reais("3012.34");
    e.DHVIAGEM = QDateTimeToDateTime(QDateTime(QDate(2026, 3, 20), QTime(8, 15, 30)));
    e.CST = caso.cst;
    e.CMUNINI = 4205407;
    e.XMUNINI = QStringLiteral("FLORIANOPOLIS");
    e.UFINI = QStringLiteral("SC");
    e.CMUNFIM = caso.cMunFim;
    e.XMUNFIM = QString::fromLatin1(caso.xMunFim);
    e.UFFIM = QString::fromLatin1(caso.ufFim);
    e.TAF = QStringLiteral("000000054321");
    e.NROREGESTADUAL = QStringLiteral("REG2026SC0000000000098765");
    e.VEIC_PLACA = QStringLiteral("FRT3B21");
    e.VEIC_UF = QStringLiteral("SC");
    e.VEIC_RENAVAM = QStringLiteral("10293847561");
    e.CPLXOBX = QStringLiteral("SAIDA AS 6H DO TERMINAL");
    e.XDESCRSERV = QStringLiteral("FRETAMENTO TURISTICO SERRA");
    ASSERT_TRUE(e.Salvar());
    banco.dialogos().avisos.clear();

    TCTEOS m;
    m.ID_CTEOS = e.ID_CTEOS;
    cte::TCTe doc;
    m.MontarCTeOS(doc);
    EXPECT_TRUE(banco.dialogos().avisos.isEmpty()) << banco.dialogos().avisos.join(u'\n').toStdString();
    QString chave;
    const QString assinado =
        testecte::AssinadoCTe(doc, QStringLiteral("CTeOS"), QStringLiteral("cteOS_v4.00.xsd"),
                              QStringLiteral("cteos"), QStringLiteral("campos"), chave);
    ASSERT_EQ(chave.size(), 44);
    EXPECT_EQ(chave.mid(6, 14), QString::fromLatin1(caso.cnpjEmissor));

    QMap<QString, QString> esperado{
        {"ide/cUF", "35"},
        {"ide/cCT", QStringLiteral("%1").arg(doc.ide.cCT, 8, 10, QLatin1Char('0'))},
        {"ide/CFOP", QString::number(caso.cfop)},
        {"ide/natOp", "FRETAMENTO DE PASSAGEIROS"},
        {"ide/mod", "67"},
        {"ide/serie", "4"},
        {"ide/nCT", "56789"},
        {"ide/dhEmi", "2026-03-07T14:05:09-03:00"},
        {"ide/tpImp", "1"},
        {"ide/tpEmis", "1"},
        {"ide/cDV", chave.right(1)},
        {"ide/tpAmb", "2"},
        {"ide/tpCTe", "0"},
        {"ide/procEmi", "0"},
        {"ide/verProc", "Mercanta 9.1"},
        {"ide/cMunEnv", "3550308"},
        {"ide/xMunEnv", "SAO PAULO"},
        {"ide/UFEnv", "SP"},
        {"ide/modal", "01"},
        {"ide/tpServ", "6"},
        {"ide/indIEToma", QString::number(t.INDIEDEST)},
        {"ide/cMunIni", "4205407"},
        {"ide/xMunIni", "FLORIANOPOLIS"},
        {"ide/UFIni", "SC"},
        {"ide/cMunFim", QString::number(caso.cMunFim)},
        {"ide/xMunFim", QString::fromLatin1(caso.xMunFim)},
        {"ide/UFFim", QString::fromLatin1(caso.ufFim)},
        {"compl/xObs", "SAIDA AS 6H DO TERMINAL"},
        {"emit/CNPJ", QString::fromLatin1(caso.cnpjEmissor)},
        {"emit/IE", "110042490114"},
        {"emit/xNome", "MERCADO TESTE LTDA"},
        {"emit/xFant", "MERCADO TESTE"},
        {"emit/enderEmit/xLgr", "RUA DAS FLORES"},
        {"emit/enderEmit/nro", "100"},
        {"emit/enderEmit/xCpl", "SALA 3"},
        {"emit/enderEmit/xBairro", "CENTRO"},
        {"emit/enderEmit/cMun", "3550308"},
        {"emit/enderEmit/xMun", "SAO PAULO"},
        {"emit/enderEmit/CEP", "01001000"},
        {"emit/enderEmit/UF", "SP"},
        {"emit/enderEmit/fone", "1133334444"},
        {"emit/CRT", "3"},
        {"toma/xNome", QString::fromUtf8(t.RAZAO)},
        {"toma/xFant", QString::fromUtf8(t.FANTASIA)},
        {"toma/fone", QString::fromUtf8(*t.TEL1 ? t.TEL1 : t.TEL2)},
        {"toma/enderToma/xLgr", QString::fromUtf8(t.LOGRADOURO)},
        {"toma/enderToma/nro", QString::fromUtf8(t.NUMERO)},
        {"toma/enderToma/xCpl", QString::fromUtf8(t.COMPLEMENTO)},
        {"toma/enderToma/xBairro", QString::fromUtf8(t.BAIRRO)},
        {"toma/enderToma/cMun", QString::number(t.COD_MUNIC)},
        {"toma/enderToma/xMun", QString::fromUtf8(t.MUNICIPIO)},
        {"toma/enderToma/CEP", QString::fromUtf8(t.CEP)},
        {"toma/enderToma/UF", QString::fromUtf8(t.UF)},
        {"toma/enderToma/cPais", "1058"},
        {"toma/enderToma/xPais", "BRASIL"},
        {"toma/email", QString::fromUtf8(t.EMAIL).toUpper()}, // the client register keeps upper case
        {"vPrest/vTPrest", "3456.78"},
        {"vPrest/vRec", "3012.34"},
        {"infCTeNorm/infServico/xDescServ", "FRETAMENTO TURISTICO SERRA"},
        {"infCTeNorm/infServico/infQ/qCarga", "1.0000"},
        {"infCTeNorm/infModal/rodoOS/veic/placa", "FRT3B21"},
        {"infCTeNorm/infModal/rodoOS/veic/RENAVAM", "10293847561"},
        {"infCTeNorm/infModal/rodoOS/veic/UF", "SC"},
        {"infCTeNorm/infModal/rodoOS/infFretamento/tpFretamento", "1"},
        {"infCTeNorm/infModal/rodoOS/infFretamento/dhViagem", "2026-03-20T08:15:30-03:00"},
    };
    if (*t.CNPJ)
        esperado.insert("toma/CNPJ", QString::fromLatin1(t.CNPJ));
    else
        esperado.insert("toma/CPF", QString::fromLatin1(t.CPF));
    if (t.INDIEDEST == 1)
        esperado.insert("toma/IE", QString::fromLatin1(t.IE));
    if (dentroDoEstado)
        esperado.insert("infCTeNorm/infModal/rodoOS/NroRegEstadual", "REG2026SC0000000000098765");
    else
        esperado.insert("infCTeNorm/infModal/rodoOS/TAF", "000000054321");
    // The writer's own groups: a company taking passenger transport gets the INSS value (0.00 when none
    // is stored), a trip across states for a non-contributor the destination's share (all zero here).
    if (*t.CNPJ)
        esperado.insert("imp/infTribFed/vINSS", "0.00");
    if (t.INDIEDEST == 9)
        for (const char* k :
             {"vBCUFFim", "pFCPUFFim", "pICMSUFFim", "pICMSInter", "vFCPUFFim", "vICMSUFFim", "vICMSUFIni"})
            esperado.insert(QStringLiteral("imp/ICMSUFFim/") + QLatin1String(k), "0.00");
    if (caso.cst == 40) {
        esperado.insert("imp/ICMS/ICMS45/CST", "40");
    } else {
        esperado.insert("imp/ICMS/ICMSSN/CST", "90");
        esperado.insert("imp/ICMS/ICMSSN/indSN", "1");
    }
    EXPECT_TRUE(testsupport::CamposConferem(assinado, QStringLiteral("infCte"), esperado));
}

INSTANTIATE_TEST_SUITE_P(
    Emissores, CamposCTeOS,
    ::testing::Values(
        CasoCamposOS{"numerico_outro_estado", "11222333000181",
                     testecte::ParteCTe{"QT6V8N4L000101", "", "4455667788", "EXCURSOES QT LTDA", "QT TUR",
                                        "4734221100", "", "viagens@qttur.com.br", "RUA DO PRINCIPE", "515",
                                        "SALA 801", "AMERICA", 4209102, "JOINVILLE", "SC", "89201001", 1},
                     6353, 40, 3304557, "RIO DE JANEIRO", "RJ"},
        CasoCamposOS{"alfanumerico_fim_no_estado", "12ABC34501DE35",
                     testecte::ParteCTe{"", "50271846380", "", "MARIA TOMADORA", "MARIA", "", "4333445566",
                                        "maria@exemplo.com.br", "AV HIGIENOPOLIS", "1200", "APTO 33",
                                        "JARDIM", 4113700, "LONDRINA", "PR", "86020080", 9},
                     5353, 1001, 3509502, "CAMPINAS", "SP"}),
    [](const auto& i) { return std::string(i.param.nome); });

} // namespace
