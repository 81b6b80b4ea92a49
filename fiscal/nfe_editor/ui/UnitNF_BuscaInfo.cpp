#include "fiscal/nfe_editor/ui/UnitNF_BuscaInfo.h"

#include "app/ui/ApoioJanelas.h"
#include "fiscal/nfe/libFiscal.h"
#include "fiscal/nfe_editor/ui/ApoioEditorNF.h"

#include <QLineEdit>
#include <QTableView>

TFormNF_BuscaInfo::TFormNF_BuscaInfo(const char* campo, const char* titulo, QWidget* parent)
    : TKdPadrao(parent), m_campo(QString::fromLatin1(campo)), m_titulo(QString::fromUtf8(titulo)) {
    resize(760, 460);
    DBGridDados = editornfui::Grade(this, QStringLiteral("DBGridDados"), 8, 8, 744, 386);
    editBusca = editornfui::Edit(this, QStringLiteral("Busca"), QStringLiteral("editBusca"), 8, 400, 744);
    AplicarPadroes();
    setWindowTitle(LegendaLoja(QStringLiteral("Informações Adicionais")));
    m_filtro = new TFiltroTexto(this);
    m_filtro->setSourceModel(&BufDados);
    m_modelo = new TModeloGrade(this);
    m_modelo->setSourceModel(m_filtro);
    DBGridDados->setModel(m_modelo);
    connect(editBusca, &QLineEdit::textChanged, this, [this] { editBuscaChange(); });
    connect(DBGridDados, &QTableView::doubleClicked, this, [this] { DBGridDadosDblClick(); });
}

void TFormNF_BuscaInfo::Listar() {
    carregar(BufDados);
    const QByteArray campo = m_campo.toLatin1(), titulo = m_titulo.toUtf8();
    ConfigurarGrade(DBGridDados, BufDados, m_modelo, {{campo.constData(), titulo.constData(), 1.0}});
    m_filtro->DefinirColunas({ColunaDe(BufDados, m_campo)}, Qt::CaseInsensitive);
    editBuscaChange();
}

void TFormNF_BuscaInfo::editBuscaChange() {
    m_filtro->Filtrar(editBusca->text().trimmed());
    if (m_modelo->rowCount() > 0)
        DBGridDados->selectionModel()->setCurrentIndex(
            m_modelo->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int TFormNF_BuscaInfo::Quantidade() const {
    return m_filtro->rowCount();
}

void TFormNF_BuscaInfo::DBGridDadosDblClick() {
    const QModelIndex atual = DBGridDados->currentIndex();
    if (!atual.isValid())
        return;
    m_info = m_modelo->index(atual.row(), ColunaDe(BufDados, m_campo)).data().toString();
    close();
}

TFormNF_BuscaInfoFisco::TFormNF_BuscaInfoFisco(QWidget* parent)
    : TFormNF_BuscaInfo("INFADFISCO", "Informações destinadas ao Fisco", parent) {
    setObjectName(QStringLiteral("FormNF_BuscaInfoFisco"));
}

void TFormNF_BuscaInfoFisco::carregar(TMemDataset& dados) {
    TFiscal().ListarInfAdFisco(dados);
}

TFormNF_BuscaInfoCPL::TFormNF_BuscaInfoCPL(QWidget* parent)
    : TFormNF_BuscaInfo("INFCPL", "Informações destinadas ao Destinatário", parent) {
    setObjectName(QStringLiteral("FormNF_BuscaInfoCPL"));
}

void TFormNF_BuscaInfoCPL::carregar(TMemDataset& dados) {
    TFiscal().ListarInfCpl(dados);
}
