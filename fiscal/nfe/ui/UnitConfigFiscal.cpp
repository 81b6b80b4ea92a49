/*
 * Builds the fiscal settings window and ties its controls to the global Config. The constructor
 * creates the widgets, fills three tables that pair controls with Config getters and setters,
 * connects the signals and then calls carregar to show the stored values. From there, leaving a
 * tabled edit or toggling a box stores its value at once, and FormClose runs the same exit
 * handlers again before the window goes. The values last shown or stored are remembered, for
 * numbers and for the certificate password, so that an unchanged one is not written again.
 * Changing the certificate stores the choice first, then refreshes the password box and the
 * certificate labels.
 */
#include "fiscal/nfe/ui/UnitConfigFiscal.h"

#include "app/base/KdBase.h"
#include "app/config/ConversoesConfig.h"
#include "app/config/libConfig.h"
#include "app/ui/ApoioConfig.h"
#include "app/ui/ApoioJanelas.h"
#include "app/ui/RotuloCortado.h"
#include "fiscal/comum/ConfigurarMc.h"
#include "fiscal/nfe/libFiscal.h"
#include "resources/Recursos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

#include <memory>

namespace {

// The parent widget owns the box, so nobody deletes it by hand; x and y count from the parent's
// corner.
QGroupBox* grupo(QWidget* pai, const QString& titulo, int x, int y, int w, int h) {
    auto* g = new QGroupBox(titulo, pai);
    g->setGeometry(x, y, w, h);
    return g;
}

// An edit inside a group box titled as the field.
QLineEdit* campo(QWidget* pai, const QString& titulo, const QString& nome, int x, int y, int w) {
    // The edit becomes a child of this box, and other code relies on that: the series double click
    // is hooked on the edit's parent, and the bad-number warning takes its title. A width of 400
    // leaves an edit of 388, with 6 free on each side.
    auto* g = grupo(pai, titulo, x, y, w, 52);
    auto* e = new QLineEdit(g);
    e->setObjectName(nome);
    e->setGeometry(6, 20, w - 12, 26);
    return e;
}

QCheckBox* caixa(QWidget* pai, const QString& texto, const QString& nome, int x, int y, int w) {
    auto* c = new QCheckBox(texto, pai);
    c->setObjectName(nome);
    c->setGeometry(x, y, w, 22);
    return c;
}

QPushButton* botao(QWidget* pai, const QString& texto, const QString& nome, int x, int y, int w) {
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(nome);
    b->setGeometry(x, y, w, 28);
    return b;
}

} // namespace

// Default certificate reader. The results are copied out of the TFiscal after the read, since that
// object dies when the function returns. Being a std::function it can be replaced or emptied, and
// btnCarregarDadosCertificadoClick tests for an empty one before calling.
std::function<TFormConfigFiscal::TDadosCertificado()> TFormConfigFiscal::LerCertificado = [] {
    TDadosCertificado d;
    TFiscal f;
    d.lido = f.LerDadosCertificado();
    d.validade = f.VencimentoCertificado;
    d.razao = f.RazaoCert;
    d.cnpj = f.CNPJ_CERT;
    d.erro = f.ErroCertificado;
    return d;
};

// Default list of installed certificates. listarCertificados takes the part of each item after the
// first bar as the serial, so a replacement must keep that shape.
std::function<QStringList()> TFormConfigFiscal::ListarCertificados = [] {
    QStringList itens;
    TFiscal f;
    f.ListarCertificados(itens);
    return itens;
};

