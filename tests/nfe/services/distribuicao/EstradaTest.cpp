// One road through the component against the fake tax authority: an NFC-e written, signed with its QR
// code, validated, sent and authorised, its nfeProc saved; cancelled by event; a number range voided;
// and the note and its cancellation downloaded by NSU. Every file of every step is checked by xmllint
// against the official schemas and by xmlsec1. Then the batch limits of the component's operations.
#include "tests/nfe/services/ComumServicos.h"
#include "tests/nfe/services/eventos/ComumEventos.h"
#include "tests/support/RelogioFalso.h"
#include "tests/support/TestSupport.h"
#include "tests/support/tls/KitTls.h"

#include "nfe/services/McNFeConsultaCadastro.h"
#include "nfe/services/McNFeInutilizacao.h"
#include "nfe/services/distribuicao/McNFeDistribuicao.h"
#include "nfe/services/eventos/McNFeServicosEventos.h"
#include "platform/dfeutil/McStrUtil.h"
#include "tests/support/fiscal/ConferenciaXml.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace nfe;
using namespace testsupport;
using namespace testsupport::sefaz;

namespace {

const QString kDist = QStringLiteral("NFeDistribuicaoDFe");

QStringList Tabela(const AutoridadeFalsa& sefaz) {
    TabelaServicos t = TabelaNFe(sefaz);
    for (const char* secao : {"NFe_SP_H", "NFCe_SP_H"})
        t.servico(QString::fromLatin1(secao), QStringLiteral("RecepcaoEvento_1.00"),
                  QStringLiteral("SP-Evento"))
            .servico(QString::fromLatin1(secao), QStringLiteral("NfeInutilizacao_4.00"),
                     QStringLiteral("SP-Inutilizacao"));
    return t.servico(QStringLiteral("NFe_AN_H"), QStringLiteral("NFeDistribuicaoDFe_1.01"), kDist);
}

// Copies the file under test-artifacts/<tipo>/ and checks it there, as others will after the run.
QString Conferir(const QString& arquivo, const QString& tipo, const QString& xsd,
                 const QString& infElemento) {
    const QString copia = artifactsDir(tipo) + u'/' + QFileInfo(arquivo).fileName();
    QFile::remove(copia);
    EXPECT_TRUE(QFile::copy(arquivo, copia)) << arquivo.toStdString();
    EXPECT_TRUE(SchemaConfere(copia, schemasDir() + QStringLiteral("/nfe/") + xsd));
    EXPECT_TRUE(AssinaturaConfere(copia, {infElemento}));
    return copia;
}

class Estrada : public ::testing::Test {
  protected:
    void SetUp() override {
        servicosteste::Configurar(m_nfe, m_sefaz, m_pasta.path());
        TConfiguracoesNFe& c = m_nfe.Configuracoes();
        c.WebServices().Params() = Tabela(m_sefaz);
        c.Arquivos().SetSalvarEvento(true);
        c.Arquivos().SetPathEvento(m_pasta.file(QStringLiteral("eventos")));
        c.Arquivos().SetPathInu(m_pasta.file(QStringLiteral("inu")));
        c.Arquivos().DownloadDFe().PathDownload = m_pasta.file(QStringLiteral("down"));
    }
    void TearDown() override {
        EXPECT_TRUE(m_sefaz.erros().isEmpty()) << m_sefaz.erros().join('\n').toStdString();
    }

