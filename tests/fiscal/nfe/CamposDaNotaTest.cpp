// Every column the builders read, stored with a value of its own (a town other than the issuer's, distinct
// documents, registrations, postcodes, phones, plates and amounts), reaches the element it becomes in the
// signed document, as stored or as its rule makes it; and no element carries a value that no row holds.
// The NF-e is built from its tables, the NFC-e from a stored sale. The 4.00 layout's CNPJ is digits only,
// so every party here has a numeric one.
#include "tests/fiscal/nfe/BaseEmissao.h"

#include "dfe/util/DFeUtil.h"

#include <QXmlStreamReader>

using namespace nfe;
using namespace testenota;

namespace {

// One stored column: its value, and the element it becomes (relative to the row's group) with the text it
// is written as; a column without an element is read by a rule whose result is expected on its own.
struct Coluna {
    // The column's name goes into the INSERT or UPDATE as it stands, without quoting, so it must
    // be a plain SQL name known to the table.
    const char* nome;
    // Kept as text whatever the column's SQL type, because literal() pastes it into the statement.
    // A value marked as not text may therefore also be a bare SQL word, such as NULL for the
    // client's CPF or TRUE for ATIVO.
    QString valor;
    // True makes literal() wrap the value in quotes; false sends it bare. The word NULL with true
    // here would be stored as a four-letter string instead of a null.
    bool texto;
    // Joined to the prefix handed to inserir() or atualizar(), so prefix "det[2]/prod/" and path
    // "qCom" give the key that folhas() builds. Left empty, the column is stored and registers no
    // expectation.
    QString caminho;
    // The exact text the element must hold, decimal places included: a stored 3 is expected as
    // 3.0000 in qCom. It has no effect when the path is empty.
    QString escrito;
};

// Builds a quoted column. With no fourth argument the element is expected to hold the stored text
// unchanged; with no third argument the column is stored but nothing is expected of it directly.
Coluna T(const char* nome, const char* valor, const char* caminho = "", const char* escrito = nullptr) {
    // The value is read as UTF-8 and the path as Latin-1, so accented text belongs in the value or
    // the written form and not in the path.
    return {nome, QString::fromUtf8(valor), true, QString::fromLatin1(caminho),
            QString::fromUtf8(escrito ? escrito : valor)};
}
// Builds an unquoted column. The database gets the second argument and the document is compared
// with the fourth, as in N("PICMS", "18", "pICMS", "18.0000"). Without the fourth, the stored
// digits must already have the places the element is written with, as 6.68 does for vICMS.
Coluna N(const char* nome, const char* valor, const char* caminho = "", const char* escrito = nullptr) {
    return {nome, QString::fromLatin1(valor), false, QString::fromLatin1(caminho),
            QString::fromLatin1(escrito ? escrito : valor)};
}

// The link from a child row to its note. It has no path, because the id itself appears nowhere in
// the document.
Coluna doNF(int nota) {
    return {"ID_NF", QString::number(nota), false, {}, {}};
}
// The link from a tax, fuel or vehicle row to its item, by the id that inserir() returned for
// NF_ITENS. The tests put it at the front of a copied row, since the id is not known when their
// tables are written.
Coluna doItem(int item) {
    return {"ID_ITEM", QString::number(item), false, {}, {}};
}

using Folhas = QMap<QString, QString>;

// The leaves of infNFe by their path, repeated groups numbered from 1 (det[2]/prod/cProd).
Folhas folhas(const QByteArray& xml) {
    // Names that get an index in their path. A group that repeats and is not listed here would
    // have its leaves share one key, and the later value would silently replace the earlier in the
    // map, so a new repeating group must be added to this list.
    static const QStringList repetidos = {u"det"_qs, u"NFref"_qs,  u"reboque"_qs, u"vol"_qs,
                                          u"dup"_qs, u"detPag"_qs, u"origComb"_qs};
    // Filled by a single pass over the tokens. Attributes are not collected, so the map holds
    // element text only.
    Folhas r;
    // On malformed XML the reader reports its end at the error, so the loop below stops there and
    // the leaves read so far are returned.
    QXmlStreamReader x(xml);
    // The steps from below infNFe down to the open element; infNFe is not pushed, so paths begin
    // with "ide", "emit" or "det[1]".
    QStringList pilha;
    // One map of counters per open level, starting with one for the children of infNFe. An
    // element's siblings are counted in its parent's map, so origComb starts at 1 inside each comb
    // group whatever came before it elsewhere.
    QList<QMap<QString, int>> contagens{{}};
    QString textoAtual;
    // dentro turns true at infNFe and stays so; temFilho tells, when an element closes, whether a
    // child of it has closed before.
    bool dentro = false, temFilho = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            const QString nome = x.name().toString();
            if (!dentro) {
                // Everything ahead of infNFe is skipped, and infNFe itself goes no further than
                // setting the flag.
                dentro = nome == u"infNFe";
                continue;
            }
            if (nome == u"Signature" || nome == u"infNFeSupl")
                break;
            // For the second det under infNFe the counter goes from 1 to 2 and the step becomes
            // "det[2]"; a name outside the list is used bare.
            QString passo = nome;
            if (repetidos.contains(nome))
                passo += QStringLiteral("[%1]").arg(++contagens.last()[nome]);
            pilha << passo;
            // Pushed together with the step and popped together with it, so the last map belongs
            // to the children of the element just opened.
            contagens.append(QMap<QString, int>());
            // Drops the text that stood between the parent's start and this child, which would
            // otherwise be taken as part of the child's value.
            textoAtual.clear();
            // The element just opened has no child yet. Whatever its previous sibling left in the
            // flag must not count, or this element would not be recorded as a leaf.
            temFilho = false;
        } else if (dentro && x.isCharacters()) {
            // Appended and not assigned, so a value that the reader delivers in more than one
            // piece is still kept whole.
            textoAtual += x.text();
        } else if (dentro && x.isEndElement()) {
            // An end tag with no step open is the end of infNFe itself, so there is nothing left
            // to collect.
            if (pilha.isEmpty())
                break;
            // A group whose children have closed is not recorded. An empty element without
            // children is, with an empty text, so an unexpected empty tag is noticed too.
            if (!temFilho)
                r.insert(pilha.join(u'/'), textoAtual);
            pilha.removeLast();
            contagens.removeLast();
            // Set for the parent, which now has a child; the next start tag resets it for the
            // sibling.
            temFilho = true;
            // Clears this element's text, so what follows its end tag is not mixed into the next
            // value.
            textoAtual.clear();
        }
    }
    return r;
}

// The tests register expectations while they store rows: inserir() and atualizar() write the SQL
// and add to m_esperado, esperar() adds what follows from a rule, montar() builds the note and
// conferir() compares both ways. Rows must be in place before montar(), and expectations before
// conferir(). The path indexes, such as det[2], follow the order in which the tests insert the
// rows.
class CamposDaNota : public BaseEmissao {
  protected:
    // Normal regime is the starting point. The tests for Simples Nacional, and the parameterized
    // one, set their own regime before they create the note.
    void SetUp() override {
        BaseEmissao::SetUp();
        config.SetCRT_Emissor(3);
    }

    static QString literal(const Coluna& c) {
        // Bare values reach the database without change, which is what lets numbers, NULL and TRUE
        // share this route.
        if (!c.texto)
            return c.valor;
        // A copy, because QString::replace changes the string it is called on and the column's
        // value is const.
        QString v = c.valor;
        // Quotes inside the value are doubled, as SQL requires: D'AGUA becomes 'D''AGUA'. The
        // outer quotes are added after that, so they are not doubled themselves.
        return u'\'' + v.replace(u'\'', u"''"_qs) + u'\'';
    }
    void esperar(const QString& caminho, const QString& valor) {
        // Two rows that claim the same element mean the test itself is mistaken, since the second
        // claim would hide the first. The failure does not stop the test, and the later value is
        // the one kept.
        EXPECT_FALSE(m_esperado.contains(caminho)) << "twice: " << caminho.toStdString();
        m_esperado.insert(caminho, valor);
    }
    void esperar(const QString& prefixo, const std::vector<Coluna>& colunas) {
        // Columns with an empty path are passed over here; where the document is to reflect them,
        // the tests call esperar() on their own or check the built note.
        for (const Coluna& c : colunas)
            if (!c.caminho.isEmpty())
                esperar(prefixo + c.caminho, c.escrito);
    }
    // A row inserted with its columns; returns its id. Each column's element is expected under `prefixo`.
    int inserir(const QString& tabela, const std::vector<Coluna>& colunas, const QString& prefixo = {}) {
        // Names and literals are gathered in the same loop, so the two lists of the INSERT stay in
        // step.
        QStringList nomes, valores;
        for (const Coluna& c : colunas) {
            nomes << QString::fromLatin1(c.nome);
            valores << literal(c);
        }
        // Registered before the row is stored, with the same prefix for the whole row; a row that
        // feeds two groups carries the inner group in its paths, as "veicTransp/placa" under
        // "transp/".
        esperar(prefixo, colunas);
        // The three texts are filled in by one call of arg(), so a stored value with a percent
        // sign and a digit would not be taken for a placeholder. RETURNING hands back the new id,
        // which the item's child rows need.
        return inteiro(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING ID")
                           .arg(tabela, nomes.join(u", "_qs), valores.join(u", "_qs)));
    }
    void atualizar(const QString& tabela, int id, const std::vector<Coluna>& colunas,
                   const QString& prefixo = {}) {
        // The row already exists here, as the note from novaNota() and client 1 do, so the columns
        // left out keep what they held.
        QStringList sets;
        for (const Coluna& c : colunas)
            sets << QString::fromLatin1(c.nome) + u" = "_qs + literal(c);
        esperar(prefixo, colunas);
        // The id is put in by a second arg() after the values are already in the text. A value
        // passed here must therefore not contain a percent sign followed by a digit, which that
        // second pass could take as its placeholder.
        sql(QStringLiteral("UPDATE %1 SET %2 WHERE ID = %3").arg(tabela, sets.join(u", "_qs)).arg(id));
    }

    // The shop as the issuer settings hold it (tests/fiscal/nfe/Emissor.h).
    void esperarEmitente(int crt) {
        // The texts must agree with the issuer settings the fixture loads, since no row of these
        // tests holds them. The two tests that check whole documents call this; the others list
        // "emit/" as free.
        const std::pair<const char*, const char*> emitente[] = {
            {"CNPJ", "11222333000181"},       {"xNome", "MERCADO TESTE LTDA"},
            {"xFant", "MERCADO TESTE"},       {"enderEmit/xLgr", "RUA DAS FLORES"},
            {"enderEmit/nro", "100"},         {"enderEmit/xBairro", "CENTRO"},
            {"enderEmit/cMun", "3550308"},    {"enderEmit/xMun", "SAO PAULO"},
            {"enderEmit/UF", "SP"},           {"enderEmit/CEP", "01001000"},
            {"enderEmit/cPais", "1058"},      {"enderEmit/xPais", "BRASIL"},
            {"enderEmit/fone", "1133334444"}, {"IE", "110042490114"}};
        // The pairs carry paths below emit, so the address elements include their own group, as in
        // "enderEmit/CEP".
        for (const auto& [t, v] : emitente)
            esperar(u"emit/"_qs + QLatin1String(t), QString::fromLatin1(v));
        // The regime is a parameter because the tests choose it; it must be the one set in config
        // when the note is built.
        esperar(u"emit/CRT"_qs, QString::number(crt));
    }

