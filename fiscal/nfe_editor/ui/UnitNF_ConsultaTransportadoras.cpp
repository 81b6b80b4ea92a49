/*
 * Loads the carriers once, on construction, and narrows them in memory while the user types. Rows
 * reach the grid from BufDados through m_filtro and then m_modelo, so a grid row has to be mapped
 * back through both to find its record. A double click, or Enter in the search box, copies the
 * chosen record into the public strings and closes the window; the caller reads them afterwards.
 */
#include "fiscal/nfe_editor/ui/UnitNF_ConsultaTransportadoras.h"

#include "app/ui/ApoioJanelas.h"
#include "fiscal/nfe/libFiscal.h"
#include "fiscal/nfe_editor/ui/ApoioEditorNF.h"

#include <QLineEdit>
#include <QTableView>

namespace {
// The vehicle columns tell apart the rows of one carrier that drove more than one vehicle; the address
// is copied on choosing, not shown.
const QList<TColunaGrade> kColunas = {{"CNPJCPF", "Documento", 0.13}, {"IE", "IE", 0.11},
                                      {"XNOME", "Nome", 0.30},        {"UF", "UF", 0.05},
                                      {"XMUN", "Município", 0.20},    {"VEIC_UF", "V.UF", 0.05},
                                      {"VEIC_PLACA", "PLACA", 0.10},  {"VEIC_RNTC", "RNTC", 0.07}};
} // namespace

TFormNF_ConsultaTransportadoras::TFormNF_ConsultaTransportadoras(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormNF_ConsultaTransportadoras"));
    resize(900, 480);
    DBGridDados = editornfui::Grade(this, QStringLiteral("DBGridDados"), 8, 8, 884, 400);
    EditBusca = editornfui::Edit(this, QStringLiteral("Busca"), QStringLiteral("EditBusca"), 8, 414, 884);
    EditBusca->setToolTip(QStringLiteral("Busca por Razão, Nome ou CNPJ / CPF (apenas números)"));
    AplicarPadroes();
    setWindowTitle(LegendaLoja(QStringLiteral("Busca de Transportadoras")));
    {
        // Must come before the columns are configured and looked up by name below, since both work
        // on the listed data.
        TFiscal f;
        f.ListarTransportadoras(BufDados);
    }
    m_filtro = new TFiltroTexto(this);
    m_filtro->setSourceModel(&BufDados);
    m_modelo = new TModeloGrade(this);
    m_modelo->setSourceModel(m_filtro);
    DBGridDados->setModel(m_modelo);
    // Shown in the order above, whatever the query's.
    ConfigurarGrade(DBGridDados, BufDados, m_modelo, kColunas);
    // Only the document and the name are searched, ignoring case; text found in another column,
    // such as the town, does not keep a row.
    m_filtro->DefinirColunas(
        {ColunaDe(BufDados, QStringLiteral("CNPJCPF")), ColunaDe(BufDados, QStringLiteral("XNOME"))},
        Qt::CaseInsensitive);
    connect(EditBusca, &QLineEdit::textChanged, this, [this] { EditBuscaChange(); });
    connect(DBGridDados, &QTableView::doubleClicked, this, [this] { DBGridDadosDblClick(); });
    SetasMovemGrade(EditBusca, DBGridDados);
    EscolherPrimeiraLinha(DBGridDados);
}

void TFormNF_ConsultaTransportadoras::EditBuscaChange() {
    // The search text is trimmed, so a stray blank at either end does not hide rows. The first
    // remaining row is then chosen, so Enter takes a carrier that the search kept.
    m_filtro->Filtrar(EditBusca->text().trimmed());
    EscolherPrimeiraLinha(DBGridDados);
}

int TFormNF_ConsultaTransportadoras::Quantidade() const {
    return m_filtro->rowCount();
}

void TFormNF_ConsultaTransportadoras::DBGridDadosDblClick() {
    // Enter over a search that found nothing closes with no carrier (every string empty), as the client
    // lookup does: the transport window then changes nothing.
    const QModelIndex atual = DBGridDados->currentIndex();
    const bool escolhida = atual.isValid() && Quantidade() > 0;
    if (escolhida) {
        // The row is mapped to the filter and then to the buffer. Models count from 0 and RecNo
        // from 1: if the first row shown is the buffer's row 7, the record is number 8.
        const int linha = m_filtro->mapToSource(m_modelo->mapToSource(m_modelo->index(atual.row(), 0))).row();
        BufDados.SetRecNo(linha + 1);
    }
    // Writes each string in both cases, so a choice that found nothing also clears values left
    // from an earlier one.
    auto campo = [&](const char* nome) {
        return escolhida ? BufDados.FieldByName(QString::fromLatin1(nome)).AsString().trimmed() : QString();
    };
    CNPJCPF = campo("CNPJCPF");
    IE = campo("IE");
    XNOME = campo("XNOME");
    UF = campo("UF");
    XMUN = campo("XMUN");
    XENDER = campo("XENDER");
    VEIC_UF = campo("VEIC_UF");
    VEIC_PLACA = campo("VEIC_PLACA");
    VEIC_RNTC = campo("VEIC_RNTC");
    close();
}

void TFormNF_ConsultaTransportadoras::AoPressionarTecla(QChar& tecla) {
    if (tecla == QChar(13) && EditBusca->hasFocus()) {
        // The key is cleared before the choice, so Enter counts as handled and is not acted on
        // again.
        tecla = QChar();
        DBGridDadosDblClick();
    }
}
