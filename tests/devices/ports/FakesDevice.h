#pragma once
// Fakes for the device tests: a clock that does not wait and a spooler that records its jobs.
#include "devices/ports/SpoolerImpressao.h"
#include "tests/support/RelogioFalso.h"

#include <QDateTime>
#include <QList>

using testsupport::RelogioFalso;

class SpoolerFalso : public SpoolerImpressao {
  public:
    SpoolerFalso() { SpoolerImpressao::definir(this); }
    ~SpoolerFalso() override { SpoolerImpressao::restaurarPadrao(); }
    QStringList Impressoras() override { return nomes; }
    int IndiceAtual() override { return selecionada >= 0 ? selecionada : padrao; }
    void Selecionar(int indice) override { selecionada = indice; }
    void ImprimirRaw(int indice, const QString& titulo, const QByteArray& dados) override {
        jobs << Job{indice, titulo, dados};
    }
    struct Job {
        int indice;
        QString titulo;
        QByteArray dados;
    };
    QStringList nomes;
    int padrao = -1;
    int selecionada = -1;
    QList<Job> jobs;
};
