/*
 * Turns typed model values into XML elements and collects messages about values that break their
 * field's limits. The field calls share one path: prepararCampo formats and measures the value and
 * decides whether the element gets text, stays empty or is left out, registrarAlertas records what
 * was found, and only then is a node made. AdicionarCampo hands the node to its caller, while
 * AdicionarCampoEm writes straight under a parent. The CNPJ and CPF helpers choose the tag and
 * field type and add check-digit alerts on top of that path. Options are created on first use and
 * kept by the writer.
 */
#include "dfe/xml/McXmlWriter.h"

#include "dfe/xml/mcnSignature.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/util/Digitos.h"
#include "platform/util/DocumentosBR.h"

namespace {

const QString kConteudoInvalido = QStringLiteral("Conteúdo inválido");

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
    // Without a separator the whole text is the name and the value stays empty. Trimming comes
    // before the quotes are taken off, so blanks around the '=' go while blanks inside the quotes
    // stay.
    nome = TrimMc(sep < 0 ? atributo : atributo.left(sep));
    valor = sep < 0 ? QString() : TrimMc(atributo.mid(sep + 1));
    if (valor.size() >= 2 && valor.startsWith(u'"') && valor.endsWith(u'"'))
        valor = valor.mid(1, valor.size() - 2);
    // A quoted name may hold a '=' as well: "a=b"=c is split at the second '=' and gives the name
    // a=b with the value c.
    if (nome.size() >= 2 && nome.startsWith(u'"') && nome.endsWith(u'"'))
        nome = nome.mid(1, nome.size() - 2);
}

} // namespace

TMcXmlWriter::TMcXmlWriter() : m_documento(std::make_unique<TMcXmlDocument>()) {
    // No XML declaration, and an element without content is written as a start and an end tag, not
    // in the short form.
    m_documento->SetSaveOptions(XML_SAVE_NO_DECL | XML_SAVE_NO_EMPTY);
}

TMcXmlWriter::~TMcXmlWriter() = default;

// The options are made at the first call, and a null from CreateOptions is replaced by the base
// options, so the reference returned always has an object behind it.
TMcXmlWriterOptions& TMcXmlWriter::Opcoes() {
    if (!m_opcoes)
        m_opcoes = CreateOptions();
    if (!m_opcoes)
        m_opcoes = std::make_unique<TMcXmlWriterOptions>();
    return *m_opcoes;
}

std::unique_ptr<TMcXmlNode> TMcXmlWriter::CreateElement(const QString& nome, const QString& ns,
                                                        const QString& prefixo) {
    // The writer's Prefixo becomes part of the qualified name itself; the prefixo argument is
    // separate and is passed on untouched.
    const QString n = Prefixo.isEmpty() ? nome : Prefixo + u':' + nome;
    return m_documento->CreateElement(n, ns, prefixo);
}

void TMcXmlWriter::RegistrarAlerta(const QString& ID, const QString& TAG, const QString& Descricao,
                                   const QString& alerta) {
    // A blank alert is dropped here, so callers can pass the result of a check without testing it
    // first.
    if (TrimMc(alerta).isEmpty())
        return;
    // This writer keeps no path of open groups, so the level placeholder stays as the format has it.
    ListaDeAlertas.append(FormatarAlertaCampo(Opcoes().FormatoAlerta, QStringLiteral("%TAGNIVEL%"), TAG, ID,
                                              alerta, Descricao));
}

void TMcXmlWriter::RegistrarAlertaOcorrencias(const QString& ID, const QString& TAG, const QString& Descricao,
                                              int maximo) {
    RegistrarAlertaOcorrencias(ID, TAG, Descricao, QString::number(maximo));
}

void TMcXmlWriter::RegistrarAlertaOcorrencias(const QString& ID, const QString& TAG, const QString& Descricao,
                                              const QString& maximo) {
    RegistrarAlerta(ID, TAG, Descricao,
                    QStringLiteral("Número de ocorrências maior que o máximo permitido - Máximo ") + maximo);
}