TFormConfigFiscal::TFormConfigFiscal(QWidget* parent) : TKdPadrao(parent) {
    setObjectName(QStringLiteral("FormConfigFiscal"));
    resize(900, 640);

    // Files and folders.
    EditLocalCertificadoA1 =
        campo(this, QStringLiteral("Certificado A1"), QStringLiteral("EditLocalCertificadoA1"), 8, 4, 400);
    btnPesquisaCertA1 = botao(this, QStringLiteral("..."), QStringLiteral("btnPesquisaCertA1"), 412, 24, 32);
    EditLocalSchemas =
        campo(this, QStringLiteral("Local Schemas"), QStringLiteral("EditLocalSchemas"), 8, 58, 400);
    // Left empty, the notes are checked against the official schemas the program carries.
    EditLocalSchemas->setPlaceholderText(
        QStringLiteral("Schemas do programa: %1").arg(Recursos::PastaSchemas()));
    btnPesquisaLocalSchemas =
        botao(this, QStringLiteral("..."), QStringLiteral("btnPesquisaLocalSchemas"), 412, 78, 32);
    EditLocalLogoNFe =
        campo(this, QStringLiteral("Logo NFe"), QStringLiteral("EditLocalLogoNFe"), 8, 112, 400);
    btnPesquisaLocalLogoNFE =
        botao(this, QStringLiteral("..."), QStringLiteral("btnPesquisaLocalLogoNFE"), 412, 132, 32);
    EditLocalArquivosFiscais = campo(this, QStringLiteral("Local Arquivos Fiscais"),
                                     QStringLiteral("EditLocalArquivosFiscais"), 8, 166, 400);
    btnPesquisaLocalArquivos =
        botao(this, QStringLiteral("..."), QStringLiteral("btnPesquisaLocalArquivos"), 412, 186, 32);

    // Receipt geometry.
    auto* cupom = grupo(this, QStringLiteral("Cupom da NFC"), 8, 222, 436, 76);
    // The last title is the longest: its box takes the room the others spare.
    EditLarguraNFC = campo(cupom, QStringLiteral("Largura"), QStringLiteral("EditLarguraNFC"), 4, 18, 78);
    EditMargEsqNFC = campo(cupom, QStringLiteral("Marg Esq"), QStringLiteral("EditMargEsqNFC"), 84, 18, 78);
    EditMargCimaNFC =
        campo(cupom, QStringLiteral("Marg Cima"), QStringLiteral("EditMargCimaNFC"), 164, 18, 78);
    EditMargDirNFC = campo(cupom, QStringLiteral("Marg Dir"), QStringLiteral("EditMargDirNFC"), 244, 18, 78);
    // The four boxes before this one start at 4 and step by 80, each 78 wide; this one starts at
    // 324 and ends at 432, inside the group's 436.
    EditMargBaixoNFC =
        campo(cupom, QStringLiteral("Margem Baixo"), QStringLiteral("EditMargBaixoNFC"), 324, 18, 108);

    // Certificate and issuing.
    CheckBoxCertA1 =
        caixa(this, QStringLiteral("Arquivo .pfx"), QStringLiteral("CheckBoxCertA1"), 8, 304, 140);
    CheckBoxContigencia =
        caixa(this, QStringLiteral("Contigência"), QStringLiteral("CheckBoxContigencia"), 150, 304, 140);
    CheckBoxAmbienteProducao = caixa(this, QStringLiteral("Ambiente de Produção"),
                                     QStringLiteral("CheckBoxAmbienteProducao"), 292, 304, 160);
    EditSenhaCertificado = campo(this, QStringLiteral("Senha do Certificado"),
                                 QStringLiteral("EditSenhaCertificado"), 8, 330, 214);
    EditIDCSC = campo(this, QStringLiteral("ID CSC"), QStringLiteral("EditIDCSC"), 230, 330, 214);
    EditCSC_NFC = campo(this, QStringLiteral("CSC NFC"), QStringLiteral("EditCSC_NFC"), 8, 384, 436);
    auto* serial = grupo(this, QStringLiteral("Serial do Certificado Instalado no Windows"), 8, 438, 436, 52);
    ComboBoxCertSerialWindows = new QComboBox(serial);
    ComboBoxCertSerialWindows->setObjectName(QStringLiteral("ComboBoxCertSerialWindows"));
    ComboBoxCertSerialWindows->setGeometry(6, 20, 424, 26);
    auto* offline =
        grupo(this, QStringLiteral("Servidor Offline (Utilizado quando em contigência)"), 8, 494, 436, 52);
    ComboBoxServidorOffline = new QComboBox(offline);
    ComboBoxServidorOffline->setObjectName(QStringLiteral("ComboBoxServidorOffline"));
    ComboBoxServidorOffline->setGeometry(6, 20, 424, 26);
    // The order of these items is stored data: FormClose saves the index and carregar selects by
    // it, so 0 must stay SVC-RS and 1 Âmbito Nacional.
    ComboBoxServidorOffline->addItems(
        {QStringLiteral("SVC Rio Grande do Sul - SVC-RS"), QStringLiteral("Âmbito Nacional - AN")});
    ComboBoxServidorOffline->setToolTip(QStringLiteral(
        "Escolha o Âmbito Nacional somente enquanto o serviço do Rio Grande do Sul estiver indisponível."));

    // Certificate data.
    auto* cert = grupo(this, QStringLiteral("Dados do Certificado"), 8, 552, 436, 80);
    auto* venc = new QLabel(QStringLiteral("Vencimento do Certificado"), cert);
    venc->setGeometry(6, 18, 170, 18);
    LabelVencCert = new QLabel(cert);
    LabelVencCert->setObjectName(QStringLiteral("LabelVencCert"));
    LabelVencCert->setGeometry(180, 18, 200, 18);
    auto* razao = new QLabel(QStringLiteral("Razão do Certificado"), cert);
    razao->setGeometry(6, 38, 170, 18);
    LabelRazaoCert = new QLabel(cert);
    LabelRazaoCert->setObjectName(QStringLiteral("LabelRazaoCert"));
    LabelRazaoCert->setGeometry(180, 38, 250, 18);
    auto* cnpj = new QLabel(QStringLiteral("CNPJ do Certificado"), cert);
    cnpj->setGeometry(6, 58, 170, 18);
    LabelCNPJ_Cert = new QLabel(cert);
    LabelCNPJ_Cert->setObjectName(QStringLiteral("LabelCNPJ_Cert"));
    LabelCNPJ_Cert->setGeometry(180, 58, 200, 18);
    btnCarregarDadosCertificado =
        botao(cert, QStringLiteral("↻"), QStringLiteral("btnCarregarDadosCertificado"), 400, 16, 30);
    btnCarregarDadosCertificado->setToolTip(QStringLiteral("Recarregar dados do Certificado"));

    // Series and numbers of each model; a series opens only by a double click on its box.
    const int xs = 456;
    // Builds one row, a series box and a number box 220 to its right, and hands both edits back
    // through the reference parameters, which are the window's members. Rows lie 54 apart for
    // boxes 52 high, as in 4, 58, 112.
    auto serieNumero = [&](const QString& modelo, const QString& sufixo, int y, QLineEdit*& serie,
                           QLineEdit*& numero) {
        serie =
            campo(this, QStringLiteral("Serie ") + modelo, QStringLiteral("EditSerie") + sufixo, xs, y, 210);
        numero = campo(this, QStringLiteral("Núm ") + modelo, QStringLiteral("EditNum") + sufixo, xs + 220, y,
                       210);
        // The handler keeps this pointer by value, because the parameters are gone by the time a
        // double click arrives.
        QLineEdit* s = serie;
        // The click is taken on the group box because the series edit starts disabled, and a
        // disabled widget does not handle mouse input itself.
        AoDuploClique(serie->parentWidget(), [this, s] { GroupBoxSerieDblClick(s); });
    };
    serieNumero(QStringLiteral("NFe (55)"), QStringLiteral("NFE"), 4, EditSerieNFE, EditNumNFE);
    serieNumero(QStringLiteral("NFC (65)"), QStringLiteral("NFC"), 58, EditSerieNFC, EditNumNFC);
    serieNumero(QStringLiteral("CTE (57)"), QStringLiteral("CTE"), 112, EditSerieCTE, EditNumCTE);
    serieNumero(QStringLiteral("CTEOS (67)"), QStringLiteral("CTEOS"), 166, EditSerieCTEOS, EditNumCTEOS);
    serieNumero(QStringLiteral("MDF (58)"), QStringLiteral("MDF"), 220, EditSerieMDF, EditNumMDF);

    auto* tipos = grupo(this, QStringLiteral("Tipos Fiscais"), xs, 280, 430, 80);
    CheckBoxNFE55 = caixa(tipos, QStringLiteral("NFe - 55"), QStringLiteral("CheckBoxNFE55"), 8, 22, 130);
    CheckBoxNFC65 = caixa(tipos, QStringLiteral("NFCe - 65"), QStringLiteral("CheckBoxNFC65"), 146, 22, 130);
    CheckBoxCTE57 = caixa(tipos, QStringLiteral("CTe - 57"), QStringLiteral("CheckBoxCTE57"), 284, 22, 130);
    CheckBoxMDF58 = caixa(tipos, QStringLiteral("MDFe - 58"), QStringLiteral("CheckBoxMDF58"), 8, 50, 130);
    CheckBoxCTEOS67 =
        caixa(tipos, QStringLiteral("CTeOs - 67"), QStringLiteral("CheckBoxCTEOS67"), 146, 50, 130);

    auto* contab = grupo(this, QStringLiteral("Contabilidades"), xs, 366, 430, 52);
    ComboBoxContabilidades = new QComboBox(contab);
    ComboBoxContabilidades->setObjectName(QStringLiteral("ComboBoxContabilidades"));
    ComboBoxContabilidades->setGeometry(6, 20, 418, 26);
    EditEmailContabilidade = campo(this, QStringLiteral("Email Contabilidade"),
                                   QStringLiteral("EditEmailContabilidade"), xs, 422, 430);
    EditMediaEmissaoMensal = campo(this, QStringLiteral("Média Emissão Mensal"),
                                   QStringLiteral("EditMediaEmissaoMensal"), xs, 476, 210);

    // Called once all the child widgets exist; the case, echo and field settings of single boxes
    // come after it.
    AplicarPadroes();
    setWindowTitle(QStringLiteral("Configurações Fiscais"));
    // Paths and secrets keep the case typed; the accountant's address is lower case.
    for (QLineEdit* e : {EditLocalCertificadoA1, EditLocalSchemas, EditLocalLogoNFe, EditLocalArquivosFiscais,
                         EditSenhaCertificado, EditCSC_NFC})
        DefinirCaixa(e, TCaixa::Normal);
    DefinirCaixa(EditEmailContabilidade, TCaixa::Minuscula);
    LimitarPelaColuna(EditEmailContabilidade, QStringLiteral("CONFIG"), QStringLiteral("VALOR"));
    // The certificate password and the CSC are never shown.
    EditSenhaCertificado->setEchoMode(QLineEdit::Password);
    EditCSC_NFC->setEchoMode(QLineEdit::Password);
    // This box is in none of the tables below and has no exit handler: carregar fills it and
    // FormClose alone stores it.
    VincularCampo(EditMediaEmissaoMensal, TCampo::Valor);

    // The getters and setters below capture this copy of the pointer, so they work on the Config
    // object that existed when the window was built.
    TConfig* c = Config;
    // Each entry holds the edit, its getter and its setter. The last two fields are given only for
    // secrets: the key used to ask Config about the secret's state, and the name used in messages.
    // An entry without them skips the secret checks in carregar and EditTextoExit.
    m_textos = {
        {EditLocalCertificadoA1, [c] { return c->NF_LocalCertA1(); },
         [c](const QString& v) { c->SetNF_LocalCertA1(v); }},
        {EditLocalSchemas, [c] { return c->NF_Local_Schemas(); },
         [c](const QString& v) { c->SetNF_Local_Schemas(v); }},
        {EditLocalLogoNFe, [c] { return c->NF_Local_LogoNFe(); },
         [c](const QString& v) { c->SetNF_Local_LogoNFe(v); }},
        {EditLocalArquivosFiscais, [c] { return c->NF_Local_Arquivos(); },
         [c](const QString& v) { c->SetNF_Local_Arquivos(v); }},
        {EditSenhaCertificado, [c] { return c->SenhaDoCertificadoEscolhido(); },
         [this, c](const QString& v) {
             // An unchanged password is not stored again; m_senhaMostrada is what the box last
             // showed for the chosen certificate.
             if (v == m_senhaMostrada)
                 return;
             // Stored before it is remembered: if storing throws, m_senhaMostrada keeps the old
             // text and the next exit tries again.
             c->GuardarSenhaCertificado(v);
             m_senhaMostrada = v;
         },
         "NF_CERT_SENHA", "Senha do Certificado"},
        {EditCSC_NFC, [c] { return c->NF_CSC(); }, [c](const QString& v) { c->SetNFCSC(v); }, "NF_CSC",
         "CSC NFC-e"},
        {EditEmailContabilidade, [c] { return c->EmailContabilidade(); },
         [c](const QString& v) { c->SetEmailContabilidade(v); }},
    };
    // A secret takes what fits the column once enciphered; the box says so as the user types.
    for (const TCampoTexto& t : m_textos)
        if (t.segredo)
            LimitarPorRegra(t.edit, [nome = QString::fromUtf8(t.nome)](const QString& texto) {
                // Gives the refusal message, empty when the text fits. segredoAceito applies the
                // same rule again on exit, so both must keep the same arguments.
                return TKdConfig::SegredoGrandeDemais(nome, QStringLiteral("Configurações Fiscais"), texto);
            });
    // The final flag marks a series: its edit starts locked, opens by double click and is locked
    // again by EditLarguraNFCExit. The numbers and the receipt measures stay open.
    m_numeros = {
        {EditLarguraNFC, [c] { return c->NF_Cupom_LargBobina(); },
         [c](int v) { c->SetNF_Cupom_LargBobina(v); }, false},
        {EditMargEsqNFC, [c] { return c->NF_Cupom_Margem_Esq(); },
         [c](int v) { c->SetNF_Cupom_Margem_Esq(v); }, false},
        {EditMargCimaNFC, [c] { return c->NF_Cupom_Margem_Cima(); },
         [c](int v) { c->SetNF_Cupom_Margem_Cima(v); }, false},
        {EditMargDirNFC, [c] { return c->NF_Cupom_Margem_Dir(); },
         [c](int v) { c->SetNF_Cupom_Margem_Dir(v); }, false},
        {EditMargBaixoNFC, [c] { return c->NF_Cupom_Margem_Baixo(); },
         [c](int v) { c->SetNF_Cupom_Margem_Baixo(v); }, false},
        {EditSerieNFE, [c] { return c->SerieNotaFiscal55(); }, [c](int v) { c->SetNFSerie55(v); }, true},
        {EditNumNFE, [c] { return c->NumeroNotaFiscal55(); }, [c](int v) { c->SetNFNumero55(v); }, false},
        {EditSerieNFC, [c] { return c->SerieNotaFiscal65(); }, [c](int v) { c->SetNFSerie65(v); }, true},
        {EditNumNFC, [c] { return c->NumeroNotaFiscal65(); }, [c](int v) { c->SetNFNumero65(v); }, false},
        {EditSerieCTE, [c] { return c->SerieCTE(); }, [c](int v) { c->SetCTESerie(v); }, true},
        {EditNumCTE, [c] { return c->NumeroCTE(); }, [c](int v) { c->SetCTENumero(v); }, false},
        {EditSerieCTEOS, [c] { return c->SerieCTEOS(); }, [c](int v) { c->SetCTEOSSerie(v); }, true},
        {EditNumCTEOS, [c] { return c->NumeroCTEOS(); }, [c](int v) { c->SetCTEOSNumero(v); }, false},
        {EditSerieMDF, [c] { return c->SerieMDF(); }, [c](int v) { c->SetMDFSerie(v); }, true},
        {EditNumMDF, [c] { return c->NumeroMDF(); }, [c](int v) { c->SetMDFNumero(v); }, false},
    };
    // Boxes whose only work is to store their state. CheckBoxCertA1 is left out because its change
    // must also refresh the certificate list, the password and the labels. There is no getter
    // here, so a new entry also needs its own lines in carregar, both to block its signals and to
    // set it.
    m_caixas = {
        {CheckBoxContigencia, [c](bool v) { c->SetNFContigencia(v); }},
        {CheckBoxAmbienteProducao, [c](bool v) { c->SetNFAmbienteProducao(v); }},
        {CheckBoxNFE55, [c](bool v) { c->SetAtivaNFE55(v); }},
        {CheckBoxNFC65, [c](bool v) { c->SetAtivaNFC65(v); }},
        {CheckBoxCTE57, [c](bool v) { c->SetAtivaCTE57(v); }},
        {CheckBoxMDF58, [c](bool v) { c->SetAtivaMDF58(v); }},
        {CheckBoxCTEOS67, [c](bool v) { c->SetAtivaCTEOS67(v); }},
    };
    for (const TCampoNumero& n : m_numeros) {
        // Digits as typed: the exit below reads the text itself, so a text that is no number (pasted) is
        // refused by name instead of becoming 0.
        VincularCampo(n.edit, TCampo::Digitos);
        // A copy of the pointer for the handler, which outlives the loop; the handler finds the
        // table entry again through campoNumero.
        QLineEdit* e = n.edit;
        // Qt emits editingFinished on Enter as well as on leaving the box, so the handler must
        // cope with running when nothing changed.
        connect(e, &QLineEdit::editingFinished, this, [this, e] { EditLarguraNFCExit(e); });
        if (n.serie)
            e->setEnabled(false);
    }
    for (const TCampoTexto& t : m_textos) {
        QLineEdit* e = t.edit;
        connect(e, &QLineEdit::editingFinished, this, [this, e] { EditTextoExit(e); });
    }
    // EditIDCSC has its own handler because its text is padded with zeros before it is stored.
    connect(EditIDCSC, &QLineEdit::editingFinished, this, [this] { EditIDCSCExit(); });
    for (const auto& [box, gravar] : m_caixas) {
        // Structured bindings cannot be captured by a lambda before C++20, hence these plain
        // copies, which also outlive the loop.
        auto g = gravar;
        QCheckBox* b = box;
        // The toggled signal also fires when code changes the box, which is why carregar has to
        // block it.
        connect(b, &QCheckBox::toggled, this, [g, b] { g(b->isChecked()); });
    }
    connect(CheckBoxCertA1, &QCheckBox::toggled, this, [this] { CheckBoxCertA1Change(); });
    // The activated signal fires only for a choice made by the user, so filling the list or
    // selecting an item from code stores nothing.
    connect(ComboBoxCertSerialWindows, &QComboBox::activated, this,
            [this] { ComboBoxCertSerialWindowsChange(); });
    connect(ComboBoxContabilidades, &QComboBox::activated, this, [this] { ComboBoxContabilidadesChange(); });
    connect(btnPesquisaCertA1, &QPushButton::clicked, this, [this] { btnPesquisaCertA1Click(); });
    connect(btnPesquisaLocalSchemas, &QPushButton::clicked, this, [this] { btnPesquisaLocalSchemasClick(); });
    connect(btnPesquisaLocalLogoNFE, &QPushButton::clicked, this, [this] { btnPesquisaLocalLogoNFEClick(); });
    connect(btnPesquisaLocalArquivos, &QPushButton::clicked, this,
            [this] { btnPesquisaLocalArquivosClick(); });
    connect(btnCarregarDadosCertificado, &QPushButton::clicked, this,
            [this] { btnCarregarDadosCertificadoClick(); });

    // Without a Config the window still opens, with its fields unfilled.
    if (Config)
        carregar();
}

