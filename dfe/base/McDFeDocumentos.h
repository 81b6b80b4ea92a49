#pragma once
// The documents a family's component holds, one mechanism for every family: the list, loading from a
// file or a stream (byte-order mark and encoding handled once), signing, validating and saving them
// all. The family's list derives from it and fills the hook that names its documents (NF-e:
// NFe/nfeProc; CT-e: CTe/cteProc...), found through the parser by namespace and local name. TDocumento
// is built from the component and has LerXML(texto), MontarXml(), Assinar(), Validar(),
// SalvarXml(nome, pasta) and NomeArq; TExcecao is the family's exception. For the batch on several
// threads a document splits its two steps: AssinarSemGravar() and GravarAssinado() make Assinar(),
// ConferirSchemas() (reads only) and ConcluirValidacao(resultado) make Validar().
#include "dfe/base/McDFe.h"
#include "dfe/base/McDFeParalelo.h"
#include "dfe/ssl/McDFeConfianca.h"
#include "dfe/ssl/McDFeSSL.h"
#include "dfe/xml/McXmlLimites.h"
#include "dfe/xml/McXmlRecorte.h"
#include "dfe/xml/McXmlWriter.h"
#include "dfe/xml/mcnSignature.h"
#include "platform/dfeutil/McObjectList.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QScopeGuard>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

// A document's text as the lists keep it: Unicode read as UTF-8 (a text declared in another encoding
// is converted), with the declaration added when it has none.
inline QString TextoXmlDocumento(const QString& xml) {
    if (xml.left(50).contains(QLatin1String("encoding=\"UTF-8\""), Qt::CaseInsensitive))
        return xml;
    if (!QStringView(xml).trimmed().startsWith(QLatin1String("<?xml")))
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + xml;
    return QString::fromUtf8(ConverteXMLtoUTF8(xml.toUtf8()));
}

namespace dfe {

// A received document whose signature or signer could not be confirmed, put to the user as the purchase
// import puts it; true when they choose to go on with it.
bool AceitarNaoConfirmado(const QString& erro);

// A text from outside checked as a received document (ConferirRecebido with the installation's trust
// store beside `arquivoCA`); one that fails is put to the user. True when it verified or the user took
// it; `assinado` then holds what its signed element says (empty when taken unconfirmed).
bool ConferirOuPerguntar(const QByteArray& xml, const TLeiauteRecebido& leiaute, const QString& arquivoCA,
                         TAssinadoRecebido& assinado);

// Whether the reader took the signed element: the key it read is the one the signed element names
// (anything else was never signed), else put to the user. True with nothing to compare (taken
// unconfirmed).
bool ConfirmarLido(const QString& chaveLida, const TAssinadoRecebido& assinado);

// Where an event's signed infEvento stands, by the text's root (the event alone or with the authority's
// answer, of any family), with its instant (dhEvento), its author (CNPJ/CPF), the key it names and its
// type (tpEvento).
TLeiauteRecebido LeiauteEventoRecebido(const QByteArray& xml);
// The same by the name of the event's root element.
TLeiauteRecebido LeiauteEventoRecebido(const QString& raiz);

// The one road by which every family signs the document it has just written: on the tree its writer
// built (TDFeSSL::AssinarEscrito), or, where only the text gives the same bytes, on the text the writer
// gives. `guardar(texto, assinado)` keeps a text as the document's and returns it as kept. True when the
// tree was signed: the caller takes the signed text from it, or writes the document again. Otherwise the
// signed text is kept and `assinatura` read from it. A failure keeps the writer's text, unsigned.
bool AssinarComoEscrito(TDFeSSL& ssl, TMcXmlWriter& escritor, const QString& docElement,
                        const QString& infElement, TSignature& assinatura,
                        const std::function<QString(const QString& texto, bool assinado)>& guardar);

// The INI reader and writer a family's document holds for callers that exchange documents as INI: they
// only keep the document model they were given (`Papel` tells the reader from the writer).
struct TLeituraIni;
struct TEscritaIni;
template <class TModelo, class Papel> class TDocumentoIni {
  public:
    explicit TDocumentoIni(TModelo& documento) : Documento(documento) {}
    TModelo& Documento;
};

} // namespace dfe

// What checking a document against its schemas found: valid, with the document element validated whole
// (what the processed document of its send is compared with), or the opening of the message ("Falha na
// validação dos dados da nota: ") and the validator's error.
struct TResultadoValidacao {
    QString inicio;
    QString erro;
    QString documento = {};
    bool Valido() const { return inicio.isEmpty(); }
    // The refusal the user reads: the opening, the document's number and the writer's alerts, each without
    // the level placeholder its writer leaves unfilled ("TAG:%TAGNIVEL% "), which says nothing to a user.
    QString Mensagem(int numero, const QString& alertas) const;
};

