// The CT-e model's defaults and ownership: what a builder or the reader finds in a new document.
#include "cte/model/McCTeClasses.h"
#include "platform/dfeutil/McException.h"

#include <gtest/gtest.h>

#include <memory>

using namespace cte;

TEST(CTeClasses, NovoDocumentoVemVazioComOsDoisPadroes) {
    const auto cte = std::make_unique<TCTe>();
    EXPECT_EQ(cte->ide.indGlobalizado, TIndicador::tiNao);
    EXPECT_EQ(cte->infCTeNorm.infCteSub.indAlteraToma, TIndicador::tiNao);
    EXPECT_EQ(cte->infCteSub.indAlteraToma, TIndicador::tiNao);
    EXPECT_EQ(cte->Compl.Entrega.grupoData, TpcteTipoDataPeriodo::tdSemData);
    EXPECT_EQ(cte->Compl.Entrega.grupoHora, TpcteTipoHorarioIntervalo::thSemHorario);
    EXPECT_EQ(cte->ide.forPag, TpcteFormaPagamento::fpPago);
    EXPECT_EQ(cte->ide.tpImp, TMcTipoImpressao::tiSemGeracao);
    EXPECT_EQ(cte->ide.toma4.enderToma.cPais, 0);
    EXPECT_EQ(cte->vPrest.vTPrest, Currency());
    EXPECT_EQ(cte->ide.dhEmi, 0);
    EXPECT_TRUE(cte->infCTe.Id.isEmpty());
    EXPECT_EQ(cte->infCTe.versao, 0);
    EXPECT_TRUE(cte->procCTe.nProt.isEmpty());

    // Every list of a new document is empty.
    EXPECT_EQ(cte->ide.infPercurso.Count(), 0);
    EXPECT_EQ(cte->Compl.fluxo.pass.Count(), 0);
    EXPECT_EQ(cte->Compl.ObsCont.Count(), 0);
    EXPECT_EQ(cte->Compl.ObsFisco.Count(), 0);
    EXPECT_EQ(cte->vPrest.Comp.Count(), 0);
    EXPECT_EQ(cte->autXML.Count(), 0);
    EXPECT_EQ(cte->infCteCompLista.Count(), 0);
    EXPECT_EQ(cte->det.Count(), 0);
    EXPECT_EQ(cte->detGTV.infEspecie.Count(), 0);
    EXPECT_EQ(cte->detGTV.infVeiculo.Count(), 0);
    EXPECT_EQ(cte->infCarga.infQ.Count(), 0);
    EXPECT_EQ(cte->cobr.dup.Count(), 0);
    const TInfCTeNorm& norm = cte->infCTeNorm;
    EXPECT_EQ(norm.infDoc.infNF.Count() + norm.infDoc.infNFe.Count() + norm.infDoc.infOutros.Count() +
                  norm.infDoc.infDCe.Count(),
              0);
    EXPECT_EQ(norm.docAnt.emiDocAnt.Count() + norm.seg.Count() + norm.peri.Count() + norm.veicNovos.Count(),
              0);
    EXPECT_EQ(norm.infDocRef.Count() + norm.infGTVe.Count() + norm.infServVinc.infCTeMultimodal.Count(), 0);
    EXPECT_EQ(norm.rodo.occ.Count() + norm.rodo.valePed.Count() + norm.rodo.veic.Count() +
                  norm.rodo.lacRodo.Count() + norm.rodo.moto.Count(),
              0);
    EXPECT_EQ(norm.aereo.peri.Count() + norm.aereo.natCarga.cInfManu.Count(), 0);
    EXPECT_EQ(norm.aquav.balsa.Count() + norm.aquav.detCont.Count(), 0);
    EXPECT_EQ(norm.ferrov.ferroEnv.Count() + norm.ferrov.detVag.Count(), 0);
}

