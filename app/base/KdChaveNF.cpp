/*
 * Builds an access key from its stored parts and splits a whole key back into them. GerarChave
 * fills in defaults, gets the check digit from CalcularDigito, joins everything and passes the
 * result to validation. Both directions share the same part fields, so a key taken by SetChave can
 * be built again from them.
 */
#include "app/base/KdChaveNF.h"

#include "app/base/KdBase.h"
#include "platform/util/ChaveAcesso.h"
#include "platform/util/Digitos.h"

QString TChaveNF::corpo() const {
    // The order is the key's layout; with every part filled it gives 2 + 4 + 14 + 2 + 3 + 9 + 1 +
    // 8 = 43 characters.
    return m_cuf + m_anoMes + m_cnpj + m_modelo + m_serie + m_numero + m_formaEmissao + m_codigo;
}

QString TChaveNF::CalcularDigito() {
    // A stored digit wins: it is returned without looking at the body, also when it came from
    // SetChave.
    if (m_digito.size() == 1 && util::ValorDigito(m_digito[0]) >= 0)
        return m_digito;
    const QString c = corpo();
    if (c.size() != util::chave::TamanhoCorpo)
        return m_digito; // no digit: the build then fails validation
    for (qsizetype i = 0; i < c.size(); ++i)
        if (!util::CaractereChaveValido(i, c[i]))
            throw EConvertError(QStringLiteral("\"%1\" não é um valor inteiro válido").arg(c[i]));
    m_digito = QString::number(util::DigitoChaveAcesso(c));
    return m_digito;
}

QString TChaveNF::GerarChave() {
    m_mensagem.clear();
    const std::pair<const QString*, const char*> partes[] = {
        {&m_cuf, "CUF inválida, "},     {&m_anoMes, "Ano Mes inválido, "},
        {&m_cnpj, "CNPJ inválido, "},   {&m_modelo, "Modelo inválido, "},
        {&m_serie, "Série inválida, "}, {&m_numero, "Número inválido, "}};
    for (const auto& [parte, frase] : partes)
        if (parte->isEmpty())
            m_mensagem += QString::fromUtf8(frase);
    if (m_formaEmissao.isEmpty())
        m_formaEmissao = QStringLiteral("1");
    if (m_codigo.isEmpty())
        m_codigo = QStringLiteral("00000000");
    // Cuts the last ", ": with only CUF and number missing, the text becomes "CUF inválida, Número
    // inválido!".
    m_mensagem.chop(2);
    m_mensagem += u'!';
    // Must follow the defaults above, since emission type and code belong to the body.
    CalcularDigito();
    m_chave = corpo() + m_digito;
    if (TKdBase::ValidarChaveAcesso(m_chave, false))
        return m_chave;
    TKdBase::MostrarAviso(m_mensagem);
    return {};
}

void TChaveNF::SetChave(const QString& k) {
    if (k.size() != util::chave::Tamanho)
        return;
    namespace ch = util::chave;
    m_chave = k;
    m_cuf = util::ParteChave(k, ch::UF);
    m_anoMes = util::ParteChave(k, ch::AnoMes);
    m_cnpj = util::ParteChave(k, ch::Documento);
    m_modelo = util::ParteChave(k, ch::Modelo);
    m_serie = util::ParteChave(k, ch::Serie);
    m_numero = util::ParteChave(k, ch::Numero);
    m_formaEmissao = util::ParteChave(k, ch::TipoEmissao);
    m_codigo = util::ParteChave(k, ch::Codigo);
    m_digito = util::ParteChave(k, ch::Digito);
}

int TChaveNF::LerTipo() const {
    bool ok = false;
    const int m = m_modelo.trimmed().toInt(&ok);
    if (!ok) {
        TKdBase::MostrarAviso(QStringLiteral("Modelo invalido!"));
        return 0;
    }
    return m == 55 ? 1 : m == 57 ? 2 : 3;
}
