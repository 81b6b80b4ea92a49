/*
 * Turns a TNFe and the report's option fields into the texts, amounts and PDF folder that a
 * printed DANFE needs. The text and amount methods take the note, an item index or raw values as
 * parameters and hand back ready strings or doubles, while the folder method reads the note list
 * of the attached component. That component also supplies the line separator, so the same note can
 * yield different texts once SetMcNFe has changed the link. The print operations here throw,
 * except cancelled printing, which raises a flag and goes through ImprimirDANFE.
 */
#include "nfe/danfe/McDFeDANFeReport.h"

#include "dfe/impressao/DANFeFormatos.h"
#include "nfe/model/conversao/mcnConversaoNFe.h"
#include "nfe/services/McNFeException.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/report/Formatacao.h"

namespace nfe {

TDateTime TMcDFeDANFeReport::AutorizacaoNoFusoDaEmissao(const TNFe& n) {
    return NoFusoDaEmissao(n.procNFe.dhRecbto, n.procNFe.dhRecbtoOffset, n.Ide.dEmi, n.Ide.dEmiOffset,
                           CUFtoUF(n.Ide.cUF));
}

namespace {

QString duasCasas(double valor) {
    return relatorio::FormatarMascara(static_cast<long double>(valor), QStringLiteral(",0.00"));
}

// Item indexes are zero-based: with three entries in Det, 0 to 2 pass. Callers answer a bad index
// with an empty text or 0 instead of throwing.
bool indiceValido(const TNFe& nfe, int item) {
    return item >= 0 && item < nfe.Det.Count();
}

} // namespace

// The link is changed only through SetDANFE on the components involved; no pointer is stored here.
void TMcDFeDANFeReport::SetMcNFe(TMcDFe* componente) {
    if (!componente) {
        if (McNFe())
            McNFe()->SetDANFE(nullptr);
        return;
    }
    auto* nfe = dynamic_cast<TMcNFe*>(componente);
    // The type is checked before the old link is touched, so a wrong component throws and leaves
    // the previous link as it was.
    if (!nfe)
        throw EMcNFeException(QStringLiteral("McDANFE.NFE deve ser do tipo TMcNFe"));
    // Setting the same component again skips this release, so its link is not dropped and remade.
    if (McNFe() && McNFe() != nfe)
        McNFe()->SetDANFE(nullptr);
    nfe->SetDANFE(this);
}

void TMcDFeDANFeReport::SetTipoDANFE(TMcTipoImpressao tipo) {
    if (tipo != m_tipoDANFE)
        m_tipoDANFE = tipo;
}

// ClassName() puts the concrete report class in the message, which shows which layout lacks the
// operation.
void TMcDFeDANFeReport::naoImplementado(const char* operacao) const {
    throw EMcNFeException(QString::fromLatin1(operacao) + QStringLiteral(" não implementado em: ") +
                          QString::fromLatin1(ClassName()));
}

void TMcDFeDANFeReport::ImprimirDANFE(TNFe*) {
    naoImplementado("ImprimirDANFE");
}

void TMcDFeDANFeReport::ImprimirDANFECancelado(TNFe* nfe) {
    // The destructor lowers the flag even when ImprimirDANFE throws, so a failed cancelled print
    // does not mark the next one as cancelled. It always ends as false, whatever it was before.
    struct Limpa {
        bool& flag;
        ~Limpa() { flag = false; }
    } limpa{Cancelada};
    Cancelada = true;
    ImprimirDANFE(nfe);
}

void TMcDFeDANFeReport::ImprimirDANFEResumido(TNFe*) {
    naoImplementado("ImprimirDANFEResumido");
}
void TMcDFeDANFeReport::ImprimirDANFEPDF(TNFe*) {
    naoImplementado("ImprimirDANFEPDF");
}
// The stream variants report the same operation name as their PDF counterparts.
void TMcDFeDANFeReport::ImprimirDANFEPDFStream(QIODevice*, TNFe*) {
    naoImplementado("ImprimirDANFEPDF");
}
void TMcDFeDANFeReport::ImprimirDANFEResumidoPDF(TNFe*) {
    naoImplementado("ImprimirDANFEResumidoPDF");
}
void TMcDFeDANFeReport::ImprimirDANFEResumidoPDFStream(QIODevice*, TNFe*) {
    naoImplementado("ImprimirDANFEResumidoPDF");
}
void TMcDFeDANFeReport::ImprimirEVENTO(TNFe*) {
    naoImplementado("ImprimirEVENTO");
}
void TMcDFeDANFeReport::ImprimirEVENTOPDF(TNFe*) {
    naoImplementado("ImprimirEVENTOPDF");
}
void TMcDFeDANFeReport::ImprimirEVENTOPDFStream(QIODevice*, TNFe*) {
    naoImplementado("ImprimirEVENTOPDF");
}
void TMcDFeDANFeReport::ImprimirINUTILIZACAO(TNFe*) {
    naoImplementado("ImprimirINUTILIZACAO");
}
void TMcDFeDANFeReport::ImprimirINUTILIZACAOPDF(TNFe*) {
    naoImplementado("ImprimirINUTILIZACAOPDF");
}
void TMcDFeDANFeReport::ImprimirINUTILIZACAOPDFStream(QIODevice*, TNFe*) {
    naoImplementado("ImprimirINUTILIZACAOPDF");
}
void TMcDFeDANFeReport::ImprimirCupomVerde(TNFe*, const QString&, bool) {
    naoImplementado("ImprimirCupomVerde");
}

// ---- texts ----

QString TMcDFeDANFeReport::SeparadorDeLinha() const {
    // With no component attached there is no configuration to read, so "|" serves as the
    // separator.
    return McNFe() ? McNFe()->Configuracoes().WebServices().QuebradeLinha() : QStringLiteral("|");
}

QString TMcDFeDANFeReport::SeparadorDetalhamentos() const {
    return QuebraLinhaEmDetalhamentos ? QStringLiteral("\r\n") : QStringLiteral(" - ");
}

// The GTIN wins only when the option is on and the trimmed value is neither empty nor exactly "SEM
// GTIN"; otherwise the product's own code is printed.
QString TMcDFeDANFeReport::TextoCodigoProduto(const QString& gtin, const QString& codigo) const {
    const QString g = gtin.trimmed();
    if (ImprimeCodigoEan && !g.isEmpty() && g != u"SEM GTIN")
        return g;
    return codigo.trimmed();
}

QString TMcDFeDANFeReport::TextoNomeEmitente(const QString& razaoSocial, const QString& nomeFantasia) const {
    return ImprimeNomeFantasia && !nomeFantasia.isEmpty() ? nomeFantasia : razaoSocial;
}

QString TMcDFeDANFeReport::TextoUnidades(const QString& primeira, const QString& segunda) const {
    QString r = primeira.trimmed();
    if (!segunda.trimmed().isEmpty())
        r += QStringLiteral("\r\n") + segunda.trimmed();
    return r;
}

// A second quantity of 0 or less adds no line, so the cell holds a single value.
QString TMcDFeDANFeReport::TextoQuantidades(double primeira, double segunda) const {
    QString r = FormatarQuantidade(primeira, true);
    if (segunda > 0)
        r += QStringLiteral("\r\n") + FormatarQuantidade(segunda, true);
    return r;
}

QString TMcDFeDANFeReport::TextoValoresUnitarios(double primeiro, double segundo) const {
    QString r = FormatarValorUnitario(primeiro);
    if (segundo > 0)
        r += QStringLiteral("\r\n") + FormatarValorUnitario(segundo);
    return r;
}

QString TMcDFeDANFeReport::TextoInfAdFisco(const TNFe& nfe) const {
    QString r = nfe.InfAdic.infAdFisco;
    // Trailing line breaks go first, so the separator test below sees the last real character.
    // With separator "|" and infCpl filled, "A\r\n" becomes "A|", while "A|" stays as it is.
    while (r.endsWith(u'\n') || r.endsWith(u'\r'))
        r.chop(1);
    const TInfAdic& a = nfe.InfAdic;
    const bool seguem =
        !a.infCpl.isEmpty() || !a.obsFisco.IsEmpty() || !a.procRef.IsEmpty() || !a.obsCont.IsEmpty();
    const QString sep = SeparadorDeLinha();
    if (!r.isEmpty() && seguem && !r.endsWith(sep))
        r += sep;
    return r;
}

// The leading space lets the result be appended straight to a name; an empty document adds
// nothing, not even a label.
QString TMcDFeDANFeReport::TextoDocumentoPessoa(const QString& documento) const {
    if (documento.isEmpty())
        return {};
    return (::danfe::EhCNPJ(documento) ? QStringLiteral(" CNPJ: ") : QStringLiteral(" CPF: ")) +
           ::danfe::FormatarCNPJouCPF(documento);
}

QString TMcDFeDANFeReport::TextoInfAdProd(const TNFe& nfe, int item) const {
    if (ExibeInforAdicProduto != TinfAdcProd::infDescricao || !indiceValido(nfe, item))
        return {};
    QString r = nfe.Det[item]->infAdProd.trimmed();
    // The configured separator is swapped for the one used inside item details: with "|" and " -
    // ", "Lote 1|Val 2" ends up as " - Lote 1 - Val 2".
    r.replace(SeparadorDeLinha(), SeparadorDetalhamentos(), Qt::CaseInsensitive);
    if (!r.isEmpty())
        r.prepend(SeparadorDetalhamentos());
    return r;
}

QString TMcDFeDANFeReport::TextoPedidoItem(const TNFe& nfe, int item) const {
    if (!ImprimeXPedNItemPed || !indiceValido(nfe, item))
        return {};
    const TProd& p = nfe.Det[item]->Prod;
    if (p.xPed.isEmpty() && p.nItemPed.isEmpty())
        return {};
    // The ";" is a placeholder that the next line turns into the detail separator, and any ";"
    // inside xPed or nItemPed is replaced with it.
    QString r = QStringLiteral(";N.Pedido = ") + p.xPed + QStringLiteral("  N.Item = ") + p.nItemPed;
    return r.replace(u';', SeparadorDetalhamentos());
}

QString TMcDFeDANFeReport::TextoDescricaoItem(const TNFe& nfe, int item) const {
    if (!indiceValido(nfe, item))
        return {};
    // Both additions bring their own leading separator or are empty, so nothing needs to be
    // inserted between the parts.
    return nfe.Det[item]->Prod.xProd + TextoInfAdProd(nfe, item) + TextoPedidoItem(nfe, item);
}

QString TMcDFeDANFeReport::TextoInfCpl(const TNFe& nfe) const {
    return nfe.InfAdic.infCpl;
}

namespace {

// Entries are joined by the separator, and the list closes with one more plus a space, so
// following text can be appended directly: "A: 1" and "B: 2" with "|" give "A: 1|B: 2| ". An empty
// list gives no separator at all.
template <class Lista, class Texto>
QString listaComSeparador(const Lista& lista, const QString& sep, Texto texto) {
    if (lista.IsEmpty())
        return {};
    QString r;
    for (int i = 0; i < lista.Count(); ++i) {
        r += texto(*lista[i]);
        if (i < lista.Count() - 1)
            r += sep;
    }
    return r + sep + u' ';
}

} // namespace

QString TMcDFeDANFeReport::TextoObsCont(const TNFe& nfe) const {
    if (!ImprimeInfContr)
        return {};
    return listaComSeparador(nfe.InfAdic.obsCont, SeparadorDeLinha(),
                             [](const TobsItem& o) { return o.xCampo + QStringLiteral(": ") + o.xTexto; });
}

QString TMcDFeDANFeReport::TextoObsFisco(const TNFe& nfe) const {
    return listaComSeparador(nfe.InfAdic.obsFisco, SeparadorDeLinha(),
                             [](const TobsItem& o) { return o.xCampo + QStringLiteral(": ") + o.xTexto; });
}

QString TMcDFeDANFeReport::TextoProcRef(const TNFe& nfe) const {
    return listaComSeparador(nfe.InfAdic.procRef, SeparadorDeLinha(), [](const TprocRefCollectionItem& p) {
        return QStringLiteral("PROCESSO OU ATO CONCESSÓRIO Nº: ") + p.nProc + QStringLiteral(" - ORIGEM: ") +
               IndProcToDescricao(p.indProc);
    });
}

QString TMcDFeDANFeReport::TextoValorTotalItem(double valor, double desconto) const {
    return duasCasas(ImprimeTotalLiquido ? valor - desconto : valor);
}

QString TMcDFeDANFeReport::TextoCSTouCSOSN(TpcnCRT regime, TCSOSNIcms csosn, TCSTIcms cst) const {
    const QString textoCST = CSTIcmsToString(cst);
    // The single-phase fuel codes keep their CST even under Simples Nacional.
    static const QStringList monofasicos = {QStringLiteral("02"), QStringLiteral("15"), QStringLiteral("53"),
                                            QStringLiteral("61")};
    // For crt1 with CST text "61" the result is "61"; with a CST outside the list it is the CSOSN.
    // Other regimes always get the CST.
    if ((regime == TpcnCRT::crt1 || regime == TpcnCRT::crt4) && !monofasicos.contains(textoCST))
        return CSOSNIcmsToString(csosn);
    return textoCST;
}

// With the option off the cell shows a formatted zero, not a blank.
QString TMcDFeDANFeReport::TextoTributosItem(double valor) const {
    return duasCasas(ExibeTotalTributosItem ? valor : 0);
}

double TMcDFeDANFeReport::ValorDescontoItem(const TNFe& nfe, int item) const {
    if (!indiceValido(nfe, item))
        return 0;
    const TDetCollectionItem& d = *nfe.Det[item];
    // The sum is made in Currency and converted to double only at the end. A vDesc of 10.00 and a
    // vICMSDeson of 2.50 give 12.50 with the option on, 10.00 with it off.
    Currency v = d.Prod.vDesc;
    if (ExibeICMSDesoneradoComoDesconto)
        v += d.Imposto.ICMS.vICMSDeson;
    return v.toDouble();
}

// Follows the same option as ValorDescontoItem, so item and total discounts treat the relieved
// ICMS alike.
double TMcDFeDANFeReport::ValorDescontoTotal(const TNFe& nfe) const {
    Currency v = nfe.Total.ICMSTot.vDesc;
    if (ExibeICMSDesoneradoComoDesconto)
        v += nfe.Total.ICMSTot.vICMSDeson;
    return v.toDouble();
}

// The flags are bits: 1 or 8 adds freight and insurance, once even if both are set, 2 subtracts
// the discount and 4 adds vOutro. With vProd 100, vFrete 5, vSeg 1, discount 10 and vOutro 2,
// flags 7 give 98 and flags 9 give 106.
double TMcDFeDANFeReport::ValorItemCalculado(const TNFe& nfe, int item, int flags) const {
    if (!indiceValido(nfe, item))
        return 0;
    const TProd& p = nfe.Det[item]->Prod;
    Currency v = p.vProd;
    if (flags & (1 | 8))
        v += p.vFrete + p.vSeg;
    if (flags & 2)
        v -= Currency::fromDouble(ValorDescontoItem(nfe, item));
    if (flags & 4)
        v += p.vOutro;
    return v.toDouble();
}

QString TMcDFeDANFeReport::GetSeparadorPathPDF(const QString& pasta) {
    TMcNFe* componente = McNFe();
    if (!componente || componente->NotasFiscais().Count() < 1)
        return pasta;
    TNotasFiscais& notas = componente->NotasFiscais();
    // An index past the end falls back to the first note, which exists because an empty list has
    // already returned.
    const TNFe& nfe = notas.Items(IndiceNotaAtual < notas.Count() ? IndiceNotaAtual : 0).NFe();
    TArquivosConfNFe& arquivos = componente->Configuracoes().Arquivos();
    // Date 0 is today for the folder rule.
    const TDateTime data = arquivos.EmissaoPathNFe() ? nfe.Ide.dEmi : TDateTime(0);
    // Models other than 55, 65 and 0 leave this empty.
    QString modelo;
    if (nfe.Ide.mod == 55)
        modelo = QStringLiteral("NFe");
    else if (nfe.Ide.mod == 65)
        modelo = QStringLiteral("NFCe");
    else if (nfe.Ide.mod == 0)
        modelo = componente->ObterNomeModelo();
    // The option governs only the literal; the model itself is passed to MontarPasta in either
    // case.
    const QString literal = arquivos.AdicionarLiteral() ? modelo : QString();
    return arquivos.MontarPasta(pasta, literal, nfe.Emit.CNPJCPF, nfe.Emit.IE, data, modelo);
}

} // namespace nfe
