#include "nfe/danfe/McNFeDANFeRLClass.h"

#include "nfe/danfe/McNFeDANFeRL.h"
#include "nfe/danfe/McNFeDANFeRLPaisagem.h"
#include "nfe/danfe/McNFeDANFeRLRetrato.h"
#include "nfe/services/McNFeException.h"
#include "platform/dfeutil/McStrUtil.h"

#include <QBuffer>
#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QIODevice>

namespace {

// The layout of the chosen kind: landscape when the printer is set to it, or when a note issued for
// the landscape DANFE (tpImp 2) meets a printer left at the portrait default, so a note prints as it
// was issued. The simplified and label layouts print as the portrait until they arrive.
TfrlDANFeRL::Fabrica Layout(const TMcNFeDANFeRL&) {
    return [](TMcNFeDANFeRL& c, const TNFe& n) -> std::unique_ptr<TfrlDANFeRL> {
        const bool paisagem =
            c.TipoDANFE() == TMcTipoImpressao::tiPaisagem ||
            (c.TipoDANFE() == TMcTipoImpressao::tiRetrato && n.Ide.tpImp == TMcTipoImpressao::tiPaisagem);
        if (paisagem)
            return std::make_unique<TfrlDANFeRLPaisagem>(c, n);
        return std::make_unique<TfrlDANFeRLRetrato>(c, n);
    };
}

} // namespace

TMcNFeDANFeRL::TMcNFeDANFeRL() = default;

std::unique_ptr<TfrlDANFeRL> TMcNFeDANFeRL::CriarLayout(const TNFe& nfe) {
    return Layout(*this)(*this, nfe);
}

void TMcNFeDANFeRL::SetExibeEAN(bool valor) {
    m_exibeEAN = TipoDANFE() == TMcTipoImpressao::tiRetrato ? false : valor;
}

void TMcNFeDANFeRL::SetTipoDANFE(TMcTipoImpressao tipo) {
    TMcNFeDANFEClass::SetTipoDANFE(tipo);
    if (tipo == TMcTipoImpressao::tiRetrato)
        m_exibeEAN = false;
}

std::vector<TNFe*> TMcNFeDANFeRL::Documentos(TNFe* nfe) const {
    if (nfe)
        return {nfe};
    std::vector<TNFe*> r;
    if (TMcNFe* c = McNFe())
        for (int i = 0; i < c->NotasFiscais().Count(); ++i)
            r.push_back(&c->NotasFiscais().Items(i).NFe());
    return r;
}

QString TMcNFeDANFeRL::NomeArquivoPDF(const TNFe& nfe) {
    const QString padrao = OnlyNumber(nfe.infNFe.ID) + QStringLiteral("-nfe.pdf");
    QString nome = NomeDocumento().isEmpty() ? padrao : NomeDocumento();
    const QFileInfo info(nome);
    if (!nome.contains(u'/'))
        nome = QDir(PathPDF()).filePath(nome);
    if (info.suffix().isEmpty())
        nome += QStringLiteral(".pdf");
    return nome;
}

void TMcNFeDANFeRL::ImprimirDANFE(TNFe* nfe) {
    TfrlDANFeRL::Imprimir(Layout(*this), *this, Documentos(nfe));
}

void TMcNFeDANFeRL::ImprimirDANFEPDF(TNFe* nfe) {
    SetArquivoPDF({});
    struct Volta {
        int& indice;
        ~Volta() { indice = 0; }
    } volta{IndiceNotaAtual};
    QStringList nomes;
    const std::vector<TNFe*> notas = Documentos(nfe);
    for (size_t i = 0; i < notas.size(); ++i) {
        IndiceNotaAtual = nfe ? 0 : static_cast<int>(i);
        const QString arquivo = NomeArquivoPDF(*notas[i]);
        TfrlDANFeRL::SalvarPDF(Layout(*this), *this, *notas[i], arquivo);
        nomes << arquivo;
    }
    SetArquivoPDF(nomes.join(QStringLiteral("\r\n")));
}

void TMcNFeDANFeRL::ImprimirDANFEPDFStream(QIODevice* stream, TNFe* nfe) {
    if (!stream)
        throw EMcNFeException(QStringLiteral("AStream precisa estar definido"));
    for (TNFe* n : Documentos(nfe)) {
        if (stream->isOpen())
            stream->seek(0);
        if (auto* buffer = qobject_cast<QBuffer*>(stream))
            buffer->buffer().clear();
        else if (auto* arquivo = qobject_cast<QFileDevice*>(stream))
            arquivo->resize(0);
        TfrlDANFeRL::SalvarPDF(Layout(*this), *this, *n, stream);
    }
}
