/*
 * Joins a DACTE printer to its CT-e component and gives concrete printers the names and folders
 * for their PDFs. The link is made and undone through the component's SetDACTE, and the other
 * methods reach settings through McCTE(), which may be null. The print operations raise an
 * exception carrying their own name, so an operation left without an override fails loudly instead
 * of printing nothing. The PDF folder depends on CTesCarregados, which a concrete printer has to
 * override for the sub-folders to appear.
 */
#include "cte/dacte/McCTeDACTEClass.h"

#include "cte/model/McCTeClasses.h"
#include "platform/core/Excecao.h"

namespace cte {

// The first test also covers null on a printer with no link, so the unlinking branch can use
// McCTE() without checking it.
void TMcCTeDACTEClass::SetMcCTE(TMcDFe* componente) {
    if (componente == McCTE())
        return;
    if (!componente) {
        McCTE()->SetDACTE(nullptr);
        return;
    }
    // The type is checked before anything is changed, which is why a refused component leaves the
    // link as it was.
    auto* cte = dynamic_cast<TMcCTe*>(componente);
    if (!cte)
        throw Exception(QStringLiteral("DACTE deve ser do tipo TMcCTE"));
    cte->SetDACTE(this);
}

void TMcCTeDACTEClass::ImprimirDACTE(TCTe*) {
    throw Exception(QStringLiteral("ImprimirDACTE"));
}

void TMcCTeDACTEClass::ImprimirDACTEPDF(TCTe*) {
    throw Exception(QStringLiteral("ImprimirDACTEPDF"));
}

void TMcCTeDACTEClass::ImprimirDACTEPDF(QIODevice*, TCTe*) {
    throw Exception(QStringLiteral("ImprimirDACTEPDF"));
}

void TMcCTeDACTEClass::ImprimirEVENTO(TCTe*) {
    throw Exception(QStringLiteral("ImprimirEVENTO"));
}

void TMcCTeDACTEClass::ImprimirEVENTOPDF(TCTe*) {
    throw Exception(QStringLiteral("ImprimirEVENTOPDF"));
}

void TMcCTeDACTEClass::ImprimirEVENTOPDF(QIODevice*, TCTe*) {
    throw Exception(QStringLiteral("ImprimirEVENTOPDF"));
}

void TMcCTeDACTEClass::ImprimirINUTILIZACAO(TCTe*) {
    throw Exception(QStringLiteral("ImprimirINUTILIZACAO"));
}

void TMcCTeDACTEClass::ImprimirINUTILIZACAOPDF(TCTe*) {
    throw Exception(QStringLiteral("ImprimirINUTILIZACAOPDF"));
}

std::vector<TCTe*> TMcCTeDACTEClass::CTesCarregados() const {
    return {};
}

// Model 0 defers to the component and an unknown model gives empty text, as does model 0 without a
// component.
QString TMcCTeDACTEClass::LiteralModelo(int mod) const {
    switch (mod) {
    case 0:
        return McCTE() ? McCTE()->ObterNomeModelo() : QString();
    case 57:
        return QStringLiteral("CTe");
    case 64: // the component's own name for the GTV-e, so its PDFs sit beside its XML
        return QStringLiteral("GTVe");
    case 67:
        return QStringLiteral("CTeOS");
    default:
        return {};
    }
}

QString TMcCTeDACTEClass::GetSeparadorPathPDF(const QString& pasta) {
    TMcCTe* componente = McCTE();
    const std::vector<TCTe*> documentos = CTesCarregados();
    // Guards both the settings and front(), which must not be called on an empty list.
    if (!componente || documentos.empty())
        return pasta;
    const TCTe& c = *documentos.front();
    TArquivosConfCTe& arquivos = componente->Configuracoes().Arquivos();
    // Date 0 is now for the folder rule.
    const TDateTime data = arquivos.EmissaoPathCTe() ? c.ide.dhEmi : TDateTime(0);
    const QString literal = arquivos.AdicionarLiteral() ? LiteralModelo(c.ide.mod) : QString();
    return arquivos.MontarPasta(pasta, literal, c.Emit.CNPJ, c.Emit.IE, data, literal);
}

QString TMcCTeDACTEClass::GetQuebradeLinha() const {
    const TMcCTe* componente = McCTE();
    return componente ? componente->Configuracoes().WebServices().QuebradeLinha() : QStringLiteral("|");
}

} // namespace cte
