/*
 * Turns printer models and status flags into their names and gives the cheque settings their
 * default file, resource name and dimensions.
 */
#include "devices/posprinter/McPosTipos.h"

#include <QCoreApplication>

QString NomeModelo(TMcPosPrinterModelo m) {
    // Read by position: the names must follow the order of the enum, so a new model goes in at the
    // same place in both.
    static const char* nomes[] = {"ppTexto",      "ppEscPosEpson", "ppEscBematech", "ppEscDaruma",
                                  "ppEscVox",     "ppEscDiebold",  "ppEscEpsonP2",  "ppCustomPos",
                                  "ppEscPosStar", "ppEscZJiang",   "ppEscGPrinter", "ppEscDatecs",
                                  "ppEscSunmi",   "ppExterno"};
    return QString::fromLatin1(nomes[static_cast<int>(m)]);
}

QString NomeTipoStatus(TMcPosTipoStatus s) {
    static const char* nomes[] = {
        "stErro",       "stApenasEscrita",  "stPoucoPapel",  "stSemPapel",    "stGavetaAberta",
        "stImprimindo", "stOffLine",        "stTampaAberta", "stErroLeitura", "stSlip",
        "stMICR",       "stAguardandoSlip", "stTOF",         "stBOF"};
    return QString::fromLatin1(nomes[static_cast<int>(s)]);
}

TMcPosCheques::TMcPosCheques(QString arquivo, QString recurso)
    : m_arquivo(std::move(arquivo)), m_recurso(std::move(recurso)) {
    // The members are tested because the parameters have already been moved from.
    if (m_arquivo.isEmpty()) {
        // Qt needs an application object to know the program's folder; without one the current
        // directory is used.
        const QString pasta =
            QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QStringLiteral(".");
        m_arquivo = pasta + QStringLiteral("/McPosCheque.ini");
    }
    if (m_recurso.isEmpty())
        m_recurso = QStringLiteral("McPosCheque");
}

// Restores only the dimensions; the file and resource names stay as constructed.
void TMcPosCheques::Limpar() {
    m_largura = 154;
    m_altura = 93;
}
