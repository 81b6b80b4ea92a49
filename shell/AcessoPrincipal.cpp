/*
 * Turns the state of the main window into plain results: enabled flags by component name,
 * captions, status texts and command lines. The functions keep no state and touch no widget, so
 * the caller has to apply what they return. DiasParaVencer yields a day count in the form
 * TextoCertificado puts into words.
 */
#include "shell/AcessoPrincipal.h"

#include "app/base/KdBase.h"
#include "app/ui/KdPadrao.h"

#include <cmath>

namespace AcessoPrincipal {

TResultadoAcesso Calcular(const TEstadoAcesso& e) {
    TResultadoAcesso r;
    auto& h = r.Habilitado;
    // Administrator mode and user login are independent: with ADM alone these open while the
    // registers and reports stay closed. MConfigGeral below opens with either of the two.
    for (const char* nome : {"MConfigADM", "MPermissoesAcesso", "MADMLogout", "MConfigFiscal", "MSQL",
                             "MBackupLog", "MComandos", "MVerificaDB"})
        h.insert(QString::fromLatin1(nome), e.ADM);
    h.insert(QStringLiteral("MADMLogin"), !e.ADM);
    h.insert(QStringLiteral("ActionLogin"), !e.Logado);
    for (const char* nome : {"MLogout", "MCadastros", "MFinanceiro", "MFiscal", "MRelatorios", "MOutros"})
        h.insert(QString::fromLatin1(nome), e.Logado);
    h.insert(QStringLiteral("MConfigGeral"), e.Logado || e.ADM);
    h.insert(QStringLiteral("MAjuda"), true);
    for (const char* nome : {"ActionCaixa", "ActionProdutos", "ActionClientes", "ActionVendas",
                             "ActionDespesas", "ActionBalanco", "ActionContasPagar"})
        h.insert(QString::fromLatin1(nome), e.Logado);
    // Each fiscal document needs both a login and its own activation flag.
    h.insert(QStringLiteral("ActionNFC"), e.Logado && e.AtivaNFC65);
    h.insert(QStringLiteral("ActionNFE"), e.Logado && e.AtivaNFE55);
    h.insert(QStringLiteral("ActionMDF"), e.Logado && e.AtivaMDF58);
    h.insert(QStringLiteral("ActionCTE"), e.Logado && e.AtivaCTE57);
    h.insert(QStringLiteral("ActionCTEOS"), e.Logado && e.AtivaCTEOS67);
    r.ItensMesasVisivel = e.MostrarMesas;
    r.RotulosFVisiveis = e.Logado;
    return r;
}

QString Legenda(bool adm, int segundosADM, const QString& fantasia) {
    if (adm)
        return QStringLiteral("Acesso Restrito: ") + QString::number(segundosADM);
    return TKdPadrao::Legenda(fantasia, TKdBase::NomePrograma());
}

QString TextoModoConexao(int tipo) {
    switch (tipo) {
    case 0:
        return QStringLiteral("Modo de Conexão: Local Embarcado");
    case 1:
        return QStringLiteral("Modo de Conexão: Local Instalado");
    case 2:
        return QStringLiteral("Modo de Conexão: Rede Local");
    case 3:
        return QStringLiteral("Modo de Conexão: Servidor Kendaro");
    default:
        return {};
    }
}

QString TextoTerminal(int caixa) {
    // The sign is taken off before padding so that only digits count towards the two places: 5
    // gives "05", -5 gives "-05" and 120 stays "120".
    QString n = QString::number(std::abs(caixa));
    if (n.size() < 2)
        n.prepend(u'0');
    return QStringLiteral("Terminal: ") + (caixa < 0 ? QStringLiteral("-") : QString()) + n;
}

QString TextoCertificado(int dias, bool& vermelho) {
    // Written on every call, so the caller need not initialise it. 10 days is not red, 9 is, and 0
    // or less shows the expired text, also in red.
    vermelho = dias < 10;
    if (dias > 0)
        return QStringLiteral("Dias para vencer o certicado: ") + QString::number(dias);
    return QStringLiteral("Certificado digital Vencido!");
}

int DiasParaVencer(TDateTime vencimento, TDateTime hoje) {
    // Only today loses its time of day, so the result does not change as the day goes on: an
    // expiry of 100.5 seen at 98.9 is 100.5 - 98 = 2.5, giving 2.
    return int(std::trunc(vencimento - std::floor(hoje)));
}

QStringList LinhasComando(const QString& lista) {
    QStringList r;
    QString t = lista;
    // The pair goes first so that it counts as one line break; the lone carriage returns follow,
    // and a single split then serves all three endings.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    for (const QString& linha : t.split(u'\n')) {
        const QString l = linha.trimmed();
        if (!TKdBase::EstaVazio(l))
            r << l;
    }
    return r;
}

QString TextoStatus(const QString& nome) {
    return QStringLiteral("Último recurso acessado \"") + nome + u'"';
}

} // namespace AcessoPrincipal
