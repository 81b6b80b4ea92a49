#include "cte/services/McCTeInutilizacao.h"

#include "cte/services/pcteInutCTe.h"
#include "dfe/McDFeException.h"
#include "platform/util/ChaveAcesso.h"
#include "platform/util/DocumentosBR.h"

namespace cte {

TCTeInutilizacao::TCTeInutilizacao(TMcCTe& owner) : TCTeWebService(owner) {
    TCTeInutilizacao::Clear();
}

void TCTeInutilizacao::Clear() {
    TCTeWebService::Clear();
    Status = TStatusCTe::stcInutilizacao;
    Layout = TLayOutCTe::LayCTeInutilizacao;
    ArqEnv = QStringLiteral("ped-inu");
    ArqResp = QStringLiteral("inu");
    verAplic.clear();
    xMotivo.clear();
    versao.clear();
    XMLProcInut.clear();
    cStat = 0;
    dhRecbto = 0;
    tpAmb = ConfiguracoesCTe().WebServices().Ambiente();
    cUF = ConfiguracoesCTe().WebServices().UFCodigo();
}

void TCTeInutilizacao::DefinirURL() {
    DefinirCabecalhoPorVersao();
    URL.clear();
    VersaoServico.clear();
    bool ok = false;
    const TModeloCTe modelo = StrToModeloCTe(ok, QString::number(Modelo));
    if (!ok)
        throw EMcCTeException(QStringLiteral("Modelo Inválido: ") + QString::number(Modelo));
    const TConfiguracoesCTe& c = ConfiguracoesCTe();
    // Said before any address is looked up: layout 4.00 has no voiding service at all.
    if (c.Geral().VersaoDF() == TVersaoCTe::ve400)
        throw EMcCTeException(
            QStringLiteral("A partir da versão 4.00 o serviço de Inutilizadação foi descontinuado."));
    double versao = VersaoCTeToDbl(c.Geral().VersaoDF());
    const QString servico = LayOutCTeToServico(TLayOutCTe::LayCTeInutilizacao);
    try {
        CTe().ObterURLDoIni(ModeloCTeToPrefixo(modelo), c.WebServices().UF(), c.WebServices().Ambiente(),
                            servico, versao, URL);
    } catch (const EMcDFeServicoSemEndereco& e) {
        // The authorities' published lists carry no voiding service any more: said by name, not as a
        // key missing from the table.
        throw EMcCTeException(QStringLiteral("O serviço de inutilização de numeração do CT-e (%1) não é mais "
                                             "oferecido pela SEFAZ: não há endereço publicado para ele "
                                             "(sessão \"%2\" da tabela \"%3\").")
                                  .arg(servico, e.Secao, c.WebServices().NomeRecurso()));
    }
    VersaoServico = VersaoTexto(versao);
}

void TCTeInutilizacao::DefinirServicoEAction() {
    Servico = ObterUrlWsdl() + QStringLiteral("CteInutilizacao");
    SoapAction = Servico + QStringLiteral("/cteInutilizacaoCT");
}

void TCTeInutilizacao::DefinirDadosMsg() {
    const TConfiguracoesCTe& c = ConfiguracoesCTe();
    // Written on the component's own request, so that the caller reads its alerts and the DACTE printer
    // prints the last voiding; the previous answer goes with it.
    TinutCTe& inut = CTe().InutCTe();
    inut.RetInutCTe() = TRetInutCTe();
    inut.Signature().URI.clear(); // signed below, never with a block of its own
    inut.tpAmb = c.WebServices().Ambiente();
    inut.cUF = c.WebServices().UFCodigo();
    inut.ano = Ano;
    inut.CNPJ = CNPJ;
    inut.modelo = Modelo;
    inut.serie = Serie;
    inut.nCTIni = NumeroInicial;
    inut.nCTFin = NumeroFinal;
    inut.xJust = Justificativa;
    inut.Versao = VersaoServico;
    ConfigurarOpcoesGerador(inut.Gerador().Opcoes);
    // The alerts stay in the generator: the authority's answer decides.
    inut.GerarXML();
    AssinarDados(inut.Gerador().ArquivoFormatoXML.toUtf8(), QStringLiteral("inutCTe"),
                 QStringLiteral("infInut"), QStringLiteral("Falha ao assinar Inutilização de numeração."));
    Id = inut.Id;
}

QByteArray TCTeInutilizacao::ExtrairResposta() {
    return ConteudoDecodificado(RetornoWS,
                                {QStringLiteral("cteInutilizacaoCTResult"), QStringLiteral("cteResultMsg")});
}

bool TCTeInutilizacao::TratarResposta() {
    TRetInutCTe ret;
    if (const TMcXmlNode* lida = RespostaLida())
        ret.Ler(*lida);
    versao = ret.versao;
    tpAmb = ret.tpAmb;
    verAplic = ret.verAplic;
    cStat = ret.cStat;
    xMotivo = ret.xMotivo;
    cUF = ret.cUF;
    dhRecbto = ret.dhRecbto;
    Protocolo = ret.nProt;
    Msg = xMotivo;

    const TConfiguracoesCTe& c = ConfiguracoesCTe();
    const QString divergentes =
        cStat == 102 || cStat == 682
            ? DivergenciasInutilizacao(RespostaLida(), QStringLiteral("CTe"),
                                       {c.WebServices().Ambiente(), c.WebServices().UFCodigo(), Ano, CNPJ,
                                        Modelo, Serie, NumeroInicial, NumeroFinal},
                                       cStat == 102)
            : QString();
    if (!divergentes.isEmpty()) {
        // Nothing of another request's answer is kept, on the service or on the component.
        Protocolo.clear();
        Msg = MsgInutilizacaoDivergente(divergentes);
        return false;
    }
    if (cStat == 102 || cStat == 682) {
        XMLProcInut = MontarProcInut(QStringLiteral("ProcInutCTe"), VersaoServico,
                                     QString::fromLatin1(kCTeNamespace), DadosMsg, RetWS);
        TArquivosConfCTe& a = ConfiguracoesCTe().Arquivos();
        const QString pasta =
            a.PastaInutilizacao(a.SepararPorCNPJ() ? util::CNPJouCPFCompacto(CNPJ) : QString(), QString(), 0);
        const QString nome = GerarPrefixoArquivo() + QStringLiteral("-procInutCTe.xml");
        NomeArquivo = pasta + u'/' + nome;
        if (a.Salvar())
            CTe().SalvarArquivoXml(nome, XMLProcInut.toUtf8(), pasta);
    }
    // The component's request keeps the answer; read from the processed voiding when there is one, it
    // also holds the justification and the Id the request carried.
    TRetInutCTe& doComponente = CTe().InutCTe().RetInutCTe();
    doComponente = ret;
    if (!XMLProcInut.isEmpty()) {
        doComponente.XmlRetorno = XMLProcInut;
        doComponente.LerXml();
    }
    return cStat == 102;
}

QString TCTeInutilizacao::GerarMsgLog() {
    return MsgLogInutilizacao(versao, tpAmb, verAplic, cStat, xMotivo, cUF,
                              DataHoraDaResposta(dhRecbto, "dhRecbto"));
}

QString TCTeInutilizacao::GerarPrefixoArquivo() {
    const QString digitos = util::TextoId(Id).trimmed();
    return digitos.isEmpty() ? TCTeWebService::GerarPrefixoArquivo() : digitos;
}

} // namespace cte
