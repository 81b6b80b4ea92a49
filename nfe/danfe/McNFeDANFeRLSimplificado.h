#pragma once
// The simplified DANFE: one narrow column on a strip 90 mm wide whose height follows the content (key
// and barcode, issuer, number, recipient with the status messages, items in two lines, totals,
// invoice, duplicatas, approximate taxes and additional data). With Etiqueta it is the label variant:
// no items, no tax line, one total line.
#include "nfe/danfe/McNFeDANFeRL.h"

#include <memory>

namespace nfe {

class TEndereco;

class TfrlDANFeRLSimplificado : public TfrlDANFeRL {
  public:
    TfrlDANFeRLSimplificado(TMcNFeDANFeRL& componente, const TNFe& documento);
    ~TfrlDANFeRLSimplificado() override;

    int FItemAtual = 0;
    static const int kMaxDuplicatas = 15;

    // Texts the label DANFE prints by the same rules.
    // xLgr, nro (unless "0"), xCpl, xBairro, then xMun "/ " UF.
    static QString TextoEndereco(const TEndereco& e);
    static QString TextoEmitente(const TMcNFeDANFeRL& componente, const TNFe& nfe);
    static QString TextoDestinatario(const TNFe& nfe);
    // The status message under the recipient (the last rule that applies wins); empty: none.
    static QString MensagemTipoEmissao(const TMcNFeDANFeRL& componente, const TNFe& nfe);
    // The protocol caption by the note's status; the design caption when no rule applies.
    static QString TituloProtocolo(const TNFe& nfe, const QString& desenho);
    static QString TextoProtocolo(const TMcNFeDANFeRL& componente, const TNFe& nfe);
    static QString TextoTipoEmissao(const TNFe& nfe);
    static QString TextoNumero(const TMcNFeDANFeRL& componente, const TNFe& nfe);
    static QString TextoEmissao(const TNFe& nfe);
    static QString TextoTributos(const TNFe& nfe);
    // Origin and CST, or origin and CSOSN under Simples Nacional and MEI.
    static QString TextoSituacaoItem(const TNFe& nfe, int item);
    // Duplicatas block height for n printed rows.
    static double AlturaDuplicatas(int linhas);

  private:
    struct Campos;
    void montar();
    void RLNFeBeforePrint();
    void PreencherItem();
    void PreencherFatura();
    void PreencherDuplicatas();

    std::unique_ptr<Campos> m_c;
};

} // namespace nfe
