#pragma once
// Keys of CT-e and CT-e OS other carriers issued with the shop as taker, for which the shop declares the
// service in disagreement (event 610110) with the typed reason. Each action is one operation of a fresh
// TCTE.
#include "fiscal/comum/ui/JanelaRejeicao.h"

class QLineEdit;

class TFormRejeicaoCTE : public TJanelaRejeicao {
    Q_OBJECT
  public:
    explicit TFormRejeicaoCTE(QWidget* parent = nullptr);

    // This window's name of the row count.
    int& QtdRegistros = QtdChaves;

    QLineEdit* EditMotivo;

  protected:
    bool Registrada(int cstat) const override;
    void ListarRejeicoes() override;
    int InserirChave(const QString& chave) override;
    void TransmitirRejeicao(int id, const QString& chave) override;
    void ImprimirRejeicao() override;
    void ExportarRejeicao(const QString& chave, const QByteArray& xml, const QString& pasta) override;
    void ExcluirRejeicao(int id) override;
};
