#pragma once
// What a DANFE printer asks of the NF-e component it is linked to: the loaded notes, the line-break
// text of free fields, the PDF folder rule, the model name and the NFC-e addresses. The NF-e
// component implements it beside TMcDFe; a printer refuses to link any other component.
#include "nfe/model/McNFeClasses.h"
#include "platform/core/DateTime.h"

#include <QString>

class TMcDFeDANFeReport;

class TMcNFeServicosDANFe {
  public:
    TMcNFeServicosDANFe() = default;
    // A component that goes away unlinks the printers (see TMcDFeDANFeReport::NotificarRemocao).
    virtual ~TMcNFeServicosDANFe();
    TMcNFeServicosDANFe(const TMcNFeServicosDANFe&) = delete;
    TMcNFeServicosDANFe& operator=(const TMcNFeServicosDANFe&) = delete;

    virtual int QuantidadeNotas() const = 0;
    virtual TNFe& NotaCarregada(int indice) = 0;
    // Configuracoes.WebServices.QuebradeLinha.
    virtual QString QuebradeLinha() const = 0;
    // Configuracoes.Arquivos.EmissaoPathNFe and AdicionarLiteral.
    virtual bool EmissaoPathNFe() const = 0;
    virtual bool AdicionarLiteral() const = 0;
    // Configuracoes.Arquivos.MontarPasta.
    virtual QString MontarPasta(const QString& pastaBase, const QString& literal, const QString& cnpj,
                                const QString& ie, TDateTime data, const QString& modeloDescr) = 0;
    // "NFCe" when the configured model is NFC-e, else the NF-e name.
    virtual QString ObterNomeModelo() const = 0;
    // QR-code content of an NFC-e by the QR-code version in force.
    virtual QString ObterURLQRCode(const TNFe& nfe) = 0;
    // The consultation address of the service tables for NFC-e, state and environment.
    virtual QString ObterURLConsultaNFCe(int cUF, TMcTipoAmbiente tpAmb, double versao) = 0;

    // The published DANFE link, kept both ways: the printer's McNFe follows, the old printer is unlinked.
    TMcDFeDANFeReport* DANFE() const { return m_danfe; }
    void SetDANFE(TMcDFeDANFeReport* danfe);

  private:
    friend class TMcDFeDANFeReport;
    TMcDFeDANFeReport* m_danfe = nullptr;
};