    // The signed document, checked by the schema and xmlsec1, against what is expected: every element is
    // expected (but those under `livres` that nothing expects) and every expected element is written.
    Folhas conferir(TNFe& nfe, const QString& nome, const QStringList& livres) {
        // Receives the access key from assinarEConferir; the comparison below has no use for it.
        QString chave;
        const QByteArray assinado = assinarEConferir(nfe, nome, chave);
        conferirICMSTotDosItens(assinado);
        // The comparison reads the signed bytes and not the object in memory, so formatting,
        // rounding and elements left out by the writer are part of what is tested.
        const Folhas escritas = folhas(assinado);
        // Tells a document that could not be read apart from one that merely lacks some elements.
        EXPECT_FALSE(escritas.isEmpty());
        // First direction, from the document to the expectations. An element that is neither
        // expected nor free fails, one that is expected is compared by its exact text, and a free
        // one is skipped.
        for (auto i = escritas.cbegin(); i != escritas.cend(); ++i) {
            // The exemption applies only to paths nobody expects. An expected element is compared
            // even under a free prefix: the Simples test frees "total/" and still has
            // total/ICMSTot/vNF checked. Entries match as prefixes, so those naming a group should
            // end in a slash.
            if (!m_esperado.contains(i.key()) &&
                std::any_of(livres.begin(), livres.end(),
                            [&](const QString& l) { return i.key().startsWith(l); }))
                continue;
            // This is what catches a column reaching the wrong element, or a group being written
            // for a row that should not produce it.
            if (!m_esperado.contains(i.key()))
                ADD_FAILURE() << "written without a row: " << i.key().toStdString() << " = "
                              << i.value().toStdString();
            else
                EXPECT_EQ(i.value().toStdString(), m_esperado.value(i.key()).toStdString())
                    << i.key().toStdString();
        }
        // Second direction, from the expectations to the document. The loop above cannot see an
        // element the writer left out, because it visits only what was written.
        for (auto i = m_esperado.cbegin(); i != m_esperado.cend(); ++i)
            if (!escritas.contains(i.key()))
                ADD_FAILURE() << "not written: " << i.key().toStdString() << " = " << i.value().toStdString();
        // Handed back for checks that are not plain equality, as the date part of dhSaiEnt is in
        // the NF-e test.
        return escritas;
    }

    // The approximate federal and state tax rates of a classification.
    void ibpt(const char* ncm, const char* federal, const char* estadual) {
        // The rates are percentages, 13.45 meaning 13.45 %. The tests give each NCM its own pair,
        // so a rate taken from another product's row would change vTotTrib.
        sql(QStringLiteral("INSERT INTO IBPT (NCM, DESCR, FED, EST) VALUES ('%1', 'TABELA', %2, %3)")
                .arg(QLatin1String(ncm), QLatin1String(federal), QLatin1String(estadual)));
    }

    // Client 1 as a person in São Paulo, for the notes checked for their items.
    void clientePessoa() {
        // Both callers list "dest/" as free, so these values only have to make a document that
        // passes the schema; none of them is compared.
        sql(u"UPDATE CLIENTES SET CPF = '12345678909', RAZAO = 'JOSE DA SILVA', LOGRADOURO = 'AV PAULISTA', "
            "NUMERO = '1000', BAIRRO = 'BELA VISTA', COD_MUNIC = 3550308, MUNICIPIO = 'SAO PAULO', UF = "
            "'SP', "
            "CEP = '01310100' WHERE ID = 1"_qs);
    }
    // One unit at 10.00 of the ICMS code, PIS and COFINS 49, as the n-th item of the note; its product, PIS,
    // COFINS and approximate tax are left free.
    int itemDeUmaUnidade(int nota, int n, int codigo, const char* cprod, const char* xprod, const char* orig,
                         QStringList& livres) {
        // The columns carry no paths, so this row registers nothing in m_esperado. The ICMS code
        // goes into CSOSN_CST for both regimes. The caller still has to insert the ICMS row and to
        // expect orig and the code in its group.
        const int id = inserir(u"NF_ITENS"_qs, {doNF(nota),
                                                {"CSOSN_CST", QString::number(codigo), false, {}, {}},
                                                T("CPROD", cprod),
                                                T("XPROD", xprod),
                                                T("NCM", "22021000"),
                                                T("CFOP", "5102"),
                                                T("UCOM", "UN"),
                                                T("UTRIB", "UN"),
                                                T("CEAN", "SEM GTIN"),
                                                T("CEANTRIB", "SEM GTIN"),
                                                N("QCOM", "1"),
                                                N("QTRIB", "1"),
                                                N("VUNCOM", "10"),
                                                N("INDTOT", "1"),
                                                N("ORIG", orig)});
        // n must be the item's position in the note counted from 1, or the prefixes freed below
        // would belong to another item.
        const QString det = QStringLiteral("det[%1]/").arg(n);
        // Added to the caller's list. imposto/ICMS is deliberately absent from it, so an element
        // written in that group without an expectation still fails.
        livres << det + u"prod/"_qs << det + u"infAdProd"_qs << det + u"imposto/PIS"_qs
               << det + u"imposto/COFINS"_qs << det + u"imposto/vTotTrib"_qs;
        // The contribution rows are stored without paths or amounts, their groups being free in
        // the comparison.
        inserir(u"NF_ITEM_PIS"_qs, {doItem(id), N("CST", "49")});
        inserir(u"NF_ITEM_COFINS"_qs, {doItem(id), N("CST", "49")});
        // The caller uses this id to attach the ICMS row under test.
        return id;
    }

    TNFe& montar(int nota) {
        // The document is held by the fixture so that the returned reference outlives this call. A
        // second call in the same test would destroy the first document and leave references to it
        // dangling.
        m_nfe = std::make_unique<TNFe>();
        TFiscal f;
        // The id is all the builder is given; everything else it has to read from the stored rows
        // and the settings.
        f.ID_NF = nota;
        f.MontarNFe(*m_nfe);
        // A warning raised while building is a failure even if a document came out, and its text
        // is shown in the message.
        EXPECT_TRUE(avisos().isEmpty()) << avisos().join(u'\n').toStdString();
        return *m_nfe;
    }

    // Element path to expected text. Google Test makes a new fixture for each test, so nothing is
    // carried over from one test or parameter to the next.
    Folhas m_esperado;
    // Owns the note whose reference montar() gives out.
    std::unique_ptr<TNFe> m_nfe;
};

// The elements every document of the shop carries whatever the rows: identification codes the build fixes.
const QStringList kLivres = {u"ide/cNF"_qs, u"ide/cDV"_qs, u"ide/dhEmi"_qs, u"ide/dhSaiEnt"_qs,
                             u"infRespTec/"_qs};

// ---- NF-e (55) from its tables, normal regime ----

