#pragma once
// Every fiscal setting of the shop and of the workstation: certificate, environment, contingency, NFC-e
// token, series and last numbers of each model, folders, receipt geometry, accountant and the monthly
// issuing plan, with the data of the configured certificate. Each field is stored as it is left (a box
// as it is ticked) and all of them once more when the window closes.
#include "app/ui/KdPadrao.h"
#include "platform/core/DateTime.h"

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFormConfigFiscal : public TKdPadrao {
    Q_OBJECT
  public:
    explicit TFormConfigFiscal(QWidget* parent = nullptr);

    // The certificate's data and the store's list; tests answer in place of the engine.
    struct TDadosCertificado {
        bool lido = false;
        TDateTime validade = 0;
        QString razao, cnpj;
        QString erro; // why none was read, in the store's or the token's words
    };
    static std::function<TDadosCertificado()> LerCertificado;
    static std::function<QStringList()> ListarCertificados;

    void GroupBoxSerieDblClick(QLineEdit* serie);
    void EditLarguraNFCExit(QLineEdit* edit);
    void btnPesquisaCertA1Click();
    void btnPesquisaLocalSchemasClick();
    void btnPesquisaLocalLogoNFEClick();
    void btnPesquisaLocalArquivosClick();
    void CheckBoxCertA1Change();
    void ComboBoxCertSerialWindowsChange();
    void btnCarregarDadosCertificadoClick();
    void ComboBoxContabilidadesChange();
    void EditTextoExit(QLineEdit* edit);
    void EditIDCSCExit();
    void FormClose();
    void done(int resultado) override;

    QLineEdit *EditLocalCertificadoA1, *EditLocalSchemas, *EditLocalLogoNFe, *EditLocalArquivosFiscais;
    QLineEdit *EditLarguraNFC, *EditMargEsqNFC, *EditMargCimaNFC, *EditMargDirNFC, *EditMargBaixoNFC;
    QLineEdit *EditSenhaCertificado, *EditCSC_NFC, *EditIDCSC, *EditEmailContabilidade,
        *EditMediaEmissaoMensal;
    QLineEdit *EditSerieNFE, *EditNumNFE, *EditSerieNFC, *EditNumNFC, *EditSerieCTE, *EditNumCTE;
    QLineEdit *EditSerieCTEOS, *EditNumCTEOS, *EditSerieMDF, *EditNumMDF;
    QCheckBox *CheckBoxContigencia, *CheckBoxCertA1, *CheckBoxAmbienteProducao;
    QCheckBox *CheckBoxNFE55, *CheckBoxNFC65, *CheckBoxCTE57, *CheckBoxMDF58, *CheckBoxCTEOS67;
    QComboBox *ComboBoxContabilidades, *ComboBoxCertSerialWindows, *ComboBoxServidorOffline;
    QLabel *LabelVencCert, *LabelRazaoCert, *LabelCNPJ_Cert;
    QPushButton *btnPesquisaCertA1, *btnPesquisaLocalSchemas, *btnPesquisaLocalLogoNFE,
        *btnPesquisaLocalArquivos;
    QPushButton* btnCarregarDadosCertificado;

  private:
    // One numeric edit and the setting it stores.
    struct TCampoNumero {
        QLineEdit* edit;
        std::function<int()> ler;
        std::function<void(int)> gravar;
        bool serie;
        // As shown: only a number the user changed is stored, so a document number another terminal
        // took meanwhile is never written back.
        int mostrado = 0;
    };
    struct TCampoTexto {
        QLineEdit* edit;
        std::function<QString()> ler;
        std::function<void(const QString&)> gravar;
        // A secret's CONFIG key: stored enciphered, and perhaps written under another terminal's key.
        const char* segredo = nullptr;
        const char* nome = nullptr;
    };
    void carregar();
    void listarCertificados();
    TCampoNumero* campoNumero(QLineEdit* edit);
    const TCampoTexto* campoTexto(QLineEdit* edit) const;
    // A secret typed: refused, with its reason, when it would replace one another terminal wrote without
    // the user's word, or when enciphered it outgrows its column.
    bool segredoAceito(const TCampoTexto& t, const QString& texto);

    std::vector<TCampoNumero> m_numeros;
    std::vector<TCampoTexto> m_textos;
    // The password shown for the chosen certificate: a box left as it was writes nothing, so a password
    // is stored, with its certificate, only when typed.
    QString m_senhaMostrada;
    void mostrarSenhaDoCertificado();
    std::vector<std::pair<QCheckBox*, std::function<void(bool)>>> m_caixas;
};
