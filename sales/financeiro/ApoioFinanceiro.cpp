#include "sales/financeiro/ApoioFinanceiro.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "database/TextoBanco.h"
#include "devices/posprinter/McPosPrinter.h"
#include "platform/core/ArredondamentoEscrito.h"
#include "platform/core/Relogio.h"
#include "platform/dataset/MemDataset.h"

namespace financeiro {

int NCaixa() {
    return Config ? Config->NCaixa() : 1;
}

int IdUsuario() {
    return Config ? Config->ID_Usuario : 0;
}

QString NomeUsuario() {
    return Config ? Config->Nome_Usuario : QString();
}

QString Valor2(Currency v, bool milhar) {
    return TKdBase::FormatarValor(2, milhar, v);
}

QString AparaCortaCaracteres(const QString& texto, int n) {
    const QString t = textobanco::aparar(texto);
    qsizetype i = 0;
    for (int c = 0; c < n && i < t.size(); ++c)
        i += (t[i].isHighSurrogate() && i + 1 < t.size() && t[i + 1].isLowSurrogate()) ? 2 : 1;
    return t.left(i);
}

Currency TextoParaValor(const QString& texto) {
    QString t = textobanco::aparar(texto);
    t.remove(u'.').replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        throw Exception(QStringLiteral("\"%1\" não é um valor válido").arg(texto));
    return ArredondarRealComoEscrito(v, 4);
}

QString SemTags(const QString& texto) {
    return McPosTextoSemTags(texto);
}

int Posicionar(TMemDataset& dados, int id) {
    if (!dados.Locate(QStringLiteral("ID"), QString::number(id)))
        dados.First();
    return dados.RecordCount();
}

QString DataAtual() {
    return Relogio::atual().agora().date().toString(QStringLiteral("dd/MM/yyyy"));
}

QString HoraAtual() {
    return Relogio::atual().agora().time().toString(QStringLiteral("HH:mm:ss"));
}

QString DataTexto(TDateTime d) {
    return DateToQDate(d).toString(QStringLiteral("dd/MM/yyyy"));
}

QString HoraTexto(TDateTime d) {
    return DateTimeToQTime(d).toString(QStringLiteral("HH:mm:ss"));
}

} // namespace financeiro
