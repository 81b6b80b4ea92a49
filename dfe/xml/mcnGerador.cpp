/*
 * Builds XML by appending text: group calls write opening and closing tags, and field calls write
 * one typed value as an element between them. EscreverCampo takes the form of the kind from
 * CampoDe, formats the value, records alerts and only then writes, so a bad value is reported
 * without stopping the output. Group calls keep the state that fields lean on: the open path
 * quoted in alerts, the indentation level, and IDNivel, which picks the flat-text lines to fill. A
 * group must therefore be opened before its fields, and pairing each opening with its closing is
 * left to the caller.
 */
#include "dfe/xml/mcnGerador.h"

#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McStrUtil.h"

#include <iterator>

// The position in the array is the code, so its order must follow TTipoCampoGerador: code 7 gives
// two decimal places, code 14 gives ten.
TCampoXml CampoDe(TTipoCampoGerador tipo) {
    using F = TFormaCampo;
    // By code, 0 to 25.
    static constexpr TCampoXml kCampos[] = {
        {F::Texto},      {F::Inteiro},       {F::Inteiro64},     {F::Data},       {F::DataHora},
        {F::Digitos},    {F::Decimal, 1},    {F::Decimal, 2},    {F::Decimal, 3}, {F::Decimal, 4},
        {F::Decimal, 5}, {F::Decimal, 6},    {F::Omitida},       {F::Decimal, 8}, {F::Decimal, 10},
        {F::Hora},       {F::DataCompacta},  {F::HoraCompacta},  {F::DataDMA},    {F::DataHoraCompacta},
        {F::Omitida},    {F::TextoOriginal}, {F::TextoNumerico}, {F::Omitida},    {F::Logico},
        {F::Omitida},
    };
    const auto i = static_cast<size_t>(tipo);
    // A code beyond the table is treated as a kind that writes nothing, instead of reading past
    // the array.
    return i < std::size(kCampos) ? kCampos[i] : TCampoXml{F::Omitida};
}

int CasasDecimaisGerador(TTipoCampoGerador tipo) {
    // Answered before the table is asked, because CampoDe holds code 12 as Omitida and the result
    // would be 0.
    if (tipo == TTipoCampoGerador::tcgDecimal7)
        return 7;
    const TCampoXml c = CampoDe(tipo);
    return c.forma == TFormaCampo::Decimal ? c.casas : 0;
}

void TGerador::RegistrarAlerta(const QString& id, const QString& tag, const QString& mensagem,
                               const QString& descricao) {
    // EscreverCampo hands over the size check's message untested, so a blank one has to be dropped
    // here.
    if (TrimMc(mensagem).isEmpty())
        return;
    ListaDeAlertas.append(
        FormatarAlertaCampo(Opcoes.FormatoAlerta, m_tagNivel, tag, id, mensagem, descricao));
}

// Case-sensitive match on the beginning of the tag as it is written, Prefixo and a closing's slash
// included: the entry "det" also takes "detPag" but not "/det". Empty pieces are skipped since any
// tag starts with an empty string.
bool TGerador::casaLista(const QString& tag, const QString& lista) const {
    for (const QString& e : lista.split(u'|', Qt::SkipEmptyParts))
        if (tag.startsWith(e))
            return true;
    return false;
}

QString TGerador::identacao() const {
    // The level can be stepped below zero by the groups that go back, hence the floor.
    return QString(Opcoes.TamanhoIdentacao * std::max(0, Opcoes.NivelIdentacao), u' ');
}

// Fills the value's place in the flat-text lines of the current IDNivel. With value 35 and tag
// cUF, "|CUF¨|CNF¨" becomes "|35|CNF¨". The mark is used up, so when the group is opened again
// only its newly appended lines still have a place for the tag.
void TGerador::escreverTxt(const QString& tag, const QString& valor) {
    if (LayoutArquivoTXT.isEmpty())
        return;
    const QString nivel = u'<' + IDNivel + u'>';
    const QString marca = u'|' + tag.toUpper() + QStringLiteral("¨");
    QStringList linhas = ArquivoFormatoTXT.split(u'\r');
    for (QString& l : linhas) {
        if (!l.contains(nivel, Qt::CaseInsensitive))
            continue;
        const qsizetype p = l.toUpper().indexOf(marca);
        if (p < 0)
            continue;
        l.replace(p, marca.size(), u'|' + valor);
    }
    ArquivoFormatoTXT = linhas.join(u'\r');
}

