#include "platform/util/McValidador.h"

#include "platform/util/DocumentosBR.h"
#include "platform/util/GTIN.h"

bool TMcValidador::Validar() {
    m_msgErro.clear();
    const QString compacto = util::CompactarDocumento(m_documento);
    if (compacto.isEmpty()) {
        if (m_permiteVazio)
            return true;
        switch (m_tipo) {
        case TMcValTipoDoc::docCPF:
            m_msgErro = QStringLiteral("CPF não informado");
            break;
        case TMcValTipoDoc::docCNPJ:
            m_msgErro = QStringLiteral("CNPJ não informado");
            break;
        case TMcValTipoDoc::docInscEstadual:
            m_msgErro = QStringLiteral("Inscrição Estadual não informada");
            break;
        case TMcValTipoDoc::docGTIN:
            m_msgErro = QStringLiteral("GTIN não informado");
            break;
        }
        return false;
    }
    switch (m_tipo) {
    case TMcValTipoDoc::docCPF:
        if (!util::ValidarCPF(m_documento))
            m_msgErro = QStringLiteral("CPF inválido");
        break;
    case TMcValTipoDoc::docCNPJ:
        if (!util::ValidarCNPJ(m_documento))
            m_msgErro = QStringLiteral("CNPJ inválido");
        break;
    case TMcValTipoDoc::docInscEstadual:
        m_msgErro = util::ErroIE(m_documento, m_complemento);
        break;
    case TMcValTipoDoc::docGTIN:
        if (!util::ValidarGTIN(m_documento.trimmed()))
            m_msgErro = QStringLiteral("GTIN inválido");
        break;
    }
    return m_msgErro.isEmpty();
}
