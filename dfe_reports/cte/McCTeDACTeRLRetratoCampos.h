#pragma once
// What the two halves of the portrait DACTE share: its controls by name and the formats of its fields.
#include "dfe/impressao/DANFeFormatos.h"
#include "dfe/util/DFeUtil.h"
#include "dfe_reports/cte/McCTeDACTeRLRetrato.h"
#include "dfe_reports/transporte/TransporteRL.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/report/Banda.h"
#include "platform/report/Controles.h"
#include "platform/report/Formatacao.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QString>

#include <utility>
#include <vector>

namespace cte {

namespace dacte {

using relatorio::FormatarMascara;

inline QString Dinheiro(Currency v) {
    return FormatarMascara(v, QStringLiteral("#,###,###,##0.00"));
}
inline QString DinheiroTotal(Currency v) {
    return FormatarMascara(v, QStringLiteral("#,###,###,###,##0.00"));
}
inline QString Imposto(Currency v) {
    return FormatarMascara(v, QStringLiteral("###,###,##0.00"));
}
inline QString Quantidade(Currency v) {
    return FormatarMascara(v, QStringLiteral(",0.0000"));
}
using transporte::Cep;
// The waterway group's cells, by name, as every DACTE layout prints them: the AFRMM's base and value, the
// ports, the vessel, the navigation type, the direction and the barges.
inline std::vector<std::pair<QString, QString>> CelulasAquaviario(const TAquav& a) {
    static const char* const kDirecoes[] = {"NORTE", "LESTE", "SUL", "OESTE"};
    QStringList balsas;
    for (int i = 0; i < a.balsa.Count(); ++i)
        balsas << a.balsa.GetItem(i)->xBalsa;
    return {{QStringLiteral("rllBCAFRMM"), FormatarMascara(a.vPrest, QStringLiteral(",0.00"))},
            {QStringLiteral("rllValorAFRMM"), FormatarMascara(a.vAFRMM, QStringLiteral(",0.00"))},
            {QStringLiteral("rllPortoEmbarque"), a.prtEmb},
            {QStringLiteral("rllPortoDestino"), a.prtDest},
            {QStringLiteral("rllIdNavio"), a.xNavio},
            {QStringLiteral("rllTipoNav"), a.tpNav == TTipoNavegacao::tnInterior
                                               ? QStringLiteral("INTERIOR")
                                               : QStringLiteral("CABOTAGEM")},
            {QStringLiteral("rllDirecao"), QString::fromLatin1(kDirecoes[int(a.direc) % 4])},
            {QStringLiteral("rllIdBalsa"), balsas.join(u'/')}};
}
inline QString Data(TDateTime d) {
    return DateToQDate(d).toString(QStringLiteral("dd/MM/yyyy"));
}
inline QString DataHora(TDateTime d) {
    return DateTimeToQDateTime(d).toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}
// "&lt;BR&gt;" in any letter case becomes a line break.
inline QString QuebrasBR(QString texto) {
    static const QRegularExpression br(QStringLiteral("&lt;BR&gt;"),
                                       QRegularExpression::CaseInsensitiveOption);
    return texto.replace(br, QStringLiteral("\r\n"));
}
// A key line of the annulled or substituted CT-e: the document number, then the key in groups.
inline QString LinhaChave(const QString& chave) {
    return chave.mid(25, 9).leftJustified(17, u' ') + FormatarChaveAcesso(chave);
}

} // namespace dacte

struct TfrmDACTeRLRetrato::Campos {
    QHash<QString, relatorio::ControleTexto*> textos;
    QHash<QString, relatorio::Banda*> bandas;
    relatorio::Banda* divisao = nullptr;
    relatorio::Banda* divisaoAbaixo = nullptr;
    relatorio::Banda* reciboBarra = nullptr;
    relatorio::Banda* recibo = nullptr;
    relatorio::Banda* reciboAereo = nullptr;
    relatorio::CodigoBarras* codigoBarras = nullptr;
    relatorio::CodigoBarras* barrasCanhoto = nullptr;
    relatorio::Desenho* molduraBarra = nullptr;
    relatorio::CodigoBarras* contingencia = nullptr;
    relatorio::QRCode* qrCode = nullptr;
    relatorio::Imagem* logo = nullptr;
    relatorio::Imagem* marcaDagua = nullptr;
    relatorio::Rotulo* consulta1 = nullptr;
    relatorio::Rotulo* consulta2 = nullptr;
    relatorio::Rotulo* mensagem = nullptr;
    relatorio::Rotulo* hora = nullptr;
    relatorio::Rotulo* sistema = nullptr;
    relatorio::Memo* docEsquerda = nullptr;
    relatorio::Memo* docDireita = nullptr;
    relatorio::Memo* obs = nullptr;
    relatorio::Memo* excEmitente = nullptr;
    relatorio::Memo* excFisco = nullptr;
    // The continuation of the observations and of the two free fields on the pages after the first.
    relatorio::Memo* contObs = nullptr;
    relatorio::Memo* contEmitente = nullptr;
    relatorio::Memo* contFisco = nullptr;
    relatorio::Desenho* contDivisoria = nullptr;
    relatorio::Painel* tributosFederais = nullptr;
    relatorio::Desenho* docDivisoria = nullptr;
    relatorio::Desenho* excDivisoria = nullptr;
    std::vector<relatorio::Desenho*> veiculoDivisorias;
    std::vector<relatorio::Desenho*> cargaDivisorias;
    // The road band's column lines: the CT-e OS's five columns only.
    std::vector<relatorio::Desenho*> rodoviarioDivisorias;
    relatorio::Desenho* cargaQuadro = nullptr;
    relatorio::Desenho* tomaQuadro = nullptr;
    // The value band's lines before the base reduction and the ICMS ST columns.
    relatorio::Desenho* linhaRedBC = nullptr;
    relatorio::Desenho* linhaICMSST = nullptr;

    relatorio::ControleTexto* t(const QString& nome) const { return textos.value(nome); }
    void set(const QString& nome, const QString& valor) const {
        if (relatorio::ControleTexto* c = textos.value(nome))
            c->setTexto(valor);
    }
};

} // namespace cte
