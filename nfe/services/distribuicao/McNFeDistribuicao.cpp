#include "nfe/services/distribuicao/McNFeDistribuicao.h"

#include "dfe/xml/McXmlDocument.h"
#include "nfe/model/conversao/mcnConversao.h"
#include "platform/dfeutil/McDateTime.h"
#include "platform/dfeutil/McStrUtil.h"

#include <QDir>
#include <QFileInfo>

#include <zlib.h>

namespace {

const QString kNs = QString::fromLatin1(kNFeNamespaceServicos);

const TMcXmlNode* filho(const TMcXmlNode* no, const QString& nome) {
    return no ? no->Children().FindByLocalName(nome) : nullptr;
}

const TMcXmlNode* filho(const TMcXmlNode* no, const char* nome) {
    return filho(no, QString::fromLatin1(nome));
}

QString texto(const TMcXmlNode* no, const QString& nome) {
    const TMcXmlNode* f = filho(no, nome);
    return f ? f->GetContent().trimmed() : QString();
}

QString texto(const TMcXmlNode* no, const char* nome) {
    return texto(no, QString::fromLatin1(nome));
}

QString atributo(const TMcXmlNode* no, const char* nome) {
    const TMcXmlAttribute* a = no ? no->Attributes().Find(QString::fromLatin1(nome)) : nullptr;
    return a ? a->GetContent().trimmed() : QString();
}

TDateTime dataHora(const QString& t) {
    TDateTime d = 0;
    return ParseDataHora(t.trimmed(), OrdemData::AMD, d) == ResultadoData::Ok ? d : 0;
}

QString cnpjCpf(const TMcXmlNode* no) {
    const QString cnpj = texto(no, "CNPJ");
    return cnpj.isEmpty() ? texto(no, "CPF") : cnpj;
}

TMcTipoAmbiente ambiente(const QString& t) {
    bool ok = false;
    return StrToTpAmb(ok, t);
}

// Digits only, and exactly `tamanho` of them: anything else makes no file name.
QString digitosExatos(const QString& t, int tamanho) {
    const QString d = OnlyNumber(t);
    return d.size() == tamanho && d.size() == t.trimmed().remove(QStringLiteral("ID")).size() ? d : QString();
}

// Schemas whose documents are saved under a name.
bool temNome(TSchemaDFe s) {
    switch (s) {
    case TSchemaDFe::schresNFe:
    case TSchemaDFe::schresEvento:
    case TSchemaDFe::schprocNFe:
    case TSchemaDFe::schprocEventoNFe:
    case TSchemaDFe::schprocCTe:
    case TSchemaDFe::schprocCTeOS:
    case TSchemaDFe::schprocGTVe:
    case TSchemaDFe::schprocEventoCTe:
    case TSchemaDFe::schprocMDFe:
    case TSchemaDFe::schprocEventoMDFe:
        return true;
    default:
        return false;
    }
}

QString codigoEvento(TMcTipoEvento t) {
    return TpEventoToStr(t);
}

} // namespace

// ------------------------------------------------------------------------------------------- request

QString TDistDFeInt::FormatarNSU(const QString& nsu) {
    const QString t = nsu.trimmed();
    bool ok = false;
    const qulonglong n = t.toULongLong(&ok);
    if (!ok || t.size() > 15 || t.startsWith(u'+') || t.startsWith(u'-'))
        return QString(15, u'0');
    return QString::number(n).rightJustified(15, u'0');
}

