/*
 * Carries a CT-e document between its model and its XML texts: writing, signing, checking,
 * reading, naming and saving it. New text enters through guardarXml, which keeps the original,
 * signed and validated texts consistent with one another. Signing writes the model, stores the
 * signature in it, adds the QR code and writes again; validation then works on the signed text
 * when there is one. The component supplies configuration, certificate, schemas and file saving.
 * The list part picks the element names for a loaded text before handing it to the shared loader.
 */
#include "cte/services/McCTeConhecimentos.h"

#include "cte/model/McCTeClasses.h"
#include "cte/model/McCTeXmlReader.h"
#include "cte/model/McCTeXmlWriter.h"
#include "cte/services/McCTe.h"
#include "dfe/base/McDFeLeiaute.h"
#include "dfe/util/DFeUtil.h"
#include "dfe/xml/McXmlLeitura.h"
#include "dfe/xml/McXmlRecorte.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/util/ChaveAcesso.h"

#include <QFileInfo>

namespace cte {

namespace {

const QString kNs = QString::fromLatin1(kCTeNamespace);

// Shared by elementoDocumento and ConferirSchemas, so the root element and the schema layout agree
// on what is simplified.
bool simplificado(const TCTe& c) {
    return c.ide.tpCTe == TpcteTipoCTe::tcCTeSimp || c.ide.tpCTe == TpcteTipoCTe::tcSubstCTeSimpl;
}

} // namespace

// ------------------------------------------------------------------------------------------- document

Conhecimento::Conhecimento(TMcCTe& owner)
    : m_owner(owner), m_cte(std::make_unique<TCTe>()), m_leitorIni(*m_cte), m_escritorIni(*m_cte) {
    // These values are copied once, when the document is created; the writer options, by contrast,
    // are read from the configuration at every writing.
    TConfiguracoesCTe& c = configuracoes();
    TCTe& d = *m_cte;
    d.ide.tpCTe = TpcteTipoCTe::tcNormal;
    d.ide.verProc = QStringLiteral("McCTe");
    d.ide.indGlobalizado = TIndicador::tiNao;
    d.infCteSub.indAlteraToma = TIndicador::tiNao;
    d.ide.mod = c.Geral().ModeloDFCodigo();
    d.infCTe.versao = VersaoCTeToDbl(c.Geral().VersaoDF());
    d.ide.tpAmb = c.WebServices().Ambiente();
    d.ide.tpEmis = c.Geral().FormaEmissao();
    // Without a DACTE component tpImp keeps the model's own default.
    if (m_owner.DACTE())
        d.ide.tpImp = m_owner.DACTE()->TipoImpressaoDACTE();
}

// Defined here because the header only forward-declares TCTe, and unique_ptr needs the complete
// type to delete it.
Conhecimento::~Conhecimento() = default;

TConfiguracoesCTe& Conhecimento::configuracoes() const {
    return m_owner.Configuracoes();
}

QString Conhecimento::NumID() const {
    return util::TextoId(m_cte->infCTe.Id).trimmed();
}

int Conhecimento::cStat() const {
    return m_cte->procCTe.cStat;
}

QString Conhecimento::Msg() const {
    return m_cte->procCTe.xMotivo;
}

bool Conhecimento::Confirmado() const {
    return TMcCTe::CStatAutorizado(m_cte->procCTe.cStat);
}

bool Conhecimento::Processado() const {
    return TMcCTe::CStatProcessado(m_cte->procCTe.cStat);
}

QString Conhecimento::DigestDFe() const {
    return m_cte->signature.DigestValue;
}

TMcTipoAmbiente Conhecimento::AmbienteDFe() const {
    return m_cte->ide.tpAmb;
}

// Models 67 and 64 are decided first, so tpCTe matters only for the rest: mod 67 with a simplified
// tpCTe still gives "CTeOS".
QString Conhecimento::elementoDocumento() const {
    if (m_cte->ide.mod == 67)
        return QStringLiteral("CTeOS");
    if (m_cte->ide.mod == 64)
        return QStringLiteral("GTVe");
    return simplificado(*m_cte) ? QStringLiteral("CTeSimp") : QStringLiteral("CTe");
}

void Conhecimento::SetXMLOriginal(const QString& xml) {
    guardarXml(xml, dfe::xml::ContemAssinaturaXml(xml));
}

void Conhecimento::guardarXml(const QString& xml, bool assinado) {
    // A validation holds for the text it checked: a new text is validated again before it is sent.
    m_documentoValidado.clear();
    m_xmlOriginal = TextoXmlDocumento(xml);
    // An unsigned text drops the former signed one, so GetXMLAssinado signs again instead of
    // returning a signature for older content.
    if (assinado)
        m_xmlAssinado = m_xmlOriginal;
    else
        m_xmlAssinado.clear();
}

QString Conhecimento::GetXMLAssinado() {
    if (m_xmlAssinado.isEmpty())
        Assinar();
    return m_xmlAssinado;
}

std::unique_ptr<TCTeXmlWriter> Conhecimento::escrever() {
    // Taken before GerarXml, which may put a new key in the model; the comparison below needs the
    // old one.
    const QString idAnterior = m_cte->infCTe.Id;
    TConfiguracoesCTe& c = configuracoes();
    auto escritor = std::make_unique<TCTeXmlWriter>(*m_cte);
    TCTeXmlWriter& writer = *escritor;
    TCTeXmlWriterOptions& o = writer.Options();
    o.FormatoAlerta = c.Geral().FormatoAlerta();
    o.RetirarAcentos = c.Geral().RetirarAcentos();
    o.RetirarEspacos = c.Geral().RetirarEspacos();
    o.IdentarXML = c.Geral().IdentarXML();
    o.QuebraLinha = c.WebServices().QuebradeLinha();
    o.NormatizarMunicipios = c.Arquivos().NormatizarMunicipios();
    o.PathArquivoMunicipios = c.Arquivos().PathArquivoMunicipios();
    // The time zone is a global setting, not an option of this writer, so it has to be assigned
    // before GerarXml runs.
    TimeZoneConfGlobal().Assign(c.WebServices().TimeZoneConf());
    writer.IdCSRT = c.RespTec().IdCSRT();
    writer.CSRT = c.RespTec().CSRT();
    writer.GerarXml();
    m_modeloDoTexto = !writer.TextosAlterados;
    // Only a document already named is renamed, and only when its key changed. With
    // "/out/A-cte.xml" and new digits B, the empty name makes CalcularNomeArquivoCompleto build
    // "B-cte.xml" and path() supplies "/out", giving "/out/B-cte.xml". A name chosen by the caller
    // is replaced in the same way.
    if (!NomeArq.isEmpty() && idAnterior != m_cte->infCTe.Id)
        NomeArq = CalcularNomeArquivoCompleto({}, QFileInfo(NomeArq).path());
    m_alertas = writer.ListaDeAlertas.join(QStringLiteral("\r\n"));
    return escritor;
}

QString Conhecimento::GerarXML() {
    const std::unique_ptr<TCTeXmlWriter> writer = escrever();
    // Our own text needs no parsing to know whether it is signed: the writer says.
    guardarXml(writer->GetXml(), writer->AssinaturaEscrita);
    return m_xmlOriginal;
}

void Conhecimento::Assinar() {
    AssinarSemGravar();
    GravarAssinado();
}

void Conhecimento::ConferirCertificado() const {
    TDFeSSL& ssl = m_owner.SSL();
    // With an AntesDeAssinar set, the issuer is not compared here.
    if (!ssl.AntesDeAssinar)
        ssl.ConferirCNPJCertificado(m_cte->Emit.CNPJ);
}

void Conhecimento::AssinarSemGravar() {
    TDFeSSL& ssl = m_owner.SSL();
    ConferirCertificado();
    // The signature goes into the model, so the writer writes it again with the QR code.
    dfe::AssinarComoEscrito(ssl, *escrever(), elementoDocumento(), QStringLiteral("infCte"), m_cte->signature,
                            [this](const QString& texto, bool assinado) {
                                guardarXml(texto, assinado);
                                // Hands back the stored text, not the one received, so the signing
                                // goes on with the form TextoXmlDocumento gave it.
                                return m_xmlOriginal;
                            });

    // Built after the first writing, since that may have set the Id used here. infCTeSupl lies
    // outside the signed infCte, so adding the QR code does not touch the signed content, provided
    // the second writing gives infCte unchanged.
    m_cte->infCTeSupl.qrCodCTe =
        m_owner.MontarURLQRCode(m_cte->ide.cUF, m_cte->infCTe.Id, m_cte->ide.tpAmb, m_cte->ide.tpEmis);
    GerarXML();
    // GerarXML fills the signed text only when the writer reports a signature; this sets it in
    // either case.
    m_xmlAssinado = m_xmlOriginal;
}

void Conhecimento::GravarAssinado() {
    TConfiguracoesCTe& c = configuracoes();
    // At this point the document has just been signed and holds no new protocol, so the
    // processed-only setting skips the file.
    if (c.Arquivos().Salvar() && !c.Arquivos().SalvarApenasCTeProcessados()) {
        // A calculated name serves this one save and is not kept in NomeArq, unlike in GravarXML.
        const QString nome = NomeArq.isEmpty() ? CalcularNomeArquivoCompleto() : NomeArq;
        m_owner.SalvarArquivoXml(nome, m_xmlAssinado.toUtf8(), {}, true);
    }
}

void Conhecimento::Validar() {
    ConcluirValidacao(ConferirSchemas());
}

void Conhecimento::ConcluirValidacao(const TResultadoValidacao& resultado) {
    // Assigned before the outcome is tested: a failed result carries an empty documento, which
    // also discards an earlier validation.
    m_documentoValidado = resultado.documento;
    if (resultado.Valido())
        return;
    // A validation that passes returns above, so these texts keep describing the last failure.
    m_erroValidacao = resultado.Mensagem(m_cte->ide.nCT, m_alertas);
    m_erroValidacaoCompleto = m_erroValidacao + QStringLiteral("\r\n") + resultado.erro;
    throw EMcCTeException(configuracoes().Geral().ExibirErroSchema() ? m_erroValidacaoCompleto
                                                                     : m_erroValidacao);
}

TResultadoValidacao Conhecimento::ConferirSchemas() const {
    const QString xml = m_xmlAssinado.isEmpty() ? m_xmlOriginal : m_xmlAssinado;
    const TCTe& d = *m_cte;
    const double versao = d.infCTe.versao;

    // The order of these tests mirrors elementoDocumento; a new model has to be added to both, or
    // the element would be checked against another layout's schema.
    TLayOutCTe layout = TLayOutCTe::LayCTeRecepcao;
    if (d.ide.mod == 64)
        layout = TLayOutCTe::LayCTeRecepcaoGTVe;
    else if (d.ide.mod == 67)
        layout = TLayOutCTe::LayCTeRecepcaoOS;
    else if (simplificado(d))
        layout = TLayOutCTe::LayCTeRecepcaoSimp;

    const QString elemento = elementoDocumento();
    // Takes the document element out of the text, so a processed form is checked without its
    // wrapper.
    const QString documento = ExtrairElementoComNameSpace(xml, elemento, kNs);
    if (documento.isEmpty())
        return {QStringLiteral("Falha na validação dos dados do Conhecimento: "),
                elemento + QStringLiteral(" não encontrada no XML")};
    // A layout the program does not carry (before 4.00) has nothing to be checked against: the document
    // goes as signed, as its processed document is kept unchecked.
    if (!m_owner.CarregaLeiaute(versao))
        return {{}, {}, dfe::DocumentoValidado(xml, documento)};

    const TpcteTipoCTe tp = d.ide.tpCTe;
    const bool tipoComModal = tp == TpcteTipoCTe::tcNormal || tp == TpcteTipoCTe::tcSubstituto ||
                              tp == TpcteTipoCTe::tcCTeSimp || tp == TpcteTipoCTe::tcSubstCTeSimpl;
    // Model 57 qualifies with any modal, 67 only for road transport other than tsTranspValores,
    // and 64 never. The type must qualify too: a mod 57 document whose tpCTe is not among the four
    // above gets no separate modal check.
    const bool modeloComModal = d.ide.mod == 57 || (d.ide.mod == 67 && d.ide.modal == TModal::mdRodoviario &&
                                                    d.ide.tpServ != TpcteTipoServico::tsTranspValores);
    // infModal takes any element: the modal is checked alone against its own schema.
    std::function<QString(const QString&)> arquivoDoModal;
    // Left empty, the function tells the check that there is no modal schema to look for. The
    // lambda captures locals by reference, so it must not outlive this call.
    if (tipoComModal && modeloComModal)
        arquivoDoModal = [&](const QString& modal) { return m_owner.ArquivoSchemaDoModal(modal, versao); };
    const TDocumentoForaDoLeiaute fora = DocumentoForaDoLeiaute(
        m_owner, documento, m_owner.ArquivoSchemaDoLayout(layout, versao), arquivoDoModal);
    // The part that failed only selects the message prefix; the reason comes from the check
    // itself.
    if (fora.parte == TDocumentoForaDoLeiaute::TParte::Modal)
        return {QStringLiteral("Falha na validação do Modal do Conhecimento: "), fora.motivo};
    if (fora.parte == TDocumentoForaDoLeiaute::TParte::Documento)
        return {QStringLiteral("Falha na validação dos dados do Conhecimento: "), fora.motivo};
    return {{}, {}, dfe::DocumentoValidado(xml, documento)};
}

bool Conhecimento::LerXML(const QString& xml) {
    // The text is stored before it is parsed, so it stays available when the reading fails, and
    // the reader gets the stored form.
    SetXMLOriginal(xml);
    TCTeXmlReader leitor(m_cte.get());
    leitor.Arquivo = m_xmlOriginal;
    // Cleared first so that an exception from the reader leaves the model marked as not matching
    // the text.
    m_modeloDoTexto = false;
    m_modeloDoTexto = leitor.LerXml();
    return m_modeloDoTexto;
}

QString Conhecimento::CalcularNomeArquivo() const {
    const QString digitos = NumID();
    if (digitos.isEmpty())
        throw EMcCTeException(QStringLiteral("ID Inválido. Impossível Salvar XML"));
    return digitos + QStringLiteral("-cte.xml");
}

QString Conhecimento::CalcularPathArquivo() const {
    TConfiguracoesCTe& c = configuracoes();
    const TDateTime data = c.Arquivos().EmissaoPathCTe() ? m_cte->ide.dhEmi : 0;
    // Model 0 names the folder after the component's model, not after this document's ide.mod.
    QString pasta = c.Arquivos().PastaCTe(data, m_cte->Emit.CNPJ, m_cte->Emit.IE, 0);
    if (!pasta.endsWith(u'/'))
        pasta += u'/';
    return pasta;
}

QString Conhecimento::CalcularNomeArquivoCompleto(QString nomeArquivo, QString pasta) const {
    if (nomeArquivo.trimmed().isEmpty())
        nomeArquivo = CalcularNomeArquivo();
    // A name containing "/" is returned as it is and pasta is ignored. Otherwise "a.xml" with
    // "/out" gives "/out/a.xml", the separator being added only when missing.
    if (nomeArquivo.contains(u'/'))
        return nomeArquivo;
    if (pasta.trimmed().isEmpty())
        pasta = CalcularPathArquivo();
    else if (!pasta.endsWith(u'/'))
        pasta += u'/';
    return pasta + nomeArquivo;
}

bool Conhecimento::GravarXML(const QString& nomeArquivo, const QString& pasta) {
    // Text is generated only when there is none; changes made to the model after that need a
    // GerarXML call to reach the file.
    if (m_xmlOriginal.isEmpty())
        GerarXML();
    // Set before saving, so the document keeps this name even when the save returns false.
    NomeArq = CalcularNomeArquivoCompleto(nomeArquivo, pasta);
    return m_owner.SalvarArquivoXml(NomeArq, m_xmlOriginal.toUtf8(), {}, true);
}

namespace {

// Common guard of the print methods: raises instead of dereferencing a null component.
TMcCTeDACTEVinculo& dacteExigido(const TMcCTe& cte) {
    if (!cte.DACTE())
        throw EMcCTeException(QStringLiteral("Componente DACTE não associado."));
    return *cte.DACTE();
}

} // namespace

void Conhecimento::Imprimir() {
    dacteExigido(m_owner).ImprimirDACTE(m_cte.get());
}

// ----------------------------------------------------------------------------------------------- list

void TConhecimentos::Imprimir() {
    // Passes no single model, since the request is for the list and not for one document.
    dacteExigido(m_owner).ImprimirDACTE(nullptr);
}

void TConhecimentos::ImprimirPDF() {
    dacteExigido(m_owner).ImprimirDACTEPDF(nullptr);
}

bool TConhecimentos::CarregarDeString(QString texto, bool gerar) {
    // The first match wins and its names apply to the whole text: one holding both "</CTeOS>" and
    // "</CTe>" is searched for CTeOS only. Text with none of the three tags falls to plain CTe.
    if (texto.contains(QLatin1String("</CTeOS>")))
        m_nomes = {kNs, QStringLiteral("CTeOS"), {QStringLiteral("cteOSProc"), QStringLiteral("procCTeOS")}};
    else if (texto.contains(QLatin1String("</GTVe>")))
        m_nomes = {kNs, QStringLiteral("GTVe"), {QStringLiteral("GTVeProc"), QStringLiteral("procGTVe")}};
    else if (texto.contains(QLatin1String("</CTeSimp>")))
        m_nomes = {
            kNs, QStringLiteral("CTeSimp"), {QStringLiteral("cteSimpProc"), QStringLiteral("procCTeSimp")}};
    else
        m_nomes = {kNs, QStringLiteral("CTe"), {QStringLiteral("cteProc"), QStringLiteral("procCTe")}};
    // m_nomes must be set by now, because NomesDocumento returns it to the shared list code.
    return TMcDFeDocumentos::CarregarDeString(std::move(texto), gerar);
}

} // namespace cte