TEST_F(CamposDaNota, NFeDasTabelas) {
    // The fake clock has to live through the whole test, as the exit date below is taken from it
    // and must still fit when the document is built.
    testsupport::RelogioFalso relogio;
    const int nota = novaNota(55);
    // Series and number come from the row as novaNota() stored it, so the test does not depend on
    // which number the sequence has reached.
    const QString serie = texto(QStringLiteral("SELECT SERIE FROM NF WHERE ID = %1").arg(nota));
    const QString nNF = texto(QStringLiteral("SELECT NNF FROM NF WHERE ID = %1").arg(nota));
    // Three days ahead of the clock, so an exit date filled with the current day would not pass
    // the check at the end of the test.
    const QDate saida = relogio.agora().date().addDays(3);
    // INFCPL, LEI_TRANSP_FISCAL and DATA_SAI_ENT have no path: the first is joined with the
    // approximate taxes into infCpl and the date gains a time in dhSaiEnt, and both results are
    // checked further down.
    atualizar(u"NF"_qs, nota,
              {T("NATOP", "VENDA DE MERCADORIA ADQUIRIDA", "ide/natOp"),
               N("TPNF", "1", "ide/tpNF"),
               N("IDDEST", "1", "ide/idDest"),
               N("FINNFE", "1", "ide/finNFe"),
               N("INDFINAL", "0", "ide/indFinal"),
               N("INDPRESS", "2", "ide/indPres"),
               N("INDINTERMED", "1", "ide/indIntermed"),
               T("CNPJ_INTERMED", "12131415000183", "infIntermed/CNPJ"),
               T("IDCADINTTRAN", "LOJA-VIRTUAL-77", "infIntermed/idCadIntTran"),
               T("INFADFISCO", "REGIME ESPECIAL 123/2026", "infAdic/infAdFisco"),
               T("INFCPL", "PEDIDO 5544"),
               N("LEI_TRANSP_FISCAL", "1"),
               {"DATA_SAI_ENT", saida.toString(u"yyyy-MM-dd"_qs), true, {}, {}}});
    // Values with no column in the update above. The first entry names std::pair so the compiler
    // can deduce the list's type, with const char* for both members; the remaining entries can
    // then be plain braces.
    for (const auto& [t, v] : {std::pair{"cUF", "35"},
                               {"mod", "55"},
                               {"cMunFG", "3550308"},
                               {"tpImp", "1"},
                               {"tpEmis", "1"},
                               {"tpAmb", "2"},
                               {"procEmi", "0"},
                               {"verProc", "Kendaro 7.0"}})
        esperar(u"ide/"_qs + QLatin1String(t), QString::fromLatin1(v));
    // Read back before the update, which leaves both columns alone.
    esperar(u"ide/serie"_qs, serie);
    esperar(u"ide/nNF"_qs, nNF);
    esperarEmitente(3);

    // The recipient: a company in Campinas.
    atualizar(u"CLIENTES"_qs, 1,
              {N("INDIEDEST", "1", "dest/indIEDest"),
               T("CNPJ", "33445566000186", "dest/CNPJ"),
               {"CPF", "NULL", false, {}, {}},
               T("IE", "244056341014", "dest/IE"),
               T("RAZAO", "COMERCIAL CAMPINEIRA LTDA"),
               T("LOGRADOURO", "AV JOSE DE SOUZA CAMPOS", "dest/enderDest/xLgr"),
               T("NUMERO", "1234", "dest/enderDest/nro"),
               T("COMPLEMENTO", "SALA 56", "dest/enderDest/xCpl"),
               T("BAIRRO", "CAMBUI", "dest/enderDest/xBairro"),
               N("COD_MUNIC", "3509502", "dest/enderDest/cMun"),
               T("MUNICIPIO", "CAMPINAS", "dest/enderDest/xMun"),
               T("UF", "SP", "dest/enderDest/UF"),
               T("CEP", "13025320", "dest/enderDest/CEP"),
               T("TEL1", "1932321000", "dest/enderDest/fone"),
               T("TEL2", "1932321999"),
               T("EMAIL", "compras@campineira.com.br", "dest/email")});
    // The client row sets no country, so code and name are expected as constants.
    esperar(u"dest/enderDest/cPais"_qs, u"1058"_qs);
    esperar(u"dest/enderDest/xPais"_qs, u"BRASIL"_qs);
    // In homologation the writer puts the environment's notice in the recipient's name.
    esperar(u"dest/xNome"_qs, u"NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"_qs);

    // References: an NF-e key and a producer's note.
    const QString chaveRef =
        MontarChaveAcesso(41, u"90919293000106"_qs, 3, QDate(2026, 2, 10), 5678, 1, 24681357, 55);
    // The key is stored and expected unchanged. It has its own state, issuer, series and number,
    // none of them the note's, so the note's own key in this place would be noticed.
    inserir(u"NF_REF"_qs, {doNF(nota), {"CHAVE", chaveRef, true, u"refNFe"_qs, chaveRef}},
            u"ide/NFref[1]/"_qs);
    // The one CNPJCPF column becomes CPF or CNPJ by its length: 11 digits here, so CPF is expected
    // and a CNPJ element would count as written without a row. The row comes after the NF_REF one
    // and takes index 2.
    inserir(u"NF_REF_PROD"_qs,
            {doNF(nota), N("CUF", "41", "cUF"), T("AAMM", "2603", "AAMM"), T("CNPJCPF", "11144477735", "CPF"),
             T("IE", "9081726393", "IE"), N("SERIE", "7", "serie"), N("NNF", "4321", "nNF")},
            u"ide/NFref[2]/refNFP/"_qs);
    // The row has no column for the model, so the expected 04 is stated here.
    esperar(u"ide/NFref[2]/refNFP/mod"_qs, u"04"_qs);

    // The delivery place in Santos and the pickup place in Londrina.
    inserir(u"NF_ENDERECOS"_qs,
            {doNF(nota), N("TIPO", "0"), T("CNPJCPF", "77889900000166", "CNPJ"),
             T("IE", "635479878027", "IE"), T("XNOME", "ARMAZEM DO PORTO LTDA", "xNome"),
             T("XLGR", "RUA XV DE NOVEMBRO", "xLgr"), T("NRO", "95", "nro"), T("XCPL", "GALPAO 2", "xCpl"),
             T("XBAIRRO", "VALONGO", "xBairro"), N("CMUN", "3548500", "cMun"), T("XMUN", "SANTOS", "xMun"),
             T("UF", "SP", "UF"), T("CEP", "11010151", "CEP"), T("FONE", "1332197700", "fone")},
            u"entrega/"_qs);
    // Same table as the delivery place and told apart by TIPO, 0 for entrega and 1 for retirada.
    // This one has an 11-digit document, so between them the two rows cover the CNPJ and the CPF
    // form. With no value in common, swapped places would show in nearly every element.
    inserir(u"NF_ENDERECOS"_qs,
            {doNF(nota), N("TIPO", "1"), T("CNPJCPF", "98765432100", "CPF"), T("IE", "5647382985", "IE"),
             T("XNOME", "SITIO BOA VISTA", "xNome"), T("XLGR", "ESTRADA DO CAFE", "xLgr"),
             T("NRO", "KM 7", "nro"), T("XCPL", "LOTE 3", "xCpl"), T("XBAIRRO", "ZONA RURAL", "xBairro"),
             N("CMUN", "4113700", "cMun"), T("XMUN", "LONDRINA", "xMun"), T("UF", "PR", "UF"),
             T("CEP", "86010000", "CEP"), T("FONE", "4333441122", "fone")},
            u"retirada/"_qs);
    // Neither row stores a country, and both places are expected to name Brazil.
    for (const char* local : {"entrega/", "retirada/"}) {
        esperar(QLatin1String(local) + u"cPais"_qs, u"1058"_qs);
        esperar(QLatin1String(local) + u"xPais"_qs, u"BRASIL"_qs);
    }

    // Six items, one per ICMS situation of the normal regime, each with its own product, tax and freight
    // values; the last is a fuel with its origins and CIDE, the second owes ICMS to the destination state.
    struct Produto {
        // Used three ways: stored in CSOSN_CST, expected as the CST element, and part of the
        // group's name, as in ICMS10.
        int cst;
        // Code, GTIN and internal barcode are different texts for each product, so that cProd,
        // cEAN and cBarra cannot be exchanged unnoticed.
        const char *cprod, *cean, *cbarra, *xprod, *ncm, *cest, *cbenef, *cfop, *ucom;
        // The members ending in Escrita or Escrito are the written forms, quantity with four
        // places and unit price with ten. vprod is not stored; it is the expected product of the
        // two: 3 × 12.37 = 37.11.
        const char *qcom, *qcomEscrita, *vuncom, *vuncomEscrito, *vprod;
        // The taxable unit has its own codes, unit and quantity. vuntrib is not stored either: it
        // is vprod over the taxable quantity with ten places, 37.11 / 36 = 1.0308333333 for the
        // first item.
        const char *ceantrib, *cbarratrib, *utrib, *qtrib, *qtribEscrita, *vuntrib;
        // fed and est go to the IBPT table and vtottrib is what they must yield. For the first
        // item 13.45 % and 18.57 % count as 0.13 and 0.19, so 37.11 gives 4.82 + 7.05 = 11.87; the
        // unrounded rates would give 11.88.
        const char *vfrete, *vseg, *vdesc, *voutro, *orig, *infadprod, *indescala, *fed, *est, *vtottrib;
    };
    // Freight, insurance, discount and other charges rise from item to item (1.11, 2.21, 3.31 and
    // so on), so a value read from a neighbour's row differs. The order sets det[1] to det[6], and
    // the ICMS and contribution tables below rely on it.
    const Produto produtos[] = {
        {10,
         "A-1010",
         "7891000001011",
         "PAR1010X",
         "PARAFUSO SEXTAVADO ZINCADO",
         "73181500",
         "1000100",
         "SP810001",
         "5401",
         "CX",
         "3",
         "3.0000",
         "12.37",
         "12.3700000000",
         "37.11",
         "7891000001202",
         "PAR1010T",
         "UN",
         "36",
         "36.0000",
         "1.0308333333",
         "1.11",
         "0.12",
         "0.13",
         "0.14",
         "0",
         "LOTE A1",
         "1",
         "13.45",
         "18.57",
         "11.87"},
        {20,
         "B-2020",
         "7891000001028",
         "MON2020X",
         "MONITOR LED 24 POLEGADAS",
         "84715010",
         "2106400",
         "SP820002",
         "5102",
         "UN",
         "2",
         "2.0000",
         "45.67",
         "45.6700000000",
         "91.34",
         "7891000002209",
         "MON2020T",
         "PC",
         "2.5",
         "2.5000",
         "36.5360000000",
         "2.21",
         "0.22",
         "0.23",
         "0.24",
         "1",
         "SERIE 20B",
         "0",
         "12.11",
         "17.23",
         "26.49"},
        {30,
         "C-3030",
         "7891000001035",
         "POT3030X",
         "POTE PLASTICO HERMETICO",
         "39241000",
         "1003600",
         "SP830003",
         "5405",
         "PC",
         "4",
         "4.0000",
         "8.13",
         "8.1300000000",
         "32.52",
         "7891000003206",
         "POT3030T",
         "M2",
         "48",
         "48.0000",
         "0.6775000000",
         "3.31",
         "0.32",
         "0.33",
         "0.34",
         "2",
         "COR AZUL",
         "0",
         "9.87",
         "12.04",
         "7.15"},
        {51,
         "D-5151",
         "7891000001042",
         "MES5151X",
         "MESA DE ESCRITORIO",
         "94033000",
         "2807100",
         "SP851004",
         "5101",
         "KG",
         "1.5",
         "1.5000",
         "20.26",
         "20.2600000000",
         "30.39",
         "7891000004203",
         "MES5151T",
         "DZ",
         "3",
         "3.0000",
         "10.1300000000",
         "4.41",
         "0.42",
         "0.43",
         "0.44",
         "3",
         "MONTAGEM INCLUSA",
         "0",
         "7.65",
         "11.96",
         "6.08"},
        {70,
         "E-7070",
         "7891000001059",
         "CER7070X",
         "CERVEJA PILSEN LATA",
         "22030000",
         "0302100",
         "SP870005",
         "5403",
         "LT",
         "5",
         "5.0000",
         "7.19",
         "7.1900000000",
         "35.95",
         "7891000005200",
         "CER7070T",
         "GF",
         "10",
         "10.0000",
         "3.5950000000",
         "5.51",
         "0.52",
         "0.53",
         "0.54",
         "4",
         "GELADA",
         "0",
         "15.52",
         "19.08",
         "12.58"},
        {90,
         "F-9090",
         "7891000001066",
         "GLP9090X",
         "GAS LIQUEFEITO DE PETROLEO",
         "27111910",
         "0600200",
         "SP890006",
         "5656",
         "KG",
         "10.5",
         "10.5000",
         "5.84",
         "5.8400000000",
         "61.32",
         "7891000006207",
         "GLP9090T",
         "L",
         "10.5",
         "10.5000",
         "5.8400000000",
         "6.61",
         "0.62",
         "0.63",
         "0.64",
         "5",
         "BOTIJAO P13",
         "0",
         "4.36",
         "25.41",
         "17.78"},
    };
    // Ids in the order of the products. The later loops use the same index for the id, the ICMS
    // code and the det number, so the tables must keep the same length and order.
    std::vector<int> itens;
    for (size_t i = 0; i < std::size(produtos); ++i) {
        const Produto& p = produtos[i];
        const QString det = QStringLiteral("det[%1]/").arg(i + 1);
        // ORIG, INDESCALA and INFADPROD carry no path because their elements lie outside prod or
        // are written in another form; the lines after the insert expect them where they belong.
        const int id = inserir(u"NF_ITENS"_qs,
                               {doNF(nota),
                                {"CSOSN_CST", QString::number(p.cst), false, {}, {}},
                                T("CPROD", p.cprod, "cProd"),
                                T("CEAN", p.cean, "cEAN"),
                                T("CBARRA", p.cbarra, "cBarra"),
                                T("XPROD", p.xprod, "xProd"),
                                T("NCM", p.ncm, "NCM"),
                                T("CEST", p.cest, "CEST"),
                                T("CBENEF", p.cbenef, "cBenef"),
                                T("CFOP", p.cfop, "CFOP"),
                                T("UCOM", p.ucom, "uCom"),
                                N("QCOM", p.qcom, "qCom", p.qcomEscrita),
                                N("VUNCOM", p.vuncom, "vUnCom", p.vuncomEscrito),
                                T("CEANTRIB", p.ceantrib, "cEANTrib"),
                                T("CBARRATRIB", p.cbarratrib, "cBarraTrib"),
                                T("UTRIB", p.utrib, "uTrib"),
                                N("QTRIB", p.qtrib, "qTrib", p.qtribEscrita),
                                N("VFRETE", p.vfrete, "vFrete"),
                                N("VSEG", p.vseg, "vSeg"),
                                N("VDESC", p.vdesc, "vDesc"),
                                N("VOUTRO", p.voutro, "vOutro"),
                                N("INDTOT", "1", "indTot"),
                                N("INDESCALA", p.indescala),
                                N("ORIG", p.orig),
                                T("INFADPROD", p.infadprod)},
                               det + u"prod/"_qs);
        itens.push_back(id);
        // vProd and vUnTrib are computed by the builder from quantity and price, so the test
        // states them apart from the stored columns.
        esperar(det + u"prod/vProd"_qs, QString::fromLatin1(p.vprod));
        esperar(det + u"prod/vUnTrib"_qs, QString::fromLatin1(p.vuntrib));
        esperar(det + u"infAdProd"_qs, QString::fromLatin1(p.infadprod));
        esperar(det + u"imposto/vTotTrib"_qs, QString::fromLatin1(p.vtottrib));
        // Wrapping the pointer in QByteArray compares the characters and not the addresses. Only
        // the first product has 1 and expects S; for the others nothing is expected, so an
        // indEscala element in them would fail.
        if (QByteArray(p.indescala) == "1")
            esperar(det + u"prod/indEscala"_qs, u"S"_qs);
        // Each situation is written in a group of its own, so the path proves that the code chose
        // the right one: item 4 must come out under ICMS51.
        const QString icms = det + QStringLiteral("imposto/ICMS/ICMS%1/").arg(p.cst);
        esperar(icms + u"orig"_qs, QString::fromLatin1(p.orig));
        esperar(icms + u"CST"_qs, QString::number(p.cst));
        // The rates are found by NCM, and the six products have six different ones.
        ibpt(p.ncm, p.fed, p.est);
    }
    const std::vector<Coluna> icms[] = {
        {N("MODBC", "0", "modBC"), N("VBC", "37.11", "vBC", "37.11"), N("PICMS", "18", "pICMS", "18.0000"),
         N("VICMS", "6.68", "vICMS"), N("VBCFCP", "37.10", "vBCFCP"), N("PFCP", "2", "pFCP", "2.0000"),
         N("VFCP", "0.74", "vFCP"), N("MODBCST", "4", "modBCST"), N("PMVAST", "35.5", "pMVAST", "35.5000"),
         N("PREDBCST", "10.25", "pRedBCST", "10.2500"), N("VBCST", "45.07", "vBCST"),
         N("PICMSST", "17", "pICMSST", "17.0000"), N("VICMSST", "1.43", "vICMSST"),
         N("VBCFCPST", "45.06", "vBCFCPST"), N("PFCPST", "1.5", "pFCPST", "1.5000"),
         N("VFCPST", "0.68", "vFCPST"), N("VICMSSTDESON", "0.57", "vICMSSTDeson"),
         N("MOTDESICMSST", "9", "motDesICMSST")},
        {N("MODBC", "3", "modBC"), N("PREDBC", "33.33", "pRedBC", "33.3300"), N("VBC", "60.90", "vBC"),
         N("PICMS", "12", "pICMS", "12.0000"), N("VICMS", "7.31", "vICMS"), N("VBCFCP", "60.89", "vBCFCP"),
         N("PFCP", "1", "pFCP", "1.0000"), N("VFCP", "0.61", "vFCP")},
        {N("MODBCST", "5", "modBCST"), N("PMVAST", "25", "pMVAST", "25.0000"),
         N("PREDBCST", "5.5", "pRedBCST", "5.5000"), N("VBCST", "40.65", "vBCST"),
         N("PICMSST", "16", "pICMSST", "16.0000"), N("VICMSST", "2.47", "vICMSST"),
         N("VBCFCPST", "40.64", "vBCFCPST"), N("PFCPST", "2.5", "pFCPST", "2.5000"),
         N("VFCPST", "1.02", "vFCPST"), N("VICMSDESON", "0.93", "vICMSDeson"),
         N("MOTDESICMS", "7", "motDesICMS")},
        {N("MODBC", "3", "modBC"), N("PREDBC", "20", "pRedBC", "20.0000"), N("VBC", "24.31", "vBC"),
         N("PICMS", "19", "pICMS", "19.0000"), N("VICMSOP", "4.62", "vICMSOp"),
         N("PDIF", "40", "pDif", "40.0000"), N("VICMSDIF", "1.85", "vICMSDif"), N("VICMS", "2.77", "vICMS"),
         N("VBCFCP", "24.30", "vBCFCP"), N("PFCP", "1.25", "pFCP", "1.2500"), N("VFCP", "0.30", "vFCP"),
         N("PFCPDIF", "45", "pFCPDif", "45.0000"), N("VFCPDIF", "0.14", "vFCPDif"),
         N("VFCPEFET", "0.16", "vFCPEfet")},
        {N("MODBC", "1", "modBC"),
         N("PREDBC", "10", "pRedBC", "10.0000"),
         N("VBC", "32.36", "vBC"),
         N("PICMS", "7", "pICMS", "7.0000"),
         N("VICMS", "2.27", "vICMS"),
         N("VBCFCP", "32.35", "vBCFCP"),
         N("PFCP", "3", "pFCP", "3.0000"),
         N("VFCP", "0.97", "vFCP"),
         N("MODBCST", "0", "modBCST"),
         N("PMVAST", "38", "pMVAST", "38.0000"),
         N("PREDBCST", "12.5", "pRedBCST", "12.5000"),
         N("VBCST", "44.93", "vBCST"),
         N("PICMSST", "12.75", "pICMSST", "12.7500"),
         N("VICMSST", "3.59", "vICMSST"),
         N("VBCFCPST", "44.92", "vBCFCPST"),
         N("PFCPST", "0.5", "pFCPST", "0.5000"),
         N("VFCPST", "0.22", "vFCPST"),
         N("VICMSDESON", "1.19", "vICMSDeson"),
         N("MOTDESICMS", "12", "motDesICMS"),
         N("VICMSSTDESON", "0.88", "vICMSSTDeson"),
         N("MOTDESICMSST", "3", "motDesICMSST")},
        {N("MODBC", "2", "modBC"),
         N("PREDBC", "4", "pRedBC", "4.0000"),
         N("VBC", "58.87", "vBC"),
         N("PICMS", "25", "pICMS", "25.0000"),
         N("VICMS", "14.72", "vICMS"),
         N("VBCFCP", "58.86", "vBCFCP"),
         N("PFCP", "2.2", "pFCP", "2.2000"),
         N("VFCP", "1.18", "vFCP"),
         N("MODBCST", "6", "modBCST"),
         N("PMVAST", "42", "pMVAST", "42.00") /* two places in ICMS90 */,
         N("PREDBCST", "7.75", "pRedBCST", "7.7500"),
         N("VBCST", "76.64", "vBCST"),
         N("PICMSST", "22", "pICMSST", "22.0000"),
         N("VICMSST", "4.71", "vICMSST"),
         N("VBCFCPST", "76.63", "vBCFCPST"),
         N("PFCPST", "1", "pFCPST", "1.0000"),
         N("VFCPST", "0.77", "vFCPST"),
         N("VICMSDESON", "2.05", "vICMSDeson"),
         N("MOTDESICMS", "3", "motDesICMS"),
         N("VICMSSTDESON", "1.31", "vICMSSTDeson"),
         N("MOTDESICMSST", "12", "motDesICMSST")},
    };
    // Row i belongs to product i. Bases that usually coincide are stored a cent apart, as 37.11
    // for vBC and 37.10 for vBCFCP, so that one written in place of the other is seen.
    for (size_t i = 0; i < std::size(icms); ++i) {
        // Copied because the table is const and the item's id is known only now.
        std::vector<Coluna> linha = icms[i];
        linha.insert(linha.begin(), doItem(itens[i]));
        // The group name is built from the product's code again, so a row moved in one table
        // without the other would be looked for in the wrong group.
        inserir(u"NF_ITEM_ICMS"_qs, linha,
                QStringLiteral("det[%1]/imposto/ICMS/ICMS%2/").arg(i + 1).arg(produtos[i].cst));
    }
    // PIS and COFINS: by rate, not taxed, other and by quantity.
    const struct {
        // grupo is the ending that PIS and COFINS share: Aliq gives PISAliq and COFINSAliq. The
        // values are written down next to the code, so the choice of group for each code is part
        // of what is tested.
        const char *cst, *grupo;
        std::vector<Coluna> pis, cofins;
    } contribuicoes[] = {
        {"1",
         "Aliq",
         {N("VBC", "37.11", "vBC"), N("PPIS", "1.65", "pPIS", "1.6500"), N("VPIS", "0.61", "vPIS")},
         {N("VBC", "37.09", "vBC"), N("PCOFINS", "7.6", "pCOFINS", "7.6000"),
          N("VCOFINS", "2.82", "vCOFINS")}},
        {"1",
         "Aliq",
         {N("VBC", "91.34", "vBC"), N("PPIS", "0.65", "pPIS", "0.6500"), N("VPIS", "0.59", "vPIS")},
         {N("VBC", "91.33", "vBC"), N("PCOFINS", "3", "pCOFINS", "3.0000"), N("VCOFINS", "2.74", "vCOFINS")}},
        {"2",
         "Aliq",
         {N("VBC", "32.52", "vBC"), N("PPIS", "2.1", "pPIS", "2.1000"), N("VPIS", "0.68", "vPIS")},
         {N("VBC", "32.51", "vBC"), N("PCOFINS", "9.65", "pCOFINS", "9.6500"),
          N("VCOFINS", "3.14", "vCOFINS")}},
        {"6", "NT", {}, {}},
        {"49",
         "Outr",
         {N("VBC", "35.95", "vBC"), N("PPIS", "1.25", "pPIS", "1.2500"), N("VPIS", "0.45", "vPIS")},
         {N("VBC", "35.94", "vBC"), N("PCOFINS", "4", "pCOFINS", "4.0000"), N("VCOFINS", "1.44", "vCOFINS")}},
        {"3",
         "Qtde",
         {N("QBCPROD", "10.5", "qBCProd", "10.5000"), N("VALIQPROD", "0.1234", "vAliqProd", "0.1234"),
          N("VPIS", "1.30", "vPIS")},
         {N("QBCPROD", "10.4", "qBCProd", "10.4000"), N("VALIQPROD", "0.5678", "vAliqProd", "0.5678"),
          N("VCOFINS", "5.96", "vCOFINS")}},
    };
    // The bases of the two contributions differ by a few cents or units (37.11 and 37.09, 10.5 and
    // 10.4), so a PIS value in the COFINS group is noticed. The fourth item has code 6 and no
    // amounts, so its groups hold the CST alone.
    for (size_t i = 0; i < std::size(contribuicoes); ++i) {
        const auto& c = contribuicoes[i];
        // The table stores the number and the document writes two digits: 1 becomes 01, while 49
        // stays as it is.
        const QString cst = QStringLiteral("%1").arg(QString::fromLatin1(c.cst), 2, u'0');
        for (const bool pis : {true, false}) {
            // The second placeholder occurs twice and both are filled by the same text, giving
            // det[1]/imposto/PIS/PISAliq/ for the first item.
            const QString grupo = QStringLiteral("det[%1]/imposto/%2/%2%3/")
                                      .arg(i + 1)
                                      .arg(pis ? u"PIS"_qs : u"COFINS"_qs, QString::fromLatin1(c.grupo));
            // A copy of either list, empty for the fourth item; the id and the code added below
            // still make a valid row.
            std::vector<Coluna> linha = pis ? c.pis : c.cofins;
            linha.insert(linha.begin(), doItem(itens[i]));
            // The pointer comes from a temporary QByteArray, which lives until the end of the full
            // statement; N() copies the characters into a QString before that.
            linha.insert(linha.begin() + 1, N("CST", c.cst, "CST", cst.toLatin1().constData()));
            inserir(pis ? u"NF_ITEM_PIS"_qs : u"NF_ITEM_COFINS"_qs, linha, grupo);
        }
    }
    // The destination state's ICMS of the second item.
    inserir(u"NF_ITEM_ICMS_INTER"_qs,
            {doItem(itens[1]), N("VBCUFDEST", "91.34", "vBCUFDest"),
             N("VBCFCPUFDEST", "91.32", "vBCFCPUFDest"), N("PFCPUFDEST", "2", "pFCPUFDest", "2.0000"),
             N("PICMSUFDEST", "18", "pICMSUFDest", "18.0000"), N("PICMSINTER", "12", "pICMSInter", "12.00"),
             N("VFCPUFDEST", "1.83", "vFCPUFDest"), N("VICMSUFDEST", "5.48", "vICMSUFDest")},
            u"det[2]/imposto/ICMSUFDest/"_qs);
    // The share of the destination state and the amount left to the origin state have no column in
    // the row above, so 100 % and zero are stated here.
    esperar(u"det[2]/imposto/ICMSUFDest/pICMSInterPart"_qs, u"100.0000"_qs);
    esperar(u"det[2]/imposto/ICMSUFDest/vICMSUFRemet"_qs, u"0.00"_qs);
    // The fuel of the last item, its CIDE and two origins.
    inserir(u"NF_ITEM_COMB"_qs,
            {doItem(itens[5]), N("CPRODANP", "210203001", "cProdANP"), T("DESCANP", "GLP", "descANP"),
             N("PGLP", "60.1234", "pGLP", "60.1234"), N("PGNN", "25.4321", "pGNn", "25.4321"),
             N("PGNI", "14.4445", "pGNi", "14.4445"), N("VPART", "5.67", "vPart"),
             T("CODIF", "123456789012345", "CODIF"), N("QTEMP", "10.1234", "qTemp", "10.1234"),
             N("QBCPROD", "10.25", "CIDE/qBCProd", "10.2500"),
             N("VALIQPROD", "0.11", "CIDE/vAliqProd", "0.1100"), N("VCIDE", "1.13", "CIDE/vCIDE"),
             T("UFCONS", "SP", "UFCons")},
            u"det[6]/prod/comb/"_qs);
    // The origins are separate rows of the same item, indexed in the order they go in. Their
    // shares add up to 100: 70.25 + 29.75.
    inserir(u"NF_ITEM_COMB_ORIG"_qs,
            {doItem(itens[5]), N("INDIMPORT", "0", "indImport"), N("CUFORIG", "35", "cUFOrig"),
             N("PORIG", "70.25", "pOrig", "70.2500")},
            u"det[6]/prod/comb/origComb[1]/"_qs);
    // Differs from the first origin in import mark, state and share, so a builder that repeated
    // one row twice would fail on all three.
    inserir(u"NF_ITEM_COMB_ORIG"_qs,
            {doItem(itens[5]), N("INDIMPORT", "1", "indImport"), N("CUFORIG", "41", "cUFOrig"),
             N("PORIG", "29.75", "pOrig", "29.7500")},
            u"det[6]/prod/comb/origComb[2]/"_qs);

    // Transport: the carrier in Curitiba, its vehicle, two trailers and two kinds of volume.
    inserir(u"NF_FRETE"_qs,
            {doNF(nota), N("MODFRETE", "1", "modFrete"), T("CNPJCPF", "56575859000183", "transporta/CNPJ"),
             T("XNOME", "TRANSPORTES RAPIDO SUL LTDA", "transporta/xNome"),
             T("IE", "1234567850", "transporta/IE"), T("XENDER", "AV DAS TORRES 1500", "transporta/xEnder"),
             T("XMUN", "CURITIBA", "transporta/xMun"), T("UF", "PR", "transporta/UF"),
             T("VEIC_PLACA", "ABC1D23", "veicTransp/placa"), T("VEIC_UF", "PR", "veicTransp/UF"),
             T("VEIC_RNTC", "12345678", "veicTransp/RNTC")},
            u"transp/"_qs);
    // Trailers and volumes belong to the note and not to an item, so the rows are tied by ID_NF;
    // each has its own plate, state and registration.
    inserir(u"NF_REBOQUE"_qs,
            {doNF(nota), T("PLACA", "QRS4T56", "placa"), T("UF", "SC", "UF"), T("RNTC", "87654321", "RNTC")},
            u"transp/reboque[1]/"_qs);
    inserir(u"NF_REBOQUE"_qs,
            {doNF(nota), T("PLACA", "MNO7P89", "placa"), T("UF", "RS", "UF"), T("RNTC", "11223344", "RNTC")},
            u"transp/reboque[2]/"_qs);
    inserir(u"NF_VOLUMES"_qs,
            {doNF(nota), N("QVOL", "3", "qVol"), T("ESP", "CAIXA", "esp"), T("MARCA", "ACME", "marca"),
             T("NVOL", "V-001", "nVol"), N("PESOL", "12.345", "pesoL"), N("PESOB", "13.579", "pesoB")},
            u"transp/vol[1]/"_qs);
    // The weight 21.75 is expected as 21.750, since weights are written with three places; the
    // other three weights already have them.
    inserir(u"NF_VOLUMES"_qs,
            {doNF(nota), N("QVOL", "5", "qVol"), T("ESP", "FARDO", "esp"), T("MARCA", "BETA", "marca"),
             T("NVOL", "V-002", "nVol"), N("PESOL", "20.125", "pesoL"),
             N("PESOB", "21.75", "pesoB", "21.750")},
            u"transp/vol[2]/"_qs);

    // Payments: a credit card and cash with change; two instalments.
    inserir(u"NF_PAG"_qs,
            {doNF(nota), N("TPAG", "3", "tPag", "03"), N("TBAND", "2", "card/tBand", "02"),
             T("CAUT", "AUT998877", "card/cAut"), N("VPAG", "200", "vPag", "200.00")},
            u"pag/detPag[1]/"_qs);
    // No column holds the integration type; 2 is expected beside the brand and the authorization
    // of the card row.
    esperar(u"pag/detPag[1]/card/tpIntegra"_qs, u"2"_qs);
    // Stored without brand or authorization, so no card group is expected under the second payment
    // and one would fail as written without a row.
    inserir(u"NF_PAG"_qs, {doNF(nota), N("TPAG", "1", "tPag", "01"), N("VPAG", "129.33", "vPag")},
            u"pag/detPag[2]/"_qs);
    // The payments make 200.00 + 129.33 = 329.33 against a vNF of 328.96, which leaves 0.37. That
    // vNF is 288.63 of products − 2.28 of discount + 12.20 of ST + 2.69 of FCP-ST + 23.16 of
    // freight + 2.22 of insurance + 2.34 of other charges; the 4.17 of vICMSDeson is not taken
    // off.
    esperar(u"pag/vTroco"_qs, u"0.37"_qs);
    // Due dates lie years ahead and the two amounts differ, so the instalments cannot change
    // places unnoticed.
    inserir(u"NF_DUPLICATAS"_qs,
            {doNF(nota), T("NDUP", "001", "nDup"), T("DVENC", "2031-01-15", "dVenc"),
             N("VDUP", "150.11", "vDup")},
            u"cobr/dup[1]/"_qs);
    inserir(u"NF_DUPLICATAS"_qs,
            {doNF(nota), T("NDUP", "002", "nDup"), T("DVENC", "2031-02-14", "dVenc"),
             N("VDUP", "176.16", "vDup")},
            u"cobr/dup[2]/"_qs);
    // No row holds the invoice: vOrig and vDesc are the sums of the items' products and discounts,
    // and vLiq is that of the two instalments, 150.11 + 176.16 = 326.27.
    for (const auto& [t, v] :
         {std::pair{"nFat", "01"}, {"vOrig", "288.63"}, {"vDesc", "2.28"}, {"vLiq", "326.27"}})
        esperar(u"cobr/fat/"_qs + QLatin1String(t), QString::fromLatin1(v));

    // The totals are the sums of the items' values.
    for (const auto& [t, v] :
         {std::pair{"vBC", "213.55"}, {"vICMS", "33.75"},    {"vICMSDeson", "4.17"}, {"vFCPUFDest", "1.83"},
          {"vICMSUFDest", "5.48"},    {"vFCP", "3.80"},      {"vBCST", "207.29"},    {"vST", "12.20"},
          {"vFCPST", "2.69"},         {"vFCPSTRet", "0.00"}, {"vProd", "288.63"},    {"vFrete", "23.16"},
          {"vSeg", "2.22"},           {"vDesc", "2.28"},     {"vII", "0.00"},        {"vIPI", "0.00"},
          {"vIPIDevol", "0.00"},      {"vPIS", "3.63"},      {"vCOFINS", "16.10"},   {"vOutro", "2.34"},
          {"vNF", "328.96"},          {"vTotTrib", "81.95"}})
        esperar(u"total/ICMSTot/"_qs + QLatin1String(t), QString::fromLatin1(v));
    // The note's own text comes first, then a bar and the approximate taxes. They are the items'
    // rounded parts added up: 4.82 + 10.96 + 3.25 + 2.43 + 5.75 + 2.45 = 29.66 federal, and 7.05 +
    // 15.53 + 3.90 + 3.65 + 6.83 + 15.33 = 52.29 state. Together they make the 81.95 of vTotTrib.
    esperar(u"infAdic/infCpl"_qs,
            u"PEDIDO 5544|Trib aprox R$ 29,66 Federal, R$ 52,29"_qs + TFiscal::FonteIBPT());

    // Called after the last row is stored, because the builder reads the tables at this point.
    TNFe& nfe = montar(nota);
    // The stored name can be checked only in the object, since the written document carries the
    // notice in its place.
    EXPECT_EQ(nfe.Dest.xNome, u"COMERCIAL CAMPINEIRA LTDA"_qs);
    const Folhas escritas = conferir(nfe, u"campos-nfe"_qs, kLivres);
    // dhSaiEnt is among the free elements because it holds a time as well; its date part must
    // still be the stored day.
    EXPECT_TRUE(escritas.value(u"ide/dhSaiEnt"_qs).startsWith(saida.toString(u"yyyy-MM-dd"_qs)))
        << escritas.value(u"ide/dhSaiEnt"_qs).toStdString();
}

