// The events the engine sends against the fake tax authority: cancellation (only a registered one is
// stored), correction letters with their sequence, answer and export (xmllint, pdftotext), the rejection
// of another issuer's note, the download by NSU (documents and position stored together) and the
// recipient's manifestation. Event documents and reports are kept under test-artifacts/events/.
#include "dfe/util/DFeUtil.h"
#include "fiscal/comum/ui/UnitEventos.h"
#include "fiscal/nfe/ui/UnitNSU.h"
#include "fiscal/nfe_editor/ui/UnitNF_CartaCorrecao.h"
#include "fiscal/nfe_editor/ui/UnitRejeicaoNF.h"
#include "nfe/danfe/McNFeDANFeRLClass.h"
#include "nfe/services/McNFe.h"
#include "platform/core/KdSistemaUI.h"
#include "platform/core/Relogio.h"
#include "platform/kdcrypt/KdCrypt.h"
#include "shell/LigacoesJanelas.h"
#include "tests/app/mail/ServidorSmtpTeste.h"
#include "tests/fiscal/nfe/BaseEmissao.h"
#include "tests/fiscal/nfe/LigacaoSefaz.h"
#include "tests/nfe/services/distribuicao/ComumDistribuicao.h"
#include "tests/nfe/services/eventos/ComumEventos.h"
#include "tests/platform/report/FerramentasPdf.h"
#include "tests/support/ChavesAlfanumericas.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/fiscal/EventoTeste.h"
#include "tests/support/sefaz/DistribuicaoTeste.h"
#include "tests/support/sefaz/PerfilNFe.h"
#include "tests/support/sefaz/RespostasEvento.h"
#include "tests/support/tls/KitTls.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace testenota;
using namespace testsupport::sefaz;

namespace {

const QString kEvento = QStringLiteral("NFeRecepcaoEvento4");

TDateTime hojeDb() {
    return QDateToDateTime(Relogio::atual().agora().date());
}
const QString kDist = QStringLiteral("NFeDistribuicaoDFe");

// The issuing services and the events in São Paulo, the events and downloads in the national environment.
QStringList tabela(const AutoridadeFalsa& sefaz) {
    return TabelaNFe(sefaz)
        .secao(QStringLiteral("NFe_SP_H"), {kEvento})
        .secao(QStringLiteral("NFCe_SP_H"), {kEvento})
        .secao(QStringLiteral("NFe_AN_H"), {kEvento, kDist});
}

// A batch answer holding one event answer with this status (no document unless registered).
Resposta respostaEvento(const Pedido& p, int cStat, const QString& motivo) {
    retorno::Evento e;
    e.chave = p.Campo(QStringLiteral("chNFe"));
    e.tpEvento = p.Campo(QStringLiteral("tpEvento")).toInt();
    e.cStat = cStat;
    e.xMotivo = motivo;
    Resposta r;
    r.retorno =
        retorno::RetEnvEvento(p.Campo(QStringLiteral("idLote")), 128,
                              QStringLiteral("Lote de Evento Processado"), 35, {retorno::RetEvento(e)});
    return r;
}

class EventosSefaz : public BaseEmissao {
  protected:
    void SetUp() override {
        BaseEmissao::SetUp();
        ASSERT_TRUE(pasta.isValid());
        configurarLoja(config, pasta.path());
        TFiscal::AjustarComponente = [this](nfe::TMcNFe& mc) { apontarParaFalsa(mc, tabela(sefaz)); };
        TFiscal::ImprimirNota = [this](nfe::TMcNFe& mc, nfe::TMcDFeDANFeReport& report) {
            report.MostraPreview = false;
            report.SetPathPDF(pasta.path() + QStringLiteral("/impressos/"));
            mc.NotasFiscais().ImprimirTodasPDF();
            impressos << report.ArquivoPDF();
        };
        TFiscal::ImprimirEventoNF = [this](nfe::TMcNFe& mc, nfe::TMcNFeDANFeRL& report) {
            report.MostraPreview = false;
            report.SetPathPDF(pasta.path() + QStringLiteral("/eventos/"));
            mc.ImprimirEventoPDF();
            impressos << report.ArquivoPDF();
        };
    }
    void TearDown() override {
        TFiscal::AjustarComponente = nullptr;
        TFiscal::ImprimirNota = nullptr;
        TFiscal::ImprimirEventoNF = nullptr;
        BaseEmissao::TearDown();
    }

    // An authorised NF-e of the shop known by its key (no XML of its own).
    int notaComChave(int numero, QString& chave) {
        chave = eventos::Chave(35, 55, 1, QStringLiteral("11222333000181"), numero);
        const int id = novaNota(55);
        sql(QStringLiteral("UPDATE NF SET CHAVE = '%1', CSTAT = 100 WHERE ID = %2").arg(chave).arg(id));
        return id;
    }
    // The texts of one column, in id order.
    QStringList coluna(const QString& consulta) {
        QStringList r;
        banco.dm().AbrirSQL(consulta);
        for (TSQLQuery& q = *banco.dm().Consulta; !q.Eof(); q.Next())
            r << q.Fields(0).AsString();
        banco.dm().Consulta->Close();
        banco.dm().Transacao->Commit();
        return r;
    }
    QByteArray blob(const QString& consulta) {
        banco.dm().AbrirSQL(consulta);
        const QByteArray v = banco.dm().Consulta->Fields(0).AsBytes();
        banco.dm().Consulta->Close();
        banco.dm().Transacao->Commit();
        return v;
    }

    AutoridadeNFe sefaz;
    QTemporaryDir pasta;
    QStringList impressos;
};

// ------------------------------------------------------------------------------------ cancellation

TEST_F(EventosSefaz, CancelamentoRegistradoGuardadoERejeitadoNao) {
    produto(QStringLiteral("1"));
    const int idVenda = venda({{QStringLiteral("1"), "2", "5.50"}}, {{1, "11"}});
    TFiscal emissao;
    emissao.ID_VENDA = idVenda;
    emissao.Modelo = 65;
    ASSERT_TRUE(emissao.CriarNFdaVenda(true));
    const int idNF = emissao.ID_NF;
    const QString chave = texto(QStringLiteral("SELECT CHAVE FROM NF WHERE ID = %1").arg(idNF));
    const QString autorizacao = texto(QStringLiteral("SELECT NPROT FROM NF WHERE ID = %1").arg(idNF));

    // The box closed: nothing is sent.
    {
        TFiscal f;
        f.ID_NF = idNF;
        f.Modelo = 65;
        banco.dialogos().respostasEntrada = {DialogosGravados::Fechar()};
        f.CancelarNF();
    }
    EXPECT_TRUE(sefaz.pedidos(kEvento).isEmpty());

    // Refused by the authority: the reason is shown and no event row is left.
    sefaz.roteiro(kEvento, [](const Pedido& p) {
        return respostaEvento(p, 501, QStringLiteral("Rejeição: Prazo de cancelamento superior ao previsto"));
    });
    banco.dialogos().avisos.clear();
    {
        TFiscal f;
        f.ID_NF = idNF;
        f.Modelo = 65;
        banco.dialogos().respostasEntrada = {QStringLiteral("Cliente desistiu da compra no caixa")};
        f.CancelarNF();
    }
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF_EVENTOS WHERE ID_NF = %1").arg(idNF)), 0);
    EXPECT_EQ(avisos(),
              QStringList({QStringLiteral("Ocorreu o seguinte erro ao enviar o cancelamento:\rCódigo: "
                                          "501\rMotivo: Rejeição: Prazo de cancelamento superior ao "
                                          "previsto")}));

    // Registered: the event document is stored, the note's protocol went with it, the note is cancelled
    // with the event's protocol, and the consultation then reads it as cancelled.
    sefaz.roteiro(kEvento, [&](const Pedido& p) { return sefaz.padrao(p); });
    {
        TFiscal f;
        f.ID_NF = idNF;
        f.Modelo = 65;
        banco.dialogos().respostasEntrada = {QStringLiteral("Cliente desistiu da compra no caixa")};
        f.CancelarNF();
        EXPECT_EQ(banco.dialogos().entradas.last().titulo, QStringLiteral("Cancelamento de NF"));
        EXPECT_EQ(banco.dialogos().entradas.last().inicial.toString(),
                  QStringLiteral("NF Cancelada devido Desistência do Cliente."));
    }
    EXPECT_TRUE(sefaz.erros().isEmpty()) << sefaz.erros().join('\n').toStdString();
    const Pedido pedido = sefaz.pedidos(kEvento).last();
    EXPECT_EQ(pedido.Campo(QStringLiteral("tpEvento")), QStringLiteral("110111"));
    EXPECT_EQ(pedido.Campo(QStringLiteral("chNFe")), chave);
    EXPECT_EQ(pedido.Campo(QStringLiteral("nProt")), autorizacao);
    ASSERT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF_EVENTOS WHERE ID_NF = %1").arg(idNF)), 1);
    const QByteArray xml = blob(QStringLiteral("SELECT XML FROM NF_EVENTOS WHERE ID_NF = %1").arg(idNF));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT CSTAT FROM NF WHERE ID = %1").arg(idNF)), 101);
    const QString doEvento = QString::fromUtf8(xml.mid(xml.lastIndexOf("<nProt>") + 7, 15));
    EXPECT_NE(doEvento, autorizacao);
    EXPECT_EQ(texto(QStringLiteral("SELECT NPROT FROM NF WHERE ID = %1").arg(idNF)), doEvento);
    const QString arquivo = testsupport::artifactsDir(QStringLiteral("events")) + u'/' +
                            QStringLiteral("110111") + chave + QStringLiteral("01-procEventoNFe.xml");
    testsupport::writeFile(arquivo, xml);
    eventos::ConferirArquivo(arquivo, eventos::Schema(QStringLiteral("procEventoCancNFe_v1.00.xsd")), true);
    {
        TFiscal f;
        f.ID_NF = idNF;
        f.ConsultarNF();
    }
    EXPECT_EQ(inteiro(QStringLiteral("SELECT CSTAT FROM NF WHERE ID = %1").arg(idNF)), 101);
}

// ------------------------------------------------------------------------------ correction letters

// A registered cancellation that reaches the note only as a file taken into the events window marks its
// print as the row's status would: the row left authorised, the page reads the mark once the event is
// imported, and not before.
TEST_F(EventosSefaz, CancelamentoImportadoMarcaAImpressao) {
    ligacoes::InstalarEventos();
    config.SetADM(true);
    produto(QStringLiteral("1"));
    const int idVenda = venda({{QStringLiteral("1"), "2", "5.50"}}, {{1, "11"}});
    TFiscal emissao;
    emissao.ID_VENDA = idVenda;
    emissao.Modelo = 65;
    ASSERT_TRUE(emissao.CriarNFdaVenda(true));
    const int idNF = emissao.ID_NF;
    {
        TFiscal f;
        f.ID_NF = idNF;
        f.Modelo = 65;
        banco.dialogos().respostasEntrada = {QStringLiteral("Cliente desistiu da compra no caixa")};
        f.CancelarNF();
    }
    ASSERT_EQ(inteiro(QStringLiteral("SELECT CSTAT FROM NF WHERE ID = %1").arg(idNF)), 101);
    // The event as the authority registered it, taken off the note: the row back to authorised.
    const QByteArray xml = blob(QStringLiteral("SELECT XML FROM NF_EVENTOS WHERE ID_NF = %1").arg(idNF));
    sql(QStringLiteral("DELETE FROM NF_EVENTOS WHERE ID_NF = %1").arg(idNF));
    sql(QStringLiteral("UPDATE NF SET CSTAT = 100 WHERE ID = %1").arg(idNF));
    const QString arquivo = pasta.path() + QStringLiteral("/cancelamento-importado.xml");
    testsupport::writeFile(arquivo, xml);
    const auto pagina = [&] {
        impressos.clear();
        TFiscal f;
        f.ID_NF = idNF;
        f.ImprimirA4();
        EXPECT_EQ(impressos.size(), 1);
        return impressos.isEmpty() ? QString() : testerelatorio::TextoPdf(impressos.last());
    };
    const QString marca = QStringLiteral("CANCELADA");
    const QString antes = pagina();
    EXPECT_FALSE(antes.contains(marca)) << antes.toStdString();

    TKdSistemaUIFalso sistema;
    sistema.respostas = {arquivo};
    // Its signer cannot be confirmed in this set-up: put to the user, who takes it.
    banco.dialogos().respostas = {true};
    struct Eventos : TFormEventos {
        using TFormEventos::AoAtivar;
    } j;
    j.ID = idNF;
    j.Modelo = 55;
    j.AoAtivar();
    j.btnImportar->click();
    ASSERT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF_EVENTOS WHERE ID_NF = %1").arg(idNF)), 1);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT CSTAT FROM NF WHERE ID = %1").arg(idNF)), 100);
    const QString depois = pagina();
    EXPECT_TRUE(depois.contains(marca)) << depois.toStdString();
}

