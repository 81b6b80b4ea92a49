/*
 * Builds sample fiscal events as procEventoNFe text and offers helpers to inspect the PDFs that
 * tests print. ProcEvento fills an event through PreencherEvento, lets the caller adjust it, has
 * the library generate the XML and wraps the result with an optional answer. The PDF helpers work
 * on a finished file by its path: two read its text or fonts, and one stores related content
 * beside it. No state is kept between calls.
 */
#include "tests/nfe/danfe/eventos/NotasEventos.h"

#include "dfe/conversao/mcnConversao.h"
#include "nfe/services/eventos/McNFeEnvEvento.h"
#include "tests/nfe/danfe/DANFeFixtures.h"
#include "tests/nfe/model/AmostrasNFe.h"
#include "tests/platform/report/FerramentasPdf.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace testeeventos {

void PreencherEvento(nfe::TInfEvento& ev, TMcTipoEvento tipo, const QString& chave) {
    ev.chNFe = chave;
    // In an access key the issuer's CNPJ takes the 14 digits after the state and the year and
    // month, so it starts at index 6. A key shorter than 20 characters would give a cut or empty
    // CNPJ.
    ev.CNPJ = chave.mid(6, 14);
    ev.cOrgao = 35;
    ev.tpAmb = TMcTipoAmbiente::taProducao;
    ev.dhEvento = amostras::dh(2026, 3, 11, 9, 15, 0);
    ev.tpEvento = tipo;
    ev.nSeqEvento = 1;
    ev.versaoEvento = QStringLiteral("1.00");
    nfe::TDetEvento& d = ev.detEvento;
    // The common fields are set first because some types replace them: EPEC and the awareness
    // event change cOrgao from 35 to 91, while EPEC keeps 35 as cOrgaoAutor.
    switch (tipo) {
    case TMcTipoEvento::teCancelamento:
        d.descEvento = QStringLiteral("Cancelamento");
        d.nProt = QStringLiteral("135260000054321");
        d.xJust = QStringLiteral("Nota emitida com o destinatario errado");
        break;
    case TMcTipoEvento::teCCe:
        d.descEvento = QStringLiteral("Carta de Correcao");
        d.xCorrecao = QStringLiteral("Onde se le RUA A leia-se RUA B|Peso bruto 12,500 kg");
        d.SetxCondUso({});
        break;
    case TMcTipoEvento::teEPECNFe:
        ev.cOrgao = 91;
        d.descEvento = QStringLiteral("EPEC");
        d.cOrgaoAutor = 35;
        d.tpAutor = nfe::TpcnTpAutor::tpAutor1;
        d.verAplic = QStringLiteral("Mercanta 1.0");
        d.dhEmi = amostras::dh(2026, 3, 10, 14, 30);
        d.tpNF = TTipoNFe::tnSaida;
        d.IE = QStringLiteral("110042490114");
        d.dest.UF = QStringLiteral("SP");
        d.dest.CNPJCPF = QStringLiteral("11444777000161");
        d.vNF = amostras::c(1234.56);
        d.vICMS = amostras::c(222.22);
        d.vST = amostras::c(0);
        break;
    case TMcTipoEvento::teManifDestCiencia:
        ev.cOrgao = 91;
        d.descEvento = QStringLiteral("Ciencia da Operacao");
        break;
    default:
        d.descEvento = nfe::DescricaoTipoEvento(tipo);
        break;
    }
}

// A cStat of 0 leaves out retEvento and gives an event without an answer. The text of xMotivo goes
// into the XML as it is, so it must already be escaped.
QString ProcEvento(TMcTipoEvento tipo, const QString& chave, int cStat, const QString& xMotivo,
                   const std::function<void(nfe::TInfEvento&)>& ajuste) {
    nfe::TEventoNFe lote;
    lote.Versao = QStringLiteral("1.00");
    lote.idLote = 1;
    nfe::TInfEvento& evento = lote.Evento.New()->infEvento;
    PreencherEvento(evento, tipo, chave);
    // The adjustment runs after the defaults and before GerarXml, so a changed sequence or key
    // reaches both the event and the answer built from it below.
    if (ajuste)
        ajuste(evento);
    lote.GerarXml();
    const nfe::TPartesEnvEvento partes = nfe::SepararEventos(lote.Xml);
    // With no event in the batch, value(0) yields an empty string instead of an index failure.
    const QString ev = partes.eventos.value(0);
    QString ret;
    // All seven values go into one arg call, which replaces them in a single pass; a percent sign
    // followed by a digit inside xMotivo is then not taken for a placeholder.
    if (cStat)
        ret = QStringLiteral("<retEvento versao=\"1.00\"><infEvento Id=\"ID%1\"><tpAmb>1</tpAmb>"
                             "<verAplic>SP_EVENTOS_PL_100</verAplic><cOrgao>%2</cOrgao><cStat>%3</cStat>"
                             "<xMotivo>%4</xMotivo><chNFe>%5</chNFe><tpEvento>%6</tpEvento>"
                             "<nSeqEvento>%7</nSeqEvento><dhRegEvento>2026-03-11T09:15:30-03:00</dhRegEvento>"
                             "<nProt>135260000077777</nProt></infEvento></retEvento>")
                  .arg(QStringLiteral("135260000077777"), QString::number(evento.cOrgao),
                       QString::number(cStat), xMotivo, evento.chNFe, TpEventoToStr(evento.tpEvento),
                       QString::number(evento.nSeqEvento));
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><procEventoNFe versao=\"1.00\" "
                          "xmlns=\"http://www.portalfiscal.inf.br/nfe\">") +
           ev + ret + QStringLiteral("</procEventoNFe>");
}

QString Texto(const QString& pdf, int primeira, int ultima) {
    return testerelatorio::TextoPdf(pdf, primeira, ultima)
        .replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
}

QString SalvarAoLado(const QString& pdf, const QString& conteudo, const QString& extensao) {
    const QFileInfo info(pdf);
    // Only the last extension is replaced, so a.b.pdf becomes a.b plus extensao, which must bring
    // its own dot. The path is returned even if the file could not be opened.
    const QString arquivo = info.path() + u'/' + info.completeBaseName() + extensao;
    QFile f(arquivo);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(conteudo.toUtf8());
    return arquivo;
}

// Runs the pdffonts tool and waits for it to end. If the tool cannot start, its output is empty
// and so is the list.
QStringList FontesPdf(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdffonts"), {pdf});
    p.waitForFinished();
    QStringList nomes;
    const QStringList linhas = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // The first two lines are the column headings and the dashes under them. The first column is
    // the font name, which may carry a subset prefix, so callers should search within it rather
    // than compare it whole.
    for (int i = 2; i < linhas.size(); ++i)
        nomes << linhas[i].section(u' ', 0, 0, QString::SectionSkipEmpty);
    return nomes;
}

} // namespace testeeventos