// Shows all the stored values. The accountants are loaded first, because the stored one can be
// selected only once the list is there. The certificate is read last, after the boxes are set.
void TFormConfigFiscal::carregar() {
    TComboQt contabilidades(ComboBoxContabilidades);
    Config->CarregarContabilidades(contabilidades);
    // Loading writes nothing: the boxes' handlers are held while they are set.
    std::vector<std::unique_ptr<QSignalBlocker>> bloqueios;
    // Each blocker works until this method returns. They are held through pointers because
    // QSignalBlocker cannot be copied. A check box set further down but missing from this list
    // would write to Config while loading.
    for (QCheckBox* c : {CheckBoxCertA1, CheckBoxContigencia, CheckBoxAmbienteProducao, CheckBoxNFE55,
                         CheckBoxNFC65, CheckBoxCTE57, CheckBoxMDF58, CheckBoxCTEOS67})
        bloqueios.push_back(std::make_unique<QSignalBlocker>(c));
    // Problems with the secrets are gathered here and shown in one message after the loop, not one
    // dialog for each.
    QStringList ilegiveis;
    for (const TCampoTexto& t : m_textos) {
        // A secret this terminal cannot decipher shows nothing, is marked and is named, never read as empty.
        const bool ilegivel = t.segredo && Config->SegredoIlegivel(QLatin1String(t.segredo));
        // Setting the text from code does not emit editingFinished, so the edits need no blocker.
        t.edit->setText(ilegivel ? QString() : t.ler());
        t.edit->setPlaceholderText(ilegivel ? QStringLiteral("Gravado por outro terminal") : QString());
        ColorirEdit(t.edit, ilegivel ? CorInvalido : QColor());
        if (ilegivel)
            ilegiveis << TKdConfig::MensagemSegredoIlegivel(QLatin1String(t.segredo));
        // Kept in clear because too long to encipher: named, so the user types it again.
        if (t.segredo && Config->SegredoEmClaro(QLatin1String(t.segredo))) {
            // Unlike an undecipherable secret, this one stays in its box; only the colour marks
            // it.
            ColorirEdit(t.edit, CorInvalido);
            ilegiveis << TKdConfig::MensagemSegredoEmClaro(QLatin1String(t.segredo));
        }
    }
    // Taken from the box after the loop, so it is empty when the password could not be deciphered.
    // Later comparisons ask whether the box changed, not whether it matches the stored value.
    m_senhaMostrada = EditSenhaCertificado->text();
    if (!ilegiveis.isEmpty())
        TKdBase::MostrarAviso(ilegiveis.join(QStringLiteral("\r")));
    // Replaces the text set by the loop above, which shows the address in the case it was stored.
    EditEmailContabilidade->setText(Config->EmailContabilidade().toLower());
    for (TCampoNumero& n : m_numeros) {
        // mostrado is the reference for both later uses: deciding whether a number changed, and
        // restoring the box after a bad entry.
        n.mostrado = n.ler();
        n.edit->setText(QString::number(n.mostrado));
    }
    EditIDCSC->setText(Config->NF_ID_CSC());
    CheckBoxCertA1->setChecked(Config->NF_CertA1());
    CheckBoxContigencia->setChecked(Config->NF_Contigencia());
    CheckBoxAmbienteProducao->setChecked(Config->NF_AmbienteProducao());
    CheckBoxNFE55->setChecked(Config->AtivaNFE55());
    CheckBoxNFC65->setChecked(Config->AtivaNFC65());
    CheckBoxCTE57->setChecked(Config->AtivaCTE57());
    CheckBoxMDF58->setChecked(Config->AtivaMDF58());
    CheckBoxCTEOS67->setChecked(Config->AtivaCTEOS67());
    SelecionarItemCombo(ComboBoxContabilidades, Config->ID_Contabilidade());
    // Only a stored 1 selects the second server; any other value falls back to the first.
    ComboBoxServidorOffline->setCurrentIndex(Config->NFServidorOffLine() == 1 ? 1 : 0);
    EditMediaEmissaoMensal->setText(TKdBase::FormatarValor(2, false, Config->MaxEmitidoNFMes()));
    // The list of installed certificates is read only when the certificate does not come from a
    // file.
    if (!Config->NF_CertA1())
        listarCertificados();
    btnCarregarDadosCertificadoClick();
}

