/*
 * Cuts the pieces of a manifest's XML out of its text, joins the signed manifest with its protocol
 * into one processed document and puts that on disk. A service passes the protocol it received to
 * AnexarProtocoloManifesto, which only sets up steps. The shared AnexarProtocolo does the
 * checking, and through those steps it builds the document, replaces the manifest's text and saves
 * the file.
 */
#include "mdfe/services/McMDFeServicosComum.h"

#include "dfe/mensagens/McDFeAnexarProtocolo.h"
#include "dfe/mensagens/McDFeRetornos.h"
#include "mdfe/services/McMDFe.h"
#include "mdfe/services/McMDFeManifestos.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/util/ChaveAcesso.h"

#include <QFile>
#include <QRegularExpression>

namespace mdfe::servicos {

// Two decimals with a dot whatever the locale, so 3.0 gives "3.00".
QString VersaoTexto(double versao) {
    return QString::number(versao, 'f', 2);
}

QString SemDeclaracao(const QString& xml) {
    const QString t = xml.trimmed();
    if (!t.startsWith(QStringLiteral("<?xml")))
        return t;
    // An opening "<?xml" with no "?>" gives the trimmed text back whole.
    const qsizetype fim = t.indexOf(QStringLiteral("?>"));
    return fim < 0 ? t : t.mid(fim + 2).trimmed();
}

QString ElementoDocumento(const QString& xml, const QString& tag) {
    // The character after the name must be a blank or ">", so looking for "MDFe" passes over
    // "<MDFeDFe>".
    const QRegularExpression abertura(QStringLiteral("<") + QRegularExpression::escape(tag) +
                                      QStringLiteral("[\\s>]"));
    const QRegularExpressionMatch m = abertura.match(xml);
    if (!m.hasMatch())
        return {};
    const QString fechamento = QStringLiteral("</") + tag + u'>';
    // The last closing tag is taken, so two such elements come back as one stretch. A missing
    // closing tag gives -1 and so an empty result.
    const qsizetype fim = xml.lastIndexOf(fechamento);
    if (fim < m.capturedStart())
        return {};
    return xml.mid(m.capturedStart(), fim + fechamento.size() - m.capturedStart());
}

// The pointer belongs to the list: don't keep it once the list may change.
TManifesto* ManifestoDaChave(const TManifestos& manifestos, const QString& chave) {
    for (const auto& m : manifestos)
        if (util::MesmaChave(util::ChaveDoId(m->MDFe().infMDFe.Id), chave))
            return m.get();
    return nullptr;
}

// The steps capture the arguments by reference, so they may run only during this call.
void AnexarProtocoloManifesto(TMcMDFe& mdfe, TManifesto& manifesto, const TProcDFe& prot,
                              const QString& xmlProt, const QString& versao, bool processado) {
    TDFePassosAnexo passos;
    passos.componente = &mdfe;
    passos.documentoValidado = manifesto.DocumentoValidado();
    if (processado)
        passos.montarProcessado = [&] {
            // Around the very manifest that was validated and sent; one no validation stands for (a
            // receipt polled later, a manifest already processed) keeps its signed element.
            QString assinado = dfe::ElementoValidado(manifesto.DocumentoValidado());
            if (assinado.isEmpty())
                assinado = ElementoDocumento(manifesto.XMLOriginal(), QStringLiteral("MDFe"));
            return MontarMDFeProc(versao, assinado.isEmpty() ? manifesto.XMLAssinado() : assinado, xmlProt);
        };
    passos.gravar = [&](const QString& proc) {
        if (!proc.isEmpty()) {
            manifesto.SetXMLOriginal(proc);
            manifesto.LiberarDocumentoValidado();
        }
    };
    if (processado)
        passos.salvar = [&] { GuardarManifesto(mdfe, manifesto); };
    AnexarProtocolo(
        manifesto, static_cast<const dfe::TCamposProtocolo&>(prot), manifesto.MDFe().procMDFe,
        &TProcDFe::chDFe, TMcMDFe::CodigosStatus(),
        mdfe.Configuracoes().Geral().ValidarDigest() ? TDFeDigest::Exato : TDFeDigest::NaoConferir, passos);
}

QString MontarMDFeProc(const QString& versao, const QString& manifestoAssinado, const QString& protocolo) {
    TProcDFe proc(versao, QStringLiteral("xmlns=\"%1\"").arg(QLatin1String(kMDFeNamespace)),
                  QStringLiteral("mdfeProc"), QStringLiteral("MDFe"));
    // An XML declaration is allowed only at the start of a document, so both parts lose theirs
    // before they are nested.
    proc.XML_DFe = SemDeclaracao(manifestoAssinado);
    proc.XML_Prot = SemDeclaracao(protocolo);
    return proc.GerarXML();
}

void GuardarManifesto(TMcMDFe& mdfe, TManifesto& manifesto) {
    const TArquivosConfMDFe& a = mdfe.Configuracoes().Arquivos();
    if (!a.Salvar() || (a.SalvarApenasMDFeProcessados() && !manifesto.Processado()))
        return;
    QString gravado;
    // NomeArq may hold a name not yet written, so only an existing file is overwritten here.
    if (!manifesto.NomeArq.isEmpty() && QFile::exists(manifesto.NomeArq)) {
        mdfe.SalvarArquivoXml(manifesto.NomeArq, manifesto.XMLOriginal().toUtf8(), {}, true);
        gravado = manifesto.NomeArq;
    }
    // With nothing written above, gravado is empty and GravarXML does the first save.
    if (gravado != manifesto.CalcularNomeArquivoCompleto())
        manifesto.GravarXML();
}

} // namespace mdfe::servicos