// ---- Simples Nacional situations (101, 201, 900, 500) and a new vehicle ----

TEST_F(CamposDaNota, ICMSDoSimplesNacional) {
    // Set before the note is created and built, replacing the normal regime that SetUp() chose.
    config.SetCRT_Emissor(1);
    clientePessoa();
    const int nota = novaNota(55);
    // Only the ICMS group is compared element by element here. Each entry has its own origin from
    // 0 to 3, so an orig taken from another item would differ.
    const struct {
        int csosn;
        const char* orig;
        std::vector<Coluna> icms;
    } itens[] = {
        {101, "0", {N("PCREDSN", "2.56", "pCredSN", "2.5600"), N("VCREDICMSSN", "1.23", "vCredICMSSN")}},
        {201,
         "1",
         {N("MODBCST", "4", "modBCST"), N("PMVAST", "40.5", "pMVAST", "40.5000"),
          N("PREDBCST", "8.25", "pRedBCST", "8.2500"), N("VBCST", "55.55", "vBCST"),
          N("PICMSST", "18", "pICMSST", "18.0000"), N("VICMSST", "3.21", "vICMSST"),
          N("VBCFCPST", "55.54", "vBCFCPST"), N("PFCPST", "2", "pFCPST", "2.0000"),
          N("VFCPST", "1.11", "vFCPST"), N("PCREDSN", "3.12", "pCredSN", "3.1200"),
          N("VCREDICMSSN", "0.98", "vCredICMSSN")}},
        {900,
         "2",
         {N("MODBC", "3", "modBC"), N("VBC", "44.44", "vBC"), N("PREDBC", "5.5", "pRedBC", "5.5000"),
          N("PICMS", "17.5", "pICMS", "17.5000"), N("VICMS", "7.78", "vICMS"), N("MODBCST", "2", "modBCST"),
          N("PMVAST", "30", "pMVAST", "30.0000"), N("PREDBCST", "6.5", "pRedBCST", "6.5000"),
          N("VBCST", "50.50", "vBCST"), N("PICMSST", "17.25", "pICMSST", "17.2500"),
          N("VICMSST", "1.06", "vICMSST"), N("VBCFCPST", "50.49", "vBCFCPST"),
          N("PFCPST", "1.5", "pFCPST", "1.5000"), N("VFCPST", "0.76", "vFCPST"),
          N("PCREDSN", "1.75", "pCredSN", "1.7500"), N("VCREDICMSSN", "0.52", "vCredICMSSN")}},
        {500,
         "3",
         {N("PST", "18.5", "pST", "18.5000"), N("VBCSTRET", "30.30", "vBCSTRet"),
          N("VICMSSUBSTITUTO", "2.22", "vICMSSubstituto"), N("VICMSSTRET", "3.33", "vICMSSTRet"),
          N("VBCFCPSTRET", "30.29", "vBCFCPSTRet"), N("PFCPSTRET", "2", "pFCPSTRet", "2.0000"),
          N("VFCPSTRET", "0.61", "vFCPSTRet"), N("VBCEFET", "10.10", "vBCEfet"),
          N("PREDBCEFET", "5", "pRedBCEfet", "5.0000"), N("PICMSEFET", "17", "pICMSEfet", "17.0000"),
          N("VICMSEFET", "1.63", "vICMSEfet")}},
    };
    // A copy, as the list grows with each item while the shared constant stays untouched. Freeing
    // a whole group does not drop the totals expected at the end of the test, since an expected
    // path is compared in any case.
    QStringList livres = kLivres;
    livres << u"ide/"_qs << u"emit/"_qs << u"dest/"_qs << u"transp/"_qs << u"pag/"_qs << u"total/"_qs
           << u"infAdic/"_qs;
    for (size_t i = 0; i < std::size(itens); ++i) {
        const QString det = QStringLiteral("det[%1]/").arg(i + 1);
        // Also extends livres with the item's prefixes, so the list handed to conferir() is
        // complete only after this loop.
        const int id = itemDeUmaUnidade(nota, int(i + 1), itens[i].csosn, "SN", "ITEM DO SIMPLES",
                                        itens[i].orig, livres);
        // Copied to receive the item's id in front, the entries themselves being const.
        std::vector<Coluna> linha = itens[i].icms;
        linha.insert(linha.begin(), doItem(id));
        // The group's name holds the code, as in ICMSSN201. That fits the four codes used here;
        // the parameterized test names its groups explicitly because there one group can serve
        // several codes.
        const QString grupo = QStringLiteral("%1imposto/ICMS/ICMSSN%2/").arg(det).arg(itens[i].csosn);
        inserir(u"NF_ITEM_ICMS"_qs, linha, grupo);
        // The origin is stored in the item's row but written inside the ICMS group, so its
        // expectation is added here.
        esperar(grupo + u"orig"_qs, QString::fromLatin1(itens[i].orig));
        esperar(grupo + u"CSOSN"_qs, QString::number(itens[i].csosn));
    }
    // A new car, with every column of its vehicle row.
    const int carro = inserir(
        u"NF_ITENS"_qs, {doNF(nota), N("CSOSN_CST", "102"), T("CPROD", "CARRO"), T("XPROD", "AUTOMOVEL 0KM"),
                         T("NCM", "87032310"), T("CFOP", "5102"), T("UCOM", "UN"), T("UTRIB", "UN"),
                         T("CEAN", "SEM GTIN"), T("CEANTRIB", "SEM GTIN"), N("QCOM", "1"), N("QTRIB", "1"),
                         N("VUNCOM", "10"), N("INDTOT", "1"), N("ORIG", "0")});
    // The car gets contribution rows like the other items, but no ICMS row, as its tax is not what
    // is checked.
    inserir(u"NF_ITEM_PIS"_qs, {doItem(carro), N("CST", "49")});
    inserir(u"NF_ITEM_COFINS"_qs, {doItem(carro), N("CST", "49")});
    // Frees what the car's item writes besides the vehicle. The columns below are still compared,
    // because an expected path goes before a free one.
    livres << u"det[5]/"_qs;
    // Codes stored as text keep their leading zeros (0107, 0110, 04), which a conversion to a
    // number would lose.
    inserir(u"NF_ITEM_VEIC_NOVO"_qs,
            {doItem(carro),
             N("TPOP", "1", "tpOp"),
             T("CHASSI", "9BWZZZ377VT004251", "chassi"),
             T("CCOR", "0107", "cCor"),
             T("XCOR", "PRATA METALICO", "xCor"),
             T("POT", "0110", "pot"),
             T("CILIN", "1598", "cilin"),
             T("PESOL", "1150", "pesoL"),
             T("PESOB", "1620", "pesoB"),
             T("NSERIE", "SER004251", "nSerie"),
             T("TPCOMB", "16", "tpComb"),
             T("NMOTOR", "CFZ004251B", "nMotor"),
             T("CMT", "1780", "CMT"),
             T("DIST", "2637", "dist"),
             N("ANOMOD", "2027", "anoMod"),
             N("ANOFAB", "2026", "anoFab"),
             T("TPPINT", "M", "tpPint"),
             N("TPVEIC", "6", "tpVeic"),
             N("ESPVEIC", "1", "espVeic"),
             T("VIN", "N", "VIN"),
             N("CONDVEIC", "1", "condVeic"),
             T("CMOD", "123456", "cMod"),
             T("CCORDENATRAN", "04", "cCorDENATRAN"),
             N("LOTA", "5", "lota"),
             N("TPREST", "0", "tpRest")},
            u"det[5]/prod/veicProd/"_qs);
    // The totals take what the items write: the FCP-ST of 201 and 900 (also in vNF) and the FCP-ST
    // retained before of 500.
    for (const auto& [t, v] : {std::pair{"vBC", "44.44"},
                               {"vICMS", "7.78"},
                               {"vBCST", "106.05"},
                               {"vST", "4.27"},
                               {"vFCPST", "1.87"},
                               {"vFCPSTRet", "0.61"},
                               {"vProd", "50.00"},
                               {"vNF", "56.14"}})
        esperar(u"total/ICMSTot/"_qs + QLatin1String(t), QString::fromLatin1(v));
    // The expected vNF is five units at 10.00 plus the ST and FCP-ST of items 201 and 900: 50.00 +
    // 4.27 + 1.87 = 56.14. The retained 0.61 of item 500 appears in vFCPSTRet and is not added.
    conferir(montar(nota), u"campos-simples"_qs, livres);
}