TEST_F(EventosSefaz, CartaCorrecaoSequenciaEnvioEExportacao) {
    QString chave;
    const int idNF = notaComChave(321, chave);
    auto inserir = [&](const QString& texto) {
        TFiscal f;
        f.ID_NF = idNF;
        f.XCORRECAO = texto;
        f.InserirCartaCorrecao();
        return f.ID;
    };
    auto excluir = [&](int id) {
        TFiscal f;
        f.ID = id;
        f.ExcluirCartaCorrecao();
    };
    auto sequencia = [&](int id) {
        return inteiro(QStringLiteral("SELECT SEQUENCIA FROM NF_CARTA_CORRECAO WHERE ID = %1").arg(id));
    };
    // Sequence: the highest present plus one, never renumbered.
    const int c1 = inserir(QStringLiteral("PRIMEIRA"));
    const int c2 = inserir(QStringLiteral("SEGUNDA"));
    EXPECT_EQ(sequencia(c1), 1);
    EXPECT_EQ(sequencia(c2), 2);
    excluir(c2);
    const int c2b = inserir(QStringLiteral("SEGUNDA DE NOVO"));
    EXPECT_EQ(sequencia(c2b), 2);
    excluir(c1);
    const int c3 = inserir(QStringLiteral("TERCEIRA"));
    EXPECT_EQ(sequencia(c3), 3);

    auto enviar = [&](int id, const QString& texto) {
        TFiscal f;
        f.ID = id;
        f.CHAVE = chave;
        f.NSEQ_EVENTO = sequencia(id);
        f.XCORRECAO = texto;
        f.Modelo = 55;
        f.EnviarCartaCorrecao();
    };
    // 14 characters between blanks are refused before anything is sent; 15 accented ones (30 bytes) go.
    enviar(c3, QStringLiteral("   ABCDEFGHIJKLMN   "));
    EXPECT_EQ(avisos(),
              QStringList({QStringLiteral("É necessário ao mesnos 15 caracteres no texto de correção!")}));
    EXPECT_TRUE(sefaz.pedidos(kEvento).isEmpty());

    // A rejection stays in the row (code and reason, no document) and is shown.
    banco.dialogos().avisos.clear();
    sefaz.roteiro(kEvento, [](const Pedido& p) {
        return respostaEvento(p, 650, QStringLiteral("Rejeição: Evento não atende o Schema XML"));
    });
    const QString acentos = QStringLiteral("ÇÃÕÉÍÓÚÂÊÔÀÜçãõ");
    enviar(c3, acentos);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT CSTAT FROM NF_CARTA_CORRECAO WHERE ID = %1").arg(c3)), 650);
    EXPECT_TRUE(blob(QStringLiteral("SELECT XML FROM NF_CARTA_CORRECAO WHERE ID = %1").arg(c3)).isEmpty());
    EXPECT_EQ(avisos().size(), 1);

    // Sent again and registered: protocol and the procEventoNFe document, with the same sequence.
    sefaz.roteiro(kEvento, [&](const Pedido& p) { return sefaz.padrao(p); });
    enviar(c3, QStringLiteral("  ") + acentos + QStringLiteral("  "));
    EXPECT_TRUE(sefaz.erros().isEmpty()) << sefaz.erros().join('\n').toStdString();
    const Pedido p = sefaz.pedidos(kEvento).last();
    EXPECT_EQ(p.Campo(QStringLiteral("nSeqEvento")), QStringLiteral("3"));
    EXPECT_EQ(p.Campo(QStringLiteral("idLote")), QString::number(c3));
    EXPECT_EQ(p.Campo(QStringLiteral("xCorrecao")), acentos);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT CSTAT FROM NF_CARTA_CORRECAO WHERE ID = %1").arg(c3)), 135);
    EXPECT_EQ(texto(QStringLiteral("SELECT NPROT FROM NF_CARTA_CORRECAO WHERE ID = %1").arg(c3)).size(), 15);
    const QByteArray xml = blob(QStringLiteral("SELECT XML FROM NF_CARTA_CORRECAO WHERE ID = %1").arg(c3));
    ASSERT_TRUE(xml.contains("<procEventoNFe"));

    // Exported twice into the same folder: the names carry the sequence as two digits, the XML byte
    // for byte, the PDF the event report.
    const QString destino = testsupport::artifactsDir(QStringLiteral("events"));
    const QString base = destino + QStringLiteral("/110110") + chave + QStringLiteral("03-procEventoNFe");
    QFile::remove(base + QStringLiteral(".xml"));
    QFile::remove(base + QStringLiteral(".pdf"));
    for (int vez = 0; vez < 2; ++vez) {
        TFiscal f;
        f.CHAVE = chave;
        f.NSEQ_EVENTO = 3;
        f.ExportarCartaCorrecao(xml, destino);
    }
    EXPECT_EQ(testsupport::readFile(base + QStringLiteral(".xml")), xml);
    eventos::ConferirArquivo(base + QStringLiteral(".xml"),
                             eventos::Schema(QStringLiteral("procCCeNFe_v1.00.xsd")), true);
    const QString pdf = testerelatorio::TextoPdf(base + QStringLiteral(".pdf"));
    EXPECT_TRUE(pdf.contains(chave.left(4))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("CORREÇÃO"), Qt::CaseInsensitive) ||
                pdf.contains(QStringLiteral("CORRECAO"), Qt::CaseInsensitive))
        << pdf.toStdString();

    // Sequence 12 gives "12" in that place; a key that is not a valid key names no file.
    {
        TFiscal f;
        f.CHAVE = chave;
        f.NSEQ_EVENTO = 12;
        const QTemporaryDir outra;
        f.ExportarCartaCorrecao(xml, outra.path());
        EXPECT_TRUE(QFile::exists(
            outra.filePath(QStringLiteral("110110") + chave + QStringLiteral("12-procEventoNFe.xml"))));
        f.CHAVE = QStringLiteral("../../") + chave.left(38);
        EXPECT_THROW(f.ExportarCartaCorrecao(xml, outra.path()), std::exception);
    }
    // A letter never sent has no XML: told, and nothing is written under its name.
    {
        TFiscal f;
        f.CHAVE = chave;
        f.NSEQ_EVENTO = 4;
        const QTemporaryDir vazia;
        banco.dialogos().avisos.clear();
        f.ExportarCartaCorrecao(QByteArray(), vazia.path());
        EXPECT_EQ(avisos(), QStringList{QStringLiteral("XML ausente!")});
        EXPECT_TRUE(QDir(vazia.path()).entryList(QDir::Files).isEmpty());
    }

    // Printing goes through the event report.
    {
        TFiscal f;
        f.ID = c3;
        f.ImprimirCartaCorrecao(f.XMLCartaCorrecao());
    }
    ASSERT_EQ(impressos.size(), 1);
    EXPECT_TRUE(
        impressos[0].endsWith(QStringLiteral("110110") + chave + QStringLiteral("03-procEventoNFe.pdf")));
}

