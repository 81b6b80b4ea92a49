/*
 * Builds the XML tree of an NF-e or NFC-e from the TNFe it was given. GerarXml sets the state that
 * depends on the layout version, makes the access key, then puts the groups together in layout
 * order. Each group builder returns a detached node, or null when its data is absent, and the
 * caller hangs the result on the parent without a check. Bad content does not stop the output: it
 * is recorded as an alert and the field is written all the same. The model is not just read,
 * because the key fields, the signature URI and some recipient fields are changed in it along the
 * way.
 */
#include "nfe/model/McNFeXmlWriter.h"

#include "dfe/util/DFeUtil.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/util/ChaveAcesso.h"

namespace nfe {

namespace {

using T = TTipoCampoXml;

// Default text of alertaInvalido, used when the caller passes no message of its own.
const QString kConteudoInvalido = QStringLiteral("Conteúdo inválido");
const QString kNenhumValor = QStringLiteral("Nenhum valor informado");
const QString kHomologacao = QStringLiteral("NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
const QString kIsento = QStringLiteral("ISENTO");

// Descriptions shared by several groups. The same text goes to AdicionarCampo and to the matching
// alert, so a field is named alike wherever a problem with it is reported.
const QString dUF = QStringLiteral("Código IBGE da UF");
const QString dMod = QStringLiteral("Modelo do Documento Fiscal");
const QString dSerie = QStringLiteral("Série do Documento Fiscal");
const QString dNNF = QStringLiteral("Numero do Documento Fiscal");
const QString dEmiDesc = QStringLiteral("Data de emissão");
const QString dSaiEntDesc = QStringLiteral("Data de saída ou entrada da mercadoria/produto");
const QString dIE = QStringLiteral("Inscrição Estadual");
const QString dDhCont = QStringLiteral("Data e Hora da entrada em contingência");
const QString dXNome = QStringLiteral("Razão social ou Nome");

// Gives two decimals with a dot whatever the system locale, because QString::number formats in the
// C locale: 4 becomes "4.00" and 3.1 becomes "3.10". The versao attributes of nfeProc, infNFe and
// protNFe all come from here.
QString versaoTexto(double versao) {
    return QString::number(versao, 'f', 2);
}

// "ISENTO" stays as it is; any other registration is written with its digits.
QString ieEscrita(const QString& ie) {
    return ie == kIsento ? ie : OnlyNumber(ie);
}

} // namespace

// Ids of xLgr, nro, xCpl, xBairro, cMun, xMun, UF, CEP, cPais, xPais, fone, email and IE of one address
// group (the last two only for the pick-up and delivery places), and where the groups differ.
struct TNFeXmlWriter::TLeiauteEndereco {
    // Indexed by the Campo enumerators, so the two orders must stay the same. GerarCamposEndereco
    // reads the first eleven; the last two are read by GerarLocal alone, which is why the issuer
    // and recipient tables can leave them as empty strings.
    const char* ids[13];
    int minimoBairro;
    // Becomes the occurrence argument of the CEP field: 1 when true, 0 when false.
    bool cepObrigatorio;
    bool paisDoModelo; // otherwise always 1058, 4-4, not checked
    int minimoPais;
};

namespace {
using TLeiaute = TNFeXmlWriter::TLeiauteEndereco;
} // namespace

TNFeXmlWriter::TNFeXmlWriter(TNFe& nfe) : NFe(nfe) {
    Opcoes(); // the NF-e options, with their defaults, from the start
}

std::unique_ptr<TMcXmlWriterOptions> TNFeXmlWriter::CreateOptions() {
    return std::make_unique<TNFeXmlWriterOptions>();
}

// The cast is unchecked. It holds because CreateOptions builds a TNFeXmlWriterOptions, so an
// override of CreateOptions must return that type or one derived from it.
TNFeXmlWriterOptions& TNFeXmlWriter::GetOptions() {
    return static_cast<TNFeXmlWriterOptions&>(Opcoes());
}

// An empty message stands for the default text. Callers pass their own where the reason is more
// precise, such as a bad period or a missing value.
void TNFeXmlWriter::alertaInvalido(const QString& ID, const QString& TAG, const QString& Descricao,
                                   const QString& mensagem) {
    RegistrarAlerta(ID, TAG, Descricao, mensagem.isEmpty() ? kConteudoInvalido : mensagem);
}

void TNFeXmlWriter::alertaOcorrencias(const QString& ID, const QString& TAG, const QString& Descricao,
                                      int maximo) {
    RegistrarAlertaOcorrencias(ID, TAG, Descricao, maximo);
}

// Must run before any group is built: infNFe takes its Id from here, and ide writes the cNF and
// cDV that are set here.
void TNFeXmlWriter::montarChave() {
    TIde& ide = NFe.Ide;
    // When a single-issue group (Avulsa) has a CNPJ, that document goes into the key instead of
    // the issuer's. The test is the same trimmed one GerarGrupoAvulsa uses, so the key and the
    // presence of the avulsa group go together.
    const QString documento = TrimMc(NFe.Avulsa.CNPJ).isEmpty() ? NFe.Emit.CNPJCPF : NFe.Avulsa.CNPJ;
    ChaveNFe = MontarChaveAcesso(ide.cUF, documento, ide.serie, DateToQDate(ide.dEmi), ide.nNF,
                                 TpEmisToStr(ide.tpEmis).toInt(), ide.cNF, ide.mod);
    NFe.infNFe.ID = QStringLiteral("NFe") + ChaveNFe;
    // Check digit and numeric code are read back from the finished key, so the cDV and cNF fields
    // of ide agree with the Id even if the key was assembled with another code than the model
    // held.
    ide.cDV = ExtrairDigitoChave(ChaveNFe);
    ide.cNF = ExtrairCodigoNumericoChave(ChaveNFe).toInt();
}

// Returns true however many alerts were recorded, so the caller has to look at ListaDeAlertas to
// learn whether the content was accepted. The resets at the top let the same writer be run again
// without keeping the flags or alerts of the previous run.
bool TNFeXmlWriter::GerarXml() {
    ItemComIBSCBS = false;
    AssinaturaEscrita = false;
    ListaDeAlertas.clear();
    UsaLayout310 = versao() >= 3.10;
    // Field types that depend on the layout, set before any builder runs. Layout 2.00 gives
    // percentages two decimals and unit values ten; 3.10 and 4.00 give percentages four and unit
    // values ten; below 2.00 the two are two and four.
    TipoCampoPercentual = UsaLayout310 ? T::tcxDecimal4 : T::tcxDecimal2;
    TipoCampoValorUnitario = versao() >= 2.00 ? T::tcxDecimal10 : T::tcxDecimal4;

    montarChave();
    Document().Clear();

    const QString ns = QString::fromLatin1(kNFeNamespace);
    auto nfe = CreateElement(QStringLiteral("NFe"), ns);
    // Plain pointer taken before the node is moved into the tree. The move hands over ownership
    // and does not relocate the node, so the pointer stays good for adding infNFe, the supplement
    // and the signature later.
    TMcXmlNode* noNFe = nfe.get();
    // A protocol number decides the root. With one, NFe goes inside nfeProc and protNFe is added
    // after it at the end; without one, NFe is the root itself.
    const bool comProtocolo = !NFe.procNFe.nProt.isEmpty();
    if (comProtocolo) {
        auto proc = CreateElement(QStringLiteral("nfeProc"), ns);
        proc->SetAttribute(QStringLiteral("versao"), versaoTexto(versao()));
        proc->AppendChild(std::move(nfe));
        Document().SetRoot(std::move(proc));
    } else {
        Document().SetRoot(std::move(nfe));
    }

    noNFe->AppendChild(GerarGrupoInfNFe());
    noNFe->AppendChild(GerarGrupoInfNFeSupl());

    const TGerarGrupoAssinatura gga = GetOptions().GerarGrupoAssinatura;
    TSignature& sig = NFe.signature;
    const bool preenchida = sig.Preenchida();
    // Empty means that digest, signature value and certificate are all blank. A signature with
    // just one of them filled is not empty, so ggaSeNaoAssinada writes no group for it, and
    // ggaSeAssinada writes one only if Preenchida accepts it.
    const bool vazia =
        sig.DigestValue.isEmpty() && sig.SignatureValue.isEmpty() && sig.X509Certificate.isEmpty();
    if (gga == TGerarGrupoAssinatura::ggaSempre ||
        (gga == TGerarGrupoAssinatura::ggaSeAssinada && preenchida) ||
        (gga == TGerarGrupoAssinatura::ggaSeNaoAssinada && vazia)) {
        // Set only when the group is going to be written, and derived from the Id montarChave has
        // just made, so the reference points at the infNFe of this run. It replaces any URI the
        // model had.
        sig.URI = QStringLiteral("#NFe") + util::TextoId(NFe.infNFe.ID);
        noNFe->AppendChild(GerarAssinaturaVazia(sig));
        // The group may have been written as a blank frame, for instance under ggaSempre. The flag
        // tells the two cases apart: it is true only when the signature written was already
        // filled.
        AssinaturaEscrita = preenchida;
    }

    if (comProtocolo)
        Document().Root()->AppendChild(GerarGrupoProtNFe());
    return true;
}

// The order of the calls is the order of the elements in the document, which the layout fixes. A
// new group has to be inserted at its place in the sequence, not at the end.
TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoInfNFe() {
    auto inf = CreateElement(QStringLiteral("infNFe"));
    inf->SetAttribute(QStringLiteral("Id"), NFe.infNFe.ID);
    inf->SetAttribute(QStringLiteral("versao"), versaoTexto(versao()));

    inf->AppendChild(GerarGrupoIde());
    inf->AppendChild(GerarGrupoEmit());
    inf->AppendChild(GerarGrupoAvulsa());
    // An NFC-e sold to an anonymous buyer has no recipient.
    const TDest& d = NFe.Dest;
    // For model 65 the group needs a CNPJ or CPF, a foreign document, or an address with UF "EX";
    // a name alone does not bring it in. For any other model it is written regardless, and a
    // missing document is left for the field checks to deal with.
    if (!d.CNPJCPF.isEmpty() || !d.idEstrangeiro.isEmpty() || d.EnderDest.UF == u"EX" || NFe.Ide.mod != 65)
        inf->AppendChild(GerarGrupoDest());
    inf->AppendChild(GerarGrupoRetirada());
    inf->AppendChild(GerarGrupoEntrega());
    for (auto& no : GerarListaAutXML())
        inf->AppendChild(std::move(no));
    for (auto& no : GerarListaDet())
        inf->AppendChild(std::move(no));
    inf->AppendChild(GerarGrupoTotal());
    inf->AppendChild(GerarGrupoTransp());
    inf->AppendChild(GerarGrupoCobr());
    // Payments are a list in layout 4.00 for both models, and in 3.x for NFC-e alone. So a 3.10
    // note of model 65 gets them, while a 3.10 note of model 55 carries only the indPag field of
    // ide.
    if (versao() >= 4.00 || (versao() >= 3.00 && NFe.Ide.mod == 65))
        for (auto& no : GerarListaPag())
            inf->AppendChild(std::move(no));
    inf->AppendChild(GerarGrupoInfIntermed());
    inf->AppendChild(GerarGrupoInfAdic());
    inf->AppendChild(GerarGrupoExporta());
    inf->AppendChild(GerarGrupoCompra());
    inf->AppendChild(GerarGrupoCana());
    if (versao() >= 4.00)
        inf->AppendChild(GerarGrupoInfRespTec());
    inf->AppendChild(GerarGrupoAgropecuario());
    return inf;
}

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoInfNFeSupl() {
    // A local copy, because the CDATA wrapper added below belongs to the output and must not reach
    // the model. An address that contains "?p=" is written as ordinary text; any other is wrapped,
    // so that characters such as "&" between parameters stay literal.
    QString qrCode = NFe.infNFeSupl.qrCode;
    if (qrCode.isEmpty())
        return nullptr;
    // The element writer stores "<![CDATA[...]]>" as a CDATA section.
    if (!qrCode.contains(QStringLiteral("?p=")))
        qrCode = QStringLiteral("<![CDATA[") + qrCode + QStringLiteral("]]>");
    auto supl = CreateElement(QStringLiteral("infNFeSupl"));
    supl->AppendChild(AdicionarCampo(T::tcxTexto, QStringLiteral("ZX02"), QStringLiteral("qrCode"), 60, 1000,
                                     1, qrCode,
                                     QStringLiteral("Texto com o QR-Code impresso no DANFE NFC-e."), false));
    if (versao() >= 4.00)
        supl->AppendChild(AdicionarCampo(
            T::tcxTexto, QStringLiteral("ZX03"), QStringLiteral("urlChave"), 21, 85, 1,
            NFe.infNFeSupl.urlChave,
            QStringLiteral("URL de consulta por chave de acesso a ser impressa no DANFE NFC-e"), false));
    return supl;
}

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoProtNFe() {
    // Node by node: the protocol is copied as the authority returned it, nothing left out or alerted.
    const TProcNFe& p = NFe.procNFe;
    auto prot = CreateElement(QStringLiteral("protNFe"));
    prot->SetAttribute(QStringLiteral("versao"), versaoTexto(versao()));
    TMcXmlNode* inf = prot->AddChild(QStringLiteral("infProt"));
    // From 3.10 on the receipt time carries its zone, worked out from the stored offset and the
    // state of the note; older layouts write it without one.
    const QString dhRecbto = versao() >= 3.10
                                 ? DateTimeWithTimeZone(p.dhRecbto, p.dhRecbtoOffset, NFe.Ide.cUF)
                                 : DateTimeTodh(p.dhRecbto);
    const std::pair<const char*, QString> campos[] = {{"tpAmb", TpAmbToStr(p.tpAmb)},
                                                      {"verAplic", p.verAplic},
                                                      {"chNFe", p.chNFe},
                                                      {"dhRecbto", dhRecbto},
                                                      {"nProt", p.nProt},
                                                      {"digVal", p.digVal},
                                                      {"cStat", QString::number(p.cStat)},
                                                      {"xMotivo", p.xMotivo}};
    // An element is added for each entry even when its value is empty, so a blank digVal still
    // appears as an empty tag. This differs from AdicionarCampo, which is given limits and an
    // occurrence count and is deliberately not used here. A cStat of 0 is written as "0".
    for (const auto& [tag, valor] : campos) {
        TMcXmlNode* no = inf->AddChild(QString::fromLatin1(tag));
        if (!valor.isEmpty())
            no->SetContent(valor);
    }
    return prot;
}

// ---- identification ----

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoIde() {
    TIde& ide = NFe.Ide;
    const double v = versao();
    auto no = CreateElement(QStringLiteral("ide"));
    // Short form of AdicionarCampo for this group. The three numbers are minimum size, maximum
    // size and occurrence, where 1 marks a required field and 0 an optional one.
    auto campo = [&](T tipo, const char* id, const char* tag, int minimo, int maximo, int ocorrencias,
                     const TMcVariant& valor, const QString& descricao) {
        no->AppendChild(AdicionarCampo(tipo, QString::fromLatin1(id), QString::fromLatin1(tag),
                                       int16_t(minimo), int16_t(maximo), int16_t(ocorrencias), valor,
                                       descricao));
    };
    // Kept as a lambda because the references change place with the layout: before tpImp below
    // 3.00, after the contingency fields from 3.00 on. The two calls have opposite conditions, so
    // the list is built and its alerts are recorded just once.
    auto referencias = [&] {
        for (auto& ref : GerarListaNFref())
            no->AppendChild(std::move(ref));
    };

    campo(T::tcxInteiro, "B02", "cUF", 2, 2, 1, ide.cUF, dUF);
    // Typical pattern of this class: the field is written first, then checked against its domain.
    // AdicionarCampo receives only sizes and occurrence, so a two-digit code that belongs to no
    // state has to be caught here.
    if (!ValidarCodigoUF(ide.cUF))
        alertaInvalido(QStringLiteral("B02"), QStringLiteral("cUF"), dUF);
    campo(T::tcxInteiro, "B03", "cNF", 8, 8, 1, ide.cNF, QStringLiteral("Código do Documento Fiscal"));
    campo(T::tcxTexto, "B04", "natOp", 1, 60, 1, ide.natOp,
          QStringLiteral("Descrição da Natureza da Operação"));
    if (v < 4.00)
        campo(T::tcxTexto, "B05", "indPag", 1, 1, 1, IndPagToStr(ide.indPag),
              QStringLiteral("Indicador da forma de pagamento"));
    campo(T::tcxInteiro, "B06", "mod", 2, 2, 1, ide.mod, dMod);
    campo(T::tcxInteiro, "B07", "serie", 1, 3, 1, ide.serie, dSerie);
    campo(T::tcxInteiro, "B08", "nNF", 1, 9, 1, ide.nNF, dNNF);
    if (v >= 3.00) {
        // Size 25 is 10 for the date, 1 for the "T", 8 for the time and 6 for an offset such as
        // "-03:00". The state is passed along with the stored offset to settle the zone.
        campo(T::tcxTexto, "B09", "dhEmi", 25, 25, 1, DateTimeWithTimeZone(ide.dEmi, ide.dEmiOffset, ide.cUF),
              dEmiDesc);
        // Only model 55 has an exit date in these layouts, and an unset one is skipped here,
        // before it could be formatted as a date and time.
        if (ide.mod == 55 && !DataVazia(ide.dSaiEnt))
            campo(T::tcxTexto, "B10", "dhSaiEnt", 25, 25, 0,
                  DateTimeWithTimeZone(ide.dSaiEnt, ide.dSaiEntOffset, ide.cUF), dSaiEntDesc);
    } else {
        campo(T::tcxData, "B09", "dEmi", 10, 10, 1, TMcVariant::DataHora(ide.dEmi), dEmiDesc);
        campo(T::tcxData, "B10", "dSaiEnt", 10, 10, 0, TMcVariant::DataHora(ide.dSaiEnt), dSaiEntDesc);
        // The hour has no meaning without its day, so hSaiEnt is written only when dSaiEnt is set,
        // even if the model holds an hour.
        if (ide.dSaiEnt > 0)
            campo(T::tcxHora, "B10a", "hSaiEnt", 8, 8, 0, TMcVariant::DataHora(ide.hSaiEnt),
                  QStringLiteral("Hora de saída ou entrada da mercadoria/produto"));
    }
    campo(T::tcxData, "B09", "dPrevEntrega", 10, 10, 0, TMcVariant::DataHora(ide.dPrevEntrega),
          QStringLiteral("Data de previsão de entrega"));
    campo(T::tcxTexto, "B11", "tpNF", 1, 1, 1, TpNFToStr(ide.tpNF),
          QStringLiteral("Tipo do Documento Fiscal"));
    if (v >= 3.00)
        campo(T::tcxTexto, "B11a", "idDest", 1, 1, 1, IdDestToStr(ide.idDest),
              QStringLiteral("Destino da Operação"));
    const QString dMunFG = QStringLiteral("Código do Município FG");
    campo(T::tcxInteiro, "B12", "cMunFG", 7, 7, 1, ide.cMunFG, dMunFG);
    if (!ValidarCodigoMunicipio(ide.cMunFG))
        alertaInvalido(QStringLiteral("B12"), QStringLiteral("cMunFG"), dMunFG);
    // Zero means no separate place of consumption was given, so neither the field nor its
    // municipality check applies.
    if (ide.cMunFGIBS > 0) {
        const QString d = QStringLiteral("Código do Município de consumo, fato gerador do IBS / CBS");
        campo(T::tcxInteiro, "B12a", "cMunFGIBS", 7, 7, 0, ide.cMunFGIBS, d);
        if (!ValidarCodigoMunicipio(ide.cMunFGIBS))
            alertaInvalido(QStringLiteral("B12"), QStringLiteral("cMunFGIBS"), d);
    }
    if (v < 3.00)
        referencias();
    campo(T::tcxTexto, "B21", "tpImp", 1, 1, 1, TipoImpressaoToString(ide.tpImp),
          QStringLiteral("Formato de Impressão do Documento Auxiliar"));
    campo(T::tcxTexto, "B22", "tpEmis", 1, 1, 1, TpEmisToStr(ide.tpEmis), QStringLiteral("Tipo de Emissão"));
    campo(T::tcxInteiro, "B23", "cDV", 1, 1, 1, ide.cDV, QStringLiteral("Digito Verificador"));
    campo(T::tcxTexto, "B24", "tpAmb", 1, 1, 1, TpAmbToStr(ide.tpAmb),
          QStringLiteral("Identificação do Ambiente"));
    campo(T::tcxTexto, "B25", "finNFe", 1, 1, 1, FinNFeToStr(ide.finNFe),
          QStringLiteral("Finalidade de emissão da NFe"));
    // The kind of debit or credit note is written only under the matching purpose. A tpNFDebito
    // left in the model of a normal note has no effect, and the two tags exclude each other
    // because finNFe has a single value.
    if (v >= 4.00 && ide.finNFe == TpcnFinalidadeNFe::fnDebito)
        campo(T::tcxTexto, "B25a", "tpNFDebito", 2, 2, 0, tpNFDebitoToString(ide.tpNFDebito),
              QStringLiteral("Tipo de Nota de Débito"));
    if (v >= 4.00 && ide.finNFe == TpcnFinalidadeNFe::fnCredito)
        campo(T::tcxTexto, "B25b", "tpNFCredito", 2, 2, 0, tpNFCreditoToString(ide.tpNFCredito),
              QStringLiteral("Tipo de Nota de Crédito"));
    if (v >= 3.00) {
        campo(T::tcxTexto, "B25a", "indFinal", 1, 1, 1, IndFinalToStr(ide.indFinal),
              QStringLiteral("Indicador de Operação com Consumidor Final"));
        campo(T::tcxTexto, "B25b", "indPres", 1, 1, 1, IndPresToStr(ide.indPres),
              QStringLiteral("Indicador de Presença do Consumidor Final"));
    }
    if (v >= 4.00)
        campo(T::tcxTexto, "B25b", "indIntermed", 1, 1, 0, IndIntermedToStr(ide.indIntermed),
              QStringLiteral("Indicador de Intermediador/marketplace"));
    campo(T::tcxTexto, "B26", "procEmi", 1, 1, 1, ProcEmiToStr(ide.procEmi),
          QStringLiteral("Processo de emissão do DF-e"));
    campo(T::tcxTexto, "B27", "verProc", 1, 20, 1, ide.verProc,
          QStringLiteral("Versão do processo de emissão"));
    // Either value alone marks the note as issued in contingency, and then both fields are
    // required. A justification without a date, or the reverse, is therefore sent through with its
    // partner empty instead of being dropped.
    if (ide.dhCont > 0 || !ide.xJust.isEmpty()) {
        if (v >= 3.00)
            campo(T::tcxTexto, "B28", "dhCont", 25, 25, 1,
                  DateTimeWithTimeZone(ide.dhCont, ide.dhContOffset, ide.cUF), dDhCont);
        else
            campo(T::tcxTexto, "B28", "dhCont", 19, 19, 1, DateTimeTodh(ide.dhCont), dDhCont);
        campo(T::tcxTexto, "B29", "xJust", 1, 256, 1, ide.xJust,
              QStringLiteral("Justificativa da entrada em contingência"));
    }
    if (v >= 3.00)
        referencias();
    no->AppendChild(GerarGrupoGCompraGov());
    no->AppendChild(GerarGrupoGPagAntecipado());
    return no;
}

// Each item of the collection becomes one NFref. The five builders take the index and test their
// own key field, returning null for the kinds the item is not, so the item needs no type marker.
// More than 999 references are still all written; the excess only adds an alert.
TNFeXmlWriter::TNos TNFeXmlWriter::GerarListaNFref() {
    TNos lista;
    const TNFrefCollection& refs = NFe.Ide.NFref;
    for (int i = 0; i < refs.Count(); ++i) {
        auto no = CreateElement(QStringLiteral("NFref"));
        no->AppendChild(GerarGrupoRefNFe(i));
        no->AppendChild(GerarGrupoRefNF(i));
        no->AppendChild(GerarGrupoRefNFP(i));
        no->AppendChild(GerarGrupoRefCTe(i));
        no->AppendChild(GerarGrupoRefECF(i));
        lista.push_back(std::move(no));
    }
    if (refs.Count() > 999)
        alertaOcorrencias(QStringLiteral("B12a"), QStringLiteral("NFref"),
                          QStringLiteral("Quantidade de Documento Fiscal"), 999);
    return lista;
}

// refNFe wins over refNFeSig when both are filled. Only refNFe goes through ValidarChaveAcesso,
// and the text checked is the one returned by ChaveEscrita, that is, the one written, not the raw
// model value.
TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoRefNFe(int i) {
    const TNFrefCollectionItem& r = *NFe.Ide.NFref.GetItem(i);
    const QString d = QStringLiteral("Chave de acesso das NF-e referenciadas");
    if (!r.refNFe.isEmpty()) {
        const QString refNFe = ChaveEscrita(r.refNFe);
        auto no = AdicionarCampo(T::tcxDigitos, QStringLiteral("B13"), QStringLiteral("refNFe"), 44, 44, 1,
                                 refNFe, d);
        if (!ValidarChaveAcesso(refNFe))
            alertaInvalido(QStringLiteral("B13"), QStringLiteral("refNFe"), d);
        return no;
    }
    if (!r.refNFeSig.isEmpty())
        return AdicionarCampo(T::tcxDigitos, QStringLiteral("B13"), QStringLiteral("refNFeSig"), 44, 44, 1,
                              ChaveEscrita(r.refNFeSig), d);
    return nullptr;
}

// A note number above zero is what marks this kind of reference as filled; the other fields are
// not looked at to decide. Once it is present, each field is required, and state, period and model
// are also checked against their domains.
TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoRefNF(int i) {
    const TRefNF& r = NFe.Ide.NFref.GetItem(i)->RefNF;
    if (r.nNF <= 0)
        return nullptr;
    auto no = CreateElement(QStringLiteral("refNF"));
    no->AppendChild(
        AdicionarCampo(T::tcxInteiro, QStringLiteral("B15"), QStringLiteral("cUF"), 2, 2, 1, r.cUF, dUF));
    if (!ValidarCodigoUF(r.cUF))
        alertaInvalido(QStringLiteral("B15"), QStringLiteral("cUF"), dUF);
    const QString dAAMM = QStringLiteral("Ano e Mês");
    no->AppendChild(
        AdicionarCampo(T::tcxDigitos, QStringLiteral("B16"), QStringLiteral("AAMM"), 4, 4, 1, r.AAMM, dAAMM));
    if (!ValidarAAMM(r.AAMM))
        alertaInvalido(QStringLiteral("B16"), QStringLiteral("AAMM"), dAAMM,
                       QStringLiteral("Periodo inválido"));
    no->AppendChild(AddNodeCNPJ(QStringLiteral("B17"), r.CNPJ, 1058, true));
    no->AppendChild(
        AdicionarCampo(T::tcxInteiro, QStringLiteral("B18"), QStringLiteral("mod"), 2, 2, 1, r.mod, dMod));
    // The accepted models depend on the layout version, so the same reference may pass in one
    // version and raise an alert in another.
    if (!ValidarModeloNFRef(r.mod, versao()))
        alertaInvalido(QStringLiteral("B18"), QStringLiteral("mod"), dMod,
                       QStringLiteral("Modelo de documento inválido"));
    no->AppendChild(AdicionarCampo(T::tcxInteiro, QStringLiteral("B19"), QStringLiteral("serie"), 1, 3, 1,
                                   r.serie, dSerie));
    no->AppendChild(
        AdicionarCampo(T::tcxInteiro, QStringLiteral("B20"), QStringLiteral("nNF"), 1, 9, 1, r.nNF, dNNF));
    return no;
}

// Reference to a rural producer's note. It differs from refNF in accepting a CPF as well as a
// CNPJ, and in having a state registration. Again nNF above zero decides whether it exists.
TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoRefNFP(int i) {
    const TRefNFP& r = NFe.Ide.NFref.GetItem(i)->RefNFP;
    if (r.nNF <= 0)
        return nullptr;
    auto no = CreateElement(QStringLiteral("refNFP"));
    no->AppendChild(
        AdicionarCampo(T::tcxInteiro, QStringLiteral("B20b"), QStringLiteral("cUF"), 2, 2, 1, r.cUF, dUF));
    if (!ValidarCodigoUF(r.cUF))
        alertaInvalido(QStringLiteral("B20b"), QStringLiteral("cUF"), dUF);
    const QString dAAMM = QStringLiteral("Ano e Mês");
    no->AppendChild(AdicionarCampo(T::tcxDigitos, QStringLiteral("B20c"), QStringLiteral("AAMM"), 4, 4, 1,
                                   r.AAMM, dAAMM));
    if (!ValidarAAMM(r.AAMM))
        alertaInvalido(QStringLiteral("B20c"), QStringLiteral("AAMM"), dAAMM,
                       QStringLiteral("Periodo inválido"));
    no->AppendChild(AddNodeCNPJCPF(QStringLiteral("B20d"), QStringLiteral("B20e"), r.CNPJCPF, true, true));
    no->AppendChild(
        AdicionarCampo(T::tcxTexto, QStringLiteral("B20f"), QStringLiteral("IE"), 1, 14, 1, r.IE, dIE));
    // In this record the model is text. A value that is not a number converts to 0 and goes on to
    // AdicionarCampo as such.
    no->AppendChild(AdicionarCampo(T::tcxInteiro, QStringLiteral("B20f"), QStringLiteral("mod"), 2, 2, 1,
                                   r.mod.toInt(), dMod));
    no->AppendChild(AdicionarCampo(T::tcxInteiro, QStringLiteral("B20g"), QStringLiteral("serie"), 1, 3, 1,
                                   r.serie, dSerie));
    no->AppendChild(
        AdicionarCampo(T::tcxInteiro, QStringLiteral("B20h"), QStringLiteral("nNF"), 1, 9, 1, r.nNF, dNNF));
    return no;
}

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoRefCTe(int i) {
    const TNFrefCollectionItem& r = *NFe.Ide.NFref.GetItem(i);
    if (r.refCTe.isEmpty())
        return nullptr;
    const QString d = QStringLiteral("Chave de acesso do CT-e referenciado");
    const QString refCTe = ChaveEscrita(r.refCTe);
    auto no =
        AdicionarCampo(T::tcxDigitos, QStringLiteral("B20i"), QStringLiteral("refCTe"), 44, 44, 1, refCTe, d);
    if (!ValidarChaveAcesso(refCTe))
        alertaInvalido(QStringLiteral("B20i"), QStringLiteral("refCTe"), d);
    return no;
}

// Here the marker is the text of nCOO, not a number, so "0" already counts as filled. Both
// counters are cut down to digits and converted: "000123" reaches AdicionarCampo as 123, with the
// fixed size of 6 given apart.
TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoRefECF(int i) {
    const TRefECF& r = NFe.Ide.NFref.GetItem(i)->RefECF;
    if (r.nCOO.isEmpty())
        return nullptr;
    auto no = CreateElement(QStringLiteral("refECF"));
    no->AppendChild(AdicionarCampo(T::tcxTexto, QStringLiteral("B20k"), QStringLiteral("mod"), 2, 2, 1,
                                   ModECFToStr(r.mod), dMod));
    no->AppendChild(AdicionarCampo(T::tcxInteiro, QStringLiteral("B20l"), QStringLiteral("nECF"), 3, 3, 1,
                                   OnlyNumber(r.nECF).toInt(),
                                   QStringLiteral("Número de ordem seqüencial do ECF")));
    no->AppendChild(AdicionarCampo(T::tcxInteiro, QStringLiteral("B20m"), QStringLiteral("nCOO"), 6, 6, 1,
                                   OnlyNumber(r.nCOO).toInt(),
                                   QStringLiteral("Número do Contador de Ordem de Operação - COO")));
    return no;
}

// ---- parties ----

namespace {

// After the ids come the minimum size of xBairro, whether CEP is required, whether the country
// comes from the model, and the minimum size of xPais. The issuer is the strict case: two
// characters, CEP required and the country fixed.
const TLeiaute kEnderEmit = {
    {"C06", "C07", "C08", "C09", "C10", "C11", "C12", "C13", "C14", "C15", "C16", "", ""}, 2, true, false, 1};
const TLeiaute kEnderDest = {
    {"E06", "E07", "E08", "E09", "E10", "E11", "E12", "E13", "E14", "E15", "E16", "", ""}, 1, false, true, 2};
// Pick-up and delivery follow the recipient's rules but also have ids for email and IE. Their
// first id supplies the letter from which GerarLocal forms the ids of its own fields.
const TLeiaute kRetirada = {
    {"F03", "F04", "F05", "F06", "F07", "F08", "F09", "F10", "F11", "F12", "F13", "F14", "F15"},
    1,
    false,
    true,
    2};
const TLeiaute kEntrega = {
    {"G03", "G04", "G05", "G06", "G07", "G08", "G09", "G10", "G11", "G12", "G13", "G14", "G15"},
    1,
    false,
    true,
    2};

// Positions in TLeiauteEndereco::ids. Inserting or moving a name here shifts the ids of all four
// tables, so that alerts would point at the wrong field.
enum Campo { xLgr, nro, xCpl, xBairro, cMun, xMun, UF, CEP, cPais, xPais, fone, email, IE };

} // namespace

// Returns the municipality, its name and the state as they are to be written, normalized according
// to the options. The model keeps its own values, so callers must write and check the returned
// ones, not those of the address.
TNFeXmlWriter::TEnderecoPreparado TNFeXmlWriter::PrepararEndereco(int cMun, const QString& xMun,
                                                                  const QString& UF, int cPais) const {
    // The cast is there only to reach GetOptions, which is not const. The options are read and not
    // changed.
    const TNFeXmlWriterOptions& op = const_cast<TNFeXmlWriter*>(this)->GetOptions();
    const TMunicipioEndereco m =
        NormalizarMunicipioEndereco(cMun, xMun, UF, cPais, op.NormatizarMunicipios, op.PathArquivoMunicipios);
    return {m.cMun, m.xMun, m.UF};
}

// Writes the fields common to the four kinds of address straight into the parent, with the
// differences taken from the layout table. Municipality and state are checked after normalization,
// so a code that was corrected there raises no alert.
void TNFeXmlWriter::GerarCamposEndereco(TMcXmlNode& pai, const TLeiauteEndereco& l, const TEndereco& e,
                                        QString* UFEscrita) {
    auto campo = [&](Campo c, T tipo, int minimo, int maximo, int ocorrencias, const TMcVariant& valor,
                     const char* tag, const QString& descricao) {
        pai.AppendChild(AdicionarCampo(tipo, QString::fromLatin1(l.ids[c]), QString::fromLatin1(tag),
                                       int16_t(minimo), int16_t(maximo), int16_t(ocorrencias), valor,
                                       descricao));
    };
    auto alerta = [&](Campo c, const char* tag, const QString& descricao) {
        alertaInvalido(QString::fromLatin1(l.ids[c]), QString::fromLatin1(tag), descricao);
    };
    // The country used for normalizing must be the one written below: the model's where the layout
    // allows it, otherwise 1058 even if the model says something else.
    const int pais = l.paisDoModelo ? e.cPais : 1058;
    const TEnderecoPreparado p = PrepararEndereco(e.cMun, e.xMun, e.UF, pais);
    // Hands the state back as written, for a caller that has to check a state registration against
    // it.
    if (UFEscrita)
        *UFEscrita = p.UF;

    campo(xLgr, T::tcxTexto, 2, 60, 1, e.xLgr, "xLgr", QStringLiteral("Logradouro"));
    campo(nro, T::tcxTexto, 1, 60, 1, CompletarCodigoComZeros(GetOptions().CompletarNumeroEndereco, e.nro),
          "nro", QStringLiteral("Número do Logradouro"));
    campo(xCpl, T::tcxTexto, 1, 60, 0, e.xCpl, "xCpl", QStringLiteral("Complemento"));
    campo(xBairro, T::tcxTexto, l.minimoBairro, 60, 1, e.xBairro, "xBairro", QStringLiteral("Bairro"));
    const QString dMun = QStringLiteral("Código IBGE do município");
    campo(cMun, T::tcxInteiro, 1, 7, 1, p.cMun, "cMun", dMun);
    if (!ValidarCodigoMunicipio(p.cMun))
        alerta(cMun, "cMun", dMun);
    campo(xMun, T::tcxTexto, 2, 60, 1, p.xMun, "xMun", QStringLiteral("Nome do município"));
    const QString dUFSigla = QStringLiteral("Sigla da UF");
    campo(UF, T::tcxTexto, 2, 2, 1, p.UF, "UF", dUFSigla);
    if (!ValidarSiglaUF(p.UF))
        alerta(UF, "UF", dUFSigla);
    campo(CEP, T::tcxTexto, 8, 8, l.cepObrigatorio ? 1 : 0, e.CEP, "CEP", QStringLiteral("CEP"));
    const QString dPais = QStringLiteral("Código do País");
    if (l.paisDoModelo) {
        campo(cPais, T::tcxInteiro, 2, 4, 0, e.cPais, "cPais", dPais);
        // Unlike the neighbouring validators, this one returns a number, and 0 is the result that
        // raises no alert. Do not turn it into a plain negation like the others.
        if (ValidarCodigoPais(e.cPais) != 0)
            alerta(cPais, "cPais", dPais);
    } else {
        campo(cPais, T::tcxInteiro, 4, 4, 0, 1058, "cPais", dPais);
    }
    campo(xPais, T::tcxTexto, l.minimoPais, 60, 0, e.xPais, "xPais", QStringLiteral("Nome do País"));
    campo(fone, T::tcxTexto, 6, 14, 0, OnlyNumber(e.fone), "fone", QStringLiteral("Telefone"));
}

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoEmit() {
    const TEmit& e = NFe.Emit;
    auto no = CreateElement(QStringLiteral("emit"));
    no->AppendChild(AddNodeCNPJCPF(QStringLiteral("C02"), QStringLiteral("C02a"), e.CNPJCPF, true, true));
    no->AppendChild(AdicionarCampo(T::tcxTexto, QStringLiteral("C03"), QStringLiteral("xNome"), 2, 60, 1,
                                   e.xNome, dXNome));
    no->AppendChild(AdicionarCampo(T::tcxTexto, QStringLiteral("C04"), QStringLiteral("xFant"), 1, 60, 0,
                                   e.xFant, QStringLiteral("Nome fantasia")));
    no->AppendChild(GerarGrupoEnderEmit());
    no->AppendChild(AdicionarCampo(T::tcxTexto, QStringLiteral("C17"), QStringLiteral("IE"), 0, 14, 1,
                                   ieEscrita(e.IE), dIE));
    // Skipped when the tax authority itself issues the note through peAvulsaFisco. The
    // registration is checked against the state in ide.cUF, not the one in the issuer's address,
    // and a missing one gets a message of its own.
    if (GetOptions().ConferirIE && NFe.Ide.procEmi != TMcProcessoEmissao::peAvulsaFisco) {
        if (e.IE.isEmpty())
            alertaInvalido(QStringLiteral("C17"), QStringLiteral("IE"), dIE, kNenhumValor);
        else if (!IEEhValida(e.IE, CUFtoUF(NFe.Ide.cUF)))
            alertaInvalido(QStringLiteral("C17"), QStringLiteral("IE"), dIE);
    }
    no->AppendChild(AdicionarCampo(T::tcxTexto, QStringLiteral("C18"), QStringLiteral("IEST"), 2, 14, 0,
                                   e.IEST, QStringLiteral("Inscrição Estadual do Substituto tributário")));
    no->AppendChild(AdicionarCampo(T::tcxTexto, QStringLiteral("C19"), QStringLiteral("IM"), 1, 15, 0, e.IM,
                                   QStringLiteral("Inscrição Municipal")));
    // CNAE accompanies the municipal registration: without IM it is left out, even if the model
    // has it.
    if (!e.IM.isEmpty())
        no->AppendChild(AdicionarCampo(T::tcxTexto, QStringLiteral("C20"), QStringLiteral("CNAE"), 7, 7, 0,
                                       e.CNAE,
                                       QStringLiteral("Classificação Nacional de Atividades Econômicas")));
    if (versao() >= 2.00)
        no->AppendChild(AdicionarCampo(T::tcxTexto, QStringLiteral("C21"), QStringLiteral("CRT"), 1, 1, 1,
                                       CRTToStr(e.CRT), QStringLiteral("Código de Regime Tributário")));
    return no;
}

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoEnderEmit() {
    auto no = CreateElement(QStringLiteral("enderEmit"));
    GerarCamposEndereco(*no, kEnderEmit, NFe.Emit.EnderEmit);
    return no;
}

// A CNPJ of nothing but blanks counts as absent, as in montarChave. From there on the agency,
// agent and issuing office are required, while the collection document and its dates and value are
// optional.
TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoAvulsa() {
    const TAvulsa& a = NFe.Avulsa;
    if (TrimMc(a.CNPJ).isEmpty())
        return nullptr;
    auto no = CreateElement(QStringLiteral("avulsa"));
    auto campo = [&](T tipo, const char* id, const char* tag, int minimo, int maximo, int ocorrencias,
                     const TMcVariant& valor, const QString& descricao) {
        no->AppendChild(AdicionarCampo(tipo, QString::fromLatin1(id), QString::fromLatin1(tag),
                                       int16_t(minimo), int16_t(maximo), int16_t(ocorrencias), valor,
                                       descricao));
    };
    campo(T::tcxTexto, "D02", "CNPJ", 14, 14, 1, a.CNPJ, QStringLiteral("CNPJ(MF)"));
    campo(T::tcxTexto, "D03", "xOrgao", 1, 60, 1, a.xOrgao, QStringLiteral("Orgão emitente"));
    campo(T::tcxTexto, "D04", "matr", 1, 60, 1, a.matr, QStringLiteral("Matrícula do agente"));
    campo(T::tcxTexto, "D05", "xAgente", 1, 60, 1, a.xAgente, QStringLiteral("Nome do agente"));
    campo(T::tcxTexto, "D06", "fone", 6, 14, 0, OnlyNumber(a.fone), QStringLiteral("Telefone"));
    const QString dUFSigla = QStringLiteral("Sigla da UF");
    campo(T::tcxTexto, "D07", "UF", 2, 2, 1, a.UF, dUFSigla);
    if (!ValidarSiglaUF(a.UF))
        alertaInvalido(QStringLiteral("D07"), QStringLiteral("UF"), dUFSigla);
    campo(T::tcxTexto, "D08", "nDAR", 1, 60, 0, a.nDAR,
          QStringLiteral("Número do Documento Arrecadação de Receita"));
    campo(T::tcxData, "D09", "dEmi", 10, 10, 0, TMcVariant::DataHora(a.dEmi), dEmiDesc);
    campo(T::tcxDecimal2, "D10", "vDAR", 1, 15, 0, a.vDAR,
          QStringLiteral("Valor total constante no Documento de arrecadação de Receita"));
    campo(T::tcxTexto, "D11", "repEmi", 1, 60, 1, a.repEmi, QStringLiteral("Repartição Fiscal emitente"));
    campo(T::tcxData, "D12", "dPag", 10, 10, 0, TMcVariant::DataHora(a.dPag),
          QStringLiteral("Data de pagamento do Documento de Arrecadação"));
    return no;
}

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoDest() {
    TDest& d = NFe.Dest;
    const bool modelo55 = NFe.Ide.mod == 55;
    auto no = CreateElement(QStringLiteral("dest"));
    // Foreign means a foreign document is given, or a country is set that is not 1058. A country
    // of 0 counts as not informed, so a recipient without address data stays on the CNPJ/CPF side.
    const bool estrangeiro =
        !d.idEstrangeiro.isEmpty() || (d.EnderDest.cPais != 0 && d.EnderDest.cPais != 1058);
    // A foreign recipient gets idEstrangeiro in place of CNPJ/CPF, with minimum size 0: a buyer
    // with another country and no document still takes this branch, with an empty value. Layouts
    // below 3.00 go to CNPJ/CPF in either case.
    if (versao() >= 3.00 && estrangeiro)
        no->AppendChild(AdicionarCampo(T::tcxTexto, QStringLiteral("E03a"), QStringLiteral("idEstrangeiro"),
                                       0, 20, 1, d.idEstrangeiro,
                                       QStringLiteral("Documento de Identificação do Estrangeiro")));
    else
        no->AppendChild(
            AddNodeCNPJCPF(QStringLiteral("E02"), QStringLiteral("E03"), d.CNPJCPF, modelo55, true));
    // In the test environment the recipient's name is replaced by the fixed text. The replacement
    // is made in the model, so the original name is no longer there after generation, and a
    // nameless NFC-e buyer also gets this text.
    if (NFe.Ide.tpAmb == TMcTipoAmbiente::taHomologacao)
        d.xNome = kHomologacao;
    no->AppendChild(AdicionarCampo(T::tcxTexto, QStringLiteral("E04"), QStringLiteral("xNome"), 2, 60,
                                   modelo55 ? 1 : 0, d.xNome, dXNome));
    // The address is built, and checked, only where it is written: an NFC-e to a buyer without one names
    // no alert of a group it leaves out. The state the IE is checked against is the address's all the same.
    QString uf;
    if (modelo55 || !d.EnderDest.xLgr.isEmpty())
        no->AppendChild(GerarGrupoEnderDest(uf));
    else
        uf = PrepararEndereco(d.EnderDest.cMun, d.EnderDest.xMun, d.EnderDest.UF, d.EnderDest.cPais).UF;
    if (versao() >= 3.10)
        no->AppendChild(AdicionarCampo(T::tcxTexto, QStringLiteral("E16a"), QStringLiteral("indIEDest"), 1, 1,
                                       1, indIEDestToString(d.indIEDest),
                                       QStringLiteral("Indicador da IE do Destinatário")));
    else
        d.indIEDest = TindIEDest::inContribuinte;
    // From 3.00 on an empty registration is left out; below that it is written even when empty,
    // except for model 65. A registration of two blanks on an NFC-e is trimmed to nothing, so no
    // tag is written, yet the check below still records an alert because the raw value is not
    // empty.
    if (d.indIEDest != TindIEDest::inIsento && (!d.IE.isEmpty() || versao() < 3.00)) {
        const QString ie = TrimMc(d.IE);
        if (!(ie.isEmpty() && NFe.Ide.mod == 65))
            no->AppendChild(AdicionarCampo(T::tcxTexto, QStringLiteral("E17"), QStringLiteral("IE"), 0, 14, 1,
                                           ieEscrita(ie), dIE));
        // Blanks are a registration given, and no valid one.
        if (GetOptions().ConferirIE && !d.IE.isEmpty() && ie != kIsento && !IEEhValida(ie, uf))
            alertaInvalido(QStringLiteral("E17"), QStringLiteral("IE"), dIE);
    }
    const QString dSuframa = QStringLiteral("Inscrição na SUFRAMA");
    no->AppendChild(AdicionarCampo(T::tcxTexto, QStringLiteral("E18"), QStringLiteral("ISUF"), 8, 9, 0,
                                   d.ISUF, dSuframa));
    if (GetOptions().ConferirIE && !d.ISUF.isEmpty() && !ValidarInscricaoSUFRAMA(d.ISUF))
        alertaInvalido(QStringLiteral("E18"), QStringLiteral("ISUF"), dSuframa);
    no->AppendChild(AdicionarCampo(T::tcxTexto, QStringLiteral("E18a"), QStringLiteral("IM"), 1, 15, 0, d.IM,
                                   QStringLiteral("Inscrição Municipal")));
    no->AppendChild(AdicionarCampo(T::tcxTexto, QStringLiteral("E19"), QStringLiteral("email"), 1, 60, 0,
                                   d.email, QStringLiteral("Endereço de E-mail")));
    return no;
}

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoEnderDest(QString& UFEscrita) {
    auto no = CreateElement(QStringLiteral("enderDest"));
    GerarCamposEndereco(*no, kEnderDest, NFe.Dest.EnderDest, &UFEscrita);
    return no;
}

// Shared by pick-up and delivery. A blank street means there is no such place, and the whole group
// is omitted whatever else is filled. Email and IE are added after the common address fields
// because only these two groups have them.
TNFeXmlWriter::TNo TNFeXmlWriter::GerarLocal(const QString& tag, const TLeiauteEndereco& l,
                                             const TLocalRetiradaEntrega& local) {
    if (TrimMc(local.xLgr).isEmpty())
        return nullptr;
    // The first id gives the group's letter: "F03" yields "F", and with it F02, F02a and F02b; the
    // delivery table yields G02, G02a and G02b in the same way.
    const QString letra = QString::fromLatin1(l.ids[xLgr]).left(1);
    auto no = CreateElement(tag);
    if (!local.CNPJCPF.isEmpty())
        no->AppendChild(AddNodeCNPJCPF(letra + QStringLiteral("02"), letra + QStringLiteral("02a"),
                                       local.CNPJCPF, true, false));
    no->AppendChild(AdicionarCampo(T::tcxTexto, letra + QStringLiteral("02b"), QStringLiteral("xNome"), 2, 60,
                                   0, local.xNome, dXNome));
    GerarCamposEndereco(*no, l, local);
    no->AppendChild(AdicionarCampo(T::tcxTexto, QString::fromLatin1(l.ids[email]), QStringLiteral("email"), 1,
                                   60, 0, local.email, QStringLiteral("Endereço de E-mail")));
    no->AppendChild(AdicionarCampo(T::tcxTexto, QString::fromLatin1(l.ids[IE]), QStringLiteral("IE"), 2, 14,
                                   0, OnlyNumber(local.IE), dIE));
    return no;
}

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoRetirada() {
    return GerarLocal(QStringLiteral("retirada"), kRetirada, NFe.Retirada);
}

TNFeXmlWriter::TNo TNFeXmlWriter::GerarGrupoEntrega() {
    return GerarLocal(QStringLiteral("entrega"), kEntrega, NFe.Entrega);
}

// One autXML for each person allowed to obtain the document, in collection order. The limit of 10
// does not cut the list: with 12 entries all 12 are written and a single alert reports the excess.
TNFeXmlWriter::TNos TNFeXmlWriter::GerarListaAutXML() {
    TNos lista;
    for (const auto& item : NFe.autXML) {
        auto no = CreateElement(QStringLiteral("autXML"));
        no->AppendChild(
            AddNodeCNPJCPF(QStringLiteral("G51"), QStringLiteral("G52"), item->CNPJCPF, true, true));
        lista.push_back(std::move(no));
    }
    if (NFe.autXML.Count() > 10)
        alertaOcorrencias(QStringLiteral("G50"), QStringLiteral("autXML"), QString(), 10);
    return lista;
}

} // namespace nfe
