/*
 * Gives a report its page measures, has its pages prepared and writes them as PDF. Preparing fills
 * m_paginas and sets m_preparado; both salvarPdf methods prepare only when that flag is off, build
 * the whole document in memory with gerarPdf and then write it out. A successful save clears the
 * flag, so the next one runs the report and its events again.
 */
#include "platform/report/Relatorio.h"

#include "platform/core/Excecao.h"
#include "platform/report/JanelaProgresso.h"
#include "platform/report/Montador.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>

namespace relatorio {

QSizeF ConfigPagina::tamanhoMm() const {
    QSizeF s;
    switch (papel) {
    case TamanhoPapel::A4:
        s = QSizeF(210, 297);
        break;
    case TamanhoPapel::A5:
        s = QSizeF(148, 210);
        break;
    case TamanhoPapel::Carta:
        s = QSizeF(215.9, 279.4);
        break;
    case TamanhoPapel::Personalizado:
        s = QSizeF(larguraMm, alturaMm);
        break;
    }
    // Landscape A4 becomes 297 x 210. A custom size is taken as given, whatever the orientation.
    if (papel != TamanhoPapel::Personalizado && orientacao == Orientacao::Paisagem)
        s.transpose();
    return s;
}

Relatorio::Relatorio(const QString& nome) : Secao(nome, nullptr) {}
Relatorio::~Relatorio() = default;

// Appends at the end of the chain, whichever member it is called on through. The report passed
// must not already be in the chain: preparing follows the links until a null one and would not
// end.
void Relatorio::encadear(Relatorio* proximo) {
    Relatorio* r = this;
    while (r->m_proximo)
        r = r->m_proximo;
    if (proximo != this)
        r->m_proximo = proximo;
}

// A4 with side margins of 10 mm leaves 190 mm, about 718 px.
double Relatorio::larguraUtil() const {
    return MmParaPx(m_pagina.tamanhoMm().width() - m_pagina.margemEsquerda - m_pagina.margemDireita);
}

// Uses the nominal paper height, also when the page's height is unlimited.
double Relatorio::alturaUtil() const {
    return MmParaPx(m_pagina.tamanhoMm().height() - m_pagina.margemSuperior - m_pagina.margemInferior);
}

void Relatorio::escalar(int novaEscala, int escalaAtual) {
    // Values that are not positive are ignored, which also rules out a division by zero. Going
    // from 96 to 120 scales by 1.25.
    if (novaEscala <= 0 || escalaAtual <= 0 || novaEscala == escalaAtual)
        return;
    escalar(double(novaEscala) / escalaAtual);
}

void Relatorio::escalar(double fator) {
    Secao::escalar(fator);
    // The background controls are held apart from the bands, so they need their own pass.
    for (const auto& c : m_fundo.itens())
        c->escalar(fator);
}

bool Relatorio::preparar() {
    JanelaProgresso janela(m_mostrarProgresso, m_titulo);
    Montador montador(*this);
    // The callback holds the window by reference; the window is declared before montador and so
    // outlives it.
    montador.aoIniciarPagina = [&janela](int pagina) { janela.preparando(pagina); };
    const bool algum = montador.executar();
    // Set even when nothing printed, which is why the save methods test the page list as well.
    m_preparado = true;
    return algum && !m_paginas.empty();
}

namespace {

QByteArray MetadadosXmp(const InfoDocumento& d, const QString& titulo) {
    // The values land inside XML, where a raw & or < would break the document.
    auto x = [](const QString& t) { return t.toHtmlEscaped(); };
    QString xmp;
    xmp += QStringLiteral(
        "<?xpacket begin=\"\xFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
        " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
        "  <rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
        " xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n");
    // Each field fills its own literal, so a %1 typed in a title is not taken for the placeholder
    // of a later field.
    xmp += QStringLiteral(
               "   <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:title>\n")
               .arg(x(titulo));
    if (!d.autor.isEmpty())
        xmp += QStringLiteral("   <dc:creator><rdf:Seq><rdf:li>%1</rdf:li></rdf:Seq></dc:creator>\n")
                   .arg(x(d.autor));
    if (!d.assunto.isEmpty())
        xmp +=
            QStringLiteral("   <dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt>"
                           "</dc:description>\n")
                .arg(x(d.assunto));
    if (!d.palavrasChave.isEmpty())
        xmp += QStringLiteral("   <pdf:Keywords>%1</pdf:Keywords>\n").arg(x(d.palavrasChave));
    if (!d.criador.isEmpty())
        xmp += QStringLiteral("   <xmp:CreatorTool>%1</xmp:CreatorTool>\n").arg(x(d.criador));
    xmp += QStringLiteral("  </rdf:Description>\n </rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>");
    return xmp.toUtf8();
}

} // namespace

namespace {

// Writes a hexadecimal string in UTF-16 with its byte order mark, which needs no escaping of
// parentheses. An A followed by é gives <FEFF004100E9>; a character beyond 16 bits takes two
// units.
QByteArray TextoPdf(const QString& texto) {
    QByteArray hex = "<FEFF";
    for (QChar c : texto)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex + ">";
}

// Qt writes only the title and creator into the document information; author, subject and keywords
// go in an incremental update (a new information dictionary appended with its own cross-reference
// section), which every reader applies and which leaves the original bytes untouched.
QByteArray AcrescentarInformacoes(const QByteArray& pdf, const InfoDocumento& d, const QString& titulo) {
    if (d.autor.isEmpty() && d.assunto.isEmpty() && d.palavrasChave.isEmpty())
        return pdf;
    // The last trailer is the one in force, and the searches below read only from there on.
    const qsizetype trailer = pdf.lastIndexOf("trailer");
    if (trailer < 0)
        return pdf;
    const QByteArray fim = pdf.mid(trailer);
    const QRegularExpression reTamanho(QStringLiteral("/Size\\s+(\\d+)"));
    const QRegularExpression reRaiz(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)"));
    const QRegularExpression reXref(QStringLiteral("startxref\\s+(\\d+)"));
    const QString textoFim = QString::fromLatin1(fim);
    const auto tamanho = reTamanho.match(textoFim);
    const auto raiz = reRaiz.match(textoFim);
    const auto xref = reXref.match(textoFim);
    // Without these three values no valid update can be written, so the document is returned as it
    // came.
    if (!tamanho.hasMatch() || !raiz.hasMatch() || !xref.hasMatch())
        return pdf;
    // /Size is one above the highest object number and therefore the first free one: with /Size 42
    // the new object is 42 and the new /Size 43.
    const int objeto = tamanho.captured(1).toInt();
    // The new dictionary replaces the old one whole, so the title, creator and creation date must
    // be repeated or they would be lost. The date is sought only in the first 4096 bytes.
    const auto criacao = QRegularExpression(QStringLiteral("/CreationDate\\s*\\(([^)]*)\\)"))
                             .match(QString::fromLatin1(pdf.left(qMin<qsizetype>(pdf.size(), 4096))));

    QByteArray saida = pdf;
    if (!saida.endsWith('\n'))
        saida += '\n';
    // Taken after the line break is added, since the cross-reference entry must hold the exact
    // byte where the object starts.
    const qsizetype posicaoObjeto = saida.size();
    saida += QByteArray::number(objeto) + " 0 obj\n<<\n";
    if (!titulo.isEmpty())
        saida += "/Title " + TextoPdf(titulo) + "\n";
    if (!d.autor.isEmpty())
        saida += "/Author " + TextoPdf(d.autor) + "\n";
    if (!d.assunto.isEmpty())
        saida += "/Subject " + TextoPdf(d.assunto) + "\n";
    if (!d.palavrasChave.isEmpty())
        saida += "/Keywords " + TextoPdf(d.palavrasChave) + "\n";
    if (!d.criador.isEmpty())
        saida += "/Creator " + TextoPdf(d.criador) + "\n";
    saida += "/Producer " + TextoPdf(QStringLiteral("Qt ") + QString::fromLatin1(qVersion())) + "\n";
    if (criacao.hasMatch())
        saida += "/CreationDate (" + criacao.captured(1).toLatin1() + ")\n";
    saida += ">>\nendobj\n";
    const qsizetype posicaoXref = saida.size();
    // Each entry must be exactly 20 bytes long, hence the padding with zeros and the space before
    // the line break.
    saida += "xref\n0 1\n0000000000 65535 f \n" + QByteArray::number(objeto) + " 1\n" +
             QByteArray::number(posicaoObjeto).rightJustified(10, '0') + " 00000 n \n";
    // /Prev leads to the earlier table, through which readers still find the other objects.
    saida += "trailer\n<<\n/Size " + QByteArray::number(objeto + 1) + "\n/Info " +
             QByteArray::number(objeto) + " 0 R\n/Root " + raiz.captured(1).toLatin1() + "\n/Prev " +
             xref.captured(1).toLatin1() + "\n>>\n";
    saida += "startxref\n" + QByteArray::number(posicaoXref) + "\n%%EOF\n";
    return saida;
}

} // namespace

// Needs at least one prepared page, because the first page's layout is read without a test; both
// callers check this.
QByteArray Relatorio::gerarPdf() {
    // The report's own title stands in only when the document has none and tituloDoRelatorio
    // allows it.
    const QString titulo =
        !m_documento.titulo.isEmpty() || !m_documento.tituloDoRelatorio ? m_documento.titulo : m_titulo;
    JanelaProgresso janela(m_mostrarProgressoPdf, titulo.isEmpty() ? m_titulo : titulo);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block destroys the writer before the buffer is read, so the document is
        // complete by then.
        QPdfWriter escritor(&buffer);
        escritor.setResolution(int(PixelsPorPolegada));
        escritor.setTitle(titulo);
        escritor.setCreator(m_documento.criador);
        escritor.setDocumentXmpMetadata(MetadadosXmp(m_documento, titulo));
        escritor.setPageLayout(m_paginas.front().layout);
        QPainter pintor;
        if (!pintor.begin(&escritor))
            throw Exception(QStringLiteral("Erro ao gerar PDF. Não foi possível escrever o documento"));
        for (size_t i = 0; i < m_paginas.size(); ++i) {
            janela.gerandoPdf(int(i) + 1, int(m_paginas.size()));
            if (i > 0) {
                // Must come before newPage to apply to the page being added; chained reports may
                // differ in paper.
                escritor.setPageLayout(m_paginas[i].layout);
                escritor.newPage();
            }
            DesenharPagina(pintor, m_paginas[i], escritor.logicalDpiX(), escritor.logicalDpiY());
        }
        pintor.end();
    }
    return AcrescentarInformacoes(buffer.data(), m_documento, titulo);
}

