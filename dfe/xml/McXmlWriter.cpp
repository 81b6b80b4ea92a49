#include "dfe/xml/McXmlWriter.h"

#include "dfe/xml/mcnSignature.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/util/DocumentosBR.h"

namespace {

const QString kNenhumValor = QStringLiteral("Nenhum valor informado");
const QString kTamanhoMenor = QStringLiteral("Tamanho menor que o mínimo permitido");
const QString kTamanhoMaior = QStringLiteral("Tamanho maior que o máximo permitido");
const QString kConteudoInvalido = QStringLiteral("Conteúdo inválido");

QString dd(int v, int largura = 2) {
    return QStringLiteral("%1").arg(v, largura, 10, QChar(u'0'));
}

// "versao=\"4.00\"" -> versao, 4.00; a double quote protects a '=' inside the value.
void separarAtributo(const QString& atributo, QString& nome, QString& valor) {
    bool aspas = false;
    qsizetype sep = -1;
    for (qsizetype i = 0; i < atributo.size(); ++i) {
        if (atributo[i] == u'"')
            aspas = !aspas;
        else if (atributo[i] == u'=' && !aspas) {
            sep = i;
            break;
        }
    }
    nome = TrimMc(sep < 0 ? atributo : atributo.left(sep));
    valor = sep < 0 ? QString() : TrimMc(atributo.mid(sep + 1));
    if (valor.size() >= 2 && valor.startsWith(u'"') && valor.endsWith(u'"'))
        valor = valor.mid(1, valor.size() - 2);
    if (nome.size() >= 2 && nome.startsWith(u'"') && nome.endsWith(u'"'))
        nome = nome.mid(1, nome.size() - 2);
}

} // namespace

TMcXmlWriter::TMcXmlWriter() : m_documento(std::make_unique<TMcXmlDocument>()) {
    m_documento->SetSaveOptions(XML_SAVE_NO_DECL | XML_SAVE_NO_EMPTY);
}

TMcXmlWriter::~TMcXmlWriter() = default;

TMcXmlWriterOptions& TMcXmlWriter::Opcoes() {
    if (!m_opcoes)
        m_opcoes = CreateOptions();
    if (!m_opcoes)
        m_opcoes = std::make_unique<TMcXmlWriterOptions>();
    return *m_opcoes;
}

std::unique_ptr<TMcXmlNode> TMcXmlWriter::CreateElement(const QString& nome, const QString& ns,
                                                        const QString& prefixo) {
    const QString n = Prefixo.isEmpty() ? nome : Prefixo + u':' + nome;
    return m_documento->CreateElement(n, ns, prefixo);
}

void TMcXmlWriter::RegistrarAlerta(const QString& ID, const QString& TAG, const QString& Descricao,
                                   const QString& alerta) {
    if (TrimMc(alerta).isEmpty())
        return;
    QString s = Opcoes().FormatoAlerta;
    // This writer keeps no path of open groups: the level shows the field's own tag.
    s.replace(QStringLiteral("%TAGNIVEL%"), TAG);
    s.replace(QStringLiteral("%TAG%"), TAG);
    s.replace(QStringLiteral("%ID%"), ID);
    s.replace(QStringLiteral("%MSG%"), alerta);
    s.replace(QStringLiteral("%DESCRICAO%"), TrimMc(Descricao));
    ListaDeAlertas.append(s);
}

