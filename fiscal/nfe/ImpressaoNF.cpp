// Printing one note on the page printer from its stored XML: the A4 DANFE of an NF-e, the A4 receipt of
// an NFC-e.
#include "fiscal/nfe/ImpressaoNF.h"

#include "app/config/libConfig.h"
#include "fiscal/comum/SistemaRelatorio.h"
#include "nfe/danfe/McNFeDANFCeFortesA4.h"
#include "nfe/danfe/McNFeDANFeRLClass.h"
#include "nfe/services/McNFe.h"
#include "platform/core/Dialogos.h"
#include "platform/util/ChaveAcesso.h"

#include <QBuffer>
#include <QFileInfo>

using namespace nfe;

namespace {

void definirLogo(TMcDFeReport& report) {
    if (Config && QFileInfo(Config->NF_Local_LogoNFe()).isFile())
        report.Logo = Config->NF_Local_LogoNFe();
}

} // namespace

void fiscal::TImpressaoNF::ConfigurarSistemaDANFE(TMcDFeReport& report) {
    report.Sistema = fiscal::SistemaRelatorio();
}

void fiscal::TImpressaoNF::ConfigurarDANFE(TMcNFeDANFeRL& danfe, const TNFe& nfe) {
    m_f.ConfigurarDANFE(danfe);
    danfe.SetTipoDANFE(nfe.Ide.tpImp == TMcTipoImpressao::tiPaisagem ? TMcTipoImpressao::tiPaisagem
                                                                     : TMcTipoImpressao::tiRetrato);
}

void fiscal::TImpressaoNF::ImprimirNotas(TMcNFe& mc, TMcDFeDANFeReport& report) {
    if (TFiscal::ImprimirNota)
        TFiscal::ImprimirNota(mc, report);
    else
        mc.NotasFiscais().ImprimirTodas();
}

void fiscal::TImpressaoNF::ImprimirA4() {
    QBuffer xml;
    xml.open(QIODevice::ReadWrite);
    if (!m_f.CarregarXML(xml)) {
        Dialogos::atual().MostrarAviso(QStringLiteral("XML ausente!"));
        return;
    }
    TMcNFe mc;
    mc.NotasFiscais().CarregarDeStream(xml);
    // The model is read from the loaded note: a stored XML that holds none raises the list's index error.
    const TNFe& nfe = mc.NotasFiscais()[0].NFe();
    if (nfe.Ide.mod == 55) {
        TMcNFeDANFeRL danfe;
        ConfigurarDANFE(danfe, nfe);
        fiscal::MarcarSituacao(danfe, m_f.SituacaoNota());
        mc.SetDANFE(&danfe);
        ImprimirNotas(mc, danfe);
        mc.SetDANFE(nullptr);
    } else if (nfe.Ide.mod == 65) {
        TMcNFeDANFCeFortesA4 recibo;
        ConfigurarSistemaDANFE(recibo);
        definirLogo(recibo);
        fiscal::MarcarSituacao(recibo, m_f.SituacaoNota());
        mc.SetDANFE(&recibo);
        ImprimirNotas(mc, recibo);
        mc.SetDANFE(nullptr);
    }
}

void fiscal::TImpressaoNF::ImprimirDANFEXML(const QByteArray& xml) {
    QBuffer dados;
    dados.setData(xml);
    dados.open(QIODevice::ReadOnly);
    TMcNFe mc;
    mc.NotasFiscais().CarregarDeStream(dados);
    TMcNFeDANFeRL danfe;
    const TNFe& nfe = mc.NotasFiscais()[0].NFe();
    ConfigurarDANFE(danfe, nfe);
    // A purchase file holds no row: its cancellation is known only when the distribution brought it.
    fiscal::MarcarSituacao(danfe, m_f.SituacaoDistribuida(util::ChaveDoId(nfe.infNFe.ID)));
    mc.SetDANFE(&danfe);
    ImprimirNotas(mc, danfe);
    mc.SetDANFE(nullptr);
}

// TFiscal's members of this part.

void TFiscal::ConfigurarSistemaDANFE(TMcDFeReport& report) {
    fiscal::TImpressaoNF(*this).ConfigurarSistemaDANFE(report);
}

void TFiscal::ConfigurarDANFE(TMcNFeDANFeRL& danfe, const TNFe& nfe) {
    fiscal::TImpressaoNF(*this).ConfigurarDANFE(danfe, nfe);
}

void TFiscal::ImprimirNotas(TMcNFe& mc, TMcDFeDANFeReport& report) {
    fiscal::TImpressaoNF::ImprimirNotas(mc, report);
}

void TFiscal::ImprimirA4() {
    fiscal::TImpressaoNF(*this).ImprimirA4();
}

void TFiscal::ImprimirDANFEXML(const QByteArray& xml) {
    fiscal::TImpressaoNF(*this).ImprimirDANFEXML(xml);
}
