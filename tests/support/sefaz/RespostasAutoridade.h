#pragma once
// What an answer of the authority may change, one suite for every family: a document sent and authorised
// through the fake authority, then consulted while a proxy rewrites the answer (another key, the other
// environment, no digest or another one, a body over the size limit) or while the authority is down after
// a cancellation. Each time the row keeps its status, its protocol and its XML byte for byte, and the
// user is told; a row's status and protocol always come from the same part of the answer, and an event's
// status at the answer's root (135) is no situation of the document. A family
// instantiates it with its profile, a fixture that provides:
//   int autorizado();                 a document sent and stored authorised; its id
//   void consultar(int id);           the engine's consultation of the stored document
//   void cancelar(int id);            the engine's cancellation (the list consults afterwards)
//   LinhaGuardada linha(int id);            the stored row
//   AutoridadeFalsa& autoridade();
//   QString servicoConsulta();        the consultation service of the fake
//   QString tagChave();               "chNFe", "chCTe", "chMDFe"
//   QString outraChave();             a valid key of another document of the family
//   QStringList& avisos();            the warnings shown so far
//   QString servicoEnvio();           the reception service of the fake
//   int enviado();                    a new document sent by the engine, whatever the answer; its id
//   QString esquema(bool processado); the schema (under the schemas folder) of the signed document, or of
//                                     the document with its protocol
//   bool encerrar(int id);            the engine's closing of the document; false for a family that
//                                     closes none
//   QString emissorCpf();             the documents issued from now on by the person of
//                                     chaves::CpfComoCnpj, with that person's certificate; empty when
//                                     done, else why the family issues none
// A document is cancelled by its own registered cancellation (the consultation that follows confirms); a
// pending row takes what a consultation proves, never a cancellation without its event.
// A row the authority answered for moves only forward, and only on the act that moved it: a consultation
// whose root says cancelled (or closed) without that document's registered event, or authorised over a
// cancelled or closed row, changes nothing; the genuine cancellation (and closing) inside the answer does.
// A key element that reads the key after its family's prefix (which belongs to an Id) or between blanks
// is no key: a reception, a consultation or an event answered so stores nothing, and what the row
// stores stays valid against its schema. A consultation of an authorised document answered with a
// status that is no situation of it (134, 136 of an event, 217 "not found") changes nothing either, nor
// does an answer not as its layout writes it (kForaDoLeiaute).
#include "fiscal/comum/ConfigurarMc.h"
#include "platform/util/ChaveAcesso.h"
#include "tests/support/ChavesAlfanumericas.h"
#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/fiscal/EventoTeste.h"
#include "tests/support/sefaz/AutoridadeFalsa.h"
#include "tests/support/sefaz/RespostasForaDoLeiaute.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <vector>