// Finds the table entry of an edit, or null when the edit is not a number box. The entry is
// returned writable because the exit handler updates its mostrado.
TFormConfigFiscal::TCampoNumero* TFormConfigFiscal::campoNumero(QLineEdit* edit) {
    for (TCampoNumero& n : m_numeros)
        if (n.edit == edit)
            return &n;
    return nullptr;
}

// The text counterpart of campoNumero; the entry is const because these fields keep no changing
// state in the table.
const TFormConfigFiscal::TCampoTexto* TFormConfigFiscal::campoTexto(QLineEdit* edit) const {
    for (const TCampoTexto& t : m_textos)
        if (t.edit == edit)
            return &t;
    return nullptr;
}

void TFormConfigFiscal::GroupBoxSerieDblClick(QLineEdit* serie) {
    // Enabled before the focus is set, since a disabled widget cannot take it. The box is locked
    // again when the user leaves it.
    serie->setEnabled(true);
    serie->setFocus();
}

// Exit handler of all the number boxes, not only the width. It parses the text, stores it when it
// differs from the last known value and locks a series again. With 150 stored, typing 149 stores
// 149, while a text that is no number brings 150 back with a warning.
void TFormConfigFiscal::EditLarguraNFCExit(QLineEdit* edit) {
    TCampoNumero* n = campoNumero(edit);
    if (!n || !Config)
        return;
    int v = 0;
    try {
        v = conversao::TextoParaInteiro(edit->text());
    } catch (const std::exception&) {
        // A 0 stored for a typing slip would restart a document's numbering: the box shows what is
        // stored again and the user is told which box.
        const QString digitado = edit->text();
        // The typed text was copied just before, because this line overwrites it and the warning
        // still quotes it.
        edit->setText(QString::number(n->mostrado));
        if (n->serie)
            edit->setEnabled(false);
        // The warning names the box by its group title, and by its object name should the parent
        // be no group box.
        const auto* g = qobject_cast<const QGroupBox*>(edit->parentWidget());
        TKdBase::MostrarAviso(
            QStringLiteral("Configurações Fiscais: \"%1\" não é um número em \"%2\"; fica %3.")
                .arg(digitado, g ? g->title() : edit->objectName(), QString::number(n->mostrado)));
        return;
    }
    // Shows the number as it was parsed, so the box and the stored value read the same.
    edit->setText(QString::number(v));
    // A number typed is stored as typed, below the stored one too.
    if (v != n->mostrado) {
        // Stored first and remembered second: if the setter throws, mostrado still differs from
        // the box and the next exit stores it again.
        n->gravar(v);
        n->mostrado = v;
    }
    if (n->serie)
        edit->setEnabled(false);
}