TMcXmlWriter::TCampoPreparado TMcXmlWriter::prepararCampo(TTipoCampoXml Tipo, int16_t Minimo, int16_t Maximo,
                                                          int16_t Ocorrencias, const TMcVariant& Valor,
                                                          bool ParseTextoXML) {
    TCampoPreparado p;
    // A negative Ocorrencias switches the field off: the default result goes back before the value
    // is formatted or measured.
    if (Ocorrencias < 0)
        return p;
    const TMcXmlWriterOptions& op = Opcoes();
    const TCampoXml campo = CampoDe(Tipo);
    // Widened to int, so the increment for decimals cannot overflow an int16_t. A decimal declared
    // with sizes 3 to 15 is checked as 4 to 16.
    int minimo = Minimo, maximo = Maximo;
    if (campo.forma == TFormaCampo::Decimal) {
        ++minimo;
        ++maximo; // the separator counts in the size
    }
    TCampoFormatado f = FormatarCampo(campo, Valor, minimo, Ocorrencias, op.DecimalChar);
    if (campo.forma == TFormaCampo::TextoNumerico)
        f.vazio = f.texto.isEmpty(); // this writer looks at the padded text
    p.digitosInvalidos = f.digitosInvalidos;
    // Measured before the decision on emptiness, so a field that ends up empty or left out still
    // carries its size alert to registrarAlertas.
    p.alertaTamanho = AlertaTamanhoCampo(f, minimo, maximo, Ocorrencias, Valor, 2, false);
    // Only an Ocorrencias of exactly 1 counts as mandatory: with 0 or 2, an empty field is not
    // written.
    if (f.vazio) {
        // A mandatory field is always written, empty when it has no value (its alert says so); an
        // optional one is left out.
        p.forma = Ocorrencias == 1 ? TFormaSaida::Vazio : TFormaSaida::Nenhuma;
        return p;
    }
    // With ParseTextoXML false the options for blanks, accents and line breaks do not apply. The
    // check after it runs only while TextosAlterados is false, so a later unchanged field never
    // clears the flag.
    p.texto = ParseTextoXML
                  ? FiltrarConteudoCampo(op.RetirarEspacos, f.texto, op.RetirarAcentos, true, op.QuebraLinha)
                  : f.texto;
    // Against the model's own text, blanks around it included; a text written as it stands comes back
    // shared, so only a changed copy is compared. (A number or a date held for a text is never filtered.)
    if (!TextosAlterados && campo.forma == TFormaCampo::Texto && Valor.tipo() == TMcVariant::Tipo::Texto &&
        !p.texto.isSharedWith(Valor.texto()))
        TextosAlterados = p.texto != Valor.texto();
    p.forma = TFormaSaida::ComTexto;
    return p;
}

// One field can raise two alerts, invalid content first and size second. The size alert is passed
// even when empty, since RegistrarAlerta ignores blank ones.
void TMcXmlWriter::registrarAlertas(const TCampoPreparado& p, const QString& ID, const QString& TAG,
                                    const QString& Descricao) {
    if (p.digitosInvalidos)
        RegistrarAlerta(ID, TAG, Descricao, kConteudoInvalido);
    RegistrarAlerta(ID, TAG, Descricao, p.alertaTamanho);
}

std::unique_ptr<TMcXmlNode> TMcXmlWriter::AdicionarCampo(TTipoCampoXml Tipo, const QString& IDIn,
                                                         const QString& TAGIn, int16_t Minimo, int16_t Maximo,
                                                         int16_t Ocorrencias, const TMcVariant& Valor,
                                                         const QString& Descricao, bool ParseTextoXML,
                                                         const QString& AtributoIn) {
    const QString TAG = TrimMc(TAGIn);
    const TCampoPreparado p = prepararCampo(Tipo, Minimo, Maximo, Ocorrencias, Valor, ParseTextoXML);
    // Alerts are recorded before the early returns, so a field that yields no node is still
    // reported. The caller must expect a null pointer in that case.
    registrarAlertas(p, TrimMc(IDIn), TAG, Descricao);
    if (p.forma == TFormaSaida::Nenhuma)
        return nullptr;
    auto no = CreateElement(TAG);
    // An empty element goes back without its attribute: AtributoIn is applied only to a field that
    // has text.
    if (p.forma == TFormaSaida::Vazio)
        return no;
    no->SetContent(p.texto);
    const QString Atributo = TrimMc(AtributoIn);
    if (!Atributo.isEmpty()) {
        QString nome, valor;
        separarAtributo(Atributo, nome, valor);
        no->SetAttribute(nome, valor);
    }
    return no;
}

