// What the user types into the windows stays what was typed, driven by the keyboard on an embedded database
// with every municipality: a town typed at a person's pace in every kind of town box picks that town (and a
// name that matches none changes nothing); an optional date left empty, cleared or whose calendar is
// closed with Esc stays empty; a failed company-registry lookup (a loopback fake answering 500) leaves
// the typed fields; the CT-e OS number box says when it changes meaning and refuses a number of the
// wrong size by its name. Registered offscreen and under Xvfb with a window manager.
#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "app/ui/KdPadrao.h"
#include "app/usuarios/ui/UnitUsuarios.h"
#include "cte/services/McCTe.h"
#include "database/schema/Esquema.h"
#include "fiscal/comum/ui/CamposJanela.h"
#include "fiscal/nfe/libFiscal.h"
#include "fiscal/nfe/ui/UnitConfigFiscal.h"
#include "fiscal/nfe_editor/ui/UnitNF_2.h"
#include "fiscal/nfe_editor/ui/UnitNF_COMBUSTIVEL.h"
#include "fiscal/nfe_editor/ui/UnitNF_CartaCorrecao.h"
#include "fiscal/nfe_editor/ui/UnitNF_Duplicatas.h"
#include "fiscal/nfe_editor/ui/UnitNF_Intermed.h"
#include "fiscal/nfe_editor/ui/UnitNF_Itens.h"
#include "fiscal/nfe_editor/ui/UnitNF_LocalEntregaRetirada.h"
#include "fiscal/nfe_editor/ui/UnitNF_Outros.h"
#include "fiscal/nfe_editor/ui/UnitNF_Referenciada.h"
#include "fiscal/nfe_editor/ui/UnitNF_ReferenciadaProdutor.h"
#include "fiscal/nfe_editor/ui/UnitNF_Transporte.h"
#include "fiscal/nfe_editor/ui/UnitNF_VeiculoNovo.h"
#include "fiscal/transport/libCTE.h"
#include "fiscal/transport/libCTEOS.h"
#include "fiscal/transport/libMDF.h"
#include "fiscal/transport/ui/cte/UnitRejeicaoCTE.h"
#include "fiscal/transport/ui/cte_editor/UnitCTE_2.h"
#include "fiscal/transport/ui/cte_editor/UnitCTE_CartaCorrecao.h"
#include "fiscal/transport/ui/cte_editor/UnitCTE_Listas.h"
#include "fiscal/transport/ui/cteos/UnitCTEOS_2.h"
#include "fiscal/transport/ui/cteos/UnitCTEOS_CartaCorrecao.h"
#include "fiscal/transport/ui/mdfe/UnitMDF2.h"
#include "fiscal/transport/ui/mdfe/UnitMDF_Condutores.h"
#include "fiscal/transport/ui/mdfe/UnitMDF_Descargas.h"
#include "fiscal/transport/ui/mdfe/UnitMDF_Reboques.h"
#include "fiscal/transport/ui/mdfe/UnitMDF_Seguros.h"
#include "mdfe/services/McMDFe.h"
#include "platform/core/KdSistemaUI.h"
#include "registers/pessoas/libClientes.h"
#include "registers/ui/UnitClientes2.h"
#include "registers/ui/UnitEtiquetas.h"
#include "registers/ui/UnitFornecedores2.h"
#include "registers/ui/UnitProdutos2.h"
#include "registers/ui/UnitProdutos_Grupos.h"
#include "registers/ui/UnitVendedores.h"
#include "sales/financeiro/ui/UnitDespesas.h"
#include "sales/financeiro/ui/UnitDespesasGrupos.h"
#include "sales/financeiro/ui/UnitSangrias.h"
#include "sales/restaurante/ui/UnitContasPagar.h"
#include "sales/restaurante/ui/UnitOrcamento_2.h"
#include "shell/Nucleo.h"
#include "shell/ServicosPrincipal.h"
#include "shell/config/UnitConfig.h"
#include "shell/config/UnitConfigGeral.h"
#include "shell/config/UnitConfigImpressao.h"
#include "tests/app/api/ServicoFalso.h"
#include "tests/app/mail/ServidorSmtpTeste.h"
#include "tests/fiscal/nfe/Emissor.h"
#include "tests/fiscal/transport/cte/RegistroCTe.h"
#include "tests/fiscal/transport/mdfe/ManifestoTeste.h"
#include "tests/sales/financeiro/SementesCaixa.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/TeclaSegurada.h"
#include "tests/support/fiscal/CamposXml.h"
#include "tests/support/tls/KitTls.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <utility>

using namespace testsupport;

namespace {

// A window of a document's own data opened on it; an editor opened on the document to change it.
template <class J> std::function<std::unique_ptr<TKdPadrao>()> abrirCom(int J::*membro, int id, bool editar) {
    return [membro, id, editar]() -> std::unique_ptr<TKdPadrao> {
        auto j = std::make_unique<J>();
        (*j).*membro = id;
        if constexpr (requires { j->Acao; }) {
            if (editar)
                j->Acao = decltype(j->Acao)(3);
        }
        return j;
    };
}

class DigitacaoJanelas : public ::testing::Test {
  protected:
    void SetUp() override {
        Config = &config;
        testenota::configurarEmissor(config);
        config.SetADM(true);
        config.SetCTESerie(1);
        config.SetCTENumero(10);
        config.SetCTEOSSerie(1);
        config.SetCTEOSNumero(10);
        config.SetMDFSerie(1);
        config.SetMDFNumero(10);
    }
    void TearDown() override { Config = nullptr; }

    QStringList& avisos() { return banco.dialogos().avisos; }
    QString texto(const QString& sql) {
        banco.dm().AbrirSQL(sql);
        const QString v =
            banco.dm().Consulta->IsEmpty() ? QString() : banco.dm().Consulta->Fields(0).AsString();
        banco.dm().Consulta->Close();
        banco.dm().Transacao->Commit();
        return v;
    }
    // A transport document of each kind stored (the CT-e with the taker, sender and recipient its save
    // asks for), its editor opened on it to change it, and the MDF-e's trailers window.
    struct Transporte {
        std::function<std::unique_ptr<TKdPadrao>()> mdf, cteos, cte, reboques;
    };
    Transporte transporte() {
        for (const char* sql :
             {"INSERT INTO MDF (SERIE, NMDF) VALUES (1, 99)", "INSERT INTO CTEOS (SERIE, NCT) VALUES (1, 99)",
              "INSERT INTO CTE (SERIE, NCT, ID_TOMADOR, ID_REMETENTE, ID_DESTINATARIO) VALUES (1, 99, 1, 1, "
              "1)"})
            banco.dm().ExecutarSQL(QString::fromLatin1(sql));
        auto ultimo = [this](const char* tabela) {
            return texto(QStringLiteral("SELECT MAX(ID) FROM %1").arg(QLatin1String(tabela))).toInt();
        };
        const int mdf = ultimo("MDF");
        return {abrirCom(&TFormMDF2::ID_MDF, mdf, true),
                abrirCom(&TFormCTEOS_2::ID_CTEOS, ultimo("CTEOS"), true),
                abrirCom(&TFormCTE_2::ID_CTE, ultimo("CTE"), true),
                abrirCom(&TFormMDF_Reboques::ID_MDF, mdf, false)};
    }
    // The editors ask before they create their record: yes, as often as they ask.
    void responderSim() { banco.dialogos().respostas = QList<bool>(8, true); }
    int nota() {
        TFiscal f;
        f.Modelo = 55;
        EXPECT_TRUE(f.InserirNF());
        return f.ID_NF;
    }

    BancoTeste banco{Conteudo::Completo};
    TConfig config;
};

void mostrar(QWidget& w) {
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

// Keys sent where the keyboard sends them: to the widget with the focus, reached as Tab reaches it (an
// editable list's text is then selected, and typing replaces it).
QWidget* foco(QWidget* w) {
    w->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    return QApplication::focusWidget() ? QApplication::focusWidget() : w;
}

// A person's pace: a key every 160 ms (80 down, 80 up), so a town's name takes longer than a second.
void digitar(QWidget* w, const char* texto, int intervalo = 80) {
    QTest::keyClicks(foco(w), QString::fromUtf8(texto), Qt::NoModifier, intervalo);
}

template <class J> std::unique_ptr<QDialog> editor(int acao) {
    auto j = std::make_unique<J>();
    j->Acao = acao;
    return j;
}

template <class J> std::function<std::unique_ptr<TKdPadrao>()> janela() {
    return [] { return std::unique_ptr<TKdPadrao>(std::make_unique<J>()); };
}

// A window of the note's own data (carrier, delivery place, items …) opened on the note.
template <class J> std::function<std::unique_ptr<TKdPadrao>()> naNota(int idNota) {
    return [idNota] {
        auto j = std::make_unique<J>();
        j->ID_NF = idNota;
        return std::unique_ptr<TKdPadrao>(std::move(j));
    };
}

// The company registry the lookups ask: the loopback fake, and the inquiry page a failure opens.
void usarRegistro(ServicoFalso& servico) {
    servico.iniciar();
    escreverInstalacao({{"CONSULTA CNPJ ENDERECO", servico.endereco()},
                        {"CONSULTA CNPJ PAGINA", "https://receita.teste/cnpj"},
                        {"ArquivoCA", caPem()},
                        {"REDE TEMPO LIMITE", "3000"}});
}

// Every kind of town box: a plain list (issuer, CT-e and CT-e OS ends), an editable list with its own
// code label (client, supplier), an editable list (carrier, MDF-e loading and unloading).
TEST_F(DigitacaoJanelas, MunicipioDigitadoEscolheEsseMunicipioEmCadaCaixa) {
    const int idNota = nota();
    struct Caso {
        const char* janela;
        std::function<std::unique_ptr<QDialog>()> abrir;
        const char* uf;
        const char* municipio;
    } casos[] = {
        {"emitente", [] { return std::make_unique<TFormConfigGeral>(); }, "ComboBoxUF", "ComboBoxMunicipio"},
        {"cliente", [] { return editor<TFormClientes2>(1); }, "ComboBoxUF", "ComboBoxMunicipio"},
        {"fornecedor", [] { return editor<TFormFornecedores2>(1); }, "ComboBoxUF", "ComboBoxMunicipio"},
        {"transportadora",
         [idNota] {
             auto j = std::make_unique<TFormNF_Transporte>();
             j->ID_NF = idNota;
             return std::unique_ptr<QDialog>(std::move(j));
         },
         "ComboBoxUFTransp", "ComboBoxMunicipio"},
        {"CT-e início", [] { return editor<TFormCTE_2>(1); }, "ComboBoxUF_Ini", "ComboBoxMunicipio_Ini"},
        {"CT-e OS fim",
         [] {
             auto j = std::make_unique<TFormCTEOS_2>();
             j->Acao = TAcao::acNovo;
             return std::unique_ptr<QDialog>(std::move(j));
         },
         "ComboBoxUF_Fim", "ComboBoxMunicipio_Fim"},
        {"MDF-e carga", [] { return editor<TFormMDF2>(1); }, "ComboBoxUFCarga", "ComboBoxMunCarga"},
        {"MDF-e descarga", [] { return std::make_unique<TFormMDF_Descargas>(); }, "ComboBoxUF",
         "ComboBoxMun"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.janela);
        responderSim();
        std::unique_ptr<QDialog> j = c.abrir();
        mostrar(*j);
        if (auto* t = qobject_cast<TFormNF_Transporte*>(j.get()))
            janelas::SelecionarCodigo(t->ComboBoxMODFRETE, 0); // a carrier of its own
        auto* uf = j->findChild<QComboBox*>(QString::fromLatin1(c.uf));
        auto* municipio = j->findChild<QComboBox*>(QString::fromLatin1(c.municipio));
        ASSERT_TRUE(uf && municipio);
        digitar(uf, "SP", 0);
        ASSERT_EQ(uf->currentText(), "SP");
        foco(municipio); // leaving the state fills the towns where the window waits for that
        ASSERT_GT(municipio->count(), 600);

        digitar(municipio, "SAO PAULO");
        EXPECT_EQ(municipio->currentText(), "SAO PAULO");
        EXPECT_EQ(municipio->currentData().toInt(), 3550308);
        if (auto* m = qobject_cast<TFormMDF2*>(j.get())) {
            m->btnAddCarga->click();
            ASSERT_EQ(m->ListBoxCarga->count(), 1);
            EXPECT_TRUE(m->ListBoxCarga->item(0)->text().contains("SAO PAULO"));
            EXPECT_FALSE(m->ListBoxCarga->item(0)->text().contains("SAPUCAI"));
        }
        // Retyping the state the box shows keeps the town.
        digitar(uf, "SP", 0);
        foco(municipio);
        EXPECT_EQ(municipio->currentText(), "SAO PAULO");
        EXPECT_EQ(municipio->currentData().toInt(), 3550308);
        // A name that matches no town: a plain list keeps its town, an editable one shows the name as typed
        // and holds no town.
        digitar(municipio, "SAO PAULX", 0);
        if (municipio->isEditable()) {
            EXPECT_EQ(municipio->currentText(), "SAO PAULX");
            EXPECT_EQ(municipio->currentIndex(), -1);
            EXPECT_EQ(janelas::Codigo(municipio), -1);
        } else {
            EXPECT_EQ(municipio->currentText(), "SAO PAULO");
            EXPECT_EQ(municipio->currentData().toInt(), 3550308);
        }
        j->hide();
    }
}

// The client's birth date, saved: left empty, its calendar closed with Esc, or cleared by the keyboard, no
// date is stored; a day chosen in the calendar is.
TEST_F(DigitacaoJanelas, DataOpcionalFicaVaziaQuandoDeixadaOuApagada) {
    enum Gesto { CalendarioEsc, CalendarioEnter, Apagar };
    const struct {
        const char* nome;
        QDate antes;
        Gesto gesto;
        const char* gravado;
        const char* cpf;
    } casos[] = {{"calendário fechado com Esc", {}, CalendarioEsc, "NULL", "11144477735"},
                 {"dia escolhido no calendário", {}, CalendarioEnter, "HOJE", "52998224725"},
                 {"data apagada pelo teclado", QDate(1970, 3, 2), Apagar, "NULL", "12345678909"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TCliente cliente;
        cliente.SetAcao(TCliente::kAcaoInserir);
        cliente.SetRazao(QStringLiteral("JOAO"));
        cliente.SetFantasia(QStringLiteral("JOAO"));
        cliente.SetCPF(QString::fromLatin1(c.cpf));
        cliente.SetNumero(QStringLiteral("10"));
        cliente.SetUF(QStringLiteral("SP"));
        cliente.SetMunicipio(QStringLiteral("SAO PAULO"));
        cliente.SetCodMunic(3550308);
        if (c.antes.isValid())
            cliente.SetNascimento(QDateToDateTime(c.antes));
        ASSERT_TRUE(cliente.Salvar());
        banco.dm().ExecutarSQL(
            QStringLiteral("UPDATE CLIENTES SET CPF = NULL WHERE ID <> %1").arg(cliente.ID()));

        TFormClientes2 f;
        f.Acao = 3;
        f.ID_Cliente = cliente.ID();
        mostrar(f);
        QDateEdit* d = f.dtpNascimento;
        ASSERT_EQ(d->text(), c.antes.isValid() ? c.antes.toString("dd/MM/yyyy") : QStringLiteral("NULL"));
        if (c.gesto == Apagar) {
            QWidget* alvo = foco(d);
            QTest::keyClick(alvo, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(alvo, Qt::Key_Backspace);
        } else {
            // The drop-down arrow at the right end opens the calendar on the present day, choosing none.
            QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(d->width() - 6, d->height() / 2));
            QCalendarWidget* calendario = d->calendarWidget();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(calendario->window()));
            EXPECT_EQ(calendario->selectedDate(), QDate::currentDate());
            EXPECT_EQ(d->text(), "NULL");
            QWidget* alvo = QApplication::focusWidget() ? QApplication::focusWidget() : calendario;
            QTest::keyClick(alvo, c.gesto == CalendarioEsc ? Qt::Key_Escape : Qt::Key_Return);
            for (int i = 0; i < 50 && calendario->window()->isVisible(); ++i)
                QTest::qWait(20);
            EXPECT_FALSE(calendario->window()->isVisible());
        }
        avisos().clear();
        f.btnSalvar->click();
        EXPECT_EQ(avisos(), QStringList{"Cliente salvo com sucesso!"});
        EXPECT_EQ(texto(QStringLiteral("SELECT CASE WHEN NASCIMENTO IS NULL THEN 'NULL' WHEN CAST(NASCIMENTO "
                                       "AS DATE) = CURRENT_DATE THEN 'HOJE' ELSE CAST(NASCIMENTO AS DATE) "
                                       "END FROM CLIENTES WHERE ID = %1")
                            .arg(cliente.ID())),
                  c.gravado);
    }
}

// The MDF-e's trip start has spin arrows, not a calendar: a click into its empty text chooses nothing, the
// arrow's first step is the present.
TEST_F(DigitacaoJanelas, DataOpcionalSemCalendarioSoPreencheNaSeta) {
    responderSim();
    TFormMDF2 m;
    m.Acao = 1;
    mostrar(m);
    QDateTimeEdit* d = m.dtpInicioViagem;
    ASSERT_EQ(d->text(), "NULL");
    QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(10, d->height() / 2));
    EXPECT_EQ(d->text(), "NULL");
    QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(d->width() - 4, d->height() / 4));
    EXPECT_EQ(d->date(), QDate::currentDate());
}

