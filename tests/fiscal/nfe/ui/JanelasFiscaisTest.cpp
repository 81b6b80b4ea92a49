// The NSU window offscreen over a real embedded database: the NSU period with its per-row rules, the key
// filter, the clean-up of summaries and keys added by hand or from a file. Screenshots under
// test-artifacts/ui.
#include "dfe/util/DFeUtil.h"
#include "fiscal/nfe/ui/UnitNSU.h"
#include "platform/core/KdSistemaUI.h"
#include "platform/core/Relogio.h"
#include "tests/sales/BancoVendas.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

using namespace testsupport;

const QString kCNPJ = QStringLiteral("11222333000181");

QString chave(int numero, const QString& cnpj = kCNPJ) {
    return MontarChaveAcesso(35, cnpj, 1, QDate(2026, 3, 10), numero, 1, 12345678, 55);
}

class JanelasFiscais : public BancoVendas {
  protected:
    JanelasFiscais() {
        config().SetEmissorCNPJ(kCNPJ);
        config().SetFantasiaEmissor(QStringLiteral("LOJA"));
    }

    int contar(const QString& sql) { return valor(sql).toInt(); }
    QString arquivo(const QString& nome, const QByteArray& dados) {
        const QString caminho = pasta.filePath(nome);
        writeFile(caminho, dados);
        return caminho;
    }
    static void foto(QWidget& w, const QString& nome) {
        w.grab().save(artifactsDir(QStringLiteral("ui")) + u'/' + nome + QStringLiteral(".png"));
    }

    QTemporaryDir pasta;
};

// ------------------------------------------------------------------------------------ NSU window

class JanelaNSU : public JanelasFiscais {
  protected:
    int linha(const QString& tipo, const QString& k, bool manifestada) {
        TSQLQuery& q = *dm().Consulta;
        q.Close();
        q.SetSQL(QStringLiteral("INSERT INTO NSUS (DATA, NSU, TIPO, CHAVE, XMOTIVO, MANIFESTADA) VALUES "
                                "(:DATA, '000000000000001', :TIPO, :CHAVE, 'Documento localizado', "
                                ":M) RETURNING ID"));
        q.ParamByName(QStringLiteral("DATA")).SetAsDate(QDateToDateTime(Relogio::atual().agora().date()));
        q.ParamByName(QStringLiteral("TIPO")).SetAsString(tipo);
        q.ParamByName(QStringLiteral("CHAVE")).SetAsString(k);
        q.ParamByName(QStringLiteral("M")).SetAsBoolean(manifestada);
        q.Open();
        const int id = q.Fields(0).AsInteger();
        q.Close();
        dm().Transacao->Commit();
        return id;
    }
    static int visiveis(const TFormNSU& j) { return j.DBGridDados->model()->rowCount(); }
};

