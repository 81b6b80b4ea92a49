#pragma once
// The events' tests: the CT-e engine's database and issuer, the component pointed at a fake authority of
// São Paulo that checks each request against the official schemas and its signature, and readers of the
// stored event documents.
#include "cte/services/McCTe.h"
#include "fiscal/transport/libCTE.h"
#include "tests/fiscal/transport/cte/BaseCTe.h"
#include "tests/fiscal/transport/cte/LigacaoCTe.h"
#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/fiscal/FusoFixo.h"
#include "tests/support/sefaz/PerfilCTe.h"
#include "tests/support/sefaz/RespostasEvento.h"
#include "tests/support/tls/KitTls.h"

#include <QTemporaryDir>

#include <functional>
#include <vector>

namespace testeeventos {

using namespace testsupport::sefaz;

// Valid keys (modulo-11 check digit) of CT-e issued by other carriers, in São Paulo and in Paraná.
inline const QString kChaveSP = QStringLiteral("35260311222333000181570010000001231000003697");
inline const QString kChavePR = QStringLiteral("41250111222333000181570010000004561000007779");

class BaseEventos : public testecte::BaseCTe {
  protected:
    testsupport::FusoFixo fuso;
    AutoridadeCTe sefaz;
    QTemporaryDir pasta;

    void SetUp() override {
        BaseCTe::SetUp();
        config.SetNFCertA1(true);
        config.SetNF_LocalCertA1(testsupport::certificadoA1(QStringLiteral("cliente")));
        config.SetNFCertSenha(QStringLiteral("1234"));
        config.SetNF_Local_Arquivos(pasta.path());
        config.SetNFContigencia(false);
        TCTE::AjustarComponente = [this](cte::TMcCTe& mc) {
            testecte::LigarComponente(mc, sefaz);
            // Events about other states' CT-e go to their state's section, here the same fake.
            TabelaServicos tabela = TabelaCTe(sefaz);
            tabela.valor(QStringLiteral("CTe_PR_H"), QStringLiteral("Usar"), QStringLiteral("CTe_SP_H"));
            mc.Configuracoes().WebServices().Params() = tabela;
        };
        TCTE::ImprimirCTe = [](cte::TMcCTe&) {};
    }
    void TearDown() override {
        TCTE::AjustarComponente = nullptr;
        TCTE::ImprimirCTe = nullptr;
        TCTE::ImprimirEventoCTe = nullptr;
        BaseCTe::TearDown();
    }

    // The event service answers with this status (and, when registered, the event's protocol).
    void responderEvento(int cStat, const QString& xMotivo) {
        sefaz.roteiro(QStringLiteral("CTeRecepcaoEventoV4"), [this, cStat, xMotivo](const Pedido& p) {
            PerfilTransporte::Evento e;
            e.chave = p.Campo(QStringLiteral("chCTe"));
            e.tpEvento = p.Campo(QStringLiteral("tpEvento"));
            e.nSeqEvento = p.Campo(QStringLiteral("nSeqEvento")).toInt();
            e.cOrgao = p.Campo(QStringLiteral("cOrgao")).toInt();
            e.cStat = cStat;
            e.xMotivo = xMotivo;
            e.xEvento = p.Campo(QStringLiteral("descEvento"));
            if (cStat >= 134 && cStat <= 136)
                e.nProt = sefaz.livro().novoProtocolo();
            Resposta r;
            r.retorno = PerfilCTe::instancia().RetEvento(e, sefaz.contexto());
            return r;
        });
    }

    // The event requests the authority received.
    QList<Pedido> eventosRecebidos() const { return sefaz.pedidos(QStringLiteral("CTeRecepcaoEventoV4")); }

    QByteArray blob(const QString& s) {
        return valorComo(s, [](const TField& f) { return f.AsBytes(); });
    }

