#include "sales/relatorios/UnitReportTermoUso.h"

#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "platform/report/Secao.h"
#include "platform/util/DocumentosBR.h"

using namespace relatorio;
using namespace kdrel;

namespace {

// The supplier's terms, one paragraph an entry; headings are bold. Text of the program, not of the shop.
const char* const kTermos[] = {
    "<b>1. OBJETO</b>",
    "Estes termos regulam o uso do sistema de gestão comercial e de emissão de documentos fiscais pelo "
    "estabelecimento identificado ao final, doravante USUÁRIO, nas estações em que for instalado.",
    "<b>2. LICENÇA</b>",
    "A licença de uso é pessoal, intransferível e não exclusiva. É vedado copiar, alterar, descompilar, "
    "sublicenciar ou ceder o sistema a terceiros sem autorização por escrito do FORNECEDOR.",
    "<b>3. RESPONSABILIDADES DO USUÁRIO</b>",
    "Cabe ao USUÁRIO manter corretos os cadastros, as configurações fiscais, o certificado digital e as "
    "cópias "
    "de segurança do banco de dados, bem como conferir os documentos fiscais antes de transmiti-los.",
    "<b>4. SUPORTE E ATUALIZAÇÕES</b>",
    "O FORNECEDOR prestará suporte pelos canais informados e disponibilizará as atualizações exigidas pela "
    "legislação fiscal enquanto vigorar a licença.",
    "<b>5. DADOS</b>",
    "Os dados lançados no sistema pertencem ao USUÁRIO. O FORNECEDOR somente os acessa quando solicitado, "
    "para fins de suporte, e guarda sigilo sobre eles.",
    "<b>6. LIMITAÇÃO DE RESPONSABILIDADE</b>",
    "O FORNECEDOR não responde por perdas decorrentes de uso indevido, falta de cópias de segurança, falhas "
    "de "
    "equipamentos ou de serviços de terceiros, nem por informações fiscais lançadas pelo USUÁRIO.",
    "<b>7. ACEITE</b>",
    "Ao assinar este termo o USUÁRIO declara conhecer e aceitar as condições acima.",
};

QString Paragrafo(const QString& html, bool centro = false) {
    return QStringLiteral("<p style=\"font-family: Arial; font-size: 12pt;%1\">%2</p>")
        .arg(centro ? QStringLiteral(" text-align: center;") : QString(), html);
}

} // namespace

TFormReportTermoUso::TFormReportTermoUso() {
    Buf.DefinirCampos(
        std::vector<TMemDataset::TFieldDef>{{QStringLiteral("LINHAS"), TValorSQL::Tipo::Texto, 1024}});
    for (const char* p : kTermos)
        Buf.AppendTexto({Paragrafo(QString::fromUtf8(p))});
    const QString fantasia = Config ? Config->FantasiaEmissor() : QString();
    const QString doc = Config ? Config->CNPJEmissor().trimmed() : QString();
    const QString linha = QStringLiteral("<br><br>______________________________________________<br>");
    Buf.AppendTexto(
        {Paragrafo(linha + QStringLiteral("<b>") + fantasia.toHtmlEscaped() + QStringLiteral("<br>") +
                       util::NomeDoDocumento(doc) + QStringLiteral(": ") + TKdBase::FormatarCNPJ_CPF(doc) +
                       QStringLiteral("</b>"),
                   true)});
    Buf.AppendTexto({Paragrafo(linha + QStringLiteral("<b>Mercanta Sistemas - FORNECEDOR</b>"), true)});
    Buf.First();

    Relatorio& r = RLReportTermoUso;
    const double w = PrepararRelatorio(r, QStringLiteral("Termos de Uso"));
    Banda* det = r.adicionarBanda(TipoBanda::Detalhe, 20, QStringLiteral("RLBandLinhas"));
    auto* rico = det->adicionar<TextoRico>(QStringLiteral("RLDBRichTextLINHAS"));
    rico->setGeometria(0, 0, w, 18);
    rico->antesImprimir = [this](Controle&, QString& texto, bool&) {
        texto = m_fonte.valor(RLReportTermoUso.linhaAtual(), QStringLiteral("LINHAS")).toString();
    };
    r.setFonteDados(&m_fonte);
}