// A registered letter goes to the shop and to the client's own address, with its PDF and XML.
TEST_F(EventosSefaz, CartaCorrecaoPorEmail) {
    testsupport::ServidorSmtpTeste servidor;
    ASSERT_TRUE(servidor.pronto());
    KdCrypt::esquecerChave();
    testsupport::DirGuard guarda(pasta.path());
    testsupport::escreverInstalacao({{"EMAIL HOST", "127.0.0.1"},
                                     {"EMAIL PORTA", QString::number(servidor.porta())},
                                     {"EMAIL USUARIO", servidor.usuario()},
                                     {"EMAIL SENHA", Encripta(servidor.senha())},
                                     {"EMAIL", "nfe@kendaro.teste"},
                                     {"EMAIL TEMPO LIMITE", "10000"},
                                     {"ArquivoCA", testsupport::caPem()}});
    config.SetEmailEmissor(QStringLiteral("loja@mercado.teste"));
    QString chave;
    const int idNF = notaComChave(90, chave);
    TFiscal f;
    f.ID_NF = idNF;
    f.XCORRECAO = QStringLiteral("CORRECAO DO ENDERECO DE ENTREGA");
    f.InserirCartaCorrecao();
    const int id = f.ID;
    f.CHAVE = chave;
    f.NSEQ_EVENTO = 1;
    f.Modelo = 55;
    f.EnviarCartaCorrecao();
    const QByteArray xml = blob(QStringLiteral("SELECT XML FROM NF_CARTA_CORRECAO WHERE ID = %1").arg(id));
    ASSERT_FALSE(xml.isEmpty());

    // Recipients by the rule of every fiscal mail: trimmed, none empty, none twice in any case.
    struct Caso {
        const char *loja, *cliente;
        QVariantList para;
    };
    const Caso casos[] = {
        {"loja@mercado.teste", "cliente@teste.com", {"loja@mercado.teste", "cliente@teste.com"}},
        {"loja@mercado.teste", "LOJA@MERCADO.TESTE ", {"loja@mercado.teste"}},
        {"   ", " cliente@teste.com ", {"cliente@teste.com"}},
    };
    for (const Caso& caso : casos) {
        // As the row holds it (a row of blanks written outside the settings window, which trims).
        sql(QStringLiteral("UPDATE CONFIG SET VALOR = '%1' WHERE CAMPO = 'EMISSOR_EMAIL'").arg(caso.loja));
        config.Carregar();
        sql(QStringLiteral("UPDATE CLIENTES SET EMAIL = '%1' WHERE ID = 1").arg(caso.cliente));
        testsupport::RelogioFalso relogio;
        TFiscal m;
        m.ID = id;
        EXPECT_NO_THROW(m.EnviarEmailCartaCorrecao()) << caso.loja;
    }
    const QList<QJsonObject> recebidas = servidor.esperar(int(std::size(casos)));
    ASSERT_EQ(recebidas.size(), int(std::size(casos))) << avisos().join('|').toStdString();
    for (size_t i = 0; i < std::size(casos); ++i)
        EXPECT_EQ(recebidas[qsizetype(i)]["rcpt_tos"].toArray().toVariantList(), casos[i].para) << i;
    EXPECT_EQ(recebidas[0]["subject"].toString(),
              QStringLiteral("Carta de correção da empresa MERCADO TESTE LTDA"));
    const QJsonArray anexos = recebidas[0]["anexos"].toArray();
    ASSERT_EQ(anexos.size(), 2);
    EXPECT_EQ(anexos[0].toObject()["nome"].toString(), QStringLiteral("PDF"));
    EXPECT_EQ(anexos[1].toObject()["nome"].toString(), QStringLiteral("XML"));
    EXPECT_EQ(anexos[1].toObject()["conteudo"].toString().toUtf8(), xml);
    EXPECT_TRUE(QFile::exists(config.NF_Local_Arquivos() + QStringLiteral("/Temp/110110") + chave +
                              QStringLiteral("01-procEventoNFe.pdf")));
    KdCrypt::esquecerChave();
}

// The editor's letter and rejection windows run these operations as they come installed.
TEST_F(EventosSefaz, JanelasDaCartaEDaRejeicaoUsamOMotor) {
    QString chave;
    const int idNF = notaComChave(77, chave);
    TFormNF_CartaCorrecao carta;
    carta.ID_NF = idNF;
    carta.Chave = chave;
    carta.Listar(0);
    carta.btnNovo->click();
    carta.EditTexto->setText(QStringLiteral("CORRECAO DO ENDERECO DE ENTREGA"));
    carta.btnSalvar->click();
    ASSERT_EQ(carta.QtdCartas, 1);
    carta.btnTransmitir->click();
    EXPECT_TRUE(sefaz.erros().isEmpty()) << sefaz.erros().join('\n').toStdString();
    EXPECT_EQ(inteiro(QStringLiteral("SELECT CSTAT FROM NF_CARTA_CORRECAO WHERE ID_NF = %1").arg(idNF)), 135);
    EXPECT_EQ(sefaz.pedidos(kEvento).last().Campo(QStringLiteral("tpEvento")), QStringLiteral("110110"));
    carta.btnImprimir->click();
    EXPECT_EQ(impressos.size(), 1);

    const QString outra = eventos::Chave(35, 55, 1, QStringLiteral("99888777000160"), 78);
    TFormRejeicaoNF rejeicao;
    rejeicao.Listar(0);
    rejeicao.EditChave->setText(outra);
    rejeicao.btnAdicionarChave->click();
    ASSERT_EQ(rejeicao.QtdChaves, 1);
    rejeicao.btnTransmitir->click();
    EXPECT_EQ(inteiro(QStringLiteral("SELECT CSTAT FROM NF_REJEICAO WHERE CHAVE = '%1'").arg(outra)), 135);
    EXPECT_EQ(sefaz.pedidos(kEvento).last().Campo(QStringLiteral("tpEvento")), QStringLiteral("210220"));
    rejeicao.btnImprimir->click();
    EXPECT_EQ(impressos.size(), 2);
}

// ------------------------------------------------------------- rejection of other issuers' notes

TEST_F(EventosSefaz, RejeicaoDeNotaDeTerceiro) {
    const QString chave = eventos::Chave(35, 55, 1, QStringLiteral("99888777000160"), 55);
    TFiscal a;
    a.CHAVE = chave;
    a.InserirRejeicao();
    const int id = a.ID;
    ASSERT_GT(id, 0);
    TFiscal b;
    b.CHAVE = chave;
    b.InserirRejeicao();
    EXPECT_EQ(b.ID, id);
    EXPECT_EQ(avisos(), QStringList({QStringLiteral("Chave já cadastrada")}));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF_REJEICAO")), 1);

    auto rejeitar = [&] {
        TFiscal f;
        f.CHAVE = chave;
        f.Modelo = 55;
        f.RejeitarNFEntrada();
    };
    // 650: shown and stored without a document; the row may be sent again.
    banco.dialogos().avisos.clear();
    sefaz.roteiro(kEvento, [](const Pedido& p) {
        return respostaEvento(p, 650, QStringLiteral("Rejeição: Evento não atende o Schema XML"));
    });
    rejeitar();
    EXPECT_EQ(inteiro(QStringLiteral("SELECT CSTAT FROM NF_REJEICAO WHERE ID = %1").arg(id)), 650);
    EXPECT_EQ(avisos(),
              QStringList({QStringLiteral("Ocorreu o seguinte erro ao enviar a rejeição:\rCódigo: "
                                          "650\rMotivo: Rejeição: Evento não atende o Schema XML")}));

    // Registered: sequence 1, the national organ, the fixed justification.
    sefaz.roteiro(kEvento, [&](const Pedido& p) { return sefaz.padrao(p); });
    rejeitar();
    EXPECT_TRUE(sefaz.erros().isEmpty()) << sefaz.erros().join('\n').toStdString();
    const Pedido p = sefaz.pedidos(kEvento).last();
    EXPECT_EQ(p.Campo(QStringLiteral("tpEvento")), QStringLiteral("210220"));
    EXPECT_EQ(p.Campo(QStringLiteral("cOrgao")), QStringLiteral("91"));
    EXPECT_EQ(p.Campo(QStringLiteral("nSeqEvento")), QStringLiteral("1"));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT CSTAT FROM NF_REJEICAO WHERE ID = %1").arg(id)), 135);
    const QByteArray xml = blob(QStringLiteral("SELECT XML FROM NF_REJEICAO WHERE ID = %1").arg(id));
    EXPECT_TRUE(xml.contains("<procEventoNFe"));

    // Already registered: refused without a request.
    const qsizetype pedidos = sefaz.pedidos(kEvento).size();
    banco.dialogos().avisos.clear();
    rejeitar();
    EXPECT_EQ(avisos(), QStringList({QStringLiteral("NF já rejeitada!")}));
    EXPECT_EQ(sefaz.pedidos(kEvento).size(), pedidos);

    // 573 leaves the row as it was.
    sql(QStringLiteral("UPDATE NF_REJEICAO SET CSTAT = 0 WHERE ID = %1").arg(id));
    sefaz.roteiro(kEvento, [](const Pedido& p) {
        return respostaEvento(p, 573, QStringLiteral("Rejeição: Duplicidade de evento"));
    });
    banco.dialogos().avisos.clear();
    rejeitar();
    EXPECT_EQ(avisos().last(), QStringLiteral("Duplicidade de Rejeição!"));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT CSTAT FROM NF_REJEICAO WHERE ID = %1").arg(id)), 0);
    EXPECT_EQ(blob(QStringLiteral("SELECT XML FROM NF_REJEICAO WHERE ID = %1").arg(id)), xml);

    // Export: both names end in 01.
    const QTemporaryDir destino;
    TFiscal e;
    e.CHAVE = chave;
    e.ExportarRejeicao(xml, destino.path());
    const QString base =
        destino.path() + QStringLiteral("/210220") + chave + QStringLiteral("01-procEventoNFe");
    EXPECT_TRUE(QFile::exists(base + QStringLiteral(".xml")));
    EXPECT_TRUE(QFile::exists(base + QStringLiteral(".pdf")));
}

