#pragma once
// The MDF-e engine at the authority: the component set up for the shop, the manifest built and signed,
// the issuing cycle, the consultation and the answer stored into the row. Works on the engine's record
// (TMDF); TMDF's members of the same names forward here.
#include <QByteArray>
#include <QString>

class TMDF;
namespace mdfe {
class TMcMDFe;
} // namespace mdfe

namespace transporte {

class TEmissaoMDFe {
  public:
    explicit TEmissaoMDFe(TMDF& mdf) : m(mdf) {}

    // Environment, issuer state, certificate, files, layout 3.00, the technician's CSRT; SVC-RS while in
    // contingency; then TMDF::AjustarComponente. True when a certificate was loaded.
    bool ConfigurarMc(mdfe::TMcMDFe& mc);
    // One new manifest in `mc` built from the row ID_MDF, configured, signed and, on request, validated.
    void GerarMDFe(mdfe::TMcMDFe& mc, bool validar);
    // Key, status, reason and protocol of the first manifest (mode 0 built, 1 sent, 2 consulted,
    // 3 contingency) into the record and the row, then its XML; false when there was no XML to store.
    bool SalvarRetorno(mdfe::TMcMDFe& mc, int modo, const QString& chaveReserva);
    // The stored XML of ID_MDF; CHAVE is the row's key. False when it is empty.
    bool CarregarXML(QByteArray& xml);
    // The issuing cycle of the row `id` whose stored status is `status`.
    void Transmitir(int id, int status);
    void Consultar();

    // The 44 digits after "MDFe" in the first manifest's Id when they make a valid key, else empty.
    static QString ChaveValida(mdfe::TMcMDFe& mc);

  private:
    TMDF& m;
};

} // namespace transporte
