#pragma once
// Documents as the national environment hands them out (summaries, complete notes, events), keyed by
// number, for the distribution tests and the benchmark.
#include "dfe/util/DFeUtil.h"
#include "nfe/model/McNFeXmlWriter.h"
#include "nfe/services/eventos/McNFeEnvEvento.h"
#include "platform/dfeutil/McDateTime.h"
#include "tests/nfe/model/AmostrasNFe.h"
#include "tests/support/fiscal/FacadeTeste.h"
#include "tests/support/sefaz/PerfilNFe.h"

#include <QDate>

namespace distribuicao {

inline const QString kEmitente = QStringLiteral("11222333000181");

inline QString Chave(int numero) {
    return MontarChaveAcesso(35, kEmitente, 1, QDate(2026, 3, 10), numero, 1, 12345678, 55);
}

inline QString Nsu(int n) {
    return QString::number(n).rightJustified(15, u'0');
}

// The supplier of the summaries, its name and registration at their longest.
inline const QString kNomeEmitente =
    QStringLiteral("COMÉRCIO DE PEÇAS E ACESSÓRIOS AUTOMOTIVOS JOÃO & FILHO LTDA");
inline const QString kIEEmitente = QStringLiteral("11122233344455");

// The summary of that key, its value at the layout's largest.
inline QByteArray ResNFe(const QString& chave) {
    return "<resNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\"><chNFe>" + chave.toUtf8() +
           "</chNFe><CNPJ>" + kEmitente.toUtf8() + "</CNPJ><xNome>" + kNomeEmitente.toHtmlEscaped().toUtf8() +
           "</xNome><IE>" + kIEEmitente.toUtf8() +
           "</IE><dhEmi>2026-03-10T10:00:00-03:00</dhEmi><tpNF>1</tpNF><vNF>9999999999999.99</vNF>"
           "<digVal>AAAAAAAAAAAAAAAAAAAAAAAAAAA=</digVal><dhRecbto>2026-03-10T10:00:05-03:00</dhRecbto>"
           "<nProt>135260000000001</nProt><cSitNFe>1</cSitNFe></resNFe>";
}

inline QByteArray ResEvento(const QString& chave, int tpEvento = 110111, int seq = 1) {
    return "<resEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
           "versao=\"1.01\"><cOrgao>35</cOrgao><CNPJ>" +
           kEmitente.toUtf8() + "</CNPJ><chNFe>" + chave.toUtf8() +
           "</chNFe><dhEvento>2026-03-11T09:00:00-03:00</dhEvento><tpEvento>" + QByteArray::number(tpEvento) +
           "</tpEvento><nSeqEvento>" + QByteArray::number(seq) +
           "</nSeqEvento><xEvento>Cancelamento</xEvento><dhRecbto>2026-03-11T09:00:02-03:00</dhRecbto>"
           "<nProt>135260000000002</nProt></resEvento>";
}

// A holder the test CA issued a certificate to, other than the documents' issuer: what it signs here makes
// a reader that confirms a signature ask the user, whatever the moment signed.
inline const QString kOutroTitular = QStringLiteral("cliente-outro-titular");
inline testsupport::OpcoesA1 OpcoesOutroTitular() {
    testsupport::OpcoesA1 outro;
    outro.nome = QStringLiteral("OUTRA EMPRESA LTDA");
    outro.cnpj = QStringLiteral("11444777000161");
    return outro;
}

// The supplier's note of that key as the authority hands it out: the writer's note with every group of the
// layout (one item), signed by `ssl`, inside nfeProc beside the authority's protocol: one that says the
// note was since cancelled (`cStat` 101), or its authorisation (100).
inline QByteArray NFeProcAssinada(const QString& chave, int cStat, TDFeSSL& ssl) {
    nfe::TNFe n;
    amostras::NFeCompleta(n, 1);
    n.Ide.nNF = chave.mid(25, 9).toInt();
    nfe::TNFeXmlWriter w(n);
    w.GerarXml();
    QByteArray nota = ssl.Assinar(w.GetXml().toUtf8(), QStringLiteral("NFe"), QStringLiteral("infNFe"));
    nota = nota.mid(nota.indexOf("<NFe"));
    const QString digest =
        QString::fromLatin1(nota.mid(nota.indexOf("<DigestValue>") + 13, 28)); // a SHA-1 digest in Base64
    return "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">" + nota +
           testsupport::sefaz::retorno::ProtNFe(chave, cStat,
                                                cStat == 100
                                                    ? QStringLiteral("Autorizado o uso da NF-e")
                                                    : QStringLiteral("Cancelamento de NF-e homologado"),
                                                QStringLiteral("135260000000003"), digest) +
           "</nfeProc>";
}

// The note signed with a certificate of another holder (not the supplier's: a reader that confirms the
// signature asks the user).
inline QByteArray NFeProc(const QString& chave, int cStat = 101) {
    static const auto ssl = testsupport::FacadeTeste(kOutroTitular, OpcoesOutroTitular());
    return NFeProcAssinada(chave, cStat, *ssl);
}

// The note signed by its issuer, the supplier, with its own certificate: what the distribution stores.
inline QByteArray NFeProcDoEmitente(const QString& chave, int cStat = 101) {
    static const auto ssl = testsupport::FacadeTeste();
    return NFeProcAssinada(chave, cStat, *ssl);
}

// The correction letter of the note as its author sends it, before signing: written by the component's
// event batch, the author the key's issuer.
inline QByteArray EventoNFe(const QString& chave) {
    nfe::TEventoNFe lote;
    lote.Versao = QStringLiteral("1.00");
    lote.idLote = 1;
    nfe::TInfEvento& ev = lote.Evento.New()->infEvento;
    ev.tpAmb = TMcTipoAmbiente::taHomologacao;
    ev.cOrgao = 35;
    ev.CNPJ = chave.mid(6, 14);
    ev.chNFe = chave;
    ev.dhEvento = QDateTimeToDateTime(QDateTime(QDate(2026, 3, 12), QTime(8, 0)));
    ev.tpEvento = TMcTipoEvento::teCCe;
    ev.nSeqEvento = 1;
    ev.versaoEvento = QStringLiteral("1.00");
    ev.detEvento.descEvento = QStringLiteral("Carta de Correcao");
    ev.detEvento.xCorrecao = QStringLiteral("Correcao do endereco de entrega");
    ev.detEvento.SetxCondUso({}); // the letter's condition of use, as the event service writes it
    lote.GerarXml();
    return nfe::SepararEventos(lote.Xml).eventos.value(0).toUtf8();
}

// The authority's registration of that letter (every field the reader takes).
inline QByteArray RetEventoNFe(const QString& chave) {
    const QByteArray c = chave.toUtf8();
    return "<retEvento versao=\"1.00\"><infEvento Id=\"ID135260000000004\"><tpAmb>2</tpAmb>"
           "<verAplic>SP_EVENTOS</verAplic><cOrgao>35</cOrgao><cStat>135</cStat>"
           "<xMotivo>Evento registrado e vinculado a NF-e</xMotivo><chNFe>" +
           c +
           "</chNFe><tpEvento>110110</tpEvento><xEvento>Carta de Correcao registrada</xEvento>"
           "<nSeqEvento>1</nSeqEvento><CNPJDest>99888777000166</CNPJDest>"
           "<dhRegEvento>2026-03-12T08:00:03-03:00</dhRegEvento><nProt>135260000000004</nProt></infEvento>"
           "</retEvento>";
}

// The letter as the authority keeps and hands it out: signed with a certificate of another holder (not
// the supplier's: a reader that confirms the signature asks the user), beside its registration.
inline QByteArray ProcEventoNFe(const QString& chave) {
    return testsupport::ProcEventoAssinado(EventoNFe(chave), RetEventoNFe(chave), kOutroTitular,
                                           OpcoesOutroTitular());
}

// The same letter signed by its author, the supplier, with its own certificate: what the component's
// distribution stores.
inline QByteArray ProcEventoNFeDoEmitente(const QString& chave) {
    return testsupport::ProcEventoAssinado(EventoNFe(chave), RetEventoNFe(chave));
}

// The supplier's cancellation of the note as its author sends it, before signing, and the processed
// event of it once signed (`assinado`, the event element) beside its registration.
inline QByteArray CancelamentoNFe(const QString& chave) {
    const QByteArray c = chave.toUtf8();
    return "<evento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><infEvento Id=\"ID110111" +
           c + "01\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>" + kEmitente.toUtf8() + "</CNPJ><chNFe>" + c +
           "</chNFe><dhEvento>2026-03-12T08:00:00-03:00</dhEvento><tpEvento>110111</tpEvento><nSeqEvento>1"
           "</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\"><descEvento>Cancelamento"
           "</descEvento><nProt>135260000000001</nProt><xJust>Nota cancelada por erro nos dados."
           "</xJust></detEvento></infEvento></evento>";
}
inline QByteArray ProcCancelamentoNFe(const QString& chave, const QByteArray& assinado) {
    return "<procEventoNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\">" + assinado +
           RetEventoNFe(chave).replace("110110", "110111") + "</procEventoNFe>";
}

// Item n of a mixed batch: summaries, complete notes, event summaries and complete events in turn.
inline testsupport::sefaz::retorno::DocumentoDistribuido Documento(int n) {
    testsupport::sefaz::retorno::DocumentoDistribuido d;
    d.nsu = Nsu(n);
    switch (n % 4) {
    case 0:
        d.schema = QStringLiteral("resNFe_v1.01.xsd");
        d.xml = ResNFe(Chave(n));
        break;
    case 1:
        d.schema = QStringLiteral("procNFe_v4.00.xsd");
        d.xml = NFeProcDoEmitente(Chave(n));
        break;
    case 2:
        d.schema = QStringLiteral("resEvento_v1.01.xsd");
        d.xml = ResEvento(Chave(n));
        break;
    default:
        d.schema = QStringLiteral("procEventoNFe_v1.00.xsd");
        d.xml = ProcEventoNFeDoEmitente(Chave(n));
        break;
    }
    return d;
}

} // namespace distribuicao
