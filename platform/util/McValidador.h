#pragma once
// Document validator: the kind, the text as typed, its complement (the state, for IE) and the switch that
// accepts an empty text; Validar() gives the verdict and MsgErro the reason.
#include <QString>

enum class TMcValTipoDoc { docCPF, docCNPJ, docInscEstadual, docGTIN };

class TMcValidador {
  public:
    TMcValidador() = default;
    TMcValidador(TMcValTipoDoc tipo, QString documento, QString complemento = {}, bool permiteVazio = false)
        : m_tipo(tipo), m_documento(std::move(documento)), m_complemento(std::move(complemento)),
          m_permiteVazio(permiteVazio) {}

    TMcValTipoDoc TipoDocto() const { return m_tipo; }
    void setTipoDocto(TMcValTipoDoc t) { m_tipo = t; }
    const QString& Documento() const { return m_documento; }
    void setDocumento(const QString& d) { m_documento = d; }
    const QString& Complemento() const { return m_complemento; }
    void setComplemento(const QString& c) { m_complemento = c; }
    bool PermiteVazio() const { return m_permiteVazio; }
    void setPermiteVazio(bool p) { m_permiteVazio = p; }

    // True when valid; otherwise MsgErro() tells why.
    bool Validar();
    const QString& MsgErro() const { return m_msgErro; }

  private:
    TMcValTipoDoc m_tipo = TMcValTipoDoc::docCPF;
    QString m_documento;
    QString m_complemento;
    bool m_permiteVazio = false;
    QString m_msgErro;
};
