/*
 * Builds the ICMS windows of a note item from one static table that gives, for each tax code, its
 * groups, columns and buttons. The constructor turns a table entry into widgets and indexes them
 * by column name. The same names then lead to the matching TFiscal fields, so loading, saving,
 * clearing and calculating are generic loops with no code per window. Data goes from TFiscal to
 * the widgets in mostrar and back in ler, each time through a short-lived TFiscal. Loading also
 * records the state against which closing decides whether to save.
 */
#include "fiscal/nfe_editor/ui/UnitNF_ICMS.h"

#include "app/base/KdBase.h"
#include "app/ui/ApoioJanelas.h"
#include "fiscal/nfe/libFiscal.h"
#include "fiscal/nfe_editor/ui/ApoioEditorNF.h"
#include "fiscal/nfe_editor/ui/ImpostosItemUI.h"
#include "sales/financeiro/ApoioFinanceiro.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include <vector>

using namespace editornfui;
using TCalculo = TFormNF_ICMS::TCalculo;

namespace {

// A button either calculates or clears. The constructor looks at calculo first, so limpa counts
// only when calculo is Nenhum.
struct TBotaoICMS {
    const char* nome;
    const char* legenda;
    TCalculo calculo;               // Nenhum: a clear button
    std::vector<const char*> limpa; // the columns it clears; empty with Nenhum: the whole window
};

// A group becomes one block of the window: its fields in rows of four, with its buttons stacked to
// the right. The order of colunas is the order on screen.
struct TGrupoICMS {
    const char* titulo; // empty: the fields stand on the window
    std::vector<const char*> colunas;
    std::vector<TBotaoICMS> botoes;
};

// An entry with no groups of its own is not an empty window: the constructor then takes the groups
// from grupos70e90().
struct TJanelaICMS {
    int codigo;
    const char* legenda;
    std::vector<TGrupoICMS> grupos;
};

const char* const kHintRegra = "Carregar ICMS da regra cadastrada";

// Makes a clear button. The list is taken by value and moved in, so the shared column lists below
// can be passed without being changed.
TBotaoICMS limpa(const char* nome, const char* legenda, std::vector<const char*> colunas) {
    return {nome, legenda, TCalculo::Nenhum, std::move(colunas)};
}

TBotaoICMS calcula(const char* nome, TCalculo calculo) {
    return {nome, "Calcular", calculo, {}};
}

// The groups of the normal regime's ST codes (10, 70, 90) and the Simples Nacional's ST (201-203, 900).
const std::vector<const char*> kICMSST = {"MODBCST", "PREDBCST", "VBCST", "PICMSST", "VICMSST", "PMVAST"};
// These shared lists serve both as the fields of a group and as the list its clear button empties,
// so a column added here is shown and cleared together wherever both use the list. Window 0 spells
// out its own shorter FCP list, without VBCFCP.
const std::vector<const char*> kFCPST = {"VBCFCPST", "PFCPST", "VFCPST"};
const std::vector<const char*> kFCP = {"VBCFCP", "PFCP", "VFCP"};
const std::vector<const char*> kICMSReduzido = {"MODBC", "PREDBC", "VBC", "PICMS", "VICMS"};

// The column names carry the whole design: each one forms the widget's object name, finds the
// TFiscal field and names the column of NF_ITEM_ICMS. A new name must therefore be one that
// TFiscal resolves, because mostrar and ler use the returned pointer directly. A column may stand
// only once in a window, since the widgets are indexed by name and a second one would replace the
// first in the index. The table is static because the buttons keep pointers into it.
const std::vector<TJanelaICMS>& janelas() {
    static const std::vector<TJanelaICMS> j = {
        {0,
         "ICMS 00",
         {{"ICMS",
           {"MODBC", "VBC", "PICMS", "VICMS"},
           {calcula("btnCalculaICMS", TCalculo::ICMS),
            limpa("btnLimpaICMS", "Limpa ICMS", {"MODBC", "VBC", "PICMS", "VICMS"})}},
          {"FCP",
           {"PFCP", "VFCP"},
           {calcula("btnCalculaFCP", TCalculo::FCP), limpa("btnLimpaFCP", "Limpa FCP", {"PFCP", "VFCP"})}}}},
        {10,
         "ICMS 10",
         {{"ICMS",
           {"MODBC", "VBC", "PICMS", "VICMS"},
           {limpa("btnLimpaICMS", "Limpa ICMS", {"MODBC", "VBC", "PICMS", "VICMS"})}},
          {"FCP", kFCP, {limpa("btnLimpaFCP", "Limpa FCP", kFCP)}},
          {"ICMS ST", kICMSST, {limpa("btnLimparICMSST", "Limpa ICMS ST", kICMSST)}},
          {"ICMS FCP ST", kFCPST, {limpa("btnLimparFCP", "Limpa ICMS FCP ST", kFCPST)}},
          {"ICMS ST Desonerado", {"VICMSSTDESON", "MOTDESICMSST"}, {}}}},
        {20,
         "ICMS 20",
         {{"ICMS",
           kICMSReduzido,
           {calcula("btnCalcularICMS", TCalculo::ICMSReducao),
            limpa("btnLimpaICMS", "Limpa ICMS", kICMSReduzido)}},
          {"FCP",
           kFCP,
           {calcula("btnCalcularFCP", TCalculo::FCP), limpa("btnLimpaFCP", "Limpa FCP", kFCP)}}}},
        {30,
         "ICMS 30",
         {{"ICMS ST", kICMSST, {}},
          {"ICMS FCP ST", kFCPST, {}},
          {"ICMS Desonerado", {"VICMSDESON", "MOTDESICMS"}, {}}}},
        {51,
         "ICMS 51",
         {{"ICMS",
           {"MODBC", "PREDBC", "VBC", "PICMS", "VICMS", "PDIF", "VICMSDIF", "VICMSOP"},
           {calcula("btnCalculaICMS", TCalculo::ICMSDiferimento),
            limpa("btnLimparICMS", "Limpa ICMS",
                  {"MODBC", "VBC", "PREDBC", "PICMS", "VICMS", "VICMSOP", "PDIF", "VICMSDIF"})}},
          {"FCP", kFCP, {calcula("btnCalculaFCP", TCalculo::FCP), limpa("btnLimparFCP", "Limpa FCP", kFCP)}},
          {"FCP Diferido",
           {"PFCPDIF", "VFCPDIF", "VFCPEFET"},
           {limpa("btnLimparFCPDIF", "Limpa FCP Diferido", {"PFCPDIF", "VFCPDIF", "VFCPEFET"})}}}},
        {60,
         "ICMS 60",
         {{"ICMS ST Retido",
           {"VBCSTRET", "PST", "VICMSSUBSTITUTO", "VICMSSTRET"},
           {calcula("btnCalcularICMSSTRET", TCalculo::STRetido),
            limpa("btnLimparICMSSTRet", "Limpa ICMS ST Retido",
                  {"VBCSTRET", "PST", "VICMSSUBSTITUTO", "VICMSSTRET"})}},
          {"ICMS FCP ST Retido",
           {"VBCFCPSTRET", "PFCPSTRET", "VFCPSTRET"},
           {calcula("btnCalcularFCPSTRet", TCalculo::FCPSTRetido),
            limpa("btnLimparFCPSTRet", "Limpa ICMS FCP ST Retido",
                  {"VBCFCPSTRET", "PFCPSTRET", "VFCPSTRET"})}},
          {"ICMS Efetivo",
           {"PREDBCEFET", "VBCEFET", "PICMSEFET", "VICMSEFET"},
           {calcula("btnCalcularICMSEfetivo", TCalculo::Efetivo),
            limpa("btnLimpaICMSEfetivo", "Limpa ICMS Efetivo",
                  {"VBCEFET", "PREDBCEFET", "PICMSEFET", "VICMSEFET"})}}}},
        {61,
         "ICMS 061",
         {{"",
           {"ADREMICMSRET", "VICMSMONORET", "QBCMONORET"},
           {calcula("btnCarregarRegras", TCalculo::Monofasico),
            limpa("btnLimpar", "Limpa Campos", {"ADREMICMSRET", "QBCMONORET", "VICMSMONORET"})}}}},
        {70, "ICMS 70", {}},
        {90, "ICMS 90", {}},
        {101,
         "CSOSN 101",
         {{"",
           {"PCREDSN", "VCREDICMSSN"},
           {limpa("btnLimpar", "Limpa Campos", {"PCREDSN", "VCREDICMSSN"})}}}},
        {201,
         "CSOSN 201",
         {{"", {"VCREDICMSSN", "PCREDSN"}, {limpa("btnLimpar", "Limpa Campos", {})}},
          {"ICMS ST", kICMSST, {}},
          {"ICMS FCP", kFCPST, {}}}},
        {202,
         "CSOSN 202",
         {{"ICMS ST", kICMSST, {limpa("btnLimpar", "Limpa Campos", {})}}, {"ICMS FCP", kFCPST, {}}}},
        {203,
         "CSOSN 203",
         {{"ICMS ST", kICMSST, {limpa("btnLimpar", "Limpa Campos", {})}}, {"ICMS FCP", kFCPST, {}}}},
        {500,
         "CSOSN 500",
         {{"ICMS ST",
           {"PST", "VBCSTRET", "VICMSSTRET", "VICMSSUBSTITUTO"},
           {limpa("btnLimpar", "Limpa Campos", {})}},
          {"ICMS Efetivo", {"VBCEFET", "PICMSEFET", "VICMSEFET", "PREDBCEFET"}, {}},
          {"ICMS FCP Retido", {"VBCFCPSTRET", "PFCPSTRET", "VFCPSTRET"}, {}}}},
        {900,
         "CSOSN 900",
         {{"",
           {"VCREDICMSSN", "PCREDSN"},
           {limpa("btnLimparVCRED", "Limpa Crédito", {"VCREDICMSSN", "PCREDSN"})}},
          {"ICMS",
           kICMSReduzido,
           {calcula("btnCalcularICMS", TCalculo::ICMSReducao),
            limpa("btnLimpaICMS", "Limpa ICMS", kICMSReduzido)}},
          {"ICMS ST", kICMSST, {limpa("btnLimparICMSST", "Limpa ICMS ST", kICMSST)}},
          {"ICMS FCP ST",
           kFCPST,
           {calcula("btnCalcularFCP", TCalculo::FCPST),
            limpa("btnLimparFCP", "Limpa ICMS FCP ST", kFCPST)}}}},
    };
    return j;
}

// 70 and 90 show the same groups; their buttons have no action and are left out.
const std::vector<TGrupoICMS>& grupos70e90() {
    // One definition shared by two codes, so a change here alters both windows. It is static like
    // the main table, since the constructor walks whichever of the two applies.
    static const std::vector<TGrupoICMS> g = {{"ICMS", kICMSReduzido, {}},
                                              {"ICMS ST", kICMSST, {}},
                                              {"FCP", kFCP, {}},
                                              {"ICMS FCP ST", kFCPST, {}},
                                              {"ICMS ST Desonerado", {"VICMSSTDESON", "MOTDESICMSST"}, {}},
                                              {"ICMS Desonerado", {"VICMSDESON", "MOTDESICMS"}, {}}};
    return g;
}

// The result points into the static table and stays valid for the whole run. An unknown code gives
// nullptr, which TemJanela turns into false.
const TJanelaICMS* janela(int codigo) {
    for (const TJanelaICMS& j : janelas())
        if (j.codigo == codigo)
            return &j;
    return nullptr;
}

// Decides between a list and an edit by the prefix of the name alone. MODBC, MODBCST, MOTDESICMS
// and MOTDESICMSST become lists and are held as integers; the other columns become edits holding
// Currency values. A new column starting with MOD or MOTDES would become a list too.
bool lista(const QString& coluna) {
    return coluna.startsWith(QLatin1String("MOD")) || coluna.startsWith(QLatin1String("MOTDES"));
}

// Captions of the fields whose group box does not simply name the column.
QString legenda(int codigo, const QString& coluna) {
    static const QHash<QString, QString> comuns = {
        {QStringLiteral("MODBC"), QStringLiteral("Modalidade BC")},
        {QStringLiteral("MODBCST"), QStringLiteral("Modalidade BC ST")},
        {QStringLiteral("MOTDESICMS"), QStringLiteral("Motivo Desoneração")},
        {QStringLiteral("MOTDESICMSST"), QStringLiteral("Motivo Desoneração ST")},
        {QStringLiteral("VBC"), QStringLiteral("Base")},
        {QStringLiteral("PICMS"), QStringLiteral("Aliquota %")},
        {QStringLiteral("VICMS"), QStringLiteral("Valor")},
        {QStringLiteral("PREDBC"), QStringLiteral("Redução BC %")},
        {QStringLiteral("PFCP"), QStringLiteral("Aliquota %")},
        {QStringLiteral("VFCP"), QStringLiteral("Valor")},
        {QStringLiteral("VBCFCP"), QStringLiteral("Base")},
        {QStringLiteral("PREDBCST"), QStringLiteral("Redução BC ST %")},
        {QStringLiteral("VBCST"), QStringLiteral("Base ST")},
        {QStringLiteral("PICMSST"), QStringLiteral("Aliquota ST %")},
        {QStringLiteral("VICMSST"), QStringLiteral("Valor ST")},
        {QStringLiteral("PMVAST"), QStringLiteral("MVA ST %")},
        {QStringLiteral("VBCFCPST"), QStringLiteral("Base")},
        {QStringLiteral("PFCPST"), QStringLiteral("Aliquota %")},
        {QStringLiteral("VFCPST"), QStringLiteral("Valor")},
        {QStringLiteral("PDIF"), QStringLiteral("Diferimento %")},
        {QStringLiteral("VICMSDIF"), QStringLiteral("Valor Diferido")},
        {QStringLiteral("VICMSOP"), QStringLiteral("Valor da Operação")},
        {QStringLiteral("PFCPDIF"), QStringLiteral("Diferimento %")},
        {QStringLiteral("VFCPDIF"), QStringLiteral("Valor Diferido")},
        {QStringLiteral("VFCPEFET"), QStringLiteral("Valor Efetivo")},
        {QStringLiteral("VBCSTRET"), QStringLiteral("Base Retida")},
        {QStringLiteral("PST"), QStringLiteral("Aliquota %")},
        {QStringLiteral("VICMSSUBSTITUTO"), QStringLiteral("Valor Substituto")},
        {QStringLiteral("VICMSSTRET"), QStringLiteral("Valor Retido")},
        {QStringLiteral("VBCFCPSTRET"), QStringLiteral("Base")},
        {QStringLiteral("PFCPSTRET"), QStringLiteral("Aliquota %")},
        {QStringLiteral("VFCPSTRET"), QStringLiteral("Valor")},
        {QStringLiteral("PREDBCEFET"), QStringLiteral("Redução BC %")},
        {QStringLiteral("VBCEFET"), QStringLiteral("Base")},
        {QStringLiteral("PICMSEFET"), QStringLiteral("Aliquota %")},
        {QStringLiteral("VICMSEFET"), QStringLiteral("Valor")},
        {QStringLiteral("VICMSDESON"), QStringLiteral("Valor Desonerado")},
        {QStringLiteral("VICMSSTDESON"), QStringLiteral("Valor Desonerado")},
        {QStringLiteral("ADREMICMSRET"), QStringLiteral("Aliquota %")},
        {QStringLiteral("VICMSMONORET"), QStringLiteral("Valor")},
        {QStringLiteral("QBCMONORET"), QStringLiteral("QTD Tributada")},
        {QStringLiteral("PCREDSN"), QStringLiteral("Aliquota %")},
        {QStringLiteral("VCREDICMSSN"), QStringLiteral("Valor do Crédito")}};
    // PCREDSN is also shown by 101 and 900, where it takes the common caption; only 201 has its
    // own.
    if (coluna == QLatin1String("PCREDSN") && codigo == 201)
        return QStringLiteral("Aliq do Crédito %");
    // A column without a caption in the table shows its own name, so a forgotten entry is visible
    // on screen rather than blank.
    return comuns.value(coluna, coluna);
}

// Fields per line inside a group.
constexpr int kPorLinha = 4;
// Fields stand 4 pixels apart, so each one starts 154 pixels after the one before.
constexpr int kLarguraCampo = 150;

} // namespace

