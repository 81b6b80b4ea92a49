/*
 * Builds an issuer with long texts in its fields and makes the global Config serve it. The guard's
 * constructor writes the fields through a short-lived TConfig, then points Config at a second one
 * that loads them back. Its destructor restores the earlier pointer.
 */
#include "tests/support/fiscal/EmissorMaisLongo.h"

#include "tests/support/TextosMaisLongos.h"

namespace testsupport {

QStringList EmissorMaisLongo::Endereco() const {
    return {logradouro, numero, complemento, bairro, municipio + QStringLiteral(" - ") + uf};
}

QStringList EmissorMaisLongo::Impressos() const {
    // The CEP is expected in its mask, 78245999 as 78245-999. The fantasy name, the CNPJ and the
    // e-mail are not in this list.
    return QStringList{razao} + Endereco() + QStringList{CepNaMascara(), fone, ie};
}

EmissorMaisLongo EmissorMaisLongoDe(const QString& cnpj) {
    EmissorMaisLongo e;
    e.cnpj = cnpj;
    e.ie = QStringLiteral("13572468024680");
    // The starting numbers lie 100 apart to keep each field's numbered words distinct from the
    // next field's.
    e.razao = TextoNumerado(QStringLiteral("RAZAO"), 60, 30000);
    e.fantasia = TextoNumerado(QStringLiteral("FANTASIA"), 60, 30100);
    e.logradouro = TextoNumerado(QStringLiteral("LOGRADOURO"), 60, 30200);
    e.numero = TextoNumerado(QStringLiteral("NUMERO"), 60, 30300);
    e.complemento = TextoNumerado(QStringLiteral("COMPLEMENTO"), 60, 30400);
    e.bairro = TextoNumerado(QStringLiteral("BAIRRO"), 60, 30500);
    // the longest name of the municipalities' list the settings choose from
    e.municipio = QStringLiteral("VILA BELA DA SANTISSIMA TRINDADE");
    e.codMun = 5105507;
    e.uf = QStringLiteral("MT");
    e.cep = QStringLiteral("78245999");
    e.fone = QStringLiteral("65998877665544");
    // 9 characters before the filler, 41 of filler and 10 after it make exactly 60.
    e.email = QStringLiteral("emitente.") + QString(41, u'w') + QStringLiteral("@mw.com.br");
    return e;
}

ConfiguracoesMaisLongas::ConfiguracoesMaisLongas(const QString& cnpj)
    : m_anterior(Config), m_emissor(EmissorMaisLongoDe(cnpj)) {
    TConfig gravadas;
    // Config points at a local here, so it must be moved to the member before the constructor
    // returns.
    Config = &gravadas;
    const EmissorMaisLongo& e = m_emissor;
    gravadas.SetCNPJEmissor(e.cnpj);
    gravadas.SetIE_Emissor(e.ie);
    gravadas.SetRazaoEmissor(e.razao);
    gravadas.SetFantasiaEmissor(e.fantasia);
    gravadas.SetLogradouroEmissor(e.logradouro);
    gravadas.SetNumeroEmissor(e.numero);
    gravadas.SetComplementoEmissor(e.complemento);
    gravadas.SetBairroEmissor(e.bairro);
    gravadas.SetMunicipioEmissor(e.municipio);
    gravadas.SetCodMunEmissor(e.codMun);
    gravadas.SetUFEmissor(e.uf);
    gravadas.SetCEP_Emissor(e.cep);
    gravadas.SetFoneEmissor(e.fone);
    gravadas.SetEmailEmissor(e.email);
    gravadas.SetCRT_Emissor(e.crt);
    // what a start reads back, not what was kept in memory
    Config = &m_lidas;
    m_lidas.Carregar();
}

ConfiguracoesMaisLongas::~ConfiguracoesMaisLongas() {
    // The destructor's body runs before the members are destroyed, so Config no longer points at
    // m_lidas when that goes away.
    Config = m_anterior;
}

} // namespace testsupport
