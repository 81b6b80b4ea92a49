#pragma once
// The issuing tests: the note store's database with a shop set up as an issuer in São Paulo, products
// with their tax rules, stored sales, and the built document written, signed by the test certificate and
// checked by the official schema, xmllint and xmlsec1.
#include "nfe/model/McNFeXmlWriter.h"
#include "platform/dfeutil/McDateTime.h"

#include "tests/fiscal/nfe/BaseNota.h"
#include "tests/fiscal/nfe/Emissor.h"
#include "tests/support/RelogioFalso.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/fiscal/FacadeTeste.h"
#include "tests/support/fiscal/FusoFixo.h"

#include <QMap>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace testenota {

inline const QString kNsNFe = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

using testsupport::FusoFixo;

// One product's tax rule (PRODUTOS_TRIB) and fuel rule (PRODUTOS_COMB).
struct Regra {
    QString cfop = QStringLiteral("5102");
    int icmsCst = 102;
    const char* icms = "0";
    const char* icmsRed = "0";
    int pisCst = 49;
    const char* pis = "0";
    int cofinsCst = 49;
    const char* cofins = "0";
    const char* pisCofinsRed = "0";
    const char* adRem = "0";
    int anp = 0; // with a fuel rule when positive
};

struct ItemVenda {
    QString cprod;
    const char* qtd;
    const char* valor;
    const char* desconto = "0";
};

struct PagamentoVenda {
    int forma;
    const char* valor;
    int bandeira = -1;
    const char* troco = "0";
    QString descr = {}; // the payment's identification
};