void TGerador::EscreverGrupo(const QString& tagIn, const QString& id, bool identar) {
    const bool fechamento = tagIn.startsWith(u'/');
    // The slash stays in front of the prefix: "/x" with Prefixo "ns:" becomes "/ns:x".
    const QString tag = fechamento ? u'/' + Prefixo + tagIn.mid(1) : Prefixo + tagIn;

    IDNivel = id.toUpper();
    // The layout lines of this level are copied in with their marks, which the attribute below and
    // the fields that follow replace.
    if (!LayoutArquivoTXT.isEmpty()) {
        const QString nivel = u'<' + IDNivel + u'>';
        for (const QString& l : LayoutArquivoTXT)
            if (l.toUpper().contains(nivel))
                ArquivoFormatoTXT += l + u'\r';
    }

    // An attribute's value also goes to the flat text under the attribute's name.
    const qsizetype igual = tag.indexOf(u'=');
    if (igual >= 0 && (tag.mid(igual + 1, 1) == u"\"" || tag.mid(igual + 1, 2) == u" \"")) {
        const qsizetype a1 = tag.indexOf(u'"');
        const qsizetype a2 = tag.indexOf(u'"', a1 + 1);
        const qsizetype espaco = tag.indexOf(u' ');
        // For det nItem="1" the name is cut between the space at 3 and the '=' at 9, giving nItem,
        // and the value between the quotes, giving 1. Just the first attribute is taken.
        if (a2 > a1 && espaco >= 0 && espaco < igual)
            escreverTxt(TrimMc(tag.mid(espaco + 1, igual - espaco - 1)), tag.mid(a1 + 1, a2 - a1 - 1));
    }

    // The path of open groups names each as it was opened, attributes included (<det nItem="1">); a
    // closing removes the bare name, and the closing of an item cuts the path before the item.
    if (!casaLista(tag, m_gruposSemNivel)) {
        if (!fechamento) {
            m_tagNivel += u'<' + tag + u'>';
        } else {
            const QString nome = tag.section(u' ', 0, 0).mid(1);
            m_tagNivel.remove(u'<' + nome + u'>');
            if (nome == Prefixo + QStringLiteral("det")) {
                // An item was opened with its attribute, so removing the bare name finds nothing;
                // cutting at its beginning also drops whatever was left open inside it.
                const qsizetype p = m_tagNivel.indexOf(u'<' + nome);
                if (p >= 0)
                    m_tagNivel.truncate(p);
            }
        }
    }
    // Stepped back before writing, so the closing tag lines up with its opening.
    if (fechamento && identar)
        --Opcoes.NivelIdentacao;
    if (casaLista(tag, m_gruposQueVoltamNivel))
        --Opcoes.NivelIdentacao;

    if (Opcoes.IdentarXML)
        ArquivoFormatoXML += identacao() + u'<' + tag + QStringLiteral(">\r\n");
    else
        ArquivoFormatoXML += u'<' + tag + u'>';

    // Raised after writing, so only what comes inside moves in. Elements that close themselves
    // pass identar as false and leave the level alone.
    if (!fechamento && identar)
        ++Opcoes.NivelIdentacao;
}

void TGerador::EscreverCampo(TTipoCampoGerador tipo, const QString& idIn, const QString& tagIn, int minimo,
                             int maximo, int ocorrencia, const TMcVariant& valor, const QString& descricao,
                             bool parseTexto, const QString& atributoIn) {
    if (ocorrencia < 0)
        return;
    const QString id = TrimMc(idIn);
    QString atributo = TrimMc(atributoIn);
    const QString tag = Prefixo + TrimMc(tagIn);

    const TCampoXml campo = CampoDe(tipo);
    // With 2 places and a maximum of 15, the limit becomes 16: 13 whole digits, the separator and
    // 2 decimals. This has to come before FormatarCampo, which receives the minimum.
    if (campo.forma == TFormaCampo::Decimal && !Opcoes.SuprimirDecimais) {
        ++minimo;
        ++maximo; // the separator counts in the size
    }
    const TCampoFormatado f =
        FormatarCampo(campo, valor, minimo, ocorrencia, Opcoes.DecimalChar, Opcoes.SuprimirDecimais);
    if (f.digitosInvalidos)
        RegistrarAlerta(id, tag, QStringLiteral("Conteúdo inválido"), descricao);
    if (f.casasExcedidas)
        RegistrarAlerta(id, tag,
                        QStringLiteral("Numero máximo de casas decimais permitidas %1").arg(campo.casas),
                        descricao);
    RegistrarAlerta(id, tag, AlertaTamanhoCampo(f, minimo, maximo, ocorrencia, valor, 1, true), descricao);
    const QString& conteudo = f.texto;
    const bool vazio = f.vazio;

    // Validation ends here: the alerts are already recorded and neither text has grown.
    if (Opcoes.SomenteValidar)
        return;
    // Done even for an optional empty field that gets no element, so that its mark does not stay
    // in the flat text. The value goes in unescaped.
    escreverTxt(tag, vazio ? QString() : conteudo);
    if (!atributo.isEmpty())
        atributo.prepend(u' ');

    const QString fimLinha = Opcoes.IdentarXML ? QStringLiteral("\r\n") : QString();
    if (ocorrencia == 1 && vazio) {
        if (Opcoes.IdentarXML) {
            ArquivoFormatoXML +=
                identacao() +
                (Opcoes.TagVaziaNoFormatoResumido ? u'<' + tag + QStringLiteral("/>")
                                                  : u'<' + tag + QStringLiteral("></") + tag + u'>') +
                fimLinha;
        } else {
            ArquivoFormatoXML += Opcoes.TagVaziaNoFormatoResumido
                                     ? u'<' + tag + atributo + QStringLiteral("/>")
                                     : u'<' + tag + atributo + QStringLiteral("></") + tag + u'>';
        }
        return;
    }
    // An empty value gets here only when the occurrence is not 1, and then nothing is written.
    // With parseTexto false the content goes in as it is, so the caller must supply valid XML
    // text.
    if (ocorrencia == 1 || !vazio) {
        // Escaping first keeps the line-break replacement as written (it may hold markup).
        const QString c = parseTexto
                              ? FiltrarTextoCampo(ParseText(conteudo), Opcoes.RetirarEspacos,
                                                  Opcoes.RetirarAcentos, true, Opcoes.QuebraLinha, true)
                              : conteudo;
        ArquivoFormatoXML += (Opcoes.IdentarXML ? identacao() : QString()) + u'<' + tag + atributo + u'>' +
                             c + QStringLiteral("</") + tag + u'>' + fimLinha;
    }
}
