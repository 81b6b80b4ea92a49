// Issuing that never loses or forks a note, against the fake tax authority: an offline NFC-e keeps its
// document until that same document is authorised; a note whose send may have reached the authority is
// consulted before anything is sent again; an authorisation is stored only for the document sent; the
// access key is drawn once and kept; a failed send says why.
#include "dfe/util/DFeUtil.h"
#include "platform/util/ChaveAcesso.h"
#include "tests/fiscal/nfe/BaseSefaz.h"
#include "tests/platform/report/FerramentasPdf.h"
#include "tests/support/fiscal/FusoFixo.h"
#include "tests/support/fiscal/ImpressaoComoAssinado.h"
#include "tests/support/fiscal/RecuperacaoEmissao.h"
#include "tests/support/sefaz/AutoridadeFalsa.h"
#include "tests/support/sefaz/RespostasAutoridade.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

using namespace testenota;
using namespace testsupport::sefaz;

namespace {

const QString kAutorizacao = QStringLiteral("NFeAutorizacao4");
const QString kConsulta = QStringLiteral("NFeConsultaProtocolo4");

QString digestDe(const QString& xml) {
    return QRegularExpression(QStringLiteral("<DigestValue>([^<]*)</DigestValue>")).match(xml).captured(1);
}

class EmissaoSegura : public EmissaoSefaz {
  protected:
    // The sale's client with the address an NF-e's recipient needs.
    void destinatarioDaNFe() {
        sql(QStringLiteral("UPDATE CLIENTES SET CPF = '12345678909', RAZAO = 'JOSE DA SILVA', LOGRADOURO = "
                           "'AV PAULISTA', NUMERO = '1000', BAIRRO = 'BELA VISTA', COD_MUNIC = 3550308, "
                           "MUNICIPIO = 'SAO PAULO', UF = 'SP', CEP = '01310100' WHERE ID = 1"));
    }
    int cstat(int idNF) { return inteiro(QStringLiteral("SELECT CSTAT FROM NF WHERE ID = %1").arg(idNF)); }
    // The stored XML as bytes, to compare byte for byte.
    QByteArray xml(int idNF) { return documento(QStringLiteral("XML"), idNF); }
    // The signed document a build replaced, kept aside.
    QByteArray substituido(int idNF) { return documento(QStringLiteral("XML_SUBSTITUIDO"), idNF); }
    QByteArray documento(const QString& coluna, int idNF) {
        TSQLQuery& q = *DataModulo->Consulta;
        q.Close();
        q.SetSQL(QStringLiteral("SELECT %1 FROM NF WHERE ID = %2").arg(coluna).arg(idNF));
        q.Open();
        const QByteArray v = q.Fields(0).AsBytes();
        q.Close();
        return v;
    }
    // An authority that refuses a number it already authorised as a duplicate quoting the key it holds
    // (204 for the same key, 539 for another), and otherwise authorises.
    void duplicidadeCitaAChave() {
        sefaz().roteiro(kAutorizacao, [this](const Pedido& p) {
            const QString chave = chaveDoPedido(p);
            const auto autorizadas = sefaz().livro().autorizadas();
            for (auto it = autorizadas.cbegin(); it != autorizadas.cend(); ++it) {
                const QString outra = it.key().right(44);
                if (outra.mid(6, 28) != chave.mid(6, 28))
                    continue;
                const QString motivo = outra == chave
                                           ? QStringLiteral("Rejeição: Duplicidade de NF-e")
                                           : QStringLiteral("Rejeição: Duplicidade de NF-e, com "
                                                            "diferença na Chave de Acesso [chNFe:%1]")
                                                 .arg(outra);
                Resposta r;
                r.retorno = retorno::RetEnviNFe(
                    104, QStringLiteral("Lote processado"),
                    retorno::ProtNFe(chave, outra == chave ? 204 : 539, motivo, {}, {}), {});
                return r;
            }
            return sefaz().padrao(p);
        });
    }
    QString protocoloNoLivro(const QString& chave) {
        const auto autorizadas = sefaz().livro().autorizadas();
        for (auto it = autorizadas.cbegin(); it != autorizadas.cend(); ++it)
            if (it.key().right(44) == chave)
                return testsupport::sefaz::xml::Texto(it.value(), QStringLiteral("nProt"));
        return {};
    }
    // An NFC-e authorised with its answer lost, then issued offline while the consultation is also
    // unanswered, contingency switched off afterwards: the key authorised and the key printed.
    int perdidaEDepoisOffline(QString& autorizada, QString& impressa) {
        duplicidadeCitaAChave();
        sefaz().perderResposta(kAutorizacao);
        const int idNF = emitir(vendaPadrao());
        EXPECT_EQ(cstat(idNF), 0);
        autorizada = texto(QStringLiteral("CHAVE"), idNF);
        config.SetNFContigencia(true);
        sefaz().perderResposta(kConsulta);
        TFiscal f;
        f.EmitirNF(idNF, 65, 0);
        config.SetNFContigencia(false);
        EXPECT_EQ(cstat(idNF), 99);
        impressa = texto(QStringLiteral("CHAVE"), idNF);
        EXPECT_NE(impressa, autorizada);
        banco.dialogos().avisos.clear();
        return idNF;
    }
    // The row holds one document: its key, its protocol and its digest are those of the authorised one.
    void conferirAutorizada(int idNF, const QString& autorizada, const QByteArray& original) {
        EXPECT_EQ(cstat(idNF), 100);
        EXPECT_EQ(texto(QStringLiteral("CHAVE"), idNF), autorizada);
        EXPECT_EQ(texto(QStringLiteral("NPROT"), idNF), protocoloNoLivro(autorizada));
        const QString final = QString::fromUtf8(xml(idNF));
        EXPECT_TRUE(final.contains(QStringLiteral("<nfeProc")));
        EXPECT_EQ(retorno::ChaveDaNota(xml(idNF)), autorizada);
        EXPECT_EQ(digestDe(final), digestDe(QString::fromUtf8(original)));
    }
    // A note issued offline at the checkout, contingency switched off afterwards.
    int notaOffline() {
        config.SetNFContigencia(true);
        const int idNF = emitir(vendaPadrao());
        config.SetNFContigencia(false);
        banco.dialogos().avisos.clear();
        return idNF;
    }
};

// A note in contingency consulted while the authority does not know it yet keeps its state and its XML
// byte for byte; it cannot be voided; then it is sent unchanged (same key, same digest) and authorised.
TEST_F(EmissaoSegura, ContingenciaGuardaODocumentoAteSerAutorizado) {
    const int idNF = notaOffline();
    ASSERT_EQ(cstat(idNF), 99);
    const QByteArray original = xml(idNF);
    const QString chave = texto(QStringLiteral("CHAVE"), idNF);

    for (bool porChave : {false, true}) {
        SCOPED_TRACE(porChave);
        TFiscal f;
        f.ID_NF = idNF;
        if (porChave)
            f.ConsultarChave(chave);
        else
            f.ConsultarNF();
        EXPECT_EQ(cstat(idNF), 99);
        EXPECT_EQ(xml(idNF), original);
        EXPECT_EQ(texto(QStringLiteral("CHAVE"), idNF), chave);
        ASSERT_FALSE(avisos().isEmpty());
        EXPECT_TRUE(avisos().last().contains(QStringLiteral("217 - Rejeição: NF-e não consta")))
            << avisos().last().toStdString();
    }

    TFiscal v;
    v.ID_NF = idNF;
    v.InutilizarNumeracao();
    EXPECT_TRUE(sefaz().pedidos(QStringLiteral("NFeInutilizacao4")).isEmpty());
    EXPECT_TRUE(avisos().last().contains(QStringLiteral("contingência"))) << avisos().last().toStdString();
    EXPECT_EQ(cstat(idNF), 99);

    TFiscal e;
    e.EmitirNF(idNF, 65, 99);
    const QList<Pedido> envios = sefaz().pedidos(kAutorizacao);
    ASSERT_EQ(envios.size(), 1);
    const QByteArray enviada = retorno::NotasDoLote(envios[0].dados).first();
    EXPECT_EQ(retorno::ChaveDaNota(enviada), chave);
    EXPECT_EQ(retorno::DigestDaNota(enviada), digestDe(QString::fromUtf8(original)));
    EXPECT_EQ(cstat(idNF), 100);
    EXPECT_EQ(digestDe(QString::fromUtf8(xml(idNF))), digestDe(QString::fromUtf8(original)));
    EXPECT_TRUE(sefaz().erros().isEmpty()) << sefaz().erros().join('\n').toStdString();
}

// The first send reached the authority, which authorised it, but the program never stored the answer
// (lost on the way, or the program was killed after the send). "Transmitir" consults the key first and
// stores the authority's protocol with the stored XML: one authorisation request for the key, not two.
struct CasoReenvio {
    const char* nome;
    const char* depois; // the row as the program left it
};

class Reenvio : public EmissaoSegura, public ::testing::WithParamInterface<CasoReenvio> {};

TEST_P(Reenvio, ConsultaAntesENaoBifurca) {
    sefaz().roteiro(kAutorizacao, [&](const Pedido& p) {
        sefaz().padrao(p); // authorised and kept by the authority
        Resposta perdida;
        perdida.status = 500;
        perdida.corpoBruto = "falha";
        return perdida;
    });
    const int idNF = emitir(vendaPadrao());
    ASSERT_GT(idNF, 0);
    EXPECT_EQ(cstat(idNF), 0);
    EXPECT_TRUE(texto(QStringLiteral("XMOTIVO"), idNF).startsWith(QStringLiteral("Falha na Transmissão")));
    if (*GetParam().depois)
        sql(QString::fromUtf8(GetParam().depois).arg(idNF));
    const QString chave = texto(QStringLiteral("CHAVE"), idNF);
    const QByteArray guardado = xml(idNF);
    ASSERT_TRUE(sefaz().autorizadas().contains(chave));
    sefaz().roteiro(kAutorizacao, [&](const Pedido& p) { return sefaz().padrao(p); });

    TFiscal f;
    f.EmitirNF(idNF, 65, cstat(idNF));
    EXPECT_EQ(sefaz().pedidos(kAutorizacao).size(), 1);
    EXPECT_EQ(sefaz().pedidos(kConsulta).size(), 1);
    EXPECT_EQ(cstat(idNF), 100);
    EXPECT_EQ(texto(QStringLiteral("CHAVE"), idNF), chave);
    EXPECT_EQ(texto(QStringLiteral("NPROT"), idNF).size(), 15);
    const QString final = QString::fromUtf8(xml(idNF));
    EXPECT_TRUE(final.contains(QStringLiteral("<nfeProc")));
    EXPECT_EQ(digestDe(final), digestDe(QString::fromUtf8(guardado)));
    EXPECT_EQ(impressos().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Casos, Reenvio,
                         ::testing::Values(CasoReenvio{"RespostaPerdida", ""},
                                           // Killed after the send: the row still as the build stored it.
                                           CasoReenvio{
                                               "MortoAposAutorizar",
                                               "UPDATE NF SET CSTAT = 0, XMOTIVO = '' WHERE ID = %1"}),
                         [](const auto& info) { return std::string(info.param.nome); });

// The first send was authorised but its answer lost; contingency on, the consultation unanswered, an
// offline note of another key was printed. Sent once contingency is off, it is refused as a duplicate of
// the first key: the first document, kept aside by the build that replaced it, is found authorised and
// stands in the row whole (key, protocol, digest); the note printed is kept aside and the operator is told
// it is not valid.
TEST_F(EmissaoSegura, ContingenciaDepoisDaRespostaPerdidaGuardaAAutorizada) {
    QString autorizada, impressa;
    const int idNF = perdidaEDepoisOffline(autorizada, impressa);
    ASSERT_EQ(retorno::ChaveDaNota(substituido(idNF)), autorizada);
    const QByteArray original = substituido(idNF);
    const int impressosAntes = int(impressos().size());

    TFiscal f;
    f.EmitirNF(idNF, 65, 99);
    conferirAutorizada(idNF, autorizada, original);
    EXPECT_EQ(retorno::ChaveDaNota(substituido(idNF)), impressa);
    EXPECT_EQ(impressos().size(), impressosAntes + 1);
    const QStringList ditos = avisos().filter(autorizada);
    ASSERT_FALSE(ditos.isEmpty()) << avisos().join(u'|').toStdString();
    EXPECT_TRUE(ditos.last().contains(impressa));
    EXPECT_TRUE(ditos.last().contains(QStringLiteral("não é válido")));
}

// The same road when the consultation of the first key is also unanswered: the 539 is stored with its
// warning, and the list's "Consultar" of the key it quotes settles it. With the first document kept, it is
// stored whole; without it (another station's, say), nothing is stored over the note's document, and the
// operator is told the number is authorised under the other key and the note printed is not valid.
TEST_F(EmissaoSegura, ConsultaDaChaveCitadaSoGuardaODocumentoDela) {
    for (bool guardado : {true, false}) {
        SCOPED_TRACE(guardado);
        QString autorizada, impressa;
        const int idNF = perdidaEDepoisOffline(autorizada, impressa);
        const QByteArray original = substituido(idNF);
        sefaz().roteiro(kConsulta, [&](const Pedido& p) {
            return p.Campo(QStringLiteral("chNFe")) == autorizada ? Resposta::Falha() : sefaz().padrao(p);
        });
        TFiscal e;
        e.EmitirNF(idNF, 65, 99);
        ASSERT_EQ(cstat(idNF), 539);
        const QString motivo = texto(QStringLiteral("XMOTIVO"), idNF);
        EXPECT_TRUE(motivo.contains(autorizada)) << motivo.toStdString();
        sefaz().roteiro(kConsulta, [&](const Pedido& p) { return sefaz().padrao(p); });
        if (!guardado)
            sql(QStringLiteral("UPDATE NF SET XML_SUBSTITUIDO = NULL WHERE ID = %1").arg(idNF));
        const QByteArray offline = xml(idNF);
        banco.dialogos().avisos.clear();

        TFiscal f;
        f.ID_NF = idNF;
        f.Modelo = 65;
        f.ConsultarChaveDoMotivo(motivo);
        if (guardado) {
            conferirAutorizada(idNF, autorizada, original);
            EXPECT_EQ(substituido(idNF), offline);
        } else {
            EXPECT_EQ(cstat(idNF), 539);
            EXPECT_EQ(texto(QStringLiteral("CHAVE"), idNF), impressa);
            EXPECT_TRUE(texto(QStringLiteral("NPROT"), idNF).isEmpty());
            EXPECT_EQ(texto(QStringLiteral("XMOTIVO"), idNF), motivo);
            EXPECT_EQ(xml(idNF), offline);
            EXPECT_TRUE(substituido(idNF).isEmpty());
        }
        ASSERT_FALSE(avisos().isEmpty());
        const QString aviso = avisos().last();
        EXPECT_TRUE(aviso.contains(autorizada) && aviso.contains(impressa)) << aviso.toStdString();
        EXPECT_TRUE(aviso.contains(QStringLiteral("não é válido"))) << aviso.toStdString();
        EXPECT_EQ(aviso.contains(QStringLiteral("não guarda")), !guardado) << aviso.toStdString();
    }
}

// A 539 whose reason quotes the key of another document (another number, series, model or issuer, even
// one the authority authorised): the list's "Consultar" does not act on it. The key is not consulted,
// the row keeps its state and its document, and the operator is told the answer quotes another document.
TEST_F(EmissaoSegura, ChaveCitadaDeOutroDocumentoNadaGuarda) {
    QString autorizada, impressa;
    const int idNF = perdidaEDepoisOffline(autorizada, impressa);
    sefaz().roteiro(kConsulta, [&](const Pedido& p) {
        return p.Campo(QStringLiteral("chNFe")) == autorizada ? Resposta::Falha() : sefaz().padrao(p);
    });
    TFiscal e;
    e.EmitirNF(idNF, 65, 99);
    ASSERT_EQ(cstat(idNF), 539);
    sefaz().roteiro(kConsulta, [&](const Pedido& p) { return sefaz().padrao(p); });
    // Another note of the shop, authorised: the authority knows its key.
    const QString outroNumero = texto(QStringLiteral("CHAVE"), emitir(vendaPadrao()));
    ASSERT_FALSE(protocoloNoLivro(outroNumero).isEmpty());
    const auto trocar = [&](util::CampoChave campo, const QString& valor) {
        QString k = autorizada.left(util::chave::TamanhoCorpo);
        k.replace(campo.inicio, campo.tamanho, valor);
        return k + QString::number(util::DigitoChaveAcesso(k));
    };
    const struct {
        const char* nome;
        QString chave;
    } casos[] = {
        {"outro número", outroNumero},
        {"outra série", trocar(util::chave::Serie, QStringLiteral("998"))},
        {"outro modelo", trocar(util::chave::Modelo, QStringLiteral("55"))},
        {"outro emitente", trocar(util::chave::Documento, QStringLiteral("99888777000166"))},
    };
    const QByteArray documento = xml(idNF);
    const QString motivo = texto(QStringLiteral("XMOTIVO"), idNF);
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const qsizetype consultas = sefaz().pedidos(kConsulta).size();
        banco.dialogos().avisos.clear();
        TFiscal f;
        f.ID_NF = idNF;
        f.Modelo = 65;
        f.ConsultarChaveDoMotivo(
            QStringLiteral("Rejeição: Duplicidade de NF-e, com diferença na Chave de Acesso [chNFe:%1]")
                .arg(caso.chave));
        EXPECT_EQ(sefaz().pedidos(kConsulta).size(), consultas);
        EXPECT_EQ(cstat(idNF), 539);
        EXPECT_EQ(texto(QStringLiteral("CHAVE"), idNF), impressa);
        EXPECT_TRUE(texto(QStringLiteral("NPROT"), idNF).isEmpty());
        EXPECT_EQ(texto(QStringLiteral("XMOTIVO"), idNF), motivo);
        EXPECT_EQ(xml(idNF), documento);
        ASSERT_EQ(avisos().size(), 1) << avisos().join(u'|').toStdString();
        EXPECT_TRUE(avisos().first().contains(QStringLiteral("é de outro documento")) &&
                    avisos().first().contains(caso.chave))
            << avisos().first().toStdString();
        EXPECT_FALSE(avisos().first().contains(QStringLiteral("autorizada")))
            << avisos().first().toStdString();
    }
}

// The receipt the issuing cycle prints right after the authorisation (not a reprint of the stored XML)
// shows the emission and the authorisation at the emission's offset, whatever the machine's zone: the
// authority answers in -03:00 and its offset travels with the protocol.
TEST_F(EmissaoSegura, ImpressoDaEmissaoMostraOsMomentosNumFuso) {
    for (const char* tz : {"UTC", "Asia/Tokyo"}) {
        SCOPED_TRACE(tz);
        testsupport::FusoDaMaquina naMaquina(tz);
        sefaz().reescrever(kAutorizacao, RecebidoDepoisDaEmissao(97));
        const qsizetype antes = impressos().size();
        const int idNF = emitir(vendaPadrao());
        sefaz().reescrever(kAutorizacao, {});
        ASSERT_EQ(cstat(idNF), 100);
        ASSERT_EQ(impressos().size(), antes + 1);
        const QString dhEmi = testsupport::sefaz::xml::Texto(xml(idNF), QStringLiteral("dhEmi"));
        EXPECT_TRUE(
            dhEmi.endsWith(qstrcmp(tz, "UTC") == 0 ? QStringLiteral("+00:00") : QStringLiteral("+09:00")))
            << dhEmi.toStdString();
        const QString texto = testerelatorio::TextoPdf(impressos().last());
        for (const QString& momento : MomentosNoFusoDaEmissao(dhEmi, 97))
            EXPECT_TRUE(texto.contains(momento)) << momento.toStdString() << "\n" << texto.toStdString();
    }
}

// A note the authority does not know is sent again with the same key.
TEST_F(EmissaoSegura, ReenvioDeNotaDesconhecidaMantemAChave) {
    sefaz().enfileirar(kAutorizacao, Resposta{{}, 500, "falha", 0});
    const int idNF = emitir(vendaPadrao());
    ASSERT_EQ(cstat(idNF), 0);
    const QString chave = texto(QStringLiteral("CHAVE"), idNF);
    banco.dialogos().avisos.clear();
    TFiscal f;
    f.EmitirNF(idNF, 65, 0);
    EXPECT_EQ(sefaz().pedidos(kConsulta).size(), 1);
    // The consultation before the send answers the program; the operator sees only the authorisation.
    EXPECT_TRUE(banco.dialogos().avisos.filter(QStringLiteral("Status Código: 217")).isEmpty())
        << banco.dialogos().avisos.join(u'|').toStdString();
    const QList<Pedido> envios = sefaz().pedidos(kAutorizacao);
    ASSERT_EQ(envios.size(), 2);
    EXPECT_EQ(retorno::ChaveDaNota(retorno::NotasDoLote(envios[1].dados).first()), chave);
    EXPECT_EQ(cstat(idNF), 100);
    EXPECT_EQ(texto(QStringLiteral("CHAVE"), idNF), chave);
}

// An authorisation that is not for the document sent stores nothing and says so.
struct CasoProtocolo {
    const char* nome;
    const char* de;
    const char* para;
    bool outraChave;
};

class ProtocoloDeOutro : public EmissaoSegura, public ::testing::WithParamInterface<CasoProtocolo> {};

TEST_P(ProtocoloDeOutro, NadaGuardado) {
    const CasoProtocolo& caso = GetParam();
    const QString outra =
        MontarChaveAcesso(35, QStringLiteral("11222333000181"), 1, QDate(2026, 3, 10), 999, 1, 12345678, 65);
    sefaz().roteiro(kAutorizacao, [&](const Pedido& p) {
        Resposta r = sefaz().padrao(p);
        if (caso.outraChave) {
            const QString chave = chaveDoPedido(p);
            r.retorno.replace(chave.toUtf8(), outra.toUtf8());
        } else {
            r.retorno.replace(caso.de, caso.para);
        }
        return r;
    });
    const int idNF = emitir(vendaPadrao());
    ASSERT_GT(idNF, 0);
    EXPECT_EQ(cstat(idNF), 0);
    EXPECT_TRUE(texto(QStringLiteral("NPROT"), idNF).isEmpty());
    EXPECT_FALSE(QString::fromUtf8(xml(idNF)).contains(QStringLiteral("<nfeProc")));
    EXPECT_TRUE(impressos().isEmpty());
    // One box, saying why: the key the answer named, never an empty one.
    ASSERT_EQ(avisos().size(), 1) << avisos().join(u'|').toStdString();
    EXPECT_TRUE(avisos().first().contains(QStringLiteral("não é da nota enviada")))
        << avisos().first().toStdString();
    EXPECT_FALSE(avisos().first().contains(QStringLiteral("chave  "))) << avisos().first().toStdString();
    if (caso.outraChave) {
        EXPECT_TRUE(avisos().first().contains(outra)) << avisos().first().toStdString();
    }
}

// The consultation's box shows the key the answer named, not the one asked for; the refusal follows.
TEST_F(EmissaoSegura, ConsultaMostraAChaveRespondida) {
    const int idNF = emitir(vendaPadrao());
    ASSERT_EQ(cstat(idNF), 100);
    const QString outra = QStringLiteral("35260311222333000181650010000001231000003690");
    sefaz().reescrever(kConsulta, [&](const Pedido&, const QByteArray& r) {
        return xml::TrocarTexto(r, QStringLiteral("chNFe"), outra);
    });
    banco.dialogos().avisos.clear();
    TFiscal f;
    f.ID_NF = idNF;
    f.Modelo = 65;
    f.ConsultarNF();
    sefaz().reescrever(kConsulta, nullptr);
    const QStringList& avisos = banco.dialogos().avisos;
    EXPECT_FALSE(avisos.filter(QStringLiteral("Chave Acesso: ") + outra).isEmpty())
        << avisos.join(u'|').toStdString();
    EXPECT_TRUE(
        avisos.filter(QStringLiteral("Chave Acesso: ") + texto(QStringLiteral("CHAVE"), idNF)).isEmpty())
        << avisos.join(u'|').toStdString();
    EXPECT_EQ(cstat(idNF), 100);
}

INSTANTIATE_TEST_SUITE_P(Casos, ProtocoloDeOutro,
                         ::testing::Values(CasoProtocolo{"OutraChave", "", "", true},
                                           CasoProtocolo{"OutroAmbiente", "<tpAmb>2</tpAmb>",
                                                         "<tpAmb>1</tpAmb>", false},
                                           CasoProtocolo{"OutroDigest", "<digVal>", "<digVal>AAAA", false}),
                         [](const auto& info) { return std::string(info.param.nome); });

// The code of the key is drawn from a cryptographic source, once per note: nothing about the note's
// number tells it. Over a run of notes every code is valid and never the number; the same number drawn
// again gets other codes (a function of the number, however mixed, would repeat); the codes neither
// follow the numbers (no correlation, no steady step) nor crowd a part of the range. The limits leave
// chance failures at odds below one in a million. A note built again keeps the key it was first given.
TEST_F(EmissaoSegura, CodigoDaChaveSorteadoUmaVezPorNota) {
    constexpr int kNotas = 1000;
    std::vector<double> codigos;
    for (int nNF = 1; nNF <= kNotas; ++nNF) {
        const int c = TFiscal::CodigoNumericoDaNota(QString(), 65, 1, nNF);
        EXPECT_NE(c, nNF);
        EXPECT_TRUE(CodigoNumericoValido(c, nNF, 8)) << c;
        codigos.push_back(c);
    }
    // The same number again and again: 200 draws of eight digits repeat with odds about 1 in 5000.
    std::set<int> mesmoNumero;
    for (int i = 0; i < 200; ++i)
        mesmoNumero.insert(TFiscal::CodigoNumericoDaNota(QString(), 65, 1, 777));
    EXPECT_GE(mesmoNumero.size(), 199u);
    // No steady step from one number to the next.
    std::set<double> passos;
    for (int i = 1; i < kNotas; ++i)
        passos.insert(codigos[i] - codigos[i - 1]);
    EXPECT_GE(passos.size(), size_t(kNotas - 10));
    // No correlation with the number: for independent draws it stays within 0.032 either way by one
    // standard deviation; 0.16 is five.
    double mn = 0, mc = 0;
    for (int i = 0; i < kNotas; ++i)
        mn += i + 1, mc += codigos[i];
    mn /= kNotas, mc /= kNotas;
    double snc = 0, snn = 0, scc = 0;
    for (int i = 0; i < kNotas; ++i) {
        const double dn = i + 1 - mn, dc = codigos[i] - mc;
        snc += dn * dc, snn += dn * dn, scc += dc * dc;
    }
    EXPECT_LT(std::abs(snc / std::sqrt(snn * scc)), 0.16);
    // Spread over the whole range: each tenth holds about a hundred codes, never under forty.
    int decimos[10] = {};
    for (double c : codigos)
        ++decimos[std::min(9, int(c / 10000000))];
    for (int d = 0; d < 10; ++d)
        EXPECT_GE(decimos[d], 40) << d;
    // Not the old arithmetic of the number.
    EXPECT_NE(TFiscal::CodigoNumerico(2001), 6003);

    const int idNF = notaDaVenda(vendaPadrao(), 65);
    TFiscal a;
    a.ID_NF = idNF;
    a.Modelo = 65;
    a.GerarNFSemEnviar(true);
    const QString chave = texto(QStringLiteral("CHAVE"), idNF);
    ASSERT_TRUE(ValidarChaveAcesso(chave));
    for (int i = 0; i < 2; ++i) {
        TFiscal b;
        b.ID_NF = idNF;
        b.Modelo = 65;
        b.GerarNFSemEnviar(true);
        EXPECT_EQ(texto(QStringLiteral("CHAVE"), idNF), chave);
    }
    TFiscal e;
    e.EmitirNF(idNF, 65, 0);
    ASSERT_EQ(sefaz().pedidos(kAutorizacao).size(), 1);
    EXPECT_EQ(retorno::ChaveDaNota(retorno::NotasDoLote(sefaz().pedidos(kAutorizacao)[0].dados).first()),
              chave);
    EXPECT_EQ(cstat(idNF), 100);
}

// A send refused by the TLS layer (here: an authority that asks a certificate the shop does not hold)
// says why after "Falha na Transmissão".
TEST_F(EmissaoSegura, FalhaDizOMotivo) {
    sefaz().parar();
    const int idNF = emitir(vendaPadrao());
    ASSERT_GT(idNF, 0);
    const QString motivo = texto(QStringLiteral("XMOTIVO"), idNF);
    EXPECT_TRUE(motivo.startsWith(QStringLiteral("Falha na Transmissão: "))) << motivo.toStdString();
    EXPECT_GT(motivo.size(), QStringLiteral("Falha na Transmissão: ").size());
}

// A wrong certificate password is said at once, nothing is sent.
TEST_F(EmissaoSegura, SenhaErradaDitaNaFalha) {
    config.SetNFCertSenha(QStringLiteral("errada"));
    const int idNF = emitir(vendaPadrao());
    ASSERT_GT(idNF, 0);
    EXPECT_TRUE(sefaz().pedidos(kAutorizacao).isEmpty());
    ASSERT_FALSE(avisos().isEmpty());
    EXPECT_TRUE(avisos().last().startsWith(QStringLiteral("Falha na Transmissão\r")));
    EXPECT_TRUE(avisos().last().contains(QStringLiteral("senha"))) << avisos().last().toStdString();
}

// The recovery suite every family runs: NFC-e and NF-e issued normally, and the NFC-e whose operator,
// once the send went wrong, switched contingency on and issued again (then off, and sent what is pending).
template <int Modelo, bool Contingencia> class FamiliaNota : public EmissaoSegura {
  protected:
    void SetUp() override {
        EmissaoSegura::SetUp();
        if (Modelo == 55)
            destinatarioDaNFe();
    }
    AutoridadeFalsa& autoridade() { return sefaz(); }
    QString servicoEnvio() const { return kAutorizacao; }
    QString servicoConsulta() const { return kConsulta; }
    static QString tagProtocolo() { return QStringLiteral("protNFe"); }
    QString chaveDoPedido(const Pedido& p) const { return EmissaoSefaz::chaveDoPedido(p); }
    Resposta duplicidade(const Pedido& p, int cStat) const {
        Resposta r;
        r.retorno =
            retorno::RetEnviNFe(104, QStringLiteral("Lote processado"),
                                retorno::ProtNFe(chaveDoPedido(p), cStat,
                                                 QStringLiteral("Rejeição: Duplicidade de NF-e"), {}, {}),
                                {});
        return r;
    }
    int novoDocumento() { return notaDaVenda(vendaPadrao(), Modelo); }
    void alterar(int id) {
        sql(QStringLiteral("UPDATE NF SET INFCPL = 'Trocas em 7 dias ' || ID WHERE ID = %1").arg(id));
    }
    int status(int id) { return cstat(id); }
    QString chave(int id) { return texto(QStringLiteral("CHAVE"), id); }
    QByteArray xml(int id) { return EmissaoSegura::xml(id); }
    QString pastaArquivos() const { return lig->pasta.path(); }
    static QString tabela() { return QStringLiteral("NF"); }
    void transmitir(int id) {
        TFiscal f;
        f.EmitirNF(id, Modelo, cstat(id));
    }
    void reenviar(int id) {
        if (Contingencia)
            config.SetNFContigencia(true);
        transmitir(id);
        config.SetNFContigencia(false);
        if (cstat(id) != 100)
            transmitir(id);
    }
    void mostrarRespostas() { testsupport::recuperacao::MostrarRespostas(TFiscal::AjustarComponente); }
    QStringList caixas() { return banco.dialogos().avisos; }
};

using NFCe = FamiliaNota<65, false>;
using NFe = FamiliaNota<55, false>;
using NFCeEmContingencia = FamiliaNota<65, true>;
using TiposNota = ::testing::Types<NFCe, NFe, NFCeEmContingencia>;

// The notes' profile of the print suite: the NFC-e sent and authorised, and the NFC-e issued offline in
// contingency (printed at once, not sent). The product's long description and the note's remarks hold
// what the writer changes, doubled blanks and a line break, so the receipt's lines wrap elsewhere. (The A4
// DANFE of an NF-e wraps word by word: blanks leave it alike.)
template <bool Contingencia> class ImpressaoNota : public FamiliaNota<65, Contingencia> {
  protected:
    void aoImprimir(std::function<void(const QString& pdf, const QByteArray& xml)> impresso) {
        TFiscal::ImprimirNota = [this, impresso](nfe::TMcNFe& mc, nfe::TMcDFeDANFeReport& report) {
            const QString destino =
                this->lig->pasta.filePath(QStringLiteral("impresso%1/").arg(++m_impressos));
            QDir().mkpath(destino);
            report.MostraPreview = false;
            report.SetPathPDF(destino);
            mc.NotasFiscais().ImprimirTodasPDF();
            impresso(report.ArquivoPDF(), mc.NotasFiscais()[0].XMLOriginal().toUtf8());
        };
    }
    int documentoComTextos() {
        const int id = this->novoDocumento();
        this->sql(QStringLiteral("UPDATE NF_ITENS SET XPROD = '%1' WHERE ID_NF = %2").arg(kProduto).arg(id));
        this->sql(QStringLiteral("UPDATE NF SET INFCPL = '%1' || ASCII_CHAR(10) || 'SEM DEVOLUÇÃO EM "
                                 "DINHEIRO' WHERE ID = %2")
                      .arg(kObservacao)
                      .arg(id));
        return id;
    }
    // Blanks leave no trace in pdftotext's words: what they change is where the description wraps.
    QStringList textosGuardados() const { return {}; }
    void emitir(int id) {
        this->config.SetNFContigencia(Contingencia);
        this->transmitir(id);
        this->config.SetNFContigencia(false);
    }
    static int statusEmitido() { return Contingencia ? 99 : 100; }
    void imprimir(int id) {
        TFiscal f;
        f.ID_NF = id;
        f.Modelo = 65;
        f.ImprimirCupom();
    }
    static QString pastaArtefatos() { return QStringLiteral("danfe"); }
    static QString tabela() { return QStringLiteral("NF"); }
    static QString marcaCancelada() { return QStringLiteral("NFC-e CANCELADA"); }

  private:
    static inline const QString kProduto = QStringLiteral(
        "ÁGUA  MINERAL  SEM  GÁS  GARRAFA  PET  500  ML  FARDO  COM  12  UNIDADES  LOTE  2026");
    static inline const QString kObservacao = QStringLiteral(
        "MERCADORIA  CONFERIDA  NO  ATO  DA  ENTREGA,  TROCAS  EM  7  DIAS  SOMENTE  COM  ESTA  NOTA  E  "
        "A  EMBALAGEM  ORIGINAL,  NO  HORARIO  COMERCIAL  DA  LOJA  E  SEM  SINAIS  DE  USO");
    int m_impressos = 0;
};
using ImpressaoNotas = ::testing::Types<ImpressaoNota<false>, ImpressaoNota<true>>;

} // namespace

