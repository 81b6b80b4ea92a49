// The CT-e OS events against the fake authority: the cancellation of an authorised CT-e OS kept in
// CTEOS_EVENTOS, and its correction letters in their own table (numbering, sending, export beside the
// PDF), the event documents checked by xmllint against the official schema and by xmlsec1.
#include "tests/fiscal/transport/eventos/BaseEventos.h"

#include "fiscal/transport/libCTEOS.h"

#include <QFileInfo>

using testeeventos::BaseEventos;
using namespace testsupport::sefaz;

namespace {

// Builds its starting state through the engine itself: a document is saved, sent and authorised
// before an event acts on it, and letters are inserted as stored rows that go out only when a test
// transmits them. Results are read back by SQL, so the tests check what was stored and not just
// what the engine object holds.
class EventosCTeOS : public BaseEventos {
  protected:
    void SetUp() override {
        BaseEventos::SetUp();
        config.SetCTEOSSerie(2);
        config.SetCTEOSNumero(300);
    }

    // Id of the taker shared by the documents of one test; 0 means not inserted yet. GoogleTest
    // makes a new fixture for each test, so it starts at 0 again.
    int tomador = 0;

    // A CT-e OS issued and authorised (100) by the fake authority; returns its id.
    int autorizado() {
        TCTEOS e;
        e.Inserir();
        if (tomador == 0)
            tomador = cliente("VIAGENS LTDA", "11222333000181");
        e.ID_TOMADOR = tomador;
        e.VTPREST = e.VREC = Currency::fromDouble(850.25);
        e.CMUNFIM = 3304557;
        e.XMUNFIM = QStringLiteral("RIO DE JANEIRO");
        e.UFFIM = QStringLiteral("RJ");
        e.TAF = QStringLiteral("000000012345"); // as the editor leaves it
        e.VEIC_PLACA = QStringLiteral("ABC1D23");
        e.VEIC_UF = QStringLiteral("SP");
        e.VEIC_RENAVAM = QStringLiteral("12345678901");
        e.XDESCRSERV = QStringLiteral("FRETAMENTO EVENTUAL");
        EXPECT_TRUE(e.Salvar());
        const int id = e.ID_CTEOS;
        // A second engine object sends the document, so the sending has only the id to work from
        // and not the fields filled above.
        TCTEOS envio;
        envio.Transmitir(id);
        // ASSERT_EQ would not compile in a function that returns int. After a failure here the
        // test therefore goes on with the id of an unauthorised document, and the notices printed
        // tell why.
        EXPECT_EQ(inteiro(QStringLiteral("SELECT CSTAT FROM CTEOS WHERE ID = %1").arg(id)), 100)
            << banco.dialogos().avisos.join(u'\n').toStdString();
        return id;
    }