// A registry that fails answers nothing: every window that looks a CNPJ up keeps what the user typed.
TEST_F(DigitacaoJanelas, ConsultaCNPJQueFalhaMantemODigitado) {
    ServicoFalso servico;
    servico.Get(R"(/v1/cnpj/(\d*))", [](const httplib::Request&, httplib::Response& r) { r.status = 500; });
    usarRegistro(servico);
    TKdSistemaUIFalso sistema;
    const int idNota = nota();
    struct Caso {
        const char* janela;
        std::function<std::unique_ptr<TKdPadrao>()> abrir;
        const char* cnpj;
        QStringList campos; // typed before the lookup
    } casos[] = {
        {"emitente",
         [] { return std::make_unique<TFormConfigGeral>(); },
         "EditCNPJ",
         {"EditRazao", "EditFantasia", "EditLogradouro", "EditNumero", "EditBairro"}},
        {"transportadora", naNota<TFormNF_Transporte>(idNota), "EditCNPJCPF", {"EditXNOME", "EditXENDER"}},
        {"local de entrega",
         naNota<TFormNF_LocalEntregaRetirada>(idNota),
         "EditCNPJCPF",
         {"EditXNOME", "EditXLGR", "EditNRO", "EditXBAIRRO"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.janela);
        std::unique_ptr<TKdPadrao> j = c.abrir();
        mostrar(*j);
        if (auto* t = qobject_cast<TFormNF_Transporte*>(j.get()))
            janelas::SelecionarCodigo(t->ComboBoxMODFRETE, 0);
        auto* cnpj = j->findChild<QLineEdit*>(QString::fromLatin1(c.cnpj));
        ASSERT_NE(cnpj, nullptr);
        cnpj->setText(QStringLiteral("11.222.333/0001-81"));
        for (const QString& nome : c.campos) {
            auto* e = j->findChild<QLineEdit*>(nome);
            ASSERT_NE(e, nullptr) << nome.toStdString();
            e->clear();
            digitar(e, "DIGITADO", 0);
        }
        for (const char* nome : {"ComboBoxUF", "ComboBoxUFTransp"})
            if (auto* uf = j->findChild<QComboBox*>(QString::fromLatin1(nome)); uf && uf->isEnabled())
                digitar(uf, "SP", 0);
        if (auto* m = j->findChild<QComboBox*>(QStringLiteral("ComboBoxMunicipio")))
            digitar(m, "CAMPINAS", 0);
        j->GuardarEstadoCampos();
        avisos().clear();
        sistema.urls.clear();
        auto* botao = j->findChild<QAbstractButton*>(QStringLiteral("btnConsultaCNPJ"));
        ASSERT_TRUE(botao && botao->isEnabled());
        botao->click();
        EXPECT_EQ(avisos().size(), 1);
        EXPECT_EQ(sistema.urls.size(), 1);
        EXPECT_FALSE(j->CamposAlterados());
        for (const QString& nome : c.campos)
            EXPECT_EQ(j->findChild<QLineEdit*>(nome)->text(), "DIGITADO") << nome.toStdString();
        j->hide();
    }
}

// A new client or supplier in its editor.
template <class J> std::unique_ptr<TFormEdicaoPessoa> pessoa() {
    auto j = std::make_unique<J>();
    j->Acao = 1;
    return j;
}

// A registry that answers the whole record replaces every field, the ones it leaves empty included: after
// one company was looked up and its IE typed, looking it up again keeps its IE, and the next company
// (a record without complement, number, trade name, phone, e-mail or opening date, then with only a name)
// leaves nothing of the first in any window that looks a CNPJ up: no IE, phone or opening date either.
TEST_F(DigitacaoJanelas, ConsultaCNPJCompletaSubstituiCadaCampo) {
    const char* antiga =
        R"({"nome":"EMPRESA ANTIGA","fantasia":"FANTASIA ANTIGA","logradouro":"RUA ANTIGA","numero":"77-B",
  "complemento":"SALA 1","bairro":"BAIRRO ANTIGO","cep":"13010-000","uf":"SP","municipio":"CAMPINAS",
  "telefone":"(19) 3333-4444 / (19) 3333-5555","abertura":"25/01/2010","email":"antiga@teste.com.br"})";
    const char* semComplemento =
        R"({"nome":"EMPRESA NOVA","logradouro":"RUA NOVA","numero":"","complemento":"",
  "bairro":"","cep":"80010-000","uf":"PR","municipio":"CURITIBA"})";
    const char* soNome =
        R"({"nome":"EMPRESA VAZIA","fantasia":"","logradouro":"","numero":"","complemento":"","bairro":"",
  "cep":"","uf":"","municipio":"","telefone":"","abertura":"01/02/2011","email":""})";
    const char* resposta = antiga;
    ServicoFalso servico;
    servico.Get(R"(/v1/cnpj/([0-9A-Z]*))", [&](const httplib::Request&, httplib::Response& r) {
        r.set_content(resposta, "application/json; charset=utf-8");
    });
    usarRegistro(servico);
    TKdSistemaUIFalso sistema;
    const int idNota = nota();
    struct Caso {
        const char* janela;
        std::function<std::unique_ptr<TKdPadrao>()> abrir;
        const char* cnpj;
        const char* uf;
        const char* cep; // none in the carrier's group
    } casos[] = {
        {"emitente", [] { return std::make_unique<TFormConfigGeral>(); }, "EditCNPJ", "ComboBoxUF",
         "EditCEP"},
        {"cliente", [] { return pessoa<TFormClientes2>(); }, "EditCNPJ", "ComboBoxUF", "EditCEP"},
        {"fornecedor", [] { return pessoa<TFormFornecedores2>(); }, "EditCNPJ", "ComboBoxUF", "EditCEP"},
        {"transportadora", naNota<TFormNF_Transporte>(idNota), "EditCNPJCPF", "ComboBoxUFTransp", nullptr},
        {"local de entrega", naNota<TFormNF_LocalEntregaRetirada>(idNota), "EditCNPJCPF", "ComboBoxUF",
         "EditCEP"},
    };
    // Whatever the first company left in a box: a text (its IE typed by the user), or the town chosen.
    const QString ie = QStringLiteral("110042490114");
    const QStringList restos = {"ANTIG",     "77-B",    "SALA 1",   "3333-4444",
                                "3333-5555", "antiga@", "CAMPINAS", ie};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.janela);
        std::unique_ptr<TKdPadrao> j = c.abrir();
        mostrar(*j);
        if (auto* t = qobject_cast<TFormNF_Transporte*>(j.get()))
            janelas::SelecionarCodigo(t->ComboBoxMODFRETE, 0);
        auto* cnpj = j->findChild<QLineEdit*>(QString::fromLatin1(c.cnpj));
        auto* botao = j->findChild<QAbstractButton*>(QStringLiteral("btnConsultaCNPJ"));
        auto* uf = j->findChild<QComboBox*>(QString::fromLatin1(c.uf));
        auto* municipio = j->findChild<QComboBox*>(QStringLiteral("ComboBoxMunicipio"));
        auto* cep = c.cep ? j->findChild<QLineEdit*>(QString::fromLatin1(c.cep)) : nullptr;
        auto* editIE = j->findChild<QLineEdit*>(QStringLiteral("EditIE"));
        ASSERT_TRUE(cnpj && botao && uf && municipio && editIE);
        auto consultar = [&](const char* r, const char* documento) {
            resposta = r;
            cnpj->setText(QString::fromLatin1(documento));
            ASSERT_TRUE(botao->isEnabled());
            botao->click();
        };
        auto sobras = [&] {
            QStringList achadas;
            for (QLineEdit* e : j->findChildren<QLineEdit*>())
                for (const QString& r : restos)
                    if (e != cnpj && e->text().contains(r))
                        achadas << e->objectName() + u'=' + e->text();
            for (QDateEdit* d : j->findChildren<QDateEdit*>())
                if (d->date() == QDate(2010, 1, 25))
                    achadas << d->objectName();
            return achadas;
        };
        consultar(antiga, "11.222.333/0001-81");
        ASSERT_EQ(municipio->currentText(), "CAMPINAS");
        ASSERT_FALSE(sobras().isEmpty());
        // The registry's two phones: the first fills the phone box, where the window has one.
        for (const char* nome : {"EditFone1", "EditFONE"})
            if (auto* fone = j->findChild<QLineEdit*>(QString::fromLatin1(nome))) {
                EXPECT_EQ(fone->text(), "(19) 3333-4444");
            }
        editIE->clear();
        digitar(editIE, "110042490114", 0);
        consultar(antiga, "11.222.333/0001-81");
        EXPECT_EQ(editIE->text(), ie) << "the same company keeps the IE the registry does not give";

        consultar(semComplemento, "12.ABC.345/01DE-35");
        EXPECT_EQ(sobras().join(u'|').toStdString(), "");
        EXPECT_EQ(uf->currentText(), "PR");
        EXPECT_EQ(municipio->currentText(), "CURITIBA");
        if (cep) {
            EXPECT_EQ(cep->text(), "80010-000");
        }

        consultar(soNome, "12.ABC.345/01DE-35");
        EXPECT_EQ(sobras().join(u'|').toStdString(), "");
        EXPECT_EQ(uf->currentText(), "");
        EXPECT_EQ(municipio->currentText(), "");
        if (cep) {
            EXPECT_EQ(cep->text(), "00000-000");
        }
        EXPECT_TRUE(avisos().isEmpty()) << avisos().join(u'|').toStdString();
        EXPECT_TRUE(sistema.urls.isEmpty());
        j->hide();
    }
}

// A postcode lookup that brings nothing changes nothing: a CEP no record holds yet, or a lookup that
// fails, leaves the state, town and code the user chose, shows the CEP formatted, lets Tab go on, and
// the record is saved as typed (a new client, a new supplier, a client whose CEP got one digit corrected).
template <class J> class CEPQueFalha : public J {
  protected:
    QString UFPorCEP(const QString&) override {
        throw Exception(QStringLiteral("Erro ao buscar UF por CEP!\rConexão recusada"));
    }
    QString MunicipioPorCEP(const QString&) override {
        throw Exception(QStringLiteral("Erro ao buscar MUNICIPIO por CEP!\rConexão recusada"));
    }
};

TEST_F(DigitacaoJanelas, ConsultaDoCEPSemRespostaMantemUFEMunicipio) {
    TCliente existente;
    existente.SetAcao(TCliente::kAcaoInserir);
    existente.SetRazao(QStringLiteral("CLIENTE ANTIGO"));
    existente.SetFantasia(QStringLiteral("CLIENTE ANTIGO"));
    existente.SetCEP(QStringLiteral("01310100"));
    existente.SetUF(QStringLiteral("SP"));
    existente.SetMunicipio(QStringLiteral("SAO PAULO"));
    existente.SetCodMunic(3550308);
    ASSERT_TRUE(existente.Salvar());
    const struct Caso {
        const char* nome;
        std::function<std::unique_ptr<TFormEdicaoPessoa>()> abrir;
        const char* tabela;
        bool falha;
    } casos[] = {
        {"cliente novo, CEP que ninguém tem", [] { return pessoa<TFormClientes2>(); }, "CLIENTES", false},
        {"fornecedor novo, CEP que ninguém tem", [] { return pessoa<TFormFornecedores2>(); }, "FORNECEDORES",
         false},
        {"cliente com o CEP corrigido",
         [&] {
             auto j = std::make_unique<TFormClientes2>();
             j->Acao = 3;
             j->ID_Cliente = existente.ID();
             return std::unique_ptr<TFormEdicaoPessoa>(std::move(j));
         },
         "CLIENTES", false},
        {"cliente novo, consulta que falha", [] { return pessoa<CEPQueFalha<TFormClientes2>>(); }, "CLIENTES",
         true},
        {"fornecedor novo, consulta que falha", [] { return pessoa<CEPQueFalha<TFormFornecedores2>>(); },
         "FORNECEDORES", true},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        std::unique_ptr<TFormEdicaoPessoa> j = c.abrir();
        mostrar(*j);
        const bool novo = j->Acao == 1;
        if (novo) {
            digitar(j->EditRazao, QStringLiteral("PESSOA %1").arg(++n).toLatin1().constData(), 0);
            digitar(j->ComboBoxUF, "SP", 0);
            foco(j->ComboBoxMunicipio);
            digitar(j->ComboBoxMunicipio, "CAMPINAS", 0);
            foco(j->EditFone1);
        }
        const QString uf = j->ComboBoxUF->currentText();
        const QString municipio = j->ComboBoxMunicipio->currentText();
        const QString codigo = j->LabelCodMun->text();
        ASSERT_EQ(uf, "SP");
        ASSERT_EQ(municipio, novo ? "CAMPINAS" : "SAO PAULO");
        ASSERT_EQ(codigo, novo ? "3509502" : "3550308");
        // A CEP typed whole, or one digit corrected, then Tab out of the box.
        QLineEdit* cep = j->EditCEP;
        foco(cep);
        cep->selectAll();
        // A CEP of its own per case: one saved by an earlier case would rightly fill its town.
        const QString digitos = QStringLiteral("1301590%1").arg(n + (novo ? 0 : 5));
        QTest::keyClicks(cep, digitos);
        avisos().clear();
        QTest::keyClick(cep, Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), cep) << "Tab left the box";
        EXPECT_EQ(cep->text(), digitos.left(5) + u'-' + digitos.mid(5));
        EXPECT_EQ(j->ComboBoxUF->currentText(), uf);
        EXPECT_EQ(j->ComboBoxMunicipio->currentText(), municipio);
        EXPECT_EQ(j->LabelCodMun->text(), codigo);
        EXPECT_EQ(avisos().size(), c.falha ? 1 : 0) << avisos().join(u'\n').toStdString();
        avisos().clear();
        j->btnSalvar->click();
        ASSERT_EQ(avisos().size(), 1);
        EXPECT_TRUE(avisos().first().contains(QStringLiteral("salvo com sucesso")))
            << avisos().first().toStdString();
        EXPECT_EQ(
            texto(QStringLiteral("SELECT UF || '|' || MUNICIPIO || '|' || COD_MUNIC || '|' || CEP FROM %1 "
                                 "WHERE ID = %2")
                      .arg(QString::fromLatin1(c.tabela))
                      .arg(j->ID)),
            QStringLiteral("%1|%2|%3|%4").arg(uf, municipio, QString::number(codigo.toInt()), digitos));
    }
}

// Esc, the title bar's close or a "Cancelar" that closes, over what was typed and not saved, asks first:
// No keeps the window and the typing, Yes closes. A window left untouched closes without a question.
TEST_F(DigitacaoJanelas, SairSemSalvarPergunta) {
    enum Saida { Esc, Fechar, Rejeitar };
    const struct {
        const char* nome;
        Saida saida;
    } casos[] = {{"Esc", Esc}, {"botão de fechar", Fechar}, {"Cancelar", Rejeitar}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto sair = [&](TFormEdicaoPessoa& j) {
            if (c.saida == Esc)
                QTest::keyClick(foco(j.EditRazao), Qt::Key_Escape);
            else if (c.saida == Fechar)
                j.close();
            else
                j.reject();
            QApplication::processEvents();
        };
        {
            TFormClientes2 j;
            j.Acao = 1;
            mostrar(j);
            banco.dialogos().perguntas.clear();
            sair(j);
            EXPECT_FALSE(j.isVisible()) << "untouched";
            EXPECT_TRUE(banco.dialogos().perguntas.isEmpty());
        }
        TFormClientes2 j;
        j.Acao = 1;
        mostrar(j);
        digitar(j.EditRazao, "MARIA DA SILVA", 0);
        banco.dialogos().perguntas.clear();
        banco.dialogos().respostas = {false};
        sair(j);
        ASSERT_EQ(banco.dialogos().perguntas, QStringList{TKdPadrao::PerguntaSairSemSalvar});
        EXPECT_TRUE(j.isVisible());
        EXPECT_EQ(j.EditRazao->text(), "MARIA DA SILVA");
        banco.dialogos().respostas = {true};
        sair(j);
        EXPECT_FALSE(j.isVisible());
        EXPECT_EQ(banco.dialogos().perguntas.size(), 2);
    }
}

// Every window that edits data, over what was typed and not saved: Esc, the title bar's close and its
// "Cancelar" (which ends an edit inside the window, or leaves it) ask the one question; No keeps the
// window and the typing, Yes leaves. Untouched, or only passed through field by field, Esc leaves at once.
// The windows that store their fields on every close, and the four document editors with their own
// question, are not here.
TEST_F(DigitacaoJanelas, DigitacaoNaoSalvaPerguntaEmCadaJanelaQueEdita) {
    const int idNota = nota();
    // A client and a product stored by another road: names the exits clean up, a product without a GTIN
    // or tax rates.
    banco.dm().ExecutarSQL(
        QStringLiteral("INSERT INTO CLIENTES (RAZAO, FANTASIA, UF, MUNICIPIO, COD_MUNIC, ATIVO) "
                       "VALUES ('ANA &  FILHOS', 'ANA', 'SP', 'SAO PAULO', 3550308, TRUE)"));
    const int idCliente = texto(QStringLiteral("SELECT MAX(ID) FROM CLIENTES")).toInt();
    banco.dm().ExecutarSQL(QStringLiteral(
        "INSERT INTO PRODUTOS (ID_GRUPO, ID_FORNECEDOR, CPROD, XPROD, NCM, UCOM, CUSTO, LUCRO, VENDA, "
        "ESTOQUE, CEAN, CEANTRIB, BALANCA, ATIVO) VALUES (1, 1, '77', 'CAFE &  LEITE', '22021000', 'UN', 4, "
        "25, 5, 1, '', '', FALSE, TRUE)"));
    const int idProduto = texto(QStringLiteral("SELECT MAX(ID) FROM PRODUTOS")).toInt();
    auto com = [](auto&& preparar) { return std::function<void(TKdPadrao&)>(preparar); };
    auto clicar = [](const char* botao) {
        return std::function<void(TKdPadrao&)>([botao](TKdPadrao& j) {
            auto* b = j.findChild<QAbstractButton*>(QString::fromLatin1(botao));
            ASSERT_TRUE(b && b->isEnabled()) << botao;
            b->click();
        });
    };
    struct Caso {
        const char* janela;
        std::function<std::unique_ptr<TKdPadrao>()> abrir;
        std::function<void(TKdPadrao&)> editar; // starts the edit inside the window (none: the window edits)
        const char* campo;
        const char* texto;
    };
    const std::function<void(TKdPadrao&)> nada;
    const Caso casos[] = {
        // An issuer stored without a number: its box shows "S/N" once left.
        {"Condigurações Gerais",
         [this] {
             config.SetNumeroEmissor(QString());
             return std::unique_ptr<TKdPadrao>(std::make_unique<TFormConfigGeral>());
         },
         nada, "EditComplemento", "SALA 2"},
        {"clientes", [] { return std::unique_ptr<TKdPadrao>(pessoa<TFormClientes2>()); }, nada, "EditRazao",
         "MARIA"},
        {"cliente gravado",
         [idCliente] {
             auto j = std::make_unique<TFormClientes2>();
             j->Acao = 3;
             j->ID = idCliente;
             return std::unique_ptr<TKdPadrao>(std::move(j));
         },
         nada, "EditComplemento", "SALA 5"},
        {"fornecedores", [] { return std::unique_ptr<TKdPadrao>(pessoa<TFormFornecedores2>()); }, nada,
         "EditRazao", "DISTRIBUIDORA"},
        {"produtos",
         [] {
             auto j = std::make_unique<TFormProdutos2>();
             j->Acao = TAcao::acNovo;
             return std::unique_ptr<TKdPadrao>(std::move(j));
         },
         nada, "EditXPROD", "CAFE"},
        {"produto gravado",
         [idProduto] {
             auto j = std::make_unique<TFormProdutos2>();
             j->Acao = TAcao::acEditar;
             j->ID_Produto = idProduto;
             return std::unique_ptr<TKdPadrao>(std::move(j));
         },
         nada, "EditXPROD", "CAFE"},
        {"configurações",
         [this] {
             config.GravarConfig(QStringLiteral("TESTE_TEXTO"), QStringLiteral("ABC"));
             return std::unique_ptr<TKdPadrao>(std::make_unique<TFormConfig>());
         },
         com([](TKdPadrao& j) {
             auto& c = static_cast<TFormConfig&>(j);
             ASSERT_TRUE(c.SelecionarCampo(QStringLiteral("TESTE_TEXTO")));
             c.btnEditar->click();
         }),
         "EditValor", "SALA 3"},
        {"impressão", janela<TFormConfigImpressao>(), nada, "MemoMsgFimTermicaPadrao", "OBRIGADO"},
        {"usuários", janela<TFormUsuarios>(), clicar("btnNovo"), "EditNome", "JOSE"},
        {"grupos de produtos", janela<TFormProdutos_Grupos>(), clicar("btnNovo"), "EditDescr", "BEBIDAS"},
        {"vendedores", janela<TFormVendedores>(), clicar("btnNovo"), "EditNome", "ANA"},
        {"etiquetas", janela<TFormEtiquetas>(), nada, "EditXPROD", "CAFE"},
        {"despesas", janela<TFormDespesas>(), clicar("btnNovo"), "EditDescr", "LUZ"},
        {"grupos de despesas", janela<TFormDespesasGrupo>(), clicar("btnNovo"), "EditDescr", "CONTAS"},
        {"sangrias", janela<TFormSangrias>(), clicar("btnNovo"), "EditDescr", "COFRE"},
        {"contas a pagar", janela<TFormContasPagar>(), clicar("btnNovo"), "EditDescr", "ALUGUEL"},
        {"orçamento", janela<TFormOrcamento_2>(), clicar("btnNovo"), "EditDescr", "PIZZA"},
        {"NF-e: itens", naNota<TFormNF_Itens>(idNota), clicar("btnNovo"), "EditXPROD", "CAFE"},
        {"NF-e: duplicatas", naNota<TFormNF_Duplicatas>(idNota), clicar("btnNova"), "EditVDUP", "5"},
        {"NF-e: referenciadas", naNota<TFormNF_Referenciada>(idNota), nada, "EditChave", "3519"},
        {"NF-e: referenciadas de produtor", naNota<TFormNF_ReferenciadaProdutor>(idNota), nada, "EditNNF",
         "12"},
        {"NF-e: carta de correção", naNota<TFormNF_CartaCorrecao>(idNota), clicar("btnNovo"), "EditTexto",
         "TEXTO"},
        {"CT-e: informações da carga", janela<TFormCTE_INF_CARGA>(), nada, "EditQCARGA", "5"},
        {"CT-e: chaves", janela<TFormCTE_CHAVES>(), nada, "EditChave", "3519"},
        {"CT-e: carta de correção", janela<TFormCTE_CartaCorrecao>(), clicar("btnNovo"), "EditGrupo", "IDE"},
        {"CT-e: rejeição", janela<TFormRejeicaoCTE>(), nada, "EditChave", "3519"},
        {"MDF-e: condutores", janela<TFormMDF_Condutores>(), clicar("btnNovo"), "EditXNOME", "JOAO"},
        {"MDF-e: reboques", janela<TFormMDF_Reboques>(), clicar("btnNovo"), "EditPLACA", "ABC1234"},
        {"MDF-e: descargas", janela<TFormMDF_Descargas>(), nada, "EditChave", "3519"},
        {"MDF-e: seguros", janela<TFormMDF_Seguros>(), nada, "EditRazao", "SEGURADORA"},
    };
    enum Saida { Esc, Fechar, Cancelar };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.janela);
        auto abrir = [&] {
            std::unique_ptr<TKdPadrao> j = c.abrir();
            mostrar(*j);
            if (c.editar)
                c.editar(*j);
            return j;
        };
        auto cancelar = [](TKdPadrao& j) {
            return j.findChild<QAbstractButton*>(QStringLiteral("btnCancelar"));
        };
        // Left: the window closed, or the edit inside it ended.
        auto saiu = [&](TKdPadrao& j) {
            return !j.isVisible() || (c.editar && cancelar(j) && !cancelar(j)->isEnabled());
        };
        auto sair = [&](TKdPadrao& j, Saida s) {
            if (s == Esc)
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &j,
                                Qt::Key_Escape);
            else if (s == Fechar)
                j.close();
            else
                cancelar(j)->click();
            QApplication::processEvents();
        };
        {
            std::unique_ptr<TKdPadrao> j = abrir();
            // Passing through every field, as Tab does, types nothing: an exit that only rewrites what
            // the field shows ("S/N", "00000-000", "0,00") is no change.
            for (QWidget* w : j->findChildren<QWidget*>())
                if ((qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)) &&
                    !qobject_cast<QComboBox*>(w->parentWidget()) &&
                    !qobject_cast<QAbstractSpinBox*>(w->parentWidget()) && w->isVisible() && w->isEnabled())
                    foco(w);
            banco.dialogos().perguntas.clear();
            sair(*j, Esc);
            EXPECT_TRUE(saiu(*j)) << "nada digitado";
            EXPECT_TRUE(banco.dialogos().perguntas.isEmpty());
            j->hide();
        }
        std::unique_ptr<TKdPadrao> j = abrir();
        QWidget* campo = j->findChild<QWidget*>(QString::fromLatin1(c.campo));
        ASSERT_NE(campo, nullptr);
        // Typed over what the field shows, as a user retypes a value.
        if (auto* e = qobject_cast<QLineEdit*>(foco(campo)))
            e->selectAll();
        digitar(campo, c.texto, 0);
        auto texto = [&] {
            auto* e = qobject_cast<QLineEdit*>(campo);
            return e ? e->text() : qobject_cast<QPlainTextEdit*>(campo)->toPlainText();
        };
        const QString digitado = texto();
        ASSERT_TRUE(digitado.contains(QString::fromUtf8(c.texto))) << digitado.toStdString();
        for (Saida s : {Esc, Fechar, Cancelar}) {
            if (s == Cancelar && !(cancelar(*j) && cancelar(*j)->isEnabled()))
                continue;
            SCOPED_TRACE(int(s));
            banco.dialogos().perguntas.clear();
            banco.dialogos().respostas = {false};
            sair(*j, s);
            EXPECT_EQ(banco.dialogos().perguntas, QStringList{TKdPadrao::PerguntaSairSemSalvar});
            EXPECT_FALSE(saiu(*j));
            EXPECT_EQ(texto(), digitado);
        }
        banco.dialogos().perguntas.clear();
        banco.dialogos().respostas = {true};
        sair(*j, Esc);
        EXPECT_TRUE(saiu(*j));
        EXPECT_EQ(banco.dialogos().perguntas.size(), 1);
        j->hide();
    }
}

