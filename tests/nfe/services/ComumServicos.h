#pragma once
// An NF-e component set up against the fake tax authority: test A1 certificate, the authority's
// addresses as service table, saving into a temporary folder. Shared by the service tests and the
// benchmark.
#include "nfe/services/McNFe.h"
#include "nfe/services/McNFeWebServices.h"
#include "tests/dfe/soap/StatusTeste.h"
#include "tests/nfe/model/AmostrasNFe.h"
#include "tests/support/sefaz/PerfilNFe.h"

#include <QStringList>

namespace servicosteste {

inline const QString kCSC = QStringLiteral("0123456789ABCDEF0123456789ABCDEF0123");

inline void Configurar(nfe::TMcNFe& nfe, const testsupport::sefaz::AutoridadeFalsa& sefaz,
                       const QString& pasta) {
    soapteste::Configurar(nfe, pasta);
    nfe::TConfiguracoesNFe& c = nfe.Configuracoes();
    c.WebServices().SetUF(QStringLiteral("SP"));
    c.WebServices().SetAmbiente(TMcTipoAmbiente::taHomologacao);
    c.WebServices().Params() = testsupport::sefaz::TabelaNFe(sefaz);
    c.WebServices().SetSalvar(true);
    c.Geral().SetCSC(kCSC);
    c.Geral().SetIdCSC(QStringLiteral("1"));
}

// A note of the list filled as the shop sends it; `numero` makes each key its own.
inline nfe::NotaFiscal& NovaNota(nfe::TMcNFe& nfe, int mod, int numero, int itens) {
    nfe::NotaFiscal& n = nfe.NotasFiscais().Add();
    if (mod == 65) {
        amostras::NFCeLoja(n.NFe(), itens);
    } else {
        amostras::NFeCompleta(n.NFe(), itens);
    }
    n.NFe().Ide.nNF = numero;
    n.NFe().Ide.cNF = 10000000 + numero;
    return n;
}

} // namespace servicosteste