// ------------------------------------------------------------------------------- distribution by NSU

class DistribuicaoNSU : public EventosSefaz {
  protected:
    void responder(const QString& ult, const QString& max, const QList<retorno::DocumentoDistribuido>& docs) {
        Resposta r;
        r.retorno = retorno::RetDistDFeInt(138, QStringLiteral("Documento(s) localizado(s)"), ult, max, docs);
        sefaz.enfileirar(kDist, r);
    }
    void buscar(int64_t ult) {
        TFiscal f;
        f.Modelo = 55;
        f.ConsultarDistribuicaoDFe(ult);
    }
    static retorno::DocumentoDistribuido doc(int nsu, const QString& schema, const QByteArray& xml) {
        retorno::DocumentoDistribuido d;
        d.nsu = distribuicao::Nsu(nsu);
        d.schema = schema;
        d.xml = xml;
        return d;
    }
    QString configBanco(const char* campo) {
        return texto(QStringLiteral("SELECT VALOR FROM CONFIG WHERE CAMPO = '%1'").arg(QLatin1String(campo)));
    }
};

// The shop's own copy of a note, written by a genuine download where the program keeps its notes (no
// download folder set): a later download of the same key with its value changed under the signature, or
// signed by a certificate of an authority nobody trusts, is a failure with its reason when the user does
// not take it and a row when they do, and either way the file stays byte for byte.
TEST_F(DistribuicaoNSU, DownloadForjadoNaoSubstituiANotaNoDisco) {
    using namespace distribuicao;
    const QString k = Chave(61);
    const QByteArray genuina = NFeProcDoEmitente(k, 100);
    responder(Nsu(1), Nsu(9), {doc(1, QStringLiteral("procNFe_v4.00.xsd"), genuina)});
    buscar(0);
    EXPECT_TRUE(banco.dialogos().perguntas.isEmpty()) << banco.dialogos().perguntas.join(u'|').toStdString();
    QStringList arquivos;
    for (QDirIterator it(config.NF_Local_Arquivos(), {k + QStringLiteral("-nfe.xml")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        arquivos << it.next();
    ASSERT_EQ(arquivos.size(), 1) << arquivos.join(u'\n').toStdString();
    const QByteArray guardada = testsupport::readFile(arquivos[0]);

    QByteArray forjada = genuina;
    forjada.replace("<vNF>", "<vNF>1");
    ASSERT_NE(forjada, genuina);
    testsupport::OpcoesA1 semCadeia;
    semCadeia.nome = QStringLiteral("EMITENTE SEM CADEIA LTDA");
    semCadeia.cnpj = kEmitente;
    semCadeia.autoAssinado = true;
    const QByteArray desconhecida = AssinadoDeNovo(genuina, QStringLiteral("NFe"), QStringLiteral("infNFe"),
                                                   QStringLiteral("http://www.portalfiscal.inf.br/nfe"),
                                                   QStringLiteral("sem-cadeia-nfe"), semCadeia);
    ASSERT_FALSE(desconhecida.isEmpty());
    for (const bool aceitar : {false, true}) {
        const int base = aceitar ? 4 : 2;
        responder(Nsu(base + 1), Nsu(9),
                  {doc(base, QStringLiteral("procNFe_v4.00.xsd"), forjada),
                   doc(base + 1, QStringLiteral("procNFe_v4.00.xsd"), desconhecida)});
        banco.dialogos().perguntas.clear();
        banco.dialogos().respostas = {aceitar, aceitar};
        buscar(base - 1);
        EXPECT_EQ(banco.dialogos().perguntas.size(), 2) << aceitar;
        EXPECT_EQ(testsupport::readFile(arquivos[0]), guardada) << aceitar;
    }
    EXPECT_EQ(coluna(QStringLiteral("SELECT NSU || '|' || TIPO || '|' || LEFT(XMOTIVO, 25) FROM NSUS "
                                    "WHERE NSU > '%1' AND NSU < '%2' ORDER BY NSU")
                         .arg(Nsu(1), Nsu(4))),
              QStringList({Nsu(2) + QStringLiteral("|FALHA|Assinatura não confirmada"),
                           Nsu(3) + QStringLiteral("|FALHA|Assinatura não confirmada")}));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NSUS WHERE TIPO = 'NOTA COMPLETA'")), 3);
}

TEST_F(DistribuicaoNSU, LoteGuardadoComAPosicaoEFalhaNoMeioNaoPerdeNada) {
    using namespace distribuicao;
    const QString k1 = Chave(1), k2 = Chave(2), k3 = Chave(3);
    const QList<retorno::DocumentoDistribuido> lote = {
        doc(11, QStringLiteral("resNFe_v1.01.xsd"), ResNFe(k1)),
        doc(12, QStringLiteral("resNFe_v1.01.xsd"), ResNFe(k2)),
        doc(13, QStringLiteral("resEvento_v1.01.xsd"), ResEvento(k3)),
        // A key of the layout's form whose check digit is wrong is recorded as a failure, without the key.
        doc(14, QStringLiteral("resNFe_v1.01.xsd"), ResNFe(k3.left(43) + (k3.endsWith(u'0') ? u'1' : u'0'))),
        doc(15, QStringLiteral("procNFe_v4.00.xsd"), NFeProc(k1)),
    };

    // The database refuses the fourth row: nothing of the batch stays and the position does not move.
    sql(QStringLiteral("CREATE EXCEPTION E_TESTE_NSU 'falha no meio do lote'"));
    sql(QStringLiteral("CREATE TRIGGER T_TESTE_NSU FOR NSUS BEFORE INSERT AS BEGIN IF (NEW.NSU = "
                       "'000000000000015') THEN EXCEPTION E_TESTE_NSU; END"));
    responder(Nsu(15), Nsu(40), lote);
    EXPECT_THROW(buscar(10), std::exception);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NSUS")), 0);
    EXPECT_NE(configBanco("ULTIMO_NSU"), Nsu(15));
    EXPECT_NE(config.UltimoNSU(), Nsu(15));
    EXPECT_EQ(sefaz.pedidos(kDist).last().Campo(QStringLiteral("ultNSU")), Nsu(10));

    // Asked again from the same place: everything arrives, the summary of k1 gives way to its note.
    sql(QStringLiteral("DROP TRIGGER T_TESTE_NSU"));
    responder(Nsu(15), Nsu(40), lote);
    // The note of k1 comes unsigned: the user is asked, as on a purchase, and keeps it.
    banco.dialogos().respostas = {true};
    buscar(10);
    ASSERT_FALSE(banco.dialogos().perguntas.isEmpty());
    EXPECT_TRUE(banco.dialogos().perguntas.last().startsWith(
        QStringLiteral("A assinatura digital do documento NSU 000000000000015 não foi confirmada!")));
    EXPECT_TRUE(sefaz.erros().isEmpty()) << sefaz.erros().join('\n').toStdString();
    EXPECT_EQ(
        coluna(QStringLiteral("SELECT TIPO || '|' || CHAVE || '|' || IIF(MANIFESTADA, 'S', 'N') FROM NSUS "
                              "ORDER BY ID")),
        QStringList({QStringLiteral("RESUMO NOTA|%1|N").arg(k2), QStringLiteral("RESUMO EVENTO|%1|S").arg(k3),
                     QStringLiteral("FALHA||S"), QStringLiteral("NOTA COMPLETA|%1|S").arg(k1)}));
    EXPECT_EQ(texto(QStringLiteral("SELECT XMOTIVO FROM NSUS WHERE NSU = '%1'").arg(Nsu(14))),
              QStringLiteral("Chave de acesso inválida"));
    EXPECT_EQ(configBanco("ULTIMO_NSU"), Nsu(15));
    EXPECT_EQ(configBanco("MAX_NSU"), Nsu(40));
    EXPECT_EQ(config.UltimoNSU(), Nsu(15));
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join('|').toStdString();

    // A newer summary of k2 replaces the first; the last batch says so.
    responder(Nsu(40), Nsu(40), {doc(40, QStringLiteral("resNFe_v1.01.xsd"), ResNFe(k2))});
    buscar(15);
    EXPECT_EQ(coluna(QStringLiteral("SELECT NSU FROM NSUS WHERE CHAVE = '%1'").arg(k2)),
              QStringList({Nsu(40)}));
    EXPECT_EQ(
        avisos(),
        QStringList({QStringLiteral("Este é o último lote de registros disponíveis para distribuição.")}));

    // A key added by hand asks first when already present; No adds nothing.
    TFiscal m;
    banco.dialogos().respostas = {false};
    EXPECT_FALSE(m.InserirNSU(QStringLiteral("000000000000000"), QStringLiteral("RESUMO NOTA"), k2,
                              QStringLiteral("Chave inserida manualmente"), {}, false, true));
    EXPECT_EQ(banco.dialogos().perguntas.last(),
              QStringLiteral("Esta CHAVE já esta cadastrada!\rDeseja adicionar mesmo assim?"));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NSUS WHERE CHAVE = '%1'").arg(k2)), 1);
    EXPECT_TRUE(m.ExisteNotaCompletaNSU(QStringLiteral(" ") + k1));
    EXPECT_FALSE(m.ExisteNotaCompletaNSU(k2));

    // Export of the period: one file per full note, or every key.
    const QTemporaryDir destino;
    TFiscal x;
    x.ExportarXMLsNSU(destino.path(), false, hojeDb(), hojeDb());
    EXPECT_EQ(QDir(destino.path()).entryList(QDir::Files), QStringList({k1 + QStringLiteral(".xml")}));
    x.ExportarXMLsNSU(destino.path(), true, hojeDb(), hojeDb());
    EXPECT_EQ(QString::fromUtf8(testsupport::readFile(destino.filePath(QStringLiteral("Chaves.txt"))))
                  .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts),
              QStringList({k2, k1, k3}));
}

// No document of a batch is skipped in silence: a docZip that cannot be read, a note that comes
// unsigned (the user declines it) and a note whose protocol names another key are each recorded with
// their NSU and reason, shown in the NSU list, and the position moves only with all of them accounted.
TEST_F(DistribuicaoNSU, DocumentoComFalhaRegistradoComMotivo) {
    using namespace distribuicao;
    const QString k1 = Chave(1), k2 = Chave(2), k3 = Chave(3);
    retorno::DocumentoDistribuido quebrado = doc(21, QStringLiteral("procNFe_v4.00.xsd"), {});
    quebrado.docZipBruto = "isto-nao-e-base64-de-gzip";
    QByteArray outraChave = NFeProc(k3);
    outraChave.replace("<chNFe>" + k3.toUtf8() + "</chNFe>", "<chNFe>" + k2.toUtf8() + "</chNFe>");
    responder(Nsu(24), Nsu(30),
              {doc(20, QStringLiteral("resNFe_v1.01.xsd"), ResNFe(k1)), quebrado,
               doc(22, QStringLiteral("procNFe_v4.00.xsd"), NFeProc(k1)),
               doc(23, QStringLiteral("procNFe_v4.00.xsd"), outraChave),
               doc(24, QStringLiteral("resEvento_v1.01.xsd"), ResEvento(k1))});
    banco.dialogos().respostas = {false};
    buscar(19);
    EXPECT_EQ(
        coluna(QStringLiteral("SELECT NSU || '|' || TIPO || '|' || CHAVE FROM NSUS ORDER BY NSU")),
        QStringList({Nsu(20) + QStringLiteral("|RESUMO NOTA|") + k1, Nsu(21) + QStringLiteral("|FALHA|"),
                     Nsu(22) + QStringLiteral("|FALHA|") + k1, Nsu(23) + QStringLiteral("|FALHA|") + k3,
                     Nsu(24) + QStringLiteral("|RESUMO EVENTO|") + k1}));
    EXPECT_FALSE(texto(QStringLiteral("SELECT XMOTIVO FROM NSUS WHERE NSU = '%1'").arg(Nsu(21))).isEmpty());
    EXPECT_TRUE(texto(QStringLiteral("SELECT XMOTIVO FROM NSUS WHERE NSU = '%1'").arg(Nsu(22)))
                    .startsWith(QStringLiteral("Assinatura não confirmada")));
    EXPECT_EQ(texto(QStringLiteral("SELECT XMOTIVO FROM NSUS WHERE NSU = '%1'").arg(Nsu(23))),
              QStringLiteral("O protocolo ou o documento não é da chave %1").arg(k3));
    // The failures hold no document; the unsigned note is not a complete note.
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NSUS WHERE TIPO = 'FALHA' AND XML IS NOT NULL")),
              0);
    TFiscal f;
    EXPECT_FALSE(f.ExisteNotaCompletaNSU(k1));
    EXPECT_EQ(configBanco("ULTIMO_NSU"), Nsu(24));
    // The later event of k1 kept its summary.
    EXPECT_EQ(
        inteiro(
            QStringLiteral("SELECT COUNT(*) FROM NSUS WHERE TIPO = 'RESUMO NOTA' AND CHAVE = '%1'").arg(k1)),
        1);
}

// A downloaded note that fails its layout is not a complete note: its row is a failure with the reason,
// holding no document, never exported; the valid note of the same batch is stored and exported.
TEST_F(DistribuicaoNSU, NotaForaDoLeiauteFicaComoFalha) {
    using namespace distribuicao;
    struct Caso {
        const char* nome;
        QByteArray (*estragar)(QByteArray);
    };
    const Caso casos[] = {
        {"branco no nProt", [](QByteArray x) { return x.replace("<nProt>", "<nProt> "); }},
        {"segundo protocolo",
         [](QByteArray x) {
             const qsizetype i = x.indexOf("<protNFe");
             return x.insert(i, x.mid(i, x.indexOf("</protNFe>") + 10 - i));
         }},
        {"protocolo em outro namespace",
         [](QByteArray x) { return x.replace("<protNFe ", "<protNFe xmlns=\"urn:outro\" "); }},
    };
    const QString valida = Chave(40);
    QList<retorno::DocumentoDistribuido> lote = {
        doc(40, QStringLiteral("procNFe_v4.00.xsd"), NFeProc(valida))};
    for (const Caso& c : casos) {
        const int n = 41 + int(&c - casos);
        lote << doc(n, QStringLiteral("procNFe_v4.00.xsd"), c.estragar(NFeProc(Chave(n))));
    }
    responder(Nsu(43), Nsu(50), lote);
    // The valid note's signature is not its issuer's: the user keeps it, as on a purchase.
    banco.dialogos().respostas = {true, true, true, true};
    buscar(39);
    EXPECT_EQ(banco.dialogos().perguntas.size(), 1) << "only the valid note reaches the signature check";
    EXPECT_EQ(coluna(QStringLiteral("SELECT TIPO || '|' || CHAVE FROM NSUS WHERE NSU = '%1'").arg(Nsu(40))),
              QStringList({QStringLiteral("NOTA COMPLETA|") + valida}));
    TFiscal f;
    for (const Caso& c : casos) {
        const int n = 41 + int(&c - casos);
        const QString onde = QStringLiteral(" FROM NSUS WHERE NSU = '%1'").arg(Nsu(n));
        EXPECT_EQ(texto(QStringLiteral("SELECT TIPO") + onde), QStringLiteral("FALHA")) << c.nome;
        EXPECT_TRUE(texto(QStringLiteral("SELECT XMOTIVO") + onde)
                        .startsWith(QStringLiteral("documento fora do leiaute: nfeProc")))
            << c.nome << texto(QStringLiteral("SELECT XMOTIVO") + onde).toStdString();
        EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*)") + onde + QStringLiteral(" AND XML IS NOT NULL")),
                  0)
            << c.nome;
        EXPECT_FALSE(f.ExisteNotaCompletaNSU(Chave(n))) << c.nome;
    }
    EXPECT_EQ(configBanco("ULTIMO_NSU"), Nsu(43));
    const QTemporaryDir destino;
    TFiscal x;
    x.ExportarXMLsNSU(destino.path(), false, hojeDb(), hojeDb());
    EXPECT_EQ(QDir(destino.path()).entryList(QDir::Files), QStringList({valida + QStringLiteral(".xml")}));
}

