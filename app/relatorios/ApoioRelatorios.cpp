/*
 * Supplies report data from in-memory datasets and lays out the bands that reports have in common.
 * PrepararRelatorio comes first: it sets up title and footer and returns the usable width, which
 * the column helpers take as w. Cabecalhos, Campos, EsquerdaColuna and LarguraColuna work from the
 * same list of TColuna, whose widths are fractions of w, so headings, values and totals line up.
 * TFonteBuf finds fields by name and converts their values to QVariant.
 */
#include "app/relatorios/ApoioRelatorios.h"

#include "platform/core/DateTime.h"
#include "platform/report/Secao.h"

using namespace relatorio;

namespace kdrel {

// A replaceable function object: code that assigns another one changes what happens to a report
// shown through it.
std::function<void(Relatorio&, QWidget*)> Visualizar = [](Relatorio& r, QWidget* pai) { r.visualizar(pai); };

const QColor kCor3DLight(0xE3, 0xE3, 0xE3);

// Looks a field up through a cached index of upper-case names and trusts a hit only if that
// position still carries the name. An unknown name rebuilds the index on each call and returns -1.
int TFonteBuf::coluna(const QString& campo) const {
    const QString chave = campo.toUpper();
    const auto& defs = m_dados.FieldDefs();
    const int i = m_indice.value(chave, -1);
    if (i >= 0 && i < int(defs.size()) && defs[size_t(i)].nome.compare(chave, Qt::CaseInsensitive) == 0)
        return i;
    // The fields changed since the last lookup (Buf was filled again): index them anew.
    m_indice.clear();
    // insert overwrites, so of two fields with the same name the later one wins.
    for (size_t c = 0; c < defs.size(); ++c)
        m_indice.insert(defs[c].nome.toUpper(), int(c));
    return m_indice.value(chave, -1);
}

// An unknown field or a row out of range gives an invalid QVariant, the same as a null value.
QVariant TFonteBuf::valor(int linha, const QString& campo) const {
    const int c = coluna(campo);
    if (c < 0 || linha < 0 || linha >= m_dados.RecordCount())
        return {};
    const TValorSQL& v = m_dados.Valor(linha, c);
    const TField f(QString(), &v);
    switch (v.tipo) {
    case TValorSQL::Tipo::Nulo:
        return {};
    case TValorSQL::Tipo::Inteiro:
        // With a scale above zero the value goes out through AsCurrency, not as the raw integer.
        return v.escala > 0 ? QVariant::fromValue(f.AsCurrency()) : QVariant(qlonglong(v.inteiro));
    case TValorSQL::Tipo::Real:
        return v.real;
    case TValorSQL::Tipo::Booleano:
        return v.booleano;
    // Dates, times and timestamps are all held as a number in v.real; the type decides which
    // conversion applies.
    case TValorSQL::Tipo::Data:
        return DateToQDate(v.real);
    case TValorSQL::Tipo::Hora:
        return DateTimeToQTime(v.real);
    case TValorSQL::Tipo::DataHora:
        return DateTimeToQDateTime(v.real);
    default:
        return f.AsString();
    }
}

// Gives destino the fields of origem before its rows, since the callback writes the values one
// after another, row by row, with one value per field. It ends with destino on its first record.
void CopiarBuf(const TMemDataset& origem, TMemDataset& destino) {
    destino.DefinirCampos(origem.FieldDefs());
    const int campos = origem.FieldCount();
    destino.AdicionarRegistros(origem.RecordCount(), [&](TValorSQL* valores) {
        for (int i = 0; i < origem.RecordCount(); ++i)
            for (int c = 0; c < campos; ++c)
                *valores++ = origem.Valor(i, c);
    });
    destino.First();
}

// The band's own background is the only state: no colour counts as white, so an unpainted band
// turns grey first, then white, then grey again. Any other colour goes to white.
void AlternarCor(Banda& banda) {
    const QColor atual = banda.corFundo().isValid() ? banda.corFundo() : QColor(Qt::white);
    banda.setCorFundo(atual == QColor(Qt::white) ? kCor3DLight : QColor(Qt::white));
}

QFont Fonte(int pontos, bool negrito) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(pontos);
    f.setBold(negrito);
    return f;
}

