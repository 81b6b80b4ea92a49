#pragma once
// The issuing tests against the fake tax authority: the shop of BaseEmissao with the test certificate and
// CSC, the component pointed at the fake's services, and printing to PDFs in place of the printer.
#include "dfe/util/DFeUtil.h"
#include "nfe/danfe/McNFeDANFCeFortes.h"
#include "nfe/danfe/McNFeDANFeRLClass.h"
#include "nfe/services/McNFe.h"
#include "nfe/services/McNFeWebServices.h"
#include "tests/fiscal/nfe/BaseEmissao.h"
#include "tests/platform/net/KitTls.h"
#include "tests/support/sefaz/AutoridadeFalsa.h"

#include <QDir>
#include <QTemporaryDir>

namespace testenota {

using namespace testsupport::sefaz;

inline const QString kCSC = QStringLiteral("0123456789ABCDEF0123456789ABCDEF0123");

inline QStringList tabela(const AutoridadeFalsa& sefaz) {
    QStringList t;
    for (const char* modelo : {"NFe", "NFCe"}) {
        t << QStringLiteral("[%1_SP_H]").arg(QString::fromLatin1(modelo))
          << QStringLiteral("NfeStatusServico_4.00=") + sefaz.url(QStringLiteral("NFeStatusServico4"))
          << QStringLiteral("NfeAutorizacao_4.00=") + sefaz.url(QStringLiteral("NFeAutorizacao4"))
          << QStringLiteral("NFeRetAutorizacao_4.00=") + sefaz.url(QStringLiteral("NFeRetAutorizacao4"))
          << QStringLiteral("NfeConsultaProtocolo_4.00=") + sefaz.url(QStringLiteral("NFeConsultaProtocolo4"))
          << QStringLiteral("NfeInutilizacao_4.00=") + sefaz.url(QStringLiteral("NFeInutilizacao4"));
    }
    t << QStringLiteral("URL-QRCode_2.00=https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode")
      << QStringLiteral("URL-QRCode=https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode")
      << QStringLiteral(
             "URL-ConsultaNFCe=https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica");
    return t;
}

class EmissaoSefaz : public BaseEmissao {
  protected:
    void SetUp() override {
        BaseEmissao::SetUp();
        ASSERT_TRUE(pastaArquivos.isValid());
        config.SetNFCertA1(true);
        config.SetNF_LocalCertA1(testsupport::certificadoA1(QStringLiteral("cliente")));
        config.SetNFCertSenha(QStringLiteral("1234"));
        config.SetNFCSC(kCSC);
        config.SetNFIdCSC(QStringLiteral("1"));
        config.SetNF_Local_Arquivos(pastaArquivos.path());
        config.SetNFContigencia(false);
        config.SetMaxEmitidoNFMes(moeda("1000000"));
        TFiscal::AjustarComponente = [this](TMcNFe& mc) {
            mc.Configuracoes().WebServices().Params() = tabela(sefaz);
            mc.Configuracoes().WebServices().SetTimeOut(10000);
            mc.SSL().SetArquivoCA(testsupport::caPem());
            mc.Configuracoes().Arquivos().SetPathSchemas(testsupport::schemasDir() + QStringLiteral("/nfe"));
        };
        // Printed to a PDF in place of the printer; which printer the engine chose is kept.
        TFiscal::ImprimirNota = [this](TMcNFe& mc, TMcDFeDANFeReport& report) {
            report.MostraPreview = false;
            report.SetPathPDF(pastaArquivos.path() + QStringLiteral("/impressos/"));
            mc.NotasFiscais().ImprimirTodasPDF();
            impressos << report.ArquivoPDF();
            impressoras << QString::fromLatin1(report.ClassName());
            if (auto* danfe = dynamic_cast<TMcNFeDANFeRL*>(&report))
                orientacoes << danfe->TipoDANFE();
        };
        produto(QStringLiteral("1"));
        produto(QStringLiteral("2"));
    }
    void TearDown() override {
        TFiscal::AjustarComponente = nullptr;
        TFiscal::ImprimirNota = nullptr;
        BaseEmissao::TearDown();
    }

    int vendaPadrao() {
        return venda({{QStringLiteral("1"), "2", "5.50"}, {QStringLiteral("2"), "1", "10"}}, {{1, "21"}});
    }
    // The sale issued as an NFC-e from the sale record; the note's id.
    int emitir(int idVenda) {
        TFiscal f;
        f.ID_VENDA = idVenda;
        f.Modelo = 65;
        EXPECT_TRUE(f.CriarNFdaVenda(true));
        return f.ID_NF;
    }
    QString texto(const QString& coluna, int idNF) {
        return valorTexto(QStringLiteral("SELECT %1 FROM NF WHERE ID = %2").arg(coluna).arg(idNF));
    }
    QString valorTexto(const QString& consulta) {
        TSQLQuery& q = *DataModulo->Consulta;
        q.Close();
        q.SetSQL(consulta);
        q.Open();
        const QString v = q.Fields(0).AsString();
        q.Close();
        return v;
    }
    // The program's own warnings, without the answers the component shows in homologation.
    QStringList avisos() {
        QStringList r;
        for (const QString& a : banco.dialogos().avisos)
            if (!a.startsWith(QStringLiteral("Versão Layout:")))
                r << a;
        return r;
    }
    // The key of the first note of a request, so scripted answers can quote it.
    static QString chaveDoPedido(const Pedido& p) {
        const QList<QByteArray> notas = retorno::NotasDoLote(p.dados);
        return notas.isEmpty() ? QString() : retorno::ChaveDaNota(notas.first());
    }

    AutoridadeFalsa sefaz;
    QTemporaryDir pastaArquivos;
    QStringList impressos;
    QStringList impressoras;
    QList<TMcTipoImpressao> orientacoes;
};

} // namespace testenota