std::unique_ptr<TMcXmlNode> TMcXmlWriter::AdicionarCampo(TTipoCampoXml Tipo, const QString& IDIn,
                                                         const QString& TAGIn, int16_t Minimo, int16_t Maximo,
                                                         int16_t Ocorrencias, const TMcVariant& Valor,
                                                         const QString& Descricao, bool ParseTextoXML,
                                                         const QString& AtributoIn) {
    if (Ocorrencias < 0)
        return nullptr;
    const QString ID = TrimMc(IDIn), TAG = TrimMc(TAGIn), Atributo = TrimMc(AtributoIn);
    const TMcXmlWriterOptions& op = Opcoes();
    int minimo = Minimo, maximo = Maximo;

    QString texto;
    bool vazio = false;
    auto dataHora = [&](QDate& d, QTime& t) { DecodificarDataHora(Valor.toDateTime(), d, t); };

    switch (Tipo) {
    case TTipoCampoXml::tcxTexto:
    case TTipoCampoXml::tcxDigitos:
    case TTipoCampoXml::tcxTextoNumerico:
        texto = TrimMc(Valor.toString());
        if (Tipo == TTipoCampoXml::tcxTextoNumerico)
            texto = PadLeft(texto, minimo);
        vazio = texto.isEmpty();
        if (Tipo == TTipoCampoXml::tcxDigitos && !SoDigitos(texto))
            RegistrarAlerta(ID, TAG, Descricao, kConteudoInvalido);
        break;
    case TTipoCampoXml::tcxTextoOriginal:
        texto = Valor.toString();
        vazio = texto.isEmpty();
        break;
    case TTipoCampoXml::tcxInteiro:
    case TTipoCampoXml::tcxInteiro64: {
        int64_t v = 0;
        if (!Valor.tryToInt64(v) || (Tipo == TTipoCampoXml::tcxInteiro && (v < INT32_MIN || v > INT32_MAX)))
            v = 0;
        texto = PadLeft(QString::number(v), minimo);
        vazio = v == 0 && Ocorrencias == 0;
        break;
    }
    case TTipoCampoXml::tcxData:
    case TTipoCampoXml::tcxDataCompacta:
    case TTipoCampoXml::tcxDataDMA: {
        QDate d;
        QTime t;
        dataHora(d, t);
        if (Tipo == TTipoCampoXml::tcxDataDMA)
            texto = dd(d.day()) + u'/' + dd(d.month()) + u'/' + dd(d.year(), 4);
        else {
            const QString sep = Tipo == TTipoCampoXml::tcxData ? QStringLiteral("-") : QString();
            texto = dd(d.year(), 4) + sep + dd(d.month()) + sep + dd(d.day());
        }
        vazio = d == QDate(1899, 12, 30);
        break;
    }
    case TTipoCampoXml::tcxDataHora: {
        QDate d;
        QTime t;
        dataHora(d, t);
        texto = dd(d.year(), 4) + u'-' + dd(d.month()) + u'-' + dd(d.day()) + u'T' + dd(t.hour()) + u':' +
                dd(t.minute()) + u':' + dd(t.second());
        vazio = d == QDate(1899, 12, 30);
        break;
    }
    case TTipoCampoXml::tcxHora:
    case TTipoCampoXml::tcxHoraCompacta: {
        QDate d;
        QTime t;
        dataHora(d, t);
        const QString sep = Tipo == TTipoCampoXml::tcxHora ? QStringLiteral(":") : QString();
        texto = dd(t.hour()) + sep + dd(t.minute()) + sep + dd(t.second());
        vazio = t.hour() == 0 && t.minute() == 0 && t.second() == 0;
        break;
    }
    case TTipoCampoXml::tcxDecimal2:
    case TTipoCampoXml::tcxDecimal3:
    case TTipoCampoXml::tcxDecimal4:
    case TTipoCampoXml::tcxDecimal5:
    case TTipoCampoXml::tcxDecimal6:
    case TTipoCampoXml::tcxDecimal7:
    case TTipoCampoXml::tcxDecimal8:
    case TTipoCampoXml::tcxDecimal10: {
        ++minimo;
        ++maximo; // the separator counts in the size
        const int casas = CasasDecimais(Tipo);
        __int128 escalado = 0;
        double numero = 0;
        if (Valor.tryToEscalado(casas, escalado) && Valor.tryToDouble(numero)) {
            texto = FormatarEscalado(escalado, casas, op.DecimalChar);
        } else {
            numero = 0;
            texto = QStringLiteral("0") + op.DecimalChar + QStringLiteral("00");
        }
        vazio = numero == 0 && Ocorrencias == 0;
        texto = PadLeft(texto, minimo);
        break;
    }
    case TTipoCampoXml::tcxLogico:
        texto = Valor.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        break;
    case TTipoCampoXml::tcxDecimal1:
    case TTipoCampoXml::tcxDataAlternativa:
    case TTipoCampoXml::tcxDataMDA:
    case TTipoCampoXml::tcxLogicoAlternativo:
    case TTipoCampoXml::tcxDataCompactaDMA:
        // Kinds the writer does not handle: an element with empty content, whatever the occurrence.
        break;
    }

    QString alerta;
    if (Ocorrencias == 1 && vazio && minimo > 0)
        alerta = kNenhumValor;
    else if (texto.size() < minimo && texto.size() > 1)
        alerta = kTamanhoMenor;
    if (texto.size() > maximo)
        alerta = kTamanhoMaior;
    if (!alerta.isEmpty() && !alerta.contains(kNenhumValor) && !vazio)
        alerta += QStringLiteral(" [") + Valor.toString() + u']';
    RegistrarAlerta(ID, TAG, Descricao, alerta);

    if (Ocorrencias == 1 && vazio)
        return CreateElement(TAG);
    if (vazio)
        return nullptr;

    auto no = CreateElement(TAG);
    no->SetContent(ParseTextoXML ? FiltrarConteudoCampo(op.RetirarEspacos, texto, op.RetirarAcentos, true,
                                                        op.QuebraLinha)
                                 : texto);
    if (!Atributo.isEmpty()) {
        QString nome, valor;
        separarAtributo(Atributo, nome, valor);
        no->SetAttribute(nome, valor);
    }
    return no;
}