// A downloaded summary or event that fails its layout is stored as neither: its row is a failure with the
// reason, holding no document; the valid summary, event summary and event of the same batch are stored
// as such, and the position moves past them all.
TEST_F(DistribuicaoNSU, ResumoOuEventoForaDoLeiauteFicaComoFalha) {
    using namespace distribuicao;
    struct Caso {
        const char* nome;
        const char* schema;
        QByteArray xml;
        const char* raiz;
    };
    const Caso casos[] = {
        {"resumo com branco no nProt", "resNFe_v1.01.xsd", ResNFe(Chave(54)).replace("<nProt>", "<nProt> "),
         "resNFe"},
        {"resumo de evento com um segundo CNPJ", "resEvento_v1.01.xsd",
         ResEvento(Chave(55)).replace("</CNPJ>", "</CNPJ><CNPJ>" + kEmitente.toUtf8() + "</CNPJ>"),
         "resEvento"},
        {"evento com o registro em outro namespace", "procEventoNFe_v1.00.xsd",
         ProcEventoNFe(Chave(56)).replace("<retEvento ", "<retEvento xmlns=\"urn:outro\" "), "procEventoNFe"},
        {"resumo com a chave curta", "resNFe_v1.01.xsd", ResNFe(Chave(57).left(40)), "resNFe"},
    };
    QList<retorno::DocumentoDistribuido> lote = {
        doc(51, QStringLiteral("resNFe_v1.01.xsd"), ResNFe(Chave(51))),
        doc(52, QStringLiteral("resEvento_v1.01.xsd"), ResEvento(Chave(52))),
        doc(53, QStringLiteral("procEventoNFe_v1.00.xsd"), ProcEventoNFe(Chave(53)))};
    for (const Caso& c : casos)
        lote << doc(54 + int(&c - casos), QString::fromLatin1(c.schema), c.xml);
    responder(Nsu(57), Nsu(60), lote);
    // The valid event names its issuer as author, but its signature is not the issuer's: the component
    // writes no file of it, and the user keeps it, as on a purchase.
    banco.dialogos().respostas = {true, true, true, true};
    buscar(50);
    EXPECT_EQ(banco.dialogos().perguntas.size(), 1) << "only the valid event reaches the signature check";
    EXPECT_EQ(
        coluna(QStringLiteral("SELECT NSU || '|' || TIPO || '|' || CHAVE FROM NSUS WHERE XML IS NOT NULL "
                              "ORDER BY NSU")),
        QStringList({Nsu(51) + QStringLiteral("|RESUMO NOTA|") + Chave(51),
                     Nsu(52) + QStringLiteral("|RESUMO EVENTO|") + Chave(52),
                     Nsu(53) + QStringLiteral("|EVENTO COMPLETO|") + Chave(53)}));
    for (const Caso& c : casos) {
        const int n = 54 + int(&c - casos);
        const QString onde = QStringLiteral(" FROM NSUS WHERE NSU = '%1'").arg(Nsu(n));
        EXPECT_EQ(texto(QStringLiteral("SELECT TIPO") + onde), QStringLiteral("FALHA")) << c.nome;
        EXPECT_TRUE(texto(QStringLiteral("SELECT XMOTIVO") + onde)
                        .startsWith(QStringLiteral("documento fora do leiaute: ") + QLatin1String(c.raiz)))
            << c.nome << texto(QStringLiteral("SELECT XMOTIVO") + onde).toStdString();
        EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*)") + onde + QStringLiteral(" AND XML IS NOT NULL")),
                  0)
            << c.nome;
    }
    EXPECT_EQ(configBanco("ULTIMO_NSU"), Nsu(57));
}

