#pragma once
// The client edit window: every field of TCliente, new (Acao 1) or the client ID_Cliente (Acao 3).
#include "platform/core/DateTime.h"
#include "registers/ui/EdicaoPessoa.h"

class QDateEdit;

class TFormClientes2 : public TFormEdicaoPessoa {
    Q_OBJECT
  public:
    explicit TFormClientes2(QWidget* parent = nullptr);
    int& ID_Cliente = ID;

    QLineEdit* EditLimite;
    QComboBox* ComboBoxEstadoCivil;
    // Shows "NULL" for no date (its minimum, 30/12/1899).
    QDateEdit* dtpNascimento;
    TDateTime Nascimento() const;
    void DefinirNascimento(TDateTime data);

  protected:
    QString TituloNovo() const override { return QStringLiteral("Cadastrando Novo Cliente..."); }
    QString TituloAlterar() const override { return QStringLiteral("Alterando Cliente..."); }
    bool Existe(const QString& campo, const QString& valor) override;
    QString UFPorCEP(const QString& cep) override;
    QString MunicipioPorCEP(const QString& cep) override;
    void Carregar() override;
    bool Salvar() override;
    QString MensagemSalvo() const override { return QStringLiteral("Cliente salvo com sucesso!"); }
    void AposConsulta(const TDadosEmpresa& d, bool completa) override;
};

extern TFormClientes2* FormClientes2;
