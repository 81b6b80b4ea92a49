#pragma once
// The CT-e list's window fixture: the window fixture with the fake authority of São Paulo, a clock at now
// and the events hook recorded; shared by the list's tests and the events window's.
#include "tests/fiscal/transport/cte/LigacaoCTe.h"
#include "tests/fiscal/transport/ui/cte_editor/JanelasCTe.h"

#include "fiscal/comum/ui/ListaDocumentos.h"
#include "fiscal/transport/ui/cte/UnitCTE.h"
#include "platform/core/KdSistemaUI.h"
#include "tests/support/RelogioFalso.h"
#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/FusoFixo.h"
#include "tests/support/sefaz/PerfilCTe.h"
#include "tests/support/tls/KitTls.h"

#include <QImage>
#include <QRect>
#include <QTableView>
#include <QTemporaryDir>

namespace testecte {

using namespace testsupport;
using namespace testsupport::sefaz;

inline QString textoPdf(const QString& pdf) {
    QByteArray saida;
    EXPECT_EQ(rodarPrograma(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}, &saida), 0);
    return QString::fromUtf8(saida);
}

// The list and the rejection window over the window fixture, with the fake authority of São Paulo.
class ListaCTe : public JanelasCTe {
  protected:
    FusoFixo fuso;
    // Now, so that the rows written by the engine and by the test fall in the list's month; waits pass at
    // once.
    RelogioFalso relogio{QDateTime::currentDateTime()};
    AutoridadeCTe sefaz;
    QTemporaryDir pasta;
    TKdSistemaUIFalso sistema;
    int remetente = 0, destinatario = 0;

    void SetUp() override {
        JanelasCTe::SetUp();
        config.SetNFCertA1(true);
        config.SetNF_LocalCertA1(certificadoA1(QStringLiteral("cliente")));
        config.SetNFCertSenha(QStringLiteral("1234"));
        config.SetNF_Local_Arquivos(pasta.path());
        config.SetNFContigencia(false);
        TCTE::AjustarComponente = [this](cte::TMcCTe& mc) { testecte::LigarComponente(mc, sefaz); };
        TCTE::ImprimirCTe = [this](cte::TMcCTe&) { impressos << QStringLiteral("DACTE"); };
        janelas::MostrarEventos = [this](QWidget*, int modelo, int id) {
            eventos << QStringLiteral("%1:%2").arg(modelo).arg(id);
        };
    }
    void TearDown() override {
        TCTE::AjustarComponente = nullptr;
        TCTE::ImprimirCTe = nullptr;
        janelas::MostrarEventos = [](QWidget*, int, int) {};
        JanelasCTe::TearDown();
    }

    // A saved CT-e ready to be sent, taken by the recipient.
    int registro() {
        if (remetente == 0) {
            remetente = cliente("REMETENTE LTDA", "11222333000181");
            destinatario = cliente("DESTINATARIO", "", "52998224725");
        }
        return testecte::RegistroParaEnvio(remetente, destinatario);
    }
    // A row as the list shows it, with the status and value given (no document behind it), issued
    // `meses` months from now.
    int linha(int cstat, double valor, int meses = 0) {
        return linhaEm(cstat, valor, relogio.agora().addMonths(meses));
    }
    int linhaEm(int cstat, double valor, const QDateTime& quando) {
        const int id = novoCTe();
        sql(QStringLiteral("UPDATE CTE SET CSTAT = %1, VTPREST = %2, DHEMI = '%3', ID_TOMADOR = %4, "
                           "XMOTIVO = 'Motivo %1' WHERE ID = %5")
                .arg(cstat)
                .arg(valor, 0, 'f', 2)
                .arg(quando.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")))
                .arg(destinatario > 0 ? QString::number(destinatario) : QStringLiteral("NULL"))
                .arg(id));
        return id;
    }
    QStringList& avisos() { return banco.dialogos().avisos; }

    // The list selected on the row of the id.
    static void selecionar(TFormCTE& j, int id) {
        j.AtualizarLista(id);
        ASSERT_EQ(j.IdAtual(), id);
    }
    // The colour painted at the left edge of the status cell of the row.
    static QColor corStatus(TFormCTE& j, int linha) {
        const int coluna = ColunaDe(j.BufDados, QStringLiteral("CSTAT"));
        const QRect r = j.DBGridDados->visualRect(j.DBGridDados->model()->index(linha, coluna));
        const QImage img = j.DBGridDados->viewport()->grab().toImage();
        return img.pixelColor(r.left() + 2, r.center().y());
    }

    QStringList impressos, eventos;
};

} // namespace testecte
