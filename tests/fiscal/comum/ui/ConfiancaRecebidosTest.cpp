// Documents and events from outside, of every family, checked as a purchased note is: one table of
// forgeries of a genuinely signed document (tests/support/fiscal/Falsificacoes.h) loaded through each
// component and imported through the events window, each refused or put to the user, who says No, and
// nothing of it kept; the genuine ones load without a question. Signed with the test certificates, the
// genuine files and the wrapper xmlsec1 still verifies checked by xmlsec1.
#include "cte/model/conversao/pcteConversaoCTe.h"
#include "cte/services/McCTe.h"
#include "cte/services/McCTeConfiguracoes.h"
#include "cte/services/McCTeConhecimentos.h"
#include "cte/services/eventos/McCTeEventoClass.h"
#include "dfe/base/McDFeDocumentos.h"
#include "dfe/util/DFeUtil.h"
#include "fiscal/comum/ui/UnitEventos.h"
#include "mdfe/services/McMDFe.h"
#include "mdfe/services/McMDFeManifestos.h"
#include "nfe/services/eventos/McNFeEventoClass.h"
#include "platform/core/KdSistemaUI.h"
#include "platform/net/OpcoesTls.h"
#include "platform/util/ChaveAcesso.h"
#include "shell/LigacoesJanelas.h"
#include "tests/cte/escrita/DocumentosCTeTeste.h"
#include "tests/mdfe/escrita/DocumentosMDFeTeste.h"
#include "tests/registers/produtos/BancoProdutos.h"
#include "tests/support/ChavesAlfanumericas.h"
#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/fiscal/EventoTeste.h"
#include "tests/support/fiscal/Falsificacoes.h"

#include <QDirIterator>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>
#include <iostream>
#include <map>
#include <set>

