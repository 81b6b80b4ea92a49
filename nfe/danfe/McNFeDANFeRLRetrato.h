#pragma once
// The portrait A4 DANFE of one NF-e: receipt stub, identification, recipient, places, invoice,
// duplicatas, payments, taxes, transport, status marks, the item grid and the additional data with
// its continuation.
#include "nfe/danfe/McNFeDANFeRL.h"

#include <QFont>
#include <QString>
#include <memory>

class TfrlDANFeRLRetrato : public TfrlDANFeRL {
  public:
    TfrlDANFeRLRetrato(TMcNFeDANFeRL& componente, const TNFe& documento);
    ~TfrlDANFeRLRetrato() override;

    int FItemAtual = 0;

    // Cuts a text at the last blank or line break that lets the first part fit a memo of that width
    // and height: the part to print and the rest. Measures O(log n) prefixes, not one per word.
    struct Corte {
        QString parte;
        QString resto;
    };
    static Corte CortarTexto(const QString& texto, const QFont& fonte, double largura, double altura);
    // Rows of four entries: frame and band heights for n entries.
    static double AlturaQuadro(int entradas);

  private:
    struct Campos;
    void montar();
    void PrepararRelatorio();
    void PreencherIdentificacao();
    void PreencherEmitente();
    void PreencherDestinatario();
    void PreencherLocal(bool entrega);
    void PreencherFatura();
    void PreencherDuplicatas();
    void PreencherPagamentos();
    void PreencherImpostos();
    void PreencherISSQN();
    void PreencherTransporte();
    void AjustarStatus();
    void AjustarColunasItens();
    void AjustarCabecalhoItens();
    void DistribuirDadosAdicionais();
    void PosicionarCanhoto();
    void PreencherItem();
    QFont fonte(double pontos, bool negrito = false) const;

    std::unique_ptr<Campos> m_c;
};
