// The fiscal code tables the program carries (CFOP, CEST), filled into an empty table as the
// municipalities are, so a new shop can register products and issue notes without the maker's service.
#include "database/AlteracaoEmCopia.h"
#include "database/GuardaTransacao.h"
#include "database/KdDB.h"
#include "database/TextoBanco.h"
#include "resources/Recursos.h"

#include <QFile>

namespace {

struct TCodigoFiscal {
    QString codigo, descricao;
};

// "codigo;descricao" per line after the header line.
std::vector<TCodigoFiscal> lerTabela(const QString& recurso) {
    QFile f(recurso);
    if (!f.open(QIODevice::ReadOnly))
        throw EDatabaseError(
            QStringLiteral("Tabela %1 não encontrada nos recursos do programa!").arg(recurso));
    std::vector<TCodigoFiscal> r;
    f.readLine();
    while (!f.atEnd()) {
        const QString linha = QString::fromUtf8(f.readLine()).trimmed();
        const qsizetype sep = linha.indexOf(u';');
        if (sep > 0)
            r.push_back({linha.left(sep), linha.mid(sep + 1)});
    }
    return r;
}

struct TTabelaFiscal {
    const char* tabela;
    QString recurso;
    const char* titulo;
    int tamanhoDescricao;
    bool codigoInteiro;
};

// The table or its rows are missing: the seed has something to write.
bool faltaCodigos(TDataModulo& dm, const TTabelaFiscal& t) {
    const QString tabela = QString::fromLatin1(t.tabela);
    if (!dm.ExisteTabela(tabela))
        return true;
    dm.AbrirSQL(QStringLiteral("SELECT FIRST 1 1 AS X FROM ") + tabela);
    return dm.Consulta->Eof();
}

void preencher(TDataModulo& dm, const TTabelaFiscal& t) {
    const QString tabela = QString::fromLatin1(t.tabela);
    if (!dm.ExisteTabela(tabela))
        dm.CriarTabelasBase();
    dm.AbrirSQL(QStringLiteral("SELECT FIRST 1 1 AS X FROM ") + tabela);
    if (!dm.Consulta->Eof())
        return; // filled before, by this seed or by the online update
    const std::vector<TCodigoFiscal> linhas = lerTabela(t.recurso);
    const int total = static_cast<int>(linhas.size());
    const QString titulo = QString::fromLatin1(t.titulo);
    const QString sql = QStringLiteral("INSERT INTO %1 (COD, DESCR) VALUES (:COD, :DESCR)").arg(tabela);
    int i = 0;
    try {
        TGuardaTransacao guarda(*dm.Transacao);
        dm.Consulta->Close();
        dm.Consulta->SetSQL(sql);
        for (; i < total; ++i) {
            const TCodigoFiscal& c = linhas[size_t(i)];
            if (t.codigoInteiro)
                dm.Consulta->ParamByName(QStringLiteral("COD")).SetAsInteger(c.codigo.toInt());
            else
                dm.Consulta->ParamByName(QStringLiteral("COD")).SetAsString(c.codigo);
            dm.Consulta->ParamByName(QStringLiteral("DESCR"))
                .SetAsString(textobanco::cortar(c.descricao, t.tamanhoDescricao));
            dm.Consulta->ExecSQL();
            if (dm.OnProgresso)
                dm.OnProgresso(total, i, titulo, c.codigo + QStringLiteral(" - ") + c.descricao);
        }
        guarda.Commit();
    } catch (const std::exception& e) {
        dm.Desfazer();
        throw EDatabaseError(QStringLiteral("Erro ao preencher a tabela %1 na linha %2!\r%3")
                                 .arg(tabela, QString::number(i + 2), MensagemDe(e)));
    }
}

} // namespace

void TDataModulo::CriarCodigosFiscais() {
    const TTabelaFiscal tabelas[] = {
        {"CFOP", Recursos::CFOP, "Criando CFOPs...", 350, true},
        {"CEST_ST", Recursos::CEST, "Criando CESTs...", 100, false},
    };
    // Both tables on one copy: a large database is copied once.
    bool falta = false;
    for (const TTabelaFiscal& t : tabelas)
        falta = falta || faltaCodigos(*this, t);
    banco::GarantirEmCopia(*this, falta, [&tabelas](TDataModulo& dm) {
        for (const TTabelaFiscal& t : tabelas)
            preencher(dm, t);
    });
}