    // A stored procEventoCTe kept under test-artifacts/events/<nome>.xml, checked against the official
    // schema and its signature verified by xmlsec1.
    void conferirProcEvento(const QByteArray& xml, const QString& nome) {
        const QString arquivo = testsupport::artifactsDir(QStringLiteral("events")) + u'/' + nome;
        testsupport::writeFile(arquivo, xml);
        EXPECT_TRUE(xml.contains("<procEventoCTe")) << nome.toStdString();
        EXPECT_TRUE(testsupport::SchemaConfere(arquivo, testsupport::schemasDir() +
                                                            QStringLiteral("/cte/procEventoCTe_v4.00.xsd")));
        EXPECT_TRUE(testsupport::AssinaturaConfere(arquivo, {QStringLiteral("infEvento")},
                                                   QStringLiteral("http://www.portalfiscal.inf.br/cte")));
    }

    // ---- the family's profile of the event answers' suite (RespostasEvento.h) ----
    AutoridadeFalsa& autoridade() { return sefaz; }
    static QString servicoEvento() { return QStringLiteral("CTeRecepcaoEventoV4"); }
    static QString tagChave() { return QStringLiteral("chCTe"); }
    static QString outraChave() { return kChavePR; }
    QStringList& avisos() { return banco.dialogos().avisos; }
    void conferirProcessado(const QByteArray& xml, const QString& nome) { conferirProcEvento(xml, nome); }

    // The cancellation and the correction letter of an engine (TCTE, TCTEOS) over its tables (CTE, CTEOS
    // and theirs), each event of an authorised document; `carta` adds a letter to a document.
    template <class Motor, int Motor::*IdDocumento>
    std::vector<TipoEvento> cancelamentoECarta(const QString& tabela, const QString& coluna,
                                               std::function<int()> autorizado,
                                               std::function<int(int)> carta) {
        const auto documento = [this, tabela, coluna](int id) {
            return banco.linhas(QStringLiteral("SELECT CSTAT, NPROT, XMOTIVO, XML FROM %1 WHERE ID = %2")
                                    .arg(tabela)
                                    .arg(id)) +
                   banco.linhas(
                       QStringLiteral("SELECT ID, DATA, XML FROM %1_EVENTOS WHERE %2 = %3 ORDER BY ID")
                           .arg(tabela, coluna)
                           .arg(id));
        };
        const auto daCarta = [this, tabela, coluna](int id) {
            return banco.linhas(
                QStringLiteral("SELECT CC.CSTAT, CC.NPROT, CC.XMOTIVO, CC.XML, D.CSTAT, D.NPROT, "
                               "D.XML FROM %1_CARTA_CORRECAO CC JOIN %1 D ON D.ID = CC.%2 WHERE "
                               "CC.ID = %3")
                    .arg(tabela, coluna)
                    .arg(id));
        };
        return {
            {"cancelamento", QStringLiteral("110111"), autorizado,
             [this](int id) {
                 banco.dialogos().respostasEntrada = {QStringLiteral("Valor do frete digitado errado")};
                 Motor e;
                 e.*IdDocumento = id;
                 e.Cancelar();
             },
             documento,
             [this, tabela, coluna](int id) {
                 return blob(
                     QStringLiteral("SELECT FIRST 1 XML FROM %1_EVENTOS WHERE %2 = %3 ORDER BY ID DESC")
                         .arg(tabela, coluna)
                         .arg(id));
             }},
            {"carta de correcao", QStringLiteral("110110"),
             [autorizado, carta] { return carta(autorizado()); },
             [](int id) {
                 Motor e;
                 e.ID_CartaCorrecao = id;
                 e.TransmitirCartaCorrecao();
             },
             daCarta,
             [this, tabela](int id) {
                 return blob(
                     QStringLiteral("SELECT XML FROM %1_CARTA_CORRECAO WHERE ID = %2").arg(tabela).arg(id));
             }},
        };
    }
};

} // namespace testeeventos
