/*
 * Ties the CT-e services, configuration, schema files and printer together behind one component.
 * The constructor builds the document list and event batch first and hands them to the service
 * objects, which then share them. Enviar, Consultar and EnviarEvento check or complete that shared
 * data, run a service object and leave the answers there for the caller. The lookups turn a layout
 * into a service name, and from that into a schema, an address or a version, using the configured
 * model, state and environment. The contingency code and its check digit are static and depend on
 * their arguments alone.
 */
#include "cte/services/McCTe.h"

#include "cte/model/McCTeClasses.h"
#include "cte/services/McCTeConhecimentos.h"
#include "cte/services/McCTeConsulta.h"
#include "cte/services/McCTeRecepcao.h"
#include "cte/services/McCTeWebServices.h"
#include "cte/services/eventos/McCTeEnvEvento.h"
#include "cte/services/eventos/McCTeServicosEventos.h"
#include "cte/services/pcteInutCTe.h"

#include "dfe/conversao/mcnConversao.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/util/ChaveAcesso.h"
#include "platform/util/Digitos.h"
#include "platform/util/DocumentosBR.h"
#include "platform/util/Modulo11.h"

#include <QDir>

namespace cte {

namespace {

// The table's word for an environment in messages.
QString nomeAmbiente(TMcTipoAmbiente a) {
    return a == TMcTipoAmbiente::taProducao ? QStringLiteral("produção") : QStringLiteral("homologação");
}

// Two decimals whatever the value, so 4 becomes "4.00"; the schema file names are built with this
// form.
QString versaoTexto(double versao) {
    return QString::number(versao, 'f', 2);
}

QString doisDigitos(int n) {
    return QString::number(n).rightJustified(2, u'0');
}

} // namespace

// The order matters: the services take references to the document list and the event batch, so
// both must exist before them, and m_webServices must exist before its services are placed in it.
TMcCTe::TMcCTe() {
    m_conhecimentos = std::make_unique<TConhecimentos>(*this);
    m_eventoCTe = std::make_unique<TEventoCTe>();
    m_inutCTe = std::make_unique<TinutCTe>();
    m_webServices = std::make_unique<TWebServices>(*this);
    m_webServices->InstalarRecepcao(std::make_unique<TCTeRecepcao>(*this, *m_conhecimentos),
                                    std::make_unique<TCTeRetRecepcao>(*this, *m_conhecimentos));
    m_webServices->Recibo = std::make_unique<TCTeRecibo>(*this, *m_conhecimentos);
    m_webServices->Consulta = std::make_unique<TCTeConsulta>(*this, *m_conhecimentos);
    m_webServices->EnvEvento = std::make_unique<TCTeEnvEvento>(*this, *m_eventoCTe);
}

TMcCTe::~TMcCTe() {
    // The services go first, while the list and the batch they refer to are still alive. The
    // printer is told afterwards, so that it does not keep a pointer to a destroyed component.
    m_webServices.reset();
    if (m_dacte)
        m_dacte->Notification(this);
}

// Configuracoes() casts the base's object to TConfiguracoesCTe without checking, so this must
// create that type or one derived from it.
std::unique_ptr<TConfiguracoes> TMcCTe::CriarConfiguracoes() {
    return std::make_unique<TConfiguracoesCTe>(this);
}

void TMcCTe::SetDACTE(TMcCTeDACTEVinculo* dacte) {
    TMcCTeDACTEVinculo::Vincular(*this, m_dacte, dacte, &TMcCTe::SetDACTE);
}

void TMcCTe::SetStatus(TStatusCTe status) {
    if (status == m_status)
        return;
    // The new status is stored before the handler runs, so a handler that calls Status() sees it,
    // and one that sets the same status again returns at once instead of recursing.
    m_status = status;
    if (OnStatusChange)
        OnStatusChange(*this);
}

const TDFeCodigosStatus& TMcCTe::CodigosStatus() {
    // Built once on the first call and shared by every component; callers receive a reference to
    // this one table.
    static const TDFeCodigosStatus codigos{.LoteRecebido = 103,
                                           .LoteProcessado = 104,
                                           .LoteEmProcessamento = 105,
                                           .Autorizado = {100, 150},
                                           .Cancelado = {101, 151, 155},
                                           .Denegado = {110, 301, 302, 303}};
    return codigos;
}

void TMcCTe::EnviarEmail(const QString& para, const QString& assunto, const QStringList* mensagem,
                         const QStringList* cc, const QStringList* anexos, QIODevice* streamDocumento,
                         const QString& nomeDocumento, const QStringList* replyTo, const QStringList* cco) {
    // The status returns to idle on both ways out. The catch exists only for that: it rethrows the
    // same exception, so the caller still learns of the failure. Whatever the status was before
    // the call, it ends as stcOcioso.
    SetStatus(TStatusCTe::stcEmail);
    try {
        TMcDFe::EnviarEmail(para, assunto, mensagem, cc, anexos, streamDocumento, nomeDocumento, replyTo,
                            cco);
    } catch (...) {
        SetStatus(TStatusCTe::stcOcioso);
        throw;
    }
    SetStatus(TStatusCTe::stcOcioso);
}

TMcCTeDACTEVinculo& TMcCTe::dacteExigido() const {
    if (!m_dacte)
        throw EMcCTeException(QStringLiteral("Componente DACTE não associado."));
    return *m_dacte;
}

void TMcCTe::ImprimirEvento() {
    dacteExigido().ImprimirEVENTO(nullptr);
}

void TMcCTe::ImprimirEventoPDF() {
    dacteExigido().ImprimirEVENTOPDF(nullptr);
}

// ------------------------------------------------------------------------------- model and schemas

QString TMcCTe::ObterNomeModelo() const {
    return ModeloCTeToPrefixo(Configuracoes().Geral().ModeloDF());
}

QString TMcCTe::SchemaDoServico(const QString& servico) const {
    bool ok = false;
    const TLayOutCTe layout = ServicoToLayOutCTe(ok, servico);
    const TSchemaCTe schema = LayOutCTeToSchema(layout);
    // The layout is converted before ok is tested, so the schema found for an unknown service name
    // must be discarded here; both conditions are needed.
    return ok && schema != TSchemaCTe::schErro ? SchemaCTeToStr(schema) : QString();
}

TSchemaCTe TMcCTe::SchemaDoModal(const QString& elemento) {
    static const std::pair<const char*, TSchemaCTe> grupos[] = {
        {"rodo", TSchemaCTe::schcteModalRodoviario},  {"rodoOS", TSchemaCTe::schcteModalRodoviarioOS},
        {"aereo", TSchemaCTe::schcteModalAereo},      {"aquav", TSchemaCTe::schcteModalAquaviario},
        {"duto", TSchemaCTe::schcteModalDutoviario},  {"ferrov", TSchemaCTe::schcteModalFerroviario},
        {"multimodal", TSchemaCTe::schcteMultiModal},
    };
    // The comparison is exact and respects letter case, which keeps "rodo" apart from "rodoOS";
    // matching by prefix would confuse the two.
    for (const auto& [grupo, schema] : grupos)
        if (elemento == QLatin1String(grupo))
            return schema;
    return TSchemaCTe::schErro;
}

QString TMcCTe::ArquivoSchemaDoLayout(TLayOutCTe layout, double versao) {
    const QString schema = SchemaDoServico(LayOutCTeToServico(layout));
    if (schema.isEmpty())
        return {};
    // The file name comes back through the last argument and starts empty, so the caller gets an
    // empty text if the lookup sets nothing.
    QString arquivo;
    VersaoSchemaNaPasta(schema, versao, arquivo);
    return arquivo;
}

QString TMcCTe::ArquivoSchemaDoModal(const QString& elemento, double versao) {
    const TSchemaCTe schema = SchemaDoModal(elemento);
    return schema == TSchemaCTe::schErro ? QString() : ArquivoSchemaDoEvento(schema, versao);
}

TMcDFe::TEsquemaDetalheEvento TMcCTe::EsquemaDoDetalheEvento(const QString& tpEvento,
                                                             const QString& /*chave*/) const {
    bool ok = false;
    const TMcTipoEvento tipo = StrToTpEventoCTe(ok, tpEvento);
    // The event type counts only when the code was recognised. An unknown code and a known event
    // without a detail schema both end in the same empty answer.
    const TSchemaCTe schema = ok ? SchemaDoDetalheEvento(tipo) : TSchemaCTe::schErro;
    if (schema == TSchemaCTe::schErro)
        return {};
    return {SchemaCTeToStr(schema), true};
}

QString TMcCTe::ArquivoSchemaDoEvento(TSchemaCTe schema, double versao) {
    if (versao == 0)
        return {};
    // Only the path is composed; nothing checks that the file exists. No separator is added, so
    // PathSchemas() has to end with one. Version 4 gives a name ending in "_v4.00.xsd".
    return Configuracoes().Arquivos().PathSchemas() + SchemaCTeToStr(schema) + QStringLiteral("_v") +
           versaoTexto(versao) + QStringLiteral(".xsd");
}

// ------------------------------------------------------------------------------ service addresses

QString TMcCTe::UFSecaoServico() const {
    const TConfiguracoesCTe& c = Configuracoes();
    switch (c.Geral().FormaEmissao()) {
    case TMcTipoEmissao::teSVCAN:
        return QStringLiteral("SVC-AN");
    case TMcTipoEmissao::teSVCRS:
        return QStringLiteral("SVC-RS");
    case TMcTipoEmissao::teSVCSP:
        return QStringLiteral("SVC-SP");
    // In EPEC the state code decides: 35 gives SVC-RS, while 31 gives SVC-SP. The `...` case
    // ranges include both ends and are a GCC and Clang extension. A state added to one list must
    // not be in the other, since duplicate case values do not compile.
    case TMcTipoEmissao::teDPEC: {
        const int codigo = c.WebServices().UFCodigo();
        switch (codigo) {
        case 26:
        case 35:
        case 50:
        case 51:
            return QStringLiteral("SVC-RS");
        case 11 ... 17:
        case 21 ... 25:
        case 27 ... 29:
        case 31 ... 33:
        case 41 ... 43:
        case 52:
        case 53:
            return QStringLiteral("SVC-SP");
        default:
            return {};
        }
    }
    default:
        return c.WebServices().UF();
    }
}

void TMcCTe::URLServicoDoLayout(TLayOutCTe layout, double& versao, QString& url) {
    URLServicoDoLayout(layout, Configuracoes().Geral().ModeloDF(), versao, url);
}

void TMcCTe::URLServicoDoLayout(TLayOutCTe layout, TModeloCTe modelo, double& versao, QString& url) {
    const TConfiguracoesCTe& c = Configuracoes();
    // What the caller had in versao and url is dropped: the lookup starts from the configured
    // version and an empty address.
    versao = VersaoCTeToDbl(c.Geral().VersaoDF());
    url.clear();
    const QString lugar = UFSecaoServico();
    const QString servico = LayOutCTeToServico(layout);
    try {
        ObterURLDoIni(ModeloCTeToPrefixo(modelo), lugar, c.WebServices().Ambiente(), servico, versao, url);
    } catch (const EMcDFeServicoSemEndereco& e) {
        // A service the table does not declare keeps its original exception. Only one that is
        // declared without an address gets the clearer message below.
        if (!e.Declarado)
            throw;
        // The table lists the service there with no address: the authority does not publish it (the
        // public list has, for one, no CT-e OS reception for MS in homologation).
        throw EMcCTeException(
            QStringLiteral("O serviço \"%1\" (%2) não tem endereço publicado para %3 em %4: a autoridade "
                           "não oferece esse serviço nesse ambiente (sessão \"%5\" da tabela \"%6\")")
                .arg(servico, ModeloCTeToPrefixo(modelo), lugar, nomeAmbiente(c.WebServices().Ambiente()),
                     e.Secao, c.WebServices().NomeRecurso()));
    }
}

QString TMcCTe::VersaoServicoDoLayout(TLayOutCTe layout) {
    const TConfiguracoesCTe& c = Configuracoes();
    const double v = LerVersaoDoIni(ObterNomeModelo(), c.WebServices().UF(), c.WebServices().Ambiente(),
                                    LayOutCTeToServico(layout), VersaoCTeToDbl(c.Geral().VersaoDF()));
    return versaoTexto(v);
}

// ------------------------------------------------------------------------ QR code and contingency

QString TMcCTe::MontarURLQRCode(int cUF, const QString& idCTe, TMcTipoAmbiente tpAmb, TMcTipoEmissao tpEmis) {
    QString url = LerURLDoIni(QStringLiteral("CTe"), CUFtoUF(cUF), tpAmb, QStringLiteral("URL-QRCode"), 0);
    // The parameters are appended directly, so an address without a question mark needs one first.
    if (!url.contains(u'?'))
        url += u'?';
    const QString chave = util::TextoId(idCTe);
    url += QStringLiteral("chCTe=") + chave + QStringLiteral("&tpAmb=") + TpAmbToStr(tpAmb);
    // Only these two emission types need the certificate; for the others the text is built without
    // loading it. The signature covers the key alone, not the address or the environment.
    if (tpEmis == TMcTipoEmissao::teDPEC || tpEmis == TMcTipoEmissao::teFSDA) {
        SSL().CarregarCertificadoSeNecessario();
        url += QStringLiteral("&sign=") +
               QString::fromLatin1(
                   SSL().CalcHashDeTexto(chave.toUtf8(), TSSLDgst::dgstSHA1, TFormatoHash::fhBase64, true));
    }
    return url;
}

QString TMcCTe::MontarDadosContingencia(const TDadosContingenciaCTe& d) {
    QString uf, documento;
    if (!d.semParte) {
        const bool exterior = d.uf == u"EX";
        // The first two digits of a municipality code are its state, so 3550308 gives "35". A
        // party abroad gets 99 and fourteen zeros instead. An 11-digit CPF is filled with three
        // zeros on the left to reach the width of a CNPJ.
        uf = exterior ? QStringLiteral("99") : QString::number(d.cMun).left(2);
        documento = exterior ? QString(14, u'0') : d.cnpjCpf.trimmed().rightJustified(14, u'0').left(14);
    }
    QString tpEmis = QStringLiteral("0");
    if (d.tpEmis == TMcTipoEmissao::teContingencia || d.tpEmis == TMcTipoEmissao::teDPEC)
        tpEmis = QStringLiteral("2");
    else if (d.tpEmis == TMcTipoEmissao::teFSDA)
        tpEmis = QStringLiteral("5");
    // Two decimals, digits only: the value in cents, rounded half away from zero.
    const qint64 r = d.vTPrest.raw();
    // raw() counts ten-thousandths, so 12.345 is 123450, and (123450 + 50) / 100 gives 1235 cents.
    // Integer division truncates toward zero, which is why a negative value is negated, rounded
    // and negated back.
    const qint64 centavos = r >= 0 ? (r + 50) / 100 : -((-r + 50) / 100);
    QDate data;
    QTime hora;
    DecodificarDataHora(d.dhEmi, data, hora);
    // The widths add up to the 35 characters the check digit requires: state 2, emission type 1,
    // document 14, value 14, two ICMS flags and day 2. The flags are 1 for a nonzero value and 2
    // for zero. The value is written without its sign.
    const QString dados = uf + tpEmis + documento +
                          QString::number(centavos < 0 ? -centavos : centavos).rightJustified(14, u'0') +
                          (d.vICMS.raw() != 0 ? u'1' : u'2') + (d.vICMSOutraUF.raw() != 0 ? u'1' : u'2') +
                          doisDigitos(data.day());
    int digito = 0;
    // The result is not tested, because digito is 0 whenever the text is refused. Without a party
    // the text has only 19 characters, so it ends in that 0.
    CalcularDigitoContingencia(dados, digito);
    return dados + QString::number(digito);
}

bool TMcCTe::CalcularDigitoContingencia(const QString& texto, int& digito) {
    // Digits, and the letters of a taker's alphanumeric CNPJ (its first twelve characters, after the state
    // and the emission type), each worth its ASCII code minus 48 as in the access key.
    const QString dados = util::CompactarDocumento(texto);
    // Set before any check, so a false result comes with 0 and not with the caller's earlier
    // value.
    digito = 0;
    if (dados.size() != 35)
        return false;
    // Indexes 0 to 2 hold the state and emission type, and 3 to 14 the first twelve characters of
    // the document. A character that is not a digit passes only in the second range, where "A"
    // counts as 65 - 48 = 17.
    for (qsizetype i = 0; i < dados.size(); ++i)
        if (util::ValorDigito(dados[i]) < 0 && (i < 3 || i >= 15))
            return false;
    digito = util::Modulo11Alfanumerico(dados);
    return true;
}

// ----------------------------------------------------------------------------------------- operations

bool TMcCTe::Enviar(const QString& lote, bool imprimir, bool sincrono) {
    TWebServices& ws = WebServices();
    // Both services are cleared before the checks, so a refused batch does not leave the previous
    // sending's answers to be read as its own.
    ws.Enviar->Clear();
    ws.Retorno->Clear();
    const int quantos = m_conhecimentos->Count();
    if (quantos <= 0)
        LancarErro(QStringLiteral("ERRO: Nenhum CT-e adicionado ao Lote"));
    // The limit depends on the mode: two documents are already too many for a synchronous sending,
    // while an asynchronous one accepts up to 50.
    if (sincrono && quantos > 1)
        LancarErro(
            QStringLiteral(
                "ERRO: Conjunto de CT-e transmitidos (máximo de 1 CT-e) excedido. Quantidade atual: ") +
            QString::number(quantos));
    if (!sincrono && quantos > 50)
        LancarErro(
            QStringLiteral(
                "ERRO: Conjunto de CT-e transmitidos (máximo de 50 CT-e) excedido. Quantidade atual: ") +
            QString::number(quantos));
    // A document of the other environment is refused before it is signed (its QR code would be looked
    // up in the other environment's table).
    for (const auto& d : *m_conhecimentos)
        ws.Enviar->ConferirAmbiente(d->CTe().ide.tpAmb);
    // Signing comes before validation, so that the documents are validated in the form in which
    // they are sent.
    m_conhecimentos->Assinar();
    m_conhecimentos->Validar();
    // The configured model picks the route. EnviaOS takes no synchronous flag, so for CT-e OS
    // `sincrono` affects only the limits checked above.
    const bool ok = Configuracoes().Geral().ModeloDF() == TModeloCTe::moCTeOS ? ws.EnviaOS(lote)
                                                                              : ws.Envia(lote, sincrono);
    // Printing does not depend on ok: documents that were confirmed are printed even when the
    // sending as a whole reports false.
    if (m_dacte && imprimir)
        for (const auto& d : *m_conhecimentos)
            if (d->Confirmado())
                d->Imprimir();
    return ok;
}

bool TMcCTe::Consultar(const QString& chave, bool extrairEventos) {
    TCTeConsulta& consulta = *WebServices().Consulta;
    if (m_conhecimentos->Count() == 0 && chave.isEmpty())
        LancarErro(QStringLiteral("ERRO: Nenhum CT-e ou Chave Informada!"));
    if (!chave.isEmpty()) {
        // A given key takes precedence over the loaded documents, which are removed from the
        // component and not just skipped.
        m_conhecimentos->Clear();
        consulta.SetChaveAcesso(chave);
        consulta.ExtrairEventos = extrairEventos;
        consulta.Executar();
    } else {
        // One service object serves the whole loop, so the key and the flag are set again before
        // each run. The results of Executar are not combined into the return value; the caller
        // reads the outcome from the service.
        for (const auto& d : *m_conhecimentos) {
            consulta.SetChaveAcesso(d->NumID());
            consulta.ExtrairEventos = extrairEventos;
            consulta.Executar();
        }
    }
    return true;
}

bool TMcCTe::EnviarEvento(qint64 idLote) {
    TInfEventoCollection& eventos = m_eventoCTe->Evento;
    if (eventos.Count() == 0)
        LancarErro(QStringLiteral("ERRO: Nenhum Evento adicionado ao Lote"));
    if (eventos.Count() > 20)
        LancarErro(QStringLiteral(
                       "ERRO: Conjunto de Eventos transmitidos (máximo de 20) excedido. Quantidade atual: ") +
                   QString::number(eventos.Count()));
    TCTeEnvEvento& servico = *WebServices().EnvEvento;
    servico.idLote = idLote;
    for (int i = 0; i < eventos.Count(); ++i) {
        // A reference into the batch: the values completed below stay in the caller's events after
        // the call.
        TInfEvento& ev = eventos.Items(i)->InfEvento;
        if (ev.nSeqEvento == 0)
            ev.nSeqEvento = 1;
        // The configured environment replaces whatever the event carried, even when no document is
        // loaded.
        ev.tpAmb = Configuracoes().WebServices().Ambiente();
        // With no documents there is nothing to complete from, so the event goes out with the key,
        // issuer and protocol the caller gave it.
        if (m_conhecimentos->Count() == 0)
            continue;
        // An event without a key is the first CT-e's; a key must be a loaded one's as the layout writes it.
        const bool semChave = ev.chCTe.trimmed().isEmpty();
        Conhecimento* doc = nullptr;
        if (semChave) {
            doc = &m_conhecimentos->Items(0);
        } else {
            for (const auto& d : *m_conhecimentos)
                if (util::MesmaChave(util::ChaveDoId(d->CTe().infCTe.Id), ev.chCTe)) {
                    doc = d.get();
                    break;
                }
            if (!doc) {
                LancarErro(QStringLiteral("Não existe CTe com a chave [") + ev.chCTe +
                           QStringLiteral("] carregado"));
                // If LancarErro returns, doc is still null and the lines below would dereference
                // it, so the loop moves on to the next event.
                continue;
            }
        }
        if (ev.CNPJ.trimmed().isEmpty())
            ev.CNPJ = doc->CTe().Emit.CNPJ;
        // This must come before the cancellation step, whose query uses ev.chCTe.
        if (semChave)
            ev.chCTe = doc->NumID();
        // A cancellation needs the protocol being cancelled. The event's own value comes first,
        // then the one stored with the document, and the service is queried only when both are
        // blank.
        if (ev.tpEvento == TMcTipoEvento::teCancelamento && ev.detEvento.nProt.trimmed().isEmpty()) {
            ev.detEvento.nProt = doc->CTe().procCTe.nProt;
            if (ev.detEvento.nProt.trimmed().isEmpty()) {
                TCTeConsulta& consulta = *WebServices().Consulta;
                consulta.SetChaveAcesso(ev.chCTe);
                if (!consulta.Executar())
                    LancarErro(consulta.Msg);
                ev.detEvento.nProt = consulta.Protocolo;
            }
        }
    }
    // The batch is sent once, after the loop has gone through all its events.
    const bool ok = servico.Executar();
    if (!ok)
        LancarErro(servico.Msg);
    return ok;
}

} // namespace cte
