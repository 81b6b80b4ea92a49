// The body bands of the portrait DACTE: parties, cargo, values, documents, the modal and special bands,
// observations and the closing lines.
#include "dfe/conversao/mcnConversao.h"
#include "dfe/impressao/DANFeFormatos.h"
#include "dfe/util/DFeUtil.h"
#include "dfe_reports/cte/McCTeDACTeRLClass.h"
#include "dfe_reports/cte/McCTeDACTeRLRetrato.h"
#include "dfe_reports/cte/McCTeDACTeRLRetratoCampos.h"
#include "platform/core/DateTime.h"
#include "platform/core/Relogio.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/report/Banda.h"
#include "platform/report/Controles.h"
#include "platform/report/Formatacao.h"
#include "platform/report/MedidorTexto.h"
#include "platform/util/ChaveAcesso.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace cte {

using namespace relatorio;
using namespace dacte;

namespace {

// The insurance memos of the cargo band (layouts before 3.00) and the room of their rows.
const QString kMemosSeguro[4] = {QStringLiteral("rlmNomeSeguradora"), QStringLiteral("rlmRespSeguroMerc"),
                                 QStringLiteral("rlmNroApolice"), QStringLiteral("rlmNroAverbacao")};
// This is added to the cargo band's height only when versao30() is false; from 3.00 on the band
// ends right after the quantities.
constexpr double kAlturaSeguro = 38;
// The documents band's design height.
constexpr double kAlturaDocumentos = 81;
// The observation memos' design height (one line), and the most they take: the first page holds every
// band, so a longer text takes smaller type in that room, and is cut when even that does not hold it.
constexpr double kAlturaLinhaObs = 12;
// Five lines of 12. rlb_09_ObsBeforePrint uses it as the limit outright, while
// rlb_16_DadosExcEmitenteBeforePrint may lower it to what the page still has free.
constexpr double kAlturaMaximaObs = 60;
// The design heights of the issuer's and the authority's band and of the closing line under it.
constexpr double kAlturaExcEmitente = 69;
// Subtracted from the free room in rlb_16_DadosExcEmitenteBeforePrint, so that the issuer's and
// the authority's texts cannot push the closing line off the page.
constexpr double kAlturaSistema = 16;

// The modal bands print for this type. A simplified CT-e does not pass this test, so the road band
// names tcCTeSimp beside it.
bool Normal(const TCTe& c) {
    return c.ide.tpCTe == TpcteTipoCTe::tcNormal;
}

} // namespace

// ---------------------------------------------------------------- parties, cargo and values

