// The CT-e's events against the fake authority: the cancellation of an authorised CT-e (asked, sent and
// kept in CTE_EVENTOS, or not asked at all), the correction letters (their sequence, edition, sending and
// export beside their PDF) and the service disagreement about other carriers' CT-e (its refusals, the
// 134 path and the operator's reason in the request). Every stored event document is checked by xmllint
// against the official schema and its signature by xmlsec1.
#include "tests/fiscal/transport/cte/RegistroCTe.h"
#include "tests/fiscal/transport/eventos/BaseEventos.h"

#include "cte/services/eventos/McCTeEnvEvento.h"
#include "dfe_reports/cte/McCTeDACTeRLClass.h"
#include "fiscal/transport/EventosCTe.h"

#include <QDir>
#include <QFileInfo>

using testeeventos::BaseEventos;
using testeeventos::kChavePR;
using testeeventos::kChaveSP;
using namespace testsupport::sefaz;

namespace {

class EventosCTe : public BaseEventos {
  protected:
    int remetente = 0, destinatario = 0;

    // A CT-e issued and authorised (100) by the fake authority; returns its id.
    int autorizado() {
        if (remetente == 0) {
            remetente = cliente("REMETENTE LTDA", "11222333000181");
            destinatario = cliente("DESTINATARIO", "", "52998224725");
        }
        const int id = testecte::RegistroParaEnvio(remetente, destinatario);
        TCTE envio;
        envio.Transmitir(id);
        EXPECT_EQ(inteiro(QStringLiteral("SELECT CSTAT FROM CTE WHERE ID = %1").arg(id)), 100);
        return id;
    }

    int carta(int idCte, const QString& grupo, const QString& campo, const QString& valor, int item = 0) {
        TCTE e;
        e.ID_CTE = idCte;
        e.GRUPO = grupo;
        e.CAMPO = campo;
        e.VALOR = valor;
        e.NRO_ITEM = item;
        e.InserirCartaCorrecao();
        return e.ID_CartaCorrecao;
    }
    int sequencia(int idCarta) {
        return inteiro(QStringLiteral("SELECT SEQUENCIA FROM CTE_CARTA_CORRECAO WHERE ID = %1").arg(idCarta));
    }

    int rejeicao(const QString& chave) {
        TCTE e;
        e.CHAVE = chave;
        e.InserirRejeicao();
        return e.ID;
    }
    QString daRejeicao(const QString& coluna, int id) {
        return texto(QStringLiteral("SELECT %1 FROM CTE_REJEICAO WHERE ID = %2").arg(coluna).arg(id));
    }

    // pdftotext's reading of a PDF.
    QString textoDoPdf(const QString& pdf) {
        QByteArray saida;
        EXPECT_EQ(testsupport::rodarPrograma(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}, &saida),
                  0)
            << saida.toStdString();
        return QString::fromUtf8(saida);
    }
};

// ------------------------------------------------------------------------------------ cancellation

