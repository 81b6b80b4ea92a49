#pragma once
// What an event answer may change, one suite for every family and every event it sends: while a proxy
// rewrites the authority's answer (another key, the key with a letter inserted, in lower case, after the
// family's prefix or between blanks, another event type, another sequence, the other environment, a
// registration without protocol, an answer not as its layout writes it) or the answer is lost on the way
// back, nothing of the document changes
// (its row and stored XML byte for byte, its event rows) and the user is told; the genuine answer stores
// a processed event that the official schema takes and xmlsec1 verifies. A family instantiates it with
// its profile, a fixture that provides:
//   std::vector<TipoEvento> tiposEvento();  every event kind the family's engine sends
//   AutoridadeFalsa& autoridade();
//   QString servicoEvento();                the event service of the fake
//   QString tagChave();                     "chNFe", "chCTe", "chMDFe"
//   QString outraChave();                   a valid key of another document of the family
//   QStringList& avisos();                  the warnings shown so far
//   void conferirProcessado(const QByteArray& xml, const QString& nome);  schema and signature
#include "tests/support/sefaz/AutoridadeFalsa.h"
#include "tests/support/sefaz/RespostasForaDoLeiaute.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

namespace testsupport::sefaz {

// One event kind of a family, run by the engine as the operator runs it.
struct TipoEvento {
    const char* nome;
    QString tpEvento; // six-digit code
    // A document (or the row the event is sent for) ready for the event; its id.
    std::function<int()> preparar;
    // The engine's event path for it.
    std::function<void(int id)> enviar;
    // Every row the event may change (the document's status, protocol and XML, its event rows), as bytes.
    std::function<QByteArray(int id)> estado;
    // The processed event the genuine answer stored (null: the family keeps none for this event).
    std::function<QByteArray(int id)> guardado;
};

template <class Perfil> class RespostasEvento : public Perfil {
  protected:
    // What the user was told by `acao`: the exception's text or the warnings it showed.
    QString dito(const std::function<void()>& acao) {
        const qsizetype antes = this->avisos().size();
        try {
            acao();
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what()) + QStringLiteral(" (exceção)");
        }
        return this->avisos().mid(antes).join(u'\n');
    }
};

TYPED_TEST_SUITE_P(RespostasEvento);

