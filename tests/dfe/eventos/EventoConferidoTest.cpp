// The one rule of every family on an event answer: registered, naming this document's key, this event's
// type and sequence, this environment, with its protocol, and a processed event that says the same. Each
// case changes one thing of a genuine answer and must be refused with its reason.
#include "dfe/eventos/McDFeEventoConferido.h"
#include "dfe/util/DFeUtil.h"
#include "dfe/xml/McXmlMensagem.h"
#include "platform/util/DocumentosBR.h"
#include "tests/support/ChavesAlfanumericas.h"

#include <gtest/gtest.h>

#include <functional>

using dfe::eventos::TEventoEnviado;
using dfe::eventos::TFamiliaEvento;
using dfe::eventos::TRespostaConferida;

namespace {

const QString kChave = QStringLiteral("35260311222333000181570010000001231000003697");
const QString kOutra = QStringLiteral("41250111222333000181570010000004561000007779");
// A CT-e of the issuer 12ABC34501DE35, and one of another issuer whose CNPJ differs only in its letters:
// the same digits, another document.
const QString kChaveAlfa = QString::fromLatin1(chaves::Casos[1].chave);
const QString kOutraAlfa = QStringLiteral("35260712XYZ34501DE35570010000001231876543218");

// Each issuer with the other document its answers must not be taken for.
struct Emitente {
    const char* nome;
    QString chave, outra;
};
const Emitente kEmitentes[] = {{"numerico", kChave, kOutra}, {"alfanumerico", kChaveAlfa, kOutraAlfa}};

// A family in the CT-e's shape, 134 registering with an alert.
TFamiliaEvento familia() {
    return {QStringLiteral("eventoCTe"),
            QStringLiteral("retEventoCTe"),
            QStringLiteral("procEventoCTe"),
            QStringLiteral("chCTe"),
            QStringLiteral("http://www.portalfiscal.inf.br/cte"),
            3,
            {134}};
}

// An infEvento as the event or the answer writes it.
QString infEvento(const QString& chave, const QString& tipo, int sequencia, const QString& tpAmb, int cStat,
                  const QString& nProt) {
    dfe::xml::TMensagemXml m;
    m.Abrir("infEvento").Elemento("tpAmb", tpAmb).Elemento("chCTe", chave).Elemento("tpEvento", tipo);
    m.Inteiro("nSeqEvento", sequencia);
    if (cStat)
        m.Inteiro("cStat", cStat);
    if (!nProt.isEmpty())
        m.Elemento("nProt", nProt);
    return m.Texto();
}

QString processado(const QString& infEventoEnviado, const QString& infRetorno) {
    const QString assinado = QStringLiteral("<eventoCTe>") + infEventoEnviado +
                             QStringLiteral("<Signature><SignedInfo/></Signature></eventoCTe>");
    return dfe::eventos::MontarProcEvento(familia(), QStringLiteral("4.00"), assinado, infRetorno);
}

TRespostaConferida genuina(const QString& kChave) {
    TRespostaConferida r{kChave,
                         TMcTipoEvento::teCancelamento,
                         1,
                         TMcTipoAmbiente::taHomologacao,
                         135,
                         QStringLiteral("Evento registrado e vinculado a CT-e"),
                         QStringLiteral("135260000000001"),
                         0,
                         QString()};
    r.processado =
        processado(infEvento(kChave, QStringLiteral("110111"), 1, QStringLiteral("2"), 0, {}),
                   infEvento(kChave, QStringLiteral("110111"), 1, QStringLiteral("2"), 135, r.nProt));
    return r;
}

TEST(EventoConferido, SoORegistroDesteEventoDesteDocumentoEAceito) {
    for (const Emitente& emitente : kEmitentes) {
        SCOPED_TRACE(emitente.nome);
        const QString kChave = emitente.chave, kOutra = emitente.outra;
        const auto genuina = [&] { return ::genuina(kChave); };
        const TEventoEnviado enviado{kChave, TMcTipoEvento::teCancelamento, 1,
                                     TMcTipoAmbiente::taHomologacao};
        struct Caso {
            const char* nome;
            std::function<void(TRespostaConferida&)> mudar;
            const char* motivo; // empty: accepted
        };
        const Caso casos[] = {
            {"genuína", [](TRespostaConferida&) {}, ""},
            {"134 da família", [](TRespostaConferida& r) { r.cStat = 134; }, ""},
            {"recusada", [](TRespostaConferida& r) { r.cStat = 573; }, "não registrou"},
            {"outra chave", [&](TRespostaConferida& r) { r.chave = kOutra; }, "da chave"},
            // A key compares only as the layout writes it: after a family's prefix (an Id's), between
            // blanks, in lower case (letters), or with a letter inserted, it is no key.
            {"a mesma com o prefixo",
             [&](TRespostaConferida& r) { r.chave = QStringLiteral("CTe") + kChave; }, "da chave"},
            {"a mesma entre brancos", [&](TRespostaConferida& r) { r.chave = u' ' + kChave + u' '; },
             "da chave"},
            {"em minúsculas", [&](TRespostaConferida& r) { r.chave = kChave.toLower(); },
             kChave == kChave.toLower() ? "" : "da chave"},
            {"com uma letra inserida",
             [&](TRespostaConferida& r) { r.chave = QString(kChave).insert(30, u'A'); }, "da chave"},
            {"outro evento", [](TRespostaConferida& r) { r.tpEvento = TMcTipoEvento::teCCe; }, "do evento"},
            {"outra sequência", [](TRespostaConferida& r) { r.nSeqEvento = 2; }, "da sequência"},
            {"produção", [](TRespostaConferida& r) { r.tpAmb = TMcTipoAmbiente::taProducao; }, "ambiente"},
            {"sem protocolo", [](TRespostaConferida& r) { r.nProt.clear(); }, "protocolo"},
            {"sem processado", [](TRespostaConferida& r) { r.processado.clear(); }, "não pôde ser montado"},
            {"fragmento cru",
             [&](TRespostaConferida& r) {
                 r.processado =
                     infEvento(kChave, QStringLiteral("110111"), 1, QStringLiteral("2"), 135, r.nProt);
             },
             "não foi montado"},
            {"processado de outra chave",
             [&](TRespostaConferida& r) {
                 r.processado = processado(
                     infEvento(kOutra, QStringLiteral("110111"), 1, QStringLiteral("2"), 0, {}),
                     infEvento(kOutra, QStringLiteral("110111"), 1, QStringLiteral("2"), 135, r.nProt));
             },
             "não é o evento enviado"},
            {"processado recusado",
             [&](TRespostaConferida& r) {
                 r.processado =
                     processado(infEvento(kChave, QStringLiteral("110111"), 1, QStringLiteral("2"), 0, {}),
                                infEvento(kChave, QStringLiteral("110111"), 1, QStringLiteral("2"), 573, {}));
             },
             "registro da SEFAZ"},
        };
        for (const Caso& caso : casos) {
            TRespostaConferida r = genuina();
            caso.mudar(r);
            const QString motivo = dfe::eventos::ConferirRespostaEvento(enviado, r, familia());
            if (*caso.motivo)
                EXPECT_TRUE(motivo.contains(QString::fromUtf8(caso.motivo)))
                    << caso.nome << ": " << motivo.toStdString();
            else
                EXPECT_TRUE(motivo.isEmpty()) << caso.nome << ": " << motivo.toStdString();
        }
        // A family without 134 among its codes refuses it.
        TFamiliaEvento semAlerta = familia();
        semAlerta.outrosRegistros.clear();
        TRespostaConferida alerta = genuina();
        alerta.cStat = 134;
        EXPECT_FALSE(dfe::eventos::ConferirRespostaEvento(enviado, alerta, semAlerta).isEmpty());
    }
}

// A refusal answers the event sent unless it names another document (the same digits with other letters
// are another document); one of this document, or naming none, is this event's refusal.
TEST(EventoConferido, RecusaDoEventoSoDesteDocumento) {
    for (const Emitente& emitente : kEmitentes) {
        SCOPED_TRACE(emitente.nome);
        const TEventoEnviado enviado{emitente.chave, TMcTipoEvento::teCancelamento, 1,
                                     TMcTipoAmbiente::taHomologacao};
        TRespostaConferida r = genuina(emitente.chave);
        r.cStat = 573;
        EXPECT_TRUE(dfe::eventos::RecusaDoEvento(enviado, r, familia()));
        r.chave.clear();
        EXPECT_TRUE(dfe::eventos::RecusaDoEvento(enviado, r, familia()));
        r.chave = emitente.outra;
        EXPECT_FALSE(dfe::eventos::RecusaDoEvento(enviado, r, familia()));
    }
}

} // namespace

