// The purchase import against a real embedded database: the entry and its items as the file has them,
// the codes and proposals, the stops, and the notes stored as NF (modes 2 and 3), each as one
// transaction that a failure leaves untouched.
#include "platform/dataset/MemDataset.h"
#include "registers/importacao/libImportNF.h"
#include "shell/LigacoesJanelas.h"
#include "tests/registers/importacao/NotasFornecedor.h"
#include "tests/registers/produtos/BancoProdutos.h"
#include "tests/support/ChavesAlfanumericas.h"
#include "tests/support/InstalacaoTeste.h"
#include "tests/support/RelogioFalso.h"

#include <cmath>
#include <functional>
#include <optional>

using namespace nfe;
using namespace testsupport;
using namespace notas;
using testsupport::InstalacaoTeste;

namespace {

// Puts the recorded warnings on one line, so a failed assertion shows which message stopped the
// import and not just that there was one.
QString avisosDe(const DialogosGravados& d) {
    return d.avisos.join(QStringLiteral(" | "));
}

// Fixture on top of the embedded product database. Its constructor sets the shop's CNPJ, series 1
// and next number 120; the clone tests count from there, so 120 afterwards means no number was
// spent and 121 means one was.
class ImportNF : public BancoProdutos {
  protected:
    ImportNF() {
        // Done before the settings and ahead of each test body, so the fiscal engine is in place
        // when a test builds its first note or import.
        ligacoes::InstalarMotorFiscal();
        config().SetCNPJEmissor(kCNPJLoja);
        config().SetNFSerie55(1);
        config().SetNFNumero55(120);
    }
    // Imports the note in the mode; true when it stored something (ID_NF set and no warning).
    void importar(TImportNF& imp, const TNFe& n, int modo) {
        // Callers read the outcome from imp.ID_NF and the recorded warnings; a database failure
        // comes out as an exception instead, which the tests catch with erroDe.
        imp.TipoImportacao = modo;
        // The stored XML is this fixed six-byte text, whatever the note holds. The OCTET_LENGTH
        // check of the first test depends on that length.
        imp.ImportarNFe(n, QByteArrayLiteral("<NFe/>"));
    }
    int contarLinhas(const QString& tabela) {
        return inteiro(QStringLiteral("SELECT COUNT(*) FROM ") + tabela);
    }
    // The column goes into the SQL as text, so it must be a plain column name or expression. nItem
    // counts from 1, in the order the items were added to the note.
    QString item(int entrada, int nItem, const QString& coluna) {
        return valor(QStringLiteral("SELECT %1 FROM XML_ENT_ITENS WHERE ID_XML_ENTRADA = %2 AND ID_ITEM = %3")
                         .arg(coluna)
                         .arg(entrada)
                         .arg(nItem));
    }
};

// ------------------------------------------------------------------ mode 1

struct CasoItem {
    // Label shown by SCOPED_TRACE, since all the cases share one note and one loop.
    const char* nome;
    ItemNota item;
    const char* cbarra; // as stored
    int icmsCst;        // as stored
    // Written with a decimal comma and turned into Currency by C(), so the comparison is made on
    // the amount and not on its text.
    const char* custo;  // as stored
};

TEST_F(ImportNF, EntradaComCabecalhoEItensComoOArquivoTem) {
    // Three rules are covered. A blank cBarra gives way to the cEAN, while a filled one wins. The
    // unit cost is rounded to four places: 1.23456 becomes 1,2346 and 1.23454 becomes 1,2345. The
    // ICMS code stays 0 for CST 40 and CSOSN 102, whereas CST 60, CSOSN 101 and CSOSN 500 are
    // stored as they are.
    const std::vector<CasoItem> casos = {
        {"sem cBarra fica o cEAN", ItemNota().comEAN("SEM GTIN"), "SEM GTIN", 0, "10"},
        {"cBarra em branco fica o cEAN", ItemNota().comEAN("7891000315507").comBarra("   "), "7891000315507",
         0, "10"},
        {"cBarra proprio fica", ItemNota().comEAN("SEM GTIN").comBarra("ABC123"), "ABC123", 0, "10"},
        {"vUnCom com cinco casas", ItemNota().comUnitario(1.23456), "SEM GTIN", 0, "1,2346"},
        {"vUnCom arredonda para baixo", ItemNota().comUnitario(1.23454), "SEM GTIN", 0, "1,2345"},
        {"CST 40 vira 0", ItemNota().comCST(TCSTIcms::cst40), "SEM GTIN", 0, "10"},
        {"CST 60 fica", ItemNota().comCST(TCSTIcms::cst60), "SEM GTIN", 60, "10"},
        {"CSOSN 102 deixa o CST", ItemNota().comCSOSN(TCSOSNIcms::csosn102), "SEM GTIN", 0, "10"},
        {"CSOSN 101 substitui", ItemNota().comCSOSN(TCSOSNIcms::csosn101), "SEM GTIN", 101, "10"},
        {"CSOSN 500 substitui", ItemNota().comCSOSN(TCSOSNIcms::csosn500), "SEM GTIN", 500, "10"},
    };
    TNFe n;
    Cabecalho(n, Emissor{}, 77);
    n.InfAdic.infCpl = QStringLiteral("PEDIDO 55");
    // The cases become the items of a single note in table order, so case i is read back below as
    // ID_ITEM i + 1.
    for (const CasoItem& c : casos)
        Item(n, c.item);
    TImportNF imp;
    importar(imp, n, 1);
    ASSERT_TRUE(dialogos().avisos.isEmpty()) << avisosDe(dialogos()).toStdString();
    ASSERT_GT(imp.ID_NF, 0);
    // In mode 1 ID_NF holds the ID of the XML_ENTRADA row, not of an NF row; the queries below
    // rely on it.
    const int e = imp.ID_NF;
    EXPECT_EQ(valor(QStringLiteral("SELECT CHAVE FROM XML_ENTRADA WHERE ID = %1").arg(e)),
              chave(Emissor{}, 55, 77));
    // Joining the columns checks them in one comparison. In SQL a NULL in any part makes the whole
    // concatenation NULL, so an unfilled column fails here too. IMPORTADO starts FALSE, which is
    // what keeps the entry pending.
    EXPECT_EQ(
        valor(QStringLiteral("SELECT NNF || '/' || SERIE || '/' || CNPJ_EMIT || '/' || RAZAO_EMIT || '/' || "
                             "INFCPL || '/' || MODFRETE || '/' || IMPORTADO FROM XML_ENTRADA WHERE ID = %1")
                  .arg(e)),
        QStringLiteral("77/1/11222333000181/DISTRIBUIDORA TESTE LTDA/PEDIDO 55/1/FALSE"));
    EXPECT_EQ(valor(QStringLiteral("SELECT OCTET_LENGTH(XML) FROM XML_ENTRADA WHERE ID = %1").arg(e)),
              QStringLiteral("6"));
    // Compared with the total the note carries, not with a sum of the items.
    EXPECT_EQ(moeda(QStringLiteral("SELECT VNF FROM XML_ENTRADA WHERE ID = %1").arg(e)), n.Total.ICMSTot.vNF);
    for (int i = 0; i < int(casos.size()); ++i) {
        SCOPED_TRACE(casos[i].nome);
        EXPECT_EQ(item(e, i + 1, QStringLiteral("CBARRA")), QString::fromUtf8(casos[i].cbarra));
        EXPECT_EQ(item(e, i + 1, QStringLiteral("ICMS_CST")).toInt(), casos[i].icmsCst);
        EXPECT_EQ(
            moeda(QStringLiteral("SELECT CUSTO FROM XML_ENT_ITENS WHERE ID_XML_ENTRADA = %1 AND ID_ITEM = %2")
                      .arg(e)
                      .arg(i + 1)),
            C(casos[i].custo));
        // At entry the original cost and quantity equal the working ones, so the two differences
        // leave zero: for the plain item, 10 - 10 plus its quantity less itself.
        EXPECT_EQ(moeda(QStringLiteral("SELECT CUSTO_ORIG - CUSTO + QTD_ORIG - QTD FROM XML_ENT_ITENS WHERE "
                                       "ID_XML_ENTRADA = %1 AND ID_ITEM = %2")
                            .arg(e)
                            .arg(i + 1)),
                  Currency());
    }
    // The supplier made from the issuer.
    EXPECT_EQ(
        valor(QStringLiteral("SELECT CNPJ || '/' || RAZAO || '/' || FANTASIA || '/' || UF FROM FORNECEDORES "
                             "WHERE ID = %1")
                  .arg(imp.ID_FORNECEDOR)),
        QStringLiteral("11222333000181/DISTRIBUIDORA TESTE LTDA/DISTRIBUIDORA TESTE LTDA/SP"));
}

// Only digits make a CPF: a CNPJ with letters stays a CNPJ with them, even one as short as a CPF.
TEST_F(ImportNF, EmissorViraFornecedorComCPFOuCNPJ) {
    // The third document has 11 characters, the length of a CPF, yet contains letters, so length
    // alone cannot decide the column. The other column must stay NULL, and COALESCE makes that
    // visible as text.
    const struct {
        QString documento;
        const char* guardado; // CPF/CNPJ of the supplier
    } casos[] = {{QStringLiteral("12345678909"), "12345678909/NULL"},
                 {chaves::CnpjAlfa, "NULL/12ABC34501DE35"},
                 {QStringLiteral("12ABC345012"), "NULL/12ABC345012"}};
    // Numbers the notes 5, 6 and 7, and also gives each issuer its own IE.
    int nnf = 5;
    for (const auto& c : casos) {
        TNFe n;
        Emissor e;
        e.documento = c.documento;
        e.razao = QStringLiteral("FORNECEDOR ") + c.documento;
        // Replaces the first digit of the IE with 5, 6 or 7. With the same IE, the second and
        // third notes would find the first supplier and the check would read that one's document.
        e.ie = QString::number(nnf) + e.ie.mid(1); // a supplier is also found by its IE alone
        Nota(n, e, nnf++, 1);
        TImportNF imp;
        importar(imp, n, 1);
        EXPECT_EQ(valor(QStringLiteral("SELECT COALESCE(CPF, 'NULL') || '/' || COALESCE(CNPJ, 'NULL') FROM "
                                       "FORNECEDORES WHERE ID = %1")
                            .arg(imp.ID_FORNECEDOR)),
                  QString::fromLatin1(c.guardado))
            << c.documento.toStdString();
    }
}

TEST_F(ImportNF, CodigoInternoPropostoPorFornecedorECodigoOuPorDescricao) {
    // Product 123 is the one the first history link points to. This test creates no product 777,
    // and that code is proposed all the same, because the proposal comes from earlier items.
    novoProduto(QStringLiteral("123"), C("20"));
    Emissor outro;
    outro.documento = QStringLiteral("45997418000153");
    outro.razao = QStringLiteral("OUTRO FORNECEDOR");
    // History: the supplier's item A linked to 123, item B ignored; another supplier's "CAFE 500G" to 777.
    TNFe h1;
    Cabecalho(h1, Emissor{}, 1);
    Item(h1, ItemNota().comCodigo("A").comDescricao("ARROZ 5KG"));
    Item(h1, ItemNota().comCodigo("B").comDescricao("FEIJAO 1KG"));
    TNFe h2;
    Cabecalho(h2, outro, 2);
    Item(h2, ItemNota().comCodigo("X9").comDescricao("CAFE 500G"));
    TImportNF imp;
    importar(imp, h1, 1);
    const int e1 = imp.ID_NF;
    importar(imp, h2, 1);
    const int e2 = imp.ID_NF;
    // The links are written straight into the stored items, after the import, because the history
    // consists of the CPROD_INT values of earlier entries.
    executar(QStringLiteral("UPDATE XML_ENT_ITENS SET CPROD_INT = '123' WHERE ID_XML_ENTRADA = %1 AND "
                            "CPROD_EXT = 'A'")
                 .arg(e1));
    executar(QStringLiteral("UPDATE XML_ENT_ITENS SET CPROD_INT = 'IGNORADO' WHERE ID_XML_ENTRADA = %1 AND "
                            "CPROD_EXT = 'B'")
                 .arg(e1));
    executar(
        QStringLiteral("UPDATE XML_ENT_ITENS SET CPROD_INT = ' 777 ' WHERE ID_XML_ENTRADA = %1").arg(e2));

    // Each row tries one route to a proposal. Code Z is not in the history, so the description
    // finds the other supplier's item, and ' 777 ' comes back as 777. W matches neither by code
    // nor by description and stays empty.
    struct {
        const char* cProd;
        const char* xProd;
        const char* proposto;
    } casos[] = {
        {"A", "ARROZ TIPO 1", "123"},      // same supplier and code, other description
        {"B", "FEIJAO PRETO", "IGNORADO"}, // the ignored mark is proposed too
        {"Z", "CAFE 500G", "777"},         // by description, any supplier, trimmed
        {"W", "CAFE 250G", ""},            // nothing alike
    };
    TNFe n;
    Cabecalho(n, Emissor{}, 3);
    for (const auto& c : casos)
        Item(n, ItemNota().comCodigo(c.cProd).comDescricao(c.xProd));
    importar(imp, n, 1);
    // The bound is the number of rows in casos; a new row needs it raised, or its proposal goes
    // unchecked.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(item(imp.ID_NF, i + 1, QStringLiteral("CPROD_INT")), QString::fromUtf8(casos[i].proposto))
            << casos[i].xProd;
}

TEST_F(ImportNF, ChaveRepetidaParaEmPassoProprio) {
    TNFe n;
    Nota(n, Emissor{}, 9, 2);
    TImportNF imp;
    importar(imp, n, 1);
    ASSERT_TRUE(dialogos().avisos.isEmpty());
    // The same note again, with the same import object: the key already in XML_ENTRADA stops it,
    // and the counts below show that neither a second entry nor a second supplier was made.
    importar(imp, n, 1);
    EXPECT_EQ(dialogos().avisos, QStringList{QStringLiteral("Essa chave já está cadastrada!")});
    EXPECT_EQ(contarLinhas(QStringLiteral("XML_ENTRADA")), 1);
    EXPECT_EQ(
        inteiro(QStringLiteral("SELECT COUNT(*) FROM FORNECEDORES WHERE CNPJ = '%1'").arg(kCNPJFornecedor)),
        1);

    // A key already in NF stops every mode before anything is stored.
    dialogos().avisos.clear();
    TNFe outra;
    Nota(outra, Emissor{}, 10, 1);
    // The row has series 9 and number 1, unlike the note numbered 10, so the key is what the
    // import can recognise it by.
    executar(QStringLiteral("INSERT INTO NF (MOD, SERIE, NNF, CHAVE) VALUES (55, '9', '1', '%1')")
                 .arg(chave(Emissor{}, 55, 10)));
    for (int modo : {1, 2, 3}) {
        // Cleared on each pass because the check compares the whole list; a warning left from the
        // previous mode would make it fail.
        dialogos().avisos.clear();
        dialogos().respostas = {true}; // mode 2: go on with a note of another issuer
        importar(imp, outra, modo);
        EXPECT_EQ(dialogos().avisos, QStringList{QStringLiteral("Chave ") + chave(Emissor{}, 55, 10) +
                                                 QStringLiteral(" já importada!")})
            << modo;
        // ID_NF can be set after a refusal too, so here it is the warning and the row counts that
        // tell whether something was stored.
        EXPECT_GT(imp.ID_NF, 0);
    }
    EXPECT_EQ(contarLinhas(QStringLiteral("XML_ENTRADA")), 1);
}

// The key is the Id's, with its "NFe" prefix or without (a note read as it stands): the 44 characters are
// stored, so the same note is refused the second time whichever way its Id is written. An Id that holds no
// key stores nothing.
TEST_F(ImportNF, ChaveDoIdComOuSemPrefixo) {
    TNFe n;
    Nota(n, Emissor{}, 12, 1);
    const QString k = chave(Emissor{}, 55, 12);
    // First the bare key, then the same key behind "NFe". Both must lead to the same stored text,
    // or the second import would pass as a new note.
    n.infNFe.ID = k;
    TImportNF imp;
    importar(imp, n, 1);
    ASSERT_TRUE(dialogos().avisos.isEmpty()) << avisosDe(dialogos()).toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT CHAVE FROM XML_ENTRADA WHERE ID = %1").arg(imp.ID_NF)), k);
    n.infNFe.ID = QStringLiteral("NFe") + k;
    importar(imp, n, 1);
    EXPECT_EQ(dialogos().avisos, QStringList{QStringLiteral("Essa chave já está cadastrada!")});
    EXPECT_EQ(contarLinhas(QStringLiteral("XML_ENTRADA")), 1);

    // The shop's own note: stored in NF under its key, then known there by the prefixed Id.
    Emissor loja;
    // With the shop as issuer, mode 2 goes ahead without a question, so no answer has to be queued
    // for these imports.
    loja.documento = kCNPJLoja;
    TNFe propria;
    Nota(propria, loja, 13, 1);
    const QString kPropria = chave(loja, 55, 13);
    propria.infNFe.ID = kPropria;
    dialogos().avisos.clear();
    importar(imp, propria, 2);
    ASSERT_TRUE(dialogos().avisos.isEmpty()) << avisosDe(dialogos()).toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT CHAVE FROM NF WHERE ID = %1").arg(imp.ID_NF)), kPropria);
    // The row in NF was stored from the bare Id. Finding it through the prefixed one shows that
    // the prefix is removed before the search.
    propria.infNFe.ID = QStringLiteral("NFe") + kPropria;
    importar(imp, propria, 2);
    EXPECT_EQ(dialogos().avisos,
              QStringList{QStringLiteral("Chave ") + kPropria + QStringLiteral(" já importada!")});
    EXPECT_EQ(contarLinhas(QStringLiteral("NF")), 1);

    // Three Ids without a usable key: one character short (43), one too many (45), and a
    // lower-case prefix, which is not accepted as "NFe". The last uses the key of note 14, which
    // was never stored, so a repeated key cannot be the reason. The message quotes the Id as it
    // was given.
    for (const QString& id : {QStringLiteral("NFe") + k.left(43), QStringLiteral("NFe") + k + u'1',
                              QStringLiteral("nfe") + chave(Emissor{}, 55, 14)}) {
        dialogos().avisos.clear();
        n.infNFe.ID = id;
        importar(imp, n, 1);
        EXPECT_EQ(dialogos().avisos, QStringList{QStringLiteral("Chave de acesso inválida: ") + id});
    }
    EXPECT_EQ(contarLinhas(QStringLiteral("XML_ENTRADA")), 1);
}

TEST_F(ImportNF, PerguntasDeCNPJEModoSemTipo) {
    TNFe n;
    Nota(n, Emissor{}, 11, 1);
    // A recipient other than the shop, which is what raises the question in mode 1.
    n.Dest.CNPJCPF = QStringLiteral("45997418000153");
    TImportNF imp;
    // Without a mode the import stops at the warning and asks nothing; the single question counted
    // after the next import confirms it.
    importar(imp, n, 0);
    EXPECT_EQ(dialogos().avisos, QStringList{QStringLiteral("Escolha um tipo de importação!")});
    // The user answers no. Neither the entry nor the supplier may remain, so declining also has to
    // keep the issuer from being registered.
    dialogos().respostas = {false};
    importar(imp, n, 1);
    ASSERT_EQ(dialogos().perguntas.size(), 1);
    EXPECT_TRUE(dialogos().perguntas[0].startsWith(QStringLiteral("O CNPJ do destinatário é diferente")));
    EXPECT_EQ(contarLinhas(QStringLiteral("XML_ENTRADA")), 0);
    EXPECT_EQ(
        inteiro(QStringLiteral("SELECT COUNT(*) FROM FORNECEDORES WHERE CNPJ = '%1'").arg(kCNPJFornecedor)),
        0);
    // Mode 2 asks about the issuer instead.
    dialogos().perguntas.clear();
    dialogos().respostas = {false};
    importar(imp, n, 2);
    ASSERT_EQ(dialogos().perguntas.size(), 1);
    EXPECT_TRUE(dialogos().perguntas[0].startsWith(QStringLiteral("O CNPJ do Emissor é diferente")));
    EXPECT_EQ(contarLinhas(QStringLiteral("NF")), 0);
}

TEST_F(ImportNF, FalhaEmUmItemNaoDeixaEntradaParcialEReimportaDepois) {
    // A rule of the database refuses one item: nothing of the entry stays, so the file can come again.
    executar(
        QStringLiteral("ALTER TABLE XML_ENT_ITENS ADD CONSTRAINT CK_TESTE_FALHA CHECK (XPROD <> 'FALHA')"));
    // The refused item sits between two good ones, so item 1 has been written by the time the
    // failure comes. An empty XML_ENT_ITENS then shows that rows already written were undone, not
    // merely that writing stopped.
    TNFe n;
    Cabecalho(n, Emissor{}, 12);
    Item(n, ItemNota().comDescricao("BOM"));
    Item(n, ItemNota().comDescricao("FALHA"));
    Item(n, ItemNota().comDescricao("BOM TAMBEM"));
    TImportNF imp;
    // erroDe runs the import and returns the message of the exception it throws.
    const QString erro = erroDe([&] { importar(imp, n, 1); });
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Erro ao salvar item!\r"))) << erro.toStdString();
    EXPECT_EQ(contarLinhas(QStringLiteral("XML_ENTRADA")), 0);
    EXPECT_EQ(contarLinhas(QStringLiteral("XML_ENT_ITENS")), 0);
    // The rule has to go before the retry, which repeats the same note with the same import
    // object. A leftover XML_ENTRADA row would make it stop at the repeated key.
    executar(QStringLiteral("ALTER TABLE XML_ENT_ITENS DROP CONSTRAINT CK_TESTE_FALHA"));
    dialogos().avisos.clear();
    importar(imp, n, 1);
    EXPECT_TRUE(dialogos().avisos.isEmpty()) << avisosDe(dialogos()).toStdString();
    EXPECT_EQ(contarLinhas(QStringLiteral("XML_ENT_ITENS")), 3);
}

TEST_F(ImportNF, NotaDe990ItensEDataPendenteMaisAntiga) {
    TImportNF imp;
    // With no pending entry the answer is 0, so a caller must not treat 0 as a date.
    EXPECT_EQ(imp.DataPendenteMaisAntiga(), 0);
    TNFe n;
    Nota(n, Emissor{}, 13, 990);
    importar(imp, n, 1);
    EXPECT_EQ(
        inteiro(
            QStringLiteral("SELECT COUNT(*) FROM XML_ENT_ITENS WHERE ID_XML_ENTRADA = %1").arg(imp.ID_NF)),
        990);
    // Reading the last item's own code shows that the order held to the end, which the count of
    // 990 alone would not.
    EXPECT_EQ(item(imp.ID_NF, 990, QStringLiteral("CPROD_EXT")), QStringLiteral("1990"));
    // The answer is a whole day: floor removes the time of the issue date before comparing.
    EXPECT_EQ(imp.DataPendenteMaisAntiga(), std::floor(n.Ide.dEmi));
    // Marks the single entry as imported. It is then no longer pending, and the oldest date
    // returns to 0.
    executar(QStringLiteral("UPDATE XML_ENTRADA SET IMPORTADO = TRUE"));
    EXPECT_EQ(imp.DataPendenteMaisAntiga(), 0);
}

TEST_F(ImportNF, VincularCodigosAnterioresSoOsVaziosExatos) {
    TNFe h;
    Cabecalho(h, Emissor{}, 20);
    Item(h, ItemNota().comCodigo("A").comDescricao("ARROZ"));
    TImportNF imp;
    importar(imp, h, 1);
    // The inner SELECT needs no WHERE because the database holds one item at this point. This call
    // links supplier code A to 123.
    imp.GravarCodigoInterno(inteiro(QStringLiteral("SELECT ID FROM XML_ENT_ITENS")), QStringLiteral("123"));
    // A later entry whose items were stored before the link existed.
    TNFe n;
    Cabecalho(n, Emissor{}, 21);
    Item(n, ItemNota().comCodigo("A").comDescricao("X"));
    Item(n, ItemNota().comCodigo("A").comDescricao("Y"));
    Item(n, ItemNota().comCodigo("Q").comDescricao("Z"));
    // Runs before the second note is imported, so it changes just the older item. From here on the
    // link to be found is OUTRO, no longer 123.
    executar(QStringLiteral("UPDATE XML_ENT_ITENS SET CPROD_INT = 'OUTRO'"));
    importar(imp, n, 1);
    const int e = imp.ID_NF;
    // The import has already proposed codes for the new items. They are emptied to stand for items
    // stored without a link, and item 2 then gets a single space.
    executar(QStringLiteral("UPDATE XML_ENT_ITENS SET CPROD_INT = '' WHERE ID_XML_ENTRADA = %1").arg(e));
    executar(
        QStringLiteral("UPDATE XML_ENT_ITENS SET CPROD_INT = ' ' WHERE ID_XML_ENTRADA = %1 AND ID_ITEM = 2")
            .arg(e));
    TMemDataset itens;
    // Loaded after the updates, since VincularCodigosAnteriores works from the rows of this
    // dataset.
    TProduto().ListarItensXMLEntrada(itens, e);
    imp.VincularCodigosAnteriores(itens, kCNPJFornecedor);
    // Item 1 has code A and an empty link, so it takes OUTRO. Item 2 has code A as well, but its
    // space counts as filled and is kept. Item 3 has code Q, which has no history, and stays
    // empty. The brackets tell a space from an empty text.
    EXPECT_EQ(
        coluna(QStringLiteral("SELECT '[' || CPROD_INT || ']' FROM XML_ENT_ITENS WHERE ID_XML_ENTRADA = %1 "
                              "ORDER BY ID_ITEM")
                   .arg(e)),
        (QStringList{"[OUTRO]", "[ ]", "[]"}));
}

// ------------------------------------------------------------------ modes 2 and 3

TEST_F(ImportNF, NotaDaLojaGuardadaComTodosOsGrupos) {
    // Must exist before the import, because the new client's birth date checked below is the day
    // this clock gives.
    RelogioFalso relogio;
    Emissor loja;
    loja.documento = kCNPJLoja;
    TNFe n;
    Cabecalho(n, loja, 300);
    n.Dest.CNPJCPF = QStringLiteral("45997418000153");
    n.Dest.xNome = QStringLiteral("CLIENTE NOVO LTDA");
    // A shop's own note keeps the authorisation it came with: status, protocol and reason are read
    // back from NF below. A clone gets status 0 and a text of its own instead.
    n.procNFe.cStat = 100;
    n.procNFe.nProt = QStringLiteral("135260000000001");
    n.procNFe.xMotivo = QStringLiteral("Autorizado o uso da NF-e");
    Item(n, ItemNota().comCodigo("P1"));
    Item(n, ItemNota().comCodigo("P2").comCST(TCSTIcms::cst60));
    n.Det[0]->Prod.comb.cProdANP = 210203001;
    n.Det[0]->Prod.comb.origComb.New()->cUFOrig = 35;
    n.Transp.Transporta.CNPJCPF = QStringLiteral("45997418000153");
    n.Transp.Transporta.xNome = QStringLiteral("TRANSPORTES");
    n.Transp.Vol.New()->qVol = 3;
    n.Transp.Reboque.New()->placa = QStringLiteral("ABC1D23");
    // Three references of different kinds follow. The key goes to NF_REF and the producer note to
    // NF_REF_PROD.
    n.Ide.NFref.New()->refNFe = chave(Emissor{}, 55, 1);
    TNFrefCollectionItem& prod = *n.Ide.NFref.New();
    prod.RefNFP.AAMM = QStringLiteral("2312");
    prod.RefNFP.CNPJCPF = QStringLiteral("12345678909");
    prod.RefNFP.nNF = 44;
    n.Ide.NFref.New()->refCTe = chave(Emissor{}, 57, 2); // no table of its own: left out
    struct {
        TpcnTPag tPag;
        TpcnTBand tBand;
        int codigo;
        int bandeira;
    } pags[] = {{TpcnTPag::tPag01, TpcnTBand::tBand01, 1, -1},
                {TpcnTPag::tPag03, TpcnTBand::tBand99, 3, 99},
                {TpcnTPag::tPag14, TpcnTBand::tBandVazio, 0, -1},
                {TpcnTPag::tPag99, TpcnTBand::tBandVazio, 0, -1}};
    for (const auto& p : pags) {
        TpagCollectionItem& it = *n.pag.New();
        it.tPag = p.tPag;
        it.tBand = p.tBand;
        it.vPag = c(1);
    }
    n.pag.vTroco = c(0.5);

    TImportNF imp;
    importar(imp, n, 2);
    ASSERT_TRUE(dialogos().avisos.isEmpty()) << avisosDe(dialogos()).toStdString();
    const int id = imp.ID_NF;
    ASSERT_GT(id, 0);
    EXPECT_EQ(
        valor(QStringLiteral("SELECT CHAVE || '/' || SERIE || '/' || NNF || '/' || CSTAT || '/' || NPROT || "
                             "'/' || XMOTIVO || '/' || LEI_TRANSP_FISCAL FROM NF WHERE ID = %1")
                  .arg(id)),
        chave(loja, 55, 300) + QStringLiteral("/1/300/100/135260000000001/Autorizado o uso da NF-e/1"));
    // The recipient's CNPJ identifies the client, and the note must point to that same row.
    EXPECT_EQ(inteiro(QStringLiteral("SELECT ID_CLIENTE FROM NF WHERE ID = %1").arg(id)),
              inteiro(QStringLiteral("SELECT ID FROM CLIENTES WHERE CNPJ = '45997418000153'")));
    // A client made from an import is born on the day of the import.
    EXPECT_EQ(
        valor(QStringLiteral("SELECT COALESCE(CAST(NASCIMENTO AS VARCHAR(30)), 'NULL') FROM CLIENTES WHERE "
                             "CNPJ = '45997418000153'")),
        QStringLiteral("2026-03-07"));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF_ITENS WHERE ID_NF = %1").arg(id)), 2);
    // No address row is expected, as the test fills in neither Entrega nor Retirada.
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF_ENDERECOS WHERE ID_NF = %1").arg(id)), 0);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF_FRETE WHERE ID_NF = %1").arg(id)), 1);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF_VOLUMES WHERE ID_NF = %1").arg(id)), 1);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF_REBOQUE WHERE ID_NF = %1").arg(id)), 1);
    // In the order of the file. Type 03 keeps its code and band 99. Types 14 and 99 are stored as
    // 0, and the remaining bands as -1, including the band 01 given with type 01.
    EXPECT_EQ(
        coluna(
            QStringLiteral("SELECT TPAG || '/' || TBAND FROM NF_PAG WHERE ID_NF = %1 ORDER BY ID").arg(id)),
        (QStringList{"1/-1", "3/99", "0/-1", "0/-1"}));
    EXPECT_EQ(valor(QStringLiteral("SELECT CHAVE FROM NF_REF WHERE ID_NF = %1").arg(id)),
              chave(Emissor{}, 55, 1));
    EXPECT_EQ(valor(QStringLiteral("SELECT AAMM || '/' || NNF FROM NF_REF_PROD WHERE ID_NF = %1").arg(id)),
              QStringLiteral("2312/44"));
    // One column serves both CST and CSOSN; for P2 it holds the CST of 60.
    EXPECT_EQ(valor(QStringLiteral("SELECT I.CSOSN_CST FROM NF_ITENS I WHERE I.ID_NF = %1 AND I.CPROD = 'P2'")
                        .arg(id)),
              QStringLiteral("60"));
}

