/*
 * Decides whether a text is a 44-character key and takes keys and their parts out of texts.
 * TextoChave, ChaveDoId and both comparisons rest on one test, the length plus what each position
 * allows, and give an empty text or false when it fails. That test does not look at the check
 * digit, so a key with a wrong last digit still reads and compares; DigitoChaveAcessoConfere
 * answers that question separately.
 */
#include "platform/util/ChaveAcesso.h"

#include "platform/util/Digitos.h"
#include "platform/util/DocumentosBR.h"
#include "platform/util/Modulo11.h"

namespace util {

namespace {

// The first twelve characters of the CNPJ in the key (0-based 6 to 17) may be letters.
constexpr qsizetype kInicioLetras = chave::Documento.inicio;
constexpr qsizetype kFimLetras = chave::Documento.inicio + 12;

// What the layouts write before the key in a document's Id.
constexpr QStringView kPrefixosId[] = {u"NFe", u"CTe", u"MDFe"};

bool ehChave(QStringView texto) {
    return texto.size() == chave::Tamanho && CaracteresChaveValidos(texto);
}

} // namespace

bool CaractereChaveValido(qsizetype posicao, QChar c) {
    if (c >= u'0' && c <= u'9')
        return true;
    return c >= u'A' && c <= u'Z' && posicao >= kInicioLetras && posicao < kFimLetras;
}

bool CaracteresChaveValidos(QStringView texto) {
    if (texto.isEmpty() || texto.size() > chave::Tamanho)
        return false;
    // Index 0 must be the key's first character, because whether a letter is allowed depends on
    // the position.
    for (qsizetype i = 0; i < texto.size(); ++i)
        if (!CaractereChaveValido(i, texto[i]))
            return false;
    return true;
}

int DigitoChaveAcesso(QStringView corpo) {
    if (corpo.size() != chave::TamanhoCorpo || !CaracteresChaveValidos(corpo))
        return -1;
    return Modulo11Alfanumerico(corpo, 2, 9);
}

bool DigitoChaveAcessoConfere(QStringView chave) {
    if (chave.size() != chave::Tamanho || !CaracteresChaveValidos(chave))
        return false;
    // The guard above matters here: both sides use -1 for bad input and could otherwise match on
    // it.
    return DigitoChaveAcesso(chave.first(chave::TamanhoCorpo)) == ValorDigito(chave[chave::TamanhoCorpo]);
}

QString ParteChave(QStringView chave, CampoChave campo) {
    if (chave.size() < campo.inicio + campo.tamanho)
        return {};
    return chave.mid(campo.inicio, campo.tamanho).toString();
}

bool MesmaNumeracao(QStringView chaveA, QStringView chaveB) {
    const QString a = TextoChave(chaveA), b = TextoChave(chaveB);
    // Two texts that hold no key would give equal empty parts and pass as the same number.
    if (a.size() != chave::Tamanho || b.size() != chave::Tamanho)
        return false;
    for (const CampoChave campo : {chave::Documento, chave::Modelo, chave::Serie, chave::Numero})
        if (ParteChave(a, campo) != ParteChave(b, campo))
            return false;
    return true;
}

QString TextoId(QStringView id) {
    const QString compacto = CompactarDocumento(id);
    qsizetype inicio = 0;
    // A key opens with digits (the UF), so the skip ends before it can eat a letter of the CNPJ.
    while (inicio < compacto.size() && !(compacto[inicio] >= u'0' && compacto[inicio] <= u'9'))
        ++inicio; // "NFe", "CTe", "MDFe", "ID"... before the key
    return compacto.mid(inicio);
}

QString TextoChave(QStringView texto) {
    return ehChave(texto) ? texto.toString() : QString();
}

QString TextoChave(const QString& texto) {
    return ehChave(texto) ? texto : QString();
}

QString ChaveDoId(QStringView id) {
    if (ehChave(id))
        return id.toString();
    for (const QStringView prefixo : kPrefixosId)
        if (id.startsWith(prefixo) && ehChave(id.sliced(prefixo.size())))
            return id.sliced(prefixo.size()).toString();
    return {};
}

bool MesmaChave(QStringView a, QStringView b) {
    const QString x = TextoChave(a);
    // The size test keeps two empty readings from counting as equal.
    return x.size() == chave::Tamanho && x == TextoChave(b);
}

QString DocumentoChave(QStringView documento) {
    return ZerosEsquerda(CNPJouCPFCompacto(documento), 14);
}

} // namespace util
