#include "tests/support/sefaz/AutoridadeFalsa.h"

#include "dfe/ssl/McDFeSSL.h"
#include "tests/support/TestSupport.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <zlib.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTimeZone>

#include <atomic>
#include <map>
#include <mutex>
#include <stdexcept>

namespace testsupport::sefaz {

namespace {

const QByteArray kSoap12 = "http://www.w3.org/2003/05/soap-envelope";
const QString kNsNFe = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

QString NomeLocal(xmlNodePtr n) {
    return QString::fromUtf8(reinterpret_cast<const char*>(n->name));
}

QString Namespace(xmlNodePtr n) {
    return n->ns && n->ns->href ? QString::fromUtf8(reinterpret_cast<const char*>(n->ns->href)) : QString();
}

QString QualificadoNoTexto(xmlNodePtr n) {
    if (n->ns && n->ns->prefix)
        return QString::fromUtf8(reinterpret_cast<const char*>(n->ns->prefix)) + u':' + NomeLocal(n);
    return NomeLocal(n);
}

xmlNodePtr PrimeiroFilho(xmlNodePtr n) {
    for (xmlNodePtr c = n ? n->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE)
            return c;
    return nullptr;
}

xmlNodePtr Filho(xmlNodePtr n, const char* nome) {
    for (xmlNodePtr c = n ? n->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && xmlStrcmp(c->name, BAD_CAST nome) == 0)
            return c;
    return nullptr;
}

// The raw text between the opening and the closing tag of an element named `qualificado`, as it was
// sent: the signed content must reach the checks byte for byte.
QByteArray Conteudo(const QByteArray& texto, const QString& qualificado) {
    const QByteArray abre = '<' + qualificado.toUtf8();
    int i = 0;
    for (;;) {
        i = texto.indexOf(abre, i);
        if (i < 0)
            return {};
        const char prox = i + abre.size() < texto.size() ? texto.at(i + abre.size()) : '\0';
        if (prox == '>' || prox == ' ' || prox == '/' || prox == '\t' || prox == '\r' || prox == '\n')
            break;
        i += abre.size();
    }
    const int fimAbre = texto.indexOf('>', i);
    if (fimAbre < 0 || texto.at(fimAbre - 1) == '/')
        return {};
    const int fecha = texto.lastIndexOf("</" + qualificado.toUtf8() + '>');
    if (fecha < fimAbre)
        return {};
    return texto.mid(fimAbre + 1, fecha - fimAbre - 1);
}

// Each whole element `<nome ...>...</nome>` of a document whose elements of that name do not nest.
QList<QByteArray> Elementos(const QByteArray& texto, const QByteArray& nome) {
    QList<QByteArray> lista;
    const QByteArray abre = '<' + nome;
    const QByteArray fecha = "</" + nome + '>';
    int i = 0;
    while ((i = texto.indexOf(abre, i)) >= 0) {
        const char prox = i + abre.size() < texto.size() ? texto.at(i + abre.size()) : '\0';
        if (prox != ' ' && prox != '>') {
            i += abre.size();
            continue;
        }
        const int f = texto.indexOf(fecha, i);
        if (f < 0)
            break;
        lista << texto.mid(i, f + fecha.size() - i);
        i = f + fecha.size();
    }
    return lista;
}

QString Texto(const QByteArray& xml, const QString& nome) {
    const QRegularExpression re(
        QStringLiteral("<(?:\\w+:)?%1(?:\\s[^>]*)?>([^<]*)</(?:\\w+:)?%1>").arg(nome));
    const auto m = re.match(QString::fromUtf8(xml));
    return m.hasMatch() ? m.captured(1) : QString();
}

QString Atributo(const QByteArray& xml, const QString& elemento, const QString& atributo) {
    const QRegularExpression re(QStringLiteral("<%1\\s[^>]*%2=\"([^\"]*)\"").arg(elemento, atributo));
    const auto m = re.match(QString::fromUtf8(xml));
    return m.hasMatch() ? m.captured(1) : QString();
}

QByteArray Esc(const QString& s) {
    return s.toHtmlEscaped().toUtf8();
}

QByteArray Tag(const char* nome, const QString& valor) {
    return QByteArray("<") + nome + '>' + Esc(valor) + "</" + nome + '>';
}

// Schema of a request document by its root (and, for events, by the event type).
QString SchemaDoPedido(const QString& raiz, const QByteArray& dados) {
    static const std::map<QString, QString> tabela = {
        {"consStatServ", "consStatServ_v4.00.xsd"}, {"enviNFe", "enviNFe_v4.00.xsd"},
        {"consReciNFe", "consReciNFe_v4.00.xsd"},   {"consSitNFe", "consSitNFe_v4.00.xsd"},
        {"inutNFe", "inutNFe_v4.00.xsd"},           {"ConsCad", "consCad_v2.00.xsd"},
        {"distDFeInt", "distDFeInt_v1.01.xsd"},
    };
    if (raiz == QLatin1String("envEvento")) {
        static const std::map<QString, QString> eventos = {
            {"110111", "envEventoCancNFe_v1.00.xsd"}, {"110112", "envEventoCancSubst_v1.00.xsd"},
            {"110110", "envCCe_v1.00.xsd"},           {"210200", "envConfRecebto_v1.00.xsd"},
            {"210210", "envConfRecebto_v1.00.xsd"},   {"210220", "envConfRecebto_v1.00.xsd"},
            {"210240", "envConfRecebto_v1.00.xsd"},   {"110140", "envEPEC_v1.00.xsd"},
        };
        const auto it = eventos.find(Texto(dados, QStringLiteral("tpEvento")));
        return it != eventos.end() ? it->second : QStringLiteral("envEvento_v1.00.xsd");
    }
    const auto it = tabela.find(raiz);
    return it != tabela.end() ? it->second : QString();
}

// The event's own detail schema, when the folder has one.
QString SchemaDoDetalhe(const QByteArray& evento) {
    const QString tp = Texto(evento, QStringLiteral("tpEvento"));
    QString nome = QStringLiteral("e%1_v1.00.xsd").arg(tp);
    if (tp == QLatin1String("110140")) {
        const QString chave = Texto(evento, QStringLiteral("chNFe"));
        nome = chave.mid(20, 2) == QLatin1String("65") ? QStringLiteral("e110140NFCe_v1.00.xsd")
                                                       : QStringLiteral("e110140NFe_v1.00.xsd");
    }
    const QString caminho = schemasDir() + "/nfe/" + nome;
    return QFile::exists(caminho) ? caminho : QString();
}

// An element taken out of its document keeps the default namespace it inherited there, so its
// canonical form (and its digest) is the same as in place.
QByteArray Isolado(QByteArray elemento) {
    const int fim = elemento.indexOf('>');
    if (fim > 0 && !elemento.left(fim).contains("xmlns=")) {
        const int nome =
            elemento.indexOf(' ') > 0 && elemento.indexOf(' ') < fim ? elemento.indexOf(' ') : fim;
        elemento.insert(nome, " xmlns=\"" + kNsNFe.toUtf8() + '"');
    }
    return elemento;
}

std::unique_ptr<TDFeSSL> Verificador() {
    auto ssl = std::make_unique<TDFeSSL>();
    ssl->SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
    ssl->SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
    ssl->SetArquivoCA(caPem());
    return ssl;
}

} // namespace

QString Pedido::Campo(const QString& nome) const {
    return Texto(dados, nome);
}

struct AutoridadeFalsa::Estado {
    mutable std::mutex trava;
    std::mutex validacao; // the verifier is not shared between threads
    std::unique_ptr<TDFeSSL> ssl = Verificador();
    QList<Pedido> pedidos;
    QHash<QString, Roteiro> roteiros;
    QHash<QString, QList<Resposta>> filas;
    QHash<QString, QByteArray> autorizadas;    // key -> protNFe
    QHash<QString, QList<QByteArray>> eventos; // key -> procEventoNFe
    QHash<QString, QList<QByteArray>> recibos; // receipt -> protNFe of its notes
    int sequencia = 0;
    qint64 protocolo = 0;
};

AutoridadeFalsa::AutoridadeFalsa() : AutoridadeFalsa(Opcoes{}) {}

AutoridadeFalsa::AutoridadeFalsa(const Opcoes& opcoes)
    : m_opcoes(opcoes), m_estado(std::make_unique<Estado>()) {
    ServidorHttpsTeste::Opcoes o;
    o.exigirCertificadoCliente = opcoes.exigirCertificadoCliente;
    m_servidor = std::make_unique<ServidorHttpsTeste>(o);
    m_servidor->responder([this](const ServidorHttpsTeste::Requisicao& r) { return tratar(r); });
}

AutoridadeFalsa::~AutoridadeFalsa() {
    parar();
}

int AutoridadeFalsa::porta() const {
    return m_servidor->porta();
}

QString AutoridadeFalsa::url(const QString& servico) const {
    return m_servidor->url(QStringLiteral("/ws/%1.asmx").arg(servico));
}

void AutoridadeFalsa::roteiro(const QString& servico, Roteiro r) {
    std::lock_guard t(m_estado->trava);
    m_estado->roteiros.insert(servico, std::move(r));
}

void AutoridadeFalsa::enfileirar(const QString& servico, const Resposta& r) {
    std::lock_guard t(m_estado->trava);
    m_estado->filas[servico] << r;
}

QList<Pedido> AutoridadeFalsa::pedidos() const {
    std::lock_guard t(m_estado->trava);
    return m_estado->pedidos;
}

QList<Pedido> AutoridadeFalsa::pedidos(const QString& servico) const {
    QList<Pedido> lista;
    for (const Pedido& p : pedidos())
        if (p.servico == servico)
            lista << p;
    return lista;
}

QStringList AutoridadeFalsa::erros() const {
    QStringList lista;
    for (const Pedido& p : pedidos())
        for (const QString& e : p.erros)
            lista << QStringLiteral("%1 #%2: %3").arg(p.servico).arg(p.numero).arg(e);
    return lista;
}

void AutoridadeFalsa::limpar() {
    std::lock_guard t(m_estado->trava);
    m_estado->pedidos.clear();
}

void AutoridadeFalsa::parar() {
    if (m_servidor)
        m_servidor->parar();
}

QHash<QString, QByteArray> AutoridadeFalsa::autorizadas() const {
    std::lock_guard t(m_estado->trava);
    return m_estado->autorizadas;
}

Pedido AutoridadeFalsa::ler(const ServidorHttpsTeste::Requisicao& r) {
    Pedido p;
    p.caminho = QString::fromUtf8(r.caminho);
    p.envelope = r.corpo;
    p.sujeitoCliente = r.sujeitoCliente;
    p.tipoConteudo = r.cabecalho("Content-Type");
    const QRegularExpression acao(QStringLiteral("action=\"?([^\";]*)\"?"));
    const auto m = acao.match(QString::fromUtf8(p.tipoConteudo));
    p.acao = m.hasMatch() ? m.captured(1).toUtf8() : r.cabecalho("SOAPAction");
    if (p.acao.size() >= 2 && p.acao.startsWith('"') && p.acao.endsWith('"'))
        p.acao = p.acao.mid(1, p.acao.size() - 2);
    if (!p.tipoConteudo.startsWith("application/soap+xml"))
        p.erros
            << QStringLiteral("tipo de conteúdo não é SOAP 1.2: %1").arg(QString::fromUtf8(p.tipoConteudo));

    xmlDocPtr doc =
        xmlReadMemory(r.corpo.constData(), int(r.corpo.size()), nullptr, nullptr, XML_PARSE_NONET);
    if (!doc) {
        p.erros << QStringLiteral("envelope não é XML bem formado");
        return p;
    }
    xmlNodePtr env = xmlDocGetRootElement(doc);
    if (!env || NomeLocal(env) != QLatin1String("Envelope") || Namespace(env).toUtf8() != kSoap12) {
        p.erros << QStringLiteral("raiz não é um Envelope SOAP 1.2");
        xmlFreeDoc(doc);
        return p;
    }
    xmlNodePtr header = Filho(env, "Header");
    if (xmlNodePtr cab = PrimeiroFilho(header))
        p.cabecalho = Conteudo(r.corpo, QualificadoNoTexto(cab));
    xmlNodePtr corpo = PrimeiroFilho(Filho(env, "Body"));
    if (!corpo) {
        p.erros << QStringLiteral("Body vazio");
        xmlFreeDoc(doc);
        return p;
    }
    p.servico = Namespace(corpo).section(u'/', -1);
    xmlNodePtr msg = corpo;
    if (!NomeLocal(corpo).contains(QLatin1String("DadosMsg"))) {
        p.operacao = NomeLocal(corpo);
        msg = PrimeiroFilho(corpo);
    }
    if (!msg) {
        p.erros << QStringLiteral("mensagem ausente no Body");
        xmlFreeDoc(doc);
        return p;
    }
    p.elementoCorpo = NomeLocal(msg);
    QByteArray dados = Conteudo(r.corpo, QualificadoNoTexto(msg));
    if (p.elementoCorpo.endsWith(QLatin1String("Zip"))) {
        dados = retorno::Gunzip(QByteArray::fromBase64(dados.trimmed()));
        if (dados.isEmpty())
            p.erros << QStringLiteral("corpo compactado não se descompacta");
    }
    p.dados = dados;
    xmlFreeDoc(doc);

    if (xmlDocPtr d =
            xmlReadMemory(dados.constData(), int(dados.size()), nullptr, nullptr, XML_PARSE_NONET)) {
        p.raiz = NomeLocal(xmlDocGetRootElement(d));
        xmlFreeDoc(d);
    } else if (!dados.isEmpty()) {
        p.erros << QStringLiteral("documento do pedido não é XML bem formado");
    }
    return p;
}

void AutoridadeFalsa::validar(Pedido& p) {
    if (p.raiz.isEmpty())
        return;
    std::lock_guard t(m_estado->validacao);
    TDFeSSL& ssl = *m_estado->ssl;
    const QString pasta = schemasDir() + "/nfe/";
    const QString schema = SchemaDoPedido(p.raiz, p.dados);
    QString msg;
    if (schema.isEmpty())
        p.erros << QStringLiteral("documento sem schema conhecido: %1").arg(p.raiz);
    else if (!ssl.Validar(p.dados, pasta + schema, msg))
        p.erros << QStringLiteral("schema %1: %2").arg(schema, msg);

    auto assinatura = [&](const QByteArray& elemento, const QString& caminho) {
        QString erro;
        if (!elemento.contains("<Signature"))
            p.erros << QStringLiteral("%1 sem assinatura").arg(caminho);
        else if (!ssl.ValidarAssinatura(Isolado(elemento), erro, caminho))
            p.erros << QStringLiteral("assinatura de %1 não confere: %2").arg(caminho, erro);
    };
    if (p.raiz == QLatin1String("enviNFe")) {
        for (const QByteArray& nfe : Elementos(p.dados, "NFe"))
            assinatura(nfe, QStringLiteral("NFe/infNFe"));
    } else if (p.raiz == QLatin1String("envEvento")) {
        for (const QByteArray& evento : Elementos(p.dados, "evento")) {
            assinatura(evento, QStringLiteral("evento/infEvento"));
            const QString detalhe = SchemaDoDetalhe(evento);
            const QList<QByteArray> det = Elementos(evento, "detEvento");
            if (!detalhe.isEmpty() && !det.isEmpty()) {
                if (!ssl.Validar(Isolado(det.first()), detalhe, msg))
                    p.erros << QStringLiteral("schema %1: %2").arg(detalhe.section(u'/', -1), msg);
            }
        }
    } else if (p.raiz == QLatin1String("inutNFe")) {
        assinatura(p.dados, QStringLiteral("inutNFe/infInut"));
    }
}

ServidorHttpsTeste::Resposta AutoridadeFalsa::tratar(const ServidorHttpsTeste::Requisicao& r) {
    Pedido p = ler(r);
    if (m_opcoes.validar)
        validar(p);
    Roteiro roteiro;
    std::optional<Resposta> daFila;
    {
        std::lock_guard t(m_estado->trava);
        p.numero = ++m_estado->sequencia;
        roteiro = m_estado->roteiros.value(p.servico);
        auto fila = m_estado->filas.find(p.servico);
        if (fila != m_estado->filas.end() && !fila->isEmpty())
            daFila = fila->takeFirst();
    }
    // Requests the authority refused are kept apart, so every file under soap/ is one a real
    // authority would accept. The file number runs over the whole process: several fakes may live in it.
    static std::atomic<int> arquivos{0};
    const QString servico = p.servico.isEmpty() ? QStringLiteral("desconhecido") : p.servico;
    const QString pasta = artifactsDir(
        (p.erros.isEmpty() ? QStringLiteral("soap/") : QStringLiteral("soap-recusados/")) + servico);
    p.arquivo = QStringLiteral("%1/%2-%3-%4.xml")
                    .arg(pasta, p.raiz.isEmpty() ? QStringLiteral("pedido") : p.raiz)
                    .arg(QCoreApplication::applicationPid())
                    .arg(++arquivos, 4, 10, QChar('0'));
    writeFile(p.arquivo, p.dados.isEmpty() ? p.envelope : p.dados);
    {
        std::lock_guard t(m_estado->trava);
        m_estado->pedidos << p;
    }

    Resposta resposta;
    if (daFila)
        resposta = *daFila;
    else if (roteiro)
        resposta = roteiro(p);
    else
        resposta = padrao(p);

    ServidorHttpsTeste::Resposta saida;
    saida.status = resposta.status;
    saida.atrasoMs = resposta.atrasoMs;
    saida.corpo = resposta.corpoBruto.isEmpty() ? envelopar(p, resposta.retorno) : resposta.corpoBruto;
    return saida;
}

QByteArray AutoridadeFalsa::envelopar(const Pedido& p, const QByteArray& ret) const {
    const QByteArray ns = (QStringLiteral("http://www.portalfiscal.inf.br/nfe/wsdl/") + p.servico).toUtf8();
    QByteArray corpo;
    if (!p.operacao.isEmpty()) {
        const QByteArray op = p.operacao.toUtf8();
        corpo = '<' + op + "Response xmlns=\"" + ns + "\"><" + op + "Result>" + ret + "</" + op +
                "Result></" + op + "Response>";
    } else {
        QString nome = p.elementoCorpo;
        nome.replace(QRegularExpression(QStringLiteral("DadosMsg(Zip)?$")), QStringLiteral("ResultMsg"));
        if (nome.isEmpty())
            nome = QStringLiteral("nfeResultMsg");
        const QByteArray n = nome.toUtf8();
        corpo = '<' + n + " xmlns=\"" + ns + "\">" + ret + "</" + n + '>';
    }
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"" + kSoap12 +
           "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body>" +
           corpo + "</soap:Body></soap:Envelope>";
}

Resposta AutoridadeFalsa::padrao(const Pedido& p) {
    retorno::Contexto c;
    c.tpAmb = m_opcoes.tpAmb;
    c.cUF = m_opcoes.cUF;
    c.verAplic = m_opcoes.verAplic;
    auto novoProtocolo = [this] {
        std::lock_guard t(m_estado->trava);
        return QStringLiteral("1%1%2")
            .arg(QDate::currentDate().year() % 100, 2, 10, QChar('0'))
            .arg(++m_estado->protocolo, 12, 10, QChar('0'));
    };
    Resposta r;
    if (!p.erros.isEmpty() && p.raiz.isEmpty()) {
        r.status = 500;
        r.corpoBruto =
            "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"" + kSoap12 +
            "\"><soap:Body><soap:Fault><soap:Code><soap:Value>soap:Receiver</soap:Value></soap:Code>"
            "<soap:Reason><soap:Text xml:lang=\"pt\">" +
            Esc(p.erros.join(QStringLiteral("; "))) +
            "</soap:Text></soap:Reason></soap:Fault></soap:Body></soap:Envelope>";
        return r;
    }
    if (!p.erros.isEmpty()) {
        // What an authority answers a request that fails its schema.
        r.retorno = retorno::StatusServico(225, QStringLiteral("Rejeição: Falha no Schema XML"), c);
        return r;
    }
    if (p.raiz == QLatin1String("consStatServ")) {
        r.retorno = retorno::StatusServico(107, QStringLiteral("Servico em Operacao"), c);
    } else if (p.raiz == QLatin1String("enviNFe")) {
        QList<QByteArray> prots;
        for (const QByteArray& nfe : retorno::NotasDoLote(p.dados)) {
            const QString chave = retorno::ChaveDaNota(nfe);
            const QByteArray prot = retorno::ProtNFe(chave, 100, QStringLiteral("Autorizado o uso da NF-e"),
                                                     novoProtocolo(), retorno::DigestDaNota(nfe), c);
            std::lock_guard t(m_estado->trava);
            m_estado->autorizadas.insert(chave, prot);
            prots << prot;
        }
        if (p.Campo(QStringLiteral("indSinc")) == QLatin1String("1") && prots.size() == 1) {
            r.retorno = retorno::RetEnviNFe(104, QStringLiteral("Lote processado"), prots.first(), {}, c);
        } else {
            QString nRec;
            {
                std::lock_guard t(m_estado->trava);
                nRec = QStringLiteral("%1%2")
                           .arg(c.cUF, 2, 10, QChar('0'))
                           .arg(++m_estado->protocolo, 13, 10, QChar('0'));
                m_estado->recibos.insert(nRec, prots);
            }
            r.retorno = retorno::RetEnviNFe(103, QStringLiteral("Lote recebido com sucesso"), {}, nRec, c);
        }
    } else if (p.raiz == QLatin1String("consReciNFe")) {
        const QString nRec = p.Campo(QStringLiteral("nRec"));
        QList<QByteArray> prots;
        bool existe;
        {
            std::lock_guard t(m_estado->trava);
            existe = m_estado->recibos.contains(nRec);
            prots = m_estado->recibos.value(nRec);
        }
        r.retorno = existe ? retorno::RetConsReciNFe(nRec, 104, QStringLiteral("Lote processado"), prots, c)
                           : retorno::RetConsReciNFe(nRec, 106, QStringLiteral("Lote não localizado"), {}, c);
    } else if (p.raiz == QLatin1String("consSitNFe")) {
        const QString chave = p.Campo(QStringLiteral("chNFe"));
        QByteArray prot;
        QList<QByteArray> eventos;
        {
            std::lock_guard t(m_estado->trava);
            prot = m_estado->autorizadas.value(chave);
            eventos = m_estado->eventos.value(chave);
        }
        const bool cancelada = std::any_of(eventos.begin(), eventos.end(), [](const QByteArray& e) {
            return e.contains("<tpEvento>110111</tpEvento>");
        });
        if (prot.isEmpty())
            r.retorno = retorno::RetConsSitNFe(
                chave, 217, QStringLiteral("Rejeição: NF-e não consta na base de dados da SEFAZ"), {}, {}, c);
        else if (cancelada)
            r.retorno = retorno::RetConsSitNFe(chave, 101, QStringLiteral("Cancelamento de NF-e homologado"),
                                               prot, eventos, c);
        else
            r.retorno = retorno::RetConsSitNFe(chave, 100, QStringLiteral("Autorizado o uso da NF-e"), prot,
                                               eventos, c);
    } else if (p.raiz == QLatin1String("envEvento")) {
        QList<QByteArray> rets;
        int orgao = c.cUF;
        for (const QByteArray& evento : Elementos(p.dados, "evento")) {
            retorno::Evento e;
            e.chave = Texto(evento, QStringLiteral("chNFe"));
            e.tpEvento = Texto(evento, QStringLiteral("tpEvento")).toInt();
            e.nSeqEvento = Texto(evento, QStringLiteral("nSeqEvento")).toInt();
            e.cOrgao = orgao = Texto(evento, QStringLiteral("cOrgao")).toInt();
            e.xEvento = Texto(evento, QStringLiteral("descEvento")) + QStringLiteral(" registrado");
            e.nProt = novoProtocolo();
            const QByteArray ret = retorno::RetEvento(e, c);
            rets << ret;
            const QByteArray proc = "<procEventoNFe versao=\"1.00\" xmlns=\"" + kNsNFe.toUtf8() + "\">" +
                                    evento + ret + "</procEventoNFe>";
            std::lock_guard t(m_estado->trava);
            m_estado->eventos[e.chave] << proc;
        }
        r.retorno = retorno::RetEnvEvento(p.Campo(QStringLiteral("idLote")), 128,
                                          QStringLiteral("Lote de Evento Processado"), orgao, rets, c);
    } else if (p.raiz == QLatin1String("inutNFe")) {
        r.retorno = retorno::RetInutNFe(
            102, QStringLiteral("Inutilização de número homologado"), p.Campo(QStringLiteral("ano")).toInt(),
            p.Campo(QStringLiteral("CNPJ")), p.Campo(QStringLiteral("mod")).toInt(),
            p.Campo(QStringLiteral("serie")).toInt(), p.Campo(QStringLiteral("nNFIni")).toInt(),
            p.Campo(QStringLiteral("nNFFin")).toInt(), novoProtocolo(), c);
    } else if (p.raiz == QLatin1String("ConsCad")) {
        const QString uf = p.Campo(QStringLiteral("UF"));
        const QString cnpj = p.Campo(QStringLiteral("CNPJ"));
        const QByteArray infCad = "<infCad>" + Tag("IE", QStringLiteral("111222333444")) + Tag("CNPJ", cnpj) +
                                  Tag("UF", uf) + Tag("cSit", "1") + Tag("indCredNFe", "1") +
                                  Tag("indCredCTe", "4") +
                                  Tag("xNome", QStringLiteral("EMPRESA TESTE LTDA")) + "</infCad>";
        r.retorno = retorno::RetConsCad(111, QStringLiteral("Consulta cadastro com uma ocorrência"), uf, cnpj,
                                        infCad, c);
    } else if (p.raiz == QLatin1String("distDFeInt")) {
        QString nsu = p.Campo(QStringLiteral("ultNSU"));
        if (nsu.isEmpty())
            nsu = p.Campo(QStringLiteral("NSU"));
        if (nsu.isEmpty())
            nsu = QStringLiteral("000000000000000");
        r.retorno =
            retorno::RetDistDFeInt(137, QStringLiteral("Nenhum documento localizado"), nsu, nsu, {}, c);
    } else {
        r.status = 500;
        r.corpoBruto = "servico desconhecido";
    }
    return r;
}

// ------------------------------------------------------------------------------------------- layouts

namespace retorno {

namespace {
QByteArray Ns() {
    return "xmlns=\"" + kNsNFe.toUtf8() + '"';
}
QString Dh(const Contexto& c) {
    return c.dhRecbto.isEmpty() ? Agora() : c.dhRecbto;
}
QByteArray N(int v, int largura = 0) {
    return QString::number(v).rightJustified(largura, u'0').toUtf8();
}
} // namespace

QString Agora() {
    const QDateTime agora = QDateTime::currentDateTime().toTimeZone(QTimeZone(-3 * 3600));
    return agora.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) + QStringLiteral("-03:00");
}

QByteArray StatusServico(int cStat, const QString& xMotivo, const Contexto& c) {
    return "<retConsStatServ versao=\"4.00\" " + Ns() + '>' + Tag("tpAmb", QString::number(c.tpAmb)) +
           Tag("verAplic", c.verAplic) + Tag("cStat", QString::number(cStat)) + Tag("xMotivo", xMotivo) +
           Tag("cUF", QString::number(c.cUF)) + Tag("dhRecbto", Dh(c)) + Tag("tMed", "1") +
           "</retConsStatServ>";
}

QByteArray ProtNFe(const QString& chave, int cStat, const QString& xMotivo, const QString& nProt,
                   const QString& digVal, const Contexto& c) {
    QByteArray x = "<protNFe versao=\"4.00\"><infProt>" + Tag("tpAmb", QString::number(c.tpAmb)) +
                   Tag("verAplic", c.verAplic) + Tag("chNFe", chave) + Tag("dhRecbto", Dh(c));
    if (!nProt.isEmpty())
        x += Tag("nProt", nProt);
    if (!digVal.isEmpty())
        x += Tag("digVal", digVal);
    return x + Tag("cStat", QString::number(cStat)) + Tag("xMotivo", xMotivo) + "</infProt></protNFe>";
}

QByteArray RetEnviNFe(int cStat, const QString& xMotivo, const QByteArray& protNFe, const QString& nRec,
                      const Contexto& c) {
    QByteArray x = "<retEnviNFe versao=\"4.00\" " + Ns() + '>' + Tag("tpAmb", QString::number(c.tpAmb)) +
                   Tag("verAplic", c.verAplic) + Tag("cStat", QString::number(cStat)) +
                   Tag("xMotivo", xMotivo) + Tag("cUF", QString::number(c.cUF)) + Tag("dhRecbto", Dh(c));
    if (!protNFe.isEmpty())
        x += protNFe;
    else if (!nRec.isEmpty())
        x += "<infRec>" + Tag("nRec", nRec) + Tag("tMed", "1") + "</infRec>";
    return x + "</retEnviNFe>";
}

QByteArray RetConsReciNFe(const QString& nRec, int cStat, const QString& xMotivo,
                          const QList<QByteArray>& prot, const Contexto& c) {
    QByteArray x = "<retConsReciNFe versao=\"4.00\" " + Ns() + '>' + Tag("tpAmb", QString::number(c.tpAmb)) +
                   Tag("verAplic", c.verAplic) + Tag("nRec", nRec) + Tag("cStat", QString::number(cStat)) +
                   Tag("xMotivo", xMotivo) + Tag("cUF", QString::number(c.cUF)) + Tag("dhRecbto", Dh(c));
    for (const QByteArray& p : prot)
        x += p;
    return x + "</retConsReciNFe>";
}

QByteArray RetConsSitNFe(const QString& chave, int cStat, const QString& xMotivo, const QByteArray& protNFe,
                         const QList<QByteArray>& procEventos, const Contexto& c) {
    QByteArray x = "<retConsSitNFe versao=\"4.00\" " + Ns() + '>' + Tag("tpAmb", QString::number(c.tpAmb)) +
                   Tag("verAplic", c.verAplic) + Tag("cStat", QString::number(cStat)) +
                   Tag("xMotivo", xMotivo) + Tag("cUF", QString::number(c.cUF)) + Tag("dhRecbto", Dh(c)) +
                   Tag("chNFe", chave) + protNFe;
    for (const QByteArray& e : procEventos)
        x += e;
    return x + "</retConsSitNFe>";
}

QByteArray RetEvento(const Evento& e, const Contexto& c) {
    QByteArray x = "<retEvento versao=\"1.00\"><infEvento>" + Tag("tpAmb", QString::number(c.tpAmb)) +
                   Tag("verAplic", c.verAplic) + Tag("cOrgao", QString::number(e.cOrgao)) +
                   Tag("cStat", QString::number(e.cStat)) + Tag("xMotivo", e.xMotivo);
    if (e.cStat == 135 || e.cStat == 136 || e.cStat == 155) {
        x += Tag("chNFe", e.chave) + Tag("tpEvento", QString::number(e.tpEvento)) +
             Tag("xEvento", e.xEvento) + Tag("nSeqEvento", QString::number(e.nSeqEvento)) +
             Tag("dhRegEvento", Dh(c)) + Tag("nProt", e.nProt);
    }
    return x + "</infEvento></retEvento>";
}

QByteArray RetEnvEvento(const QString& idLote, int cStat, const QString& xMotivo, int cOrgao,
                        const QList<QByteArray>& retEventos, const Contexto& c) {
    QByteArray x = "<retEnvEvento versao=\"1.00\" " + Ns() + '>' + Tag("idLote", idLote) +
                   Tag("tpAmb", QString::number(c.tpAmb)) + Tag("verAplic", c.verAplic) +
                   Tag("cOrgao", QString::number(cOrgao)) + Tag("cStat", QString::number(cStat)) +
                   Tag("xMotivo", xMotivo);
    for (const QByteArray& r : retEventos)
        x += r;
    return x + "</retEnvEvento>";
}

QByteArray RetInutNFe(int cStat, const QString& xMotivo, int ano, const QString& cnpj, int mod, int serie,
                      int nIni, int nFin, const QString& nProt, const Contexto& c) {
    QByteArray x = "<retInutNFe versao=\"4.00\" " + Ns() + "><infInut>" +
                   Tag("tpAmb", QString::number(c.tpAmb)) + Tag("verAplic", c.verAplic) +
                   Tag("cStat", QString::number(cStat)) + Tag("xMotivo", xMotivo) +
                   Tag("cUF", QString::number(c.cUF));
    if (cStat == 102) {
        x += Tag("ano", QString::fromUtf8(N(ano, 2))) + Tag("CNPJ", cnpj) + Tag("mod", QString::number(mod)) +
             Tag("serie", QString::number(serie)) + Tag("nNFIni", QString::number(nIni)) +
             Tag("nNFFin", QString::number(nFin)) + Tag("dhRecbto", Dh(c)) + Tag("nProt", nProt);
    } else {
        x += Tag("dhRecbto", Dh(c));
    }
    return x + "</infInut></retInutNFe>";
}

QByteArray RetConsCad(int cStat, const QString& xMotivo, const QString& uf, const QString& cnpj,
                      const QByteArray& infCad, const Contexto& c) {
    return "<retConsCad versao=\"2.00\" " + Ns() + "><infCons>" + Tag("verAplic", c.verAplic) +
           Tag("cStat", QString::number(cStat)) + Tag("xMotivo", xMotivo) + Tag("UF", uf) +
           Tag("CNPJ", cnpj) + Tag("dhCons", Dh(c)) + Tag("cUF", QString::number(c.cUF)) + infCad +
           "</infCons></retConsCad>";
}

QByteArray RetDistDFeInt(int cStat, const QString& xMotivo, const QString& ultNSU, const QString& maxNSU,
                         const QList<DocumentoDistribuido>& docs, const Contexto& c) {
    QByteArray x = "<retDistDFeInt versao=\"1.01\" " + Ns() + '>' + Tag("tpAmb", QString::number(c.tpAmb)) +
                   Tag("verAplic", c.verAplic) + Tag("cStat", QString::number(cStat)) +
                   Tag("xMotivo", xMotivo) + Tag("dhResp", Dh(c)) + Tag("ultNSU", ultNSU) +
                   Tag("maxNSU", maxNSU);
    if (!docs.isEmpty()) {
        x += "<loteDistDFeInt>";
        for (const DocumentoDistribuido& d : docs) {
            const QByteArray zip = d.docZipBruto.isEmpty() ? Gzip(d.xml).toBase64() : d.docZipBruto;
            x += "<docZip NSU=\"" + Esc(d.nsu) + "\" schema=\"" + Esc(d.schema) + "\">" + zip + "</docZip>";
        }
        x += "</loteDistDFeInt>";
    }
    return x + "</retDistDFeInt>";
}

QByteArray Gzip(const QByteArray& dados) {
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("gzip: deflateInit2");
    QByteArray saida(int(deflateBound(&z, uLong(dados.size()))) + 32, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.constData()));
    z.avail_in = uInt(dados.size());
    z.next_out = reinterpret_cast<Bytef*>(saida.data());
    z.avail_out = uInt(saida.size());
    const int rc = deflate(&z, Z_FINISH);
    deflateEnd(&z);
    if (rc != Z_STREAM_END)
        throw std::runtime_error("gzip: deflate");
    saida.resize(int(z.total_out));
    return saida;
}

QByteArray Gunzip(const QByteArray& dados) {
    z_stream z{};
    if (inflateInit2(&z, 15 + 32) != Z_OK)
        return {};
    QByteArray saida;
    char bloco[16384];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.constData()));
    z.avail_in = uInt(dados.size());
    int rc;
    do {
        z.next_out = reinterpret_cast<Bytef*>(bloco);
        z.avail_out = sizeof bloco;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            inflateEnd(&z);
            return {};
        }
        saida.append(bloco, int(sizeof bloco - z.avail_out));
    } while (rc != Z_STREAM_END);
    inflateEnd(&z);
    return saida;
}

QList<QByteArray> NotasDoLote(const QByteArray& enviNFe) {
    return Elementos(enviNFe, "NFe");
}

QString ChaveDaNota(const QByteArray& nfe) {
    return Atributo(nfe, QStringLiteral("infNFe"), QStringLiteral("Id")).mid(3);
}

QString DigestDaNota(const QByteArray& nfe) {
    return Texto(nfe, QStringLiteral("DigestValue"));
}

} // namespace retorno

} // namespace testsupport::sefaz