TEST_F(ImportNF, NFCeNaoProcuraCliente) {
    Emissor loja;
    loja.documento = kCNPJLoja;
    TNFe n;
    // The last argument makes it a model 65 note. For that model the client column stays NULL,
    // read here as -1, and ID_DESTINATARIO stays 0.
    Nota(n, loja, 301, 1, 65);
    TImportNF imp;
    importar(imp, n, 2);
    ASSERT_GT(imp.ID_NF, 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COALESCE(ID_CLIENTE, -1) FROM NF WHERE ID = %1").arg(imp.ID_NF)),
              QStringLiteral("-1"));
    EXPECT_EQ(imp.ID_DESTINATARIO, 0);
}

TEST_F(ImportNF, ClonePegaONumeroReservadoEONumeroAvanca) {
    TNFe n;
    Nota(n, Emissor{}, 400, 2);
    TImportNF imp;
    importar(imp, n, 3);
    ASSERT_TRUE(dialogos().avisos.isEmpty()) << avisosDe(dialogos()).toStdString();
    // The clone gives up the file's identity: number 400 and its key are dropped in favour of the
    // reserved 120 and an empty key. The brackets make the empty key visible.
    EXPECT_EQ(
        valor(QStringLiteral("SELECT '[' || CHAVE || ']/' || SERIE || '/' || NNF || '/' || CSTAT || '/' || "
                             "XMOTIVO FROM NF WHERE ID = %1")
                  .arg(imp.ID_NF)),
        QStringLiteral("[]/1/120/0/CLONADA DO XML"));
    // The number advances in the settings held in memory and in the CONFIG table, and the two must
    // agree, or the next note could take a number already used.
    EXPECT_EQ(config().NumeroNotaFiscal55(), 121);
    EXPECT_EQ(valor(QStringLiteral("SELECT VALOR FROM CONFIG WHERE CAMPO = 'NF_NUMERO_55'")),
              QStringLiteral("121"));
    // Addressed to the issuer of the cloned file.
    EXPECT_EQ(inteiro(QStringLiteral("SELECT ID_CLIENTE FROM NF WHERE ID = %1").arg(imp.ID_NF)),
              inteiro(QStringLiteral("SELECT ID FROM CLIENTES WHERE CNPJ = '%1'").arg(kCNPJFornecedor)));
    // A second clone of the same file is a new note with the next number.
    importar(imp, n, 3);
    EXPECT_EQ(valor(QStringLiteral("SELECT NNF FROM NF WHERE ID = %1").arg(imp.ID_NF)),
              QStringLiteral("121"));

    TNFe nfce;
    Nota(nfce, Emissor{}, 401, 1, 65);
    importar(imp, nfce, 3);
    // The list was not cleared since the first clone, so this single warning also shows that the
    // second clone passed without one.
    EXPECT_EQ(dialogos().avisos,
              QStringList{QStringLiteral("Não é permitido esse tipo para esse modelo de NF")});
}

