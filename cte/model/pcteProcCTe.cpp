/*
 * Joins a signed CT-e and its authorisation protocol into one processed document, taking both
 * texts from memory or, when neither is given, from files and fields. GerarXML gathers the two
 * texts, and montar then picks the wrapper and document elements from the model in the access key.
 * Alerts steer the flow: a problem adds one to Gerador, assembly runs only while the list is
 * empty, and the result is true only if it stays empty.
 */
#include "cte/model/pcteProcCTe.h"

#include <QFile>

namespace cte {

namespace {

const QString kNaoEncontrado = QStringLiteral("Arquivo não encontrado");
const QString kNenhumValor = QStringLiteral("Nenhum valor informado");

// A file that cannot be opened gives an empty text, just as an empty file does, so the failure
// shows up only in GerarXML's checks for empty texts.
QString lerTexto(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

dfe::TFormatoProc formatoBase(const QString& versao) {
    dfe::TFormatoProc f;
    f.tagDFe = QStringLiteral("CTe");
    f.tagProc = QStringLiteral("cteProc");
    f.versao = versao;
    f.atributoNamespace = QStringLiteral("xmlns=\"http://www.portalfiscal.inf.br/cte\"");
    f.declaracao = true;
    f.versaoAntesDoNamespace = true;
    f.infFisco = true;
    return f;
}

// The model digits of the key (positions 21-22); 57 when they are not a number.
int modeloDaChave(const QString& chave) {
    bool ok = false;
    // mid counts from 0, so index 20 is position 21. A key too short to reach it gives an empty
    // text, toInt fails and the model falls back to 57.
    const int modelo = chave.mid(20, 2).toInt(&ok);
    return ok ? modelo : 57;
}

// The wrapper and document element follow the model; a model 57 without a CTe element is a simplified
// CT-e.
QString montar(dfe::TFormatoProc f, const QString& documento, const QString& protocolo) {
    const int modelo = modeloDaChave(dfe::ChaveDoDocumento(documento, QStringLiteral("CTe")));
    if (modelo == 64) {
        f.tagDFe = QStringLiteral("GTVe");
        f.tagProc = QStringLiteral("GTVeProc");
    } else if (modelo == 67) {
        f.tagDFe = QStringLiteral("CTeOS");
        f.tagProc = QStringLiteral("cteOSProc");
    } else {
        // Any model but 64 and 67 comes here. The plain CT-e names are tried first, and an empty
        // result leads to the second attempt below with the simplified ones.
        const QString proc = dfe::MontarProc(f, documento, protocolo);
        if (!proc.isEmpty())
            return proc;
        f.tagDFe = QStringLiteral("CTeSimp");
        f.tagProc = QStringLiteral("cteSimpProc");
    }
    return dfe::MontarProc(f, documento, protocolo);
}

} // namespace

bool TProcCTe::GerarXML() {
    Gerador.ListaDeAlertas.clear();
    // Nothing stale survives a failed call: a caller that stores the output on success alone never
    // stores an earlier document.
    Gerador.ArquivoFormatoXML.clear();
    const dfe::TFormatoProc f = formatoBase(Versao);
    // The paths are read only when both texts are empty. With just one text given, nothing is
    // fetched for the other and the check further down raises the alert.
    if (XMLCTe.isEmpty() && XMLProt.isEmpty()) {
        nProt.clear();
        QString documento;
        if (!QFile::exists(PathCTe))
            Gerador.RegistrarAlerta(QStringLiteral("XR04"), QStringLiteral("CTe"), kNaoEncontrado,
                                    QStringLiteral("CTe"));
        else
            documento = lerTexto(PathCTe);
        chCTe = dfe::ChaveDoDocumento(documento, QStringLiteral("CTe"));
        if (chCTe.trimmed().isEmpty())
            Gerador.RegistrarAlerta(QStringLiteral("XR01"), QStringLiteral("ID/CTe"), kNenhumValor,
                                    QStringLiteral("Numero da chave do CTe"));

        // A single answer path selects its own branch, and no path at all means the fields. With
        // both paths set no branch runs, XMLProt stays empty and the call ends in an alert.
        if (PathRetConsReciCTe.isEmpty() && PathRetConsSitCTe.isEmpty()) {
            if (!chCTe.isEmpty() || !nProt.isEmpty())
                XMLProt = dfe::ProtocoloDosCampos(f, {tpAmb, verAplic, chCTe, dhRecbto, nProt, digVal, cStat,
                                                      xMotivo, cMsg, xMsg, dhRecbtoOffset, Id});
            else
                Gerador.RegistrarAlerta(QStringLiteral("XR06"), QStringLiteral("RECIBO/SITUAÇÃO"),
                                        kNaoEncontrado, QStringLiteral("RECIBO/SITUAÇÃO"));
        } else if (PathRetConsSitCTe.isEmpty()) {
            if (!QFile::exists(PathRetConsReciCTe))
                Gerador.RegistrarAlerta(QStringLiteral("XR06"), QStringLiteral("PROTOCOLO"), kNaoEncontrado,
                                        QStringLiteral("PROTOCOLO"));
            else {
                XMLProt = dfe::ProtocoloDoRecibo(f, lerTexto(PathRetConsReciCTe), chCTe, nProt);
                if (XMLProt.isEmpty())
                    Gerador.RegistrarAlerta(QStringLiteral("XR01"), QStringLiteral("PROTOCOLO/CTe"),
                                            kNenhumValor, QStringLiteral("Numero do protocolo"));
            }
        } else if (PathRetConsReciCTe.isEmpty()) {
            if (!QFile::exists(PathRetConsSitCTe))
                Gerador.RegistrarAlerta(QStringLiteral("XR06"), QStringLiteral("SITUAÇÃO"), kNaoEncontrado,
                                        QStringLiteral("SITUAÇÃO"));
            else
                XMLProt = dfe::ProtocoloDaSituacao(f, lerTexto(PathRetConsSitCTe));
        }
        // Both texts stay in the object, so a later call uses them and ignores the paths until the
        // two are emptied again.
        XMLCTe = documento;
    }

    // Without both texts there is no processed document: say so, rather than succeed with no output.
    if (Gerador.ListaDeAlertas.isEmpty() && (XMLCTe.isEmpty() || XMLProt.isEmpty()))
        Gerador.RegistrarAlerta(
            QStringLiteral("XR01"),
            XMLCTe.isEmpty() ? QStringLiteral("CTe") : QStringLiteral("PROTOCOLO/CTe"), kNenhumValor,
            XMLCTe.isEmpty() ? QStringLiteral("Documento CTe") : QStringLiteral("Protocolo do CTe"));
    if (Gerador.ListaDeAlertas.isEmpty()) {
        // The key is read here as well because texts handed in directly skip the block above,
        // which would leave chCTe at its earlier value.
        chCTe = dfe::ChaveDoDocumento(XMLCTe, QStringLiteral("CTe"));
        Gerador.ArquivoFormatoXML = montar(f, XMLCTe, XMLProt);
        // An empty assembly becomes an alert too, so that the return value agrees with the output.
        if (Gerador.ArquivoFormatoXML.isEmpty())
            Gerador.RegistrarAlerta(QStringLiteral("XR01"), QStringLiteral("CTe"), kNenhumValor,
                                    QStringLiteral("Documento CTe"));
    }
    return Gerador.ListaDeAlertas.isEmpty();
}

} // namespace cte
