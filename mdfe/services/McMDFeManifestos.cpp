/*
 * Takes one cargo manifest between its model and its XML text: generating, signing, validating,
 * reading, saving and printing. The XML writer and reader and the INI pair are all built over the
 * same model. Text read or generated passes through guardarXml, which stores it and drops the
 * earlier validation. Signing writes the text, signs it, adds the QR code and writes again;
 * validation then takes the signed text, or the original when there is none. The list prints
 * through the linked DAMDFE and tells the shared code which XML names its documents have.
 */
#include "mdfe/services/McMDFeManifestos.h"

#include "dfe/base/McDFeLeiaute.h"
#include "dfe/util/DFeUtil.h"
#include "dfe/xml/McXmlLeitura.h"
#include "dfe/xml/McXmlRecorte.h"
#include "mdfe/model/McMDFeXmlReader.h"
#include "mdfe/model/McMDFeXmlWriter.h"
#include "mdfe/services/McMDFe.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/util/ChaveAcesso.h"

#include <QFileInfo>

namespace mdfe {

namespace {

const QString kNs = QString::fromLatin1(kMDFeNamespace);

// Turns a missing printer into an exception, so callers can use the reference without testing it.
TMcMDFeDAMDFeVinculo& damdfeExigido(TMcMDFe& componente) {
    TMcMDFeDAMDFeVinculo* d = componente.DAMDFE();
    if (!d)
        throw EMcMDFeException(QStringLiteral("Componente DAMDFE não associado."));
    return *d;
}

} // namespace

// --------------------------------------------------------------------------------------------- manifest

TManifesto::TManifesto(TMcMDFe& owner)
    : m_owner(owner), m_mdfe(std::make_unique<TMDFe>()),
      m_leitor(std::make_unique<TMDFeXmlReader>(m_mdfe.get())),
      m_escritor(std::make_unique<TMDFeXmlWriter>(*m_mdfe)),
      m_leitorIni(std::make_unique<TMDFeIniReader>(*m_mdfe)),
      m_escritorIni(std::make_unique<TMDFeIniWriter>(*m_mdfe)) {
    // These values are copied once, at construction: a later change of version, environment or
    // emission form in the settings does not reach a manifest that already exists.
    const TConfiguracoesMDFe& c = configuracoes();
    TMDFe& m = *m_mdfe;
    m.Ide.verProc = QStringLiteral("McMDFe");
    m.Ide.mod = QStringLiteral("58");
    m.infMDFe.versao = VersaoMDFeToDbl(c.Geral().VersaoDF());
    m.Ide.tpAmb = c.WebServices().Ambiente();
    m.Ide.tpEmis = c.Geral().FormaEmissao();
}

TManifesto::~TManifesto() {
    // The writer and the readers point into the model: they go first.
    m_escritor.reset();
    m_leitor.reset();
    m_leitorIni.reset();
    m_escritorIni.reset();
}

TConfiguracoesMDFe& TManifesto::configuracoes() const {
    return m_owner.Configuracoes();
}

QString TManifesto::NumID() const {
    return util::TextoId(m_mdfe->infMDFe.Id).trimmed();
}

bool TManifesto::Confirmado() const {
    return TMcMDFe::CStatAutorizado(cStat());
}

// Wider than Confirmado: a denial that keeps its protocol, such as status 301, counts here too.
bool TManifesto::Processado() const {
    return TMcMDFe::CStatProcessado(cStat());
}

// Text from outside says nothing about its signature, so it is searched for one; GerarXML asks the
// writer instead.
void TManifesto::SetXMLOriginal(const QString& xml) {
    const QString texto = TextoXmlDocumento(xml);
    guardarXml(texto, dfe::xml::ContemAssinaturaXml(texto));
}

// Afterwards m_xmlAssinado is either the same text as m_xmlOriginal or empty, and empty is what
// makes XMLAssinado sign.
void TManifesto::guardarXml(const QString& xml, bool assinado) {
    // A validation holds for the text it checked: a new text is validated again before it is sent.
    m_documentoValidado.clear();
    m_xmlOriginal = TextoXmlDocumento(xml);
    if (assinado)
        m_xmlAssinado = m_xmlOriginal;
    else
        m_xmlAssinado.clear();
}

// Not a plain getter: without a signed text it runs the whole of Assinar, which may raise and may
// also write the file.
QString TManifesto::XMLAssinado() {
    if (m_xmlAssinado.isEmpty())
        Assinar();
    return m_xmlAssinado;
}

TMDFeXmlWriter& TManifesto::escrever() {
    // Writing can give the model a new Id. The old one is kept to decide afterwards whether a
    // NomeArq already set must be worked out again.
    const QString idAnterior = m_mdfe->infMDFe.Id;
    TConfiguracoesMDFe& c = configuracoes();
    // The settings are copied before each writing, so a change in them takes effect at the next
    // one.
    TMDFeXmlWriterOptions& o = m_escritor->GetOptions();
    o.FormatoAlerta = c.Geral().FormatoAlerta();
    o.RetirarAcentos = c.Geral().RetirarAcentos();
    o.RetirarEspacos = c.Geral().RetirarEspacos();
    o.IdentarXML = c.Geral().IdentarXML();
    o.QuebraLinha = c.WebServices().QuebradeLinha();
    o.NormatizarMunicipios = c.Arquivos().NormatizarMunicipios();
    o.PathArquivoMunicipios = c.Arquivos().PathArquivoMunicipios();
    TimeZoneConfGlobal().Assign(c.WebServices().TimeZoneConf());
    m_escritor->IdCSRT = c.RespTec().IdCSRT();
    m_escritor->CSRT = c.RespTec().CSRT();
    // Cleared beforehand so that its value after GerarXml speaks of this writing alone. If the
    // writer altered any text, model and XML differ and m_modeloDoTexto becomes false.
    m_escritor->TextosAlterados = false;
    m_escritor->GerarXml();
    m_modeloDoTexto = !m_escritor->TextosAlterados;
    // A new key moves the file name along, in the same folder.
    if (!NomeArq.isEmpty() && idAnterior != m_mdfe->infMDFe.Id)
        NomeArq = CalcularNomeArquivoCompleto({}, QFileInfo(NomeArq).path());
    m_alertas = m_escritor->ListaDeAlertas.join(QStringLiteral("\r\n"));
    return *m_escritor;
}

QString TManifesto::GerarXML() {
    const TMDFeXmlWriter& escritor = escrever();
    // Our own text needs no parsing to know whether it is signed: the writer says.
    guardarXml(escritor.GetXml(), escritor.AssinaturaEscrita);
    return m_xmlOriginal;
}

// GravarAssinado saves the m_xmlAssinado that AssinarSemGravar fills, so the order is fixed.
void TManifesto::Assinar() {
    AssinarSemGravar();
    GravarAssinado();
}

void TManifesto::ConferirCertificado() const {
    TDFeSSL& ssl = m_owner.SSL();
    // With AntesDeAssinar set, the issuer's CNPJ or CPF is not compared with the certificate here.
    if (!ssl.AntesDeAssinar)
        ssl.ConferirCNPJCertificado(m_mdfe->Emit.CNPJCPF);
}

void TManifesto::AssinarSemGravar() {
    TDFeSSL& ssl = m_owner.SSL();
    ConferirCertificado();
    // The signature goes into the model, so the writer writes it again with the QR code.
    dfe::AssinarComoEscrito(ssl, escrever(), QStringLiteral("MDFe"), QStringLiteral("infMDFe"),
                            m_mdfe->signature, [this](const QString& texto, bool assinado) {
                                // The stored form is returned, not the text received, so the
                                // signing goes on with exactly what the manifest keeps.
                                guardarXml(texto, assinado);
                                return m_xmlOriginal;
                            });

    // The QR code needs the key, so it comes after the first writing. It sits in infMDFeSupl,
    // outside the signed infMDFe, so adding it leaves the signature valid as long as the second
    // writing repeats infMDFe unchanged.
    m_mdfe->infMDFeSupl.qrCodMDFe = m_owner.MontarURLQRCode(*m_mdfe);
    GerarXML();
    // GerarXML empties this field when the writer reports no signature; setting it keeps
    // XMLAssinado from signing again.
    m_xmlAssinado = m_xmlOriginal;
}

void TManifesto::GravarAssinado() {
    TConfiguracoesMDFe& c = configuracoes();
    // A manifest just signed has no answer from the authority yet, so with
    // SalvarApenasMDFeProcessados on nothing is saved at this point.
    if (c.Arquivos().Salvar() && !c.Arquivos().SalvarApenasMDFeProcessados()) {
        const QString nome = NomeArq.isEmpty() ? CalcularNomeArquivoCompleto() : NomeArq;
        m_owner.SalvarArquivoXml(nome, m_xmlAssinado.toUtf8(), {}, true);
    }
}

void TManifesto::Validar() {
    ConcluirValidacao(ConferirSchemas());
}

// Does the part of validation that changes the manifest: ConferirSchemas is const and only returns
// its finding. A failing result brings no validated document, so the assignment also discards an
// earlier one.
void TManifesto::ConcluirValidacao(const TResultadoValidacao& resultado) {
    m_documentoValidado = resultado.documento;
    if (resultado.Valido())
        return;
    m_erroValidacao = resultado.Mensagem(m_mdfe->Ide.nMDF, m_alertas);
    // Both messages are kept whatever the setting; ExibirErroSchema only chooses which one the
    // exception carries.
    m_erroValidacaoCompleto = m_erroValidacao + QStringLiteral("\r\n") + resultado.erro;
    throw EMcMDFeException(configuracoes().Geral().ExibirErroSchema() ? m_erroValidacaoCompleto
                                                                      : m_erroValidacao);
}

TResultadoValidacao TManifesto::ConferirSchemas() const {
    const QString xml = m_xmlAssinado.isEmpty() ? m_xmlOriginal : m_xmlAssinado;
    const double versao = m_mdfe->infMDFe.versao;
    QString erro;

    // The MDFe element is cut out first, since the text may have it wrapped in an envelope such as
    // mdfeProc, which the request's schema does not describe.
    const QString documento = ExtrairElementoComNameSpace(xml, QStringLiteral("MDFe"), kNs);
    if (documento.isEmpty())
        return {QStringLiteral("Falha na validação dos dados do Manifesto: "),
                QStringLiteral("MDFe não encontrada no XML")};

    // infModal takes any element: the modal is checked alone against its own schema.
    const TDocumentoForaDoLeiaute fora = DocumentoForaDoLeiaute(
        m_owner, documento, m_owner.ArquivoSchemaDoLayout(TLayOutMDFe::LayMDFeRecepcao, versao),
        [&](const QString& modal) { return m_owner.ArquivoSchemaDoModal(modal, versao); });
    if (fora.parte == TDocumentoForaDoLeiaute::TParte::Modal)
        return {QStringLiteral("Falha na validação do Modal do Manifesto: "), fora.motivo};
    if (fora.parte == TDocumentoForaDoLeiaute::TParte::Documento)
        return {QStringLiteral("Falha na validação dos dados do Manifesto: "), fora.motivo};
    return {{}, {}, dfe::DocumentoValidado(xml, documento)};
}

bool TManifesto::LerXML(const QString& xml) {
    SetXMLOriginal(xml);
    m_leitor->Arquivo = m_xmlOriginal;
    // Set to false before reading, so that an exception in LerXml does not leave the flag of an
    // earlier text standing.
    m_modeloDoTexto = false;
    m_modeloDoTexto = m_leitor->LerXml();
    return m_modeloDoTexto;
}

QString TManifesto::CalcularNomeArquivo() const {
    // The Id must exist by now; GravarXML generates the XML first when the manifest has no text.
    const QString digitos = NumID();
    if (digitos.isEmpty())
        throw EMcMDFeException(QStringLiteral("ID Inválido. Impossível Salvar XML"));
    return digitos + QStringLiteral("-mdfe.xml");
}

QString TManifesto::CalcularPathArquivo() const {
    TArquivosConfMDFe& a = configuracoes().Arquivos();
    // With EmissaoPathMDFe on, a manifest issued on the 31st and saved on the 1st is filed under
    // the 31st; otherwise 0 files it under the day of saving.
    const TDateTime data = a.EmissaoPathMDFe() ? m_mdfe->Ide.dhEmi : 0;
    QString pasta = a.GetPathMDFe(m_mdfe->Emit.CNPJCPF, m_mdfe->Emit.IE, data);
    if (!pasta.endsWith(u'/'))
        pasta += u'/';
    return pasta;
}

// A name holding a slash is taken as a full path and pathArquivo is ignored: "/x/a.xml" with
// "/tmp" stays "/x/a.xml", while "a.xml" with "/tmp" gives "/tmp/a.xml". Whatever is blank is
// worked out from the manifest.
QString TManifesto::CalcularNomeArquivoCompleto(QString nomeArquivo, QString pathArquivo) const {
    if (nomeArquivo.trimmed().isEmpty())
        nomeArquivo = CalcularNomeArquivo();
    if (nomeArquivo.contains(u'/'))
        return nomeArquivo;
    if (pathArquivo.trimmed().isEmpty())
        pathArquivo = CalcularPathArquivo();
    else if (!pathArquivo.endsWith(u'/'))
        pathArquivo += u'/';
    return pathArquivo + nomeArquivo;
}

bool TManifesto::GravarXML(const QString& nomeArquivo, const QString& pathArquivo) {
    // Existing text is saved as it stands: changes made to the model since then need a GerarXML
    // first.
    if (m_xmlOriginal.isEmpty())
        GerarXML();
    // NomeArq is set before the saving, so it keeps the new name even when the saving fails.
    NomeArq = CalcularNomeArquivoCompleto(nomeArquivo, pathArquivo);
    return m_owner.SalvarArquivoXml(NomeArq, m_xmlOriginal.toUtf8(), {}, true);
}

void TManifesto::Imprimir() {
    damdfeExigido(m_owner).ImprimirDAMDFe(m_mdfe.get());
}

// ------------------------------------------------------------------------------------------------- list

void TManifestos::Imprimir() {
    // The null argument asks the printer for all the manifests of the component, not for one.
    damdfeExigido(m_owner).ImprimirDAMDFe(nullptr);
}

void TManifestos::ImprimirPDF() {
    damdfeExigido(m_owner).ImprimirDAMDFePDF(nullptr);
}

// XML names are case-sensitive, so the envelope's spellings mdfeProc and MDFeProc are listed
// separately.
dfe::xml::TNomesDocumento TManifestos::NomesDocumento() const {
    return {kNs,
            QStringLiteral("MDFe"),
            {QStringLiteral("mdfeProc"), QStringLiteral("MDFeProc"), QStringLiteral("procMDFe")}};
}

bool TManifestos::GravarXML(const QString& pathNomeArquivo) {
    return SalvarXmlTodos(pathNomeArquivo);
}

} // namespace mdfe