// ---- Totals: what the items write, never what their rows keep besides ----

// An item of one situation whose ICMS row keeps, besides what its group writes, values the group leaves out
// (left behind by another code, or written into the table by hand).
struct ItemComSobras {
    // A CST in the normal regime or a CSOSN in the Simples; the test tells them apart by value,
    // from 101 up being a CSOSN.
    int codigo;
    // Given apart from the code because several codes can share one group: CST 41 is written under
    // ICMS40.
    const char* grupo;
    std::vector<Coluna> escritas; // each with the element of the group it becomes
    std::vector<Coluna> sobras;   // written nowhere
};

// One parameter of the test below: a regime, the items in document order and the amounts they must
// add up to.
struct CasoTotais {
    // Becomes part of the test's name, where Google Test accepts letters, digits and underscores
    // only, and part of the name passed to conferir(). It must be unique in the list.
    const char* nome;
    int crt;
    std::vector<ItemComSobras> itens;
    // ICMSTot as the items make it; every other amount is 0.00 and the optional ones absent.
    std::vector<std::pair<const char*, const char*>> totais;
};

// An ICMS 10 item whose row keeps four places, as the editor's windows and the table store them: the
// group writes two, and the totals sum those.
ItemComSobras icms10QuatroCasas() {
    // The stored 10.0050, 0.6550 and 3.0050 lie exactly on half a cent and must go up, to 10.01,
    // 0.66 and 3.01. Any other rounding, or a sum made before rounding, gives different totals.
    return {10,
            "ICMS10",
            {N("MODBC", "3", "modBC"), N("VBC", "10.0050", "vBC", "10.01"),
             N("PICMS", "6.55", "pICMS", "6.5500"), N("VICMS", "0.6550", "vICMS", "0.66"),
             N("MODBCST", "4", "modBCST"), N("VBCST", "10.0050", "vBCST", "10.01"),
             N("PICMSST", "30.03", "pICMSST", "30.0300"), N("VICMSST", "3.0050", "vICMSST", "3.01")},
            {}};
}