namespace testsupport::recuperacao {
INSTANTIATE_TYPED_TEST_SUITE_P(Notas, RecuperacaoEmissao, TiposNota);
} // namespace testsupport::recuperacao

namespace testsupport::impressao {
INSTANTIATE_TYPED_TEST_SUITE_P(Notas, ImpressaoComoAssinado, ImpressaoNotas);
} // namespace testsupport::impressao

// ------------------------------------------------------------------ the authority's answers, as a family

namespace {

// The notes' profile of the suite every family runs: an NFC-e and an NF-e issued from a sale.
template <int Modelo> class PerfilRespostasNFe : public EmissaoSegura {
  protected:
    void SetUp() override {
        EmissaoSegura::SetUp();
        if (Modelo == 55)
            destinatarioDaNFe();
    }
    int autorizado() { return enviado(); }
    void consultar(int id) {
        TFiscal f;
        f.ID_NF = id;
        f.Modelo = Modelo;
        f.ConsultarNF();
    }
    void cancelar(int id) {
        banco.dialogos().respostasEntrada = {QStringLiteral("Cliente desistiu da compra no caixa")};
        TFiscal f;
        f.ID_NF = id;
        f.Modelo = Modelo;
        f.CancelarNF();
    }
    LinhaGuardada linha(int id) {
        return {cstat(id), texto(QStringLiteral("NPROT"), id), xml(id),
                texto(QStringLiteral("COALESCE(ID_VENDA, 0)"), id)};
    }
    static bool encerrar(int) { return false; }
    QString emissorCpf() {
        config.SetCNPJEmissor(chaves::CpfComoCnpj);
        config.SetNF_LocalCertA1(testsupport::CertificadoDaPessoaDoCpf());
        return {};
    }
    AutoridadeFalsa& autoridade() { return sefaz(); }
    static QString servicoConsulta() { return kConsulta; }
    static QString tagChave() { return QStringLiteral("chNFe"); }
    static QString outraChave() {
        return Modelo == 65 ? QStringLiteral("35260311222333000181650010000001231000003690")
                            : QStringLiteral("35260311222333000181550010000001231000003690");
    }
    static QString servicoEnvio() { return kAutorizacao; }
    int enviado() {
        if (Modelo == 65)
            return emitir(vendaPadrao());
        const int id = notaDaVenda(vendaPadrao(), Modelo);
        TFiscal f;
        f.EmitirNF(id, Modelo, cstat(id));
        return id;
    }
    static QString esquema(bool processado) {
        return processado ? QStringLiteral("nfe/procNFe_v4.00.xsd") : QStringLiteral("nfe/nfe_v4.00.xsd");
    }
};

using PerfisNFe = ::testing::Types<PerfilRespostasNFe<65>, PerfilRespostasNFe<55>>;
INSTANTIATE_TYPED_TEST_SUITE_P(NFe, RespostasAutoridade, PerfisNFe);

} // namespace