void TfrmDACTeRLRetrato::rlb_03_DadosDACTeBeforePrint(bool& imprimir) {
    // Besides its own band, this handler fills the fields of the cargo, value and tax bands and
    // sets the cargo band's height. rlb_04_DadosNotaFiscalBeforePrint and
    // rlb_06_ValorPrestacaoBeforePrint only adjust layout and rely on the texts set here.
    Campos& c = *m_c;
    const TCTe& t = FCTe;
    // When the band itself is not printed there is still no early return: for an OS or a
    // simplified CT-e the components, the totals, the ICMS and the federal taxes below are needed
    // by other bands.
    const bool habilitada = !cteOS() && !simplificado();
    imprimir = habilitada;

    c.set(QStringLiteral("rllNatOperacao"),
          PadLeft(QString::number(t.ide.CFOP), 4) + QStringLiteral(" - ") + t.ide.natOp);
    c.set(QStringLiteral("rllOrigPrestacao"), t.ide.xMunIni + QStringLiteral(" - ") + t.ide.UFIni +
                                                  QStringLiteral(" - ") +
                                                  PadLeft(QString::number(t.ide.cMunIni), 3));
    c.set(QStringLiteral("rllDestPrestacao"), t.ide.xMunFim + QStringLiteral(" - ") + t.ide.UFFim +
                                                  QStringLiteral(" - ") +
                                                  PadLeft(QString::number(t.ide.cMunFim), 3));
    // Fills one party's block. The control names are built from a fixed stem and the suffix, so
    // sufixo "Remet" writes to rllRazaoRemet, rllEndereco1Remet's counterpart rllEnderecoRemet1,
    // rllCEPRemet and so on; renaming a control breaks this without any compile error.
    const auto parte = [&](const QString& sufixo, const QString& nome, const TEndereco& e, const QString& doc,
                           const QString& ie, const QString& fone) {
        c.set(QStringLiteral("rllRazao") + sufixo, nome);
        // The taker has one address line of its own.
        const QString linha = QStringLiteral("rllEndereco") + sufixo;
        // The digit follows the suffix here, as in rllEnderecoRemet1. The pointer is tested so
        // that one lambda can serve a party whose block lacks the two address lines. The control
        // is passed along because the helper composes the text for that control.
        if (ControleTexto* l = c.t(linha + u'1'))
            l->setTexto(transporte::RuaENumero(*l, e.xLgr, e.nro));
        if (ControleTexto* l = c.t(linha + u'2'))
            l->setTexto(transporte::ComplementoEBairro(*l, e.xCpl, e.xBairro));
        c.set(QStringLiteral("rllCEP") + sufixo, Cep(e.CEP));
        if (ControleTexto* l = c.t(QStringLiteral("rllMun") + sufixo))
            l->setTexto(transporte::MunicipioEUF(*l, e.xMun, e.UF));
        c.set(QStringLiteral("rllCnpj") + sufixo, danfe::FormatarCNPJouCPF(doc));
        c.set(QStringLiteral("rllPais") + sufixo, e.xPais);
        c.set(QStringLiteral("rllInscEst") + sufixo, ie);
        c.set(QStringLiteral("rllFone") + sufixo, danfe::FormatarFone(OnlyNumber(fone)));
    };
    parte(QStringLiteral("Remet"), t.rem.xNome, t.rem.enderReme, t.rem.CNPJCPF, t.rem.IE, t.rem.fone);
    parte(QStringLiteral("Dest"), t.dest.xNome, t.dest.enderDest, t.dest.CNPJCPF, t.dest.IE, t.dest.fone);
    // The dispatcher's and the receiver's blocks are written only when the party has a name;
    // without one their controls keep the text they already have.
    if (!t.exped.xNome.isEmpty())
        parte(QStringLiteral("Exped"), t.exped.xNome, t.exped.enderExped, t.exped.CNPJCPF, t.exped.IE,
              t.exped.fone);
    if (!t.receb.xNome.isEmpty())
        parte(QStringLiteral("Receb"), t.receb.xNome, t.receb.enderReceb, t.receb.CNPJCPF, t.receb.IE,
              t.receb.fone);

    // Writes the taker's block through parte with the suffix Toma, then puts street, number,
    // complement and district together in the single address control.
    const auto tomador = [&](const QString& nome, const TEndereco& e, const QString& doc, const QString& ie,
                             const QString& fone) {
        parte(QStringLiteral("Toma"), nome, e, doc, ie, fone);
        ControleTexto& endereco = *c.t(QStringLiteral("rllEnderecoToma"));
        endereco.setTexto(transporte::Endereco(endereco, e.xLgr, e.nro, e.xCpl, e.xBairro));
    };
    // A country the taker's row cannot hold at the smallest type takes a line of its own across the
    // frame, the frame and the band growing by it.
    const auto paisDoTomador = [&] {
        ControleTexto& titulo = *c.t(QStringLiteral("rllTituloPaisToma"));
        ControleTexto& pais = *c.t(QStringLiteral("rllPaisToma"));
        const double largura = m_largura;
        // The test uses the fixed width 50 of the normal position, not the control's present
        // width, so the outcome does not depend on where an earlier call left the control. It
        // reads the control's own text, which is why this runs after the taker has been filled.
        const bool linhaPropria = !pais.cabe(pais.textoBase(), pais.fonteMenor(), 50);
        // Both outcomes set every coordinate, so a layout with the extra line is undone when the
        // next country fits. The extra line costs 10: the title moves from 186 to 197, the frame
        // grows from 26 to 36 and the band from 202 to 212.
        titulo.setGeometria(linhaPropria ? 2 : 576, linhaPropria ? 197 : 186, linhaPropria ? 44 : 20, 9);
        pais.setGeometria(linhaPropria ? 46 : 596, linhaPropria ? 196 : 185, linhaPropria ? largura - 48 : 50,
                          10);
        c.tomaQuadro->setAltura(linhaPropria ? 36 : 26);
        c.bandas[QStringLiteral("rlb_03_DadosDACTe")]->setAltura(linhaPropria ? 212 : 202);
    };
    // A taker written out in toma4 wins over the role code in toma03. The code only points at one
    // of the four parties, whose data are then copied into the taker's block.
    if (!t.ide.toma4.xNome.isEmpty()) {
        const TToma4& k = t.ide.toma4;
        tomador(k.xNome, k.enderToma, k.CNPJCPF, k.IE, k.fone);
    } else {
        switch (t.ide.toma03.toma) {
        case TpcteTomador::tmRemetente:
            tomador(t.rem.xNome, t.rem.enderReme, t.rem.CNPJCPF, t.rem.IE, t.rem.fone);
            break;
        case TpcteTomador::tmExpedidor:
            tomador(t.exped.xNome, t.exped.enderExped, t.exped.CNPJCPF, t.exped.IE, t.exped.fone);
            break;
        case TpcteTomador::tmRecebedor:
            tomador(t.receb.xNome, t.receb.enderReceb, t.receb.CNPJCPF, t.receb.IE, t.receb.fone);
            break;
        case TpcteTomador::tmDestinatario:
            tomador(t.dest.xNome, t.dest.enderDest, t.dest.CNPJCPF, t.dest.IE, t.dest.fone);
            break;
        // With another code the taker's block is not written and its controls keep what they hold.
        default:
            break;
        }
    }

    // Must come after the taker was filled, because it measures the country text now in the
    // control.
    paisDoTomador();

    // Cargo.
    const TInfCarga& carga = simplificado() ? t.infCarga : t.infCTeNorm.infCarga;
    c.set(QStringLiteral("rllProdPredominante"), carga.proPred);
    c.set(QStringLiteral("rllOutrasCaracCarga"), carga.xOutCat);
    c.set(QStringLiteral("rllVlrTotalMerc"),
          FormatarMascara(carga.vCarga, QStringLiteral("###,###,###,###,##0.00")));
    // One list for each quantity memo: 0 gross weight, 1 calculation-base weight, 2 other weights,
    // 3 cubic metres, 4 other units.
    QStringList quantidades[5];
    for (int i = 0; i < carga.infQ.Count(); ++i) {
        const TInfQCollectionItem& q = *carga.infQ.GetItem(i);
        // Picks the weight column from the free-text measure type, compared trimmed and in upper
        // case, so " Peso Bruto " goes to column 0. A text that matches none of the names goes to
        // column 2.
        const auto peso = [&](Currency valor) {
            const QString tipo = q.tpMed.trimmed().toUpper();
            int coluna = 2;
            if (tipo == u"PESO BRUTO")
                coluna = 0;
            else if (tipo == u"PESO BASE DE CALCULO" || tipo == u"PESO BC")
                coluna = 1;
            quantidades[coluna] << Quantidade(valor);
        };
        switch (q.cUnid) {
        case TUnidMed::uM3:
            quantidades[3] << Quantidade(q.qCarga);
            break;
        case TUnidMed::uKG:
            peso(q.qCarga);
            break;
        case TUnidMed::uTON:
            // Tonnes are turned into kilograms so that they can share the weight columns: 2.5 t is
            // listed as 2500.
            peso(q.qCarga * 1000);
            break;
        default:
            // A unit without a column of its own carries its measure type and unit symbol in the
            // text, since the column title cannot tell them.
            quantidades[4] << q.tpMed + QStringLiteral(": ") + Quantidade(q.qCarga) + u' ' +
                                  CUnidToSigla(q.cUnid);
            break;
        }
    }
    int maisAlto = 0;
    for (int i = 0; i < 5; ++i) {
        // The memos are numbered from 1, the lists from 0. An empty list writes an empty text,
        // which clears the memo.
        c.set(QStringLiteral("rlmQtdUnidMedida%1").arg(i + 1), quantidades[i].join(u'\n'));
        maisAlto = std::max(maisAlto, int(quantidades[i].size()));
    }
    // The band is as tall as the tallest quantity memo plus 40; before layout 3.00 the insurance rows
    // follow the quantities, moved down by the lines the quantities took beyond the first.
    const double alturaQuantidades = 12.0 * std::max(1, maisAlto);
    const double desvio = alturaQuantidades - 12;
    c.cargaQuadro->setAltura(28 + desvio);
    for (int i = 0; i < 4; ++i) {
        c.t(QStringLiteral("rllSeguro%1").arg(i))->setTopo(52 + desvio);
        c.t(kMemosSeguro[i])->setTopo(61 + desvio);
    }
    // rlb_04_DadosNotaFiscalBeforePrint derives its column separators from this height and from
    // the frame's, so both have to be set before that handler runs.
    c.bandas[QStringLiteral("rlb_04_DadosNotaFiscal")]->setAltura(alturaQuantidades + 40 +
                                                                  (versao30() ? 0 : kAlturaSeguro));

    // Insurance of the cargo (printed by layouts before 3.00).
    QStringList seg[4];
    for (int i = 0; i < t.infCTeNorm.seg.Count(); ++i) {
        const TSegCollectionItem& s = *t.infCTeNorm.seg.GetItem(i);
        seg[0] << s.xSeg;
        seg[1] << TpcteRspSegToTexto(s.respSeg);
        seg[2] << s.nApol;
        seg[3] << s.nAver;
    }
    c.set(QStringLiteral("rlmNomeSeguradora"), seg[0].join(u'\n'));
    c.set(QStringLiteral("rlmRespSeguroMerc"), seg[1].join(u'\n'));
    c.set(QStringLiteral("rlmNroApolice"), seg[2].join(u'\n'));
    c.set(QStringLiteral("rlmNroAverbacao"), seg[3].join(u'\n'));

    // Components and totals.
    QStringList nomes[3], valores[3];
    const auto componentes = [&](const TCompCollection& lista) {
        // Components beyond kMaximoComponentes in a list are not printed; the totals below come
        // from the document's own fields and not from the listed values.
        for (int n = 0; n < lista.Count() && n < kMaximoComponentes; ++n) {
            nomes[n % 3] << lista.GetItem(n)->xNome;
            valores[n % 3] << Dinheiro(lista.GetItem(n)->vComp);
        }
    };
    // A simplified CT-e keeps its components in its det items and its totals in t.total; the
    // others have both in vPrest.
    if (simplificado()) {
        for (int i = 0; i < t.det.Count(); ++i)
            componentes(t.det.GetItem(i)->Comp);
        c.set(QStringLiteral("rllVlrTotServico"), DinheiroTotal(t.total.vTPrest));
        c.set(QStringLiteral("rllVlrTotReceber"), DinheiroTotal(t.total.vTRec));
    } else {
        componentes(t.vPrest.Comp);
        c.set(QStringLiteral("rllVlrTotServico"), DinheiroTotal(t.vPrest.vTPrest));
        c.set(QStringLiteral("rllVlrTotReceber"), DinheiroTotal(t.vPrest.vRec));
    }
    for (int i = 0; i < 3; ++i) {
        c.set(QStringLiteral("rlmCompNome%1").arg(i + 1), nomes[i].join(u'\n'));
        c.set(QStringLiteral("rlmCompValor%1").arg(i + 1), valores[i].join(u'\n'));
    }

    // ICMS by its situation.
    const TICMS& icms = t.imp.ICMS;
    c.set(QStringLiteral("rllSitTrib"), CSTICMSToDescricao(icms.CSTICMS));
    // Writes the five tax fields together. Passing an empty text for those a situation lacks
    // clears them, so no figure of another document remains.
    const auto impostos = [&](const QString& base, const QString& aliq, const QString& valor,
                              const QString& reducao, const QString& st) {
        c.set(QStringLiteral("rllBaseCalc"), base);
        c.set(QStringLiteral("rllAliqICMS"), aliq);
        c.set(QStringLiteral("rllVlrICMS"), valor);
        c.set(QStringLiteral("rllRedBaseCalc"), reducao);
        c.set(QStringLiteral("rllICMS_ST"), st);
    };
    switch (icms.CSTICMS) {
    case TCSTIcms::cst00:
        impostos(Imposto(icms.ICMS00.vBC), Imposto(icms.ICMS00.pICMS), Imposto(icms.ICMS00.vICMS), {}, {});
        break;
    case TCSTIcms::cst20:
        impostos(Imposto(icms.ICMS20.vBC), Imposto(icms.ICMS20.pICMS), Imposto(icms.ICMS20.vICMS),
                 Imposto(icms.ICMS20.pRedBC), {});
        break;
    // These situations show their description only; the figures are blanked on purpose instead of
    // being printed as zeros.
    case TCSTIcms::cst40:
    case TCSTIcms::cst41:
    case TCSTIcms::cst45:
    case TCSTIcms::cst51:
    case TCSTIcms::cstICMSSN:
        impostos({}, {}, {}, {}, {});
        break;
    case TCSTIcms::cst60:
        // For tax already withheld the value's place depends on the layout. From 3.00 on the ST
        // column is hidden by rlb_06_ValorPrestacaoBeforePrint, so the value goes to the ICMS
        // field; before that it goes to the ST field and the ICMS field stays blank.
        impostos(Imposto(icms.ICMS60.vBCSTRet), Imposto(icms.ICMS60.pICMSSTRet),
                 versao30() ? Imposto(icms.ICMS60.vICMSSTRet) : QString(), {},
                 versao30() ? QString() : Imposto(icms.ICMS60.vICMSSTRet));
        break;
    case TCSTIcms::cst90:
        impostos(Imposto(icms.ICMS90.vBC), Imposto(icms.ICMS90.pICMS), Imposto(icms.ICMS90.vICMS),
                 Imposto(icms.ICMS90.pRedBC), {});
        break;
    case TCSTIcms::cstICMSOutraUF:
        impostos(Imposto(icms.ICMSOutraUF.vBCOutraUF), Imposto(icms.ICMSOutraUF.pICMSOutraUF),
                 Imposto(icms.ICMSOutraUF.vICMSOutraUF), Imposto(icms.ICMSOutraUF.pRedBCOutraUF), {});
        break;
    // Any other situation leaves the five fields untouched.
    default:
        break;
    }
    // The federal taxes are filled for an OS only, which is one reason this handler has to run to
    // its end even when its own band is not printed.
    if (cteOS()) {
        const TinfTribFed& f = t.imp.infTribFed;
        c.set(QStringLiteral("rlblVlrPIS"), DinheiroTotal(f.vPIS));
        c.set(QStringLiteral("rlblVlrCOFINS"), DinheiroTotal(f.vCOFINS));
        c.set(QStringLiteral("rlblVlrIR"), DinheiroTotal(f.vIR));
        c.set(QStringLiteral("rlblVlrINSS"), DinheiroTotal(f.vINSS));
        c.set(QStringLiteral("rlblVlrCSLL"), DinheiroTotal(f.vCSLL));
    }
}