// The NF-e delivery place's CEP box, showing no CEP ("00000-000"), takes a typed CEP in place of the blanks
// as every CEP box does; its state and town lists, like the carrier's, open on a click into their text.
TEST_F(DigitacaoJanelas, LocalDeEntregaCEPEListasNoClique) {
    const int idNota = nota();
    TFormNF_LocalEntregaRetirada j;
    j.ID_NF = idNota;
    j.Tipo = 2;
    mostrar(j);
    ASSERT_EQ(j.EditCEP->text(), "00000-000");
    QTest::mouseClick(j.EditCEP, Qt::LeftButton, {}, QPoint(6, j.EditCEP->height() / 2));
    QTest::keyClicks(j.EditCEP, QStringLiteral("01310100"));
    QTest::keyClick(j.EditCEP, Qt::Key_Tab);
    EXPECT_EQ(j.EditCEP->text(), "01310-100");

    TFormNF_Transporte t;
    t.ID_NF = idNota;
    mostrar(t);
    janelas::SelecionarCodigo(t.ComboBoxMODFRETE, 0);
    for (QComboBox* lista : {j.ComboBoxUF, t.ComboBoxUFTransp}) {
        QWidget& janela = *lista->window();
        SCOPED_TRACE(janela.objectName().toStdString());
        mostrar(janela);
        ASSERT_TRUE(lista->isEnabled());
        ASSERT_GT(lista->count(), 0);
        QTest::mouseClick(lista->lineEdit(), Qt::LeftButton, {}, QPoint(6, lista->lineEdit()->height() / 2));
        EXPECT_TRUE(QTest::qWaitFor([&] { return lista->view()->isVisible(); }, 2000));
        lista->hidePopup();
    }
}

// Every editable list of the windows (states, towns, the ANP code, the civil state) opens on a click into
// its text and stays open after the click; a second click into the text closes it, as on a plain list.
// Under an X server with a window manager the click is a hand's, sent through the server's test
// extension, so the open list gets the release the way the window system routes it; offscreen, where no
// popup takes the pointer, only the opening is seen.
TEST_F(DigitacaoJanelas, ListaEditavelAbreNoCliqueDoTextoEFicaAberta) {
    const int idNota = nota();
    TFiscal item;
    item.ID_NF = idNota;
    const int idItem = item.InserirItem();
    ASSERT_GT(idItem, 0);
    const struct Caso {
        const char* janela;
        std::function<std::unique_ptr<QDialog>()> abrir;
    } casos[] = {
        {"local de entrega",
         [idNota] {
             auto j = std::make_unique<TFormNF_LocalEntregaRetirada>();
             j->ID_NF = idNota;
             j->Tipo = 2;
             return std::unique_ptr<QDialog>(std::move(j));
         }},
        {"transportadora",
         [idNota] {
             auto j = std::make_unique<TFormNF_Transporte>();
             j->ID_NF = idNota;
             return std::unique_ptr<QDialog>(std::move(j));
         }},
        {"combustível",
         [idItem] {
             auto j = std::make_unique<TFormNF_COMBUSTIVEL>();
             j->ID_ITEM = idItem;
             return std::unique_ptr<QDialog>(std::move(j));
         }},
        {"cliente", [] { return editor<TFormClientes2>(1); }},
        {"fornecedor", [] { return editor<TFormFornecedores2>(1); }},
        {"MDF-e", [] { return editor<TFormMDF2>(1); }},
        {"MDF-e descarga", [] { return std::make_unique<TFormMDF_Descargas>(); }},
    };
    TeclaSegurada mao;
    auto clicar = [&](QLineEdit* texto) {
        const QPoint ponto(6, texto->height() / 2);
        if (mao.disponivel())
            mao.clicar(texto->mapToGlobal(ponto));
        else
            QTest::mouseClick(texto, Qt::LeftButton, {}, ponto);
        QApplication::processEvents();
    };
    int listas = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.janela);
        responderSim();
        std::unique_ptr<QDialog> j = c.abrir();
        mostrar(*j);
        if (auto* t = qobject_cast<TFormNF_Transporte*>(j.get()))
            janelas::SelecionarCodigo(t->ComboBoxMODFRETE, 0); // a carrier of its own
        // The towns come with their state.
        for (const char* uf : {"ComboBoxUF", "ComboBoxUFTransp", "ComboBoxUFCarga"})
            if (auto* lista = j->findChild<QComboBox*>(QString::fromLatin1(uf))) {
                digitar(lista, "SP", 0);
                foco(lista->nextInFocusChain());
            }
        for (QComboBox* lista : j->findChildren<QComboBox*>()) {
            if (!lista->isEditable())
                continue;
            SCOPED_TRACE(lista->objectName().toStdString());
            ++listas;
            ASSERT_TRUE(lista->isEnabled());
            ASSERT_GT(lista->count(), 0);
            clicar(lista->lineEdit());
            EXPECT_TRUE(lista->view()->isVisible()) << "aberta e mantida depois do clique";
            if (mao.disponivel()) {
                clicar(lista->lineEdit());
                EXPECT_FALSE(lista->view()->isVisible()) << "um segundo clique fecha";
            }
            lista->hidePopup();
        }
        j->hide();
    }
    EXPECT_EQ(listas, 22);
}

// The CT-e OS number box: a typed charter term does not silently become a state registration, and a
// registration of the wrong size is refused by the box's name and size, not by the layout's pattern.
TEST_F(DigitacaoJanelas, CaixaTAFDizQuandoMudaDeSentidoERecusaPeloNome) {
    responderSim();
    TFormCTEOS_2 e;
    e.Acao = TAcao::acNovo;
    mostrar(e);
    ASSERT_GT(e.ID_CTEOS, 0);
    digitar(e.ComboBoxUF_Fim, "RJ", 0);
    ASSERT_EQ(e.GroupBoxTAF->title(), "TAF");
    digitar(e.EditTAF, "123456789012", 0);
    avisos().clear();
    digitar(e.ComboBoxUF_Fim, "SP", 0);
    ASSERT_EQ(e.GroupBoxTAF->title(), "Nº Registro Estadual");
    EXPECT_TRUE(e.EditTAF->text().isEmpty());
    ASSERT_EQ(avisos().size(), 1);
    EXPECT_TRUE(avisos().at(0).contains("\"TAF\" passou a ser \"Nº Registro Estadual\" (25 dígitos)"))
        << avisos().at(0).toStdString();

    digitar(e.EditTAF, "123", 0);
    avisos().clear();
    e.btnSalvar->click();
    EXPECT_EQ(avisos(), QStringList{"O campo \"Nº Registro Estadual\" deve ter 25 dígitos (tem 3)."});
    EXPECT_TRUE(e.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), e.EditTAF);
    EXPECT_EQ(
        texto(QStringLiteral("SELECT COALESCE(NROREGESTADUAL, '') FROM CTEOS WHERE ID = %1").arg(e.ID_CTEOS)),
        "");
    // Back outside the state, with the box empty, nothing is said.
    e.EditTAF->clear();
    avisos().clear();
    digitar(e.ComboBoxUF_Fim, "RJ", 0);
    EXPECT_EQ(e.GroupBoxTAF->title(), "TAF");
    EXPECT_TRUE(avisos().isEmpty());
}

// Where the keyboard sends a key: to the open list, else to the widget with the focus.
QWidget* alvoDoTeclado() {
    if (QWidget* lista = QApplication::activePopupWidget())
        return lista->focusWidget() ? lista->focusWidget() : lista;
    return QApplication::focusWidget();
}

// Every kind of editable list (a town with its code beside it, a town added to a list, a state, the civil
// state, the ANP code) takes what is typed into its text, whatever opened it, a click or the keyboard: a
// part, a pause longer than any list's own search lasts, the rest, Enter (or Esc, which closes the list
// only). The text shows what was typed, and the window holds the item typed, or none for a name of no item.
// Under an X server the keys and the click are a hand's, through the server; offscreen they are sent where
// the keyboard would send them.
TEST_F(DigitacaoJanelas, ListaEditavelDigitadaComPausaGuardaODigitado) {
    const int idNota = nota();
    TFiscal item;
    item.ID_NF = idNota;
    const int idItem = item.InserirItem();
    ASSERT_GT(idItem, 0);
    // Two ANP codes alike but for their end: the second, typed in two parts.
    for (const char* anp : {"210203001", "210203002"})
        banco.dm().ExecutarSQL(
            QStringLiteral("INSERT INTO ANP (COD, DESCR) VALUES (%1, 'GLP')").arg(QLatin1String(anp)));
    const QString anp = texto(QStringLiteral("SELECT MAX(COD) FROM ANP"));
    ASSERT_EQ(anp, "210203002");
    // The item the window holds once the list is left: the code it keeps, the code of the list's choice.
    auto codigoMunicipio = [](QDialog& j) {
        return j.findChild<QLabel*>(QStringLiteral("LabelCodMun"))->text();
    };
    auto codigoLista = [](const char* nome) {
        return [nome](QDialog& j) {
            return QString::number(janelas::Codigo(j.findChild<QComboBox*>(QString::fromLatin1(nome))));
        };
    };
    const struct Caso {
        const char* nome;
        std::function<std::unique_ptr<QDialog>()> abrir;
        const char* lista;
        bool clique;
        QString parte1, parte2;
        QString texto;
        std::function<QString(QDialog&)> guardado;
        QString esperado;
        bool esc = false; // the list closed with Esc instead of Enter
    } casos[] = {
        {"fornecedor, município", [] { return editor<TFormFornecedores2>(1); }, "ComboBoxMunicipio", true,
         "sao jose", " dos campos", "SAO JOSE DOS CAMPOS", codigoMunicipio, "3549904"},
        {"fornecedor, município de nenhum item", [] { return editor<TFormFornecedores2>(1); },
         "ComboBoxMunicipio", true, "sao jose", " dos camposx", "SAO JOSE DOS CAMPOSX", codigoMunicipio,
         "0000000", true},
        // The issuer's town goes into every document: the company's own lists take the same rule.
        {"emitente, município", [] { return std::make_unique<TFormConfigGeral>(); }, "ComboBoxMunicipio",
         true, "sao jose", " dos campos", "SAO JOSE DOS CAMPOS", codigoMunicipio, "3549904"},
        {"emitente, município de nenhum item", [] { return std::make_unique<TFormConfigGeral>(); },
         "ComboBoxMunicipio", true, "sao paul", "x", "SAO PAULX", codigoMunicipio, ""},
        {"emitente, UF", [] { return std::make_unique<TFormConfigGeral>(); }, "ComboBoxUF", true, "s", "p",
         "SP",
         [](QDialog& j) { return QString::number(CodigoSelecionado(j.findChild<QComboBox*>("ComboBoxUF"))); },
         "35"},
        {"cliente, município pelo teclado", [] { return editor<TFormClientes2>(1); }, "ComboBoxMunicipio",
         false, "sao jose", " dos campos", "SAO JOSE DOS CAMPOS", codigoMunicipio, "3549904"},
        {"MDF-e, município de carregamento", [] { return editor<TFormMDF2>(1); }, "ComboBoxMunCarga", true,
         "sao jose", " dos campos", "SAO JOSE DOS CAMPOS",
         [](QDialog& j) {
             auto& m = static_cast<TFormMDF2&>(j);
             m.btnAddCarga->click();
             QListWidgetItem* i = m.ListBoxCarga->item(m.ListBoxCarga->count() - 1);
             return i ? i->data(Qt::UserRole).toString() : QString();
         },
         "3549904"},
        {"MDF-e, município de descarregamento", [] { return std::make_unique<TFormMDF_Descargas>(); },
         "ComboBoxMun", true, "campi", "nas", "CAMPINAS", codigoLista("ComboBoxMun"), "3509502"},
        {"NF-e transportadora, UF",
         [idNota] {
             auto j = std::make_unique<TFormNF_Transporte>();
             j->ID_NF = idNota;
             return std::unique_ptr<QDialog>(std::move(j));
         },
         "ComboBoxUFTransp", true, "r", "j", "RJ",
         [](QDialog& j) {
             return j.findChild<QComboBox*>(QStringLiteral("ComboBoxUFTransp"))->currentText();
         },
         "RJ"},
        {"cliente, estado civil", [] { return editor<TFormClientes2>(1); }, "ComboBoxEstadoCivil", true,
         "uniao", " estavel", "UNIAO ESTAVEL",
         [](QDialog& j) {
             auto* l = j.findChild<QComboBox*>(QStringLiteral("ComboBoxEstadoCivil"));
             return l->currentIndex() >= 0 ? l->itemText(l->currentIndex()) : QString();
         },
         "UNIAO ESTAVEL"},
        {"combustível, código ANP",
         [idItem] {
             auto j = std::make_unique<TFormNF_COMBUSTIVEL>();
             j->ID_ITEM = idItem;
             return std::unique_ptr<QDialog>(std::move(j));
         },
         "ComboBoxANP", true, "21020", "3002", anp, codigoLista("ComboBoxANP"), anp},
    };
    TeclaSegurada mao;
    const int pausa = std::max(QApplication::keyboardInputInterval(), 1000) + 300;
    auto teclar = [&](const QString& t) {
        if (mao.disponivel())
            mao.digitar(t);
        else
            QTest::keyClicks(alvoDoTeclado(), t, Qt::NoModifier, 30);
    };
    auto tecla = [&](unsigned long keysym, Qt::Key k) {
        if (mao.disponivel())
            mao.teclar(keysym, 150);
        else
            QTest::keyClick(alvoDoTeclado(), k);
        QApplication::processEvents();
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        responderSim();
        std::unique_ptr<QDialog> j = c.abrir();
        mostrar(*j);
        if (auto* t = qobject_cast<TFormNF_Transporte*>(j.get()))
            janelas::SelecionarCodigo(t->ComboBoxMODFRETE, 0); // a carrier of its own
        auto* lista = j->findChild<QComboBox*>(QString::fromLatin1(c.lista));
        ASSERT_TRUE(lista && lista->isEditable() && lista->isEnabled());
        ASSERT_GT(lista->count(), 1);
        if (c.clique) {
            const QPoint ponto(6, lista->lineEdit()->height() / 2);
            if (mao.disponivel())
                mao.clicar(lista->lineEdit()->mapToGlobal(ponto));
            else
                QTest::mouseClick(lista->lineEdit(), Qt::LeftButton, {}, ponto);
            ASSERT_TRUE(QTest::qWaitFor([&] { return lista->view()->isVisible(); }, 2000));
        } else {
            foco(lista);
        }
        teclar(c.parte1);
        QTest::qWait(pausa);
        teclar(c.parte2);
        QApplication::processEvents();
        EXPECT_EQ(lista->currentText().toStdString(), c.texto.toStdString()) << "antes do Enter";
        if (c.esc)
            tecla(0xff1b, Qt::Key_Escape);
        else
            tecla(0xff0d, Qt::Key_Return);
        EXPECT_EQ(lista->currentText().toStdString(), c.texto.toStdString()) << "depois do Enter";
        EXPECT_FALSE(lista->view()->isVisible());
        EXPECT_TRUE(j->isVisible());
        if (lista->hasFocus())
            tecla(0xff09, Qt::Key_Tab);
        EXPECT_EQ(c.guardado(*j).toStdString(), c.esperado.toStdString());
        j->hide();
    }
}

