/*
 * Lists the print queues CUPS knows and sends raw jobs to them, behind a global pointer that can
 * be swapped for another spooler. Printers are addressed by their position among the destinations
 * without an instance. The list is fetched from CUPS again on each call, so an index holds only
 * while the set of queues stays the same.
 */
#include "devices/ports/SpoolerImpressao.h"

#include "platform/core/Excecao.h"

#include <cups/cups.h>

namespace {
SpoolerCups g_cups;
SpoolerImpressao* g_atual = &g_cups;

// Ties the destination array to a scope, so it is released on every return path of the functions
// that use it.
struct Destinos {
    cups_dest_t* lista = nullptr;
    int n = 0;
    Destinos() { n = cupsGetDests2(CUPS_HTTP_DEFAULT, &lista); }
    ~Destinos() { cupsFreeDests(n, lista); }
};
} // namespace

SpoolerImpressao* SpoolerImpressao::atual() {
    return g_atual;
}
void SpoolerImpressao::definir(SpoolerImpressao* spooler) {
    g_atual = spooler;
}
void SpoolerImpressao::restaurarPadrao() {
    g_atual = &g_cups;
}

QStringList SpoolerCups::Impressoras() {
    QStringList nomes;
    Destinos d;
    for (int i = 0; i < d.n; ++i)
        if (!d.lista[i].instance)
            nomes << QString::fromUtf8(d.lista[i].name);
    return nomes;
}

// Counts only destinations without an instance, to give the same index as Impressoras(). With A,
// A/draft and B as the default, the answer is 1, not 2.
int SpoolerCups::IndiceAtual() {
    if (m_selecionada >= 0)
        return m_selecionada;
    Destinos d;
    int indice = 0;
    for (int i = 0; i < d.n; ++i) {
        if (d.lista[i].instance)
            continue;
        if (d.lista[i].is_default)
            return indice;
        ++indice;
    }
    return -1;
}

void SpoolerCups::Selecionar(int indice) {
    m_selecionada = indice;
}

// Resolves the index against a fresh list, then goes through create, start, write and finish. A
// failure in start or write cancels the job, so no half-made job stays in the queue.
void SpoolerCups::ImprimirRaw(int indice, const QString& titulo, const QByteArray& dados) {
    const QStringList nomes = Impressoras();
    if (indice < 0 || indice >= nomes.size())
        throw Exception(QStringLiteral("Impressora não encontrada [%1]").arg(indice));
    const QByteArray nome = nomes.at(indice).toUtf8();
    const QByteArray tituloUtf8 = titulo.toUtf8();
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, nome.constData(), tituloUtf8.constData(), 0, nullptr);
    // Throws, so nothing after a call to it runs.
    auto falha = [&]() {
        throw Exception(QStringLiteral("Erro do spooler ao imprimir em %1: %2")
                            .arg(nomes.at(indice), QString::fromUtf8(cupsLastErrorString())));
    };
    if (job <= 0)
        falha();
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, nome.constData(), job, tituloUtf8.constData(), CUPS_FORMAT_RAW,
                          1) != HTTP_STATUS_CONTINUE) {
        cupsCancelJob2(CUPS_HTTP_DEFAULT, nome.constData(), job, 0);
        falha();
    }
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, dados.constData(), static_cast<size_t>(dados.size())) !=
        HTTP_STATUS_CONTINUE) {
        cupsFinishDocument(CUPS_HTTP_DEFAULT, nome.constData());
        cupsCancelJob2(CUPS_HTTP_DEFAULT, nome.constData(), job, 0);
        falha();
    }
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, nome.constData()) != IPP_STATUS_OK)
        falha();
}
