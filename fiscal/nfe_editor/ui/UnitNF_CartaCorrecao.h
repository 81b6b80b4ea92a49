#pragma once
// The correction letters (CC-e, event 110110) of one authorised note: the letter is a free text, and once
// registered (135, 136) it is printed, exported or mailed; editing, sending or deleting it is refused with
// a warning.
#include "fiscal/comum/ui/JanelaCartaCorrecao.h"

#include <functional>

class QLineEdit;

// The engine's letter operations the window runs, one per action. A door left empty answers
// "Operação não disponível!" and changes nothing.
struct TOperacoesCartaCorrecao {
    // ID, DATA_HORA, SERIE, NNF, SEQUENCIA, CHAVE, CSTAT, NPROT, XCORRECAO, XMOTIVO, XML of the note.
    std::function<void(int idNF, TMemDataset& dados)> Listar;
    // A new unsent letter with the note's next sequence; its id.
    std::function<int(int idNF, const QString& texto)> Inserir;
    std::function<void(int id, const QString& texto)> Alterar;
    // Sends the letter and stores the answer (texts under 15 characters are refused there).
    std::function<void(int id, const QString& chave, int sequencia, const QString& texto)> Enviar;
    std::function<void(int id)> Imprimir, EnviarEmail, Excluir;
    std::function<void(const QString& chave, int sequencia, const QByteArray& xml, const QString& pasta)>
        Exportar;
};

class TFormNF_CartaCorrecao : public TJanelaCartaCorrecao {
    Q_OBJECT
    Q_PROPERTY(int ID_NF MEMBER ID_NF)
    Q_PROPERTY(QString Chave MEMBER Chave)
  public:
    explicit TFormNF_CartaCorrecao(QWidget* parent = nullptr);

    int ID_NF = 0;
    QString Chave;

    static TOperacoesCartaCorrecao Operacoes;

    QLineEdit* EditTexto;

  protected:
    QList<TColunaGrade> Colunas() const override;
    bool Registrada(int cstat) const override { return cstat == 135 || cstat == 136; }
    bool Disponivel(TAcaoCarta acao) const override;
    void ListarCartas(int idManter) override;
    void PreencherCampos() override;
    int GravarCarta(bool nova, int id) override;
    void TransmitirCarta(int id) override;
    void ImprimirCarta() override;
    void ExportarCarta(const QString& chave, int sequencia, const QByteArray& xml,
                       const QString& pasta) override;
    void EnviarEmailCarta(int id) override;
    void ExcluirCarta(int id) override;
    void RecusarRegistrada() override;
};