QString TDistDFeInt::GerarXML() const {
    QString x;
    if (!Grupo.isEmpty())
        x += u'<' + Grupo + u'>';
    x += QStringLiteral("<distDFeInt ") + AtributoNamespace + QStringLiteral(" versao=\"") + versao +
         QStringLiteral("\"><tpAmb>") + TpAmbToStr(tpAmb) + QStringLiteral("</tpAmb>");
    if (ComCUFAutor && cUFAutor > 0)
        x += QStringLiteral("<cUFAutor>") + QString::number(cUFAutor) + QStringLiteral("</cUFAutor>");
    const QString doc = OnlyAlphaNum(CNPJCPF.trimmed());
    if (doc.isEmpty())
        x += QStringLiteral("<CPF></CPF>");
    else if (doc.size() <= 11)
        x += QStringLiteral("<CPF>") + doc.rightJustified(11, u'0') + QStringLiteral("</CPF>");
    else
        x += QStringLiteral("<CNPJ>") + doc.rightJustified(14, u'0', true) + QStringLiteral("</CNPJ>");
    if (!NSU.trimmed().isEmpty())
        x += QStringLiteral("<consNSU><NSU>") + FormatarNSU(NSU) + QStringLiteral("</NSU></consNSU>");
    else if (!chDFe.trimmed().isEmpty())
        x += u'<' + GrupoChave + u'>' + u'<' + ElementoChave + u'>' + chDFe.trimmed().toHtmlEscaped() +
             QStringLiteral("</") + ElementoChave + QStringLiteral("></") + GrupoChave + u'>';
    else
        x +=
            QStringLiteral("<distNSU><ultNSU>") + FormatarNSU(ultNSU) + QStringLiteral("</ultNSU></distNSU>");
    x += QStringLiteral("</distDFeInt>");
    if (!Grupo.isEmpty())
        x += QStringLiteral("</") + Grupo + u'>';
    return x;
}

// ------------------------------------------------------------------------------------- docZip content

QByteArray DescompactarDocZip(const QByteArray& base64, qsizetype limite) {
    QByteArray limpo = base64;
    limpo.replace(' ', QByteArray()).replace('\n', QByteArray()).replace('\r', QByteArray());
    limpo.replace('\t', QByteArray());
    const auto decodificado = QByteArray::fromBase64Encoding(limpo, QByteArray::AbortOnBase64DecodingErrors);
    if (!decodificado || decodificado.decoded.isEmpty())
        throw EMcDFeException(QStringLiteral("conteúdo não é Base64"));
    const QByteArray& zip = decodificado.decoded;

    z_stream z{};
    if (inflateInit2(&z, 15 + 16) != Z_OK)
        throw EMcDFeException(QStringLiteral("gzip indisponível"));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.constData()));
    z.avail_in = uInt(zip.size());
    QByteArray saida;
    char bloco[64 * 1024];
    int r = Z_OK;
    do {
        z.next_out = reinterpret_cast<Bytef*>(bloco);
        z.avail_out = sizeof bloco;
        r = inflate(&z, Z_NO_FLUSH);
        if (r != Z_OK && r != Z_STREAM_END) {
            inflateEnd(&z);
            throw EMcDFeException(QStringLiteral("conteúdo não é gzip"));
        }
        const qsizetype n = qsizetype(sizeof bloco - z.avail_out);
        if (saida.size() + n > limite) {
            inflateEnd(&z);
            throw EMcDFeException(QStringLiteral("documento maior que o limite de %1 bytes").arg(limite));
        }
        saida.append(bloco, n);
        if (r == Z_OK && z.avail_in == 0 && z.avail_out != 0) {
            inflateEnd(&z);
            throw EMcDFeException(QStringLiteral("gzip incompleto"));
        }
    } while (r != Z_STREAM_END);
    inflateEnd(&z);
    return saida;
}

// ------------------------------------------------------------------------------------------- answer