// In the normal case only the ICMS00 item may feed vBC, so 10.00 is expected although the other
// rows keep 20, 30, 40 and 50; vNF stays at five times 10.00 because the kept ST values are not
// counted. In the Simples case the ST of item 900 does count: 40.00 + 0.22 = 40.22. The
// single-phase quantity is summed with two places, 12.3456 giving 12.35.
std::vector<CasoTotais> casosTotais() {
    return {
        // Three items writing 10.01, 0.66, 10.01 and 3.01: the totals are 30.03, 1.98, 30.03 and 9.03 (the
        // values held would sum to 30.02, 1.97 and 9.02).
        {"quatro_casas",
         3,
         {icms10QuatroCasas(), icms10QuatroCasas(), icms10QuatroCasas()},
         {{"vBC", "30.03"},
          {"vICMS", "1.98"},
          {"vBCST", "30.03"},
          {"vST", "9.03"},
          {"vFCPST", "0.00"},
          {"vFCPSTRet", "0.00"},
          {"vProd", "30.00"},
          {"vNF", "39.03"}}},
        {"regime_normal",
         3,
         {{0,
           "ICMS00",
           {N("MODBC", "3", "modBC"), N("VBC", "10", "vBC", "10.00"), N("PICMS", "18", "pICMS", "18.0000"),
            N("VICMS", "1.80", "vICMS")},
           {N("VBCST", "5.55"), N("VICMSST", "0.66"), N("VFCPST", "0.33"), N("QBCMONORET", "2.5"),
            N("VICMSMONORET", "3.10")}},
          {40,
           "ICMS40",
           {},
           {N("VBC", "20"), N("PICMS", "18"), N("VICMS", "3.60"), N("VBCST", "7.77"), N("VICMSST", "1.11"),
            N("VFCPST", "0.44"), N("VICMSDESON", "0.77")}},
          {41, "ICMS40", {}, {N("VBC", "30"), N("VICMS", "3.60"), N("VFCP", "0.90")}},
          {60,
           "ICMS60",
           {N("VBCSTRET", "40.40", "vBCSTRet"), N("PST", "18", "pST", "18.0000"),
            N("VICMSSUBSTITUTO", "2.02", "vICMSSubstituto"), N("VICMSSTRET", "5.05", "vICMSSTRet"),
            N("VBCFCPSTRET", "40.39", "vBCFCPSTRet"), N("PFCPSTRET", "2", "pFCPSTRet", "2.0000"),
            N("VFCPSTRET", "0.81", "vFCPSTRet"), N("VBCEFET", "40.38", "vBCEfet"),
            N("PREDBCEFET", "10", "pRedBCEfet", "10.0000"), N("PICMSEFET", "18", "pICMSEfet", "18.0000"),
            N("VICMSEFET", "6.54", "vICMSEfet")},
           {N("VBC", "40"), N("VICMS", "7.20"), N("VBCST", "9.99"), N("VICMSST", "2.22")}},
          {61,
           "ICMS61",
           {N("QBCMONORET", "12.3456", "qBCMonoRet"), N("ADREMICMSRET", "1.4567", "adRemICMSRet"),
            N("VICMSMONORET", "17.98", "vICMSMonoRet")},
           {N("VBC", "50"), N("VICMS", "9"), N("VBCST", "3.33"), N("VICMSST", "0.35")}}},
         {{"vBC", "10.00"},
          {"vICMS", "1.80"},
          {"vBCST", "0.00"},
          {"vST", "0.00"},
          {"vFCPST", "0.00"},
          {"vFCPSTRet", "0.81"},
          {"qBCMonoRet", "12.35"},
          {"vICMSMonoRet", "17.98"},
          {"vProd", "50.00"},
          {"vNF", "50.00"}}},
        {"simples_nacional",
         1,
         {{500,
           "ICMSSN500",
           {N("PST", "18.5", "pST", "18.5000"), N("VBCSTRET", "30.30", "vBCSTRet"),
            N("VICMSSUBSTITUTO", "2.22", "vICMSSubstituto"), N("VICMSSTRET", "3.33", "vICMSSTRet"),
            N("VBCFCPSTRET", "30.29", "vBCFCPSTRet"), N("PFCPSTRET", "2", "pFCPSTRet", "2.0000"),
            N("VFCPSTRET", "0.61", "vFCPSTRet"), N("VBCEFET", "10.10", "vBCEfet"),
            N("PREDBCEFET", "5", "pRedBCEfet", "5.0000"), N("PICMSEFET", "17", "pICMSEfet", "17.0000"),
            N("VICMSEFET", "1.63", "vICMSEfet")},
           {N("VBC", "15"), N("VICMS", "2.70"), N("VBCST", "8.88"), N("VICMSST", "1.22"),
            N("VFCPST", "0.12")}},
          {102,
           "ICMSSN102",
           {},
           {N("VBC", "25"), N("VICMS", "4.50"), N("VBCST", "6.06"), N("VICMSST", "0.61"), N("VFCPST", "0.66"),
            N("PCREDSN", "2"), N("VCREDICMSSN", "0.50")}},
          {900,
           "ICMSSN900",
           {N("MODBC", "3", "modBC"), N("VBC", "12.34", "vBC"), N("PICMS", "18", "pICMS", "18.0000"),
            N("VICMS", "2.22", "vICMS"), N("MODBCST", "4", "modBCST"), N("VBCST", "13.57", "vBCST"),
            N("PICMSST", "18", "pICMSST", "18.0000"), N("VICMSST", "0.22", "vICMSST")},
           {N("VICMSSTRET", "1"), N("QBCMONORET", "1")}},
          {61,
           "ICMS61",
           {N("QBCMONORET", "3.0001", "qBCMonoRet"), N("ADREMICMSRET", "1.1111", "adRemICMSRet"),
            N("VICMSMONORET", "3.33", "vICMSMonoRet")},
           {N("VBC", "5"), N("VICMS", "0.90")}}},
         {{"vBC", "12.34"},
          {"vICMS", "2.22"},
          {"vBCST", "13.57"},
          {"vST", "0.22"},
          {"vFCPST", "0.00"},
          {"vFCPSTRet", "0.61"},
          {"qBCMonoRet", "3.00"},
          {"vICMSMonoRet", "3.33"},
          {"vProd", "40.00"},
          {"vNF", "40.22"}}},
    };
}

// Google Test finds this overload through the type's namespace and prints the case's name instead
// of the bytes of the struct.
void PrintTo(const CasoTotais& c, std::ostream* os) {
    *os << c.nome;
}

// Takes over the fixture with its helpers and adds GetParam(); the tests above stay on the plain
// fixture and run once.
class TotaisDaNota : public CamposDaNota, public ::testing::WithParamInterface<CasoTotais> {};