namespace {

// Whose events of a code are, for the rule's table: 1xxxxx the issuer's, 2102xx the recipient's, 211120
// either's, the rest another party's.
dfe::eventos::TParteEvento parteDoTeste(const QString& tpEvento) {
    if (tpEvento == QStringLiteral("211120"))
        return dfe::eventos::TParteEvento::EmitenteOuDestinatario;
    if (tpEvento.startsWith(u'1'))
        return dfe::eventos::TParteEvento::Emitente;
    return tpEvento.startsWith(QStringLiteral("2102")) ? dfe::eventos::TParteEvento::Destinatario
                                                       : dfe::eventos::TParteEvento::Outra;
}

// An event counts only as the party its type allows: the issuer the key names (the CNPJ's root, letters
// kept, or the whole CPF a key writes after zeros), the recipient when known, anyone for another party's
// events. A refusal names the author found and the party expected.
TEST(AutorDoEvento, SoAParteQueOTipoPermite) {
    TFamiliaEvento familia;
    familia.parte = &parteDoTeste;
    const QString cpf = QStringLiteral("12345678909");
    const QString chaveCpf = MontarChaveAcesso(35, cpf, 1, QDate(2026, 3, 1), 7, 1, 12345678, 58);
    // A company whose root is the first eight characters of that CPF key, and a valid CNPJ.
    const QString raizDoCpf = QStringLiteral("00012345000165");
    // A CPF whose key form is also a CNPJ: the key alone cannot tell its issuer, the document can.
    const QString chaveAmbigua =
        MontarChaveAcesso(35, chaves::CpfComoCnpj, 1, QDate(2026, 3, 1), 8, 1, 12345678, 58);
    const QString ambigua = QStringLiteral("000") + chaves::CpfComoCnpj;
    ASSERT_TRUE(dfe::eventos::EmitenteAmbiguoNaChave(chaveAmbigua));
    ASSERT_FALSE(dfe::eventos::EmitenteAmbiguoNaChave(chaveCpf));
    ASSERT_FALSE(dfe::eventos::EmitenteAmbiguoNaChave(kChave));
    struct Caso {
        const char* nome;
        QString tipo, autor, chave, destinatario;
        bool aceito;
        QString emitente = {}; // the issuer the document held names
    } casos[] = {
        {"o emitente", "110111", "11222333000181", kChave, {}, true},
        {"outra filial do emitente", "110111", "11222333000262", kChave, {}, true},
        {"outra empresa", "110111", "11444777000161", kChave, {}, false},
        {"emitente com letras", "110110", "12ABC34501DE35", kChaveAlfa, {}, true},
        {"mesmos dígitos, outras letras", "110110", "12XYZ34501DE35", kChaveAlfa, {}, false},
        {"emitente por CPF", "110112", cpf, chaveCpf, {}, true},
        {"empresa com a raiz da chave de um CPF", "110112", raizDoCpf, chaveCpf, {}, false},
        {"outro CPF", "110112", QStringLiteral("98765432100"), chaveCpf, {}, false},
        {"o destinatário", "210200", "11444777000161", kChave, "11444777000161", true},
        {"outro que o destinatário", "210200", "99888777000166", kChave, "11444777000161", false},
        {"destinatário não conhecido", "210200", "99888777000166", kChave, {}, true},
        {"o emitente no lugar do destinatário", "210200", "11222333000181", kChave, "11444777000161", false},
        {"outra parte (a autoridade)", "610600", "99888777000166", kChave, {}, true},
        {"o emitente, num evento de um ou outro", "211120", "11222333000181", kChave, "11444777000161", true},
        {"o destinatário, num evento de um ou outro", "211120", "11444777000161", kChave, "11444777000161",
         true},
        {"outra empresa, num evento de um ou outro", "211120", "99888777000166", kChave, "11444777000161",
         false},
        // The document held names the issuer, whatever the key could be read as.
        {"o emitente por CPF, com o documento",
         "110111",
         chaves::CpfComoCnpj,
         chaveAmbigua,
         {},
         true,
         chaves::CpfComoCnpj},
        {"a empresa da raiz, com o documento do CPF",
         "110111",
         chaves::CnpjDaRaizDoCpf,
         chaveAmbigua,
         {},
         false,
         chaves::CpfComoCnpj},
        {"a empresa da raiz, com o documento do CPF, fechamento",
         "110112",
         chaves::CnpjDaRaizDoCpf,
         chaveAmbigua,
         {},
         false,
         chaves::CpfComoCnpj},
        {"a empresa emitente, com o seu documento",
         "110111",
         chaves::CnpjDaRaizDoCpf,
         chaveAmbigua,
         {},
         true,
         ambigua},
        {"o CPF, com o documento da empresa",
         "110111",
         chaves::CpfComoCnpj,
         chaveAmbigua,
         {},
         false,
         ambigua},
        {"um documento que não é o da chave",
         "110111",
         "11222333000181",
         kChave,
         {},
         false,
         chaves::CpfComoCnpj},
        {"o emitente, com o seu documento", "110111", "11222333000262", kChave, {}, true, "11222333000181"},
        // Without it, neither reading is taken.
        {"a empresa da raiz, sem o documento", "110111", chaves::CnpjDaRaizDoCpf, chaveAmbigua, {}, false},
        {"o CPF, sem o documento", "110111", chaves::CpfComoCnpj, chaveAmbigua, {}, false},
        {"a empresa da raiz, sem o documento, num evento de um ou outro", "211120", chaves::CnpjDaRaizDoCpf,
         chaveAmbigua, "11444777000161", false},
        // Another party's events and a known recipient's do not depend on the issuer.
        {"outra parte, numa chave ambígua", "610600", "99888777000166", chaveAmbigua, {}, true},
        {"o destinatário, numa chave ambígua", "210200", "11444777000161", chaveAmbigua, "11444777000161",
         true},
    };
    for (const Caso& c : casos) {
        const QString motivo =
            dfe::eventos::ConferirAutorEvento(familia, c.tipo, c.autor, c.chave, c.destinatario, c.emitente);
        EXPECT_EQ(motivo.isEmpty(), c.aceito) << c.nome << ": " << motivo.toStdString();
        if (!c.aceito) {
            if (c.chave == chaveAmbigua && c.emitente.isEmpty()) { // both readings told, neither taken
                EXPECT_TRUE(motivo.startsWith(QStringLiteral("sem o documento")) &&
                            motivo.contains(QStringLiteral("CNPJ ") + ambigua) &&
                            motivo.contains(QStringLiteral("CPF ") + chaves::CpfComoCnpj))
                    << c.nome << ": " << motivo.toStdString();
                continue;
            }
            EXPECT_TRUE(motivo.contains(util::CNPJouCPFCompacto(c.autor))) << c.nome;
            if (!c.emitente.isEmpty()) { // the issuer told as the document names it
                EXPECT_TRUE(motivo.contains(u' ' + c.emitente + u')'))
                    << c.nome << ": " << motivo.toStdString();
            }
            if (c.chave == chaveCpf) { // the issuer told as the person it is
                EXPECT_TRUE(motivo.contains(QStringLiteral("(CPF ") + cpf + u')')) << motivo.toStdString();
            }
            EXPECT_TRUE(motivo.contains(c.destinatario.isEmpty()
                                            ? QStringLiteral("emitente do documento")
                                            : QStringLiteral("destinatário do documento (CNPJ ") +
                                                  c.destinatario + u')'))
                << c.nome << ": " << motivo.toStdString();
            if (c.tipo == QStringLiteral("211120")) { // either party named
                EXPECT_TRUE(motivo.contains(QStringLiteral("emitente do documento (CNPJ 11222333000181)")))
                    << motivo.toStdString();
            }
        }
    }
}

} // namespace
