// The fiscal settings window, the accountant batches window and the fiscal reports window, offscreen
// over an embedded database with the test certificate; screenshots under test-artifacts/ui.
#include "app/base/KdBase.h"
#include "dfe/McDFeException.h"
#include "fiscal/nfe/ui/UnitConfigFiscal.h"
#include "fiscal/nfe/ui/UnitRelatFiscal.h"
#include "fiscal/nfe/ui/UnitRelatorioEnvioXML.h"
#include "platform/kdcrypt/KdCrypt.h"
#include "platform/report/Relatorio.h"
#include "tests/fiscal/nfe/BaseNota.h"
#include "tests/platform/report/FerramentasPdf.h"
#include "tests/support/CaixasNumeros.h"
#include "tests/support/RelogioFalso.h"
#include "tests/support/tls/KitTls.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace testenota;

namespace {

void foto(QWidget& w, const QString& nome) {
    w.grab().save(testsupport::artifactsDir(QStringLiteral("ui")) + u'/' + nome + QStringLiteral(".png"));
}

// Types a text into an edit and leaves it, as the operator does.
void digitar(QLineEdit* e, const QString& texto) {
    e->setText(texto);
    emit e->editingFinished();
}

class JanelasContabilidade : public BaseNota {
  protected:
    void SetUp() override {
        BaseNota::SetUp();
        config.SetNFCertA1(true);
        config.SetNF_LocalCertA1(testsupport::certificadoA1(QStringLiteral("cliente")));
        config.SetNFCertSenha(QStringLiteral("1234"));
        config.SetNFCSC(QStringLiteral("CSC-SECRETO-123"));
        config.SetNFIdCSC(QStringLiteral("000001"));
        config.SetEmailContabilidade(QStringLiteral("antigo@escritorio.teste"));
        sql(QStringLiteral("INSERT INTO CONTABILIDADES (ID, NOME, EMAIL) VALUES (4, 'ESCRITORIO CENTRAL', "
                           "'Central@Escritorio.Teste')"));
        sql(QStringLiteral("INSERT INTO CONTABILIDADES (ID, NOME, EMAIL) VALUES (9, 'ALFA CONTABIL', "
                           "'alfa@contabil.teste')"));
    }
    void TearDown() override {
        TFormConfigFiscal::ListarCertificados = m_listar;
        TFormRelatFiscal::Visualizar = m_visualizar;
        BaseNota::TearDown();
    }
    // Every stored setting, to see that a step wrote nothing.
    QString configuracao() {
        banco.dm().AbrirSQL(QStringLiteral("SELECT CAMPO, VALOR FROM CONFIG ORDER BY CAMPO"));
        QStringList linhas;
        TSQLQuery& q = *banco.dm().Consulta;
        for (q.First(); !q.Eof(); q.Next())
            linhas << q.Fields(0).AsString() + u'=' + q.Fields(1).AsString();
        q.Close();
        banco.dm().Transacao->Commit();
        return linhas.join(u'\n');
    }
    QString gravado(const char* campo) {
        return texto(QStringLiteral("SELECT VALOR FROM CONFIG WHERE CAMPO = '") + QLatin1String(campo) +
                     QStringLiteral("'"));
    }

