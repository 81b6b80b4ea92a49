#include "cte/model/McCTeXmlWriter.h"

#include "dfe/conversao/mcnConversao.h"
#include "dfe/util/DFeUtil.h"
#include "dfe/xml/mcnSignature.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/util/ChaveAcesso.h"

namespace cte {

namespace {

using T = TTipoCampoXml;

const QString kConteudoInvalido = QStringLiteral("Conteúdo inválido");
const QString kIsento = QStringLiteral("ISENTO");

TModeloCTe modeloDoCodigo(int mod) {
    switch (mod) {
    case 64:
        return TModeloCTe::moGTVe;
    case 67:
        return TModeloCTe::moCTeOS;
    default:
        return TModeloCTe::moCTe;
    }
}

TVersaoCTe versaoDoNumero(double versao) {
    // Exactly the layout's numbers (each read from text as its exact double): a rounded comparison would
    // take 3.999 for 4.00.
    if (versao == 3.0)
        return TVersaoCTe::ve300;
    if (versao == 4.0)
        return TVersaoCTe::ve400;
    return TVersaoCTe::ve200;
}

const char* nomeRaiz(TModeloCTe m) {
    switch (m) {
    case TModeloCTe::moGTVe:
        return "GTVe";
    case TModeloCTe::moCTeOS:
        return "CTeOS";
    case TModeloCTe::moCTeSimp:
        return "CTeSimp";
    default:
        return "CTe";
    }
}

const char* nomeProc(TModeloCTe m) {
    switch (m) {
    case TModeloCTe::moGTVe:
        return "GTVeProc";
    case TModeloCTe::moCTeOS:
        return "cteOSProc";
    case TModeloCTe::moCTeSimp:
        return "cteSimpProc";
    default:
        return "cteProc";
    }
}

} // namespace

TCTeXmlWriter::TCTeXmlWriter(TCTe& cte) : CTe(cte) {
    Opcoes(); // the CT-e options, with their defaults, from the start
}

std::unique_ptr<TMcXmlWriterOptions> TCTeXmlWriter::CreateOptions() {
    return std::make_unique<TCTeXmlWriterOptions>();
}

TCTeXmlWriterOptions& TCTeXmlWriter::Options() {
    return static_cast<TCTeXmlWriterOptions&>(Opcoes());
}

// ---- shared helpers ----

QString TCTeXmlWriter::TextoVersao() const {
    return QString::number(CTe.infCTe.versao, 'f', 2);
}

TTipoCampoXml TCTeXmlWriter::TipoDecimalQuantidade() const {
    return VersaoDF == TVersaoCTe::ve400 ? T::tcxDecimal3 : T::tcxDecimal2;
}

QString TCTeXmlWriter::DataHoraComFuso(TDateTime valor, const QString& offsetLido) const {
    return DateTimeWithTimeZone(valor, offsetLido, CTe.ide.cUF);
}

void TCTeXmlWriter::Campo(TMcXmlNode& pai, TTipoCampoXml tipo, const char* id, const char* tag, int minimo,
                          int maximo, int ocorrencias, const TMcVariant& valor, const char* descricao) {
    AdicionarCampoEm(pai, tipo, id, tag, int16_t(minimo), int16_t(maximo), int16_t(ocorrencias), valor,
                     descricao);
}

void TCTeXmlWriter::AlertaInvalido(const QString& ID, const QString& TAG, const QString& descricao) {
    RegistrarAlerta(ID, TAG, descricao, kConteudoInvalido);
}

void TCTeXmlWriter::AlertaLimiteLista(const QString& ID, const QString& TAG, int quantidade, int maximo,
                                      const QString& descricao, const QString& maximoEscrito) {
    if (quantidade > maximo)
        RegistrarAlertaOcorrencias(ID, TAG, descricao,
                                   maximoEscrito.isEmpty() ? QString::number(maximo) : maximoEscrito);
}

TCTeXmlWriter::TMunicipio TCTeXmlWriter::NormalizarMunicipio(int cMun, const QString& xMun, const QString& UF,
                                                             int cPais) {
    const TCTeXmlWriterOptions& op = Options();
    const TMunicipioEndereco m =
        NormalizarMunicipioEndereco(cMun, xMun, UF, cPais, op.NormatizarMunicipios, op.PathArquivoMunicipios);
    return {m.cMun, m.xMun, m.UF};
}

void TCTeXmlWriter::GerarCamposEnderecoNacional(TMcXmlNode& pai, const TEnderEmit& e, const char* idFone) {
    const TMunicipio m = NormalizarMunicipio(e.cMun, e.xMun, e.UF, 1058);
    Campo(pai, T::tcxTexto, "C05", "xLgr", 2, 60, 1, e.xLgr, "Logradouro");
    Campo(pai, T::tcxTexto, "C06", "nro", 1, 60, 1, CompletarCodigoComZeros(Options().CompletarNro, e.nro),
          "Número do Logradouro");
    Campo(pai, T::tcxTexto, "C07", "xCpl", 1, 60, 0, e.xCpl, "Complemento");
    Campo(pai, T::tcxTexto, "C08", "xBairro", 2, 60, 1, e.xBairro, "Bairro");
    Campo(pai, T::tcxInteiro, "C09", "cMun", 7, 7, 1, m.cMun, "Código IBGE do município");
    if (!ValidarCodigoMunicipio(m.cMun))
        AlertaInvalido(QStringLiteral("C09"), QStringLiteral("cMun"),
                       QStringLiteral("Código IBGE do município"));
    Campo(pai, T::tcxTexto, "C10", "xMun", 2, 60, 1, m.xMun, "Nome do município");
    Campo(pai, T::tcxInteiro, "C12", "CEP", 8, 8, 1, e.CEP, "CEP");
    Campo(pai, T::tcxTexto, "C11", "UF", 2, 2, 1, m.UF, "Sigla da UF");
    if (!ValidarSiglaUF(m.UF))
        AlertaInvalido(QStringLiteral("C11"), QStringLiteral("UF"), QStringLiteral("Sigla da UF"));
    if (idFone)
        Campo(pai, T::tcxTexto, idFone, "fone", 7, 12, 0, OnlyNumber(e.fone), "Telefone");
}

TCTeXmlWriter::TNo TCTeXmlWriter::GerarEndereco(const QString& tag, const TEndereco& e) {
    const TMunicipio m = NormalizarMunicipio(e.cMun, e.xMun, e.UF, e.cPais);
    auto no = CreateElement(tag);
    Campo(*no, T::tcxTexto, "C05", "xLgr", 2, 60, 1, e.xLgr, "Logradouro");
    Campo(*no, T::tcxTexto, "C06", "nro", 1, 60, 1, CompletarCodigoComZeros(Options().CompletarNro, e.nro),
          "Número do Logradouro");
    Campo(*no, T::tcxTexto, "C07", "xCpl", 1, 60, 0, e.xCpl, "Complemento");
    Campo(*no, T::tcxTexto, "C08", "xBairro", 2, 60, 1, e.xBairro, "Bairro");
    Campo(*no, T::tcxInteiro, "C09", "cMun", 7, 7, 1, m.cMun, "Código IBGE do município");
    if (!ValidarCodigoMunicipio(m.cMun))
        AlertaInvalido(QStringLiteral("C09"), QStringLiteral("cMun"),
                       QStringLiteral("Código IBGE do município"));
    Campo(*no, T::tcxTexto, "C10", "xMun", 2, 60, 1, m.xMun, "Nome do município");
    Campo(*no, T::tcxInteiro, "C12", "CEP", 8, 8, 1, e.CEP, "CEP");
    Campo(*no, T::tcxTexto, "C11", "UF", 2, 2, 1, m.UF, "Sigla da UF");
    if (!ValidarSiglaUF(m.UF))
        AlertaInvalido(QStringLiteral("C11"), QStringLiteral("UF"), QStringLiteral("Sigla da UF"));
    Campo(*no, T::tcxInteiro, "C13", "cPais", 4, 4, 0, e.cPais, "Código do País");
    Campo(*no, T::tcxTexto, "C15", "xPais", 2, 60, 0, e.xPais, "Nome do País");
    return no;
}

TCTeXmlWriter::TNo TCTeXmlWriter::GerarIE(const QString& IE, const QString& UF) {
    const QString dIE = QStringLiteral("Inscrição Estadual");
    const QString ie = TrimMc(IE);
    TNo no = ie == kIsento ? AdicionarCampo(T::tcxTexto, QStringLiteral("#041"), QStringLiteral("IE"), 0, 14,
                                            1, ie, dIE)
                           : AdicionarCampo(T::tcxTexto, QStringLiteral("#041"), QStringLiteral("IE"), 0, 14,
                                            0, OnlyNumber(ie), dIE);
    if (Options().ConferirInscricoes && !IEEhValida(IE, UF))
        AlertaInvalido(QStringLiteral("#041"), QStringLiteral("IE"), dIE);
    return no;
}

TCTeXmlWriter::TNo TCTeXmlWriter::GerarCNPJCPFParte(const QString& idCNPJ, const QString& idCPF,
                                                    const QString& CNPJCPF, TEndereco& endereco) {
    if (endereco.cPais == 0)
        endereco.cPais = 1058;
    if (endereco.cPais == 1058)
        return AddNodeCNPJCPF(idCNPJ, idCPF, CNPJCPF, true, true);
    return AdicionarCampo(T::tcxTexto, idCNPJ, QStringLiteral("CNPJ"), 14, 14, 1,
                          QStringLiteral("00000000000000"), QStringLiteral("CNPJ(MF)"));
}

// ---- frame ----

void TCTeXmlWriter::montarChave() {
    TIde& ide = CTe.ide;
    ChaveCTe = MontarChaveAcesso(ide.cUF, CTe.Emit.CNPJ, ide.serie, DateToQDate(ide.dhEmi), ide.nCT,
                                 TpEmisToStr(ide.tpEmis).toInt(), ide.cCT, ide.mod);
    CTe.infCTe.Id = QStringLiteral("CTe") + ChaveCTe;
    ide.cDV = ExtrairDigitoChave(ChaveCTe);
    ide.cCT = ExtrairCodigoNumericoChave(ChaveCTe).toInt();
}

bool TCTeXmlWriter::escreverAssinatura() const {
    const TSignature& s = CTe.signature;
    switch (const_cast<TCTeXmlWriter*>(this)->Options().ModoAssinatura) {
    case TModoAssinatura::masSempre:
        return true;
    case TModoAssinatura::masNunca:
        return false;
    case TModoAssinatura::masSeAssinado:
        return s.Preenchida();
    case TModoAssinatura::masSeNaoAssinado:
        return s.DigestValue.isEmpty() && s.SignatureValue.isEmpty() && s.X509Certificate.isEmpty();
    }
    return false;
}

bool TCTeXmlWriter::GerarXml() {
    AssinaturaEscrita = false;
    ListaDeAlertas.clear();
    const TIde& ide = CTe.ide;
    ModeloDF = modeloDoCodigo(ide.mod);
    VersaoDF = versaoDoNumero(CTe.infCTe.versao);
    if (ide.tpCTe == TpcteTipoCTe::tcCTeSimp || ide.tpCTe == TpcteTipoCTe::tcSubstCTeSimpl)
        ModeloDF = TModeloCTe::moCTeSimp;

    montarChave();
    Document().Clear();

    const QString ns = QString::fromLatin1(kCTeNamespace);
    auto raiz = CreateElement(QString::fromLatin1(nomeRaiz(ModeloDF)), ns);
    if (ModeloDF == TModeloCTe::moGTVe || ModeloDF == TModeloCTe::moCTeOS)
        raiz->SetAttribute(QStringLiteral("versao"), TextoVersao());
    TMcXmlNode* noRaiz = raiz.get();
    const bool comProtocolo = !CTe.procCTe.nProt.isEmpty();
    if (comProtocolo) {
        auto proc = CreateElement(QString::fromLatin1(nomeProc(ModeloDF)), ns);
        proc->SetAttribute(QStringLiteral("versao"), TextoVersao());
        proc->AppendChild(std::move(raiz));
        Document().SetRoot(std::move(proc));
    } else {
        Document().SetRoot(std::move(raiz));
    }

    noRaiz->AppendChild(GerarInfCte());
    noRaiz->AppendChild(GerarInfCTeSupl());
    if (escreverAssinatura()) {
        CTe.signature.URI = QStringLiteral("#CTe") + util::TextoId(CTe.infCTe.Id);
        noRaiz->AppendChild(GerarAssinaturaVazia(CTe.signature));
        AssinaturaEscrita = CTe.signature.Preenchida();
    }
    if (comProtocolo)
        Document().Root()->AppendChild(GerarProtCTe());
    return true;
}

TCTeXmlWriter::TNo TCTeXmlWriter::GerarInfCte() {
    auto inf = CreateElement(QStringLiteral("infCte"));
    inf->SetAttribute(QStringLiteral("Id"), CTe.infCTe.Id);
    inf->SetAttribute(QStringLiteral("versao"), TextoVersao());
    inf->AppendChild(GerarIde());
    inf->AppendChild(GerarCompl());
    inf->AppendChild(GerarEmit());

    // The complemented CT-e is one group up to 3.00 (beside the annulment) and a list from 4.00.
    auto complementoEAnulacao = [&] {
        if (VersaoDF == TVersaoCTe::ve400) {
            Anexar(*inf, GerarInfCteCompLista());
        } else {
            inf->AppendChild(GerarInfCteComp());
            inf->AppendChild(GerarInfCteAnu());
        }
    };
    switch (ModeloDF) {
    case TModeloCTe::moCTe:
        inf->AppendChild(GerarRem());
        inf->AppendChild(GerarExped());
        inf->AppendChild(GerarReceb());
        inf->AppendChild(GerarDest());
        inf->AppendChild(GerarVPrest());
        inf->AppendChild(GerarImp());
        inf->AppendChild(GerarInfCTeNorm());
        complementoEAnulacao();
        break;
    case TModeloCTe::moGTVe:
        inf->AppendChild(GerarRem());
        inf->AppendChild(GerarDest());
        inf->AppendChild(GerarOrigem());
        inf->AppendChild(GerarDestino());
        inf->AppendChild(GerarDetGTV());
        break;
    case TModeloCTe::moCTeOS:
        inf->AppendChild(GerarToma());
        inf->AppendChild(GerarVPrest());
        inf->AppendChild(GerarImp());
        inf->AppendChild(GerarInfCTeNorm());
        complementoEAnulacao();
        break;
    case TModeloCTe::moCTeSimp:
        inf->AppendChild(GerarToma());
        inf->AppendChild(GerarInfCarga(CTe.infCarga));
        Anexar(*inf, GerarDet());
        inf->AppendChild(GerarInfModalSimp());
        inf->AppendChild(GerarCobr(CTe.cobr));
        inf->AppendChild(GerarInfCteSub(CTe.infCteSub));
        inf->AppendChild(GerarImp());
        inf->AppendChild(GerarTotal());
        break;
    }
    Anexar(*inf, GerarAutXML());
    if (Versao3OuMais())
        inf->AppendChild(GerarInfRespTec());
    return inf;
}

TCTeXmlWriter::TNo TCTeXmlWriter::GerarInfCTeSupl() {
    const QString& qrCode = CTe.infCTeSupl.qrCodCTe;
    if (qrCode.isEmpty())
        return nullptr;
    auto supl = CreateElement(QStringLiteral("infCTeSupl"));
    // The element writer stores "<![CDATA[...]]>" as a CDATA section.
    supl->AppendChild(AdicionarCampo(T::tcxTexto, QStringLiteral("ZX02"), QStringLiteral("qrCodCTe"), 50,
                                     1000, 1, QStringLiteral("<![CDATA[") + qrCode + QStringLiteral("]]>"),
                                     QStringLiteral("Texto com o QR-Code impresso no DACTE"), false));
    return supl;
}

TCTeXmlWriter::TNo TCTeXmlWriter::GerarProtCTe() {
    // Copied as the authority returned it: nothing trimmed, formatted or alerted.
    const TProcCTe& p = CTe.procCTe;
    auto prot = CreateElement(QStringLiteral("protCTe"));
    prot->SetAttribute(QStringLiteral("versao"), TextoVersao());
    TMcXmlNode* inf = prot->AddChild(QStringLiteral("infProt"));
    const std::pair<const char*, QString> campos[] = {
        {"tpAmb", TpAmbToStr(p.tpAmb)},
        {"verAplic", p.verAplic},
        {"chCTe", p.chCTe},
        {"dhRecbto", DataHoraComFuso(p.dhRecbto, p.dhRecbtoOffset)},
        {"nProt", p.nProt},
        {"digVal", p.digVal},
        {"cStat", QString::number(p.cStat)},
        {"xMotivo", p.xMotivo}};
    for (const auto& [tag, valor] : campos) {
        TMcXmlNode* no = inf->AddChild(QString::fromLatin1(tag));
        if (!valor.isEmpty())
            no->SetContent(valor);
    }
    return prot;
}

} // namespace cte
