// The document built from the note store: complete notes signed and checked by the official schema,
// xmllint and xmlsec1; then the rules of identification, recipient, payments, contingency, items and
// taxes as tables.
#include "tests/fiscal/nfe/BaseEmissao.h"
#include "tests/support/RelogioFalso.h"

#include "dfe/util/DFeUtil.h"

using namespace nfe;
using namespace testenota;

namespace {

class GerarNFe : public BaseEmissao {
  protected:
    TNFe& montar(int nota) {
        m_nfe = std::make_unique<TNFe>();
        TFiscal f;
        f.ID_NF = nota;
        f.MontarNFe(*m_nfe);
        EXPECT_EQ(f.ID_NF, nota);
        return *m_nfe;
    }
    // A stored item with its classification; returns its id.
    int item(int nota, const char* qcom, const char* vuncom, int cst = 102, const char* qtrib = nullptr,
             const QString& ncm = QStringLiteral("22021000")) {
        TFiscal f;
        f.ID_NF = nota;
        f.CPROD = QStringLiteral("1");
        f.XPROD = QStringLiteral("REFRIGERANTE");
        f.NCM = ncm;
        f.CFOP = QStringLiteral("5102");
        f.UCOM = f.UTRIB = QStringLiteral("UN");
        f.CEAN = f.CEANTRIB = QStringLiteral("SEM GTIN");
        f.QCOM = moeda(qcom);
        f.QTRIB = moeda(qtrib ? qtrib : qcom);
        f.VUNCOM = moeda(vuncom);
        f.CSOSN_CST = cst;
        f.INDTOT = 1;
        return f.InserirItem();
    }
    void pagamento(int nota, int tpag, const char* valor) {
        TFiscal f;
        f.ID_NF = nota;
        f.TPag = tpag;
        f.TBand = -1;
        f.VPag = moeda(valor);
        f.InserirPagamento();
    }
    QStringList& avisos() { return banco.dialogos().avisos; }
    // Client 1 as a registered person with an address (an NF-e recipient).
    void clienteComEndereco() {
        sql(QStringLiteral(
            "UPDATE CLIENTES SET CPF = '12345678909', RAZAO = 'JOSE DA SILVA', LOGRADOURO = 'AV "
            "PAULISTA', NUMERO = '1000', BAIRRO = 'BELA VISTA', COD_MUNIC = 3550308, MUNICIPIO = 'SAO "
            "PAULO', UF = 'SP', CEP = '01310100', EMAIL = 'jose@example.com' WHERE ID = 1"));
    }
    static QString chaveRef() {
        return MontarChaveAcesso(35, QStringLiteral("11222333000181"), 1, QDate(2024, 3, 1), 99, 1, 12345678,
                                 55);
    }

