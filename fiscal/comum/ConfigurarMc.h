#pragma once
// Configuring a document family's component from the shop's settings: what every family shares here
// (environment, TLS, certificate and its password, the issuer's state, the file rules), what differs in
// the hooks the family fills.
#include "platform/core/DateTime.h"

#include <QString>

#include <functional>

class TConfiguracoes;
class TMcDFe;

namespace fiscal {

struct TConfiguracaoFamilia {
    // Model, CSC, layout version and the family's own switches.
    std::function<void(TConfiguracoes& cfg)> geral;
    // The emission form while the shop issues in contingency (normal otherwise).
    std::function<void(TConfiguracoes& cfg)> contingencia;
    // The family's file switches and, when the shop names a file folder (raiz not empty), its document
    // and event folders under it.
    std::function<void(TConfiguracoes& cfg, const QString& raiz)> arquivos;
    // Whether the component shows the authority's answers, by the environment (production true): each
    // family's own rule; none given, shown in homologation only (the NF-e's and the CT-e's).
    std::function<bool(bool producao)> visualizar;
    // The family's folder under the shop's schema folder ("NFe").
    QString pastaSchemas;
    // Whether the texts the component writes lose their accents: the component's own default, which a
    // family's set-up may turn off (the NF-e and NFC-e keep their accents).
    bool retirarAcentos = true;
    // The last change before the certificate is loaded.
    std::function<void()> ajustar;
};

// What the component read from the certificate it loaded.
struct TCertificadoLido {
    TDateTime vencimento = 0;
    QString cnpj;  // the holder's CNPJ (or CPF)
    QString razao; // the holder's name
};

// The shop has chosen its certificate: the A1 file named (certificate file) or the serial number of an
// installed one. None chosen yet is no failure to read one.
bool CertificadoEscolhido();
// True when a certificate was configured and loaded (an A1 file, or a token's by its serial number);
// what it holds is then in `lido`.
bool ConfigurarMc(TMcDFe& mc, const TConfiguracaoFamilia& familia, TCertificadoLido& lido);
// The same, keeping only the expiry.
bool ConfigurarMc(TMcDFe& mc, const TConfiguracaoFamilia& familia, TDateTime& vencimento);

// The root of the stored fiscal files: the files setting, or the working folder when it is blank (as its
// default "." names it; never the root of the file system).
QString PastaArquivosFiscais();
// The scratch folder of the mails under that root, made when missing; empty, with the user told, when it
// cannot be made.
QString PastaTemporariaFiscal();
// A folder under a root folder of the settings.
QString Subpasta(const QString& raiz, const QString& sufixo);
// The family's schemas under a folder of the shop's own; empty when none is set or it holds none.
QString PastaSchemas(const QString& raiz, const QString& familia);

} // namespace fiscal
