#include "nfe/services/McNFeWebService.h"

#include "dfe/integrador/McIntegrador.h"
#include "dfe/xml/McXmlMensagem.h"
#include "nfe/services/McNFeServicosComum.h"

#include <QFile>
#include <QRegularExpression>

namespace nfe {

using dfe::xml::TMensagemXml;
using servicos::kQuebra;
using servicos::versaoTexto;

QString SemSegredos(const QString& texto, const QString& csc) {
    QString r = texto;
    if (!csc.trimmed().isEmpty())
        r.replace(csc.trimmed(), QStringLiteral("***"));
    static const QRegularExpression token(
        QStringLiteral("<((?:[\\w.-]+:)?(?:CSC|CSRT|token|cToken|hashCSRT)[^>]*)>[^<]*</"),
        QRegularExpression::CaseInsensitiveOption);
    r.replace(token, QStringLiteral("<\\1>***</"));
    return r;
}

// ------------------------------------------------------------------------------------------- NF-e base

TNFeWebService::TNFeWebService(TMcNFe& owner) : TDFeWebService(owner), m_nfe(owner) {}

void TNFeWebService::Clear() {
    TDFeWebService::Clear();
    Status = TStatusNFe::stNFeOcioso;
    m_nfe.SSL().SetUseCertificateHTTP(true);
}

void TNFeWebService::InicializarServico() {
    TDFeWebService::InicializarServico();
    SSLTypeAnterior = m_nfe.SSL().SSLType();
    CabecalhoAnterior = ElementoCabecalho;
    if (ConfiguracoesNFe().Geral().VersaoDF() == TpcnVersaoDF::ve400)
        ElementoCabecalho.clear();
    m_nfe.SetStatus(Status);
}

void TNFeWebService::DefinirURL() {
    VersaoServico.clear();
    URL.clear();
    Servico.clear();
    SoapAction.clear();
    double versao = 0;
    m_nfe.ObterServicoDoLayout(Layout, versao, URL, Servico, SoapAction);
    VersaoServico = versaoTexto(versao);
}

void TNFeWebService::DefinirDadosIntegrador() {
    TDFeWebService::DefinirDadosIntegrador();
    if (TMcIntegrador* integrador = m_nfe.Integrador())
        integrador->SetNomeComponente(m_nfe.ObterNomeModelo().toUpper());
}

void TNFeWebService::EnviarDados() {
    TMcIntegrador* integrador = m_nfe.Integrador();
    // NF-e of model 55 never go through the integrator: only NFC-e do.
    if (integrador && ConfiguracoesNFe().Geral().ModeloDF() == TpcnModeloDF::moNFe) {
        m_nfe.SetIntegrador(nullptr);
        try {
            TDFeWebService::EnviarDados();
        } catch (...) {
            m_nfe.SetIntegrador(integrador);
            throw;
        }
        m_nfe.SetIntegrador(integrador);
        return;
    }
    TDFeWebService::EnviarDados();
}

void TNFeWebService::FinalizarServico() {
    m_nfe.SSL().SetSSLType(SSLTypeAnterior);
    ElementoCabecalho = CabecalhoAnterior.isEmpty() ? ElementoCabecalho : CabecalhoAnterior;
    m_nfe.SetStatus(TStatusNFe::stNFeOcioso);
}

QString TNFeWebService::GerarVersaoDadosSoap() {
    if (VersaoServico.isEmpty())
        VersaoServico = m_nfe.LerVersaoDoLayout(Layout);
    return TMensagemXml().Elemento("versaoDados", VersaoServico).Texto();
}

void TNFeWebService::SalvarArquivoEnvio() {
    m_salvandoEnvio = true;
    m_prefixo.clear();
    TDFeWebService::SalvarArquivoEnvio();
    m_salvandoEnvio = false;
}

void TNFeWebService::SalvarArquivoResposta() {
    m_prefixo.clear();
    TDFeWebService::SalvarArquivoResposta();
}

// The service's prefix, with "-2", "-3" ... when an earlier exchange already left files under it: two
// sends of batch "1", or two status queries in one second, keep their own files.
QString TNFeWebService::GerarPrefixoArquivo() {
    if (!m_prefixo.isEmpty())
        return m_prefixo;
    const QString base = PrefixoArquivo();
    const QString fim = m_salvandoEnvio ? ArqEnv : ArqResp;
    const QString pasta = ConfiguracoesNFe().Arquivos().PathSalvar();
    const auto existe = [&](const QString& p) {
        return QFile::exists(pasta + p + u'-' + fim + QStringLiteral(".xml")) ||
               QFile::exists(pasta + p + u'-' + fim + QStringLiteral("-soap.xml"));
    };
    QString prefixo = base;
    for (int n = 2; existe(prefixo); ++n)
        prefixo = base + u'-' + QString::number(n);
    m_prefixo = prefixo;
    return prefixo;
}

void TNFeWebService::ConferirRespostaVazia() {
    if (!RetWS.isEmpty())
        return;
    QString t = QStringLiteral("Erro ao obter resposta do webservice.");
    if (!RetornoWS.isEmpty())
        t += kQuebra + SemSegredos(QString::fromUtf8(RetornoWS), ConfiguracoesNFe().Geral().CSC());
    throw EMcDFeException(t);
}

TpcnModeloDF TNFeWebService::ExtrairModeloChaveAcesso(const QString& chave) const {
    const QString c = chave.trimmed();
    if (!c.isEmpty()) {
        const QString m = c.mid(20, 2);
        if (m == u"55")
            return TpcnModeloDF::moNFe;
        if (m == u"65")
            return TpcnModeloDF::moNFCe;
    }
    return ConfiguracoesNFe().Geral().ModeloDF();
}

} // namespace nfe
