#pragma once
// The supplier edit window, the twin of the client edit window without birth date, limit and marital
// status; a new supplier starts as "2 - Isento".
#include "registers/ui/EdicaoPessoa.h"

class TFormFornecedores2 : public TFormEdicaoPessoa {
    Q_OBJECT
  public:
    explicit TFormFornecedores2(QWidget* parent = nullptr);
    int& ID_Fornecedor = ID;
    QLabel*& lbID = labelID;

  protected:
    QString TituloNovo() const override { return QStringLiteral("Cadastrando Novo Fornecedor..."); }
    QString TituloAlterar() const override { return QStringLiteral("Alterando Fornecedor..."); }
    bool Existe(const QString& campo, const QString& valor) override;
    QString UFPorCEP(const QString& cep) override;
    QString MunicipioPorCEP(const QString& cep) override;
    void Carregar() override;
    bool Salvar() override;
    QString MensagemSalvo() const override { return QStringLiteral("Fornecedor salvo com sucesso!"); }
};

extern TFormFornecedores2* FormFornecedores2;