void TMcXmlWriter::AdicionarCampoEm(TMcXmlNode& pai, TTipoCampoXml Tipo, const QString& IDIn,
                                    const QString& TAGIn, int16_t Minimo, int16_t Maximo, int16_t Ocorrencias,
                                    const TMcVariant& Valor, const QString& Descricao, bool ParseTextoXML,
                                    const QString& AtributoIn) {
    const QString TAG = TrimMc(TAGIn);
    const TCampoPreparado p = prepararCampo(Tipo, Minimo, Maximo, Ocorrencias, Valor, ParseTextoXML);
    registrarAlertas(p, TrimMc(IDIn), TAG, Descricao);
    if (p.forma == TFormaSaida::Nenhuma)
        return;
    // The same qualified name CreateElement would build, but the node is created directly under
    // pai, so no separate node object has to be handed over and attached.
    xmlNodePtr no = pai.AddChildXml(Prefixo.isEmpty() ? TAG : Prefixo + u':' + TAG);
    if (p.forma == TFormaSaida::Vazio)
        return;
    TMcXmlNode::AcrescentarConteudo(no, p.texto);
    const QString Atributo = TrimMc(AtributoIn);
    if (!Atributo.isEmpty()) {
        QString nome, valor;
        separarAtributo(Atributo, nome, valor);
        // The UTF-8 temporaries live until the whole condition has been evaluated, and xmlSetProp
        // keeps copies of its own. When it fails, the element and its text are already in the tree
        // as the exception leaves.
        if (!xmlSetProp(no, reinterpret_cast<const xmlChar*>(nome.toUtf8().constData()),
                        reinterpret_cast<const xmlChar*>(valor.toUtf8().constData())))
            throw EMcXmlException(QStringLiteral("Erro ao adicionar atributo"));
    }
}

// Variant for tags given as literals: ID and TAG are used untrimmed, so they must come without
// blanks around them; the text options always apply and there is no attribute.
void TMcXmlWriter::AdicionarCampoEm(TMcXmlNode& pai, TTipoCampoXml Tipo, const char* ID, const char* TAG,
                                    int16_t Minimo, int16_t Maximo, int16_t Ocorrencias,
                                    const TMcVariant& Valor, const char* Descricao) {
    const TCampoPreparado p = prepararCampo(Tipo, Minimo, Maximo, Ocorrencias, Valor, true);
    // Tests for an alert first, so the three strings are converted only when there is something to
    // report.
    if (p.digitosInvalidos || !p.alertaTamanho.isEmpty())
        registrarAlertas(p, QString::fromLatin1(ID), QString::fromLatin1(TAG), QString::fromUtf8(Descricao));
    if (p.forma == TFormaSaida::Nenhuma)
        return;
    xmlNodePtr no =
        Prefixo.isEmpty() ? pai.AddChildXml(TAG) : pai.AddChildXml(Prefixo + u':' + QLatin1StringView(TAG));
    if (p.forma == TFormaSaida::ComTexto)
        TMcXmlNode::AcrescentarConteudo(no, p.texto);
}