// Exit handler of the text boxes, also called directly by the search buttons and by FormClose.
// Plain texts are stored on every call, changed or not; secrets must first differ from the stored
// value and then pass segredoAceito.
void TFormConfigFiscal::EditTextoExit(QLineEdit* edit) {
    const TCampoTexto* t = campoTexto(edit);
    if (!t || !Config)
        return;
    const QString texto = edit->text().trimmed();
    // Only what the user typed is checked: the stored value shown again (one kept in clear, too long to
    // encipher, included) is left as it is, and was named when the window opened.
    if (t->segredo && !Config->SegredoIlegivel(QLatin1String(t->segredo)) && texto == t->ler())
        return;
    // A refused secret leaves the stored one untouched.
    if (t->segredo && !segredoAceito(*t, texto))
        return;
    t->gravar(texto);
    // Asked again after storing: once the new secret can be read here, the mark and the hint left
    // by carregar come off.
    if (t->segredo && !Config->SegredoIlegivel(QLatin1String(t->segredo))) {
        ColorirEdit(edit, QColor());
        edit->setPlaceholderText(QString());
    }
}

// Decides whether a typed secret may replace the stored one, asking or warning the user itself. It
// has two gates: consent when the stored secret cannot be deciphered here, then the size limit. An
// empty text over an undecipherable secret is refused without a question, so closing the window
// untouched asks nothing.
bool TFormConfigFiscal::segredoAceito(const TCampoTexto& t, const QString& texto) {
    const QString chave = QLatin1String(t.segredo);
    if (Config->SegredoIlegivel(chave)) {
        // Left empty, the other terminal's secret stays; another value replaces it only when the user says
        // so.
        if (texto.isEmpty() ||
            !TKdBase::Confirmar(TKdConfig::MensagemSegredoIlegivel(chave) +
                                QStringLiteral("\rSubstituir pelo valor digitado em \"%1\"?")
                                    .arg(QString::fromUtf8(t.nome)))) {
            // Empties the box so that a declined value is not offered again when FormClose runs
            // the same check.
            t.edit->clear();
            return false;
        }
    }
    if (const QString recusa = TKdConfig::SegredoGrandeDemais(QString::fromUtf8(t.nome),
                                                              QStringLiteral("Configurações Fiscais"), texto);
        !recusa.isEmpty()) {
        TKdBase::MostrarAviso(recusa);
        // The text stays in the box, so the user can shorten it.
        t.edit->setFocus();
        return false;
    }
    return true;
}

