// The groups proper to the other document kinds: the GTV-e places and detail, the items of the
// simplified CT-e, and the references of the complement and annulment CT-e.
#include "cte/model/McCTeXmlWriter.h"

#include "dfe/util/DFeUtil.h"
#include "platform/dfeutil/McStrUtil.h"

namespace cte {

namespace {
using T = TTipoCampoXml;
} // namespace

// ---- GTV-e ----

TCTeXmlWriter::TNo TCTeXmlWriter::GerarLocalGTVe(const QString& nome, const TEnderEmit& local) {
    // A street of blanks still writes the place, so its empty street is told by the alert.
    if (local.xLgr.isEmpty())
        return nullptr;
    // nome is the tag itself, "origem" or "destino", so both places share one layout and differ
    // only in tag and source address. An address with no street has already returned null by now,
    // whatever its other fields hold.
    auto no = CreateElement(nome);
    // The phone's id has no "#" in this layout.
    GerarCamposEnderecoNacional(*no, local, "126");
    return no;
}

TCTeXmlWriter::TNo TCTeXmlWriter::GerarOrigem() {
    return GerarLocalGTVe(QStringLiteral("origem"), CTe.origem);
}

TCTeXmlWriter::TNo TCTeXmlWriter::GerarDestino() {
    return GerarLocalGTVe(QStringLiteral("destino"), CTe.destino);
}

// The element is created before either list is looked at, so a detGTV with no species and no
// vehicle still comes back non-null. The order of the three calls is the order inside the XML:
// infEspecie, qCarga, infVeiculo.
TCTeXmlWriter::TNo TCTeXmlWriter::GerarDetGTV() {
    auto no = CreateElement(QStringLiteral("detGTV"));
    Anexar(*no, GerarInfEspecie());
    Campo(*no, T::tcxDecimal4, "#143", "qCarga", 1, 15, 1, CTe.detGTV.qCarga, "Logradouro");
    Anexar(*no, GerarInfVeiculo());
    return no;
}

// Returns one node per item, in list order, and an empty list for an empty collection. The three
// numbers given to Campo are the smallest size, the largest size and the occurrence, where 1 asks
// for the field and 0 lets it be left out.
TCTeXmlWriter::TNos TCTeXmlWriter::GerarInfEspecie() {
    const TinfEspecieCollection& lista = CTe.detGTV.infEspecie;
    TNos nos;
    for (int i = 0; i < lista.Count(); ++i) {
        const TinfEspecieCollectionItem& esp = *lista.GetItem(i);
        auto no = CreateElement(QStringLiteral("infEspecie"));
        Campo(*no, T::tcxTexto, "#139", "tpEspecie", 1, 1, 1, EspecieToStr(esp.tpEspecie), "Tipo de Espécie");
        Campo(*no, T::tcxDecimal2, "#140", "vEspecie", 1, 15, 1, esp.vEspecie, "Valor em Espécie");
        Campo(*no, T::tcxTexto, "#141", "tpNumerario", 1, 1, 1, TpNumerarioToStr(esp.tpNumerario),
              "Tipo de Numerário");
        // The one optional field of the group. Nothing here ties it to tpNumerario, so whoever
        // fills the model has to keep the two in step.
        Campo(*no, T::tcxTexto, "#142", "xMoedaEstr", 2, 60, 0, esp.xMoedaEstr, "Nome da Moeda Estrangeira");
        // The node is moved into the list, so no must not be touched after this line.
        nos.push_back(std::move(no));
    }
    // The loop does not stop at the limit: 1000 species give 1000 nodes, and the full count of
    // 1000 is then held against 999.
    AlertaLimiteLista(QStringLiteral("#138"), QStringLiteral("infEspecie"), lista.Count(), 999, QString());
    return nos;
}

// Follows the pattern of GerarInfEspecie. Only the plate is asked for; UF and RNTRC may be
// missing, and RNTRC has a fixed width of 8.
TCTeXmlWriter::TNos TCTeXmlWriter::GerarInfVeiculo() {
    const TinfVeiculoCollection& lista = CTe.detGTV.infVeiculo;
    TNos nos;
    for (int i = 0; i < lista.Count(); ++i) {
        const TinfVeiculoCollectionItem& veic = *lista.GetItem(i);
        auto no = CreateElement(QStringLiteral("infVeiculo"));
        Campo(*no, T::tcxTexto, "#145", "placa", 1, 7, 1, veic.placa, "Placa do Veículo");
        Campo(*no, T::tcxTexto, "#146", "UF", 2, 2, 0, veic.UF, "Sigla da UF");
        Campo(*no, T::tcxTexto, "#147", "RNTRC", 8, 8, 0, veic.RNTRC,
              "Registro Nacional de Transportadores Rodoviários de Carga");
        nos.push_back(std::move(no));
    }
    AlertaLimiteLista(QStringLiteral("#148"), QStringLiteral("infVeiculo"), lista.Count(), 999, QString());
    return nos;
}

// ---- simplified CT-e ----

TCTeXmlWriter::TNos TCTeXmlWriter::GerarDet() {
    const TdetCollection& lista = CTe.det;
    TNos nos;
    for (int i = 0; i < lista.Count(); ++i) {
        const TdetCollectionItem& det = *lista.GetItem(i);
        auto no = CreateElement(QStringLiteral("det"));
        // The number comes from the position, not from the model: the item at index 0 is written
        // as nItem 1. Reordering the collection therefore renumbers the items.
        no->SetAttribute(QStringLiteral("nItem"), QString::number(i + 1));
        Campo(*no, T::tcxInteiro, "#027", "cMunIni", 7, 7, 1, det.cMunIni,
              "Código do Município onde o CT-e está sendo emitido");
        // Campo is given only the width of 7, so whether the code is a real municipality is a
        // separate check. The same pair is repeated for cMunFim.
        ConferirMunicipio(det.cMunIni, "#027", "cMunIni",
                          "Código do Município onde o CT-e está sendo emitido");
        Campo(*no, T::tcxTexto, "#028", "xMunIni", 2, 60, 1, det.xMunIni, "Nome do município");
        Campo(*no, T::tcxInteiro, "#030", "cMunFim", 7, 7, 1, det.cMunFim,
              "Código do Município onde o CT-e está sendo emitido");
        ConferirMunicipio(det.cMunFim, "#030", "cMunFim",
                          "Código do Município onde o CT-e está sendo emitido");
        Campo(*no, T::tcxTexto, "#031", "xMunFim", 2, 60, 1, det.xMunFim, "Nome do município");
        Campo(*no, T::tcxDecimal2, "#209", "vPrest", 1, 15, 1, det.vPrest,
              "Valor total da prestação do serviço");
        Campo(*no, T::tcxDecimal2, "#210", "vRec", 1, 15, 1, det.vRec, "Valor a Receber");
        // The lists passed here are the item's own, so each det carries only its own components,
        // invoices and previous documents.
        Anexar(*no, GerarComp(det.Comp));
        Anexar(*no, GerarInfNFe(det.infNFe));
        Anexar(*no, GerarInfDocAnt(det.infDocAnt));
        nos.push_back(std::move(no));
    }
    AlertaLimiteLista(QStringLiteral("#148"), QStringLiteral("det"), lista.Count(), 999, QString());
    return nos;
}

// Takes the list as an argument because it belongs to one det. The limit of 990 thus counts per
// det and not over the whole document.
TCTeXmlWriter::TNos TCTeXmlWriter::GerarInfDocAnt(const TinfDocAntCollection& lista) {
    TNos nos;
    for (int i = 0; i < lista.Count(); ++i) {
        const TinfDocAntCollectionItem& ant = *lista.GetItem(i);
        auto no = CreateElement(QStringLiteral("infDocAnt"));
        CampoChave(*no, "#298", "chCTe", ant.chCTe, "Chave de acesso das NF-e referenciadas",
                   "Chave de acesso das NF-e referenciadas");
        Campo(*no, T::tcxTexto, "#349", "tpPrest", 1, 1, 1, TpPrestToStr(ant.tpPrest), "Tipo de Prestação");
        // A further level of nesting: the partly carried invoices sit inside the infDocAnt they
        // belong to. Their limit of 999 is per previous document, so two documents with 600 each
        // stay within it.
        Anexar(*no, GerarInfNFeTranspParcial(ant.infNFeTranspParcial));
        nos.push_back(std::move(no));
    }
    AlertaLimiteLista(QStringLiteral("#345"), QStringLiteral("infDocAnt"), lista.Count(), 990,
                      QStringLiteral("Emissor do documento anterior"));
    return nos;
}

TCTeXmlWriter::TNos TCTeXmlWriter::GerarInfNFeTranspParcial(const TinfNFeTranspParcialCollection& lista) {
    TNos nos;
    for (int i = 0; i < lista.Count(); ++i) {
        auto no = CreateElement(QStringLiteral("infNFeTranspParcial"));
        CampoChave(*no, "#298", "chNFe", lista.GetItem(i)->chNFe, "Chave de acesso das NF-e referenciadas",
                   "Chave de acesso das NF-e referenciadas");
        nos.push_back(std::move(no));
    }
    AlertaLimiteLista(QStringLiteral("#351"), QStringLiteral("infNFeTranspParcial"), lista.Count(), 999,
                      QStringLiteral("Documentos de transporte anterior"));
    return nos;
}

// ---- complement and annulment ----

TCTeXmlWriter::TNo TCTeXmlWriter::GerarInfCteComp() {
    // Serves the layouts before 4.00, which complement a single CT-e. GerarInfCteCompLista tests
    // the version the other way round, so for a given document at most one of the two yields
    // anything.
    if (CTe.ide.tpCTe != TpcteTipoCTe::tcComplemento || VersaoDF == TVersaoCTe::ve400)
        return nullptr;
    auto no = CreateElement(QStringLiteral("infCteComp"));
    // Layout 2.00 names the key chave.
    CampoChave(*no, "#411", VersaoDF == TVersaoCTe::ve200 ? "chave" : "chCTe", CTe.infCteComp.chCTe,
               "Chave do DFe", "Chave de acesso das NF-e referenciadas");
    return no;
}

// The 4.00 form, where one complement may name several CT-e. For another kind of CT-e or another
// layout it returns an empty list, and the limit is not looked at.
TCTeXmlWriter::TNos TCTeXmlWriter::GerarInfCteCompLista() {
    TNos nos;
    if (CTe.ide.tpCTe != TpcteTipoCTe::tcComplemento || VersaoDF != TVersaoCTe::ve400)
        return nos;
    const TInfCteCompCollection& lista = CTe.infCteCompLista;
    for (int i = 0; i < lista.Count(); ++i) {
        auto no = CreateElement(QStringLiteral("infCteComp"));
        // The list's key is told by its own description, unlike the one complemented CT-e of 2.00 and 3.00.
        CampoChave(*no, "#383", "chCTe", lista.GetItem(i)->chCTe, "Chave do DFe", "Chave do DFe");
        nos.push_back(std::move(no));
    }
    AlertaLimiteLista(QStringLiteral("#382"), QStringLiteral("infCteComp"), lista.Count(), 10, QString());
    return nos;
}

// Returns null unless the CT-e is an annulment, and also for every annulment in layout 4.00.
TCTeXmlWriter::TNo TCTeXmlWriter::GerarInfCteAnu() {
    if (CTe.ide.tpCTe != TpcteTipoCTe::tcAnulacao || VersaoDF == TVersaoCTe::ve400)
        return nullptr;
    auto no = CreateElement(QStringLiteral("infCteAnu"));
    // The tag is chCte with a small "te", unlike the chCTe of the complement. XML names are
    // case-sensitive, so the two must not be made alike.
    CampoChave(*no, "#413", "chCte", CTe.infCteAnu.chCte, "Chave do DFe",
               "Chave de acesso das NF-e referenciadas");
    // Only the date goes out, which is why both sizes are 10, the width of yyyy-mm-dd.
    Campo(*no, T::tcxData, "#414", "dEmi", 10, 10, 1, TMcVariant::DataHora(CTe.infCteAnu.dEmi),
          "Data de emissão");
    return no;
}

} // namespace cte
