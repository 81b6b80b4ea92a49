#include "dfe_reports/cte/McCTeDACTeRLRetrato.h"

#include "dfe/util/DFeUtil.h"
#include "dfe_reports/cte/McCTeDACTeRLClass.h"
#include "dfe_reports/transporte/TransporteRL.h"
#include "platform/dfeutil/McStrUtil.h"
#include "platform/report/Banda.h"
#include "platform/report/Controles.h"

namespace cte {

using namespace relatorio;

struct TfrmDACTeRLRetrato::Campos {
    Banda* cabecalho = nullptr;
    Banda* itens = nullptr;
    Rotulo* numero = nullptr;
    Rotulo* serie = nullptr;
    Rotulo* chave = nullptr;
    CodigoBarras* codigoBarras = nullptr;
    Memo* docEsquerda = nullptr;
    Memo* docDireita = nullptr;
};

TfrmDACTeRLRetrato::TfrmDACTeRLRetrato(TMcCTeDACTeRL& componente, const TCTe& cte)
    : TfrmDACTeRL(componente, cte), m_c(std::make_unique<Campos>()) {
    Relatorio& r = *m_relatorio;
    r.pagina().papel = TamanhoPapel::A4;
    r.pagina().margemSuperior = r.pagina().margemInferior = 7;
    r.pagina().margemEsquerda = r.pagina().margemDireita = 7;
    r.setFonte(fonte(7));
    r.setTitulo(QStringLiteral("DACT-e Retrato"));
    montar();
    r.antesImprimirRelatorio = [this](Relatorio&, bool&) { RLCTeBeforePrint(); };
}

TfrmDACTeRLRetrato::~TfrmDACTeRLRetrato() = default;

QFont TfrmDACTeRLRetrato::fonte(double pontos, bool negrito) const {
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    return f;
}

void TfrmDACTeRLRetrato::montar() {
    Campos& c = *m_c;
    Relatorio& r = *m_relatorio;
    const double w = r.larguraUtil();
    c.cabecalho = r.adicionarBanda(TipoBanda::CabecalhoPagina, 184, QStringLiteral("rlb_02_Cabecalho"));
    c.cabecalho->bordas() = Bordas{true, true, true, true};
    auto* titulo = c.cabecalho->adicionar<Rotulo>(QStringLiteral("rllTitulo"));
    titulo->setGeometria(w / 2, 4, w / 2, 14);
    titulo->setFonte(fonte(10, true));
    titulo->setTexto(QStringLiteral("DACTE"));
    c.numero = c.cabecalho->adicionar<Rotulo>(QStringLiteral("rllNumCte"));
    c.numero->setGeometria(w / 2, 24, 120, 12);
    c.serie = c.cabecalho->adicionar<Rotulo>(QStringLiteral("rllSerie"));
    c.serie->setGeometria(w / 2 + 130, 24, 60, 12);
    c.codigoBarras = c.cabecalho->adicionar<CodigoBarras>(QStringLiteral("rlbCodigoBarras"));
    c.codigoBarras->setTipo(TipoBarras::Code128);
    c.codigoBarras->setGeometria(w / 2, 44, w / 2 - 8, 40);
    c.chave = c.cabecalho->adicionar<Rotulo>(QStringLiteral("rllChave"));
    c.chave->setGeometria(w / 2, 90, w / 2 - 8, 12);

    c.itens = r.adicionarBanda(TipoBanda::CabecalhoPagina, 81, QStringLiteral("rlb_07_HeaderItens"));
    c.docEsquerda = c.itens->adicionar<Memo>(QStringLiteral("rlDocOrig_tpDoc1"));
    c.docEsquerda->setGeometria(2, 24, w / 2 - 4, 50);
    c.docDireita = c.itens->adicionar<Memo>(QStringLiteral("rlDocOrig_tpDoc2"));
    c.docDireita->setGeometria(w / 2 + 2, 24, w / 2 - 4, 50);
}

void TfrmDACTeRLRetrato::RLCTeBeforePrint() {
    Campos& c = *m_c;
    PreencherDocumentos();
    const QString numero = transporte::NumeroFormatado(FCTe.ide.nCT);
    m_relatorio->setTitulo(QStringLiteral("CT-e: ") + numero);
    c.numero->setTexto(numero);
    c.serie->setTexto(QString::number(FCTe.ide.serie));
    c.codigoBarras->setDados(OnlyNumber(FCTe.infCTe.Id));
    c.chave->setTexto(FormatarChaveAcesso(OnlyNumber(FCTe.infCTe.Id)));
}

void TfrmDACTeRLRetrato::PreencherDocumentos() {
    if (m_documentos.quantidade() > 0)
        return;
}

} // namespace cte
