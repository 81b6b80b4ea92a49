/*
 * Ties the parts of the NF-e component together: it builds the notes, events and web services,
 * turns the settings into service addresses, versions and schema files, and runs the main
 * operations. Sending clears the old answers, signs, validates, transmits and then prints. The web
 * service objects live as long as the component and are reused, so an operation fills in their
 * fields before it calls Executar. The schema file names found are shared between calls and
 * guarded by a lock.
 */
#include "nfe/services/McNFe.h"

#include "nfe/services/McNFeWebServices.h"
#include "nfe/services/distribuicao/McNFeDistribuicao.h"
#include "nfe/services/eventos/McNFeServicosEventos.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/util/ChaveAcesso.h"

#include <QDir>

namespace nfe {

// Holds an event object of its own, apart from the one TMcNFe keeps in m_eventoNFe.
TCartaCorrecao::TCartaCorrecao() : m_cce(std::make_unique<nfe::TEventoNFe>()) {}

// Defined in this file because unique_ptr needs the complete TEventoNFe to delete it.
TCartaCorrecao::~TCartaCorrecao() = default;

TMcNFe::TMcNFe() {
    // The event-code converters must be known before any answer is read; registering is idempotent.
    RegistrarConversaoEventoNFe();
    // The notes and the web services receive *this while it is still being built; the web services
    // come last, when the other members already exist.
    m_notasFiscais = std::make_unique<TNotasFiscais>(*this);
    m_cartaCorrecao = std::make_unique<TCartaCorrecao>();
    m_eventoNFe = std::make_unique<nfe::TEventoNFe>();
    m_inutNFe = std::make_unique<TinutNFe>();
    m_webServices = std::make_unique<TWebServices>(*this);
}

// The notes and the web services, which were given a reference to this object, go first, while the
// rest of it still stands. The DANFE is not deleted, only told that its component is going away.
TMcNFe::~TMcNFe() {
    m_notasFiscais.reset();
    m_webServices.reset();
    m_cartaCorrecao.reset();
    m_eventoNFe.reset();
    m_inutNFe.reset();
    if (m_danfe)
        m_danfe->Notification(this);
}

std::unique_ptr<TConfiguracoes> TMcNFe::CriarConfiguracoes() {
    return std::make_unique<TConfiguracoesNFe>(this);
}

void TMcNFe::SetDANFE(TMcNFeDANFeVinculo* danfe) {
    TMcNFeDANFeVinculo::Vincular(*this, m_danfe, danfe, &TMcNFe::SetDANFE);
}

// Built on the first call and kept until the program ends, so the reference stays valid. Several
// codes can share one outcome: 150 counts as authorised just like 100, and 155 as cancelled just
// like 101.
const TDFeCodigosStatus& TMcNFe::CodigosStatus() {
    static const TDFeCodigosStatus codigos{.LoteRecebido = 103,
                                           .LoteProcessado = 104,
                                           .LoteEmProcessamento = 105,
                                           .Autorizado = {100, 150},
                                           .Cancelado = {101, 151, 155},
                                           .Denegado = {110, 301, 302, 303}};
    return codigos;
}

void TMcNFe::SetStatus(TStatusNFe status) {
    if (status == m_status)
        return;
    // Stored before the handler runs, so the handler sees the new status. Setting the current
    // status again returns above and raises no event.
    m_status = status;
    if (OnStatusChange)
        OnStatusChange(*this);
}

void TMcNFe::EnviarEmail(const QString& para, const QString& assunto, const QStringList* mensagem,
                         const QStringList* cc, const QStringList* anexos, QIODevice* streamDocumento,
                         const QString& nomeDocumento, const QStringList* replyTo, const QStringList* cco) {
    SetStatus(TStatusNFe::stNFeEmail);
    try {
        TMcDFe::EnviarEmail(para, assunto, mensagem, cc, anexos, streamDocumento, nomeDocumento, replyTo,
                            cco);
    } catch (...) {
        // Without this a failed send would leave the component in the e-mail status; the exception
        // then goes on to the caller unchanged.
        SetStatus(TStatusNFe::stNFeOcioso);
        throw;
    }
    SetStatus(TStatusNFe::stNFeOcioso);
}

// ------------------------------------------------------------------------------- model and layouts

QString TMcNFe::ObterNomeModelo() const {
    // The cast is needed because Configuracoes() is not const; the settings are only read here.
    return ModeloDFToPrefixo(const_cast<TMcNFe*>(this)->Configuracoes().Geral().ModeloDF());
}

TMcDFe::TEsquemaDetalheEvento TMcNFe::EsquemaDoDetalheEvento(const QString& tpEvento,
                                                             const QString& chave) const {
    bool ok = false;
    const TMcTipoEvento tipo = StrToTpEventoNFe(ok, tpEvento);
    // An event code that is not known and an event type without a detail schema both end as
    // schErro, and so as an empty result.
    const TSchemaNFe schema = ok ? SchemaDoDetalheEvento(tipo) : TSchemaNFe::schErro;
    if (schema == TSchemaNFe::schErro)
        return {};
    QString nome = SchemaEventoToStr(schema);
    // The EPEC's detail differs by the document's model, which its key carries.
    if (schema == TSchemaNFe::schEnvEPEC) {
        bool modelo = false;
        nome += ModeloDFToPrefixo(
            StrToModeloDF(modelo, chave.mid(util::chave::Modelo.inicio, util::chave::Modelo.tamanho)));
    }
    return {nome, false};
}

// NFC-e 3.10 is decided by the state alone: cUF 13 gives false, 35 gives true. Otherwise the
// version decides, so an NF-e in 3.00 gives false, and 3.10 or 4.00 gives true.
bool TMcNFe::UsaLayoutAutorizacao(TpcnVersaoDF versao, TpcnModeloDF modelo, int cUF) const {
    if (modelo == TpcnModeloDF::moNFCe && versao == TpcnVersaoDF::ve310)
        return cUF != 13;
    return versao > TpcnVersaoDF::ve300;
}

void TMcNFe::ObterServicoDoLayout(TLayOut layout, double& versao, QString& url, QString& servico,
                                  QString& soapAction) {
    ObterServicoDoLayout(layout, Configuracoes().Geral().ModeloDF(), Configuracoes().WebServices().UF(),
                         versao, url, servico, soapAction);
}

void TMcNFe::ObterServicoDoLayout(TLayOut layout, TpcnModeloDF modelo, const QString& uf, double& versao,
                                  QString& url, QString& servico, QString& soapAction) {
    TConfiguracoesNFe& c = Configuracoes();
    // A contingency emission through SVC-AN or SVC-RS replaces the state, even one the caller
    // passed in uf.
    QString secao = uf;
    if (c.Geral().FormaEmissao() == TMcTipoEmissao::teSVCAN)
        secao = QStringLiteral("SVC-AN");
    else if (c.Geral().FormaEmissao() == TMcTipoEmissao::teSVCRS)
        secao = QStringLiteral("SVC-RS");
    // versao goes into the lookup holding the configured version, and the texts are emptied so
    // that nothing from an earlier call remains in them.
    versao = VersaoDFToDouble(c.Geral().VersaoDF());
    url.clear();
    servico.clear();
    soapAction.clear();
    ObterServicoDoIni(ModeloDFToPrefixo(modelo), secao, c.WebServices().Ambiente(), LayOutToServico(layout),
                      versao, url, servico, soapAction);
}

QString TMcNFe::LerVersaoDoLayout(TLayOut layout) {
    TConfiguracoesNFe& c = Configuracoes();
    const double v = LerVersaoDoIni(ObterNomeModelo(), c.WebServices().UF(), c.WebServices().Ambiente(),
                                    LayOutToServico(layout), VersaoDFToDouble(c.Geral().VersaoDF()));
    // Two decimals are always written, so 4 becomes "4.00".
    return QString::number(v, 'f', 2);
}

QString TMcNFe::SchemaDoServico(const QString& servico) const {
    bool ok = false;
    const TLayOut layout = ServicoToLayOut(ok, servico);
    if (!ok)
        return {};
    const TSchemaNFe schema = LayOutToSchema(layout);
    return schema == TSchemaNFe::schErro ? QString() : SchemaNFeToStr(schema);
}

QString TMcNFe::ObterArquivoSchema(TLayOut layout, double versao) {
    // Every note of a batch asks for the same file: the folder is read once per layout and version.
    const QString chave = Configuracoes().Arquivos().PathSchemas() + u'|' + QString::number(int(layout)) +
                          u'|' + QString::number(versao, 'f', 2);
    // Held from the lookup to the insert, because both touch the shared table. The key includes
    // the folder, so a changed schema path does not find the old entries.
    const std::lock_guard trava(TravaTabelas());
    if (const auto it = m_arquivosSchema.constFind(chave); it != m_arquivosSchema.constEnd())
        return it.value();
    QString schema = SchemaDoServico(LayOutToServico(layout));
    if (schema.isEmpty())
        return {};
    // The layout names the note's schema "Nfe"; the official file is "nfe_v4.00.xsd", and this
    // file system tells the cases apart.
    const QString prefixo = schema + QStringLiteral("_v");
    const QStringList arquivos =
        QDir(Configuracoes().Arquivos().PathSchemas()).entryList({QStringLiteral("*.xsd")});
    // Takes over the spelling found in the folder: "Nfe_v" matches "nfe_v4.00.xsd", and the first
    // three characters make the name "nfe". The "_v" in the prefix keeps a longer schema name from
    // matching a shorter one.
    for (const QString& a : arquivos)
        if (a.startsWith(prefixo, Qt::CaseInsensitive)) {
            schema = a.left(schema.size());
            break;
        }
    QString arquivo;
    VersaoSchemaNaPasta(schema, versao, arquivo);
    m_arquivosSchema.insert(chave, arquivo);
    return arquivo;
}

// The folder and the name are joined without a separator, so PathSchemas has to end with one. A
// version of zero or less gives an empty name.
QString TMcNFe::GerarNomeArquivoSchema(TSchemaNFe schema, double versao) {
    if (versao <= 0)
        return {};
    QString nome = Configuracoes().Arquivos().PathSchemas() + SchemaEventoToStr(schema);
    if (schema == TSchemaNFe::schEnvEPEC)
        nome += ObterNomeModelo();
    return nome + QStringLiteral("_v") + QString::number(versao, 'f', 2) + QStringLiteral(".xsd");
}

// --------------------------------------------------------------------------------------- operations

bool TMcNFe::Enviar(const QString& lote, bool imprimir, bool sincrono, bool zipado) {
    m_webServices->Enviar.Clear();
    m_webServices->Retorno.Clear();
    const int n = m_notasFiscais->Count();
    if (n <= 0)
        LancarErro(QStringLiteral("ERRO: Nenhuma NF-e adicionada ao Lote"));
    // Exactly 50 notes pass; 51 are reported with their count.
    if (n > 50)
        LancarErro(
            QStringLiteral(
                "ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: ") +
            QString::number(n));
    // Signing comes before validation because the NF-e schema requires the Signature element.
    m_notasFiscais->AssinarTodas();
    m_notasFiscais->ValidarTodas();
    const bool resultado = m_webServices->EnviaNFe(lote, sincrono, zipado);
    // Does not depend on resultado: each note is judged by its own confirmation, so the confirmed
    // ones print even when the call as a whole returns false.
    if (imprimir && m_danfe)
        for (const auto& nota : *m_notasFiscais)
            if (nota->Confirmada())
                nota->ImprimirNota();
    return resultado;
}

bool TMcNFe::Consultar(const QString& chave, bool extrairEventos) {
    if (m_notasFiscais->Count() == 0 && chave.isEmpty())
        LancarErro(QStringLiteral("ERRO: Nenhuma Nota Fiscal Eletrônica ou Chave Informada!"));
    TNFeConsulta& consulta = m_webServices->Consulta;
    if (!chave.isEmpty()) {
        // A key passed in takes precedence over the loaded notes, which are dropped from the
        // component.
        m_notasFiscais->Clear();
        consulta.SetNFeChave(chave);
        consulta.ExtrairEventos = extrairEventos;
        return consulta.Executar();
    }
    // Every note is consulted; the result says whether all of them were found.
    bool resultado = true;
    for (const auto& nota : *m_notasFiscais) {
        consulta.SetNFeChave(nota->NumID());
        consulta.ExtrairEventos = extrairEventos;
        // Executar stands on the left on purpose: with resultado first, && would skip the
        // remaining notes after one failure.
        resultado = consulta.Executar() && resultado;
    }
    return resultado;
}

bool TMcNFe::DistribuicaoDFe(int cUFAutor, const QString& cnpjCpf, const QString& ultNSU, const QString& nsu,
                             const QString& chNFe) {
    TDistribuicaoDFe& d = *m_webServices->DistribuicaoDFe;
    // All five fields are set on each call, since the object still holds those of the previous
    // query; an empty argument overwrites the old value.
    d.cUFAutor = cUFAutor;
    d.CNPJCPF = cnpjCpf;
    d.ultNSU = ultNSU;
    d.NSU = nsu;
    d.chNFe = chNFe;
    const bool resultado = d.Executar();
    if (!resultado)
        LancarErro(d.Msg);
    return resultado;
}

bool TMcNFe::DistribuicaoDFePorUltNSU(int cUFAutor, const QString& cnpjCpf, const QString& ultNSU) {
    // Leaves the single NSU and the key empty, so the query carries only the last NSU.
    return DistribuicaoDFe(cUFAutor, cnpjCpf, ultNSU, {}, {});
}

void TMcNFe::ImprimirEvento() {
    if (!m_danfe) {
        LancarErro(QStringLiteral("Componente DANFE não associado."));
        // Keeps the null pointer from being used below should LancarErro return.
        return;
    }
    m_danfe->ImprimirEVENTO(nullptr);
}

void TMcNFe::ImprimirEventoPDF() {
    if (!m_danfe) {
        LancarErro(QStringLiteral("Componente DANFE não associado."));
        return;
    }
    m_danfe->ImprimirEVENTOPDF(nullptr);
}

} // namespace nfe