// The counterpart of rlb_03_DadosDACTeBeforePrint: it prints exactly when that one's band does
// not, for an OS or a simplified CT-e, and fills the route and the taker.
void TfrmDACTeRLRetrato::rlb_03_DadosDACTe_OSBeforePrint(bool& imprimir) {
    Campos& c = *m_c;
    const TCTe& t = FCTe;
    imprimir = (cteOS() || simplificado());
    if (!imprimir)
        return;
    // For the simplified CT-e just the states of start and end are shown; an OS also names the
    // town and its code.
    if (simplificado()) {
        c.set(QStringLiteral("rllInicioPrestacao"), t.ide.UFIni);
        c.set(QStringLiteral("rllTerminoPrestacao"), t.ide.UFFim);
    } else {
        c.set(QStringLiteral("rllInicioPrestacao"), t.ide.xMunIni + QStringLiteral(" - ") + t.ide.UFIni +
                                                        QStringLiteral(" - ") +
                                                        PadLeft(QString::number(t.ide.cMunIni), 3));
        c.set(QStringLiteral("rllTerminoPrestacao"), t.ide.xMunFim + QStringLiteral(" - ") + t.ide.UFFim +
                                                         QStringLiteral(" - ") +
                                                         PadLeft(QString::number(t.ide.cMunFim), 3));
    }
    // The states passed through, in document order, on one line: SP, MG and BA become "SP - MG -
    // BA". Without any the field is blank.
    QStringList percurso;
    for (int i = 0; i < t.ide.infPercurso.Count(); ++i)
        percurso << t.ide.infPercurso.GetItem(i)->UFPer;
    c.set(QStringLiteral("rllPercurso"), percurso.join(QStringLiteral(" - ")));
    // tomadorMod67
    const TToma& k = t.toma;
    const TEndereco& e = k.enderToma;
    c.set(QStringLiteral("rllRazaoTomaOS"), k.xNome);
    c.set(QStringLiteral("rllEnderecoTomaOS"),
          transporte::Endereco(*c.t(QStringLiteral("rllEnderecoTomaOS")), e.xLgr, e.nro, e.xCpl, e.xBairro));
    c.set(QStringLiteral("rllCEPTomaOS"), Cep(e.CEP));
    // The control itself is handed to the helper, which composes town and state for it, so the
    // text has to go back into the same control.
    ControleTexto& municipio = *c.t(QStringLiteral("rllMunTomaOS"));
    municipio.setTexto(transporte::MunicipioEUF(municipio, e.xMun, e.UF));
    c.set(QStringLiteral("rllCnpjTomaOS"), danfe::FormatarCNPJouCPF(k.CNPJCPF));
    c.set(QStringLiteral("rllPaisTomaOS"), e.xPais);
    c.set(QStringLiteral("rllInscEstTomaOS"), k.IE);
    c.set(QStringLiteral("rllFoneTomaOS"), danfe::FormatarFone(OnlyNumber(k.fone)));
}

// Only visibility and separators are decided here; the quantities, the insurance texts and the
// heights come from rlb_03_DadosDACTeBeforePrint, which must have run for the same document.
void TfrmDACTeRLRetrato::rlb_04_DadosNotaFiscalBeforePrint(bool& imprimir) {
    Campos& c = *m_c;
    const TpcteTipoCTe t = FCTe.ide.tpCTe;
    imprimir = !cteOS() && (t == TpcteTipoCTe::tcNormal || t == TpcteTipoCTe::tcSubstituto || simplificado());
    if (!imprimir)
        return;
    // dadosNotaFiscalVersao30: the insurance columns only before 3.00.
    const bool seguro = !versao30();
    for (int i = 0; i < 4; ++i) {
        c.t(kMemosSeguro[i])->setVisivel(seguro);
        c.t(QStringLiteral("rllSeguro%1").arg(i))->setVisivel(seguro);
    }
    // The column separators run down the quantities: to the band's foot from 3.00 on, else to the
    // insurance rows.
    const double altura =
        seguro ? c.cargaQuadro->altura() : c.bandas[QStringLiteral("rlb_04_DadosNotaFiscal")]->altura() - 22;
    for (relatorio::Desenho* d : c.cargaDivisorias)
        d->setAltura(altura);
}

// Lists the keys of the CT-e being complemented, in two memos side by side.
void TfrmDACTeRLRetrato::rlb_05_ComplementoBeforePrint(bool& imprimir) {
    Campos& c = *m_c;
    imprimir = FCTe.ide.tpCTe == TpcteTipoCTe::tcComplemento;
    if (!imprimir)
        return;
    QStringList esquerda, direita;
    // Up to 3.00 a CT-e complements one CT-e; the list is the 4.00 layout's and is not printed there.
    if (FCTe.infCTe.versao <= 3.00) {
        esquerda << FCTe.infCteComp.chCTe;
    } else {
        // The keys alternate between the memos: the first, third and fifth go left, the second and
        // fourth right.
        for (int i = 0; i < FCTe.infCteCompLista.Count(); ++i)
            (i % 2 == 0 ? esquerda : direita) << FCTe.infCteCompLista.GetItem(i)->chCTe;
    }
    // Both memos are written even when one list is empty, which clears keys left from another
    // document.
    c.set(QStringLiteral("rlmComplChave1"), esquerda.join(u'\n'));
    c.set(QStringLiteral("rlmComplChave2"), direita.join(u'\n'));
}

