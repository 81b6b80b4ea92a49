/*
 * Fills the TServicosPrincipal structure the main window is built with: callbacks that create,
 * load, check and free the program-wide objects, plus tables of window factories and menu commands
 * keyed by text. Objects are created and freed through the nucleus, while most other callbacks
 * read the globals Base, Config and DataModulo when they run and fall back to a neutral answer
 * when one is null. The order matters: Base before Config, since Config's creation links the two,
 * and Config before the data module, which takes its connection parameters from it. Compile-time
 * switches decide which callbacks and windows exist, and some hooks go into static members of
 * other classes instead of the structure.
 */
#include "shell/ServicosPrincipal.h"

#include "app/base/Instalacao.h"
#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "database/KdDB.h"
#include "database/schema/libTabelas.h"
#include "fiscal/comum/DocumentosPendentes.h"
#include "fiscal/comum/RelatorioXMLMes.h"
#include "fiscal/comum/ui/UnitEventos.h"
#include "fiscal/nfe/libFiscal.h"
#include "shell/CodigoADM.h"
#include "shell/ComandosManutencao.h"
#include "shell/LigacoesJanelas.h"
#include "shell/Nucleo.h"
#include "shell/config/UnitConfig.h"
#include "shell/config/UnitConfigBalanca.h"
#include "shell/config/UnitConfigGeral.h"
#include "shell/config/UnitConfigImpressao.h"
#include "shell/config/UnitExecutar.h"
#include "shell/ui/UnitSobre.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <QWidget>

#include <memory>

#if MERCANTA_COM_KDAPI
#include "app/api/KdAPI.h"
#endif
#if MERCANTA_COM_KDBACKUP
#include "app/backup/KdBackup.h"
#endif
#if MERCANTA_COM_SPLASH_UI
#include "shell/splash/UnitSplash.h"
#endif
#if MERCANTA_COM_USUARIOS_UI
#include "app/usuarios/libUsuarios.h"
#include "app/usuarios/ui/UnitLogin.h"
#include "app/usuarios/ui/UnitPermissaoAcesso.h"
#include "app/usuarios/ui/UnitRelatorioAcoes.h"
#include "app/usuarios/ui/UnitUsuarios.h"
#endif
#if MERCANTA_COM_MERCANTA_FINANCEIRO_UI
#include "sales/financeiro/ui/ApoioFinanceiroUI.h"
#include "sales/financeiro/ui/UnitAberturasCaixa.h"
#include "sales/financeiro/ui/UnitBalanco.h"
#include "sales/financeiro/ui/UnitDespesas.h"
#include "sales/financeiro/ui/UnitDespesasGrupos.h"
#include "sales/financeiro/ui/UnitMovimentoCaixa.h"
#include "sales/financeiro/ui/UnitSangrias.h"
#endif
#if MERCANTA_COM_MERCANTA_REGISTERS_UI
#include "registers/ui/UnitClientes.h"
#include "registers/ui/UnitEtiquetas.h"
#include "registers/ui/UnitFornecedores.h"
#include "registers/ui/UnitProdutos.h"
#include "registers/ui/UnitProdutos_Grupos.h"
#include "registers/ui/UnitVendedores.h"
#endif
#if MERCANTA_COM_MERCANTA_IMPORTACAO_UI
#include "registers/importacao/ui/UnitProdutos_ImportarXML_Entrada.h"
#endif
#if MERCANTA_COM_MERCANTA_RESTAURANTE_UI
#include "sales/restaurante/ui/UnitContasPagar.h"
#include "sales/restaurante/ui/UnitItensMesas.h"
#include "sales/restaurante/ui/UnitOrcamento.h"
#include "sales/restaurante/ui/UnitPagamentosPorCliente.h"
#endif
#if MERCANTA_COM_MERCANTA_RELATORIOS_UI
#include "sales/relatorios/ui/UnitRelatVendas.h"
#endif
#if MERCANTA_COM_MERCANTA_VENDAS_UI
#include "sales/vendas/libVendas.h"
#include "sales/vendas/ui/UnitParcelasVencidas.h"
#include "sales/vendas/ui/UnitVendas.h"
#endif
#if MERCANTA_COM_FISCAL_NFE_UI
#include "fiscal/nfe/ui/UnitConfigFiscal.h"
#include "fiscal/nfe/ui/UnitRelatFiscal.h"
#include "fiscal/nfe/ui/UnitRelatorioEnvioXML.h"
#endif
#if MERCANTA_COM_FISCAL_TRANSPORT_CTE_UI
#include "fiscal/transport/ui/cte/UnitCTE.h"
#include "fiscal/transport/ui/cte/UnitRejeicaoCTE.h"
#endif
#if MERCANTA_COM_FISCAL_TRANSPORT_CTEOS_UI
#include "fiscal/transport/ui/cteos/UnitCTEOS.h"
#endif
#if MERCANTA_COM_FISCAL_TRANSPORT_MDFE_UI
#include "fiscal/transport/ui/mdfe/UnitMDF.h"
#endif
#if MERCANTA_COM_FISCAL_NFE_EDITOR_UI
#include "fiscal/nfe_editor/ui/UnitNF.h"
#include "fiscal/nfe_editor/ui/UnitRejeicaoNF.h"
#endif
#if MERCANTA_COM_FISCAL_NFE_UI
#include "fiscal/nfe/ui/UnitNSU.h"
#endif
#if MERCANTA_COM_SALES_UI
#include "sales/ui/UnitCaixa.h"
#include "sales/ui/UnitReportCarne.h"
#endif

