#pragma once
// Keys of notes other issuers addressed to the shop, for which the recipient sends the event of an
// operation it does not recognise (210220).
#include "fiscal/comum/ui/JanelaRejeicao.h"

#include <functional>

// The engine's rejection operations the window runs. A door left empty answers
// "Operação não disponível!" and changes nothing.
struct TOperacoesRejeicao {
    // ID, DATA_HORA, CHAVE, CSTAT, PROTOCOLO, XMOTIVO, XML, newest first.
    std::function<void(TMemDataset& dados)> Listar;
    // Registers a key (refusing one already present); the new row's id, 0 when none.
    std::function<int(const QString& chave)> Inserir;
    // Sends the 210220 event of the key and stores the answer.
    std::function<void(const QString& chave)> Rejeitar;
    std::function<void(int id)> Imprimir, Excluir;
    std::function<void(const QString& chave, const QByteArray& xml, const QString& pasta)> Exportar;
};

class TFormRejeicaoNF : public TJanelaRejeicao {
    Q_OBJECT
  public:
    explicit TFormRejeicaoNF(QWidget* parent = nullptr);

    static TOperacoesRejeicao Operacoes;

  protected:
    bool Disponivel(TAcaoRejeicao acao) const override;
    bool Registrada(int cstat) const override;
    void ListarRejeicoes() override { Operacoes.Listar(BufDados); }
    int InserirChave(const QString& chave) override { return Operacoes.Inserir(chave); }
    void TransmitirRejeicao(int, const QString& chave) override { Operacoes.Rejeitar(chave); }
    void ImprimirRejeicao() override { Operacoes.Imprimir(IdAtual()); }
    void ExportarRejeicao(const QString& chave, const QByteArray& xml, const QString& pasta) override {
        Operacoes.Exportar(chave, xml, pasta);
    }
    void ExcluirRejeicao(int id) override { Operacoes.Excluir(id); }
};
