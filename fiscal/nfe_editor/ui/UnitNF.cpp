#include "fiscal/nfe_editor/ui/UnitNF.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "app/ui/ApoioJanelas.h"
#include "app/ui/RotuloCortado.h"
#include "dfe/base/McDFeRespostasSemAviso.h"
#include "fiscal/comum/ui/ListaDocumentos.h"
#include "fiscal/nfe/libFiscal.h"
#include "fiscal/nfe_editor/RegrasEditorNF.h"
#include "fiscal/nfe_editor/ui/ApoioEditorNF.h"
#include "fiscal/nfe_editor/ui/UnitNF_2.h"
#include "fiscal/nfe_editor/ui/UnitNF_CartaCorrecao.h"
#include "fiscal/nfe_editor/ui/UnitNF_GerarChave.h"
#include "platform/core/Relogio.h"
#include "registers/importacao/libImportNF.h"
#include "registers/pessoas/libClientes.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace {

const QList<TColunaGrade> kColunas = {{"ID_VENDA", "Venda", 0.09}, {"DATA_EMISSAO", "Data", 0.10},
                                      {"SERIE", "Série", 0.07},    {"NNF", "Número", 0.10},
                                      {"CHAVE", "Chave", 0.40},    {"CSTAT", "Status", 0.07},
                                      {"NPROT", "Protocolo", 0.17}};

QLabel* rotulo(QWidget* pai, const QString& nome, const QString& texto, int x, int y, int w) {
    auto* l = new QLabel(texto, pai);
    l->setObjectName(nome);
    l->setGeometry(x, y, w, 20);
    return l;
}

QLabel* total(QWidget* pai, const QString& titulo, const QString& nome, int x) {
    auto* g = new QGroupBox(titulo, pai);
    g->setGeometry(x, 4, 150, 50);
    return rotulo(g, nome, QStringLiteral("R$ 0,00"), 8, 22, 136);
}

} // namespace

std::pair<QColor, QColor> CoresStatusNF(int cstat, bool selecionada) {
    switch (cstat) {
    case 99:
        return selecionada ? std::pair{QColor(0, 255, 255), QColor(Qt::black)}
                           : std::pair{QColor(0, 0, 255), QColor(Qt::white)};
    case 102:
    case 526:
        return selecionada ? std::pair{QApplication::palette().color(QPalette::Light), QColor(Qt::black)}
                           : std::pair{QColor(128, 128, 128), QColor(Qt::white)};
    default:
        return janelas::CoresStatusDocumento(cstat, selecionada);
    }
}

TAcoesNF TFormNF::Acoes = [] {
    TAcoesNF a;
    a.EmitirNF = [](TFiscal& f, int cstat) { f.EmitirNF(f.ID_NF, f.Modelo, cstat); };
    a.ConsultarNF = [](TFiscal& f) { f.ConsultarNF(); };
    a.ConsultarChave = [](TFiscal& f, const QString& chave) { f.ConsultarChave(chave); };
    a.ConsultarChaveDoMotivo = [](TFiscal& f, const QString& motivo) { f.ConsultarChaveDoMotivo(motivo); };
    a.ImprimirCupom = [](TFiscal& f) { f.ImprimirCupom(); };
    a.ImprimirA4 = [](TFiscal& f) { f.ImprimirA4(); };
    a.InutilizarNumeracao = [](TFiscal& f) { f.InutilizarNumeracao(); };
    a.CancelarNF = [](TFiscal& f) { f.CancelarNF(); };
    // Both note models keep their events in NF_EVENTOS: the window is opened as model 55.
    a.Eventos = [](QWidget* dono, int idNF) { janelas::MostrarEventos(dono, 55, idNF); };
    a.ExportarNF = [](TFiscal& f, const QString& pasta) {
        f.Local = pasta;
        f.ExportarNF();
    };
    // A failed consultation goes on to the program's handler.
    a.StatusSefaz = [](QWidget*, int modelo) {
        TFiscal f;
        f.Modelo = modelo;
        TKdBase::MostrarAviso(f.StatusSefaz());
    };
    // Mailing a note, a month of notes to a folder, and the monthly accountant package.
    a.EnviarEmailNF = [](TFiscal& f) { f.EnviarEmailNF(); };
    a.ExportarNFsMes = [](TFiscal& f, const QString& pasta, TDateTime periodo) {
        f.ExportarNFsMes(f.Modelo, f.ID_Cliente, periodo, pasta);
    };
    a.EnviarXMLsContabilidade = [](TFiscal& f, TDateTime periodo) {
        return f.EnviarXMLsContabilidade(f.Modelo, periodo);
    };
    a.CartaCorrecao = [](QWidget* dono, int idNF, const QString& chave) {
        TFormNF_CartaCorrecao j(dono);
        j.SetDono(dono);
        j.ID_NF = idNF;
        j.Chave = chave;
        janelas::MostrarModal(j);
    };
    a.GerarChave = [](QWidget* dono, int& modelo, TDateTime& periodo) {
        TFormNF_GerarChave j(dono);
        j.SetDono(dono);
        j.Modelo = modelo;
        j.Periodo = periodo;
        j.Mostrar();
        janelas::MostrarModal(j);
        modelo = j.Modelo;
        periodo = j.Periodo;
        return j.ID_NF;
    };
    return a;
}();

