#include "tests/nfe/danfe/DANFeFixtures.h"

#include "nfe/danfe/McNFeDANFeRLClass.h"
#include "nfe/model/McNFeXmlWriter.h"
#include "platform/dfeutil/McStrUtil.h"
#include "tests/nfe/model/AmostrasNFe.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>

using namespace nfe;

namespace testedanfe {

QString Chave(const TNFe& nfe) {
    return OnlyNumber(nfe.infNFe.ID);
}

void ConfigurarComponente(TMcNFe& nfe) {
    auto& c = nfe.Configuracoes();
    c.WebServices().SetUF(QStringLiteral("SP"));
    c.WebServices().SetAmbiente(TMcTipoAmbiente::taProducao);
    c.Geral().SetIdCSC(QStringLiteral("000001"));
    c.Geral().SetCSC(QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
}

QString QRCodeDe(const TNFe& nfe) {
    static TMcNFe* componente = [] {
        auto* c = new TMcNFe; // lives for the whole test run
        ConfigurarComponente(*c);
        return c;
    }();
    return componente->ObterURLQRCode(nfe);
}

QByteArray XmlDaNota(TNFe& nfe) {
    TNFeXmlWriter w(nfe);
    w.GerarXml();
    return w.GetXml().toUtf8();
}

std::unique_ptr<TNFe> MontarNFCe(const OpcoesNota& o) {
    auto nfe = std::make_unique<TNFe>();
    PreencherNFCe(*nfe, o);
    return nfe;
}

TNFe& AdicionarNFCe(TMcNFe& componente, const OpcoesNota& o) {
    TNFe& n = componente.NotasFiscais().Add().NFe();
    PreencherNFCe(n, o);
    return n;
}

void PreencherNFCe(TNFe& n, const OpcoesNota& o) {
    amostras::NFCeLoja(n, o.itens);
    n.Ide.nNF = o.numero;
    n.Emit.EnderEmit.CEP = o.cepEmitente;
    n.Ide.tpAmb =
        o.situacao == Situacao::Homologacao ? TMcTipoAmbiente::taHomologacao : TMcTipoAmbiente::taProducao;
    if (o.situacao == Situacao::Contingencia) {
        n.Ide.tpEmis = TMcTipoEmissao::teOffLine;
        n.Ide.dhCont = n.Ide.dEmi;
        n.Ide.xJust = QStringLiteral("SEM COMUNICACAO COM A SEFAZ NO MOMENTO DA VENDA");
    }
    // Item charges: a discount on the first item, a discount with freight on the second.
    TICMSTot& t = n.Total.ICMSTot;
    if (n.Det.Count() >= 1) {
        n.Det[0]->Prod.vDesc = amostras::c(1.0);
        t.vDesc += amostras::c(1.0);
        n.Det[0]->infAdProd = QStringLiteral("LOTE 123|VALIDADE 12/2027");
    }
    if (n.Det.Count() >= 2) {
        n.Det[1]->Prod.vDesc = amostras::c(0.5);
        n.Det[1]->Prod.vFrete = amostras::c(2.0);
        t.vDesc += amostras::c(0.5);
        t.vFrete += amostras::c(2.0);
    }
    t.vNF = t.vProd - t.vDesc + t.vFrete;
    n.pag[1]->vPag = t.vNF - n.pag[0]->vPag + n.pag.vTroco;
    if (o.consumidor) {
        n.Dest.CNPJCPF = QStringLiteral("12345678909");
        n.Dest.xNome = QStringLiteral("JOAO DA SILVA");
        n.Dest.indIEDest = TindIEDest::inNaoContribuinte;
    }
    XmlDaNota(n); // computes the key
    n.infNFeSupl.qrCode = QRCodeDe(n);
    TProcNFe& p = n.procNFe;
    p.tpAmb = n.Ide.tpAmb;
    p.chNFe = Chave(n);
    switch (o.situacao) {
    case Situacao::Autorizada:
    case Situacao::Homologacao:
    case Situacao::Cancelada:
        p.nProt = QStringLiteral("135260000012345");
        p.dhRecbto = amostras::dh(2026, 3, 10, 9, 5, 12);
        p.cStat = 100;
        p.xMotivo = QStringLiteral("Autorizado o uso da NF-e");
        p.verAplic = QStringLiteral("SP_NFCE_PL_009_V400");
        p.digVal = QStringLiteral("vJ9vQ1Hn7Tk3C2aQ1m0bq3Yb9x8=");
        break;
    case Situacao::Contingencia:
    case Situacao::NaoEnviada:
        break;
    }
}

QString PastaArtefatos(const QString& subpasta) {
    QString pasta = testsupport::artifactsDir(QStringLiteral("danfe"));
    if (!subpasta.isEmpty()) {
        pasta = QDir(pasta).filePath(subpasta);
        QDir().mkpath(pasta);
    }
    return pasta;
}

QString SalvarXmlArtefato(TNFe& nfe, const QString& subpasta) {
    const QString arquivo = QDir(PastaArtefatos(subpasta)).filePath(Chave(nfe) + QStringLiteral("-nfe.xml"));
    QFile f(arquivo);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(XmlDaNota(nfe));
    return arquivo;
}

TNFe& NovaNFe(TMcNFe& componente, int itens, int numero) {
    TNFe& n = componente.NotasFiscais().Add().NFe();
    amostras::NFeCompleta(n, itens);
    n.Ide.nNF = numero;
    n.Ide.tpAmb = TMcTipoAmbiente::taProducao;
    XmlDaNota(n); // computes the key
    TProcNFe& p = n.procNFe;
    p.tpAmb = n.Ide.tpAmb;
    p.chNFe = Chave(n);
    p.nProt = QStringLiteral("135260000054321");
    p.dhRecbto = amostras::dh(2026, 3, 10, 14, 31, 2);
    p.cStat = 100;
    p.xMotivo = QStringLiteral("Autorizado o uso da NF-e");
    p.verAplic = QStringLiteral("SP_NFE_PL_009_V4");
    p.digVal = QStringLiteral("vJ9vQ1Hn7Tk3C2aQ1m0bq3Yb9x8=");
    return n;
}

QString PdfDANFe(TMcNFe& componente, TMcNFeDANFeRL& impressora, TNFe& nota, const QString& subpasta) {
    impressora.MostraPreview = false;
    impressora.SetMcNFe(&componente);
    impressora.SetPathPDF(PastaArtefatos(subpasta));
    impressora.ImprimirDANFEPDF(&nota);
    SalvarXmlArtefato(nota, subpasta);
    return impressora.ArquivoPDF();
}

} // namespace testedanfe
