#include "nfe/danfe/McDFeDANFeReport.h"

#include "nfe/services/McNFeException.h"

TMcDFeDANFeReport::~TMcDFeDANFeReport() {
    if (McNFe() && McNFe()->DANFE() == this)
        McNFe()->SetDANFE(nullptr);
}

void TMcDFeDANFeReport::SetMcNFe(TMcDFe* componente) {
    if (!componente) {
        if (McNFe())
            McNFe()->SetDANFE(nullptr);
        return;
    }
    auto* nfe = dynamic_cast<TMcNFe*>(componente);
    if (!nfe)
        throw EMcNFeException(QStringLiteral("McDANFE.NFE deve ser do tipo TMcNFe"));
    if (McNFe() && McNFe() != nfe)
        McNFe()->SetDANFE(nullptr);
    nfe->SetDANFE(this);
}

void TMcDFeDANFeReport::naoImplementado(const char* operacao) const {
    throw EMcNFeException(QString::fromLatin1(operacao) + QStringLiteral(" não implementado em: ") +
                          QString::fromLatin1(ClassName()));
}

void TMcDFeDANFeReport::ImprimirDANFE(TNFe*) {
    naoImplementado("ImprimirDANFE");
}

void TMcDFeDANFeReport::ImprimirDANFECancelado(TNFe*) {
    naoImplementado("ImprimirDANFECancelado");
}

void TMcDFeDANFeReport::ImprimirDANFEPDF(TNFe*) {
    naoImplementado("ImprimirDANFEPDF");
}

void TMcDFeDANFeReport::ImprimirEVENTO(TNFe*) {
    naoImplementado("ImprimirEVENTO");
}

void TMcDFeDANFeReport::ImprimirEVENTOPDF(TNFe*) {
    naoImplementado("ImprimirEVENTOPDF");
}