TEST_F(EventosCTe, CancellationIsSentOnlyWhenTheJustificationIsConfirmed) {
    struct Caso {
        const char* nome;
        QVariant resposta; // the operator's answer to the justification box
        int linhas;        // rows in CTE_EVENTOS afterwards
    };
    const Caso casos[] = {
        {"fechado", DialogosGravados::Fechar(), 0},
        {"confirmado", QStringLiteral("Valor do frete digitado errado"), 1},
    };
    const int id = autorizado();
    const QString autorizacao = texto(QStringLiteral("SELECT NPROT FROM CTE WHERE ID = %1").arg(id));
    for (const Caso& caso : casos) {
        sefaz.limpar();
        banco.dialogos().entradas.clear();
        banco.dialogos().respostasEntrada = {caso.resposta};
        TCTE e;
        e.ID_CTE = id;
        e.Cancelar();
        ASSERT_EQ(banco.dialogos().entradas.size(), 1) << caso.nome;
        const TEntradaPedida& pedida = banco.dialogos().entradas.front();
        EXPECT_EQ(pedida.titulo, QStringLiteral("Cancelamento de CTE"));
        EXPECT_EQ(pedida.pergunta, QStringLiteral("Digite a justificativa..."));
        EXPECT_EQ(pedida.inicial.toString(), QStringLiteral("CTE Cancelada devido a erro nos dados."));
        EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM CTE_EVENTOS WHERE ID_CTE = %1").arg(id)),
                  caso.linhas)
            << caso.nome;
        EXPECT_EQ(eventosRecebidos().size(), caso.linhas) << caso.nome;
    }
    ASSERT_TRUE(sefaz.erros().isEmpty()) << sefaz.erros().join(u'\n').toStdString();
    ASSERT_TRUE(banco.dialogos().avisos.isEmpty()) << banco.dialogos().avisos.join(u'\n').toStdString();

    const QList<Pedido> pedidos = eventosRecebidos();
    ASSERT_EQ(pedidos.size(), 1);
    const QString chave = texto(QStringLiteral("SELECT CHAVE FROM CTE WHERE ID = %1").arg(id));
    EXPECT_EQ(pedidos[0].Campo(QStringLiteral("tpEvento")), QStringLiteral("110111"));
    EXPECT_EQ(pedidos[0].Campo(QStringLiteral("chCTe")), chave);
    EXPECT_EQ(pedidos[0].Campo(QStringLiteral("xJust")), QStringLiteral("Valor do frete digitado errado"));
    EXPECT_EQ(pedidos[0].Campo(QStringLiteral("nProt")), autorizacao);

    const QByteArray xml = blob(QStringLiteral("SELECT XML FROM CTE_EVENTOS WHERE ID_CTE = %1").arg(id));
    EXPECT_TRUE(xml.contains("<cStat>135</cStat>"));
    conferirProcEvento(xml, QStringLiteral("110111") + chave + QStringLiteral("001-procEventoCTe.xml"));
    // The registered cancellation cancels the CT-e: the event's protocol (its answer's, the last nProt of
    // the processed event) stands in the row.
    EXPECT_EQ(inteiro(QStringLiteral("SELECT CSTAT FROM CTE WHERE ID = %1").arg(id)), 101);
    const QString doEvento = QString::fromUtf8(xml.mid(xml.lastIndexOf("<nProt>") + 7, 15));
    EXPECT_NE(doEvento, autorizacao);
    EXPECT_EQ(texto(QStringLiteral("SELECT NPROT FROM CTE WHERE ID = %1").arg(id)), doEvento);
    // The events window's print of the stored cancellation shows that same protocol.
    const QString pasta =
        testsupport::artifactsDir(QStringLiteral("events")) + QStringLiteral("/cancelamento");
    QDir(pasta).removeRecursively();
    QDir().mkpath(pasta);
    transporte::TEventosCTe::ImprimirEventoGuardado(xml, &pasta);
    const QStringList pdfs = QDir(pasta).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    ASSERT_EQ(pdfs.size(), 1);
    const QString impresso = textoDoPdf(pasta + u'/' + pdfs.first());
    EXPECT_TRUE(QString(impresso).remove(u' ').contains(doEvento)) << impresso.toStdString();
}

TEST_F(EventosCTe, CancellationRefusedByTheAuthorityStoresNothing) {
    const int id = autorizado();
    responderEvento(218, QStringLiteral("Rejeição: CT-e já está cancelado na base de dados da SEFAZ"));
    banco.dialogos().respostasEntrada = {QStringLiteral("Valor do frete digitado errado")};
    TCTE e;
    e.ID_CTE = id;
    const QString erro = testsupport::falha([&] { e.Cancelar(); });
    EXPECT_TRUE(erro.contains(QStringLiteral("já está cancelado"))) << erro.toStdString();
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM CTE_EVENTOS WHERE ID_CTE = %1").arg(id)), 0);
}

// ------------------------------------------------------------------------------ correction letters

TEST_F(EventosCTe, LettersAreNumberedPerCTeAndTheHighestNumberComesBackWhenDeleted) {
    const int a = novoCTe();
    const int b = novoCTe();
    const int c1 = carta(a, QStringLiteral("ide"), QStringLiteral("natOp"), QStringLiteral("FRETE"));
    const int c2 = carta(a, QStringLiteral("rem"), QStringLiteral("xNome"), QStringLiteral("OUTRO NOME"));
    const int c3 = carta(a, QStringLiteral("compl"), QStringLiteral("xObs"), QStringLiteral("TEXTO"));
    const int outra = carta(b, QStringLiteral("ide"), QStringLiteral("natOp"), QStringLiteral("FRETE"));
    EXPECT_EQ(sequencia(c1), 1);
    EXPECT_EQ(sequencia(c2), 2);
    EXPECT_EQ(sequencia(c3), 3);
    EXPECT_EQ(sequencia(outra), 1);

    TCTE e;
    e.ID_CartaCorrecao = c3;
    e.ExcluirCartaCorrecao();
    EXPECT_EQ(sequencia(carta(a, QStringLiteral("ide"), QStringLiteral("natOp"), QStringLiteral("X"))), 3);
    // A lower number is never reused while a higher one exists.
    e.ID_CartaCorrecao = c2;
    e.ExcluirCartaCorrecao();
    EXPECT_EQ(sequencia(carta(a, QStringLiteral("ide"), QStringLiteral("natOp"), QStringLiteral("Y"))), 4);

    // The list: newest first, with the CT-e's key, the cursor on the asked letter.
    TMemDataset dados;
    TCTE lista;
    lista.ID_CTE = a;
    lista.ID = c1;
    lista.ListarCartasCorrecao(dados);
    EXPECT_EQ(lista.QTD_REG, 3);
    EXPECT_EQ(dados.FieldByName(QStringLiteral("ID")).AsInteger(), c1);
    dados.First();
    EXPECT_EQ(dados.FieldByName(QStringLiteral("SEQUENCIA")).AsInteger(), 4);
    EXPECT_EQ(dados.FieldByName(QStringLiteral("CSTAT")).AsInteger(), 0);
}

