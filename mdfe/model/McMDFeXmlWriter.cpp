/*
 * Builds the XML document of one manifest from the TMDFe model, for layouts 3.00 and 1.00.
 * GerarXml drives the run: it settles the version, derives the access key, then appends one node
 * per group, each built by its own GerarGrupo or GerarLista method. The key step comes first
 * because it writes the Id, the check digit and the numeric code back into the model, and later
 * groups and the signature reference read them. Field content that fails a check is recorded as an
 * alert and the run goes on, while a model number that is no integer throws.
 */
#include "mdfe/model/McMDFeXmlWriter.h"

#include "dfe/conversao/mcnConversao.h"
#include "dfe/util/DFeUtil.h"
#include "dfe/xml/McXmlCamposEm.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McException.h"
#include "platform/dfeutil/McStrUtil.h"

namespace mdfe {

namespace {

using T = TTipoCampoXml;

// These labels are shared by the field call and by the alert raised for the same field, so both
// show the same text.
const char* const dUF = "Código IBGE da UF";
const char* const dSiglaUF = "Sigla da UF";
const char* const dIE = "Inscrição Estadual";
const char* const dCMun = "Código IBGE do município";

// QString::number ignores the locale, so the separator is a point everywhere: 3 becomes "3.00".
QString versaoTexto(double versao) {
    return QString::number(versao, 'f', 2);
}

// The model number must be digits: a text that is none stops the run, as a conversion error.
int modeloInteiro(const QString& mod) {
    bool ok = false;
    const int m = TrimMc(mod).toInt(&ok);
    // Empty text ends here too, because toInt reports failure for it. The message quotes the text
    // as given, before trimming.
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' não é um valor inteiro válido").arg(mod));
    return m;
}

// Unset gives an empty text, not "0". The callers pass zero minimum occurrences, so the element is
// left out.
QString indicadorUm(TIndicador v) {
    return v == TIndicador::tiSim ? QStringLiteral("1") : QString();
}

} // namespace

TMDFeXmlWriter::TMDFeXmlWriter(TMDFe& mdfe) : MDFe(mdfe) {
    // The call sits in this constructor because only from here on does a virtual call reach this
    // class's CreateOptions.
    Opcoes(); // the MDF-e options, with their defaults, from the start
}

std::unique_ptr<TMcXmlWriterOptions> TMDFeXmlWriter::CreateOptions() {
    return std::make_unique<TMDFeXmlWriterOptions>();
}

// The cast is unchecked. It holds while CreateOptions returns TMDFeXmlWriterOptions or a type
// derived from it, which a subclass overriding it must respect.
TMDFeXmlWriterOptions& TMDFeXmlWriter::GetOptions() {
    return static_cast<TMDFeXmlWriterOptions&>(Opcoes());
}

void TMDFeXmlWriter::alertaInvalido(const char* ID, const char* TAG, const char* Descricao) {
    // ID and TAG are plain ASCII, so Latin-1 is enough. The descriptions carry accented letters
    // and must be decoded as UTF-8.
    RegistrarAlerta(QString::fromLatin1(ID), QString::fromLatin1(TAG), QString::fromUtf8(Descricao),
                    QStringLiteral("Conteúdo inválido"));
}

void TMDFeXmlWriter::conferirOcorrencias(int quantidade, int maximo, const char* ID, const char* TAG) {
    // The maximum itself is accepted: with a limit of 50, 50 items pass and 51 raise the alert.
    // Nothing is cut, since the callers have already written every item.
    if (quantidade > maximo)
        RegistrarAlertaOcorrencias(QString::fromLatin1(ID), QString::fromLatin1(TAG), QString(), maximo);
}

void TMDFeXmlWriter::campoDataHora(const TCamposEm& c, const char* id, const char* tag, int ocorrencias,
                                   TDateTime valor, const QString& offsetLido, const char* descricao) {
    // An optional empty date writes nothing. An empty required one goes on, so that the field call
    // still sees it.
    if (DataVazia(valor) && ocorrencias == 0)
        return;
    // The width follows the form. With a zone, 10 for the date, 1 for the separator, 8 for the
    // time and 6 for the offset make 25; without the offset it is 19. The offset kept in the model
    // is passed along with the state code.
    if (ve300())
        c(T::tcxTexto, id, tag, 25, 25, ocorrencias,
          DataVazia(valor) ? QString() : DateTimeWithTimeZone(valor, offsetLido, MDFe.Ide.cUF), descricao);
    else
        c(T::tcxDataHora, id, tag, 19, 19, ocorrencias, TMcVariant::DataHora(valor), descricao);
}

// Changes the model, not only Chave: Id, cDV and cMDF are overwritten. It must run before
// GerarGrupoInfMDFe and GerarGrupoIde, which write those values.
void TMDFeXmlWriter::montarChave() {
    TIde& ide = MDFe.Ide;
    Chave = MontarChaveAcesso(ide.cUF, MDFe.Emit.CNPJCPF, ide.serie, DateToQDate(ide.dhEmi), ide.nMDF,
                              TpEmisToStr(ide.tpEmis).toInt(), ide.cMDF, modeloInteiro(ide.mod));
    MDFe.infMDFe.Id = QStringLiteral("MDFe") + Chave;
    ide.cDV = ExtrairDigitoChave(Chave);
    // The code went into the key as an input and is read back from it, so the cMDF field agrees
    // with the key. Leading zeros vanish in the integer: "00001234" becomes 1234.
    ide.cMDF = ExtrairCodigoNumericoChave(Chave).toInt();
}

// Decides by ModoAssinatura whether a signature group is written: 0 in every case, 2 when
// Preenchida accepts the signature, 3 when all three parts are empty, any other value not at all.
// With only DigestValue filled, mode 0 writes the group and mode 3 does not.
bool TMDFeXmlWriter::escreverAssinatura() {
    const TSignature& s = MDFe.signature;
    const bool algum =
        !s.DigestValue.isEmpty() || !s.SignatureValue.isEmpty() || !s.X509Certificate.isEmpty();
    const bool todos = s.Preenchida();
    switch (GetOptions().ModoAssinatura) {
    case 0:
        return true;
    case 2:
        return todos;
    case 3:
        return !algum;
    default:
        return false;
    }
}

bool TMDFeXmlWriter::GerarXml() {
    AssinaturaEscrita = false;
    ListaDeAlertas.clear();
    bool ok = false;
    VersaoDF = DblToVersaoMDFe(ok, MDFe.infMDFe.versao);
    // A bad model number throws here, before the document is cleared, so the previous tree is
    // still in place although its alerts are gone.
    montarChave();
    Document().Clear();

    const QString ns = QString::fromLatin1(kMDFeNamespace);
    auto mdfe = CreateElement(QStringLiteral("MDFe"), ns);
    // The raw pointer is taken before ownership moves into the tree. Moving the owner does not
    // move the node, so it stays usable below.
    TMcXmlNode* noMDFe = mdfe.get();
    // The protocol number alone decides the root: with one, MDFe is wrapped in mdfeProc; without
    // one, MDFe is the root.
    const bool comProtocolo = !MDFe.procMDFe.nProt.isEmpty();
    if (comProtocolo) {
        auto proc = CreateElement(QStringLiteral("mdfeProc"), ns);
        proc->SetAttribute(QStringLiteral("versao"), versaoTexto(MDFe.infMDFe.versao));
        proc->AppendChild(std::move(mdfe));
        Document().SetRoot(std::move(proc));
    } else {
        Document().SetRoot(std::move(mdfe));
    }

    noMDFe->AppendChild(GerarGrupoInfMDFe());
    noMDFe->AppendChild(GerarGrupoInfMDFeSupl());
    if (escreverAssinatura()) {
        // The reference is "#" plus the Id that montarChave set, so it points at the infMDFe
        // element of this same document.
        MDFe.signature.URI = QStringLiteral("#MDFe") + Chave;
        noMDFe->AppendChild(GerarAssinaturaVazia(MDFe.signature));
        // A signature group written with its parts still missing leaves the flag false.
        AssinaturaEscrita = MDFe.signature.Preenchida();
    }
    // Under this condition the root is mdfeProc, so the protocol becomes a sibling of MDFe and
    // follows it.
    if (comProtocolo)
        Document().Root()->AppendChild(GerarGrupoProtMDFe());
    return true;
}

// The order of the calls is the order of the elements in the output, so a new group has to be
// inserted at its place in the layout.
TMDFeXmlWriter::TNo TMDFeXmlWriter::GerarGrupoInfMDFe() {
    auto inf = CreateElement(QStringLiteral("infMDFe"));
    inf->SetAttribute(QStringLiteral("Id"), MDFe.infMDFe.Id);
    inf->SetAttribute(QStringLiteral("versao"), versaoTexto(MDFe.infMDFe.versao));

    inf->AppendChild(GerarGrupoIde());
    inf->AppendChild(GerarGrupoEmit());
    inf->AppendChild(GerarGrupoInfModal());
    inf->AppendChild(GerarGrupoInfDoc());
    if (ve300()) {
        for (auto& no : GerarListaSeg())
            inf->AppendChild(std::move(no));
        inf->AppendChild(GerarGrupoProdPred());
    }
    inf->AppendChild(GerarGrupoTot());
    for (auto& no : GerarListaLacres())
        inf->AppendChild(std::move(no));
    for (auto& no : GerarListaAutXML())
        inf->AppendChild(std::move(no));
    inf->AppendChild(GerarGrupoInfAdic());
    if (ve300())
        inf->AppendChild(GerarGrupoInfRespTec());
    return inf;
}

TMDFeXmlWriter::TNo TMDFeXmlWriter::GerarGrupoIde() {
    TIde& ide = MDFe.Ide;
    auto no = CreateElement(QStringLiteral("ide"));
    const TCamposEm c(*this, *no);

    c(T::tcxInteiro, "#5", "cUF", 2, 2, 1, ide.cUF, dUF);
    // The field is already written at this point; the check only adds an alert.
    if (!ValidarCodigoUF(ide.cUF))
        alertaInvalido("#5", "cUF", dUF);
    c(T::tcxTexto, "#6", "tpAmb", 1, 1, 1, TpAmbToStr(ide.tpAmb), "Identificação do Ambiente");
    c(T::tcxTexto, "#7", "tpEmit", 1, 1, 1, TpEmitenteToStr(ide.tpEmit), "Tipo do Emitente");
    // The element is left out, not written empty, when no carrier type is set.
    if (ve300() && ide.tpTransp != TTransportadorMDFe::ttNenhum)
        c(T::tcxTexto, "#8", "tpTransp", 1, 1, 1, TpTranspToStr(ide.tpTransp), "Tipo de Transportador");
    c(T::tcxInteiro, "#9", "mod", 2, 2, 1, modeloInteiro(ide.mod), "Modelo do Documento Fiscal");
    c(T::tcxInteiro, "#10", "serie", 1, 3, 1, ide.serie, "Série do Documento Fiscal");
    c(T::tcxInteiro, "#11", "nMDF", 1, 9, 1, ide.nMDF, "Numero do Documento Fiscal");
    c(T::tcxInteiro, "#12", "cMDF", 8, 8, 1, ide.cMDF, "Código do Documento Fiscal");
    c(T::tcxInteiro, "#13", "cDV", 1, 1, 1, ide.cDV, "Digito Verificador");
    c(T::tcxTexto, "#14", "modal", 1, 1, 1, ModalToStr(ide.modal), "Tipo de Modal");
    campoDataHora(c, "#15", "dhEmi", 1, ide.dhEmi, ide.dhEmiOffset, "Data de emissão");
    c(T::tcxTexto, "#16", "tpEmis", 1, 1, 1, TpEmisToStr(ide.tpEmis), "Tipo de Emissão");
    c(T::tcxTexto, "#17", "procEmi", 1, 1, 1, ProcEmiToStr(ide.procEmi), "Processo de emissão do DF-e");
    c(T::tcxTexto, "#18", "verProc", 1, 20, 1, ide.verProc, "Versão do processo de emissão");
    c(T::tcxTexto, "#018", "UFIni", 2, 2, 1, ide.UFIni, dSiglaUF);
    if (!ValidarSiglaUF(ide.UFIni))
        alertaInvalido("#018", "UFIni", dSiglaUF);
    c(T::tcxTexto, "#019", "UFFim", 2, 2, 1, ide.UFFim, dSiglaUF);
    if (!ValidarSiglaUF(ide.UFFim))
        alertaInvalido("#019", "UFFim", dSiglaUF);

    for (const auto& mun : ide.infMunCarrega) {
        // The new node belongs to its parent; item is only a borrowed pointer for filling it.
        TMcXmlNode* item = no->AddChild(QStringLiteral("infMunCarrega"));
        const TCamposEm ci(*this, *item);
        ci(T::tcxInteiro, "#21", "cMunCarrega", 7, 7, 1, mun->cMunCarrega,
           "Código do Município de Carregamento");
        ci(T::tcxTexto, "#22", "xMunCarrega", 2, 60, 1, mun->xMunCarrega,
           "Nome do Município de Carregamento");
    }
    conferirOcorrencias(ide.infMunCarrega.Count(), 50, "#20", "infMunCarrega");

    for (const auto& per : ide.infPercurso) {
        TMcXmlNode* item = no->AddChild(QStringLiteral("infPercurso"));
        TCamposEm(*this, *item)(T::tcxTexto, "#25", "UFPer", 2, 2, 1, per->UFPer,
                                "Sigla da UF do percurso do veículo");
    }
    conferirOcorrencias(ide.infPercurso.Count(), 25, "#24", "infPercurso");

    // Zero means that no start is set. The test is needed because the call asks for one
    // occurrence, which would not skip an empty date.
    if (ide.dhIniViagem > 0)
        campoDataHora(c, "#26", "dhIniViagem", 1, ide.dhIniViagem, ide.dhIniViagemOffset,
                      "Data e Hora previstas de Inicio da Viagem");
    // Both indicators exist from 3.00 and are written only when set.
    if (MDFe.infMDFe.versao >= 3.00) {
        c(T::tcxTexto, "#27", "indCanalVerde", 1, 1, 0, indicadorUm(ide.indCanalVerde),
          "Indicador de Canal Verde");
        c(T::tcxTexto, "#28", "indCarregaPosterior", 1, 1, 0, indicadorUm(ide.indCarregaPosterior),
          "Indicador de Carregamento Posterior");
    }
    return no;
}

TMDFeXmlWriter::TNo TMDFeXmlWriter::GerarGrupoEmit() {
    const Temit& e = MDFe.Emit;
    auto no = CreateElement(QStringLiteral("emit"));
    const TCamposEm c(*this, *no);
    no->AppendChild(AddNodeCNPJCPF(QStringLiteral("#25"), QStringLiteral("#25a"), e.CNPJCPF, true, true));
    c(T::tcxTexto, "#26", "IE", 2, 14, 1, OnlyNumber(e.IE), dIE);
    // The field above carries digits only, but the check takes the text as typed, against the
    // state given by Ide.cUF and not the one in the address.
    if (GetOptions().ValidarInscricaoEstadual) {
        // Blanks are a registration given, and no valid one.
        if (e.IE.isEmpty())
            RegistrarAlerta(QStringLiteral("#26"), QStringLiteral("IE"), QString::fromUtf8(dIE),
                            QStringLiteral("Nenhum valor informado"));
        else if (!IEEhValida(e.IE, CUFtoUF(MDFe.Ide.cUF)))
            alertaInvalido("#26", "IE", dIE);
    }
    c(T::tcxTexto, "#27", "xNome", 2, 60, 1, e.xNome, "Razão social ou Nome");
    c(T::tcxTexto, "#28", "xFant", 1, 60, 0, e.xFant, "Nome fantasia");
    no->AppendChild(GerarGrupoEnderEmit());
    return no;
}

TMDFeXmlWriter::TMunicipio TMDFeXmlWriter::TratarMunicipioExterior(int cPais, const QString& UF,
                                                                   const QString& xMun, int cMun) {
    const TMDFeXmlWriterOptions& op = GetOptions();
    const TMunicipioEndereco m =
        NormalizarMunicipioEndereco(cMun, xMun, UF, cPais, op.NormatizarMunicipios, op.PathArquivoMunicipios);
    return {m.UF, m.xMun, m.cMun};
}

TMDFeXmlWriter::TNo TMDFeXmlWriter::GerarGrupoEnderEmit() {
    const TenderEmit& e = MDFe.Emit.enderEmit;
    // The address is normalised once, with a fixed country code. The code, name and state fields
    // and their checks below use m, not e, so that the three stay consistent with each other.
    const TMunicipio m = TratarMunicipioExterior(1058, e.UF, e.xMun, e.cMun);
    auto no = CreateElement(QStringLiteral("enderEmit"));
    const TCamposEm c(*this, *no);
    c(T::tcxTexto, "#30", "xLgr", 2, 60, 1, e.xLgr, "Logradouro");
    c(T::tcxTexto, "#31", "nro", 1, 60, 1, CompletarCodigoComZeros(GetOptions().AjustarNumeroEndereco, e.nro),
      "Número do Logradouro");
    c(T::tcxTexto, "#32", "xCpl", 1, 60, 0, e.xCpl, "Complemento");
    c(T::tcxTexto, "#33", "xBairro", 2, 60, 1, e.xBairro, "Bairro");
    c(T::tcxInteiro, "#29", "cMun", 7, 7, 1, m.cMun, dCMun);
    if (!ValidarCodigoMunicipio(m.cMun))
        alertaInvalido("#29", "cMun", dCMun);
    c(T::tcxTexto, "#35", "xMun", 2, 60, 1, m.xMun, "Nome do município");
    c(T::tcxInteiro, "#36", "CEP", 8, 8, 1, e.CEP, "CEP");
    c(T::tcxTexto, "#32", "UF", 2, 2, 1, m.UF, dSiglaUF);
    if (!ValidarSiglaUF(m.UF))
        alertaInvalido("#32", "UF", dSiglaUF);
    c(T::tcxTexto, "#38", "fone", 7, 12, 0, OnlyNumber(e.fone), "Telefone");
    c(T::tcxTexto, "#39", "email", 1, 60, 0, e.email, "Endereço de E-mail");
    return no;
}

TMDFeXmlWriter::TNo TMDFeXmlWriter::GerarGrupoInfModal() {
    auto no = CreateElement(QStringLiteral("infModal"));
    no->SetAttribute(QStringLiteral("versaoModal"),
                     ve300() ? QStringLiteral("3.00") : QStringLiteral("1.00"));
    // There is no default branch: a modal outside these four would leave infModal with its version
    // attribute alone.
    switch (MDFe.Ide.modal) {
    case TModalMDFe::moRodoviario:
        no->AppendChild(GerarGrupoRodo());
        break;
    case TModalMDFe::moAereo:
        no->AppendChild(GerarGrupoAereo());
        break;
    case TModalMDFe::moAquaviario:
        no->AppendChild(GerarGrupoAquav());
        break;
    case TModalMDFe::moFerroviario:
        no->AppendChild(GerarGrupoFerrov());
        break;
    }
    return no;
}

// Returns null when there is no QR code text. GerarXml appends the result without testing it, so
// AppendChild has to accept null.
TMDFeXmlWriter::TNo TMDFeXmlWriter::GerarGrupoInfMDFeSupl() {
    const QString& qrCode = MDFe.infMDFeSupl.qrCodMDFe;
    if (qrCode.isEmpty())
        return nullptr;
    auto supl = CreateElement(QStringLiteral("infMDFeSupl"));
    // The document layer keeps "<![CDATA[...]]>" as a CDATA section.
    supl->AppendChild(AdicionarCampo(T::tcxTexto, QStringLiteral("#318"), QStringLiteral("qrCodMDFe"), 50,
                                     1000, 1, QStringLiteral("<![CDATA[") + qrCode + QStringLiteral("]]>"),
                                     QStringLiteral("Texto do QR-Code para consulta"), false));
    return supl;
}

TMDFeXmlWriter::TNo TMDFeXmlWriter::GerarGrupoProtMDFe() {
    // As the authority returned it: node by node, nothing left out or alerted.
    const TProcDFe& p = MDFe.procMDFe;
    auto prot = CreateElement(QStringLiteral("protMDFe"));
    prot->SetAttribute(QStringLiteral("versao"), versaoTexto(MDFe.infMDFe.versao));
    TMcXmlNode* inf = prot->AddChild(QStringLiteral("infProt"));
    // The array fixes the element order. The receipt time uses the form with a zone in both
    // layouts, unlike the dates that go through campoDataHora.
    const std::pair<const char*, QString> campos[] = {
        {"tpAmb", TpAmbToStr(p.tpAmb)},
        {"verAplic", p.verAplic},
        {"chMDFe", p.chDFe},
        {"dhRecbto", DateTimeWithTimeZone(p.dhRecbto, p.dhRecbtoOffset, MDFe.Ide.cUF)},
        {"nProt", p.nProt},
        {"digVal", p.digVal},
        {"cStat", QString::number(p.cStat)},
        {"xMotivo", p.xMotivo}};
    for (const auto& [tag, valor] : campos) {
        TMcXmlNode* no = inf->AddChild(QString::fromLatin1(tag));
        // An empty value still leaves its element in place, without content.
        if (!valor.isEmpty())
            no->SetContent(valor);
    }
    return prot;
}

} // namespace mdfe
