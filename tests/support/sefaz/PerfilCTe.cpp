#include "tests/support/sefaz/PerfilCTe.h"

namespace testsupport::sefaz {

namespace {
const QString kStatus = QStringLiteral("CTeStatusServicoV4");
const QString kDistribuicao = QStringLiteral("CTeDistribuicaoDFe");
} // namespace

PerfilCTe::PerfilCTe()
    : PerfilTransporte({QStringLiteral("CTe"), QStringLiteral("cte"), QStringLiteral("4.00"),
                        QStringLiteral("SP_CTE_PL_400"), QStringLiteral("infCte"),
                        QStringLiteral("http://www.portalfiscal.inf.br/cte")}) {}

const PerfilCTe& PerfilCTe::instancia() {
    static const PerfilCTe perfil;
    return perfil;
}

QList<Perfil::Servico> PerfilCTe::servicos() const {
    return {
        {kStatus, QStringLiteral("CTeStatusServico_4.00")},
        {QStringLiteral("CTeRecepcaoSincV4"), QStringLiteral("CTeRecepcaoSinc_4.00")},
        {QStringLiteral("CTeRecepcaoOSV4"), QStringLiteral("CTeRecepcaoOS_4.00")},
        {QStringLiteral("CTeRecepcaoGTVeV4"), QStringLiteral("CTeRecepcaoGTVe_4.00")},
        {QStringLiteral("CTeRecepcaoSimpV4"), QStringLiteral("CTeRecepcaoSimp_4.00")},
        {QStringLiteral("CTeConsultaV4"), QStringLiteral("CTeConsultaProtocolo_4.00")},
        {QStringLiteral("CTeRecepcaoEventoV4"), QStringLiteral("RecepcaoEvento_4.00")},
        {kDistribuicao, QStringLiteral("CTeDistribuicaoDFe_1.00")},
    };
}

QString PerfilCTe::schemaDoPedido(const Pedido& p) const {
    static const std::map<QString, QString> tabela = {
        {"consStatServCTe", "consStatServCTe_v4.00.xsd"},
        {"CTe", "cte_v4.00.xsd"},
        {"CTeOS", "cteOS_v4.00.xsd"},
        {"GTVe", "GTVe_v4.00.xsd"},
        {"CTeSimp", "cteSimp_v4.00.xsd"},
        {"consSitCTe", "consSitCTe_v4.00.xsd"},
        {"eventoCTe", "eventoCTe_v4.00.xsd"},
        {"distDFeInt", "distDFeInt_v1.00.xsd"},
    };
    const auto it = tabela.find(p.raiz);
    return it != tabela.end() ? it->second : QString();
}

std::map<QString, QString> PerfilCTe::documentos() const {
    return {{"CTe", "retCTe"}, {"CTeOS", "retCTeOS"}, {"GTVe", "retGTVe"}, {"CTeSimp", "retCTeSimp"}};
}

QString PerfilCTe::schemaDoDetalhe(const QString& tpEvento) const {
    static const std::map<QString, QString> detalhes = {
        {"110110", "evCCeCTe_v4.00.xsd"},
        {"110111", "evCancCTe_v4.00.xsd"},
        {"110113", "evEPECCTe_v4.00.xsd"},
        {"110160", "evRegMultimodal_v4.00.xsd"},
        {"110170", "evGTV_v4.00.xsd"},
        {"110180", "evCECTe_v4.00.xsd"},
        {"110181", "evCancCECTe_v4.00.xsd"},
        {"610110", "evPrestDesacordo_v4.00.xsd"},
        {"610111", "evCancPrestDesacordo_v4.00.xsd"},
        {"110190", "evIECTe_v4.00.xsd"},
        {"110191", "evCancIECTe_v4.00.xsd"},
    };
    const auto it = detalhes.find(tpEvento);
    return it != detalhes.end() ? it->second : QString();
}

TabelaServicos TabelaCTe(const AutoridadeFalsa& sefaz) {
    QStringList daSecao;
    for (const Perfil::Servico& s : sefaz.perfil().servicos())
        if (s.nome != kDistribuicao)
            daSecao << s.nome;
    TabelaServicos t(sefaz);
    t.secao(QStringLiteral("CTe_SP_H"), daSecao)
        .valor(QStringLiteral("CTe_SP_H"), QStringLiteral("URL-QRCode"),
               QStringLiteral("https://homologacao.nfe.fazenda.sp.gov.br/CTeConsulta/qrCode"))
        .secao(QStringLiteral("CTe_AN_H"), {kDistribuicao});
    for (const char* modelo : {"CTeOS", "GTVe", "CTeSimp"})
        t.valor(QStringLiteral("%1_SP_H").arg(QLatin1String(modelo)), QStringLiteral("Usar"),
                QStringLiteral("CTe_SP_H"));
    return t;
}

} // namespace testsupport::sefaz