// Installs the static hooks that must be in place before a TDataModulo is constructed, because a
// missing database is created and filled during that construction. CriarDataModulo calls it each
// time; repeating it just assigns the same hook again.
void TServicosPrincipal::PrepararBanco() {
#if MERCANTA_COM_USUARIOS_UI
    // Building the module creates the base tables with the first user, whose password is a hash.
    TUsuarios::InstalarCifraSenha();
#endif
    // A new database is built whole (schema, states, municipalities) before it is put in place. The
    // settings' defaults go in with it: written there, without the forced writes of a database in place,
    // they cost one commit each of a few milliseconds instead of a synchronous write each, and the load
    // that follows the creation finds them all.
    TDataModulo::PreencherBancoNovo = [](TDataModulo& dm) {
        // The module is passed by hand because the global DataModulo is still null here: the
        // nucleus clears it before building a new module and sets it only after the constructor
        // returns.
        TTabelas::PreencherBancoNovo(dm);
        // Without a Config the new database keeps its tables and base rows but gets no settings'
        // defaults at this point.
        if (!Config)
            return;
        // Lends Config the module under construction, since it cannot reach it through the global
        // yet. Every way out below takes the pointer back.
        Config->SetDataModulo(&dm);
        try {
            Config->Carregar();
        } catch (...) {
            // The loan ends on failure too, or Config would keep a pointer to a module that is
            // about to be destroyed. The exception goes on, so the creation is seen to fail.
            Config->SetDataModulo(nullptr);
            throw;
        }
        Config->SetDataModulo(nullptr);
    };
}

namespace {

// Shows the creation of a new database, which runs before the splash exists; nothing appears when the
// database is already there.
class ProgressoCriacao {
  public:
    // Lives on the stack around the module's construction: the constructor hooks the static
    // progress callback and the destructor unhooks it, also when the construction throws. The
    // hook's fourth argument is ignored.
    ProgressoCriacao() {
        TDataModulo::ProgressoCriacao = [this](int max, int posicao, const QString& titulo, const QString&) {
            mostrar(max, posicao, titulo);
        };
    }
    // The hook captured this object's address, so it must not outlive it.
    ~ProgressoCriacao() { TDataModulo::ProgressoCriacao = nullptr; }
    // A copy would leave the hook pointing at the first object, and the destruction of either one
    // would unhook both.
    ProgressoCriacao(const ProgressoCriacao&) = delete;
    ProgressoCriacao& operator=(const ProgressoCriacao&) = delete;