// A text longer than its column, typed key by key into every box of every window that stores text whose name
// is its column's (Edit<COLUMN>, the column read from the schema): the box takes the text's first N
// characters, N the column's size (digits where the box takes only digits); saving, then Esc, stores them
// without a database error and nothing typed is lost.
TEST_F(DigitacaoJanelas, TextoMaiorQueAColunaCabeNelaEFicaGuardado) {
    const int idNota = nota();
    TFiscal item;
    item.ID_NF = idNota;
    const int idItem = item.InserirItem();
    ASSERT_GT(idItem, 0);
    // An open cash register (expenses, withdrawals), a product (budget, note items), a CT-e, CT-e OS and
    // MDF-e of their own.
    config.SetNCaixa(1);
    config.ID_Usuario = 1;
    sementes::abertura(banco.dm(), 1, QDate::currentDate(), sementes::R("0"));
    banco.dm().ExecutarSQL(QStringLiteral(
        "INSERT INTO PRODUTOS (ID_GRUPO, ID_FORNECEDOR, CPROD, XPROD, NCM, UCOM, CUSTO, LUCRO, VENDA, "
        "ESTOQUE, CEAN, CEANTRIB, BALANCA, ATIVO) VALUES (1, 1, '101', 'ARROZ', '22021000', 'UN', 8, 25, 10, "
        "5, '', '', FALSE, TRUE)"));
    auto registro = [&](const char* tabela, const char* numero) {
        banco.dm().ExecutarSQL(
            QStringLiteral("INSERT INTO %1 (SERIE, %2) VALUES (1, 99)").arg(tabela, numero));
        return texto(QStringLiteral("SELECT MAX(ID) FROM %1").arg(tabela)).toInt();
    };
    config.SetRotaCatalogo(QStringLiteral("/catalogo"));
    // The NF-e and CT-e editors store their document without building its signed XML (no certificate here).
    const auto gerarNF = std::exchange(TFormNF_2::Janelas.GerarNF, nullptr);
    const auto gerarCTe = std::exchange(TFormCTE_2::GerarCTe, nullptr);
    const std::shared_ptr<void> restaurar(nullptr, [&](void*) {
        TFormNF_2::Janelas.GerarNF = gerarNF;
        TFormCTE_2::GerarCTe = gerarCTe;
    });
    const int idCte = registro("CTE", "NCT"), idCteos = registro("CTEOS", "NCT"),
              idMdf = registro("MDF", "NMDF");
    // A window of a document's own data opened on it; an editor opened on the document to change it.
    auto comId = []<class J>(int J::*membro, int id) { return abrirCom(membro, id, false); };
    auto comAcao = []<class J>(int J::*membro, int id) { return abrirCom(membro, id, true); };
    // A window of the item's own data opened on the item.
    auto noItem = [idItem]<class J>(J*) {
        return [idItem]() -> std::unique_ptr<TKdPadrao> {
            auto j = std::make_unique<J>();
            j->ID_Item = idItem;
            return j;
        };
    };
    using Passo = std::function<void(TKdPadrao&)>;
    auto clicar = [](const char* botao) {
        return Passo([botao](TKdPadrao& j) {
            auto* b = j.findChild<QAbstractButton*>(QString::fromLatin1(botao));
            ASSERT_TRUE(b && b->isEnabled()) << botao;
            b->click();
        });
    };
    // A new correction letter, whichever family's button starts it.
    const Passo nova = [](TKdPadrao& j) {
        auto* b = j.findChild<QAbstractButton*>(QStringLiteral("btnNova"));
        b = b ? b : j.findChild<QAbstractButton*>(QStringLiteral("btnNovo"));
        ASSERT_TRUE(b && b->isEnabled());
        b->click();
    };
    // A new bill, with the value it needs to be stored.
    const Passo comValor = [&](TKdPadrao& j) {
        clicar("btnNovo")(j);
        j.findChild<QLineEdit*>("EditValor")->setText(QStringLiteral("5,00"));
    };
    auto produto = [] {
        auto j = std::make_unique<TFormProdutos2>();
        j->Acao = TAcao::acNovo;
        return std::unique_ptr<TKdPadrao>(std::move(j));
    };
    // The document, CEP, telephone, NCM and CEST boxes hold the formatted text of the digits their columns
    // keep; a GTIN is checked digit by digit. Their own tests type them
    // (CaixaFormatadaGuardaOValorMaisLongo).
    const QStringList formatados{"EditCNPJ",     "EditCPF",   "EditCNPJCPF", "EditCEP",
                                 "EditNCM",      "EditCEST",  "EditCEAN",    "EditCEANTRIB",
                                 "EditCNPJ_CPF", "EditFone1", "EditFone2",   "EditFONE"};
    // A box not named after its column: the column, and where its row is when it is not the table's last.
    struct Caixa {
        const char* nome;
        const char* coluna; // TABELA.COLUNA; "-": none this row checks
        const char* onde = nullptr;
        int tamanho = 0; // the layout's size, where it is below the column's
    };
    const struct Caso {
        const char* janela;
        QStringList tabelas; // the row stored is each table's last
        std::function<std::unique_ptr<TKdPadrao>()> abrir;
        Passo preparar = nullptr; // before typing: starts the edit, fills what saving needs
        Passo salvar = nullptr;   // none: the window stores what it shows on closing
        std::vector<Caixa> caixas = {};
        const char* semGravar = nullptr; // why the test cannot store it: the boxes' sizes only
    } casos[] = {
        {"clientes",
         {"CLIENTES"},
         [] { return std::unique_ptr<TKdPadrao>(pessoa<TFormClientes2>()); },
         nullptr,
         clicar("btnSalvar"),
         // An e-mail box takes an address only: CaixaDeElementoRecusaEmSalvarOQueOLeiauteRecusa types one.
         {{"EditEmail", "-"}}},
        {"fornecedores",
         {"FORNECEDORES"},
         [] { return std::unique_ptr<TKdPadrao>(pessoa<TFormFornecedores2>()); },
         nullptr,
         clicar("btnSalvar"),
         // An e-mail box takes an address only: CaixaDeElementoRecusaEmSalvarOQueOLeiauteRecusa types one.
         {{"EditEmail", "-"}}},
        {"produtos", {"PRODUTOS", "PRODUTOS_OUTROS"}, produto, nullptr, clicar("btnSalvar")},
        {"grupos de produtos",
         {"PRODUTOS_GRUPOS"},
         janela<TFormProdutos_Grupos>(),
         clicar("btnNovo"),
         clicar("btnSalvar")},
        {"vendedores", {"VENDEDORES"}, janela<TFormVendedores>(), clicar("btnNovo"), clicar("btnSalvar")},
        {"grupos de despesas",
         {"DESPESA_GRUPOS"},
         janela<TFormDespesasGrupo>(),
         clicar("btnNovo"),
         clicar("btnSalvar")},
        {"contas a pagar", {"CONTAS_PAGAR"}, janela<TFormContasPagar>(), comValor, clicar("btnSalvar")},
        {"NF-e: local de entrega",
         {"NF_ENDERECOS"},
         naNota<TFormNF_LocalEntregaRetirada>(idNota),
         [](TKdPadrao& j) { digitar(j.findChild<QLineEdit*>("EditCNPJCPF"), "11222333000181", 0); }},
        {"NF-e: transporte e volumes",
         {"NF_FRETE", "NF_VOLUMES"},
         naNota<TFormNF_Transporte>(idNota),
         [](TKdPadrao& j) {
             janelas::SelecionarCodigo(static_cast<TFormNF_Transporte&>(j).ComboBoxMODFRETE, 0);
             j.findChild<QLineEdit*>("EditQVOL")->setText(QStringLiteral("2"));
         },
         clicar("btnAddVol")},
        {"NF-e: intermediador",
         {"NF"},
         naNota<TFormNF_Intermed>(idNota),
         [](TKdPadrao& j) {
             janelas::SelecionarCodigo(j.findChild<QComboBox*>("ComboBoxINDINTERMED"), 1);
             digitar(j.findChild<QLineEdit*>("EditCNPJ"), "11222333000181", 0);
         }},
        {"NF-e: outros do item", {"NF_ITENS"}, noItem(static_cast<TFormNF_Outros*>(nullptr))},
        {"NF-e: veículo novo", {"NF_ITEM_VEIC_NOVO"}, noItem(static_cast<TFormNF_VeiculoNovo*>(nullptr))},
        // The fuel group is stored only with its ANP product code.
        {"NF-e: combustível",
         {"NF_ITEM_COMB"},
         comId(&TFormNF_COMBUSTIVEL::ID_ITEM, idItem),
         [](TKdPadrao& j) { j.findChild<QComboBox*>("ComboBoxANP")->setCurrentIndex(1); }},
        {"despesas", {"DESPESAS"}, janela<TFormDespesas>(), comValor, clicar("btnSalvar")},
        {"sangrias", {"SANGRIAS"}, janela<TFormSangrias>(), comValor, clicar("btnSalvar")},
        {"usuários",
         {"USUARIOS"},
         janela<TFormUsuarios>(),
         [&](TKdPadrao& j) {
             clicar("btnNovo")(j);
             for (const char* senha : {"EditSenha", "EditConfSenha"})
                 j.findChild<QLineEdit*>(senha)->setText(QStringLiteral("1234"));
         },
         clicar("btnSalvar"),
         // The password boxes hold what is typed; the column keeps its hash.
         {{"EditSenha", "-"}, {"EditConfSenha", "-"}}},
        {"orçamento",
         {"ORCA_ITENS"},
         [] {
             auto j = std::make_unique<TFormOrcamento_2>();
             j->Acao = 1;
             j->ID_Cliente = 1;
             return std::unique_ptr<TKdPadrao>(std::move(j));
         },
         [&](TKdPadrao& j) {
             clicar("btnNovo")(j);
             j.findChild<QLineEdit*>("EditCPROD")->setText(QStringLiteral("101"));
         },
         clicar("btnSalvar")},
        {"etiquetas",
         {"ETIQUETAS"},
         janela<TFormEtiquetas>(),
         nullptr,
         [&](TKdPadrao& j) {
             j.findChild<QLineEdit*>("EditVUNCOM")->setText(QStringLiteral("5,00"));
             j.findChild<QLineEdit*>("EditQCOM")->setText(QStringLiteral("1"));
             clicar("btnAdicionar")(j);
         }},
        {"configurações",
         {},
         janela<TFormConfig>(),
         [&](TKdPadrao& j) {
             j.findChild<QLineEdit*>("EditBusca")->setText(QStringLiteral("ROTA_CATALOGO"));
             // The search shows the row; the user chooses it.
             ASSERT_TRUE(static_cast<TFormConfig&>(j).SelecionarCampo(QStringLiteral("ROTA_CATALOGO")));
             clicar("btnEditar")(j);
         },
         clicar("btnSalvar"),
         {{"EditValor", "CONFIG.VALOR", "CAMPO = 'ROTA_CATALOGO'"}}},
        {"configurações gerais",
         {},
         janela<TFormConfigGeral>(),
         nullptr,
         clicar("btnSalvar"),
         {{"EditRotaCatalogo", "CONFIG.VALOR", "CAMPO = 'ROTA_CATALOGO'"},
          {"EditRazao", "CONFIG.VALOR", "CAMPO = 'EMISSOR_RAZAO'", 60},
          {"EditFantasia", "CONFIG.VALOR", "CAMPO = 'EMISSOR_FANTASIA'", 60},
          {"EditIE", "CONFIG.VALOR", "CAMPO = 'EMISSOR_IE'", 14},
          {"EditLogradouro", "CONFIG.VALOR", "CAMPO = 'EMISSOR_LOGRADOURO'", 60},
          {"EditNumero", "CONFIG.VALOR", "CAMPO = 'EMISSOR_NUMERO'", 60},
          {"EditBairro", "CONFIG.VALOR", "CAMPO = 'EMISSOR_BAIRRO'", 60},
          {"EditComplemento", "CONFIG.VALOR", "CAMPO = 'EMISSOR_COMPLEMENTO'", 60},
          // An e-mail box takes an address only: its own test types one.
          {"EditEmail", "-"}}},
        {"configurações fiscais",
         {},
         janela<TFormConfigFiscal>(),
         nullptr,
         nullptr,
         {{"EditEmailContabilidade", "CONFIG.VALOR", "CAMPO = 'EMAIL_CONTABILIDADE'"}}},
        {"NF-e", {"NF"}, naNota<TFormNF_2>(idNota), nullptr, clicar("btnSalvar")},
        {"NF-e: itens",
         {"NF_ITENS"},
         naNota<TFormNF_Itens>(idNota),
         [&](TKdPadrao& j) {
             clicar("btnNovo")(j);
             digitar(j.findChild<QLineEdit*>("EditCPROD"), "101", 0);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
         },
         [&](TKdPadrao& j) {
             j.findChild<QLineEdit*>("EditNCM")->setText(QStringLiteral("22021000"));
             clicar("btnSalvar")(j);
         }},
        {"NF-e: duplicatas",
         {"NF_DUPLICATAS"},
         naNota<TFormNF_Duplicatas>(idNota),
         [&](TKdPadrao& j) {
             clicar("btnNova")(j);
             j.findChild<QLineEdit*>("EditVDUP")->setText(QStringLiteral("5,00"));
         },
         clicar("btnSalvar")},
        {"NF-e: produtor referenciado",
         {"NF_REF_PROD"},
         naNota<TFormNF_ReferenciadaProdutor>(idNota),
         [](TKdPadrao& j) {
             j.findChild<QLineEdit*>("EditCNPJ_CPF")->setText(QStringLiteral("11222333000181"));
             j.findChild<QLineEdit*>("EditSerie")->setText(QStringLiteral("1"));
             j.findChild<QLineEdit*>("EditNNF")->setText(QStringLiteral("10"));
         },
         clicar("btnAdd")},
        {"NF-e: carta de correção",
         {},
         naNota<TFormNF_CartaCorrecao>(idNota),
         nova,
         nullptr,
         {{"EditTexto", "NF_CARTA_CORRECAO.XCORRECAO"}},
         "a letter is stored as the authority answers it"},
        {"CT-e: carta de correção",
         {"CTE_CARTA_CORRECAO"},
         comId(&TFormCTE_CartaCorrecao::ID_CTE, idCte),
         nova,
         nullptr,
         {},
         "a letter is stored as the authority answers it"},
        {"CT-e OS: carta de correção",
         {"CTEOS_CARTA_CORRECAO"},
         comId(&TFormCTEOS_CartaCorrecao::ID_CTEOS, idCteos),
         nova,
         nullptr,
         {},
         "a letter is stored as the authority answers it"},
        {"CT-e",
         {"CTE"},
         comAcao(&TFormCTE_2::ID_CTE, idCte),
         nullptr,
         nullptr,
         {},
         "its parties are chosen in a search window"},
        {"CT-e: carga",
         {"CTE_INF_CARGA"},
         [idCte] {
             auto j = std::make_unique<TFormCTE_INF_CARGA>();
             j->ID_CTE = idCte;
             return std::unique_ptr<TKdPadrao>(std::move(j));
         },
         [](TKdPadrao& j) { j.findChild<QLineEdit*>("EditQCARGA")->setText(QStringLiteral("1,0000")); },
         clicar("btnAdicionar")},
        {"CT-e OS",
         {"CTEOS"},
         comAcao(&TFormCTEOS_2::ID_CTEOS, idCteos),
         nullptr,
         nullptr,
         {{"EditVEIC_PLACA", "CTEOS.VEIC_PLACA", nullptr, 7}},
         "its save signs the document: no certificate here"},
        {"MDF-e",
         {"MDF"},
         comAcao(&TFormMDF2::ID_MDF, idMdf),
         nullptr,
         nullptr,
         {{"EditCINT", "MDF.VEIC_CINT"},
          {"EditPLACA", "MDF.VEIC_PLACA", nullptr, 7},
          {"EditRENAVAM", "MDF.VEIC_RENAVAM"}},
         "its save signs the document: no certificate here"},
        {"MDF-e: condutores",
         {"MDF_CONDUTORES"},
         comId(&TFormMDF_Condutores::ID_MDF, idMdf),
         [&](TKdPadrao& j) {
             clicar("btnNovo")(j);
             j.findChild<QLineEdit*>("EditCPF")->setText(QStringLiteral("11144477735"));
         },
         clicar("btnSalvar")},
        {"MDF-e: reboques",
         {"MDF_REBOQUES"},
         comId(&TFormMDF_Reboques::ID_MDF, idMdf),
         clicar("btnNovo"),
         clicar("btnSalvar"),
         {{"EditPLACA", "MDF_REBOQUES.PLACA", nullptr, 7}}},
        {"MDF-e: seguro",
         {"MDF_SEGURO"},
         comId(&TFormMDF_Seguros::ID_MDF, idMdf),
         [](TKdPadrao& j) {
             j.findChild<QLineEdit*>("EditCNPJSeguradora")->setText(QStringLiteral("11222333000181"));
         },
         clicar("btnAdicionarSeguradora"),
         {{"EditNApolice", "MDF_SEGURO.N_APOLICE"}}},
        {"MDF-e: averbações",
         {},
         comId(&TFormMDF_Seguros::ID_MDF, idMdf),
         nullptr,
         clicar("btnAdicionarAverb"),
         {{"EditNAverbacao", "MDF_SEGURO_AVERB.NUMERO"}, {"EditRazao", "-"}, {"EditNApolice", "-"}}},
    };
    QString longo, digitos;
    while (longo.size() < 100)
        longo += QStringLiteral("ABCDEFGHI%1").arg(longo.size() / 10);
    while (digitos.size() < 100)
        digitos += QStringLiteral("1234567890");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.janela);
        responderSim();
        avisos().clear();
        struct Guardada {
            QString coluna, caixa, onde; // TABELA.COLUNA, the box, where its row is
        };
        std::vector<Guardada> colunas;
        std::vector<QString> esperados;
        {
            std::unique_ptr<TKdPadrao> j = c.abrir();
            mostrar(*j);
            if (c.preparar)
                c.preparar(*j);
            std::vector<QLineEdit*> caixas;
            for (QLineEdit* e : j->findChildren<QLineEdit*>()) {
                const QString nome = e->objectName();
                if (!nome.startsWith(QStringLiteral("Edit")) || formatados.contains(nome) ||
                    !e->isVisible() || !e->isEnabled() || e->isReadOnly())
                    continue;
                QStringList colunasDaCaixa;
                for (const QString& tabela : c.tabelas)
                    colunasDaCaixa << tabela + u'.' + nome.mid(4).toUpper();
                QString onde;
                int layout = 0;
                for (const Caixa& x : c.caixas)
                    if (nome == QLatin1String(x.nome)) {
                        colunasDaCaixa = QStringList{QString::fromLatin1(x.coluna)};
                        onde = QString::fromLatin1(x.onde);
                        layout = x.tamanho;
                    }
                for (const QString& coluna : colunasDaCaixa) {
                    const QString tabela = coluna.section(u'.', 0, 0);
                    int n = esquema::TamanhoTexto(tabela, coluna.section(u'.', 1));
                    if (n == 0)
                        continue;
                    if (layout > 0)
                        n = std::min(n, layout);
                    SCOPED_TRACE(nome.toStdString());
                    e->clear();
                    QTest::keyClicks(foco(e), longo);
                    // A box that takes only digits (it kept only the digits of the text) gets digits.
                    const QString& texto =
                        e->text().size() < n || e->text().toUpper() != longo.left(e->text().size()) ? digitos
                                                                                                    : longo;
                    if (&texto == &digitos) {
                        e->clear();
                        QTest::keyClicks(foco(e), digitos);
                    }
                    // (An e-mail box shows lower case.)
                    EXPECT_EQ(e->text().toUpper().toStdString(), texto.left(n).toStdString());
                    colunas.push_back({coluna, nome, onde});
                    caixas.push_back(e);
                    break;
                }
            }
            EXPECT_FALSE(caixas.empty());
            // What each box shows once left is what it stores.
            if (!caixas.empty())
                foco(caixas.front());
            for (QLineEdit* e : caixas)
                esperados.push_back(e->text());
            if (c.salvar && !c.semGravar)
                c.salvar(*j);
            if (c.semGravar)
                j->hide();
            if (j->isVisible())
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : j.get(),
                                Qt::Key_Escape);
            EXPECT_FALSE(j->isVisible());
        }
        for (const QString& a : avisos())
            EXPECT_FALSE(a.contains(QStringLiteral("SQL")) || a.contains(QStringLiteral("rro")))
                << a.toStdString();
        if (c.semGravar)
            continue;
        for (std::size_t i = 0; i < colunas.size(); ++i) {
            const Guardada& g = colunas[i];
            EXPECT_EQ(texto(QStringLiteral("SELECT FIRST 1 %1 FROM %2 %3 ORDER BY ID DESC")
                                .arg(g.coluna.section(u'.', 1), g.coluna.section(u'.', 0, 0),
                                     g.onde.isEmpty() ? QString() : QStringLiteral("WHERE ") + g.onde))
                          .toStdString(),
                      esperados[i].toStdString())
                << g.caixa.toStdString();
        }
    }
}

