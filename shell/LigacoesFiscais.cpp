// The seams through which the purchase import, the checkout's finishing window and the sales list reach
// the fiscal engine: they know no fiscal class, the program gives them TFiscal here.
#include "shell/LigacoesJanelas.h"

#include "fiscal/nfe/libFiscal.h"

#if MERCANTA_COM_MERCANTA_IMPORTACAO_UI
#include "fiscal/nfe/NotaImportada.h"
#include "registers/importacao/libImportNF.h"
#endif
#if MERCANTA_COM_SALES_UI
#include "sales/ui/unitFinalizaVenda.h"
#endif
#if MERCANTA_COM_MERCANTA_VENDAS_UI
#include "sales/vendas/ui/UnitVendas.h"
#endif

namespace ligacoes {
namespace {

[[maybe_unused]] int criarNFdaVenda(int idVenda, int modelo, bool emitir) {
    TFiscal f;
    f.ID_VENDA = idVenda;
    f.Modelo = modelo;
    f.PedirDocumento = modelo == 65;
    return f.CriarNFdaVenda(emitir) ? f.ID_NF : 0;
}

} // namespace

void InstalarMotorFiscal() {
#if MERCANTA_COM_MERCANTA_IMPORTACAO_UI
    TImportNF::GravarGruposNota = fiscal::GravarNotaImportada;
    TImportNF::ImprimirDANFE = [](const QByteArray& xml) {
        TFiscal f;
        f.ImprimirDANFEXML(xml);
    };
#endif
#if MERCANTA_COM_SALES_UI
    TFormFinalizaVenda::CriarNFdaVenda = criarNFdaVenda;
#endif
#if MERCANTA_COM_MERCANTA_VENDAS_UI
    TFormVendas::CriarNFdaVenda = criarNFdaVenda;
    TFormVendas::ReimprimirNF = [](int idNF, int modelo) {
        TFiscal f;
        f.ID_NF = idNF;
        if (modelo == 65)
            f.ImprimirCupom();
        else
            f.ImprimirA4();
    };
#endif
}

} // namespace ligacoes