TEST(CTeClasses, ListasDaMesmaClasseSaoDistintas) {
    TCTe cte;
    cte.Compl.ObsCont.New()->xCampo = QStringLiteral("A");
    EXPECT_EQ(cte.Compl.ObsCont.Count(), 1);
    EXPECT_EQ(cte.Compl.ObsFisco.Count(), 0);

    // The simplified CT-e's cargo, modal, billing and substitution are apart from infCTeNorm's.
    cte.infCarga.infQ.New();
    cte.infModal.rodo.veic.New();
    cte.cobr.dup.New();
    EXPECT_EQ(cte.infCTeNorm.infCarga.infQ.Count(), 0);
    EXPECT_EQ(cte.infCTeNorm.rodo.veic.Count(), 0);
    EXPECT_EQ(cte.infCTeNorm.cobr.dup.Count(), 0);
    EXPECT_NE(&cte.infCarga, &cte.infCTeNorm.infCarga);
    EXPECT_NE(&cte.infModal.aereo, &cte.infCTeNorm.aereo);
    EXPECT_NE(&cte.infModal.aquav, &cte.infCTeNorm.aquav);

    const TgIBSCBS& g = cte.imp.IBSCBS.gIBSCBS;
    EXPECT_NE(&g.gIBSUF.gDif, &g.gIBSMun.gDif);
    EXPECT_NE(&g.gIBSMun.gDif, &g.gCBS.gDif);
}

TEST(CTeClasses, NewDevolveItemComSeusGruposEListas) {
    TCTe cte;
    TInfNFeCollectionItem* nfe = cte.infCTeNorm.infDoc.infNFe.New();
    EXPECT_EQ(nfe->infUnidTransp.Count(), 0);
    EXPECT_EQ(nfe->infUnidCarga.Count(), 0);
    TinfUnidTranspCollectionItem* unid = nfe->infUnidTransp.New();
    EXPECT_EQ(unid->lacUnidTransp.Count(), 0);
    EXPECT_EQ(unid->infUnidCarga.Count(), 0);
    unid->infUnidCarga.New()->lacUnidCarga.New()->nLacre = QStringLiteral("L1");
    EXPECT_EQ(nfe->infUnidTransp.GetItem(0)->infUnidCarga.GetItem(0)->lacUnidCarga.GetItem(0)->nLacre,
              QStringLiteral("L1"));

    TInfCteSub& sub = cte.infCTeNorm.infCteSub;
    sub.tomaICMS.refNF.nro = 7;
    EXPECT_EQ(sub.tomaICMS.refNF.nro, 7);

    TOccCollectionItem* occ = cte.infCTeNorm.rodo.occ.New();
    occ->emiOcc.CNPJ = QStringLiteral("1");
    TVeicCollectionItem* veic = cte.infCTeNorm.rodo.veic.New();
    veic->prop.tpProp = TtpProp::tpOutros;
    TdetContCollectionItem* cont = cte.infCTeNorm.aquav.detCont.New();
    EXPECT_EQ(cont->lacre.Count(), 0);
    EXPECT_EQ(cont->infDoc.infNF.Count() + cont->infDoc.infNFe.Count(), 0);

    TdetCollectionItem* det = cte.det.New();
    EXPECT_EQ(det->Comp.Count() + det->infNFe.Count() + det->infDocAnt.Count(), 0);
    EXPECT_EQ(det->infDocAnt.New()->infNFeTranspParcial.Count(), 0);

    TEmiDocAntCollectionItem* emi = cte.infCTeNorm.docAnt.emiDocAnt.New();
    TIdDocAntCollectionItem* id = emi->idDocAnt.New();
    id->idDocAntEle.New()->chCTe = QStringLiteral("k");
    EXPECT_EQ(id->idDocAntPap.Count(), 0);
    EXPECT_EQ(cte.infCTeNorm.infGTVe.New()->Comp.Count(), 0);
}

TEST(CTeClasses, ListasLiberamEApontamForaDosLimites) {
    TCTe cte;
    cte.autXML.New()->CNPJCPF = QStringLiteral("1");
    cte.autXML.New()->CNPJCPF = QStringLiteral("2");
    EXPECT_EQ(cte.autXML.GetItem(1)->CNPJCPF, QStringLiteral("2"));
    EXPECT_THROW(cte.autXML.GetItem(2), EMcException);
    EXPECT_THROW(cte.autXML.GetItem(-1), EMcException);
    cte.autXML.Delete(0);
    EXPECT_EQ(cte.autXML.GetItem(0)->CNPJCPF, QStringLiteral("2"));
    cte.autXML.Clear();
    EXPECT_EQ(cte.autXML.Count(), 0);

    // Wagons come only through Add.
    TDetVagCollection& vagoes = cte.infCTeNorm.ferrov.detVag;
    vagoes.Add(std::make_unique<TDetVagCollectionItem>());
    EXPECT_EQ(vagoes.Count(), 1);
}
