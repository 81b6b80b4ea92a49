/*
 * Builds the text blocks of a printed NF-e: the detail lines under an item and the note's
 * additional-data field. TextoInfAdProd joins the per-item blocks, and TextoDadosAdicionais joins
 * the note-wide ones. A block with nothing to say returns an empty string, so the callers
 * concatenate without testing. The Det sets and the Exibe and Imprime options are read at each
 * call, so a change to them affects the next text built. The builders are const and leave both the
 * note and the options as they were.
 */
#include "nfe/danfe/McNFeDANFEClass.h"

#include "dfe/impressao/DANFeFormatos.h"
#include "dfe/util/DFeUtil.h"
#include "nfe/model/conversao/mcnConversaoNFe.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/report/Formatacao.h"

namespace nfe {

namespace {

// The per-item builders call this before they index nfe.Det. With 3 items, 0 to 2 pass, while -1
// and 3 fail and the builder returns an empty text.
bool indiceValido(const TNFe& nfe, int item) {
    return item >= 0 && item < nfe.Det.Count();
}

// Builds the mask from the number of decimals: 2 gives ",0.00" and 4 gives ",0.0000". Zero has its
// own mask so that no decimal point is left at the end.
QString casas(long double valor, int n) {
    return relatorio::FormatarMascara(valor, n == 0 ? QStringLiteral(",0")
                                                    : QStringLiteral(",0.") + QString(n, u'0'));
}
QString casas(Currency valor, int n) {
    return casas(static_cast<long double>(valor.toDouble()), n);
}

// An empty date gives an empty text, so the label in front of it prints with nothing after it. In
// the Qt format MM is the month, and lower-case mm would be minutes.
QString data(TDateTime d) {
    return DataVazia(d) ? QString() : DateToQDate(d).toString(QStringLiteral("dd/MM/yyyy"));
}

QString chaveEmGrupos(const QString& chave) {
    return FormatarChaveAcesso(chave);
}

} // namespace

// These sets only choose which lines are printed, and the order on paper is fixed by the Texto
// functions. Vehicle members left out here, such as dv_tpOp or dv_pot, print only after the caller
// adds them to DetVeiculos.
TMcNFeDANFEClass::TMcNFeDANFEClass()
    : DetVeiculos{TDetVeiculo::dv_chassi, TDetVeiculo::dv_xCor,   TDetVeiculo::dv_nSerie,
                  TDetVeiculo::dv_tpComb, TDetVeiculo::dv_nMotor, TDetVeiculo::dv_anoMod,
                  TDetVeiculo::dv_anoFab},
      DetMedicamentos{TDetMedicamento::dm_nLote, TDetMedicamento::dm_qLote, TDetMedicamento::dm_dFab,
                      TDetMedicamento::dm_dVal, TDetMedicamento::dm_vPMC},
      DetArmamentos{TDetArmamento::da_tpArma, TDetArmamento::da_nSerie, TDetArmamento::da_nCano,
                    TDetArmamento::da_descr},
      DetCombustiveis{TDetCombustivel::dc_cProdANP,  TDetCombustivel::dc_CODIF, TDetCombustivel::dc_qTemp,
                      TDetCombustivel::dc_UFCons,    TDetCombustivel::dc_CIDE,  TDetCombustivel::dc_qBCProd,
                      TDetCombustivel::dc_vAliqProd, TDetCombustivel::dc_vCIDE},
      DetRastros{TDetRastro::dr_nLote, TDetRastro::dr_qLote, TDetRastro::dr_dFab, TDetRastro::dr_dVal,
                 TDetRastro::dr_cAgreg} {}

// Leaving the custom mode clears the custom percentage, so an old value cannot come back when that
// mode is chosen again.
void TMcNFeDANFEClass::SetTributosPercentual(TpcnPercentualTributos valor) {
    m_tributosPercentual = valor;
    if (valor != TpcnPercentualTributos::ptPersonalizado)
        m_tributosPersonalizado = 0;
}

// The mode must be set before the value. Passing 12.5 while another mode is active stores 0, and
// switching to ptPersonalizado afterwards still leaves 0.
void TMcNFeDANFEClass::SetTributosPercentualPersonalizado(double valor) {
    m_tributosPersonalizado = m_tributosPercentual == TpcnPercentualTributos::ptPersonalizado ? valor : 0;
}

QString TMcNFeDANFEClass::TextoInfAdProd(const TNFe& nfe, int item) const {
    if (!indiceValido(nfe, item))
        return {};
    // The qualified name is needed: a plain TextoInfAdProd would call this method again without
    // end. The approximate tax text is added whatever ImprimeDetalhamentoEspecifico says, since it
    // has its own switch.
    QString r = TMcDFeDANFeReport::TextoInfAdProd(nfe, item) + TextoValorAproxTributos(nfe, item);
    // The order of the operands is the order on paper. Each block tests for its own data, so an
    // ordinary product adds nothing here.
    if (ImprimeDetalhamentoEspecifico)
        r += TextoVeiculo(nfe, item) + TextoMedicamentos(nfe, item) + TextoRastros(nfe, item) +
             TextoArmamentos(nfe, item) + TextoCombustivel(nfe, item);
    return r;
}

QString TMcNFeDANFEClass::TextoValorAproxTributos(const TNFe& nfe, int item) const {
    if (!indiceValido(nfe, item) || !ExibeTotalTributosItem)
        return {};
    const TDetCollectionItem& d = *nfe.Det[item];
    const Currency tributos = d.Imposto.vTotTrib;
    if (!(tributos > Currency()))
        return {};
    QString r = SeparadorDetalhamentos() + QStringLiteral("Val Aprox Tributos: ") + casas(tributos, 2);
    // The base is the product value, and ptValorNF adds the item's charges and taxes. With taxes
    // of 30, a product of 100 and freight of 20, ptValorNF gives 30 * 100 / 120 = 25%, and the
    // other modes give 30%.
    Currency base = d.Prod.vProd;
    if (m_tributosPercentual == TpcnPercentualTributos::ptValorNF)
        base += d.Prod.vFrete + d.Prod.vOutro + d.Prod.vSeg + d.Imposto.IPI.vIPI + d.Imposto.ICMS.vICMSST;
    // Keeps the division away from a zero base. The amount is then printed without a percentage.
    if (base > Currency())
        r += QStringLiteral(" (") +
             casas(static_cast<long double>(tributos.toDouble()) * 100 / base.toDouble(), 2) +
             QStringLiteral("%)");
    return r;
}

QString TMcNFeDANFEClass::TextoVeiculo(const TNFe& nfe, int item) const {
    if (!indiceValido(nfe, item))
        return {};
    const TveicProd& v = nfe.Det[item]->Prod.veicProd;
    // The chassis decides whether the item counts as a vehicle. If it is blank the whole block is
    // dropped, even when other vehicle fields are filled.
    if (v.chassi.trimmed().isEmpty())
        return {};
    const QString sep = SeparadorDetalhamentos();
    struct Linha {
        TDetVeiculo membro;
        const char* rotulo;
        QString valor;
    };
    // The table order is the print order, and a new TDetVeiculo member needs a row here to be
    // printed. The values of all rows are worked out before the set is consulted, so the
    // description functions also run for rows that are not printed.
    const Linha linhas[] = {
        {TDetVeiculo::dv_tpOp, "TIPO DA OPERAÇÃO: ", TpOpToDescricao(v.tpOp)},
        {TDetVeiculo::dv_chassi, "CHASSI: ", v.chassi},
        {TDetVeiculo::dv_cCor, "CÓDIGO DA COR: ", v.cCor},
        {TDetVeiculo::dv_xCor, "NOME DA COR: ", v.xCor},
        {TDetVeiculo::dv_pot, "POTÊNCIA DO MOTOR: ", v.pot},
        {TDetVeiculo::dv_cilin, "CILINDRADAS: ", v.cilin},
        {TDetVeiculo::dv_pesoL, "PESO LÍQUIDO: ", v.pesoL},
        {TDetVeiculo::dv_pesoB, "PESO BRUTO: ", v.pesoB},
        {TDetVeiculo::dv_nSerie, "NÚMERO DE SÉRIE: ", v.nSerie},
        {TDetVeiculo::dv_tpComb, "COMBUSTÍVEL: ", TpCombToDescricao(v.tpComb)},
        {TDetVeiculo::dv_nMotor, "NÚMERO DO MOTOR: ", v.nMotor},
        {TDetVeiculo::dv_CMT, "CAP. MÁX. TRAÇÃO: ", v.CMT},
        {TDetVeiculo::dv_dist, "DISTÂNCIA ENTRE EIXOS: ", v.dist},
        {TDetVeiculo::dv_anoMod, "ANO DO MODELO: ", QString::number(v.anoMod)},
        {TDetVeiculo::dv_anoFab, "ANO DE FABRICAÇÃO: ", QString::number(v.anoFab)},
        {TDetVeiculo::dv_tpPint, "TIPO DE PINTURA: ", v.tpPint},
        {TDetVeiculo::dv_tpVeic, "TIPO DE VEÍCULO: ", TpVeicToDescricao(v.tpVeic)},
        {TDetVeiculo::dv_espVeic, "ESPÉCIE DO VEÍCULO: ", EspVeicToDescricao(v.espVeic)},
        {TDetVeiculo::dv_VIN, "VIN (CHASSI): ", VINToDescricao(v.VIN)},
        {TDetVeiculo::dv_condVeic, "CONDIÇÃO DO VEÍCULO: ", CondVeicToDescricao(v.condVeic)},
        {TDetVeiculo::dv_cMod, "CÓDIGO MARCA MODELO: ", v.cMod},
        {TDetVeiculo::dv_cCorDENATRAN, "CÓDIGO COR DENATRAN: ", CCorDENATRANToDescricao(v.cCorDENATRAN)},
        {TDetVeiculo::dv_lota, "CAPACIDADE MÁXIMA DE LOTAÇÃO: ", QString::number(v.lota)},
        {TDetVeiculo::dv_tpRest, "RESTRIÇÃO: ", TpRestToDescricao(v.tpRest)},
    };
    QString r = sep;
    // The labels are held as plain bytes and contain accents, so they must be read back as UTF-8.
    // An empty value does not suppress its row: the label prints alone.
    for (const Linha& l : linhas)
        if (DetVeiculos.Contem(l.membro))
            r += QString::fromUtf8(l.rotulo) + l.valor + sep;
    return r;
}

QString TMcNFeDANFEClass::TextoMedicamentos(const TNFe& nfe, int item) const {
    if (!indiceValido(nfe, item))
        return {};
    const TMedCollection& meds = nfe.Det[item]->Prod.med;
    if (meds.IsEmpty())
        return {};
    const QString sep = SeparadorDetalhamentos();
    // The leading separator detaches the block from the text already gathered for the item, and
    // each line then ends with its own.
    QString r = sep;
    for (int i = 0; i < meds.Count(); ++i) {
        const TMedCollectionItem& m = *meds[i];
        // From layout 4 on, the ANVISA registration replaces the lot, quantity and date lines, and
        // it prints whatever DetMedicamentos holds. Lots of such notes are printed by TextoRastros
        // from Prod.rastro.
        if (nfe.infNFe.versao >= 4) {
            r += QStringLiteral("Registro ANVISA ") + m.cProdANVISA + sep;
        } else {
            if (DetMedicamentos.Contem(TDetMedicamento::dm_nLote))
                r += QStringLiteral("LOTE: ") + m.nLote + sep;
            if (DetMedicamentos.Contem(TDetMedicamento::dm_qLote))
                r += QStringLiteral("QTD: ") + casas(m.qLote, 3) + sep;
            if (DetMedicamentos.Contem(TDetMedicamento::dm_dFab))
                r += QStringLiteral("FAB: ") + data(m.dFab) + sep;
            if (DetMedicamentos.Contem(TDetMedicamento::dm_dVal))
                r += QStringLiteral("VAL: ") + data(m.dVal) + sep;
        }
        // Applies to both layouts, hence its place after the branch. A zero price is left out even
        // when dm_vPMC is chosen.
        if (DetMedicamentos.Contem(TDetMedicamento::dm_vPMC) && m.vPMC > Currency())
            r += QStringLiteral("PMC: R$") + casas(m.vPMC, 2) + sep;
    }
    return r;
}

QString TMcNFeDANFEClass::TextoArmamentos(const TNFe& nfe, int item) const {
    if (!indiceValido(nfe, item))
        return {};
    const TArmaCollection& armas = nfe.Det[item]->Prod.arma;
    if (armas.IsEmpty())
        return {};
    const QString sep = SeparadorDetalhamentos();
    QString r = sep;
    // One item may carry several weapons, and their lines follow one another with no heading
    // between them. Only the set decides on a line, so an empty serial number still prints its
    // label.
    for (int i = 0; i < armas.Count(); ++i) {
        const TArmaCollectionItem& a = *armas[i];
        if (DetArmamentos.Contem(TDetArmamento::da_tpArma))
            r += QStringLiteral("TIPO DE ARMA: ") + TpArmaToDescricao(a.tpArma) + sep;
        if (DetArmamentos.Contem(TDetArmamento::da_nSerie))
            r += QStringLiteral("No. SÉRIE ARMA: ") + a.nSerie + sep;
        if (DetArmamentos.Contem(TDetArmamento::da_nCano))
            r += QStringLiteral("No. SÉRIE CANO: ") + a.nCano + sep;
        if (DetArmamentos.Contem(TDetArmamento::da_descr))
            r += QStringLiteral("DESCRIÇÃO ARMA: ") + a.descr + sep;
    }
    return r;
}

QString TMcNFeDANFEClass::TextoCombustivel(const TNFe& nfe, int item) const {
    if (!indiceValido(nfe, item))
        return {};
    const TComb& c = nfe.Det[item]->Prod.comb;
    // Without a positive ANP product code the item is not treated as fuel, and the CIDE and pump
    // lines below are dropped with it.
    if (c.cProdANP <= 0)
        return {};
    const QString sep = SeparadorDetalhamentos();
    const auto tem = [this](TDetCombustivel m) { return DetCombustiveis.Contem(m); };
    QString r = sep;
    if (tem(TDetCombustivel::dc_cProdANP))
        r += QStringLiteral("CÓD. PRODUTO ANP: ") + QString::number(c.cProdANP) + sep;
    if (tem(TDetCombustivel::dc_CODIF) && !c.CODIF.isEmpty())
        r += QStringLiteral("AUTORIZAÇÃO/CODIF: ") + c.CODIF + sep;
    if (tem(TDetCombustivel::dc_qTemp) && c.qTemp > Currency())
        r += QStringLiteral("QTD. FATURADA TEMP. AMBIENTE: ") + casas(c.qTemp, 4) + sep;
    if (tem(TDetCombustivel::dc_UFCons))
        r += QStringLiteral("UF DE CONSUMO: ") + c.UFcons + sep;
    // The base governs all three CIDE lines: if it is zero, neither rate nor value prints,
    // whatever the set holds. The figures are printed as the note carries them and are not
    // recalculated.
    if (c.CIDE.qBCProd > Currency()) {
        if (tem(TDetCombustivel::dc_qBCProd))
            r += QStringLiteral("BASE DE CÁLCULO CIDE: ") + casas(c.CIDE.qBCProd, 4) + sep;
        if (tem(TDetCombustivel::dc_vAliqProd))
            r += QStringLiteral("ALÍQUOTA CIDE: ") + casas(c.CIDE.vAliqProd, 4) + sep;
        if (tem(TDetCombustivel::dc_vCIDE))
            r += QStringLiteral("VALOR CIDE: ") + casas(c.CIDE.vCIDE, 2) + sep;
    }
    const Tencerrante& e = c.encerrante;
    // The pump readings do not depend on DetCombustiveis; a positive nozzle number alone turns
    // them on. The pump number is optional, while the tank prints even when it is 0.
    if (e.nBico > 0) {
        r += QStringLiteral("ENCERRANTE") + sep + QStringLiteral("BICO: ") + QString::number(e.nBico) + sep;
        if (e.nBomba > 0)
            r += QStringLiteral("BOMBA: ") + QString::number(e.nBomba) + sep;
        r += QStringLiteral("TANQUE: ") + QString::number(e.nTanque) + sep;
        r += QStringLiteral("NO INÍCIO: ") + casas(e.vEncIni, 3) + sep;
        r += QStringLiteral("NO FINAL: ") + casas(e.vEncFin, 3) + sep;
    }
    return r;
}

QString TMcNFeDANFEClass::TextoRastros(const TNFe& nfe, int item) const {
    // Testing the set here avoids returning a lone separator when no member is chosen.
    if (!indiceValido(nfe, item) || DetRastros.Vazio())
        return {};
    const TRastroCollection& rastros = nfe.Det[item]->Prod.rastro;
    if (rastros.IsEmpty())
        return {};
    const QString sep = SeparadorDetalhamentos();
    QString r = sep;
    for (int i = 0; i < rastros.Count(); ++i) {
        const TRastroCollectionItem& x = *rastros[i];
        if (DetRastros.Contem(TDetRastro::dr_nLote))
            r += QStringLiteral("LOTE: ") + x.nLote + sep;
        if (DetRastros.Contem(TDetRastro::dr_qLote))
            r += QStringLiteral("QTD: ") + casas(x.qLote, 3) + sep;
        if (DetRastros.Contem(TDetRastro::dr_dFab))
            r += QStringLiteral("FAB: ") + data(x.dFab) + sep;
        if (DetRastros.Contem(TDetRastro::dr_dVal))
            r += QStringLiteral("VAL: ") + data(x.dVal) + sep;
        if (DetRastros.Contem(TDetRastro::dr_cAgreg) && !x.cAgreg.isEmpty())
            r += QStringLiteral("C.AGREGAÇÃO: ") + x.cAgreg + sep;
    }
    return r;
}

// The unit of the result depends on ImprimeDescPorPercentual: an amount when it is off, a
// percentage of the gross value when it is on. A discount of 10 on 4 units at 50 gives 10 * 100 /
// 200 = 5. In percentage mode a discount, quantity or price that is not positive gives 0, which
// also prevents a division by zero.
double TMcNFeDANFEClass::ValorDescontoImpresso(Currency vDesc, double quantidade,
                                               double valorUnitario) const {
    if (!ImprimeDescPorPercentual)
        return vDesc.toDouble();
    if (vDesc > Currency() && quantidade > 0 && valorUnitario > 0)
        return vDesc.toDouble() * 100 / (quantidade * valorUnitario);
    return 0;
}

// Appends one entry to a running list and writes a label only the first time it occurs in the
// text. Two NF-e keys A and B give "NFe Ref.:(A), (B)", and a CT-e key C then adds ", CTe
// Ref.:(C)".
void TMcNFeDANFEClass::AdicionarReferencia(QString& texto, bool condicao, const QString& rotulo,
                                           const QString& valor, bool parenteses) {
    if (!condicao)
        return;
    if (texto.isEmpty())
        texto = rotulo;
    else if (texto.contains(rotulo))
        texto += QStringLiteral(", ");
    else
        texto += QStringLiteral(", ") + rotulo;
    texto += parenteses ? u'(' + valor + u')' : valor;
}

QString TMcNFeDANFEClass::TextoDocReferenciados(const TNFe& nfe) const {
    if (!ExibeDadosDocReferenciados || nfe.Ide.NFref.IsEmpty())
        return {};
    QString r;
    for (int i = 0; i < nfe.Ide.NFref.Count(); ++i) {
        const TNFrefCollectionItem& ref = *nfe.Ide.NFref[i];
        if (!ref.refNFe.isEmpty()) {
            // In an access key the two-digit model follows 20 digits: state, year and month, and
            // CNPJ. A model other than 59 or 65 falls to the NFe label.
            const QString modelo = ref.refNFe.mid(20, 2);
            const QString rotulo = modelo == u"59"   ? QStringLiteral("CFe-SAT Ref.:")
                                   : modelo == u"65" ? QStringLiteral("NFCe Ref.:")
                                                     : QStringLiteral("NFe Ref.:");
            AdicionarReferencia(r, true, rotulo, chaveEmGrupos(ref.refNFe));
        }
        // The arguments are evaluated before the condition is looked at, so the key is formatted
        // even when refCTe is empty. The condition only keeps the result out of the text.
        AdicionarReferencia(r, !ref.refCTe.isEmpty(), QStringLiteral("CTe Ref.:"), chaveEmGrupos(ref.refCTe));
        if (ref.RefECF.mod != TpcnModECF::modECFVazio)
            AdicionarReferencia(r, true, QStringLiteral("ECF Ref.:"),
                                QStringLiteral("modelo: ") + ModECFToStr(ref.RefECF.mod) +
                                    QStringLiteral(" ECF: ") + ref.RefECF.nECF + QStringLiteral(" COO: ") +
                                    ref.RefECF.nCOO);
        // Each kind of reference has its own sign of being filled: the CNPJ here, the note number
        // for the NFP and the model for the ECF.
        const TRefNF& nf = ref.RefNF;
        AdicionarReferencia(r, !nf.CNPJ.isEmpty(), QStringLiteral("NF Ref.:"),
                            QStringLiteral("série: ") + QString::number(nf.serie) +
                                QStringLiteral(" número: ") + QString::number(nf.nNF) +
                                QStringLiteral(" emit: ") + ::danfe::FormatarCNPJouCPF(nf.CNPJ) +
                                QStringLiteral(" modelo: ") + QString::number(nf.mod));
        const TRefNFP& nfp = ref.RefNFP;
        AdicionarReferencia(r, nfp.nNF > 0, QStringLiteral("NFP Ref.:"),
                            QStringLiteral("série: ") + QString::number(nfp.serie) +
                                QStringLiteral(" número: ") + QString::number(nfp.nNF) +
                                QStringLiteral(" modelo: ") + nfp.mod + QStringLiteral(" emit: ") +
                                ::danfe::FormatarCNPJouCPF(nfp.CNPJCPF) + QStringLiteral(" IE: ") + nfp.IE +
                                QStringLiteral(" UF: ") + CUFtoUF(nfp.cUF));
    }
    if (!r.isEmpty())
        r += SeparadorDetalhamentos();
    return r;
}

QString TMcNFeDANFEClass::TextoContingencia(const TNFe& nfe) const {
    const QString sep = SeparadorDeLinha();
    // Normal emission prints no notice. DPEC has its own wording, and the remaining emission types
    // share the general one, including any type added later.
    switch (nfe.Ide.tpEmis) {
    case TMcTipoEmissao::teNormal:
        return {};
    case TMcTipoEmissao::teDPEC: {
        // A missing start date or reason becomes one space, so both labelled lines are present in
        // every DPEC notice.
        const QString inicio =
            DataVazia(nfe.Ide.dhCont)
                ? QStringLiteral(" ")
                : DateTimeToQDateTime(nfe.Ide.dhCont).toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        const QString motivo = nfe.Ide.xJust.isEmpty() ? QStringLiteral(" ") : nfe.Ide.xJust;
        return QStringLiteral(
                   "DANFE IMPRESSO EM CONTINGÊNCIA - DPEC REGULARMENTE RECEBIDA PELA RECEITA FEDERAL "
                   "DO BRASIL") +
               sep + QStringLiteral("DATA/HORA INÍCIO: ") + inicio + sep +
               QStringLiteral("MOTIVO CONTINGÊNCIA: ") + motivo + sep;
    }
    default:
        return QStringLiteral("DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS") + sep;
    }
}

// Gives the note-wide percentage for the chosen mode: taxes of 45 on products of 300 give 15. A
// base that is not positive gives 0 instead of a division by zero. The custom mode ignores the
// arguments and returns the stored value.
double TMcNFeDANFEClass::PercentualTributos(double tributos, double valorProdutos, double valorNota) const {
    switch (m_tributosPercentual) {
    case TpcnPercentualTributos::ptValorProdutos:
        return valorProdutos > 0 ? tributos * 100 / valorProdutos : 0;
    case TpcnPercentualTributos::ptValorNF:
        return valorNota > 0 ? tributos * 100 / valorNota : 0;
    case TpcnPercentualTributos::ptPersonalizado:
        break;
    }
    return m_tributosPersonalizado;
}

QString TMcNFeDANFEClass::TextoProtocolo(const TNFe& nfe) const {
    const TMcTipoEmissao t = nfe.Ide.tpEmis;
    // Printed only for these two contingency types, and only once the note has status 100,
    // authorised for use. Before that there is no authorisation to quote.
    if ((t != TMcTipoEmissao::teContingencia && t != TMcTipoEmissao::teFSDA) || nfe.procNFe.cStat != 100)
        return {};
    return QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO: ") + nfe.procNFe.nProt + u' ' +
           DateTimeToQDateTime(AutorizacaoNoFusoDaEmissao(nfe))
               .toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) +
           SeparadorDeLinha();
}

