#pragma once
// The stored manifest on paper and out of the program: the DAMDFE printer for the shop, the print, the
// export as PDF and XML, and the mail of both to the drivers. Works on the engine's record (TMDF).
#include "fiscal/comum/SituacaoImpressa.h"

#include <QString>

class TMDF;
namespace mdfe {
class TMcMDFe;
class TMcMDFeDAMDFeRL;
} // namespace mdfe

namespace transporte {

class TImpressaoMDFe {
  public:
    explicit TImpressaoMDFe(TMDF& mdf) : m(mdf) {}

    // Portrait, 7 mm margins, the shop's logo when its file exists and the system's credit line.
    static void ConfigurarDAMDFE(mdfe::TMcMDFeDAMDFeRL& damdfe);
    // The manifests (or the event batch) of `mc` through its linked DAMDFE, by TMDF's printing hooks.
    static void ImprimirManifestos(mdfe::TMcMDFe& mc, mdfe::TMcMDFeDAMDFeRL& damdfe);
    static void ImprimirEventos(mdfe::TMcMDFe& mc, mdfe::TMcMDFeDAMDFeRL& damdfe);
    // The component's manifests through `damdfe`, linked for the print only.
    static void ImprimirManifesto(mdfe::TMcMDFe& mc, mdfe::TMcMDFeDAMDFeRL& damdfe);
    // The manifest of a stored XML through `damdfe`; false when the XML holds none (nothing printed).
    static bool ImprimirGuardado(const QByteArray& xml, mdfe::TMcMDFeDAMDFeRL& damdfe);

    // The stored manifest of the row ID_MDF, marked cancelled or closed as the row is.
    void Imprimir();
    QString Exportar();
    // The loaded manifest as <key>-mdfe.pdf and <key>.xml in Local; CHAVE is its key. Gives the XML's path.
    QString GravarArquivos(mdfe::TMcMDFe& mc);
    // Only a row the authority holds authorised is mailed: a registered cancellation moves the row, not
    // the stored manifest.
    void EnviarEmailMotoristas();

    // The marks the row ID_MDF gives its prints (fiscal::SituacaoDaLinha).
    fiscal::TSituacaoImpressa Situacao();

  private:
    // The row ID_MDF holds a cancelled manifest (fiscal::LinhaCancelada).
    bool Cancelado();

    TMDF& m;
};

} // namespace transporte