// Every formatted box (telephone, CEP, CNPJ with letters, CPF, IE, plate, RNTRC) takes the longest value its
// column keeps, typed key by key: left, it shows it formatted whole; saved, reopened and saved again, the
// column keeps the same digits and the box shows the same text (a list's box, cleared once its row is added,
// is typed once). A São Paulo mobile keeps its last digit (its carrier prefix "0" is not kept), a 14-digit
// telephone (all the layouts take) is kept as typed. Then each document these boxes feed is built and signed
// as its window's save builds it (NF-e, CT-e, CT-e OS, MDF-e) and each element holds what its box stored:
// the issuer's telephone, CEP, CNPJ and IE in all four; the note's delivery place, carrier, trailer,
// intermediary and producer note; the CT-e's parties and the CT-e OS's taker from the client register (a
// CNPJ with letters, which their layouts take); the manifest's vehicle, drivers, insurance and trailer.
TEST_F(DigitacaoJanelas, CaixaFormatadaGuardaOValorMaisLongo) {
    const int idNota = nota();
    // The shop's A1: the transport editors' saves sign their document, as every build below does.
    config.SetNFCertA1(true);
    config.SetNF_LocalCertA1(certificadoA1(QStringLiteral("cliente")));
    config.SetNFCertSenha(QStringLiteral("1234"));
    // A manifest, a CT-e and a CT-e OS ready to send (their parties are set below from the client rows);
    // the windows add a second driver, the insurance and a trailer.
    const int parte = texto(testecte::InsercaoCliente({"11444777000161", "", "", "TRANSPORTES LTDA", "", "",
                                                       "", "", "RUA A", "10", "", "CENTRO", 3304557,
                                                       "RIO DE JANEIRO", "RJ", "20010000", 9}))
                          .toInt();
    const int idCte = testecte::RegistroParaEnvio(parte, parte),
              idCteos = testecte::RegistroCTeOSParaEnvio(parte);
    const int idMdf =
        testemdfe::manifestoRodoviario({QStringLiteral("35260311222333000181550010000001231000003690")});
    using Abrir = std::function<std::unique_ptr<TKdPadrao>(bool)>;
    using Passo = std::function<void(TKdPadrao&)>;
    auto clicar = [](const char* botao) {
        return Passo(
            [botao](TKdPadrao& j) { j.findChild<QAbstractButton*>(QString::fromLatin1(botao))->click(); });
    };
    // A client or supplier: new the first time, the one stored after.
    auto pessoaGuardada = [&]<class J>(J*, const char* tabela) {
        return Abrir([this, tabela](bool reabrir) -> std::unique_ptr<TKdPadrao> {
            auto j = std::make_unique<J>();
            if (reabrir) {
                j->Acao = 3;
                j->ID = texto(QStringLiteral("SELECT MAX(ID) FROM %1").arg(QLatin1String(tabela))).toInt();
            } else {
                j->Acao = 1;
            }
            return j;
        });
    };
    const Passo nomear = [](TKdPadrao& j) {
        auto* razao = j.findChild<QLineEdit*>(QStringLiteral("EditRazao"));
        if (razao->text().isEmpty())
            razao->setText(QStringLiteral("PARTE COM TELEFONE"));
    };
    const Abrir geral = [](bool) { return std::unique_ptr<TKdPadrao>(std::make_unique<TFormConfigGeral>()); };
    const Abrir entrega = [idNota](bool) { return naNota<TFormNF_LocalEntregaRetirada>(idNota)(); };
    const Passo documentoEntrega = [](TKdPadrao& j) {
        auto* e = j.findChild<QLineEdit*>(QStringLiteral("EditCNPJCPF"));
        if (e->text().isEmpty())
            digitar(e, "11222333000181", 0);
    };
    const Abrir transporte = [idNota](bool) { return naNota<TFormNF_Transporte>(idNota)(); };
    const Passo frete = [](TKdPadrao& j) {
        janelas::SelecionarCodigo(static_cast<TFormNF_Transporte&>(j).ComboBoxMODFRETE, 0);
    };
    const Abrir intermediador = [idNota](bool) { return naNota<TFormNF_Intermed>(idNota)(); };
    const Passo comIntermediador = [](TKdPadrao& j) {
        janelas::SelecionarCodigo(j.findChild<QComboBox*>("ComboBoxINDINTERMED"), 1);
    };
    // The manifest's lists: each box is cleared once its row is added, so it is typed once.
    const Abrir condutores = [idMdf](bool) { return abrirCom(&TFormMDF_Condutores::ID_MDF, idMdf, false)(); };
    const Passo condutor = [&](TKdPadrao& j) {
        clicar("btnNovo")(j);
        j.findChild<QLineEdit*>(QStringLiteral("EditXNOME"))->setText(QStringLiteral("JOSE DA SILVA"));
    };
    const Abrir seguros = [idMdf](bool) { return abrirCom(&TFormMDF_Seguros::ID_MDF, idMdf, false)(); };
    const Passo seguro = [](TKdPadrao& j) {
        j.findChild<QLineEdit*>(QStringLiteral("EditRazao"))->setText(QStringLiteral("SEGURADORA UM"));
        j.findChild<QLineEdit*>(QStringLiteral("EditNApolice"))->setText(QStringLiteral("AP1"));
    };
    const Passo outroResponsavel = [](TKdPadrao& j) {
        janelas::SelecionarCodigo(j.findChild<QComboBox*>(QStringLiteral("ComboBoxResponsavelSeguro")), 2);
        j.findChild<QLineEdit*>(QStringLiteral("EditRazao"))->setText(QStringLiteral("SEGURADORA DOIS"));
        j.findChild<QLineEdit*>(QStringLiteral("EditCNPJSeguradora"))
            ->setText(QStringLiteral("11444777000161"));
        j.findChild<QLineEdit*>(QStringLiteral("EditNApolice"))->setText(QStringLiteral("AP2"));
    };
    const Abrir reboques = [idMdf](bool) { return abrirCom(&TFormMDF_Reboques::ID_MDF, idMdf, false)(); };
    const Abrir mdfe = [idMdf](bool) { return abrirCom(&TFormMDF2::ID_MDF, idMdf, true)(); };
    const Abrir cteos = [idCteos](bool) { return abrirCom(&TFormCTEOS_2::ID_CTEOS, idCteos, true)(); };
    const Abrir cte = [idCte](bool) { return abrirCom(&TFormCTE_2::ID_CTE, idCte, true)(); };
    const Abrir produtor = [idNota](bool) { return naNota<TFormNF_ReferenciadaProdutor>(idNota)(); };
    const Passo notaDoProdutor = [](TKdPadrao& j) {
        j.findChild<QLineEdit*>(QStringLiteral("EditSerie"))->setText(QStringLiteral("1"));
        j.findChild<QLineEdit*>(QStringLiteral("EditNNF"))->setText(QStringLiteral("10"));
    };
    // The documents built from what the rows stored, and the elements (paths under the document's info
    // group) that carry a row's value.
    enum Documento { NFe, CTe, CTeOS, MDFe };
    using Elementos = std::vector<std::pair<Documento, const char*>>;
    const Elementos doEmitente = {{NFe, "emit/enderEmit/fone"},
                                  {CTe, "emit/enderEmit/fone"},
                                  {CTeOS, "emit/enderEmit/fone"},
                                  {MDFe, "emit/enderEmit/fone"}};
    const Elementos cepDoEmitente = {{NFe, "emit/enderEmit/CEP"},
                                     {CTe, "emit/enderEmit/CEP"},
                                     {CTeOS, "emit/enderEmit/CEP"},
                                     {MDFe, "emit/enderEmit/CEP"}};
    const struct Caso {
        const char* janela;
        Abrir abrir;
        Passo preparar;
        Passo salvar; // none: the window stores what it shows on closing
        const char* caixa;
        const char* digitado;
        const char* mostrado;
        const char* consulta; // what the column keeps
        const char* guardado;
        Elementos elementos = {}; // where the documents carry what the row stored (its column's last value)
        bool lista = false;       // a list's box, cleared once its row is added: not reopened
    } casos[] = {
        {"configurações gerais", geral, nullptr, clicar("btnSalvar"), "EditFone1", "55119333344445",
         "55119333344445", "SELECT VALOR FROM CONFIG WHERE CAMPO = 'EMISSOR_FONE'", "55119333344445"},
        {"configurações gerais", geral, nullptr, clicar("btnSalvar"), "EditFone1", "11933334444",
         "(11) 93333-4444", "SELECT VALOR FROM CONFIG WHERE CAMPO = 'EMISSOR_FONE'", "11933334444",
         doEmitente},
        {"configurações gerais", geral, nullptr, clicar("btnSalvar"), "EditCEP", "01310930", "01310-930",
         "SELECT VALOR FROM CONFIG WHERE CAMPO = 'EMISSOR_CEP'", "01310930", cepDoEmitente},
        {"configurações gerais",
         geral,
         nullptr,
         clicar("btnSalvar"),
         "EditCNPJ",
         "11222333000181",
         "11.222.333/0001-81",
         "SELECT VALOR FROM CONFIG WHERE CAMPO = 'EMISSOR_CNPJ'",
         "11222333000181",
         {{NFe, "emit/CNPJ"}, {CTe, "emit/CNPJ"}, {CTeOS, "emit/CNPJ"}, {MDFe, "emit/CNPJ"}}},
        {"configurações gerais",
         geral,
         nullptr,
         clicar("btnSalvar"),
         "EditIE",
         "110042490114",
         "110042490114",
         "SELECT VALOR FROM CONFIG WHERE CAMPO = 'EMISSOR_IE'",
         "110042490114",
         {{NFe, "emit/IE"}, {CTe, "emit/IE"}, {CTeOS, "emit/IE"}, {MDFe, "emit/IE"}}},
        {"NF-e: local de entrega", entrega, documentoEntrega, nullptr, "EditFONE", "011933334444",
         "(11) 93333-4444", "SELECT FIRST 1 FONE FROM NF_ENDERECOS ORDER BY ID DESC", "11933334444"},
        {"NF-e: local de entrega",
         entrega,
         documentoEntrega,
         nullptr,
         "EditFONE",
         "55119333344445",
         "55119333344445",
         "SELECT FIRST 1 FONE FROM NF_ENDERECOS ORDER BY ID DESC",
         "55119333344445",
         {{NFe, "entrega/fone"}}},
        {"NF-e: local de entrega",
         entrega,
         documentoEntrega,
         nullptr,
         "EditCEP",
         "01310930",
         "01310-930",
         "SELECT FIRST 1 CEP FROM NF_ENDERECOS ORDER BY ID DESC",
         "01310930",
         {{NFe, "entrega/CEP"}}},
        {"NF-e: local de entrega",
         entrega,
         documentoEntrega,
         nullptr,
         "EditIE",
         "110042490114",
         "110042490114",
         "SELECT FIRST 1 IE FROM NF_ENDERECOS ORDER BY ID DESC",
         "110042490114",
         {{NFe, "entrega/IE"}}},
        {"clientes",
         pessoaGuardada(static_cast<TFormClientes2*>(nullptr), "CLIENTES"),
         nomear,
         clicar("btnSalvar"),
         "EditFone1",
         "011933334444",
         "(11) 93333-4444",
         "SELECT FIRST 1 TEL1 FROM CLIENTES ORDER BY ID DESC",
         "11933334444",
         {{CTe, "dest/fone"}}},
        {"clientes",
         pessoaGuardada(static_cast<TFormClientes2*>(nullptr), "CLIENTES"),
         nomear,
         clicar("btnSalvar"),
         "EditFone2",
         "55119333344445",
         "55119333344445",
         "SELECT FIRST 1 TEL2 FROM CLIENTES ORDER BY ID DESC",
         "55119333344445",
         {{CTe, "exped/fone"}}},
        {"clientes",
         pessoaGuardada(static_cast<TFormClientes2*>(nullptr), "CLIENTES"),
         nomear,
         clicar("btnSalvar"),
         "EditCNPJ",
         "12ABC34501DE35",
         "12.ABC.345/01DE-35",
         "SELECT FIRST 1 CNPJ FROM CLIENTES ORDER BY ID DESC",
         "12ABC34501DE35",
         {{CTe, "rem/CNPJ"}, {CTeOS, "toma/CNPJ"}}},
        {"clientes",
         pessoaGuardada(static_cast<TFormClientes2*>(nullptr), "CLIENTES"),
         nomear,
         clicar("btnSalvar"),
         "EditCPF",
         "52998224725",
         "529.982.247-25",
         "SELECT FIRST 1 CPF FROM CLIENTES ORDER BY ID DESC",
         "52998224725",
         {{CTe, "receb/CPF"}}},
        {"clientes",
         pessoaGuardada(static_cast<TFormClientes2*>(nullptr), "CLIENTES"),
         nomear,
         clicar("btnSalvar"),
         "EditCEP",
         "01310930",
         "01310-930",
         "SELECT FIRST 1 CEP FROM CLIENTES ORDER BY ID DESC",
         "01310930",
         {{CTe, "ide/toma4/enderToma/CEP"}}},
        {"fornecedores", pessoaGuardada(static_cast<TFormFornecedores2*>(nullptr), "FORNECEDORES"), nomear,
         clicar("btnSalvar"), "EditFone1", "011933334444", "(11) 93333-4444",
         "SELECT FIRST 1 TEL1 FROM FORNECEDORES ORDER BY ID DESC", "11933334444"},
        // The NF-e's carrier, delivery place and intermediary: a CNPJ with letters, an IE and a plate at
        // their longest. The carried NF-e layout takes no letters in a party's CNPJ: the note is built with
        // the all-digit one typed after.
        {"NF-e: transporte", transporte, frete, nullptr, "EditCNPJCPF", "12abc34501de35",
         "12.ABC.345/01DE-35", "SELECT FIRST 1 CNPJCPF FROM NF_FRETE ORDER BY ID DESC", "12ABC34501DE35"},
        {"NF-e: transporte",
         transporte,
         frete,
         nullptr,
         "EditCNPJCPF",
         "11444777000161",
         "11.444.777/0001-61",
         "SELECT FIRST 1 CNPJCPF FROM NF_FRETE ORDER BY ID DESC",
         "11444777000161",
         {{NFe, "transp/transporta/CNPJ"}}},
        {"NF-e: transporte",
         transporte,
         frete,
         nullptr,
         "EditIE",
         "12345678901234",
         "12345678901234",
         "SELECT FIRST 1 IE FROM NF_FRETE ORDER BY ID DESC",
         "12345678901234",
         {{NFe, "transp/transporta/IE"}}},
        {"NF-e: transporte",
         transporte,
         frete,
         nullptr,
         "EditPlacaVeic",
         "abc1d23",
         "ABC1D23",
         "SELECT FIRST 1 VEIC_PLACA FROM NF_FRETE ORDER BY ID DESC",
         "ABC1D23",
         {{NFe, "transp/veicTransp/placa"}}},
        {"NF-e: transporte",
         transporte,
         frete,
         clicar("btnAddReboque"),
         "EditPlacaReb",
         "xyz9a87",
         "XYZ9A87",
         "SELECT FIRST 1 PLACA FROM NF_REBOQUE ORDER BY ID DESC",
         "XYZ9A87",
         {{NFe, "transp/reboque/placa"}},
         true},
        {"NF-e: local de entrega", entrega, nullptr, nullptr, "EditCNPJCPF", "12abc34501de35",
         "12.ABC.345/01DE-35", "SELECT FIRST 1 CNPJCPF FROM NF_ENDERECOS ORDER BY ID DESC", "12ABC34501DE35"},
        {"NF-e: local de entrega",
         entrega,
         nullptr,
         nullptr,
         "EditCNPJCPF",
         "11444777000161",
         "11.444.777/0001-61",
         "SELECT FIRST 1 CNPJCPF FROM NF_ENDERECOS ORDER BY ID DESC",
         "11444777000161",
         {{NFe, "entrega/CNPJ"}}},
        {"NF-e: intermediador", intermediador, comIntermediador, nullptr, "EditCNPJ", "12abc34501de35",
         "12.ABC.345/01DE-35", "SELECT CNPJ_INTERMED FROM NF ORDER BY ID DESC", "12ABC34501DE35"},
        {"NF-e: intermediador",
         intermediador,
         comIntermediador,
         nullptr,
         "EditCNPJ",
         "11444777000161",
         "11.444.777/0001-61",
         "SELECT CNPJ_INTERMED FROM NF ORDER BY ID DESC",
         "11444777000161",
         {{NFe, "infIntermed/CNPJ"}}},
        {"MDF-e: condutores",
         condutores,
         condutor,
         clicar("btnSalvar"),
         "EditCPF",
         "11144477735",
         "111.444.777-35",
         "SELECT FIRST 1 CPF FROM MDF_CONDUTORES ORDER BY ID DESC",
         "11144477735",
         {{MDFe, "infModal/rodo/veicTracao/condutor[2]/CPF"}},
         true},
        {"MDF-e: seguro",
         seguros,
         seguro,
         clicar("btnAdicionarSeguradora"),
         "EditCNPJSeguradora",
         "12abc34501de35",
         "12.ABC.345/01DE-35",
         "SELECT FIRST 1 CNPJ_SEGURADORA FROM MDF_SEGURO ORDER BY ID DESC",
         "12ABC34501DE35",
         {{MDFe, "seg/infSeg/CNPJ"}},
         true},
        {"MDF-e: seguro",
         seguros,
         outroResponsavel,
         clicar("btnAdicionarSeguradora"),
         "EditCNPJ_CPF_Responsavel",
         "12abc34501de35",
         "12.ABC.345/01DE-35",
         "SELECT FIRST 1 CNPJ_CPF_RESPONSAVEL FROM MDF_SEGURO ORDER BY ID DESC",
         "12ABC34501DE35",
         {{MDFe, "seg[2]/infResp/CNPJ"}},
         true},
        {"MDF-e: reboques",
         reboques,
         clicar("btnNovo"),
         clicar("btnSalvar"),
         "EditPLACA",
         "xyz9a87",
         "XYZ9A87",
         "SELECT FIRST 1 PLACA FROM MDF_REBOQUES ORDER BY ID DESC",
         "XYZ9A87",
         {{MDFe, "infModal/rodo/veicReboque/placa"}},
         true},
        // The transport editors: their save stores the record and signs its document.
        {"MDF-e",
         mdfe,
         nullptr,
         clicar("btnSalvar"),
         "EditPLACA",
         "def4g56",
         "DEF4G56",
         "SELECT VEIC_PLACA FROM MDF ORDER BY ID DESC",
         "DEF4G56",
         {{MDFe, "infModal/rodo/veicTracao/placa"}}},
        {"MDF-e",
         mdfe,
         nullptr,
         clicar("btnSalvar"),
         "EditRNTRC",
         "87654321",
         "87654321",
         "SELECT RNTRC FROM MDF ORDER BY ID DESC",
         "87654321",
         {{MDFe, "infModal/rodo/infANTT/RNTRC"}}},
        {"MDF-e",
         mdfe,
         nullptr,
         clicar("btnSalvar"),
         "EditRENAVAM",
         "98765432109",
         "98765432109",
         "SELECT VEIC_RENAVAM FROM MDF ORDER BY ID DESC",
         "98765432109",
         {{MDFe, "infModal/rodo/veicTracao/RENAVAM"}}},
        {"CT-e OS",
         cteos,
         nullptr,
         clicar("btnSalvar"),
         "EditVEIC_PLACA",
         "def4g56",
         "DEF4G56",
         "SELECT VEIC_PLACA FROM CTEOS ORDER BY ID DESC",
         "DEF4G56",
         {{CTeOS, "infCTeNorm/infModal/rodoOS/veic/placa"}}},
        {"CT-e",
         cte,
         nullptr,
         clicar("btnSalvar"),
         "EditRNTRC",
         "87654321",
         "87654321",
         "SELECT RNTRC FROM CTE ORDER BY ID DESC",
         "87654321",
         {{CTe, "infCTeNorm/infModal/rodo/RNTRC"}}},
        {"NF-e: produtor referenciado",
         produtor,
         notaDoProdutor,
         clicar("btnAdd"),
         "EditCNPJ_CPF",
         "11444777000161",
         "11.444.777/0001-61",
         "SELECT FIRST 1 CNPJCPF FROM NF_REF_PROD ORDER BY ID DESC",
         "11444777000161",
         {{NFe, "ide/NFref/refNFP/CNPJ"}},
         true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.janela) + " " + c.caixa + " " + c.digitado);
        for (const bool reaberta : {false, true}) {
            if (reaberta && c.lista)
                break;
            responderSim();
            avisos().clear();
            std::unique_ptr<TKdPadrao> j = c.abrir(reaberta);
            mostrar(*j);
            if (c.preparar)
                c.preparar(*j);
            auto* e = j->findChild<QLineEdit*>(QLatin1String(c.caixa));
            ASSERT_TRUE(e);
            if (!reaberta) {
                e->clear();
                digitar(e, c.digitado, 0);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            }
            EXPECT_EQ(e->text().toStdString(), c.mostrado) << (reaberta ? "reaberta" : "digitada");
            if (c.salvar)
                c.salvar(*j);
            if (j->isVisible())
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : j.get(),
                                Qt::Key_Escape);
            EXPECT_FALSE(j->isVisible());
            // Nothing failed: the editors that sign tell a failure in a box.
            EXPECT_TRUE(avisos().filter(QRegularExpression(QStringLiteral("rro|alha|nválid"))).isEmpty())
                << avisos().join(u'|').toStdString();
            EXPECT_EQ(texto(QString::fromLatin1(c.consulta)).toStdString(), c.guardado);
        }
    }

    // The parties the rows stored, by what was typed into them; the rest of each register and of the
    // delivery place as a shop fills it.
    auto cliente = [&](const char* onde) {
        return texto(QStringLiteral("SELECT FIRST 1 ID FROM CLIENTES WHERE %1 ORDER BY ID DESC")
                         .arg(QLatin1String(onde)))
            .toInt();
    };
    banco.dm().ExecutarSQL(QStringLiteral(
        "UPDATE CLIENTES SET INDIEDEST = 9, LOGRADOURO = 'RUA A', NUMERO = '10', BAIRRO = 'CENTRO', "
        "COD_MUNIC = 3304557, MUNICIPIO = 'RIO DE JANEIRO', UF = 'RJ', "
        "CEP = CASE WHEN CEP IS NULL OR CEP = '' THEN '20010000' ELSE CEP END "
        "WHERE RAZAO = 'PARTE COM TELEFONE'"));
    const int comCnpj = cliente("CNPJ = '12ABC34501DE35'"), comFone1 = cliente("TEL1 = '11933334444'"),
              comFone2 = cliente("TEL2 = '55119333344445'"), comCpf = cliente("CPF = '52998224725'"),
              comCep = cliente("CEP = '01310930'");
    ASSERT_GT(comCnpj, 0);
    ASSERT_GT(comFone1, 0);
    ASSERT_GT(comFone2, 0);
    ASSERT_GT(comCpf, 0);
    ASSERT_GT(comCep, 0);
    for (const auto& [id, cpf] : {std::pair(comFone1, "11144477735"), std::pair(comFone2, "12345678909"),
                                  std::pair(comCep, "98765432100")})
        banco.dm().ExecutarSQL(
            QStringLiteral("UPDATE CLIENTES SET CPF = '%1' WHERE ID = %2").arg(QLatin1String(cpf)).arg(id));
    banco.dm().ExecutarSQL(
        QStringLiteral("UPDATE NF_ENDERECOS SET XNOME = 'LOJA DE ENTREGA', XLGR = 'RUA B', "
                       "NRO = '20', XBAIRRO = 'CENTRO', CMUN = 3550308, XMUN = 'SAO PAULO', "
                       "UF = 'SP' WHERE ID_NF = %1")
            .arg(idNota));
    std::map<Documento, QString> xml;
    {
        TFiscal f;
        f.ID_NF = idNota;
        f.Modelo = 55;
        ASSERT_TRUE(TFormNF_2::Janelas.GerarNF);
        TFormNF_2::Janelas.GerarNF(f, false);
        xml[NFe] = texto(QStringLiteral("SELECT XML FROM NF WHERE ID = %1").arg(idNota));
    }
    {
        TCTE e;
        e.ID_CTE = idCte;
        e.Carregar();
        e.ID_REMETENTE = comCnpj;
        e.ID_DESTINATARIO = comFone1;
        e.TOMA = 4;
        e.ID_TOMADOR = comCep;
        e.ID_RECEBEDOR = comCpf;
        e.ID_EXPEDIDOR = comFone2;
        ASSERT_TRUE(e.Salvar());
        ASSERT_TRUE(TFormCTE_2::GerarCTe);
        TFormCTE_2::GerarCTe(e, false);
        xml[CTe] = texto(QStringLiteral("SELECT XML FROM CTE WHERE ID = %1").arg(e.ID_CTE));
    }
    {
        TCTEOS e;
        banco.dm().ExecutarSQL(
            QStringLiteral("UPDATE CTEOS SET ID_TOMADOR = %1 WHERE ID = %2").arg(comCnpj).arg(idCteos));
        e.ID_CTEOS = idCteos;
        const int id = e.ID_CTEOS;
        cte::TMcCTe mc;
        e.GerarCTeOS(mc, false);
        e.SalvarRetorno(mc, 0, QString());
        xml[CTeOS] = texto(QStringLiteral("SELECT XML FROM CTEOS WHERE ID = %1").arg(id));
    }
    {
        TMDF m;
        m.ID_MDF = idMdf;
        mdfe::TMcMDFe mc;
        m.GerarMDFe(mc, false);
        m.SalvarRetorno(mc, 0, QString());
        xml[MDFe] = texto(QStringLiteral("SELECT XML FROM MDF WHERE ID = %1").arg(idMdf));
    }
    const std::map<Documento, QString> grupo = {{NFe, QStringLiteral("infNFe")},
                                                {CTe, QStringLiteral("infCte")},
                                                {CTeOS, QStringLiteral("infCte")},
                                                {MDFe, QStringLiteral("infMDFe")}};
    std::map<Documento, QMap<QString, QString>> folhas;
    for (const auto& [d, documento] : xml) {
        EXPECT_TRUE(documento.contains(QStringLiteral("<Signature"))) << grupo.at(d).toStdString();
        for (const auto& [caminho, valor] : FolhasXml(documento, grupo.at(d)))
            folhas[d].insert(caminho, valor);
    }
    for (const Caso& c : casos)
        for (const auto& [d, caminho] : c.elementos) {
            SCOPED_TRACE(std::string(c.janela) + " " + c.caixa + " " + grupo.at(d).toStdString());
            ASSERT_TRUE(folhas[d].contains(QLatin1String(caminho)))
                << caminho << " " << folhas[d].keys().join(u' ').toStdString();
            EXPECT_EQ(folhas[d].value(QLatin1String(caminho)).toStdString(), c.guardado) << caminho;
        }
}