    RelogioFalso m_relogio;
    TempDir m_pasta;
    AutoridadeNFe m_sefaz;
    TMcNFe m_nfe;
};

TEST_F(Estrada, NFCeDoEnvioAoDownload) {
    // Written, signed with its QR code, validated, sent and authorised.
    m_nfe.Configuracoes().Geral().SetModeloDF(TpcnModeloDF::moNFCe);
    NotaFiscal& n = servicosteste::NovaNota(m_nfe, 65, 310, 2);
    ASSERT_TRUE(m_nfe.Enviar(QStringLiteral("1")));
    ASSERT_TRUE(n.Confirmada());
    const QString chave = n.NumID();
    const QString nfeProc = n.NomeArquivoCompleto();
    ASSERT_TRUE(QFile::exists(nfeProc)) << nfeProc.toStdString();
    EXPECT_TRUE(readFile(nfeProc).contains("<qrCode>"));
    Conferir(nfeProc, QStringLiteral("nfe"), QStringLiteral("procNFe_v4.00.xsd"), QStringLiteral("infNFe"));

    // Cancelled by event: key, issuer and protocol come from the loaded note.
    nfe::TInfEvento& ev = m_nfe.EventoNFe().Evento.New()->infEvento;
    ev.tpEvento = TMcTipoEvento::teCancelamento;
    ev.dhEvento = eventos::dh(2026, 3, 10, 11, 0, 0);
    ev.detEvento.xJust = QStringLiteral("Cliente desistiu da compra no caixa");
    ASSERT_TRUE(m_nfe.EnviarEvento(1));
    const nfe::TRetInfEvento& ret = m_nfe.EventoNFe().Evento.Items(0)->RetInfEvento;
    EXPECT_EQ(ret.cStat, 135);
    EXPECT_EQ(ev.chNFe, chave);
    EXPECT_EQ(ev.detEvento.nProt, n.NFe().procNFe.nProt);
    const QString procEvento = ret.NomeArquivo;
    Conferir(procEvento, QStringLiteral("events"), QStringLiteral("procEventoNFe_v1.00.xsd"),
             QStringLiteral("infEvento"));

    // A range of numbers voided.
    ASSERT_TRUE(m_nfe.WebServices().InutilizaNFe(QStringLiteral("11222333000181"),
                                                 QStringLiteral("Numeracao pulada por falha do sistema"),
                                                 2026, 65, 1, 311, 313));
    const TNFeInutilizacao& inut = *m_nfe.WebServices().Inutilizacao;
    EXPECT_EQ(inut.cStat, 102);
    Conferir(inut.NomeArquivo, QStringLiteral("events"), QStringLiteral("procInutNFe_v4.00.xsd"),
             QStringLiteral("infInut"));

    // The note and its cancellation come back by NSU, as the authority stored them; what we save is
    // still schema-valid and its signatures still verify.
    m_nfe.Configuracoes().Geral().SetModeloDF(TpcnModeloDF::moNFe);
    retorno::DocumentoDistribuido d1;
    d1.nsu = QStringLiteral("000000000000101");
    d1.xml = readFile(nfeProc);
    retorno::DocumentoDistribuido d2;
    d2.nsu = QStringLiteral("000000000000102");
    d2.schema = QStringLiteral("procEventoNFe_v1.00.xsd");
    d2.xml = readFile(procEvento);
    Resposta r;
    r.retorno = retorno::RetDistDFeInt(138, QStringLiteral("Documento localizado"), d2.nsu, d2.nsu, {d1, d2});
    m_sefaz.enfileirar(kDist, r);
    ASSERT_TRUE(m_nfe.DistribuicaoDFePorUltNSU(35, QStringLiteral("11222333000181"), QStringLiteral("100")));
    TDistribuicaoDFe& dist = *m_nfe.WebServices().DistribuicaoDFe;
    EXPECT_TRUE(dist.retDistDFeInt->Falhas.isEmpty()) << dist.retDistDFeInt->Falhas.join('\n').toStdString();
    ASSERT_EQ(dist.ListaArqs.size(), 2);
    EXPECT_TRUE(dist.ListaArqs[0].endsWith(u'/' + chave + QStringLiteral("-nfe.xml")));
    EXPECT_TRUE(dist.ListaArqs[1].endsWith(QStringLiteral("/110111") + chave +
                                           QStringLiteral("01-procEventoNFe.xml")));
    EXPECT_EQ(dist.retDistDFeInt->docZip[0].resDFe.nProt, n.NFe().procNFe.nProt);
    EXPECT_EQ(dist.retDistDFeInt->docZip[1].procEvento.RetInfEvento.cStat, 135);
    // Checked where they were saved, and kept apart from the sent copies under test-artifacts/.
    Conferir(dist.ListaArqs[0], QStringLiteral("nfe/distribuicao"), QStringLiteral("procNFe_v4.00.xsd"),
             QStringLiteral("infNFe"));
    Conferir(dist.ListaArqs[1], QStringLiteral("nfe/distribuicao"), QStringLiteral("procEventoNFe_v1.00.xsd"),
             QStringLiteral("infEvento"));
}

// An empty batch and 51 notes are refused before anything is signed or sent; 50 go.
TEST_F(Estrada, LoteDeNotasVazioCinquentaECinquentaEUm) {
    EXPECT_TRUE(falha([&] {
                    m_nfe.Enviar(QStringLiteral("1"));
                }).contains(QStringLiteral("Nenhuma NF-e adicionada ao Lote")));
    for (int i = 1; i <= 51; ++i)
        servicosteste::NovaNota(m_nfe, 55, 400 + i, 1);
    EXPECT_TRUE(falha([&] { m_nfe.Enviar(QStringLiteral("1"), false, false); })
                    .contains(QStringLiteral(
                        "Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: 51")));
    EXPECT_TRUE(m_nfe.NotasFiscais()[0].XMLAssinadoAtual().isEmpty());
    EXPECT_TRUE(m_sefaz.pedidos().isEmpty());

    m_nfe.NotasFiscais().Clear();
    for (int i = 1; i <= 50; ++i)
        servicosteste::NovaNota(m_nfe, 55, 500 + i, 1);
    // Fifty full notes pass the 500 KB message limit only zipped, as a shop sends them.
    ASSERT_TRUE(m_nfe.Enviar(QStringLiteral("2"), false, false, true));
    int confirmadas = 0;
    for (const auto& nota : m_nfe.NotasFiscais())
        confirmadas += nota->Confirmada() ? 1 : 0;
    EXPECT_EQ(confirmadas, 50);
    ASSERT_EQ(m_sefaz.pedidos(QStringLiteral("NFeAutorizacao4")).size(), 1);
}

} // namespace

