#include "dfe/mensagens/McDFeDocumentoLote.h"

#include <gtest/gtest.h>

namespace {

const QString kChave = QStringLiteral("35260312345678000199550010000001011000001010");

class Documento : public IDFeDocumentoLote {
  public:
    QString ChaveDFe() const override { return kChave; }
    QString DigestDFe() const override { return QStringLiteral("AbC+/="); }
    TMcTipoAmbiente AmbienteDFe() const override { return TMcTipoAmbiente::taHomologacao; }
    QString XMLAssinadoDFe() override { return {}; }
    QString NomeArquivoDFe() const override { return {}; }
};

const TDFeCodigosStatus kCodigos{.Autorizado = {100, 150}, .Cancelado = {101}, .Denegado = {302}};

// Which protocol may be attached to the document: key, environment, then digest.
TEST(ConferirProtocolo, ChaveAmbienteEDigest) {
    const auto H = TMcTipoAmbiente::taHomologacao;
    const auto P = TMcTipoAmbiente::taProducao;
    const QString outraChave = QString(kChave).replace(43, 1, u'1');
    const QString naoPertence =
        QStringLiteral("Protocolo da chave %1 não pertence ao documento %2.").arg(outraChave, kChave);
    const QString ambiente =
        QStringLiteral("Ambiente do protocolo do documento %1 difere do ambiente do documento.").arg(kChave);
    const QString digest = QStringLiteral("DigestValue do documento %1 não confere.").arg(kChave);
    struct Caso {
        const char* nome;
        TDFeProtocoloConferido protocolo;
        bool conferirDigest;
        QString esperado;
    };
    const Caso casos[] = {
        {"autorizado que confere", {kChave, H, QStringLiteral("AbC+/="), 100}, true, {}},
        {"chave com pontuação", {QStringLiteral(" ") + kChave, H, QStringLiteral("AbC+/="), 150}, true, {}},
        {"outra chave", {outraChave, H, QStringLiteral("AbC+/="), 100}, true, naoPertence},
        {"outro ambiente", {kChave, P, QStringLiteral("AbC+/="), 100}, true, ambiente},
        {"outro ambiente sem conferir digest", {kChave, P, {}, 100}, false, ambiente},
        {"digest em outra caixa", {kChave, H, QStringLiteral("abC+/="), 100}, true, digest},
        {"autorizado sem digest", {kChave, H, {}, 100}, true, digest},
        {"autorizado sem digest, sem conferir", {kChave, H, {}, 100}, false, {}},
        {"rejeição sem digest", {kChave, H, {}, 539}, true, {}},
        {"denegado sem digest", {kChave, H, {}, 302}, true, {}},
        {"denegado com outro digest", {kChave, H, QStringLiteral("x="), 302}, true, digest},
    };
    const Documento doc;
    for (const Caso& c : casos)
        EXPECT_EQ(ConferirProtocolo(doc, c.protocolo, kCodigos, c.conferirDigest), c.esperado) << c.nome;
}

TEST(CodigosStatus, LeituraDaTabela) {
    EXPECT_TRUE(kCodigos.Autorizou(150));
    EXPECT_FALSE(kCodigos.Autorizou(101));
    EXPECT_TRUE(kCodigos.Cancelou(101));
    EXPECT_TRUE(kCodigos.Denegou(302));
    EXPECT_EQ(kCodigos.LoteProcessado, 104);
}

} // namespace
