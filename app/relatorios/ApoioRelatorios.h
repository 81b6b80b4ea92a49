#pragma once
// What every A4 report layout shares, whichever subsystem opens it: the memory dataset as the engine
// reads it (each value keeping its type, so a column's mask applies), the title band with the page
// footer "fl. n/m", column heads, detail bands whose rows alternate their colour, sums, and the one door
// every layout's preview goes through (tests put a PDF writer in its place).
#include "platform/dataset/MemDataset.h"
#include "platform/report/Banda.h"
#include "platform/report/Controles.h"
#include "platform/report/FonteDados.h"
#include "platform/report/Relatorio.h"

#include <QColor>
#include <QHash>
#include <QList>

#include <functional>

class QWidget;

namespace kdrel {

// Rows of a memory dataset for the engine, each value with its type, so that a column's mask applies to
// it: money as Currency, whole numbers as integers, other numbers as doubles, dates and times as
// QDate/QTime, flags as booleans, NULL as an invalid value (printed empty, left out of sums).
class TFonteBuf : public relatorio::FonteDados {
  public:
    explicit TFonteBuf(const TMemDataset& dados) : m_dados(dados) {}
    int quantidade() const override { return m_dados.RecordCount(); }
    QVariant valor(int linha, const QString& campo) const override;
    const TMemDataset& dados() const { return m_dados; }

  private:
    int coluna(const QString& campo) const;
    const TMemDataset& m_dados;
    mutable QHash<QString, int> m_indice;
};

// Copies the fields and every row of a dataset into a layout's Buf (its old fields and rows dropped).
void CopiarBuf(const TMemDataset& origem, TMemDataset& destino);

// The preview of every layout of this family; the program shows the engine's preview.
extern std::function<void(relatorio::Relatorio&, QWidget* pai)> Visualizar;

// The system's 3D-light colour, the other colour of alternating rows.
extern const QColor kCor3DLight;
// Before every row: 3D-light when the band is white, white otherwise.
void AlternarCor(relatorio::Banda& banda);

QFont Fonte(int pontos, bool negrito = false);

// Title band (RLBandTitulo with RLLabelTitulo) and the page footer (RLBandRodape with RLSystemInfoPag,
// "fl. n/m" right-aligned); the report's job and PDF titles. The usable width.
double PrepararRelatorio(relatorio::Relatorio& r, const QString& titulo, double alturaTitulo = 34);

relatorio::Rotulo* NovoRotulo(relatorio::Banda* b, const QString& texto, double x, double y, double w,
                              int pontos = 8, bool negrito = false, const QString& nome = {});

// A column of a list: its head, its field, its share of the width, its mask, right-aligned when a number.
struct TColuna {
    const char* titulo;
    const char* campo;
    double largura;
    const char* mascara = "";
};

// Heads of the columns at a height of a band, each named RLLabel + field.
void Cabecalhos(relatorio::Banda* b, double w, const QList<TColuna>& colunas, double y = 1);
// Data fields of the columns in a band; returns the band.
relatorio::Banda* Campos(relatorio::Banda* b, double w, const QList<TColuna>& colunas, double y = 1);
// A detail band of the section with the columns; rows alternate their colour.
relatorio::Banda* Detalhe(relatorio::Secao* s, double w, const QList<TColuna>& colunas, const QString& nome);
// Left edge and width of a column.
double EsquerdaColuna(double w, const QList<TColuna>& colunas, const char* campo);
double LarguraColuna(double w, const QList<TColuna>& colunas, const char* campo);

// The head of one sale in the lists of sold items: "Venda nº: ", "Data: ", "Hora: ", "Caixa nº: " on one
// line; "Cliente: ", "Usuário: ", "Vendedor:  " on the next, each name taking the lines it needs (the band
// grows with the longest). The items' column heads go in a band of their own under it.
void CamposVenda(relatorio::Banda* b, double w);

// A sum of a field (or an expression) over the printed rows of the band's group or section.
relatorio::Resultado* Soma(relatorio::Banda* b, const QString& campo, const QString& prefixo, double x,
                           double y, double w, const QString& mascara = QStringLiteral("#,##0.00"),
                           const QString& nome = {});

// Brazilian masks of the family.
inline const char* const kMoeda = "#,##0.00";
inline const char* const kQtd4 = "#,##0.0000";
inline const char* const kQtd3 = "#,##0.000";

} // namespace kdrel