// Looks in the table without creating a window. The switch in Criar must list the same codes, or a
// code could answer true here and still get nullptr there.
bool TFormNF_ICMS::TemJanela(int codigo) {
    return janela(codigo) != nullptr;
}

// Each code has its own class, so the choice is spelled out rather than passed as a number to the
// protected base constructor. The new window belongs to parent; without one, the caller must
// delete it.
TFormNF_ICMS* TFormNF_ICMS::Criar(int codigo, QWidget* parent) {
    switch (codigo) {
    case 0:
        return new TFormNF_ICMS_000(parent);
    case 10:
        return new TFormNF_ICMS_010(parent);
    case 20:
        return new TFormNF_ICMS_020(parent);
    case 30:
        return new TFormNF_ICMS_030(parent);
    case 51:
        return new TFormNF_ICMS_051(parent);
    case 60:
        return new TFormNF_ICMS_060(parent);
    case 61:
        return new TFormNF_ICMS_061(parent);
    case 70:
        return new TFormNF_ICMS_070(parent);
    case 90:
        return new TFormNF_ICMS_090(parent);
    case 101:
        return new TFormNF_ICMS_101(parent);
    case 201:
        return new TFormNF_ICMS_201(parent);
    case 202:
        return new TFormNF_ICMS_202(parent);
    case 203:
        return new TFormNF_ICMS_203(parent);
    case 500:
        return new TFormNF_ICMS_500(parent);
    case 900:
        return new TFormNF_ICMS_900(parent);
    default:
        return nullptr;
    }
}

