#pragma once
// Reads back the PDFs the report tests write, with tools we did not write: poppler's pdftotext,
// pdfinfo and pdftoppm, and zbar's zbarimg.
#include <QString>
#include <QStringList>

#include <vector>

namespace testerelatorio {

// Text of the pages (all when ultima is 0), laid out as on the page.
QString TextoPdf(const QString& arquivo, int primeira = 0, int ultima = 0);
// Every text of the file in the order it was drawn (pdftotext -raw), with no blank or line break: a value
// a cell wraps or shrinks reads back as one run, whatever prints beside it.
QString TextoCorridoPdf(const QString& arquivo);
// Whether the running text (TextoCorridoPdf) shows the text, blanks left out, whole or in up to three runs:
// a box's first lines and their continuation, which may run on to the next page. A number (digits and
// separators) never continues elsewhere: it must read back in one piece.
bool ImpressoInteiro(const QString& corrido, const QString& texto);
// pdfinfo's output (with -meta: the XMP metadata too).
QString InfoPdf(const QString& arquivo, bool meta = false);
// One value of pdfinfo ("Pages", "Title", "Page size" ...).
QString CampoInfo(const QString& info, const QString& campo);
// Every barcode and QR code zbarimg finds on one page rendered at the given resolution.
QStringList CodigosNaPagina(const QString& arquivo, int pagina, int dpi = 300);
// The right edges of a page's frames, rendered in grey by pdftoppm at the given resolution: the columns,
// left to right, where at least `minimoLinhas` rows have their rightmost dark pixel (a frame's right
// line ends many rows in one column). `largura` receives the page's width in pixels.
std::vector<int> BordasDireitas(const QString& arquivo, int pagina, int dpi, int minimoLinhas,
                                int* largura = nullptr);
// Where pdftotext -bbox puts the word's first occurrence on the page, in points from its top (-1 when
// absent).
double TopoDaPalavra(const QString& arquivo, const QString& palavra, int pagina = 1);
// Where the word's first occurrence starts, in points from the page's left edge (-1 when absent).
double EsquerdaDaPalavra(const QString& arquivo, const QString& palavra, int pagina = 1);
// The words pdftotext finds printed over one another in the file, one description per pair ("page N: "A"
// over "B""). A word's box is the run pdftotext gives it, without the room its font keeps above and below
// the letters: lines set one under the other touch, letters painted over letters cross. The words of
// `marcas` (designed marks printed across the data on purpose) may cover others.
QStringList SobreposicoesPdf(const QString& arquivo, const QStringList& marcas = {});
// The grey (0 black, 255 white) of the band behind each word's first line on the page, rendered by
// pdftoppm: the level most pixels of the page's row just under the word's top show (-1 for a word absent).
QList<int> CinzasDasLinhas(const QString& arquivo, const QStringList& palavras, int pagina = 1);
// Where the PDFs stay for other tools to check.
QString ArquivoArtefato(const QString& nome);
// The text of a document's QR code element (qrCodCTe, qrCodMDFe, qrCode), its CDATA unwrapped and its
// entities read; empty when the document has none.
QString QRCodeDoXml(const QString& xml, const QString& elemento);

} // namespace testerelatorio
