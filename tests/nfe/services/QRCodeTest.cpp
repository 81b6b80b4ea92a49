// The NFC-e QR code of each version, recomputed here with the openssl command line as the independent
// SHA-1, the consultation address by layout, the refusal without the shop's CSC, and the FS-DA
// contingency data with its check digit.
#include "dfe/util/DFeUtil.h"
#include "nfe/services/McNFe.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McStrUtil.h"
#include "tests/dfe/soap/StatusTeste.h"
#include "tests/nfe/model/AmostrasNFe.h"
#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/FusoFixo.h"
#include "tests/support/tls/KitTls.h"

#include <gtest/gtest.h>

using namespace nfe;
using namespace testsupport;

namespace {

const QString kCSC = QStringLiteral("A1B2C3D4E5F6G7H8I9J0K1L2M3N4O5P6Q7R8");
const QString kBase = QStringLiteral("https://qr.exemplo/qrcode");

// SHA-1 by the openssl program, upper-case hexadecimal.
QString sha1Independente(const QString& texto) {
    const QString saida = QString::fromLatin1(
        openssl({QStringLiteral("dgst"), QStringLiteral("-sha1"), QStringLiteral("-r")}, texto.toUtf8()));
    return saida.section(u' ', 0, 0).trimmed().toUpper();
}

class QRCodeNFCe : public ::testing::Test {
  protected:
    void SetUp() override {
        TConfiguracoesNFe& c = m_nfe.Configuracoes();
        c.Geral().SetModeloDF(TpcnModeloDF::moNFCe);
        c.Geral().SetCSC(kCSC);
        c.Geral().SetIdCSC(QStringLiteral("000001"));
        QStringList t;
        for (const char* uf : {"SP", "PR", "RJ"})
            t << QStringLiteral("[NFCe_%1_H]").arg(QString::fromLatin1(uf))
              << QStringLiteral("URL-QRCode_2.00=") + kBase << QStringLiteral("URL-QRCode=") + kBase
              << QStringLiteral("URL-ConsultaNFCe_2.00=https://qr.exemplo/consulta2")
              << QStringLiteral("URL-ConsultaNFCe=https://qr.exemplo/consulta");
        c.WebServices().Params() = t;
        amostras::NFCeLoja(m_nota, 2);
        preparar(35, 1);
    }
    // The key, digest and totals that the QR code reads, for a state and an emission type.
    void preparar(int cUF, int tpEmis) {
        m_nota.Ide.cUF = cUF;
        m_nota.infNFe.ID =
            QStringLiteral("NFe") + MontarChaveAcesso(cUF, QStringLiteral("11222333000181"), 2,
                                                      QDate(2026, 3, 10), 45, tpEmis, 87654321, 65);
        m_nota.signature.DigestValue = QStringLiteral("qwErTy1234+/AbCdEfGhIjKlMnO=");
        m_nota.Total.ICMSTot.vNF = Currency::fromDouble(42.005);
        m_nota.Total.ICMSTot.vICMS = Currency::fromDouble(7.5);
    }
    QString chave() const { return OnlyNumber(m_nota.infNFe.ID); }

