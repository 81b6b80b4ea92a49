// The label queue and sheet, the tax and fuel lookups of an NCM and CEST pair, the code descriptions
// and the combo-box fillers.
#include "tests/registers/produtos/BancoProdutos.h"

#include "app/base/KdBase.h"
#include "platform/dataset/MemDataset.h"

#include <functional>

using namespace testsupport;

namespace {

// A combo box without a screen: its entries, its text and which entry that text selects.
class ComboFalso : public TComboItens {
  public:
    // Clears the text as well, so a filler that selects nothing ends with an empty text and
    // codigo() at -1.
    void Limpar() override {
        itens.clear();
        texto.clear();
    }
    void Adicionar(const QString& t, int codigo) override { itens.push_back({t, codigo}); }
    QString Texto() const override { return texto; }
    void DefinirTexto(const QString& t) override { texto = t; }
    void SelecionarPrimeiro() override { texto = itens.empty() ? QString() : itens.front().first; }
    void SelecionarNenhum() override { texto.clear(); }
    // The integer of the entry the text selects; -1 when none.
    int codigo() const {
        for (const auto& [t, c] : itens)
            if (t == texto)
                return c;
        return -1;
    }
    std::vector<std::pair<QString, int>> itens;
    QString texto;
};

class ProdutoEtiquetas : public BancoProdutos {};

TProduto etiqueta(const char* cprod, const char* xprod, const char* ucom, const char* venda, int qtd,
                  const char* promo = "0") {
    TProduto p;
    p.CPROD = QString::fromUtf8(cprod);
    p.XPROD = QString::fromUtf8(xprod);
    p.UCOM = QString::fromUtf8(ucom);
    p.VENDA = C(venda);
    p.VALOR_PROMO = C(promo);
    p.QTD_REG = qtd;
    return p;
}

TEST_F(ProdutoEtiquetas, FilaSomaQuantidadeEGuardaAPrimeiraDescricao) {
    TProduto a = etiqueta("789", "PRIMEIRA", "UN", "5", 3);
    a.InserirEtiqueta();
    // Same code, but another description, unit and price. The queue finds its row by CPROD, adds 3
    // + 2 = 5 and keeps the first description; b then carries the ID of the existing row.
    TProduto b = etiqueta("789", "SEGUNDA", "CX", "6", 2);
    b.InserirEtiqueta();
    EXPECT_EQ(a.ID, b.ID);
    TMemDataset fila;
    TProduto().ListarEtiquetas(fila);
    ASSERT_EQ(fila.RecordCount(), 1);
    EXPECT_EQ(fila.FieldByName(QStringLiteral("QTD")).AsInteger(), 5);
    EXPECT_EQ(fila.FieldByName(QStringLiteral("XPROD")).AsString(), QStringLiteral("PRIMEIRA"));
    EXPECT_TRUE(dialogos().avisos.isEmpty());
}

TEST_F(ProdutoEtiquetas, RecusasNaOrdemDasVerificacoes) {
    // The second case breaks four rules at once and must report the description alone, since the
    // first refusal ends the checks. Blanks and a tab count as empty, and a promotional price of 3
    // does not make up for a sale price of 0.
    const std::pair<TProduto, const char*> casos[] = {
        {etiqueta(" ", "X", "UN", "1", 1), "O código do produto não pode ser vazio!"},
        {etiqueta("1", "", "", "0", 0), "A descrição do produto não pode ser vazia!"},
        {etiqueta("1", "X", "\t", "1", 1), "A unidade do produto não pode ser vazia!"},
        {etiqueta("1", "X", "UN", "0", 1, "3"), "A valor do produto não pode ser zerado!"},
        {etiqueta("1", "X", "UN", "1", 0), "A quantidade de etiquetas não pode ser zerada!"},
    };
    // Copies each pair, because the products in casos are const and inserting writes to its
    // product, as with the ID.
    for (auto [p, aviso] : casos) {
        dialogos().avisos.clear();
        p.InserirEtiqueta();
        EXPECT_EQ(dialogos().avisos, QStringList{QString::fromUtf8(aviso)});
    }
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM ETIQUETAS")), 0);
}

TEST_F(ProdutoEtiquetas, FolhaRepeteCadaLinhaPelaQuantidadeEExcluir) {
    etiqueta("A", "PRODUTO A", "UN", "2", 3, "1,5").InserirEtiqueta();
    TProduto b = etiqueta("B", "PRODUTO B", "UN", "4", 1);
    b.InserirEtiqueta();
    // Set in the table directly, as InserirEtiqueta refuses a quantity of 0. Such a row can be in
    // the queue but puts no label on the sheet.
    executar(QStringLiteral("UPDATE ETIQUETAS SET QTD = 0 WHERE CPROD = 'B'"));
    std::vector<std::pair<int, QStringList>> mostradas;
    // GerarEtiquetas hands the finished sheet to this hook; here it records the model and one text
    // per label instead of showing anything.
    TProduto::MostrarFolhaEtiquetas = [&](int modelo, TMemDataset& folha) {
        QStringList linhas;
        for (folha.First(); !folha.Eof(); folha.Next())
            linhas << folha.FieldByName(QStringLiteral("CPROD")).AsString() + QStringLiteral(" ") +
                          TKdBase::FormatarValor(
                              2, false, folha.FieldByName(QStringLiteral("VALOR_PROMO")).AsCurrency());
        mostradas.push_back({modelo, linhas});
    };
    TMemDataset fila;
    TProduto().ListarEtiquetas(fila);
    // Models 0 and 20 reach the hook, 30 does not. A's quantity of 3 becomes three equal rows,
    // with the promotional price 1,5 written as 1,50.
    for (int modelo : {0, 20, 30})
        TProduto().GerarEtiquetas(fila, modelo);
    ASSERT_EQ(mostradas.size(), 2u) << "model 30 is not a sheet";
    EXPECT_EQ(mostradas[0].first, 0);
    EXPECT_EQ(mostradas[1].first, 20);
    EXPECT_EQ(mostradas[1].second, (QStringList{"A 1,50", "A 1,50", "A 1,50"}));

    // 1 deletes the row of the product it is called on and leaves A; 2 deletes the whole queue, so
    // a blank product will do for that call.
    b.ExcluirEtiqueta(1);
    EXPECT_EQ(coluna(QStringLiteral("SELECT CPROD FROM ETIQUETAS")), QStringList{"A"});
    TProduto().ExcluirEtiqueta(2);
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM ETIQUETAS")), 0);
    TProduto c = etiqueta("C", "PRODUTO C", "UN", "1", 1);
    c.InserirEtiqueta();
    EXPECT_EQ(c.ID, 1) << "emptying the queue restarts its numbering";
}

TEST_F(ProdutoEtiquetas, TributacaoECombustivelDoPar) {
    TProduto p;
    p.Acao = TAcao::acNovo;
    p.ID_GRUPO = p.ID_FORNECEDOR = 1;
    p.CPROD = QStringLiteral("GAS");
    p.NCM = QStringLiteral("27101259");
    p.CEST = QStringLiteral("0600200");
    p.CFOP = QStringLiteral("5656");
    p.CBENEF = QStringLiteral("PR800001");
    p.PIS_CST = 4;
    p.CPRODANP = 320102001;
    p.DESCANP = QStringLiteral("GASOLINA C COMUM");
    p.UFCONS = QStringLiteral("PR");
    // Saving the product also stores the tax and fuel data under its NCM and CEST pair; the
    // lookups below have nothing but that pair to go by.
    p.Salvar();

    TProduto l;
    l.NCM = p.NCM;
    l.CEST = p.CEST;
    EXPECT_TRUE(l.CarregarTributacaoPorNCM());
    EXPECT_TRUE(l.CarregarCombustivelPorNCM());
    EXPECT_EQ(l.CFOP, QStringLiteral("5656"));
    EXPECT_EQ(l.CBENEF, QStringLiteral("PR800001"));
    EXPECT_EQ(l.PIS_CST, 4);
    EXPECT_EQ(l.CPRODANP, 320102001);
    EXPECT_EQ(l.UFCONS, QStringLiteral("PR"));

    // A pair with no data has to blank the fields the earlier load filled. Otherwise l would keep
    // CFOP 5656 and the fuel code of a different pair.
    l.CEST = QStringLiteral("9999999");
    EXPECT_FALSE(l.CarregarTributacaoPorNCM());
    EXPECT_FALSE(l.CarregarCombustivelPorNCM());
    EXPECT_EQ(l.CFOP, QString());
    EXPECT_EQ(l.CBENEF, QString());
    EXPECT_EQ(l.PIS_CST, 0);
    EXPECT_EQ(l.CPRODANP, 0);
    TMemDataset pares;
    l.ListarNCMCEST(pares);
    EXPECT_EQ(pares.RecordCount(), 1);
}

// No NCM table is carried: while the table is empty, a code of eight digits is accepted by its form; once
// the online update filled it, only its codes are.
TEST_F(ProdutoEtiquetas, NcmSemTabelaAceitoPelaForma) {
    executar(QStringLiteral("DELETE FROM NCM"));
    // Each code has its answer without a table and with one that holds 22021000 alone. Dots are
    // dropped before the check, so 2202.10.00 passes both times; 22030000 passes by form until the
    // table has rows. Eight zeros fail even by form, as does a code of seven digits.
    const struct {
        const char* ncm;
        bool semTabela;
        bool comTabela;
    } casos[] = {{"2202.10.00", true, true}, {"22030000", true, false}, {"00000000", false, false},
                 {"2202100", false, false},  {"abc", false, false},     {"", false, false}};
    TProduto p;
    for (const auto& c : casos)
        EXPECT_EQ(p.NCMValido(QString::fromLatin1(c.ncm)), c.semTabela) << c.ncm;
    executar(QStringLiteral("INSERT INTO NCM (COD, DESCR) VALUES ('22021000', 'AGUAS')"));
    // The same p now gives 22030000 a different answer, so whether the table is empty must be
    // asked again and not remembered from the first round.
    for (const auto& c : casos)
        EXPECT_EQ(p.NCMValido(QString::fromLatin1(c.ncm)), c.comTabela) << c.ncm;
}

TEST_F(ProdutoEtiquetas, CodigosFiscaisEDescricoes) {
    executar(
        QStringLiteral("UPDATE OR INSERT INTO NCM (COD, DESCR) VALUES ('22021000', 'AGUAS') MATCHING (COD)"));
    executar(QStringLiteral(
        "UPDATE OR INSERT INTO CEST_ST (COD, DESCR) VALUES ('0300700', 'REFRIGERANTE') MATCHING (COD)"));
    executar(QStringLiteral("UPDATE OR INSERT INTO CFOP (COD, DESCR) VALUES (5102, 'VENDA') MATCHING (COD)"));
    executar(QStringLiteral(
        "UPDATE OR INSERT INTO ANP (COD, DESCR) VALUES (320102001, 'GASOLINA') MATCHING (COD)"));
    // The last code begins with the valid 22021000 but is longer: it must be refused, not cut to
    // eight digits.
    const std::pair<const char*, bool> ncms[] = {{"2202.10.00", true}, {"22021000", true},
                                                 {"abc", false},       {"0", false},
                                                 {"", false},          {"220210001234", false}};
    TProduto p;
    for (const auto& [ncm, valido] : ncms)
        EXPECT_EQ(p.NCMValido(QString::fromLatin1(ncm)), valido) << ncm;
    EXPECT_EQ(p.ObterDescricaoNCM(QStringLiteral("2202.10.00")), QStringLiteral("AGUAS"));
    EXPECT_EQ(p.ObterDescricaoNCM(QStringLiteral("x")), QString());
    EXPECT_EQ(p.ObterDescricaoCEST(QStringLiteral(" 0300700 ")), QStringLiteral("REFRIGERANTE"));
    // The valid 0300700 with two more digits finds nothing, so the text is not cut to fit; outer
    // blanks, as in the line above, are removed.
    EXPECT_EQ(p.ObterDescricaoCEST(QStringLiteral("030070099")), QString());
    EXPECT_EQ(p.ObterDescricaoCFOP(5102), QStringLiteral("VENDA"));
    EXPECT_EQ(p.ObterDescricaoANP(320102001), QStringLiteral("GASOLINA"));
    EXPECT_EQ(p.ObterDescricaoANP(1), QString());
    TMemDataset anp;
    p.ListarANP(anp);
    ASSERT_TRUE(anp.Locate(QStringLiteral("COD"), QStringLiteral("320102001")));
}

TEST_F(ProdutoEtiquetas, PreenchimentoDosCombos) {
    TProduto p;
    ComboFalso c;
    p.PreencherComboGrupos(c, true);
    EXPECT_EQ(c.itens, (std::vector<std::pair<QString, int>>{{"TODOS", 0}, {"DIVERSOS", 1}}));
    EXPECT_EQ(c.codigo(), 0);

    // A text left over from before must not survive the filling: the PIS list has to end on 49.
    c.DefinirTexto(QStringLiteral("qualquer"));
    p.PreencherComboCSTPIS(c);
    EXPECT_EQ(c.itens.size(), 33u);
    EXPECT_EQ(c.Texto(), QStringLiteral("49"));
    EXPECT_EQ(c.codigo(), 49);
    p.PreencherComboCSTCOFINS(c);
    EXPECT_EQ(c.itens.back(), (std::pair<QString, int>{"99", 99}));

    p.PreencherComboCSTICMS(c);
    EXPECT_EQ(c.itens.size(), 22u);
    EXPECT_EQ(c.itens.front(), (std::pair<QString, int>{"00", 0}));
    EXPECT_EQ(c.itens.back(), (std::pair<QString, int>{"900", 900}));
    p.PreencherComboCSTIPI(c);
    EXPECT_EQ(c.itens.size(), 15u);
    EXPECT_EQ(c.Texto(), QString());
    p.PreencherComboOrigem(c);
    EXPECT_EQ(c.itens.size(), 9u);
    EXPECT_EQ(c.Texto(), QStringLiteral("0 - Nacional"));

    // The state of consumption starts at the issuer's own state; with no issuer, at none.
    const struct {
        // The first two digits of a municipality's code are its state's code: 3550308 gives 35 and
        // 4106902 gives 41.
        int municipio;
        int uf;
        const char* sigla;
    } ufs[] = {{3550308, 35, "SP"}, {4106902, 41, "PR"}, {0, -1, ""}};
    for (const auto& u : ufs) {
        config().SetCodMunEmissor(u.municipio);
        p.PreencherComboUF(c);
        EXPECT_EQ(c.codigo(), u.uf) << u.municipio;
        EXPECT_EQ(c.Texto(), QString::fromLatin1(u.sigla)) << u.municipio;
    }
    config().SetCodMunEmissor(3550308);
    // The cities go before their state, so no city is left pointing to a missing row. The
    // configured municipality is still 3550308, whose state now has no entry to select.
    executar(QStringLiteral("DELETE FROM MUNICIPIOS WHERE UF = 'SP'"));
    executar(QStringLiteral("DELETE FROM UFS WHERE CODIGO = 35"));
    p.PreencherComboUF(c);
    EXPECT_EQ(c.codigo(), -1) << "nothing selected without the issuer's state in the table";

    executar(QStringLiteral("UPDATE OR INSERT INTO CFOP (COD, DESCR) VALUES (5102, 'VENDA') MATCHING (COD)"));
    p.PreencherComboCFOP(c);
    EXPECT_EQ(c.codigo(), 5102);
    p.PreencherComboFornecedores(c, false);
    EXPECT_EQ(c.itens, (std::vector<std::pair<QString, int>>{{"PADRAO", 1}}));
}

} // namespace