    std::unique_ptr<TNFe> m_nfe;
};

// ---- complete notes ----

TEST_F(GerarNFe, NFCeDaVendaAssinadaEValida) {
    Regra r;
    r.icmsCst = 102;
    r.pisCst = 49;
    r.cofinsCst = 49;
    produto(QStringLiteral("1"), r);
    produto(QStringLiteral("2"), r);
    const int idVenda = venda({{QStringLiteral("1"), "2", "10", "1"}, {QStringLiteral("2"), "3", "3.3333"}},
                              {{1, "50", -1, "21"}});
    const int nota = notaDaVenda(idVenda, 65);
    TNFe& nfe = montar(nota);
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join(u'\n').toStdString();

    QString chave;
    const QString xml = QString::fromUtf8(assinarEConferir(nfe, QStringLiteral("nfce-da-venda"), chave));
    EXPECT_EQ(valor(xml, QStringLiteral("natOp")), QStringLiteral("VENDA PARA CONSUMIDOR FINAL"));
    EXPECT_EQ(valor(xml, QStringLiteral("mod")), QStringLiteral("65"));
    EXPECT_EQ(valor(xml, QStringLiteral("cUF")), QStringLiteral("35"));
    EXPECT_EQ(valor(xml, QStringLiteral("tpImp")), QStringLiteral("4"));
    EXPECT_EQ(valor(xml, QStringLiteral("tpAmb")), QStringLiteral("2"));
    EXPECT_EQ(valor(grupo(xml, QStringLiteral("enderEmit")), QStringLiteral("UF")), QStringLiteral("SP"));
    EXPECT_TRUE(grupo(xml, QStringLiteral("enderDest")).isEmpty());
    EXPECT_EQ(valor(grupo(xml, QStringLiteral("ICMSTot")), QStringLiteral("vProd")), QStringLiteral("30.00"));
    EXPECT_EQ(valor(grupo(xml, QStringLiteral("ICMSTot")), QStringLiteral("vDesc")), QStringLiteral("1.00"));
    EXPECT_EQ(valor(grupo(xml, QStringLiteral("ICMSTot")), QStringLiteral("vNF")), QStringLiteral("29.00"));
    EXPECT_EQ(valor(xml, QStringLiteral("vTroco")), QStringLiteral("21.00"));
    EXPECT_EQ(chave.mid(35, 8).toInt(), nfe.Ide.cNF);
    EXPECT_TRUE(CodigoNumericoValido(nfe.Ide.cNF, nfe.Ide.nNF, 8));
    // The totals went back into the note.
    EXPECT_EQ(dinheiro(QStringLiteral("SELECT VNF FROM NF WHERE ID = %1").arg(nota)), moeda("29"));
    EXPECT_EQ(dinheiro(QStringLiteral("SELECT VDESC FROM NF WHERE ID = %1").arg(nota)), moeda("1"));
}

// A model-55 note with every note-level group the store keeps; the same rows on a model-65 note leave
// references, intermediary, places, the recipient's address, IE and e-mail, and billing out.
TEST_F(GerarNFe, GruposDaNotaPorModelo) {
    clienteComEndereco();
    for (int modelo : {55, 65}) {
        SCOPED_TRACE(modelo);
        const int nota = novaNota(modelo);
        item(nota, "1", "100");
        TFiscal f;
        f.ID_NF = nota;
        f.CHAVE = chaveRef();
        f.InserirNFReferenciada();
        f.Tipo = 0;
        f.SetCNPJCPF(QStringLiteral("11.444.777/0001-61"));
        f.XNOME = QStringLiteral("DEPOSITO");
        f.XLGR = QStringLiteral("RUA DO PORTO");
        f.NRO = QStringLiteral("5");
        f.XBAIRRO = QStringLiteral("CAIS");
        f.CMUN = 3518800;
        f.XMUN = QStringLiteral("GUARULHOS");
        f.UF = QStringLiteral("SP");
        f.CEP = QStringLiteral("07010-000");
        f.SalvarEndereco();
        f.InserirDuplicata(nota, QStringLiteral("001"), QDateToDateTime(QDate::currentDate().addDays(30)),
                           moeda("100"));
        pagamento(nota, 15, "100");
        TNFe& nfe = montar(nota);
        QString chave;
        const QString xml =
            QString::fromUtf8(assinarEConferir(nfe, QStringLiteral("grupos-%1").arg(modelo), chave));
        const bool nfe55 = modelo == 55;
        for (const char* tag : {"NFref", "entrega", "enderDest", "cobr", "email"})
            EXPECT_EQ(!grupo(xml, QString::fromLatin1(tag)).isEmpty(), nfe55) << tag;
        EXPECT_EQ(valor(grupo(xml, QStringLiteral("dest")), QStringLiteral("CPF")),
                  QStringLiteral("12345678909"));
        EXPECT_EQ(valor(xml, QStringLiteral("tpIntegra")), QStringLiteral("2"));
        // Every CEP is written as its eight digits, the leading zero kept.
        EXPECT_EQ(valor(grupo(xml, QStringLiteral("enderEmit")), QStringLiteral("CEP")),
                  QStringLiteral("01001000"));
        if (nfe55) {
            EXPECT_EQ(valor(grupo(xml, QStringLiteral("enderDest")), QStringLiteral("CEP")),
                      QStringLiteral("01310100"));
            const QString entrega = grupo(xml, QStringLiteral("entrega"));
            EXPECT_EQ(valor(entrega, QStringLiteral("CEP")), QStringLiteral("07010000"));
            // The stored town is where the goods go, in Brazil.
            EXPECT_EQ(valor(entrega, QStringLiteral("cMun")), QStringLiteral("3518800"));
            EXPECT_EQ(valor(entrega, QStringLiteral("xMun")), QStringLiteral("GUARULHOS"));
            EXPECT_EQ(valor(entrega, QStringLiteral("UF")), QStringLiteral("SP"));
            EXPECT_EQ(valor(entrega, QStringLiteral("cPais")), QStringLiteral("1058"));
        }
        EXPECT_EQ(texto(QStringLiteral("SELECT CEP FROM NF_ENDERECOS WHERE ID_NF = %1").arg(nota)),
                  QStringLiteral("07010000"));
    }
}

// A note keeps the code of the key it was first stored with; a stored key of another number, series or
// model, or not a key at all, gives a new drawn code.
TEST_F(GerarNFe, CodigoNumericoDaChaveGuardada) {
    const QString guardada =
        MontarChaveAcesso(35, QStringLiteral("11222333000181"), 1, QDate(2026, 3, 10), 45, 1, 73591468, 65);
    EXPECT_EQ(TFiscal::CodigoNumericoDaNota(guardada, 65, 1, 45), 73591468);
    const struct {
        QString chave;
        int modelo, serie, nNF;
    } novos[] = {{guardada, 65, 1, 46},
                 {guardada, 55, 1, 45},
                 {guardada, 65, 2, 45},
                 {guardada.left(43) + QLatin1Char(guardada.endsWith(u'0') ? '1' : '0'), 65, 1, 45},
                 {QString(), 65, 1, 45}};
    for (const auto& c : novos) {
        // Drawn again: the same code twice in a row is a one-in-a-hundred-million chance.
        const int a = TFiscal::CodigoNumericoDaNota(c.chave, c.modelo, c.serie, c.nNF);
        const int b = TFiscal::CodigoNumericoDaNota(c.chave, c.modelo, c.serie, c.nNF);
        EXPECT_TRUE(a != 73591468 || b != 73591468) << c.chave.toStdString();
        EXPECT_TRUE(CodigoNumericoValido(a, c.nNF, 8));
    }
}

// ---- identification, issuer, recipient ----

TEST_F(GerarNFe, CodigosInvalidosAvisamEOBuildSegue) {
    const int nota = novaNota(55);
    item(nota, "1", "10");
    sql(QStringLiteral("UPDATE NF SET IDDEST = 5, FINNFE = 7, INDPRESS = 6, INDINTERMED = 3 WHERE ID = %1")
            .arg(nota));
    sql(QStringLiteral("UPDATE CLIENTES SET INDIEDEST = 4 WHERE ID = 1"));
    montar(nota);
    EXPECT_EQ(avisos(), (QStringList{"IDDEST inválida!", "FINNFE inválido!", "INDINTERMED inválido!",
                                     "INDPRESS inválido!", "indIEDest inválido!"}));
}

TEST_F(GerarNFe, RegimeDoEmissorInvalidoInterrompe) {
    const int nota = novaNota(55);
    item(nota, "1", "10");
    sql(QStringLiteral("UPDATE NF SET VNF = 123 WHERE ID = %1").arg(nota));
    config.SetCRT_Emissor(4);
    TNFe nfe;
    TFiscal f;
    f.ID_NF = nota;
    try {
        f.MontarNFe(nfe);
        FAIL() << "sem exceção";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("CRT do Emissor inválido para emissãop fiscal!"));
    }
    EXPECT_EQ(dinheiro(QStringLiteral("SELECT VNF FROM NF WHERE ID = %1").arg(nota)), moeda("123"));
}

// A delivery or pickup place stored with its document but without the address the layout asks of it was
// left out of the note without a word: the build stops and names the place and what it lacks; a whole
// place is written.
TEST_F(GerarNFe, LocalSemEnderecoNomeadoEmVezDeFicarForaDaNota) {
    const struct {
        int tipo;
        const char* apagar; // the columns left empty
        const char* faltam; // "" : the place is written
    } casos[] = {
        {0, "XLGR = NULL, NRO = NULL, XBAIRRO = NULL, CMUN = NULL, UF = NULL",
         "Local de Entrega da nota está sem Logradouro, Número, Bairro, UF e Município"},
        {0, "XLGR = ''", "Local de Entrega da nota está sem Logradouro"},
        {1, "XBAIRRO = ' ', CMUN = 0", "Local de Retirada da nota está sem Bairro e Município"},
        {1, "XCPL = NULL", ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.apagar);
        const int nota = novaNota(55);
        item(nota, "1", "10");
        sql(QStringLiteral("INSERT INTO NF_ENDERECOS (ID_NF, TIPO, CNPJCPF, XNOME, XLGR, NRO, XCPL, XBAIRRO, "
                           "CMUN, XMUN, UF) VALUES (%1, %2, '11444777000161', 'DEPOSITO', 'RUA DO PORTO', "
                           "'5', 'GALPAO 2', 'CAIS', 3518800, 'GUARULHOS', 'SP')")
                .arg(nota)
                .arg(c.tipo));
        sql(QStringLiteral("UPDATE NF_ENDERECOS SET %1 WHERE ID_NF = %2")
                .arg(QLatin1String(c.apagar))
                .arg(nota));
        TNFe nfe;
        TFiscal f;
        f.ID_NF = nota;
        const QString erro = testsupport::falha([&] { f.MontarNFe(nfe); });
        if (!*c.faltam) {
            EXPECT_EQ(erro.toStdString(), "sem exceção");
            EXPECT_EQ(c.tipo == 0 ? nfe.Entrega.xLgr : nfe.Retirada.xLgr, QStringLiteral("RUA DO PORTO"));
            continue;
        }
        EXPECT_EQ(erro.toStdString(), std::string("O ") + c.faltam +
                                          ", que a nota exige do local: preencha-os ou apague o CNPJ/CPF "
                                          "para a nota ir sem o local.");
    }
}