std::unique_ptr<TMcXmlNode> TMcXmlWriter::AddNodeCNPJCPF(const QString& IDCNPJ, const QString& IDCPF,
                                                         const QString& valor, bool obrigatorio,
                                                         bool preencherZeros) {
    QString v = OnlyAlphaNum(TrimMc(valor));
    qsizetype n = v.size();
    const int16_t ocorrencia = obrigatorio ? 1 : 0;
    std::unique_ptr<TMcXmlNode> no;
    if (n >= 1 && n <= 11) {
        if (preencherZeros && n != 11) {
            v = PadLeft(v, 11);
            n = 11;
        }
        no = AdicionarCampo(TTipoCampoXml::tcxTexto, IDCPF, QStringLiteral("CPF"), 0, 11, ocorrencia, v);
        if (!util::ValidarCPF(v))
            RegistrarAlerta(IDCPF, QStringLiteral("CPF"), QStringLiteral("CPF"), kConteudoInvalido);
    } else {
        if (preencherZeros && n != 14 && (obrigatorio || n > 0)) {
            v = PadLeft(v, 14).left(14);
            n = 14;
        }
        no = AdicionarCampo(TTipoCampoXml::tcxTexto, IDCNPJ, QStringLiteral("CNPJ"), 0, 14, ocorrencia, v);
        if (n > 0 && !util::ValidarCNPJ(v))
            RegistrarAlerta(IDCNPJ, QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), kConteudoInvalido);
    }
    if (n != 0 && n != 11 && n != 14)
        RegistrarAlerta(IDCNPJ + u'-' + IDCPF, QStringLiteral("CNPJ-CPF"), QStringLiteral("CNPJ/CPF"),
                        kConteudoInvalido);
    return no;
}

std::unique_ptr<TMcXmlNode> TMcXmlWriter::AddNodeCNPJ(const QString& ID, const QString& CNPJ, int codigoPais,
                                                      bool obrigatorio) {
    if (codigoPais != 1058)
        return AdicionarCampo(TTipoCampoXml::tcxTexto, ID, QStringLiteral("CNPJ"), 0, 0, 1, QString());
    const QString v = OnlyAlphaNum(TrimMc(CNPJ));
    auto no = AdicionarCampo(TTipoCampoXml::tcxDigitos, ID, QStringLiteral("CNPJ"), 14, 14,
                             obrigatorio ? 1 : 0, v, QStringLiteral("CNPJ(MF)"));
    if (!util::ValidarCNPJ(v))
        RegistrarAlerta(ID, QStringLiteral("CNPJ"), QStringLiteral("CNPJ(MF)"), kConteudoInvalido);
    return no;
}

std::unique_ptr<TMcXmlNode> TMcXmlWriter::GerarAssinaturaVazia(const TSignature& assinatura) {
    // Made through the document so the writer's prefix never applies.
    auto sig =
        m_documento->CreateElement(QStringLiteral("Signature"), QString::fromLatin1(kXmlDSigNamespace));
    TMcXmlNode* si = sig->AddChild(QStringLiteral("SignedInfo"));
    si->AddChild(QStringLiteral("CanonicalizationMethod"))
        ->SetAttribute(QStringLiteral("Algorithm"), QString::fromLatin1(kC14N10));
    si->AddChild(QStringLiteral("SignatureMethod"))
        ->SetAttribute(QStringLiteral("Algorithm"), QString::fromLatin1(kRsaSha1));
    TMcXmlNode* ref = si->AddChild(QStringLiteral("Reference"));
    ref->SetAttribute(QStringLiteral("URI"), assinatura.URI);
    TMcXmlNode* tr = ref->AddChild(QStringLiteral("Transforms"));
    tr->AddChild(QStringLiteral("Transform"))
        ->SetAttribute(QStringLiteral("Algorithm"), QString::fromLatin1(kEnvelopedSignature));
    tr->AddChild(QStringLiteral("Transform"))
        ->SetAttribute(QStringLiteral("Algorithm"), QString::fromLatin1(kC14N10));
    ref->AddChild(QStringLiteral("DigestMethod"))
        ->SetAttribute(QStringLiteral("Algorithm"), QString::fromLatin1(kSha1));
    ref->AddChild(QStringLiteral("DigestValue"))->SetContent(assinatura.DigestValue);
    sig->AddChild(QStringLiteral("SignatureValue"))->SetContent(assinatura.SignatureValue);
    sig->AddChild(QStringLiteral("KeyInfo"))
        ->AddChild(QStringLiteral("X509Data"))
        ->AddChild(QStringLiteral("X509Certificate"))
        ->SetContent(assinatura.X509Certificate);
    return sig;
}

TMcXmlReader::TMcXmlReader() : m_documento(std::make_unique<TMcXmlDocument>()) {}
TMcXmlReader::~TMcXmlReader() = default;
