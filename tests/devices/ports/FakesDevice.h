#pragma once
// Fakes for the device tests: a clock that does not wait and a spooler that records its jobs.
#include "devices/ports/SpoolerImpressao.h"
#include "platform/core/Relogio.h"

#include <QDateTime>
#include <QList>

class RelogioFalso : public Relogio {
  public:
    RelogioFalso() : m_agora(QDate(2026, 3, 7), QTime(14, 5, 9, 42)) { Relogio::definir(this); }
    ~RelogioFalso() override { Relogio::definir(nullptr); }
    QDateTime agora() const override { return m_agora; }
    void esperar(int ms) override {
        esperas << ms;
        m_agora = m_agora.addMSecs(ms);
    }
    void avancar(int ms) { m_agora = m_agora.addMSecs(ms); }
    QList<int> esperas;

  private:
    QDateTime m_agora;
};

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
