#include "nfe/model/McProcNFe.h"

#include "dfe/conversao/mcnConversao.h"
#include "dfe/xml/McXmlLeitura.h"
#include "platform/dfeutil/McDateTime.h"

#include <QFile>
#include <QRegularExpression>

namespace nfe {

namespace {

const QString kNaoEncontrado = QStringLiteral("Arquivo não encontrado");
const QString kNenhumValor = QStringLiteral("Nenhum valor informado");
const QString kNsNFe = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

QString lerTexto(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// The text of the key after the first Id=" and the document letters.
QString chaveDoDocumento(const QString& xml, const QString& letras) {
    const QString marca = QStringLiteral("Id=\"") + letras;
    const qsizetype i = xml.indexOf(marca);
    if (i < 0)
        return {};
    const qsizetype inicio = i + marca.size();
    const qsizetype fim = xml.indexOf(u'"', inicio);
    return fim < 0 ? QString() : xml.mid(inicio, fim - inicio);
}

QString elemento(const QString& tag, const QString& valor) {
    return u'<' + tag + u'>' + valor + QStringLiteral("</") + tag + u'>';
}

// The authority's message goes along only when it sent one: the protocol layout refuses an empty
// xMsg, so a protocol without message must carry neither element.
QString mensagem(const QString& cMsg, const QString& xMsg) {
    if (xMsg.isEmpty() && (cMsg.isEmpty() || cMsg == u"0"))
        return {};
    return elemento(QStringLiteral("cMsg"), cMsg) + elemento(QStringLiteral("xMsg"), xMsg);
}

} // namespace

bool TProcNFe::GerarXML() {
    Gerador.ListaDeAlertas.clear();
    Gerador.ArquivoFormatoXML.clear();
    if (XML_NFe.isEmpty() || XML_Prot.isEmpty()) {
        QString documento;
        if (!QFile::exists(PathNFe))
            Gerador.RegistrarAlerta(QStringLiteral("XR04"), QStringLiteral("NFE"), kNaoEncontrado);
        else
            documento = lerTexto(PathNFe);
        chNFe = chaveDoDocumento(documento, QStringLiteral("NFe"));
        if (chNFe.isEmpty())
            Gerador.RegistrarAlerta(QStringLiteral("XR01"), QStringLiteral("ID/NFE"), kNenhumValor,
                                    QStringLiteral("Numero da chave da NFe"));

        if (PathRetConsReciNFe.isEmpty() && PathRetConsSitNFe.isEmpty()) {
            if (!chNFe.isEmpty() || !nProt.isEmpty())
                protocoloDosCampos();
            else
                Gerador.RegistrarAlerta(QStringLiteral("XR06"), QStringLiteral("RECIBO/SITUAÇÃO"),
                                        kNaoEncontrado);
        } else if (!PathRetConsReciNFe.isEmpty() && PathRetConsSitNFe.isEmpty()) {
            protocoloDoRecibo();
        } else if (PathRetConsReciNFe.isEmpty()) {
            protocoloDaSituacao();
        }
        XML_NFe = documento;
    }

    if (Gerador.ListaDeAlertas.isEmpty() && !XML_NFe.isEmpty() && !XML_Prot.isEmpty()) {
        const QString abre = QStringLiteral("<NFe xmlns");
        const qsizetype i = XML_NFe.indexOf(abre);
        const qsizetype f = i < 0 ? -1 : XML_NFe.indexOf(QStringLiteral("</NFe>"), i);
        const QString corpo = f < 0 ? QString() : XML_NFe.mid(i + abre.size(), f - i - abre.size());
        Gerador.ArquivoFormatoXML = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") +
                                    QStringLiteral("<nfeProc versao=\"") + Versao +
                                    QStringLiteral("\" xmlns=\"") + kNsNFe + QStringLiteral("\">") + abre +
                                    corpo + QStringLiteral("</NFe>") + XML_Prot +
                                    QStringLiteral("</nfeProc>");
    }
    return Gerador.ListaDeAlertas.isEmpty();
}

void TProcNFe::protocoloDosCampos() {
    const QString id = nProt.contains(QStringLiteral("ID")) ? nProt : QStringLiteral("ID") + nProt;
    QString uf = verAplic.left(2);
    if (uf == u"SV")
        uf = CUFtoUF(chNFe.left(2).toInt());
    QString data = DateTimeTodh(dhRecbto);
    if (Versao >= QStringLiteral("3.10"))
        data += dhRecbtoOffset.isEmpty() ? OffsetUTC(uf, dhRecbto) : dhRecbtoOffset;
    XML_Prot = QStringLiteral("<protNFe versao=\"") + Versao + QStringLiteral("\"><infProt Id=\"") + id +
               QStringLiteral("\">") + elemento(QStringLiteral("tpAmb"), TpAmbToStr(tpAmb)) +
               elemento(QStringLiteral("verAplic"), verAplic) + elemento(QStringLiteral("chNFe"), chNFe) +
               elemento(QStringLiteral("dhRecbto"), data) + elemento(QStringLiteral("nProt"), nProt) +
               elemento(QStringLiteral("digVal"), digVal) +
               elemento(QStringLiteral("cStat"), QString::number(cStat)) +
               elemento(QStringLiteral("xMotivo"), xMotivo) + mensagem(QString::number(cMsg), xMsg) +
               QStringLiteral("</infProt></protNFe>");
}

void TProcNFe::protocoloDoRecibo() {
    if (!QFile::exists(PathRetConsReciNFe)) {
        Gerador.RegistrarAlerta(QStringLiteral("XR06"), QStringLiteral("PROTOCOLO"), kNaoEncontrado);
        return;
    }
    const QString retorno = lerTexto(PathRetConsReciNFe);
    static const QRegularExpression infProtNu(QStringLiteral("<infProt>"),
                                              QRegularExpression::CaseInsensitiveOption);
    qsizetype i = 0;
    while ((i = retorno.indexOf(QStringLiteral("<protNFe"), i)) >= 0) {
        const qsizetype f = retorno.indexOf(QStringLiteral("</protNFe>"), i);
        if (f < 0)
            break;
        const QString grupo = retorno.mid(i, f + 10 - i);
        i = f + 10;
        if (TextoDoElemento(grupo, QStringLiteral("chNFe")) == chNFe)
            nProt = TextoDoElemento(grupo, QStringLiteral("nProt"));
        if (nProt.isEmpty()) {
            Gerador.RegistrarAlerta(QStringLiteral("XR01"), QStringLiteral("PROTOCOLO/NFe"), kNenhumValor,
                                    QStringLiteral("Numero do protocolo"));
            continue;
        }
        XML_Prot = grupo;
        if (!XML_Prot.contains(QStringLiteral("infProt Id")))
            XML_Prot.replace(infProtNu, QStringLiteral("<infProt Id=\"ID") + nProt + QStringLiteral("\">"));
        Gerador.ListaDeAlertas.clear();
        break;
    }
}

void TProcNFe::protocoloDaSituacao() {
    if (!QFile::exists(PathRetConsSitNFe)) {
        Gerador.RegistrarAlerta(QStringLiteral("XR06"), QStringLiteral("SITUAÇÃO"), kNaoEncontrado);
        return;
    }
    const QString retorno = lerTexto(PathRetConsSitNFe);
    const int situacao = TextoDoElemento(retorno, QStringLiteral("cStat")).trimmed().toInt();
    const bool cancelada = situacao == 101 || situacao == 151 || situacao == 155;
    const QString abre = cancelada ? QStringLiteral("<infCanc") : QStringLiteral("<infProt");
    const QString fecha = cancelada ? QStringLiteral("</infCanc>") : QStringLiteral("</infProt>");
    const qsizetype i = retorno.indexOf(abre);
    const qsizetype f = i < 0 ? -1 : retorno.indexOf(fecha, i);
    const QString bloco = f < 0 ? QString() : retorno.mid(i, f - i);
    auto doArquivo = [&](const char* tag) {
        const QString t = QString::fromLatin1(tag);
        return elemento(t, TextoDoElemento(retorno, t));
    };
    auto doBloco = [&](const char* tag) {
        const QString t = QString::fromLatin1(tag);
        return elemento(t, TextoDoElemento(bloco + fecha, t));
    };
    XML_Prot = QStringLiteral("<protNFe versao=\"") + Versao + QStringLiteral("\"><infProt Id=\"ID") +
               TextoDoElemento(bloco + fecha, QStringLiteral("nProt")) + QStringLiteral("\">") +
               doArquivo("tpAmb") + doArquivo("verAplic") + doArquivo("chNFe") + doBloco("dhRecbto") +
               doBloco("nProt") + doArquivo("digVal") + doArquivo("cStat") + doArquivo("xMotivo") +
               mensagem(TextoDoElemento(retorno, QStringLiteral("cMsg")),
                        TextoDoElemento(retorno, QStringLiteral("xMsg"))) +
               QStringLiteral("</infProt></protNFe>");
}

} // namespace nfe
