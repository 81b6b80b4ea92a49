#pragma once
// The shop's bills to pay (CONTAS_PAGAR): listing by due-date period, single bills or monthly series,
// changes with their log, deletion, payment as an expense of the open cash opening, and the CSV file.
#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"

#include <QString>
#include <QStringList>

class TMemDataset;

class TContasPagar {
  public:
    int ID = 0;
    QString Descr;
    Currency Valor;
    TDateTime Vencimento = 0;
    TDateTime Operacao = 0;
    int NVezes = 0;
    TDateTime Inicio = 0;
    TDateTime Fim = 0;
    QString Busca;
    Currency Total;

    int Listar(TMemDataset& destino);
    void Inserir();
    void Alterar();
    bool Excluir();
    // After the confirmation: the bill becomes an expense of group 1 on the terminal's open cash opening
    // and is deleted, both in one transaction.
    bool Pagar();
    TDateTime MenorVencimento();
    TDateTime MaiorVencimentoVencido();
    // Asks for the folder and writes "ContasPagar.csv" there.
    void ExportarCSV(TMemDataset& dados);

    // The bill names and due dates of a series (NVezes further bills after the first).
    static QString DescricaoParcela(const QString& descr, int k, int nVezes);
    static TDateTime VencimentoParcela(TDateTime primeiro, int k);
    // The file's lines, header first.
    static QStringList LinhasCSV(TMemDataset& dados);
    static void GravarCSV(TMemDataset& dados, const QString& arquivo);
};