    testsupport::RelogioFalso relogio{QDateTime(QDate(2026, 1, 20), QTime(10, 0))};
    const decltype(TFormConfigFiscal::ListarCertificados) m_listar = TFormConfigFiscal::ListarCertificados;
    const decltype(TFormRelatFiscal::Visualizar) m_visualizar = TFormRelatFiscal::Visualizar;
};

// ---------------------------------------------------------------- settings

TEST_F(JanelasContabilidade, ConfiguracoesAbremSemGravarEGuardamAoSair) {
    config.SetEmissorCNPJ(QStringLiteral("99888777000161"));
    config.SetFantasiaEmissor(QStringLiteral("LOJA TESTE"));
    const QString antes = configuracao();
    TFormConfigFiscal j;
    EXPECT_EQ(configuracao(), antes) << "opening the window wrote settings";
    // Its own caption, without the shop's name.
    EXPECT_EQ(j.windowTitle(), QStringLiteral("Configurações Fiscais"));

    // The configured certificate, read by the engine.
    EXPECT_EQ(j.LabelRazaoCert->text(), QStringLiteral("EMPRESA TESTE LTDA"));
    EXPECT_EQ(j.LabelCNPJ_Cert->text(), QStringLiteral("11.222.333/0001-81"));
    EXPECT_FALSE(j.LabelVencCert->text().isEmpty());
    EXPECT_TRUE(banco.dialogos().avisos.isEmpty()) << banco.dialogos().avisos.join(u'|').toStdString();
    // The issuer's CNPJ already set stays.
    EXPECT_EQ(config.CNPJEmissor(), QStringLiteral("99888777000161"));

    // Secrets are never shown and are stored enciphered.
    EXPECT_EQ(j.EditSenhaCertificado->echoMode(), QLineEdit::Password);
    EXPECT_EQ(j.EditCSC_NFC->echoMode(), QLineEdit::Password);
    digitar(j.EditCSC_NFC, QStringLiteral("  NOVO-CSC-456 "));
    EXPECT_EQ(config.NF_CSC(), QStringLiteral("NOVO-CSC-456"));
    EXPECT_FALSE(gravado("NF_CSC").contains(QStringLiteral("NOVO-CSC")));
    EXPECT_EQ(Decripta(gravado("NF_CSC")), QStringLiteral("NOVO-CSC-456"));

    // The token id: digits only, six places.
    const struct {
        const char* digitado;
        const char* esperado;
    } ids[] = {{"12", "000012"}, {"abc", "000000"}, {"", "000000"}, {"1234567", "1234567"}};
    for (const auto& c : ids) {
        digitar(j.EditIDCSC, QString::fromLatin1(c.digitado));
        EXPECT_EQ(j.EditIDCSC->text(), QLatin1String(c.esperado)) << c.digitado;
        EXPECT_EQ(config.NF_ID_CSC(), QLatin1String(c.esperado)) << c.digitado;
    }

    // A series opens only by a double click on its box and closes again when left.
    EXPECT_FALSE(j.EditSerieNFC->isEnabled());
    j.GroupBoxSerieDblClick(j.EditSerieNFC);
    EXPECT_TRUE(j.EditSerieNFC->isEnabled());
    digitar(j.EditSerieNFC, QStringLiteral("5"));
    EXPECT_FALSE(j.EditSerieNFC->isEnabled());
    EXPECT_EQ(config.SerieNotaFiscal65(), 5);
    // A number is stored as typed (a text that is no number: UmTextoQueNaoENumeroERecusadoPeloNome); the
    // last note number moves on as typed.
    digitar(j.EditMargEsqNFC, QStringLiteral("12"));
    EXPECT_EQ(config.NF_Cupom_Margem_Esq(), 12);
    digitar(j.EditNumNFE, QStringLiteral("130"));
    EXPECT_EQ(config.NumeroNotaFiscal55(), 130);
    // Boxes store as they are ticked.
    j.CheckBoxContigencia->setChecked(true);
    EXPECT_TRUE(config.NF_Contigencia());

    // Choosing an office puts its address in lower case; closing stores both.
    const int indice = j.ComboBoxContabilidades->findText(QStringLiteral("ESCRITORIO CENTRAL"));
    ASSERT_GE(indice, 0);
    j.ComboBoxContabilidades->setCurrentIndex(indice);
    j.ComboBoxContabilidadesChange();
    EXPECT_EQ(j.EditEmailContabilidade->text(), QStringLiteral("central@escritorio.teste"));
    EXPECT_EQ(config.EmailContabilidade(), QStringLiteral("antigo@escritorio.teste"));
    j.ComboBoxServidorOffline->setCurrentIndex(1);
    j.EditMediaEmissaoMensal->setText(QStringLiteral("2500,50"));
    j.show();
    foto(j, QStringLiteral("config_fiscal"));
    j.close();
    EXPECT_EQ(config.ID_Contabilidade(), 4);
    EXPECT_EQ(config.EmailContabilidade(), QStringLiteral("central@escritorio.teste"));
    EXPECT_EQ(config.NFServidorOffLine(), 1);
    EXPECT_EQ(config.MaxEmitidoNFMes(), moeda("2500.50"));
    EXPECT_EQ(config.NF_Senha_Cert(), QStringLiteral("1234"));
}

// A next number typed below the stored one (a new start after homologation, a mistyped 1000 undone) is
// stored as shown, whether left at once or stored by the close; a box left untouched writes nothing.
TEST_F(JanelasContabilidade, UmProximoNumeroMenorDigitadoEGravado) {
    for (const auto& c : testsupport::kCaixasNumeros) {
        SCOPED_TRACE(c.caixa);
        sql(QStringLiteral(
                "UPDATE OR INSERT INTO CONFIG (CAMPO, VALOR) VALUES ('%1', '1000') MATCHING (CAMPO)")
                .arg(QLatin1String(c.chave)));
        config.Carregar();
        for (const bool aoFechar : {false, true}) {
            TFormConfigFiscal j;
            auto* e = j.findChild<QLineEdit*>(QLatin1String(c.caixa));
            ASSERT_TRUE(e);
            EXPECT_EQ(e->text(), aoFechar ? QStringLiteral("2") : QStringLiteral("1000"));
            if (aoFechar) {
                e->setText(QStringLiteral("1"));
                j.show();
                j.close();
            } else {
                digitar(e, QStringLiteral("2"));
            }
            EXPECT_EQ(gravado(c.chave), aoFechar ? QStringLiteral("1") : QStringLiteral("2"));
        }
    }
}

// A text that is no number ("1.000" pasted) in any number box, left or kept until the close, is refused by
// the box's name and stores nothing: a next number of 0 would restart the numbering. The box shows what is
// stored again.
TEST_F(JanelasContabilidade, UmTextoQueNaoENumeroERecusadoPeloNome) {
    const struct {
        const char* caixa;
        const char* titulo;
    } caixas[] = {{"EditNumNFE", "Núm NFe (55)"},     {"EditNumNFC", "Núm NFC (65)"},
                  {"EditNumCTE", "Núm CTE (57)"},     {"EditNumCTEOS", "Núm CTEOS (67)"},
                  {"EditNumMDF", "Núm MDF (58)"},     {"EditSerieNFE", "Serie NFe (55)"},
                  {"EditSerieMDF", "Serie MDF (58)"}, {"EditMargEsqNFC", nullptr},
                  {"EditLarguraNFC", nullptr}};
    config.SetNFNumero55(1000);
    config.SetMDFSerie(3);
    config.SetNF_Cupom_Margem_Esq(4);
    for (const auto& c : caixas) {
        for (const bool aoFechar : {false, true}) {
            SCOPED_TRACE(std::string(c.caixa) + (aoFechar ? " ao fechar" : " ao sair"));
            TFormConfigFiscal j;
            auto* e = j.findChild<QLineEdit*>(QLatin1String(c.caixa));
            ASSERT_TRUE(e);
            const QString mostrado = e->text();
            const QString antes = configuracao();
            banco.dialogos().avisos.clear();
            if (aoFechar) {
                e->setText(QStringLiteral("1.000"));
                j.show();
                j.close();
            } else {
                digitar(e, QStringLiteral("1.000"));
                EXPECT_EQ(e->text(), mostrado);
            }
            EXPECT_EQ(configuracao(), antes);
            ASSERT_EQ(banco.dialogos().avisos.size(), 1);
            const QString aviso = banco.dialogos().avisos.front();
            const QString titulo =
                c.titulo ? QString::fromUtf8(c.titulo) : static_cast<QGroupBox*>(e->parentWidget())->title();
            EXPECT_EQ(aviso.toStdString(),
                      QStringLiteral("Configurações Fiscais: \"1.000\" não é um número em \"%1\"; fica %2.")
                          .arg(titulo, mostrado)
                          .toStdString());
        }
    }
}

// A secret another terminal enciphered under its key: the window names it once, marks its box, writes
// nothing while it is left empty (closing included) and replaces it only when the user agrees; a password
// whose enciphered form would not fit the column is refused at its box.
TEST_F(JanelasContabilidade, SegredoDeOutroTerminalENomeadoENaoESobrescrito) {
    const QString alheio = QStringLiteral("KD1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
    sql(QStringLiteral("UPDATE CONFIG SET VALOR = '%1' WHERE CAMPO = 'NF_CSC'").arg(alheio));
    config.Carregar();
    auto& d = banco.dialogos();
    d.avisos.clear();
    {
        TFormConfigFiscal j;
        EXPECT_EQ(d.avisos, QStringList{TKdConfig::MensagemSegredoIlegivel(QStringLiteral("NF_CSC"))});
        EXPECT_TRUE(j.EditCSC_NFC->text().isEmpty());
        EXPECT_EQ(j.EditCSC_NFC->placeholderText(), QStringLiteral("Gravado por outro terminal"));
        for (const bool aceita : {false, true}) {
            d.respostas = {aceita};
            digitar(j.EditCSC_NFC, QStringLiteral("CSC-DESTE-TERMINAL"));
            EXPECT_EQ(d.perguntas.size(), aceita ? 2 : 1);
            EXPECT_EQ(gravado("NF_CSC") == alheio, !aceita);
        }
        EXPECT_EQ(config.NF_CSC(), QStringLiteral("CSC-DESTE-TERMINAL"));
        d.avisos.clear();
        const QString senha = gravado("NF_CERT_SENHA");
        digitar(j.EditSenhaCertificado, QString(33, u'é'));
        EXPECT_EQ(d.avisos,
                  QStringList{QString::fromUtf8("Configurações Fiscais: \"Senha do Certificado\" tem 66 "
                                                "bytes e cabem no máximo 65 (uma letra acentuada ocupa "
                                                "2).")});
        EXPECT_EQ(gravado("NF_CERT_SENHA"), senha);
        j.EditSenhaCertificado->setText(config.NF_Senha_Cert());
    }
    // Left empty and closed, the other terminal's secret stays.
    sql(QStringLiteral("UPDATE CONFIG SET VALOR = '%1' WHERE CAMPO = 'NF_CSC'").arg(alheio));
    config.Carregar();
    {
        TFormConfigFiscal j;
        j.show();
        j.close();
    }
    EXPECT_EQ(gravado("NF_CSC"), alheio);
}

// The password box holds the chosen certificate's password only: another certificate chosen shows its own
// (none when none was typed for it), a box left as it was writes nothing, and a password typed is stored
// as the chosen certificate's. A certificate that cannot be read is told with the reason at once.
TEST_F(JanelasContabilidade, SenhaSoDoCertificadoEscolhido) {
    struct Restaurar {
        decltype(TFormConfigFiscal::LerCertificado) ler = TFormConfigFiscal::LerCertificado;
        ~Restaurar() { TFormConfigFiscal::LerCertificado = ler; }
    } restaurar;
    TFormConfigFiscal::ListarCertificados = [] {
        return QStringList{QString(), QStringLiteral("EMPRESA TESTE LTDA|0A1B")};
    };
    config.SetCertSerialWindows(QStringLiteral("0A1B"));
    config.GuardarSenhaCertificado(QStringLiteral("1234"));
    TFormConfigFiscal j;
    EXPECT_EQ(j.EditSenhaCertificado->text(), QStringLiteral("1234"));

    const QString recusa =
        QStringLiteral("O cartão não pode ser acessado porque o PIN errado foi apresentado.\r\nRestam poucas "
                       "tentativas de PIN antes do bloqueio do token.");
    TFormConfigFiscal::LerCertificado = [&] {
        TFormConfigFiscal::TDadosCertificado d;
        d.erro = recusa;
        return d;
    };
    banco.dialogos().avisos.clear();
    j.CheckBoxCertA1->setChecked(false);
    EXPECT_EQ(banco.dialogos().avisos,
              QStringList{QStringLiteral("Erro na leitura do certificado!\r") + recusa});
    EXPECT_TRUE(j.EditSenhaCertificado->text().isEmpty()) << "the file's password shown for the token";
    digitar(j.EditSenhaCertificado, QString());
    EXPECT_EQ(config.NF_Senha_Cert(), QStringLiteral("1234"));
    EXPECT_EQ(gravado("NF_CERT_SENHA_DONO"), QStringLiteral("A1"));
    digitar(j.EditSenhaCertificado, QStringLiteral("4321"));
    EXPECT_EQ(config.NF_Senha_Cert(), QStringLiteral("4321"));
    EXPECT_EQ(gravado("NF_CERT_SENHA_DONO"), QStringLiteral("A3:0A1B"));

    // Back to the file: the token's PIN is not shown for it, and closing writes nothing more.
    j.CheckBoxCertA1->setChecked(true);
    EXPECT_TRUE(j.EditSenhaCertificado->text().isEmpty());
    const QString antes = configuracao();
    j.show();
    j.close();
    EXPECT_EQ(configuracao(), antes);
}

// A CSC an older version stored in clear, too long to encipher: the window names it for the user to type
// again and, left as it is, keeps the row.
TEST_F(JanelasContabilidade, SegredoLongoEmClaroENomeado) {
    const QString csc = QStringLiteral("C").repeated(128);
    sql(QStringLiteral("UPDATE CONFIG SET VALOR = '%1' WHERE CAMPO = 'NF_CSC'").arg(csc));
    config.Carregar();
    banco.dialogos().avisos.clear();
    {
        TFormConfigFiscal j;
        EXPECT_EQ(banco.dialogos().avisos,
                  QStringList{TKdConfig::MensagemSegredoEmClaro(QStringLiteral("NF_CSC"))});
        EXPECT_EQ(j.EditCSC_NFC->text(), csc);
        // Left untouched, nothing is checked: passing through the box or closing refuses nothing.
        emit j.EditCSC_NFC->editingFinished();
        j.show();
        j.close();
        EXPECT_EQ(banco.dialogos().avisos,
                  QStringList{TKdConfig::MensagemSegredoEmClaro(QStringLiteral("NF_CSC"))});
    }
    EXPECT_EQ(gravado("NF_CSC"), csc);
    // What the user types is checked, at the box and when it is left.
    {
        TFormConfigFiscal j;
        banco.dialogos().avisos.clear();
        digitar(j.EditCSC_NFC, QString(66, u'c'));
        EXPECT_EQ(banco.dialogos().avisos, QStringList{QString::fromUtf8(
                                               "Configurações Fiscais: \"CSC NFC-e\" tem 66 bytes e cabem no "
                                               "máximo 65 (uma letra acentuada ocupa 2).")});
        j.EditCSC_NFC->clear();
        QTest::keyClicks(j.EditCSC_NFC, QString(66, u'c'));
        EXPECT_EQ(j.EditCSC_NFC->text(), QString(65, u'c'));
        EXPECT_TRUE(j.EditCSC_NFC->toolTip().contains(QStringLiteral("cabem no máximo 65")));
        digitar(j.EditCSC_NFC, QString(65, u'c'));
    }
    EXPECT_EQ(Decripta(gravado("NF_CSC")), QString(65, u'c'));
}

TEST_F(JanelasContabilidade, CertificadoDaLojaEInstaladosNoSistema) {
    // A shop without a CNPJ takes its certificate's.
    ASSERT_TRUE(config.CNPJEmissor().trimmed().isEmpty());
    int listagens = 0;
    TFormConfigFiscal::ListarCertificados = [&] {
        ++listagens;
        return QStringList{QString(), QStringLiteral("LOJA A LTDA|0A1B"), QStringLiteral("LOJA B LTDA|7F00")};
    };
    config.SetCertSerialWindows(QStringLiteral("7F00"));
    TFormConfigFiscal j;
    EXPECT_EQ(config.CNPJEmissor(), QStringLiteral("11222333000181"));
    EXPECT_EQ(listagens, 0) << "a certificate file needs no list";

    // Cleared: the installed certificates, an empty first item, the configured one chosen.
    j.CheckBoxCertA1->setChecked(false);
    EXPECT_FALSE(config.NF_CertA1());
    ASSERT_EQ(j.ComboBoxCertSerialWindows->count(), 3);
    EXPECT_TRUE(j.ComboBoxCertSerialWindows->itemText(0).isEmpty());
    EXPECT_EQ(j.ComboBoxCertSerialWindows->currentIndex(), 2);
    // The serial alone is stored; a serial not installed cannot be read.
    banco.dialogos().avisos.clear();
    j.ComboBoxCertSerialWindows->setCurrentIndex(1);
    j.ComboBoxCertSerialWindowsChange();
    EXPECT_EQ(config.Cert_Serial_Windows(), QStringLiteral("0A1B"));
    // Told at once with the store's own reason.
    ASSERT_EQ(banco.dialogos().avisos.size(), 1);
    const QString aviso = banco.dialogos().avisos.first();
    EXPECT_TRUE(aviso.startsWith(QStringLiteral("Erro na leitura do certificado!\r")) &&
                aviso.size() > QStringLiteral("Erro na leitura do certificado!\r").size())
        << aviso.toStdString();
    EXPECT_TRUE(j.LabelRazaoCert->text().isEmpty());
    foto(j, QStringLiteral("config_fiscal_certificado_instalado"));
    // Ticked again: the list goes.
    j.CheckBoxCertA1->setChecked(true);
    EXPECT_EQ(j.ComboBoxCertSerialWindows->count(), 0);
    EXPECT_EQ(j.LabelRazaoCert->text(), QStringLiteral("EMPRESA TESTE LTDA"));

    // A store that cannot be read is told in its own words; the list keeps its empty item.
    const QString falhaStore = QStringLiteral("Erro ao carregar o módulo PKCS#11: /opt/token/modulo.so");
    TFormConfigFiscal::ListarCertificados = [&]() -> QStringList { throw EMcDFeException(falhaStore); };
    banco.dialogos().avisos.clear();
    j.CheckBoxCertA1->setChecked(false);
    ASSERT_FALSE(banco.dialogos().avisos.isEmpty());
    EXPECT_EQ(banco.dialogos().avisos.first(), falhaStore);
    ASSERT_EQ(j.ComboBoxCertSerialWindows->count(), 1);
    EXPECT_TRUE(j.ComboBoxCertSerialWindows->itemText(0).isEmpty());
}

// ---------------------------------------------------------------- accountant batches

TEST_F(JanelasContabilidade, LotesDoAnoSoOAdministradorExclui) {
    sql(QStringLiteral("INSERT INTO RELATORIO_XML (PERIODO, DATA, HORA, MODELO, POSSUI, ENVIADO) VALUES "
                       "('2025-12-01', '2026-01-02', '08:00:00', 65, TRUE, TRUE)"));
    sql(QStringLiteral("INSERT INTO RELATORIO_XML (PERIODO, DATA, HORA, MODELO, POSSUI, ENVIADO) VALUES "
                       "('2026-01-05', '2026-01-06', '09:00:00', 55, FALSE, TRUE)"));
    sql(QStringLiteral("INSERT INTO RELATORIO_XML (PERIODO, DATA, HORA, MODELO, POSSUI, ENVIADO) VALUES "
                       "('2026-01-10', '2026-01-11', '07:30:00', 65, TRUE, FALSE)"));
    config.SetADM(false);
    TFormRelatorioEnvioXML j;
    EXPECT_TRUE(j.windowTitle().contains(QStringLiteral("XMLs enviados à contabilidade")));
    EXPECT_EQ(j.dtpInicio->date(), QDate(2026, 1, 1));
    EXPECT_EQ(j.dtpFim->date(), QDate(2026, 1, 20));
    j.Atualizar();
    // This year's rows, newest written first; December needs the start moved back.
    EXPECT_EQ(coluna(j.BufDados, "MODELO"), (QStringList{QStringLiteral("65"), QStringLiteral("55")}));
    EXPECT_EQ(j.LabelReg->text(), QStringLiteral("2 registros"));
    EXPECT_FALSE(j.btnExcluir->isEnabled());
    j.btnExcluirClick();
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM RELATORIO_XML")), 3);

    j.dtpInicio->setDate(QDate(2025, 12, 1));
    config.SetADM(true);
    j.Atualizar();
    EXPECT_EQ(j.LabelReg->text(), QStringLiteral("3 registros"));
    EXPECT_TRUE(j.btnExcluir->isEnabled());
    const QAbstractItemModel* m = j.DBGridDados->model();
    QStringList titulos;
    for (int c = 0; c < m->columnCount(); ++c)
        if (!j.DBGridDados->isColumnHidden(c))
            titulos << m->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, (QStringList{QStringLiteral("Data"), QStringLiteral("Hora"), QStringLiteral("Modelo"),
                                    QStringLiteral("Emitido"), QStringLiteral("Enviado")}));
    j.resize(640, 440);
    foto(j, QStringLiteral("relatorio_envio_xml"));

    // Refused, then confirmed: the second row goes and the first one is selected.
    j.BufDados.First();
    j.BufDados.Next();
    const int segundo = j.BufDados.FieldByName(QStringLiteral("ID")).AsInteger();
    const int primeiro = [&] {
        j.BufDados.First();
        const int id = j.BufDados.FieldByName(QStringLiteral("ID")).AsInteger();
        j.BufDados.Next();
        return id;
    }();
    j.btnExcluirClick();
    EXPECT_EQ(banco.dialogos().perguntas,
              QStringList{QStringLiteral("Deseja excluir o registro selecionado?")});
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM RELATORIO_XML")), 3);
    banco.dialogos().respostas << true;
    j.btnExcluirClick();
    EXPECT_EQ(inteiro(QStringLiteral("SELECT COUNT(*) FROM RELATORIO_XML WHERE ID = %1").arg(segundo)), 0);
    EXPECT_EQ(j.LabelReg->text(), QStringLiteral("2 registros"));
    EXPECT_EQ(j.BufDados.FieldByName(QStringLiteral("ID")).AsInteger(), primeiro);

    // Each visible column is a fifth of the grid less 37 pixels; every activation lists again from the first
    // row, wherever the selection was.
    for (int c = 0; c < m->columnCount(); ++c) {
        if (!j.DBGridDados->isColumnHidden(c)) {
            EXPECT_EQ(j.DBGridDados->columnWidth(c), int((j.DBGridDados->width() - 37) * 0.2)) << c;
        }
    }
    for (int vez = 0; vez < 2; ++vez) {
        j.BufDados.Last();
        QEvent ativar(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&j, &ativar);
        EXPECT_EQ(j.BufDados.RecNo(), 1) << vez;
    }
}

// ---------------------------------------------------------------- fiscal reports

TEST_F(JanelasContabilidade, RelatorioFiscalSomasPorCFOP) {
    QStringList gerados;
    const QString pdf = testerelatorio::ArquivoArtefato(QStringLiteral("relat_fiscal_cfop.pdf"));
    TFormRelatFiscal::Visualizar = [&](relatorio::Relatorio& r, QWidget*) {
        r.salvarPdf(pdf);
        gerados << pdf;
    };
    TFormRelatFiscal j;
    EXPECT_TRUE(j.windowTitle().contains(QStringLiteral("Relatórios Fiscais")));
    EXPECT_EQ(j.dtpInicio->date(), QDate(2026, 1, 1));
    EXPECT_EQ(j.dtpFim->date(), QDate(2026, 1, 31));
    ASSERT_EQ(j.ComboBoxTipos->count(), 1);
    EXPECT_EQ(j.ComboBoxTipos->itemText(0), QStringLiteral("Somas por CFOP no Período"));
    // Nothing chosen: nothing happens.
    j.btnGerarClick();
    EXPECT_TRUE(gerados.isEmpty());
    j.ComboBoxTipos->setCurrentIndex(0);
    foto(j, QStringLiteral("relat_fiscal"));
    j.btnGerarClick();
    ASSERT_EQ(gerados.size(), 1);
    EXPECT_TRUE(testerelatorio::TextoPdf(pdf).contains(QStringLiteral("CFOP"), Qt::CaseInsensitive));
}

} // namespace