    int carta(int idCteos, const QString& valor) {
        TCTEOS e;
        e.ID_CTEOS = idCteos;
        // The spaces around the group are deliberate: the numbering test reads them back to prove
        // that insertion does not trim.
        e.GRUPO = QStringLiteral(" infServico ");
        e.CAMPO = QStringLiteral("xDescServ");
        e.VALOR = valor;
        e.InserirCartaCorrecao();
        return e.ID_CartaCorrecao;
    }
    // The column text is pasted into the SELECT, so an expression such as CAMPO || '|' || VALOR
    // works too. Values come back as text, which is why numbers are compared as strings.
    QString daCarta(const QString& coluna, int id) {
        return texto(QStringLiteral("SELECT %1 FROM CTEOS_CARTA_CORRECAO WHERE ID = %2").arg(coluna).arg(id));
    }
};

TEST_F(EventosCTeOS, CancellationIsKeptInItsOwnTable) {
    const int id = autorizado();
    // Queued before the call because Cancelar asks for the reason through the dialog while it
    // runs.
    banco.dialogos().respostasEntrada = {QStringLiteral("Viagem cancelada pelo contratante")};
    TCTEOS e;
    e.ID_CTEOS = id;
    e.Cancelar();
    ASSERT_TRUE(sefaz.erros().isEmpty()) << sefaz.erros().join(u'\n').toStdString();
    ASSERT_EQ(banco.dialogos().entradas.size(), 1);
    EXPECT_EQ(banco.dialogos().entradas.front().titulo, QStringLiteral("Cancelamento de CTEOS"));
    EXPECT_EQ(banco.dialogos().entradas.front().inicial.toString(),
              QStringLiteral("CTEOS Cancelada devido a erro nos dados."));

    const QString chave = texto(QStringLiteral("SELECT CHAVE FROM CTEOS WHERE ID = %1").arg(id));
    // Filtered to the event service, so the request that authorised the document is not counted.
    const QList<Pedido> pedidos = eventosRecebidos();
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(pedidos[0].Campo(QStringLiteral("chCTe")), chave);
    // Positions 21 and 22 of the 44-digit key hold the model: 67 for a CT-e OS, where a CT-e has
    // 57.
    EXPECT_EQ(chave.mid(20, 2), QStringLiteral("67"));
    EXPECT_EQ(pedidos[0].Campo(QStringLiteral("tpEvento")), QStringLiteral("110111"));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM CTEOS_EVENTOS WHERE ID_CTEOS = %1").arg(id)), 1);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM CTE_EVENTOS")), 0);
    conferirProcEvento(blob(QStringLiteral("SELECT XML FROM CTEOS_EVENTOS WHERE ID_CTEOS = %1").arg(id)),
                       QStringLiteral("110111") + chave + QStringLiteral("001-procEventoCTe.xml"));
}