TEST_F(EventosCTe, EditedLetterKeepsItsNumberAndTrimmedTexts) {
    const int id = carta(novoCTe(), QStringLiteral("ide"), QStringLiteral("natOp"), QStringLiteral("FRETE"));
    TCTE e;
    e.ID_CartaCorrecao = id;
    e.GRUPO = QStringLiteral("  rem ");
    e.CAMPO = QStringLiteral("xNome\t");
    // Quotes and the operator's own SQL-looking text are data, never part of the statement.
    e.VALOR = QStringLiteral(" D'AVILA'); DELETE FROM CTE; -- ");
    e.NRO_ITEM = 2;
    e.AlterarCartaCorrecao();
    const QString onde = QStringLiteral(" FROM CTE_CARTA_CORRECAO WHERE ID = %1").arg(id);
    EXPECT_EQ(texto("SELECT GRUPO" + onde), QStringLiteral("rem"));
    EXPECT_EQ(texto("SELECT CAMPO" + onde), QStringLiteral("xNome"));
    EXPECT_EQ(texto("SELECT VALOR" + onde), QStringLiteral("D'AVILA'); DELETE FROM CTE; --"));
    EXPECT_EQ(inteiro("SELECT NRO_ITEM" + onde), 2);
    EXPECT_EQ(inteiro("SELECT SEQUENCIA" + onde), 1);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM CTE")), 1);
}