// Prints as long as FValorImpresso is false; this handler reads the flag but does not set it. The
// columns are arranged whether or not the band prints.
void TfrmDACTeRLRetrato::rlb_06_ValorPrestacaoBeforePrint(bool& imprimir) {
    Campos& c = *m_c;
    imprimir = !FValorImpresso;
    const bool st = !versao30();
    c.t(QStringLiteral("rllTituloICMSST"))->setVisivel(st);
    c.t(QStringLiteral("rllICMS_ST"))->setVisivel(st);
    c.linhaICMSST->setVisivel(st);
    // Without the ST column the base reduction takes over its space and moves right, from 590 to
    // 654. Its line stays 4 to the left of the text, at 586 or 650.
    const double x = st ? 590 : 654;
    c.t(QStringLiteral("rllTituloRedBC"))->setEsquerda(x);
    c.t(QStringLiteral("rllRedBaseCalc"))->setEsquerda(x);
    c.linhaRedBC->setEsquerda(x - 4);
}

// ---------------------------------------------------------------- originating documents

void TfrmDACTeRLRetrato::PreencherDocumentos() {
    // Rows already present are kept, so repeated calls do not duplicate documents. For another
    // document m_documentos has to be emptied first.
    if (m_documentos.quantidade() > 0)
        return;
    Campos& c = *m_c;
    const TCTe& t = FCTe;
    const TInfCTeNorm& n = t.infCTeNorm;
    // Sets the titles of both halves of the band, which list the same kind of columns.
    const auto titulos = [&](const QString& cnpj, const QString& serie) {
        for (int i = 1; i <= 2; ++i) {
            c.set(QStringLiteral("rllTituloCNPJ%1").arg(i), cnpj);
            c.set(QStringLiteral("rllTituloSerie%1").arg(i), serie);
        }
    };
    // The title choices run in sequence and a later one overwrites an earlier one. With both infNF
    // and infNFe present the titles end as "CHAVE DO DF-e" with a blank series title; infOutros,
    // tested last, wins over both.
    if (n.infDoc.infNF.Count() > 0 || n.docAnt.emiDocAnt.Count() > 0)
        titulos(QStringLiteral("CNPJ/CPF EMITENTE"), QStringLiteral("SÉRIE/NRO. DOCUMENTO"));
    if (simplificado()) {
        if (t.det.Count() > 0 &&
            (t.det.GetItem(0)->infNFe.Count() > 0 || t.det.GetItem(0)->infDocAnt.Count() > 0))
            titulos(QStringLiteral("CHAVE DA NF-e"), {});
    } else if (n.infDoc.infNFe.Count() > 0 || n.docAnt.emiDocAnt.Count() > 0) {
        titulos(QStringLiteral("CHAVE DO DF-e"), {});
    }
    if (n.infDoc.infOutros.Count() > 0)
        titulos(QStringLiteral("CNPJ/CPF EMITENTE"), {});

    // Counts the documents across all the lists below, so that different kinds follow one another
    // without gaps in the two halves.
    int numero = 0;
    int linha = -1;
    // Stores one document, two to a row. An even numero opens a row and fills its _1 fields; an
    // odd one fills the _2 fields of the row just opened. The third document, numero 2, therefore
    // starts the second row on the left. The first call always opens a row, so linha is never used
    // at -1.
    const auto documento = [&](const QString& tipo, const QString& cnpj, const QString& doc) {
        const bool esquerda = numero % 2 == 0;
        if (esquerda)
            linha = m_documentos.adicionarLinha();
        const QString s = esquerda ? QStringLiteral("1") : QStringLiteral("2");
        m_documentos.definir(linha, QStringLiteral("TIPO_") + s, tipo);
        m_documentos.definir(linha, QStringLiteral("CNPJCPF_") + s, cnpj);
        m_documentos.definir(linha, QStringLiteral("DOCUMENTO_") + s, doc);
        ++numero;
    };
    // Paper invoices and most of the other documents carry no issuer of their own here, so the
    // sender's number is printed for them.
    const QString cnpjRemetente = danfe::FormatarCNPJouCPF(t.rem.CNPJCPF);
    for (int i = 0; i < n.infDoc.infNF.Count(); ++i) {
        const TInfNFCollectionItem& d = *n.infDoc.infNF.GetItem(i);
        documento(QStringLiteral("NF"), cnpjRemetente, d.serie + u'-' + d.nDoc);
    }
    const auto nfe = [&](const QString& chave) {
        // In the 44-digit access key the nine digits after the first 25 are the document number.
        // The formatted key goes into the CNPJ column, wide enough for it, and the document column
        // stays blank.
        documento(QStringLiteral("NF-E ") + chave.mid(25, 9), FormatarChaveAcesso(chave), {});
    };
    if (simplificado()) {
        for (int i = 0; i < t.det.Count(); ++i)
            for (int j = 0; j < t.det.GetItem(i)->infNFe.Count(); ++j)
                nfe(t.det.GetItem(i)->infNFe.GetItem(j)->chave);
    } else {
        for (int i = 0; i < n.infDoc.infNFe.Count(); ++i)
            nfe(n.infDoc.infNFe.GetItem(i)->chave);
    }
    for (int i = 0; i < n.infDoc.infOutros.Count(); ++i) {
        const TInfOutrosCollectionItem& d = *n.infDoc.infOutros.GetItem(i);
        // Each listed type has its own label. The branch for the NFC-e takes its access key from
        // descOutros, not from nDoc, and prints it as a key.
        switch (d.tpDoc) {
        case TpcteTipoDocumento::tdDeclaracao:
            documento(QStringLiteral("DECLAR"), cnpjRemetente, QStringLiteral("N. Doc.: ") + d.nDoc);
            break;
        case TpcteTipoDocumento::tdDutoviario:
            documento(QStringLiteral("DUTO"), cnpjRemetente, QStringLiteral("Dutoviário Doc.: ") + d.nDoc);
            break;
        case TpcteTipoDocumento::tdCFeSAT:
            documento(QStringLiteral("CF-e SAT "), cnpjRemetente, QStringLiteral("CF-e SAT.: ") + d.nDoc);
            break;
        case TpcteTipoDocumento::tdNFCe: {
            const QString chave = d.descOutros.trimmed();
            documento((numero % 2 == 0 ? QStringLiteral("NFC-e ") : QStringLiteral("NFC-E ")) +
                          chave.mid(25, 9),
                      FormatarChaveAcesso(chave), {});
            break;
        }
        case TpcteTipoDocumento::tdOutros:
            // The free description is cut to 25 characters to leave room for the number after it.
            documento(QStringLiteral("Outros"), cnpjRemetente,
                      d.descOutros.trimmed().left(25) + QStringLiteral(" Doc.: ") + d.nDoc);
            break;
        }
    }
    // Indexed by the numeric value of the document type, so the order has to follow the enum
    // exactly. The blank entry at index 13 holds its place; removing it would shift "Outros" from
    // 14.
    static const char* const kTiposAnteriores[] = {"CTRC", "CTAC", "ACT",  "NF M7", "NF M27",
                                                   "CAN",  "CTMC", "ATRE", "DTA",   "CAI",
                                                   "CCPI", "CA",   "TIF",  "",      "Outros"};
    // Previous documents are nested: issuer, then identification group, then paper and electronic
    // entries. The paper ones print the issuer's number with series and number, the electronic
    // ones their key.
    for (int i = 0; i < n.docAnt.emiDocAnt.Count(); ++i) {
        const TEmiDocAntCollectionItem& emi = *n.docAnt.emiDocAnt.GetItem(i);
        for (int j = 0; j < emi.idDocAnt.Count(); ++j) {
            const TIdDocAntCollectionItem& id = *emi.idDocAnt.GetItem(j);
            for (int k = 0; k < id.idDocAntPap.Count(); ++k) {
                const TIdDocAntPapCollectionItem& p = *id.idDocAntPap.GetItem(k);
                documento(QString::fromLatin1(kTiposAnteriores[int(p.tpDoc)]),
                          danfe::FormatarCNPJouCPF(emi.CNPJCPF), p.serie + u'-' + p.nDoc);
            }
            for (int k = 0; k < id.idDocAntEle.Count(); ++k) {
                const TIdDocAntEleCollectionItem& e = *id.idDocAntEle.GetItem(k);
                // The key sits in chCTe from layout 3.00 on and in chave before it.
                documento(QStringLiteral("CT-E"), FormatarChaveAcesso(versao30() ? e.chCTe : e.chave), {});
            }
        }
    }
    for (int i = 0; i < n.infServVinc.infCTeMultimodal.Count(); ++i)
        documento(numero % 2 == 0 ? QStringLiteral("CTE-E") : QStringLiteral("CT-E"),
                  FormatarChaveAcesso(n.infServVinc.infCTeMultimodal.GetItem(i)->chCTeMultimodal), {});
}

