/*
 * Sets up a TDFeSSL with the test CA and a test certificate, and uses one to sign an NF-e event
 * and wrap it with the authority's answer.
 */
#include "tests/support/fiscal/FacadeTeste.h"

namespace testsupport {

std::unique_ptr<TDFeSSL> FacadeTeste(const QString& certificado, const OpcoesA1& opcoes) {
    auto ssl = std::make_unique<TDFeSSL>();
    ssl->SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
    ssl->SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
    ssl->SetSSLHttpLib(TSSLHttpLib::httpOpenSSL);
    ssl->SetArquivoCA(caPem());
    // The certificate and the password below must come from the same options, or the file would
    // not open.
    ssl->SetArquivoPFX(certificadoA1(certificado, opcoes));
    ssl->SetSenha(opcoes.senha);
    return ssl;
}

QByteArray ProcEventoAssinado(const QByteArray& evento, const QByteArray& retEvento,
                              const QString& certificado, const OpcoesA1& opcoes) {
    QByteArray assinado = FacadeTeste(certificado, opcoes)
                              ->Assinar(evento, QStringLiteral("evento"), QStringLiteral("infEvento"));
    // Inside the wrapper without its own declaration.
    if (assinado.startsWith("<?xml"))
        assinado = assinado.mid(assinado.indexOf("?>") + 2).trimmed();
    // retEvento is inserted as given, so it must carry no XML declaration: one is allowed only at
    // the very start of a document.
    return "<procEventoNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\">" + assinado +
           retEvento + "</procEventoNFe>";
}

} // namespace testsupport