TEST_F(GerarNFe, DocumentoPedidoAoOperador) {
    const int nota = novaNota(65);
    item(nota, "1", "10");
    banco.dialogos().respostasEntrada << QStringLiteral("123.456.789-09") << QStringLiteral("MARIA");
    TNFe nfe;
    TFiscal f;
    f.ID_NF = nota;
    f.PedirDocumento = true;
    f.MontarNFe(nfe);
    EXPECT_EQ(nfe.Dest.CNPJCPF, QStringLiteral("12345678909"));
    EXPECT_EQ(nfe.Dest.xNome, QStringLiteral("MARIA"));
    // Without asking, the consumer's register name and no document.
    TNFe sem;
    TFiscal g;
    g.ID_NF = nota;
    g.MontarNFe(sem);
    EXPECT_TRUE(sem.Dest.CNPJCPF.isEmpty());
    EXPECT_EQ(sem.Dest.xNome, QStringLiteral("CONSUMIDOR SEM CADASTRO"));
}

TEST_F(GerarNFe, SaidaNoPassadoViraOMomentoDoBuild) {
    testsupport::RelogioFalso relogio;
    const int nota = novaNota(55);
    item(nota, "1", "10");
    sql(QStringLiteral("UPDATE NF SET DATA_SAI_ENT = '2020-01-01' WHERE ID = %1").arg(nota));
    TNFe& nfe = montar(nota);
    EXPECT_EQ(nfe.Ide.dSaiEnt, nfe.Ide.dEmi);
    EXPECT_EQ(DateTimeToQDateTime(nfe.Ide.dEmi), testsupport::RelogioFalso::InicioPadrao());
}

struct CasoContingencia {
    int modelo;
    int servidor;
    TMcTipoEmissao tpEmis;
};

TEST_F(GerarNFe, ContingenciaPeloEstadoDoEmissor) {
    const CasoContingencia casos[] = {{55, 0, TMcTipoEmissao::teSVCRS},
                                      {55, 1, TMcTipoEmissao::teSVCAN},
                                      {65, 1, TMcTipoEmissao::teOffLine}};
    config.SetNFContigencia(true);
    config.SetUFEmissor(QStringLiteral("MG"));
    config.SetCodMunEmissor(3106200);
    for (const CasoContingencia& c : casos) {
        config.SetNFServidorOffline(c.servidor);
        const int nota = novaNota(c.modelo);
        item(nota, "1", "10");
        TNFe& nfe = montar(nota);
        EXPECT_EQ(nfe.Ide.tpEmis, c.tpEmis) << c.modelo << " " << c.servidor;
        EXPECT_EQ(nfe.Ide.xJust,
                  QStringLiteral("Contigência por motivo de indisponibilidade no serviço da SEFAZ-MG"));
        EXPECT_EQ(nfe.Ide.cUF, 31);
        EXPECT_EQ(nfe.Emit.EnderEmit.UF, QStringLiteral("MG"));
    }
}

// ---- payments ----

struct CasoPagamento {
    const char* nome;
    std::vector<std::pair<int, const char*>> pagamentos;
    int extras;          // payments added by the build
    const char* troco;   // vTroco
    int tpIntegraUltimo; // of the last payment: 0 empty, 2 not integrated
};

void PrintTo(const CasoPagamento& c, std::ostream* os) {
    *os << c.nome;
}

class PagamentosNFe : public GerarNFe, public ::testing::WithParamInterface<CasoPagamento> {};

TEST_P(PagamentosNFe, CreditoLojaETroco) {
    const CasoPagamento& c = GetParam();
    const int nota = novaNota(65);
    item(nota, "1", "80");
    for (const auto& [tpag, v] : c.pagamentos)
        pagamento(nota, tpag, v);
    TNFe& nfe = montar(nota);
    ASSERT_EQ(nfe.pag.Count(), int(c.pagamentos.size()) + c.extras);
    EXPECT_EQ(nfe.pag.vTroco, moeda(c.troco));
    Currency soma;
    for (int i = 0; i < nfe.pag.Count(); ++i)
        soma += nfe.pag[i]->vPag;
    if (c.extras) {
        const TpagCollectionItem& ultimo = *nfe.pag[nfe.pag.Count() - 1];
        EXPECT_EQ(ultimo.tPag, TpcnTPag::tPag05);
        EXPECT_EQ(soma, moeda("80"));
        EXPECT_EQ(ultimo.tpIntegra,
                  c.tpIntegraUltimo == 2 ? TtpIntegra::tiPagNaoIntegrado : TtpIntegra::tiNaoInformado);
    }
}

INSTANTIATE_TEST_SUITE_P(GerarNFe, PagamentosNFe,
                         ::testing::Values(CasoPagamento{"falta_dinheiro", {{1, "50"}}, 1, "0", 0},
                                           CasoPagamento{"falta_cartao", {{3, "50"}}, 1, "0", 2},
                                           CasoPagamento{"sem_pagamento", {{90, "0"}}, 0, "0", 0},
                                           CasoPagamento{"nenhuma_linha", {}, 1, "0", 0},
                                           CasoPagamento{"troco", {{1, "100"}}, 0, "20", 0}),
                         [](const auto& i) { return std::string(i.param.nome); });

// ---- items and taxes ----

