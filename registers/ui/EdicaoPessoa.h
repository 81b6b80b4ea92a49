#pragma once
// What the client and supplier edit windows share: every field of the record in its group box, the
// checks run as the operator leaves each field (documents, duplicates, CEP to state and municipality),
// the company-registry lookup by CNPJ and the save. The client window adds the birth date, the credit
// limit and the marital status.
#include "app/ui/KdPadrao.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
struct TDadosEmpresa;

class TFormEdicaoPessoa : public TKdPadrao {
    Q_OBJECT
  public:
    // 1: a new record; 3: the record of ID.
    int Acao = 1;
    int ID = 0;

    QLabel* labelID;
    QLineEdit* EditRazao;
    QLineEdit* EditFantasia;
    QLineEdit* EditCNPJ;
    QPushButton* btnConsultaCNPJ;
    QLineEdit* EditCPF;
    QLineEdit* EditIE;
    QLineEdit* EditEmail;
    QLineEdit* EditLogradouro;
    QLineEdit* EditNumero;
    QLineEdit* EditBairro;
    QLineEdit* EditComplemento;
    QComboBox* ComboBoxUF;
    QComboBox* ComboBoxMunicipio;
    QLabel* LabelCodMun;
    QLineEdit* EditCEP;
    QLineEdit* EditFone1;
    QLineEdit* EditFone2;
    QPlainTextEdit* MemoObs;
    QComboBox* ComboBoxIndIEDest;
    QPushButton* btnSalvar;

    // The field exits (also run by the load and the lookup).
    void EditCNPJExit();
    void EditCPFExit();
    void EditIEExit();
    void EditRazaoExit();
    void EditFantasiaExit();
    void EditNumeroExit();
    void EditEmailExit();
    void EditCEPExit();
    void ComboBoxUFExit();
    void ComboBoxMunicipioExit();
    void btnConsultaCNPJClick();
    void btnSalvarClick();

    bool Invalido(const QWidget* campo) const;

  protected:
    // tabela: the table the record is stored in; indIEPadrao: the taxpayer item selected at creation.
    TFormEdicaoPessoa(const QString& nome, const QString& tabela, int indIEPadrao, QWidget* parent);
    // Controls are placed; the derived window adds its own below this height.
    int AlturaComum() const { return 372; }
    // The window's caption part after the trade name, per action.
    virtual QString TituloNovo() const = 0;
    virtual QString TituloAlterar() const = 0;
    virtual bool Existe(const QString& campo, const QString& valor) = 0;
    virtual QString UFPorCEP(const QString& cep) = 0;
    virtual QString MunicipioPorCEP(const QString& cep) = 0;
    // Loads the record of ID into the fields; saves the fields, true with ID set.
    virtual void Carregar() = 0;
    virtual bool Salvar() = 0;
    virtual QString MensagemSalvo() const = 0;
    // The client takes the company's opening date as its birth date.
    virtual void AposConsulta(const TDadosEmpresa&, bool /*completa*/) {}

    // Shared pieces of the load and the save.
    void MostrarDocumentos(const QString& cnpj, const QString& cpf, const QString& ie);
    void MostrarEndereco(const QString& cep, const QString& uf, const QString& municipio);
    void SelecionarIndIE(int codigo);
    int CodigoMunicipio() const;
    // Eight digits of text, empty when none was typed.
    QString CEPDigitado() const;

    QGroupBox* Grupo(const QString& titulo, int x, int y, int largura, QWidget* campo, int altura = 46);
    void Pintar(QWidget* campo, bool invalido);
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* e) override;
    QStringList EstadoCampos() const override;

  private:
    // The text a field's own exit writes over what it holds (its text when the exit writes none).
    QString SaidaDoCampo(const QLineEdit* campo) const;
    void definirIndIEDest();
    void avisarDuplicado(QWidget* campo, const QString& coluna, const QString& valor, const char* mensagem);
    bool m_carregado = false;
};
