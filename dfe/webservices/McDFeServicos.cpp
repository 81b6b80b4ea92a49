/*
 * Finds the address, namespace and SOAP action of a web service in INI tables shipped as
 * resources. A table's text, such as TextoRecurso returns, goes in through Carregar, which has to
 * come before ObterServico. That method builds the section name from model, state and environment,
 * reads the best version of the service there and follows the section's "Usar" entry to another
 * section while no address is found. Versions are compared in hundredths throughout.
 */
#include "dfe/webservices/McDFeServicos.h"

#include "dfe/McDFeException.h"
#include "resources/Recursos.h"

#include <QDir>
#include <QFile>

#include <cmath>

QStringList McDFeServicos::NomesRecursos() {
    QStringList nomes;
    for (const QString& arquivo : QDir(Recursos::Servicos).entryList(QDir::Files, QDir::Name))
        nomes << QFileInfo(arquivo).completeBaseName();
    return nomes;
}

// The name is matched without regard to case, and the file is then opened by its listed spelling.
// A file that cannot be opened ends in the same exception as an unknown name.
QString McDFeServicos::TextoRecurso(const QString& nomeRecurso) {
    for (const QString& nome : NomesRecursos()) {
        if (nome.compare(nomeRecurso.trimmed(), Qt::CaseInsensitive) != 0)
            continue;
        QFile f(Recursos::Servicos + '/' + nome + QStringLiteral(".ini"));
        if (f.open(QIODevice::ReadOnly))
            return QString::fromLatin1(f.readAll());
    }
    throw EMcDFeException(QStringLiteral("Recurso \"%1\" não encontrado").arg(nomeRecurso));
}

// Whole hundredths make versions comparable without floating-point error: 3.1 and 3.10 both give
// 310. Infinite and NaN values give 0.
int McDFeServicos::Centesimos(double versao) {
    return std::isfinite(versao) ? int(std::lround(versao * 100.0)) : 0;
}

// Takes a comma or a dot: "4,00" gives 4.0. Unreadable text gives 0, which LerChaveServicoIni does
// not accept as a version.
double McDFeServicos::TextoParaVersao(const QString& texto) {
    QString t = texto.trimmed();
    t.replace(',', '.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

void TTabelaServicos::Carregar(const QString& texto) {
    m_ini.SetTexto(texto);
    m_carregada = true;
}

// Model "A" in "SP" gives "A_SP_P" for production and "A_SP_H" for any other environment.
QString TTabelaServicos::NomeSecao(const QString& modelo, const QString& lugar, TMcTipoAmbiente ambiente) {
    return modelo + '_' + lugar + '_' + (ambiente == TMcTipoAmbiente::taProducao ? 'P' : 'H');
}

// versao goes in as the version wanted and comes out as the one found, or 0 when only the key
// without a version is left to read.
QString TTabelaServicos::LerChaveServicoIni(const QString& secao, const QString& servico,
                                            double& versao) const {
    if (secao.isEmpty() || !m_ini.SectionExists(secao))
        return {};
    const QString prefixo = servico.toUpper() + '_';
    const int pedida = McDFeServicos::Centesimos(versao);
    QString chave = prefixo + QString::number(versao, 'f', 2);
    int achada = 0;
    double versaoAchada = 0;
    if (!m_ini.ReadString(secao, chave, QString()).isEmpty()) {
        achada = pedida;
        versaoAchada = versao;
    }
    // Without an exact key, the highest version not above the one wanted is taken: with 2.00 and
    // 3.10 in the section, 4.00 finds 3.10 and 3.00 finds 2.00.
    if (achada == 0) {
        for (const QString& nome : m_ini.ReadSection(secao)) {
            if (!nome.toUpper().startsWith(prefixo))
                continue;
            const double v = McDFeServicos::TextoParaVersao(nome.mid(prefixo.size()));
            const int c = McDFeServicos::Centesimos(v);
            // Being above achada, at least 0, also drops names whose ending is no version: for
            // service "A", the key "A_B_2.00" shares the prefix but reads as 0.
            if (c > achada && c <= pedida) {
                achada = c;
                versaoAchada = v;
                chave = nome;
            }
        }
    }
    versao = achada > 0 ? versaoAchada : 0;
    return m_ini.ReadString(secao, achada > 0 ? chave : servico, QString());
}

void TTabelaServicos::lerSecao(const QString& secao, const QString& servico, double& versao, QString& url,
                               QString& nameSpace, QString& soapAction) const {
    url = LerChaveServicoIni(secao, servico, versao);
    // A missing WSDL or SoapAction key names no section, which gives empty text.
    double v = versao;
    // The other two texts are sought with the version found for the address, each through the copy
    // v, so that their own matches do not change versao.
    nameSpace = LerChaveServicoIni(m_ini.ReadString(secao, QStringLiteral("WSDL"), {}), servico, v);
    v = versao;
    soapAction = LerChaveServicoIni(m_ini.ReadString(secao, QStringLiteral("SoapAction"), {}), servico, v);
}

// Tells the exception in ObterServico whether the section names the service at all, in whatever
// version and even with an empty value.
bool TTabelaServicos::declaraServico(const QString& secao, const QString& servico) const {
    const QString prefixo = servico.toUpper() + '_';
    for (const QString& nome : m_ini.ReadSection(secao))
        if (nome.toUpper().startsWith(prefixo) || nome.compare(servico, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void TTabelaServicos::ObterServico(const QString& modelo, const QString& uf, TMcTipoAmbiente ambiente,
                                   const QString& servico, double& versao, QString& url, QString& nameSpace,
                                   QString& soapAction, const QString& nomeRecurso) const {
    if (modelo.isEmpty())
        throw EMcDFeException(QStringLiteral("ModeloDFe não pode ser vazio"));
    if (uf.isEmpty())
        throw EMcDFeException(QStringLiteral("UF não pode ser vazia"));
    QString secao = NomeSecao(modelo, uf, ambiente);
    double v = versao;
    lerSecao(secao, servico, v, url, nameSpace, soapAction);
    QString visitadas;
    while (url.isEmpty()) {
        // A text search, as the visited list is kept as text: a name inside an earlier one counts.
        if (visitadas.contains(secao, Qt::CaseInsensitive))
            throw EMcDFeException(
                QStringLiteral("Redirecionamento circular detectado: Sessão \"%1\" no arquivo \"%2\"")
                    .arg(secao, nomeRecurso));
        visitadas += ';' + secao;
        if (!m_ini.SectionExists(secao))
            throw EMcDFeException(
                QStringLiteral("Sessão \"%1\", não encontrada no arquivo \"%2\"").arg(secao, nomeRecurso));
        const QString usar = m_ini.ReadString(secao, QStringLiteral("Usar"), {}).trimmed();
        if (usar.isEmpty())
            throw EMcDFeServicoSemEndereco(
                QStringLiteral("URL para o serviço \"%1\" não encontrada na sessão \"%2\" no arquivo \"%3\"")
                    .arg(servico, secao, nomeRecurso),
                secao, declaraServico(secao, servico));
        secao = usar;
        // Each section starts again from the version asked for, since the reading before it left 0
        // or another version in v.
        v = versao;
        lerSecao(secao, servico, v, url, nameSpace, soapAction);
    }
    // The caller's versao changes only when a key with a version gave the address; a key without
    // one leaves it as asked.
    if (McDFeServicos::Centesimos(v) > 0)
        versao = v;
}
