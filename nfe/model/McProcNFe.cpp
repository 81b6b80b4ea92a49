/*
 * Builds the authorised-note XML by joining a signed NF-e with its protocol. GerarXML takes both
 * texts from the object when they are present, otherwise it reads the note from disk and derives
 * the protocol from loose fields, a receipt answer or a status answer. Problems go to Gerador's
 * alert list, which also decides the return value, so the final assembly runs only while that list
 * is empty.
 */
#include "nfe/model/McProcNFe.h"

#include "dfe/mensagens/McDFeRetornos.h"

#include <QFile>

namespace nfe {

namespace {

const QString kNaoEncontrado = QStringLiteral("Arquivo não encontrado");
const QString kNenhumValor = QStringLiteral("Nenhum valor informado");

QString lerTexto(const QString& caminho) {
    QFile f(caminho);
    // A file that cannot be opened gives the same empty text as an empty file, so callers test
    // existence first when they want a separate alert.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

} // namespace

// The NF-e's proc differs from the other families' in its declaration, the version before the
// namespace, and a receipt moment without zone in layouts before 3.10.
dfe::TFormatoProc TProcNFe::formato() const {
    dfe::TFormatoProc f;
    f.tagDFe = QStringLiteral("NFe");
    f.tagProc = QStringLiteral("nfeProc");
    f.versao = Versao;
    f.atributoNamespace = QStringLiteral("xmlns=\"http://www.portalfiscal.inf.br/nfe\"");
    f.declaracao = true;
    f.versaoAntesDoNamespace = true;
    f.versaoMinimaFuso = QStringLiteral("3.10");
    return f;
}

bool TProcNFe::GerarXML() {
    // The return value is read from this list, so alerts left by an earlier call on the same
    // object would make this one fail.
    Gerador.ListaDeAlertas.clear();
    Gerador.ArquivoFormatoXML.clear();
    const dfe::TFormatoProc f = formato();
    if (XML_NFe.isEmpty() || XML_Prot.isEmpty()) {
        QString documento;
        if (!QFile::exists(PathNFe))
            Gerador.RegistrarAlerta(QStringLiteral("XR04"), QStringLiteral("NFE"), kNaoEncontrado);
        else
            documento = lerTexto(PathNFe);
        // Must run before the protocol is built: both the field route and protocoloDoRecibo use
        // chNFe. It replaces whatever key the object held.
        chNFe = dfe::ChaveDoDocumento(documento, QStringLiteral("NFe"));
        if (chNFe.isEmpty())
            Gerador.RegistrarAlerta(QStringLiteral("XR01"), QStringLiteral("ID/NFE"), kNenhumValor,
                                    QStringLiteral("Numero da chave da NFe"));

        if (PathRetConsReciNFe.isEmpty() && PathRetConsSitNFe.isEmpty()) {
            // Either value is enough to build from fields. With only nProt set, the XR01 alert
            // already raised for the missing key still blocks the assembly below.
            if (!chNFe.isEmpty() || !nProt.isEmpty())
                XML_Prot = dfe::ProtocoloDosCampos(f, {tpAmb, verAplic, chNFe, dhRecbto, nProt, digVal, cStat,
                                                       xMotivo, cMsg, xMsg, dhRecbtoOffset});
            else
                Gerador.RegistrarAlerta(QStringLiteral("XR06"), QStringLiteral("RECIBO/SITUAÇÃO"),
                                        kNaoEncontrado);
        } else if (!PathRetConsReciNFe.isEmpty() && PathRetConsSitNFe.isEmpty()) {
            protocoloDoRecibo(f);
        } else if (PathRetConsReciNFe.isEmpty()) {
            if (!QFile::exists(PathRetConsSitNFe))
                Gerador.RegistrarAlerta(QStringLiteral("XR06"), QStringLiteral("SITUAÇÃO"), kNaoEncontrado);
            else
                XML_Prot = dfe::ProtocoloDaSituacao(f, lerTexto(PathRetConsSitNFe));
        }
        // Replaces XML_NFe even when only XML_Prot was missing, so the note comes from PathNFe in
        // that case too.
        XML_NFe = documento;
    }

    if (Gerador.ListaDeAlertas.isEmpty() && !XML_NFe.isEmpty() && !XML_Prot.isEmpty()) {
        Gerador.ArquivoFormatoXML = dfe::MontarProc(f, XML_NFe, XML_Prot);
        // A text without the NFe element makes no proc: the note keeps the XML it had.
        if (Gerador.ArquivoFormatoXML.isEmpty())
            Gerador.RegistrarAlerta(QStringLiteral("XR01"), QStringLiteral("NFE"), kNenhumValor,
                                    QStringLiteral("Documento NFe"));
    }
    return Gerador.ListaDeAlertas.isEmpty();
}

void TProcNFe::protocoloDoRecibo(const dfe::TFormatoProc& f) {
    if (!QFile::exists(PathRetConsReciNFe)) {
        Gerador.RegistrarAlerta(QStringLiteral("XR06"), QStringLiteral("PROTOCOLO"), kNaoEncontrado);
        return;
    }
    // A receipt can answer for several notes, hence the key and protocol number passed along with
    // its text.
    XML_Prot = dfe::ProtocoloDoRecibo(f, lerTexto(PathRetConsReciNFe), chNFe, nProt);
    if (XML_Prot.isEmpty())
        Gerador.RegistrarAlerta(QStringLiteral("XR01"), QStringLiteral("PROTOCOLO/NFe"), kNenhumValor,
                                QStringLiteral("Numero do protocolo"));
}

} // namespace nfe