TEST_F(JanelaNSU, PeriodoRegrasFiltroLimpezaEChaves) {
    const QString n = chave(21, QStringLiteral("99888777000160")),
                  m = chave(22, QStringLiteral("99888777000160"));
    const QString e = chave(23, QStringLiteral("99888777000160"));
    const int completa = linha(QStringLiteral("NOTA COMPLETA"), n, true);
    linha(QStringLiteral("RESUMO NOTA"), n, false);
    const int resumoM = linha(QStringLiteral("RESUMO NOTA"), m, false);
    linha(QStringLiteral("RESUMO EVENTO"), e, true);
    config().SetUltimoNSU(QStringLiteral("000000000000040"));
    TKdSistemaUIFalso sistema;
    TFormNSU j;
    EXPECT_EQ(j.windowTitle(), QStringLiteral("LOJA - Baixar NFs por NSU"));
    EXPECT_EQ(j.LabelQTDReg->text(), QStringLiteral("4 registros"));
    EXPECT_EQ(j.EditUltimaNSU->text(), QStringLiteral("40"));
    EXPECT_FALSE(j.EditUltimaNSU->isEnabled());
    EXPECT_FALSE(j.Barra->isVisibleTo(&j));
    foto(j, QStringLiteral("FormNSU"));

    // Per row: a full note is not deleted, a manifested row is not manifested again.
    j.Atualizar(completa);
    EXPECT_FALSE(j.btnExcluir->isEnabled());
    EXPECT_FALSE(j.btnReconhecer->isEnabled());
    EXPECT_FALSE(j.btnTomarCiencia->isEnabled());
    j.Atualizar(resumoM);
    EXPECT_TRUE(j.btnExcluir->isEnabled());
    EXPECT_TRUE(j.btnReconhecer->isEnabled());
    EXPECT_TRUE(j.btnTomarCiencia->isEnabled());

    // Part of a key filters the grid as plain text; clearing shows every row. The counter counts the rows
    // shown.
    j.EditChave->setText(m.mid(25, 9));
    EXPECT_EQ(visiveis(j), 1);
    EXPECT_EQ(j.LabelQTDReg->text(), QStringLiteral("1 registros"));
    j.EditChave->setText(QStringLiteral(".*"));
    EXPECT_EQ(visiveis(j), 0);
    EXPECT_EQ(j.LabelQTDReg->text(), QStringLiteral("0 registros"));
    j.EditChave->clear();
    EXPECT_EQ(visiveis(j), 4);
    EXPECT_EQ(j.LabelQTDReg->text(), QStringLiteral("4 registros"));

    // Clean-up keeps the full note and its summary; M's summary and the event summary go.
    dialogos().respostas = {true};
    j.btnLimpar->click();
    EXPECT_EQ(dialogos().perguntas.last(), QStringLiteral("Deseja limpar todas os resumos do Periodo?"));
    EXPECT_EQ(j.LabelQTDReg->text(), QStringLiteral("2 registros"));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM NSUS WHERE CHAVE = '%1'").arg(n)), 2);

    // Keys: an invalid one typed is refused; a file with one valid key, one with a wrong digit, an empty
    // line and the key of an alphanumeric CNPJ adds two rows, the last with its letters.
    const QString alfa = chave(24, QStringLiteral("12ABC34501DE35"));
    j.EditChave->setText(m.left(43) + QString::number((m.right(1).toInt() + 1) % 10));
    j.btnAdicionarChave->click();
    EXPECT_EQ(dialogos().avisos.last(), QStringLiteral("Chave inválida!"));
    // The refused key stays in the box, filtering the grid to no row.
    EXPECT_EQ(j.LabelQTDReg->text(), QStringLiteral("0 registros"));
    j.EditChave->clear();
    sistema.respostas = {
        arquivo(QStringLiteral("chaves.txt"),
                (m + QStringLiteral("\n") + e.left(43) + QString::number((e.right(1).toInt() + 1) % 10) +
                 QStringLiteral("\n\n") + alfa + QStringLiteral("\n"))
                    .toUtf8())};
    j.btnImportarChaves->click();
    EXPECT_EQ(sistema.filtros.last(), QStringLiteral("Texto|*.txt"));
    EXPECT_EQ(j.LabelQTDReg->text(), QStringLiteral("4 registros"));
    for (const QString& importada : {m, alfa})
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM NSUS WHERE CHAVE = '%1' AND NSU = "
                                        "'000000000000000' AND XMOTIVO = 'Chave importada manualmente'")
                             .arg(importada)),
                  1)
            << importada.toStdString();
    // A file that cannot be read adds nothing and raises the file's error to the error handler.
    const int avisos = dialogos().avisos.size();
    sistema.respostas = {QStringLiteral("/nonexistent-folder/chaves.txt")};
    const QString erro = erroDe([&] { j.btnImportarChavesClick(); });
    EXPECT_TRUE(erro.startsWith(
        QStringLiteral("Não foi possível abrir o arquivo \"/nonexistent-folder/chaves.txt\": ")))
        << erro.toStdString();
    EXPECT_EQ(dialogos().avisos.size(), avisos);
    EXPECT_EQ(j.LabelQTDReg->text(), QStringLiteral("4 registros"));

    // Exporting the keys of the period through the window.
    const QTemporaryDir destino;
    sistema.respostas = {destino.path()};
    j.btnExportarChaves->click();
    EXPECT_TRUE(j.isEnabled());
    EXPECT_EQ(QString::fromUtf8(readFile(destino.filePath(QStringLiteral("Chaves.txt"))))
                  .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)
                  .size(),
              4);

    // A period without rows leaves only searching, adding, importing and cleaning.
    j.dtpInicio->setDate(QDate(2001, 1, 1));
    j.dtpFim->setDate(QDate(2001, 1, 2));
    EXPECT_EQ(j.LabelQTDReg->text(), QStringLiteral("0 registros"));
    for (QPushButton* b : j.findChildren<QPushButton*>()) {
        const bool livre = b == j.btnBuscarDocumentos || b == j.btnAdicionarChave ||
                           b == j.btnImportarChaves || b == j.btnLimpar;
        EXPECT_EQ(b->isEnabled(), livre) << b->objectName().toStdString();
    }
}

