#pragma once
// The counterpart of the file-exchange integrator: a test clock that, at every wait of the program,
// plays the external integrator program — it takes the command files of the input folder and writes
// its answer files into the output folder. So the exchange runs without threads and without waiting.
#include "tests/support/RelogioFalso.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <functional>

namespace testsupport {

class IntegradorFalso : public RelogioFalso {
  public:
    // The answer to a command: the text of the answer file, or empty to stay silent.
    using Atender = std::function<QByteArray(const QByteArray& comando, int sessao)>;

    IntegradorFalso(QString input, QString output) : m_input(std::move(input)), m_output(std::move(output)) {
        QDir().mkpath(m_input);
        QDir().mkpath(m_output);
    }

    // false: the integrator is down (commands are left where they are).
    bool ativo = true;
    Atender atender;
    // The commands taken, in order.
    QList<QByteArray> comandos;

    void esperar(int ms) override {
        RelogioFalso::esperar(ms);
        if (!ativo)
            return;
        QDir pasta(m_input);
        for (const QString& nome : pasta.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name)) {
            QFile f(pasta.filePath(nome));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QByteArray comando = f.readAll();
            f.close();
            f.remove();
            comandos << comando;
            static const QRegularExpression re(
                QStringLiteral("<Identificador><Valor>(\\d+)</Valor></Identificador>"));
            const int sessao = re.match(QString::fromUtf8(comando)).captured(1).toInt();
            const QByteArray resposta = atender ? atender(comando, sessao) : QByteArray();
            if (resposta.isEmpty())
                continue;
            QFile r(m_output + QStringLiteral("/resposta-%1.xml").arg(sessao));
            if (r.open(QIODevice::WriteOnly))
                r.write(resposta);
        }
    }

    // An answer file in the integrator's layout, "retorno" carrying the fields joined by "|".
    static QByteArray Resposta(int sessao, const QStringList& campos, const QByteArray& codigo = "AP") {
        return "<Integrador><Identificador><Valor>" + QByteArray::number(sessao) +
               "</Valor></Identificador><IntegradorResposta><Codigo>" + codigo +
               "</Codigo><Valor>ok</Valor></IntegradorResposta><Resposta><retorno>" +
               campos.join(u'|').toUtf8() + "</retorno></Resposta></Integrador>";
    }

  private:
    QString m_input;
    QString m_output;
};

} // namespace testsupport