TFormNF_ICMS::TFormNF_ICMS(int codigo, QWidget* parent) : TKdPadrao(parent), m_codigo(codigo) {
    // The code is padded to three digits to agree with the class names: 0 gives FormNF_ICMS_000
    // and 61 gives FormNF_ICMS_061.
    setObjectName(QStringLiteral("FormNF_ICMS_%1").arg(codigo, 3, 10, QChar(u'0')));
    // The code must be in the table, because the result is used without a check. The derived
    // classes pass fixed codes, so a new class needs its table entry first.
    const TJanelaICMS& j = *janela(codigo);
    const std::vector<TGrupoICMS>& grupos = j.grupos.empty() ? grupos70e90() : j.grupos;

    const int larguraGrupo = kPorLinha * (kLarguraCampo + 4) + 12;
    int y = 8;
    for (const TGrupoICMS& g : grupos) {
        // Rounds up to whole rows: the six columns of kICMSST give (6 + 3) / 4 = 2 rows and a
        // height of 2 * 54 + 24 = 132.
        const int linhas = (int(g.colunas.size()) + kPorLinha - 1) / kPorLinha;
        const int altura = linhas * 54 + 24;
        QWidget* pai = this;
        int x0 = 8, y0 = y;
        // In a titled group the fields are children of the box and their positions count from its
        // corner, hence the fixed 6 and 18. In an untitled one they stand on the window itself and
        // start at the running y.
        if (*g.titulo) {
            auto* caixa = new QGroupBox(QString::fromUtf8(g.titulo), this);
            caixa->setGeometry(8, y, larguraGrupo, altura);
            pai = caixa;
            x0 = 6;
            y0 = 18;
        }
        for (int i = 0; i < int(g.colunas.size()); ++i) {
            const QString coluna = QString::fromLatin1(g.colunas[size_t(i)]);
            const int x = x0 + (i % kPorLinha) * (kLarguraCampo + 4);
            const int yc = y0 + (i / kPorLinha) * 54;
            const QString titulo = legenda(codigo, coluna);
            if (lista(coluna)) {
                auto* c =
                    editornfui::Combo(pai, titulo, QStringLiteral("ComboBox") + coluna, x, yc, kLarguraCampo);
                // The motive lists also receive the tax code, while the modality lists do not. The
                // last branch has no test of its own: of the names lista() accepts, only
                // MOTDESICMSST is left by then.
                TComboTexto itens(c);
                if (coluna == QLatin1String("MODBC"))
                    TFiscal::PreencherModBC(itens);
                else if (coluna == QLatin1String("MODBCST"))
                    TFiscal::PreencherModBCST(itens);
                else if (coluna == QLatin1String("MOTDESICMS"))
                    TFiscal::PreencherMotDesICMS(itens, codigo);
                else
                    TFiscal::PreencherMotDesICMSST(itens, codigo);
                m_listas.insert(coluna, c);
            } else {
                QLineEdit* e =
                    editornfui::Edit(pai, titulo, QStringLiteral("Edit") + coluna, x, yc, kLarguraCampo);
                e->setText(QStringLiteral("0,00"));
                m_edits.insert(coluna, e);
            }
            // The hashes keep no order, so the table's order is remembered here for Colunas,
            // mostrar and the buttons that clear everything.
            m_ordem << coluna;
        }
        // Buttons are children of the window even when the group has a box, so their y counts from
        // the window. They go down 30 pixels at a time, starting slightly lower beside a titled
        // box.
        int by = *g.titulo ? y + 4 : y;
        for (const TBotaoICMS& b : g.botoes) {
            QPushButton* botao = ::Botao(this, QString::fromUtf8(b.legenda), QString::fromLatin1(b.nome),
                                         larguraGrupo + 16, by + 14, 150);
            by += 30;
            m_botoes.insert(QString::fromLatin1(b.nome), botao);
            // def points into a static table, not to a local copy, so it is still valid when the
            // button is clicked long after this loop.
            const TBotaoICMS* def = &b;
            if (b.calculo != TCalculo::Nenhum) {
                botao->setToolTip(QString::fromUtf8(kHintRegra));
                connect(botao, &QPushButton::clicked, this, [this, def] { Calcular(def->calculo); });
            } else {
                botao->setToolTip(QString::fromUtf8(b.legenda));
                // The names are copied into the handler, but m_ordem is read only at the click.
                // That matters for 201, whose clear button is created before the columns of the
                // later groups have been added.
                QStringList colunas;
                for (const char* c : def->limpa)
                    colunas << QString::fromLatin1(c);
                // An empty list clears every field of the window (201, 202, 203, 500).
                connect(botao, &QPushButton::clicked, this,
                        [this, colunas] { Limpar(colunas.isEmpty() ? m_ordem : colunas); });
            }
        }
        // The next group starts below the taller of the fields and the buttons. A titled row with
        // two buttons needs 78 pixels for either, so y moves on by 84; a third button would make
        // the button side decide.
        y += std::max(altura, by - y + 14) + 6;
    }
    // The group width is 4 * 154 + 12 = 628, which makes the window 810 wide and leaves 16 pixels
    // to the right of the buttons.
    resize(larguraGrupo + 182, y + 4);
    AplicarPadroes();
    // The 061 rate per unit keeps four decimals on exit: a two-decimal exit before it would cut what was
    // typed.
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it) {
        VincularCampo(it.value(), casas(it.key()) == 4 ? TCampo::QTD : TCampo::Valor);
        // Each box shows its column's places: a rate of 33,3333 is shown and kept whole.
        LigarAColuna(it.value(), QStringLiteral("NF_ITEM_ICMS"), it.key(), casas(it.key()));
    }
    setWindowTitle(QString::fromUtf8(j.legenda));
}

