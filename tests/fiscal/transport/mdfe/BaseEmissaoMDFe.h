#pragma once
// The MDF-e engine against the fake tax authority of São Paulo: the A1 certificate of the tests, the
// fake's service table, one stored manifest ready to send, and the prints recorded instead of shown
// (a test may render them instead).
#include "tests/fiscal/transport/mdfe/BaseMDFe.h"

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
        TMDF::AjustarComponente = [this](mdfe::TMcMDFe& mc) {
            mc.Configuracoes().WebServices().Params() = tabela;
            mc.Configuracoes().WebServices().SetTimeOut(10000);
            mc.Configuracoes().WebServices().SetAguardarConsultaRet(0);
            mc.SSL().SetArquivoCA(testsupport::caPem());
            mc.Configuracoes().Arquivos().SetPathSchemas(testsupport::schemasDir() + QStringLiteral("/mdfe"));
        };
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
        TMDF m;
        m.Inserir();
        m.TPEMIT = 2;
        m.UFINI = QStringLiteral("SP");
        m.UFFIM = QStringLiteral("RJ");
        m.DHINIVIAGEM = m.DHEMI;
        m.RNTRC = QStringLiteral("12345678");
        m.VEIC_PLACA = QStringLiteral("ABC1D23");
        m.VEIC_TARA = 8000;
        m.VEIC_TPROD = 1;
        m.VEIC_TPCAR = 2;
        m.VEIC_UF = QStringLiteral("SP");
        m.CUNID = 1;
        m.QCARGA = Currency::fromDouble(1000);
        m.VCARGA = Currency::fromDouble(5000);
        m.Alterar();
        m.SalvarCarregamentos({{QStringLiteral("SAO PAULO"), 3550308}});
        m.InserirCondutor(m.ID_MDF, QStringLiteral("JOSE DA SILVA"), QStringLiteral("52998224725"),
                          QString());
        const int desc = m.InserirDescarga(m.ID_MDF, 3304557, QStringLiteral("RIO DE JANEIRO"));
        m.InserirDocumentoDescarga(desc, 55, QStringLiteral("35260311222333000181550010000001231000003690"));
        return m.ID_MDF;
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