// Lists the next stretch of m_documentos. FLinhaAtual is the cursor and lives on between calls:
// this handler moves it forward, and rlb_07_HeaderItensAfterPrint asks for a new page while rows
// remain, where the band prints again from the cursor.
void TfrmDACTeRLRetrato::rlb_07_HeaderItensBeforePrint(bool& imprimir) {
    Campos& c = *m_c;
    const TpcteTipoCTe t = FCTe.ide.tpCTe;
    const bool habilitada = !cteOS() && (t == TpcteTipoCTe::tcNormal || t == TpcteTipoCTe::tcComplemento ||
                                         t == TpcteTipoCTe::tcSubstituto || simplificado());
    if (!habilitada) {
        imprimir = false;
        return;
    }
    c.docEsquerda->limpar();
    c.docDireita->limpar();
    const bool primeira = primeiraPagina();
    // A later page lists from the first row while no row has printed yet (the band did not fit before).
    if (primeira || !FLinhasIniciadas) {
        FLinhaAtual = 0;
    } else if (FLinhaAtual >= m_documentos.quantidade()) {
        imprimir = false;
        return;
    }
    // The rows are plain text lined up by padding. A formatted CNPJ has 18 characters and is
    // padded to 20; anything longer is taken for an access key and padded to 54.
    const auto coluna = [](const QString& cnpj) {
        return cnpj.size() <= 18 ? cnpj.leftJustified(20, u' ') : cnpj.leftJustified(54, u' ');
    };
    QStringList esquerda, direita;
    // The first page is limited by the rows listed in this call, later pages by FContadorLinhas,
    // which outlives the call and is reset in the after-print handler.
    int listadas = 0;
    while (FLinhaAtual < m_documentos.quantidade()) {
        const auto v = [&](const char* campo) {
            return m_documentos.valor(FLinhaAtual, QString::fromLatin1(campo)).toString();
        };
        if (!v("TIPO_1").isEmpty())
            esquerda << v("TIPO_1").leftJustified(33, u' ') + coluna(v("CNPJCPF_1")) + v("DOCUMENTO_1");
        if (!v("TIPO_2").isEmpty())
            direita << v("TIPO_2").leftJustified(33, u' ') + coluna(v("CNPJCPF_2")) + v("DOCUMENTO_2");
        ++FLinhaAtual;
        ++listadas;
        // Rows on the first page do not count toward the later pages' limit, which differs from
        // the first page's.
        if (!primeira)
            ++FContadorLinhas;
        // Tested after a row was taken, so each call that finds rows moves on by at least one and
        // the paging cannot stall.
        if (primeira ? listadas >= kLinhasPrimeiraPagina : FContadorLinhas >= kLinhasDemaisPaginas)
            break;
    }
    c.docEsquerda->setTexto(esquerda.join(u'\n'));
    c.docDireita->setTexto(direita.join(u'\n'));
    // Twelve for each line of the longer column plus 10: four rows give 58.
    const double altura = 12.0 * std::max(esquerda.size(), direita.size()) + 10;
    c.docEsquerda->setAltura(altura);
    c.docDireita->setAltura(altura);
    // The band grows with its rows (the memos keep the design's 9 pixels to its foot), so the bands
    // after it start below the last row; the column line runs down to its foot.
    Banda& banda = *c.bandas[QStringLiteral("rlb_07_HeaderItens")];
    banda.setAltura(std::max(kAlturaDocumentos, c.docEsquerda->topo() + altura + 9));
    c.docDivisoria->setAltura(banda.altura() - 12);
}

// Runs after the band has really printed, which is what sets FLinhasIniciadas. If the band was
// prepared but did not fit, the flag is still false and the next page lists from the first row
// again.
void TfrmDACTeRLRetrato::rlb_07_HeaderItensAfterPrint() {
    Campos& c = *m_c;
    FLinhasIniciadas = true;
    // A full later page starts the count again for the next one.
    if (FContadorLinhas >= kLinhasDemaisPaginas)
        FContadorLinhas = 0;
    if (FLinhaAtual < m_documentos.quantidade()) {
        // Back to the design heights before the page break, since the band had grown to its rows;
        // the before-print handler sizes it again for the rows of the new page.
        c.docEsquerda->setAltura(50);
        c.docDireita->setAltura(50);
        c.bandas[QStringLiteral("rlb_07_HeaderItens")]->setAltura(kAlturaDocumentos);
        c.docDivisoria->setAltura(kAlturaDocumentos - 12);
        m_relatorio->novaPagina();
    }
}

// ---------------------------------------------------------------- special bands

void TfrmDACTeRLRetrato::rlb_06_ProdutosPerigososBeforePrint(bool& imprimir) {
    Campos& c = *m_c;
    imprimir = FCTe.infCTeNorm.peri.Count() > 0;
    QStringList col[5];
    for (int i = 0; i < FCTe.infCTeNorm.peri.Count(); ++i) {
        const TPeriCollectionItem& p = *FCTe.infCTeNorm.peri.GetItem(i);
        col[0] << p.nONU;
        col[1] << p.xNomeAE;
        col[2] << p.xClaRisco;
        col[3] << p.grEmb;
        col[4] << p.qTotProd;
    }
    for (int i = 0; i < 5; ++i)
        c.set(QStringLiteral("rlmPerigoso%1").arg(i + 1), col[i].join(u'\n'));
}

void TfrmDACTeRLRetrato::rlb_CTeOS_PrestacaoServicoBeforePrint(bool& imprimir) {
    Campos& c = *m_c;
    imprimir = cteOS();
    if (!imprimir)
        return;
    const TInfServico& s = FCTe.infCTeNorm.infServico;
    // A quantity of exactly zero prints as blank, not as a zero.
    const QString quantidade = s.qCarga.raw() == 0 ? QString() : Quantidade(s.qCarga);
    // Quantity and description share one memo, set apart by 25 spaces; the text counts on that
    // spacing for its columns.
    c.set(QStringLiteral("rlmServicos"), QStringLiteral("  ") + quantidade + QString(25, u' ') + s.xDescServ);
}

// Shows the key of the CT-e this one annuls or replaces. A substitute has a second pair of title
// and key for the annulling CT-e.
void TfrmDACTeRLRetrato::rlb_Cte_Anulado_SubstituidoBeforePrint(bool& imprimir) {
    Campos& c = *m_c;
    const TpcteTipoCTe t = FCTe.ide.tpCTe;
    imprimir = t == TpcteTipoCTe::tcAnulacao || t == TpcteTipoCTe::tcSubstituto;
    if (!imprimir)
        return;
    const QString palavra = cteOS() ? QStringLiteral("CT-E OS") : QStringLiteral("CT-E");
    // Builds the heading shared by all cases; padding "NÚMERO" to 24 characters places the key's
    // heading after the number's.
    const auto titulo = [&](const QString& sufixo) {
        return QStringLiteral("NÚMERO").leftJustified(24, u' ') + QStringLiteral("CHAVE  ") + palavra +
               sufixo;
    };
    if (t == TpcteTipoCTe::tcAnulacao) {
        c.set(QStringLiteral("rllTituloAnulado1"), titulo(QStringLiteral("  ANUALADO")));
        c.set(QStringLiteral("rllChaveAnulado1"), LinhaChave(util::TextoChave(FCTe.infCteAnu.chCte)));
    } else {
        c.set(QStringLiteral("rllTituloAnulado1"), titulo(QStringLiteral("  SUBSTITUÍDO")));
        c.set(QStringLiteral("rllChaveAnulado1"),
              LinhaChave(util::TextoChave(FCTe.infCTeNorm.infCteSub.chCte)));
        // The second pair is made visible here, in the branch for substitutes; the annulment
        // branch uses the first pair alone.
        c.t(QStringLiteral("rllTituloAnulado2"))->setVisivel(true);
        c.t(QStringLiteral("rllChaveAnulado2"))->setVisivel(true);
        c.set(QStringLiteral("rllTituloAnulado2"), titulo(QStringLiteral("  DE ANULAÇÃO")));
        c.set(QStringLiteral("rllChaveAnulado2"),
              LinhaChave(util::TextoChave(FCTe.infCTeNorm.infCteSub.refCteAnu)));
    }
}