TEST_F(EventosCTe, SentLetterKeepsTheAnswerAndIsExportedBesideItsPdf) {
    const int id = autorizado();
    carta(id, QStringLiteral("ide"), QStringLiteral("natOp"), QStringLiteral("PRESTACAO DE SERVICO"));
    const int segunda =
        carta(id, QStringLiteral(" rem "), QStringLiteral("xNome"), QStringLiteral("REMETENTE S/A"));
    TCTE e;
    e.ID_CartaCorrecao = segunda;
    e.TransmitirCartaCorrecao();
    ASSERT_TRUE(sefaz.erros().isEmpty()) << sefaz.erros().join(u'\n').toStdString();
    EXPECT_EQ(e.CSTAT, 135);
    EXPECT_EQ(e.SEQUENCIA, 2);

    const QString onde = QStringLiteral(" FROM CTE_CARTA_CORRECAO WHERE ID = %1").arg(segunda);
    EXPECT_EQ(inteiro("SELECT CSTAT" + onde), 135);
    EXPECT_EQ(texto("SELECT GRUPO" + onde), QStringLiteral("rem")); // the CT-e stores its texts trimmed
    EXPECT_FALSE(texto("SELECT NPROT" + onde).isEmpty());
    EXPECT_EQ(texto("SELECT NPROT" + onde), e.NPROT);
    EXPECT_FALSE(texto("SELECT XMOTIVO" + onde).isEmpty());
    const QByteArray xml = blob("SELECT XML" + onde);
    const QString chave = texto(QStringLiteral("SELECT CHAVE FROM CTE WHERE ID = %1").arg(id));
    conferirProcEvento(xml, QStringLiteral("envio-110110") + chave + QStringLiteral("002.xml"));

    const QList<Pedido> pedidos = eventosRecebidos();
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(pedidos[0].Campo(QStringLiteral("nSeqEvento")), QStringLiteral("2"));
    EXPECT_EQ(pedidos[0].Campo(QStringLiteral("grupoAlterado")), QStringLiteral("rem"));
    EXPECT_EQ(pedidos[0].Campo(QStringLiteral("valorAlterado")), QStringLiteral("REMETENTE S/A"));

    // The export as the window does it: the key and sequence of the listed letter.
    const QString destino = testsupport::artifactsDir(QStringLiteral("dacte"));
    TCTE exp;
    exp.CHAVE = chave;
    exp.SEQUENCIA = 2;
    exp.ExportarCartaCorrecao(xml, destino);
    const QString arquivo =
        destino + QStringLiteral("/110110") + chave + QStringLiteral("002-procEventoCTe.xml");
    ASSERT_TRUE(QFileInfo::exists(arquivo)) << arquivo.toStdString();
    EXPECT_EQ(testsupport::readFile(arquivo), xml);
    const QString pdf = destino + QStringLiteral("/110110") + chave + QStringLiteral("002-procEventoCTe.pdf");
    ASSERT_TRUE(QFileInfo::exists(pdf)) << pdf.toStdString();
    const QString lido = textoDoPdf(pdf);
    EXPECT_TRUE(lido.contains(QStringLiteral("CARTA DE CORREÇÃO"))) << lido.toStdString();
    EXPECT_TRUE(lido.contains(QStringLiteral("REMETENTE S/A"))) << lido.toStdString();

    // Printed through a DACTE printer set up as the shop's, with the stored event in the batch.
    int impressos = 0;
    TCTE::ImprimirEventoCTe = [&](cte::TMcCTe& mc) {
        const auto* dacte = dynamic_cast<const cte::TMcCTeDACTeRL*>(mc.DACTE());
        ASSERT_NE(dacte, nullptr);
        EXPECT_EQ(dacte->MargemSuperior, 7);
        ASSERT_EQ(mc.EventoCTe().Evento.Count(), 1);
        EXPECT_EQ(mc.EventoCTe().Evento.Items(0)->InfEvento.chCTe, chave);
        EXPECT_EQ(mc.EventoCTe().Evento.Items(0)->RetInfEvento.cStat, 135);
        ++impressos;
    };
    exp.ImprimirCartaCorrecao(xml);
    EXPECT_EQ(impressos, 1);
    // A letter never sent has nothing to print.
    exp.ImprimirCartaCorrecao(QByteArray());
    EXPECT_EQ(impressos, 1);
    EXPECT_EQ(banco.dialogos().avisos, QStringList{QStringLiteral("XML ausente!")});
}

TEST_F(EventosCTe, LetterRefusedByTheAuthorityKeepsItsRow) {
    const int id =
        carta(autorizado(), QStringLiteral("ide"), QStringLiteral("natOp"), QStringLiteral("FRETE"));
    responderEvento(631, QStringLiteral("Rejeição: Duplicidade de evento"));
    TCTE e;
    e.ID_CartaCorrecao = id;
    const QString erro = testsupport::falha([&] { e.TransmitirCartaCorrecao(); });
    EXPECT_TRUE(erro.contains(QStringLiteral("Duplicidade de evento"))) << erro.toStdString();
    const QString onde = QStringLiteral(" FROM CTE_CARTA_CORRECAO WHERE ID = %1").arg(id);
    EXPECT_EQ(inteiro("SELECT CSTAT" + onde), 0);
    EXPECT_TRUE(texto("SELECT NPROT" + onde).isEmpty());
    EXPECT_TRUE(blob("SELECT XML" + onde).isEmpty());
}

// ------------------------------------------------------- service in disagreement (other carriers' CT-e)

TEST_F(EventosCTe, DisagreementKeysAreKeptOnceAndOnlyWhenValid) {
    struct Caso {
        const char* nome;
        QString chave;
        const char* aviso; // empty: accepted
    };
    const Caso casos[] = {
        {"nova", kChaveSP, ""},
        {"repetida", kChaveSP, "Chave já cadastrada"},
        {"digito errado", kChaveSP.left(43) + QStringLiteral("0"), "Chave inválida!"},
        {"curta", kChaveSP.left(40), "Chave inválida!"},
    };
    for (const Caso& caso : casos) {
        banco.dialogos().avisos.clear();
        const int id = rejeicao(caso.chave);
        if (QByteArray(caso.aviso).isEmpty()) {
            EXPECT_GE(id, 1) << caso.nome;
            EXPECT_TRUE(banco.dialogos().avisos.isEmpty()) << caso.nome;
        } else {
            EXPECT_EQ(banco.dialogos().avisos, QStringList{QString::fromUtf8(caso.aviso)}) << caso.nome;
        }
    }
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM CTE_REJEICAO")), 1);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT CSTAT FROM CTE_REJEICAO")), 0);

    TMemDataset dados;
    TCTE e;
    e.ListarRejeicoes(dados);
    EXPECT_EQ(e.QTD_REG, 1);
    EXPECT_EQ(dados.FieldByName(QStringLiteral("CHAVE")).AsString(), kChaveSP);
    e.ID = dados.FieldByName(QStringLiteral("ID")).AsInteger();
    e.ExcluirRejeicao();
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM CTE_REJEICAO")), 0);
}