// The company's state, town and e-mail go into every document: a state or town typed that names none of
// the list, or an e-mail that is no address, is refused by name at "Salvar" and nothing is stored; an
// address of the element's 60 characters is stored whole.
TEST_F(DigitacaoJanelas, EmpresaSemUFMunicipioOuEmailValidoERecusada) {
    const QString email60 = QString(48, u'a') + QStringLiteral("@loja.com.br");
    const struct {
        const char* caixa;
        QString digitado;
        const char* recusa; // none: stored
    } casos[] = {
        {"ComboBoxUF", QStringLiteral("xx"), "a UF \"XX\" do emissor não está na lista"},
        {"ComboBoxMunicipio", QStringLiteral("sao paulx"),
         "o município \"SAO PAULX\" do emissor não está na lista"},
        {"EditEmail", QStringLiteral("contato"),
         "o E-mail \"contato\" do emissor não é um endereço de e-mail"},
        // A dot before the at sign only: no address the documents' e-mail element takes.
        {"EditEmail", QStringLiteral("contato.loja@com"),
         "o E-mail \"contato.loja@com\" do emissor não é um endereço de e-mail"},
        {"EditEmail", email60, nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado.toStdString());
        avisos().clear();
        const QString uf = texto("SELECT VALOR FROM CONFIG WHERE CAMPO = 'EMISSOR_UF'");
        const QString municipio = texto("SELECT VALOR FROM CONFIG WHERE CAMPO = 'EMISSOR_COD_MUNIC'");
        TFormConfigGeral j;
        mostrar(j);
        QWidget* caixa = j.findChild<QWidget*>(QLatin1String(c.caixa));
        if (auto* e = qobject_cast<QLineEdit*>(caixa))
            e->clear();
        digitar(caixa, c.digitado.toUtf8().constData(), 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        j.btnSalvar->click();
        ASSERT_EQ(avisos().size(), 1);
        if (c.recusa) {
            EXPECT_TRUE(avisos().front().startsWith(QStringLiteral("Configurações Gerais: ")))
                << avisos().front().toStdString();
            EXPECT_TRUE(avisos().front().contains(QString::fromUtf8(c.recusa), Qt::CaseInsensitive))
                << avisos().front().toStdString();
            EXPECT_EQ(QApplication::focusWidget(), caixa->focusProxy() ? caixa->focusProxy() : caixa);
        } else {
            EXPECT_TRUE(avisos().front().startsWith(QStringLiteral("Emissor salvo com sucesso")));
            EXPECT_EQ(texto("SELECT VALOR FROM CONFIG WHERE CAMPO = 'EMISSOR_EMAIL'").toLower(), email60);
        }
        EXPECT_EQ(texto("SELECT VALOR FROM CONFIG WHERE CAMPO = 'EMISSOR_UF'"), uf);
        EXPECT_EQ(texto("SELECT VALOR FROM CONFIG WHERE CAMPO = 'EMISSOR_COD_MUNIC'"), municipio);
        responderSim();
        j.hide();
    }
}

// The plate, RNTRC (the CT-e's takes "ISENTO" too) and CIOT boxes, typed key by key with a longer text with
// marks: a plate keeps its element's characters, upper-cased, up to its length; a code (RNTRC, CIOT) leaves
// out only the marks and keeps a letter, upper-cased, for "Salvar" to name, never dropped in silence.
TEST_F(DigitacaoJanelas, CaixasDePlacaRNTRCECIOTTomamSoOQueOElementoToma) {
    const int idNota = nota();
    using Abrir = std::function<std::unique_ptr<TKdPadrao>()>;
    const auto [mdf, cteos, cte, reboques] = transporte();
    const char* placa = "abc-1d23 xyz9";
    const struct {
        const char* janela;
        Abrir abrir;
        const char* caixa;
        const char* digitado;
        const char* mostrado;
    } casos[] = {
        {"NF-e: transporte", naNota<TFormNF_Transporte>(idNota), "EditPlacaVeic", placa, "ABC1D23"},
        {"NF-e: transporte", naNota<TFormNF_Transporte>(idNota), "EditPlacaReb", placa, "ABC1D23"},
        {"CT-e OS", cteos, "EditVEIC_PLACA", placa, "ABC1D23"},
        {"MDF-e", mdf, "EditPLACA", placa, "ABC1D23"},
        {"MDF-e", mdf, "EditRNTRC", "12ab-345 67890", "12AB3456"},
        {"MDF-e", mdf, "EditRNTRC", "1234-5678 9", "12345678"},
        {"MDF-e", mdf, "EditCIOT", "abc 1234.5678-9012 345", "ABC123456789"},
        {"MDF-e", mdf, "EditCIOT", "1234.5678/9012 345", "123456789012"},
        {"MDF-e: reboques", reboques, "EditPLACA", placa, "ABC1D23"},
        {"CT-e", cte, "EditRNTRC", "12ab-345 67890", "12AB3456"},
        {"CT-e", cte, "EditRNTRC", "isento", "ISENTO"},
        {"CT-e", cte, "EditRNTRC", "1sento", "1SENTO"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.janela) + " " + c.caixa);
        std::unique_ptr<TKdPadrao> j = c.abrir();
        mostrar(*j);
        if (auto* novo = j->findChild<QAbstractButton*>(QStringLiteral("btnNovo"));
            novo && c.abrir.target_type() == reboques.target_type())
            novo->click();
        auto* e = j->findChild<QLineEdit*>(QLatin1String(c.caixa));
        ASSERT_TRUE(e);
        e->clear();
        digitar(e, c.digitado, 0);
        EXPECT_EQ(e->text().toStdString(), c.mostrado);
        responderSim();
        j->hide();
    }
}

// The pattern of a simple type of a carried official schema, over the whole value as the authority
// applies it.
QRegularExpression padraoDoLeiaute(const char* arquivo, const char* tipo) {
    QFile f(schemasDir() + u'/' + QLatin1String(arquivo));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << arquivo;
    const QString xsd = QString::fromUtf8(f.readAll());
    const qsizetype i = xsd.indexOf(QStringLiteral("name=\"%1\"").arg(QLatin1String(tipo)));
    EXPECT_GE(i, 0) << tipo;
    static const QRegularExpression padrao(QStringLiteral("<xs:pattern value=\"([^\"]*)\""));
    return QRegularExpression(QRegularExpression::anchoredPattern(padrao.match(xsd, i).captured(1)));
}

// What the characters of a box cannot tell is refused at "Salvar" (at "Adicionar" for a trailer, at the
// close for the NF-e's carrier) by the window's and the field's names, in Portuguese, and nothing is
// stored: a plate too short, an RNTRC or CIOT too short, "ISEN" for the CT-e's "ISENTO", an address
// without its domain. Each refused text is one the official schema refuses too; what the element takes is
// stored as typed ("ISENTO" kept whole, not padded with zeros). An en dash typed in a text box comes out
// as "-", inside the layouts' characters.
TEST_F(DigitacaoJanelas, CaixaDeElementoRecusaEmSalvarOQueOLeiauteRecusa) {
    const int idNota = nota();
    const auto gerarCTe = std::exchange(TFormCTE_2::GerarCTe, nullptr);
    const std::shared_ptr<void> restaurar(nullptr, [&](void*) { TFormCTE_2::GerarCTe = gerarCTe; });
    using Abrir = std::function<std::unique_ptr<TKdPadrao>()>;
    using Passo = std::function<void(TKdPadrao&)>;
    const auto [mdf, cteos, cte, reboques] = transporte();
    const Abrir cliente = [] { return std::unique_ptr<TKdPadrao>(pessoa<TFormClientes2>()); };
    auto clicar = [](const char* botao) {
        return Passo([botao](TKdPadrao& j) {
            auto* b = j.findChild<QAbstractButton*>(QString::fromLatin1(botao));
            ASSERT_TRUE(b && b->isEnabled()) << botao;
            b->click();
        });
    };
    const Passo esc = [](TKdPadrao&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); };
    const Passo nomear = [](TKdPadrao& j) {
        j.findChild<QLineEdit*>(QStringLiteral("EditRazao"))->setText(QStringLiteral("CLIENTE COM E-MAIL"));
    };
    const Passo frete = [](TKdPadrao& j) {
        janelas::SelecionarCodigo(static_cast<TFormNF_Transporte&>(j).ComboBoxMODFRETE, 0);
    };
    const QRegularExpression placa = padraoDoLeiaute("nfe/tiposBasico_v4.00.xsd", "TPlaca"),
                             rntrc = padraoDoLeiaute("mdfe/mdfeModalRodoviario_v3.00.xsd", "TRNTRC"),
                             ciot = padraoDoLeiaute("mdfe/mdfeModalRodoviario_v3.00.xsd", "TCIOT"),
                             rntrcCTe = padraoDoLeiaute("cte/cteTiposBasico_v4.00.xsd", "TRNTRC"),
                             email = padraoDoLeiaute("cte/cteTiposBasico_v4.00.xsd", "TEmail");
    const QString email60 = QString(48, u'a') + QStringLiteral("@loja.com.br");
    const struct Caso {
        const char* janela;
        Abrir abrir;
        Passo preparar; // after opening: starts the edit, fills what saving needs
        const char* caixa;
        QString digitado;
        Passo salvar;
        const QRegularExpression* leiaute; // the schema's pattern; none: a text box
        const char* recusa;                // the refusal's field and kind; none: stored
        const char* consulta = nullptr;    // where it is stored
        const char* guardado = nullptr;
    } casos[] = {
        {"NF-e: transporte", naNota<TFormNF_Transporte>(idNota), frete, "EditPlacaVeic",
         QStringLiteral("ABC12"), esc, &placa, "\"ABC12\" em \"Placa do Veículo\" não é uma placa"},
        {"NF-e: transporte", naNota<TFormNF_Transporte>(idNota), frete, "EditPlacaVeic",
         QStringLiteral("abc1d23"), esc, &placa, nullptr,
         "SELECT FIRST 1 VEIC_PLACA FROM NF_FRETE ORDER BY ID DESC", "ABC1D23"},
        {"NF-e: transporte", naNota<TFormNF_Transporte>(idNota), frete, "EditPlacaReb",
         QStringLiteral("ABCD12"), clicar("btnAddReboque"), &placa,
         "\"ABCD12\" em \"Placa do Reboque\" não é uma placa"},
        {"CT-e OS", cteos, nullptr, "EditVEIC_PLACA", QStringLiteral("AB123"), clicar("btnSalvar"), &placa,
         "\"AB123\" em \"Placa\" não é uma placa"},
        {"MDF-e", mdf, nullptr, "EditPLACA", QStringLiteral("ABC12"), clicar("btnSalvar"), &placa,
         "\"ABC12\" em \"Placa\" não é uma placa"},
        {"MDF-e", mdf, nullptr, "EditRNTRC", QStringLiteral("1234567"), clicar("btnSalvar"), &rntrc,
         "\"1234567\" em \"RNTRC\" não é um RNTRC; o leiaute pede 8 dígitos."},
        {"MDF-e", mdf, nullptr, "EditCIOT", QStringLiteral("12345678901"), clicar("btnSalvar"), &ciot,
         "\"12345678901\" em \"CIOT\" não é um CIOT; o leiaute pede 12 dígitos."},
        // Letters typed in a code stay to be named, never leaving fewer digits behind.
        {"MDF-e", mdf, nullptr, "EditCIOT", QStringLiteral("ABC123456789"), clicar("btnSalvar"), &ciot,
         "\"ABC123456789\" em \"CIOT\" não é um CIOT; o leiaute pede 12 dígitos."},
        {"MDF-e", mdf, nullptr, "EditRNTRC", QStringLiteral("rn123456"), clicar("btnSalvar"), &rntrc,
         "\"RN123456\" em \"RNTRC\" não é um RNTRC; o leiaute pede 8 dígitos."},
        {"CT-e", cte, nullptr, "EditRNTRC", QStringLiteral("1sento"), clicar("btnSalvar"), &rntrcCTe,
         "\"1SENTO\" em \"RNTRC\" não é um RNTRC; o leiaute pede 8 dígitos ou ISENTO."},
        {"MDF-e: reboques", reboques, clicar("btnNovo"), "EditPLACA", QStringLiteral("A1"),
         clicar("btnSalvar"), &placa, "\"A1\" em \"Placa\" não é uma placa"},
        {"CT-e", cte, nullptr, "EditRNTRC", QStringLiteral("isen"), clicar("btnSalvar"), &rntrcCTe,
         "\"ISEN\" em \"RNTRC\" não é um RNTRC; o leiaute pede 8 dígitos ou ISENTO."},
        {"CT-e", cte, nullptr, "EditRNTRC", QStringLiteral("isento"), clicar("btnSalvar"), &rntrcCTe, nullptr,
         "SELECT RNTRC FROM CTE ORDER BY ID DESC", "ISENTO"},
        {"CT-e", cte, nullptr, "EditRNTRC", QStringLiteral("123"), clicar("btnSalvar"), &rntrcCTe, nullptr,
         "SELECT RNTRC FROM CTE ORDER BY ID DESC", "00000123"},
        {"clientes", cliente, nomear, "EditEmail", QStringLiteral("contato.loja@com"), clicar("btnSalvar"),
         &email, "\"contato.loja@com\" em \"E-mail\" não é um endereço de e-mail"},
        {"clientes", cliente, nomear, "EditEmail", QStringLiteral("contato@loja"), clicar("btnSalvar"),
         &email, "\"contato@loja\" em \"E-mail\" não é um endereço de e-mail"},
        {"clientes", cliente, nomear, "EditEmail", email60, clicar("btnSalvar"), &email, nullptr,
         "SELECT FIRST 1 EMAIL FROM CLIENTES ORDER BY ID DESC", nullptr},
        {"NF-e", naNota<TFormNF_2>(idNota), nullptr, "EditNATOP", QStringLiteral("VENDA – SP — “LOJA”"),
         nullptr, nullptr, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.janela) + " " + c.caixa + " " + c.digitado.toStdString());
        responderSim();
        avisos().clear();
        std::unique_ptr<TKdPadrao> j = c.abrir();
        mostrar(*j);
        if (c.preparar)
            c.preparar(*j);
        auto* e = j->findChild<QLineEdit*>(QLatin1String(c.caixa));
        ASSERT_TRUE(e);
        e->clear();
        // Key by key, each with its character: the keyboard types what no key name has (an en dash).
        QWidget* alvo = foco(e);
        for (QChar ch : c.digitado)
            QTest::sendKeyEvent(QTest::Click, alvo, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        const QString digitado = e->text();
        // The schema refuses what is refused and takes what is stored.
        if (c.leiaute) {
            EXPECT_EQ(c.leiaute->match(c.guardado ? QString::fromUtf8(c.guardado) : digitado).hasMatch(),
                      !c.recusa)
                << "the schema";
        }
        if (!c.salvar) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(e->text().toStdString(), "VENDA - SP - LOJA");
        } else {
            c.salvar(*j);
        }
        if (c.recusa) {
            ASSERT_EQ(avisos().size(), 1);
            EXPECT_TRUE(avisos().front().contains(QString::fromUtf8(c.recusa)))
                << avisos().front().toStdString();
            EXPECT_TRUE(avisos().front().startsWith(j->windowTitle() + QStringLiteral(": ")))
                << avisos().front().toStdString();
            EXPECT_TRUE(j->isVisible());
            EXPECT_EQ(QApplication::focusWidget(), e);
        } else if (c.consulta) {
            for (const QString& a : avisos())
                EXPECT_FALSE(a.contains(QStringLiteral(" em \""))) << a.toStdString();
            EXPECT_EQ(texto(QString::fromLatin1(c.consulta)),
                      c.guardado ? QString::fromUtf8(c.guardado) : digitado);
        }
        responderSim();
        j->hide();
    }
}