QString TMcNFeDANFEClass::TextoSuframa(const TNFe& nfe) const {
    if (!ExibeDadosInscricaoSuframa || nfe.Dest.ISUF.trimmed().isEmpty())
        return {};
    return QStringLiteral("INSCRIÇÃO SUFRAMA: ") + nfe.Dest.ISUF + SeparadorDeLinha();
}

QString TMcNFeDANFEClass::TextoPagamentos(const TNFe& nfe) const {
    if (ExibeCampoDePagamento != TpcnInformacoesDePagamento::eipAdicionais || nfe.pag.IsEmpty())
        return {};
    QString r;
    for (int i = 0; i < nfe.pag.Count(); ++i) {
        const TpagCollectionItem& p = *nfe.pag[i];
        // Code 99 means "other", so the note's own description is preferred. If that is blank, the
        // generic description is used.
        const QString meio = p.tPag == TpcnTPag::tPag99 && !p.xPag.trimmed().isEmpty()
                                 ? p.xPag.trimmed()
                                 : TPagToDescricao(p.tPag);
        // The label carries the opening parenthesis and the last argument turns off the ones
        // around each entry. The result is a single list such as "Pagamento(s): (A R$10, B R$5)",
        // closed after the loop.
        AdicionarReferencia(r, true, QStringLiteral("Pagamento(s): ("),
                            meio + QStringLiteral(" R$") + casas(p.vPag, 2), false);
    }
    if (!r.isEmpty())
        r += u')' + SeparadorDetalhamentos();
    return r;
}