    TMcNFe m_nfe;
    TNFe m_nota;
};

TEST_F(QRCodeNFCe, Versao2OnlineEOffline) {
    // Online: key, version, environment and token id; the hash over them and the CSC.
    const QString p = chave() + QStringLiteral("|2|2|");
    EXPECT_EQ(m_nfe.ObterURLQRCode(m_nota), kBase + "?p=" + p + "1|" + sha1Independente(p + "1" + kCSC));

    // Offline: the day, the value and the digest's hexadecimal text, lower case in PR, upper in RJ.
    const QString digHex = QString::fromLatin1(m_nota.signature.DigestValue.toLatin1().toHex());
    const struct {
        int cUF;
        QString hex;
    } casos[] = {{41, digHex.toLower()}, {33, digHex.toUpper()}, {35, digHex.toLower()}};
    for (const auto& c : casos) {
        preparar(c.cUF, 9);
        const QString po = chave() + QStringLiteral("|2|2|10|42.01|") + c.hex + u'|';
        const QString hash = sha1Independente(po + "1" + kCSC);
        EXPECT_EQ(m_nfe.MontarQRCodeV2(m_nota), kBase + "?p=" + po + "1|" + hash) << c.cUF;
        EXPECT_EQ(hash, hash.toUpper());
    }
}

TEST_F(QRCodeNFCe, Versao1) {
    FusoFixo fuso(TTimeZoneModoDeduzir::tzPCN);
    m_nfe.Configuracoes().Geral().SetVersaoQRCode(TpcnVersaoQrCode::veqr000);
    preparar(33, 1);
    const QString dhHex = QString::fromLatin1(QByteArray("2026-03-10T09:05:07-03:00").toHex().toUpper());
    const QString digHex = QString::fromLatin1(m_nota.signature.DigestValue.toLatin1().toHex().toUpper());
    const QString params = "chNFe=" + chave() + "&nVersao=100&tpAmb=2&dhEmi=" + dhHex +
                           "&vNF=42.01&vICMS=7.50&digVal=" + digHex + "&cIdToken=";
    // The token id has six digits however it was configured.
    for (const char* id : {"000001", "1", "01"}) {
        m_nfe.Configuracoes().Geral().SetIdCSC(QString::fromLatin1(id));
        EXPECT_EQ(m_nfe.ObterURLQRCode(m_nota),
                  kBase + "?" + params + "000001&cHashQRCode=" + sha1Independente(params + "000001" + kCSC))
            << id;
    }
    // The recipient's document goes along when there is one.
    m_nota.Dest.CNPJCPF = QStringLiteral("123.456.789-09");
    EXPECT_TRUE(m_nfe.MontarQRCodeV1(m_nota).contains("&tpAmb=2&cDest=12345678909&dhEmi="));
}

TEST_F(QRCodeNFCe, Versao3SemCSC) {
    m_nfe.Configuracoes().Geral().SetVersaoQRCode(TpcnVersaoQrCode::veqr300);
    m_nfe.Configuracoes().Geral().SetCSC({});
    EXPECT_EQ(m_nfe.ObterURLQRCode(m_nota), kBase + "?p=" + chave() + "|3|2");
}

// Offline, version 3 names the recipient by its id type and id (a CNPJ with letters kept whole) and
// signs the text with the shop's certificate.
TEST_F(QRCodeNFCe, Versao3OfflineComDestinatario) {
    TempDir dir;
    soapteste::Configurar(m_nfe, dir.path());
    m_nfe.Configuracoes().Geral().SetVersaoQRCode(TpcnVersaoQrCode::veqr300);
    preparar(35, 9);
    const struct {
        const char* documento;
        const char* estrangeiro;
        const char* esperado;
    } casos[] = {{"123.456.789-09", "", "2|12345678909|"},
                 {"11.222.333/0001-81", "", "1|11222333000181|"},
                 {"12.ABC.345/01DE-35", "", "1|12ABC34501DE35|"},
                 {"", "X1234", "3|X1234|"}};
    for (const auto& c : casos) {
        m_nota.Dest.CNPJCPF = QString::fromLatin1(c.documento);
        m_nota.Dest.idEstrangeiro = QString::fromLatin1(c.estrangeiro);
        const QString qr = m_nfe.ObterURLQRCode(m_nota);
        const QString inicio = kBase + "?p=" + chave() + "|3|2|10|42.01|" + QString::fromLatin1(c.esperado);
        EXPECT_TRUE(qr.startsWith(inicio)) << qr.toStdString();
        EXPECT_FALSE(QByteArray::fromBase64(qr.mid(inicio.size()).toLatin1()).isEmpty()) << c.documento;
    }
}

// No QR code under a key the program would make up: without the shop's CSC and id, a clear error.
TEST_F(QRCodeNFCe, SemCSCNaoHaQRCode) {
    const QString erro = QStringLiteral("CSC e IdCSC não configurados: impossível gerar o QR Code da NFC-e");
    m_nfe.Configuracoes().Geral().SetCSC({});
    EXPECT_EQ(falha([&] { m_nfe.MontarQRCodeV2(m_nota); }), erro);
    EXPECT_EQ(falha([&] { m_nfe.MontarQRCodeV1(m_nota); }), erro);
    m_nfe.Configuracoes().Geral().SetCSC(kCSC);
    m_nfe.Configuracoes().Geral().SetIdCSC(QStringLiteral("0"));
    EXPECT_EQ(falha([&] { m_nfe.MontarQRCodeV2(m_nota); }), erro);
}

TEST_F(QRCodeNFCe, VersoesPorLayoutEEnderecoDeConsulta) {
    using Q = TpcnVersaoQrCode;
    using V = TpcnVersaoDF;
    EXPECT_EQ(TMcNFe::VersaoQRCodeEfetiva(Q::veqr200, V::ve400), Q::veqr200);
    EXPECT_EQ(TMcNFe::VersaoQRCodeEfetiva(Q::veqr000, V::ve400), Q::veqr100);
    EXPECT_EQ(TMcNFe::VersaoQRCodeEfetiva(Q::veqr300, V::ve310), Q::veqr000);
    EXPECT_EQ(m_nfe.ObterURLConsultaNFCe(35, TMcTipoAmbiente::taHomologacao, 4.0),
              "https://qr.exemplo/consulta2");
    EXPECT_EQ(m_nfe.ObterURLConsultaNFCe(35, TMcTipoAmbiente::taHomologacao, 3.1),
              "https://qr.exemplo/consulta");
    // A layout 3.10 note builds version 1.
    m_nota.infNFe.versao = 3.1;
    EXPECT_TRUE(m_nfe.ObterURLQRCode(m_nota).contains("&nVersao=100&"));
    // An address that already asks "?p=" is not given a second one.
    m_nfe.Configuracoes().WebServices().Params().replaceInStrings(
        QStringLiteral("URL-QRCode_2.00=") + kBase, QStringLiteral("URL-QRCode_2.00=") + kBase + "?p=");
    m_nfe.CarregarParamsServicos(false);
    m_nota.infNFe.versao = 4.0;
    EXPECT_TRUE(m_nfe.MontarQRCodeV2(m_nota).startsWith(kBase + "?p=" + chave()));
}

// The weights 2 to 9 from the right, as the layout's manual prints them.
int digitoIndependente(const QString& d35) {
    static const int pesos[35] = {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3,
                                  2, 9, 8, 7, 6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    int soma = 0;
    for (int i = 0; i < 35; ++i)
        soma += d35.at(i).digitValue() * pesos[i];
    const int r = soma % 11;
    return r <= 1 ? 0 : 11 - r;
}

TEST_F(QRCodeNFCe, DadosDeContingencia) {
    m_nota.Ide.tpNF = TTipoNFe::tnSaida;
    m_nota.Ide.tpEmis = TMcTipoEmissao::teFSDA;
    m_nota.Dest.EnderDest.UF = QStringLiteral("EX");
    m_nota.Dest.CNPJCPF = QStringLiteral("11444777000161");
    m_nota.Total.ICMSTot.vICMS = Currency();
    m_nota.Total.ICMSTot.vST = Currency();
    const QString d = m_nfe.MontarDadosContingencia(m_nota);
    ASSERT_EQ(d.size(), 36);
    EXPECT_EQ(d.left(2), "99");
    EXPECT_EQ(d.mid(2, 1), "5");
    EXPECT_EQ(d.mid(3, 14), QString(14, u'0'));
    EXPECT_EQ(d.mid(17, 14), "00000000004201");
    EXPECT_EQ(d.mid(31, 2), "22");
    EXPECT_EQ(d.mid(33, 2), "10");
    EXPECT_EQ(d.right(1).toInt(), digitoIndependente(d.left(35)));

    // A recipient at home: its municipality's state and its document.
    m_nota.Dest.EnderDest.UF = QStringLiteral("PR");
    m_nota.Dest.EnderDest.cMun = 4106902;
    m_nota.Total.ICMSTot.vICMS = Currency::fromDouble(1);
    const QString casa = m_nfe.MontarDadosContingencia(m_nota);
    EXPECT_EQ(casa.left(17), "41511444777000161");
    EXPECT_EQ(casa.mid(31, 2), "12");

    int digito = -1;
    EXPECT_FALSE(TMcNFe::CalcularDigitoContingencia(digito, QString(34, u'1')));
    EXPECT_EQ(digito, 0);
    EXPECT_FALSE(TMcNFe::CalcularDigitoContingencia(digito, QString(36, u'3')));
    EXPECT_EQ(digito, digitoIndependente(QString(35, u'3')));
    EXPECT_TRUE(TMcNFe::CalcularDigitoContingencia(digito, d.left(35)));
}

} // namespace
