/*
 * Builds the notes, component settings and output folders the DANFE tests print from, and checks
 * the fonts of laid-out elements. A note is filled from the shared samples and altered, then
 * turned into XML, which gives it its key. The protocol's chNFe and, for an NFC-e, the QR code are
 * taken from the note after that step. A change to a field that enters the key therefore has to be
 * followed by the same steps again. Printed PDFs and the XML of their notes end up in the same
 * artefact folder.
 */
#include "tests/nfe/danfe/DANFeFixtures.h"

#include "nfe/danfe/McNFeDANFeRLClass.h"
#include "nfe/model/McNFeXmlWriter.h"
#include "platform/dfeutil/McStrUtil.h"
#include "tests/nfe/model/AmostrasNFe.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace nfe;

namespace testedanfe {

// An NF-e ID is "NFe" followed by the key, so keeping the digits leaves the key. It is useful only
// after XmlDaNota has set the ID.
QString Chave(const TNFe& nfe) {
    return OnlyNumber(nfe.infNFe.ID);
}

// Used both for components under test and for the shared one in QRCodeDe, so a change here also
// reaches the QR code of every fixture note. The CSC and its id are what an NFC-e QR code is
// signed with.
void ConfigurarComponente(TMcNFe& nfe) {
    auto& c = nfe.Configuracoes();
    c.WebServices().SetUF(QStringLiteral("SP"));
    c.WebServices().SetAmbiente(TMcTipoAmbiente::taProducao);
    c.Geral().SetIdCSC(QStringLiteral("000001"));
    c.Geral().SetCSC(QStringLiteral("0123456789ABCDEF0123456789ABCDEF"));
}

QString QRCodeDe(const TNFe& nfe) {
    // Built once, on first use, and never deleted, so no destructor runs at program exit when
    // other static objects may already be gone.
    static TMcNFe* componente = [] {
        auto* c = new TMcNFe; // lives for the whole test run
        ConfigurarComponente(*c);
        return c;
    }();
    return componente->ObterURLQRCode(nfe);
}

// Takes the note by non-const reference because generating the XML also writes the key into it.
// Several callers want only that effect and drop the returned bytes.
QByteArray XmlDaNota(TNFe& nfe) {
    TNFeXmlWriter w(nfe);
    w.GerarXml();
    return w.GetXml().toUtf8();
}

// The caller owns this note and it belongs to no component; AdicionarNFCe is for tests that print
// through a component's list.
std::unique_ptr<TNFe> MontarNFCe(const OpcoesNota& o) {
    auto nfe = std::make_unique<TNFe>();
    PreencherNFCe(*nfe, o);
    return nfe;
}

// The returned reference points into the component's list, so it must not be used after the
// component is gone.
TNFe& AdicionarNFCe(TMcNFe& componente, const OpcoesNota& o) {
    TNFe& n = componente.NotasFiscais().Add().NFe();
    PreencherNFCe(n, o);
    return n;
}

// Fills in dependency order: fields, amounts, key, QR code, protocol. The sample must supply at
// least two payments, since the second one is adjusted to balance the note.
void PreencherNFCe(TNFe& n, const OpcoesNota& o) {
    amostras::NFCeLoja(n, o.itens);
    n.Ide.nNF = o.numero;
    n.Emit.EnderEmit.CEP = o.cepEmitente;
    n.Ide.tpAmb =
        o.situacao == Situacao::Homologacao ? TMcTipoAmbiente::taHomologacao : TMcTipoAmbiente::taProducao;
    // An offline issue needs its start time and reason as well as the type. The emission type is
    // part of the key, so it has to be set before the XML is generated.
    if (o.situacao == Situacao::Contingencia) {
        n.Ide.tpEmis = TMcTipoEmissao::teOffLine;
        n.Ide.dhCont = n.Ide.dEmi;
        n.Ide.xJust = QStringLiteral("SEM COMUNICACAO COM A SEFAZ NO MOMENTO DA VENDA");
    }
    // Item charges: a discount on the first item, a discount with freight on the second.
    TICMSTot& t = n.Total.ICMSTot;
    // Each charge is written to the item and added to the totals, so the two stay in step. One
    // item gives a discount of 1.00; two or more give 1.50 and a freight of 2.00.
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
    // The second payment takes what is left, so that payments less change equal vNF. For products
    // of 21 with one item, vNF is 21 - 1 + 0 = 20; a first payment of 15 and no change would leave
    // 5.
    n.pag[1]->vPag = t.vNF - n.pag[0]->vPag + n.pag.vTroco;
    if (o.consumidor) {
        n.Dest.CNPJCPF = QStringLiteral("12345678909");
        n.Dest.xNome = QStringLiteral("JOAO DA SILVA");
        n.Dest.indIEDest = TindIEDest::inNaoContribuinte;
    }
    XmlDaNota(n); // computes the key
    // Has to follow the XML step, as the QR code carries the key.
    n.infNFeSupl.qrCode = QRCodeDe(n);
    TProcNFe& p = n.procNFe;
    p.tpAmb = n.Ide.tpAmb;
    p.chNFe = Chave(n);
    // A cancelled note keeps the protocol of its authorisation, so it gets the same data as an
    // authorised one. Offline and unsent notes have no reply yet, and their protocol number stays
    // unset.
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

// An empty name returns the common folder itself. mkpath also creates missing parents and accepts
// a folder that already exists.
QString PastaArtefatos(const QString& subpasta) {
    QString pasta = testsupport::artifactsDir(QStringLiteral("danfe"));
    if (!subpasta.isEmpty()) {
        pasta = QDir(pasta).filePath(subpasta);
        QDir().mkpath(pasta);
    }
    return pasta;
}

QString SalvarXmlArtefato(TNFe& nfe, const QString& subpasta) {
    // The name is built before XmlDaNota runs below, so the note must already have its key when it
    // gets here.
    const QString arquivo = QDir(PastaArtefatos(subpasta)).filePath(Chave(nfe) + QStringLiteral("-nfe.xml"));
    QFile f(arquivo);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(XmlDaNota(nfe));
    return arquivo;
}

// The full-size counterpart of AdicionarNFCe, already authorised and without a QR code. The number
// is part of the key, so it is set before the XML is generated. The component owns the note.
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
    // Keeps the print from opening a preview window and waiting for a user.
    impressora.MostraPreview = false;
    // The printer stays linked to the component after the return. The file name is read only at
    // the end, once the print has settled it.
    impressora.SetMcNFe(&componente);
    impressora.SetPathPDF(PastaArtefatos(subpasta));
    impressora.ImprimirDANFEPDF(&nota);
    SalvarXmlArtefato(nota, subpasta);
    return impressora.ArquivoPDF();
}

// Returns exactly n characters: the start text, then words of five and six wide letters in turn,
// cut at n. Spaces between them let a layout wrap the text.
QString TextoLongo(const QString& inicio, int n) {
    QString t = inicio;
    for (int i = 0; t.size() < n; ++i)
        t += (t.isEmpty() || t.endsWith(u' ') ? QString() : QStringLiteral(" ")) +
             QStringLiteral("WMWMWM").left(5 + i % 2);
    t = t.left(n);
    // A cut can fall right after a space: "KM 12" at 19 gives "KM 12 WMWMW WMWMWM ". The last
    // space becomes W, so trimming cannot shorten the text.
    if (t.endsWith(u' '))
        t[t.size() - 1] = u'W';
    return t;
}

// Stretches the fields of a finished note to their greatest length to test whether layouts hold
// them. It changes only the volumes, instalments, payments and items already there, so the sample
// decides how many rows are printed.
void CamposLongos(TNFe& n, const std::function<void(TEmit&)>& emitente) {
    const auto endereco = [](TEndereco& e, const QString& quem) {
        e.xLgr = TextoLongo(QStringLiteral("RUA ") + quem, 60);
        e.nro = TextoLongo(QStringLiteral("KM 12"), 60);
        e.xCpl = TextoLongo(QStringLiteral("BLOCO"), 60);
        e.xBairro = TextoLongo(QStringLiteral("BAIRRO ") + quem, 60);
        e.xMun = TextoLongo(QStringLiteral("CIDADE ") + quem, 60);
        e.fone = QStringLiteral("55119876543210");
    };
    n.Ide.natOp = TextoLongo(QStringLiteral("VENDA"), 60);
    n.Ide.dSaiEnt = amostras::dh(2026, 3, 28, 23, 58, 59);
    n.Emit.xNome = TextoLongo(QStringLiteral("EMITENTE"), 60);
    n.Emit.xFant = TextoLongo(QStringLiteral("FANTASIA"), 60);
    n.Emit.IE = QStringLiteral("12345678901234");
    n.Emit.IEST = QStringLiteral("98765432109876");
    n.Emit.IM = QStringLiteral("123456789012345");
    endereco(n.Emit.EnderEmit, QStringLiteral("EMITENTE"));
    n.Dest.xNome = TextoLongo(QStringLiteral("DESTINATARIO"), 60);
    n.Dest.IE = QStringLiteral("23456789012345");
    n.Dest.indIEDest = TindIEDest::inContribuinte;
    // Taking out the spaces shortens the address: of the 60 characters 8 are spaces, so 52 remain.
    n.Dest.email = TextoLongo(QStringLiteral("destinatario@"), 60).toLower().remove(u' ');
    endereco(n.Dest.EnderDest, QStringLiteral("DESTINATARIO"));
    n.Dest.EnderDest.CEP = QStringLiteral("04571925");
    for (TLocalRetiradaEntrega* l : {static_cast<TLocalRetiradaEntrega*>(&n.Retirada),
                                     static_cast<TLocalRetiradaEntrega*>(&n.Entrega)}) {
        // Must come before the town is set below, because it writes a town of its own that would
        // be the same for both places.
        endereco(*l, QStringLiteral("LOCAL"));
        // each place its own town, so that a print shows whether each is whole
        l->xMun = TextoLongo(
            l == &n.Retirada ? QStringLiteral("CIDADE RETIRADA") : QStringLiteral("CIDADE ENTREGA"), 60);
        l->CNPJCPF = QStringLiteral("11444777000161");
        l->xNome = TextoLongo(QStringLiteral("LOCAL"), 60);
        l->IE = QStringLiteral("34567890123456");
        l->CEP = QStringLiteral("13092310");
        l->cMun = 3509502;
        l->UF = QStringLiteral("SP");
    }
    TTransporta& t = n.Transp.Transporta;
    t.xNome = TextoLongo(QStringLiteral("TRANSPORTADORA"), 60);
    t.IE = QStringLiteral("45678901234567");
    t.xEnder = TextoLongo(QStringLiteral("RUA DO PORTO"), 60);
    t.xMun = TextoLongo(QStringLiteral("CIDADE DO PORTO"), 60);
    n.Transp.veicTransp.RNTC = QStringLiteral("12345678901234567890");
    for (int i = 0; i < n.Transp.Vol.Count(); ++i) {
        TVolCollectionItem& v = *n.Transp.Vol[i];
        v.qVol = 999999999;
        v.esp = TextoLongo(QStringLiteral("CAIXA"), 60);
        v.marca = TextoLongo(QStringLiteral("MARCA"), 60);
        v.nVol = TextoLongo(QStringLiteral("VOLUME"), 60);
        v.pesoL = amostras::c(999999999999.999);
        v.pesoB = amostras::c(999999999999.999);
    }
    // One amount for every total, instalment and payment: the widest number a box must hold. The
    // sums no longer add up, so a note changed here is fit for layout checks, not for checks of
    // its arithmetic.
    const Currency maior = amostras::c(9999999999999.99);
    TICMSTot& tot = n.Total.ICMSTot;
    for (Currency* v : {&tot.vBC, &tot.vICMS, &tot.vBCST, &tot.vST, &tot.vProd, &tot.vFrete, &tot.vSeg,
                        &tot.vDesc, &tot.vOutro, &tot.vIPI, &tot.vNF, &tot.vTotTrib})
        *v = maior;
    n.Cobr.Fat = {TextoLongo(QStringLiteral("FATURA"), 60), maior, maior, maior};
    for (int i = 0; i < n.Cobr.Dup.Count(); ++i) {
        n.Cobr.Dup[i]->nDup = TextoLongo(QStringLiteral("DUP%1").arg(i + 1), 60);
        n.Cobr.Dup[i]->vDup = maior;
    }
    for (int i = 0; i < n.pag.Count(); ++i) {
        // The "other" payment type is the one that carries a free description, so xPag goes with
        // it.
        n.pag[i]->tPag = TpcnTPag::tPag99;
        n.pag[i]->xPag = TextoLongo(QStringLiteral("PAGAMENTO"), 60);
        n.pag[i]->vPag = maior;
    }
    for (int i = 0; i < n.Det.Count(); ++i) {
        TProd& p = n.Det[i]->Prod;
        p.cProd = TextoLongo(QStringLiteral("COD%1").arg(i + 1), 60);
        p.xProd = TextoLongo(QStringLiteral("PRODUTO %1").arg(i + 1), 120);
        p.uCom = QStringLiteral("WMWMWM");
        p.uTrib = p.uCom;
        p.qCom = amostras::c(99999999999.9999);
        p.vUnCom = 99999999999.99;
        p.vProd = amostras::c(9999999999999.99);
        p.vDesc = amostras::c(9999999999999.99);
        n.Det[i]->infAdProd = TextoLongo(QStringLiteral("INFORMACAO"), 500);
    }
    n.InfAdic.infCpl = TextoLongo(QStringLiteral("COMPLEMENTO"), 5000);
    n.InfAdic.infAdFisco = TextoLongo(QStringLiteral("FISCO"), 2000);
    // The caller's changes come after the long texts, so they win, and before the XML, so they
    // enter the key. Calling an empty std::function would throw, hence the test.
    if (emitente)
        emitente(n.Emit);
    XmlDaNota(n); // the key follows the note
    n.procNFe.chNFe = Chave(n);
    // Only model 65, the NFC-e, has a QR code; the old one would still carry the previous key.
    if (n.Ide.mod == 65)
        n.infNFeSupl.qrCode = QRCodeDe(n);
}

// Lays the report out once per font family through preparar, then looks up each expected text with
// eh and compares its face and size.
void ConferirFontes(const std::vector<FonteEsperada>& casos,
                    const std::function<std::vector<relatorio::Elemento>(nfe::TNomeFonte)>& preparar,
                    const std::function<bool(const relatorio::Elemento&, const FonteEsperada&)>& eh) {
    const struct {
        nfe::TNomeFonte nome;
        const char* face;
        // Pointer to the FonteEsperada member holding this family's size, so one loop body can
        // read the right column for all three families.
        double FonteEsperada::*pontos;
    } familias[] = {{nfe::TNomeFonte::nfArial, "Arial", &FonteEsperada::arial},
                    {nfe::TNomeFonte::nfCourierNew, "Courier New", &FonteEsperada::courier},
                    {nfe::TNomeFonte::nfTimesNewRoman, "Times New Roman", &FonteEsperada::times}};
    for (const auto& familia : familias) {
        // Must live through the inner loop, since achado points into it.
        const std::vector<relatorio::Elemento> elementos = preparar(familia.nome);
        for (const FonteEsperada& caso : casos) {
            SCOPED_TRACE(caso.texto.toStdString() + " / " + familia.face);
            const relatorio::Elemento* achado = nullptr;
            // The search does not stop at the first hit, so with several matches the last one in
            // the list is checked.
            for (const relatorio::Elemento& e : elementos)
                if (e.tipo == relatorio::Elemento::Tipo::Texto && eh(e, caso))
                    achado = &e;
            // Guards the dereferences below. A failed ASSERT leaves this function, so the
            // remaining texts and families are skipped, while the calling test goes on.
            ASSERT_NE(achado, nullptr);
            // Texts marked faceDesenho are expected in Arial when Times New Roman is chosen; under
            // the other two families the mark changes nothing.
            const bool desenho = caso.faceDesenho && familia.nome == nfe::TNomeFonte::nfTimesNewRoman;
            EXPECT_EQ(achado->fonte.family(),
                      desenho ? QStringLiteral("Arial") : QString::fromUtf8(familia.face));
            // Compared exactly, without tolerance, so the table must hold the very size the layout
            // sets.
            EXPECT_EQ(achado->fonte.pointSizeF(), caso.*familia.pontos);
        }
    }
}

} // namespace testedanfe