// Tab passes through every field of the client and supplier windows, the "Observação" box included,
// typing nothing: Esc then leaves without a question.
TEST_F(DigitacaoJanelas, TabPassaPelaJanelaSemDigitar) {
    TeclaSegurada mao;
    QElapsedTimer esc;
    for (auto abrir : {pessoa<TFormClientes2>, pessoa<TFormFornecedores2>}) {
        std::unique_ptr<TFormEdicaoPessoa> j = abrir();
        SCOPED_TRACE(j->objectName().toStdString());
        mostrar(*j);
        foco(j->EditRazao);
        bool passouPelaObservacao = false;
        for (int i = 0; i < 40; ++i) {
            if (mao.disponivel())
                mao.teclar(0xff09, 20);
            else
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            passouPelaObservacao |= QApplication::focusWidget() == j->MemoObs;
        }
        EXPECT_TRUE(passouPelaObservacao);
        EXPECT_EQ(j->MemoObs->toPlainText(), "");
        banco.dialogos().perguntas.clear();
        // The Esc that closed the window before lost its release with the window: a press within two
        // seconds would be taken for that key still held.
        if (mao.disponivel() && esc.isValid() && esc.elapsed() < 2100)
            QTest::qWait(2100 - int(esc.elapsed()));
        esc.start();
        if (mao.disponivel())
            mao.teclar(0xff1b, 150);
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(j->isVisible());
        EXPECT_TRUE(banco.dialogos().perguntas.isEmpty())
            << banco.dialogos().perguntas.join('|').toStdString();
    }
}

// Enter on a check box or a radio button is a field's Enter in every window the main window opens: it moves
// on and clicks nothing (no box, no question, no save), the mark stays and the window stays open.
TEST_F(DigitacaoJanelas, EnterNumaMarcaNaoClicaNada) {
    TNucleo nucleo;
    const TServicosPrincipal s = TServicosPrincipal::Padrao(nucleo);
    QStringList classes = s.Janelas.keys();
    classes.sort();
    int marcas = 0;
    for (const QString& classe : classes) {
        SCOPED_TRACE(classe.toStdString());
        std::unique_ptr<QDialog> j(s.Janelas.value(classe)());
        j->show();
        j->activateWindow();
        if (!QTest::qWaitForWindowActive(j.get(), 3000))
            continue; // a window that refuses to open in this state
        QList<QAbstractButton*> botoes;
        for (QAbstractButton* b : j->findChildren<QAbstractButton*>())
            if ((qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) && b->isVisible() &&
                b->isEnabled())
                botoes << b;
        for (QAbstractButton* b : botoes) {
            banco.dialogos().avisos.clear();
            banco.dialogos().perguntas.clear();
            const bool marcada = b->isChecked();
            if (foco(b) != b)
                continue;
            // A window the click would open is named and closed, never left waiting.
            QString aberta;
            QTimer::singleShot(0, [&] {
                if (QWidget* m = QApplication::activeModalWidget(); m && m != j.get()) {
                    aberta = QString::fromLatin1(m->metaObject()->className());
                    m->close();
                }
            });
            QTest::keyClick(b, Qt::Key_Return);
            QApplication::processEvents();
            ++marcas;
            EXPECT_EQ(aberta, QString()) << b->objectName().toStdString();
            EXPECT_TRUE(j->isVisible()) << b->objectName().toStdString();
            EXPECT_EQ(b->isChecked(), marcada) << b->objectName().toStdString();
            EXPECT_NE(QApplication::focusWidget(), b) << b->objectName().toStdString();
            EXPECT_TRUE(avisos().isEmpty() && banco.dialogos().perguntas.isEmpty())
                << b->objectName().toStdString() << ": "
                << (avisos() + banco.dialogos().perguntas).join(u'|').toStdString();
            if (!j->isVisible())
                break;
        }
        j->hide();
    }
    EXPECT_GT(marcas, 20);
}

