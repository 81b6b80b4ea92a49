/*
 * Sends data to an installed printer as raw spooler jobs. The port text is resolved to an index in
 * the spooler's printer list, once at connect to report a missing printer early and again at each
 * send, because no index is stored. The search prefers a full name and then tries the share part
 * of network names.
 */
#include "devices/ports/McDeviceRaw.h"

#include "devices/ports/SpoolerImpressao.h"

void TMcDeviceRaw::Conectar(const QString& APorta, int ATimeOutMilissegundos) {
    TMcDeviceClass::Conectar(APorta, ATimeOutMilissegundos);
    // The index is discarded; the call is made for the exceptions it raises when no printer fits.
    GetPrinterIndex();
}

int TMcDeviceRaw::GetPrinterIndex() {
    RegistrarLog(QByteArrayLiteral("GetPrinterIndex"));
    QString nome = PortaConectada();
    // "RAW:Caixa" becomes "Caixa"; a port without the prefix is used whole.
    if (nome.left(4).compare(u"RAW:", Qt::CaseInsensitive) == 0)
        nome = nome.mid(4);
    SpoolerImpressao* spooler = SpoolerImpressao::atual();
    if (!spooler)
        Dono().DispararExcecao(Exception(QStringLiteral("Erro Nenhuma impressora Padrão foi detectada")));
    int indice;
    if (nome != u"*") {
        indice = ProcurarImpressora(nome);
        if (indice < 0)
            Dono().DispararExcecao(Exception(QStringLiteral("Impressora não encontrada [%1]").arg(nome)));
    } else {
        // "*" means the spooler's current printer. If there is none, the first in the list is
        // taken, and an empty list is an error.
        indice = spooler->IndiceAtual();
        if (indice < 0) {
            if (spooler->Impressoras().isEmpty())
                Dono().DispararExcecao(
                    Exception(QStringLiteral("Erro Nenhuma impressora Padrão foi detectada")));
            indice = 0;
        }
    }
    RegistrarLog("  " + QByteArray::number(indice));
    return indice;
}

int TMcDeviceRaw::IndiceImpressora(const QString& nome) {
    SpoolerImpressao* spooler = SpoolerImpressao::atual();
    if (!spooler)
        return -1;
    const QStringList lista = spooler->Impressoras();
    for (int i = 0; i < lista.size(); ++i)
        if (lista.at(i).compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The full name is tried over the whole list before the share names, so a local "Caixa" wins over
// "\\server\Caixa" even when it is listed later. Case is ignored in both passes.
int TMcDeviceRaw::ProcurarImpressora(const QString& nome) {
    const int indice = IndiceImpressora(nome);
    if (indice >= 0)
        return indice;
    SpoolerImpressao* spooler = SpoolerImpressao::atual();
    if (!spooler)
        return -1;
    const QStringList lista = spooler->Impressoras();
    for (int i = 0; i < lista.size(); ++i)
        if (lista.at(i).startsWith(u"\\\\") &&
            RetornaNome(lista.at(i)).compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Dropping the two leading characters of "\\server\Caixa" leaves "server\Caixa", and the cut after
// the next backslash gives "Caixa". Without a further backslash the remainder is returned whole.
QString TMcDeviceRaw::RetornaNome(const QString& nome) {
    const QString resto = nome.mid(2);
    const qsizetype barra = resto.indexOf(u'\\');
    return barra < 0 ? resto : resto.mid(barra + 1);
}

QString TMcDeviceRaw::GetNomeDocumento() {
    return Dono().GetNomeDocumento();
}

void TMcDeviceRaw::EnviaStringFPC(const QByteArray& dados) {
    RegistrarLog(QByteArrayLiteral("  TMcDeviceRaw.EnviaStringFPC"));
    SpoolerImpressao* spooler = SpoolerImpressao::atual();
    if (!spooler)
        return;
    // Resolved anew because the index is a position in the list, which can shift when printers are
    // added or removed.
    const int indice = GetPrinterIndex();
    spooler->Selecionar(indice);
    spooler->ImprimirRaw(indice, GetNomeDocumento(), dados);
}