std::unique_ptr<TMcXmlNode> TMcXmlWriter::AddNodeCNPJCPF(const QString& IDCNPJ, const QString& IDCPF,
                                                         const QString& valor, bool obrigatorio,
                                                         bool preencherZeros) {
    // n follows the length of v, also after zeros are added, because the length check at the end
    // relies on it.
    QString v = util::CNPJouCPFCompacto(valor);
    qsizetype n = v.size();
    const int16_t ocorrencia = obrigatorio ? 1 : 0;
    std::unique_ptr<TMcXmlNode> no;
    // A letter makes it a CNPJ at any length, written as it came: zeros complete only the digits of a
    // number that lost them, never a CNPJ into a CPF.
    if (n >= 1 && util::DocumentoDeCPF(v)) {
        // Nine digits taken as a CPF, 123456789, become 00123456789 and n becomes 11, which also
        // satisfies the final length check.
        if (preencherZeros && n != 11) {
            v = PadLeft(v, 11);
            n = 11;
        }
        no = AdicionarCampo(TTipoCampoXml::tcxTexto, IDCPF, QStringLiteral("CPF"), 0, 11, ocorrencia, v);
        if (!util::ValidarCPF(v))
            RegistrarAlerta(IDCPF, QStringLiteral("CPF"), QStringLiteral("CPF"), kConteudoInvalido);
    } else {
        // An empty value lands in this branch. It is filled with zeros only when the field is
        // mandatory, so an optional one stays empty; a value with letters is never padded.
        if (preencherZeros && n != 14 && (obrigatorio || n > 0) && (n == 0 || util::SaoDigitos(v))) {
            v = PadLeft(v, 14).left(14);
            n = 14;
        }
        no = AdicionarCampo(TTipoCampoXml::tcxTexto, IDCNPJ, QStringLiteral("CNPJ"), 0, 14, ocorrencia, v);
        // An empty value left unfilled skips the check digits and so raises no alert here.
        if (n > 0 && !util::ValidarCNPJ(v))
            RegistrarAlerta(IDCNPJ, QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), kConteudoInvalido);
    }
    // Any other length is reported under both IDs joined, in addition to the alerts above. Zero is
    // accepted as no document given.
    if (n != 0 && n != 11 && n != 14)
        RegistrarAlerta(IDCNPJ + u'-' + IDCPF, QStringLiteral("CNPJ-CPF"), QStringLiteral("CNPJ/CPF"),
                        kConteudoInvalido);
    return no;
}

std::unique_ptr<TMcXmlNode> TMcXmlWriter::AddNodeCNPJ(const QString& ID, const QString& CNPJ, int codigoPais,
                                                      bool obrigatorio) {
    // For any other country code the CNPJ argument is ignored and an empty value goes in with an
    // occurrence of 1, so the tag is written even when obrigatorio is false.
    if (codigoPais != 1058)
        return AdicionarCampo(TTipoCampoXml::tcxTexto, ID, QStringLiteral("CNPJ"), 0, 0, 1, QString());
    const QString v = util::CompactarDocumento(CNPJ);
    // An alphanumeric CNPJ is written as text (its letters are no fault); its check digits are checked below.
    const bool alfanumerico = !util::SaoDigitos(v) && !v.isEmpty();
    // Minimum and maximum are both 14, so the size check asks for the exact length. An empty value
    // keeps the digits type, as alfanumerico needs at least one character.
    auto no =
        AdicionarCampo(alfanumerico ? TTipoCampoXml::tcxTexto : TTipoCampoXml::tcxDigitos, ID,
                       QStringLiteral("CNPJ"), 14, 14, obrigatorio ? 1 : 0, v, QStringLiteral("CNPJ(MF)"));
    if (!util::ValidarCNPJ(v))
        RegistrarAlerta(ID, QStringLiteral("CNPJ"), QStringLiteral("CNPJ(MF)"), kConteudoInvalido);
    return no;
}

// Lays out a signature element from the values held in assinatura; no digest or signature is
// computed here.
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
    // The order matters: the enveloped transform takes the signature out of the node set, and
    // canonicalization then turns what remains into the bytes to be digested.
    tr->AddChild(QStringLiteral("Transform"))
        ->SetAttribute(QStringLiteral("Algorithm"), QString::fromLatin1(kEnvelopedSignature));
    tr->AddChild(QStringLiteral("Transform"))
        ->SetAttribute(QStringLiteral("Algorithm"), QString::fromLatin1(kC14N10));
    ref->AddChild(QStringLiteral("DigestMethod"))
        ->SetAttribute(QStringLiteral("Algorithm"), QString::fromLatin1(kSha1));
    // Digest, signature value and certificate are placed as they came, with no check or alert.
    ref->AddChild(QStringLiteral("DigestValue"))->SetContent(assinatura.DigestValue);
    sig->AddChild(QStringLiteral("SignatureValue"))->SetContent(assinatura.SignatureValue);
    sig->AddChild(QStringLiteral("KeyInfo"))
        ->AddChild(QStringLiteral("X509Data"))
        ->AddChild(QStringLiteral("X509Certificate"))
        ->SetContent(assinatura.X509Certificate);
    return sig;
}
