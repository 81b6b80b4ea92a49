#pragma once
// The MDF-e engine against the fake tax authority of São Paulo: the A1 certificate of the tests, the
// fake's service table, one stored manifest ready to send, and the prints recorded instead of shown
// (a test may render them instead).
#include "tests/fiscal/transport/mdfe/BaseMDFe.h"
#include "tests/fiscal/transport/mdfe/ManifestoTeste.h"

#include "dfe_reports/mdfe/McMDFeDAMDFeRLClass.h"
#include "mdfe/services/McMDFe.h"
#include "mdfe/services/McMDFeManifestos.h"
#include "tests/support/RelogioFalso.h"
#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/FusoFixo.h"
#include "tests/support/sefaz/PerfilMDFe.h"

#include <QTemporaryDir>

#include <memory>

namespace testemdfe {

inline const QString kNs = QStringLiteral("http://www.portalfiscal.inf.br/mdfe");

class BaseEmissaoMDFe : public BaseMDFe {
  protected:
    testsupport::FusoFixo fuso;
    testsupport::RelogioFalso relogio;
    QTemporaryDir pasta;
    std::unique_ptr<testsupport::sefaz::AutoridadeMDFe> autoridade =
        std::make_unique<testsupport::sefaz::AutoridadeMDFe>();
    QStringList tabela;
    // The keys of the manifests printed, and the event types of the event reports printed, in order.
    QStringList impressos;
    QList<TMcTipoEvento> eventosImpressos;

    void SetUp() override {
        BaseMDFe::SetUp();
        config.SetNFCertA1(true);
        config.SetNF_LocalCertA1(testsupport::certificadoA1(QStringLiteral("cliente")));
        config.SetNFCertSenha(QStringLiteral("1234"));
        config.SetNF_Local_Arquivos(pasta.path());
        config.SetNFContigencia(false);
        tabela = testsupport::sefaz::TabelaMDFe(*autoridade);
        TMDF::AjustarComponente = [this](mdfe::TMcMDFe& mc) { apontarParaAutoridade(mc, tabela); };
        TMDF::ImprimirDAMDFE = [this](mdfe::TMcMDFe& mc, mdfe::TMcMDFeDAMDFeRL& damdfe) {
            EXPECT_EQ(mc.DAMDFE(), &damdfe);
            for (const auto& m : mc.Manifestos())
                impressos << m->NumID();
        };
        TMDF::ImprimirEventos = [this](mdfe::TMcMDFe& mc, mdfe::TMcMDFeDAMDFeRL& damdfe) {
            EXPECT_EQ(mc.DAMDFE(), &damdfe);
            for (const auto& e : mc.EventoMDFe().Evento)
                eventosImpressos << e->InfEvento.tpEvento;
        };
    }
    void TearDown() override {
        TMDF::AjustarComponente = nullptr;
        TMDF::ImprimirDAMDFE = nullptr;
        TMDF::ImprimirEventos = nullptr;
        BaseMDFe::TearDown();
    }

    // A road manifest from São Paulo to Rio de Janeiro with one driver (no e-mail) and one NF-e.
    int registro() {
        return manifestoRodoviario({QStringLiteral("35260311222333000181550010000001231000003690")});
    }
    // A manifest sent and authorised.
    int autorizado() {
        const int id = registro();
        TMDF m;
        m.Transmitir(id, 0);
        EXPECT_EQ(inteiro("SELECT CSTAT" + onde(id)), 100)
            << texto("SELECT XMOTIVO" + onde(id)).toStdString();
        return id;
    }
    QString onde(int id) { return QStringLiteral(" FROM MDF WHERE ID = ") + QString::number(id); }
    // The stored events of a manifest, oldest first.
    QList<QByteArray> eventos(int id) {
        QList<QByteArray> r;
        banco.dm().AbrirSQL(
            QStringLiteral("SELECT XML FROM MDF_EVENTOS WHERE ID_MDF = %1 ORDER BY ID").arg(id));
        for (; !banco.dm().Consulta->Eof(); banco.dm().Consulta->Next())
            r << banco.dm().Consulta->Fields(0).AsBytes();
        banco.dm().Consulta->Close();
        banco.dm().Transacao->Commit();
        return r;
    }
};

} // namespace testemdfe
