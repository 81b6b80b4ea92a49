/*
 * Runs the attaching of a protocol as a fixed sequence: check, build, validate, store, save. The
 * first failing check raises, so the callbacks that store and save run only after all checks have
 * passed. The overload for a batch document just gathers its key, environment and digest and hands
 * over to the first.
 */
#include "dfe/mensagens/McDFeAnexarProtocolo.h"

#include "dfe/McDFeException.h"
#include "dfe/base/McDFeLeiaute.h"
#include "platform/util/ChaveAcesso.h"

void AnexarProtocolo(const TDFeDocumentoConferido& documento, const TDFeProtocoloConferido& protocolo,
                     const TDFeCodigosStatus& codigos, TDFeDigest digest, const TDFePassosAnexo& passos) {
    const QString recusa = ConferirProtocolo(documento, protocolo, codigos, digest);
    if (!recusa.isEmpty())
        throw EMcDFeException(recusa);
    QString processado;
    if (passos.montarProcessado) {
        processado = passos.montarProcessado();
        // A document left without its protocol would pass for processed: the answer is not taken.
        if (processado.trimmed().isEmpty())
            throw EMcDFeException(QStringLiteral("Não foi possível montar o documento processado da chave ") +
                                  util::ChaveDoId(documento.chave) + u'.');
        if (!passos.componente)
            throw EMcDFeException(QStringLiteral("Documento processado da chave ") +
                                  util::ChaveDoId(documento.chave) +
                                  QStringLiteral(" sem leiaute a conferir."));
        // ConferirProcessadoDoEnvio fits only a document already validated whole; without that
        // text, everything has to be validated here.
        if (passos.documentoValidado.isEmpty())
            ConferirProcessado(*passos.componente, processado);
        else
            ConferirProcessadoDoEnvio(*passos.componente, processado, passos.documentoValidado);
    }
    // Receives an empty text when no processed document was asked for. It runs before the saving
    // step, which may rely on what it stored.
    if (passos.gravar)
        passos.gravar(processado);
    if (passos.salvar)
        passos.salvar();
}

void AnexarProtocolo(const IDFeDocumentoLote& documento, const TDFeProtocoloConferido& protocolo,
                     const TDFeCodigosStatus& codigos, TDFeDigest digest, const TDFePassosAnexo& passos) {
    AnexarProtocolo(
        TDFeDocumentoConferido{documento.ChaveDFe(), documento.AmbienteDFe(), true, documento.DigestDFe()},
        protocolo, codigos, digest, passos);
}
