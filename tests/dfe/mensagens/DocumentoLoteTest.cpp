#include "dfe/McDFeException.h"
#include "dfe/base/McDFe.h"
#include "dfe/mensagens/McDFeAnexarProtocolo.h"
#include "dfe/mensagens/McDFeDocumentoLote.h"
#include "tests/support/TestSupport.h"

#include <QStringList>

#include <initializer_list>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

const QString kChave = QStringLiteral("35260312345678000199550010000001011000001010");

class Documento : public IDFeDocumentoLote {
  public:
    QString ChaveDFe() const override { return kChave; }
    QString DigestDFe() const override { return QStringLiteral("AbC+/="); }
    TMcTipoAmbiente AmbienteDFe() const override { return TMcTipoAmbiente::taHomologacao; }
    QString XMLAssinadoDFe() override {
        ++assinados;
        return {};
    }
    QString NomeArquivoDFe() const override { return {}; }
    const QString& DocumentoValidado() const override { return validado; }
    void Validar() override {
        ++validacoes;
        validado = aValidar;
    }
    QString validado;
    QString aValidar;
    int assinados = 0;
    int validacoes = 0;
};

const TDFeCodigosStatus kCodigos{.Autorizado = {100, 150}, .Cancelado = {101}, .Denegado = {302}};

// What a reception sends: the element its last validation passed, without the declaration and blanks
// around it; a document no validation stands for is signed and validated first, once.
TEST(DocumentoEnviado, OTextoDaUltimaValidacao) {
    const QString elemento = QStringLiteral("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><a/></NFe>");
    Documento doc;
    doc.aValidar = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + elemento + u'\n';
    EXPECT_EQ(dfe::DocumentoEnviado(doc), elemento);
    EXPECT_EQ(doc.assinados, 1);
    EXPECT_EQ(doc.validacoes, 1);
    doc.aValidar = QStringLiteral("<NFe/>");
    EXPECT_EQ(dfe::DocumentoEnviado(doc), elemento) << "a validation that stands is not run again";
    EXPECT_EQ(doc.validacoes, 1);
    EXPECT_EQ(dfe::ElementoValidado(elemento), elemento);
}

