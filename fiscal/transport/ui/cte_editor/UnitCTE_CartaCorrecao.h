#pragma once
// The correction letters (CC-e) of one CT-e: a letter names the group and field to correct, the right
// value and the item number; once registered (135) its Transmitir, Editar and Excluir are closed.
#include "fiscal/comum/ui/JanelaCartaCorrecao.h"

#include <functional>

class QLineEdit;

// A letter as the window writes it.
struct TCartaCorrecaoCTe {
    QString grupo, campo, valor;
    int nroItem = 1;
};

// The engine's letter operations the window runs, one per action, each on a fresh engine. A door left
// empty answers "Operação não disponível!" and changes nothing.
struct TOperacoesCartaCorrecaoCTe {
    // ID, DATA_HORA, SEQUENCIA, CHAVE, CSTAT, NPROT, XMOTIVO, XML, GRUPO, CAMPO, NRO_ITEM, VALOR of the CT-e.
    std::function<void(int idCte, TMemDataset& dados)> Listar;
    // A new unsent letter with the CT-e's next sequence; its id.
    std::function<int(int idCte, const TCartaCorrecaoCTe& carta)> Inserir;
    std::function<void(int id, const TCartaCorrecaoCTe& carta)> Alterar;
    std::function<void(int id)> Transmitir, Excluir, EnviarEmail;
    std::function<void(const QByteArray& xml)> Imprimir;
    std::function<void(const QString& chave, int sequencia, const QByteArray& xml, const QString& pasta)>
        Exportar;
};

class TFormCTE_CartaCorrecao : public TJanelaCartaCorrecao {
    Q_OBJECT
    Q_PROPERTY(int ID_CTE MEMBER ID_CTE)
  public:
    explicit TFormCTE_CartaCorrecao(QWidget* parent = nullptr);

    int ID_CTE = 0;

    static TOperacoesCartaCorrecaoCTe Operacoes;

    QLineEdit *EditGrupo, *EditCampo, *EditValor, *EditNroItem;

  protected:
    QList<TColunaGrade> Colunas() const override;
    // Registered at the authority (135): locked against editing, sending and deleting.
    bool Registrada(int cstat) const override { return cstat == 135; }
    bool Disponivel(TAcaoCarta acao) const override;
    void ListarCartas(int idManter) override;
    void PreencherCampos() override;
    bool CamposValidos() override;
    int GravarCarta(bool nova, int id) override;
    void TransmitirCarta(int id) override;
    void ImprimirCarta() override;
    void ExportarCarta(const QString& chave, int sequencia, const QByteArray& xml,
                       const QString& pasta) override;
    void EnviarEmailCarta(int id) override;
    void ExcluirCarta(int id) override;
    void AoLimparCampos() override { campos().Limpos(); }
    void AoMudarLinha() override { TravarRegistrada(); }

  private:
    TCamposCartaGrupo campos() const { return {EditGrupo, EditCampo, EditValor, EditNroItem}; }
};
