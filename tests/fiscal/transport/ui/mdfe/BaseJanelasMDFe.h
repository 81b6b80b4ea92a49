#pragma once
// The MDF-e windows' tests: the engine's database and issuer, the states and municipalities, the test
// certificate (saving builds and signs the manifest) and the fake authority of São Paulo. Windows the
// tested ones open are recorded and driven in place instead of shown.
#include "app/ui/ApoioJanelas.h"
#include "mdfe/services/McMDFe.h"
#include "resources/Recursos.h"
#include "tests/fiscal/transport/mdfe/BaseMDFe.h"
#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/FusoFixo.h"
#include "tests/support/sefaz/PerfilMDFe.h"
#include "tests/support/tls/KitTls.h"

#include <QDialog>
#include <QTableView>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace testemdfe {

// The access key's check digit as the layout defines it: weights 2 to 9 from the right, modulo 11.
inline int digitoModulo11(const QString& corpo) {
    int soma = 0, peso = 2;
    for (int i = int(corpo.size()) - 1; i >= 0; --i) {
        soma += corpo[i].digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

// A valid key of another issuer in São Paulo for the model and number.
inline QString chaveValida(int modelo, int numero) {
    const QString corpo = QStringLiteral("35260311222333000181") + QString::number(modelo) +
                          QStringLiteral("001") + QStringLiteral("%1").arg(numero, 9, 10, QChar(u'0')) +
                          QStringLiteral("100000001");
    return corpo + QString::number(digitoModulo11(corpo));
}

class BaseJanelasMDFe : public BaseMDFe {
  protected:
    void SetUp() override {
        Recursos::FontePasta() = [] { return QStringLiteral(MERCANTA_RECURSOS); };
        BaseMDFe::SetUp();
        banco.dm().CriarUFs();
        banco.dm().CriarMunicipios();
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
        janelas::MostrarModal = [this](QDialog& j) {
            abertas << j.objectName();
            if (aoAbrir)
                aoAbrir(j);
        };
    }
    void TearDown() override {
        janelas::MostrarModal = [](QDialog& j) { j.exec(); };
        TMDF::AjustarComponente = nullptr;
        BaseMDFe::TearDown();
        Recursos::FontePasta() = nullptr;
    }

    static void foto(QWidget& w, const QString& nome) {
        w.grab().save(testsupport::artifactsDir(QStringLiteral("ui")) + u'/' + nome + QStringLiteral(".png"));
    }
    // The background painted in a grid's cell, read from the screen.
    static QColor corDaCelula(QTableView& g, int linha, const QString& titulo) {
        int coluna = -1;
        for (int c = 0; c < g.model()->columnCount(); ++c)
            if (!g.isColumnHidden(c) && g.model()->headerData(c, Qt::Horizontal).toString() == titulo)
                coluna = c;
        const QRect celula = g.visualRect(g.model()->index(linha, coluna));
        return g.viewport()->grab().toImage().pixelColor(celula.topLeft() + QPoint(2, 2));
    }
    // A manifest the builder takes: SP to RJ by truck, loaded in São Paulo, one driver, unloaded in Rio
    // with one NF-e.
    int manifesto() {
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
        m.InserirDocumentoDescarga(desc, 55, chaveValida(55, 123));
        return m.ID_MDF;
    }
    QString onde(int id) { return QStringLiteral(" FROM MDF WHERE ID = ") + QString::number(id); }

    testsupport::FusoFixo fuso;
    QTemporaryDir pasta;
    std::unique_ptr<testsupport::sefaz::AutoridadeMDFe> autoridade =
        std::make_unique<testsupport::sefaz::AutoridadeMDFe>();
    QStringList tabela;
    QStringList abertas;
    std::function<void(QDialog&)> aoAbrir;
};

} // namespace testemdfe