// Each item writes its own group only; ICMSTot is the sum of what the items write, single-phase included,
// and the note's stored totals, its list and the editor's total say the same.
TEST_P(TotaisDaNota, SaoAsSomasDoQueOsItensEscrevem) {
    const CasoTotais& caso = GetParam();
    // The regime must suit the case's codes, so it is set before the note and its items exist.
    config.SetCRT_Emissor(caso.crt);
    clientePessoa();
    const int nota = novaNota(55);
    // The same free groups as in the Simples test: the ICMS groups and the listed totals are what
    // is compared.
    QStringList livres = kLivres;
    livres << u"ide/"_qs << u"emit/"_qs << u"dest/"_qs << u"transp/"_qs << u"pag/"_qs << u"total/"_qs
           << u"infAdic/"_qs;
    for (size_t i = 0; i < caso.itens.size(); ++i) {
        const ItemComSobras& it = caso.itens[i];
        const QString det = QStringLiteral("det[%1]/").arg(i + 1);
        // Each item is worth 10.00, so the number of items alone gives the expected vProd.
        const int id = itemDeUmaUnidade(nota, int(i + 1), it.codigo, "T", "ITEM COM SOBRAS", "0", livres);
        const QString grupo = det + u"imposto/ICMS/"_qs + QLatin1String(it.grupo) + u'/';
        std::vector<Coluna> linha = it.escritas;
        linha.insert(linha.begin(), doItem(id));
        // Kept values go into the same row as the written ones, as a real row would hold them.
        // They have no path, and the ICMS group is not free, so one that reaches the document
        // fails as written without a row.
        linha.insert(linha.end(), it.sobras.begin(), it.sobras.end());
        inserir(u"NF_ITEM_ICMS"_qs, linha, grupo);
        esperar(grupo + u"orig"_qs, u"0"_qs);
        // The code is written in CSOSN or in CST, and a CST takes two digits: code 0 is expected
        // as 00. Code 61 is below 101 and so stays a CST in the Simples case too.
        if (it.codigo >= 101)
            esperar(grupo + u"CSOSN"_qs, QString::number(it.codigo));
        else
            esperar(grupo + u"CST"_qs, QStringLiteral("%1").arg(it.codigo, 2, 10, QLatin1Char('0')));
    }
    // Stored in m_esperado like the other elements, which lets the second half of the test compare
    // the database with these same texts.
    for (const auto& [t, v] : caso.totais)
        esperar(u"total/ICMSTot/"_qs + QLatin1String(t), QString::fromLatin1(v));
    // Must come before the queries below: they compare the note's row as it stands after the
    // document was built.
    conferir(montar(nota), u"totais-"_qs + QLatin1String(caso.nome), livres);

    // The note's row keeps the totals the document carries, and the list and the editor count its vNF.
    const auto total = [&](const char* t) {
        // An element the case does not list yields an empty text, which no amount equals, so the
        // comparison would fail and not pass by accident.
        return m_esperado.value(u"total/ICMSTot/"_qs + QLatin1String(t));
    };
    // Brings an amount from the database or from TFiscal to the document's form with two places,
    // so that 39.03 is compared as text on both sides.
    const auto duas = [](const Currency& c) { return QString::number(c.toDouble(), 'f', 2); };
    // VICMS_ST and VST are two columns for the same amount, and both must hold the document's vST.
    for (const auto& [coluna, elemento] : {std::pair{"VBC", "vBC"},
                                           {"VICMS", "vICMS"},
                                           {"VBC_ST", "vBCST"},
                                           {"VICMS_ST", "vST"},
                                           {"VST", "vST"},
                                           {"VNF", "vNF"}})
        EXPECT_EQ(
            duas(dinheiro(
                QStringLiteral("SELECT %1 FROM NF WHERE ID = %2").arg(QLatin1String(coluna)).arg(nota))),
            total(elemento))
            << coluna;
    // The view is what the list of notes reads, so it must agree with the row and the document.
    EXPECT_EQ(duas(dinheiro(QStringLiteral("SELECT VNF FROM VWNF WHERE ID = %1").arg(nota))), total("vNF"));
    // A new object that knows the id and nothing else, so its total cannot be left over from the
    // build.
    TFiscal f;
    f.ID_NF = nota;
    f.CarregarTotais();
    EXPECT_EQ(duas(f.TotalNF), total("vNF"));
}

// One test for each case, named by the case itself instead of a number, so a failure tells which
// regime or rounding broke.
INSTANTIATE_TEST_SUITE_P(CamposDaNota, TotaisDaNota, ::testing::ValuesIn(casosTotais()),
                         [](const ::testing::TestParamInfo<CasoTotais>& i) {
                             return std::string(i.param.nome);
                         });

// ---- NFC-e (65) from a stored sale ----

