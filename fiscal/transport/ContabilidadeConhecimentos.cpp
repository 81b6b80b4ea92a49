/*
 * Supplies what is particular to the two conhecimento models, 57 and 67, to the shared code that
 * builds the accountant's monthly package and sends the fiscal mails. A family record carries the
 * table, the labels and the mail types. The functions below turn it into a structure of texts, SQL
 * and callbacks. The package structure is returned for later use, so its callbacks hold copies;
 * the mail structures are consumed before their function returns, so their callbacks may refer to
 * its locals. XML is read through the CT-e component, while the row is asked for what the XML
 * cannot tell.
 */
#include "fiscal/transport/ContabilidadeConhecimentos.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "cte/model/McCTeClasses.h"
#include "cte/services/McCTe.h"
#include "cte/services/McCTeConhecimentos.h"
#include "fiscal/comum/ConfigurarMc.h"
#include "fiscal/comum/ConsultaGuardada.h"
#include "fiscal/comum/OperacaoFiscal.h"
#include "fiscal/comum/RelatorioXMLMes.h"
#include "fiscal/comum/SituacaoImpressa.h"
#include "fiscal/transport/ComponenteCTe.h"
#include "fiscal/transport/EventosCTe.h"
#include "platform/core/Dialogos.h"

#include <QBuffer>
#include <QDir>