// An answer that is not this event's registration for this document, or none at all, stores nothing.
TYPED_TEST_P(RespostasEvento, RespostaQueNaoEDoEventoNaoGuardaNada) {
    using Troca = std::function<QByteArray(const QByteArray& retorno, const TipoEvento& tipo)>;
    struct Caso {
        const char* nome;
        Troca trocar; // null: the answer is lost
    };
    const QString tag = this->tagChave(), outra = this->outraChave();
    bool semLetras = false; // a key without letters is the same key in lower case
    const Caso casos[] = {
        {"outra chave",
         [&](const QByteArray& r, const TipoEvento&) { return xml::TrocarTexto(r, tag, outra); }},
        // 45 characters, which the layout's key is not, whatever their digits say.
        {"letra inserida na chave",
         [&](const QByteArray& r, const TipoEvento&) {
             return xml::TrocarTexto(r, tag, xml::Texto(r, tag).insert(30, u'A'));
         }},
        {"outro evento",
         [](const QByteArray& r, const TipoEvento& t) {
             return xml::TrocarTexto(r, QStringLiteral("tpEvento"),
                                     t.tpEvento == QLatin1String("110110") ? QStringLiteral("110111")
                                                                           : QStringLiteral("110110"));
         }},
        {"outra sequência",
         [](const QByteArray& r, const TipoEvento&) {
             return xml::TrocarTexto(r, QStringLiteral("nSeqEvento"), QStringLiteral("17"));
         }},
        {"ambiente de produção",
         [](const QByteArray& r, const TipoEvento&) {
             return xml::TrocarTexto(r, QStringLiteral("tpAmb"), QStringLiteral("1"));
         }},
        // An Id's prefix, or blanks, around the key of the answer: the key element holds no key.
        {"prefixo da família na chave",
         [&](const QByteArray& r, const TipoEvento&) {
             return xml::TrocarTexto(r, tag, tag.mid(2) + xml::Texto(r, tag));
         }},
        {"espaços em volta da chave",
         [&](const QByteArray& r, const TipoEvento&) {
             return xml::TrocarTexto(r, tag, u' ' + xml::Texto(r, tag) + u' ');
         }},
        // Not as the layout writes it (kForaDoLeiaute and these): the sequence with blanks or a leading
        // zero, another document's key nested in an element of the answer's infEvento.
        {"espaços em volta de nSeqEvento",
         [](const QByteArray& r, const TipoEvento&) {
             return foradoleiaute::comBrancos(r, QStringLiteral("nSeqEvento"));
         }},
        {"nSeqEvento com zero à esquerda",
         [](const QByteArray& r, const TipoEvento&) {
             return xml::TrocarTexto(r, QStringLiteral("nSeqEvento"),
                                     u'0' + xml::Texto(r, QStringLiteral("nSeqEvento")));
         }},
        {"chave alheia dentro de infEvento",
         [&](const QByteArray& r, const TipoEvento&) {
             return xml::DentroDe(r, "infEvento", [&](const QByteArray& c) {
                 return "<detalhe>" + xml::Tag(tag.toUtf8().constData(), outra) + "</detalhe>" + c;
             });
         }},
        {"135 sem protocolo",
         [](const QByteArray& r, const TipoEvento&) { return xml::SemElemento(r, QStringLiteral("nProt")); }},
        {"resposta perdida", nullptr},
        // Last: an all-digit key's genuine answer goes through and is stored.
        {"chave em minúsculas",
         [&](const QByteArray& r, const TipoEvento&) {
             const QString chave = xml::Texto(r, tag);
             semLetras = chave == chave.toLower();
             return xml::TrocarTexto(r, tag, chave.toLower());
         }},
    };
    std::vector<Caso> todos(std::begin(casos), std::end(casos));
    for (const CasoReescrita& c : kForaDoLeiaute)
        todos.insert(todos.begin(), Caso{c.nome, [&, c](const QByteArray& r, const TipoEvento&) {
                                             return c.reescrever(r, tag, outra);
                                         }});
    for (const TipoEvento& tipo : this->tiposEvento()) {
        const int id = tipo.preparar();
        const QByteArray antes = tipo.estado(id);
        for (const Caso& caso : todos) {
            SCOPED_TRACE(std::string(tipo.nome) + ": " + caso.nome);
            if (caso.trocar)
                this->autoridade().reescrever(this->servicoEvento(), [&](const Pedido&, const QByteArray& r) {
                    return caso.trocar(r, tipo);
                });
            else
                this->autoridade().perderResposta(this->servicoEvento());
            const QString dito = this->dito([&] { tipo.enviar(id); });
            this->autoridade().reescrever(this->servicoEvento(), nullptr);
            if (std::exchange(semLetras, false))
                continue;
            EXPECT_TRUE(tipo.estado(id) == antes) << "linhas alteradas";
            EXPECT_FALSE(dito.trimmed().isEmpty()) << "nada foi dito ao usuário";
        }
    }
}

// The authority's own answer stores the processed event: schema-valid, its signature verified; the user is
// shown the event's status, not the batch's.
TYPED_TEST_P(RespostasEvento, EventoRegistradoGuardaOProcessado) {
    for (const TipoEvento& tipo : this->tiposEvento()) {
        SCOPED_TRACE(tipo.nome);
        const int id = tipo.preparar();
        const QByteArray antes = tipo.estado(id);
        const QString ditos = this->dito([&] { tipo.enviar(id); });
        EXPECT_FALSE(tipo.estado(id) == antes) << "nada foi guardado";
        // What the family shows of the answer (homologation shows it) is the event's own status, never the
        // batch's (128, "Lote de Evento Processado").
        static const QRegularExpression codigo(QStringLiteral("Código: *(\\d+)"));
        for (auto achado = codigo.globalMatch(ditos); achado.hasNext();)
            EXPECT_EQ(achado.next().captured(1), QStringLiteral("135")) << ditos.toStdString();
        if (!tipo.guardado)
            continue;
        const QByteArray xml = tipo.guardado(id);
        ASSERT_FALSE(xml.isEmpty());
        this->conferirProcessado(xml, tipo.tpEvento + QStringLiteral("-") + QString::fromUtf8(tipo.nome) +
                                          QStringLiteral(".xml"));
    }
}

REGISTER_TYPED_TEST_SUITE_P(RespostasEvento, RespostaQueNaoEDoEventoNaoGuardaNada,
                            EventoRegistradoGuardaOProcessado);

} // namespace testsupport::sefaz