void Relatorio::salvarPdf(const QString& arquivo) {
    if (!m_preparado)
        preparar();
    if (m_paginas.empty())
        throw Exception(QStringLiteral("Erro ao gerar PDF. O relatório não tem páginas"));
    const QByteArray pdf = gerarPdf();
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
    // leaves an existing file as it was.
    QSaveFile saida(arquivo);
    if (!saida.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("Erro ao gerar PDF. Arquivo: %1 não pode ser criado").arg(arquivo));
    if (saida.write(pdf) != pdf.size() || !saida.commit())
        throw Exception(QStringLiteral("Erro ao gerar PDF. Arquivo: %1 não pode ser gravado").arg(arquivo));
    // Not reached when an exception is thrown, so a retry reuses the prepared pages without
    // running the events again.
    m_preparado = false;
}

void Relatorio::salvarPdf(QIODevice* destino) {
    if (!destino)
        throw Exception(QStringLiteral("Erro ao gerar PDF. Destino não informado"));
    if (!m_preparado)
        preparar();
    if (m_paginas.empty())
        throw Exception(QStringLiteral("Erro ao gerar PDF. O relatório não tem páginas"));
    // Made in memory first, so that a failure leaves no half document in the stream.
    const QByteArray pdf = gerarPdf();
    // A device that is already open is written from its current position, and it is left open
    // afterwards in both cases.
    if (!destino->isOpen() && !destino->open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("Erro ao gerar PDF. Destino não pode ser aberto"));
    if (destino->write(pdf) != pdf.size())
        throw Exception(QStringLiteral("Erro ao gerar PDF. Destino não pode ser gravado"));
    m_preparado = false;
}

} // namespace relatorio
