// The seams through which the purchase import, the checkout's finishing window and the sales list reach
// the fiscal engine: they know no fiscal class, the program gives them TFiscal here. Likewise each
// family's reader and printer of its stored events, for the events window that knows no family.
#include "shell/LigacoesJanelas.h"

#include "fiscal/comum/ConsultaGuardada.h"
#include "fiscal/comum/ui/EventosDocumento.h"
#include "fiscal/nfe/libFiscal.h"
#include "nfe/services/McNFe.h"
#include "nfe/services/eventos/McNFeEventoClass.h"

#if MERCANTA_COM_FISCAL_TRANSPORT_CTE_UI || MERCANTA_COM_FISCAL_TRANSPORT_CTEOS_UI
#include "cte/services/McCTe.h"
#include "cte/services/eventos/McCTeRetEnvEvento.h"
#include "fiscal/transport/EventosCTe.h"
#endif
#if MERCANTA_COM_FISCAL_TRANSPORT_MDFE_UI
#include "fiscal/transport/EventosMDFe.h"
#include "mdfe/services/McMDFe.h"
#include "mdfe/services/eventos/McMDFeRetEnvEvento.h"
#endif

#if MERCANTA_COM_MERCANTA_IMPORTACAO_UI
#include "fiscal/nfe/NotaImportada.h"
#include "fiscal/nfe/PartesNota.h"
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

// A family's component as the events window checks an event file against its schemas: the installation's
// schema folder, validated with libxml2.
template <class Componente> std::unique_ptr<TMcDFe> componenteDeLeiaute() {
    auto mc = std::make_unique<Componente>();
    mc->Configuracoes().Geral().SetSSLLib(TSSLLib::libOpenSSL);
    return mc;
}

} // namespace

void InstalarMotorFiscal() {
#if MERCANTA_COM_MERCANTA_IMPORTACAO_UI
    TImportNF::GravarGruposNota = fiscal::GravarNotaImportada;
    TImportNF::RecusaDoLeiaute = fiscal::CloneDoArquivoRecusado;
    TImportNF::ImprimirDANFE = [](const QByteArray& xml) {
        TFiscal f;
        f.ImprimirDANFEXML(xml);
    };
#endif
#if MERCANTA_COM_SALES_UI
    TFormFinalizaVenda::CriarNFdaVenda = criarNFdaVenda;
    TFormFinalizaVenda::SituacaoNF = [](int idNF) {
        TFiscal f;
        return fiscal::SituacaoGuardada(f, QStringLiteral("NF"), idNF);
    };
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

void InstalarEventos() {
    // Both note models keep their events in NF_EVENTOS: their lists open the window as model 55.
    eventosdoc::Registrar(
        55, {&TFiscal::LerEventoNFe,
             [](const QByteArray& xml, const QString* pasta) { TFiscal().ImprimirEventoNFe(xml, pasta); },
             "NF_EVENTOS", "ID_NF", "NF", "Evento NF|*.xml", "Esse evento não pertence à NF selecionada!",
             &nfe::ParteEventoNFe, &componenteDeLeiaute<nfe::TMcNFe>});
#if MERCANTA_COM_FISCAL_TRANSPORT_CTE_UI
    eventosdoc::Registrar(57, {&transporte::TEventosCTe::LerEventoGuardado,
                               &transporte::TEventosCTe::ImprimirEventoGuardado, "CTE_EVENTOS", "ID_CTE",
                               "CTE", "Evento CTE|*.xml", "Esse evento não pertence ao CTE selecionado!",
                               &cte::ParteEventoCTe, &componenteDeLeiaute<cte::TMcCTe>});
#endif
#if MERCANTA_COM_FISCAL_TRANSPORT_CTEOS_UI
    eventosdoc::Registrar(67, {&transporte::TEventosCTe::LerEventoGuardado,
                               &transporte::TEventosCTe::ImprimirEventoGuardado, "CTEOS_EVENTOS", "ID_CTEOS",
                               "CTEOS", "Evento CTE|*.xml", "Esse evento não pertence ao CTE selecionado!",
                               &cte::ParteEventoCTe, &componenteDeLeiaute<cte::TMcCTe>});
#endif
#if MERCANTA_COM_FISCAL_TRANSPORT_MDFE_UI
    eventosdoc::Registrar(58, {&transporte::TEventosMDFe::LerEventoGuardado,
                               &transporte::TEventosMDFe::ImprimirEventoGuardado, "MDF_EVENTOS", "ID_MDF",
                               "MDF", "Evento MDF|*.xml", "Esse evento não pertence ao MDF selecionado!",
                               &mdfe::ParteEventoMDFe, &componenteDeLeiaute<mdfe::TMcMDFe>});
#endif
}

} // namespace ligacoes