namespace confiancarecebidos {

using namespace testsupport;

const QString kCNPJ = QStringLiteral("11222333000181");
const QByteArray kNsCTe = "http://www.portalfiscal.inf.br/cte";
const QByteArray kNsMDFe = "http://www.portalfiscal.inf.br/mdfe";
const QByteArray kNsNFe = "http://www.portalfiscal.inf.br/nfe";

// Issued a day ahead: after the test certificate was made, whatever the machine's zone.
TDateTime amanha() {
    return QDateTimeToDateTime(QDateTime::currentDateTime().addDays(1));
}
QByteArray amanhaComOffset() {
    return QDateTime::currentDateTimeUtc()
        .addDays(1)
        .toOffsetFromUtc(-3 * 3600)
        .toString(Qt::ISODate)
        .toUtf8();
}

// The issuer of a profile: all digits, or letters in its CNPJ, each signing with its own certificate.
template <bool Alfa> struct Emissor {
    static constexpr bool alfa = Alfa;
    static QString cnpj() { return Alfa ? chaves::CnpjAlfa : kCNPJ; }
    static QString certificado() {
        return Alfa ? certificadoA1(kCertificadoAlfa, OpcoesA1Alfanumerico())
                    : certificadoA1(QStringLiteral("cliente"));
    }
};

// The component signing with the issuer's test certificate, trusting the test CA.
void configurar(TMcDFe& mc, const QString& pasta, const QString& certificado) {
    TConfiguracoes& c = mc.Configuracoes();
    c.Geral().SetSSLLib(TSSLLib::libOpenSSL);
    c.Certificados().SetArquivoPFX(certificado);
    c.Certificados().SetSenha(QStringLiteral("1234"));
    c.Arquivos().SetPathSalvar(pasta);
    c.Arquivos().SetSalvar(false);
    c.WebServices().SetAmbiente(TMcTipoAmbiente::taHomologacao);
    mc.SSL().SetArquivoCA(caPem());
}

QByteArray semDeclaracao(const QString& xml) {
    return testsupport::SemDeclaracao(xml).toUtf8();
}

// ------------------------------------------------------------------------------- documents by family

template <bool Alfa> struct CTeDe : Emissor<Alfa> {
    using Componente = cte::TMcCTe;
    static constexpr const char* nome = Alfa ? "CTeAlfa" : "CTe";
    static auto& Lista(Componente& mc) { return mc.Conhecimentos(); }
    static QByteArray ns() { return kNsCTe; }
    static QStringList elementos() { return {QStringLiteral("infCte")}; }
    static void preencher(cte::TCTe& c) {
        documentoscte::preencherCTe(c);
        c.Emit.CNPJ = Emissor<Alfa>::cnpj();
    }
    static QByteArray proc() { return "cteProc"; }
    static QByteArray prot() { return "protCTe"; }
    static QByteArray chaveProt() { return "chCTe"; }
    static QByteArray elemento() { return "infCte"; }
    static QByteArray assinado(const QString& pasta) {
        Componente mc;
        configurar(mc, pasta, Emissor<Alfa>::certificado());
        cte::Conhecimento& d = mc.Conhecimentos().Add();
        preencher(d.CTe());
        d.CTe().ide.tpAmb = TMcTipoAmbiente::taHomologacao;
        d.CTe().ide.dhEmi = amanha();
        d.Assinar();
        return semDeclaracao(d.XMLAssinado());
    }
};

template <bool Alfa> struct CTeOSDe : CTeDe<Alfa> {
    using Componente = cte::TMcCTe;
    static constexpr const char* nome = Alfa ? "CTeOSAlfa" : "CTeOS";
    static void preencher(cte::TCTe& c) {
        documentoscte::preencherCTeOS(c);
        c.Emit.CNPJ = Emissor<Alfa>::cnpj();
    }
    static QByteArray proc() { return "cteOSProc"; }
    static QByteArray assinado(const QString& pasta) {
        Componente mc;
        configurar(mc, pasta, Emissor<Alfa>::certificado());
        mc.Configuracoes().Geral().SetModeloDF(cte::TModeloCTe::moCTeOS);
        cte::Conhecimento& d = mc.Conhecimentos().Add();
        preencher(d.CTe());
        d.CTe().ide.tpAmb = TMcTipoAmbiente::taHomologacao;
        d.CTe().ide.dhEmi = amanha();
        d.Assinar();
        return semDeclaracao(d.XMLAssinado());
    }
};

using CTe = CTeDe<false>;
using CTeOS = CTeOSDe<false>;
using CTeAlfa = CTeDe<true>;
using CTeOSAlfa = CTeOSDe<true>;

// The carried MDF-e 3.00 layout takes no letters in the manifest's Id: its issuer is all digits.
struct MDFe : Emissor<false> {
    using Componente = mdfe::TMcMDFe;
    static constexpr const char* nome = "MDFe";
    static auto& Lista(Componente& mc) { return mc.Manifestos(); }
    static QByteArray ns() { return kNsMDFe; }
    static QByteArray proc() { return "mdfeProc"; }
    static QByteArray prot() { return "protMDFe"; }
    static QByteArray chaveProt() { return "chMDFe"; }
    static QByteArray elemento() { return "infMDFe"; }
    static QByteArray assinado(const QString& pasta) {
        Componente mc;
        configurar(mc, pasta, certificado());
        mc.Configuracoes().WebServices().SetUF(QStringLiteral("SP"));
        mdfe::TManifesto& d = mc.Manifestos().Add();
        amostrasmdfe::Rodoviario(d.MDFe());
        d.MDFe().Ide.dhEmi = amanha();
        d.MDFe().Ide.dhIniViagem = amanha();
        d.Assinar();
        return semDeclaracao(d.XMLAssinado());
    }
};

template <class F> class DocumentoRecebido : public ::testing::Test {
  protected:
    // The genuine document, as the authority returns it: inside its processed form with the protocol.
    TDocumentoGenuino genuino() {
        TDocumentoGenuino g;
        g.assinado = F::assinado(m_pasta.path());
        g.elemento = F::elemento();
        g.de = "RUA DAS FLORES";
        g.para = "RUA FORJADA";
        const TPartesAssinadas partes(g.assinado, g.elemento);
        const QByteArray chave = util::ChaveDoId(QString::fromLatin1(partes.id)).toLatin1();
        g.envolver = [chave](const QByteArray& documentos) {
            return "<" + F::proc() + " xmlns=\"" + F::ns() + "\" versao=\"" +
                   (F::proc() == "mdfeProc" ? "3.00" : "4.00") + "\">" + documentos + "<" + F::prot() +
                   " versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP</verAplic><" + F::chaveProt() +
                   ">" + chave + "</" + F::chaveProt() +
                   "><nProt>135260000000001</nProt><cStat>100</cStat>"
                   "<xMotivo>Autorizado o uso</xMotivo></infProt></" +
                   F::prot() + "></" + F::proc() + ">";
        };
        return g;
    }
    // Loads a file with every question answered No: whether it was refused (raised) or questioned, and
    // what of it stayed in the list.
    struct Carga {
        bool recusado = false;
        QStringList perguntas;
        QStringList lidos;
    };
    Carga carregar(const QByteArray& arquivo, bool peloArquivo, QList<bool> respostas = {}) {
        DialogosGravados dialogos;
        dialogos.respostas = respostas;
        Dialogos::definir(&dialogos);
        typename F::Componente mc;
        Carga c;
        mc.SSL().SetArquivoCA(caPem());
        try {
            if (peloArquivo) {
                const QString caminho = m_pasta.file(QStringLiteral("carregado.xml"));
                writeFile(caminho, arquivo);
                F::Lista(mc).CarregarDeArquivo(caminho);
            } else {
                F::Lista(mc).CarregarDeString(QString::fromUtf8(arquivo));
            }
        } catch (const std::exception&) {
            c.recusado = true;
        }
        Dialogos::definir(nullptr);
        c.perguntas = dialogos.perguntas;
        for (int i = 0; i < F::Lista(mc).Count(); ++i)
            c.lidos << F::Lista(mc).Items(i).XMLOriginal();
        return c;
    }
    TempDir m_pasta;
};

using Familias = ::testing::Types<CTe, CTeOS, MDFe, CTeAlfa, CTeOSAlfa>;
struct NomeFamilia {
    template <class F> static std::string GetName(int) { return F::nome; }
};
TYPED_TEST_SUITE(DocumentoRecebido, Familias, NomeFamilia);

TYPED_TEST(DocumentoRecebido, GenuinoCarregaEFalsificacoesSaoRecusadasOuQuestionadas) {
    const TDocumentoGenuino g = this->genuino();
    const QByteArray genuinoArq = g.envolver(g.assinado);
    const QString nomeGenuino = artifactsDir(QStringLiteral("confianca")) + QStringLiteral("/genuino-") +
                                QString::fromLatin1(TypeParam::nome) + QStringLiteral(".xml");
    writeFile(nomeGenuino, genuinoArq);
    EXPECT_TRUE(AssinaturaConfere(nomeGenuino, {QString::fromLatin1(g.elemento)},
                                  QString::fromLatin1(TypeParam::ns())));
    for (bool peloArquivo : {false, true}) {
        const auto c = this->carregar(genuinoArq, peloArquivo);
        EXPECT_FALSE(c.recusado) << peloArquivo;
        EXPECT_TRUE(c.perguntas.isEmpty()) << c.perguntas.join(u'|').toStdString();
        ASSERT_EQ(c.lidos.size(), 1) << peloArquivo;
    }
    // Taken when the user says so, as the purchase import does.
    QByteArray alterado = genuinoArq;
    alterado.replace(g.de, g.para);
    EXPECT_EQ(this->carregar(alterado, false, {true}).lidos.size(), 1);

    for (const TFalsificacao& f : Falsificacoes(g)) {
        if (QByteArrayView(f.nome) == kFalsificacaoQueXmlsecVerifica) {
            const QString caminho = artifactsDir(QStringLiteral("confianca")) +
                                    QStringLiteral("/embrulhado-") + QString::fromLatin1(TypeParam::nome) +
                                    QStringLiteral(".xml");
            writeFile(caminho, f.arquivo);
            EXPECT_TRUE(AssinaturaConfere(caminho, {QString::fromLatin1(g.elemento)},
                                          QString::fromLatin1(TypeParam::ns())));
        }
        for (bool peloArquivo : {false, true}) {
            SCOPED_TRACE(std::string(f.nome) + (peloArquivo ? " (arquivo)" : " (texto)"));
            const auto c = this->carregar(f.arquivo, peloArquivo);
            // Refused (raised, or nothing found to load) or put to the user.
            EXPECT_TRUE(c.recusado || !c.perguntas.isEmpty() || c.lidos.isEmpty());
            for (const QString& p : c.perguntas)
                EXPECT_TRUE(p.startsWith(QStringLiteral("A assinatura digital do XML não foi confirmada!")))
                    << p.toStdString();
            EXPECT_TRUE(c.lidos.isEmpty()) << c.lidos.join(u'\n').toStdString();
        }
    }
}

// -------------------------------------------------------------------------- events through the window

// How a family writes its events: element names, version and the cancellation or closing detail.
struct LeiauteEvento {
    QByteArray ns, raiz, proc, ret, versao, chave, tpEvento, nSeq, detalhe;
    QByteArray cnpj = kCNPJ.toUtf8(); // the author's

