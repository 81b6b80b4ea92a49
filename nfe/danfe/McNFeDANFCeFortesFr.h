#pragma once
// The 80 mm NFC-e receipt form: the sale receipt rlVenda and the cancellation receipt rlCancelamento.
// Each band fills its texts from the printer's current note and settings when it prints, and
// decides whether it prints.
#include "nfe/model/McNFeClasses.h"
#include "platform/report/Relatorio.h"

#include <QString>
#include <memory>

namespace relatorio {
class Banda;
class ControleTexto;
class Imagem;
class Memo;
class Painel;
class QRCode;
class Rotulo;
} // namespace relatorio

namespace nfe {

class TMcNFeDANFCeFortes;

class TMcNFeDANFCeFortesFr {
  public:
    explicit TMcNFeDANFCeFortesFr(TMcNFeDANFCeFortes& dono);
    ~TMcNFeDANFCeFortesFr();
    TMcNFeDANFCeFortesFr(const TMcNFeDANFCeFortesFr&) = delete;
    TMcNFeDANFCeFortesFr& operator=(const TMcNFeDANFCeFortesFr&) = delete;

    relatorio::Relatorio& rlVenda() { return *m_venda; }
    relatorio::Relatorio& rlCancelamento() { return *m_cancelamento; }

    bool Resumido = false; // no legend, no items, no item charges
    int TipoSaida = 0;     // 0 print or preview, 1 PDF

    // Title, author, creator and keywords of the PDF.
    void PrepararDocumento(relatorio::Relatorio& rel, const QString& titulo) const;

    // The description cut or padded so that the line reaches the width (measured with the font):
    // `linha` holds the placeholder "%DESC%".
    static QString AjustarDescricao(const QString& linha, const QString& descricao, const QFont& fonte,
                                    double largura);

  private:
    // Each receipt as its list of bands, each built by its own function.
    void montarVenda();
    void montarCliche(relatorio::SubDetalhe& cabecalho);
    void montarMsgDANFCe(relatorio::SubDetalhe& cabecalho);
    void montarMsgContingencia(relatorio::SubDetalhe& cabecalho);
    void montarLegenda(relatorio::SubDetalhe& cabecalho);
    void montarDetItem(relatorio::SubDetalhe& itens);
    void montarDescItem(relatorio::SubDetalhe& itens);
    void montarFreteItem(relatorio::SubDetalhe& itens);
    void montarOutroItem(relatorio::SubDetalhe& itens);
    void montarTotais(relatorio::SubDetalhe& pagamentos);
    void montarPagamentos(relatorio::SubDetalhe& pagamentos);
    void montarChaveDeAcesso(relatorio::Relatorio& r);
    void montarConsumidor(relatorio::Relatorio& r);
    void montarMensagemFiscal(relatorio::Relatorio& r);
    void montarQRCode(relatorio::Relatorio& r);
    void montarQRLateral(relatorio::Relatorio& r);
    void montarRodape(relatorio::Relatorio& r);
    void montarCancelamento();
    void montarEmitenteCanc(relatorio::SubDetalhe& sub);
    void montarTituloCanc(relatorio::SubDetalhe& sub);
    void montarContribuinteCanc(relatorio::Relatorio& r);
    void montarConsumidorCanc(relatorio::Relatorio& r);
    void montarMensagemFiscalCanc(relatorio::Relatorio& r);
    void montarRodapeCanc(relatorio::Relatorio& r);

    void rlVendaBeforePrint();
    void preencherCliche(double largura);
    void preencherConsumidor();
    void rlbMsgContingenciaBeforePrint(bool& imprimir);
    void rlbLegendaBeforePrint(relatorio::Banda& banda, bool& imprimir);
    void rlbDetItemBeforePrint(bool& imprimir);
    void rlbDescItemBeforePrint(relatorio::Banda& banda, bool& imprimir);
    void rlbFreteItemBeforePrint(relatorio::Banda& banda, bool& imprimir);
    void rlbOutroItemBeforePrint(bool& imprimir);
    void rlbChaveDeAcessoBeforePrint();
    void rlbRodapeBeforePrint();
    void rlCancelamentoBeforePrint();
    void rlbConsumidorCancBeforePrint();
    void rlbMensagemFiscalCancBeforePrint();

    const TNFe& nfe() const;
    QString conteudoQRCode() const;
    QString urlConsulta() const;
    QString enderecoEmitente() const;
    QString enderecoConsumidor() const;
    QString dataHora(TDateTime d) const;
    QString trocaSeparador(QString texto) const;

    struct Campos; // the controls the events fill, by their design names
    TMcNFeDANFCeFortes& m_dono;
    std::unique_ptr<Campos> m_c;
    std::unique_ptr<relatorio::Relatorio> m_venda;
    std::unique_ptr<relatorio::Relatorio> m_cancelamento;
    int m_item = 0;
    int m_pagamento = 0;
};

} // namespace nfe