// Which protocol may be attached to the document: key, environment, then digest.
TEST(ConferirProtocolo, ChaveAmbienteEDigest) {
    const auto H = TMcTipoAmbiente::taHomologacao;
    const auto P = TMcTipoAmbiente::taProducao;
    const QString outraChave = QString(kChave).replace(43, 1, u'1');
    const QString naoPertence =
        QStringLiteral("Protocolo da chave \"%1\" não pertence ao documento %2.").arg(outraChave, kChave);
    const QString ambiente =
        QStringLiteral("Ambiente do protocolo do documento %1 difere do ambiente do documento.").arg(kChave);
    const QString digest = QStringLiteral("DigestValue do documento %1 não confere.").arg(kChave);
    struct Caso {
        const char* nome;
        TDFeProtocoloConferido protocolo;
        TDFeDigest regra;
        QString esperado;
    };
    const auto E = TDFeDigest::Exato;
    const auto I = TDFeDigest::IgnorarCaixa;
    const auto N = TDFeDigest::NaoConferir;
    const Caso casos[] = {
        {"autorizado que confere", {kChave, H, QStringLiteral("AbC+/="), 100}, E, {}},
        // A key compares only as the layout writes it: a blank around it or a family's prefix before it
        // (which belongs to an Id) makes it no key, and the refusal names it as received, so the blank
        // shows.
        {"chave com branco",
         {QStringLiteral(" ") + kChave, H, QStringLiteral("AbC+/="), 150},
         E,
         QStringLiteral("Protocolo da chave \" %1\" não pertence ao documento %1.").arg(kChave)},
        {"chave com branco depois",
         {kChave + QStringLiteral(" "), H, QStringLiteral("AbC+/="), 100},
         E,
         QStringLiteral("Protocolo da chave \"%1 \" não pertence ao documento %1.").arg(kChave)},
        {"chave com prefixo",
         {QStringLiteral("CTe") + kChave, H, QStringLiteral("AbC+/="), 100},
         E,
         QStringLiteral("Protocolo da chave \"CTe%1\" não pertence ao documento %1.").arg(kChave)},
        {"outra chave", {outraChave, H, QStringLiteral("AbC+/="), 100}, E, naoPertence},
        {"cancelamento de outra chave", {outraChave, H, {}, 101}, N, naoPertence},
        {"encerramento de outra chave", {outraChave, H, {}, 132}, I, naoPertence},
        {"evento de outra chave", {outraChave, H, {}, 135}, E, naoPertence},
        {"sem chave",
         {{}, H, QStringLiteral("AbC+/="), 100},
         E,
         QStringLiteral("Protocolo da chave \"\" não pertence ao documento %1.").arg(kChave)},
        {"outro ambiente", {kChave, P, QStringLiteral("AbC+/="), 100}, E, ambiente},
        {"outro ambiente sem conferir digest", {kChave, P, {}, 100}, N, ambiente},
        {"cancelamento de outro ambiente", {kChave, P, {}, 101}, I, ambiente},
        {"digest em outra caixa", {kChave, H, QStringLiteral("abC+/="), 100}, E, digest},
        {"digest em outra caixa, na consulta", {kChave, H, QStringLiteral("abC+/="), 100}, I, {}},
        {"outro digest, na consulta", {kChave, H, QStringLiteral("xbC+/="), 100}, I, digest},
        {"autorizado sem digest", {kChave, H, {}, 100}, E, digest},
        {"autorizado sem digest, na consulta", {kChave, H, {}, 150}, I, digest},
        {"autorizado sem digest, sem conferir", {kChave, H, {}, 100}, N, {}},
        {"rejeição sem digest", {kChave, H, {}, 539}, E, {}},
        {"cancelado sem digest", {kChave, H, {}, 101}, I, {}},
        {"denegado sem digest", {kChave, H, {}, 302}, E, {}},
        {"denegado com outro digest", {kChave, H, QStringLiteral("x="), 302}, E, digest},
    };
    const Documento doc;
    for (const Caso& c : casos)
        EXPECT_EQ(ConferirProtocolo(doc, c.protocolo, kCodigos, c.regra), c.esperado) << c.nome;
}

// A document held as data: a prefixed or malformed key, an unknown environment, no signed document.
TEST(ConferirProtocolo, DocumentoEmDados) {
    const auto H = TMcTipoAmbiente::taHomologacao;
    const auto P = TMcTipoAmbiente::taProducao;
    const TDFeDocumentoConferido nfe{QStringLiteral("NFe") + kChave, H, true, QStringLiteral("abc=")};
    EXPECT_TRUE(ConferirProtocolo(nfe, {kChave, H, QStringLiteral("abc="), 100}, kCodigos, TDFeDigest::Exato)
                    .isEmpty());
    EXPECT_FALSE(
        ConferirProtocolo(nfe, {kChave.left(38), H, QStringLiteral("abc="), 100}, kCodigos, TDFeDigest::Exato)
            .isEmpty());
    const TDFeDocumentoConferido curta{kChave.left(43), H, true, {}};
    EXPECT_FALSE(
        ConferirProtocolo(curta, {kChave.left(43), H, {}, 101}, kCodigos, TDFeDigest::Exato).isEmpty());
    // Known only by its key: the key and the environment decide.
    const TDFeDocumentoConferido chave{kChave, H, true, {}};
    EXPECT_TRUE(ConferirProtocolo(chave, {kChave, H, QStringLiteral("x"), 100}, kCodigos, TDFeDigest::Exato)
                    .isEmpty());
    EXPECT_FALSE(ConferirProtocolo(chave, {kChave, P, {}, 101}, kCodigos, TDFeDigest::Exato).isEmpty());
    const TDFeDocumentoConferido semAmbiente{kChave, H, false, {}};
    EXPECT_TRUE(ConferirProtocolo(semAmbiente, {kChave, P, {}, 101}, kCodigos, TDFeDigest::Exato).isEmpty());
}