namespace {

class DanfeDeEventos : public TMcNFeDANFeVinculo {
  public:
    TMcTipoImpressao TipoDANFE() const override { return TMcTipoImpressao::tiRetrato; }
    void ImprimirDANFE(TNFe*) override {}
    void ImprimirDANFECancelado(TNFe*) override {}
    void ImprimirDANFEPDF(TNFe*) override {}
    void ImprimirEVENTO(TNFe* nfe) override { chamadas << (nfe ? "nota" : "evento"); }
    void ImprimirEVENTOPDF(TNFe* nfe) override { chamadas << (nfe ? "nota" : "eventoPDF"); }
    QStringList chamadas;
};

// The events print through the linked DANFE, for the component's events (no note); without one the
// error goes through the log and, when the log takes it, nothing else happens.
TEST(ComponenteEventos, ImprimirEventoPeloDANFE) {
    TMcNFe nfe;
    EXPECT_EQ(falha([&] { nfe.ImprimirEvento(); }), QStringLiteral("Componente DANFE não associado."));
    EXPECT_EQ(falha([&] { nfe.ImprimirEventoPDF(); }), QStringLiteral("Componente DANFE não associado."));
    QStringList log;
    nfe.OnGerarLog = [&](const QString& linha, bool& tratado) {
        log << linha;
        tratado = true;
    };
    nfe.ImprimirEvento();
    EXPECT_EQ(log, QStringList{QStringLiteral("ERRO: Componente DANFE não associado.")});

    DanfeDeEventos danfe;
    nfe.SetDANFE(&danfe);
    nfe.ImprimirEvento();
    nfe.ImprimirEventoPDF();
    EXPECT_EQ(danfe.chamadas, (QStringList{QStringLiteral("evento"), QStringLiteral("eventoPDF")}));
    // The correction-letter holder keeps its own batch, apart from the component's.
    EXPECT_NE(&nfe.CartaCorrecao().CCe(), &nfe.EventoNFe());
    nfe.SetDANFE(nullptr);
}

} // namespace