bool TRetDistDFeInt::LerXml() {
    if (XmlRetorno.isEmpty())
        return false;
    QString ultimoTratado;
    try {
        XML = XmlRetorno;
        TMcXmlDocument doc;
        doc.LoadFromXml(XmlRetorno.toUtf8(), TTipoXmlExterno::LoteDistribuicao);
        const TMcXmlNode* raiz = doc.Root();
        if (!raiz || raiz->GetLocalName() != u"retDistDFeInt")
            return false;
        versao = atributo(raiz, "versao");
        tpAmb = ambiente(texto(raiz, "tpAmb"));
        verAplic = texto(raiz, "verAplic");
        cStat = texto(raiz, "cStat").toInt();
        xMotivo = texto(raiz, "xMotivo");
        dhResp = dataHora(texto(raiz, "dhResp"));
        ultNSU = texto(raiz, "ultNSU");
        maxNSU = texto(raiz, "maxNSU");

        const TMcXmlNode* lote = filho(raiz, "loteDistDFeInt");
        if (!lote)
            return true;
        docZip.clear();
        Falhas.clear();
        qsizetype total = 0;
        for (const TMcXmlNode* no : lote->Children().FindAllByLocalName(QStringLiteral("docZip"))) {
            TdocZipCollectionItem& item = docZip.emplace_back();
            item.NSU = atributo(no, "NSU");
            item.InfZip = no->GetContent().trimmed();
            try {
                item.schema = StrToSchemaDFe(atributo(no, "schema"));
                const QByteArray xml = DescompactarDocZip(item.InfZip.toLatin1(), LimiteDocumento);
                total += xml.size();
                if (total > LimiteLote) {
                    // The rest is left for the next query, which starts after the last item handled.
                    docZip.pop_back();
                    Falhas << QStringLiteral("NSU %1: resposta maior que o limite de %2 bytes")
                                  .arg(item.NSU)
                                  .arg(LimiteLote);
                    ultNSU = ultimoTratado;
                    return false;
                }
                lerDocumento(item, xml);
                item.NomeArq = NomeArquivo(item);
                if (!item.NomeArq.isEmpty())
                    item.NomeArq = PastaArquivo(item) + u'/' + item.NomeArq;
                else if (!item.XML.isEmpty() && temNome(item.schema))
                    Falhas << QStringLiteral("NSU %1: chave ou identificador inválido para nome de arquivo")
                                  .arg(item.NSU);
            } catch (const std::exception& e) {
                // One bad item never costs the rest of the batch: it is kept empty and named.
                item.XML.clear();
                item.NomeArq.clear();
                Falhas << QStringLiteral("NSU %1: %2").arg(item.NSU, MensagemDe(e));
            }
            ultimoTratado = item.NSU;
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TRetDistDFeInt::lerDocumento(TdocZipCollectionItem& item, const QByteArray& xml) {
    TMcXmlDocument doc;
    doc.LoadFromXml(xml, TTipoXmlExterno::DocumentoFiscal);
    const TMcXmlNode* raiz = doc.Root();
    if (!raiz)
        throw EMcDFeException(QStringLiteral("documento vazio"));
    XML = QString::fromUtf8(xml);
    const QString nome = raiz->GetName();
    const QString ch = QStringLiteral("ch") + tpDFe;
    const auto xmlDoItem = [&]() {
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + raiz->OuterXml();
    };
    bool ok = false;
    if (nome == QStringLiteral("res") + tpDFe) {
        TresDFe& r = item.resDFe;
        r.chDFe = texto(raiz, ch);
        r.CNPJCPF = cnpjCpf(raiz);
        r.xNome = texto(raiz, "xNome");
        r.IE = texto(raiz, "IE");
        r.dhEmi = dataHora(texto(raiz, "dhEmi"));
        r.tpNF = StrToTpNF(ok, texto(raiz, "tpNF"));
        r.vNF = Currency::fromDouble(texto(raiz, "vNF").toDouble());
        r.digVal = texto(raiz, "digVal");
        r.dhRecbto = dataHora(texto(raiz, "dhRecbto"));
        r.nProt = texto(raiz, "nProt");
        r.cSitDFe = StrToCSitNFe(ok, texto(raiz, "cSitNFe"));
        item.XML = xmlDoItem();
    } else if (nome == u"resEvento") {
        TresEvento& r = item.resEvento;
        r.chDFe = texto(raiz, ch);
        r.CNPJCPF = cnpjCpf(raiz);
        r.cOrgao = texto(raiz, "cOrgao").toInt();
        r.dhEvento = dataHora(texto(raiz, "dhEvento"));
        r.tpEvento = StrToTpEventoDFe(ok, texto(raiz, "tpEvento"), tpDFe);
        r.nSeqEvento = texto(raiz, "nSeqEvento").toInt();
        r.xEvento = texto(raiz, "xEvento");
        r.dhRecbto = dataHora(texto(raiz, "dhRecbto"));
        r.nProt = texto(raiz, "nProt");
        item.XML = xmlDoItem();
    } else if (nome == tpDFe.toLower() + QStringLiteral("Proc") ||
               nome == tpDFe.toLower() + QStringLiteral("OSProc") ||
               nome == tpDFe.toLower() + QStringLiteral("SimpProc") || nome == u"GTVeProc") {
        item.XML = xmlDoItem();
        const TMcXmlNode* documento = filho(raiz, tpDFe);
        if (!documento && tpDFe == u"CTe")
            documento = filho(raiz, "CTeOS");
        const TMcXmlNode* inf =
            filho(documento, tpDFe == u"CTe" ? QStringLiteral("infCte") : QStringLiteral("inf") + tpDFe);
        TresDFe& r = item.resDFe;
        r.chDFe = atributo(inf, "Id").right(44);
        const TMcXmlNode* ide = filho(inf, "ide");
        r.dhEmi = dataHora(texto(ide, "dhEmi"));
        if (r.dhEmi == 0)
            r.dhEmi = dataHora(texto(ide, "dEmi"));
        r.tpNF = StrToTpNF(ok, texto(ide, "tpNF"));
        const TMcXmlNode* emitente = filho(inf, "emit");
        r.CNPJCPF = cnpjCpf(emitente);
        r.xNome = texto(emitente, "xNome");
        r.IE = texto(emitente, "IE");
        const QString vNF = texto(filho(filho(inf, "total"), "ICMSTot"), "vNF");
        r.vNF =
            Currency::fromDouble((vNF.isEmpty() ? texto(filho(inf, "vPrest"), "vTPrest") : vNF).toDouble());
        const TMcXmlNode* prot = filho(filho(raiz, QStringLiteral("prot") + tpDFe), "infProt");
        r.digVal = texto(prot, "digVal");
        r.dhRecbto = dataHora(texto(prot, "dhRecbto"));
        r.nProt = texto(prot, "nProt");
        switch (texto(prot, "cStat").toInt()) {
        case 100:
            r.cSitDFe = TSituacaoDFe::snAutorizado;
            break;
        case 101:
            r.cSitDFe = TSituacaoDFe::snCancelado;
            break;
        case 110:
            r.cSitDFe = TSituacaoDFe::snDenegado;
            break;
        case 132:
            r.cSitDFe = TSituacaoDFe::snEncerrado;
            break;
        default:
            break;
        }
    } else if (nome == QStringLiteral("procEvento") + tpDFe) {
        const TMcXmlNode* evento = filho(raiz, "evento");
        if (!evento)
            evento = filho(raiz, QStringLiteral("evento") + tpDFe);
        if (!evento)
            return;
        item.XML = xmlDoItem();
        TprocEvento& p = item.procEvento;
        const TMcXmlNode* inf = filho(evento, "infEvento");
        p.Id = atributo(inf, "Id");
        p.tpAmb = ambiente(texto(inf, "tpAmb"));
        p.CNPJCPF = cnpjCpf(inf);
        p.chDFe = texto(inf, ch);
        p.dhEvento = dataHora(texto(inf, "dhEvento"));
        p.tpEvento = StrToTpEventoDFe(ok, texto(inf, "tpEvento"), tpDFe);
        p.nSeqEvento = texto(inf, "nSeqEvento").toInt();
        p.verEvento = texto(inf, "verEvento");
        const TMcXmlNode* det = filho(inf, "detEvento");
        p.detEvento.versao = atributo(det, "versao");
        p.detEvento.descEvento = texto(det, "descEvento");
        p.detEvento.nProt = texto(det, "nProt");
        p.detEvento.xJust = texto(det, "xJust");
        p.detEvento.xCorrecao = texto(det, "xCorrecao");
        p.detEvento.tpAutor = texto(det, "tpAutor").toInt();
        p.detEvento.verAplic = texto(det, "verAplic");
        const TMcXmlNode* emitente = filho(det, "emit");
        p.detEvento.Emit.CNPJ = texto(emitente, "CNPJ");
        p.detEvento.Emit.IE = texto(emitente, "IE");
        p.detEvento.Emit.xNome = texto(emitente, "xNome");
        for (const TMcXmlNode* ret : {filho(filho(raiz, "retEvento"), "infEvento"),
                                      filho(filho(raiz, QStringLiteral("retEvento") + tpDFe), "infEvento")}) {
            if (!ret)
                continue;
            TprocEvento_RetInfEvento& r = p.RetInfEvento;
            r.Id = atributo(ret, "Id");
            r.tpAmb = ambiente(texto(ret, "tpAmb"));
            r.verAplic = texto(ret, "verAplic");
            r.cOrgao = texto(ret, "cOrgao").toInt();
            r.cStat = texto(ret, "cStat").toInt();
            r.xMotivo = texto(ret, "xMotivo");
            r.chDFe = texto(ret, ch);
            r.tpEvento = StrToTpEventoDFe(ok, texto(ret, "tpEvento"), tpDFe);
            r.xEvento = texto(ret, "xEvento");
            r.nSeqEvento = texto(ret, "nSeqEvento").toInt();
            r.CNPJDest = texto(ret, "CNPJDest");
            r.dhRegEvento = dataHora(texto(ret, "dhRegEvento"));
            r.nProt = texto(ret, "nProt");
        }
    }
}

QString TRetDistDFeInt::NomeArquivo(const TdocZipCollectionItem& item) const {
    if (item.XML.isEmpty())
        return {};
    const auto porChave = [&](const char* fim) {
        const QString c = digitosExatos(item.resDFe.chDFe, 44);
        return c.isEmpty() ? QString() : c + QString::fromLatin1(fim);
    };
    const auto porId = [&](const char* fim) {
        const QString c = digitosExatos(item.procEvento.Id, 52);
        return c.isEmpty() ? QString() : c + QString::fromLatin1(fim);
    };
    switch (item.schema) {
    case TSchemaDFe::schresNFe:
        return porChave("-resNFe.xml");
    case TSchemaDFe::schresEvento: {
        const QString chave = digitosExatos(item.resEvento.chDFe, 44);
        const QString codigo = digitosExatos(codigoEvento(item.resEvento.tpEvento), 6);
        if (chave.isEmpty() || codigo.isEmpty() || item.resEvento.nSeqEvento < 0 ||
            item.resEvento.nSeqEvento > 99)
            return {};
        return codigo + chave + QString::number(item.resEvento.nSeqEvento).rightJustified(2, u'0') +
               QStringLiteral("-resEventoNFe.xml");
    }
    case TSchemaDFe::schprocNFe:
        return porChave("-nfe.xml");
    case TSchemaDFe::schprocEventoNFe:
        return porId("-procEventoNFe.xml");
    case TSchemaDFe::schprocCTe:
    case TSchemaDFe::schprocCTeOS:
    case TSchemaDFe::schprocGTVe:
        return porChave("-cte.xml");
    case TSchemaDFe::schprocEventoCTe:
        return porId("-procEventoCTe.xml");
    case TSchemaDFe::schprocMDFe:
        return porChave("-mdfe.xml");
    case TSchemaDFe::schprocEventoMDFe:
        return porId("-procEventoMDFe.xml");
    default:
        return {};
    }
}

QString TRetDistDFeInt::PastaArquivo(const TdocZipCollectionItem& item) const {
    if (!m_owner)
        return {};
    TArquivosConf& a = m_owner->Configuracoes().Arquivos();
    const auto seguro = [](const QString& t) { return OnlyAlphaNum(t); };
    switch (item.schema) {
    case TSchemaDFe::schresEvento:
        return a.PastaDownloadEvento(TipoEventoToString(item.resEvento.tpEvento), {},
                                     seguro(item.resEvento.CNPJCPF), {}, item.resEvento.dhEvento);
    case TSchemaDFe::schprocEventoNFe:
    case TSchemaDFe::schprocEventoCTe:
    case TSchemaDFe::schprocEventoMDFe:
        return a.PastaDownloadEvento(TipoEventoToString(item.procEvento.tpEvento), {},
                                     seguro(item.procEvento.CNPJCPF), {}, item.procEvento.dhEvento);
    case TSchemaDFe::schresCTe:
    case TSchemaDFe::schresMDFe:
    case TSchemaDFe::schprocCTeSimp:
        return {};
    default:
        return a.PastaDownload(item.resDFe.xNome, seguro(item.resDFe.CNPJCPF), seguro(item.resDFe.IE),
                               item.resDFe.dhEmi);
    }
}

// ------------------------------------------------------------------------------------------ service

TDistribuicaoDFe::TDistribuicaoDFe(TMcNFe& owner) : TNFeWebService(owner) {
    TDistribuicaoDFe::Clear();
}

TDistribuicaoDFe::~TDistribuicaoDFe() = default;

void TDistribuicaoDFe::Clear() {
    TNFeWebService::Clear();
    Status = TStatusNFe::stNFeDistribuicao;
    Layout = TLayOut::LayDistDFeInt;
    ArqEnv = QStringLiteral("con-dist-dfe");
    ArqResp = QStringLiteral("dist-dfe");
    ElementoCorpo = QStringLiteral("nfeDistDFeInteresse");
    ElementoCabecalho.clear();
    retDistDFeInt = std::make_unique<TRetDistDFeInt>(&NFe(), QStringLiteral("NFe"));
    ListaArqs.clear();
    NomeArq.clear();
}

void TDistribuicaoDFe::DefinirURL() {
    URL.clear();
    VersaoServico.clear();
    TConfiguracoesNFe& c = ConfiguracoesNFe();
    double versao = VersaoDFToDouble(c.Geral().VersaoDF());
    const TpcnModeloDF modelo = ExtrairModeloChaveAcesso(chNFe);
    QString servico;
    QString acao;
    NFe().ObterServicoDoIni(ModeloDFToPrefixo(modelo), QStringLiteral("AN"), c.WebServices().Ambiente(),
                            LayOutToServico(TLayOut::LayDistDFeInt), versao, URL, servico, acao);
    VersaoServico = QString::number(versao, 'f', 2);
}

void TDistribuicaoDFe::DefinirServicoEAction() {
    Servico = ObterUrlWsdl() + QStringLiteral("NFeDistribuicaoDFe");
    SoapAction = Servico + QStringLiteral("/nfeDistDFeInteresse");
}

void TDistribuicaoDFe::DefinirDadosMsg() {
    TDistDFeInt d(VersaoServico, QStringLiteral("xmlns=\"") + kNs + u'"', QStringLiteral("nfeDadosMsg"),
                  QStringLiteral("consChNFe"), QStringLiteral("chNFe"), true);
    d.tpAmb = ConfiguracoesNFe().WebServices().Ambiente();
    d.cUFAutor = cUFAutor;
    d.CNPJCPF = CNPJCPF;
    d.ultNSU = ultNSU.trimmed();
    d.NSU = NSU.trimmed();
    d.chDFe = chNFe.trimmed();
    DadosMsg = d.GerarXML().toUtf8();
}

bool TDistribuicaoDFe::TratarResposta() {
    RetWS = ConteudoDoPrimeiro(RetornoWS,
                               {QStringLiteral("nfeDistDFeInteresseResult"), QStringLiteral("nfeResultMsg")})
                .trimmed();
    ConferirRespostaVazia();
    retDistDFeInt->XmlRetorno = QString::fromUtf8(RetWS);
    retDistDFeInt->LerXml();

    TArquivosConfNFe& a = ConfiguracoesNFe().Arquivos();
    for (TdocZipCollectionItem& item : retDistDFeInt->docZip) {
        if (item.XML.isEmpty())
            continue;
        const QString nome = retDistDFeInt->NomeArquivo(item);
        if (nome.isEmpty())
            continue;
        const bool evento =
            item.schema == TSchemaDFe::schresEvento || item.schema == TSchemaDFe::schprocEventoNFe;
        QString pasta;
        if (evento) {
            const TDateTime data = a.EmissaoPathNFe()
                                       ? (item.resDFe.dhEmi != 0         ? item.resDFe.dhEmi
                                          : item.resEvento.dhEvento != 0 ? item.resEvento.dhEvento
                                                                         : item.procEvento.dhEvento)
                                       : 0;
            const TMcTipoEvento tipo =
                item.schema == TSchemaDFe::schresEvento ? item.resEvento.tpEvento : item.procEvento.tpEvento;
            const QString doc =
                item.schema == TSchemaDFe::schresEvento ? item.resEvento.CNPJCPF : item.procEvento.CNPJCPF;
            pasta = a.PastaDownloadEvento(TipoEventoToString(tipo), item.resDFe.xNome, OnlyAlphaNum(doc),
                                          OnlyAlphaNum(item.resDFe.IE), data);
        } else {
            const TDateTime data = a.EmissaoPathNFe() ? item.resDFe.dhEmi : 0;
            pasta = a.PastaDownload(item.resDFe.xNome, OnlyAlphaNum(item.resDFe.CNPJCPF),
                                    OnlyAlphaNum(item.resDFe.IE), data);
        }
        // The folder levels are built from filtered data; this only guards against a setting gone wrong.
        const QString raiz = QDir::cleanPath(QFileInfo(a.DownloadDFe().PathDownload).absoluteFilePath());
        const QString alvo = QDir::cleanPath(QFileInfo(pasta + u'/' + nome).absoluteFilePath());
        if (!alvo.startsWith(raiz + u'/'))
            continue;
        item.NomeArq = pasta + u'/' + nome;
        NomeArq = item.NomeArq;
        ListaArqs << item.NomeArq;
        if (a.Salvar() && (!evento || a.SalvarEvento()))
            NFe().SalvarArquivoXml(nome, item.XML.toUtf8(), pasta);
    }
    Msg = retDistDFeInt->xMotivo;
    return retDistDFeInt->cStat == 137 || retDistDFeInt->cStat == 138;
}

QString TDistribuicaoDFe::GerarMsgLog() {
    const TRetDistDFeInt& r = *retDistDFeInt;
    return QStringLiteral(
               "Versão Layout: %1 \r\nAmbiente: %2 \r\nVersão Aplicativo: %3 \r\nStatus Código: %4 \r\n"
               "Status Descrição: %5 \r\nResposta: %6 \r\nÚltimo NSU: %7 \r\nMáximo NSU: %8 \r\n")
        .arg(r.versao, TpAmbToStr(r.tpAmb), r.verAplic, QString::number(r.cStat), r.xMotivo,
             r.dhResp == 0 ? QString() : DataHoraParaTextoBR(r.dhResp), r.ultNSU, r.maxNSU);
}

QString TDistribuicaoDFe::GerarMsgErro(const std::exception&) {
    return QStringLiteral("WebService Distribuição de DFe:\r\n- Inativo ou Inoperante tente novamente.");
}
