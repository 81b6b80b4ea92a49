#pragma once
// What the A4 DANFE layouts share below their class: the controls the common fill steps reach, and
// the small helpers that build boxed cells and print dates. The portrait form owns these; the
// landscape form derives from it and fills the same controls of its own bands.
#include "nfe/danfe/DANFeLayout.h"
#include "nfe/danfe/McNFeDANFeRLRetrato.h"
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/report/Banda.h"
#include "platform/report/Controles.h"
#include "platform/report/Formatacao.h"

#include <QFont>
#include <QString>
#include <vector>

namespace nfe {

namespace danfe::a4 {

inline constexpr int kMaxDuplicatas = 60;
inline constexpr int kMaxPagamentos = 16;
inline constexpr double kTitulo = 12;   // block title height
inline constexpr double kLinhaVol = 10; // one row of volume labels
// The portrait issuer's box.
inline constexpr double kLarguraEmitente = 270;
inline constexpr double kAlturaEmitente = 115;
inline constexpr int kFonteMinimaCanhoto = 4; // the stub's lines, which name both parties
using danfe::kFonteMinimaValorEstreito;

inline QString casas(Currency v, int n) {
    return relatorio::FormatarMascara(static_cast<long double>(v.toDouble()),
                                      QStringLiteral(",0.") + QString(n, u'0'));
}
inline QString dataBR(TDateTime d) {
    return DataVazia(d) ? QString() : DateToQDate(d).toString(QStringLiteral("dd/MM/yyyy"));
}
inline QString dataHoraBR(TDateTime d) {
    return DataVazia(d) ? QString() : DateTimeToQDateTime(d).toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}
// ", 123" after a street, nothing for "0" or no number.
inline QString numero(const QString& nro) {
    return nro.trimmed() == u"0" || nro.trimmed().isEmpty() ? QString()
                                                            : QStringLiteral(", ") + nro.trimmed();
}

template <class Pai>
relatorio::Rotulo* rot(Pai* b, const QString& nome, const QString& texto, double x, double y, double w,
                       double h, const QFont& f,
                       relatorio::AlinhamentoTexto a = relatorio::AlinhamentoTexto::Esquerda) {
    relatorio::Rotulo* r = b->template adicionar<relatorio::Rotulo>(nome);
    r->setGeometria(x, y, w, h);
    r->setTexto(texto);
    r->setFonte(f);
    r->setAlinhamentoTexto(a);
    return r;
}

template <class Pai>
relatorio::Desenho* caixa(Pai* b, double x, double y, double w, double h, const QString& nome = {}) {
    relatorio::Desenho* d = b->template adicionar<relatorio::Desenho>(nome);
    d->setForma(relatorio::FormaDesenho::Retangulo);
    d->setGeometria(x, y, w, h);
    return d;
}

template <class Pai>
relatorio::Desenho* linhaV(Pai* b, double x, double y, double h, const QString& nome = {}) {
    relatorio::Desenho* d = b->template adicionar<relatorio::Desenho>(nome);
    d->setForma(relatorio::FormaDesenho::LinhaVertical);
    d->setGeometria(x, y, 1, h);
    return d;
}

template <class Pai>
relatorio::Desenho* linhaH(Pai* b, double x, double y, double w, const QString& nome = {}) {
    relatorio::Desenho* d = b->template adicionar<relatorio::Desenho>(nome);
    d->setForma(relatorio::FormaDesenho::LinhaHorizontal);
    d->setGeometria(x, y, w, 1);
    return d;
}

// The value of a boxed cell of one row of height L: under its caption, bottom-aligned in the row, fitted to
// its box.
template <class Pai>
relatorio::Rotulo* valorCelula(Pai* b, const QString& nome, double x, double y, double cw, double L,
                               const QFont& f,
                               relatorio::AlinhamentoTexto a = relatorio::AlinhamentoTexto::Esquerda) {
    relatorio::Rotulo* v = rot(b, nome, {}, x + 3, y + 9, cw - 8, L - 10, f, a);
    v->setAlinhamentoVertical(relatorio::AlinhamentoVertical::Fundo);
    danfe::CaberNaCaixa(v);
    return v;
}

// One column of the item grid: caption, value, and the dividers in the heading and in the line.
struct ColunaItem {
    using Memo = relatorio::Memo;
    using Desenho = relatorio::Desenho;
    Memo* legenda = nullptr;
    Memo* valor = nullptr;
    Desenho* divisorCab = nullptr;
    Desenho* divisorItem = nullptr;
    double x = 0, w = 0;
    bool visivel = true;
};

} // namespace danfe::a4

struct TfrlDANFeRLRetrato::Campos {
    using Banda = relatorio::Banda;
    using Memo = relatorio::Memo;
    using Rotulo = relatorio::Rotulo;
    using Desenho = relatorio::Desenho;
    using Controle = relatorio::Controle;
    using Imagem = relatorio::Imagem;
    using CodigoBarras = relatorio::CodigoBarras;
    Banda *rlbReciboHeader = nullptr, *rlbReciboHeaderBarra = nullptr, *rlbDivisaoRecibo = nullptr,
          *rlbEmitente = nullptr, *rlbDestinatario = nullptr, *rlbRetirada = nullptr, *rlbEntrega = nullptr,
          *rlbFaturaReal = nullptr, *rlbFatura = nullptr, *rlbPagamentoReal = nullptr, *rlbImposto = nullptr,
          *rlbTransp = nullptr, *rlbCanceladaDenegada = nullptr, *rlbAvisoContingencia = nullptr,
          *rlbCabecalhoItens = nullptr, *rlbItens = nullptr, *RLBandInfAd = nullptr,
          *rlbContinuacaoInformacoesComplementares = nullptr, *rlbISSQN = nullptr,
          *rlbDadosAdicionais = nullptr;
    // stub
    Memo *rllRecebemosDe = nullptr, *rllResumo = nullptr, *rllRecebemosDeBarra = nullptr,
         *rllResumoBarra = nullptr;
    Rotulo *rllNumNF0 = nullptr, *rllSERIE0 = nullptr, *rllNumNFBarra = nullptr, *rllSERIEBarra = nullptr;
    std::vector<Controle*> linhaAssinatura, textosCanhoto;
    CodigoBarras* RLBarraBarcode = nullptr;
    // identification
    Imagem* rliLogo = nullptr;
    Memo *rlmEmitente = nullptr, *rlmEndereco = nullptr;
    std::vector<Controle*> fixosIdentificacao;
    Rotulo *rllEntradaSaida = nullptr, *rllNumNF1 = nullptr, *rllSERIE1 = nullptr, *rllChave = nullptr,
           *rllXmotivo = nullptr, *rllTituloProtocolo = nullptr, *rllProtocolo = nullptr,
           *rllNatOperacao = nullptr, *rllInscricaoEstadual = nullptr, *rllInscrEstSubst = nullptr,
           *rllCNPJ = nullptr;
    std::vector<Rotulo*> consulta;
    CodigoBarras *rlbCodigoBarras = nullptr, *rlbCodigoBarrasFS = nullptr;
    // recipient and places
    Rotulo *rllDestNome = nullptr, *rllDestCNPJ = nullptr, *rllEmissao = nullptr, *rllDestEndereco = nullptr,
           *rllDestBairro = nullptr, *rllDestCEP = nullptr, *rllSaida = nullptr, *rllDestCidade = nullptr,
           *rllDestFone = nullptr, *rllDestUF = nullptr, *rllDestIE = nullptr, *rllHoraSaida = nullptr;
    Rotulo* local[2][9] = {};
    // invoice, duplicatas, payments
    Rotulo* rllFatura1 = nullptr;
    Rotulo* fatLegenda[4] = {};
    Rotulo* fatValor[4] = {};
    Rotulo* rllFatNum[danfe::a4::kMaxDuplicatas] = {};
    Rotulo* rllFatData[danfe::a4::kMaxDuplicatas] = {};
    Rotulo* rllFatValor[danfe::a4::kMaxDuplicatas] = {};
    Desenho* quadroDup = nullptr;
    Rotulo* RLPagDescricao[danfe::a4::kMaxPagamentos] = {};
    Rotulo* RLPagValor[danfe::a4::kMaxPagamentos] = {};
    Desenho* quadroPag = nullptr;
    // taxes
    Rotulo* imposto[13] = {};
    Rotulo* impostoLegenda[13] = {};
    Desenho* impostoCaixa[13] = {};
    // transport
    Rotulo *rllTransNome = nullptr, *rllTransModFrete = nullptr, *rllTransCodigoANTT = nullptr,
           *rllTransPlaca = nullptr, *rllTransUFPlaca = nullptr, *rllTransCNPJ = nullptr,
           *rllTransEndereco = nullptr, *rllTransCidade = nullptr, *rllTransUF = nullptr,
           *rllTransIE = nullptr;
    Rotulo* volume[6] = {};
    Desenho* quadroVolumes = nullptr;
    // marks
    Rotulo *RLLCanceladaDenegada = nullptr, *rllAvisoContingencia = nullptr, *rllContingencia = nullptr;
    // items
    Rotulo *rllDadosProdutos = nullptr, *lblAliquotas = nullptr;
    std::vector<danfe::a4::ColunaItem> colunas; // code, description, NCM, CST, CFOP, unit, qty, unit value,
                                                // total, discount, ICMS base, ICMS, IPI, ICMS rate, IPI rate
    Rotulo* FundoItem = nullptr;
    Memo* RLMemoInfAd = nullptr;
    // additional data
    Memo *rlmDadosAdicionais = nullptr, *rlmDadosFisco = nullptr, *rlmContinuacaoDadosAdicionais = nullptr;
    // The additional-data memo's height as drawn: each preparation shares it out again from there.
    double alturaDadosAdicionais = 0;
    Desenho *quadroInfCpl = nullptr, *quadroFisco = nullptr;
    Rotulo *rllHomologacao = nullptr, *rllSistema = nullptr, *rllUsuario = nullptr;
    Rotulo *rllISSQNIM = nullptr, *rllISSQNServ = nullptr, *rllISSQNBase = nullptr, *rllISSQNValor = nullptr;
    Imagem* rliMarcaDagua1 = nullptr;
    QString FTextoRecebemosDe;
    double alturaItem = 12;
};

} // namespace nfe