// A downloaded event is kept only as its author's, the party its type allows on the note of its key: the
// supplier's cancellation authored by another company and validly signed by that company's own certificate
// from the trusted CA is kept as a failure naming the author found and the issuer expected, with no
// question; the supplier's own cancellation enters, and so does a recipient's manifestation.
TEST_F(DistribuicaoNSU, EventoSoComOAutorQueOTipoPermite) {
    using namespace distribuicao;
    // Both certificates made before the events they sign exist.
    testsupport::certificadoA1(QStringLiteral("cliente"));
    testsupport::CertificadoOutroTitular();
    const QByteArray ns = "http://www.portalfiscal.inf.br/nfe";
    const QByteArray cancelamento = "<verEvento>1.00</verEvento><detEvento versao=\"1.00\"><descEvento>"
                                    "Cancelamento</descEvento><nProt>135260000000001</nProt><xJust>Nota "
                                    "cancelada por erro nos dados.</xJust></detEvento>";
    const QByteArray confirmacao = "<verEvento>1.00</verEvento><detEvento versao=\"1.00\"><descEvento>"
                                   "Confirmacao da Operacao</descEvento></detEvento>";
    const auto evento = [&](const QString& chave, const QByteArray& tipo, const QByteArray& detalhe,
                            int orgao) {
        const QByteArray c = chave.toUtf8();
        const QByteArray e = "<evento xmlns=\"" + ns + "\" versao=\"1.00\"><infEvento Id=\"ID" + tipo + c +
                             "01\"><cOrgao>" + QByteArray::number(orgao) + "</cOrgao><tpAmb>2</tpAmb><CNPJ>" +
                             kEmitente.toUtf8() + "</CNPJ><chNFe>" + c + "</chNFe><dhEvento>" +
                             Agora().toUtf8() + "</dhEvento><tpEvento>" + tipo +
                             "</tpEvento><nSeqEvento>1</nSeqEvento>" + detalhe + "</infEvento></evento>";
        return e;
    };
    const auto proc = [&](const QString& chave, const QByteArray& assinado, const QByteArray& tipo) {
        return "<procEventoNFe xmlns=\"" + ns + "\" versao=\"1.00\">" + assinado +
               RetEventoNFe(chave).replace("110110", tipo) + "</procEventoNFe>";
    };
    const QString outro = Chave(61), proprio = Chave(62), manifestado = Chave(63);
    const QByteArray deOutro = proc(
        outro, testsupport::EventoDeOutroTitular(evento(outro, "110111", cancelamento, 35), ns), "110111");
    const QString arquivo = testsupport::ArtefatoDeEvento(QStringLiteral("outro-autor-distribuicao.xml"),
                                                          QString::fromUtf8(deOutro));
    EXPECT_TRUE(
        testsupport::AssinaturaConfere(arquivo, {QStringLiteral("infEvento")}, QString::fromLatin1(ns)));
    testsupport::OpcoesA1 emitente;
    emitente.cnpj = kEmitente;
    const QByteArray doEmitente =
        proc(proprio,
             testsupport::EventoAssinadoPor(evento(proprio, "110111", cancelamento, 35), kEmitente,
                                            QStringLiteral("cliente"), emitente, ns),
             "110111");
    const QByteArray manifestacao =
        proc(manifestado,
             testsupport::EventoDeOutroTitular(evento(manifestado, "210200", confirmacao, 91), ns), "210200");
    const QString esquema = QStringLiteral("procEventoNFe_v1.00.xsd");
    responder(Nsu(73), Nsu(73),
              {doc(71, esquema, deOutro), doc(72, esquema, doEmitente), doc(73, esquema, manifestacao)});
    buscar(70);
    EXPECT_TRUE(banco.dialogos().perguntas.isEmpty()) << banco.dialogos().perguntas.join(u'|').toStdString();
    const QString onde = QStringLiteral(" FROM NSUS WHERE NSU = '%1'").arg(Nsu(71));
    EXPECT_EQ(texto(QStringLiteral("SELECT TIPO") + onde), QStringLiteral("FALHA"));
    const QString motivo = texto(QStringLiteral("SELECT XMOTIVO") + onde);
    EXPECT_TRUE(motivo.contains(QString::fromLatin1(testsupport::kCnpjOutroTitular))) << motivo.toStdString();
    EXPECT_TRUE(motivo.contains(QStringLiteral("só o emitente do documento (CNPJ ") + kEmitente))
        << motivo.toStdString();
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*)") + onde + QStringLiteral(" AND XML IS NOT NULL")), 0);
    EXPECT_EQ(
        coluna(QStringLiteral("SELECT NSU || '|' || TIPO FROM NSUS WHERE XML IS NOT NULL ORDER BY NSU")),
        QStringList(
            {Nsu(72) + QStringLiteral("|EVENTO COMPLETO"), Nsu(73) + QStringLiteral("|EVENTO COMPLETO")}));
}

// A CPF issuer whose key form is also a company's CNPJ: a downloaded cancellation is judged against the
// issuer the note's summary, downloaded before, names. The company whose root the key's digits could be
// read as is kept as a failure naming the person expected, with no question; the person's own enters. A
// key with no note held names no issuer: its issuer's event is a failure too.
TEST_F(DistribuicaoNSU, EmitenteDaNotaNuncaLidoDaChave) {
    using namespace distribuicao;
    testsupport::CertificadosDoCpfComoCnpj();
    const QByteArray ns = "http://www.portalfiscal.inf.br/nfe";
    const QByteArray cancelamento = "<verEvento>1.00</verEvento><detEvento versao=\"1.00\"><descEvento>"
                                    "Cancelamento</descEvento><nProt>135260000000001</nProt><xJust>Nota "
                                    "cancelada por erro nos dados.</xJust></detEvento>";
    const auto chaveDaPessoa = [](int numero) {
        return MontarChaveAcesso(35, chaves::CpfComoCnpj, 1, QDate(2026, 3, 10), numero, 1, 12345678, 55);
    };
    const auto proc = [&](const QString& chave, bool pessoa) {
        const QByteArray c = chave.toUtf8();
        const QByteArray e = "<evento xmlns=\"" + ns + "\" versao=\"1.00\"><infEvento Id=\"ID110111" + c +
                             "01\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>" + kEmitente.toUtf8() +
                             "</CNPJ><chNFe>" + c + "</chNFe><dhEvento>" + Agora().toUtf8() +
                             "</dhEvento><tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento>" +
                             cancelamento + "</infEvento></evento>";
        return "<procEventoNFe xmlns=\"" + ns + "\" versao=\"1.00\">" +
               (pessoa ? testsupport::EventoDaPessoaDoCpf(e, ns)
                       : testsupport::EventoDaEmpresaDaRaizDoCpf(e, ns)) +
               RetEventoNFe(chave).replace("110110", "110111") + "</procEventoNFe>";
    };
    const QString nota = chaveDaPessoa(64), semNota = chaveDaPessoa(65);
    QByteArray resumo = ResNFe(nota);
    resumo.replace("<CNPJ>" + kEmitente.toUtf8() + "</CNPJ>",
                   "<CPF>" + chaves::CpfComoCnpj.toUtf8() + "</CPF>");
    ASSERT_TRUE(resumo.contains("<CPF>"));
    responder(Nsu(81), Nsu(84), {doc(81, QStringLiteral("resNFe_v1.01.xsd"), resumo)});
    buscar(80);
    ASSERT_EQ(texto(QStringLiteral("SELECT TIPO FROM NSUS WHERE NSU = '%1'").arg(Nsu(81))),
              QStringLiteral("RESUMO NOTA"));
    const QString esquema = QStringLiteral("procEventoNFe_v1.00.xsd");
    responder(Nsu(84), Nsu(84),
              {doc(82, esquema, proc(nota, false)), doc(83, esquema, proc(nota, true)),
               doc(84, esquema, proc(semNota, true))});
    buscar(81);
    EXPECT_TRUE(banco.dialogos().perguntas.isEmpty()) << banco.dialogos().perguntas.join(u'|').toStdString();
    const auto motivo = [&](int nsu) {
        return texto(
            QStringLiteral("SELECT TIPO || ': ' || XMOTIVO FROM NSUS WHERE NSU = '%1'").arg(Nsu(nsu)));
    };
    EXPECT_TRUE(motivo(82).startsWith(QStringLiteral("FALHA: ")) &&
                motivo(82).contains(chaves::CnpjDaRaizDoCpf) &&
                motivo(82).contains(QStringLiteral("só o emitente do documento (CPF ") + chaves::CpfComoCnpj))
        << motivo(82).toStdString();
    EXPECT_TRUE(motivo(84).startsWith(QStringLiteral("FALHA: ")) &&
                motivo(84).contains(QStringLiteral("sem o documento, o emitente da chave pode ser")))
        << motivo(84).toStdString();
    EXPECT_EQ(
        coluna(QStringLiteral("SELECT NSU || '|' || TIPO FROM NSUS WHERE XML IS NOT NULL ORDER BY NSU")),
        QStringList(
            {Nsu(81) + QStringLiteral("|RESUMO NOTA"), Nsu(83) + QStringLiteral("|EVENTO COMPLETO")}));
}