QStringList TFormNF_ICMS::Colunas() const {
    return m_ordem;
}

// Gives the decimal places of a column, used both for the exit formatting and for the link to the
// database column. In window 61, ADREMICMSRET and QBCMONORET get 4 while VICMSMONORET gets 2; in
// the other windows the answer is 2.
int TFormNF_ICMS::casas(const QString& coluna) const {
    return m_codigo == 61 &&
                   (coluna == QLatin1String("ADREMICMSRET") || coluna == QLatin1String("QBCMONORET"))
               ? 4
               : 2;
}

// Copies the named columns from f to their widgets. The const_cast is there because the field
// accessors are called on a non-const TFiscal; the fields are only read here. A name with no
// widget in this window is skipped.
void TFormNF_ICMS::mostrar(const TFiscal& f, const QStringList& colunas) {
    auto& campos = const_cast<TFiscal&>(f);
    for (const QString& coluna : colunas) {
        if (QComboBox* c = m_listas.value(coluna)) {
            SelecionarCodigo(c, *campos.CampoInteiroICMS(coluna));
        } else if (QLineEdit* e = m_edits.value(coluna)) {
            e->setText(TextoNaCaixa(e, *campos.CampoValorICMS(coluna)));
        }
    }
}

// Reads all the widgets into f, whatever their order. Columns this window does not show are left
// untouched, so they keep what the caller's TFiscal already held.
void TFormNF_ICMS::ler(TFiscal& f) const {
    for (auto it = m_listas.cbegin(); it != m_listas.cend(); ++it)
        *f.CampoInteiroICMS(it.key()) = editornfui::Codigo(it.value());
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
        *f.CampoValorICMS(it.key()) = financeiro::TextoParaValor(it.value()->text());
}