TEST_F(GerarNFe, ValoresDoProdutoEImpostoAproximado) {
    clienteComEndereco();
    sql(QStringLiteral("INSERT INTO IBPT (NCM, DESCR, FED, EST) VALUES ('22021000', 'X', 13.45, 18.57)"));
    const int nota = novaNota(55);
    item(nota, "3", "3.3333", 102, "6");
    // Out of the total: an item taxed in every group, with ICMS and its substitution, PIS and COFINS, and
    // with its freight, insurance, discount and other costs.
    const int fora = item(nota, "1", "50", 900);
    sql(QStringLiteral(
            "UPDATE NF_ITENS SET INDTOT = 0, VFRETE = 5, VSEG = 2, VDESC = 1, VOUTRO = 3 WHERE ID = "
            "%1")
            .arg(fora));
    {
        TFiscal f;
        f.ID_NF = nota;
        f.ID_Item = fora;
        f.MODBC = 3;
        f.VBC = moeda("50");
        f.PICMS = moeda("18");
        f.VICMS = moeda("9");
        f.MODBCST = 4;
        f.PMVAST = moeda("40");
        f.VBCST = moeda("70");
        f.PICMSST = moeda("18");
        f.VICMSST = moeda("3.6");
        f.SalvarICMS();
        f.PIS = 1;
        f.PIS_VBC = moeda("50");
        f.PPIS = moeda("1.65");
        f.VPIS = moeda("0.83");
        f.SalvarPIS();
        f.COFINS = 1;
        f.COFINS_VBC = moeda("50");
        f.PCOFINS = moeda("7.6");
        f.VCOFINS = moeda("3.8");
        f.SalvarCOFINS();
    }
    // In the total, with destination-state amounts kept on its row but no base: it writes no ICMSUFDest
    // group, so those amounts reach no total.
    const int semDifal = item(nota, "1", "0.01");
    sql(QStringLiteral("INSERT INTO NF_ITEM_ICMS_INTER (ID_ITEM, VBCUFDEST, VFCPUFDEST, VICMSUFDEST) VALUES "
                       "(%1, 0, 1.5, 4.5)")
            .arg(semDifal));
    sql(QStringLiteral("UPDATE NF SET LEI_TRANSP_FISCAL = 1, INFCPL = 'OBRIGADO' WHERE ID = %1").arg(nota));
    pagamento(nota, 1, "10");
    TNFe& nfe = montar(nota);
    const TProd& p = nfe.Det[0]->Prod;
    EXPECT_EQ(p.vProd, moeda("10"));
    EXPECT_DOUBLE_EQ(p.vUnTrib, 1.6666666667);
    // 13.45 % counts as 0.13 and 18.57 % as 0.19.
    EXPECT_EQ(nfe.Det[0]->Imposto.vTotTrib, moeda("3.2"));
    const TDetCollectionItem& foraDoTotal = *nfe.Det[1];
    EXPECT_EQ(foraDoTotal.Prod.indTot, TpcnIndTot::indTot0);
    // It carries its taxes, and the totals count them and its freight, insurance, discount and other costs
    // as the authority sums every item; only its value stays out of vProd (and so of vNF).
    EXPECT_EQ(foraDoTotal.Imposto.ICMS.vICMS, moeda("9"));
    EXPECT_EQ(foraDoTotal.Imposto.ICMS.vICMSST, moeda("3.6"));
    EXPECT_EQ(foraDoTotal.Imposto.PIS.vPIS, moeda("0.83"));
    EXPECT_EQ(foraDoTotal.Imposto.COFINS.vCOFINS, moeda("3.8"));
    const TICMSTot& t = nfe.Total.ICMSTot;
    const std::pair<Currency, const char*> totais[] = {
        {t.vBC, "50"},      {t.vICMS, "9"},     {t.vBCST, "70"},     {t.vST, "3.6"},      {t.vPIS, "0.83"},
        {t.vCOFINS, "3.8"}, {t.vProd, "10.01"}, {t.vFrete, "5"},     {t.vSeg, "2"},       {t.vDesc, "1"},
        {t.vOutro, "3"},    {t.vNF, "22.61"},   {t.vFCPUFDest, "0"}, {t.vICMSUFDest, "0"}};
    for (const auto& [v, esperado] : totais)
        EXPECT_EQ(v, moeda(esperado)) << esperado;
    // The note's row, its list and the header window's total say what the document says.
    EXPECT_EQ(
        dinheiro(QStringLiteral("SELECT VFRETE + VSEG + VOUTRO - VDESC FROM NF WHERE ID = %1").arg(nota)),
        moeda("9"));
    EXPECT_EQ(dinheiro(QStringLiteral("SELECT VNF FROM VWNF WHERE ID = %1").arg(nota)), t.vNF);
    TFiscal cabecalho;
    cabecalho.ID_NF = nota;
    cabecalho.CarregarTotais();
    EXPECT_EQ(cabecalho.TotalNF, t.vNF);
    EXPECT_EQ(nfe.Total.ICMSTot.vTotTrib, moeda("19.20")); // 1.30 + 1.90 + 6.50 + 9.50
    EXPECT_EQ(nfe.InfAdic.infCpl,
              QStringLiteral("OBRIGADO|Trib aprox R$ 7,80 Federal, R$ 11,40") + TFiscal::FonteIBPT());
    // The item out of the total still carries its tax groups, so the document stays valid, and every
    // total is the sum of what the items write.
    QString chave;
    conferirICMSTotDosItens(assinarEConferir(nfe, QStringLiteral("itens-indtot"), chave));
}