namespace testsupport::sefaz {

struct LinhaGuardada {
    int cStat = 0;
    QString nProt;
    QByteArray xml;
    QString vinculo = {}; // what else the row holds that a situation changes (the NFC-e's sale)
};

// The answer's key element rewritten as the layout never writes it: after the family's prefix ("chCTe"
// reading "CTe3526..."), or between blanks.
inline const CasoReescrita kChavesMalEscritas[] = {
    {"prefixo da família na chave",
     [](const QByteArray& r, const QString& tag, const QString&) {
         return xml::TrocarTexto(r, tag, tag.mid(2) + xml::Texto(r, tag));
     }},
    {"espaços em volta da chave",
     [](const QByteArray& r, const QString& tag, const QString&) {
         return xml::TrocarTexto(r, tag, u' ' + xml::Texto(r, tag) + u' ');
     }},
};

// `elemento` hidden between comments shaped as one of the answer's listed events
// (<!--<procEventoCTe>-->…<!--</procEventoCTe>-->), right after the root's start tag, before its genuine
// content: a reader that checks a text with the events cut out and reads the whole would take it.
inline QByteArray comEscondidoEntreComentarios(const QByteArray& r, const QString& evento,
                                               const QByteArray& elemento) {
    qsizetype i = 0;
    while ((i = r.indexOf('<', i)) >= 0 && i + 1 < r.size() && (r[i + 1] == '?' || r[i + 1] == '!'))
        ++i;
    const qsizetype fim = i < 0 ? -1 : r.indexOf('>', i);
    if (fim < 0)
        return r;
    const QByteArray e = evento.toUtf8();
    return QByteArray(r).insert(fim + 1, "<!--<" + e + ">-->" + elemento + "<!--</" + e + ">-->");
}

// The answer document's root renamed (its start and end tags), its content as it came.
inline QByteArray comRaiz(const QByteArray& r, const QByteArray& nova) {
    static const QRegularExpression raiz(QStringLiteral("<([A-Za-z][\\w.-]*)[\\s>]"));
    QString t = QString::fromUtf8(r);
    const QRegularExpressionMatch m = raiz.match(t);
    if (!m.hasMatch())
        return r;
    const QString nome = m.captured(1);
    const qsizetype fim = t.lastIndexOf(QStringLiteral("</") + nome + u'>');
    if (fim >= 0)
        t.replace(fim + 2, nome.size(), QString::fromUtf8(nova));
    t.replace(m.capturedStart(1), nome.size(), QString::fromUtf8(nova));
    return t.toUtf8();
}

template <class Perfil> class RespostasAutoridade : public Perfil {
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

    // `avisado`: the user is told at once (a row still pending may instead record the failed exchange,
    // as the NF-e's list shows it).
    void conferirIntacta(int id, const LinhaGuardada& antes, const QString& dito, const char* caso,
                         bool avisado = true) {
        const LinhaGuardada depois = this->linha(id);
        EXPECT_EQ(depois.cStat, antes.cStat) << caso;
        EXPECT_EQ(depois.nProt, antes.nProt) << caso;
        EXPECT_TRUE(depois.xml == antes.xml) << caso << " (XML alterado)";
        EXPECT_EQ(depois.vinculo, antes.vinculo) << caso;
        if (avisado) {
            EXPECT_FALSE(dito.trimmed().isEmpty()) << caso << " (nada foi dito ao usuário)";
        }
    }

    // The consultation's answer rewritten by `reescrever` while `acao` runs.
    void comConsultaReescrita(const std::function<QByteArray(const QByteArray&)>& reescrever,
                              const std::function<void()>& acao) {
        this->autoridade().reescrever(this->servicoConsulta(),
                                      [&](const Pedido&, const QByteArray& r) { return reescrever(r); });
        acao();
        this->autoridade().reescrever(this->servicoConsulta(), nullptr);
    }
    // The root's status (the first cStat), and the events the answer carries removed or kept.
    QByteArray raizCom(const QByteArray& r, int cStat, bool semEventos) const {
        QByteArray status = xml::TrocarTexto(r, QStringLiteral("cStat"), QString::number(cStat), true);
        if (semEventos)
            for (const QByteArray& e :
                 xml::Elementos(status, (QStringLiteral("procEvento") + this->tagChave().mid(2)).toUtf8()))
                status.replace(e, QByteArray());
        return status;
    }

    // What the row stores is its schema's (the signed document, or with its protocol once authorised),
    // and each of its key elements is a key as the layout writes it.
    void conferirGuardado(const QByteArray& xml, const char* caso) {
        if (xml.isEmpty())
            return;
        const bool processado = xml.contains("<infProt");
        // Named after its schema too: the families that share a key element run side by side.
        const QString esquema = this->esquema(processado);
        const QString arquivo = testsupport::artifactsDir(QStringLiteral("respostas")) + u'/' +
                                QFileInfo(esquema).completeBaseName() + u'-' + this->tagChave() + u'-' +
                                QString::fromUtf8(caso).replace(u' ', u'_') + QStringLiteral(".xml");
        testsupport::writeFile(arquivo, xml);
        EXPECT_TRUE(testsupport::SchemaConfere(arquivo, testsupport::schemasDir() + u'/' + esquema)) << caso;
        const QRegularExpression chave(QStringLiteral("<(?:\\w+:)?") + this->tagChave() +
                                       QStringLiteral(">([^<]*)<"));
        for (auto it = chave.globalMatch(QString::fromUtf8(xml)); it.hasNext();) {
            const QString lida = it.next().captured(1);
            EXPECT_FALSE(util::TextoChave(lida).isEmpty()) << caso << ": \"" << lida.toStdString() << '"';
        }
    }

    // The event files (alone, or with their document) under the program's fiscal folder that hold `marca`.
    QStringList eventosGuardadosCom(const QString& marca) const {
        QStringList achados;
        for (QDirIterator it(fiscal::PastaArquivosFiscais(), QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();) {
            const QString a = it.next();
            const QString nome = QFileInfo(a).fileName();
            if ((nome.contains(QStringLiteral("procEvento")) || nome.endsWith(QStringLiteral("DFe.xml"))) &&
                testsupport::readFile(a).contains(marca.toUtf8()))
                achados << a;
        }
        return achados;
    }

    // The authority registers the cancellation of `id`, whose answer comes back naming another document:
    // the row stays authorised while the authority holds the event.
    void cancelamentoRetido(int id) {
        this->autoridade().reescrever(QString(), [this](const Pedido&, const QByteArray& r) {
            return xml::TrocarTexto(r, this->tagChave(), this->outraChave());
        });
        this->dito([&] { this->cancelar(id); });
        this->autoridade().reescrever(QString(), nullptr);
    }
};

TYPED_TEST_SUITE_P(RespostasAutoridade);

// A consultation answered by a proxy: the status or protocol of another document, of the other
// environment, or without the document's digest is reported and changes nothing.
TYPED_TEST_P(RespostasAutoridade, ConsultaQueNaoEDoDocumentoNaoMudaNada) {
    const int id = this->autorizado();
    const LinhaGuardada antes = this->linha(id);
    ASSERT_EQ(antes.cStat, 100);
    auto outraChaveCom = [](int cStat) {
        return [cStat](const QByteArray& r, const QString& tag, const QString& outra) {
            return xml::TrocarTexto(xml::TrocarTexto(r, tag, outra), QStringLiteral("cStat"),
                                    QString::number(cStat), true);
        };
    };
    const CasoReescrita casos[] = {
        {"100 de outra chave", outraChaveCom(100)},
        {"101 de outra chave", outraChaveCom(101)},
        {"132 de outra chave", outraChaveCom(132)},
        {"135 de outra chave", outraChaveCom(135)},
        {"protocolo de produção",
         [](const QByteArray& r, const QString&, const QString&) {
             return xml::DentroDe(r, "infProt", [](const QByteArray& prot) {
                 return xml::TrocarTexto(prot, QStringLiteral("tpAmb"), QStringLiteral("1"));
             });
         }},
        {"protocolo sem digest",
         [](const QByteArray& r, const QString&, const QString&) {
             return xml::SemElemento(r, QStringLiteral("digVal"));
         }},
        {"protocolo com outro digest",
         [](const QByteArray& r, const QString&, const QString&) {
             return xml::TrocarTexto(r, QStringLiteral("digVal"),
                                     QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAA="));
         }},
        kChavesMalEscritas[0],
        kChavesMalEscritas[1],
    };
    std::vector<CasoReescrita> todos(std::begin(casos), std::end(casos));
    todos.insert(todos.end(), std::begin(kForaDoLeiaute), std::end(kForaDoLeiaute));
    for (const CasoReescrita& caso : todos) {
        this->autoridade().reescrever(this->servicoConsulta(),
                                      [this, &caso](const Pedido&, const QByteArray& r) {
                                          return caso.reescrever(r, this->tagChave(), this->outraChave());
                                      });
        const QString dito = this->dito([&] { this->consultar(id); });
        this->conferirIntacta(id, antes, dito, caso.nome);
    }
    this->autoridade().reescrever(this->servicoConsulta(), nullptr);
}

// A body over the size limit is refused as it arrives: nothing is stored and the user is told.
TYPED_TEST_P(RespostasAutoridade, CorpoAcimaDoLimiteNaoMudaNada) {
    const int id = this->autorizado();
    const LinhaGuardada antes = this->linha(id);
    this->autoridade().roteiro(this->servicoConsulta(), [this](const Pedido& p) {
        Resposta r = this->autoridade().padrao(p);
        r.enchimento = 11 * 1024 * 1024;
        return r;
    });
    const QString dito = this->dito([&] { this->consultar(id); });
    this->conferirIntacta(id, antes, dito, "corpo de 11 MB");
}

// The consultation that follows a cancellation finds the authority down: the failure reaches the user
// and nothing is stored (a stored failure would unlock sending again over the document).
TYPED_TEST_P(RespostasAutoridade, FalhaDaConsultaAposCancelamentoNaoMudaNada) {
    const int id = this->autorizado();
    this->cancelar(id);
    const LinhaGuardada antes = this->linha(id);
    this->autoridade().foraDoAr(true, {this->servicoConsulta()});
    const QString dito = this->dito([&] { this->consultar(id); });
    this->autoridade().foraDoAr(false);
    this->conferirIntacta(id, antes, dito, "autoridade fora do ar");
}

// An answer 100 that also carries the registered cancellation of this document: the row's status and
// protocol come from one source, the answer's status with the authorisation's protocol (the one its XML
// holds), never the status of one with the protocol of the other.
TYPED_TEST_P(RespostasAutoridade, StatusEProtocoloDeUmaSoFonte) {
    const int id = this->autorizado();
    const QString autorizacao = this->linha(id).nProt;
    ASSERT_FALSE(autorizacao.isEmpty());
    this->cancelamentoRetido(id);
    ASSERT_EQ(this->linha(id).cStat, 100);
    this->autoridade().reescrever(this->servicoConsulta(), [](const Pedido&, const QByteArray& r) {
        return xml::TrocarTexto(r, QStringLiteral("cStat"), QStringLiteral("100"), true);
    });
    this->consultar(id);
    this->autoridade().reescrever(this->servicoConsulta(), nullptr);
    const LinhaGuardada depois = this->linha(id);
    EXPECT_EQ(depois.cStat, 100);
    EXPECT_EQ(depois.nProt, autorizacao);
    EXPECT_TRUE(depois.xml.contains(QStringLiteral("<nProt>%1</nProt>").arg(autorizacao).toUtf8()));
}

// A situation moves only forward and only on the act that moved it. Over an authorised row, a root 101
// (or 132) without that document's event; over a cancelled (or closed) row, a root 100 with or without
// the events, or a closed manifest answered cancelled: each changes nothing (the NFC-e's sale stays
// linked) and the user is told. The genuine cancellation (and closing) inside the answer still moves it.
TYPED_TEST_P(RespostasAutoridade, SituacaoSoMudaPeloEventoQueAMudou) {
    struct Caso {
        const char* nome;
        int cStat;
        bool semEventos;
    };
    const auto conferir = [this](int id, std::initializer_list<Caso> casos) {
        const LinhaGuardada antes = this->linha(id);
        for (const Caso& c : casos) {
            QString dito;
            this->comConsultaReescrita(
                [&](const QByteArray& r) { return this->raizCom(r, c.cStat, c.semEventos); },
                [&] { dito = this->dito([&] { this->consultar(id); }); });
            this->conferirIntacta(id, antes, dito, c.nome);
        }
    };
    const int autorizado = this->autorizado();
    ASSERT_EQ(this->linha(autorizado).cStat, 100);
    conferir(autorizado, {{"autorizado, raiz 101 sem o evento", 101, true},
                          {"autorizado, raiz 132 sem o evento", 132, true}});

    // The cancellation registered, the consultation that follows cancels the row.
    const int cancelado = this->autorizado();
    this->cancelar(cancelado);
    this->consultar(cancelado);
    ASSERT_EQ(this->linha(cancelado).cStat, 101);
    conferir(cancelado, {{"cancelado, raiz 100 sem os eventos", 100, true},
                         {"cancelado, raiz 100 com os eventos", 100, false}});

    // A manifest closed by its event: never cancelled nor authorised again; its closing answered by the
    // consultation keeps it closed.
    if (this->encerrar(autorizado)) {
        ASSERT_EQ(this->linha(autorizado).cStat, 132);
        conferir(autorizado, {{"encerrado, raiz 101 sem o cancelamento", 101, false},
                              {"encerrado, raiz 100 sem os eventos", 100, true}});
        this->consultar(autorizado);
        EXPECT_EQ(this->linha(autorizado).cStat, 132);
    }
}

// The document's own cancellation, registered, is what cancels its row: the cancelled status with the
// event's protocol, the document as it was. The consultation that follows (the list's own, then
// "Consultar") answers cancelled without listing the event, with only the authorisation's protocol: it
// confirms and changes nothing, and the user is not told the cancellation lacks its event.
TYPED_TEST_P(RespostasAutoridade, CancelamentoRegistradoCancelaALinha) {
    const int id = this->autorizado();
    const LinhaGuardada autorizada = this->linha(id);
    ASSERT_EQ(autorizada.cStat, 100);
    QString dito;
    this->comConsultaReescrita([&](const QByteArray& r) { return this->raizCom(r, 101, true); },
                               [&] {
                                   dito = this->dito([&] {
                                       this->cancelar(id);
                                       this->consultar(id);
                                   });
                               });
    const LinhaGuardada cancelada = this->linha(id);
    EXPECT_EQ(cancelada.cStat, 101) << dito.toStdString();
    EXPECT_FALSE(cancelada.nProt.isEmpty());
    EXPECT_NE(cancelada.nProt, autorizada.nProt) << "the row keeps the authorisation's protocol";
    EXPECT_TRUE(cancelada.xml == autorizada.xml) << "the document changed";
    EXPECT_FALSE(dito.contains(QStringLiteral("sem o seu evento"))) << dito.toStdString();

    // "Consultar" afterwards, answered the same way, confirms.
    this->comConsultaReescrita([&](const QByteArray& r) { return this->raizCom(r, 101, true); },
                               [&] { dito = this->dito([&] { this->consultar(id); }); });
    const LinhaGuardada depois = this->linha(id);
    EXPECT_EQ(depois.cStat, cancelada.cStat);
    EXPECT_EQ(depois.nProt, cancelada.nProt);
    EXPECT_TRUE(depois.xml == cancelada.xml);
    EXPECT_EQ(depois.vinculo, cancelada.vinculo);
    EXPECT_FALSE(dito.contains(QStringLiteral("sem o seu evento"))) << dito.toStdString();
}

// A document whose reception answer was lost, consulted: a root that says cancelled but carries only the
// document's authorisation proves the authorisation. The pending row takes it (status, protocol, the
// document with its protocol), never a cancellation, and the user is told what the root said.
TYPED_TEST_P(RespostasAutoridade, PendenteSoTomaOQueARespostaProva) {
    this->autoridade().perderResposta(this->servicoEnvio());
    int id = 0;
    this->dito([&] { id = this->enviado(); });
    ASSERT_GT(id, 0);
    ASSERT_NE(this->linha(id).cStat, 100);
    QString dito;
    this->comConsultaReescrita([&](const QByteArray& r) { return this->raizCom(r, 101, true); },
                               [&] { dito = this->dito([&] { this->consultar(id); }); });
    const LinhaGuardada depois = this->linha(id);
    EXPECT_EQ(depois.cStat, 100) << dito.toStdString();
    ASSERT_FALSE(depois.nProt.isEmpty());
    EXPECT_TRUE(depois.xml.contains("<nProt>" + depois.nProt.toUtf8() + "</nProt>"));
    this->conferirGuardado(depois.xml, "pendente, raiz 101 com a autorizacao");
    EXPECT_TRUE(dito.contains(QStringLiteral("sem o seu evento de cancelamento"))) << dito.toStdString();
}

// A listed cancellation decides the row only whole: its signed half naming another key or sequence than
// its registration, its registration another sequence, a signature that no longer verifies (its xJust
// changed on the way), or the same event listed twice, each refuses the answer (the row byte for byte,
// the user told). The genuine listing then cancels the row with the registration's protocol.
TYPED_TEST_P(RespostasAutoridade, EventoListadoSoDecideInteiro) {
    const int id = this->autorizado();
    this->cancelamentoRetido(id);
    const LinhaGuardada antes = this->linha(id);
    ASSERT_EQ(antes.cStat, 100);
    const QString sufixo = this->tagChave().mid(2);
    const bool nfe = sufixo == u"NFe";
    const QByteArray proc = ("procEvento" + sufixo).toUtf8();
    const QByteArray evento = nfe ? QByteArray("evento") : ("evento" + sufixo).toUtf8();
    const QByteArray registro = nfe ? QByteArray("retEvento") : ("retEvento" + sufixo).toUtf8();
    const QString tag = this->tagChave();
    const QString outra = this->outraChave();
    using Troca = std::function<QByteArray(const QByteArray&)>;
    // `trocar` inside the part `parte` (the signed event or its registration) of the listed event.
    const auto em = [&](const QByteArray& parte, const Troca& trocar) -> Troca {
        return [&, parte, trocar](const QByteArray& r) {
            return xml::DentroDe(r, proc,
                                 [&](const QByteArray& p) { return xml::DentroDe(p, parte, trocar); });
        };
    };
    const struct {
        const char* nome;
        Troca reescrever;
    } casos[] = {
        {"evento assinado de outra chave",
         em(evento, [&](const QByteArray& e) { return xml::TrocarTexto(e, tag, outra); })},
        {"evento assinado de outra sequência", em(evento,
                                                  [](const QByteArray& e) {
                                                      return xml::TrocarTexto(e, QStringLiteral("nSeqEvento"),
                                                                              QStringLiteral("2"));
                                                  })},
        {"registro de outra sequência", em(registro,
                                           [](const QByteArray& e) {
                                               return xml::TrocarTexto(e, QStringLiteral("nSeqEvento"),
                                                                       QStringLiteral("2"));
                                           })},
        {"assinatura que não confere", em(evento,
                                          [](const QByteArray& e) {
                                              return xml::TrocarTexto(
                                                  e, QStringLiteral("xJust"),
                                                  QStringLiteral("Justificativa trocada no caminho"));
                                          })},
        {"o mesmo evento listado duas vezes",
         [&](const QByteArray& r) {
             const QList<QByteArray> listados = xml::Elementos(r, proc);
             return listados.isEmpty()
                        ? r
                        : QByteArray(r).replace(listados.first(), listados.first() + listados.first());
         }},
    };
    for (const auto& c : casos) {
        QString dito;
        this->comConsultaReescrita(c.reescrever, [&] { dito = this->dito([&] { this->consultar(id); }); });
        this->conferirIntacta(id, antes, dito, c.nome);
    }
    this->consultar(id);
    const LinhaGuardada cancelada = this->linha(id);
    EXPECT_EQ(cancelada.cStat, 101);
    EXPECT_FALSE(cancelada.nProt.isEmpty());
    EXPECT_NE(cancelada.nProt, antes.nProt);
}

// A listed cancellation (and the manifest's closing) counts only as its author's, and only the document's
// issuer may register it: the same event authored by another company (its CNPJ in the signed half) and
// validly signed by that company's certificate from the trusted CA refuses the answer (the row byte for
// byte, the user told which author came and which was expected), in every family, with issuers of both
// kinds of CNPJ. The refusal is told as the answer's, once: no second consultation answers in its place.
// The issuer's own listing then cancels (or closes) the row.
TYPED_TEST_P(RespostasAutoridade, EventoDeOutroAutorNaoDecide) {
    // Made before the events it forges exist, so that it was valid when they were signed.
    testsupport::CertificadoOutroTitular();
    const QString sufixo = this->tagChave().mid(2);
    const bool nfe = sufixo == u"NFe";
    const QByteArray proc = ("procEvento" + sufixo).toUtf8();
    const QByteArray evento = nfe ? QByteArray("evento") : ("evento" + sufixo).toUtf8();
    const QString ns = QStringLiteral("http://www.portalfiscal.inf.br/") + sufixo.toLower();
    // The listed event of type `tipo` as the other company makes it.
    const auto deOutroAutor = [&](const QString& tipo) {
        return [&, tipo](const QByteArray& r) {
            QByteArray forjada = r;
            for (const QByteArray& p : xml::Elementos(r, proc))
                for (const QByteArray& e : xml::Elementos(p, evento))
                    if (xml::Texto(e, QStringLiteral("tpEvento")) == tipo)
                        forjada.replace(e, testsupport::EventoDeOutroTitular(e, ns));
            return forjada;
        };
    };
    const auto conferir = [&](int id, const QString& tipo, int situacao) {
        const LinhaGuardada antes = this->linha(id);
        ASSERT_EQ(antes.cStat, 100);
        QByteArray forjada;
        QString dito;
        const qsizetype consultas = this->autoridade().pedidos(this->servicoConsulta()).size();
        this->comConsultaReescrita(
            [&](const QByteArray& r) {
                forjada = deOutroAutor(tipo)(r);
                return forjada;
            },
            [&] { dito = this->dito([&] { this->consultar(id); }); });
        ASSERT_NE(forjada, QByteArray()) << tipo.toStdString();
        ASSERT_TRUE(forjada.contains(QByteArray("<CNPJ>") + testsupport::kCnpjOutroTitular + "</CNPJ>"))
            << tipo.toStdString();
        // What the other company signed verifies as its own, by xmlsec1.
        const QList<QByteArray> listados = xml::Elementos(forjada, proc);
        for (const QByteArray& p : listados)
            if (p.contains(testsupport::kCnpjOutroTitular)) {
                const QString arquivo = testsupport::ArtefatoDeEvento(
                    QStringLiteral("outro-autor-") + this->tagChave() + u'-' + tipo + QStringLiteral(".xml"),
                    QString::fromUtf8(p));
                EXPECT_TRUE(testsupport::AssinaturaConfere(arquivo, {QStringLiteral("infEvento")}, ns));
            }
        this->conferirIntacta(id, antes, dito, ("evento " + tipo + " de outro autor").toUtf8().constData());
        EXPECT_TRUE(dito.contains(QString::fromLatin1(testsupport::kCnpjOutroTitular))) << dito.toStdString();
        EXPECT_TRUE(dito.contains(QStringLiteral("só o emitente do documento"))) << dito.toStdString();
        // Told as refused, as every family tells it: no other consultation answers in its place.
        EXPECT_FALSE(dito.contains(QStringLiteral("sem o seu evento"))) << dito.toStdString();
        EXPECT_FALSE(dito.contains(QStringLiteral("não obteve resposta"))) << dito.toStdString();
        EXPECT_EQ(this->autoridade().pedidos(this->servicoConsulta()).size(), consultas + 1);
        this->consultar(id);
        EXPECT_EQ(this->linha(id).cStat, situacao) << tipo.toStdString();
    };
    // The authority registers the event, whose answer comes back naming another document: the row stays
    // authorised while the authority holds the event.
    const auto semResposta = [&](const std::function<void()>& acao) {
        this->autoridade().reescrever(QString(), [this](const Pedido&, const QByteArray& r) {
            return xml::TrocarTexto(r, this->tagChave(), this->outraChave());
        });
        this->dito(acao);
        this->autoridade().reescrever(QString(), nullptr);
    };
    const int cancelado = this->autorizado();
    semResposta([&] { this->cancelar(cancelado); });
    conferir(cancelado, QStringLiteral("110111"), 101);

    if (sufixo != u"MDFe")
        return; // only the manifest is closed
    const int encerrado = this->autorizado();
    semResposta([&] { this->encerrar(encerrado); });
    conferir(encerrado, QStringLiteral("110112"), 132);
}

// An NF-e lists its recipient's manifestations beside its issuer's events: the recipient's confirmation,
// signed by the recipient's own certificate, is taken as the recipient's and the listed cancellation still
// cancels the row; the same confirmation authored by another company than the note's recipient refuses
// nothing: it is left out and stored nowhere, and the cancellation still cancels the row. A note without a
// recipient (an NFC-e to a consumer) has none to hold it to.
TYPED_TEST_P(RespostasAutoridade, ManifestacaoListadaSoDoDestinatario) {
    if (this->tagChave() != u"chNFe")
        return; // the manifestations are the NF-e's
    testsupport::CertificadoOutroTitular();
    const int id = this->autorizado();
    const QByteArray dest = xml::Elementos(this->linha(id).xml, "dest").value(0);
    QString destinatario = xml::Texto(dest, QStringLiteral("CNPJ"));
    if (destinatario.isEmpty())
        destinatario = xml::Texto(dest, QStringLiteral("CPF"));
    testsupport::OpcoesA1 opcoes;
    opcoes.nome = QStringLiteral("DESTINATARIO DA NOTA");
    QString certificado = QStringLiteral("outro-titular");
    if (!destinatario.isEmpty()) {
        (destinatario.size() == 11 ? opcoes.cpf : opcoes.cnpj) = destinatario;
        certificado = QStringLiteral("destinatario-") + destinatario;
        testsupport::certificadoA1(certificado, opcoes);
    }
    this->cancelamentoRetido(id);
    const LinhaGuardada antes = this->linha(id);
    ASSERT_EQ(antes.cStat, 100);
    const QString ns = QStringLiteral("http://www.portalfiscal.inf.br/nfe");
    // The listed cancellation followed by a confirmation of the operation that `autor` signed.
    const auto comManifestacao = [&](const QString& autor, const QString& cert,
                                     const testsupport::OpcoesA1& o) {
        return [&, autor, cert, o](const QByteArray& r) {
            const QByteArray p = xml::Elementos(r, "procEventoNFe").value(0);
            const QByteArray e = xml::Elementos(p, "evento").value(0);
            const QByteArray ret = xml::Elementos(p, "retEvento").value(0);
            if (p.isEmpty() || e.isEmpty() || ret.isEmpty())
                return r;
            QByteArray m =
                xml::TrocarTexto(xml::TrocarTexto(e, QStringLiteral("tpEvento"), QStringLiteral("210200")),
                                 QStringLiteral("cOrgao"), QStringLiteral("91"));
            m.replace("Id=\"ID110111", "Id=\"ID210200");
            const qsizetype de = m.indexOf("<detEvento"), ate = m.indexOf("</detEvento>");
            m.replace(
                de, ate + 12 - de,
                "<detEvento versao=\"1.00\"><descEvento>Confirmacao da Operacao</descEvento></detEvento>");
            QByteArray registro = xml::TrocarTexto(ret, QStringLiteral("tpEvento"), QStringLiteral("210200"));
            registro.replace("Id=\"ID", "Id=\"ID9");
            QByteArray manifestacao = p;
            manifestacao.replace(e, testsupport::EventoAssinadoPor(m, autor, cert, o, ns));
            manifestacao.replace(ret, registro);
            return QByteArray(r).replace(p, p + manifestacao);
        };
    };
    if (!destinatario.isEmpty()) {
        // It decides nothing: left out, never stored, and the answer is taken (the cancellation decides).
        testsupport::OpcoesA1 outro;
        outro.nome = QStringLiteral("OUTRO TITULAR LTDA");
        outro.cnpj = QString::fromLatin1(testsupport::kCnpjOutroTitular);
        QString dito;
        this->comConsultaReescrita(comManifestacao(outro.cnpj, QStringLiteral("outro-titular"), outro),
                                   [&] { dito = this->dito([&] { this->consultar(id); }); });
        EXPECT_FALSE(dito.contains(QStringLiteral("não foi considerado"))) << dito.toStdString();
        EXPECT_EQ(this->linha(id).cStat, 101) << dito.toStdString();
        EXPECT_EQ(this->eventosGuardadosCom(outro.cnpj), QStringList());
    } else {
        destinatario = QString::fromLatin1(testsupport::kCnpjOutroTitular);
        opcoes.cnpj = destinatario;
        opcoes.nome = QStringLiteral("OUTRO TITULAR LTDA");
    }
    QString dito;
    this->comConsultaReescrita(comManifestacao(destinatario, certificado, opcoes),
                               [&] { dito = this->dito([&] { this->consultar(id); }); });
    EXPECT_FALSE(dito.contains(QStringLiteral("não foi considerado"))) << dito.toStdString();
    EXPECT_EQ(this->linha(id).cStat, 101) << dito.toStdString();
}

// An event the authority registers itself on the document (cOrgao 91, the national environment's CNPJ),
// signed by a certificate that names another CNPJ, listed beside the genuine cancellation: it decides
// nothing, so it is left out and stored nowhere, the answer is taken and the cancellation cancels the row.
TYPED_TEST_P(RespostasAutoridade, EventoDaAutoridadeQueNaoDecideFicaDeFora) {
    testsupport::CertificadoOutroTitular();
    const QString sufixo = this->tagChave().mid(2);
    const bool nfe = sufixo == u"NFe";
    const QByteArray proc = ("procEvento" + sufixo).toUtf8();
    const QByteArray evento = nfe ? QByteArray("evento") : ("evento" + sufixo).toUtf8();
    const QByteArray registro = nfe ? QByteArray("retEvento") : ("retEvento" + sufixo).toUtf8();
    const QString ns = QStringLiteral("http://www.portalfiscal.inf.br/") + sufixo.toLower();
    const QString tipo = nfe                ? QStringLiteral("610600")
                         : sufixo == u"CTe" ? QStringLiteral("310610")
                                            : QStringLiteral("610614");
    const QString autoridade = QStringLiteral("00394460005887");
    testsupport::OpcoesA1 certificado;
    certificado.nome = QStringLiteral("OUTRO TITULAR LTDA");
    certificado.cnpj = QString::fromLatin1(testsupport::kCnpjOutroTitular);
    const int id = this->autorizado();
    this->cancelamentoRetido(id);
    ASSERT_EQ(this->linha(id).cStat, 100);
    QByteArray respondida;
    QString dito;
    this->comConsultaReescrita(
        [&](const QByteArray& r) {
            const QByteArray p = xml::Elementos(r, proc).value(0);
            const QByteArray e = xml::Elementos(p, evento).value(0);
            const QByteArray ret = xml::Elementos(p, registro).value(0);
            if (p.isEmpty() || e.isEmpty() || ret.isEmpty())
                return r;
            QByteArray m = xml::TrocarTexto(xml::TrocarTexto(e, QStringLiteral("tpEvento"), tipo),
                                            QStringLiteral("cOrgao"), QStringLiteral("91"));
            m.replace("Id=\"ID110111", "Id=\"ID" + tipo.toUtf8());
            QByteArray registrado = xml::TrocarTexto(xml::TrocarTexto(ret, QStringLiteral("tpEvento"), tipo),
                                                     QStringLiteral("cOrgao"), QStringLiteral("91"));
            registrado.replace("Id=\"ID", "Id=\"ID9");
            QByteArray daAutoridade = p;
            daAutoridade.replace(e, testsupport::EventoAssinadoPor(
                                        m, autoridade, QStringLiteral("outro-titular"), certificado, ns));
            daAutoridade.replace(ret, registrado);
            respondida = QByteArray(r).replace(p, p + daAutoridade);
            return respondida;
        },
        [&] { dito = this->dito([&] { this->consultar(id); }); });
    ASSERT_TRUE(respondida.contains("<CNPJ>" + autoridade.toUtf8() + "</CNPJ>"));
    EXPECT_FALSE(dito.contains(QStringLiteral("não foi considerado"))) << dito.toStdString();
    EXPECT_EQ(this->linha(id).cStat, 101) << dito.toStdString();
    EXPECT_EQ(this->eventosGuardadosCom(QStringLiteral("<CNPJ>") + autoridade), QStringList());
}

// A listed event its own layouts refuse, beside the genuine cancellation: a field longer than its schema
// allows, a required element missing (each failing the family's processed-event schema by xmllint), or a
// detail its type's schema refuses (by xmllint). One that decides nothing (an event the authority registers
// itself, a correction letter) is left out and stored nowhere, and the cancellation cancels the row; the
// same event made a second cancellation of the document refuses the answer (the row byte for byte, the
// user told why).
TYPED_TEST_P(RespostasAutoridade, EventoListadoForaDoLeiauteQueNaoDecideFicaDeFora) {
    testsupport::CertificadoOutroTitular();
    const QString sufixo = this->tagChave().mid(2);
    const bool nfe = sufixo == u"NFe";
    const QByteArray proc = ("procEvento" + sufixo).toUtf8();
    const QByteArray evento = nfe ? QByteArray("evento") : ("evento" + sufixo).toUtf8();
    const QByteArray registro = nfe ? QByteArray("retEvento") : ("retEvento" + sufixo).toUtf8();
    const QString ns = QStringLiteral("http://www.portalfiscal.inf.br/") + sufixo.toLower();
    const QString daAutoridade = nfe                ? QStringLiteral("610600")
                                 : sufixo == u"CTe" ? QStringLiteral("310610")
                                                    : QStringLiteral("610614");
    const QString carta = sufixo == u"MDFe" ? QStringLiteral("110114") : QStringLiteral("110110");
    // The schema of that type's detail group (the NF-e's is named after its type).
    const QString esquemaDaCarta = nfe                ? QString()
                                   : sufixo == u"CTe" ? QStringLiteral("evCCeCTe")
                                                      : QStringLiteral("evIncCondutorMDFe");
    const QString pasta = testsupport::schemasDir() + u'/' + this->esquema(true).section(u'/', 0, 0);
    const QString esquemaDoEvento = pasta + u'/' + QString::fromUtf8(proc) +
                                    (nfe                ? QStringLiteral("_v1.00.xsd")
                                     : sufixo == u"CTe" ? QStringLiteral("_v4.00.xsd")
                                                        : QStringLiteral("_v3.00.xsd"));
    testsupport::OpcoesA1 certificado;
    certificado.nome = QStringLiteral("OUTRO TITULAR LTDA");
    certificado.cnpj = QString::fromLatin1(testsupport::kCnpjOutroTitular);
    using Troca = std::function<QByteArray(const QByteArray&)>;
    const Troca igual = [](const QByteArray& t) { return t; };
    const struct {
        const char* nome;
        QString tipo;     // of the event that decides nothing
        Troca noEvento;   // the signed half, before it is signed
        Troca noRegistro; // the registration
        Troca naCarta;    // the detail, when the event is made a cancellation
        bool peloDetalhe; // refused by its detail's schema, not by the event's
    } casos[] = {
        {"xMotivo do registro acima do tamanho do leiaute", daAutoridade, igual,
         [](const QByteArray& r) {
             return xml::TrocarTexto(r, QStringLiteral("xMotivo"), QString(300, u'x'));
         },
         igual, false},
        {"dhEvento ausente do evento", daAutoridade,
         [](const QByteArray& e) { return xml::SemElemento(e, QStringLiteral("dhEvento")); }, igual, igual,
         false},
        {"detalhe que o esquema do tipo recusa", carta, igual, igual,
         [](const QByteArray& e) { return xml::SemElemento(e, QStringLiteral("descEvento")); }, true},
    };
    // The answer's first listed event (the genuine cancellation) followed by the broken one of type `tipo`.
    const auto comQuebrado = [&](const auto& c, const QString& tipo, QByteArray& quebrado) {
        return [&, tipo](const QByteArray& r) {
            const QByteArray p = xml::Elementos(r, proc).value(0);
            const QByteArray e = xml::Elementos(p, evento).value(0);
            const QByteArray ret = xml::Elementos(p, registro).value(0);
            if (p.isEmpty() || e.isEmpty() || ret.isEmpty())
                return r;
            const bool cancelamento = tipo == u"110111";
            const QString orgao =
                tipo == daAutoridade ? QStringLiteral("91") : xml::Texto(e, QStringLiteral("cOrgao"));
            QByteArray m = xml::TrocarTexto(xml::TrocarTexto(e, QStringLiteral("tpEvento"), tipo),
                                            QStringLiteral("cOrgao"), orgao);
            QByteArray registrado = xml::TrocarTexto(xml::TrocarTexto(ret, QStringLiteral("tpEvento"), tipo),
                                                     QStringLiteral("cOrgao"), orgao);
            // A second event of the document: its own sequence, Id and protocol.
            const QString idAntes = xml::Atributo(m, QStringLiteral("infEvento"), QStringLiteral("Id"));
            const QString idNovo = QStringLiteral("ID") + tipo + idAntes.mid(8).chopped(1) + u'2';
            m.replace("Id=\"" + idAntes.toUtf8() + '"', "Id=\"" + idNovo.toUtf8() + '"');
            m = xml::TrocarTexto(m, QStringLiteral("nSeqEvento"), QStringLiteral("2"));
            registrado = xml::TrocarTexto(registrado, QStringLiteral("nSeqEvento"), QStringLiteral("2"));
            const QString nProt = xml::Texto(registrado, QStringLiteral("nProt"));
            registrado =
                xml::TrocarTexto(registrado, QStringLiteral("nProt"), nProt.left(nProt.size() - 1) + u'8');
            registrado.replace("Id=\"ID", "Id=\"ID9");
            m = cancelamento ? c.naCarta(c.noEvento(m)) : c.noEvento(m);
            quebrado = p;
            quebrado.replace(e, testsupport::EventoAssinadoPor(m, QStringLiteral("00394460005887"),
                                                               QStringLiteral("outro-titular"), certificado,
                                                               ns));
            quebrado.replace(ret, c.noRegistro(registrado));
            return QByteArray(r).replace(p, p + quebrado);
        };
    };
    // The broken event fails by xmllint where the case says.
    const auto conferirQuebrado = [&](QByteArray quebrado, const char* caso, bool peloDetalhe,
                                      bool cancelamento) {
        ASSERT_FALSE(quebrado.isEmpty()) << caso;
        if (!quebrado.left(quebrado.indexOf('>')).contains("xmlns=\""))
            quebrado.insert(proc.size() + 1, " xmlns=\"" + ns.toUtf8() + '"');
        const QString arquivo = testsupport::artifactsDir(QStringLiteral("respostas")) + u'/' +
                                this->tagChave() + u'-' + QString::fromUtf8(caso).replace(u' ', u'_') +
                                QStringLiteral(".xml");
        testsupport::writeFile(arquivo, quebrado);
        if (peloDetalhe)
            EXPECT_FALSE(testsupport::DetalheDoEventoConfere(quebrado, pasta,
                                                             arquivo + QStringLiteral("-detalhe.xml"),
                                                             cancelamento ? QString() : esquemaDaCarta))
                << caso;
        else
            EXPECT_FALSE(testsupport::SchemaConfere(arquivo, esquemaDoEvento)) << caso;
    };
    for (const auto& c : casos) {
        const int id = this->autorizado();
        this->cancelamentoRetido(id);
        const LinhaGuardada antes = this->linha(id);
        ASSERT_EQ(antes.cStat, 100) << c.nome;
        // Made a second cancellation: it would decide the row, so the answer is refused.
        QByteArray quebrado;
        QString dito;
        this->comConsultaReescrita(comQuebrado(c, QStringLiteral("110111"), quebrado),
                                   [&] { dito = this->dito([&] { this->consultar(id); }); });
        conferirQuebrado(quebrado, (std::string(c.nome) + " cancelamento").c_str(), c.peloDetalhe, true);
        this->conferirIntacta(id, antes, dito, c.nome);
        EXPECT_TRUE(dito.contains(QStringLiteral("não foi considerado")) &&
                    dito.contains(QStringLiteral("esquema")))
            << c.nome << ": " << dito.toStdString();
        // Deciding nothing, it costs the answer nothing.
        quebrado.clear();
        this->comConsultaReescrita(comQuebrado(c, c.tipo, quebrado),
                                   [&] { dito = this->dito([&] { this->consultar(id); }); });
        conferirQuebrado(quebrado, c.nome, c.peloDetalhe, false);
        EXPECT_FALSE(dito.contains(QStringLiteral("não foi considerado")))
            << c.nome << ": " << dito.toStdString();
        EXPECT_FALSE(dito.contains(QStringLiteral("leiaute"))) << c.nome << ": " << dito.toStdString();
        const LinhaGuardada depois = this->linha(id);
        EXPECT_EQ(depois.cStat, 101) << c.nome << ": " << dito.toStdString();
        EXPECT_FALSE(depois.nProt.isEmpty()) << c.nome;
        EXPECT_NE(depois.nProt, antes.nProt) << c.nome;
        EXPECT_EQ(this->eventosGuardadosCom(QStringLiteral("<CNPJ>00394460005887")), QStringList()) << c.nome;
        EXPECT_EQ(this->eventosGuardadosCom(QStringLiteral("<nSeqEvento>2<")), QStringList()) << c.nome;
    }
}

// A document issued by a person whose key form ("000" and the CPF) is also a valid CNPJ: its listed
// cancellation authored and validly signed by the company whose root those digits could be read as
// refuses the answer by name (the row byte for byte, the user told both parties), as the issuer is the one
// the stored document holds, never read from the key; the person's own cancellation then cancels the row.
TYPED_TEST_P(RespostasAutoridade, EventoDaEmpresaDaRaizDoCpfRecusadoPeloNome) {
    testsupport::CertificadosDoCpfComoCnpj();
    if (const QString sem = this->emissorCpf(); !sem.isEmpty())
        GTEST_SKIP() << sem.toStdString();
    const QString sufixo = this->tagChave().mid(2);
    const bool nfe = sufixo == u"NFe";
    const QByteArray proc = ("procEvento" + sufixo).toUtf8();
    const QByteArray evento = nfe ? QByteArray("evento") : ("evento" + sufixo).toUtf8();
    const QString ns = QStringLiteral("http://www.portalfiscal.inf.br/") + sufixo.toLower();
    const int id = this->autorizado();
    const LinhaGuardada autorizada = this->linha(id);
    ASSERT_EQ(autorizada.cStat, 100) << this->avisos().join(u'|').toStdString();
    ASSERT_EQ(xml::Texto(xml::Elementos(autorizada.xml, "emit").value(0), QStringLiteral("CPF")),
              chaves::CpfComoCnpj);
    ASSERT_EQ(xml::Texto(autorizada.xml, this->tagChave()).mid(6, 14),
              QStringLiteral("000") + chaves::CpfComoCnpj);
    this->cancelamentoRetido(id);
    const LinhaGuardada antes = this->linha(id);
    ASSERT_EQ(antes.cStat, 100);
    QByteArray genuina;
    QString dito;
    this->comConsultaReescrita(
        [&](const QByteArray& r) {
            genuina = r;
            QByteArray forjada = r;
            for (const QByteArray& p : xml::Elementos(r, proc))
                for (const QByteArray& e : xml::Elementos(p, evento))
                    if (xml::Texto(e, QStringLiteral("tpEvento")) == u"110111")
                        forjada.replace(e, testsupport::EventoDaEmpresaDaRaizDoCpf(e, ns));
            return forjada;
        },
        [&] { dito = this->dito([&] { this->consultar(id); }); });
    // The person's own listing, as the authority registered it.
    ASSERT_TRUE(genuina.contains("<CPF>" + chaves::CpfComoCnpj.toUtf8() + "</CPF>"));
    this->conferirIntacta(id, antes, dito, "cancelamento da empresa da raiz do CPF");
    EXPECT_TRUE(dito.contains(chaves::CnpjDaRaizDoCpf) && dito.contains(chaves::CpfComoCnpj) &&
                dito.contains(QStringLiteral("só o emitente do documento")))
        << dito.toStdString();
    this->consultar(id);
    EXPECT_EQ(this->linha(id).cStat, 101) << this->avisos().join(u'|').toStdString();
}

// A manifest's closing gives one row whichever road brings it: registered by its event, or listed by a
// consultation while the event's own answer was lost, the row is closed (132) with the closing's
// protocol, the one the authority lists; the consultation after the event only confirms it.
TYPED_TEST_P(RespostasAutoridade, EncerramentoDaAMesmaLinhaPorQualquerCaminho) {
    const QString sufixo = this->tagChave().mid(2);
    const QByteArray registro = ("retEvento" + sufixo).toUtf8();
    // The closing's protocol as the consultation lists it, the answer passed on as it came.
    const auto consultarLendoEncerramento = [&](int id) {
        QString nProt;
        this->comConsultaReescrita(
            [&](const QByteArray& r) {
                for (const QByteArray& reg : xml::Elementos(r, registro))
                    if (xml::Texto(reg, QStringLiteral("tpEvento")) == u"110112")
                        nProt = xml::Texto(reg, QStringLiteral("nProt"));
                return r;
            },
            [&] { this->consultar(id); });
        return nProt;
    };

    const int porEvento = this->autorizado();
    const QString autorizacao = this->linha(porEvento).nProt;
    if (!this->encerrar(porEvento))
        return; // the family closes nothing
    const LinhaGuardada peloEvento = this->linha(porEvento);
    const QString listadoDoEvento = consultarLendoEncerramento(porEvento);
    ASSERT_FALSE(listadoDoEvento.isEmpty());
    EXPECT_EQ(peloEvento.cStat, 132);
    EXPECT_EQ(peloEvento.nProt, listadoDoEvento);
    EXPECT_NE(peloEvento.nProt, autorizacao);
    const LinhaGuardada confirmada = this->linha(porEvento);
    EXPECT_EQ(confirmada.cStat, peloEvento.cStat);
    EXPECT_EQ(confirmada.nProt, peloEvento.nProt);
    EXPECT_TRUE(confirmada.xml == peloEvento.xml);

    const int porConsulta = this->autorizado();
    this->autoridade().reescrever(QString(), [this](const Pedido&, const QByteArray& r) {
        return xml::TrocarTexto(r, this->tagChave(), this->outraChave());
    });
    this->dito([&] { this->encerrar(porConsulta); });
    this->autoridade().reescrever(QString(), nullptr);
    ASSERT_EQ(this->linha(porConsulta).cStat, 100);
    const QString listadoDaConsulta = consultarLendoEncerramento(porConsulta);
    const LinhaGuardada pelaConsulta = this->linha(porConsulta);
    EXPECT_EQ(pelaConsulta.cStat, peloEvento.cStat);
    EXPECT_EQ(pelaConsulta.nProt, listadoDaConsulta);
    EXPECT_FALSE(pelaConsulta.nProt.isEmpty());
}

// A consultation answers the document's situation; 135 registers an event and is no situation: an answer
// whose root says 135, though it carries this document's registered cancellation, changes nothing, and
// the user is told which status came.
TYPED_TEST_P(RespostasAutoridade, Consulta135NaoEASituacaoDoDocumento) {
    const int id = this->autorizado();
    this->cancelar(id);
    const LinhaGuardada antes = this->linha(id);
    this->autoridade().reescrever(this->servicoConsulta(), [](const Pedido&, const QByteArray& r) {
        return xml::TrocarTexto(r, QStringLiteral("cStat"), QStringLiteral("135"), true);
    });
    const QString dito = this->dito([&] { this->consultar(id); });
    this->autoridade().reescrever(this->servicoConsulta(), nullptr);
    this->conferirIntacta(id, antes, dito, "135 na raiz da consulta");
    EXPECT_TRUE(dito.contains(QStringLiteral("status 135"))) << dito.toStdString();
}

// A consultation of an authorised document answered with an event's status (134, 136) or "not found"
// (217, as an authority answers for a while after a contingency switch) does not describe the document:
// the row keeps its status, protocol and XML, and the user is told which status came.
TYPED_TEST_P(RespostasAutoridade, ConsultaSemSituacaoDoDocumentoNaoMudaNada) {
    const int id = this->autorizado();
    const LinhaGuardada antes = this->linha(id);
    ASSERT_EQ(antes.cStat, 100);
    for (const int cStat : {134, 136, 217}) {
        const std::string caso = "status " + std::to_string(cStat);
        this->autoridade().reescrever(this->servicoConsulta(), [cStat](const Pedido&, const QByteArray& r) {
            return xml::TrocarTexto(r, QStringLiteral("cStat"), QString::number(cStat), true);
        });
        const QString dito = this->dito([&] { this->consultar(id); });
        this->autoridade().reescrever(this->servicoConsulta(), nullptr);
        this->conferirIntacta(id, antes, dito, caso.c_str());
        EXPECT_TRUE(dito.contains(QString::number(cStat))) << caso << ": " << dito.toStdString();
    }
}

// A reception whose protocol names the key after its family's prefix or between blanks, or is otherwise
// not as its layout writes it, authorises nothing that the row keeps as it came: the row never holds a
// protocol with that key, what it holds is valid against its schema with the row's protocol written in it
// as the row keeps it, and a row left unauthorised was explained to the user.
TYPED_TEST_P(RespostasAutoridade, RecepcaoComChaveMalEscritaNaoGuardaOProtocolo) {
    std::vector<CasoReescrita> casos(std::begin(kChavesMalEscritas), std::end(kChavesMalEscritas));
    casos.insert(casos.end(), std::begin(kForaDoLeiaute), std::end(kForaDoLeiaute));
    for (const CasoReescrita& caso : casos) {
        this->autoridade().reescrever(this->servicoEnvio(),
                                      [this, &caso](const Pedido&, const QByteArray& r) {
                                          return caso.reescrever(r, this->tagChave(), this->outraChave());
                                      });
        int id = 0;
        const QString dito = this->dito([&] { id = this->enviado(); });
        this->autoridade().reescrever(this->servicoEnvio(), nullptr);
        ASSERT_GT(id, 0) << caso.nome;
        const LinhaGuardada depois = this->linha(id);
        this->conferirGuardado(depois.xml, caso.nome);
        if (depois.cStat == 100)
            EXPECT_TRUE(depois.xml.contains("<nProt>" + depois.nProt.toUtf8() + "</nProt>")) << caso.nome;
        else {
            EXPECT_TRUE(depois.nProt.isEmpty()) << caso.nome;
            EXPECT_FALSE(dito.trimmed().isEmpty()) << caso.nome << " (nada foi dito ao usuário)";
        }
    }
}

// What the schema checks is what is read: an element hidden between comments shaped as a listed event,
// before the answer's genuine content, is an element of the answer as parsed, so the answer is refused.
// An authorised row keeps its status, protocol and XML, the user is told and never told the hidden text;
// a row whose reception answer was lost takes neither the hidden status (217 "not found", 101
// "cancelled") nor anything else. The genuine answer of each row is still read and stored.
TYPED_TEST_P(RespostasAutoridade, ElementoEscondidoEntreComentariosNaoELido) {
    const QString evento = QStringLiteral("procEvento") + this->tagChave().mid(2);
    const QByteArray oculto = "Texto escondido entre comentarios";
    const auto escondendo = [&](const QByteArray& elemento) {
        return
            [&, elemento](const QByteArray& r) { return comEscondidoEntreComentarios(r, evento, elemento); };
    };
    const QByteArray casos[] = {"<xMotivo>" + oculto + "</xMotivo>", "<cStat>217</cStat>",
                                "<cStat>101</cStat>"};

    const int autorizado = this->autorizado();
    const LinhaGuardada antes = this->linha(autorizado);
    ASSERT_EQ(antes.cStat, 100);
    for (const QByteArray& elemento : casos) {
        QString dito;
        this->comConsultaReescrita(escondendo(elemento),
                                   [&] { dito = this->dito([&] { this->consultar(autorizado); }); });
        this->conferirIntacta(autorizado, antes, dito, ("autorizado, " + elemento).constData());
        EXPECT_FALSE(dito.contains(QString::fromUtf8(oculto))) << dito.toStdString();
    }
    this->consultar(autorizado);
    EXPECT_EQ(this->linha(autorizado).cStat, 100);
    EXPECT_TRUE(this->linha(autorizado).xml == antes.xml);

    this->autoridade().perderResposta(this->servicoEnvio());
    const int pendente = this->enviado();
    const LinhaGuardada semResposta = this->linha(pendente);
    ASSERT_NE(semResposta.cStat, 100);
    for (const QByteArray& elemento : casos) {
        QString dito;
        this->comConsultaReescrita(escondendo(elemento),
                                   [&] { dito = this->dito([&] { this->consultar(pendente); }); });
        this->conferirIntacta(pendente, semResposta, dito, ("pendente, " + elemento).constData(), false);
        EXPECT_FALSE(dito.contains(QString::fromUtf8(oculto))) << dito.toStdString();
    }
    this->consultar(pendente);
    const LinhaGuardada autorizada = this->linha(pendente);
    EXPECT_EQ(autorizada.cStat, 100);
    EXPECT_TRUE(autorizada.xml.contains("<nProt>" + autorizada.nProt.toUtf8() + "</nProt>"));
    this->conferirGuardado(autorizada.xml, "pendente consultado");
}

// A listed cancellation (and the manifest's closing) decides the row and gives it its protocol only as
// its own layout writes it: its registration's nProt between blanks or with an attribute, or its key in
// another namespace, refuses the answer (the row byte for byte, the user told). The genuine listing then
// cancels (or closes) the row with the registration's protocol.
TYPED_TEST_P(RespostasAutoridade, EventoListadoForaDoLeiauteNaoDecide) {
    const QString sufixo = this->tagChave().mid(2);
    const QByteArray proc = ("procEvento" + sufixo).toUtf8();
    const QByteArray retorno = sufixo == u"NFe" ? QByteArray("retEvento") : ("retEvento" + sufixo).toUtf8();
    const QString tag = this->tagChave();
    // Inside the listed event's registration.
    const auto noRegistro = [&](std::function<QByteArray(const QByteArray&)> trocar) {
        return [&, trocar](const QByteArray& r) {
            return xml::DentroDe(r, proc,
                                 [&](const QByteArray& p) { return xml::DentroDe(p, retorno, trocar); });
        };
    };
    const struct {
        const char* nome;
        std::function<QByteArray(const QByteArray&)> trocar;
    } casos[] = {
        {"espaços em volta de nProt do evento",
         [](const QByteArray& r) { return foradoleiaute::comBrancos(r, QStringLiteral("nProt")); }},
        {"atributo em nProt do evento",
         [](QByteArray r) { return r.replace("<nProt>", "<nProt Id=\"a\">"); }},
        {"chave do evento em outro namespace",
         [tag](QByteArray r) {
             const QByteArray t = tag.toUtf8();
             return r.replace("<" + t + ">", "<z:" + t + " xmlns:z=\"urn:outro\">")
                 .replace("</" + t + ">", "</z:" + t + ">");
         }},
    };
    const auto conferir = [&](int id, int situacao) {
        const LinhaGuardada antes = this->linha(id);
        for (const auto& c : casos) {
            QString dito;
            this->comConsultaReescrita(noRegistro(c.trocar),
                                       [&] { dito = this->dito([&] { this->consultar(id); }); });
            this->conferirIntacta(id, antes, dito, c.nome);
        }
        this->consultar(id);
        const LinhaGuardada depois = this->linha(id);
        EXPECT_EQ(depois.cStat, situacao);
        EXPECT_EQ(depois.nProt, depois.nProt.trimmed());
        EXPECT_FALSE(depois.nProt.isEmpty());
    };
    const int cancelado = this->autorizado();
    this->cancelar(cancelado);
    conferir(cancelado, 101);

    const int encerrado = this->autorizado();
    if (this->encerrar(encerrado))
        conferir(encerrado, 132);
}

// The detail of a listed cancellation (and of the manifest's closing) as its type's own schema writes it,
// which the processed-event schema leaves unread: blanks around its nProt, an xJust below the layout's
// length, its first element or its descEvento in another namespace, or descEvento missing, refuse the
// answer (the row byte for byte, the user told). The genuine listing's detail passes its own schema by
// xmllint, and it then cancels (or closes) the row.
TYPED_TEST_P(RespostasAutoridade, DetalheDoEventoListadoForaDoLeiauteNaoDecide) {
    const QString sufixo = this->tagChave().mid(2);
    const QByteArray proc = ("procEvento" + sufixo).toUtf8();
    const auto noDetalhe = [&](std::function<QByteArray(const QByteArray&)> trocar) {
        return [&, trocar](const QByteArray& r) {
            return xml::DentroDe(r, proc,
                                 [&](const QByteArray& p) { return xml::DentroDe(p, "detEvento", trocar); });
        };
    };
    const auto emOutroNamespace = [](QByteArray d, const QByteArray& nome) {
        const qsizetype de = d.indexOf("<" + nome);
        const qsizetype ate = d.lastIndexOf("</" + nome + ">");
        if (de < 0 || ate < 0)
            return d;
        d.replace(ate, nome.size() + 3, "</z:" + nome + ">");
        return d.replace(de, nome.size() + 1, "<z:" + nome + " xmlns:z=\"urn:outro\"");
    };
    const struct {
        const char* nome;
        std::function<QByteArray(const QByteArray&)> trocar;
    } casos[] = {
        {"espaços em volta de nProt do detalhe",
         [](const QByteArray& d) { return foradoleiaute::comBrancos(d, QStringLiteral("nProt")); }},
        {"xJust abaixo do tamanho do leiaute",
         [](const QByteArray& d) {
             return xml::TrocarTexto(d, QStringLiteral("xJust"), QStringLiteral("curta"));
         }},
        {"primeiro elemento do detalhe em outro namespace",
         [&](const QByteArray& d) {
             // `d` opens with detEvento's own start tag.
             const qsizetype de = d.indexOf('<', d.indexOf('>'));
             qsizetype ate = de + 1;
             while (ate < d.size() && d[ate] != '>' && d[ate] != ' ' && d[ate] != '/')
                 ++ate;
             return de < 0 ? d : emOutroNamespace(d, d.mid(de + 1, ate - de - 1));
         }},
        {"descEvento em outro namespace",
         [&](const QByteArray& d) { return emOutroNamespace(d, "descEvento"); }},
        {"descEvento ausente",
         [](const QByteArray& d) { return xml::SemElemento(d, QStringLiteral("descEvento")); }},
    };
    const QString pasta = testsupport::schemasDir() + u'/' + this->esquema(true).section(u'/', 0, 0);
    // The genuine answer's listed details, each against its own schema by xmllint.
    const auto conferirGenuino = [&](const QByteArray& resposta, const char* caso) {
        const QList<QByteArray> eventos = xml::Elementos(resposta, proc);
        ASSERT_FALSE(eventos.isEmpty()) << caso;
        for (const QByteArray& e : eventos)
            EXPECT_TRUE(testsupport::DetalheDoEventoConfere(
                e, pasta,
                testsupport::artifactsDir(QStringLiteral("respostas")) + u'/' + this->tagChave() + u'-' +
                    QString::fromUtf8(caso) + QStringLiteral("-detalhe.xml")))
                << caso;
    };
    const auto conferir = [&](int id, int situacao, const char* ato) {
        // The genuine answer kept and not delivered, so each row below meets the row as it stood.
        QByteArray genuina;
        this->comConsultaReescrita(
            [&](const QByteArray& r) {
                genuina = r;
                return QByteArray();
            },
            [&] { this->dito([&] { this->consultar(id); }); });
        conferirGenuino(genuina, ato);
        const LinhaGuardada antes = this->linha(id);
        for (const auto& c : casos) {
            if (noDetalhe(c.trocar)(genuina) == genuina)
                continue; // the type's detail has no such field
            QString dito;
            this->comConsultaReescrita(noDetalhe(c.trocar),
                                       [&] { dito = this->dito([&] { this->consultar(id); }); });
            const QByteArray caso = QByteArray(ato) + ", " + c.nome;
            this->conferirIntacta(id, antes, dito, caso.constData());
            EXPECT_TRUE(dito.contains(QStringLiteral("leiaute")))
                << caso.constData() << ": " << dito.toStdString();
        }
        this->consultar(id);
        EXPECT_EQ(this->linha(id).cStat, situacao) << ato;
    };
    const int cancelado = this->autorizado();
    this->cancelar(cancelado);
    conferir(cancelado, 101, "cancelamento");

    const int encerrado = this->autorizado();
    if (this->encerrar(encerrado))
        conferir(encerrado, 132, "encerramento");
}

// A 4.00 service reads its own layout's answers: its answer under the root of a layout before 4.00 (a
// batch, a receipt), which the program carries no schema of, is refused and the user told, never read
// as the answer it renames.
TYPED_TEST_P(RespostasAutoridade, RespostaSobRaizAnteriorRecusada) {
    for (const QByteArray raiz : {"retEnviCte", "retEnviOS", "retConsReciCTe"}) {
        this->autoridade().reescrever(this->servicoEnvio(),
                                      [&](const Pedido&, const QByteArray& r) { return comRaiz(r, raiz); });
        int id = 0;
        const QString dito = this->dito([&] { id = this->enviado(); });
        this->autoridade().reescrever(this->servicoEnvio(), nullptr);
        ASSERT_GT(id, 0) << raiz.constData();
        EXPECT_TRUE(dito.contains(QStringLiteral("leiaute")))
            << raiz.constData() << ": " << dito.toStdString();
        this->conferirGuardado(this->linha(id).xml, raiz.constData());
    }
}

REGISTER_TYPED_TEST_SUITE_P(RespostasAutoridade, ConsultaQueNaoEDoDocumentoNaoMudaNada,
                            CorpoAcimaDoLimiteNaoMudaNada, FalhaDaConsultaAposCancelamentoNaoMudaNada,
                            StatusEProtocoloDeUmaSoFonte, SituacaoSoMudaPeloEventoQueAMudou,
                            CancelamentoRegistradoCancelaALinha, PendenteSoTomaOQueARespostaProva,
                            Consulta135NaoEASituacaoDoDocumento, ConsultaSemSituacaoDoDocumentoNaoMudaNada,
                            RecepcaoComChaveMalEscritaNaoGuardaOProtocolo,
                            ElementoEscondidoEntreComentariosNaoELido, EventoListadoForaDoLeiauteNaoDecide,
                            DetalheDoEventoListadoForaDoLeiauteNaoDecide, RespostaSobRaizAnteriorRecusada,
                            EventoListadoSoDecideInteiro, EncerramentoDaAMesmaLinhaPorQualquerCaminho,
                            EventoDeOutroAutorNaoDecide, ManifestacaoListadaSoDoDestinatario,
                            EventoDaAutoridadeQueNaoDecideFicaDeFora,
                            EventoListadoForaDoLeiauteQueNaoDecideFicaDeFora,
                            EventoDaEmpresaDaRaizDoCpfRecusadoPeloNome);

} // namespace testsupport::sefaz
