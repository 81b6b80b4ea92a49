// The note list without the network: loading from files, streams and text (alone or inside nfeProc),
// the signed and unsigned texts, the file names and folders, and the schema validation messages.
#include "nfe/services/McNFe.h"
#include "tests/nfe/services/ComumServicos.h"
#include "tests/support/RelogioFalso.h"
#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/AssinaturaDaArvore.h"
#include "tests/support/fiscal/ConferenciaXml.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>

using namespace nfe;
using namespace testsupport;
using namespace testsupport::sefaz;

namespace {

const QByteArray kNs = "http://www.portalfiscal.inf.br/nfe";

class NotasFiscais : public ::testing::Test {
  protected:
    void SetUp() override {
        soapteste::Configurar(m_nfe, m_pasta.file(QStringLiteral("docs")));
        m_nfe.Configuracoes().Geral().SetCSC(servicosteste::kCSC);
        m_nfe.Configuracoes().Geral().SetIdCSC(QStringLiteral("1"));
    }
    // A signed note as the authority would return it, inside nfeProc with its protocol.
    QByteArray processada(int numero) {
        TMcNFe outro;
        soapteste::Configurar(outro, m_pasta.file(QStringLiteral("outro")));
        NotaFiscal& n = servicosteste::NovaNota(outro, 55, numero, 1);
        n.Assinar();
        QByteArray nfe = n.XMLOriginal().toUtf8();
        nfe = nfe.mid(nfe.indexOf("<NFe"));
        return "<nfeProc versao=\"4.00\" xmlns=\"" + kNs + "\">" + nfe +
               retorno::ProtNFe(n.NumID(), 100, QStringLiteral("Autorizado o uso da NF-e"),
                                QStringLiteral("13526000000%1").arg(numero, 4, 10, QChar(u'0')),
                                n.NFe().signature.DigestValue) +
               "</nfeProc>";
    }