// vPIS and vCOFINS are what the items' PIS and COFINS groups write: a situation whose group carries its
// code only writes no value, whatever its row keeps, and the ST groups stay out of them; the note's row
// keeps the ST values apart.
TEST_F(GerarNFe, PISECOFINSSomamOQueOsGruposEscrevem) {
    clienteComEndereco();
    const int nota = novaNota(55);
    const struct {
        int cst;
        const char *base, *valor;
    } pis[] = {{7, "0", "0.17"}, {5, "10", "0.17"}, {1, "10", "0.17"}},
      cofins[] = {{5, "10", "0.76"}, {4, "0", "0.76"}, {1, "10", "0.76"}};
    for (size_t i = 0; i < std::size(pis); ++i) {
        TFiscal f;
        f.ID_NF = nota;
        f.ID_Item = item(nota, "1", "10");
        f.PIS = pis[i].cst;
        f.PIS_VBC = moeda(pis[i].base);
        f.PPIS = moeda(f.PIS_VBC > Currency() ? "1.7" : "0");
        f.VPIS = moeda(pis[i].valor);
        f.SalvarPIS();
        f.COFINS = cofins[i].cst;
        f.COFINS_VBC = moeda(cofins[i].base);
        f.PCOFINS = moeda(f.COFINS_VBC > Currency() ? "7.6" : "0");
        f.VCOFINS = moeda(cofins[i].valor);
        f.SalvarCOFINS();
    }
    pagamento(nota, 1, "30");
    TNFe& nfe = montar(nota);
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join(u'\n').toStdString();
    EXPECT_EQ(nfe.Total.ICMSTot.vPIS, moeda("0.17"));
    EXPECT_EQ(nfe.Total.ICMSTot.vCOFINS, moeda("0.76"));
    const QString onde = QStringLiteral(" FROM NF WHERE ID = %1").arg(nota);
    EXPECT_EQ(dinheiro(u"SELECT VPIS"_qs + onde), moeda("0.17"));
    EXPECT_EQ(dinheiro(u"SELECT VCOFINS"_qs + onde), moeda("0.76"));
    EXPECT_EQ(dinheiro(u"SELECT VPIS_ST"_qs + onde), moeda("0.17"));
    EXPECT_EQ(dinheiro(u"SELECT VCOFINS_ST"_qs + onde), moeda("0.76"));
    QString chave;
    const QByteArray xml = assinarEConferir(nfe, QStringLiteral("pis-cofins-escritos"), chave);
    conferirICMSTotDosItens(xml);
    const QString texto = QString::fromUtf8(xml);
    EXPECT_TRUE(texto.contains(u"<PISNT><CST>07</CST></PISNT>"_qs)) << texto.toStdString();
    EXPECT_EQ(valor(grupo(texto, u"COFINSST"_qs), u"vCOFINS"_qs), u"0.76"_qs);
    EXPECT_EQ(valor(grupo(texto, u"PISST"_qs), u"vPIS"_qs), u"0.17"_qs);
}

// The PIS-ST and COFINS-ST whose indicator says they make up the total count in vNF, and in what the
// payments must cover; with indicator 0 they stay out. The list and the header window say the same.
struct CasoSTNoTotal {
    const char* nome;
    int indPIS, indCOFINS;
    const char* vNF;
};

void PrintTo(const CasoSTNoTotal& c, std::ostream* os) {
    *os << c.nome;
}

class STNoTotal : public GerarNFe, public ::testing::WithParamInterface<CasoSTNoTotal> {};

TEST_P(STNoTotal, ValorDaNotaComoAAutoridadeSoma) {
    const CasoSTNoTotal& c = GetParam();
    clienteComEndereco();
    const int nota = novaNota(55);
    TFiscal f;
    f.ID_NF = nota;
    f.ID_Item = item(nota, "1", "100");
    f.PIS = 5;
    f.PIS_VBC = moeda("100");
    f.PPIS = moeda("1.65");
    f.VPIS = moeda("1.65");
    f.INDSOMAPISST = c.indPIS;
    f.SalvarPIS();
    f.COFINS = 5;
    f.COFINS_QBCPROD = moeda("1");
    f.COFINS_VALIQPROD = moeda("7.61");
    f.VCOFINS = moeda("7.61");
    f.INDSOMACOFINSST = c.indCOFINS;
    f.SalvarCOFINS();
    pagamento(nota, 1, "100");
    TNFe& nfe = montar(nota);
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join(u'\n').toStdString();
    const Currency vNF = nfe.Total.ICMSTot.vNF;
    EXPECT_EQ(vNF, moeda(c.vNF));
    // What the cash leaves open is store credit.
    Currency pago;
    for (int i = 0; i < nfe.pag.Count(); ++i)
        pago += nfe.pag[i]->vPag;
    EXPECT_EQ(pago, vNF);
    EXPECT_EQ(dinheiro(QStringLiteral("SELECT VNF FROM NF WHERE ID = %1").arg(nota)), vNF);
    EXPECT_EQ(dinheiro(QStringLiteral("SELECT VNF FROM VWNF WHERE ID = %1").arg(nota)), vNF);
    TFiscal cabecalho;
    cabecalho.ID_NF = nota;
    cabecalho.CarregarTotais();
    EXPECT_EQ(cabecalho.TotalNF, vNF);
    QString chave;
    conferirICMSTotDosItens(
        assinarEConferir(nfe, QStringLiteral("st-no-total-") + QLatin1String(c.nome), chave));
}

INSTANTIATE_TEST_SUITE_P(GerarNFe, STNoTotal,
                         ::testing::Values(CasoSTNoTotal{"ambos", 1, 1, "109.26"},
                                           CasoSTNoTotal{"nenhum", 0, 0, "100"},
                                           CasoSTNoTotal{"so_pis", 1, 0, "101.65"},
                                           CasoSTNoTotal{"so_cofins", 0, 1, "107.61"}),
                         [](const auto& i) { return std::string(i.param.nome); });

// Amounts kept with four places are written with two, half away from zero; every total, the vNF the
// authority sums and the note's stored totals are the sums of the written values: an item of 100.00 with
// PIS-ST 0.6550 and COFINS-ST 3.0050 in the total is 103.67 (0.66 + 3.01), and three items with vPIS
// 0.6550 and vCOFINS 3.0050 total 1.98 and 9.03, not 1.97 and 9.02.
TEST_F(GerarNFe, TotaisSomamOsValoresComoEscritos) {
    clienteComEndereco();
    const int nota = novaNota(55);
    TFiscal f;
    f.ID_NF = nota;
    f.ID_Item = item(nota, "1", "100");
    f.PIS = f.COFINS = 5;
    f.PIS_VBC = f.COFINS_VBC = moeda("100");
    f.PPIS = moeda("0.655");
    f.VPIS = moeda("0.655");
    f.PCOFINS = moeda("3.005");
    f.VCOFINS = moeda("3.005");
    f.INDSOMAPISST = f.INDSOMACOFINSST = 1;
    f.SalvarPIS();
    f.SalvarCOFINS();
    for (int i = 0; i < 3; ++i) {
        f.ID_Item = item(nota, "1", "10");
        f.PIS = f.COFINS = 1;
        f.PIS_VBC = f.COFINS_VBC = moeda("10.005");
        f.PPIS = moeda("6.5467");
        f.VPIS = moeda("0.655");
        f.PCOFINS = moeda("30.0350");
        f.VCOFINS = moeda("3.005");
        f.INDSOMAPISST = f.INDSOMACOFINSST = 0;
        f.SalvarPIS();
        f.SalvarCOFINS();
    }
    pagamento(nota, 1, "133.67");
    TNFe& nfe = montar(nota);
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join(u'\n').toStdString();
    QString chave;
    const QByteArray xml = assinarEConferir(nfe, QStringLiteral("totais-como-escritos"), chave);
    conferirICMSTotDosItens(xml);
    const QString texto = QString::fromUtf8(xml);
    const QString total = grupo(texto, u"ICMSTot"_qs);
    for (const auto& [tag, esperado] : {std::pair{"vPIS", "1.98"}, {"vCOFINS", "9.03"}, {"vNF", "133.67"}})
        EXPECT_EQ(valor(total, QLatin1String(tag)), QLatin1String(esperado)) << tag;
    EXPECT_EQ(valor(grupo(texto, u"PISST"_qs), u"vPIS"_qs), u"0.66"_qs);
    EXPECT_EQ(valor(grupo(texto, u"COFINSST"_qs), u"vCOFINS"_qs), u"3.01"_qs);
    // Paid exactly: no change, no store credit.
    EXPECT_EQ(nfe.pag.Count(), 1);
    EXPECT_EQ(nfe.pag.vTroco, Currency());
    const QString onde = QStringLiteral(" FROM NF WHERE ID = %1").arg(nota);
    for (const auto& [coluna, esperado] : {std::pair{"VPIS", "1.98"},
                                           {"VCOFINS", "9.03"},
                                           {"VPIS_ST", "0.66"},
                                           {"VCOFINS_ST", "3.01"},
                                           {"VNF", "133.67"}})
        EXPECT_EQ(dinheiro(u"SELECT "_qs + QLatin1String(coluna) + onde), moeda(esperado)) << coluna;
    EXPECT_EQ(dinheiro(QStringLiteral("SELECT VNF FROM VWNF WHERE ID = %1").arg(nota)), moeda("133.67"));
}

