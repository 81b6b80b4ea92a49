// The manifest model: what a new manifest and new list items hold, and that freeing a manifest frees
// every nested item.
#include "mdfe/model/McMDFeClasses.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace mdfe;

namespace {

TEST(ClassesMDFe, NovoManifestoVazioComPadroes) {
    TMDFe m;
    EXPECT_TRUE(m.infMDFe.Id.isEmpty());
    EXPECT_EQ(m.Ide.indCanalVerde, TIndicador::tiNao);
    EXPECT_EQ(m.Ide.indCarregaPosterior, TIndicador::tiNao);
    EXPECT_EQ(m.Ide.modal, TModalMDFe::moRodoviario);
    EXPECT_EQ(m.Ide.tpAmb, TMcTipoAmbiente::taProducao);
    EXPECT_EQ(m.Ide.tpEmit, TTpEmitenteMDFe::teTransportadora);
    EXPECT_EQ(m.Ide.tpTransp, TTransportadorMDFe::ttNenhum);
    EXPECT_EQ(m.Ide.dhEmi, 0.0);
    EXPECT_EQ(m.Ide.cMDF, 0);
    EXPECT_TRUE(m.Ide.mod.isEmpty());
    EXPECT_EQ(m.Ide.infMunCarrega.Count() + m.Ide.infPercurso.Count(), 0);
    EXPECT_EQ(m.Emit.enderEmit.CEP, 0);
    EXPECT_EQ(m.rodo.veicReboque.Count() + m.rodo.lacRodo.Count() + m.rodo.veicTracao.condutor.Count(), 0);
    EXPECT_EQ(m.rodo.infANTT.infCIOT.Count() + m.rodo.infANTT.infContratante.Count() +
                  m.rodo.infANTT.infPag.Count() + m.rodo.infANTT.valePed.disp.Count() +
                  m.rodo.valePed.disp.Count(),
              0);
    EXPECT_EQ(m.aquav.infTermCarreg.Count() + m.aquav.infTermDescarreg.Count() + m.aquav.infEmbComb.Count() +
                  m.aquav.infUnidCargaVazia.Count() + m.aquav.infUnidTranspVazia.Count(),
              0);
    EXPECT_EQ(m.aquav.tpNav, TTipoNavegacao::tnInterior);
    EXPECT_EQ(m.aereo.dVoo, 0.0);
    EXPECT_EQ(m.ferrov.vag.Count(), 0);
    EXPECT_EQ(m.infDoc.infMunDescarga.Count(), 0);
    EXPECT_EQ(m.seg.Count() + m.lacres.Count() + m.autXML.Count(), 0);
    EXPECT_EQ(m.tot.cUnid, TUnidMed::uM3);
    EXPECT_EQ(m.infRespTec.idCSRT, 0);
    EXPECT_TRUE(m.infMDFeSupl.qrCodMDFe.isEmpty());
    EXPECT_TRUE(m.signature.DigestValue.isEmpty());
}

TEST(ClassesMDFe, ProtocoloNasceComOFormatoDoMDFe) {
    TMDFe m;
    EXPECT_EQ(m.procMDFe.Versao, QStringLiteral("3.00"));
    EXPECT_EQ(m.procMDFe.TagProc, QStringLiteral("mdfeProc"));
    EXPECT_EQ(m.procMDFe.TagDFe, QStringLiteral("MDFe"));
    EXPECT_EQ(m.procMDFe.AtributoNamespace, QStringLiteral("xmlns=\"http://www.portalfiscal.inf.br/mdfe\""));
    EXPECT_TRUE(m.procMDFe.nProt.isEmpty());
}

TEST(ClassesMDFe, NovoMunicipioDeDescargaTrazListasVaziasEOCTeSeusGrupos) {
    TMDFe m;
    TinfMunDescargaCollectionItem* mun = m.infDoc.infMunDescarga.New();
    ASSERT_EQ(m.infDoc.infMunDescarga.Count(), 1);
    EXPECT_EQ(m.infDoc.infMunDescarga.GetItem(0), mun);
    EXPECT_EQ(mun->infCTe.Count() + mun->infCT.Count() + mun->infNFe.Count() + mun->infNF.Count() +
                  mun->infMDFeTransp.Count(),
              0);

    TinfCTeCollectionItem* cte = mun->infCTe.New();
    EXPECT_EQ(cte->indPrestacaoParcial, TIndicadorEx::tieNenhum);
    EXPECT_EQ(cte->infEntregaParcial.qtdTotal, 0.0);
    EXPECT_EQ(cte->infEntregaParcial.qtdParcial, 0.0);
    EXPECT_EQ(cte->infUnidTransp.Count() + cte->peri.Count() + cte->infNFePrestParcial.Count(), 0);

    TinfUnidTranspCollectionItem* ut = cte->infUnidTransp.New();
    EXPECT_EQ(ut->lacUnidTransp.Count() + ut->infUnidCarga.Count(), 0);
    EXPECT_EQ(ut->infUnidCarga.New()->lacUnidCarga.Count(), 0);
}

TEST(ClassesMDFe, NovoPagamentoTrazPadroesEDadosBancarios) {
    TMDFe m;
    TinfPagCollectionItem* pag = m.rodo.infANTT.infPag.New();
    EXPECT_EQ(pag->indAntecipaAdiant, TIndicador::tiNao);
    EXPECT_EQ(pag->indAltoDesemp, TIndicador::tiSim);
    EXPECT_EQ(pag->indPag, TIndPag::ipVista);
    EXPECT_TRUE(pag->infBanc.codBanco.isEmpty() && pag->infBanc.PIX.isEmpty());
    EXPECT_EQ(pag->Comp.Count() + pag->infPrazo.Count(), 0);
    EXPECT_EQ(pag->infPrazo.New()->dVenc, 0.0);
}

TEST(ClassesMDFe, ListasApagamELimpamSeusItens) {
    TMDFe m;
    for (int i = 0; i < 3; ++i)
        m.lacres.New()->nLacre = QString::number(i);
    m.lacres.Delete(1);
    ASSERT_EQ(m.lacres.Count(), 2);
    EXPECT_EQ(m.lacres.GetItem(1)->nLacre, QStringLiteral("2"));
    m.lacres.Clear();
    EXPECT_EQ(m.lacres.Count(), 0);
    EXPECT_THROW(m.lacres.GetItem(0), EMcException);
}

// Each nested text shares its data with one local copy only: once the manifest is gone, every copy is
// alone again, so every item that held one was destroyed.
TEST(ClassesMDFe, LiberarOManifestoLiberaTodaAArvore) {
    auto m = std::make_unique<TMDFe>();
    auto* mun = m->infDoc.infMunDescarga.New();
    auto* nfe = mun->infNFe.New();
    std::vector<QString*> campos{
        &nfe->infUnidTransp.New()->infUnidCarga.New()->lacUnidCarga.New()->nLacre,
        &nfe->peri.New()->nONU,
        &mun->infMDFeTransp.New()->infUnidTransp.New()->idUnidTransp,
        &mun->infCTe.New()->infNFePrestParcial.New()->chNFe,
        &m->seg.New()->aver.New()->nAver,
        &m->rodo.veicTracao.condutor.New()->CPF,
        &m->rodo.veicReboque.New()->prop.CNPJCPF,
        &m->rodo.infANTT.infPag.New()->Comp.New()->xComp,
        &m->rodo.infANTT.valePed.disp.New()->nCompra,
        &m->aquav.infEmbComb.New()->xBalsa,
        &m->ferrov.vag.New()->tpVag,
        &m->Ide.infPercurso.New()->UFPer,
    };
    std::vector<QString> copias;
    for (QString* c : campos) {
        *c = QStringLiteral("valor %1").arg(copias.size()); // data of its own
        copias.push_back(*c);
    }
    for (const QString& c : copias)
        EXPECT_FALSE(c.isDetached());
    m.reset();
    for (const QString& c : copias)
        EXPECT_TRUE(c.isDetached());
}

} // namespace
