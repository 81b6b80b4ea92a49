#pragma once
// Every party of a CT-e or CT-e OS gathered for the one layout check (fiscal/comum/LeiauteCNPJ.h): from
// the built document before its signature, from the stored record before a clone takes its number.
#include "fiscal/comum/LeiauteCNPJ.h"

class TCliente;

namespace cte {
class TCTe;
class TMcCTe;
} // namespace cte

namespace transporte {

// A client's document as a party of a CT-e or CT-e OS carries it: its CNPJ, else its CPF.
QString DocumentoDoCliente(const TCliente& cliente);
// The same by the client's ID (empty without a client).
QString DocumentoDoCliente(int idCliente);
// The refusal of a previous CT-e's key stored under an issuer the key does not name: the key's CNPJ (letters
// kept) or zero-padded CPF is not the issuer's. Empty when it is, or when the issuer's document is no valid
// CNPJ/CPF (the layout check refuses that issuer by name).
QString ChaveAnteriorDeOutroEmissor(const QString& chave, int idEmissor);
// The parties of a built CT-e or CT-e OS, each group as the document carries it, its technician included.
fiscal::TPartesDocumento PartesDoCTe(const cte::TCTe& doc);
// The parties of the clients of a stored record, each named by its ID (0: none), with the installation's
// technician, which every document carries.
fiscal::TPartesDocumento PartesDosClientes(const QList<std::pair<fiscal::TParteDocumento, int>>& clientes);
// The parties of the stored CT-e that its clone copies, as its build writes them: sender,
// recipient, dispatcher, receiver, and the taker when the CT-e names one of its own.
fiscal::TPartesDocumento PartesDoCTeGuardado(int idCte);
// The check of a CT-e or CT-e OS just built as the component's last document, before its signature: a
// refusal removes it from the component and raises the message naming the issuer or the party.
void RecusarConhecimentoPeloLeiaute(cte::TMcCTe& mc, int modelo);
// The check of a CT-e just built, before it is signed and validated: what the user left empty and the
// document would send empty or wrong (no cargo quantity; CST 00 without base, rate or value) is refused
// naming the button where it is typed.
void RecusarConhecimentoIncompleto(cte::TMcCTe& mc);
// A CT-e or CT-e OS type (the record's TPCTE) the build cannot fill: the message naming it, raised before
// anything is built; empty for a normal one. Complement and substitute need the key of the CT-e they refer
// to, which no box holds; layout 4.00 has no annulment CT-e.
QString TipoConhecimentoRecusado(int tipo);

} // namespace transporte
