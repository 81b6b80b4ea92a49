#pragma once
// What the CT-e and the CT-e OS engines do alike with the document stored in their row: print it, consult
// it at the authority, write its DACTE (and XML) into a folder. The engine (TCTE, TCTEOS) gives its
// CarregarXML, Situacao, ConfigurarMc, ConfigurarDACTE, SalvarRetorno and CHAVE; the text is its own "XML
// ... não encontrado!".
#include "fiscal/transport/ComponenteCTe.h"

#include <QBuffer>
#include <QString>

#include <utility>

namespace transporte {

template <class Motor> class TDocumentoGuardadoCTe {
  public:
    // Reads the stored XML of the engine's row (CHAVE is then the row's key).
    TDocumentoGuardadoCTe(Motor& motor, QString semXml) : m_motor(motor), m_semXml(std::move(semXml)) {
        m_xml.open(QIODevice::ReadWrite);
        m_motor.CarregarXML(m_xml);
    }

    // The document printed with the marks its row gives it (a cancelled row: the cancelled mark).
    void Imprimir() { ImprimirXML(m_xml, m_semXml, &Motor::ConfigurarDACTE, m_motor.Situacao()); }

    // A row without a document is not sent to the authority: its key would be overwritten by nothing.
    void Consultar() {
        transporte::Consultar(
            m_xml, m_semXml, [this](cte::TMcCTe& mc) { m_motor.ConfigurarMc(mc); },
            [this](cte::TMcCTe& mc) { m_motor.SalvarRetorno(mc, 2, QString()); });
    }

    // <key>-cte.pdf (and <key>.xml when asked) in `pasta`; CHAVE becomes the document's key. The PDF's path.
    QString Gravar(const QString& pasta, bool comXml) {
        return GravarXML(m_xml, m_semXml, pasta, comXml, m_motor.CHAVE, &Motor::ConfigurarDACTE,
                         m_motor.Situacao());
    }

  private:
    Motor& m_motor;
    QString m_semXml;
    QBuffer m_xml;
};

} // namespace transporte
