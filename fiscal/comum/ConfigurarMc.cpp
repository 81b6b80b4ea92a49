#include "fiscal/comum/ConfigurarMc.h"

#include "app/config/libConfig.h"
#include "dfe/base/McDFe.h"
#include "dfe/base/McDFeConfiguracoes.h"
#include "dfe/ssl/McDFeSSL.h"
#include "platform/core/Dialogos.h"

#include <QDir>
#include <QFileInfo>

namespace fiscal {

QString PastaArquivosFiscais() {
    const QString raiz = Config ? Config->NF_Local_Arquivos().trimmed() : QString();
    // Blank is the working folder, as the setting's default "." names it.
    return raiz.isEmpty() ? QDir::currentPath() : raiz;
}

QString PastaTemporariaFiscal() {
    const QString pasta = Subpasta(PastaArquivosFiscais(), QStringLiteral("Temp"));
    if (!QDir().mkpath(pasta)) {
        Dialogos::atual().MostrarAviso(QStringLiteral("Não foi possível criar a pasta ") +
                                       QDir::toNativeSeparators(pasta));
        return {};
    }
    return pasta;
}

QString Subpasta(const QString& raiz, const QString& sufixo) {
    return QDir::cleanPath(raiz.trimmed() + u'/' + sufixo);
}

QString PastaSchemas(const QString& raiz, const QString& familia) {
    if (raiz.trimmed().isEmpty())
        return {};
    // The packages name the folder in either case ("NFe" or "nfe").
    for (const QString& sub : {familia, familia.toLower()}) {
        const QString p = Subpasta(raiz, sub);
        if (!QDir(p).entryList({QStringLiteral("*.xsd")}, QDir::Files).isEmpty())
            return p;
    }
    return {};
}

bool CertificadoEscolhido() {
    if (!Config)
        return false;
    if (!Config->NF_CertA1())
        return !Config->Cert_Serial_Windows().trimmed().isEmpty();
    // The file a new installation names is no choice until a file is there.
    const QString a1 = Config->NF_LocalCertA1().trimmed();
    return !a1.isEmpty() && (a1 != QLatin1String(TConfig::kCertificadoA1Padrao) || QFileInfo::exists(a1));
}

bool ConfigurarMc(TMcDFe& mc, const TConfiguracaoFamilia& familia, TDateTime& vencimento) {
    TCertificadoLido lido;
    if (!ConfigurarMc(mc, familia, lido))
        return false;
    vencimento = lido.vencimento;
    return true;
}

bool ConfigurarMc(TMcDFe& mc, const TConfiguracaoFamilia& familia, TCertificadoLido& lido) {
    TConfiguracoes& cfg = mc.Configuracoes();
    const bool producao = Config->NF_AmbienteProducao();
    cfg.WebServices().SetAmbiente(producao ? TMcTipoAmbiente::taProducao : TMcTipoAmbiente::taHomologacao);
    cfg.WebServices().SetVisualizar(familia.visualizar ? familia.visualizar(producao) : !producao);
    cfg.WebServices().SetSSLType(TSSLType::LT_TLSv1_2);

    cfg.Geral().SetRetirarAcentos(familia.retirarAcentos);
    if (familia.geral)
        familia.geral(cfg);
    cfg.Geral().SetSalvar(false);
    cfg.Geral().SetValidarDigest(true);
    if (!Config->NF_Contigencia())
        cfg.Geral().SetFormaEmissao(TMcTipoEmissao::teNormal);
    else if (familia.contingencia)
        familia.contingencia(cfg);

    TArquivosConf& arq = cfg.Arquivos();
    arq.SetSalvar(true);
    arq.SetSepararPorModelo(true);
    arq.SetSepararPorMes(true);
    if (familia.arquivos)
        familia.arquivos(cfg, PastaArquivosFiscais());
    // Without a folder of its own the component keeps the program's copy of the schemas. Older settings
    // hold "./Schemas", a folder no installation has: a folder without the family's schemas keeps the copy
    // too.
    if (const QString schemas = PastaSchemas(Config->NF_Local_Schemas(), familia.pastaSchemas);
        !schemas.isEmpty())
        arq.SetPathSchemas(schemas);

    // The services of the issuer's own state, not of one fixed state.
    cfg.WebServices().SetUF(Config->UFEmissor());

    // The A1 file when the shop uses one (a missing file sets nothing: signing then fails with the
    // component's error, never with another certificate); otherwise the certificate of the store (a
    // PKCS#11 token) whose serial number is set.
    bool carregado = false;
    const QString a1 = Config->NF_LocalCertA1().trimmed();
    const bool escolhido = CertificadoEscolhido();
    if (escolhido && Config->NF_CertA1() && QFileInfo(a1).isFile()) {
        cfg.Geral().SetSSLLib(TSSLLib::libOpenSSL);
        cfg.Certificados().SetArquivoPFX(a1);
        carregado = true;
    } else if (escolhido && !Config->NF_CertA1()) {
        cfg.Geral().SetSSLLib(TSSLLib::libWinCrypt);
        cfg.Certificados().SetNumeroSerie(Config->Cert_Serial_Windows());
        carregado = true;
    }
    // The stored password goes only to the certificate it was typed for; a token's as the table holds it
    // now (a file's password counts no tries, and stays as loaded).
    const bool token = carregado && !Config->NF_CertA1();
    cfg.Certificados().SetSenha(!carregado ? QString()
                                : token    ? Config->LerSenhaDoCertificadoEscolhido()
                                           : Config->SenhaDoCertificadoEscolhido());
    if (familia.ajustar)
        familia.ajustar();
    if (carregado) {
        // Each presentation to a token reads the stored state again, and a refusal is recorded at once:
        // a PIN the token refused is given again neither here nor at another terminal until one is typed.
        if (token)
            mc.SSL().SetSenhaGuardada({[]() -> std::optional<QString> {
                                           if (!Config)
                                               return std::nullopt;
                                           return Config->LerSenhaDoCertificadoEscolhido();
                                       },
                                       [](const QString& recusada) {
                                           if (Config && Config->LerSenhaDoCertificadoEscolhido() == recusada)
                                               Config->RecusarSenhaCertificado();
                                       }});
        mc.SSL().CarregarCertificado();
        lido.vencimento = mc.SSL().GetCertDataVenc();
        lido.cnpj = mc.SSL().GetCertCNPJ();
        lido.razao = mc.SSL().GetCertRazaoSocial();
    }
    return carregado;
}

} // namespace fiscal