namespace dfe {

// The document element `elemento` (with the declaration it was cut with) taken from the text `xml` and
// validated, as the send keeps it until the answer comes: `xml` itself, shared instead of a second copy
// of a document that may run to hundreds of kilobytes, when the two are the same text but for the blanks
// around it.
QString DocumentoValidado(const QString& xml, const QString& elemento);

} // namespace dfe

template <class TComponente, class TDocumento, class TExcecao> class TMcDFeDocumentos {
  public:
    explicit TMcDFeDocumentos(TComponente& owner) : m_owner(owner) {}
    virtual ~TMcDFeDocumentos() = default;
    TMcDFeDocumentos(const TMcDFeDocumentos&) = delete;
    TMcDFeDocumentos& operator=(const TMcDFeDocumentos&) = delete;

    TDocumento& Add() {
        m_itens.push_back(std::make_unique<TDocumento>(m_owner));
        return *m_itens.back();
    }
    int Count() const { return int(m_itens.size()); }
    // An index outside the list raises the lists' index error: a stored XML that loaded no document
    // meets it where the first document is read, instead of leaving the print or export without a word.
    TDocumento& Items(int i) const {
        if (i < 0 || i >= Count())
            McErroIndiceLista(i);
        return *m_itens[size_t(i)];
    }
    TDocumento& operator[](int i) const { return Items(i); }
    void Clear() { m_itens.clear(); }
    auto begin() const { return m_itens.begin(); }
    auto end() const { return m_itens.end(); }

    // The hook: the family's namespace, document and processed-document names.
    virtual dfe::xml::TNomesDocumento NomesDocumento() const { return {}; }

    // The hook for documents from outside: the signed element under the family's document ("infCte"
    // as `caminho`) and the fields its signer is judged by. An empty one (the NF-e list, whose callers
    // check what they receive) loads without the check.
    virtual TLeiauteRecebido LeiauteAssinado() const { return {}; }

    // Adds every document the text holds, each cut out as it stands (a signed one keeps its signed
    // text); true when the list is not empty afterwards. With `regenerar` each is written again.
    // A family with a signed layout takes the text as from outside: each document must verify with
    // its signer trusted (see ConferirRecebido) and the reader must have taken the signed element;
    // one that does not is put to the user and left out unless they take it.
    virtual bool CarregarDeString(QString texto, bool regenerar = false) {
        const dfe::xml::TNomesDocumento nomes = NomesDocumento();
        if (conferindo())
            VerificarXmlExterno(texto.toUtf8(), TTipoXmlExterno::DocumentoFiscal);
        if (!nomes.documento.isEmpty())
            for (const QString& peca : dfe::xml::RecortarDocumentos(texto, nomes))
                carregar(peca, nomes, regenerar);
        return !m_itens.empty();
    }

    // The system's own stored text (written and signed here, or authorised and kept with its
    // protocol): loaded without the check of documents from outside.
    bool CarregarGuardado(const QString& texto, bool regenerar = false) {
        const auto repor = qScopeGuard([this, antes = m_conferir] { m_conferir = antes; });
        m_conferir = false;
        return CarregarDeString(texto, regenerar);
    }

    // Each document read takes the file's name; a missing file raises "Arquivo: <name> não encontrado.".
    bool CarregarDeArquivo(const QString& nomeArquivo, bool regenerar = false) {
        QFile f(nomeArquivo);
        if (!f.open(QIODevice::ReadOnly))
            throw TExcecao(QStringLiteral("Arquivo: ") + nomeArquivo + QStringLiteral(" não encontrado."));
        QByteArray dados = f.readAll();
        // One text, one reading: a file from outside in another encoding is refused as it came.
        if (conferindo())
            VerificarXmlExterno(dados, TTipoXmlExterno::DocumentoFiscal);
        if (dados.startsWith("\xEF\xBB\xBF"))
            dados.remove(0, 3);
        if (!dados.trimmed().startsWith("<?xml"))
            dados.prepend("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
        const int antes = Count();
        const bool ok = CarregarDeString(QString::fromUtf8(ConverteXMLtoUTF8(dados)), regenerar);
        if (ok)
            for (int i = antes; i < Count(); ++i)
                Items(i).NomeArq = nomeArquivo;
        return ok;
    }

    bool CarregarDeStream(QIODevice& stream, bool regenerar = false) {
        stream.seek(0);
        return CarregarDeString(QString::fromUtf8(ConverteXMLtoUTF8(stream.readAll())), regenerar);
    }

    // Threads a batch may take (up to 8): 0 = one per core, 1 = every document on the caller's thread.
    int LimiteThreads() const { return m_limiteThreads; }
    void SetLimiteThreads(int v) { m_limiteThreads = v; }

  protected:
    // With several documents, each is signed (and validated) on a thread of a small pool; what a
    // document leaves behind and the error raised are those of the run in order: the files are
    // written and the errors recorded on the caller's thread, in order, stopping at the first failure.
    // Signing stays on the caller's thread when a hook runs before it (it may show a dialog) or the
    // key is not one in memory that every thread may use at once (a token).
    void AssinarTodos() {
        const int threads = threadsDoLote();
        if (threads < 2 || !m_owner.SSL().PrepararAssinaturaEmParalelo()) {
            for (const auto& d : m_itens)
                d->Assinar();
            return;
        }
        m_owner.PrepararLote();
        // The certificate check comes first in signing and changes nothing: done here, in order, a
        // document it refuses leaves those after it untouched, as in the run in order.
        int ate = Count();
        std::exception_ptr recusa;
        for (int i = 0; i < ate && !recusa; ++i)
            try {
                m_itens[size_t(i)]->ConferirCertificado();
            } catch (...) {
                recusa = std::current_exception();
                ate = i;
            }
        const std::vector<std::exception_ptr> erros =
            dfe::ExecutarEmParalelo(ate, threads, [this](int i) { m_itens[size_t(i)]->AssinarSemGravar(); });
        for (size_t i = 0; i < size_t(ate); ++i) {
            if (erros[i])
                std::rethrow_exception(erros[i]);
            m_itens[i]->GravarAssinado();
        }
        if (recusa)
            std::rethrow_exception(recusa);
    }
    void ValidarTodos() {
        const int threads = threadsDoLote();
        if (threads < 2 || !m_owner.SSL().ValidacaoEmParalelo()) {
            for (const auto& d : m_itens)
                d->Validar();
            return;
        }
        m_owner.PrepararLote();
        std::vector<TResultadoValidacao> resultados(m_itens.size());
        const std::vector<std::exception_ptr> erros = dfe::ExecutarEmParalelo(
            Count(), threads, [&](int i) { resultados[size_t(i)] = m_itens[size_t(i)]->ConferirSchemas(); });
        for (size_t i = 0; i < m_itens.size(); ++i) {
            if (erros[i])
                std::rethrow_exception(erros[i]);
            m_itens[i]->ConcluirValidacao(resultados[i]);
        }
    }
    // A path ending in "/" (or empty) is a folder: each document keeps its own name. A file name is
    // taken by a single document; several are each named by their own key in that file's folder, so
    // none overwrites another. A bare file name has no folder of its own: the documents' folder is
    // the family's, not the working one. Stops at the first that fails.
    bool SalvarXmlTodos(const QString& caminho) {
        const QFileInfo info(caminho);
        const bool soPasta = caminho.endsWith(u'/') || caminho.isEmpty();
        const QString nome = soPasta || m_itens.size() > 1 ? QString() : info.fileName();
        const QString pasta = !caminho.contains(u'/') ? QString() : (soPasta ? caminho : info.path());
        for (const auto& d : m_itens)
            if (!d->SalvarXml(nome, pasta))
                return false;
        return true;
    }

    TComponente& m_owner;
    std::vector<std::unique_ptr<TDocumento>> m_itens;

  private:
    bool conferindo() const { return m_conferir && !LeiauteAssinado().caminho.isEmpty(); }
    void carregar(const QString& peca, const dfe::xml::TNomesDocumento& nomes, bool regenerar) {
        TLeiauteRecebido leiaute = m_conferir ? LeiauteAssinado() : TLeiauteRecebido();
        TAssinadoRecebido assinado;
        if (!leiaute.caminho.isEmpty()) {
            const QString raiz = dfe::xml::NomeLocalDaRaiz(peca);
            leiaute.caminho = (nomes.processados.contains(raiz) ? raiz + u'/' : QString()) + nomes.documento +
                              u'/' + leiaute.caminho;
            if (!dfe::ConferirOuPerguntar(peca.toUtf8(), leiaute, m_owner.SSL().ArquivoCA(), assinado))
                return;
        }
        TDocumento& d = Add();
        d.LerXML(peca);
        if (!dfe::ConfirmarLido(d.ChaveDFe(), assinado)) {
            m_itens.pop_back();
            return;
        }
        if (regenerar)
            d.MontarXml();
    }
    int threadsDoLote() const {
        return m_itens.size() < 2 ? 1 : dfe::ThreadsDoLote(Count(), m_limiteThreads);
    }
    int m_limiteThreads = 0;
    bool m_conferir = true;
};
