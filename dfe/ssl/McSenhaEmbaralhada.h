#pragma once
// A password kept in memory only under a fresh random pad, so its clear text never sits in a field; the
// clear text exists only in the caller's hands.
#include <QByteArray>
#include <QRandomGenerator>
#include <QString>

#include <algorithm>

class TSenhaEmbaralhada {
  public:
    QString Texto() const {
        QByteArray clara = m_embaralhada;
        for (qsizetype i = 0; i < clara.size(); ++i)
            clara[i] = char(clara[i] ^ m_chave[i]);
        const QString s = QString::fromUtf8(clara);
        clara.fill('\0');
        return s;
    }
    // False when the value is the one already kept (nothing changed).
    bool Definir(const QString& v) {
        if (!m_chave.isEmpty() && Texto() == v)
            return false;
        QByteArray clara = v.toUtf8();
        m_chave.resize(std::max<qsizetype>(clara.size(), 1));
        for (qsizetype i = 0; i < m_chave.size(); ++i)
            m_chave[i] = char(QRandomGenerator::system()->bounded(256));
        m_embaralhada = clara;
        for (qsizetype i = 0; i < clara.size(); ++i)
            m_embaralhada[i] = char(clara[i] ^ m_chave[i]);
        clara.fill('\0');
        return true;
    }

  private:
    QByteArray m_embaralhada;
    QByteArray m_chave;
};