    RelogioFalso m_relogio;
    TempDir m_pasta;
    TMcNFe m_nfe;
};

TEST_F(NotasFiscais, ArquivoComDuasNotasProcessadas) {
    const QByteArray a = processada(11), b = processada(12);
    const QString arquivo = m_pasta.file(QStringLiteral("duas.xml"));
    writeFile(arquivo, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + a + "\n" + b);
    ASSERT_TRUE(m_nfe.NotasFiscais().CarregarDeArquivo(arquivo));
    ASSERT_EQ(m_nfe.NotasFiscais().Count(), 2);
    for (int i = 0; i < 2; ++i) {
        NotaFiscal& n = m_nfe.NotasFiscais()[i];
        EXPECT_EQ(n.NFe().Ide.nNF, 11 + i);
        EXPECT_EQ(n.cStat(), 100);
        EXPECT_TRUE(n.Confirmada());
        EXPECT_EQ(n.NFe().procNFe.nProt, QStringLiteral("13526000000%1").arg(11 + i, 4, 10, QChar(u'0')));
        EXPECT_EQ(n.NomeArq, arquivo);
        EXPECT_EQ(n.NumID().size(), 44);
        EXPECT_FALSE(n.NFe().signature.DigestValue.isEmpty());
        // Read signed: the signed text is the loaded one.
        EXPECT_EQ(n.XMLAssinadoAtual(), n.XMLOriginal());
    }
}

TEST_F(NotasFiscais, MarcaDeOrdemSemDeclaracaoEStream) {
    const QByteArray a = processada(21);
    const QString arquivo = m_pasta.file(QStringLiteral("bom.xml"));
    writeFile(arquivo, "\xEF\xBB\xBF" + a);
    ASSERT_TRUE(m_nfe.NotasFiscais().CarregarDeArquivo(arquivo));
    EXPECT_EQ(m_nfe.NotasFiscais().Count(), 1);

    QByteArray dados = processada(22);
    QBuffer buffer(&dados);
    buffer.open(QIODevice::ReadOnly);
    buffer.seek(10);
    ASSERT_TRUE(m_nfe.NotasFiscais().CarregarDeStream(buffer));
    EXPECT_EQ(m_nfe.NotasFiscais().Count(), 2);
    EXPECT_EQ(m_nfe.NotasFiscais()[1].NFe().Ide.nNF, 22);

    // Text without a note adds nothing; the result tells whether earlier notes exist.
    EXPECT_TRUE(m_nfe.NotasFiscais().CarregarDeString(QStringLiteral("<outro/>")));
    EXPECT_EQ(m_nfe.NotasFiscais().Count(), 2);
    TMcNFe vazio;
    EXPECT_FALSE(vazio.NotasFiscais().CarregarDeString(QStringLiteral("<outro/>")));
}

TEST_F(NotasFiscais, TextoAssinadoENaoAssinado) {
    NotaFiscal& n = servicosteste::NovaNota(m_nfe, 55, 31, 1);
    n.SetXMLOriginal(QStringLiteral("<NFe><Signature/></NFe>"));
    EXPECT_EQ(n.XMLAssinadoAtual(), n.XMLOriginal());
    n.SetXMLOriginal(QStringLiteral("<NFe/>"));
    EXPECT_TRUE(n.XMLAssinadoAtual().isEmpty());

    // Reading the signed text of an unsigned note signs it, and the signed note is saved.
    n.MontarXml();
    const QString assinado = n.XMLAssinado();
    EXPECT_TRUE(assinado.contains("<Signature"));
    const QString arquivo = n.NomeArquivoCompleto();
    EXPECT_TRUE(arquivo.endsWith(n.NumID() + "-nfe.xml"));
    EXPECT_EQ(QString::fromUtf8(readFile(arquivo)), assinado);
    // With "only processed notes" on, signing saves nothing.
    QFile::remove(arquivo);
    m_nfe.Configuracoes().Arquivos().SetSalvarApenasNFeProcessadas(true);
    n.Assinar();
    EXPECT_FALSE(QFile::exists(arquivo));
}

// A loaded note counts as signed by its Signature element, not by a "<signature" written in a comment
// or in the text of a field: such an unsigned note is signed before it goes (verified with xmlsec1 and
// the schema), never sent as it was loaded.
TEST_F(NotasFiscais, AssinadaPeloElementoNaoPeloTexto) {
    const struct {
        const char* nome;
        QString de, para;
    } casos[] = {
        {"comentario", QStringLiteral("<infAdic>"),
         QStringLiteral("<!-- <signature> conferida pelo balcao --><infAdic>")},
        {"cdata", QStringLiteral("<infCpl>X</infCpl>"),
         QStringLiteral("<infCpl><![CDATA[Pedido <signature> 123]]></infCpl>")},
    };
    int numero = 40;
    for (const auto& c : casos) {
        NotaFiscal& modelo = servicosteste::NovaNota(m_nfe, 55, ++numero, 1);
        modelo.NFe().InfAdic.infCpl = QStringLiteral("X");
        QString texto = modelo.MontarXml();
        ASSERT_TRUE(texto.contains(c.de)) << c.nome;
        texto.replace(c.de, c.para);
        m_nfe.NotasFiscais().Clear();
        ASSERT_TRUE(m_nfe.NotasFiscais().CarregarDeString(texto)) << c.nome;
        NotaFiscal& n = m_nfe.NotasFiscais()[0];
        EXPECT_TRUE(n.XMLAssinadoAtual().isEmpty()) << c.nome;
        const QString arquivo = artifactsDir(QStringLiteral("assinatura")) + u'/' + n.NumID() + u'-' +
                                QString::fromLatin1(c.nome) + QStringLiteral(".xml");
        writeFile(arquivo, n.XMLAssinado().toUtf8());
        EXPECT_TRUE(AssinaturaConfere(arquivo)) << c.nome;
        EXPECT_TRUE(SchemaConfere(arquivo, schemasDir() + "/nfe/nfe_v4.00.xsd")) << c.nome;
    }
}

TEST_F(NotasFiscais, NomesEPastas) {
    NotaFiscal& n = m_nfe.NotasFiscais().Add();
    EXPECT_EQ(falha([&] { n.NomeArquivoCompleto(); }), "ID Inválido. Impossível Salvar XML");
    servicosteste::NovaNota(m_nfe, 55, 41, 1);
    NotaFiscal& m = m_nfe.NotasFiscais()[1];
    m.MontarXml();
    // A name with a folder ignores the folder argument.
    EXPECT_EQ(m.NomeArquivoCompleto(QStringLiteral("/tmp/x/nota.xml"), QStringLiteral("/outra")),
              "/tmp/x/nota.xml");
    EXPECT_EQ(m.NomeArquivoCompleto(QStringLiteral("nota.xml"), QStringLiteral("/outra")), "/outra/nota.xml");
    const QString destino = m_pasta.file(QStringLiteral("salvas/a.xml"));
    ASSERT_TRUE(m.SalvarXml(destino, m_pasta.file(QStringLiteral("ignorada"))));
    EXPECT_TRUE(QFile::exists(destino));
    EXPECT_FALSE(QDir(m_pasta.file(QStringLiteral("ignorada"))).exists());

    // With the emission date as folder date, a note of last month is filed under last month.
    TArquivosConfNFe& a = m_nfe.Configuracoes().Arquivos();
    a.SetSepararPorMes(true);
    a.SetEmissaoPathNFe(true);
    m.NFe().Ide.dEmi = amostras::dh(2026, 2, 27, 10);
    EXPECT_TRUE(m.NomeArquivoCompleto().contains("/202602/")) << m.NomeArquivoCompleto().toStdString();
    a.SetEmissaoPathNFe(false);
    EXPECT_TRUE(m.NomeArquivoCompleto().contains("/202603/")) << m.NomeArquivoCompleto().toStdString();
}

TEST_F(NotasFiscais, ValidacaoPeloSchema) {
    NotaFiscal& n = servicosteste::NovaNota(m_nfe, 55, 51, 1);
    n.Assinar();
    n.Validar();
    // A broken signed text: the short message, or the schema's errors too.
    QString quebrado = n.XMLAssinadoAtual();
    quebrado.replace(QRegularExpression(QStringLiteral("<natOp>[^<]*</natOp>")),
                     QStringLiteral("<natOp></natOp>"));
    ASSERT_NE(quebrado, n.XMLAssinadoAtual());
    n.SetXMLOriginal(quebrado);
    const QString curta = QStringLiteral("Falha na validação dos dados da nota: 51\r\n") + n.Alertas();
    EXPECT_NE(falha([&] { n.Validar(); }), curta);
    EXPECT_TRUE(n.ErroValidacaoCompleto().startsWith(curta + "\r\n"));
    EXPECT_GT(n.ErroValidacaoCompleto().size(), curta.size() + 10);
    m_nfe.Configuracoes().Geral().SetExibirErroSchema(false);
    EXPECT_EQ(falha([&] { n.Validar(); }), curta);
    EXPECT_EQ(n.ErroValidacao(), curta);

    n.SetXMLOriginal(QStringLiteral("<outro/>"));
    falha([&] { n.Validar(); });
    EXPECT_TRUE(n.ErroValidacaoCompleto().endsWith("NFe não encontrada no XML"));
}

// An NFC-e signed in 4.00 carries the QR code and the consultation address, and the signature still
// covers infNFe after the supplement is written.
TEST_F(NotasFiscais, NFCeAssinadaLevaQRCode) {
    m_nfe.Configuracoes().Geral().SetModeloDF(TpcnModeloDF::moNFCe);
    m_nfe.Configuracoes().WebServices().Params() =
        QStringList{QStringLiteral("[NFCe_SP_H]"), QStringLiteral("URL-QRCode_2.00=https://qr.exemplo/q"),
                    QStringLiteral("URL-ConsultaNFCe=https://qr.exemplo/c")};
    NotaFiscal& n = servicosteste::NovaNota(m_nfe, 65, 61, 1);
    n.Assinar();
    EXPECT_TRUE(n.NFe().infNFeSupl.qrCode.startsWith("https://qr.exemplo/q?p=" + n.NumID() + "|2|2|1|"));
    EXPECT_EQ(n.NFe().infNFeSupl.urlChave, "https://qr.exemplo/c");
    EXPECT_TRUE(n.XMLAssinadoAtual().contains("https://qr.exemplo/c"));
    QString erro;
    EXPECT_TRUE(m_nfe.SSL().ValidarAssinatura(n.XMLAssinadoAtual().toUtf8(), erro, QStringLiteral("infNFe")))
        << erro.toStdString();
    // That address is a character short of the schema's 21: validation right after signing sees it, as
    // xmllint does on the signed text.
    EXPECT_TRUE(falha([&] { n.Validar(); }).startsWith("Falha na validação dos dados da nota: 61\r\n"));
    EXPECT_TRUE(n.ErroValidacaoCompleto().contains("urlChave")) << n.ErroValidacaoCompleto().toStdString();
}

// Signing works on the tree the writer built; the bytes must be those of signing the written text (the
// path taken when a hook runs before signing), line breaks and characters to escape included, and the
// signature must verify with xmlsec1. Validating that tree answers as validating the text does.
TEST_F(NotasFiscais, AssinaturaDaArvoreIgualAoTextoAssinado) {
    m_nfe.Configuracoes().WebServices().Params() =
        QStringList{QStringLiteral("[NFCe_SP_H]"), QStringLiteral("URL-QRCode_2.00=https://qr.exemplo/q"),
                    QStringLiteral("URL-ConsultaNFCe=https://qr.exemplo/consulta")};
    const struct {
        int mod;
        int itens;
        QString infCpl;
    } casos[] = {
        {55, 1, {}},
        {55, 50, QStringLiteral("Linha 1\r\nLinha 2\nPedido <123> & \"urgente\" 'já' ção\tfim")},
        {65, 3, QStringLiteral("Obrigado\r\nvolte sempre")},
    };
    int numero = 70;
    for (const auto& c : casos) {
        m_nfe.Configuracoes().Geral().SetModeloDF(c.mod == 65 ? TpcnModeloDF::moNFCe : TpcnModeloDF::moNFe);
        NotaFiscal& n = servicosteste::NovaNota(m_nfe, c.mod, ++numero, c.itens);
        n.NFe().InfAdic.infCpl = c.infCpl;
        m_nfe.SSL().AntesDeAssinar = nullptr;
        n.Assinar();
        const QString daArvore = n.XMLAssinadoAtual();
        const TSignature lidaDaArvore = n.NFe().signature;
        n.Validar();
        m_nfe.SSL().AntesDeAssinar = [](QByteArray&, const QString&, const QString&, const QString&,
                                        const QString&, const QString&) {};
        n.Assinar();
        EXPECT_EQ(n.XMLAssinadoAtual(), daArvore) << c.mod << " " << c.itens;
        // The values the model keeps are taken from the tree there and from the signed text here.
        const TSignature& lidaDoTexto = n.NFe().signature;
        EXPECT_TRUE(lidaDaArvore.URI.startsWith(u'#'));
        EXPECT_EQ(lidaDaArvore.URI, lidaDoTexto.URI);
        EXPECT_EQ(lidaDaArvore.DigestValue, lidaDoTexto.DigestValue);
        EXPECT_EQ(lidaDaArvore.SignatureValue, lidaDoTexto.SignatureValue);
        EXPECT_EQ(lidaDaArvore.X509Certificate, lidaDoTexto.X509Certificate);
        EXPECT_FALSE(lidaDaArvore.X509Certificate.isEmpty());
        n.Validar();
        m_nfe.SSL().AntesDeAssinar = nullptr;

        const QString arquivo = artifactsDir(QStringLiteral("nfe")) + u'/' + n.NumID() + "-arvore.xml";
        writeFile(arquivo, daArvore.toUtf8());
        EXPECT_TRUE(AssinaturaConfere(arquivo)) << c.mod;
        EXPECT_TRUE(SchemaConfere(arquivo, schemasDir() + "/nfe/nfe_v4.00.xsd")) << c.mod;
    }

    // A note the schema refuses is refused from its tree with the text's message.
    NotaFiscal& n = servicosteste::NovaNota(m_nfe, 55, 99, 1);
    n.NFe().Emit.xNome = QString(70, u'X');
    m_nfe.Configuracoes().Geral().SetModeloDF(TpcnModeloDF::moNFe);
    n.Assinar();
    const QString daArvore = falha([&] { n.Validar(); });
    EXPECT_TRUE(n.ErroValidacaoCompleto().contains("xNome")) << n.ErroValidacaoCompleto().toStdString();
    n.SetXMLOriginal(n.XMLAssinadoAtual());
    EXPECT_EQ(falha([&] { n.Validar(); }), daArvore);
}

// A batch signed and validated on several threads is the batch signed and validated in order: the same
// bytes, signature values, QR codes, names, alerts and saved files, over a few rounds (to give races a
// chance); the notes pass xmllint and xmlsec1. A note refused in the middle (by the certificate's check
// when signing, by the schema when validating, a second one after it) raises the error of the run in
// order and leaves every note, and the folder, as that run leaves them.
TEST_F(NotasFiscais, LoteEmParaleloIgualAoEmOrdem) {
    enum class Falha { nenhuma, certificado, schema };
    const struct {
        const char* nome;
        int mod;
        int notas;
        int itens;
        Falha falha;
        int threads;
    } casos[] = {
        {"NF-e", 55, 10, 5, Falha::nenhuma, 4},
        {"NFC-e", 65, 6, 3, Falha::nenhuma, 3},
        {"certificado", 55, 9, 2, Falha::certificado, 4},
        {"schema", 55, 9, 2, Falha::schema, 4},
    };
    // Notes 4 and 6 are the refused ones.
    const auto recusada = [](int i) { return i == 4 || i == 6; };
    struct Lote {
        TempDir pasta;
        TMcNFe nfe;
        QString erroAssinar;
        QString erroValidar;
    };
    const auto montar = [&](const auto& c, Lote& l, int threads) {
        soapteste::Configurar(l.nfe, l.pasta.path());
        TConfiguracoesNFe& conf = l.nfe.Configuracoes();
        conf.Geral().SetCSC(servicosteste::kCSC);
        conf.Geral().SetIdCSC(QStringLiteral("1"));
        conf.Geral().SetModeloDF(c.mod == 65 ? TpcnModeloDF::moNFCe : TpcnModeloDF::moNFe);
        conf.Arquivos().SetSalvar(true);
        conf.WebServices().Params() =
            QStringList{QStringLiteral("[NFCe_SP_H]"), QStringLiteral("URL-QRCode_2.00=https://qr.exemplo/q"),
                        QStringLiteral("URL-ConsultaNFCe=https://qr.exemplo/consulta")};
        l.nfe.NotasFiscais().SetLimiteThreads(threads);
        for (int i = 0; i < c.notas; ++i) {
            NotaFiscal& n = servicosteste::NovaNota(l.nfe, c.mod, 200 + i, c.itens);
            if (recusada(i) && c.falha == Falha::certificado)
                n.NFe().Emit.CNPJCPF = QStringLiteral("11444777000161");
            if (recusada(i) && c.falha == Falha::schema)
                n.NFe().Emit.xNome = QString(70, u'X');
        }
    };
    const auto rodar = [](Lote& l) {
        l.erroAssinar = l.erroValidar = {};
        try {
            l.nfe.NotasFiscais().AssinarTodas();
        } catch (const std::exception& e) {
            l.erroAssinar = MensagemDe(e);
            return;
        }
        try {
            l.nfe.NotasFiscais().ValidarTodas();
        } catch (const std::exception& e) {
            l.erroValidar = MensagemDe(e);
        }
    };
    const auto estado = [](NotaFiscal& n) {
        const TNFe& d = n.NFe();
        return QStringList{n.XMLOriginal(),
                           n.XMLAssinadoAtual(),
                           n.NomeArq,
                           n.Alertas(),
                           n.ErroValidacao(),
                           n.ErroValidacaoCompleto(),
                           d.infNFe.ID,
                           d.signature.URI,
                           d.signature.DigestValue,
                           d.signature.SignatureValue,
                           d.signature.X509Certificate,
                           d.infNFeSupl.qrCode,
                           d.infNFeSupl.urlChave};
    };
    const auto arquivos = [](const QString& pasta) {
        QMap<QString, QByteArray> r;
        QDirIterator it(pasta, {QStringLiteral("*.xml")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            r.insert(QDir(pasta).relativeFilePath(f), readFile(f));
        }
        return r;
    };

    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Lote emOrdem, paralelo;
        montar(c, emOrdem, 1);
        montar(c, paralelo, c.threads);
        for (int rodada = 0; rodada < 3; ++rodada) {
            SCOPED_TRACE(rodada);
            rodar(emOrdem);
            rodar(paralelo);
            EXPECT_EQ(paralelo.erroAssinar, emOrdem.erroAssinar);
            EXPECT_EQ(paralelo.erroValidar, emOrdem.erroValidar);
            for (int i = 0; i < c.notas; ++i)
                EXPECT_TRUE(estado(paralelo.nfe.NotasFiscais()[i]) == estado(emOrdem.nfe.NotasFiscais()[i]))
                    << "note " << i;
            EXPECT_TRUE(arquivos(paralelo.pasta.path()) == arquivos(emOrdem.pasta.path()));
        }
        switch (c.falha) {
        case Falha::nenhuma:
            EXPECT_TRUE(emOrdem.erroAssinar.isEmpty() && emOrdem.erroValidar.isEmpty())
                << emOrdem.erroAssinar.toStdString() << emOrdem.erroValidar.toStdString();
            break;
        case Falha::certificado:
            EXPECT_EQ(emOrdem.erroAssinar, "O CNPJ do Documento é diferente do CNPJ do Certificado Digital");
            EXPECT_FALSE(emOrdem.nfe.NotasFiscais()[3].XMLAssinadoAtual().isEmpty());
            EXPECT_TRUE(emOrdem.nfe.NotasFiscais()[5].XMLAssinadoAtual().isEmpty());
            EXPECT_EQ(arquivos(emOrdem.pasta.path()).size(), 4);
            break;
        case Falha::schema:
            EXPECT_TRUE(emOrdem.erroValidar.startsWith("Falha na validação dos dados da nota: 204\r\n"))
                << emOrdem.erroValidar.toStdString();
            EXPECT_TRUE(emOrdem.nfe.NotasFiscais()[6].ErroValidacao().isEmpty());
            break;
        }
        if (c.falha != Falha::nenhuma)
            continue;
        const QString xsd = schemasDir() + "/nfe/nfe_v4.00.xsd";
        for (const auto& n : paralelo.nfe.NotasFiscais()) {
            const QString arquivo = artifactsDir(QStringLiteral("nfe")) + u'/' + n->NumID() +
                                    QStringLiteral("-lote-paralelo.xml");
            writeFile(arquivo, n->XMLAssinadoAtual().toUtf8());
            EXPECT_TRUE(AssinaturaConfere(arquivo)) << n->NumID().toStdString();
            EXPECT_TRUE(SchemaConfere(arquivo, xsd)) << n->NumID().toStdString();
        }
    }
}

// The notes' profiles of the suite every family runs: an NF-e of every group with 990 items and an NFC-e
// of 50, their texts at the longest the layout allows, accents kept.
template <int Modelo> class PerfilArvoreNFe : public NotasFiscais {
  protected:
    QStringList documentos() { return {Modelo == 65 ? QStringLiteral("nfce") : QStringLiteral("nfe")}; }
    void preencher(int) {
        TConfiguracoesNFe& c = m_nfe.Configuracoes();
        c.Geral().SetModeloDF(Modelo == 65 ? TpcnModeloDF::moNFCe : TpcnModeloDF::moNFe);
        c.Geral().SetRetirarAcentos(false);
        c.WebServices().Params() =
            QStringList{QStringLiteral("[NFCe_SP_H]"), QStringLiteral("URL-QRCode_2.00=https://qr.exemplo/q"),
                        QStringLiteral("URL-ConsultaNFCe=https://qr.exemplo/consulta")};
        m_nfe.NotasFiscais().Clear();
        TNFe& n = servicosteste::NovaNota(m_nfe, Modelo, 999999999, Modelo == 65 ? 50 : 990).NFe();
        n.Ide.serie = 999;
        n.Ide.cNF = 98765432;
        n.Ide.natOp = TextoLivreMaisLongo(60, QStringLiteral("NATUREZA"));
        n.Emit.xNome = TextoLivreMaisLongo(60, QStringLiteral("EMITENTE"));
        n.Emit.xFant = TextoLivreMaisLongo(60, QStringLiteral("FANTASIA"));
        n.Emit.EnderEmit.xLgr = TextoLivreMaisLongo(60, QStringLiteral("RUA"));
        n.Emit.EnderEmit.nro = TextoMaisLongo(60, QStringLiteral("N"));
        n.Emit.EnderEmit.xCpl = TextoLivreMaisLongo(60, QStringLiteral("SALA"));
        n.Emit.EnderEmit.xBairro = TextoLivreMaisLongo(60, QStringLiteral("BAIRRO"));
        if (Modelo == 55)
            n.Dest.xNome = TextoLivreMaisLongo(60, QStringLiteral("DESTINATARIO"));
        for (int i = 0; i < n.Det.Count(); ++i) {
            n.Det.GetItem(i)->Prod.xProd = TextoLivreMaisLongo(120, QStringLiteral("PRODUTO%1").arg(i));
            n.Det.GetItem(i)->infAdProd = TextoLivreMaisLongo(500, QStringLiteral("ITEM%1").arg(i));
        }
        n.InfAdic.infAdFisco = TextoLivreMaisLongo(2000, QStringLiteral("FISCO"));
        n.InfAdic.infCpl = TextoLivreMaisLongo(5000, QStringLiteral("COMPLEMENTO"));
    }
    void assinar() { m_nfe.NotasFiscais()[0].Assinar(); }
    QString assinado() { return m_nfe.NotasFiscais()[0].XMLAssinadoAtual(); }
    TSignature assinatura() { return m_nfe.NotasFiscais()[0].NFe().signature; }
    TDFeSSL& ssl() { return m_nfe.SSL(); }
    QString esquema(int) { return QStringLiteral("nfe/nfe_v4.00.xsd"); }
    QString pasta() { return QStringLiteral("nfe"); }
    bool assinaturaConfere(const QString& arquivo) { return AssinaturaConfere(arquivo); }
};

using PerfisArvoreNFe = ::testing::Types<PerfilArvoreNFe<55>, PerfilArvoreNFe<65>>;

} // namespace

namespace testsupport {
INSTANTIATE_TYPED_TEST_SUITE_P(NFe, AssinaturaDaArvore, PerfisArvoreNFe);
} // namespace testsupport
