/*
 * Holds the settings logic shared by the NFC-e printers: the choice between one and two lines per
 * item, the payment line, the note number and which note a job prints. Concrete printers call
 * NotaParaImprimir first and the text methods while filling their layout.
 */
#include "nfe/danfe/McNFeDANFCEClass.h"

#include "nfe/model/conversao/mcnConversaoNFe.h"
#include "platform/core/Excecao.h"

namespace nfe {

// A virtual call made during construction does not reach a derived class's override.
TMcNFeDANFCEClass::TMcNFeDANFCEClass() {
    SetTipoDANFE(TMcTipoImpressao::tiNFCe);
}

// The two line modes are never both on, but both may be off: turning one off does not turn the
// other on.
void TMcNFeDANFCEClass::SetImprimeEmUmaLinha(bool v) {
    if (v == m_umaLinha)
        return;
    m_umaLinha = v;
    if (v)
        m_duasLinhas = false;
}

void TMcNFeDANFCEClass::SetImprimeEmDuasLinhas(bool v) {
    if (v == m_duasLinhas)
        return;
    m_duasLinhas = v;
    if (v)
        m_umaLinha = false;
}

QString TMcNFeDANFCEClass::NomeFormaPagamento(const TpagCollectionItem& pagamento) {
    if (pagamento.tPag == TpcnTPag::tPag99 && !pagamento.xPag.trimmed().isEmpty())
        return pagamento.xPag.trimmed();
    return TPagToDescricao(pagamento.tPag);
}

QString TMcNFeDANFCEClass::TextoFormaPagamento(const TpagCollectionItem& pagamento) const {
    try {
        QString bandeira;
        // A brand beyond 26 leaves the text empty, as no brand does; its separating space is still
        // added below.
        if (pagamento.tBand != TpcnTBand::tBandVazio && static_cast<int>(pagamento.tBand) <= 26)
            bandeira = TBandToDescricao(pagamento.tBand);
        QString autorizacao;
        if (!pagamento.cAut.isEmpty())
            autorizacao = QStringLiteral("- Aut: ") + pagamento.cAut;
        QString r;
        if (DescricaoPagamentos.contains(TDescricaoPagamento::icaTipo))
            r += NomeFormaPagamento(pagamento) + u' ';
        if (DescricaoPagamentos.contains(TDescricaoPagamento::icaBandeira))
            r += bandeira + u' ';
        if (DescricaoPagamentos.contains(TDescricaoPagamento::icaAutorizacao))
            r += autorizacao;
        return r;
    } catch (const std::exception&) {
        // A failure while composing falls back to the name alone, so the receipt still gets a
        // payment line.
        return NomeFormaPagamento(pagamento) + u' ';
    }
}

// Nine is a minimum width: 1234 becomes 000001234, and a longer number is not cut.
QString TMcNFeDANFCEClass::TextoNumeroNota(const TNFe& nfe) const {
    return FormatarNumeroDocumento ? QStringLiteral("%1").arg(nfe.Ide.nNF, 9, 10, QChar(u'0'))
                                   : QString::number(nfe.Ide.nNF);
}

// Returns a reference, not a copy; without an argument the component needs at least one loaded
// note.
TNFe& TMcNFeDANFCEClass::NotaParaImprimir(TNFe* nfe) const {
    if (nfe)
        return *nfe;
    if (!McNFe())
        throw Exception(QStringLiteral("Componente McNFe não atribuído"));
    return McNFe()->NotasFiscais().Items(0).NFe();
}

} // namespace nfe
