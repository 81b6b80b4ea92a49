// Printing one note on the page printer from its stored XML: the A4 DANFE of an NF-e, the A4 receipt of
// an NFC-e.
#include "app/config/libConfig.h"
#include "fiscal/comum/SistemaRelatorio.h"
#include "fiscal/nfe/libFiscal.h"
#include "nfe/danfe/McNFeDANFCeFortesA4.h"
#include "nfe/danfe/McNFeDANFeRLClass.h"
#include "nfe/services/McNFe.h"
#include "platform/core/Dialogos.h"

#include <QBuffer>
#include <QFileInfo>

using namespace nfe;

namespace {

// Loads a note's XML into a local component, picks the report by the note's model, attaches it,
// prints and detaches it. ImprimirA4 starts from the stored XML of the current note and
// ImprimirDANFEXML from bytes handed in. Both print through ImprimirNotas, where an installed
// callback can take the place of the real printing.
void definirLogo(TMcDFeReport& report) {
    // With no settings object or no such file the report keeps the logo it had.
    if (Config && QFileInfo(Config->NF_Local_LogoNFe()).isFile())
        report.Logo = Config->NF_Local_LogoNFe();
}

} // namespace

void TFiscal::ConfigurarSistemaDANFE(TMcDFeReport& report) {
    report.Sistema = fiscal::SistemaRelatorio();
}

// Runs the general setup first and then sets the orientation: landscape only if the note asks for
// it, portrait for every other print type.
void TFiscal::ConfigurarDANFE(TMcNFeDANFeRL& danfe, const TNFe& nfe) {
    ConfigurarDANFE(danfe);
    danfe.SetTipoDANFE(nfe.Ide.tpImp == TMcTipoImpressao::tiPaisagem ? TMcTipoImpressao::tiPaisagem
                                                                     : TMcTipoImpressao::tiRetrato);
}

// ImprimirNota is an optional callback; when set it receives the component and the report, and
// nothing is printed here.
void TFiscal::ImprimirNotas(TMcNFe& mc, TMcDFeDANFeReport& report) {
    if (ImprimirNota)
        ImprimirNota(mc, report);
    else
        mc.NotasFiscais().ImprimirTodas();
}

void TFiscal::ImprimirA4() {
    QBuffer xml;
    xml.open(QIODevice::ReadWrite);
    if (!CarregarXML(xml)) {
        Dialogos::atual().MostrarAviso(QStringLiteral("XML ausente!"));
        return;
    }
    TMcNFe mc;
    mc.NotasFiscais().CarregarDeStream(xml);
    if (mc.NotasFiscais().Count() == 0)
        return;
    // A reference into mc, valid only while mc keeps its notes.
    const TNFe& nfe = mc.NotasFiscais()[0].NFe();
    if (nfe.Ide.mod == 55) {
        TMcNFeDANFeRL danfe;
        ConfigurarDANFE(danfe, nfe);
        mc.SetDANFE(&danfe);
        ImprimirNotas(mc, danfe);
        // The component holds a pointer to a local report that is destroyed before it, so the
        // pointer is cleared first. A model other than 55 or 65 prints nothing.
        mc.SetDANFE(nullptr);
    } else if (nfe.Ide.mod == 65) {
        TMcNFeDANFCeFortesA4 recibo;
        ConfigurarSistemaDANFE(recibo);
        definirLogo(recibo);
        mc.SetDANFE(&recibo);
        ImprimirNotas(mc, recibo);
        mc.SetDANFE(nullptr);
    }
}

// Does not look at the model: whatever note the XML holds is laid out as an NF-e DANFE.
void TFiscal::ImprimirDANFEXML(const QByteArray& xml) {
    QBuffer dados;
    dados.setData(xml);
    dados.open(QIODevice::ReadOnly);
    TMcNFe mc;
    mc.NotasFiscais().CarregarDeStream(dados);
    if (mc.NotasFiscais().Count() == 0)
        return;
    TMcNFeDANFeRL danfe;
    ConfigurarDANFE(danfe, mc.NotasFiscais()[0].NFe());
    mc.SetDANFE(&danfe);
    ImprimirNotas(mc, danfe);
    mc.SetDANFE(nullptr);
}
