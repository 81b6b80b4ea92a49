#include "platform/core/KdSistemaUI.h"

namespace {
class SistemaSemTela : public TKdSistemaUI {
  public:
    bool SelecionarPasta(const QString&, QString&) override { return false; }
    bool AbrirArquivo(const QString&, const QString&, QString&) override { return false; }
    bool AbrirArquivos(const QString&, const QString&, QStringList&) override { return false; }
    bool SalvarArquivo(const QString&, const QString&, QString&) override { return false; }
    bool SalvarArquivoDe(QWidget*, const QString&, const QString&, const QString&, QString&) override {
        return false;
    }
    QString LerAreaTransferencia() override { return m_texto; }
    void GravarAreaTransferencia(const QString& texto) override { m_texto = texto; }
    void AbrirURL(const QString&) override {}

  private:
    QString m_texto;
};
SistemaSemTela g_semTela;
TKdSistemaUI* g_atual = &g_semTela;
} // namespace

TKdSistemaUI& TKdSistemaUI::atual() {
    return *g_atual;
}
void TKdSistemaUI::definir(TKdSistemaUI* s) {
    g_atual = s ? s : &g_semTela;
}
