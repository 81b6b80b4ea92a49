/*
 * Reads XML by searching text, without building a tree. ExtrairGrupo cuts an element out of the
 * level above and makes it Grupo, and LerCampoTipado and LerAtributo then search only that text.
 * Calls therefore go from the outer level to the inner one, and a read refers to the last group
 * extracted. Typed values pass first through one conversion handler shared by all readers, then
 * through the same table of kinds the generator writes with.
 */
#include "dfe/xml/mcnLeitor.h"

#include "dfe/xml/McXmlLimites.h"

#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McException.h"
#include "platform/dfeutil/McStrUtil.h"

#include <QFile>

namespace {

TLeitorConversao& conversaoGlobal() {
    static TLeitorConversao c;
    return c;
}

} // namespace

void DefinirConversaoLeitor(TLeitorConversao conversao) {
    // Replaces the handler for every TLeitor; an empty function takes it away again.
    conversaoGlobal() = std::move(conversao);
}

TLeitor::TLeitor() {
    // Eleven entries, so that levels 0 to 10 can be indexed directly by ExtrairGrupo.
    for (int i = 0; i <= 10; ++i)
        m_niveis.append(QString());
}

bool TLeitor::CarregarArquivo(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Read no more than the limit allows (the size a file reports cannot always be trusted).
    const qsizetype limite = LimiteXml(TTipoXmlExterno::DocumentoFiscal);
    // The one byte extra makes a file that is too large show a size above the limit without
    // loading the rest of it.
    const QByteArray dados = f.read(limite + 1);
    VerificarTamanhoXml(dados.size(), TTipoXmlExterno::DocumentoFiscal);
    Arquivo = QString::fromUtf8(dados);
    return true;
}

QString TLeitor::ExtrairGrupo(int nivel, const QString& tag, int ocorrencia, const QString& fechamento) {
    if (nivel < 1 || nivel > 10)
        return {};
    const QString c = fechamento.isEmpty() ? tag : fechamento;
    const QString fim = QStringLiteral("</") + c + u'>';
    // Level 0 is taken afresh on each call, so text assigned straight to Arquivo is seen as well.
    m_niveis[0] = Arquivo;
    QString trabalho = m_niveis[nivel - 1];
    // Earlier occurrences are skipped by their closing tags: for the third, the text is cut after
    // the first and second closings. Values of 1 or less give the first.
    for (int i = 1; i < ocorrencia; ++i) {
        const qsizetype p = trabalho.indexOf(fim);
        if (p < 0)
            return {};
        trabalho.remove(0, p + fim.size());
    }
    const qsizetype p = trabalho.indexOf(fim);
    if (p < 0)
        return {};
    trabalho.truncate(p + fim.size());
    qsizetype inicio = trabalho.indexOf(u'<' + tag + u'>');
    // The bare tag is tried first, then one with attributes, then the tag as a namespace prefix;
    // in that last case fechamento has to give the full closing name.
    if (inicio < 0)
        inicio = trabalho.indexOf(u'<' + tag + u' ');
    if (inicio < 0)
        inicio = trabalho.indexOf(u'<' + tag + u':');
    if (inicio < 0)
        return {};
    const QString r = trabalho.mid(inicio);
    // Deeper levels keep the text of an earlier extraction until they are extracted again.
    m_niveis[nivel] = r;
    Grupo = r;
    return r;
}