namespace fiscal {

namespace {

// Year before month, so file names sort by date: 05/03/2024 gives 202403.
QString mesAno(TDateTime data) {
    return DateToQDate(data).toString(QStringLiteral("yyyyMM"));
}

// Touches only these four fields; number, date, operation and value are left as the caller set
// them.
void tomador(TResumoDocumento& r, const QString& nome, const QString& documento, const cte::TEndereco& e) {
    r.destinatario = nome;
    r.CNPJCPF = documento;
    r.municipio = e.xMun;
    r.UF = e.UF;
}

} // namespace

// Built on the first call and kept until the program ends, so the reference may be held. The
// initialisers are positional and must follow the field order of TFamiliaConhecimento. The table
// name is concatenated into SQL, so it must remain a fixed identifier and never come from input.
const TFamiliaConhecimento& FamiliaCTe() {
    static const TFamiliaConhecimento f{57,
                                        QStringLiteral("CTE"),
                                        QStringLiteral("CTE"),
                                        TTipoEmail::tpCTE,
                                        TTipoEmail::tpXML_CTE,
                                        QStringLiteral("XML do CT-e não encontrado!")};
    return f;
}

const TFamiliaConhecimento& FamiliaCTeOS() {
    static const TFamiliaConhecimento f{67,
                                        QStringLiteral("CTEOS"),
                                        QStringLiteral("CTEOS"),
                                        TTipoEmail::tpCTEOS,
                                        TTipoEmail::tpXML_CTEOS,
                                        QStringLiteral("XML da CTEOS não encontrado!")};
    return f;
}

TLeitorResumoCTe::TLeitorResumoCTe() : m_mc(std::make_unique<cte::TMcCTe>()) {}
// Defined here, where cte::TMcCTe is a complete type, because unique_ptr needs that to destroy it.
TLeitorResumoCTe::~TLeitorResumoCTe() = default;

// One component serves successive calls, so a reader must not be shared by readings that overlap.
// The result is true whenever it returns; an unreadable text leaves by exception, with `r` still
// as the caller passed it.
bool TLeitorResumoCTe::Ler(const QByteArray& xml, TResumoDocumento& r) {
    // A stored text the component cannot read stops the summary with the component's own error (a text
    // holding no document meets the list's index error).
    m_mc->Conhecimentos().Clear();
    m_mc->Conhecimentos().CarregarGuardado(QString::fromUtf8(xml));
    const cte::TCTe& d = m_mc->Conhecimentos().GetItem(0).CTe();
    // Reset before filling, so a caller reusing `r` sees no value of the preceding document in a
    // field not set below.
    r = TResumoDocumento();
    r.numero = d.ide.nCT;
    r.emissao = d.ide.dhEmi;
    r.operacao = d.ide.natOp;
    r.valor = d.vPrest.vRec;
    // Model 67 has the tomador in a group of its own; model 57 names one of the document's parties
    // by a code, resolved below.
    if (d.ide.mod != 57) {
        tomador(r, d.toma.xNome, d.toma.CNPJCPF, d.toma.enderToma);
        return true;
    }
    // With tmDestinatario, for example, the name, CNPJ/CPF and address come from `dest`. A code
    // without a case here leaves the four tomador fields empty.
    switch (d.ide.toma03.toma) {
    case cte::TpcteTomador::tmRemetente:
        tomador(r, d.rem.xNome, d.rem.CNPJCPF, d.rem.enderReme);
        break;
    case cte::TpcteTomador::tmExpedidor:
        tomador(r, d.exped.xNome, d.exped.CNPJCPF, d.exped.enderExped);
        break;
    case cte::TpcteTomador::tmRecebedor:
        tomador(r, d.receb.xNome, d.receb.CNPJCPF, d.receb.enderReceb);
        break;
    case cte::TpcteTomador::tmDestinatario:
        tomador(r, d.dest.xNome, d.dest.CNPJCPF, d.dest.enderDest);
        break;
    case cte::TpcteTomador::tmOutros:
        tomador(r, d.ide.toma4.xNome, d.ide.toma4.CNPJCPF, d.ide.toma4.enderToma);
        break;
    }
    return true;
}

// `documentos.de` starts at FROM: the code using it puts its own column list in front and binds
// INICIO and FIM. The inner SELECT is needed because a WHERE cannot use an alias of its own level.
// A document issued on 31/01 at 15:30 becomes 31/01 and passes a FIM of 31/01, which the bare
// timestamp would exceed.
TPacoteContabil PacoteConhecimentos(const TFamiliaConhecimento& familia, TDateTime data, bool automatico) {
    TPacoteContabil r;
    // The emission time taken as a date, so the month's last day counts whole.
    r.documentos.de = QStringLiteral(" FROM (SELECT ID, CHAVE, CSTAT, XML, NCT NNF, CAST(DHEMI AS DATE) "
                                     "DATA_EMISSAO FROM ") +
                      familia.tabela + QStringLiteral(") D WHERE DATA_EMISSAO BETWEEN :INICIO AND :FIM");
    r.sigla = familia.sigla;
    r.rotulo = familia.sigla + u's';
    const QString pasta = TKdBase::LerPastaSistema();
    // The folder name carries the family, so the files of CTE and CTEOS do not mix.
    r.pastaTemporaria = pasta + QStringLiteral("/temp_xml_") + familia.sigla;
    r.arquivoRelatorio = r.pastaTemporaria + QStringLiteral("/Relatorio_") + familia.sigla + u'_' +
                         mesAno(data) + QStringLiteral(".csv");
    // Kept outside the temporary folder, unlike the report. For CTEOS in March 2024 the name is
    // Xml_CTEOS_202403.zip.
    r.arquivoZip = pasta + QStringLiteral("/xmls_env_contab/Xml_") + familia.sigla + u'_' + mesAno(data) +
                   QStringLiteral(".zip");
    r.tipoEmail = familia.tipoPacote;
    r.criarLeitor = [] { return std::make_unique<TLeitorResumoCTe>(); };
    // Copied so that the callback below does not depend on the lifetime of `familia`.
    const int modelo = familia.modelo;
    r.registrar = [modelo, data](bool possui) {
        InserirRelatorioXML(modelo, possui, data);
        if (RelatorioXMLRegistrado(modelo, data))
            RegistrarRelatorioXML(modelo);
    };
    r.automatico = automatico;
    r.avisoCorrecao = QStringLiteral("Existem ") +
                      (modelo == 57 ? QStringLiteral("ctes") : QStringLiteral("cteOSs")) +
                      QStringLiteral(" que necessitam de correção!");
    r.avisoEnviado = QStringLiteral("XMLs ") + familia.sigla + QStringLiteral(" enviados com sucesso!");
    // The accountant's package carries only documents that stand: a cancelled CT-e OS stays out.
    r.incluirCanceladas = modelo == 57;
    r.copiaEmissor = false;
    r.cabecalhoResumo =
        QStringLiteral("Numero;Data;OPeracao;Tomador;CNPJ / CPF;Municipio;UF;Total dos Servicos;Status");
    r.aposTotal = QStringLiteral(";");
    // Must keep the nine columns of the header above: number 0, date, the text, empty tomador,
    // zeroed CNPJ, empty municipality and UF, zero value, status 0. A column added to one must be
    // added to the other.
    r.linhaSemXml = [](TDateTime inicioMes) {
        return QStringLiteral("0;") + DateToQDate(inicioMes).toString(QStringLiteral("dd/MM/yyyy")) +
               QStringLiteral(";XML Auxente;;00.000.000/0000-00;;;") +
               TKdBase::FormatarValor(2, false, Currency()) + QStringLiteral(";0");
    };
    return r;
}

// `chave` is an output, set only once the files have been written. The callbacks capture
// parameters and locals by reference, so `documento` must not outlive this call.
void EnviarEmailTomador(TMotorFiscal& motor, const TFamiliaConhecimento& familia, int id, QString& chave,
                        transporte::TConfigurarDACTE configurarDACTE) {
    TEmailDocumento documento;
    documento.anexoPdf = QStringLiteral("DACTE");
    documento.tipoEmail = familia.tipoEmail;
    documento.codigos = &cte::TMcCTe::CodigosStatus();
    documento.pasta = QStringLiteral("temp_") + familia.sigla;
    documento.exportando = QStringLiteral("Exportando ") + familia.sigla + QStringLiteral(" selecionada...");
    documento.naoAutorizado =
        QStringLiteral("Só é permitido o envio de ") + familia.sigla + QStringLiteral("s autorizadas!");
    documento.dadosDestino = QStringLiteral("Pegando dados do Tomador...");
    // Written again on every mail: files left by an earlier try (before the authorisation came back, say)
    // would carry a document without its protocol.
    documento.gravar = [&](const QString& pasta, TDocumentoGravado& gravado) {
        QBuffer xml;
        xml.open(QIODevice::ReadWrite);
        ::transporte::CarregarXML(motor, familia.tabela, id, xml);
        cte::TMcCTe mc;
        // "XML ausente!" only for a row without XML; one that holds no document is named.
        if (!::transporte::CarregarDocumento(mc, xml)) {
            if (xml.data().trimmed().isEmpty())
                return false;
            throw Exception(familia.semXml);
        }
        // Raises on an invalid key before writing anything, so the key read next is known to be
        // valid. The `true` asks for the XML beside the PDF.
        gravado.pdf = ::transporte::GravarArquivos(
            mc, pasta, true, configurarDACTE,
            SituacaoDaLinha(motor, familia.tabela, id, cte::TMcCTe::CodigosStatus()));
        gravado.chave = chave = ::transporte::ChaveValida(mc);
        gravado.cstat = mc.Conhecimentos().GetItem(0).cStat();
        // Rebuilds the name GravarArquivos gave the XML. The folder is joined without a separator,
        // so `pasta` must arrive ending in one.
        gravado.xml = pasta + gravado.chave + QStringLiteral(".xml");
        return true;
    };
    // A document cancelled after its authorisation keeps the authorised XML: the row says which it is.
    documento.situacao = [&] {
        return executar(motor, QStringLiteral("Erro ao buscar a situação do documento!\r"),
                        [&](TOperacaoFiscal& op) {
                            TSQLQuery& q = op.sql(QStringLiteral("SELECT CSTAT FROM ") + familia.tabela +
                                                  QStringLiteral(" WHERE ID = :ID"));
                            p(q, "ID").SetAsInteger(id);
                            q.Open();
                            // A row that no longer exists counts as status 0.
                            const int cstat = q.Eof() ? 0 : c(q, "CSTAT").AsInteger();
                            q.Close();
                            return cstat;
                        });
    };
    documento.email = [&] {
        return executar(
            motor, QStringLiteral("Erro ao buscar o email do tomador!\r"), [&](TOperacaoFiscal& op) {
                TSQLQuery& q = op.sql(QStringLiteral("SELECT CLIENTES.EMAIL FROM ") + familia.tabela +
                                      QStringLiteral(" T LEFT JOIN CLIENTES ON T.ID_TOMADOR = CLIENTES.ID "
                                                     "WHERE T.ID = :ID"));
                p(q, "ID").SetAsInteger(id);
                q.Open();
                // Trimmed so that an address made only of blanks counts as missing and skips the
                // confirmation.
                const QString email = q.Eof() ? QString() : c(q, "EMAIL").AsString().trimmed();
                q.Close();
                return email;
            });
    };
    // A stored address is shown to be confirmed or changed; without one the shop alone gets the mail.
    documento.confirmarEmail = [](QString& email) {
        // An empty address returns true without opening the dialog; otherwise the dialog's own
        // answer is passed on.
        return email.isEmpty() ||
               Dialogos::atual().PedirTexto(nullptr, QStringLiteral("Email Tomador"),
                                            QStringLiteral("Digite o email do tomador"), email, true);
    };
    EnviarEmailDocumento(documento);
}

// `id` is the row of the correction letter, not of the conhecimento. `chave` and `sequencia` are
// outputs, and stay untouched when there is no temporary folder.
void EnviarEmailCartaCorrecao(
    TMotorFiscal& motor, const TFamiliaConhecimento& familia, int id, QString& chave, int& sequencia,
    const std::function<void(const QByteArray& xml, const QString& pasta)>& exportar) {
    const QString pasta = PastaTemporariaFiscal();
    if (pasta.isEmpty())
        return;
    QByteArray xml;
    TEmailCarta carta;
    executar(motor, QStringLiteral("Erro ao carregar dados da CCE!\r"), [&](TOperacaoFiscal& op) {
        // Every %1 takes the table name: for CTE the query reads CTE_CARTA_CORRECAO and joins on
        // ID_CTE.
        TSQLQuery& q =
            op.sql(QStringLiteral("SELECT CCE.XML, T.CHAVE, CCE.SEQUENCIA, C.EMAIL FROM %1_CARTA_CORRECAO "
                                  "CCE LEFT JOIN %1 T ON CCE.ID_%1 = T.ID LEFT JOIN CLIENTES C ON "
                                  "T.ID_TOMADOR = C.ID WHERE CCE.ID = :ID")
                       .arg(familia.tabela));
        p(q, "ID").SetAsInteger(id);
        q.Open();
        xml = c(q, "XML").AsBytes();
        chave = c(q, "CHAVE").AsString();
        sequencia = c(q, "SEQUENCIA").AsInteger();
        carta.email = c(q, "EMAIL").AsString();
        q.Close();
    });
    // Built only after the query, since the file name depends on the key and sequence read there.
    carta.xml =
        pasta + u'/' + transporte::TEventosCTe::NomeEvento(QStringLiteral("110110"), chave, sequencia);
    // Drops the last four characters, so the event name must end in an extension of the length of
    // ".xml".
    carta.pdf = carta.xml.left(carta.xml.size() - 4) + QStringLiteral(".pdf");
    carta.exportar = [&] { exportar(xml, pasta); };
    // Calls the overload taking a TEmailCarta, not this function again; `xml` and `pasta` are
    // still alive while it runs.
    EnviarEmailCartaCorrecao(carta);
}

} // namespace fiscal