// The cargo flow belongs to air transport from layout 3.00 on, and not to an OS. The stops are
// listed one per line between origin and destination.
void TfrmDACTeRLRetrato::rlb_Fluxo_CargaBeforePrint(bool& imprimir) {
    Campos& c = *m_c;
    imprimir = versao30() && !cteOS() && FCTe.ide.modal == TModal::mdAereo;
    if (!imprimir)
        return;
    const TFluxo& f = FCTe.Compl.fluxo;
    c.set(QStringLiteral("rllOrigem"), f.xOrig);
    c.set(QStringLiteral("rllDestino"), f.xDest);
    QStringList passagens;
    for (int i = 0; i < f.pass.Count(); ++i)
        passagens << f.pass.GetItem(i)->xPass;
    c.set(QStringLiteral("rlmPassagem"), passagens.join(u'\n'));
}

// Lists new vehicles one per line over five memos. The lines match because each vehicle adds one
// entry to every list.
void TfrmDACTeRLRetrato::rlb_06_VeiculosNovosBeforePrint(bool& imprimir) {
    Campos& c = *m_c;
    imprimir = FCTe.infCTeNorm.veicNovos.Count() > 0;
    QStringList col[5];
    for (int i = 0; i < FCTe.infCTeNorm.veicNovos.Count(); ++i) {
        const TVeicNovosCollectionItem& v = *FCTe.infCTeNorm.veicNovos.GetItem(i);
        col[0] << v.chassi;
        col[1] << v.cCor + QStringLiteral(" - ") + v.xCor;
        col[2] << v.cMod;
        col[3] << FormatarMascara(v.vUnit, QString());
        col[4] << FormatarMascara(v.vFrete, QString());
    }
    for (int i = 0; i < 5; ++i)
        c.set(QStringLiteral("rlmVeiculo%1").arg(i + 1), col[i].join(u'\n'));
    // The band ends 5 pixels below the chassis memo (12 a line) and its column lines reach its foot.
    ControleTexto* chassi = c.t(QStringLiteral("rlmVeiculo1"));
    // At least one line is kept. With three vehicles the memo is 36 high and the band ends at the
    // memo's top plus 41. The template argument is needed because the list size and the literal 1
    // differ in type.
    chassi->setAltura(12.0 * std::max<qsizetype>(1, col[0].size()));
    Banda& banda = *c.bandas[QStringLiteral("rlb_06_VeiculosNovos")];
    banda.setAltura(chassi->topo() + chassi->altura() + 5);
    for (Desenho* d : c.veiculoDivisorias)
        d->setAltura(banda.altura() - d->topo());
}

void TfrmDACTeRLRetrato::rlb_Dados_SeguradoraBeforePrint(bool& imprimir) {
    Campos& c = *m_c;
    imprimir = cteOS() || FCTe.ide.modal == TModal::mdMultimodal;
    if (!imprimir)
        return;
    // Indexed by the numeric value of respSeg, so the order has to follow that enum.
    static const char* const kResponsaveis[] = {"Remetente",    "Expedidor", "Recebedor",
                                                "Destinatário", "Emitente",  "Tomador"};
    QStringList resp, seg, apol;
    for (int i = 0; i < FCTe.infCTeNorm.seg.Count(); ++i) {
        const TSegCollectionItem& s = *FCTe.infCTeNorm.seg.GetItem(i);
        const int r = int(s.respSeg);
        // A value outside the six names gives a blank line and not a skipped one, which keeps the
        // three memos level.
        resp << (r >= 0 && r < 6 ? QString::fromUtf8(kResponsaveis[r]) : QString());
        seg << s.xSeg;
        apol << s.nApol;
    }
    c.set(QStringLiteral("rlmRespSeg"), resp.join(u'\n'));
    c.set(QStringLiteral("rlmSeguradora"), seg.join(u'\n'));
    c.set(QStringLiteral("rlmApolice"), apol.join(u'\n'));
}

// ---------------------------------------------------------------- modal bands

void TfrmDACTeRLRetrato::rlb_10_ModRodFracionadoBeforePrint(bool& imprimir) {
    Campos& c = *m_c;
    const TCTe& t = FCTe;
    const bool habilitada =
        (Normal(t) || t.ide.tpCTe == TpcteTipoCTe::tcCTeSimp) && t.ide.modal == TModal::mdRodoviario;
    imprimir = habilitada;
    if (!imprimir)
        return;
    // Hidden at the start for every document; modalRodoviarioMod67 shows them again for an OS.
    for (relatorio::Desenho* d : c.rodoviarioDivisorias)
        d->setVisivel(false);
    // The simplified layout has its road data in infModal, the normal one in infCTeNorm.
    const TRodo& rodo = t.ide.tpCTe == TpcteTipoCTe::tcCTeSimp ? t.infModal.rodo : t.infCTeNorm.rodo;
    c.set(QStringLiteral("rllRNTRC"), rodo.RNTRC);
    c.set(QStringLiteral("rllCIOT"), rodo.CIOT);
    // Layout 3.00 prints no CIOT or full-load fields, so their titles and values are blanked, the
    // CIOT written just above included.
    if (versao30()) {
        c.set(QStringLiteral("lblTituloModal"), QStringLiteral("DADOS ESPECÍFICOS DO MODAL RODOVIÁRIO"));
        c.set(QStringLiteral("rllRodCol4"), {});
        c.set(QStringLiteral("rllCIOT"), {});
        c.set(QStringLiteral("rllLotacao"), {});
        c.set(QStringLiteral("rllRodCol2"), {});
        const TDateTime entrega = t.Compl.Entrega.comData.dProg;
        // A date of zero means none was given and prints blank.
        c.set(QStringLiteral("rllDtPrevEntrega"), entrega > 0 ? Data(entrega) : QString());
        if (cteOS())
            modalRodoviarioMod67();
    } else if (rodo.lota == TpcteLotacao::ltNao) {
        c.set(QStringLiteral("lblTituloModal"),
              QStringLiteral("DADOS ESPECÍFICOS DO MODAL RODOVIÁRIO - CARGA FRACIONADA"));
        c.set(QStringLiteral("rllLotacao"), QStringLiteral("NÃO"));
    } else {
        c.set(QStringLiteral("lblTituloModal"),
              QStringLiteral("DADOS ESPECÍFICOS DO MODAL RODOVIÁRIO - LOTAÇÃO"));
        c.set(QStringLiteral("rllLotacao"), QStringLiteral("SIM"));
    }
    if (!versao30()) {
        // Before 3.00 the road data's own forecast comes first and the programmed delivery date
        // stands in when it is zero.
        const TDateTime previsao = rodo.dPrev > 0 ? rodo.dPrev : t.Compl.Entrega.comData.dProg;
        c.set(QStringLiteral("rllDtPrevEntrega"), previsao > 0 ? Data(previsao) : QString());
    }
}

// Reuses the road band's controls for an OS, so their names no longer match their contents:
// rllRNTRC holds the charter authorization, rllLotacao the state registration, rllDtPrevEntrega
// the plate and rllCIOT the RENAVAM.
void TfrmDACTeRLRetrato::modalRodoviarioMod67() {
    Campos& c = *m_c;
    const TRodoOS& os = FCTe.infCTeNorm.rodoOS;
    // Decided once for all three values, so that they come from the same party. If the owner has
    // just one of the two numbers, the owner's data are used throughout: with a state registration
    // but no TAF, the TAF prints blank and is not taken from the issuer.
    const bool doEmitente = os.veic.prop.TAF.isEmpty() && os.veic.prop.NroRegEstadual.isEmpty();
    const QString taf = doEmitente ? os.TAF : os.veic.prop.TAF;
    const QString registro = doEmitente ? os.NroRegEstadual : os.veic.prop.NroRegEstadual;
    const QString documento = doEmitente ? FCTe.Emit.CNPJ : os.veic.prop.CNPJCPF;
    c.set(QStringLiteral("rllRodCol1"), QStringLiteral("TERMO AUTORIZAÇÃO DE FRETAMENTO"));
    c.set(QStringLiteral("rllRNTRC"), taf);
    c.set(QStringLiteral("rllRodCol2"), QStringLiteral("Nº DE REGISTRO ESTADUAL"));
    c.set(QStringLiteral("rllLotacao"), registro);
    c.set(QStringLiteral("rllRodCol3"), QStringLiteral("PLACA DO VEÍCULO"));
    c.set(QStringLiteral("rllDtPrevEntrega"), os.veic.placa);
    c.set(QStringLiteral("rllRodCol4"), QStringLiteral("RENAVAM DO VEÍCULO"));
    c.set(QStringLiteral("rllCIOT"), os.veic.RENAVAM);
    c.set(QStringLiteral("rllRodCol5"), QStringLiteral("CNPJ/CPF"));
    // The leading line break puts the number on the memo's second line; the memo is then narrowed
    // to 70 for its column.
    c.set(QStringLiteral("rllLegislacao"), QStringLiteral("\n") + danfe::FormatarCNPJouCPF(documento));
    c.t(QStringLiteral("rllLegislacao"))->setLargura(70);
    for (relatorio::Desenho* d : c.rodoviarioDivisorias)
        d->setVisivel(true);
}