// GuardarCarregado must come after the widgets are filled: it marks the state that done() compares
// with, and marking it earlier would make the loading itself look like an edit.
void TFormNF_ICMS::CarregarDados() {
    TFiscal f;
    f.ID_Item = ID_Item;
    f.CarregarICMS();
    mostrar(f, m_ordem);
    GuardarCarregado();
}

// Starts from a new TFiscal rather than the stored row. The widgets are read before the save, so a
// conversion error leaves before anything is written.
void TFormNF_ICMS::Salvar() {
    TFiscal f;
    ler(f);
    f.ID_Item = ID_Item;
    f.SalvarICMS();
}

// Changes the widgets only; the stored row changes when the window closes. Lists lose their
// selection and edits show zero in the format of their box.
void TFormNF_ICMS::Limpar(const QStringList& colunas) {
    for (const QString& coluna : colunas) {
        if (QComboBox* c = m_listas.value(coluna))
            Desselecionar(c);
        else if (QLineEdit* e = m_edits.value(coluna))
            e->setText(TextoNaCaixa(e, Currency()));
    }
}

// The typed values are read first so that the calculation can start from them, then all the shown
// columns are rewritten from the result. The window itself is passed along to give access to data
// that is in no widget, such as Base and NCM. An unreadable field raises before mostrar, which
// leaves the screen as typed. Nothing is saved here.
void TFormNF_ICMS::Calcular(TCalculo calculo) {
    TFiscal f;
    ler(f);
    impostositemui::CalcularICMS(calculo, *this, f);
    mostrar(f, m_ordem);
}

// Runs for every result code, so cancelling a changed window saves it too. When the write does not
// succeed, the early return keeps the window open with its values. Without an item id nothing is
// written.
void TFormNF_ICMS::done(int resultado) {
    // Closed untouched, the row stays as stored (the columns of another code's window included).
    if (ID_Item > 0 && AlteradoDesdeCarregado() && !impostositemui::GravarAoFechar([this] { Salvar(); }))
        return;
    TKdPadrao::done(resultado);
}
