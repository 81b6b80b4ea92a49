/*
 * Runs the start-up work behind the splash through replaceable function members, which the
 * constructor fills with the program's own steps. Abertura only counts the opacity up; Executar
 * then fills the base tables, exchanges seed files with the service and clears temporary folders.
 * Executar dereferences Config unchecked, and the default steps do the same with DataModulo, so
 * both must exist before it runs.
 */
#include "shell/splash/SequenciaSplash.h"

#include "app/api/KdAPI.h"
#include "app/base/KdBase.h"
#include "app/config/libConfig.h"
#include "database/KdDB.h"
#include "platform/core/Relogio.h"

#include <QDir>
#include <QFile>

#include <memory>

namespace {

// Points the progress events at the splash for its lifetime.
class LigacaoProgresso {
  public:
    explicit LigacaoProgresso(const TSequenciaSplash::Progresso& p) {
        if (Base) {
            // The previous handlers are moved out and held here, so the destructor can put them
            // back even when a step throws out of Executar.
            m_base = std::move(Base->OnProgresso);
            Base->OnProgresso = p;
        }
        if (DataModulo) {
            m_dm = std::move(DataModulo->OnProgresso);
            DataModulo->OnProgresso = p;
        }
    }
    ~LigacaoProgresso() {
        if (Base)
            Base->OnProgresso = std::move(m_base);
        if (DataModulo)
            DataModulo->OnProgresso = std::move(m_dm);
    }
    LigacaoProgresso(const LigacaoProgresso&) = delete;
    LigacaoProgresso& operator=(const LigacaoProgresso&) = delete;

  private:
    TSequenciaSplash::Progresso m_base;
    TSequenciaSplash::Progresso m_dm;
};

} // namespace

TSequenciaSplash::TSequenciaSplash() {
    VerificarInternet = [] { return TKdBase::VerificarInternet(); };
    // These lambdas look DataModulo up when called, not when built, so the object can be
    // constructed before the data module exists.
    CriarUFs = [] { DataModulo->CriarUFs(); };
    CriarMunicipios = [] { DataModulo->CriarMunicipios(); };
    CriarCodigosFiscais = [] { DataModulo->CriarCodigosFiscais(); };
    Cargas = {
        {0, [] { return DataModulo->AtualizarIBPT(); }, QStringLiteral("Erro ao atualizar IBPT")},
        {1, [] { return DataModulo->AtualizarANP(); }, QStringLiteral("Erro ao atualizar ANP")},
        {2, [] { return DataModulo->AtualizarCBENEF(); }, QStringLiteral("Erro ao atualizar CBENEF")},
        {3, [] { return DataModulo->AtualizarCEST(); }, QStringLiteral("Erro ao atualizar CEST")},
        {4, [] { return DataModulo->AtualizarCFOP(); }, QStringLiteral("Erro ao atualizar CFOP")},
        {5, [] { return DataModulo->AtualizarContabilidades(); },
         QStringLiteral("Erro ao atualizar Contabilidades")},
        {6, [] { return DataModulo->AtualizarNCM(); }, QStringLiteral("Erro ao atualizar NCM")},
    };
    PastaSistema = TKdBase::LerPastaSistema();
}

QString TSequenciaSplash::TituloAbertura() {
    return QStringLiteral("Iniciando o sistema...");
}

QStringList TSequenciaSplash::PastasTemporarias() {
    return {QStringLiteral("temp_xml_CTE"), QStringLiteral("temp_xml_NFE"), QStringLiteral("temp_xml_NFC"),
            QStringLiteral("temp_NF"),      QStringLiteral("temp_MDF"),     QStringLiteral("temp_CTE")};
}

void TSequenciaSplash::Abertura() {
    for (int i = 0; i <= 255; ++i) {
        if (DefinirOpacidade)
            DefinirOpacidade(i);
        // Integer division rounds down: i = 128 shows 50%, 254 still shows 99%, and only 255
        // reaches 100%.
        if (MostrarProgresso)
            MostrarProgresso(255, i, TituloAbertura(), QString::number(i * 100 / 255) + QStringLiteral("%"));
        Relogio::atual().esperar(7);
    }
}

void TSequenciaSplash::Executar() {
    // An empty function stands in when no display was set, because calling an empty std::function
    // throws.
    const Progresso mostrar =
        MostrarProgresso ? MostrarProgresso : Progresso([](int, int, const QString&, const QString&) {});
    LigacaoProgresso ligacao(mostrar);

    // Only with no server address configured, that is, with the embedded database, are the base
    // tables filled from here.
    if (Config->IP_Servidor_Banco().isEmpty()) {
        CriarUFs();
        CriarMunicipios();
        CriarCodigosFiscais();
    }

    // The conditions short-circuit in this order: without internet nothing else is asked, and only
    // till number 1 goes on to the service.
    if (VerificarInternet() && Config->NCaixa() == 1 && Config->PossuiInternet() &&
        TKdAPI::ServicoConfigurado("Troca com o serviço na abertura")) {
        const auto api = std::make_unique<TKdAPI>();
        api->EnviarVersao();
        for (const TCargaSemente& carga : Cargas) {
            // A table is reloaded only when AtualizarArquivo returns true for its index. A loader
            // returning false does not stop the loop, and a later failure overwrites the earlier
            // text.
            if (api->AtualizarArquivo(carga.Indice) && !carga.Carregar())
                TextoStatus = carga.Falha;
        }
    }

    mostrar(0, 0, QString(), QString());
    mostrar(1, 1, QStringLiteral("Apagando Arquivos Temporários..."), QString());
    for (const QString& pasta : PastasTemporarias())
        TKdBase::ApagarPasta(PastaSistema + u'/' + pasta);
    QFile::remove(PastaSistema + QStringLiteral("/log_gfix.txt"));
}