// Pads the identifier with zeros to six digits: 1 becomes 000001 and 123 becomes 000123. A longer
// number is not cut, as six is only the minimum width.
void TFormConfigFiscal::EditIDCSCExit() {
    const int v = TKdBase::ConverterInteiro(EditIDCSC->text());
    const QString id = QStringLiteral("%1").arg(v, 6, 10, QLatin1Char('0'));
    EditIDCSC->setText(id);
    if (Config)
        Config->SetNFIdCSC(id);
}

void TFormConfigFiscal::btnPesquisaCertA1Click() {
    QString arquivo;
    if (!TKdBase::AbrirArquivo(QStringLiteral("Selecione o Certificado A1"),
                               QStringLiteral("Certificado A1|*.pfx"), arquivo))
        return;
    // Setting the text does not emit editingFinished, so the exit handler is called by hand to
    // store the path. That must come before the certificate is read again, or the read would not
    // see the new choice. The other search buttons store their choice the same way.
    EditLocalCertificadoA1->setText(arquivo);
    EditTextoExit(EditLocalCertificadoA1);
    btnCarregarDadosCertificadoClick();
}

void TFormConfigFiscal::btnPesquisaLocalSchemasClick() {
    QString pasta;
    if (!TKdBase::SelecionarPasta(QStringLiteral("Selecione o local do Schemas"), pasta))
        return;
    // Reached only when a folder was picked; cancelling leaves both the box and the stored path as
    // they were.
    EditLocalSchemas->setText(pasta);
    EditTextoExit(EditLocalSchemas);
}