// What a consultation may change: a pending row takes any answer; a row the authority already answered
// for moves only forward, and only on the act that makes the situation (its protocol, its cancellation,
// its closing).
TEST(TDFeCodigosStatus, ConsultaMudaGuardado) {
    const TDFeCodigosStatus codigos{
        .Autorizado = {100, 150}, .Cancelado = {101}, .Denegado = {302}, .Encerrado = {132}};
    using A = TDFeAtoSituacao;
    struct Caso {
        int guardado;
        int respondido;
        A ato;
        bool muda;
    } const casos[] = {
        // authorised: forward by its own act only
        {100, 100, A::Protocolo, true},
        {100, 150, A::Protocolo, true},
        {100, 101, A::Cancelamento, true},
        {100, 132, A::Encerramento, true},
        {100, 101, A::Protocolo, false},    // 101 with the authorisation's protocol only
        {100, 132, A::Protocolo, false},    // closed without its closing
        {100, 101, A::Encerramento, false}, // cancelled by a closing
        {100, 302, A::Protocolo, false},    // an authorised document is never denied afterwards
        {100, 101, A::Nenhum, false},
        {100, 134, A::Protocolo, false},
        {100, 136, A::Protocolo, false},
        {100, 217, A::Nenhum, false},
        {100, 0, A::Nenhum, false},
        // cancelled, closed, denied: never back, their own situation only by their own act
        {101, 100, A::Protocolo, false},
        {101, 101, A::Cancelamento, true},
        {101, 101, A::Protocolo, false},
        {101, 217, A::Nenhum, false},
        {132, 100, A::Protocolo, false},
        {132, 101, A::Cancelamento, false}, // a closed manifest is never cancelled
        {132, 101, A::Protocolo, false},
        {132, 132, A::Encerramento, true},
        {135, 132, A::Encerramento, true}, // the closing's registration, then its situation
        {135, 101, A::Cancelamento, false},
        {135, 100, A::Protocolo, false},
        {302, 100, A::Protocolo, false},
        {302, 302, A::Protocolo, true},
        {302, 136, A::Protocolo, false},
        // pending: what the answer proves, never a cancellation or closing without its event
        {0, 217, A::Nenhum, true},
        {0, 134, A::Nenhum, true},
        {0, 100, A::Protocolo, true},
        {0, 101, A::Cancelamento, true},
        {0, 132, A::Encerramento, true},
        {0, 101, A::Protocolo, false},
        {0, 101, A::Nenhum, false},
        {0, 132, A::Protocolo, false},
        {99, 101, A::Protocolo, false},
        {99, 217, A::Nenhum, true},
        {539, 100, A::Protocolo, true},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(codigos.ConsultaMudaGuardado(c.guardado, c.respondido, c.ato), c.muda)
            << c.guardado << " <- " << c.respondido << " ato " << int(c.ato);
}

// What a pending row takes from an answer: a cancelled or closed status carried with only the document's
// own protocol proves that protocol's authorisation. What a row takes from its own registered
// cancellation: the first cancelled status. What only confirms a row: its own cancelled or closed
// situation answered again.
TEST(TDFeCodigosStatus, SituacaoProvadaEPeloEvento) {
    const TDFeCodigosStatus codigos{
        .Autorizado = {100, 150}, .Cancelado = {101, 151, 155}, .Denegado = {302}, .Encerrado = {132}};
    using A = TDFeAtoSituacao;
    struct Caso {
        int respondido;
        A ato;
        int doProtocolo;
        int provado;
    } const casos[] = {
        {101, A::Protocolo, 100, 100}, {101, A::Protocolo, 150, 150},    {151, A::Protocolo, 100, 100},
        {132, A::Protocolo, 100, 100}, {101, A::Cancelamento, 100, 101}, {132, A::Encerramento, 100, 132},
        {101, A::Nenhum, 0, 101},      {101, A::Protocolo, 0, 101},      {100, A::Protocolo, 100, 100},
        {217, A::Nenhum, 0, 217},      {302, A::Protocolo, 302, 302},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(codigos.SituacaoProvada(c.respondido, c.ato, c.doProtocolo), c.provado)
            << c.respondido << " ato " << int(c.ato) << " protocolo " << c.doProtocolo;
    EXPECT_EQ(codigos.CanceladoPeloEvento(), 101);
    const TDFeCodigosStatus mdfe{.Autorizado = {100}, .Cancelado = {101}, .Denegado = {}, .Encerrado = {132}};
    struct Confirma {
        int guardado, respondido;
        bool confirma;
    } const confirmacoes[] = {{101, 101, true},  {135, 132, true},  {132, 132, true}, {100, 100, false},
                              {101, 100, false}, {135, 101, false}, {0, 101, false}};
    for (const Confirma& c : confirmacoes)
        EXPECT_EQ(mdfe.ConfirmaGuardado(c.guardado, c.respondido), c.confirma)
            << c.guardado << " <- " << c.respondido;
}

// Nothing of the document is touched by a refused protocol, a processed document that was not built, or
// one that fails its schema (named after what it holds: testeProc around Teste is procTeste) or has no
// schema to pass.
TEST(AnexarProtocolo, SoDepoisDaConferencia) {
    const auto H = TMcTipoAmbiente::taHomologacao;
    const Documento doc;
    testsupport::TempDir pasta;
    testsupport::writeFile(
        pasta.file(QStringLiteral("procTeste_v1.00.xsd")),
        "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element "
        "name=\"testeProc\"><xs:complexType>"
        "<xs:sequence><xs:element name=\"Teste\"><xs:simpleType><xs:restriction base=\"xs:string\">"
        "<xs:pattern "
        "value=\"[0-9]+\"/></xs:restriction></xs:simpleType></xs:element></xs:sequence><xs:attribute "
        "name=\"versao\" type=\"xs:string\"/></xs:complexType></xs:element></xs:schema>");
    TMcDFe componente;
    componente.Configuracoes().Geral().SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
    componente.Configuracoes().Arquivos().SetPathSchemas(pasta.path());
    QStringList passos;
    QString proc = QStringLiteral("<testeProc versao=\"1.00\"><Teste>1</Teste></testeProc>");
    const TDFePassosAnexo anexo{[&] {
                                    passos << QStringLiteral("montar");
                                    return proc;
                                },
                                [&](const QString& p) { passos << QStringLiteral("gravar ") + p; },
                                [&] { passos << QStringLiteral("salvar"); }, &componente};
    const QString outraChave = QString(kChave).replace(43, 1, u'1');
    EXPECT_THROW(AnexarProtocolo(doc, {outraChave, H, QStringLiteral("AbC+/="), 100}, kCodigos,
                                 TDFeDigest::Exato, anexo),
                 EMcDFeException);
    EXPECT_TRUE(passos.isEmpty());
    AnexarProtocolo(doc, {kChave, H, QStringLiteral("AbC+/="), 100}, kCodigos, TDFeDigest::Exato, anexo);
    EXPECT_EQ(passos, QStringList({QStringLiteral("montar"), QStringLiteral("gravar ") + proc,
                                   QStringLiteral("salvar")}));
    TDFePassosAnexo semProcessado = anexo;
    semProcessado.montarProcessado = [] { return QString(); };
    TDFePassosAnexo semComponente = anexo;
    semComponente.componente = nullptr;
    const QString foraDoLeiaute[] = {
        QStringLiteral("<testeProc versao=\"1.00\"><Teste> 1</Teste></testeProc>"),
        QStringLiteral("<testeProc versao=\"1.00\"><Teste>1</Teste><Teste>2</Teste></testeProc>"),
        QStringLiteral("<testeProc versao=\"1.00\"><z:Teste xmlns:z=\"urn:outro\">1</z:Teste></testeProc>"),
        QStringLiteral("<outroProc versao=\"1.00\"><Outro>1</Outro></outroProc>"),
    };
    for (const QString& texto : foraDoLeiaute) {
        proc = texto;
        for (const TDFePassosAnexo* p :
             std::initializer_list<const TDFePassosAnexo*>{&anexo, &semProcessado, &semComponente}) {
            if (p == &semProcessado && texto != foraDoLeiaute[0])
                continue;
            passos.clear();
            EXPECT_THROW(AnexarProtocolo(doc, {kChave, H, QStringLiteral("AbC+/="), 100}, kCodigos,
                                         TDFeDigest::Exato, *p),
                         EMcDFeException)
                << texto.toStdString();
            EXPECT_EQ(passos, QStringList(p == &semProcessado ? QStringList()
                                                              : QStringList{QStringLiteral("montar")}))
                << texto.toStdString();
        }
    }
}

// Every protocol of a batch answer is tried in order, held by value (the NF-e) or by pointer (the CT-e's
// and the MDF-e's lists): a key no document has and a protocol its document refuses are reported, and the
// protocols after them are still taken.
TEST(AnexarProtocolosDoLote, RecusasReunidasEOsOutrosTomados) {
    struct Protocolo {
        QString chave;
        bool recusado;
    };
    struct Doc {
        QString chave;
        QStringList tomados;
    };
    std::vector<Doc> docs{{QStringLiteral("A"), {}}, {QStringLiteral("C"), {}}, {QStringLiteral("D"), {}}};
    const auto rodar = [&](const auto& protocolos) {
        for (Doc& d : docs)
            d.tomados.clear();
        return AnexarProtocolosDoLote(
            protocolos, [](const Protocolo& p) { return p.chave; },
            [&](const QString& chave) -> Doc* {
                for (Doc& d : docs)
                    if (d.chave == chave)
                        return &d;
                return nullptr;
            },
            [](Doc& d, const Protocolo& p) {
                if (p.recusado)
                    throw EMcDFeException(QStringLiteral("Rejeição de ") + p.chave);
                d.tomados << p.chave;
            },
            QStringLiteral("nenhum documento"));
    };
    const std::vector<Protocolo> valores{{QStringLiteral("A"), false},
                                         {QStringLiteral(" B "), false},
                                         {QStringLiteral("C"), true},
                                         {QStringLiteral("D"), false}};
    std::vector<std::unique_ptr<Protocolo>> ponteiros;
    for (const Protocolo& p : valores)
        ponteiros.push_back(std::make_unique<Protocolo>(p));
    const QStringList recusas{
        QStringLiteral("Protocolo da chave \" B \" não pertence a nenhum documento do lote."),
        QStringLiteral("Rejeição de C")};
    for (const bool porPonteiro : {false, true}) {
        EXPECT_EQ(porPonteiro ? rodar(ponteiros) : rodar(valores), recusas) << porPonteiro;
        EXPECT_EQ(docs[0].tomados, QStringList{QStringLiteral("A")}) << porPonteiro;
        EXPECT_TRUE(docs[1].tomados.isEmpty()) << porPonteiro;
        EXPECT_EQ(docs[2].tomados, QStringList{QStringLiteral("D")}) << porPonteiro;
    }
}

TEST(CodigosStatus, LeituraDaTabela) {
    EXPECT_TRUE(kCodigos.Autorizou(150));
    EXPECT_FALSE(kCodigos.Autorizou(101));
    EXPECT_TRUE(kCodigos.Cancelou(101));
    EXPECT_TRUE(kCodigos.Denegou(302));
    EXPECT_EQ(kCodigos.LoteProcessado, 104);
}

} // namespace