TEST_F(DistribuicaoNSU, Manifestacao) {
    using namespace distribuicao;
    const QString k1 = Chave(7), k2 = Chave(8);
    responder(Nsu(2), Nsu(9),
              {doc(1, QStringLiteral("resNFe_v1.01.xsd"), ResNFe(k1)),
               doc(2, QStringLiteral("procNFe_v4.00.xsd"), NFeProc(k2))});
    // The unsigned sample note is kept by the user's answer.
    banco.dialogos().respostas = {true};
    buscar(0);
    const int resumo = inteiro(QStringLiteral("SELECT ID FROM NSUS WHERE CHAVE = '%1'").arg(k1));
    const int completa = inteiro(QStringLiteral("SELECT ID FROM NSUS WHERE CHAVE = '%1'").arg(k2));
    auto manifestar = [&](int id, const QString& chave, bool nota, bool ciencia) {
        TFiscal f;
        f.Modelo = 55;
        f.ID = id;
        f.CHAVE = chave;
        f.ManifestarDestinatario(nota, ciencia);
    };
    auto marcada = [&](int id) {
        return texto(
            QStringLiteral("SELECT IIF(MANIFESTADA, 'S', 'N') || '|' || XMOTIVO FROM NSUS WHERE ID = %1")
                .arg(id));
    };
    // A full note sends nothing and is only marked.
    manifestar(completa, k2, true, true);
    EXPECT_TRUE(sefaz.pedidos(kEvento).isEmpty());
    EXPECT_TRUE(marcada(completa).startsWith(QStringLiteral("S|")));

    // A rejection keeps the row unmarked with its reason.
    sefaz.roteiro(kEvento, [](const Pedido& p) {
        return respostaEvento(p, 650, QStringLiteral("Rejeição: Evento não atende o Schema XML"));
    });
    manifestar(resumo, k1, false, true);
    EXPECT_EQ(marcada(resumo), QStringLiteral("N|Rejeição: Evento não atende o Schema XML"));

    // 573: already manifested, shown and then counted as recognised.
    sefaz.roteiro(kEvento, [](const Pedido& p) {
        return respostaEvento(p, 573, QStringLiteral("Rejeição: Duplicidade de evento"));
    });
    banco.dialogos().avisos.clear();
    manifestar(resumo, k1, false, false);
    EXPECT_EQ(avisos(), QStringList({QStringLiteral("Ocorreu o seguinte erro ao enviar a ciência:\rCódigo: "
                                                    "573\rMotivo: Rejeição: Duplicidade de evento")}));
    EXPECT_EQ(marcada(resumo), QStringLiteral("S|NF Reconhecida."));

    // Awareness and confirmation reach the national environment with their codes.
    sql(QStringLiteral("UPDATE NSUS SET MANIFESTADA = FALSE WHERE ID = %1").arg(resumo));
    sefaz.roteiro(kEvento, [&](const Pedido& p) { return sefaz.padrao(p); });
    manifestar(resumo, k1, false, true);
    EXPECT_TRUE(sefaz.erros().isEmpty()) << sefaz.erros().join('\n').toStdString();
    const Pedido p = sefaz.pedidos(kEvento).last();
    EXPECT_EQ(p.Campo(QStringLiteral("tpEvento")), QStringLiteral("210210"));
    EXPECT_EQ(p.Campo(QStringLiteral("cOrgao")), QStringLiteral("91"));
    EXPECT_TRUE(marcada(resumo).startsWith(QStringLiteral("S|")));
    const QList<Pedido> todos = sefaz.pedidos(kEvento);
    EXPECT_EQ(todos[todos.size() - 2].Campo(QStringLiteral("tpEvento")), QStringLiteral("210200"));

    // Printing a row: a summary prints nothing, a full note its DANFE.
    TFiscal f;
    f.ImprimirNSU(resumo);
    EXPECT_TRUE(impressos.isEmpty());
    f.ImprimirNSU(completa);
    EXPECT_EQ(impressos.size(), 1);
}

// "Imprimir" on a row that holds no note (a note's summary, an event's summary, a key added by hand) prints
// nothing and says why, once; a full note prints its DANFE without a word.
TEST_F(DistribuicaoNSU, ImprimirSemNotaCompletaDizPorQue) {
    using namespace distribuicao;
    const QString k1 = Chave(41), k2 = Chave(42), k3 = Chave(43), k4 = Chave(44);
    responder(Nsu(3), Nsu(9),
              {doc(1, QStringLiteral("resNFe_v1.01.xsd"), ResNFe(k1)),
               doc(2, QStringLiteral("resEvento_v1.01.xsd"), ResEvento(k2)),
               doc(3, QStringLiteral("procNFe_v4.00.xsd"), NFeProc(k3))});
    banco.dialogos().respostas = {true};
    buscar(0);
    sql(QStringLiteral("INSERT INTO NSUS (DATA, NSU, TIPO, CHAVE, XMOTIVO, XML, MANIFESTADA) VALUES "
                       "(CURRENT_DATE, '000000000000000', 'RESUMO NOTA', '%1', 'Chave inserida manualmente', "
                       "'', FALSE)")
            .arg(k4));
    auto id = [&](const QString& chave) {
        return inteiro(QStringLiteral("SELECT ID FROM NSUS WHERE CHAVE = '%1'").arg(chave));
    };
    const QString aviso = QStringLiteral(
        "O registro escolhido não guarda uma nota completa (é um resumo, um evento ou uma chave adicionada): "
        "não há DANFE para imprimir.\rPara receber a nota completa, use \"Tomar Ciência\" e depois "
        "\"Buscar Documentos\".");
    const struct {
        QString chave;
        bool imprime;
    } casos[] = {{k1, false}, {k2, false}, {k4, false}, {k3, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.chave.toStdString());
        ASSERT_GT(id(c.chave), 0);
        impressos.clear();
        banco.dialogos().avisos.clear();
        TFiscal f;
        f.ImprimirNSU(id(c.chave));
        EXPECT_EQ(impressos.size(), c.imprime ? 1 : 0);
        EXPECT_EQ(banco.dialogos().avisos, c.imprime ? QStringList() : QStringList{aviso});
    }
}