// The two fixed modes ignore the value. Only idaiComValor looks at it, and then zero or a negative
// value hides the column.
bool TMcNFeDANFEClass::ExibeColunaDescAcresc(double valor) const {
    switch (ImprimeDescAcrescItem) {
    case TpcnImprimeDescAcrescItem::idaiSempre:
        return true;
    case TpcnImprimeDescAcrescItem::idaiNunca:
        return false;
    case TpcnImprimeDescAcrescItem::idaiComValor:
        break;
    }
    return valor > 0;
}

QString TMcNFeDANFEClass::TextoDadosAdicionais(const TNFe& nfe) const {
    // This is the order on paper, with the contingency notice last. The blocks that end in a
    // separator bring their own, so nothing is inserted between them here.
    QString r = TextoProtocolo(nfe) + TextoSuframa(nfe) + TextoPagamentos(nfe) + TextoDocReferenciados(nfe) +
                TextoInfAdFisco(nfe) + TextoObsFisco(nfe) + TextoProcRef(nfe) + TextoObsCont(nfe) +
                TextoInfCpl(nfe) + TextoContingencia(nfe);
    // Done last, on the joined text, so that line separators from every block become CR LF. Text
    // added after this step would keep the raw separator.
    return r.replace(SeparadorDeLinha(), QStringLiteral("\r\n"));
}

} // namespace nfe
