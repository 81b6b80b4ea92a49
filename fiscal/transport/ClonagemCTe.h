#pragma once
// A CT-e or CT-e OS record copied into a new draft under the next number of its series, in one
// transaction (a failure leaves no copy and gives the number back). Works on the engine's record: ID_CTE
// or ID_CTEOS is the source, then the copy.
#include <QString>

class TCTE;
class TCTEOS;

namespace transporte {

// The CTE row's own columns, as TCTE::Inserir writes them and the clone copies them.
const QString& ColunasCTe();

// Cargo rows, NF-e keys and ICMS, not the previous CT-e keys nor the authority's answer.
class TClonagemCTe {
  public:
    explicit TClonagemCTe(TCTE& cte) : m(cte) {}
    bool Clonar();

  private:
    TCTE& m;
};

// The record emitted now, without key, status, protocol and XML.
class TClonagemCTeOS {
  public:
    explicit TClonagemCTeOS(TCTEOS& cteos) : m(cteos) {}
    bool Clonar();

  private:
    TCTEOS& m;
};

} // namespace transporte
