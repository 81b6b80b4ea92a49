// The NF-e component's side of the monthly package and of the A4 exports: reading a stored note for the
// CSV summary, writing a note as its A4 PDF and XML, and the certificate data the settings window shows.
#include "fiscal/nfe/ContabilidadeNotas.h"

#include "dfe/base/McDFeConfiguracoes.h"
#include "dfe/ssl/McDFeSSL.h"
#include "dfe/util/DFeUtil.h"
#include "fiscal/nfe/libFiscal.h"
#include "nfe/danfe/McNFeDANFCeFortesA4.h"
#include "nfe/danfe/McNFeDANFeRLClass.h"
#include "nfe/services/McNFe.h"
#include "platform/core/Excecao.h"
#include "platform/util/ChaveAcesso.h"

#include <QBuffer>

namespace fiscal {

TLeitorResumoNFe::TLeitorResumoNFe() : m_mc(std::make_unique<nfe::TMcNFe>()) {}
TLeitorResumoNFe::~TLeitorResumoNFe() = default;

bool TLeitorResumoNFe::Ler(const QByteArray& xml, TResumoDocumento& r) {
    try {
        m_mc->NotasFiscais().Clear();
        QBuffer b;
        b.setData(xml);
        b.open(QIODevice::ReadOnly);
        if (!m_mc->NotasFiscais().CarregarDeStream(b) || m_mc->NotasFiscais().Count() == 0)
            return false;
    } catch (const std::exception&) {
        return false;
    }
    const nfe::TNFe& nfe = m_mc->NotasFiscais()[0].NFe();
    r.numero = nfe.Ide.nNF;
    r.emissao = nfe.Ide.dEmi;
    r.operacao = nfe.Ide.natOp;
    r.destinatario = nfe.Dest.xNome;
    r.CNPJCPF = nfe.Dest.CNPJCPF;
    r.municipio = nfe.Dest.EnderDest.xMun;
    r.UF = nfe.Dest.EnderDest.UF;
    r.valor = nfe.Total.ICMSTot.vNF;
    return true;
}

void GravarNotaA4(TFiscal& fiscal, const QByteArray& xml, int modelo, const QString& pasta,
                  TNotaGravada& nota) {
    QBuffer b;
    b.setData(xml);
    b.open(QIODevice::ReadOnly);
    nfe::TMcNFe mc;
    // A stored text that is no note is named, never taken for a row without XML ("XML ausente!"); a
    // note broken halfway raises the reader's own error.
    if (!mc.NotasFiscais().CarregarDeStream(b))
        throw Exception(QStringLiteral("XML da NF-e não encontrado!"));
    const nfe::TNFe& nfe = mc.NotasFiscais()[0].NFe();
    nota.chave = util::ChaveDoId(nfe.infNFe.ID);
    // File names come only from a well-formed key.
    if (!ValidarChaveAcesso(nota.chave))
        throw Exception(QStringLiteral("Chave de acesso inválida: ") + nota.chave);
    nota.cstat = mc.NotasFiscais()[0].cStat();
    nota.xml = pasta + nota.chave + QStringLiteral(".xml");
    if (modelo == 0)
        modelo = nfe.Ide.mod == 55 ? 55 : 65;
    std::unique_ptr<nfe::TMcDFeDANFeReport> report;
    if (modelo == 55) {
        auto danfe = std::make_unique<nfe::TMcNFeDANFeRL>();
        fiscal.ConfigurarDANFE(*danfe, nfe);
        report = std::move(danfe);
    } else {
        auto recibo = std::make_unique<nfe::TMcNFeDANFCeFortesA4>();
        fiscal.ConfigurarSistemaDANFE(*recibo);
        report = std::move(recibo);
    }
    report->MostraPreview = false;
    fiscal::MarcarSituacao(*report, fiscal.SituacaoNota());
    report->SetPathPDF(pasta);
    mc.SetDANFE(report.get());
    mc.NotasFiscais().ImprimirTodasPDF();
    mc.NotasFiscais().SalvarXmlTodas(nota.xml);
    nota.pdf = report->ArquivoPDF();
    mc.SetDANFE(nullptr);
}

} // namespace fiscal

bool TFiscal::LerDadosCertificado() {
    CNPJ_CERT.clear();
    RazaoCert.clear();
    VencimentoCertificado = 0;
    ErroCertificado.clear();
    try {
        nfe::TMcNFe mc;
        return ConfigurarMc(mc);
    } catch (const std::exception& e) {
        ErroCertificado = MensagemDe(e);
        return false;
    }
}

void TFiscal::ListarCertificados(QStringList& itens) {
    itens.clear();
    itens << QString();
    nfe::TMcNFe mc;
    // The store is the PKCS#11 module's (tokens and smart cards). Only the list is read: no certificate
    // is loaded and no PIN asked for it. A store that cannot be read raises its own error to the caller.
    mc.Configuracoes().Geral().SetSSLLib(TSSLLib::libWinCrypt);
    // No module installed is a machine without tokens (a fresh installation), not a store that failed.
    if (mc.SSL().ModuloPKCS11().isEmpty())
        return;
    mc.SSL().LerCertificadosStore();
    const TListaCertificados& lista = mc.SSL().GetListaCertificados();
    for (int i = 0; i < lista.Count(); ++i)
        itens << lista.GetObject(i)->NomeTitular() + u'|' + lista.GetObject(i)->NumeroSerie();
}