  private:
    // Called for each step of the creation. It makes the dialog on the first call, reduces the
    // position to a whole percentage and returns early when neither that nor the title has
    // changed. With max 5570, positions 0 to 55 give 0 and position 56 gives 1 (5600 / 5570), so
    // thousands of steps cost about a hundred repaints. A max of zero or less counts as 0 percent,
    // which avoids a division by zero.
    void mostrar(int max, int posicao, const QString& titulo) {
        if (!m_janela) {
            m_janela = std::make_unique<QProgressDialog>();
            m_janela->setWindowTitle(QStringLiteral("Mercanta"));
            // Removes the button, since nothing here would react to a cancel.
            m_janela->setCancelButton(nullptr);
            // QProgressDialog otherwise waits some seconds before it appears.
            m_janela->setMinimumDuration(0);
            m_janela->setWindowModality(Qt::ApplicationModal);
        }
        // Repainted only when the text or the percentage changes: the municipalities send 5570 steps.
        const int pct = max > 0 ? posicao * 100 / max : 0;
        if (titulo == m_titulo && pct == m_pct)
            return;
        m_titulo = titulo;
        m_pct = pct;
        m_janela->setLabelText(titulo);
        m_janela->setMaximum(100);
        m_janela->setValue(pct);
        // Must follow setValue: on reaching the maximum QProgressDialog resets and hides itself,
        // and this brings it back for the steps still to come, for example under another title.
        m_janela->show();
        // The creation keeps this thread busy, so the dialog is painted only if events are
        // processed here. User input is left queued, so no click or key is handled in the middle
        // of the creation.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

    std::unique_ptr<QProgressDialog> m_janela;
    QString m_titulo;
    // Starts at a value no percentage takes, so the first call paints even at 0 percent with an
    // empty title.
    int m_pct = -1;
};

} // namespace

// Builds the full set of services for the real program. The callbacks that create or free objects
// hold the nucleus by reference, so it must outlive the returned structure and whatever copies of
// it are kept. Besides filling the structure, the call sets static hooks of the fiscal, sales and
// settings classes, which stay in force for the whole process.
TServicosPrincipal TServicosPrincipal::Padrao(TNucleo& nucleo) {
    TServicosPrincipal s;
    s.CriarBase = [&nucleo] {
        TKdBase& base = nucleo.CriarBase();
        base.Inicializar();
        TKdBase::InstalarRegistroErros();
        // Base gets a callback instead of the module itself, and the global is read at the moment
        // of the call, so it works before the module exists and after it is freed.
        base.DefinirDesconexao([] {
            if (DataModulo)
                DataModulo->Desconectar();
        });
    };
    s.CriarConfig = [&nucleo] {
        nucleo.CriarConfig();
        // Passes a change of the ADM state on to Base; the callback below brings its expiry back
        // from Base to Config.
        Config->AoMudarADM = [](bool ativo) {
            if (Base)
                Base->DefinirADM(ativo);
        };
        // These two links are made only if Base already exists. They belong to that one object, so
        // a Base created later would not have them until this callback runs again.
        if (Base) {
            Base->DefinirAoExpirarADM([] {
                if (Config)
                    Config->SetADM(false);
            });
            Base->DefinirLeitorConfigCFOP([] {
                return Config ? TConfigCFOP{Config->CFOP_CST_Auto(), Config->CRT_Emissor()} : TConfigCFOP{};
            });
        }
        // The database layer asks for these values through hooks and needs no knowledge of Config.
        // They look at the global on each call, so after Config is freed they answer user 0,
        // NCaixa 1 and folder "./data".
        TDataModulo::UsuarioAtual = [] { return Config ? Config->ID_Usuario : 0; };
        TDataModulo::NumeroCaixa = [] { return Config ? Config->NCaixa() : 1; };
        TDataModulo::PastaDados = [] { return Config ? Config->LocalData() : QStringLiteral("./data"); };
    };
#if MERCANTA_COM_KDBACKUP
    s.VerificarBanco = [] {
        TKdBackup backup;
        return backup.VerificarBanco();
    };
#endif
    s.CriarDataModulo = [&nucleo] {
        // Has to come before the construction below, which is where a new database gets its
        // tables, first user and settings.
        PrepararBanco();
        ProgressoCriacao progresso;
        // Config is used without a null check, so CriarConfig must have run before.
        nucleo.CriarDataModulo(Config->ParametrosBanco());
    };
    s.VersaoFirebird = [] { return DataModulo ? DataModulo->VersaoFirebird : QString(); };
    s.CriarTabelas = [] { TTabelas::CriarTabelas(); };
    s.CarregarConfig = [] {
        if (Config)
            Config->Carregar();
    };
#if MERCANTA_COM_SPLASH_UI
    s.Splash = [](QWidget*) {
        TFormSplash splash;
        splash.Exibir();
        return splash.TextoStatus();
    };
#endif
    // Without a data module all counts stay at their defaults and the fiscal layer is not asked.
    // Otherwise its counts are copied one by one, as the main window's type is separate from the
    // fiscal one.
    s.ContarPendentes = [] {
        TPendentes p;
        if (!DataModulo)
            return p;
        const fiscal::TDocumentosPendentes d = fiscal::ContarPendentes();
        p.NFE55 = d.NFE55;
        p.NFC65 = d.NFC65;
        p.CTE57 = d.CTE57;
        p.CTEOS67 = d.CTEOS67;
        return p;
    };
    s.RelatorioXMLRegistrado = &fiscal::RelatorioXMLRegistrado;
    s.RegistrarRelatorioXML = &fiscal::RegistrarRelatorioXML;
    s.LerCertificado = [](TDateTime& vencimento) {
        TFiscal f;
        // When the component cannot be configured, the caller's date is left untouched and only
        // the result tells of the failure.
        if (!f.ConfigurarMc())
            return false;
        vencimento = f.VencimentoCertificado;
        return true;
    };
#if MERCANTA_COM_KDAPI
    // Goes into the fiscal layer's own hook, not into the structure: the assignment works because
    // the function returns a reference.
    fiscal::EnviarRelatorioXML() = [](int modelo, const QString& cnpj, bool possui) {
        TKdAPI api;
        return api.EnviarRelatorioXML(modelo, cnpj, possui);
    };
#endif
#if MERCANTA_COM_KDBACKUP
    s.Backup = [] {
        TKdBackup backup;
        // The issuer's data must be set before Backup() runs; without a Config the backup still
        // runs, with those fields at their defaults.
        if (Config) {
            backup.RazaoEmissor = Config->RazaoEmissor();
            backup.CNPJEmissor = Config->CNPJEmissor();
            backup.EmailEmissor = Config->EmailEmissor();
        }
        backup.Backup();
    };
#endif
    s.ExecutarComando = [](const QString& linha) { return TKdBase::ExecutarComando(linha, true, true); };
    s.DesconectarBanco = [] {
        if (DataModulo)
            DataModulo->Desconectar();
    };
    // Separate calls let the shutdown free the objects step by step. A second call does nothing,
    // because the nucleus returns early when it holds no such object, so its final release can
    // still follow.
    s.LiberarDataModulo = [&nucleo] { nucleo.LiberarDataModulo(); };
    s.LiberarConfig = [&nucleo] { nucleo.LiberarConfig(); };
    s.LiberarBase = [&nucleo] { nucleo.LiberarBase(); };
#if MERCANTA_COM_USUARIOS_UI
    s.Login = [](QWidget* dono) {
        TFormLogin login;
        login.SetDono(dono);
        login.exec();
        // The answer comes from the window's own state, not from the result of exec().
        return login.Logado();
    };
    s.VerificarPermissao = [](int usuario, const QString& ponto) {
        TLocalAcesso local{};
        // An access point whose description is not recognised is refused, so a text changed on one
        // side only locks every user out of that point.
        if (!TUsuarios::LocalAcessoDaDescricao(ponto, local))
            return false;
        TUsuarios usuarios;
        return usuarios.VerificarPermissao(local, usuario);
    };
    // From here on each entry maps a class name to a factory that makes a new window without a
    // parent, so whoever calls it owns the result; the seams put it in a unique_ptr. The name is
    // looked up as text: with a misspelt key the seams find no factory and simply open nothing.
    s.Janelas.insert(QStringLiteral("TFormUsuarios"), [] { return new TFormUsuarios; });
    s.Janelas.insert(QStringLiteral("TFormPermissoesAcesso"), [] { return new TFormPermissoesAcesso; });
    s.Janelas.insert(QStringLiteral("TFormRelatorioAcoes"), [] { return new TFormRelatorioAcoes; });
#endif
#if MERCANTA_COM_MERCANTA_REGISTERS_UI
    s.Janelas.insert(QStringLiteral("TFormClientes"), [] { return new TFormClientes; });
    s.Janelas.insert(QStringLiteral("TFormFornecedores"), [] { return new TFormFornecedores; });
    s.Janelas.insert(QStringLiteral("TFormVendedores"), [] { return new TFormVendedores; });
    s.Janelas.insert(QStringLiteral("TFormProdutos"), [] { return new TFormProdutos; });
    s.Janelas.insert(QStringLiteral("TFormProdutos_Grupos"), [] { return new TFormProdutos_Grupos; });
    s.Janelas.insert(QStringLiteral("TFormEtiquetas"), [] { return new TFormEtiquetas; });
#endif
#if MERCANTA_COM_MERCANTA_IMPORTACAO_UI
    s.Janelas.insert(QStringLiteral("TFormProdutos_ImportarXML_Entrada"),
                     [] { return new TFormProdutos_ImportarXML_Entrada; });
#endif
#if MERCANTA_COM_MERCANTA_FINANCEIRO_UI
    // The cash windows of the main menu and of the checkout's keys.
    InstalarRelatoriosFinanceiro();
    s.Janelas.insert(QStringLiteral("TFormDespesas"), [] { return new TFormDespesas; });
    s.Janelas.insert(QStringLiteral("TFormDespesasGrupo"), [] { return new TFormDespesasGrupo; });
    s.Janelas.insert(QStringLiteral("TFormAberturasCaixa"), [] { return new TFormAberturasCaixa; });
    s.Janelas.insert(QStringLiteral("TFormBalanco"), [] { return new TFormBalanco; });
    s.Janelas.insert(QStringLiteral("TFormSangrias"), [] { return new TFormSangrias; });
    s.Janelas.insert(QStringLiteral("TFormMovimentoCaixa"), [] { return new TFormMovimentoCaixa; });
#endif
#if MERCANTA_COM_SALES_UI
    TFormReportCarne::Instalar();
    s.Janelas.insert(QStringLiteral("TFormCaixa"), [] { return new TFormCaixa; });
#endif
#if MERCANTA_COM_MERCANTA_RESTAURANTE_UI
    s.Janelas.insert(QStringLiteral("TFormItensMesas"), [] { return new TFormItensMesas; });
    s.Janelas.insert(QStringLiteral("TFormOrcamento"), [] { return new TFormOrcamento; });
    s.Janelas.insert(QStringLiteral("TFormContasPagar"), [] { return new TFormContasPagar; });
    s.Janelas.insert(QStringLiteral("TFormPagamentosPorCliente"),
                     [] { return new TFormPagamentosPorCliente; });
#endif
#if MERCANTA_COM_MERCANTA_RELATORIOS_UI
    s.Janelas.insert(QStringLiteral("TFormRelatVendas"), [] { return new TFormRelatVendas; });
    // For this entry and the next the key differs from the name of the function that makes the
    // window; callers must use the key.
    s.Janelas.insert(QStringLiteral("TFormReportRelat02"), [] { return NovaJanelaListaCompras(); });
    s.Janelas.insert(QStringLiteral("TFormReportTermoUso"), [] { return NovaJanelaTermoUso(); });
#endif
#if MERCANTA_COM_MERCANTA_VENDAS_UI
    // The sales list and the overdue instalments, and the sales list opened on one sale by the cash windows.
    s.Janelas.insert(QStringLiteral("TFormVendas"), [] { return new TFormVendas; });
    s.Janelas.insert(QStringLiteral("TFormParcelasVencidas"), [] { return new TFormParcelasVencidas; });
    // The cash windows know no sales list, so they open a sale through this hook, set only when
    // the sales windows are in the build.
    AbrirVendaFinanceiro = [](QWidget* dono, int idVenda, TDateTime data) {
        TFormVendas::AbrirNaVenda(dono, idVenda, data);
    };
#if MERCANTA_COM_MERCANTA_RESTAURANTE_UI
    TFormPagamentosPorCliente::AbrirVenda = [](QWidget* dono, int idVenda) {
        // This caller has only the sale's number, while the list also needs its date, so the date
        // is looked up first.
        TFormVendas::AbrirNaVenda(dono, idVenda, TVenda().ObterDataVenda(idVenda));
    };
#endif
#endif
#if MERCANTA_COM_FISCAL_NFE_UI
    // The fiscal settings, the accountant batches and the fiscal reports.
    s.Janelas.insert(QStringLiteral("TFormConfigFiscal"), [] { return new TFormConfigFiscal; });
    s.Janelas.insert(QStringLiteral("TFormRelatorioEnvioXML"), [] { return new TFormRelatorioEnvioXML; });
    s.Janelas.insert(QStringLiteral("TFormRelatFiscal"), [] { return new TFormRelatFiscal; });
#endif
#if MERCANTA_COM_FISCAL_NFE_EDITOR_UI
    // The NF-e editor: the note list of both models, and the header editor on a note built from a sale.
    s.Janelas.insert(QStringLiteral("TFormNF"), [] { return new TFormNF; });
    // The rejection of notes other issuers addressed to the shop.
    s.Janelas.insert(QStringLiteral("TFormRejeicaoNF"), [] { return new TFormRejeicaoNF; });
#endif
#if MERCANTA_COM_FISCAL_TRANSPORT_CTE_UI
    // The CT-e list (and through it the CT-e editor), and the rejection of other carriers' CT-e.
    s.Janelas.insert(QStringLiteral("TFormCTE"), [] { return new TFormCTE; });
    s.Janelas.insert(QStringLiteral("TFormRejeicaoCTE"), [] { return new TFormRejeicaoCTE; });
#endif
#if MERCANTA_COM_FISCAL_TRANSPORT_CTEOS_UI
    // The CT-e OS list and editor.
    s.Janelas.insert(QStringLiteral("TFormCTEOS"), [] { return new TFormCTEOS; });
#endif
#if MERCANTA_COM_FISCAL_TRANSPORT_MDFE_UI
    // The MDF-e list and editor.
    s.Janelas.insert(QStringLiteral("TFormMDF"), [] { return new TFormMDF; });
#endif
#if MERCANTA_COM_FISCAL_NFE_UI
    // The documents downloaded by NSU.
    s.Janelas.insert(QStringLiteral("TFormNSU"), [] { return new TFormNSU; });
#endif
    // The stored events of a document of any family (the fiscal window kit).
    s.Janelas.insert(QStringLiteral("TFormEventos"), [] { return new TFormEventos; });
    s.EntrarADM = [](QWidget* dono) { return CodigoADM::Entrar(dono); };
    s.AbrirSite = [] {
        const QString site = Instalacao::SiteFabricante();
        // A blank site setting makes the command do nothing, instead of opening an empty address.
        if (!site.trimmed().isEmpty())
            TKdBase::AbrirURL(site);
    };
    // The restart ends this process at once: no exit question, no backup, no end lists.
    s.Comandos.insert(QStringLiteral("MReiniciar"), [](QWidget*) {
        if (Base)
            Base->Reiniciar();
    });
    // The settings and help windows and the maintenance commands of the Sistema and Ajuda menus.
    TFormConfigGeral::EntrarADM = [](QWidget* dono) { return CodigoADM::Entrar(dono); };
    s.Janelas.insert(QStringLiteral("TFormConfigGeral"), [] { return new TFormConfigGeral; });
    s.Janelas.insert(QStringLiteral("TFormConfigImpressao"), [] { return new TFormConfigImpressao; });
    s.Janelas.insert(QStringLiteral("TFormConfig"), [] { return new TFormConfig; });
    s.Janelas.insert(QStringLiteral("TFormConfigBalanca"), [] { return new TFormConfigBalanca; });
    s.Janelas.insert(QStringLiteral("TFormExecutar"), [] { return new TFormExecutar; });
    s.Janelas.insert(QStringLiteral("TFormSobre"), [] { return new TFormSobre; });
    // Commands are plain functions that receive the main window, unlike the windows above, which
    // are made by a factory and shown by the caller.
    s.Comandos.insert(QStringLiteral("MRecalcularIndices"), &ComandosManutencao::RecalcularIndices);
    s.Comandos.insert(QStringLiteral("MRestaurarBackup"), &ComandosManutencao::RestaurarBackup);
    s.Comandos.insert(QStringLiteral("MVerificaDB"), &ComandosManutencao::VerificarBanco);
    s.Comandos.insert(QStringLiteral("MSQL"), &ComandosManutencao::SQL);
    s.Comandos.insert(QStringLiteral("MSuporteRemoto"), &ComandosManutencao::SuporteRemoto);
    s.Comandos.insert(QStringLiteral("MAtualizacoes"), &ComandosManutencao::Atualizacoes);
    // Last: the checkout opens its neighbours from the finished window table.
    ligacoes::Instalar(s.Janelas);
    // The seams installed above captured their own copy of the window table, so an entry inserted
    // after that call would be in the structure but unknown to the checkout, the events window and
    // the note list opened after a sale.
    return s;
}