// "Cancelar" over a new NF-e item, once its code was typed and left (which stores the item), asks as every
// editor does over typing; No keeps the edit, Yes cancels the new item: the note is left as it was. Closing
// the window over a new item does the same.
TEST_F(DigitacaoJanelas, CancelarSobreItemNovoDaNFeDeixaANotaComoEstava) {
    banco.dm().ExecutarSQL(QStringLiteral(
        "INSERT INTO PRODUTOS (ID_GRUPO, ID_FORNECEDOR, CPROD, XPROD, NCM, UCOM, CUSTO, LUCRO, VENDA, "
        "ESTOQUE, CEAN, CEANTRIB, BALANCA, ATIVO) VALUES (1, 1, '101', 'ARROZ', '22021000', 'UN', 8, 25, 10, "
        "5, "
        "'', '', FALSE, TRUE)"));
    TFormNF_Itens j;
    j.ID_NF = nota();
    const QString itens = QStringLiteral("SELECT COUNT(*) FROM NF_ITENS WHERE ID_NF = %1").arg(j.ID_NF);
    mostrar(j);
    // Code, Tab: the item is stored and open for editing.
    auto novo = [&](const char* quantos, const char* total) {
        j.btnNovo->click();
        digitar(j.EditCPROD, "101", 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(j.btnCancelar->isEnabled());
        ASSERT_EQ(texto(itens), quantos);
        ASSERT_EQ(j.LabelTotal->text(), total);
    };
    novo("1", "R$ 10,00");
    banco.dialogos().perguntas.clear();
    banco.dialogos().respostas = {false};
    j.btnCancelar->click();
    EXPECT_EQ(banco.dialogos().perguntas, QStringList{TKdPadrao::PerguntaSairSemSalvar});
    EXPECT_TRUE(j.btnCancelar->isEnabled()) << "No keeps the edit";
    EXPECT_EQ(texto(itens), "1");
    banco.dialogos().respostas = {true};
    j.btnCancelar->click();
    EXPECT_EQ(banco.dialogos().perguntas.size(), 2);
    EXPECT_FALSE(j.btnCancelar->isEnabled());
    EXPECT_EQ(texto(itens), "0");
    EXPECT_EQ(j.LabelTotal->text(), "R$ 0,00");
    EXPECT_EQ(j.QtdItens(), 0);

    // Saved, the item stays; a new one then left by closing the window goes, once the question is answered.
    novo("1", "R$ 10,00");
    j.btnSalvar->click();
    novo("2", "R$ 20,00");
    banco.dialogos().perguntas.clear();
    banco.dialogos().respostas = {true};
    j.close();
    EXPECT_FALSE(j.isVisible());
    EXPECT_EQ(banco.dialogos().perguntas, QStringList{TKdPadrao::PerguntaSairSemSalvar});
    EXPECT_EQ(texto(itens), "1");
}

// A click on "Valor Un." after an NCM is typed: the NCM's exit (on to CEST and CFOP for a valid code, back to
// itself for an invalid one) runs and gives way to the click, so what is typed next is the unit value and
// never the NCM, and the item is stored at that value.
TEST_F(DigitacaoJanelas, CliqueDepoisDoNCMFicaOndeOUsuarioClicou) {
    // Found from the code: every exit handler of a window that moves the focus itself. Each is one the click
    // below goes through (the NCM's exit runs the CEST's).
    std::set<QString> movem;
    const QRegularExpression saida(
        QStringLiteral(R"re(\n\w[^\n]*::(\w*Exit)\([^\n]*\{\n((?:[^\n]*\n)*?)\})re"));
    const QString raiz = sourceDir();
    QDirIterator it(raiz, {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString caminho = it.next();
        const QString rel = QDir(raiz).relativeFilePath(caminho);
        if (rel.startsWith(u"tests/") || rel.startsWith(u"build") || rel.startsWith(u"bench/"))
            continue;
        const QString fonte = QString::fromUtf8(readFile(caminho));
        for (auto m = saida.globalMatch(fonte); m.hasNext();) {
            const auto x = m.next();
            if (x.captured(2).contains(QStringLiteral("setFocus(")) ||
                x.captured(2).contains(QStringLiteral("focusNextChild(")))
                movem.insert(QFileInfo(rel).completeBaseName() + u'.' + x.captured(1));
        }
    }
    std::cout << "exits that move the focus: "
              << QStringList(movem.begin(), movem.end()).join(u' ').toStdString() << std::endl;
    EXPECT_EQ(movem, (std::set<QString>{QStringLiteral("UnitNF_Itens.EditNCMExit"),
                                        QStringLiteral("UnitNF_Itens.EditCESTExit")}));
    TFormNF_Itens j;
    j.ID_NF = nota();
    mostrar(j);
    TeclaSegurada mao;
    auto teclar = [&](const QString& t) {
        if (mao.disponivel())
            mao.digitar(t, 20);
        else
            QTest::keyClicks(alvoDoTeclado(), t, Qt::NoModifier, 20);
    };
    auto clicar = [&](QWidget* w) {
        if (mao.disponivel()) {
            mao.clicar(w->mapToGlobal(w->rect().center()));
            return;
        }
        QTest::mouseClick(w, Qt::LeftButton);
        QApplication::processEvents();
    };
    for (const char* ncm : {"22021000", "123"}) {
        SCOPED_TRACE(ncm);
        j.btnNovo->click();
        foco(j.EditXPROD);
        teclar(QStringLiteral("cafe"));
        foco(j.EditNCM);
        j.EditNCM->selectAll();
        teclar(QString::fromLatin1(ncm));
        clicar(j.EditVUNCOM);
        EXPECT_EQ(QApplication::focusWidget(), j.EditVUNCOM)
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
        j.EditVUNCOM->selectAll();
        teclar(QStringLiteral("5,00"));
        EXPECT_EQ(j.EditNCM->text(), QString::fromLatin1(ncm));
        EXPECT_TRUE(j.EditVUNCOM->text().startsWith(QStringLiteral("5,00")))
            << j.EditVUNCOM->text().toStdString();
        responderSim();
        j.btnCancelar->click();
    }
}

// A town that names nothing of the list: the code beside a client's or supplier's town shows at once that
// no town is held, as it is typed (not only once the list is left), and the MDF-e's loading and unloading
// lists refuse it by its name, adding nothing.
TEST_F(DigitacaoJanelas, MunicipioDesconhecidoNaoFicaNemEntraNaLista) {
    auto enter = [] {
        QTest::keyClick(alvoDoTeclado(), Qt::Key_Return);
        QApplication::processEvents();
    };
    {
        responderSim();
        std::unique_ptr<QDialog> j = editor<TFormFornecedores2>(1);
        mostrar(*j);
        auto* uf = j->findChild<QComboBox*>(QStringLiteral("ComboBoxUF"));
        auto* municipio = j->findChild<QComboBox*>(QStringLiteral("ComboBoxMunicipio"));
        auto* codigo = j->findChild<QLabel*>(QStringLiteral("LabelCodMun"));
        digitar(uf, "SP", 0);
        digitar(municipio, "campinas", 0);
        QTest::keyClick(alvoDoTeclado(), Qt::Key_Tab);
        ASSERT_EQ(codigo->text(), "3509502");
        digitar(municipio, "sao paulx", 0);
        ASSERT_TRUE(municipio->hasFocus());
        EXPECT_EQ(codigo->text(), "0000000");
        j->hide();
    }
    const struct {
        const char* janela;
        std::function<std::unique_ptr<QDialog>()> abrir;
        const char* lista;
        const char* botao;
        std::function<int(QDialog&)> quantos;
    } casos[] = {
        {"carregamento", [] { return editor<TFormMDF2>(1); }, "ComboBoxMunCarga", "btnAddCarga",
         [](QDialog& j) { return static_cast<TFormMDF2&>(j).ListBoxCarga->count(); }},
        {"descarregamento", [] { return std::make_unique<TFormMDF_Descargas>(); }, "ComboBoxMun", "btnAddMun",
         [](QDialog& j) { return static_cast<TFormMDF_Descargas&>(j).BufMunicipios.RecordCount(); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.janela);
        responderSim();
        std::unique_ptr<QDialog> j = c.abrir();
        mostrar(*j);
        const int antes = c.quantos(*j);
        digitar(j->findChild<QComboBox*>(QString::fromLatin1(c.lista)), "sao paulx", 0);
        enter();
        avisos().clear();
        j->findChild<QAbstractButton*>(QString::fromLatin1(c.botao))->click();
        EXPECT_EQ(avisos(), QStringList{QString::fromUtf8("Município não encontrado: SAO PAULX")});
        EXPECT_EQ(c.quantos(*j), antes);
        j->hide();
    }
}

// The correction letter's group and field are the layout's tag names: typed "ide" and "xObs", they stay
// so in every family's letter, after the boxes are left.
TEST_F(DigitacaoJanelas, CartaDeCorrecaoGuardaAsTagsComoDigitadas) {
    const struct {
        const char* janela;
        std::function<std::unique_ptr<TKdPadrao>()> abrir;
    } casos[] = {{"CT-e", janela<TFormCTE_CartaCorrecao>()}, {"CT-e OS", janela<TFormCTEOS_CartaCorrecao>()}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.janela);
        std::unique_ptr<TKdPadrao> j = c.abrir();
        mostrar(*j);
        j->findChild<QAbstractButton*>(QStringLiteral("btnNovo"))
            ? j->findChild<QAbstractButton*>(QStringLiteral("btnNovo"))->click()
            : j->findChild<QAbstractButton*>(QStringLiteral("btnNova"))->click();
        auto* grupo = j->findChild<QLineEdit*>(QStringLiteral("EditGrupo"));
        auto* campo = j->findChild<QLineEdit*>(QStringLiteral("EditCampo"));
        digitar(grupo, "ide", 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        digitar(campo, "xObs", 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(grupo->text(), "ide");
        EXPECT_EQ(campo->text(), "xObs");
        responderSim();
        j->hide();
    }
}

// "Configurações Fiscais" opened before any certificate was chosen (a certificate file not named yet or
// the new installation's default naming no file, or an installed certificate without its serial) says
// nothing; a certificate named that cannot be read still
// says so.
TEST_F(DigitacaoJanelas, ConfiguracoesFiscaisSemCertificadoNaoAvisam) {
    const struct {
        bool arquivo;
        const char* caminho;
        QStringList avisos;
    } casos[] = {{true, "", {}},
                 {true, TConfig::kCertificadoA1Padrao, {}},
                 {false, "", {}},
                 {true, "/nao/existe/certificado.pfx", {QStringLiteral("Erro na leitura do certificado!")}}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caminho);
        config.SetNFCertA1(c.arquivo);
        config.SetNF_LocalCertA1(QString::fromLatin1(c.caminho));
        config.SetCertSerialWindows(QString());
        avisos().clear();
        TFormConfigFiscal j;
        mostrar(j);
        EXPECT_EQ(avisos(), c.avisos);
        j.hide();
    }
}

// Typing straight on after a code the code rule refuses (four characters without "Balança"): what is typed
// next stays in the fields it was typed into, the code is marked, and the save says why and stops.
TEST_F(DigitacaoJanelas, ProdutoDigitadoDeSeguidaGuardaODigitado) {
    config.SetReservar4DigitosBalanca(true);
    TFormProdutos2 j;
    j.Acao = TAcao::acNovo;
    mostrar(j);
    TeclaSegurada mao;
    auto teclar = [&](const QString& t) {
        if (mao.disponivel())
            mao.digitar(t, 20);
        else
            QTest::keyClicks(alvoDoTeclado(), t, Qt::NoModifier, 20);
    };
    auto tab = [&](int vezes) {
        for (int i = 0; i < vezes; ++i)
            if (mao.disponivel())
                mao.teclar(0xff09, 20);
            else
                QTest::keyClick(alvoDoTeclado(), Qt::Key_Tab);
    };
    foco(j.EditCPROD);
    teclar("1001");
    tab(1);
    teclar("arroz tipo 1");
    tab(4); // "Balança", cost, margin, price
    teclar("10");
    tab(1);
    EXPECT_EQ(j.EditCPROD->text(), "1001");
    EXPECT_EQ(j.EditXPROD->text(), "ARROZ TIPO 1");
    EXPECT_EQ(j.EditVENDA->text(), "10,0000");
    EXPECT_TRUE(j.Invalido(j.EditCPROD));
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join(u'|').toStdString();
    j.btnSalvar->click();
    EXPECT_EQ(avisos(),
              QStringList{QString::fromUtf8("Os códigos de 4 digitos são reservados apenas para balança!")});
    EXPECT_TRUE(j.isVisible());
    EXPECT_EQ(texto(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS WHERE CPROD = '1001'")), "0");
    responderSim();
    j.hide();
}

// Every editable list the windows' code makes, found in the sources (a list made editable by the base
// window's rule, an editable combo of the fiscal kit, a box made editable by hand): each is a member below,
// and each member's window, at the save or the "Adicionar" that takes the list, refuses a text that names
// no item by the list's name and keeps the focus on it. Leaving the list by the keyboard refuses it too.
// The civil state of the client is a free text by its own rule, not a list.
TEST_F(DigitacaoJanelas, CadaListaEditavelRecusaPeloNomeOQueNaoNomeiaItem) {
    // ---- the members, from the code ----
    std::set<QString> achadas;
    const QRegularExpression feitas[] = {
        QRegularExpression(QString::fromLatin1(
            R"re(ListaEditavel\(\s*(?:combo\(QStringLiteral\("(\w+)"\)\)|(\w+)\s*[,)]))re")),
        QRegularExpression(
            QString::fromLatin1(R"re(\bCombo\([^;]*?QStringLiteral\("(ComboBox\w+)"\)[^;]*?,\s*true\))re")),
        QRegularExpression(QString::fromLatin1(R"re((\w+)->setEditable\(true\))re"))};
    const QString raiz = sourceDir();
    QDirIterator it(raiz, {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString caminho = it.next();
        const QString rel = QDir(raiz).relativeFilePath(caminho);
        if (rel.startsWith(u"tests/") || rel.startsWith(u"build") || rel.startsWith(u"bench/") ||
            rel == u"app/ui/KdPadrao.cpp" || rel == u"fiscal/comum/ui/CamposJanela.cpp")
            continue;
        const QString fonte = QString::fromUtf8(readFile(caminho));
        for (const QRegularExpression& re : feitas)
            for (auto m = re.globalMatch(fonte); m.hasNext();) {
                const auto a = m.next();
                const QString nome = a.captured(1).isEmpty() ? a.captured(2) : a.captured(1);
                if (nome != u"c" && nome != u"lista")
                    achadas.insert(QFileInfo(rel).completeBaseName() + u'.' + nome);
            }
    }

    // ---- what each member's window does ----
    const int idNota = nota();
    const Transporte t = transporte();
    using Acao = std::function<void(TKdPadrao&)>;
    const auto clicar = [](const char* botao) {
        return Acao([botao](TKdPadrao& j) {
            auto* b = j.findChild<QAbstractButton*>(QString::fromLatin1(botao));
            ASSERT_TRUE(b) << botao;
            b->click();
        });
    };
    const Acao aceitar = [](TKdPadrao& j) { j.accept(); };
    const auto preencher = [](std::initializer_list<std::pair<const char*, const char*>> campos) {
        return [campos = std::vector(campos)](TKdPadrao& j) {
            for (const auto& [nome, valor] : campos)
                j.findChild<QLineEdit*>(QString::fromLatin1(nome))->setText(QString::fromLatin1(valor));
        };
    };
    const auto lista = [](const char* nome) {
        return [nome](TKdPadrao& j, const char* texto) {
            digitar(j.findChild<QComboBox*>(QString::fromLatin1(nome)), texto, 0);
        };
    };
    struct Membro {
        QString chave; // the source file's name, the list's name
        std::function<std::unique_ptr<TKdPadrao>()> abrir;
        std::function<void(TKdPadrao&)> antes;                      // what the action needs besides the list
        std::function<void(TKdPadrao&, const char*)> listasValidas; // lists the action reads first
        Acao acao;
    };
    const std::function<void(TKdPadrao&)> nada = [](TKdPadrao&) {};
    const std::function<void(TKdPadrao&, const char*)> nenhuma = [](TKdPadrao&, const char*) {};
    const auto combustivel = [] {
        auto j = std::make_unique<TFormNF_COMBUSTIVEL>();
        j->ID_ITEM = 1;
        return std::unique_ptr<TKdPadrao>(std::move(j));
    };
    const auto reboquesNovo = [&](TKdPadrao& j) {
        clicar("btnNovo")(j);
        preencher({{"EditPLACA", "ABC1D23"}})(j);
    };
    // The carrier's boxes are open with a freight paid by someone (0, by the sender).
    const auto frete = [](TKdPadrao& j) {
        janelas::SelecionarCodigo(j.findChild<QComboBox*>(QStringLiteral("ComboBoxMODFRETE")), 0);
    };
    const auto cteos = preencher({{"EditTAF", "000000000012"}});
    const auto mdf = preencher({{"EditRNTRC", "12345678"}, {"EditPLACA", "ABC1D23"}});
    const std::vector<Membro> membros = {
        {"UnitNF_Transporte.ComboBoxUFTransp", naNota<TFormNF_Transporte>(idNota), frete, nenhuma, aceitar},
        {"UnitNF_Transporte.ComboBoxMunicipio", naNota<TFormNF_Transporte>(idNota), frete, nenhuma, aceitar},
        {"UnitNF_Transporte.ComboBoxUFVeic", naNota<TFormNF_Transporte>(idNota), frete, nenhuma, aceitar},
        {"UnitNF_Transporte.ComboBoxUFReboque", naNota<TFormNF_Transporte>(idNota),
         [&](TKdPadrao& j) {
             frete(j);
             preencher({{"EditPlacaReb", "ABC1D23"}})(j);
         },
         nenhuma, clicar("btnAddReboque")},
        {"UnitNF_LocalEntregaRetirada.ComboBoxUF", naNota<TFormNF_LocalEntregaRetirada>(idNota), nada,
         nenhuma, aceitar},
        {"UnitNF_LocalEntregaRetirada.ComboBoxMunicipio", naNota<TFormNF_LocalEntregaRetirada>(idNota), nada,
         nenhuma, aceitar},
        {"UnitNF_COMBUSTIVEL.ComboBoxANP", combustivel, nada, nenhuma, aceitar},
        {"UnitNF_COMBUSTIVEL.ComboBoxUFCONS", combustivel, nada, nenhuma, aceitar},
        {"UnitNF_COMBUSTIVEL.ComboBoxCUFORIG", combustivel, nada, nenhuma, clicar("btnADD")},
        {"UnitNF_ReferenciadaProdutor.ComboBoxUF", naNota<TFormNF_ReferenciadaProdutor>(idNota), nada,
         nenhuma, clicar("btnAdd")},
        {"UnitCTEOS_2.ComboBoxUF_Ini", t.cteos, cteos, nenhuma, clicar("btnSalvar")},
        {"UnitCTEOS_2.ComboBoxUF_Fim", t.cteos, cteos, nenhuma, clicar("btnSalvar")},
        {"UnitCTEOS_2.ComboBoxVEIC_UF", t.cteos, cteos, nenhuma, clicar("btnSalvar")},
        {"UnitCTEOS_2.ComboBoxMunicipio_Ini", t.cteos, cteos, lista("ComboBoxUF_Ini"), clicar("btnSalvar")},
        // Another state than the issuer's: the charter term of twelve digits.
        {"UnitCTEOS_2.ComboBoxMunicipio_Fim", t.cteos, cteos,
         [](TKdPadrao& j, const char*) {
             digitar(j.findChild<QComboBox*>(QStringLiteral("ComboBoxUF_Fim")), "RJ", 0);
         },
         clicar("btnSalvar")},
        {"UnitCTE_2.ComboBoxUF_Ini", t.cte, nada, nenhuma, clicar("btnSalvar")},
        {"UnitCTE_2.ComboBoxMunicipio_Ini", t.cte, nada, lista("ComboBoxUF_Ini"), clicar("btnSalvar")},
        {"UnitCTE_2.ComboBoxMunicipio_Fim", t.cte, nada, lista("ComboBoxUF_Fim"), clicar("btnSalvar")},
        {"UnitNF_Outros.ComboBoxCBENEF",
         [] {
             auto j = std::make_unique<TFormNF_Outros>();
             j->ID_Item = 1;
             return std::unique_ptr<TKdPadrao>(std::move(j));
         },
         nada, nenhuma, aceitar},
        {"UnitCTE_2.ComboBoxUF_Fim", t.cte, nada, nenhuma, clicar("btnSalvar")},
        {"UnitMDF2.ComboBoxUFINI", t.mdf, mdf, nenhuma, clicar("btnSalvar")},
        {"UnitMDF2.ComboBoxUFFIM", t.mdf, mdf, nenhuma, clicar("btnSalvar")},
        {"UnitMDF2.ComboBoxUFVeiculo", t.mdf, mdf, nenhuma, clicar("btnSalvar")},
        {"UnitMDF2.ComboBoxUFPercurso", t.mdf, nada, nenhuma, clicar("btnAddPercurso")},
        {"UnitMDF2.ComboBoxUFCarga", t.mdf, nada, nenhuma, clicar("btnAddCarga")},
        {"UnitMDF2.ComboBoxMunCarga", t.mdf, nada, lista("ComboBoxUFCarga"), clicar("btnAddCarga")},
        {"UnitMDF_Reboques.ComboBoxUF", t.reboques, reboquesNovo, nenhuma, clicar("btnSalvar")},
        {"UnitMDF_Descargas.ComboBoxUF", janela<TFormMDF_Descargas>(), nada, nenhuma, clicar("btnAddMun")},
        {"UnitMDF_Descargas.ComboBoxMun", janela<TFormMDF_Descargas>(), nada, lista("ComboBoxUF"),
         clicar("btnAddMun")},
        {"EdicaoPessoa.ComboBoxUF", [] { return std::unique_ptr<TKdPadrao>(pessoa<TFormClientes2>()); },
         preencher({{"EditRazao", "MARIA"}}), nenhuma, clicar("btnSalvar")},
        {"EdicaoPessoa.ComboBoxMunicipio",
         [] { return std::unique_ptr<TKdPadrao>(pessoa<TFormFornecedores2>()); },
         preencher({{"EditRazao", "MARIA"}}), lista("ComboBoxUF"), clicar("btnSalvar")},
        {"UnitConfigGeral.ComboBoxUF", janela<TFormConfigGeral>(), nada, nenhuma, clicar("btnSalvar")},
        {"UnitConfigGeral.ComboBoxMunicipio", janela<TFormConfigGeral>(), nada, lista("ComboBoxUF"),
         clicar("btnSalvar")},
    };
    std::set<QString> cobertas{QStringLiteral("UnitClientes2.ComboBoxEstadoCivil")};
    for (const Membro& m : membros)
        cobertas.insert(m.chave);
    QStringList semMembro, semLista;
    for (const QString& a : achadas)
        if (!cobertas.count(a))
            semMembro << a;
    for (const QString& c : cobertas)
        if (!achadas.count(c))
            semLista << c;
    EXPECT_TRUE(semMembro.isEmpty()) << "lists with no member here: " << semMembro.join(u' ').toStdString();
    EXPECT_TRUE(semLista.isEmpty()) << "members the code no longer makes: "
                                    << semLista.join(u' ').toStdString();
    EXPECT_EQ(achadas.size(), 34u);

    const std::set<QString> palavrasProprias{
        QStringLiteral("EdicaoPessoa.ComboBoxMunicipio"), QStringLiteral("UnitConfigGeral.ComboBoxUF"),
        QStringLiteral("UnitConfigGeral.ComboBoxMunicipio"), QStringLiteral("UnitMDF2.ComboBoxMunCarga"),
        QStringLiteral("UnitMDF_Descargas.ComboBoxMun")};
    int cliquesEmOutraLista = 0;
    for (const Membro& m : membros) {
        SCOPED_TRACE(m.chave.toStdString());
        responderSim();
        std::unique_ptr<TKdPadrao> j = m.abrir();
        mostrar(*j);
        auto* alvo = j->findChild<QComboBox*>(m.chave.section(u'.', 1));
        ASSERT_TRUE(alvo);
        ASSERT_TRUE(TKdPadrao::EhListaEditavel(alvo));
        const QString nome = TKdPadrao::NomeDaLista(alvo);
        EXPECT_FALSE(nome.isEmpty());
        m.antes(*j);
        m.listasValidas(*j, "SP");
        ASSERT_TRUE(alvo->isEnabled());
        digitar(alvo, "QQ", 0);
        ASSERT_EQ(alvo->currentText(), QStringLiteral("QQ"));
        avisos().clear();
        m.acao(*j);
        QApplication::processEvents();
        // By the lists' one rule, or by the words of the windows whose town (or issuer) lists name the
        // state or the issuer as well.
        ASSERT_EQ(avisos().size(), 1) << avisos().join(u'|').toStdString();
        if (palavrasProprias.count(m.chave))
            EXPECT_TRUE(avisos().first().contains(QStringLiteral("QQ"))) << avisos().first().toStdString();
        else
            EXPECT_EQ(avisos().first(), TKdPadrao::RecusaDaLista(nome, QStringLiteral("QQ")));
        EXPECT_TRUE(alvo->hasFocus());
        EXPECT_TRUE(j->isVisible());
        // Left by the keyboard, the list says so at once and keeps the focus.
        avisos().clear();
        QTest::keyClick(alvoDoTeclado(), Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(avisos(), QStringList{TKdPadrao::RecusaDaLista(nome, QStringLiteral("QQ"))});
        EXPECT_TRUE(alvo->hasFocus());
        // Left by a click into another list, whose pop-up (a window of its own) opens and takes the focus:
        // the list says so as well, and the other list's pop-up closes under the message.
        QComboBox* outra = nullptr;
        for (QComboBox* c : j->findChildren<QComboBox*>())
            if (!outra && c != alvo && c->isVisible() && c->isEnabled() && c->count() > 0)
                outra = c;
        if (outra) {
            ++cliquesEmOutraLista;
            avisos().clear();
            outra->setFocus(Qt::MouseFocusReason);
            outra->showPopup();
            QApplication::processEvents();
            EXPECT_EQ(avisos(), QStringList{TKdPadrao::RecusaDaLista(nome, QStringLiteral("QQ"))});
            EXPECT_FALSE(outra->view()->isVisible());
            // The window's focus is back in the list (offscreen, the closed pop-up keeps the activation a
            // window manager gives back).
            EXPECT_EQ(j->focusWidget(), alvo);
        }
        // Named by its caption on screen, apart from every other list of its window, and never by a frame
        // that holds other fields too.
        for (QComboBox* c : j->findChildren<QComboBox*>())
            if (c != alvo && TKdPadrao::EhListaEditavel(c)) {
                EXPECT_NE(TKdPadrao::NomeDaLista(c), nome) << c->objectName().toStdString();
            }
        if (auto* g = qobject_cast<QGroupBox*>(alvo->parentWidget())) {
            const bool outros = g->findChildren<QComboBox*>().size() + g->findChildren<QLineEdit*>().size() >
                                1 + alvo->findChildren<QLineEdit*>().size();
            if (outros) {
                EXPECT_NE(nome, g->title());
            }
        }
        banco.dialogos().respostas = QList<bool>(8, true);
        Desselecionar(alvo);
        j->hide();
    }
    // Every member but the three whose window holds no other list with items (only an empty town list).
    EXPECT_GE(cliquesEmOutraLista, int(membros.size()) - 3);
}

// Every party-id box of the document editors, found in the sources and then in each window: an id with no
// client row is refused by the party's name and the id, and the box keeps the party it had, so no caption
// goes blank and no save meets the database's key.
TEST_F(DigitacaoJanelas, CadaCaixaDeIdDaParteRecusaUmIdSemCliente) {
    std::set<QString> arquivos;
    const QRegularExpression caixa(
        QString::fromLatin1(R"re(QStringLiteral\("EditID(Cliente|Tomador)?"\))re"));
    const QString raiz = sourceDir();
    QDirIterator it(raiz + QStringLiteral("/fiscal"), {QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString caminho = it.next();
        if (caixa.match(QString::fromUtf8(readFile(caminho))).hasMatch())
            arquivos.insert(QFileInfo(caminho).completeBaseName());
    }
    const std::set<QString> janelas{QStringLiteral("UnitNF_2"), QStringLiteral("UnitCTEOS_2"),
                                    QStringLiteral("UnitCTE_2"), QStringLiteral("UnitCTE_Listas")};
    EXPECT_EQ(arquivos, janelas);

    const Transporte t = transporte();
    const int idNota = nota();
    const struct {
        const char* janela;
        std::function<std::unique_ptr<TKdPadrao>()> abrir;
        int caixas;
    } casos[] = {{"NF-e", abrirCom(&TFormNF_2::ID_NF, idNota, true), 1},
                 {"CT-e OS", t.cteos, 1},
                 {"CT-e", t.cte, 5},
                 {"CT-e anterior", janela<TFormCTE_CHAVES_ANT_CTE>(), 1}};
    const QRegularExpression nomeDaCaixa(
        QStringLiteral("^EditID(Cliente|Tomador|Remetente|Destinatario|Expedidor|Recebedor)$"));
    int achadas = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.janela);
        responderSim();
        std::unique_ptr<TKdPadrao> j = c.abrir();
        mostrar(*j);
        int n = 0;
        for (QLineEdit* e : j->findChildren<QLineEdit*>()) {
            if (!nomeDaCaixa.match(e->objectName()).hasMatch())
                continue;
            SCOPED_TRACE(e->objectName().toStdString());
            ++n;
            const QString antes = e->text();
            e->setEnabled(true);
            e->setText(QStringLiteral("999999"));
            avisos().clear();
            emit e->editingFinished();
            QApplication::processEvents();
            ASSERT_EQ(avisos().size(), 1);
            EXPECT_TRUE(avisos().first().startsWith(QStringLiteral("Cliente 999999 não encontrado para ")))
                << avisos().first().toStdString();
            EXPECT_EQ(e->text(), antes);
        }
        EXPECT_EQ(n, c.caixas);
        achadas += n;
        banco.dialogos().respostas = QList<bool>(8, true);
        j->hide();
    }
    EXPECT_EQ(achadas, 8);
}

// Every document editor's number box, found in the sources by what writes a next number: a number typed,
// lower than the next one too, makes the next that number plus one (next 501, 5 typed: 6); a number left as
// loaded writes nothing. Only the settings window sets the numbers otherwise.
TEST_F(DigitacaoJanelas, CadaCaixaDeNumeroGuardaOProximoDoDigitado) {
    std::set<QString> escrevem;
    const QRegularExpression proximo(QString::fromLatin1(
        R"re(AvancarNumero|DefinirProximoNumero|Set(NF|CTE|CTEOS|MDF)Numero(55|65)?\(|NumeroDigitado\()re"));
    const QString raiz = sourceDir();
    for (const char* pasta : {"fiscal", "shell", "sales", "registers"}) {
        QDirIterator it(raiz + u'/' + QLatin1String(pasta), {QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString caminho = it.next();
            if (caminho.contains(QStringLiteral("/ui/")) &&
                proximo.match(QString::fromUtf8(readFile(caminho))).hasMatch())
                escrevem.insert(QFileInfo(caminho).completeBaseName());
        }
    }
    const std::set<QString> esperadas{QStringLiteral("UnitNF_2"), QStringLiteral("UnitCTE_2"),
                                      QStringLiteral("UnitCTEOS_2"), QStringLiteral("UnitConfigFiscal"),
                                      QStringLiteral("CamposJanela")};
    EXPECT_EQ(escrevem, esperadas);
    // The editors go through the one rule; the settings window stores what it is given.
    for (const char* editor :
         {"fiscal/nfe_editor/ui/UnitNF_2.cpp", "fiscal/transport/ui/cte_editor/UnitCTE_2.cpp",
          "fiscal/transport/ui/cteos/UnitCTEOS_2.cpp"}) {
        const QString fonte = QString::fromUtf8(readFile(raiz + u'/' + QLatin1String(editor)));
        EXPECT_TRUE(fonte.contains(QStringLiteral("NumeroDigitado(")) &&
                    fonte.contains(QStringLiteral("NumeroCarregado(")))
            << editor;
    }

    const Transporte t = transporte();
    const int idNota = nota();
    const struct {
        const char* janela;
        std::function<std::unique_ptr<TKdPadrao>()> abrir;
        const char* caixa;
        std::function<void(int)> definir;
        std::function<int()> ler;
    } casos[] = {
        {"NF-e", abrirCom(&TFormNF_2::ID_NF, idNota, true), "EditNNF",
         [this](int v) { config.SetNFNumero55(v); }, [this] { return config.NumeroNotaFiscal55(); }},
        {"CT-e", t.cte, "EditNCT", [this](int v) { config.SetCTENumero(v); },
         [this] { return config.NumeroCTE(); }},
        {"CT-e OS", t.cteos, "EditNCT", [this](int v) { config.SetCTEOSNumero(v); },
         [this] { return config.NumeroCTEOS(); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.janela);
        responderSim();
        std::unique_ptr<TKdPadrao> j = c.abrir();
        mostrar(*j);
        c.definir(501);
        auto* caixa = j->findChild<QLineEdit*>(QString::fromLatin1(c.caixa));
        ASSERT_TRUE(caixa);
        // Left as loaded: nothing written.
        caixa->setEnabled(true);
        emit caixa->editingFinished();
        EXPECT_EQ(c.ler(), 501);
        for (const auto& [digitado, esperado] :
             {std::pair{"5", 6}, std::pair{"700", 701}, std::pair{"125", 126}}) {
            caixa->setEnabled(true);
            caixa->setText(QString::fromLatin1(digitado));
            emit caixa->editingFinished();
            EXPECT_FALSE(caixa->isEnabled());
            EXPECT_EQ(caixa->text(), QString::fromLatin1(digitado));
            EXPECT_EQ(c.ler(), esperado) << digitado;
        }
        banco.dialogos().respostas = QList<bool>(8, true);
        j->hide();
    }
}

} // namespace
