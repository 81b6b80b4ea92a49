// The issue cycle against the fake tax authority: a stored sale becomes an NFC-e that is built, signed,
// sent and stored with the authority's answer; the authorised note is exported as <key>.xml and its
// receipt <key>-nfe.pdf under test-artifacts/danfe/, checked with xmllint, xmlsec1 and zbarimg.
#include "dfe/util/DFeUtil.h"
#include "nfe/danfe/McNFeDANFCeFortes.h"
#include "nfe/danfe/McNFeDANFeRLClass.h"
#include "nfe/services/McNFe.h"
#include "nfe/services/McNFeWebServices.h"
#include "tests/database/BancoCompleto.h"
#include "tests/fiscal/nfe/BaseSefaz.h"
#include "tests/nfe/model/conversao/ImprimirQt.h"
#include "tests/platform/report/FerramentasPdf.h"
#include "tests/support/ChavesAlfanumericas.h"
#include "tests/support/InstalacaoTeste.h"
#include "tests/support/sefaz/PerfilNFe.h"
#include "tests/support/tls/KitTls.h"

#include <QDir>
#include <QTemporaryDir>

using namespace testenota;
using namespace testsupport::sefaz;

namespace {

TEST_F(EmissaoSefaz, VendaViraNFCeAutorizadaGuardadaEImpressa) {
    const int idVenda = vendaPadrao();
    const int idNF = emitir(idVenda);
    ASSERT_GT(idNF, 0);
    EXPECT_TRUE(sefaz().erros().isEmpty()) << sefaz().erros().join('\n').toStdString();
    ASSERT_EQ(sefaz().pedidos(QStringLiteral("NFeAutorizacao4")).size(), 1);

    EXPECT_EQ(inteiro(QStringLiteral("SELECT CSTAT FROM NF WHERE ID = %1").arg(idNF)), 100);
    const QString chave = texto(QStringLiteral("CHAVE"), idNF);
    ASSERT_EQ(chave.size(), 44);
    EXPECT_TRUE(sefaz().autorizadas().contains(chave));
    EXPECT_EQ(texto(QStringLiteral("NPROT"), idNF).size(), 15);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT ID_VENDA FROM NF WHERE ID = %1").arg(idNF)), idVenda);
    const QString xml = texto(QStringLiteral("XML"), idNF);
    EXPECT_TRUE(xml.contains(QStringLiteral("<nfeProc"))) << xml.left(300).toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<cStat>100</cStat>")));
    // Printed once, after the authorisation; the plan was not reached (homologation shows the answer).
    EXPECT_EQ(impressos().size(), 1);
    EXPECT_TRUE(banco.dialogos().avisos.filter(QStringLiteral("valor planejado")).isEmpty());

    // Exported from the stored XML, beside its receipt.
    TFiscal f;
    f.ID_NF = idNF;
    f.Local = testsupport::artifactsDir(QStringLiteral("danfe"));
    f.ExportarNF();
    EXPECT_EQ(f.CHAVE, chave);
    const QString arquivoXml = QDir(f.Local).filePath(chave + QStringLiteral(".xml"));
    const QString pdf = QDir(f.Local).filePath(chave + QStringLiteral("-nfe.pdf"));
    ASSERT_TRUE(QFile::exists(arquivoXml));
    ASSERT_TRUE(QFile::exists(pdf));

    conferirProcNFe(arquivoXml);

    const QString qr = QRegularExpression(QStringLiteral("<qrCode>(?:<!\\[CDATA\\[)?([^<\\]]*)"))
                           .match(QString::fromUtf8(testsupport::readFile(arquivoXml)))
                           .captured(1);
    ASSERT_FALSE(qr.isEmpty());
    EXPECT_EQ(testerelatorio::CodigosNaPagina(pdf, 1), QStringList{qr});

    // On the page printer the same note takes the A4 receipt layout.
    TFiscal a4;
    a4.ID_NF = idNF;
    a4.ImprimirA4();
    EXPECT_EQ(impressoras(),
              (QStringList{QStringLiteral("TMcNFeDANFCeFortes"), QStringLiteral("TMcNFeDANFCeFortesA4")}));
}

// The monthly plan counts the note just authorised and not one the authority refused.
TEST_F(EmissaoSefaz, PlanoDoMesContaANotaAutorizadaENaoARecusada) {
    bool recusar = false;
    sefaz().roteiro(QStringLiteral("NFeAutorizacao4"), [&](const Pedido& p) {
        if (!recusar)
            return sefaz().padrao(p);
        Resposta r;
        r.retorno = retorno::RetEnviNFe(
            104, QStringLiteral("Lote processado"),
            retorno::ProtNFe(chaveDoPedido(p), 225, QStringLiteral("Rejeição: Falha no Schema XML"), {}, {}),
            {});
        return r;
    });
    struct Passo {
        const char* plano;
        bool recusar;
        int cStat;
        const char* emitido; // in the warning; nullptr: no warning
    };
    // Each sale is 21,00.
    for (const Passo& passo : {Passo{"21", false, 100, "21,00"}, Passo{"21.01", true, 225, nullptr},
                               Passo{"42", false, 100, "42,00"}, Passo{"63.01", false, 100, nullptr}}) {
        SCOPED_TRACE(passo.plano);
        config.SetMaxEmitidoNFMes(moeda(passo.plano));
        recusar = passo.recusar;
        banco.dialogos().avisos.clear();
        const int idNF = emitir(vendaPadrao());
        ASSERT_GT(idNF, 0);
        EXPECT_EQ(inteiro(QStringLiteral("SELECT CSTAT FROM NF WHERE ID = %1").arg(idNF)), passo.cStat);
        const QStringList ditos = avisos().filter(QStringLiteral("valor planejado"));
        if (!passo.emitido) {
            EXPECT_TRUE(ditos.isEmpty()) << ditos.join(u'\n').toStdString();
            continue;
        }
        ASSERT_EQ(ditos.size(), 1);
        EXPECT_TRUE(ditos.first().endsWith(QStringLiteral("mas já foram emitidos R$ ") +
                                           QString::fromUtf8(passo.emitido)))
            << ditos.first().toStdString();
    }
}

// A batch received and not yet processed is no refusal: the cashier is told the note is pending.
TEST_F(EmissaoSefaz, LoteRecebidoNaoEDitoRejeicao) {
    sefaz().roteiro(QStringLiteral("NFeAutorizacao4"), [](const Pedido&) {
        Resposta r;
        r.retorno = retorno::RetEnviNFe(103, QStringLiteral("Lote recebido com sucesso"), {}, {});
        return r;
    });
    const int idNF = emitir(vendaPadrao());
    ASSERT_GT(idNF, 0);
    const QString dito = avisos().join(u'\n');
    EXPECT_FALSE(dito.contains(QStringLiteral("rejeitada"))) << dito.toStdString();
    EXPECT_TRUE(dito.contains(QStringLiteral("A SEFAZ recebeu a nota e ainda não a processou: 103 - Lote "
                                             "recebido com sucesso")))
        << dito.toStdString();
    EXPECT_TRUE(impressos().isEmpty());
}

struct CasoResposta {
    const char* nome;
    int cStat; // of the note's protocol, or of the batch when `lote`
    bool lote;
    const char* motivo;
    int cStatGuardado;
    const char* motivoGuardado;
    bool vendaDesvinculada;
};

class RespostasSefaz : public EmissaoSefaz, public ::testing::WithParamInterface<CasoResposta> {};

TEST_P(RespostasSefaz, RespostaGuardadaNaNota) {
    const CasoResposta& caso = GetParam();
    sefaz().roteiro(QStringLiteral("NFeAutorizacao4"), [&](const Pedido& p) {
        if (caso.cStat < 0)
            return Resposta::Falha();
        Resposta r;
        const QString motivo = QString::fromUtf8(caso.motivo);
        r.retorno =
            caso.lote
                ? retorno::RetEnviNFe(caso.cStat, motivo, {}, {})
                : retorno::RetEnviNFe(104, QStringLiteral("Lote processado"),
                                      retorno::ProtNFe(chaveDoPedido(p), caso.cStat, motivo, {}, {}), {});
        return r;
    });
    const int idVenda = vendaPadrao();
    const int idNF = emitir(idVenda);
    ASSERT_GT(idNF, 0);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT CSTAT FROM NF WHERE ID = %1").arg(idNF)), caso.cStatGuardado);
    // A failure carries its cause after the words.
    if (caso.cStat < 0)
        EXPECT_TRUE(
            texto(QStringLiteral("XMOTIVO"), idNF).startsWith(QStringLiteral("Falha na Transmissão: ")));
    else
        EXPECT_EQ(texto(QStringLiteral("XMOTIVO"), idNF), QString::fromUtf8(caso.motivoGuardado));
    EXPECT_TRUE(texto(QStringLiteral("NPROT"), idNF).isEmpty());
    EXPECT_EQ(texto(QStringLiteral("CHAVE"), idNF).size(), 44);
    // The signed note is kept for a later resend or consultation, without a protocol.
    const QString xml = texto(QStringLiteral("XML"), idNF);
    EXPECT_TRUE(xml.contains(QStringLiteral("<Signature")));
    EXPECT_FALSE(xml.contains(QStringLiteral("<nfeProc")));
    EXPECT_EQ(texto(QStringLiteral("ID_VENDA"), idNF).isEmpty(), caso.vendaDesvinculada);
    EXPECT_TRUE(impressos().isEmpty());
    // The cashier is told: the refusal with its code, or the cause, that the note stays pending and how
    // to issue in contingency.
    const QString dito = avisos().join(u'\n');
    if (caso.cStatGuardado > 0) {
        EXPECT_TRUE(dito.contains(QStringLiteral("A nota foi rejeitada pela SEFAZ: %1 - %2")
                                      .arg(caso.cStatGuardado)
                                      .arg(QString::fromUtf8(caso.motivoGuardado))))
            << dito.toStdString();
    } else {
        for (const char* parte :
             {"A NFC-e não foi transmitida: ", "Ela ficou pendente (\"Falha na Transmissão\")",
              "ative-a em Sistema > Configurações Fiscais"})
            EXPECT_TRUE(dito.contains(QString::fromUtf8(parte))) << parte << "\n" << dito.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, RespostasSefaz,
    ::testing::Values(CasoResposta{"Denegada", 302, false, "Rejeição: Uso Denegado", 302,
                                   "Rejeição: Uso Denegado", true},
                      CasoResposta{"Duplicidade", 204, true, "Rejeição: Duplicidade de NF-e", 204,
                                   "Rejeição: Duplicidade de NF-e", false},
                      CasoResposta{"DuplicidadeComDiferenca", 539, false,
                                   "Rejeição: Duplicidade de NF-e, com diferença na Chave de Acesso", 539,
                                   "Rejeição: Duplicidade de NF-e, com diferença na Chave de Acesso", false},
                      CasoResposta{"FalhaNaTransmissao", -1, false, "", 0, "Falha na Transmissão", false}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(EmissaoSefaz, ContingenciaOffLineTransmitidaDepois) {
    config.SetNFContigencia(true);
    // A plan of 0 is reached by every emission.
    config.SetMaxEmitidoNFMes(moeda("0"));
    const QString plano = QStringLiteral("O valor planejado de emissão fiscal é de R$ 0,00 mas já foram "
                                         "emitidos R$ ");
    const int idVenda = vendaPadrao();
    const int idNF = emitir(idVenda);
    ASSERT_GT(idNF, 0);
    // Issued offline: stored, printed, not sent.
    EXPECT_TRUE(sefaz().pedidos(QStringLiteral("NFeAutorizacao4")).isEmpty());
    EXPECT_EQ(inteiro(QStringLiteral("SELECT CSTAT FROM NF WHERE ID = %1").arg(idNF)), 99);
    EXPECT_EQ(texto(QStringLiteral("XMOTIVO"), idNF),
              QStringLiteral("Gerada em contigência, transmitir o mais rápido possível!"));
    EXPECT_EQ(impressos().size(), 1);
    const QString xmlOffline = texto(QStringLiteral("XML"), idNF);
    EXPECT_TRUE(xmlOffline.contains(QStringLiteral("<tpEmis>9</tpEmis>")));
    ASSERT_EQ(avisos().size(), 1);
    EXPECT_TRUE(avisos().first().startsWith(plano));
    banco.dialogos().avisos.clear();

    // Still in contingency: refused, without the monthly check.
    TFiscal f;
    f.EmitirNF(idNF, 65, 99);
    ASSERT_EQ(avisos().size(), 1);
    EXPECT_TRUE(avisos().first().startsWith(QStringLiteral("O sistema se encontra em modo de")));
    EXPECT_TRUE(sefaz().pedidos(QStringLiteral("NFeAutorizacao4")).isEmpty());

    // Back to normal: the stored document goes unchanged and is authorised.
    config.SetNFContigencia(false);
    TFiscal g;
    g.EmitirNF(idNF, 65, 99);
    const QList<Pedido> envios = sefaz().pedidos(QStringLiteral("NFeAutorizacao4"));
    ASSERT_EQ(envios.size(), 1);
    EXPECT_EQ(envios[0].Campo(QStringLiteral("tpEmis")), "9");
    EXPECT_EQ(retorno::DigestDaNota(retorno::NotasDoLote(envios[0].dados).first()),
              QRegularExpression(QStringLiteral("<DigestValue>([^<]*)</DigestValue>"))
                  .match(xmlOffline)
                  .captured(1));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT CSTAT FROM NF WHERE ID = %1").arg(idNF)), 100);
    EXPECT_EQ(impressos().size(), 2);
    // The authorised note now counts in the month: 21,00 issued against the plan of 0.
    ASSERT_EQ(avisos().size(), 2);
    EXPECT_EQ(avisos().last(), plano + QStringLiteral("21,00"));
}

// Authorised out of time (150) is an authorisation: stored as authorised, printed, no longer pending.
TEST_F(EmissaoSefaz, AutorizadaForaDePrazoGuardadaComoAutorizada) {
    const QString foraDePrazo =
        QStringLiteral("Autorizado o uso da NF-e, autorização concedida fora de prazo");
    sefaz().roteiro(QStringLiteral("NFeAutorizacao4"), [&](const Pedido& p) {
        Resposta r = sefaz().padrao(p);
        r.retorno.replace("<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt>",
                          "<cStat>150</cStat><xMotivo>" + foraDePrazo.toUtf8() + "</xMotivo></infProt>");
        return r;
    });
    const int idNF = emitir(vendaPadrao());
    ASSERT_GT(idNF, 0);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT CSTAT FROM NF WHERE ID = %1").arg(idNF)), 100);
    EXPECT_EQ(texto(QStringLiteral("XMOTIVO"), idNF), foraDePrazo);
    EXPECT_EQ(texto(QStringLiteral("NPROT"), idNF).size(), 15);
    const QString xml = texto(QStringLiteral("XML"), idNF);
    EXPECT_TRUE(xml.contains(QStringLiteral("<nfeProc")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<cStat>150</cStat>")));
    EXPECT_EQ(impressos().size(), 1);
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join(u'\n').toStdString();
    TFiscal f;
    f.ContarPendentes();
    EXPECT_EQ(f.PendentesNFC65, 0);
}

// The header editor's save: the note built, signed and kept with its key and XML, nothing sent. The
// component is configured for the note's own model, whatever the caller held: the NFC-e gets its QR code.
TEST_F(EmissaoSefaz, GeradaSemEnviarGuardaChaveEXML) {
    const int idNF = notaDaVenda(vendaPadrao(), 65);
    ASSERT_GT(idNF, 0);
    TFiscal f;
    f.ID_NF = idNF;
    f.GerarNFSemEnviar(true);
    EXPECT_EQ(f.ID_NF, idNF);
    EXPECT_TRUE(sefaz().pedidos().isEmpty());
    EXPECT_EQ(inteiro(QStringLiteral("SELECT CSTAT FROM NF WHERE ID = %1").arg(idNF)), 0);
    EXPECT_TRUE(ValidarChaveAcesso(texto(QStringLiteral("CHAVE"), idNF)));
    const QString xml = texto(QStringLiteral("XML"), idNF);
    EXPECT_TRUE(xml.contains(QStringLiteral("<Signature")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<qrCode>")));
    EXPECT_FALSE(xml.contains(QStringLiteral("<nfeProc")));
    EXPECT_TRUE(texto(QStringLiteral("XMOTIVO"), idNF).isEmpty());
}

// The carried NF-e/NFC-e layout takes no letters in a recipient's CNPJ: a note from a sale to such a
// client, or the clone of a note to it, is refused by name before its number or its row, and nothing
// reaches the authority (the recipient's letters were cut to "123450135" and the note failed the schema).
TEST_F(EmissaoSefaz, ClienteComLetrasNoCnpjRecusadoAntesDoNumero) {
    const int origem = notaDaVenda(vendaPadrao(), 55);
    sql(QStringLiteral("UPDATE CLIENTES SET CNPJ = '%1' WHERE ID = 1").arg(chaves::CnpjAlfa));
    const struct {
        const char* nome;
        int modelo;
        std::function<void(TFiscal&)> criar;
    } casos[] = {
        {"nfe_da_venda", 55, [&](TFiscal& f) { EXPECT_FALSE(f.CriarNFdaVenda(false)); }},
        {"nfce_da_venda", 65, [&](TFiscal& f) { EXPECT_FALSE(f.CriarNFdaVenda(true)); }},
        {"clone", 55,
         [&](TFiscal& f) {
             f.ID_NF = origem;
             try {
                 f.ClonarNF();
                 ADD_FAILURE() << "clonada";
             } catch (const std::exception& e) {
                 banco.dialogos().avisos << QString::fromUtf8(e.what());
             }
         }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const char* numero = c.modelo == 55 ? "NF_NUMERO_55" : "NF_NUMERO_65";
        const int antes = configNumero(numero);
        const int notas = inteiro(QStringLiteral("SELECT COUNT(*) FROM NF"));
        banco.dialogos().avisos.clear();
        TFiscal f;
        f.ID_VENDA = vendaPadrao();
        f.Modelo = c.modelo;
        c.criar(f);
        const QString documento = c.modelo == 55 ? QStringLiteral("NF-e") : QStringLiteral("NFC-e");
        EXPECT_TRUE(avisos().join(u'\n').contains(
            QStringLiteral("A %1 ainda não pode ser emitida com o destinatário de CNPJ 12ABC34501DE35: o "
                           "leiaute da %1 que o sistema usa ainda não aceita CNPJ com letras.")
                .arg(documento)))
            << avisos().join(u'\n').toStdString();
        EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF")), notas);
        EXPECT_EQ(configNumero(numero), antes);
    }
    EXPECT_TRUE(sefaz().pedidos().isEmpty());
}

// What the build says of a party's CNPJ: a valid one with letters the layout takes none of, or a typo of
// its check digits named as typed (its letters kept, not a CPF of its digits).
QString recusaDaParte(const QString& documento, const QString& parte, const QString& cnpj) {
    if (cnpj == chaves::CnpjAlfaDigitoErrado)
        return QStringLiteral("O CNPJ/CPF %1 informado para %2 não é válido: confira os dígitos.")
            .arg(cnpj, parte);
    return QStringLiteral(
               "A %1 ainda não pode ser emitida com %2 de CNPJ %3: o leiaute da %1 que o sistema usa "
               "ainda não aceita CNPJ com letras.")
        .arg(documento, parte, cnpj);
}

// Every party of a stored note whose CNPJ has letters (the recipient's register changed after the note,
// carrier, delivery and pickup places, intermediary, producer's note) is named by the build before the
// note is signed, in place of the schema's text; nothing is stored.
TEST_F(EmissaoSefaz, ParteComLetrasNoCnpjRecusadaAntesDeAssinar) {
    const struct {
        const char* parte;
        int modelo;
        const char* sql; // %1 the note, %2 the CNPJ
        QString cnpj = chaves::CnpjAlfa;
    } casos[] = {
        {"o destinatário", 55, "UPDATE CLIENTES SET CNPJ = '%2' WHERE ID = 1"},
        {"o destinatário", 65, "UPDATE CLIENTES SET CNPJ = '%2' WHERE ID = 1", chaves::CnpjAlfaDigitoErrado},
        {"o transportador", 55,
         "INSERT INTO NF_FRETE (ID_NF, MODFRETE, CNPJCPF, XNOME) VALUES (%1, 0, '%2', 'TRANSPORTES')",
         chaves::CnpjAlfaDigitoErrado},
        {"o transportador", 55,
         "INSERT INTO NF_FRETE (ID_NF, MODFRETE, CNPJCPF, XNOME) VALUES (%1, 0, '%2', 'TRANSPORTES')"},
        {"o local de entrega", 55,
         "INSERT INTO NF_ENDERECOS (ID_NF, TIPO, CNPJCPF, XNOME, XLGR, NRO, XBAIRRO, CMUN, XMUN, UF) VALUES "
         "(%1, 0, '%2', 'DEPOSITO', 'RUA A', '1', 'CENTRO', 3550308, 'SAO PAULO', 'SP')"},
        {"o local de retirada", 55,
         "INSERT INTO NF_ENDERECOS (ID_NF, TIPO, CNPJCPF, XNOME, XLGR, NRO, XBAIRRO, CMUN, XMUN, UF) VALUES "
         "(%1, 1, '%2', 'FABRICA', 'RUA A', '1', 'CENTRO', 3550308, 'SAO PAULO', 'SP')"},
        {"o intermediador", 55, "UPDATE NF SET INDINTERMED = 1, CNPJ_INTERMED = '%2' WHERE ID = %1"},
        {"a nota do produtor", 55,
         "INSERT INTO NF_REF_PROD (ID_NF, CUF, AAMM, CNPJCPF, IE, SERIE, NNF) VALUES (%1, 35, '2601', '%2', "
         "'', 1, 5)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.parte);
        sql(QStringLiteral("UPDATE CLIENTES SET CNPJ = NULL WHERE ID = 1"));
        const int idNF = notaDaVenda(vendaPadrao(), c.modelo);
        ASSERT_GT(idNF, 0);
        sql(QString::fromUtf8(c.sql)
                .replace(QStringLiteral("%1"), QString::number(idNF))
                .replace(QStringLiteral("%2"), c.cnpj));
        TFiscal f;
        f.ID_NF = idNF;
        f.Modelo = c.modelo;
        const QString documento = c.modelo == 55 ? QStringLiteral("NF-e") : QStringLiteral("NFC-e");
        try {
            f.GerarNFSemEnviar(true);
            ADD_FAILURE() << "gerada";
        } catch (const std::exception& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()),
                      recusaDaParte(documento, QString::fromUtf8(c.parte), c.cnpj));
        }
        EXPECT_TRUE(texto(QStringLiteral("CHAVE"), idNF).isEmpty());
        EXPECT_TRUE(texto(QStringLiteral("XML"), idNF).isEmpty());
    }
    EXPECT_TRUE(sefaz().pedidos().isEmpty());
}

// The clone of a stored note carries every party of its source: any of them whose CNPJ has letters is
// named before the clone's number is taken, and no row is left behind.
TEST_F(EmissaoSefaz, CloneRecusadoPorQualquerParteComLetras) {
    const struct {
        const char* parte;
        const char* sql; // %1 the source note, %2 the CNPJ
        QString cnpj = chaves::CnpjAlfa;
    } casos[] = {
        {"o transportador",
         "INSERT INTO NF_FRETE (ID_NF, MODFRETE, CNPJCPF, XNOME) VALUES (%1, 0, '%2', 'TRANSPORTES')"},
        {"o transportador",
         "INSERT INTO NF_FRETE (ID_NF, MODFRETE, CNPJCPF, XNOME) VALUES (%1, 0, '%2', 'TRANSPORTES')",
         chaves::CnpjAlfaDigitoErrado},
        {"o local de entrega",
         "INSERT INTO NF_ENDERECOS (ID_NF, TIPO, CNPJCPF, XNOME) VALUES (%1, 0, '%2', 'DEPOSITO')"},
        {"o local de retirada",
         "INSERT INTO NF_ENDERECOS (ID_NF, TIPO, CNPJCPF, XNOME) VALUES (%1, 1, '%2', 'FABRICA')"},
        {"o intermediador", "UPDATE NF SET INDINTERMED = 1, CNPJ_INTERMED = '%2' WHERE ID = %1"},
        {"a nota do produtor", "INSERT INTO NF_REF_PROD (ID_NF, CUF, AAMM, CNPJCPF, IE, SERIE, NNF) VALUES "
                               "(%1, 35, '2601', '%2', '', 1, 5)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.parte);
        const int origem = notaDaVenda(vendaPadrao(), 55);
        ASSERT_GT(origem, 0);
        sql(QString::fromUtf8(c.sql)
                .replace(QStringLiteral("%1"), QString::number(origem))
                .replace(QStringLiteral("%2"), c.cnpj));
        const int antes = configNumero("NF_NUMERO_55");
        const int notas = inteiro(QStringLiteral("SELECT COUNT(*) FROM NF"));
        TFiscal f;
        f.ID_NF = origem;
        f.Modelo = 55;
        EXPECT_EQ(testsupport::erroDe([&] { f.ClonarNF(); }),
                  recusaDaParte(QStringLiteral("NF-e"), QString::fromUtf8(c.parte), c.cnpj));
        EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF")), notas);
        EXPECT_EQ(configNumero("NF_NUMERO_55"), antes);
    }
    // An NFC-e carries no delivery place: its clone goes on with the source's.
    const int nfce = notaDaVenda(vendaPadrao(), 65);
    sql(QStringLiteral("INSERT INTO NF_ENDERECOS (ID_NF, TIPO, CNPJCPF, XNOME) VALUES (%1, 0, '%2', 'X')")
            .arg(nfce)
            .arg(chaves::CnpjAlfa));
    TFiscal f;
    f.ID_NF = nfce;
    f.Modelo = 65;
    EXPECT_EQ(testsupport::erroDe([&] { f.ClonarNF(); }), QStringLiteral("<nada lançado>"));
    EXPECT_TRUE(sefaz().pedidos().isEmpty());
}

// The responsible technician of the installation is written into every NF-e and NFC-e, whose layout
// takes no letters in its CNPJ: a note is refused by name before its number (a sale's note) or before its
// signature (a note numbered before the setting changed), never sent to fail the schema.
TEST_F(EmissaoSefaz, TecnicoComLetrasRecusadoAntesDoNumeroEDaAssinatura) {
    const int existente = notaDaVenda(vendaPadrao(), 65);
    ASSERT_GT(existente, 0);
    testsupport::InstalacaoTeste instalacao(
        "[MERCANTA]\nRESP TEC CNPJ=12ABC34501DE35\nRESP TEC CONTATO=SUPORTE\n");
    for (const int modelo : {55, 65}) {
        const QString documento = modelo == 55 ? QStringLiteral("NF-e") : QStringLiteral("NFC-e");
        SCOPED_TRACE(documento.toStdString());
        const char* numero = modelo == 55 ? "NF_NUMERO_55" : "NF_NUMERO_65";
        const int antes = configNumero(numero);
        const int notas = inteiro(QStringLiteral("SELECT COUNT(*) FROM NF"));
        banco.dialogos().avisos.clear();
        TFiscal f;
        f.ID_VENDA = vendaPadrao();
        f.Modelo = modelo;
        EXPECT_FALSE(f.CriarNFdaVenda(modelo == 65));
        EXPECT_TRUE(avisos().join(u'\n').contains(
            QStringLiteral(
                "A %1 ainda não pode ser emitida com o responsável técnico de CNPJ 12ABC34501DE35: "
                "o leiaute da %1 que o sistema usa ainda não aceita CNPJ com letras.")
                .arg(documento)))
            << avisos().join(u'\n').toStdString();
        EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF")), notas);
        EXPECT_EQ(configNumero(numero), antes);
    }
    TFiscal f;
    f.ID_NF = existente;
    f.Modelo = 65;
    EXPECT_TRUE(
        testsupport::erroDe([&] {
            f.GerarNFSemEnviar(true);
        }).startsWith(QStringLiteral("A NFC-e ainda não pode ser emitida com o responsável técnico")));
    EXPECT_TRUE(texto(QStringLiteral("CHAVE"), existente).isEmpty());
    EXPECT_TRUE(texto(QStringLiteral("XML"), existente).isEmpty());
    EXPECT_TRUE(sefaz().pedidos().isEmpty());
}

// A CNPJ with letters typed at the counter is named and asked again before anything is built: the note
// goes on with the next document (or none) under the number it already has, instead of being left pending.
TEST_F(EmissaoSefaz, DocumentoComLetrasDigitadoNoCaixaPedidoDeNovo) {
    sql(QStringLiteral("UPDATE CLIENTES SET CNPJ = NULL, CPF = NULL WHERE ID = 1"));
    const struct {
        const char* nome;
        QStringList respostas;
        const char* dest; // what the note's recipient carries; none without a document
    } casos[] = {
        {"outro_documento",
         {QStringLiteral("12.ABC.345/01DE-35"), QStringLiteral("11144477735"), QStringLiteral("MARIA")},
         "<dest><CPF>11144477735</CPF>"},
        {"sem_documento", {QStringLiteral("12ABC34501DE35"), QString()}, nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const int idNF = notaDaVenda(vendaPadrao(), 65);
        ASSERT_GT(idNF, 0);
        const QString numero = texto(QStringLiteral("NNF"), idNF);
        banco.dialogos().avisos.clear();
        banco.dialogos().respostasEntrada.clear();
        for (const QString& r : c.respostas)
            banco.dialogos().respostasEntrada << r;
        TFiscal f;
        f.ID_NF = idNF;
        f.Modelo = 65;
        f.PedirDocumento = true;
        f.GerarNFSemEnviar(true);
        EXPECT_EQ(avisos(),
                  QStringList{QStringLiteral(
                      "A NFC-e ainda não pode ser emitida com o destinatário de CNPJ 12ABC34501DE35: o "
                      "leiaute da NFC-e que o sistema usa ainda não aceita CNPJ com letras.")});
        EXPECT_TRUE(banco.dialogos().respostasEntrada.isEmpty());
        EXPECT_EQ(texto(QStringLiteral("NNF"), idNF), numero);
        const QString xml = texto(QStringLiteral("XML"), idNF);
        EXPECT_TRUE(xml.contains(QStringLiteral("<Signature")));
        if (c.dest)
            EXPECT_TRUE(xml.contains(QString::fromLatin1(c.dest))) << xml.toStdString();
        else
            EXPECT_FALSE(xml.contains(QStringLiteral("<dest>"))) << xml.toStdString();
    }
    EXPECT_TRUE(sefaz().pedidos().isEmpty());
}

// The service status the note list shows, line by line; an authority that does not answer raises.
TEST_F(EmissaoSefaz, StatusDoServico) {
    banco.dialogos().avisos.clear();
    TFiscal f;
    f.Modelo = 65;
    const QStringList linhas = f.StatusSefaz().split(u'\r');
    // The window shows these lines; the component shows no box of its own besides.
    EXPECT_TRUE(banco.dialogos().avisos.isEmpty()) << banco.dialogos().avisos.join(u'|').toStdString();
    ASSERT_EQ(linhas.size(), 10) << linhas.join(u'|').toStdString();
    EXPECT_EQ(linhas[0], QStringLiteral("Versão: 4.00"));
    EXPECT_EQ(linhas[1], QStringLiteral("Ambiente: Homologação"));
    EXPECT_EQ(linhas[2], QStringLiteral("Versão da Aplicação: SP_NFE_PL009_V4"));
    EXPECT_EQ(linhas[3], QStringLiteral("Status: 107"));
    EXPECT_TRUE(linhas[4].startsWith(QStringLiteral("Motivo: Servi"))) << linhas[4].toStdString();
    EXPECT_EQ(linhas[5], QStringLiteral("UF: 35"));
    EXPECT_TRUE(linhas[6].contains(QRegularExpression(QStringLiteral("^Data/Hora do Recebimento: "
                                                                     "\\d\\d/\\d\\d/\\d{4} "))))
        << linhas[6].toStdString();
    EXPECT_EQ(linhas[7], QStringLiteral("Método: 1"));
    ASSERT_EQ(sefaz().pedidos(QStringLiteral("NFeStatusServico4")).size(), 1);
    EXPECT_TRUE(sefaz().erros().isEmpty()) << sefaz().erros().join('\n').toStdString();

    // The authority's moment as it wrote it, with its offset: an answer from another zone is not shown
    // as the shop's clock.
    const struct {
        const char* dhRecbto;
        const char* linha;
    } momentos[] = {
        {"2026-03-07T13:05:09-04:00", "Data/Hora do Recebimento: 07/03/2026 13:05:09 -04:00"},
        {"2026-03-07T14:05:09-03:00", "Data/Hora do Recebimento: 07/03/2026 14:05:09 -03:00"},
        {"2026-03-07T12:05:09-05:00", "Data/Hora do Recebimento: 07/03/2026 12:05:09 -05:00"},
    };
    for (const auto& m : momentos) {
        retorno::Contexto quando;
        quando.dhRecbto = QString::fromLatin1(m.dhRecbto);
        Resposta r;
        r.retorno = retorno::StatusServico(107, QStringLiteral("Servico em Operacao"), quando);
        sefaz().enfileirar(QStringLiteral("NFeStatusServico4"), r);
        TFiscal h;
        h.Modelo = 55;
        EXPECT_EQ(h.StatusSefaz().split(u'\r').value(6), QString::fromUtf8(m.linha)) << m.dhRecbto;
    }

    sefaz().parar();
    TFiscal g;
    g.Modelo = 65;
    EXPECT_THROW(g.StatusSefaz(), std::exception);
}

// A model-55 note from the store: authorised, printed on the A4 DANFE in the note's own orientation,
// exported as <key>-nfe.pdf beside <key>.xml with the key readable as text and as the barcode; the
// receipt printer refuses it.
TEST_F(EmissaoSefaz, NFe55DaLojaAutorizadaComDANFE) {
    sql(QStringLiteral("UPDATE CLIENTES SET CPF = '12345678909', RAZAO = 'JOSE DA SILVA', LOGRADOURO = 'AV "
                       "PAULISTA', NUMERO = '1000', BAIRRO = 'BELA VISTA', COD_MUNIC = 3550308, MUNICIPIO = "
                       "'SAO PAULO', UF = 'SP', CEP = '01310100' WHERE ID = 1"));
    const int idVenda = vendaPadrao();
    const int idNF = notaDaVenda(idVenda, 55);
    ASSERT_GT(idNF, 0);
    TFiscal f;
    f.EmitirNF(idNF, 55, 0);
    EXPECT_TRUE(sefaz().erros().isEmpty()) << sefaz().erros().join('\n').toStdString();
    EXPECT_EQ(inteiro(QStringLiteral("SELECT CSTAT FROM NF WHERE ID = %1").arg(idNF)), 100)
        << texto(QStringLiteral("XMOTIVO"), idNF).toStdString();
    const QString chave = texto(QStringLiteral("CHAVE"), idNF);
    ASSERT_TRUE(ValidarChaveAcesso(chave)) << chave.toStdString();
    EXPECT_EQ(chave.mid(20, 2), QStringLiteral("55"));
    EXPECT_EQ(impressoras(), QStringList{QStringLiteral("TMcNFeDANFeRL")});
    EXPECT_EQ(orientacoes(), QList<TMcTipoImpressao>{TMcTipoImpressao::tiRetrato});

    TFiscal e;
    e.ID_NF = idNF;
    e.Local = testsupport::artifactsDir(QStringLiteral("danfe"));
    e.ExportarNF();
    EXPECT_EQ(e.CHAVE, chave);
    const QString arquivoXml = QDir(e.Local).filePath(chave + QStringLiteral(".xml"));
    const QString pdf = QDir(e.Local).filePath(chave + QStringLiteral("-nfe.pdf"));
    ASSERT_TRUE(QFile::exists(arquivoXml));
    ASSERT_TRUE(QFile::exists(pdf));
    conferirProcNFe(arquivoXml);
    QString textoPdf = testerelatorio::TextoPdf(pdf);
    EXPECT_TRUE(textoPdf.remove(QRegularExpression(QStringLiteral("\\s"))).contains(chave));
    EXPECT_TRUE(testerelatorio::CodigosNaPagina(pdf, 1).contains(chave));

    TFiscal a4;
    a4.ID_NF = idNF;
    a4.ImprimirA4();
    EXPECT_EQ(impressoras().last(), QStringLiteral("TMcNFeDANFeRL"));
    TFiscal cupom;
    cupom.ID_NF = idNF;
    cupom.ImprimirCupom();
    EXPECT_EQ(impressoras().size(), 2);
    // The same XML as a purchase received from another issuer: its A4 DANFE, as received.
    TFiscal entrada;
    entrada.ImprimirDANFEXML(testsupport::readFile(arquivoXml));
    ASSERT_EQ(impressoras().size(), 3);
    EXPECT_EQ(impressoras().last(), QStringLiteral("TMcNFeDANFeRL"));
    EXPECT_TRUE(testerelatorio::CodigosNaPagina(impressos().last(), 1).contains(chave));
    EXPECT_EQ(avisos().last(),
              QStringLiteral("Esse modelo não é permitido imprimir em cupom!\rCliente em \"Imprimir A4\"."));
}

// ---- voiding the number of a refused note ----

struct CasoInutilizacao {
    const char* nome;
    int cStat; // -1: the authority does not answer
    const char* motivo;
    bool inutilizada;
    const char* motivoGuardado;
    const char* protocolo; // empty: the one the authority gave
    bool outraFaixa;       // the answer names another range
};

class Inutilizacao : public EmissaoSefaz, public ::testing::WithParamInterface<CasoInutilizacao> {};

TEST_P(Inutilizacao, SoAInutilizacaoAceitaMudaANota) {
    const CasoInutilizacao& caso = GetParam();
    const QString recusa = QStringLiteral("Rejeição: Duplicidade de NF-e, com diferença na Chave de Acesso");
    const int idVenda = vendaPadrao();
    const int idNF = notaDaVenda(idVenda, 65);
    ASSERT_GT(idNF, 0);
    sql(QStringLiteral("UPDATE NF SET CSTAT = 539, XMOTIVO = '%1' WHERE ID = %2").arg(recusa).arg(idNF));
    if (caso.cStat != 102)
        sefaz().roteiro(QStringLiteral("NFeInutilizacao4"), [&](const Pedido& p) {
            if (caso.cStat < 0)
                return Resposta::Falha();
            Resposta r;
            r.retorno = retorno::RetInutNFe(
                caso.cStat, QString::fromUtf8(caso.motivo), p.Campo(QStringLiteral("ano")).toInt(),
                p.Campo(QStringLiteral("CNPJ")), p.Campo(QStringLiteral("mod")).toInt(),
                p.Campo(QStringLiteral("serie")).toInt(), p.Campo(QStringLiteral("nNFIni")).toInt(),
                p.Campo(QStringLiteral("nNFFin")).toInt(), {});
            return r;
        });
    if (caso.outraFaixa)
        sefaz().reescrever(QStringLiteral("NFeInutilizacao4"), [](const Pedido& p, const QByteArray& r) {
            const QString outro = QString::number(p.Campo(QStringLiteral("nNFIni")).toInt() + 1);
            return xml::TrocarTexto(xml::TrocarTexto(r, QStringLiteral("nNFIni"), outro),
                                    QStringLiteral("nNFFin"), outro);
        });
    banco.dialogos().avisos.clear();

    TFiscal f;
    f.ID_NF = idNF;
    f.InutilizarNumeracao();

    const QList<Pedido> pedidos = sefaz().pedidos(QStringLiteral("NFeInutilizacao4"));
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_TRUE(sefaz().erros().isEmpty()) << sefaz().erros().join('\n').toStdString();
    const QString nnf = texto(QStringLiteral("NNF"), idNF);
    EXPECT_EQ(pedidos[0].Campo(QStringLiteral("nNFIni")), nnf);
    EXPECT_EQ(pedidos[0].Campo(QStringLiteral("nNFFin")), nnf);
    EXPECT_EQ(pedidos[0].Campo(QStringLiteral("serie")), texto(QStringLiteral("SERIE"), idNF));
    EXPECT_EQ(pedidos[0].Campo(QStringLiteral("mod")), QStringLiteral("65"));
    EXPECT_EQ(pedidos[0].Campo(QStringLiteral("CNPJ")), QStringLiteral("11222333000181"));
    EXPECT_EQ(pedidos[0].Campo(QStringLiteral("ano")),
              QStringLiteral("%1").arg(QDate::currentDate().year() % 100, 2, 10, QLatin1Char('0')));
    EXPECT_EQ(pedidos[0].Campo(QStringLiteral("xJust")),
              QStringLiteral("Erro na autorização, a nota será re-transmitida com outra numeração."));

    const int cstat = inteiro(QStringLiteral("SELECT CSTAT FROM NF WHERE ID = %1").arg(idNF));
    if (caso.inutilizada) {
        EXPECT_EQ(cstat, 102);
        EXPECT_EQ(texto(QStringLiteral("XMOTIVO"), idNF), QString::fromUtf8(caso.motivoGuardado));
        const QString protocolo = texto(QStringLiteral("NPROT"), idNF);
        if (*caso.protocolo)
            EXPECT_EQ(protocolo, QString::fromUtf8(caso.protocolo));
        else
            EXPECT_EQ(protocolo.size(), 15);
        EXPECT_TRUE(texto(QStringLiteral("ID_VENDA"), idNF).isEmpty());
        EXPECT_TRUE(avisos().isEmpty()) << avisos().join(u'\n').toStdString();
    } else {
        // Reported, and the refused note stays as it was, still linked to its sale.
        ASSERT_EQ(avisos().size(), 1);
        EXPECT_TRUE(avisos().first().startsWith(QStringLiteral("Não foi possível inutilizar a numeração!\r") +
                                                QString::fromUtf8(caso.motivoGuardado)))
            << avisos().first().toStdString();
        EXPECT_EQ(cstat, 539);
        EXPECT_EQ(texto(QStringLiteral("XMOTIVO"), idNF), recusa);
        EXPECT_TRUE(texto(QStringLiteral("NPROT"), idNF).isEmpty());
        EXPECT_EQ(inteiro(QStringLiteral("SELECT ID_VENDA FROM NF WHERE ID = %1").arg(idNF)), idVenda);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Inutilizacao,
    ::testing::Values(
        CasoInutilizacao{"Homologada", 102, "", true, "Inutilização de número homologado", "", false},
        CasoInutilizacao{"JaPedida", 563,
                         "Rejeição: Já existe pedido de Inutilização com a mesma faixa de inutilização "
                         "[nProt:135260000000123]",
                         true, "Numeração Inutilizada!", "135260000000123", false},
        CasoInutilizacao{"Recusada", 241, "Rejeição: Um número da faixa já foi utilizado", false,
                         "241 - Rejeição: Um número da faixa já foi utilizado", "", false},
        CasoInutilizacao{"SemResposta", -1, "", false, "", "", false},
        CasoInutilizacao{"DeOutraFaixa", 102, "", false,
                         "Resposta da inutilização não corresponde ao pedido: nNFIni, nNFFin", "", true}),
    [](const auto& info) { return std::string(info.param.nome); });

// ---- consultation of an issued note, by its stored XML or by its key ----

struct CasoConsulta {
    const char* nome;
    bool porChave;
    int cStat; // 0: as the authority holds it; -1: no answer
    const char* motivo;
    int cStatGuardado;
    const char* motivoGuardado;
    bool vendaDesvinculada;
    const char* aviso;
};

class Consultas : public EmissaoSefaz, public ::testing::WithParamInterface<CasoConsulta> {};

TEST_P(Consultas, RespostaDaConsultaGuardadaNaNota) {
    const CasoConsulta& caso = GetParam();
    const int idVenda = vendaPadrao();
    const int idNF = emitir(idVenda);
    ASSERT_GT(idNF, 0);
    const QString chave = texto(QStringLiteral("CHAVE"), idNF);
    // Stored as if the answer of the send had been lost.
    sql(QStringLiteral("UPDATE NF SET CSTAT = 0, XMOTIVO = 'Falha na Transmissão' WHERE ID = %1").arg(idNF));
    if (caso.cStat != 0)
        sefaz().roteiro(QStringLiteral("NFeConsultaProtocolo4"), [&](const Pedido&) {
            if (caso.cStat < 0)
                return Resposta::Falha();
            Resposta r;
            const QByteArray prot = caso.cStat == 101 ? sefaz().autorizadas().value(chave) : QByteArray();
            r.retorno = retorno::RetConsSitNFe(chave, caso.cStat, QString::fromUtf8(caso.motivo), prot);
            return r;
        });
    banco.dialogos().avisos.clear();

    TFiscal f;
    f.ID_NF = idNF;
    if (caso.porChave)
        f.ConsultarChave(chave);
    else
        f.ConsultarNF();

    EXPECT_FALSE(sefaz().pedidos(QStringLiteral("NFeConsultaProtocolo4")).isEmpty());
    EXPECT_EQ(inteiro(QStringLiteral("SELECT CSTAT FROM NF WHERE ID = %1").arg(idNF)), caso.cStatGuardado);
    if (caso.cStat < 0)
        EXPECT_TRUE(
            texto(QStringLiteral("XMOTIVO"), idNF).startsWith(QStringLiteral("Falha na Transmissão: ")));
    else
        EXPECT_EQ(texto(QStringLiteral("XMOTIVO"), idNF), QString::fromUtf8(caso.motivoGuardado));
    EXPECT_EQ(texto(QStringLiteral("CHAVE"), idNF), chave);
    EXPECT_EQ(texto(QStringLiteral("ID_VENDA"), idNF).isEmpty(), caso.vendaDesvinculada);
    EXPECT_EQ(avisos(), *caso.aviso ? QStringList{QString::fromUtf8(caso.aviso)} : QStringList{});
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Consultas,
    ::testing::Values(
        CasoConsulta{"AutorizadaPeloXML", false, 0, "", 100, "Autorizado o uso da NF-e", false, ""},
        // By key the note's own stored document is consulted with it, and takes the protocol.
        CasoConsulta{"AutorizadaPelaChave", true, 0, "", 100, "Autorizado o uso da NF-e", false, ""},
        // A root 101 that carries only the note's authorisation (no cancellation event) proves the
        // authorisation: the pending note takes it, keeps its sale, and the operator is told.
        CasoConsulta{"CanceladaSoComAAutorizacao", false, 101, "Cancelamento de NF-e homologado", 100,
                     "Autorizado o uso da NF-e", false,
                     "A consulta respondeu o cancelamento da NF-e sem o seu evento de cancelamento; a NF-e "
                     "ficou com a autorização do seu protocolo.\rRetorno da SEFAZ: 101 - Cancelamento de "
                     "NF-e homologado"},
        CasoConsulta{"ChaveMuitoAntiga", true, 526, "Rejeição: Consulta a uma Chave de Acesso muito antiga",
                     0, "Rejeição: Consulta a uma Chave de Acesso muito antiga", true,
                     "Consulta a uma chave muito antiga!"},
        CasoConsulta{"NaoConsta", true, 217, "Rejeição: NF-e não consta na base de dados da SEFAZ", 217,
                     "Rejeição: NF-e não consta na base de dados da SEFAZ", false, ""},
        CasoConsulta{"SemResposta", false, -1, "", 0, "Falha na Transmissão", false, ""}),
    [](const auto& info) { return std::string(info.param.nome); });

} // namespace