TMcVariant TLeitor::LerCampoTipado(TTipoCampoGerador tipo, const QString& tag, const QString& tagParada) {
    const auto ci = Qt::CaseInsensitive;
    const QString marcaIni = u'<' + tag + u'>';
    const QString marcaFim = QStringLiteral("</") + tag + u'>';
    const qsizetype ini = Grupo.indexOf(marcaIni, 0, ci);
    qsizetype fim;
    // The stop tag only bounds where the field may begin: one that opens after it reads as empty.
    // When the stop tag is absent, the field's own position is used and the limit has no effect.
    if (!tagParada.isEmpty()) {
        fim = Grupo.indexOf(u'<' + tagParada + u'>', 0, ci);
        if (fim < 0)
            fim = ini;
    } else {
        fim = Grupo.indexOf(marcaFim, 0, ci);
    }

    QString conteudo;
    if (fim >= 0 && fim >= ini) {
        qsizetype comeco;
        if (ini >= 0) {
            comeco = ini + marcaIni.size();
        } else {
            // The tag carries attributes: the content begins after its own opening tag's '>', not after the
            // last '>' before the end mark, which would cut a value holding a plain '>' ("peso > 10kg").
            const qsizetype abre = Grupo.lastIndexOf(u'<' + tag + u' ', fim, ci);
            const qsizetype gt = abre >= 0 ? Grupo.indexOf(u'>', abre) : -1;
            comeco = gt >= 0 && gt < fim ? gt + 1 : -1;
        }
        // The floor at 0 matters because QString counts a negative start from the end of the text.
        const qsizetype termino = Grupo.indexOf(marcaFim, std::max<qsizetype>(comeco, 0), ci);
        if (comeco >= 0 && termino >= comeco)
            conteudo = TrimMc(Grupo.mid(comeco, termino - comeco));
    }

    // The handler runs before the refusal below, so it can also supply kinds that would raise. It
    // gets the trimmed content with entities untouched, or an empty text when the tag was not
    // found.
    if (const auto& conv = conversaoGlobal()) {
        TMcVariant v;
        if (conv(tipo, tag, conteudo, v))
            return v;
    }

    // Codes 20 to 24 raise even when the tag is missing, including those the generator does write,
    // such as tcgLogico.
    const int codigo = static_cast<int>(tipo);
    if (codigo >= static_cast<int>(TTipoCampoGerador::tcgReservado20) &&
        codigo <= static_cast<int>(TTipoCampoGerador::tcgLogico))
        throw EMcException(QStringLiteral("Tag <%1> com conteúdo inválido. %2").arg(tag, conteudo));
    // Kinds that are read though never written.
    TCampoXml campo = CampoDe(tipo);
    if (tipo == TTipoCampoGerador::tcgDecimal7)
        campo = {TFormaCampo::Decimal, 7};
    else if (tipo == TTipoCampoGerador::tcgDataCompactaDMA)
        campo = {TFormaCampo::DataCompactaDMA};
    TRegrasLeitura regras;
    regras.datasPorPosicao = true;
    regras.decimaisImplicitos = FloatIsIntString;
    TMcVariant valor;
    QString erro;
    // Only tcgTexto goes through ParseText; the other kinds are read from the content as it
    // stands.
    if (LerCampo(campo, tipo == TTipoCampoGerador::tcgTexto ? ParseText(conteudo, true) : conteudo, regras,
                 valor, erro) != ResultadoCampo::Ok)
        throw EConvertError(erro);
    return valor;
}

QString TLeitor::LerAtributo(const QString& atributo, const QString& tag) {
    // Read from the current group only: with none there is nothing to read.
    if (atributo.isEmpty() || Grupo.isEmpty())
        return {};
    const QString& texto = Grupo;
    // For versao = "4.00" the search for "versao=" fails and "versao " is found; the '=' left at
    // the front is dropped further on, and the value is 4.00.
    QString nome = atributo.endsWith(u'=') ? atributo : atributo + u'=';
    qsizetype p = texto.indexOf(nome);
    if (p < 0 && !atributo.endsWith(u'=')) {
        nome = atributo + u' ';
        p = texto.indexOf(nome);
    }
    if (p < 0)
        return {};
    if (!tag.isEmpty()) {
        // When the tag stands after the first hit, the attribute is the one of that tag.
        const qsizetype pt = texto.indexOf(u'<' + tag);
        if (pt > p) {
            p = texto.indexOf(nome, pt);
            if (p < 0)
                return {};
        }
    }
    QString resto = TrimMc(texto.mid(p + nome.size()));
    if (resto.startsWith(u'='))
        resto = TrimMc(resto.mid(1));
    // Whichever quote comes first delimits the value, so the other kind may appear inside it.
    const qsizetype dupla = resto.indexOf(u'"'), simples = resto.indexOf(u'\'');
    QChar aspas;
    if (dupla >= 0 && (simples < 0 || dupla < simples))
        aspas = u'"';
    else if (simples >= 0)
        aspas = u'\'';
    else
        return {};
    const qsizetype a1 = resto.indexOf(aspas);
    const qsizetype a2 = resto.indexOf(aspas, a1 + 1);
    if (a2 < 0)
        return {};
    return ParseText(resto.mid(a1 + 1, a2 - a1 - 1), true);
}
