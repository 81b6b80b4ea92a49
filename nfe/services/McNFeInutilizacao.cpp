/*
 * Voids a range of NF-e or NFC-e numbers: checks the input, signs the request, reads the answer
 * and keeps the processed record. InutilizaNFe fills the service object and runs it; the
 * overridden steps then work on those same fields. DefinirURL must come first, since
 * DefinirServicoEAction completes the names it found and DefinirDadosMsg writes the VersaoServico
 * it set. TratarResposta compares the answer with the requested range before anything is stored,
 * so the request fields must stay unchanged until it ends.
 */
#include "nfe/services/McNFeInutilizacao.h"

#include "dfe/base/McDFeLeiaute.h"
#include "dfe/integrador/McIntegrador.h"
#include "dfe/util/DFeUtil.h"
#include "nfe/services/eventos/McNFeMensagens.h"
#include "platform/util/DocumentosBR.h"

namespace nfe {

TNFeInutilizacao::TNFeInutilizacao(TMcNFe& owner) : TNFeWebService(owner) {}

// Resets the answer fields and reloads environment and state code from the settings. The requested
// range, CNPJ, justification, ID and NomeArquivo are not touched here.
void TNFeInutilizacao::Clear() {
    TNFeWebService::Clear();
    Status = TStatusNFe::stNFeInutilizacao;
    Layout = TLayOut::LayNfeInutilizacao;
    ArqEnv = QStringLiteral("ped-inu");
    ArqResp = QStringLiteral("inu");
    verAplic.clear();
    xMotivo.clear();
    versao.clear();
    Protocolo.clear();
    XMLProcInut.clear();
    cStat = 0;
    dhRecbto = 0;
    TpAmb = ConfiguracoesNFe().WebServices().Ambiente();
    cUF = ConfiguracoesNFe().WebServices().UFCodigo();
}

void TNFeInutilizacao::SetJustificativa(const QString& texto) {
    const QString j = texto.trimmed();
    // Length is measured after trimming and in UTF-8 bytes: ten letters "c" give 10 and are
    // refused, ten letters "ç" give 20 and pass.
    if (j.isEmpty())
        LancarErro(QStringLiteral(
            "Informar uma Justificativa para Inutilização de numeração da Nota Fiscal Eletronica"));
    else if (j.toUtf8().size() < 15)
        LancarErro(QStringLiteral(
            "A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica deve ter "
            "no minimo 15 caracteres"));
    m_justificativa = j;
}

QString TNFeInutilizacao::OnlyDigitsID() const {
    return util::TextoId(ID).trimmed();
}

namespace {

// Modelo starts at 0, so a request whose model was never set stops here, when DefinirURL asks for
// the name, before a message is built.
QString modeloTexto(int modelo) {
    if (modelo != 55 && modelo != 65)
        throw EMcNFeException(QStringLiteral("Modelo Inválido: ") + QString::number(modelo));
    return modelo == 65 ? QStringLiteral("NFCe") : QStringLiteral("NFe");
}

} // namespace

void TNFeInutilizacao::DefinirURL() {
    VersaoServico.clear();
    URL.clear();
    Servico.clear();
    SoapAction.clear();
    TConfiguracoesNFe& c = ConfiguracoesNFe();
    double versao = VersaoDFToDouble(c.Geral().VersaoDF());
    // The model picks the set of addresses: 65 is looked up as NFCe, 55 as NFe.
    NFe().ObterServicoDoIni(modeloTexto(Modelo), c.WebServices().UF(), c.WebServices().Ambiente(),
                            LayOutToServico(Layout), versao, URL, Servico, SoapAction);
    VersaoServico = QString::number(versao, 'f', 2);
}

void TNFeInutilizacao::DefinirServicoEAction() {
    const TConfiguracoesNFe& c = ConfiguracoesNFe();
    const TpcnVersaoDF v = c.Geral().VersaoDF();
    // From 4.00 on, configured names are kept and only blanks are filled; the action derives from
    // Servico, so Servico is settled first.
    if (v >= TpcnVersaoDF::ve400) {
        if (Servico.isEmpty())
            Servico = ObterUrlWsdl() + QStringLiteral("NFeInutilizacao4");
        // State code 29 has its own names, but only when model 55, version 3.10 and normal
        // emission all hold; model 65 there falls to the last branch.
        if (SoapAction.isEmpty())
            SoapAction = Servico + QStringLiteral("/nfeInutilizacaoNF");
    } else if (c.WebServices().UFCodigo() == 29 && Modelo == 55 && v == TpcnVersaoDF::ve310 &&
               c.Geral().FormaEmissao() == TMcTipoEmissao::teNormal) {
        if (Servico.isEmpty())
            Servico = ObterUrlWsdl() + QStringLiteral("NfeInutilizacao");
        // Unlike the service name, the action is always rebuilt here, even if the lookup returned
        // one.
        SoapAction = Servico + QStringLiteral("/NfeInutilizacao");
    } else {
        // Both looked-up names are replaced, and the action is the service name with no method
        // appended.
        Servico = ObterUrlWsdl() + QStringLiteral("NfeInutilizacao2");
        SoapAction = Servico;
    }
}

void TNFeInutilizacao::DefinirDadosIntegrador() {
    TNFeWebService::DefinirDadosIntegrador();
    if (TMcIntegrador* integrador = NFe().Integrador()) {
        integrador->SetParametro(QStringLiteral("versaoDados"),
                                 VersaoDFToStr(ConfiguracoesNFe().Geral().VersaoDF()));
        integrador->SetNomeMetodo(QStringLiteral("NfeInutilizacao2Soap12"),
                                  ConfiguracoesNFe().WebServices().Ambiente() ==
                                      TMcTipoAmbiente::taHomologacao);
    }
}

// Copies the requested range into the message, generates its XML and signs the infInut element
// inside inutNFe.
void TNFeInutilizacao::DefinirDadosMsg() {
    TConfiguracoesNFe& c = ConfiguracoesNFe();
    TinutNFe inut;
    inut.tpAmb = c.WebServices().Ambiente();
    inut.cUF = c.WebServices().UFCodigo();
    inut.ano = Ano;
    inut.CNPJ = CNPJ;
    inut.Modelo = Modelo;
    inut.Serie = Serie;
    inut.nNFIni = NumeroInicial;
    inut.nNFFin = NumeroFinal;
    inut.xJust = m_justificativa;
    inut.Versao = VersaoServico;
    const QString xml = inut.GerarXML();
    AssinarDados(xml.toUtf8(), QStringLiteral("inutNFe"), QStringLiteral("infInut"),
                 QStringLiteral("Falha ao assinar Inutilização Nota Fiscal Eletrônica "));
    // Nothing above assigns inut.ID, so it is read only after GerarXML. The file prefix comes from
    // this ID, which ties the saved name to the current request.
    ID = inut.ID;
}

QByteArray TNFeInutilizacao::ExtrairResposta() {
    return ConteudoDecodificado(RetornoWS,
                                {QStringLiteral("nfeInutilizacaoNF2Result"),
                                 QStringLiteral("nfeInutilizacaoNFResult"), QStringLiteral("nfeResultMsg")});
}

bool TNFeInutilizacao::TratarResposta() {
    TRetInutNFe ret;
    // Without a parsed answer ret keeps its initial values, and the copies below still overwrite
    // what an earlier answer left.
    if (const TMcXmlNode* lida = RespostaLida())
        ret.Ler(*lida);
    versao = ret.versao;
    TpAmb = ret.tpAmb;
    verAplic = ret.verAplic;
    cStat = ret.cStat;
    xMotivo = ret.xMotivo;
    cUF = ret.cUF;
    dhRecbto = ret.dhRecbto;
    Protocolo = ret.nProt;
    Msg = xMotivo;

    // Two codes go on to be compared and stored; any other ends here with xMotivo as the message
    // and no record.
    if (cStat != 102 && cStat != 563)
        return false;
    TConfiguracoesNFe& c = ConfiguracoesNFe();
    // The answer is held against the values that were requested; the last argument tells the
    // comparison whether the code was 102 or 563.
    const QString divergentes =
        DivergenciasInutilizacao(RespostaLida(), QStringLiteral("NFe"),
                                 {c.WebServices().Ambiente(), c.WebServices().UFCodigo(), Ano, CNPJ, Modelo,
                                  Serie, NumeroInicial, NumeroFinal},
                                 cStat == 102);
    // On a mismatch the protocol is dropped and the message replaced, but cStat keeps its value. A
    // caller must therefore go by the result, not by cStat == 102.
    if (!divergentes.isEmpty()) {
        Protocolo.clear();
        Msg = MsgInutilizacaoDivergente(divergentes);
        return false;
    }
    // The signed request and the answer as they stand, kept only when they pass its schema.
    const QString proc = MontarProcInut(QStringLiteral("ProcInutNFe"), VersaoServico,
                                        QString::fromLatin1(kNFeNamespace), DadosMsg, RetWS);
    // Checked before the assignment, so a record that makes this call throw never reaches
    // XMLProcInut or the disk.
    ConferirProcessado(NFe(), proc);
    XMLProcInut = proc;
    // The CNPJ takes part in the folder only when the settings separate files by CNPJ.
    QString pasta = c.Arquivos().PastaInutilizacao(c.Arquivos().SepararPorCNPJ() ? CNPJ : QString(),
                                                   QString(), modeloTexto(Modelo));
    if (!pasta.endsWith(u'/'))
        pasta += u'/';
    // NomeArquivo is set even when saving is off; XMLProcInut then holds the only copy made here.
    NomeArquivo = pasta + PrefixoArquivo() + QStringLiteral("-procInutNFe.xml");
    if (c.Arquivos().Salvar())
        NFe().SalvarArquivoXml(NomeArquivo, XMLProcInut.toUtf8(), {}, true);
    // A 563 has its record kept like a 102, yet still returns false.
    return cStat == 102;
}

QString TNFeInutilizacao::GerarMsgLog() {
    return MsgLogInutilizacao(versao, TpAmb, verAplic, cStat, xMotivo, cUF,
                              DataHoraDaResposta(dhRecbto, "dhRecbto"));
}

// Entry point for callers. It never returns false: bad input and a failed run are reported through
// exceptions or the service's error path.
bool TWebServices::InutilizaNFe(const QString& cnpj, const QString& justificativa, int ano, int modelo,
                                int serie, int inicial, int final) {
    // Validation and the length test below both use this compacted form; 11 characters mean a CPF.
    const QString digitos = util::CNPJouCPFCompacto(cnpj);
    if (!CNPJouCPFEhValido(digitos))
        throw EMcNFeException(QStringLiteral("CNPJ: ") + digitos + QStringLiteral(", inválido."));
    TNFeInutilizacao& s = *Inutilizacao;
    // Mato Grosso voids by CPF and answers with CPF, which the voiding layout the program carries does
    // not admit: the answer would be refused after the authority voided the range, which then would be
    // kept nowhere. Said before anything is sent.
    if (digitos.size() == 11 && m_owner.Configuracoes().WebServices().UFCodigo() == 51)
        throw EMcNFeException(
            QStringLiteral("A inutilização por CPF (Mato Grosso) não pode ser conferida por este programa: o "
                           "leiaute de inutilização que ele carrega não admite CPF na resposta da SEFAZ. "
                           "Nada foi enviado; inutilize a faixa pelo portal da SEFAZ-MT."));
    // The model is not checked here; modeloTexto refuses anything but 55 and 65 once the run looks
    // up the address.
    s.CNPJ = digitos;
    s.Modelo = modelo;
    s.Serie = serie;
    s.Ano = ano;
    s.NumeroInicial = inicial;
    s.NumeroFinal = final;
    s.SetJustificativa(justificativa);
    // Msg carries the reason TratarResposta left: the authority's text, or the list of differences
    // when the answer did not match.
    if (!s.Executar())
        s.LancarErroServico(s.Msg);
    return true;
}

} // namespace nfe
