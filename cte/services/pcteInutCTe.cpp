#include "cte/services/pcteInutCTe.h"

#include "cte/services/McCTe.h"
#include "dfe/conversao/mcnConversao.h"
#include "dfe/util/DFeUtil.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/util/DocumentosBR.h"

namespace cte {

namespace {
using G = TTipoCampoGerador;

QString zeros(int valor, int tamanho) {
    return PadLeft(QString::number(valor), tamanho);
}
} // namespace

TinutCTe::TinutCTe()
    : m_gerador(std::make_unique<TGerador>()), m_leitor(std::make_unique<TLeitor>()),
      m_retInutCTe(std::make_unique<TRetInutCTe>()), m_signature(std::make_unique<TSignature>()) {}

TinutCTe::~TinutCTe() = default;

bool TinutCTe::GerarXML() {
    TGerador& g = *m_gerador;
    const QString cnpj = util::CNPJouCPFCompacto(CNPJ);
    Id = QStringLiteral("ID") + zeros(cUF, 2) + cnpj + zeros(modelo, 2) + zeros(serie, 3) + zeros(nCTIni, 9) +
         zeros(nCTFin, 9);
    g.ArquivoFormatoXML.clear();
    g.ListaDeAlertas.clear();

    g.EscreverGrupo(
        QStringLiteral("inutCTe xmlns=\"%1\" versao=\"%2\"").arg(QLatin1String(kCTeNamespace), Versao),
        QString());
    g.EscreverGrupo(QStringLiteral("infInut Id=\"%1\"").arg(Id), QString());
    if (Id.size() < 39)
        g.RegistrarAlerta(QStringLiteral("DP04"), QStringLiteral("ID"),
                          QStringLiteral("ID de inutilização inválido"));
    g.EscreverCampo(G::tcgTexto, QStringLiteral("DP05"), QStringLiteral("tpAmb"), 1, 1, 1, TpAmbToStr(tpAmb),
                    QStringLiteral("Identificação do Ambiente"));
    g.EscreverCampo(G::tcgTexto, QStringLiteral("DP06"), QStringLiteral("xServ"), 10, 10, 1,
                    QStringLiteral("INUTILIZAR"));
    g.EscreverCampo(G::tcgInteiro, QStringLiteral("DP07"), QStringLiteral("cUF"), 2, 2, 1, cUF,
                    QStringLiteral("Código IBGE da UF"));
    if (!ValidarCodigoUF(cUF))
        g.RegistrarAlerta(QStringLiteral("DP07"), QStringLiteral("cUF"), QStringLiteral("Conteúdo inválido"),
                          QStringLiteral("Código IBGE da UF"));
    if (ano > 2000)
        ano -= 2000;
    g.EscreverCampo(G::tcgInteiro, QStringLiteral("DP08"), QStringLiteral("ano"), 2, 2, 1, ano,
                    QStringLiteral("Ano"));
    g.EscreverCampo(G::tcgTexto, QStringLiteral("DP09"), QStringLiteral("CNPJ"), 14, 14, 1, cnpj,
                    QStringLiteral("CNPJ(MF)"));
    if (!CNPJEhValido(cnpj))
        g.RegistrarAlerta(QStringLiteral("DP09"), QStringLiteral("CNPJ"), QStringLiteral("Conteúdo inválido"),
                          QStringLiteral("CNPJ(MF)"));
    g.EscreverCampo(G::tcgInteiro, QStringLiteral("DP10"), QStringLiteral("mod"), 2, 2, 1, modelo,
                    QStringLiteral("Modelo do Documento Fiscal"));
    g.EscreverCampo(G::tcgInteiro, QStringLiteral("DP11"), QStringLiteral("serie"), 1, 3, 1, serie,
                    QStringLiteral("Série do Documento Fiscal"));
    g.EscreverCampo(G::tcgInteiro, QStringLiteral("DP12"), QStringLiteral("nCTIni"), 1, 9, 1, nCTIni,
                    QStringLiteral("Numero inicial"));
    g.EscreverCampo(G::tcgInteiro, QStringLiteral("DP13"), QStringLiteral("nCTFin"), 1, 9, 1, nCTFin,
                    QStringLiteral("Numero final"));
    if (nCTFin < nCTIni)
        g.RegistrarAlerta(QStringLiteral("DP13"), QStringLiteral("nCTFin"),
                          QStringLiteral("O numero final não pode ser menor que o inicial"),
                          QStringLiteral("Numero final"));
    // The justification's line breaks become ";" whatever break marker the component uses elsewhere.
    QString justificativa = xJust;
    justificativa.replace(QStringLiteral("\r\n"), QStringLiteral(";"))
        .replace(u'\n', u';')
        .replace(u'\r', u';');
    g.EscreverCampo(G::tcgTexto, QStringLiteral("CP14"), QStringLiteral("xJust"), 15, 255, 1, justificativa,
                    QStringLiteral("Justificativa"));
    g.EscreverGrupo(QStringLiteral("/infInut"), QString());
    if (!m_signature->URI.isEmpty()) {
        m_signature->Gerador().Opcoes.IdentarXML = g.Opcoes.IdentarXML;
        m_signature->GerarXml();
        g.AcrescentarTexto(m_signature->Gerador().ArquivoFormatoXML);
    }
    g.EscreverGrupo(QStringLiteral("/inutCTe"), QString());
    return g.ListaDeAlertas.isEmpty();
}

} // namespace cte