TEST_F(EventosCTeOS, LettersAreNumberedSentAndExported) {
    const int id = autorizado();
    const int c1 = carta(id, QStringLiteral("FRETAMENTO CONTINUO"));
    const int c2 = carta(id, QStringLiteral("FRETAMENTO EVENTUAL A"));
    const int c3 = carta(id, QStringLiteral("FRETAMENTO EVENTUAL B"));
    EXPECT_EQ(daCarta(QStringLiteral("SEQUENCIA"), c2), QStringLiteral("2"));
    TCTEOS e;
    e.ID_CartaCorrecao = c2;
    e.ExcluirCartaCorrecao();
    // Letters 1 and 3 remain after the deletion. A number taken from the row count would be 3 and
    // repeat that of c3; the expected 4 shows that numbering goes on past the highest.
    const int c4 = carta(id, QStringLiteral("FRETAMENTO EVENTUAL C"));
    EXPECT_EQ(daCarta(QStringLiteral("SEQUENCIA"), c4), QStringLiteral("4"));
    // The CT-e OS keeps a letter's texts as they were typed.
    EXPECT_EQ(daCarta(QStringLiteral("GRUPO"), c4), QStringLiteral(" infServico "));
    TCTEOS alterada;
    alterada.ID_CartaCorrecao = c4;
    alterada.GRUPO = QStringLiteral("infServico");
    alterada.CAMPO = QStringLiteral(" xDescServ");
    alterada.VALOR = QStringLiteral("FRETAMENTO EVENTUAL D ");
    alterada.AlterarCartaCorrecao();
    // The bar marks where one column ends, so the leading space of CAMPO and the trailing space of
    // VALOR are both compared.
    EXPECT_EQ(daCarta(QStringLiteral("CAMPO || '|' || VALOR"), c4),
              QStringLiteral(" xDescServ|FRETAMENTO EVENTUAL D "));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM CTE_CARTA_CORRECAO")), 0);

    TMemDataset dados;
    TCTEOS lista;
    lista.ID_CTEOS = id;
    // The remaining letters are 1, 3 and 4. Asking for c3, the middle one, proves that the list is
    // positioned on the requested row: a cursor left at either end would show 1 or 4.
    lista.ID = c3;
    lista.ListarCartasCorrecao(dados);
    EXPECT_EQ(lista.QTD_REG, 3);
    EXPECT_EQ(dados.FieldByName(QStringLiteral("SEQUENCIA")).AsInteger(), 3);

    // The first letter, never sent, goes out with its own number.
    TCTEOS envio;
    envio.ID_CartaCorrecao = c1;
    envio.TransmitirCartaCorrecao();
    ASSERT_TRUE(sefaz.erros().isEmpty()) << sefaz.erros().join(u'\n').toStdString();
    const QList<Pedido> pedidos = eventosRecebidos();
    ASSERT_EQ(pedidos.size(), 1);
    // The number stored with the letter is sent, even though letters 3 and 4 already exist.
    EXPECT_EQ(pedidos[0].Campo(QStringLiteral("nSeqEvento")), QStringLiteral("1"));
    EXPECT_EQ(pedidos[0].Campo(QStringLiteral("valorAlterado")), QStringLiteral("FRETAMENTO CONTINUO"));
    // 135 is the answer for a registered event; c3, never sent, must still hold 0.
    EXPECT_EQ(daCarta(QStringLiteral("CSTAT"), c1), QStringLiteral("135"));
    EXPECT_EQ(daCarta(QStringLiteral("NPROT"), c1), envio.NPROT);
    EXPECT_EQ(daCarta(QStringLiteral("CSTAT"), c3), QStringLiteral("0"));
    const QByteArray xml = blob(QStringLiteral("SELECT XML FROM CTEOS_CARTA_CORRECAO WHERE ID = %1").arg(c1));
    const QString chave = envio.CHAVE;
    conferirProcEvento(xml, QStringLiteral("envio-110110") + chave + QStringLiteral("001.xml"));

    // Into a folder not made yet.
    const QString destino = pasta.path() + QStringLiteral("/exportadas/cce");
    TCTEOS exp;
    // The file name comes from the key and the sequence, padded to three digits: 110110, the key,
    // then 001.
    exp.CHAVE = chave;
    exp.SEQUENCIA = 1;
    exp.ExportarCartaCorrecao(xml, destino);
    const QString base = destino + QStringLiteral("/110110") + chave + QStringLiteral("001-procEventoCTe");
    // Compared byte for byte, since a rewritten XML could stop matching its signature.
    EXPECT_EQ(testsupport::readFile(base + QStringLiteral(".xml")), xml);
    ASSERT_TRUE(QFileInfo::exists(base + QStringLiteral(".pdf")));
    QByteArray lido;
    // The "-" makes pdftotext write to standard output, which is captured in lido.
    ASSERT_EQ(testsupport::rodarPrograma(QStringLiteral("pdftotext"),
                                         {base + QStringLiteral(".pdf"), QStringLiteral("-")}, &lido),
              0);
    EXPECT_TRUE(QString::fromUtf8(lido).contains(QStringLiteral("FRETAMENTO CONTINUO")))
        << lido.toStdString();
}

// ------------------------------------------------------------------ the event answers, as a family

// The CT-e OS's profile of the suite every family runs: its cancellation and its correction letter.
class PerfilEventosCTeOS : public EventosCTeOS {
  protected:
    // The lambdas capture this, so the returned list must not outlive the fixture. For the letter,
    // the base first calls autorizado and passes its id to carta, so each letter gets a document
    // of its own.
    std::vector<TipoEvento> tiposEvento() {
        return cancelamentoECarta<TCTEOS, &TCTEOS::ID_CTEOS>(
            QStringLiteral("CTEOS"), QStringLiteral("ID_CTEOS"), [this] { return autorizado(); },
            [this](int id) { return carta(id, QStringLiteral("FRETAMENTO CONTINUO")); });
    }
};

using PerfisEventosCTeOS =
    ::testing::Types<PerfilEventosCTeOS, testecte::EmissorAlfanumerico<PerfilEventosCTeOS>>;
INSTANTIATE_TYPED_TEST_SUITE_P(CTeOS, RespostasEvento, PerfisEventosCTeOS);

} // namespace