    QByteArray evento(const QByteArray& ch) const {
        return "<" + raiz + " xmlns=\"" + ns + "\" versao=\"" + versao + "\"><infEvento Id=\"ID" + tpEvento +
               ch + nSeq + "\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>" + cnpj + "</CNPJ><" + chave + ">" +
               ch + "</" + chave + "><dhEvento>" + amanhaComOffset() + "</dhEvento><tpEvento>" + tpEvento +
               "</tpEvento><nSeqEvento>1</nSeqEvento>" + detalhe + "</infEvento></" + raiz + ">";
    }
    // The events with the authority's answer, as it hands them out.
    QByteArray comResposta(const QByteArray& eventos, const QByteArray& ch) const {
        return "<" + proc + " xmlns=\"" + ns + "\" versao=\"" + versao + "\">" + eventos + "<" + ret +
               " versao=\"" + versao +
               "\"><infEvento><tpAmb>2</tpAmb><verAplic>SP</verAplic><cOrgao>35</cOrgao><cStat>135</cStat>"
               "<xMotivo>Evento registrado e vinculado</xMotivo><" +
               chave + ">" + ch + "</" + chave + "><tpEvento>" + tpEvento +
               "</tpEvento><nSeqEvento>1</nSeqEvento><dhRegEvento>" + amanhaComOffset() +
               "</dhRegEvento><nProt>135260000000002</nProt></infEvento></" + ret + "></" + proc + ">";
    }
};

template <bool Alfa> struct EventoCTeDe : Emissor<Alfa> {
    static constexpr const char* nome = Alfa ? "EventoCTeAlfa" : "EventoCTe";
    static constexpr int modelo = 57;
    static constexpr const char* tabela = "CTE";
    static constexpr const char* eventos = "CTE_EVENTOS";
    static LeiauteEvento leiaute() {
        return {kNsCTe,
                "eventoCTe",
                "procEventoCTe",
                "retEventoCTe",
                "4.00",
                "chCTe",
                "110111",
                "001",
                "<detEvento versaoEvento=\"4.00\"><evCancCTe><descEvento>Cancelamento</descEvento><nProt>"
                "135260000000001</nProt><xJust>CTE Cancelada devido a erro nos dados.</xJust></evCancCTe>"
                "</detEvento>"};
    }
};

// A CT-e's correction letter, another of the issuer's events.
inline LeiauteEvento CorrecaoCTe(LeiauteEvento l) {
    l.tpEvento = "110110";
    l.detalhe = "<detEvento versaoEvento=\"4.00\"><evCCeCTe><descEvento>Carta de Correcao</descEvento>"
                "<infCorrecao><grupoAlterado>compl</grupoAlterado><campoAlterado>xObs</campoAlterado>"
                "<valorAlterado>Entrega pela manha</valorAlterado></infCorrecao><xCondUso>" +
                cte::kCondUsoCCeCTe.toUtf8() + "</xCondUso></evCCeCTe></detEvento>";
    return l;
}

template <bool Alfa> struct EventoCTeOSDe : EventoCTeDe<Alfa> {
    static constexpr const char* nome = Alfa ? "EventoCTeOSAlfa" : "EventoCTeOS";
    static constexpr int modelo = 67;
    static constexpr const char* tabela = "CTEOS";
    static constexpr const char* eventos = "CTEOS_EVENTOS";
};

// The MDF-e's event layout takes a key with letters, though its document layout does not.
template <bool Alfa> struct EventoMDFeDe : Emissor<Alfa> {
    static constexpr const char* nome = Alfa ? "EventoMDFeAlfa" : "EventoMDFe";
    static constexpr int modelo = 58;
    static constexpr const char* tabela = "MDF";
    static constexpr const char* eventos = "MDF_EVENTOS";
    static LeiauteEvento leiaute() {
        return {
            kNsMDFe,
            "eventoMDFe",
            "procEventoMDFe",
            "retEventoMDFe",
            "3.00",
            "chMDFe",
            "110112",
            "001",
            "<detEvento versaoEvento=\"3.00\"><evEncMDFe><descEvento>Encerramento</descEvento><nProt>"
            "935260000000001</nProt><dtEnc>2026-12-16</dtEnc><cUF>35</cUF><cMun>3550308</cMun></evEncMDFe>"
            "</detEvento>"};
    }
};

// A manifest's driver inclusion, another of the issuer's events.
inline LeiauteEvento InclusaoCondutorMDFe(LeiauteEvento l) {
    l.tpEvento = "110114";
    l.detalhe =
        "<detEvento versaoEvento=\"3.00\"><evIncCondutorMDFe><descEvento>Inclusao Condutor</descEvento>"
        "<condutor><xNome>JOAO DA SILVA</xNome><CPF>12345678909</CPF></condutor></evIncCondutorMDFe>"
        "</detEvento>";
    return l;
}

using EventoCTe = EventoCTeDe<false>;
using EventoCTeOS = EventoCTeOSDe<false>;
using EventoMDFe = EventoMDFeDe<false>;

// The carried NF-e 4.00 layouts take no letters in a CNPJ: its issuer is all digits.
struct EventoNFe : Emissor<false> {
    static constexpr const char* nome = "EventoNFe";
    static constexpr int modelo = 55;
    static constexpr const char* tabela = "NF";
    static constexpr const char* eventos = "NF_EVENTOS";
    static LeiauteEvento leiaute() {
        return {
            kNsNFe,
            "evento",
            "procEventoNFe",
            "retEvento",
            "1.00",
            "chNFe",
            "110111",
            "01",
            "<verEvento>1.00</verEvento><detEvento versao=\"1.00\"><descEvento>Cancelamento</descEvento>"
            "<nProt>135260000000001</nProt><xJust>Nota cancelada por erro nos dados.</xJust></detEvento>"};
    }
};

// An NF-e's correction letter, another of the issuer's events.
inline LeiauteEvento CorrecaoNFe(LeiauteEvento l) {
    l.tpEvento = "110110";
    l.detalhe =
        "<verEvento>1.00</verEvento><detEvento versao=\"1.00\"><descEvento>Carta de Correcao</descEvento>"
        "<xCorrecao>Correcao do endereco de entrega</xCorrecao><xCondUso>" +
        nfe::kCondicaoUsoCCe.toUtf8() + "</xCondUso></detEvento>";
    return l;
}
// The recipient's confirmation of the operation (an NF-e manifestation).
inline LeiauteEvento ConfirmacaoNFe(LeiauteEvento l) {
    l.tpEvento = "210200";
    l.detalhe = "<verEvento>1.00</verEvento><detEvento versao=\"1.00\"><descEvento>Confirmacao da Operacao"
                "</descEvento></detEvento>";
    return l;
}

// The issuer's events of each family besides its own cancellation or closing.
inline std::vector<LeiauteEvento> OutrosDoEmitente(const LeiauteEvento& l) {
    if (l.raiz == "eventoMDFe")
        return {InclusaoCondutorMDFe(l)};
    return {l.raiz == "evento" ? CorrecaoNFe(l) : CorrecaoCTe(l)};
}

struct JanelaEventos : TFormEventos {
    using TFormEventos::AoAtivar;
};

template <class F> class EventoRecebido : public BancoProdutos {
  protected:
    EventoRecebido() {
        // Each family's reader, as the program registers it.
        ligacoes::InstalarEventos();
        config().SetADM(true);
        m_fonteCA = net::FonteArquivoCA();
        net::FonteArquivoCA() = [] { return caPem(); };
    }
    ~EventoRecebido() override { net::FonteArquivoCA() = m_fonteCA; }

    static QByteArray chave(int numero) {
        return MontarChaveAcesso(35, F::cnpj(), 1, QDate(2026, 12, 1), numero, 1, 12345678, F::modelo)
            .toUtf8();
    }
    // A row of the family's documents under the key; its id.
    int documento(const QByteArray& chave) {
        executar(QStringLiteral("INSERT INTO %1 (CHAVE) VALUES ('%2')")
                     .arg(QString::fromLatin1(F::tabela), QString::fromLatin1(chave)));
        return inteiro(QStringLiteral("SELECT MAX(ID) FROM %1").arg(QString::fromLatin1(F::tabela)));
    }
    // The row's stored document, as far as its issuer: emit with its CPF (11 digits) or CNPJ.
    void emitido(int id, const QString& documento) {
        const QString tabela = QString::fromLatin1(F::tabela);
        const QString raiz = tabela == u"NF"      ? QStringLiteral("NFe")
                             : tabela == u"MDF"   ? QStringLiteral("MDFe")
                             : tabela == u"CTEOS" ? QStringLiteral("CTeOS")
                                                  : QStringLiteral("CTe");
        const QString inf = tabela == u"NF"    ? QStringLiteral("infNFe")
                            : tabela == u"MDF" ? QStringLiteral("infMDFe")
                                               : QStringLiteral("infCte");
        const QString campo = documento.size() == 11 ? QStringLiteral("CPF") : QStringLiteral("CNPJ");
        executar(
            QStringLiteral("UPDATE %1 SET XML = '<%2><%3><emit><%4>%5</%4></emit></%3></%2>' WHERE ID = %6")
                .arg(tabela, raiz, inf, campo, documento)
                .arg(id));
    }
    int eventos(int id) {
        return inteiro(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = %3")
                           .arg(QString::fromLatin1(F::eventos), F::modelo == 55   ? QStringLiteral("ID_NF")
                                                                 : F::modelo == 58 ? QStringLiteral("ID_MDF")
                                                                 : F::modelo == 67
                                                                     ? QStringLiteral("ID_CTEOS")
                                                                     : QStringLiteral("ID_CTE"))
                           .arg(id));
    }
    // The file imported through the window into the document, every question answered No; whether it
    // raised.
    bool importar(int id, const QByteArray& arquivo) {
        const QString caminho = m_pasta.file(QStringLiteral("evento.xml"));
        writeFile(caminho, arquivo);
        TKdSistemaUIFalso sistema;
        sistema.respostas = {caminho};
        JanelaEventos j;
        j.ID = id;
        j.Modelo = F::modelo;
        j.AoAtivar();
        try {
            j.btnImportar->click();
        } catch (const std::exception&) {
            return false;
        }
        return true;
    }
    std::function<QString()> m_fonteCA;
    TempDir m_pasta;
};

using FamiliasEvento = ::testing::Types<EventoCTe, EventoCTeOS, EventoMDFe, EventoNFe, EventoCTeDe<true>,
                                        EventoCTeOSDe<true>, EventoMDFeDe<true>>;
TYPED_TEST_SUITE(EventoRecebido, FamiliasEvento, NomeFamilia);

// The forger holds a genuine event of document A and wants one stored against document B.
TYPED_TEST(EventoRecebido, GenuinoEntraEFalsificacoesNaoGuardamNada) {
    const QByteArray chaveA = this->chave(101), chaveB = this->chave(102);
    const int idA = this->documento(chaveA), idB = this->documento(chaveB);
    TDocumentoGenuino g;
    LeiauteEvento l = TypeParam::leiaute();
    l.cnpj = TypeParam::cnpj().toUtf8();
    g.assinado =
        AssinarEvento(QString::fromUtf8(l.evento(chaveA)), QString::fromLatin1(l.raiz), TypeParam::alfa)
            .toUtf8();
    g.elemento = "infEvento";
    g.de = chaveA;
    g.para = chaveB;
    g.envolver = [l, chaveB](const QByteArray& eventos) { return l.comResposta(eventos, chaveB); };

    const QByteArray genuino = l.comResposta(g.assinado, chaveA);
    const QString nome = ArtefatoDeEvento(QStringLiteral("confianca-") +
                                              QString::fromLatin1(TypeParam::nome) + QStringLiteral(".xml"),
                                          QString::fromUtf8(genuino));
    EXPECT_TRUE(AssinaturaConfere(nome, {QStringLiteral("infEvento")}, QString::fromLatin1(l.ns)));

    for (const TFalsificacao& f : Falsificacoes(g)) {
        SCOPED_TRACE(f.nome);
        this->dialogos().perguntas.clear();
        this->dialogos().avisos.clear();
        this->importar(idB, f.arquivo);
        this->importar(idA, f.arquivo);
        EXPECT_FALSE(this->dialogos().perguntas.isEmpty() && this->dialogos().avisos.isEmpty());
        EXPECT_EQ(this->eventos(idA) + this->eventos(idB), 0);
    }
    // The genuine event belongs to A only.
    this->dialogos().perguntas.clear();
    this->importar(idB, genuino);
    EXPECT_EQ(this->eventos(idB), 0);
    EXPECT_TRUE(this->importar(idA, genuino));
    EXPECT_EQ(this->eventos(idA), 1);
    EXPECT_TRUE(this->dialogos().perguntas.isEmpty()) << this->dialogos().perguntas.join(u'|').toStdString();
}

// An event is imported only as its author's, the party its type allows: the document's cancellation (the
// closing, for a manifest) and its other issuer's events (a correction letter, a driver inclusion)
// authored by another company and validly signed by that company's own certificate from the trusted CA
// are refused with no question, the user told which author came and which party was expected, nothing
// stored; the issuer's own enter. An NF-e recipient's manifestation enters as the recipient's.
TYPED_TEST(EventoRecebido, SoOAutorQueOTipoPermiteEntra) {
    CertificadoOutroTitular(); // before the events it signs exist
    const QByteArray ch = this->chave(103);
    const int id = this->documento(ch);
    LeiauteEvento proprio = TypeParam::leiaute();
    proprio.cnpj = TypeParam::cnpj().toUtf8();
    std::vector<LeiauteEvento> tipos = {proprio};
    for (const LeiauteEvento& l : OutrosDoEmitente(proprio))
        tipos.push_back(l);
    int guardados = 0;
    for (const LeiauteEvento& l : tipos) {
        SCOPED_TRACE(l.tpEvento.toStdString());
        const QByteArray forjado =
            l.comResposta(EventoDeOutroTitular(l.evento(ch), QString::fromLatin1(l.ns)), ch);
        const QString arquivo =
            ArtefatoDeEvento(QStringLiteral("outro-autor-") + QString::fromLatin1(TypeParam::nome) + u'-' +
                                 QString::fromLatin1(l.tpEvento) + QStringLiteral(".xml"),
                             QString::fromUtf8(forjado));
        EXPECT_TRUE(AssinaturaConfere(arquivo, {QStringLiteral("infEvento")}, QString::fromLatin1(l.ns)));
        this->dialogos().perguntas.clear();
        this->dialogos().avisos.clear();
        this->importar(id, forjado);
        EXPECT_EQ(this->eventos(id), guardados);
        EXPECT_TRUE(this->dialogos().perguntas.isEmpty())
            << this->dialogos().perguntas.join(u'|').toStdString();
        const QString avisos = this->dialogos().avisos.join(u'|');
        EXPECT_TRUE(avisos.contains(QString::fromLatin1(kCnpjOutroTitular))) << avisos.toStdString();
        EXPECT_TRUE(avisos.contains(QStringLiteral("só o emitente do documento (CNPJ ") + TypeParam::cnpj()))
            << avisos.toStdString();

        const QByteArray genuino = l.comResposta(
            AssinarEvento(QString::fromUtf8(l.evento(ch)), QString::fromLatin1(l.raiz), TypeParam::alfa)
                .toUtf8(),
            ch);
        EXPECT_TRUE(this->importar(id, genuino));
        EXPECT_EQ(this->eventos(id), ++guardados);
        EXPECT_TRUE(this->dialogos().perguntas.isEmpty())
            << this->dialogos().perguntas.join(u'|').toStdString();
    }
    if (TypeParam::modelo != 55)
        return;
    const LeiauteEvento manifestacao = ConfirmacaoNFe(proprio);
    this->dialogos().perguntas.clear();
    this->dialogos().avisos.clear();
    EXPECT_TRUE(this->importar(
        id, manifestacao.comResposta(
                EventoDeOutroTitular(manifestacao.evento(ch), QString::fromLatin1(kNsNFe)), ch)));
    EXPECT_EQ(this->eventos(id), guardados + 1) << this->dialogos().avisos.join(u'|').toStdString();
    EXPECT_TRUE(this->dialogos().perguntas.isEmpty()) << this->dialogos().perguntas.join(u'|').toStdString();
}

// A CPF issuer whose key form is also a company's CNPJ: an event is judged against the issuer the stored
// document names, never against the company whose root the key's digits could be read as; with no
// document stored, neither reading is taken. Each refusal is told and stores nothing.
TYPED_TEST(EventoRecebido, EmitenteDoDocumentoNuncaLidoDaChave) {
    CertificadosDoCpfComoCnpj();
    const QByteArray ch =
        MontarChaveAcesso(35, chaves::CpfComoCnpj, 1, QDate(2026, 12, 1), 104, 1, 12345678, TypeParam::modelo)
            .toUtf8();
    const int id = this->documento(ch);
    const LeiauteEvento l = TypeParam::leiaute();
    const QString ns = QString::fromLatin1(l.ns);
    const QByteArray daEmpresa = l.comResposta(EventoDaEmpresaDaRaizDoCpf(l.evento(ch), ns), ch);
    const QByteArray daPessoa = l.comResposta(EventoDaPessoaDoCpf(l.evento(ch), ns), ch);
    const auto recusado = [&](const QByteArray& arquivo, const QString& motivo) {
        this->dialogos().perguntas.clear();
        this->dialogos().avisos.clear();
        this->importar(id, arquivo);
        EXPECT_EQ(this->eventos(id), 0);
        EXPECT_TRUE(this->dialogos().perguntas.isEmpty())
            << this->dialogos().perguntas.join(u'|').toStdString();
        const QString avisos = this->dialogos().avisos.join(u'|');
        EXPECT_TRUE(avisos.contains(motivo)) << avisos.toStdString();
    };
    // No document stored: the key alone names no issuer.
    recusado(daEmpresa, QStringLiteral("sem o documento, o emitente da chave pode ser"));
    recusado(daPessoa, QStringLiteral("sem o documento, o emitente da chave pode ser"));
    // The document names the person: the company is refused, the person's own event enters.
    this->emitido(id, chaves::CpfComoCnpj);
    recusado(daEmpresa, QStringLiteral("só o emitente do documento (CPF ") + chaves::CpfComoCnpj + u')');
    this->dialogos().perguntas.clear();
    this->dialogos().avisos.clear();
    EXPECT_TRUE(this->importar(id, daPessoa));
    EXPECT_EQ(this->eventos(id), 1) << this->dialogos().avisos.join(u'|').toStdString();
    EXPECT_TRUE(this->dialogos().perguntas.isEmpty()) << this->dialogos().perguntas.join(u'|').toStdString();
}

// An event whose signed half writes its type twice (first a type any party may register, then the
// document's cancellation or closing) is refused by the window as by the consultation and the
// distribution: it fails its own schema, whoever signed it, and the author rule never reads the first type
// alone. Nothing is stored, nothing asked, the user told.
TYPED_TEST(EventoRecebido, DoisTiposNoEventoRecusados) {
    CertificadoOutroTitular();
    const QByteArray ch = this->chave(105);
    const int id = this->documento(ch);
    LeiauteEvento l = TypeParam::leiaute();
    l.cnpj = TypeParam::cnpj().toUtf8();
    const QByteArray deQualquerUm = l.raiz == "evento"      ? "110150"
                                    : l.raiz == "eventoCTe" ? "610110"
                                                            : "110117";
    const QByteArray tipo = "<tpEvento>" + l.tpEvento + "</tpEvento>";
    const QByteArray doisTipos =
        l.evento(ch).replace(tipo, "<tpEvento>" + deQualquerUm + "</tpEvento>" + tipo);
    ASSERT_TRUE(doisTipos.contains(deQualquerUm));
    const QString ns = QString::fromLatin1(l.ns);
    const struct {
        const char* nome;
        QByteArray arquivo;
    } casos[] = {
        {"de outra empresa", l.comResposta(EventoDeOutroTitular(doisTipos, ns), ch)},
        {"do emitente", l.comResposta(AssinarEvento(QString::fromUtf8(doisTipos), QString::fromLatin1(l.raiz),
                                                    TypeParam::alfa)
                                          .toUtf8(),
                                      ch)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString arquivo =
            ArtefatoDeEvento(QStringLiteral("dois-tipos-") + QString::fromLatin1(TypeParam::nome) + u'-' +
                                 QString::fromLatin1(c.nome).replace(u' ', u'-') + QStringLiteral(".xml"),
                             QString::fromUtf8(c.arquivo));
        EXPECT_TRUE(AssinaturaConfere(arquivo, {QStringLiteral("infEvento")}, ns));
        this->dialogos().perguntas.clear();
        this->dialogos().avisos.clear();
        this->importar(id, c.arquivo);
        EXPECT_EQ(this->eventos(id), 0);
        EXPECT_TRUE(this->dialogos().perguntas.isEmpty())
            << this->dialogos().perguntas.join(u'|').toStdString();
        const QString avisos = this->dialogos().avisos.join(u'|');
        EXPECT_TRUE(avisos.startsWith(QStringLiteral("O evento não foi aceito: ")) &&
                    avisos.contains(QStringLiteral("tpEvento")))
            << avisos.toStdString();
    }
}

// Every place the program inserts into an events table, found in its sources: a statement naming a table of
// the schema's events tables (…_EVENTOS) or the window's registered one. Each is a road an event reaches a
// table by, and known: the window's import (events from files, through the one gate), or the storing of
// an event the program itself signed and sent, built from the authority's answer once that answer was
// held to the event sent. A new road fails here until it is given the gate and a place in this list.
struct InsercaoDeEvento {
    QString arquivo;
    int linha = 0;
};
std::vector<InsercaoDeEvento> InsercoesNasTabelasDeEventos() {
    std::vector<InsercaoDeEvento> achadas;
    const QString raiz = sourceDir();
    static const QRegularExpression insercao(QStringLiteral(
        "INSERT\\s+INTO\\s+(?:\\w*_EVENTOS|%1_EVENTOS|\"\\)\\s*\\+\\s*texto\\(t->eventos\\))"));
    for (const char* camada : {"app", "registers", "devices", "sales", "fiscal", "shell", "database", "dfe",
                               "nfe", "cte", "mdfe"}) {
        QDirIterator it(raiz + u'/' + QString::fromLatin1(camada),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString caminho = it.next();
            const QString codigo = QString::fromUtf8(readFile(caminho));
            for (auto m = insercao.globalMatch(codigo); m.hasNext();) {
                const qsizetype onde = m.next().capturedStart();
                achadas.push_back(
                    {QDir(raiz).relativeFilePath(caminho), int(codigo.left(onde).count(u'\n')) + 1});
            }
        }
    }
    return achadas;
}

// The roads each insertion belongs to, by the file that holds it.
const std::map<QString, const char*> kViasDeEventos = {
    {QStringLiteral("fiscal/comum/ui/UnitEventos.cpp"), "importação de arquivo pela janela de eventos"},
    {QStringLiteral("fiscal/nfe/EventosNFDados.cpp"), "evento enviado pela NF-e/NFC-e (resposta conferida)"},
    {QStringLiteral("fiscal/transport/EventosCTe.cpp"),
     "evento enviado pelo CT-e e CT-e OS (resposta conferida)"},
    {QStringLiteral("fiscal/transport/EventosMDFe.cpp"), "evento enviado pelo MDF-e (resposta conferida)"},
};

TEST(ViasDeEventos, CadaInsercaoNumaTabelaDeEventosEUmaViaConhecida) {
    const std::vector<InsercaoDeEvento> achadas = InsercoesNasTabelasDeEventos();
    ASSERT_GE(achadas.size(), kViasDeEventos.size());
    std::set<QString> vistas;
    for (const InsercaoDeEvento& i : achadas) {
        const auto via = kViasDeEventos.find(i.arquivo);
        ASSERT_NE(via, kViasDeEventos.end())
            << i.arquivo.toStdString() << ':' << i.linha << ": uma via nova até as tabelas de eventos";
        std::cout << "[ via ] " << i.arquivo.toStdString() << ':' << i.linha << " - " << via->second << '\n';
        vistas.insert(i.arquivo);
    }
    EXPECT_EQ(vistas.size(), kViasDeEventos.size()) << "uma via da lista já não existe";
}

// The road from outside, the window's import, fed in every family the same bad events the consultation
// and the distribution refuse: another author, two types in the signed half, an issuer's event on a key
// whose CPF form is also a CNPJ with no document stored. Each refused and told, with no question and no
// row.
TYPED_TEST(EventoRecebido, ViaDeForaRecusaOsMesmosEventos) {
    ASSERT_EQ(
        std::count_if(kViasDeEventos.begin(), kViasDeEventos.end(),
                      [](const auto& v) { return v.first.startsWith(QStringLiteral("fiscal/comum/ui/")); }),
        1);
    CertificadoOutroTitular();
    CertificadosDoCpfComoCnpj();
    const QByteArray ch = this->chave(106);
    const QByteArray chCpf =
        MontarChaveAcesso(35, chaves::CpfComoCnpj, 1, QDate(2026, 12, 1), 106, 1, 12345678, TypeParam::modelo)
            .toUtf8();
    const int id = this->documento(ch), idCpf = this->documento(chCpf);
    LeiauteEvento l = TypeParam::leiaute();
    l.cnpj = TypeParam::cnpj().toUtf8();
    const QString ns = QString::fromLatin1(l.ns);
    const QByteArray tipo = "<tpEvento>" + l.tpEvento + "</tpEvento>";
    const QByteArray doisTipos = l.evento(ch).replace(tipo, "<tpEvento>110150</tpEvento>" + tipo);
    const struct {
        const char* nome;
        int documento;
        QByteArray arquivo;
    } casos[] = {
        {"outro autor", id, l.comResposta(EventoDeOutroTitular(l.evento(ch), ns), ch)},
        {"dois tipos", id, l.comResposta(EventoDeOutroTitular(doisTipos, ns), ch)},
        {"chave de CPF que é um CNPJ", idCpf,
         l.comResposta(EventoDaEmpresaDaRaizDoCpf(l.evento(chCpf), ns), chCpf)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        this->dialogos().perguntas.clear();
        this->dialogos().avisos.clear();
        this->importar(c.documento, c.arquivo);
        EXPECT_EQ(this->eventos(c.documento), 0);
        EXPECT_TRUE(this->dialogos().perguntas.isEmpty())
            << this->dialogos().perguntas.join(u'|').toStdString();
        ASSERT_EQ(this->dialogos().avisos.size(), 1);
        EXPECT_TRUE(this->dialogos().avisos.first().startsWith(QStringLiteral("O evento não foi aceito: ")))
            << this->dialogos().avisos.first().toStdString();
    }
}

} // namespace confiancarecebidos