// A note the distribution handed out keeps its authorisation; its cancellation arrives beside it (the
// event's summary, 110111). Printed from the NSU window, or as a purchase file, it shows cancelled, as
// every print of a stored note does; a note with only another event (a correction letter) beside it, and
// the same note before its cancellation arrived, print authorised.
TEST_F(DistribuicaoNSU, NotaComCancelamentoDistribuidoImprimeCancelada) {
    using namespace distribuicao;
    const QString cancelada = Chave(31), valida = Chave(32);
    responder(Nsu(2), Nsu(9),
              {doc(1, QStringLiteral("procNFe_v4.00.xsd"), NFeProc(cancelada, 100)),
               doc(2, QStringLiteral("procNFe_v4.00.xsd"), NFeProc(valida, 100))});
    banco.dialogos().respostas = {true, true};
    buscar(0);
    auto idNota = [&](const QString& chave) {
        return inteiro(
            QStringLiteral("SELECT ID FROM NSUS WHERE CHAVE = '%1' AND TIPO = 'NOTA COMPLETA'").arg(chave));
    };
    auto imprimir = [&](const QString& chave) {
        impressos.clear();
        TFiscal f;
        f.ImprimirNSU(idNota(chave));
        EXPECT_EQ(impressos.size(), 1);
        return impressos.isEmpty() ? QString() : testerelatorio::TextoPdf(impressos.last());
    };
    const QString marca = QStringLiteral("NF-e CANCELADA");
    QString antes = imprimir(cancelada);
    EXPECT_TRUE(antes.contains(QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO"))) << antes.toStdString();
    EXPECT_FALSE(antes.contains(marca)) << antes.toStdString();

    responder(Nsu(4), Nsu(9),
              {doc(3, QStringLiteral("resEvento_v1.01.xsd"), ResEvento(cancelada)),
               doc(4, QStringLiteral("resEvento_v1.01.xsd"), ResEvento(valida, 110110))});
    buscar(2);
    const QString depois = imprimir(cancelada);
    EXPECT_TRUE(depois.contains(marca)) << depois.toStdString();
    const QString outra = imprimir(valida);
    EXPECT_FALSE(outra.contains(marca)) << outra.toStdString();

    // The same note opened as a purchase file.
    impressos.clear();
    TFiscal f;
    f.ImprimirDANFEXML(NFeProc(cancelada, 100));
    ASSERT_EQ(impressos.size(), 1);
    const QString arquivo = testerelatorio::TextoPdf(impressos.last());
    EXPECT_TRUE(arquivo.contains(marca)) << arquivo.toStdString();
}

// The NSU window's "Tomar Ciência" answered 136 (registered before the note reached the national base): the
// user is told the event's own code and reason, never the batch's 128, and the row is ticked and its reason
// shown; a refusal leaves the row unticked with its reason.
TEST_F(DistribuicaoNSU, JanelaTomarCienciaMostraOEventoEMarcaALinha) {
    using namespace distribuicao;
    const QString k = Chave(9);
    responder(Nsu(1), Nsu(9), {doc(1, QStringLiteral("resNFe_v1.01.xsd"), ResNFe(k))});
    buscar(0);
    const struct {
        int cStat;
        const char* motivo;
        bool marcada;
    } casos[] = {{650, "Rejeição: Evento não atende o Schema XML", false},
                 {136, "Evento registrado, mas não vinculado a NF-e", true}};
    TFormNSU j;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cStat);
        const QString motivo = QString::fromUtf8(c.motivo);
        sefaz.roteiro(kEvento, [&](const Pedido& p) { return respostaEvento(p, c.cStat, motivo); });
        banco.dialogos().avisos.clear();
        ASSERT_TRUE(j.btnTomarCiencia->isEnabled());
        j.btnTomarCiencia->click();
        EXPECT_EQ(sefaz.pedidos(kEvento).last().Campo(QStringLiteral("tpEvento")), QStringLiteral("210210"));
        const QString avisos = banco.dialogos().avisos.join(u'|');
        EXPECT_FALSE(avisos.contains(QStringLiteral("128"))) << avisos.toStdString();
        EXPECT_EQ(banco.dialogos().avisos.size(), 1) << avisos.toStdString();
        EXPECT_TRUE(avisos.endsWith(QStringLiteral("Código: %1\rMotivo: %2").arg(c.cStat).arg(motivo)))
            << avisos.toStdString();
        EXPECT_EQ(j.BufDados.FieldByName(QStringLiteral("MANIFESTADA")).AsBoolean(), c.marcada);
        EXPECT_EQ(j.btnTomarCiencia->isEnabled(), !c.marcada);
        EXPECT_EQ(j.LabelXMotivo->text(), QStringLiteral("Status: ") + motivo);
        EXPECT_TRUE(j.LabelXMotivo->isVisibleTo(&j));
    }
}

// ------------------------------------------------------------------ the event answers, as a family

// The NF-e's profile of the suite every family runs: the cancellation of an NFC-e, the correction letter
// of an NF-e, the rejection of another issuer's note and the recipient's awareness of a downloaded one.
class PerfilEventosNFe : public EventosSefaz {
  protected:
    AutoridadeFalsa& autoridade() { return sefaz; }
    static QString servicoEvento() { return kEvento; }
    static QString tagChave() { return QStringLiteral("chNFe"); }
    static QString outraChave() { return eventos::Chave(35, 55, 1, QStringLiteral("99888777000160"), 99); }
    QStringList& avisos() { return banco.dialogos().avisos; }
    void conferirProcessado(const QByteArray& xml, const QString& nome) {
        const QString arquivo = testsupport::artifactsDir(QStringLiteral("events")) + u'/' + nome;
        testsupport::writeFile(arquivo, xml);
        const QString tipo = nome.left(6);
        const QString schema = tipo == QLatin1String("110111") ? QStringLiteral("procEventoCancNFe_v1.00.xsd")
                               : tipo == QLatin1String("110110")
                                   ? QStringLiteral("procCCeNFe_v1.00.xsd")
                                   : QStringLiteral("procConfRecebtoNFe_v1.00.xsd");
        eventos::ConferirArquivo(arquivo, eventos::Schema(schema), true);
    }

    std::vector<TipoEvento> tiposEvento() {
        const auto linhas = [this](const char* sql) {
            return [this, sql](int id) { return banco.linhas(QString::fromLatin1(sql).arg(id)); };
        };
        const auto xml = [this](const char* sql) {
            return [this, sql](int id) { return blob(QString::fromLatin1(sql).arg(id)); };
        };
        const QString terceiro = eventos::Chave(35, 55, 1, QStringLiteral("99888777000160"), 55);
        const QString baixada = eventos::Chave(35, 55, 1, QStringLiteral("99888777000160"), 56);
        return {
            {"cancelamento", QStringLiteral("110111"),
             [this] {
                 produto(QStringLiteral("1"));
                 TFiscal e;
                 e.ID_VENDA = venda({{QStringLiteral("1"), "2", "5.50"}}, {{1, "11"}});
                 e.Modelo = 65;
                 EXPECT_TRUE(e.CriarNFdaVenda(true));
                 return e.ID_NF;
             },
             [this](int id) {
                 banco.dialogos().respostasEntrada = {QStringLiteral("Cliente desistiu da compra no caixa")};
                 TFiscal f;
                 f.ID_NF = id;
                 f.Modelo = 65;
                 f.CancelarNF();
             },
             [this](int id) {
                 return banco.linhas(QStringLiteral("SELECT CSTAT, NPROT, XMOTIVO, XML FROM NF WHERE ID = %1")
                                         .arg(id)) +
                        banco.linhas(QStringLiteral(
                                         "SELECT ID, DATA, XML FROM NF_EVENTOS WHERE ID_NF = %1 ORDER BY ID")
                                         .arg(id));
             },
             xml("SELECT FIRST 1 XML FROM NF_EVENTOS WHERE ID_NF = %1 ORDER BY ID DESC")},
            {"carta de correcao", QStringLiteral("110110"),
             [this] {
                 QString chave;
                 TFiscal f;
                 f.ID_NF = notaComChave(321, chave);
                 f.XCORRECAO = QStringLiteral("Peso bruto correto 12,5 kg");
                 f.InserirCartaCorrecao();
                 return f.ID;
             },
             [this](int id) {
                 TFiscal f;
                 f.ID = id;
                 f.CHAVE = texto(
                     QStringLiteral("SELECT NF.CHAVE FROM NF_CARTA_CORRECAO C JOIN NF ON NF.ID = C.ID_NF "
                                    "WHERE C.ID = %1")
                         .arg(id));
                 f.NSEQ_EVENTO = 1;
                 f.XCORRECAO = QStringLiteral("Peso bruto correto 12,5 kg");
                 f.Modelo = 55;
                 f.EnviarCartaCorrecao();
             },
             linhas("SELECT C.CSTAT, C.NPROT, C.XMOTIVO, C.XML, NF.CSTAT, NF.NPROT, NF.XML FROM "
                    "NF_CARTA_CORRECAO C "
                    "JOIN NF ON NF.ID = C.ID_NF WHERE C.ID = %1"),
             xml("SELECT XML FROM NF_CARTA_CORRECAO WHERE ID = %1")},
            {"rejeicao", QStringLiteral("210220"),
             [terceiro] {
                 TFiscal a;
                 a.CHAVE = terceiro;
                 a.InserirRejeicao();
                 return a.ID;
             },
             [terceiro](int id) {
                 TFiscal f;
                 f.ID = id;
                 f.CHAVE = terceiro;
                 f.Modelo = 55;
                 f.RejeitarNFEntrada();
             },
             linhas("SELECT CSTAT, PROTOCOLO, XMOTIVO, XML FROM NF_REJEICAO WHERE ID = %1"),
             xml("SELECT XML FROM NF_REJEICAO WHERE ID = %1")},
            // The recipient's awareness keeps no event document: only the downloaded row's mark.
            {"ciencia", QStringLiteral("210210"),
             [this, baixada] {
                 return inteiro(
                     QStringLiteral("INSERT INTO NSUS (DATA, NSU, TIPO, CHAVE, XMOTIVO, MANIFESTADA) "
                                    "VALUES (CURRENT_DATE, '000000000000007', 'RESUMO NOTA', '%1', '', "
                                    "FALSE) RETURNING ID")
                         .arg(baixada));
             },
             [baixada](int id) {
                 TFiscal f;
                 f.Modelo = 55;
                 f.ID = id;
                 f.CHAVE = baixada;
                 f.ManifestarDestinatario(false, true);
             },
             linhas("SELECT MANIFESTADA, XMOTIVO, XML FROM NSUS WHERE ID = %1"), nullptr},
        };
    }
};

using PerfisEventosNFe = ::testing::Types<PerfilEventosNFe>;
INSTANTIATE_TYPED_TEST_SUITE_P(NFe, RespostasEvento, PerfisEventosNFe);

} // namespace
