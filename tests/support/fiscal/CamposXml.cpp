/*
 * Flattens the XML below a named root into path and text pairs, one for each leaf element, in
 * document order. FolhasXml walks the stream with a stack of open elements, and CamposConferem
 * compares its pairs with an expected map in both directions, gathering every difference into one
 * failure message.
 */
#include "tests/support/fiscal/CamposXml.h"

#include <QHash>
#include <QStringList>
#include <QXmlStreamReader>

namespace testsupport {

QList<std::pair<QString, QString>> FolhasXml(const QString& xml, const QString& raiz) {
    QList<std::pair<QString, QString>> folhas;
    QXmlStreamReader r(xml);
    // One frame per open element below the root: its path, whether it has children, its text, and
    // how many children of each name it has seen.
    struct Quadro {
        QString caminho, texto;
        bool temFilhos = false;
        QHash<QString, int> vistos;
    };
    QList<Quadro> pilha;
    bool dentro = false, acabou = false;
    // Depth inside a Signature: its start makes 1, a child 2, and the ends count back to 0, where
    // reading resumes.
    int assinatura = 0;
    while (!r.atEnd() && !acabou) {
        r.readNext();
        if (r.isStartElement()) {
            const QString nome = r.name().toString();
            if (!dentro) {
                if (nome == raiz) {
                    dentro = true;
                    // The root's frame has an empty path, so paths start at its children.
                    pilha.append(Quadro{});
                }
                continue;
            }
            if (assinatura > 0 || nome == QLatin1String("Signature")) {
                ++assinatura;
                continue;
            }
            Quadro& pai = pilha.last();
            pai.temFilhos = true;
            // The first "det" stays "det" and the second becomes "det[2]", so repeated elements
            // keep distinct paths.
            const int n = ++pai.vistos[nome];
            QString passo = n > 1 ? QStringLiteral("%1[%2]").arg(nome).arg(n) : nome;
            Quadro q;
            q.caminho = pai.caminho.isEmpty() ? passo : pai.caminho + u'/' + passo;
            // Appending may move the stack's storage and invalidate `pai`, so it comes after the
            // last use of it.
            pilha.append(q);
        } else if (r.isCharacters() && dentro && assinatura == 0) {
            // The reader may deliver one text in several pieces, hence the appending.
            pilha.last().texto += r.text();
        } else if (r.isEndElement() && dentro) {
            if (assinatura > 0) {
                --assinatura;
                continue;
            }
            const Quadro q = pilha.takeLast();
            // The root itself has closed: it yields no pair, and whatever follows it is not read.
            if (pilha.isEmpty()) {
                acabou = true;
                continue;
            }
            if (!q.temFilhos)
                folhas.append({q.caminho, q.texto});
        }
    }
    return folhas;
}

::testing::AssertionResult CamposConferem(const QString& xml, const QString& raiz,
                                          const QMap<QString, QString>& esperado) {
    QStringList falhas;
    QMap<QString, QString> achados;
    for (const auto& [caminho, texto] : FolhasXml(xml, raiz)) {
        achados.insert(caminho, texto);
        const auto e = esperado.constFind(caminho);
        if (e == esperado.constEnd())
            falhas << QStringLiteral("sem origem: %1 = \"%2\"").arg(caminho, texto);
        else if (*e != texto)
            falhas << QStringLiteral("diferente: %1 = \"%2\", esperado \"%3\"").arg(caminho, texto, *e);
    }
    // The loop above sees only paths present in the XML; this one finds expected paths that never
    // appeared.
    for (auto e = esperado.constBegin(); e != esperado.constEnd(); ++e)
        if (!achados.contains(e.key()))
            falhas << QStringLiteral("ausente: %1 (esperado \"%2\")").arg(e.key(), e.value());
    if (falhas.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << falhas.join(u'\n').toStdString();
}

} // namespace testsupport