// ICMSTot element by element against what the items write, every element of it compared: the sums of the
// elements of the same name in every item's ICMS group (vICMSST adds to vST) and ICMSUFDest, of its II,
// IPI and returned IPI, of the values its PIS and COFINS groups write (not those of PISST and COFINSST,
// which the total leaves out) and of its vTotTrib; of the prod's vFrete, vSeg, vDesc and vOutro of every
// item and of its vProd only when it is in the total (indTot 1); vNF from those sums. An optional total
// is absent when its sum is zero; quantities carry two places in the total.
inline void conferirICMSTotDosItens(const QByteArray& xml) {
    using Valores = QMap<QString, QString>; // an item's leaves by their path under det
    QList<Valores> itens;
    Valores total;
    QXmlStreamReader x(xml);
    QStringList pilha;
    QString texto;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            pilha << x.name().toString();
            texto.clear();
            if (pilha.last() == u"det")
                itens.emplaceBack();
        } else if (x.isCharacters()) {
            texto += x.text();
        } else if (x.isEndElement()) {
            const qsizetype n = pilha.size();
            const qsizetype det = pilha.lastIndexOf(u"det"_qs);
            if (n >= 2 && pilha[n - 2] == u"ICMSTot")
                total.insert(pilha.last(), texto);
            else if (det >= 0 && det < n - 1)
                itens.last().insert(pilha.mid(det + 1).join(u'/'), texto);
            pilha.removeLast();
            texto.clear();
        }
    }
    ASSERT_FALSE(itens.isEmpty());
    // In ten-thousandths, as the values are written with at most four places.
    auto numero = [](const QString& t) { return qRound64(t.toDouble() * 10000); };
    const QMap<QString, QString> doICMS = {{u"vBC"_qs, u"vBC"_qs},
                                           {u"vICMS"_qs, u"vICMS"_qs},
                                           {u"vICMSDeson"_qs, u"vICMSDeson"_qs},
                                           {u"vFCP"_qs, u"vFCP"_qs},
                                           {u"vBCST"_qs, u"vBCST"_qs},
                                           {u"vICMSST"_qs, u"vST"_qs},
                                           {u"vFCPST"_qs, u"vFCPST"_qs},
                                           {u"vFCPSTRet"_qs, u"vFCPSTRet"_qs},
                                           {u"qBCMono"_qs, u"qBCMono"_qs},
                                           {u"vICMSMono"_qs, u"vICMSMono"_qs},
                                           {u"qBCMonoReten"_qs, u"qBCMonoReten"_qs},
                                           {u"vICMSMonoReten"_qs, u"vICMSMonoReten"_qs},
                                           {u"qBCMonoRet"_qs, u"qBCMonoRet"_qs},
                                           {u"vICMSMonoRet"_qs, u"vICMSMonoRet"_qs}};
    // Paths whose value adds to a total of the same name, whatever the item's indTot.
    const QStringList exatos = {u"prod/vFrete"_qs,
                                u"prod/vSeg"_qs,
                                u"prod/vDesc"_qs,
                                u"prod/vOutro"_qs,
                                u"imposto/vTotTrib"_qs,
                                u"imposto/ICMSUFDest/vFCPUFDest"_qs,
                                u"imposto/ICMSUFDest/vICMSUFDest"_qs,
                                u"imposto/ICMSUFDest/vICMSUFRemet"_qs,
                                u"imposto/II/vII"_qs,
                                u"imposto/IPI/IPITrib/vIPI"_qs,
                                u"impostoDevol/IPI/vIPIDevol"_qs};
    QMap<QString, qint64> somas;
    // Every total is compared, those no item writes as zero.
    for (auto i = total.cbegin(); i != total.cend(); ++i)
        somas[i.key()] += 0;
    for (const Valores& item : itens) {
        for (auto i = item.cbegin(); i != item.cend(); ++i) {
            const QStringList partes = i.key().split(u'/');
            const QString& tag = partes.last();
            if (exatos.contains(i.key()))
                somas[tag] += numero(i.value());
            else if (i.key() == u"prod/vProd" && item.value(u"prod/indTot"_qs) == u"1")
                somas[tag] += numero(i.value());
            else if (partes.size() == 4 && partes[0] == u"imposto" && partes[1] == u"ICMS" &&
                     doICMS.contains(tag))
                somas[doICMS.value(tag)] += numero(i.value());
            else if (partes.size() == 4 && partes[0] == u"imposto" &&
                     ((partes[1] == u"PIS" && tag == u"vPIS") ||
                      (partes[1] == u"COFINS" && tag == u"vCOFINS")))
                somas[tag] += numero(i.value());
        }
    }
    // The PIS-ST and COFINS-ST an item says make up the total.
    qint64 stNoTotal = 0;
    for (const Valores& item : itens)
        for (const char* g : {"PIS", "COFINS"}) {
            const QString grupo = u"imposto/"_qs + QLatin1String(g) + u"ST/"_qs;
            if (item.value(grupo + u"indSoma"_qs + QLatin1String(g) + u"ST"_qs) == u"1")
                stNoTotal += numero(item.value(grupo + u"v"_qs + QLatin1String(g)));
        }
    auto s = [&](const char* t) { return somas.value(QLatin1String(t)); };
    somas[u"vNF"_qs] = s("vProd") + s("vFrete") + s("vSeg") + s("vOutro") - s("vDesc") + s("vST") +
                       s("vFCPST") + s("vII") + s("vIPI") + s("vIPIDevol") + stNoTotal;
    const QStringList opcionais = {
        u"vFCPUFDest"_qs,   u"vICMSUFDest"_qs,    u"vICMSUFRemet"_qs, u"qBCMono"_qs,      u"vICMSMono"_qs,
        u"qBCMonoReten"_qs, u"vICMSMonoReten"_qs, u"qBCMonoRet"_qs,   u"vICMSMonoRet"_qs, u"vTotTrib"_qs};
    for (auto i = somas.cbegin(); i != somas.cend(); ++i) {
        if (opcionais.contains(i.key()) && i.value() == 0) {
            EXPECT_FALSE(total.contains(i.key())) << "ICMSTot/" << i.key().toStdString();
            continue;
        }
        EXPECT_EQ(total.value(i.key(), u"(absent)"_qs).toStdString(),
                  QString::number(double(i.value()) / 10000, 'f', 2).toStdString())
            << "ICMSTot/" << i.key().toStdString();
    }
}