// A shop whose CNPJ has letters cannot issue an NF-e yet, nor issue one with any party whose CNPJ has
// letters: the clone carries the file's issuer as its recipient, the file's places, carrier, intermediary
// and producer notes, and the installation's technician. It is refused by name before anything is stored,
// with the message F12, "Salvar" and the clone of a note give, and no number is spent.
TEST_F(ImportNF, CloneRecusadoComLetrasNoCnpj) {
    const QString alfa = QStringLiteral("12ABC34501DE35");
    const struct {
        const char* nome;
        // Puts the lettered CNPJ in one place of an otherwise acceptable note, or in the shop's
        // settings. Each case changes one party, so the message can be tied to it.
        std::function<void(TNFe&)> preparar;
        // Fills the %1 of the message. The two wrong-digit cases use another sentence, so theirs
        // have no closing "de".
        const char* quem;       // as the message names it
        const char* instalacao; // the installation's settings, when the case sets them
    } casos[] = {
        {"emitente", [&](TNFe&) { config().SetCNPJEmissor(alfa); }, "para o", nullptr},
        {"emissor do arquivo", [&](TNFe& n) { n.Emit.CNPJCPF = alfa; }, "com o destinatário de", nullptr},
        {"transportador", [&](TNFe& n) { n.Transp.Transporta.CNPJCPF = alfa; }, "com o transportador de",
         nullptr},
        {"local de entrega", [&](TNFe& n) { n.Entrega.CNPJCPF = alfa; }, "com o local de entrega de",
         nullptr},
        {"local de retirada", [&](TNFe& n) { n.Retirada.CNPJCPF = alfa; }, "com o local de retirada de",
         nullptr},
        {"intermediador",
         [&](TNFe& n) {
             // The intermediary's CNPJ matters only when the note declares one, hence the
             // indicator set together with it.
             n.Ide.indIntermed = TindIntermed::iiOperacaoComIntermediador;
             n.infIntermed.CNPJ = alfa;
         },
         "com o intermediador de", nullptr},
        {"nota do produtor",
         [&](TNFe& n) {
             TRefNFP& r = n.Ide.NFref.New()->RefNFP;
             r.AAMM = QStringLiteral("2601");
             r.CNPJCPF = alfa;
             r.nNF = 7;
         },
         "com a nota do produtor de", nullptr},
        {"responsavel tecnico", [](TNFe&) {}, "com o responsável técnico de",
         "[MERCANTA]\nRESP TEC CNPJ=12ABC34501DE35\n"},
        // A typo of the check digits is named as typed, its letters kept, never a CPF of its digits.
        {"transportador com digito errado",
         [&](TNFe& n) { n.Transp.Transporta.CNPJCPF = chaves::CnpjAlfaDigitoErrado; }, "o transportador",
         nullptr},
        {"responsavel tecnico com digito errado", [](TNFe&) {}, "o responsável técnico",
         "[MERCANTA]\nRESP TEC CNPJ=12.ABC.345/01DE-99\n"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Restores the shop on every pass: the first case replaces its CNPJ in the shared
        // settings, and the later ones would otherwise all be refused for the shop.
        config().SetCNPJEmissor(kCNPJLoja);
        // Created just for the cases that bring settings, and destroyed at the end of the pass, so
        // one technician does not reach the next case.
        std::optional<InstalacaoTeste> instalacao;
        if (c.instalacao)
            instalacao.emplace(QByteArray(c.instalacao));
        TNFe n;
        Nota(n, Emissor{}, 402, 1);
        c.preparar(n);
        // Counted per pass because a clone that went ahead would register the issuer as a client;
        // the number must be unchanged after the refusal.
        const int clientes = contarLinhas(QStringLiteral("CLIENTES"));
        dialogos().avisos.clear();
        TImportNF imp;
        importar(imp, n, 3);
        // The end of the case name selects the message, so a wrong-digit case must have a name
        // ending in "errado". The carrier case gives "O CNPJ/CPF 12ABC34501DE99 informado para o
        // transportador não é válido". The technician's 12.ABC.345/01DE-99 appears in the same
        // bare form, without its punctuation.
        const QString esperado =
            QString::fromUtf8(c.nome).endsWith(u"errado")
                ? QStringLiteral(
                      "O CNPJ/CPF 12ABC34501DE99 informado para %1 não é válido: confira os dígitos.")
                : QStringLiteral(
                      "A NF-e ainda não pode ser emitida %1 CNPJ 12ABC34501DE35: o leiaute da NF-e "
                      "que o sistema usa ainda não aceita CNPJ com letras.");
        EXPECT_EQ(dialogos().avisos, QStringList{esperado.arg(QString::fromUtf8(c.quem))});
        EXPECT_EQ(contarLinhas(QStringLiteral("NF")), 0);
        EXPECT_EQ(contarLinhas(QStringLiteral("CLIENTES")), clientes);
        // A new import object is used on each pass, so 0 means that this refusal set no ID.
        EXPECT_EQ(imp.ID_NF, 0);
        EXPECT_EQ(config().NumeroNotaFiscal55(), 120);
        EXPECT_EQ(valor(QStringLiteral("SELECT VALOR FROM CONFIG WHERE CAMPO = 'NF_NUMERO_55'")),
                  QStringLiteral("120"));
    }
}

// What the clone leaves behind is no reason to refuse it: the file's own recipient (the clone goes to
// the file's issuer), its authorised parties, and an intermediary's CNPJ the file does not declare.
TEST_F(ImportNF, CloneSemAsPartesQueNaoLeva) {
    const QString alfa = QStringLiteral("12ABC34501DE35");
    TNFe n;
    Nota(n, Emissor{}, 403, 1);
    n.Dest.CNPJCPF = alfa;
    n.autXML.New()->CNPJCPF = alfa;
    // The same CNPJ that is refused when indIntermed declares an intermediary; here the indicator
    // is not set to that, and the clone goes through.
    n.infIntermed.CNPJ = alfa;
    TImportNF imp;
    importar(imp, n, 3);
    EXPECT_TRUE(dialogos().avisos.isEmpty()) << avisosDe(dialogos()).toStdString();
    EXPECT_GT(imp.ID_NF, 0);
    EXPECT_EQ(config().NumeroNotaFiscal55(), 121);
}

struct CasoAAMM {
    const char* aamm;
    const char* guardado; // nullptr: the note is refused
};

// Joins the database fixture to the parameter, so every AAMM value runs on a fixture built anew,
// with the next number back at 120.
class ImportNFAAMM : public ImportNF, public ::testing::WithParamInterface<CasoAAMM> {};

TEST_P(ImportNFAAMM, ReferenciaDeProdutorInteiraOuNada) {
    TNFe n;
    Nota(n, Emissor{}, 500, 2);
    // A good reference placed before the producer's one, so a refused AAMM also has to leave
    // NF_REF empty.
    n.Ide.NFref.New()->refNFe = chave(Emissor{}, 55, 1);
    TNFrefCollectionItem& r = *n.Ide.NFref.New();
    r.RefNFP.AAMM = QString::fromLatin1(GetParam().aamm);
    r.RefNFP.CNPJCPF = QStringLiteral("12345678909");
    r.RefNFP.nNF = 7;
    TImportNF imp;
    // When nothing is thrown, erroDe returns the marker "<nada lançado>", which the accepted cases
    // expect.
    const QString erro = erroDe([&] { importar(imp, n, 3); });
    if (GetParam().guardado) {
        EXPECT_EQ(erro, QStringLiteral("<nada lançado>"));
        EXPECT_EQ(valor(QStringLiteral("SELECT AAMM FROM NF_REF_PROD")),
                  QString::fromLatin1(GetParam().guardado));
        EXPECT_EQ(config().NumeroNotaFiscal55(), 121);
        return;
    }
    EXPECT_TRUE(erro.contains(QStringLiteral("AAMM inválido"))) << erro.toStdString();
    // A bad reference refuses the whole note instead of being left out: items, freight and
    // payments must be missing as well.
    for (const char* t : {"NF", "NF_ITENS", "NF_REF", "NF_FRETE", "NF_PAG"})
        EXPECT_EQ(contarLinhas(QString::fromLatin1(t)), 0) << t;
    // The reserved number is given back both in memory and in CONFIG, so the failed clone leaves
    // no gap in the numbering.
    EXPECT_EQ(config().NumeroNotaFiscal55(), 120);
    EXPECT_EQ(valor(QStringLiteral("SELECT VALOR FROM CONFIG WHERE CAMPO = 'NF_NUMERO_55'")),
              QStringLiteral("120"));
    EXPECT_EQ(imp.ID_NF, 0);
}

// Four digits, with the last two a month: 2312 is month 12 and passes, 2313 has month 13 and is
// refused. 0001 keeps its leading zeros, so the value is stored as text or in an equal form. Empty
// text and a letter among the digits are refused too.
INSTANTIATE_TEST_SUITE_P(Casos, ImportNFAAMM,
                         ::testing::Values(CasoAAMM{"2312", "2312"}, CasoAAMM{"0001", "0001"},
                                           CasoAAMM{"", nullptr}, CasoAAMM{"2313", nullptr},
                                           CasoAAMM{"23X2", nullptr}));

TEST_F(ImportNF, FalhaEmUmGrupoNaoGuardaNadaDaNota) {
    // Makes the second item fail after the first was accepted, so the checks below cover rows that
    // had already been written in the same transaction.
    executar(QStringLiteral("ALTER TABLE NF_ITENS ADD CONSTRAINT CK_TESTE_FALHA CHECK (XPROD <> 'FALHA')"));
    TNFe n;
    Cabecalho(n, Emissor{}, 600);
    Item(n, ItemNota().comDescricao("BOM"));
    Item(n, ItemNota().comDescricao("FALHA"));
    n.pag.New()->vPag = c(1);
    for (int modo : {2, 3}) {
        SCOPED_TRACE(modo);
        // Mode 2 asks about the issuer, which is not the shop here; the queued yes lets the import
        // reach the failing item.
        dialogos().respostas = {true};
        TImportNF imp;
        const QString erro = erroDe([&] { importar(imp, n, modo); });
        EXPECT_TRUE(erro.startsWith(QStringLiteral("Erro ao inserir item!"))) << erro.toStdString();
        for (const char* t : {"NF", "NF_ITENS", "NF_PAG", "NF_FRETE", "NF_ITEM_ICMS"})
            EXPECT_EQ(contarLinhas(QString::fromLatin1(t)), 0) << t;
    }
    // Checked after both modes. Mode 3 is the one that takes a number, and its failure must leave
    // 120 in memory and in CONFIG.
    EXPECT_EQ(config().NumeroNotaFiscal55(), 120);
    EXPECT_EQ(valor(QStringLiteral("SELECT VALOR FROM CONFIG WHERE CAMPO = 'NF_NUMERO_55'")),
              QStringLiteral("120"));
}

} // namespace

