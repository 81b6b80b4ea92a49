#pragma once
// Bounds on XML that comes from outside (files the user opens, service answers, downloads, unzipped
// documents), checked before the text reaches a parser: a size that fits the kind of text, and a
// number of attributes per element no fiscal layout comes near (libxml2 checks duplicate attributes
// pairwise, so one element with 200 000 of them would keep the parser busy for minutes).
#include <QByteArray>
#include <QString>

enum class TTipoXmlExterno {
    DocumentoFiscal,  // an NF-e, CT-e, MDF-e or event, sent, received or unzipped (990 items ~ 1 MB)
    RespostaServico,  // the SOAP answer of a tax-authority service
    LoteDistribuicao, // the answer of the distribution service: up to 50 compressed documents
};

namespace LimitesXml {
constexpr qsizetype DocumentoFiscal = 10 * 1024 * 1024;
constexpr qsizetype RespostaServico = 10 * 1024 * 1024;
constexpr qsizetype LoteDistribuicao = 32 * 1024 * 1024;
// The layouts' busiest element (a SOAP envelope with its declarations) carries under ten.
constexpr int AtributosPorElemento = 64;
} // namespace LimitesXml

qsizetype LimiteXml(TTipoXmlExterno tipo);
QString DescricaoXml(TTipoXmlExterno tipo);
// Raises EMcDFeException when a text of `tamanho` bytes exceeds the limit of its kind.
void VerificarTamanhoXml(qsizetype tamanho, TTipoXmlExterno tipo);
// The size check, then one pass over the markup counting the attributes of each start tag (quoted
// values, comments, CDATA and processing instructions skipped); raises EMcDFeException.
void VerificarXmlExterno(const QByteArray& xml, TTipoXmlExterno tipo);