TEST_F(CamposDaNota, NFCeDaVenda) {
    // The CNPJ is cleared so that the CPF identifies the recipient. Regime 3 from SetUp() is kept.
    sql(u"UPDATE CLIENTES SET CPF = '24681357928', CNPJ = NULL, RAZAO = 'MARIA DAS DORES', INDIEDEST = 9 "
        "WHERE ID = 1"_qs);
    // Three elements are expected under dest and the group is not free, so an address or any other
    // element of the client written there would fail.
    esperar(u"dest/CPF"_qs, u"24681357928"_qs);
    esperar(u"dest/indIEDest"_qs, u"9"_qs);
    esperar(u"dest/xNome"_qs, u"NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"_qs);
    // Three products: ICMS 00, ICMS 20 with a reduced base and PIS/COFINS reduction, and a fuel whose
    // ICMS was charged before (61) with its own fuel rule.
    const struct {
        // Everything is text, ready for N() and T() and for the expected elements. pred reduces
        // the ICMS base and pispred the PIS and COFINS base; they differ in the second rule, so
        // one cannot pass for the other.
        const char *ncm, *cest, *cbenef, *cfop, *cst, *picms, *pred, *pispred, *piscst, *pis, *cofinscst,
            *cofins, *adrem;
    } regras[] = {
        {"10063021", "1707000", "SP000101", "5102", "0", "18", "0", "0", "1", "1.65", "1", "7.6", "0"},
        {"19053100", "1706200", "SP000202", "5101", "20", "12", "33.33", "10", "2", "2.1", "2", "9.65", "0"},
        {"27111910", "0600200", "SP000303", "5655", "61", "0", "0", "0", "4", "0", "4", "0", "1.4567"},
    };
    // These rates are used as 0.09 and 0.12, 0.06 and 0.17, 0.03 and 0.21, the percentages brought
    // to two places of the fraction.
    ibpt("10063021", "8.61", "11.77");
    ibpt("19053100", "6.42", "16.88");
    ibpt("27111910", "3.33", "21.06");
    for (const auto& r : regras)
        inserir(u"PRODUTOS_TRIB"_qs,
                {T("NCM", r.ncm), T("CEST", r.cest), T("CBENEF", r.cbenef), T("CFOP", r.cfop),
                 N("ICMS_CST", r.cst), N("ICMS_PORCENT", r.picms), N("ICMS_PRED", r.pred),
                 N("PIS_COFINS_PRED", r.pispred), N("PIS_CST", r.piscst), N("PIS_PORCENT", r.pis),
                 N("COFINS_CST", r.cofinscst), N("COFINS_PORCENT", r.cofins), N("ADREMICMSRET", r.adrem)});
    // Fuel rows for the two products that are not fuels, with nothing in them but the
    // classification. No comb group is expected in det[1] or det[2], so a row like this must not
    // produce one.
    inserir(u"PRODUTOS_COMB"_qs, {T("NCM", "10063021"), T("CEST", "1707000")});
    inserir(u"PRODUTOS_COMB"_qs, {T("NCM", "19053100"), T("CEST", "1706200")});
    // The values belong to a classification and not to an item, yet they are expected under
    // det[3], the one item sold with this NCM and CEST.
    inserir(u"PRODUTOS_COMB"_qs,
            {T("NCM", "27111910"), T("CEST", "0600200"), N("CPRODANP", "210203001", "cProdANP"),
             T("DESCANP", "GLP", "descANP"), N("PGLP", "55.5", "pGLP", "55.5000"),
             N("PGNN", "30.25", "pGNn", "30.2500"), N("PGNI", "14.25", "pGNi", "14.2500"),
             N("VPART", "4.32", "vPart"), T("CODIF", "998877665544", "CODIF"),
             N("QTEMP", "12.3456", "qTemp", "12.3456"), N("QBCPROD", "12.5", "CIDE/qBCProd", "12.5000"),
             N("VALIQPROD", "0.0987", "CIDE/vAliqProd", "0.0987"), N("VCIDE", "1.23", "CIDE/vCIDE"),
             T("UFCONS", "SP", "UFCons")},
            u"det[3]/prod/comb/"_qs);
    const struct {
        // qtrib is the taxable quantity in one sold unit, such as 5 KG in a package. The
        // classification must repeat that of a rule above, which is how product and rule meet.
        const char *cprod, *cean, *ceantrib, *cbarra, *cbarratrib, *ncm, *cest, *ucom, *utrib, *qtrib, *orig,
            *infadprod;
    } produtos[] = {
        {"N-0001", "7891000001011", "7891000001202", "ARZ0001X", "ARZ0001T", "10063021", "1707000", "PCT",
         "KG", "5", "0", "SAFRA 2026"},
        {"N-0002", "7891000001028", "7891000002209", "BIS0002X", "BIS0002T", "19053100", "1706200", "CX",
         "PC", "2", "1", "SEM LACTOSE"},
        {"N-0003", "7891000001035", "7891000003206", "GLP0003X", "GLP0003T", "27111910", "0600200", "LT", "L",
         "1", "2", "BOMBA 4"},
    };
    // The product's name is a decoy: xProd must come from the description kept with the sale, so
    // this text would fail if it appeared.
    for (const auto& p : produtos)
        inserir(u"PRODUTOS"_qs,
                {N("ID_GRUPO", "1"), N("ID_FORNECEDOR", "1"), T("CPROD", p.cprod), T("CEAN", p.cean),
                 T("CEANTRIB", p.ceantrib), T("CBARRA", p.cbarra), T("CBARRATRIB", p.cbarratrib),
                 T("XPROD", "NOME DO CADASTRO"), T("NCM", p.ncm), T("CEST", p.cest), T("UCOM", p.ucom),
                 T("UTRIB", p.utrib), N("QTRIB", p.qtrib), N("ORIGEM", p.orig), T("INFADPROD", p.infadprod),
                 N("ATIVO", "TRUE")});
    // An empty sale, whose items, payments and instalment are inserted below so that discounts,
    // brand and change can be set column by column.
    const int idVenda = venda({}, {});
    const struct {
        // Quantity comes before price here, while the INSERT below takes price first; the call to
        // arg() puts them in the table's order.
        const char *cprod, *descr, *qtd, *valor, *desconto;
    } vendidos[] = {{"N-0001", "ARROZ AGULHINHA 5KG", "2", "27.45", "1.17"},
                    {"N-0002", "BISCOITO DE POLVILHO", "3", "33.37", "0.55"},
                    {"N-0003", "GLP A GRANEL", "12.5", "6.34", "0.29"}};
    // The product is looked up by its code, so the sale does not rely on the ids the products
    // received. The insertion order gives det[1] to det[3].
    for (const auto& v : vendidos)
        sql(QStringLiteral(
                "INSERT INTO VENDA_ITENS (ID_VENDA, ID_PRODUTO, NCAIXA, DESCR, VALOR, QTD, DESCONTO) "
                "VALUES (%1, (SELECT ID FROM PRODUTOS WHERE CPROD = '%2'), 1, '%3', %4, %5, %6)")
                .arg(idVenda)
                .arg(QLatin1String(v.cprod), QLatin1String(v.descr), QLatin1String(v.valor),
                     QLatin1String(v.qtd), QLatin1String(v.desconto)));
    const struct {
        // A brand of -1 goes with cash, for which no card group is expected. The change is stored
        // with the cash payment: 100.00 + 77.07 + 55.55 of store credit is 232.62, against a note
        // of 232.25.
        const char *forma, *bandeira, *valor, *troco, *descr;
    } pagos[] = {{"4", "3", "100", "0", "NSU445566"}, {"1", "-1", "77.07", "0.37", ""}};
    // Tied to the latest cash opening, which must exist by now. The interest is zero, so vPag is
    // the payment's value itself.
    for (const auto& p : pagos)
        sql(QStringLiteral(
                "INSERT INTO PAGAMENTOS (ID_VENDA, ID_ABERTURA_CAIXA, ID_FORMA_PAGAMENTO, ID_USUARIO, "
                "NCAIXA, ID_BANDEIRA, VALOR, JUROS, TROCO, DESCR, DATA, HORA, ATIVO) VALUES (%1, "
                "(SELECT MAX(ID) FROM ABERTURAS_CAIXAS), %2, 1, 1, %3, %4, 0, %5, '%6', CURRENT_DATE, "
                "CURRENT_TIME, TRUE)")
                .arg(idVenda)
                .arg(QLatin1String(p.forma), QLatin1String(p.bandeira), QLatin1String(p.valor),
                     QLatin1String(p.troco), QLatin1String(p.descr)));
    // The instalment is no payment row, but it is expected as a third detPag with type 05 after
    // the two payments.
    sql(QStringLiteral(
            "INSERT INTO PARCELAS (ID_VENDA, ID_CLIENTE, ID_USUARIO, NCAIXA, DESCR, VALOR, DATA, HORA, "
            "VENCIMENTO, ATIVO) VALUES (%1, 1, 1, 1, '1/1', 55.55, CURRENT_DATE, CURRENT_TIME, "
            "CURRENT_DATE + 30, TRUE)")
            .arg(idVenda));
    // The note is made from the sale at this point, so items, payments and instalment have to be
    // stored before.
    const int nota = notaDaVenda(idVenda, 65);

    for (const auto& [t, v] : {std::pair{"cUF", "35"},
                               {"natOp", "VENDA PARA CONSUMIDOR FINAL"},
                               {"mod", "65"},
                               {"tpNF", "1"},
                               {"idDest", "1"},
                               {"cMunFG", "3550308"},
                               {"tpImp", "4"},
                               {"tpEmis", "1"},
                               {"tpAmb", "2"},
                               {"finNFe", "1"},
                               {"indFinal", "1"},
                               {"indPres", "1"},
                               {"procEmi", "0"},
                               {"verProc", "Kendaro 7.0"}})
        esperar(u"ide/"_qs + QLatin1String(t), QString::fromLatin1(v));
    // Taken from the new note's row, as the test did not choose series or number.
    esperar(u"ide/serie"_qs, texto(QStringLiteral("SELECT SERIE FROM NF WHERE ID = %1").arg(nota)));
    esperar(u"ide/nNF"_qs, texto(QStringLiteral("SELECT NNF FROM NF WHERE ID = %1").arg(nota)));
    esperarEmitente(3);
    // Each item as the sale and its product hold it; the taxable quantity is the product's per unit times
    // the quantity sold.
    const struct {
        // For the first item 5 per unit × 2 sold is a taxable 10.0000, and 54.90 / 10 gives 5.49.
        // For the second 2 × 3 is 6.0000, and 100.11 / 6 gives 16.685. The third has one per unit,
        // so both quantities and both prices are the same.
        const char *qCom, *vUnCom, *vProd, *qTrib, *vUnTrib;
    } valores[] = {{"2.0000", "27.4500000000", "54.90", "10.0000", "5.4900000000"},
                   {"3.0000", "33.3700000000", "100.11", "6.0000", "16.6850000000"},
                   {"12.5000", "6.3400000000", "79.25", "12.5000", "6.3400000000"}};
    // produtos, regras, vendidos and valores are parallel: index i is the same item in the four
    // tables, and det is i + 1.
    for (int i = 0; i < 3; ++i) {
        const QString prod = QStringLiteral("det[%1]/prod/").arg(i + 1);
        const auto& p = produtos[i];
        const auto& r = regras[i];
        // The rule supplies cBenef and CFOP, the sale the description and the discount, the
        // product the codes and units. No freight, insurance or other charge is expected, so such
        // an element would fail.
        for (const auto& [t, v] : {std::pair{"cProd", p.cprod},
                                   {"cEAN", p.cean},
                                   {"cBarra", p.cbarra},
                                   {"xProd", vendidos[i].descr},
                                   {"NCM", p.ncm},
                                   {"CEST", p.cest},
                                   {"cBenef", r.cbenef},
                                   {"CFOP", r.cfop},
                                   {"uCom", p.ucom},
                                   {"qCom", valores[i].qCom},
                                   {"vUnCom", valores[i].vUnCom},
                                   {"vProd", valores[i].vProd},
                                   {"cEANTrib", p.ceantrib},
                                   {"cBarraTrib", p.cbarratrib},
                                   {"uTrib", p.utrib},
                                   {"qTrib", valores[i].qTrib},
                                   {"vUnTrib", valores[i].vUnTrib},
                                   {"vDesc", vendidos[i].desconto},
                                   {"indTot", "1"}})
            esperar(prod + QLatin1String(t), QString::fromLatin1(v));
    }
    // In homologation the first item's description is the environment's notice.
    m_esperado[u"det[1]/prod/xProd"_qs] =
        u"NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"_qs;
    // The first two items carry the product's text alone; the single-phase notice belongs to the
    // fuel.
    esperar(u"det[1]/infAdProd"_qs, u"SAFRA 2026"_qs);
    esperar(u"det[2]/infAdProd"_qs, u"SEM LACTOSE"_qs);
    // The product's text comes first and the legal notice follows, with bars between its lines and
    // decimal commas. The amount is 12.5 × 1.4567 = 18.20875, written as 18,21, the same value
    // that vICMSMonoRet carries with a point.
    esperar(
        u"det[3]/infAdProd"_qs,
        u"BOMBA 4|ICMS monofasico conforme Convenio|ICMS 199/2022.|BC: 12,5000|Aliq: 1,4567|Valor do ICMS "
        "Retido: R$ 18,21"_qs);
    const std::pair<const char*, const char*> impostos[] = {
        // 00: the item's value (2 × 27.45 − 1.17) at 18 %.
        {"det[1]/imposto/ICMS/ICMS00/orig", "0"},
        {"det[1]/imposto/ICMS/ICMS00/CST", "00"},
        {"det[1]/imposto/ICMS/ICMS00/modBC", "3"},
        {"det[1]/imposto/ICMS/ICMS00/vBC", "53.73"},
        {"det[1]/imposto/ICMS/ICMS00/pICMS", "18.0000"},
        {"det[1]/imposto/ICMS/ICMS00/vICMS", "9.67"},
        {"det[1]/imposto/PIS/PISAliq/CST", "01"},
        {"det[1]/imposto/PIS/PISAliq/vBC", "53.73"},
        {"det[1]/imposto/PIS/PISAliq/pPIS", "1.6500"},
        {"det[1]/imposto/PIS/PISAliq/vPIS", "0.89"},
        {"det[1]/imposto/COFINS/COFINSAliq/CST", "01"},
        {"det[1]/imposto/COFINS/COFINSAliq/vBC", "53.73"},
        {"det[1]/imposto/COFINS/COFINSAliq/pCOFINS", "7.6000"},
        {"det[1]/imposto/COFINS/COFINSAliq/vCOFINS", "4.08"},
        // 20: 99.56 reduced by 33.33 % is 66.38, at 12 %; PIS and COFINS on 99.56 reduced by 10 %.
        {"det[2]/imposto/ICMS/ICMS20/orig", "1"},
        {"det[2]/imposto/ICMS/ICMS20/CST", "20"},
        {"det[2]/imposto/ICMS/ICMS20/modBC", "3"},
        {"det[2]/imposto/ICMS/ICMS20/pRedBC", "33.3300"},
        {"det[2]/imposto/ICMS/ICMS20/vBC", "66.38"},
        {"det[2]/imposto/ICMS/ICMS20/pICMS", "12.0000"},
        {"det[2]/imposto/ICMS/ICMS20/vICMS", "7.97"},
        {"det[2]/imposto/PIS/PISAliq/CST", "02"},
        {"det[2]/imposto/PIS/PISAliq/vBC", "89.60"},
        {"det[2]/imposto/PIS/PISAliq/pPIS", "2.1000"},
        {"det[2]/imposto/PIS/PISAliq/vPIS", "1.88"},
        {"det[2]/imposto/COFINS/COFINSAliq/CST", "02"},
        {"det[2]/imposto/COFINS/COFINSAliq/vBC", "89.60"},
        {"det[2]/imposto/COFINS/COFINSAliq/pCOFINS", "9.6500"},
        {"det[2]/imposto/COFINS/COFINSAliq/vCOFINS", "8.65"},
        // 61: 12.5 taxable litres at 1.4567.
        {"det[3]/imposto/ICMS/ICMS61/orig", "2"},
        {"det[3]/imposto/ICMS/ICMS61/CST", "61"},
        {"det[3]/imposto/ICMS/ICMS61/qBCMonoRet", "12.5000"},
        {"det[3]/imposto/ICMS/ICMS61/adRemICMSRet", "1.4567"},
        {"det[3]/imposto/ICMS/ICMS61/vICMSMonoRet", "18.21"},
        {"det[3]/imposto/PIS/PISNT/CST", "04"},
        {"det[3]/imposto/COFINS/COFINSNT/CST", "04"},
        // The approximate taxes: each rate with two places of its fraction times the item's products.
        {"det[1]/imposto/vTotTrib", "11.53"},
        {"det[2]/imposto/vTotTrib", "23.03"},
        {"det[3]/imposto/vTotTrib", "19.02"},
        // Payments: the debit card, cash with its change, and the instalments as store credit.
        {"pag/detPag[1]/tPag", "04"},
        {"pag/detPag[1]/vPag", "100.00"},
        {"pag/detPag[1]/card/tpIntegra", "2"},
        {"pag/detPag[1]/card/tBand", "03"},
        {"pag/detPag[1]/card/cAut", "NSU445566"},
        {"pag/detPag[2]/tPag", "01"},
        {"pag/detPag[2]/vPag", "77.07"},
        {"pag/detPag[3]/tPag", "05"},
        {"pag/detPag[3]/vPag", "55.55"},
        {"pag/vTroco", "0.37"},
        {"transp/modFrete", "9"},
    };
    // The keys are complete paths from below infNFe, so no prefix is added here.
    for (const auto& [c, v] : impostos)
        esperar(QLatin1String(c), QString::fromLatin1(v));
    // vBC is 53.73 + 66.38 = 120.11, without the fuel, whose ICMS goes to the single-phase totals.
    // vProd counts the three items, 54.90 + 100.11 + 79.25 = 234.26, and less the 2.01 of
    // discounts it gives the vNF of 232.25. The retained 18.21 is not added to it.
    for (const auto& [t, v] : {std::pair{"vBC", "120.11"},
                               {"vICMS", "17.64"},
                               {"vICMSDeson", "0.00"},
                               {"vFCP", "0.00"},
                               {"vBCST", "0.00"},
                               {"vST", "0.00"},
                               {"vFCPST", "0.00"},
                               {"vFCPSTRet", "0.00"},
                               {"vProd", "234.26"},
                               {"vFrete", "0.00"},
                               {"vSeg", "0.00"},
                               {"vDesc", "2.01"},
                               {"vII", "0.00"},
                               {"vIPI", "0.00"},
                               {"vIPIDevol", "0.00"},
                               {"vPIS", "2.77"},
                               {"vCOFINS", "12.73"},
                               {"vOutro", "0.00"},
                               {"vNF", "232.25"},
                               {"vTotTrib", "53.58"},
                               // The fuel charged before: its quantity with the total's two places.
                               {"qBCMonoRet", "12.50"},
                               {"vICMSMonoRet", "18.21"}})
        esperar(u"total/ICMSTot/"_qs + QLatin1String(t), QString::fromLatin1(v));
    // The bar stands first because no text of the note's own precedes it. The parts are 4.94 +
    // 6.01 + 2.38 = 13.33 federal and 6.59 + 17.02 + 16.64 = 40.25 state, taken on the products
    // before discount.
    esperar(u"infAdic/infCpl"_qs, u"|Trib aprox R$ 13,33 Federal, R$ 40,25"_qs + TFiscal::FonteIBPT());
    TNFe& nfe = montar(nota);
    // The client's name must reach the object, even though the document shows the homologation
    // notice instead.
    EXPECT_EQ(nfe.Dest.xNome, u"MARIA DAS DORES"_qs);
    // Compared with the shortest free list, so an element outside the codes, times and technical
    // contact in kLivres must have been expected above.
    conferir(nfe, u"campos-nfce"_qs, kLivres);
}

} // namespace