// The lookups that read through the data module report a failure as it does: "Erro ao Executar comando
// SQL!", the command and the cause. The column the lookup reads is renamed away before it first runs.
namespace {

// One lookup made to fail: alterar renames a column, consultar runs the lookup, and comando is the
// SQL the message must quote. nome becomes part of the test's name, where GoogleTest accepts
// letters, digits and underscores and no repeats.
struct FalhaDeConsulta {
    const char* nome;
    const char* alterar;
    const char* comando;
    std::function<void()> consultar;
};

// GoogleTest calls this to print a parameter and finds it through the struct's namespace, so it
// stays beside the struct; without it a failure would show raw bytes.
void PrintTo(const FalhaDeConsulta& f, std::ostream* os) {
    *os << f.nome;
}

class ConsultaQueFalha : public BancoProdutos, public ::testing::WithParamInterface<FalhaDeConsulta> {};

TEST_P(ConsultaQueFalha, InformaComoOModuloDeDados) {
    const FalhaDeConsulta& f = GetParam();
    executar(QString::fromLatin1(f.alterar));
    const QString texto = erroDe(f.consultar);
    // The closing \r makes the whole command match and not just its beginning, so a change to one
    // of these queries in TProduto needs the same change in the values below.
    EXPECT_TRUE(texto.startsWith(QStringLiteral("Erro ao Executar comando SQL!\rComando: ") +
                                 QString::fromLatin1(f.comando) + QStringLiteral("\r")))
        << texto.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Consultas, ConsultaQueFalha,
    ::testing::Values(
        FalhaDeConsulta{"etiqueta", "ALTER TABLE ETIQUETAS ALTER CPROD TO CPROD_X",
                        "SELECT FIRST 1 ID FROM ETIQUETAS WHERE CPROD = :CPROD",
                        [] { etiqueta("7891234567895", "ARROZ", "UN", "5", 1).InserirEtiqueta(); }},
        FalhaDeConsulta{"ncm_descricao", "ALTER TABLE NCM ALTER DESCR TO DESCR_X",
                        "SELECT DESCR FROM NCM WHERE COD = :COD",
                        [] { TProduto().ObterDescricaoNCM(QStringLiteral("22021000")); }},
        FalhaDeConsulta{"cfop_descricao", "ALTER TABLE CFOP ALTER DESCR TO DESCR_X",
                        "SELECT DESCR FROM CFOP WHERE COD = :COD",
                        [] { TProduto().ObterDescricaoCFOP(5102); }},
        FalhaDeConsulta{"menor_validade", "ALTER TABLE PRODUTOS_OUTROS ALTER VALIDADE TO VALIDADE_X",
                        "SELECT MIN(O.VALIDADE) AS M FROM PRODUTOS_OUTROS O JOIN PRODUTOS P ON P.ID = "
                        "O.ID_PRODUTO WHERE P.ATIVO = :ATIVO",
                        [] { TProduto().ObterMenorValidade(); }},
        FalhaDeConsulta{"entrada_importada", "ALTER TABLE XML_ENTRADA ALTER IMPORTADO TO IMPORTADO_X",
                        "SELECT IMPORTADO FROM XML_ENTRADA WHERE ID = :ID",
                        [] {
                            // Nothing is loaded and no entry is created here: the call has to read
                            // the entry's mark regardless, and that read is the one that fails.
                            TMemDataset itens;
                            TProduto().AdicionarItensEstoque(itens, 1);
                        }}),
    [](const auto& i) { return std::string(i.param.nome); });

} // namespace