// Row A chosen, then part of B's key typed: only B is shown and no row is chosen, so no action reaches A (nor
// B, which the user did not choose). Down then chooses B, the row the user sees; "Limpar todos Resumos"
// asks about the period and cleans the period's summaries, the ones the filter hides too.
TEST_F(JanelaNSU, FiltroQueEscondeALinhaEscolhidaNaoDeixaNenhuma) {
    const QString a = chave(31, QStringLiteral("12ABC34501DE35")),
                  b = chave(32, QStringLiteral("12ABC34501DE35"));
    const int idA = linha(QStringLiteral("RESUMO NOTA"), a, false);
    const int idB = linha(QStringLiteral("RESUMO NOTA"), b, false);
    TKdSistemaUIFalso sistema;
    TFormNSU j;
    j.Atualizar(idA);
    ASSERT_TRUE(j.btnExcluir->isEnabled());
    j.EditChave->setText(b.mid(25, 9));
    ASSERT_EQ(visiveis(j), 1);
    const struct {
        const char* nome;
        QPushButton* botao;
        std::function<void()> clicar;
    } acoes[] = {{"Excluir", j.btnExcluir, [&] { j.btnExcluirClick(); }},
                 {"Reconhecer", j.btnReconhecer, [&] { j.btnReconhecerClick(false); }},
                 {"Tomar Ciência", j.btnTomarCiencia, [&] { j.btnReconhecerClick(true); }},
                 {"Imprimir", j.btnImprimir, [&] { j.btnImprimirClick(); }},
                 {"Copiar Chave", j.btnCopiarChave, [&] { j.btnCopiarChaveClick(); }}};
    for (const auto& acao : acoes) {
        SCOPED_TRACE(acao.nome);
        EXPECT_FALSE(acao.botao->isEnabled());
        dialogos().respostas = {true};
        dialogos().perguntas.clear();
        dialogos().avisos.clear();
        EXPECT_NO_THROW(acao.clicar());
        EXPECT_TRUE(dialogos().perguntas.isEmpty()) << dialogos().perguntas.join(u'|').toStdString();
        EXPECT_TRUE(dialogos().avisos.isEmpty()) << dialogos().avisos.join(u'|').toStdString();
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM NSUS WHERE MANIFESTADA = FALSE")), 2);
    }

    QTest::keyClick(j.EditChave, Qt::Key_Down);
    EXPECT_EQ(j.BufDados.FieldByName(QStringLiteral("ID")).AsInteger(), idB);
    EXPECT_TRUE(j.btnExcluir->isEnabled());

    dialogos().respostas = {true};
    j.btnLimpar->click();
    EXPECT_EQ(dialogos().perguntas.last(), QStringLiteral("Deseja limpar todas os resumos do Periodo?"));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM NSUS WHERE ID = %1").arg(idA)), 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM NSUS WHERE ID = %1").arg(idB)), 0);
}

// The NSU boxes and the key box are digit strings: leaving them keeps every digit and the leading zeros
// (a 44-digit key used to come back through a double with its last digits changed).
TEST_F(JanelaNSU, CaixasDeDigitosSaemComoDigitadas) {
    TFormNSU j;
    const QString chave44 = chave(7, QStringLiteral("99888777000160"));
    const struct {
        QLineEdit* edit;
        QString texto;
    } casos[] = {{j.EditUltimaNSU, QStringLiteral("000000000000123")},
                 {j.EditMaxNSU, QStringLiteral("000000000000123")},
                 {j.EditChave, chave44}};
    for (const auto& c : casos) {
        c.edit->setEnabled(true);
        c.edit->setText(c.texto);
        QFocusEvent saida(QEvent::FocusOut);
        QApplication::sendEvent(c.edit, &saida);
        EXPECT_EQ(c.edit->text(), c.texto) << c.edit->objectName().toStdString();
    }
}

} // namespace
