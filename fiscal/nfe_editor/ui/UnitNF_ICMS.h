#pragma once
// The ICMS group of one note item, one small window per tax situation code (CST of the normal regime,
// CSOSN of the Simples Nacional). Every window loads the item's row on activation and, however it is
// closed, writes the row whole: the columns it shows from its fields, every other one as a fresh engine
// holds it. The windows differ only in the fields, lists and buttons their code uses, kept as a table.
#include "app/ui/KdPadrao.h"
#include "platform/core/Currency.h"

#include <QHash>
#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;
class TFiscal;

class TFormNF_ICMS : public TKdPadrao {
    Q_OBJECT
  public:
    // The calculations the buttons run.
    enum class TCalculo { Nenhum, ICMS, ICMSReducao, ICMSDiferimento, FCP, FCPST, STRetido, FCPSTRetido,
                          Efetivo, Monofasico };

    // The window of a code, nullptr for a code without one (40, 41, 50, 102, 103, 300, 400).
    static TFormNF_ICMS* Criar(int codigo, QWidget* parent = nullptr);
    // True when the code has a window.
    static bool TemJanela(int codigo);

    int ID_Item = 0;
    Currency Base;
    QString NCM, CEST;
    Currency QBCMONORET; // the item's QTRIB (061 only)

    int Codigo() const { return m_codigo; }
    // The field or list of a column, nullptr when the window does not show it.
    QLineEdit* Edit(const QString& coluna) const { return m_edits.value(coluna); }
    QComboBox* ComboBox(const QString& coluna) const { return m_listas.value(coluna); }
    QPushButton* Botao(const QString& nome) const { return m_botoes.value(nome); }
    // The columns shown, edits and lists.
    QStringList Colunas() const;

    void CarregarDados();
    // Raises the conversion error of a field that cannot be read; the row then keeps its values.
    void Salvar();
    void Calcular(TCalculo calculo);
    void Limpar(const QStringList& colunas);

  protected:
    TFormNF_ICMS(int codigo, QWidget* parent);
    void AoAtivar() override { CarregarDados(); }
    void done(int resultado) override;

  private:
    void ler(TFiscal& f) const;
    void mostrar(const TFiscal& f, const QStringList& colunas);
    int casas(const QString& coluna) const;

    int m_codigo;
    QHash<QString, QLineEdit*> m_edits;
    QHash<QString, QComboBox*> m_listas;
    QHash<QString, QPushButton*> m_botoes;
    QStringList m_ordem;
};

// One class per code, as the item editor opens them by name.
#define MERCANTA_JANELA_ICMS(cod)                                                                        \
    class TFormNF_ICMS_##cod : public TFormNF_ICMS {                                                     \
      public:                                                                                            \
        explicit TFormNF_ICMS_##cod(QWidget* parent = nullptr) : TFormNF_ICMS(1##cod - 1000, parent) {} \
    };
MERCANTA_JANELA_ICMS(000)
MERCANTA_JANELA_ICMS(010)
MERCANTA_JANELA_ICMS(020)
MERCANTA_JANELA_ICMS(030)
MERCANTA_JANELA_ICMS(051)
MERCANTA_JANELA_ICMS(060)
MERCANTA_JANELA_ICMS(061)
MERCANTA_JANELA_ICMS(070)
MERCANTA_JANELA_ICMS(090)
MERCANTA_JANELA_ICMS(101)
MERCANTA_JANELA_ICMS(201)
MERCANTA_JANELA_ICMS(202)
MERCANTA_JANELA_ICMS(203)
MERCANTA_JANELA_ICMS(500)
MERCANTA_JANELA_ICMS(900)
#undef MERCANTA_JANELA_ICMS