class BaseEmissao : public BaseNota {
  protected:
    // The program's own warnings, without the answers the component shows in homologation.
    QStringList avisos() {
        QStringList r;
        for (const QString& a : banco.dialogos().avisos)
            if (!a.startsWith(QStringLiteral("Versão Layout:")))
                r << a;
        return r;
    }
    void SetUp() override {
        BaseNota::SetUp();
        configurarEmissor(config);
        sql(QStringLiteral("INSERT INTO ABERTURAS_CAIXAS (ID_USUARIO, NCAIXA, DATA_ABERTURA, HORA_ABERTURA, "
                           "TROCO, ABERTO) VALUES (1, 1, CURRENT_DATE, '08:00:00', 0, TRUE)"));
    }

    // A product of the code with its own NCM (and tax rule) unless one is given.
    void produto(const QString& cprod, const Regra& r = {}, const QString& ncm = {},
                 const char* qtrib = "1") {
        const QString n =
            ncm.isEmpty() ? QStringLiteral("2202%1").arg(cprod.toInt(), 4, 10, QLatin1Char('0')) : ncm;
        if (inteiro(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS_TRIB WHERE NCM = '%1'").arg(n)) == 0)
            sql(QStringLiteral(
                    "INSERT INTO PRODUTOS_TRIB (NCM, CEST, CFOP, ICMS_CST, ICMS_PORCENT, ICMS_PRED, "
                    "PIS_CST, PIS_PORCENT, COFINS_CST, COFINS_PORCENT, PIS_COFINS_PRED, ADREMICMSRET) "
                    "VALUES ('%1', '', '%2', %3, %4, %5, %6, %7, %8, %9, %10, %11)")
                    .arg(n, r.cfop)
                    .arg(r.icmsCst)
                    .arg(QLatin1String(r.icms), QLatin1String(r.icmsRed))
                    .arg(r.pisCst)
                    .arg(QLatin1String(r.pis))
                    .arg(r.cofinsCst)
                    .arg(QLatin1String(r.cofins), QLatin1String(r.pisCofinsRed), QLatin1String(r.adRem)));
        // Every classification has its fuel row (the product's key points at it); only fuels fill it.
        if (inteiro(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS_COMB WHERE NCM = '%1'").arg(n)) == 0)
            sql(r.anp > 0 ? QStringLiteral(
                                "INSERT INTO PRODUTOS_COMB (NCM, CEST, CPRODANP, DESCANP, UFCONS) VALUES "
                                "('%1', '', %2, 'GASOLINA C COMUM', 'SP')")
                                .arg(n)
                                .arg(r.anp)
                          : QStringLiteral("INSERT INTO PRODUTOS_COMB (NCM, CEST) VALUES ('%1', '')").arg(n));
        sql(QStringLiteral(
                "INSERT INTO PRODUTOS (ID_GRUPO, ID_FORNECEDOR, CPROD, XPROD, NCM, CEST, UCOM, UTRIB, "
                "QTRIB, ATIVO, ORIGEM, CEAN, CEANTRIB) VALUES (1, 1, '%1', 'PRODUTO %1', '%2', '', 'UN', "
                "'UN', %3, TRUE, 0, 'SEM GTIN', 'SEM GTIN')")
                .arg(cprod, n, QLatin1String(qtrib)));
    }

    // A stored sale of client 1 (or the one given) with its items, payments and instalments.
    int venda(const std::vector<ItemVenda>& itens, const std::vector<PagamentoVenda>& pagamentos,
              const std::vector<const char*>& parcelas = {}, int cliente = 1) {
        const int id = inteiro(QStringLiteral("INSERT INTO VENDAS (ID_CLIENTE, ID_USUARIO, ID_TIPO_VENDA, "
                                              "ID_VENDEDOR, ID_ABERTURA_CAIXA, NCAIXA, "
                                              "DATA, HORA, ATIVO) VALUES (%1, 1, 1, 1, (SELECT MAX(ID) FROM "
                                              "ABERTURAS_CAIXAS), 1, CURRENT_DATE, "
                                              "CURRENT_TIME, TRUE) RETURNING ID")
                                   .arg(cliente));
        for (const ItemVenda& i : itens)
            sql(QStringLiteral(
                    "INSERT INTO VENDA_ITENS (ID_VENDA, ID_PRODUTO, NCAIXA, DESCR, VALOR, QTD, DESCONTO) "
                    "VALUES (%1, (SELECT ID FROM PRODUTOS WHERE CPROD = '%2'), 1, 'PRODUTO %2', %3, %4, "
                    "%5)")
                    .arg(id)
                    .arg(i.cprod, QLatin1String(i.valor), QLatin1String(i.qtd), QLatin1String(i.desconto)));
        for (const PagamentoVenda& p : pagamentos)
            sql(QStringLiteral(
                    "INSERT INTO PAGAMENTOS (ID_VENDA, ID_ABERTURA_CAIXA, ID_FORMA_PAGAMENTO, ID_USUARIO, "
                    "NCAIXA, ID_BANDEIRA, VALOR, JUROS, TROCO, DESCR, DATA, HORA, ATIVO) VALUES (%1, "
                    "(SELECT MAX(ID) FROM ABERTURAS_CAIXAS), %2, 1, 1, %3, %4, 0, %5, '%6', CURRENT_DATE, "
                    "CURRENT_TIME, TRUE)")
                    .arg(id)
                    .arg(p.forma)
                    .arg(p.bandeira)
                    .arg(QLatin1String(p.valor), QLatin1String(p.troco), p.descr));
        for (const char* v : parcelas)
            sql(QStringLiteral(
                    "INSERT INTO PARCELAS (ID_VENDA, ID_CLIENTE, ID_USUARIO, NCAIXA, DESCR, VALOR, DATA, "
                    "HORA, VENCIMENTO, ATIVO) VALUES (%1, 1, 1, 1, '1/1', %2, CURRENT_DATE, CURRENT_TIME, "
                    "CURRENT_DATE + 30, TRUE)")
                    .arg(id)
                    .arg(QLatin1String(v)));
        return id;
    }

    // The note of a stored sale, built without issuing.
    int notaDaVenda(int idVenda, int modelo) {
        TFiscal f;
        f.ID_VENDA = idVenda;
        f.Modelo = modelo;
        EXPECT_TRUE(f.CriarNFdaVenda(false));
        return f.ID_NF;
    }

    // The document of a stored note, written (and signed when asked); the key in `chave`.
    QString escrever(nfe::TNFe& nfe, QString& chave) {
        nfe::TNFeXmlWriter w(nfe);
        const TFiscal::TRespTecnico resp = TFiscal::RespTecnico();
        w.IdCSRT = resp.idCSRT;
        w.CSRT = resp.CSRT;
        w.GerarXml();
        chave = w.ChaveNFe;
        return w.GetXml();
    }

    // Signed by the test A1, kept under test-artifacts/nfe/ as <key>-<name>.xml, and checked by the
    // official schema, xmllint and xmlsec1. Returns the signed document.
    QByteArray assinarEConferir(nfe::TNFe& nfe, const QString& nome, QString& chave) {
        const QString xml = escrever(nfe, chave);
        auto ssl = testsupport::FacadeTeste();
        const QByteArray assinado =
            ssl->Assinar(xml.toUtf8(), QStringLiteral("NFe"), QStringLiteral("infNFe"));
        QString erro;
        const QString xsd = testsupport::schemasDir() + QStringLiteral("/nfe/nfe_v4.00.xsd");
        EXPECT_TRUE(ssl->Validar(assinado, xsd, erro)) << erro.toStdString();
        const QString arquivo =
            testsupport::artifactsDir(QStringLiteral("nfe")) + "/" + chave + "-" + nome + ".xml";
        testsupport::writeFile(arquivo, assinado);
        EXPECT_TRUE(testsupport::SchemaConfere(arquivo, xsd));
        EXPECT_TRUE(testsupport::AssinaturaConfere(arquivo));
        return assinado;
    }

    // The first element `tag` with its content, as written.
    static QString grupo(const QString& xml, const QString& tag) {
        const QRegularExpression re(QStringLiteral("<%1(?: [^>]*)?(?:/>|>.*?</%1>)").arg(tag),
                                    QRegularExpression::DotMatchesEverythingOption);
        return re.match(xml).captured(0);
    }
    static QString valor(const QString& xml, const QString& tag) {
        return QRegularExpression(QStringLiteral("<%1>([^<]*)</%1>").arg(tag)).match(xml).captured(1);
    }

    FusoFixo fuso;
};

} // namespace testenota
