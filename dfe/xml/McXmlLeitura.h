#pragma once
// Reading service answers and documents from the parsed tree, the one way every family does it: a
// child by local name (any namespace prefix), its trimmed text, an attribute, a date-time in the
// layouts' forms.
#include "dfe/xml/McXmlDocument.h"
#include "platform/core/DateTime.h"

#include <QString>

#include <exception>

namespace dfe::xml {

// The lenient readers (Filho, Texto, Inteiro: the first child by local name, trimmed) read documents:
// the stored and imported ones and their prints, the documents a distribution hands out inside its
// docZip items, and the event request an answer echoes (the shop's own signed event, checked by its
// schema with the answer). What an answer says of itself (its head, protocols, registrations, receipts,
// voidings, the distribution's position) is read with Unico, Valor and Status, from the tree its schema
// checked (TDFeWebService::RespostaLida), so an element the schema did not see as the layout's, or a
// value with blanks around it, is never taken; each service hands its reader that tree, and no reader
// parses the answer's text again (the readers' text forms, LerXml, stay for stored texts and tests); the
// register lookup (retConsCad) too, checked against the NF-e folder's schema whichever family asks.
// The first child of that local name; null for a null node or none.
const TMcXmlNode* Filho(const TMcXmlNode* no, const QString& nome);
const TMcXmlNode* Filho(const TMcXmlNode* no, const char* nome);
// The trimmed content of that child; empty when absent.
QString Texto(const TMcXmlNode* no, const QString& nome);
QString Texto(const TMcXmlNode* no, const char* nome);
// The child of that local name in the node's own namespace when it is the only one there: where the
// layout has one element, an element of that name in another namespace, or a second one, makes none.
const TMcXmlNode* Unico(const TMcXmlNode* no, const char* nome);
// The content of that only child exactly as written, blanks included (what the protocol of an answer is
// compared and stored by); empty when there is none.
QString Valor(const TMcXmlNode* no, const char* nome);
// Valor's status code: its digits as written, 0 when it holds anything else (a blank included).
int Status(const TMcXmlNode* no, const char* nome);
// Valor's content as the schema reads an xs:token element: the XML blanks (space, tab, line breaks)
// around it dropped and each run inside it made one space, so a value its schema takes with blanks
// around is the value it checked.
QString Token(const TMcXmlNode* no, const char* nome);
// The content of a key element (chNFe, chCTe, chMDFe ...) as Valor reads it: a key is compared as the
// document that stores the answer will carry it, and a key with blanks, or in another namespace, or
// beside a second one, is none.
QString Chave(const TMcXmlNode* no, const QString& nome);
QString Chave(const TMcXmlNode* no, const char* nome);
// The trimmed value of the node's attribute; empty when absent.
QString Atributo(const TMcXmlNode* no, const char* nome);
// A date-time read the tolerant way (year first, any zone dropped); 0 when the text makes none.
TDateTime DataHora(const QString& texto);
// The moment in the child `nome` as Valor reads it, with the offset it was written with in `fuso`
// ("-03:00"; "Z" gives "+00:00"; empty without one): 0 and no offset when the text makes no moment.
TDateTime DataHoraComFuso(const TMcXmlNode* no, const char* nome, QString& fuso);
// The digits of the child's text as an integer, as the typed reader reads them; 0 when absent.
int Inteiro(const TMcXmlNode* no, const char* nome);

// What every service answer opens with, read from its root (or from the group that carries it) as
// written, with Valor and Status.
struct TCabecalhoResposta {
    QString versao; // attribute of the element
    QString tpAmb;  // the code as written: each reader converts it by its own rule
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
};
// Parses an answer into `doc` under the size cap of its kind and returns the root, or null when the
// text holds none. Malformed or oversized text raises as TMcXmlDocument::LoadFromXml does.
const TMcXmlNode* AbrirResposta(TMcXmlDocument& doc, const QString& texto,
                                TTipoXmlExterno tipo = TTipoXmlExterno::RespostaServico);
// An answer read from its text: parsed as AbrirResposta does and its root handed to `ler`; false for an
// empty text, one with no root, or one that does not parse (the readers of a tree already checked take the
// node itself).
template <class Leitor> bool LerTextoResposta(const QString& texto, Leitor&& ler) {
    if (texto.isEmpty())
        return false;
    try {
        TMcXmlDocument doc;
        const TMcXmlNode* raiz = AbrirResposta(doc, texto);
        return raiz && ler(*raiz);
    } catch (const std::exception&) {
        return false;
    }
}
TCabecalhoResposta LerCabecalho(const TMcXmlNode* no);
// Where a stored document's markup begins: after a byte-order mark, blanks and an XML declaration in
// any case or naming any encoding (the text is Unicode already, and goes to the parser as UTF-8).
qsizetype InicioMarcacao(const QString& xml);
} // namespace dfe::xml

// The text between the first <tag> (or <tag ...>) and its closing tag; empty when absent. For the
// stored texts that are only searched, never parsed.
QString TextoDoElemento(const QString& xml, const QString& tag);
// The first <tag>...</tag> (or <tag .../>) of the text, whole and as it stands; empty when absent.
QString ElementoDoTexto(const QString& xml, const QString& tag);
