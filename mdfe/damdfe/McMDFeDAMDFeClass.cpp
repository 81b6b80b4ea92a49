#include "mdfe/damdfe/McMDFeDAMDFeClass.h"

#include "mdfe/services/McMDFeManifestos.h"

namespace mdfe {

void TMcMDFeDAMDFeClass::SetMcMDFe(TMcDFe* componente) {
    if (componente == McMDFe())
        return;
    if (!componente) {
        McMDFe()->SetDAMDFE(nullptr);
        return;
    }
    auto* mdfe = dynamic_cast<TMcMDFe*>(componente);
    if (!mdfe)
        throw Exception(QStringLiteral("DAMDFe deve ser do tipo TMcMDFe"));
    mdfe->SetDAMDFE(this);
}

void TMcMDFeDAMDFeClass::ImprimirDAMDFe(TMDFe*) {
    throw Exception(QStringLiteral("ImprimirDAMDFe"));
}

void TMcMDFeDAMDFeClass::ImprimirDAMDFePDF(TMDFe*) {
    throw Exception(QStringLiteral("ImprimirDAMDFePDF"));
}

void TMcMDFeDAMDFeClass::ImprimirDAMDFePDF(QIODevice*, TMDFe*) {
    throw Exception(QStringLiteral("ImprimirDAMDFePDF"));
}

void TMcMDFeDAMDFeClass::ImprimirEVENTO(TMDFe*) {
    throw Exception(QStringLiteral("ImprimirEVENTO"));
}

void TMcMDFeDAMDFeClass::ImprimirEVENTOPDF(TMDFe*) {
    throw Exception(QStringLiteral("ImprimirEVENTOPDF"));
}

void TMcMDFeDAMDFeClass::ImprimirEVENTOPDF(QIODevice*, TMDFe*) {
    throw Exception(QStringLiteral("ImprimirEVENTOPDF"));
}

QString TMcMDFeDAMDFeClass::GetSeparadorPathPDF(const QString& pasta) {
    TMcMDFe* componente = McMDFe();
    if (!componente || componente->Manifestos().Count() < 1)
        return pasta;
    const TMDFe& m = componente->Manifestos()[0].MDFe();
    TArquivosConfMDFe& arquivos = componente->Configuracoes().Arquivos();
    // Date 0 is now for the folder rule.
    const TDateTime data = arquivos.EmissaoPathMDFe() ? m.Ide.dhEmi : TDateTime(0);
    return arquivos.MontarPasta(pasta, QStringLiteral("MDFe"), m.Emit.CNPJCPF, m.Emit.IE, data);
}

QString TMcMDFeDAMDFeClass::GetQuebradeLinha() const {
    const TMcMDFe* componente = McMDFe();
    return componente ? componente->Configuracoes().WebServices().QuebradeLinha() : QStringLiteral("|");
}

} // namespace mdfe