// A sale's note pays what the sale was paid. A product whose rule gives PIS and COFINS CST 05 keeps its
// ST contributions out of vNF (the price holds them), so a 120.00 cash sale is a 120.00 note with one
// payment. A reversed overpayment (a negative payment) is taken off what was paid, of its own means
// first, never written as a negative vPag; the payment's identification goes whole into cAut, up to the
// layout's 128 characters. The NFC-e and the NF-e made from a sale alike.
TEST_F(GerarNFe, NotaDaVendaPagaOQueAVendaRecebeu) {
    Regra st;
    st.pisCst = st.cofinsCst = 5;
    st.pis = "1.65";
    st.cofins = "7.6";
    const QString aut128 = QStringLiteral("AUT 1234567890 NSU 98765 ") + QString(103, u'X');
    ASSERT_EQ(aut128.size(), 128);
    const QString aut24 = QStringLiteral("AUT 1234567890 NSU 98765");
    struct Caso {
        const char* nome;
        Regra regra;
        const char* valor;
        std::vector<PagamentoVenda> pagamentos;
        std::vector<std::tuple<TpcnTPag, const char*, QString>> esperados; // tPag, vPag, cAut
        const char* troco;
    };
    const Caso casos[] = {
        {"pis_cofins_st_da_regra", st, "120", {{1, "120"}}, {{TpcnTPag::tPag01, "120", QString()}}, "0"},
        {"cartao_estornado",
         {},
         "100",
         {{3, "102", 1, "0", aut128}, {3, "-2", 1, "0", aut24}},
         {{TpcnTPag::tPag03, "100", aut128}},
         "0"},
        {"estorno_em_dinheiro",
         {},
         "100",
         {{4, "50", 2, "0", aut24}, {1, "52"}, {1, "-2"}},
         {{TpcnTPag::tPag04, "50", aut24}, {TpcnTPag::tPag01, "50", QString()}},
         "0"},
        {"estorno_maior_que_a_forma",
         {},
         "100",
         {{4, "105", 2}, {1, "5"}, {1, "-7"}, {1, "-3"}},
         {{TpcnTPag::tPag04, "100", QString()}},
         "0"},
    };
    clienteComEndereco();
    int codigo = 40;
    for (int modelo : {65, 55})
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(c.nome) + " " + std::to_string(modelo));
            const QString cprod = QString::number(++codigo);
            produto(cprod, c.regra);
            const int nota = notaDaVenda(venda({{cprod, "1", c.valor}}, c.pagamentos), modelo);
            TNFe& nfe = montar(nota);
            EXPECT_TRUE(avisos().isEmpty()) << avisos().join(u'\n').toStdString();
            EXPECT_EQ(nfe.Total.ICMSTot.vNF, moeda(c.valor));
            ASSERT_EQ(nfe.pag.Count(), int(c.esperados.size()));
            for (int i = 0; i < nfe.pag.Count(); ++i) {
                const auto& [tPag, vPag, cAut] = c.esperados[size_t(i)];
                EXPECT_EQ(nfe.pag[i]->tPag, tPag) << i;
                EXPECT_EQ(nfe.pag[i]->vPag, moeda(vPag)) << i;
                EXPECT_EQ(nfe.pag[i]->cAut, cAut) << i;
            }
            EXPECT_EQ(nfe.pag.vTroco, moeda(c.troco));
            if (c.regra.pisCst == 5) {
                EXPECT_EQ(nfe.Det[0]->Imposto.PISST.vPIS, moeda("1.98"));
                EXPECT_EQ(nfe.Det[0]->Imposto.PISST.indSomaPISST, TpcnIndSomaST::indSomaST0);
                EXPECT_EQ(nfe.Det[0]->Imposto.COFINSST.vCOFINS, moeda("9.12"));
                EXPECT_EQ(nfe.Det[0]->Imposto.COFINSST.indSomaCOFINSST, TpcnIndSomaST::indSomaST0);
            }
            QString chave;
            const QString xml = QString::fromUtf8(assinarEConferir(
                nfe, QStringLiteral("venda-paga-%1-").arg(modelo) + QLatin1String(c.nome), chave));
            EXPECT_FALSE(xml.contains(u"<vPag>-"_qs)) << xml.toStdString();
            for (const auto& [tPag, vPag, cAut] : c.esperados) {
                if (!cAut.isEmpty()) {
                    EXPECT_TRUE(xml.contains(u"<cAut>"_qs + cAut + u"</cAut>"_qs)) << xml.toStdString();
                }
            }
            EXPECT_EQ(dinheiro(QStringLiteral("SELECT VNF FROM VWNF WHERE ID = %1").arg(nota)),
                      moeda(c.valor));
            EXPECT_EQ(dinheiro(QStringLiteral("SELECT VPAG FROM VWNF WHERE ID = %1").arg(nota)),
                      moeda(c.valor));
        }
}

