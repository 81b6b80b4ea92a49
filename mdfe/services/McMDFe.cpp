/*
 * Ties the parts of the MDF-e component together: the loaded manifests, the event batch, the web
 * services and an optional DAMDFE component for printing. Sending signs and validates the
 * manifests before transmission, and event sending completes the event from the loaded manifests
 * first. Schema names and service addresses are found by way of the layout tables and the
 * configuration. The operations share the same service objects, so an answer stays readable there
 * until the next call replaces it.
 */
#include "mdfe/services/McMDFe.h"

#include "dfe/conversao/mcnConversao.h"
#include "mdfe/services/McMDFeManifestos.h"
#include "mdfe/services/McMDFeWebServices.h"
#include "mdfe/services/distribuicao/McMDFeDistribuicao.h"
#include "mdfe/services/eventos/McMDFeEnvEvento.h"
#include "mdfe/services/eventos/McMDFeServicosEventos.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/util/ChaveAcesso.h"

namespace mdfe {

namespace {

// Always gives two decimals with a point, so 3 becomes "3.00", the form used in the schema file
// names.
QString versaoTexto(double versao) {
    return QString::number(versao, 'f', 2);
}

} // namespace

TMcMDFe::TMcMDFe() {
    m_manifestos = std::make_unique<TManifestos>(*this);
    m_eventoMDFe = std::make_unique<TEventoMDFe>();
    m_webServices = std::make_unique<TWebServices>(*this);
}

// The web services go first, because they were built with a reference to this component and its
// other parts should still exist while they are destroyed. A linked DAMDFE is told last.
TMcMDFe::~TMcMDFe() {
    m_webServices.reset();
    m_manifestos.reset();
    m_eventoMDFe.reset();
    if (m_damdfe)
        m_damdfe->Notification(this);
}

std::unique_ptr<TConfiguracoes> TMcMDFe::CriarConfiguracoes() {
    return std::make_unique<TConfiguracoesMDFe>(this);
}

void TMcMDFe::SetDAMDFE(TMcMDFeDAMDFeVinculo* damdfe) {
    TMcMDFeDAMDFeVinculo::Vincular(*this, m_damdfe, damdfe, &TMcMDFe::SetDAMDFE);
}

// The new value is stored before the handler runs, so a handler that reads the status sees the new
// one. Setting the current status again raises no event.
void TMcMDFe::SetStatus(TStatusMDFe status) {
    if (status == m_status)
        return;
    m_status = status;
    if (OnStatusChange)
        OnStatusChange(*this);
}

// The table is built at the first call and shared by all components from then on, which is why a
// reference can be returned.
const TDFeCodigosStatus& TMcMDFe::CodigosStatus() {
    static const TDFeCodigosStatus codigos{.LoteRecebido = 103,
                                           .LoteProcessado = 104,
                                           .LoteEmProcessamento = 105,
                                           .Autorizado = {100, 150},
                                           .Cancelado = {101, 151, 155},
                                           .Denegado = {110, 301, 302},
                                           .Encerrado = {132}};
    return codigos;
}

// Processed means authorised or denied: 100 and 302 count, while 103 (batch received) and 101
// (cancelled) do not.
bool TMcMDFe::CStatProcessado(int cStat) {
    return CodigosStatus().Autorizou(cStat) || CodigosStatus().Denegou(cStat);
}

void TMcMDFe::EnviarEmail(const QString& para, const QString& assunto, const QStringList* mensagem,
                          const QStringList* cc, const QStringList* anexos, QIODevice* streamDocumento,
                          const QString& nomeDocumento, const QStringList* replyTo, const QStringList* cco) {
    // The status shows the sending only while the base class works. Both ways out end in
    // stmOcioso, not in the earlier status, and an exception is passed on after the reset.
    SetStatus(TStatusMDFe::stmEmail);
    try {
        TMcDFe::EnviarEmail(para, assunto, mensagem, cc, anexos, streamDocumento, nomeDocumento, replyTo,
                            cco);
    } catch (...) {
        SetStatus(TStatusMDFe::stmOcioso);
        throw;
    }
    SetStatus(TStatusMDFe::stmOcioso);
}

// Explicit print requests go through here and fail with a clear message when no DAMDFE is linked.
// Enviar tests the link itself, because there a missing DAMDFE just means no printing.
TMcMDFeDAMDFeVinculo& TMcMDFe::damdfeExigido() const {
    if (!m_damdfe)
        throw EMcMDFeException(QStringLiteral("Componente DAMDFE não associado."));
    return *m_damdfe;
}

void TMcMDFe::ImprimirEvento() {
    damdfeExigido().ImprimirEVENTO(nullptr);
}

void TMcMDFe::ImprimirEventoPDF() {
    damdfeExigido().ImprimirEVENTOPDF(nullptr);
}

// ------------------------------------------------------------------------------- model and schemas

QString TMcMDFe::SchemaDoServico(const QString& servico) const {
    bool ok = false;
    const TLayOutMDFe layout = ServicoToLayOutMDFe(ok, servico);
    const TSchemaMDFe schema = LayOutMDFeToSchema(layout);
    // ok has to be tested as well as the schema: an unknown service comes back as LayMDFeRecepcao,
    // which would otherwise yield "MDFe". A known one such as "MDFeRetRecepcao" gives
    // "consReciMDFe".
    return ok && schema != TSchemaMDFe::schErro ? SchemaMDFeToStr(schema) : QString();
}

// Looks up the schema by the name of the modal's XML element. The comparison is exact, including
// letter case, so "rodo" is found and "Rodo" gives schErro.
TSchemaMDFe TMcMDFe::SchemaDoModal(const QString& elemento) {
    static const std::pair<const char*, TSchemaMDFe> grupos[] = {
        {"rodo", TSchemaMDFe::schmdfeModalRodoviario},
        {"aereo", TSchemaMDFe::schmdfeModalAereo},
        {"aquav", TSchemaMDFe::schmdfeModalAquaviario},
        {"ferrov", TSchemaMDFe::schmdfeModalFerroviario},
    };
    for (const auto& [grupo, schema] : grupos)
        if (elemento == QLatin1String(grupo))
            return schema;
    return TSchemaMDFe::schErro;
}

// Goes from layout to service name to schema name. A layout without a service ends in an empty
// result before the schema folder is consulted.
QString TMcMDFe::ArquivoSchemaDoLayout(TLayOutMDFe layout, double versao) {
    const QString schema = SchemaDoServico(LayOutMDFeToServico(layout));
    if (schema.isEmpty())
        return {};
    QString arquivo;
    VersaoSchemaNaPasta(schema, versao, arquivo);
    return arquivo;
}

// The path builder named after events only joins folder, schema name and version, so it serves the
// modal schemas too. schErro is stopped here, or it would produce a file name starting with
// "Erro".
QString TMcMDFe::ArquivoSchemaDoModal(const QString& elemento, double versao) {
    const TSchemaMDFe schema = SchemaDoModal(elemento);
    return schema == TSchemaMDFe::schErro ? QString() : ArquivoSchemaDoEvento(schema, versao);
}

TMcDFe::TEsquemaDetalheEvento TMcMDFe::EsquemaDoDetalheEvento(const QString& tpEvento,
                                                              const QString& /*chave*/) const {
    bool ok = false;
    const TMcTipoEvento tipo = StrToTpEventoMDFe(ok, tpEvento);
    // Two cases end in the empty result: a code the table does not know, and a known event type
    // without a detail schema. "110112" leads to "evEncMDFe".
    const TSchemaMDFe schema = ok ? SchemaDoDetalheEvento(tipo) : TSchemaMDFe::schErro;
    if (schema == TSchemaMDFe::schErro)
        return {};
    return {SchemaMDFeToStr(schema), true};
}

QString TMcMDFe::ArquivoSchemaDoEvento(TSchemaMDFe schema, double versao) {
    if (versao == 0)
        return {};
    // For schevEncMDFe at version 3 the name is "evEncMDFe_v3.00.xsd". No separator is added, so
    // PathSchemas has to end with one. The file's existence is not checked, and version 0 gives an
    // empty path.
    return Configuracoes().Arquivos().PathSchemas() + SchemaMDFeToStr(schema) + QStringLiteral("_v") +
           versaoTexto(versao) + QStringLiteral(".xsd");
}

// ------------------------------------------------------------------------------ service addresses

void TMcMDFe::URLServicoDoLayout(TLayOutMDFe layout, double& versao, QString& url) {
    const TConfiguracoesMDFe& c = Configuracoes();
    // The configured layout version is the starting value handed to the lookup. The url is cleared
    // as well, so an address left in the caller's variable cannot pass for the result of this
    // lookup.
    versao = VersaoMDFeToDbl(c.Geral().VersaoDF());
    url.clear();
    ObterURLDoIni(ObterNomeModelo(), c.WebServices().UF(), c.WebServices().Ambiente(),
                  LayOutMDFeToServico(layout), versao, url);
}

QString TMcMDFe::VersaoServicoDoLayout(TLayOutMDFe layout) {
    const TConfiguracoesMDFe& c = Configuracoes();
    // Starts from the configured layout version, as URLServicoDoLayout does, but returns the
    // version found as text with two decimals.
    return versaoTexto(LerVersaoDoIni(ObterNomeModelo(), c.WebServices().UF(), c.WebServices().Ambiente(),
                                      LayOutMDFeToServico(layout), VersaoMDFeToDbl(c.Geral().VersaoDF())));
}

// ---------------------------------------------------------------------------------------- QR code

QString TMcMDFe::MontarURLQRCode(const TMDFe& mdfe) {
    // State and environment come from the manifest, not from the configuration, so the code fits
    // the document even when the component is set up for another state or environment.
    QString url = LerURLDoIni(ObterNomeModelo(), CUFtoUF(mdfe.Ide.cUF), mdfe.Ide.tpAmb,
                              QStringLiteral("URL-QRCode"), 0);
    // The parameters are appended directly, so the address needs its question mark first; one that
    // already contains it is left alone.
    if (!url.contains(u'?'))
        url += u'?';
    const QString chave = util::TextoId(mdfe.infMDFe.Id);
    url += QStringLiteral("chMDFe=") + chave + QStringLiteral("&tpAmb=") + TpAmbToStr(mdfe.Ide.tpAmb);
    if (mdfe.Ide.tpEmis == TMcTipoEmissao::teContingencia) {
        // Only a contingency manifest gets the sign parameter, computed from the access key. The
        // certificate is loaded just for this case, so the code of a normal manifest can be built
        // without one.
        SSL().CarregarCertificadoSeNecessario();
        url += QStringLiteral("&sign=") +
               QString::fromLatin1(
                   SSL().CalcHashDeTexto(chave.toUtf8(), TSSLDgst::dgstSHA1, TFormatoHash::fhBase64, true));
    }
    return url;
}

// ------------------------------------------------------------------------------------ operations

bool TMcMDFe::Enviar(const QString& lote, bool imprimir, bool sincrono) {
    TWebServices& ws = WebServices();
    // Old answers are cleared before the checks, so a refused batch does not leave the result of
    // an earlier transmission behind.
    ws.Enviar().Clear();
    ws.Retorno().Clear();
    if (m_manifestos->Count() <= 0)
        LancarErro(QStringLiteral("ERRO: Nenhum MDF-e adicionado ao Lote"));
    if (m_manifestos->Count() > 1)
        LancarErro(QStringLiteral("ERRO: Conjunto de MDF-e transmitidos (máximo de 1 MDF-e) excedido. "
                                  "Quantidade atual: ") +
                   QString::number(m_manifestos->Count()));
    // The order matters: validation has to see the document with its signature, and both steps
    // must be done before anything is transmitted.
    m_manifestos->Assinar();
    m_manifestos->Validar();
    const bool resultado = ws.EnviaMDFe(lote, sincrono);
    // Printing looks at the status of each manifest rather than at resultado, so a manifest that
    // was not authorised is not printed.
    if (imprimir && m_damdfe)
        for (const auto& m : *m_manifestos)
            if (CStatAutorizado(m->cStat()))
                m->Imprimir();
    return resultado;
}

bool TMcMDFe::Consultar(const QString& chave, bool extrairEventos) {
    // A key of blanks is a key given: the key check refuses it, as it refuses any key that is none.
    if (m_manifestos->Count() == 0 && chave.isEmpty())
        LancarErro(QStringLiteral("ERRO: Nenhum MDF-e ou Chave Informada!"));
    TMDFeConsulta& consulta = WebServices().Consulta();
    if (!chave.isEmpty()) {
        // A given key replaces whatever was loaded: the manifests are dropped and only this key is
        // queried. Callers who still need them must not pass a key.
        m_manifestos->Clear();
        consulta.SetMDFeChave(chave);
        consulta.ExtrairEventos = extrairEventos;
        consulta.Executar();
        return true;
    }
    // Without a key every loaded manifest is queried in turn through the same service object,
    // which afterwards holds the answer for the last one.
    for (const auto& m : *m_manifestos) {
        consulta.SetMDFeChave(m->NumID().trimmed());
        consulta.ExtrairEventos = extrairEventos;
        consulta.Executar();
    }
    return true;
}

// Completes the single event of the batch and sends it. The missing fields are written into the
// event itself, so they are still there after the call.
bool TMcMDFe::EnviarEvento(int64_t idLote) {
    TEventoMDFe& lote = *m_eventoMDFe;
    if (lote.Evento.Count() <= 0)
        LancarErro(QStringLiteral("ERRO: Nenhum Evento adicionado ao Lote"));
    if (lote.Evento.Count() > 1)
        LancarErro(QStringLiteral("ERRO: Conjunto de Eventos transmitidos (máximo de 1) excedido. "
                                  "Quantidade atual: ") +
                   QString::number(lote.Evento.Count()));
    TMDFeEnvEvento& servico = WebServices().EnvEvento();
    servico.idLote = idLote;
    for (const auto& item : lote.Evento) {
        TInfEvento& ev = item->InfEvento;
        if (ev.nSeqEvento == 0)
            ev.nSeqEvento = 1;
        // The configured environment replaces any value the caller put in the event.
        ev.tpAmb = Configuracoes().WebServices().Ambiente();
        // With no manifest loaded there is nothing to complete from, so the caller must have
        // supplied the key, the CNPJ and, for a cancellation, the protocol.
        if (m_manifestos->Count() == 0)
            continue;
        // An event without a key is the first manifest's; a key must be a loaded one's as the layout writes
        // it.
        const bool semChave = ev.chMDFe.trimmed().isEmpty();
        TManifesto* manifesto = &(*m_manifestos)[0];
        if (!semChave) {
            manifesto = nullptr;
            // The search does not stop at the first match; if two loaded manifests had the same
            // key, the later one would be used.
            for (const auto& m : *m_manifestos)
                if (util::MesmaChave(util::ChaveDoId(m->MDFe().infMDFe.Id), ev.chMDFe))
                    manifesto = m.get();
            if (!manifesto)
                LancarErro(QStringLiteral("Não existe MDFe com a chave [") + ev.chMDFe +
                           QStringLiteral("] carregado"));
        }
        if (!manifesto)
            continue;
        if (ev.CNPJ.trimmed().isEmpty())
            ev.CNPJ = manifesto->MDFe().Emit.CNPJCPF;
        if (semChave)
            ev.chMDFe = manifesto->NumID();
        // A cancellation must name the authorisation protocol. It is taken from the event, then
        // from the loaded manifest, and only if both are blank is the web service asked.
        if (ev.tpEvento == TMcTipoEvento::teCancelamento && ev.detEvento.nProt.trimmed().isEmpty()) {
            ev.detEvento.nProt = manifesto->MDFe().procMDFe.nProt;
            if (ev.detEvento.nProt.trimmed().isEmpty()) {
                TMDFeConsulta& consulta = WebServices().Consulta();
                // Relies on the key having been filled in above; for an event that came without
                // one, an earlier query would go out with a blank key.
                consulta.SetMDFeChave(ev.chMDFe);
                if (!consulta.Executar())
                    LancarErro(consulta.Msg);
                ev.detEvento.nProt = consulta.Protocolo;
            }
        }
    }
    const bool resultado = servico.Executar();
    if (!resultado)
        LancarErro(servico.Msg);
    return resultado;
}

} // namespace mdfe
