#pragma once
// What the event tests share: keys, a fixed time zone, signing an envEvento event by event, and the
// checks by our validator, xmllint and xmlsec1.
#include "dfe/ssl/McDFeSSL.h"
#include "dfe/util/DFeUtil.h"
#include "nfe/services/eventos/McNFeEnvEvento.h"
#include "platform/dfeutil/McDateTime.h"

#include "tests/support/TestSupport.h"
#include "tests/support/fiscal/ConferenciaXml.h"
#include "tests/support/fiscal/FusoFixo.h"
#include "tests/support/tls/KitTls.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace eventos {

inline const QString kNs = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

inline TDateTime dh(int a, int m, int d, int h = 0, int mi = 0, int s = 0) {
    return QDateTimeToDateTime(QDateTime(QDate(a, m, d), QTime(h, mi, s)));
}

inline QString Chave(int cUF = 35, int modelo = 55, int serie = 1,
                     const QString& doc = QStringLiteral("11222333000181"), int numero = 123) {
    return MontarChaveAcesso(cUF, doc, serie, QDate(2026, 3, 10), numero, 1, 12345678, modelo);
}

using testsupport::FusoFixo;

inline QString SemDeclaracao(QString xml) {
    if (xml.startsWith(QStringLiteral("<?xml")))
        xml = xml.mid(xml.indexOf(QStringLiteral("?>")) + 2);
    return xml.trimmed();
}

// Each evento signed by itself, as the sending service does.
inline QByteArray AssinarLote(TDFeSSL& ssl, const QString& envEvento) {
    const nfe::TPartesEnvEvento partes = nfe::SepararEventos(envEvento);
    QString assinados;
    for (const QString& ev : partes.eventos)
        assinados += SemDeclaracao(QString::fromUtf8(
            ssl.Assinar(ev.toUtf8(), QStringLiteral("evento"), QStringLiteral("infEvento"))));
    return nfe::MontarEnvEvento(partes.cabecalho, assinados).toUtf8();
}

inline QString Schema(const QString& nome) {
    return testsupport::schemasDir() + "/nfe/" + nome;
}

// The first element `tag` with its content (no nesting of the same name assumed).
inline QString Grupo(const QString& xml, const QString& tag) {
    const QRegularExpression re(QStringLiteral("<%1(?: [^>]*)?(?:/>|>.*?</%1>)").arg(tag),
                                QRegularExpression::DotMatchesEverythingOption);
    return re.match(xml).captured(0);
}

// A detEvento as a document of its own, keeping the namespace it inherits.
inline QByteArray DetalheIsolado(const QString& evento) {
    QString det = Grupo(evento, QStringLiteral("detEvento"));
    det.insert(QStringLiteral("<detEvento").size(), QStringLiteral(" xmlns=\"") + kNs + u'"');
    return det.toUtf8();
}

inline void ConferirArquivo(const QString& arquivo, const QString& xsd, bool assinado) {
    EXPECT_TRUE(testsupport::SchemaConfere(arquivo, xsd));
    if (assinado) {
        EXPECT_TRUE(testsupport::AssinaturaConfere(arquivo, {QStringLiteral("infEvento")}, kNs));
    }
}

} // namespace eventos