// A weighed item's ICMS base is the item's value as vProd writes it, rounded once: 0,135 kg x 7,37 is
// 0,99495, so vProd, vBC and the note's totals all read 0.99 (the base once came out 1.00), in the signed
// NF-e and NFC-e made from the sale.
TEST_F(GerarNFe, NotaDaVendaBaseDoICMSIgualAoValorDoItem) {
    config.SetCRT_Emissor(3);
    Regra r;
    r.icmsCst = 0;
    r.icms = "18";
    clienteComEndereco();
    int codigo = 70;
    for (int modelo : {55, 65}) {
        SCOPED_TRACE(modelo);
        const QString cprod = QString::number(++codigo);
        produto(cprod, r);
        const int nota = notaDaVenda(venda({{cprod, "0.135", "7.37"}}, {{1, "0.99"}}), modelo);
        TNFe& nfe = montar(nota);
        EXPECT_TRUE(avisos().isEmpty()) << avisos().join(u'\n').toStdString();
        QString chave;
        const QString xml = QString::fromUtf8(
            assinarEConferir(nfe, QStringLiteral("venda-pesada-base-%1").arg(modelo), chave));
        const QString det = grupo(xml, QStringLiteral("det"));
        EXPECT_EQ(valor(det, QStringLiteral("vProd")), QStringLiteral("0.99")) << xml.toStdString();
        EXPECT_EQ(valor(grupo(det, QStringLiteral("ICMS")), QStringLiteral("vBC")), QStringLiteral("0.99"))
            << xml.toStdString();
        EXPECT_EQ(valor(grupo(det, QStringLiteral("ICMS")), QStringLiteral("vICMS")), QStringLiteral("0.18"))
            << xml.toStdString();
        const QString tot = grupo(xml, QStringLiteral("ICMSTot"));
        EXPECT_EQ(valor(tot, QStringLiteral("vBC")), QStringLiteral("0.99")) << xml.toStdString();
        EXPECT_EQ(valor(tot, QStringLiteral("vProd")), QStringLiteral("0.99")) << xml.toStdString();
        EXPECT_EQ(valor(tot, QStringLiteral("vNF")), QStringLiteral("0.99")) << xml.toStdString();
    }
}

// What a sale's payments leave open is told, never paid with store credit nobody gave: the build stops
// naming the amounts, and the note keeps the sale's payments alone.
TEST_F(GerarNFe, NotaDaVendaQueOsPagamentosNaoCobremEDita) {
    produto(QStringLiteral("1"));
    const int nota = notaDaVenda(venda({{QStringLiteral("1"), "1", "100"}}, {{1, "90"}}), 65);
    m_nfe = std::make_unique<TNFe>();
    TFiscal f;
    f.ID_NF = nota;
    QString erro;
    try {
        f.MontarNFe(*m_nfe);
    } catch (const std::exception& e) {
        erro = MensagemDe(e);
    }
    EXPECT_EQ(erro,
              QStringLiteral("Os pagamentos da venda somam R$ 90,00 e não cobrem o total da nota, R$ 100,00 "
                             "(faltam R$ 10,00). Confira os pagamentos e os impostos dos itens."));
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM NF_PAG WHERE ID_NF = %1").arg(nota)), 1);
}

// An ST row with only its amount would write a group without the base the layout requires: the build
// stops naming the base, and nothing of the note changes.
TEST_F(GerarNFe, STSoComValorPedeABase) {
    const struct {
        bool pis;
        const char* mensagem;
    } casos[] = {{true, "Item 2: o PIS ST tem valor sem base de cálculo. Informe a base de cálculo e a "
                        "alíquota, ou a quantidade e a alíquota em reais."},
                 {false, "Item 2: a COFINS ST tem valor sem base de cálculo. Informe a base de cálculo e a "
                         "alíquota, ou a quantidade e a alíquota em reais."}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.mensagem);
        const int nota = novaNota(55);
        item(nota, "1", "10");
        TFiscal f;
        f.ID_NF = nota;
        f.ID_Item = item(nota, "1", "20");
        if (caso.pis) {
            f.PIS = 5;
            f.VPIS = moeda("0.33");
            f.INDSOMAPISST = 1;
            f.SalvarPIS();
        } else {
            f.COFINS = 5;
            f.VCOFINS = moeda("1.52");
            f.INDSOMACOFINSST = 1;
            f.SalvarCOFINS();
        }
        TNFe nfe;
        TFiscal g;
        g.ID_NF = nota;
        try {
            g.MontarNFe(nfe);
            ADD_FAILURE() << "sem exceção";
        } catch (const std::exception& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(caso.mensagem));
        }
        EXPECT_TRUE(dinheiro(QStringLiteral("SELECT COALESCE(VNF, -1) FROM NF WHERE ID = %1").arg(nota)) ==
                    moeda("-1"));
    }
}

TEST_F(GerarNFe, MonofasicoAcrescentaOTextoDoItem) {
    const int nota = novaNota(55);
    const int id = item(nota, "50", "6", 61);
    sql(QStringLiteral("UPDATE NF_ITENS SET INFADPROD = 'BICO 3' WHERE ID = %1").arg(id));
    TFiscal f;
    f.ID_NF = nota;
    f.ID_Item = id;
    f.QBCMONORET = moeda("50");
    f.ADREMICMSRET = moeda("1.12");
    f.VICMSMONORET = moeda("56");
    f.SalvarICMS();
    TNFe& nfe = montar(nota);
    EXPECT_EQ(nfe.Det[0]->infAdProd,
              QStringLiteral("BICO 3|ICMS monofásico conforme Convênio|ICMS 199/2022.|BC: "
                             "50,0000|Aliq: 1,1200|Valor do ICMS Retido: R$ 56,00"));
    EXPECT_EQ(nfe.Det[0]->Imposto.ICMS.CST, TCSTIcms::cst61);
    EXPECT_EQ(nfe.Det[0]->Imposto.ICMS.vICMSMonoRet, moeda("56"));
}

