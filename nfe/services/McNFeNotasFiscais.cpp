/*
 * Keeps each note's model and its XML texts in step: the model is written to text, signed,
 * validated, named, saved and printed, or filled by reading a text. Generating and signing both
 * run a fresh writer over the model through escrever, while new text normally enters through
 * guardarXml, which drops what was derived from the old one. Validation prefers the signed text
 * and, when it passes, keeps the checked document for sending. Settings, SSL, schema lookup and
 * file writing come from the owning component, held by reference, so a note must not outlive it.
 */
#include "nfe/services/McNFeNotasFiscais.h"

#include "dfe/ssl/McDFeXsLibXml2.h"
#include "dfe/util/DFeUtil.h"
#include "dfe/xml/McXmlLeitura.h"
#include "dfe/xml/McXmlRecorte.h"
#include "nfe/model/McNFeXmlReader.h"
#include "nfe/model/McNFeXmlWriter.h"
#include "nfe/services/McNFe.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/util/ChaveAcesso.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <algorithm>

namespace nfe {

namespace {

const QString kNs = QString::fromLatin1(kNFeNamespace);

QString prefixoModelo(int mod) {
    return mod == 65 ? QStringLiteral("NFCe") : QStringLiteral("NFe");
}

} // namespace

// ------------------------------------------------------------------------------------------------- note

NotaFiscal::NotaFiscal(TMcNFe& owner) : m_owner(owner), m_nfe(std::make_unique<TNFe>()) {
    iniciarNFe();
}

// Defined here, where the writer's header is included: the class header only forward-declares
// TNFeXmlWriter, and destroying m_arvore needs the complete type.
NotaFiscal::~NotaFiscal() = default;

TConfiguracoesNFe& NotaFiscal::configuracoes() const {
    return m_owner.Configuracoes();
}

// Defaults of a new note. Model, version, environment and emission type are copied from the
// settings once, here; escrever later reads only the writer's options from them, so a setting
// changed afterwards does not alter these fields of a note already created.
void NotaFiscal::iniciarNFe() {
    TConfiguracoesNFe& c = configuracoes();
    TNFe& n = *m_nfe;
    n.Ide.tpNF = TTipoNFe::tnSaida;
    n.Ide.indPag = TpcnIndicadorPagamento::ipVista;
    n.Ide.verProc = QStringLiteral("McNFe");
    n.Emit.EnderEmit.xPais = QStringLiteral("BRASIL");
    n.Emit.EnderEmit.cPais = 1058;
    n.Emit.EnderEmit.nro = QStringLiteral("SEM NUMERO");
    n.Dest.EnderDest.xPais = QStringLiteral("BRASIL");
    n.Dest.EnderDest.cPais = 1058;
    n.Ide.mod = c.Geral().ModeloDFCodigo();
    n.infNFe.versao = VersaoDFToDouble(c.Geral().VersaoDF());
    n.Ide.tpAmb = c.WebServices().Ambiente();
    n.Ide.tpEmis = c.Geral().FormaEmissao();
    if (m_owner.DANFE())
        n.Ide.tpImp = m_owner.DANFE()->TipoDANFE();
}

QString NotaFiscal::NumID() const {
    return util::TextoId(m_nfe->infNFe.ID);
}

// Judged by the protocol status held in the model, not by the stored text: it changes when a
// protocol is attached or its fields are cleared.
bool NotaFiscal::Confirmada() const {
    return TMcNFe::StatusAutorizado(m_nfe->procNFe.cStat);
}

bool NotaFiscal::Processada() const {
    return TMcNFe::StatusAutorizado(m_nfe->procNFe.cStat);
}

// Whether the text is signed is found in the text itself, so a note loaded with its signature is
// not signed again by XMLAssinado.
void NotaFiscal::SetXMLOriginal(const QString& xml) {
    const QString texto = TextoXmlDocumento(xml);
    guardarXml(texto, dfe::xml::ContemAssinaturaXml(texto));
}

void NotaFiscal::guardarXml(const QString& xml, bool assinado) {
    // A validation holds for the text it checked: a new text is validated again before it is sent.
    m_documentoValidado.clear();
    // The tree belongs to the text being replaced. Kept, it would make ConferirSchemas check the
    // old document and vouch for the new one.
    m_arvore.reset();
    m_xmlOriginal = TextoXmlDocumento(xml);
    if (assinado)
        m_xmlAssinado = m_xmlOriginal;
    else
        m_xmlAssinado.clear();
}

// Not a plain getter: on an unsigned note it runs the whole of Assinar, which rewrites the model's
// text, may write a file and may throw. XMLAssinadoAtual reads without these effects.
QString NotaFiscal::XMLAssinado() {
    if (m_xmlAssinado.isEmpty())
        Assinar();
    return m_xmlAssinado;
}

// A writer of its own for each generation, its options taken from the settings: nothing of an earlier
// generation (its tree, alerts or key) can reach this one, and the result depends on the note and the
// settings alone.
std::unique_ptr<TNFeXmlWriter> NotaFiscal::escrever() {
    // Taken before GerarXml, which may put a new key in the model; the comparison below needs the
    // old one.
    const QString idAnterior = m_nfe->infNFe.ID;
    TConfiguracoesNFe& c = configuracoes();
    auto escritor = std::make_unique<TNFeXmlWriter>(*m_nfe);
    TNFeXmlWriter& writer = *escritor;
    TNFeXmlWriterOptions& o = writer.GetOptions();
    o.FormatoAlerta = c.Geral().FormatoAlerta();
    o.RetirarAcentos = c.Geral().RetirarAcentos();
    o.RetirarEspacos = c.Geral().RetirarEspacos();
    o.IdentarXML = c.Geral().IdentarXML();
    o.NormatizarMunicipios = c.Arquivos().NormatizarMunicipios();
    o.PathArquivoMunicipios = c.Arquivos().PathArquivoMunicipios();
    o.CamposFatObrigatorios = c.Geral().CamposFatObrigatorios();
    o.ForcarGerarTagRejeicao938 = c.Geral().ForcarGerarTagRejeicao938();
    o.ForcarGerarTagRejeicao906 = c.Geral().ForcarGerarTagRejeicao906();
    o.QuebraLinha = c.WebServices().QuebradeLinha();
    // Shared by the whole program rather than owned by this writer: it is set before the text is
    // generated and stays set afterwards.
    TimeZoneConfGlobal().Assign(c.WebServices().TimeZoneConf());
    writer.IdCSRT = c.RespTec().IdCSRT();
    writer.CSRT = c.RespTec().CSRT();
    writer.GerarXml();
    m_modeloDoTexto = !writer.TextosAlterados;
    // A new key moves the file name along, in the same folder.
    if (!NomeArq.isEmpty() && idAnterior != m_nfe->infNFe.ID)
        NomeArq = NomeArquivoCompleto({}, QFileInfo(NomeArq).path());
    m_alertas = writer.ListaDeAlertas.join(QStringLiteral("\r\n"));
    return escritor;
}

// The signed text is kept only when the writer wrote a signature along; otherwise guardarXml
// empties it and the next XMLAssinado signs the new text.
QString NotaFiscal::MontarXml() {
    std::unique_ptr<TNFeXmlWriter> writer = escrever();
    guardarXml(writer->GetXml(), writer->AssinaturaEscrita);
    return m_xmlOriginal;
}

void NotaFiscal::Assinar() {
    AssinarSemGravar();
    GravarAssinado();
}

void NotaFiscal::ConferirCertificado() const {
    TDFeSSL& ssl = m_owner.SSL();
    // With AntesDeAssinar set, the issuer is not compared with the certificate here.
    if (!ssl.AntesDeAssinar)
        ssl.ConferirCNPJCertificado(m_nfe->Emit.CNPJCPF);
}

// Leaves the note signed in memory and writes no file. When AssinarComoEscrito returns true, the
// signature is in the writer's own tree and the text is serialised from it; otherwise the texts
// are those the callback stored through guardarXml.
void NotaFiscal::AssinarSemGravar() {
    TDFeSSL& ssl = m_owner.SSL();
    ConferirCertificado();
    std::unique_ptr<TNFeXmlWriter> writer = escrever();
    if (dfe::AssinarComoEscrito(ssl, *writer, QStringLiteral("NFe"), QStringLiteral("infNFe"),
                                m_nfe->signature, [this](const QString& texto, bool assinado) {
                                    guardarXml(texto, assinado);
                                    return m_xmlOriginal;
                                })) {
        // Signed just now: the text holds its signature, so it is not parsed again to look for one.
        m_documentoValidado.clear();
        m_xmlOriginal = TextoXmlDocumento(
            QString::fromUtf8(TDFeSSLXmlSignLibXml2::SerializarAssinado(writer->Document().Handle(), true)));
        m_xmlAssinado = m_xmlOriginal;
        // Moved only after the tree has been serialised above. From here m_arvore and
        // m_xmlAssinado describe the same document, which lets ConferirSchemas check the tree in
        // place of the text.
        m_arvore = std::move(writer);
    }

    // The QR code comes after signing because some of its forms carry the signature's digest. It
    // goes in infNFeSupl, outside the signed infNFe, so adding it leaves the signature valid.
    if (m_nfe->Ide.mod == 65) {
        m_nfe->infNFeSupl.qrCode = m_owner.ObterURLQRCode(*m_nfe);
        if (m_nfe->infNFe.versao >= 4)
            m_nfe->infNFeSupl.urlChave =
                m_owner.ObterURLConsultaNFCe(m_nfe->Ide.cUF, m_nfe->Ide.tpAmb, m_nfe->infNFe.versao);
        // Written again with the signature. Validation reads this text: the schema check of the
        // rewritten tree let through a consultation address shorter than the schema allows, which
        // the text's check refuses.
        guardarXml(escrever()->GetXml(), true);
    }
}

// With SalvarApenasNFeProcessadas on, nothing is written at this stage; the file waits for the
// protocol. A name worked out here is not stored in NomeArq.
void NotaFiscal::GravarAssinado() {
    TConfiguracoesNFe& c = configuracoes();
    if (c.Arquivos().Salvar() && !c.Arquivos().SalvarApenasNFeProcessadas()) {
        const QString nome = NomeArq.isEmpty() ? NomeArquivoCompleto() : NomeArq;
        m_owner.SalvarArquivoXml(nome, m_xmlAssinado.toUtf8(), {}, true);
    }
}

void NotaFiscal::Validar() {
    ConcluirValidacao(ConferirSchemas());
}

// A failed check is returned as a message and not thrown, and no member changes; ConcluirValidacao
// does the recording and raising.
TResultadoValidacao NotaFiscal::ConferirSchemas() const {
    const QString xml = m_xmlAssinado.isEmpty() ? m_xmlOriginal : m_xmlAssinado;
    bool ok = false;
    const TpcnVersaoDF versao = DoubleToVersaoDF(ok, m_nfe->infNFe.versao);
    const TpcnModeloDF modelo = m_nfe->Ide.mod == 65 ? TpcnModeloDF::moNFCe : TpcnModeloDF::moNFe;
    const TLayOut layout = m_owner.UsaLayoutAutorizacao(versao, modelo, m_nfe->Ide.cUF)
                               ? TLayOut::LayNfeAutorizacao
                               : TLayOut::LayNfeRecepcao;
    const QString schema = m_owner.ObterArquivoSchema(layout, VersaoDFToDouble(versao));

    QString erro;
    bool valido = false;
    // Extracted even when the tree is the one checked, since the result of a passing validation is
    // built from this element.
    const QString nfe = ExtrairElementoComNameSpace(xml, QStringLiteral("NFe"), kNs);
    // Checking the tree needs the libxml2 signer, a tree still in step with the signed text and a
    // schema file that exists. If one is lacking, the text goes through the general Validar, which
    // then also deals with a missing schema.
    auto* validador = dynamic_cast<TDFeSSLXmlSignLibXml2*>(&m_owner.SSL().SSLXmlSignClass());
    if (m_arvore && validador && !m_xmlAssinado.isEmpty() && QFileInfo::exists(schema)) {
        // The signed note's own tree: the text need not be read again.
        valido = validador->ValidarDocumento(m_arvore->Document().Handle(), schema, erro);
    } else {
        if (nfe.isEmpty())
            erro = QStringLiteral("NFe não encontrada no XML");
        else
            valido = m_owner.SSL().Validar(nfe.toUtf8(), schema, erro);
    }
    if (valido)
        return {{}, {}, dfe::DocumentoValidado(xml, nfe)};
    return {QStringLiteral("Falha na validação dos dados da nota: "), erro};
}

void NotaFiscal::ConcluirValidacao(const TResultadoValidacao& resultado) {
    // A failed result carries no document, so this also forgets one that passed before.
    m_documentoValidado = resultado.documento;
    if (resultado.Valido())
        return;
    // Both forms are kept whatever the setting says: the short one with the note's number and the
    // writer's alerts, the complete one with the schema error added. ExibirErroSchema only chooses
    // which of them is thrown.
    m_erroValidacao = resultado.Mensagem(m_nfe->Ide.nNF, m_alertas);
    m_erroValidacaoCompleto = m_erroValidacao + QStringLiteral("\r\n") + resultado.erro;
    throw EMcNFeException(configuracoes().Geral().ExibirErroSchema() ? m_erroValidacaoCompleto
                                                                     : m_erroValidacao);
}

// A name containing a slash is taken as a full path and the folder is ignored. A bare name is
// joined to the given folder, or to the one the settings derive from issuer, model and date.
// Without a name the key is needed, and a note without one throws.
QString NotaFiscal::NomeArquivoCompleto(QString nomeArquivo, QString pasta) const {
    if (nomeArquivo.trimmed().isEmpty()) {
        const QString digitos = NumID();
        if (digitos.isEmpty())
            throw EMcNFeException(QStringLiteral("ID Inválido. Impossível Salvar XML"));
        nomeArquivo = digitos + QStringLiteral("-nfe.xml");
    }
    if (nomeArquivo.contains(u'/'))
        return nomeArquivo;
    if (pasta.trimmed().isEmpty()) {
        TConfiguracoesNFe& c = configuracoes();
        // The emission date goes in only when EmissaoPathNFe asks for it; otherwise 0 is passed
        // and the choice is left to PastaNFe.
        const TDateTime data = c.Arquivos().EmissaoPathNFe() ? m_nfe->Ide.dEmi : 0;
        pasta = c.Arquivos().PastaNFe(m_nfe->Emit.CNPJCPF, m_nfe->Emit.IE, m_nfe->Ide.mod, data);
    }
    if (!pasta.endsWith(u'/'))
        pasta += u'/';
    return pasta + nomeArquivo;
}

bool NotaFiscal::SalvarXml(const QString& nomeArquivo, const QString& pasta) {
    // Done before the name is worked out, because generating the text may give the note the key
    // its file is named after.
    if (m_xmlOriginal.isEmpty())
        MontarXml();
    // Set before the write, so NomeArq holds the new path even when saving returns false.
    NomeArq = NomeArquivoCompleto(nomeArquivo, pasta);
    return m_owner.SalvarArquivoXml(NomeArq, m_xmlOriginal.toUtf8(), {}, true);
}

void NotaFiscal::ImprimirNota() {
    TMcNFeDANFeVinculo* danfe = m_owner.DANFE();
    if (!danfe)
        throw EMcNFeException(QStringLiteral("Componente DA") + prefixoModelo(m_nfe->Ide.mod) +
                              QStringLiteral(" não associado."));
    danfe->ImprimirDANFE(m_nfe.get());
}

bool NotaFiscal::LerXML(const QString& xml) {
    SetXMLOriginal(xml);
    TNFeXmlReader leitor(m_nfe.get());
    leitor.Arquivo = m_xmlOriginal;
    // Lowered first so that a reader that throws leaves it false: a half-filled model must not
    // pass for what the text says.
    m_modeloDoTexto = false;
    m_modeloDoTexto = leitor.LerXml();
    return m_modeloDoTexto;
}

// ------------------------------------------------------------------------------------------------- list

void TNotasFiscais::ImprimirTodas() {
    TMcNFeDANFeVinculo* danfe = m_owner.DANFE();
    if (!danfe)
        throw EMcNFeException(QStringLiteral("Componente DANFE não associado."));
    // A null note stands for the whole list; NotaFiscal::ImprimirNota passes its own model
    // instead.
    danfe->ImprimirDANFE(nullptr);
}

void TNotasFiscais::ImprimirTodasPDF() {
    TMcNFeDANFeVinculo* danfe = m_owner.DANFE();
    if (!danfe)
        throw EMcNFeException(QStringLiteral("Componente DANFE não associado."));
    danfe->ImprimirDANFEPDF(nullptr);
}

dfe::xml::TNomesDocumento TNotasFiscais::NomesDocumento() const {
    return {kNs, QStringLiteral("NFe"), {QStringLiteral("nfeProc"), QStringLiteral("procNFe")}};
}

} // namespace nfe
