#pragma once
// The inutCTe request of the voiding of CT-e numbers (layouts before 4.00), written with the old-style
// generator so that its field checks and the voiding's own checks (Id, state code, CNPJ, range) become
// alerts: the request is still signed and sent, and the authority's answer decides.
#include "cte/services/pcteRetInutCTe.h"
#include "dfe/conversao/McDFeConversao.h"
#include "dfe/xml/mcnGerador.h"
#include "dfe/xml/mcnLeitor.h"
#include "dfe/xml/mcnSignature.h"

#include <QString>
#include <memory>

namespace cte {

class TinutCTe {
  public:
    TinutCTe();
    ~TinutCTe();
    TinutCTe(const TinutCTe&) = delete;
    TinutCTe& operator=(const TinutCTe&) = delete;

    TGerador& Gerador() { return *m_gerador; }
    TLeitor& Leitor() { return *m_leitor; }
    TRetInutCTe& RetInutCTe() { return *m_retInutCTe; }
    const TRetInutCTe& RetInutCTe() const { return *m_retInutCTe; }
    TSignature& Signature() { return *m_signature; }

    TMcTipoAmbiente tpAmb = TMcTipoAmbiente::taHomologacao;
    int cUF = 0;
    int ano = 0; // four digits or two: the request carries two
    QString CNPJ;
    int modelo = 0;
    int serie = 0;
    int nCTIni = 0;
    int nCTFin = 0;
    QString xJust;
    QString Versao; // "0.00"
    // Set by GerarXML: "ID", cUF (2), the CNPJ's digits, model (2), series (3), first and last number
    // (9 each); no year.
    QString Id;

    // True when the generator holds no alert.
    bool GerarXML();

  private:
    std::unique_ptr<TGerador> m_gerador;
    std::unique_ptr<TLeitor> m_leitor;
    std::unique_ptr<TRetInutCTe> m_retInutCTe;
    std::unique_ptr<TSignature> m_signature;
};

} // namespace cte