// Adds vehicles, toll vouchers, driver and seals to the road band for a full load.
void TfrmDACTeRLRetrato::rlb_11_ModRodLot104BeforePrint(bool& imprimir) {
    Campos& c = *m_c;
    const TRodo& rodo = FCTe.infCTeNorm.rodo;
    // Full loads exist in the older layouts only.
    imprimir = !versao30() && Normal(FCTe) && FCTe.ide.modal == TModal::mdRodoviario &&
               rodo.lota == TpcteLotacao::ltSim;
    if (!imprimir)
        return;
    QStringList v[4], p[3];
    for (int i = 0; i < rodo.veic.Count(); ++i) {
        const TVeicCollectionItem& x = *rodo.veic.GetItem(i);
        // Anything that is not a trailer is shown as the towing vehicle.
        v[0] << (x.tpVeic == TpcteTipoVeiculo::tvReboque ? QStringLiteral("Reboque")
                                                         : QStringLiteral("Tração"));
        v[1] << x.placa;
        v[2] << x.UF;
        v[3] << x.prop.RNTRC;
    }
    for (int i = 0; i < rodo.valePed.Count(); ++i) {
        const TValePedCollectionItem& x = *rodo.valePed.GetItem(i);
        p[0] << danfe::FormatarCNPJouCPF(x.CNPJForn);
        p[1] << x.nCompra;
        p[2] << danfe::FormatarCNPJouCPF(x.CNPJPg);
    }
    for (int i = 0; i < 4; ++i)
        c.set(QStringLiteral("rlmVeiculo_%1").arg(i + 1), v[i].join(u'\n'));
    for (int i = 0; i < 3; ++i)
        c.set(QStringLiteral("rlmPedagio%1").arg(i + 1), p[i].join(u'\n'));
    // Only the first driver is printed; the count is tested because the list may be empty.
    c.set(QStringLiteral("rllNomeMotorista"),
          rodo.moto.Count() > 0 ? rodo.moto.GetItem(0)->xNome : QString());
    c.set(QStringLiteral("rllCPFMotorista"),
          rodo.moto.Count() > 0 ? danfe::FormatarCNPJouCPF(rodo.moto.GetItem(0)->CPF) : QString());
    QString lacres;
    // Each seal is followed by a slash, the last one too: 12 and 34 give "12/34/".
    for (int i = 0; i < rodo.lacRodo.Count(); ++i)
        lacres += rodo.lacRodo.GetItem(i)->nLacre + u'/';
    c.set(QStringLiteral("rllLacres"), lacres);
}

// Air data come from two places: the tariff and waybill numbers from the modal part, the transport
// and service characteristics from Compl, and the pickup details from ide.
void TfrmDACTeRLRetrato::rlb_12_ModAereoBeforePrint(bool& imprimir) {
    Campos& c = *m_c;
    imprimir = Normal(FCTe) && FCTe.ide.modal == TModal::mdAereo;
    if (!imprimir)
        return;
    const TAereo& a = FCTe.infCTeNorm.aereo;
    c.set(QStringLiteral("rllCaracAdServico"), FCTe.Compl.xCaracSer);
    c.set(QStringLiteral("rllCaracAdTransporte"), FCTe.Compl.xCaracAd);
    c.set(QStringLiteral("rllNumOperacional"), a.nOCA);
    c.set(QStringLiteral("rllClasse"), a.tarifa.CL);
    c.set(QStringLiteral("rllCodigoTarifa"), a.tarifa.cTar);
    c.set(QStringLiteral("rllValorTarifa"), FormatarMascara(a.tarifa.vTar, QStringLiteral(",0.00")));
    c.set(QStringLiteral("rllContaCorrente"), a.IdT);
    c.set(QStringLiteral("rllNumMinuta"), PadLeft(QString::number(a.nMinu), 10));
    c.set(QStringLiteral("rllAgenteEmissor"), a.xLAgEmi);
    c.set(QStringLiteral("rllRetira"),
          FCTe.ide.retira == TpcteRetira::rtSim ? QStringLiteral("SIM") : QStringLiteral("NÃO"));
    c.set(QStringLiteral("rllDadosRetira"), FCTe.ide.xDetRetira);
}

void TfrmDACTeRLRetrato::rlb_13_ModAquaviarioBeforePrint(bool& imprimir) {
    Campos& c = *m_c;
    imprimir = Normal(FCTe) && FCTe.ide.modal == TModal::mdAquaviario;
    if (!imprimir)
        return;
    // The helper returns pairs of control name and text, so the cells of this band are chosen
    // there and merely written here.
    for (const auto& [nome, texto] : CelulasAquaviario(FCTe.infCTeNorm.aquav))
        c.set(nome, texto);
}

// ---------------------------------------------------------------- observations and closing lines

void TfrmDACTeRLRetrato::rlb_09_ObsBeforePrint(bool& imprimir) {
    Campos& c = *m_c;
    const TCTe& t = FCTe;
    const TMcCTeDACTeRL& k = FDACTe;
    imprimir = true;
    if (!imprimir)
        return;
    // The observation is the memo's first line, an empty one included.
    QStringList linhas{QuebrasBR(t.Compl.xObs)};
    // The status decides both the contingency notice and the message. 100, 101 and 110 stand for
    // authorized, cancelled and denied, the states in which the authority has given its ruling.
    const int cStat = t.procCTe.cStat;
    const bool protocolada = cStat == 100 || cStat == 101 || cStat == 110;
    const TMcTipoEmissao e = t.ide.tpEmis;
    // The contingency notice is printed only while no such ruling exists; afterwards the line
    // would be out of date.
    if ((e == TMcTipoEmissao::teContingencia || e == TMcTipoEmissao::teDPEC || e == TMcTipoEmissao::teFSDA) &&
        !protocolada)
        linhas << QStringLiteral("DACTE em Contingência - Impresso em decorrência de problemas técnicos.");
    if (e == TMcTipoEmissao::teDPEC && k.EPECEnviado)
        linhas << QStringLiteral("EPEC regularmente recebida pela Receita Federal do Brasil");
    QString texto = linhas.join(QStringLiteral("\r\n"));
    const QString quebra = k.GetQuebradeLinha();
    // Replacing an empty string would make Qt insert the new text around every character, hence
    // the test.
    if (!quebra.isEmpty())
        texto.replace(quebra, QStringLiteral("\r"));
    // The pair is replaced before the single return, otherwise each pair would become two line
    // breaks. With "|" as the break mark, "a|b" joined to "c" becomes "a\rb\r\nc" and ends as
    // three lines.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    // Splitting an empty text would give one empty line, so it is turned into an empty list.
    linhas = texto.isEmpty() ? QStringList() : texto.split(u'\n');

    c.mensagem->setVisivel(false);
    const bool temProtocolo = !t.procCTe.nProt.isEmpty();
    if (t.ide.tpAmb == TMcTipoAmbiente::taHomologacao) {
        // Fewer than five lines are filled up with blank ones to six; a text of five or more stays
        // as it is.
        if (linhas.size() < 5)
            while (linhas.size() < 6)
                linhas << QString();
        // In homologation the page has no fiscal value whatever its status: that is all it says.
        c.mensagem->setTexto(temProtocolo
                                 ? QStringLiteral("CT-e SEM VALOR FISCAL - AMBIENTE DE HOMOLOGAÇÃO")
                                 : QStringLiteral("CT-e NÃO ENVIADO, SEM VALOR FISCAL - HOMOLOGAÇÃO"));
        c.mensagem->setVisivel(true);
    } else if (cStat <= 0) {
        if (!temProtocolo)
            c.mensagem->setTexto(QStringLiteral("CT-e NÃO ENVIADO, SEM VALOR FISCAL"));
        c.mensagem->setVisivel(true);
    } else {
        // The tests run in sequence and the last that applies keeps its text: a denial replaces a
        // cancellation, and a status outside 100, 101 and 110 shows the authority's reason
        // instead. The Cancelada setting marks an authorized CT-e as cancelled even when its
        // status still says 100.
        if (cStat == 101 || k.Cancelada) {
            c.mensagem->setTexto(QStringLiteral("CT-e CANCELADO"));
            c.mensagem->setVisivel(true);
        }
        if (cStat == 110) {
            c.mensagem->setTexto(QStringLiteral("CT-e DENEGADO"));
            c.mensagem->setVisivel(true);
        }
        if (!protocolada) {
            c.mensagem->setTexto(t.procCTe.xMotivo);
            c.mensagem->setVisivel(true);
        }
    }
    // The box holds what fits in its room; the rest continues after the first page's bands.
    const transporte::Repartido parte = transporte::Repartir(*c.obs, linhas.join(u'\n'), kAlturaMaximaObs);
    c.obs->setTexto(parte.aqui);
    FRestoObs = parte.resto;
    // The band is the memo plus 24; a short band with a status message is 38 high. The message sits at
    // the band's foot, and never over the memo's last line.
    const double memo = std::clamp(parte.altura, kAlturaLinhaObs, kAlturaMaximaObs);
    c.obs->setAltura(memo);
    double altura = memo + 24;
    if (c.mensagem->visivel()) {
        // A memo of 12 gives 36, raised to 38 when a message shows; a memo of 60 gives 84 and is
        // left alone. The next line then raises the band wherever the message would touch the
        // memo.
        if (altura < 68)
            altura = 38;
        altura = std::max(altura, c.obs->topo() + memo + c.mensagem->altura() + 1);
    }
    c.bandas[QStringLiteral("rlb_09_Obs")]->setAltura(altura);
}