TEST_F(EventosCTe, DisagreementSendsTheOperatorsReasonToTheKeysState) {
    struct Caso {
        const char* nome;
        QString chave;
        QString motivo; // typed by the operator
        QString xObs;   // what the request carries: the CT-e's texts go without accents
    };
    const Caso casos[] = {
        {"motivo digitado", kChaveSP, QStringLiteral("  Serviço não contratado\r\npor esta empresa "),
         QStringLiteral("Servico nao contratado por esta empresa")},
        {"sem motivo", kChavePR, QString(), QStringLiteral("Nao reconheco essa servico, erro do emitente.")},
    };
    for (const Caso& caso : casos) {
        sefaz.limpar();
        TCTE e;
        e.CHAVE = caso.chave;
        e.InserirRejeicao();
        const int id = e.ID;
        e.TransmitirRejeicao(caso.motivo);
        ASSERT_TRUE(sefaz.erros().isEmpty()) << sefaz.erros().join(u'\n').toStdString();
        ASSERT_TRUE(banco.dialogos().avisos.isEmpty()) << banco.dialogos().avisos.join(u'\n').toStdString();
        const QList<Pedido> pedidos = eventosRecebidos();
        ASSERT_EQ(pedidos.size(), 1) << caso.nome;
        EXPECT_EQ(pedidos[0].Campo(QStringLiteral("tpEvento")), QStringLiteral("610110"));
        EXPECT_EQ(pedidos[0].Campo(QStringLiteral("xObs")), caso.xObs) << caso.nome;
        EXPECT_EQ(pedidos[0].Campo(QStringLiteral("cOrgao")), caso.chave.left(2)) << caso.nome;
        EXPECT_EQ(pedidos[0].Campo(QStringLiteral("CNPJ")), config.CNPJEmissor());
        EXPECT_EQ(daRejeicao(QStringLiteral("CSTAT"), id), QStringLiteral("135")) << caso.nome;
        EXPECT_FALSE(daRejeicao(QStringLiteral("PROTOCOLO"), id).isEmpty()) << caso.nome;
        conferirProcEvento(blob(QStringLiteral("SELECT XML FROM CTE_REJEICAO WHERE ID = %1").arg(id)),
                           QStringLiteral("610110") + caso.chave + QStringLiteral("001-procEventoCTe.xml"));
    }

    // Registered once, never sent again.
    sefaz.limpar();
    TCTE outra;
    outra.ID = inteiro(QStringLiteral("SELECT ID FROM CTE_REJEICAO WHERE CHAVE = '%1'").arg(kChaveSP));
    outra.CHAVE = kChaveSP;
    outra.TransmitirRejeicao(QStringLiteral("Serviço não contratado por esta empresa"));
    EXPECT_EQ(banco.dialogos().avisos, QStringList{QStringLiteral("CTE já rejeitada!")});
    EXPECT_TRUE(eventosRecebidos().isEmpty());
}

