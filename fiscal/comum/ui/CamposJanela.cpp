#include "fiscal/comum/ui/CamposJanela.h"

#include "app/config/libConfig.h"
#include "app/ui/ApoioJanelas.h"
#include "app/ui/KdPadrao.h"
#include "platform/core/Dialogos.h"

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QToolButton>

namespace janelas {

namespace {

QGroupBox* grupo(QWidget* pai, const QString& titulo, int x, int y, int w) {
    auto* g = new QGroupBox(titulo, pai);
    g->setGeometry(x, y, w, 50);
    return g;
}

// Refuses every typed character but a digit; Tab, Enter, Esc, Backspace and shortcuts pass.
class TTeclasDigitos : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* objeto, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            const QString t = static_cast<QKeyEvent*>(e)->text();
            if (!t.isEmpty() && t.at(0).isPrint() && !t.at(0).isDigit())
                return true;
        }
        return QObject::eventFilter(objeto, e);
    }
};

void validador(QLineEdit* edit, const char* padrao) {
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(padrao)), edit));
}

} // namespace

QLineEdit* Edit(QWidget* pai, const QString& titulo, const QString& nome, int x, int y, int w) {
    auto* e = new QLineEdit(grupo(pai, titulo, x, y, w));
    e->setObjectName(nome);
    e->setGeometry(8, 20, w - 16, 24);
    return e;
}

QComboBox* Combo(QWidget* pai, const QString& titulo, const QString& nome, int x, int y, int w,
                 std::initializer_list<TItem> itens, bool editavel) {
    auto* c = new QComboBox(grupo(pai, titulo, x, y, w));
    c->setObjectName(nome);
    c->setGeometry(8, 20, w - 16, 24);
    if (editavel)
        TKdPadrao::ListaEditavel(c);
    for (const TItem& i : itens)
        c->addItem(QString::fromUtf8(i.texto), i.codigo);
    return c;
}

namespace valorareceber {

namespace {
constexpr const char* kTotalSeguido = "valorAReceberTotalSeguido";
}

void Carregado(QLineEdit* total, QLineEdit* receber) {
    receber->setProperty(kTotalSeguido, total->text());
}

void SeguirTotal(QLineEdit* total, QLineEdit* receber) {
    const QString r = receber->text().trimmed();
    if (r.isEmpty() || r == QStringLiteral("0,00") || r == receber->property(kTotalSeguido).toString())
        receber->setText(total->text());
    receber->setProperty(kTotalSeguido, total->text());
}

} // namespace valorareceber

namespace {
constexpr const char* kNumeroCarregado = "kdNumeroCarregado";
}

void NumeroCarregado(QLineEdit* caixa, int numero) {
    caixa->setText(QString::number(numero));
    caixa->setProperty(kNumeroCarregado, numero);
}

int NumeroDigitado(QLineEdit* caixa, TDocumentoNumerado documento) {
    const int numero = caixa->text().trimmed().toInt();
    caixa->setText(QString::number(numero));
    const QVariant carregado = caixa->property(kNumeroCarregado);
    if (carregado.isValid() && carregado.toInt() == numero)
        return numero;
    caixa->setProperty(kNumeroCarregado, numero);
    if (Config)
        Config->DefinirProximoNumero(documento, numero + 1);
    return numero;
}

void SomenteDigitos(QLineEdit* edit) {
    validador(edit, "[0-9]*");
}

void CaracteresChave(QLineEdit* edit) {
    validador(edit, "[0-9A-Za-z]*");
}

void DocumentoSoDigitos(QLineEdit* edit) {
    validador(edit, "[0-9./-]*");
    edit->installEventFilter(new TTeclasDigitos(edit));
}

void DocumentoComLetras(QLineEdit* edit) {
    validador(edit, "[0-9A-Za-z./-]*");
}

bool ClienteDaParteEncontrado(int idCliente, fiscal::TParteDocumento parte) {
    if (idCliente <= 0 ||
        (DataModulo && DataModulo->ExisteRegistro(QStringLiteral("CLIENTES"), QStringLiteral("ID"),
                                                  QString::number(idCliente), 0, 1)))
        return true;
    Dialogos::atual().MostrarAviso(fiscal::ClienteDaParteAusente(parte, idCliente));
    return false;
}

bool DocumentoDaParteAceito(const QString& documento, fiscal::TParteDocumento parte) {
    const QString recusa = fiscal::DocumentoDaParteInvalido(parte, documento);
    if (recusa.isEmpty())
        return true;
    Dialogos::atual().MostrarAviso(recusa);
    return false;
}

bool DocumentoDaParteAceito(QLineEdit* edit, fiscal::TParteDocumento parte) {
    if (DocumentoDaParteAceito(edit->text(), parte))
        return true;
    edit->setFocus();
    return false;
}

QTableView* Grade(QWidget* pai, const QString& nome, int x, int y, int w, int h) {
    auto* g = new QTableView(pai);
    g->setObjectName(nome);
    g->setGeometry(x, y, w, h);
    g->verticalHeader()->hide();
    return g;
}

QToolButton* BotaoRapido(QWidget* pai, const QString& texto, const QString& nome, const QString& dica, int x,
                         int y) {
    auto* b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setText(texto);
    b->setToolTip(dica);
    b->setGeometry(x, y, 28, 26);
    return b;
}

int Codigo(const QComboBox* combo) {
    int i = combo->currentIndex();
    // An empty text with nothing selected is no selection, not the list's empty entry.
    if (combo->isEditable() && i < 0 && combo->currentText().isEmpty())
        return -1;
    if (combo->isEditable() && (i < 0 || combo->itemText(i) != combo->currentText())) {
        i = combo->findText(combo->currentText(), Qt::MatchFixedString);
        // A town typed with its accents ("SÃO PAULO") is the list's "SAO PAULO".
        if (i < 0)
            i = ::IndiceNome(combo, combo->currentText());
    }
    return i < 0 ? -1 : combo->itemData(i).toInt();
}

void SelecionarCodigo(QComboBox* combo, int codigo) {
    combo->setCurrentIndex(combo->findData(codigo));
}

void TComboTexto::Limpar() {
    m_combo->clear();
    m_combo->setCurrentIndex(-1);
    if (m_combo->isEditable())
        m_combo->setEditText(QString());
}

void TComboTexto::Adicionar(const QString& texto, int codigo) {
    m_combo->addItem(texto, codigo);
}

QString TComboTexto::Texto() const {
    return m_combo->currentText();
}

void TComboTexto::DefinirTexto(const QString& texto) {
    ::DefinirTexto(m_combo, texto);
}

void TComboTexto::SelecionarPrimeiro() {
    m_combo->setCurrentIndex(m_combo->count() > 0 ? 0 : -1);
}

void TComboTexto::SelecionarNenhum() {
    Desselecionar(m_combo);
}

void AvisarIndisponivel() {
    Dialogos::atual().MostrarAviso(QStringLiteral("Operação não disponível!"));
}

void AbrirOuFechar(QDialog* janela, bool& fechando, const std::function<bool()>& abrir) {
    auto fechar = [&] {
        fechando = true;
        QMetaObject::invokeMethod(janela, &QDialog::reject, Qt::QueuedConnection);
    };
    bool aberta = false;
    try {
        aberta = abrir();
    } catch (...) {
        fechar();
        throw;
    }
    if (!aberta)
        fechar();
}

} // namespace janelas