namespace {

// The header and codes as the import keeps them, without a database.
TEST(ImportNFLeitura, CodigosGuardadosECamposDeLeiautesAntigos) {
    TNFe n;
    Cabecalho(n, Emissor{}, 1);
    // This CRT and the credit purpose below are both kept as 0, as the first checks after LerNota
    // show.
    n.Emit.CRT = TpcnCRT::crt4;
    n.Ide.finNFe = TpcnFinalidadeNFe::fnCredito;
    n.Ide.indIntermed = TindIntermed::iiOperacaoSemIntermediador;
    n.Transp.modFrete = TpcnModalidadeFrete::mfSemFrete;
    // A single total of the file feeds two fields, VST and VICMS_ST.
    n.Total.ICMSTot.vST = c(7);
    TDetCollectionItem& d = Item(n, ItemNota());
    d.Imposto.ICMS.orig = TOrigemMercadoria::oeEstrangeiraImportacaoDireta;
    // The two exemption reasons follow different rules: 9 is kept for the ICMS, while 6 for the
    // ICMSST becomes 0.
    d.Imposto.ICMS.motDesICMS = TpcnMotDesICMS::motDesICMS9;
    d.Imposto.ICMS.motDesICMSST = TpcnMotDesICMS::motDesICMS6;
    d.Imposto.PIS.CST = TCSTPis::pis49;
    // The limit counts bytes, not characters: 120 letters of 2 bytes make 240 and fit, and the X
    // would be byte 241, so it is cut. A limit of 240 characters would have kept all 121.
    d.infAdProd = QString(120, QChar(0x00E7)); // 240 bytes in UTF-8, 2 each
    d.infAdProd += QStringLiteral("X");
    TImportNF imp;
    imp.LerNota(n);
    EXPECT_EQ(imp.CRT, 0);
    EXPECT_EQ(imp.FINNFE, 0);
    EXPECT_EQ(imp.INDINTERMED, 0);
    EXPECT_EQ(imp.MODFRETE, 9);
    EXPECT_EQ(imp.VST, c(7));
    EXPECT_EQ(imp.VICMS_ST, c(7));
    EXPECT_EQ(imp.HORA_SAI_ENT, 0);
    const TImportNFItem& it = imp.Dados().Itens.at(0);
    EXPECT_EQ(it.orig, 1);
    EXPECT_EQ(it.motDesICMS, 9);
    EXPECT_EQ(it.motDesICMSST, 0);
    EXPECT_EQ(it.PIS_CST, 49);
    EXPECT_EQ(it.infAdProd, QString(120, QChar(0x00E7)));

    // Before 3.00 the exit time came apart, and the issuer could be a person.
    TNFe v2;
    Cabecalho(v2, Emissor{}, 2);
    // The version decides where the exit time is read from. Here it comes from hSaiEnt, a fraction
    // of a day, so 0.5 is noon.
    v2.infNFe.versao = 2.00;
    v2.Ide.dSaiEnt = 46000;
    v2.Ide.hSaiEnt = 0.5;
    // Reads into the object that already holds the first note. The empty item list at the end
    // shows that LerNota discards the earlier items instead of adding to them.
    imp.LerNota(v2);
    EXPECT_EQ(imp.DATA_SAI_ENT, 46000);
    EXPECT_EQ(imp.HORA_SAI_ENT, 0.5);
    EXPECT_TRUE(imp.Dados().Itens.empty());
}

} // namespace
