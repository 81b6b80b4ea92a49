#pragma once
// The program's dialogs on the screen: warning and question boxes and the typed input box (the dialog door),
// and the file and folder choosers, clipboard and address handler of the base object.
#include "platform/core/Dialogos.h"
#include "platform/core/KdSistemaUI.h"

class DialogosQt : public Dialogos {
  public:
    // Caption "Atenção", title "Aviso!", warning icon, OK.
    void MostrarAviso(const QString& mensagem) override;
    // Caption "Atenção", title "Confirmação!", question icon, Yes and No with No as the default.
    bool Confirmar(const QString& pergunta) override;
    // Each question opens the input window (TKdInput) of its kind.
    bool PedirCNPJ_CPF(QWidget* dono, QString& documento, bool formatado) override;
    bool PedirOpcao(QWidget* dono, const QString& titulo, const QString& pergunta, const QStringList& opcoes,
                    int& indice) override;
    bool PedirData(QWidget* dono, const QString& titulo, const QString& pergunta, TDateTime& data) override;
    bool PedirInteiro(QWidget* dono, const QString& titulo, const QString& pergunta, int32_t& valor) override;
    bool PedirSenha(QWidget* dono, const QString& titulo, const QString& pergunta, QString& senha) override;
    bool PedirPin(QWidget* dono, const QString& titulo, const QString& pergunta, QString& pin) override;
    bool PedirValor(QWidget* dono, const QString& titulo, const QString& pergunta, Currency& valor,
                    int casas) override;
    bool PedirTexto(QWidget* dono, const QString& titulo, const QString& pergunta, QString& texto,
                    bool permiteVazio) override;
    // Line breaks of the program's messages are carriage returns.
    static QString TextoDaMensagem(const QString& mensagem);
};

class TKdSistemaUIQt : public TKdSistemaUI {
  public:
    bool SelecionarPasta(const QString& titulo, QString& pasta) override;
    bool AbrirArquivo(const QString& titulo, const QString& filtro, QString& arquivo) override;
    bool AbrirArquivos(const QString& titulo, const QString& filtro, QStringList& arquivos) override;
    bool SalvarArquivo(const QString& titulo, const QString& filtro, QString& arquivo) override;
    bool SalvarArquivoDe(QWidget* dono, const QString& titulo, const QString& filtro, const QString& extensao,
                         QString& arquivo) override;
    QString LerAreaTransferencia() override;
    void GravarAreaTransferencia(const QString& texto) override;
    void AbrirURL(const QString& endereco) override;

    // "XML|*.xml;*.XML|Todos|*.*" becomes "XML (*.xml *.XML);;Todos (*)".
    static QString ConverterFiltro(const QString& filtro);
};