// The returned w is what the caller passes on to the column helpers. The title label starts at 4
// and is 14 + 8 = 22 high, so it reaches down to 26 in the title band.
double PrepararRelatorio(Relatorio& r, const QString& titulo, double alturaTitulo) {
    r.setTitulo(titulo);
    r.documento().titulo = titulo;
    r.setArquivoPdfPadrao(titulo.trimmed());
    r.setFonte(Fonte(8));
    const double w = r.larguraUtil();
    Banda* t = r.adicionarBanda(TipoBanda::Titulo, alturaTitulo, QStringLiteral("RLBandTitulo"));
    NovoRotulo(t, titulo, 0, 4, w, 14, true, QStringLiteral("RLLabelTitulo"))
        ->setAlinhamentoTexto(AlinhamentoTexto::Centro);
    Banda* rod = r.adicionarBanda(TipoBanda::RodapePagina, 20, QStringLiteral("RLBandRodape"));
    rod->bordas().topo = true;
    auto* pag = rod->adicionar<InfoSistema>(QStringLiteral("RLSystemInfoPag"));
    pag->setTipo(TipoInfoSistema::PaginaDeTotal);
    pag->setTexto(QStringLiteral("fl. "));
    // Ends exactly at the right edge: w - 120 + 120 = w.
    pag->setGeometria(w - 120, 3, 120, 15);
    pag->setAlinhamentoTexto(AlinhamentoTexto::Direita);
    return w;
}

Rotulo* NovoRotulo(Banda* b, const QString& texto, double x, double y, double w, int pontos, bool negrito,
                   const QString& nome) {
    auto* r = b->adicionar<Rotulo>(nome);
    r->setTexto(texto);
    // The height follows the font size: 8 points give 16.
    r->setGeometria(x, y, w, pontos + 8);
    r->setFonte(Fonte(pontos, negrito));
    return r;
}

namespace {
// A column with a non-empty mask counts as numeric. Cabecalhos and Campos both ask here, so a
// heading is aligned like its values; a null mask is allowed.
bool numerica(const TColuna& c) {
    return c.mascara && *c.mascara;
}
} // namespace

// Adds up the widths before the field. With w = 700 and widths 0.1, 0.5 and 0.4, the third column
// starts at 70 + 350 = 420. An unknown field gives the right end of the last column.
double EsquerdaColuna(double w, const QList<TColuna>& colunas, const char* campo) {
    double x = 0;
    for (const TColuna& c : colunas) {
        if (qstrcmp(c.campo, campo) == 0)
            return x;
        x += w * c.largura;
    }
    return x;
}

// The full share of w, without the gap of 4 that Cabecalhos and Campos leave; 0 for an unknown
// field.
double LarguraColuna(double w, const QList<TColuna>& colunas, const char* campo) {
    for (const TColuna& c : colunas)
        if (qstrcmp(c.campo, campo) == 0)
            return w * c.largura;
    return 0;
}

void Cabecalhos(Banda* b, double w, const QList<TColuna>& colunas, double y) {
    double x = 0;
    for (const TColuna& c : colunas) {
        const double cw = w * c.largura;
        // The 4 taken off the width keeps right-aligned text from touching the next column, while
        // x still advances by the full cw.
        auto* r = NovoRotulo(b, QString::fromUtf8(c.titulo), x, y, cw - 4, 8, true,
                             QStringLiteral("RLLabel") + QString::fromLatin1(c.campo));
        if (numerica(c))
            r->setAlinhamentoTexto(AlinhamentoTexto::Direita);
        x += cw;
    }
}