TEST_F(GerarNFe, ICMSCopiaSoOsCamposDaSituacao) {
    config.SetCRT_Emissor(3);
    const int nota = novaNota(55);
    const int id60 = item(nota, "1", "10", 60);
    const int id00 = item(nota, "1", "10", 0);
    const int id99 = item(nota, "1", "10", 99);
    for (int id : {id60, id00, id99}) {
        TFiscal f;
        f.ID_NF = nota;
        f.ID_Item = id;
        f.MODBC = 3;
        f.VBC = moeda("10");
        f.PICMS = moeda("18");
        f.VICMS = moeda("1.8");
        f.VBCSTRET = moeda("10");
        f.PST = moeda("18");
        f.VICMSSTRET = moeda("1.8");
        f.VBCEFET = moeda("10");
        f.PICMSEFET = moeda("18");
        f.VICMSEFET = moeda("1.8");
        f.SalvarICMS();
    }
    TNFe& nfe = montar(nota);
    const TICMS& cst60 = nfe.Det[0]->Imposto.ICMS;
    EXPECT_EQ(cst60.CST, TCSTIcms::cst60);
    EXPECT_EQ(cst60.vICMSSTRet, moeda("1.8"));
    EXPECT_EQ(cst60.vICMSEfet, moeda("1.8"));
    EXPECT_EQ(cst60.vBC, Currency());
    EXPECT_EQ(cst60.vICMS, Currency());
    const TICMS& cst00 = nfe.Det[1]->Imposto.ICMS;
    EXPECT_EQ(cst00.CST, TCSTIcms::cst00);
    EXPECT_EQ(cst00.vICMS, moeda("1.8"));
    EXPECT_EQ(cst00.vICMSSTRet, Currency());
    EXPECT_EQ(nfe.Det[2]->Imposto.ICMS.CST, TCSTIcms::cstVazio);
    EXPECT_TRUE(avisos().contains(QStringLiteral("ICMS não disponivel!")));
    // The sums take what each item's group writes: only the CST 00 item writes an ICMS amount.
    EXPECT_EQ(nfe.Total.ICMSTot.vICMS, moeda("1.8"));
    EXPECT_EQ(nfe.Total.ICMSTot.vBC, moeda("10"));
}

TEST_F(GerarNFe, PISSubstituicaoEInvalido) {
    const int nota = novaNota(55);
    const int st = item(nota, "1", "10");
    const int invalido = item(nota, "1", "10");
    TFiscal f;
    f.ID_NF = nota;
    f.ID_Item = st;
    f.PIS = 5;
    f.PIS_VBC = moeda("10");
    f.PPIS = moeda("1.65");
    f.VPIS = moeda("0.17");
    f.INDSOMAPISST = 1;
    f.SalvarPIS();
    f.ID_Item = invalido;
    f.PIS = 10;
    f.SalvarPIS();
    TNFe& nfe = montar(nota);
    EXPECT_EQ(nfe.Det[0]->Imposto.PIS.CST, TCSTPis::pis05);
    EXPECT_EQ(nfe.Det[0]->Imposto.PISST.vPIS, moeda("0.17"));
    EXPECT_EQ(nfe.Det[0]->Imposto.PISST.indSomaPISST, TpcnIndSomaST::indSomaST1);
    EXPECT_EQ(nfe.Det[0]->Imposto.PIS.vPIS, Currency());
    EXPECT_TRUE(avisos().contains(QStringLiteral("PIS CST inválido!")));
}

TEST_F(GerarNFe, VeiculoNovoSoComChassiCompleto) {
    const int nota = novaNota(55);
    const int curto = item(nota, "1", "10");
    const int longo = item(nota, "1", "10");
    for (auto [id, chassi] : {std::pair{curto, "9BWZZZ3"}, std::pair{longo, "9BWZZZ377VT004251"}}) {
        TFiscal f;
        f.ID_NF = nota;
        f.ID_Item = id;
        f.CHASSI = QString::fromLatin1(chassi);
        f.CONDVEIC = 1;
        f.TPOP = 1;
        f.SalvarVeiculoNovo();
    }
    TNFe& nfe = montar(nota);
    EXPECT_TRUE(nfe.Det[0]->Prod.veicProd.chassi.isEmpty());
    EXPECT_EQ(nfe.Det[1]->Prod.veicProd.chassi, QStringLiteral("9BWZZZ377VT004251"));
}

// The items and their groups are read with the note, all at once: each item gets its own rows, and an
// item without a row of a group reads as having none, whatever the item before it had.
TEST_F(GerarNFe, CadaItemComSeusGrupos) {
    const int nota = novaNota(55);
    const int a = item(nota, "1", "10"), b = item(nota, "1", "10"), c = item(nota, "1", "10");
    TFiscal f;
    f.ID_NF = nota;
    f.ID_Item = a;
    f.PIS = 1;
    f.PIS_VBC = moeda("10");
    f.PPIS = moeda("1.65");
    f.VPIS = moeda("0.17");
    f.SalvarPIS();
    f.CHASSI = QStringLiteral("9BWZZZ377VT004251");
    f.CONDVEIC = 1;
    f.TPOP = 1;
    f.SalvarVeiculoNovo();
    f.LimparDados();
    f.ID_NF = nota;
    f.ID_Item = b;
    f.CPRODANP = 210203001;
    f.DESCANP = QStringLiteral("GLP");
    f.UFCONS = QStringLiteral("SP");
    f.SalvarCombustivel();
    f.LimparDados();
    f.ID_NF = nota;
    f.ID_Item = c;
    f.COFINS = 1;
    f.COFINS_VBC = moeda("10");
    f.PCOFINS = moeda("7.6");
    f.VCOFINS = moeda("0.76");
    f.SalvarCOFINS();

    TNFe& nfe = montar(nota);
    ASSERT_EQ(nfe.Det.Count(), 3);
    const auto& da = *nfe.Det[0];
    const auto& db = *nfe.Det[1];
    const auto& dc = *nfe.Det[2];
    EXPECT_EQ(da.Imposto.PIS.CST, TCSTPis::pis01);
    EXPECT_EQ(da.Imposto.PIS.vPIS, moeda("0.17"));
    EXPECT_EQ(da.Imposto.COFINS.CST, TCSTCofins::cof49);
    EXPECT_EQ(da.Prod.veicProd.chassi, QStringLiteral("9BWZZZ377VT004251"));
    EXPECT_EQ(da.Prod.comb.cProdANP, 0);
    EXPECT_EQ(db.Imposto.PIS.CST, TCSTPis::pis49);
    EXPECT_EQ(db.Imposto.PIS.vPIS, Currency());
    EXPECT_EQ(db.Prod.comb.cProdANP, 210203001);
    EXPECT_EQ(db.Prod.comb.descANP, QStringLiteral("GLP"));
    EXPECT_TRUE(db.Prod.veicProd.chassi.isEmpty());
    EXPECT_EQ(dc.Imposto.PIS.CST, TCSTPis::pis49);
    EXPECT_EQ(dc.Imposto.COFINS.CST, TCSTCofins::cof01);
    EXPECT_EQ(dc.Imposto.COFINS.vCOFINS, moeda("0.76"));
    EXPECT_EQ(dc.Prod.comb.cProdANP, 0);
    // Outside a build an item reads from the database as before.
    TFiscal solto;
    solto.ID_Item = b;
    solto.CarregarCombustivel();
    EXPECT_EQ(solto.DESCANP, QStringLiteral("GLP"));
}

} // namespace