// Prints the issuer's and the authority's notes side by side in equal memos, sized to the room
// left at this point of the page. It therefore depends on the report's current vertical position
// and on the bands above being final.
void TfrmDACTeRLRetrato::rlb_16_DadosExcEmitenteBeforePrint(bool& imprimir) {
    Campos& c = *m_c;
    imprimir = true;
    if (!imprimir)
        return;
    const QString quebra = FDACTe.GetQuebradeLinha();
    // Applies the same order of line break replacements as the observation band: the break mark
    // first, then pairs, then single returns.
    const auto texto = [&](QStringList linhas) {
        QString s = linhas.join(QStringLiteral("\r\n"));
        if (!quebra.isEmpty())
            s.replace(quebra, QStringLiteral("\r"));
        return s.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    };
    QStringList emitente;
    for (int i = 0; i < FCTe.Compl.ObsCont.Count(); ++i) {
        const TObsContCollectionItem& o = *FCTe.Compl.ObsCont.GetItem(i);
        emitente << QuebrasBR(o.xCampo + QStringLiteral(": ") + o.xTexto);
    }
    QStringList fisco;
    // The additional tax information comes first in the authority's field, ahead of its listed
    // observations.
    if (!FCTe.imp.infAdFisco.isEmpty())
        fisco << QuebrasBR(FCTe.imp.infAdFisco);
    for (int i = 0; i < FCTe.Compl.ObsFisco.Count(); ++i) {
        const TObsContCollectionItem& o = *FCTe.Compl.ObsFisco.GetItem(i);
        fisco << QuebrasBR(o.xCampo + QStringLiteral(": ") + o.xTexto);
    }
    // Each memo as tall as its text, up to the room the first page has left above its closing line and its
    // footers (the rest continues after the first page's bands); the line between the two fields runs the
    // taller memo's height plus 20, and the band holds them.
    const Relatorio& r = *m_relatorio;
    // Sums the visible page footers, whose space at the bottom of the page is not available to
    // this band.
    double rodapes = 0;
    for (const auto& b : r.bandas())
        if (b->tipo() == TipoBanda::RodapePagina && b->visivel())
            rodapes += b->altura();
    // The top margin plus the usable height is the bottom of the printable area. From it come off
    // the footers, the closing line, the present position, the memo's offset within the band and
    // the same 8 that the band's height adds below the memo.
    const double livre = MmParaPx(r.pagina().margemSuperior) + r.alturaUtil() - rodapes - kAlturaSistema -
                         r.posicaoVertical() - c.excEmitente->topo() - 8;
    // Rounded down and held between one and five lines. Even with no room left one line is
    // allowed, so the split always has a positive height to work with.
    const double maximo = std::clamp(std::floor(livre), kAlturaLinhaObs, kAlturaMaximaObs);
    const transporte::Repartido doEmitente = transporte::Repartir(*c.excEmitente, texto(emitente), maximo);
    const transporte::Repartido doFisco = transporte::Repartir(*c.excFisco, texto(fisco), maximo);
    c.excEmitente->setTexto(doEmitente.aqui);
    c.excFisco->setTexto(doFisco.aqui);
    // The rests are kept for rlb_19_ContinuacaoExcEmitenteBeforePrint, which prints nothing when
    // both are empty.
    FRestoEmitente = doEmitente.resto;
    FRestoFisco = doFisco.resto;
    // Both memos take the height of the taller text. The upper bound is never below the lower one,
    // as std::clamp demands, because maximo was itself held to at least one line.
    const double memo = std::clamp(std::max(doEmitente.altura, doFisco.altura), kAlturaLinhaObs, maximo);
    c.excEmitente->setAltura(memo);
    c.excFisco->setAltura(memo);
    // Without text on either side the dividing line keeps the height it has.
    if (!emitente.isEmpty() || !fisco.isEmpty())
        c.excDivisoria->setAltura(memo + 20);
    Banda* banda = c.bandas[QStringLiteral("rlb_16_DadosExcEmitente")];
    banda->setAltura(std::max(kAlturaExcEmitente, c.excEmitente->topo() + memo + 8));
}

// Prints the part of the observation that rlb_09_ObsBeforePrint could not place, and nothing when
// the whole text fitted.
void TfrmDACTeRLRetrato::rlb_18_ContinuacaoObsBeforePrint(bool& imprimir) {
    imprimir = !FRestoObs.isEmpty();
    m_c->contObs->setTexto(FRestoObs);
}

// One leftover text is enough to print the band; the other field is then simply empty. Both texts
// come from rlb_16_DadosExcEmitenteBeforePrint.
void TfrmDACTeRLRetrato::rlb_19_ContinuacaoExcEmitenteBeforePrint(bool& imprimir) {
    Campos& c = *m_c;
    imprimir = !FRestoEmitente.isEmpty() || !FRestoFisco.isEmpty();
    c.contEmitente->setTexto(FRestoEmitente);
    c.contFisco->setTexto(FRestoFisco);
    // The line between the two fields runs down the taller one.
    const auto altura = [](const Memo* m) {
        return std::ceil(MedidorTexto::alturaTexto(m->texto(), m->fonte(), m->largura(), true));
    };
    c.contDivisoria->setAltura(std::max(altura(c.contEmitente), altura(c.contFisco)) + 13);
}

void TfrmDACTeRLRetrato::rlb_17_SistemaBeforePrint(bool& imprimir) {
    Campos& c = *m_c;
    const TMcCTeDACTeRL& k = FDACTe;
    imprimir = true;
    if (!imprimir)
        return;
    // Only the visibility follows the setting; the text is built in either case.
    c.hora->setVisivel(k.ImprimirHoraSaida);
    QString hora = QStringLiteral("DATA / HORA DA IMPRESSÃO: ") +
                   Relogio::atual().agora().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    if (!k.Usuario.isEmpty())
        hora += QStringLiteral(" - ") + k.Usuario;
    c.hora->setTexto(hora);
    c.sistema->setTexto(k.Sistema);
    c.sistema->setVisivel(!k.Sistema.isEmpty());
}

} // namespace cte