// The sales list is the sales windows': the shell installs it.
std::function<int(QWidget*)> TFormNF::EscolherVenda = [](QWidget*) { return 0; };

TFormNF::TFormNF(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormNF"));
    resize(1000, 680);
    auto* periodo = new QGroupBox(QStringLiteral("Período"), this);
    periodo->setGeometry(8, 4, 140, 50);
    dtpPeriodo = SeletorData(periodo, QStringLiteral("dtpPeriodo"), 8, 20);
    dtpPeriodo->setDisplayFormat(QStringLiteral("MMMM/yyyy"));
    auto* modelo = new QGroupBox(QStringLiteral("Modelo de NF"), this);
    modelo->setGeometry(156, 4, 150, 62);
    RadioGroupModelo = new QButtonGroup(modelo);
    RadioGroupModelo->setObjectName(QStringLiteral("RadioGroupModelo"));
    const QStringList modelos = {QStringLiteral("NFe modelo 55"), QStringLiteral("NFCe modelo 65")};
    for (int i = 0; i < modelos.size(); ++i) {
        auto* r = new QRadioButton(modelos[i], modelo);
        r->setGeometry(8, 18 + 20 * i, 136, 20);
        RadioGroupModelo->addButton(r, i);
    }
    RadioGroupModelo->button(0)->setChecked(true);
    LabelTodas = total(this, QStringLiteral("Total das NFs"), QStringLiteral("LabelTodas"), 314);
    LabelSaidas = total(this, QStringLiteral("Total das Saídas"), QStringLiteral("LabelSaidas"), 470);
    LabelEntradas = total(this, QStringLiteral("Total das Entradas"), QStringLiteral("LabelEntradas"), 626);
    LabelDevolvidas = total(this, QStringLiteral("Total Devolvidas"), QStringLiteral("LabelDevolvidas"), 782);
    auto* pagamentos = new QGroupBox(QStringLiteral("Total dos Pagamentos"), this);
    pagamentos->setGeometry(314, 58, 150, 50);
    LabelPagamentos =
        rotulo(pagamentos, QStringLiteral("LabelPagamentos"), QStringLiteral("R$ 0,00"), 8, 22, 136);
    // A client's caption (name, document, state) takes three lines beside the client buttons.
    LabelCliente = rotulo(this, QStringLiteral("LabelCliente"), QString(), 702, 58, 290);
    LabelCliente->setGeometry(702, 58, 290, 54);
    LabelCliente->setWordWrap(true);
    LabelCliente->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    btnBuscaCliente =
        Botao(this, QStringLiteral("Busca Cliente"), QStringLiteral("btnBuscaCliente"), 470, 70, 110);
    btnLimpaCliente =
        Botao(this, QStringLiteral("Limpa Cliente"), QStringLiteral("btnLimpaCliente"), 586, 70, 110);
    DBGridDados = new QTableView(this);
    DBGridDados->setObjectName(QStringLiteral("DBGridDados"));
    DBGridDados->setGeometry(8, 114, 984, 340);
    LabelQTDNF =
        rotulo(this, QStringLiteral("LabelQTDNF"), QStringLiteral("0 Notas encontradas"), 8, 456, 200);
    LabelStatus = rotulo(this, QStringLiteral("LabelStatus"), QStringLiteral("Status:"), 210, 456, 780);
    LabelDadosSelecionada =
        rotulo(this, QStringLiteral("LabelDadosSelecionada"), QStringLiteral("NF Selecionada:"), 8, 476, 984);
    ProgressBarra = new QProgressBar(this);
    ProgressBarra->setObjectName(QStringLiteral("ProgressBarra"));
    ProgressBarra->setGeometry(8, 498, 984, 14);

    // The buttons in five columns under the grid.
    janelas::CriarBotoes(
        this,
        {{&btnNovo, "Novo", "btnNovo"},
         {&btnEditar, "Editar", "btnEditar"},
         {&btnClonar, "Clonar", "btnClonar"},
         {&btnExcluir, "Excluir", "btnExcluir"},
         {&btnTransmitir, "Transmitir", "btnTransmitir"},
         {&btnConsultar, "Consultar", "btnConsultar"},
         {&btnCancelarNF, "Cancelar", "btnCancelarNF"},
         {&btnInutilizar, "Inutilizar", "btnInutilizar"},
         {&btnImprimirA4, "Imprimir A4", "btnImprimirA4"},
         {&btnImprimirCupom, "Imprimir Cupom", "btnImprimirCupom"},
         {&btnExportarSelecionada, "Exportar Selecionada", "btnExportarSelecionada"},
         {&btnStatusSefaz, "Status Sefaz", "btnStatusSefaz"},
         {&btnCartaCorrecao, "Carta de Correção", "btnCartaCorrecao"},
         {&btnCopiarChave, "Copiar Chave", "btnCopiarChave"},
         {&btnListarPendenstes, "Listar NFs Pendentes", "btnListarPendenstes"},
         {&btnGerarChaveNFE, "Gerar Chave NFE", "btnGerarChaveNFE"},
         {&btnEnviarContabilidade, "Enviar Perído para Contabilidade", "btnEnviarContabilidade"},
         {&btnEnviarDestinatario, "Enviar por email ao Destinatário", "btnEnviarDestinatario"},
         {&btnExportarCliente, "Exportar período do Cliente", "btnExportarCliente"},
         {&btnImportarXML, "Importar XMLs", "btnImportarXML"},
         {&btnClonarXML, "Clonar à partir de um XML", "btnClonarXML"},
         {&btnVincularVenda, "Vincular Venda", "btnVincularVenda"},
         {&btnEventos, "Eventos", "btnEventos"}},
        5, 197, 518, 30);

    m_modelo = new TModeloGrade(this);
    LigarGrade(DBGridDados, &BufDados, m_modelo);
    AplicarPadroes();
    setWindowTitle(LegendaLoja(QStringLiteral("Notas Fiscais")));

    m_carregando = true;
    DefinirData(dtpPeriodo, QDateTimeToDateTime(Relogio::atual().agora()));
    m_carregando = false;
    ProgressBarra->hide();
    Listar(0);

    auto recarregar = [this] {
        if (!m_carregando)
            Listar(0);
    };
    connect(dtpPeriodo, &QDateEdit::dateChanged, this, recarregar);
    connect(RadioGroupModelo, &QButtonGroup::idToggled, this, [recarregar](int, bool marcado) {
        if (marcado)
            recarregar();
    });
    connect(btnBuscaCliente, &QPushButton::clicked, this, [this] { btnBuscaClienteClick(false); });
    connect(btnLimpaCliente, &QPushButton::clicked, this, [this] { btnBuscaClienteClick(true); });
    connect(btnNovo, &QPushButton::clicked, this, [this] { btnClonarClick(1); });
    connect(btnClonar, &QPushButton::clicked, this, [this] { btnClonarClick(2); });
    connect(btnEditar, &QPushButton::clicked, this, [this] { btnClonarClick(3); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { btnExcluirClick(); });
    connect(btnTransmitir, &QPushButton::clicked, this, [this] { btnTransmitirClick(); });
    connect(btnConsultar, &QPushButton::clicked, this, [this] { btnConsultarClick(); });
    connect(btnCancelarNF, &QPushButton::clicked, this, [this] { btnCancelarNFClick(); });
    connect(btnInutilizar, &QPushButton::clicked, this, [this] { btnInutilizarClick(); });
    connect(btnCopiarChave, &QPushButton::clicked, this, [this] { btnCopiarChaveClick(); });
    connect(btnListarPendenstes, &QPushButton::clicked, this, [this] { btnListarPendenstesClick(); });
    connect(btnCartaCorrecao, &QPushButton::clicked, this, [this] { btnCartaCorrecaoClick(); });
    connect(btnGerarChaveNFE, &QPushButton::clicked, this, [this] { btnGerarChaveNFEClick(); });
    connect(btnEnviarContabilidade, &QPushButton::clicked, this, [this] { btnEnviarContabilidadeClick(); });
    connect(btnImportarXML, &QPushButton::clicked, this, [this] { btnImportarXMLClick(); });
    connect(btnClonarXML, &QPushButton::clicked, this, [this] { btnClonarXMLClick(); });
    connect(btnVincularVenda, &QPushButton::clicked, this, [this] { btnVincularVendaClick(); });
    connect(btnImprimirA4, &QPushButton::clicked, this, [this] { executar(Acoes.ImprimirA4); });
    connect(btnImprimirCupom, &QPushButton::clicked, this, [this] { executar(Acoes.ImprimirCupom); });
    connect(btnExportarSelecionada, &QPushButton::clicked, this, [this] {
        QString pasta;
        if (!TKdBase::SelecionarPasta(QStringLiteral("Selecione o Local para Exportação"), pasta))
            return;
        if (!Acoes.ExportarNF)
            return editornfui::AvisarIndisponivel();
        // One note written: the window is only disabled.
        janelas::Desabilitada(this, [&] {
            TFiscal f;
            f.ID_NF = IdAtual();
            f.Modelo = Modelo();
            Acoes.ExportarNF(f, pasta);
        });
    });
    connect(btnEnviarDestinatario, &QPushButton::clicked, this, [this] {
        if (!TKdBase::Confirmar(QStringLiteral("Deseja enviar a nota por email para o Destinatário?")))
            return;
        if (!Acoes.EnviarEmailNF)
            return editornfui::AvisarIndisponivel();
        operacaoLonga([&] {
            TFiscal f;
            f.ID_NF = IdAtual();
            f.Modelo = Modelo();
            Acoes.EnviarEmailNF(f);
        });
    });
    connect(btnExportarCliente, &QPushButton::clicked, this, [this] {
        QString pasta;
        if (!TKdBase::SelecionarPasta(QStringLiteral("Escolha o Local da Exportação"), pasta))
            return;
        if (!Acoes.ExportarNFsMes)
            return editornfui::AvisarIndisponivel();
        operacaoLonga([&] {
            TFiscal f;
            f.Modelo = Modelo();
            f.ID_Cliente = ID_Cliente;
            Acoes.ExportarNFsMes(f, pasta, DataDe(dtpPeriodo));
        });
        mostrarSelecionada();
    });
    connect(btnStatusSefaz, &QPushButton::clicked, this, [this] {
        if (!Acoes.StatusSefaz)
            return editornfui::AvisarIndisponivel();
        janelas::Desabilitada(this, [&] { Acoes.StatusSefaz(this, Modelo()); });
    });
    connect(btnEventos, &QPushButton::clicked, this, [this] {
        if (!Acoes.Eventos)
            return editornfui::AvisarIndisponivel();
        // The NF-e event table serves both models.
        Acoes.Eventos(this, IdAtual());
    });
    connect(DBGridDados->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { mostrarSelecionada(); });
}

TFormNF::~TFormNF() = default;

int TFormNF::IndiceModelo() const {
    return RadioGroupModelo->checkedId() == 1 ? 1 : 0;
}

int TFormNF::Modelo() const {
    return IndiceModelo() == 1 ? 65 : 55;
}

void TFormNF::SelecionarModelo(int indice) {
    if (indice == IndiceModelo())
        return;
    m_carregando = true;
    RadioGroupModelo->button(indice == 1 ? 1 : 0)->setChecked(true);
    m_carregando = false;
    Listar(0);
}

void TFormNF::definirPeriodo(TDateTime data) {
    m_carregando = true;
    janelas::DefinirMes(dtpPeriodo, data);
    m_carregando = false;
}

int TFormNF::IdAtual() const {
    return BufDados.IsEmpty() ? 0 : BufDados.FieldByName(QStringLiteral("ID")).AsInteger();
}

int TFormNF::CStatAtual() const {
    return BufDados.IsEmpty() ? 0 : BufDados.FieldByName(QStringLiteral("CSTAT")).AsInteger();
}

QString TFormNF::CampoAtual(const char* campo) const {
    return BufDados.IsEmpty() ? QString() : BufDados.FieldByName(QString::fromLatin1(campo)).AsString();
}

void TFormNF::mostrarCliente() {
    TRotuloCortado::MostrarNome(LabelCliente, pessoas::LegendaCliente(ID_Cliente));
}

void TFormNF::Listar(int idNF) {
    mostrarCliente();
    TFiscal f;
    f.ID_Cliente = ID_Cliente;
    f.Modelo = Modelo();
    f.Periodo = DataDe(dtpPeriodo);
    f.ListarNotas(BufDados);
    QtdNotas = BufDados.RecordCount();
    ConfigurarGrade(DBGridDados, BufDados, m_modelo, kColunas);
    janelas::ColorirStatus(DBGridDados, BufDados, CoresStatusNF);
    if (idNF <= 0 || !BufDados.Locate(QStringLiteral("ID"), QString::number(idNF)))
        BufDados.First();
    MostrarLinhaAtual(DBGridDados, BufDados);

    for (QPushButton* b : findChildren<QPushButton*>())
        b->setEnabled(QtdNotas > 0);
    for (QPushButton* b :
         {btnNovo, btnGerarChaveNFE, btnImportarXML, btnStatusSefaz, btnListarPendenstes, btnClonarXML})
        b->setEnabled(true);
    btnBuscaCliente->setEnabled(true);
    btnLimpaCliente->setEnabled(true);

    LabelQTDNF->setText(QString::number(QtdNotas) + QStringLiteral(" Notas encontradas"));
    LabelTodas->setText(TextoReais(f.TotalNFs(), true));
    LabelEntradas->setText(TextoReais(f.TotalNFsEntradas, true));
    LabelSaidas->setText(TextoReais(f.TotalNFsSaidas, true));
    LabelDevolvidas->setText(TextoReais(f.TotalNFsDevolvidas, true));
    LabelPagamentos->setText(TextoReais(f.TotalPagamentos, true));
    mostrarSelecionada();
}

void TFormNF::mostrarSelecionada() {
    LabelStatus->setText(QStringLiteral("Status: ") + CampoAtual("XMOTIVO"));
    if (BufDados.IsEmpty()) {
        LabelDadosSelecionada->clear();
        return;
    }
    QString t = QStringLiteral("NF Selecionada: Cliente: ") + CampoAtual("ID_CLIENTE") +
                QStringLiteral(" - ") + CampoAtual("RAZAO");
    if (!CampoAtual("CNPJ").trimmed().isEmpty())
        t += QStringLiteral(", CNPJ: ") + TKdBase::FormatarCNPJ_CPF(CampoAtual("CNPJ"));
    if (!CampoAtual("CPF").trimmed().isEmpty())
        t += QStringLiteral(", CPF: ") + TKdBase::FormatarCNPJ_CPF(CampoAtual("CPF"));
    t += QStringLiteral(" - Valor NF: R$ ") +
         TKdBase::FormatarValor(2, true, BufDados.FieldByName(QStringLiteral("VNF")).AsCurrency()) +
         QStringLiteral(" - Valor Pago: R$ ") +
         TKdBase::FormatarValor(2, true, BufDados.FieldByName(QStringLiteral("VPAG")).AsCurrency());
    LabelDadosSelecionada->setText(t);
}

bool TFormNF::NFBloqueada(int cstat) {
    const editornf::TStatusNF s = editornf::VerificarStatus(cstat);
    if (!s.aviso.isEmpty())
        TKdBase::MostrarAviso(s.aviso);
    return s.bloqueada;
}

void TFormNF::Progresso(int maximo, int posicao, const QString& texto) {
    janelas::MostrarProgresso(ProgressBarra, LabelStatus, maximo, posicao, texto);
}

void TFormNF::operacaoLonga(const std::function<void()>& operacao) {
    janelas::OperacaoLonga(this, ProgressBarra, LabelStatus, operacao);
}

void TFormNF::executar(const std::function<void(TFiscal&)>& acao) {
    const int id = IdAtual();
    if (id <= 0)
        return;
    if (!acao)
        return editornfui::AvisarIndisponivel();
    janelas::AcaoNaLinha(
        [&] {
            TFiscal f;
            f.ID_NF = id;
            f.Modelo = Modelo();
            acao(f);
        },
        [&] { Listar(id); });
}

void TFormNF::AoAtivar() {
    if (!ApurarXML)
        return;
    definirPeriodo(QDateToDateTime(dtpPeriodo->date().addMonths(-1)));
    btnEnviarContabilidadeClick();
    QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

void TFormNF::btnBuscaClienteClick(bool limpar) {
    if (limpar) {
        ID_Cliente = 0;
    } else {
        const int id = janelas::EscolherCliente(this);
        if (id > 0)
            ID_Cliente = id;
    }
    Listar(0);
}

void TFormNF::btnClonarClick(int acao) {
    const int id = IdAtual();
    if (acao == 3) {
        const editornf::TStatusNF s = editornf::VerificarEdicao(CStatAtual());
        if (!s.aviso.isEmpty())
            TKdBase::MostrarAviso(s.aviso);
        if (s.bloqueada)
            return;
    }
    int idNF = id;
    {
        TFormNF_2 f(this);
        f.SetDono(this);
        // A new note declined keeps the selected one: the editor gives back the note it was opened on.
        f.ID_NF = id;
        f.Modelo = Modelo();
        f.Acao = acao;
        janelas::MostrarModal(f);
        idNF = f.ID_NF;
    }
    Listar(idNF);
}

void TFormNF::btnExcluirClick() {
    if (!Config || !Config->ADM()) {
        TKdBase::MostrarAviso(QStringLiteral("Entre em contato com o suporte para realizar essa exclusão."));
        return;
    }
    if (NFBloqueada(CStatAtual()))
        return;
    if (!TKdBase::Confirmar(QStringLiteral("Confirma a exclusão da NF selecionada?")))
        return;
    const int id = IdAtual();
    // The note above the deleted one is selected afterwards (the first row when it was the top one).
    const int vizinha = janelas::IdAcima(BufDados);
    janelas::AcaoNaLinha(
        [&] {
            TFiscal f;
            f.ID_NF = id;
            f.ExcluirNF();
        },
        [&] { Listar(vizinha); });
}

void TFormNF::btnTransmitirClick() {
    if (NFBloqueada(CStatAtual()))
        return;
    const int id = IdAtual();
    if (id <= 0)
        return;
    janelas::AcaoNaLinha(
        [&] {
            TFiscal f;
            f.PedirDocumento = true;
            f.ID_NF = id;
            f.Modelo = Modelo();
            Acoes.EmitirNF(f, CStatAtual());
        },
        [&] { Listar(id); });
    const QString pasta = Config ? Config->LocalExportNFAuto() : QString();
    if (!pasta.isEmpty() && CStatAtual() == 100 && Acoes.ExportarNF) {
        janelas::Desabilitada(this, [&] {
            TFiscal f;
            f.ID_NF = id;
            f.Modelo = Modelo();
            Acoes.ExportarNF(f, pasta);
        });
    }
    if (CStatAtual() == 206) {
        btnInutilizar->click();
    } else if (CStatAtual() == 0) {
        Relogio::atual().esperar(3);
        // The send's box already said the note stays pending; the consultation that follows answers the
        // program (a 217 only says the note was not sent), not the operator.
        const TRespostasSemAviso semAviso;
        btnConsultar->click();
    }
}

void TFormNF::btnConsultarClick() {
    const int cstat = CStatAtual();
    if (cstat != 539 && NFBloqueada(cstat))
        return;
    const QString chave = CampoAtual("CHAVE");
    const QString motivo = CampoAtual("XMOTIVO");
    if (cstat == 539)
        executar(Acoes.ConsultarChaveDoMotivo ? [&](TFiscal& f) { Acoes.ConsultarChaveDoMotivo(f, motivo); }
                                              : std::function<void(TFiscal&)>());
    else if (cstat == 98)
        executar(Acoes.ConsultarChave ? [&](TFiscal& f) { Acoes.ConsultarChave(f, chave); }
                                      : std::function<void(TFiscal&)>());
    else
        executar(Acoes.ConsultarNF);
}

void TFormNF::btnCancelarNFClick() {
    const int cstat = CStatAtual();
    if (cstat != 100 && NFBloqueada(cstat))
        return;
    if (!Acoes.CancelarNF)
        return editornfui::AvisarIndisponivel();
    executar([](TFiscal& f) {
        Acoes.CancelarNF(f);
        janelas::AguardarCancelamento();
        if (Acoes.ConsultarNF)
            Acoes.ConsultarNF(f);
    });
}

void TFormNF::btnInutilizarClick() {
    if (NFBloqueada(CStatAtual()))
        return;
    executar(Acoes.InutilizarNumeracao);
}

void TFormNF::btnCopiarChaveClick() {
    const QString chave = CampoAtual("CHAVE");
    TKdBase::CopiarAreaTransferencia(chave);
    TKdBase::MostrarAviso(QStringLiteral("Copiado: ") + chave);
}

void TFormNF::btnListarPendenstesClick() {
    TFiscal f;
    f.Modelo = Modelo();
    f.DataPrimeiraPendente();
    // With nothing pending the picker shows the empty date, whose month lists nothing.
    definirPeriodo(f.DATA_EMISSAO);
    Listar(0);
}

void TFormNF::btnCartaCorrecaoClick() {
    if (CStatAtual() != 100) {
        TKdBase::MostrarAviso(QStringLiteral("Só se pode fazer carta de correção para NFs autorizadas!"));
        return;
    }
    if (!Acoes.CartaCorrecao)
        return editornfui::AvisarIndisponivel();
    Acoes.CartaCorrecao(this, IdAtual(), CampoAtual("CHAVE"));
}

void TFormNF::btnGerarChaveNFEClick() {
    if (!Acoes.GerarChave)
        return editornfui::AvisarIndisponivel();
    int modelo = Modelo();
    TDateTime periodo = DataDe(dtpPeriodo);
    const int id = Acoes.GerarChave(this, modelo, periodo);
    m_carregando = true;
    RadioGroupModelo->button(modelo == 65 ? 1 : 0)->setChecked(true);
    m_carregando = false;
    definirPeriodo(periodo);
    Listar(id);
}

void TFormNF::btnEnviarContabilidadeClick() {
    const QString palavra = Modelo() == 65 ? QStringLiteral("NFCs") : QStringLiteral("NFEs");
    if (!ApurarXML && !TKdBase::Confirmar(QStringLiteral("Deseja enviar os XMLs das ") + palavra +
                                          QStringLiteral(" para a contabilidade?")))
        return;
    if (!Acoes.EnviarXMLsContabilidade)
        return editornfui::AvisarIndisponivel();
    int id = 0;
    operacaoLonga([&] {
        TFiscal f;
        f.EnvioXMLAuto = ApurarXML;
        f.Modelo = Modelo();
        id = Acoes.EnviarXMLsContabilidade(f, DataDe(dtpPeriodo));
    });
    if (id > 0)
        Listar(id);
}

void TFormNF::btnImportarXMLClick() {
    QStringList arquivos;
    if (!TKdBase::AbrirArquivos(QStringLiteral("Importar XML de NF"), QStringLiteral("XML|*.xml"), arquivos))
        return;
    TDateTime primeira = QDateToDateTime(QDate(2100, 1, 1));
    int ultima = 0, modelo = Modelo();
    operacaoLonga([&] {
        ProgressBarra->setMaximum(int(arquivos.size()));
        for (int i = 0; i < arquivos.size(); ++i) {
            TImportNF imp;
            imp.Arquivo = arquivos[i];
            imp.TipoImportacao = 2;
            imp.ImportarXML();
            ProgressBarra->setValue(i);
            LabelStatus->setText(imp.CHAVE);
            QApplication::processEvents();
            if (imp.ID_NF <= 0)
                continue;
            if (imp.DATA_EMISSAO > 0 && imp.DATA_EMISSAO < primeira)
                primeira = imp.DATA_EMISSAO;
            ultima = imp.ID_NF;
            modelo = imp.Modelo;
        }
    });
    if (ultima <= 0)
        return;
    m_carregando = true;
    RadioGroupModelo->button(modelo == 65 ? 1 : 0)->setChecked(true);
    m_carregando = false;
    definirPeriodo(primeira);
    Listar(ultima);
}

void TFormNF::btnClonarXMLClick() {
    QString arquivo;
    if (!TKdBase::AbrirArquivo(QStringLiteral("Clonar XML de NF"), QStringLiteral("XML|*.xml"), arquivo))
        return;
    TImportNF imp;
    imp.Arquivo = arquivo;
    imp.TipoImportacao = 3;
    imp.ImportarXML();
    m_carregando = true;
    RadioGroupModelo->button(0)->setChecked(true);
    m_carregando = false;
    Listar(imp.ID_NF);
}

void TFormNF::btnVincularVendaClick() {
    const int id = IdAtual();
    if (id <= 0)
        return;
    if (BufDados.FieldByName(QStringLiteral("ID_VENDA")).AsInteger() > 0) {
        if (TKdBase::Confirmar(
                QStringLiteral("Está NF já está vinculada á uma venda, deseja desvincula-la?"))) {
            TFiscal().DesvincularVenda(id);
            Listar(id);
        }
        return;
    }
    const int venda = EscolherVenda(this);
    if (venda <= 0)
        return;
    TFiscal f;
    int mostrar = id;
    int modelo = Modelo();
    TDateTime data = DataDe(dtpPeriodo);
    if (const int existente = f.CarregarNFdaVenda(venda); existente > 0) {
        TKdBase::MostrarAviso(QStringLiteral("Está venda já está vinculada à uma NF!"));
        mostrar = existente;
        modelo = f.Modelo;
        data = f.DATA_EMISSAO;
    } else {
        f.VincularVenda(id, venda);
    }
    m_carregando = true;
    RadioGroupModelo->button(modelo == 65 ? 1 : 0)->setChecked(true);
    m_carregando = false;
    definirPeriodo(data);
    Listar(mostrar);
}