void TFormConfigFiscal::btnPesquisaLocalLogoNFEClick() {
    QString arquivo;
    if (!TKdBase::AbrirArquivo(QStringLiteral("Selecione o Logo da NFe"),
                               QStringLiteral("Imagem PNG 200x200|*.png"), arquivo))
        return;
    // Only the path is stored; the picture itself is not opened here.
    EditLocalLogoNFe->setText(arquivo);
    EditTextoExit(EditLocalLogoNFe);
}

void TFormConfigFiscal::btnPesquisaLocalArquivosClick() {
    QString pasta;
    if (!TKdBase::SelecionarPasta(QStringLiteral("Selecione o local dos XMLs"), pasta))
        return;
    // Goes through the same exit handler as a typed path, so both are trimmed and stored alike.
    EditLocalArquivosFiscais->setText(pasta);
    EditTextoExit(EditLocalArquivosFiscais);
}

// Refills the list of installed certificates and selects the configured one. Nothing is stored,
// because selecting from code does not emit activated.
void TFormConfigFiscal::listarCertificados() {
    ComboBoxCertSerialWindows->clear();
    const QString configurado = Config ? Config->Cert_Serial_Windows() : QString();
    // Starts with one empty item, which remains when there is no listing function or when it
    // throws.
    QStringList itens{QString()};
    try {
        if (ListarCertificados)
            itens = ListarCertificados();
    } catch (const std::exception& e) {
        // The store's own words, as the error logger tells them; the list keeps its empty item.
        TKdBase::RegistrarFalha(e);
    }
    ComboBoxCertSerialWindows->addItems(itens);
    // The serial is all that follows the first bar: for "LOJA|1A2B" it is 1A2B. An item without a
    // bar gives an empty serial, so an empty configured value must not be compared. Should two
    // items carry the same serial, the later one stays selected.
    for (int i = 0; i < itens.size(); ++i)
        if (!configurado.isEmpty() && itens[i].section(u'|', 1) == configurado)
            ComboBoxCertSerialWindows->setCurrentIndex(i);
}

// Switches between a certificate file and an installed one. The choice is stored first, because
// the password lookup and the certificate read that follow depend on it.
void TFormConfigFiscal::CheckBoxCertA1Change() {
    if (!Config)
        return;
    Config->SetNFCertA1(CheckBoxCertA1->isChecked());
    mostrarSenhaDoCertificado();
    if (CheckBoxCertA1->isChecked()) {
        // The list belongs to installed certificates only, so it is emptied while a file is in
        // use; listarCertificados fills it again when the box is cleared.
        if (ComboBoxCertSerialWindows->count() > 0)
            ComboBoxCertSerialWindows->clear();
    } else {
        listarCertificados();
    }
    btnCarregarDadosCertificadoClick();
}

void TFormConfigFiscal::ComboBoxCertSerialWindowsChange() {
    if (!Config)
        return;
    // Only the serial after the bar is stored, the same part listarCertificados compares. Picking
    // the empty item stores an empty serial.
    Config->SetCertSerialWindows(ComboBoxCertSerialWindows->currentText().section(u'|', 1));
    mostrarSenhaDoCertificado();
    btnCarregarDadosCertificadoClick();
}