Banda* Campos(Banda* b, double w, const QList<TColuna>& colunas, double y) {
    double x = 0;
    for (const TColuna& c : colunas) {
        const double cw = w * c.largura;
        auto* d = b->adicionar<CampoDados>(QStringLiteral("RLDBText") + QString::fromLatin1(c.campo));
        d->setCampo(QString::fromLatin1(c.campo));
        d->setMascara(QString::fromLatin1(c.mascara));
        d->setGeometria(x, y, cw - 4, 13);
        if (numerica(c)) {
            // A value as long as its column's type allows shrinks into its column.
            d->setAlinhamentoTexto(AlinhamentoTexto::Direita);
            d->setReduzirFonte(true, 4);
        } else {
            // A text longer than its column (a product's description, a party's name) continues on the
            // lines below instead of printing over the next column.
            d->setQuebraAutomatica(true);
            d->setCresce(true);
        }
        x += cw;
    }
    return b;
}

Banda* Detalhe(Secao* s, double w, const QList<TColuna>& colunas, const QString& nome) {
    Banda* det = Campos(s->adicionarBanda(TipoBanda::Detalhe, 15, nome), w, colunas);
    // The band must grow too, or text columns that wrap onto further lines would not have room.
    det->setCresce(true);
    // Flips the colour in the hook that runs before printing, which gives the rows alternating
    // stripes.
    det->antesImprimir = [](Banda& b, bool&) { AlternarCor(b); };
    return det;
}

// Two rows, at 3 and 19, with positions taken as shares of w. Fields wrap and grow, and the band
// grows with them.
void CamposVenda(Banda* b, double w) {
    auto campo = [&](const char* nome, const QString& prefixo, double x, double y, double largura) {
        auto* c = b->adicionar<CampoDados>(QStringLiteral("RLDBText") + QString::fromLatin1(nome));
        c->setCampo(QString::fromLatin1(nome));
        c->setPrefixo(prefixo);
        c->setGeometria(x, y, largura, 14);
        c->setQuebraAutomatica(true);
        c->setCresce(true);
        return c;
    };
    b->setCresce(true);
    campo("ID_VENDA", QStringLiteral("Venda nº: "), 0, 3, w * 0.25 - 4)->setFonte(Fonte(8, true));
    campo("DATA", QStringLiteral("Data: "), w * 0.25, 3, w * 0.25 - 4);
    campo("HORA", QStringLiteral("Hora: "), w * 0.5, 3, w * 0.25 - 4);
    campo("NCAIXA", QStringLiteral("Caixa nº: "), w * 0.75, 3, w * 0.25);
    campo("RAZAO", QStringLiteral("Cliente: "), 0, 19, w * 0.45 - 4);
    NovoRotulo(b, QStringLiteral("Usuário: "), w * 0.45, 19, 44, 8, false, QStringLiteral("RLLabelUSUARIO"));
    // Starts after the label's 44 and ends 4 short of VENDEDOR: 0.45w + 44 + 0.25w - 48 = 0.7w -
    // 4.
    campo("USUARIO", QString(), w * 0.45 + 44, 19, w * 0.25 - 48);
    campo("VENDEDOR", QStringLiteral("Vendedor:  "), w * 0.7, 19, w * 0.3);
}

// Taking x and w from EsquerdaColuna and LarguraColuna places the result under its column. A long
// value shrinks its font rather than wrapping.
Resultado* Soma(Banda* b, const QString& campo, const QString& prefixo, double x, double y, double w,
                const QString& mascara, const QString& nome) {
    auto* r = b->adicionar<Resultado>(nome);
    r->setCampo(campo);
    r->setPrefixo(prefixo);
    r->setMascara(mascara);
    r->setGeometria(x, y, w, 16);
    r->setFonte(Fonte(8, true));
    r->setAlinhamentoTexto(AlinhamentoTexto::Direita);
    r->setReduzirFonte(true, 4);
    return r;
}

} // namespace kdrel
