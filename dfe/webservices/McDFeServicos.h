#pragma once
// The tax authorities' service-address tables and their lookup.
//
// A table is INI text. Service sections are named <model>_<place>_<P|H> ("NFe_SP_P", "CTeOS_AC_H",
// "NFe_SVRS_P"); their keys are <service>_<version> (the version with two decimals and a point, an
// empty value meaning "not offered there"), plain names read with version 0 ("URL-QRCode"), "Usar"
// (another section that answers every service this one lacks), and "WSDL" / "SoapAction" (value
// sections holding, under the same <service>_<version> keys, the service's namespace and SOAP action).
// The program carries one table per stack as a resource (McNFeServicos, McCTeServicos,
// DEDuDIDoDoduzuzi); a component can be pointed at a file or given the text instead.
#include "dfe/conversao/McDFeConversao.h"
#include "platform/ini/KdIni.h"

#include <QString>
#include <QStringList>

namespace McDFeServicos {
// Text of the carried table named `nomeRecurso`, the name matched without regard to case; raises
// EMcDFeException when the program carries no table of that name.
QString TextoRecurso(const QString& nomeRecurso);
// Names of the carried tables.
QStringList NomesRecursos();
// A version as a number of hundredths ("4.00" -> 400), so versions compare exactly; 0 when no number.
int Centesimos(double versao);
// A version text with "." or "," as decimal separator -> number; 0 when it is empty or no number.
double TextoParaVersao(const QString& texto);
} // namespace McDFeServicos

class TTabelaServicos {
  public:
    // Replaces the whole table with the text.
    void Carregar(const QString& texto);
    bool Carregada() const { return m_carregada; }
    const TIniFile& Ini() const { return m_ini; }

    // The value of a service in one section. Asks for `versao` exactly; when that key is empty or
    // missing, the greatest version offered that is not above the asked one (versions compared as
    // numbers, the first key in file order on a tie); with none, the plain key. `versao` becomes the
    // version found (0 for the plain key). A missing section gives empty text, version untouched.
    QString LerChaveServicoIni(const QString& secao, const QString& servico, double& versao) const;

    // Address, namespace and SOAP action of a service for a model, state and environment, following
    // "Usar" from section to section. `versao` becomes the version of the key found (unchanged when it
    // was a plain key). `nomeRecurso` names the table in the messages. Raises EMcDFeException for an
    // empty model or state, a circular redirection and a missing section, and its kind
    // EMcDFeServicoSemEndereco for a missing address.
    void ObterServico(const QString& modelo, const QString& uf, TMcTipoAmbiente ambiente,
                      const QString& servico, double& versao, QString& url, QString& nameSpace,
                      QString& soapAction, const QString& nomeRecurso) const;

    static QString NomeSecao(const QString& modelo, const QString& lugar, TMcTipoAmbiente ambiente);

  private:
    // Whether the section lists the service (any version), even with an empty value.
    bool declaraServico(const QString& secao, const QString& servico) const;
    void lerSecao(const QString& secao, const QString& servico, double& versao, QString& url,
                  QString& nameSpace, QString& soapAction) const;

    TIniFile m_ini;
    bool m_carregada = false;
};