// Callers must have tested Config and stored the new certificate choice before this runs.
void TFormConfigFiscal::mostrarSenhaDoCertificado() {
    // Another certificate chosen: the box shows that one's password (none when none was typed for it).
    // What the user typed and has not left yet stays.
    if (Config->SegredoIlegivel(QStringLiteral("NF_CERT_SENHA")) ||
        EditSenhaCertificado->text().trimmed() != m_senhaMostrada)
        return;
    // The box and m_senhaMostrada change together; otherwise the next exit would take the loaded
    // password for one the user typed.
    m_senhaMostrada = Config->SenhaDoCertificadoEscolhido();
    EditSenhaCertificado->setText(m_senhaMostrada);
}

// Reads the chosen certificate and fills the labels; it runs on load, on the reload button and
// after each change of certificate. It can also write: a valid CNPJ of 14 characters is stored as
// the issuer's when none is configured, and one already there is never replaced.
void TFormConfigFiscal::btnCarregarDadosCertificadoClick() {
    // Without a reader this stays at its defaults, and the labels are filled from them.
    TDadosCertificado d;
    if (LerCertificado)
        d = LerCertificado();
    // A failed read is reported only when a certificate has been chosen, so a shop that has not
    // set one up yet gets no error on opening the window.
    if (!d.lido && fiscal::CertificadoEscolhido())
        TKdBase::MostrarAviso(QStringLiteral("Erro na leitura do certificado!") +
                              (d.erro.isEmpty() ? QString() : QStringLiteral("\r") + d.erro));
    // A date of zero or less counts as no expiry date and leaves the label blank.
    LabelVencCert->setText(d.validade > 0 ? DateToQDate(d.validade).toString(QStringLiteral("dd/MM/yyyy"))
                                          : QString());
    TRotuloCortado::MostrarNome(LabelRazaoCert, d.razao);
    LabelCNPJ_Cert->setText(TKdBase::FormatarCNPJ_CPF(d.cnpj));
    // A shop without a CNPJ yet takes the one of its certificate.
    if (Config && d.cnpj.size() == 14 && TKdBase::ValidarCNPJ_CPF(d.cnpj, false) &&
        Config->CNPJEmissor().trimmed().isEmpty())
        Config->SetEmissorCNPJ(d.cnpj);
}

// Stores the chosen accountant and shows that one's address.
void TFormConfigFiscal::ComboBoxContabilidadesChange() {
    if (!Config)
        return;
    const int id = LerCodigoCombo(ComboBoxContabilidades);
    Config->SetIdContabilidade(id);
    QString email;
    Config->LerEmailContabilidade(id, email);
    // The address is only shown at this point: setting the text runs no exit handler, so it is
    // stored when the user leaves the box or when FormClose runs.
    EditEmailContabilidade->setText(email.toLower());
}

// Stores the whole window once more on closing, since an edit still in focus may not have run its
// exit handler, and two controls are stored nowhere else. An exception ends the sequence: the
// steps before it are stored and those after it are skipped, so the order matters.
void TFormConfigFiscal::FormClose() {
    if (!Config)
        return;
    // Whatever fails here is left as it was; the window closes anyway.
    try {
        // The accountant's address, the password and the CSC wait for their own place further
        // down.
        for (const TCampoTexto& t : m_textos)
            if (t.edit != EditEmailContabilidade && t.edit != EditSenhaCertificado && t.edit != EditCSC_NFC)
                EditTextoExit(t.edit);
        for (QLineEdit* e :
             {EditLarguraNFC, EditMargEsqNFC, EditMargCimaNFC, EditMargDirNFC, EditMargBaixoNFC})
            EditLarguraNFCExit(e);
        // Set before the password is handled, because that password is kept for the certificate in
        // use.
        Config->SetNFCertA1(CheckBoxCertA1->isChecked());
        Config->SetNFContigencia(CheckBoxContigencia->isChecked());
        Config->SetNFAmbienteProducao(CheckBoxAmbienteProducao->isChecked());
        EditTextoExit(EditSenhaCertificado);
        EditIDCSCExit();
        EditTextoExit(EditCSC_NFC);
        // The five receipt measures were handled above; this pass takes the series and numbers,
        // and locks any series still open.
        for (const TCampoNumero& n : m_numeros)
            if (n.edit != EditLarguraNFC && n.edit != EditMargEsqNFC && n.edit != EditMargCimaNFC &&
                n.edit != EditMargDirNFC && n.edit != EditMargBaixoNFC)
                EditLarguraNFCExit(n.edit);
        EditTextoExit(EditEmailContabilidade);
        const int contabilidade = LerCodigoCombo(ComboBoxContabilidades);
        // A negative code means there is no accountant to store, and the configured one is kept.
        if (contabilidade >= 0)
            Config->SetIdContabilidade(contabilidade);
        // With nothing selected the index is -1, which is stored as 0, the first server.
        Config->SetNFServidorOffline(
            ComboBoxServidorOffline->currentIndex() < 0 ? 0 : ComboBoxServidorOffline->currentIndex());
        // The conversion can throw on a text that is no amount; coming last, it holds back no
        // other setting.
        Config->SetMaxEmitidoNFMes(conversao::TextoParaMoeda(EditMediaEmissaoMensal->text().trimmed()));
    } catch (const std::exception&) {
    }
}

// Qt dialogs end in done whether they are accepted, rejected or closed, so the settings are stored
// in each case. FormClose goes first, while the window is still open and can show its warnings.
void TFormConfigFiscal::done(int resultado) {
    FormClose();
    TKdPadrao::done(resultado);
}
