/*
 * Decides where a PDF goes and how numbers and times are shown, for the printers derived from the
 * class. Folder and file name are stored apart, but either setter accepts a full path and hands
 * the other part over. The full name is put together only when asked for, so a later change of
 * folder or name still counts. Numbers go through a mask built from the decimals count or taken
 * from the settings.
 */
#include "dfe/impressao/McDFeReport.h"

#include "platform/dfeutil/McDateTime.h"
#include "platform/report/Formatacao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace {

// Empty stays empty: a "/" added to it would name the root folder.
QString comBarraFinal(const QString& pasta) {
    return pasta.isEmpty() || pasta.endsWith(u'/') ? pasta : pasta + u'/';
}

QString pastaAplicacao() {
    return comBarraFinal(QCoreApplication::applicationDirPath());
}

// Folder part (with its trailing "/") and file part of a path.
QString pastaDe(const QString& caminho) {
    const int barra = caminho.lastIndexOf(u'/');
    return barra < 0 ? QString() : caminho.left(barra + 1);
}

// Without a "/" lastIndexOf gives -1, so the whole text is the file part.
QString arquivoDe(const QString& caminho) {
    return caminho.mid(caminho.lastIndexOf(u'/') + 1);
}

} // namespace

TMcDFeReport::TMcDFeReport() : Sistema(SistemaPadrao()) {}

TMcDFeReport::~TMcDFeReport() = default;

QString TMcDFeReport::SistemaPadrao() {
    return QStringLiteral("Mercanta - documentos fiscais eletrônicos");
}

QString TMcDFeReport::SemEventoImprimivel() {
    return QStringLiteral("O arquivo não contém um evento que o programa possa imprimir.");
}

// The clock is moved by the difference of the two offsets. 10:00 read at "-03:00" for an emission
// at "-04:00" gives -240 - (-180) = -60 minutes, so 09:00. TDateTime counts days, hence the
// division by the minutes of a day.
TDateTime TMcDFeReport::NoFusoDaEmissao(TDateTime valor, const QString& offset, TDateTime emissao,
                                        const QString& offsetEmissao, const QString& uf) {
    if (valor == 0)
        return valor;
    const auto minutos = [](const QString& texto) {
        // "±hh:mm"
        if (texto.size() < 6)
            return 0;
        const int m = texto.mid(1, 2).toInt() * 60 + texto.mid(4, 2).toInt();
        return texto.startsWith(u'-') ? -m : m;
    };
    const int de = minutos(offset.isEmpty() ? OffsetUTC(uf, valor) : offset);
    const int para =
        minutos(offsetEmissao.isEmpty() ? OffsetUTC(uf, emissao == 0 ? valor : emissao) : offsetEmissao);
    return valor + double(para - de) / (24 * 60);
}

QString TMcDFeReport::PathPDF() {
    QString pasta = m_pathPDF.trimmed();
    if (pasta.isEmpty())
        pasta = pastaAplicacao() + QStringLiteral("pdf/");
    // The sub-folder is added to the returned text only; storing it would nest another one at each
    // call.
    if (UsaSeparadorPathPDF)
        pasta = comBarraFinal(GetSeparadorPathPDF(pasta));
    return pasta;
}

void TMcDFeReport::SetPathPDF(const QString& valor) {
    if (valor == m_pathPDF)
        return;
    QString pasta = valor.trimmed();
    // A last part with an extension is taken as a file name, so a folder such as "v1.2" must be
    // given with its trailing "/".
    if (!QFileInfo(arquivoDe(pasta)).suffix().isEmpty()) {
        SetNomeDocumento(arquivoDe(pasta));
        pasta = pastaDe(pasta);
    }
    if (!pasta.isEmpty())
        m_pathPDF = comBarraFinal(pasta);
}

void TMcDFeReport::SetNomeDocumento(const QString& valor) {
    if (valor == m_nomeDocumento)
        return;
    QString nome = valor.trimmed();
    const QString pasta = pastaDe(nome);
    if (!pasta.isEmpty()) {
        // The folder is stored directly, already ending in "/", as SetPathPDF itself calls this
        // method. "/saida/nota" stores "/saida/" and "nota.pdf"; "/saida/" alone leaves the name
        // as it was.
        m_pathPDF = pasta;
        nome = arquivoDe(nome);
    }
    if (!nome.isEmpty() && QFileInfo(nome).suffix().isEmpty())
        nome += QStringLiteral(".pdf");
    if (!nome.isEmpty())
        m_nomeDocumento = nome;
}

QString TMcDFeReport::ResolverArquivoPDF(const QString& padrao) {
    QString nome = m_nomeDocumento.isEmpty() ? padrao : m_nomeDocumento;
    const QFileInfo info(nome);
    // A bare name goes through PathPDF, sub-folder included; a name with a folder bypasses both.
    // No folder is created here.
    if (!nome.contains(u'/'))
        nome = QDir(PathPDF()).filePath(nome);
    if (info.suffix().isEmpty())
        nome += QStringLiteral(".pdf");
    return nome;
}

QString TMcDFeReport::GetSeparadorPathPDF(const QString& pasta) {
    return pasta;
}

QString TMcDFeReport::mascara(int casas, const QString& mascaraPropria) const {
    if (CasasDecimais.Formato == TDetFormato::tdetMascara)
        return mascaraPropria;
    // Three decimals give ",0.000"; none gives "0", which has no thousands separator. With
    // tdetMascara the count is ignored.
    return casas <= 0 ? QStringLiteral("0") : QStringLiteral(",0.") + QString(casas, u'0');
}

QString TMcDFeReport::FormatarQuantidade(double valor, bool sempreComDecimais) const {
    double inteira = 0;
    // The fraction takes the sign of the value, so unless decimals are forced a negative one like
    // -2.5 also takes the plain path, while 2.5 goes through the mask.
    const double fracao = std::modf(valor, &inteira);
    // The general conversion, in the Brazilian format every print uses: "-2,5", never "-2.5", which
    // reads as a thousands separator here.
    if (!(fracao > 0) && !sempreComDecimais)
        return QString::number(valor, 'g', 15).replace(u'.', u',');
    return relatorio::FormatarMascara(static_cast<long double>(valor),
                                      mascara(CasasDecimais.qCom(), CasasDecimais.MaskqCom));
}

// Unlike a quantity, an integral value has no plain path here: it takes the mask's decimals too.
QString TMcDFeReport::FormatarValorUnitario(double valor) const {
    return relatorio::FormatarMascara(static_cast<long double>(valor),
                                      mascara(CasasDecimais.vUnCom(), CasasDecimais.MaskvUnCom));
}

QString TMcDFeReport::FormatarAliquota(double valor) const {
    return relatorio::FormatarMascara(static_cast<long double>(valor),
                                      mascara(CasasDecimais.Aliquota(), CasasDecimais.MaskAliquota));
}