TEST_F(EventosCTe, DisagreementWithAlertIsStoredAndShownAndNotSentAgain) {
    const int id = rejeicao(kChaveSP);
    responderEvento(134, QStringLiteral("Evento registrado e vinculado ao CT-e com alerta"));
    TCTE e;
    e.ID = id;
    e.CHAVE = kChaveSP;
    e.TransmitirRejeicao(QStringLiteral("Serviço não contratado por esta empresa"));
    EXPECT_EQ(
        banco.dialogos().avisos,
        QStringList{QStringLiteral("Ocorreu o seguinte erro ao enviar a rejeição:\rCódigo: 134\rMotivo: "
                                   "Evento registrado e vinculado ao CT-e com alerta")});
    EXPECT_EQ(daRejeicao(QStringLiteral("CSTAT"), id), QStringLiteral("134"));
    EXPECT_EQ(daRejeicao(QStringLiteral("XMOTIVO"), id),
              QStringLiteral("Evento registrado e vinculado ao CT-e com alerta"));
    const QString protocolo = daRejeicao(QStringLiteral("PROTOCOLO"), id);
    EXPECT_FALSE(protocolo.isEmpty());
    const QByteArray xml = blob(QStringLiteral("SELECT XML FROM CTE_REJEICAO WHERE ID = %1").arg(id));
    conferirProcEvento(xml, QStringLiteral("alerta-610110") + kChaveSP + QStringLiteral("001.xml"));

    // A row holding 134 is registered, as 135 and 136 are: it is not sent again, and stays as it was.
    sefaz.limpar();
    banco.dialogos().avisos.clear();
    e.TransmitirRejeicao(QString());
    EXPECT_EQ(banco.dialogos().avisos, QStringList{QStringLiteral("CTE já rejeitada!")});
    EXPECT_TRUE(eventosRecebidos().isEmpty());
    EXPECT_EQ(daRejeicao(QStringLiteral("CSTAT"), id), QStringLiteral("134"));
    EXPECT_EQ(daRejeicao(QStringLiteral("PROTOCOLO"), id), protocolo);
    EXPECT_EQ(blob(QStringLiteral("SELECT XML FROM CTE_REJEICAO WHERE ID = %1").arg(id)), xml);

    // Exported beside its PDF under the disagreement's own name.
    const QString destino = testsupport::artifactsDir(QStringLiteral("dacte"));
    TCTE exp;
    exp.CHAVE = kChaveSP;
    exp.ExportarRejeicao(xml, destino);
    const QString base = destino + QStringLiteral("/610110") + kChaveSP + QStringLiteral("001-procEventoCTe");
    EXPECT_EQ(testsupport::readFile(base + QStringLiteral(".xml")), xml);
    ASSERT_TRUE(QFileInfo::exists(base + QStringLiteral(".pdf")));
    const QString lido = textoDoPdf(base + QStringLiteral(".pdf"));
    EXPECT_TRUE(lido.contains(QStringLiteral("PRESTAÇÃO DE SERVIÇO EM DESACORDO"))) << lido.toStdString();
    EXPECT_TRUE(lido.contains(QStringLiteral("Servico nao contratado por esta empresa")))
        << lido.toStdString();
}

// A key that is no valid access key never names a file.
TEST_F(EventosCTe, ExportRefusesAnInvalidKey) {
    TCTE e;
    e.CHAVE = QStringLiteral("../../") + kChaveSP.left(38);
    e.SEQUENCIA = 1;
    const QString erro = testsupport::falha([&] {
        e.ExportarCartaCorrecao("<procEventoCTe/>", testsupport::artifactsDir(QStringLiteral("dacte")));
    });
    EXPECT_EQ(erro, QStringLiteral("Chave inválida!"));
}

// ------------------------------------------------------------------ the event answers, as a family

// The CT-e's profile of the suite every family runs: its cancellation, its correction letter and the
// disagreement about another carrier's CT-e.
class PerfilEventosCTe : public EventosCTe {
  protected:
    std::vector<TipoEvento> tiposEvento() {
        std::vector<TipoEvento> tipos = cancelamentoECarta<TCTE, &TCTE::ID_CTE>(
            QStringLiteral("CTE"), QStringLiteral("ID_CTE"), [this] { return autorizado(); },
            [this](int id) {
                return carta(id, QStringLiteral("rem"), QStringLiteral("xNome"),
                             QStringLiteral("REMETENTE S/A"));
            });
        const auto linha = [this](int id) {
            return banco.linhas(
                QStringLiteral("SELECT CSTAT, PROTOCOLO, XMOTIVO, XML FROM CTE_REJEICAO WHERE ID = %1")
                    .arg(id));
        };
        tipos.push_back({"desacordo", QStringLiteral("610110"), [this] { return rejeicao(kChaveSP); },
                         [](int id) {
                             TCTE e;
                             e.ID = id;
                             e.CHAVE = kChaveSP;
                             e.TransmitirRejeicao(QStringLiteral("Serviço não contratado por esta empresa"));
                         },
                         linha,
                         [this](int id) {
                             return blob(
                                 QStringLiteral("SELECT XML FROM CTE_REJEICAO WHERE ID = %1").arg(id));
                         }});
        return tipos;
    }
};

using PerfisEventosCTe = ::testing::Types<PerfilEventosCTe, testecte::EmissorAlfanumerico<PerfilEventosCTe>>;
INSTANTIATE_TYPED_TEST_SUITE_P(CTe, RespostasEvento, PerfisEventosCTe);

} // namespace
